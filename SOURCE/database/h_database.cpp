// The data store proper: items in 512 hash chains, writes arbitrated by
// source priority and freshness, reads with validity, iteration, and the
// new-data notifications of subscribers. Every call holds resource 1 for its
// work, the sending of notifications included, but never while it waits: a
// block for a new item or subscription is fetched with the resource let go,
// and a notification that finds no memory is dropped instead of waited for.
// Every task reads the store, so a wait under its resource stops the unit.
#include "database/h_database.h"
#include "database/h_database_position.h"

#include <atomic>
#include <new>

#include "runtime/h_memory.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "runtime/u_reset.h"

namespace {

constexpr MUTEX s_resDatabase = 1;  // RES_DATABASE
constexpr U32 DB_BUCKETS = 512;

DATABASE_LIST_NODE *s_pDataBase[DB_BUCKETS];
std::atomic<H_DATABASE_NOW_FUNCTION> s_pfnNow{nullptr};

// Holds the store's resource for one call; let go only around a wait.
class StoreLock {
 public:
  StoreLock() { L_MUTEX_LockWait(s_resDatabase); }
  ~StoreLock() {
    if (m_bHeld) L_MUTEX_Unlock(s_resDatabase);
  }
  StoreLock(const StoreLock &) = delete;
  StoreLock &operator=(const StoreLock &) = delete;
  void vRelease() {
    L_MUTEX_Unlock(s_resDatabase);
    m_bHeld = false;
  }
  void vRetake() {
    L_MUTEX_LockWait(s_resDatabase);
    m_bHeld = true;
  }

