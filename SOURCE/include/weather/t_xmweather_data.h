// The weather data task's records and the calls the weather view task makes
// into it: the weather store (data tiles, alerts, loop frames), the composed
// screen tile and its pixel queries, cities and point data, and the receiver
// status record.
#pragma once

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_svc.h"
#include "types.h"

// ---- Weather data words and tiles --------------------------------------------

typedef struct tag_WEATHER_DATA {
  // One word carries several readings, so mask before comparing. 0x2501 has lightning (bit 13),
  // class 5 (bits 8-11) and bit 0 of the shear/hail group.
  U16 u16CurrentData;   // shear/hail bits 0-3, class bits 8-11, lightning bit 13
  // The alert takes the whole high byte, so a shift right by 8 yields it. 0x8046 splits into alert
  // 0x80 (XMWEATHER_NO_ALERT), storm 1, visibility 0, forecast 1 and wind 2.
  U16 u16AdvisoryData;  // wind 0-1, forecast 2-3, visibility 4-5, storm 6, alert 8-15
} WEATHER_DATA;

// At 16 cells per degree, a tile of 32 cells spans 2 degrees on each side.
constexpr U32 XMWEATHER_TILE_CELLS = 32;
constexpr U32 XMWEATHER_NUM_TILES = 77;
constexpr U32 XMWEATHER_AREA_TILES = 35;
// Equals XMWEATHER_NUM_TILES, one past the last tile index 76, so it can never name a real tile.
// Change both together, and test for it before using a data index as a subscript.
constexpr U32 XMWEATHER_ALL_TILES = 77;  // data index meaning every tile
// Frames are numbered 0 to 2. A data source of 3 or more means the live store, so a change of this
// count also moves that limit.
constexpr U32 XMWEATHER_LOOP_FRAMES = 3;
constexpr U32 XMWEATHER_MAX_ALERTS = 2000;
constexpr U8 XMWEATHER_RESOLUTION = 16;
// Bit 15 lies outside the shear/hail, class and lightning bits of u16CurrentData, so the marker
// cannot be mistaken for a report. As an advisory word it has 0x80 in the alert byte, which is
// XMWEATHER_NO_ALERT.
constexpr U16 XMWEATHER_NO_DATA_YET = 0x8000;
constexpr U8 XMWEATHER_NO_ALERT = 0x80;

typedef struct tag_DATA_TILE {
  // Test for 0 before dividing by it.
  U8 u8Resolution;  // cells per degree; 0 = empty
  POSITION posStart;  // north-west corner
  // 1024 cells of 4 bytes make 4096 bytes a tile, about 308 KB for all 77. The column is the first
  // index, so the 32 cells of a column lie next to each other in memory.
  WEATHER_DATA aData[XMWEATHER_TILE_CELLS][XMWEATHER_TILE_CELLS];  // [column][row]
  U16 u16Index;
  // A U32 of milliseconds wraps after about 49.7 days, so take ages as an unsigned difference
  // rather than comparing two stamps by size.
  U32 u32Timestamp;  // ms when the last load started
  // The three flags share one word, and writing one rewrites its neighbours. Threads that set
  // different flags of the same tile therefore still need a common lock.
  U32 bUpdate : 1;
  U32 bAbort : 1;
  U32 bValid : 1;
} DATA_TILE;

typedef struct tag_WEATHER_ALERT_DATA {
  POINT ptMM;
  // Type 0 is not the free mark, so a zero-filled list reads as full of alerts. Slots have to be
  // set to -1 explicitly.
  S8 s8AlertType;  // -1 = free slot
} WEATHER_ALERT_DATA;

void T_XMWEATHER_DATA_vCaptureLoopPlaybackData(U32 u32DataCaptureIdx);
// The scan position belongs to the caller and is passed by address. It is signed, although its
// prefix reads as unsigned.
BOOLEAN T_XMWEATHER_DATA_bScanAlertDisplayList(S32 *pu32Index, WEATHER_ALERT_DATA **ppAlertData);
void T_XMWEATHER_DATA_vVerifyAlertDisplayList(void);

// ---- Screen tiles ---------------------------------------------------------------

