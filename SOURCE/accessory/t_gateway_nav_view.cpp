// The link screens on layer 289: the set-up and sync menus, the questions
// and the status screen, drawn from the view state the task keeps.
#include <algorithm>
#include <cstdio>

#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_bitmap.h"
#include "graphics/g_bmp.h"
#include "graphics/g_box.h"
#include "menu/u_menu.h"
#include "runtime/u_reset.h"
#include "t_gateway_nav_task.h"

namespace gateway_nav {

// Turns the link's view state into pixels. One entry point takes the screen lock, reads the state
// once, works out where the column starts and hands over to helpers that stack a title, menu,
// question, status or summary box. Later boxes cover earlier ones, so the order of calls decides
// what stays visible. Heights count upwards from the bottom of the bitmap. Drawing has one side
// effect kept between calls: the sync icon counter below moves on with each redraw while a sync
// runs on a sync view.
U16 s_u16SyncIconCnt = 0;

// Fills aLines from the top and returns how many lines were written. The caller's array must have
// room for 14: the twelve count rows plus the two "No Change" lines.
int nSyncSummary(const MESHLANE_SYNC_RESULTS *r, BOOLEAN bInitiatedLocal,
                 char aLines[SYNC_SUMMARY_MAX_LINES][SYNC_SUMMARY_LINE]) {
  int n = 0;
  if (!r->bUnitChanged) std::snprintf(aLines[n++], SYNC_SUMMARY_LINE, "No Change in Unit Data");
  const struct {
    U16 u16Count;
    const char *pcWhat, *pcHow;
  } kRows[] = {
      {r->u16UnitWayptShares, "Waypoints", "Shared"},
      {r->u16UnitWayptLocks, "Waypoints", "Locked"},
      {r->u16UnitWayptAdds, "Waypoints", "added to Unit"},
      {r->u16UnitWayptDels, "Waypoints", "removed from Unit"},
      {r->u16mLinkWayptAdds, "Waypoints", "added to Meshlane"},
      {r->u16mLinkWayptDels, "Waypoints", "removed from Meshlane"},
      {r->u16UnitRouteShares, "Routes", "Shared"},
      {r->u16UnitRouteLocks, "Routes", "Locked"},
      {r->u16UnitRouteAdds, "Routes", "added to Unit"},
      {r->u16UnitRouteDels, "Routes", "removed from Unit"},
      {r->u16mLinkRouteAdds, "Routes", "added to Meshlane"},
      {r->u16mLinkRouteDels, "Routes", "removed from Meshlane"},
  };
  // Rows with a zero count are left out, so the summary lists just what happened. The count is
  // padded to four places: 3 shared waypoints give "   3 Waypoints Shared".
  for (const auto &k : kRows)
    if (k.u16Count != 0) std::snprintf(aLines[n++], SYNC_SUMMARY_LINE, "%4d %s %s", k.u16Count, k.pcWhat, k.pcHow);
  if (!r->bmLinkChanged && bInitiatedLocal) std::snprintf(aLines[n++], SYNC_SUMMARY_LINE, "No Change in Meshlane Data");
  return n;
}

// Returns -1, leaving the counter where it was, unless a sync view is up and a local or remote
// sync runs. Otherwise it steps the counter and returns it, wrapping to 0 at SYNC_ICON_FRAMES.
int nNextSyncIconFrame(U32 eViewState) {
  if (eViewState != GWNAVDATA_SYNC_COMPLETE && eViewState != GWNAVDATA_SYNC_VIEW) return -1;
  if (!s_bLocalSyncInProgress && !s_bRemoteSyncInProgress) return -1;
  s_u16SyncIconCnt = static_cast<U16>((s_u16SyncIconCnt + 1) % SYNC_ICON_FRAMES);
  return s_u16SyncIconCnt;
}

}  // namespace gateway_nav

using namespace gateway_nav;

