#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/state_cues.h"
#include "app/tray.h"

namespace {

// Sounds and tray pictures in one log, in the order they were handed over.
struct RecordingCues : StateSounds, StateTray {
  std::vector<std::string> log;
  void prepare() override { log.push_back("prepare"); }
  void play(StateSound sound) override {
    static const char* const names[] = {"sound on", "sound off", "sound pause", "sound resume"};
    log.push_back(names[static_cast<int>(sound)]);
  }
  void show(TrayPicture picture) override {
    static const char* const names[] = {"tray window icon", "tray off", "tray on", "tray paused"};
    log.push_back(names[static_cast<int>(picture)]);
  }
};

using Log = std::vector<std::string>;

class Cues : public ::testing::Test {
 protected:
  RecordingCues recorded;
  StateCues cues{recorded, recorded};
};

TEST_F(Cues, WithTheOptionOffTheTrayKeepsTheWindowsIconAndNothingSounds) {
  for (RemapChange change : {RemapChange::SwitchedOn, RemapChange::ChatPauseBegun, RemapChange::ChatPauseEnded,
                             RemapChange::SwitchedOff}) {
    cues.remapChanged(change);
  }
  EXPECT_TRUE(recorded.log.empty());
}

TEST_F(Cues, EachChangeSoundsAndShowsItsPictureInOrder) {
  cues.setShown(true);
  recorded.log.clear();
  for (RemapChange change : {RemapChange::SwitchedOn, RemapChange::ChatPauseBegun, RemapChange::ChatPauseEnded,
                             RemapChange::SwitchedOff}) {
    cues.remapChanged(change);
  }
  EXPECT_EQ(recorded.log, (Log{"sound on", "tray on", "sound pause", "tray paused", "sound resume", "tray on",
                               "sound off", "tray off"}));
}

// Checked while remapping is paused, the icon shows the pause at once; unchecked, the window's icon
// comes back. Neither sounds: the sounds mark remapping's changes, not the option's.
TEST_F(Cues, TheOptionShowsTheStateItFindsAndGivesTheWindowsIconBack) {
  cues.remapChanged(RemapChange::SwitchedOn);
  cues.remapChanged(RemapChange::ChatPauseBegun);
  cues.setShown(true);
  cues.setShown(true);
  cues.setShown(false);
  cues.remapChanged(RemapChange::SwitchedOff);
  EXPECT_EQ(recorded.log, (Log{"prepare", "tray paused", "tray window icon"}));
}

TEST(TrayTips, NameTheStateAfterTheProgramsTip) {
  EXPECT_EQ(trayTipOf(TrayPicture::WindowIcon), trayTip());
  EXPECT_EQ(trayTipOf(TrayPicture::Off), trayTip() + " 状态: 未改键");
  EXPECT_EQ(trayTipOf(TrayPicture::On), trayTip() + " 状态: 已改键");
  EXPECT_EQ(trayTipOf(TrayPicture::ChatPaused), trayTip() + " 状态: 聊天暂停");
  // The 64-byte field of the first record layout holds every one of them whole.
  EXPECT_LE(trayTipOf(TrayPicture::ChatPaused).size(), trayTipLimit);
}

}  // namespace