typedef enum tag_XMWEATHER_DATA_SELECTION : U32 {
  // The selection decides how composed data is read: bit 0 of an icon byte is lightning for
  // current data but storm for the forecast.
  XMWEATHER_CURRENT_DATA = 0,
  XMWEATHER_FORECAST_DATA = 1,
} XMWEATHER_DATA_SELECTION;

constexpr U32 XMWEATHER_CURRENT_CLASSES = 15;
// Matches the two forecast bits of the advisory word, which hold 0 to 3.
constexpr U32 XMWEATHER_FORECAST_CLASSES = 4;
constexpr U32 XMWEATHER_SCREEN_TILE = 128;
// Sizes the parallel arrays in both request messages, so a request can never list more tiles than
// this.
constexpr U32 XMWEATHER_MAX_SCREEN_TILES = 32;

typedef struct tag_XMWEATHER_DATA_HEADER {
  POINT ptULMM;
  POINT ptLRMM;
  // 1.0 is 1048576, so 64 metres a pixel gives 16384, and a 128-pixel tile then spans 8192 metres.
  // At that scale a distance of 131072 metres times the factor already overflows an S32, so
  // multiply in 64 bits.
  S32 s32PixelsPerMM;  // 20 fractional bits
  BOOLEAN bValid;
} XMWEATHER_DATA_HEADER;

typedef struct tag_DATA_DETAIL {
  // One byte per class rather than a single class, so a pixel can record several at once.
  // U_XMWEATHER_u8ProcessWeatherBlock takes such an array and returns one value.
  U8 au8Weather[XMWEATHER_CURRENT_CLASSES];
  BOOLEAN bLightning;
  // The order of these flags differs from the icon bits, where shear is bit 2 and hail now is bit
  // 3. Map them by name, not by position.
  BOOLEAN bHailNow;
  BOOLEAN bHail;
  BOOLEAN bShear;
  BOOLEAN bShearNow;
  // Fits the two wind bits of an icon byte, 5 and 6: wind 2 becomes 0x40.
  U8 u8Wind;
  BOOLEAN bStorm;
} DATA_DETAIL;

typedef struct tag_SCREEN_TILE {
  XMWEATHER_DATA_HEADER Header;
  // Rows count from the south, so a row counted from the north edge is 127 - y. The class bytes
  // alone take 245760 bytes, too much for a task's stack or a casual copy.
  DATA_DETAIL aDetail[XMWEATHER_SCREEN_TILE][XMWEATHER_SCREEN_TILE];  // [x][y], y = 127 north
} SCREEN_TILE;

typedef struct tag_MSG_XMWEATHER_OVERLAY_NEW_DATA {
  GENERIC_MESSAGE header;  // CMD_ID_XMWEATHER_OVERLAY_NEW_DATA
  U8 u8Resolution;
  POINT ptULMM;
  POINT ptLRMM;
  U32 u32DataIdx;
} MSG_XMWEATHER_OVERLAY_NEW_DATA;

typedef struct tag_MSG_XMWEATHER_WARNING_ALERT {
  GENERIC_MESSAGE header;  // CMD_ID_XMWEATHER_WARNING_ALERT
  // Unsigned here but signed in WEATHER_ALERT_DATA, where -1 marks a free slot. Copied across
  // unchecked, that mark would arrive as 255.
  U8 u8AlertType;
} MSG_XMWEATHER_WARNING_ALERT;

typedef struct tag_MSG_XMWEATHER_OVERLAY_NEW_DATA_REQUEST {
  GENERIC_MESSAGE header;  // CMD_ID_XMWEATHER_OVERLAY_NEW_DATA_REQUEST
  U8 u8Resolution;
  POINT ptULMM[XMWEATHER_MAX_SCREEN_TILES];
  POINT ptLRMM[XMWEATHER_MAX_SCREEN_TILES];
  // Entry i belongs with entry i of both corner arrays, and only the first u8NumberOfTiles entries
  // count.
  U8 au8TileIdx[XMWEATHER_MAX_SCREEN_TILES];
  U8 u8NumberOfTiles;
  U32 u32DataIdx;
  S32 s32PixelsPerMM;
  XMWEATHER_DATA_SELECTION eSelection;
} MSG_XMWEATHER_OVERLAY_NEW_DATA_REQUEST;

