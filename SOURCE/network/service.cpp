// The service module over the SLP calls: registration URLs and attribute
// lists in their exact text forms, searches with their filters, and the
// conversion of every URL found into a network address.
#include "network/service.h"

#include <arpa/inet.h>
#include <strings.h>

#include <cstring>
#include <string>

#include "LSVC/l_utils.h"
#include "network/gsocket.h"
#include "runtime/h_memory.h"
#include "util/u_utils.h"

namespace {

// Result arrays grow by this many elements at a time, so a fifth entry enlarges the array from 4
// to 8.
constexpr int ARRAY_STEP = 4;
// Characters without the terminator, which s_bResolve puts at index 15.
constexpr size_t QUEUE_NAME_MAX = 15;

// Passed through SLPFindSrvs to the callback. nAllocated is the capacity of the result array,
// while its nCount is the number of entries in use.
struct SERVICE_CALLBACK_INFO {
  SERVICE_SEARCH_INFO *pSearchInfo;
  SLPError err;
  int nAllocated;
};

// Keeps the first attribute list only; pcAttributes stays null when no agent answered, which is
// not an error.
struct SERVICE_ATTR_CALLBACK_INFO {
  char *pcAttributes;
  SLPError err;
};

struct SERVICE_TYPE_CALLBACK_INFO {
  char *pcServiceTypes;
  SLPError err;
};

// The unit's own IPv4 address: "eth0", else its link-local alias.
BOOLEAN s_bOwnAddress(U32 *pu32Address) {
  return GSOCKET_bGetLocalAddress(pu32Address, "eth0") || GSOCKET_bGetLocalAddress(pu32Address, "eth0:avahi");
}

// 16 bytes hold the longest dotted address, 15 characters and the terminator. The address is in
// network order.
BOOLEAN s_bDotted(U32 u32Address, char acText[16]) {
  in_addr a{};
  a.s_addr = u32Address;
  return inet_ntop(AF_INET, &a, acText, 16) != nullptr ? TRUE : FALSE;
}

// The URL and (when asked for) the attribute list of one registration.
BOOLEAN s_bDescribe(const char *pcService, const char *pcInstance, const GMSG_ADDRESS *pAddress,
                    const char *pcAttributes, std::string *pUrl, std::string *pAttrs) {
  if (pcService == nullptr || pAddress == nullptr) return FALSE;
  // A missing or empty instance is written as the text "NULL"; s_bResolve turns that text back
  // into a null pointer.
  const char *instance = (pcInstance == nullptr || *pcInstance == '\0') ? "NULL" : pcInstance;
  char dotted[16];
  U16 port = 0;
  std::string label, value;
  if (pAddress->MsgAddressType == 0) {
    port = static_cast<U16>(pAddress->uAddr.Socket.u32Port);
    if (!s_bDotted(pAddress->uAddr.Socket.u32Address, dotted)) return FALSE;
    label = "port";
    value = std::to_string(port);
  } else if (pAddress->MsgAddressType == SERVICE_QUEUE_ADDRESS) {
    // A queue has no port, so the URL keeps port 0 and this unit's own address. Port 0 is what
    // later makes s_bResolve ask for the queue attribute.
    U32 own = 0;
    if (!s_bOwnAddress(&own) || !s_bDotted(own, dotted)) return FALSE;
    label = "queue";
    // strnlen bounds the read, so a queue name that fills its field without a terminator is still
    // taken correctly.
    value.assign(pAddress->uAddr.Queue, strnlen(pAddress->uAddr.Queue, QUEUE_NAME_MAX));
  } else {
    return FALSE;
  }
  *pUrl = std::string("service:") + pcService + "." + SERVICE_NAMING_AUTHORITY + "://" + dotted + ":" +
          std::to_string(port) + "/" + instance;
  // Only registration needs attributes. Deregistration builds the URL alone, through the same
  // code, because the agent has to find the entry by identical text.
  if (pAttrs != nullptr) {
    *pAttrs = std::string("(service=") + pcService + "),(instance=" + instance + "),(address=" + dotted + "),(" +
              label + "=" + value + ")," + (pcAttributes != nullptr ? pcAttributes : "");
  }
  return TRUE;
}

void s_vFreeEntry(SERVICE_ENTRY *e) {
  H_MEMORY_vFree(e->pcURL);
  H_MEMORY_vFree(e->pcService);
  H_MEMORY_vFree(e->pcInstance);
  *e = SERVICE_ENTRY{};
}

// The second piece of a type cut at ':' and '.' ("service:gpsStream.quorvalen"
// gives "gpsStream"); empty when there is none.
std::string s_ServiceName(const char *pcType) {
  std::string pieces[2];
  int n = 0;
  // Empty pieces do not advance n, so repeated separators count as one. In the example ':' moves n
  // to 1 and '.' moves it to 2, which ends the loop before pieces could be overrun.
  for (const char *p = pcType; *p != '\0' && n < 2; ++p) {
    if (*p == ':' || *p == '.') {
      if (!pieces[n].empty()) ++n;
    } else {
      pieces[n] += *p;
    }
  }
  return pieces[1];
}

// Fills in the service, instance and address of an entry from its URL; FALSE
// (with the reason in the log) when the entry cannot be used.
BOOLEAN s_bResolve(SERVICE_HANDLE h, SERVICE_ENTRY *e) {
  SLPSrvURL *u = nullptr;
  if (SLPParseSrvURL(e->pcURL, &u) != SLP_OK) {
    log_me("SERVICE_bSearch: left out %s: the URL does not parse", e->pcURL);
    return FALSE;
  }
  // Name, instance and port are copied out before SLPFree, since the texts live in the same block
  // as the record.
  const std::string name = s_ServiceName(u->s_pcSrvType);
  const std::string instance = u->s_pcSrvPart[0] == '/' ? u->s_pcSrvPart + 1 : u->s_pcSrvPart;
  const int port = u->s_iPort;
  U32 ip = 0;
  const bool hostOk = inet_pton(AF_INET, u->s_pcHost, &ip) == 1;
  SLPFree(u);
  if (name.empty()) {
    log_me("SERVICE_bSearch: left out %s: no service name", e->pcURL);
    return FALSE;
  }
  // The host matters only with a port; a queue entry gets its address from the attribute fetched
  // below.
  if (port != 0 && !hostOk) {
    log_me("SERVICE_bSearch: left out %s: the host is no IPv4 address", e->pcURL);
    return FALSE;
  }
  char *queue = nullptr;
  if (port == 0) {
    char *attrs = nullptr;
    // This asks the network again on the same handle. It works because the search has returned by
    // now; from within the search callback the handle would still be busy and the call refused.
    if (!SERVICE_bGetAttributes(h, e, "queue", &attrs) || !SERVICE_bParseAttribute(attrs, "queue", &queue)) {
      SERVICE_bFreeAttribute(attrs);
      log_me("SERVICE_bSearch: left out %s: no queue attribute", e->pcURL);
      return FALSE;
    }
    SERVICE_bFreeAttribute(attrs);
  }
  // Service and instance are set only after the last check, so an entry that fails still owns
  // nothing but its URL.
  e->pcService = U_UTILS_strdup(name.c_str());
  e->pcInstance = strcasecmp(instance.c_str(), "NULL") == 0 ? nullptr : U_UTILS_strdup(instance.c_str());
  if (port != 0) {
    GMSG_vMakeSocketAddress(&e->MsgAddress, ip, static_cast<U32>(port));
  } else {
    e->MsgAddress = GMSG_ADDRESS{};
    e->MsgAddress.MsgAddressType = SERVICE_QUEUE_ADDRESS;
    std::strncpy(e->MsgAddress.uAddr.Queue, queue, QUEUE_NAME_MAX);
    e->MsgAddress.uAddr.Queue[QUEUE_NAME_MAX] = '\0';
    SERVICE_bFreeAttribute(queue);
  }
  return TRUE;
}

}  // namespace

