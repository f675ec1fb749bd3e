#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings_view.h"
#include "fakes/fake_main_window.h"
#include "fakes/fake_profile_store.h"
#include "remap/key_roles.h"

namespace {

using Calls = std::vector<std::string>;

const FilePath iniPath = u"C:\\T/key.ini";

const Text sixKeys = "[key]\r\n1=Q键\r\n2=W键\r\n3=E键\r\n4=R键\r\n5=T键\r\n6=Y键\r\n"
                     "[keys]\r\n1=81\r\n2=87\r\n3=69\r\n4=82\r\n5=84\r\n6=89\r\n[remap]\r\ngameonly=1\r\n";

class SettingsView : public ::testing::Test {
 protected:
  FakeProfileStore store;
  SettingsFile file{store, iniPath};
  AppState state;
  FakeMainWindow window;

  std::vector<Text> boxTexts() {
    std::vector<Text> texts;
    for (const KeySlot& slot : state.slots) texts.push_back(window.texts[slot.keyBox]);
    return texts;
  }
  std::vector<Text> codes() {
    std::vector<Text> texts;
    for (const KeySlot& slot : state.slots) texts.push_back(slot.keyCodeText);
    return texts;
  }
};

TEST_F(SettingsView, StartUpPutsTheNamesIntoTheBoxesThenTheCodesIntoTheSlotsThenTheOption) {
  store.files[iniPath] = sixKeys;
  EXPECT_TRUE(loadKeyIni(file, state, window));
  EXPECT_EQ(store.calls, Calls{"read C:\\T/key.ini"});
  EXPECT_EQ(window.calls, (Calls{"setText 编辑框1", "setText 编辑框2", "setText 编辑框3", "setText 编辑框4",
                                 "setText 编辑框5", "setText 编辑框6", "check 选择框3", "uncheck 选择框4"}));
  EXPECT_EQ(boxTexts(), (std::vector<Text>{"Q键", "W键", "E键", "R键", "T键", "Y键"}));
  EXPECT_EQ(codes(), (std::vector<Text>{"81", "87", "69", "82", "84", "89"}));
  EXPECT_TRUE(state.gameOnly);
  EXPECT_TRUE(state.gameOnlyChosen);
}

// Remapping switched on with 按钮3 while start-up still waited for its texts: the game-only hook
// goes by the keys loaded afterwards, as hotkeys taken then would not.
TEST_F(SettingsView, StartUpMakesTheKeyTableAnewFromTheLoadedKeys) {
  store.files[iniPath] = sixKeys;
  EXPECT_TRUE(loadKeyIni(file, state, window));
  EXPECT_EQ(keyRole(state.gameKeys.table, 81), KeyRole::SlotKey);
  EXPECT_EQ(state.gameKeys.table.keypadKeys[81], 104);
  EXPECT_EQ(keyRole(state.gameKeys.table, 89), KeyRole::SlotKey);
  EXPECT_EQ(state.gameKeys.table.keypadKeys[89], 103);
}

TEST_F(SettingsView, AFileThatCannotBeReadLeavesTheWindowAndTheStateAsTheyWere) {
  store.files[iniPath] = sixKeys;
  store.unreadableReads = -1;
  FakeMainWindow layout;
  EXPECT_FALSE(loadKeyIni(file, state, window));
  EXPECT_TRUE(window.calls.empty());
  EXPECT_EQ(window.texts, layout.texts);
  EXPECT_EQ(codes(), std::vector<Text>(6));
  EXPECT_FALSE(state.gameOnly);
  EXPECT_FALSE(state.gameOnlyChosen);
}

TEST_F(SettingsView, TheCloseSavesWhatTheBoxesShowTheSlotsCodesAndTheOptionOnceChosen) {
  store.files[iniPath] = defaultContent();
  const std::vector<Text> names{"A键", "B键", "C键", "D键", "E键", "F键"};
  for (int i = 0; i < 6; ++i) {
    window.texts[state.slots[i].keyBox] = names[i];
    state.slots[i].keyCodeText = std::to_string(65 + i);
  }
  state.gameOnly = true;
  EXPECT_TRUE(saveKeyIni(file, state, window));
  const Text twelve = "[key]\r\n1=A键\r\n2=B键\r\n3=C键\r\n4=D键\r\n5=E键\r\n6=F键\r\n"
                      "[keys]\r\n1=65\r\n2=66\r\n3=67\r\n4=68\r\n5=69\r\n6=70\r\n";
  EXPECT_EQ(store.files[iniPath], twelve);
  state.gameOnlyChosen = true;
  EXPECT_TRUE(saveKeyIni(file, state, window));
  EXPECT_EQ(store.files[iniPath], twelve + "[remap]\r\ngameonly=1\r\n");
  EXPECT_TRUE(window.calls.empty()) << "a save changes nothing the window shows";
}

TEST_F(SettingsView, TheStateOptionIsShownInItsBoxAndSavedOnceChosen) {
  store.files[iniPath] = sixKeys + "showstate=1\r\n";
  EXPECT_TRUE(loadKeyIni(file, state, window));
  EXPECT_EQ(window.calls.back(), "check 选择框4");
  EXPECT_TRUE(state.showState);
  EXPECT_TRUE(state.showStateChosen);
  state.showState = false;
  EXPECT_TRUE(saveKeyIni(file, state, window));
  EXPECT_EQ(store.files[iniPath], sixKeys + "showstate=0\r\n");
}

}  // namespace
