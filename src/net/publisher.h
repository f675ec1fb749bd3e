#pragma once
// The publisher's web server, fixed at build time.
#include "base/text.h"

const Text& publisherHost();
// An https build (TAVRIK_PUBLISHER_HTTPS) reaches its publisher over TLS only and opens or loads
// only https:// pages: a text or page that came over plain HTTP could be anyone's.
bool publisherHttpsOnly();
// "https://" in an https build, "http://" otherwise.
const Text& publisherScheme();
// The scheme and the host alone, no path and no trailing slash.
const Text& homePageUrl();
