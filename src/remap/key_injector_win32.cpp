#include "remap/remap_os_win32.h"

void Win32KeyInjector::send(std::initializer_list<KeyStroke> strokes) {
  for (const KeyStroke& stroke : strokes) keybd_event(stroke.virtualKey, 0, stroke.flags, 0);
}
