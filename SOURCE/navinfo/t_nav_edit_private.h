// What the navigation edit dialogs share inside the module: the opening
// protocol their set-ups run, and which dialog is open.
#pragma once

#include "navinfo/t_nav_edit.h"

// A dialog's renderer and key handler (called with RES_NAV_EDIT held).
typedef void NAV_EDIT_RENDER(BITMAP *pBitmap);
typedef BOOLEAN NAV_EDIT_KEYS(MSG_KEY_CHANGE *pMsg);

// Makes eState the open dialog with its title (taking over any open one):
// the keys of the navigation mailbox and the dialog layer with pfnDraw (null:
// the frame's own draw function). The caller holds RES_NAV_EDIT and has filled
// the dialog's record.
void T_NAV_EDIT_vOpen(NAV_EDIT_STATE eState, NAV_EDIT_TEXT pTitle, DRAW_FUNCTION *pfnDraw);
NAV_EDIT_STATE T_NAV_EDIT_eState(void);

// ---- The CPA limits dialog -------------------------------------------------------

typedef enum tag_AIS_EDIT_STATE : U32 {
  AIS_EDIT_NONE = 0,
  AIS_EDIT_CPA = 1,
  AIS_EDIT_CPA_VALUE = 2,
  AIS_EDIT_TCPA = 3,
  AIS_EDIT_TCPA_VALUE = 4,
  AIS_EDIT_SAVE = 5,
} AIS_EDIT_STATE;

BOOLEAN T_NAV_EDIT_bEditAisCPALimitsHandleKeys(MSG_KEY_CHANGE *pMsg);
void T_NAV_vAisLimitsRender(BITMAP *pBitmap);
// Moves to the next digit of the field edited in state, or on past its last.
void T_NAV_vAisLimitsRight(AIS_EDIT_STATE state);
// The yes and no of the "Save Changes?" question.
void T_NAV_vAisLimitsSave(void);
void T_NAV_vAisLimitsCancel(void);
// What the dialog shows: its field state and the two texts.
AIS_EDIT_STATE T_NAV_EDIT_eAisLimitsState(void);
void T_NAV_EDIT_vAisLimitsTexts(char acCPA[8], char acTCPA[6]);

// ---- What the dialogs draw alike -----------------------------------------------------

// A field's label at x = 300 on its baseline, with the highlight when selected.
void T_NAV_EDIT_vDrawLabel(BITMAP *pBitmap, const char *pcLabel, S32 yBaseline, BOOLEAN bSelected);
// The "Save" row on its baseline, filled with its arrow when selected.
void T_NAV_EDIT_vDrawSaveRow(BITMAP *pBitmap, const char *pcSave, S32 yBaseline, BOOLEAN bSelected);
// The field panel: two rims from (290, y), 380 by h, and the panel fill inside.
void T_NAV_EDIT_vDrawPanel(BITMAP *pBitmap, S32 y, S32 h);

// ---- The track dialogs ------------------------------------------------------------------

typedef enum tag_TRK_EDIT_STATE : U32 {
  TRK_EDIT_NONE = 0,
  TRK_EDIT_NAME = 1,
  TRK_EDIT_NAME_VALUE = 2,
  TRK_EDIT_VISIBILITY = 3,
  TRK_EDIT_VISIBILITY_VALUE = 4,
  TRK_EDIT_STYLE = 5,
  TRK_EDIT_STYLE_VALUE = 6,
  TRK_EDIT_COLOR = 7,
  TRK_EDIT_COLOR_VALUE = 8,
  TRK_EDIT_SAVE = 9,
} TRK_EDIT_STATE;

// The colour choice of "Default Track" that draws a colour for each new track.
constexpr U32 TRK_RANDOM_COLOR_CHOICE = 16;

typedef void TRK_EDIT_DONE(U32 nIndex);

// What the track dialogs hold while open (read by the tests).
struct TRK_EDIT_VIEW {
  TRK_EDIT_STATE eState;
  U32 nPosition;
  char sName[20];
  BOOLEAN bDirty, bVisible;
  U32 u32Style, u32ActualColor, u32ColorSetting;
  BOOLEAN bUseRandomColor;
};
TRK_EDIT_VIEW T_NAV_EDIT_sTrackEditView(void);

