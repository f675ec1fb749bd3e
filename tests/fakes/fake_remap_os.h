#pragma once
// The system as the remap engine sees it, every port of it in one object: hotkeys held system-wide
// (a key already held by any registration, or by another program, is refused, as by
// RegisterHotKey), the window procedure, injected key events, the key state and the window in
// front, and the low-level hooks with the thread that owns them. Every call is recorded in one log,
// which a test may share with a window fake to see the order across both.
//
// The hook thread is the program's own core (remap/hook_thread.h) run in the caller's thread: a
// command of the program runs at once, as it has run on the real thread when SendMessage returns.
// The hooks form a chain as the system's do: an event goes to the newest first, on to the next
// until one swallows it; a key the program injects goes round the chain again before the injection
// returns, as under Wine; a hook can be lost (skipped, its handle still valid), as when a later
// program's hook ends without being removed. News the hook thread posts wait in a queue until the
// test lets the program take them.
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "remap/hook_thread.h"
#include "remap/hotkey_registry.h"
#include "remap/key_router.h"
#include "remap/key_taking.h"
#include "remap/remap_os.h"

struct FakeRemapOs : HotkeyOs, KeyInjector, Desktop, KeyboardHooks, HookThreadOs {
  std::vector<std::string> calls;
  // Live registrations: (flags, key) -> identifier.
  std::map<std::pair<std::uint32_t, std::int32_t>, std::int32_t> held;
  std::set<std::int32_t> heldByOtherPrograms;
  // Whose procedure is in place: the window's own one, or the registry's forwarder.
  int ownProcMarker = 0;
  void* windowProc = &ownProcMarker;
  const HotkeyRegistry* forwardingFor = nullptr;
  bool refuseHooks = false;
  int hooksInstalled = 0;
  std::set<void*> liveHooks;
  std::set<std::uint8_t> keysDown;

  // The hook thread and the system it sees.
  HookThread hookThread;
  struct ChainedHook {
    void* handle;
    HookKind kind;
    bool lost;
  };
  std::vector<ChainedHook> chain;  // oldest first
  std::uint32_t tick = 100000;     // GetTickCount
  std::uint32_t lastInput = 0;     // GetLastInputInfo
  std::uint32_t checkPeriod = 0;   // the periodic check's, 0 when it does not run
  std::uint32_t verdictIn = 0;     // a verdict asked for, 0 when none
  int selfTests = 0;
  bool followingInputMethod = false;
  std::deque<std::pair<KeyboardNews, std::uint32_t>> news;
  const RemapEngine* newsEngine = nullptr;

  FakeRemapOs() { hookThread.selfTestMarker = selfTestMarkerOf(4242); }

  void* ownProc() { return &ownProcMarker; }

  // This object as every port remapping takes, and as the hook thread's.
  RemapOs ports() { return RemapOs{*this, *this, *this, *this}; }
  HookPorts hookPorts() { return HookPorts{*this, *this, *this}; }

  bool registerHotKey(void* owner, std::int32_t id, std::uint32_t flags, std::int32_t virtualKey) override {
    calls.push_back("register " + std::to_string(id) + " key " + std::to_string(virtualKey) +
                    (flags ? " flags " + std::to_string(flags) : "") + (owner ? "" : " without owner"));
    if (heldByOtherPrograms.count(virtualKey) || held.count({flags, virtualKey})) return false;
    held[{flags, virtualKey}] = id;
    return true;
  }
  bool unregisterHotKey(void*, std::int32_t id) override {
    calls.push_back("unregister " + std::to_string(id));
    for (auto it = held.begin(); it != held.end(); ++it) {
      if (it->second == id) {
        held.erase(it);
        return true;
      }
    }
    return false;
  }
  void* installForwardingProc(void*, const HotkeyRegistry& registry) override {
    calls.push_back("install forwarding");
    void* previous = windowProc;
    windowProc = &forwardingFor;
    forwardingFor = &registry;
    return previous;
  }
  void restoreWindowProc(void*, void* savedProc) override {
    calls.push_back("restore procedure");
    windowProc = savedProc;
    forwardingFor = nullptr;
  }
  // Each stroke as the keybd_event it becomes, which the hooks see before it returns.
  void send(std::initializer_list<KeyStroke> strokes) override {
    for (const KeyStroke& stroke : strokes) keybdEvent(stroke.virtualKey, stroke.flags);
  }
  void keybdEvent(std::uint8_t virtualKey, std::uint32_t flags) {
    const bool up = (flags & keyEventKeyUp) != 0;
    calls.push_back((up ? "up " : "down ") + std::to_string(virtualKey) +
                    ((flags & ~keyEventKeyUp) ? " flags " + std::to_string(flags) : ""));
    if (up) {
      keysDown.erase(virtualKey);
    } else {
      keysDown.insert(virtualKey);
    }
    deliver({virtualKey, !up, true});
  }

  // --- the program's side of the hook thread -------------------------------------------------
  void* installKeyboardHook(AppState& state) override { return installBlocker(hookThread, hookPorts(), state.hookRecord); }
  bool removeKeyboardHook(void* hook) override { return removeBlocker(hookThread, hookPorts(), hook); }
  bool enterGameOnly(const RemapEngine& engine, const KeyTable& table, HpBarState bars, std::uint32_t run) override {
    newsEngine = &engine;
    return ::enterGameOnly(hookThread, hookPorts(), table, bars, run);
  }
  HpBarState leaveGameOnly() override { return ::leaveGameOnly(hookThread, hookPorts()); }
  void clearHeldKeys() override {
    calls.push_back("clear held keys");
    ::clearHeldKeys(hookThread);
  }
  void followGameInputMethod(bool on) override { followingInputMethod = on; }
  void removeAllHooks() override {
    calls.push_back("remove all hooks");
    ::removeAllHooks(hookThread, hookPorts());
  }