namespace {

constexpr int COL_SHADE = 128, COL_SHADE_RIM = 130, COL_SHADE_TEXT = 131;
constexpr int COL_TEXT = 32, COL_FRAME = 64, COL_ITEM = 65, COL_RIM = 67, COL_MENU_TEXT = 68, COL_QUESTION = 71;
constexpr S32 COLUMN_W = 380;
constexpr COLOR MID_GREY = 0x8410;
const char *const kParticipateMsg =
    "Choose how to participate in the navigation network.  Changes can be made on the Meshlane menu at any time.";
const char *const kChangesMsg = "Changes have been made outside of the network.  Please choose which data to keep.";

COLOR Col(int index) { return gCOLOR_pcolColorTable[index]; }
const BYTE *Bytes(const char *s) { return reinterpret_cast<const BYTE *>(s); }

// The point is the lower left corner, so a box at y 355 with height 30 reaches up to 385.
void Box(BITMAP *b, int colour, S32 x, S32 y, S32 w, S32 h) {
  POINT p{x, y};
  G_BOX_vDrawRoundedFilled(b, Col(colour), &p, static_cast<U32>(w), static_cast<U32>(h), 3);
}

// A text centred in w pixels from x.
void Centred(BITMAP *b, int colour, const FONT_DEF *f, S32 x, S32 w, S32 y, const char *text) {
  // A text wider than w makes the offset negative and sticks out equally on both sides; nothing is
  // clipped here.
  const S32 tw = static_cast<S32>(G_STRING_u32GetWidth(f, Bytes(text)));
  POINT p{x + (w - tw) / 2, y};
  G_STRING_vPut(b, Col(colour), &p, f, Bytes(text));
}

// A text broken into lines of at most w pixels at its blanks, each line cut
// to 100 characters, drawn centred from the baseline y downwards.
S32 Wrapped(BITMAP *b, int colour, S32 x, S32 w, S32 y, const char *text) {
  const FONT_DEF *f = std_11x14_font_def_ptr;
  char line[102];
  while (*text != '\0') {
    while (*text == ' ') ++text;
    // n counts the characters tried and fit remembers the last word end that still fitted. If
    // "Erase Meshlane" gets too wide at its eighth character, n falls back to 7 while fit stays 5:
    // "Erase" is drawn and the next line starts at "Meshlane", its leading blank skipped.
    size_t n = 0, fit = 0;
    while (text[n] != '\0' && n < 100) {
      ++n;
      std::snprintf(line, sizeof line, "%.*s", static_cast<int>(n), text);
      if (static_cast<S32>(G_STRING_u32GetWidth(f, Bytes(line))) > w) {
        --n;
        break;
      }
      if (text[n] == ' ' || text[n] == '\0') fit = n;
    }
    // Taking at least one character keeps the outer loop advancing even when a single character is
    // wider than w.
    if (fit == 0) fit = n > 0 ? n : 1;  // a word wider than the line is cut
    std::snprintf(line, sizeof line, "%.*s", static_cast<int>(fit), text);
    Centred(b, colour, f, x, w, y, line);
    y -= 20;
    text += fit;
  }
  return y;
}

// Entry 0 of the text table is used whatever language is set; a missing table gives an empty text.
const char *English(MENU_TEXT_TABLE t) { return t != nullptr ? (*t)[0] : ""; }

void vTitle(BITMAP *b, S32 x0, const char *pcTitle) {
  // Three nested boxes, each one pixel further in, leave two thin borders around the title. They
  // must be painted from the outside in, or the larger ones would hide the smaller.
  Box(b, COL_FRAME, x0 - 3, 355, COLUMN_W + 2, 30);
  Box(b, COL_RIM, x0 - 2, 356, COLUMN_W, 28);
  Box(b, COL_FRAME, x0 - 1, 357, COLUMN_W - 2, 26);
  Centred(b, COL_MENU_TEXT, std_11x14_font_def_ptr, x0 - 1, COLUMN_W - 2, 363, pcTitle);
}

void vMenu(BITMAP *b, S32 x0, const char *pcTitle, const char *pcDescription) {
  vTitle(b, x0, pcTitle);
  Box(b, COL_ITEM, x0 - 1, 262, COLUMN_W - 2, 88);
  Wrapped(b, COL_TEXT, x0 + 4, COLUMN_W - 12, 332, pcDescription);
  for (int i = 0; i < s_CurMenuCtrl.s8Count; ++i) {
    // Rows go down in steps of 36: item 0 sits at 222, item 1 at 186. Each rim is 30 high, which
    // leaves a gap of 6.
    const S32 y = 222 - 36 * i;
    const bool bSelected = i == s_CurMenuCtrl.s8Cursor;
    Box(b, COL_RIM, x0 - 2, y - 1, COLUMN_W, 30);
    Box(b, bSelected ? COL_FRAME : COL_ITEM, x0 - 1, y, COLUMN_W - 2, 28);
    Centred(b, COL_MENU_TEXT, std_11x14_font_def_ptr, x0, COLUMN_W - 2, y + 7, English(s_CurMenuCtrl.pItems[i]->pText));
  }
}

// Must be drawn after the menu or status it belongs to. The box spans 99 to 211 and so covers most
// of the second menu row, while the first, from 221 up, stays visible.
void vQuestion(BITMAP *b, S32 x0, const char *pcText) {
  Box(b, COL_RIM, x0 - 2, 99, COLUMN_W, 112);
  Box(b, COL_QUESTION, x0 - 1, 100, COLUMN_W - 2, 110);
  Wrapped(b, COL_TEXT, x0 + 4, COLUMN_W - 12, 185, pcText);
  Centred(b, COL_TEXT, std_11x14_font_def_ptr, x0, COLUMN_W - 2, 110, "Confirm:  Yes >   < No");
}

// The summary of the synchronisation, boxed over the status screen.
void vSummary(BITMAP *b, S32 x0) {
  if (s_ptSyncResults == nullptr) return;
  char lines[SYNC_SUMMARY_MAX_LINES][SYNC_SUMMARY_LINE];
  const int n = nSyncSummary(s_ptSyncResults, s_bSyncInitiatedLocal, lines);
  const FONT_DEF *f = std_11x14_font_def_ptr;
  const S32 fh = static_cast<S32>(G_FONTS_u32GetHeight(f));
  S32 v = 0;
  for (int i = 0; i < n; ++i) v = std::max(v, static_cast<S32>(G_STRING_u32GetWidth(f, Bytes(lines[i]))));
  // The width adds 15 pixels on each side of the longest line. With 3 lines and a font height of
  // 14, h is 3 * 16 + 22 = 70 and the lines start 48, 32 and 16 above the box's lower edge.
  const S32 w = v + 30, h = n * (fh + 2) + 22;
  // Centred on the column across, but on the whole bitmap in height.
  const S32 x = x0 + (COLUMN_W - w) / 2, y = (b->pixels_high - h) / 2;
  Box(b, COL_SHADE_RIM, x, y, w, h);
  Box(b, COL_SHADE, x + 2, y + 2, w - 4, h - 4);
  for (int i = 0; i < n; ++i) {
    POINT p{x + 15, y + n * (fh + 2) + 14 - fh - i * (fh + 2)};
    G_STRING_vPut(b, Col(COL_SHADE_TEXT), &p, f, Bytes(lines[i]));
  }
}

void vStatus(BITMAP *b, S32 x0) {
  const MESHLANE_STATUS &s = s_MlinkStatus;
  vTitle(b, x0,
         s_bLocalSyncInProgress    ? "Local Sync In Progress"
         : s_bRemoteSyncInProgress ? "Remote Sync In Progress"
                                   : "Meshlane Status");
  char line[96];
  Box(b, COL_ITEM, x0 - 1, 190, COLUMN_W - 2, 150);
  std::snprintf(line, sizeof line, "Meshlane  Wypts %d Full %d Empty", s.mLnkWyptFull, s.mLnkWyptEmpty);
  Centred(b, COL_MENU_TEXT, std_11x14_font_def_ptr, x0, COLUMN_W - 2, 310, line);
  std::snprintf(line, sizeof line, "Meshlane  Routes %d Full %d Empty", s.mLnkRteFull, s.mLnkRteEmpty);
  Centred(b, COL_MENU_TEXT, std_11x14_font_def_ptr, x0, COLUMN_W - 2, 285, line);
  std::snprintf(line, sizeof line, "Unit 1  Wypts %d Shared %d Locked", s.u1WyptShared, s.u1WyptLocked);
  Centred(b, COL_MENU_TEXT, std_11x14_font_def_ptr, x0, COLUMN_W - 2, 255, line);
  std::snprintf(line, sizeof line, "Unit 2  Wypts %d Shared %d Locked", s.u2WyptShared, s.u2WyptLocked);
  Centred(b, COL_MENU_TEXT, std_11x14_font_def_ptr, x0, COLUMN_W - 2, 230, line);
  std::snprintf(line, sizeof line, "Routes  %d / %d Shared", s.u1RteShared, s.u2RteShared);
  Centred(b, COL_MENU_TEXT, std_11x14_font_def_ptr, x0, COLUMN_W - 2, 205, line);
}

}  // namespace

