#include "app/state_sounds_win32.h"

#include <windows.h>
#include <mmsystem.h>

#include "resources/resource_ids.h"

namespace {

constexpr UINT playMessage = WM_APP + 1;
// How long the first use waits for the thread's message queue; the option's click is its only caller.
constexpr DWORD readyWaitMilliseconds = 5000;

int soundId(StateSound sound) {
  switch (sound) {
    case StateSound::On:
    case StateSound::PauseEnded: return stateOnSoundId;
    case StateSound::Off: return stateOffSoundId;
    case StateSound::PauseBegun: return statePausedSoundId;
  }
  return stateOffSoundId;
}

DWORD WINAPI soundThread(void* ready) {
  MSG msg;
  // The thread's message queue exists from this call on: posts made after the event get through.
  PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  SetEvent(static_cast<HANDLE>(ready));
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message != playMessage) continue;
    // Its answer says nothing: asynchronous, it returns TRUE even for a sound it cannot play.
    PlaySoundW(MAKEINTRESOURCEW(msg.wParam), GetModuleHandleW(nullptr), SND_RESOURCE | SND_ASYNC | SND_NODEFAULT);
  }
  return 0;
}

struct Win32StateSounds final : StateSounds {
  DWORD thread = 0;

  void prepare() override {
    if (thread) return;
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!ready) return;
    DWORD id = 0;
    HANDLE h = CreateThread(nullptr, 0, soundThread, ready, 0, &id);
    if (!h) {
      CloseHandle(ready);
      return;
    }
    CloseHandle(h);
    // A thread that never got going keeps its event: it may still set it.
    if (WaitForSingleObject(ready, readyWaitMilliseconds) != WAIT_OBJECT_0) return;
    thread = id;
    CloseHandle(ready);
  }

  void play(StateSound sound) override {
    if (thread) PostThreadMessageW(thread, playMessage, static_cast<WPARAM>(soundId(sound)), 0);
  }
};

}  // namespace

StateSounds& programSounds() {
  static Win32StateSounds sounds;
  return sounds;
}
