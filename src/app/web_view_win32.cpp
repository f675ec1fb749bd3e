#include "app/web_view_win32.h"

#include <exdisp.h>
#include <ocidl.h>
#include <ole2.h>

#include <new>

#include "app/screen_text_win32.h"
#include "app/web_view_guard.h"
#include "net/remote_texts.h"

// The system's WebBrowser control, in place inside the host window. The view only ever shows a
// page the program points it at, so the container offers the least an in-place object needs:
// a client site, an in-place site and a frame that all say "nothing to do". Every failure is
// silent: without an HTML engine (as under Wine with mshtml switched off) there is no view.
namespace {

const CLSID webBrowserClass = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
const IID webBrowser2Interface = {0xD30C1661, 0xCDAF, 0x11D0, {0x8A, 0x3E, 0x00, 0xC0, 0x4F, 0xC9, 0xE2, 0x6E}};
const IID webBrowserEvents2 = {0x34A715A0, 0x6587, 0x11D0, {0x92, 0x4A, 0x00, 0x20, 0xAF, 0xC7, 0xAC, 0x4D}};

// DWebBrowserEvents2's numbers for the events the guard answers.
constexpr DISPID beforeNavigate2 = 250;
constexpr DISPID newWindow2 = 251;
constexpr DISPID navigateComplete2 = 252;
constexpr DISPID documentComplete = 259;
constexpr DISPID navigateError = 271;
constexpr DISPID newWindow3 = 273;

// An event's argument n as the browser lists them (the last one first), seen through a reference.
VARIANT* argument(DISPPARAMS* params, UINT n, UINT count) {
  if (!params || params->cArgs != count || !params->rgvarg) return nullptr;
  VARIANT* value = &params->rgvarg[count - 1 - n];
  while (value && V_VT(value) == (VT_BYREF | VT_VARIANT)) value = V_VARIANTREF(value);
  return value;
}

// The address as a text, each character outside ASCII as "?": what is decided is its scheme.
Text addressOf(const OLECHAR* units) {
  Text address;
  for (const OLECHAR* c = units; c && *c; ++c) address.push_back(*c < 0x80 ? static_cast<char>(*c) : '?');
  return address;
}

Text addressOf(const VARIANT* value) {
  return value && V_VT(value) == VT_BSTR ? addressOf(V_BSTR(value)) : Text();
}

// Where the browser says it is: after a server's redirect, the address it was sent on to.
Text locationOf(IWebBrowser2* browser) {
  BSTR location = nullptr;
  if (!browser || FAILED(browser->get_LocationURL(&location))) return Text();
  const Text address = addressOf(location);
  SysFreeString(location);
  return address;
}

void navigateTo(IWebBrowser2* browser, const std::wstring& address) {
  BSTR url = SysAllocStringLen(address.data(), static_cast<UINT>(address.size()));
  if (!url) return;
  VARIANT none;
  VariantInit(&none);
  browser->Navigate(url, &none, &none, &none, &none);
  SysFreeString(url);
}

void setCancel(VARIANT* cancel, bool stop) {
  if (cancel && V_VT(cancel) == (VT_BYREF | VT_BOOL) && V_BOOLREF(cancel)) *V_BOOLREF(cancel) = stop ? VARIANT_TRUE : VARIANT_FALSE;
}

// Answers the browser's events in an https build: a navigation (the program's own, a page's
// redirect, refresh or frame) goes ahead only to an https:// address or the blank page, a new
// window only to an https:// address. NewWindow2 names no address, so every such window is
// refused; NewWindow3 names it. A server's redirect raises no navigation to cancel: when the view
// has arrived anywhere else (the page or a frame came, or failed to come), it is stopped and sent
// to the blank page, and the browser shows no error page of its own over it.
struct NavigationGuard final : IDispatch {
  LONG references = 1;
  // The view's browser, which holds the guard: not held in turn.
  IWebBrowser2* browser = nullptr;

  // True when the view was sent away.
  bool leaveUnlessAllowed(const VARIANT* arrivedAt) {
    if (!browser || !viewMustLeave(addressOf(arrivedAt), locationOf(browser))) return false;
    browser->Stop();
    navigateTo(browser, screenText(blankPage));
    return true;
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, webBrowserEvents2)) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID event, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    switch (event) {
      case beforeNavigate2:  // (pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel)
        setCancel(argument(params, 6, 7), !viewMayGoTo(addressOf(argument(params, 1, 7))));
        break;
      case navigateComplete2:  // (pDisp, URL)
      case documentComplete:   // (pDisp, URL)
        leaveUnlessAllowed(argument(params, 1, 2));
        break;
      case navigateError:  // (pDisp, URL, TargetFrameName, StatusCode, Cancel)
        if (leaveUnlessAllowed(argument(params, 1, 5))) setCancel(argument(params, 4, 5), true);
        break;
      case newWindow2:  // (ppDisp, Cancel)
        setCancel(argument(params, 1, 2), true);
        break;
      case newWindow3:  // (ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl)
        setCancel(argument(params, 1, 5), !isWebAddress(addressOf(argument(params, 4, 5)), true));
        break;
      default:
        break;
    }
    return S_OK;
  }
};

}  // namespace

