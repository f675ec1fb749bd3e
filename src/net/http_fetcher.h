#pragma once
// One HTTP request through WinINet on a worker thread of its own; the user-interface thread
// waits for it while the caller's message pump keeps dispatching. The URL, header and cookie
// rules are plain text work and live in the platform-free core; fetch itself is Windows only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/message_pump.h"
#include "base/text.h"

// Far beyond any text the program fetches, and small enough that the body, its copy in the
// hand-off record and the caller's copy still fit a 32-bit address space together.
constexpr std::size_t defaultFetchBodyLimit = std::size_t(128) << 20;

struct HttpFetcher {
  MessagePump& pump;
  // The largest response body a fetch takes; a larger one fails the fetch.
  std::size_t bodyLimit = defaultFetchBodyLimit;

  // Blocks until the worker has ended or a wait of timeoutSeconds (0 means 90) passed without
  // input; runs the pump after every wait. An empty block on any failure. responseHeaders, when
  // given, receives the raw headers the worker handed back, success or not.
  Bytes fetch(const Text& url, const Text& method = Text(), const Text& proxy = Text(), const Text& userName = Text(),
              const Text& password = Text(), const Text& extraHeaders = Text(), const Text& body = Text(),
              std::int32_t timeoutSeconds = 0, Text* responseHeaders = nullptr) const;

  // The host in lower case; with keepPort the ":port" after it stays.
  static Text hostOf(const Text& url, bool keepPort);
  // Begins with "/".
  static Text pathOf(const Text& url);
  // 80 (443 for https) unless the host carries ":port".
  static int portOf(const Text& url);
  // Begins with "https://" (lower case, as "http://" is recognised): the request goes over TLS,
  // with the system's certificate checks.
  static bool isSecure(const Text& url);
};

// A secure request's response counts only when it still came over TLS: WinINet follows a
// redirect from https to plain http without a word. finalUrl is where the response came from.
bool stayedOnHttps(const Text& finalUrl, bool channelSecure);

// A secure request follows its redirects itself, at most this many, each only to an https://
// address: WinINet's own following went through a plain http hop (https, http, https) without a
// word, and on that hop anyone could send the request anywhere. A plain request lets WinINet
// follow, as it always did.
constexpr int secureRedirectLimit = 5;

// The answers that send a request on to the address in their Location header.
bool isRedirectStatus(unsigned status);

// Where a redirect of a secure request leads: Location resolved against the address that
// answered (a path, a path relative to its folder, or //host/path), without its fragment. Empty
// when it leads to any other scheme than https.
Text secureRedirectTarget(const Text& from, const Text& location);

// The method the next hop is asked with: 303 turns any request into GET, and 301 and 302 turn a
// POST into GET, as browsers do; 307 and 308 keep the method and its body.
Text redirectedMethod(const Text& method, unsigned status);

// Byte searches over ANSI texts: positions count from 0, a match never begins on the trail byte
// of a GBK double-byte character, and ignoreCase folds ASCII letters only.
constexpr std::size_t notFound = static_cast<std::size_t>(-1);
std::size_t findText(const Text& text, const Text& wanted, std::size_t from = 0, bool ignoreCase = false);
bool containsIgnoringCase(const Text& text, const Text& wanted);

// Nothing left once every space and every ideographic space (A1 A1) is taken out.
bool isBlank(const Text& text);

// Which send the method leads to: empty and GET (any case) get, POST posts, others send nothing.
enum class RequestVerb { Get, Post, Unsupported };
RequestVerb verbOf(const Text& method);

// The request's header text: the caller's lines first, then the Accept, Referer and
// Accept-Language defaults the caller did not give; a POST with a body adds its Content-Type
// (unless given) and always its Content-Length.
Text composeHeaders(const Text& extraHeaders, const Text& url, RequestVerb verb, const Text& body);

// What InternetOpenA is given for the proxy: empty means direct access.
Text proxyListOf(const Text& proxy);

// One "Set-Cookie: " line of the raw response headers, split as the cookie store is given it.
struct CookieLine {
  Text name;  // empty: no name
  Text data;
  bool operator==(const CookieLine& other) const { return name == other.name && data == other.data; }
};
std::vector<CookieLine> cookieLinesOf(const Text& rawHeaders);
