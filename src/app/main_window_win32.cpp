#include "app/main_window_win32.h"

#include <commctrl.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "app/glyph_fonts_win32.h"
#include "app/key_notices.h"
#include "app/layout.h"
#include "app/screen_text_win32.h"
#include "app/tray_win32.h"
#include "app/web_view_win32.h"
#include "net/publisher.h"
#include "resources/resource_ids.h"

namespace {

constexpr const wchar_t* webViewHostClass = L"TavrikWebViewHost";
// The background of a key box whose key does nothing: light orange, apart from the white of the
// others and from the grey of a disabled box, with the box's text colour left as it is.
constexpr COLORREF warningBackground = RGB(255, 214, 153);

Win32MainWindow theWindow;

const wchar_t* windowClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::TabControl: return WC_TABCONTROLW;
    case ControlKind::GroupBox:
    case ControlKind::PushButton:
    case ControlKind::CheckBox: return L"BUTTON";
    case ControlKind::KeyBox: return L"EDIT";
    case ControlKind::WebView: return webViewHostClass;
    case ControlKind::Label:
    case ControlKind::Hyperlink: return L"STATIC";
  }
  return L"STATIC";
}

DWORD styleOf(const ControlSpec& entry) {
  DWORD style = WS_CHILD;
  const DWORD buttonAlign = entry.align == TextAlign::Centred ? BS_CENTER | BS_VCENTER : BS_LEFT;
  switch (entry.kind) {
    case ControlKind::TabControl: style |= WS_CLIPSIBLINGS | TCS_SINGLELINE | TCS_TABS | WS_TABSTOP; break;
    case ControlKind::GroupBox: style |= BS_GROUPBOX | buttonAlign; break;
    case ControlKind::PushButton: style |= BS_PUSHBUTTON | BS_MULTILINE | buttonAlign | WS_TABSTOP; break;
    case ControlKind::CheckBox: style |= BS_AUTOCHECKBOX | BS_MULTILINE | buttonAlign | WS_TABSTOP; break;
    // Read-only: the characters of a key press never enter the box, only what capture writes.
    case ControlKind::KeyBox: style |= ES_READONLY | ES_AUTOHSCROLL | ES_LEFT | WS_BORDER | WS_TABSTOP; break;
    case ControlKind::Label: style |= SS_OWNERDRAW; break;
    case ControlKind::Hyperlink: style |= SS_OWNERDRAW | SS_NOTIFY; break;
    case ControlKind::WebView: style |= WS_CLIPCHILDREN; break;
  }
  return style;
}

// The window's frame: caption, system menu and minimise button; no sizing border, no maximise button.
constexpr DWORD windowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS;

// The DPI functions of later Windows, bound by name: Windows XP to 8 lack them, and a program that
// imported them would not start there. GetDpiForWindow and AdjustWindowRectExForDpi came with
// Windows 10 (1607), GetDpiForMonitor with 8.1, in shcore.dll.
struct DpiFunctions {
  UINT(WINAPI* dpiForWindow)(HWND) = nullptr;
  BOOL(WINAPI* adjustWindowRectForDpi)(RECT*, DWORD, BOOL, DWORD, UINT) = nullptr;
  HRESULT(WINAPI* dpiForMonitor)(HMONITOR, int, UINT*, UINT*) = nullptr;
};

template <typename F>
void bind(HMODULE library, const char* name, F& function) {
  if (library) function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

const DpiFunctions& dpiFunctions() {
  static const DpiFunctions bound = [] {
    DpiFunctions f;
    HMODULE user = GetModuleHandleW(L"user32.dll");
    bind(user, "GetDpiForWindow", f.dpiForWindow);
    bind(user, "AdjustWindowRectExForDpi", f.adjustWindowRectForDpi);
    if (!f.dpiForWindow) bind(LoadLibraryW(L"shcore.dll"), "GetDpiForMonitor", f.dpiForMonitor);
    return f;
  }();
  return bound;
}

// The DPI of the primary monitor when the session began: the one DPI of Windows before 8.1, the one
// the stock fonts are made for, and a first guess for a window not yet created.
int systemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : layoutDpi;
}

