#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "remap/hp_bars.h"
#include "remap/key_decision.h"
#include "remap/key_roles.h"
#include "remap_fixture.h"

namespace {

using Calls = std::vector<std::string>;

constexpr std::uint32_t Q = 81, W = 87, A = 65, enter = 13, esc = 27, home = 36, space = 32, one = 49,
                        other = 71;  // G is no chosen key
constexpr std::uint32_t leftShift = 160, leftCtrl = 162, leftAlt = 164, leftWin = 91;

// --- the decision, as a table ---------------------------------------------------------------

constexpr auto slotKey = KeyRole::SlotKey, hpBarKey = KeyRole::HpBarKey, otherKey = KeyRole::Other;
constexpr auto noChat = ChatKey::None, enterKey_ = ChatKey::Enter, escKey = ChatKey::Escape;
constexpr auto pass = KeyRoute::Pass, remap = KeyRoute::Remap;
constexpr auto unknownIme = GameInputMethod::Unknown, plainIme = GameInputMethod::Plain,
               composingIme = GameInputMethod::Composes;

struct DecisionCase {
  const char* what;
  bool game;         // the game's window in front
  ChatLine before;
  GameInputMethod ime;
  KeyDown key;
  KeyRoute route;
  ChatLine after;
  bool letGo;  // held health-bar keys let go first
};

std::ostream& operator<<(std::ostream& out, const DecisionCase& c) { return out << c.what; }

class DecideKeyDown : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(DecideKeyDown, RemapsOnlyForTheGameOutsideItsChatAndOnlyKeysPressedAlone) {
  const DecisionCase& c = GetParam();
  const KeyDecision decision = decideKeyDown(c.game, c.before, c.ime, c.key);
  EXPECT_EQ(decision.route, c.route);
  EXPECT_EQ(decision.chatAfter.paused, c.after.paused);
  EXPECT_EQ(decision.chatAfter.composing, c.after.composing);
  EXPECT_EQ(decision.letGoOfBars, c.letGo);
}

constexpr ChatLine open{false, false}, paused{true, false}, composing{true, true};
// Keys: role, chat, chord, letter, ends a composition.
constexpr KeyDown slotQ{slotKey, noChat, false, true, false}, ctrlQ{slotKey, noChat, true, true, false},
    homeAlone{hpBarKey, noChat, false, false, false}, ctrlHome{hpBarKey, noChat, true, false, false},
    plainEnter{otherKey, enterKey_, false, false, true}, shiftEnter{otherKey, enterKey_, true, false, true},
    slotEnter{slotKey, enterKey_, false, false, true}, altSlotEnter{slotKey, enterKey_, true, false, true},
    plainEsc{otherKey, escKey, false, false, true}, slotEsc{slotKey, escKey, false, false, true},
    ctrlSlotEsc{slotKey, escKey, true, false, true}, letterG{otherKey, noChat, false, true, false},
    shiftG{otherKey, noChat, true, true, false}, spaceKey{otherKey, noChat, false, false, true},
    digitOne{otherKey, noChat, false, false, true}, f1{otherKey, noChat, false, false, false};

INSTANTIATE_TEST_SUITE_P(Table, DecideKeyDown, ::testing::Values(
    // The game in front, no pause: the tool's keys pressed alone; with Ctrl, Shift, Alt or a
    // Windows key held they pass as themselves, as a hotkey without modifiers would not fire.
    DecisionCase{"slot key alone", true, open, unknownIme, slotQ, remap, open, false},
    DecisionCase{"Home alone", true, open, unknownIme, homeAlone, remap, open, false},
    DecisionCase{"slot key with a modifier", true, open, unknownIme, ctrlQ, pass, open, false},
    DecisionCase{"Home with a modifier", true, open, unknownIme, ctrlHome, pass, open, false},
    DecisionCase{"another key", true, open, unknownIme, f1, pass, open, false},
    DecisionCase{"Esc outside a pause", true, open, unknownIme, plainEsc, pass, open, false},
    // Enter opens the chat line with any modifier (Alt+Enter included); a chosen Enter is a slot key
    // when pressed alone, and opens the line as itself with a modifier.
    DecisionCase{"Enter opens a pause", true, open, unknownIme, plainEnter, pass, paused, true},
    DecisionCase{"Shift+Enter opens a pause", true, open, unknownIme, shiftEnter, pass, paused, true},
    DecisionCase{"chosen Enter alone is its slot", true, open, unknownIme, slotEnter, remap, open, false},
    DecisionCase{"chosen Enter with Alt opens a pause", true, open, unknownIme, altSlotEnter, pass, paused, true},
    DecisionCase{"chosen Esc alone is its slot", true, open, unknownIme, slotEsc, remap, open, false},
    // A pause: every key passes; Enter and Esc end it whatever slot they hold and whatever is held.
    DecisionCase{"slot key in a pause", true, paused, unknownIme, slotQ, pass, paused, false},
    DecisionCase{"Home in a pause", true, paused, unknownIme, homeAlone, pass, paused, false},
    DecisionCase{"Enter ends a pause", true, paused, unknownIme, plainEnter, pass, open, false},
    DecisionCase{"Shift+Enter ends a pause", true, paused, unknownIme, shiftEnter, pass, open, false},
    DecisionCase{"Esc ends a pause", true, paused, unknownIme, plainEsc, pass, open, false},
    DecisionCase{"chosen Enter ends a pause", true, paused, unknownIme, slotEnter, pass, open, false},
    DecisionCase{"chosen Enter with Alt ends a pause", true, paused, unknownIme, altSlotEnter, pass, open, false},
    DecisionCase{"chosen Esc ends a pause", true, paused, unknownIme, slotEsc, pass, open, false},
    DecisionCase{"chosen Esc with Ctrl ends a pause", true, paused, unknownIme, ctrlSlotEsc, pass, open, false},
    // The game's input method composing: a letter starts a composition, and the key that ends the
    // composition (Enter, Esc, Space, a digit) does not end the line; without a composition
    // running, Enter and Esc end the pause as ever.
    DecisionCase{"letter, input method composes", true, paused, composingIme, letterG, pass, composing, false},
    DecisionCase{"chosen letter, input method composes", true, paused, composingIme, slotQ, pass, composing, false},
    DecisionCase{"Shift+letter composes nothing", true, paused, composingIme, shiftG, pass, paused, false},
    DecisionCase{"letter, input method plain", true, paused, plainIme, letterG, pass, paused, false},
    DecisionCase{"letter, input method unknown", true, paused, unknownIme, letterG, pass, paused, false},
    DecisionCase{"letter while composing", true, composing, composingIme, letterG, pass, composing, false},
    DecisionCase{"Enter commits the composition", true, composing, composingIme, plainEnter, pass, paused, false},
    DecisionCase{"Esc cancels the composition", true, composing, composingIme, plainEsc, pass, paused, false},
    DecisionCase{"Space picks a candidate", true, composing, composingIme, spaceKey, pass, paused, false},
    DecisionCase{"a digit picks a candidate", true, composing, plainIme, digitOne, pass, paused, false},
    DecisionCase{"F1 leaves the composition on", true, composing, composingIme, f1, pass, composing, false},
    DecisionCase{"Enter after the composition", true, paused, composingIme, plainEnter, pass, open, false},
    // Another window in front: everything passes, any pause ends and the bars are let go.
    DecisionCase{"slot key elsewhere", false, open, unknownIme, slotQ, pass, open, true},
    DecisionCase{"Home elsewhere", false, open, unknownIme, homeAlone, pass, open, true},
    DecisionCase{"Enter elsewhere", false, open, unknownIme, plainEnter, pass, open, true},
    DecisionCase{"slot key elsewhere in a pause", false, paused, unknownIme, slotQ, pass, open, true},
    DecisionCase{"a key elsewhere while composing", false, composing, composingIme, letterG, pass, open, true}));

// --- the game's window -------------------------------------------------------------------------

struct WindowCase {
  const char* className;
  std::u16string title;
  bool game;
};

class GameWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(GameWindow, IsTheClassicClassOrTheLaterClassWithTheGamesTitle) {
  EXPECT_EQ(isGameWindow(GetParam().className, GetParam().title), GetParam().game);
}

INSTANTIATE_TEST_SUITE_P(Table, GameWindow, ::testing::Values(
    WindowCase{"Warcraft III", u"", true},
    WindowCase{"Warcraft III", u"Diablo II: Resurrected", true},
    WindowCase{"warcraft iii", u"anything", true},
    WindowCase{"OsWindow", u"Warcraft III", true},
    WindowCase{"oswindow", u"Warcraft III", true},
    // The other game of the same maker uses the later class.
    WindowCase{"OsWindow", u"Diablo II: Resurrected", false},
    WindowCase{"OsWindow", u"", false},
    WindowCase{"OsWindow", u"Warcraft III ", false},
    WindowCase{"OsWindow", u"warcraft iii", false},
    WindowCase{"Notepad", u"Warcraft III", false},
    // Near misses of the classes are other windows.
    WindowCase{"Warcraft II", u"Warcraft III", false},
    WindowCase{"Warcraft IIII", u"", false},
    WindowCase{"OsWindow2", u"Warcraft III", false},
    WindowCase{"", u"", false}));

// --- the input method, as read from outside -----------------------------------------------------

TEST(GameInputMethodOf, ComposesOnlyWhenOpenInItsNativeMode) {
  EXPECT_EQ(gameInputMethodOf(false, true, imeNativeMode), GameInputMethod::Unknown);
  EXPECT_EQ(gameInputMethodOf(true, true, imeNativeMode), GameInputMethod::Composes);
  EXPECT_EQ(gameInputMethodOf(true, true, imeNativeMode | 0x0008), GameInputMethod::Composes);  // full shape too
  EXPECT_EQ(gameInputMethodOf(true, true, 0), GameInputMethod::Plain);  // switched to English
  EXPECT_EQ(gameInputMethodOf(true, false, imeNativeMode), GameInputMethod::Plain);
}

TEST(ResumedFromSleep, OnlyTheTwoResumeEvents) {
  EXPECT_TRUE(resumedFromSleep(0x12));  // PBT_APMRESUMEAUTOMATIC
  EXPECT_TRUE(resumedFromSleep(0x07));  // PBT_APMRESUMESUSPEND
  for (std::uint32_t event : {0x04u, 0x0Au, 0x8013u, 0u}) EXPECT_FALSE(resumedFromSleep(event)) << event;
}

// --- the mode on the fake system ----------------------------------------------------------------

class GameOnlyTest : public RemapTest {
 protected:
  // News the hook thread posts reach the program at once unless held, as when its window's thread
  // is busy.
  bool holdNews = false;

