#include "settings/settings_file_win32.h"

#include <windows.h>

#include "settings/profile_text.h"

namespace {

enum class FileRead { Read, Missing, Unreadable };

// The whole file as bytes. A file that exists but cannot be read is told apart from a missing one,
// so that a write never replaces a file whose content it could not see.
FileRead readWholeFile(const Text& path, Text& content) {
  content.clear();
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileRead::Missing : FileRead::Unreadable;
  }
  char block[4096];
  DWORD got = 0;
  bool ok = true;
  while ((ok = ReadFile(file, block, sizeof block, &got, nullptr) != FALSE) && got > 0) content.append(block, got);
  CloseHandle(file);
  return ok ? FileRead::Read : FileRead::Unreadable;
}

// Rewrites the file in place: opening the existing file keeps its attributes (a hidden key.ini
// stays hidden), and a file held open by another program, or read-only, is left as it was.
void writeWholeFile(const Text& path, const Text& content) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  if (WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
      written == content.size()) {
    SetEndOfFile(file);
  }
  CloseHandle(file);
}

}  // namespace

bool isAnsiLeadByte(unsigned char lead) { return IsDBCSLeadByte(lead) != FALSE; }

bool Win32ProfileStore::fileExists(const Text& path) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

bool Win32ProfileStore::createFile(const Text& path, const Text& content) {
  // CREATE_NEW: an existing key.ini is never emptied, whatever made the search miss it.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  CloseHandle(file);
  return true;
}

void Win32ProfileStore::setHidden(const Text& path) { SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN); }

Text Win32ProfileStore::readProfileString(const Text& section, const Text& entry, const Text& path) {
  Text content;
  if (readWholeFile(path, content) != FileRead::Read) return Text();
  return profileValue(content, section, entry);
}

void Win32ProfileStore::writeProfileString(const Text& section, const Text& entry, const Text& value,
                                           const Text& path) {
  Text content;
  if (readWholeFile(path, content) == FileRead::Unreadable) return;
  writeWholeFile(path, withProfileValue(content, section, entry, value));
}

const Text& processRunDirectory() {
  static const Text folder = [] {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return Text();
    return runDirectory(Text(path, length), isAnsiLeadByte);
  }();
  return folder;
}

SettingsFile& programSettingsFile() {
  static Win32ProfileStore store;
  static SettingsFile file{store, filePath(processRunDirectory())};
  return file;
}
