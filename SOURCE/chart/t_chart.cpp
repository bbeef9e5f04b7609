// The chart task (task 13): its start-up, its loop over the mailbox, the
// one-second tick, the auto-zoom and declutter timers, the reactions to the
// chart settings and the card slots, the palettes, and the rebuild of the
// chart set at run system and after a card change.
#include <algorithm>

#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "Platform/dd_sd.h"
#include "card/u_movinand.h"
#include "chart/t_chart_layer.h"
#include "chart/t_chart_palette.h"
#include "chart/u_chart_generic.h"
#include "cmd_id.h"
#include "fcid.h"
#include "mbox_id.h"
#include "menu/u_menu.h"
#include "nav/t_nav_chart.h"
#include "nav/t_nav_twr.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "t_chart_private.h"
#include "t_chart_view.h"
#include "texts/text_tables.h"

using namespace chart;

namespace chart {
std::atomic<BOOLEAN> s_bChartsAvailable{FALSE};
// A request rather than an action: it is raised while mail is handled and carried out at the end
// of T_CHART_vServeSemaphore, so several changed settings lead to one reset of the image lists.
std::atomic<BOOLEAN> s_bInvalidateChartImages{FALSE};
// Raised by vStale and by a shutdown message, in both cases only for mail handled in the middle of
// a detailed rendering.
std::atomic<BOOLEAN> s_bAbortDetailedRender{FALSE};
std::atomic<BOOLEAN> s_bDetailedRenderingInProgress{FALSE};
CHART_BITMAP_STATE s_stateMain, s_stateLeft, s_stateXMWeather;
TIMER_INFO *s_autozoomblk = nullptr;
std::atomic<BOOLEAN> s_bUpdateAutoZoomScale{FALSE};
TIMER_INFO *s_clkChartDeclutter = nullptr;
std::atomic<BOOLEAN> s_bChartDeclutterEnable{FALSE};
std::atomic<BOOLEAN> s_bHasChartInPopupWindow{FALSE};
POINT s_ChartInPopupWindowCenterMM = {0, 0};
std::atomic<BOOLEAN> s_bGrabInstaneousHeading{FALSE};
// Written before s_bGrabInstaneousHeading is set, so whoever sees the flag also finds the heading.
float s_fGrabInstaneousHeading = 0.0f;
std::atomic<LAYER_ID> s_eView{NO_VIEW_PRIORITY}, s_ePrevView{NO_VIEW_PRIORITY};

// The saved bitmaps are marked before the view is signalled; in the other order the view could
// wake up and reuse an old one. The chart image lists are not affected.
void vRedraw(void) {
  s_stateMain.bInvalidateSavedBitmap = TRUE;
  s_stateLeft.bInvalidateSavedBitmap = TRUE;
  s_stateXMWeather.bInvalidateSavedBitmap = TRUE;
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}
}  // namespace chart