void T_NAV_EDIT_vEditTrackSetup(U32 nIndex, TRK_EDIT_DONE *pSave, TRK_EDIT_DONE *pCancel, NAV_EDIT_TEXT pTitle);
void T_NAV_vCurrentTrackAppearanceRender(BITMAP *pBitmap);
void T_NAV_vTrackDefaultsRender(BITMAP *pBitmap);
void T_NAV_vEditTrackRender(BITMAP *pBitmap);
BOOLEAN T_NAV_vCurrentTrackAppearanceHandleKeys(MSG_KEY_CHANGE *pMsg);
BOOLEAN T_NAV_vTrackDefaultsHandleKeys(MSG_KEY_CHANGE *pMsg);
BOOLEAN T_NAV_vEditTrackHandleKeys(MSG_KEY_CHANGE *pMsg);
// The saves of the three dialogs (also the yes of "Save Changes?") and the
// cancel of all three.
void T_NAV_vECTSave(void);
void T_NAV_vEDTSave(void);
void T_NAV_vETSave(void);
void T_NAV_vETCancel(void);
// Value steps, each with its own click.
void T_NAV_vETVisibilityUp(void);
void T_NAV_vETVisibilityDown(void);
void T_NAV_vETStyleUp(void);
void T_NAV_vETStyleDown(void);
void T_NAV_vETColorUp(void);
void T_NAV_vETColorDown(void);

// The footer's two rims from (290, yRim), 380 by hRim, and the creation line of
// the time 14 above them.
// With pcCreated, the line is that word, the time with seconds and the date
// ending at x 654.
void T_NAV_EDIT_vDrawFooter(BITMAP *pBitmap, S32 yRim, S32 hRim, U32 u32DateTime, const char *pcCreated);

// ---- The select-waypoint and select-track lists ----------------------------------------

// What a list shows: the highlighted index (−1 the sort row), the first shown,
// the count and the order.
struct SELECT_LIST_VIEW {
  S32 nPosition, nTop;
  U32 nCount, u32SortBy;
};
SELECT_LIST_VIEW T_NAV_EDIT_sSelectWaypointView(void);
SELECT_LIST_VIEW T_NAV_EDIT_sSelectTrackView(void);
void T_NAV_vSelectWaypointRender(BITMAP *pBitmap);
void T_NAV_vSelectTrackRender(BITMAP *pBitmap);
BOOLEAN T_NAV_vSelectWaypointHandleKeys(MSG_KEY_CHANGE *pMsg);
BOOLEAN T_NAV_vSelectTrackHandleKeys(MSG_KEY_CHANGE *pMsg);
// Select the highlighted item (also the yes of the question); the no.
void T_NAV_vSWSelect(void);
void T_NAV_vSWCancel(void);
void T_NAV_vSTSelect(void);
void T_NAV_vSTCancel(void);

// ---- The lake list (the select-waypoint list in its lake mode) --------------------

// The lake ranges of the lake list's sort row, by first letter or survey.
typedef enum tag_NAV_LAKELIST_SORT_ORDER : U32 {
  NAV_LAKELIST_SORT_BY_A_F = 0,
  NAV_LAKELIST_SORT_BY_G_L = 1,
  NAV_LAKELIST_SORT_BY_M_R = 2,
  NAV_LAKELIST_SORT_BY_S_Z = 3,
  NAV_LAKELIST_SORT_BY_HI_DEF = 4,
  NAV_LAKELIST_SORT_BY_SIZEOFLIST = 5,
} NAV_LAKELIST_SORT_ORDER;

// The lakes of a range as lake-list indexes, sorted by name without regard to
// case; at most 12,000 (the list buffer), each below 65,536.
void T_NAV_EDIT_vGetSortedLakeLists(NAV_LAKELIST_SORT_ORDER eSortBy, U32 *pnCount, U16 *pu16Indexes);
// Two lakes (pointers to U16 lake-list indexes) by name, 'A' to 'Z' taken as
// 'a' to 'z': -1, 0 or 1.
int T_NAV_EDIT_nCompareLakeListItemsByName(const void *pW1, const void *pW2);
// TRUE while the select-waypoint list lists lakes.
BOOLEAN T_NAV_EDIT_bLakeListMode(void);

// ---- The AIS target list ------------------------------------------------------------

// What the list shows: the selected pool index, the first row's, the MMSI followed.
struct AIS_LIST_VIEW {
  S32 nSelIndex, nStartIndex;
  U32 nMMSI;
};
AIS_LIST_VIEW T_NAV_EDIT_sAisListView(void);
BOOLEAN T_NAV_EDIT_bEditAisListHandleKeys(MSG_KEY_CHANGE *pMsg);
// The list's own draw function of the dialog layer.
void T_NAV_vAisRenderTargetList(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);

