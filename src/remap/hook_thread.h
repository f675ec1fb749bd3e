#pragma once
// The thread that owns both low-level keyboard hooks, the Windows-key blocker's and the game-only
// mode's: what it holds and what it does at each event, command and check. It runs a message loop
// and nothing else, so the system always finds it ready to answer: the program's window thread
// may sleep, wait in a dialog or run a page's scripts without a key waiting for it. It decides
// from what it holds itself, injects the keypad and health-bar keys itself, and only tells the
// program what to show (posted, never waited for).
//
// The system may drop a hook without a word: Windows when a hook answers too slowly, Wine 8 when a
// hook installed after ours ends without being removed. So while a hook is installed, a check
// runs every few seconds: if the system took input that one of our hooks did not see, a marked
// event is sent that only our hooks know; a hook that does not see it is installed again.
#include <atomic>
#include <cstdint>

#include "base/app_state.h"
#include "remap/key_router.h"
#include "remap/remap_os.h"

constexpr std::uint32_t hookCheckMilliseconds = 2000;
// Input the hooks saw is stamped after the system's own stamp, by a few milliseconds; input newer
// than a hook's last event by more than this is input it missed.
constexpr std::uint32_t missedInputMilliseconds = 200;
// The self-test is seen at once under Wine; elsewhere its events may come a little later.
constexpr std::uint32_t selfTestWaitMilliseconds = 250;
// The key the self-test lets go of: reserved, so no window does anything with a stray key-up of it.
constexpr std::uint8_t selfTestKey = 255;

// One of the thread's hooks.
struct OwnHook {
  void* handle = nullptr;          // as the system holds it now; null when not installed
  std::uint32_t lastEventTick = 0;  // when it last saw an event, or was last found working
  bool sawSelfTest = false;
};

struct HookThread {
  OwnHook blocker;
  void* blockerName = nullptr;  // the blocker's first handle, by which the program names it
  HookRecord* hookRecord = nullptr;
  OwnHook gameHook;
  GameKeyState game;
  // The self-test's mark: the process's own, so two copies never take each other's test.
  std::uintptr_t selfTestMarker = 0;
  bool verdictDue = false;
  std::uint32_t inputChecked = 0;  // the input tick the running self-test stands for
  // Written from outside the thread.
  std::atomic<GameInputMethod> inputMethod{GameInputMethod::Unknown};
  // A slot key's news is posted while none is waiting: at most one is ever on its way.
  std::atomic<bool> slotKeyNewsWaiting{false};
};

// The self-test's marker for a process.
std::uintptr_t selfTestMarkerOf(std::uint32_t processId);

// Commands of the program, run on the thread.
void* installBlocker(HookThread& thread, const HookPorts& ports, HookRecord* record);
bool removeBlocker(HookThread& thread, const HookPorts& ports, void* name);
bool enterGameOnly(HookThread& thread, const HookPorts& ports, const KeyTable& table, HpBarState bars,
                   std::uint32_t run);
HpBarState leaveGameOnly(HookThread& thread, const HookPorts& ports);
void clearHeldKeys(HookThread& thread);
void removeAllHooks(HookThread& thread, const HookPorts& ports);

// The hooks' procedures: true when the event is swallowed. The blocker keeps each record and
// drops every event of the left Windows key; the game-only hook routes the event (key_router.h).
// Both know the self-test's events and let the last of our hooks swallow them.
bool blockerEvent(HookThread& thread, const HookPorts& ports, int code, std::uintptr_t message,
                  const HookRecord& record, std::uintptr_t extraInfo);
bool gameKeyEvent(HookThread& thread, const HookPorts& ports, const KeyEvent& event);

// The periodic check, and the self-test's verdict when it was not seen at once.
void checkHooks(HookThread& thread, const HookPorts& ports);
void judgeHooks(HookThread& thread, const HookPorts& ports);

// The program took a slot key's news: the next one may be posted.
void slotKeyNewsTaken(HookThread& thread);
