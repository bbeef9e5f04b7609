// The data store: items keyed by four-character ids, each holding one value
// with its data type, text table, time-out, time stamp, source priority and
// subscribers. Every call is atomic under resource 1 (RES_DATABASE), which is
// always the last resource a caller takes.
#pragma once

#include <ctime>

#include "LSVC/l_svc.h"
#include "types.h"

typedef U8 BYTE;

// ---- Languages -------------------------------------------------------------

// Every user-visible text is a table of one text per language, in this order:
// English, Danish, Dutch, Finnish, French, German, Greek, Hungarian, Italian,
// Norwegian, Polish, Portuguese, Spanish, Swedish, Czech, Croatian, Russian,
// Bulgarian, Estonian, Latvian, Lithuanian, Turkish.
constexpr U32 NUMBER_OF_LANGUAGES = 22;

// ---- Data types and units --------------------------------------------------

// What a value means.
enum DATA_TYPE : U32 {
  D_UNKNOWN = 0,
  D_UNITS = 1,
  D_POINTER = 2,
  D_TEMPERATURE = 3,
  D_SPEED = 4,
  D_DISTANCE = 5,
  D_HEADING = 6,
  D_DEPTH = 7,
  D_DATETIME = 8,
  D_TIME = 9,
  D_LONG_TIME = 10,
  D_PRESSURE = 11,
  D_VOLUME = 12,
  D_PH = 13,
  D_CONCENTRATION = 14,
  D_VOLTAGE = 15,
  D_CURRENT = 16,
  D_MAILBOX = 17,
  D_POSITION = 18,
  D_POSITION_LAT = 19,
  D_POSITION_LON = 20,
  D_POSITION_LAT_MM = 21,
  D_POSITION_LON_MM = 22,
  D_FCID = 23,
  D_PERCENT = 24,
  D_SAT_DATA = 25,
  D_WAYPOINT = 26,
  D_ALTITUDE = 27,
  D_FLOAT = 28,
  D_SIGNED32 = 29,
  D_UNSIGNED32 = 30,
  D_FIXED_POINT = 31,
  D_ELEVATION_ANGLE = 32,
  D_TEMPERATURE_OFFSET = 33,
  NUMBER_OF_DATA_TYPES = 34
};

// How the 32 bits of a value are stored.
enum DATA_FORMAT : U32 {
  DF_ERROR = 0,
  DF_FLOAT = 1,
  DF_UNSIGNED32 = 2,
  DF_SIGNED32 = 3,
  DF_VOID_POINTER = 4,
  DF_ENUMERATED = 5
};

// The units; unit settings hold these values.
enum UNIT_TYPE : U32 {
  U_NONE = 0,
  U_MPS = 1,
  U_STAT_MILES = 2,
  U_NAUT_MILES = 3,
  U_KM = 4,
  U_KNOTS = 5,
  U_MPH = 6,
  U_KPH = 7,
  U_LATLON = 8,
  U_INCH = 9,
  U_METRES = 10,
  U_FEET = 11,
  U_FATHOMS = 12,
  U_SECONDS = 13,
  U_MINUTES = 14,
  U_INCHESHG = 15,
  U_MMHG = 16,
  U_MILLIBAR = 17,
  U_HECTOPASCALS = 18,
  U_USGALLONS = 19,
  U_UKGALLONS = 20,
  U_LITRES = 21,
  U_M3 = 22,
  U_PPMO2 = 23,
  U_MOLPERM3 = 24,
  U_VOLTS = 25,
  U_AMPERES = 26,
  U_MILLIAMPERES = 27,
  U_CELSIUS = 28,
  U_FAHRENHEIT = 29,
  U_DEG_TRUE = 30,
  U_DEG_MAGNETIC = 31,
  U_NAUT_MILES_FT = 32,
  U_NAUT_MILES_M = 33,
  U_DEG_GEOMETRIC = 34,
  U_PSI = 35,
  U_KPA = 36,
  NUMBER_OF_UNIT_TYPES = 37
};

// ---- Items ---------------------------------------------------------------