namespace {

constexpr U32 kTickMs = 1000;
constexpr S32 kManualZoomHoldTicks = 19;  // a scale chosen by hand holds for 20 ticks

TIMER_INFO *s_pTickTimer = nullptr;

// The zero ends the list. A semaphore added here also needs a case in T_CHART_vServeSemaphore, or
// its signal is taken and ignored.
const SEMA kWaitList[] = {SEMA_MBOX_CHART, SEMA_CHART_REDRAW, SEMA_CHART_AUTOZOOM_CHECK, SEMA_CHART_CHART_DECLUTTER, 0};

// Changed value only.
const char *const kSubscriptions[] = {"KZHD", "SAZM", "SCOR", "SLNG", "SCDL", "SCLG", "SCMB", "SCSS", "SCSD", "YUDP",
                                      "SNCS", "SNCL", "INCN", "SNCW", "SUDS", "SCSN", "SCDC", "SCCL", "SCHD", "SCHR",
                                      "SCHZ", "SCLO", "CVAS", "CACR", "CCAO", "CCAB", "CALT", "CARO", "CARB", "CART"};

// Settings whose change only makes every image stale.
const char *const kImageSettings[] = {"SCMB", "SCSS", "SCSD", "SCSN", "SCLG", "SCDC", "SCCL", "SCHD",
                                      "SCHR", "SCHZ", "SCLO", "IPCG", "YUDP", "SPOT", "SPCO"};

void vSubscribe(FOURCHARID id) { H_DATABASE_bRegisterForDataWithConditions(id, M_CHART, TRUE, FALSE, FALSE); }

// Reads four characters without checking, so the text must have at least that many.
FOURCHARID fcid(const char *s) { return FCID(s[0], s[1], s[2], s[3]); }

bool bIs(FOURCHARID id, const char *const *list, size_t n) {
  return std::any_of(list, list + n, [id](const char *s) { return fcid(s) == id; });
}

bool bLayerGroup(FOURCHARID id) {
  for (U32 n = 0; n < CHART_LAYER_GROUPS; ++n) {
    if (T_CHART_LAYER_fcidLayerGroup(n) == id) return true;
  }
  return false;
}

U32 u32Fetch(FOURCHARID id, U32 fallback) {
  // Preset with the fallback, which is therefore returned when the fetch stores nothing.
  U32 v = fallback;
  H_DATABASE_bFetchU32(id, &v, nullptr, nullptr);
  return v;
}

// The parameter tells whether the mail was taken during a detailed rendering. Outside of one there
// is nothing to abort, and the flag is left alone.
void vStale(BOOLEAN bInCheckpoint) {
  if (bInCheckpoint) s_bAbortDetailedRender = TRUE;
}

// Every record back to the unused list, as at start.
void vResetImageLists() { T_CHART_vInvalidateChartImages(); }

U32 u32Language() { return static_cast<U32>(nCurrentLanguage()); }

// FALSE here and in the SCSL branch, TRUE in the CACR branch: the second argument separates a full
// rebuild from the reload after the right side's slot was changed.
void vRebuildChartSet() { T_CHART_vReloadCharts(u32Language(), FALSE); }

// The inserted flag and the folder count change together, and a removed card sets its count to 0.
// Later decisions test these counts, so call this before rebuilding the chart set.
void vCardPresent(U32 slot, BOOLEAN bPresent) {
  (slot == 0 ? s_bSlotLeftInserted : s_bSlotRightInserted) = bPresent;
  (slot == 0 ? s_u32DepthloomDevice0TotalFolders : s_u32DepthloomDevice1TotalFolders) =
      bPresent ? U_CHART_GENERIC_vScanDepthloomFolders(slot) : 0;
}

bool bCardTypeIsCard(CARD_PRESENT e) {
  return e == MMC_CARD_PRESENT || e == SD_CARD_PRESENT || e == HCSD_CARD_PRESENT || e == CHART_CARD_PRESENT;
}

// 'CCAB' / 'CARB': the side's base layer changed.
void vBaseLayerChanged(U32 value, BOOLEAN bRight) {
  // The references pick the left or right set of variables once, so the rest of the function
  // serves both sides.
  U32 &base = bRight ? s_u32BaseLayeridxR : s_u32BaseLayeridx;
  U32 &overlay = bRight ? s_u32OverlayLayeridxR : s_u32OverlayLayeridx;
  U32 &satellite = bRight ? s_u32SatelliteMapOptionR : s_u32SatelliteMapOption;
  U8 &alpha = bRight ? s_u8DepthloomUserDataAlphaR : s_u8DepthloomUserDataAlpha;
  char *path = bRight ? sBase_DepthloomPathR : sBase_DepthloomPath;
  // The two combined choices are shown as layer 2 with overlay 1 at full opacity; the satellite
  // option 1 or 2 tells land from contour. The side's base index is not changed on this path.
  if (value == DEPTHLOOM_SAT_LAND || value == DEPTHLOOM_SAT_CONTOUR) {
    T_CHART_vInvalidateChartImages();
    T_CHART_vBaseLayerSwitch(2, path, bRight);
    satellite = value == DEPTHLOOM_SAT_LAND ? 1 : 2;
    overlay = 1;
    alpha = 255;
    return;
  }
  // The overlay setting is read before the layer switch and stored after it, so the value from the
  // database is what remains.
  const U32 u32Overlay = u32Fetch(bRight ? FCID("CARO") : FCID("CCAO"), 0);
  base = value;
  // Turns a percentage into 0 to 255, rounding down: 50 becomes 50 * 255 / 100 = 127. The cap at
  // 100 keeps the result within a U8. The pure satellite layer ignores the setting and is opaque.
  alpha = value == DEPTHLOOM_SAT
              ? 255
              : static_cast<U8>(std::min<U32>(u32Fetch(bRight ? FCID("CART") : FCID("CALT"), 50), 100) * 255 / 100);
  T_CHART_vBaseLayerSwitch(value, path, bRight);
  satellite = 0;
  overlay = u32Overlay;
}

// 'CCAO' / 'CARO': the side's overlay layer changed.
void vOverlayChanged(U32 value, BOOLEAN bRight) {
  T_CHART_vInvalidateChartImages();
  // The base is read from the database, not from the index variable, since vBaseLayerChanged
  // leaves that variable alone for the combined choices.
  const U32 base = u32Fetch(bRight ? FCID("CARB") : FCID("CCAB"), 1);
  U32 &satellite = bRight ? s_u32SatelliteMapOptionR : s_u32SatelliteMapOption;
  // The combined bases bring their own overlay, so here only the satellite option is set and the
  // new overlay value is not used.
  if (base == DEPTHLOOM_SAT_LAND) {
    satellite = 1;
  } else if (base == DEPTHLOOM_SAT_CONTOUR) {
    satellite = 2;
  } else {
    satellite = 0;
    (bRight ? s_u32OverlayLayeridxR : s_u32OverlayLayeridx) = value;
    char *basePath = bRight ? sBase_DepthloomPathR : sBase_DepthloomPath;
    char *overlayPath = bRight ? sOverlay_DepthloomPathR : sOverlay_DepthloomPath;
    // The base is switched first; the overlay switch then works with the same base path.
    T_CHART_vBaseLayerSwitch(base, basePath, bRight);
    T_CHART_vOverlaySwitch(base, value, basePath, overlayPath, bRight);
  }
}

LAYER_ID eCurrentView() { return static_cast<LAYER_ID>(u32Fetch(CVEW, static_cast<U32>(NO_VIEW_PRIORITY))); }

}  // namespace

