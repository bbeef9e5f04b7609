// The downrigger task's state and steps, for its tests.
#pragma once

#include "u_depth_average.h"
#include <array>

#include "LSVC/l_svc.h"
#include "LSVC/l_timer.h"
#include "accessory/t_acc.h"
#include "accessory/t_downrigger.h"
#include "accessory/u_accessory.h"
#include "graphics/g_bitmap.h"
#include "info/t_info.h"
#include "keyboard/u_keyboard.h"
#include "tone/t_tone.h"
#include "types.h"
#include "view/u_view.h"

constexpr RESOURCE RES_DOWNLINK = 41;

// The link's states beyond the shared ones.
constexpr ACCESSORY_STATUS ACCESSORY_DEPTH_TOO_SHALLOW = static_cast<ACCESSORY_STATUS>(8);
constexpr ACCESSORY_STATUS ACCESSORY_NO_DOWNRIGGERS_FOUND = static_cast<ACCESSORY_STATUS>(9);

// The tag of every request (private1); the reply comes back with it.
enum DL_RESPONSE : U32 {
  RESPONSE_ACKNOWLEDGE = 1,
  REQUEST_SOFTWARE_VERSION = 2,
  RESPONSE_PROGRAMMING = 3,
  RESPONSE_RESETING = 4,
  RESPONSE_ACTIVE_UNITS = 5,
  RESPONSE_RECOVERY_STATUS = 6,
  RESPONSE_READ_DOWNRIGGER_CONFIG = 7,
  RESPONSE_MODE_CHANGE = 8,
  RESPONSE_MODE_CHANGE2 = 9,
  RESPONSE_MODE_CHANGE3 = 10,
  RESPONSE_PARK_SEQ = 11,
  RESPONSE_PARKALL_SEQ = 12,
  RESPONSE_STOP_SEQ = 13,
  RESPONSE_STOP_SEQ2 = 14,
  RESPONSE_STOPALL_SEQ = 15,
  RESPONSE_SNT_SETTINGS = 16,
  RESPONSE_DL_STATUS = 17,
  RESPONSE_SNT_DATA = 18,
  RESPONSE_UPDATE_SEQ = 19,
  RESPONSE_VERIFY_CONFIG = 20,
  RESPONSE_SEQ_ACKNOWLEDGE = 21,
};

// Sequences: the active one, and bits of the pending set.
enum DL_SEQUENCE : int {
  SEQ_NONE = 0,
  SEQ_RECOVERY = 0x01,
  SEQ_STATUS = 0x02,
  SEQ_UPDATE = 0x04,
  SEQ_MODE_CHANGE = 0x08,
  SEQ_PARK = 0x10,
  SEQ_PARK_ALL = 0x20,
  SEQ_STOP = 0x40,
  SEQ_STOP_ALL = 0x80,
};

typedef void (*TX_FUNCTION)(U32 u32Parameter);

enum DL_LINK_STATUS : U32 { IN_LINK = 1, DISABLED = 2, NOT_IN_LINK = 3 };
typedef struct tag_DL_LINK_CTRL {
  const char *pLinkName;
  DL_LINK_STATUS eLinkStatus[DL_MAX_DOWNRIGGERS];
} DL_LINK_CTRL;

// A tab of the set-up screen: its units and the values being edited, the
// depths in the user's depth unit.
typedef struct tag_DL_MENU_TAB {
  char tabName[8];
  U8 u8NumLinks;
  DOWNRIGGER_CONTROL *pDownrigger[DL_MAX_DOWNRIGGERS];
  DOWNRIGGER_CONTROL dlTempSettings;
  float fUpperLimit, fLowerLimit, fParkDepth, fReel, fManualDepth, fOffset, fWave, fMaxBottom, fMax;
} DL_MENU_TAB;

// What the set-up screen and the views' direct control are doing.
enum DL_EDIT_STATE : U32 {
  TAB_SELECT = 1,
  LINK_SELECT = 2,
  LINK_EDIT = 3,
  LINK_SAVE = 4,
  EDIT_MODE = 5,
  EDIT_MANUAL_DEPTH = 6,
  EDIT_OFFSET = 7,
  EDIT_WAVE = 8,
  EDIT_MAX_BOTTOM = 9,
  EDIT_UPPER_LIMIT = 10,
  EDIT_LOWER_LIMIT = 11,
  EDIT_CYCLE_TIME = 12,
  EDIT_PIC = 13,
  EDIT_SPEED_UP = 14,
  EDIT_SPEED_DOWN = 15,
  EDIT_PARK = 16,
  EDIT_REEL = 17,
  SAVE_SETTINGS = 18,
  CTRL_DOWNRIGGER = 19,
  NO_STATE = 20,
};