 private:
  bool m_bHeld = true;
};

// A block of the program allocator, which may wait for memory: fetched with
// the store's resource let go. Whatever the caller found before may have
// changed when this returns (items are never removed, so pointers to them
// stay good).
void *pvBlockOutsideLock(StoreLock &lock, U32 u32Size) {
  lock.vRelease();
  void *pvBlock = H_MEMORY_pvMalloc(u32Size);
  lock.vRetake();
  return pvBlock;
}

// Dropped notifications: the first of a run is logged, the run is summed up
// when notifications get through again. Changed only under the store's resource.
U32 s_u32DroppedNotifications = 0;

time_t tNow() {
  const H_DATABASE_NOW_FUNCTION pfnNow = s_pfnNow.load(std::memory_order_relaxed);
  return pfnNow != nullptr ? pfnNow() : time(nullptr);
}

U32 u32Bucket(FOURCHARID Id) { return (Id ^ (Id >> 10) ^ (Id >> 5)) & (DB_BUCKETS - 1); }

BYTE cFirstLetter(FOURCHARID Id) { return static_cast<BYTE>(Id & 0xFFu); }

DATABASE_LIST_NODE *pFind(FOURCHARID Id) {
  for (DATABASE_LIST_NODE *pNode = s_pDataBase[u32Bucket(Id)]; pNode != nullptr; pNode = pNode->pNext) {
    if (pNode->Element.Id == Id) {
      return pNode;
    }
  }
  return nullptr;
}

// Appends a new item, holding no value, to the end of its chain. A zero
// time-out means "keep the old one", and a new item's old one is "never".
DATABASE_LIST_NODE *pCreate(void *pvBlock, FOURCHARID Id, const DB_ATTRIBUTES *pAttributes) {
  DATABASE_LIST_NODE *pNode = new (pvBlock) DATABASE_LIST_NODE{};
  DATABASE_ELEMENT &e = pNode->Element;
  e.Id = Id;
  e.ExtraData = {D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER};
  if (pAttributes != nullptr) {
    e.ExtraData.DataType = pAttributes->DataType;
    e.ExtraData.ppcText = pAttributes->ppcText;
    if (pAttributes->u32TimeOut != 0) {
      e.ExtraData.u32TimeOut = pAttributes->u32TimeOut;
    }
  }
  e.TimeStamp = tNow();
  e.u32Priority = P_UNOWNED;
  e.Condition.bInvalid = TRUE;
  e.bCreated = FALSE;

  DATABASE_LIST_NODE **ppLink = &s_pDataBase[u32Bucket(Id)];
  while (*ppLink != nullptr) {
    ppLink = &(*ppLink)->pNext;
  }
  *ppLink = pNode;
  return pNode;
}

DATABASE_LIST_NODE *pFindOrCreate(StoreLock &lock, FOURCHARID Id, const DB_ATTRIBUTES *pAttributes) {
  if (DATABASE_LIST_NODE *pNode = pFind(Id)) return pNode;
  void *pvBlock = pvBlockOutsideLock(lock, sizeof(DATABASE_LIST_NODE));
  // Another task may have created the item meanwhile.
  if (DATABASE_LIST_NODE *pNode = pFind(Id)) {
    H_MEMORY_vFree(pvBlock);
    return pNode;
  }
  return pCreate(pvBlock, Id, pAttributes);
}

BOOLEAN bExpired(const DATABASE_ELEMENT &e, time_t tNowSeconds) {
  return (e.ExtraData.u32TimeOut != DB_TIMEOUT_NEVER &&
          static_cast<U32>(tNowSeconds - e.TimeStamp) >= e.ExtraData.u32TimeOut)
             ? TRUE
             : FALSE;
}

// Reads the clock only for an item that can expire.
BOOLEAN bIsValid(const DATABASE_ELEMENT &e) {
  if (e.Condition.bInvalid) {
    return FALSE;
  }
  return (e.ExtraData.u32TimeOut == DB_TIMEOUT_NEVER || !bExpired(e, tNow())) ? TRUE : FALSE;
}

// Values are compared by their 32 bits; a pointer item by its whole pointer,
// which is wider here.
BOOLEAN bSameValue(const DB_DATA_TYPE &a, const DB_DATA_TYPE &b, DATA_TYPE DataType) {
  if (DataType == D_POINTER) {
    return a.vpPointer == b.vpPointer ? TRUE : FALSE;
  }
  return a.u32Val == b.u32Val ? TRUE : FALSE;
}

// Queues one new-data message. A message that cannot be queued (no such
// mailbox) goes back to the allocator; one for which there is no memory is
// dropped, since waiting for memory here would hold the store meanwhile.
void vSendNewData(MBOX Mailbox, FOURCHARID Id, const DB_DATA_TYPE &dbValue, BOOLEAN bValid) {
  void *pvBlock = H_MEMORY_pvMallocNoWait(sizeof(MESSAGE_NEW_DATA));
  if (pvBlock == nullptr) {
    if (s_u32DroppedNotifications++ == 0) {
      const char id[5] = {static_cast<char>(Id), static_cast<char>(Id >> 8), static_cast<char>(Id >> 16),
                          static_cast<char>(Id >> 24), '\0'};
      log_me("data store: no memory for a notification of %s to mailbox %d; notifications are dropped until there is",
             id, static_cast<int>(Mailbox));
    }
    return;
  }
  if (s_u32DroppedNotifications != 0) {
    log_me("data store: notifications sent again, %u dropped for lack of memory",
           static_cast<unsigned>(s_u32DroppedNotifications));
    s_u32DroppedNotifications = 0;
  }
  MESSAGE_NEW_DATA *pMsg = new (pvBlock) MESSAGE_NEW_DATA{};
  pMsg->Header.Cmd = CMD_ID_NEW_DATA;
  pMsg->FourCharId = Id;
  pMsg->dbValue = dbValue;
  pMsg->bValid = bValid;
  if (L_MBOX_Send(Mailbox, &pMsg->Header.msghdr, DATABASE_PRIORITY, 0) != 0) {
    H_MEMORY_vFree(pMsg);
  }
}

// Tells every subscriber whose wanted events match the item's latest event,
// then forgets the event (invalidity stays until the next accepted write).
void vNotify(DATABASE_ELEMENT &e, MBOX exceptThisOne) {
  const DB_CONDITION_FLAGS &event = e.Condition;
  for (MAILBOX_LIST_NODE *pSub = e.pMboxList; pSub != nullptr; pSub = pSub->pNext) {
    const REGISTERED_MBOX &sub = pSub->RegisteredMbox;
    if (sub.Mailbox == 0 || sub.Mailbox == exceptThisOne) {
      continue;
    }
    if ((sub.Condition.bChanged && event.bChanged) || (sub.Condition.bUpdated && event.bUpdated) ||
        (sub.Condition.bInvalid && event.bInvalid)) {
      vSendNewData(sub.Mailbox, e.Id, e.dbValue, event.bInvalid ? FALSE : TRUE);
    }
  }
  e.Condition.bChanged = FALSE;
  e.Condition.bUpdated = FALSE;
}

BOOLEAN bSubscribed(const DATABASE_ELEMENT &e, MBOX Mailbox) {
  for (const MAILBOX_LIST_NODE *pSub = e.pMboxList; pSub != nullptr; pSub = pSub->pNext) {
    if (pSub->RegisteredMbox.Mailbox == Mailbox) {
      return TRUE;
    }
  }
  return FALSE;
}

void vFreeSubscriptions(MAILBOX_LIST_NODE *pSub) {
  while (pSub != nullptr) {
    MAILBOX_LIST_NODE *pNext = pSub->pNext;
    H_MEMORY_vFree(pSub);
    pSub = pNext;
  }
}

// The common write, the store's resource held. pAttributes is null for the
// value-only forms. TRUE when the item now holds another value than dbValue.
BOOLEAN bWriteHeld(DATABASE_ELEMENT &e, DB_DATA_TYPE dbValue, U32 u32Priority, const DB_ATTRIBUTES *pAttributes,
                   MBOX exceptThisOne) {
  const time_t tNowSeconds = tNow();

  const BOOLEAN bAccept = (e.u32Priority >= u32Priority || bExpired(e, tNowSeconds) || !e.bCreated) ? TRUE : FALSE;
  if (bAccept) {
    if (pAttributes != nullptr) {
      e.ExtraData.DataType = pAttributes->DataType;
      e.ExtraData.ppcText = pAttributes->ppcText;
      if (pAttributes->u32TimeOut != 0) {
        e.ExtraData.u32TimeOut = pAttributes->u32TimeOut;
      }
    }
    e.u32Priority = u32Priority;
    e.TimeStamp = tNowSeconds;
    e.Condition.bUpdated = TRUE;
    e.Condition.bChanged =
        (e.Condition.bInvalid || !bSameValue(e.dbValue, dbValue, e.ExtraData.DataType)) ? TRUE : FALSE;
    e.dbValue = dbValue;
    e.Condition.bInvalid = FALSE;
    e.bCreated = TRUE;
  } else if (pAttributes != nullptr && e.ExtraData.DataType == D_UNKNOWN && e.ExtraData.ppcText == nullptr &&
             e.ExtraData.u32TimeOut == DB_TIMEOUT_NEVER) {
    // A refused writer may still describe an item that nobody described yet.
    e.ExtraData.DataType = pAttributes->DataType;
    e.ExtraData.ppcText = pAttributes->ppcText;
    if (pAttributes->u32TimeOut != 0) {
      e.ExtraData.u32TimeOut = pAttributes->u32TimeOut;
    }
  }

  vNotify(e, exceptThisOne);
  return bSameValue(e.dbValue, dbValue, e.ExtraData.DataType) ? FALSE : TRUE;
}

BOOLEAN bWrite(FOURCHARID Id, DB_DATA_TYPE dbValue, U32 u32Priority, const DB_ATTRIBUTES *pAttributes,
               MBOX exceptThisOne) {
  StoreLock lock;
  return bWriteHeld(pFindOrCreate(lock, Id, pAttributes)->Element, dbValue, u32Priority, pAttributes, exceptThisOne);
}

// One item's value under the store's resource (see H_DATABASE_bFetch).
BOOLEAN bFetchHeld(FOURCHARID FourCharId, DB_DATA_TYPE *pdbDestination, BOOLEAN *pbValid, DB_ATTRIBUTES *pExtra) {
  const DATABASE_LIST_NODE *pNode = pFind(FourCharId);
  if (pNode == nullptr || !pNode->Element.bCreated) {
    if (pbValid != nullptr) {
      *pbValid = FALSE;
    }
    return FALSE;
  }
  const DATABASE_ELEMENT &e = pNode->Element;
  if (pdbDestination != nullptr) {
    *pdbDestination = e.dbValue;
  }
  if (pbValid != nullptr) {
    *pbValid = bIsValid(e);
  }
  if (pExtra != nullptr) {
    *pExtra = e.ExtraData;
  }
  return TRUE;
}

DB_DATA_TYPE dbFromU32(U32 u32Value) {
  DB_DATA_TYPE dbValue{};
  dbValue.u32Val = u32Value;
  return dbValue;
}

DB_DATA_TYPE dbFromS32(S32 s32Value) {
  DB_DATA_TYPE dbValue{};
  dbValue.s32Val = s32Value;
  return dbValue;
}

DB_DATA_TYPE dbFromFloat(float fValue) {
  DB_DATA_TYPE dbValue{};
  dbValue.fVal = fValue;
  return dbValue;
}

DB_DATA_TYPE dbFromPointer(void *pvValue) {
  DB_DATA_TYPE dbValue{};
  dbValue.vpPointer = pvValue;
  return dbValue;
}

// Sends cmMailbox the current value of every item holding a value that
// bSelect picks, walking the buckets and chains in order.
template <typename SELECT>
void vSendAllMatching(MBOX cmMailbox, SELECT bSelect) {
  StoreLock lock;
  for (U32 u32Index = 0; u32Index < DB_BUCKETS; ++u32Index) {
    for (DATABASE_LIST_NODE *pNode = s_pDataBase[u32Index]; pNode != nullptr; pNode = pNode->pNext) {
      const DATABASE_ELEMENT &e = pNode->Element;
      if (e.bCreated && bSelect(e)) {
        vSendNewData(cmMailbox, e.Id, e.dbValue, bIsValid(e));
      }
    }
  }
}

}  // namespace

