// Looks at the program's window from outside, the way the tests need it, without guessing
// from pixels. One command a run; texts are printed as hex bytes so no code page gets in the way:
// text= as the ANSI functions of this process read them, wtext= as UTF-16 (little-endian), which
// is what a person sees whatever the code page of either process.
//
//   probe window                       class, caption, rectangles, visibility, X11 id; frame96= the
//                                      frame of the window's style at 96 DPI (AdjustWindowRectExForDpi)
//   probe controls                     one line per child window of the main window
//   probe click ID                     BM_CLICK to the control with that id
//   probe send MSG [WPARAM [LPARAM]]   SendMessage to the main window, prints the answer
//   probe post MSG [WPARAM [LPARAM]]   PostMessage to the main window
//   probe sendto ID MSG [WPARAM [LPARAM]]
//   probe focus ID                     which control has the focus is read with "controls"
//   probe wait-gone SECONDS            waits until no window of the class is left
//   probe dialog                       the open message box: its caption and text, or no-dialog;
//                                      rect= and textrect= where the box and its text are on the screen
//   probe answer BUTTON_ID             clicks a button of the open message box (6 yes, 7 no)
//   probe hold PATH                    opens the file without sharing, as another program can, prints
//                                      "held", and closes it when a line or the end of standard input comes
//   probe foreground [HWND]            SetForegroundWindow on any top-level window (the tool's without HWND)
//   probe keys VK...                   "VK=1" for each key the system counts as down, "VK=0" else
//   probe front                        hwnd= of the window the system has in front (0 for none)
//   probe wait-window SECONDS          waits until the main window exists
//   probe suspend                      suspends the thread of the main window (the tool's window thread,
//                                      as a dialog or a page's scripts would keep it busy), prints
//                                      "suspended", and resumes it when a line or the end of standard
//                                      input comes, then prints "resumed"
//   probe hold-hotkey VK...            registers each key as a hotkey without modifiers, as another
//                                      program can, prints "held VK" or "refused VK error=N" for each,
//                                      then "ready", and lets them go when a line or the end of
//                                      standard input comes
//   probe tray                         Wine's own tray window (no X tray): "icon rect=X,Y,W,H" per
//                                      icon, on the screen; then each visible top-level tooltip,
//                                      "tip balloon=0|1 pid=N rect=... wtext=HEX" (a balloon is one)
//   probe thread                       the main window's thread and process ids: "tid=N pid=N"
//   probe serve                        stays running: prints "ready", then runs one command a line from
//                                      standard input (any of the above but hold, hold-hotkey and suspend), each followed by
//                                      "end CODE"; until the end of standard input
//   probe wake MILLISECONDS            (serve only) from now on posts WM_NULL to the main window every
//                                      MILLISECONDS while it exists; 0 stops
//
// A test whose step must land inside one of the tool's own waits (a start-up fetch gives up after a
// second without input) sends that step to a probe already serving: starting a Wine process can
// take longer than the wait.
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const mainClass = "Vintrel";

void printHex(const char* bytes, int length) {
  for (int i = 0; i < length; ++i) std::printf("%02X", static_cast<unsigned char>(bytes[i]));
}

std::string windowText(HWND h) {
  // WM_GETTEXT works across processes; GetWindowText would not read another process's edit box.
  char buffer[4096] = {};
  const LRESULT length = SendMessageA(h, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
  return std::string(buffer, static_cast<std::size_t>(length));
}

std::wstring wideWindowText(HWND h) {
  wchar_t buffer[4096] = {};
  const LRESULT length = SendMessageW(h, WM_GETTEXT, sizeof buffer / sizeof buffer[0], reinterpret_cast<LPARAM>(buffer));
  return std::wstring(buffer, static_cast<std::size_t>(length));
}

void printWideHex(const std::wstring& text) {
  for (wchar_t c : text) std::printf("%02X%02X", static_cast<unsigned>(c & 0xFF), static_cast<unsigned>((c >> 8) & 0xFF));
}

HWND findMain() { return FindWindowExA(nullptr, nullptr, mainClass, nullptr); }

BOOL CALLBACK printChild(HWND h, LPARAM mainWindow) {
  char cls[128] = {};
  GetClassNameA(h, cls, sizeof cls);
  RECT screen;
  GetWindowRect(h, &screen);
  RECT local = screen;
  MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&local), 2);
  const LONG style = GetWindowLongA(h, GWL_STYLE);
  const LONG exStyle = GetWindowLongA(h, GWL_EXSTYLE);
  HWND focus = nullptr;
  GUITHREADINFO info = {sizeof info};
  if (GetGUIThreadInfo(GetWindowThreadProcessId(reinterpret_cast<HWND>(mainWindow), nullptr), &info)) focus = info.hwndFocus;
  LRESULT check = -1;
  if (std::strcmp(cls, "Button") == 0 || std::strcmp(cls, "BUTTON") == 0) check = SendMessageA(h, BM_GETCHECK, 0, 0);
  const int parentId = GetParent(h) == reinterpret_cast<HWND>(mainWindow) ? 0 : GetDlgCtrlID(GetParent(h));
  const std::string text = windowText(h);
  std::printf("id=%d parent=%d class=%s visible=%d enabled=%d focus=%d checked=%ld style=%08lX exstyle=%08lX "
              "local=%ld,%ld,%ld,%ld screen=%ld,%ld,%ld,%ld text=",
              GetDlgCtrlID(h), parentId, cls, IsWindowVisible(h) ? 1 : 0, IsWindowEnabled(h) ? 1 : 0, h == focus ? 1 : 0,
              static_cast<long>(check), static_cast<unsigned long>(style), static_cast<unsigned long>(exStyle),
              local.left, local.top, local.right - local.left, local.bottom - local.top, screen.left, screen.top,
              screen.right - screen.left, screen.bottom - screen.top);
  printHex(text.data(), static_cast<int>(text.size()));
  std::printf(" wtext=");
  printWideHex(wideWindowText(h));
  if (std::strcmp(cls, WC_TABCONTROLA) == 0 || std::strcmp(cls, "SysTabControl32") == 0) {
    std::printf(" tabs=%ld selected=%ld", static_cast<long>(SendMessageA(h, TCM_GETITEMCOUNT, 0, 0)),
                static_cast<long>(SendMessageA(h, TCM_GETCURSEL, 0, 0)));
  }
  std::printf("\n");
  return TRUE;
}

