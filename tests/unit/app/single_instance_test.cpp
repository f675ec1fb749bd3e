#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/single_instance.h"
#include "fakes/fake_main_window.h"

namespace {

struct FakeInstance : InstanceOs {
  MutexAnswer answer = MutexAnswer::Taken;
  void* window = nullptr;
  std::vector<std::string> calls;
  MutexAnswer takeMutex() override {
    calls.push_back("take");
    return answer;
  }
  void releaseMutex() override { calls.push_back("release"); }
  void* findRunningWindow() override {
    calls.push_back("find");
    return window;
  }
  void bringForward(void*) override { calls.push_back("bring forward"); }
};

struct StartCase {
  MutexAnswer answer;
  bool windowFound;
  bool goesOn;
  std::vector<std::string> calls;
};

// A copy that holds the mutex, or one the system will not let this start open (started as
// administrator), is running: it is asked forward and this start ends. A mutex that cannot be
// made at all guards nothing, and the tool starts rather than not at all.
TEST(OnlyCopy, TheFirstStartGoesOnAndASecondOneBringsTheFirstForward) {
  int running = 0;
  const StartCase cases[] = {
      {MutexAnswer::Taken, true, true, {"take"}},
      {MutexAnswer::Failed, true, true, {"take"}},
      {MutexAnswer::Held, true, false, {"take", "find", "bring forward"}},
      {MutexAnswer::Held, false, false, {"take", "find"}},
  };
  for (const StartCase& c : cases) {
    FakeInstance os;
    os.answer = c.answer;
    os.window = c.windowFound ? &running : nullptr;
    EXPECT_EQ(startAsOnlyCopy(os), c.goesOn);
    EXPECT_EQ(os.calls, c.calls);
  }
}

// As a double-click on the tray icon brings it, and in front of every window.
TEST(OnlyCopy, TheRunningCopyComesBackFromTheTrayToTheFront) {
  FakeMainWindow window;
  window.state = windowMinimised;
  onSecondStart(window);
  EXPECT_EQ(window.calls, (std::vector<std::string>{"show", "windowState 0", "bringToFront"}));
  EXPECT_TRUE(window.visible);
  EXPECT_EQ(window.state, windowNormal);
}

}  // namespace
