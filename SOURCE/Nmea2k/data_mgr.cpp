// The NMEA 2000 value store and the user offsets. The store is a hash table
// by key under mutex 94; readers by data id first ask the source lists
// (mutex 95) and only then take 94, so 94 is never held while 95 is taken.
#include "Nmea2k/data_mgr.h"

#include <algorithm>
#include <array>
#include <new>
#include <unordered_map>

#include "LSVC/l_mutex.h"

namespace {

constexpr MUTEX RES_NMEA2K_DATA = 94;

struct T_DataInfo {
  DATA_TYPE dataType;
  U32 u32Value;
  U32 u32TimeStamp;
};

std::unordered_map<U32, T_DataInfo> &s_NMEAData() {
  // Built on first use, so it exists even for a call from another file's start-up code. The
  // reference carries no lock: hold mutex 94 for as long as it, or an iterator from it, is in use.
  static std::unordered_map<U32, T_DataInfo> store;
  return store;
}

// The offset items: the depths, water temperature, heading, pitch and roll,
// speed through water and the wind items.
constexpr DATA_ID kOffsetItems[] = {
    DI_SPEED_THROUGH_WATER, DI_SPEED_THROUGH_WATER_AVERAGE, DI_SPEED_THROUGH_WATER_MAX, DI_DEPTH, DI_DEPTH2,
    DI_DEPTH1_MIN, DI_DEPTH1_MAX, DI_DEPTH_BELOW_TRANSDUCER, DI_HEADING_TRUE, DI_HEADING_MAGNETIC, DI_PITCH, DI_ROLL,
    DI_SEA_TEMPERATURE, DI_APPARENT_WIND_SPEED, DI_APPARENT_WIND_ANGLE, DI_TRUE_WIND_SPEED, DI_TRUE_WIND_ANGLE,
    DI_MINIMUM_APPARENT_WIND_ANGLE, DI_MAXIMUM_APPARENT_WIND_ANGLE, DI_MINIMUM_APPARENT_WIND_SPEED,
    DI_MAXIMUM_APPARENT_WIND_SPEED, DI_MINIMUM_TRUE_WIND_SPEED, DI_MAXIMUM_TRUE_WIND_SPEED};

// How each offset setting is declared and which id list it moves.
struct OffsetSetting {
  FOURCHARID fcid;
  const DATA_ID *pList;
  DATA_TYPE declaredAs;  // D_UNKNOWN: only read, never declared
};

}  // namespace

// ---- The store ---------------------------------------------------------------------------------

BOOLEAN DataMgr_bInit(void) {
  L_MUTEX_HOLD hold(RES_NMEA2K_DATA);
  s_NMEAData().clear();
  return TRUE;
}

void DataMgr_vRemoveAllData(void) {
  L_MUTEX_HOLD hold(RES_NMEA2K_DATA);
  // The swap hands the old table to a temporary that dies at the end of this statement, still
  // under the mutex. This gives back the bucket array as well, which clear() in DataMgr_bInit may
  // keep.
  std::unordered_map<U32, T_DataInfo>().swap(s_NMEAData());
}

BOOLEAN DataMgr_bSaveData(U32 fcid, DATA_TYPE dataType, const DB_DATA_TYPE *pDBData) {
  if (pDBData == nullptr) return FALSE;
  const U32 now = NMEA2kSource_u32Now();
  L_MUTEX_HOLD hold(RES_NMEA2K_DATA);
  auto &store = s_NMEAData();
  auto it = store.find(fcid);
  if (it != store.end()) {
    // The type stays the one given with the first value.
    it->second.u32Value = pDBData->u32Val;
    it->second.u32TimeStamp = now;
    return TRUE;
  }
  try {
    // Only a new key needs memory. If there is none, the value is dropped, the caller gets FALSE
    // and the stored values stay as they were.
    store.emplace(fcid, T_DataInfo{dataType, pDBData->u32Val, now});
  } catch (const std::bad_alloc &) {
    return FALSE;
  }
  return TRUE;
}

// Copies the entry out under the mutex, so all three results belong to the same save. Each output
// pointer may be null, and a missing key leaves the outputs untouched.
BOOLEAN DataMgr_bFetchData(U32 fcid, DATA_TYPE *pDataType, DB_DATA_TYPE *pDBData, U32 *pu32TimeStamp) {
  L_MUTEX_HOLD hold(RES_NMEA2K_DATA);
  const auto &store = s_NMEAData();
  auto it = store.find(fcid);
  if (it == store.end()) return FALSE;
  if (pDataType != nullptr) *pDataType = it->second.dataType;
  if (pDBData != nullptr) pDBData->u32Val = it->second.u32Value;
  if (pu32TimeStamp != nullptr) *pu32TimeStamp = it->second.u32TimeStamp;
  return TRUE;
}

