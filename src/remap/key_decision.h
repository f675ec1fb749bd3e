#pragma once
// Remapping only while the game has the keyboard, paused while the player types in its chat: the
// decision at a key-down, as a plain function of what it depends on. With this mode on, the six
// chosen keys and Home are no hotkeys: a low-level keyboard hook sees every key press and the tool
// either acts on the key (and swallows it) or lets it pass as itself. A key that passes is never
// re-sent, so it cannot fire anything of ours a second time.
#include <cstdint>

#include "base/app_state.h"
#include "base/text.h"

// Top-level window classes of the game: the classic client and the later patches.
constexpr const char* classicGameClass = "Warcraft III";
constexpr const char* patchedGameClass = "OsWindow";

// Whether a root owner window of this class is the game. Window classes match without regard to
// letter case, as the system matches them.
bool isGameWindowClass(const Text& className);

struct KeyDecision {
  KeyRoute route;
  bool chatPausedAfter;
  // Health-bar keys held down are let go before the key goes on: another window is in front, or a
  // chat pause begins, and held "[" and "]" would stand in its chat line.
  bool letGoOfBars;
};

// The decision at a key-down, given the class of the root owner of the window in front. With the
// option off every chosen key and Home are the tool's, as hotkeys; with it on, only while the game
// is in front and no chat pause runs. Enter in front of the game opens a pause; the next Enter or
// Esc closes it, and so does any key-down made while another window is in front.
KeyDecision decideKeyDown(bool gameOnly, const Text& frontClass, bool chatPaused, KeyRole role);
