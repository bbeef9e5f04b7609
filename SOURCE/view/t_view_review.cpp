// Drawing the capture review view (layer 71): the thumbnails with their arrows
// and scroll bar, the full image, and the information box and text of the
// current entry. Runs in the view task's thread.
#include <cstdio>
#include <cstring>

#include "CHARTLIB/nv_math.h"
#include "database/h_database.h"
#include "dialog/u_dialog.h"
#include "fcid.h"
#include "gfx_assets/g_icondata.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_bmp.h"
#include "graphics/g_box.h"
#include "info/t_info.h"
#include "nav/u_datum.h"
#include "nav/u_nav.h"
#include "t_view_capture.h"
#include "t_view_private.h"
#include "texts/text_tables.h"

namespace {

// Paints one whole frame per call from the shared g_review state, and
// T_VIEW_vDrawCaptureReviewView chooses the page by eSRViewState. The background or image goes
// down first, then the border, then icons and text, because later drawing covers earlier drawing.
// Coordinates grow upward, so a larger y is higher on the screen. Drawing also writes back to
// g_review: the list page refills its slots, counts those shown and handles deletions, and the
// scroll state is cleared at the end of the frame.
constexpr U32 COLOR_TEXT_DARK = 32;
constexpr U32 COLOR_SCROLL_TRACK = 33;
constexpr U32 COLOR_PAGE = 34;
constexpr U32 COLOR_LIGHT = 35;
constexpr U32 COLOR_MARK = 36;
constexpr U32 COLOR_INFO_FILL = 128;
constexpr U32 COLOR_INFO_TEXT = 131;

// The COLOR_ constants are not passed to the graphics calls directly; they are translated through
// this first.
constexpr auto C = T_VIEW_colorOf;
constexpr auto TextWidth = T_VIEW_s32TextWidth;
const BYTE *B(const char *s) { return reinterpret_cast<const BYTE *>(s); }
S32 W(const ICON &i) { return static_cast<S32>(G_ICON_u32GetWidth(&i)); }
S32 H(const ICON &i) { return static_cast<S32>(G_ICON_u32GetHeight(&i)); }

void Icon(BITMAP *pBitmap, const ICON &icon, S32 x, S32 y) {
  POINT at{x, y};
  G_ICON_vPut(pBitmap, &icon, &at);
}
void Box(BITMAP *pBitmap, U32 color, S32 x, S32 y, U32 w, U32 h, bool bFilled) {
  POINT at{x, y};
  if (bFilled) {
    G_BOX_vDrawFilled(pBitmap, C(color), &at, w, h);
  } else {
    G_BOX_vDraw(pBitmap, C(color), &at, w, h);
  }
}
void Text(BITMAP *pBitmap, U32 color, S32 x, S32 y, const FONT_DEF *pFont, const char *s) {
  POINT at{x, y};
  G_STRING_vPut(pBitmap, C(color), &at, pFont, B(s));
}

const ICON &Either(bool bHighlight, const ICON &highlighted, const ICON &plain) {
  return bHighlight ? highlighted : plain;
}

// An empty slot is either a null pointer or an entry of type THUMBNAIL_NONE, so both are tested.
bool Holds(const THUMBNAIL_HEADER_TYPE *p) { return p != nullptr && p->eType != THUMBNAIL_NONE; }
// Does not test for null: call it only on an entry that passed Holds. An image counts only when
// its thumbnail has the right size.
bool Proper(const THUMBNAIL_HEADER_TYPE *p) {
  return p->eType == THUMBNAIL_RECORDING_TYPE || (p->eType == THUMBNAIL_IMAGE_TYPE && !p->bWrongSizeThumbnail);
}

// The slot's thumbnail pixels, row 0 of the data at its lowest line.
void DrawThumbnailPixels(BITMAP *pBitmap, const THUMBNAIL_DATA_FILE *pData, S32 y0) {
  // Copies T_VIEW_SLOT_W * T_VIEW_SLOT_H values without scaling, so DrawSlot comes here only when
  // bWrongSizeThumbnail is clear.
  for (U32 k = 0; k < T_VIEW_SLOT_H; ++k)
    for (U32 j = 0; j < T_VIEW_SLOT_W; ++j)
      G_PIXEL_vPut(pBitmap, T_VIEW_SLOT_X + static_cast<S32>(j), y0 + static_cast<S32>(k),
                   pData->ImageData[k * T_VIEW_SLOT_W + j]);
}

void DrawSlot(BITMAP *pBitmap, const THUMBNAIL_HEADER_TYPE *p, S32 y, bool bCurrent) {
  if (p->eType == THUMBNAIL_IMAGE_TYPE && !p->bWrongSizeThumbnail) {
    // The filled box is 3 pixels larger on each side and must be drawn first; the thumbnail then
    // covers its middle and leaves a frame.
    Box(pBitmap, bCurrent ? COLOR_MARK : COLOR_INFO_TEXT, T_VIEW_SLOT_X - 3, y - 3, T_VIEW_SLOT_W + 6,
        T_VIEW_SLOT_H + 6, true);
    DrawThumbnailPixels(pBitmap, p->snapshot, y);
    return;
  }
  // Whatever is neither a recording nor a right-sized image gets the improper-screen icon.
  const ICON &icon = p->eType == THUMBNAIL_RECORDING_TYPE ? recording_thumbnail_icon : improper_screen_icon;
  // The casts keep the difference signed, so an icon larger than the slot is still centred instead
  // of wrapping to a huge offset.
  const S32 ix = T_VIEW_SLOT_X + (static_cast<S32>(T_VIEW_SLOT_W) - W(icon)) / 2;
  const S32 iy = y + (static_cast<S32>(T_VIEW_SLOT_H) - H(icon)) / 2;
  Icon(pBitmap, icon, ix, iy);
  // Three nested outlines: i = 0 lies 1 pixel outside the slot, i = 2 lies 3 pixels outside,
  // matching the image frame's outer size.
  if (bCurrent)
    for (S32 i = 0; i < 3; ++i)
      Box(pBitmap, COLOR_MARK, T_VIEW_SLOT_X - 1 - i, y - 1 - i, T_VIEW_SLOT_W + 2 + 2 * i, T_VIEW_SLOT_H + 2 + 2 * i,
          false);
  if (p->eType == THUMBNAIL_RECORDING_TYPE && p->recording->RecordingStartWaypoint.sName[0] != '\0') {
    char name[12];
    // Keeps at most 11 characters plus the terminator, then cuts at the first dot among them:
    // "DOCK.WPT" shows as "DOCK".
    std::snprintf(name, sizeof name, "%.11s", p->recording->RecordingStartWaypoint.sName);
    if (char *dot = std::strchr(name, '.')) *dot = '\0';
    const S32 x = T_VIEW_SLOT_X + (static_cast<S32>(T_VIEW_SLOT_W) - TextWidth(std_11x14_font_def_ptr, name)) / 2;
    Text(pBitmap, COLOR_MARK, x, iy + 3, std_11x14_font_def_ptr, name);
  }
}

void DrawScrollBar(BITMAP *pBitmap) {
  const THUMBNAIL_SCROLL_INFO &s = g_review.scroll;
  const bool up = s.eScrollState == THUMBNAIL_SCROLL_STATE_UP, down = s.eScrollState == THUMBNAIL_SCROLL_STATE_DOWN;
  const bool sel = up || down;
  Icon(pBitmap, Either(up, scroll_up_arrow_sel_icon, scroll_up_arrow_icon), 6, 457);
  Icon(pBitmap, Either(down, scroll_down_arrow_sel_icon, scroll_down_arrow_icon), 6, 6);
  Box(pBitmap, COLOR_SCROLL_TRACK, 7, 23, 19, 434, true);
  const S32 n = static_cast<S32>(T_MMC_u32ThumbNailsInList());
  // Leaves before the divisions by n below; the arrows and the track are already drawn.
  if (n == 0) return;
  // The lowest slot shown.
  S32 p = static_cast<S32>(s.u32TopThumbNailPosition);
  if (Holds(g_review.psNextThumbnail)) p = static_cast<S32>(s.u32MiddleThumbNailPosition);
  if (Holds(g_review.psNextNextThumbnail)) p = static_cast<S32>(s.u32BottomThumbNailPosition);
  // The thumb's lower edge follows the lowest slot shown. With n = 10 and p = 3, 30 percent is
  // passed, so y = 23 + 70 * 434 / 100 = 326; at p = n it rests on the track's bottom, 23.
  const S32 y = 23 + (100 - p * 100 / n) * 434 / 100;
  // Three slots' share of the 434-pixel track: n = 10 gives 30 * 434 / 100 = 130, and n up to 3
  // fills the track. Above 100 entries the integer result drops below 10 and the minimum applies.
  S32 length = (n < 3 ? 43400 : (300 / n) * 434) / 100;
  if (length < 10) length = 10;
  Icon(pBitmap, Either(sel, scroll_indicator_bottom_sel_icon, scroll_indicator_bottom_icon), 6, y);
  // At the minimum length of 10 this loop runs zero times, and the two end pieces sit 5 pixels
  // apart.
  for (S32 k = 5; k <= length - 6; ++k)
    Icon(pBitmap, Either(sel, scroll_indicator_middle_sel_icon, scroll_indicator_middle_icon), 6, y + k);
  Icon(pBitmap, Either(sel, scroll_indicator_top_sel_icon, scroll_indicator_top_icon), 6, y + length - 5);
}

// The arrows, the information and the progress panel of the current slot.
void DrawCurrentDecorations(BITMAP *pBitmap) {
  // The caller must have checked that the current slot holds an entry; p is used without a test.
  const THUMBNAIL_HEADER_TYPE *p = g_review.psCurrentThumbnail;
  const THUMBNAIL_SCROLL_INFO &s = g_review.scroll;
  const S32 y = T_VIEW_SLOT_Y[0];
  const S32 centre = T_VIEW_SLOT_X + static_cast<S32>(T_VIEW_SLOT_W) / 2;
  // The arrow also appears at position 1, where there need be no previous entry; the down arrow
  // does the same at the last position.
  if (g_review.ePreviousThumbNail != THUMBNAIL_NONE || s.u32TopThumbNailPosition == 1) {
    const ICON &up = Either(s.eScrollState == THUMBNAIL_SCROLL_STATE_UP, arrow_up_highlight_icon, arrow_up_icon);
    Icon(pBitmap, up, centre - W(up) / 2, 442);
  }
  if (Holds(g_review.psNextThumbnail) || s.u32TopThumbNailPosition == T_MMC_u32ThumbNailsInList()) {
    const ICON &down =
        Either(s.eScrollState == THUMBNAIL_SCROLL_STATE_DOWN, arrow_down_highlight_icon, arrow_down_icon);
    // Subtracting the height keeps the arrow's top edge at 308 whatever the icon's size.
    Icon(pBitmap, down, centre - W(down) / 2, 308 - H(down));
  }
  // A wrong-sized image gets neither the right arrow nor the zoom icon.
  if (Proper(p)) {
    const ICON &right =
        Either(s.eScrollState == THUMBNAIL_SCROLL_STATE_RIGHT, arrow_right_highlight_icon, arrow_right_icon);
    Icon(pBitmap, right, 243, y + (static_cast<S32>(T_VIEW_SLOT_H) - H(right)) / 2);
    const ICON &next = p->eType == THUMBNAIL_IMAGE_TYPE ? Zoom_in_icon : start_playback_icon;
    Icon(pBitmap, next, 243 + W(right) + 4, y + (static_cast<S32>(T_VIEW_SLOT_H) - H(next)) / 2);
  }
  const bool bRecording = p->eType == THUMBNAIL_RECORDING_TYPE;
  // The box is filled, so it has to come before the text that lies in it.
  T_VIEW_vDrawImageInfoBox(pBitmap, bRecording ? TRUE : FALSE);
  T_VIEW_vDrawRecPlayInfoText(pBitmap, p);
  T_VIEW_vDrawProgressBar(pBitmap, p);
}

void DrawThumbnails(BITMAP *pBitmap) {
  // Must run before the pointers are copied into slots, or the frame would show the entries from
  // before the refill.
  T_VIEW_vFillSlots(pBitmap);
  THUMBNAIL_HEADER_TYPE *const slots[3] = {g_review.psCurrentThumbnail, g_review.psNextThumbnail,
                                           g_review.psNextNextThumbnail};
  g_review.scroll.nThumbNailsDisplayed = 0;
  for (int i = 0; i < 3; ++i) {
    if (!Holds(slots[i])) continue;
    ++g_review.scroll.nThumbNailsDisplayed;
    DrawSlot(pBitmap, slots[i], T_VIEW_SLOT_Y[i], i == 0);
    if (i == 0) {
      // Cleared only when the current slot holds an entry, and before the deletions are handled
      // below.
      g_review.bAllDeleted = false;
      DrawCurrentDecorations(pBitmap);
    }
  }
  if (g_review.scroll.nThumbNailsDisplayed > 0) DrawScrollBar(pBitmap);
  T_VIEW_vHandleDeletions(pBitmap);
}

void DrawFullImage(BITMAP *pBitmap) {
  // The pointer is loaded once, so the test and the copy use the same bitmap. With an image
  // loaded, psCurrentThumbnail must be set too.
  BITMAP *pImage = g_review.pFileImage.load();
  if (pImage != nullptr && g_review.psCurrentThumbnail->eType == THUMBNAIL_IMAGE_TYPE) {
    G_BMP_vCopyRegion(pImage, pBitmap, 0, 0, static_cast<PIXEL>(G_SCREEN_WIDTH));
  } else {
    G_BMP_vSet(pBitmap, C(COLOR_PAGE));
  }
  // Comes after the copy, which would otherwise paint over the border.
  T_VIEW_vDrawSnapshotPreviewBorder(pBitmap);
  const THUMBNAIL_SCROLL_STATE e = g_review.scroll.eScrollState;
  const ICON &up = Either(e == THUMBNAIL_SCROLL_STATE_UP, arrow_up_highlight_icon, arrow_up_icon);
  const ICON &down = Either(e == THUMBNAIL_SCROLL_STATE_DOWN, arrow_down_highlight_icon, arrow_down_icon);
  const ICON &left = Either(e == THUMBNAIL_SCROLL_STATE_LEFT, arrow_left_highlight_icon, arrow_left_icon);
  Icon(pBitmap, up, 400 - W(up) / 2, 473 - H(up));
  Icon(pBitmap, down, 400 - W(down) / 2, 7);
  Icon(pBitmap, Zoom_out_icon, 7, 240 - H(Zoom_out_icon) / 2);
  Icon(pBitmap, left, 7 + W(Zoom_out_icon) + 2, 240 - H(left) / 2);
}

void DrawRecordingOrPlayback(BITMAP *pBitmap) {
  G_BMP_vSet(pBitmap, C(COLOR_PAGE));
  T_VIEW_vDrawSnapshotPreviewBorder(pBitmap);
  // Runs before the text and progress bar are drawn, so what it updates shows in this same frame.
  T_VIEW_vUpdateRecPlayPingData();
  T_VIEW_vDrawImageInfoBox(pBitmap, TRUE);
  T_VIEW_vDrawRecPlayInfoText(pBitmap, g_review.psCurrentThumbnail);
  T_VIEW_vDrawProgressBar(pBitmap, g_review.psCurrentThumbnail);
  const ICON &icon = recording_thumbnail_icon;
  // The same centring as in DrawSlot, so the icon stands where the list shows a current recording.
  Icon(pBitmap, icon, T_VIEW_SLOT_X + (static_cast<S32>(T_VIEW_SLOT_W) - W(icon)) / 2,
       T_VIEW_SLOT_Y[0] + (static_cast<S32>(T_VIEW_SLOT_H) - H(icon)) / 2);
}

}  // namespace