// ---- Writes ----------------------------------------------------------------

BOOLEAN H_DATABASE_bUpdateValue(FOURCHARID FourCharId, DB_DATA_TYPE dbValue, U32 u32Priority) {
  return bWrite(FourCharId, dbValue, u32Priority, nullptr, 0);
}

BOOLEAN H_DATABASE_bUpdateEverything(FOURCHARID FourCharId, DB_DATA_TYPE dbValue, U32 u32Priority, DATA_TYPE DataType,
                                     const char *const *pString, U32 u32TimeOut) {
  const DB_ATTRIBUTES attributes = {DataType, pString, u32TimeOut};
  return bWrite(FourCharId, dbValue, u32Priority, &attributes, 0);
}

BOOLEAN H_DATABASE_bUpdatePosition(S32 s32LatMM, S32 s32LonMM, U32 u32Priority, U32 u32TimeOut) {
  const DB_ATTRIBUTES latAttributes = {D_POSITION_LAT_MM, nullptr, u32TimeOut};
  const DB_ATTRIBUTES lonAttributes = {D_POSITION_LON_MM, nullptr, u32TimeOut};
  StoreLock lock;
  // Both items found (or made, which may let the resource go) before either
  // is written, so that the two writes share one hold.
  DATABASE_ELEMENT &lat = pFindOrCreate(lock, FCID("ILAT"), &latAttributes)->Element;
  DATABASE_ELEMENT &lon = pFindOrCreate(lock, FCID("ILON"), &lonAttributes)->Element;
  const BOOLEAN bLatOther = bWriteHeld(lat, dbFromS32(s32LatMM), u32Priority, &latAttributes, 0);
  const BOOLEAN bLonOther = bWriteHeld(lon, dbFromS32(s32LonMM), u32Priority, &lonAttributes, 0);
  return (!bLatOther && !bLonOther) ? TRUE : FALSE;
}

