#pragma once
// The system as remapping reaches it, one port per job. The Win32 shell provides the real ones,
// each in the *_win32.cpp file of its job in this folder; tests record the calls and answer like
// the system. Window, procedure and hook handles travel as opaque pointers.
#include <cstdint>
#include <initializer_list>

#include "base/text.h"

struct AppState;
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
  // Whether the system counts the key as down (GetAsyncKeyState).
  virtual bool keyIsDown(std::uint8_t virtualKey) = 0;
  // The class of the root owner of the window in front; empty when no window is in front.
  virtual Text foregroundOwnerClass() = 0;
};

// The two low-level keyboard hooks. Each procedure is handed what it decides from as it is
// installed.
struct KeyboardHooks {
  virtual ~KeyboardHooks() = default;
  // The Windows-key blocker's hook, which keeps each record in the state's hookRecord; null when
  // the system refuses it.
  virtual void* installKeyboardHook(AppState& state) = 0;
  virtual bool removeKeyboardHook(void* hook) = 0;
  // The game-only mode's hook, which routes every key event through the engine (key_router.h);
  // null when the system refuses it. Removed with removeKeyboardHook.
  virtual void* installGameKeyHook(const RemapEngine& engine) = 0;
};

// Every service remapping uses, one port per job: the system's (systemRemapOs), or a test's.
struct RemapOs {
  HotkeyOs& hotkeys;
  KeyInjector& injector;
  Desktop& desktop;
  KeyboardHooks& hooks;
};
