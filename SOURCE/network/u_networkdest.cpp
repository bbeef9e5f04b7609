// A serving task's table of peer mailboxes (up to 20, each with a word of the
// owner's), and the connection callbacks that nothing calls.
#include <cstring>

#include "network/u_gmsg.h"
#include "runtime/h_memory.h"

// Keeps peer addresses in one allocated block, where a slot equal to NULL_GMSG_ADDRESS is free,
// and pairs each slot with a word of the owner's. Registering, removing and walking all test slots
// against that null address, so a new table is filled with it first. No lock is taken here, so
// calls on one table rely on its owner to keep them apart.
const GMSG_ADDRESS NULL_GMSG_ADDRESS = {0, {{0, 0, 0, 0}}};

void *U_NETWORKDEST_pvNew(void) {
  auto *t = static_cast<NetworkDestinationsType *>(H_MEMORY_pvMalloc(sizeof(NetworkDestinationsType)));
  for (GMSG_ADDRESS &slot : t->slot) slot = NULL_GMSG_ADDRESS;
  // Words start at 0, so that a lookup never answers an unset word.
  std::memset(t->userData, 0, sizeof(t->userData));
  return t;
}

void U_NETWORKDEST_pvFree(void *pThis) {
  if (pThis != nullptr) H_MEMORY_vFree(pThis);
}

BOOLEAN U_NETWORKDEST_bRegisterNetworkDestination(void *pThis, GMSG_ADDRESS *pMsgAddress, BOOLEAN bRegister,
                                                  U32 u32UserData) {
  if (pThis == nullptr || pMsgAddress == nullptr) return FALSE;
  auto *t = static_cast<NetworkDestinationsType *>(pThis);
  if (bRegister) {
    for (U32 i = 0; i < NETWORKDEST_SLOTS; ++i) {
      // An entry is the pair of address and word: the same address under two words takes two
      // slots, while an exact repeat succeeds without taking another.
      if (GMSG_bAddressEqual(&t->slot[i], pMsgAddress) && t->userData[i] == u32UserData) return TRUE;
    }
    for (U32 i = 0; i < NETWORKDEST_SLOTS; ++i) {
      if (GMSG_bAddressEqual(&t->slot[i], &NULL_GMSG_ADDRESS)) {
        t->slot[i] = *pMsgAddress;
        t->userData[i] = u32UserData;
        return TRUE;
      }
    }
    return FALSE;
  }
  for (U32 i = 0; i < NETWORKDEST_SLOTS; ++i) {
    // The word 0xFFFFFFFF matches whatever word is stored; another value must equal it. Just the
    // first match is freed, so an address held under two words needs two calls.
    if (GMSG_bAddressEqual(&t->slot[i], pMsgAddress) && (u32UserData == 0xFFFFFFFFu || t->userData[i] == u32UserData)) {
      t->slot[i] = NULL_GMSG_ADDRESS;
      return TRUE;
    }
  }
  return FALSE;
}

GMSG_ADDRESS *U_NETWORKDEST_gapNext(void *pThis, U32 *pIndex, U32 *pu32UserData) {
  if (pThis == nullptr || pIndex == nullptr) return nullptr;
  auto *t = static_cast<NetworkDestinationsType *>(pThis);
  for (U32 i = *pIndex; i < NETWORKDEST_SLOTS; ++i) {
    if (GMSG_bAddressEqual(&t->slot[i], &NULL_GMSG_ADDRESS)) continue;
    *pIndex = i + 1;
    if (pu32UserData != nullptr) *pu32UserData = t->userData[i];
    return &t->slot[i];
  }
  // A finished walk parks the index at the end, so further calls keep returning nullptr.
  if (*pIndex < NETWORKDEST_SLOTS) *pIndex = NETWORKDEST_SLOTS;
  return nullptr;
}

void U_NETWORKDEST_vFindUserData(void *pThis, U32 u32ClientIP, U32 *pu32UserData) {
  if (pThis == nullptr || pu32UserData == nullptr) return;
  auto *t = static_cast<NetworkDestinationsType *>(pThis);
  for (U32 i = 0; i < NETWORKDEST_SLOTS; ++i) {
    // The port is not compared, and the first match in slot order wins. Without a match the
    // caller's value is left as it was, so the caller should preset it.
    if (t->slot[i].uAddr.Socket.u32Address == u32ClientIP) {
      *pu32UserData = t->userData[i];
      return;
    }
  }
}

void U_NETMSG_vConnectSucceeded(GMSG_ADDRESS *, char *) {}
BOOLEAN U_NETMSG_bConnectFailed(GMSG_ADDRESS *, char *) { return TRUE; }
BOOLEAN U_NETMSG_bSendDataSucceeded(GMSG_ADDRESS *, char *) { return TRUE; }
BOOLEAN U_NETMSG_bSendDataFailed(GMSG_ADDRESS *, char *) { return TRUE; }
BOOLEAN U_NETMSG_bConnectionLost(GMSG_ADDRESS *, char *) { return TRUE; }
