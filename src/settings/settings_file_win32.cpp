#include "settings/settings_file_win32.h"

#include <windows.h>

#include <cstdint>
#include <string>

#include "base/gbk_win32.h"

namespace {

// wchar_t and char16_t are both UTF-16 units under Windows. Every path goes to the system in the
// form it takes at any length.
struct NativePath {
  std::wstring units;
  explicit NativePath(const FilePath& path) {
    const FilePath extended = extendedLengthPath(path);
    units.assign(extended.begin(), extended.end());
  }
  operator const wchar_t*() const { return units.c_str(); }
};

bool writeAll(HANDLE file, const Text& content) {
  DWORD written = 0;
  return WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
         written == content.size();
}

bool moveTo(HANDLE file, std::uint64_t offset) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) != FALSE;
}

}  // namespace

bool Win32ProfileStore::fileExists(const FilePath& path) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(NativePath(path), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

bool Win32ProfileStore::createFile(const FilePath& path, const Text& content) {
  // CREATE_NEW: an existing key.ini is never emptied, whatever made the search miss it.
  HANDLE file = CreateFileW(NativePath(path), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  writeAll(file, content);
  CloseHandle(file);
  return true;
}

void Win32ProfileStore::setHidden(const FilePath& path) { SetFileAttributesW(NativePath(path), FILE_ATTRIBUTE_HIDDEN); }

bool Win32ProfileStore::isReadOnly(const FilePath& path) {
  const DWORD attributes = GetFileAttributesW(NativePath(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

FileRead Win32ProfileStore::readFile(const FilePath& path, Text& content) {
  content.clear();
  HANDLE file = CreateFileW(NativePath(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileRead::Missing : FileRead::Unreadable;
  }
  LARGE_INTEGER size;
  FileRead result = FileRead::Read;
  if (!GetFileSizeEx(file, &size)) {
    result = FileRead::Unreadable;
  } else if (static_cast<std::uint64_t>(size.QuadPart) > profileSizeLimit) {
    result = FileRead::TooLarge;
  } else {
    content.reserve(static_cast<std::size_t>(size.QuadPart));
    char block[4096];
    DWORD got = 0;
    bool ok = true;
    while ((ok = ReadFile(file, block, sizeof block, &got, nullptr) != FALSE) && got > 0 &&
           content.size() <= profileSizeLimit) {
      content.append(block, got);
    }
    // A file that grew past the limit while it was read is as large as one that was.
    if (!ok) result = FileRead::Unreadable;
    if (content.size() > profileSizeLimit) result = FileRead::TooLarge;
  }
  CloseHandle(file);
  if (result != FileRead::Read) content.clear();
  return result;
}

FileWrite Win32ProfileStore::writeFile(const FilePath& path, const Text& content) {
  const NativePath native(path);
  // A hidden leftover of an earlier run would make CREATE_ALWAYS refuse a file that is not hidden.
  SetFileAttributesW(native, FILE_ATTRIBUTE_NORMAL);
  HANDLE file = CreateFileW(native, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_ACCESS_DENIED ? FileWrite::NotCreated : FileWrite::Failed;
  const bool written = writeAll(file, content) && FlushFileBuffers(file);
  return CloseHandle(file) && written ? FileWrite::Written : FileWrite::Failed;
}

bool Win32ProfileStore::rewriteFile(const FilePath& path, const Text& content) {
  // No sharing: a second copy of the tool that starts meanwhile finds the file held and tries
  // again, rather than reading it half rewritten.
  HANDLE file = CreateFileW(NativePath(path), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  bool done = GetFileSizeEx(file, &size) != FALSE;
  if (done && content.size() > static_cast<std::uint64_t>(size.QuadPart)) {
    done = moveTo(file, content.size()) && SetEndOfFile(file);
  }
  done = done && moveTo(file, 0) && writeAll(file, content) && SetEndOfFile(file) && FlushFileBuffers(file);
  return CloseHandle(file) && done;
}

bool Win32ProfileStore::replaceFile(const FilePath& from, const FilePath& to) {
  const NativePath source(from);
  const NativePath target(to);
  const DWORD attributes = GetFileAttributesW(target);
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    // Windows refuses to replace a read-only file; Wine running as root would not.
    if (attributes & FILE_ATTRIBUTE_READONLY) return false;
    // A rename gives the name the new file's attributes: the new file takes the hidden one first.
    const DWORD kept = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    if (kept & ~FILE_ATTRIBUTE_ARCHIVE && !SetFileAttributesW(source, kept)) return false;
  }
  return MoveFileExW(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool Win32ProfileStore::renameFile(const FilePath& from, const FilePath& to) {
  return MoveFileExW(NativePath(from), NativePath(to), MOVEFILE_WRITE_THROUGH) != FALSE;
}

void Win32ProfileStore::removeFile(const FilePath& path) {
  const NativePath native(path);
  SetFileAttributesW(native, FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(native);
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
