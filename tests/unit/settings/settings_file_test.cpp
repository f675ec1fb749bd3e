#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fakes/fake_main_window.h"
#include "fakes/fake_profile_store.h"
#include "remap/key_slots.h"
#include "settings/settings_file.h"

namespace {

struct FolderCase {
  const char16_t* modulePath;
  const char16_t* folder;
};

TEST(RunDirectory, IsThePathUpToItsLastBackslash) {
  const FolderCase cases[] = {
      {u"C:\\Games\\Tool\\x.exe", u"C:\\Games\\Tool"},
      {u"C:\\x.exe", u"C:"},
      {u"\\\\server\\share\\x.exe", u"\\\\server\\share"},
      {u"x.exe", u""},
      {u"", u""},
      // Names no single ANSI code page spells: a Chinese and a Korean folder.
      {u"D:\\魔兽争霸 工具\\x.exe", u"D:\\魔兽争霸 工具"},
      {u"D:\\\uAC8C\uC784 \uB3C4\uAD6C\\x.exe", u"D:\\\uAC8C\uC784 \uB3C4\uAD6C"},
      // 乗 and 盶 are 81 5C and B1 5C in GBK; as UTF-16 units no part of them is a backslash.
      {u"C:\\Games\\乗\\盶.exe", u"C:\\Games\\乗"},
      {u"C:\\盶.exe", u"C:"},
  };
  for (const FolderCase& c : cases) EXPECT_EQ(runDirectory(c.modulePath), c.folder) << utf8Of(c.modulePath);
}

TEST(FilePath, JoinsTheFolderAndKeyIniWithAForwardSlash) {
  EXPECT_EQ(filePath(u"C:\\Games\\Tool"), u"C:\\Games\\Tool/key.ini");
  EXPECT_EQ(filePath(runDirectory(u"C:\\x.exe")), u"C:/key.ini");
  EXPECT_EQ(filePath(runDirectory(u"D:\\魔兽争霸 工具\\x.exe")), u"D:\\魔兽争霸 工具/key.ini");
  EXPECT_EQ(replacementPath(u"C:/key.ini"), u"C:/key.ini.new");
}

TEST(RunDirectory, GbkLeadBytesAre81ToFE) {
  EXPECT_FALSE(isGbkLeadByte(0x5C));
  EXPECT_FALSE(isGbkLeadByte(0x80));
  EXPECT_TRUE(isGbkLeadByte(0x81));
  EXPECT_TRUE(isGbkLeadByte(0xFE));
  EXPECT_FALSE(isGbkLeadByte(0xFF));
}

TEST(DefaultContent, IsTheFourteenLinesOfKeypadKeysIn121Bytes) {
  const Text& content = defaultContent();
  EXPECT_EQ(content.size(), 121u);
  EXPECT_EQ(hexOf(content.substr(7, 11)), "31 3D D0 A1 BC FC C5 CC 38 0D 0A");
  EXPECT_EQ(content,
            "[key]\r\n1=\xD0\xA1\xBC\xFC\xC5\xCC" "8\r\n2=\xD0\xA1\xBC\xFC\xC5\xCC" "5\r\n3=\xD0\xA1\xBC\xFC\xC5\xCC"
            "2\r\n4=\xD0\xA1\xBC\xFC\xC5\xCC" "1\r\n5=\xD0\xA1\xBC\xFC\xC5\xCC" "4\r\n6=\xD0\xA1\xBC\xFC\xC5\xCC"
            "7\r\n[keys]\r\n1=104\r\n2=101\r\n3=98\r\n4=97\r\n5=100\r\n6=103\r\n");
}

const FilePath iniPath = u"C:\\T/key.ini";
const FilePath newPath = u"C:\\T/key.ini.new";

class Settings : public ::testing::Test {
 protected:
  FakeProfileStore store;
  KeyIni settings;
  SettingsFile file{store, iniPath};

