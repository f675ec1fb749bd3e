#pragma once
// Everything remapping acts on, handed in by the program: the state, the window, the registry,
// the system, where it reports what became of it, and the two windows every registration names.
#include "base/app_state.h"
#include "base/main_window_port.h"
#include "remap/hotkey_registry.h"
#include "remap/remap_os.h"
#include "remap/remap_report.h"

struct RemapEngine {
  AppState& state;
  MainWindowPort& window;  // shows the switch, locks the key choices while remapping is on
  HotkeyRegistry& registry;
  RemapOs os;
  RemapReport& report;
  void* owner;  // the main window, owner of every hotkey
  void* sink;   // the hidden label that turns a forwarded identifier into onHotkey
};
