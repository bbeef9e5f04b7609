// Any bytes as a body of the navigation data service from a followed unit: a
// request or a waypoint slice decodes only within its bytes, a slice that
// decodes encodes back to the same bytes, and its handler applies it to the
// peer's space without reading or writing outside the tables, whatever its
// first slot, count and records say.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "database/h_database.h"
#include "fcid.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "t_nav_network_private.h"
#include "t_nav_private.h"
#include "t_nav_twr_private.h"

namespace {

constexpr U32 PEER = 0x0200000A;

BOOLEAN Sent(MBOX, GMSG_ADDRESS *, GMSG_ID_TYPE, const G_DATA_TYPE *, void *, U64) { return TRUE; }
BOOLEAN Status(MBOX, GMSG_INFO *, U32) { return TRUE; }
BOOLEAN Disconnect(MBOX, GMSG_ADDRESS *) { return TRUE; }
BOOLEAN Post(MSG_NAV_NETWORK_SEND *m) {
  H_MEMORY_vFree(m);
  return TRUE;
}
const NAV_NETWORK_SENDS kQuiet = {Sent, Sent, Status, Disconnect, Post};

void *Decode(const G_DATA_TYPE *t, const uint8_t *data, size_t size) {
  void *out = nullptr;
  int remaining = static_cast<int>(size), used = 0;
  if (t->pfDeserialize(&out, const_cast<uint8_t *>(data), &remaining, &used, t) < 0) return nullptr;
  // A decoded body is exactly the bytes it came from.
  void *again = nullptr;
  int left = 0, written = 0;
  const int n = t->pfSerialize(out, &again, &left, &written, t);
  if (n != used || std::memcmp(again, data, static_cast<size_t>(n)) != 0) std::abort();
  H_MEMORY_vFree(again);
  return out;
}

void Deliver(GMSG_HANDLER_FP h, void *body) {
  GMSG_HEADER header{};
  GMSG_vMakeSocketAddress(&header.SrcAddress, PEER, NAV_DATA_SERVICE_PORT);
  GMSG_INFO info{};
  info.pMsgHeader = &header;
  info.pStructMsg = body;
  h(M_NAV, &info, nullptr, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool bStarted = false;
  if (!bStarted) {
    H_DATABASE_vInit();
    H_DATABASE_bUpdateEverythingBoolean(FCID("SEND"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    T_NAV_vSetNetworkSends(&kQuiet);
    navtask::s_pNetworkDestinations = U_NETWORKDEST_pvNew();
    T_NAV_NETWORK_vStart(0x0100000A, navtask::vWaypointCallback);
    bStarted = true;
  }
  if (size == 0) return 0;
  T_NAV_NETWORK_nAddPeer(PEER);
  const bool bRequest = (data[0] & 1) != 0;
  const G_DATA_TYPE *t = bRequest ? &DT_NAV_REQUEST_DATA : &DT_DYNAMIC_WAYPOINT_ARRAY_SLICE;
  // Half the inputs are taken as they come; the other half get the version
  // word and, for a slice, a small record count, so that most of them reach
  // the handlers with any operation, first slot, count and records.
  std::vector<uint8_t> shaped;
  if ((data[0] & 8) != 0) {
    shaped = {1, 0, 0, 0};
    if (!bRequest && size >= 14) {
      shaped.insert(shaped.end(), data + 1, data + 13);
      const U32 n = data[13] % 8;
      shaped.insert(shaped.end(), {static_cast<uint8_t>(n), 0, 0, 0});
      shaped.insert(shaped.end(), data + 14, data + size);
    } else {
      shaped.insert(shaped.end(), data + 1, data + size);
    }
  } else {
    shaped.assign(data + 1, data + size);
  }
  void *body = Decode(t, shaped.data(), shaped.size());
  if (body == nullptr) return 0;
  if (bRequest) {
    Deliver(T_NAV_bHandleNewDataRequest, body);
  } else {
    Deliver(T_NAV_bHandleRecieveWaypointArraySlice, body);
    // Whatever was applied stays within the peer's space and its bound.
    if (twr::s_nMaxUsedWaypointIndex[1] < 0 || twr::s_nMaxUsedWaypointIndex[1] > static_cast<S32>(NAV_WAYPOINT_SLOTS)) {
      std::abort();
    }
  }
  t->pfDeallocate(body, TRUE, t);
  // The peer asks to stop now and then, which empties its space.
  if ((data[0] & 6) == 6) T_NAV_NETWORK_nDeletePeer(PEER);
  return 0;
}
