#include "app/application_win32.h"

#include <windows.h>
#include <ole2.h>

#include <new>

#include "app/elevation.h"
#include "app/elevation_win32.h"
#include "app/glyph_fonts_win32.h"
#include "app/key_notices.h"
#include "app/lifecycle.h"
#include "app/main_window_win32.h"
#include "app/message_pump_win32.h"
#include "app/screen_text_win32.h"
#include "app/settings_view.h"
#include "app/single_instance.h"
#include "app/single_instance_win32.h"
#include "app/state_cues.h"
#include "app/state_sounds_win32.h"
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

// Balloons over the program's tray icon, without the system's sound while the program's own
// sounds mark its state.
struct ProgramBalloons final : BalloonShell {
  void showBalloon(const Balloon& balloon) override { showProgramTrayBalloon(balloon, appState.showState); }
};

// The window's loop runs the work a moment later.
struct WindowLater final : Later {
  void soon() override { mainWindow().postLater(); }
};

// The tray's picture changes a moment later: the change may come from inside the keyboard hook,
// and the shell takes a moment to answer.
struct ProgramStateTray final : StateTray {
  bool due = false;
  TrayPicture picture = TrayPicture::WindowIcon;
  void show(TrayPicture next) override {
    picture = next;
    due = true;
    mainWindow().postLater();
  }
  void showIfDue() {
    if (!due) return;
    due = false;
    showProgramTrayPicture(picture);
  }
};

struct WindowQuestions final : Questions {
  bool askYesNo(const Text& text, const Text& caption) override {
    return showMessageBox(mainWindow().handle(), text, caption, MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL) == IDYES;
  }
};

struct AdministratorRoad final : RestartRoad {
  void restartAsAdministrator() override;
};

ProgramBalloons balloons;
WindowLater later;
ProgramStateTray stateTray;
WindowQuestions questions;
AdministratorRoad administratorRoad;
KeyNotices keyNotices{appState, mainWindow(), balloons};
StateCues stateCues{programSounds(), stateTray};
ElevationWatch elevationWatch{systemElevation(), balloons, questions, later, administratorRoad};

// What remapping reports goes to each part of the program that shows or acts on it.
struct ProgramReport final : RemapReport {
  void remapChanged(RemapChange change) override {
    statusLine.remapChanged(change);
    stateCues.remapChanged(change);
  }
  void keysRefused(KeysTaken when, const std::vector<RefusedKey>& refused) override {
    keyNotices.keysRefused(when, refused);
  }
  void slotKeyRemapped() override { elevationWatch.slotKeyRemapped(); }
};

ProgramReport programReport;

// The steps of start-up and of the roads out, each done by the subsystem that owns it.
struct Win32Lifecycle final : LifecycleSteps {
  void showTrayIcon() override { showProgramTrayIcon(mainWindow().handle(), mainWindow().iconImage()); }
  void fetchAll() override { RemoteTexts::fetchAll(appState, textFetcher); }
  void showAdPage() override { RemoteTexts::showAdPage(appState, mainWindow()); }
  void ensureSettingsFile() override { programSettingsFile().ensureFile(); }
  bool loadSettings() override {
    const bool loaded = loadKeyIni(programSettingsFile(), appState, mainWindow());
    stateCues.setShown(appState.showState);
    return loaded;
  }
  void registerFixedHotkeys() override { ::registerFixedHotkeys(mainRemapEngine()); }
  void offerUpdate() override { RemoteTexts::offerUpdate(appState, windowsShell(), mainWindow()); }
  void saveSettings() override { saveKeyIni(programSettingsFile(), appState, mainWindow()); }
  void openExitPage() override { RemoteTexts::openExitPage(appState, windowsShell()); }
  void removeTrayIcon() override { removeProgramTrayIcon(); }
  void releaseHeldKeys() override { letGoOfKeyboard(mainRemapEngine()); }
  void stopEvents() override { mainWindow().stopEvents(); }
  void uninitialiseOle() override { OleUninitialize(); }
  void exitProcess(int code) override { ExitProcess(static_cast<UINT>(code)); }
  void releaseOnlyCopy() override { programInstance().releaseMutex(); }
  void takeOnlyCopyBack() override { programInstance().takeMutex(); }
  RestartAnswer startAsAdministrator() override { return startToolAsAdministrator(); }
};

Win32Lifecycle lifecycle;

void AdministratorRoad::restartAsAdministrator() { onRestartAsAdministrator(appState, lifecycle); }

// Where each event of the window goes.
struct Win32Events final : MainWindowEvents {
  void created() override { onCreated(appState, lifecycle); }
  void positionChanged() override { onPositionChanged(mainWindow()); }
  void sizeChanged() override {}
  void firstActivated() override { onFirstActivated(appState, lifecycle); }
  void trayEvent(int value) override {
    if (value == trayBalloonClick) {
      elevationWatch.balloonClicked();
    } else {
      onTrayEvent(mainWindow(), value);
    }
  }
  void canBeClosed() override { onCanBeClosed(appState, lifecycle); }
  void willBeDestroyed() override { onWillBeDestroyed(appState, lifecycle); }
  void clicked(Control c) override {
    if (c == Control::restoreButton) {
      restoreDefaults(appState.slots, mainWindow());
      slotsChanged(appState);
      for (int slot = 1; slot <= 6; ++slot) keyNotices.slotKeyChanged(slot);
    }
    if (c == Control::switchButton) toggleRemap(mainRemapEngine());
    if (c == Control::remapSwitch) applySwitch(mainRemapEngine());
    if (c == Control::winKeyBox) applyBlocker(appState, mainWindow(), systemRemapOs().hooks);
    if (c == Control::gameOnlyBox) applyGameOnly(mainRemapEngine());
    if (c == Control::showStateBox) {
      appState.showStateChosen = true;
      appState.showState = mainWindow().checked(Control::showStateBox);
      stateCues.setShown(appState.showState);
    }
  }
  void keyDown(Control keyBox, std::uint32_t virtualKey) override {
    for (int slot = 1; slot <= 6; ++slot) {
      if (appState.slot(slot).keyBox != keyBox) continue;
      captureSlotKey(appState.slots, mainWindow(), slot, captureCode(virtualKey));
      slotsChanged(appState);
      keyNotices.slotKeyChanged(slot);
    }
  }
  void hotkeyFired(std::uint32_t hotkeyId) override { onHotkey(mainRemapEngine(), static_cast<std::int32_t>(hotkeyId)); }
  void activated() override { elevationWatch.windowActivated(); }
  void secondStart() override { onSecondStart(mainWindow()); }
  void laterWork() override {
    stateTray.showIfDue();
    elevationWatch.due();
  }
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
  static const RemapEngine engine{appState,      mainWindow(),          hotkeyRegistry,       systemRemapOs(),
                                  programReport, mainWindow().handle(), mainWindow().control(Control::hotkeySink)};
  return engine;
}

int runApplication(HINSTANCE instance) {
  // Before anything that a second copy must not do: OLE, the window, key.ini, the network.
  if (!startAsOnlyCopy(programInstance())) return 0;
  std::set_new_handler(outOfMemory);
  enterRunDirectory();
  OleInitialize(nullptr);
  appState.hookRecord = new (std::nothrow) HookRecord{};
  if (!appState.hookRecord) outOfMemory();

  elevationWatch.start();
  Win32MainWindow& window = mainWindow();
  if (!window.create(instance, events)) fatalStartupFailure("无法创建主窗口, 程序无法运行。");
  window.runCreationSequence();

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) window.dispatch(msg);
  return 0;
}
