#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <ole2.h>

#include <string>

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

// An event as the browser raises it: the arguments in the order the event names them, handed
// over last first; the address as it is or by reference, Cancel as a reference to a VARIANT_BOOL.
struct BrowserEvent {
  DISPID id;
  UINT count;
  UINT urlAt;     // count when the event names no address
  UINT cancelAt;  // count when the event has no Cancel
  bool urlByReference;
};

const BrowserEvent beforeNavigate2{250, 7, 1, 6, true};
const BrowserEvent newWindow2{251, 2, 2, 1, false};
const BrowserEvent navigateComplete2{252, 2, 1, 2, true};
const BrowserEvent documentComplete{259, 2, 1, 2, true};
const BrowserEvent navigateError{271, 5, 1, 4, true};
const BrowserEvent newWindow3{273, 5, 4, 1, false};

// True when the sink told the browser to cancel.
bool cancelled(IDispatch* sink, const BrowserEvent& event, const wchar_t* url) {
  VARIANT args[7];
  for (VARIANT& a : args) VariantInit(&a);
  VARIANT_BOOL cancel = VARIANT_FALSE;
  VARIANT address;
  VariantInit(&address);
  V_VT(&address) = VT_BSTR;
  V_BSTR(&address) = SysAllocString(url);
  for (UINT n = 0; n < event.count; ++n) {
    VARIANT& a = args[event.count - 1 - n];
    if (n == event.cancelAt) {
      V_VT(&a) = VT_BYREF | VT_BOOL;
      V_BOOLREF(&a) = &cancel;
    } else if (n == event.urlAt) {
      if (event.urlByReference) {
        V_VT(&a) = VT_BYREF | VT_VARIANT;
        V_VARIANTREF(&a) = &address;
      } else {
        V_VT(&a) = VT_BSTR;
        V_BSTR(&a) = V_BSTR(&address);
      }
    }
  }
  DISPPARAMS params = {args, nullptr, event.count, 0};
  sink->Invoke(event.id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
  VariantClear(&address);
  return cancel == VARIANT_TRUE;
}

// An https build's view goes only to https:// addresses: its own first page, and whatever a page
// would send it to. Wine's browser here runs no page (its HTML engine is switched off), so a
// page's events are raised the way the browser raises them, on the sink the browser was given.
TEST(WebView, AnHttpsOnlyViewGoesNowhereButHttps) {
  OleInitialize(nullptr);
  LoopbackServer server;
  ASSERT_TRUE(server.running());
  HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 72, 24, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  HWND plainHost = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 72, 24, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  WebView* guarded = createWebView(host, true);
  WebView* plain = createWebView(plainHost, false);
  navigateWebView(guarded, server.url("/refused"));
  IDispatch* sink = webViewEventSink(guarded);
  ASSERT_NE(sink, nullptr) << "the browser was given the guard";

  struct Case {
    const BrowserEvent* event;
    const wchar_t* url;
    bool cancel;
  };
  const Case cases[] = {
      {&beforeNavigate2, L"https://127.0.0.1/omra/tj.htm", false},
      {&beforeNavigate2, L"HTTPS://example.com/", false},
      {&beforeNavigate2, L"http://example.com/", true},
      {&beforeNavigate2, L"file:///C:/windows/win.ini", true},
      {&beforeNavigate2, L"javascript:alert(1)", true},
      {&beforeNavigate2, L"about:blank", false},
      {&beforeNavigate2, L"about:home", true},
      {&beforeNavigate2, L"", true},
      {&newWindow3, L"https://example.com/w", false},
      {&newWindow3, L"http://example.com/w", true},
      {&newWindow2, L"", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cancelled(sink, *c.event, c.url), c.cancel) << c.event->id << " " << std::string(c.url, c.url + wcslen(c.url));
  }

  // The view's own navigation to a plain address never reached the server; the plain view's one,
  // made after it, did.
  navigateWebView(plain, server.url("/plain"));
  EXPECT_TRUE(pumpUntilRequested(server, "/plain"));
  EXPECT_TRUE(server.requestsFor("/refused").empty());
  EXPECT_EQ(webViewEventSink(plain), nullptr) << "a plain build's view is not watched";
  DestroyWindow(plainHost);
  DestroyWindow(host);
  OleUninitialize();
}

// The address the view's browser gives once the messages it posted itself have been handled.
Text settledAddress(WebView* view) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  return webViewAddress(view);
}

bool pumpUntilAt(WebView* view, const Text& address) {
  const DWORD until = GetTickCount() + 20000;
  while (settledAddress(view) != address && GetTickCount() < until) Sleep(20);
  return webViewAddress(view) == address;
}

// A server's redirect to plain http raises no navigation to cancel: the view learns where it
// arrived only when the page came (NavigateComplete2, DocumentComplete) or failed to come
// (NavigateError). Arrived anywhere but https, it is stopped and sent to the blank page, with no
// error page of the browser's own over it; arrived on https, it stays.
TEST(WebView, AnHttpsOnlyViewThatArrivedOffHttpsIsSentToTheBlankPage) {
  OleInitialize(nullptr);
  LoopbackServer server;
  ASSERT_TRUE(server.running());
  const struct {
    const BrowserEvent* event;
    const wchar_t* url;
    bool leave;
  } cases[] = {
      {&navigateComplete2, L"http://127.0.0.1/plain.htm", true},
      {&documentComplete, L"http://127.0.0.1/plain.htm", true},
      {&navigateError, L"http://127.0.0.1/plain.htm", true},
      {&navigateComplete2, L"file:///C:/windows/win.ini", true},
      {&navigateComplete2, L"https://127.0.0.1/omra/tj.htm", false},
      {&documentComplete, L"https://127.0.0.1/omra/tj.htm", false},
      {&navigateError, L"https://127.0.0.1/omra/tj.htm", false},
      {&documentComplete, L"about:blank", false},
  };
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.event->id) + " " + std::string(c.url, c.url + wcslen(c.url));
    HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 72, 24, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    WebView* view = createWebView(host, true);
    // The browser comes with the first navigation, which goes nowhere: its address is plain.
    navigateWebView(view, server.url("/refused"));
    IDispatch* sink = webViewEventSink(view);
    ASSERT_NE(sink, nullptr) << what;
    ASSERT_EQ(settledAddress(view), "") << what;
    const bool cancel = cancelled(sink, *c.event, c.url);
    if (c.leave) {
      EXPECT_TRUE(pumpUntilAt(view, "about:blank")) << what << ": at " << webViewAddress(view);
    } else {
      EXPECT_EQ(settledAddress(view), "") << what;
    }
    EXPECT_EQ(cancel, c.leave && c.event == &navigateError) << what << ": no error page over the blank one";
    DestroyWindow(host);
  }
  EXPECT_TRUE(server.requestsFor("/refused").empty());
  OleUninitialize();
}

}  // namespace
