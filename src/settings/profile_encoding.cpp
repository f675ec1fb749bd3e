#include "settings/profile_encoding.h"

#include "settings/profile_text.h"

namespace {

unsigned char byteAt(const Text& bytes, std::size_t i) { return static_cast<unsigned char>(bytes[i]); }

bool startsWith(const Text& bytes, const char* mark) { return bytes.compare(0, std::char_traits<char>::length(mark), mark) == 0; }

// The units of a UTF-16 file, its mark included; an odd last byte is not a unit.
std::u16string unitsOf(const Text& bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const unsigned first = byteAt(bytes, i);
    const unsigned second = byteAt(bytes, i + 1);
    units.push_back(static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first));
  }
  return units;
}

Text bytesOf(const std::u16string& units, bool bigEndian) {
  Text bytes;
  bytes.reserve(units.size() * 2);
  for (char16_t unit : units) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes.push_back(bigEndian ? high : low);
    bytes.push_back(bigEndian ? low : high);
  }
  return bytes;
}

// In one byte order, a file holds UTF-16 text when no unit is zero and the lines of an INI file
// show up as units.
bool readsAsUtf16(const Text& bytes, bool bigEndian) {
  bool structured = false;
  for (char16_t unit : unitsOf(bytes, bigEndian)) {
    if (unit == 0) return false;
    if (unit == u'\n' || unit == u'[' || unit == u'=') structured = true;
  }
  return structured;
}

std::u16string unitsOfFile(const Text& bytes, ProfileEncoding encoding) {
  if (encoding == ProfileEncoding::Utf8) return unitsOfUtf8(bytes);
  return unitsOf(bytes, encoding == ProfileEncoding::Utf16Be);
}

Text fileOfUnits(const std::u16string& units, ProfileEncoding encoding, const Text& original) {
  if (encoding == ProfileEncoding::Utf8) return utf8OfUnits(units);
  // A UTF-16 file cut after an odd number of bytes: the last byte is no unit and stays where it is.
  return bytesOf(units, encoding == ProfileEncoding::Utf16Be) +
         (original.size() % 2 ? original.substr(original.size() - 1) : Text());
}

std::u16string widened(const Text& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// A byte as it goes into a name's Unicode: U+EF80 to U+EFFF.
constexpr char16_t nameByteBase = 0xEF00;
bool isNameByte(char16_t unit) { return unit >= 0xEF80 && unit <= 0xEFFF; }
// A byte of a UTF-8 file that was no UTF-8.
constexpr char16_t strayByteBase = 0xDC00;
bool isStrayByte(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }
bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The length of the well-formed UTF-8 sequence at i, with its code point; 0 when there is none
// (a stray continuation byte, a sequence cut short, an overlong form, an encoded surrogate, a code
// point beyond U+10FFFF).
std::size_t utf8SequenceAt(const Text& bytes, std::size_t i, char32_t& c) {
  const unsigned char lead = byteAt(bytes, i);
  std::size_t length = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    c = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
    least = 0x10000;
  } else {
    return 0;
  }
  if (i + length > bytes.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char next = byteAt(bytes, i + k);
    if ((next & 0xC0) != 0x80) return 0;
    c = c << 6 | (next & 0x3F);
  }
  return c >= least && (c < 0xD800 || c > 0xDFFF) && c <= 0x10FFFF ? length : 0;
}

// Bytes from 0x80 up, every one part of well-formed UTF-8.
bool isUtf8Text(const Text& bytes) {
  bool beyondAscii = false;
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t c = 0;
    const std::size_t length = utf8SequenceAt(bytes, i, c);
    if (length == 0) return false;
    beyondAscii = beyondAscii || c >= 0x80;
    i += length;
  }
  return beyondAscii;
}

bool isGbkTrailByte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }

const char* const jian = "\xBC\xFC";  // 键
constexpr char16_t jianUnit = u'\u952E';

}  // namespace

ProfileEncoding profileEncodingOf(const Text& bytes) {
  ProfileEncoding encoding = ProfileEncoding::Ansi;
  if (startsWith(bytes, "\xEF\xBB\xBF")) {
    encoding = ProfileEncoding::Utf8;
  } else if (startsWith(bytes, "\xFF\xFE")) {
    encoding = ProfileEncoding::Utf16Le;
  } else if (startsWith(bytes, "\xFE\xFF")) {
    encoding = ProfileEncoding::Utf16Be;
  } else if (bytes.find('\0') != Text::npos) {
    const bool little = readsAsUtf16(bytes, false);
    const bool big = readsAsUtf16(bytes, true);
    return little == big ? ProfileEncoding::Unknown : little ? ProfileEncoding::Utf16Le : ProfileEncoding::Utf16Be;
  } else if (isUtf8Text(bytes)) {
    // Notepad saves a new file so since Windows 10. The GBK the program writes never passes for
    // UTF-8: every name it makes ends in 键, BC FC, and BC cannot begin a UTF-8 character.
    return ProfileEncoding::Utf8;
  }
  // Behind a mark, a zero character is no text either: UTF-32's mark begins like UTF-16's.
  const bool utf16 = encoding == ProfileEncoding::Utf16Le || encoding == ProfileEncoding::Utf16Be;
  if (utf16 ? unitsOf(bytes, encoding == ProfileEncoding::Utf16Be).find(u'\0') != std::u16string::npos
            : bytes.find('\0') != Text::npos) {
    return ProfileEncoding::Unknown;
  }
  return encoding;
}