// Five nested outlines, from 800 x 480 at (0, 0) to 792 x 472 at (4, 4), then a light one just
// inside at (5, 5).
void T_VIEW_vDrawSnapshotPreviewBorder(BITMAP *pBitmap) {
  for (S32 i = 0; i < 5; ++i)
    Box(pBitmap, COLOR_MARK, i, i, static_cast<U32>(800 - 2 * i), static_cast<U32>(480 - 2 * i), false);
  Box(pBitmap, COLOR_LIGHT, 5, 5, 790, 470, false);
}

void T_VIEW_vDrawEmptyListMessage(BITMAP *pBitmap) {
  const FONT_DEF *pFont = std_16x17_font_def_ptr;
  const char *pcText = REVIEW_No_Images_Found[nCurrentLanguage()];
  const S32 s32Box = TextWidth(pFont, pcText) + 10;
  // The anchor lies half a box width left of x = 480: text 200 wide gives a box of 210 and an
  // anchor at 375.
  POINT anchor{(800 + 160 - s32Box) / 2, 240};
  U_DIALOG_vDrawMessageBlockOutlined(pBitmap, pcText, pFont, 0, JUSTIFICATION_CENTER, JUSTIFICATION_BOTTOM, &anchor,
                                     static_cast<U32>(s32Box), C(COLOR_LIGHT), C(COLOR_TEXT_DARK), C(COLOR_TEXT_DARK));
  const char *pcTitle = REVIEW_View_Name[nCurrentLanguage()];
  Text(pBitmap, COLOR_TEXT_DARK, (800 - 14 - TextWidth(pFont, pcTitle)) / 2,
       static_cast<S32>(G_FONTS_u32GetHeight(pFont)) / 2 + 7, pFont, pcTitle);
}

