// The NMEA 2000 value store: one 32-bit value per key (source position, data
// id and instance) with its type and the tick of its last store, and the
// user offsets added to values before they are stored.
#pragma once

#include "Nmea2k/n2k_source.h"
#include "database/h_database.h"
#include <cstddef>

#include "types.h"

// The value that stands for "no current value".
constexpr U32 NMEA2K_INVALID_VALUE = 0xFFFFFFFFu;
// A stored value older than this reads as invalid.
constexpr U32 NMEA2K_VALUE_MAX_AGE_MS = 10000;

// The key of a stored value: the second instance adds 256 (the next data id's key).
constexpr U32 DataMgr_u32Key(U32 u32SourceIndex, U32 u32DataId) { return u32SourceIndex + u32DataId * 256u + 0x10100u; }

BOOLEAN DataMgr_bInit(void);
// Stores (or refreshes) the value under the key; FALSE when no room.
BOOLEAN DataMgr_bSaveData(U32 fcid, DATA_TYPE dataType, const DB_DATA_TYPE *pDBData);
// The value of the source selected for a data id: 0xFFFFFFFF when there is
// none or it is over 10 s old; TRUE when a value is stored for it.
BOOLEAN DataMgr_bGetData(DATA_ID dataId, DB_DATA_TYPE *dataDB, U32 *pu32TimeStamp);
BOOLEAN DataMgr_bFetchData(U32 fcid, DATA_TYPE *pDataType, DB_DATA_TYPE *pDBData, U32 *pu32TimeStamp);
void DataMgr_vRemoveAllData(void);

// ---- Offsets ---------------------------------------------------------------------------------
BOOLEAN GUI_bDataAdjustOffset(DATA_ID dataId);
float *GUI_pGetDataOffsetArray(void);
// Writes 0.0 to the offsets that a reset restores ('SOT0', 'SOD1', 'SOHD', 'SOSW').
void GUI_vSetDataOffsetDefaultVal(void);

// The root of the instrument classes: every object of the tree lives in
// the unit's memory partitions, zero-filled. An allocation that fails gives
// a null object (the constructor does not run).
class CObject {
 public:
  virtual ~CObject() = default;
  static void *operator new(size_t size) noexcept;
  static void *operator new[](size_t size) noexcept;
  static void operator delete(void *p);
  static void operator delete[](void *p);
};

constexpr U32 NMEA2K_SLOT_COUNT = 16;

// A view's readout slots (the data id shown in each), and the offsets: one
// offset per data id, set for the zero-terminated id list of each offset
// setting.
class CDataSource : public CObject {
 public:
  CDataSource() = default;
  ~CDataSource() override = default;
  // FALSE (nothing changes) unless index <= 15 and the id is 1 to 332.
  virtual BOOLEAN SetSource(DATA_ID dataid, U32 index);
  // The same, writing the id to the slot's setting first.
  BOOLEAN SetSource(DATA_ID dataid, U32 index, FOURCHARID fcid);
  // The slot's value (all ones when none is current); the reference stays
  // valid until the next read.
  const DB_DATA_TYPE &GetData(U32 index);
  static const DB_DATA_TYPE &GetData1(DATA_ID dataId);
  static const char *GetName(DATA_ID dataId);
  static const char *GetUnit(DATA_ID dataId);
  static DATA_ID GetDataID(FOURCHARID fcid);
  static CDataSource *pGetInstance();

  U32 m_u32SourceCnt = 0;
  DATA_ID m_DataId[NMEA2K_SLOT_COUNT] = {};

  static float s_Offset[NMEA2K_DATA_ID_COUNT - 1];
  static const DATA_ID s_Offset_Depth1DataIdList[];
  static const DATA_ID s_Offset_Depth2DataIdList[];
  static const DATA_ID s_Offset_HeadingDataIdList[];
  static const DATA_ID s_Offset_TempWaterDataIdList[];
  static const DATA_ID s_Offset_PitchRollDataIdList[];
  static const DATA_ID s_Offset_STWDataIdList[];
  static const DATA_ID s_Offset_WindAngleDataIdList[];
  static const DATA_ID s_Offset_WindSpeedDataIdList[];

  // Loads the offsets from their settings (declaring the missing ones).
  static BOOLEAN Init(void);
  static BOOLEAN SetOffset(const DATA_ID *pDataID, float fOffset);
  static BOOLEAN SetOffset(const DATA_ID *pDataID);
  // A changed offset setting: its list follows it (FALSE for other ids).
  static BOOLEAN ApplyOffsetSetting(FOURCHARID fcid, float fValue);
};