  // --- the system as the hook thread sees it --------------------------------------------------
  void* setHook(HookKind kind) override {
    calls.push_back(kind == HookKind::Blocker ? "hook" : "game hook");
    if (refuseHooks) return nullptr;
    void* hook = reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x1000 + ++hooksInstalled));
    liveHooks.insert(hook);
    chain.push_back({hook, kind, false});
    return hook;
  }
  // A lost hook's handle stays valid: removing it succeeds.
  bool unhook(void* hook) override {
    calls.push_back("unhook " + std::to_string(reinterpret_cast<std::uintptr_t>(hook)));
    for (auto it = chain.begin(); it != chain.end(); ++it) {
      if (it->handle == hook) {
        chain.erase(it);
        break;
      }
    }
    return liveHooks.erase(hook) == 1;
  }
  void checkEvery(std::uint32_t milliseconds) override {
    checkPeriod = milliseconds;
    if (!milliseconds) verdictIn = 0;
  }
  void judgeAfter(std::uint32_t milliseconds) override { verdictIn = milliseconds; }
  std::uint32_t lastInputTick() override { return lastInput; }
  std::uint32_t tickNow() override { return tick; }
  void injectSelfTest(std::uintptr_t marker) override {
    calls.push_back("self-test");
    ++selfTests;
    deliver({255, false, true, marker});
  }
  void tell(KeyboardNews what, std::uint32_t run) override { news.push_back({what, run}); }

  // An event as the system hands it to the hooks: newest first, on until one swallows it. The
  // system takes it as input (GetLastInputInfo) unless it was injected and swallowed.
  bool deliver(const KeyEvent& event) {
    bool swallowed = false;
    // A copy: a hook may install or remove hooks while it runs.
    const std::vector<ChainedHook> order(chain.rbegin(), chain.rend());
    for (const ChainedHook& hook : order) {
      if (hook.lost || !liveHooks.count(hook.handle)) continue;
      swallowed = hook.kind == HookKind::Blocker ? blockerOf(event) : gameKeyEvent(hookThread, hookPorts(), event);
      if (swallowed) break;
    }
    if (!event.injected || !swallowed) lastInput = tick;
    return swallowed;
  }
  bool blockerOf(const KeyEvent& event) {
    const HookRecord record{event.vkCode, 0, event.injected ? 0x10u : 0u, tick, 0};
    return blockerEvent(hookThread, hookPorts(), 0, event.down ? 0x100 : 0x101, record, event.extraInfo);
  }
  // The player's key, as the hooks see it, 50 ms after the last thing that happened; true when
  // swallowed. The system counts a key as down
  // from a key-down that passed (a side's Shift, Ctrl or Alt as the key without side, too) until
  // its key-up; a swallowed key-down never counts.
  bool playerKey(std::uint32_t vk, bool down) {
    tick += 50;
    const bool swallowed = deliver({vk, down, false});
    for (std::uint32_t key : {vk, vk >= 160 && vk <= 165 ? 16 + (vk - 160) / 2 : vk}) {
      if (down && !swallowed) systemKeysDown.insert(static_cast<std::uint8_t>(key));
      if (!down) systemKeysDown.erase(static_cast<std::uint8_t>(key));
    }
    return swallowed;
  }

  // Every hook installed so far dropped by the system behind the thread's back.
  void loseHooks() {
    for (ChainedHook& hook : chain) hook.lost = true;
  }
  // The periodic check, and the verdict if one was asked for, as their timers would run them.
  void runCheck() {
    if (!checkPeriod) return;
    tick += checkPeriod;
    checkHooks(hookThread, hookPorts());
    if (verdictIn) {
      tick += verdictIn;
      verdictIn = 0;
      judgeHooks(hookThread, hookPorts());
    }
  }
  // The program takes the news waiting for it, as its window's thread does.
  void takeNews() {
    while (!news.empty()) {
      const auto [what, run] = news.front();
      news.pop_front();
      if (what == KeyboardNews::SlotKeyRemapped) slotKeyNewsTaken(hookThread);
      if (newsEngine) onKeyboardNews(*newsEngine, what, run);
    }
  }

  // Keys the system counts as down besides those injected here (a key pressed in another window).
  std::set<std::uint8_t> systemKeysDown;
  bool keyIsDown(std::uint8_t virtualKey) override {
    return keysDown.count(virtualKey) != 0 || systemKeysDown.count(virtualKey) != 0;
  }
  // The root owner's class and caption of the window in front, as the test sets them.
  Text frontClass = "Warcraft III";
  std::u16string frontTitle = u"";
  int frontQueries = 0;
  int titleQueries = 0;
  Text foregroundOwnerClass() override {
    ++frontQueries;
    return frontClass;
  }
  std::u16string foregroundOwnerTitle() override {
    ++titleQueries;
    return frontTitle;
  }

  // The identifier the system holds for a key without modifiers, 0 when none.
  std::int32_t hotkeyOf(std::int32_t virtualKey) const {
    const auto it = held.find({0, virtualKey});
    return it == held.end() ? 0 : it->second;
  }
};