BOOLEAN H_DATABASE_bUpdateValueU32Except(FOURCHARID FourCharId, U32 Value, U32 u32Priority, MBOX exceptThisOne) {
  return bWrite(FourCharId, dbFromU32(Value), u32Priority, nullptr, exceptThisOne);
}

BOOLEAN H_DATABASE_bUpdateValueU32(FOURCHARID FourCharId, U32 Value, U32 u32Priority) {
  return H_DATABASE_bUpdateValue(FourCharId, dbFromU32(Value), u32Priority);
}

BOOLEAN H_DATABASE_bUpdateValueS32(FOURCHARID FourCharId, S32 Value, U32 u32Priority) {
  return H_DATABASE_bUpdateValue(FourCharId, dbFromS32(Value), u32Priority);
}

BOOLEAN H_DATABASE_bUpdateValueFloat(FOURCHARID FourCharId, float Value, U32 u32Priority) {
  return H_DATABASE_bUpdateValue(FourCharId, dbFromFloat(Value), u32Priority);
}

BOOLEAN H_DATABASE_bUpdateValueBoolean(FOURCHARID FourCharId, BOOLEAN Value, U32 u32Priority) {
  return H_DATABASE_bUpdateValue(FourCharId, dbFromU32(Value), u32Priority);
}

