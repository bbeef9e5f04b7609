// Descriptors of the values that cross the network and the hooks that encode
// them: a packed little-endian stream without padding, built recursively from
// the descriptor tree, never a raw copy of memory.
#pragma once

#include "types.h"

struct __tag_G_DATA_TYPE;
typedef struct __tag_G_DATA_TYPE G_DATA_TYPE;

typedef enum {
  G_DF_UNDEFINED = 0,
  G_DF_UNSIGNED64 = 1,
  G_DF_SIGNED64 = 2,
  G_DF_DOUBLE = 3,
  G_DF_UNSIGNED32 = 4,
  G_DF_SIGNED32 = 5,
  G_DF_ENUM = 6,
  G_DF_FLOAT = 7,
  G_DF_VOID_POINTER = 8,
  G_DF_BOOLEAN = 9,
  G_DF_UNSIGNED16 = 10,
  G_DF_SIGNED16 = 11,
  G_DF_UNSIGNED8 = 12,
  G_DF_SIGNED8 = 13,
  G_DF_STRING = 14,
  G_DF_WSTRING = 15,
  G_DF_BUFFER = 16,
  G_DF_OPAQUE = 17,
  G_DF_EXCLUDED = 18,
  G_DF_FIXED_ARRAY = 19,
  G_DF_DYNAMIC_ARRAY = 20,
  G_DF_NULL_TERM_PTR_ARRAY = 21,
  G_DF_POINTER_TO_TYPE = 22,
  G_DF_STRUCT = 23,
  G_DF_CUSTOM = 24,
  G_DATA_FORMAT_COUNT = 25
} G_DATA_FORMAT;

typedef enum {
  G_DU_NONE = 0,
  G_DU_METERS,
  G_DU_STAT_MILES,
  G_DU_NAUT_MILES,
  G_DU_KM,
  G_DU_INCH,
  G_DU_FEET,
  G_DU_FATHOMS,
  G_DU_MPS,
  G_DU_KNOTS,
  G_DU_MPH,
  G_DU_KPH,
  G_DU_SECONDS,
  G_DU_MINUTES,
  G_DU_HOURS,
  G_DU_DAYS,
  G_DU_HECTOPASCALS,
  G_DU_MILLIBAR,
  G_DU_INCHESHG,
  G_DU_MMHG,
  G_DU_M3,
  G_DU_LITERS,
  G_DU_USGALLONS,
  G_DU_UKGALLONS,
  G_DU_VOLTS,
  G_DU_AMPERES,
  G_DU_MILLIAMPERES,
  G_DU_CELSIUS,
  G_DU_FAHRENHEIT,
  G_DU_DEG_TRUE,
  G_DU_DEG_PER_MINUTE,
  G_DU_DEG_LATITUDE,
  G_DU_DEG_LONGITUDE,
  G_DATA_UNIT_COUNT
} G_DATA_UNIT;

typedef enum {
  G_DD_SCALAR = 0,
  G_DD_DISTANCE_DEPTH_ALTITUDE,
  G_DD_SPEED,
  G_DD_TIME,
  G_DD_PRESSURE,
  G_DD_VOLUME,
  G_DD_POTENTIAL,
  G_DD_CURRENT,
  G_DD_TEMPERATURE,
  G_DD_HEADING,
  G_DD_RATEOFTURN,
  G_DD_LATITUDE,
  G_DD_LONGITUDE,
  G_DATA_DIMENSION_COUNT
} G_DATA_DIMENSION;

typedef enum { ALIGN_MEMORY = 0, ALIGN_STRUCT = 1 } ALIGN_TYPE;

struct GXML_WRITER;
struct GXML_READER;

// The in-memory form of a G_DF_BUFFER value.
typedef struct tag_C_BUFFER {
  int nSize;
  void *pData;
} C_BUFFER;

// The in-memory form of a G_DF_DYNAMIC_ARRAY value: the count in the first
// word, then the element pointer (at the pointer's own alignment on this PC).
typedef struct tag_DATATYPE_DYNAMIC_ARRAY {
  S32 nCount;
  void *pElements;
} DATATYPE_DYNAMIC_ARRAY;

