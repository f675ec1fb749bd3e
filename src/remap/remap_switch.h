#pragma once
// Remapping on and off. Remapping owns its switch (AppState::remapOn) and the game-only option
// (AppState::gameOnly); the window shows them, the switch in the hidden box 选择框2 and the option
// in 选择框3. While remapping is on, the six chosen keys are taken (key_taking.h) and the controls
// that would change them are locked; Home and F8 are held for the whole run. Each change is
// reported, not shown from here.
#include "remap/remap_engine.h"

// The last steps of start-up: Home, then F8; either refused is reported (KeysTaken::AtStartUp).
void registerFixedHotkeys(const RemapEngine& engine);

// 选择框2's click: the switch follows the box. Switching on takes the six keys, locks the key
// boxes and both buttons and reports SwitchedOn, then the keys that do nothing; switching off
// unlocks the boxes, gives the keys back, unlocks the buttons and reports SwitchedOff (then Home,
// when the game-only mode gave it back).
void applySwitch(const RemapEngine& engine);

// 按钮3 and F8: the switch flips, 选择框2 shows it, and it is applied.
void toggleRemap(const RemapEngine& engine);

// 选择框3's click: the option follows the box and counts as chosen; while remapping is on the six
// keys and Home move between hotkeys and the hook of the game-only mode, and the keys that do
// nothing where they went are reported.
void applyGameOnly(const RemapEngine& engine);

// The slots changed outside remapping (key.ini was loaded): the key table is made anew from them.
void slotsChanged(AppState& state);