BOOLEAN H_DATABASE_bUpdateValueVoidPointer(FOURCHARID FourCharId, void *Value, U32 u32Priority) {
  return H_DATABASE_bUpdateValue(FourCharId, dbFromPointer(Value), u32Priority);
}

BOOLEAN H_DATABASE_bUpdateEverythingU32(FOURCHARID FourCharId, U32 Value, U32 u32Priority, DATA_TYPE DataType,
                                        const char *const *pString, U32 u32TimeOut) {
  return H_DATABASE_bUpdateEverything(FourCharId, dbFromU32(Value), u32Priority, DataType, pString, u32TimeOut);
}

BOOLEAN H_DATABASE_bUpdateEverythingS32(FOURCHARID FourCharId, S32 Value, U32 u32Priority, DATA_TYPE DataType,
                                        const char *const *pString, U32 u32TimeOut) {
  return H_DATABASE_bUpdateEverything(FourCharId, dbFromS32(Value), u32Priority, DataType, pString, u32TimeOut);
}

BOOLEAN H_DATABASE_bUpdateEverythingFloat(FOURCHARID FourCharId, float Value, U32 u32Priority, DATA_TYPE DataType,
                                          const char *const *pString, U32 u32TimeOut) {
  return H_DATABASE_bUpdateEverything(FourCharId, dbFromFloat(Value), u32Priority, DataType, pString, u32TimeOut);
}

BOOLEAN H_DATABASE_bUpdateEverythingBoolean(FOURCHARID FourCharId, BOOLEAN Value, U32 u32Priority, DATA_TYPE DataType,
                                            const char *const *pString, U32 u32TimeOut) {
  return H_DATABASE_bUpdateEverything(FourCharId, dbFromU32(Value), u32Priority, DataType, pString, u32TimeOut);
}

BOOLEAN H_DATABASE_bUpdateEverythingVoidPointer(FOURCHARID FourCharId, void *Value, U32 u32Priority, DATA_TYPE DataType,
                                                const char *const *pString, U32 u32TimeOut) {
  return H_DATABASE_bUpdateEverything(FourCharId, dbFromPointer(Value), u32Priority, DataType, pString, u32TimeOut);
}

