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

bool leaveGameOnly(const RemapEngine& engine) {
  GameKeys& keys = engine.state.gameKeys;
  if (!keys.active) return false;
  const bool pauseEnded = keys.chatPaused;
  engine.os.hooks.removeKeyboardHook(keys.hook);
  keys.hook = nullptr;
  keys.active = false;
  keys.chatPaused = false;
  keys.held.fill(KeyRoute::None);
  releaseHeldHpBars(engine.state, engine.os.injector);
  engine.state.hpBarHotkeyId =
      registerHotkey(engine.registry, engine.os.hotkeys, engine.owner, engine.sink, 0, homeKey);
  return pauseEnded;
}

}  // namespace

void takeSlotKeys(const RemapEngine& engine) {
  AppState& state = engine.state;
  state.gameKeys.table = makeKeyTable(state);
  if (state.gameOnly && enterGameOnly(engine)) return;
  for (std::size_t i = 0; i < state.slots.size(); ++i) {
    const std::int32_t key = state.gameKeys.table.slotKeys[i];
    state.slots[i].hotkeyId = injectedByProgram(state, key)
                                  ? declineHotkey(engine.registry, engine.os.hotkeys, engine.owner, engine.sink)
                                  : registerHotkey(engine.registry, engine.os.hotkeys, engine.owner, engine.sink, 0, key);
  }
}

bool giveSlotKeysBack(const RemapEngine& engine) {
  for (KeySlot& slot : engine.state.slots) {
    unregisterHotkey(engine.registry, engine.os.hotkeys, engine.owner, slot.hotkeyId);
  }
  return leaveGameOnly(engine);
}
