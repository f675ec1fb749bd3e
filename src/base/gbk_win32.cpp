#include "base/gbk_win32.h"

#include <windows.h>

namespace {

constexpr UINT gbkCodePage = 936;

}  // namespace

std::wstring utf16FromGbk(const Text& gbk) {
  if (gbk.empty()) return std::wstring();
  const int size = static_cast<int>(gbk.size());
  const int length = MultiByteToWideChar(gbkCodePage, 0, gbk.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  if (length > 0) MultiByteToWideChar(gbkCodePage, 0, gbk.data(), size, &wide[0], length);
  return wide;
}

Text gbkFromUtf16(const std::wstring& utf16) {
  if (utf16.empty()) return Text();
  const int count = static_cast<int>(utf16.size());
  const int length = WideCharToMultiByte(gbkCodePage, 0, utf16.data(), count, nullptr, 0, nullptr, nullptr);
  Text bytes(static_cast<std::size_t>(length), '\0');
  if (length > 0) WideCharToMultiByte(gbkCodePage, 0, utf16.data(), count, &bytes[0], length, nullptr, nullptr);
  return bytes;
}

void utf16FromGbk(const char* gbk, wchar_t* buffer, int size) {
  if (size <= 0) return;
  buffer[0] = L'\0';
  MultiByteToWideChar(gbkCodePage, 0, gbk, -1, buffer, size - 1);
  buffer[size - 1] = L'\0';
}
