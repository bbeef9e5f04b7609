// The waypoint editor: one saved waypoint's name, position (digit by digit in
// the user's position format and map datum), icon and, once a linked unit has
// been found, its share setting. Field moves follow two tables, the actions
// of each field and key and the next field of a key without action; the link
// rewrites three rows of the second. Nothing is stored before Save, and the
// linked unit hears of the edit before the store is overwritten.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "accessory/t_gateway_nav.h"
#include "graphics/g_box.h"
#include "info/t_info.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "nav/u_datum.h"
#include "nav/u_meshlane.h"
#include "nav/u_nav.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_conf.h"
#include "sema_id.h"
#include "t_nav_edit_common.h"
#include "t_nav_edit_private.h"
#include "texts/text_tables.h"

using navedit::bLinkFound;
using navedit::cColor;
using navedit::pb;
using navedit::vClick;

namespace {

constexpr U32 COLOR_BACKGROUND = 128, COLOR_RIM = 130, COLOR_TEXT = 131, COLOR_ICON_FIELD = 100;
// Cursor positions run from 0 to 10, so an edited name has at most 11 characters and its
// terminator sits at index 11 or before.
constexpr S32 NAME_LAST_POSITION = 10;
constexpr U8 ICON_LAST = 71, ICON_MOB = 30;
// This byte must equal the one in the formatted position text, because bPositionStep recognises
// the tens of minutes by it. The cast makes the comparison char against char, whether or not plain
// char is signed.
constexpr char DEGREE_SIGN = static_cast<char>(0xBA);
constexpr S32 VALUE_BOX_X = 432, VALUE_X = 440, VALUE_W = 232;
constexpr S32 Y_NAME = 351, Y_LAT = 306, Y_LON = 261, Y_ICON = 216, Y_SHARE = 171, Y_SAVE = 126;

// The whole state of the open editor, guarded by RES_NAV_EDIT. Waypoint is a working copy: the
// fields change it freely, and cancelling just leaves it behind. An eState of WPT_EDIT_NONE means
// closed, and then keys are passed on and nothing is drawn.
struct WPT_EDIT {
  WPT_EDIT_STATE eState = WPT_EDIT_NONE;
  // Index into the text of the field being changed: the name, sLat or sLon. vGo sets it back to 0
  // on every change of field.
  S32 nPosition = 0;
  U32 nIndex = 0;
  WAYPOINT Waypoint{};
  // The two position texts are edited on their own; Waypoint.pt follows them only in
  // T_NAV_vEWSaveCommon.
  char sLat[16] = {};
  char sLon[16] = {};
  NAV_FORMAT_ENUM ePosFormat = F_DD_MM_MMM;
  U32 nLang = 0;
  WPT_EDIT_DONE *pSave = nullptr;
  WPT_EDIT_DONE *pCancel = nullptr;
  NAV_EDIT_TEXT pTitle = nullptr;
  // Kept per axis so that saving rewrites only the coordinate that was changed. bDirty covers
  // every field and decides whether the exit key asks first.
  BOOLEAN bLatDirty = FALSE;
  BOOLEAN bLonDirty = FALSE;
  BOOLEAN bDirty = FALSE;
};
WPT_EDIT s_WptEdit;

// FALSE means the key was refused: vCursorKey then gives the refusal click and the action has to
// leave the field as it was.
typedef BOOLEAN WPT_ACTION(void);

BOOLEAN T_NAV_bEWNameUp(void);
BOOLEAN T_NAV_bEWNameDown(void);
BOOLEAN T_NAV_bEWNameRight(void);
BOOLEAN T_NAV_bEWNameLeft(void);
BOOLEAN T_NAV_bEWLatUp(void);
BOOLEAN T_NAV_bEWLatDown(void);
BOOLEAN T_NAV_bEWLatRight(void);
BOOLEAN T_NAV_bEWLatLeft(void);
BOOLEAN T_NAV_bEWLonUp(void);
BOOLEAN T_NAV_bEWLonDown(void);
BOOLEAN T_NAV_bEWLonRight(void);
BOOLEAN T_NAV_bEWLonLeft(void);
BOOLEAN T_NAV_bEWIconUp(void);
BOOLEAN T_NAV_bEWIconDown(void);
BOOLEAN T_NAV_bEWToggleShare(void);
BOOLEAN T_NAV_bEWSave(void);

// Columns: up, right, down, left.
constexpr WPT_ACTION *s_apAction[WPT_EDIT_STATE_COUNT][4] = {
    {},
    {},
    {T_NAV_bEWNameUp, T_NAV_bEWNameRight, T_NAV_bEWNameDown, T_NAV_bEWNameLeft},
    {},
    {T_NAV_bEWLatUp, T_NAV_bEWLatRight, T_NAV_bEWLatDown, T_NAV_bEWLatLeft},
    {},
    {T_NAV_bEWLonUp, T_NAV_bEWLonRight, T_NAV_bEWLonDown, T_NAV_bEWLonLeft},
    {},
    {T_NAV_bEWIconUp, nullptr, T_NAV_bEWIconDown, nullptr},
    {},
    {T_NAV_bEWToggleShare, nullptr, T_NAV_bEWToggleShare, nullptr},
    {nullptr, T_NAV_bEWSave, nullptr, nullptr},
};

constexpr WPT_EDIT_STATE NONE = WPT_EDIT_NONE, NAME = WPT_EDIT_NAME, NAME_VALUE = WPT_EDIT_NAME_VALUE,
                         LAT = WPT_EDIT_LAT, LAT_VALUE = WPT_EDIT_LAT_VALUE, LON = WPT_EDIT_LON,
                         LON_VALUE = WPT_EDIT_LON_VALUE, ICO = WPT_EDIT_ICON, ICO_VALUE = WPT_EDIT_ICON_VALUE,
                         SHARE = WPT_EDIT_SHARE, SHARE_VALUE = WPT_EDIT_SHARE_VALUE, SAVE = WPT_EDIT_SAVE;

// The next field of a key without action; written by the link and by the
// man-overboard adaptation, so it outlives the dialog.
WPT_EDIT_STATE s_aeNextState[WPT_EDIT_STATE_COUNT][4] = {
    {NONE, NONE, NONE, NONE},       {NAME, NAME_VALUE, LAT, NAME},   {NONE, NONE, NONE, NONE},
    {NAME, LAT_VALUE, LON, NAME},   {NONE, NONE, NONE, NONE},        {LAT, LON_VALUE, ICO, LAT},
    {NONE, NONE, NONE, NONE},       {LON, ICO_VALUE, SAVE, LON},    {NONE, SAVE, NONE, ICO},
    {ICO, SHARE_VALUE, SAVE, ICO}, {NONE, SAVE, NONE, SHARE},      {ICO, NONE, SAVE, ICO},
};

// The arguments follow the column order of both tables: up, right, down, left. Callers hold
// RES_NAV_EDIT, since key handling reads the same rows.
void vSetRow(WPT_EDIT_STATE e, WPT_EDIT_STATE up, WPT_EDIT_STATE right, WPT_EDIT_STATE down, WPT_EDIT_STATE left) {
  s_aeNextState[e][0] = up;
  s_aeNextState[e][1] = right;
  s_aeNextState[e][2] = down;
  s_aeNextState[e][3] = left;
}

const char *pcText(const char *const (&table)[NUMBER_OF_LANGUAGES]) { return navedit::pcText(table, s_WptEdit.nLang); }

bool bIsMob() { return s_WptEdit.Waypoint.u8Status == WAYPOINT_STATUS_MOB; }
// False means that no datum setting could be fetched; pDatum is then left alone and the callers
// skip the conversion, both on opening and on saving.
bool bDatum(DATUM_PLANE *pDatum) {
  U32 u = 0;
  if (!H_DATABASE_bFetchU32(FCID("SDTM"), &u, nullptr, nullptr)) return false;
  *pDatum = static_cast<DATUM_PLANE>(u);
  return true;
}

// A position text into the editor's 16 bytes; every format fits, so a cut
// one is logged.
void vKeepText(char (&acTo)[16], const char *pcFrom) {
  // The count stops at 16, so a text of 16 or more characters gives n = 16 and keeps its first 15,
  // while one of 15 fits whole with its terminator.
  const size_t n = strnlen(pcFrom, sizeof acTo);
  if (n >= sizeof acTo) log_me("waypoint editor: position text \"%.15s...\" cut", pcFrom);
  const size_t nKeep = n < sizeof acTo ? n : sizeof acTo - 1;
  std::memcpy(acTo, pcFrom, nKeep);
  acTo[nKeep] = '\0';
}

// Starting at position 0 puts the cursor on the first character of a name, or on the hemisphere
// letter of a position.
void vGo(WPT_EDIT_STATE e) {
  s_WptEdit.eState = e;
  s_WptEdit.nPosition = 0;
}

// ---- Name ----

void vTrimName() {
  // A name made only of blanks becomes empty. Blanks at the end come from moving the cursor past
  // the text, see T_NAV_EDIT_vNameRestCursor.
  char *s = s_WptEdit.Waypoint.sName;
  size_t n = strnlen(s, NAV_WAYPOINT_NAME_LEN - 1);
  while (n > 0 && s[n - 1] == ' ') --n;
  s[n] = '\0';
}

BOOLEAN bNameStep(bool bNext) {
  T_NAV_EDIT_vNameStep(s_WptEdit.Waypoint.sName, s_WptEdit.nPosition, s_WptEdit.nLang, bNext);
  s_WptEdit.bDirty = TRUE;
  return TRUE;
}

BOOLEAN T_NAV_bEWNameUp(void) { return bNameStep(true); }
BOOLEAN T_NAV_bEWNameDown(void) { return bNameStep(false); }

BOOLEAN T_NAV_bEWNameRight(void) {
  // A step right from the eleventh character leaves the field. The man-overboard waypoint goes
  // straight to Save, as its position and icon rows are skipped.
  if (s_WptEdit.nPosition >= NAME_LAST_POSITION) {
    vTrimName();
    vGo(bIsMob() ? WPT_EDIT_SAVE : WPT_EDIT_LAT);
    return TRUE;
  }
  ++s_WptEdit.nPosition;
  T_NAV_EDIT_vNameRestCursor(s_WptEdit.Waypoint.sName, s_WptEdit.nPosition);
  return TRUE;
}

BOOLEAN T_NAV_bEWNameLeft(void) {
  // The blank has to go before the cursor moves, because the test compares the old position with
  // the last character.
  T_NAV_EDIT_vNameDropBlank(s_WptEdit.Waypoint.sName, s_WptEdit.nPosition);
  if (s_WptEdit.nPosition == 0)
    vGo(WPT_EDIT_NAME);
  else
    --s_WptEdit.nPosition;
  return TRUE;
}

// ---- Latitude and longitude ----

bool bDigit(char c) { return c >= '0' && c <= '9'; }

// The letter is the first byte of the direction text in the editor's language, the same language
// that is handed to the formatter and the parser.
char cHemisphere(const char *const (&table)[NUMBER_OF_LANGUAGES]) { return pcText(table)[0]; }

// The hemisphere letter swaps, or the digit steps within the range its
// predecessor gives: the first degree digit, tens of minutes or seconds, any
// other.
BOOLEAN bPositionStep(char *s, bool bLat, bool bUp) {
  const S32 i = s_WptEdit.nPosition;
  char &c = s[i];
  if (i == 0) {
    const char a = cHemisphere(bLat ? Direction_N : Direction_E), b = cHemisphere(bLat ? Direction_S : Direction_W);
    // A letter that is neither of the two also becomes the first one, N or E.
    c = c == a ? b : a;
  } else if (bDigit(c)) {
    const char cBefore = s[i - 1];
    // The character before the digit tells its place. After the blank behind the hemisphere letter
    // comes the first degree digit, for a longitude 0 or 1; after a degree sign or a minute mark
    // comes a tens digit, 0 to 5; elsewhere 0 to 9.
    const int nTop = cBefore == ' ' ? (bLat ? 7 : 1) : (cBefore == DEGREE_SIGN || cBefore == '\'') ? 5 : 9;
    int d = c - '0';
    // A stored digit above its range is first brought to the top; then the step wraps. With a top
    // of 5, up from 5 gives 0 and down from 0 gives 5. Digits do not carry into their neighbours,
    // so a longitude of 199 degrees can be dialled; bLongitudeValid stops it when the field is
    // left.
    if (d > nTop) d = nTop;
    d = bUp ? (d >= nTop ? 0 : d + 1) : (d <= 0 ? nTop : d - 1);
    c = static_cast<char>('0' + d);
  } else {
    // The cursor is on a separator, which has nothing to step; the key is refused and nothing is
    // marked as changed.
    return FALSE;
  }
  (bLat ? s_WptEdit.bLatDirty : s_WptEdit.bLonDirty) = TRUE;
  s_WptEdit.bDirty = TRUE;
  return TRUE;
}

// A changed longitude must parse and lie within 180 degrees either side.
bool bLongitudeValid() {
  // An untouched longitude passes without being parsed, so a stored value can never hold the user
  // in the field. All three ways out ask here: right past the last digit, left from the letter,
  // and the exit key.
  if (!s_WptEdit.bLonDirty) return true;
  double d = 0;
  if (U_NAV_bParsePosition(D_POSITION_LON, s_WptEdit.sLon, &d, s_WptEdit.ePosFormat, s_WptEdit.nLang) &&
      std::fabs(d) <= 180.0)
    return true;
  log_me("waypoint editor: longitude \"%s\" refused", s_WptEdit.sLon);
  T_NAV_vSetNavUIError(&WPT_Invalid_Longitude);
  return false;
}

BOOLEAN bPositionRight(const char *s, bool bLat) {
  const S32 nOld = s_WptEdit.nPosition;
  const S32 n = static_cast<S32>(std::strlen(s));
  // Separators are skipped: in a text such as "N 12" followed by a degree sign and "34", the
  // cursor goes from the letter at 0 to index 2, then 3, then 5. With no digit left the field is
  // done, and the cursor moves to the next row, not into its value.
  S32 i = nOld + 1;
  while (i < n && !bDigit(s[i])) ++i;
  if (i < n) {
    s_WptEdit.nPosition = i;
    return TRUE;
  }
  if (bLat) {
    vGo(WPT_EDIT_LON);
    return TRUE;
  }
  // A refused longitude keeps both field and cursor, so the user can correct it on the spot.
  if (!bLongitudeValid()) {
    s_WptEdit.nPosition = nOld;
    return FALSE;
  }
  vGo(WPT_EDIT_ICON);
  return TRUE;
}

BOOLEAN bPositionLeft(const char *s, bool bLat) {
  if (s_WptEdit.nPosition <= 0) {
    if (!bLat && !bLongitudeValid()) return FALSE;
    vGo(bLat ? WPT_EDIT_LAT : WPT_EDIT_LON);
    return TRUE;
  }
  // The search stops at index 1, and finding no digit there means the hemisphere letter at 0. From
  // "N 12", index 2 thus leads to 0 across the blank.
  S32 i = s_WptEdit.nPosition - 1;
  while (i >= 1 && !bDigit(s[i])) --i;
  s_WptEdit.nPosition = i >= 1 ? i : 0;
  return TRUE;
}

BOOLEAN T_NAV_bEWLatUp(void) { return bPositionStep(s_WptEdit.sLat, true, true); }
BOOLEAN T_NAV_bEWLatDown(void) { return bPositionStep(s_WptEdit.sLat, true, false); }
BOOLEAN T_NAV_bEWLatRight(void) { return bPositionRight(s_WptEdit.sLat, true); }
BOOLEAN T_NAV_bEWLatLeft(void) { return bPositionLeft(s_WptEdit.sLat, true); }
BOOLEAN T_NAV_bEWLonUp(void) { return bPositionStep(s_WptEdit.sLon, false, true); }
BOOLEAN T_NAV_bEWLonDown(void) { return bPositionStep(s_WptEdit.sLon, false, false); }
BOOLEAN T_NAV_bEWLonRight(void) { return bPositionRight(s_WptEdit.sLon, false); }
BOOLEAN T_NAV_bEWLonLeft(void) { return bPositionLeft(s_WptEdit.sLon, false); }

// ---- Icon and share setting ----

// The man-overboard icon is never offered.
BOOLEAN T_NAV_bEWIconUp(void) {
  U8 &u = s_WptEdit.Waypoint.u8Icon;
  // Up counts down: 0 wraps to 71, and a stored number above 71 also lands on 71. From 31 the step
  // gives 30, which is passed over to 29.
  u = u == 0 || u > ICON_LAST ? ICON_LAST : static_cast<U8>(u - 1);
  if (u == ICON_MOB) u = ICON_MOB - 1;
  s_WptEdit.bDirty = TRUE;
  return TRUE;
}

BOOLEAN T_NAV_bEWIconDown(void) {
  U8 &u = s_WptEdit.Waypoint.u8Icon;
  // Down counts up: 71 or more wraps to 0, and 29 steps to 31 across the excluded 30.
  u = u >= ICON_LAST ? 0 : static_cast<U8>(u + 1);
  if (u == ICON_MOB) u = ICON_MOB + 1;
  s_WptEdit.bDirty = TRUE;
  return TRUE;
}

bool bInSharedRoute() { return T_NAV_TWR_bIsWaypointInSharedRoute(static_cast<U16>(s_WptEdit.nIndex)) != FALSE; }

BOOLEAN T_NAV_bEWToggleShare(void) {
  // While a shared route uses the waypoint its setting cannot change; the user gets a message and,
  // through the FALSE, the refusal click.
  if (bInSharedRoute()) {
    T_GATEWAY_NAV_vSetGatewayFeedbackMsg(pcText(WPT_Locked_In_Shared_Route));
    return FALSE;
  }
  s_WptEdit.Waypoint.bWpNotShared = s_WptEdit.Waypoint.bWpNotShared ? 0 : 1;
  s_WptEdit.bDirty = TRUE;
  return TRUE;
}

BOOLEAN T_NAV_bEWSave(void) {
  T_NAV_vEWSaveCommon();
  return TRUE;
}

// ---- Keys ----

// The man-overboard waypoint skips its position and icon rows; every other
// waypoint walks them, with the share row before Save while linked.
void vAdaptTable(bool bLink) {
  // The table outlives the dialog, so each opening may find the entries of another kind of
  // waypoint. Both branches therefore write the way down from the name and the ways back up. The
  // icon rows are not touched here; T_NAV_EDIT_vUpdateWyptStateTable and
  // T_NAV_EDIT_vResetWyptStateTable set those.
  if (bIsMob()) {
    s_aeNextState[NAME][2] = bLink ? SHARE : SAVE;
    WPT_EDIT_STATE e = bLink ? SHARE : SAVE;
    s_aeNextState[e][0] = s_aeNextState[e][3] = NAME;
    return;
  }
  s_aeNextState[NAME][2] = LAT;
  if (!bLink) {
    s_aeNextState[SAVE][0] = s_aeNextState[SAVE][3] = ICO;
    return;
  }
  s_aeNextState[SAVE][0] = s_aeNextState[SAVE][3] = SHARE;
  s_aeNextState[SHARE][0] = s_aeNextState[SHARE][3] = ICO;
}

// The table column of a cursor key: north, east, south and west are the odd
// values 1 to 7; the diagonals have none.
int nDirection(CURSOR_POSITION c) {
  const U32 n = static_cast<U32>(c);
  // North 1, east 3, south 5 and west 7 become columns 0, 1, 2 and 3; south, for example, is (5 -
  // 1) / 2 = 2. Diagonals are even and give -1, which vCursorKey ignores.
  return n >= CURSOR_NORTH && n <= CURSOR_WEST && (n & 1u) != 0 ? static_cast<int>((n - CURSOR_NORTH) / 2) : -1;
}

void vExitKey() {
  switch (s_WptEdit.eState) {
    case WPT_EDIT_NAME_VALUE:
      vTrimName();
      break;
    case WPT_EDIT_LON_VALUE:
      // The exit key does not get round the check: with an invalid longitude the field stays open.
      if (!bLongitudeValid()) {
        vClick(false);
        return;
      }
      break;
    case WPT_EDIT_LAT_VALUE:
    case WPT_EDIT_ICON_VALUE:
    case WPT_EDIT_SHARE_VALUE:
      break;
    default:
      // A row: ask before dropping changes.
      if (s_WptEdit.bDirty) {
        // The editor stays open behind the question, with eState unchanged, until one of the two
        // callbacks closes it.
        T_NAV_CONF_vSetup(&Save_Changes, T_NAV_vEWSave, T_NAV_vEWCancel);
        vClick();
      } else {
        // No click here, because T_NAV_vEWCancel makes its own.
        T_NAV_vEWCancel();
      }
      return;
  }
  // This relies on the order of the states: each value state directly follows its row, so one less
  // is the row it belongs to, as in LAT_VALUE to LAT. A new state must keep these pairs together.
  vGo(static_cast<WPT_EDIT_STATE>(s_WptEdit.eState - 1));
  vClick();
}

void vCursorKey(const MSG_KEY_CHANGE *pMsg) {
  // Done before every cursor key, since the link may have been found or lost since the last one.
  vAdaptTable(bLinkFound());
  const int d = nDirection(pMsg->cursor);
  if (d < 0) return;
  // An action takes the key completely; the next-field table is read only where the action is
  // nullptr. An accepted key clicks only up to a count of 1, so higher counts step silently, while
  // a refusal clicks each time.
  if (WPT_ACTION *pfn = s_apAction[s_WptEdit.eState][d]) {
    if (!pfn())
      vClick(false);
    else if (pMsg->count <= 1)
      vClick();
    return;
  }
  const WPT_EDIT_STATE e = s_aeNextState[s_WptEdit.eState][d];
  // NONE swallows the key without a sound. An entry that names its own row, such as down on Save,
  // stays there but does click.
  if (e == WPT_EDIT_NONE) return;
  vGo(e);
  vClick();
}

// ---- Drawing ----

void vValueBox(BITMAP *pBitmap, S32 yBaseline, S32 w, bool bEditing) {
  // The fill is inset by one pixel on each side, 25 high inside the 27 of the rim, and comes first
  // so that the rim stays visible.
  if (bEditing) {
    POINT f{VALUE_BOX_X + 1, yBaseline - 4};
    G_BOX_vDrawFilled(pBitmap, cColor(COLOR_BACKGROUND), &f, static_cast<U32>(w - 2), 25);
  }
  POINT p{VALUE_BOX_X, yBaseline - 5};
  G_BOX_vDrawRounded(pBitmap, cColor(COLOR_RIM), &p, static_cast<U32>(w), 27, 3);
}

// A text value; while it is being changed, character by character with the
// one under the cursor inverted.
void vTextValue(BITMAP *pBitmap, const char *s, S32 yBaseline, bool bEditing) {
  const FONT_DEF *pFont = std_16x17_font_def_ptr;
  if (!bEditing) {
    POINT t{VALUE_X, yBaseline};
    G_STRING_vPut(pBitmap, cColor(COLOR_TEXT), &t, pFont, pb(s));
    return;
  }
  T_NAV_EDIT_vDrawEditedText(pBitmap, s, VALUE_X, yBaseline, s_WptEdit.nPosition);
}

void vIconValue(BITMAP *pBitmap, bool bBox) {
  if (bBox) {
    POINT r{432, 211};
    G_BOX_vDrawRounded(pBitmap, cColor(COLOR_RIM), &r, 36, 36, 3);
  }
  if (s_WptEdit.eState == WPT_EDIT_ICON_VALUE) {
    POINT f{433, 212};
    G_BOX_vDrawRoundedFilled(pBitmap, cColor(COLOR_ICON_FIELD), &f, 34, 34, 3);
  }
  const U8 u = s_WptEdit.Waypoint.u8Icon;
  // A number beyond the icon table, or an empty entry in it, draws no icon; the box stays empty.
  const ICON *pIcon = u < NAV_LARGE_ICON_COUNT ? g_NAV_Icons_Large[u] : nullptr;
  if (pIcon == nullptr) return;
  // Centres the icon in the field: one 25 pixels wide starts at 433 + (35 - 25) / 2 = 438.
  POINT p{433 + (35 - static_cast<S32>(G_ICON_u32GetWidth(pIcon))) / 2,
          212 + (35 - static_cast<S32>(G_ICON_u32GetHeight(pIcon))) / 2};
  G_ICON_vPut(pBitmap, pIcon, &p);
}

void vShareValue(BITMAP *pBitmap) {
  const char *pcYes = pcText(WPT_Yes), *pcNo = pcText(WPT_No);
  const U32 wYes = G_STRING_u32GetWidth(std_16x17_font_def_ptr, pb(pcYes));
  const U32 wNo = G_STRING_u32GetWidth(std_16x17_font_def_ptr, pb(pcNo));
  // The width comes from the wider of the two words, so the box keeps its size when the setting is
  // toggled.
  vValueBox(pBitmap, Y_SHARE, static_cast<S32>((wYes > wNo ? wYes : wNo) + 8),
            s_WptEdit.eState == WPT_EDIT_SHARE_VALUE);
  // True selects the word No. A waypoint in a shared route shows Yes whatever its own flag says,
  // in line with T_NAV_bEWToggleShare, which refuses to change it there.
  const bool bLocked = !bInSharedRoute() && s_WptEdit.Waypoint.bWpNotShared;
  POINT t{VALUE_X, Y_SHARE};
  G_STRING_vPut(pBitmap, cColor(COLOR_TEXT), &t, std_16x17_font_def_ptr, pb(bLocked ? pcNo : pcYes));
}

void vFooter(BITMAP *pBitmap) {
  T_NAV_EDIT_vDrawFooter(pBitmap, 24, 70, s_WptEdit.Waypoint.u32DateTime, nullptr);
  // A depth of 0 counts as none, and the footer ends without it.
  if (s_WptEdit.Waypoint.u16Depth == 0) return;
  const UNIT_TYPE eUnits = H_DATABASE_CurrentUnits(D_DEPTH);
  char acDepth[INFO_VALUE_STRING_SIZE] = {};
  // The depth is held in hundredths, so 1250 is passed on as 12.5.
  T_INFO_vFormatDepth(s_WptEdit.Waypoint.u16Depth / 100.0, eUnits, acDepth, FALSE);
  const char *pcUnit = H_DATABASE_pcUnitsString(eUnits, s_WptEdit.nLang);
  char ac[80];
  // The precisions bound the line: 20 + 2 + 24 + 12 = 58 characters at most, well within the 80
  // bytes.
  std::snprintf(ac, sizeof ac, "%.20s: %.24s%.12s", pcText(WPT_Depth), acDepth, pcUnit != nullptr ? pcUnit : "");
  POINT t{306, 68};
  G_STRING_vPut(pBitmap, cColor(COLOR_TEXT), &t, std_16x17_font_def_ptr, pb(ac));
}

}  // namespace

