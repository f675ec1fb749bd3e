#include <gtest/gtest.h>

#include "app/web_view_guard.h"

namespace {

TEST(WebViewGuard, TheViewGoesOnlyToHttpsAndToTheBlankPage) {
  const struct {
    const char* address;
    bool mayGo;
  } cases[] = {
      {"https://127.0.0.1/omra/tj.htm", true},
      {"HTTPS://example.com/", true},
      {"about:blank", true},
      {"About:Blank", true},
      {"http://example.com/", false},
      {"about:blank#x", false},
      {"about:home", false},
      {"file:///C:/windows/win.ini", false},
      {"res://ieframe.dll/navcancl.htm", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(viewMayGoTo(c.address), c.mayGo) << c.address;
}

// A server's redirect to plain http moves the browser without a navigation of its own: the event
// that follows may name the https address the view was sent to, while the browser is at the plain
// one. Either one that is not https sends the view to the blank page, which does not send it on.
TEST(WebViewGuard, TheViewLeavesWhereverTheEventOrTheBrowserSaysItIsNotOnHttps) {
  const struct {
    const char* event;
    const char* browser;
    bool leave;
  } cases[] = {
      {"https://127.0.0.1/ad.htm", "https://127.0.0.1/ad.htm", false},
      {"http://127.0.0.1/ad.htm", "http://127.0.0.1/ad.htm", true},
      {"https://127.0.0.1/ad.htm", "http://127.0.0.1/plain.htm", true},  // the redirect's target
      {"http://127.0.0.1/frame.htm", "https://127.0.0.1/ad.htm", true},  // a frame on plain http
      {"about:blank", "about:blank", false},
      {"about:blank", "", false},
      {"", "https://127.0.0.1/ad.htm", false},
      {"", "http://127.0.0.1/ad.htm", true},
      {"http://127.0.0.1/ad.htm", "", true},
      {"", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(viewMustLeave(c.event, c.browser), c.leave) << c.event << " / " << c.browser;
  }
}

}  // namespace
