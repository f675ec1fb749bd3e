#include "app/single_instance.h"

#include "app/tray.h"
#include "base/main_window_port.h"

bool startAsOnlyCopy(InstanceOs& os) {
  if (os.takeMutex() != MutexAnswer::Held) return true;
  if (void* window = os.findRunningWindow()) os.bringForward(window);
  return false;
}

void onSecondStart(MainWindowPort& window) {
  onTrayEvent(window, trayDoubleClick);
  window.bringToFront();
}
