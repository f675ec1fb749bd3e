#pragma once
// Where the six chosen keys are taken while remapping is on: as system-wide hotkeys, or, with the
// game-only option, in a low-level keyboard hook that also takes Home (key_router.h decides there).
// The key table is made anew from the slots each time the keys are taken.
#include <vector>

#include "remap/remap_engine.h"

// As hotkeys, a slot whose key is one the program injects itself declined (injectedByProgram);
// with the option, in the hook instead: the six slot hotkeys are declined (their identifiers are
// still taken, so the series and the forwarder's lifetime stay as with hotkeys) and Home is given
// up. When the system refuses the hook, as hotkeys. Gives the slots whose keys do nothing: refused
// by the system (as hotkeys only) or by the choice itself (refusedByChoice), in slot order.
std::vector<RefusedKey> takeSlotKeys(const RemapEngine& engine);

struct KeysGivenBack {
  bool chatPauseEnded = false;
  bool homeTakenAgain = false;      // the hook's mode ended: Home was registered again
  std::vector<RefusedKey> refused;  // Home, when the system refused it then
};

// Unregisters the slot hotkeys, and leaves the hook's mode when it is on: the hook removed, a
// chat pause ended, the health-bar keys let go and Home taken back as a hotkey.
KeysGivenBack giveSlotKeysBack(const RemapEngine& engine);
