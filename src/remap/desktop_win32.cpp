#include "remap/remap_os_win32.h"

namespace {

HWND foregroundOwner() {
  HWND front = GetForegroundWindow();
  if (!front) return nullptr;
  // A dialog the game owns (its own or the system's) still counts as the game.
  HWND root = GetAncestor(front, GA_ROOTOWNER);
  return root ? root : front;
}

}  // namespace

bool Win32Desktop::keyIsDown(std::uint8_t virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

Text Win32Desktop::foregroundOwnerClass() {
  HWND owner = foregroundOwner();
  if (!owner) return Text();
  char name[64];
  const int length = GetClassNameA(owner, name, sizeof name);
  return length > 0 ? Text(name, static_cast<std::size_t>(length)) : Text();
}

std::u16string Win32Desktop::foregroundOwnerTitle() {
  HWND owner = foregroundOwner();
  if (!owner) return std::u16string();
  // For another process's window the system answers from the caption it keeps, without sending
  // WM_GETTEXT, so a hung game cannot make the hook wait. In wide characters: the caption never
  // passes through this process's code page.
  wchar_t title[64];
  const int length = GetWindowTextW(owner, title, 64);
  return length > 0 ? std::u16string(reinterpret_cast<const char16_t*>(title), static_cast<std::size_t>(length))
                    : std::u16string();
}
