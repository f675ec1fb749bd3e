#include "app/screen_text_win32.h"

#include <windows.h>

void showFatalMessage(const char* gbkText, const char* gbkCaption) {
  wchar_t text[256] = {};
  wchar_t caption[64] = {};
  utf16FromGbk(gbkText, text, 256);
  utf16FromGbk(gbkCaption, caption, 64);
  MessageBoxW(nullptr, text, caption, MB_OK | MB_ICONERROR | MB_TASKMODAL);
}
