#include "app/message_pump_win32.h"

void MainWindowPump::dispatchWaiting() {
  MSG msg;
  // A quit message stays at the head of the queue: it is the main loop's to take.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT) {
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) break;
    window.dispatch(msg);
  }
}
