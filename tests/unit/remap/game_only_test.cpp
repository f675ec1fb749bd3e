#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "remap/hp_bars.h"
#include "remap/key_decision.h"
#include "remap/key_roles.h"
#include "remap_fixture.h"

namespace {

using Calls = std::vector<std::string>;

constexpr std::uint32_t Q = 81, W = 87, enter = 13, esc = 27, home = 36, other = 71;  // G is no chosen key

// --- the decision, as a table ---------------------------------------------------------------

struct DecisionCase {
  bool gameOnly;
  const char* frontClass;
  bool chatPaused;
  KeyRole role;
  KeyRoute route;
  bool pausedAfter;
  bool letGo;  // held health-bar keys let go first
};

std::ostream& operator<<(std::ostream& out, const DecisionCase& c) {
  return out << (c.gameOnly ? "option on" : "option off") << ", " << c.frontClass << " in front, "
             << (c.chatPaused ? "chat paused" : "no pause") << ", role " << static_cast<int>(c.role);
}

class DecideKeyDown : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(DecideKeyDown, RemapsOnlyForTheGameOutsideItsChat) {
  const DecisionCase& c = GetParam();
  const KeyDecision decision = decideKeyDown(c.gameOnly, c.frontClass, c.chatPaused, c.role);
  EXPECT_EQ(decision.route, c.route);
  EXPECT_EQ(decision.chatPausedAfter, c.pausedAfter);
  EXPECT_EQ(decision.letGoOfBars, c.letGo);
}

constexpr auto slotKey = KeyRole::SlotKey, hpBarKey = KeyRole::HpBarKey, chatKey = KeyRole::ChatKey,
               cancelKey = KeyRole::CancelKey, otherKey = KeyRole::Other;
constexpr auto pass = KeyRoute::Pass, remap = KeyRoute::Remap;

INSTANTIATE_TEST_SUITE_P(Table, DecideKeyDown, ::testing::Values(
    // Option off: the tool's keys everywhere, as hotkeys; no pause ever.
    DecisionCase{false, "Notepad", false, slotKey, remap, false, false},
    DecisionCase{false, "Warcraft III", false, hpBarKey, remap, false, false},
    DecisionCase{false, "Warcraft III", false, chatKey, pass, false, false},
    DecisionCase{false, "Warcraft III", false, otherKey, pass, false, false},
    // The game in front, no pause: the tool's keys; Enter opens a pause, passes and lets go of the bars.
    DecisionCase{true, "Warcraft III", false, slotKey, remap, false, false},
    DecisionCase{true, "OsWindow", false, slotKey, remap, false, false},
    DecisionCase{true, "warcraft iii", false, hpBarKey, remap, false, false},
    DecisionCase{true, "Warcraft III", false, chatKey, pass, true, true},
    DecisionCase{true, "Warcraft III", false, cancelKey, pass, false, false},
    DecisionCase{true, "Warcraft III", false, otherKey, pass, false, false},
    // The game in front, chat paused: everything passes; Enter or Esc closes the pause.
    DecisionCase{true, "Warcraft III", true, slotKey, pass, true, false},
    DecisionCase{true, "OsWindow", true, hpBarKey, pass, true, false},
    DecisionCase{true, "Warcraft III", true, otherKey, pass, true, false},
    DecisionCase{true, "Warcraft III", true, chatKey, pass, false, false},
    DecisionCase{true, "OsWindow", true, cancelKey, pass, false, false},
    // Another window in front: everything passes, any pause ends and the bars are let go.
    DecisionCase{true, "Notepad", false, slotKey, pass, false, true},
    DecisionCase{true, "Notepad", false, hpBarKey, pass, false, true},
    DecisionCase{true, "Notepad", false, chatKey, pass, false, true},
    DecisionCase{true, "Notepad", true, slotKey, pass, false, true},
    DecisionCase{true, "Notepad", true, otherKey, pass, false, true},
    DecisionCase{true, "", true, otherKey, pass, false, true},
    // Near misses of the game's classes are other windows.
    DecisionCase{true, "Warcraft II", false, slotKey, pass, false, true},
    DecisionCase{true, "Warcraft IIII", false, slotKey, pass, false, true},
    DecisionCase{true, "OsWindow2", false, slotKey, pass, false, true}));

// --- the mode on the fake system ----------------------------------------------------------------

class GameOnlyTest : public RemapTest {
 protected:
  // Start-up with Q, W, E, A, S, D; the option checked; remapping switched on with F8.
  void switchOnGameOnly() {
    startUp();
    window.checks[Control::gameOnlyBox] = true;
    state.gameOnly = true;
    toggleRemap(engine);
  }

