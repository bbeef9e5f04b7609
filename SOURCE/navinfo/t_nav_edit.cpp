// The frame of the navigation edit dialogs: the open dialog's state under lock
// 10, the opening and closing of its keys and layer, the dispatch of drawing
// and keys to the open dialog, and the pieces the dialogs draw with.
#include <algorithm>
#include <array>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "graphics/g_box.h"
#include "graphics/g_line.h"
#include "layer_id.h"
#include "menu/u_menu_controls.h"
#include "mbox_id.h"
#include "navinfo/t_nav_edit.h"
#include "sema_id.h"
#include "t_nav_edit_private.h"
#include "texts/text_tables.h"

namespace {

// Leaves out bit 4, because the cursor keys are registered separately with other flags.
constexpr U32 KEYS_BUT_CURSOR = 0xFFEF;
constexpr U32 KEYS_RELEASED = 0xFFFE;
// Keys that an open dialog swallows with the bad click if its own handler did not use them.
constexpr U32 KEYS_REFUSED = KEY_BIT_GOTO | KEY_BIT_INFO | KEY_BIT_MARK | KEY_BIT_ZOOM_IN | KEY_BIT_ZOOM_OUT;
constexpr U32 COLOR_BACKGROUND = 128, COLOR_PANEL = 129, COLOR_RIM = 130, COLOR_TEXT = 131;

// The open dialog, also the index into kDialogs. Changes go together with the registration of the
// keys and the layer, under RES_NAV_EDIT.
NAV_EDIT_STATE s_eNavEditState = NAV_EDIT_NONE;
NAV_EDIT_TEXT s_pNavEditTitle = nullptr;

struct DIALOG {
  NAV_EDIT_RENDER *pfnRender;
  NAV_EDIT_KEYS *pfnKeys;
};
// The dialogs plugged into the frame, by state; a state whose dialog is not
// built has neither and is never opened.
constexpr auto kDialogs = [] {
  // The table starts out with null pointers, so a state that gets no entry below draws nothing and
  // uses no key. A new dialog needs its line here before T_NAV_EDIT_vRender and
  // T_NAV_EDIT_bHandleKeys can reach it.
  std::array<DIALOG, NAV_EDIT_NUMBER_OF_STATES> a{};
  a[NAV_EDIT_SELECT_TRACK] = {T_NAV_vSelectTrackRender, T_NAV_vSelectTrackHandleKeys};
  a[NAV_EDIT_SELECT_WAYPOINT] = {T_NAV_vSelectWaypointRender, T_NAV_vSelectWaypointHandleKeys};
  a[NAV_EDIT_CURRENT_TRACK_APPEARANCE] = {T_NAV_vCurrentTrackAppearanceRender, T_NAV_vCurrentTrackAppearanceHandleKeys};
  a[NAV_EDIT_TRACK_DEFAULT] = {T_NAV_vTrackDefaultsRender, T_NAV_vTrackDefaultsHandleKeys};
  a[NAV_EDIT_TRACK] = {T_NAV_vEditTrackRender, T_NAV_vEditTrackHandleKeys};
  a[NAV_EDIT_WAYPOINT] = {T_NAV_vEditWaypointRender, T_NAV_vEditWaypointHandleKeys};
  a[NAV_EDIT_ROUTE] = {T_NAV_vEditRouteRender, T_NAV_vEditRouteHandleKeys};
  a[NAV_EDIT_ROUTE_INFO] = {T_NAV_vRouteInfoRender, T_NAV_vRouteInfoHandleKeys};
  a[NAV_EDIT_SELECT_ROUTE] = {T_NAV_vSelectRouteRender, T_NAV_vSelectRouteHandleKeys};
  a[NAV_EDIT_SHARE_WAYPOINTS] = {T_NAV_vShareWaypointsRender, T_NAV_EDIT_bShareWaypointsHandleKeys};
  a[NAV_EDIT_SHARE_ROUTES] = {T_NAV_vShareRoutesRender, T_NAV_EDIT_bShareRoutesHandleKeys};
  // Without a drawing function here, T_NAV_EDIT_vRender shows nothing for this state; what it
  // draws has to come from the pfnDraw given to T_NAV_EDIT_vOpen.
  a[NAV_AIS_LIST] = {nullptr, T_NAV_EDIT_bEditAisListHandleKeys};
  a[NAV_EDIT_SELECT_TWR_POINT] = {T_NAV_vSelectTWRPointRender, T_NAV_vSelectTwrPointHandleKeys};
  a[NAV_EDIT_AIS_CPA_LIMIT] = {T_NAV_vAisLimitsRender, T_NAV_EDIT_bEditAisCPALimitsHandleKeys};
  return a;
}();

COLOR cColor(U32 n) { return gCOLOR_pcolColorTable[n]; }

const BYTE *pb(const char *pc) { return reinterpret_cast<const BYTE *>(pc); }

void vRow(BITMAP *pBitmap, COLOR c, S32 y, S32 xa, S32 xb) {
  POINT a{xa, y}, b{xb, y};
  G_LINE_vDraw(pBitmap, c, &a, &b);
}

// A triangle of lines in the colour, the first from xa to xb at y, each next
// one dy further and two pixels shorter at both ends, while it has length.
void vTriangle(BITMAP *pBitmap, S32 xa, S32 xb, S32 y, S32 dy, int nMax) {
  // The length shrinks by 4 per row. From a - 65 to a - 36 the rows are 30, 26, 22 and so on down
  // to 2 pixels long, which makes 8 rows, so a large nMax merely lets the triangle run to its tip.
  for (int i = 0; i < nMax && xa <= xb; ++i, xa += 2, xb -= 2, y += dy) vRow(pBitmap, cColor(COLOR_RIM), y, xa, xb);
}

}  // namespace

