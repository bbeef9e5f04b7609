// The weather data task's state and steps, for its tests and fuzz targets.
#pragma once

#include <array>

#include "LSVC/l_svc.h"
#include "accessory/u_accessory.h"
#include "types.h"
#include "weather/t_xmweather_data.h"

constexpr RESOURCE RES_XMWEATHER_DATA = 69;
constexpr RESOURCE RES_XMWEATHER_STATUS = 70;

// What a request was (private1 of the request and its reply).
enum XMWEATHER_RESPONSE : U32 {
  RESPONSE_ACKNOWLEDGE = 1,
  RESPONSE_PROGRAMMING = 2,
  RESPONSE_RESETING = 3,
  RESPONSE_CLEAR_ATTENTION = 4,
  RESPONSE_REPITITION_TEST = 5,
  RESPONSE_SET_DIAGNOSTIC_MODE = 6,
  RESPONSE_CLEAR_NVM = 7,
  REQUEST_MISC_REGISTERS = 8,
  REQUEST_POWER_UP_CFM = 9,
  REQUEST_ENHANCED_SIGNAL_QUALITY = 10,
  REQUEST_SOFTWARE_VERSION = 11,
  REQUEST_HARDWARE_VERSION = 12,
  REQUEST_SOFTWARE_MODULE_VERSION = 13,
  REQUEST_SELECTED_PLACES_DATA = 14,
  REQUEST_LOAD_WEATHER_DATA_BLOCK = 15,
  REQUEST_READ_WEATHER_DATA_SEGMENT = 16,
  REQUEST_LOAD_POINT_DATA = 17,
  REQUEST_READ_POINT_DATA = 18,
  LAST_RESPONSE_TYPE = 19,
};

typedef struct tag_READ_BLOCK_CONTROL {
  S16 s16Lat;
  S16 s16Long;
  U16 u16ResolutionCode;
  U32 u32Retries;
  U16 u16ReadSequence;
  DATA_TILE *psStorePointer;
  BOOLEAN busy;
} READ_BLOCK_CONTROL;

typedef struct tag_READ_POINT_CONTROL {
  S16 s16Latx16;
  S16 s16Longx16;
  U32 u32Retries;
  U16 u16CurrentConditions;
  U16 u16Advisories;
  XMWEATHER_DATA_ACTION_SELECTION eAction;
  U16 u16CityPlaceID;
  POSITION pos;
} READ_POINT_CONTROL;

constexpr U16 XMWEATHER_ACCEPTED_VERSION = 1020;
constexpr U32 XMWEATHER_CODE_HEAD = 4;
constexpr U32 XMWEATHER_CODE_SIZE = 88460;
// A busy receiver is asked again at most this many times in a row.
constexpr U32 XMWEATHER_MAX_BUSY = 50;

namespace xmweather {

extern ACCESSORY_STATUS s_eAccesoryStatus;
extern BOOLEAN s_bRunSystemFlag;
extern BOOLEAN s_bPOS_mode;
extern U16 s_u16SoftwareVersion;
extern U16 s_u16XMCodeVersionx1000;
extern void *s_vpDownloadControl;
extern int s_nXMWeatherRetry;
extern int s_nCurrentFetchCityIndex;
extern int s_nDataAgeTimeRemaining;
extern float s_fAlertRadiusMeters;
extern float s_fMinSearchRadiusMeters;
extern S32 s_s32PixelsPerMM;
extern XM_STATUS s_sXMStatus;
extern MBOX s_mboxAccTsk;
extern BOOLEAN s_bPollTimerRunning;  // the poll timer is started
extern BOOLEAN s_bDataAgeLayers;     // layers 309 and 310 are registered
extern U32 s_u32BusyCount;           // busy answers in a row
extern U32 s_u32LastConnection;      // connection status seen at the last poll
extern U32 s_u32LastAlert;
extern U16 s_u16LastDataAge;

extern std::array<DATA_TILE, XMWEATHER_NUM_TILES> s_aXMWeatherData;
extern std::array<std::array<DATA_TILE, XMWEATHER_NUM_TILES>, XMWEATHER_LOOP_FRAMES> s_aLoopData;
extern READ_BLOCK_CONTROL s_sReadBlockControl;
extern std::array<WEATHER_ALERT_DATA, XMWEATHER_MAX_ALERTS> s_aAlertDisplayList;
extern U32 s_u32MaxAlertDisplayCount;
extern S8 s_s8LastWarningAlert;
extern U8 s_u8MaxAreaOfInterestDataIdx;
extern U8 s_u8MinAreaOfInterestDataIdx;
extern std::array<std::array<U8, XMWEATHER_CITY_RECORD>, 512> s_aXMWeatherCityInfo;
extern READ_POINT_CONTROL s_sReadPointData;
extern SCREEN_TILE s_XMWeatherTile;
extern U8 s_u8DataResolution;

// The 20-ms pause before a retry; tests replace it so that nothing sleeps.
extern void (*s_pfnPause)(S32 s32Ms);

// The synchronous hand-over of a composed screen tile to the view task (it
// returns when the view task has released it); tests replace it.
extern void (*s_pfnHandOverTile)(MSG_XMWEATHER_OVERLAY_TILE_RESPONSE *pMsg);

// Everything back to its start values.
void vResetState(void);

}  // namespace xmweather

