#pragma once
// The program's tray icon on the main window, through Shell_NotifyIconA.
#include <windows.h>
#include <shellapi.h>

#include "app/state_cues.h"
#include "app/tray.h"

struct Win32TrayShell final : TrayShell {
  void* makeIcon(const Bytes& iconImage) override;
  void destroyIcon(void* icon) override;
  void notify(TrayAction action, const TrayRecord& record) override;
  void showBalloon(const TrayBalloon& balloon) override;
};

// What the shell is given for a record: the same icon, in the Unicode layout, so that the tip
// reads right whatever the system's code page.
NOTIFYICONDATAW wideTrayRecord(const TrayRecord& record);

// What the shell is given for a balloon: NIM_MODIFY with NIF_INFO alone, in the record's second
// layout (NOTIFYICONDATAW_V2_SIZE). Not the full structure of today's headers: Windows XP refuses
// the size of Vista's layout.
NOTIFYICONDATAW wideBalloonRecord(const TrayBalloon& balloon);

// The message the shell broadcasts when its notification area has been (re-)created.
UINT taskbarCreatedMessage();

// Start-up: the main window's icon image with the program's tip.
void showProgramTrayIcon(HWND window, const Bytes& iconImage);
// A picture of remapping's state, or the window's icon again, with the tip that names it.
void showProgramTrayPicture(TrayPicture picture);
// A balloon over the program's icon.
void showProgramTrayBalloon(const Balloon& balloon, bool quiet);
// Both exit roads, just before the program ends.
void removeProgramTrayIcon();
// On "TaskbarCreated": the icon shown goes back into the new notification area.
void restoreProgramTrayIcon();
