// What the start-up task calls in modules that are not in every build yet: the
// dialog drawing, the menu clients and control drawing, the info task's draw
// function, the quick menu, the IP address editor, the system status view, the
// transducer detection, the internal map storage state and the font sets. Each
// has a weak default in startup_links.cpp that does the least the start-up
// needs; the real module replaces it at link time.
#pragma once

#include "g_bitmap.h"
#include "g_fonts.h"
#include "g_icon.h"
#include "h_database.h"
#include "l_svc.h"
#include "types.h"
#include "u_view.h"

// ---- Dialog drawing ----------------------------------------------------------------
typedef enum tag_JUSTIFICATION : U32 {
  JUSTIFICATION_NOT_USED = 0,
  JUSTIFICATION_LEFT = 1,
  JUSTIFICATION_RIGHT = 2,
  JUSTIFICATION_CENTER = 3,
  JUSTIFICATION_TOP = 4,
  JUSTIFICATION_BOTTOM = 5,
  JUSTIFICATION_SCREEN_CENTER = 6,
} JUSTIFICATION;

// The text broken into lines in a filled box of the given width, its left edge at
// the anchor and its bottom on the anchor (JUSTIFICATION_BOTTOM), its top at it
// (JUSTIFICATION_TOP) or centred on it (JUSTIFICATION_CENTER); the box height.
U32 U_DIALOG_u32DrawMessageBlock(BITMAP *pBitmap, const char *pString, const FONT_DEF *pFont,
                                 U32 u32PixelsBetweenLines, JUSTIFICATION TextJustification,
                                 JUSTIFICATION BoxJustification, POINT *ppointAnchor, U32 u32BoxWidth,
                                 COLOR colorBackground, COLOR colorForeground);
// A framed dialog box with the text word-wrapped inside it.
void U_DIALOG_vDrawDialog(BITMAP *pBitmap, const char *pString, const FONT_DEF *pFont, U16 u16PixelsBetweenLines,
                          U16 u16BoxWidth, const ICON *pLeftHandIcon, const ICON *pRightHandIcon,
                          JUSTIFICATION TextJustification, JUSTIFICATION BoxJustification);

// ---- Menus --------------------------------------------------------------------------
// The menu clients' own types, declared without their values so that the calls
// below are the menu module's functions; the values used here follow.
enum tag_MENU_USER_LEVEL : U32;
typedef tag_MENU_USER_LEVEL MENU_USER_LEVEL;
enum tag_TAB_PRIORITY : U32;
typedef tag_TAB_PRIORITY TAB_PRIORITY;
enum MENU_PRIORITY : S32;

constexpr MENU_USER_LEVEL STARTUP_M_BASIC = static_cast<MENU_USER_LEVEL>(1);
constexpr TAB_PRIORITY STARTUP_ALARM_TAB = static_cast<TAB_PRIORITY>(0);
constexpr TAB_PRIORITY STARTUP_SETUP_TAB = static_cast<TAB_PRIORITY>(6);
constexpr TAB_PRIORITY STARTUP_SELECT_VIEWS_TAB = static_cast<TAB_PRIORITY>(7);
constexpr TAB_PRIORITY STARTUP_ACCESSORY_TAB = static_cast<TAB_PRIORITY>(8);

// A text: the address of a table of one text per language; a list of texts.
typedef const char *(*MENU_TEXT_TABLE)[NUMBER_OF_LANGUAGES];
typedef const MENU_TEXT_TABLE *MENU_TEXT_LIST;

// One row of a slider's limits, by display units; a U_NONE row ends the table.
typedef struct tag_MENU_LIMITS {
  UNIT_TYPE Units;
  float fMinimum;
  float fMaximum;
  float fIncrement;
} MENU_LIMITS;

typedef struct tag_MENU_STEP_LEVELS {
  UNIT_TYPE Units;
  float fStep1;
  float fStep2;
} MENU_STEP_LEVELS;

BOOLEAN U_MENU_bRegisterTab(MENU_TEXT_TABLE pTabName, TAB_PRIORITY priority, const ICON *pTabIcon,
                            MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterMainSelectorMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName,
                                         MENU_PRIORITY menuPriority, FOURCHARID FourCharId, U32 numSelctions,
                                         MENU_TEXT_LIST pSelectionList, const U32 *pSelectionValues,
                                         MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterQuickSelectorMenu(MENU_TEXT_TABLE pMenuName, MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                          U32 numSelctions, MENU_TEXT_LIST pSelectionList,
                                          const U32 *pSelectionValues, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterQuickVarStepSliderMenu(MENU_TEXT_TABLE pMenuName, MENU_PRIORITY menuPriority,
                                               FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                               const MENU_STEP_LEVELS *pLevels, MENU_TEXT_TABLE pControlTextLeft,
                                               MENU_TEXT_TABLE pControlTextRight, MENU_TEXT_TABLE pValueSuffix,
                                               MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bUnregisterQuickMenuItem(MENU_TEXT_TABLE pMenuName);
// Opens the quick menu (layer 329) with the quick items registered so far.
void T_MENU_vActivateQuickMenu(void);
// The action mark of a menu row (colour 67, near the right end of the box).
void U_MENU_vDrawControlAction(BITMAP *pBitmap, POINT anchor, U32 u32value, U32 u32menuWidth, U32 u32subMenuHeight);

// ---- Info task, system status view, IP address editor --------------------------------
void T_INFO_vDrawInfoLayer_Instrumentation_SonarView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_STARTUP_vDrawSelfTestView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
BOOLEAN T_STARTUP_EDIT_bHandleConfKeys(const GENERIC_MESSAGE *pKeyMsg);
BOOLEAN T_STARTUP_EDIT_bHandleKeys(const GENERIC_MESSAGE *pKeyMsg);
void T_STARTUP_EDIT_vResetState(void);

// ---- Sonar, internal map storage, fonts ----------------------------------------------
BOOLEAN S_DETECT_bTransducerConnected(void);

typedef enum tag_MOVINAND_STATE : U32 {
  MOVINAND_STATE_BLANK = 1,
  MOVINAND_STATE_INCOMPLETE = 2,
  MOVINAND_STATE_GRIDUM = 3,
  MOVINAND_STATE_NVB = 4,
  MOVINAND_STATE_BATHYVEIL = 5,
} MOVINAND_STATE;
MOVINAND_STATE U_MOVINAND_eGetMovinandState(U32 u32DeviceId);
const char *U_MOVINAND_pcGetMovinandStateText(MOVINAND_STATE eState);

// Points the standard 11x14 and 16x17 font pointers at the font set of a language.
void U_FONTS_vSelectFontSet(U32 nLang);
