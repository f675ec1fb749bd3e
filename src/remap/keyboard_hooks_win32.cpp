#include "remap/remap_os_win32.h"

#include <cstring>

#include "remap/hook_thread.h"
#include "remap/key_decision.h"
#include "remap/key_taking.h"

namespace {

// Messages of the two small windows: commands the program sends to the hook thread's
// message-only window, and news the hook thread posts to the program's news window.
constexpr UINT commandMessage = WM_APP + 0x51;
constexpr UINT newsMessage = WM_APP + 0x52;
constexpr UINT_PTR checkTimer = 1;
constexpr UINT_PTR verdictTimer = 2;
constexpr UINT_PTR inputMethodTimer = 3;
// While a chat pause runs, the game's input method is read this often.
constexpr UINT inputMethodMilliseconds = 250;

constexpr const wchar_t* hookWindowClass = L"TavrikKeyboardHooks";
constexpr const wchar_t* newsWindowClass = L"TavrikKeyboardNews";

enum class Command { InstallBlocker, RemoveBlocker, EnterGameOnly, LeaveGameOnly, ClearHeldKeys, RemoveAllHooks };

// One command and its answer; the program waits in SendMessage while the thread runs it, so
// everything named here stays alive meanwhile.
struct CommandCall {
  Command command;
  HookRecord* record = nullptr;
  void* hook = nullptr;
  const KeyTable* table = nullptr;
  HpBarState bars = HpBarState::NotSet;
  std::uint32_t run = 0;
  void* handle = nullptr;
  bool done = false;
};

// Everything the hook thread holds; nothing else touches it but through the atomics.
HookThread hookThread;
HWND hookWindow = nullptr;
DWORD hookThreadId = 0;
// On the program's thread.
HWND newsWindow = nullptr;
const RemapEngine* newsEngine = nullptr;

struct Win32HookThreadOs final : HookThreadOs {
  void* setHook(HookKind kind) override {
    const HOOKPROC proc = kind == HookKind::Blocker ? blockerHookProc : gameKeyHookProc;
    return SetWindowsHookExA(WH_KEYBOARD_LL, proc, GetModuleHandleA(nullptr), 0);
  }
  bool unhook(void* hook) override { return UnhookWindowsHookEx(static_cast<HHOOK>(hook)) != FALSE; }
  void checkEvery(std::uint32_t milliseconds) override {
    if (milliseconds) {
      SetTimer(hookWindow, checkTimer, milliseconds, nullptr);
    } else {
      KillTimer(hookWindow, checkTimer);
      KillTimer(hookWindow, verdictTimer);
    }
  }
  void judgeAfter(std::uint32_t milliseconds) override { SetTimer(hookWindow, verdictTimer, milliseconds, nullptr); }
  std::uint32_t lastInputTick() override {
    LASTINPUTINFO info = {sizeof info, 0};
    return GetLastInputInfo(&info) ? info.dwTime : GetTickCount();
  }
  std::uint32_t tickNow() override { return GetTickCount(); }
  void injectSelfTest(std::uintptr_t marker) override {
    keybd_event(selfTestKey, 0, KEYEVENTF_KEYUP, static_cast<ULONG_PTR>(marker));
  }
  void tell(KeyboardNews news, std::uint32_t run) override {
    PostMessageW(newsWindow, newsMessage, static_cast<WPARAM>(news), static_cast<LPARAM>(run));
  }
};

Win32HookThreadOs hookOs;
Win32KeyInjector hookInjector;
Win32Desktop hookDesktop;
const HookPorts hookPorts{hookOs, hookInjector, hookDesktop};

void run(CommandCall& call) {
  switch (call.command) {
    case Command::InstallBlocker: call.handle = installBlocker(hookThread, hookPorts, call.record); break;
    case Command::RemoveBlocker: call.done = removeBlocker(hookThread, hookPorts, call.hook); break;
    case Command::EnterGameOnly:
      call.done = enterGameOnly(hookThread, hookPorts, *call.table, call.bars, call.run);
      break;
    case Command::LeaveGameOnly: call.bars = leaveGameOnly(hookThread, hookPorts); break;
    case Command::ClearHeldKeys: clearHeldKeys(hookThread); break;
    case Command::RemoveAllHooks: removeAllHooks(hookThread, hookPorts); break;
  }
}

LRESULT CALLBACK hookWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == commandMessage) {
    run(*reinterpret_cast<CommandCall*>(lParam));
    return 0;
  }
  if (msg == WM_TIMER && wParam == checkTimer) {
    checkHooks(hookThread, hookPorts);
    return 0;
  }
  if (msg == WM_TIMER && wParam == verdictTimer) {
    KillTimer(hwnd, verdictTimer);
    judgeHooks(hookThread, hookPorts);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The thread's whole life: its queue and window, then the message loop, for the rest of the run.
DWORD WINAPI hookThreadMain(void* ready) {
  MSG msg;
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
  WNDCLASSW cls = {};
  cls.lpfnWndProc = hookWindowProc;
  cls.hInstance = GetModuleHandleW(nullptr);
  cls.lpszClassName = hookWindowClass;
  RegisterClassW(&cls);
  hookWindow = CreateWindowExW(0, hookWindowClass, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, cls.hInstance, nullptr);
  SetEvent(static_cast<HANDLE>(ready));
  if (!hookWindow) return 1;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}

// Started at the first hook the program asks for, so that a run with neither the blocker nor the
// game-only option has no thread, no window and no timer of it.
bool hookThreadRunning() {
  if (hookWindow) return true;
  if (hookThreadId) return false;
  hookThread.selfTestMarker = selfTestMarkerOf(GetCurrentProcessId());
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!ready) return false;
  HANDLE thread = CreateThread(nullptr, 0, hookThreadMain, ready, 0, &hookThreadId);
  if (thread) {
    WaitForSingleObject(ready, INFINITE);
    CloseHandle(thread);
  }
  CloseHandle(ready);
  return hookWindow != nullptr;
}

