// The instrument overlays over the sonar and chart views: the column of up to
// five readout boxes down the left edge, the cursor readout along the top and
// the strip along the bottom (waypoint indicator bar, man-overboard bar, radar
// readouts or the heading-hold icon). Drawn in the view task's thread.
#include "graphics/g_box.h"
#include "fcid.h"
#include "gfx_assets/g_icon.h"
#include "gfx_assets/g_icondata.h"
#include "alarm/t_alarm.h"
#include "gfx_assets/g_fonts.h"
#include "history/t_n_history.h"
#include "korvel/t_korvel.h"
#include "menu/u_menu.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "navinfo/t_nav_infobox.h"
#include "radar/t_radar.h"
#include "view/u_view.h"
#include "info/t_info.h"
#include "t_info_private.h"
#include "texts/text_tables.h"

// These views are compared with the current view further down, in one place through a number read
// from the data store. The build stops here if the enumeration is renumbered.
static_assert(SONAR_SIDEVIEW == 47 && RADAR_VIEW_PRIORITY == 65 && RADAR_PLUS_CHART_VIEW_PRIORITY == 66,
              "the views the overlays tell apart");

namespace {

// Slot 0 is the top one and y grows upwards, so slot n has its bottom at 385 - 96 * n: 385, 289,
// 193, 97 and 1. The step is 2 more than the height, which leaves two rows between boxes for the
// separator.
constexpr S32 SLOT_COUNT = 5;
constexpr S32 SLOT_WIDTH = 156;
constexpr S32 SLOT_HEIGHT = 94;
constexpr S32 SLOT_TOP_Y = 385;
constexpr S32 SLOT_STEP = 96;

// Each entry names a setting, not a reading; s_Resolve follows it to what is shown. The order is
// the slot order from top to bottom.
constexpr FOURCHARID fcidSelectionSonar[SLOT_COUNT] = {FCID("SIS1"), FCID("SIS2"), FCID("SIS3"), FCID("SIS4"),
                                                       FCID("SIS5")};
constexpr FOURCHARID fcidSelectionTrackChart[SLOT_COUNT] = {FCID("SIS1"), FCID("CISH"), FCID("SIS3"), FCID("SIS4"),
                                                            FCID("CISS")};
// Used while navigating. Against the chart's own set, slots 2, 3 and 4 change and slots 0 and 1
// stay the same.
constexpr FOURCHARID fcidSelectionNavigation[SLOT_COUNT] = {FCID("SIS1"), FCID("CISH"), FCID("CISB"), FCID("CIS1"),
                                                            FCID("CIS2")};

// The live items whose decimal digit is drawn small.
constexpr FOURCHARID s_afcidSmallTenths[] = {FCID("ISOG"), FCID("ISPD"), FCID("ITMP"), FCID("ISTW"),
                                             FCID("IVLT"), FCID("ITMS"), FCID("IDEP"), FCID("IVMG"),
                                             FCID("IRTS"), FCID("IRTP"), FCID("ITMT")};

void s_vFilled(BITMAP *pBitmap, U32 u32Entry, S32 x, S32 y, S32 w, S32 h) {
  POINT pt{x, y};
  G_BOX_vDrawFilled(pBitmap, info::Color(u32Entry), &pt, static_cast<U32>(w), static_cast<U32>(h));
}
// The opacity is a shared setting read at drawing time, so the view functions below call
// T_INFO_vSetAlpha before they draw.
void s_vFilledAlpha(BITMAP *pBitmap, U32 u32Entry, S32 x, S32 y, S32 w, S32 h) {
  POINT pt{x, y};
  G_BOX_vDrawFilledAlpha(pBitmap, info::Color(u32Entry), &pt, static_cast<U32>(w), static_cast<U32>(h),
                         T_INFO_u8Alpha());
}

// An item that cannot be read counts as false.
bool s_bIsTrue(FOURCHARID fcid) {
  U32 u32 = 0;
  return info::ReadU32(fcid, &u32) && u32 != 0;
}

// What a selection shows: the catalogue item it names, with its kind.
struct READOUT {
  DATA_TYPE eKind;  // D_FCID, D_POINTER, or D_UNKNOWN for an empty slot
  DB_DATA_TYPE value;
};

// Follows two steps: the selection holds the id of a catalogue item, and that item holds either
// the id of a live value (D_FCID) or a pointer to a drawing function (D_POINTER). A failure at
// either step gives D_UNKNOWN, which callers treat as an empty slot.
READOUT s_Resolve(FOURCHARID fcidSelection) {
  DB_DATA_TYPE selection{};
  DB_ATTRIBUTES attrs{D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER};
  if (!H_DATABASE_bFetch(fcidSelection, &selection, nullptr, &attrs)) return {D_UNKNOWN, {}};
  // An id of 0 means the user's slot holds nothing.
  if (attrs.DataType != D_FCID || selection.u32Val == 0) return {D_UNKNOWN, {}};
  // The first character of an id is in its lowest byte, which is what the mask below picks out.
  const FOURCHARID fcidItem = selection.u32Val;
  // Only catalogue items ('B' first) are readouts.
  if ((fcidItem & 0xFFu) != 'B') return {D_UNKNOWN, {}};
  DB_DATA_TYPE item{};
  // attrs is used again, so from here on it describes the catalogue item and no longer the
  // selection.
  if (!H_DATABASE_bFetch(fcidItem, &item, nullptr, &attrs)) return {D_UNKNOWN, {}};
  if (attrs.DataType != D_FCID && attrs.DataType != D_POINTER) return {D_UNKNOWN, {}};
  return {attrs.DataType, item};
}

bool s_bSmallTenths(FOURCHARID fcid) {
  for (FOURCHARID f : s_afcidSmallTenths)
    if (f == fcid) return true;
  return false;
}

bool s_bNavigating(bool bAutopilotActive) { return info::ValidNonZero(FCID("INIP")) || bAutopilotActive; }

}  // namespace

