#pragma once
// The one program-wide state record, with the plain types it holds. Every handler of the program
// runs on the user-interface thread, so it is shared without a lock. The subsystems are handed the
// record by the program (app/); none of them reaches it by name.
#include <array>
#include <cstdint>

#include "base/controls.h"
#include "base/text.h"

// Copy of the last record the low-level keyboard hook received (KBDLLHOOKSTRUCT, 20 bytes).
struct HookRecord {
  std::uint32_t vkCode;
  std::uint32_t scanCode;
  std::uint32_t flags;
  std::uint32_t time;
  std::uint32_t extraInfo;
};
static_assert(sizeof(HookRecord) == 20, "the hook copies exactly 20 bytes");

// One of the six inventory slots, numbered 1 to 6.
struct KeySlot {
  std::int32_t targetVk;   // keypad key the slot injects
  Text keyCodeText;        // decimal code of the chosen key
  std::int32_t hotkeyId;   // latest registration, 0 when refused
  Control keyBox;          // the slot's key box
};

// What a slot starts with and what 恢复默认设置 puts back.
struct SlotDefaults {
  std::int32_t targetVk;
  Control keyBox;
  const char* defaultKeyName;  // GBK
  const char* defaultKeyCode;
};

// Slot n is entry n - 1.
const std::array<SlotDefaults, 6>& slotDefaults();
std::array<KeySlot, 6> makeDefaultSlots();

// Whether Home holds the health-bar keys down: not yet set before start-up, then released or held.
enum class HpBarState : std::uint8_t { NotSet, Released, Held };

// What a key stands for in the game-only mode, given the chosen keys. Enter and Esc also act on the
// game's chat line, whatever role they have here (key_roles.h).
enum class KeyRole : std::uint8_t { Other, SlotKey, HpBarKey };

// The tool acts on the key and swallows it, or the key reaches the window in front as itself.
enum class KeyRoute : std::uint8_t { None, Pass, Remap };

// What the game-only hook decides from, made from the slots whenever they or the options change,
// so that a key event looks its role up and parses nothing.
struct KeyTable {
  std::array<KeyRole, 256> roles{};         // by the virtual-key code the hook reports
  std::array<std::uint8_t, 256> keypadKeys{};  // for a slot key: the keypad key its slot injects
  std::array<std::int32_t, 6> slotKeys{};   // each slot's chosen key as a number, slot n at n - 1
};

// The game-only mode as the program shows it. The hook thread decides the keys from a copy of the
// table and holds the rest (remap/hook_thread.h); what the program learns of it arrives as news.
struct GameKeys {
  bool active = false;       // the six keys and Home are taken in the hook, not as hotkeys
  bool chatPaused = false;   // as last shown
  // Counts the entries into the mode: news that names an earlier entry is stale.
  std::uint32_t run = 0;
  KeyTable table;
};

struct AppState {
  std::array<KeySlot, 6> slots = makeDefaultSlots();
  std::int32_t toggleHotkeyId = 0;
  std::int32_t hpBarHotkeyId = 0;
  HpBarState hpBarState = HpBarState::NotSet;
  float remoteVersion = 0.0f;
  Text exitPageUrl;
  Text downloadUrl;
  Text adPageUrl;
  void* keyboardHook = nullptr;
  HookRecord* hookRecord = nullptr;
  // Start-up runs its steps inside the fetches' message loop, so a close or a tray double-click
  // can be handled before it ends. Until key.ini is loaded the boxes hold none of the player's
  // keys (nor ever, when the file was there but could not be read), and until start-up ends the
  // version may still be on its way.
  bool settingsLoaded = false;
  bool startupEnded = false;
  bool activatedDuringStartup = false;
  // Remapping's own switches, which the window only shows: remapOn in the hidden box 选择框2 and
  // gameOnly in 选择框3. Remapping writes them at the boxes' clicks, F8 and 按钮3; start-up writes
  // the option as key.ini holds it.
  bool remapOn = false;
  bool gameOnly = false;
  // The game-only option's state while remapping is on in it, and whether key.ini holds the option
  // or the player changed it this run, so a key.ini that never had it keeps its bytes.
  GameKeys gameKeys;
  bool gameOnlyChosen = false;
  // The tray icon and the sounds show remapping's state (选择框4), and whether key.ini holds the
  // option or the player changed it this run, as for the game-only option.
  bool showState = false;
  bool showStateChosen = false;

  KeySlot& slot(int number) { return slots.at(number - 1); }
  const KeySlot& slot(int number) const { return slots.at(number - 1); }
};
