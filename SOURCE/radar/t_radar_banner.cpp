// The blinking "Radar Standby" and "Simulation" banners over the radar views:
// loaded and removed by the radar server and client, blinked by the radar
// task's standby and simulation timers (3 seconds shown, 8 hidden).
#include <algorithm>

#include "fcid.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_box.h"
#include "sema_id.h"
#include "t_radar_private.h"

namespace radar {
RadarBanner s_StandbyBanner, s_SimBanner;
}  // namespace radar

using namespace radar;

namespace {

constexpr U32 kTickMs = 1000;
constexpr U32 kShownTicks = 3, kHiddenTicks = 8;
constexpr U32 kFrame = 130, kFill = 128, kText = 131;  // colour table entries
const char *const kStandbyText[NUMBER_OF_LANGUAGES] = {"Radar Standby"};
const char *const kSimText[NUMBER_OF_LANGUAGES] = {"Simulation"};

struct BannerKind {
  RadarBanner *pState;
  SEMA sema;
  LAYER_ID full, split;
  DRAW_FUNCTION *pfnDraw;
};

const BannerKind &Kind(bool bStandby) {
  static const BannerKind standby{&s_StandbyBanner, SEMA_TIMER_RADAR_STANDBY_MSG, RADAR_STANDBY_MESSAGE_LAYER,
                                  RADAR_STANDBY_SPLIT_MESSAGE_LAYER, T_RADAR_vDrawStandbyMessage};
  static const BannerKind sim{&s_SimBanner, SEMA_TIMER_RADAR_SIM_MSG, RADAR_SIM_MESSAGE_LAYER,
                              RADAR_SIM_SPLIT_MESSAGE_LAYER, T_RADAR_vDrawSimMessage};
  return bStandby ? standby : sim;
}

void vLoad(const BannerKind &k, BOOLEAN bShow) {
  if (bShow) {
    T_RADAR_vStartTimer(kTickMs, kTickMs, k.sema);
    U_VIEW_bRegisterLayer(k.pfnDraw, k.full, RADAR_VIEW_PRIORITY, 0, 0, TRUE, nullptr, nullptr, nullptr);
    U_VIEW_bRegisterLayerSplit(k.pfnDraw, k.split, RADAR_PLUS_CHART_VIEW_PRIORITY, 0, 0, TRUE, nullptr, nullptr,
                               nullptr, SPLIT_RIGHT_WINDOW, FCID("SZRC"));
    k.pState->bVisible = TRUE;
    vRedraw();
    return;
  }
  // Removing a banner never loaded does nothing.
  if (T_RADAR_s32TimerRemaining(k.sema) < 0) return;
  T_RADAR_vCancelTimer(k.sema);
  U_VIEW_bUnRegisterLayer(k.full);
  U_VIEW_bUnRegisterLayerSplit(k.split, SPLIT_RIGHT_WINDOW);
  k.pState->bVisible = FALSE;
  vRedraw();
}

// The banner's box at x, y (lower-left corner) with its text.
void vDrawBanner(BITMAP *b, const char *pcText, S32 x, S32 y, U16 w, U16 h) {
  const BYTE *t = reinterpret_cast<const BYTE *>(pcText);
  const U32 tw = G_STRING_u32GetWidth(std_16x17_font_def_ptr, t);
  POINT p{x, y};
  G_BOX_vDrawRounded(b, gCOLOR_pcolColorTable[kFrame], &p, w, h, 5);
  p = POINT{x + 1, y + 1};
  G_BOX_vDrawRounded(b, gCOLOR_pcolColorTable[kFrame], &p, w - 2u, h - 2u, 3);
  p = POINT{x + 2, y + 2};
  G_BOX_vDrawRoundedFilled(b, gCOLOR_pcolColorTable[kFill], &p, w - 4u, h - 4u, 3);
  p = POINT{std::max<S32>(0, x + w - 2 - static_cast<S32>(tw)), y + 5};
  G_STRING_vPut(b, gCOLOR_pcolColorTable[kText], &p, std_16x17_font_def_ptr, t);
}

// Width and height of a banner's box for its text.
void vBoxSize(const char *pcText, U16 *pw, U16 *ph) {
  *pw = static_cast<U16>(G_STRING_u32GetWidth(std_16x17_font_def_ptr, reinterpret_cast<const BYTE *>(pcText)) + 10);
  *ph = static_cast<U16>(std_16x17_font_def_ptr->u32Height + 4);
}

}  // namespace

void T_RADAR_vLoadStandbyMessageLayer(BOOLEAN bRadarStandby) { vLoad(Kind(true), bRadarStandby); }
void T_RADAR_vLoadSimMessageLayer(BOOLEAN bTransmit) { vLoad(Kind(false), bTransmit); }

void T_RADAR_vBlinkBanner(RadarBanner *pBanner) {
  ++pBanner->u32Counter;
  const U32 limit = pBanner->bVisible ? kShownTicks : kHiddenTicks;
  if (pBanner->u32Counter < limit) return;
  pBanner->u32Counter = 0;
  pBanner->bVisible = pBanner->bVisible ? FALSE : TRUE;
  vRedraw();
}

void T_RADAR_vDrawStandbyMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION * /*psWindowSpec*/) {
  if (!s_StandbyBanner.bVisible || pBitmap == nullptr) return;
  const char *pc = pcText(kStandbyText);
  U16 w = 0, h = 0;
  vBoxSize(pc, &w, &h);
  // The top-right corner of the screen.
  vDrawBanner(pBitmap, pc, pBitmap->pixels_wide - w, pBitmap->pixels_high - h, w, h);
}

void T_RADAR_vDrawSimMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec) {
  if (!s_SimBanner.bVisible || pBitmap == nullptr || psWindowSpec == nullptr) return;
  const char *pc = pcText(kSimText);
  U16 w = 0, h = 0;
  vBoxSize(pc, &w, &h);
  // Centred in the window right of the data column, at the top.
  const WINDOW_LOCATION &d = psWindowSpec->drawWindow;
  const S32 left = std::max<S32>(d.s32ClipLeft, 160);
  vDrawBanner(pBitmap, pc, left + (d.s32ClipRight - left - w + 1) / 2, pBitmap->pixels_high - h, w, h);
}
