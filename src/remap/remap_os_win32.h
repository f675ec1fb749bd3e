#pragma once
// Remapping's system services on Win32, one class per job, each in a file of its own: hotkeys and
// the forwarding window procedure (hotkeys_win32.cpp), injected key events
// (key_injector_win32.cpp), the window in front and the key state (desktop_win32.cpp), and the two
// low-level keyboard hooks (keyboard_hooks_win32.cpp). A key's road from a hook or a hotkey to the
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
};

struct Win32KeyboardHooks final : KeyboardHooks {
  void* installKeyboardHook(AppState& state) override;
  bool removeKeyboardHook(void* hook) override;
  void* installGameKeyHook(const RemapEngine& engine) override;
};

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

// The game-only mode's WH_KEYBOARD_LL procedure: routeGameKey decides, on the engine the hook was
// installed with.
LRESULT CALLBACK gameKeyHookProc(int code, WPARAM wParam, LPARAM lParam);

// The blocker's WH_KEYBOARD_LL procedure: blockerDropsEvent decides, on the state the hook was
// installed with, whose hookRecord it writes.
LRESULT CALLBACK blockerHookProc(int code, WPARAM wParam, LPARAM lParam);
