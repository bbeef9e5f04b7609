// The trip-log data box: distance, average speed and time under the trip
// log's icon. Runs in the view task and only reads the data store.
#include "database/h_database.h"
#include "fcid.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icon.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_box.h"
#include "info/t_info.h"
#include "radar/t_radar.h"
#include "sensors/t_sensors.h"
#include "view/u_view.h"

namespace {
// Draws a fixed-size box in layers: the background first, then two dividers and the icon, and last
// the three values, which T_INFO_nDrawInfoBox looks up by id. Positions are offsets from the box's
// corner.
constexpr S32 BOX_W = 156, BOX_H = 94;
constexpr U32 DIVIDER_ENTRY = 129;  // of the colour table
}  // namespace

void IBRF_vRenderTripLogInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION, U32 nLang) {
  if (pBitmap == nullptr || ppt == nullptr) return;
  float fSpeed = 0;
  // Only a gate: without an ISPD entry nothing is drawn, and the value itself is not used.
  if (!H_DATABASE_bFetchFloat(FCID("ISPD"), &fSpeed, nullptr, nullptr)) return;
  const S32 x = ppt->x, y = ppt->y;
  const LAYER_ID eView = U_VIEW_eCurrentView();
  T_INFO_vDrawInfoBar(pBitmap, BOX_W, BOX_H, x, y,
                      T_RADAR_bIsMyRadarInfoView(eView) || T_INFO_bIsMssView() ? IBS_ALWAYS_BLACK_BAR
                                                                                : IBS_SEMITRANSPARENT_WHITE_BAR);
  const COLOR divider = gCOLOR_pcolColorTable[DIVIDER_ENTRY];
  // Four pixels stay free on both sides: 4 + 148 + 4 = 156.
  POINT line{x + 4, y + 59};
  G_BOX_vDrawFilled(pBitmap, divider, &line, 148, 2);
  // Runs from 4 to 59 and so ends where the horizontal divider begins.
  line = POINT{x + 77, y + 4};
  G_BOX_vDrawFilled(pBitmap, divider, &line, 2, 55);
  // Placed by its height so that its lower edge is at 90, four above the bottom.
  const POINT icon{x + 4, y + 90 - triplog_icon.nHeight};
  G_ICON_vPut(pBitmap, &triplog_icon, &icon);
  // The lower field fills the rest: 61 + 33 = 94.
  T_INFO_nDrawInfoBox(pBitmap, BOX_W, 33, x, y + 61, FCID("STLT"), f15x21_font_def_ptr, f15x21_font_def_ptr, IBS_NONE,
                      INSTRUMENTATION_JUSTIFY_RIGHT, nLang);
  // The upper fields flank the divider: 77 + 2 + 77 = 156.
  T_INFO_nDrawInfoBox(pBitmap, 77, 59, x, y, FCID("STLD"), f15x21_font_def_ptr, std_16x17_font_def_ptr, IBS_NONE,
                      INSTRUMENTATION_JUSTIFY_RIGHT, nLang);
  T_INFO_nDrawInfoBox(pBitmap, 77, 59, x + 79, y, FCID("ITLS"), f15x21_font_def_ptr, std_16x17_font_def_ptr, IBS_NONE,
                      INSTRUMENTATION_JUSTIFY_RIGHT, nLang);
}