typedef struct tag_MSG_XMWEATHER_OVERLAY_DATA_REQUEST {
  GENERIC_MESSAGE header;  // CMD_ID_XMWEATHER_OVERLAY_DATA_REQUEST
  XMWEATHER_DATA_SELECTION eSelection;
  U32 u32DataIdx;
  POSITION posStart;
  POSITION posEnd;
  U8 u8Resolution;
  U32 u32DataSource;  // 0-2 loop frame, 3 or more the live store
  U8 u8NumberOfTiles;
  S32 s32PixelsPerMM;
  POINT ptULMM[XMWEATHER_MAX_SCREEN_TILES];
  POINT ptLRMM[XMWEATHER_MAX_SCREEN_TILES];
  U8 aTileIdx[XMWEATHER_MAX_SCREEN_TILES];
} MSG_XMWEATHER_OVERLAY_DATA_REQUEST;

typedef struct tag_MSG_XMWEATHER_OVERLAY_TILE_RESPONSE {
  GENERIC_MESSAGE header;  // CMD_ID_XMWEATHER_OVERLAY_TILE_RESPONSE
  // The message carries no pixels. The receiver fetches them from the composed tile through the
  // calls below, using this index and the data source to choose the destination.
  U8 u8TileIdx;
  U32 u32DataSource;
  XMWEATHER_DATA_SELECTION eSelection;
  U8 u8Resolution;
  POINT ptNewDataStart;
  POINT ptNewDataEnd;
} MSG_XMWEATHER_OVERLAY_TILE_RESPONSE;

void T_XMWEATHER_DATA_vReadOverlayTileHeader(XMWEATHER_DATA_HEADER *pHeader);
// No length is passed, so give it XMWEATHER_CURRENT_CLASSES bytes, which is enough for either
// selection.
void T_XMWEATHER_DATA_vGetPixelWeatherArray(S32 nX, S32 nY, U8 *pu8Weather, XMWEATHER_DATA_SELECTION eSelection);
// The composed pixels of column nX, rows nY0 to nY1 - 1, in one reading
// (pixels outside the tile read as empty).
void T_XMWEATHER_DATA_vReadPixelColumn(S32 nX, S32 nY0, S32 nY1, DATA_DETAIL *pDetails);
// The single-pixel queries suit spot checks. A whole tile needs 16384 calls of each, against 128
// calls of T_XMWEATHER_DATA_vReadPixelColumn.
BOOLEAN T_XMWEATHER_DATA_bGetPixelLightning(S32 nX, S32 nY);
BOOLEAN T_XMWEATHER_DATA_bGetPixelHailNow(S32 nX, S32 nY);
BOOLEAN T_XMWEATHER_DATA_bGetPixelHail(S32 nX, S32 nY);
BOOLEAN T_XMWEATHER_DATA_bGetPixelShear(S32 nX, S32 nY);
BOOLEAN T_XMWEATHER_DATA_bGetPixelShearNow(S32 nX, S32 nY);
U8 T_XMWEATHER_DATA_u8GetPixelWind(S32 nX, S32 nY);
BOOLEAN T_XMWEATHER_DATA_bGetPixelStorm(S32 nX, S32 nY);
U8 T_XMWEATHER_DATA_u8CheckResolution(POINT *pptUpperLeftMM, POINT *pptLowerRightMM);

// ---- Cities and point data -------------------------------------------------------

constexpr U32 XMWEATHER_NUM_CITIES = 156;
constexpr U32 XMWEATHER_CITY_RECORD = 28;
constexpr U16 XMWEATHER_NO_CITY = 511;

typedef enum tag_XMWEATHER_DATA_ACTION_SELECTION : U32 {
  ACTION_NONE = 0,
  ACTION_INFOBOX_CONDITIONS = 1,
  ACTION_INFO_MENU_NEAREST_CITY = 2,
  ACTION_INFO_MENU_NEAREST_LIGHTNING = 3,
  ACTION_INFO_MENU_NEAREST_STORM = 4,
  ACTION_INFO_MENU_NEAREST_WEATHER = 5,
  ACTION_INFO_CITY_INFO = 6,
  ACTION_INFO_GRID_INFO = 7,
} XMWEATHER_DATA_ACTION_SELECTION;

