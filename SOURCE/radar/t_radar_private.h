// The radar task's state, shared by the task, its draw functions, the edit
// modes, the cursor and the readout boxes. Each field is one word written by
// one owner at a time; only the picture copy is taken under lock 90.
#pragma once

#include <array>

#include "graphics/g_bitmap.h"
#include "keyboard/u_keyboard.h"
#include "radar/t_radar.h"
#include "radar/t_radar_data.h"
#include "radar/u_radar.h"
#include "view/u_view.h"

enum RADAR_ORIENTATION : U32 { RADAR_COURSEUP = 0, RADAR_HEADUP = 1, RADAR_NORTHUP = 2 };
enum RADAR_COLOR_PALETTE : U32 { RADAR_COLOR_PALETTE1 = 1, RADAR_COLOR_PALETTE2 = 2, RADAR_COLOR_PALETTE3 = 3 };
enum SECTOR_BLANKING_STATE : U32 {
  SECTOR_BLANKING_STATE_NONE = 0,
  SECTOR_BLANKING_STATE_BEGIN = 1,
  SECTOR_BLANKING_STATE_END = 2,
  SECTOR_BLANKING_STATE_EXIST = 3,
};
enum READOUT_DRAW_STATE : U32 { READOUTBOX_NOT_DRAWING = 0, READOUTBOX_DRAW_IN_WAYPOINTBOX = 1 };
enum READOUT_BOX_POSITION : U32 { LEFT_READOUTBOX = 0, RIGHT_READOUTBOX = 1 };

constexpr float RADAR_NOT_SET = 999.0f;  // a bearing line or range marker not set
constexpr U32 RADAR_TURN = 1024;         // antenna angles are in 1/1024 of a turn
constexpr S32 RADAR_PICTURE_RADIUS = 240;
constexpr U32 RADAR_IMAGE_BYTES = RADAR_IMAGE_SIZE * RADAR_IMAGE_SIZE;

namespace radar {

// The task.
extern RADAR_STATE s_eRadarState;
extern U32 s_u32SystemState;
extern BOOLEAN s_bRunSystemFlag;
extern BOOLEAN s_bPOS_mode;
extern U32 s_u32ModelCode;
extern BOOLEAN s_bUnitFound;
extern BOOLEAN s_bViewSetup;
extern LAYER_ID s_eCurrentView;
extern BOOLEAN s_bKeysRegistered;
extern BOOLEAN s_bAisConnected;
extern BOOLEAN s_bRadarReadyShown;  // "Radar Ready" was shown since the last state change
// The range: index RADAR_RANGE_NONE (17) until 'SRRI' names one of the table's.
extern float s_fRadarRangeInNM;
extern U32 s_u32RangeIdx;
extern U8 s_u8NumberOfRangeRings;
extern float s_fRadarRangeInterval;
extern float s_fPixelsPerMM;
extern RADAR_ORIENTATION s_eRadarOrientation;
extern RADAR_COLOR_PALETTE s_eRadarColorPalette;
extern BOOLEAN s_bRangeRingOverlayOn;
extern BOOLEAN s_bBearingScaleOn;
extern BOOLEAN s_bAisOverlayOn;
extern BOOLEAN s_bNavigationOverlayOn;
extern float s_fEbl[2];
extern float s_fVrm[2];
// The task's copy of the picture, column after column.
extern std::array<U8, RADAR_IMAGE_BYTES> s_RadarImageData;

// The edit modes.
extern BOOLEAN s_bEblVrmInProgress;
extern U8 s_u8EblVrm;
extern float s_fSavedEbl, s_fSavedVrm;
extern U32 s_u32HeadingLineAdjustment, s_u32SavedHeadingLineAdjustment;
extern BOOLEAN s_bHeadingLineAdjustmentInProgress;
extern U32 s_u32SectorBlankingStart, s_u32SectorBlankingEnd;
extern U32 s_u32SavedSectorBlankingStart, s_u32SavedSectorBlankingEnd;
extern SECTOR_BLANKING_STATE s_eSectorBlankingState;
extern S8 s_s8SectorFillDirection;
extern BOOLEAN s_bSectorBlankingInProgress;
extern S32 s32Delta;
extern READOUT_DRAW_STATE s_ReadoutBoxDraw;

// The cursor.
extern POINT s_ptCurrentCursorPosition;
// The waypoint the cursor last snapped to (0xFFFF: none) and where it is, in
// Mercator metres.
extern U32 s_u32CursorWaypoint;
extern POINT s_ptLastSnap;
extern WINDOW_LOCATION CursorWindow;
extern POINT s_ptCenter;  // picture centre of the last drawing

// Sets every field to its start value (tests and the task's start).
void vResetState(void);
// The picture centre of a window: the window centre, 80 pixels further right
// when the window starts left of the data column.
POINT ptCentre(const WINDOW_LOCATION &w);
// An angle in 1/1024 turn moved by a step, wrapping into 0..1024.
U32 u32StepAngle(U32 u32Angle, S32 s32Step);
// A cursor key's count as an angle step: + for the east half, - for the west.
S32 s32AngleStep(const MSG_KEY_CHANGE *pKey);
void vClick(BOOLEAN bGood);
void vRedraw(void);

}  // namespace radar

