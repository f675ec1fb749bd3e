#include "remap/remap_os_win32.h"

#include <cstring>

#include "remap/key_router.h"
#include "remap/win_key_blocker.h"

namespace {

// What each procedure decides on, handed in as its hook is installed: the system calls a hook
// procedure with the event alone.
AppState* blockerState = nullptr;
const RemapEngine* gameKeyEngine = nullptr;

}  // namespace

void* Win32KeyboardHooks::installKeyboardHook(AppState& state) {
  blockerState = &state;
  return SetWindowsHookExA(WH_KEYBOARD_LL, blockerHookProc, GetModuleHandleA(nullptr), 0);
}

bool Win32KeyboardHooks::removeKeyboardHook(void* hook) { return UnhookWindowsHookEx(static_cast<HHOOK>(hook)) != FALSE; }

void* Win32KeyboardHooks::installGameKeyHook(const RemapEngine& engine) {
  gameKeyEngine = &engine;
  return SetWindowsHookExA(WH_KEYBOARD_LL, gameKeyHookProc, GetModuleHandleA(nullptr), 0);
}

LRESULT CALLBACK gameKeyHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && gameKeyEngine) {
    const auto* record = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    const KeyEvent event{record->vkCode, wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN,
                         (record->flags & LLKHF_INJECTED) != 0};
    if (routeGameKey(*gameKeyEngine, event)) return 1;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK blockerHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (!blockerState) return CallNextHookEx(nullptr, code, wParam, lParam);
  if (code == HC_ACTION) {
    // The 32-bit KBDLLHOOKSTRUCT is 20 bytes. The 64-bit one has a wider dwExtraInfo; its first
    // 20 bytes still hold vkCode, scanCode, flags and time where the record expects them.
    HookRecord event;
    std::memcpy(&event, reinterpret_cast<const void*>(lParam), sizeof event);
    if (blockerDropsEvent(*blockerState, code, static_cast<std::uintptr_t>(wParam), event)) return 1;
  }
  return CallNextHookEx(static_cast<HHOOK>(blockerState->keyboardHook), code, wParam, lParam);
}
