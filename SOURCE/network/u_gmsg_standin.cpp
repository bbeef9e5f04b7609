// The destination sets while their module is not built: peers are kept as
// they would be.
#include <array>
#include <cstring>
#include <deque>
#include <mutex>

#include "network/u_gmsg.h"

// The destination set: 20 addresses, each with a user value.
namespace {

// Keeps sets of up to 20 peer addresses, each with a U32 of the caller's, in fixed slots marked
// used or free. A caller creates a set, registers or removes peers in it, and walks it with an
// index that the caller keeps. Each set has its own lock, held for one call at a time, so a walk
// sees changes made between its steps.
constexpr U32 NETWORKDEST_SIZE = 20;

struct NETWORK_DESTINATIONS {
  std::mutex lock;
  std::array<bool, NETWORKDEST_SIZE> used{};
  std::array<GMSG_ADDRESS, NETWORKDEST_SIZE> address{};
  std::array<U32, NETWORKDEST_SIZE> user{};
};

bool s_bSameAddress(const GMSG_ADDRESS &a, const GMSG_ADDRESS &b) {
  return a.MsgAddressType == b.MsgAddressType && a.uAddr.Socket.u32Address == b.uAddr.Socket.u32Address &&
         a.uAddr.Socket.u32Port == b.uAddr.Socket.u32Port;
}

}  // namespace

// Sets live for the rest of the run, as the network layer's do.
void *U_NETWORKDEST_pvNew(void) {
  static std::mutex s_setsLock;
  static std::deque<NETWORK_DESTINATIONS> s_sets;
  std::lock_guard<std::mutex> g(s_setsLock);
  // A deque does not move its elements when it grows at the end, so set pointers handed out
  // earlier stay valid.
  return &s_sets.emplace_back();
}

BOOLEAN U_NETWORKDEST_bRegisterNetworkDestination(void *set, GMSG_ADDRESS *pAddress, BOOLEAN bRegister,
                                                  U32 u32UserData) {
  if (set == nullptr || pAddress == nullptr) return FALSE;
  auto *d = static_cast<NETWORK_DESTINATIONS *>(set);
  std::lock_guard<std::mutex> g(d->lock);
  for (U32 i = 0; i < NETWORKDEST_SIZE; ++i) {
    // An address already present keeps its slot and its first user value; the new u32UserData is
    // not stored.
    if (d->used[i] && s_bSameAddress(d->address[i], *pAddress)) {
      if (!bRegister) d->used[i] = false;
      return TRUE;
    }
  }
  // Removing an address that is not in the set counts as success.
  if (!bRegister) return TRUE;
  for (U32 i = 0; i < NETWORKDEST_SIZE; ++i) {
    if (!d->used[i]) {
      d->used[i] = true;
      d->address[i] = *pAddress;
      d->user[i] = u32UserData;
      return TRUE;
    }
  }
  return FALSE;
}

GMSG_ADDRESS *U_NETWORKDEST_gapNext(void *set, U32 *pIndex, U32 *pu32UserData) {
  if (set == nullptr || pIndex == nullptr) return nullptr;
  auto *d = static_cast<NETWORK_DESTINATIONS *>(set);
  std::lock_guard<std::mutex> g(d->lock);
  // A walk starts with *pIndex at 0. With slots 0 and 3 used, the calls return slot 0 (index
  // becomes 1), slot 3 (index 4), then nullptr (index 20).
  for (U32 i = *pIndex; i < NETWORKDEST_SIZE; ++i) {
    if (!d->used[i]) continue;
    *pIndex = i + 1;
    if (pu32UserData != nullptr) *pu32UserData = d->user[i];
    return &d->address[i];
  }
  *pIndex = NETWORKDEST_SIZE;
  return nullptr;
}
