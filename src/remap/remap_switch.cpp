#include "remap/remap_switch.h"

#include "remap/key_roles.h"
#include "remap/key_taking.h"

namespace {

// Locking and unlocking both run from slot 6's box down to slot 1's.
const Control keyBoxesFromSlot6[] = {Control::keyBox6, Control::keyBox5, Control::keyBox4,
                                     Control::keyBox3, Control::keyBox2, Control::keyBox1};

// A key's refusal is told after the change of the same switch, so what the program shows of it is
// not overwritten by the change.
void reportHomeAgain(const RemapEngine& engine, const KeysGivenBack& back) {
  if (back.homeTakenAgain) engine.report.keysRefused(KeysTaken::HomeAgain, back.refused);
}

void switchOn(const RemapEngine& engine) {
  const std::vector<RefusedKey> refused = takeSlotKeys(engine);
  for (Control box : keyBoxesFromSlot6) engine.window.setEnabled(box, false);
  engine.window.setEnabled(Control::restoreButton, false);
  engine.window.setEnabled(Control::switchButton, false);
  engine.report.remapChanged(RemapChange::SwitchedOn);
  engine.report.keysRefused(KeysTaken::SlotKeys, refused);
}

void switchOff(const RemapEngine& engine) {
  for (Control box : keyBoxesFromSlot6) engine.window.setEnabled(box, true);
  const KeysGivenBack back = giveSlotKeysBack(engine);
  engine.window.setEnabled(Control::switchButton, true);
  engine.window.setEnabled(Control::restoreButton, true);
  engine.report.remapChanged(RemapChange::SwitchedOff);
  reportHomeAgain(engine, back);
}

void apply(const RemapEngine& engine) {
  if (engine.state.remapOn) {
    switchOn(engine);
  } else {
    switchOff(engine);
  }
}

}  // namespace

void registerFixedHotkeys(const RemapEngine& engine) {
  HotkeyOs& os = engine.os.hotkeys;
  engine.state.hpBarHotkeyId = registerHotkey(engine.registry, os, engine.owner, engine.sink, 0, homeKey);
  engine.state.toggleHotkeyId = registerHotkey(engine.registry, os, engine.owner, engine.sink, 0, f8Key);
  std::vector<RefusedKey> refused;
  if (!engine.state.hpBarHotkeyId) refused.push_back({KeyJob::HpBars, 0, homeKey, Refusal::HeldElsewhere, 0});
  if (!engine.state.toggleHotkeyId) refused.push_back({KeyJob::Switch, 0, f8Key, Refusal::HeldElsewhere, 0});
  engine.report.keysRefused(KeysTaken::AtStartUp, refused);
}

void applySwitch(const RemapEngine& engine) {
  engine.state.remapOn = engine.window.checked(Control::remapSwitch);
  apply(engine);
}

void toggleRemap(const RemapEngine& engine) {
  engine.state.remapOn = !engine.state.remapOn;
  engine.window.setChecked(Control::remapSwitch, engine.state.remapOn);
  apply(engine);
}

void applyGameOnly(const RemapEngine& engine) {
  engine.state.gameOnlyChosen = true;
  engine.state.gameOnly = engine.window.checked(Control::gameOnlyBox);
  if (!engine.state.remapOn) return;
  const KeysGivenBack back = giveSlotKeysBack(engine);
  const std::vector<RefusedKey> refused = takeSlotKeys(engine);
  if (back.chatPauseEnded) engine.report.remapChanged(RemapChange::ChatPauseEnded);
  reportHomeAgain(engine, back);
  engine.report.keysRefused(KeysTaken::SlotKeys, refused);
}

void slotsChanged(AppState& state) { state.gameKeys.table = makeKeyTable(state); }
