#include "remap/remap_os_win32.h"

bool Win32Desktop::keyIsDown(std::uint8_t virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

Text Win32Desktop::foregroundOwnerClass() {
  HWND front = GetForegroundWindow();
  if (!front) return Text();
  // A dialog the game owns (its own or the system's) still counts as the game.
  HWND root = GetAncestor(front, GA_ROOTOWNER);
  char name[64];
  const int length = GetClassNameA(root ? root : front, name, sizeof name);
  return length > 0 ? Text(name, static_cast<std::size_t>(length)) : Text();
}
