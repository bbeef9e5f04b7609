// The barometer driver's state and its steps, for its tests.
#pragma once

#include <array>

#include "LSVC/l_svc.h"
#include "accessory/u_accessory.h"
#include "info/t_info.h"
#include "types.h"
#include "view/u_view.h"

constexpr RESOURCE RES_BAROMETER = 14;
constexpr U32 BAROMETER_HISTORY = 26;  // entry 0 the newest sample, 1-24 the registers 16-39, 25 the one dropped
constexpr U32 BAROMETER_TREND_POINTS = 5;
constexpr S32 BAROMETER_LOW_HISTORY = 8000;  // tenths of a millibar
constexpr U32 BAROMETER_FAILED_RESENDS = 3;
constexpr U32 BAROMETER_GRAPH_BARS = 13;

// The request's tag (private1).
enum BAROMETER_REQUEST : U32 {
  BAR_WRITE_REGISTER = 1,
  BAR_READ_STATUS = 2,
  BAR_READ_SAMPLE = 3,
  BAR_READ_HISTORY = 4,
};

enum BAROMETER_TREND : U32 { TREND_RISING = 1, TREND_STEADY = 2, TREND_FALLING = 3 };
enum BAROMETER_WEATHER : U32 { WEATHER_SUN = 1, WEATHER_SUN_CLOUDS = 2, WEATHER_CLOUDS = 3, WEATHER_RAIN = 4 };

namespace barometer {

extern std::array<S32, BAROMETER_HISTORY> s_aTrendHistoryArray;
extern std::array<float, BAROMETER_TREND_POINTS> s_aCurrentTrendArray;
extern BAROMETER_TREND s_eTrend;
extern BAROMETER_WEATHER s_eWeather;
extern BOOLEAN s_bRisingAlarm;
extern BOOLEAN s_bFallingAlarm;
extern U32 s_u32BadHistory;
extern U32 s_u32FailedReplies;
extern U8 s_u8SelfTest;

void vResetState(void);

// The graph's state (lock 14): the bar lengths, left to right; the middle
// value, tenths of a millibar; which history entries the bars show (flips at
// every new sample, so that the bars step by two entries).
extern std::array<S32, BAROMETER_GRAPH_BARS> s_aGraphBarLen;
extern S32 s_graph_y_Midpoint;
extern U32 s_dataOffset;
extern BOOLEAN s_bFirstValue;
extern BOOLEAN s_bPointOfSale;
extern BOOLEAN s_bViewRegistered;
extern BOOLEAN sb_gatewayUnit;  // the barometer shown is the other unit's
extern BOOLEAN sb_gwReady;      // 'NLUF' as last seen
extern U32 s_u32PosIndex;       // point-of-sale mode: the table's sample last shown

// Where the requests go and the replies come back; set when the driver starts.
extern MBOX s_mboxAccComm;
extern MBOX s_mboxReply;

}  // namespace barometer

// The trend points from history entries 1 to 4.
void T_BAROMETER_vLoadCurrentTrend(void);
// The trend points shifted, entry 0 / 10 the newest.
void T_BAROMETER_vTrendNextSample(void);
// 'IBAR', the pressure alarms and the trend and weather symbols from the
// trend points and the settings.
void T_BAROMETER_vUpdateDatabase(void);
// A request by its tag: a read of its registers, or the write of one register.
void T_BAROMETER_vSendRequest(BAROMETER_REQUEST eTag, U16 u16Register = 0, U16 u16Value = 0);
// A reply from the bus task; the message is released or sent again.
void T_BAROMETER_vHandleReply(MSG_SEND_2_ACCESSORY *pMsg);

namespace barometer {

extern BOOLEAN s_bRunSystem;
extern BOOLEAN s_bFoundBeforeRun;
extern BOOLEAN sb_accessoryUnit;
extern S32 s_s32FirstSampleMs;  // the sample timer's first expiry last started, -1 = stopped

}  // namespace barometer

void T_BAROMETER_vInit(void);
void T_BAROMETER_vHandleMessage(GENERIC_MESSAGE *pMsg);
// The sample timer's signal: the newest sample and the history are read.
void T_BAROMETER_vHandleTimer(void);
// The settings' defaults (reset to defaults), or the stored values.
void T_BAROMETER_vSetupSettings(BOOLEAN bDefaults);
void T_BAROMETER_vUnitFound(BOOLEAN bState);

// ---- The view, the info box and the sub-menu ----------------------------------

// The bar lengths and the middle value from the history; the caller holds lock 14.
void T_BAROMETER_vComputeGraph(void);
void T_BAROMETER_vDrawBarometerView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void IBRF_vRenderBarometerInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION eDirection, U32 nLang);
void T_BAROMETER_vSetupMenuItems(void);
// The view (with the point-of-sale text when asked), the sub-menu and the
// view's quick-access menu.
void T_BAROMETER_vRegisterView(BOOLEAN bPointOfSale);
// The graph's eight colours for the display palette ('SPAL').
void T_BAROMETER_vLoadPalette(S32 s32Palette);
// History entries 1 to 25 cleared, here and in a local accessory.
void T_BAROMETER_vClearHistory(void);
// The sub-menu's clear-history action.
void T_BAROMETER_vClearHistorySel(void);

// ---- Calls of the gateway link task --------------------------------------------

// The other unit's barometer appeared (TRUE) or went; ignored while this unit
// has its own.
void T_BAROMETER_vGatewayUnitFound(BOOLEAN bOnline);
// 26 registers: history entries 0 to 25.
void T_BAROMETER_vLoadSampleData(const U16 *pu16Registers);
// 24 registers: history entries 1 to 24; entry 0 becomes entry 1.
void T_BAROMETER_vLoadTrendData(const U16 *pu16Registers);
// The self-test byte; the battery-low alarm when it says so and 'SBVA' is on.
void T_BAROMETER_vCheckBarometerAlarms(U8 u8SelfTest);
// The settings (GW_BP_Configuration) and the history (GW_BP_Trend_Data) of
// the local accessory to the link.
void T_BAROMETER_vSyncConfig2Meshlane(void);
void T_BAROMETER_vSyncTrend2Meshlane(void);