// ---- Opening ----

void T_NAV_EDIT_vEditWaypointSetup(U32 nIndex, WPT_EDIT_DONE *pSave, WPT_EDIT_DONE *pCancel, NAV_EDIT_TEXT pTitle) {
  // Only slots of this unit's own table can be edited.
  if (!T_NAV_EDIT_bSlotInRange("waypoint editor", nIndex, NAV_WAYPOINT_SLOTS)) return;
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  // Clears the dirty flags, the cursor and the callbacks of the previous edit. The slot check
  // comes before this, so a refused call does not disturb an editor that is already open.
  s_WptEdit = WPT_EDIT{};
  s_WptEdit.pTitle = pTitle;
  s_WptEdit.eState = WPT_EDIT_NAME;
  U32 u = F_DD_MM_MMM;
  s_WptEdit.ePosFormat =
      H_DATABASE_bFetchU32(FCID("SIPF"), &u, nullptr, nullptr) ? static_cast<NAV_FORMAT_ENUM>(u) : F_DD_MM_MMM;
  s_WptEdit.nLang = static_cast<U32>(nCurrentLanguage());
  s_WptEdit.nIndex = nIndex;
  T_NAV_vCopyWaypoint(nIndex, &s_WptEdit.Waypoint);
  s_WptEdit.Waypoint.sName[NAV_WAYPOINT_NAME_LEN - 1] = '\0';
  // A stored name longer than the editor's 11 characters is cut there.
  s_WptEdit.Waypoint.sName[NAME_LAST_POSITION + 1] = '\0';
  POSITION pos{};
  // The stored point is in metres on WGS84. It becomes degrees and then moves to the user's datum,
  // so the texts show what the user expects; saving goes the same way backwards.
  nv_MeterToDegr(&s_WptEdit.Waypoint.pt, &pos);
  DATUM_PLANE dp{};
  if (bDatum(&dp)) WGS84_2_Datum(pos.lat, pos.lon, &pos.lat, &pos.lon, dp);
  char ac[U_NAV_POSITION_TEXT_SIZE] = {};
  U_NAV_vFormatPosition(D_POSITION_LAT, pos.lat, ac, s_WptEdit.ePosFormat, s_WptEdit.nLang, IPS_SPACE);
  vKeepText(s_WptEdit.sLat, ac);
  U_NAV_vFormatPosition(D_POSITION_LON, pos.lon, ac, s_WptEdit.ePosFormat, s_WptEdit.nLang, IPS_SPACE);
  vKeepText(s_WptEdit.sLon, ac);
  s_WptEdit.pSave = pSave;
  s_WptEdit.pCancel = pCancel;
  T_NAV_EDIT_vOpen(NAV_EDIT_WAYPOINT, pTitle, nullptr);
}

