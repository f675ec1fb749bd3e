#pragma once
// The main window as a person sees it at some DPI, checked in the test's own process (a font handle
// of another process cannot be read): every control where the layout puts it, scaled, and every
// text whole, measured in the font the control draws it with, inside the part of the control that
// is on the screen.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/layout.h"
#include "app/main_window_win32.h"
#include "screen_reading.h"

namespace layout_checks {

inline RECT localRect(HWND h) {
  RECT box;
  GetWindowRect(h, &box);
  MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&box), 2);
  return box;
}

// A length of the layout at a DPI without any rounding.
inline double exactly(int length, int dpi) { return length * static_cast<double>(dpi) / layoutDpi; }

// Every control is the layout's rectangle scaled by DPI / 96, within one pixel.
inline void expectEveryControlScaled(int dpi) {
  for (const ControlSpec& entry : controlLayout()) {
    SCOPED_TRACE(std::string(entry.layoutName) + " at " + std::to_string(dpi) + " DPI");
    const RECT box = localRect(mainWindow().control(entry.name));
    EXPECT_NEAR(box.left, exactly(entry.left, dpi), 1.0);
    EXPECT_NEAR(box.top, exactly(entry.top, dpi), 1.0);
    EXPECT_NEAR(box.right - box.left, exactly(entry.width, dpi), 1.0);
    EXPECT_NEAR(box.bottom - box.top, exactly(entry.height, dpi), 1.0);
  }
}

// The frame of the window's style as the system draws it at a DPI.
inline SIZE frameAt(int dpi) {
  using Adjust = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  const auto adjust = reinterpret_cast<Adjust>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
  RECT box = {0, 0, 0, 0};
  const DWORD style = static_cast<DWORD>(GetWindowLongW(mainWindow().handle(), GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(mainWindow().handle(), GWL_EXSTYLE));
  if (adjust) adjust(&box, style & ~WS_VISIBLE, FALSE, exStyle & ~WS_EX_WINDOWEDGE, static_cast<UINT>(dpi));
  return {box.right - box.left, box.bottom - box.top};
}

// The inside of the window is the inside of the 340 x 245 window at 96 DPI, scaled.
inline void expectClientAreaScaled(int dpi) {
  const SIZE frame96 = frameAt(96);
  RECT client;
  GetClientRect(mainWindow().handle(), &client);
  EXPECT_NEAR(client.right, exactly(mainWindowSpec().width - frame96.cx, dpi), 1.0) << dpi << " DPI";
  EXPECT_NEAR(client.bottom, exactly(mainWindowSpec().height - frame96.cy, dpi), 1.0) << dpi << " DPI";
}

// The part of a control inside its parents' client areas, in its own client coordinates.
inline RECT onScreen(HWND control) {
  RECT seen;
  GetClientRect(control, &seen);
  MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&seen), 2);
  for (HWND parent = GetParent(control); parent; parent = GetParent(parent)) {
    RECT room;
    GetClientRect(parent, &room);
    MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&room), 2);
    IntersectRect(&seen, &seen, &room);
    if (parent == mainWindow().handle()) break;
  }
  MapWindowPoints(nullptr, control, reinterpret_cast<POINT*>(&seen), 2);
  return seen;
}

// The rectangle a text takes in a control's font, laid out by DrawText with the given flags
// (with DT_WORDBREAK, broken into lines no wider than `width`).
inline SIZE textExtent(HWND control, const std::wstring& text, UINT flags, int width) {
  HDC dc = GetDC(control);
  HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  RECT box = {0, 0, width, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, flags | DT_CALCRECT | DT_NOPREFIX);
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return {box.right - box.left, box.bottom - box.top};
}

inline int characterWidth(HWND control, wchar_t c) {
  HDC dc = GetDC(control);
  HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  INT width = 0;
  GetCharWidth32W(dc, c, c, &width);
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return width;
}

// The pixels of a label's text as the window draws it in a box of the given height, on a light grey
// ground: the text's colours and their blends with the ground are darker than it, the raised copy's
// white is lighter. Those inside the box, and those below it.
struct Ink {
  long inside = 0;
  long below = 0;
};

