// The radar's shared vocabulary: its data-store items, the radar state, the
// two messages between radar units with their descriptors and message ids,
// the 17-step range table and the per-range gain and sea-clutter defaults of
// the two scanner models.
#pragma once

#include "cmd_id.h"
#include "fcid.h"
#include "network/datatype.h"
#include "network/gmsg.h"
#include "types.h"

// ---- Items ---------------------------------------------------------------------
namespace radar_id {
constexpr FOURCHARID CRXM = FCID("CRXM");  // transmission on (BOOLEAN)
constexpr FOURCHARID CRXT = FCID("CRXT");  // timed transmission on (BOOLEAN)
constexpr FOURCHARID SRTR = FCID("SRTR");  // timed transmission: on-time, s
constexpr FOURCHARID SRTP = FCID("SRTP");  // timed transmission: pause, s
constexpr FOURCHARID SRTD = FCID("SRTD");  // trigger delay
constexpr FOURCHARID SRMB = FCID("SRMB");  // main bang suppression
constexpr FOURCHARID CRGN = FCID("CRGN");  // gain of the current range
constexpr FOURCHARID SRHA = FCID("SRHA");  // heading line adjustment, 1/1024 turn
constexpr FOURCHARID CRAT = FCID("CRAT");  // automatic tuning requested
constexpr FOURCHARID CRMT = FCID("CRMT");  // manual tuning requested
constexpr FOURCHARID SRCT = FCID("SRCT");  // coarse tune
constexpr FOURCHARID SRFT = FCID("SRFT");  // fine tune
constexpr FOURCHARID SRSB = FCID("SRSB");  // start of the no-transmission sector
constexpr FOURCHARID SRSE = FCID("SRSE");  // end of that sector
constexpr FOURCHARID SRPP = FCID("SRPP");  // park position, degrees (float)
constexpr FOURCHARID SRIR = FCID("SRIR");  // interference rejection
constexpr FOURCHARID CRSC = FCID("CRSC");  // sea clutter of the current range
constexpr FOURCHARID SRFC = FCID("SRFC");  // rain clutter level 0-8
constexpr FOURCHARID CRRG = FCID("CRRG");  // range, nautical miles (float)
constexpr FOURCHARID SRRI = FCID("SRRI");  // range index 0-16
constexpr FOURCHARID SRMC = FCID("SRMC");  // scanner model code
constexpr FOURCHARID CRSE = FCID("CRSE");  // radar state
constexpr FOURCHARID IRDR = FCID("IRDR");  // radar state for the inventory
constexpr FOURCHARID CRDR = FCID("CRDR");  // new picture toggle
constexpr FOURCHARID CRRD = FCID("CRRD");  // recording on
constexpr FOURCHARID TRDD = FCID("TRDD");  // radar data mailbox
constexpr FOURCHARID TRDS = FCID("TRDS");  // radar server mailbox
constexpr FOURCHARID TRDT = FCID("TRDT");  // radar server TCP mailbox
constexpr FOURCHARID TRDC = FCID("TRDC");  // radar client mailbox
}  // namespace radar_id

constexpr U32 RADAR_RANGE_COUNT = 17;
constexpr U32 RADAR_RANGE_NONE = 17;  // a range that is none of the table's

// 'SGnn' / 'SSnn': the gain / sea-clutter item of range index nn.
FOURCHARID U_RADAR_fcidGainItem(U32 u32Idx);
FOURCHARID U_RADAR_fcidSTCItem(U32 u32Idx);

typedef enum {
  RADAR_STATE_NOT_PRESENT = 0,
  RADAR_STATE_WARMING_UP = 1,
  RADAR_STATE_STANDBY = 2,
  RADAR_STATE_READY = 3,
  RADAR_STATE_AUTO_TUNING_START = 4,
  RADAR_STATE_AUTO_TUNE = 5,
  RADAR_STATE_MANUAL_TUNING_START = 6,
  RADAR_STATE_MANUAL_TUNE = 7,
  RADAR_STATE_TUNING_DONE = 8,
  RADAR_STATE_ACTIVE = 9,
  RADAR_STATE_TUNE_FAIL = 10,
} RADAR_STATE;
static_assert(sizeof(RADAR_STATE) == 4, "the state travels as a 32-bit value");
const char *U_RADAR_pcStateName(RADAR_STATE eState);

// ---- Tables --------------------------------------------------------------------
typedef struct tag_RADAR_DEFAULT_TABLE {
  U32 Data[RADAR_RANGE_COUNT];
} RADAR_DEFAULT_TABLE;

extern const float s_RadarRangeInNMTable[RADAR_RANGE_COUNT];
extern const U32 s_aOpRangeValues[RADAR_RANGE_COUNT];
extern const RADAR_DEFAULT_TABLE s_GainTableDefaults_MDS9;
extern const RADAR_DEFAULT_TABLE s_STCTableDefaults_MDS9;
extern const RADAR_DEFAULT_TABLE s_GainTableDefaults_MDS10;
extern const RADAR_DEFAULT_TABLE s_STCTableDefaults_MDS10;

// The range in miles of an index; an index above 16 gives the largest range.
float U_RADAR_fConvertIdxToRange(U32 u32Idx);
// The index whose range equals the value exactly, RADAR_RANGE_NONE for none.
U32 U_RADAR_SERVER_u32ConvertRangeToIdx(float fRangeInNM);
// The highest range index a scanner of the model may be given.
U32 U_RADAR_u32MaxOperationalRange(U32 u32Model);
// The model's default tables: MDS10 for model 10, MDS9 for every other.
const RADAR_DEFAULT_TABLE *U_RADAR_pGainDefaults(U32 u32Model);
const RADAR_DEFAULT_TABLE *U_RADAR_pSTCDefaults(U32 u32Model);

// ---- Messages between radar units -----------------------------------------------
constexpr GMSG_ID_TYPE GMSG_ID_RADAR_SETTING_CHANGE = GMSG_MAKE_ID(SERVICE_CLASS_RADAR, 0x42);
constexpr GMSG_ID_TYPE GMSG_ID_RADAR_REQUEST_DATA = GMSG_MAKE_ID(SERVICE_CLASS_RADAR, 0x43);
static_assert(GMSG_ID_RADAR_SETTING_CHANGE == 0xF0042, "radar class 15");

// The value is the 32-bit form that crosses the network (a float's bits, a
// BOOLEAN widened, else the U32).
typedef struct tag_RADAR_SETTING_CHANGE {
  CMD_ID Cmd;  // CMD_ID_RADAR_SETTING_CHANGE
  FOURCHARID FourCharId;
  U32 dbValue;
  BOOLEAN bValid;
} RADAR_SETTING_CHANGE;

typedef struct tag_radarRequestDataType {
  U32 registerFlag;  // 1 register, 0 unregister
  U32 u32MacAddress;
} radarRequestDataType;

extern const G_DATA_TYPE DT_CMD_ID;
extern const G_DATA_TYPE DT_RADAR_SETTING_CHANGE;
extern const G_DATA_TYPE DT_RADAR_REQUEST_DATA;

constexpr U32 RADAR_SETTING_WIRE_SIZE = 16;
// The 16 wire bytes of a setting change into a new zeroed block and back.
void U_RADAR_vSerializeSettingMessage(const RADAR_SETTING_CHANGE *pMsg, void **ppvSerialized, U32 *pu32Len);
void U_RADAR_vDeSerializeSettingMessage(RADAR_SETTING_CHANGE *pMsg, const void *pvSerialized);

U32 U_RADAR_u32FloatBits(float f);
float U_RADAR_fFromBits(U32 u32);
