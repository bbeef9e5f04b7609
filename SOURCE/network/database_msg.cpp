// The client side of remote data-store messages (class 3). Nothing in the
// unit calls it yet; the bodies keep the formats defined.
#include "network/database_msg.h"

#include "LSVC/l_utils.h"
#include "runtime/h_memory.h"

namespace {

// Member offsets are worked out from these lists, so each must name its members in the order the
// message struct declares them. The closing nullptr ends every walk over the list.
const G_DATA_TYPE *const s_IdMembers[] = {&DT_PTR_TO_STRING, nullptr};
const G_DATA_TYPE *const s_RegisterMembers[] = {&DT_PTR_TO_STRING, &DT_UNSIGNED32, nullptr};
const G_DATA_TYPE *const s_UpdateMembers[] = {&DT_PTR_TO_STRING, &DT_BUFFER, nullptr};
const G_DATA_TYPE *const s_NewDataMembers[] = {&DT_PTR_TO_STRING, &DT_UNSIGNED32, &DT_BUFFER, nullptr};

// The message bodies hold a non-const char pointer, while the standard encoder only reads the text
// through it.
char *s_pcId(const char *pcDataId) { return const_cast<char *>(pcDataId); }

}  // namespace

const G_DATA_TYPE D_GMSG_DATABASE_FETCH =
    DATATYPE_Standard("D_GMSG_DATABASE_FETCH", G_DF_STRUCT, sizeof(GMSG_DATABASE_FETCH), s_IdMembers);
const G_DATA_TYPE D_GMSG_DATABASE_REGISTER =
    DATATYPE_Standard("D_GMSG_DATABASE_REGISTER", G_DF_STRUCT, sizeof(GMSG_DATABASE_REGISTER), s_RegisterMembers);
const G_DATA_TYPE D_GMSG_DATABASE_UNREGISTER =
    DATATYPE_Standard("D_GMSG_DATABASE_UNREGISTER", G_DF_STRUCT, sizeof(GMSG_DATABASE_UNREGISTER), s_IdMembers);
const G_DATA_TYPE D_GMSG_DATABASE_UPDATE =
    DATATYPE_Standard("D_GMSG_DATABASE_UPDATE", G_DF_STRUCT, sizeof(GMSG_DATABASE_UPDATE), s_UpdateMembers);
const G_DATA_TYPE D_GMSG_DATABASE_NEW_DATA =
    DATATYPE_Standard("D_GMSG_DATABASE_NEW_DATA", G_DF_STRUCT, sizeof(GMSG_DATABASE_NEW_DATA), s_NewDataMembers);

// Must run before any request, since every request reads the address and mailbox stored here. The
// address is copied, and nothing is sent.
BOOLEAN DATABASE_bClientInitDatabase(DATABASE_CLIENT *pClient, GMSG_ADDRESS *pDatabaseAddress, MBOX Mailbox) {
  pClient->DatabaseAddress = *pDatabaseAddress;
  pClient->Mailbox = Mailbox;
  return TRUE;
}

// The typed requests all end here; they differ only in message id, body and body descriptor.
BOOLEAN DATABASE_bClientRequest(DATABASE_CLIENT *pClient, GMSG_ID_TYPE eMsgId, const G_DATA_TYPE *pDataType,
                                void *pData, U64 u64Token) {
  return U_GMSG_bRequest(pClient->Mailbox, &pClient->DatabaseAddress, eMsgId, pDataType, pData, u64Token);
}

BOOLEAN DATABASE_bClientFetchData(DATABASE_CLIENT *pClient, const char *pcDataId, U64 u64Token) {
  GMSG_DATABASE_FETCH body{s_pcId(pcDataId)};
  return DATABASE_bClientRequest(pClient, GMSG_ID_DATABASE_FETCH, &D_GMSG_DATABASE_FETCH, &body, u64Token);
}

