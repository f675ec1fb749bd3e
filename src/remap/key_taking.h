#pragma once
// Where the six chosen keys are taken while remapping is on: as system-wide hotkeys, or, with the
// game-only option, in a low-level keyboard hook that also takes Home (key_router.h decides there).
// The key table is made anew from the slots each time the keys are taken.
#include "remap/remap_engine.h"

// As hotkeys, a slot whose key is one the program injects itself declined (injectedByProgram);
// with the option, in the hook instead: the six slot hotkeys are declined (their identifiers are
// still taken, so the series and the forwarder's lifetime stay as with hotkeys) and Home is given
// up. When the system refuses the hook, as hotkeys.
void takeSlotKeys(const RemapEngine& engine);

// Unregisters the slot hotkeys, and leaves the hook's mode when it is on: the hook removed, a
// chat pause ended, the health-bar keys let go and Home taken back as a hotkey. True when a chat
// pause ended with it.
bool giveSlotKeysBack(const RemapEngine& engine);
