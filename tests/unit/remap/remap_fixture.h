#pragma once
// The remap engine on a fake system and a fake window that share one log, reporting to the
// program's status line on that window, and a keyboard that behaves like the system's: a key held
// as a hotkey reaches the program as its identifier.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/status_line.h"
#include "base/app_state.h"
#include "fakes/fake_main_window.h"
#include "fakes/fake_remap_os.h"
#include "remap/key_router.h"
#include "remap/remap_engine.h"
#include "remap/remap_switch.h"

struct LoggingWindow : FakeMainWindow {
  std::vector<std::string>& log;
  explicit LoggingWindow(std::vector<std::string>& shared) : log(shared) {}
  void setText(Control c, const Text& value) override {
    FakeMainWindow::setText(c, value);
    log.push_back(calls.back());
  }
  void setEnabled(Control c, bool on) override {
    FakeMainWindow::setEnabled(c, on);
    log.push_back(calls.back());
  }
  void setChecked(Control c, bool on) override {
    FakeMainWindow::setChecked(c, on);
    log.push_back(calls.back());
  }
};

// The program's status line on the fake window, with every report kept in order.
struct ReportedChanges final : RemapReport {
  StatusLine line;
  std::vector<RemapChange> changes;
  int slotKeysRemapped = 0;
  // Every report in the order it came: "on", "off", "pause", "resume", "refused SlotKeys 2", "remapped".
  std::vector<std::string> reports;
  std::vector<std::pair<KeysTaken, std::vector<RefusedKey>>> refusals;
  explicit ReportedChanges(MainWindowPort& window) : line(window) {}
  void remapChanged(RemapChange change) override {
    static const char* const names[] = {"on", "off", "pause", "resume"};
    changes.push_back(change);
    reports.push_back(names[static_cast<int>(change)]);
    line.remapChanged(change);
  }
  void keysRefused(KeysTaken when, const std::vector<RefusedKey>& refused) override {
    static const char* const names[] = {"AtStartUp", "SlotKeys", "HomeAgain"};
    refusals.push_back({when, refused});
    reports.push_back(std::string("refused ") + names[static_cast<int>(when)] + " " + std::to_string(refused.size()));
  }
  // The log to look at as a remap is reported: its last entry is kept then.
  const std::vector<std::string>* remapLog = nullptr;
  std::string lastCallAtRemap;
  void slotKeyRemapped() override {
    ++slotKeysRemapped;
    reports.push_back("remapped");
    if (remapLog && !remapLog->empty()) lastCallAtRemap = remapLog->back();
  }
};

class RemapTest : public ::testing::Test {
 protected:
  AppState state;
  FakeRemapOs os;
  LoggingWindow window{os.calls};
  HotkeyRegistry registry;
  int mainWindowMarker = 0;
  int sinkMarker = 0;
  ReportedChanges reports{window};
  RemapEngine engine{state, window, registry, os.ports(), reports, &mainWindowMarker, &sinkMarker};

  // As after start-up with Q, W, E, A, S and D chosen for slots 1 to 6: Home and F8 held,
  // nothing logged yet.
  void startUp() {
    state.hpBarState = HpBarState::Released;
    setKeys({"81", "87", "69", "65", "83", "68"});
    registerFixedHotkeys(engine);
    os.calls.clear();
  }

  void setDefaultKeys() {
    for (int slot = 1; slot <= 6; ++slot) state.slot(slot).keyCodeText = slotDefaults()[slot - 1].defaultKeyCode;
  }

  void setKeys(const std::vector<std::string>& codes) {
    for (int slot = 1; slot <= 6; ++slot) state.slot(slot).keyCodeText = codes.at(slot - 1);
  }

  // Presses a key while some other program has the keyboard. False when the key is no hotkey and
  // reaches that program as itself.
  bool press(std::int32_t virtualKey) {
    const std::int32_t id = os.hotkeyOf(virtualKey);
    if (id == 0) return false;
    // The system fires a hotkey for an injected key-down as for a pressed one, so every key-down
    // the engine injects goes back through the hotkeys too, up to where a runaway would show.
    std::vector<std::int32_t> firing{id};
    for (int round = 0; !firing.empty() && round < 50; ++round) {
      const std::int32_t fired = firing.front();
      firing.erase(firing.begin());
      const std::size_t before = os.calls.size();
      // What the forwarding procedure does with the system's WM_HOTKEY.
      if (os.forwardingFor == &registry && forwardsHotkey(registry, static_cast<std::uintptr_t>(fired))) {
        onHotkey(engine, fired);
      }
      for (std::size_t i = before; i < os.calls.size(); ++i) {
        if (os.calls[i].rfind("down ", 0) != 0) continue;
        if (const std::int32_t again = os.hotkeyOf(std::stoi(os.calls[i].substr(5)))) firing.push_back(again);
      }
    }
    return true;
  }

  std::vector<std::string> takeCalls() {
    std::vector<std::string> taken;
    taken.swap(os.calls);
    return taken;
  }
};