// ---- The select point list -----------------------------------------------------------

SELECT_LIST_VIEW T_NAV_EDIT_sSelectPointView(void);
void T_NAV_vSelectTWRPointRender(BITMAP *pBitmap);
BOOLEAN T_NAV_vSelectTwrPointHandleKeys(MSG_KEY_CHANGE *pMsg);
// Hands the highlighted entry to the opener, then closes (also the yes).
void T_NAV_vSelectTWRPoint(void);

// ---- The waypoint editor -------------------------------------------------------------

#include "nav/u_nav_twr.h"

// The selected row (odd) or the row whose value is being changed (even).
typedef enum tag_WPT_EDIT_STATE : U32 {
  WPT_EDIT_NONE = 0,
  WPT_EDIT_NAME = 1,
  WPT_EDIT_NAME_VALUE = 2,
  WPT_EDIT_LAT = 3,
  WPT_EDIT_LAT_VALUE = 4,
  WPT_EDIT_LON = 5,
  WPT_EDIT_LON_VALUE = 6,
  WPT_EDIT_ICON = 7,
  WPT_EDIT_ICON_VALUE = 8,
  WPT_EDIT_SHARE = 9,
  WPT_EDIT_SHARE_VALUE = 10,
  WPT_EDIT_SAVE = 11,
  WPT_EDIT_STATE_COUNT = 12,
} WPT_EDIT_STATE;

typedef void WPT_EDIT_DONE(U32 nIndex);

// What the waypoint and route editors do alike. A set-up's slot check: FALSE,
// with a log line naming pcWhat and the refused click, when nIndex is not
// below nSlots.
BOOLEAN T_NAV_EDIT_bSlotInRange(const char *pcWhat, U32 nIndex, U32 nSlots);
// Name editing in place: the character at nPosition steps through the
// alphabet (a new one at the end); the cursor moved onto the end gets a
// blank to rest on; a blank ending the name under the cursor goes.
void T_NAV_EDIT_vNameStep(char *s, S32 nPosition, U32 nLang, BOOLEAN bNext);
void T_NAV_EDIT_vNameRestCursor(char *s, S32 nPosition);
void T_NAV_EDIT_vNameDropBlank(char *s, S32 nPosition);
// An editor's keys while open (lock 10 held): EXIT and the cursor go to its
// two handlers; other keys are not used.
BOOLEAN T_NAV_EDIT_bEditorKeys(MSG_KEY_CHANGE *pMsg, bool bOpen, void (*pfnExit)(void),
                               void (*pfnCursor)(const MSG_KEY_CHANGE *));
// A text being edited, character by character from x with the one at
// nPosition inverted.
void T_NAV_EDIT_vDrawEditedText(BITMAP *pBitmap, const char *s, S32 x, S32 yBaseline, S32 nPosition);

// What the waypoint editor holds while open (read by the tests).
struct WPT_EDIT_VIEW {
  WPT_EDIT_STATE eState;
  S32 nPosition;
  WAYPOINT Waypoint;
  char sLat[16], sLon[16];
  BOOLEAN bLatDirty, bLonDirty, bDirty;
};
WPT_EDIT_VIEW T_NAV_EDIT_sWaypointEditView(void);
void T_NAV_vEditWaypointRender(BITMAP *pBitmap);
BOOLEAN T_NAV_vEditWaypointHandleKeys(MSG_KEY_CHANGE *pMsg);
// The yes of "Save Changes?" (the save and its click), the no and the exit
// without changes, and the save itself.
void T_NAV_vEWSave(void);
void T_NAV_vEWCancel(void);
void T_NAV_vEWSaveCommon(void);

// ---- The route editor and the route information --------------------------------------

typedef enum tag_RTE_EDIT_STATE : U32 {
  RTE_EDIT_NONE = 0,
  RTE_EDIT_NAME = 1,
  RTE_EDIT_NAME_VALUE = 2,
  RTE_EDIT_WPTS = 3,
  RTE_EDIT_WPTS_ALL = 4,
  RTE_EDIT_WPTS_RTE = 5,
  RTE_EDIT_MENU_UP = 6,
  RTE_EDIT_MENU_DOWN = 7,
  RTE_EDIT_MENU_DEL = 8,
  RTE_EDIT_SAVE = 9,
  RTE_EDIT_SHARE = 10,
  RTE_EDIT_SHARE_VALUE = 11,
} RTE_EDIT_STATE;

typedef void RTE_EDIT_DONE(U32 nIndex);