// The handle is synchronous: callbacks run before the SLP call returns, which is why the cookies
// in this module can be local variables. Null means that opening failed.
SERVICE_HANDLE SERVICE_hOpenServiceHandle(void) {
  SLPHandle h = nullptr;
  return SLPOpen("en", SLP_FALSE, &h) == SLP_OK ? h : nullptr;
}

void SERVICE_vCloseServiceHandle(SERVICE_HANDLE hServiceHandle) { SLPClose(hServiceHandle); }

void SERVICE_vRegCallback(SLPHandle, SLPError errCode, void *pvCookie) { *static_cast<SLPError *>(pvCookie) = errCode; }

BOOLEAN SERVICE_bRegister(SERVICE_HANDLE hServiceHandle, const char *pcService, const char *pcInstance,
                          const GMSG_ADDRESS *pServiceAddress, const char *pcAttributes) {
  std::string url, attrs;
  if (!s_bDescribe(pcService, pcInstance, pServiceAddress, pcAttributes, &url, &attrs)) return FALSE;
  // Starts as an error so that success needs the callback to have run. SLPReg returns without
  // calling it when the handle is null or busy.
  SLPError err = SLP_INTERNAL_SYSTEM_ERROR;
  const SLPError call = SLPReg(hServiceHandle, url.c_str(), SLP_LIFETIME_MAXIMUM, nullptr, attrs.c_str(), SLP_TRUE,
                               SERVICE_vRegCallback, &err);
  return (call == SLP_OK && err == SLP_OK) ? TRUE : FALSE;
}

