// The service module: every service-location exchange of the program goes
// through it. It builds the URL and attribute list of a registration under
// the naming authority "quorvalen", turns a search into an SLP request with
// its filter and every URL found into a SERVICE_ENTRY with a network address,
// and fetches attribute lists and service types. It keeps no state: the
// caller owns the handle and every result, released by the free functions.
#pragma once

#include "network/gmsg.h"
#include "network/slp.h"
#include "types.h"

typedef SLPHandle SERVICE_HANDLE;  // NULL = none

constexpr const char *SERVICE_NAMING_AUTHORITY = "quorvalen";
constexpr U32 SERVICE_QUEUE_ADDRESS = 1;  // GMSG_ADDRESS type of a queue name

typedef enum tag_SERVICE_SEARCH_SCOPE : U32 {
  SERVICE_SEARCH_LOCAL = 0,    // registered at this unit's own address
  SERVICE_SEARCH_ADDRESS = 1,  // registered at a given IPv4 address
  SERVICE_SEARCH_GLOBAL = 2,   // all
} SERVICE_SEARCH_SCOPE;

typedef struct tag_SERVICE_ENTRY {
  char *pcURL;       // as the service reply gave it
  char *pcService;   // the bare name, e.g. "gpsStream"
  char *pcInstance;  // NULL when the URL's instance is "NULL"
  GMSG_ADDRESS MsgAddress;
} SERVICE_ENTRY;

typedef struct tag_SERVICE_SEARCH_INFO {
  int nCount;
  SERVICE_ENTRY *ServiceInfoArray;  // grows by 4 entries
} SERVICE_SEARCH_INFO;

typedef struct tag_SERVICE_TYPE_INFO {
  int nCount;
  char **pcServiceTypes;  // without ".quorvalen"; grows by 4
} SERVICE_TYPE_INFO;

SERVICE_HANDLE SERVICE_hOpenServiceHandle(void);
void SERVICE_vCloseServiceHandle(SERVICE_HANDLE hServiceHandle);
// A socket address (type 0) announces its IPv4 address and port; a queue
// address (type 1) announces this unit's own address with port 0 and its name
// as the "queue" attribute. NULL or "" instance is "NULL".
BOOLEAN SERVICE_bRegister(SERVICE_HANDLE hServiceHandle, const char *pcService, const char *pcInstance,
                          const GMSG_ADDRESS *pServiceAddress, const char *pcAttributes);
BOOLEAN SERVICE_bUnregister(SERVICE_HANDLE hServiceHandle, const char *pcService, const char *pcInstance,
                            const GMSG_ADDRESS *pServiceAddress);
// pcService is the full type ("service:gpsStream"). u32IpAddress (network
// order) is used by SERVICE_SEARCH_ADDRESS only. An entry whose URL does not
// parse, or a queue entry without its "queue" attribute, is logged and left
// out; the others are still found.
BOOLEAN SERVICE_bSearch(SERVICE_HANDLE hServiceHandle, SERVICE_SEARCH_INFO *pSearchInfo, const char *pcService,
                        const char *pcInstance, U32 u32IpAddress, const char *pcAttributeFilter,
                        SERVICE_SEARCH_SCOPE eSearchScope);
// NULL or "" ids ask for every attribute; *ppAttributeList stays NULL when no
// agent answered.
BOOLEAN SERVICE_bGetAttributes(SERVICE_HANDLE hServiceHandle, const SERVICE_ENTRY *pServiceEntry,
                               const char *pAttributeIds, char **ppAttributeList);
BOOLEAN SERVICE_bParseAttribute(const char *pAttributeList, const char *pAttribute, char **ppValue);
BOOLEAN SERVICE_bGetServiceTypeInfo(SERVICE_HANDLE hServiceHandle, SERVICE_TYPE_INFO *pServiceTypeInfo);
BOOLEAN SERVICE_bFreeSearchInfo(SERVICE_SEARCH_INFO *pServiceSearchInfo);
BOOLEAN SERVICE_bFreeAttribute(char *pAttributeListOrValue);
BOOLEAN SERVICE_bFreeServiceTypeInfo(SERVICE_TYPE_INFO *pServiceTypeInfo);

// The callbacks handed to the SLP calls.
void SERVICE_vRegCallback(SLPHandle hSLP, SLPError errCode, void *pvCookie);
SLPBoolean SERVICE_bSearchCallback(SLPHandle hSLP, const char *pcSrvURL, unsigned short sLifetime, SLPError errCode,
                                   void *pvCookie);
SLPBoolean SERVICE_bAttributeCallback(SLPHandle hSLP, const char *pcAttrList, SLPError errCode, void *pvCookie);
SLPBoolean SERVICE_bTypeCallback(SLPHandle hSLP, const char *pcSrvTypes, SLPError errCode, void *pvCookie);

// The exerciser of task 48: registers "MyServiceA" to "MyServiceC" at the
// "eth0" address (the handle, or NULL), and one round of listing the types
// and searching each.
SERVICE_HANDLE T_SLPTEST_hRegisterTestServices(void);
BOOLEAN T_SLPTEST_bListAndSearch(SERVICE_HANDLE h);