  // One event through the hook; true when swallowed.
  bool event(std::uint32_t vk, bool down, bool injected = false) { return routeGameKey(engine, {vk, down, injected}); }
  // A press and release; true when both were swallowed.
  bool tap(std::uint32_t vk) {
    const bool downSwallowed = event(vk, true);
    const bool upSwallowed = event(vk, false);
    EXPECT_EQ(downSwallowed, upSwallowed) << "key " << vk << " had its down and up routed apart";
    return downSwallowed;
  }
  Calls injected() {
    Calls out;
    for (const std::string& call : takeCalls()) {
      if (call.rfind("down ", 0) == 0 || call.rfind("up ", 0) == 0) out.push_back(call);
    }
    return out;
  }
};

TEST_F(GameOnlyTest, SwitchingOnTakesNoKeyAsAHotkeyButHome) {
  switchOnGameOnly();
  const Calls calls = takeCalls();
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("register", 0) == 0; }), 0);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "unregister 33001"), calls.end());
  EXPECT_EQ(calls.front(), "check 选择框2");
  EXPECT_EQ(calls.at(1), "game hook");
  EXPECT_EQ(calls.back(), "setText 标签8");
  EXPECT_EQ(os.hotkeyOf(36), 0);
  EXPECT_EQ(os.hotkeyOf(119), 33002);
  for (int slot = 1; slot <= 6; ++slot) EXPECT_EQ(state.slot(slot).hotkeyId, 0);
  EXPECT_EQ(registry.lastIssuedId, 33008);
  EXPECT_EQ(registry.liveCount, 7);  // F8 and the six declined slots
}

TEST_F(GameOnlyTest, SwitchingOffTakesHomeBackAndLeavesTheSeriesBalanced) {
  switchOnGameOnly();
  takeCalls();
  toggleRemap(engine);
  EXPECT_EQ(os.liveHooks.size(), 0u);
  EXPECT_EQ(os.hotkeyOf(36), 33009);
  EXPECT_EQ(state.hpBarHotkeyId, 33009);
  EXPECT_EQ(registry.liveCount, 2);
  EXPECT_EQ(os.windowProc, &os.forwardingFor);
  EXPECT_EQ(window.texts[Control::statusLine], "状态: 未改键");
  EXPECT_FALSE(press(81)) << "Q is plain once remapping is off";
  EXPECT_TRUE(press(36));
  EXPECT_EQ(state.hpBarState, HpBarState::Held) << "Home works as a hotkey again";
}

TEST_F(GameOnlyTest, WithTheOptionOffNoHookIsInstalledAndTheKeysAreHotkeys) {
  startUp();
  toggleRemap(engine);
  const Calls calls = takeCalls();
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "game hook"), calls.end());
  EXPECT_EQ(os.hotkeyOf(81), 33003);
  EXPECT_FALSE(event(Q, true)) << "the hook's procedure acts only in the mode";
}

TEST_F(GameOnlyTest, ARefusedHookLeavesTheKeysAsHotkeys) {
  os.refuseHooks = true;
  switchOnGameOnly();
  EXPECT_EQ(os.hotkeyOf(81), 33003);
  EXPECT_EQ(os.hotkeyOf(36), 33001);
  EXPECT_FALSE(state.gameKeys.active);
  toggleRemap(engine);
  EXPECT_EQ(os.hotkeyOf(36), 33001);
  EXPECT_EQ(registry.liveCount, 2);
}

TEST_F(GameOnlyTest, InTheGameQGivesKeypad8AndItsKeyUpIsSwallowedToo) {
  switchOnGameOnly();
  takeCalls();
  EXPECT_TRUE(tap(Q));
  EXPECT_EQ(injected(), (Calls{"down 104", "up 104"}));
}

