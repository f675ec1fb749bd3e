#pragma once
// Where the program's texts meet the screen. Every built-in text is GBK bytes, and the ANSI
// functions of Windows would read those bytes in whatever code page the system has: on any system
// whose code page is not 936 the Chinese came out as Latin-1 garbage. So every text goes to
// Windows as UTF-16 from the program's one converter (base/gbk_win32.h), which names code page 936,
// and the program keeps its bytes: nothing it shows is read back from the screen.
#include <string>

#include "base/gbk_win32.h"
#include "base/text.h"

// The GBK bytes as the window shows them. A byte that starts no valid character (such as the lone
// lead byte of a key name made from a code of 128 or above) shows as the system's default character.
inline std::wstring screenText(const Text& gbk) { return utf16FromGbk(gbk); }

// The message of a start-up that cannot go on (no window, no memory): converted into fixed buffers,
// since it may have to be shown when nothing can be allocated any more.
void showFatalMessage(const char* gbkText, const char* gbkCaption);