BOOLEAN DataMgr_bGetData(DATA_ID dataId, DB_DATA_TYPE *dataDB, U32 *pu32TimeStamp) {
  if (dataId == DI_NULL || dataDB == nullptr) return FALSE;
  U32 index = 0;
  U8 instance = 0;
  if (!NMEA2kSource_bGetCurSelectedSource(dataId, &index, &instance)) {
    dataDB->u32Val = NMEA2K_INVALID_VALUE;
    return FALSE;
  }
  // The id as asked: a second instance was stored under the next id's key.
  U32 stamp = 0;
  // The fetch comes before the clock is read below; the other way round, a save in between could
  // give an age near 2^32 and spoil a fresh value. Across the wrap, a stamp of 0xFFFFFFF0 and a
  // clock of 0x10 give an age of 32 ms.
  const BOOLEAN found = DataMgr_bFetchData(DataMgr_u32Key(index, dataId), nullptr, dataDB, &stamp);
  // Unsigned age: right across the millisecond clock's wrap.
  if (!found || NMEA2kSource_u32Now() - stamp > NMEA2K_VALUE_MAX_AGE_MS) dataDB->u32Val = NMEA2K_INVALID_VALUE;
  // A value that is too old still returns TRUE with its stamp, so callers must compare the value
  // with NMEA2K_INVALID_VALUE and not rely on the result alone.
  if (found && pu32TimeStamp != nullptr) *pu32TimeStamp = stamp;
  return found;
}

// ---- Offsets -----------------------------------------------------------------------------------

float CDataSource::s_Offset[NMEA2K_DATA_ID_COUNT - 1] = {};
// This list and the ones below end with DI_NULL, where SetOffset stops; without it the loop would
// run past the array.
const DATA_ID CDataSource::s_Offset_Depth1DataIdList[] = {DI_DEPTH, DI_DEPTH1_MIN, DI_DEPTH1_MAX,
                                                          DI_DEPTH_BELOW_TRANSDUCER, DI_NULL};
const DATA_ID CDataSource::s_Offset_Depth2DataIdList[] = {DI_DEPTH2, DI_NULL};
const DATA_ID CDataSource::s_Offset_HeadingDataIdList[] = {DI_HEADING_TRUE, DI_HEADING_MAGNETIC, DI_NULL};
const DATA_ID CDataSource::s_Offset_TempWaterDataIdList[] = {DI_SEA_TEMPERATURE, DI_NULL};
const DATA_ID CDataSource::s_Offset_PitchRollDataIdList[] = {DI_PITCH, DI_ROLL, DI_NULL};
const DATA_ID CDataSource::s_Offset_STWDataIdList[] = {DI_SPEED_THROUGH_WATER, DI_SPEED_THROUGH_WATER_AVERAGE,
                                                       DI_SPEED_THROUGH_WATER_MAX, DI_NULL};
const DATA_ID CDataSource::s_Offset_WindAngleDataIdList[] = {DI_APPARENT_WIND_ANGLE, DI_TRUE_WIND_ANGLE,
                                                             DI_MINIMUM_APPARENT_WIND_ANGLE,
                                                             DI_MAXIMUM_APPARENT_WIND_ANGLE, DI_NULL};
const DATA_ID CDataSource::s_Offset_WindSpeedDataIdList[] = {
    DI_APPARENT_WIND_SPEED,         DI_TRUE_WIND_SPEED,         DI_MINIMUM_APPARENT_WIND_SPEED,
    DI_MAXIMUM_APPARENT_WIND_SPEED, DI_MINIMUM_TRUE_WIND_SPEED, DI_MAXIMUM_TRUE_WIND_SPEED,
    DI_NULL};

namespace {

// In the order they are loaded: a later setting of the same list wins.
const OffsetSetting kOffsetSettings[] = {
    {FCID("SOD1"), CDataSource::s_Offset_Depth1DataIdList, D_DEPTH},
    {FCID("SOAX"), CDataSource::s_Offset_TempWaterDataIdList, D_TEMPERATURE_OFFSET},
    {FCID("SOT0"), CDataSource::s_Offset_TempWaterDataIdList, D_TEMPERATURE_OFFSET},
    {FCID("SOT1"), CDataSource::s_Offset_TempWaterDataIdList, D_TEMPERATURE_OFFSET},
    {FCID("SOT2"), CDataSource::s_Offset_TempWaterDataIdList, D_TEMPERATURE_OFFSET},
    {FCID("SOT3"), CDataSource::s_Offset_TempWaterDataIdList, D_TEMPERATURE_OFFSET},
    {FCID("SOD2"), CDataSource::s_Offset_Depth2DataIdList, D_DEPTH},
    {FCID("SOHD"), CDataSource::s_Offset_HeadingDataIdList, D_FLOAT},
    {FCID("SOTP"), CDataSource::s_Offset_TempWaterDataIdList, D_TEMPERATURE_OFFSET},
    {FCID("SOPR"), CDataSource::s_Offset_PitchRollDataIdList, D_UNKNOWN},
    {FCID("SOSW"), CDataSource::s_Offset_STWDataIdList, D_SPEED},
    {FCID("SOWA"), CDataSource::s_Offset_WindAngleDataIdList, D_UNKNOWN},
    {FCID("SOWS"), CDataSource::s_Offset_WindSpeedDataIdList, D_UNKNOWN},
};

}  // namespace