// Source priorities: the lower number wins.
enum : U32 {
  P_HIGHEST = 0,
  P_TESTMODE = 1,
  P_NORMAL = 2,
  P_SELECTED_GPS_OVERRIDE = 3,
  P_NETWORK_GPS = 4,
  P_GATEWAY_ATTACHED_GPS = 5,
  P_EXTERNAL_GPS = 6,
  P_INTERNAL_GPS = 7,
  P_REMOTE_EXTERNAL_GPS = 8,
  P_REMOTE_INTERNAL_GPS = 9,
  P_NMEA2K_GPS = 10,
  P_EXTERNAL_AIS = 11,
  P_EXTERNAL_AIS2 = 12,
  P_NVR = 13,
  P_DEFAULT_SETTING = 14,
  P_UNOWNED = 15
};

// A time-out that never passes.
constexpr U32 DB_TIMEOUT_NEVER = 0xFFFFFFFFu;

// An item's value. It is as wide as a pointer here, so that pointer items
// ('DSFB', readout render functions) fit; only the 32-bit value is ever
// persisted or sent. A value built without naming a member is all zero.
typedef union tag_DB_DATA_TYPE {
  void *vpPointer = nullptr;
  U32 RawData;
  U32 u32Val;
  S32 s32Val;
  float fVal;
} DB_DATA_TYPE;

typedef struct tag_DB_ATTRIBUTES {
  DATA_TYPE DataType;
  const char *const *ppcText;  // a text table (one text per language), or null
  U32 u32TimeOut;              // seconds a value stays valid; DB_TIMEOUT_NEVER = for ever
} DB_ATTRIBUTES;

typedef struct tag_DB_CONDITION_FLAGS {
  BOOLEAN bChanged;
  BOOLEAN bUpdated;
  BOOLEAN bInvalid;
} DB_CONDITION_FLAGS;

// One subscription.
typedef struct tag_REGISTERED_MBOX {
  DB_CONDITION_FLAGS Condition;  // the events wanted
  MBOX Mailbox;
} REGISTERED_MBOX;

typedef struct tagLlistMbox {
  REGISTERED_MBOX RegisteredMbox;
  struct tagLlistMbox *pNext;
} MAILBOX_LIST_NODE;

typedef struct tag_DATABASE_ELEMENT {
  FOURCHARID Id;
  DB_DATA_TYPE dbValue;
  DB_ATTRIBUTES ExtraData;
  time_t TimeStamp;              // wall-clock seconds of the last accepted write
  U32 u32Priority;               // priority of the source that wrote the value
  MAILBOX_LIST_NODE *pMboxList;  // newest subscription first
  DB_CONDITION_FLAGS Condition;  // what the latest event did
  BOOLEAN bCreated;              // the item holds a value
} DATABASE_ELEMENT;

typedef struct tag_LlistDatabase {
  DATABASE_ELEMENT Element;
  struct tag_LlistDatabase *pNext;
} DATABASE_LIST_NODE;

// The iterator of H_DATABASE_bFetchNextBeginningWith. The caller sets cMatch
// and __bNotFirst = FALSE before the first call; the store keeps the rest.
typedef struct tag_MULTI_FETCH_CONTROL_STRUCTURE {
  FOURCHARID id;
  DB_DATA_TYPE data;
  DB_ATTRIBUTES extras;
  BOOLEAN bValid;
  BYTE cMatch;
  BOOLEAN __bNotFirst;
  U32 __index;
  DATABASE_LIST_NODE *__pItem;
  BYTE __cMatch;
} MULTI_FETCH_CONTROL_STRUCTURE;

// The new-data message, sent with mailbox priority 3 and no semaphore: the
// receiver disposes of it with H_MEMORY_vDumpMail.
typedef struct tag_MESSAGE_NEW_DATA {
  GENERIC_MESSAGE Header;  // Cmd = CMD_ID_NEW_DATA
  FOURCHARID FourCharId;
  DB_DATA_TYPE dbValue;  // the value at the time of the event
  BOOLEAN bValid;        // FALSE when the item is invalid
} MESSAGE_NEW_DATA;

// ---- Writes ----------------------------------------------------------------
// Every write creates a missing item. The result is TRUE when the item then
// holds a value other than the one offered (the offer was refused in favour
// of another source), FALSE when it holds the offered value.

