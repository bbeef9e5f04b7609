// The catalogue of the items the instrument pages show: names, unit texts,
// dial scales, display units, the readout slots each may take, and the
// conversion of a stored value into the user's unit.
#pragma once

#include "Nmea2k/cmap.h"
#include "Nmea2k/n2k_source.h"
#include "database/h_database.h"
#include "types.h"

// Ties two constant tables, one of item properties and one of dial scales, to a single shared
// CNMEA2kData object that answers queries by data id. Each item has a CNMEA2kDataInfo, reached
// through a map, and two further maps hold plain function pointers for values and for unit texts.
// Results come back through pointer arguments, with a BOOLEAN as the return value. The unit last
// used per item is static, so it belongs to the class and not to an object.
typedef const char *const N2K_TEXT[NUMBER_OF_LANGUAGES];

// Rows filled by position must keep this field order: the maximum comes before the minimum here,
// the reverse of T_GAUGE_RANGE.
typedef struct _tag_DATA_SOURCE_PROPERTY {
  DATA_ID DataId;
  DATA_TYPE DataType;
  const N2K_TEXT *pName;
  const N2K_TEXT *pUnit;  // null: no unit text
  S32 s32DefaultMax;
  S32 s32DefaultMin;
  U32 u32MajorMark;
  U32 u32MinorMark;
  U32 UnitType;
  // An integer despite its prefix, so a row cannot hold a fractional ratio; CNMEA2kDataInfo keeps
  // its ratio as a float.
  U32 fRatio;
  U64 u64CAlderTemplateViewMask;
  U64 u64CBirchTemplateViewMask;
  U64 u64CLarchTemplateViewMask;
} DATA_SOURCE_PROPERTY;

// Must equal the number of rows written in the table: with fewer initialisers the remaining rows
// would be zero, with a null pName.
constexpr U32 NMEA2K_CATALOGUE_ITEMS = 45;
extern const DATA_SOURCE_PROPERTY sNema2KDataProperty[NMEA2K_CATALOGUE_ITEMS];

// Bounds are floats, but bGetRange hands them out as S32, so a bound of 0.5 could not reach its
// caller unchanged.
typedef struct __gaugeRange {
  float minV;
  float maxV;
  int unit;
  DATA_ID dataId;
} T_GAUGE_RANGE;

// May exceed the item count because a scale is looked up by item and unit together, so one item
// can have several rows.
constexpr U32 NMEA2K_GAUGE_RANGES = 48;
extern const T_GAUGE_RANGE sGaugeRange[NMEA2K_GAUGE_RANGES];

// The dial scale of an item in a unit: FALSE (outputs untouched) without a row.
BOOLEAN bGetRange(DATA_ID dataId, int unit, S32 *minV, S32 *maxV);

class CNMEA2kDataInfo {
 public:
  explicit CNMEA2kDataInfo(const DATA_SOURCE_PROPERTY *p);
  DATA_ID m_DataId;
  DATA_TYPE m_DataType;
  // Points to a whole array of language texts, so one text is read as (*m_pName)[language].
  const N2K_TEXT *m_pName;
  const N2K_TEXT *m_pUnit;
  S32 m_s32DefaultMax;
  S32 m_s32DefaultMin;
  U32 m_u32MajorMark;
  U32 m_u32MinorMark;
  U32 m_UnitType;
  float m_fRatio;
  // One mask, where a catalogue row carries three, one per template.
  U64 m_u64TemplateViewMask;
  U32 m_u32TemplateViewShift = 0;
};

class CNMEA2kData {
 public:
  typedef void (*FUNC_V)(CNMEA2kData *, U32, float *);
  typedef void (*FUNC_U)(CNMEA2kData *, U32, char *);

  static CNMEA2kData *pGetInstance();
  virtual ~CNMEA2kData();

