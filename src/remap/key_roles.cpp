#include "remap/key_roles.h"

#include <limits>

#include "base/text_numbers.h"

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The first slot whose key this is, among keys a hotkey of today's remapping would hold.
const KeySlot* slotOfKey(const AppState& state, const KeyTable& table, std::uint32_t vkCode) {
  const std::int32_t key = static_cast<std::int32_t>(vkCode);
  if (key == homeKey || key == f8Key || isModifierKey(vkCode) || injectedByProgram(state, key)) return nullptr;
  for (std::size_t i = 0; i < state.slots.size(); ++i) {
    if (table.slotKeys[i] == key) return &state.slots[i];
  }
  return nullptr;
}

}  // namespace

std::int32_t textToInt(const Text& text) {
  if (text.empty()) return 0;
  const Text folded = foldFullWidth(text);
  std::size_t i = 0;
  while (i < folded.size() && isSpace(folded[i])) ++i;
  bool negative = false;
  if (i < folded.size() && (folded[i] == '+' || folded[i] == '-')) negative = folded[i++] == '-';
  // Accumulated in 64 bits and held at the 32-bit ends, so a long digit run can never wrap round
  // to a real key code.
  const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                      : std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  for (; i < folded.size() && folded[i] >= '0' && folded[i] <= '9'; ++i) {
    value = value * 10 + (folded[i] - '0');
    if (value > limit) value = limit;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

bool isModifierKey(std::uint32_t vkCode) {
  return (vkCode >= 16 && vkCode <= 18) || vkCode == 91 || vkCode == 92 || (vkCode >= 160 && vkCode <= 165);
}

bool injectedByProgram(const AppState& state, std::int32_t virtualKey) {
  if (virtualKey == hpBarKeyLeft || virtualKey == hpBarKeyRight) return true;
  for (const KeySlot& slot : state.slots) {
    if (slot.targetVk == virtualKey) return true;
  }
  return false;
}

KeyTable makeKeyTable(const AppState& state) {
  KeyTable table;
  for (std::size_t i = 0; i < state.slots.size(); ++i) table.slotKeys[i] = textToInt(state.slots[i].keyCodeText);
  for (std::uint32_t vk = 0; vk < table.roles.size(); ++vk) {
    const KeySlot* slot = slotOfKey(state, table, vk);
    KeyRole& role = table.roles[vk];
    if (vk == static_cast<std::uint32_t>(homeKey)) {
      role = KeyRole::HpBarKey;
    } else if (slot) {
      role = KeyRole::SlotKey;
      table.keypadKeys[vk] = static_cast<std::uint8_t>(slot->targetVk);
    } else {
      role = KeyRole::Other;
    }
  }
  return table;
}

bool refusedByChoice(const AppState& state, const KeyTable& table, int slot, RefusedKey& refused) {
  const std::int32_t key = table.slotKeys.at(static_cast<std::size_t>(slot - 1));
  if (key <= 0 || key > 254 || injectedByProgram(state, key)) return false;
  refused = RefusedKey{KeyJob::Slot, slot, key, Refusal::ToolKey, 0};
  if (key == homeKey || key == f8Key) return true;
  for (int earlier = 1; earlier < slot; ++earlier) {
    if (table.slotKeys[static_cast<std::size_t>(earlier - 1)] != key) continue;
    refused.why = Refusal::RepeatsSlot;
    refused.earlierSlot = earlier;
    return true;
  }
  return false;
}
