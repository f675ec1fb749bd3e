#include "net/remote_texts_win32.h"

Bytes HttpTextFetcher::fetch(const Text& url, const Text& method, std::int32_t timeoutSeconds) {
  return http.fetch(url, method, Text(), Text(), Text(), Text(), Text(), timeoutSeconds);
}
