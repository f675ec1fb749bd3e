// The texts the program hands to Windows outside its window, under whatever code page the test
// runs: the update question in a message box and the tray icon's tip.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "app/glyph_fonts_win32.h"
#include "app/screen_text_win32.h"
#include "screen_reading.h"
#include "app/tray.h"
#include "app/tray_win32.h"
#include "net/remote_texts.h"

namespace {

// What a person saw of the question, read while it was open.
struct SeenQuestion {
  std::wstring caption;
  std::wstring text;
  std::vector<std::wstring> unreadable;  // texts of the box drawn with a font that lacks their glyphs
  bool textFits = false;                 // the question's text fits its place, drawn in its font
  bool found = false;
};

constexpr const wchar_t* questionCaption = L"发现更新！";
constexpr const wchar_t* otherDialogCaption = L"另一个对话框";

HWND waitForDialog(const wchar_t* caption) {
  HWND box = nullptr;
  for (int i = 0; i < 2400 && !box; ++i) {
    Sleep(25);
    box = FindWindowW(L"#32770", caption);
  }
  return box;
}

// Whether the text, broken into lines as the static control breaks it, fits the control's area.
bool fitsItsPlace(HWND control) {
  RECT place = {};
  GetClientRect(control, &place);
  RECT needed = {0, 0, place.right, 0};
  const std::wstring text = shown(control);
  HDC dc = GetDC(control);
  HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  DrawTextW(dc, text.c_str(), -1, &needed, DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return needed.right <= place.right && needed.bottom <= place.bottom;
}

struct Reader {
  SeenQuestion seen;
  bool waitForOtherDialog = false;
  bool otherDialogWasUp = false;  // the other dialog opened while the question was up
};

DWORD WINAPI readAndAnswerNo(LPVOID parameter) {
  auto* reader = static_cast<Reader*>(parameter);
  SeenQuestion& seen = reader->seen;
  HWND box = waitForDialog(questionCaption);
  if (!box) return 0;
  if (reader->waitForOtherDialog) reader->otherDialogWasUp = waitForDialog(otherDialogCaption) != nullptr;
  // The box exists from its creation on, before its dialog procedure has set its texts and fonts
  // and shown it. Then the asking thread runs the box's message loop, from which alone it answers
  // a message sent from here: shown, and answered, the box is ready.
  for (int i = 0; i < 2400 && !IsWindowVisible(box); ++i) Sleep(25);
  SendMessageW(box, WM_NULL, 0, 0);
  seen.found = true;
  seen.caption = shown(box);
  seen.text = shown(GetDlgItem(box, 0xFFFF));
  seen.textFits = fitsItsPlace(GetDlgItem(box, 0xFFFF));
  for (int id : {0xFFFF, IDYES, IDNO}) {
    HWND item = GetDlgItem(box, id);
    if (item && !fontDrawsAll(item, shown(item))) seen.unreadable.push_back(shown(item));
  }
  PostMessageW(GetDlgItem(box, IDNO), BM_CLICK, 0, 0);
  return 0;
}

int askTheUpdateQuestion(Reader& reader) {
  HANDLE thread = CreateThread(nullptr, 0, readAndAnswerNo, &reader, 0, nullptr);
  if (!thread) return 0;
  const int answer = showMessageBox(nullptr, updateQuestionText, updateQuestionCaption, MB_YESNO | MB_TASKMODAL);
  WaitForSingleObject(thread, 10000);
  CloseHandle(thread);
  return answer;
}

// Run in prefixes first booted under zh_CN and under C: the box's font comes from the prefix
// ("MS Shell Dlg" is SimSun in the one and Tahoma in the other), the button texts from the code page.
TEST(UpdateQuestion, ReadsAsItsChineseWithGlyphsForEveryTextOfTheBox) {
  Reader reader;
  const int answer = askTheUpdateQuestion(reader);
  const SeenQuestion& seen = reader.seen;
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(answer, IDNO);
  EXPECT_EQ(seen.caption, questionCaption);
  EXPECT_EQ(seen.text, L"发现版本更新 点击是下载更新！否暂不更新");
  EXPECT_TRUE(seen.unreadable.empty()) << "drawn as boxes: " << seen.unreadable.size() << " texts";
  EXPECT_TRUE(seen.textFits) << "the question is cut off: the box was laid out for another font";
}

// Another dialog of the thread (such as a script-error dialog of the hidden page) that opens while
// the question is up keeps the font it was given, and that font outlives the question.
struct OtherDialog {
  HWND window = nullptr;
  HWND label = nullptr;
  HFONT font = nullptr;
};
OtherDialog other;

void CALLBACK openOtherDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  other.window = CreateWindowExW(0, L"#32770", otherDialogCaption, WS_POPUP | WS_CAPTION, 10, 10, 300, 120, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
  other.label = CreateWindowExW(0, L"STATIC", L"脚本错误", WS_CHILD | WS_VISIBLE, 10, 10, 200, 20, other.window, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  SendMessageW(other.label, WM_SETFONT, reinterpret_cast<WPARAM>(other.font), FALSE);
  ShowWindow(other.window, SW_SHOW);
}

TEST(UpdateQuestion, LeavesTheFontsOfAnotherDialogOfTheThreadAlone) {
  other.font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
  ASSERT_FALSE(drawsEveryCharacter(other.font, L"脚本错误")) << "the test needs a font without Chinese";
  SetTimer(nullptr, 0, 50, openOtherDialog);  // fires inside the question's own message loop
  Reader reader;
  reader.waitForOtherDialog = true;
  EXPECT_EQ(askTheUpdateQuestion(reader), IDNO);
  ASSERT_TRUE(reader.otherDialogWasUp);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(other.label, WM_GETFONT, 0, 0)), other.font);
  EXPECT_EQ(GetObjectType(other.font), static_cast<DWORD>(OBJ_FONT));
  EXPECT_TRUE(reader.seen.unreadable.empty());
  DestroyWindow(other.window);
  DeleteObject(other.font);
}

// A font handed over is kept when it has the glyphs and deleted when a fallback takes its place.
TEST(FontWithGlyphs, KeepsAFontThatDrawsTheTextAndDeletesOneThatIsReplaced) {
  const std::wstring chinese = L"发现版本更新 点击是下载更新！否暂不更新";
  HFONT tahoma = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
  ASSERT_FALSE(drawsEveryCharacter(tahoma, chinese));
  OwnedFont replaced = fontWithGlyphs(OwnedFont(tahoma), chinese);
  EXPECT_NE(replaced.get(), tahoma);
  EXPECT_TRUE(drawsEveryCharacter(replaced.get(), chinese));
  EXPECT_EQ(GetObjectType(tahoma), 0u) << "the replaced font was never deleted";
  LOGFONTW look = {};
  ASSERT_TRUE(GetObjectW(replaced.get(), sizeof look, &look));
  EXPECT_EQ(look.lfHeight, -11);

  const HFONT fitting = replaced.get();
  OwnedFont kept = fontWithGlyphs(std::move(replaced), chinese);
  EXPECT_EQ(kept.get(), fitting);
  EXPECT_EQ(GetObjectType(fitting), static_cast<DWORD>(OBJ_FONT));
  kept.reset();
  EXPECT_EQ(GetObjectType(fitting), 0u);
}

TEST(TrayTip, GoesToTheShellAsItsChineseInTheUnicodeRecord) {
  HICON icon = LoadIcon(nullptr, IDI_APPLICATION);
  const NOTIFYICONDATAW wide = wideTrayRecord(trayRecord(TrayAction::Add, nullptr, icon, trayTip()));
  EXPECT_EQ(wide.cbSize, static_cast<DWORD>(NOTIFYICONDATAW_V1_SIZE));
  EXPECT_EQ(std::wstring(wide.szTip), L"魔兽争霸显血+改键工具 1.52");
  EXPECT_EQ(wide.uID, trayIconId);
  EXPECT_EQ(wide.uFlags, trayFlagsShown);
  EXPECT_EQ(wide.uCallbackMessage, trayCallbackId);
  EXPECT_EQ(wide.hIcon, icon);
  // The longest tip the record carries still ends inside the Unicode record's field.
  const NOTIFYICONDATAW longest = wideTrayRecord(trayRecord(TrayAction::Add, nullptr, icon, Text(100, 'x')));
  EXPECT_EQ(std::wstring(longest.szTip), std::wstring(trayTipLimit, L'x'));
}

}  // namespace

