#pragma once
// What a person sees of a control, read in the test's own process: its text as UTF-16, whatever
// the system's code page, and whether its font can draw that text at all.
#include <windows.h>

#include <string>
#include <vector>

inline std::wstring shown(HWND h) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(h, &text[0], static_cast<int>(text.size()))));
  return text;
}

// Whether the control's font has a glyph for every character of the text (line breaks aside).
inline bool fontDrawsAll(HWND control, const std::wstring& text) {
  std::wstring characters;
  for (wchar_t c : text) {
    if (c >= 0x20) characters += c;
  }
  if (characters.empty()) return true;
  HDC dc = GetDC(control);
  HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  std::vector<WORD> glyphs(characters.size());
  GetGlyphIndicesW(dc, characters.c_str(), static_cast<int>(characters.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  for (WORD glyph : glyphs) {
    if (glyph == 0xFFFF) return false;
  }
  return true;
}
