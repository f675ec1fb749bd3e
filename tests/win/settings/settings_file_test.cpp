// key.ini against the real file functions, each test in a folder of its own whose name holds
// Chinese and Korean: no ANSI code page spells both. The same tests run under code pages 936,
// 1252 and 932: the file's bytes are GBK whatever the system's code page.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/settings_view.h"
#include "fakes/fake_main_window.h"
#include "remap/key_slots.h"
#include "settings/settings_file_win32.h"

namespace {

const wchar_t* w(const FilePath& path) { return reinterpret_cast<const wchar_t*>(path.c_str()); }

// The test's own file calls take any path at any length, as the program's do.
Text readBytes(const FilePath& path) {
  HANDLE file = CreateFileW(w(extendedLengthPath(path)), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  Text bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

void writeBytes(const FilePath& path, const Text& bytes) {
  HANDLE file = CreateFileW(w(extendedLengthPath(path)), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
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
  HANDLE search = FindFirstFileW(w(extendedLengthPath(folder + u"\\*")), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::u16string name(reinterpret_cast<const char16_t*>(found.cFileName));
      if (name == u"." || name == u"..") continue;
      const FilePath inside = folder + u"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        removeTree(inside);
      } else {
        SetFileAttributesW(w(extendedLengthPath(inside)), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(w(extendedLengthPath(inside)));
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(w(extendedLengthPath(folder)));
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
  bool load(SettingsFile settings) { return loadKeyIni(settings, state, window); }
  bool load() { return load(file()); }
  bool save(SettingsFile settings) { return saveKeyIni(settings, state, window); }
  bool save() { return save(file()); }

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

// The real store with every call written down, and a directory search that can be made to miss
// every file, as one can that fails for another reason than a missing file (a folder that cannot
// be listed, a passing error).
struct WatchedStore final : ProfileStore {
  Win32ProfileStore real;
  bool searchMisses = false;
  std::vector<std::string> calls;
  bool fileExists(const FilePath& path) override {
    calls.push_back("exists");
    return !searchMisses && real.fileExists(path);
  }
  bool createFile(const FilePath& path, const Text& content) override {
    calls.push_back("create");
    return real.createFile(path, content);
  }
  void setHidden(const FilePath& path) override {
    calls.push_back("hide");
    real.setHidden(path);
  }
  bool isReadOnly(const FilePath& path) override {
    calls.push_back("read-only?");
    return real.isReadOnly(path);
  }
  FileRead readFile(const FilePath& path, Text& content) override {
    calls.push_back("read");
    return real.readFile(path, content);
  }
  FileWrite writeFile(const FilePath& path, const Text& content) override {
    calls.push_back("write");
    return real.writeFile(path, content);
  }
  bool rewriteFile(const FilePath& path, const Text& content) override {
    calls.push_back("rewrite");
    return real.rewriteFile(path, content);
  }
  bool replaceFile(const FilePath& from, const FilePath& to) override {
    calls.push_back("replace");
    return real.replaceFile(from, to);
  }
  bool renameFile(const FilePath& from, const FilePath& to) override {
    calls.push_back("rename");
    return real.renameFile(from, to);
  }
  void removeFile(const FilePath& path) override {
    calls.push_back("remove");
    real.removeFile(path);
  }
  void pause(int milliseconds) override {
    calls.push_back("pause");
    real.pause(milliseconds);
  }
  std::u16string utf16FromGbk(const Text& gbk) override { return real.utf16FromGbk(gbk); }
  Text gbkFromUtf16(const std::u16string& utf16) override { return real.gbkFromUtf16(utf16); }
};

TEST_F(SettingsFileWin, AFileTheSearchMissesKeepsEveryByteAndStaysUnhidden) {
  const Text sixKeys = "[key]\r\n1=Q键\r\n2=W键\r\n3=E键\r\n4=R键\r\n5=T键\r\n6=Y键\r\n"
                       "[keys]\r\n1=81\r\n2=87\r\n3=69\r\n4=82\r\n5=84\r\n6=89\r\n";
  writeBytes(path, sixKeys);
  // A whole key.ini.new beside it does not take its place either.
  writeBytes(replacementPath(path), defaultContent());
  const DWORD before = attributesOf(path);
  WatchedStore watched;
  watched.searchMisses = true;
  SettingsFile{watched, path}.ensureFile();
  EXPECT_EQ(readBytes(path), sixKeys);
  EXPECT_EQ(attributesOf(path), before);
  EXPECT_EQ(readBytes(replacementPath(path)), defaultContent());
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
    // Given up at once: no new file written and removed again six times, no pause on the way out.
    WatchedStore watched;
    EXPECT_FALSE(save(SettingsFile{watched, path}));
    EXPECT_EQ(watched.calls, (std::vector<std::string>{"read", "read-only?"}));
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
  bool isReadOnly(const FilePath& p) override { return real.isReadOnly(p); }
  FileRead readFile(const FilePath& p, Text& content) override { return real.readFile(p, content); }
  FileWrite writeFile(const FilePath& p, const Text& content) override { return real.writeFile(p, content); }
  bool rewriteFile(const FilePath& p, const Text& content) override { return real.rewriteFile(p, content); }
  bool replaceFile(const FilePath& from, const FilePath& to) override { return real.replaceFile(from, to); }
  bool renameFile(const FilePath& from, const FilePath& to) override { return real.renameFile(from, to); }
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

  // A leftover new file held by another program without sharing: it cannot be written.
  writeBytes(replacementPath(path), "leftover");
  {
    HeldFile scanner(replacementPath(path), 0);
    ASSERT_NE(scanner.handle, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(save());
    EXPECT_EQ(readBytes(path), playersKeys);
  }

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

// UTF-16 in one byte order, behind its byte-order mark or without one.
Text unicodeBytes(const std::wstring& text, bool bigEndian, bool mark) {
  Text bytes;
  for (wchar_t unit : (mark ? L"\uFEFF" : L"") + text) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    bytes.push_back(bigEndian ? high : low);
    bytes.push_back(bigEndian ? low : high);
  }
  return bytes;
}

// Notepad's "Unicode": UTF-16 LE behind the byte-order mark FF FE.
Text utf16Bytes(const std::wstring& text) { return unicodeBytes(text, false, true); }

TEST_F(SettingsFileWin, AUtf16FileIsLoadedAndSavedInUtf16WithEveryOtherLineAsItWas) {
  // Korean and the accented letter have no GBK bytes; they are in lines the save leaves alone.
  const std::wstring others = L"; \uD55C\uAD6D\uC5B4 caf\u00E9\r\n[other]\r\nx=\u00EB\r\n";
  writeBytes(path, utf16Bytes(others + L"[key]\r\n1=小键盘8\r\n2=\" 键\"\r\n[keys]\r\n1=104\r\n2=32\r\n"));
  EXPECT_TRUE(loadFresh());
  EXPECT_EQ(boxTexts(), (std::vector<Text>{"小键盘8", " 键", "", "", "", ""}));
  EXPECT_EQ(codes(), (std::vector<Text>{"104", "32", "", "", "", ""}));

  fillForSave({"Q键", " 键", "\r键", "\xBD\xBC\xFC", "", "小键盘7"}, {"81", "32", "13", "189", "", "103"});
  EXPECT_TRUE(save());
  // Keypad minus is 189 and 键: its lone byte goes as U+EFBD, a character of private use, and 键
  // stays 键. Code page 936 made it 郊 and a "?" that never came back.
  EXPECT_EQ(readBytes(path), utf16Bytes(others + L"[key]\r\n1=Q键\r\n2=\" 键\"\r\n3=\"\r键\"\r\n4=\uEFBD键\r\n5=\r\n"
                                                 L"6=小键盘7\r\n[keys]\r\n1=81\r\n2=32\r\n3=13\r\n4=189\r\n5=\r\n6=103\r\n"));
  EXPECT_TRUE(loadFresh());
  EXPECT_EQ(boxTexts(), (std::vector<Text>{"Q键", " 键", "\r键", "\xBD\xBC\xFC", "", "小键盘7"}));
  EXPECT_EQ(codes(), (std::vector<Text>{"81", "32", "13", "189", "", "103"}));
}

Text utf8Of(const std::wstring& text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  Text utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &utf8[0], length, nullptr, nullptr);
  return utf8;
}

// Notepad's "Unicode big endian" (FE FF), UTF-16 without a mark in either order, and UTF-8 with
// its mark or without: each is read and written in its own form. Read as GBK, the boxes of the
// first three came up empty and the save appended ASCII lines; UTF-8 showed its names garbled and
// got GBK names in it.
TEST_F(SettingsFileWin, EachUnicodeFormIsReadAndWrittenInItself) {
  struct Form {
    const char* what;
    std::function<Text(const std::wstring&)> bytes;
  };
  const Form forms[] = {
      {"UTF-16 BE with its mark", [](const std::wstring& t) { return unicodeBytes(t, true, true); }},
      {"UTF-16 BE without a mark", [](const std::wstring& t) { return unicodeBytes(t, true, false); }},
      {"UTF-16 LE without a mark", [](const std::wstring& t) { return unicodeBytes(t, false, false); }},
      {"UTF-8 with its mark", [](const std::wstring& t) { return "\xEF\xBB\xBF" + utf8Of(t); }},
      {"UTF-8 without a mark, as Notepad saves a new file", [](const std::wstring& t) { return utf8Of(t); }},
  };
  const std::wstring others = L"; \uD55C\uAD6D\uC5B4 \u4E00\r\n[other]\r\nx=\u00EB\r\n";
  for (const Form& form : forms) {
    SCOPED_TRACE(form.what);
    writeBytes(path, form.bytes(others + L"[key]\r\n1=小键盘8\r\n2=\" 键\"\r\n[keys]\r\n1=104\r\n2=32\r\n"));
    EXPECT_TRUE(loadFresh());
    EXPECT_EQ(boxTexts(), (std::vector<Text>{"小键盘8", " 键", "", "", "", ""}));
    EXPECT_EQ(codes(), (std::vector<Text>{"104", "32", "", "", "", ""}));
    fillForSave({"Q键", " 键", "", "\xBD\xBC\xFC", "", "小键盘7"}, {"81", "32", "", "189", "", "103"});
    EXPECT_TRUE(save());
    EXPECT_EQ(readBytes(path), form.bytes(others + L"[key]\r\n1=Q键\r\n2=\" 键\"\r\n3=\r\n4=\uEFBD键\r\n5=\r\n6=小键盘7\r\n"
                                                   L"[keys]\r\n1=81\r\n2=32\r\n3=\r\n4=189\r\n5=\r\n6=103\r\n"));
    EXPECT_TRUE(loadFresh());
    EXPECT_EQ(boxTexts(), (std::vector<Text>{"Q键", " 键", "", "\xBD\xBC\xFC", "", "小键盘7"}));
  }
}

// Files whose encoding the program cannot tell are left exactly as they are: nothing loaded,
// nothing written, no line appended, no new file left beside them.
TEST_F(SettingsFileWin, AFileInAnEncodingTheProgramCannotTellIsLeftAsItIs) {
  const Text cases[] = {
      Text("\xFF\xFE\0\0[\0\0\0k\0\0\0e\0\0\0y\0\0\0]\0\0\0\r\0\0\0\n\0\0\0", 32),  // UTF-32 LE
      playersKeys + Text(300, '\0'),                                                     // a tail of zeros
  };
  for (const Text& content : cases) {
    writeBytes(path, content);
    FakeMainWindow layout;
    EXPECT_FALSE(loadFresh());
    EXPECT_EQ(window.texts, layout.texts);
    fillForSave({"A键", "B键", "C键", "D键", "E键", "F键"}, {"65", "66", "67", "68", "69", "70"});
    EXPECT_FALSE(save());
    EXPECT_EQ(readBytes(path), content);
    EXPECT_EQ(readBytes(replacementPath(path)), "<missing>");
  }
}

// Every captured name from 0x80 up, its byte a GBK lead byte or no character at all, goes through
// a UTF-16 file with the system's own code page 936 and comes back as the name it was.
TEST_F(SettingsFileWin, EveryCapturedNameComesBackFromAUtf16File) {
  for (int code = 0x80; code <= 0xFF; code += 6) {
    writeBytes(path, "\xFF\xFE");
    std::vector<Text> six;
    for (int n = 0; n < 6; ++n) six.push_back(keyDisplayName(static_cast<std::uint8_t>(std::min(code + n, 0xFF))));
    fillForSave(six, std::vector<Text>(6, "1"));
    EXPECT_TRUE(save());
    EXPECT_TRUE(loadFresh());
    EXPECT_EQ(boxTexts(), six) << "from code " << code;
  }
}

// --- A save cut short, a folder that takes no new file, a huge file, a deep folder ------------

const Text sixCodes = "[key]\r\n1=Q键\r\n2=W键\r\n3=E键\r\n4=R键\r\n5=T键\r\n6=Y键\r\n"
                      "[keys]\r\n1=81\r\n2=87\r\n3=69\r\n4=82\r\n5=84\r\n6=89\r\n";

// Power lost between the delete and the rename that a replacing move is on FAT: key.ini.new alone,
// whole and hidden as the save made it. It becomes key.ini, hidden, with every byte.
TEST_F(SettingsFileWin, AWholeKeyIniNewLeftAloneBecomesKeyIni) {
  writeBytes(replacementPath(path), playersKeys);
  SetFileAttributesW(w(replacementPath(path)), FILE_ATTRIBUTE_HIDDEN);
  file().ensureFile();
  EXPECT_EQ(readBytes(path), playersKeys);
  EXPECT_EQ(readBytes(replacementPath(path)), "<missing>");
  EXPECT_TRUE(attributesOf(path) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_TRUE(loadFresh());
  EXPECT_EQ(boxTexts(), (std::vector<Text>{"Q键", "W键", "E键", "R键", "T键", "Y键"}));
}

// A key.ini.new that a write left unfinished: cut inside a line, before the last entries, or in
// the zero bytes a FAT volume shows where data never reached the disk. Never taken for key.ini.
TEST_F(SettingsFileWin, AKeyIniNewCutShortIsNotTakenForKeyIni) {
  const Text cases[] = {
      "",
      sixCodes.substr(0, sixCodes.size() - 2),
      sixCodes.substr(0, sixCodes.find("5=84")),
      sixCodes.substr(0, 40) + Text(sixCodes.size() - 40, '\0'),
  };
  for (const Text& cut : cases) {
    writeBytes(replacementPath(path), cut);
    file().ensureFile();
    EXPECT_EQ(readBytes(path), defaultContent()) << cut;
    EXPECT_EQ(readBytes(replacementPath(path)), cut);
    DeleteFileW(w(path));
  }
}

// An administrator gave users key.ini, not its folder; here the new file's name is taken by a
// folder, and the system refuses the new file in the same words (access denied). key.ini is then
// rewritten in place from its one read: longer, then shorter, its hidden attribute kept.
TEST_F(SettingsFileWin, AFolderThatTakesNoNewFileGetsKeyIniRewrittenInPlace) {
  writeBytes(path, playersKeys);
  SetFileAttributesW(w(path), FILE_ATTRIBUTE_HIDDEN);
  ASSERT_TRUE(CreateDirectoryW(w(replacementPath(path)), nullptr));
  WatchedStore watched;
  SettingsFile inPlace{watched, path};
  fillForSave({"小键盘8", "小键盘5", "小键盘2", "小键盘1", "小键盘4", "小键盘7"}, {"104", "101", "98", "97", "100", "103"});
  EXPECT_TRUE(save(inPlace));
  EXPECT_EQ(watched.calls, (std::vector<std::string>{"read", "read-only?", "write", "rewrite"}));
  const char* const digits[] = {"8", "5", "2", "1", "4", "7"};
  Text expected = "; mine\r\n[key]\r\n";
  for (int n = 0; n < 6; ++n) expected += std::to_string(n + 1) + "=小键盘" + digits[n] + "\r\n";
  expected += "[keys]\r\n1=104\r\n2=101\r\n3=98\r\n4=97\r\n5=100\r\n6=103\r\n";
  EXPECT_EQ(readBytes(path), expected);
  fillForSave({"A键", "", "", "", "", ""}, {"65", "", "", "", "", ""});
  EXPECT_TRUE(save(inPlace));
  EXPECT_EQ(readBytes(path), "; mine\r\n[key]\r\n1=A键\r\n2=\r\n3=\r\n4=\r\n5=\r\n6=\r\n"
                             "[keys]\r\n1=65\r\n2=\r\n3=\r\n4=\r\n5=\r\n6=\r\n");
  EXPECT_TRUE(attributesOf(path) & FILE_ATTRIBUTE_HIDDEN);
  RemoveDirectoryW(w(replacementPath(path)));
}

// A key.ini above the limit (someone pasted a great deal into it) is neither read whole nor
// written; one at the limit loads.
TEST_F(SettingsFileWin, AFileAboveTheSizeLimitIsNeitherLoadedNorWritten) {
  const Text head = "[keys]\r\n1=81\r\n;";
  const Text huge = head + Text(profileSizeLimit + 1 - head.size(), 'x');
  writeBytes(path, huge);
  EXPECT_FALSE(loadFresh());
  fillForSave({"A键", "", "", "", "", ""}, {"65", "", "", "", "", ""});
  EXPECT_FALSE(save());
  EXPECT_TRUE(readBytes(path) == huge);
  writeBytes(path, huge.substr(0, profileSizeLimit));
  EXPECT_TRUE(loadFresh());
  EXPECT_EQ(slots[0].keyCodeText, "81");
}

// A folder so deep that key.ini.new, and then key.ini itself, pass MAX_PATH: the file is made,
// loaded, saved and taken over from a key.ini.new alone. (Wine does not hold paths to the limit,
// so under Wine this pins what the program does, not what Windows would refuse.)
TEST_F(SettingsFileWin, KeyIniInAFolderBeyondMaxPathIsMadeLoadedAndSaved) {
  for (const std::size_t length : {257u, 300u}) {
    FilePath deep = folder;
    while (deep.size() + 8 < length) {
      const std::size_t room = length - 8 - deep.size() - 1;  // for the next folder's name
      deep += u"\\" + FilePath(room <= 100 ? room : room - 100 < 2 ? 90 : 100, length == 257 ? u'd' : u'e');
      ASSERT_TRUE(CreateDirectoryW(w(extendedLengthPath(deep)), nullptr));
    }
    path = filePath(deep);
    ASSERT_EQ(path.size(), length);
    file().ensureFile();
    EXPECT_EQ(readBytes(path), defaultContent());
    fillForSave({"A键", "", "", "", "", ""}, {"65", "", "", "", "", ""});
    EXPECT_TRUE(save());
    EXPECT_TRUE(loadFresh());
    EXPECT_EQ(window.texts[Control::keyBox1], "A键");
    EXPECT_TRUE(MoveFileExW(w(extendedLengthPath(path)), w(extendedLengthPath(replacementPath(path))), 0));
    file().ensureFile();
    EXPECT_TRUE(loadFresh());
    EXPECT_EQ(window.texts[Control::keyBox1], "A键") << "taken over from key.ini.new";
  }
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
