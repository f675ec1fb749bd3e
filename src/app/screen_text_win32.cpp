#include "app/screen_text_win32.h"

#include <windows.h>

namespace {

constexpr UINT gbkCodePage = 936;

}  // namespace

std::wstring screenText(const Text& gbk) {
  if (gbk.empty()) return std::wstring();
  const int size = static_cast<int>(gbk.size());
  const int length = MultiByteToWideChar(gbkCodePage, 0, gbk.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  if (length > 0) MultiByteToWideChar(gbkCodePage, 0, gbk.data(), size, &wide[0], length);
  return wide;
}

void showFatalMessage(const char* gbkText, const char* gbkCaption) {
  wchar_t text[256] = {};
  wchar_t caption[64] = {};
  MultiByteToWideChar(gbkCodePage, 0, gbkText, -1, text, 255);
  MultiByteToWideChar(gbkCodePage, 0, gbkCaption, -1, caption, 63);
  MessageBoxW(nullptr, text, caption, MB_OK | MB_ICONERROR | MB_TASKMODAL);
}
