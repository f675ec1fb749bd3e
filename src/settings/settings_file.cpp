#include "settings/settings_file.h"

#include <algorithm>
#include <string>

#include "base/ascii.h"
#include "settings/profile_text.h"

FilePath runDirectory(const FilePath& modulePath) {
  const std::size_t lastSlash = modulePath.rfind(u'\\');
  if (lastSlash == FilePath::npos) return FilePath();
  return modulePath.substr(0, lastSlash);
}

FilePath filePath(const FilePath& folder) { return folder + u"/key.ini"; }

FilePath replacementPath(const FilePath& path) { return path + u".new"; }

const Text& defaultContent() {
  static const Text content =
      "[key]\r\n1=小键盘8\r\n2=小键盘5\r\n3=小键盘2\r\n4=小键盘1\r\n5=小键盘4\r\n6=小键盘7\r\n"
      "[keys]\r\n1=104\r\n2=101\r\n3=98\r\n4=97\r\n5=100\r\n6=103\r\n";
  return content;
}

FilePath extendedLengthPath(const FilePath& path) {
  constexpr std::size_t longestPlainPath = 259;
  // The \\?\ and \\.\ forms are handed on as they are.
  const bool prefixed = path.compare(0, 4, u"\\\\?\\") == 0 || path.compare(0, 4, u"\\\\.\\") == 0;
  if (path.size() <= longestPlainPath || prefixed) return path;
  FilePath backslashed = path;
  std::replace(backslashed.begin(), backslashed.end(), u'/', u'\\');
  const char16_t letter = lowerAscii(backslashed[0]);
  if (letter >= u'a' && letter <= u'z' && backslashed.compare(1, 2, u":\\") == 0) return u"\\\\?\\" + backslashed;
  if (backslashed.compare(0, 2, u"\\\\") == 0) return u"\\\\?\\UNC\\" + backslashed.substr(2);
  // A relative path has no such form.
  return path;
}

namespace {

// A key.ini.new that a save wrote to its end: a form the program reads, ending with a whole line,
// with every entry a save writes. A write cut short ends in the middle of a line, in the zero
// bytes a FAT volume gives a file whose data never reached the disk, or before its last entries.
bool isCompleteSave(const Text& content) {
  if (!endsWithWholeLine(content)) return false;
  for (const char* section : {keyNameSection, keyCodeSection}) {
    for (int n = 1; n <= 6; ++n) {
      if (!profileHasEntryIn(content, section, std::to_string(n))) return false;
    }
  }
  return true;
}

// On FAT32 and exFAT a replacing rename is a delete followed by a rename: power lost between the
// two leaves only key.ini.new, which then holds the player's last save whole.
bool adoptedCompleteSave(ProfileStore& store, const FilePath& path) {
  const FilePath replacement = replacementPath(path);
  Text content;
  return store.readFile(replacement, content) == FileRead::Read && isCompleteSave(content) &&
         store.renameFile(replacement, path);
}

// What the program may load from and write to: a file it read whole in an encoding it can tell,
// or no file. Held by another program, too large, or in an unknown encoding, the file is left as
// it is: a save would write over choices the program never saw, or append to a file it cannot read.
bool isEditable(FileRead read, const Text& content) {
  return (read == FileRead::Read || read == FileRead::Missing) && profileEncodingOf(content) != ProfileEncoding::Unknown;
}

}  // namespace

void SettingsFile::ensureFile() {
  if (store.fileExists(path) || adoptedCompleteSave(store, path)) return;
  // A search can fail for other reasons than a missing file; only a file made here is hidden.
  if (store.createFile(path, defaultContent())) store.setHidden(path);
}

FileRead SettingsFile::read(Text& content) {
  FileRead result = store.readFile(path, content);
  for (int tried = 1; result == FileRead::Unreadable && tried < readTries; ++tried) {
    store.pause(readPauseMilliseconds);
    result = store.readFile(path, content);
  }
  if (result != FileRead::Read) content.clear();
  return result;
}

bool SettingsFile::load(KeyIni& settings) {
  Text content;
  if (path.empty() || !isEditable(read(content), content)) return false;
  for (std::size_t i = 0; i < settings.keyNames.size(); ++i) {
    settings.keyNames[i] = profileValueIn(content, keyNameSection, std::to_string(i + 1), store);
  }
  for (std::size_t i = 0; i < settings.keyCodes.size(); ++i) {
    settings.keyCodes[i] = profileValueIn(content, keyCodeSection, std::to_string(i + 1), store);
  }
  const Text gameOnly = profileValueIn(content, gameOnlySection, gameOnlyEntry, store);
  settings.gameOnlyChosen = !gameOnly.empty();
  settings.gameOnly = gameOnly == "1";
  const Text showState = profileValueIn(content, gameOnlySection, showStateEntry, store);
  settings.showStateChosen = !showState.empty();
  settings.showState = showState == "1";
  return true;
}

bool SettingsFile::save(const KeyIni& settings) {
  std::vector<ProfileEdit> edits;
  for (std::size_t i = 0; i < settings.keyNames.size(); ++i) {
    edits.push_back({keyNameSection, std::to_string(i + 1), settings.keyNames[i]});
  }
  for (std::size_t i = 0; i < settings.keyCodes.size(); ++i) {
    edits.push_back({keyCodeSection, std::to_string(i + 1), settings.keyCodes[i]});
  }
  if (settings.gameOnlyChosen) edits.push_back({gameOnlySection, gameOnlyEntry, settings.gameOnly ? "1" : "0"});
  if (settings.showStateChosen) edits.push_back({gameOnlySection, showStateEntry, settings.showState ? "1" : "0"});
  Text content;
  const FileRead before = path.empty() ? FileRead::Unreadable : read(content);
  if (!isEditable(before, content)) return false;
  const Text after = withProfileEdits(content, edits, store);
  if (before == FileRead::Read && after == content) return true;
  // Nothing is made that the next start would not read.
  if (after.size() > profileSizeLimit) return false;
  // Windows neither replaces nor rewrites a read-only file: no use trying again, or waiting.
  if (before == FileRead::Read && store.isReadOnly(path)) return false;
  // A new file beside key.ini takes its place only once it holds every byte: a full disk, a crash
  // or a failed step leaves the old file whole.
  // A virus scanner or a sync client that opens the new file or key.ini the moment it is written
  // makes the replacement fail for a while: it is tried again as a read is.
  const FilePath replacement = replacementPath(path);
  for (int tried = 0; tried < readTries; ++tried) {
    if (tried > 0) store.pause(readPauseMilliseconds);
    const FileWrite written = store.writeFile(replacement, after);
    if (written == FileWrite::Written && store.replaceFile(replacement, path)) return true;
    // A folder where the player may change key.ini but not add a file (an administrator gave
    // users the file, not the folder): key.ini is rewritten in place, from the same one read.
    if (written == FileWrite::NotCreated) return before == FileRead::Read && store.rewriteFile(path, after);
    store.removeFile(replacement);
  }
  return false;
}

Text SettingsFile::readEntry(const Text& section, const Text& entry) {
  Text content;
  if (section.empty() || entry.empty() || path.empty() || read(content) != FileRead::Read) return Text();
  return profileValueIn(content, section, entry, store);
}