inline Ink textInkOfLabel(HWND label, int boxHeight, int canvasHeight) {
  RECT client;
  GetClientRect(label, &client);
  const int width = client.right;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -canvasHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP canvas = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(dc, canvas);
  constexpr int ground = 200;
  HBRUSH brush = CreateSolidBrush(RGB(ground, ground, ground));
  RECT all = {0, 0, width, canvasHeight};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  DRAWITEMSTRUCT item = {};
  item.CtlType = ODT_STATIC;
  item.CtlID = static_cast<UINT>(GetDlgCtrlID(label));
  item.itemAction = ODA_DRAWENTIRE;
  item.hwndItem = label;
  item.hDC = dc;
  item.rcItem = {0, 0, width, boxHeight};
  SendMessageW(mainWindow().handle(), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
  GdiFlush();
  Ink ink;
  const auto* pixels = static_cast<const DWORD*>(bits);
  for (int y = 0; y < canvasHeight; ++y) {
    for (int x = 0; x < width; ++x) {
      const DWORD pixel = pixels[y * width + x];
      const int brightness = (299 * ((pixel >> 16) & 0xFF) + 587 * ((pixel >> 8) & 0xFF) + 114 * (pixel & 0xFF)) / 1000;
      if (brightness < ground - 8) (y < boxHeight ? ink.inside : ink.below) += 1;
    }
  }
  SelectObject(dc, previous);
  DeleteObject(canvas);
  DeleteDC(dc);
  return ink;
}

// A label's text drawn in the label's own box shows as much ink inside the box as it does in a box
// as tall as it likes, and none below the box: no line is lost and none is cut.
inline void expectLabelDrawnWhole(HWND label, int roomHeight) {
  const int tall = roomHeight * 4;
  const Ink free = textInkOfLabel(label, tall, tall);
  const Ink boxed = textInkOfLabel(label, roomHeight, tall);
  EXPECT_GT(free.inside, 0);
  EXPECT_EQ(boxed.below, 0) << "text drawn below the label";
  EXPECT_GE(boxed.inside, free.inside * 99 / 100) << "text drawn in the label: " << boxed.inside << " of " << free.inside << " pixels";
}

// Whether a text fits the room of its control, as the control lays it out.
inline void expectTextWhole(const ControlSpec& entry, int dpi) {
  HWND h = mainWindow().control(entry.name);
  const std::wstring text = shown(h);
  if (text.empty()) return;
  SCOPED_TRACE(std::string(entry.layoutName) + " at " + std::to_string(dpi) + " DPI");
  const RECT seen = onScreen(h);
  int width = seen.right - seen.left;
  int height = seen.bottom - seen.top;
  SIZE need = {};
  switch (entry.kind) {
    case ControlKind::Label:
    case ControlKind::Hyperlink: {
      expectLabelDrawnWhole(h, height);
      if (!entry.wordWrap) {
        need = textExtent(h, text, DT_SINGLELINE, width);
        break;
      }
      // Lines too tall for the label are drawn closer, but never closer than the characters are
      // tall: the lines must fit at that height.
      HDC dc = GetDC(h);
      HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)));
      TEXTMETRICW metrics = {};
      GetTextMetricsW(dc, &metrics);
      const auto widthOf = [dc](const std::wstring& line) {
        SIZE size = {};
        GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size);
        return static_cast<int>(size.cx);
      };
      const std::vector<std::wstring> lines = wrappedLines(text, width, widthOf);
      for (const std::wstring& line : lines) need.cx = widthOf(line) > need.cx ? widthOf(line) : need.cx;
      SelectObject(dc, previous);
      ReleaseDC(h, dc);
      const SIZE natural = textExtent(h, text, DT_WORDBREAK, width);
      need.cy = natural.cy <= height ? natural.cy
                                     : static_cast<LONG>(lines.size()) * (metrics.tmHeight - metrics.tmInternalLeading);
      break;
    }
    case ControlKind::PushButton:  // inside its two-pixel edge
      width -= 4;
      height -= 4;
      need = textExtent(h, text, DT_WORDBREAK | DT_CENTER, width);
      break;
    case ControlKind::CheckBox:  // right of its box and half a digit's width
      width -= 12 * dpi / 96 + 1 + characterWidth(h, L'0') / 2;
      need = textExtent(h, text, DT_WORDBREAK | DT_CENTER, width);
      break;
    case ControlKind::GroupBox:  // the caption sits on the frame, indented on both sides
      width -= 2 * scaledLength(8, dpi);
      need = textExtent(h, text, DT_SINGLELINE, width);
      need.cy = 0;
      break;
    case ControlKind::KeyBox: {  // inside its border and its margins
      const DWORD margins = static_cast<DWORD>(SendMessageW(h, EM_GETMARGINS, 0, 0));
      width -= 2 + LOWORD(margins) + HIWORD(margins);
      height -= 2;
      need = textExtent(h, text, DT_SINGLELINE, width);
      break;
    }
    case ControlKind::TabControl:
    case ControlKind::WebView: return;
  }
  EXPECT_LE(need.cx, width) << "the text is wider than the room";
  EXPECT_LE(need.cy, height) << "the text is taller than the room";
}

// The six tab titles each fit their tab; where the tabs together are wider than the strip, the
// strip scrolls (its arrows show), as it does at 96 DPI with Wine's fonts, so every page stays
// within reach.
inline void expectTabTitlesWhole(int dpi) {
  SCOPED_TRACE(std::to_string(dpi) + " DPI");
  HWND tabs = mainWindow().control(Control::选择夹1);
  RECT strip;
  GetClientRect(tabs, &strip);
  int allTabs = 0;
  for (int page = 0; page < 6; ++page) {
    wchar_t title[64] = {};
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = title;
    item.cchTextMax = 64;
    SendMessageW(tabs, TCM_GETITEMW, page, reinterpret_cast<LPARAM>(&item));
    RECT tab = {};
    SendMessageW(tabs, TCM_GETITEMRECT, page, reinterpret_cast<LPARAM>(&tab));
    const SIZE need = textExtent(tabs, title, DT_SINGLELINE, 0);
    // Each title has its padding, made for the DPI, on either side.
    EXPECT_LE(need.cx + 2 * scaledLength(tabTitlePadding.width, dpi), tab.right - tab.left) << "tab " << page + 1;
    EXPECT_LE(need.cy, tab.bottom - tab.top) << "tab " << page + 1;
    allTabs += tab.right - tab.left;
  }
  HWND arrows = FindWindowExW(tabs, nullptr, UPDOWN_CLASSW, nullptr);
  if (allTabs > strip.right) {
    ASSERT_NE(arrows, nullptr) << "the tabs do not fit and the strip cannot scroll";
    EXPECT_TRUE(IsWindowVisible(arrows));
  }
}

// Every text of every page.
inline void expectEveryTextWhole(int dpi) {
  const int before = mainWindow().selectedPage();
  for (int page = 1; page <= 6; ++page) {
    mainWindow().selectPage(page);
    for (const ControlSpec& entry : controlLayout()) {
      if (shownOnPage(entry.name, page)) expectTextWhole(entry, dpi);
    }
  }
  mainWindow().selectPage(before);
  expectTabTitlesWhole(dpi);
}

}  // namespace layout_checks