typedef int (*DATA_SERIALIZE_FP)(void *pvStruct, void **ppvSerialized, int *pnRemaining, int *pnSize,
                                 const G_DATA_TYPE *pDataType);
typedef int (*DATA_DESERIALIZE_FP)(void **ppvStruct, void *pvSerialized, int *pnRemaining, int *pnSize,
                                   const G_DATA_TYPE *pDataType);
typedef int (*DATA_LENGTH_FP)(void *pvStruct, const G_DATA_TYPE *pDataType);
typedef int (*DATA_DEALLOCATE_FP)(void *pvStruct, BOOLEAN bTypeAllocated, const G_DATA_TYPE *pDataType);
typedef int (*DATA_ALIGNMENT_FP)(ALIGN_TYPE eAlignType, const G_DATA_TYPE *pDataType);
typedef int (*DATA_XML_WRITE_FP)(void *pvStruct, GXML_WRITER *pWriter, const char *pcName,
                                 const G_DATA_TYPE *pDataType);
typedef int (*DATA_XML_READ_FP)(void **ppvStruct, GXML_READER *pReader, const G_DATA_TYPE *pDataType);
typedef int (*DATA_VERSION_CONVERT_FP)(void *newStruct, void *oldStruct, const G_DATA_TYPE *newType,
                                       const G_DATA_TYPE *oldType);

struct __tag_G_DATA_TYPE {
  const char *pTypeId;
  G_DATA_FORMAT eDataFormat;
  G_DATA_UNIT eDataUnit;
  int nVersion;
  const G_DATA_TYPE *pPreviousVersionType;
  DATA_VERSION_CONVERT_FP pfVersionConvert;
  int nSizeofType;  // bytes in memory on this machine
  int nAlignment;   // limit for opaque and excluded values
  DATA_SERIALIZE_FP pfSerialize;
  DATA_DESERIALIZE_FP pfDeserialize;
  DATA_LENGTH_FP pfLength;
  DATA_DEALLOCATE_FP pfDeallocate;
  DATA_ALIGNMENT_FP pfAlignment;
  DATA_XML_WRITE_FP pfXmlWrite;
  DATA_XML_READ_FP pfXmlRead;
  const char **pcXmlNames;
  const G_DATA_TYPE *const *DataTypes;  // members, or the one element type; NULL-terminated
};

// The standard hooks (placed into descriptors; callers go through the hooks).
int DATATYPE_nStandardSerializer(void *pvStruct, void **ppvSerialized, int *pnRemaining, int *pnSize,
                                 const G_DATA_TYPE *pDataType);
// Reads at most *pnRemaining bytes: a body that ends early answers -10, and a
// count from outside is checked against the bytes left before anything is allocated.
int DATATYPE_nStandardDeserializer(void **ppvStruct, void *pvSerialized, int *pnRemaining, int *pnSize,
                                   const G_DATA_TYPE *pDataType);
int DATATYPE_nStandardSerializedLength(void *pvStruct, const G_DATA_TYPE *pDataType);
int DATATYPE_nStandardDeallocator(void *pvStruct, BOOLEAN bTypeAllocated, const G_DATA_TYPE *pDataType);
int DATATYPE_nStandardAlignment(ALIGN_TYPE eAlignType, const G_DATA_TYPE *pDataType);
int DATATYPE_nStandardXmlWriter(void *pvStruct, GXML_WRITER *pWriter, const char *pcName, const G_DATA_TYPE *pDataType);
int DATATYPE_nStandardXmlReader(void **ppvStruct, GXML_READER *pReader, const G_DATA_TYPE *pDataType);