// The set-up screen: the tab shown, the cursor on the Links tab (row 0 the
// tabs, 1-3 Link A-C, 4 Save; column 0 the row's name, 1-6 the units).
typedef struct tag_DL_MENU_CTRL {
  DL_EDIT_STATE eState;
  U8 u8activeMenuTab, u8MenuVertPos, u8MenuHorizPos, u8MaxVerticalPos, u8NumTabs;
  BOOLEAN bMenuActive, bConfirmActive, bSaveSettings;
} DL_MENU_CTRL;

// A row of a unit tab, with the rows above and below it.
typedef struct tag_DL_TAB_SETTINGS {
  const char *const *pSettingName;
  BOOLEAN bvalid;
  DL_EDIT_STATE eCurState, eNextState, ePrevState;
} DL_TAB_SETTINGS;

// A tab's depths in the user's unit beside the record fields (quarter feet) they edit.
struct DL_TAB_DEPTH {
  float DL_MENU_TAB::*pfTab;
  U32 DOWNRIGGER_CONTROL::*pu32Record;
};
constexpr DL_TAB_DEPTH kTabDepths[8] = {
    {&DL_MENU_TAB::fUpperLimit, &DOWNRIGGER_CONTROL::u32UpperLimit},
    {&DL_MENU_TAB::fLowerLimit, &DOWNRIGGER_CONTROL::u32LowerLimit},
    {&DL_MENU_TAB::fParkDepth, &DOWNRIGGER_CONTROL::u32ParkDepth},
    {&DL_MENU_TAB::fReel, &DOWNRIGGER_CONTROL::u32Reel},
    {&DL_MENU_TAB::fManualDepth, &DOWNRIGGER_CONTROL::u32ManualDepth},
    {&DL_MENU_TAB::fOffset, &DOWNRIGGER_CONTROL::u32Offset},
    {&DL_MENU_TAB::fWave, &DOWNRIGGER_CONTROL::u32Wave},
    {&DL_MENU_TAB::fMaxBottom, &DOWNRIGGER_CONTROL::u32MaxBottom},
};

namespace downrigger {

extern ACCESSORY_STATUS s_eAccesoryStatus;
extern BOOLEAN s_bRunSystemFlag, s_bPOS_mode, s_bSimulationStarted, s_bUnitFound, s_bAccessoryUnit, s_bGatewayUnit,
    s_bGwReady;
extern U16 s_u16SoftwareVersion;
extern MBOX s_mboxAccTsk;
extern void *s_vpDownloadControl;
extern int s_nActiveSequence, s_nPendingSequence, s_nResponseRetryCount;
extern U8 s_u8NumDownRiggers, s_u8LastNumDwnrggrs, s_u8ActiveSnts, s_u8LastNumSNTs;
extern SNT_TYPES s_tWhichSNT;
extern U8 s_u8CurrentDownrigger;
extern ACC_DEPTH_AVERAGE s_Depth;
extern U16 s_u16DrAvgDepth;
extern float db_fDownriggerAlarm;
extern BOOLEAN s_bAlarmActive, s_bAlarmCleared;
extern U32 s_tTimeAlarmTriggered;
extern U8 u8TimerCtr, u8DepthTimeout;
extern S32 s_s32TimerPeriodMs;  // the running tick's period, 0 = stopped
extern BOOLEAN s_bModeBoxEnable;
extern BOOLEAN s_bCtrlDownrigger;  // a unit is moved directly from a view: the simulation holds it

extern std::array<DOWNRIGGER_CONTROL, DL_MAX_DOWNRIGGERS> s_aDownrigger;
extern std::array<SNT_CONTROL, DL_MAX_SNTS> s_aSnTModules;
extern std::array<U8, 4> s_aSavedLinks;
extern std::array<DL_LINK_CTRL, 3> s_eLinks;
extern std::array<DL_MENU_TAB, 8> s_aMenuTabs;
extern U8 s_u8ValidNumLinks;
extern DL_MENU_CTRL s_DLMenuCtrl;
extern std::array<DL_TAB_SETTINGS, 9> s_aTabSettings;
extern S32 s_s32ModeBoxWidth, s_s32SpeedBoxWidth;
extern TIMER_INFO *s_pTimeoutTimer;  // ends the direct control of a unit

// The waits of the task, replaceable by the tests.
extern void (*s_pfSleepMs)(U32 u32Ms);
extern U32 (*s_pfNowMs)(void);

void vResetState(void);

// The views: the selected unit (0-5), and the status the message layer last
// saw with the free-running time (200 us ticks) it changed at.
extern U8 s_u8ActiveDownrigger;
extern ACCESSORY_STATUS s_eOldAccessoryStatus;
extern U32 s_u32MessageTime;
extern BOOLEAN s_bViewKeysRegistered;  // the cursor key comes to the task

}  // namespace downrigger

