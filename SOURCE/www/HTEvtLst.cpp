// The event list: registrations are kept (five lists by socket modulo 5), but
// nothing ever waits on a socket; pages load inside the call that asks.
#include <array>
#include <vector>

#include "www_private.h"

namespace {
// Stores one callback and parameter per socket and event type, and calls them only when a dispatch
// asks for it. Each socket has a single entry, found by its remainder modulo the list count. The
// loop functions do not block: they report whether a stop was requested and consume that request.
constexpr int kLists = 5;
struct Registration {
  int socket;
  std::array<HTEventCallback *, HTEvent_TYPES> callback;
  std::array<void *, HTEvent_TYPES> param;
};
std::array<std::vector<Registration>, kLists> s_lists;
bool s_bStop = false;

// The socket must not be negative, as the remainder would then index outside the lists; callers
// check with valid() first.
Registration *find(int s) {
  for (Registration &r : s_lists[s % kLists]) {
    if (r.socket == s) return &r;
  }
  return nullptr;
}

bool valid(int s, int type) { return s >= 0 && type >= 0 && type < HTEvent_TYPES; }
}  // namespace

BOOL_WWW HTEventInit(void) { return YES; }
BOOL_WWW HTEventTerminate(void) { return YES; }

int HTEventList_register(int s, int type, HTEventCallback *cbf, void *param) {
  if (!valid(s, type) || cbf == nullptr) return HT_ERROR;
  Registration *r = find(s);
  if (r == nullptr) {
    s_lists[s % kLists].push_back(Registration{s, {}, {}});
    // This pointer is good only until the list grows again, so it is used at once.
    r = &s_lists[s % kLists].back();
  }
  // A second registration for the same socket and type replaces the first.
  r->callback[type] = cbf;
  r->param[type] = param;
  return HT_OK;
}

int HTEventList_unregister(int s, int type) {
  if (!valid(s, type)) return HT_ERROR;
  Registration *r = find(s);
  if (r == nullptr) return HT_ERROR;
  // The entry stays with an empty slot, so unregistering the same type again still returns HT_OK.
  r->callback[type] = nullptr;
  r->param[type] = nullptr;
  return HT_OK;
}

int HTEventList_unregisterAll(void) {
  for (auto &list : s_lists) list.clear();
  return HT_OK;
}

HTEventCallback *HTEventList_lookup(int s, int type, void **param) {
  if (!valid(s, type)) return nullptr;
  Registration *r = find(s);
  if (r == nullptr) return nullptr;
  // The parameter is written only when the socket has an entry, so callers should preset it as the
  // dispatch does.
  if (param != nullptr) *param = r->param[type];
  return r->callback[type];
}

int HTEventList_dispatch(int s, int type) {
  void *param = nullptr;
  HTEventCallback *cbf = HTEventList_lookup(s, type, &param);
  return cbf != nullptr ? cbf(s, param, type) : HT_ERROR;
}

int HTEventList_loop(HTRequest *) { return HTEventList_newLoop(); }

int HTEventList_newLoop(void) {
  int result = s_bStop ? HT_OK : HT_ERROR;
  // One stop request ends one loop call; the next returns HT_ERROR unless stopped again.
  s_bStop = false;
  return result;
}

void HTEventList_stopLoop(void) { s_bStop = true; }