// Draws the column from the top slot down, then the cursor readout, then the bottom strip, so
// later parts lie over earlier ones. The borders depend on whether the slot above was drawn, so
// the loop has to run in this order.
void T_INFO_vDrawInfoLayer_Instrumentation_Common(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec,
                                                  const FOURCHARID *fcidSelection, S32 number_of_infoboxes) {
  if (pBitmap == nullptr || psWindowSpec == nullptr || fcidSelection == nullptr) return;
  const U32 nLang = static_cast<U32>(nCurrentLanguage());
  const bool bDark = info::DarkView();
  const U32 B = bDark ? INFO_COLOR_BLACK : INFO_COLOR_BACKGROUND;
  const U32 S = bDark ? INFO_COLOR_GREY : INFO_COLOR_LIGHT;
  const U32 F = bDark ? INFO_COLOR_WHITE : INFO_COLOR_FOREGROUND;
  // A larger count is held to the five table entries; a smaller one fills just the upper slots,
  // and zero or less draws none.
  const S32 nSlots = number_of_infoboxes < SLOT_COUNT ? number_of_infoboxes : SLOT_COUNT;

  bool bPreviousDrawn = false;
  for (S32 n = 0; n < nSlots; ++n) {
    const S32 y = SLOT_TOP_Y - SLOT_STEP * n;
    const READOUT r = s_Resolve(fcidSelection[n]);
    bool bDrawn = false;
    if (r.eKind == D_FCID) {
      const FOURCHARID fcidLive = r.value.u32Val;
      // A result of 0 means no box appeared, so the slot counts as empty when the borders are
      // drawn. Giving the value font as the tenths font keeps the decimal at full size.
      bDrawn = T_INFO_nDrawDigitsInfoBox(pBitmap, SLOT_WIDTH, SLOT_HEIGHT, 0, y, fcidLive, f34x62_font_def_ptr,
                                         std_16x17_font_def_ptr,
                                         s_bSmallTenths(fcidLive) ? f18x32_font_def_ptr : f34x62_font_def_ptr,
                                         DONT_FORCE, bDark ? IBS_ALWAYS_BLACK_BAR : IBS_SEMITRANSPARENT_WHITE_BAR,
                                         INSTRUMENTATION_JUSTIFY_RIGHT, nLang) != 0;
    } else if (r.eKind == D_POINTER) {
      // The pointer must have been stored as an INFO_RENDER_FUNCTION, as nothing here can check
      // its type. The function returns nothing that is used, so the slot counts as drawn.
      auto *pfnRender = reinterpret_cast<INFO_RENDER_FUNCTION *>(r.value.vpPointer);
      POINT pt{0, y};
      if (pfnRender != nullptr) pfnRender(pBitmap, &pt, VIBD_DOWN, nLang);
      bDrawn = true;
    }
    if (bDrawn) {
      // The right edge is three pixels wide at x = 156 to 158 with one more at 159, 160 in all.
      // Starting at y - 1 with 96 rows makes the edges of neighbouring slots meet without a gap:
      // slot 0 covers 384 to 479 and slot 1 covers 288 to 383.
      s_vFilled(pBitmap, F, SLOT_WIDTH, y - 1, 3, 96);
      s_vFilled(pBitmap, B, SLOT_WIDTH + 3, y - 1, 1, 96);
    }
    if (n == 0) {
      if (bDrawn) s_vFilledAlpha(pBitmap, B, 0, 479, SLOT_WIDTH, 1);
    } else if (!bPreviousDrawn && bDrawn) {
      s_vFilled(pBitmap, F, 0, y + 94, 159, 3);
      s_vFilled(pBitmap, B, 0, y + 97, 159, 1);
      s_vFilled(pBitmap, B, 159, y + 95, 1, 3);
    } else if (bPreviousDrawn && !bDrawn) {
      s_vFilled(pBitmap, F, 0, y + 93, 159, 3);
      s_vFilled(pBitmap, B, 0, y + 92, 159, 1);
      s_vFilled(pBitmap, B, 159, y + 92, 1, 3);
    } else if (bPreviousDrawn && bDrawn) {
      // Between two drawn boxes a thin separator fills the two free rows. Its three pieces, 4 +
      // 148 + 4, add up to the slot width of 156.
      s_vFilledAlpha(pBitmap, B, 0, y + 94, 4, 2);
      s_vFilled(pBitmap, S, 4, y + 94, 148, 2);
      s_vFilledAlpha(pBitmap, B, 152, y + 94, 4, 2);
    }
    // The lowest box starts at y = 1, so row 0 is filled here to reach the bottom of the screen,
    // as row 479 is above the top box.
    if (n == SLOT_COUNT - 1 && bDrawn) s_vFilledAlpha(pBitmap, B, 0, 0, SLOT_WIDTH, 1);
    bPreviousDrawn = bDrawn;
  }

  if (T_INFO_bIsMssView()) {
    T_INFO_vDrawInfoLayer_MssActiveCursor(pBitmap, psWindowSpec);
  } else {
    T_INFO_vDrawInfoLayer_ActiveCursor(pBitmap, psWindowSpec, POINT{0, 0});
  }

  const bool A = T_KORVEL_bIsHoldfixActive() || s_bIsTrue(FCID("IPNO"));
  // The bottom strip has one use at a time: navigation or the autopilot comes first, and the
  // heading-hold icon is considered only when neither is active.
  if (s_bNavigating(A)) {
    POINT P{159, 0};
    const LAYER_ID eView = U_VIEW_eCurrentView();
    const bool bRadarSplit = T_RADAR_bIsMyRadarSplitView(UNKNOWN_VIEW, UNKNOWN_SPLIT) != 0;
    U32 u32SplitPercent = 0;
    info::ReadU32(FCID("SZRC"), &u32SplitPercent);
    // The radar readout of a split view starts two pixels right of the split, on a screen 800
    // pixels wide.
    const S32 xSplit = T_RADAR_s32CalculateSplitPosition(800, static_cast<S32>(u32SplitPercent)) + 2;
    if (T_NAV_bIsMOBInProgress()) {
      if (eView == RADAR_VIEW_PRIORITY) {
        T_RADAR_vSetReadoutBoxDrawing();
        T_RADAR_vDrawReadoutInfoBox(pBitmap, psWindowSpec->drawWindow.s32ClipLeft, 0);
      } else if (bRadarSplit) {
        T_RADAR_vSetReadoutBoxDrawing();
        T_RADAR_vDrawReadoutInfoBox(pBitmap, xSplit, 0);
      }
      // This bar starts at the column's right edge, so it is drawn only with the full set of five
      // slots. It has a fixed place and ignores P.
      if (number_of_infoboxes == SLOT_COUNT) T_INFO_vDrawInfoLayer_MOBBar(pBitmap, &P);
    } else {
      if (eView == RADAR_VIEW_PRIORITY) {
        T_RADAR_vSetReadoutBoxDrawing();
        // In the full radar view the waypoint bar is lifted above the radar readout by the
        // readout's returned height plus 4. In a split view the bar stays at y = 0.
        P.y += T_RADAR_vDrawReadoutInfoBox(pBitmap, psWindowSpec->drawWindow.s32ClipLeft, -1) + 4;
      } else if (bRadarSplit) {
        T_RADAR_vSetReadoutBoxDrawing();
        T_RADAR_vDrawReadoutInfoBox(pBitmap, xSplit, -1);
      }
      T_INFO_vDrawInfoLayer_WaypointIndicatorBar(pBitmap, &P);
    }
  } else if (s_bIsTrue(FCID("IPUF")) && T_INFO_bFCIDNonZero(FCID("IPAH"))) {
    U32 m = 0;
    // A mode that cannot be read does not suppress the icon; only a mode read as
    // KORVEL_RECORD_MODE does.
    if (!info::ReadU32(FCID("IPMD"), &m) || m != KORVEL_RECORD_MODE) {
      POINT pt{159, 0};
      G_ICON_vPut(pBitmap, s_bIsTrue(FCID("SATO")) ? &Korvel_Autopilot_icon : &Korvel_autopilot_legacy_icon, &pt);
    }
  }
}

