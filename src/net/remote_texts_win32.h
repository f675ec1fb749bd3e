#pragma once
// The Windows side of the remote texts' fetches: HttpFetcher, with the caller's message pump.
#include "net/http_fetcher.h"
#include "net/remote_texts.h"

// The fetches through HttpFetcher, with the caller's message pump running while each waits.
struct HttpTextFetcher final : TextFetcher {
  HttpFetcher http;
  explicit HttpTextFetcher(MessagePump& pump) : http{pump} {}
  Bytes fetch(const Text& url, const Text& method, std::int32_t timeoutSeconds) override;
};