CommandCall send(CommandCall call) {
  SendMessageW(hookWindow, commandMessage, 0, reinterpret_cast<LPARAM>(&call));
  return call;
}

void followInputMethod(HWND hwnd) {
  bool askAgain = false;
  hookThread.inputMethod = readGameInputMethod(askAgain);
  if (!askAgain) KillTimer(hwnd, inputMethodTimer);
}

// Any change of the session: locked, unlocked, switched or taken over remotely.
constexpr UINT sessionChangeMessage = 0x02B1;  // WM_WTSSESSION_CHANGE

LRESULT CALLBACK newsWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case newsMessage: {
      const auto news = static_cast<KeyboardNews>(wParam);
      if (news == KeyboardNews::SlotKeyRemapped) slotKeyNewsTaken(hookThread);
      if (newsEngine) onKeyboardNews(*newsEngine, news, static_cast<std::uint32_t>(lParam));
      return 0;
    }
    case sessionChangeMessage:
      if (newsEngine) onKeyUpsMayBeLost(*newsEngine);
      return 0;
    case WM_POWERBROADCAST:
      if (newsEngine && resumedFromSleep(static_cast<std::uint32_t>(wParam))) onKeyUpsMayBeLost(*newsEngine);
      return TRUE;
    case WM_TIMER:
      if (wParam == inputMethodTimer) followInputMethod(hwnd);
      return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