void H_DATABASE_vReadOrSetDefault(FOURCHARID FourCharId, DB_DATA_TYPE *dbValue, U32 u32Priority,
                                  const DB_ATTRIBUTES *pExtraData) {
  if (dbValue == nullptr) {
    return;
  }
  const DB_ATTRIBUTES defaults = {D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER};
  const DB_ATTRIBUTES &attributes = pExtraData != nullptr ? *pExtraData : defaults;

  StoreLock lock;
  DATABASE_ELEMENT &e = pFindOrCreate(lock, FourCharId, &attributes)->Element;
  e.ExtraData.DataType = attributes.DataType;
  e.ExtraData.ppcText = attributes.ppcText;
  // A zero time-out would make the value expire at once: it keeps the old one.
  if (attributes.u32TimeOut != 0) {
    e.ExtraData.u32TimeOut = attributes.u32TimeOut;
  }
  if (e.bCreated) {
    *dbValue = e.dbValue;
    return;
  }
  e.dbValue = *dbValue;
  e.u32Priority = u32Priority;
  e.TimeStamp = tNow();
  e.Condition.bInvalid = FALSE;
  e.bCreated = TRUE;
  // Nobody is told of a default, so there is no event left to tell later.
  e.Condition.bChanged = FALSE;
  e.Condition.bUpdated = FALSE;
}

void H_DATABASE_vDeleteEntry(FOURCHARID FourCharId) {
  StoreLock lock;
  DATABASE_LIST_NODE *pNode = pFind(FourCharId);
  if (pNode != nullptr) {
    pNode->Element.bCreated = FALSE;
    // The next value written is news to the subscribers for changes.
    pNode->Element.Condition.bInvalid = TRUE;
  }
}

void H_DATABASE_vInit(void) {
  StoreLock lock;
  for (DATABASE_LIST_NODE *&pHead : s_pDataBase) {
    DATABASE_LIST_NODE *pNode = pHead;
    while (pNode != nullptr) {
      DATABASE_LIST_NODE *pNext = pNode->pNext;
      vFreeSubscriptions(pNode->Element.pMboxList);
      H_MEMORY_vFree(pNode);
      pNode = pNext;
    }
    pHead = nullptr;
  }
}

// ---- Reads -----------------------------------------------------------------

BOOLEAN H_DATABASE_bFetch(FOURCHARID FourCharId, DB_DATA_TYPE *pdbDestination, BOOLEAN *pbValid,
                          DB_ATTRIBUTES *pExtra) {
  StoreLock lock;
  return bFetchHeld(FourCharId, pdbDestination, pbValid, pExtra);
}

BOOLEAN H_DATABASE_bFetchPosition(S32 *ps32LatMM, S32 *ps32LonMM, BOOLEAN *pbValid) {
  DB_DATA_TYPE lat{}, lon{};
  BOOLEAN bLatValid = FALSE, bLonValid = FALSE;
  BOOLEAN bBoth = FALSE;
  {
    StoreLock lock;
    bBoth = (bFetchHeld(FCID("ILAT"), &lat, &bLatValid, nullptr) && bFetchHeld(FCID("ILON"), &lon, &bLonValid, nullptr))
                ? TRUE
                : FALSE;
  }
  if (ps32LatMM != nullptr) *ps32LatMM = lat.s32Val;
  if (ps32LonMM != nullptr) *ps32LonMM = lon.s32Val;
  if (pbValid != nullptr) *pbValid = (bBoth && bLatValid && bLonValid) ? TRUE : FALSE;
  return bBoth;
}

BOOLEAN H_DATABASE_bFetchU32(FOURCHARID FourCharId, U32 *pu32Value, BOOLEAN *pbValid, DB_ATTRIBUTES *pExtra) {
  DB_DATA_TYPE dbValue{};
  if (!H_DATABASE_bFetch(FourCharId, &dbValue, pbValid, pExtra)) {
    return FALSE;
  }
  if (pu32Value != nullptr) {
    *pu32Value = dbValue.u32Val;
  }
  return TRUE;
}

BOOLEAN H_DATABASE_bFetchS32(FOURCHARID FourCharId, S32 *ps32Value, BOOLEAN *pbValid, DB_ATTRIBUTES *pExtra) {
  DB_DATA_TYPE dbValue{};
  if (!H_DATABASE_bFetch(FourCharId, &dbValue, pbValid, pExtra)) {
    return FALSE;
  }
  if (ps32Value != nullptr) {
    *ps32Value = dbValue.s32Val;
  }
  return TRUE;
}

