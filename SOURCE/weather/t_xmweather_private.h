// The weather view task's state and its plain steps, shared by the task's
// loop, the weather view's drawing and their tests.
#pragma once

#include <array>
#include <cstddef>

#include "LSVC/l_timer.h"
#include "keyboard/u_keyboard.h"
#include "weather/t_xmweather.h"

namespace xmweather {

constexpr U8 LOOP_LIVE = 3;

// The highlighted item of the diagnostic page; 0 when the page is closed.
enum : U32 {
  XMD_NONE = 0, XMD_SIGNAL_STRENGTH, XMD_TUNER_STATUS, XMD_LOCK_STATUS, XMD_CN, XMD_BER, XMD_RS_ERRORS, XMD_NCO,
  XMD_AGC, XMD_SYNC, XMD_AUD, XMD_SDEC_VER, XMD_XMSTK_VER, XMD_CBMSTK_VER, XMD_SW_VER, XMD_HW_VER, XMD_MMI_VER,
  XMD_CLEAR_NVM, XMD_DEBUG_VALUE
};
constexpr U32 DIAG_LINES = 30;

struct VIEW_STATE {
  BOOLEAN bUnitFound;
  BOOLEAN bRunSystem;
  BOOLEAN bPointOfSale;
  BOOLEAN bSimViewRegistered;
  BOOLEAN bLegendShown;
  BOOLEAN bCurrentData;
  U32 u32DetailLevel;
  BOOLEAN bLoopPlayback;
  S32 s32WeatherScale;  // 'IWPM', or the zoom level's until the chart gives it
  U32 eXMAlert;         // last 'SXMA'
  BOOLEAN bXMAlertShown;
  U32 u32DiagnosticItem;  // 0 = page closed
  U8 u8TopLine;
  TIMER_INFO *pInfoTimer;
  TIMER_INFO *pLoopTimer;
  U8 u8NextCapture;
  U8 u8LoopIndex, u8LoopCount, u8RepeatCount;
  std::array<U32, XMWEATHER_LOOP_FRAMES> au32FrameTime;
  BITMAP *pWeatherPicture;
  BOOLEAN bSavedPictureValid;
  BOOLEAN bRetrievingShown;
  BOOLEAN bInfoPageOpen;  // the status page ("XM Info") uses layer 285 too
};

extern VIEW_STATE s_View;

// The state as the task starts (tests).
void vResetViewState(void);
// Start steps 1-8: mailboxes, settings, subscriptions, start values, legend.
void vStart(void);
// One message of the task's mailbox (released by the caller).
void vHandleMessage(GENERIC_MESSAGE *pMsg);
// Semaphore 191: one loop frame captured from the live overlay.
void vCaptureLoopFrame(void);
// After a tile response: "Retrieving Data" goes once a tile of the scale in
// force is in, and the saved picture is stale.
void vTileArrived(void);
// After a drawing with loop playback on: each captured frame shows for two
// drawings, the live picture for three, frames without a capture skipped.
void vLoopStep(void);
// A captured loop frame is being shown (not the live picture).
bool bShowingFrame(void);
// The status page's text for the receiver's connection status.
const char *pcStatusText(CONNECTION_STATUS eStatus);
// The diagnostic page's lines: a line's label ("" for a value-only line),
// its value as the receiver's status gives it, and the item it highlights.
const char *pcDiagnosticLabel(U32 u32Line);
void vDiagnosticValue(U32 u32Line, char *pcOut, size_t n);
U32 u32DiagnosticItem(U32 u32Line);
// A decimal-coded word: 0x1234 reads 123.4.
double dDecimalWord(U16 u16Word);
// The cursor key on the open diagnostic page.
void vDiagnosticKey(const MSG_KEY_CHANGE *pKey);
// A confirmation waits, and a key for its dialog (EXIT or the cursor).
bool bConfirmationPending(void);
void vConfirmationKey(const MSG_KEY_CHANGE *pKey);
// The live tiles' weather icons, each tile placed as the colour grid places it.
void vDrawIcons(BITMAP *pBitmap, const WINDOW_LOCATION &w, POINT ptPixel, POINT ptCentre, S32 m, S32 s32Scale);
// The selection every request carries.
XMWEATHER_DATA_SELECTION eSelection(void);

}  // namespace xmweather
