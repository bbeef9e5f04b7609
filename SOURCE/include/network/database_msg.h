// Requests to a data store on another node (fetch, subscribe, unsubscribe,
// update) and the value a new-data notice carries.
#pragma once

#include "network/u_gmsg.h"

// Carries requests to a data store on another node and the notices it sends back. A client record
// pairs the store's address with the caller's own mailbox, and every request call takes that
// record. A value travels as an already serialised buffer inside the message body, so one body
// layout serves every data item and the value's own descriptor is passed separately when it is
// sent or decoded.
typedef struct tag_DATABASE_CLIENT {
  GMSG_ADDRESS DatabaseAddress;  // the remote store's mailbox
  MBOX Mailbox;                  // the caller's registered network mailbox
} DATABASE_CLIENT;

typedef struct tag_GMSG_DATABASE_FETCH {
  char *pDataId;
} GMSG_DATABASE_FETCH;

typedef struct tag_GMSG_DATABASE_REGISTER {
  char *pDataId;
  // The bits add up: changed together with became invalid is 1 + 2 = 3.
  U32 u32ConditionFlags;  // bit 0 changed, bit 1 became invalid, bit 2 every accepted update
} GMSG_DATABASE_REGISTER;

typedef struct tag_GMSG_DATABASE_UNREGISTER {
  char *pDataId;
} GMSG_DATABASE_UNREGISTER;

typedef struct tag_GMSG_DATABASE_UPDATE {
  char *pDataId;
  C_BUFFER Buffer;  // the serialised value
} GMSG_DATABASE_UPDATE;

typedef struct tag_GMSG_DATABASE_NEW_DATA {
  char *pDataId;
  U32 bValid;
  C_BUFFER Buffer;
} GMSG_DATABASE_NEW_DATA;

// The encoder walks these descriptors, not the structures, so a member added, moved or resized
// above needs the same change here.
extern const G_DATA_TYPE D_GMSG_DATABASE_FETCH;
extern const G_DATA_TYPE D_GMSG_DATABASE_REGISTER;
extern const G_DATA_TYPE D_GMSG_DATABASE_UNREGISTER;
extern const G_DATA_TYPE D_GMSG_DATABASE_UPDATE;
extern const G_DATA_TYPE D_GMSG_DATABASE_NEW_DATA;

BOOLEAN DATABASE_bClientInitDatabase(DATABASE_CLIENT *pClient, GMSG_ADDRESS *pDatabaseAddress, MBOX Mailbox);
BOOLEAN DATABASE_bClientFetchData(DATABASE_CLIENT *pClient, const char *pcDataId, U64 u64Token);
BOOLEAN DATABASE_bClientRegisterData(DATABASE_CLIENT *pClient, const char *pcDataId, BOOLEAN bChanged, BOOLEAN bInvalid,
                                     BOOLEAN bUpdated, U64 u64Token);
BOOLEAN DATABASE_bClientUnregisterData(DATABASE_CLIENT *pClient, const char *pcDataId, U64 u64Token);
BOOLEAN DATABASE_bClientUpdateData(DATABASE_CLIENT *pClient, const char *pcDataId, const G_DATA_TYPE *pDataType,
                                   void *pData, U64 u64Token);
BOOLEAN DATABASE_bGetNewData(GMSG_DATABASE_NEW_DATA *pNewDataMsg, void **ppStruct, const G_DATA_TYPE *pDataType);
// Takes the structure DATABASE_bGetNewData handed out, with the same descriptor.
BOOLEAN DATABASE_bFreeNewData(GMSG_DATABASE_NEW_DATA *pNewDataMsg, void *pStruct, const G_DATA_TYPE *pDataType);
BOOLEAN DATABASE_bClientRequest(DATABASE_CLIENT *pClient, GMSG_ID_TYPE eMsgId, const G_DATA_TYPE *pDataType,
                                void *pData, U64 u64Token);