struct IdSearch {
  int id;
  HWND found;
};

BOOL CALLBACK matchId(HWND h, LPARAM p) {
  auto* search = reinterpret_cast<IdSearch*>(p);
  if (GetDlgCtrlID(h) != search->id) return TRUE;
  search->found = h;
  return FALSE;
}

HWND controlById(HWND main, int id) {
  IdSearch search = {id, nullptr};
  EnumChildWindows(main, matchId, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

long long number(int argc, char** argv, int i) { return i < argc ? std::strtoll(argv[i], nullptr, 0) : 0; }

int runCommand(int argc, char** argv, bool serving) {
  const std::string command = argv[1];

  if (command == "wait-gone") {
    const DWORD until = GetTickCount() + static_cast<DWORD>(number(argc, argv, 2) * 1000);
    while (findMain() && GetTickCount() < until) Sleep(50);
    return findMain() ? 1 : 0;
  }
  if (command == "wait-window") {
    // Polled often: a message posted the moment the window exists is queued before the tool's
    // start-up takes its first message.
    const DWORD until = GetTickCount() + static_cast<DWORD>(number(argc, argv, 2) * 1000);
    while (!findMain() && GetTickCount() < until) Sleep(2);
    return findMain() ? 0 : 1;
  }
  if (command == "front") {
    std::printf("hwnd=%llu\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(GetForegroundWindow())));
    return 0;
  }

  if (command == "hold") {
    if (serving) return 2;  // it reads standard input itself
    // The path as UTF-16: a folder's name may hold characters this process's code page lacks.
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide || count < 3) return 2;
    HANDLE file = CreateFileW(wide[2], GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      std::printf("not-held error=%lu\n", static_cast<unsigned long>(GetLastError()));
      return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    char line[16];
    std::fgets(line, sizeof line, stdin);
    CloseHandle(file);
    std::printf("released\n");
    return 0;
  }

  // Neither needs the tool's window: the key state is read after the tool has ended too.
  if (command == "foreground") {
    HWND target = argc > 2 ? reinterpret_cast<HWND>(static_cast<INT_PTR>(number(argc, argv, 2))) : findMain();
    return SetForegroundWindow(target) ? 0 : 1;
  }
  if (command == "keys") {
    for (int i = 2; i < argc; ++i) {
      const int vk = static_cast<int>(number(argc, argv, i));
      std::printf("%s%d=%d", i > 2 ? " " : "", vk, (GetAsyncKeyState(vk) & 0x8000) ? 1 : 0);
    }
    std::printf("\n");
    return 0;
  }

  if (command == "hold-hotkey") {
    if (serving) return 2;  // it reads standard input itself
    for (int i = 2; i < argc; ++i) {
      const int vk = static_cast<int>(number(argc, argv, i));
      if (RegisterHotKey(nullptr, i, 0, static_cast<UINT>(vk))) {
        std::printf("held %d\n", vk);
      } else {
        std::printf("refused %d error=%lu\n", vk, static_cast<unsigned long>(GetLastError()));
      }
    }
    std::printf("ready\n");
    std::fflush(stdout);
    char line[16];
    std::fgets(line, sizeof line, stdin);
    return 0;
  }

  if (command == "tray") {
    // Wine 8 without an X tray draws its own: one child window per icon.
    HWND tray = FindWindowA("__winex11_standalone_tray", nullptr);
    for (HWND icon = tray ? GetWindow(tray, GW_CHILD) : nullptr; icon; icon = GetWindow(icon, GW_HWNDNEXT)) {
      if (!IsWindowVisible(icon)) continue;
      RECT r;
      GetWindowRect(icon, &r);
      std::printf("icon rect=%ld,%ld,%ld,%ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
      char cls[64] = {};
      GetClassNameA(h, cls, sizeof cls);
      if (std::strcmp(cls, "tooltips_class32") != 0 || !IsWindowVisible(h)) continue;
      DWORD pid = 0;
      GetWindowThreadProcessId(h, &pid);
      RECT r;
      GetWindowRect(h, &r);
      std::printf("tip balloon=%d pid=%lu rect=%ld,%ld,%ld,%ld wtext=", (GetWindowLongA(h, GWL_STYLE) & TTS_BALLOON) ? 1 : 0,
                  static_cast<unsigned long>(pid), r.left, r.top, r.right - r.left, r.bottom - r.top);
      printWideHex(wideWindowText(h));
      std::printf("\n");
    }
    return 0;
  }

  if (command == "dialog" || command == "answer") {
    HWND box = FindWindowExA(nullptr, nullptr, "#32770", nullptr);
    if (!box) {
      std::printf("no-dialog\n");
      return 1;
    }
    if (command == "answer") {
      HWND button = GetDlgItem(box, static_cast<int>(number(argc, argv, 2)));
      if (!button) return 1;
      PostMessageA(button, BM_CLICK, 0, 0);
      return 0;
    }
    const std::string caption = windowText(box);
    const std::string text = windowText(GetDlgItem(box, 0xFFFF));
    std::printf("yes=%d no=%d caption=", GetDlgItem(box, IDYES) ? 1 : 0, GetDlgItem(box, IDNO) ? 1 : 0);
    printHex(caption.data(), static_cast<int>(caption.size()));
    std::printf(" text=");
    printHex(text.data(), static_cast<int>(text.size()));
    std::printf(" wcaption=");
    printWideHex(wideWindowText(box));
    std::printf(" wtext=");
    printWideHex(wideWindowText(GetDlgItem(box, 0xFFFF)));
    // A font of another process cannot be read from here (its handle is that process's), so
    // whether the text has its glyphs is judged from the pixels where it is drawn.
    RECT where = {};
    GetWindowRect(box, &where);
    std::printf(" rect=%ld,%ld,%ld,%ld", where.left, where.top, where.right - where.left, where.bottom - where.top);
    GetWindowRect(GetDlgItem(box, 0xFFFF), &where);
    std::printf(" textrect=%ld,%ld,%ld,%ld\n", where.left, where.top, where.right - where.left, where.bottom - where.top);
    return 0;
  }

  HWND main = findMain();
  if (!main) {
    std::printf("no-window\n");
    return 1;
  }

  if (command == "suspend") {
    if (serving) return 2;  // it reads standard input itself
    HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, GetWindowThreadProcessId(main, nullptr));
    if (!thread || SuspendThread(thread) == static_cast<DWORD>(-1)) {
      std::printf("not-suspended error=%lu\n", static_cast<unsigned long>(GetLastError()));
      return 1;
    }
    std::printf("suspended\n");
    std::fflush(stdout);
    char line[16];
    std::fgets(line, sizeof line, stdin);
    ResumeThread(thread);
    CloseHandle(thread);
    std::printf("resumed\n");
    return 0;
  }
  if (command == "window") {
    char cls[128] = {};
    GetClassNameA(main, cls, sizeof cls);
    RECT box;
    GetWindowRect(main, &box);
    RECT client;
    GetClientRect(main, &client);
    const std::string caption = windowText(main);
    DWORD pid = 0;
    GetWindowThreadProcessId(main, &pid);
    const auto x11 = reinterpret_cast<unsigned long long>(GetPropA(main, "__wine_x11_whole_window"));
    WINDOWPLACEMENT placement = {sizeof placement};
    GetWindowPlacement(main, &placement);
    std::printf("class=%s pid=%lu visible=%d iconic=%d zoomed=%d foreground=%d style=%08lX exstyle=%08lX "
                "rect=%ld,%ld,%ld,%ld client=%ld,%ld x11=%llu screen=%d,%d bigicon=%d smallicon=%d caption=",
                cls, static_cast<unsigned long>(pid), IsWindowVisible(main) ? 1 : 0, IsIconic(main) ? 1 : 0,
                IsZoomed(main) ? 1 : 0, GetForegroundWindow() == main ? 1 : 0,
                static_cast<unsigned long>(GetWindowLongA(main, GWL_STYLE)),
                static_cast<unsigned long>(GetWindowLongA(main, GWL_EXSTYLE)), box.left, box.top, box.right - box.left,
                box.bottom - box.top, client.right, client.bottom, x11, GetSystemMetrics(SM_CXSCREEN),
                GetSystemMetrics(SM_CYSCREEN), SendMessageA(main, WM_GETICON, ICON_BIG, 0) ? 1 : 0,
                SendMessageA(main, WM_GETICON, ICON_SMALL, 0) ? 1 : 0);
    printHex(caption.data(), static_cast<int>(caption.size()));
    std::printf(" wcaption=");
    printWideHex(wideWindowText(main));
    using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    const auto adjust = reinterpret_cast<AdjustForDpi>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "AdjustWindowRectExForDpi")));
    RECT frame = {0, 0, 0, 0};
    if (adjust) {
      adjust(&frame, static_cast<DWORD>(GetWindowLongA(main, GWL_STYLE)) & ~WS_VISIBLE, FALSE,
             static_cast<DWORD>(GetWindowLongA(main, GWL_EXSTYLE)) & ~WS_EX_WINDOWEDGE, 96);
    }
    std::printf(" frame96=%ld,%ld\n", frame.right - frame.left, frame.bottom - frame.top);
    return 0;
  }
  if (command == "controls") {
    EnumChildWindows(main, printChild, reinterpret_cast<LPARAM>(main));
    return 0;
  }
  if (command == "thread") {
    DWORD pid = 0;
    const DWORD tid = GetWindowThreadProcessId(main, &pid);
    std::printf("tid=%lu pid=%lu\n", static_cast<unsigned long>(tid), static_cast<unsigned long>(pid));
    return 0;
  }
  if (command == "click" || command == "sendto" || command == "focus") {
    HWND target = controlById(main, static_cast<int>(number(argc, argv, 2)));
    if (!target) return 1;
    if (command == "click") {
      SendMessageA(target, BM_CLICK, 0, 0);
    } else if (command == "focus") {
      // A focus change across processes: attach to the window's input thread first.
      const DWORD thread = GetWindowThreadProcessId(main, nullptr);
      AttachThreadInput(GetCurrentThreadId(), thread, TRUE);
      SetFocus(target);
      AttachThreadInput(GetCurrentThreadId(), thread, FALSE);
    } else {
      const LRESULT answer = SendMessageA(target, static_cast<UINT>(number(argc, argv, 3)),
                                          static_cast<WPARAM>(number(argc, argv, 4)), static_cast<LPARAM>(number(argc, argv, 5)));
      std::printf("%lld\n", static_cast<long long>(answer));
    }
    return 0;
  }
  if (command == "send" || command == "post") {
    const UINT msg = static_cast<UINT>(number(argc, argv, 2));
    const WPARAM w = static_cast<WPARAM>(number(argc, argv, 3));
    const LPARAM l = static_cast<LPARAM>(number(argc, argv, 4));
    if (command == "post") return PostMessageA(main, msg, w, l) ? 0 : 1;
    std::printf("%lld\n", static_cast<long long>(SendMessageA(main, msg, w, l)));
    return 0;
  }
  return 2;
}

