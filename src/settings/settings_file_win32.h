#pragma once
// key.ini through the wide Windows file functions: the folder's name may hold characters the
// ANSI code page cannot spell, and the file's own bytes never pass through that code page.
#include "settings/settings_file.h"

struct Win32ProfileStore final : ProfileStore {
  bool fileExists(const FilePath& path) override;
  bool createFile(const FilePath& path, const Text& content) override;
  void setHidden(const FilePath& path) override;
  bool isReadOnly(const FilePath& path) override;
  FileRead readFile(const FilePath& path, Text& content) override;
  FileWrite writeFile(const FilePath& path, const Text& content) override;
  bool rewriteFile(const FilePath& path, const Text& content) override;
  bool replaceFile(const FilePath& from, const FilePath& to) override;
  bool renameFile(const FilePath& from, const FilePath& to) override;
  void removeFile(const FilePath& path) override;
  void pause(int milliseconds) override;
  std::u16string utf16FromGbk(const Text& gbk) override;
  Text gbkFromUtf16(const std::u16string& utf16) override;
};

// The folder of the running executable, determined on the first call (at start-up) and kept.
const FilePath& processRunDirectory();

// The program's key.ini beside its executable.
SettingsFile& programSettingsFile();