// What the route editor holds while open (read by the tests).
struct RTE_EDIT_VIEW {
  RTE_EDIT_STATE eState;
  S32 nPosition, nTop, nRtePosition, nRteTop;
  ROUTE Route;
  BOOLEAN bDirty;
};
RTE_EDIT_VIEW T_NAV_EDIT_sRouteEditView(void);
void T_NAV_vEditRouteRender(BITMAP *pBitmap);
BOOLEAN T_NAV_vEditRouteHandleKeys(MSG_KEY_CHANGE *pMsg);
// Save (also the yes of "Save Changes?") and cancel, each with its click.
void T_NAV_vERSave(void);
void T_NAV_vERCancel(void);
// The name's cursor moves (the click is the caller's).
void T_NAV_vERNameRight(void);
void T_NAV_vERNameLeft(void);

// What the route information computed at opening (read by the tests): the
// first shown row (−1 the boat's), and bearing and distance of each leg.
struct ROUTE_INFO_VIEW {
  S32 nRteTop;
  U32 nCount;
  bool abLeg[NAV_ROUTE_POINTS];
  double fBRG[NAV_ROUTE_POINTS], fDTG[NAV_ROUTE_POINTS];
};
ROUTE_INFO_VIEW T_NAV_EDIT_sRouteInfoView(void);
void T_NAV_vRouteInfoRender(BITMAP *pBitmap);
BOOLEAN T_NAV_vRouteInfoHandleKeys(MSG_KEY_CHANGE *pMsg);

// The select-route list: what it shows (the direction row is −1) and
// whether the direction is reversed.
typedef void RTE_SELECT_FUNCTION(U32 nSlot, BOOLEAN bReverse);
SELECT_LIST_VIEW T_NAV_EDIT_sSelectRouteView(BOOLEAN *pbReverse);
void T_NAV_vSelectRouteRender(BITMAP *pBitmap);
BOOLEAN T_NAV_vSelectRouteHandleKeys(MSG_KEY_CHANGE *pMsg);
// Hands the highlighted route to the opener after closing (also the yes of
// the question); the no.
void T_NAV_vSRSelect(void);
void T_NAV_vSRCancel(void);

// ---- The share dialogs -------------------------------------------------------------------

// The most waypoints and routes the linked unit takes.
constexpr U32 SHARE_WAYPOINT_LIMIT = 2950, SHARE_ROUTE_LIMIT = 50;

typedef enum tag_WYPT_SHARE_STATUS : S32 {
  WYPT_NOT_LOCKABLE = -1,  // shared, and a shared route uses it
  WYPT_SHARED = 0,
  WYPT_LOCKED = 1,
} WYPT_SHARE_STATUS;

// One listed waypoint.
struct TMP_SHARE_STATUS {
  U16 sortedIndex;
  WYPT_SHARE_STATUS eShareState;
};

// What a share dialog holds while open (read by the tests); the waypoints'
// states in list order, none for routes.
struct SHARE_VIEW {
  S32 nPosition, nTop;
  U32 nCount, sharedCount;
  BOOLEAN bIsDirty, bTooMany;
  S32 nCountTooMany;
  U32 eSortBy;
  const TMP_SHARE_STATUS *pStatus;
};
SHARE_VIEW T_NAV_EDIT_sShareWaypointsView(void);
SHARE_VIEW T_NAV_EDIT_sShareRoutesView(void);
void T_NAV_vShareWaypointsRender(BITMAP *pBitmap);
void T_NAV_vShareRoutesRender(BITMAP *pBitmap);
BOOLEAN T_NAV_EDIT_bShareWaypointsHandleKeys(MSG_KEY_CHANGE *pMsg);
BOOLEAN T_NAV_EDIT_bShareRoutesHandleKeys(MSG_KEY_CHANGE *pMsg);
// The saves, and the yes of "Save Changes?" (save, close, click).
void T_NAV_EDIT_vSaveSharedWaypoints(void);
void T_NAV_EDIT_vSaveSharedRoutes(void);
void T_NAV_EDIT_vDoSaveSharedWaypoints(void);
void T_NAV_EDIT_vDoSaveSharedRoutes(void);
// Closes a share dialog without saving, with the click.
void T_NAV_EDIT_vShareCancel(void);
// Asks whether to drop the changes when more is shared than the limits; the
// question's text as last built.
void T_NAV_EDIT_vTooManyCnfrmSetup(void);
const char *T_NAV_EDIT_pcTooManyMsg(void);