// Input that keeps flowing: each start-up fetch waits a second only while nothing arrives.
std::atomic<DWORD> wakeInterval{0};

DWORD WINAPI wakeTheTool(LPVOID) {
  for (;;) {
    const DWORD interval = wakeInterval.load();
    if (!interval) {
      Sleep(20);
      continue;
    }
    if (HWND main = findMain()) PostMessageA(main, WM_NULL, 0, 0);
    Sleep(interval);
  }
}

int serve() {
  HANDLE waker = CreateThread(nullptr, 0, wakeTheTool, nullptr, 0, nullptr);
  if (waker) CloseHandle(waker);
  std::printf("ready\n");
  std::fflush(stdout);
  char line[1024];
  while (std::fgets(line, sizeof line, stdin)) {
    std::vector<std::string> words;
    for (char* word = std::strtok(line, " \t\r\n"); word; word = std::strtok(nullptr, " \t\r\n")) words.push_back(word);
    int code = 2;
    if (words.size() >= 2 && words[0] == "wake") {
      wakeInterval.store(static_cast<DWORD>(std::strtoul(words[1].c_str(), nullptr, 0)));
      code = 0;
    } else if (!words.empty()) {
      std::vector<char*> args{const_cast<char*>("probe")};
      for (std::string& word : words) args.push_back(&word[0]);
      args.push_back(nullptr);
      code = runCommand(static_cast<int>(args.size()) - 1, args.data(), true);
    }
    std::printf("end %d\n", code);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (std::strcmp(argv[1], "serve") == 0) return serve();
  return runCommand(argc, argv, false);
}