// Palette row r (1..3), picture value v (0..8).
extern const COLOR s_aRadarColorPalette[4][9];
extern const U8 s_au8NumberOfRangeRings[RADAR_RANGE_COUNT];

// ---- The task ------------------------------------------------------------------
void T_RADAR_vInit(void);
void T_RADAR_vHandleMessage(RTXCMSG *pMsg);  // one message of mailbox 59, released here
void T_RADAR_vHandleNewData(const MESSAGE_NEW_DATA *pMessage);
void T_RADAR_vHandleRadarState(RADAR_STATE eState);
void T_RADAR_vHandleKeys(const MSG_KEY_CHANGE *pKey);
void T_RADAR_vSetDefaults(BOOLEAN bSetFactoryDefaults);
void T_RADAR_vUnitFound(BOOLEAN bOnOffLine);
void T_RADAR_vSetRangeIdx(U32 u32Idx);
float T_RADAR_fCalcPixelsPerMM(void);
// The number of ranges the range controls may use with this scanner model.
U32 T_RADAR_u32NumberOfRanges(U32 u32Model);

// ---- The picture and the edit modes --------------------------------------------
void T_RADAR_vDrawView(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_RADAR_vPreDrawView(void);
void T_RADAR_vDrawRadarOverlayLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
// The picture values of the window, one value to one pixel, around the centre;
// value 0 shows what is under it: the page, or pBackground (then the whole
// window is taken from it).
void T_RADAR_vDrawPicture(BITMAP *pBitmap, const WINDOW_LOCATION &w, const BITMAP *pBackground = nullptr);
// FALSE: the picture is coloured a pixel at a time even where the processor
// can do sixteen (tests compare the two).
extern bool T_RADAR_bFastColouring;
// A line from the centre at an angle in degrees (clockwise from the top),
// drawn a second time one pixel up (horizontal) or right.
void T_RADAR_vDrawEblLine(BITMAP *pBitmap, POINT ptCentre, float fDegrees, S32 s32Length, COLOR color);
void T_RADAR_vHandleEblVrm1(void);
void T_RADAR_vHandleEblVrm2(void);
void T_RADAR_vHandleEditEblVrm(void);
void T_RADAR_vHandleEditEblVrm1(void);
void T_RADAR_vHandleEditEblVrm2(void);
void T_RADAR_vHandleDeleteEblVrm(void);
void T_RADAR_vHandleDeleteEblVrm1(void);
void T_RADAR_vHandleDeleteEblVrm2(void);
void T_RADAR_vHandleAdjustHeadingLine(void);
void T_RADAR_vHandleSectorBlanking(void);
void T_RADAR_vHandleClearSectorBlanking(void);
void T_RADAR_vHandleCheck(void);
BOOLEAN T_RADAR_bHandleEblVrmKeys(const MSG_KEY_CHANGE *pKey);
BOOLEAN T_RADAR_bHandleHeadingLineAdjustmentKeys(const MSG_KEY_CHANGE *pKey);
BOOLEAN T_RADAR_bHandleSectorBlankingKeys(const MSG_KEY_CHANGE *pKey);

// ---- Messages, timers and the checks other tasks ask for -------------------------
enum RADAR_DISPLAY_MSG : U32 {
  RADAR_MANUAL_TUNE_MSG = 0,
  RADAR_AUTO_TUNE_MSG = 1,
  RADAR_IS_TUNING_MSG = 2,
  RADAR_READY_MSG = 3,
  RADAR_NOT_ALLOWED_MSG = 4,
  RADAR_TUNE_FAIL = 5,
  RADAR_TRIGGER_DELAY = 6,
  RADAR_RESTART_TRANSMISSION = 7,
  RADAR_DISPLAY_MSG_COUNT = 8,
};
namespace radar {
extern const char *s_psRadarMsgShowing;  // the text shown, none = no message
extern BOOLEAN s_bAutoTuneFailMsg, s_bRadarTriggerDelayMsg, s_bRadarRestartTransmissionMsg;
}  // namespace radar
// A new message replaces the one shown, with its timer.
void T_RADAR_vShowMessage(RADAR_DISPLAY_MSG e);
void T_RADAR_vClearMessage(RADAR_DISPLAY_MSG e);
void T_RADAR_vDrawMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_RADAR_vHandleTimer(void);
// The message (231), standby (233) and simulation (238) timers; other
// semaphores start nothing. A started timer is kept and restarted in place.
void T_RADAR_vStartTimer(U32 u32DelayMs, U32 u32PeriodMs, SEMA sema);
void T_RADAR_vCancelTimer(SEMA sema);
// Milliseconds left on the timer, -1 when it is not held.
S32 T_RADAR_s32TimerRemaining(SEMA sema);
void T_RADAR_vHandleTriggerDelays(void);
void T_RADAR_vHandleRadarRestartTransmission(void);
BOOLEAN T_RADAR_bHandleTriggerDelayMessageKeys(const MSG_KEY_CHANGE *pKey);
BOOLEAN T_RADAR_bHandleAutoTuneFailKeys(const MSG_KEY_CHANGE *pKey);
// One of the task's semaphores other than its mailbox.
void T_RADAR_vHandleSemaphore(SEMA sema);

// ---- Banners --------------------------------------------------------------------
struct RadarBanner {
  BOOLEAN bVisible;  // shown at this moment of its blinking
  U32 u32Counter;    // timer ticks since the last change
};
namespace radar {
extern RadarBanner s_StandbyBanner, s_SimBanner;
// The current language's text of a table; English where it has none.
const char *pcText(const char *const *t);
}  // namespace radar
void T_RADAR_vBlinkBanner(RadarBanner *pBanner);
void T_RADAR_vDrawStandbyMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_RADAR_vDrawSimMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);