  void fillForSave(const std::vector<Text>& names, const std::vector<Text>& codes) {
    for (std::size_t i = 0; i < 6; ++i) {
      settings.keyNames[i] = names[i];
      settings.keyCodes[i] = codes[i];
    }
  }
  std::vector<Text> names() { return std::vector<Text>(settings.keyNames.begin(), settings.keyNames.end()); }
  std::vector<Text> codes() { return std::vector<Text>(settings.keyCodes.begin(), settings.keyCodes.end()); }
};

const Text sixKeys = "[key]\r\n1=Q键\r\n2=W键\r\n3=E键\r\n4=R键\r\n5=T键\r\n6=Y键\r\n"
                     "[keys]\r\n1=81\r\n2=87\r\n3=69\r\n4=82\r\n5=84\r\n6=89\r\n";

TEST_F(Settings, AMissingFileIsCreatedWithTheDefaultsAndThenHidden) {
  file.ensureFile();
  EXPECT_EQ(store.calls, (std::vector<std::string>{"exists C:\\T/key.ini", "read C:\\T/key.ini.new",
                                                   "create C:\\T/key.ini", "hide C:\\T/key.ini"}));
  EXPECT_EQ(store.files[iniPath], defaultContent());
}

TEST_F(Settings, AnExistingFileIsLeftAlone) {
  store.files[iniPath] = "";
  file.ensureFile();
  EXPECT_EQ(store.calls, (std::vector<std::string>{"exists C:\\T/key.ini"}));
  EXPECT_EQ(store.files[iniPath], "");
}

// The search can fail with the file there (a folder that cannot be listed, a passing error). A
// whole key.ini.new beside it is not put in its place either.
TEST_F(Settings, AnExistingFileTheSearchMissedIsNeitherRewrittenNorHidden) {
  store.files[iniPath] = "[keys]\r\n1=81\r\n";
  store.files[newPath] = defaultContent();
  store.searchFails = true;
  file.ensureFile();
  EXPECT_EQ(store.calls, (std::vector<std::string>{"exists C:\\T/key.ini", "read C:\\T/key.ini.new",
                                                   "rename C:\\T/key.ini.new to C:\\T/key.ini", "create C:\\T/key.ini"}));
  EXPECT_EQ(store.files[iniPath], "[keys]\r\n1=81\r\n");
  EXPECT_EQ(store.files[newPath], defaultContent());
  EXPECT_FALSE(store.hidden[iniPath]);
}

TEST_F(Settings, LoadReadsTheFileOnceForTheNamesAndTheCodes) {
  store.files[iniPath] = sixKeys;
  EXPECT_TRUE(file.load(settings));
  EXPECT_EQ(store.calls, std::vector<std::string>{"read C:\\T/key.ini"});
  EXPECT_EQ(names(), (std::vector<Text>{"Q键", "W键", "E键", "R键", "T键", "Y键"}));
  EXPECT_EQ(codes(), (std::vector<Text>{"81", "87", "69", "82", "84", "89"}));
}

TEST_F(Settings, MissingEntriesEmptyTheBoxesAndSlots) {
  settings.keyCodes.fill("65");
  store.files[iniPath] = "[keys]\r\n2=abc\r\n";
  EXPECT_TRUE(file.load(settings));
  EXPECT_EQ(names(), std::vector<Text>(6));
  EXPECT_EQ(codes(), (std::vector<Text>{"", "abc", "", "", "", ""}));
}

// A folder where the file could not be made: every value is empty, as the profile functions give.
TEST_F(Settings, AMissingFileEmptiesTheBoxesAndSlotsAndMaySaveLater) {
  settings.keyCodes.fill("65");
  EXPECT_TRUE(file.load(settings));
  EXPECT_EQ(names(), std::vector<Text>(6));
  EXPECT_EQ(codes(), std::vector<Text>(6));
}

// Held open without sharing by another program at start-up: the read is tried again, about a
// second in all, and then nothing is loaded, so the boxes keep their own texts.
TEST_F(Settings, AFileThatStaysUnreadableLoadsNothingAfterBoundedRetries) {
  store.files[iniPath] = sixKeys;
  store.unreadableReads = -1;
  settings.keyNames.fill("小键盘8");
  settings.keyCodes.fill("104");
  EXPECT_FALSE(file.load(settings));
  std::vector<std::string> expected{"read C:\\T/key.ini"};
  int paused = 0;
  for (int i = 1; i < readTries; ++i) {
    expected.push_back("pause " + std::to_string(readPauseMilliseconds));
    expected.push_back("read C:\\T/key.ini");
    paused += readPauseMilliseconds;
  }
  EXPECT_EQ(store.calls, expected);
  EXPECT_GE(paused, 800);
  EXPECT_LE(paused, 1500);
  EXPECT_EQ(names(), std::vector<Text>(6, "小键盘8"));
  EXPECT_EQ(codes(), std::vector<Text>(6, "104"));
  EXPECT_EQ(store.files[iniPath], sixKeys);
}

TEST_F(Settings, AFileReleasedDuringTheRetriesLoads) {
  store.files[iniPath] = sixKeys;
  store.unreadableReads = 2;
  EXPECT_TRUE(file.load(settings));
  EXPECT_EQ(store.calls, (std::vector<std::string>{"read C:\\T/key.ini", "pause 200", "read C:\\T/key.ini", "pause 200",
                                                   "read C:\\T/key.ini"}));
  EXPECT_EQ(codes(), (std::vector<Text>{"81", "87", "69", "82", "84", "89"}));
}

TEST_F(Settings, SaveIsOneReadTheEditsInMemoryAndOneNewFileThatTakesTheOldOnesPlace) {
  store.files[iniPath] = "; mine\r\n" + defaultContent();
  store.hidden[iniPath] = true;
  fillForSave({" 键", "", "A键", "小键盘1", "小键盘4", "小键盘7"}, {"32", "", "65", "97", "100", "103"});
  EXPECT_TRUE(file.save(settings));
  EXPECT_EQ(store.calls, (std::vector<std::string>{"read C:\\T/key.ini", "read-only? C:\\T/key.ini",
                                                   "write C:\\T/key.ini.new", "replace C:\\T/key.ini with C:\\T/key.ini.new"}));
  EXPECT_EQ(store.files[iniPath],
            "; mine\r\n[key]\r\n1=\" 键\"\r\n2=\r\n3=A键\r\n4=小键盘1\r\n5=小键盘4\r\n6=小键盘7\r\n"
            "[keys]\r\n1=32\r\n2=\r\n3=65\r\n4=97\r\n5=100\r\n6=103\r\n");
  EXPECT_EQ(store.files.count(newPath), 0u);
  EXPECT_TRUE(store.hidden[iniPath]);
}

TEST_F(Settings, AnEmptyFileGetsBothSectionsWithAllTwelveEntries) {
  store.files[iniPath] = "";
  fillForSave({"A键", "", "", "", "", ""}, {"65", "", "", "", "", ""});
  EXPECT_TRUE(file.save(settings));
  EXPECT_EQ(store.files[iniPath], "[key]\r\n1=A键\r\n2=\r\n3=\r\n4=\r\n5=\r\n6=\r\n"
                                  "[keys]\r\n1=65\r\n2=\r\n3=\r\n4=\r\n5=\r\n6=\r\n");
}

// Deleted while the tool ran: the close makes it again, as it always did.
TEST_F(Settings, AFileMissingAtCloseIsMadeAgain) {
  fillForSave({"A键", "B键", "C键", "D键", "E键", "F键"}, {"65", "66", "67", "68", "69", "70"});
  EXPECT_TRUE(file.save(settings));
  EXPECT_EQ(store.files[iniPath], "[key]\r\n1=A键\r\n2=B键\r\n3=C键\r\n4=D键\r\n5=E键\r\n6=F键\r\n"
                                  "[keys]\r\n1=65\r\n2=66\r\n3=67\r\n4=68\r\n5=69\r\n6=70\r\n");
}

TEST_F(Settings, ASaveThatChangesNothingWritesNothing) {
  store.files[iniPath] = defaultContent();
  fillForSave({"小键盘8", "小键盘5", "小键盘2", "小键盘1", "小键盘4", "小键盘7"}, {"104", "101", "98", "97", "100", "103"});
  EXPECT_TRUE(file.save(settings));
  EXPECT_EQ(store.calls, std::vector<std::string>{"read C:\\T/key.ini"});
}

struct FailingStep {
  const char* what;
  bool writeFails;
  int refusedReplaces;
  bool saved;
};

// A full disk stops the write half-way; a replace is refused while another program holds key.ini
// or the new file. Each try is made again after a pause, a second in all; a failed save leaves the
// old file whole and the new one is not left behind.
TEST_F(Settings, AStepThatFailsLeavesTheOldFileWholeAndNoNewFileBehind) {
  const FailingStep cases[] = {
      {"the write fails", true, 0, false},
      {"the replace is refused every time", false, -1, false},
      {"the replace is refused once", false, 1, true},
  };
  const Text saved = "[key]\r\n1=A键\r\n2=B键\r\n3=C键\r\n4=D键\r\n5=E键\r\n6=F键\r\n"
                     "[keys]\r\n1=65\r\n2=66\r\n3=67\r\n4=68\r\n5=69\r\n6=70\r\n";
  for (const FailingStep& c : cases) {
    FakeProfileStore failing;
    failing.files[iniPath] = sixKeys;
    failing.writeFails = c.writeFails;
    failing.refusedReplaces = c.refusedReplaces;
    fillForSave({"A键", "B键", "C键", "D键", "E键", "F键"}, {"65", "66", "67", "68", "69", "70"});
    EXPECT_EQ((SettingsFile{failing, iniPath}.save(settings)), c.saved) << c.what;
    EXPECT_EQ(failing.files[iniPath], c.saved ? saved : sixKeys) << c.what;
    EXPECT_EQ(failing.files.count(newPath), 0u) << c.what;
    const auto pauses = std::count(failing.calls.begin(), failing.calls.end(), "pause 200");
    EXPECT_EQ(pauses, c.saved ? 1 : readTries - 1) << c.what;
    EXPECT_EQ(failing.calls.front(), "read C:\\T/key.ini") << c.what;
  }
}

// What the program could not read it never writes over: the player's keys stay in the file.
TEST_F(Settings, AFileThatCannotBeReadAtCloseIsNotWritten) {
  store.files[iniPath] = sixKeys;
  store.unreadableReads = -1;
  fillForSave(std::vector<Text>(6), std::vector<Text>(6));
  EXPECT_FALSE(file.save(settings));
  for (const std::string& call : store.calls) EXPECT_EQ(call.rfind("write", 0), std::string::npos) << call;
  EXPECT_EQ(store.files[iniPath], sixKeys);
}

// Captured Enter is named "\r键" and the Clear key "\f键": the reader drops those bytes at the
// ends of a value unless the writer quotes them.
TEST_F(Settings, NamesStartingOrEndingInControlBlanksSurviveASaveAndALoad) {
  const std::vector<Text> blankNames{"\r键", "\f键", "\v键", "键\r", " 键", "\t键"};
  store.files[iniPath] = defaultContent();
  fillForSave(blankNames, {"13", "12", "11", "13", "32", "9"});
  EXPECT_TRUE(file.save(settings));
  EXPECT_NE(store.files[iniPath].find("1=\"\r键\"\r\n"), Text::npos) << hexOf(store.files[iniPath]);
  settings = KeyIni();
  EXPECT_TRUE(file.load(settings));
  EXPECT_EQ(names(), blankNames);
  EXPECT_EQ(codes(), (std::vector<Text>{"13", "12", "11", "13", "32", "9"}));
}

// An editor that ends the file in a lone CR: that CR ends its line, and lines added after it
// complete it to CR LF. Followed by a second CR LF, it would become part of the line, and the
// next save, rewriting that line, would drop it.
TEST_F(Settings, ALoneCarriageReturnAtTheEndStaysTheEndOfItsLineOverTwoSaves) {
  store.files[iniPath] = "[key]\r\n1=a\r";
  const Text rest = "\r\n2=\r\n3=\r\n4=\r\n5=\r\n6=\r\n[keys]\r\n1=6";
  const Text end = "\r\n2=\r\n3=\r\n4=\r\n5=\r\n6=\r\n";
  fillForSave({"A键", "", "", "", "", ""}, {"65", "", "", "", "", ""});
  EXPECT_TRUE(file.save(settings));
  EXPECT_EQ(store.files[iniPath], "[key]\r\n1=A键" + rest + "5" + end);
  fillForSave({"B键", "", "", "", "", ""}, {"66", "", "", "", "", ""});
  EXPECT_TRUE(file.save(settings));
  EXPECT_EQ(store.files[iniPath], "[key]\r\n1=B键" + rest + "6" + end);
}

enum class Order { Little, Big };

// UTF-16 bytes in one byte order, with its byte-order mark or without.
Text unicodeBytes(const std::u16string& text, Order order, bool mark) {
  Text bytes;
  for (char16_t unit : (mark ? u"\uFEFF" : u"") + text) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    bytes.push_back(order == Order::Little ? low : high);
    bytes.push_back(order == Order::Little ? high : low);
  }
  return bytes;
}