BOOLEAN DATATYPE_bCompatibleTypes(const G_DATA_TYPE *pDataType1, const G_DATA_TYPE *pDataType2);
double DATATYPE_dConvertUnitToUnit(double dValue, G_DATA_UNIT eUnitFrom, G_DATA_UNIT eUnitTo);
double DATATYPE_dConvertDataToUnit(double dValue, const G_DATA_TYPE *pDataTypeFrom, G_DATA_UNIT eUnitTo);
double DATATYPE_dConvertUnitToData(double dValue, G_DATA_UNIT eUnitFrom, const G_DATA_TYPE *pDataTypeTo);
const G_DATA_TYPE *DATATYPE_pFindVersion(const G_DATA_TYPE *pDataType, int nVersion);
// Where the walk of a structure places its member nIndex in memory; negative
// when there is no such member (lets a structure be checked against its type).
int DATATYPE_nMemberOffset(const G_DATA_TYPE *pDataType, int nIndex);

extern const char *const gDATATYPE_DataFormatString[G_DATA_FORMAT_COUNT];
extern const char *const gDATATYPE_DataUnitString[G_DATA_UNIT_COUNT];
extern const char *const gDATATYPE_DataDimensionString[G_DATA_DIMENSION_COUNT];
extern const G_DATA_UNIT gDATATYPE_BaseDataUnit[G_DATA_DIMENSION_COUNT];

// A descriptor with the standard hooks. Structures are version 1 (the only
// layout of this system so far); every other format version 0.
constexpr G_DATA_TYPE DATATYPE_Standard(const char *pcName, G_DATA_FORMAT eFormat, int nSize,
                                        const G_DATA_TYPE *const *pMembers = nullptr, G_DATA_UNIT eUnit = G_DU_NONE,
                                        int nAlignment = 0) {
  return G_DATA_TYPE{pcName,
                     eFormat,
                     eUnit,
                     eFormat == G_DF_STRUCT ? 1 : 0,
                     nullptr,
                     nullptr,
                     nSize,
                     nAlignment,
                     DATATYPE_nStandardSerializer,
                     DATATYPE_nStandardDeserializer,
                     DATATYPE_nStandardSerializedLength,
                     DATATYPE_nStandardDeallocator,
                     DATATYPE_nStandardAlignment,
                     DATATYPE_nStandardXmlWriter,
                     DATATYPE_nStandardXmlReader,
                     nullptr,
                     pMembers};
}

extern const G_DATA_TYPE DT_DEFAULT;
extern const G_DATA_TYPE DT_UNSIGNED64, DT_SIGNED64, DT_DOUBLE;
extern const G_DATA_TYPE DT_UNSIGNED32, DT_SIGNED32, DT_FLOAT, DT_POINTER;
extern const G_DATA_TYPE DT_UNSIGNED16, DT_SIGNED16;
extern const G_DATA_TYPE DT_UNSIGNED8, DT_SIGNED8, DT_BOOLEAN;
extern const G_DATA_TYPE DT_STRING, DT_WSTRING, DT_BUFFER;
extern const G_DATA_TYPE DT_PTR_TO_UNSIGNED64, DT_PTR_TO_UNSIGNED32, DT_PTR_TO_UNSIGNED16, DT_PTR_TO_UNSIGNED8;
extern const G_DATA_TYPE DT_PTR_TO_SIGNED64, DT_PTR_TO_SIGNED32, DT_PTR_TO_SIGNED16, DT_PTR_TO_SIGNED8;
extern const G_DATA_TYPE DT_PTR_TO_DOUBLE, DT_PTR_TO_FLOAT, DT_PTR_TO_POINTER, DT_PTR_TO_BOOLEAN;
extern const G_DATA_TYPE DT_PTR_TO_STRING, DT_PTR_TO_WSTRING, DT_PTR_TO_BUFFER;
extern const G_DATA_TYPE DT_DISTANCE, DT_DEPTH, DT_ALTITUDE, DT_SPEED, DT_TIME, DT_DATETIME, DT_PRESSURE;
extern const G_DATA_TYPE DT_VOLUME, DT_POTENTIAL, DT_CURRENT, DT_TEMPERATURE, DT_HEADING, DT_MAGVAR;
extern const G_DATA_TYPE DT_RATEOFTURN, DT_LATITUDE, DT_LONGITUDE;
