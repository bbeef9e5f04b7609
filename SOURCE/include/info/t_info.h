// The info task (task 10, mailbox 12, published as 'TINF') and the info
// overlays it shares state with: value formatting, data boxes, the info bar,
// the waypoint indicator bar, the cursor readouts and the instrument overlays.
// The draw functions run in the view task's thread; the formatters in the
// caller's thread.
#pragma once

#include <ctime>

#include "graphics/g_bitmap.h"
#include "sema_id.h"
#include "mbox_id.h"
#include "gfx_assets/g_fonts.h"
#include "database/h_database.h"
#include "LSVC/l_svc.h"
#include "view/u_view.h"

// ---- Runtime objects of the task -------------------------------------------

constexpr TASK INFO_TASK = 10;

// ---- Shared types ------------------------------------------------------------

// How the decimal digit of a value is drawn (setting 'SFMT').
typedef enum tag_DIGITS_FORMAT : U32 {
  DONT_FORCE = 0,
  SMALL_TENTHS = 1,
  LARGE_TENTHS = 2,
  NO_TENTHS = 3,
} DIGITS_FORMAT;

// Backgrounds of boxes, bars and label strips; the values are fixed.
typedef enum tag_INFO_BOX_STYLE : U32 {
  IBS_NONE = 1,
  IBS_GRAY_ROUNDED_BORDER = 2,
  IBS_GRAY_ROUNDED_BORDER_SANS_BACKGROUND = 3,
  IBS_RED_ROUNDED_BORDER = 4,
  IBS_BLACK_ROUNDED_BAR = 5,
  IBS_ALWAYS_BLACK_ROUNDED_BAR = 6,
  IBS_DK_GRAY_ROUNDED_BAR = 7,
  IBS_LT_GRAY_ROUNDED_BAR = 8,
  IBS_WHITE_ROUNDED_BAR = 9,
  IBS_ALWAYS_WHITE_ROUNDED_BAR = 10,
  IBS_BLACK_BAR = 11,
  IBS_ALWAYS_BLACK_BAR = 12,
  IBS_RED_BAR = 13,
  IBS_DK_GRAY_BAR = 14,
  IBS_LT_GRAY_BAR = 15,
  IBS_WHITE_BAR = 16,
  IBS_ALWAYS_WHITE_BAR = 17,
  IBS_SEMITRANSPARENT_WHITE_BAR = 18,
  IBS_SEMITRANSPARENT_WHITE_ROUNDED_BAR = 19,
  IBS_SEMITRANSPARENT_GRAY_ROUNDED_BORDER = 20,
} INFO_BOX_STYLE;

// Where a box puts its value and units; only 1, 4 and 5 have rules of their
// own, every other value is laid out like 3.
typedef enum tag_INFO_JUSTIFICATION : U32 {
  INSTRUMENTATION_JUSTIFY_LEFT = 1,
  INSTRUMENTATION_JUSTIFY_CENTER = 2,
  INSTRUMENTATION_JUSTIFY_RIGHT = 3,
  INSTRUMENTATION_JUSTIFY_RIGHT_NO_TICK = 4,
  JUSTIFY_LEFT = 5,
  JUSTIFY_CENTER = 6,
  JUSTIFY_RIGHT = 7,
  JUSTIFY_LEFT_INDENTED = 8,
} INFO_JUSTIFICATION;

// The direction a readout render function lays its box out in.
typedef enum tag_VIB_DIRECTION : U32 {
  VIBD_DOWN = 0,
  VIBD_RIGHT = 1,
} VIB_DIRECTION;

// A readout render function: the value of a D_POINTER catalogue item.
typedef void INFO_RENDER_FUNCTION(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION eDirection, U32 nLang);

// Display palettes (setting 'SPAL').
typedef enum tag_COLOR_PALETTE_ID : S32 {
  PALETTE1 = 1,
  PALETTE2 = 2,
  PALETTE3 = 3,
  PALETTE4 = 4,
} COLOR_PALETTE_ID;

