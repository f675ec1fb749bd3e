#pragma once
// Key capture in the key boxes, and the defaults put back into the six inventory slots.
#include <array>
#include <cstdint>

#include "base/app_state.h"
#include "base/main_window_port.h"
#include "base/text.h"

// The code a key box passes to capture: low byte, keypad folded onto the main keys.
std::uint8_t captureCode(std::uint32_t virtualKey);

// The name shown in a key box for a captured code.
Text keyDisplayName(std::uint8_t code);

constexpr std::uint32_t captureColour = 255;  // red

void captureSlotKey(std::array<KeySlot, 6>& slots, MainWindowPort& window, int slot, std::uint8_t code);
void restoreDefaults(std::array<KeySlot, 6>& slots, MainWindowPort& window);