// Notepad's "Unicode": the bytes of a UTF-16 LE text behind its byte-order mark.
Text utf16Bytes(const std::u16string& text) { return unicodeBytes(text, Order::Little, true); }

TEST_F(Settings, AUtf16FileLoadsItsNamesAsGbkAndIsSavedInUtf16WithEveryOtherLineAsItWas) {
  // Korean and the emoji have no GBK bytes: they live in lines the save does not edit.
  const std::u16string other = u"; \uD55C\uAD6D\uC5B4 \U0001F3AE\r\n[other]\r\nx=\u00EB\r\n";
  store.files[iniPath] = utf16Bytes(other + u"[Key]\r\n1=小键盘8\r\n2=\" 键\"\r\n[keys]\r\n1=104\r\n2=32\r\n");
  EXPECT_TRUE(file.load(settings));
  EXPECT_EQ(settings.keyNames[0], "小键盘8");
  EXPECT_EQ(settings.keyNames[1], " 键");
  EXPECT_EQ(settings.keyNames[2], "");
  EXPECT_EQ(settings.keyCodes[0], "104");
  EXPECT_EQ(settings.keyCodes[1], "32");

  fillForSave({"Q键", " 键", "\r键", "", "", "小键盘7"}, {"81", "32", "13", "", "", "103"});
  EXPECT_TRUE(file.save(settings));
  EXPECT_EQ(store.files[iniPath],
            utf16Bytes(other + u"[Key]\r\n1=Q键\r\n2=\" 键\"\r\n3=\"\r键\"\r\n4=\r\n5=\r\n6=小键盘7\r\n"
                               u"[keys]\r\n1=81\r\n2=32\r\n3=13\r\n4=\r\n5=\r\n6=103\r\n"));
}