// The firmware image carried for the receiver: head, then the code. tools/xmcode
// writes it at build time.
extern const U8 s_au8XMWeatherCode[XMWEATHER_CODE_HEAD + XMWEATHER_CODE_SIZE];
extern const U8 *s_u8XMWeather_code;

#include "view/u_view.h"
void T_XMWEATHER_DATA_vDrawMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_XMWEATHER_DATA_vDrawDataAge(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);

// ---- Task steps ----------------------------------------------------------------
void T_XMWEATHER_DATA_vInit(void);
void T_XMWEATHER_DATA_vHandleMessage(GENERIC_MESSAGE *pMsg);
void T_XMWEATHER_DATA_vPollTick(void);
void T_XMWEATHER_DATA_vHandleUnitFound(const struct tag_MSG_UNIT_FOUND *pMsg);
// The common reply rule: TRUE unless the request was given up. The message is
// always released.
typedef void XMW_RETRY(U32 u32Param);
typedef void XMW_FOLLOW(const MSG_SEND_2_ACCESSORY *pMsg, U32 u32Param);
typedef void XMW_ERROR(void);
BOOLEAN T_XMWEATHER_DATA_bHandleResponse(MSG_SEND_2_ACCESSORY *pMsg, XMW_RETRY *pfnRetry, U32 u32RetryParam,
                                         U32 *pu32Counter, XMW_FOLLOW *pfnFollow, U32 u32FollowParam,
                                         XMW_ERROR *pfnError);
// Registers a good read reply of this request must hold (0 for writes).
U32 T_XMWEATHER_DATA_u32RegistersAsked(U32 u32Response);
void T_XMWEATHER_DATA_vHandleReply(MSG_SEND_2_ACCESSORY *pMsg);

// Status (poll reply and attention blocks), registers as host words.
void T_XMWEATHER_DATA_vProcessPoll(const U16 *pu16Registers);
void T_XMWEATHER_DATA_vStoreBlock(U32 u32Response, const U8 *pu8Data);
void T_XMWEATHER_DATA_vShowDataAge(BOOLEAN bShow);

// Store.
void T_XMWEATHER_DATA_vClearStore(void);
void T_XMWEATHER_DATA_vAbortStore(void);
void T_XMWEATHER_DATA_vInitInfoBoxData(void);
BOOLEAN T_XMWEATHER_DATA_bStartReadDataBlock(DATA_TILE *pTile);
void T_XMWEATHER_DATA_vProcessBlockData(const U8 *pu8Data);
void T_XMWEATHER_DATA_vRequestTileData(U32 u32RestartRetries);
void T_XMWEATHER_DATA_vRequestLoadWeatherDataBlock(U32 u32Unused);
void T_XMWEATHER_DATA_vRequestTileFailure(void);
void T_XMWEATHER_DATA_vStartNextDataBlockFetch(U32 u32Start);
void T_XMWEATHER_DATA_vCheckStaleTiles(void);
void T_XMWEATHER_DATA_vUpdateInfoBoxValues(DATA_TILE *pTile);
void T_XMWEATHER_DATA_vRemoveAlertFromDisplayList(POINT pt);
void T_XMWEATHER_vAddAlertToDisplayList(POINT pt, S8 s8Code);
void T_XMWEATHER_DATA_vNotifyWeatherTaskOfNewDataBlock(DATA_TILE *pTile);
// The distance from a cell corner to the boat in metres.
double T_XMWEATHER_DATA_dDistanceToBoat(const POSITION &cell, const POSITION &boat);
BOOLEAN T_XMWEATHER_DATA_bBoatPosition(POSITION *pBoat);

// Screen tiles.
void T_XMWEATHER_DATA_vProcessOverlayTileData(POINT ptULMM, POINT ptLRMM, const S32 *ps32PixelsPerMM, U8 u8TileIdx,
                                              XMWEATHER_DATA_SELECTION eSelection, U8 u8Resolution,
                                              U32 u32DataSource, U32 u32DataIdx);
void T_XMWEATHER_DATA_vPostProcessIconData(void);
void T_XMWEATHER_DATA_vSetIconFootprints(const U32 au32Width[5], const U32 au32Height[5]);

// Cities and points.
void T_XMWEATHER_DATA_vFetchNextCityData(U32 u32Retries);
void T_XMWEATHER_DATA_vProcessSelectedPlacesData(const U8 *pu8Data);
void T_XMWEATHER_DATA_vRequestPointLoad(U32 u32Unused);
void T_XMWEATHER_DATA_vRequestPointRead(U32 u32Unused);
void T_XMWEATHER_DATA_vProcessPointData(const U16 *pu16Registers);
void T_XMWEATHER_DATA_vRequestPointFailure(void);
void T_XMWEATHER_DATA_vProcessInfoNearestWeather(XMWEATHER_INFO_MENU_SELECTION eSelection);