void T_VIEW_vDrawImageInfoBox(BITMAP *pBitmap, BOOLEAN bTwoRows) {
  // Both sizes end at y = 434, so the second row is added below the first and the upper row stays
  // in place.
  const U32 h = bTwoRows ? 120 : 60;
  const S32 y = bTwoRows ? 314 : 374;
  Box(pBitmap, COLOR_INFO_FILL, 310, y, 474, h, true);
  Box(pBitmap, COLOR_MARK, 309, y - 1, 476, h + 2, false);
  Box(pBitmap, COLOR_MARK, 308, y - 2, 478, h + 4, false);
  Box(pBitmap, COLOR_INFO_FILL, 307, y - 3, 480, h + 6, false);
  for (S32 rowY = y; rowY < y + static_cast<S32>(h); rowY += 60) {
    // Columns are 158 wide, so they meet at 468 and 626; each 2-pixel divider straddles its
    // boundary.
    Box(pBitmap, COLOR_MARK, 467, rowY, 2, 60, true);
    Box(pBitmap, COLOR_MARK, 625, rowY, 2, 60, true);
  }
  // Each piece stops one pixel short of the column dividers: the first covers 312 to 465, and the
  // divider starts at 467.
  if (bTwoRows)
    for (S32 x : {312, 470, 628}) Box(pBitmap, COLOR_MARK, x, 373, 154, 2, true);
}

