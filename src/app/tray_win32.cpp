#include "app/tray_win32.h"

#include <shellapi.h>

#include <algorithm>
#include <cstddef>

#include "app/screen_text_win32.h"
#include "resources/resource_ids.h"

static_assert(sizeof(TrayRecord) == NOTIFYICONDATAA_V1_SIZE, "the record is NOTIFYICONDATAA's first layout");
static_assert(offsetof(TrayRecord, hWnd) == offsetof(NOTIFYICONDATAA, hWnd), "hWnd");
static_assert(offsetof(TrayRecord, uID) == offsetof(NOTIFYICONDATAA, uID), "uID");
static_assert(offsetof(TrayRecord, uFlags) == offsetof(NOTIFYICONDATAA, uFlags), "uFlags");
static_assert(offsetof(TrayRecord, uCallbackMessage) == offsetof(NOTIFYICONDATAA, uCallbackMessage), "message");
static_assert(offsetof(TrayRecord, hIcon) == offsetof(NOTIFYICONDATAA, hIcon), "hIcon");
static_assert(offsetof(TrayRecord, szTip) == offsetof(NOTIFYICONDATAA, szTip), "szTip");

namespace {

TrayIcon programTray;

}  // namespace

void* Win32TrayShell::makeIcon(const Bytes& iconImage) {
  const int width = GetSystemMetrics(SM_CXSMICON);
  const int height = GetSystemMetrics(SM_CYSMICON);
  IconImageSlice slice;
  if (!pickIconImage(iconImage, width, slice)) return nullptr;
  // CreateIconFromResourceEx takes a non-const pointer but only reads the picture.
  Bytes picture(iconImage.begin() + static_cast<std::ptrdiff_t>(slice.offset),
                iconImage.begin() + static_cast<std::ptrdiff_t>(slice.offset + slice.size));
  return CreateIconFromResourceEx(picture.data(), static_cast<DWORD>(picture.size()), TRUE, 0x00030000, width, height,
                                  LR_DEFAULTCOLOR);
}

void Win32TrayShell::destroyIcon(void* icon) { DestroyIcon(static_cast<HICON>(icon)); }

NOTIFYICONDATAW wideTrayRecord(const TrayRecord& record) {
  NOTIFYICONDATAW wide = {};
  wide.cbSize = NOTIFYICONDATAW_V1_SIZE;
  wide.hWnd = static_cast<HWND>(record.hWnd);
  wide.uID = record.uID;
  wide.uFlags = record.uFlags;
  wide.uCallbackMessage = record.uCallbackMessage;
  wide.hIcon = static_cast<HICON>(record.hIcon);
  // The record's tip already ends within its 64 bytes; as UTF-16 it is never longer.
  const std::wstring tip = screenText(Text(record.szTip));
  tip.copy(wide.szTip, tip.size() < 63 ? tip.size() : 63);
  return wide;
}

void Win32TrayShell::notify(TrayAction action, const TrayRecord& record) {
  NOTIFYICONDATAW wide = wideTrayRecord(record);
  Shell_NotifyIconW(static_cast<DWORD>(action), &wide);
}

NOTIFYICONDATAW wideBalloonRecord(const TrayBalloon& balloon) {
  NOTIFYICONDATAW wide = {};
  wide.cbSize = NOTIFYICONDATAW_V2_SIZE;
  wide.hWnd = static_cast<HWND>(balloon.hWnd);
  wide.uID = balloon.uID;
  wide.uFlags = NIF_INFO;
  const std::wstring title = screenText(balloon.title);
  const std::wstring text = screenText(balloon.text);
  title.copy(wide.szInfoTitle, std::min<std::size_t>(title.size(), ARRAYSIZE(wide.szInfoTitle) - 1));
  text.copy(wide.szInfo, std::min<std::size_t>(text.size(), ARRAYSIZE(wide.szInfo) - 1));
  wide.uTimeout = balloon.timeout;
  wide.dwInfoFlags = balloon.infoFlags;
  return wide;
}

void Win32TrayShell::showBalloon(const TrayBalloon& balloon) {
  NOTIFYICONDATAW wide = wideBalloonRecord(balloon);
  Shell_NotifyIconW(NIM_MODIFY, &wide);
}

UINT taskbarCreatedMessage() {
  static const UINT message = RegisterWindowMessageA("TaskbarCreated");
  return message;
}

void showProgramTrayIcon(HWND window, const Bytes& iconImage) {
  Win32TrayShell shell;
  programTray.window = window;
  showTrayIcon(programTray, shell, iconImage, trayTip());
}

namespace {

Bytes programResource(int id) {
  HMODULE program = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  if (!found) return Bytes();
  const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(program, found)));
  return bytes ? Bytes(bytes, bytes + SizeofResource(program, found)) : Bytes();
}

}  // namespace

void showProgramTrayPicture(TrayPicture picture) {
  Bytes image;
  switch (picture) {
    case TrayPicture::WindowIcon: image = programResource(mainIconFileId); break;
    case TrayPicture::Off: image = programResource(stateOffIconFileId); break;
    case TrayPicture::On: image = programResource(stateOnIconFileId); break;
    case TrayPicture::ChatPaused: image = programResource(statePausedIconFileId); break;
  }
  // Only an icon the program shows is changed: none is added here, and none comes back after an
  // exit road removed it.
  if (!programTray.shown) return;
  Win32TrayShell shell;
  showTrayIcon(programTray, shell, image, trayTipOf(picture));
}

void showProgramTrayBalloon(const Balloon& balloon, bool quiet) {
  Win32TrayShell shell;
  showTrayBalloon(programTray, shell, balloon, quiet);
}

void removeProgramTrayIcon() {
  Win32TrayShell shell;
  removeTrayIcon(programTray, shell);
}

void restoreProgramTrayIcon() {
  Win32TrayShell shell;
  restoreTrayIcon(programTray, shell);
}
