#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/lifecycle.h"

namespace {

// Records the steps in the order they are taken; exitProcess stops the road like the real one.
struct RecordingSteps : LifecycleSteps {
  std::vector<std::string> taken;
  const AppState* state = nullptr;
  HpBarState hpBarStateAtTray = HpBarState::NotSet;
  // What other handlers do while the fetches wait and dispatch messages.
  std::function<void()> whileFetching;

  struct ProcessEnded {
    int code;
  };

  void showTrayIcon() override {
    taken.push_back("showTrayIcon");
    hpBarStateAtTray = state->hpBarState;
  }
  void fetchAll() override {
    taken.push_back("fetchAll");
    if (whileFetching) whileFetching();
  }
  void showAdPage() override { taken.push_back("showAdPage"); }
  void ensureSettingsFile() override { taken.push_back("ensureFile"); }
  bool fileReadable = true;
  bool loadSettings() override {
    taken.push_back("load");
    return fileReadable;
  }
  void registerFixedHotkeys() override { taken.push_back("registerFixedHotkeys"); }
  void offerUpdate() override { taken.push_back("offerUpdate"); }
  void saveSettings() override { taken.push_back("save"); }
  void openExitPage() override { taken.push_back("openExitPage"); }
  void removeTrayIcon() override { taken.push_back("removeTrayIcon"); }
  void releaseHeldKeys() override { taken.push_back("releaseHeldKeys"); }
  void stopEvents() override { taken.push_back("stopEvents"); }
  void uninitialiseOle() override { taken.push_back("uninitialiseOle"); }
  void exitProcess(int code) override {
    taken.push_back("exitProcess " + std::to_string(code));
    throw ProcessEnded{code};
  }
  void releaseOnlyCopy() override { taken.push_back("releaseOnlyCopy"); }
  void takeOnlyCopyBack() override { taken.push_back("takeOnlyCopyBack"); }
  RestartAnswer restartAnswer = RestartAnswer::Started;
  RestartAnswer startAsAdministrator() override {
    taken.push_back("startAsAdministrator");
    return restartAnswer;
  }
};

class Lifecycle : public ::testing::Test {
 protected:
  AppState state;
  RecordingSteps steps;
  void SetUp() override {
    steps.state = &state;
    state.hookRecord = new HookRecord{};
  }
  void TearDown() override { delete state.hookRecord; }
};

TEST_F(Lifecycle, StartUpRunsItsStepsInOrderAfterReleasingTheHealthBars) {
  onCreated(state, steps);
  EXPECT_EQ(steps.taken, (std::vector<std::string>{"showTrayIcon", "fetchAll", "showAdPage", "ensureFile", "load",
                                                   "registerFixedHotkeys"}));
  EXPECT_EQ(steps.hpBarStateAtTray, HpBarState::Released);
  EXPECT_EQ(state.hpBarState, HpBarState::Released);
}

TEST_F(Lifecycle, CloseRoadSavesOpensTheExitPageRemovesTheIconAndEndsWithZero) {
  onCreated(state, steps);
  steps.taken.clear();
  EXPECT_THROW(onCanBeClosed(state, steps), RecordingSteps::ProcessEnded);
  EXPECT_EQ(steps.taken, (std::vector<std::string>{"save", "openExitPage", "removeTrayIcon", "stopEvents",
                                                   "releaseHeldKeys", "uninitialiseOle", "exitProcess 0"}));
}

// A close or a log-off while the fetches wait: key.ini has not been loaded, so the boxes hold no
// choice of the player's and the file must keep every byte.
TEST_F(Lifecycle, CloseRoadDuringStartUpEndsWithoutSaving) {
  steps.whileFetching = [this] { onCanBeClosed(state, steps); };
  EXPECT_THROW(onCreated(state, steps), RecordingSteps::ProcessEnded);
  EXPECT_EQ(steps.taken, (std::vector<std::string>{"showTrayIcon", "fetchAll", "openExitPage", "removeTrayIcon",
                                                   "stopEvents", "releaseHeldKeys", "uninitialiseOle", "exitProcess 0"}));
}

// key.ini held by another program through every try of the read: the boxes hold none of the
// player's keys, and a save would write them over the file.
TEST_F(Lifecycle, CloseRoadAfterALoadThatCouldNotReadTheFileEndsWithoutSaving) {
  steps.fileReadable = false;
  onCreated(state, steps);
  steps.taken.clear();
  EXPECT_THROW(onCanBeClosed(state, steps), RecordingSteps::ProcessEnded);
  EXPECT_EQ(steps.taken, (std::vector<std::string>{"openExitPage", "removeTrayIcon", "stopEvents", "releaseHeldKeys",
                                                   "uninitialiseOle", "exitProcess 0"}));
}

TEST_F(Lifecycle, FirstActivationAfterStartUpTakesTheUpdateCheckAtOnce) {
  onCreated(state, steps);
  steps.taken.clear();
  onFirstActivated(state, steps);
  EXPECT_EQ(steps.taken, std::vector<std::string>{"offerUpdate"});
}

// A tray double-click while the version is on its way shows and activates the window early; the
// check waits for the version and is taken once, as start-up ends.
TEST_F(Lifecycle, FirstActivationDuringStartUpTakesTheUpdateCheckOnceAsStartUpEnds) {
  steps.whileFetching = [this] { onFirstActivated(state, steps); };
  onCreated(state, steps);
  EXPECT_EQ(steps.taken, (std::vector<std::string>{"showTrayIcon", "fetchAll", "showAdPage", "ensureFile", "load",
                                                   "registerFixedHotkeys", "offerUpdate"}));
}

TEST_F(Lifecycle, DestroyRoadNeverSaves) {
  EXPECT_THROW(onWillBeDestroyed(state, steps), RecordingSteps::ProcessEnded);
  EXPECT_EQ(steps.taken, (std::vector<std::string>{"openExitPage", "removeTrayIcon", "stopEvents", "releaseHeldKeys",
                                                   "uninitialiseOle", "exitProcess 0"}));
}

TEST_F(Lifecycle, ExitProgramCleansUpWhatTheStateOwnsBeforeTheProcessEnds) {
  state.hpBarState = HpBarState::Held;
  state.exitPageUrl = "http://a/";
  state.downloadUrl = "http://b/";
  state.adPageUrl = "http://c/";
  state.slots[0].keyCodeText = "65";
  try {
    exitProgram(state, steps, -1);
    FAIL() << "exitProgram returned";
  } catch (const RecordingSteps::ProcessEnded& ended) {
    EXPECT_EQ(ended.code, -1);
  }
  EXPECT_EQ(state.hpBarState, HpBarState::NotSet);
  EXPECT_TRUE(state.exitPageUrl.empty());
  EXPECT_TRUE(state.downloadUrl.empty());
  EXPECT_TRUE(state.adPageUrl.empty());
  EXPECT_TRUE(state.slots[0].keyCodeText.empty());
  EXPECT_EQ(state.hookRecord, nullptr);
}

// Key.ini is saved before the new copy can read it, and the mutex is free for it before it starts;
// the page at the end is the running tool's, and it goes on in the new copy.
TEST_F(Lifecycle, RestartAsAdministratorSavesFreesTheOneCopyStartsItAndEndsWithoutThePage) {
  onCreated(state, steps);
  steps.taken.clear();
  EXPECT_THROW(onRestartAsAdministrator(state, steps), RecordingSteps::ProcessEnded);
  EXPECT_EQ(steps.taken, (std::vector<std::string>{"save", "releaseOnlyCopy", "startAsAdministrator", "removeTrayIcon",
                                                   "stopEvents", "releaseHeldKeys", "uninitialiseOle", "exitProcess 0"}));
}

// No to the system's prompt, or no start at all: the tool runs on as it was, the one copy again.
TEST_F(Lifecycle, RestartDeclinedOrFailedTakesTheOneCopyBackAndRunsOn) {
  for (RestartAnswer answer : {RestartAnswer::Declined, RestartAnswer::Failed}) {
    onCreated(state, steps);
    steps.taken.clear();
    steps.restartAnswer = answer;
    EXPECT_NO_THROW(onRestartAsAdministrator(state, steps));
    EXPECT_EQ(steps.taken, (std::vector<std::string>{"save", "releaseOnlyCopy", "startAsAdministrator", "takeOnlyCopyBack"}));
    EXPECT_NE(state.hookRecord, nullptr);
  }
}

// Choices the tool never read must not be written over key.ini on this road either.
TEST_F(Lifecycle, RestartAfterALoadThatCouldNotReadTheFileDoesNotSave) {
  steps.fileReadable = false;
  onCreated(state, steps);
  steps.taken.clear();
  EXPECT_THROW(onRestartAsAdministrator(state, steps), RecordingSteps::ProcessEnded);
  EXPECT_EQ(steps.taken.front(), "releaseOnlyCopy");
}

TEST(AppStateRecord, StartsZeroedWithTheSlotsTargets) {
  AppState fresh;
  EXPECT_EQ(fresh.toggleHotkeyId, 0);
  EXPECT_EQ(fresh.hpBarHotkeyId, 0);
  EXPECT_EQ(fresh.hpBarState, HpBarState::NotSet);
  EXPECT_EQ(fresh.remoteVersion, 0.0f);
  EXPECT_EQ(fresh.keyboardHook, nullptr);
  EXPECT_EQ(fresh.hookRecord, nullptr);
  EXPECT_FALSE(fresh.settingsLoaded);
  EXPECT_FALSE(fresh.startupEnded);
  EXPECT_FALSE(fresh.activatedDuringStartup);
  EXPECT_EQ(fresh.slot(1).targetVk, 104);
  EXPECT_EQ(fresh.slot(6).targetVk, 103);
}

}  // namespace
