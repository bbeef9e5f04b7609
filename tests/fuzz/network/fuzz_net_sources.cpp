// Any text as the attribute lists that other units announce, turned into
// source-list entries and removed again, and any 64 bytes as a gateway GPS's
// source text: the lists stay sorted and linked both ways, every name and
// column text is terminated within its field, and a source text is taken
// only with its two line feeds before a terminating zero.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "database/h_database.h"
#include "fcid.h"
#include "network/t_ethernet.h"
#include "network/t_slp_client.h"
#include "network/u_service_directory.h"
#include "t_ethernet_private.h"
#include "util/u_utils.h"

namespace {

void s_vCheckLists() {
  for (const NETSOURCE_MENU &list : s_sourceLists) {
    const NETSOURCE_ITEM *prev = nullptr;
    for (const NETSOURCE_ITEM *p = list.pHeadItem; p != nullptr; p = p->pNextItem) {
      if (p->pPrevItem != prev) std::abort();
      if (std::memchr(p->sourceName, 0, sizeof p->sourceName) == nullptr ||
          std::memchr(p->modelStr, 0, sizeof p->modelStr) == nullptr ||
          std::memchr(p->col3Str, 0, sizeof p->col3Str) == nullptr ||
          std::memchr(p->col4Str, 0, sizeof p->col4Str) == nullptr) {
        std::abort();
      }
      if (prev != nullptr && std::strcmp(prev->sourceName, p->sourceName) > 0) std::abort();
      prev = p;
    }
    if (list.pTailItem != prev) std::abort();
  }
}

const char *const kServices[] = {
    "(service=sonar2DStream),(instance=base),",    "(service=sonarPVStream),(instance=base),",
    "(service=sonarFVStream),(instance=base),",    "(service=sonar360Stream),(instance=base),",
    "(service=gpsStream),(instance=base),",        "(service=gpsStream),(instance=aux),",
    "(service=temperatureStream),(instance=aux),", "(service=navigation),(instance=base),"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool once = [] {
    H_DATABASE_vInit();
    H_DATABASE_bUpdateEverythingU32(FCID("SMAC"), 0x000001, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    return true;
  }();
  (void)once;
  if (size == 0) return 0;
  // The gateway's source text.
  char text[64] = {};
  std::memcpy(text, data, size < 64 ? size : 64);
  // Zeroed: a text that does not divide may leave them untouched.
  char model[13] = {}, name[13] = {};
  U32 serial = 0;
  if (T_ETHERNET_bDivideSourceInfo(text, model, name, &serial)) {
    const char *end = static_cast<const char *>(std::memchr(text, 0, 64));
    const char *lf = static_cast<const char *>(std::memchr(text, '\n', 64));
    if (end == nullptr || lf == nullptr || lf > end || std::memchr(lf + 1, '\n', end - lf - 1) == nullptr) std::abort();
  }
  if (std::memchr(model, 0, 13) == nullptr || std::memchr(name, 0, 13) == nullptr) std::abort();
  T_ETHERNET_vAddNetSource(text, NET_MODEL_NMEA2K_GATEWAY, 1, data[0], 0, GPS_SOURCE, FALSE);
  // The announcements: one item per line, each behind a service of the lists.
  ServiceDirectoryType *d = U_SERVICE_DIRECTORY_pNew();
  const std::string all(reinterpret_cast<const char *>(data), size);
  size_t at = 0;
  for (int k = 0; at <= all.size() && k < 16; ++k) {
    size_t nl = all.find('\n', at);
    if (nl == std::string::npos) nl = all.size();
    std::string item = kServices[static_cast<U8>(all[at < all.size() ? at : 0]) % 8] + all.substr(at, nl - at);
    item.erase(std::remove(item.begin(), item.end(), '\0'), item.end());
    U_SERVICE_DIRECTORY_bAddElement(d, U_UTILS_strdup(item.c_str()));
    at = nl + 1;
  }
  T_SLP_CLIENT_vUpdateMenus(d, TRUE);
  s_vCheckLists();
  T_SLP_CLIENT_vUpdateMenus(d, FALSE);
  s_vCheckLists();
  U_SERVICE_DIRECTORY_vFree(d);
  if ((data[0] & 0x3F) == 0) T_ETHERNET_vResetState();  // now and then the lists start afresh
  return 0;
}