// Puts the share row between icon and Save: down from the icon, right from its value, and up or
// left from Save all lead to it. The lock keeps a key press from reading half-written rows.
void T_NAV_EDIT_vUpdateWyptStateTable(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  vSetRow(ICO, LON, ICO_VALUE, SHARE, LON);
  vSetRow(ICO_VALUE, NONE, SHARE, NONE, ICO);
  vSetRow(SAVE, SHARE, NONE, SAVE, SHARE);
}

// Restores the three rows to their initial contents in s_aeNextState, so the share row is no
// longer reached from the icon or from Save.
void T_NAV_EDIT_vResetWyptStateTable(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  vSetRow(ICO, LON, ICO_VALUE, SAVE, LON);
  vSetRow(ICO_VALUE, NONE, SAVE, NONE, ICO);
  vSetRow(SAVE, ICO, NONE, SAVE, ICO);
}

// ---- Keys ----

BOOLEAN T_NAV_vEditWaypointHandleKeys(MSG_KEY_CHANGE *pMsg) {
  if (pMsg == nullptr) return FALSE;
  // Held for the whole key, so the actions and helpers below work on s_WptEdit without locking.
  // Save and cancel take the mutex again from inside, so it must allow nested holds by its owner.
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  // The range test also protects the tables, which are indexed by eState.
  return T_NAV_EDIT_bEditorKeys(pMsg, s_WptEdit.eState != WPT_EDIT_NONE && s_WptEdit.eState < WPT_EDIT_STATE_COUNT,
                                vExitKey, vCursorKey);
}

