#pragma once
// The one program-wide state record. Every handler of the program runs on the
// user-interface thread, so it is shared without a lock.
#include <array>
#include <cstdint>

#include "common/text.h"
#include "remap/game_keys.h"
#include "remap/key_slots.h"

// Copy of the last record the low-level keyboard hook received (KBDLLHOOKSTRUCT, 20 bytes).
struct HookRecord {
  std::uint32_t vkCode;
  std::uint32_t scanCode;
  std::uint32_t flags;
  std::uint32_t time;
  std::uint32_t extraInfo;
};
static_assert(sizeof(HookRecord) == 20, "the hook copies exactly 20 bytes");

struct AppState {
  std::array<KeySlot, 6> slots = makeDefaultSlots();
  std::int32_t toggleHotkeyId = 0;
  std::int32_t hpBarHotkeyId = 0;
  Text hpBarState;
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
  // The game-only option (选择框3): its state while remapping is on in it, and whether key.ini
  // holds it or the player changed it this run, so a key.ini that never had it keeps its bytes.
  GameKeys gameKeys;
  bool gameOnlyChosen = false;

  KeySlot& slot(int number) { return slots.at(number - 1); }
  const KeySlot& slot(int number) const { return slots.at(number - 1); }
};

// Static storage for the whole run.
extern AppState appState;