// The layout without the readout column: just the cursor readout and, when there is something to
// show, a band behind it. The band has to be painted first or it would cover the readout.
void T_INFO_vDrawInfoLayer_Instrumentation_Bare(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  if (pBitmap == nullptr) return;
  if (info::ValidNonZero(FCID("ICAC"))) {
    // Clipped at the top of the screen: it covers the band from y = 431 up.
    s_vFilled(pBitmap, INFO_COLOR_BACKGROUND, 0, 431, 800, 431);
  }
  // The shift of -160 equals the width of the readout column, which this layout does not draw.
  T_INFO_vDrawInfoLayer_ActiveCursor(pBitmap, psWindowSpec, POINT{-160, 0});
}

void T_INFO_vDrawInfoLayer_Instrumentation_SonarView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  if (pBitmap == nullptr || psWindowSpec == nullptr) return;
  const bool A = s_bIsTrue(FCID("IPNO"));
  // Set before either layout is chosen, because both can draw with the shared opacity.
  T_INFO_vSetAlpha(psWindowSpec->u32User);
  U32 u32RangeLines = 1;
  // A setting that cannot be read counts as on, so the bare layout needs an explicit 0.
  const bool bRangeLines = !info::ReadU32(FCID("SIRO"), &u32RangeLines) || u32RangeLines != 0;
  S32 s32View = 0;
  BOOLEAN bViewValid = FALSE;
  // The bare layout also needs a valid current view equal to SONAR_SIDEVIEW; every other case gets
  // the full column.
  if (!bRangeLines && H_DATABASE_bFetchS32(CVEW, &s32View, &bViewValid, nullptr) && bViewValid &&
      s32View == SONAR_SIDEVIEW) {
    T_INFO_vDrawInfoLayer_Instrumentation_Bare(pBitmap, psWindowSpec);
    return;
  }
  T_INFO_vDrawInfoLayer_Instrumentation_Common(
      pBitmap, psWindowSpec, s_bNavigating(A) ? fcidSelectionNavigation : fcidSelectionSonar, SLOT_COUNT);
}

