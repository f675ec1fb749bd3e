// The hook thread against the real user32 under Wine: the blocker decides while the program's own
// thread answers nothing, a hook removed behind the thread's back comes back, and the news window
// drops held decisions when the session changes or the machine wakes.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "base/app_state.h"
#include "fakes/fake_main_window.h"
#include "remap/hook_thread.h"
#include "remap/hotkey_registry.h"
#include "remap/key_roles.h"
#include "remap/remap_os_win32.h"
#include "remap/win_key_blocker.h"

namespace {

// Every key event a hook installed before ours sees: what passed our hooks.
struct Observer {
  CRITICAL_SECTION lock;
  std::vector<DWORD> keys;
  HANDLE ready = nullptr;
  DWORD threadId = 0;
  HANDLE thread = nullptr;

  static Observer* current;

  static LRESULT CALLBACK proc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
      const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
      EnterCriticalSection(&current->lock);
      current->keys.push_back(event->vkCode);
      LeaveCriticalSection(&current->lock);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  // Its own thread, which answers every call of its hook at once.
  static DWORD WINAPI main(void* self) {
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, proc, GetModuleHandleW(nullptr), 0);
    SetEvent(static_cast<Observer*>(self)->ready);
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    UnhookWindowsHookEx(hook);
    return 0;
  }
  Observer() {
    InitializeCriticalSection(&lock);
    current = this;
    ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread = CreateThread(nullptr, 0, main, this, 0, &threadId);
    WaitForSingleObject(ready, INFINITE);
  }
  ~Observer() {
    PostThreadMessageW(threadId, WM_QUIT, 0, 0);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CloseHandle(ready);
    DeleteCriticalSection(&lock);
    current = nullptr;
  }
  std::vector<DWORD> taken() {
    EnterCriticalSection(&lock);
    std::vector<DWORD> out;
    out.swap(keys);
    LeaveCriticalSection(&lock);
    return out;
  }
};
Observer* Observer::current = nullptr;

// Presses and releases each key from a thread of its own, and returns once all were sent; the
// calling thread answers nothing meanwhile, as the program's window thread busy elsewhere.
DWORD WINAPI pressKeys(void* keys) {
  for (const int* key = static_cast<const int*>(keys); *key; ++key) {
    keybd_event(static_cast<BYTE>(*key), 0, 0, 0);
    keybd_event(static_cast<BYTE>(*key), 0, KEYEVENTF_KEYUP, 0);
  }
  return 0;
}

void pressWithoutAnswering(const int* keys) {
  HANDLE thread = CreateThread(nullptr, 0, pressKeys, const_cast<int*>(keys), 0, nullptr);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}

// Waits for what the observer saw to satisfy done, for at most 30 s.
template <typename Done>
std::vector<DWORD> observeUntil(Observer& observer, Done done) {
  std::vector<DWORD> seen;
  for (DWORD start = GetTickCount(); GetTickCount() - start < 30000; Sleep(20)) {
    for (DWORD key : observer.taken()) seen.push_back(key);
    if (done(seen)) break;
  }
  return seen;
}

bool endsWith(const std::vector<DWORD>& seen, std::initializer_list<DWORD> tail) {
  return seen.size() >= tail.size() && std::equal(tail.begin(), tail.end(), seen.end() - tail.size());
}

struct BlockerOn {
  HookRecord record{};
  AppState state;
  FakeMainWindow window;
  BlockerOn() {
    state.hookRecord = &record;
    window.checks[Control::winKeyBox] = true;
    applyBlocker(state, window, systemRemapOs().hooks);
  }
  ~BlockerOn() {
    window.checks[Control::winKeyBox] = false;
    applyBlocker(state, window, systemRemapOs().hooks);
  }
};

// The program's thread answers nothing while the keys go by (it could be in a dialog, a page's
// scripts or a sleep): the system waits for no hook on it, and the left Windows key is dropped.
TEST(HookThread, TheBlockerDecidesWhileTheProgramsThreadAnswersNothing) {
  Observer observer;
  BlockerOn blocker;
  static const int keys[] = {91, 92, 91, 104, 0};
  pressWithoutAnswering(keys);
  const std::vector<DWORD> seen = observeUntil(observer, [](const std::vector<DWORD>& s) { return endsWith(s, {104, 104}); });
  EXPECT_EQ(seen, (std::vector<DWORD>{92, 92, 104, 104}));
  EXPECT_EQ(blocker.record.vkCode, 104u);
}

