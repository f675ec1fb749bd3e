#pragma once
// Remapping only while the game has the keyboard, paused while the player types in its chat.
// With this mode on, the six chosen keys and Home are no hotkeys: a low-level keyboard hook sees
// every key press and decides there, from the window in front and the chat state, whether the
// tool acts on the key (and swallows it) or lets it pass as itself. A key that passes is never
// re-sent, so it cannot fire anything of ours a second time.
#include <array>
#include <cstdint>

#include "common/text.h"

struct AppState;
struct RemapEngine;

// Top-level window classes of the game: the classic client and the later patches.
constexpr const char* classicGameClass = "Warcraft III";
constexpr const char* patchedGameClass = "OsWindow";

// Whether a root owner window of this class is the game. Window classes match without regard to
// letter case, as the system matches them.
bool isGameWindowClass(const Text& className);

// What a key stands for, given the chosen keys.
enum class KeyRole { SlotKey, HpBarKey, ChatKey, CancelKey, Other };

// The tool acts on the key and swallows it, or the key reaches the window in front as itself.
enum class KeyRoute : std::uint8_t { None, Pass, Remap };

struct KeyDecision {
  KeyRoute route;
  bool chatPausedAfter;
};

// The decision at a key-down. With the option off every chosen key and Home are the tool's, as
// hotkeys; with it on, only while the game is in front and no chat pause runs. Enter in front of
// the game opens a pause; the next Enter or Esc closes it, and so does any key-down made while
// another window is in front.
KeyDecision decideKeyDown(bool gameOnly, bool gameInFront, bool chatPaused, KeyRole role);

// A key as the low-level hook reports it.
struct KeyEvent {
  std::uint32_t vkCode;
  bool down;      // WM_KEYDOWN or WM_SYSKEYDOWN
  bool injected;  // LLKHF_INJECTED: sent by a program, ours included
};

// The state of the mode while remapping is on in it.
struct GameKeys {
  bool active = false;       // the six keys and Home are taken in the hook, not as hotkeys
  bool chatPaused = false;
  void* hook = nullptr;
  // The route a key took at its key-down, kept until its key-up: a swallowed key-down never has
  // its key-up let through and a passed one never has it swallowed, whatever changed meanwhile.
  std::array<KeyRoute, 256> held{};
};

// The role of a key for the chosen keys as they stand. Keys no hotkey of today's remapping would
// hold (F8, Home, the keys the tool injects, a later slot repeating an earlier one's key) are no
// slot keys. The hook reports left and right Shift, Ctrl and Alt apart; a chosen Ctrl takes both.
KeyRole keyRole(const AppState& state, std::uint32_t vkCode);

// The hook's work on one event; true when the event is swallowed. Injected events always pass:
// the keypad keys and health-bar keys the tool sends must reach the game undecided. A key-up the
// route would swallow passes all the same while the system counts its key as down.
bool routeGameKey(const RemapEngine& engine, const KeyEvent& event);

// Into and out of the mode, while remapping is on. Entering declines the six slot hotkeys (their
// identifiers are still taken, so the series and the forwarder's lifetime stay as with hotkeys),
// gives up Home and installs the hook; when the system refuses the hook, the keys are hotkeys as
// without the option. Leaving removes the hook, ends a pause, lets go of the health-bar keys and
// takes Home back. Neither touches the slots' hotkeys of the plain mode.
bool enterGameOnly(const RemapEngine& engine);
void leaveGameOnly(const RemapEngine& engine);

// Ends a chat pause, if one runs, and puts the status line back.
void endChatPause(const RemapEngine& engine);
