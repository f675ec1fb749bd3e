#pragma once
// Where an https build's hidden view may go, and where it may stay. Whatever a page sends the view
// to over plain http (a redirect, a refresh, a frame) anyone on the path could have answered, the
// server's own redirects included; the blank page asks no server for anything.
#include "base/text.h"

// The page the view is sent to when it arrived where it may not be.
extern const char* const blankPage;  // "about:blank"

// A navigation of the view or of a frame in its page may go ahead: to an https:// address, or to
// the blank page.
bool viewMayGoTo(const Text& address);

// The view arrived somewhere (a navigation completed, a document loaded or failed to load): it is
// sent to the blank page when the address the event names, or the one the browser says it is at,
// is one it may not go to. A server's redirect moves the browser with no navigation of its own to
// cancel, and the browser may name the address it was sent to rather than the one it came to. An
// empty address is one that was not said.
bool viewMustLeave(const Text& eventAddress, const Text& browserAddress);
