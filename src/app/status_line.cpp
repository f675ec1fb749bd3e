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

void StatusLine::remapChanged(RemapChange change) { window.setText(Control::statusLine, statusText(change)); }
