#include "remap/key_taking.h"

#include "remap/hp_bars.h"
#include "remap/key_roles.h"

namespace {

bool enterGameOnly(const RemapEngine& engine) {
  GameKeys& keys = engine.state.gameKeys;
  keys.hook = engine.os.hooks.installGameKeyHook(engine);
  if (!keys.hook) return false;
  for (KeySlot& slot : engine.state.slots) {
    slot.hotkeyId = declineHotkey(engine.registry, engine.os.hotkeys, engine.owner, engine.sink);
  }
  unregisterHotkey(engine.registry, engine.os.hotkeys, engine.owner, engine.state.hpBarHotkeyId);
  engine.state.hpBarHotkeyId = 0;
  keys.chatPaused = false;
  keys.held.fill(KeyRoute::None);
  keys.active = true;
  return true;
}

void leaveGameOnly(const RemapEngine& engine, KeysGivenBack& back) {
  GameKeys& keys = engine.state.gameKeys;
  if (!keys.active) return;
  back.chatPauseEnded = keys.chatPaused;
  engine.os.hooks.removeKeyboardHook(keys.hook);
  keys.hook = nullptr;
  keys.active = false;
  keys.chatPaused = false;
  keys.held.fill(KeyRoute::None);
  releaseHeldHpBars(engine.state, engine.os.injector);
  engine.state.hpBarHotkeyId =
      registerHotkey(engine.registry, engine.os.hotkeys, engine.owner, engine.sink, 0, homeKey);
  back.homeTakenAgain = true;
  if (!engine.state.hpBarHotkeyId) back.refused.push_back({KeyJob::HpBars, 0, homeKey, Refusal::HeldElsewhere, 0});
}

}  // namespace

std::vector<RefusedKey> takeSlotKeys(const RemapEngine& engine) {
  AppState& state = engine.state;
  state.gameKeys.table = makeKeyTable(state);
  const KeyTable& table = state.gameKeys.table;
  const bool inHook = state.gameOnly && enterGameOnly(engine);
  std::vector<RefusedKey> refused;
  for (std::size_t i = 0; i < state.slots.size(); ++i) {
    const int slot = static_cast<int>(i) + 1;
    const std::int32_t key = table.slotKeys[i];
    if (!inHook) {
      state.slots[i].hotkeyId = injectedByProgram(state, key)
                                    ? declineHotkey(engine.registry, engine.os.hotkeys, engine.owner, engine.sink)
                                    : registerHotkey(engine.registry, engine.os.hotkeys, engine.owner, engine.sink, 0, key);
    }
    RefusedKey why;
    if (refusedByChoice(state, table, slot, why)) {
      refused.push_back(why);
    } else if (!inHook && !state.slots[i].hotkeyId && !injectedByProgram(state, key) && key > 0 && key <= 254) {
      refused.push_back({KeyJob::Slot, slot, key, Refusal::HeldElsewhere, 0});
    }
  }
  return refused;
}

KeysGivenBack giveSlotKeysBack(const RemapEngine& engine) {
  for (KeySlot& slot : engine.state.slots) {
    unregisterHotkey(engine.registry, engine.os.hotkeys, engine.owner, slot.hotkeyId);
  }
  KeysGivenBack back;
  leaveGameOnly(engine, back);
  return back;
}
