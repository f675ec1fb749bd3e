#pragma once
// Remapping's system services on Win32, one class per job, each in a file of its own: hotkeys and
// the forwarding window procedure (hotkeys_win32.cpp), injected key events
// (key_injector_win32.cpp), the window in front and the key state (desktop_win32.cpp), the two
// low-level keyboard hooks on their own thread (keyboard_hooks_win32.cpp), and the game's input
// method read from outside (input_method_win32.cpp). A key's road from a hook or a hotkey to the
// key injected passes each of these files at most once.
#include <windows.h>

#include "remap/remap_os.h"

struct Win32Hotkeys final : HotkeyOs {
  bool registerHotKey(void* owner, std::int32_t id, std::uint32_t flags, std::int32_t virtualKey) override;
  bool unregisterHotKey(void* owner, std::int32_t id) override;
  void* installForwardingProc(void* owner, const HotkeyRegistry& registry) override;
  void restoreWindowProc(void* owner, void* savedProc) override;
};

struct Win32KeyInjector final : KeyInjector {
  void send(std::initializer_list<KeyStroke> strokes) override;
};

struct Win32Desktop final : Desktop {
  bool keyIsDown(std::uint8_t virtualKey) override;
  Text foregroundOwnerClass() override;
  std::u16string foregroundOwnerTitle() override;
};

// The program's side of the hook thread: each call is sent to the thread's message-only window
// and returns once the thread has run it. The thread, its window and the program's news window
// are made at the first hook asked for.
struct Win32KeyboardHooks final : KeyboardHooks {
  void* installKeyboardHook(AppState& state) override;
  bool removeKeyboardHook(void* hook) override;
  bool enterGameOnly(const RemapEngine& engine, const KeyTable& table, HpBarState bars, std::uint32_t run) override;
  HpBarState leaveGameOnly() override;
  void clearHeldKeys() override;
  void followGameInputMethod(bool on) override;
  void removeAllHooks() override;
};

// The input method of the window in front, as another process can read it: Unknown when the
// window has none that answers from outside (always so under Wine). askAgain is false when there
// is nothing to follow: the window has no input method window at all.
GameInputMethod readGameInputMethod(bool& askAgain);

// For tests: the handle the hook thread holds now for a kind of hook, which a test may remove
// behind the thread's back as the system would. A function of the process, reached by no message:
// nothing outside the program can drop its hooks through it.
void* keyboardHookHeldNow(HookKind kind);

// The real system, as the program uses it.
inline RemapOs systemRemapOs() {
  static Win32Hotkeys hotkeys;
  static Win32KeyInjector injector;
  static Win32Desktop desktop;
  static Win32KeyboardHooks hooks;
  return RemapOs{hotkeys, injector, desktop, hooks};
}

// Stands in for the owner's procedure while registrations live: a fired hotkey of the registry's
// series is first sent to the sink (so its action has run when this returns), then every message
// goes on to the saved procedure.
LRESULT CALLBACK hotkeyForwardingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The game-only mode's WH_KEYBOARD_LL procedure, on the hook thread: routeGameKey decides, on
// the thread's own copy of the mode.
LRESULT CALLBACK gameKeyHookProc(int code, WPARAM wParam, LPARAM lParam);

// The blocker's WH_KEYBOARD_LL procedure, on the hook thread: blockerDropsEvent decides, and
// writes the hookRecord the blocker was installed with.
LRESULT CALLBACK blockerHookProc(int code, WPARAM wParam, LPARAM lParam);
