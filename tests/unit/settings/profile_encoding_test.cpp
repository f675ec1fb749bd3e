// The encodings key.ini comes in, and the program's GBK names in Unicode, byte for byte.
#include <gtest/gtest.h>

#include "fakes/fake_main_window.h"
#include "fakes/fake_profile_store.h"
#include "settings/profile_encoding.h"

namespace {

struct EncodingCase {
  const char* what;
  Text bytes;
  ProfileEncoding encoding;
};

TEST(ProfileEncoding, IsToldByTheMarkOrByWhereTheZeroBytesLie) {
  const EncodingCase cases[] = {
      {"GBK", "[key]\r\n1=\xBD\xBC\xFC\r\n", ProfileEncoding::Ansi},
      {"empty", "", ProfileEncoding::Ansi},
      {"UTF-8's mark", "\xEF\xBB\xBF[key]\r\n", ProfileEncoding::Utf8},
      {"UTF-8 without a mark", "[key]\r\n1=\xE5\xB0\x8F\xE9\x94\xAE\xE7\x9B\x98" "8\r\n", ProfileEncoding::Utf8},
      {"ASCII alone", "[keys]\r\n1=81\r\n", ProfileEncoding::Ansi},
      {"the program's default names", "[key]\r\n1=\xD0\xA1\xBC\xFC\xC5\xCC" "8\r\n", ProfileEncoding::Ansi},
      {"a captured name", "[key]\r\n1=A\xBC\xFC\r\n", ProfileEncoding::Ansi},
      {"UTF-8 cut inside a character", "[key]\r\n1=\xE9\x94", ProfileEncoding::Ansi},
      {"UTF-16 LE's mark", Text("\xFF\xFE[\0", 4), ProfileEncoding::Utf16Le},
      {"UTF-16 BE's mark", Text("\xFE\xFF\0[", 4), ProfileEncoding::Utf16Be},
      {"UTF-16 LE without a mark", Text("[\0k\0]\0\r\0\n\0", 10), ProfileEncoding::Utf16Le},
      {"UTF-16 BE without a mark", Text("\0[\0k\0]\0\r\0\n", 10), ProfileEncoding::Utf16Be},
      // 一 is U+4E00: a zero byte on the other side of the unit, which is not zero as a whole.
      {"UTF-16 LE with 一", Text("\0N=\0\0N", 6), ProfileEncoding::Utf16Le},
      {"UTF-32 LE", Text("\xFF\xFE\0\0[\0\0\0", 8), ProfileEncoding::Unknown},
      {"UTF-32 BE", Text("\0\0\xFE\xFF\0\0\0[", 8), ProfileEncoding::Unknown},
      {"UTF-16 without a line, bracket or =", Text("a\0b\0", 4), ProfileEncoding::Unknown},
      {"zeros alone", Text(8, '\0'), ProfileEncoding::Unknown},
      {"UTF-8 with a zero byte", Text("\xEF\xBB\xBF[\0", 5), ProfileEncoding::Unknown},
      {"UTF-16 with a zero unit", Text("\xFF\xFE[\0\0\0", 6), ProfileEncoding::Unknown},
  };
  for (const EncodingCase& c : cases) EXPECT_EQ(profileEncodingOf(c.bytes), c.encoding) << c.what;
}

TEST(ProfileEncoding, AWholeLineEndsInLineFeedInTheFilesOwnUnits) {
  EXPECT_TRUE(endsWithWholeLine("[key]\r\n"));
  EXPECT_TRUE(endsWithWholeLine("[key]\n"));
  EXPECT_FALSE(endsWithWholeLine("[key]\r"));
  EXPECT_FALSE(endsWithWholeLine(""));
  EXPECT_TRUE(endsWithWholeLine(Text("\xFF\xFE[\0\r\0\n\0", 8)));
  EXPECT_FALSE(endsWithWholeLine(Text("\xFF\xFE[\0\r\0\n", 7)));
  EXPECT_TRUE(endsWithWholeLine(Text("\xFE\xFF\0[\0\r\0\n", 8)));
  EXPECT_FALSE(endsWithWholeLine(Text("\xFE\xFF\0[\0\r\n\0", 8)));
  EXPECT_TRUE(endsWithWholeLine("\xEF\xBB\xBF[key]\r\n"));
  EXPECT_FALSE(endsWithWholeLine("[key]\r\n" + Text(4, '\0')));
}

// Every byte string comes back from UTF-8 as it was, whether it is well-formed UTF-8 or not.
TEST(Utf8Units, GiveBackEveryByte) {
  const Text cases[] = {
      "plain", "\xE9\x94\xAE", "\xF0\x9F\x8E\xAE", "\xC3\xA9", "\xEF\xBD\xBD",
      "\xBC\xFC", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF\xFE", "\xE9\x94",
      "\xF0\x9F\x8E\xAE\xDC", "\xE9\x94\xAE\xE9",
  };
  for (const Text& bytes : cases) EXPECT_EQ(hexOf(utf8OfUnits(unitsOfUtf8(bytes))), hexOf(bytes));
  EXPECT_EQ(unitsOfUtf8("\xE9\x94\xAE"), u"键");
  EXPECT_EQ(unitsOfUtf8("\xF0\x9F\x8E\xAE"), u"\U0001F3AE");
  // An overlong slash, an encoded surrogate and a GBK 键 are no UTF-8: each byte stands alone.
  EXPECT_EQ(unitsOfUtf8("\xC0\xAF"), u"\xDCC0\xDCAF");
  EXPECT_EQ(unitsOfUtf8("\xED\xA0\x80"), u"\xDCED\xDCA0\xDC80");
  EXPECT_EQ(unitsOfUtf8("A\xBC\xFC"), u"A\xDCBC\xDCFC");
  EXPECT_EQ(utf8OfUnits(u"\uEFBD键"), "\xEE\xBE\xBD\xE9\x94\xAE");
}

// Every name of one or two bytes, and every captured name (a byte followed by 键), goes into
// Unicode and comes back as the same bytes.
TEST(NameUnicode, GivesBackEveryNameOfOneOrTwoBytesAndEveryCapturedName) {
  FakeProfileStore store;
  for (int first = 1; first <= 0xFF; ++first) {
    const Text one(1, static_cast<char>(first));
    const Text captured = one + "\xBC\xFC";
    EXPECT_EQ(hexOf(nameOfUnicode(unicodeOfName(one, store), store)), hexOf(one));
    EXPECT_EQ(hexOf(nameOfUnicode(unicodeOfName(captured, store), store)), hexOf(captured));
    if (first >= 0x80) {
      EXPECT_EQ(unicodeOfName(captured, store), (std::u16string{static_cast<char16_t>(0xEF00 + first), u'键'}));
    }
    for (int second = 0x30; first >= 0x81 && second <= 0xFF; ++second) {
      const Text two = one + static_cast<char>(second);
      EXPECT_EQ(hexOf(nameOfUnicode(unicodeOfName(two, store), store)), hexOf(two));
    }
  }
  EXPECT_EQ(unicodeOfName("小键盘8", store), u"小键盘8");
  EXPECT_EQ(unicodeOfName("\xBD\xBC\xFC\x7F", store), u"郊\uEFFC\x7F");
  EXPECT_EQ(nameOfUnicode(u"小\uEFBD\xDCBC\xDCFC", store), "小\xBD\xBC\xFC");
  // The low half of a pair is no stray byte: the character, which GBK lacks, becomes "?".
  const Text lacking = nameOfUnicode(u"\xD800\xDC80", store);
  EXPECT_FALSE(lacking.empty());
  EXPECT_EQ(lacking.find_first_not_of('?'), Text::npos) << hexOf(lacking);
}

}  // namespace
