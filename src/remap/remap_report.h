#pragma once
// How remapping tells the program what became of it. The program shows it (the status line) and
// may do more at each change; remapping shows nothing itself. Reported after the change is made.

enum class RemapChange {
  SwitchedOn,      // remapping on (F8, 按钮3), or on again once its keys moved with the game-only option
  SwitchedOff,     // remapping off, a chat pause that ran included
  ChatPauseBegun,  // Enter opened the game's chat: the keys are the player's until it closes
  ChatPauseEnded,  // the chat closed, another window took the keys, or the option was unchecked
};

struct RemapReport {
  virtual ~RemapReport() = default;
  virtual void remapChanged(RemapChange change) = 0;
};