// Cells are numbered from the upper left, three to a row. k = 4 is the middle of the lower row: x
// = 310 + 158 + 79 = 547, y = 374 - 60 = 314. Without a bottom text, the top text moves to the
// middle of the cell.
void T_VIEW_vDrawInfoCell(BITMAP *pBitmap, U32 k, const char *pcTop, const char *pcBottom) {
  const FONT_DEF *pFont = std_11x14_font_def_ptr;
  const S32 x = 310 + 158 * static_cast<S32>(k % 3) + 79;
  const S32 y = 374 - 60 * static_cast<S32>(k / 3);
  if (pcBottom == nullptr) {
    if (pcTop != nullptr) Text(pBitmap, COLOR_INFO_TEXT, x - TextWidth(pFont, pcTop) / 2, y + 22, pFont, pcTop);
    return;
  }
  if (pcTop != nullptr) Text(pBitmap, COLOR_INFO_TEXT, x - TextWidth(pFont, pcTop) / 2, y + 34, pFont, pcTop);
  Text(pBitmap, COLOR_INFO_TEXT, x - TextWidth(pFont, pcBottom) / 2, y + 10, pFont, pcBottom);
}

void T_VIEW_vDrawTimeCell(BITMAP *pBitmap, U32 k, U32 u32Seconds) {
  char sTime[INFO_VALUE_STRING_SIZE] = "", sDate[INFO_VALUE_STRING_SIZE] = "";
  T_INFO_vFormatTime(static_cast<time_t>(u32Seconds), TRUE, TRUE, sTime, sDate, nullptr);
  T_VIEW_vDrawInfoCell(pBitmap, k, sTime, sDate);
}

