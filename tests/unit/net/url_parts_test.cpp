#include <gtest/gtest.h>

#include "net/http_fetcher.h"

namespace {

struct UrlCase {
  const char* url;
  const char* host;
  const char* hostWithPort;
  const char* path;
  int port;
};

class UrlParts : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlParts, HostPathAndPort) {
  const UrlCase& c = GetParam();
  EXPECT_EQ(HttpFetcher::hostOf(c.url, false), c.host);
  EXPECT_EQ(HttpFetcher::hostOf(c.url, true), c.hostWithPort);
  EXPECT_EQ(HttpFetcher::pathOf(c.url), c.path);
  EXPECT_EQ(HttpFetcher::portOf(c.url), c.port);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UrlParts,
    ::testing::Values(
        UrlCase{"http://Www.Example.COM:8080/a/b.txt", "www.example.com", "www.example.com:8080", "/a/b.txt", 8080},
        UrlCase{"http://example.com", "example.com", "example.com", "/", 80},
        UrlCase{"example.com/x", "example.com", "example.com", "/x", 80},
        // The scheme is recognised in lower case only: "HTTP:" becomes the host.
        UrlCase{"HTTP://Example.com/x", "http", "http:", "//Example.com/x", 0},
        UrlCase{"http://example.com:/x", "example.com", "example.com:", "/x", 0},
        UrlCase{"", "", "", "/", 80},
        UrlCase{"http://", "", "", "//", 80},
        UrlCase{"http://k: 8080/x", "k", "k: 8080", "/x", 8080},
        UrlCase{"http://k:\t81/x", "k", "k:\t81", "/x", 81},
        UrlCase{"http://k:80abc/x", "k", "k:80abc", "/x", 80},
        UrlCase{"http://k:abc/x", "k", "k:abc", "/x", 0},
        UrlCase{"http://k:8080:9/x", "k", "k:8080:9", "/x", 8080},
        UrlCase{"http://k:1.5e3/x", "k", "k:1.5e3", "/x", 1500},
        UrlCase{"http://k:0x50/x", "k", "k:0x50", "/x", 0},
        UrlCase{"http://k:99999999999/x", "k", "k:99999999999", "/x", 2147483647},
        UrlCase{"http://k:-5/x", "k", "k:-5", "/x", -5},
        UrlCase{"http://127.0.0.1:18080/omra/tc.txt", "127.0.0.1", "127.0.0.1:18080", "/omra/tc.txt", 18080},
        // The host is looked for from the start of the URL, so a host found inside "http" moves
        // the path's start there.
        UrlCase{"http://p/x", "p", "p", "//p/x", 80},
        // A double-byte character keeps its trail byte, even one that looks like a capital.
        UrlCase{"http://A\x81\x41:9/Z", "a\x81\x41", "a\x81\x41:9", "/Z", 9},
        UrlCase{"ftp://h/x", "ftp", "ftp:", "//h/x", 0},
        // A secure URL: "https://" in lower case, port 443 unless given, and the host looked for
        // only after the scheme (the "p" inside "https" is no host).
        UrlCase{"https://Www.Example.COM:8443/a/b.txt", "www.example.com", "www.example.com:8443", "/a/b.txt", 8443},
        UrlCase{"https://example.com", "example.com", "example.com", "/", 443},
        UrlCase{"https://p/x", "p", "p", "/x", 443},
        UrlCase{"https://127.0.0.1:47832/omra/tc.txt", "127.0.0.1", "127.0.0.1:47832", "/omra/tc.txt", 47832},
        // In capitals it is no scheme at all, as "HTTP://" is not.
        UrlCase{"HTTPS://h/x", "https", "https:", "//h/x", 0}));

TEST(SecureUrl, OnlyALowerCaseHttpsSchemeAtTheStart) {
  EXPECT_TRUE(HttpFetcher::isSecure("https://h/x"));
  EXPECT_TRUE(HttpFetcher::isSecure("https://"));
  for (const char* plain : {"http://h/x", "HTTPS://h/x", " https://h/x", "https:/h", "http://h/https://x", ""})
    EXPECT_FALSE(HttpFetcher::isSecure(plain)) << plain;
}

