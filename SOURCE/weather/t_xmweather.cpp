// The weather view task: it publishes its own mailbox and the data task's as
// the receiver's driver, keeps the weather settings, shows the weather views,
// their data boxes and menus while the receiver is present, runs the weather
// info menu's nearest searches, the alert banner, the receiver's alert and
// status pages, the loop-frame capture and the shop unit's stored picture.
#include <algorithm>
#include <iterator>

#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "accessory/t_acc.h"
#include "card/t_mmc_snapshot.h"
#include "chart/t_chart.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "graphics/g_bitmap.h"
#include "graphics/g_bmp.h"
#include "graphics/h_display.h"
#include "info/t_info.h"
#include "layer_id.h"
#include "mbox_id.h"
#include "menu/menu_priority.h"
#include "menu/u_menu.h"
#include "nav/t_nav_cursor.h"
#include "nav/t_nav_overlay.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_infobox.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "system_state.h"
#include "t_xmweather_alert_private.h"
#include "t_xmweather_private.h"
#include "texts/text_tables.h"
#include "view/t_view.h"
#include "weather/t_xmweather.h"

// Runs the weather task as one loop over its mailbox and two timers, handling messages one at a
// time. The state shared by the message handlers, key handling and drawing is kept in s_View.
// Settings live in the data store: a menu writes an item, the change comes back as
// CMD_ID_NEW_DATA, and vNewData copies it into s_View and refreshes what depends on it. The full
// weather views and menus need both the run-system message and a found receiver, in either order,
// while a point-of-sale unit gets a view of a stored picture instead.
xmweather::VIEW_STATE xmweather::s_View{};

namespace {

using xmweather::s_View;

constexpr U32 DIALOG_KEYS = 0xFFEF, KEYS_RELEASED = 0xFFFE;
// 3 minutes between checks of the alert list, and 15 minutes between loop frames.
constexpr S32 INFO_TIMER_MS = 180000, LOOP_TIMER_MS = 900000;
constexpr U32 RES_POS_PICTURE = 72;

const FOURCHARID kSubscribed[] = {FCID("SPAL"), FCID("CVEW"), FCID("ICAC"), FCID("IWPM"), FCID("SNCW"), FCID("SUDS"),
                                  FCID("SWLC"), FCID("SWLL"), FCID("SWLA"), FCID("SWLD"), FCID("SWLP"), FCID("SXMA")};

// Not declared as never returning, so callers such as vStartTimer still provide a path after it.
void vFatal(const char *pcText) {
  ERROR_error(__FILE__, __LINE__, pcText);
  U_RESET_vReset();
}

// The fetch result is ignored on purpose: v already holds the default for an item that cannot be
// read.
U32 u32Fetch(FOURCHARID id, U32 u32Default) {
  U32 v = u32Default;
  H_DATABASE_bFetchU32(id, &v, nullptr, nullptr);
  return v;
}

// True only when the item exists and is also marked valid, which a position needs before it may be
// used.
bool bValidS32(FOURCHARID id, S32 *p) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchS32(id, p, &bValid, nullptr) && bValid;
}

void vSendTo(MBOX box, GENERIC_MESSAGE *p) { L_MBOX_Send(box, &p->msghdr, NORMAL_PRIORITY, 0); }

// T must be a plain message struct with a member called header, because the memory is only zeroed
// and no constructor runs. Fields that the caller leaves alone are therefore 0.
template <class T>
T *pNew(CMD_ID eCmd) {
  auto *p = static_cast<T *>(H_MEMORY_pvCalloc(1, sizeof(T)));
  p->header.Cmd = eCmd;
  return p;
}

// ---- Views and menus -------------------------------------------------------------

const MENU_TEXT_TABLE kOffOn[] = {&WXV_Off, &WXV_On};
const U32 kOffOnValues[] = {0, 1};
const MENU_TEXT_TABLE kDisplay[] = {&WXV_Forecast_Weather, &WXV_Current_Weather};
// Runs parallel to kDisplay: 1 selects current weather, which is how vNewData reads SWLC.
const U32 kDisplayValues[] = {0, 1};
const MENU_TEXT_TABLE kDetail[] = {&WXV_All_Weather, &WXV_Color_Grid_Only, &WXV_Icons_Only};
const U32 kDetailValues[] = {0, 1, 2};
const MENU_TEXT_TABLE kSubMenu[] = {&XMWeather_Name};
// The rows cover nearly the same distances: 60 to 180 statute miles are about 52 to 156 nautical
// miles.
const MENU_LIMITS kRadiusLimits[] = {
    {U_STAT_MILES, 60, 180, 5}, {U_NAUT_MILES, 52, 156, 4}, {U_NONE, 52, 156, 4}};