void T_GATEWAY_NAV_vDrawSyncView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  L_MUTEX_HOLD hold(LOCK_GATEWAY_SCREENS);
  // Read once, so that the tests, the switch and the animation step agree even if the task changes
  // the state during the draw.
  const U32 eState = s_eNavDataViewState.load();
  // Both comparisons depend on the numeric order of the GWNAVDATA values; moving or inserting one
  // changes which views clear the menus and get the grey background.
  if (eState > GWNAVDATA_SYNC_COMPLETE) U_MENU_vClearMenus();
  if (eState > GWNAVDATA_CONFIRM_2) G_BMP_vSet(pBitmap, MID_GREY);
  // Centres a block 540 wide and starts the column 160 into it, so the column's 380 pixels end at
  // the block's right edge. A bitmap 800 wide gives 130 + 160 = 290.
  const S32 x0 = (pBitmap->pixels_wide - 540) / 2 + 160;
  switch (eState) {
    case GWNAVDATA_STATUS_VIEW:
    case GWNAVDATA_SYNC_VIEW:
      vStatus(pBitmap, x0);
      break;
    case GWNAVDATA_SYNC_COMPLETE:
      vStatus(pBitmap, x0);
      vSummary(pBitmap, x0);
      break;
    case GWNAVDATA_OVERWRITE_NETWORK:
      vMenu(pBitmap, x0, "Meshlane Sync", kChangesMsg);
      vQuestion(pBitmap, x0, "Overwrite data on network and put this unit's data on it?");
      break;
    case GWNAVDATA_OVERWRITE_UNIT:
      vMenu(pBitmap, x0, "Meshlane Sync", kChangesMsg);
      vQuestion(pBitmap, x0, "Overwrite data on this unit and put network data on it?");
      break;
    case GWNAVDATA_CONFIRM_1:
      vQuestion(pBitmap, x0, "Erase Meshlane");
      break;
    case GWNAVDATA_CONFIRM_2:
      vQuestion(pBitmap, x0, "Stop participating on the Meshlane and erase all data stored on the Meshlane?");
      break;
    case GWNAVDATA_CONFIRM_3:
      vStatus(pBitmap, x0);
      vQuestion(pBitmap, x0, "Cancel sync and stop participating?");
      break;
    case GWNAVDATA_SETUP_MENU:
      vMenu(pBitmap, x0, "Meshlane Setup", kParticipateMsg);
      break;
    case GWNAVDATA_SYNC_MENU:
      vMenu(pBitmap, x0, "Meshlane Sync", kChangesMsg);
      break;
    // A valid state with nothing to draw; it needs its own case to stay out of the default branch.
    case GWNAVDATA_NO_VIEW:
      break;
    // A state without a case above resets the unit, so a new view value must be added to this
    // switch before the task can set it.
    default:
      ERROR_error(__FILE__, __LINE__, "Error Meshlane View Not Valid");
      U_RESET_vReset();
      break;
  }
  // The animation's icons are not drawn yet; its frame advances per redraw.
  nNextSyncIconFrame(eState);
}
