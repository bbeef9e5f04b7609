// The small web library under the pilot-book page toolkit: client profile,
// requests and anchors, URL parsing, suffix bindings, the HTML tokenizer with
// its HText callbacks, and the "file" protocol on the "local" transport, read
// synchronously through the page-file layer. Only what the page toolkit calls
// exists; there is no network, cache, MIME parsing, event loop or converter
// but the HTML parser. Every text it hands out comes from the program
// allocator and is freed with HT_FREE (HTMemory_free).
#pragma once

#include <cstddef>

#include "types.h"

// ---------------------------------------------------------------------------
// Results and truth values.

typedef BOOLEAN BOOL_WWW;
constexpr BOOL_WWW YES = 1;
constexpr BOOL_WWW NO = 0;

constexpr int HT_OK = 0;
constexpr int HT_ERROR = -1;
constexpr int HT_LOADED = 200;
constexpr int HT_IGNORE = 900;
constexpr int HT_WOULD_BLOCK = -901;
constexpr int HT_TIMEOUT = -902;
constexpr int HT_PAUSE = -903;
constexpr int HT_INTERRUPTED = -905;

// ---------------------------------------------------------------------------
// Memory: the program allocator behind the library's calls.

void *HTMemory_malloc(size_t size);
void *HTMemory_calloc(size_t count, size_t size);
void *HTMemory_realloc(void *p, size_t size);
void HTMemory_free(void *p);
// A text copy from the library allocator; NULL for NULL.
char *HTStrDup(const char *s);
#define HT_FREE(p)      \
  do {                  \
    HTMemory_free((p)); \
    (p) = nullptr;      \
  } while (0)

// The memory-shortage callbacks and exit hook exist for the library's callers;
// the program allocator never runs out, so they never run.
typedef BOOL_WWW HTMemoryCallback(size_t size);
typedef void HTMemory_exitCallback(const char *name, const char *file, unsigned long line);
BOOL_WWW HTMemoryCall_add(HTMemoryCallback *cbf);
BOOL_WWW HTMemoryCall_delete(HTMemoryCallback *cbf);
void HTMemory_setExit(HTMemory_exitCallback *pExit);
HTMemory_exitCallback *HTMemory_exit(void);
void HTMemory_outofmem(const char *name, const char *file, unsigned long line);

// ---------------------------------------------------------------------------
// URLs.

// The parts HTParse returns (OR them together).
constexpr int PARSE_ACCESS = 16;
constexpr int PARSE_HOST = 8;
constexpr int PARSE_PATH = 4;
constexpr int PARSE_ANCHOR = 2;
constexpr int PARSE_PUNCTUATION = 1;
constexpr int PARSE_ALL = 31;
constexpr int PARSE_VIEW = PARSE_ACCESS | PARSE_HOST | PARSE_PATH | PARSE_PUNCTUATION;

// The wanted parts of aName, missing parts taken from relatedName (may be
// NULL): a new text, or NULL for a NULL name.
char *HTParse(const char *aName, const char *relatedName, int wanted);
// Resolves "./" and "../" in the path of *filename in place; returns *filename.
char *HTSimplify(char **filename);
// TRUE when url begins with an access scheme ("file:", "http:").
BOOL_WWW HTURL_isAbsolute(const char *url);

// The local path of a "file" (or "cache") URL on this host, resolved against
// base: a new text, or NULL when the URL is not local.
typedef struct HTUserProfile HTUserProfile;
char *HTWWWToLocal(const char *url, const char *base, HTUserProfile *up);
// access + ":///" + local path ("file:////mnt/mmc0/..." for an absolute
// path): a new text; NULL for a missing argument.
char *HTLocalToWWW(const char *local, const char *access);

// ---------------------------------------------------------------------------
// Suffix bindings.

BOOL_WWW HTBind_init(void);
BOOL_WWW HTBind_deleteAll(void);
BOOL_WWW HTBind_add(const char *suffix, const char *representation, const char *encoding, const char *transfer,
                    const char *language, double value);
