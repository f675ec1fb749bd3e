// The tray icon against the real shell, and minimise-to-tray with the real main window.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <commctrl.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>

#include "app/main_window_win32.h"
#include "app/state_cues.h"
#include "app/tray.h"
#include "app/tray_win32.h"
#include "resources/resource_ids.h"

namespace {

Bytes iconFileBytes() {
  std::ifstream in(TAVRIK_ICON_FILE, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

BOOL notifyRaw(TrayAction action, HWND window, HICON icon, const Text& tip) {
  TrayRecord record = trayRecord(action, window, icon, tip);
  return Shell_NotifyIconA(static_cast<DWORD>(action), reinterpret_cast<NOTIFYICONDATAA*>(&record));
}

// The icon is in the notification area exactly when the shell accepts a change to it.
bool iconIsShown(HWND window) {
  return notifyRaw(TrayAction::Modify, window, LoadIcon(nullptr, IDI_APPLICATION), trayTip()) != FALSE;
}

struct TrayEvents : MainWindowEvents {
  void created() override {}
  void positionChanged() override { onPositionChanged(mainWindow()); }
  void sizeChanged() override {}
  void firstActivated() override {}
  void trayEvent(int value) override { onTrayEvent(mainWindow(), value); }
  void canBeClosed() override {}
  void willBeDestroyed() override {}
  void clicked(Control) override {}
  void keyDown(Control, std::uint32_t) override {}
  void hotkeyFired(std::uint32_t) override {}
  void activated() override {}
  void secondStart() override {}
  void laterWork() override {}
};

TrayEvents events;

void pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) mainWindow().dispatch(msg);
}

class TrayWin : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(mainWindow().create(GetModuleHandleA(nullptr), events));
    mainWindow().runCreationSequence();
    pump();
  }
  static void TearDownTestSuite() {
    removeProgramTrayIcon();
    mainWindow().stopEvents();
    DestroyWindow(mainWindow().handle());
  }
  void TearDown() override { removeProgramTrayIcon(); }
  HWND window() { return mainWindow().handle(); }
};

TEST_F(TrayWin, TheShellTakesTheFirstLayoutRecordAndAnswersEachCommand) {
  HICON icon = LoadIcon(nullptr, IDI_APPLICATION);
  const Text longTip(100, 'x');
  EXPECT_TRUE(notifyRaw(TrayAction::Add, window(), icon, longTip));
  EXPECT_TRUE(notifyRaw(TrayAction::Modify, window(), icon, trayTip()));
  EXPECT_TRUE(notifyRaw(TrayAction::Delete, window(), nullptr, Text()));
  EXPECT_FALSE(notifyRaw(TrayAction::Delete, window(), nullptr, Text()));
  EXPECT_FALSE(notifyRaw(TrayAction::Modify, window(), icon, trayTip()));
}

TEST_F(TrayWin, TheProgramsIconImageMakesAnIconAndGarbageMakesNone) {
  Win32TrayShell shell;
  void* icon = shell.makeIcon(iconFileBytes());
  ASSERT_NE(icon, nullptr);
  ICONINFO info = {};
  ASSERT_TRUE(GetIconInfo(static_cast<HICON>(icon), &info));
  EXPECT_TRUE(info.fIcon);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  shell.destroyIcon(icon);
  EXPECT_EQ(shell.makeIcon(Bytes{1, 2, 3, 4, 5, 6, 7}), nullptr);
  EXPECT_EQ(shell.makeIcon(Bytes()), nullptr);
}

TEST_F(TrayWin, TheProgramsIconIsShownUntilRemoved) {
  ASSERT_FALSE(mainWindow().iconImage().empty()) << "the icon file is a resource of the program";
  showProgramTrayIcon(window(), mainWindow().iconImage());
  EXPECT_TRUE(iconIsShown(window()));
  showProgramTrayIcon(window(), mainWindow().iconImage());
  EXPECT_TRUE(iconIsShown(window()));
  removeProgramTrayIcon();
  EXPECT_FALSE(iconIsShown(window()));
}

TEST_F(TrayWin, TaskbarCreatedPutsTheIconBackIntoANewNotificationArea) {
  showProgramTrayIcon(window(), mainWindow().iconImage());
  // The shell lost every icon, as when it restarts.
  ASSERT_TRUE(notifyRaw(TrayAction::Delete, window(), nullptr, Text()));
  SendMessageA(window(), taskbarCreatedMessage(), 0, 0);
  EXPECT_TRUE(iconIsShown(window()));
  removeProgramTrayIcon();
  SendMessageA(window(), taskbarCreatedMessage(), 0, 0);
  EXPECT_FALSE(iconIsShown(window())) << "a removed icon stays removed";
}

TEST_F(TrayWin, MinimisingHidesTheWindowAndADoubleClickBringsItBackActive) {
  ShowWindow(window(), SW_SHOWNORMAL);
  pump();
  ASSERT_TRUE(IsWindowVisible(window()));
  mainWindow().setWindowState(windowMinimised);
  pump();
  EXPECT_FALSE(IsWindowVisible(window()));

  SendMessageA(window(), trayCallbackMessage, 100, WM_LBUTTONUP);
  SendMessageA(window(), trayCallbackMessage, 100, WM_RBUTTONUP);
  pump();
  EXPECT_FALSE(IsWindowVisible(window())) << "single and right clicks do nothing";

  SendMessageA(window(), trayCallbackMessage, 100, WM_LBUTTONDBLCLK);
  pump();
  EXPECT_TRUE(IsWindowVisible(window()));
  EXPECT_FALSE(IsIconic(window()));
  EXPECT_EQ(GetActiveWindow(), window());
}