// A UTF-16 file cut after an odd number of bytes: the last byte is no unit, and stays where it is.
TEST_F(Settings, AnOddLastByteOfAUtf16FileIsKept) {
  store.files[iniPath] = utf16Bytes(u"[keys]\r\n1=81\r\n") + "\x0D";
  EXPECT_TRUE(file.load(settings));
  EXPECT_EQ(settings.keyCodes[0], "81");
  EXPECT_EQ(withProfileEdits(store.files[iniPath], {{"keys", "1", "65"}}, store),
            utf16Bytes(u"[keys]\r\n1=65\r\n") + "\x0D");
}

// An editor's UTF-8 behind its mark is read and written as UTF-8: 键 is E9 94 AE there. GBK
// names that an older save wrote into such a file are no UTF-8; they load as the names they were,
// and the next save writes them in UTF-8, so the file is one encoding again.
TEST_F(Settings, AUtf8FileWithItsMarkIsReadAndWrittenInUtf8) {
  store.files[iniPath] = "\xEF\xBB\xBF; \xED\x95\x9C \xC3\xA9\xFF\r\n[keys]\r\n1=81\r\n[key]\r\n1=\xE9\x94\xAE\r\n2=A\xBC\xFC\r\n";
  EXPECT_TRUE(file.load(settings));
  EXPECT_EQ(settings.keyCodes[0], "81");
  EXPECT_EQ(settings.keyNames[0], "键");
  EXPECT_EQ(settings.keyNames[1], "A键");
  fillForSave({"A键", "小键盘5", "", "", "", ""}, {"65", "", "", "", "", ""});
  EXPECT_TRUE(file.save(settings));
  // The comment keeps its Korean, its accented letter and even its byte that is no UTF-8.
  EXPECT_EQ(store.files[iniPath], "\xEF\xBB\xBF; \xED\x95\x9C \xC3\xA9\xFF\r\n[keys]\r\n1=65\r\n2=\r\n3=\r\n4=\r\n5=\r\n6=\r\n"
                                  "[key]\r\n1=A\xE9\x94\xAE\r\n2=\xE5\xB0\x8F\xE9\x94\xAE\xE7\x9B\x98" "5\r\n3=\r\n4=\r\n5=\r\n6=\r\n");
}

// Notepad saves a new file as UTF-8 without a mark since Windows 10. Read as GBK its names were
// garbled, and the save put GBK names among its UTF-8 ones.
TEST_F(Settings, AUtf8FileWithoutAMarkIsReadAndWrittenInUtf8) {
  store.files[iniPath] = "[key]\r\n1=\xE5\xB0\x8F\xE9\x94\xAE\xE7\x9B\x98" "8\r\n2=Q\xE9\x94\xAE\r\n[keys]\r\n1=104\r\n2=81\r\n";
  EXPECT_TRUE(file.load(settings));
  EXPECT_EQ(names(), (std::vector<Text>{"小键盘8", "Q键", "", "", "", ""}));
  fillForSave({"小键盘8", "W键", "", "", "", ""}, {"104", "87", "", "", "", ""});
  EXPECT_TRUE(file.save(settings));
  EXPECT_EQ(store.files[iniPath], "[key]\r\n1=\xE5\xB0\x8F\xE9\x94\xAE\xE7\x9B\x98" "8\r\n2=W\xE9\x94\xAE\r\n"
                                  "3=\r\n4=\r\n5=\r\n6=\r\n[keys]\r\n1=104\r\n2=87\r\n3=\r\n4=\r\n5=\r\n6=\r\n");
}