void T_VIEW_vDrawPositionCell(BITMAP *pBitmap, U32 k, const POINT &pt) {
  POSITION pos{};
  nv_MeterToDegr(&pt, &pos);
  // These start as the unshifted position, which is what is shown when no datum setting can be
  // fetched.
  double lat = pos.lat, lon = pos.lon;
  U32 u32Datum = 0;
  if (H_DATABASE_bFetchU32(FCID("SDTM"), &u32Datum, nullptr, nullptr))
    WGS84_2_Datum(pos.lat, pos.lon, &lat, &lon, static_cast<DATUM_PLANE>(u32Datum));
  U32 u32Format = F_DD_MM_MMM;
  H_DATABASE_bFetchU32(FCID("SIPF"), &u32Format, nullptr, nullptr);
  char sLat[U_NAV_POSITION_TEXT_SIZE], sLon[U_NAV_POSITION_TEXT_SIZE];
  const U32 lang = static_cast<U32>(nCurrentLanguage());
  U_NAV_vFormatPosition(D_POSITION_LAT, lat, sLat, static_cast<NAV_FORMAT_ENUM>(u32Format), lang, IPS_SPACE);
  U_NAV_vFormatPosition(D_POSITION_LON, lon, sLon, static_cast<NAV_FORMAT_ENUM>(u32Format), lang, IPS_SPACE);
  T_VIEW_vDrawInfoCell(pBitmap, k, sLat, sLon);
}

