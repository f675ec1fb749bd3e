#pragma once
#include <windows.h>

#include "remap/remap_engine.h"

// The process entry: initialises the process, creates the main window, runs the message loop.
// Every way out ends the process from inside an event handler, so it returns only in theory.
int runApplication(HINSTANCE instance);

// Remapping on the program's state record, its main window, the program's hotkey registry and the
// real system, reporting to the status line, the key notices, the state cues and the elevation watch; the main window owns the hotkeys and its hidden label
// 标签1 is their sink. One engine for the whole run, made at the first event of the window: the
// game-only hook keeps it.
const RemapEngine& mainRemapEngine();
