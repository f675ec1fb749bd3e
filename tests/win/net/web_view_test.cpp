#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <ole2.h>

#include "app/web_view_win32.h"
#include "loopback_server.h"

namespace {

bool pumpUntilRequested(LoopbackServer& server, const std::string& path) {
  const DWORD until = GetTickCount() + 120000;
  while (server.requestsFor(path).empty() && GetTickCount() < until) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(20);
  }
  return !server.requestsFor(path).empty();
}

// The view asks the server for the page it is pointed at; without a view nothing is asked.
TEST(WebView, LoadsThePageItIsPointedAtAndNothingWithoutAView) {
  OleInitialize(nullptr);
  LoopbackServer server;
  ASSERT_TRUE(server.running());
  HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 72, 24, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(host, nullptr);
  WebView* view = createWebView(host);
  ASSERT_NE(view, nullptr);
  navigateWebView(view, server.url("/omra/tj.htm"));
  EXPECT_TRUE(pumpUntilRequested(server, "/omra/tj.htm"));
  EXPECT_NE(GetWindow(host, GW_CHILD), nullptr) << "the browser sits inside its host window";

  navigateWebView(nullptr, server.url("/nowhere"));
  navigateWebView(view, server.url("/after"));
  EXPECT_TRUE(pumpUntilRequested(server, "/after"));
  EXPECT_TRUE(server.requestsFor("/nowhere").empty());
  DestroyWindow(host);
  OleUninitialize();
}

}  // namespace
