#include "remap/hook_thread.h"

#include "remap/win_key_blocker.h"

namespace {

bool anyHook(const HookThread& thread) { return thread.blocker.handle || thread.gameHook.handle; }

OwnHook freshHook(void* handle, const HookPorts& ports) { return {handle, ports.os.tickNow(), false}; }

// The check runs exactly while a hook is installed: with none, nothing of ours wakes.
void checkWhileHooked(HookThread& thread, const HookPorts& ports, bool wasHooked) {
  const bool hooked = anyHook(thread);
  if (hooked && !wasHooked) ports.os.checkEvery(hookCheckMilliseconds);
  if (!hooked && wasHooked) {
    ports.os.checkEvery(0);
    thread.verdictDue = false;
  }
}

// The game-only hook stays in front of the blocker's: installed anew after it, the new one before
// the old one goes, so no key passes between them undecided.
void putGameHookInFront(HookThread& thread, const HookPorts& ports) {
  void* old = thread.gameHook.handle;
  if (!old) return;
  if (void* again = ports.os.setHook(HookKind::GameKeys)) {
    thread.gameHook = freshHook(again, ports);
    ports.os.unhook(old);
  }
}

bool missedInput(const OwnHook& hook, std::uint32_t input) {
  return hook.handle && static_cast<std::int32_t>(input - hook.lastEventTick) > static_cast<std::int32_t>(missedInputMilliseconds);
}

bool sawSelfTest(const OwnHook& hook) { return !hook.handle || hook.sawSelfTest; }

// Input up to this tick is accounted for: the hooks work, or were just installed again. Without
// this, input made before a hook existed, and mouse motion, which no keyboard hook sees, would
// bring a self-test at every check.
void accountFor(HookThread& thread, std::uint32_t input) {
  for (OwnHook* hook : {&thread.blocker, &thread.gameHook}) {
    if (static_cast<std::int32_t>(input - hook->lastEventTick) > 0) hook->lastEventTick = input;
  }
}

// New hooks first, in the order blocker then game keys, then the old ones removed: no moment
// without a hook, and the game-only hook stays in front. Removing a hook the system dropped fails
// or not; either way it is gone. Decisions held meanwhile may have lost their key-ups.
void installAgain(HookThread& thread, const HookPorts& ports) {
  void* const oldBlocker = thread.blocker.handle;
  void* const oldGame = thread.gameHook.handle;
  if (oldBlocker) {
    if (void* again = ports.os.setHook(HookKind::Blocker)) thread.blocker = freshHook(again, ports);
  }
  if (oldGame) {
    if (void* again = ports.os.setHook(HookKind::GameKeys)) thread.gameHook = freshHook(again, ports);
  }
  if (thread.blocker.handle != oldBlocker) ports.os.unhook(oldBlocker);
  if (thread.gameHook.handle != oldGame) ports.os.unhook(oldGame);
  clearHeldKeys(thread);
}

// A self-test event seen by one of our hooks; true when it is to be swallowed: every hook of ours
// has seen it, so nothing behind us needs it.
bool selfTestSeenBy(HookThread& thread, OwnHook& hook) {
  hook.sawSelfTest = true;
  return sawSelfTest(thread.blocker) && sawSelfTest(thread.gameHook);
}

}  // namespace

std::uintptr_t selfTestMarkerOf(std::uint32_t processId) {
  return static_cast<std::uintptr_t>(0x7A000000u | (processId & 0x00FFFFFFu));
}

void* installBlocker(HookThread& thread, const HookPorts& ports, HookRecord* record) {
  const bool wasHooked = anyHook(thread);
  thread.hookRecord = record;
  void* hook = ports.os.setHook(HookKind::Blocker);
  if (!hook) return nullptr;
  thread.blocker = freshHook(hook, ports);
  thread.blockerName = hook;
  putGameHookInFront(thread, ports);
  checkWhileHooked(thread, ports, wasHooked);
  return hook;
}

bool removeBlocker(HookThread& thread, const HookPorts& ports, void* name) {
  // Any other handle goes to the system as it is: null, or one already removed, fails quietly.
  if (!name || name != thread.blockerName || !thread.blocker.handle) return ports.os.unhook(name);
  const bool wasHooked = anyHook(thread);
  const bool removed = ports.os.unhook(thread.blocker.handle);
  thread.blocker = OwnHook{};
  checkWhileHooked(thread, ports, wasHooked);
  return removed;
}

