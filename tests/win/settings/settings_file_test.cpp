// key.ini against the real file functions, each test in a folder of its own whose name holds
// Chinese and Korean: no ANSI code page spells both. The same tests run under code pages 936,
// 1252 and 932: the file's bytes are GBK whatever the system's code page.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/settings_view.h"
#include "fakes/fake_main_window.h"
#include "settings/settings_file_win32.h"

namespace {

const wchar_t* w(const FilePath& path) { return reinterpret_cast<const wchar_t*>(path.c_str()); }

Text readBytes(const FilePath& path) {
  HANDLE file = CreateFileW(w(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  Text bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

void writeBytes(const FilePath& path, const Text& bytes) {
  HANDLE file = CreateFileW(w(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

DWORD attributesOf(const FilePath& path) { return GetFileAttributesW(w(path)); }

std::size_t countOf(const Text& haystack, const Text& needle) {
  std::size_t count = 0;
  for (std::size_t at = haystack.find(needle); at != Text::npos; at = haystack.find(needle, at + 1)) ++count;
  return count;
}

// Removes a folder and everything in it, hidden and read-only files included.
void removeTree(const FilePath& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(w(folder + u"\\*"), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::u16string name(reinterpret_cast<const char16_t*>(found.cFileName));
      if (name == u"." || name == u"..") continue;
      const FilePath inside = folder + u"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        removeTree(inside);
      } else {
        SetFileAttributesW(w(inside), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(w(inside));
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(w(folder));
}

// key.ini opened by another program (a virus scanner, a sync client, a second copy of the tool
// in the middle of its save) with the given sharing, until release().
struct HeldFile {
  HANDLE handle;
  HeldFile(const FilePath& path, DWORD sharing)
      : handle(CreateFileW(w(path), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~HeldFile() { release(); }
  void release() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
  }
};

class SettingsFileWin : public ::testing::Test {
 protected:
  FilePath folder;
  FilePath path;
  Win32ProfileStore store;
  FakeMainWindow window;
  AppState state;
  std::array<KeySlot, 6>& slots = state.slots;

  void SetUp() override {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    static int serial = 0;
    const std::wstring name = std::wstring(temp) + L"tavrik-settings-" + std::to_wstring(GetCurrentProcessId()) +
                              L"-" + std::to_wstring(++serial) + L" 魔兽争霸 工具 \uAC8C\uC784 \uB3C4\uAD6C";
    folder.assign(name.begin(), name.end());
    ASSERT_TRUE(CreateDirectoryW(w(folder), nullptr)) << GetLastError();
    path = filePath(folder);
  }

  void TearDown() override { removeTree(folder); }

  SettingsFile file() { return SettingsFile{store, path}; }
  // key.ini as the program loads it into the window and the slots, and saves it from them.
  bool load() {
    SettingsFile settings = file();
    return loadKeyIni(settings, state, window);
  }
  bool save() {
    SettingsFile settings = file();
    return saveKeyIni(settings, state, window);
  }

  std::vector<Text> boxTexts() {
    std::vector<Text> texts;
    for (const KeySlot& slot : slots) texts.push_back(window.texts[slot.keyBox]);
    return texts;
  }
  std::vector<Text> codes() {
    std::vector<Text> texts;
    for (const KeySlot& slot : slots) texts.push_back(slot.keyCodeText);
    return texts;
  }
  void fillForSave(const std::vector<Text>& names, const std::vector<Text>& keyCodes) {
    for (std::size_t i = 0; i < 6; ++i) {
      window.texts[slots[i].keyBox] = names[i];
      slots[i].keyCodeText = keyCodes[i];
    }
  }
  bool loadFresh() {
    window = FakeMainWindow();
    for (KeySlot& slot : slots) slot.keyCodeText = "stale";
    return load();
  }
};

const std::vector<Text> twelveEmpty(6, Text());

TEST_F(SettingsFileWin, AMissingFileIsCreatedWithTheExactDefaultBytesAndHidden) {
  file().ensureFile();
  EXPECT_EQ(readBytes(path), defaultContent());
  // Wine reports every regular file with the archive bit as well.
  EXPECT_EQ(attributesOf(path) & ~static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE),
            static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
  loadFresh();
  EXPECT_EQ(boxTexts(), (std::vector<Text>{"小键盘8", "小键盘5", "小键盘2", "小键盘1", "小键盘4", "小键盘7"}));
  EXPECT_EQ(codes(), (std::vector<Text>{"104", "101", "98", "97", "100", "103"}));
}

TEST_F(SettingsFileWin, AHiddenFileIsFoundByTheDirectorySearchAndLeftAlone) {
  writeBytes(path, "[key]\r\n1=x\r\n");
  SetFileAttributesW(w(path), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  file().ensureFile();
  EXPECT_EQ(readBytes(path), "[key]\r\n1=x\r\n");
}

TEST_F(SettingsFileWin, AnExistingFileIsNeverRewrittenNorHidden) {
  struct Case {
    const char* content;
    DWORD attributes;
  };
  const Case cases[] = {
      {"", FILE_ATTRIBUTE_NORMAL},
      {"[keys]\r\n1=65\r\n", FILE_ATTRIBUTE_NORMAL},
      {"", FILE_ATTRIBUTE_READONLY},
  };
  for (const Case& c : cases) {
    writeBytes(path, c.content);
    SetFileAttributesW(w(path), c.attributes);
    const DWORD before = attributesOf(path);
    file().ensureFile();
    EXPECT_EQ(readBytes(path), c.content);
    EXPECT_EQ(attributesOf(path), before) << c.content;
    EXPECT_FALSE(attributesOf(path) & FILE_ATTRIBUTE_HIDDEN);
    SetFileAttributesW(w(path), FILE_ATTRIBUTE_NORMAL);
  }
}

// The real store behind a directory search that misses every file, as one can that fails for
// another reason than a missing file (a folder that cannot be listed, a passing error).
struct SearchMissingTheFile final : ProfileStore {
  Win32ProfileStore real;
  bool fileExists(const FilePath&) override { return false; }
  bool createFile(const FilePath& path, const Text& content) override { return real.createFile(path, content); }
  void setHidden(const FilePath& path) override { real.setHidden(path); }
  FileRead readFile(const FilePath& path, Text& content) override { return real.readFile(path, content); }
  bool writeFile(const FilePath& path, const Text& content) override { return real.writeFile(path, content); }
  bool replaceFile(const FilePath& from, const FilePath& to) override { return real.replaceFile(from, to); }
  void removeFile(const FilePath& path) override { real.removeFile(path); }
  void pause(int milliseconds) override { real.pause(milliseconds); }
  std::u16string utf16FromGbk(const Text& gbk) override { return real.utf16FromGbk(gbk); }
  Text gbkFromUtf16(const std::u16string& utf16) override { return real.gbkFromUtf16(utf16); }
};

TEST_F(SettingsFileWin, AFileTheSearchMissesKeepsEveryByteAndStaysUnhidden) {
  const Text sixKeys = "[key]\r\n1=Q键\r\n2=W键\r\n3=E键\r\n4=R键\r\n5=T键\r\n6=Y键\r\n"
                       "[keys]\r\n1=81\r\n2=87\r\n3=69\r\n4=82\r\n5=84\r\n6=89\r\n";
  writeBytes(path, sixKeys);
  const DWORD before = attributesOf(path);
  SearchMissingTheFile store;
  SettingsFile{store, path}.ensureFile();
  EXPECT_EQ(readBytes(path), sixKeys);
  EXPECT_EQ(attributesOf(path), before);
}

TEST_F(SettingsFileWin, AnEmptyFileLoadsTwelveEmptyTextsAndASaveWritesAllTwelveEntries) {
  writeBytes(path, "");
  loadFresh();
  EXPECT_EQ(boxTexts(), twelveEmpty);
  EXPECT_EQ(codes(), twelveEmpty);

  fillForSave({"A键", "", "小键盘2", "F1键", "", "ESC键"}, {"65", "", "98", "112", "", "27"});
  save();
  const Text saved = readBytes(path);
  EXPECT_EQ(countOf(saved, "[key]\r\n"), 1u) << saved;
  EXPECT_EQ(countOf(saved, "[keys]\r\n"), 1u) << saved;
  EXPECT_EQ(countOf(saved, "=") , 12u) << saved;
  EXPECT_NE(saved.find("1=A键\r\n"), Text::npos) << saved;
  EXPECT_NE(saved.find("2=\r\n"), Text::npos) << "an empty box is kept as an empty entry: " << saved;
  EXPECT_LT(saved.find("[key]"), saved.find("[keys]"));

  loadFresh();
  EXPECT_EQ(boxTexts(), (std::vector<Text>{"A键", "", "小键盘2", "F1键", "", "ESC键"}));
  EXPECT_EQ(codes(), (std::vector<Text>{"65", "", "98", "112", "", "27"}));
}

TEST_F(SettingsFileWin, AFileWithOnlyKeysLoadsTheCodesAndEmptyBoxes) {
  writeBytes(path, "[keys]\r\n1=81\r\n2=abc\r\n3=98\r\n4=97\r\n5=100\r\n6=103\r\n");
  loadFresh();
  EXPECT_EQ(boxTexts(), twelveEmpty);
  EXPECT_EQ(codes(), (std::vector<Text>{"81", "abc", "98", "97", "100", "103"}));
}

TEST_F(SettingsFileWin, AValueTooLongForTheBufferLoadsAsItsFirst10239Bytes) {
  Text value;
  for (int i = 0; i < 20000; ++i) value += static_cast<char>('a' + i % 26);
  writeBytes(path, "[keys]\r\n1=" + value + "\r\n2=98\r\n");
  loadFresh();
  EXPECT_EQ(slots[0].keyCodeText.size(), 10239u);
  EXPECT_EQ(slots[0].keyCodeText, value.substr(0, 10239));
  EXPECT_EQ(slots[1].keyCodeText, "98");
}

TEST_F(SettingsFileWin, SectionNamesMatchInAnyLetterCaseAndASaveUpdatesThemInPlace) {
  writeBytes(path, "[KEY]\r\n1=Q键\r\n[Keys]\r\n1=81\r\n");
  loadFresh();
  EXPECT_EQ(window.texts[Control::keyBox1], "Q键");
  EXPECT_EQ(slots[0].keyCodeText, "81");

  fillForSave({"W键", "", "", "", "", ""}, {"87", "", "", "", "", ""});
  save();
  const Text saved = readBytes(path);
  EXPECT_EQ(countOf(saved, "["), 2u) << "no second [key] or [keys]: " << saved;
  loadFresh();
  EXPECT_EQ(window.texts[Control::keyBox1], "W键");
  EXPECT_EQ(slots[0].keyCodeText, "87");
}

TEST_F(SettingsFileWin, ValuesLoseOuterBlanksAndEnclosingQuotes) {
  writeBytes(path,
             "[key]\r\n"
             "1=  小键盘8  \r\n"
             "2=\"A键\"\r\n"
             "3='B键'\r\n"
             "4=\" 键\"\r\n"
             "5=\"C键\r\n"
             "6=\t D键 \t\r\n"
             "[keys]\r\n"
             "1 = 104 \r\n");
  loadFresh();
  EXPECT_EQ(boxTexts(), (std::vector<Text>{"小键盘8", "A键", "B键", " 键", "\"C键", "D键"}));
  EXPECT_EQ(slots[0].keyCodeText, "104");
}

TEST_F(SettingsFileWin, OtherSectionsEntriesAndLinesSurviveASave) {
  writeBytes(path,
             "; written by hand\r\n"
             "[other]\r\n"
             "x=1\r\n"
             "[key]\r\n"
             "1=old\r\n"
             "7=keep\r\n"
             "[keys]\r\n"
             "1=11\r\n"
             "[last]\r\n"
             "y=2\r\n");
  fillForSave({"A键", "B键", "C键", "D键", "E键", "F键"}, {"65", "66", "67", "68", "69", "70"});
  save();
  const Text saved = readBytes(path);
  EXPECT_NE(saved.find("; written by hand"), Text::npos) << saved;
  SettingsFile f = file();
  EXPECT_EQ(f.readEntry("other", "x"), "1");
  EXPECT_EQ(f.readEntry("key", "7"), "keep");
  EXPECT_EQ(f.readEntry("last", "y"), "2");
  EXPECT_EQ(f.readEntry("key", "1"), "A键");
  EXPECT_EQ(f.readEntry("keys", "6"), "70");
}

TEST_F(SettingsFileWin, TheSpaceKeysNameComesBackWithItsSpace) {
  fillForSave({" 键", "键 ", "A键", "\t键", "", "小键盘7"}, {"32", "32", "65", "9", "", "103"});
  save();
  const Text saved = readBytes(path);
  EXPECT_NE(saved.find("1=\" 键\"\r\n"), Text::npos) << saved;
  EXPECT_NE(saved.find("3=A键\r\n"), Text::npos) << "other values are written unchanged: " << saved;
  loadFresh();
  EXPECT_EQ(boxTexts(), (std::vector<Text>{" 键", "键 ", "A键", "\t键", "", "小键盘7"}));
  EXPECT_EQ(codes(), (std::vector<Text>{"32", "32", "65", "9", "", "103"}));
}

// Captured Enter is named "\r键" and the Clear key (keypad 5 with Num Lock off) "\f键". Unquoted,
// the next start dropped those bytes and showed "键".
TEST_F(SettingsFileWin, EnterAndClearComeBackWithTheirControlCharacters) {
  file().ensureFile();
  fillForSave({"\r键", "\f键", "键\r", "\v键", "A键", "小键盘7"}, {"13", "12", "13", "11", "65", "103"});
  EXPECT_TRUE(save());
  EXPECT_NE(readBytes(path).find("1=\"\r键\"\r\n"), Text::npos);
  EXPECT_TRUE(loadFresh());
  EXPECT_EQ(boxTexts(), (std::vector<Text>{"\r键", "\f键", "键\r", "\v键", "A键", "小键盘7"}));
  EXPECT_EQ(codes(), (std::vector<Text>{"13", "12", "13", "11", "65", "103"}));
}

// Keypad minus is named BD BC FC: 189, then the two bytes of 键, so the name ends in a lone lead
// byte. Taken through a code page, that byte was lost, and every other such entry of the file came
// back from the next save with a "?" in its place.
TEST_F(SettingsFileWin, NamesAreSavedAndLoadedByteForByteALoneLeadByteIncluded) {
  file().ensureFile();
  writeBytes(path, defaultContent() + "[other]\r\nx=\xBD\xBC\xFC\r\n");
  fillForSave({"\xBD\xBC\xFC", "A键", "小键盘2", "\xBE\xBC\xFC", "", "\x81"}, {"189", "65", "98", "190", "", "129"});
  save();
  const Text saved = readBytes(path);
  EXPECT_EQ(saved,
            "[key]\r\n1=\xBD\xBC\xFC\r\n2=A键\r\n3=小键盘2\r\n4=\xBE\xBC\xFC\r\n5=\r\n6=\x81\r\n"
            "[keys]\r\n1=189\r\n2=65\r\n3=98\r\n4=190\r\n5=\r\n6=129\r\n"
            "[other]\r\nx=\xBD\xBC\xFC\r\n");
  loadFresh();
  EXPECT_EQ(boxTexts(), (std::vector<Text>{"\xBD\xBC\xFC", "A键", "小键盘2", "\xBE\xBC\xFC", "", "\x81"}));
  EXPECT_EQ(codes(), (std::vector<Text>{"189", "65", "98", "190", "", "129"}));
}

// A capture of A on the default file changes exactly its two lines: the file a Chinese system
// wrote is the file every other system writes.
TEST_F(SettingsFileWin, ACaptureOfAChangesOnlyItsTwoLinesOfTheDefaultFile) {
  file().ensureFile();
  loadFresh();
  window.texts[Control::keyBox1] = "A键";
  slots[0].keyCodeText = "65";
  save();
  Text expected = defaultContent();
  expected.replace(expected.find("1=小键盘8"), Text("1=小键盘8").size(), "1=A\xBC\xFC");
  expected.replace(expected.find("1=104"), 5, "1=65");
  EXPECT_EQ(readBytes(path), expected);
  EXPECT_EQ(attributesOf(path) & FILE_ATTRIBUTE_HIDDEN, static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN))
      << "a save keeps the file hidden";
}

// Windows refuses to replace a read-only file. Wine running as root would replace it, and would
// write through the attribute; the store refuses by itself.
TEST_F(SettingsFileWin, AReadOnlyFileLoadsAndItsSaveFailsSilently) {
  for (const bool heldForReading : {false, true}) {
    file().ensureFile();
    SetFileAttributesW(w(path), FILE_ATTRIBUTE_READONLY);
    // Read-only alone, and read-only while another program reads it and lets no one write.
    std::unique_ptr<HeldFile> reader(heldForReading ? new HeldFile(path, FILE_SHARE_READ) : nullptr);
    EXPECT_TRUE(loadFresh());
    EXPECT_EQ(window.texts[Control::keyBox1], "小键盘8");
    EXPECT_EQ(slots[5].keyCodeText, "103");
    fillForSave({"A键", "B键", "C键", "D键", "E键", "F键"}, {"65", "66", "67", "68", "69", "70"});
    EXPECT_FALSE(save());
    reader.reset();
    EXPECT_EQ(readBytes(path), defaultContent());
    EXPECT_TRUE(attributesOf(path) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(readBytes(replacementPath(path)), "<missing>") << "the new file is not left behind";
    loadFresh();
    EXPECT_EQ(window.texts[Control::keyBox1], "小键盘8") << "the failed save left nothing behind";
    SetFileAttributesW(w(path), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(w(path));
  }
}

TEST_F(SettingsFileWin, AFolderThatCannotBeWrittenGivesEmptyBoxesAndNoCrash) {
  // A plain file where the folder should be: nothing can be created inside it.
  writeBytes(folder + u"\\notafolder", "x");
  path = filePath(folder + u"\\notafolder");
  file().ensureFile();
  EXPECT_TRUE(loadFresh());
  EXPECT_EQ(boxTexts(), twelveEmpty);
  EXPECT_EQ(codes(), twelveEmpty);
  fillForSave({"A键", "B键", "C键", "D键", "E键", "F键"}, {"65", "66", "67", "68", "69", "70"});
  EXPECT_FALSE(save());
  EXPECT_EQ(readBytes(path), "<missing>");
  EXPECT_EQ(readBytes(folder + u"\\notafolder"), "x");
}

const Text playersKeys = "; mine\r\n[key]\r\n1=Q键\r\n2=W键\r\n3=E键\r\n4=R键\r\n5=T键\r\n6=Y键\r\n"
                         "[keys]\r\n1=81\r\n2=87\r\n3=69\r\n4=82\r\n5=84\r\n6=89\r\n";

// GetModuleFileNameA turned every character of the folder's name that the code page lacks into
// "?": the player's keys were never loaded and never saved.
TEST_F(SettingsFileWin, TheFileIsFoundInAFolderWhoseNameTheCodePageCannotSpell) {
  // 乗 is 81 5C in GBK: a byte walk that missed its lead byte took its second byte for a backslash.
  const wchar_t* const names[] = {L"魔兽争霸 工具", L"\uAC8C\uC784 \uB3C4\uAD6C", L"乗"};
  for (const wchar_t* name : names) {
    const std::wstring wide(name);
    const FilePath named = folder + u"\\" + FilePath(wide.begin(), wide.end());
    ASSERT_TRUE(CreateDirectoryW(w(named), nullptr));
    path = filePath(runDirectory(named + u"\\tavrik.exe"));
    EXPECT_EQ(path, named + u"/key.ini");

    file().ensureFile();
    EXPECT_EQ(readBytes(named + u"\\key.ini"), defaultContent());
    writeBytes(path, playersKeys);
    EXPECT_TRUE(loadFresh());
    EXPECT_EQ(boxTexts(), (std::vector<Text>{"Q键", "W键", "E键", "R键", "T键", "Y键"}));
    EXPECT_EQ(codes(), (std::vector<Text>{"81", "87", "69", "82", "84", "89"}));
    window.texts[Control::keyBox1] = "A键";
    slots[0].keyCodeText = "65";
    EXPECT_TRUE(save());
    Text expected = playersKeys;
    expected.replace(expected.find("1=Q键"), Text("1=Q键").size(), "1=A键");
    expected.replace(expected.find("1=81"), 4, "1=65");
    EXPECT_EQ(readBytes(named + u"\\key.ini"), expected);
  }
}

// Held without sharing by another program through every try of the read: nothing is loaded, so
// the close has nothing to write over the player's keys with. A save while the file is still held
// is refused the same way.
TEST_F(SettingsFileWin, AFileHeldWithoutSharingIsNeitherLoadedNorWrittenOver) {
  writeBytes(path, playersKeys);
  HeldFile other(path, 0);
  ASSERT_NE(other.handle, INVALID_HANDLE_VALUE);
  FakeMainWindow layout;
  EXPECT_FALSE(loadFresh());
  EXPECT_EQ(window.texts, layout.texts) << "the boxes keep their own texts";
  EXPECT_TRUE(window.calls.empty());
  fillForSave(twelveEmpty, twelveEmpty);
  EXPECT_FALSE(save());
  other.release();
  EXPECT_EQ(readBytes(path), playersKeys);
  EXPECT_EQ(readBytes(replacementPath(path)), "<missing>");
}

// The real file functions, with each pause between two tries of a read handed to the test first:
// what another program does meanwhile then happens between two tries by design, not by timing.
struct PausingStore final : ProfileStore {
  Win32ProfileStore real;
  std::function<void()> duringPause;
  int pauses = 0;
  bool fileExists(const FilePath& p) override { return real.fileExists(p); }
  bool createFile(const FilePath& p, const Text& content) override { return real.createFile(p, content); }
  void setHidden(const FilePath& p) override { real.setHidden(p); }
  FileRead readFile(const FilePath& p, Text& content) override { return real.readFile(p, content); }
  bool writeFile(const FilePath& p, const Text& content) override { return real.writeFile(p, content); }
  bool replaceFile(const FilePath& from, const FilePath& to) override { return real.replaceFile(from, to); }
  void removeFile(const FilePath& p) override { real.removeFile(p); }
  void pause(int milliseconds) override {
    ++pauses;
    if (duringPause) duringPause();
    real.pause(milliseconds);
  }
  std::u16string utf16FromGbk(const Text& gbk) override { return real.utf16FromGbk(gbk); }
  Text gbkFromUtf16(const std::u16string& utf16) override { return real.gbkFromUtf16(utf16); }
};

// Released while the read is tried again (here in the first pause after a refused try), the file loads.
TEST_F(SettingsFileWin, AFileReleasedWithinTheRetriesLoads) {
  writeBytes(path, playersKeys);
  HeldFile other(path, 0);
  ASSERT_NE(other.handle, INVALID_HANDLE_VALUE);
  PausingStore pausing;
  pausing.duringPause = [&other] { other.release(); };
  for (KeySlot& slot : slots) slot.keyCodeText = "stale";
  SettingsFile settings{pausing, path};
  EXPECT_TRUE(loadKeyIni(settings, state, window));
  EXPECT_EQ(pausing.pauses, 1) << "the first try was refused, the second read the file";
  EXPECT_EQ(codes(), (std::vector<Text>{"81", "87", "69", "82", "84", "89"}));
}

// The new content goes to a file of its own beside key.ini. When that file cannot be written, or
// cannot take key.ini's place, key.ini keeps every byte of the old content.
TEST_F(SettingsFileWin, ASaveThatCannotReplaceTheFileLeavesTheOldOneWhole) {
  writeBytes(path, playersKeys);
  fillForSave({"A键", "B键", "C键", "D键", "E键", "F键"}, {"65", "66", "67", "68", "69", "70"});

  // The new file's name taken by a folder: nothing can be written there.
  ASSERT_TRUE(CreateDirectoryW(w(replacementPath(path)), nullptr));
  EXPECT_FALSE(save());
  EXPECT_EQ(readBytes(path), playersKeys);
  RemoveDirectoryW(w(replacementPath(path)));

  // key.ini open in another program that lets others read and write it but not delete it.
  HeldFile other(path, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(other.handle, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(save());
  other.release();
  EXPECT_EQ(readBytes(path), playersKeys);
  EXPECT_EQ(readBytes(replacementPath(path)), "<missing>") << "the new file is not left behind";

  EXPECT_TRUE(save());
  EXPECT_NE(readBytes(path).find("1=A键\r\n"), Text::npos);
  EXPECT_EQ(readBytes(replacementPath(path)), "<missing>");
}

TEST_F(SettingsFileWin, ASaveKeepsTheHiddenAndSystemAttributes) {
  const DWORD cases[] = {FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM};
  for (const DWORD attributes : cases) {
    writeBytes(path, playersKeys);
    SetFileAttributesW(w(path), attributes);
    const DWORD before = attributesOf(path) & ~static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE);
    fillForSave({"A键", "B键", "C键", "D键", "E键", "F键"}, {"65", "66", "67", "68", "69", "70"});
    EXPECT_TRUE(save()) << attributes;
    EXPECT_EQ(attributesOf(path) & ~static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE), before) << attributes;
    SetFileAttributesW(w(path), FILE_ATTRIBUTE_NORMAL);
  }
}

// Notepad's "Unicode": UTF-16 LE behind the byte-order mark FF FE.
Text utf16Bytes(const std::wstring& text) {
  Text bytes = "\xFF\xFE";
  for (wchar_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

TEST_F(SettingsFileWin, AUtf16FileIsLoadedAndSavedInUtf16WithEveryOtherLineAsItWas) {
  // Korean and the accented letter have no GBK bytes; they are in lines the save leaves alone.
  const std::wstring others = L"; \uD55C\uAD6D\uC5B4 caf\u00E9\r\n[other]\r\nx=\u00EB\r\n";
  writeBytes(path, utf16Bytes(others + L"[key]\r\n1=小键盘8\r\n2=\" 键\"\r\n[keys]\r\n1=104\r\n2=32\r\n"));
  EXPECT_TRUE(loadFresh());
  EXPECT_EQ(boxTexts(), (std::vector<Text>{"小键盘8", " 键", "", "", "", ""}));
  EXPECT_EQ(codes(), (std::vector<Text>{"104", "32", "", "", "", ""}));

  fillForSave({"Q键", " 键", "\r键", "\xBD\xBC\xFC", "", "小键盘7"}, {"81", "32", "13", "189", "", "103"});
  EXPECT_TRUE(save());
  // A lone lead byte has no UTF-16 character: code page 936 gives it a stand-in.
  const Text saved = readBytes(path);
  EXPECT_EQ(saved.substr(0, utf16Bytes(others + L"[key]\r\n1=Q键\r\n2=\" 键\"\r\n3=\"\r键\"\r\n4=\u90CA").size()),
            utf16Bytes(others + L"[key]\r\n1=Q键\r\n2=\" 键\"\r\n3=\"\r键\"\r\n4=\u90CA"));
  EXPECT_NE(saved.find(utf16Bytes(L"\r\n5=\r\n6=小键盘7\r\n[keys]\r\n1=81\r\n2=32\r\n3=13\r\n4=189\r\n5=\r\n6=103\r\n")
                           .substr(2)),
            Text::npos);
  EXPECT_EQ(countOf(saved, "\xFF\xFE"), 1u);
  EXPECT_EQ(saved.size() % 2, 0u);
  EXPECT_TRUE(loadFresh());
  EXPECT_EQ(boxTexts()[0], "Q键");
  EXPECT_EQ(boxTexts()[2], "\r键");
  EXPECT_EQ(codes(), (std::vector<Text>{"81", "32", "13", "189", "", "103"}));
}

// An editor's UTF-8 keeps its mark and is read and written as bytes, as it always was: codes
// load, names are written as GBK.
TEST_F(SettingsFileWin, AUtf8FileKeepsItsMarkAndIsTakenAsBytes) {
  writeBytes(path, "\xEF\xBB\xBF[keys]\r\n1=81\r\n2=87\r\n");
  EXPECT_TRUE(loadFresh());
  EXPECT_EQ(codes(), (std::vector<Text>{"81", "87", "", "", "", ""}));
  fillForSave({"A键", "", "", "", "", ""}, {"65", "87", "", "", "", ""});
  EXPECT_TRUE(save());
  EXPECT_EQ(readBytes(path), "\xEF\xBB\xBF[keys]\r\n1=65\r\n2=87\r\n3=\r\n4=\r\n5=\r\n6=\r\n"
                             "[key]\r\n1=A\xBC\xFC\r\n2=\r\n3=\r\n4=\r\n5=\r\n6=\r\n");
}

TEST(ProcessRunDirectory, IsTheFolderOfTheRunningExecutable) {
  wchar_t module[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, module, MAX_PATH);
  const std::wstring modulePath(module);
  const FilePath& folder = processRunDirectory();
  ASSERT_FALSE(folder.empty());
  const std::wstring wideFolder(folder.begin(), folder.end());
  EXPECT_EQ(modulePath.substr(0, wideFolder.size() + 1), wideFolder + L"\\");
  EXPECT_EQ(modulePath.find(L'\\', wideFolder.size() + 1), std::wstring::npos);
  EXPECT_EQ(programSettingsFile().path, folder + u"/key.ini");
}

}  // namespace