// ---- Save and cancel ----

void T_NAV_vEWSaveCommon(void) {
  WPT_EDIT_DONE *pDone = nullptr;
  U32 nIndex = 0;
  {
    L_MUTEX_HOLD hold(RES_NAV_EDIT);
    WPT_EDIT &w = s_WptEdit;
    // An untouched position is not parsed back, so its stored metres survive exactly instead of
    // being rounded to the digits of the text.
    if (w.bLatDirty || w.bLonDirty) {
      POSITION pos{};
      // Both texts are needed even if only one changed, because the datum conversion works on the
      // pair. If either fails, the point stays as stored while name, icon and share setting are
      // still saved.
      if (U_NAV_bParsePosition(D_POSITION_LAT, w.sLat, &pos.lat, w.ePosFormat, w.nLang) &&
          U_NAV_bParsePosition(D_POSITION_LON, w.sLon, &pos.lon, w.ePosFormat, w.nLang)) {
        DATUM_PLANE dp{};
        if (bDatum(&dp)) Datum_2_WGS84(dp, pos.lat, pos.lon, &pos.lat, &pos.lon);
        POINT pt = w.Waypoint.pt;
        nv_DegrToMeter(&pos, &pt);
        // Latitude goes to y and longitude to x. The axis that was not edited keeps its old value,
        // without the small shift a round trip through text and datum could add.
        if (w.bLatDirty) w.Waypoint.pt.y = pt.y;
        if (w.bLonDirty) w.Waypoint.pt.x = pt.x;
      } else {
        log_me("waypoint editor: position \"%s\" \"%s\" unreadable, the point is kept", w.sLat, w.sLon);
      }
    }
    // The linked unit is told of the edit while the store still holds the old
    // record.
    U_MESHLANE_u16SendWayPointEdit(w.nIndex, &w.Waypoint);
    T_NAV_vSaveWaypoint(static_cast<U16>(w.nIndex), &w.Waypoint, FALSE, FALSE);
    U_MESHLANE_u16SendStorageUpdate();
    // The common editor state is reset only if it still belongs to the waypoint editor, so another
    // editor is not closed by this.
    if (T_NAV_EDIT_eState() == NAV_EDIT_WAYPOINT) T_NAV_EDIT_vResetState();
    w.eState = WPT_EDIT_NONE;
    // Callback and index are copied out under the lock, and the call follows after this block,
    // because the callback may itself open an editor and overwrite s_WptEdit.
    pDone = w.pSave;
    nIndex = w.nIndex;
  }
  if (pDone != nullptr) pDone(nIndex);
}

