// The weather panes' navigation picture (the boat and the weather cities) and
// the INFO key there: the weather at the cursor asked of the receiver, whose
// answer the weather task writes into the information page.
#include "navinfo/t_nav_weather.h"

#include <iterator>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_sema.h"
#include "database/h_database.h"
#include "gfx_assets/g_icon.h"
#include "gfx_assets/g_icondata.h"
#include "menu/u_menu.h"
#include "nav/u_nav.h"
#include "navinfo/t_nav_info.h"
#include "sema_id.h"
#include "texts/text_tables.h"
#include "view/u_view.h"
#include "weather/t_xmweather.h"
#include "weather/t_xmweather_data.h"

namespace {

const MENU_TEXT_TABLE kWeatherInfoItems[] = {&Nearest_Lightning, &Nearest_Storm, &Nearest_Weather, &Nearest_City};

// The cursor's place in Mercator metres and in degrees: FALSE unless all four
// items hold valid values.
bool bCursorPlace(POINT *pptMM, POSITION *pPos) {
  BOOLEAN bLat = FALSE, bLon = FALSE, bLatDeg = FALSE, bLonDeg = FALSE;
  float fLat = 0.0f, fLon = 0.0f;
  const bool bRead = H_DATABASE_bFetchS32(FCID("ICLT"), &pptMM->y, &bLat, nullptr) &&
                     H_DATABASE_bFetchS32(FCID("ICLN"), &pptMM->x, &bLon, nullptr) &&
                     H_DATABASE_bFetchFloat(FCID("ICTD"), &fLat, &bLatDeg, nullptr) &&
                     H_DATABASE_bFetchFloat(FCID("ICND"), &fLon, &bLonDeg, nullptr);
  *pPos = POSITION{fLat, fLon};
  return bRead && bLat && bLon && bLatDeg && bLonDeg;
}

// The metres that nPixels cover at the weather pane's scale; 0 (only the
// point itself) while the pane has no scale.
S32 s32WeatherPixelsMM(S32 nPixels) {
  S32 s32Scale = 0;
  if (!H_DATABASE_bFetchS32(FCID("IWPM"), &s32Scale, nullptr, nullptr) || s32Scale <= 0) return 0;
  return static_cast<S32>((S64{nPixels} << 20) / s32Scale);
}

}  // namespace

BOOLEAN T_NAV_WEATHER_bIsMyWeatherCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  const LAYER_ID v = eView == UNKNOWN_VIEW ? U_VIEW_eCurrentView() : eView;
  const SPLIT_WINDOW_TYPE s = eSplit == UNKNOWN_SPLIT ? U_VIEW_eCurrentSplit() : eSplit;
  if (v == XMWEATHER_VIEW_PRIORITY) return TRUE;
  return v == CHART_PLUS_XMWEATHER_VIEW_PRIORITY && s == SPLIT_RIGHT_WINDOW ? TRUE : FALSE;
}

BOOLEAN T_NAV_WEATHER_bIsMyWeatherView(LAYER_ID eView) {
  return T_NAV_WEATHER_bIsMyWeatherCursorView(eView, UNKNOWN_SPLIT);
}

void T_NAV_WEATHER_vRenderWeatherNavOverlay(NAV_VIEW_INFO *pNVI) {
  if (pNVI == nullptr || pNVI->pBitmap == nullptr) return;
  T_NAV_vRenderBoat(pNVI);
  // Cities further than 800 pixels away are not drawn: their pixels could
  // overflow and nothing of them would show.
  const S32 R = T_NAV_nClipLimitMM(pNVI, FALSE);
  const S32 w = static_cast<S32>(G_ICON_u32GetWidth(&XM_city_icon));
  const S32 h = static_cast<S32>(G_ICON_u32GetHeight(&XM_city_icon));
  POSITION pos{};
  // Every city the table holds, the last one too.
  for (U32 i = 0; T_XMWEATHER_DATA_bGetCityLocation(i, &pos); ++i) {
    POINT pt{};
    nv_DegrToMeter(&pos, &pt);
    POINT d = T_NAV_ptRelative(pNVI, pt);  // wrapped across the date line
    if (d.x <= -R || d.x >= R || d.y <= -R || d.y >= R) continue;
    U_NAV_vConvertMMToPixel(&d, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM);
    const POINT corner{d.x - w / 2, d.y - h / 2};
    G_ICON_vPut(pNVI->pBitmap, &XM_city_icon, &corner);
  }
}

void T_NAV_WEATHER_vHandleXMWeatherInfo(void) {
  BOOLEAN bCursor = FALSE;
  if (!H_DATABASE_bFetchBoolean(FCID("ICAC"), &bCursor, nullptr, nullptr) || !bCursor) {
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    U_MENU_ActivateInfoMenu(&Weather_Info, kWeatherInfoItems, static_cast<U8>(std::size(kWeatherInfoItems)));
    return;
  }
  POINT ptMM{};
  POSITION pos{};
  if (!bCursorPlace(&ptMM, &pos)) {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  // A city within 10 pixels of the cursor answers for it.
  const S32 s32SearchMM = s32WeatherPixelsMM(10);
  T_NAV_INFO_vSetup(FALSE, FALSE);
  // The request only starts the receiver's point read (the caller's thread
  // never waits); the answer reaches the page through the weather task.
  T_XMWEATHER_vRequestInfo(&ptMM, &pos, s32SearchMM);
}