BOOLEAN H_DATABASE_bFetchFloat(FOURCHARID FourCharId, float *pfValue, BOOLEAN *pbValid, DB_ATTRIBUTES *pExtra) {
  DB_DATA_TYPE dbValue{};
  if (!H_DATABASE_bFetch(FourCharId, &dbValue, pbValid, pExtra)) {
    return FALSE;
  }
  if (pfValue != nullptr) {
    *pfValue = dbValue.fVal;
  }
  return TRUE;
}

BOOLEAN H_DATABASE_bFetchBoolean(FOURCHARID FourCharId, BOOLEAN *pbValue, BOOLEAN *pbValid, DB_ATTRIBUTES *pExtra) {
  DB_DATA_TYPE dbValue{};
  if (!H_DATABASE_bFetch(FourCharId, &dbValue, pbValid, pExtra)) {
    return FALSE;
  }
  if (pbValue != nullptr) {
    *pbValue = static_cast<BOOLEAN>(dbValue.u32Val & 0xFFu);
  }
  return TRUE;
}

BOOLEAN H_DATABASE_bFetchVoidPointer(FOURCHARID FourCharId, void **ppvValue, BOOLEAN *pbValid, DB_ATTRIBUTES *pExtra) {
  DB_DATA_TYPE dbValue{};
  if (!H_DATABASE_bFetch(FourCharId, &dbValue, pbValid, pExtra)) {
    return FALSE;
  }
  if (ppvValue != nullptr) {
    *ppvValue = dbValue.vpPointer;
  }
  return TRUE;
}

BOOLEAN H_DATABASE_bFetchNextBeginningWith(MULTI_FETCH_CONTROL_STRUCTURE *pControl) {
  if (pControl == nullptr) {
    return FALSE;
  }
  if (!pControl->__bNotFirst) {
    if (pControl->cMatch < 'A' || pControl->cMatch > 'Z') {
      return FALSE;
    }
    pControl->__cMatch = pControl->cMatch;
    pControl->__index = 0;
    pControl->__pItem = nullptr;
    pControl->__bNotFirst = TRUE;
  }

  StoreLock lock;
  // Continue after the last item returned: along its chain, then bucket by bucket.
  U32 u32Index = pControl->__index;
  DATABASE_LIST_NODE *pNode = nullptr;
  if (u32Index < DB_BUCKETS) {
    pNode = pControl->__pItem != nullptr ? pControl->__pItem->pNext : s_pDataBase[u32Index];
  }
  while (u32Index < DB_BUCKETS) {
    for (; pNode != nullptr; pNode = pNode->pNext) {
      const DATABASE_ELEMENT &e = pNode->Element;
      if (e.bCreated && cFirstLetter(e.Id) == pControl->__cMatch) {
        pControl->__index = u32Index;
        pControl->__pItem = pNode;
        pControl->id = e.Id;
        pControl->data = e.dbValue;
        pControl->extras = e.ExtraData;
        pControl->bValid = bIsValid(e);
        return TRUE;
      }
    }
    ++u32Index;
    if (u32Index < DB_BUCKETS) {
      pNode = s_pDataBase[u32Index];
    }
  }
  pControl->__index = DB_BUCKETS;
  pControl->__pItem = nullptr;
  return FALSE;
}

// ---- Subscriptions and notifications -------------------------------------