// Fills cells 1 and 2 only; cell 0 is left to the caller.
void T_VIEW_vDrawWaypointCells(BITMAP *pBitmap, const WAYPOINT &w, BOOLEAN bValid) {
  if (!bValid) return;
  T_VIEW_vDrawTimeCell(pBitmap, 1, w.u32DateTime);
  T_VIEW_vDrawPositionCell(pBitmap, 2, w.pt);
}

void T_VIEW_vDrawAnchoredTime(BITMAP *pBitmap, S32 anchorX, S32 y, const char *pcText) {
  const FONT_DEF *pFont = std_11x14_font_def_ptr;
  // Fixes the text's right edge two digits and half a colon past anchorX, so "1:05" and "12:05"
  // line up with their colons centred on the anchor, given digits of equal width.
  const S32 x = anchorX + 2 * static_cast<S32>(G_FONTS_u32GetWidth(pFont, '0')) +
                static_cast<S32>(G_FONTS_u32GetWidth(pFont, ':')) / 2 - TextWidth(pFont, pcText);
  Text(pBitmap, COLOR_TEXT_DARK, x, y, pFont, pcText);
}

void T_VIEW_vDrawCaptureReviewView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  switch (static_cast<SR_VIEW_STATE>(g_review.eSRViewState.load())) {
    case SR_VIEW_FULLIMAGE:
      DrawFullImage(pBitmap);
      break;
    case SR_VIEW_RECORDING:
    case SR_VIEW_PLAYBACK:
      DrawRecordingOrPlayback(pBitmap);
      break;
    default:
      G_BMP_vSet(pBitmap, C(COLOR_PAGE));
      T_VIEW_vDrawSnapshotPreviewBorder(pBitmap);
      DrawThumbnails(pBitmap);
      break;
  }
  // Cleared after drawing, so an arrow highlight lasts for one frame.
  g_review.scroll.eScrollState = THUMBNAIL_SCROLL_STATE_NONE;
}
