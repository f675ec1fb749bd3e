// key.ini's rules on plain bytes: what a read gives back and what a write changes.
#include <gtest/gtest.h>

#include "settings/profile_text.h"

namespace {

struct ReadCase {
  const char* what;
  Text content;
  const char* section;
  const char* entry;
  Text value;
};

const ReadCase readCases[] = {
    {"a plain value", "[key]\r\n1=A\xBC\xFC\r\n", "key", "1", "A\xBC\xFC"},
    {"names in any letter case", "[KeY]\r\nAb=1\r\n", "kEy", "aB", "1"},
    {"the first section of the name", "[key]\r\n1=first\r\n[key]\r\n1=second\r\n", "key", "1", "first"},
    {"an entry of another section", "[keys]\r\n1=65\r\n[key]\r\n2=x\r\n", "key", "1", ""},
    {"blanks around the name and the value", "[key]\r\n \t1 =\t A \r\n", "key", "1", "A"},
    {"double quotes", "[key]\r\n1=\" \xBC\xFC\"\r\n", "key", "1", " \xBC\xFC"},
    {"single quotes", "[key]\r\n1='x'\r\n", "key", "1", "x"},
    {"an unmatched quote", "[key]\r\n1=\"x\r\n", "key", "1", "\"x"},
    {"a lone quote", "[key]\r\n1=\"\r\n", "key", "1", "\""},
    {"a lone lead byte at the end", "[key]\r\n1=\xBD\xBC\xFC\r\n2=y\r\n", "key", "1", "\xBD\xBC\xFC"},
    {"an entry without =", "[key]\r\n1\r\n", "key", "1", ""},
    {"lines ending in LF alone", "[key]\n1=a\n2=b", "key", "2", "b"},
    {"an editor's byte-order mark", "\xEF\xBB\xBF[key]\r\n1=a\r\n", "key", "1", "a"},
    {"a section name with a 5D trail byte", "[\xB5\x5D]\r\n1=a\r\n", "\xB5\x5D", "1", "a"},
    {"a trail byte that looks like a letter", "[\xB0\x41]\r\n1=a\r\n", "\xB0\x61", "1", ""},
    {"no such section", "[keys]\r\n1=65\r\n", "key", "1", ""},
    {"an empty file", "", "key", "1", ""},
};

bool isAscii(const Text& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The same text as UTF-16 units, for a file an editor saved as "Unicode".
std::u16string widened(const Text& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

TEST(ProfileValue, ReadsAsTheProfileFunctionsDo) {
  for (const ReadCase& c : readCases) {
    EXPECT_EQ(profileValue(c.content, c.section, c.entry), c.value) << c.what;
    if (isAscii(c.content) && isAscii(c.value)) {
      EXPECT_EQ(profileValue(widened(c.content), widened(c.section), widened(c.entry)), widened(c.value)) << c.what;
    }
  }
}

TEST(ProfileValue, ReadsUtf16UnitsWhereGbkWouldSeeLeadBytes) {
  // As units, 0x5D and 0x41 after a Chinese character are a bracket and a letter like any other.
  EXPECT_EQ(profileValue(u"\uFEFF[键]\r\n1=a\r\n", u"键", u"1"), u"a");
  EXPECT_EQ(profileValue(u"[key]\r\n1= 小键盘8 \r\n2=\"\r键\"\r\n", u"KEY", u"1"), u"小键盘8");
  EXPECT_EQ(profileValue(u"[key]\r\n2=\"\r键\"\r\n", u"key", u"2"), u"\r键");
  EXPECT_EQ(profileValue(u"[key]\r\n1=\U0001F3AE\r\n", u"key", u"1"), u"\U0001F3AE");
}

TEST(ProfileValue, IsCutToTheBufferOfTheProfileFunctions) {
  const Text value(20000, 'v');
  EXPECT_EQ(profileValue("[keys]\r\n1=" + value + "\r\n", "keys", "1"), value.substr(0, profileValueLimit));
  EXPECT_EQ(profileValueLimit, 10239u);
}

struct WriteCase {
  const char* what;
  Text before;
  const char* section;
  const char* entry;
  Text value;
  Text after;
};

const WriteCase writeCases[] = {
    {"a value replaced in its line", "[key]\r\n1=old\r\n2=b\r\n", "key", "1", "A\xBC\xFC", "[key]\r\n1=A\xBC\xFC\r\n2=b\r\n"},
    {"the name keeps its spelling, the line its ending", "[Key]\n 1 = old \n", "key", "1", "x", "[Key]\n1=x\n"},
    {"a lone lead byte kept", "[key]\r\n1=a\r\n", "key", "1", "\xBD\xBC\xFC", "[key]\r\n1=\xBD\xBC\xFC\r\n"},
    {"an empty value", "[key]\r\n1=a\r\n", "key", "1", "", "[key]\r\n1=\r\n"},
    {"a new entry after the section's last line", "[key]\r\n1=a\r\n\r\n[keys]\r\n1=65\r\n", "key", "2", "b",
     "[key]\r\n1=a\r\n2=b\r\n\r\n[keys]\r\n1=65\r\n"},
    {"a new entry in the last section", "[key]\r\n1=a", "key", "2", "b", "[key]\r\n1=a\r\n2=b\r\n"},
    {"a new section at the end", "; note\r\n[key]\r\n1=a\r\n", "keys", "1", "65", "; note\r\n[key]\r\n1=a\r\n[keys]\r\n1=65\r\n"},
    {"a new section after an open last line", "x=1", "key", "1", "a", "x=1\r\n[key]\r\n1=a\r\n"},
    {"an empty file", "", "key", "1", "a", "[key]\r\n1=a\r\n"},
    {"the byte-order mark stays", "\xEF\xBB\xBF[key]\r\n1=a\r\n", "key", "1", "b", "\xEF\xBB\xBF[key]\r\n1=b\r\n"},
    {"another section's entry of the same name untouched", "[other]\r\n1=x\r\n[key]\r\n1=a\r\n", "key", "1", "b",
     "[other]\r\n1=x\r\n[key]\r\n1=b\r\n"},
};

TEST(WithProfileValue, ChangesOnlyWhatTheEntryNeeds) {
  for (const WriteCase& c : writeCases) {
    const Text after = withProfileValue(c.before, c.section, c.entry, c.value);
    EXPECT_EQ(after, c.after) << c.what;
    EXPECT_EQ(profileValue(after, c.section, c.entry), c.value) << c.what;
    if (isAscii(c.before) && isAscii(c.value) && isAscii(c.after)) {
      EXPECT_EQ(withProfileValue(widened(c.before), widened(c.section), widened(c.entry), widened(c.value)),
                widened(c.after))
          << c.what;
    }
  }
}

TEST(WithProfileValue, KeepsTheUtf16MarkAndCharactersGbkHasNoBytesFor) {
  EXPECT_EQ(withProfileValue(u"\uFEFF; \uD55C\uAD6D\uC5B4\r\n[key]\r\n1=a\r\n", u"key", u"1", u"Q键"),
            u"\uFEFF; \uD55C\uAD6D\uC5B4\r\n[key]\r\n1=Q键\r\n");
}

struct ValueCase {
  const char* value;
  const char* written;
};

TEST(ProfileValueToWrite, QuotesAValueWithABlankOfTheReaderAtEitherEnd) {
  const ValueCase cases[] = {
      {"", ""},
      {"104", "104"},
      {"小键盘8", "小键盘8"},
      {"A键", "A键"},
      {" 键", "\" 键\""},
      {"键 ", "\"键 \""},
      {"\t键", "\"\t键\""},
      {"\r键", "\"\r键\""},  // captured Enter
      {"\f键", "\"\f键\""},  // the Clear key, keypad 5 with Num Lock off
      {"\v键", "\"\v键\""},
      {"键\r", "\"键\r\""},
      {" ", "\" \""},
      {"a b", "a b"},
      {"a\rb", "a\rb"},
      {"\"quoted\"", "\"quoted\""},
      {" \"x\" ", "\" \"x\" \""},
  };
  for (const ValueCase& c : cases) {
    EXPECT_EQ(profileValueToWrite(Text(c.value)), c.written) << '[' << c.value << ']';
    // What the writer writes the reader gives back whole; only a value inside matching quotes
    // loses them, as it always has.
    const Text line = "[key]\r\n1=" + profileValueToWrite(Text(c.value)) + "\r\n";
    if (Text(c.value) != "\"quoted\"") EXPECT_EQ(profileValue(line, "key", "1"), c.value) << '[' << c.value << ']';
  }
  EXPECT_EQ(profileValueToWrite(std::u16string(u"\r键")), u"\"\r键\"");
}

TEST(ProfileValueToWrite, SharesItsBlanksWithTheReader) {
  for (char32_t c = 0; c < 0x80; ++c) {
    const Text value = Text(1, static_cast<char>(c)) + "x";
    const bool readerDropsIt = profileValue("[k]\r\n1=" + value + "\r\n", "k", "1") != value;
    EXPECT_EQ(isProfileBlank(c), readerDropsIt && c != '\n') << static_cast<int>(c);
    EXPECT_EQ(profileValueToWrite(value) != value, isProfileBlank(c)) << static_cast<int>(c);
  }
}

}  // namespace
