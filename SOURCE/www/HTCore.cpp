// Requests, anchors and the HText callback registry.
#include <cstring>
#include <vector>

#include "www_private.h"

namespace {
// Holds three things the loader and the parser share: request records, a table with one anchor per
// document, and one set of HText callbacks for the whole program. Loading an anchor takes the
// access scheme from its address, finds the protocol client for it and runs that client within the
// call. Parser events reach the program through the HText_call functions, which pass them to
// whatever is registered at that moment. Anchors live until all are deleted together, so pointers
// to them stay good until then.
std::vector<HTAnchor *> s_anchors;

// A null member means that its event is dropped.
struct HTextCallbacks {
  HText_beginElement *begin = nullptr;
  HText_endElement *end = nullptr;
  HText_addText *text = nullptr;
  HText_unparsedBeginElement *unparsedBegin = nullptr;
  HText_unparsedEndElement *unparsedEnd = nullptr;
  HText_unparsedEntity *entity = nullptr;
  HText_foundLink *link = nullptr;
};
HTextCallbacks s_cb;
}  // namespace

// An anchor: one document's address, from the library allocator.
struct HTAnchor {
  // Owned by the anchor and freed with it.
  char *address;
};

const char *HTUserProfile_hostName(const HTUserProfile *up) { return up != nullptr ? up->hostName : nullptr; }

// The block is zeroed, so a new request has no context, no system error and status 0.
HTRequest *HTRequest_new(void) { return static_cast<HTRequest *>(HTMemory_calloc(1, sizeof(HTRequest))); }

BOOL_WWW HTRequest_delete(HTRequest *request) {
  if (request == nullptr) return NO;
  // The context is not freed; it stays the caller's.
  HTMemory_free(request);
  return YES;
}

void HTRequest_setContext(HTRequest *request, void *context) {
  if (request != nullptr) request->context = context;
}

void *HTRequest_context(const HTRequest *request) { return request != nullptr ? request->context : nullptr; }

BOOL_WWW HTRequest_addSystemError(HTRequest *request, int severity, int errornumber, BOOL_WWW, const char *syscall) {
  if (request == nullptr) return NO;
  // Only the pointer is kept, so the name must outlive the request; the callers here pass
  // literals.
  request->systemCall = syscall;
  request->systemErrno = errornumber;
  // Lesser severities are recorded but leave the status as it was. HTNet_callAfter later sets the
  // status to the final result.
  if (severity == ERR_FATAL) request->status = HT_ERROR;
  return YES;
}

const char *HTRequest_systemError(const HTRequest *request, int *errornumber) {
  if (request == nullptr) return nullptr;
  if (errornumber != nullptr) *errornumber = request->systemErrno;
  return request->systemCall;
}

int HTRequest_status(const HTRequest *request) { return request != nullptr ? request->status : HT_ERROR; }

HTAnchor *HTAnchor_findAddress(const char *address) {
  if (address == nullptr) return nullptr;
  // Anchors are named without their fragment: one document, one anchor.
  char *doc = HTParse(address, nullptr, PARSE_VIEW);
  for (HTAnchor *a : s_anchors) {
    // The comparison is exact, so addresses that differ in letter case get separate anchors.
    if (std::strcmp(a->address, doc) == 0) {
      HTMemory_free(doc);
      return a;
    }
  }
  HTAnchor *a = static_cast<HTAnchor *>(HTMemory_calloc(1, sizeof(HTAnchor)));
  // The parsed text passes to the new anchor; on a match above it was a spare copy and was freed.
  a->address = doc;
  s_anchors.push_back(a);
  return a;
}

// Returns a copy that the caller must release with HTMemory_free.
char *HTAnchor_address(HTAnchor *anchor) { return anchor != nullptr ? HTStrDup(anchor->address) : nullptr; }

BOOL_WWW HTAnchor_deleteAll(void *) {
  for (HTAnchor *a : s_anchors) {
    HTMemory_free(a->address);
    HTMemory_free(a);
  }
  s_anchors.clear();
  return YES;
}

int HTAnchor_count(void) { return static_cast<int>(s_anchors.size()); }

BOOL_WWW HTLoadAnchor(HTAnchor *anchor, HTRequest *request) {
  if (anchor == nullptr || request == nullptr) return NO;
  char *access = HTParse(anchor->address, nullptr, PARSE_ACCESS);
  HTProtocolClient *client = HTProtocol_client(access);
  HTMemory_free(access);
  if (client == nullptr) return NO;
  // The client's result is dropped: YES means only that a client ran, and the outcome reaches the
  // after-filters. The request is not touched after this, because a filter may have deleted it.
  client(request, anchor->address);
  return YES;
}

BOOL_WWW HText_registerElementCallback(HText_beginElement *begin, HText_endElement *end) {
  // Both are replaced as a pair, so passing null for one unregisters it.
  s_cb.begin = begin;
  s_cb.end = end;
  return YES;
}

BOOL_WWW HText_registerTextCallback(HText_addText *text) {
  s_cb.text = text;
  return YES;
}

BOOL_WWW HText_registerUnparsedElementCallback(HText_unparsedBeginElement *begin, HText_unparsedEndElement *end) {
  s_cb.unparsedBegin = begin;
  s_cb.unparsedEnd = end;
  return YES;
}

BOOL_WWW HText_registerUnparsedEntityCallback(HText_unparsedEntity *entity) {
  s_cb.entity = entity;
  return YES;
}

BOOL_WWW HText_registerLinkCallback(HText_foundLink *link) {
  s_cb.link = link;
  return YES;
}

// A fresh set has null in each member, which turns later events into no-ops.
void HText_unregisterCallbacks(void) { s_cb = HTextCallbacks{}; }

// The tokenizer's way to the callbacks (www_sgml.h).
void HText_callBegin(HText *t, int e, const BOOL_WWW *p, const char **v) {
  if (s_cb.begin != nullptr) s_cb.begin(t, e, p, v);
}
void HText_callEnd(HText *t, int e) {
  if (s_cb.end != nullptr) s_cb.end(t, e);
}
void HText_callText(HText *t, const char *b, int l) {
  if (s_cb.text != nullptr) s_cb.text(t, b, l);
}
void HText_callUnparsedBegin(HText *t, const char *b, int l) {
  if (s_cb.unparsedBegin != nullptr) s_cb.unparsedBegin(t, b, l);
}
void HText_callEntity(HText *t, const char *b, int l) {
  if (s_cb.entity != nullptr) s_cb.entity(t, b, l);
}
void HText_callLink(HText *t, int e, int a, const char *address, const BOOL_WWW *p, const char **v) {
  if (s_cb.link != nullptr) s_cb.link(t, e, a, address, p, v);
}
