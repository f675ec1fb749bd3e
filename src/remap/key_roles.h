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

// Shift, Ctrl, Alt and the Windows keys, each side included (the hook reports the sides apart).
bool isModifierKey(std::uint32_t vkCode);

// The table for the slots as they stand. Each slot's key is its code read with textToInt. In the
// roles, Home is the health-bar key; a slot key is a chosen key whose hotkey of today's remapping
// would fire (not F8, Home or a key the tool injects, nor a later slot repeating an earlier one's
// key). A chosen Shift, Ctrl, Alt or Windows key is no slot key either: the system registers such a
// key as a hotkey without modifiers but never fires it (seen under Wine 8), so with hotkeys it
// stays itself, and the hook lets it pass the same way. Enter and Esc chosen for a slot are slot
// keys; what they also do to the chat line is chatKeyOf's.
KeyTable makeKeyTable(const AppState& state);

// Why a slot's chosen key can never be remapped, whatever the system says: F8 and Home are the
// tool's own keys, and of two slots with one key only the first is remapped. False for a key that
// works, for a key the tool injects itself (it reaches the game as the keypad key it is) and for a
// code that names no key. Slot n is given as n.
bool refusedByChoice(const AppState& state, const KeyTable& table, int slot, RefusedKey& refused);

inline KeyRole keyRole(const KeyTable& table, std::uint32_t vkCode) {
  return vkCode < table.roles.size() ? table.roles[vkCode] : KeyRole::Other;
}

// What a key does to the game's chat line, whatever slot holds it: Enter (the keypad's too, which
// the hook reports with the same code) opens it and sends it, Esc cancels it.
enum class ChatKey : std::uint8_t { None, Enter, Escape };

inline ChatKey chatKeyOf(std::uint32_t vkCode) {
  return vkCode == enterKey ? ChatKey::Enter : vkCode == escapeKey ? ChatKey::Escape : ChatKey::None;
}
