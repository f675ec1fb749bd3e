#pragma once
// Swallows the left Windows key system-wide while 选择框1 is checked, through a low-level
// keyboard hook. The right Windows key and every other key pass untouched. The hook lives on the
// hook thread (hook_thread.h), which installs it again should the system drop it.
#include <cstdint>

#include "base/app_state.h"
#include "base/main_window_port.h"
#include "remap/remap_os.h"

constexpr std::uint32_t leftWindowsKey = 91;

// 选择框1's click: installs the hook when the box is now checked, removes it when unchecked.
void applyBlocker(AppState& state, MainWindowPort& window, KeyboardHooks& hooks);

// The hook's decision on one event (code as the hook receives it, the event's record): the
// record is kept in the state's hookRecord (record, here), and every event of the left Windows key
// is dropped, press and release alike, whatever message carries it, its flags or whether it was
// injected.
bool blockerDropsEvent(HookRecord* record, int code, std::uintptr_t message, const HookRecord& event);