// The content type bound to a file name's suffix ("text/html"), or the
// wildcard bindings' type; NULL when nothing is bound.
const char *HTBind_getType(const char *file, double *quality);
// The program's own bindings: the page, picture and text suffixes.
void HTFileInit(void);

// ---------------------------------------------------------------------------
// The HTML document type: element and attribute numbers.

enum HTMLElement {
  HTML_A = 0,
  HTML_B = 6,
  HTML_BIG = 10,
  HTML_BR = 13,
  HTML_CENTER = 16,
  HTML_FONT = 30,
  HTML_H1 = 34,
  HTML_H2 = 35,
  HTML_H3 = 36,
  HTML_H4 = 37,
  HTML_H5 = 38,
  HTML_H6 = 39,
  HTML_I = 43,
  HTML_IMG = 45,
  HTML_P = 64,
  HTML_PRE = 66,
  HTML_SMALL = 72,
  HTML_STRIKE = 74,
  HTML_TITLE = 86,
  HTML_U = 89,
  HTML_ELEMENTS = 92
};

constexpr int HTML_A_HREF = 5;
constexpr int HTML_A_NAME = 8;
constexpr int HTML_IMG_ALIGN = 0;
constexpr int HTML_IMG_ALT = 1;
constexpr int HTML_IMG_HEIGHT = 5;
constexpr int HTML_IMG_SRC = 11;
constexpr int HTML_IMG_WIDTH = 16;
constexpr int HTML_P_ALIGN = 0;
constexpr int HTML_FONT_SIZE = 6;

// The element number of a tag name (any case), -1 when the type lacks it.
int HTML_elementNumber(const char *name, size_t len);
// The attribute count of an element and the number of one of its attributes
// (any case), -1 when the element has no such attribute.
int HTML_attributeCount(int element);
int HTML_attributeNumber(int element, const char *name, size_t len);

// ---------------------------------------------------------------------------
// HText: the callbacks through which the parser reports a page. The HText
// object is the request's context, handed unchanged to every callback.

struct HText;
typedef void HText_beginElement(HText *text, int element_number, const BOOL_WWW *present, const char **value);
typedef void HText_endElement(HText *text, int element_number);
typedef void HText_addText(HText *text, const char *buf, int len);
typedef void HText_unparsedBeginElement(HText *text, const char *buf, int len);
typedef void HText_unparsedEndElement(HText *text, const char *buf, int len);
typedef void HText_unparsedEntity(HText *text, const char *buf, int len);
typedef void HText_foundLink(HText *text, int element_number, int attribute_number, const char *address,
                             const BOOL_WWW *present, const char **value);

BOOL_WWW HText_registerElementCallback(HText_beginElement *begin, HText_endElement *end);
BOOL_WWW HText_registerTextCallback(HText_addText *text);
BOOL_WWW HText_registerUnparsedElementCallback(HText_unparsedBeginElement *begin, HText_unparsedEndElement *end);
BOOL_WWW HText_registerUnparsedEntityCallback(HText_unparsedEntity *entity);
BOOL_WWW HText_registerLinkCallback(HText_foundLink *link);
// Forgets every registered callback.
void HText_unregisterCallbacks(void);

// ---------------------------------------------------------------------------
// Streams: the parser is a stream the file reader puts its blocks into.

struct HTStream;
typedef struct HTStreamClass {
  const char *name;
  int (*flush)(HTStream *me);
  int (*_free)(HTStream *me);
  int (*abort)(HTStream *me, void *e);
  int (*put_character)(HTStream *me, char c);
  int (*put_string)(HTStream *me, const char *s);
  int (*put_block)(HTStream *me, const char *b, int len);
} HTStreamClass;
struct HTStream {
  const HTStreamClass *isa;
};

// The HTML tokenizer reporting to the registered HText callbacks with `text`
// as their first argument. Free it (isa->_free) to report the text still
// pending; it handles any bytes without reading past a block.
HTStream *HTMLParser_new(HText *text);

// ---------------------------------------------------------------------------
// Profile, requests, anchors, loading.

typedef struct HTRequest HTRequest;
typedef struct HTAnchor HTAnchor;
typedef struct HTNet HTNet;