// The fixed colours the overlays use (the overlay section is in graphics/g_bitmap.h).
constexpr U32 INFO_COLOR_BLACK = COLOR_BLACK;
constexpr U32 INFO_COLOR_GREY = COLOR_GREY;
constexpr U32 INFO_COLOR_WHITE = COLOR_WHITE;
constexpr U32 INFO_COLOR_RED = COLOR_RED;

// The value buffers callers give the formatters.
constexpr S32 INFO_VALUE_STRING_SIZE = 20;

// ---- The task (task 10) -------------------------------------------------------

void T_INFO_vMain(void);
void T_INFO_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults);
void T_INFO_vUpdateInfoboxChoices(BOOLEAN bNavigationRelatedOnlyUpdate);
BOOLEAN T_INFO_bBlinkState(void);
U8 T_INFO_u8ConvertAlphaVector(U32 u32AlphaVector);
void T_INFO_vSetAlpha(U32 u32AlphaVector);
BOOLEAN T_INFO_bFCIDIsValidSelection(FOURCHARID fcid);
BOOLEAN T_INFO_bFCIDNonZero(FOURCHARID fcid);
BOOLEAN T_INFO_bIsMssView(void);
BOOLEAN T_INFO_bIsMssSplit(void);

// The task's steps, also driven directly by tests.
void T_INFO_vInit(void);
void T_INFO_vHandleMessage(GENERIC_MESSAGE *pMsg);
void T_INFO_vServeMailbox(void);
// Semaphore 83: the once-a-second blink and propeller step.
void T_INFO_vHandleBlinkTimer(void);
// Semaphore 113: the readout catalogue changed.
void T_INFO_vHandleInfoboxUpdate(void);
// Forgets the task's state and releases its timer, as at process start.
void T_INFO_vResetState(void);

// ---- Value formatting -----------------------------------------------------------

void T_INFO_vFormatDepth(double dDistance, UNIT_TYPE units, char *sValue, BOOLEAN bNoTenths);
void T_INFO_vFormatDistance(double dDistance, UNIT_TYPE *punits, char *sValue);
void T_INFO_vFormatTimeAscii(time_t nTime, BOOLEAN bIncludeSeconds, BOOLEAN bIncludeAMPM, char *sTime, char *sDate,
                             BOOLEAN *pbBlinkStateOn);
void T_INFO_vFormatTime(time_t nTime, BOOLEAN bIncludeSeconds, BOOLEAN bIncludeAMPM, char *sTime, char *sDate,
                        BOOLEAN *pbBlinkStateOn);
BOOLEAN T_INFO_pSplitTenths(char *pSource, char *pInteger, char **ppTenths, BOOLEAN bKeepDecimal);
S32 T_INFO_nInfoStrings(char *sValue, const char **psUnits, BOOLEAN *pbDataValid, S32 nMinWidth, FOURCHARID fcid,
                        const FONT_DEF *pValueFont, const FONT_DEF *pUnitsFont, const FONT_DEF *pTenthsFont,
                        DIGITS_FORMAT eDigitsFormat, U32 nLang, S32 nValueStringSize, S32 *pnValueWidth,
                        S32 *pnUnitsWidth);
void T_INFO_vGetData(FOURCHARID fcid, BOOLEAN *pbDataValid, char *psValue, char *psUnits, const FONT_DEF *pValueFont,
                     const FONT_DEF *pUnitFont, U32 nLang);

// ---- Boxes ----------------------------------------------------------------------------

S32 T_INFO_nDrawDigitsInfoBox(BITMAP *pBitmap, S32 nMinWidth, S32 nHeight, S32 nXPosition, S32 nYPosition,
                              FOURCHARID fcid, const FONT_DEF *pValueFont, const FONT_DEF *pUnitsFont,
                              const FONT_DEF *pTenthsFont, DIGITS_FORMAT eForceFormat, INFO_BOX_STYLE eBoxStyle,
                              INFO_JUSTIFICATION eJustification, U32 nLang);