typedef enum tag_XMWEATHER_INFO_MENU_SELECTION : U32 {
  // Each value is 2 below its action: INFO_MENU_NEAREST_STORM is 2 and
  // ACTION_INFO_MENU_NEAREST_STORM is 4. A plain cast between the two types picks the wrong
  // search.
  INFO_MENU_NEAREST_CITY = 0,
  INFO_MENU_NEAREST_LIGHTNING = 1,
  INFO_MENU_NEAREST_STORM = 2,
  INFO_MENU_NEAREST_WEATHER = 3,
} XMWEATHER_INFO_MENU_SELECTION;

typedef struct tag_MSG_XMWEATHER_INFO_RESPONSE {
  GENERIC_MESSAGE header;  // CMD_ID_XMWEATHER_INFO_RESPONSE
  XMWEATHER_DATA_ACTION_SELECTION eAction;
  POSITION pos;
  BOOLEAN bValidData;
  U16 u16CurrentData;
  U16 u16AdvisoryData;
  U16 u16CityPlaceID;
} MSG_XMWEATHER_INFO_RESPONSE;

typedef struct tag_MSG_XMWEATHER_INFO_MENU_RESPONSE {
  GENERIC_MESSAGE header;  // CMD_ID_XMWEATHER_INFO_MENU_RESPONSE
  BOOLEAN bResultFound;
  // Meaningful only when bResultFound is TRUE.
  POSITION posWeatherLocation;
} MSG_XMWEATHER_INFO_MENU_RESPONSE;

BOOLEAN T_XMWEATHER_DATA_bGetCityLocation(U32 i, POSITION *pPos);
// Takes a place ID, whereas T_XMWEATHER_DATA_bGetCityLocation takes an index. pCityInfo comes
// without a length, so provide XMWEATHER_CITY_RECORD bytes.
BOOLEAN T_XMWEATHER_DATA_bLocateCity(U16 u16CityID, const POINT *ptMM, S32 s32MaxDiffMM, U8 *pCityInfo);
void T_XMWEATHER_DATA_vRequestInfoData(const POINT *pptMM, const POSITION *ppos, S32 s32MaxDiffMM);
void T_XMWEATHER_DATA_vLocateNearestWeather(XMWEATHER_INFO_MENU_SELECTION eSelection);
void T_XMWEATHER_DATA_vLocateNearestCity(POSITION pos, POINT posMM, POSITION *pUnused);

// ---- Receiver status ---------------------------------------------------------------

typedef enum tag_CONNECTION_STATUS : U32 {
  CONNECTION_STATUS_UNKNOWN = 0,
  CONNECTION_STATUS_LOADING = 1,
  CONNECTION_STATUS_EXTRACTION_IN_PROGRESS = 2,
  CONNECTION_STATUS_CONNECTED = 3,
  CONNECTION_STATUS_NO_SIGNAL = 4,
  CONNECTION_STATUS_HARDWARE_ERROR = 5,
  CONNECTION_STATUS_SERVICE_OFF_AIR = 6,
  CONNECTION_STATUS_SERVICE_UNAVAILABLE = 7,
  CONNECTION_STATUS_TYPE_UNAVAILABLE = 8,
  CONNECTION_STATUS_MID_UNDETECTED = 9,
  CONNECTION_STATUS_ACTIVATION_REQUIRED = 10,
  CONNECTION_STATUS_AUTHORIZATION_REQUIRED = 11,
  CONNECTION_STATUS_BAD_LOCATION = 12,
} CONNECTION_STATUS;

typedef enum tag_ALERT_MESSAGES : U32 {
  // Numbering starts at 1, so a zero-filled XM_STATUS holds no named alert until this value is
  // written. The numbers also differ from XMWEATHER_XMALERT_MSG_TYPE, where the antenna alert is 1
  // instead of 2.
  ALERT_NO_ALERT = 1,
  ALERT_CHECK_ANTENNA = 2,
  ALERT_HARDWARE_FAILURE = 3,
  ALERT_NVN_CLEAR_SUCCESS = 4,
  ALERT_NVN_CLEAR_FAILURE = 5,
  ALERT_NO_SIGNAL = 6,
} ALERT_MESSAGES;

