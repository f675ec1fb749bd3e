#include "app/web_view_guard.h"

#include "base/ascii.h"
#include "net/remote_texts.h"

const char* const blankPage = "about:blank";

bool viewMayGoTo(const Text& address) {
  return isWebAddress(address, true) || sameIgnoringAsciiCase(address, blankPage);
}

bool viewMustLeave(const Text& eventAddress, const Text& browserAddress) {
  return (!eventAddress.empty() && !viewMayGoTo(eventAddress)) ||
         (!browserAddress.empty() && !viewMayGoTo(browserAddress));
}
