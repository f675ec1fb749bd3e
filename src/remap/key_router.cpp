#include "remap/key_router.h"

#include "remap/hp_bars.h"
#include "remap/key_decision.h"
#include "remap/key_roles.h"
#include "remap/remap_switch.h"

namespace {

void actOn(const RemapEngine& engine, KeyRole role, std::uint32_t vkCode) {
  if (role == KeyRole::HpBarKey) {
    toggleHpBars(engine.state, engine.os.injector);
  } else if (role == KeyRole::SlotKey) {
    injectKeyPress(engine.os.injector, engine.state.gameKeys.table.keypadKeys[vkCode]);
    engine.report.slotKeyRemapped();
  }
}

// After the injection, never before it: whatever the program does with the report cannot delay
// the key.
void remapSlot(const RemapEngine& engine, const KeySlot& slot) {
  injectKeyPress(engine.os.injector, slot.targetVk);
  engine.report.slotKeyRemapped();
}

}  // namespace

void onHotkey(const RemapEngine& engine, std::int32_t id) {
  // Refused registrations leave 0 in their fields; a stray 0 must not set them all off.
  if (id == 0) return;
  AppState& state = engine.state;
  // Separate tests, not a chain: after F8 switches on, the slots already hold the identifiers
  // just handed out, none of which equals the one that fired.
  if (id == state.slot(1).hotkeyId) remapSlot(engine, state.slot(1));
  if (id == state.slot(2).hotkeyId) remapSlot(engine, state.slot(2));
  if (id == state.toggleHotkeyId) toggleRemap(engine);
  if (id == state.slot(3).hotkeyId) remapSlot(engine, state.slot(3));
  if (id == state.slot(4).hotkeyId) remapSlot(engine, state.slot(4));
  if (id == state.slot(5).hotkeyId) remapSlot(engine, state.slot(5));
  if (id == state.slot(6).hotkeyId) remapSlot(engine, state.slot(6));
  if (id == state.hpBarHotkeyId) toggleHpBars(state, engine.os.injector);
}

bool routeGameKey(const RemapEngine& engine, const KeyEvent& event) {
  GameKeys& keys = engine.state.gameKeys;
  if (event.injected || !keys.active || event.vkCode > 255) return false;
  KeyRoute& held = keys.held[event.vkCode];
  if (!event.down) {
    const KeyRoute route = held;
    held = KeyRoute::None;
    // Wine copies the keys X holds into the system's key state when a window gets the keyboard,
    // hooks or not: a key swallowed at its key-down can be down for the system after a change of
    // window, and swallowing its key-up would leave it so.
    return route == KeyRoute::Remap && !engine.os.desktop.keyIsDown(static_cast<std::uint8_t>(event.vkCode));
  }
  const KeyRole role = keyRole(keys.table, event.vkCode);
  // A repeat keeps the route of the first key-down; a swallowed key repeats its action, as a held
  // hotkey does.
  if (held != KeyRoute::None) {
    if (held == KeyRoute::Remap) actOn(engine, role, event.vkCode);
    return held == KeyRoute::Remap;
  }
  // Which window is in front matters for the tool's keys, and for any key while a pause runs or
  // the health-bar keys are held: that is how leaving the game is noticed without polling.
  const bool barsHeld = engine.state.hpBarState == HpBarState::Held;
  if (role == KeyRole::Other && !keys.chatPaused && !barsHeld) {
    held = KeyRoute::Pass;
    return false;
  }
  const KeyDecision decision = decideKeyDown(true, engine.os.desktop.foregroundOwnerClass(), keys.chatPaused, role);
  if (decision.letGoOfBars) releaseHeldHpBars(engine.state, engine.os.injector);
  if (decision.chatPausedAfter != keys.chatPaused) {
    keys.chatPaused = decision.chatPausedAfter;
    engine.report.remapChanged(keys.chatPaused ? RemapChange::ChatPauseBegun : RemapChange::ChatPauseEnded);
  }
  held = decision.route;
  if (decision.route == KeyRoute::Remap) actOn(engine, role, event.vkCode);
  return decision.route == KeyRoute::Remap;
}

void injectKeyPress(KeyInjector& injector, std::int32_t virtualKey) {
  const std::uint8_t key = static_cast<std::uint8_t>(virtualKey);
  injector.send({{key, 0}, {key, keyEventKeyUp}});
}