// The second layout: the first with balloons, which Windows 2000 and XP take. Not the structure of
// today's headers, whose later fields XP refuses; Wine takes any size and would hide a wrong one.
TEST(BalloonRecord, IsTheSecondLayoutWithTheInfoFlagOnly) {
  int window = 0;
  const Text longText(300, 'x');
  const NOTIFYICONDATAW r = wideBalloonRecord(trayBalloon(&window, Balloon{Text(80, 't'), longText}, true));
  EXPECT_EQ(r.cbSize, sizeof(void*) == 4 ? 936u : 952u);
  EXPECT_EQ(r.cbSize, offsetof(NOTIFYICONDATAW, dwInfoFlags) + sizeof r.dwInfoFlags);
  EXPECT_EQ(r.hWnd, reinterpret_cast<HWND>(&window));
  EXPECT_EQ(r.uID, 100u);
  EXPECT_EQ(r.uFlags, static_cast<UINT>(NIF_INFO));
  EXPECT_EQ(r.dwInfoFlags, static_cast<DWORD>(NIIF_WARNING | NIIF_NOSOUND));
  EXPECT_EQ(r.uTimeout, 10000u);
  EXPECT_EQ(std::wstring(r.szInfo), std::wstring(255, L'x'));
  EXPECT_EQ(std::wstring(r.szInfoTitle), std::wstring(63, L't'));
  const NOTIFYICONDATAW chinese = wideBalloonRecord(trayBalloon(&window, Balloon{"按键不能用", "F8键被其他程序占用。"}, false));
  EXPECT_EQ(std::wstring(chinese.szInfoTitle), L"按键不能用");
  EXPECT_EQ(std::wstring(chinese.szInfo), L"F8键被其他程序占用。");
  EXPECT_EQ(chinese.dwInfoFlags, static_cast<DWORD>(NIIF_WARNING));
}

// A balloon of the shell: a top-level tooltip with the balloon style, shown a moment after the
// call (about 2 s under Wine). Its text can be read from any process.
std::wstring balloonShown() {
  struct Search {
    std::wstring text;
  } search;
  EnumWindows(
      [](HWND h, LPARAM p) {
        wchar_t cls[64] = {};
        GetClassNameW(h, cls, 64);
        if (std::wstring(cls) != L"tooltips_class32" || !IsWindowVisible(h)) return TRUE;
        if (!(GetWindowLongW(h, GWL_STYLE) & TTS_BALLOON)) return TRUE;
        wchar_t text[512] = {};
        SendMessageW(h, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
        reinterpret_cast<Search*>(p)->text = text;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.text;
}

TEST_F(TrayWin, TheShellShowsTheProgramsBalloonOverItsIcon) {
  showProgramTrayIcon(window(), mainWindow().iconImage());
  showProgramTrayBalloon(Balloon{"按键不能用", "Home键被其他程序占用，按Home不能显血。"}, false);
  const DWORD start = GetTickCount();
  std::wstring text;
  while ((text = balloonShown()) != L"Home键被其他程序占用，按Home不能显血。" && GetTickCount() - start < 60000) {
    pump();
    Sleep(100);
  }
  EXPECT_EQ(text, L"Home键被其他程序占用，按Home不能显血。");
}

// The colour of one pixel of an icon drawn 16 x 16, as the tray draws it.
COLORREF pixelOf(HICON icon, int x, int y) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
  HGDIOBJ old = SelectObject(dc, bitmap);
  DrawIconEx(dc, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL);
  const COLORREF colour = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return colour;
}

Bytes resourceBytes(int id) {
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));
  if (!found) return Bytes();
  const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, found)));
  return Bytes(bytes, bytes + SizeofResource(nullptr, found));
}

// Each state's picture is built into the program and makes a 16 x 16 icon whose corner mark has
// the state's colour, over the keycap's letter drawn for that size.
TEST_F(TrayWin, TheStatePicturesMakeSmallIconsMarkedInTheirColours) {
  const struct {
    int id;
    COLORREF mark;
  } pictures[] = {{stateOffIconFileId, RGB(150, 150, 150)}, {stateOnIconFileId, RGB(40, 200, 60)},
                  {statePausedIconFileId, RGB(255, 176, 0)}};
  Win32TrayShell shell;
  for (const auto& picture : pictures) {
    const Bytes image = resourceBytes(picture.id);
    IconImageSlice slice;
    ASSERT_TRUE(pickIconImage(image, 16, slice)) << picture.id;
    EXPECT_EQ(slice.width, 16);
    HICON icon = static_cast<HICON>(shell.makeIcon(image));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(pixelOf(icon, 12, 12), picture.mark) << picture.id;
    EXPECT_EQ(pixelOf(icon, 7, 10), RGB(40, 48, 96)) << "the letter's stem";
    shell.destroyIcon(icon);
  }
}

TEST_F(TrayWin, AStatesPictureTakesTheIconsPlaceAndTheWindowsIconComesBack) {
  showProgramTrayIcon(window(), mainWindow().iconImage());
  for (TrayPicture picture : {TrayPicture::On, TrayPicture::ChatPaused, TrayPicture::Off, TrayPicture::WindowIcon}) {
    showProgramTrayPicture(picture);
    EXPECT_TRUE(iconIsShown(window()));
  }
  removeProgramTrayIcon();
  showProgramTrayPicture(TrayPicture::On);
  EXPECT_FALSE(iconIsShown(window())) << "no picture brings back an icon the program removed";
}

TEST_F(TrayWin, MovingTheWindowDoesNotHideIt) {
  ShowWindow(window(), SW_SHOWNORMAL);
  pump();
  RECT box;
  GetWindowRect(window(), &box);
  SetWindowPos(window(), nullptr, box.left + 10, box.top + 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  pump();
  EXPECT_TRUE(IsWindowVisible(window()));
}

}  // namespace
