// The main window at the DPI of the Wine prefix it runs in: the test harness sets the prefix's
// LogPixels before this program starts and names the DPI in TAVRIK_DPI. Laid out for that DPI
// when it is created, and again for each other DPI a move to another monitor brings
// (WM_DPICHANGED).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/layout.h"
#include "app/main_window_win32.h"
#include "app/status_line.h"
#include "app/tray_win32.h"
#include "layout_checks.h"

namespace {

using namespace layout_checks;

struct QuietEvents : MainWindowEvents {
  void created() override {}
  void positionChanged() override {}
  void sizeChanged() override {}
  void firstActivated() override {}
  void trayEvent(int) override {}
  void canBeClosed() override {}
  void willBeDestroyed() override {}
  void clicked(Control) override {}
  void keyDown(Control, std::uint32_t) override {}
  void hotkeyFired(std::uint32_t) override {}
  void activated() override {}
  void secondStart() override {}
  void laterWork() override {}
};

QuietEvents events;

void pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) mainWindow().dispatch(msg);
}

int prefixDpi() {
  const char* dpi = std::getenv("TAVRIK_DPI");
  return dpi ? std::atoi(dpi) : 96;
}

HWND control(Control c) { return mainWindow().control(c); }

LOGFONTW fontOf(HWND h) {
  LOGFONTW look = {};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)), sizeof look, &look);
  return look;
}

SIZE iconSizeOf(HICON icon) {
  ICONINFO info = {};
  if (!GetIconInfo(icon, &info)) return {0, 0};
  BITMAP picture = {};
  GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof picture, &picture);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  // A mask alone holds the AND and the XOR mask one above the other.
  return {picture.bmWidth, info.hbmColor ? picture.bmHeight : picture.bmHeight / 2};
}

RECT windowRect() {
  RECT box;
  GetWindowRect(mainWindow().handle(), &box);
  return box;
}

std::vector<RECT> controlRects() {
  std::vector<RECT> rects;
  for (const ControlSpec& entry : controlLayout()) rects.push_back(localRect(control(entry.name)));
  return rects;
}

class DpiLayout : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(mainWindow().create(GetModuleHandleW(nullptr), events));
    mainWindow().runCreationSequence();
    pump();
  }
};

TEST_F(DpiLayout, TheWindowIsMadeForTheDpiOfThePrefix) {
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), prefixDpi()) << "the prefix's LogPixels did not reach this process";
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(mainWindow().dpi(), prefixDpi());
}

TEST_F(DpiLayout, TheInsideOfTheWindowIsScaledAndTheWindowCentred) {
  const int dpi = prefixDpi();
  expectClientAreaScaled(dpi);
  RECT client;
  GetClientRect(mainWindow().handle(), &client);
  const RECT box = windowRect();
  const SIZE frame = frameAt(dpi);
  EXPECT_EQ(box.right - box.left, client.right + frame.cx);
  EXPECT_EQ(box.bottom - box.top, client.bottom + frame.cy);
  EXPECT_EQ(box.left, (GetSystemMetrics(SM_CXSCREEN) - (box.right - box.left)) / 2);
  EXPECT_EQ(box.top, (GetSystemMetrics(SM_CYSCREEN) - (box.bottom - box.top)) / 2);
  if (dpi == 96) {
    EXPECT_EQ(box.right - box.left, 340);
    EXPECT_EQ(box.bottom - box.top, 245);
  }
}

TEST_F(DpiLayout, EveryControlIsTheLayoutsRectangleScaled) { expectEveryControlScaled(prefixDpi()); }

TEST_F(DpiLayout, EveryTextIsWholeOnEveryPage) { expectEveryTextWhole(prefixDpi()); }

// Texts the program writes while it runs: the status line's three, and the widest key names.
TEST_F(DpiLayout, TheStatusLineAndKeyNamesFitToo) {
  const int dpi = prefixDpi();
  mainWindow().selectPage(2);
  struct Case {
    Control control;
    Text text;
  };
  const Case cases[] = {
      {Control::statusLine, statusText(RemapChange::SwitchedOn)},
      {Control::statusLine, statusText(RemapChange::ChatPauseBegun)},
      {Control::statusLine, statusText(RemapChange::SwitchedOff)},
      {Control::keyBox1, "CTRL键"},
      {Control::keyBox1, "小键盘8"},
  };
  for (const Case& c : cases) {
    mainWindow().setText(c.control, c.text);
    expectTextWhole(controlSpec(c.control), dpi);
  }
  mainWindow().selectPage(1);
}

