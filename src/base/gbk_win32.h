#pragma once
// The one conversion between the program's texts, GBK bytes, and the UTF-16 that Windows shows and
// that a key.ini saved as "Unicode" holds. Code page 936 is always named, never the system's ANSI
// code page, so a text converts the same under every code page.
//
// What does not convert is never an error and is never dropped: a byte that starts no GBK character
// (the lone lead byte at the end of the name of a key whose code is 128 or above) becomes the
// system's default character, "?" under Wine; a UTF-16 character that GBK has no bytes for becomes
// "?", the default character of code page 936.
#include <string>

#include "base/text.h"

std::wstring utf16FromGbk(const Text& gbk);
Text gbkFromUtf16(const std::wstring& utf16);

// The same for a zero-terminated text into a buffer of `size` units, always ended with a zero:
// for a message that may have to show when nothing can be allocated any more.
void utf16FromGbk(const char* gbk, wchar_t* buffer, int size);
