#pragma once
// key.ini's record as the window and the state show it: the program fills them from what start-up
// read, and takes back what the close road writes. key.ini itself knows neither.
#include "base/app_state.h"
#include "base/main_window_port.h"
#include "settings/settings_file.h"

// The names into key boxes 1 to 6, then the codes into slots 1 to 6, then the game-only option into
// remapping's own switch and 选择框3, which shows it, then the state option into the state and
// 选择框4.
void showSettings(const KeyIni& settings, AppState& state, MainWindowPort& window);

// The names the key boxes show, the slots' codes and each option, once key.ini held it or the player
// changed it.
KeyIni settingsToSave(const AppState& state, MainWindowPort& window);

// Start-up's load: key.ini read once and shown, and remapping's key table made anew from the slots.
// False, with the window and the state as they were, when the file is there but could not be read.
bool loadKeyIni(SettingsFile& file, AppState& state, MainWindowPort& window);

// The close road's save: true when key.ini holds what settingsToSave gives.
bool saveKeyIni(SettingsFile& file, const AppState& state, MainWindowPort& window);
