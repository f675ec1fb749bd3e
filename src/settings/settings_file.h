#pragma once
// key.ini beside the executable: the six key-box names in [key], the six key codes in [keys].
// Read once at start-up into a record, written once on the close road from one, through a narrow
// store interface so the rules are checked on the host and the real file functions under Windows.
// What the record means to the window and to remapping is for the program to say (app/).
#include <array>
#include <string>
#include <vector>

#include "base/text.h"
#include "settings/profile_encoding.h"

// A path as the wide file functions take it: the folder a player keeps the tool in may hold
// characters that the ANSI code page cannot spell.
using FilePath = std::u16string;

// What became of a read of the whole file.
enum class FileRead {
  Read,        // the content is the file's
  Missing,     // no file (or no folder) of that name
  Unreadable,  // the file is there but could not be opened or read, e.g. held without sharing
  TooLarge,    // the file is larger than profileSizeLimit and was not read
};

// No key.ini the program writes comes near it: a larger file is something else pasted or saved
// there, and is neither read nor written.
constexpr std::size_t profileSizeLimit = std::size_t(1) << 20;

// What became of a write of a new file.
enum class FileWrite {
  Written,     // every byte is on the disk
  NotCreated,  // no file may be created there: the folder lets no one add one, or the name is taken
               // by something that is no file
  Failed,      // anything else (a full disk, the file held by another program); it may hold part
               // of the bytes
};

// What the settings file needs of the system, the conversion of its names included.
struct ProfileStore : GbkConversion {
  // A directory entry of exactly that name exists (hidden and system files included).
  virtual bool fileExists(const FilePath& path) = 0;
  // A new file with exactly these bytes; true when it was made. A file of that name that exists
  // already is left as it is, even when the search above missed it.
  virtual bool createFile(const FilePath& path, const Text& content) = 0;
  // The file's attributes become hidden and nothing else.
  virtual void setHidden(const FilePath& path) = 0;
  // The file carries the read-only attribute.
  virtual bool isReadOnly(const FilePath& path) = 0;
  // The whole file's bytes into content (empty unless Read); a file above profileSizeLimit is not
  // read at all.
  virtual FileRead readFile(const FilePath& path, Text& content) = 0;
  // A file of exactly these bytes, made anew; one of that name that exists is replaced.
  virtual FileWrite writeFile(const FilePath& path, const Text& content) = 0;
  // The existing file's bytes become exactly these, in place: its attributes stay. Room for a
  // longer content is taken before a byte changes, so a full disk leaves the file as it was.
  virtual bool rewriteFile(const FilePath& path, const Text& content) = 0;
  // Puts the file `from` in the place of `to` in one step: `to` is then either all the old file
  // or all the new one. `to` keeps its hidden attribute; a read-only `to` is not replaced. False,
  // with both files as they were, when it could not be done.
  virtual bool replaceFile(const FilePath& from, const FilePath& to) = 0;
  // Gives the file `from` the name `to`, with its attributes, when nothing of that name exists.
  virtual bool renameFile(const FilePath& from, const FilePath& to) = 0;
  virtual void removeFile(const FilePath& path) = 0;
  // Waits before the next try of a read.
  virtual void pause(int milliseconds) = 0;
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

// The path as the wide file functions take it. Beyond MAX_PATH (259 units and the terminating
// zero) they take only the \\?\ form, in which a forward slash is no separator: a key.ini a few
// units under the limit could be read, but its key.ini.new never written.
FilePath extendedLengthPath(const FilePath& path);

// The exact 121 bytes of a newly created key.ini.
const Text& defaultContent();

// A read that finds the file held by another program (a copy of the tool in the middle of its
// save, a virus scanner, a sync client) is tried again after a pause, about a second in all.
constexpr int readTries = 6;
constexpr int readPauseMilliseconds = 200;

// What key.ini holds for the program.
struct KeyIni {
  std::array<Text, 6> keyNames;  // [key] 1 to 6: the names the key boxes show (GBK)
  std::array<Text, 6> keyCodes;  // [keys] 1 to 6: the slots' key codes
  // [remap] gameonly: whether the file holds it (or, for a save, the player changed it this run),
  // and whether it is "1".
  bool gameOnlyChosen = false;
  bool gameOnly = false;
  // [remap] showstate, the same way: the tray icon and sounds that show remapping's state.
  bool showStateChosen = false;
  bool showState = false;
};

struct SettingsFile {
  ProfileStore& store;
  FilePath path;

  // When no entry of its name exists: takes up a whole key.ini.new that a cut save left, or else
  // creates the file, hidden, with defaultContent. An existing file is never rewritten, repaired
  // or hidden.
  void ensureFile();
  // Names 1 to 6, codes 1 to 6 and the two options, from one read; a missing file or entry
  // gives an empty value. False, with the record as it was, when the file is there but could not
  // be read, is above profileSizeLimit or in an encoding the program cannot tell: a save would
  // then write over choices the program never saw, or append to a file it cannot read.
  bool load(KeyIni& settings);
  // Names 1 to 6, then codes 1 to 6 (an empty text as an empty value, nothing deleted), then, once
  // the file holds the game-only option or the player changed it (gameOnlyChosen), the option, and
  // the same for the state option (showStateChosen): a key.ini that never had an option keeps its
  // entries and gains nothing for it. One read, the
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
constexpr const char* showStateEntry = "showstate";
