#include "app/status_line.h"

const char* statusText(RemapChange change) {
  switch (change) {
    case RemapChange::SwitchedOn:
    case RemapChange::ChatPauseEnded: return "状态: 已改键";
    case RemapChange::SwitchedOff: return "状态: 未改键";
    case RemapChange::ChatPauseBegun: return "状态: 聊天暂停";
  }
  return "状态: 未改键";
}

const char* statusTextNow(const AppState& state) {
  if (!state.remapOn) return statusText(RemapChange::SwitchedOff);
  return statusText(state.gameKeys.chatPaused ? RemapChange::ChatPauseBegun : RemapChange::SwitchedOn);
}

void StatusLine::remapChanged(RemapChange change) { window.setText(Control::statusLine, statusText(change)); }
