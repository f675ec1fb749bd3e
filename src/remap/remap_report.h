#pragma once
// How remapping tells the program what became of it. The program shows it (the status line) and
// may do more at each change; remapping shows nothing itself. Reported after the change is made,
// always on the program's own thread: what the hook thread learns arrives there as news first.
#include <cstdint>
#include <vector>

enum class RemapChange {
  SwitchedOn,      // remapping on (F8, 按钮3), or on again once its keys moved with the game-only option
  SwitchedOff,     // remapping off, a chat pause that ran included
  ChatPauseBegun,  // Enter opened the game's chat: the keys are the player's until it closes
  ChatPauseEnded,  // the chat closed, another window took the keys, or the option was unchecked
};

// When remapping took keys.
enum class KeysTaken {
  AtStartUp,   // Home and F8, for the whole run
  SlotKeys,    // the six chosen keys, as remapping went on or moved with the game-only option
  HomeAgain,   // Home back as a hotkey, as the game-only mode gave it up
};

// What a key that does nothing was meant for.
enum class KeyJob { Switch, HpBars, Slot };

// Why a key does nothing.
enum class Refusal {
  HeldElsewhere,  // the system refused the hotkey: another program holds the key
  RepeatsSlot,    // an earlier slot has the same key; only that one is remapped
  ToolKey,        // F8 or Home, which the tool keeps for its own jobs
};

struct RefusedKey {
  KeyJob job;
  int slot;            // 1 to 6 for a slot's key, 0 for F8 and Home
  std::int32_t key;    // the virtual-key code
  Refusal why;
  int earlierSlot;     // RepeatsSlot: the slot whose key this one repeats; 0 otherwise
};

struct RemapReport {
  virtual ~RemapReport() = default;
  virtual void remapChanged(RemapChange change) = 0;
  // After each taking of keys, every key of it that does nothing, in slot order (none when all
  // work). Reported after the remapChanged of the same switch.
  virtual void keysRefused(KeysTaken when, const std::vector<RefusedKey>& refused) = 0;
  // A slot key was turned into its keypad key: at once after the injection with hotkeys; with the
  // game-only option once the hook thread's news arrives, which comes at most once while the
  // program has not yet taken the last one, so a burst of keys gives one report.
  virtual void slotKeyRemapped() = 0;
};