BOOLEAN SERVICE_bUnregister(SERVICE_HANDLE hServiceHandle, const char *pcService, const char *pcInstance,
                            const GMSG_ADDRESS *pServiceAddress) {
  std::string url;
  // The address must be the one used to register. For a queue the unit's own address is looked up
  // again, so a changed address gives a different URL.
  if (!s_bDescribe(pcService, pcInstance, pServiceAddress, nullptr, &url, nullptr)) return FALSE;
  SLPError err = SLP_INTERNAL_SYSTEM_ERROR;
  const SLPError call = SLPDereg(hServiceHandle, url.c_str(), SERVICE_vRegCallback, &err);
  return (call == SLP_OK && err == SLP_OK) ? TRUE : FALSE;
}

// Collects URLs only; SERVICE_bSearch resolves them after the search. Errors go into the cookie
// because SLPFindSrvs itself returns SLP_OK when an agent answers with an error code.
SLPBoolean SERVICE_bSearchCallback(SLPHandle, const char *pcSrvURL, unsigned short, SLPError errCode, void *pvCookie) {
  auto *c = static_cast<SERVICE_CALLBACK_INFO *>(pvCookie);
  if (errCode == SLP_LAST_CALL) {
    c->err = SLP_OK;
    return SLP_FALSE;
  }
  if (errCode != SLP_OK || pcSrvURL == nullptr) {
    c->err = errCode != SLP_OK ? errCode : SLP_PARSE_ERROR;
    return SLP_FALSE;
  }
  SERVICE_SEARCH_INFO *info = c->pSearchInfo;
  if (info->nCount >= c->nAllocated) {
    c->nAllocated += ARRAY_STEP;
    info->ServiceInfoArray = static_cast<SERVICE_ENTRY *>(
        H_MEMORY_pvRealloc(info->ServiceInfoArray, static_cast<U32>(c->nAllocated * sizeof(SERVICE_ENTRY))));
  }
  // Taken after the growth above, since a reallocation may move the array and leave earlier entry
  // pointers dangling.
  SERVICE_ENTRY *e = &info->ServiceInfoArray[info->nCount++];
  *e = SERVICE_ENTRY{};
  e->pcURL = U_UTILS_strdup(pcSrvURL);
  return SLP_TRUE;
}

