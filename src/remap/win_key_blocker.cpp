#include "remap/win_key_blocker.h"

void applyBlocker(AppState& state, MainWindowPort& window, KeyboardHooks& hooks) {
  if (window.checked(Control::winKeyBox)) state.keyboardHook = hooks.installKeyboardHook(state);
  // A refused hook left null here; removing it then fails quietly.
  if (!window.checked(Control::winKeyBox)) hooks.removeKeyboardHook(state.keyboardHook);
}

bool blockerDropsEvent(HookRecord* record, int code, std::uintptr_t /*message*/, const HookRecord& event) {
  // Anything but HC_ACTION is for the next hook alone.
  if (code != 0) return false;
  if (record) *record = event;
  return event.vkCode == leftWindowsKey;
}