// Sets the library up for one HTML client without cache: application name and
// version, the HTML parser, the "local" transport, the "file" protocol, the
// suffix bindings, the request filters and the event list.
void HTProfile_newHTMLNoCacheClient(const char *AppName, const char *AppVersion);
void HTProfile_delete(void);
// The application name and version the profile set ("" before).
const char *HTLib_appName(void);
const char *HTLib_appVersion(void);

HTRequest *HTRequest_new(void);
BOOL_WWW HTRequest_delete(HTRequest *request);
void HTRequest_setContext(HTRequest *request, void *context);
void *HTRequest_context(const HTRequest *request);
// Records a system error of the request (the C library's error number and the
// failing call); fatal errors end the request.
BOOL_WWW HTRequest_addSystemError(HTRequest *request, int severity, int errornumber, BOOL_WWW ignore,
                                  const char *syscall);
// The last system error recorded: the call name (NULL when none) and number.
const char *HTRequest_systemError(const HTRequest *request, int *errornumber);
// How the request ended: HT_LOADED, HT_ERROR, ... (0 while it has not run).
int HTRequest_status(const HTRequest *request);

constexpr int ERR_FATAL = 1;
constexpr int ERR_NON_FATAL = 2;

// The anchor of an absolute address; one per address until HTAnchor_deleteAll.
HTAnchor *HTAnchor_findAddress(const char *address);
// The anchor's address (a new text, the caller frees it).
char *HTAnchor_address(HTAnchor *anchor);
// Deletes every anchor; `objects` is accepted for the library's signature and
// receives nothing (no documents are held).
BOOL_WWW HTAnchor_deleteAll(void *objects);
// The number of anchors alive (for tests).
int HTAnchor_count(void);

// Loads the anchor's document with the request: the whole file is opened,
// read, parsed and closed inside this call. YES when the request started.
BOOL_WWW HTLoadAnchor(HTAnchor *anchor, HTRequest *request);

// After-filters: called with the request and its status once it has ended,
// in order (lower first); the program's own deletes the finished request.
typedef int HTNetAfter(HTRequest *request, void *response, void *param, int status);
constexpr int HT_FILTER_FIRST = 0x0000;
constexpr int HT_FILTER_LATE = 0xBFFE;
constexpr int HT_FILTER_LAST = 0xFFFF;
constexpr int HT_ALL = 0xFFFF;
BOOL_WWW HTNet_addAfter(HTNetAfter *after, const char *tmplate, void *param, int status, int order);
BOOL_WWW HTNet_deleteAfterAll(void);
// The after-filters registered (for tests).
int HTNet_afterCount(void);

// The protocols and transports registered: only "file" on "local".
BOOL_WWW HTProtocol_isRegistered(const char *name);
BOOL_WWW HTTransport_isRegistered(const char *name);

// ---------------------------------------------------------------------------
// The "file" protocol on the "local" transport.

struct HT_FILE;
// Opens the local path for the request's net: a channel carrying the page
// file; -1 (and the system error "fopen" on the request) when it cannot be
// opened.
int HTFileOpen(HTNet *net, const char *local);
// Closes the net's page file: 0, or -1 without channel or file or when the
// close failed.
int HTFileClose(HTNet *net);

// ---------------------------------------------------------------------------
// Event list: registrations only; nothing ever waits on a socket.

typedef int HTEventCallback(int sockfd, void *param, int type);
constexpr int HTEvent_READ = 0;
constexpr int HTEvent_WRITE = 1;
constexpr int HTEvent_OOB = 2;
constexpr int HTEvent_TYPES = 3;
BOOL_WWW HTEventInit(void);
BOOL_WWW HTEventTerminate(void);
int HTEventList_register(int s, int type, HTEventCallback *cbf, void *param);
int HTEventList_unregister(int s, int type);
int HTEventList_unregisterAll(void);
HTEventCallback *HTEventList_lookup(int s, int type, void **param);
int HTEventList_dispatch(int s, int type);
int HTEventList_loop(HTRequest *request);
int HTEventList_newLoop(void);
void HTEventList_stopLoop(void);