BOOLEAN H_DATABASE_bUpdateValue(FOURCHARID FourCharId, DB_DATA_TYPE dbValue, U32 u32Priority);
BOOLEAN H_DATABASE_bUpdateEverything(FOURCHARID FourCharId, DB_DATA_TYPE dbValue, U32 u32Priority, DATA_TYPE DataType,
                                     const char *const *pString, U32 u32TimeOut);
BOOLEAN H_DATABASE_bUpdateValueU32Except(FOURCHARID FourCharId, U32 Value, U32 u32Priority, MBOX exceptThisOne);

BOOLEAN H_DATABASE_bUpdateValueU32(FOURCHARID FourCharId, U32 Value, U32 u32Priority);
BOOLEAN H_DATABASE_bUpdateValueS32(FOURCHARID FourCharId, S32 Value, U32 u32Priority);
BOOLEAN H_DATABASE_bUpdateValueFloat(FOURCHARID FourCharId, float Value, U32 u32Priority);
BOOLEAN H_DATABASE_bUpdateValueBoolean(FOURCHARID FourCharId, BOOLEAN Value, U32 u32Priority);
BOOLEAN H_DATABASE_bUpdateValueVoidPointer(FOURCHARID FourCharId, void *Value, U32 u32Priority);

BOOLEAN H_DATABASE_bUpdateEverythingU32(FOURCHARID FourCharId, U32 Value, U32 u32Priority, DATA_TYPE DataType,
                                        const char *const *pString, U32 u32TimeOut);
BOOLEAN H_DATABASE_bUpdateEverythingS32(FOURCHARID FourCharId, S32 Value, U32 u32Priority, DATA_TYPE DataType,
                                        const char *const *pString, U32 u32TimeOut);
BOOLEAN H_DATABASE_bUpdateEverythingFloat(FOURCHARID FourCharId, float Value, U32 u32Priority, DATA_TYPE DataType,
                                          const char *const *pString, U32 u32TimeOut);
BOOLEAN H_DATABASE_bUpdateEverythingBoolean(FOURCHARID FourCharId, BOOLEAN Value, U32 u32Priority, DATA_TYPE DataType,
                                            const char *const *pString, U32 u32TimeOut);
BOOLEAN H_DATABASE_bUpdateEverythingVoidPointer(FOURCHARID FourCharId, void *Value, U32 u32Priority, DATA_TYPE DataType,
                                                const char *const *pString, U32 u32TimeOut);

// Returns the held value in *dbValue and gives the item the attributes
// *pExtraData; or, when the item holds no value, stores *dbValue as its
// default with u32Priority and the attributes. Notifies nobody.
void H_DATABASE_vReadOrSetDefault(FOURCHARID FourCharId, DB_DATA_TYPE *dbValue, U32 u32Priority,
                                  const DB_ATTRIBUTES *pExtraData);

// The item no longer holds a value; it keeps its attributes and subscribers.
void H_DATABASE_vDeleteEntry(FOURCHARID FourCharId);

// Empties the store; called once at start.
void H_DATABASE_vInit(void);

// ---- Reads -----------------------------------------------------------------
// TRUE when the item holds a value: the value, its validity and attributes go
// to the out-pointers that are given. FALSE (and *pbValid FALSE) otherwise.

BOOLEAN H_DATABASE_bFetch(FOURCHARID FourCharId, DB_DATA_TYPE *pdbDestination, BOOLEAN *pbValid, DB_ATTRIBUTES *pExtra);
BOOLEAN H_DATABASE_bFetchU32(FOURCHARID FourCharId, U32 *pu32Value, BOOLEAN *pbValid, DB_ATTRIBUTES *pExtra);
BOOLEAN H_DATABASE_bFetchS32(FOURCHARID FourCharId, S32 *ps32Value, BOOLEAN *pbValid, DB_ATTRIBUTES *pExtra);
BOOLEAN H_DATABASE_bFetchFloat(FOURCHARID FourCharId, float *pfValue, BOOLEAN *pbValid, DB_ATTRIBUTES *pExtra);
BOOLEAN H_DATABASE_bFetchBoolean(FOURCHARID FourCharId, BOOLEAN *pbValue, BOOLEAN *pbValid, DB_ATTRIBUTES *pExtra);
BOOLEAN H_DATABASE_bFetchVoidPointer(FOURCHARID FourCharId, void **ppvValue, BOOLEAN *pbValid, DB_ATTRIBUTES *pExtra);