// The news window, on the program's thread: a hidden top-level window, since power events are
// broadcast to top-level windows only. It asks for the session's notifications too, through a
// function found at run time (XP has it in wtsapi32.dll; the program imports nothing beyond the
// system's usual DLLs). Wine answers the registration but never sends a notification.
void openNewsWindow(const RemapEngine& engine) {
  newsEngine = &engine;
  if (newsWindow) return;
  WNDCLASSW cls = {};
  cls.lpfnWndProc = newsWindowProc;
  cls.hInstance = GetModuleHandleW(nullptr);
  cls.lpszClassName = newsWindowClass;
  RegisterClassW(&cls);
  newsWindow = CreateWindowExW(WS_EX_TOOLWINDOW, newsWindowClass, nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               cls.hInstance, nullptr);
  if (!newsWindow) return;
  using RegisterSessionNotification = BOOL(WINAPI*)(HWND, DWORD);
  if (HMODULE wts = LoadLibraryW(L"wtsapi32.dll")) {
    const auto registerFor =
        reinterpret_cast<RegisterSessionNotification>(reinterpret_cast<void*>(GetProcAddress(wts, "WTSRegisterSessionNotification")));
    if (registerFor) registerFor(newsWindow, 0 /* NOTIFY_FOR_THIS_SESSION */);
  }
}

}  // namespace

void* Win32KeyboardHooks::installKeyboardHook(AppState& state) {
  if (!hookThreadRunning()) return nullptr;
  CommandCall call{Command::InstallBlocker};
  call.record = state.hookRecord;
  return send(call).handle;
}

bool Win32KeyboardHooks::removeKeyboardHook(void* hook) {
  if (!hookWindow) return UnhookWindowsHookEx(static_cast<HHOOK>(hook)) != FALSE;
  CommandCall call{Command::RemoveBlocker};
  call.hook = hook;
  return send(call).done;
}

bool Win32KeyboardHooks::enterGameOnly(const RemapEngine& engine, const KeyTable& table, HpBarState bars,
                                       std::uint32_t run) {
  if (!hookThreadRunning()) return false;
  openNewsWindow(engine);
  CommandCall call{Command::EnterGameOnly};
  call.table = &table;
  call.bars = bars;
  call.run = run;
  return send(call).done;
}

HpBarState Win32KeyboardHooks::leaveGameOnly() {
  if (!hookWindow) return HpBarState::NotSet;
  return send(CommandCall{Command::LeaveGameOnly}).bars;
}

void Win32KeyboardHooks::clearHeldKeys() {
  if (hookWindow) send(CommandCall{Command::ClearHeldKeys});
}

void Win32KeyboardHooks::followGameInputMethod(bool on) {
  if (!newsWindow) return;
  if (!on) {
    KillTimer(newsWindow, inputMethodTimer);
    return;
  }
  // Read once at once: the first letters of the chat line come quickly.
  SetTimer(newsWindow, inputMethodTimer, inputMethodMilliseconds, nullptr);
  followInputMethod(newsWindow);
}

void Win32KeyboardHooks::removeAllHooks() {
  if (hookWindow) send(CommandCall{Command::RemoveAllHooks});
}

LRESULT CALLBACK gameKeyHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* record = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    const KeyEvent event{record->vkCode, wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN,
                         (record->flags & LLKHF_INJECTED) != 0, static_cast<std::uintptr_t>(record->dwExtraInfo)};
    if (gameKeyEvent(hookThread, hookPorts, event)) return 1;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK blockerHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    // The 32-bit KBDLLHOOKSTRUCT is 20 bytes. The 64-bit one has a wider dwExtraInfo; its first
    // 20 bytes still hold vkCode, scanCode, flags and time where the record expects them.
    HookRecord event;
    std::memcpy(&event, reinterpret_cast<const void*>(lParam), sizeof event);
    const auto* record = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    if (blockerEvent(hookThread, hookPorts, code, static_cast<std::uintptr_t>(wParam), event,
                     static_cast<std::uintptr_t>(record->dwExtraInfo))) {
      return 1;
    }
  }
  return CallNextHookEx(static_cast<HHOOK>(hookThread.blocker.handle), code, wParam, lParam);
}

void* keyboardHookHeldNow(HookKind kind) {
  return kind == HookKind::Blocker ? hookThread.blocker.handle : hookThread.gameHook.handle;
}
