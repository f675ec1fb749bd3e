#pragma once
// The encodings a key.ini comes in, as editors save it, and the program's names (GBK bytes) in a
// Unicode file. A file is read and written in its own encoding, so an edit never leaves a file that
// mixes two of them; a file the program cannot tell the encoding of is neither loaded nor written.
#include <cstddef>
#include <string>
#include <vector>

#include "base/text.h"

// The program's one conversion between GBK and UTF-16, code page 936 named (base/gbk_win32.h),
// handed in so that what the names become in a Unicode file is decided here without Windows.
struct GbkConversion {
  virtual ~GbkConversion() = default;
  virtual std::u16string utf16FromGbk(const Text& gbk) = 0;
  virtual Text gbkFromUtf16(const std::u16string& utf16) = 0;
};

enum class ProfileEncoding {
  Ansi,     // no byte-order mark and no zero byte: ANSI bytes, as the program writes them (GBK names)
  Utf8,     // behind the mark EF BB BF, or without one when every byte from 0x80 up is part of
            // well-formed UTF-8 (Notepad's new files since Windows 10)
  Utf16Le,  // behind the mark FF FE (Notepad's "Unicode"), or without one
  Utf16Be,  // behind the mark FE FF (Notepad's "Unicode big endian"), or without one
  Unknown,  // a zero character, or zero bytes that fit neither byte order of UTF-16 (UTF-32, a torn
            // file's zero-filled tail): nothing the program could edit safely
};

// UTF-16 without a mark is told by its zero bytes: the ASCII of key.ini (brackets, "=", line
// ends) puts one in every unit, on the same side, and GBK text holds none. UTF-8 without a mark is
// told by its well-formed sequences, which the GBK names the program writes never are.
ProfileEncoding profileEncodingOf(const Text& bytes);

// One entry to set in a save.
struct ProfileEdit {
  Text section;
  Text entry;
  Text value;  // GBK bytes, as the program keeps its texts
};

// The file's bytes with every edit applied, in the file's own encoding, its byte-order mark (or
// none) and the byte order kept; an odd last byte of a UTF-16 file stays where it is. Values are
// quoted when a read would drop their outer blanks. An Unknown file comes back unchanged.
Text withProfileEdits(const Text& bytes, const std::vector<ProfileEdit>& edits, GbkConversion& conversion);

// The entry's value in a file's bytes, as GBK bytes whatever the file's encoding; empty for an
// Unknown file.
Text profileValueIn(const Text& bytes, const Text& section, const Text& entry, GbkConversion& conversion);

// The section holds a line for the entry, whatever its value.
bool profileHasEntryIn(const Text& bytes, const Text& section, const Text& entry);

// The file is one the program can read, holds something and ends with a line ending (LF, after a
// CR or not): a write cut short ends anywhere, or in zero bytes.
bool endsWithWholeLine(const Text& bytes);

// A name as Unicode without the loss of a byte. A key's name is its code's byte followed by 键:
// from 0x80 up that byte is no character of its own, so it goes as U+EF80 to U+EFFF (private use),
// and 键 stays 键. Elsewhere a byte that does not come back from code page 936 unchanged (a lone
// lead byte, an invalid pair) goes the same way; every other character is itself.
std::u16string unicodeOfName(const Text& gbk, GbkConversion& conversion);
// The way back: U+EF80 to U+EFFF, and the lone U+DC80 to U+DCFF that stand for a byte of a UTF-8
// file that was no UTF-8 (a GBK name an older save wrote there), are their bytes again; the rest
// goes through code page 936.
Text nameOfUnicode(const std::u16string& units, GbkConversion& conversion);

// UTF-8 as UTF-16 and back, byte for byte: a byte that is not part of a well-formed sequence is
// the lone unit U+DC00 + byte, and is written back as that byte.
std::u16string unitsOfUtf8(const Text& bytes);
Text utf8OfUnits(const std::u16string& units);
