// SLP version 2 on the wire, as the unit's user agent and the platform's
// service agent (velmar-slpd) exchange it: the messages they use, their
// encoding and checked decoding, and the matching rules of an agent
// (service types, scopes, attribute lists and search filters).
#pragma once

#include <string>
#include <vector>

#include "types.h"

constexpr U16 SLP_WIRE_PORT = 427;
constexpr const char *SLP_WIRE_GROUP = "239.255.255.253";
constexpr const char *SLP_WIRE_DEFAULT_SCOPE = "DEFAULT";
// Largest datagram an agent sends; a longer answer carries the overflow flag
// and the asker repeats the request over TCP.
constexpr size_t SLP_WIRE_MTU = 1400;
// Largest message either side accepts over TCP.
constexpr size_t SLP_WIRE_MAX_MESSAGE = 65536;
constexpr size_t SLP_WIRE_HEADER_MIN = 14;  // without the language tag

enum SLP_FUNCTION : U8 {
  SLP_FN_SRVRQST = 1,
  SLP_FN_SRVRPLY = 2,
  SLP_FN_SRVREG = 3,
  SLP_FN_SRVDEREG = 4,
  SLP_FN_SRVACK = 5,
  SLP_FN_ATTRRQST = 6,
  SLP_FN_ATTRRPLY = 7,
  SLP_FN_DAADVERT = 8,
  SLP_FN_SRVTYPERQST = 9,
  SLP_FN_SRVTYPERPLY = 10,
  SLP_FN_SAADVERT = 11,
};

constexpr U16 SLP_FLAG_OVERFLOW = 0x8000;
constexpr U16 SLP_FLAG_FRESH = 0x4000;
constexpr U16 SLP_FLAG_MCAST = 0x2000;

// Error codes of replies and acknowledgements.
enum SLP_WIRE_ERROR : U16 {
  SLP_E_OK = 0,
  SLP_E_LANGUAGE_NOT_SUPPORTED = 1,
  SLP_E_PARSE_ERROR = 2,
  SLP_E_INVALID_REGISTRATION = 3,
  SLP_E_SCOPE_NOT_SUPPORTED = 4,
  SLP_E_INTERNAL_ERROR = 10,
  SLP_E_MSG_NOT_SUPPORTED = 14,
  SLP_E_INVALID_UPDATE = 13,
};

typedef struct tag_SLP_URL_ENTRY {
  U16 u16Lifetime = 0;
  std::string url;
} SLP_URL_ENTRY;

// One message; the fields used depend on the function.
typedef struct tag_SLP_MESSAGE {
  U8 u8Function = 0;
  U16 u16Flags = 0;
  U16 u16Xid = 0;
  std::string lang = "en";
  // SrvRqst, AttrRqst, SrvTypeRqst
  std::string prList;
  std::string serviceType;  // SrvRqst: the type; AttrRqst: a URL or a type; SrvReg: the type
  std::string scopes;
  std::string predicate;  // SrvRqst: the search filter
  std::string spi;
  std::string tags;              // AttrRqst, SrvDeReg
  bool bAllAuthorities = false;  // SrvTypeRqst: every naming authority
  std::string namingAuthority;   // SrvTypeRqst, when not all
  // Replies and acknowledgements
  U16 u16Error = 0;
  std::vector<SLP_URL_ENTRY> urls;  // SrvRply
  std::string attrList;             // AttrRply, SrvReg
  std::string typeList;             // SrvTypeRply
  // SrvReg, SrvDeReg
  SLP_URL_ENTRY entry;
} SLP_MESSAGE;

// Whole message bytes; empty when a field is too long for its length field.
std::vector<U8> SLP_WIRE_Encode(const SLP_MESSAGE &m);
// Checks every length and count against the bytes given (which must be the
// whole message); on FALSE *pWhy says what was wrong.
BOOLEAN SLP_WIRE_bDecode(const U8 *pu8, size_t n, SLP_MESSAGE *pMessage, std::string *pWhy);
// The message length from its first five bytes (TCP framing); 0 when they
// are not of SLP version 2.
size_t SLP_WIRE_MessageLength(const U8 *pu8, size_t n);

// Milliseconds of the monotonic clock, for the waits of both sides.
long long SLP_WIRE_llNowMs(void);
// An IPv4 address (network order) as dotted text.
std::string SLP_WIRE_Dotted(U32 u32Ip);

// ---- What an agent matches -------------------------------------------------------

// Case-insensitive compare of ASCII texts.
bool SLP_WIRE_bEqualNoCase(const std::string &a, const std::string &b);
// A requested type finds a registered one when they are equal or the
// registered one goes on with ':' (an abstract type and its concrete types).
bool SLP_WIRE_bTypeMatches(const std::string &requested, const std::string &registered);
// The naming authority of a type ("service:x.na:y" gives "na"; "" for none).
std::string SLP_WIRE_NamingAuthority(const std::string &type);
// TRUE when the comma list holds the item (case-insensitive, blanks folded).
bool SLP_WIRE_bListHas(const std::string &list, const std::string &item);
// The type of a service URL (all before "://"); empty when it has none.
std::string SLP_WIRE_UrlType(const std::string &url);

typedef struct tag_SLP_URL_PARTS {
  std::string type;  // "service:gpsStream.quorvalen"
  std::string host;  // up to ':' or '/'
  int nPort = 0;     // 0 when the URL names none
  std::string part;  // from the '/' after the host on, "" for none
} SLP_URL_PARTS;
// FALSE for a URL without a type, without "//" after it, or with a port that
// is not a number from 0 to 65535.
BOOLEAN SLP_WIRE_bParseUrl(const std::string &url, SLP_URL_PARTS *pParts);

typedef struct tag_SLP_ATTRIBUTE {
  std::string tag;                  // blanks folded
  std::vector<std::string> values;  // empty for a keyword
  std::string raw;                  // the attribute as written, e.g. "(port=50560)"
} SLP_ATTRIBUTE;

// Splits an attribute list; FALSE for a broken one (unbalanced parentheses,
// an empty tag).
BOOLEAN SLP_WIRE_bParseAttributes(const std::string &list, std::vector<SLP_ATTRIBUTE> *pAttrs);
// The value text of one attribute exactly as written (NULL-free); FALSE when
// absent or the list is broken. A keyword gives "".
BOOLEAN SLP_WIRE_bFindAttribute(const std::string &list, const std::string &tag, std::string *pValue);

// An LDAPv3 search filter against an attribute list: "&", "|", "!", "=" with
// '*' wildcards and presence, "<=", ">=", "~=". *pbParsed is FALSE for a
// broken filter (which matches nothing). An empty filter matches everything.
bool SLP_WIRE_bFilterMatches(const std::string &filter, const std::vector<SLP_ATTRIBUTE> &attrs, bool *pbParsed);