void T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  if (pBitmap == nullptr || psWindowSpec == nullptr) return;
  const bool A = T_KORVEL_bIsHoldfixActive() || s_bIsTrue(FCID("IPNO"));
  // The opacity must be in place before the common drawing runs, since the fills read it from the
  // shared setting.
  T_INFO_vSetAlpha(psWindowSpec->u32User);
  T_INFO_vDrawInfoLayer_Instrumentation_Common(
      pBitmap, psWindowSpec, s_bNavigating(A) ? fcidSelectionNavigation : fcidSelectionTrackChart, SLOT_COUNT);
}

// The man-overboard bar along the bottom, right of the readout column: an
// icon cell, the position cell (two rows) and the elapsed-time cell.
constexpr S32 MOB_BAR_X = 156, MOB_BAR_WIDTH = 644, MOB_BAR_HEIGHT = 51;
constexpr S32 MOB_EDGE = 3;     // the red edges on the left and top
constexpr S32 MOB_DIVIDER = 2;  // the red lines between the cells
constexpr S32 POSITION_DIVIDER_X = 210, ELAPSED_DIVIDER_X = 505;
// The cell starts after the left red edge and ends at the first divider: 162 + 48 = 210.
constexpr S32 ICON_CELL_X = 162, ICON_CELL_WIDTH = 48;
constexpr S32 POSITION_X = 222, ELAPSED_X = 517;  // each cell's label, its readout right after it
constexpr S32 LABEL_Y = 29;
// Both text cells use this width and must stay clear of what follows: 222 + 278 = 500 is left of
// the divider at 505, and 517 + 278 = 795 is inside the screen.
constexpr S32 CELL_WIDTH = 278;   // label and readout together
// Two rows of 25 take 50 of the bar's 51 pixels.
constexpr S32 POSITION_ROW = 25;  // the height of each position row