  // Start-up with Q, W, E, A, S, D; the option checked; remapping switched on with F8.
  void switchOnGameOnly() {
    startUp();
    window.checks[Control::gameOnlyBox] = true;
    state.gameOnly = true;
    toggleRemap(engine);
  }

  // One event through the hooks; true when swallowed.
  bool event(std::uint32_t vk, bool down, bool injected = false) {
    const bool swallowed = injected ? os.deliver({vk, down, true}) : os.playerKey(vk, down);
    if (!holdNews) os.takeNews();
    return swallowed;
  }
  // A press and release; true when both were swallowed.
  bool tap(std::uint32_t vk) {
    const bool downSwallowed = event(vk, true);
    const bool upSwallowed = event(vk, false);
    EXPECT_EQ(downSwallowed, upSwallowed) << "key " << vk << " had its down and up routed apart";
    return downSwallowed;
  }
  // A press and release of key while modifier is held.
  bool chord(std::uint32_t modifier, std::uint32_t key) {
    EXPECT_FALSE(event(modifier, true)) << "modifier " << modifier;
    const bool swallowed = tap(key);
    EXPECT_FALSE(event(modifier, false)) << "modifier " << modifier;
    return swallowed;
  }
  Calls injected() {
    Calls out;
    for (const std::string& call : takeCalls()) {
      if (call.rfind("down ", 0) == 0 || call.rfind("up ", 0) == 0) out.push_back(call);
    }
    return out;
  }
  const Text& statusLine() { return window.texts[Control::statusLine]; }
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
  EXPECT_EQ(statusLine(), "状态: 未改键");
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
  EXPECT_TRUE(os.chain.empty());
  EXPECT_EQ(os.checkPeriod, 0u) << "no hook, no check";
  EXPECT_FALSE(gameKeyEvent(os.hookThread, os.hookPorts(), {Q, true, false})) << "the hook's procedure acts only in the mode";
}

TEST_F(GameOnlyTest, ARefusedHookLeavesTheKeysAsHotkeys) {
  os.refuseHooks = true;
  switchOnGameOnly();
  EXPECT_EQ(os.hotkeyOf(81), 33003);
  EXPECT_EQ(os.hotkeyOf(36), 33001);
  EXPECT_FALSE(state.gameKeys.active);
  EXPECT_EQ(os.checkPeriod, 0u);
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
  EXPECT_EQ(statusLine(), "状态: 聊天暂停");
  EXPECT_FALSE(tap(Q));
  EXPECT_FALSE(tap(home));
  EXPECT_EQ(os.hookThread.game.bars, HpBarState::Released);
  EXPECT_EQ(injected(), Calls{});
  EXPECT_FALSE(tap(enter));
  EXPECT_EQ(statusLine(), "状态: 已改键");
  EXPECT_TRUE(tap(Q));
  EXPECT_EQ(injected(), (Calls{"down 104", "up 104"}));

  EXPECT_FALSE(tap(enter));
  EXPECT_FALSE(tap(W));
  EXPECT_FALSE(tap(esc));
  EXPECT_EQ(statusLine(), "状态: 已改键");
  EXPECT_TRUE(tap(W));
  EXPECT_EQ(injected(), (Calls{"down 101", "up 101"}));
}

// Each way a pause ends, from a pause opened with Enter; Q is keypad 8 again afterwards.
TEST_F(GameOnlyTest, EveryEndingOfAPauseGivesTheKeysBack) {
  enum Ending { EnterAgain, Escape, ShiftEnter, CtrlEscape, AltEnter, KeyElsewhere, F8Twice, OptionTwice };
  const std::pair<Ending, const char*> endings[] = {
      {EnterAgain, "Enter"},          {Escape, "Esc"},
      {ShiftEnter, "Shift+Enter"},    {CtrlEscape, "Ctrl+Esc"},
      {AltEnter, "Alt+Enter"},        {KeyElsewhere, "a key in another window"},
      {F8Twice, "F8 off and on"},     {OptionTwice, "the option unchecked and checked"},
  };
  switchOnGameOnly();
  for (const auto& [ending, what] : endings) {
    SCOPED_TRACE(what);
    os.frontClass = "Warcraft III";
    EXPECT_FALSE(tap(enter));
    ASSERT_EQ(statusLine(), "状态: 聊天暂停");
    if (ending == EnterAgain) { EXPECT_FALSE(tap(enter)); }
    if (ending == Escape) { EXPECT_FALSE(tap(esc)); }
    if (ending == ShiftEnter) { EXPECT_FALSE(chord(leftShift, enter)); }
    if (ending == CtrlEscape) { EXPECT_FALSE(chord(leftCtrl, esc)); }
    if (ending == AltEnter) { EXPECT_FALSE(chord(leftAlt, enter)); }
    if (ending == KeyElsewhere) {
      os.frontClass = "Notepad";
      EXPECT_FALSE(tap(other));
      os.frontClass = "Warcraft III";
    }
    if (ending == F8Twice) {
      toggleRemap(engine);
      toggleRemap(engine);
    }
    if (ending == OptionTwice) {
      window.checks[Control::gameOnlyBox] = false;
      applyGameOnly(engine);
      window.checks[Control::gameOnlyBox] = true;
      applyGameOnly(engine);
    }
    EXPECT_EQ(statusLine(), "状态: 已改键");
    takeCalls();
    EXPECT_TRUE(tap(Q));
    EXPECT_EQ(injected(), (Calls{"down 104", "up 104"}));
  }
}

TEST_F(GameOnlyTest, AKeyPressedWithCtrlShiftAltOrAWindowsKeyIsThePlayersOwn) {
  switchOnGameOnly();
  for (std::uint32_t modifier : {leftCtrl, leftShift, leftAlt, leftWin, 163u, 161u, 92u}) {
    SCOPED_TRACE(modifier);
    takeCalls();
    EXPECT_FALSE(chord(modifier, Q));
    EXPECT_FALSE(chord(modifier, home));
    EXPECT_EQ(injected(), Calls{});
    EXPECT_EQ(os.hookThread.game.bars, HpBarState::Released);
    EXPECT_FALSE(state.gameKeys.chatPaused);
    // Alone again, the keys are the tool's.
    EXPECT_TRUE(tap(Q));
    EXPECT_EQ(injected(), (Calls{"down 104", "up 104"}));
  }
}

// A hotkey registered without modifiers on Shift, Ctrl, Alt or a Windows key never fires (seen
// under Wine 8): with the option off such a slot does nothing, and the hook lets it pass too.
TEST_F(GameOnlyTest, AChosenModifierIsNoSlotKey) {
  for (const char* code : {"16", "17", "18", "91", "92"}) {
    SCOPED_TRACE(code);
    AppState fresh;
    fresh.slot(1).keyCodeText = code;
    const KeyTable table = makeKeyTable(fresh);
    for (std::uint32_t vk : {16u, 17u, 18u, 91u, 92u, 160u, 161u, 162u, 163u, 164u, 165u}) {
      EXPECT_NE(keyRole(table, vk), KeyRole::SlotKey) << "key " << vk;
    }
  }
  startUp();
  setKeys({"81", "16", "17", "18", "91", "92"});
  window.checks[Control::gameOnlyBox] = true;
  state.gameOnly = true;
  toggleRemap(engine);
  takeCalls();
  for (std::uint32_t vk : {leftShift, 161u, leftCtrl, 163u, leftAlt, 165u, leftWin, 92u}) EXPECT_FALSE(tap(vk)) << vk;
  EXPECT_EQ(injected(), Calls{});
  EXPECT_TRUE(tap(Q));
}

TEST_F(GameOnlyTest, EscChosenForASlotIsThatSlotOutsideAPauseAndEndsAPause) {
  startUp();
  setKeys({"81", "27", "69", "65", "83", "68"});
  window.checks[Control::gameOnlyBox] = true;
  state.gameOnly = true;
  toggleRemap(engine);
  takeCalls();
  EXPECT_TRUE(tap(esc));
  EXPECT_EQ(injected(), (Calls{"down 101", "up 101"}));
  EXPECT_FALSE(tap(enter));
  EXPECT_EQ(statusLine(), "状态: 聊天暂停");
  EXPECT_FALSE(tap(Q));
  EXPECT_FALSE(tap(esc));
  EXPECT_EQ(statusLine(), "状态: 已改键");
  EXPECT_EQ(injected(), Calls{});
  EXPECT_TRUE(tap(Q));
  EXPECT_TRUE(tap(esc));
  EXPECT_EQ(injected(), (Calls{"down 104", "up 104", "down 101", "up 101"}));
}

TEST_F(GameOnlyTest, EnterChosenForASlotIsThatSlotAloneOpensThePauseWithAModifierAndEndsIt) {
  startUp();
  setKeys({"13", "87", "69", "65", "83", "68"});
  window.checks[Control::gameOnlyBox] = true;
  state.gameOnly = true;
  toggleRemap(engine);
  takeCalls();
  EXPECT_TRUE(tap(enter));
  EXPECT_FALSE(state.gameKeys.chatPaused);
  EXPECT_EQ(injected(), (Calls{"down 104", "up 104"}));
  // With Shift, the game gets Enter and opens its chat line.
  EXPECT_FALSE(chord(leftShift, enter));
  EXPECT_EQ(statusLine(), "状态: 聊天暂停");
  EXPECT_FALSE(tap(W));
  EXPECT_FALSE(tap(enter));
  EXPECT_EQ(statusLine(), "状态: 已改键");
  EXPECT_EQ(injected(), Calls{});
}

TEST_F(GameOnlyTest, AnotherWindowGetsTheKeysAsThemselvesAndAKeyThereEndsThePause) {
  switchOnGameOnly();
  EXPECT_FALSE(tap(enter));
  os.frontClass = "Notepad";
  EXPECT_FALSE(tap(Q));
  EXPECT_FALSE(tap(home));
  EXPECT_EQ(statusLine(), "状态: 已改键");
  EXPECT_FALSE(state.gameKeys.chatPaused);
  takeCalls();
  os.frontClass = "Warcraft III";
  EXPECT_TRUE(tap(Q));
  EXPECT_EQ(injected(), (Calls{"down 104", "up 104"}));
}

TEST_F(GameOnlyTest, TheLaterClassIsTheGameOnlyWithTheGamesTitleWhichIsReadOnlyForThatClass) {
  switchOnGameOnly();
  takeCalls();
  os.frontClass = "OsWindow";
  os.frontTitle = u"Diablo II: Resurrected";
  EXPECT_FALSE(tap(Q));
  EXPECT_EQ(injected(), Calls{});
  os.frontTitle = u"Warcraft III";
  EXPECT_TRUE(tap(Q));
  EXPECT_EQ(injected(), (Calls{"down 104", "up 104"}));
  const int titles = os.titleQueries;
  for (const char* className : {"Warcraft III", "Notepad", "Vintrel"}) {
    os.frontClass = className;
    tap(Q);
  }
  EXPECT_EQ(os.titleQueries, titles) << "another class never has its caption read";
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
  EXPECT_EQ(statusLine(), "状态: 已改键");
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
  // Down before Enter opened a pause: its key-up is still the tool's.
  takeCalls();
  EXPECT_TRUE(event(Q, true));
  EXPECT_FALSE(tap(enter));
  EXPECT_TRUE(event(Q, false));
  EXPECT_EQ(injected(), (Calls{"down 104", "up 104"}));
  // Down in the pause: up passes after the pause ended.
  EXPECT_FALSE(event(Q, true));
  EXPECT_FALSE(tap(esc));
  EXPECT_FALSE(event(Q, false));
}

// Only the most recent key repeats, and only while the system counts it as down.
TEST_F(GameOnlyTest, HeldKeysRepeatAsTheyBeganAndStaleDecisionsAreTakenAfresh) {
  switchOnGameOnly();
  takeCalls();
  // A remapped key held in the game repeats its action, as a held hotkey does.
  EXPECT_TRUE(event(Q, true));
  EXPECT_TRUE(event(Q, true));
  EXPECT_TRUE(event(Q, false));
  EXPECT_EQ(injected(), (Calls{"down 104", "up 104", "down 104", "up 104"}));
  // A key held in another window stays itself while it repeats, even once the game is in front.
  os.frontClass = "Notepad";
  EXPECT_FALSE(event(Q, true));
  os.frontClass = "Warcraft III";
  EXPECT_FALSE(event(Q, true));
  EXPECT_FALSE(event(Q, true));
  EXPECT_FALSE(event(Q, false));
  EXPECT_EQ(injected(), Calls{});
  // Held with a modifier: the repeats stay the player's after the modifier is let go.
  EXPECT_FALSE(event(leftCtrl, true));
  EXPECT_FALSE(event(Q, true));
  EXPECT_FALSE(event(leftCtrl, false));
  EXPECT_FALSE(event(Q, true));
  EXPECT_FALSE(event(Q, false));
  EXPECT_EQ(injected(), Calls{});
}

// A key-up lost to another desktop (Ctrl+Alt+Del, Win+L, the UAC prompt) or to a hook the system
// skipped leaves a decision held; the next key-down of that key is not its repeat.
TEST_F(GameOnlyTest, AKeyUpLostLeavesNoDecisionBehind) {
  switchOnGameOnly();
  takeCalls();
  // Q swallowed in the game, its key-up lost: in a browser later, Q is the browser's.
  EXPECT_TRUE(event(Q, true));
  os.frontClass = "Chrome_WidgetWin_1";
  EXPECT_FALSE(event(Q, true));
  EXPECT_FALSE(event(Q, false));
  EXPECT_EQ(injected(), (Calls{"down 104", "up 104"}));
  // Q passed in the browser, its key-up lost (the system still counts it down) and another key
  // pressed since: in the game, Q is the tool's again.
  EXPECT_FALSE(event(Q, true));
  EXPECT_FALSE(tap(other));
  os.frontClass = "Warcraft III";
  EXPECT_TRUE(event(Q, true));
  os.systemKeysDown.erase(static_cast<std::uint8_t>(Q));
  EXPECT_TRUE(event(Q, false));
  // Q passed and its key-up lost, and nothing pressed since, but the system no longer counts it
  // down: no repeat.
  os.frontClass = "Chrome_WidgetWin_1";
  EXPECT_FALSE(event(Q, true));
  os.systemKeysDown.erase(static_cast<std::uint8_t>(Q));
  os.frontClass = "Warcraft III";
  takeCalls();
  EXPECT_TRUE(event(Q, true));
  EXPECT_EQ(injected(), (Calls{"down 104", "up 104"}));
}

// Locked, unlocked or switched, or woken from sleep: decisions held then are dropped, even for a key
// the system still counts as down (it may keep a key-down of another desktop).
TEST_F(GameOnlyTest, ALockedSessionOrSleepDropsEveryHeldDecision) {
  switchOnGameOnly();
  os.frontClass = "Chrome_WidgetWin_1";
  EXPECT_FALSE(event(Q, true));
  onKeyUpsMayBeLost(engine);
  EXPECT_EQ(std::count(os.calls.begin(), os.calls.end(), "clear held keys"), 1);
  os.frontClass = "Warcraft III";
  takeCalls();
  EXPECT_TRUE(event(Q, true)) << "decided afresh, though Q is the last key and counts as down";
  EXPECT_EQ(injected(), (Calls{"down 104", "up 104"}));
  // The key-up of a key-down whose decision was dropped passes.
  os.systemKeysDown.erase(static_cast<std::uint8_t>(Q));
  onKeyUpsMayBeLost(engine);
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
  enum Change { OpenChat, KeyInAnotherWindow, F8SwitchesOff, OptionUnchecked, ProgramEnds };
  const std::pair<Change, const char*> changes[] = {
      {OpenChat, "Enter opens the chat"},
      {KeyInAnotherWindow, "a key in another window"},
      {F8SwitchesOff, "F8 switches off"},
      {OptionUnchecked, "the option is unchecked"},
      {ProgramEnds, "the program ends"},
  };
  for (const auto& [change, what] : changes) {
    SCOPED_TRACE(what);
    // A fresh start-up for each case.
    AppState caseState;
    auto caseOs = std::make_unique<FakeRemapOs>();
    LoggingWindow caseWindow{caseOs->calls};
    HotkeyRegistry caseRegistry;
    ReportedChanges caseReports{caseWindow};
    const RemapEngine caseEngine{caseState, caseWindow, caseRegistry, caseOs->ports(), caseReports, &mainWindowMarker, &sinkMarker};
    caseState.hpBarState = HpBarState::Released;
    for (int slot = 1; slot <= 6; ++slot) caseState.slot(slot).keyCodeText = std::to_string(81 + slot);
    registerFixedHotkeys(caseEngine);
    caseWindow.checks[Control::gameOnlyBox] = true;
    caseState.gameOnly = true;
    toggleRemap(caseEngine);
    caseOs->calls.clear();
    auto caseTap = [&](std::uint32_t vk) {
      const bool swallowed = caseOs->playerKey(vk, true);
      caseOs->playerKey(vk, false);
      caseOs->takeNews();
      return swallowed;
    };
    EXPECT_TRUE(caseTap(home));
    EXPECT_EQ(caseOs->keysDown, (std::set<std::uint8_t>{219, 221}));
    if (change == OpenChat) { EXPECT_FALSE(caseTap(enter)); }
    if (change == KeyInAnotherWindow) {
      caseOs->frontClass = "Notepad";
      EXPECT_FALSE(caseTap(other));
    }
    if (change == F8SwitchesOff) toggleRemap(caseEngine);
    if (change == OptionUnchecked) {
      caseWindow.checks[Control::gameOnlyBox] = false;
      applyGameOnly(caseEngine);
    }
    if (change == ProgramEnds) letGoOfKeyboard(caseEngine);
    EXPECT_EQ(caseOs->keysDown, std::set<std::uint8_t>{});
    if (change != OpenChat && change != KeyInAnotherWindow) { EXPECT_EQ(caseState.hpBarState, HpBarState::Released); }
    // The bars go before the key that changed the state goes on to the game.
    Calls calls;
    for (const std::string& call : caseOs->calls) {
      if (call.rfind("down ", 0) == 0 || call.rfind("up ", 0) == 0) calls.push_back(call);
    }
    EXPECT_EQ(calls, (Calls{"down 219", "down 221", "up 219", "up 221"}));
  }
}

TEST_F(GameOnlyTest, TheHealthBarStateGoesToTheHookThreadAndComesBack) {
  startUp();
  EXPECT_TRUE(press(36));
  ASSERT_EQ(state.hpBarState, HpBarState::Held);
  window.checks[Control::gameOnlyBox] = true;
  state.gameOnly = true;
  toggleRemap(engine);
  EXPECT_EQ(os.hookThread.game.bars, HpBarState::Held) << "held with the hotkey, released in the hook";
  takeCalls();
  EXPECT_TRUE(tap(home));
  EXPECT_EQ(injected(), (Calls{"up 219", "up 221"}));
  EXPECT_TRUE(tap(home));
  toggleRemap(engine);
  EXPECT_EQ(state.hpBarState, HpBarState::Released) << "let go as the mode ends";
  EXPECT_EQ(injected(), (Calls{"down 219", "down 221", "up 219", "up 221"}));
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
  // Slot 2 repeats slot 1's Q, slot 3 holds F8, slot 4 keypad 4, slot 5 Home, slot 6 W.
  setKeys({"81", "81", "119", "100", "36", "87"});
  window.checks[Control::gameOnlyBox] = true;
  state.gameOnly = true;
  toggleRemap(engine);
  takeCalls();
  EXPECT_TRUE(tap(Q));
  EXPECT_FALSE(tap(100));
  EXPECT_TRUE(tap(home));
  EXPECT_EQ(keyRole(state.gameKeys.table, 119), KeyRole::Other);
  EXPECT_TRUE(tap(W));
  EXPECT_EQ(injected(), (Calls{"down 104", "up 104", "down 219", "down 221", "down 103", "up 103"}));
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
  EXPECT_EQ(statusLine(), "状态: 已改键");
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

// The hook thread only posts: the program shows a pause when it takes the news, and news that
// arrives after the mode it belongs to has ended shows nothing.
TEST_F(GameOnlyTest, NewsIsShownWhenTheProgramTakesItAndStaleNewsIsDropped) {
  switchOnGameOnly();
  holdNews = true;
  EXPECT_FALSE(tap(enter));
  EXPECT_TRUE(os.hookThread.game.chat.paused);
  EXPECT_EQ(statusLine(), "状态: 已改键") << "nothing shown before the program takes the news";
  os.takeNews();
  EXPECT_EQ(statusLine(), "状态: 聊天暂停");
  EXPECT_TRUE(os.followingInputMethod) << "the input method is followed while a pause runs";
  EXPECT_FALSE(tap(enter));
  os.takeNews();
  EXPECT_FALSE(os.followingInputMethod);
  // Enter pressed, then F8 before the program took the news: off, and the pause never shows.
  EXPECT_FALSE(tap(enter));
  toggleRemap(engine);
  toggleRemap(engine);
  os.takeNews();
  EXPECT_EQ(statusLine(), "状态: 已改键");
  EXPECT_FALSE(state.gameKeys.chatPaused);
  EXPECT_EQ(reports.changes, (std::vector<RemapChange>{RemapChange::SwitchedOn, RemapChange::ChatPauseBegun,
                                                       RemapChange::ChatPauseEnded, RemapChange::SwitchedOff,
                                                       RemapChange::SwitchedOn}));
}

TEST_F(GameOnlyTest, ASlotKeyRemappedIsReportedOnceForEveryBurstTheProgramTakes) {
  switchOnGameOnly();
  holdNews = true;
  EXPECT_TRUE(tap(Q));
  EXPECT_TRUE(tap(W));
  EXPECT_TRUE(tap(Q));
  EXPECT_FALSE(tap(other));
  EXPECT_TRUE(tap(home));
  EXPECT_EQ(os.news.size(), 1u) << "one post waits, whatever came after it";
  EXPECT_EQ(reports.slotKeysRemapped, 0);
  os.takeNews();
  EXPECT_EQ(reports.slotKeysRemapped, 1);
  EXPECT_TRUE(tap(home));
  EXPECT_FALSE(tap(enter));
  os.takeNews();
  EXPECT_EQ(reports.slotKeysRemapped, 1) << "Home and the chat are no slot keys";
  EXPECT_FALSE(tap(esc));
  EXPECT_TRUE(tap(Q));
  os.takeNews();
  EXPECT_EQ(reports.slotKeysRemapped, 2);
}

TEST_F(GameOnlyTest, ASlotKeyRemappedAsAHotkeyIsReportedAtEachInjection) {
  startUp();
  toggleRemap(engine);
  EXPECT_TRUE(press(81));
  EXPECT_TRUE(press(87));
  EXPECT_EQ(reports.slotKeysRemapped, 2);
  EXPECT_TRUE(press(36));
  EXPECT_TRUE(press(119));
  EXPECT_EQ(reports.slotKeysRemapped, 2) << "Home and F8 are no slot keys";
}

// While the game's input method composes, the Enter that commits the composition is not the one
// that sends the line; what the input method is doing is read from outside the hook.
TEST_F(GameOnlyTest, AnEnterThatCommitsACompositionLeavesThePauseOn) {
  switchOnGameOnly();
  EXPECT_FALSE(tap(enter));
  os.hookThread.inputMethod = GameInputMethod::Composes;
  for (std::uint32_t key : {A, Q}) EXPECT_FALSE(tap(key));
  EXPECT_FALSE(tap(enter));
  EXPECT_EQ(statusLine(), "状态: 聊天暂停") << "the composition was committed, the line is still open";
  EXPECT_FALSE(tap(W));
  EXPECT_FALSE(tap(space));
  EXPECT_FALSE(tap(A));
  EXPECT_FALSE(tap(one));
  EXPECT_EQ(statusLine(), "状态: 聊天暂停");
  EXPECT_FALSE(tap(enter));
  EXPECT_EQ(statusLine(), "状态: 已改键") << "no composition ran: the line was sent";
  EXPECT_EQ(os.hookThread.inputMethod.load(), GameInputMethod::Unknown) << "the next pause reads it anew";
  // Nothing known of the input method (under Wine, always): Enter ends the pause.
  EXPECT_FALSE(tap(enter));
  EXPECT_FALSE(tap(A));
  EXPECT_FALSE(tap(enter));
  EXPECT_EQ(statusLine(), "状态: 已改键");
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
  EXPECT_TRUE(tap(Q)) << "the hook thread holds its own copy until the keys are taken again";
  toggleRemap(engine);
  toggleRemap(engine);
  takeCalls();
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
