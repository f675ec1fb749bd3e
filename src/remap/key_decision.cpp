#include "remap/key_decision.h"

#include "base/ascii.h"

bool isGameWindow(const Text& className, const std::u16string& title) {
  if (sameIgnoringAsciiCase(className, classicGameClass)) return true;
  return sameIgnoringAsciiCase(className, patchedGameClass) && title == gameTitle;
}

bool isLetterKey(std::uint32_t vkCode) { return vkCode >= 'A' && vkCode <= 'Z'; }

bool endsComposition(std::uint32_t vkCode) {
  return vkCode == enterKey || vkCode == escapeKey || vkCode == ' ' || (vkCode >= '0' && vkCode <= '9') ||
         (vkCode >= 96 && vkCode <= 105);
}

KeyDecision decideKeyDown(bool gameInFront, ChatLine chat, GameInputMethod inputMethod, const KeyDown& key) {
  if (!gameInFront) return {KeyRoute::Pass, {}, true};
  if (chat.paused) {
    // The pause's own keys come before any slot: a chosen Enter or Esc is the player's while the
    // line is open, or the line would stay open with the pause over and letters firing items.
    if (chat.composing) return {KeyRoute::Pass, {true, !key.endsComposition}, false};
    if (key.chat != ChatKey::None) return {KeyRoute::Pass, {}, false};
    const bool composes = key.letter && !key.chord && inputMethod == GameInputMethod::Composes;
    return {KeyRoute::Pass, {true, composes}, false};
  }
  const bool toolKey = key.role == KeyRole::SlotKey || key.role == KeyRole::HpBarKey;
  if (toolKey && !key.chord) return {KeyRoute::Remap, {}, false};
  const bool opens = key.chat == ChatKey::Enter;
  return {KeyRoute::Pass, {opens, false}, opens};
}

GameInputMethod gameInputMethodOf(bool answered, bool open, std::uint32_t conversionMode) {
  if (!answered) return GameInputMethod::Unknown;
  return open && (conversionMode & imeNativeMode) ? GameInputMethod::Composes : GameInputMethod::Plain;
}

bool resumedFromSleep(std::uint32_t powerEvent) { return powerEvent == 0x12 || powerEvent == 0x07; }
