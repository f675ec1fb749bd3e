#pragma once
// The Win32 main window: built from the layout table, raises the window's events and
// implements the window operations the rest of the program uses.
#include <windows.h>

#include <cstdint>

#include "app/glyph_fonts_win32.h"
#include "app/layout.h"
#include "base/main_window_port.h"
#include "remap/hotkey_registry.h"

// Private messages of the main window (and hotkeyForwardMessage, which the hotkey registry sends
// to the hidden label).
constexpr UINT requestDestroyMessage = WM_APP + 1;
// WM_DPICHANGED, which the headers declare only for Windows 8.1 and later: the window was moved to
// a monitor of another DPI, or that monitor's scale was changed. wParam holds the new DPI in both
// words, lParam points to the rectangle the system suggests for the window.
constexpr UINT dpiChangedMessage = 0x02E0;
// Work left for a moment later (laterWork), once no key waits.
constexpr UINT laterMessage = WM_APP + 2;
constexpr UINT trayCallbackMessage = 0x8064;

// What a second start of the tool posts to the running copy's window: come to the front.
UINT secondStartMessage();

struct MainWindowEvents {
  virtual ~MainWindowEvents() = default;
  virtual void created() = 0;
  virtual void positionChanged() = 0;
  virtual void sizeChanged() = 0;
  virtual void firstActivated() = 0;
  virtual void trayEvent(int value) = 0;
  virtual void canBeClosed() = 0;
  virtual void willBeDestroyed() = 0;
  virtual void clicked(Control c) = 0;
  virtual void keyDown(Control keyBox, std::uint32_t virtualKey) = 0;
  // The hidden label 标签1 received a fired hotkey's identifier.
  virtual void hotkeyFired(std::uint32_t hotkeyId) = 0;
  // Every activation of the window, the first one included (after firstActivated).
  virtual void activated() = 0;
  // A second start of the tool asked this copy to come to the front.
  virtual void secondStart() = 0;
  // What was left for later (laterMessage) is due.
  virtual void laterWork() = 0;
};

class Win32MainWindow final : public MainWindowPort {
 public:
  // Creates the window and its controls, hidden; false when the window cannot be created.
  bool create(HINSTANCE instance, MainWindowEvents& events);
  // Raises created, positionChanged and sizeChanged, then shows the window (which activates it).
  void runCreationSequence();
  // No event reaches a handler after this.
  void stopEvents() { eventsOn_ = false; }

  HWND handle() const { return window_; }
  // The DPI the window is laid out for.
  int dpi() const { return dpi_; }
  HWND control(Control c) const { return controls_[controlIndex(c)]; }
  Control controlOf(HWND h) const;
  int selectedPage() const;
  void selectPage(int page);

  // Every message this thread takes from its queue goes through here, in the main loop and
  // in any loop that waits while dispatching: key capture and focus navigation first.
  void dispatch(MSG& msg);

  // MainWindowPort
  Text text(Control c) override;
  void setText(Control c, const Text& text) override;
  void setTextColour(Control c, std::uint32_t colour) override;
  void setEnabled(Control c, bool enabled) override;
  bool checked(Control c) override;
  void setChecked(Control c, bool checked) override;
  void setVisible(bool visible) override;
  int windowState() override;
  void setWindowState(int state) override;
  Bytes iconImage() override;
  void setHtmlAddress(const Text& address) override;
  void requestDestroy() override;
  int textWidth(Control c, const Text& text) override;
  int width(Control c) override;
  void setWarning(Control c, const Text& reason) override;
  void bringToFront() override;
  // Posts laterMessage to the window: laterWork runs once the thread is back in its loop.
  void postLater();

 private:
  static LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM);
  void refitWarningTips();
  static LRESULT CALLBACK containerProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK sinkProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK linkProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam);
  // Kept in the object, not in a window property: a property read is a round trip to the
  // Wine server, and the hotkey sink runs on every remapped key press.
  WNDPROC originalProc(HWND h) const {
    const Control c = controlOf(h);
    return c == Control::None ? DefWindowProcA : originalProcs_[controlIndex(c)];
  }
  LRESULT colourStatic(HDC dc, HWND child);
  void drawLabel(const DRAWITEMSTRUCT& item);
  void createControls();
  // Every control where the layout puts it at the window's DPI, in the fonts made for that DPI.
  void layOutControls();
  void onDpiChanged(int dpi, const RECT* suggested);
  void setWindowIcon();
  // The control's font at the window's DPI.
  void setFont(const ControlSpec& entry, HWND control, bool redraw);
  void showPage(int page);
  void invalidateBehind(HWND child);
  bool navigateFocus(const MSG& msg);
  void openHomePage();

  HINSTANCE instance_ = nullptr;
  HWND window_ = nullptr;
  HWND controls_[controlCount] = {};
  WNDPROC originalProcs_[controlCount] = {};
  std::uint32_t textColours_[controlCount] = {};
  Text texts_[controlCount];
  int dpi_ = 96;
  WindowFonts fonts_;
  HBRUSH whiteBrush_ = nullptr;
  // Key boxes marked as keys that do nothing: a background of their own and a tip with the reason.
  HBRUSH warningBrush_ = nullptr;
  HWND warningTips_ = nullptr;
  bool warned_[controlCount] = {};
  HICON icon_ = nullptr;  // at the window's DPI
  MainWindowEvents* events_ = nullptr;
  bool eventsOn_ = false;
  bool activatedOnce_ = false;
  int storedWindowState_ = windowNormal;
  void* webView_ = nullptr;
};

// The one main window of the process.
Win32MainWindow& mainWindow();
