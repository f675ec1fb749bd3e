#include "remap/hp_bars.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lifecycle.h"
#include "remap_fixture.h"

namespace {

using Calls = std::vector<std::string>;

constexpr auto notSet = HpBarState::NotSet, released = HpBarState::Released, held = HpBarState::Held;

struct ToggleCase {
  HpBarState before;
  Calls calls;
  HpBarState after;
};

class ToggleHpBarsTest : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(ToggleHpBarsTest, Holds219And221OrLetsThemGoIn219First) {
  AppState state;
  FakeRemapOs os;
  state.hpBarState = GetParam().before;
  toggleHpBars(state.hpBarState, os);
  EXPECT_EQ(os.calls, GetParam().calls);
  EXPECT_EQ(state.hpBarState, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(States, ToggleHpBarsTest,
                         ::testing::Values(ToggleCase{released, {"down 219", "down 221"}, held},
                                           ToggleCase{held, {"up 219", "up 221"}, released},
                                           ToggleCase{notSet, {}, notSet}));  // before start-up set it

TEST_F(RemapTest, HomeAlternatesHoldingAndReleasingWhetherRemappingIsOnOrOff) {
  startUp();
  press(36);
  EXPECT_EQ(os.keysDown, (std::set<std::uint8_t>{219, 221}));
  toggleRemap(engine);  // F8's work leaves the health bars alone
  EXPECT_EQ(state.hpBarState, HpBarState::Held);
  os.calls.clear();
  press(36);
  EXPECT_EQ(os.calls, (Calls{"up 219", "up 221"}));
  EXPECT_TRUE(os.keysDown.empty());
  press(36);
  EXPECT_EQ(state.hpBarState, HpBarState::Held);
}

struct ReleaseCase {
  HpBarState state;
  Calls calls;
};

class ReleaseHeldHpBarsTest : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(ReleaseHeldHpBarsTest, LetsGoOnlyOfKeysTheProgramHolds) {
  AppState state;
  FakeRemapOs os;
  state.hpBarState = GetParam().state;
  releaseHeldHpBars(state.hpBarState, os);
  EXPECT_EQ(os.calls, GetParam().calls);
  EXPECT_NE(state.hpBarState, held);
}

INSTANTIATE_TEST_SUITE_P(States, ReleaseHeldHpBarsTest,
                         ::testing::Values(ReleaseCase{held, {"up 219", "up 221"}}, ReleaseCase{released, {}},
                                           ReleaseCase{notSet, {}}));

// The road out as the program takes it: the release happens before cleanUp forgets the state.
struct ExitSteps final : LifecycleSteps {
  AppState& state;
  FakeRemapOs& os;
  ExitSteps(AppState& s, FakeRemapOs& o) : state(s), os(o) {}
  void showTrayIcon() override {}
  void fetchAll() override {}
  void showAdPage() override {}
  void ensureSettingsFile() override {}
  bool loadSettings() override { return true; }
  void registerFixedHotkeys() override {}
  void offerUpdate() override {}
  void saveSettings() override {}
  void openExitPage() override {}
  void removeTrayIcon() override {}
  void releaseHeldKeys() override { releaseHeldHpBars(state.hpBarState, os); }
  void stopEvents() override {}
  void uninitialiseOle() override {}
  void exitProcess(int code) override { os.calls.push_back("exit " + std::to_string(code)); }
  void releaseOnlyCopy() override {}
  void takeOnlyCopyBack() override {}
  RestartAnswer startAsAdministrator() override { return RestartAnswer::Started; }
};

TEST(ReleaseHeldHpBarsOnExit, EveryRoadOutReleasesHeldKeysBeforeTheProcessEnds) {
  for (void (*road)(AppState&, LifecycleSteps&) : {onCanBeClosed, onWillBeDestroyed, onRestartAsAdministrator}) {
    AppState state;
    FakeRemapOs os;
    ExitSteps steps(state, os);
    state.hookRecord = new HookRecord{};
    state.hpBarState = HpBarState::Released;
    toggleHpBars(state.hpBarState, os);
    os.calls.clear();
    road(state, steps);
    EXPECT_EQ(os.calls, (Calls{"up 219", "up 221", "exit 0"}));
    EXPECT_TRUE(os.keysDown.empty());
  }
}

}  // namespace