BOOLEAN SERVICE_bSearch(SERVICE_HANDLE hServiceHandle, SERVICE_SEARCH_INFO *pSearchInfo, const char *pcService,
                        const char *pcInstance, U32 u32IpAddress, const char *pcAttributeFilter,
                        SERVICE_SEARCH_SCOPE eSearchScope) {
  if (pSearchInfo == nullptr || pcService == nullptr) return FALSE;
  // Cleared before the scope is handled, so that each later FALSE leaves an empty result with a
  // null array.
  pSearchInfo->nCount = 0;
  pSearchInfo->ServiceInfoArray = nullptr;
  const std::string type = std::string(pcService) + "." + SERVICE_NAMING_AUTHORITY;
  char dotted[16] = "";
  switch (eSearchScope) {
    case SERVICE_SEARCH_LOCAL:
      // The unit's own address replaces the caller's, then the search goes on as one for that
      // address.
      if (!s_bOwnAddress(&u32IpAddress)) return FALSE;
      [[fallthrough]];
    case SERVICE_SEARCH_ADDRESS:
      // The address is used twice: the request goes by unicast to the agent there, and the filter
      // below accepts only services registered with it.
      if (!s_bDotted(u32IpAddress, dotted) || SLPAssociateIP(hServiceHandle, dotted) != SLP_OK) return FALSE;
      break;
    case SERVICE_SEARCH_GLOBAL:
      break;
    default:
      return FALSE;
  }
  std::string terms;
  if (pcInstance != nullptr && *pcInstance != '\0') terms += std::string("(instance=") + pcInstance + ")";
  if (dotted[0] != '\0') terms += std::string("(address=") + dotted + ")";
  if (pcAttributeFilter != nullptr && *pcAttributeFilter != '\0') terms += pcAttributeFilter;
  const std::string filter = terms.empty() ? "" : "(&" + terms + ")";
  SERVICE_CALLBACK_INFO cookie{pSearchInfo, SLP_OK, 0};
  const SLPError call =
      SLPFindSrvs(hServiceHandle, type.c_str(), nullptr, filter.c_str(), SERVICE_bSearchCallback, &cookie);
  // Either failure discards the whole result, including URLs that had already arrived.
  if (call != SLP_OK || cookie.err != SLP_OK) {
    SERVICE_bFreeSearchInfo(pSearchInfo);
    return FALSE;
  }
  // Entries that cannot be used are left out; the others move up.
  int kept = 0;
  for (int i = 0; i < pSearchInfo->nCount; ++i) {
    SERVICE_ENTRY *e = &pSearchInfo->ServiceInfoArray[i];
    if (s_bResolve(hServiceHandle, e)) {
      // A plain copy moves ownership of the texts. The old slot keeps the same pointers, and the
      // shorter nCount set below keeps them from being freed twice.
      pSearchInfo->ServiceInfoArray[kept++] = *e;
    } else {
      s_vFreeEntry(e);
    }
  }
  pSearchInfo->nCount = kept;
  return TRUE;
}

SLPBoolean SERVICE_bAttributeCallback(SLPHandle, const char *pcAttrList, SLPError errCode, void *pvCookie) {
  auto *c = static_cast<SERVICE_ATTR_CALLBACK_INFO *>(pvCookie);
  // SLP_FALSE ends the search, so the first list wins. Without any answer the callback gets
  // SLP_LAST_CALL, which leaves the cookie as it was.
  if (errCode == SLP_OK && pcAttrList != nullptr && c->pcAttributes == nullptr) {
    c->pcAttributes = U_UTILS_strdup(pcAttrList);
  } else if (errCode != SLP_OK && errCode != SLP_LAST_CALL) {
    c->err = errCode;
  }
  return SLP_FALSE;
}

// TRUE with a null list is possible when a multicast search brings no answer. A list that is
// returned belongs to the caller, who releases it with SERVICE_bFreeAttribute.
BOOLEAN SERVICE_bGetAttributes(SERVICE_HANDLE hServiceHandle, const SERVICE_ENTRY *pServiceEntry,
                               const char *pAttributeIds, char **ppAttributeList) {
  if (ppAttributeList == nullptr) return FALSE;
  *ppAttributeList = nullptr;
  if (pServiceEntry == nullptr || pServiceEntry->pcURL == nullptr) return FALSE;
  SERVICE_ATTR_CALLBACK_INFO cookie{nullptr, SLP_OK};
  const SLPError call =
      SLPFindAttrs(hServiceHandle, pServiceEntry->pcURL, nullptr, pAttributeIds != nullptr ? pAttributeIds : "",
                   SERVICE_bAttributeCallback, &cookie);
  if (call != SLP_OK || cookie.err != SLP_OK) {
    H_MEMORY_vFree(cookie.pcAttributes);
    return FALSE;
  }
  *ppAttributeList = cookie.pcAttributes;
  return TRUE;
}

BOOLEAN SERVICE_bParseAttribute(const char *pAttributeList, const char *pAttribute, char **ppValue) {
  if (ppValue == nullptr) return FALSE;
  *ppValue = nullptr;
  char *value = nullptr;
  if (SLPParseAttrs(pAttributeList, pAttribute, &value) != SLP_OK) return FALSE;
  *ppValue = U_UTILS_strdup(value);
  SLPFree(value);
  return TRUE;
}