struct QUICK_SIDE {
  LAYER_ID view;
  SPLIT_WINDOW_TYPE split;
};
// The weather view alone, and the weather half of the split view. Registering and removing both
// walk this table, so the two stay matched.
constexpr QUICK_SIDE kQuickSides[] = {{XMWEATHER_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
                                      {CHART_PLUS_XMWEATHER_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW}};
// Used only to remove the items. T_XMWEATHER_vSetupMenuItems registers them one by one, so a new
// item has to be added in both places.
const MENU_TEXT_TABLE kSubMenuItems[] = {&WXV_Legend, &WXV_Alert_Radius, &WXV_XM_Info, &WXV_XM_Diagnostic};
const MENU_TEXT_TABLE kQuickItems[] = {&WXV_Weather_Display, &WXV_Detail_Level, &WXV_Loop_Playback};

void vWriteBool(FOURCHARID id, const char *const *ppcName) {
  H_DATABASE_bUpdateEverythingU32(id, TRUE, P_NORMAL, D_UNKNOWN, ppcName, DB_TIMEOUT_NEVER);
}

void vRegisterSimView(void) {
  // Both vRunSystem and T_XMWEATHER_vHandleUnitFound come here, and the flag keeps the layer from
  // being registered twice.
  if (s_View.bSimViewRegistered) return;
  vWriteBool(FCID("SVWL"), WXV_View);
  U_VIEW_bRegisterLayer(T_XMWEATHER_vDrawWeatherSimView, XMWEATHER_VIEW_PRIORITY, USED_BY_NONE, 0, FCID("SVWL"), TRUE,
                        nullptr, nullptr, WXV_POS_Required);
  H_DATABASE_bUpdateEverythingU32(FCID("SWLL"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  s_View.bSimViewRegistered = TRUE;
}

void vRegisterDialogKeys(bool bCursor) {
  U_KEYBOARD_bRegisterKeys(M_XMWEATHER, DIALOG_KEYS, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
  // The cursor key has its own call because it is registered with different flags and a cursor
  // mode.
  if (bCursor)
    U_KEYBOARD_bRegisterKeys(M_XMWEATHER, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
}

// ---- Data-store changes -------------------------------------------------------------

void vRecentre(void) {
  T_XMWEATHER_bInitWeatherData();
  // Follows the new set-up of the weather data, and is needed only while the loop is playing.
  if (s_View.bLoopPlayback) T_XMWEATHER_vReDrawLoopPlaybackTiles();
}

void vShowXMAlert(U32 eType) {
  s_View.eXMAlert = eType;
  // Only these four states open the page; any other value closes it if it is open.
  const bool bShow = eType == XMALERT_CHECK_ANTENNA || eType == XMALERT_SIGNAL || eType == XMALERT_CH_UNAVAILABLE ||
                     eType == XMALERT_CH_UNAUTHORIZED;
  // Keys and layer change only when the page opens or closes. Going from XMALERT_SIGNAL to
  // XMALERT_CHECK_ANTENNA just stores the new type and redraws.
  if (bShow && !s_View.bXMAlertShown) {
    vRegisterDialogKeys(false);
    U_VIEW_bRegisterLayer(T_XMWEATHER_vDrawXMAlert, XMWEATHER_ALERT_INFO_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr,
                          nullptr, nullptr);
    s_View.bXMAlertShown = TRUE;
  } else if (!bShow && s_View.bXMAlertShown) {
    U_KEYBOARD_bUnregisterKeys(M_XMWEATHER, KEYS_RELEASED);
    U_VIEW_bUnRegisterLayer(XMWEATHER_ALERT_INFO_LAYER);
    s_View.bXMAlertShown = FALSE;
  }
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void vPointOfSaleView(LAYER_ID eView) {
  if (eView == XMWEATHER_VIEW_PRIORITY) {
    U32 u32Card = 0;
    // Without the card task's mailbox nobody could load the picture, so no bitmap is created
    // either.
    if (!H_DATABASE_bFetchU32(FCID("TMMC"), &u32Card, nullptr, nullptr)) return;
    // The drawing function copies the picture under this same mutex, so creating or freeing it
    // must hold the lock.
    L_MUTEX_HOLD hold(RES_POS_PICTURE);
    if (s_View.pWeatherPicture == nullptr) s_View.pWeatherPicture = T_VIEW_pCreateXMWeatherImageBitmap();
    if (s_View.pWeatherPicture != nullptr) {
      auto *p = pNew<MSG_LOAD_XMWEATHER_IMAGE>(CMD_ID_LOAD_XMWEATHER_IMAGE);
      // Passes the address of the pointer in s_View, not the bitmap itself; that address stays
      // good because s_View is global.
      p->ppBitmap = &s_View.pWeatherPicture;
      vSendTo(static_cast<MBOX>(u32Card), &p->header);
    }
    return;
  }
  if (s_View.pWeatherPicture == nullptr) return;
  L_MUTEX_HOLD hold(RES_POS_PICTURE);
  // The pixel buffer goes first because its address is read from the header freed next. Clearing
  // the pointer makes the next draw ask for a new picture.
  H_DISPLAY_vFreeDisplayBuffer(reinterpret_cast<U32 *>(s_View.pWeatherPicture->pBuffer));
  G_BUFFERS_vFreeFullScreenBitmapHeader(s_View.pWeatherPicture);
  s_View.pWeatherPicture = nullptr;
}

// Acts on one changed item. Each branch stores the value in s_View before calling anything that
// reads it, and items without a branch are ignored.
void vNewData(const MESSAGE_NEW_DATA *m) {
  const FOURCHARID id = m->FourCharId;
  const U32 v = m->dbValue.u32Val;
  if (id == FCID("SXMA")) {
    vShowXMAlert(v);
  } else if (id == FCID("ICAC")) {
    if (v == 0 && T_NAV_WEATHER_bIsMyWeatherCursorView(UNKNOWN_VIEW, UNKNOWN_SPLIT)) vRecentre();
  } else if (id == FCID("SWLC")) {
    // Set first, because T_XMWEATHER_vSetLegend chooses between the current and forecast legends
    // by this flag.
    s_View.bCurrentData = v != 0 ? TRUE : FALSE;
    T_XMWEATHER_bInitWeatherData();
    T_XMWEATHER_vSetLegend();
    if (s_View.bLoopPlayback) T_XMWEATHER_vReDrawLoopPlaybackTiles();
  } else if (id == FCID("SWLD")) {
    s_View.u32DetailLevel = v;
    s_View.bSavedPictureValid = FALSE;
  } else if (id == FCID("SWLL")) {
    s_View.bLegendShown = v != 0 ? TRUE : FALSE;
    T_XMWEATHER_vSetLegend();
  } else if (id == FCID("IWPM")) {
    const S32 s = static_cast<S32>(v);
    // A notice that repeats the present scale is dropped, which saves rebuilding the weather data
    // for nothing.
    if (s == s_View.s32WeatherScale) return;
    s_View.s32WeatherScale = s;
    vRecentre();
  } else if (id == FCID("SWLP")) {
    const BOOLEAN b = v != 0 ? TRUE : FALSE;
    if (b == s_View.bLoopPlayback) return;
    s_View.bLoopPlayback = b;
    // Switching on redraws the tiles and starts from the live frame; switching off only marks the
    // saved picture as out of date.
    if (b) {
      T_XMWEATHER_vReDrawLoopPlaybackTiles();
      s_View.u8LoopIndex = xmweather::LOOP_LIVE;
    }
    s_View.bSavedPictureValid = FALSE;
  } else if (id == FCID("SUDS")) {
    s_View.bSavedPictureValid = FALSE;
  } else if (id == FCID("SNCW")) {
    if (!s_View.bPointOfSale) T_XMWEATHER_vDisplayRetrievingDataMsg(TRUE);
  } else if (id == FCID("CVEW")) {
    const auto eView = static_cast<LAYER_ID>(v);
    // A point-of-sale unit must see each view change, as leaving the weather view is what frees
    // its picture.
    if (s_View.bPointOfSale)
      vPointOfSaleView(eView);
    else if (eView == XMWEATHER_VIEW_PRIORITY || eView == CHART_PLUS_XMWEATHER_VIEW_PRIORITY)
      T_XMWEATHER_bInitWeatherData();
  }
}

// ---- Commands ----------------------------------------------------------------------

void vRunSystem(void) {
  // Has to be set before the call at the end, or T_XMWEATHER_vHandleUnitFound would only note the
  // receiver again.
  s_View.bRunSystem = TRUE;
  if (u32Fetch(FCID("CCST"), 0) == STATE_POINT_OF_SALE) {
    s_View.bPointOfSale = TRUE;
    vRegisterSimView();
    s_View.bSavedPictureValid = FALSE;
    s_View.bRetrievingShown = FALSE;
    U_VIEW_bUnRegisterLayer(XMWEATHER_INFO_LAYER);
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
  }
  // Catches up with a receiver that was found before the system was running.
  if (s_View.bUnitFound) T_XMWEATHER_vHandleUnitFound(TRUE);
}

void vInfoMenu(const MSG_XMWEATHER_INFO_MENU *m) {
  S32 lat = 0, lon = 0;
  // ILAT and ILON are in metres, and both must be valid; otherwise the search is not started and
  // the user gets an error and the bad-key click.
  if (!bValidS32(FCID("ILAT"), &lat) || !bValidS32(FCID("ILON"), &lon)) {
    T_NAV_vSetNavUIError(&NAV_GPS_Fix_Required);
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  // A POINT holds x then y, so longitude comes first.
  const POINT ptMM{lon, lat};
  POSITION pos{};
  nv_MeterToDegr(&ptMM, &pos);
  switch (m->selection) {
    case INFO_MENU_NEAREST_CITY:
      T_XMWEATHER_DATA_vLocateNearestCity(pos, ptMM, nullptr);
      break;
    case INFO_MENU_NEAREST_LIGHTNING:
    case INFO_MENU_NEAREST_STORM:
    case INFO_MENU_NEAREST_WEATHER:
      T_XMWEATHER_DATA_vLocateNearestWeather(m->selection);
      break;
    default:
      break;
  }
}

// Moves the map cursor to the place found. The boat's own position is fetched again because the
// cursor's distance and bearing are measured from it; without it the answer is dropped silently.
void vInfoMenuResponse(const MSG_XMWEATHER_INFO_MENU_RESPONSE *m) {
  S32 lat = 0, lon = 0;
  if (!bValidS32(FCID("ILAT"), &lat) || !bValidS32(FCID("ILON"), &lon)) return;
  if (!m->bResultFound) {
    T_NAV_vSetNavUINote(&WXV_No_Results, nullptr, FALSE);
    return;
  }
  T_NAV_vMakeCursorActive();
  float fHeading = 0;
  BOOLEAN bValid = FALSE;
  // The cursor takes over the boat's heading only if that is valid; otherwise its stored heading
  // stays.
  if (H_DATABASE_bFetchFloat(FCID("IHDG"), &fHeading, &bValid, nullptr) && bValid)
    H_DATABASE_bUpdateEverythingFloat(FCID("ICHD"), fHeading, P_NORMAL, D_HEADING, nullptr, DB_TIMEOUT_NEVER);
  POSITION pos = m->posWeatherLocation;
  POINT ptCursor{};
  nv_DegrToMeter(&pos, &ptCursor);
  // The cursor position is stored twice, in metres (ICLT, ICLN) and in degrees (ICTD, ICND). Both
  // come from the same pos and have to be written together to agree.
  H_DATABASE_bUpdateEverythingS32(FCID("ICLT"), ptCursor.y, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingS32(FCID("ICLN"), ptCursor.x, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(FCID("ICTD"), static_cast<float>(pos.lat), P_NORMAL, D_POSITION_LAT, nullptr,
                                    DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(FCID("ICND"), static_cast<float>(pos.lon), P_NORMAL, D_POSITION_LON, nullptr,
                                    DB_TIMEOUT_NEVER);
  POINT ptBoat{lon, lat};
  // Comes last, when the cursor's new position has been stored in both forms.
  T_NAV_vUpdateCursorDistAndBearing(&ptBoat, &ptCursor);
}

// Offers the key in a fixed order: a pending confirmation, the alert banner, the receiver alert
// page, then the info or diagnostic page. The order matters because EXIT means something to
// several of them, and only the first that takes it may close.
void vKey(const MSG_KEY_CHANGE *k) {
  if (xmweather::bConfirmationPending() && (k->key == KEY_BIT_EXIT || k->key == KEY_BIT_CURSOR)) {
    xmweather::vConfirmationKey(k);
    return;
  }
  if (xmweather::bHandleBannerKey(k)) return;
  if (s_View.bXMAlertShown && k->key == KEY_BIT_EXIT) {
    // Clearing the flag along with the keys and layer lets vShowXMAlert open the page again at the
    // next change of SXMA.
    U_KEYBOARD_bUnregisterKeys(M_XMWEATHER, KEYS_RELEASED);
    U_VIEW_bUnRegisterLayer(XMWEATHER_ALERT_INFO_LAYER);
    s_View.bXMAlertShown = FALSE;
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
    return;
  }
  if (!s_View.bXMAlertShown && k->key == KEY_BIT_EXIT) {
    // Both fields are cleared because EXIT closes the info page and the diagnostic page through
    // the same layer.
    s_View.u32DiagnosticItem = 0;
    s_View.bInfoPageOpen = FALSE;
    U_KEYBOARD_bUnregisterKeys(M_XMWEATHER, KEYS_RELEASED);
    U_VIEW_bUnRegisterLayer(XMWEATHER_INFO_LAYER);
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    return;
  }
  // With a diagnostic item open, the cursor works it and other keys get the bad-key click; with
  // none open, remaining keys are ignored without a sound.
  if (s_View.u32DiagnosticItem != 0 && k->key == KEY_BIT_CURSOR)
    xmweather::vDiagnosticKey(k);
  else if (s_View.u32DiagnosticItem != 0)
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
}

// Posts to this task's own mailbox, so the search runs in the weather task and not in the menu's
// caller. The good click comes at once; if vInfoMenu then finds no valid position, a bad one
// follows.
void vSendInfoMenu(XMWEATHER_INFO_MENU_SELECTION e) {
  auto *p = pNew<MSG_XMWEATHER_INFO_MENU>(CMD_ID_XMWEATHER_INFO_MENU);
  p->selection = e;
  vSendTo(M_XMWEATHER, &p->header);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void vStartTimer(TIMER_INFO *&p, S32 ms, SEMA sema, const char *pcFatal) {
  // A timer that exists is kept, so finding the receiver again does not start a second one.
  if (p != nullptr) return;
  p = L_TIMER_Allocate();
  if (p == nullptr) {
    vFatal(pcFatal);
    return;
  }
  L_TIMER_Start(p, ms, ms, sema);
}

}  // namespace

// ---- Settings -------------------------------------------------------------------------

void T_XMWEATHER_vSetDefaults(BOOLEAN bSetFactoryDefaults) {
  // A factory reset writes at normal priority, while start-up uses P_DEFAULT_SETTING. vStart reads
  // the items back afterwards instead of assuming these values.
  const U32 p = bSetFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
  auto u32 = [p](const char *id, U32 v, const char *const *ppcName) {
    // FCID gets single characters here because id is a parameter and not a literal; each id must
    // have four characters.
    H_DATABASE_bUpdateEverythingU32(FCID(id[0], id[1], id[2], id[3]), v, p, D_UNKNOWN, ppcName, DB_TIMEOUT_NEVER);
  };
  u32("SVWL", TRUE, WXV_View);
  u32("SVCW", TRUE, WXV_Chart_View);
  H_DATABASE_bUpdateEverythingS32(FCID("SZCW"), 40, p, D_UNKNOWN, WXV_Chart_View, DB_TIMEOUT_NEVER);
  u32("SWLC", 1, nullptr);
  // Stored in the internal distance unit. 60 statute miles is also the first limit in the radius
  // slider's table.
  H_DATABASE_bUpdateEverythingFloat(FCID("SWLA"),
                                    static_cast<float>(dConvertToInternal(60.0, D_DISTANCE, U_STAT_MILES)), p,
                                    D_DISTANCE, nullptr, DB_TIMEOUT_NEVER);
  u32("SWLD", 0, nullptr);
  u32("SWLL", 1, nullptr);
  u32("SWLP", 0, nullptr);
}

void T_XMWEATHER_vSetLegend(void) {
  // Both layers are always removed first, so a change between current and forecast replaces the
  // drawing function, and a legend switched off simply stays away.
  U_VIEW_bUnRegisterLayer(XMWEATHER_LEGEND_LAYER);
  U_VIEW_bUnRegisterLayer(CHART_PLUS_XMWEATHER_LEGEND_LAYER);
  if (s_View.bLegendShown && !s_View.bPointOfSale) {
    DRAW_FUNCTION *pfn = s_View.bCurrentData ? T_XMWEATHER_vDrawCurrentLegend : T_XMWEATHER_vDrawForecastLegend;
    U_VIEW_bRegisterLayer(pfn, XMWEATHER_LEGEND_LAYER, XMWEATHER_VIEW_PRIORITY, 0, 0, TRUE, nullptr, nullptr, nullptr);
    U_VIEW_bRegisterLayer(pfn, CHART_PLUS_XMWEATHER_LEGEND_LAYER, CHART_PLUS_XMWEATHER_VIEW_PRIORITY, 0, 0, TRUE,
                          nullptr, nullptr, nullptr);
  }
  s_View.bSavedPictureValid = FALSE;
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// ---- Receiver found or lost ---------------------------------------------------------------

void T_XMWEATHER_vSetupMenuItems(BOOLEAN bEnable) {
  const MENU_TEXT_TABLE sub = &XMWeather_Name;
  if (!bEnable) {
    // Removal goes from the inside out, the items before the submenu that holds them; registering
    // below creates the submenu first.
    for (MENU_TEXT_TABLE item : kSubMenuItems) U_MENU_bUnregisterSubMenuItem(sub, item);
    U_MENU_bUnregisterMainMenuItem(sub, &Startup_Tab_Accessories);
    for (const QUICK_SIDE &q : kQuickSides)
      for (MENU_TEXT_TABLE item : kQuickItems) U_MENU_bUnregisterHotMenuItem(item, q.view, q.split);
    return;
  }
  U_MENU_bRegisterMainSubMenu(sub, &Startup_Tab_Accessories, MENU_XMSKYRELAY, nullptr, kSubMenu, nullptr, 1, M_BASIC);
  // The menu only writes SWLL; the legend itself changes when vNewData receives that item.
  U_MENU_bRegisterSubMenuSelectorMenu(&WXV_Legend, sub, nullptr, MENU_PRIORITY_0, FCID("SWLL"), std::size(kOffOn),
                                      kOffOn, kOffOnValues, M_BASIC);
  U_MENU_bRegisterSubMenuSliderMenu(&WXV_Alert_Radius, sub, nullptr, MENU_PRIORITY_1, FCID("SWLA"), kRadiusLimits,
                                    nullptr, nullptr, nullptr, M_BASIC);
  U_MENU_bRegisterSubMenuActionMenu(&WXV_XM_Info, sub, nullptr, MENU_PRIORITY_3, T_XMWEATHER_vRadioID, FALSE, M_BASIC);
  U_MENU_bRegisterSubMenuActionMenu(&WXV_XM_Diagnostic, sub, nullptr, MENU_PRIORITY_4, T_XMWEATHER_vDiagnostics, FALSE,
                                    M_ADVANCED);
  for (const QUICK_SIDE &q : kQuickSides) {
    // Each side's quick pane is registered before the three selectors attached to it.
    U_MENU_bRegisterQuickpaneMenu(q.view, q.split);
    U_MENU_bRegisterHotSelectorMenu(&WXV_Weather_Display, nullptr, MENU_XMWEATHER_DISPLAY, FCID("SWLC"),
                                    std::size(kDisplay), kDisplay, kDisplayValues, M_BASIC, q.view, q.split);
    U_MENU_bRegisterHotSelectorMenu(&WXV_Detail_Level, nullptr, MENU_XMWEATHER_DETAIL, FCID("SWLD"),
                                    std::size(kDetail), kDetail, kDetailValues, M_BASIC, q.view, q.split);
    U_MENU_bRegisterHotSelectorMenu(&WXV_Loop_Playback, nullptr, MENU_XMWEATHER_PLAYBACK, FCID("SWLP"),
                                    std::size(kOffOn), kOffOn, kOffOnValues, M_BASIC, q.view, q.split);
  }
}

void T_XMWEATHER_vUnitFound(BOOLEAN bOnOffLine) {
  s_View.bUnitFound = bOnOffLine;
  if (bOnOffLine) {
    // The items that control whether a view is shown are written before the layers that name them
    // are registered.
    vWriteBool(FCID("SVWL"), WXV_View);
    U_VIEW_bRegisterLayer(T_XMWEATHER_vDrawSkyrelayView, XMWEATHER_VIEW_PRIORITY, USED_BY_NONE, 0, FCID("SVWL"), TRUE,
                          nullptr, nullptr, WXV_POS_Required);
    U_VIEW_bRegisterLayer(T_XMWEATHER_vDrawWeatherInfoLayer, INFO_XMWEATHER_LAYER, XMWEATHER_VIEW_PRIORITY, 0, 0, TRUE,
                          nullptr, nullptr, nullptr);
    vWriteBool(FCID("SVCW"), WXV_Chart_View);
    // The weather on the right and the chart on the left are two registrations of one view,
    // sharing SVCW as display flag and SZCW as split control.
    U_VIEW_bRegisterLayerSplit(T_XMWEATHER_vDrawSkyrelayView, CHART_PLUS_XMWEATHER_VIEW_PRIORITY, USED_BY_NONE, 0,
                               FCID("SVCW"), TRUE, nullptr, nullptr, nullptr, SPLIT_RIGHT_WINDOW, FCID("SZCW"));
    U_VIEW_bRegisterLayerSplit(T_CHART_vDrawChartView, CHART_PLUS_XMWEATHER_VIEW_PRIORITY, USED_BY_NONE, 0,
                               FCID("SVCW"), TRUE, nullptr, nullptr, WXV_POS_Required, SPLIT_LEFT_WINDOW,
                               FCID("SZCW"));
    U_VIEW_bRegisterLayer(T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView, INFO_CHART_XMWEATHER_LAYER,
                          CHART_PLUS_XMWEATHER_VIEW_PRIORITY, 0, 0, TRUE, nullptr, nullptr, nullptr);
    U_MENU_bRegisterInfoMenu(&Weather_Info);
    U_MENU_bRegisterInfoActionMenu(&Nearest_City, &Weather_Info, MENU_NEAREST_CITY,
                                   T_XMWEATHER_vWeatherInfoNearestCity, FALSE, M_BASIC);
    U_MENU_bRegisterInfoActionMenu(&Nearest_Lightning, &Weather_Info, MENU_NEAREST_LIGHTNING,
                                   T_XMWEATHER_vWeatherInfoNearestLightning, FALSE, M_BASIC);
    U_MENU_bRegisterInfoActionMenu(&Nearest_Storm, &Weather_Info, MENU_NEAREST_STORM,
                                   T_XMWEATHER_vWeatherInfoNearestStorm, FALSE, M_BASIC);
    U_MENU_bRegisterInfoActionMenu(&Nearest_Weather, &Weather_Info, MENU_NEAREST_WEATHER,
                                   T_XMWEATHER_vWeatherInfoNearestStrongWeather, FALSE, M_BASIC);
    // These two items hold the addresses of the data box drawing functions; when the receiver is
    // lost they are set to null.
    H_DATABASE_bUpdateEverythingVoidPointer(FCID("BWLF"),
                                            reinterpret_cast<void *>(&T_XMWEATHER_vRenderXMWeatherForecastInfoBox),
                                            P_NORMAL, D_POINTER, WXV_Forecast_Weather, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingVoidPointer(FCID("BWLC"),
                                            reinterpret_cast<void *>(&T_XMWEATHER_vRenderXMWeatherCurrentInfoBox),
                                            P_NORMAL, D_POINTER, WXV_Current_Weather, DB_TIMEOUT_NEVER);
  } else {
    U_VIEW_bUnRegisterLayer(INFO_CHART_XMWEATHER_LAYER);
    // One call for each side, matching the two split registrations.
    U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_XMWEATHER_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
    U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_XMWEATHER_VIEW_PRIORITY, SPLIT_LEFT_WINDOW);
    U_VIEW_bUnRegisterLayer(XMWEATHER_VIEW_PRIORITY);
    U_VIEW_bUnRegisterLayer(INFO_XMWEATHER_LAYER);
    H_DATABASE_bUpdateEverythingVoidPointer(FCID("BWLF"), nullptr, P_NORMAL, D_POINTER, WXV_Forecast_Weather,
                                            DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingVoidPointer(FCID("BWLC"), nullptr, P_NORMAL, D_POINTER, WXV_Current_Weather,
                                            DB_TIMEOUT_NEVER);
  }
  L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
  T_XMWEATHER_vSetupMenuItems(bOnOffLine);
}

void T_XMWEATHER_vHandleUnitFound(BOOLEAN bUnitFound) {
  if (!bUnitFound) {
    T_XMWEATHER_vUnitFound(FALSE);
    return;
  }
  // Before the run-system message the receiver is only remembered; vRunSystem calls back here when
  // it comes.
  if (!s_View.bRunSystem) {
    s_View.bUnitFound = TRUE;
    return;
  }
  // The shop unit gets only the stored-picture view, with no weather menus and no timers.
  if (s_View.bPointOfSale) {
    vRegisterSimView();
    return;
  }
  T_XMWEATHER_vUnitFound(TRUE);
  T_XMWEATHER_bInitWeatherData();
  vStartTimer(s_View.pInfoTimer, INFO_TIMER_MS, SEMA_TIMER_XMWEATHER, "WeatherInfo Box - Out of timers");
  // Frame capture begins again at 0 each time the receiver is found, even though an earlier timer
  // keeps running.
  s_View.u8NextCapture = 0;
  vStartTimer(s_View.pLoopTimer, LOOP_TIMER_MS, SEMA_TIMER_XM_LOOP_PLAYBACK, "XMWeather Loop Playback - Out of timers");
}

// ---- Entry points of other tasks ----------------------------------------------------------

void T_XMWEATHER_vRequestInfo(const POINT *pptMM, const POSITION *ppos, S32 s32MaxDiffMM) {
  T_XMWEATHER_DATA_vRequestInfoData(pptMM, ppos, s32MaxDiffMM);
}

void T_XMWEATHER_vWeatherInfoNearestCity(void) { vSendInfoMenu(INFO_MENU_NEAREST_CITY); }
void T_XMWEATHER_vWeatherInfoNearestLightning(void) { vSendInfoMenu(INFO_MENU_NEAREST_LIGHTNING); }
void T_XMWEATHER_vWeatherInfoNearestStorm(void) { vSendInfoMenu(INFO_MENU_NEAREST_STORM); }
void T_XMWEATHER_vWeatherInfoNearestStrongWeather(void) { vSendInfoMenu(INFO_MENU_NEAREST_WEATHER); }

void T_XMWEATHER_vDrawWeatherSimView(BITMAP *pBitmap, WINDOW_SPECIFICATION * /*psWindowSpec*/) {
  {
    // The inner block releases the mutex before vPointOfSaleView, which takes the same one. When
    // there is no picture yet, this pass only asks for it and draws nothing.
    L_MUTEX_HOLD hold(RES_POS_PICTURE);
    if (s_View.pWeatherPicture != nullptr) {
      G_BMP_vCopyRegion(s_View.pWeatherPicture, pBitmap, 0, 0, G_SCREEN_WIDTH);
      return;
    }
  }
  vPointOfSaleView(XMWEATHER_VIEW_PRIORITY);
}

void T_XMWEATHER_vDrawWeatherInfoLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec) {
  T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(pBitmap, psWindowSpec);
}

// ---- The task ----------------------------------------------------------------------------

XMWEATHER_DATA_SELECTION xmweather::eSelection(void) {
  return s_View.bCurrentData ? XMWEATHER_CURRENT_DATA : XMWEATHER_FORECAST_DATA;
}

// Clears the timer and picture pointers without releasing them, so it belongs before the task has
// acquired any. The fields set afterwards are those whose starting value is not zero.
void xmweather::vResetViewState(void) {
  s_View = VIEW_STATE{};
  s_View.bLegendShown = TRUE;
  s_View.bCurrentData = TRUE;
  s_View.u8LoopIndex = LOOP_LIVE;
  s_View.u8RepeatCount = 2;
  vResetAlertRing();
}

void xmweather::vStart(void) {
  // A nonzero result here means that the item was already registered, which is fatal because two
  // tasks cannot share the mailbox entry.
  if (H_DATABASE_bUpdateEverythingU32(FCID("TX05"), M_XMWEATHER, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER))
    vFatal("Somebody else registered the XMWeather Task Maibox");
  if (H_DATABASE_bUpdateEverythingU32(FCID("XX05"), M_XMWEATHER_DATA, P_NORMAL, D_MAILBOX, XMWeather_Name,
                                      DB_TIMEOUT_NEVER))
    vFatal("Somebody else registered the XMWeather Accessory");
  // Defaults come before the settings are read back below, so that there is something to read on a
  // first start.
  T_XMWEATHER_vSetDefaults(FALSE);
  for (FOURCHARID id : kSubscribed) H_DATABASE_bRegisterForDataWithConditions(id, M_XMWEATHER, TRUE, FALSE, FALSE);
  for (FOURCHARID id : {FCID("IXCL"), FCID("IXFS")})
    H_DATABASE_bUpdateEverythingU32(id, FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  for (FOURCHARID id : {FCID("IXCV"), FCID("IXCW"), FCID("IXFW")})
    H_DATABASE_bUpdateEverythingU32(id, 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("IXCC"), 7, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  s_View.bPointOfSale = s_View.bRunSystem = s_View.bUnitFound = FALSE;
  // The fallback values repeat those of T_XMWEATHER_vSetDefaults; change them together.
  s_View.bLegendShown = u32Fetch(FCID("SWLL"), 1) != 0 ? TRUE : FALSE;
  s_View.bCurrentData = u32Fetch(FCID("SWLC"), 1) != 0 ? TRUE : FALSE;
  s_View.u32DetailLevel = u32Fetch(FCID("SWLD"), 0);
  s_View.bLoopPlayback = u32Fetch(FCID("SWLP"), 0) != 0 ? TRUE : FALSE;
  // Needs the legend and data flags just read, as it registers the legend according to them.
  T_XMWEATHER_vSetLegend();
  vResetAlertRing();
}

// Only borrows the message: T_XMWEATHER_vMain releases it on return, so a handler must copy
// whatever it wants to keep.
void xmweather::vHandleMessage(GENERIC_MESSAGE *pMsg) {
  switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
      if (s_View.pLoopTimer != nullptr) L_TIMER_Stop(s_View.pLoopTimer);
      break;
    case CMD_ID_NEW_DATA:
      vNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg));
      break;
    case CMD_ID_RESET_POS:
      T_XMWEATHER_vSetDefaults(TRUE);
      break;
    case CMD_ID_KEY_CHANGE:
      vKey(reinterpret_cast<const MSG_KEY_CHANGE *>(pMsg));
      break;
    case CMD_ID_RUN_SYSTEM:
      vRunSystem();
      break;
    case CMD_ID_UNIT_FOUND:
      T_XMWEATHER_vHandleUnitFound(reinterpret_cast<const MSG_UNIT_FOUND *>(pMsg)->state);
      break;
    case CMD_ID_XMWEATHER_INFO_MENU:
      vInfoMenu(reinterpret_cast<const MSG_XMWEATHER_INFO_MENU *>(pMsg));
      break;
    case CMD_ID_XMWEATHER_INFO_MENU_RESPONSE:
      vInfoMenuResponse(reinterpret_cast<const MSG_XMWEATHER_INFO_MENU_RESPONSE *>(pMsg));
      break;
    case CMD_ID_XMWEATHER_INFO_RESPONSE:
      T_XMWEATHER_vHandleInfoResponse(reinterpret_cast<MSG_XMWEATHER_INFO_RESPONSE *>(pMsg));
      break;
    case CMD_ID_XMWEATHER_OVERLAY_NEW_DATA:
      T_XMWEATHER_vHandleNewData(reinterpret_cast<const MSG_XMWEATHER_OVERLAY_NEW_DATA *>(pMsg));
      break;
    case CMD_ID_XMWEATHER_WARNING_ALERT:
      // Warnings are dropped on a point-of-sale unit, so no banner is queued there.
      if (!s_View.bPointOfSale)
        vQueueWarningAlert(reinterpret_cast<const MSG_XMWEATHER_WARNING_ALERT *>(pMsg)->u8AlertType);
      break;
    case CMD_ID_XMWEATHER_OVERLAY_TILE_RESPONSE:
      T_XMWEATHER_vHandleTileResponse(reinterpret_cast<const MSG_XMWEATHER_OVERLAY_TILE_RESPONSE *>(pMsg));
      // Follows the tile handling, so that the tile has been processed before its arrival is
      // reported.
      vTileArrived();
      break;
    default:
      break;
  }
}

void T_XMWEATHER_vMain(void) {
  // Must come before vStart, which fills in the flags from the stored settings; the other order
  // would wipe them.
  xmweather::vResetViewState();
  xmweather::vStart();
  // The list of semaphores ends with 0.
  const SEMA waits[] = {SEMA_MBOX_XMWEATHER, SEMA_TIMER_XMWEATHER, SEMA_TIMER_XM_LOOP_PLAYBACK, 0};
  for (;;) {
    switch (L_SEMA_WaitMultiple(waits)) {
      case SEMA_MBOX_XMWEATHER:
        // Empties the mailbox at each wake-up, so messages that arrive during handling are taken
        // in the same round.
        while (RTXCMSG *p = L_MBOX_Receive(M_XMWEATHER)) {
          xmweather::vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
          H_MEMORY_vDumpMail(p);
        }
        break;
      case SEMA_TIMER_XMWEATHER:
        T_XMWEATHER_DATA_vVerifyAlertDisplayList();
        break;
      case SEMA_TIMER_XM_LOOP_PLAYBACK:
        xmweather::vCaptureLoopFrame();
        break;
      default:
        break;
    }
  }
}