TEST_F(Settings, NothingIsAskedOfTheSystemForAnEmptySectionEntryOrPath) {
  EXPECT_EQ(file.readEntry("", "1"), "");
  EXPECT_EQ(file.readEntry("key", ""), "");
  SettingsFile nowhere{store, FilePath()};
  EXPECT_EQ(nowhere.readEntry("key", "1"), "");
  EXPECT_FALSE(nowhere.load(settings));
  EXPECT_FALSE(nowhere.save(settings));
  EXPECT_TRUE(store.calls.empty());
}

// The game-only option: its own entry in its own section, read and written only by the program's
// start-up and close, and written only once key.ini holds it or the player changed it.
struct GameOnlyCase {
  const char* stored;  // nullptr: no entry
  bool checked;
  bool chosen;
};

TEST_F(Settings, TheGameOnlyOptionIsReadFromItsOwnEntry) {
  const GameOnlyCase cases[] = {{nullptr, false, false}, {"1", true, true}, {"0", false, true}, {"yes", false, true}};
  for (const GameOnlyCase& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "no entry");
    store.files[iniPath] = defaultContent() + (c.stored ? Text("[remap]\r\ngameonly=") + c.stored + "\r\n" : Text());
    settings.gameOnly = !c.checked;
    settings.gameOnlyChosen = !c.chosen;
    EXPECT_TRUE(file.load(settings));
    EXPECT_EQ(settings.gameOnly, c.checked);
    EXPECT_EQ(settings.gameOnlyChosen, c.chosen);
  }
}

TEST_F(Settings, TheGameOnlyOptionIsWrittenAfterTheTwelveOnlyOnceChosen) {
  store.files[iniPath] = defaultContent();
  settings.gameOnly = true;
  fillForSave({"小键盘8", "小键盘5", "小键盘2", "小键盘1", "小键盘4", "小键盘7"}, {"104", "101", "98", "97", "100", "103"});
  EXPECT_TRUE(file.save(settings));
  EXPECT_EQ(store.files[iniPath], defaultContent());
  settings.gameOnlyChosen = true;
  EXPECT_TRUE(file.save(settings));
  EXPECT_EQ(store.files[iniPath], defaultContent() + "[remap]\r\ngameonly=1\r\n");
  settings.gameOnly = false;
  EXPECT_TRUE(file.save(settings));
  EXPECT_EQ(store.files[iniPath], defaultContent() + "[remap]\r\ngameonly=0\r\n");
}

// --- A save cut short, a folder that takes no new file, a read-only file ---------------------

// Power lost between the delete and the rename that a replacing move is on FAT32 and exFAT: only
// key.ini.new is left, holding the last save whole. It becomes key.ini, hidden as it was, in
// whatever encoding it is.
TEST_F(Settings, AWholeKeyIniNewLeftByACutSaveBecomesKeyIniAtStart) {
  const Text mine = "; mine\r\n" + sixKeys;
  const Text cases[] = {
      mine, utf16Bytes(u"[key]\r\n1=Q键\r\n2=\r\n3=\r\n4=\r\n5=\r\n6=\r\n[keys]\r\n1=81\r\n2=\r\n3=\r\n4=\r\n5=\r\n6=\r\n")};
  for (const Text& content : cases) {
    FakeProfileStore cut;
    cut.files[newPath] = content;
    cut.hidden[newPath] = true;
    SettingsFile{cut, iniPath}.ensureFile();
    EXPECT_EQ(cut.calls, (std::vector<std::string>{"exists C:\\T/key.ini", "read C:\\T/key.ini.new",
                                                   "rename C:\\T/key.ini.new to C:\\T/key.ini"}));
    EXPECT_EQ(cut.files[iniPath], content);
    EXPECT_EQ(cut.files.count(newPath), 0u);
    EXPECT_TRUE(cut.hidden[iniPath]);
  }
  store.files[newPath] = mine;
  file.ensureFile();
  EXPECT_TRUE(file.load(settings));
  EXPECT_EQ(names(), (std::vector<Text>{"Q键", "W键", "E键", "R键", "T键", "Y键"}));
}

// What a write cut short leaves: the file ends inside a line, in the zeros a FAT volume shows for
// data that never reached the disk, or before the last entries a save writes. Such a file is
// never taken for key.ini: the defaults are made, and the new file stays as it was for the next
// save to write over.
TEST_F(Settings, AKeyIniNewCutShortIsNeverTakenForKeyIni) {
  struct Cut {
    const char* what;
    Text content;
  };
  const Text unicode = utf16Bytes(u"[key]\r\n1=Q键\r\n2=\r\n3=\r\n4=\r\n5=\r\n6=\r\n[keys]\r\n1=81\r\n2=\r\n3=\r\n4=\r\n5=\r\n6=\r\n");
  const Cut cases[] = {
      {"empty", ""},
      {"cut inside the last line", sixKeys.substr(0, sixKeys.size() - 3)},
      {"cut inside the last line ending", sixKeys.substr(0, sixKeys.size() - 1)},
      {"cut at a line end before the last entries", sixKeys.substr(0, sixKeys.find("4=82"))},
      {"cut before the codes", sixKeys.substr(0, sixKeys.find("[keys]"))},
      {"a tail of zeros", sixKeys.substr(0, 60) + Text(sixKeys.size() - 60, '\0')},
      {"all zeros", Text(sixKeys.size(), '\0')},
      {"whole, then zeros", sixKeys + Text(512, '\0')},
      {"UTF-16 cut after an odd byte", unicode.substr(0, unicode.size() - 1)},
      {"UTF-16 cut inside the last line", unicode.substr(0, unicode.size() - 4)},
      {"UTF-16 with a tail of zeros", unicode.substr(0, 40) + Text(unicode.size() - 40, '\0')},
  };
  for (const Cut& c : cases) {
    FakeProfileStore cut;
    cut.files[newPath] = c.content;
    SettingsFile{cut, iniPath}.ensureFile();
    EXPECT_EQ(cut.files[iniPath], defaultContent()) << c.what;
    EXPECT_EQ(cut.files[newPath], c.content) << c.what;
    EXPECT_TRUE(cut.hidden[iniPath]) << c.what;
  }
}