S32 T_INFO_nDrawBlackDigitsInfoBox(BITMAP *pBitmap, S32 nMinWidth, S32 nHeight, S32 nXPosition, S32 nYPosition,
                                   FOURCHARID fcid, const FONT_DEF *pValueFont, const FONT_DEF *pUnitsFont,
                                   const FONT_DEF *pTenthsFont, DIGITS_FORMAT eForceFormat, INFO_BOX_STYLE eBoxStyle,
                                   INFO_JUSTIFICATION eJustification, U32 nLang);
S32 T_INFO_nDrawInfoBox(BITMAP *pBitmap, S32 nMinWidth, S32 nHeight, S32 nXPosition, S32 nYPosition, FOURCHARID fcid,
                        const FONT_DEF *pValueFont, const FONT_DEF *pUnitsFont, INFO_BOX_STYLE eBoxStyle,
                        INFO_JUSTIFICATION eJustification, U32 nLang);
void T_INFO_vDrawInfoBoxTitle(BITMAP *pBitmap, POINT *ppt, FOURCHARID fcid, const FONT_DEF *pUnitsFont, U32 nLang);
void T_INFO_vDrawText(BITMAP *pBitmap, S32 nXPosition, S32 nYPosition, const char *(*pString)[22],
                      const FONT_DEF *pFont, U32 nLang);
void T_INFO_vDrawInfoTitleText(BITMAP *pBitmap, S32 nXPosition, S32 nYPosition, const char *(*pString)[22],
                               const FONT_DEF *pFont, U32 nLang);
void T_INFO_vDrawTextRight(BITMAP *pBitmap, S32 nXPosition, S32 nYPosition, const char *(*pString)[22],
                           const FONT_DEF *pFont, U32 nLang);
S32 T_INFO_nMeasureDigitsInfoBox(S32 nMinWidth, FOURCHARID fcid, const FONT_DEF *pValueFont, const FONT_DEF *pUnitsFont,
                                 const FONT_DEF *pTenthsFont, DIGITS_FORMAT eForceFormat, INFO_BOX_STYLE eBoxStyle,
                                 U32 nLang);
S32 T_INFO_nMeasureInfoBox(S32 nMinWidth, FOURCHARID fcid, const FONT_DEF *pValueFont, const FONT_DEF *pUnitsFont,
                           INFO_BOX_STYLE eBoxStyle, U32 nLang);
void T_INFO_vDrawInfoLayer_Debug(BITMAP *pBitmap, INFO_JUSTIFICATION eJustify, U32 nLang);

// ---- Bars -------------------------------------------------------------------------------

void T_INFO_vDrawInfoBar(BITMAP *pBitmap, S32 nBoxWidth, S32 nHeight, S32 nXPosition, S32 nYPosition,
                         INFO_BOX_STYLE eBoxStyle);
void T_INFO_vDrawInfoLayer_WaypointIndicatorBar(BITMAP *pBitmap, POINT *ppt);

// ---- Cursor readouts ------------------------------------------------------------------

void T_INFO_vDrawInfoLayer_ActiveCursor(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec, POINT pt);
void T_INFO_vDrawCursor(BITMAP *pBitmap, U32 nLang, BOOLEAN bWaypointCursorEnabled);
void T_INFO_vDrawInfoLayer_MssActiveCursor(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);

// ---- Instrument overlays -------------------------------------------------------------

void T_INFO_vDrawInfoLayer_Instrumentation_SonarView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_INFO_vDrawInfoLayer_Instrumentation_Common(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec,
                                                  const FOURCHARID *fcidSelection, S32 number_of_infoboxes);
void T_INFO_vDrawInfoLayer_Instrumentation_Bare(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_INFO_vDrawInfoLayer_MOBBar(BITMAP *pBitmap, POINT *ppt);
S32 T_INFO_nBoxWidth_SonarView(S32 nMinY, S32 nMaxY);
S32 T_INFO_nBoxWidth_TrackChartView(S32 nMinY, S32 nMaxY);