TEST(SecureUrl, AResponseCountsOnlyWhenItStillCameOverTls) {
  EXPECT_TRUE(stayedOnHttps("https://127.0.0.1:8443/omra/tc.txt", true));
  // Redirected to plain http: the new connection is plain, and the address says so.
  EXPECT_FALSE(stayedOnHttps("http://127.0.0.1:8080/omra/tc.txt", false));
  EXPECT_FALSE(stayedOnHttps("http://127.0.0.1:8080/omra/tc.txt", true));
  EXPECT_FALSE(stayedOnHttps("https://127.0.0.1:8443/omra/tc.txt", false));
  EXPECT_FALSE(stayedOnHttps("", true));
}

struct RedirectCase {
  const char* from;
  const char* location;
  const char* to;  // empty: not followed
};

// A secure request goes on only to https://, wherever the Location header points and however it
// spells it.
TEST(SecureRedirect, GoesOnOnlyToAnHttpsAddress) {
  const RedirectCase cases[] = {
      {"https://a.example:8443/omra/x.txt", "https://b.example/y", "https://b.example/y"},
      {"https://a.example/omra/x.txt", "HTTPS://b.example/y", "https://b.example/y"},
      {"https://a.example:8443/omra/x.txt", "/z.txt", "https://a.example:8443/z.txt"},
      {"https://a.example/omra/x.txt?q=1", "z.txt?r=2", "https://a.example/omra/z.txt?r=2"},
      {"https://a.example/x.txt", "z.txt", "https://a.example/z.txt"},
      {"https://a.example/omra/x.txt", "//c.example/w", "https://c.example/w"},
      {"https://a.example/x", "https://b.example/y#top", "https://b.example/y"},
      {"https://a.example/x", "http://b.example/y", ""},
      {"https://a.example/x", "HTTP://b.example/y", ""},
      {"https://a.example/x", "ftp://b.example/y", ""},
      {"https://a.example/x", "javascript:alert(1)", ""},
      {"https://a.example/x", "file:///C:/x", ""},
      {"https://a.example/x", "https:b.example/y", ""},
      {"https://a.example/x", "https://", ""},
      {"https://a.example/x", "", ""},
      {"https://a.example/x", "#top", ""},
      {"http://a.example/x", "/y", ""},  // a plain request is never a secure one's hop
  };
  for (const RedirectCase& c : cases) EXPECT_EQ(secureRedirectTarget(c.from, c.location), c.to) << c.from << " " << c.location;
}

TEST(SecureRedirect, StatusesThatRedirectAndTheMethodOfTheNextHop) {
  for (unsigned status : {301u, 302u, 303u, 307u, 308u}) EXPECT_TRUE(isRedirectStatus(status)) << status;
  for (unsigned status : {0u, 200u, 300u, 304u, 305u, 306u, 404u}) EXPECT_FALSE(isRedirectStatus(status)) << status;
  EXPECT_EQ(redirectedMethod("GET", 302), "GET");
  EXPECT_EQ(redirectedMethod("", 301), "");
  EXPECT_EQ(redirectedMethod("POST", 302), "GET");
  EXPECT_EQ(redirectedMethod("post", 301), "GET");
  EXPECT_EQ(redirectedMethod("POST", 303), "GET");
  EXPECT_EQ(redirectedMethod("POST", 307), "POST");
  EXPECT_EQ(redirectedMethod("POST", 308), "POST");
}

TEST(TextSearch, NeverMatchesOnATrailByte) {
  // B0 2F is not a GBK pair (2F is no trail byte), but B0 41 is: "A" there is half a character.
  EXPECT_EQ(findText("\xB0\x41" "A", "A"), 2u);
  EXPECT_EQ(findText("\xB0\x41" "a", "A", 0, true), 2u);
  EXPECT_EQ(findText("xAx", "a", 0, true), 1u);
  EXPECT_EQ(findText("abc", "", 1), 1u);
  EXPECT_EQ(findText("abc", "", 3), notFound);
  EXPECT_EQ(findText("", ""), notFound);
  EXPECT_EQ(findText("abcabc", "abc", 1), 3u);
}

}  // namespace