// The DPI of the monitor a window is on.
int dpiOf(HWND window) {
  const DpiFunctions& f = dpiFunctions();
  if (f.dpiForWindow) {
    if (const UINT dpi = f.dpiForWindow(window)) return static_cast<int>(dpi);
  }
  if (f.dpiForMonitor) {
    UINT x = 0, y = 0;
    constexpr int effectiveDpi = 0;  // MDT_EFFECTIVE_DPI
    if (f.dpiForMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), effectiveDpi, &x, &y) == S_OK && x) {
      return static_cast<int>(x);
    }
  }
  return systemDpi();
}

// The frame the system draws around the window's client area at a DPI. Where it cannot say (before
// Windows 10) its metrics are those of its one DPI, and a frame for another is scaled from them.
Size frameAt(int dpi) {
  RECT box = {0, 0, 0, 0};
  const DpiFunctions& f = dpiFunctions();
  if (f.adjustWindowRectForDpi && f.adjustWindowRectForDpi(&box, windowStyle, FALSE, 0, static_cast<UINT>(dpi))) {
    return {box.right - box.left, box.bottom - box.top};
  }
  box = RECT{0, 0, 0, 0};
  AdjustWindowRectEx(&box, windowStyle, FALSE, 0);
  const int ownDpi = systemDpi();
  return {mulDiv(box.right - box.left, dpi, ownDpi), mulDiv(box.bottom - box.top, dpi, ownDpi)};
}

Size windowSizeFor(int dpi) { return windowSizeAt(dpi, frameAt(layoutDpi), frameAt(dpi)); }

// The program's icon made at its size for a DPI (LoadImage scales the 32-pixel picture).
HICON iconAt(HINSTANCE instance, int dpi) {
  const int size = scaledLength(iconSize, dpi);
  return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(mainIconId), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

bool isKeyBox(Control c) { return c != Control::None && controlSpec(c).kind == ControlKind::KeyBox; }

LRESULT CALLBACK webViewHostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Every character the window's fonts have to draw: the printable ASCII of key names and numbers,
// the Chinese of the layout's texts, and that of what the status line and the key boxes' tips say
// of keys that do nothing.
std::wstring textsOfTheWindow() {
  std::wstring sample;
  for (wchar_t c = 0x20; c < 0x7F; ++c) sample += c;
  for (const ControlSpec& entry : controlLayout()) sample += screenText(entry.text);
  for (const char* title : tabPageTitles()) sample += screenText(title);
  return sample + screenText(mainWindowSpec().caption) + screenText(noticeTexts());
}

// An elevated copy would otherwise never hear a second start made without administrator rights
// (the system drops messages from programs of lower rights). The function is not there on XP,
// which has no such rights, and Vista has only the process-wide form.
void letSecondStartsThrough(HWND window) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  using PerWindow = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
  using PerProcess = BOOL(WINAPI*)(UINT, DWORD);
  constexpr DWORD allow = 1;  // MSGFLT_ALLOW, MSGFLT_ADD
  if (auto perWindow = reinterpret_cast<PerWindow>(reinterpret_cast<void*>(GetProcAddress(user32, "ChangeWindowMessageFilterEx")))) {
    perWindow(window, secondStartMessage(), allow, nullptr);
  } else if (auto perProcess = reinterpret_cast<PerProcess>(reinterpret_cast<void*>(GetProcAddress(user32, "ChangeWindowMessageFilter")))) {
    perProcess(secondStartMessage(), allow);
  }
}