SLPBoolean SERVICE_bTypeCallback(SLPHandle, const char *pcSrvTypes, SLPError errCode, void *pvCookie) {
  auto *c = static_cast<SERVICE_TYPE_CALLBACK_INFO *>(pvCookie);
  if (errCode == SLP_OK && pcSrvTypes != nullptr && c->pcServiceTypes == nullptr) {
    c->pcServiceTypes = U_UTILS_strdup(pcSrvTypes);
  } else if (errCode != SLP_OK && errCode != SLP_LAST_CALL) {
    c->err = errCode;
  }
  return SLP_FALSE;
}

// TRUE with a count of 0 means that no types were found. Otherwise the caller owns the array and
// its texts until SERVICE_bFreeServiceTypeInfo.
BOOLEAN SERVICE_bGetServiceTypeInfo(SERVICE_HANDLE hServiceHandle, SERVICE_TYPE_INFO *pServiceTypeInfo) {
  if (pServiceTypeInfo == nullptr) return FALSE;
  pServiceTypeInfo->nCount = 0;
  pServiceTypeInfo->pcServiceTypes = nullptr;
  SERVICE_TYPE_CALLBACK_INFO cookie{nullptr, SLP_OK};
  const SLPError call = SLPFindSrvTypes(hServiceHandle, SERVICE_NAMING_AUTHORITY, "", SERVICE_bTypeCallback, &cookie);
  if (call != SLP_OK || cookie.err != SLP_OK) {
    H_MEMORY_vFree(cookie.pcServiceTypes);
    return FALSE;
  }
  if (cookie.pcServiceTypes == nullptr) return TRUE;
  int allocated = 0;
  const std::string list = cookie.pcServiceTypes;
  H_MEMORY_vFree(cookie.pcServiceTypes);
  size_t start = 0;
  // For "a.x,b.x", 7 characters long, start goes 0, 4, 8 and the loop ends. It moves on before the
  // skip below, so an empty piece cannot hold the loop in place.
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    const std::string piece = list.substr(start, comma - start);
    start = comma + 1;
    const size_t dot = piece.rfind('.');
    if (piece.empty() || dot == std::string::npos) continue;
    if (pServiceTypeInfo->nCount >= allocated) {
      allocated += ARRAY_STEP;
      pServiceTypeInfo->pcServiceTypes = static_cast<char **>(
          H_MEMORY_pvRealloc(pServiceTypeInfo->pcServiceTypes, static_cast<U32>(allocated * sizeof(char *))));
    }
    // The text from the last dot on, the naming authority, is cut off: "service:gps.x" is stored
    // as "service:gps".
    pServiceTypeInfo->pcServiceTypes[pServiceTypeInfo->nCount++] = U_UTILS_strdup(piece.substr(0, dot).c_str());
  }
  return TRUE;
}

BOOLEAN SERVICE_bFreeSearchInfo(SERVICE_SEARCH_INFO *pServiceSearchInfo) {
  if (pServiceSearchInfo == nullptr) return TRUE;
  for (int i = 0; i < pServiceSearchInfo->nCount; ++i) s_vFreeEntry(&pServiceSearchInfo->ServiceInfoArray[i]);
  H_MEMORY_vFree(pServiceSearchInfo->ServiceInfoArray);
  // Pointer and count are reset together, so a repeated call does not walk entries that are
  // already freed.
  pServiceSearchInfo->ServiceInfoArray = nullptr;
  pServiceSearchInfo->nCount = 0;
  return TRUE;
}

BOOLEAN SERVICE_bFreeAttribute(char *pAttributeListOrValue) {
  H_MEMORY_vFree(pAttributeListOrValue);
  return TRUE;
}

BOOLEAN SERVICE_bFreeServiceTypeInfo(SERVICE_TYPE_INFO *pServiceTypeInfo) {
  if (pServiceTypeInfo == nullptr) return TRUE;
  for (int i = 0; i < pServiceTypeInfo->nCount; ++i) H_MEMORY_vFree(pServiceTypeInfo->pcServiceTypes[i]);
  H_MEMORY_vFree(pServiceTypeInfo->pcServiceTypes);
  pServiceTypeInfo->pcServiceTypes = nullptr;
  pServiceTypeInfo->nCount = 0;
  return TRUE;
}