  void vInitiaze();
  // No buffer size is passed, so the caller must leave room for the longest language's text and
  // its NUL.
  BOOLEAN bGetName(U32 dataId, char *pText);
  BOOLEAN bGetUnit(U32 dataId, char *pText);
  // The same into a buffer of u32Size bytes: a longer text (another
  // language's) is cut to fit, always ending in NUL.
  BOOLEAN bGetName(U32 dataId, char *pText, U32 u32Size);
  BOOLEAN bGetUnit(U32 dataId, char *pText, U32 u32Size);
  BOOLEAN bGetMax(U32 dataId, S32 *p);
  BOOLEAN bGetMin(U32 dataId, S32 *p);
  BOOLEAN bGetMajorMarkNum(U32 dataId, U32 *p);
  BOOLEAN bGetMinorMarkNum(U32 dataId, U32 *p);
  BOOLEAN bGetDataType(U32 dataId, U32 *p);
  BOOLEAN bGetViewMaskValue(U32 dataId, U64 *p);
  BOOLEAN bGetViewMask(U32 u32View, U32 *p);
  BOOLEAN bGetViewShift(U32 u32View, U32 *p);
  BOOLEAN bGetValue(U32 dataId, DB_DATA_TYPE *pData);
  // The pointer's type picks the overload; a bare nullptr would be ambiguous between this and the
  // DB_DATA_TYPE form.
  BOOLEAN bGetValue(U32 dataId, float *pValue);
  BOOLEAN bGetValue(U32 dataId, DB_DATA_TYPE &raw, float *pValue);
  void vHandleUnitChanged(U32 u32DataType, U32 u32UnitType);
  BOOLEAN bEraseData(U32 dataId);

  // Static so that the handlers fit FUNC_V and FUNC_U; pThis stands in for the missing object.
  // Long time and percent have a value handler but no unit text handler.
  static void vHandleTempFuncV(CNMEA2kData *pThis, U32 dataId, float *pValue);
  static void vHandleDepthFuncV(CNMEA2kData *pThis, U32 dataId, float *pValue);
  static void vHandleSpeedFuncV(CNMEA2kData *pThis, U32 dataId, float *pValue);
  static void vHandleDistanceFuncV(CNMEA2kData *pThis, U32 dataId, float *pValue);
  static void vHandlePresureFuncV(CNMEA2kData *pThis, U32 dataId, float *pValue);
  static void vHandleVolumeFuncV(CNMEA2kData *pThis, U32 dataId, float *pValue);
  static void vHandleTimeFuncV(CNMEA2kData *pThis, U32 dataId, float *pValue);
  static void vHandleDateFuncV(CNMEA2kData *pThis, U32 dataId, float *pValue);
  static void vHandleLongTimeFuncV(CNMEA2kData *pThis, U32 dataId, float *pValue);
  static void vHandlePercentFuncV(CNMEA2kData *pThis, U32 dataId, float *pValue);
  static void vHandleHeadingFuncV(CNMEA2kData *pThis, U32 dataId, float *pValue);
  static void vHandleTempFuncU(CNMEA2kData *pThis, U32 dataId, char *pText);
  static void vHandleDepthFuncU(CNMEA2kData *pThis, U32 dataId, char *pText);
  static void vHandleSpeedFuncU(CNMEA2kData *pThis, U32 dataId, char *pText);
  static void vHandleDistanceFuncU(CNMEA2kData *pThis, U32 dataId, char *pText);
  static void vHandlePresureFuncU(CNMEA2kData *pThis, U32 dataId, char *pText);
  static void vHandleVolumeFuncU(CNMEA2kData *pThis, U32 dataId, char *pText);
  static void vHandleTimeFuncU(CNMEA2kData *pThis, U32 dataId, char *pText);
  static void vHandleDateFuncU(CNMEA2kData *pThis, U32 dataId, char *pText);
  static void vHandleHeadingFuncU(CNMEA2kData *pThis, U32 dataId, char *pText);

  // The unit each item's value was last produced in (0 until then).
  static U32 m_CurrentUnit[NMEA2K_DATA_ID_COUNT - 1];

 private:
  CNMEA2kData();
  // The item map holds raw pointers, so a copy would share its entries with the original.
  CNMEA2kData(const CNMEA2kData &) = delete;
  CNMEA2kDataInfo *pItem(U32 dataId);

  map<unsigned int, CNMEA2kDataInfo *> m_DataMap;
  _mymap_base<unsigned int, CNMEA2kDataInfo *> *m_It = nullptr;
  map<unsigned int, FUNC_V> m_pUnitFuncV;
  map<unsigned int, FUNC_U> m_pUnitFuncU;
  static CNMEA2kData *m_pInstance;
};
