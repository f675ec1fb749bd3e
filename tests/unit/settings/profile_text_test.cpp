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

TEST(ProfileValue, ReadsAsTheProfileFunctionsDo) {
  for (const ReadCase& c : readCases) {
    EXPECT_EQ(profileValue(c.content, c.section, c.entry), c.value) << c.what;
  }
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
  }
}

}  // namespace
