#include "remap/key_decision.h"

#include "base/ascii.h"

bool isGameWindowClass(const Text& className) {
  return sameIgnoringAsciiCase(className, classicGameClass) || sameIgnoringAsciiCase(className, patchedGameClass);
}

KeyDecision decideKeyDown(bool gameOnly, const Text& frontClass, bool chatPaused, KeyRole role) {
  const bool toolKey = role == KeyRole::SlotKey || role == KeyRole::HpBarKey;
  if (!gameOnly) return {toolKey ? KeyRoute::Remap : KeyRoute::Pass, false, false};
  if (!isGameWindowClass(frontClass)) return {KeyRoute::Pass, false, true};
  if (chatPaused) {
    const bool closes = role == KeyRole::ChatKey || role == KeyRole::CancelKey;
    return {KeyRoute::Pass, !closes, false};
  }
  if (toolKey) return {KeyRoute::Remap, false, false};
  const bool opens = role == KeyRole::ChatKey;
  return {KeyRoute::Pass, opens, opens};
}
