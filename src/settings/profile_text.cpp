#include "settings/profile_text.h"

#include <vector>

#include "base/ascii.h"

bool isProfileBlank(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

namespace {

// Bytes of a GBK file: 0x81 to 0xFE open a double-byte character whose second byte may look like
// ASCII. UTF-16 units have no such pairs that matter here: a surrogate is never ASCII.
bool opensDoubleByte(char c) { return isGbkLeadByte(static_cast<unsigned char>(c)); }
bool opensDoubleByte(char16_t) { return false; }

bool isBlank(char c) { return isProfileBlank(static_cast<unsigned char>(c)); }
bool isBlank(char16_t c) { return isProfileBlank(c); }

// An ASCII text in the file's own units.
template <class String>
String ascii(const char* text) {
  String out;
  for (; *text; ++text) out.push_back(static_cast<typename String::value_type>(*text));
  return out;
}

// A byte-order mark left by an editor is not part of the first line's text: UTF-8's three bytes
// in a byte file, the one unit U+FEFF in a UTF-16 one.
std::size_t orderMarkLength(const Text& content) { return content.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0; }
std::size_t orderMarkLength(const std::u16string& content) { return !content.empty() && content[0] == u'\uFEFF'; }

// [begin, end) of the line without the blanks at either end.
struct Span {
  std::size_t begin;
  std::size_t end;
  std::size_t size() const { return end - begin; }
  bool empty() const { return begin == end; }
};

template <class String>
Span trimmed(const String& text, Span span) {
  while (!span.empty() && isBlank(text[span.begin])) ++span.begin;
  while (!span.empty() && isBlank(text[span.end - 1])) --span.end;
  return span;
}

// Names match with ASCII letters in any case; the bytes of a double-byte character match exactly,
// so a trail byte that looks like a letter is never folded.
template <class String>
bool sameName(const String& text, Span span, const String& name) {
  if (span.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto a = text[span.begin + i];
    const auto b = name[i];
    if (opensDoubleByte(a) && i + 1 < name.size()) {
      if (a != b || text[span.begin + i + 1] != name[i + 1]) return false;
      ++i;
      continue;
    }
    if (lowerAscii(a) != lowerAscii(b)) return false;
  }
  return true;
}

// One line of the file: where it lies (without its line ending) and what it is.
struct Line {
  Span whole;      // the line without "\n" and without a "\r" before it
  std::size_t next;  // where the following line begins
  enum Kind { Other, Section, Entry } kind = Other;
  Span name;   // the section's or the entry's name, trimmed
  Span value;  // the entry's value, trimmed
  bool hasValue = false;
};

template <class String>
std::vector<Line> linesOf(const String& content) {
  std::vector<Line> lines;
  std::size_t at = orderMarkLength(content);
  while (at < content.size()) {
    std::size_t end = content.find('\n', at);
    const std::size_t next = end == String::npos ? content.size() : end + 1;
    if (end == String::npos) end = content.size();
    if (end > at && content[end - 1] == '\r') --end;
    Line line{{at, end}, next};
    const Span text = trimmed(content, line.whole);
    if (!text.empty() && content[text.begin] == '[') {
      // The closing bracket, skipping double-byte characters whose second byte is 0x5D.
      for (std::size_t i = text.begin + 1; i < text.end; ++i) {
        if (content[i] == ']') {
          line.kind = Line::Section;
          line.name = trimmed(content, {text.begin + 1, i});
          break;
        }
        if (opensDoubleByte(content[i])) ++i;
      }
    } else if (!text.empty()) {
      line.kind = Line::Entry;
      const std::size_t equals = content.find('=', text.begin);
      if (equals != String::npos && equals < text.end) {
        line.name = trimmed(content, {text.begin, equals});
        line.value = trimmed(content, {equals + 1, text.end});
        line.hasValue = true;
      } else {
        line.name = text;
      }
    }
    lines.push_back(line);
    at = next;
  }
  return lines;
}

// The index of the section's header line and of the entry's line (lines.size() when missing).
struct Found {
  std::size_t section;
  std::size_t entry;
};

template <class String>
Found find(const String& content, const std::vector<Line>& lines, const String& section, const String& entry) {
  Found found{lines.size(), lines.size()};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind == Line::Section && sameName(content, lines[i].name, section)) {
      found.section = i;
      break;
    }
  }
  for (std::size_t i = found.section + 1; i < lines.size() && lines[i].kind != Line::Section; ++i) {
    if (lines[i].kind == Line::Entry && sameName(content, lines[i].name, entry)) {
      found.entry = i;
      break;
    }
  }
  return found;
}