TEST_F(GameOnlyTest, EnterPausesUntilTheNextEnterOrEsc) {
  switchOnGameOnly();
  takeCalls();
  EXPECT_FALSE(tap(enter));
  EXPECT_EQ(window.texts[Control::statusLine], "状态: 聊天暂停");
  EXPECT_FALSE(tap(Q));
  EXPECT_FALSE(tap(home));
  EXPECT_EQ(state.hpBarState, HpBarState::Released);
  EXPECT_EQ(injected(), Calls{});
  EXPECT_FALSE(tap(enter));
  EXPECT_EQ(window.texts[Control::statusLine], "状态: 已改键");
  EXPECT_TRUE(tap(Q));
  EXPECT_EQ(injected(), (Calls{"down 104", "up 104"}));

  EXPECT_FALSE(tap(enter));
  EXPECT_FALSE(tap(W));
  EXPECT_FALSE(tap(esc));
  EXPECT_EQ(window.texts[Control::statusLine], "状态: 已改键");
  EXPECT_TRUE(tap(W));
  EXPECT_EQ(injected(), (Calls{"down 101", "up 101"}));
}

TEST_F(GameOnlyTest, AnotherWindowGetsTheKeysAsThemselvesAndAKeyThereEndsThePause) {
  switchOnGameOnly();
  EXPECT_FALSE(tap(enter));
  os.frontClass = "Notepad";
  EXPECT_FALSE(tap(Q));
  EXPECT_FALSE(tap(home));
  EXPECT_EQ(window.texts[Control::statusLine], "状态: 已改键");
  EXPECT_FALSE(state.gameKeys.chatPaused);
  takeCalls();
  os.frontClass = "Warcraft III";
  EXPECT_TRUE(tap(Q));
  EXPECT_EQ(injected(), (Calls{"down 104", "up 104"}));
}

TEST_F(GameOnlyTest, AnyKeyWhilePausedAsksWhichWindowIsInFront) {
  switchOnGameOnly();
  EXPECT_FALSE(tap(enter));
  os.frontClass = "Notepad";
  EXPECT_FALSE(tap(other));
  EXPECT_FALSE(state.gameKeys.chatPaused);
  // Without a pause or held bars, a key that is none of the tool's is not worth the question.
  const int queries = os.frontQueries;
  EXPECT_FALSE(tap(other));
  EXPECT_EQ(os.frontQueries, queries);
}

TEST_F(GameOnlyTest, F8EndsThePauseAndTheNextSwitchOnStartsWithout) {
  switchOnGameOnly();
  EXPECT_FALSE(tap(enter));
  toggleRemap(engine);
  EXPECT_FALSE(state.gameKeys.chatPaused);
  toggleRemap(engine);
  EXPECT_EQ(window.texts[Control::statusLine], "状态: 已改键");
  takeCalls();
  EXPECT_TRUE(tap(Q));
  EXPECT_EQ(injected(), (Calls{"down 104", "up 104"}));
}

TEST_F(GameOnlyTest, AKeyKeepsTheRouteOfItsKeyDownUntilItsKeyUp) {
  switchOnGameOnly();
  // Down in the game, up in another window: the key-up is swallowed like its key-down.
  EXPECT_TRUE(event(Q, true));
  os.frontClass = "Notepad";
  EXPECT_TRUE(event(Q, false));
  // Down in another window, up in the game: both pass.
  EXPECT_FALSE(event(W, true));
  os.frontClass = "Warcraft III";
  EXPECT_FALSE(event(W, false));
  // Down before Enter opened a pause: its repeats and key-up are still the tool's.
  takeCalls();
  EXPECT_TRUE(event(Q, true));
  EXPECT_FALSE(tap(enter));
  EXPECT_TRUE(event(Q, true));
  EXPECT_TRUE(event(Q, false));
  EXPECT_EQ(injected(), (Calls{"down 104", "up 104", "down 104", "up 104"}));
  // Down in the pause: up passes after the pause ended.
  EXPECT_FALSE(event(Q, true));
  EXPECT_FALSE(tap(esc));
  EXPECT_FALSE(event(Q, false));
}

TEST_F(GameOnlyTest, ASwallowedKeyThatTheSystemCountsAsDownHasItsKeyUpPass) {
  switchOnGameOnly();
  EXPECT_TRUE(event(Q, true));
  os.frontClass = "Notepad";
  // What Wine does when another window gets the keyboard while Q is held.
  os.systemKeysDown.insert(Q);
  EXPECT_FALSE(event(Q, false));
}

