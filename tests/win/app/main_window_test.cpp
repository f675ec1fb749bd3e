// The main window against the real user32/comctl32: built from the layout table, its events,
// key capture and focus navigation in the message loop, and the operations the program uses.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/layout.h"
#include "app/main_window_win32.h"
#include "app/key_notices.h"
#include "app/screen_text_win32.h"
#include "screen_reading.h"
#include "resources/resource_ids.h"

namespace {

struct RecordingEvents : MainWindowEvents {
  std::vector<std::string> seen;
  std::vector<std::pair<Control, std::uint32_t>> keys;
  void created() override { seen.push_back("created"); }
  void positionChanged() override { seen.push_back("positionChanged"); }
  void sizeChanged() override { seen.push_back("sizeChanged"); }
  void firstActivated() override { seen.push_back("firstActivated"); }
  void trayEvent(int value) override { seen.push_back("trayEvent " + std::to_string(value)); }
  void canBeClosed() override { seen.push_back("canBeClosed"); }
  void willBeDestroyed() override { seen.push_back("willBeDestroyed"); }
  void clicked(Control c) override { seen.push_back(std::string("clicked ") + controlSpec(c).layoutName); }
  void keyDown(Control box, std::uint32_t vk) override { keys.emplace_back(box, vk); }
  void hotkeyFired(std::uint32_t id) override { seen.push_back("hotkeyFired " + std::to_string(id)); }
  void activated() override { seen.push_back("activated"); }
  void secondStart() override { seen.push_back("secondStart"); }
  void laterWork() override { seen.push_back("laterWork"); }
};

RecordingEvents events;
std::vector<std::string> creationEvents;

void pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) mainWindow().dispatch(msg);
}

std::wstring tabTitle(HWND tabs, int page) {
  wchar_t text[64] = {};
  TCITEMW item = {};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = 64;
  SendMessageW(tabs, TCM_GETITEMW, page, reinterpret_cast<LPARAM>(&item));
  return text;
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
  for (const auto& s : list)
    if (s == item) return true;
  return false;
}

class MainWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(mainWindow().create(GetModuleHandleA(nullptr), events));
    mainWindow().runCreationSequence();
    pump();
    creationEvents = events.seen;
  }
  void SetUp() override {
    events.seen.clear();
    events.keys.clear();
  }
  HWND window() { return mainWindow().handle(); }
  HWND control(Control c) { return mainWindow().control(c); }
};