// ---- Palettes ---------------------------------------------------------------------------------

void T_CHART_vHandlePaletteChange(COLOR_PALETTE_ID ePalette) {
  // The white background serves for every palette other than PALETTE2 and PALETTE3, unknown values
  // included.
  const COLOR *nav = acNavPaletteWhiteBackground, *carto = acCartographyPaletteWhiteBackground;
  if (ePalette == PALETTE2) {
    nav = acNavPaletteBlueBackground;
    carto = acCartographyPaletteBlueBackground;
  } else if (ePalette == PALETTE3) {
    nav = acNavPaletteBlackBackground;
    carto = acCartographyPaletteBlackBackground;
  }
  // Replaces two separate sections of the colour table: 16 navigation colours from index 96, and
  // the cartography colours from COLOR_RASTER_PALETTE.
  COLOR_vSetColorTableSection(96, 16, nav);
  COLOR_vSetColorTableSection(COLOR_RASTER_PALETTE, CHART_CARTOGRAPHY_COLORS, carto);
}

// ---- Start-up ---------------------------------------------------------------------------------

void T_CHART_vInit(void) {
  T_CHART_vSetDefaultSettings(FALSE);
  T_CHART_vCreateChartImages();
  vResetImageLists();
  // Here and for SPAL and SCSL below, the subscription comes before the value is read. A change
  // between the two steps then arrives as mail instead of being lost.
  for (const char *id : kSubscriptions) vSubscribe(fcid(id));
  H_DATABASE_bRegisterForDataWithConditions(FCID("IPCG"), M_CHART, TRUE, TRUE, TRUE);
  T_CHART_LAYER_vRegisterForDatabaseItems(M_CHART);
  s_bBathyveil = U_MOVINAND_eGetMovinandState(0) == MOVINAND_STATE_BATHYVEIL ? TRUE : FALSE;
  vSubscribe(SPAL);
  U32 u32Palette = 0;
  if (H_DATABASE_bFetchU32(SPAL, &u32Palette, nullptr, nullptr)) {
    T_CHART_vHandlePaletteChange(static_cast<COLOR_PALETTE_ID>(u32Palette));
  }
  vSubscribe(FCID("SCSL"));
  s_ChartSelect = static_cast<CHART_SELECT_FILE_TYPE>(u32Fetch(FCID("SCSL"), CHART_SELECT_AUTO));
  s_autozoomblk = L_TIMER_Allocate();
  BOOLEAN bAutoZoom = FALSE;
  // The timer runs only while auto-zoom is on; later changes of SAZM start and stop it in
  // T_CHART_vHandleNewData. Without a timer the task still works, but the hold of a manual scale
  // is not counted.
  if (H_DATABASE_bFetchBoolean(FCID("SAZM"), &bAutoZoom, nullptr, nullptr) && bAutoZoom && s_autozoomblk != nullptr) {
    L_TIMER_Start(s_autozoomblk, 0, kTickMs, SEMA_CHART_AUTOZOOM_CHECK);
  }
}

