#pragma once
// The system as remapping reaches it, one port per job. The Win32 shell provides the real ones,
// each in the *_win32.cpp file of its job in this folder; tests record the calls and answer like
// the system. Window, procedure and hook handles travel as opaque pointers.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "base/app_state.h"
#include "base/text.h"

struct HotkeyRegistry;
struct RemapEngine;

// keybd_event flag of a key release.
constexpr std::uint32_t keyEventKeyUp = 0x0002;

// System-wide hotkeys on the main window, and the window procedure that forwards them.
struct HotkeyOs {
  virtual ~HotkeyOs() = default;
  // RegisterHotKey: false when the system refuses the key (another registration holds it).
  virtual bool registerHotKey(void* owner, std::int32_t id, std::uint32_t flags, std::int32_t virtualKey) = 0;
  virtual bool unregisterHotKey(void* owner, std::int32_t id) = 0;
  // Puts the registry's forwarding procedure in place of the owner's own one and returns the
  // procedure it replaced, null on failure. The forwarding procedure reads the registry as it is
  // at each message; one registry forwards at a time.
  virtual void* installForwardingProc(void* owner, const HotkeyRegistry& registry) = 0;
  virtual void restoreWindowProc(void* owner, void* savedProc) = 0;
};

// One key event the program sends: keybd_event with this key and these flags, scan code 0 and no
// extra information.
struct KeyStroke {
  std::uint8_t virtualKey;
  std::uint32_t flags;
};

// Sends key events as the player's own.
struct KeyInjector {
  virtual ~KeyInjector() = default;
  // Each stroke in order, at once.
  virtual void send(std::initializer_list<KeyStroke> strokes) = 0;
};

// What the system says while a key event is decided.
struct Desktop {
  virtual ~Desktop() = default;
  // Whether the system counts the key as down (GetAsyncKeyState): inside a low-level hook, the
  // state from before the event.
  virtual bool keyIsDown(std::uint8_t virtualKey) = 0;
  // The class of the root owner of the window in front; empty when no window is in front.
  virtual Text foregroundOwnerClass() = 0;
  // The caption the system keeps for that window (read without asking its owner); empty when none.
  virtual std::u16string foregroundOwnerTitle() = 0;
};

// The game's input method, as last read from outside the game: whether a letter typed now would
// start a composition (open, in its native mode), or not, or nothing could be read.
enum class GameInputMethod : std::uint8_t { Unknown, Plain, Composes };

// What the hook thread tells the program; posted, never waited for.
enum class KeyboardNews : std::uint8_t { ChatPauseBegun, ChatPauseEnded, SlotKeyRemapped };

// The program's side of the two low-level keyboard hooks. Both live on a thread of their own that
// decides every key from its own copy of what it needs; each call here hands that thread what it
// needs, or takes it back, and returns once the thread has done it.
struct KeyboardHooks {
  virtual ~KeyboardHooks() = default;
  // The Windows-key blocker's hook, which keeps each record in the state's hookRecord; null when
  // the system refuses it. The handle stays the blocker's name while the thread reinstalls it.
  virtual void* installKeyboardHook(AppState& state) = 0;
  // The blocker's hook by that name; any other handle, null included, goes to the system as it is.
  virtual bool removeKeyboardHook(void* hook) = 0;
  // The game-only mode's hook, in front of the blocker's, deciding from this table and holding the
  // health-bar keys from this state on; its news go to the engine (key_taking.h). False when the
  // system refuses it.
  virtual bool enterGameOnly(const RemapEngine& engine, const KeyTable& table, HpBarState bars, std::uint32_t run) = 0;
  // The hook removed; gives back the health-bar state, the keys still held if they were.
  virtual HpBarState leaveGameOnly() = 0;
  // Every key-down's decision forgotten: its key-up may have gone where no hook saw it.
  virtual void clearHeldKeys() = 0;
  // While a chat pause runs, the game's input method is read from time to time for the hook.
  virtual void followGameInputMethod(bool on) = 0;
  // On the way out: no hook of the program is left, and the thread writes nothing more.
  virtual void removeAllHooks() = 0;
};

// The two hooks' kinds, in the order they are installed: the game-only hook stays in front.
enum class HookKind : std::uint8_t { Blocker, GameKeys };

// The system as the hook thread reaches it, beyond keys and the desktop. All of it runs on that
// thread; none of it waits for the program's window.
struct HookThreadOs {
  virtual ~HookThreadOs() = default;
  // SetWindowsHookEx on this thread with the kind's procedure; null when refused.
  virtual void* setHook(HookKind kind) = 0;
  virtual bool unhook(void* hook) = 0;
  // The periodic check of the hooks every so many milliseconds; 0 stops it and any verdict due.
  virtual void checkEvery(std::uint32_t milliseconds) = 0;
  // The self-test's verdict, once, after so many milliseconds.
  virtual void judgeAfter(std::uint32_t milliseconds) = 0;
  // GetLastInputInfo: the tick of the last input the system took from any device.
  virtual std::uint32_t lastInputTick() = 0;
  virtual std::uint32_t tickNow() = 0;
  // A key-up of the reserved key 255 carrying the marker, which only the thread's own hooks know.
  virtual void injectSelfTest(std::uintptr_t marker) = 0;
  // Posted to the program, with the entry into the game-only mode it belongs to.
  virtual void tell(KeyboardNews news, std::uint32_t run) = 0;
};

// Every service the hook thread uses.
struct HookPorts {
  HookThreadOs& os;
  KeyInjector& injector;
  Desktop& desktop;
};

// Every service remapping uses, one port per job: the system's (systemRemapOs), or a test's.
struct RemapOs {
  HotkeyOs& hotkeys;
  KeyInjector& injector;
  Desktop& desktop;
  KeyboardHooks& hooks;
};
