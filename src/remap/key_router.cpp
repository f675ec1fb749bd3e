#include "remap/key_router.h"

#include "base/ascii.h"
#include "remap/hp_bars.h"
#include "remap/key_roles.h"
#include "remap/remap_switch.h"

namespace {

// The modifiers a hotkey registered without any must not see held: MOD_CONTROL, MOD_SHIFT,
// MOD_ALT and MOD_WIN.
constexpr std::uint8_t chordModifiers[] = {16, 17, 18, 91, 92};

bool chordHeld(Desktop& desktop) {
  for (std::uint8_t key : chordModifiers) {
    if (desktop.keyIsDown(key)) return true;
  }
  return false;
}

void actOn(GameKeyState& keys, KeyInjector& injector, KeyRole role, std::uint32_t vkCode) {
  if (role == KeyRole::HpBarKey) {
    toggleHpBars(keys.bars, injector);
  } else if (role == KeyRole::SlotKey) {
    injectKeyPress(injector, keys.table.keypadKeys[vkCode]);
  }
}

// After the injection, never before it: whatever the program does with the report cannot delay
// the key.
void injectSlotKey(const RemapEngine& engine, const KeySlot& slot) {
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
  if (id == state.slot(1).hotkeyId) injectSlotKey(engine, state.slot(1));
  if (id == state.slot(2).hotkeyId) injectSlotKey(engine, state.slot(2));
  if (id == state.toggleHotkeyId) toggleRemap(engine);
  if (id == state.slot(3).hotkeyId) injectSlotKey(engine, state.slot(3));
  if (id == state.slot(4).hotkeyId) injectSlotKey(engine, state.slot(4));
  if (id == state.slot(5).hotkeyId) injectSlotKey(engine, state.slot(5));
  if (id == state.slot(6).hotkeyId) injectSlotKey(engine, state.slot(6));
  if (id == state.hpBarHotkeyId) toggleHpBars(state.hpBarState, engine.os.injector);
}

GameKeyOutcome routeGameKey(GameKeyState& keys, const HookPorts& ports, GameInputMethod inputMethod,
                            const KeyEvent& event) {
  if (event.injected || !keys.active || event.vkCode > 255) return {};
  Desktop& desktop = ports.desktop;
  const std::uint8_t vk = static_cast<std::uint8_t>(event.vkCode);
  KeyRoute& held = keys.held[vk];
  if (!event.down) {
    const KeyRoute route = held;
    held = KeyRoute::None;
    // Wine copies the keys X holds into the system's key state when a window gets the keyboard,
    // hooks or not: a key swallowed at its key-down can be down for the system after a change of
    // window, and swallowing its key-up would leave it so.
    return {route == KeyRoute::Remap && !desktop.keyIsDown(vk)};
  }
  if (held != KeyRoute::None) {
    // Only the most recent key repeats, and only while the system counts it as down. A held
    // Remap is decided afresh each time, which in the game gives its action again, as a held
    // hotkey does, and elsewhere lets the key pass.
    if (held == KeyRoute::Pass && vk == keys.lastDown && desktop.keyIsDown(vk)) return {};
    held = KeyRoute::None;
  }
  keys.lastDown = vk;
  const KeyRole role = keyRole(keys.table, vk);
  const ChatKey chat = chatKeyOf(vk);
  // Which window is in front matters for the tool's keys, for the chat's, and for any key while a
  // pause runs or the health-bar keys are held: that is how leaving the game is noticed without
  // polling.
  if (role == KeyRole::Other && chat == ChatKey::None && !keys.chat.paused && keys.bars != HpBarState::Held) {
    held = KeyRoute::Pass;
    return {};
  }
  const bool game = gameInFront(desktop);
  const bool letter = isLetterKey(vk);
  const bool chordMatters = game && (role != KeyRole::Other || (keys.chat.paused && letter));
  const KeyDown key{role, chat, chordMatters && chordHeld(desktop), letter, endsComposition(vk)};
  const KeyDecision decision = decideKeyDown(game, keys.chat, inputMethod, key);
  // Every change is made before anything is sent: the injection may let a command of the program
  // in on this thread before it returns.
  const bool chatChanged = decision.chatAfter.paused != keys.chat.paused;
  keys.chat = decision.chatAfter;
  held = decision.route;
  if (decision.letGoOfBars) releaseHeldHpBars(keys.bars, ports.injector);
  const bool remap = decision.route == KeyRoute::Remap;
  if (remap) actOn(keys, ports.injector, role, vk);
  return {remap, chatChanged, remap && role == KeyRole::SlotKey};
}

bool gameInFront(Desktop& desktop) {
  const Text className = desktop.foregroundOwnerClass();
  // The caption only where it decides: reading the caption of one of the program's own windows
  // would wait for the program's window thread, which the hook thread must never do.
  const bool captionDecides = sameIgnoringAsciiCase(className, patchedGameClass);
  return isGameWindow(className, captionDecides ? desktop.foregroundOwnerTitle() : std::u16string());
}

void injectKeyPress(KeyInjector& injector, std::int32_t virtualKey) {
  const std::uint8_t key = static_cast<std::uint8_t>(virtualKey);
  injector.send({{key, 0}, {key, keyEventKeyUp}});
}