// The position argument is unnamed and unused; the constants above fix where the bar goes.
void T_INFO_vDrawInfoLayer_MOBBar(BITMAP *pBitmap, POINT * /*ppt*/) {
  if (pBitmap == nullptr) return;
  const U32 nLang = static_cast<U32>(nCurrentLanguage());
  const FONT_DEF *pFont = std_16x17_font_def_ptr;
  const char *pcAt = info::Text(INFO_MOB_at, nLang);
  const char *pcElapsed = info::Text(INFO_Elapsed_Time, nLang);
  // The labels are measured because their length changes with the language. Each readout gets what
  // its label leaves of the 278 pixels: a label of 100 leaves 178.
  const S32 w1 = static_cast<S32>(G_STRING_u32GetWidth(pFont, info::Bytes(pcAt)));
  const S32 w2 = static_cast<S32>(G_STRING_u32GetWidth(pFont, info::Bytes(pcElapsed)));
  s_vFilled(pBitmap, INFO_COLOR_WHITE, MOB_BAR_X, MOB_BAR_HEIGHT + MOB_EDGE, MOB_BAR_WIDTH, 1);
  s_vFilled(pBitmap, INFO_COLOR_RED, MOB_BAR_X, MOB_BAR_HEIGHT, MOB_BAR_WIDTH, MOB_EDGE);
  // The background comes before the left edge and the dividers, which would otherwise lie beneath
  // it. The top edge sits above the bar, on rows 51 to 53, with a white line on row 54.
  T_INFO_vDrawInfoBar(pBitmap, MOB_BAR_WIDTH, MOB_BAR_HEIGHT, MOB_BAR_X, 0, IBS_SEMITRANSPARENT_WHITE_BAR);
  s_vFilled(pBitmap, INFO_COLOR_RED, MOB_BAR_X, 0, MOB_EDGE, MOB_BAR_HEIGHT);
  s_vFilled(pBitmap, INFO_COLOR_RED, POSITION_DIVIDER_X, 0, MOB_DIVIDER, MOB_BAR_HEIGHT);
  s_vFilled(pBitmap, INFO_COLOR_RED, ELAPSED_DIVIDER_X, 0, MOB_DIVIDER, MOB_BAR_HEIGHT);

  POINT pt{POSITION_X, LABEL_Y};
  G_STRING_vPut(pBitmap, info::Color(INFO_COLOR_FOREGROUND), &pt, pFont, info::Bytes(pcAt));
  // MOBX takes the upper row, from y = 25, and MOBY the lower one from y = 0. Both are
  // right-aligned to the same edge, so the two lines end together.
  T_INFO_nDrawDigitsInfoBox(pBitmap, CELL_WIDTH - w1, POSITION_ROW, POSITION_X + w1, POSITION_ROW, FCID("MOBX"), pFont,
                            pFont, pFont, DONT_FORCE, IBS_NONE, JUSTIFY_RIGHT, nLang);
  T_INFO_nDrawDigitsInfoBox(pBitmap, CELL_WIDTH - w1, POSITION_ROW, POSITION_X + w1, 0, FCID("MOBY"), pFont, pFont,
                            pFont, DONT_FORCE, IBS_NONE, JUSTIFY_RIGHT, nLang);
  pt = POINT{ELAPSED_X, LABEL_Y};
  G_STRING_vPut(pBitmap, info::Color(INFO_COLOR_FOREGROUND), &pt, pFont, info::Bytes(pcElapsed));
  T_INFO_nDrawDigitsInfoBox(pBitmap, CELL_WIDTH - w2, MOB_BAR_HEIGHT, ELAPSED_X + w2, 0, FCID("MOBT"),
                            f15x21_font_def_ptr, f15x21_font_def_ptr, f15x21_font_def_ptr, DONT_FORCE, IBS_NONE,
                            JUSTIFY_RIGHT, nLang);

  // The man-overboard waypoint's icon, centred in the cell at the left.
  U32 u32Waypoint = 0xFFFF;
  // The result is not checked because the variable already holds 0xFFFF, which is passed on when
  // there is no destination.
  info::ReadU32(FCID("IDWP"), &u32Waypoint);
  const U8 u8Icon = T_NAV_u8GetWaypointIcon(u32Waypoint);
  // The index is checked against the table size before it is used, and entries may be null. In
  // either case the cell stays empty.
  if (u8Icon < NAV_LARGE_ICON_COUNT && g_NAV_Icons_Large[u8Icon] != nullptr) {
    const ICON *pIcon = g_NAV_Icons_Large[u8Icon];
    // Half of the spare space goes on each side: an icon of 32 by 32 lands at x = 162 + 16 / 2 =
    // 170 and y = 19 / 2 = 9.
    POINT at{ICON_CELL_X + (ICON_CELL_WIDTH - static_cast<S32>(G_ICON_u32GetWidth(pIcon))) / 2,
             (MOB_BAR_HEIGHT - static_cast<S32>(G_ICON_u32GetHeight(pIcon))) / 2};
    G_ICON_vPut(pBitmap, pIcon, &at);
  }
}

