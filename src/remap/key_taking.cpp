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

void leaveGameOnly(const RemapEngine& engine, KeysGivenBack& back) {
  GameKeys& keys = engine.state.gameKeys;
  if (!keys.active) return;
  back.chatPauseEnded = keys.chatPaused;
  engine.state.hpBarState = engine.os.hooks.leaveGameOnly();
  keys.active = false;
  keys.chatPaused = false;
  engine.os.hooks.followGameInputMethod(false);
  releaseHeldHpBars(engine.state.hpBarState, engine.os.injector);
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