// Asks the task, from another thread, to start its poll timer: only the
// task itself starts and stops it.
constexpr CMD_ID CMD_ID_DL_START_POLL_TIMER = static_cast<CMD_ID>(0x444C0001);
void T_DOWNRIGGER_vAskTimer(void);

// The image the link is given when it reports another version than 3000.
extern const U8 s_u8downrigger_code[19712];

void T_DOWNRIGGER_vInit(void);
void T_DOWNRIGGER_vHandleMessage(GENERIC_MESSAGE *pMsg);
void T_DOWNRIGGER_vHandleTimer(void);
BOOLEAN T_DOWNRIGGER_bHandleResponse(MSG_SEND_2_ACCESSORY *pMsg, TX_FUNCTION pfRetry, U32 u32RetryParameter,
                                     int *pnRetries, TX_FUNCTION pfFollowOn, U32 u32FollowOnParameter,
                                     TX_FUNCTION pfErrorFunction, U32 u32ErrorParameter);
// A returned request: handled by its tag, then released (a download keeps it).
void T_DOWNRIGGER_vHandleReply(MSG_SEND_2_ACCESSORY *pMsg);
// A gateway-data message of the downrigger kinds; its payload is freed.
void T_DOWNRIGGER_vHandleGatewayData(U32 u32Type, const U8 *pu8Payload);
void T_DOWNRIGGER_vHandleUnitFound(const MSG_UNIT_FOUND *pMsg);
void T_DOWNRIGGER_vUnitFound(BOOLEAN bOnOffLine);
void T_DOWNRIGGER_vDownriggerTimer(BOOLEAN bOnOff, U32 u32StartRateMs);

// Records and settings.
void T_DOWNRIGGER_vSetDefaults(BOOLEAN bForceFactoryDefaults);
void T_DOWNRIGGER_vSaveSettings(U8 u8TabNo);
void T_DOWNRIGGER_vSaveDownriggerControl(U8 DrNo, BOOLEAN bSyncRqd);
void T_DOWNRIGGER_vUpdateLinks(U8 curLink, U8 curDownrigger);
// The thirteen stored settings (and the maximum depth) of one record into another.
void T_DOWNRIGGER_vCopySettings(DOWNRIGGER_CONTROL *pTo, const DOWNRIGGER_CONTROL *pFrom);

// A text of the tables in the current language.
const char *T_DOWNRIGGER_pcText(const char *const *pText);

