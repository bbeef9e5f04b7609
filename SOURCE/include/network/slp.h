// Service location (SLP version 2) for the unit: the user-agent calls that
// find services on the local network by multicast, and the registration calls
// that hand the unit's own services to the platform's service agent on the
// same machine (velmar-slpd). No directory agent, no authentication, one
// scope ("DEFAULT"). Every call is synchronous: it returns after its last
// callback.
#pragma once

#include "types.h"

typedef enum {
  SLP_LAST_CALL = 1,
  SLP_OK = 0,
  SLP_LANGUAGE_NOT_SUPPORTED = -1,
  SLP_PARSE_ERROR = -2,
  SLP_INVALID_REGISTRATION = -3,
  SLP_SCOPE_NOT_SUPPORTED = -4,
  SLP_AUTHENTICATION_ABSENT = -6,
  SLP_AUTHENTICATION_FAILED = -7,
  SLP_INVALID_UPDATE = -13,
  SLP_REFRESH_REJECTED = -15,
  SLP_NOT_IMPLEMENTED = -17,
  SLP_BUFFER_OVERFLOW = -18,
  SLP_NETWORK_TIMED_OUT = -19,
  SLP_NETWORK_INIT_FAILED = -20,
  SLP_MEMORY_ALLOC_FAILED = -21,
  SLP_PARAMETER_BAD = -22,
  SLP_NETWORK_ERROR = -23,
  SLP_INTERNAL_SYSTEM_ERROR = -24,
  SLP_HANDLE_IN_USE = -25,
  SLP_TYPE_ERROR = -26,
} SLPError;

typedef enum { SLP_FALSE = 0, SLP_TRUE = 1 } SLPBoolean;

// The largest lifetime of a registration, in seconds.
constexpr unsigned short SLP_LIFETIME_MAXIMUM = 0xFFFF;

typedef void *SLPHandle;

// A parsed service URL ("service:type://host:port/part"), one block: SLPFree
// releases it with its strings.
typedef struct srvurl {
  char *s_pcSrvType;    // "service:gpsStream.quorvalen"
  char *s_pcHost;       // "10.0.0.7"
  int s_iPort;          // 0 when the URL names none
  char *s_pcNetFamily;  // "" (IP)
  char *s_pcSrvPart;    // "/base", "" when the URL has no path
} SLPSrvURL;

typedef void SLPRegReport(SLPHandle hSLP, SLPError errCode, void *pvCookie);
// Each callback returns SLP_TRUE for more results; SLP_FALSE ends the call
// (no last call follows then). The last call carries SLP_LAST_CALL and no text.
typedef SLPBoolean SLPSrvTypeCallback(SLPHandle hSLP, const char *pcSrvTypes, SLPError errCode, void *pvCookie);
typedef SLPBoolean SLPSrvURLCallback(SLPHandle hSLP, const char *pcSrvURL, unsigned short sLifetime, SLPError errCode,
                                     void *pvCookie);
typedef SLPBoolean SLPAttrCallback(SLPHandle hSLP, const char *pcAttrList, SLPError errCode, void *pvCookie);

// isAsync must be SLP_FALSE (SLP_NOT_IMPLEMENTED otherwise).
SLPError SLPOpen(const char *pcLang, SLPBoolean isAsync, SLPHandle *phSLP);
void SLPClose(SLPHandle hSLP);

// To the service agent of this machine (TCP, loopback). pcSrvType NULL or ""
// takes the type from the URL. The callback always runs once with the result.
SLPError SLPReg(SLPHandle hSLP, const char *pcSrvURL, const unsigned short usLifetime, const char *pcSrvType,
                const char *pcAttrs, SLPBoolean fresh, SLPRegReport callback, void *pvCookie);
SLPError SLPDereg(SLPHandle hSLP, const char *pcSrvURL, SLPRegReport callback, void *pvCookie);

// By multicast to every agent on "eth0" (answers collected for about 300 ms,
// then once more listing the agents that answered), or by unicast to the
// agent of SLPAssociateIP. A NULL or empty scope list means the default scope.
SLPError SLPFindSrvs(SLPHandle hSLP, const char *pcServiceType, const char *pcScopeList, const char *pcSearchFilter,
                     SLPSrvURLCallback callback, void *pvCookie);
// pcAttrIds NULL or "" asks for every attribute. Each answering agent's list
// is one callback, as the agent stored it.
SLPError SLPFindAttrs(SLPHandle hSLP, const char *pcURLOrServiceType, const char *pcScopeList, const char *pcAttrIds,
                      SLPAttrCallback callback, void *pvCookie);
// pcNamingAuthority "*" for every type, "" for those without one. The types
// of every answering agent come merged in one callback.
SLPError SLPFindSrvTypes(SLPHandle hSLP, const char *pcNamingAuthority, const char *pcScopeList,
                         SLPSrvTypeCallback callback, void *pvCookie);

// The handle's later searches go to the agent at this dotted IPv4 address only.
SLPError SLPAssociateIP(SLPHandle hSLP, const char *unicast_ip);

SLPError SLPParseSrvURL(const char *pcSrvURL, SLPSrvURL **ppSrvURL);
// The value of one attribute ("(id=value)") of a list, in a block for SLPFree;
// a keyword attribute gives "". SLP_PARSE_ERROR when absent or the list is broken.
SLPError SLPParseAttrs(const char *pcAttrList, const char *pcAttrId, char **ppcAttrVal);
void SLPFree(void *pvMem);
