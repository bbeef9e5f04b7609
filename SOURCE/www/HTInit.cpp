// Library set-up: the client profile registers the HTML parser as the only
// converter, the "local" transport, the "file" protocol (preemptive), the
// suffix bindings, the request filters and the event list; nothing else.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "www_private.h"

namespace {

// Holds the tables that a load consults: protocols by access scheme, transports by name, and
// filters run when a request ends. The client profile fills them, and deleting the profile empties
// them together with the anchors, channels, events, bindings and callbacks. A flag lets each of
// the two run only in its turn. Loading must happen between them, since the lookups are made at
// load time.
struct Protocol {
  std::string name;
  std::string transport;
  int port;
  BOOL_WWW preemptive;
  HTProtocolClient *client;
};
// The input generator builds the stream that HTFileOpen puts on a new channel.
struct Transport {
  std::string name;
  int mode;
  HTInputGenerator *input;
  HTInputGenerator *output;
};
// The status selects which results the filter runs for, with HT_ALL for every one; a lower order
// runs earlier.
struct AfterFilter {
  HTNetAfter *after;
  void *param;
  int status;
  int order;
};

std::vector<Protocol> s_protocols;
std::vector<Transport> s_transports;
std::vector<AfterFilter> s_after;
std::string s_appName;
std::string s_appVersion;
bool s_bProfile = false;

// The before-filters of a request (rules and proxies) have nothing to map
// here; the information filter after it records nothing.
int infoFilter(HTRequest *, void *, void *, int) { return HT_OK; }

}  // namespace

BOOL_WWW HTProtocol_add(const char *name, const char *transport, int port, BOOL_WWW preemptive,
                        HTProtocolClient *client) {
  if (name == nullptr || transport == nullptr) return NO;
  // Names are not checked for duplicates; the lookup returns the first one added.
  s_protocols.push_back(Protocol{name, transport, port, preemptive, client});
  return YES;
}

HTProtocolClient *HTProtocol_client(const char *name) {
  for (const Protocol &p : s_protocols) {
    // Schemes match in any letter case, while transport names below must match exactly.
    if (name != nullptr && strcasecmp(p.name.c_str(), name) == 0) return p.client;
  }
  return nullptr;
}

// A protocol added with a null client counts as not registered; a transport is judged by its name
// alone.
BOOL_WWW HTProtocol_isRegistered(const char *name) { return HTProtocol_client(name) != nullptr ? YES : NO; }

BOOL_WWW HTProtocol_deleteAll(void) {
  s_protocols.clear();
  return YES;
}

BOOL_WWW HTTransport_add(const char *name, int mode, HTInputGenerator *input, HTInputGenerator *output) {
  if (name == nullptr) return NO;
  s_transports.push_back(Transport{name, mode, input, output});
  return YES;
}

HTInputGenerator *HTTransport_input(const char *name) {
  for (const Transport &t : s_transports) {
    if (name != nullptr && t.name == name) return t.input;
  }
  return nullptr;
}

BOOL_WWW HTTransport_isRegistered(const char *name) {
  for (const Transport &t : s_transports) {
    if (name != nullptr && t.name == name) return YES;
  }
  return NO;
}

BOOL_WWW HTTransport_deleteAll(void) {
  s_transports.clear();
  return YES;
}

BOOL_WWW HTNet_addAfter(HTNetAfter *after, const char *, void *param, int status, int order) {
  if (after == nullptr) return NO;
  AfterFilter f{after, param, status, order};
  // Stable by order: filters of one order run as registered.
  auto at = std::upper_bound(s_after.begin(), s_after.end(), f,
                             [](const AfterFilter &a, const AfterFilter &b) { return a.order < b.order; });
  s_after.insert(at, f);
  return YES;
}

BOOL_WWW HTNet_deleteAfterAll(void) {
  s_after.clear();
  return YES;
}

int HTNet_afterCount(void) { return static_cast<int>(s_after.size()); }

void HTNet_callAfter(HTRequest *request, int status) {
  // Stored before the filters run, so that they can read it with HTRequest_status.
  if (request != nullptr) request->status = status;
  // A copy: a filter may delete the request but never the filters.
  std::vector<AfterFilter> filters = s_after;
  for (const AfterFilter &f : filters) {
    if (f.status == HT_ALL || f.status == status) f.after(request, nullptr, f.param, status);
  }
}

BOOL_WWW HTConverterInit(void) { return YES; }
BOOL_WWW HTMIMEInit(void) { return YES; }

BOOL_WWW HTProtocolInit(void) { return HTProtocol_add("file", "local", 0, YES, HTLoadFile); }
BOOL_WWW HTProtocolPreemptiveInit(void) { return HTProtocolInit(); }

BOOL_WWW HTTransportInit(void) { return HTTransport_add("local", 0, HTANSIReader_new, HTANSIWriter_new); }

BOOL_WWW HTBeforeInit(void) { return YES; }

BOOL_WWW HTAfterInit(void) { return HTNet_addAfter(infoFilter, nullptr, nullptr, HT_ALL, HT_FILTER_LATE); }

BOOL_WWW HTNetInit(void) {
  HTBeforeInit();
  return HTAfterInit();
}

void HTLib_setAppName(const char *name, const char *version) {
  // A std::string cannot be built from null, so null is stored as empty text.
  s_appName = name != nullptr ? name : "";
  s_appVersion = version != nullptr ? version : "";
}

// The pointer holds only until the name is set again.
const char *HTLib_appName(void) { return s_appName.c_str(); }
const char *HTLib_appVersion(void) { return s_appVersion.c_str(); }

void HTProfile_newHTMLNoCacheClient(const char *AppName, const char *AppVersion) {
  if (s_bProfile) return;  // the library core is set up once
  s_bProfile = true;
  HTLib_setAppName(AppName, AppVersion);
  HTConverterInit();
  HTTransportInit();
  HTProtocolPreemptiveInit();
  // This clears the binding table, so it must come before HTFileInit fills it.
  HTBind_init();
  HTFileInit();
  HTNetInit();
  HTEventInit();
}

void HTProfile_delete(void) {
  if (!s_bProfile) return;
  // Clearing the flag allows a new set-up. The tables are emptied below, so that set-up adds no
  // second copies.
  s_bProfile = false;
  HTAnchor_deleteAll(nullptr);
  // Channels go before the HText callbacks, so streams aborted here still find those registered.
  // The safe variant is needed because channels may still have a use count.
  HTChannel_safeDeleteAll();
  HTEventList_unregisterAll();
  HTEventTerminate();
  HTNet_deleteAfterAll();
  HTProtocol_deleteAll();
  HTTransport_deleteAll();
  HTBind_deleteAll();
  HText_unregisterCallbacks();
  HTLib_setAppName(nullptr, nullptr);
}
