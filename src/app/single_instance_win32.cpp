#include "app/single_instance_win32.h"

#include <windows.h>
#include <sddl.h>

#include <string>
#include <vector>

#include "app/layout.h"
#include "app/main_window_win32.h"
#include "app/screen_text_win32.h"

namespace {

// How long a second start waits for the running copy's window: that copy takes the mutex first
// thing and makes its window right after, but a loaded machine may be slow at it.
constexpr DWORD windowWaitMilliseconds = 20000;
constexpr DWORD windowPollMilliseconds = 50;

// Local\Tavrik-<session>-<the user's SID>. "Local\" is the session's own namespace already; the
// user's SID, rather than the name, is plain ASCII without a backslash and survives a renaming.
std::wstring mutexName() {
  DWORD session = 0;
  ProcessIdToSessionId(GetCurrentProcessId(), &session);
  std::wstring name = L"Local\\Tavrik-" + std::to_wstring(session);
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return name;
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<BYTE> user(size ? size : 1);
  wchar_t* sid = nullptr;
  if (size && GetTokenInformation(token, TokenUser, user.data(), size, &size) &&
      ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &sid)) {
    name += L"-";
    name += sid;
    LocalFree(sid);
  }
  CloseHandle(token);
  return name;
}

struct Win32Instance final : InstanceOs {
  HANDLE mutex = nullptr;

  MutexAnswer takeMutex() override {
    HANDLE h = CreateMutexW(nullptr, FALSE, mutexName().c_str());
    const DWORD error = GetLastError();
    if (!h) return error == ERROR_ACCESS_DENIED ? MutexAnswer::Held : MutexAnswer::Failed;
    if (error == ERROR_ALREADY_EXISTS) {
      CloseHandle(h);
      return MutexAnswer::Held;
    }
    mutex = h;
    return MutexAnswer::Taken;
  }

  void releaseMutex() override {
    if (mutex) CloseHandle(mutex);
    mutex = nullptr;
  }

  void* findRunningWindow() override {
    const std::wstring className = screenText(mainWindowSpec().className);
    const DWORD start = GetTickCount();
    for (;;) {
      if (HWND window = FindWindowW(className.c_str(), nullptr)) return window;
      if (GetTickCount() - start >= windowWaitMilliseconds) return nullptr;
      Sleep(windowPollMilliseconds);
    }
  }

  void bringForward(void* window) override {
    HWND running = static_cast<HWND>(window);
    DWORD processId = 0;
    GetWindowThreadProcessId(running, &processId);
    // This start is the player's own, so it may hand the foreground on; the running copy is a
    // program in the background, which Windows would not let take it by itself.
    AllowSetForegroundWindow(processId);
    // Posted: a running copy that hangs cannot hang this one.
    PostMessageW(running, secondStartMessage(), 0, 0);
  }
};

}  // namespace

InstanceOs& programInstance() {
  static Win32Instance instance;
  return instance;
}
