#include "app/elevation_win32.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "app/main_window_win32.h"

namespace {

// The token's TokenElevation; false when it cannot be read (XP has no such class).
bool readElevation(HANDLE token, bool& elevated) {
  TOKEN_ELEVATION elevation = {};
  DWORD size = 0;
  if (!GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size)) return false;
  elevated = elevation.TokenIsElevated != 0;
  return true;
}

bool ownElevation(bool& elevated) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  const bool read = readElevation(token, elevated);
  CloseHandle(token);
  return read;
}

struct Win32Elevation final : ElevationOs {
  bool systemHasElevation() override {
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExW(&version) || version.dwMajorVersion < 6) return false;
    bool elevated = false;
    return ownElevation(elevated);
  }

  bool toolElevated() override {
    // By the token's elevation: a copy started with a filtered token may still read a high
    // integrity level, as Wine gives every process.
    bool elevated = false;
    return ownElevation(elevated) && elevated;
  }

  WindowInFront windowInFront() override {
    WindowInFront front{Text(), 0, std::u16string()};
    HWND window = GetForegroundWindow();
    if (!window) return front;
    HWND root = GetAncestor(window, GA_ROOTOWNER);
    char name[64];
    const int length = GetClassNameA(root ? root : window, name, sizeof name);
    if (length > 0) front.ownerClass.assign(name, static_cast<std::size_t>(length));
    // From the caption the system keeps: a hung game cannot make the program wait here.
    wchar_t title[64];
    const int titleLength = GetWindowTextW(root ? root : window, title, 64);
    if (titleLength > 0) {
      front.ownerTitle.assign(reinterpret_cast<const char16_t*>(title), static_cast<std::size_t>(titleLength));
    }
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    front.processId = processId;
    return front;
  }

  TokenRights processRights(std::uint32_t processId) override {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return GetLastError() == ERROR_ACCESS_DENIED ? TokenRights::Unreadable : TokenRights::NotElevated;
    HANDLE token = nullptr;
    TokenRights rights = TokenRights::NotElevated;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token)) {
      if (GetLastError() == ERROR_ACCESS_DENIED) rights = TokenRights::Unreadable;
    } else {
      bool elevated = false;
      if (readElevation(token, elevated) && elevated) rights = TokenRights::Elevated;
      CloseHandle(token);
    }
    CloseHandle(process);
    return rights;
  }
};

}  // namespace

ElevationOs& systemElevation() {
  static Win32Elevation elevation;
  return elevation;
}

RestartAnswer startToolAsAdministrator() {
  std::vector<wchar_t> path(32768);
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length >= path.size()) return RestartAnswer::Failed;
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof info;
  info.hwnd = mainWindow().handle();
  info.lpVerb = L"runas";
  info.lpFile = path.data();
  info.nShow = SW_SHOWNORMAL;
  if (ShellExecuteExW(&info)) return RestartAnswer::Started;
  return GetLastError() == ERROR_CANCELLED ? RestartAnswer::Declined : RestartAnswer::Failed;
}
