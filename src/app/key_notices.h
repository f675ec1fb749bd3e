#pragma once
// Keys that do nothing are told to the player: which key, and what it means. All the keys of one
// taking (start-up's Home and F8, or the six keys as remapping goes on) go into one balloon of the
// tray icon, since a newer balloon takes the place of the one shown; the status line shows a short
// form where it fits the line whole; a slot's key box is marked with the reason and keeps its key.
// A balloon tells a refusal once: the same keys refused again at the next switch are not told again
// (the line and the marks show them again), until they worked in between.
#include <array>
#include <vector>

#include "app/tray.h"
#include "base/app_state.h"
#include "base/main_window_port.h"
#include "base/text.h"
#include "remap/remap_report.h"

// How the program shows a balloon: the tray icon's.
struct BalloonShell {
  virtual ~BalloonShell() = default;
  virtual void showBalloon(const Balloon& balloon) = 0;
};

// The key as the player knows it: F8 and Home by name, a slot's key as its box names it.
Text refusedKeyName(const RefusedKey& key, MainWindowPort& window, const AppState& state);

// What the refusal means, as one sentence ending in "。" (the end of the balloon's last line is
// drawn cut off under Wine unless its last glyph has white space on its right).
Text refusalSentence(const RefusedKey& key, MainWindowPort& window, const AppState& state);

// The balloon for the keys of one taking: those another program holds together in one sentence,
// the others one sentence each; F8 and Home first.
Balloon refusalBalloon(const std::vector<RefusedKey>& refused, MainWindowPort& window, const AppState& state);

// The status line's short form of the keys another program holds: "F8键被占用", "F8和Home被占用",
// "3个键被占用"; empty when none is held. A key the player chose twice, or F8 or Home chosen for a
// slot, is told by the balloon and the box alone: the line keeps remapping's state then.
Text refusalStatus(const std::vector<RefusedKey>& refused, MainWindowPort& window, const AppState& state);

// Every fixed piece of what the status line and the key boxes' tips may say, for the window's choice
// of fonts with their glyphs.
Text noticeTexts();

// Whether the control shows the text whole, in its own font and at its real width.
bool textFits(MainWindowPort& window, Control c, const Text& text);

struct KeyNotices {
  const AppState& state;
  MainWindowPort& window;
  BalloonShell& balloons;

  KeyNotices(const AppState& s, MainWindowPort& w, BalloonShell& b) : state(s), window(w), balloons(b) {}

  // Reported after every taking of keys.
  void keysRefused(KeysTaken when, const std::vector<RefusedKey>& refused);
  // The slot's key changed (a capture in its box, 恢复默认设置): its mark goes.
  void slotKeyChanged(int slot);

 private:
  std::vector<RefusedKey> slotsTold_;
  bool f8Told_ = false;
  bool homeTold_ = false;
  std::array<bool, 6> marked_{};
  // What the line was given to tell keys held, and whether they were slot keys (or else Home).
  Text lineRefusal_;
  bool lineToldSlots_ = false;
};
