#pragma once
// The main loop's dispatch for loops that wait while dispatching (the start-up fetches), so key
// capture and focus navigation work there as they do in the main loop.
#include "app/main_window_win32.h"
#include "base/message_pump.h"

struct MainWindowPump final : MessagePump {
  Win32MainWindow& window;
  explicit MainWindowPump(Win32MainWindow& w) : window(w) {}
  void dispatchWaiting() override;
};
