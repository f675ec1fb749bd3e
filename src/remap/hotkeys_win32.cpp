#include "remap/remap_os_win32.h"

#include "remap/hotkey_registry.h"

namespace {

// The registry whose series the forwarding procedure serves. A plain variable rather than a
// window property: reading a property is a round trip to the window server, and this procedure
// sits on the road of every remapped key press.
const HotkeyRegistry* forwardingRegistry = nullptr;

HWND asWindow(void* h) { return static_cast<HWND>(h); }

}  // namespace

bool Win32Hotkeys::registerHotKey(void* owner, std::int32_t id, std::uint32_t flags, std::int32_t virtualKey) {
  return RegisterHotKey(asWindow(owner), id, flags, static_cast<UINT>(virtualKey)) != FALSE;
}

bool Win32Hotkeys::unregisterHotKey(void* owner, std::int32_t id) {
  return UnregisterHotKey(asWindow(owner), id) != FALSE;
}

void* Win32Hotkeys::installForwardingProc(void* owner, const HotkeyRegistry& registry) {
  // Set first: the very next message may already arrive through the new procedure.
  forwardingRegistry = &registry;
  // The Unicode setter keeps the window Unicode: put in through the ANSI one, the procedure would
  // make every text message pass through the system's code page on its way to the window.
  const LONG_PTR previous =
      SetWindowLongPtrW(asWindow(owner), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hotkeyForwardingProc));
  if (!previous) forwardingRegistry = nullptr;
  return reinterpret_cast<void*>(previous);
}

void Win32Hotkeys::restoreWindowProc(void* owner, void* savedProc) {
  SetWindowLongPtrW(asWindow(owner), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(savedProc));
  forwardingRegistry = nullptr;
}

LRESULT CALLBACK hotkeyForwardingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const HotkeyRegistry* registry = forwardingRegistry;
  if (!registry || !registry->savedWindowProc) return DefWindowProcW(hwnd, msg, wParam, lParam);
  // Taken before forwarding: the action may unregister the last hotkey and put it back meanwhile.
  const WNDPROC saved = reinterpret_cast<WNDPROC>(registry->savedWindowProc);
  if (msg == WM_HOTKEY && forwardsHotkey(*registry, wParam)) {
    SendMessageA(asWindow(registry->sinkWindow), hotkeyForwardMessage, wParam, 0);
  }
  return CallWindowProcW(saved, hwnd, msg, wParam, lParam);
}
