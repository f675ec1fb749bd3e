#include "app/windows_shell_win32.h"

#include <windows.h>
#include <shellapi.h>

#include "app/glyph_fonts_win32.h"
#include "app/screen_text_win32.h"

namespace {

struct WindowsShell final : RemoteShell {
  void open(const Text& address) override {
    // An open browser window, when there is one, owns whatever the shell shows about the address.
    HWND owner = FindWindowExW(nullptr, nullptr, nullptr, L"Microsoft Internet Explorer");
    ShellExecuteW(owner, L"open", screenText(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  }
  bool askYesNo(const Text& text, const Text& caption) override {
    return showMessageBox(nullptr, text, caption, MB_YESNO | MB_TASKMODAL) == IDYES;
  }
};

}  // namespace

RemoteShell& windowsShell() {
  static WindowsShell shell;
  return shell;
}
