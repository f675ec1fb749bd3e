#include "remap/key_taking.h"

#include "remap/hp_bars.h"
#include "remap/key_roles.h"

namespace {

bool enterGameOnly(const RemapEngine& engine) {
  GameKeys& keys = engine.state.gameKeys;
  ++keys.run;
  if (!engine.os.hooks.enterGameOnly(engine, keys.table, engine.state.hpBarState, keys.run)) return false;
  for (KeySlot& slot : engine.state.slots) {
    slot.hotkeyId = declineHotkey(engine.registry, engine.os.hotkeys, engine.owner, engine.sink);
  }
  unregisterHotkey(engine.registry, engine.os.hotkeys, engine.owner, engine.state.hpBarHotkeyId);
  engine.state.hpBarHotkeyId = 0;
  keys.chatPaused = false;
  keys.active = true;
  return true;
}

bool leaveGameOnly(const RemapEngine& engine) {
  GameKeys& keys = engine.state.gameKeys;
  if (!keys.active) return false;
  const bool pauseEnded = keys.chatPaused;
  engine.state.hpBarState = engine.os.hooks.leaveGameOnly();
  keys.active = false;
  keys.chatPaused = false;
  engine.os.hooks.followGameInputMethod(false);
  releaseHeldHpBars(engine.state.hpBarState, engine.os.injector);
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

void onKeyboardNews(const RemapEngine& engine, KeyboardNews news, std::uint32_t run) {
  if (news == KeyboardNews::SlotKeyRemapped) {
    engine.report.slotKeyRemapped();
    return;
  }
  GameKeys& keys = engine.state.gameKeys;
  if (!keys.active || run != keys.run) return;
  const bool paused = news == KeyboardNews::ChatPauseBegun;
  if (paused == keys.chatPaused) return;
  keys.chatPaused = paused;
  engine.os.hooks.followGameInputMethod(paused);
  engine.report.remapChanged(paused ? RemapChange::ChatPauseBegun : RemapChange::ChatPauseEnded);
}

void onKeyUpsMayBeLost(const RemapEngine& engine) { engine.os.hooks.clearHeldKeys(); }

void letGoOfKeyboard(const RemapEngine& engine) {
  AppState& state = engine.state;
  if (state.gameKeys.active) {
    state.hpBarState = engine.os.hooks.leaveGameOnly();
    state.gameKeys.active = false;
  }
  engine.os.hooks.removeAllHooks();
  releaseHeldHpBars(state.hpBarState, engine.os.injector);
}