namespace {

// The program's one conversion between GBK and UTF-16, under whatever code page the test runs:
// code page 936 is named, so the results never depend on the system's.
TEST(GbkConversion, NamesCodePage936AndTurnWhatDoesNotConvertIntoQuestionMarks) {
  EXPECT_EQ(utf16FromGbk(Text("\xD7\xB4\xCC\xAC: \xD2\xD1\xB8\xC4\xBC\xFC")), L"状态: 已改键");
  EXPECT_EQ(gbkFromUtf16(L"状态: 已改键"), Text("\xD7\xB4\xCC\xAC: \xD2\xD1\xB8\xC4\xBC\xFC"));
  EXPECT_EQ(utf16FromGbk(Text()), L"");
  EXPECT_EQ(gbkFromUtf16(L""), Text());
  // A lone lead byte at the end (keypad minus captures as BD and then 键's BC FC, read two by two).
  EXPECT_EQ(utf16FromGbk(Text("A\xBD")), L"A?");
  // Korean has no GBK bytes; the characters around it keep theirs.
  EXPECT_EQ(gbkFromUtf16(L"键\uAC8C键"), Text("\xBC\xFC?\xBC\xFC"));
}

TEST(GbkConversion, IntoAFixedBufferCutsToFitAndAlwaysEndsTheText) {
  wchar_t buffer[4];
  wmemset(buffer, L'x', 4);
  utf16FromGbk("\xC4\xDA\xB4\xE6", buffer, 4);  // 内存
  EXPECT_EQ(std::wstring(buffer), L"内存");
  utf16FromGbk("abcdef", buffer, 4);
  EXPECT_EQ(buffer[3], L'\0');
  EXPECT_LE(std::wstring(buffer).size(), 3u);
}

}  // namespace