// Hands an address to the shell; falls back to the command registered for .htm files.
void openInBrowser(const Text& address) {
  const std::wstring wideAddress = screenText(address);
  const HINSTANCE result = ShellExecuteW(nullptr, L"open", wideAddress.c_str(), nullptr, nullptr, SW_SHOW);
  if (reinterpret_cast<INT_PTR>(result) > 32) return;
  wchar_t progId[260] = {};
  LONG size = sizeof progId;
  if (RegQueryValueW(HKEY_CLASSES_ROOT, L".htm", progId, &size) != ERROR_SUCCESS) return;
  std::wstring key = std::wstring(progId) + L"\\shell\\open\\command";
  wchar_t command[1024] = {};
  size = sizeof command;
  if (RegQueryValueW(HKEY_CLASSES_ROOT, key.c_str(), command, &size) != ERROR_SUCCESS) return;
  std::wstring line = std::wstring(command) + L" " + wideAddress;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

}  // namespace

Win32MainWindow& mainWindow() { return theWindow; }

UINT secondStartMessage() {
  static const UINT message = RegisterWindowMessageW(L"Tavrik-ComeToTheFront");
  return message;
}

bool Win32MainWindow::create(HINSTANCE instance, MainWindowEvents& events) {
  instance_ = instance;
  events_ = events_ ? events_ : &events;
  INITCOMMONCONTROLSEX common = {sizeof common, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&common);

  const WindowSpec& entry = mainWindowSpec();
  // The DPI of the monitor the window will be on is known once it exists; the system's comes first.
  dpi_ = systemDpi();

  // A Unicode window: the texts it shows are UTF-16, whatever the system's code page.
  const std::wstring className = screenText(entry.className);
  WNDCLASSEXW cls = {};
  cls.cbSize = sizeof cls;
  if (!GetClassInfoExW(instance, className.c_str(), &cls)) {
    cls = {};
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = windowProc;
    cls.hInstance = instance;
    // The class keeps an icon of its own for the whole run: the window's is made again for each DPI.
    cls.hIcon = iconAt(instance, dpi_);
    cls.hIconSm = cls.hIcon;
    cls.hCursor = LoadCursor(nullptr, IDC_ARROW);
    cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    cls.lpszClassName = className.c_str();
    if (!RegisterClassExW(&cls)) return false;
  }
  WNDCLASSEXW host = {};
  host.cbSize = sizeof host;
  if (!GetClassInfoExW(instance, webViewHostClass, &host)) {
    host = {};
    host.cbSize = sizeof host;
    host.lpfnWndProc = webViewHostProc;
    host.hInstance = instance;
    host.lpszClassName = webViewHostClass;
    RegisterClassExW(&host);
  }

  Size size = windowSizeFor(dpi_);
  Point origin = centredOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), size.width, size.height);
  window_ = CreateWindowExW(0, className.c_str(), screenText(entry.caption).c_str(), windowStyle, origin.x, origin.y, size.width,
                            size.height, nullptr, nullptr, instance, this);
  if (!window_) return false;
  // The primary monitor's scale may have changed since the session began (Windows 8.1 and later).
  const int monitorDpi = dpiOf(window_);
  if (monitorDpi != dpi_) {
    dpi_ = monitorDpi;
    size = windowSizeFor(dpi_);
    origin = centredOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), size.width, size.height);
    SetWindowPos(window_, nullptr, origin.x, origin.y, size.width, size.height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  setWindowIcon();
  letSecondStartsThrough(window_);
  createControls();
  return true;
}

// Both the big and the small icon are the one picture, made for the window's DPI.
void Win32MainWindow::setWindowIcon() {
  HICON previous = icon_;
  icon_ = iconAt(instance_, dpi_);
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
  if (previous) DestroyIcon(previous);
}

