#pragma once
// key.ini's text, read and edited as it is. The profile functions of Windows take the file
// through the ANSI code page: on a system whose code page is not 936 that garbles the GBK key
// names, and even on 936 a name ending in a lone lead byte (keypad minus gives BD BC FC) loses
// its last byte, and every other such entry of the file is rewritten with a "?" on the next save.
// So the file's rules live here, as the profile functions apply them, on GBK bytes (Text) and on
// the UTF-16 units of a file an editor saved as "Unicode" (std::u16string). Section and entry
// names are ASCII in both.
#include <string>

#include "base/text.h"

// The longest value a read gives back: the 10240-unit buffer of the profile functions, less the
// terminating zero.
constexpr std::size_t profileValueLimit = 10239;

// What a read drops around a name and a value, and what makes a value go to the file in quotes.
bool isProfileBlank(char32_t c);

// The entry's value as the profile functions read it: the first section and the first entry of
// those names (ASCII letters in any case), the blanks around the value and one pair of matching
// enclosing quotation marks (single or double) dropped, cut to profileValueLimit units. Empty
// when the section or the entry is missing.
Text profileValue(const Text& content, const Text& section, const Text& entry);
std::u16string profileValue(const std::u16string& content, const std::u16string& section, const std::u16string& entry);

// The section holds a line for the entry, with or without a value.
bool hasProfileEntry(const Text& content, const Text& section, const Text& entry);
bool hasProfileEntry(const std::u16string& content, const std::u16string& section, const std::u16string& entry);

// The content with the entry set to the value, written as "entry=value": an existing entry's
// line is replaced (its line ending kept), a missing entry goes after the section's last line,
// a missing section goes at the end. Every other unit of the file stays as it was.
Text withProfileValue(const Text& content, const Text& section, const Text& entry, const Text& value);
std::u16string withProfileValue(const std::u16string& content, const std::u16string& section,
                                const std::u16string& entry, const std::u16string& value);

// A value with a blank at either end goes to the file inside double quotes: reading drops
// outer blanks but then also drops the enclosing quotes, so " 键" and "\r键" come back whole.
Text profileValueToWrite(const Text& value);
std::u16string profileValueToWrite(const std::u16string& value);
