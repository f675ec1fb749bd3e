#pragma once
// Where the six chosen keys are taken while remapping is on: as system-wide hotkeys, or, with the
// game-only option, in a low-level keyboard hook that also takes Home (key_router.h decides there,
// on the hook thread). The key table is made anew from the slots each time the keys are taken.
#include <cstdint>
#include <vector>

#include "remap/remap_engine.h"

// As hotkeys, a slot whose key is one the program injects itself declined (injectedByProgram);
// with the option, in the hook instead: the six slot hotkeys are declined (their identifiers are
// still taken, so the series and the forwarder's lifetime stay as with hotkeys) and Home is given
// up, its health-bar state handed to the hook thread. When the system refuses the hook, as hotkeys.
// Gives the slots whose keys do nothing: refused by the system (as hotkeys only) or by the choice
// itself (refusedByChoice), in slot order.
std::vector<RefusedKey> takeSlotKeys(const RemapEngine& engine);

struct KeysGivenBack {
  bool chatPauseEnded = false;      // a chat pause (as last shown) ended with it
  bool homeTakenAgain = false;      // the hook's mode ended: Home was registered again
  std::vector<RefusedKey> refused;  // Home, when the system refused it then
};

// Unregisters the slot hotkeys, and leaves the hook's mode when it is on: the hook removed, a
// chat pause ended, the health-bar state taken back and its keys let go, and Home taken back as a
// hotkey.
KeysGivenBack giveSlotKeysBack(const RemapEngine& engine);

// News the hook thread posted, on the program's thread: a chat pause begun or ended is shown
// (reported) unless it belongs to an earlier entry into the mode or the mode is over; a slot key
// remapped is reported.
void onKeyboardNews(const RemapEngine& engine, KeyboardNews news, std::uint32_t run);

// Key-ups may have gone where no hook saw them (the session was locked, unlocked or switched, or
// the machine slept): every held decision is dropped.
void onKeyUpsMayBeLost(const RemapEngine& engine);

// On the way out: the hook thread hands back the health-bar state and holds no hook; keys the
// program still holds down are let go.
void letGoOfKeyboard(const RemapEngine& engine);