BOOLEAN DATABASE_bClientRegisterData(DATABASE_CLIENT *pClient, const char *pcDataId, BOOLEAN bChanged, BOOLEAN bInvalid,
                                     BOOLEAN bUpdated, U64 u64Token) {
  // The three flags share one word: changed adds 1, invalid 2 and updated 4, so changed plus
  // updated sends 5.
  GMSG_DATABASE_REGISTER body{s_pcId(pcDataId), (bChanged ? 1u : 0u) | (bInvalid ? 2u : 0u) | (bUpdated ? 4u : 0u)};
  return DATABASE_bClientRequest(pClient, GMSG_ID_DATABASE_REGISTER, &D_GMSG_DATABASE_REGISTER, &body, u64Token);
}

BOOLEAN DATABASE_bClientUnregisterData(DATABASE_CLIENT *pClient, const char *pcDataId, U64 u64Token) {
  GMSG_DATABASE_UNREGISTER body{s_pcId(pcDataId)};
  return DATABASE_bClientRequest(pClient, GMSG_ID_DATABASE_UNREGISTER, &D_GMSG_DATABASE_UNREGISTER, &body, u64Token);
}

// The value is encoded twice over: first by its own descriptor into a block, then as a counted
// buffer inside the update body. The receiver can therefore carry it without knowing its type.
BOOLEAN DATABASE_bClientUpdateData(DATABASE_CLIENT *pClient, const char *pcDataId, const G_DATA_TYPE *pDataType,
                                   void *pData, U64 u64Token) {
  // A null block tells the standard serializer to allocate one of the exact length and to set both
  // counters itself.
  void *pBlock = nullptr;
  int nRemaining = 0, nSize = 0;
  int n = pDataType->pfSerialize(pData, &pBlock, &nRemaining, &nSize, pDataType);
  if (n < 0) {
    log_me("DATABASE_bClientUpdateData: Error Serializing Data for %s", pcDataId);
    return FALSE;
  }
  GMSG_DATABASE_UPDATE body{s_pcId(pcDataId), {n, pBlock}};
  BOOLEAN ok = DATABASE_bClientRequest(pClient, GMSG_ID_DATABASE_UPDATE, &D_GMSG_DATABASE_UPDATE, &body, u64Token);
  // This function owns the block, and body points into it, so it is released only after the
  // request call returns, whatever the result.
  H_MEMORY_vFree(pBlock);
  if (!ok) log_me("DATABASE_bClientUpdateData: Error Processing Request for %s", pcDataId);
  return ok;
}

// On TRUE the caller owns *ppStruct and hands it back through DATABASE_bFreeNewData with the same
// descriptor; on FALSE it is null.
BOOLEAN DATABASE_bGetNewData(GMSG_DATABASE_NEW_DATA *pNewDataMsg, void **ppStruct, const G_DATA_TYPE *pDataType) {
  *ppStruct = nullptr;
  if (pNewDataMsg->Buffer.nSize <= 0 || pNewDataMsg->Buffer.pData == nullptr) return FALSE;
  // The buffer size is the decoder's limit on what it may read.
  int nRemaining = pNewDataMsg->Buffer.nSize, nSize = 0;
  if (pDataType->pfDeserialize(ppStruct, pNewDataMsg->Buffer.pData, &nRemaining, &nSize, pDataType) < 0) {
    log_me("DATABASE_bGetNewData: Deserialization failed");
    *ppStruct = nullptr;
    return FALSE;
  }
  return TRUE;
}

// Releases only the decoded value; the message buffer is tested but stays with its owner.
BOOLEAN DATABASE_bFreeNewData(GMSG_DATABASE_NEW_DATA *pNewDataMsg, void *pStruct, const G_DATA_TYPE *pDataType) {
  if (pNewDataMsg->Buffer.nSize <= 0 || pNewDataMsg->Buffer.pData == nullptr || pStruct == nullptr) return FALSE;
  // TRUE releases the value's own block as well as what its members point to.
  if (pDataType->pfDeallocate(pStruct, TRUE, pDataType) < 0) {
    log_me("DATABASE_bFreeNewData: Deallocation failed");
    return FALSE;
  }
  return TRUE;
}
