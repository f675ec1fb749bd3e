#pragma once
// The hidden HTML view: the system's WebBrowser control hosted in a child window.
#include <windows.h>

#include "base/text.h"
#include "net/publisher.h"

struct WebView;

// The view of the host window; the WebBrowser control is embedded at the first navigation, and
// when it cannot be, navigating does nothing. With httpsOnly (an https build) the view never
// leaves https: every navigation and every new window the browser announces (a page's redirect,
// refresh, frame or window.open included) goes ahead only to an https:// address, and a view that
// arrived anywhere else all the same (a server's redirect to plain http) is sent to the blank
// page (web_view_guard.h); a browser that cannot be watched so is not used at all.
WebView* createWebView(HWND host, bool httpsOnly = publisherHttpsOnly());
void navigateWebView(WebView* view, const Text& address);

// Where the view's browser says it is, each character outside ASCII as "?"; empty before the
// first navigation.
Text webViewAddress(WebView* view);

// What the view's browser is told about its events (DWebBrowserEvents2), for a test to call as the
// browser would; null before the first navigation, and when the view does not watch them.
IDispatch* webViewEventSink(WebView* view);