TEST_F(GameOnlyTest, AKeyUpWithoutAKeyDownSeenPasses) {
  switchOnGameOnly();
  EXPECT_FALSE(event(Q, false));
}

TEST_F(GameOnlyTest, InjectedEventsPassUndecided) {
  switchOnGameOnly();
  takeCalls();
  const int queries = os.frontQueries;
  EXPECT_FALSE(event(Q, true, true));
  EXPECT_FALSE(event(enter, true, true));
  EXPECT_FALSE(event(104, true, true));
  EXPECT_EQ(os.frontQueries, queries);
  EXPECT_FALSE(state.gameKeys.chatPaused);
  EXPECT_EQ(injected(), Calls{});
}

TEST_F(GameOnlyTest, HomeHoldsTheBarsInTheGameAndEveryChangeOfStateLetsThemGo) {
  enum Change { OpenChat, KeyInAnotherWindow, F8SwitchesOff, OptionUnchecked };
  const std::pair<Change, const char*> changes[] = {
      {OpenChat, "Enter opens the chat"},
      {KeyInAnotherWindow, "a key in another window"},
      {F8SwitchesOff, "F8 switches off"},
      {OptionUnchecked, "the option is unchecked"},
  };
  for (const auto& [change, what] : changes) {
    SCOPED_TRACE(what);
    os.frontClass = "Warcraft III";
    switchOnGameOnly();
    takeCalls();
    EXPECT_TRUE(tap(home));
    EXPECT_EQ(os.keysDown, (std::set<std::uint8_t>{219, 221}));
    if (change == OpenChat) EXPECT_FALSE(tap(enter));
    if (change == KeyInAnotherWindow) {
      os.frontClass = "Notepad";
      EXPECT_FALSE(tap(other));
    }
    if (change == F8SwitchesOff) toggleRemap(engine);
    if (change == OptionUnchecked) {
      window.checks[Control::gameOnlyBox] = false;
      applyGameOnly(engine);
    }
    EXPECT_EQ(os.keysDown, std::set<std::uint8_t>{});
    EXPECT_EQ(state.hpBarState, HpBarState::Released);
    // The bars go before the key that changed the state goes on to the game.
    const Calls calls = injected();
    EXPECT_EQ(calls, (Calls{"down 219", "down 221", "up 219", "up 221"}));
    // Start the next case from a fresh start-up.
    if (window.checks[Control::remapSwitch]) toggleRemap(engine);
    registry = HotkeyRegistry{};
    os = FakeRemapOs{};
    state = AppState{};
    window.checks.clear();
  }
}

TEST_F(GameOnlyTest, HeldHomeRepeatsItsToggleAsTheHotkeyDoes) {
  switchOnGameOnly();
  takeCalls();
  EXPECT_TRUE(event(home, true));
  EXPECT_TRUE(event(home, true));
  EXPECT_TRUE(event(home, false));
  EXPECT_EQ(injected(), (Calls{"down 219", "down 221", "up 219", "up 221"}));
}

TEST_F(GameOnlyTest, KeysNoHotkeyWouldHoldAreNotTheToolsInTheHookEither) {
  startUp();
  // Slot 2 repeats slot 1's Q, slot 3 holds F8, slot 4 keypad 4, slot 5 Home, slot 6 Ctrl.
  setKeys({"81", "81", "119", "100", "36", "17"});
  window.checks[Control::gameOnlyBox] = true;
  state.gameOnly = true;
  toggleRemap(engine);
  takeCalls();
  EXPECT_TRUE(tap(Q));
  EXPECT_FALSE(tap(100));
  EXPECT_TRUE(tap(home));
  EXPECT_EQ(keyRole(state.gameKeys.table, 119), KeyRole::Other);
  // The hook reports left and right Ctrl apart; both are the chosen Ctrl.
  EXPECT_TRUE(tap(162));
  EXPECT_TRUE(tap(163));
  EXPECT_EQ(injected(), (Calls{"down 104", "up 104", "down 219", "down 221", "down 103", "up 103", "down 103", "up 103"}));
}