// What Windows does to a hook that answered too slowly, done by the test: the blocker's hook is
// removed behind the thread's back. The thread's check notices input its hook missed, tests its
// hooks with a marked event and installs the blocker again.
TEST(HookThread, ABlockerRemovedBehindItsBackComesBack) {
  Observer observer;
  BlockerOn blocker;
  void* const first = keyboardHookHeldNow(HookKind::Blocker);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(UnhookWindowsHookEx(static_cast<HHOOK>(first)));
  static const int windowsKey[] = {91, 0};
  pressWithoutAnswering(windowsKey);
  EXPECT_EQ(observeUntil(observer, [](const std::vector<DWORD>& s) { return s.size() >= 2; }), (std::vector<DWORD>{91, 91}))
      << "with the hook removed, the key passes";
  // Keys pressed until the blocker drops them again; a key after each shows the press went by.
  bool blockedAgain = false;
  for (DWORD start = GetTickCount(); !blockedAgain && GetTickCount() - start < 30000;) {
    static const int keys[] = {91, 104, 0};
    pressWithoutAnswering(keys);
    const std::vector<DWORD> seen = observeUntil(observer, [](const std::vector<DWORD>& s) { return endsWith(s, {104, 104}); });
    blockedAgain = seen == std::vector<DWORD>{104, 104};
    Sleep(200);
  }
  EXPECT_TRUE(blockedAgain);
  EXPECT_NE(keyboardHookHeldNow(HookKind::Blocker), first);
  EXPECT_EQ(blocker.state.keyboardHook, first) << "the program names the blocker by its first handle";
}

// The program's side of the hooks, recording each clearHeldKeys before passing it on.
struct RecordingHooks final : KeyboardHooks {
  KeyboardHooks& real = systemRemapOs().hooks;
  int cleared = 0;
  void* installKeyboardHook(AppState& state) override { return real.installKeyboardHook(state); }
  bool removeKeyboardHook(void* hook) override { return real.removeKeyboardHook(hook); }
  bool enterGameOnly(const RemapEngine& engine, const KeyTable& table, HpBarState bars, std::uint32_t run) override {
    return real.enterGameOnly(engine, table, bars, run);
  }
  HpBarState leaveGameOnly() override { return real.leaveGameOnly(); }
  void clearHeldKeys() override {
    ++cleared;
    real.clearHeldKeys();
  }
  void followGameInputMethod(bool on) override { real.followGameInputMethod(on); }
  void removeAllHooks() override { real.removeAllHooks(); }
};

struct SilentReport final : RemapReport {
  void remapChanged(RemapChange) override {}
  void keysRefused(KeysTaken, const std::vector<RefusedKey>&) override {}
  void slotKeyRemapped() override {}
};

// Wine never sends either message (its session notifications are a stub and it has no sleep), so
// the test posts them as the system would.
TEST(KeyboardNews, ALockedSessionOrAWakeDropsTheHeldDecisions) {
  AppState state;
  FakeMainWindow window;
  HotkeyRegistry registry;
  RecordingHooks hooks;
  SilentReport report;
  const RemapOs system = systemRemapOs();
  const RemapEngine engine{state, window, registry, RemapOs{system.hotkeys, system.injector, system.desktop, hooks},
                           report, nullptr, nullptr};
  ASSERT_TRUE(hooks.enterGameOnly(engine, makeKeyTable(state), HpBarState::Released, 1));
  HWND news = FindWindowExW(nullptr, nullptr, L"TavrikKeyboardNews", nullptr);
  ASSERT_NE(news, nullptr);
  EXPECT_FALSE(IsWindowVisible(news));
  PostMessageW(news, 0x02B1 /* WM_WTSSESSION_CHANGE */, 7 /* WTS_SESSION_LOCK */, 1);
  PostMessageW(news, WM_POWERBROADCAST, 0x04 /* PBT_APMSUSPEND */, 0);
  PostMessageW(news, WM_POWERBROADCAST, 0x12 /* PBT_APMRESUMEAUTOMATIC */, 0);
  PostMessageW(news, 0x02B1, 8 /* WTS_SESSION_UNLOCK */, 1);
  PostMessageW(news, WM_POWERBROADCAST, 0x07 /* PBT_APMRESUMESUSPEND */, 0);
  // Every message posted before is handled once the queue is empty.
  MSG msg;
  for (DWORD start = GetTickCount(); hooks.cleared < 4 && GetTickCount() - start < 30000; Sleep(10)) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  EXPECT_EQ(hooks.cleared, 4) << "the suspend itself clears nothing";
  hooks.leaveGameOnly();
}

}  // namespace