void Win32MainWindow::createControls() {
  fonts_ = windowFontsAt(dpi_, systemDpi(), textsOfTheWindow());
  whiteBrush_ = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));

  for (const ControlSpec& entry : controlLayout()) {
    const int i = controlIndex(entry.name);
    textColours_[i] = entry.textColour;
    texts_[i] = entry.text;
    HWND parent = entry.parent == Control::None ? window_ : controls_[controlIndex(entry.parent)];
    // Group boxes and the tab control hold controls: Tab navigation must reach inside them.
    const DWORD exStyle = (entry.kind == ControlKind::GroupBox || entry.kind == ControlKind::TabControl) ? WS_EX_CONTROLPARENT : 0;
    const Rect place = scaledRect(entry, dpi_);
    HWND h = CreateWindowExW(exStyle, windowClassOf(entry.kind), screenText(entry.text).c_str(), styleOf(entry), place.left, place.top,
                             place.width, place.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId(entry.name))),
                             instance_, nullptr);
    controls_[i] = h;
    if (!h) continue;
    setFont(entry, h, false);

    // Controls that hold other controls pass their children's notifications on to the window.
    if (entry.kind == ControlKind::GroupBox || entry.kind == ControlKind::TabControl) {
      originalProcs_[i] = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(containerProc)));
    } else if (entry.name == Control::hotkeySink) {
      originalProcs_[i] = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(sinkProc)));
    } else if (entry.kind == ControlKind::Hyperlink) {
      originalProcs_[i] = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(linkProc)));
    }
    if (entry.kind == ControlKind::TabControl) {
      for (int page = 0; page < 6; ++page) {
        std::wstring title = screenText(tabPageTitles()[page]);
        TCITEMW item = {};
        item.mask = TCIF_TEXT;
        item.pszText = &title[0];
        SendMessageW(h, TCM_INSERTITEMW, page, reinterpret_cast<LPARAM>(&item));
      }
      SendMessageW(h, TCM_SETCURSEL, 0, 0);
    }
    if (entry.kind == ControlKind::WebView) webView_ = createWebView(h);
  }
  showPage(1);
}

void Win32MainWindow::layOutControls() {
  for (const ControlSpec& entry : controlLayout()) {
    HWND h = controls_[controlIndex(entry.name)];
    if (!h) continue;
    const Rect place = scaledRect(entry, dpi_);
    SetWindowPos(h, nullptr, place.left, place.top, place.width, place.height, SWP_NOZORDER | SWP_NOACTIVATE);
    setFont(entry, h, true);
  }
}

void Win32MainWindow::setFont(const ControlSpec& entry, HWND h, bool redraw) {
  // The tab control measures its titles, with the padding it holds, when its font is set and when a
  // title is inserted.
  if (entry.kind == ControlKind::TabControl) {
    SendMessageW(h, TCM_SETPADDING, 0, MAKELPARAM(scaledLength(tabTitlePadding.width, dpi_), scaledLength(tabTitlePadding.height, dpi_)));
  }
  SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(entry.font == FontChoice::SongTi ? fonts_.songTi.get() : fonts_.gui),
               redraw ? TRUE : FALSE);
}

