#include "app/application_win32.h"

#include <windows.h>
#include <ole2.h>

#include <new>

#include "app/lifecycle.h"
#include "app/main_window_win32.h"
#include "app/message_pump_win32.h"
#include "app/screen_text_win32.h"
#include "app/settings_view.h"
#include "app/status_line.h"
#include "app/tray.h"
#include "app/tray_win32.h"
#include "app/windows_shell_win32.h"
#include "net/remote_texts_win32.h"
#include "remap/key_router.h"
#include "remap/key_slots.h"
#include "remap/key_taking.h"
#include "remap/remap_os_win32.h"
#include "remap/remap_switch.h"
#include "remap/win_key_blocker.h"
#include "settings/settings_file_win32.h"

namespace {

[[noreturn]] void fatalStartupFailure(const char* what) {
  showFatalMessage(what, "Tavrik");
  ExitProcess(static_cast<UINT>(-1));
}

[[noreturn]] void outOfMemory() { fatalStartupFailure("内存不足, 程序无法运行。"); }

MainWindowPump messagePump{mainWindow()};
HttpTextFetcher textFetcher{messagePump};
StatusLine statusLine{mainWindow()};

// The steps of start-up and of the roads out, each done by the subsystem that owns it.
struct Win32Lifecycle final : LifecycleSteps {
  void showTrayIcon() override { showProgramTrayIcon(mainWindow().handle(), mainWindow().iconImage()); }
  void fetchAll() override { RemoteTexts::fetchAll(appState, textFetcher); }
  void showAdPage() override { RemoteTexts::showAdPage(appState, mainWindow()); }
  void ensureSettingsFile() override { programSettingsFile().ensureFile(); }
  bool loadSettings() override { return loadKeyIni(programSettingsFile(), appState, mainWindow()); }
  void registerFixedHotkeys() override { ::registerFixedHotkeys(mainRemapEngine()); }
  void offerUpdate() override { RemoteTexts::offerUpdate(appState, windowsShell(), mainWindow()); }
  void saveSettings() override { saveKeyIni(programSettingsFile(), appState, mainWindow()); }
  void openExitPage() override { RemoteTexts::openExitPage(appState, windowsShell()); }
  void removeTrayIcon() override { removeProgramTrayIcon(); }
  void releaseHeldKeys() override { letGoOfKeyboard(mainRemapEngine()); }
  void stopEvents() override { mainWindow().stopEvents(); }
  void uninitialiseOle() override { OleUninitialize(); }
  void exitProcess(int code) override { ExitProcess(static_cast<UINT>(code)); }
};

Win32Lifecycle lifecycle;

// Where each event of the window goes.
struct Win32Events final : MainWindowEvents {
  void created() override { onCreated(appState, lifecycle); }
  void positionChanged() override { onPositionChanged(mainWindow()); }
  void sizeChanged() override {}
  void firstActivated() override { onFirstActivated(appState, lifecycle); }
  void trayEvent(int value) override { onTrayEvent(mainWindow(), value); }
  void canBeClosed() override { onCanBeClosed(appState, lifecycle); }
  void willBeDestroyed() override { onWillBeDestroyed(appState, lifecycle); }
  void clicked(Control c) override {
    if (c == Control::restoreButton) {
      restoreDefaults(appState.slots, mainWindow());
      slotsChanged(appState);
    }
    if (c == Control::switchButton) toggleRemap(mainRemapEngine());
    if (c == Control::remapSwitch) applySwitch(mainRemapEngine());
    if (c == Control::winKeyBox) applyBlocker(appState, mainWindow(), systemRemapOs().hooks);
    if (c == Control::gameOnlyBox) applyGameOnly(mainRemapEngine());
  }
  void keyDown(Control keyBox, std::uint32_t virtualKey) override {
    for (int slot = 1; slot <= 6; ++slot) {
      if (appState.slot(slot).keyBox != keyBox) continue;
      captureSlotKey(appState.slots, mainWindow(), slot, captureCode(virtualKey));
      slotsChanged(appState);
    }
  }
  void hotkeyFired(std::uint32_t hotkeyId) override { onHotkey(mainRemapEngine(), static_cast<std::int32_t>(hotkeyId)); }
};

Win32Events events;

void enterRunDirectory() {
  FilePath folder = processRunDirectory();
  if (folder.empty()) return;
  // "C:" alone names the drive's current folder; the run directory of a root is the root.
  if (folder.size() == 2 && folder[1] == u':') folder += u'\\';
  SetCurrentDirectoryW(reinterpret_cast<const wchar_t*>(folder.c_str()));
}

}  // namespace

const RemapEngine& mainRemapEngine() {
  // Made at its first use, the first event of the window, which exists by then.
  static const RemapEngine engine{appState,   mainWindow(),          hotkeyRegistry,       systemRemapOs(),
                                  statusLine, mainWindow().handle(), mainWindow().control(Control::hotkeySink)};
  return engine;
}

int runApplication(HINSTANCE instance) {
  std::set_new_handler(outOfMemory);
  enterRunDirectory();
  OleInitialize(nullptr);
  appState.hookRecord = new (std::nothrow) HookRecord{};
  if (!appState.hookRecord) outOfMemory();

  Win32MainWindow& window = mainWindow();
  if (!window.create(instance, events)) fatalStartupFailure("无法创建主窗口, 程序无法运行。");
  window.runCreationSequence();

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) window.dispatch(msg);
  return 0;
}
