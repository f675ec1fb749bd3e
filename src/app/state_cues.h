#pragma once
// An option (选择框4): the tray icon shows remapping's state, off, on or paused for the game's chat,
// with a tip that names it, and a short sound marks each change. The player learns it inside the
// game, where the window and its status line are out of sight. With the option off the tray icon
// is the window's icon with the program's tip, and nothing sounds.
#include "base/text.h"
#include "remap/remap_report.h"

enum class RemapState { Off, On, ChatPaused };

// What the tray icon shows: the window's icon, or the picture of a state.
enum class TrayPicture { WindowIcon, Off, On, ChatPaused };

// The tones: on (rising), off (falling), a pause begun (one low tone); a pause that ends sounds as on.
enum class StateSound { On, Off, PauseBegun, PauseEnded };

RemapState stateAfter(RemapChange change);
TrayPicture pictureOf(RemapState state);
StateSound soundOf(RemapChange change);
// The tip of a picture: the program's tip, and for a state the status line's text of it.
Text trayTipOf(TrayPicture picture);

// Plays the tones. The program only hands a tone over: it is played elsewhere, so no key waits for it.
struct StateSounds {
  virtual ~StateSounds() = default;
  // Ready to play: called as the option goes on, never while a key waits.
  virtual void prepare() = 0;
  virtual void play(StateSound sound) = 0;
};

// Puts a picture in the tray icon. It may do so a moment later, once no key waits.
struct StateTray {
  virtual ~StateTray() = default;
  virtual void show(TrayPicture picture) = 0;
};

struct StateCues {
  StateSounds& sounds;
  StateTray& tray;
  RemapState state = RemapState::Off;
  bool shown = false;

  StateCues(StateSounds& s, StateTray& t) : sounds(s), tray(t) {}

  void remapChanged(RemapChange change);
  // The option's box: the tray icon changes to the state's picture or back to the window's icon.
  void setShown(bool on);
};