// Moved to a monitor of another DPI: the same layout at the new DPI, in fonts and an icon made for
// it, in the place and at the size the system suggests.
void Win32MainWindow::onDpiChanged(int dpi, const RECT* suggested) {
  if (dpi <= 0) return;
  dpi_ = dpi;
  // The controls take the new fonts before the old ones are deleted.
  WindowFonts previous = std::move(fonts_);
  fonts_ = windowFontsAt(dpi_, systemDpi(), textsOfTheWindow());
  layOutControls();
  refitWarningTips();
  previous = WindowFonts();
  setWindowIcon();
  if (suggested) {
    SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

Control Win32MainWindow::controlOf(HWND h) const {
  if (!h) return Control::None;
  for (int i = 0; i < controlCount; ++i) {
    if (controls_[i] == h) return static_cast<Control>(i);
  }
  return Control::None;
}

int Win32MainWindow::selectedPage() const {
  return static_cast<int>(SendMessageW(controls_[controlIndex(Control::选择夹1)], TCM_GETCURSEL, 0, 0)) + 1;
}

void Win32MainWindow::selectPage(int page) {
  SendMessageW(controls_[controlIndex(Control::选择夹1)], TCM_SETCURSEL, page - 1, 0);
  showPage(page);
}

void Win32MainWindow::showPage(int page) {
  for (const ControlSpec& entry : controlLayout()) {
    if (HWND h = controls_[controlIndex(entry.name)]) ShowWindow(h, shownOnPage(entry.name, page) ? SW_SHOWNA : SW_HIDE);
  }
}

void Win32MainWindow::runCreationSequence() {
  eventsOn_ = true;
  events_->created();
  if (!IsWindow(window_)) return;
  events_->positionChanged();
  events_->sizeChanged();
  if (!IsWindow(window_)) return;
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
}

void Win32MainWindow::dispatch(MSG& msg) {
  const bool key = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
  if (key && msg.hwnd && IsWindowEnabled(msg.hwnd) && (msg.hwnd == window_ || IsChild(window_, msg.hwnd))) {
    if (navigateFocus(msg)) return;
    const Control target = controlOf(msg.hwnd);
    if (eventsOn_ && isKeyBox(target)) events_->keyDown(target, static_cast<std::uint32_t>(msg.wParam));
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

// Tab and Shift+Tab move the focus; Ctrl+Tab is left to capture (it is how a player picks Tab).
bool Win32MainWindow::navigateFocus(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || msg.wParam != VK_TAB) return false;
  if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
  const bool backwards = GetKeyState(VK_SHIFT) < 0;
  HWND next = GetNextDlgTabItem(window_, msg.hwnd, backwards);
  if (next) SetFocus(next);
  return true;
}

LRESULT CALLBACK Win32MainWindow::windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) theWindow.window_ = hwnd;
  if (hwnd != theWindow.window_) return DefWindowProcW(hwnd, msg, wParam, lParam);
  return theWindow.handle(msg, wParam, lParam);
}

LRESULT CALLBACK Win32MainWindow::containerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const WNDPROC original = theWindow.originalProc(hwnd);
  switch (msg) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
      return SendMessageW(theWindow.window_, msg, wParam, lParam);
    default:
      return CallWindowProcW(original, hwnd, msg, wParam, lParam);
  }
}

LRESULT CALLBACK Win32MainWindow::sinkProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const WNDPROC original = theWindow.originalProc(hwnd);
  if (msg == hotkeyForwardMessage) {
    if (theWindow.eventsOn_) theWindow.events_->hotkeyFired(static_cast<std::uint32_t>(wParam));
    return 0;
  }
  return CallWindowProcW(original, hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK Win32MainWindow::linkProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const WNDPROC original = theWindow.originalProc(hwnd);
  if (msg == WM_LBUTTONDOWN) {
    if (theWindow.eventsOn_) theWindow.openHomePage();
    return 0;
  }
  if (msg == WM_SETCURSOR) {
    SetCursor(LoadCursor(nullptr, IDC_HAND));
    return TRUE;
  }
  return CallWindowProcW(original, hwnd, msg, wParam, lParam);
}

void Win32MainWindow::openHomePage() { openInBrowser(homePageUrl()); }