Text withProfileEdits(const Text& bytes, const std::vector<ProfileEdit>& edits, GbkConversion& conversion) {
  const ProfileEncoding encoding = profileEncodingOf(bytes);
  if (encoding == ProfileEncoding::Unknown) return bytes;
  if (encoding == ProfileEncoding::Ansi) {
    Text content = bytes;
    for (const ProfileEdit& e : edits) {
      content = withProfileValue(content, e.section, e.entry, profileValueToWrite(e.value));
    }
    return content;
  }
  // Only the edited lines change: every other line keeps its characters, those GBK has no bytes
  // for included, and in UTF-8 even bytes that were no UTF-8.
  std::u16string content = unitsOfFile(bytes, encoding);
  for (const ProfileEdit& e : edits) {
    content = withProfileValue(content, widened(e.section), widened(e.entry),
                               profileValueToWrite(unicodeOfName(e.value, conversion)));
  }
  return fileOfUnits(content, encoding, bytes);
}

Text profileValueIn(const Text& bytes, const Text& section, const Text& entry, GbkConversion& conversion) {
  const ProfileEncoding encoding = profileEncodingOf(bytes);
  if (encoding == ProfileEncoding::Unknown) return Text();
  if (encoding == ProfileEncoding::Ansi) return profileValue(bytes, section, entry);
  return nameOfUnicode(profileValue(unitsOfFile(bytes, encoding), widened(section), widened(entry)), conversion);
}

bool profileHasEntryIn(const Text& bytes, const Text& section, const Text& entry) {
  const ProfileEncoding encoding = profileEncodingOf(bytes);
  if (encoding == ProfileEncoding::Unknown) return false;
  if (encoding == ProfileEncoding::Ansi) return hasProfileEntry(bytes, section, entry);
  return hasProfileEntry(unitsOfFile(bytes, encoding), widened(section), widened(entry));
}

bool endsWithWholeLine(const Text& bytes) {
  const ProfileEncoding encoding = profileEncodingOf(bytes);
  if (encoding == ProfileEncoding::Unknown || bytes.empty()) return false;
  if (encoding == ProfileEncoding::Ansi || encoding == ProfileEncoding::Utf8) return bytes.back() == '\n';
  const bool bigEndian = encoding == ProfileEncoding::Utf16Be;
  return bytes.size() % 2 == 0 && bytes.compare(bytes.size() - 2, 2, bigEndian ? Text("\0\n", 2) : Text("\n\0", 2)) == 0;
}

std::u16string unicodeOfName(const Text& gbk, GbkConversion& conversion) {
  if (gbk.size() == 3 && byteAt(gbk, 0) >= 0x80 && gbk.compare(1, 2, jian) == 0) {
    return {static_cast<char16_t>(nameByteBase + byteAt(gbk, 0)), jianUnit};
  }
  std::u16string units;
  for (std::size_t i = 0; i < gbk.size();) {
    const unsigned char byte = byteAt(gbk, i);
    if (byte < 0x80) {
      units.push_back(byte);
      ++i;
      continue;
    }
    const std::size_t length = isGbkLeadByte(byte) && i + 1 < gbk.size() && isGbkTrailByte(byteAt(gbk, i + 1)) ? 2 : 1;
    const Text character = gbk.substr(i, length);
    const std::u16string unicode = conversion.utf16FromGbk(character);
    if (unicode.size() == 1 && !isNameByte(unicode[0]) && !isStrayByte(unicode[0]) &&
        conversion.gbkFromUtf16(unicode) == character) {
      units += unicode;
      i += length;
    } else {
      // Only the first byte is set aside: a trail byte may be ASCII, which is itself.
      units.push_back(static_cast<char16_t>(nameByteBase + byte));
      ++i;
    }
  }
  return units;
}

Text nameOfUnicode(const std::u16string& units, GbkConversion& conversion) {
  Text gbk;
  std::u16string run;
  auto convertRun = [&] {
    if (!run.empty()) gbk += conversion.gbkFromUtf16(run);
    run.clear();
  };
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    const bool paired = isStrayByte(unit) && i > 0 && isHighSurrogate(units[i - 1]);
    if (isNameByte(unit) || (isStrayByte(unit) && !paired)) {
      convertRun();
      gbk.push_back(static_cast<char>(unit & 0xFF));
    } else {
      run.push_back(unit);
    }
  }
  convertRun();
  return gbk;
}

std::u16string unitsOfUtf8(const Text& bytes) {
  std::u16string units;
  units.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t c = 0;
    const std::size_t length = utf8SequenceAt(bytes, i, c);
    if (length == 0) {
      units.push_back(static_cast<char16_t>(strayByteBase + byteAt(bytes, i)));
      ++i;
      continue;
    }
    if (c >= 0x10000) {
      units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(c));
    }
    i += length;
  }
  return units;
}

Text utf8OfUnits(const std::u16string& units) {
  Text bytes;
  bytes.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (isHighSurrogate(units[i]) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (isStrayByte(units[i])) {
      bytes.push_back(static_cast<char>(c & 0xFF));
      continue;
    }
    if (c < 0x80) {
      bytes.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      bytes.push_back(static_cast<char>(0xC0 | c >> 6));
      bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      bytes.push_back(static_cast<char>(0xE0 | c >> 12));
      bytes.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      bytes.push_back(static_cast<char>(0xF0 | c >> 18));
      bytes.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return bytes;
}
