// What remapping tells the program about keys that do nothing, and when it tells that a slot key
// became its keypad key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "remap/key_taking.h"
#include "remap_fixture.h"

namespace {

using Strings = std::vector<std::string>;

bool same(const RefusedKey& a, const RefusedKey& b) {
  return a.job == b.job && a.slot == b.slot && a.key == b.key && a.why == b.why && a.earlierSlot == b.earlierSlot;
}

std::string describe(const std::vector<RefusedKey>& keys) {
  std::string out;
  static const char* const jobs[] = {"F8", "Home", "slot"};
  static const char* const whys[] = {"held elsewhere", "repeats", "tool key"};
  for (const RefusedKey& k : keys) {
    out += std::string(jobs[static_cast<int>(k.job)]) + " " + std::to_string(k.slot) + " key " + std::to_string(k.key) +
           " " + whys[static_cast<int>(k.why)] + (k.earlierSlot ? " of " + std::to_string(k.earlierSlot) : "") + "; ";
  }
  return out;
}

class Refusals : public RemapTest {
 protected:
  // The refusals of the last report of its kind.
  std::vector<RefusedKey> last(KeysTaken when) {
    for (auto it = reports.refusals.rbegin(); it != reports.refusals.rend(); ++it) {
      if (it->first == when) return it->second;
    }
    ADD_FAILURE() << "no report of that kind";
    return {};
  }
};

struct StartCase {
  std::vector<std::int32_t> heldElsewhere;
  std::vector<RefusedKey> refused;
};

// Reported once both were asked for, Home first as it is registered first; also when nothing was
// refused, so the program knows the keys work.
TEST_F(Refusals, StartUpReportsHomeAndF8WhenAnotherProgramHoldsThem) {
  const RefusedKey home{KeyJob::HpBars, 0, 36, Refusal::HeldElsewhere, 0};
  const RefusedKey f8{KeyJob::Switch, 0, 119, Refusal::HeldElsewhere, 0};
  const StartCase cases[] = {{{}, {}}, {{119}, {f8}}, {{36}, {home}}, {{119, 36}, {home, f8}}};
  for (const StartCase& c : cases) {
    AppState fresh;
    FakeRemapOs system;
    HotkeyRegistry series;
    FakeMainWindow shown;
    ReportedChanges told(shown);
    RemapEngine startEngine{fresh, shown, series, system.ports(), told, &mainWindowMarker, &sinkMarker};
    system.heldByOtherPrograms.insert(c.heldElsewhere.begin(), c.heldElsewhere.end());
    registerFixedHotkeys(startEngine);
    ASSERT_EQ(told.refusals.size(), 1u);
    EXPECT_EQ(told.refusals[0].first, KeysTaken::AtStartUp);
    EXPECT_EQ(describe(told.refusals[0].second), describe(c.refused));
  }
}

TEST_F(Refusals, ASlotKeyAnotherProgramHoldsIsReportedAfterTheSwitchOn) {
  startUp();
  os.heldByOtherPrograms.insert(69);  // E, slot 3
  toggleRemap(engine);
  EXPECT_EQ(reports.reports, (Strings{"refused AtStartUp 0", "on", "refused SlotKeys 1"}));
  EXPECT_EQ(describe(last(KeysTaken::SlotKeys)), describe({{KeyJob::Slot, 3, 69, Refusal::HeldElsewhere, 0}}));
  // Off and on again, still held: reported again, with the new switch.
  toggleRemap(engine);
  toggleRemap(engine);
  EXPECT_EQ(reports.reports.back(), "refused SlotKeys 1");
}

struct ChoiceCase {
  const char* what;
  std::vector<std::string> codes;
  std::vector<RefusedKey> refused;
};

// Keys no slot can ever remap, in either mode: F8 and Home (the tool's own), and a key an earlier
// slot already has. A keypad key the slot injects itself, an empty box and a code that names no key
// are no refusals: the key reaches the game as itself, or there is no key.
const ChoiceCase choiceCases[] = {
    {"six different keys", {"81", "87", "69", "65", "83", "68"}, {}},
    {"the keypad keys", {"104", "101", "98", "97", "100", "103"}, {}},
    {"a keypad key twice", {"104", "104", "98", "97", "100", "103"}, {}},
    {"no keys", {"", "", "", "", "", "0"}, {}},
    {"slot 2 repeats slot 1", {"81", "81", "69", "65", "83", "68"}, {{KeyJob::Slot, 2, 81, Refusal::RepeatsSlot, 1}}},
    {"slots 4 and 6 repeat slot 3",
     {"81", "87", "69", "69", "83", "69"},
     {{KeyJob::Slot, 4, 69, Refusal::RepeatsSlot, 3}, {KeyJob::Slot, 6, 69, Refusal::RepeatsSlot, 3}}},
    {"F8 and Home",
     {"119", "87", "69", "36", "83", "68"},
     {{KeyJob::Slot, 1, 119, Refusal::ToolKey, 0}, {KeyJob::Slot, 4, 36, Refusal::ToolKey, 0}}},
};

TEST_F(Refusals, KeysThatTheChoiceItselfMakesIdleAreReportedInEitherMode) {
  for (bool gameOnly : {false, true}) {
    for (const ChoiceCase& c : choiceCases) {
      SCOPED_TRACE(std::string(c.what) + (gameOnly ? ", game-only" : ", hotkeys"));
      AppState fresh;
      FakeRemapOs system;
      HotkeyRegistry series;
      FakeMainWindow shown;
      ReportedChanges told(shown);
      RemapEngine choiceEngine{fresh, shown, series, system.ports(), told, &mainWindowMarker, &sinkMarker};
      fresh.hpBarState = HpBarState::Released;
      for (int slot = 1; slot <= 6; ++slot) fresh.slot(slot).keyCodeText = c.codes.at(slot - 1);
      fresh.gameOnly = gameOnly;
      registerFixedHotkeys(choiceEngine);
      toggleRemap(choiceEngine);
      ASSERT_EQ(fresh.gameKeys.active, gameOnly);
      ASSERT_EQ(told.refusals.back().first, KeysTaken::SlotKeys);
      EXPECT_EQ(describe(told.refusals.back().second), describe(c.refused));
    }
  }
}

// In the hook the system's hotkeys do not matter: a key that another program holds as a hotkey
// reaches the hook first, and works.
TEST_F(Refusals, TheGameOnlyModeReportsNoKeyAnotherProgramHolds) {
  startUp();
  os.heldByOtherPrograms.insert(81);
  state.gameOnly = true;
  toggleRemap(engine);
  EXPECT_TRUE(last(KeysTaken::SlotKeys).empty());
}

// Moving the keys with the option while remapping is on takes them anew: what fails where they
// went is reported, and an empty report says the earlier refusal is over.
TEST_F(Refusals, MovingTheKeysWithTheOptionReportsWhatFailsWhereTheyWent) {
  startUp();
  os.heldByOtherPrograms.insert(81);
  toggleRemap(engine);
  EXPECT_EQ(last(KeysTaken::SlotKeys).size(), 1u);
  window.checks[Control::gameOnlyBox] = true;
  applyGameOnly(engine);
  EXPECT_TRUE(last(KeysTaken::SlotKeys).empty());
  window.checks[Control::gameOnlyBox] = false;
  applyGameOnly(engine);
  EXPECT_EQ(describe(last(KeysTaken::SlotKeys)), describe({{KeyJob::Slot, 1, 81, Refusal::HeldElsewhere, 0}}));
}

// The game-only mode gives Home up while remapping is on; another program that takes it meanwhile
// keeps it, and that is told after the switch off.
TEST_F(Refusals, HomeTakenMeanwhileIsReportedAsTheGameOnlyModeGivesItBack) {
  startUp();
  state.gameOnly = true;
  toggleRemap(engine);
  os.heldByOtherPrograms.insert(36);
  toggleRemap(engine);
  EXPECT_EQ(reports.reports.back(), "refused HomeAgain 1");
  EXPECT_EQ(reports.reports.at(reports.reports.size() - 2), "off");
  EXPECT_TRUE(same(last(KeysTaken::HomeAgain).at(0), {KeyJob::HpBars, 0, 36, Refusal::HeldElsewhere, 0}));
  // Without the game-only mode Home never moved: no such report.
  state.gameOnly = false;
  os.heldByOtherPrograms.clear();
  toggleRemap(engine);
  toggleRemap(engine);
  EXPECT_EQ(reports.reports.back(), "off");
}

// The report comes once the keypad key is out: nothing the program does with it can delay the key.
TEST_F(Refusals, ARemappedSlotKeyIsReportedRightAfterItsKeypadKeyInEitherMode) {
  startUp();
  toggleRemap(engine);
  takeCalls();
  reports.reports.clear();
  reports.remapLog = &os.calls;
  EXPECT_TRUE(press(81));
  EXPECT_EQ(reports.reports, Strings{"remapped"});
  EXPECT_EQ(reports.lastCallAtRemap, "up 104");
  // F8 and Home are no slot keys.
  EXPECT_TRUE(press(36));
  EXPECT_EQ(reports.reports, Strings{"remapped"});

  toggleRemap(engine);
  state.gameOnly = true;
  toggleRemap(engine);
  reports.reports.clear();
  // With the option the hook thread decides and injects; its news reaches the program after.
  EXPECT_TRUE(os.playerKey(87, true));
  os.takeNews();
  EXPECT_EQ(reports.reports, Strings{"remapped"});
  EXPECT_EQ(reports.lastCallAtRemap, "up 101");
  os.playerKey(87, false);
  os.playerKey(36, true);
  os.playerKey(36, false);
  os.frontClass = "Notepad";
  os.playerKey(69, true);
  os.playerKey(69, false);
  os.takeNews();
  EXPECT_EQ(reports.reports, Strings{"remapped"}) << "Home and a key passed to another window are no remaps";
}

}  // namespace
