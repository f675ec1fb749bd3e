#pragma once
// The main window as data: one record per control, walked by the Win32 shell to create
// the controls and by the tests to check the layout in one place.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/controls.h"

enum class ControlKind { TabControl, GroupBox, WebView, Label, PushButton, KeyBox, CheckBox, Hyperlink };

enum class FontChoice { DefaultGui, SongTi };

// How a control's text sits in its box. Push buttons and the Windows-key check box centre their
// captions; everything else starts at the left.
enum class TextAlign { Left, Centred };

constexpr std::uint32_t noColour = 0xFFFFFFFFu;

// Windows colour value (0x00BBGGRR).
constexpr std::uint32_t rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }

struct ControlSpec {
  Control name;
  const char* layoutName;  // GBK, as the layout calls it
  ControlKind kind;
  Control parent;          // Control::None: the window itself
  int page;                // tab page 1..6 for controls on the tab control's pages, 0 otherwise
  int left, top, width, height;
  const char* text;        // GBK
  bool visible;            // the control's own visibility
  std::uint32_t textColour;
  FontChoice font;
  TextAlign align;
  bool wordWrap;
  bool raised;             // text drawn first in white one pixel right and down
};

struct WindowSpec {
  const char* className;
  const char* caption;     // GBK
  int width, height;
};

const WindowSpec& mainWindowSpec();
const std::array<ControlSpec, controlCount>& controlLayout();
const ControlSpec& controlSpec(Control c);
const std::array<const char*, 6>& tabPageTitles();

// Top-left corner of a window of the given size centred on a screen, integer division.
struct Point { int x, y; };
Point centredOrigin(int screenWidth, int screenHeight, int width, int height);

// The layout is drawn for 96 dots per inch. At another DPI every coordinate and size of it, and
// every font height, is multiplied by DPI / 96 and rounded by the one rule below.
constexpr int layoutDpi = 96;

// number * numerator / denominator rounded to the nearest integer, halves away from zero: the rule
// of Windows' MulDiv, so a length scaled here agrees with one the system scales. The denominator is
// positive.
int mulDiv(int number, int numerator, int denominator);
// A length (a coordinate, a size, a font height) of the layout at the given DPI.
int scaledLength(int length, int dpi);

struct Rect { int left, top, width, height; };
struct Size { int width, height; };

// Where a control sits in its parent at the given DPI.
Rect scaledRect(const ControlSpec& entry, int dpi);

// The window's outer size at the given DPI. The layout's 340 x 245 hold the frame (borders and
// title bar) the system draws at 96 DPI; what lies inside is scaled like the controls, and the frame
// is the one the system draws at the DPI, which does not grow in proportion (its borders often keep
// their width). Frames are given as the widths of both sides together and the heights of the
// title bar and the borders together.
Size windowSizeAt(int dpi, Size frameAtLayoutDpi, Size frameAtDpi);

// A font's height, made for one DPI, for another: the stock GUI font is made for the system's DPI.
int fontHeightFor(int height, int madeForDpi, int dpi);

// The lines a word-wrapped label shows: broken at its line breaks, and where a line is wider than
// `width` (as `widthOf` measures it) at its last space that lets it fit, else after its last
// character that fits (Chinese has no spaces); a line break at the very end opens no new line.
std::vector<std::wstring> wrappedLines(const std::wstring& text, int width, const std::function<int(const std::wstring&)>& widthOf);

// How far apart the lines of a word-wrapped label are drawn: the font's own line height where the
// lines fit the label's height; where they do not (a face whose lines are taller than those the
// layout was drawn for, as Wine's Chinese faces are), as close as they must be for the last line,
// and the raised copy `copyOffset` below it, to fit; but never closer than the font's character
// height, so no glyph is shrunk and none overlaps another.
int wrappedLinePitch(int lineCount, int lineHeight, int characterHeight, int roomHeight, int copyOffset);

// The page a control belongs to, following its parents up to the tab control; 0 for none.
int pageOf(Control c);
// Whether a control is to be shown while the given page is selected: its own visibility and its
// parents', and its page. The one rule the window follows when a page is selected.
bool shownOnPage(Control c, int selectedPage);

// The font "宋体" of 选择框1 and 标签3, its height at 96 DPI
constexpr const char* songTiFace = "宋体";
constexpr int songTiHeight = -12;
// The raised look's white copy lies this far right and down, at 96 DPI.
constexpr int raisedOffset = 1;
// The room around each tab title, across and down, at 96 DPI: the tab control's own default.
constexpr Size tabTitlePadding = {6, 3};
// The program's icon is drawn 32 pixels square, the size of a window's icon at 96 DPI.
constexpr int iconSize = 32;
constexpr int gb2312Charset = 134;
