#include "app/key_notices.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "app/status_line.h"

namespace {

constexpr std::int32_t f8Key = 119;

const char* const balloonTitle = "按键不能用";

bool sameRefusals(const std::vector<RefusedKey>& a, const std::vector<RefusedKey>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const RefusedKey& x, const RefusedKey& y) {
    return x.job == y.job && x.slot == y.slot && x.key == y.key && x.why == y.why && x.earlierSlot == y.earlierSlot;
  });
}

// F8 before Home before the slots, each group in the order it came.
std::vector<RefusedKey> inTellingOrder(std::vector<RefusedKey> refused) {
  std::stable_sort(refused.begin(), refused.end(),
                   [](const RefusedKey& a, const RefusedKey& b) { return static_cast<int>(a.job) < static_cast<int>(b.job); });
  return refused;
}

// What a key does that another program holds: F8 and Home for the tool, a slot's key for its slot.
Text heldElsewhereMeaning(const RefusedKey& key) {
  switch (key.job) {
    case KeyJob::Switch: return "按F8不能开关改键。";
    case KeyJob::HpBars: return "按Home不能显血。";
    case KeyJob::Slot: break;
  }
  return "按下不会改键。";
}

bool contains(const std::vector<RefusedKey>& refused, KeyJob job) {
  return std::any_of(refused.begin(), refused.end(), [job](const RefusedKey& k) { return k.job == job; });
}

}  // namespace

Text noticeTexts() {
  Text all = "F8键Home键被其他程序占用，按F8不能开关改键。按Home不能显血。按下不会改键。、重复，只改成用来开关改键用来显血"
             "，不能再用来改键。个键被占用和";
  for (const SlotDefaults& slot : slotDefaults()) all += slot.defaultKeyName;
  return all;
}

Text refusedKeyName(const RefusedKey& key, MainWindowPort& window, const AppState& state) {
  if (key.job == KeyJob::Switch) return "F8键";
  if (key.job == KeyJob::HpBars) return "Home键";
  if (key.why == Refusal::ToolKey) return key.key == f8Key ? "F8键" : "Home键";
  return window.text(state.slot(key.slot).keyBox);
}

Text refusalSentence(const RefusedKey& key, MainWindowPort& window, const AppState& state) {
  const Text name = refusedKeyName(key, window, state);
  switch (key.why) {
    case Refusal::HeldElsewhere: return name + "被其他程序占用，" + heldElsewhereMeaning(key);
    case Refusal::RepeatsSlot:
      return name + "重复，只改成" + slotDefaults().at(static_cast<std::size_t>(key.earlierSlot - 1)).defaultKeyName + "。";
    case Refusal::ToolKey:
      return name + (key.key == f8Key ? "用来开关改键" : "用来显血") + "，不能再用来改键。";
  }
  return Text();
}

Balloon refusalBalloon(const std::vector<RefusedKey>& refused, MainWindowPort& window, const AppState& state) {
  Balloon balloon{balloonTitle, Text()};
  Text heldSlots;
  for (const RefusedKey& key : inTellingOrder(refused)) {
    if (key.job == KeyJob::Slot && key.why == Refusal::HeldElsewhere) {
      heldSlots += (heldSlots.empty() ? "" : "、") + refusedKeyName(key, window, state);
    } else {
      balloon.text += refusalSentence(key, window, state);
    }
  }
  if (!heldSlots.empty()) balloon.text += heldSlots + "被其他程序占用，按下不会改键。";
  return balloon;
}

Text refusalStatus(const std::vector<RefusedKey>& refused, MainWindowPort& window, const AppState& state) {
  std::vector<RefusedKey> held;
  std::copy_if(refused.begin(), refused.end(), std::back_inserter(held),
               [](const RefusedKey& k) { return k.why == Refusal::HeldElsewhere; });
  if (held.empty()) return Text();
  if (held.size() == 1) return refusedKeyName(held.front(), window, state) + "被占用";
  if (held.size() == 2 && contains(held, KeyJob::Switch) && contains(held, KeyJob::HpBars)) return "F8和Home被占用";
  return std::to_string(held.size()) + "个键被占用";
}

bool textFits(MainWindowPort& window, Control c, const Text& text) { return window.textWidth(c, text) <= window.width(c); }

void KeyNotices::keysRefused(KeysTaken when, const std::vector<RefusedKey>& refused) {
  bool tell = false;
  if (when == KeysTaken::SlotKeys) {
    for (std::size_t i = 0; i < marked_.size(); ++i) {
      const int slot = static_cast<int>(i) + 1;
      const auto it = std::find_if(refused.begin(), refused.end(), [slot](const RefusedKey& k) { return k.slot == slot; });
      const Text reason = it == refused.end() ? Text() : refusalSentence(*it, window, state);
      if (reason.empty() && !marked_[i]) continue;
      window.setWarning(state.slots[i].keyBox, reason);
      marked_[i] = !reason.empty();
    }
    tell = !sameRefusals(refused, slotsTold_);
    slotsTold_ = refused;
  } else {
    // Start-up asks for Home and F8; the game-only mode gives back Home alone.
    const bool f8Refused = contains(refused, KeyJob::Switch);
    const bool homeRefused = contains(refused, KeyJob::HpBars);
    tell = (f8Refused && !f8Told_) || (homeRefused && !homeTold_);
    if (when == KeysTaken::AtStartUp) f8Told_ = f8Refused;
    homeTold_ = homeRefused;
  }
  const Text status = refusalStatus(refused, window, state);
  if (status.empty()) {
    // The keys the line told held work now: the six keys taken again with nothing held, and Home
    // with them once the game-only mode took it into its hook. Nothing else writes the line then,
    // since the keys only moved and remapping did not change.
    const bool keysWorkNow = lineToldSlots_ || state.gameKeys.active;
    if (when == KeysTaken::SlotKeys && !lineRefusal_.empty() && keysWorkNow &&
        window.text(Control::statusLine) == lineRefusal_) {
      window.setText(Control::statusLine, statusTextNow(state));
    }
  } else if (textFits(window, Control::statusLine, status)) {
    window.setText(Control::statusLine, status);
    lineRefusal_ = status;
    lineToldSlots_ = when == KeysTaken::SlotKeys;
  }
  if (refused.empty()) return;
  if (tell) balloons.showBalloon(refusalBalloon(refused, window, state));
}

void KeyNotices::slotKeyChanged(int slot) {
  const std::size_t i = static_cast<std::size_t>(slot - 1);
  if (!marked_.at(i)) return;
  window.setWarning(state.slots[i].keyBox, Text());
  marked_[i] = false;
}
