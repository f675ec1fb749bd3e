#include "settings/profile_text.h"

#include <vector>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// [begin, end) of the line without the blanks at either end.
struct Span {
  std::size_t begin;
  std::size_t end;
  std::size_t size() const { return end - begin; }
  bool empty() const { return begin == end; }
};

Span trimmed(const Text& text, Span span) {
  while (!span.empty() && isBlank(text[span.begin])) ++span.begin;
  while (!span.empty() && isBlank(text[span.end - 1])) --span.end;
  return span;
}

char foldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Names match with ASCII letters in any case; the bytes of a double-byte character match exactly,
// so a trail byte that looks like a letter is never folded.
bool sameName(const Text& text, Span span, const Text& name) {
  if (span.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char a = text[span.begin + i];
    const char b = name[i];
    if (isGbkLeadByte(static_cast<unsigned char>(a)) && i + 1 < name.size()) {
      if (a != b || text[span.begin + i + 1] != name[i + 1]) return false;
      ++i;
      continue;
    }
    if (foldAscii(a) != foldAscii(b)) return false;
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

std::vector<Line> linesOf(const Text& content) {
  std::vector<Line> lines;
  std::size_t at = 0;
  // A UTF-8 byte-order mark left by an editor is not part of the first line's text.
  if (content.compare(0, 3, "\xEF\xBB\xBF") == 0) at = 3;
  while (at < content.size()) {
    std::size_t end = content.find('\n', at);
    const std::size_t next = end == Text::npos ? content.size() : end + 1;
    if (end == Text::npos) end = content.size();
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
        if (isGbkLeadByte(static_cast<unsigned char>(content[i]))) ++i;
      }
    } else if (!text.empty()) {
      line.kind = Line::Entry;
      const std::size_t equals = content.find('=', text.begin);
      if (equals != Text::npos && equals < text.end) {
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

Found find(const Text& content, const std::vector<Line>& lines, const Text& section, const Text& entry) {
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

}  // namespace

Text profileValue(const Text& content, const Text& section, const Text& entry) {
  const std::vector<Line> lines = linesOf(content);
  const Found found = find(content, lines, section, entry);
  if (found.entry == lines.size() || !lines[found.entry].hasValue) return Text();
  Span value = lines[found.entry].value;
  const char first = value.empty() ? '\0' : content[value.begin];
  if (value.size() >= 2 && (first == '"' || first == '\'') && content[value.end - 1] == first) {
    ++value.begin;
    --value.end;
  }
  return content.substr(value.begin, value.size() < profileValueLimit ? value.size() : profileValueLimit);
}

Text withProfileValue(const Text& content, const Text& section, const Text& entry, const Text& value) {
  const std::vector<Line> lines = linesOf(content);
  const Found found = find(content, lines, section, entry);
  if (found.entry != lines.size()) {
    const Line& line = lines[found.entry];
    return content.substr(0, line.whole.begin) + content.substr(line.name.begin, line.name.size()) + "=" + value +
           content.substr(line.whole.end);
  }
  const Text newLine = entry + "=" + value + "\r\n";
  if (found.section == lines.size()) {
    const bool open = !content.empty() && content.back() != '\n';
    return content + (open ? "\r\n" : "") + "[" + section + "]\r\n" + newLine;
  }
  // After the section's last line that holds anything, so blank lines stay between sections.
  std::size_t last = found.section;
  for (std::size_t i = found.section + 1; i < lines.size() && lines[i].kind != Line::Section; ++i) {
    if (!trimmed(content, lines[i].whole).empty()) last = i;
  }
  const std::size_t at = lines[last].next;
  const bool open = at == content.size() && content[at - 1] != '\n';
  return content.substr(0, at) + (open ? "\r\n" : "") + newLine + content.substr(at);
}
