#pragma once
// How remapping tells the program what became of it. The program shows it (the status line) and
// may do more at each change; remapping shows nothing itself. Reported after the change is made,
// always on the program's own thread: what the hook thread learns arrives there as news first.

enum class RemapChange {
  SwitchedOn,      // remapping on (F8, 按钮3), or on again once its keys moved with the game-only option
  SwitchedOff,     // remapping off, a chat pause that ran included
  ChatPauseBegun,  // Enter opened the game's chat: the keys are the player's until it closes
  ChatPauseEnded,  // the chat closed, another window took the keys, or the option was unchecked
};

struct RemapReport {
  virtual ~RemapReport() = default;
  virtual void remapChanged(RemapChange change) = 0;
  // A slot key was turned into its keypad key: at once after the injection with hotkeys; with the
  // game-only option once the hook thread's news arrives, which comes at most once while the
  // program has not yet taken the last one, so a burst of keys gives one report.
  virtual void slotKeyRemapped() = 0;
};
