#include "app/lifecycle.h"

AppState appState;

void onCreated(AppState& state, LifecycleSteps& steps) {
  state.hpBarState = HpBarState::Released;
  steps.showTrayIcon();
  steps.fetchAll();
  steps.showAdPage();
  steps.ensureSettingsFile();
  state.settingsLoaded = steps.loadSettings();
  steps.registerFixedHotkeys();
  state.startupEnded = true;
  if (state.activatedDuringStartup) steps.offerUpdate();
}

void onFirstActivated(AppState& state, LifecycleSteps& steps) {
  if (!state.startupEnded) {
    state.activatedDuringStartup = true;
    return;
  }
  steps.offerUpdate();
}

void onCanBeClosed(AppState& state, LifecycleSteps& steps) {
  // Saved before start-up has loaded key.ini, or after a load that could not read it, the boxes'
  // layout texts and the empty codes would take the place of the player's keys.
  if (state.settingsLoaded) steps.saveSettings();
  steps.openExitPage();
  steps.removeTrayIcon();
  exitProgram(state, steps, 0);
}

// Only the update road destroys the window; it leaves key.ini as it was.
void onWillBeDestroyed(AppState& state, LifecycleSteps& steps) {
  steps.openExitPage();
  steps.removeTrayIcon();
  exitProgram(state, steps, 0);
}

void onRestartAsAdministrator(AppState& state, LifecycleSteps& steps) {
  if (state.settingsLoaded) steps.saveSettings();
  steps.releaseOnlyCopy();
  if (steps.startAsAdministrator() != RestartAnswer::Started) {
    steps.takeOnlyCopyBack();
    return;
  }
  steps.removeTrayIcon();
  exitProgram(state, steps, 0);
}

void exitProgram(AppState& state, LifecycleSteps& steps, int code) {
  steps.stopEvents();
  steps.releaseHeldKeys();
  cleanUp(state);
  steps.uninitialiseOle();
  steps.exitProcess(code);
}

void cleanUp(AppState& state) {
  for (KeySlot& slot : state.slots) Text().swap(slot.keyCodeText);
  state.hpBarState = HpBarState::NotSet;
  Text().swap(state.exitPageUrl);
  Text().swap(state.downloadUrl);
  Text().swap(state.adPageUrl);
  delete state.hookRecord;
  state.hookRecord = nullptr;
}
