// The texts the program hands to Windows outside its window, under whatever code page the test
// runs: the update question in a message box and the tray icon's tip.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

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
  bool found = false;
};

DWORD WINAPI readAndAnswerNo(LPVOID parameter) {
  auto* seen = static_cast<SeenQuestion*>(parameter);
  HWND box = nullptr;
  for (int i = 0; i < 200 && !box; ++i) {
    Sleep(25);
    box = FindWindowW(L"#32770", nullptr);
  }
  if (!box) return 0;
  Sleep(200);  // let the box finish its activation
  seen->found = true;
  seen->caption = shown(box);
  seen->text = shown(GetDlgItem(box, 0xFFFF));
  for (int id : {0xFFFF, IDYES, IDNO}) {
    HWND item = GetDlgItem(box, id);
    if (item && !fontDrawsAll(item, shown(item))) seen->unreadable.push_back(shown(item));
  }
  PostMessageW(GetDlgItem(box, IDNO), BM_CLICK, 0, 0);
  return 0;
}

TEST(UpdateQuestion, ReadsAsItsChineseWithGlyphsForEveryTextOfTheBox) {
  SeenQuestion seen;
  HANDLE reader = CreateThread(nullptr, 0, readAndAnswerNo, &seen, 0, nullptr);
  ASSERT_NE(reader, nullptr);
  const int answer = showMessageBox(nullptr, updateQuestionText, updateQuestionCaption, MB_YESNO | MB_TASKMODAL);
  WaitForSingleObject(reader, 10000);
  CloseHandle(reader);
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(answer, IDNO);
  EXPECT_EQ(seen.caption, L"发现更新！");
  EXPECT_EQ(seen.text, L"发现版本更新 点击是下载更新！否暂不更新");
  EXPECT_TRUE(seen.unreadable.empty()) << "drawn as boxes: " << seen.unreadable.size() << " texts";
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