TEST_F(DpiLayout, FontsAreMadeForTheDpi) {
  const int dpi = prefixDpi();
  EXPECT_EQ(fontOf(control(Control::winKeyBox)).lfHeight, scaledLength(songTiHeight, dpi));
  EXPECT_EQ(fontOf(control(Control::标签3)).lfHeight, scaledLength(songTiHeight, dpi));
  // At the system's own DPI the GUI font is the stock one (or a face with its glyphs at its height).
  LOGFONTW stock = {};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof stock, &stock);
  EXPECT_EQ(fontOf(control(Control::标签5)).lfHeight, stock.lfHeight);
  EXPECT_EQ(fontOf(control(Control::选择夹1)).lfHeight, stock.lfHeight);
}

TEST_F(DpiLayout, TheWindowsAndTheTraysIconsAreMadeForTheDpi) {
  const int dpi = prefixDpi();
  const HICON big = reinterpret_cast<HICON>(SendMessageW(mainWindow().handle(), WM_GETICON, ICON_BIG, 0));
  const HICON small = reinterpret_cast<HICON>(SendMessageW(mainWindow().handle(), WM_GETICON, ICON_SMALL, 0));
  EXPECT_EQ(iconSizeOf(big).cx, scaledLength(iconSize, dpi));
  EXPECT_EQ(iconSizeOf(big).cy, scaledLength(iconSize, dpi));
  EXPECT_EQ(small, big);
  // The notification area shows small icons at the system's DPI.
  Win32TrayShell shell;
  const HICON tray = static_cast<HICON>(shell.makeIcon(mainWindow().iconImage()));
  ASSERT_NE(tray, nullptr);
  EXPECT_EQ(iconSizeOf(tray).cx, GetSystemMetrics(SM_CXSMICON));
  EXPECT_EQ(iconSizeOf(tray).cx, scaledLength(16, dpi));
  shell.destroyIcon(tray);
}

// The window moved to a monitor of each other DPI in turn, then back: each time laid out from the
// table at that DPI, in fonts and an icon made for it, where and as large as the system suggests.
TEST_F(DpiLayout, AMoveToAMonitorOfAnotherDpiLaysTheWindowOutAgain) {
  const int home = prefixDpi();
  const RECT homeBox = windowRect();
  const std::vector<RECT> homeRects = controlRects();
  const SIZE frame96 = frameAt(96);
  for (int dpi : {96, 120, 144, 192, home}) {
    SCOPED_TRACE("moved to " + std::to_string(dpi) + " DPI");
    // Where the system would put the window: its inside scaled, in the frame it has (Wine keeps a
    // window's frame at the system's DPI).
    RECT before = windowRect();
    RECT client;
    GetClientRect(mainWindow().handle(), &client);
    const SIZE frame = {before.right - before.left - client.right, before.bottom - before.top - client.bottom};
    RECT suggested = {7 + dpi, 11, 0, 0};
    if (dpi == home) {
      suggested = homeBox;
    } else {
      suggested.right = suggested.left + scaledLength(mainWindowSpec().width - frame96.cx, dpi) + frame.cx;
      suggested.bottom = suggested.top + scaledLength(mainWindowSpec().height - frame96.cy, dpi) + frame.cy;
    }
    SendMessageW(mainWindow().handle(), dpiChangedMessage, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    pump();
    EXPECT_EQ(mainWindow().dpi(), dpi);
    const RECT box = windowRect();
    EXPECT_TRUE(EqualRect(&box, &suggested)) << box.left << "," << box.top << " " << box.right - box.left << "x"
                                             << box.bottom - box.top;
    expectClientAreaScaled(dpi);
    expectEveryControlScaled(dpi);
    expectEveryTextWhole(dpi);
    EXPECT_EQ(fontOf(control(Control::winKeyBox)).lfHeight, scaledLength(songTiHeight, dpi));
    LOGFONTW stock = {};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof stock, &stock);
    EXPECT_EQ(fontOf(control(Control::statusLine)).lfHeight, fontHeightFor(stock.lfHeight, home, dpi));
    const HICON big = reinterpret_cast<HICON>(SendMessageW(mainWindow().handle(), WM_GETICON, ICON_BIG, 0));
    EXPECT_EQ(iconSizeOf(big).cx, scaledLength(iconSize, dpi));
  }
  // Back home, the window is as it was made.
  const std::vector<RECT> rects = controlRects();
  for (std::size_t i = 0; i < rects.size(); ++i) {
    EXPECT_TRUE(EqualRect(&rects[i], &homeRects[i])) << controlLayout()[i].layoutName;
  }
}

}  // namespace
