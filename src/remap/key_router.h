#pragma once
// The road of a key to the key the program injects, from either door: a fired hotkey, or a key
// event that the game-only hook sees. Each decides from what was made beforehand (the slots'
// identifiers, the key table) and acts at once: it injects a slot's keypad key, toggles the health
// bars, switches remapping or lets the key pass. A chat pause's beginning and end are reported
// (remap_report.h), never shown from here, and so is each slot key turned into its keypad key.
#include <cstdint>

#include "remap/remap_engine.h"

// The action of a fired hotkey: at most one, since live identifiers are distinct.
void onHotkey(const RemapEngine& engine, std::int32_t id);

// A key as the low-level hook reports it.
struct KeyEvent {
  std::uint32_t vkCode;
  bool down;      // WM_KEYDOWN or WM_SYSKEYDOWN
  bool injected;  // LLKHF_INJECTED: sent by a program, ours included
};

// The game-only hook's work on one event; true when the event is swallowed. Injected events always
// pass: the keypad keys and health-bar keys the tool sends must reach the game undecided. A key-up
// the route would swallow passes all the same while the system counts its key as down.
bool routeGameKey(const RemapEngine& engine, const KeyEvent& event);

// One press and release of a key, as the player's own.
void injectKeyPress(KeyInjector& injector, std::int32_t virtualKey);
