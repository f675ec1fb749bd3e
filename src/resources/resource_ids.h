#pragma once
// Shared by the resource script and the code.
#define mainIconId 1
// The same icon file again, as raw bytes: the tray builds its icon from the image.
#define mainIconFileId 101
// The application manifest: the id the loader looks for in a program (CREATEPROCESS_MANIFEST_RESOURCE_ID).
#define applicationManifestId 1