LRESULT Win32MainWindow::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND: {
      const Control source = controlOf(reinterpret_cast<HWND>(lParam));
      const WORD code = HIWORD(wParam);
      if (eventsOn_ && code == BN_CLICKED &&
          (source == Control::restoreButton || source == Control::switchButton || source == Control::winKeyBox ||
           source == Control::remapSwitch || source == Control::gameOnlyBox || source == Control::showStateBox)) {
        events_->clicked(source);
      }
      return 0;
    }
    case WM_NOTIFY: {
      const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->hwndFrom == controls_[controlIndex(Control::选择夹1)] && header->code == TCN_SELCHANGE) {
        showPage(selectedPage());
      }
      return 0;
    }
    case WM_DRAWITEM:
      drawLabel(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
      return colourStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_MOVE: {
      const LRESULT result = DefWindowProcW(window_, msg, wParam, lParam);
      if (eventsOn_) events_->positionChanged();
      return result;
    }
    case WM_SIZE: {
      const LRESULT result = DefWindowProcW(window_, msg, wParam, lParam);
      if (eventsOn_) events_->sizeChanged();
      return result;
    }
    case WM_ACTIVATE: {
      const LRESULT result = DefWindowProcW(window_, msg, wParam, lParam);
      if (LOWORD(wParam) != WA_INACTIVE && eventsOn_ && !activatedOnce_) {
        activatedOnce_ = true;
        events_->firstActivated();
      }
      if (LOWORD(wParam) != WA_INACTIVE && eventsOn_) events_->activated();
      return result;
    }
    case dpiChangedMessage:
      onDpiChanged(LOWORD(wParam), reinterpret_cast<const RECT*>(lParam));
      return 0;
    case trayCallbackMessage: {
      const int value = trayEventOf(lParam);
      if (value && eventsOn_) events_->trayEvent(value);
      return 0;
    }
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
      // The close road ends the process from inside the handler; it never returns here.
      if (eventsOn_) events_->canBeClosed();
      return msg == WM_QUERYENDSESSION ? TRUE : 0;
    case requestDestroyMessage:
      DestroyWindow(window_);
      return 0;
    case laterMessage:
      if (eventsOn_) events_->laterWork();
      return 0;
    case WM_DESTROY:
      if (eventsOn_) events_->willBeDestroyed();
      return 0;
    default:
      // A new notification area (the shell restarted) starts empty: the tray icon goes back in.
      if (msg >= 0xC000 && msg == taskbarCreatedMessage() && eventsOn_) restoreProgramTrayIcon();
      if (msg >= 0xC000 && msg == secondStartMessage() && eventsOn_) events_->secondStart();
      return DefWindowProcW(window_, msg, wParam, lParam);
  }
}

LRESULT Win32MainWindow::colourStatic(HDC dc, HWND child) {
  const Control c = controlOf(child);
  if (c == Control::None) return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  const ControlSpec& entry = controlSpec(c);
  const std::uint32_t colour = textColours_[controlIndex(c)];
  if (entry.kind == ControlKind::KeyBox) {
    // A read-only edit asks for static colours; keep it black (or red) on white.
    SetTextColor(dc, colour == noColour ? RGB(0, 0, 0) : colour);
    if (warned_[controlIndex(c)] && warningBrush_) {
      SetBkColor(dc, warningBackground);
      return reinterpret_cast<LRESULT>(warningBrush_);
    }
    SetBkColor(dc, RGB(255, 255, 255));
    return reinterpret_cast<LRESULT>(whiteBrush_);
  }
  if (colour != noColour) SetTextColor(dc, colour);
  SetBkMode(dc, TRANSPARENT);
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

void Win32MainWindow::drawLabel(const DRAWITEMSTRUCT& item) {
  const Control c = controlOf(item.hwndItem);
  if (c == Control::None) return;
  const ControlSpec& entry = controlSpec(c);
  const std::wstring caption = screenText(text(c));
  HDC dc = item.hDC;
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)));
  SetBkMode(dc, TRANSPARENT);
  const UINT across = entry.align == TextAlign::Centred ? DT_CENTER : DT_LEFT;
  const RECT box = item.rcItem;

  // A word-wrapped text whose lines are too tall for the label in this font has them drawn one by
  // one, closer together; any other text is drawn by DrawText alone.
  std::vector<std::wstring> lines;
  int pitch = 0;
  if (entry.wordWrap) {
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    const auto widthOf = [dc](const std::wstring& line) {
      SIZE size = {};
      GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size);
      return static_cast<int>(size.cx);
    };
    lines = wrappedLines(caption, box.right - box.left, widthOf);
    pitch = wrappedLinePitch(static_cast<int>(lines.size()), metrics.tmHeight, metrics.tmHeight - metrics.tmInternalLeading,
                             box.bottom - box.top, entry.raised ? scaledLength(raisedOffset, dpi_) : 0);
    if (pitch == metrics.tmHeight) lines.clear();
  }
  const auto drawAt = [&](int dx, int dy) {
    RECT where = box;
    OffsetRect(&where, dx, dy);
    if (lines.empty()) {
      const UINT format = entry.wordWrap ? (across | DT_TOP | DT_WORDBREAK) : (across | DT_VCENTER | DT_SINGLELINE);
      DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &where, format);
      return;
    }
    for (const std::wstring& line : lines) {
      // Not clipped to the line: its cell is taller than the distance to the next one.
      DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &where, across | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
      where.top += pitch;
    }
  };
  if (entry.raised) {
    const int offset = scaledLength(raisedOffset, dpi_);
    SetTextColor(dc, RGB(255, 255, 255));
    drawAt(offset, offset);
  }
  const std::uint32_t colour = textColours_[controlIndex(c)];
  SetTextColor(dc, colour == noColour ? GetSysColor(COLOR_WINDOWTEXT) : colour);
  drawAt(0, 0);
  SelectObject(dc, oldFont);
}

