#pragma once
// key.ini beside the executable: the six key-box names in [key], the six key codes in [keys].
// Read once at start-up into a record, written once on the close road from one, through a narrow
// store interface so the rules are checked on the host and the real file functions under Windows.
// What the record means to the window and to remapping is for the program to say (app/).
#include <array>
#include <string>
#include <vector>

#include "base/text.h"

// A path as the wide file functions take it: the folder a player keeps the tool in may hold
// characters that the ANSI code page cannot spell.
using FilePath = std::u16string;

// What became of a read of the whole file.
enum class FileRead {
  Read,        // the content is the file's
  Missing,     // no file (or no folder) of that name
  Unreadable,  // the file is there but could not be opened or read, e.g. held without sharing
};

// What the settings file needs of the system.
struct ProfileStore {
  virtual ~ProfileStore() = default;
  // A directory entry of exactly that name exists (hidden and system files included).
  virtual bool fileExists(const FilePath& path) = 0;
  // A new file with exactly these bytes; true when it was made. A file of that name that exists
  // already is left as it is, even when the search above missed it.
  virtual bool createFile(const FilePath& path, const Text& content) = 0;
  // The file's attributes become hidden and nothing else.
  virtual void setHidden(const FilePath& path) = 0;
  // The whole file's bytes into content (empty unless Read).
  virtual FileRead readFile(const FilePath& path, Text& content) = 0;
  // A file of exactly these bytes, on the disk when this returns true; one of that name that
  // exists is replaced. On false the file may hold part of the bytes.
  virtual bool writeFile(const FilePath& path, const Text& content) = 0;
  // Puts the file `from` in the place of `to` in one step: `to` is then either all the old file
  // or all the new one. `to` keeps its hidden attribute; a read-only `to` is not replaced. False,
  // with both files as they were, when it could not be done.
  virtual bool replaceFile(const FilePath& from, const FilePath& to) = 0;
  virtual void removeFile(const FilePath& path) = 0;
  // Waits before the next try of a read.
  virtual void pause(int milliseconds) = 0;
  // The program's one conversion (base/gbk_win32.h): its names are GBK bytes whatever the
  // system's code page.
  virtual std::u16string utf16FromGbk(const Text& gbk) = 0;
  virtual Text gbkFromUtf16(const std::u16string& utf16) = 0;
};

// The folder of a module path without its trailing backslash: C:\Games\Tool\x.exe gives
// C:\Games\Tool, C:\x.exe gives C:. Empty when the path holds no backslash. In UTF-16 no unit of
// another character is ever 0x5C, so the last backslash is the separator.
FilePath runDirectory(const FilePath& modulePath);

// runDirectory followed by "/key.ini": the Windows file functions take / as a separator.
FilePath filePath(const FilePath& runDirectory);

// Where a save writes the new content before it takes key.ini's place: beside it, so that the
// replacement is a rename within one folder.
FilePath replacementPath(const FilePath& path);

// The exact 121 bytes of a newly created key.ini.
const Text& defaultContent();

// A read that finds the file held by another program (a copy of the tool in the middle of its
// save, a virus scanner, a sync client) is tried again after a pause, about a second in all.
constexpr int readTries = 6;
constexpr int readPauseMilliseconds = 200;

// One entry to set in a save.
struct ProfileEdit {
  Text section;
  Text entry;
  Text value;  // GBK bytes, as the program keeps its texts
};

// The file's bytes with every edit applied, in the file's own encoding: GBK bytes, or UTF-16 LE
// when the file starts with that byte-order mark (Notepad's "Unicode"). Values are quoted when a
// read would drop their outer blanks.
Text withProfileEdits(const Text& bytes, const std::vector<ProfileEdit>& edits, ProfileStore& store);

// The entry's value in a file's bytes, as GBK bytes whatever the file's encoding.
Text profileValueIn(const Text& bytes, const Text& section, const Text& entry, ProfileStore& store);

// What key.ini holds for the program.
struct KeyIni {
  std::array<Text, 6> keyNames;  // [key] 1 to 6: the names the key boxes show (GBK)
  std::array<Text, 6> keyCodes;  // [keys] 1 to 6: the slots' key codes
  // [remap] gameonly: whether the file holds it (or, for a save, the player changed it this run),
  // and whether it is "1".
  bool gameOnlyChosen = false;
  bool gameOnly = false;
};

struct SettingsFile {
  ProfileStore& store;
  FilePath path;

  // Creates the file, hidden, with defaultContent when no entry of its name exists.
  // An existing file is never rewritten, repaired or hidden.
  void ensureFile();
  // Names 1 to 6, codes 1 to 6 and the game-only option, from one read; a missing file or entry
  // gives an empty value. False, with the record as it was, when the file is there but could not
  // be read: a save would then write over choices the program never saw.
  bool load(KeyIni& settings);
  // Names 1 to 6, then codes 1 to 6 (an empty text as an empty value, nothing deleted), then, once
  // the file holds the game-only option or the player changed it (gameOnlyChosen), the option: a
  // key.ini that never had the option keeps its twelve entries and nothing more. One read, the
  // edits in memory, one new file that takes key.ini's place. True when key.ini holds them; on
  // false it is as it was.
  bool save(const KeyIni& settings);
  // The value of one entry, read from the file.
  Text readEntry(const Text& section, const Text& entry);

 private:
  FileRead read(Text& content);
};

constexpr const char* keyNameSection = "key";
constexpr const char* keyCodeSection = "keys";
constexpr const char* gameOnlySection = "remap";
constexpr const char* gameOnlyEntry = "gameonly";
