// The two weather data boxes of the chart views: the current weather at the
// boat (class, visibility, wind, lightning) and the 30-minute forecast
// (precipitation, storm), drawn as icons from the values the data task keeps.
#include <array>

#include "database/h_database.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_bitmap.h"
#include "info/t_info.h"
#include "radar/t_radar.h"
#include "t_xmweather_databox_private.h"
#include "t_xmweather_draw_private.h"
#include "weather/t_xmweather.h"

namespace {

using namespace xmweather::draw;

constexpr S32 BOX_W = 156, BOX_H = 94;

// Palette entries of the box titles.
constexpr int TEXT_BLACK = 131, TEXT_WHITE = 35;

constexpr std::array<const ICON *, 15> CLASS_ICONS{
    &XMro_Clear_icon,   &XMro_CloudyP_icon, &XMro_ClearMostly_icon, &XMro_Fog_icon,      &XMro_RainM_icon,
    &XMro_IceRain_icon, &XMro_Snow_icon,    &XMro_NoData_icon,      &XMro_NoData_icon,   &XMro_CloudyM_icon,
    &XMro_RainL_icon,   &XMro_FogH_icon,    &XMro_RainH_icon,       &XMro_IceRainH_icon, &XMro_SnowH_icon};
constexpr std::array<const ICON *, 4> VISIBILITY_ICONS{&XMro_VisClear_icon, &XMro_VisPatchy_icon,
                                                       &XMro_VisMarginal_icon, &XMro_VisPoor_icon};
constexpr std::array<const ICON *, 3> WIND_ICONS{&XMro_WindC_icon, &XMro_WindM_icon, &XMro_WindD_icon};
constexpr std::array<const ICON *, 4> FORECAST_ICONS{&XMroF_Dry_icon, &XMroF_Rain_icon, &XMroF_Mix_icon,
                                                     &XMroF_Snow_icon};

// Values the receiver sends past a table's end (wind 3, class 15) show no icon.
template <size_t N>
const ICON *pPick(const std::array<const ICON *, N> &table, U32 u32Value) {
  return u32Value < N ? table[u32Value] : nullptr;
}

// The stored value, or nothing while the data task has not written one.
bool bRead(FOURCHARID id, U32 *pu32) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(id, pu32, &bValid, nullptr) && bValid;
}

S32 nW(const ICON *p) { return static_cast<S32>(G_ICON_u32GetWidth(p)); }
S32 nH(const ICON *p) { return static_cast<S32>(G_ICON_u32GetHeight(p)); }

void vIcon(BITMAP *pBitmap, const ICON *pIcon, S32 x, S32 y) {
  if (pIcon == nullptr) return;
  POINT p{x, y};
  G_ICON_vPut(pBitmap, pIcon, &p);
}

// The box's title in the 16x17 font, its top 9 pixels under the box's top.
void vTitle(BITMAP *pBitmap, TEXT pText, int nColour, S32 x, S32 y) {
  const FONT_DEF *f = std_16x17_font_def_ptr;
  Text(pBitmap, nColour, f, x, y + 103 - Height(f), pcText(pText));
}

}  // namespace

const ICON *T_XMWEATHER_pCurrentClassIcon(U32 u32Class) { return pPick(CLASS_ICONS, u32Class); }
const ICON *T_XMWEATHER_pVisibilityIcon(U32 u32Visibility) { return pPick(VISIBILITY_ICONS, u32Visibility); }
const ICON *T_XMWEATHER_pWindIcon(U32 u32Wind) { return pPick(WIND_ICONS, u32Wind); }
const ICON *T_XMWEATHER_pForecastIcon(U32 u32Forecast) { return pPick(FORECAST_ICONS, u32Forecast); }

void T_XMWEATHER_vRenderXMWeatherCurrentInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION /*eDirection*/,
                                                U32 /*nLang*/) {
  if (pBitmap == nullptr || ppt == nullptr) return;
  U32 u32Lightning = 0, u32Class = 0, u32Vis = 0, u32Wind = 0;
  const bool bLightning = bRead(FCID("IXCL"), &u32Lightning) && u32Lightning != 0;
  const ICON *pClass = bRead(FCID("IXCC"), &u32Class) ? T_XMWEATHER_pCurrentClassIcon(u32Class) : nullptr;
  const ICON *pVis = bRead(FCID("IXCV"), &u32Vis) ? T_XMWEATHER_pVisibilityIcon(u32Vis) : nullptr;
  const ICON *pWind = bRead(FCID("IXCW"), &u32Wind) ? T_XMWEATHER_pWindIcon(u32Wind) : nullptr;
  const S32 x = ppt->x, y = ppt->y;
  T_INFO_vDrawInfoBar(pBitmap, BOX_W, BOX_H, x, y, IBS_SEMITRANSPARENT_WHITE_BAR);
  vTitle(pBitmap, &WXV_Box_Current, TEXT_BLACK, x + 5, y);
  // Every icon is placed from the visibility meter's width and height, also
  // when the meter itself has no value to show.
  const S32 nVisW = nW(&XMro_VisClear_icon), nVisH = nH(&XMro_VisClear_icon);
  const S32 a = x + (BOX_W - nVisW) / 2;
  vIcon(pBitmap, pVis, a + 5, y);
  vIcon(pBitmap, pClass, a + 5, y + nVisH);
  vIcon(pBitmap, pWind, a + nW(&XMro_Clear_icon) / 2 + 5, y + nVisH);
  if (bLightning) vIcon(pBitmap, &XMro_Lightning_icon, a + 10, y + nVisH + 6);
}

void T_XMWEATHER_vRenderXMWeatherForecastInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION /*eDirection*/,
                                                 U32 /*nLang*/) {
  if (pBitmap == nullptr || ppt == nullptr) return;
  // Over the radar and the sweep views the box is black with white text.
  const bool bBlack = T_INFO_bIsMssView() || T_RADAR_bIsMyRadarInfoView(U_VIEW_eCurrentView());
  U32 u32Storm = 0, u32Fcst = 0;
  const bool bStorm = bRead(FCID("IXFS"), &u32Storm) && u32Storm != 0;
  const ICON *pFcst = bRead(FCID("IXFW"), &u32Fcst) ? T_XMWEATHER_pForecastIcon(u32Fcst) : nullptr;
  const S32 x = ppt->x, y = ppt->y;
  T_INFO_vDrawInfoBar(pBitmap, BOX_W, BOX_H, x, y, bBlack ? IBS_ALWAYS_BLACK_BAR : IBS_SEMITRANSPARENT_WHITE_BAR);
  vTitle(pBitmap, &WXV_Box_Forecast, bBlack ? TEXT_WHITE : TEXT_BLACK, x + 8, y);
  if (pFcst == nullptr && !bStorm) return;
  const S32 nP = nW(&XMroF_Dry_icon), nPH = nH(&XMroF_Dry_icon);
  const S32 c = x + 2 * ((BOX_W - nP) / 2);
  if (bStorm) {
    vIcon(pBitmap, &XMroF_Storm15_icon, c - nW(&XMroF_Storm15_icon) / 2, y);
    vIcon(pBitmap, pFcst, c - nP / 2, y + nH(&XMroF_Storm15_icon));
  } else {
    vIcon(pBitmap, pFcst, c - nP / 2, y + (BOX_H - Height(std_16x17_font_def_ptr)) / 2 - nPH / 2);
  }
}