TEST_F(MainWindowTest, IsTheFixedVintrelWindowCentredOnTheScreen) {
  char cls[64] = {};
  GetClassNameA(window(), cls, sizeof cls);
  EXPECT_STREQ(cls, "Vintrel");
  EXPECT_EQ(shown(window()), L"Tavrik1.52 魔兽显血改键工具");
  RECT box;
  GetWindowRect(window(), &box);
  EXPECT_EQ(box.right - box.left, 340);
  EXPECT_EQ(box.bottom - box.top, 245);
  EXPECT_EQ(box.left, (GetSystemMetrics(SM_CXSCREEN) - 340) / 2);
  EXPECT_EQ(box.top, (GetSystemMetrics(SM_CYSCREEN) - 245) / 2);
  const LONG style = GetWindowLongA(window(), GWL_STYLE);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_NE(SendMessageA(window(), WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(SendMessageA(window(), WM_GETICON, ICON_SMALL, 0), 0);
}

TEST_F(MainWindowTest, EveryControlSitsWhereTheLayoutPutsIt) {
  for (const ControlSpec& entry : controlLayout()) {
    SCOPED_TRACE(entry.layoutName);
    HWND h = control(entry.name);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetDlgCtrlID(h), controlId(entry.name));
    HWND expectedParent = entry.parent == Control::None ? window() : control(entry.parent);
    EXPECT_EQ(GetParent(h), expectedParent);
    RECT box;
    GetWindowRect(h, &box);
    MapWindowPoints(nullptr, expectedParent, reinterpret_cast<POINT*>(&box), 2);
    EXPECT_EQ(box.left, entry.left);
    EXPECT_EQ(box.top, entry.top);
    EXPECT_EQ(box.right - box.left, entry.width);
    EXPECT_EQ(box.bottom - box.top, entry.height);
  }
  const LONG keyBox = GetWindowLongA(control(Control::keyBox1), GWL_STYLE);
  EXPECT_TRUE(keyBox & ES_READONLY);
  // The border is not checked here: Wine's edit control drops WS_BORDER from its style and
  // paints the border inside its client area, so neither shows it the way Windows does.
  EXPECT_FALSE(keyBox & ES_MULTILINE);
  EXPECT_FALSE(keyBox & ES_NOHIDESEL);
  EXPECT_EQ(SendMessageA(control(Control::选择夹1), TCM_GETITEMCOUNT, 0, 0), 6);
}

TEST_F(MainWindowTest, CreationRaisesCreatedPositionSizeThenFirstActivation) {
  ASSERT_GE(creationEvents.size(), 4u);
  EXPECT_EQ(creationEvents[0], "created");
  EXPECT_EQ(creationEvents[1], "positionChanged");
  EXPECT_EQ(creationEvents[2], "sizeChanged");
  int activations = 0;
  for (const auto& e : creationEvents) activations += e == "firstActivated";
  EXPECT_EQ(activations, 1);
  EXPECT_TRUE(IsWindowVisible(window()));
  EXPECT_EQ(mainWindow().selectedPage(), 1);
}

TEST_F(MainWindowTest, PagesShowOnlyTheirOwnVisibleControls) {
  for (int page = 1; page <= 6; ++page) {
    mainWindow().selectPage(page);
    for (const ControlSpec& entry : controlLayout()) {
      SCOPED_TRACE(std::string(entry.layoutName) + " on page " + std::to_string(page));
      EXPECT_EQ(IsWindowVisible(control(entry.name)) != FALSE, shownOnPage(entry.name, page));
    }
  }
  mainWindow().selectPage(1);
  EXPECT_FALSE(IsWindowVisible(control(Control::超文本浏览框1)));
}

TEST_F(MainWindowTest, KeyDownInAKeyBoxReachesCaptureAndTheBox) {
  mainWindow().selectPage(2);
  SetFocus(control(Control::keyBox1));
  PostMessageA(control(Control::keyBox1), WM_KEYDOWN, 'A', 0x001E0001);
  PostMessageA(control(Control::keyBox3), WM_SYSKEYDOWN, VK_MENU, 0x20380001);
  PostMessageA(control(Control::keyBox2), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  PostMessageA(control(Control::keyBox2), WM_KEYDOWN, VK_RETURN, 0x001C0001);
  pump();
  ASSERT_EQ(events.keys.size(), 4u);
  EXPECT_EQ(events.keys[0], std::make_pair(Control::keyBox1, std::uint32_t('A')));
  EXPECT_EQ(events.keys[1], std::make_pair(Control::keyBox3, std::uint32_t(VK_MENU)));
  EXPECT_EQ(events.keys[2].second, std::uint32_t(VK_ESCAPE));
  EXPECT_EQ(events.keys[3].second, std::uint32_t(VK_RETURN));
  EXPECT_FALSE(contains(events.seen, "canBeClosed"));  // Esc does not close the window
  EXPECT_EQ(shown(control(Control::keyBox1)), L"小键盘8");  // read-only: no typed letter
}

TEST_F(MainWindowTest, TabMovesTheFocusAndIsNotCaptured) {
  mainWindow().selectPage(2);
  SetFocus(control(Control::keyBox6));
  PostMessageA(control(Control::keyBox6), WM_KEYDOWN, VK_TAB, 0x000F0001);
  pump();
  EXPECT_TRUE(events.keys.empty());
  EXPECT_NE(GetFocus(), control(Control::keyBox6));
}

TEST_F(MainWindowTest, KeysToADisabledBoxAreNotInspected) {
  mainWindow().selectPage(2);
  mainWindow().setEnabled(Control::keyBox4, false);
  PostMessageA(control(Control::keyBox4), WM_KEYDOWN, 'Q', 0x00100001);
  pump();
  mainWindow().setEnabled(Control::keyBox4, true);
  EXPECT_TRUE(events.keys.empty());
}

TEST_F(MainWindowTest, ClicksOfTheButtonsAndCheckBoxesAreRaised) {
  mainWindow().selectPage(2);
  SendMessageA(control(Control::restoreButton), BM_CLICK, 0, 0);
  SendMessageA(control(Control::switchButton), BM_CLICK, 0, 0);
  mainWindow().selectPage(4);
  SendMessageA(control(Control::winKeyBox), BM_CLICK, 0, 0);
  pump();
  EXPECT_TRUE(contains(events.seen, "clicked 按钮1"));
  EXPECT_TRUE(contains(events.seen, "clicked 按钮3"));
  EXPECT_TRUE(contains(events.seen, "clicked 选择框1"));
  EXPECT_TRUE(mainWindow().checked(Control::winKeyBox));  // the click toggled it before the event
  mainWindow().setChecked(Control::winKeyBox, false);
}

TEST_F(MainWindowTest, WritingACheckedStateRaisesNoClick) {
  mainWindow().setChecked(Control::remapSwitch, true);
  pump();
  EXPECT_TRUE(mainWindow().checked(Control::remapSwitch));
  mainWindow().setChecked(Control::remapSwitch, false);
  pump();
  EXPECT_FALSE(mainWindow().checked(Control::remapSwitch));
  EXPECT_TRUE(events.seen.empty());
}

// GBK bytes in, their Chinese on the screen whatever the system's code page.
TEST_F(MainWindowTest, TextsShowTheirChineseUnderAnyCodePage) {
  struct Case {
    Control control;
    Text bytes;
    std::wstring onScreen;
  };
  Text longBytes;
  std::wstring longShown;
  for (int i = 0; i < 3000; ++i) {
    longBytes += "\xBC\xFC";  // 键
    longShown += L"键";
  }
  const Case cases[] = {
      {Control::statusLine, "\xD7\xB4\xCC\xAC: \xD2\xD1\xB8\xC4\xBC\xFC", L"状态: 已改键"},
      {Control::keyBox1, "A\xBC\xFC", L"A键"},
      {Control::keyBox2, "\xD0\xA1\xBC\xFC\xC5\xCC" "8", L"小键盘8"},
      // Keypad minus: 189 and the two bytes of 键. BD BC reads as one character and FC is left
      // alone at the end, where it shows as the default character.
      {Control::keyBox3, "\xBD\xBC\xFC", L"\x90CA?"},
      {Control::keyBox4, "", L""},
      {Control::标签7, longBytes, longShown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(controlSpec(c.control).layoutName);
    const Text before = mainWindow().text(c.control);
    mainWindow().setText(c.control, c.bytes);
    EXPECT_EQ(shown(control(c.control)), c.onScreen);
    mainWindow().setText(c.control, before);
  }
}

TEST_F(MainWindowTest, TheCaptionAndTheTabTitlesShowTheirChinese) {
  EXPECT_EQ(shown(window()), L"Tavrik1.52 魔兽显血改键工具");
  const std::wstring titles[] = {L"关于", L"魔兽改键", L"显血", L"附加", L"说明", L"更新"};
  for (int page = 0; page < 6; ++page) EXPECT_EQ(tabTitle(control(Control::选择夹1), page), titles[page]);
  EXPECT_EQ(shown(control(Control::winKeyBox)), L"屏蔽 windowns 键");
  EXPECT_EQ(shown(control(Control::超级链接框1)), screenText(controlSpec(Control::超级链接框1).text));
}

// Under Wine with a non-Chinese code page the default GUI font has no Chinese glyphs, and "宋体"
// resolves to a face without ASCII ones: both draw boxes where the font was not chosen with care.
TEST_F(MainWindowTest, EveryTextIsDrawnWithAFontThatHasItsGlyphs) {
  for (const ControlSpec& entry : controlLayout()) {
    SCOPED_TRACE(entry.layoutName);
    HWND h = control(entry.name);
    EXPECT_TRUE(fontDrawsAll(h, shown(h)));
  }
  for (int page = 0; page < 6; ++page) {
    EXPECT_TRUE(fontDrawsAll(control(Control::选择夹1), tabTitle(control(Control::选择夹1), page))) << page;
  }
  for (const char* name : {"\xD7\xB4\xCC\xAC: \xD2\xD1\xB8\xC4\xBC\xFC", "F1\xBC\xFC", "CTRL\xBC\xFC", "Z\xBC\xFC"}) {
    EXPECT_TRUE(fontDrawsAll(control(Control::keyBox1), screenText(name))) << name;
  }
}

TEST_F(MainWindowTest, AKeyBoxIsPaintedInTheColourItWasGiven) {
  // The colour a read-only key box is given when it asks its parent how to paint its text.
  const auto paintedColour = [this](Control box) {
    HDC dc = CreateCompatibleDC(nullptr);
    SendMessageA(GetParent(control(box)), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(control(box)));
    const COLORREF colour = GetTextColor(dc);
    DeleteDC(dc);
    return colour;
  };
  mainWindow().setTextColour(Control::keyBox5, 255);
  EXPECT_EQ(paintedColour(Control::keyBox5), RGB(255, 0, 0));
  EXPECT_EQ(paintedColour(Control::keyBox4), RGB(0, 0, 0));
  mainWindow().setTextColour(Control::keyBox5, noColour);
  EXPECT_EQ(paintedColour(Control::keyBox5), RGB(0, 0, 0));
}

// The colours a read-only key box is given when it asks its parent how to paint itself.
struct Painted {
  COLORREF text;
  COLORREF background;
};

Painted paintedBox(HWND box) {
  HDC dc = CreateCompatibleDC(nullptr);
  SendMessageA(GetParent(box), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(box));
  const Painted painted{GetTextColor(dc), GetBkColor(dc)};
  DeleteDC(dc);
  return painted;
}

// The top-level tooltip window of this thread: the one that shows the key boxes' reasons.
HWND reasonTips() {
  struct Search {
    HWND found = nullptr;
  } search;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND h, LPARAM p) {
        wchar_t cls[64] = {};
        GetClassNameW(h, cls, 64);
        if (std::wstring(cls) != L"tooltips_class32") return TRUE;
        reinterpret_cast<Search*>(p)->found = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A key that does nothing: the box keeps its key and its text colour, takes a background of its
// own, and a tip over it (two tools: the box, and its place on the page while it is disabled and
// its parent gets the mouse) names the reason. An empty reason takes all of it away.
TEST_F(MainWindowTest, AKeyBoxMarkedAsIdleHasItsOwnBackgroundAndATipWithTheReason) {
  mainWindow().setTextColour(Control::keyBox2, 255);
  mainWindow().setWarning(Control::keyBox2, "W\xBC\xFC\xD6\xD8\xB8\xB4\xA1\xA3");  // W键重复。
  const Painted marked = paintedBox(control(Control::keyBox2));
  EXPECT_EQ(marked.text, RGB(255, 0, 0));
  EXPECT_EQ(marked.background, RGB(255, 214, 153));
  EXPECT_EQ(paintedBox(control(Control::keyBox3)).background, RGB(255, 255, 255));
  HWND tips = reasonTips();
  ASSERT_NE(tips, nullptr);
  EXPECT_EQ(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), 2);
  TTTOOLINFOW tool = {};
  wchar_t text[128] = {};
  tool.cbSize = TTTOOLINFOW_V1_SIZE;
  tool.hwnd = GetParent(control(Control::keyBox2));
  tool.uId = reinterpret_cast<UINT_PTR>(control(Control::keyBox2));
  tool.uFlags = TTF_IDISHWND;
  tool.lpszText = text;
  SendMessageW(tips, TTM_GETTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  EXPECT_EQ(std::wstring(text), L"W键重复。");
  EXPECT_TRUE(fontDrawsAll(tips, text));
  mainWindow().setWarning(Control::keyBox2, "");
  EXPECT_EQ(paintedBox(control(Control::keyBox2)).background, RGB(255, 255, 255));
  EXPECT_EQ(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), 0);
  mainWindow().setTextColour(Control::keyBox2, noColour);
}

// What the status line may say of keys that do nothing is measured in the line's own font.
TEST_F(MainWindowTest, TheStatusLineMeasuresTextsInItsOwnFontAndDrawsTheirGlyphs) {
  EXPECT_EQ(mainWindow().width(Control::statusLine), controlSpec(Control::statusLine).width);
  const int shortText = mainWindow().textWidth(Control::statusLine, "Q\xBC\xFC");                      // Q键
  const int longer = mainWindow().textWidth(Control::statusLine, "Q\xBC\xFC\xB1\xBB\xD5\xBC\xD3\xC3");  // Q键被占用
  EXPECT_GT(shortText, 0);
  EXPECT_GT(longer, shortText);
  EXPECT_LE(longer, mainWindow().width(Control::statusLine));
  EXPECT_TRUE(fontDrawsAll(control(Control::statusLine), screenText(noticeTexts())));
}

TEST_F(MainWindowTest, ASecondStartsMessageAndWorkLeftForLaterRaiseTheirEvents) {
  PostMessageW(window(), secondStartMessage(), 0, 0);
  mainWindow().postLater();
  EXPECT_TRUE(events.seen.empty()) << "both are posted";
  pump();
  EXPECT_EQ(events.seen, (std::vector<std::string>{"secondStart", "laterWork"}));
}

TEST_F(MainWindowTest, HotkeyForwardToTheSinkLabelRaisesHotkeyFired) {
  SendMessageA(control(Control::hotkeySink), hotkeyForwardMessage, 33005, 0);
  EXPECT_EQ(events.seen, (std::vector<std::string>{"hotkeyFired 33005"}));
}

TEST_F(MainWindowTest, TrayCallbackMapsMouseMessagesToEvents) {
  for (LPARAM mouse : {0x0200, 0x0201, 0x0202, 0x0203, 0x0204, 0x0205, 0x007B, 0x0207, 0x0405}) {
    SendMessageA(window(), trayCallbackMessage, 100, mouse);
  }
  EXPECT_EQ(events.seen,
            (std::vector<std::string>{"trayEvent 1", "trayEvent 2", "trayEvent 3", "trayEvent 3", "trayEvent 4"}));
}

TEST_F(MainWindowTest, WindowStateReadsZeroNormalAndTwoMinimised) {
  EXPECT_EQ(mainWindow().windowState(), windowNormal);
  ShowWindow(window(), SW_MINIMIZE);
  pump();
  EXPECT_EQ(mainWindow().windowState(), windowMinimised);
  EXPECT_TRUE(contains(events.seen, "positionChanged"));
  mainWindow().setWindowState(windowNormal);
  pump();
  EXPECT_EQ(mainWindow().windowState(), windowNormal);
  mainWindow().setVisible(false);
  mainWindow().setWindowState(windowMinimised);  // stored only: the window is hidden
  EXPECT_FALSE(IsIconic(window()));
  mainWindow().setVisible(true);
  pump();
}

TEST_F(MainWindowTest, IconImageIsTheIconFileOfTheExecutable) {
  const Bytes image = mainWindow().iconImage();
  std::ifstream file(TAVRIK_ICON_FILE, std::ios::binary);
  const Bytes expected((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(image, expected);
  EXPECT_EQ(image.size(), 3262u);  // one 32 x 32 image at 24 bits
}

TEST_F(MainWindowTest, CloseAndQueryEndSessionRaiseCanBeClosed) {
  SendMessageA(window(), WM_CLOSE, 0, 0);
  SendMessageA(window(), WM_QUERYENDSESSION, 0, 0);
  EXPECT_EQ(events.seen, (std::vector<std::string>{"canBeClosed", "canBeClosed"}));
  EXPECT_TRUE(IsWindow(window()));  // the real handler ends the process; the window itself stays
}

// Last: destroys the window.
TEST_F(MainWindowTest, ZZRequestDestroyIsQueuedAndRaisesWillBeDestroyed) {
  mainWindow().requestDestroy();
  EXPECT_TRUE(events.seen.empty());
  pump();
  EXPECT_EQ(events.seen, (std::vector<std::string>{"willBeDestroyed"}));
  EXPECT_FALSE(IsWindow(window()));
}

}  // namespace