// An administrator gave users the file, not the folder: no new file may be made beside key.ini.
// The save then rewrites key.ini in place, still from its one read, in one write, at once.
TEST_F(Settings, AFolderThatTakesNoNewFileGetsKeyIniRewrittenInPlace) {
  store.files[iniPath] = "; mine\r\n" + sixKeys;
  store.hidden[iniPath] = true;
  store.createRefused = true;
  fillForSave({"A键", "B键", "C键", "D键", "E键", "F键"}, {"65", "66", "67", "68", "69", "70"});
  EXPECT_TRUE(file.save(settings));
  EXPECT_EQ(store.calls, (std::vector<std::string>{"read C:\\T/key.ini", "read-only? C:\\T/key.ini",
                                                   "write C:\\T/key.ini.new", "rewrite C:\\T/key.ini"}));
  EXPECT_EQ(store.files[iniPath], "; mine\r\n[key]\r\n1=A键\r\n2=B键\r\n3=C键\r\n4=D键\r\n5=E键\r\n6=F键\r\n"
                                  "[keys]\r\n1=65\r\n2=66\r\n3=67\r\n4=68\r\n5=69\r\n6=70\r\n");
  EXPECT_EQ(store.files.count(newPath), 0u);
  EXPECT_TRUE(store.hidden[iniPath]);

  // With no key.ini there is nothing to rewrite, and nothing else to do.
  FakeProfileStore empty;
  empty.createRefused = true;
  EXPECT_FALSE((SettingsFile{empty, iniPath}.save(settings)));
  EXPECT_EQ(empty.calls, (std::vector<std::string>{"read C:\\T/key.ini", "write C:\\T/key.ini.new"}));
  EXPECT_TRUE(empty.files.empty());
}

// Windows neither replaces nor rewrites a read-only file: the save gives up before it writes
// anything, with no try again and no pause on the way out of the program.
TEST_F(Settings, AReadOnlyFileIsGivenUpAtOnce) {
  for (const bool createRefused : {false, true}) {
    FakeProfileStore locked;
    locked.files[iniPath] = sixKeys;
    locked.readOnly[iniPath] = true;
    locked.createRefused = createRefused;
    fillForSave({"A键", "B键", "C键", "D键", "E键", "F键"}, {"65", "66", "67", "68", "69", "70"});
    EXPECT_FALSE((SettingsFile{locked, iniPath}.save(settings)));
    EXPECT_EQ(locked.calls, (std::vector<std::string>{"read C:\\T/key.ini", "read-only? C:\\T/key.ini"}));
    EXPECT_EQ(locked.files[iniPath], sixKeys);
    EXPECT_EQ(locked.files.count(newPath), 0u);
  }
}

// --- Encodings ----------------------------------------------------------------------------------

struct UnicodeForm {
  const char* what;
  Order order;
  bool mark;
};

const UnicodeForm unicodeForms[] = {
    {"UTF-16 LE with its mark", Order::Little, true},
    {"UTF-16 LE without a mark", Order::Little, false},
    {"UTF-16 BE with its mark", Order::Big, true},
    {"UTF-16 BE without a mark", Order::Big, false},
};

// Notepad saves "Unicode big endian" behind FE FF, and other editors save UTF-16 without a mark.
// Each is read in its own byte order and written back in it, mark or none: read as GBK, the boxes
// came up empty and the save appended ASCII lines to the UTF-16 file.
TEST_F(Settings, Utf16InEitherByteOrderWithOrWithoutAMarkIsReadAndWrittenInItsOwnForm) {
  const std::u16string other = u"; \uD55C\uAD6D\uC5B4 \U0001F3AE\r\n[一]\r\nx=\u4E00\r\n";
  for (const UnicodeForm& form : unicodeForms) {
    SCOPED_TRACE(form.what);
    FakeProfileStore unicode;
    unicode.files[iniPath] = unicodeBytes(other + u"[Key]\r\n1=小键盘8\r\n2=\" 键\"\r\n[keys]\r\n1=104\r\n2=32\r\n",
                                          form.order, form.mark);
    SettingsFile f{unicode, iniPath};
    settings = KeyIni();
    EXPECT_TRUE(f.load(settings));
    EXPECT_EQ(names(), (std::vector<Text>{"小键盘8", " 键", "", "", "", ""}));
    EXPECT_EQ(codes(), (std::vector<Text>{"104", "32", "", "", "", ""}));

    fillForSave({"Q键", " 键", "\r键", "", "", "小键盘7"}, {"81", "32", "13", "", "", "103"});
    EXPECT_TRUE(f.save(settings));
    EXPECT_EQ(unicode.files[iniPath],
              unicodeBytes(other + u"[Key]\r\n1=Q键\r\n2=\" 键\"\r\n3=\"\r键\"\r\n4=\r\n5=\r\n6=小键盘7\r\n"
                                   u"[keys]\r\n1=81\r\n2=32\r\n3=13\r\n4=\r\n5=\r\n6=103\r\n",
                           form.order, form.mark));
  }
}