// Labels have no background of their own: the parent repaints what lies behind them.
void Win32MainWindow::invalidateBehind(HWND child) {
  RECT box;
  GetWindowRect(child, &box);
  HWND parent = GetParent(child);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&box), 2);
  InvalidateRect(parent, &box, TRUE);
  InvalidateRect(child, nullptr, TRUE);
}

// The bytes the program last gave the control. Read back from the screen they would have passed
// through UTF-16, where a name that ends in a lone lead byte loses that byte.
Text Win32MainWindow::text(Control c) { return control(c) ? texts_[controlIndex(c)] : Text(); }

void Win32MainWindow::setText(Control c, const Text& value) {
  HWND h = control(c);
  if (!h) return;
  texts_[controlIndex(c)] = value;
  SetWindowTextW(h, screenText(value).c_str());
  const ControlKind kind = controlSpec(c).kind;
  if (kind == ControlKind::Label || kind == ControlKind::Hyperlink) invalidateBehind(h);
}

void Win32MainWindow::setTextColour(Control c, std::uint32_t colour) {
  textColours_[controlIndex(c)] = colour;
  if (HWND h = control(c)) InvalidateRect(h, nullptr, TRUE);
}

void Win32MainWindow::setEnabled(Control c, bool enabled) {
  if (HWND h = control(c)) EnableWindow(h, enabled ? TRUE : FALSE);
}

bool Win32MainWindow::checked(Control c) {
  HWND h = control(c);
  return h && SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32MainWindow::setChecked(Control c, bool on) {
  // BM_SETCHECK changes the state without a BN_CLICKED notification.
  if (HWND h = control(c)) SendMessageW(h, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void Win32MainWindow::setVisible(bool visible) { ShowWindow(window_, visible ? SW_SHOW : SW_HIDE); }

int Win32MainWindow::windowState() {
  if (IsIconic(window_)) return windowMinimised;
  if (IsZoomed(window_)) return windowMaximised;
  return windowNormal;
}

void Win32MainWindow::setWindowState(int state) {
  storedWindowState_ = state;
  if (!IsWindowVisible(window_)) return;
  switch (state) {
    case windowNormal: ShowWindow(window_, SW_SHOWNORMAL); break;
    case windowCentred: {
      if (IsIconic(window_) || IsZoomed(window_)) ShowWindow(window_, SW_RESTORE);
      RECT box;
      GetWindowRect(window_, &box);
      const Point origin = centredOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                         box.right - box.left, box.bottom - box.top);
      SetWindowPos(window_, nullptr, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      break;
    }
    case windowMinimised: ShowWindow(window_, SW_MINIMIZE); break;
    case windowMaximised: ShowWindow(window_, SW_MAXIMIZE); break;
    default: break;
  }
}

Bytes Win32MainWindow::iconImage() {
  HRSRC found = FindResourceA(instance_, MAKEINTRESOURCEA(mainIconFileId), MAKEINTRESOURCEA(10) /* RT_RCDATA */);
  if (!found) return Bytes();
  HGLOBAL loaded = LoadResource(instance_, found);
  const auto* bytes = static_cast<const std::uint8_t*>(LockResource(loaded));
  if (!bytes) return Bytes();
  return Bytes(bytes, bytes + SizeofResource(instance_, found));
}

void Win32MainWindow::setHtmlAddress(const Text& address) { navigateWebView(static_cast<WebView*>(webView_), address); }

void Win32MainWindow::requestDestroy() { PostMessageW(window_, requestDestroyMessage, 0, 0); }

int Win32MainWindow::textWidth(Control c, const Text& value) {
  HWND h = control(c);
  if (!h) return 0;
  const std::wstring wide = screenText(value);
  HDC dc = GetDC(h);
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)));
  SIZE extent = {};
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
  SelectObject(dc, oldFont);
  ReleaseDC(h, dc);
  return extent.cx;
}

