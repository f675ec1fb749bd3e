#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/elevation.h"

namespace {

struct ElevationCase {
  bool systemHasElevation;
  bool toolElevated;
  TokenRights game;
  bool outranks;
};

// The game outranks the tool only where elevation exists (not on XP), the tool is not elevated and
// the game's token says it is elevated or cannot be read by the tool.
TEST(Elevation, TheGameOutranksTheToolOnlyWhenItIsElevatedAndTheToolIsNot) {
  const ElevationCase cases[] = {
      {true, false, TokenRights::Elevated, true},     {true, false, TokenRights::Unreadable, true},
      {true, false, TokenRights::NotElevated, false}, {true, true, TokenRights::Elevated, false},
      {true, true, TokenRights::Unreadable, false},   {false, false, TokenRights::Elevated, false},
      {false, false, TokenRights::Unreadable, false},
  };
  for (const ElevationCase& c : cases) {
    EXPECT_EQ(gameOutranksTool(c.systemHasElevation, c.toolElevated, c.game), c.outranks)
        << c.systemHasElevation << c.toolElevated << static_cast<int>(c.game);
  }
}

// The system as the watch sees it, the balloon, the question, the later run and the road out, all
// in one log.
struct World : ElevationOs, BalloonShell, Questions, Later, RestartRoad {
  std::vector<std::string> log;
  bool hasElevation = true;
  bool elevated = false;
  WindowInFront front{"Warcraft III", 1234, u"Warcraft III"};
  TokenRights game = TokenRights::Elevated;
  bool answer = true;
  int laterRequests = 0;

  bool systemHasElevation() override { return hasElevation; }
  bool toolElevated() override { return elevated; }
  WindowInFront windowInFront() override {
    log.push_back("front");
    return front;
  }
  TokenRights processRights(std::uint32_t processId) override {
    log.push_back("rights " + std::to_string(processId));
    return game;
  }
  void showBalloon(const Balloon& balloon) override { log.push_back("balloon " + balloon.title); }
  bool askYesNo(const Text& text, const Text&) override {
    log.push_back(text == restartQuestion() ? "ask restart" : "ask something else");
    return answer;
  }
  void soon() override { ++laterRequests; }
  void restartAsAdministrator() override { log.push_back("restart"); }
};

using Log = std::vector<std::string>;

class Watch : public ::testing::Test {
 protected:
  World world;
  ElevationWatch watch{world, world, world, world, world};

  // A remap, and the moment later that the program's loop gives it.
  void remap() {
    const int before = world.laterRequests;
    watch.slotKeyRemapped();
    if (world.laterRequests > before) watch.due();
  }
};

TEST_F(Watch, AnElevatedGameInFrontIsToldOncePerRun) {
  watch.start();
  remap();
  remap();
  world.front.processId = 99;  // another game process: still told only once
  remap();
  EXPECT_EQ(world.log, (Log{"front", "rights 1234", "balloon 改键对魔兽无效"}));
}

TEST_F(Watch, TheCheckIsLeftForLaterNeverMadeOnTheKeysRoad) {
  watch.start();
  watch.slotKeyRemapped();
  watch.slotKeyRemapped();
  EXPECT_TRUE(world.log.empty());
  EXPECT_EQ(world.laterRequests, 1);
  watch.due();
  EXPECT_EQ(world.log.size(), 3u);
}

TEST_F(Watch, NothingIsCheckedOnXpOrWhenTheToolIsElevated) {
  for (bool xp : {true, false}) {
    World other;
    other.hasElevation = !xp;
    other.elevated = !xp;
    ElevationWatch idle{other, other, other, other, other};
    idle.start();
    idle.slotKeyRemapped();
    idle.due();
    idle.windowActivated();
    idle.balloonClicked();
    EXPECT_TRUE(other.log.empty());
    EXPECT_EQ(other.laterRequests, 0);
  }
}

// Only the game: a remap made while a chat program or the tool is in front says nothing of the
// game's rights. A game process found with the tool's rights is not asked again.
TEST_F(Watch, OnlyTheGamesWindowIsLookedAtAndAGameOfEqualRightsOnce) {
  watch.start();
  world.front = {"Notepad", 77, u"Notepad"};
  remap();
  world.front = {"OsWindow", 76, u"Diablo II: Resurrected"};  // the later class, another game
  remap();
  world.front = {"OsWindow", 78, u"Warcraft III"};
  world.game = TokenRights::NotElevated;
  remap();
  remap();
  EXPECT_EQ(world.log, (Log{"front", "front", "front", "rights 78", "front"}));
  world.game = TokenRights::Unreadable;
  world.front.processId = 79;  // the game started again, as administrator
  remap();
  EXPECT_EQ(world.log.back(), "balloon 改键对魔兽无效");
}

TEST_F(Watch, AClickOnTheBalloonAsksAndYesTakesTheRoadOut) {
  watch.start();
  remap();
  world.log.clear();
  watch.balloonClicked();
  EXPECT_EQ(world.log, (Log{"ask restart", "restart"}));
}

// In a full-screen game the balloon may never be seen: the question waits for the window.
TEST_F(Watch, TheWindowBroughtUpAsksOnceAMomentLater) {
  watch.start();
  remap();
  world.log.clear();
  world.answer = false;
  watch.windowActivated();
  EXPECT_TRUE(world.log.empty());
  watch.due();
  watch.windowActivated();
  watch.due();
  watch.balloonClicked();
  EXPECT_EQ(world.log, (Log{"ask restart"}));
}

TEST_F(Watch, NoQuestionBeforeTheGameWasFoundAboveTheTool) {
  watch.start();
  world.game = TokenRights::NotElevated;
  remap();
  world.log.clear();
  watch.windowActivated();
  watch.due();
  watch.balloonClicked();
  EXPECT_TRUE(world.log.empty());
}

}  // namespace