// The set-up screen. The grid is built from the saved masks (bits of units no
// longer present are dropped first) and saved back into them.
void T_DOWNRIGGER_vBuildLinkGrid(void);
void T_DOWNRIGGER_vSaveLinkGrid(void);
void T_DOWNRIGGER_vUpdateTabs(BOOLEAN bInit);
void T_DOWNRIGGER_vUpdateTabSettings(void);
void T_DOWNRIGGER_vRefreshTempSettings(U8 tab);
// The user's depth unit changed: the tabs' depths follow it.
void T_DOWNRIGGER_vDepthUnitChanged(void);
// The screen's state back to closed, as the defaults and the exit key leave it.
void T_DOWNRIGGER_vResetSetupScreen(void);
BOOLEAN T_DOWNRIGGER_bIncrementCtrlSetting(U32 incrementValue, U8 tab, DL_EDIT_STATE editParam);
BOOLEAN T_DOWNRIGGER_bDecrementCtrlSetting(U32 decrementValue, U8 tab, DL_EDIT_STATE editParam);
// valueStr holds at least 32 bytes.
S32 T_DOWNRIGGER_s32FormatValueString(float fValue, char *valueStr, DL_EDIT_STATE curCtrl, BOOLEAN bIncludeUnits);
void T_DOWNRIGGER_vDrawEditDownrigger(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_DOWNRIGGER_vDrawConfirmMenu(BITMAP *pBitmap);
// The direct control's second without a key ended: the unit's tab is saved.
void T_DOWNRIGGER_vControlTimeout(void);
// Stops and gives back the direct control's one-shot timer, if any.
void T_DOWNRIGGER_vReleaseControlTimer(void);

// Status parse of a reply frame (or a payload in its layout); nRegisters is
// how many registers it carries.
void T_DOWNRIGGER_vParseStatus(const U8 *pu8Reply, U32 nRegisters);
void T_DOWNRIGGER_vParseFishData(const U8 *pu8Reply, U32 nRegisters);
void T_DOWNRIGGER_vParseActiveUnits(const U8 *pu8Reply, U32 nRegisters);
void T_DOWNRIGGER_vParseRemoteConfig(U8 u8Unit, const U8 *pu8Reply, U32 nRegisters);
// Registers a reply frame carries, by its byte count and the buffer's size.
U32 T_DOWNRIGGER_u32ReplyRegisters(const U8 *pu8Reply, U32 u32Capacity);

BOOLEAN T_DOWNRIGGER_bVerifyActivationDepth(const DOWNRIGGER_CONTROL *p);
void T_DOWNRIGGER_vRemoteCommand(U16 u16Cmd);
void T_DOWNRIGGER_vHandleSequenceError(U32);

// The views with their Quickpane menus, and the
// zone-alarm slider, registered only while the water depth is valid.
void T_DOWNRIGGER_vRegisterViews(void);
void T_DOWNRIGGER_vRegisterZoneAlarmSlider(void);

// The views' pictures. Rows count upwards from the bitmap's bottom.
U32 T_DOWNRIGGER_u32ColumnPitch(void);
// The row of depth d (whole feet) in a picture whose lower and upper edges show
// the given depths and which begins u32YOffset rows above the bottom; the
// caller makes sure the lower depth is below the upper one.
U32 T_DOWNRIGGER_u32DepthToRow(U32 u32LowerDepthFt, U32 u32UpperDepthFt, U32 u32YOffset, U32 u32DepthFt);
void T_DOWNRIGGER_vDrawDownriggerColumns(BITMAP *pBitmap, U32 u32LowerDepthFt, U32 u32UpperDepthFt, U32 u32XOffset,
                                         U32 u32YOffset);
void T_DOWNRIGGER_vDrawDownriggerView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_DOWNRIGGER_vDrawSplitDownriggerView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_DOWNRIGGER_vDrawSplitChartView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_DOWNRIGGER_vDrawMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psNotUsed);
// The message layer's status step at time u32Now (200 us ticks): TRUE while
// it has a text to show, FALSE when the layer is to go.
BOOLEAN T_DOWNRIGGER_bMessageStep(U32 u32Now);

// The information layer of both views, and the probe's info box.
void T_DOWNRIGGER_vDrawDownriggerInfoLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void IBRF_vRenderFishInfoBox1(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION eDirection, U32 nLang);
// A probe reading as the box prints it (pcText holds 16 bytes): without tenths
// when bNoTenths, or when bWholeFromTen and it rounds to 10 or more.
void T_DOWNRIGGER_vFormatProbeValue(float fValue, BOOLEAN bNoTenths, BOOLEAN bWholeFromTen, char *pcText);

// The views' keys.
void T_DOWNRIGGER_vHandleKeys(const MSG_KEY_CHANGE *pMsg);
// Step of a cursor press by its repeat count: 1, 5 from the tenth, 10 from the fiftieth.
U32 T_DOWNRIGGER_u32CursorStep(U32 u32Count);
// The selection to the next unit right or left, wrapping, skipping units
// whose link holds a lower-numbered unit; FALSE when it stays.
BOOLEAN T_DOWNRIGGER_bMoveSelection(BOOLEAN bRight);
// The cursor key registered while a downrigger view (not its chart side) is shown.
void T_DOWNRIGGER_vRegisterViewKeys(void);

// The depth alarm's two tones, and what the alarm task calls when the user
// cancels the alarm.
extern const TONE_BURST DownRiggerAlarmTone;
extern const TONE_BURST DownRiggerAlarmReminderTone;
void T_DOWNRIGGER_vAlarmCancelledCallback(void);

// Depth, alarm, simulation.
void T_DOWNRIGGER_vDepthTick(void);
void T_DOWNRIGGER_vCheckZoneAlarm(void);
void T_DOWNRIGGER_vSimulationStep(void);
