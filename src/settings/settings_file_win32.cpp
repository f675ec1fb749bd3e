#include "settings/settings_file_win32.h"

#include <windows.h>

#include <string>

#include "base/gbk_win32.h"

namespace {

// wchar_t and char16_t are both UTF-16 units under Windows.
const wchar_t* wide(const FilePath& path) { return reinterpret_cast<const wchar_t*>(path.c_str()); }

bool writeAll(HANDLE file, const Text& content) {
  DWORD written = 0;
  return WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
         written == content.size();
}

}  // namespace

bool Win32ProfileStore::fileExists(const FilePath& path) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(wide(path), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

bool Win32ProfileStore::createFile(const FilePath& path, const Text& content) {
  // CREATE_NEW: an existing key.ini is never emptied, whatever made the search miss it.
  HANDLE file = CreateFileW(wide(path), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  writeAll(file, content);
  CloseHandle(file);
  return true;
}

void Win32ProfileStore::setHidden(const FilePath& path) { SetFileAttributesW(wide(path), FILE_ATTRIBUTE_HIDDEN); }

FileRead Win32ProfileStore::readFile(const FilePath& path, Text& content) {
  content.clear();
  HANDLE file = CreateFileW(wide(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileRead::Missing : FileRead::Unreadable;
  }
  char block[4096];
  DWORD got = 0;
  bool ok = true;
  while ((ok = ReadFile(file, block, sizeof block, &got, nullptr) != FALSE) && got > 0) content.append(block, got);
  CloseHandle(file);
  if (!ok) content.clear();
  return ok ? FileRead::Read : FileRead::Unreadable;
}

bool Win32ProfileStore::writeFile(const FilePath& path, const Text& content) {
  // A hidden leftover of an earlier run would make CREATE_ALWAYS refuse a file that is not hidden.
  SetFileAttributesW(wide(path), FILE_ATTRIBUTE_NORMAL);
  HANDLE file = CreateFileW(wide(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool written = writeAll(file, content) && FlushFileBuffers(file);
  return CloseHandle(file) && written;
}

bool Win32ProfileStore::replaceFile(const FilePath& from, const FilePath& to) {
  const DWORD attributes = GetFileAttributesW(wide(to));
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    // Windows refuses to replace a read-only file; Wine running as root would not.
    if (attributes & FILE_ATTRIBUTE_READONLY) return false;
    // A rename gives the name the new file's attributes: the new file takes the hidden one first.
    const DWORD kept = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    if (kept & ~FILE_ATTRIBUTE_ARCHIVE && !SetFileAttributesW(wide(from), kept)) return false;
  }
  return MoveFileExW(wide(from), wide(to), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

void Win32ProfileStore::removeFile(const FilePath& path) {
  SetFileAttributesW(wide(path), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(wide(path));
}

void Win32ProfileStore::pause(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }

std::u16string Win32ProfileStore::utf16FromGbk(const Text& gbk) {
  const std::wstring units = ::utf16FromGbk(gbk);
  return std::u16string(units.begin(), units.end());
}

Text Win32ProfileStore::gbkFromUtf16(const std::u16string& utf16) {
  return ::gbkFromUtf16(std::wstring(utf16.begin(), utf16.end()));
}

const FilePath& processRunDirectory() {
  static const FilePath folder = [] {
    // No 260-unit limit: the buffer grows until the whole path fits.
    std::wstring module(MAX_PATH, L'\0');
    for (;;) {
      const DWORD length = GetModuleFileNameW(nullptr, &module[0], static_cast<DWORD>(module.size()));
      if (length == 0) return FilePath();
      if (length < module.size()) return runDirectory(FilePath(module.begin(), module.begin() + length));
      if (module.size() >= 32768) return FilePath();
      module.resize(module.size() * 2);
    }
  }();
  return folder;
}

SettingsFile& programSettingsFile() {
  static Win32ProfileStore store;
  static SettingsFile file{store, filePath(processRunDirectory())};
  return file;
}