// TRUE only when the item holds a value that is also valid: most readers
// treat a stale or never-set item alike, as nothing to show or act on.
inline bool H_DATABASE_bFetchValid(FOURCHARID FourCharId, DB_DATA_TYPE *pdbValue) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetch(FourCharId, pdbValue, &bValid, nullptr) && bValid;
}
inline bool H_DATABASE_bFetchValid(FOURCHARID FourCharId, U32 *pu32Value) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(FourCharId, pu32Value, &bValid, nullptr) && bValid;
}
inline bool H_DATABASE_bFetchValid(FOURCHARID FourCharId, S32 *ps32Value) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchS32(FourCharId, ps32Value, &bValid, nullptr) && bValid;
}
inline bool H_DATABASE_bFetchValid(FOURCHARID FourCharId, float *pfValue) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchFloat(FourCharId, pfValue, &bValid, nullptr) && bValid;
}
inline bool H_DATABASE_bFetchValid(FOURCHARID FourCharId, BOOLEAN *pbValue) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchBoolean(FourCharId, pbValue, &bValid, nullptr) && bValid;
}

// The next item holding a value whose id begins with pControl->cMatch (an
// upper-case letter), in the store's order; FALSE when none is left.
BOOLEAN H_DATABASE_bFetchNextBeginningWith(MULTI_FETCH_CONTROL_STRUCTURE *pControl);

// ---- Subscriptions and notifications -------------------------------------

// Subscribes Mailbox to the item (creating it), or gives an existing
// subscription of Mailbox the new conditions. Note the argument order.
BOOLEAN H_DATABASE_bRegisterForDataWithConditions(FOURCHARID FourCharId, MBOX Mailbox, BOOLEAN bChanged,
                                                  BOOLEAN bInvalid, BOOLEAN bUpdated);
// Removes every subscription of Mailbox to the item.
void H_DATABASE_vUnregisterMailbox(FOURCHARID FourCharId, MBOX Mailbox);
// One new-data message for every item holding a value that cmMailbox subscribed to.
void H_DATABASE_vSendMailboxAllRegisteredItems(MBOX cmMailbox);
// One new-data message for every item holding a value whose id begins with
// cMatch (every item when cMatch is 0).
void H_DATABASE_vSendMailboxAllItemsBeginningWith(BYTE cMatch, MBOX cmMailbox);
// The expiry sweep: announces each newly expired value once.
void H_DATABASE_vSendAllInvalidData(void);
// Gives up an item's value: invalid and unowned, so any source may write it next.
void H_DATABASE_vRelinquishOwnership(FOURCHARID FourCharId);

// ---- Data types, units and language ------------------------------------------

// The storage format of a data type; DF_ERROR (logged once) for a type without one.
DATA_FORMAT H_DATABASE_DataType(DATA_TYPE DataType);
// The unit's short text in language u32Lang; the empty text (logged once)
// for a unit without text or a value outside the units.
const char *H_DATABASE_pcUnitsString(UNIT_TYPE UnitType, U32 u32Lang);
// The user's unit for a kind of value; U_NONE when it has none.
UNIT_TYPE H_DATABASE_CurrentUnits(DATA_TYPE DataType);
// On a domestic model: puts defaultUnits into the unit setting FourCharId
// when it holds none of the listed units.
void H_DATABASE_vCheckForValidUnits(FOURCHARID FourCharId, const UNIT_TYPE *pValidUnits, U8 u8NumValidUnitTypes,
                                    UNIT_TYPE defaultUnits);
// The current language index (setting 'SLNG'), 0 = English.
int nCurrentLanguage(void);

// ---- Test seam ---------------------------------------------------------------

// Time stamps and time-outs are wall-clock seconds. Tests replace the clock
// so that no test waits for seconds; null restores time().
typedef time_t (*H_DATABASE_NOW_FUNCTION)(void);
void H_DATABASE_vSetClock(H_DATABASE_NOW_FUNCTION pfnNow);