bool enterGameOnly(HookThread& thread, const HookPorts& ports, const KeyTable& table, HpBarState bars,
                   std::uint32_t run) {
  const bool wasHooked = anyHook(thread);
  void* hook = ports.os.setHook(HookKind::GameKeys);
  if (!hook) return false;
  if (thread.gameHook.handle) ports.os.unhook(thread.gameHook.handle);
  thread.gameHook = freshHook(hook, ports);
  thread.game = GameKeyState{};
  thread.game.active = true;
  thread.game.run = run;
  thread.game.table = table;
  thread.game.bars = bars;
  thread.inputMethod = GameInputMethod::Unknown;
  checkWhileHooked(thread, ports, wasHooked);
  return true;
}

HpBarState leaveGameOnly(HookThread& thread, const HookPorts& ports) {
  const bool wasHooked = anyHook(thread);
  if (thread.gameHook.handle) ports.os.unhook(thread.gameHook.handle);
  thread.gameHook = OwnHook{};
  const HpBarState bars = thread.game.bars;
  thread.game = GameKeyState{};
  checkWhileHooked(thread, ports, wasHooked);
  return bars;
}

void clearHeldKeys(HookThread& thread) {
  thread.game.held.fill(KeyRoute::None);
  thread.game.lastDown = 0;
}

void removeAllHooks(HookThread& thread, const HookPorts& ports) {
  if (thread.gameHook.handle) leaveGameOnly(thread, ports);
  if (thread.blocker.handle) removeBlocker(thread, ports, thread.blockerName);
  thread.hookRecord = nullptr;
}

bool blockerEvent(HookThread& thread, const HookPorts& ports, int code, std::uintptr_t message,
                  const HookRecord& record, std::uintptr_t extraInfo) {
  if (code == 0 && extraInfo == thread.selfTestMarker && record.vkCode == selfTestKey) {
    return selfTestSeenBy(thread, thread.blocker);
  }
  if (code == 0) thread.blocker.lastEventTick = ports.os.tickNow();
  return blockerDropsEvent(thread.hookRecord, code, message, record);
}

bool gameKeyEvent(HookThread& thread, const HookPorts& ports, const KeyEvent& event) {
  if (event.extraInfo == thread.selfTestMarker && event.vkCode == selfTestKey) {
    return selfTestSeenBy(thread, thread.gameHook);
  }
  const std::uint32_t now = ports.os.tickNow();
  thread.gameHook.lastEventTick = now;
  const GameKeyOutcome outcome = routeGameKey(thread.game, ports, thread.inputMethod.load(), event);
  // A key swallowed here never reaches the blocker behind: it missed nothing.
  if (outcome.swallowed) thread.blocker.lastEventTick = now;
  if (outcome.chatChanged) {
    ports.os.tell(thread.game.chat.paused ? KeyboardNews::ChatPauseBegun : KeyboardNews::ChatPauseEnded, thread.game.run);
    // The input method read in one pause says nothing of the next.
    if (!thread.game.chat.paused) thread.inputMethod = GameInputMethod::Unknown;
  }
  if (outcome.slotKeyRemapped && !thread.slotKeyNewsWaiting.exchange(true)) {
    ports.os.tell(KeyboardNews::SlotKeyRemapped, thread.game.run);
  }
  return outcome.swallowed;
}

void checkHooks(HookThread& thread, const HookPorts& ports) {
  if (!anyHook(thread) || thread.verdictDue) return;
  const std::uint32_t input = ports.os.lastInputTick();
  if (!missedInput(thread.blocker, input) && !missedInput(thread.gameHook, input)) return;
  thread.blocker.sawSelfTest = false;
  thread.gameHook.sawSelfTest = false;
  thread.inputChecked = input;
  thread.verdictDue = true;
  ports.os.injectSelfTest(thread.selfTestMarker);
  // Under Wine our hooks have run before the injection returns.
  if (sawSelfTest(thread.blocker) && sawSelfTest(thread.gameHook)) {
    thread.verdictDue = false;
    accountFor(thread, input);
    return;
  }
  ports.os.judgeAfter(selfTestWaitMilliseconds);
}

void judgeHooks(HookThread& thread, const HookPorts& ports) {
  if (!thread.verdictDue) return;
  thread.verdictDue = false;
  if (!sawSelfTest(thread.blocker) || !sawSelfTest(thread.gameHook)) installAgain(thread, ports);
  accountFor(thread, thread.inputChecked);
}

void slotKeyNewsTaken(HookThread& thread) { thread.slotKeyNewsWaiting = false; }