BOOLEAN GUI_bDataAdjustOffset(DATA_ID dataId) {
  // Built at compile time from kOffsetItems, so a call costs one range check and one lookup. The
  // range check must stand first, since it guards the index.
  static constexpr std::array<bool, NMEA2K_DATA_ID_COUNT> kIsOffsetItem = [] {
    std::array<bool, NMEA2K_DATA_ID_COUNT> is{};
    for (DATA_ID id : kOffsetItems) is[id] = true;
    return is;
  }();
  return (dataId < NMEA2K_DATA_ID_COUNT && kIsOffsetItem[dataId]) ? TRUE : FALSE;
}

// Hands out the live array, indexed by data id. It has NMEA2K_DATA_ID_COUNT - 1 entries, so an
// index must stay below that, and a write through the pointer changes the offsets in use.
float *GUI_pGetDataOffsetArray(void) { return CDataSource::s_Offset; }

BOOLEAN CDataSource::SetOffset(const DATA_ID *pDataID, float fOffset) {
  if (pDataID == nullptr) return FALSE;
  for (; *pDataID != DI_NULL; ++pDataID) {
    if (*pDataID < NMEA2K_DATA_ID_COUNT - 1) s_Offset[*pDataID] = fOffset;
  }
  return TRUE;
}

BOOLEAN CDataSource::SetOffset(const DATA_ID *pDataID) { return SetOffset(pDataID, 0.0f); }

BOOLEAN CDataSource::Init(void) {
  std::fill(std::begin(s_Offset), std::end(s_Offset), 0.0f);
  for (const OffsetSetting &s : kOffsetSettings) {
    DB_DATA_TYPE value;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetch(s.fcid, &value, &bValid, nullptr) || !bValid) {
      // An absent or invalid setting becomes all zero bits, which as a float is 0.0, so the
      // declaration below writes a defined value.
      value = DB_DATA_TYPE{};
      value.u32Val = 0;
      bValid = FALSE;
    }
    // Zero does not count as a setting here, so it cannot undo an earlier one. With SOAX at 1.5,
    // SOT0 to SOT3 at 0 and SOTP at 2.0 the water temperature gets 2.0; with SOTP at 0 it stays at
    // 1.5.
    if (bValid && value.fVal != 0.0f) SetOffset(s.pList, value.fVal);
    // Writes the value just read back together with its type, so a setting that had no valid value
    // is put in as 0 and an existing one keeps its value.
    if (s.declaredAs != D_UNKNOWN) {
      H_DATABASE_bUpdateEverything(s.fcid, value, P_NORMAL, s.declaredAs, nullptr, DB_TIMEOUT_NEVER);
    }
  }
  return TRUE;
}

BOOLEAN CDataSource::ApplyOffsetSetting(FOURCHARID fcid, float fValue) {
  // Only these follow at once; the others take effect at the next start.
  static const OffsetSetting kLive[] = {
      {FCID("SOT0"), s_Offset_TempWaterDataIdList, D_UNKNOWN}, {FCID("SOT1"), s_Offset_TempWaterDataIdList, D_UNKNOWN},
      {FCID("SOT2"), s_Offset_TempWaterDataIdList, D_UNKNOWN}, {FCID("SOT3"), s_Offset_TempWaterDataIdList, D_UNKNOWN},
      {FCID("SOTP"), s_Offset_TempWaterDataIdList, D_UNKNOWN}, {FCID("SOAX"), s_Offset_TempWaterDataIdList, D_UNKNOWN},
      {FCID("SOD1"), s_Offset_Depth1DataIdList, D_UNKNOWN},    {FCID("SOHD"), s_Offset_HeadingDataIdList, D_UNKNOWN},
      {FCID("SOSW"), s_Offset_STWDataIdList, D_UNKNOWN},
  };
  for (const OffsetSetting &s : kLive) {
    // Unlike Init, this also applies 0, so an offset can be taken back while running. Only the id
    // and the list of a row are used here, not declaredAs.
    if (s.fcid == fcid) return SetOffset(s.pList, fValue);
  }
  return FALSE;
}

void GUI_vSetDataOffsetDefaultVal(void) {
  // Resets the stored settings only; s_Offset is not written here. Each id is taken apart by
  // character, so it must have four of them.
  for (const char *id : {"SOT0", "SOD1", "SOHD", "SOSW"}) {
    H_DATABASE_bUpdateValueFloat(FCID(id[0], id[1], id[2], id[3]), 0.0f, P_NORMAL);
  }
}
