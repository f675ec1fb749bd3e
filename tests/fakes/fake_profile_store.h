#pragma once
// A file system held in memory that records every call, so a test sees both what the settings
// file asked for and in which order, and can make any step fail.
#include <errno.h>
#include <iconv.h>

#include <map>
#include <string>
#include <vector>

#include "settings/settings_file.h"

// A path as UTF-8, for the call log and test messages.
inline std::string utf8Of(const std::u16string& units) {
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size()) c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Code page 936 as the C library knows it. What cannot be converted becomes "?", as Windows
// makes it: a lone lead byte going to UTF-16, a character GBK lacks going to GBK.
inline std::string convertedWithIconv(const char* to, const char* from, std::size_t unit, const std::string& in,
                                      const std::string& unknown) {
  iconv_t cd = iconv_open(to, from);
  std::string out;
  char* source = const_cast<char*>(in.data());
  std::size_t left = in.size();
  while (left > 0) {
    char buffer[256];
    char* target = buffer;
    std::size_t room = sizeof buffer;
    const bool failed = iconv(cd, &source, &left, &target, &room) == static_cast<std::size_t>(-1) && errno != E2BIG;
    out.append(buffer, target);
    if (failed) {
      out += unknown;
      const std::size_t skipped = left < unit ? left : unit;
      source += skipped;
      left -= skipped;
    }
  }
  iconv_close(cd);
  return out;
}

struct FakeProfileStore : ProfileStore {
  std::map<FilePath, Text> files;  // path -> content
  std::map<FilePath, bool> hidden;
  std::map<FilePath, bool> readOnly;
  bool searchFails = false;  // the directory search misses every file
  int unreadableReads = 0;   // reads of an existing file refused before one succeeds; -1: all of them
  bool writeFails = false;   // a write stops half-way, as on a full disk
  bool createRefused = false;  // the folder lets no one add a file; existing files may be changed
  int refusedReplaces = 0;    // replaces refused (key.ini or the new file held) before one succeeds; -1: all
  std::vector<std::string> calls;

  bool fileExists(const FilePath& path) override {
    calls.push_back("exists " + utf8Of(path));
    return !searchFails && files.count(path) != 0;
  }
  bool createFile(const FilePath& path, const Text& content) override {
    calls.push_back("create " + utf8Of(path));
    if (files.count(path)) return false;
    files[path] = content;
    hidden[path] = false;
    return true;
  }
  void setHidden(const FilePath& path) override {
    calls.push_back("hide " + utf8Of(path));
    hidden[path] = true;
  }
  bool isReadOnly(const FilePath& path) override {
    calls.push_back("read-only? " + utf8Of(path));
    return readOnly[path];
  }
  FileRead readFile(const FilePath& path, Text& content) override {
    calls.push_back("read " + utf8Of(path));
    content.clear();
    if (!files.count(path)) return FileRead::Missing;
    if (files[path].size() > profileSizeLimit) return FileRead::TooLarge;
    if (unreadableReads != 0) {
      if (unreadableReads > 0) --unreadableReads;
      return FileRead::Unreadable;
    }
    content = files[path];
    return FileRead::Read;
  }
  FileWrite writeFile(const FilePath& path, const Text& content) override {
    calls.push_back("write " + utf8Of(path));
    if (createRefused && !files.count(path)) return FileWrite::NotCreated;
    files[path] = writeFails ? content.substr(0, content.size() / 2) : content;
    return writeFails ? FileWrite::Failed : FileWrite::Written;
  }
  bool rewriteFile(const FilePath& path, const Text& content) override {
    calls.push_back("rewrite " + utf8Of(path));
    if (!files.count(path) || readOnly[path] || writeFails) return false;
    files[path] = content;
    return true;
  }
  bool replaceFile(const FilePath& from, const FilePath& to) override {
    calls.push_back("replace " + utf8Of(to) + " with " + utf8Of(from));
    if (!files.count(from) || readOnly[to]) return false;
    if (refusedReplaces != 0) {
      if (refusedReplaces > 0) --refusedReplaces;
      return false;
    }
    files[to] = files[from];
    files.erase(from);
    return true;
  }
  bool renameFile(const FilePath& from, const FilePath& to) override {
    calls.push_back("rename " + utf8Of(from) + " to " + utf8Of(to));
    if (!files.count(from) || files.count(to)) return false;
    files[to] = files[from];
    hidden[to] = hidden[from];
    files.erase(from);
    hidden.erase(from);
    return true;
  }
  void removeFile(const FilePath& path) override {
    calls.push_back("remove " + utf8Of(path));
    files.erase(path);
    hidden.erase(path);
  }
  void pause(int milliseconds) override { calls.push_back("pause " + std::to_string(milliseconds)); }
  std::u16string utf16FromGbk(const Text& gbk) override {
    const std::string bytes = convertedWithIconv("UTF-16LE", "CP936", 1, gbk, std::string("?\0", 2));
    std::u16string units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                            static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    return units;
  }
  Text gbkFromUtf16(const std::u16string& utf16) override {
    std::string bytes;
    for (char16_t unit : utf16) {
      bytes.push_back(static_cast<char>(unit & 0xFF));
      bytes.push_back(static_cast<char>(unit >> 8));
    }
    return convertedWithIconv("CP936", "UTF-16LE", 2, bytes, "?");
  }
};
