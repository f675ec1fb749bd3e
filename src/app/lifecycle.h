#pragma once
// The order in which the program starts and ends. Each step belongs to the subsystem that
// owns it; the Win32 shell provides them and the tests record them.
#include "base/app_state.h"

// The program's state record, with static storage for the whole run. Only the program's own
// wiring (app/) reaches it by name; every subsystem is handed it.
extern AppState appState;

// What became of starting the tool again as administrator.
enum class RestartAnswer {
  Started,   // the new copy is on its way
  Declined,  // the player said no to the system's prompt
  Failed,
};

struct LifecycleSteps {
  virtual ~LifecycleSteps() = default;
  // start-up body
  virtual void showTrayIcon() = 0;
  virtual void fetchAll() = 0;
  virtual void showAdPage() = 0;
  virtual void ensureSettingsFile() = 0;
  // False when key.ini is there but could not be read: nothing was loaded.
  virtual bool loadSettings() = 0;
  virtual void registerFixedHotkeys() = 0;
  // the update check, at the window's first activation once start-up has the version
  virtual void offerUpdate() = 0;
  // roads out
  virtual void saveSettings() = 0;
  virtual void openExitPage() = 0;
  virtual void removeTrayIcon() = 0;
  // Keys the program itself still holds down, released before the process ends.
  virtual void releaseHeldKeys() = 0;
  // No further event reaches a handler after this.
  virtual void stopEvents() = 0;
  virtual void uninitialiseOle() = 0;
  virtual void exitProcess(int code) = 0;
  // the road to a copy started as administrator
  virtual void releaseOnlyCopy() = 0;
  virtual void takeOnlyCopyBack() = 0;
  virtual RestartAnswer startAsAdministrator() = 0;
};

void onCreated(AppState& state, LifecycleSteps& steps);
// The window's first activation. One that comes during start-up (a tray double-click while the
// texts are on their way) leaves the update check to the end of start-up.
void onFirstActivated(AppState& state, LifecycleSteps& steps);
void onCanBeClosed(AppState& state, LifecycleSteps& steps);
void onWillBeDestroyed(AppState& state, LifecycleSteps& steps);
// The road to a copy of the tool started as administrator: key.ini saved, the mutex of the one copy
// given up so the new copy can take it, and the new copy started; once it is on its way this one
// ends without the exit page (the new copy is the same player's tool going on). When the player
// declines the system's prompt, or the start fails, the mutex is taken back and the tool runs on.
void onRestartAsAdministrator(AppState& state, LifecycleSteps& steps);
void exitProgram(AppState& state, LifecycleSteps& steps, int code);
void cleanUp(AppState& state);
