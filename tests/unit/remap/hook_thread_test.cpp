// The thread that owns both low-level hooks, on the fake system: which hooks it holds in which
// order, when its check runs, and how a hook the system dropped behind its back comes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "remap/hook_thread.h"
#include "remap/win_key_blocker.h"
#include "remap_fixture.h"

namespace {

using Calls = std::vector<std::string>;

constexpr std::uint32_t Q = 81, G = 71, leftWindows = 91;

class HookThreadTest : public RemapTest {
 protected:
  HookRecord record{};

  void SetUp() override {
    state.hookRecord = &record;
    startUp();
  }
  void checkBlocker(bool on) {
    window.checks[Control::winKeyBox] = on;
    applyBlocker(state, window, os);
  }
  void switchOnGameOnly() {
    window.checks[Control::gameOnlyBox] = true;
    state.gameOnly = true;
    toggleRemap(engine);
  }
  // A press and release of the player's; true when the key-down was swallowed.
  bool tap(std::uint32_t vk) {
    const bool swallowed = os.playerKey(vk, true);
    os.playerKey(vk, false);
    os.takeNews();
    return swallowed;
  }
  // The kinds of the hooks in the system's chain, the one that runs first first.
  std::vector<HookKind> chainOrder() {
    std::vector<HookKind> kinds;
    for (auto it = os.chain.rbegin(); it != os.chain.rend(); ++it) kinds.push_back(it->kind);
    return kinds;
  }
  // Input the system took that no keyboard hook sees, such as the mouse moving over a window.
  void otherInput() {
    os.tick += 1000;
    os.lastInput = os.tick;
  }
  // Q pressed in the game; true when it gave keypad 8.
  bool qIsKeypad8() {
    os.calls.clear();
    tap(Q);
    return std::find(os.calls.begin(), os.calls.end(), "down 104") != os.calls.end();
  }
  // The left Windows key and G pressed; true when the Windows key was dropped and G recorded.
  bool windowsKeyBlocked() {
    const bool dropped = os.playerKey(leftWindows, true);
    os.playerKey(leftWindows, false);
    tap(G);
    return dropped && record.vkCode == G;
  }
};

TEST_F(HookThreadTest, TheCheckRunsExactlyWhileAHookIsInstalled) {
  EXPECT_EQ(os.checkPeriod, 0u);
  checkBlocker(true);
  EXPECT_EQ(os.checkPeriod, hookCheckMilliseconds);
  switchOnGameOnly();
  checkBlocker(false);
  EXPECT_EQ(os.checkPeriod, hookCheckMilliseconds) << "the game-only hook is still in";
  toggleRemap(engine);
  EXPECT_EQ(os.checkPeriod, 0u);
  EXPECT_TRUE(os.chain.empty());
  // Remapping with hotkeys needs no hook, and no check.
  window.checks[Control::gameOnlyBox] = false;
  applyGameOnly(engine);
  toggleRemap(engine);
  EXPECT_TRUE(os.chain.empty());
  EXPECT_EQ(os.checkPeriod, 0u);
}

TEST_F(HookThreadTest, TheGameOnlyHookStaysInFrontOfTheBlockers) {
  checkBlocker(true);
  switchOnGameOnly();
  EXPECT_EQ(chainOrder(), (std::vector<HookKind>{HookKind::GameKeys, HookKind::Blocker}));
  checkBlocker(false);
  os.calls.clear();
  checkBlocker(true);
  // The game-only hook is installed anew after the blocker's, before its old one goes.
  EXPECT_EQ(os.calls, (Calls{"hook", "game hook", "unhook 4098"}));
  EXPECT_EQ(chainOrder(), (std::vector<HookKind>{HookKind::GameKeys, HookKind::Blocker}));
  EXPECT_TRUE(qIsKeypad8());
  EXPECT_TRUE(windowsKeyBlocked());
}

TEST_F(HookThreadTest, NoSelfTestWhileTheHooksSeeAllTheInput) {
  checkBlocker(true);
  switchOnGameOnly();
  for (int i = 0; i < 5; ++i) {
    os.runCheck();
    tap(G);
    tap(Q);
  }
  os.runCheck();
  EXPECT_EQ(os.selfTests, 0);
}

TEST_F(HookThreadTest, InputNoKeyboardHookSeesBringsOneSelfTestThatPasses) {
  checkBlocker(true);
  switchOnGameOnly();
  otherInput();
  os.calls.clear();
  os.runCheck();
  EXPECT_EQ(os.selfTests, 1);
  EXPECT_EQ(os.calls, Calls{"self-test"}) << "both hooks saw the test: nothing installed again";
  os.runCheck();
  EXPECT_EQ(os.selfTests, 1) << "that input is accounted for";
  EXPECT_TRUE(qIsKeypad8());
}

TEST_F(HookThreadTest, TheSelfTestIsSwallowedByTheLastOfOurHooksAndSeenByEach) {
  checkBlocker(true);
  switchOnGameOnly();
  const std::uintptr_t marker = os.hookThread.selfTestMarker;
  EXPECT_TRUE(os.deliver({selfTestKey, false, true, marker}));
  EXPECT_TRUE(os.hookThread.blocker.sawSelfTest);
  EXPECT_TRUE(os.hookThread.gameHook.sawSelfTest);
  EXPECT_NE(record.vkCode, selfTestKey) << "the blocker keeps no record of it";
  // Another copy's test, or another program's key 255, is none of ours.
  os.hookThread.blocker.sawSelfTest = os.hookThread.gameHook.sawSelfTest = false;
  EXPECT_FALSE(os.deliver({selfTestKey, false, true, selfTestMarkerOf(4343)}));
  EXPECT_FALSE(os.deliver({selfTestKey, false, true, 0}));
  EXPECT_FALSE(os.hookThread.blocker.sawSelfTest || os.hookThread.gameHook.sawSelfTest);
  EXPECT_NE(selfTestMarkerOf(4242), selfTestMarkerOf(4343));
}

// What Windows does to a hook that answers too slowly, and Wine 8 to hooks older than one that
// ended without being removed: the hooks are skipped, their handles still valid.
TEST_F(HookThreadTest, HooksDroppedBehindTheThreadsBackComeBackAtTheNextCheckAfterAMissedKey) {
  checkBlocker(true);
  switchOnGameOnly();
  const void* const oldBlocker = os.hookThread.blocker.handle;
  const void* const oldGame = os.hookThread.gameHook.handle;
  os.loseHooks();
  os.runCheck();
  EXPECT_EQ(os.selfTests, 0) << "nothing missed yet";
  EXPECT_FALSE(qIsKeypad8()) << "Q reaches the game as Q while the hooks are gone";
  EXPECT_FALSE(windowsKeyBlocked());
  os.calls.clear();
  os.runCheck();
  EXPECT_EQ(os.selfTests, 1);
  // New ones first, in the blocker's then the game-only hook's order; the old ones removed after.
  EXPECT_EQ(os.calls, (Calls{"self-test", "hook", "game hook",
                             "unhook " + std::to_string(reinterpret_cast<std::uintptr_t>(oldBlocker)),
                             "unhook " + std::to_string(reinterpret_cast<std::uintptr_t>(oldGame))}));
  EXPECT_EQ(chainOrder(), (std::vector<HookKind>{HookKind::GameKeys, HookKind::Blocker}));
  EXPECT_EQ(state.keyboardHook, oldBlocker) << "the program keeps naming the blocker by its first handle";
  EXPECT_TRUE(qIsKeypad8());
  EXPECT_TRUE(windowsKeyBlocked());
  os.runCheck();
  EXPECT_EQ(os.selfTests, 1);
  // Unchecked, the blocker's new hook goes, under the name the program knows.
  checkBlocker(false);
  EXPECT_EQ(chainOrder(), (std::vector<HookKind>{HookKind::GameKeys}));
  EXPECT_FALSE(windowsKeyBlocked());
}

TEST_F(HookThreadTest, ABlockerDroppedAloneComesBackToo) {
  checkBlocker(true);
  switchOnGameOnly();
  os.chain.back().lost = false;   // the game-only hook, newest
  os.chain.front().lost = true;   // the blocker
  os.tick += 1000;
  EXPECT_FALSE(windowsKeyBlocked());
  os.runCheck();
  EXPECT_TRUE(windowsKeyBlocked());
  EXPECT_EQ(chainOrder(), (std::vector<HookKind>{HookKind::GameKeys, HookKind::Blocker}));
}

TEST_F(HookThreadTest, AKeySwallowedInFrontOfTheBlockerIsNoInputTheBlockerMissed) {
  checkBlocker(true);
  switchOnGameOnly();
  os.runCheck();
  for (int i = 0; i < 3; ++i) {
    os.playerKey(Q, true);
    os.tick += 2 * missedInputMilliseconds;
    os.playerKey(Q, false);  // swallowed, and nothing injected with it
    os.runCheck();
  }
  EXPECT_EQ(os.selfTests, 0);
}

// Where the self-test's events come later than the injection, the verdict waits a little.
TEST_F(HookThreadTest, ASelfTestNotSeenAtOnceIsJudgedAfterAShortWait) {
  switchOnGameOnly();
  os.chain.back().lost = true;
  otherInput();
  checkHooks(os.hookThread, os.hookPorts());
  EXPECT_EQ(os.verdictIn, selfTestWaitMilliseconds);
  EXPECT_TRUE(os.hookThread.verdictDue);
  // Seen meanwhile: nothing installed again.
  os.hookThread.gameHook.sawSelfTest = true;
  os.calls.clear();
  judgeHooks(os.hookThread, os.hookPorts());
  EXPECT_EQ(os.calls, Calls{});
  // Not seen: installed again.
  otherInput();
  checkHooks(os.hookThread, os.hookPorts());
  judgeHooks(os.hookThread, os.hookPorts());
  EXPECT_EQ(os.calls, (Calls{"self-test", "game hook", "unhook 4097"}));
  EXPECT_FALSE(os.hookThread.verdictDue);
}

TEST_F(HookThreadTest, AReinstallDropsTheDecisionsHeldMeanwhile) {
  switchOnGameOnly();
  EXPECT_TRUE(os.playerKey(Q, true));
  os.loseHooks();
  os.tick += 1000;
  os.playerKey(G, true);
  os.runCheck();
  EXPECT_EQ(os.hookThread.game.held[Q], KeyRoute::None);
  EXPECT_EQ(os.hookThread.game.lastDown, 0u);
}

TEST_F(HookThreadTest, OnTheWayOutNoHookIsLeftAndNothingIsWritten) {
  checkBlocker(true);
  switchOnGameOnly();
  tap(36);
  letGoOfKeyboard(engine);
  EXPECT_TRUE(os.chain.empty());
  EXPECT_EQ(os.checkPeriod, 0u);
  EXPECT_EQ(os.hookThread.hookRecord, nullptr);
  EXPECT_EQ(os.keysDown, std::set<std::uint8_t>{}) << "the health-bar keys let go";
  EXPECT_EQ(state.hpBarState, HpBarState::Released);
}

TEST_F(HookThreadTest, ARefusedReinstallKeepsTheOldHook) {
  switchOnGameOnly();
  os.loseHooks();
  tap(G);
  os.refuseHooks = true;
  os.runCheck();
  EXPECT_NE(os.hookThread.gameHook.handle, nullptr);
  os.refuseHooks = false;
  tap(G);
  os.runCheck();
  EXPECT_TRUE(qIsKeypad8());
}

}  // namespace
