#pragma once
// Remapping only while the game has the keyboard, paused while the player types in its chat: the
// decision at a key-down, as a plain function of what it depends on. With this mode on, the six
// chosen keys and Home are no hotkeys: a low-level keyboard hook sees every key press and the tool
// either acts on the key (and swallows it) or lets it pass as itself. A key that passes is never
// re-sent, so it cannot fire anything of ours a second time.
#include <cstdint>
#include <string>

#include "base/app_state.h"
#include "base/text.h"
#include "remap/key_roles.h"
#include "remap/remap_os.h"

// Top-level window classes of the game: the classic client and the later patches. Another game of
// the same maker uses the later class too, so that class is the game only with the game's title.
constexpr const char* classicGameClass = "Warcraft III";
constexpr const char* patchedGameClass = "OsWindow";
constexpr const char16_t* gameTitle = u"Warcraft III";

// Whether a root owner window of this class and caption is the game. Window classes match without
// regard to letter case, as the system matches them; the caption matches exactly.
bool isGameWindow(const Text& className, const std::u16string& title);

// A key-down as the decision sees it.
struct KeyDown {
  KeyRole role;
  ChatKey chat;
  // Ctrl, Shift, Alt or a Windows key was down at the key-down: a hotkey without modifiers would
  // not fire, so the key is the player's own.
  bool chord;
  bool letter;           // A to Z: in an input method's native mode, the start of a composition
  bool endsComposition;  // Enter, Esc, Space or a digit: commits, cancels or picks a candidate
};

// Whether a key is a letter, and whether it ends an input method's composition.
bool isLetterKey(std::uint32_t vkCode);
bool endsComposition(std::uint32_t vkCode);

// The game's chat line as the tool follows it: a pause runs while the line is open, and while the
// game's input method composes the key that ends the composition is not the one that ends the line.
struct ChatLine {
  bool paused = false;
  bool composing = false;
};

struct KeyDecision {
  KeyRoute route;
  ChatLine chatAfter;
  // Health-bar keys held down are let go before the key goes on: another window is in front, or a
  // chat pause begins, and held "[" and "]" would stand in its chat line.
  bool letGoOfBars;
};

// The decision at a key-down, given whether the game's window is in front. Only while the game is in
// front and no chat pause runs are the chosen keys and Home the tool's, and only pressed alone. Enter
// there, alone or with any modifier and whatever slot it holds when pressed with one, opens a pause;
// during a pause every key passes, and Enter or Esc, with any modifier and whatever slot they hold,
// ends it, unless the game's input method is composing: then it ends the composition. A letter
// typed in a pause while the input method would compose starts a composition. Any key-down made
// while another window is in front ends a pause.
KeyDecision decideKeyDown(bool gameInFront, ChatLine chat, GameInputMethod inputMethod, const KeyDown& key);

// The input method's state as read from outside the game: whether the query was answered, the open
// status and the conversion mode.
constexpr std::uint32_t imeNativeMode = 0x0001;  // IME_CMODE_NATIVE
GameInputMethod gameInputMethodOf(bool answered, bool open, std::uint32_t conversionMode);

// Whether a power event is the machine waking from sleep (PBT_APMRESUMEAUTOMATIC,
// PBT_APMRESUMESUSPEND): keys let go while it slept, like those let go while the session was locked
// or switched, reached no hook.
bool resumedFromSleep(std::uint32_t powerEvent);
