#include "app/glyph_fonts_win32.h"

#include <commctrl.h>

#include <iterator>

#include "app/layout.h"
#include "app/screen_text_win32.h"

namespace {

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

std::wstring textOf(HWND control) {
  const int length = GetWindowTextLengthW(control);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, &text[0], length + 1)));
  return text;
}

std::vector<HWND> controlsOf(HWND box) {
  std::vector<HWND> controls;
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) controls.push_back(c);
  return controls;
}

// The box being shown on this thread: a CBT hook carries no data of its own.
thread_local MessageBoxWithGlyphs* beingShown = nullptr;

}  // namespace

bool drawsEveryCharacter(HFONT font, const std::wstring& sample) {
  HDC dc = GetDC(nullptr);
  if (!dc) return false;
  const bool all = drawsEveryCharacter(dc, font, sample);
  ReleaseDC(nullptr, dc);
  return all;
}

OwnedFont glyphFallback(HFONT font, const std::wstring& sample) {
  HDC dc = GetDC(nullptr);
  if (!dc) return OwnedFont();
  OwnedFont chosen;
  LOGFONTW look = {};
  if (!drawsEveryCharacter(dc, font, sample) && GetObjectW(font, sizeof look, &look)) {
    look.lfCharSet = DEFAULT_CHARSET;
    for (const std::wstring& face : candidateFaces(dc)) {
      if (face.size() >= LF_FACESIZE) continue;
      face.copy(look.lfFaceName, face.size());
      look.lfFaceName[face.size()] = L'\0';
      OwnedFont candidate(CreateFontIndirectW(&look));
      if (candidate && drawsEveryCharacter(dc, candidate.get(), sample)) {
        chosen = std::move(candidate);
        break;
      }
    }
  }
  ReleaseDC(nullptr, dc);
  return chosen;
}

OwnedFont fontWithGlyphs(OwnedFont font, const std::wstring& sample) {
  OwnedFont fallback = glyphFallback(font.get(), sample);
  return fallback ? std::move(fallback) : std::move(font);
}

WindowFonts windowFontsAt(int dpi, int systemDpi, const std::wstring& sample) {
  WindowFonts fonts;
  // The stock font is the system's and is never deleted; a font made from it is the window's own.
  HFONT stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  LOGFONTW look = {};
  if (dpi != systemDpi && GetObjectW(stock, sizeof look, &look)) {
    look.lfHeight = fontHeightFor(look.lfHeight, systemDpi, dpi);
    fonts.ownGui = fontWithGlyphs(OwnedFont(CreateFontIndirectW(&look)), sample);
  } else {
    fonts.ownGui = glyphFallback(stock, sample);
  }
  fonts.gui = fonts.ownGui ? fonts.ownGui.get() : stock;
  fonts.songTi = fontWithGlyphs(OwnedFont(CreateFontW(fontHeightFor(songTiHeight, layoutDpi, dpi), 0, 0, 0, FW_NORMAL, FALSE,
                                                      FALSE, FALSE, gb2312Charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                                      DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                                      screenText(songTiFace).c_str())),
                                sample);
  return fonts;
}

MessageBoxWithGlyphs::MessageBoxWithGlyphs(const Text& text, const Text& caption)
    : text_(screenText(text)), caption_(screenText(caption)) {}

int MessageBoxWithGlyphs::show(HWND owner, UINT style) {
  MessageBoxWithGlyphs* outer = beingShown;
  beingShown = this;
  HHOOK hook = SetWindowsHookExW(WH_CBT, watchCreation, nullptr, GetCurrentThreadId());
  const int answer = MessageBoxW(owner, text_.c_str(), caption_.c_str(), style);
  if (hook) UnhookWindowsHookEx(hook);
  beingShown = outer;
  return answer;
}

// MessageBoxW creates its box before it runs a message loop, so the first dialog created on the
// thread once the hook is in is the box; whatever opens later while the box is up is not ours.
LRESULT CALLBACK MessageBoxWithGlyphs::watchCreation(int code, WPARAM wParam, LPARAM lParam) {
  MessageBoxWithGlyphs* self = beingShown;
  if (code == HCBT_CREATEWND && self && !self->box_) {
    HWND created = reinterpret_cast<HWND>(wParam);
    wchar_t cls[16] = {};
    GetClassNameW(created, cls, 16);
    if (std::wstring(cls) == L"#32770") self->adopt(created);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void MessageBoxWithGlyphs::adopt(HWND box) {
  box_ = box;
  SetWindowSubclass(box, boxProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

LRESULT CALLBACK MessageBoxWithGlyphs::boxProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                               DWORD_PTR self) {
  auto* owner = reinterpret_cast<MessageBoxWithGlyphs*>(self);
  switch (msg) {
    case WM_INITDIALOG: return owner->initialise(box, wParam, lParam);
    // The box measures its text with its own font (WM_GETFONT) while it initialises: it is to
    // measure with the font the text is drawn in.
    case WM_GETFONT:
      if (owner->boxFont_) return reinterpret_cast<LRESULT>(owner->boxFont_.get());
      break;
    case WM_NCDESTROY: RemoveWindowSubclass(box, boxProc, 1); break;
  }
  return DefSubclassProc(box, msg, wParam, lParam);
}

// Wine's box gets its text only while it initialises, and under Wine the box is activated before
// that, from its creation: fonts chosen any later than here or at activation miss the text or the
// layout. The text is known here already, and the buttons hold theirs from the dialog's template.
LRESULT MessageBoxWithGlyphs::initialise(HWND box, WPARAM wParam, LPARAM lParam) {
  std::wstring sample = text_;
  for (HWND control : controlsOf(box)) sample += textOf(control);
  HFONT dialogFont = reinterpret_cast<HFONT>(DefSubclassProc(box, WM_GETFONT, 0, 0));
  if (!dialogFont) dialogFont = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  boxFont_ = glyphFallback(dialogFont, sample);
  if (boxFont_) {
    for (HWND control : controlsOf(box)) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(boxFont_.get()), FALSE);
  }
  const LRESULT result = DefSubclassProc(box, WM_INITDIALOG, wParam, lParam);
  // A box that sets fonts of its own while it initialises (Windows' does) gets each control checked
  // again against the text it now holds.
  for (HWND control : controlsOf(box)) {
    HFONT current = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    if (!current) current = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    OwnedFont fitted = glyphFallback(current, textOf(control));
    if (!fitted) continue;
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fitted.get()), TRUE);
    fitted_.push_back(std::move(fitted));
  }
  return result;
}

int showMessageBox(HWND owner, const Text& text, const Text& caption, UINT style) {
  MessageBoxWithGlyphs box(text, caption);
  return box.show(owner, style);
}
