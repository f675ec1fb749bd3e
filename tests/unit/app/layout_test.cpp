#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/layout.h"
#include "net/publisher.h"
#include "fakes/fake_main_window.h"

namespace {

struct Row {
  Control name;
  ControlKind kind;
  Control parent;
  int page, left, top, width, height;
  bool visible;
};

using K = ControlKind;
using C = Control;

// The window as the players know it: every control, where it sits and on which page.
const Row expectedRows[] = {
    {C::选择夹1, K::TabControl, C::None, 0, 8, 8, 320, 192, true},
    {C::分组框2, K::GroupBox, C::选择夹1, 1, 8, 32, 304, 144, true},
    {C::超文本浏览框1, K::WebView, C::分组框2, 0, 80, 128, 72, 24, false},
    {C::标签5, K::Label, C::分组框2, 0, 8, 16, 288, 112, true},
    {C::restoreButton, K::PushButton, C::选择夹1, 2, 176, 56, 104, 40, true},
    {C::switchButton, K::PushButton, C::选择夹1, 2, 176, 112, 104, 40, true},
    {C::keyBox6, K::KeyBox, C::选择夹1, 2, 16, 48, 50, 25, true},
    {C::keyBox5, K::KeyBox, C::选择夹1, 2, 16, 92, 50, 25, true},
    {C::keyBox4, K::KeyBox, C::选择夹1, 2, 16, 134, 50, 25, true},
    {C::keyBox1, K::KeyBox, C::选择夹1, 2, 84, 48, 50, 25, true},
    {C::keyBox2, K::KeyBox, C::选择夹1, 2, 84, 92, 50, 25, true},
    {C::keyBox3, K::KeyBox, C::选择夹1, 2, 84, 134, 50, 25, true},
    {C::分组框1, K::GroupBox, C::选择夹1, 3, 24, 40, 264, 128, true},
    {C::标签2, K::Label, C::分组框1, 0, 30, 30, 210, 32, true},
    {C::标签4, K::Label, C::分组框1, 0, 46, 96, 168, 16, true},
    {C::分组框5, K::GroupBox, C::选择夹1, 4, 16, 32, 288, 152, true},
    {C::winKeyBox, K::CheckBox, C::分组框5, 0, 72, 40, 136, 32, true},
    {C::标签3, K::Label, C::分组框5, 0, 36, 135, 232, 24, true},
    {C::分组框4, K::GroupBox, C::选择夹1, 5, 16, 32, 288, 144, true},
    {C::标签7, K::Label, C::分组框4, 0, 16, 16, 264, 120, true},
    {C::分组框3, K::GroupBox, C::选择夹1, 6, 8, 32, 288, 152, true},
    {C::标签6, K::Label, C::分组框3, 0, 24, 24, 240, 112, true},
    {C::statusLine, K::Label, C::None, 0, 9, 200, 104, 16, true},
    {C::remapSwitch, K::CheckBox, C::None, 0, 112, 200, 48, 16, false},
    {C::超级链接框1, K::Hyperlink, C::None, 0, 232, 200, 104, 14, true},
    {C::hotkeySink, K::Label, C::None, 0, 183, 78, 8, 24, false},
    // Added after the original controls, under 选择框1 on page 附加.
    {C::gameOnlyBox, K::CheckBox, C::分组框5, 0, 24, 80, 240, 32, true},
    {C::showStateBox, K::CheckBox, C::分组框5, 0, 24, 112, 240, 22, true},
};

TEST(Layout, EveryControlHasItsKindParentPageAndRectangle) {
  ASSERT_EQ(std::size(expectedRows), static_cast<std::size_t>(controlCount));
  for (const Row& row : expectedRows) {
    const ControlSpec& entry = controlSpec(row.name);
    SCOPED_TRACE(entry.layoutName);
    EXPECT_EQ(entry.name, row.name);
    EXPECT_EQ(entry.kind, row.kind);
    EXPECT_EQ(entry.parent, row.parent);
    EXPECT_EQ(entry.page, row.page);
    EXPECT_EQ(entry.left, row.left);
    EXPECT_EQ(entry.top, row.top);
    EXPECT_EQ(entry.width, row.width);
    EXPECT_EQ(entry.height, row.height);
    EXPECT_EQ(entry.visible, row.visible);
  }
}

TEST(Layout, TableIsInControlOrderSoIdsMatch) {
  for (int i = 0; i < controlCount; ++i) EXPECT_EQ(controlIndex(controlLayout()[i].name), i);
}

// The controls the program acts on are named for their role; the layout keeps the names the
// window's controls have always had, and so do the ids.
TEST(Layout, ControlsNamedForTheirRoleKeepTheirLayoutNamesAndIds) {
  const struct {
    Control name;
    const char* layoutName;
    int id;
  } renamed[] = {
      {C::restoreButton, "按钮1", 1005}, {C::switchButton, "按钮3", 1006}, {C::keyBox6, "编辑框6", 1007},
      {C::keyBox5, "编辑框5", 1008},     {C::keyBox4, "编辑框4", 1009},    {C::keyBox1, "编辑框1", 1010},
      {C::keyBox2, "编辑框2", 1011},     {C::keyBox3, "编辑框3", 1012},    {C::winKeyBox, "选择框1", 1017},
      {C::statusLine, "标签8", 1023},    {C::remapSwitch, "选择框2", 1024}, {C::hotkeySink, "标签1", 1026},
      {C::gameOnlyBox, "选择框3", 1027}, {C::showStateBox, "选择框4", 1028},
  };
  for (const auto& c : renamed) {
    EXPECT_STREQ(controlSpec(c.name).layoutName, c.layoutName);
    EXPECT_EQ(controlId(c.name), c.id) << c.layoutName;
  }
}

struct TextCase {
  Control name;
  std::string hex;
};

// The bytes as GBK: what the window shows must be these bytes exactly.
const TextCase expectedTexts[] = {
    {C::分组框2, "B9 D8 D3 DA B1 BE B3 CC D0 F2"},                                    // 关于本程序
    {C::restoreButton, "BB D6 B8 B4 C4 AC C8 CF C9 E8 D6 C3"},                                // 恢复默认设置
    {C::switchButton, "C6 F4 D3 C3 2F C8 A1 CF FB 0D 0A 28 BF EC BD DD BC FC 20 46 38 29 0D 0A"},  // 启用/取消\r\n(快捷键 F8)\r\n
    {C::keyBox1, "D0 A1 BC FC C5 CC 38"},
    {C::keyBox6, "D0 A1 BC FC C5 CC 37"},
    {C::statusLine, "D7 B4 CC AC 3A 20 CE B4 B8 C4 BC FC"},                                // 状态: 未改键
    {C::winKeyBox, "C6 C1 B1 CE 20 77 69 6E 64 6F 77 6E 73 20 BC FC"},                  // 屏蔽 windowns 键
    {C::remapSwitch, "D1 A1 D4 F1 BF F2"},                                                // 选择框
    {C::hotkeySink, ""},
    // 只在魔兽窗口中改键，聊天时暂停 (the comma full-width)
    {C::gameOnlyBox, "D6 BB D4 DA C4 A7 CA DE B4 B0 BF DA D6 D0 B8 C4 BC FC A3 AC C1 C4 CC EC CA B1 D4 DD CD A3"},
    // 托盘图标和提示音显示改键状态
    {C::showStateBox, "CD D0 C5 CC CD BC B1 EA BA CD CC E1 CA BE D2 F4 CF D4 CA BE B8 C4 BC FC D7 B4 CC AC"},
};

TEST(Layout, InitialTextsAreTheGbkBytes) {
  for (const TextCase& c : expectedTexts) {
    SCOPED_TRACE(controlSpec(c.name).layoutName);
    EXPECT_EQ(hexOf(controlSpec(c.name).text), c.hex);
  }
}

TEST(Layout, LongTextsAreWordWrappedRaisedAndExact) {
  for (Control c : {C::标签5, C::标签6, C::标签7}) {
    EXPECT_TRUE(controlSpec(c).wordWrap);
    EXPECT_TRUE(controlSpec(c).raised);
  }
  const std::string about = controlSpec(C::标签5).text;
  EXPECT_EQ(about.size(), 188u);
  EXPECT_EQ(about.substr(about.size() - 7), " \r\n^_^!");
  const std::string version = controlSpec(C::标签6).text;
  EXPECT_EQ(version.substr(0, 9), "\xB5\xB1\xC7\xB0\xB0\xE6\xB1\xBE ");  // 当前版本 and a space
  EXPECT_EQ(version.substr(version.size() - 3), " \r\n");
  const std::string usage = controlSpec(C::标签7).text;
  EXPECT_NE(usage.find("\xA3\xA1(\xB8\xFC\xD0\xC2)"), std::string::npos);  // full-width ！ then (更新)
  EXPECT_EQ(usage.substr(usage.size() - 12), "Ctrl+Tab\xCA\xE4\xC8\xEB");
}

TEST(Layout, ColoursAndFonts) {
  for (Control c : {C::分组框2, C::分组框1, C::分组框5, C::分组框4, C::分组框3}) EXPECT_EQ(controlSpec(c).textColour, 255u);
  EXPECT_EQ(controlSpec(C::标签2).textColour, rgb(144, 0, 255));
  EXPECT_EQ(controlSpec(C::标签4).textColour, rgb(255, 0, 255));
  EXPECT_EQ(controlSpec(C::标签3).textColour, rgb(255, 0, 255));
  EXPECT_EQ(controlSpec(C::超级链接框1).textColour, 0xFF0000u);  // blue
  EXPECT_EQ(controlSpec(C::超级链接框1).text, publisherHost());  // the host the build was made for
  for (const ControlSpec& entry : controlLayout()) {
    const bool songTi = entry.name == C::winKeyBox || entry.name == C::标签3 || entry.name == C::gameOnlyBox ||
                        entry.name == C::showStateBox;
    EXPECT_EQ(entry.font == FontChoice::SongTi, songTi) << entry.layoutName;
  }
  EXPECT_EQ(hexOf(songTiFace), "CB CE CC E5");
  // Centred captions: the two push buttons and the check boxes of page 附加, whatever their font.
  for (const ControlSpec& entry : controlLayout()) {
    const bool centred =
        entry.name == C::restoreButton || entry.name == C::switchButton || entry.name == C::winKeyBox ||
        entry.name == C::gameOnlyBox || entry.name == C::showStateBox;
    EXPECT_EQ(entry.align == TextAlign::Centred, centred) << entry.layoutName;
  }
  EXPECT_EQ(songTiHeight, -12);
  EXPECT_EQ(gb2312Charset, 134);
}

// Controls added to a page find room beside those already there: no two controls of one parent
// cover one another (the hidden ones, which nothing shows, aside).
TEST(Layout, NoTwoVisibleControlsOfOneParentOverlap) {
  for (const ControlSpec& a : controlLayout()) {
    for (const ControlSpec& b : controlLayout()) {
      if (controlIndex(a.name) >= controlIndex(b.name) || a.parent != b.parent || !a.visible || !b.visible) continue;
      if (a.parent == C::选择夹1 && a.page != b.page) continue;
      const bool apart = a.left + a.width <= b.left || b.left + b.width <= a.left || a.top + a.height <= b.top ||
                         b.top + b.height <= a.top;
      EXPECT_TRUE(apart) << a.layoutName << " and " << b.layoutName;
    }
  }
}

TEST(Layout, WindowAndPages) {
  EXPECT_STREQ(mainWindowSpec().className, "Vintrel");
  EXPECT_EQ(hexOf(mainWindowSpec().caption),
            "54 61 76 72 69 6B 31 2E 35 32 20 C4 A7 CA DE CF D4 D1 AA B8 C4 BC FC B9 A4 BE DF");
  EXPECT_EQ(mainWindowSpec().width, 340);
  EXPECT_EQ(mainWindowSpec().height, 245);
  const char* titles[] = {"关于", "魔兽改键", "显血", "附加", "说明", "更新"};
  for (int i = 0; i < 6; ++i) EXPECT_STREQ(tabPageTitles()[i], titles[i]);
  EXPECT_EQ(hexOf(tabPageTitles()[1]), "C4 A7 CA DE B8 C4 BC FC");
}

TEST(Layout, CentringUsesIntegerDivision) {
  EXPECT_EQ(centredOrigin(1024, 768, 340, 245).x, 342);
  EXPECT_EQ(centredOrigin(1024, 768, 340, 245).y, 261);
  EXPECT_EQ(centredOrigin(1023, 767, 340, 245).x, 341);
  EXPECT_EQ(centredOrigin(1023, 767, 340, 245).y, 261);
}

// One rounding for every length the window scales: Windows' MulDiv, halves away from zero.
TEST(Layout, LengthsScaleByDpiOver96RoundedLikeMulDiv) {
  struct Case {
    int length, dpi, scaled;
  };
  const Case cases[] = {
      {340, 96, 340}, {25, 96, 25},                   // the layout's own DPI changes nothing
      {9, 120, 11},   {14, 120, 18}, {183, 120, 229}, // 11.25, 17.5 and 228.75
      {25, 144, 38},  {9, 144, 14},  {135, 144, 203}, // 37.5, 13.5 and 202.5
      {25, 192, 50},  {0, 192, 0},
      {-12, 120, -15}, {-12, 144, -18}, {-11, 144, -17}, {-13, 120, -16},  // font heights: -16.25
      {1, 120, 1},    {1, 144, 2},   {1, 192, 2},     // the raised look's offset
      {50, 72, 38},   {25, 72, 19},                   // 37.5 and 18.75 below 96 DPI
  };
  for (const Case& c : cases) EXPECT_EQ(scaledLength(c.length, c.dpi), c.scaled) << c.length << " at " << c.dpi;
  EXPECT_EQ(mulDiv(7, 1, 2), 4);
  EXPECT_EQ(mulDiv(-7, 1, 2), -4);
  EXPECT_EQ(mulDiv(1000000000, 192, 96), 2000000000);  // the product is held in 64 bits
}

TEST(Layout, EveryControlScalesEachOfItsFourNumbers) {
  for (int dpi : {96, 120, 144, 192}) {
    for (const ControlSpec& entry : controlLayout()) {
      SCOPED_TRACE(std::string(entry.layoutName) + " at " + std::to_string(dpi));
      const Rect r = scaledRect(entry, dpi);
      EXPECT_EQ(r.left, scaledLength(entry.left, dpi));
      EXPECT_EQ(r.top, scaledLength(entry.top, dpi));
      EXPECT_EQ(r.width, scaledLength(entry.width, dpi));
      EXPECT_EQ(r.height, scaledLength(entry.height, dpi));
    }
  }
  const Rect status = scaledRect(controlSpec(C::statusLine), 144);
  EXPECT_EQ((std::vector<int>{status.left, status.top, status.width, status.height}), (std::vector<int>{14, 300, 156, 24}));
  const Rect box = scaledRect(controlSpec(C::keyBox4), 120);
  EXPECT_EQ((std::vector<int>{box.left, box.top, box.width, box.height}), (std::vector<int>{20, 168, 63, 31}));
}

// The frame the system draws does not grow in proportion (Wine keeps 3-pixel borders and grows
// only the title bar): the inside of the window is scaled and the frame is the DPI's own.
TEST(Layout, WindowIsItsScaledInsideInTheFrameOfTheDpi) {
  EXPECT_EQ(windowSizeAt(96, {6, 25}, {6, 25}).width, 340);
  EXPECT_EQ(windowSizeAt(96, {6, 25}, {6, 25}).height, 245);
  EXPECT_EQ(windowSizeAt(96, {8, 30}, {8, 30}).width, 340);   // another system's frame
  EXPECT_EQ(windowSizeAt(96, {8, 30}, {8, 30}).height, 245);
  // Wine at 144 DPI: a 334 x 220 inside becomes 501 x 330, in a title bar of 31 and borders of 3.
  EXPECT_EQ(windowSizeAt(144, {6, 25}, {6, 34}).width, 507);
  EXPECT_EQ(windowSizeAt(144, {6, 25}, {6, 34}).height, 364);
  EXPECT_EQ(windowSizeAt(192, {6, 25}, {6, 43}).width, 674);
  EXPECT_EQ(windowSizeAt(192, {6, 25}, {6, 43}).height, 483);
  EXPECT_EQ(windowSizeAt(120, {6, 25}, {6, 30}).width, 424);   // 417.5
  EXPECT_EQ(windowSizeAt(120, {6, 25}, {6, 30}).height, 305);  // 275
}

TEST(Layout, FontHeightsFollowTheDpiTheyAreMadeFor) {
  EXPECT_EQ(fontHeightFor(songTiHeight, layoutDpi, 96), -12);
  EXPECT_EQ(fontHeightFor(songTiHeight, layoutDpi, 120), -15);
  EXPECT_EQ(fontHeightFor(songTiHeight, layoutDpi, 192), -24);
  // The stock GUI font made for a system at 144 DPI, wanted on a monitor at 96 or 120.
  EXPECT_EQ(fontHeightFor(-18, 144, 96), -12);
  EXPECT_EQ(fontHeightFor(-18, 144, 120), -15);
  EXPECT_EQ(fontHeightFor(-11, 96, 144), -17);
  EXPECT_EQ(fontHeightFor(-18, 144, 144), -18);
}

// Each character one unit wide.
int lengthOf(const std::wstring& text) { return static_cast<int>(text.size()); }

TEST(Layout, WrappedLabelsBreakAtLineBreaksThenSpacesThenCharacters) {
  struct Case {
    std::wstring text;
    int width;
    std::vector<std::wstring> lines;
  };
  const Case cases[] = {
      {L"abc", 5, {L"abc"}},
      {L"abc\r\n\r\ndef", 5, {L"abc", L"", L"def"}},
      {L"abc \r\n", 5, {L"abc "}},                     // the closing line break opens no line
      {L"\r\nabc", 5, {L"", L"abc"}},
      {L"one two three", 8, {L"one two", L"three"}},     // at the last space that fits
      {L"one two", 3, {L"one", L"two"}},                 // a space just past the width
      {L"\x672C\x7A0B\x5E8F\x89E3\x51B3", 2, {L"\x672C\x7A0B", L"\x5E8F\x89E3", L"\x51B3"}},  // 本程序解决
      {L"abcdefg hi", 4, {L"abcd", L"efg", L"hi"}},      // a word wider than the label
      {L"", 5, {L""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wrappedLines(c.text, c.width, lengthOf), c.lines) << c.lines.size() << " lines, width " << c.width;
  }
}

TEST(Layout, WrappedLinesMoveCloserOnlyAsFarAsTheyMustAndNeverOntoEachOther) {
  EXPECT_EQ(wrappedLinePitch(8, 14, 12, 112, 1), 14);   // they fit: the font's own spacing
  EXPECT_EQ(wrappedLinePitch(9, 14, 12, 120, 1), 13);   // 126 do not fit 120: 8 x 13 + 14 + 1 do
  EXPECT_EQ(wrappedLinePitch(9, 14, 12, 112, 1), 12);   // 8 x 12 + 14 + 1 = 111
  EXPECT_EQ(wrappedLinePitch(9, 14, 12, 100, 1), 12);   // never closer than the characters are tall
  EXPECT_EQ(wrappedLinePitch(8, 17, 15, 140, 1), 17);   // 136 fit
  EXPECT_EQ(wrappedLinePitch(9, 21, 18, 180, 2), 19);   // 8 x 19 + 21 + 2 = 175
  EXPECT_EQ(wrappedLinePitch(9, 21, 18, 168, 2), 18);
  EXPECT_EQ(wrappedLinePitch(1, 14, 12, 10, 1), 14);    // one line has no other to move closer to
  EXPECT_EQ(wrappedLinePitch(0, 14, 12, 10, 1), 14);
}

TEST(Layout, PagesShowOnlyTheirOwnVisibleControls) {
  EXPECT_TRUE(shownOnPage(C::标签5, 1));
  EXPECT_FALSE(shownOnPage(C::超文本浏览框1, 1));  // hidden by its own property
  EXPECT_FALSE(shownOnPage(C::keyBox1, 1));
  for (int page = 1; page <= 6; ++page) {
    EXPECT_EQ(shownOnPage(C::keyBox1, page), page == 2);
    EXPECT_TRUE(shownOnPage(C::statusLine, page));
    EXPECT_FALSE(shownOnPage(C::remapSwitch, page));
    EXPECT_FALSE(shownOnPage(C::hotkeySink, page));
    EXPECT_EQ(shownOnPage(C::winKeyBox, page), page == 4);
  }
  EXPECT_EQ(pageOf(C::标签6), 6);
  EXPECT_EQ(pageOf(C::超级链接框1), 0);
}

}  // namespace