struct WebView final : IOleClientSite, IOleInPlaceSite, IOleInPlaceFrame {
  HWND host = nullptr;
  IOleObject* object = nullptr;
  IWebBrowser2* browser = nullptr;
  bool started = false;
  bool httpsOnly = false;
  NavigationGuard* guard = nullptr;
  LONG references = 1;

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite)) {
      *out = static_cast<IOleClientSite*>(this);
    } else if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceSite)) {
      *out = static_cast<IOleInPlaceSite*>(this);
    } else if (IsEqualIID(iid, IID_IOleInPlaceUIWindow) || IsEqualIID(iid, IID_IOleInPlaceFrame)) {
      *out = static_cast<IOleInPlaceFrame*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IOleClientSite
  STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
    if (moniker) *moniker = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetContainer(IOleContainer** container) override {
    if (container) *container = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow (the site and the frame share it)
  STDMETHODIMP GetWindow(HWND* window) override {
    if (!window) return E_POINTER;
    *window = host;
    return S_OK;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnUIActivate() override { return S_OK; }
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position, LPRECT clip,
                                LPOLEINPLACEFRAMEINFO info) override {
    if (frame) {
      *frame = this;
      AddRef();
    }
    if (document) *document = nullptr;
    if (position) GetClientRect(host, position);
    if (clip) GetClientRect(host, clip);
    if (info) {
      info->fMDIApp = FALSE;
      info->hwndFrame = GetAncestor(host, GA_ROOT);
      info->haccel = nullptr;
      info->cAccelEntries = 0;
    }
    return S_OK;
  }
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
  STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
  STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
  STDMETHODIMP OnPosRectChange(LPCRECT position) override {
    IOleInPlaceObject* inPlace = nullptr;
    if (object && SUCCEEDED(object->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace)))) {
      inPlace->SetObjectRects(position, position);
      inPlace->Release();
    }
    return S_OK;
  }

  // IOleInPlaceUIWindow
  STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }

  // IOleInPlaceFrame
  STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
  STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }
};

namespace {

// The guard goes in before the first navigation; a browser that does not take it is not used.
bool watchNavigations(WebView* view, IOleObject* object, IWebBrowser2* browser) {
  IConnectionPointContainer* container = nullptr;
  if (FAILED(object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))) || !container) {
    return false;
  }
  IConnectionPoint* point = nullptr;
  const bool found = SUCCEEDED(container->FindConnectionPoint(webBrowserEvents2, &point)) && point;
  container->Release();
  if (!found) return false;
  NavigationGuard* guard = new (std::nothrow) NavigationGuard;
  if (guard) guard->browser = browser;
  DWORD cookie = 0;
  const bool advised = guard && SUCCEEDED(point->Advise(static_cast<IDispatch*>(guard), &cookie));
  point->Release();
  if (!advised) {
    if (guard) guard->Release();
    return false;
  }
  // The browser holds the guard for as long as the view lives: the view is never taken down
  // before the program ends.
  view->guard = guard;
  return true;
}

// The browser comes into being at the first navigation, once start-up has fetched its texts:
// created with the window, the 32-bit WebBrowser under Wine brought the process down when its
// first page was bound after the fetches.
void startBrowser(WebView* view) {
  view->started = true;
  IOleObject* object = nullptr;
  if (FAILED(CoCreateInstance(webBrowserClass, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                              reinterpret_cast<void**>(&object))) ||
      !object) {
    return;
  }
  RECT area = {};
  GetClientRect(view->host, &area);
  IWebBrowser2* browser = nullptr;
  if (FAILED(object->SetClientSite(static_cast<IOleClientSite*>(view))) ||
      FAILED(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(view), 0, view->host, &area)) ||
      FAILED(object->QueryInterface(webBrowser2Interface, reinterpret_cast<void**>(&browser))) || !browser ||
      (view->httpsOnly && !watchNavigations(view, object, browser))) {
    if (browser) browser->Release();
    object->Close(OLECLOSE_NOSAVE);
    object->SetClientSite(nullptr);
    object->Release();
    return;
  }
  view->object = object;
  view->browser = browser;
}

}  // namespace

WebView* createWebView(HWND host, bool httpsOnly) {
  if (!host) return nullptr;
  WebView* view = new (std::nothrow) WebView;
  if (view) {
    view->host = host;
    view->httpsOnly = httpsOnly;
  }
  return view;
}

IDispatch* webViewEventSink(WebView* view) { return view && view->guard ? static_cast<IDispatch*>(view->guard) : nullptr; }

void navigateWebView(WebView* view, const Text& address) {
  if (!view) return;
  if (!view->started) startBrowser(view);
  if (!view->browser) return;
  navigateTo(view->browser, screenText(address));
}

Text webViewAddress(WebView* view) { return view ? locationOf(view->browser) : Text(); }
