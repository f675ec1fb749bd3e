#pragma once
// What the remote texts ask of the Windows shell: addresses opened in the browser, and the update
// question in a message box drawn with fonts that hold its glyphs.
#include "net/remote_texts.h"

RemoteShell& windowsShell();
