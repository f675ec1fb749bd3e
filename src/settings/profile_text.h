#pragma once
// key.ini's text, read and edited byte for byte. The profile functions of Windows take the file
// through the ANSI code page: on a system whose code page is not 936 that garbles the GBK key
// names, and even on 936 a name ending in a lone lead byte (keypad minus gives BD BC FC) loses
// its last byte, and every other such entry of the file is rewritten with a "?" on the next save.
// So the file's rules live here, on plain bytes, as the profile functions apply them.
#include "common/text.h"

// The longest value a read gives back: the 10240-byte buffer of the profile functions, less the
// terminating zero byte.
constexpr std::size_t profileValueLimit = 10239;

// The entry's value as the profile functions read it: the first section and the first entry of
// those names (ASCII letters in any case), the blanks around the value and one pair of matching
// enclosing quotation marks (single or double) dropped, cut to profileValueLimit bytes. Empty
// when the section or the entry is missing.
Text profileValue(const Text& content, const Text& section, const Text& entry);

// The content with the entry set to the value, written as "entry=value": an existing entry's
// line is replaced (its line ending kept), a missing entry goes after the section's last line,
// a missing section goes at the end. Every other byte of the file stays as it was.
Text withProfileValue(const Text& content, const Text& section, const Text& entry, const Text& value);