// Files whose encoding the program cannot tell: UTF-32 (its mark begins like UTF-16's), a zero
// character in UTF-16, zero bytes that fit neither byte order (a torn file's tail). Nothing is
// loaded from them and nothing is written to them, not even a line appended.
TEST_F(Settings, AFileInAnEncodingTheProgramCannotTellIsNeitherLoadedNorWritten) {
  struct Unknown {
    const char* what;
    Text content;
  };
  const Text utf32 = Text("\xFF\xFE\0\0[\0\0\0k\0\0\0e\0\0\0y\0\0\0]\0\0\0\r\0\0\0\n\0\0\0", 32);
  const Unknown cases[] = {
      {"UTF-32 LE", utf32},
      {"UTF-32 BE", Text("\0\0\xFE\xFF\0\0\0[\0\0\0k\0\0\0e\0\0\0y\0\0\0]\0\0\0\r\0\0\0\n", 32)},
      {"UTF-16 with a zero character", unicodeBytes(u"[keys]\r\n1=81\r\n", Order::Little, true) + Text(4, '\0')},
      {"GBK with a tail of zeros", sixKeys + Text(64, '\0')},
      {"a zero byte inside a line of GBK", Text("[keys]\r\n1=8\0" "1\r\n", 14)},
      {"UTF-8 with a zero byte", "\xEF\xBB\xBF[keys]\r\n1=81\r\n" + Text(1, '\0')},
  };
  for (const Unknown& c : cases) {
    FakeProfileStore unknown;
    unknown.files[iniPath] = c.content;
    SettingsFile f{unknown, iniPath};
    settings.keyNames.fill("kept");
    settings.keyCodes.fill("kept");
    EXPECT_FALSE(f.load(settings)) << c.what;
    EXPECT_EQ(names(), std::vector<Text>(6, "kept")) << c.what;
    EXPECT_EQ(codes(), std::vector<Text>(6, "kept")) << c.what;
    fillForSave({"A键", "B键", "C键", "D键", "E键", "F键"}, {"65", "66", "67", "68", "69", "70"});
    EXPECT_FALSE(f.save(settings)) << c.what;
    EXPECT_EQ(unknown.calls, (std::vector<std::string>{"read C:\\T/key.ini", "read C:\\T/key.ini"})) << c.what;
    EXPECT_EQ(unknown.files[iniPath], c.content) << c.what;
    EXPECT_EQ(f.readEntry("keys", "1"), "") << c.what;
  }
}

// A key's name is its code's byte followed by 键. From 0x81 up that byte is a GBK lead byte and
// pairs with 键's first byte (keypad minus BD BC FC reads as 郊 and a lone FC), so code page 936
// turned its last byte into "?" for good in a Unicode file. Every code now comes back as the name
// it was, from a GBK file byte for byte as always, and from every Unicode form.
TEST_F(Settings, EveryCapturedNameComesBackFromEveryEncodingAsItWas) {
  const struct {
    const char* what;
    Text empty;
  } files[] = {
      {"GBK", ""},
      {"UTF-16 LE", "\xFF\xFE"},
      {"UTF-16 BE", "\xFE\xFF"},
      {"UTF-8", "\xEF\xBB\xBF"},
  };
  for (const auto& kind : files) {
    for (int code = 0x80; code <= 0xFF; code += 6) {
      FakeProfileStore disk;
      disk.files[iniPath] = kind.empty;
      std::vector<Text> six;
      for (int n = 0; n < 6; ++n) six.push_back(keyDisplayName(static_cast<std::uint8_t>(std::min(code + n, 0xFF))));
      fillForSave(six, std::vector<Text>(6, "1"));
      SettingsFile f{disk, iniPath};
      EXPECT_TRUE(f.save(settings));
      if (kind.empty.empty()) {
        EXPECT_NE(disk.files[iniPath].find("1=" + six[0] + "\r\n"), Text::npos) << "a GBK file keeps the bytes";
      }
      settings = KeyIni();
      EXPECT_TRUE(f.load(settings));
      EXPECT_EQ(names(), six) << kind.what << " from code " << code;
    }
  }
}

// In a Unicode file the name shows 键 as 键; its first byte, which is no character of its own,
// goes as a private-use character (U+EF00 + the byte). So does any other byte that code page 936
// cannot carry over: a lone lead byte, a lead byte before a byte that cannot follow it.
TEST_F(Settings, AKeypadMinusNameInAUtf16FileIsItsByteAndJian) {
  store.files[iniPath] = utf16Bytes(u"[key]\r\n");
  fillForSave({"\xBD\xBC\xFC", "A键", "A\xBD", "\xBD\xBC\xFC\x7F", "", ""}, std::vector<Text>(6));
  EXPECT_TRUE(file.save(settings));
  EXPECT_EQ(store.files[iniPath], utf16Bytes(u"[key]\r\n1=\uEFBD键\r\n2=A键\r\n3=A\uEFBD\r\n4=郊\uEFFC\x7F\r\n5=\r\n6=\r\n"
                                             u"[keys]\r\n1=\r\n2=\r\n3=\r\n4=\r\n5=\r\n6=\r\n"));
}

// --- Size -------------------------------------------------------------------------------------

