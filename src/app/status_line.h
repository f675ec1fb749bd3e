#pragma once
// The status line below the pages (标签8) shows what remapping reports of itself.
#include "base/app_state.h"
#include "base/main_window_port.h"
#include "remap/remap_report.h"

// "状态: 已改键" while remapping is on, "状态: 未改键" while it is off, "状态: 聊天暂停" while a chat
// pause runs. Off is also the line's text in the layout, before any report.
const char* statusText(RemapChange change);
// The line's text for remapping as it stands now, for a line that showed something else meanwhile.
const char* statusTextNow(const AppState& state);

struct StatusLine {
  MainWindowPort& window;
  explicit StatusLine(MainWindowPort& w) : window(w) {}
  void remapChanged(RemapChange change);
};
