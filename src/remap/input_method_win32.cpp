#include "remap/remap_os_win32.h"

#include "remap/key_decision.h"
#include "remap/key_router.h"

namespace {

// WM_IME_CONTROL's requests (imm.h).
constexpr WPARAM imeGetConversionMode = 0x0001;  // IMC_GETCONVERSIONMODE
constexpr WPARAM imeGetOpenStatus = 0x0005;      // IMC_GETOPENSTATUS
// The game answers within a frame; a game that does not is left alone.
constexpr UINT answerMilliseconds = 100;

using DefaultImeWindow = HWND(WINAPI*)(HWND);

// Found at run time: the program imports nothing beyond the system's usual DLLs.
DefaultImeWindow defaultImeWindow() {
  static const DefaultImeWindow found = [] {
    HMODULE imm = LoadLibraryW(L"imm32.dll");
    return imm ? reinterpret_cast<DefaultImeWindow>(reinterpret_cast<void*>(GetProcAddress(imm, "ImmGetDefaultIMEWnd"))) : nullptr;
  }();
  return found;
}

}  // namespace

GameInputMethod readGameInputMethod(bool& askAgain) {
  askAgain = true;
  Win32Desktop desktop;
  HWND front = GetForegroundWindow();
  if (!front || !gameInFront(desktop)) return GameInputMethod::Unknown;
  const DefaultImeWindow imeWindowOf = defaultImeWindow();
  HWND ime = imeWindowOf ? imeWindowOf(front) : nullptr;
  if (!ime) {
    askAgain = false;
    return GameInputMethod::Unknown;
  }
  DWORD_PTR open = 0;
  DWORD_PTR mode = 0;
  const bool answered =
      SendMessageTimeoutW(ime, WM_IME_CONTROL, imeGetOpenStatus, 0, SMTO_ABORTIFHUNG, answerMilliseconds, &open) &&
      SendMessageTimeoutW(ime, WM_IME_CONTROL, imeGetConversionMode, 0, SMTO_ABORTIFHUNG, answerMilliseconds, &mode);
  return gameInputMethodOf(answered, open != 0, static_cast<std::uint32_t>(mode));
}