// A key.ini that someone pasted a great deal into is neither loaded nor written; one just at the
// limit still loads.
TEST_F(Settings, AFileAboveTheSizeLimitIsNeitherLoadedNorWritten) {
  const Text head = "[keys]\r\n1=81\r\n;";
  const Text huge = head + Text(profileSizeLimit + 1 - head.size(), 'x');
  store.files[iniPath] = huge;
  settings.keyNames.fill("kept");
  settings.keyCodes.fill("kept");
  EXPECT_FALSE(file.load(settings));
  EXPECT_EQ(names(), std::vector<Text>(6, "kept"));
  EXPECT_EQ(codes(), std::vector<Text>(6, "kept"));
  EXPECT_FALSE(file.save(settings));
  EXPECT_EQ(store.calls, (std::vector<std::string>{"read C:\\T/key.ini", "read C:\\T/key.ini"}));
  EXPECT_EQ(store.files[iniPath].size(), huge.size());

  store.files[iniPath] = huge.substr(0, profileSizeLimit);
  EXPECT_TRUE(file.load(settings));
  EXPECT_EQ(settings.keyCodes[0], "81");
}

// Nor does a save make a file above the limit: the next start would not read it.
TEST_F(Settings, ASaveThatWouldPassTheSizeLimitWritesNothing) {
  const Text head = "[keys]\r\n1=81\r\n;";
  const Text full = head + Text(profileSizeLimit - 2 - head.size(), 'x') + "\r\n";
  store.files[iniPath] = full;
  fillForSave({"A键", "", "", "", "", ""}, {"65", "", "", "", "", ""});
  EXPECT_FALSE(file.save(settings));
  EXPECT_EQ(store.calls, std::vector<std::string>{"read C:\\T/key.ini"});
  EXPECT_EQ(store.files[iniPath], full);
}

// --- Deep folders -------------------------------------------------------------------------------

// Beyond MAX_PATH the wide file functions take only the \\?\ form, where "/" is no separator. A
// key.ini of 257 units could be read, but its key.ini.new, of 261, was never written.
TEST(ExtendedLengthPath, IsThePrefixedFormBeyondMaxPathOnly) {
  const FilePath folder249 = u"C:\\" + FilePath(244, u'd') + u"\\x";
  ASSERT_EQ(filePath(folder249).size(), 257u);
  struct PathCase {
    FilePath given;
    FilePath handed;
  };
  const FilePath server = u"\\\\server\\share\\" + FilePath(250, u's');
  const PathCase cases[] = {
      {u"C:\\T/key.ini", u"C:\\T/key.ini"},
      {filePath(folder249), filePath(folder249)},
      {replacementPath(filePath(folder249)), u"\\\\?\\" + folder249 + u"\\key.ini.new"},
      {u"d:/" + FilePath(257, u'a'), u"\\\\?\\d:\\" + FilePath(257, u'a')},
      {u"C:\\" + FilePath(256, u'a'), u"C:\\" + FilePath(256, u'a')},  // 259 units: as it is
      {filePath(server), u"\\\\?\\UNC\\server\\share\\" + FilePath(250, u's') + u"\\key.ini"},
      {u"\\\\?\\C:\\" + FilePath(300, u'a'), u"\\\\?\\C:\\" + FilePath(300, u'a')},
      {FilePath(300, u'a') + u"/key.ini", FilePath(300, u'a') + u"/key.ini"},  // relative: no such form
  };
  for (const PathCase& c : cases) EXPECT_EQ(extendedLengthPath(c.given), c.handed) << utf8Of(c.given);
}

// The state option (tray icon and sounds) the same way, in its own entry beside the game-only one:
// each option is written only once chosen, whatever the other did.
TEST_F(Settings, TheStateOptionIsReadFromItsOwnEntry) {
  const GameOnlyCase cases[] = {{nullptr, false, false}, {"1", true, true}, {"0", false, true}, {"on", false, true}};
  for (const GameOnlyCase& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "no entry");
    store.files[iniPath] = defaultContent() + "[remap]\r\ngameonly=1\r\n" +
                           (c.stored ? Text("showstate=") + c.stored + "\r\n" : Text());
    settings.showState = !c.checked;
    settings.showStateChosen = !c.chosen;
    EXPECT_TRUE(file.load(settings));
    EXPECT_EQ(settings.showState, c.checked);
    EXPECT_EQ(settings.showStateChosen, c.chosen);
    EXPECT_TRUE(settings.gameOnly);
  }
}

TEST_F(Settings, TheStateOptionIsWrittenOnlyOnceChosenAndLeavesTheGameOnlyEntryAlone) {
  store.files[iniPath] = defaultContent();
  fillForSave({"小键盘8", "小键盘5", "小键盘2", "小键盘1", "小键盘4", "小键盘7"}, {"104", "101", "98", "97", "100", "103"});
  settings.showState = true;
  EXPECT_TRUE(file.save(settings));
  EXPECT_EQ(store.files[iniPath], defaultContent());
  EXPECT_EQ(store.files[iniPath].size(), 121u);
  settings.showStateChosen = true;
  EXPECT_TRUE(file.save(settings));
  EXPECT_EQ(store.files[iniPath], defaultContent() + "[remap]\r\nshowstate=1\r\n");
  settings.gameOnlyChosen = true;
  settings.showState = false;
  EXPECT_TRUE(file.save(settings));
  EXPECT_EQ(store.files[iniPath], defaultContent() + "[remap]\r\nshowstate=0\r\ngameonly=0\r\n");
}

}  // namespace
