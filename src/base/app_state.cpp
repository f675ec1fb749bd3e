#include "base/app_state.h"

namespace {

// The game's inventory keys: keypad 8, 5, 2, 1, 4, 7. Slots run down the right column of
// boxes (8, 5, 2) and then up the left one (1, 4, 7).
const std::array<SlotDefaults, 6> defaults = {{
    {104, Control::keyBox1, "小键盘8", "104"},
    {101, Control::keyBox2, "小键盘5", "101"},
    {98, Control::keyBox3, "小键盘2", "98"},
    {97, Control::keyBox4, "小键盘1", "97"},
    {100, Control::keyBox5, "小键盘4", "100"},
    {103, Control::keyBox6, "小键盘7", "103"},
}};

}  // namespace

const std::array<SlotDefaults, 6>& slotDefaults() { return defaults; }

std::array<KeySlot, 6> makeDefaultSlots() {
  std::array<KeySlot, 6> slots{};
  for (std::size_t i = 0; i < slots.size(); ++i) {
    slots[i].targetVk = defaults[i].targetVk;
    slots[i].keyBox = defaults[i].keyBox;
  }
  return slots;
}
