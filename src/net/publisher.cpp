#include "net/publisher.h"

#ifndef TAVRIK_PUBLISHER_HOST
#error "TAVRIK_PUBLISHER_HOST comes from the build"
#endif
#ifndef TAVRIK_PUBLISHER_HTTPS
#error "TAVRIK_PUBLISHER_HTTPS comes from the build"
#endif

const Text& publisherHost() {
  static const Text host = TAVRIK_PUBLISHER_HOST;
  return host;
}

bool publisherHttpsOnly() { return TAVRIK_PUBLISHER_HTTPS != 0; }

const Text& publisherScheme() {
  static const Text scheme = publisherHttpsOnly() ? "https://" : "http://";
  return scheme;
}

const Text& homePageUrl() {
  static const Text url = publisherScheme() + publisherHost();
  return url;
}
