#include "settings/settings_file.h"

#include <string>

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

namespace {

// Notepad's "Unicode": UTF-16 little-endian behind the byte-order mark FF FE.
bool isUtf16(const Text& bytes) { return bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE'; }

// The units of a UTF-16 file, its mark included; an odd last byte is not a unit and is kept aside.
std::u16string unitsOf(const Text& bytes) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  return units;
}

Text bytesOf(const std::u16string& units) {
  Text bytes;
  for (char16_t unit : units) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

std::u16string widened(const Text& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace

Text withProfileEdits(const Text& bytes, const std::vector<ProfileEdit>& edits, ProfileStore& store) {
  if (!isUtf16(bytes)) {
    Text content = bytes;
    for (const ProfileEdit& e : edits) {
      content = withProfileValue(content, e.section, e.entry, profileValueToWrite(e.value));
    }
    return content;
  }
  // Only the edited lines go through code page 936: every other line keeps its UTF-16 units,
  // characters GBK has no bytes for included.
  std::u16string content = unitsOf(bytes);
  for (const ProfileEdit& e : edits) {
    content = withProfileValue(content, widened(e.section), widened(e.entry),
                               profileValueToWrite(store.utf16FromGbk(e.value)));
  }
  return bytesOf(content) + (bytes.size() % 2 ? bytes.substr(bytes.size() - 1) : Text());
}

Text profileValueIn(const Text& bytes, const Text& section, const Text& entry, ProfileStore& store) {
  if (!isUtf16(bytes)) return profileValue(bytes, section, entry);
  return store.gbkFromUtf16(profileValue(unitsOf(bytes), widened(section), widened(entry)));
}

void SettingsFile::ensureFile() {
  if (store.fileExists(path)) return;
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
  if (path.empty() || read(content) == FileRead::Unreadable) return false;
  for (std::size_t i = 0; i < settings.keyNames.size(); ++i) {
    settings.keyNames[i] = profileValueIn(content, keyNameSection, std::to_string(i + 1), store);
  }
  for (std::size_t i = 0; i < settings.keyCodes.size(); ++i) {
    settings.keyCodes[i] = profileValueIn(content, keyCodeSection, std::to_string(i + 1), store);
  }
  const Text gameOnly = profileValueIn(content, gameOnlySection, gameOnlyEntry, store);
  settings.gameOnlyChosen = !gameOnly.empty();
  settings.gameOnly = gameOnly == "1";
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
  Text content;
  const FileRead before = path.empty() ? FileRead::Unreadable : read(content);
  if (before == FileRead::Unreadable) return false;
  const Text after = withProfileEdits(content, edits, store);
  if (before == FileRead::Read && after == content) return true;
  // A new file beside key.ini takes its place only once it holds every byte: a full disk, a crash
  // or a failed step leaves the old file whole.
  // A virus scanner or a sync client that opens the new file or key.ini the moment it is written
  // makes the replacement fail for a while: it is tried again as a read is.
  const FilePath replacement = replacementPath(path);
  for (int tried = 0; tried < readTries; ++tried) {
    if (tried > 0) store.pause(readPauseMilliseconds);
    if (store.writeFile(replacement, after) && store.replaceFile(replacement, path)) return true;
    store.removeFile(replacement);
  }
  return false;
}

Text SettingsFile::readEntry(const Text& section, const Text& entry) {
  Text content;
  if (section.empty() || entry.empty() || path.empty() || read(content) != FileRead::Read) return Text();
  return profileValueIn(content, section, entry, store);
}
