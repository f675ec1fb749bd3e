#pragma once
// What each key stands for. The slots' codes are texts; they are read into a KeyTable whenever the
// slots or the options change, and a key event only looks its role up there.
#include <array>
#include <cstdint>

#include "base/app_state.h"
#include "base/text.h"
#include "remap/remap_report.h"

constexpr std::int32_t homeKey = 36;
constexpr std::int32_t f8Key = 119;
constexpr std::uint32_t enterKey = 13;
constexpr std::uint32_t escapeKey = 27;

// The keys the health-bar toggle holds down.
constexpr std::uint8_t hpBarKeyLeft = 219;
constexpr std::uint8_t hpBarKeyRight = 221;

// The integer a text starts with, after folding full-width forms: leading white space, one
// optional sign, decimal digits up to the first non-digit. No digits give 0; numbers beyond the
// 32-bit range stop at its ends.
std::int32_t textToInt(const Text& text);

// Keys the program presses itself: the six keypad keys and the two health-bar keys. An injected
// key fires a hotkey like a pressed one, so such a key made a hotkey would feed on its own
// injections: with the keypad keys a slot starts with, one press of keypad 8 would inject keypad 8
// without end, and a chosen "[" would swallow the health-bar toggle's own "[".
bool injectedByProgram(const AppState& state, std::int32_t virtualKey);

// The table for the slots as they stand. Each slot's key is its code read with textToInt. In the
// roles, Home is the health-bar key; a slot key is a chosen key that a hotkey of today's remapping
// would hold (not F8, Home or a key the tool injects, nor a later slot repeating an earlier one's
// key), and the hook reports left and right Shift, Ctrl and Alt apart, so a chosen Ctrl takes both;
// Enter, unless chosen, opens the chat and Esc, unless chosen, cancels it.
KeyTable makeKeyTable(const AppState& state);

// Why a slot's chosen key can never be remapped, whatever the system says: F8 and Home are the
// tool's own keys, and of two slots with one key only the first is remapped. False for a key that
// works, for a key the tool injects itself (it reaches the game as the keypad key it is) and for a
// code that names no key. Slot n is given as n.
bool refusedByChoice(const AppState& state, const KeyTable& table, int slot, RefusedKey& refused);

inline KeyRole keyRole(const KeyTable& table, std::uint32_t vkCode) {
  return vkCode < table.roles.size() ? table.roles[vkCode] : KeyRole::Other;
}
