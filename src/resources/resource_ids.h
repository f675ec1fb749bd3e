#pragma once
// Shared by the resource script and the code.
#define mainIconId 1
// The same icon file again, as raw bytes: the tray builds its icon from the image.
#define mainIconFileId 101
// The application manifest: the id the loader looks for in a program (CREATEPROCESS_MANIFEST_RESOURCE_ID).
#define applicationManifestId 1
// The tray icon's state pictures (make_state_icons.py), raw bytes as the main icon's are.
#define stateOffIconFileId 102
#define stateOnIconFileId 103
#define statePausedIconFileId 104
// The state sounds (make_state_sounds.py), of the type PlaySound's SND_RESOURCE looks for.
#define stateOnSoundId 201
#define stateOffSoundId 202
#define statePausedSoundId 203