// The answer to the save question does not pass through vCursorKey, so the click is made here; the
// Save row uses T_NAV_vEWSaveCommon and gets its click there.
void T_NAV_vEWSave(void) {
  T_NAV_vEWSaveCommon();
  vClick();
}

// Closes without touching the store, as all changes sit in the working copy. The callback runs
// after this block's hold has ended, as in saving.
void T_NAV_vEWCancel(void) {
  WPT_EDIT_DONE *pDone = nullptr;
  U32 nIndex = 0;
  {
    L_MUTEX_HOLD hold(RES_NAV_EDIT);
    if (T_NAV_EDIT_eState() == NAV_EDIT_WAYPOINT) T_NAV_EDIT_vResetState();
    s_WptEdit.eState = WPT_EDIT_NONE;
    pDone = s_WptEdit.pCancel;
    nIndex = s_WptEdit.nIndex;
  }
  if (pDone != nullptr) pDone(nIndex);
  vClick();
}

// ---- Drawing ----

void T_NAV_vEditWaypointRender(BITMAP *pBitmap) {
  if (pBitmap == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  if (s_WptEdit.eState == WPT_EDIT_NONE) return;
  const WPT_EDIT_STATE e = s_WptEdit.eState;
  POINT p{289, 23};
  G_BOX_vDrawRoundedFilled(pBitmap, cColor(COLOR_BACKGROUND), &p, 382, 394, 6);
  T_NAV_vDrawTitleBox(pBitmap, s_WptEdit.pTitle, s_WptEdit.nLang);
  T_NAV_EDIT_vDrawPanel(pBitmap, 96, 320);
  vFooter(pBitmap);
  // The man-overboard waypoint shows its position and icon without frames, because the cursor
  // cannot enter them.
  const bool bBoxes = !bIsMob();
  T_NAV_EDIT_vDrawLabel(pBitmap, pcText(WPT_Name), Y_NAME, e == NAME);
  vValueBox(pBitmap, Y_NAME, VALUE_W, e == NAME_VALUE);
  vTextValue(pBitmap, s_WptEdit.Waypoint.sName, Y_NAME, e == NAME_VALUE);
  T_NAV_EDIT_vDrawLabel(pBitmap, pcText(WPT_Latitude), Y_LAT, e == LAT);
  if (bBoxes) vValueBox(pBitmap, Y_LAT, VALUE_W, e == LAT_VALUE);
  vTextValue(pBitmap, s_WptEdit.sLat, Y_LAT, e == LAT_VALUE);
  T_NAV_EDIT_vDrawLabel(pBitmap, pcText(WPT_Longitude), Y_LON, e == LON);
  if (bBoxes) vValueBox(pBitmap, Y_LON, VALUE_W, e == LON_VALUE);
  vTextValue(pBitmap, s_WptEdit.sLon, Y_LON, e == LON_VALUE);
  T_NAV_EDIT_vDrawLabel(pBitmap, pcText(WPT_Icon), Y_ICON, e == ICO);
  vIconValue(pBitmap, bBoxes);
  if (bLinkFound()) {
    T_NAV_EDIT_vDrawLabel(pBitmap, pcText(WPT_Shared), Y_SHARE, e == SHARE);
    vShareValue(pBitmap);
  }
  T_NAV_EDIT_vDrawSaveRow(pBitmap, pcText(Save), Y_SAVE, e == SAVE);
}

// A snapshot taken under the lock, so state, cursor and texts belong together.
WPT_EDIT_VIEW T_NAV_EDIT_sWaypointEditView(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  WPT_EDIT_VIEW v{};
  v.eState = s_WptEdit.eState;
  v.nPosition = s_WptEdit.nPosition;
  v.Waypoint = s_WptEdit.Waypoint;
  // The size is that of the view's array, which must not be larger than the editor's 16 bytes.
  std::memcpy(v.sLat, s_WptEdit.sLat, sizeof v.sLat);
  std::memcpy(v.sLon, s_WptEdit.sLon, sizeof v.sLon);
  v.bLatDirty = s_WptEdit.bLatDirty;
  v.bLonDirty = s_WptEdit.bLonDirty;
  v.bDirty = s_WptEdit.bDirty;
  return v;
}

// ---- What the waypoint and route editors share ----

BOOLEAN T_NAV_EDIT_bSlotInRange(const char *pcWhat, U32 nIndex, U32 nSlots) {
  // Slots count from 0: with a table of 100, index 99 passes and 100 is refused.
  if (nIndex < nSlots) return TRUE;
  log_me("%s: %u is no slot of the table, not opened", pcWhat, static_cast<unsigned>(nIndex));
  vClick(false);
  return FALSE;
}

// The position may be at most the length of the text. On the terminator the step starts from a
// blank and the text grows by one, so the buffer needs room for nPosition + 2 bytes.
void T_NAV_EDIT_vNameStep(char *s, S32 nPosition, U32 nLang, BOOLEAN bNext) {
  const size_t i = static_cast<size_t>(nPosition);
  const bool bAtEnd = s[i] == '\0';
  const char cOld = bAtEnd ? ' ' : s[i];
  s[i] = bNext ? T_NAV_cNextCharInAlphabet(nLang, cOld) : T_NAV_cPrevCharInAlphabet(nLang, cOld);
  if (bAtEnd) s[i + 1] = '\0';
}

// Gives a cursor that has moved past the text a blank to stand on: "AB" with position 2 becomes
// "AB ". One blank is enough, since the cursor moves one place at a time.
void T_NAV_EDIT_vNameRestCursor(char *s, S32 nPosition) {
  const size_t n = std::strlen(s);
  if (static_cast<size_t>(nPosition) < n) return;
  s[n] = ' ';
  s[n + 1] = '\0';
}

// The counterpart of T_NAV_EDIT_vNameRestCursor: leaving "AB " at position 2 to the left gives
// "AB" again. A blank inside the name stays, as only the last character is dropped.
void T_NAV_EDIT_vNameDropBlank(char *s, S32 nPosition) {
  const size_t n = std::strlen(s);
  if (n > 0 && static_cast<size_t>(nPosition) == n - 1 && s[n - 1] == ' ') s[n - 1] = '\0';
}

void T_NAV_EDIT_vDrawEditedText(BITMAP *pBitmap, const char *s, S32 x, S32 yBaseline, S32 nPosition) {
  const FONT_DEF *pFont = std_16x17_font_def_ptr;
  const size_t n = std::strlen(s);
  // An empty name still shows where its first character goes.
  for (size_t i = 0; i <= n; ++i) {
    const bool bCursor = static_cast<S32>(i) == nPosition;
    if (i == n && !bCursor) break;
    const char ac[2] = {i < n ? s[i] : ' ', '\0'};
    const S32 w = static_cast<S32>(G_STRING_u32GetWidth(pFont, pb(ac)));
    if (bCursor) {
      POINT b{x - 1, yBaseline - 3};
      G_BOX_vDrawFilled(pBitmap, cColor(COLOR_RIM), &b, static_cast<U32>(w + 2), 23);
    }
    POINT t{x, yBaseline};
    G_STRING_vPut(pBitmap, cColor(bCursor ? COLOR_BACKGROUND : COLOR_TEXT), &t, pFont, pb(ac));
    x += w;
  }
}

BOOLEAN T_NAV_EDIT_bEditorKeys(MSG_KEY_CHANGE *pMsg, bool bOpen, void (*pfnExit)(void),
                               void (*pfnCursor)(const MSG_KEY_CHANGE *)) {
  // FALSE leaves the key to the caller; an open editor takes just the exit and cursor keys, even
  // when a cursor key has no effect.
  if (pMsg == nullptr || !bOpen) return FALSE;
  if (pMsg->key == KEY_BIT_EXIT) {
    pfnExit();
    return TRUE;
  }
  if (pMsg->key != KEY_BIT_CURSOR) return FALSE;
  pfnCursor(pMsg);
  return TRUE;
}
