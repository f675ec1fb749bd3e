#include "app/screen_text_win32.h"

#include <vector>

namespace {

constexpr UINT gbkCodePage = 936;

// Faces that hold both the Chinese and the Latin letters, in the order a player would expect them:
// the Windows Chinese faces first, then those of the common Linux CJK font packages.
const wchar_t* const chineseFaces[] = {
    L"宋体", L"SimSun", L"新宋体", L"NSimSun", L"微软雅黑", L"Microsoft YaHei", L"黑体", L"SimHei",
    L"Noto Sans CJK SC", L"Noto Sans SC", L"Source Han Sans SC", L"WenQuanYi Micro Hei", L"WenQuanYi Zen Hei",
    L"AR PL UMing CN",
};

bool drawsEveryCharacter(HDC dc, HFONT font, const std::wstring& sample) {
  std::wstring characters;
  for (wchar_t c : sample) {
    if (c >= 0x20) characters += c;  // line breaks and tabs are layout, not glyphs
  }
  if (characters.empty()) return true;
  HGDIOBJ previous = SelectObject(dc, font);
  std::vector<WORD> glyphs(characters.size());
  const DWORD found = GetGlyphIndicesW(dc, characters.c_str(), static_cast<int>(characters.size()), glyphs.data(),
                                       GGI_MARK_NONEXISTING_GLYPHS);
  SelectObject(dc, previous);
  if (found == GDI_ERROR) return false;
  for (WORD glyph : glyphs) {
    if (glyph == 0xFFFF) return false;
  }
  return true;
}

int CALLBACK collectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM faces) {
  // Faces whose name begins with "@" are the vertical forms of the same fonts.
  if (font->lfFaceName[0] != L'@') reinterpret_cast<std::vector<std::wstring>*>(faces)->push_back(font->lfFaceName);
  return 1;
}

std::vector<std::wstring> candidateFaces(HDC dc) {
  std::vector<std::wstring> faces(std::begin(chineseFaces), std::end(chineseFaces));
  LOGFONTW chinese = {};
  chinese.lfCharSet = GB2312_CHARSET;
  EnumFontFamiliesExW(dc, &chinese, collectFace, reinterpret_cast<LPARAM>(&faces), 0);
  return faces;
}

// The message box being shown on this thread: the fonts made for its controls live until it closes.
std::vector<HFONT>* messageBoxFonts = nullptr;

BOOL CALLBACK fitControlFont(HWND control, LPARAM) {
  const int length = GetWindowTextLengthW(control);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, &text[0], length + 1)));
  HFONT current = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  if (!current) current = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  HFONT fitted = fontWithGlyphs(current, text);
  if (fitted != current) {
    messageBoxFonts->push_back(fitted);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fitted), TRUE);
  }
  return TRUE;
}

LRESULT CALLBACK fitMessageBox(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && messageBoxFonts) {
    HWND box = reinterpret_cast<HWND>(wParam);
    wchar_t cls[16] = {};
    GetClassNameW(box, cls, 16);
    if (std::wstring(cls) == L"#32770") EnumChildWindows(box, fitControlFont, 0);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

std::wstring screenText(const Text& gbk) {
  if (gbk.empty()) return std::wstring();
  const int size = static_cast<int>(gbk.size());
  const int length = MultiByteToWideChar(gbkCodePage, 0, gbk.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  if (length > 0) MultiByteToWideChar(gbkCodePage, 0, gbk.data(), size, &wide[0], length);
  return wide;
}

HFONT fontWithGlyphs(HFONT wanted, const std::wstring& sample) {
  HDC dc = GetDC(nullptr);
  if (!dc) return wanted;
  HFONT chosen = wanted;
  LOGFONTW look = {};
  if (!drawsEveryCharacter(dc, wanted, sample) && GetObjectW(wanted, sizeof look, &look)) {
    look.lfCharSet = DEFAULT_CHARSET;
    for (const std::wstring& face : candidateFaces(dc)) {
      if (face.size() >= LF_FACESIZE) continue;
      face.copy(look.lfFaceName, face.size());
      look.lfFaceName[face.size()] = L'\0';
      HFONT candidate = CreateFontIndirectW(&look);
      if (!candidate) continue;
      if (drawsEveryCharacter(dc, candidate, sample)) {
        chosen = candidate;
        break;
      }
      DeleteObject(candidate);
    }
  }
  ReleaseDC(nullptr, dc);
  return chosen;
}

void showFatalMessage(const char* gbkText, const char* gbkCaption) {
  wchar_t text[256] = {};
  wchar_t caption[64] = {};
  MultiByteToWideChar(gbkCodePage, 0, gbkText, -1, text, 255);
  MultiByteToWideChar(gbkCodePage, 0, gbkCaption, -1, caption, 63);
  MessageBoxW(nullptr, text, caption, MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

int showMessageBox(HWND owner, const Text& text, const Text& caption, UINT style) {
  std::vector<HFONT> fonts;
  std::vector<HFONT>* outer = messageBoxFonts;
  messageBoxFonts = &fonts;
  HHOOK hook = SetWindowsHookExW(WH_CBT, fitMessageBox, nullptr, GetCurrentThreadId());
  const int answer = MessageBoxW(owner, screenText(text).c_str(), screenText(caption).c_str(), style);
  if (hook) UnhookWindowsHookEx(hook);
  messageBoxFonts = outer;
  for (HFONT font : fonts) DeleteObject(font);
  return answer;
}
