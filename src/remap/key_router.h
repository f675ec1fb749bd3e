#pragma once
// The road of a key to the key the program injects, from either door: a fired hotkey, on the
// program's thread, or a key event that the game-only hook sees, on the hook thread. Each decides
// from what was made beforehand (the slots' identifiers, the key table) and acts at once: it
// injects a slot's keypad key, toggles the health bars, switches remapping or lets the key pass.
// A chat pause's beginning and end are reported (remap_report.h), never shown from here, and so is
// each slot key turned into its keypad key.
#include <array>
#include <cstdint>

#include "base/app_state.h"
#include "remap/key_decision.h"
#include "remap/remap_engine.h"

// The action of a fired hotkey: at most one, since live identifiers are distinct. A slot's keypad
// key injected is reported (slotKeyRemapped) once it is sent.
void onHotkey(const RemapEngine& engine, std::int32_t id);

// A key as the low-level hook reports it.
struct KeyEvent {
  std::uint32_t vkCode;
  bool down;      // WM_KEYDOWN or WM_SYSKEYDOWN
  bool injected;  // LLKHF_INJECTED: sent by a program, ours included
  std::uintptr_t extraInfo = 0;
};

// The game-only mode as the hook thread holds it: its own copy of the key table, the chat line,
// the health-bar keys while the mode owns Home, and the decision each key took at its key-down.
struct GameKeyState {
  bool active = false;
  std::uint32_t run = 0;
  KeyTable table;
  ChatLine chat;
  HpBarState bars = HpBarState::NotSet;
  // The route a key took at its key-down, kept until its key-up: a swallowed key-down never has
  // its key-up let through and a passed one never has it swallowed, whatever changed meanwhile.
  std::array<KeyRoute, 256> held{};
  // The key of the player's last key-down (injected ones aside): the only key that can repeat.
  std::uint32_t lastDown = 0;
};

// What became of one event.
struct GameKeyOutcome {
  bool swallowed = false;
  bool chatChanged = false;      // a pause began or ended
  bool slotKeyRemapped = false;  // a slot's keypad key was sent
};

// The game-only hook's work on one event. Injected events always pass: the keypad keys and
// health-bar keys the tool sends must reach the game undecided. A key-up the route would swallow
// passes all the same while the system counts its key as down. A key-down that finds its key's
// decision still held is a repeat only when its key was the last one pressed and the system counts
// it as down (a swallowed key never counts); any other is decided afresh, as after a key-up lost to
// another desktop.
GameKeyOutcome routeGameKey(GameKeyState& keys, const HookPorts& ports, GameInputMethod inputMethod,
                            const KeyEvent& event);

// Whether the root owner of the window in front is the game; its caption is read only for the
// later patches' class.
bool gameInFront(Desktop& desktop);

// One press and release of a key, as the player's own.
void injectKeyPress(KeyInjector& injector, std::int32_t virtualKey);