BOOLEAN H_DATABASE_bRegisterForDataWithConditions(FOURCHARID FourCharId, MBOX Mailbox, BOOLEAN bChanged,
                                                  BOOLEAN bInvalid, BOOLEAN bUpdated) {
  if (Mailbox < 1 || Mailbox > nmboxes) {
    // Kept, as subscriptions always are; its notifications will not be delivered.
    log_me("data store: subscription of mailbox %d, which does not exist", static_cast<int>(Mailbox));
  }
  const DB_CONDITION_FLAGS conditions = {bChanged, bUpdated, bInvalid};

  StoreLock lock;
  DATABASE_ELEMENT &e = pFindOrCreate(lock, FourCharId, nullptr)->Element;
  auto bUpdateExisting = [&] {
    for (MAILBOX_LIST_NODE *pSub = e.pMboxList; pSub != nullptr; pSub = pSub->pNext) {
      if (pSub->RegisteredMbox.Mailbox == Mailbox) {
        pSub->RegisteredMbox.Condition = conditions;
        return true;
      }
    }
    return false;
  };
  if (bUpdateExisting()) return TRUE;
  void *pvBlock = pvBlockOutsideLock(lock, sizeof(MAILBOX_LIST_NODE));
  // The same mailbox may have subscribed meanwhile.
  if (bUpdateExisting()) {
    H_MEMORY_vFree(pvBlock);
    return TRUE;
  }
  MAILBOX_LIST_NODE *pSub = new (pvBlock) MAILBOX_LIST_NODE{};
  pSub->RegisteredMbox.Condition = conditions;
  pSub->RegisteredMbox.Mailbox = Mailbox;
  pSub->pNext = e.pMboxList;
  e.pMboxList = pSub;
  return TRUE;
}

void H_DATABASE_vUnregisterMailbox(FOURCHARID FourCharId, MBOX Mailbox) {
  StoreLock lock;
  DATABASE_LIST_NODE *pNode = pFind(FourCharId);
  if (pNode == nullptr) {
    return;
  }
  // Whether or not the item holds a value, the subscriber asked to hear no more.
  MAILBOX_LIST_NODE **ppLink = &pNode->Element.pMboxList;
  while (*ppLink != nullptr) {
    MAILBOX_LIST_NODE *pSub = *ppLink;
    if (pSub->RegisteredMbox.Mailbox == Mailbox) {
      *ppLink = pSub->pNext;
      H_MEMORY_vFree(pSub);
    } else {
      ppLink = &pSub->pNext;
    }
  }
}

void H_DATABASE_vSendMailboxAllRegisteredItems(MBOX cmMailbox) {
  vSendAllMatching(cmMailbox, [cmMailbox](const DATABASE_ELEMENT &e) { return bSubscribed(e, cmMailbox); });
}

void H_DATABASE_vSendMailboxAllItemsBeginningWith(BYTE cMatch, MBOX cmMailbox) {
  vSendAllMatching(cmMailbox, [cMatch](const DATABASE_ELEMENT &e) {
    return (cMatch == 0 || cFirstLetter(e.Id) == cMatch) ? TRUE : FALSE;
  });
}

void H_DATABASE_vSendAllInvalidData(void) {
  StoreLock lock;
  const time_t tNowSeconds = tNow();
  for (DATABASE_LIST_NODE *pHead : s_pDataBase) {
    for (DATABASE_LIST_NODE *pNode = pHead; pNode != nullptr; pNode = pNode->pNext) {
      DATABASE_ELEMENT &e = pNode->Element;
      if (e.bCreated && !e.Condition.bInvalid && bExpired(e, tNowSeconds)) {
        e.Condition.bChanged = TRUE;
        e.Condition.bUpdated = TRUE;
        e.Condition.bInvalid = TRUE;
        vNotify(e, 0);
      }
    }
  }
}

void H_DATABASE_vRelinquishOwnership(FOURCHARID FourCharId) {
  {
    StoreLock lock;
    DATABASE_LIST_NODE *pNode = pFind(FourCharId);
    if (pNode != nullptr && pNode->Element.bCreated) {
      DATABASE_ELEMENT &e = pNode->Element;
      e.u32Priority = P_UNOWNED;
      e.Condition.bInvalid = TRUE;
      vNotify(e, 0);
      return;
    }
  }
  ERROR_error(__FILE__, __LINE__, "Requested ID not found");
  U_RESET_vReset();
}

void H_DATABASE_vSetClock(H_DATABASE_NOW_FUNCTION pfnNow) { s_pfnNow.store(pfnNow, std::memory_order_relaxed); }
