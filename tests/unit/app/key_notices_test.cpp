#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/key_notices.h"
#include "fakes/fake_main_window.h"

namespace {

struct RecordingBalloons : BalloonShell {
  std::vector<Balloon> shown;
  void showBalloon(const Balloon& balloon) override { shown.push_back(balloon); }
};

const RefusedKey f8Held{KeyJob::Switch, 0, 119, Refusal::HeldElsewhere, 0};
const RefusedKey homeHeld{KeyJob::HpBars, 0, 36, Refusal::HeldElsewhere, 0};

RefusedKey slotHeld(int slot, std::int32_t key) { return {KeyJob::Slot, slot, key, Refusal::HeldElsewhere, 0}; }
RefusedKey slotRepeats(int slot, std::int32_t key, int earlier) { return {KeyJob::Slot, slot, key, Refusal::RepeatsSlot, earlier}; }
RefusedKey slotIsToolKey(int slot, std::int32_t key) { return {KeyJob::Slot, slot, key, Refusal::ToolKey, 0}; }

class Notices : public ::testing::Test {
 protected:
  AppState state;
  FakeMainWindow window;
  RecordingBalloons balloons;
  KeyNotices notices{state, window, balloons};

  void SetUp() override {
    const char* const names[] = {"Q键", "W键", "E键", "A键", "S键", "D键"};
    for (int slot = 1; slot <= 6; ++slot) window.texts[state.slot(slot).keyBox] = names[slot - 1];
  }
};

struct BalloonCase {
  const char* what;
  std::vector<RefusedKey> refused;
  const char* text;
  const char* status;
};

// Which key, and what it means: every refusal of one taking in one balloon, F8 and Home first, the
// slots another program holds in one sentence. Each text ends in "。".
const BalloonCase balloonCases[] = {
    {"F8 held", {f8Held}, "F8键被其他程序占用，按F8不能开关改键。", "F8键被占用"},
    {"Home held", {homeHeld}, "Home键被其他程序占用，按Home不能显血。", "Home键被占用"},
    {"both held, Home asked first",
     {homeHeld, f8Held},
     "F8键被其他程序占用，按F8不能开关改键。Home键被其他程序占用，按Home不能显血。",
     "F8和Home被占用"},
    {"a slot held", {slotHeld(1, 81)}, "Q键被其他程序占用，按下不会改键。", "Q键被占用"},
    {"two slots held", {slotHeld(1, 81), slotHeld(3, 69)}, "Q键、E键被其他程序占用，按下不会改键。", "2个键被占用"},
    {"a slot repeating slot 1's key", {slotRepeats(2, 81, 1)}, "W键重复，只改成小键盘8。", ""},
    {"a slot holding F8", {slotIsToolKey(4, 119)}, "F8键用来开关改键，不能再用来改键。", ""},
    {"a slot holding Home", {slotIsToolKey(5, 36)}, "Home键用来显血，不能再用来改键。", ""},
    {"mixed",
     {slotHeld(1, 81), slotRepeats(2, 81, 1), slotHeld(6, 68)},
     "W键重复，只改成小键盘8。Q键、D键被其他程序占用，按下不会改键。",
     "2个键被占用"},
};

TEST_F(Notices, EachRefusalIsToldByNameAndMeaning) {
  for (const BalloonCase& c : balloonCases) {
    SCOPED_TRACE(c.what);
    const Balloon balloon = refusalBalloon(c.refused, window, state);
    EXPECT_EQ(balloon.title, "按键不能用");
    EXPECT_EQ(balloon.text, c.text);
    EXPECT_EQ(refusalStatus(c.refused, window, state), c.status);
  }
}

TEST_F(Notices, StartUpFailuresGoIntoOneBalloonAndTheStatusLine) {
  notices.keysRefused(KeysTaken::AtStartUp, {homeHeld, f8Held});
  ASSERT_EQ(balloons.shown.size(), 1u);
  EXPECT_EQ(balloons.shown[0].text, "F8键被其他程序占用，按F8不能开关改键。Home键被其他程序占用，按Home不能显血。");
  EXPECT_EQ(window.texts[Control::statusLine], "F8和Home被占用");
}

// A key the player chose twice, or F8 in a slot, is the player's own choice: the balloon and the box
// tell it, and the status line keeps remapping's state.
TEST_F(Notices, KeysThePlayerChoseLeaveTheStatusLineAsItWas) {
  window.texts[Control::statusLine] = "状态: 已改键";
  notices.keysRefused(KeysTaken::SlotKeys, {slotRepeats(2, 81, 1), slotIsToolKey(4, 119)});
  EXPECT_EQ(window.texts[Control::statusLine], "状态: 已改键");
  ASSERT_EQ(balloons.shown.size(), 1u);
  EXPECT_EQ(window.warnings.size(), 2u);
}

TEST_F(Notices, NothingRefusedTellsNothing) {
  notices.keysRefused(KeysTaken::AtStartUp, {});
  notices.keysRefused(KeysTaken::SlotKeys, {});
  EXPECT_TRUE(balloons.shown.empty());
  EXPECT_TRUE(window.calls.empty());
}

// The line keeps what it showed when the text would not fit it whole (a wide font, a key with a
// long name): the balloon alone tells it then.
TEST_F(Notices, TheStatusLineShowsOnlyWhatFitsItWhole) {
  window.texts[Control::statusLine] = "状态: 已改键";
  window.characterWidth = 20;  // "Home键被占用": 4 ASCII and 4 Chinese characters, 120 of 104 pixels
  notices.keysRefused(KeysTaken::AtStartUp, {homeHeld});
  EXPECT_EQ(window.texts[Control::statusLine], "状态: 已改键");
  EXPECT_EQ(balloons.shown.size(), 1u);
  window.characterWidth = 12;  // 72 pixels
  EXPECT_TRUE(textFits(window, Control::statusLine, "Home键被占用"));
  EXPECT_FALSE(textFits(window, Control::statusLine, "状态: CTRL键被占用"));  // 108 pixels
}

TEST_F(Notices, TheSameRefusalAtTheNextSwitchIsNotToldAgainUntilItWorkedInBetween) {
  notices.keysRefused(KeysTaken::SlotKeys, {slotHeld(1, 81)});
  notices.keysRefused(KeysTaken::SlotKeys, {slotHeld(1, 81)});
  EXPECT_EQ(balloons.shown.size(), 1u);
  notices.keysRefused(KeysTaken::SlotKeys, {slotHeld(1, 81), slotHeld(2, 87)});
  EXPECT_EQ(balloons.shown.size(), 2u);
  notices.keysRefused(KeysTaken::SlotKeys, {});
  notices.keysRefused(KeysTaken::SlotKeys, {slotHeld(1, 81)});
  EXPECT_EQ(balloons.shown.size(), 3u);
}

// Home refused at start-up is told then; the game-only mode handing Home back to a program that
// still holds it says nothing new.
TEST_F(Notices, HomeRefusedAgainAfterTheGameOnlyModeIsNotToldTwice) {
  notices.keysRefused(KeysTaken::AtStartUp, {homeHeld});
  notices.keysRefused(KeysTaken::HomeAgain, {homeHeld});
  EXPECT_EQ(balloons.shown.size(), 1u);
  notices.keysRefused(KeysTaken::HomeAgain, {});
  notices.keysRefused(KeysTaken::HomeAgain, {homeHeld});
  EXPECT_EQ(balloons.shown.size(), 2u);
}

// The game-only option checked while remapping is on moves the six keys and Home into the hook,
// where no other program can hold them: the line that told a key held goes back to remapping's
// state. Unchecked again, Home may stay with the program that took it meanwhile: its line stays.
TEST_F(Notices, ALineThatToldAKeyHeldGoesBackToTheStateOnceTheKeyWorks) {
  struct Case {
    const char* what;
    KeysTaken when;
    std::vector<RefusedKey> refused;
    bool gameOnlyAfter;
    bool paused;
    const char* line;
  };
  const Case cases[] = {
      {"a slot key, then taken in the hook", KeysTaken::SlotKeys, {slotHeld(1, 81)}, true, false, "状态: 已改键"},
      {"a slot key, then taken in the hook while the chat pauses", KeysTaken::SlotKeys, {slotHeld(1, 81)}, true, true,
       "状态: 聊天暂停"},
      {"Home given back, then taken in the hook", KeysTaken::HomeAgain, {homeHeld}, true, false, "状态: 已改键"},
      {"Home given back and still held", KeysTaken::HomeAgain, {homeHeld}, false, false, "Home键被占用"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppState s;
    FakeMainWindow w;
    RecordingBalloons b;
    KeyNotices n{s, w, b};
    s.remapOn = true;
    w.texts[Control::statusLine] = "状态: 已改键";
    n.keysRefused(c.when, c.refused);
    EXPECT_EQ(w.texts[Control::statusLine], refusalStatus(c.refused, w, s));
    s.gameKeys.active = c.gameOnlyAfter;
    s.gameKeys.chatPaused = c.paused;
    n.keysRefused(KeysTaken::SlotKeys, {});
    EXPECT_EQ(w.texts[Control::statusLine], c.line);
  }
  // A line remapping has written since is left as it is.
  state.remapOn = true;
  notices.keysRefused(KeysTaken::SlotKeys, {slotHeld(1, 81)});
  window.texts[Control::statusLine] = "状态: 未改键";
  state.gameKeys.active = true;
  window.calls.clear();
  notices.keysRefused(KeysTaken::SlotKeys, {});
  EXPECT_EQ(window.texts[Control::statusLine], "状态: 未改键");
}

TEST_F(Notices, ARefusedSlotsBoxIsMarkedWithItsReasonAndKeepsItsKey) {
  notices.keysRefused(KeysTaken::SlotKeys, {slotHeld(1, 81), slotRepeats(2, 81, 1)});
  EXPECT_EQ(window.warnings[Control::keyBox1], "Q键被其他程序占用，按下不会改键。");
  EXPECT_EQ(window.warnings[Control::keyBox2], "W键重复，只改成小键盘8。");
  EXPECT_EQ(window.warnings.size(), 2u);
  EXPECT_EQ(window.texts[Control::keyBox1], "Q键");
  EXPECT_TRUE(window.colours.empty()) << "the text colour is capture's";
  // At the next switch only what is refused then stays marked.
  notices.keysRefused(KeysTaken::SlotKeys, {slotRepeats(2, 81, 1)});
  EXPECT_EQ(window.warnings.count(Control::keyBox1), 0u);
  EXPECT_EQ(window.warnings.size(), 1u);
}

TEST_F(Notices, ANewKeyInTheBoxTakesItsMarkAway) {
  notices.keysRefused(KeysTaken::SlotKeys, {slotHeld(1, 81), slotHeld(3, 69)});
  window.calls.clear();
  notices.slotKeyChanged(3);
  notices.slotKeyChanged(4);  // never marked: nothing to do
  EXPECT_EQ(window.calls, std::vector<std::string>{"unmark 编辑框3"});
  EXPECT_EQ(window.warnings.count(Control::keyBox1), 1u);
}

// The fonts of the window are chosen for the glyphs of this sample.
TEST(NoticeTexts, HoldEveryFixedPieceOfTheLineAndTheTips) {
  const Text sample = noticeTexts();
  for (const char* piece : {"被其他程序占用，按F8不能开关改键。", "按Home不能显血。", "按下不会改键。", "重复，只改成",
                            "用来开关改键", "用来显血", "，不能再用来改键。", "被占用", "和", "个键被占用", "、",
                            "小键盘7"}) {
    EXPECT_NE(sample.find(piece), Text::npos) << piece;
  }
}

}  // namespace