int Win32MainWindow::width(Control c) {
  RECT client = {};
  if (HWND h = control(c)) GetClientRect(h, &client);
  return client.right - client.left;
}

// A control's rectangle in its parent's client area.
static RECT placeOnParent(HWND h) {
  RECT place;
  GetWindowRect(h, &place);
  MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

// At a new DPI the boxes moved and the window's font changed: the tips follow both.
void Win32MainWindow::refitWarningTips() {
  if (!warningTips_) return;
  SendMessageW(warningTips_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.gui), FALSE);
  for (int i = 0; i < controlCount; ++i) {
    if (!warned_[i] || !controls_[i]) continue;
    TTTOOLINFOW onParent = {};
    onParent.cbSize = TTTOOLINFOW_V1_SIZE;
    onParent.hwnd = GetParent(controls_[i]);
    onParent.uId = static_cast<UINT_PTR>(controlId(static_cast<Control>(i)));
    onParent.rect = placeOnParent(controls_[i]);
    SendMessageW(warningTips_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&onParent));
  }
}

void Win32MainWindow::setWarning(Control c, const Text& reason) {
  HWND h = control(c);
  if (!h) return;
  if (!warningBrush_) warningBrush_ = CreateSolidBrush(warningBackground);
  if (!warningTips_) {
    warningTips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, instance_, nullptr);
    // The tip draws the reason in the window's own font, which holds its glyphs.
    if (warningTips_) SendMessageW(warningTips_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.gui), FALSE);
  }
  warned_[controlIndex(c)] = !reason.empty();
  InvalidateRect(h, nullptr, TRUE);
  if (!warningTips_) return;
  // Two tools for one box: the box itself while it takes the mouse, and its place on its parent
  // while it is disabled (remapping on), when the mouse's messages go to the parent instead.
  std::wstring tip = screenText(reason);
  HWND parent = GetParent(h);
  const RECT place = placeOnParent(h);
  TTTOOLINFOW onBox = {};
  onBox.cbSize = TTTOOLINFOW_V1_SIZE;
  onBox.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  onBox.hwnd = parent;
  onBox.uId = reinterpret_cast<UINT_PTR>(h);
  TTTOOLINFOW onParent = {};
  onParent.cbSize = TTTOOLINFOW_V1_SIZE;
  onParent.uFlags = TTF_SUBCLASS;
  onParent.hwnd = parent;
  onParent.uId = static_cast<UINT_PTR>(controlId(c));
  onParent.rect = place;
  for (TTTOOLINFOW* tool : {&onBox, &onParent}) {
    SendMessageW(warningTips_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(tool));
    if (reason.empty()) continue;
    tool->lpszText = &tip[0];
    SendMessageW(warningTips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(tool));
  }
}

void Win32MainWindow::bringToFront() { SetForegroundWindow(window_); }

void Win32MainWindow::postLater() { PostMessageW(window_, laterMessage, 0, 0); }