// ---- Opening, closing, drawing and keys --------------------------------------------------

void T_NAV_EDIT_vOpen(NAV_EDIT_STATE eState, NAV_EDIT_TEXT pTitle, DRAW_FUNCTION *pfnDraw) {
  // The lock spans the state and the registrations, so a drawing or key that comes in meanwhile
  // waits and then finds the new dialog complete. A dialog already open is replaced without being
  // closed first. With pfnDraw null the layer is drawn through kDialogs.
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  s_pNavEditTitle = pTitle;
  s_eNavEditState = eState;
  U_KEYBOARD_bRegisterKeys(M_NAV, KEYS_BUT_CURSOR, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
  U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
  U_VIEW_bRegisterLayer(pfnDraw != nullptr ? pfnDraw : T_NAV_EDIT_vRender, NAV_EDIT_LAYER, USED_BY_ALL, 0, 0, TRUE,
                        nullptr, nullptr, nullptr);
}

NAV_EDIT_STATE T_NAV_EDIT_eState(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  return s_eNavEditState;
}

// Takes no lock itself: T_NAV_EDIT_vReset calls it with RES_NAV_EDIT held, and a key handler run
// by T_NAV_EDIT_bHandleKeys is under that lock as well.
void T_NAV_EDIT_vResetState(void) {
  // With no dialog open the keys and the layer are left alone. The yes/no questions register their
  // keys for the same mailbox M_NAV, so an unregistration without need could reach theirs.
  if (s_eNavEditState == NAV_EDIT_NONE) return;
  s_eNavEditState = NAV_EDIT_NONE;
  U_KEYBOARD_bUnregisterKeys(M_NAV, KEYS_RELEASED);
  U_VIEW_bUnRegisterLayer(NAV_EDIT_LAYER);
}

// Closes the dialog and sets the sort order back to 0, the latter even when no dialog was open.
// The inner block ends the lock before the database is written.
void T_NAV_EDIT_vReset(U32 u32Priority) {
  {
    L_MUTEX_HOLD hold(RES_NAV_EDIT);
    T_NAV_EDIT_vResetState();
  }
  H_DATABASE_bUpdateEverythingU32(FCID("SNWS"), 0, u32Priority, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

// The lock is held for the whole drawing, so the dialog cannot be closed or exchanged halfway by
// anyone who takes it. The range check protects the table access; an entry without a drawing
// function leaves the bitmap as it is.
void T_NAV_EDIT_vRender(BITMAP *pBitmap, WINDOW_SPECIFICATION * /*psWindowSpec*/) {
  if (pBitmap == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  if (s_eNavEditState >= NAV_EDIT_NUMBER_OF_STATES) return;
  if (NAV_EDIT_RENDER *pfn = kDialogs[s_eNavEditState].pfnRender) pfn(pBitmap);
}

// Offers the key to the open dialog first. TRUE means it was used or refused here, and a redraw
// follows; FALSE leaves it to the caller. The handler runs with the lock held.
BOOLEAN T_NAV_EDIT_bHandleKeys(MSG_KEY_CHANGE *pMsg) {
  if (pMsg == nullptr) return FALSE;
  {
    L_MUTEX_HOLD hold(RES_NAV_EDIT);
    if (s_eNavEditState == NAV_EDIT_NONE || s_eNavEditState >= NAV_EDIT_NUMBER_OF_STATES) return FALSE;
    NAV_EDIT_KEYS *pfn = kDialogs[s_eNavEditState].pfnKeys;
    const bool bUsed = pfn != nullptr && pfn(pMsg) != FALSE;
    if (!bUsed) {
      // These keys do nothing while a dialog is open; the others go on.
      if (s_eNavEditState == NAV_EDIT_NONE || (pMsg->key & KEYS_REFUSED) == 0) return FALSE;
      L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    }
  }
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  return TRUE;
}

// ---- The pieces the dialogs draw with ---------------------------------------------------

void T_NAV_vDrawTitleBoxString(BITMAP *pBitmap, const char *pcTitle) {
  if (pBitmap == nullptr || pcTitle == nullptr) return;
  const S32 W = pBitmap->pixels_wide;
  const FONT_DEF *pFont = std_16x17_font_def_ptr;
  S32 tw = static_cast<S32>(G_STRING_u32GetWidth(pFont, pb(pcTitle)));
  S32 yText = 426;
  // A title that would not fit with 38 pixels to spare is measured again in the smaller font, and
  // its baseline moves up by 2 to stay centred in the box.
  if (tw >= W - 38) {
    pFont = std_11x14_font_def_ptr;
    tw = static_cast<S32>(G_STRING_u32GetWidth(pFont, pb(pcTitle)));
    yText = 428;
  }
  // The box is at least 384 wide and grows only for titles over 344 pixels: a width of 345 gives
  // 345 + 39 = 384, so the size does not jump, and 400 gives 439.
  S32 B = 384;
  if (tw + 38 < W)
    B = tw > 344 ? tw + 39 : 384;
  else
    B = W >= 384 ? W : 384;
  // Centred right of the first 160 pixels, as is the text below. On a bitmap 800 wide, a title of
  // 400 has its box from (800 - 160 - 439) / 2 + 160 = 260 and its text from 280.
  const S32 x = (W - 160 - B) / 2 + 160;
  POINT p{x, 410};
  G_BOX_vDrawRoundedFilled(pBitmap, cColor(COLOR_BACKGROUND), &p, B, 50, 6);
  p = POINT{x + 1, 411};
  G_BOX_vDrawRounded(pBitmap, cColor(COLOR_TEXT), &p, B - 2, 48, 5);
  p = POINT{x + 2, 412};
  G_BOX_vDrawRounded(pBitmap, cColor(COLOR_TEXT), &p, B - 4, 46, 3);
  POINT t{(W - tw - 160) / 2 + 160, yText};
  G_STRING_vPut(pBitmap, cColor(COLOR_TEXT), &t, pFont, pb(pcTitle));
}

// A language out of range or without a text takes the first language's title. The bitmap is
// checked by T_NAV_vDrawTitleBoxString.
void T_NAV_vDrawTitleBox(BITMAP *pBitmap, NAV_EDIT_TEXT pTitle, U32 nLang) {
  if (pTitle == nullptr) return;
  const char *pc = nLang < NUMBER_OF_LANGUAGES ? (*pTitle)[nLang] : nullptr;
  T_NAV_vDrawTitleBoxString(pBitmap, pc != nullptr ? pc : (*pTitle)[0]);
}

// The anchor lies near the right end at larger y: the frame reaches from 70 pixels left of it to 1
// right, and from 14 below its y to 2 above. An anchor at (600, 100) gives x 530 to 601 and y 86
// to 102. With nothing to scroll, no tab is drawn at all.
void T_NAV_vDrawScrollTab(BITMAP *pBitmap, POINT *pAnchor, BOOLEAN bUp, BOOLEAN bDown) {
  if (pBitmap == nullptr || pAnchor == nullptr || (!bUp && !bDown)) return;
  const S32 a = pAnchor->x, b = pAnchor->y;
  const COLOR back = cColor(COLOR_BACKGROUND), panel = cColor(COLOR_PANEL), text = cColor(COLOR_TEXT);
  POINT p{a - 67, b - 10};
  G_BOX_vDrawFilled(pBitmap, panel, &p, 66, 11);
  vRow(pBitmap, panel, b - 11, a - 66, a - 3);
  // The bevel: outer edges light, inner edges dark.
  vRow(pBitmap, back, b + 2, a - 70, a + 1);
  vRow(pBitmap, back, b - 14, a - 70, a + 1);
  POINT l0{a - 70, b - 14}, l1{a - 70, b + 2}, r0{a + 1, b - 14}, r1{a + 1, b + 2};
  G_LINE_vDraw(pBitmap, back, &l0, &l1);
  G_LINE_vDraw(pBitmap, back, &r0, &r1);
  vRow(pBitmap, text, b + 1, a - 69, a);
  vRow(pBitmap, text, b - 13, a - 69, a);
  POINT il0{a - 69, b - 13}, il1{a - 69, b + 1}, ir0{a, b - 13}, ir1{a, b + 1};
  G_LINE_vDraw(pBitmap, text, &il0, &il1);
  G_LINE_vDraw(pBitmap, text, &ir0, &ir1);
  // The row at b - 11 is one pixel shorter at both ends than the panel, and these two dots fill
  // its corners.
  G_PIXEL_vPut(pBitmap, a - 67, b - 11, text);
  G_PIXEL_vPut(pBitmap, a - 2, b - 11, text);
  // Both triangles cover the rows b - 9 to b - 2. The up one starts with its base at the small y
  // and narrows towards larger y, the down one runs the other way.
  if (bUp) vTriangle(pBitmap, a - 65, a - 36, b - 9, 1, 64);
  if (bDown) vTriangle(pBitmap, a - 33, a - 4, b - 2, -1, 64);
}

// Unlike T_NAV_vDrawScrollTab, this tab is drawn even when neither flag is set, then without
// triangles. Here the anchor is the corner at the smallest x and y of the middle box.
void T_NAV_vDrawMoreDownTab(BITMAP *pBitmap, POINT *pAnchor, BOOLEAN bUp, BOOLEAN bDown) {
  if (pBitmap == nullptr || pAnchor == nullptr) return;
  const S32 x = pAnchor->x, y = pAnchor->y;
  POINT p{x - 1, y - 1};
  G_BOX_vDrawRoundedFilled(pBitmap, cColor(COLOR_BACKGROUND), &p, 61, 17, 3);
  G_PIXEL_vPut(pBitmap, x + 59, y + 14, cColor(COLOR_BACKGROUND));
  p = POINT{x, y};
  G_BOX_vDrawRoundedFilled(pBitmap, cColor(COLOR_TEXT), &p, 59, 19, 3);
  p = POINT{x + 2, y + 2};
  G_BOX_vDrawRoundedFilled(pBitmap, cColor(COLOR_PANEL), &p, 55, 15, 2);
  // A base from x + 5 to x + 27 loses 4 pixels per row, so the six rows allowed bring it to its
  // tip; both triangles share the rows y + 5 to y + 10.
  if (bUp) vTriangle(pBitmap, x + 5, x + 27, y + 5, 1, 6);
  if (bDown) vTriangle(pBitmap, x + 31, x + 53, y + 10, -1, 6);
}

void T_NAV_EDIT_vDrawLabel(BITMAP *pBitmap, const char *pcLabel, S32 yBaseline, BOOLEAN bSelected) {
  const FONT_DEF *pFont = std_16x17_font_def_ptr;
  const U32 w = G_STRING_u32GetWidth(pFont, pb(pcLabel));
  // The frame and its fill come before the text, which they would otherwise cover. The frame
  // follows the text's width: a label of 100 pixels occupies 300 to 399 and its frame 295 to 403.
  if (bSelected) {
    POINT p{295, yBaseline - 5};
    G_BOX_vDrawRounded(pBitmap, cColor(COLOR_RIM), &p, w + 9, 27, 3);
    p = POINT{296, yBaseline - 4};
    G_BOX_vDrawFilled(pBitmap, cColor(COLOR_BACKGROUND), &p, w + 7, 25);
  }
  POINT t{300, yBaseline};
  G_STRING_vPut(pBitmap, cColor(COLOR_TEXT), &t, pFont, pb(pcLabel));
}

// The row has its frame whether selected or not; the selection adds the fill and the arrow behind
// the text. The frame is w + 20 wide to hold that arrow, which is placed at w + 301, just after
// the text.
void T_NAV_EDIT_vDrawSaveRow(BITMAP *pBitmap, const char *pcSave, S32 yBaseline, BOOLEAN bSelected) {
  const S32 w = static_cast<S32>(G_STRING_u32GetWidth(std_16x17_font_def_ptr, pb(pcSave)));
  if (bSelected) {
    POINT p{295, yBaseline - 4};
    G_BOX_vDrawFilled(pBitmap, cColor(COLOR_BACKGROUND), &p, static_cast<U32>(w + 18), 25);
    U_MENU_vDrawArrowRight(pBitmap, POINT{w + 301, yBaseline}, 17, cColor(COLOR_TEXT));
  }
  POINT t{300, yBaseline};
  G_STRING_vPut(pBitmap, cColor(COLOR_TEXT), &t, std_16x17_font_def_ptr, pb(pcSave));
  // Drawn last, because the fill of a selected row starts in the same column 295 and would cover
  // the frame's left edge.
  POINT p{295, yBaseline - 5};
  G_BOX_vDrawRounded(pBitmap, cColor(COLOR_RIM), &p, static_cast<U32>(w + 20), 27, 3);
}

// Two outlines, one inside the other, and a filled box within them, each inset by one pixel. The
// heights are converted to unsigned, so h must be greater than 4 or the inner ones wrap round to
// huge values.
void T_NAV_EDIT_vDrawPanel(BITMAP *pBitmap, S32 y, S32 h) {
  POINT p{290, y};
  G_BOX_vDrawRounded(pBitmap, cColor(COLOR_TEXT), &p, 380, static_cast<U32>(h), 5);
  p = POINT{291, y + 1};
  G_BOX_vDrawRounded(pBitmap, cColor(COLOR_TEXT), &p, 378, static_cast<U32>(h - 2), 3);
  p = POINT{292, y + 2};
  G_BOX_vDrawRoundedFilled(pBitmap, cColor(COLOR_PANEL), &p, 376, static_cast<U32>(h - 4), 3);
}

// A missing name counts as 0 pixels wide, in keeping with T_NAV_EDIT_vRenderWyptRteTrkName, which
// draws nothing for it.
U32 T_NAV_EDIT_u32GetWidthWaypointName(const FONT_DEF *pFont, const char *pcName) {
  return pcName != nullptr ? G_STRING_u32GetWidth(pFont, pb(pcName)) : 0;
}

void T_NAV_EDIT_vRenderWyptRteTrkName(BITMAP *pBitmap, COLOR color, POINT *pAnchor, const FONT_DEF *pFont,
                                      const char *pcName) {
  if (pBitmap == nullptr || pAnchor == nullptr || pFont == nullptr || pcName == nullptr) return;
  G_STRING_vPut(pBitmap, color, pAnchor, pFont, pb(pcName));
}

// ---- Names ---------------------------------------------------------------------------------

namespace {

// A language out of range, without an alphabet or with an empty one uses the first alphabet. That
// one is returned unchecked and must not be empty, because the stepping functions take its length
// less one as an index.
const char *pcAlphabet(U32 nLang) {
  const char *pc = nLang < NUMBER_OF_LANGUAGES ? Alphabet[nLang] : nullptr;
  return pc != nullptr && pc[0] != '\0' ? pc : Alphabet[0];
}

// The place of c in the alphabet, -1 when it is not one of its characters.
int nFind(const char *pcAlphabet, char c) {
  // strchr also finds the terminator, so without this test a null character would be given a place
  // just past the last letter.
  if (c == '\0') return -1;
  const char *p = std::strchr(pcAlphabet, c);
  return p == nullptr ? -1 : static_cast<int>(p - pcAlphabet);
}

}  // namespace

// Steps in a ring: with the alphabet ABC, B follows A and A follows C. A character outside the
// alphabet goes to the first one, so a name with foreign characters can still be edited.
char T_NAV_cNextCharInAlphabet(U32 u32Language, char c) {
  const char *pc = pcAlphabet(u32Language);
  const int i = nFind(pc, c);
  const int last = static_cast<int>(std::strlen(pc)) - 1;
  return pc[(i < 0 || i == last) ? 0 : i + 1];
}

char T_NAV_cPrevCharInAlphabet(U32 u32Language, char c) {
  const char *pc = pcAlphabet(u32Language);
  const int i = nFind(pc, c);
  const int last = static_cast<int>(std::strlen(pc)) - 1;
  // The first character (0) and an unknown one (-1) both lead to the last: with ABC, the one
  // before A is C, and so is the one before a question mark.
  return pc[i <= 0 ? last : i - 1];
}

// Returns -1, 0 or 1. Only A to Z are folded; other characters compare by their byte value, so
// accented letters keep their case. "Ab" equals "aB", and "ab" comes before "abc" because its
// terminator is the smaller byte. Neither pointer may be null.
int T_NAV_EDIT_nStrcmpIgnoreCase(const char *s1, const char *s2) {
  auto fold = [](char c) {
    // Unsigned, so that bytes above 127 sort after the ASCII letters whether or not plain char is
    // signed.
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
  };
  for (;; ++s1, ++s2) {
    const unsigned char a = fold(*s1), b = fold(*s2);
    if (a != b) return a > b ? 1 : -1;
    // Reached only when both bytes are equal, so one test for the terminator ends both strings
    // before either is read past its end.
    if (a == '\0') return 0;
  }
}
