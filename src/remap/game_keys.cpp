#include "remap/game_keys.h"

#include "app/app_state.h"
#include "app/main_window_port.h"
#include "remap/hp_bars.h"
#include "remap/remap_engine.h"

namespace {

constexpr std::uint32_t enterKey = 13;
constexpr std::uint32_t escapeKey = 27;

const char statusChatPause[] = "状态: 聊天暂停";

bool sameClass(const Text& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return i == a.size() && !b[i];
}

// The hook names left and right modifiers apart (160 to 165); a chosen Shift, Ctrl or Alt is the
// plain code, as the key boxes capture it.
std::uint32_t plainKey(std::uint32_t vkCode) {
  if (vkCode >= 160 && vkCode <= 165) return 16 + (vkCode - 160) / 2;
  return vkCode;
}

const KeySlot* slotOfKey(const AppState& state, std::uint32_t vkCode) {
  const std::int32_t key = static_cast<std::int32_t>(plainKey(vkCode));
  if (key == homeKey || key == f8Key || injectedByProgram(state, key)) return nullptr;
  for (const KeySlot& slot : state.slots) {
    if (textToInt(slot.keyCodeText) == key) return &slot;
  }
  return nullptr;
}

void startChatPause(const RemapEngine& engine) {
  engine.state.gameKeys.chatPaused = true;
  // Held health-bar keys would stand in the chat line for as long as the player types.
  releaseHeldHpBars(engine.state, engine.os);
  engine.window.setText(Control::标签8, statusChatPause);
}

void actOn(const RemapEngine& engine, std::uint32_t vkCode) {
  if (vkCode == static_cast<std::uint32_t>(homeKey)) {
    toggleHpBars(engine.state, engine.os);
  } else if (const KeySlot* slot = slotOfKey(engine.state, vkCode)) {
    injectKeyPress(engine.os, slot->targetVk);
  }
}

}  // namespace

bool isGameWindowClass(const Text& className) {
  return sameClass(className, classicGameClass) || sameClass(className, patchedGameClass);
}

KeyDecision decideKeyDown(bool gameOnly, bool gameInFront, bool chatPaused, KeyRole role) {
  const bool toolKey = role == KeyRole::SlotKey || role == KeyRole::HpBarKey;
  if (!gameOnly) return {toolKey ? KeyRoute::Remap : KeyRoute::Pass, false};
  if (!gameInFront) return {KeyRoute::Pass, false};
  if (chatPaused) {
    const bool closes = role == KeyRole::ChatKey || role == KeyRole::CancelKey;
    return {KeyRoute::Pass, !closes};
  }
  if (toolKey) return {KeyRoute::Remap, false};
  return {KeyRoute::Pass, role == KeyRole::ChatKey};
}

KeyRole keyRole(const AppState& state, std::uint32_t vkCode) {
  if (vkCode == static_cast<std::uint32_t>(homeKey)) return KeyRole::HpBarKey;
  // A chosen key comes first: Enter or Esc chosen for a slot gives its keypad key, not a pause.
  if (slotOfKey(state, vkCode)) return KeyRole::SlotKey;
  if (vkCode == enterKey) return KeyRole::ChatKey;
  if (vkCode == escapeKey) return KeyRole::CancelKey;
  return KeyRole::Other;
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
    return route == KeyRoute::Remap && !engine.os.keyIsDown(static_cast<std::uint8_t>(event.vkCode));
  }
  // A repeat keeps the route of the first key-down; a swallowed key repeats its action, as a held
  // hotkey does.
  if (held != KeyRoute::None) {
    if (held == KeyRoute::Remap) actOn(engine, event.vkCode);
    return held == KeyRoute::Remap;
  }
  const KeyRole role = keyRole(engine.state, event.vkCode);
  // Which window is in front matters for the tool's keys, and for any key while a pause runs or
  // the health-bar keys are held: that is how leaving the game is noticed without polling.
  const bool bearsOnState = role != KeyRole::Other || keys.chatPaused || engine.state.hpBarState == "2";
  if (!bearsOnState) {
    held = KeyRoute::Pass;
    return false;
  }
  const bool gameInFront = isGameWindowClass(engine.os.foregroundOwnerClass());
  const KeyDecision decision = decideKeyDown(true, gameInFront, keys.chatPaused, role);
  if (!gameInFront) releaseHeldHpBars(engine.state, engine.os);
  if (decision.chatPausedAfter && !keys.chatPaused) startChatPause(engine);
  if (!decision.chatPausedAfter && keys.chatPaused) endChatPause(engine);
  held = decision.route;
  if (decision.route == KeyRoute::Remap) actOn(engine, event.vkCode);
  return decision.route == KeyRoute::Remap;
}

bool enterGameOnly(const RemapEngine& engine) {
  GameKeys& keys = engine.state.gameKeys;
  keys.hook = engine.os.installGameKeyHook();
  if (!keys.hook) return false;
  for (KeySlot& slot : engine.state.slots) {
    slot.hotkeyId = declineHotkey(engine.registry, engine.os, engine.owner, engine.sink);
  }
  unregisterHotkey(engine.registry, engine.os, engine.owner, engine.state.hpBarHotkeyId);
  engine.state.hpBarHotkeyId = 0;
  keys.chatPaused = false;
  keys.held.fill(KeyRoute::None);
  keys.active = true;
  return true;
}

void leaveGameOnly(const RemapEngine& engine) {
  GameKeys& keys = engine.state.gameKeys;
  if (!keys.active) return;
  engine.os.removeKeyboardHook(keys.hook);
  keys.hook = nullptr;
  keys.active = false;
  keys.chatPaused = false;
  keys.held.fill(KeyRoute::None);
  releaseHeldHpBars(engine.state, engine.os);
  engine.state.hpBarHotkeyId = registerHotkey(engine.registry, engine.os, engine.owner, engine.sink, 0, homeKey);
}

void endChatPause(const RemapEngine& engine) {
  if (!engine.state.gameKeys.chatPaused) return;
  engine.state.gameKeys.chatPaused = false;
  engine.window.setText(Control::标签8, statusRemapOn);
}