// Steps 1 to 7 of the task's start: its mailbox, its state, its tick.
void T_CHART_vStart(void) {
  // A true result is taken to mean that another task owns the mailbox entry, and the unit is
  // reset. The entry is made before T_CHART_vInit, whose subscriptions send their mail to this
  // mailbox.
  if (H_DATABASE_bUpdateEverythingU32(FCID("TCRT"), M_CHART, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the Chart Task Mailbox");
    U_RESET_vReset();
  }
  T_CHART_vInit();
  s_pTickTimer = L_TIMER_Allocate();
  if (s_pTickTimer == nullptr) {
    ERROR_error(__FILE__, __LINE__, "No Timers");
    U_RESET_vReset();
  }
  // Started last, so that the first tick finds the images and settings in place.
  L_TIMER_Start(s_pTickTimer, 0, kTickMs, SEMA_CHART_REDRAW);
}

void T_CHART_vMain(void) {
  T_CHART_vStart();
  for (;;) {
    const S32 s32Sema = L_SEMA_WaitMultiple(kWaitList);
    // Results of zero or below name no semaphore and only lead to the next wait.
    if (s32Sema > 0) T_CHART_vServeSemaphore(s32Sema);
  }
}

// ---- The loop ---------------------------------------------------------------------------------

void T_CHART_vServeSemaphore(S32 s32Sema) {
  switch (s32Sema) {
    case SEMA_MBOX_CHART:
      T_CHART_vHandleMail(FALSE);
      break;
    case SEMA_CHART_REDRAW:
      T_CHART_vOneSecondTick();
      break;
    case SEMA_CHART_AUTOZOOM_CHECK:
      T_CHART_vCheckAutoZoom();
      break;
    case SEMA_CHART_CHART_DECLUTTER:
      T_CHART_vChartDeclutterOnTimer();
      break;
    default:
      break;
  }
  // Runs after each semaphore, whatever its case did. The exchange reads and clears in one step,
  // so a request raised by another task at that moment is either served now or kept for the next
  // round.
  if (s_bInvalidateChartImages.exchange(FALSE)) vResetImageLists();
}

void T_CHART_vOneSecondTick(void) {
  BOOLEAN bAutoZoom = FALSE;
  // This only raises the request for a new scale; the scale itself is not changed here.
  if (H_DATABASE_bFetchBoolean(FCID("SAZM"), &bAutoZoom, nullptr, nullptr) && bAutoZoom && T_CHART_bCrossSpeedRange()) {
    s_bUpdateAutoZoomScale = TRUE;
  }
  U32 u32Scale = 0;
  // While a chart stands in a popup window, it alone is rendered in this tick; the main, left and
  // weather charts wait until the popup is gone.
  if (s_bHasChartInPopupWindow && H_DATABASE_bFetchU32(FCID("INCN"), &u32Scale, nullptr, nullptr)) {
    T_CHART_bBackgroundRender(u32Scale, CHART_TYPE_POPUP, TRUE);
    return;
  }
  if (H_DATABASE_bFetchU32(FCID("SNCS"), &u32Scale, nullptr, nullptr)) {
    T_CHART_bBackgroundRender(u32Scale, CHART_TYPE_MAIN, TRUE);
  }
  if (H_DATABASE_bFetchU32(FCID("SNCL"), &u32Scale, nullptr, nullptr)) {
    T_CHART_bBackgroundRender(u32Scale, CHART_TYPE_LEFT, TRUE);
  }
  if (H_DATABASE_bFetchU32(FCID("SNCW"), &u32Scale, nullptr, nullptr)) {
    T_CHART_bBackgroundRender(u32Scale, CHART_TYPE_WEATHER, FALSE);
  }
}

// Counts, for each of the two panes separately, how long a scale chosen by hand is kept. The
// counters live in the database, and the SAZM branch of T_CHART_vHandleNewData sets them back to
// 0.
void T_CHART_vCheckAutoZoom(void) {
  const U32 zoomed[2] = {u32Fetch(FCID("KZMC"), 0), u32Fetch(FCID("KZLC"), 0)};
  const U32 ticks[2] = {u32Fetch(FCID("KTMC"), 0), u32Fetch(FCID("KTLC"), 0)};
  const FOURCHARID flag[2] = {FCID("KZMC"), FCID("KZLC")}, count[2] = {FCID("KTMC"), FCID("KTLC")};
  for (int pane = 0; pane < 2; ++pane) {
    if (zoomed[pane] != 1) continue;
    const U32 next = ticks[pane] + 1;
    // Starting from 0, nineteen calls store 1 to 19. The twentieth gets 20, which is above 19, so
    // it ends the hold, clears flag and counter and asks for the automatic scale.
    if (next > static_cast<U32>(kManualZoomHoldTicks)) {
      s_bUpdateAutoZoomScale = TRUE;
      H_DATABASE_bUpdateValueU32(flag[pane], 0, P_NORMAL);
      H_DATABASE_bUpdateValueU32(count[pane], 0, P_NORMAL);
    } else {
      H_DATABASE_bUpdateValueU32(count[pane], next, P_NORMAL);
    }
  }
}

void T_CHART_vChartDeclutterOnTimer(void) {
  // The enable flag makes this a one-time action: it is cleared at the end, and later signals do
  // nothing until it is set again.
  if (s_clkChartDeclutter == nullptr || !s_bChartDeclutterEnable) return;
  const U32 u32Layers = u32Fetch(FCID("SLAY"), 0);
  // Only detail level 4, the one with the custom layer menu, restores a layer: bit 0 of SLAY is
  // its on or off value. If the level cannot be read, the fallback 3 skips this.
  if (u32Fetch(FCID("SCDL"), 3) == 4) T_CHART_LAYER_vProcessLayerChange(FCID("JL00"), static_cast<U8>(u32Layers & 1));
  vResetImageLists();
  s_bChartDeclutterEnable = FALSE;
}

// ---- Mail -------------------------------------------------------------------------------------

void T_CHART_vHandleMail(BOOLEAN bDetailedRenderInProgress) {
  // Empties the mailbox completely, so one signal may serve several messages. The parameter is
  // TRUE for a call from within a detailed rendering, where stale data must abort that rendering.
  while (RTXCMSG *p = L_MBOX_Receive(M_CHART)) {
    auto *pMsg = reinterpret_cast<GENERIC_MESSAGE *>(p);
    switch (pMsg->Cmd) {
      case CMD_ID_SHUTDOWN:
        if (bDetailedRenderInProgress) s_bAbortDetailedRender = TRUE;
        break;
      case CMD_ID_NEW_DATA:
        T_CHART_vHandleNewData(reinterpret_cast<MESSAGE_NEW_DATA *>(p), bDetailedRenderInProgress);
        break;
      case CMD_ID_RESET_POS:
        T_CHART_vSetDefaultSettings(TRUE);
        break;
      case CMD_ID_RUN_SYSTEM:
        T_CHART_vHandleRunSystem();
        break;
      default:
        break;  // a wake-up: the message only brings the task round its loop
    }
    // The message is released here for all commands, so a handler must copy what it needs and must
    // not free the message or keep its address.
    H_MEMORY_vDumpMail(p);
  }
}

void T_CHART_vHandleRunSystem(void) {
  for (const char *id : {"CSD0", "CSD1", "SPOT", "SPCO"}) vSubscribe(fcid(id));
  s_eOverlayStyle = static_cast<PLATINUM_OVERLAY_STYLE>(u32Fetch(FCID("SPCO"), 0));
  // The subscription reports changes only, so cards that were already inserted must be found by
  // asking the slots directly.
  for (U32 slot = 0; slot < 2; ++slot) {
    if (bCardTypeIsCard(DD_SD_eReadCardType(slot))) vCardPresent(slot, TRUE);
  }
  // The left slot has precedence; the right one is used only when the left holds no Depthloom
  // folders.
  if (s_u32DepthloomDevice0TotalFolders != 0) {
    T_CHART_vResetDepthloomDB(0, FALSE);
  } else if (s_u32DepthloomDevice1TotalFolders != 0) {
    T_CHART_vResetDepthloomDB(1, FALSE);
  }
  // Comes last because it depends on the slot flags and folder counts set above.
  vRebuildChartSet();
}

// The first matching branch handles the message, so an id listed in kImageSettings never reaches
// the later branches; that is why SPCO stores its value inside the first one.
void T_CHART_vHandleNewData(const MESSAGE_NEW_DATA *pMsg, BOOLEAN bInCheckpoint) {
  const FOURCHARID id = pMsg->FourCharId;
  const U32 value = pMsg->dbValue.u32Val;
  // For changes that alter the chart's content: the image lists are marked for a reset, a running
  // detailed rendering is aborted, and the saved bitmaps are dropped.
  auto imagesStale = [&] {
    s_bInvalidateChartImages = TRUE;
    vStale(bInCheckpoint);
    vRedraw();
  };
  if (bIs(id, kImageSettings, sizeof kImageSettings / sizeof kImageSettings[0])) {
    if (id == FCID("SPCO")) s_eOverlayStyle = static_cast<PLATINUM_OVERLAY_STYLE>(value);
    imagesStale();
  } else if (bLayerGroup(id)) {
    T_CHART_LAYER_vProcessLayerChange(id, static_cast<U8>(value));
    T_NAV_vRegisterChartDetailMenuItem();
    imagesStale();
  } else if (id == SLNG) {
    T_NAV_vRegisterChartDetailMenuItem();
    imagesStale();
  } else if (id == FCID("SCDL")) {
    T_CHART_LAYER_vSetupCustomChartLayerMenu(value == 4 ? TRUE : FALSE);
    imagesStale();
  } else if (id == FCID("SCSL")) {
    s_ChartSelect = static_cast<CHART_SELECT_FILE_TYPE>(value);
    // The base, overlay and transparency entries belong to the old chart selection and are taken
    // out of the menu before the set is reloaded.
    U_MENU_bUnregisterMainMenuItem(&CHART_Base_Layer, &CHART_Tab_Chart);
    U_MENU_bUnregisterMainMenuItem(&CHART_Overlay_Transparency, &CHART_Tab_Chart);
    U_MENU_bUnregisterMainMenuItem(&CHART_Overlay, &CHART_Tab_Chart);
    T_CHART_vReloadCharts(u32Language(), FALSE);
    T_NAV_vRegisterChartDetailMenuItem();
    imagesStale();
  } else if (id == FCID("SNCS") || id == FCID("SNCL") || id == FCID("INCN") || id == FCID("SNCW")) {
    // A new scale leaves the image lists valid; only the rendering in progress and the saved
    // bitmaps are out of date.
    vStale(bInCheckpoint);
    if (id == FCID("SNCS")) T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_RIGHT);
    if (id == FCID("SNCL")) T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_LEFT);
    vRedraw();
  } else if (id == FCID("SUDS")) {
    vRedraw();
  } else if (id == SPAL) {
    vStale(bInCheckpoint);
    s_bInvalidateChartImages = TRUE;
    s_stateMain.bInvalidateSavedBitmap = TRUE;
    s_stateLeft.bInvalidateSavedBitmap = TRUE;
    // The colour table is replaced before the view is signalled, so the redraw already uses the
    // new colours.
    T_CHART_vHandlePaletteChange(static_cast<COLOR_PALETTE_ID>(value));
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
  } else if (id == FCID("SAZM")) {
    if (value != 0) {
      // Switching auto-zoom on asks for a new scale at once instead of waiting for the next change
      // of speed range.
      s_bUpdateAutoZoomScale = TRUE;
      if (s_autozoomblk != nullptr) L_TIMER_Start(s_autozoomblk, 0, kTickMs, SEMA_CHART_AUTOZOOM_CHECK);
    } else if (s_autozoomblk != nullptr) {
      L_TIMER_Stop(s_autozoomblk);
    }
    // Done on switching on as well as off, so that a hold left from an earlier manual zoom does
    // not delay the automatic scale.
    for (const char *k : {"KZMC", "KZLC", "KTMC", "KTLC"}) H_DATABASE_bUpdateValueU32(fcid(k), 0, P_NORMAL);
    H_DATABASE_bUpdateValueFloat(FCID("KSMC"), 0.0f, P_NORMAL);
    H_DATABASE_bUpdateValueFloat(FCID("KSLC"), 0.0f, P_NORMAL);
  } else if (id == FCID("SCOR")) {
    if (value == 2) {
      float fHeading = 0.0f;
      BOOLEAN bValid = FALSE;
      // The heading is taken once: while the flag is set, a repeated value 2 keeps the first one.
      // A valid IHDG is required, but IHDC replaces its number when it can be read. Any other
      // value releases the heading.
      if (!s_bGrabInstaneousHeading && H_DATABASE_bFetchFloat(FCID("IHDG"), &fHeading, &bValid, nullptr) && bValid) {
        float fCompass = 0.0f;
        if (H_DATABASE_bFetchFloat(FCID("IHDC"), &fCompass, nullptr, nullptr)) fHeading = fCompass;
        s_fGrabInstaneousHeading = fHeading;
        s_bGrabInstaneousHeading = TRUE;
      }
    } else {
      s_bGrabInstaneousHeading = FALSE;
    }
  } else if (id == FCID("KZHD")) {
    BOOLEAN bOverride = FALSE;
    // IARO is written only when it is currently true, so no needless update goes out.
    if (value != 0 && H_DATABASE_bFetchBoolean(FCID("IARO"), &bOverride, nullptr, nullptr) && bOverride) {
      H_DATABASE_bUpdateValueBoolean(FCID("IARO"), FALSE, P_NORMAL);
    }
  } else if (id == CVAS) {
    s_ActiveSide = static_cast<SPLIT_WINDOW_TYPE>(value);
    // The two slots are switched by active side only in the chart-plus-chart view, with both cards
    // inserted and no Depthloom folders on either.
    if (eCurrentView() == CHART_PLUS_CHART_VIEW_PRIORITY && s_bSlotLeftInserted && s_bSlotRightInserted &&
        s_u32DepthloomDevice0TotalFolders == 0 && s_u32DepthloomDevice1TotalFolders == 0) {
      vStale(bInCheckpoint);
      T_CHART_vSwitchDualMMC(s_ActiveSide);
    }
  } else if (id == FCID("CACR")) {
    s_RightCardSlotSelected = value;
    U_MENU_bUnregisterHotMenuItem(&CHART_Base_Layer, CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
    U_MENU_bUnregisterHotMenuItem(&CHART_Overlay_Transparency, CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
    U_MENU_bUnregisterHotMenuItem(&CHART_Overlay, CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
    // With Depthloom data the slot choice becomes the right side's base layer. CARB is subscribed
    // too, so a changed value comes back as mail and is handled by the branch below.
    if (s_u32DepthloomDevice0TotalFolders != 0 || s_u32DepthloomDevice1TotalFolders != 0) {
      vWriteU32(FCID("CARB"), s_RightCardSlotSelected);
    } else if (s_bSlotLeftInserted && s_bSlotRightInserted && eCurrentView() == CHART_PLUS_CHART_VIEW_PRIORITY) {
      T_CHART_vSwitchDualMMC(s_ActiveSide);
    }
    T_CHART_vReloadCharts(u32Language(), TRUE);
    vStale(bInCheckpoint);
  } else if (id == FCID("CCAB") || id == FCID("CARB")) {
    // A data set opened anew must not be drawn from by a rendering that began
    // with the old one.
    vStale(bInCheckpoint);
    vBaseLayerChanged(value, id == FCID("CARB") ? TRUE : FALSE);
  } else if (id == FCID("CCAO") || id == FCID("CARO")) {
    vStale(bInCheckpoint);
    vOverlayChanged(value, id == FCID("CARO") ? TRUE : FALSE);
  } else if (id == FCID("CALT") || id == FCID("CART")) {
    (id == FCID("CART") ? s_u8DepthloomUserDataAlphaR : s_u8DepthloomUserDataAlpha) =
        static_cast<U8>(std::min<U32>(value, 100) * 255 / 100);
  } else if (id == FCID("CSD0") || id == FCID("CSD1")) {
    // An invalid value counts as a removed card, just like 0. The slot's state must be updated
    // before the rebuild, which works from the new card situation.
    vCardPresent(id == FCID("CSD0") ? 0 : 1, (pMsg->bValid && value != 0) ? TRUE : FALSE);
    vRebuildChartSet();
    vStale(bInCheckpoint);
    T_NAV_vRegisterChartDetailMenuItem();
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
  }
}

// Puts the chart state back to its start values. This function itself does not stop or free the
// timers, release images or change subscriptions.
void chart::vResetState(void) {
  s_bChartsAvailable = FALSE;
  s_bInvalidateChartImages = FALSE;
  s_bAbortDetailedRender = FALSE;
  s_bUpdateAutoZoomScale = FALSE;
  s_bHasChartInPopupWindow = FALSE;
  s_bGrabInstaneousHeading = FALSE;
  s_bSlotLeftInserted = s_bSlotRightInserted = FALSE;
  s_u32DepthloomDevice0TotalFolders = s_u32DepthloomDevice1TotalFolders = 0;
  // -1 stands for no active device, as 0 is a valid slot number.
  s_nActiveShoalmapDevice = -1;
  s_ActiveSide = SPLIT_FULL_WINDOW;
  s_RightCardSlotSelected = 1;
  s_ChartSelect = CHART_SELECT_AUTO;
  // The saved bitmaps are marked as absent rather than stale, so nothing is left over to be shown
  // or invalidated.
  for (CHART_BITMAP_STATE *p : {&s_stateMain, &s_stateLeft, &s_stateXMWeather}) {
    p->bInvalidateSavedBitmap = FALSE;
    p->bBitmapUpdateAvailable = FALSE;
    p->eSavedBitmapState = SBS_NONE;
  }
  s_nNumCharts = 0;
  s_bChartDeclutterEnable = FALSE;
  vResetLayerState();
  vResetOrientState();
  vResetRenderState();
  vResetViewState();
}