template <class String>
String valueIn(const String& content, const String& section, const String& entry) {
  const std::vector<Line> lines = linesOf(content);
  const Found found = find(content, lines, section, entry);
  if (found.entry == lines.size() || !lines[found.entry].hasValue) return String();
  Span value = lines[found.entry].value;
  const auto first = value.empty() ? 0 : content[value.begin];
  if (value.size() >= 2 && (first == '"' || first == '\'') && content[value.end - 1] == first) {
    ++value.begin;
    --value.end;
  }
  return content.substr(value.begin, value.size() < profileValueLimit ? value.size() : profileValueLimit);
}

template <class String>
bool hasEntry(const String& content, const String& section, const String& entry) {
  const std::vector<Line> lines = linesOf(content);
  return find(content, lines, section, entry).entry != lines.size();
}

// What closes the content's last line before a line is added after it: nothing after a line
// ending, LF alone after a lone CR (that CR then ends the line and survives later edits of it),
// CR LF otherwise.
template <class String>
String lineEndAfter(const String& content) {
  if (content.empty() || content.back() == '\n') return String();
  return ascii<String>(content.back() == '\r' ? "\n" : "\r\n");
}

template <class String>
String withValue(const String& content, const String& section, const String& entry, const String& value) {
  const std::vector<Line> lines = linesOf(content);
  const Found found = find(content, lines, section, entry);
  if (found.entry != lines.size()) {
    const Line& line = lines[found.entry];
    return content.substr(0, line.whole.begin) + content.substr(line.name.begin, line.name.size()) +
           ascii<String>("=") + value + content.substr(line.whole.end);
  }
  const String newLine = entry + ascii<String>("=") + value + ascii<String>("\r\n");
  if (found.section == lines.size()) {
    return content + lineEndAfter(content) + ascii<String>("[") + section + ascii<String>("]\r\n") + newLine;
  }
  // After the section's last line that holds anything, so blank lines stay between sections.
  std::size_t last = found.section;
  for (std::size_t i = found.section + 1; i < lines.size() && lines[i].kind != Line::Section; ++i) {
    if (!trimmed(content, lines[i].whole).empty()) last = i;
  }
  const std::size_t at = lines[last].next;
  const String head = content.substr(0, at);
  return head + (at == content.size() ? lineEndAfter(head) : String()) + newLine + content.substr(at);
}

template <class String>
String toWrite(const String& value) {
  if (!value.empty() && (isBlank(value.front()) || isBlank(value.back()))) {
    return ascii<String>("\"") + value + ascii<String>("\"");
  }
  return value;
}

}  // namespace

Text profileValue(const Text& content, const Text& section, const Text& entry) {
  return valueIn(content, section, entry);
}
std::u16string profileValue(const std::u16string& content, const std::u16string& section, const std::u16string& entry) {
  return valueIn(content, section, entry);
}

bool hasProfileEntry(const Text& content, const Text& section, const Text& entry) {
  return hasEntry(content, section, entry);
}
bool hasProfileEntry(const std::u16string& content, const std::u16string& section, const std::u16string& entry) {
  return hasEntry(content, section, entry);
}

Text withProfileValue(const Text& content, const Text& section, const Text& entry, const Text& value) {
  return withValue(content, section, entry, value);
}
std::u16string withProfileValue(const std::u16string& content, const std::u16string& section,
                                const std::u16string& entry, const std::u16string& value) {
  return withValue(content, section, entry, value);
}

Text profileValueToWrite(const Text& value) { return toWrite(value); }
std::u16string profileValueToWrite(const std::u16string& value) { return toWrite(value); }
