// A winmm.dll for the end-to-end tests only: it plays nothing and writes each PlaySoundW call, one
// line each, to the file FAKE_WINMM_LOG names:
//   PlaySoundW id=N module=exe flags=0xF tid=N
// Put beside the tool's exe and chosen with WINEDLLOVERRIDES="winmm=n,b", it stands in for the
// system's: the thread id shows which thread played, the lines the order. It is 32-bit, as the tool
// is, and exports what the tool imports from winmm.
#include <windows.h>

#include <cstdio>

extern "C" BOOL WINAPI RecordingPlaySoundW(LPCWSTR sound, HMODULE module, DWORD flags) {
  char path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableA("FAKE_WINMM_LOG", path, sizeof path);
  if (length == 0 || length >= sizeof path) return TRUE;
  FILE* log = std::fopen(path, "a");
  if (!log) return TRUE;
  if (IS_INTRESOURCE(sound)) {
    std::fprintf(log, "PlaySoundW id=%u module=%s flags=0x%lx tid=%lu\n",
                 static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(sound)),
                 module == GetModuleHandleW(nullptr) ? "exe" : "other", static_cast<unsigned long>(flags),
                 static_cast<unsigned long>(GetCurrentThreadId()));
  } else {
    std::fprintf(log, "PlaySoundW name flags=0x%lx tid=%lu\n", static_cast<unsigned long>(flags),
                 static_cast<unsigned long>(GetCurrentThreadId()));
  }
  std::fclose(log);
  return TRUE;
}