// ---- Tuning ---------------------------------------------------------------------
namespace radar {
extern U32 s_u32AutoTune, s_u32ManualTune;  // 1 while a tuning asked or seen runs
extern BOOLEAN s_bRemoteStartedAutoTune;    // started elsewhere: no question at its end
}  // namespace radar
void T_RADAR_vHandleAutoTune(void);
// 'CRAT' changed by another unit.
void T_RADAR_vHandleRemoteStartedAutoTune(U32 u32Value);
// The tuning states of the scanner: messages, menus and the question.
void T_RADAR_vHandleTuneState(RADAR_STATE s);
void T_RADAR_vConfirmStartTransmission(void);
void T_RADAR_vConfirmSelect(void);
void T_RADAR_vConfirmCancel(void);
// The question's statement, as the confirmation queue knows it.
const char *(*T_RADAR_pTuneQuestion(void))[NUMBER_OF_LANGUAGES];

// ---- The cursor and the readout boxes -------------------------------------------
void T_RADAR_vHandleCursor(CURSOR_POSITION eCursor, int nCount, BOOLEAN bCursorMove);
void T_RADAR_vMakeCursorInactive(void);
void T_RADAR_vDrawRadarInfoLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
// The readout texts: range, ring interval, VRM and EBL as the boxes show them.
void T_RADAR_vFormatRange(float fRange, char *pc, size_t n);
void T_RADAR_vFormatRingInterval(float fInterval, char *pc, size_t n);
void T_RADAR_vFormatVrm(float fVrm, char *pc, size_t n);
void T_RADAR_vFormatEbl(float fEbl, char *pc, size_t n);

// ---- Menus ----------------------------------------------------------------------
struct VIEW_AND_SPLIT {
  LAYER_ID view;
  SPLIT_WINDOW_TYPE split;
};
namespace radar {
// The radar view (full window) and the right window of the radar-plus-chart
// view: every per-view registration is done for both, in this order.
extern const VIEW_AND_SPLIT s_aRadarViews[2];
extern BOOLEAN s_bInstallationMenuSetup;  // the "Radar" entry is registered
extern BOOLEAN s_bIsAisMenuSetup;         // its "Ais Overlay" item is registered
extern BOOLEAN s_bSectorMenuSet;          // "Clear Blank Sector" is offered rather than "Sector Blanking"
}  // namespace radar
// The Quickpane items of both views, by 'CRXM' (a timed transmission left on
// counts as transmitting).
void T_RADAR_vSetupMenus(void);
// The range selector again, with the ranges of the current model.
void T_RADAR_vUpdateRangeMenu(void);
void T_RADAR_vSetupEblVrmMenus(void);
void T_RADAR_vSetupAccessoryMenu(BOOLEAN bEnable);
void T_RADAR_vAddTuneMenu(void);
void T_RADAR_vAddMainBangSuppressionMenu(void);
void T_RADAR_vAddParkMenu(void);
void T_RADAR_vToggleSectorBlankingMenu(void);
// Adds "Ais Overlay" once AIS data and the boat's position are there.
BOOLEAN T_RADAR_bAddAisMenu(void);