TEST_F(GameOnlyTest, EnterChosenForASlotIsThatSlotsKeyNotAPause) {
  startUp();
  setKeys({"13", "87", "69", "65", "83", "68"});
  window.checks[Control::gameOnlyBox] = true;
  state.gameOnly = true;
  toggleRemap(engine);
  takeCalls();
  EXPECT_TRUE(tap(enter));
  EXPECT_FALSE(state.gameKeys.chatPaused);
  EXPECT_EQ(injected(), (Calls{"down 104", "up 104"}));
}

TEST_F(GameOnlyTest, TheOptionMovesTheKeysWhileRemappingIsOn) {
  startUp();
  toggleRemap(engine);
  window.checks[Control::gameOnlyBox] = true;
  applyGameOnly(engine);
  EXPECT_TRUE(state.gameOnlyChosen);
  EXPECT_TRUE(state.gameKeys.active);
  EXPECT_EQ(os.hotkeyOf(81), 0);
  EXPECT_EQ(os.hotkeyOf(36), 0);
  EXPECT_EQ(os.liveHooks.size(), 1u);
  EXPECT_TRUE(tap(Q));

  window.checks[Control::gameOnlyBox] = false;
  applyGameOnly(engine);
  EXPECT_FALSE(state.gameKeys.active);
  EXPECT_EQ(os.liveHooks.size(), 0u);
  EXPECT_NE(os.hotkeyOf(81), 0);
  EXPECT_NE(os.hotkeyOf(36), 0);
  EXPECT_EQ(window.texts[Control::statusLine], "状态: 已改键");
  EXPECT_EQ(registry.liveCount, 8);
}

// What the program shows of remapping (the status line, and whatever else follows the reports)
// changes once per change, and not when only the place the keys are taken in moves.
TEST_F(GameOnlyTest, EachChangeOfRemappingIsReportedOnceAfterItIsMade) {
  constexpr auto on = RemapChange::SwitchedOn, off = RemapChange::SwitchedOff,
                 begun = RemapChange::ChatPauseBegun, ended = RemapChange::ChatPauseEnded;
  startUp();
  window.checks[Control::gameOnlyBox] = true;
  applyGameOnly(engine);
  EXPECT_TRUE(reports.changes.empty()) << "the option alone, while remapping is off";
  toggleRemap(engine);
  EXPECT_FALSE(tap(enter));
  EXPECT_TRUE(state.gameKeys.chatPaused) << "reported once the pause runs";
  EXPECT_FALSE(tap(Q));
  EXPECT_FALSE(tap(esc));
  EXPECT_TRUE(tap(Q));
  EXPECT_FALSE(tap(enter));
  // Unchecked during a pause: the pause ends and the keys become hotkeys, remapping stays on.
  window.checks[Control::gameOnlyBox] = false;
  applyGameOnly(engine);
  // Checked again with no pause running: nothing the player sees changes.
  window.checks[Control::gameOnlyBox] = true;
  applyGameOnly(engine);
  EXPECT_FALSE(tap(enter));
  // F8 during a pause: remapping is off, the pause with it.
  toggleRemap(engine);
  EXPECT_EQ(reports.changes, (std::vector<RemapChange>{on, begun, ended, begun, ended, begun, off}));
}

// The slots' codes are texts; a key event goes by the table made from them when the keys were
// taken (or when key.ini was loaded), and reads no text.
TEST_F(GameOnlyTest, AKeyIsDecidedFromTheTableNotFromTheSlotsTexts) {
  constexpr std::uint32_t Z = 90;
  switchOnGameOnly();
  state.slot(1).keyCodeText = "90";
  takeCalls();
  EXPECT_TRUE(tap(Q));
  EXPECT_FALSE(tap(Z));
  EXPECT_EQ(injected(), (Calls{"down 104", "up 104"}));
  slotsChanged(state);
  EXPECT_FALSE(tap(Q));
  EXPECT_TRUE(tap(Z));
  EXPECT_EQ(injected(), (Calls{"down 104", "up 104"}));
}

TEST_F(GameOnlyTest, TheOptionAloneChangesNothingWhileRemappingIsOff) {
  startUp();
  window.checks[Control::gameOnlyBox] = true;
  applyGameOnly(engine);
  EXPECT_TRUE(state.gameOnlyChosen);
  EXPECT_EQ(takeCalls(), Calls{});
}

}  // namespace
