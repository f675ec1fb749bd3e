#include "app/settings_view.h"

#include "remap/remap_switch.h"

void showSettings(const KeyIni& settings, AppState& state, MainWindowPort& window) {
  for (std::size_t i = 0; i < state.slots.size(); ++i) window.setText(state.slots[i].keyBox, settings.keyNames[i]);
  for (std::size_t i = 0; i < state.slots.size(); ++i) state.slots[i].keyCodeText = settings.keyCodes[i];
  state.gameOnlyChosen = settings.gameOnlyChosen;
  state.gameOnly = settings.gameOnly;
  window.setChecked(Control::gameOnlyBox, settings.gameOnly);
  state.showStateChosen = settings.showStateChosen;
  state.showState = settings.showState;
  window.setChecked(Control::showStateBox, settings.showState);
}

KeyIni settingsToSave(const AppState& state, MainWindowPort& window) {
  KeyIni settings;
  for (std::size_t i = 0; i < state.slots.size(); ++i) settings.keyNames[i] = window.text(state.slots[i].keyBox);
  for (std::size_t i = 0; i < state.slots.size(); ++i) settings.keyCodes[i] = state.slots[i].keyCodeText;
  settings.gameOnlyChosen = state.gameOnlyChosen;
  settings.gameOnly = state.gameOnly;
  settings.showStateChosen = state.showStateChosen;
  settings.showState = state.showState;
  return settings;
}

bool loadKeyIni(SettingsFile& file, AppState& state, MainWindowPort& window) {
  KeyIni settings;
  if (!file.load(settings)) return false;
  showSettings(settings, state, window);
  slotsChanged(state);
  return true;
}

bool saveKeyIni(SettingsFile& file, const AppState& state, MainWindowPort& window) {
  return file.save(settingsToSave(state, window));
}