typedef enum tag_XMWEATHER_XMALERT_MSG_TYPE : U32 {
  XMALERT_NONE = 0,
  XMALERT_CHECK_ANTENNA = 1,
  XMALERT_SIGNAL = 2,
  XMALERT_LOADING = 3,
  XMALERT_CH_UNAVAILABLE = 4,
  XMALERT_CH_UNAUTHORIZED = 5,
} XMWEATHER_XMALERT_MSG_TYPE;

// The receiver's blocks, raw byte images of their registers (high byte first).
typedef struct tag_CBM_POWERUP_CONFIRM {
  U8 status_code, status_detail, sdars_type, dsp_sw_version, dsp_sw_date[4], xm_sacs, xm_rats, last_sid0,
      last_extract_type, xmstack_sw_version, xmstack_sw_date[4], hwid_length, hwid[8];
} CBM_POWERUP_CONFIRM;
typedef struct tag_CBM_ENHANCED_SIGNAL_QUALITY {
  // Two-byte values are split into msb and lsb members, to be joined as msb * 256 + lsb: 0x01 and
  // 0xF4 give 500. Using only U8 members keeps the layout free of padding and of the processor's
  // byte order.
  U8 status_code, status_detail, signal_status, sat_terr_ant_status, tuner_lock_status, sat1_qpsk_status_1,
      sat2_qpsk_status_1, terr_mcm_status_1, sat1_tdm_status_1, sat2_tdm_status_1, terr_tdm_status_1, sat1_ber_msb,
      sat1_ber_lsb, sat2_ber_msb, sat2_ber_lsb, terr_ber_msb, terr_ber_lsb, rs_error_byte_msb, rs_error_byte_lsb,
      rs_error_block_msb, rs_error_block_lsb, agc_1, agc_2, sat1_cn_1, sat2_cn_1, sat1_qpsk_status_2,
      sat2_qpsk_status_2, terr_mcm_status_2, sat1_tdm_status_2, sat2_tdm_status_2, terr_tdm_status_2, sat1_cn_2,
      sat2_cn_2, tuner_status, sync_status, audio_dec_bitrate, audio_dec_status, mcm_nco_status_1_msb,
      mcm_nco_status_1_lsb, mcm_nco_status_2_msb, mcm_nco_status_2_lsb, sat1_nco_status_1_msb, sat1_nco_status_1_lsb,
      sat1_nco_status_2_msb, sat1_nco_status_2_lsb, sat2_nco_status_1_msb, sat2_nco_status_1_lsb,
      sat2_nco_status_2_msb, sat2_nco_status_2_lsb, rs_word_avg_msb, rs_word_avg_lsb, rs_sat_symbol_avg_msb,
      rs_sat_symbol_avg_lsb, rs_ter_symbol_avg_msb, rs_ter_symbol_avg_lsb;
} CBM_ENHANCED_SIGNAL_QUALITY;
typedef struct tag_CBM_DIAGNOSTIC_CONFIRM_SWVERSION_DATA {
  U8 status_code, status_detail, cfm_msg_type;
  U8 cbmstack_version, cbmstack_month, cbmstack_day, cbmstack_century, cbmstack_year;
  U8 xmstack_version, xmstack_month, xmstack_day, xmstack_century, xmstack_year;
  U8 DSP_version, DSP_month, DSP_day, DSP_century, DSP_year;
} CBM_DIAGNOSTIC_CONFIRM_SWVERSION_DATA;
typedef struct tag_CBM_DIAGNOSTIC_CONFIRM_HWVERSION_DATA {
  U8 status_code, status_detail, cfm_msg_type, hardware_specific;
} CBM_DIAGNOSTIC_CONFIRM_HWVERSION_DATA;
typedef struct tag_CBM_DIAGNOSTIC_CONFIRM_SWMODULEVERSION_DATA {
  U8 status_code, status_detail, cfm_msg_type, swmodule_version, swmodule_month, swmodule_day, swmodule_century,
      swmodule_year;
} CBM_DIAGNOSTIC_CONFIRM_SWMODULEVERSION_DATA;
// The blocks mirror the receiver's bytes, so an added, dropped or widened member would shift what
// follows. These sizes stop the build when that happens.
static_assert(sizeof(CBM_POWERUP_CONFIRM) == 26 && sizeof(CBM_ENHANCED_SIGNAL_QUALITY) == 55 &&
              sizeof(CBM_DIAGNOSTIC_CONFIRM_SWVERSION_DATA) == 18 &&
              sizeof(CBM_DIAGNOSTIC_CONFIRM_HWVERSION_DATA) == 4 &&
              sizeof(CBM_DIAGNOSTIC_CONFIRM_SWMODULEVERSION_DATA) == 8);