namespace {

constexpr S32 READOUT_COLUMN_WIDTH = 160;  // the slots and their right edge

// Tells how much of the left edge the column takes up between two heights: the full width as soon
// as one filled slot touches the range, otherwise 0. nMinY must not be greater than nMaxY.
S32 s_nBoxWidthCommon(const FOURCHARID *fcidSelection, S32 nMinY, S32 nMaxY) {
  struct BAND {
    S32 nTop;
    S32 nBottom;
    bool bInclusiveBottom;
  };
  // Each band is the slot plus its border rows, from y - 3 to y + 97. For slot 0 at y = 385 that
  // is 382 to 482, written with 381 as an exclusive bottom; for slot 4 at y = 1 it is -2 to 98
  // with the bottom included. Neighbouring bands overlap, so a range near a border tests both
  // slots. These numbers must follow any change to the slot constants.
  static constexpr BAND s_aBands[SLOT_COUNT] = {
      {482, 381, false}, {386, 285, false}, {290, 189, false}, {194, 93, false}, {98, -2, true}};
  for (S32 n = 0; n < SLOT_COUNT; ++n) {
    const BAND &b = s_aBands[n];
    // For the range 300 to 350, slot 0 fails because 350 is not above 381, while slot 1 passes
    // because 300 <= 386 and 350 > 285.
    const bool bTested = nMinY <= b.nTop && (b.bInclusiveBottom ? nMaxY >= b.nBottom : nMaxY > b.nBottom);
    if (!bTested) continue;
    const READOUT r = s_Resolve(fcidSelection[n]);
    if (r.eKind == D_POINTER) return READOUT_COLUMN_WIDTH;
    // With no output pointers the fetch serves purely to test that the live item exists. A live
    // item that is missing leaves the slot uncounted, and the search goes on.
    if (r.eKind == D_FCID && H_DATABASE_bFetch(r.value.u32Val, nullptr, nullptr, nullptr)) return READOUT_COLUMN_WIDTH;
  }
  return 0;
}

}  // namespace

// The answer is 0 or 160, so a caller can use it directly as the left limit for its own drawing in
// that range of heights.
S32 T_INFO_nBoxWidth_SonarView(S32 nMinY, S32 nMaxY) {
  return s_nBoxWidthCommon(info::ValidNonZero(FCID("INIP")) ? fcidSelectionNavigation : fcidSelectionSonar, nMinY,
                           nMaxY);
}

// Works like the sonar variant, but outside navigation it looks at the chart's own selection,
// where slots 1 and 4 come from different settings.
S32 T_INFO_nBoxWidth_TrackChartView(S32 nMinY, S32 nMaxY) {
  return s_nBoxWidthCommon(info::ValidNonZero(FCID("INIP")) ? fcidSelectionNavigation : fcidSelectionTrackChart, nMinY,
                           nMaxY);
}
