#pragma once
// Fonts that can draw what they are given. Under Wine with a non-Chinese code page the default
// GUI font draws Chinese as boxes, and "宋体" can resolve to a face whose Chinese glyphs come
// without ASCII ones; in a prefix first booted under a non-Chinese locale the message box's font
// ("MS Shell Dlg", then Tahoma) has no Chinese either. No font is taken on trust: each is asked
// whether it holds the glyphs of the texts it is to draw.
#include <windows.h>

#include <string>
#include <vector>

#include "base/text.h"

// A font deleted with its owner.
class OwnedFont {
 public:
  OwnedFont() = default;
  explicit OwnedFont(HFONT font) : font_(font) {}
  OwnedFont(OwnedFont&& other) noexcept : font_(other.release()) {}
  OwnedFont& operator=(OwnedFont&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  OwnedFont(const OwnedFont&) = delete;
  OwnedFont& operator=(const OwnedFont&) = delete;
  ~OwnedFont() { reset(); }

  HFONT get() const { return font_; }
  explicit operator bool() const { return font_ != nullptr; }
  HFONT release() {
    HFONT font = font_;
    font_ = nullptr;
    return font;
  }
  void reset(HFONT font = nullptr) {
    if (font_) DeleteObject(font_);
    font_ = font;
  }

 private:
  HFONT font_ = nullptr;
};

// Whether `font` has a glyph for every character of `sample` (line breaks and tabs aside).
bool drawsEveryCharacter(HFONT font, const std::wstring& sample);

// A font of the height of `font` made from the first face that has a glyph for every character of
// `sample` (the Chinese faces of Windows and of the common Linux font packages first, then any face
// the system lists for Chinese); empty when `font` has them itself, or when no face has.
OwnedFont glyphFallback(HFONT font, const std::wstring& sample);

// `font` when it has every glyph of `sample`, else its fallback (and `font` is deleted); `font`
// after all when no face has them.
OwnedFont fontWithGlyphs(OwnedFont font, const std::wstring& sample);

// The two fonts of the main window, made for one DPI, each with the glyphs of the window's texts.
struct WindowFonts {
  HFONT gui = nullptr;  // the stock GUI font itself, or `ownGui`
  OwnedFont ownGui;     // the GUI font made for another DPI than the system's, or its fallback
  OwnedFont songTi;     // "宋体"
};

// The window's fonts at `dpi` for texts of the characters in `sample`. The stock GUI font is made
// for the system's DPI (`systemDpi`): at that DPI it is used as it is, at another one a font of its
// look is made at the height for that DPI. "宋体" is made at its layout height for the DPI.
WindowFonts windowFontsAt(int dpi, int systemDpi, const std::wstring& sample);

// A message box whose texts read right under any code page and in any prefix. Its controls are
// given a font with the glyphs of their texts before the box measures its text, so the box is laid
// out for the font it shows. Only the box this object shows is touched, never another dialog that
// opens on the thread while it is up; the fonts live until the box has closed.
class MessageBoxWithGlyphs {
 public:
  MessageBoxWithGlyphs(const Text& text, const Text& caption);
  MessageBoxWithGlyphs(const MessageBoxWithGlyphs&) = delete;
  MessageBoxWithGlyphs& operator=(const MessageBoxWithGlyphs&) = delete;

  // MessageBoxW's answer (IDYES, IDNO, ...).
  int show(HWND owner, UINT style);

 private:
  static LRESULT CALLBACK watchCreation(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK boxProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self);
  void adopt(HWND box);
  LRESULT initialise(HWND box, WPARAM wParam, LPARAM lParam);

  std::wstring text_;
  std::wstring caption_;
  HWND box_ = nullptr;
  OwnedFont boxFont_;              // the box's own font where the dialog's lacks glyphs
  std::vector<OwnedFont> fitted_;  // single controls whose texts the box's font still lacks
};

// Shows a message box with the texts converted and drawn with fonts that hold their glyphs.
int showMessageBox(HWND owner, const Text& text, const Text& caption, UINT style);