typedef struct tag_XM_STATUS {
  CONNECTION_STATUS eConnectionStatus;
  U16 u16SignalStrength;
  // 5000 units make a second, and the count wraps after about 9.9 days. Do not compare it with the
  // millisecond stamps of DATA_TILE.
  U32 u32ConnectionStatusTimestamp;  // 200-microsecond units
  CBM_POWERUP_CONFIRM sPwrUpCfm;
  CBM_ENHANCED_SIGNAL_QUALITY sEnhSigQual;
  U16 u16EnhSigQualAge;
  U32 u32EnhSigQualTimestamp;
  CBM_DIAGNOSTIC_CONFIRM_SWVERSION_DATA sDiaSWVersionCfm;
  CBM_DIAGNOSTIC_CONFIRM_HWVERSION_DATA sDiaHWVersionCfm;
  CBM_DIAGNOSTIC_CONFIRM_SWMODULEVERSION_DATA sDiaSWModuleCfm;
  U8 u8DiaDebugEnableCfm;
  ALERT_MESSAGES eAlertStatus;
  U16 u16DataAgeInMinutes;
} XM_STATUS;

typedef struct tag_MSG_XMWEATHER_DEBUG {
  GENERIC_MESSAGE header;  // CMD_ID_XMWEATHER_DIAGNOSTIC_DEBUG
  BOOLEAN bDebugMode;
} MSG_XMWEATHER_DEBUG;

CONNECTION_STATUS T_XMWEATHER_DATA_eFetchConnectionStatus(void);
U16 T_XMWEATHER_u16FetchSoftwareVersionx1000(void);
void T_XMWEATHER_DATA_vReadXMStatus_SignalStrength(U16 *pu16);
void T_XMWEATHER_DATA_vReadXMStatus_DebugMode(U8 *pu8);
void T_XMWEATHER_DATA_vReadXMStatus_HWVersion(U8 *pu8);
// hwid is eight bytes with no room for a terminator, so a text of all eight characters needs at
// least nine here.
void T_XMWEATHER_DATA_vReadXMStatus_HWid(char *pc);
// The bound in the parameter is only a note, since an array parameter is a pointer. The caller
// must really supply four bytes, and likewise for the array readers below.
void T_XMWEATHER_DATA_vReadXMStatus_SWModVersion(U8 au8[4]);
void T_XMWEATHER_DATA_vReadXMStatus_CBMStk(U8 au8[4]);
void T_XMWEATHER_DATA_vReadXMStatus_XMStk(U8 au8[4]);
void T_XMWEATHER_DATA_vReadXMStatus_SDEC(U8 au8[4]);
void T_XMWEATHER_DATA_vReadXMStatus_AUD(U8 *pu8);
void T_XMWEATHER_DATA_vReadXMStatus_Sync(U8 *pu8);
void T_XMWEATHER_DATA_vReadXMStatus_AGC(U8 au8[2]);
void T_XMWEATHER_DATA_vReadXMStatus_NCO(U8 u8Sat, U16 au16[2]);
void T_XMWEATHER_DATA_vReadXMStatus_RSErrors(U16 au16[3]);
void T_XMWEATHER_DATA_vReadXMStatus_BER(U16 au16[3]);
void T_XMWEATHER_DATA_vReadXMStatus_CNValues(U8 u8Sat, U8 au8[2]);
void T_XMWEATHER_DATA_vReadXMStatus_LockStatus(U8 au8[6]);
void T_XMWEATHER_DATA_vReadXMStatus_TunerStatus(U8 au8[3]);
