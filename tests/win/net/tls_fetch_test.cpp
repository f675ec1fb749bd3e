// The fetch over TLS against the loopback servers that tls_fetch.py starts for it: one server per
// certificate case, and a plain-http server where a redirect may lead. The test's own Wine prefix
// trusts the test CA; the driver checks afterwards what each server saw.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include <ole2.h>

#include "app/main_window_win32.h"
#include "app/message_pump_win32.h"
#include "app/web_view_win32.h"
#include "net/http_fetcher.h"

namespace {

std::string textOf(const Bytes& b) { return std::string(b.begin(), b.end()); }

// The address of a path on the server the driver started for a case, from TAVRIK_TLS_<CASE>.
std::string serverUrl(const char* scheme, const char* variable, const std::string& path) {
  const char* port = std::getenv(variable);
  return port ? std::string(scheme) + "127.0.0.1:" + port + path : std::string();
}

std::string https(const char* variable, const std::string& path) { return serverUrl("https://", variable, path); }

class TlsFetch : public ::testing::Test {
 protected:
  MainWindowPump pump{mainWindow()};
  HttpFetcher http{pump};
  // A fetch waits its seconds only while no input comes: one that must succeed gets a wait no busy
  // machine outlasts (a TLS handshake and the certificate checks take the client's own time), and
  // one that must fail then fails by the checks, not by the wait.
  Bytes get(const std::string& url, Text* headers = nullptr) {
    return http.fetch(url, "GET", "", "", "", "", "", 120, headers);
  }
  void SetUp() override { ASSERT_FALSE(https("TAVRIK_TLS_GOOD", "/").empty()) << "run through tls_fetch.py"; }
};

TEST_F(TlsFetch, ACertificateFromTheTrustedCaForTheRightNameGivesTheText) {
  Text headers;
  EXPECT_EQ(textOf(get(https("TAVRIK_TLS_GOOD", "/omra/omra2ver.txt"), &headers)), "1.6\r\n");
  EXPECT_EQ(headers.rfind("HTTP/1.1 200", 0), 0u) << headers;
}

TEST_F(TlsFetch, ACertificateThatFailsTheSystemsChecksIsAServerThatCannotBeReached) {
  for (const char* server : {"TAVRIK_TLS_UNTRUSTED", "TAVRIK_TLS_WRONG_NAME", "TAVRIK_TLS_EXPIRED"}) {
    Text headers = "untouched";
    EXPECT_TRUE(get(https(server, "/omra/omra2ver.txt"), &headers).empty()) << server;
    EXPECT_EQ(headers, "") << server;
  }
}

TEST_F(TlsFetch, ARedirectToPlainHttpIsRefusedOneThatStaysOnHttpsIsFollowed) {
  EXPECT_TRUE(get(https("TAVRIK_TLS_GOOD", "/to-plain")).empty());
  EXPECT_EQ(textOf(get(https("TAVRIK_TLS_GOOD", "/to-https"))), "1.6\r\n");
}

// https, a plain http hop, https again: the end is secure, but on the plain hop anyone could have
// sent the request anywhere. Not followed past the https server's own redirect.
TEST_F(TlsFetch, ARedirectChainThroughAPlainHttpHopIsRefused) {
  EXPECT_TRUE(get(https("TAVRIK_TLS_GOOD", "/via-plain")).empty());
}

// Redirects that stay on https are followed, relative ones included, five of them at most.
TEST_F(TlsFetch, RedirectsThatStayOnHttpsAreFollowedFiveAtMost) {
  EXPECT_EQ(textOf(get(https("TAVRIK_TLS_GOOD", "/from-root"))), "1.6\r\n");
  EXPECT_EQ(textOf(get(https("TAVRIK_TLS_GOOD", "/hops/5"))), "1.6\r\n");
  EXPECT_TRUE(get(https("TAVRIK_TLS_GOOD", "/hops/6")).empty());
}

TEST_F(TlsFetch, AServerThatNeverCompletesTheHandshakeGivesTheEmptyBlockAfterTheWait) {
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(http.fetch(https("TAVRIK_TLS_SILENT", "/omra/omra2ver.txt"), "GET", "", "", "", "", "", 1).empty());
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A busy machine only lengthens the wait; the bound tells the one second from the 90 s a fetch
  // given no wait would take.
  EXPECT_GE(waited, 0.9);
  EXPECT_LT(waited, 60.0);
}

TEST_F(TlsFetch, PlainHttpStillWorksBesideIt) {
  EXPECT_EQ(textOf(get(serverUrl("http://", "TAVRIK_TLS_PLAIN", "/plain"))), "plain\r\n");
}

// The view's https page answered by a redirect to plain http: Wine's browser asks the plain
// address with no navigation for the view to cancel, and moves there. Once it has arrived, the
// view is sent to the blank page (the driver checks that the plain page was asked all the same).
TEST_F(TlsFetch, AnHttpsOnlyViewThatARedirectTookToPlainHttpIsSentToTheBlankPage) {
  OleInitialize(nullptr);
  HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 72, 24, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  WebView* view = createWebView(host, true);
  navigateWebView(view, https("TAVRIK_TLS_GOOD", "/view-to-plain"));
  const DWORD until = GetTickCount() + 30000;
  Text address;
  while ((address = webViewAddress(view)) != "about:blank" && GetTickCount() < until) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(20);
  }
  EXPECT_EQ(address, "about:blank");
  DestroyWindow(host);
  OleUninitialize();
}

}  // namespace
