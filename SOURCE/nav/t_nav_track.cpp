// The current track: the recording rule of the navigation tick (interval,
// spacing, fix, contour following, break marks), its mirror in the ring files
// in the normal-run state, the memory warning before the ring overwrites its
// oldest points, and the user's commands: start and stop tracking, save the
// track as a saved track, clear it, and its two dialogs.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "chart/t_chart.h"
#include "database/h_database.h"
#include "dialog/u_dialog.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icondata.h"
#include "info/t_info.h"
#include "mbox_id.h"
#include "menu/u_menu.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group_data.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_infobox.h"
#include "sema_id.h"
#include "system_state.h"
#include "t_nav_private.h"
#include "texts/text_tables.h"

namespace navtask {

BOOLEAN s_bTrackEnable = TRUE;
BOOLEAN s_bAddPowerOnGapPoint = TRUE;
BOOLEAN s_bFTCNavOn = FALSE;
int s_nTrackTickCounter = 0;
BOOLEAN s_bTrackingMemoryWarning = FALSE;
BOOLEAN s_bTrackingMemoryWarningDisplayed = FALSE;
U8 s_u8TrackingMemoryWarningTime = 0;

}  // namespace navtask

using namespace navtask;

namespace {

constexpr U32 KORVEL_CONTOUR_MODE_VALUE = 9;
// Ten minutes of recording left raise the warning; it shows for ten steps.
constexpr S64 WARNING_SECONDS_LEFT = 600;
constexpr U8 WARNING_STEPS_SHOWN = 10;
constexpr float DEFAULT_SPACING_M = 5.0f;
// The track-memory warning's box: the text's width and this.
constexpr U32 WARNING_TEXT_MARGIN = 14;

bool bFetchU32(FOURCHARID id, U32 *p) { return H_DATABASE_bFetchU32(id, p, nullptr, nullptr) != FALSE; }

bool bPlayingBackwards(void) {
  U32 u32State = 0, u32Speed = 0;
  if (!bFetchU32(FCID("CCST"), &u32State) || u32State != STATE_PLAYBACK) return false;
  if (!bFetchU32(FCID("CPSP"), &u32Speed)) return false;
  return (u32Speed >= 2 && u32Speed <= 5) || u32Speed == 12;
}

// A damaged setting below one second would record every tick and warn of a
// full ring at once: one second is taken instead, said once.
S32 s32SaneInterval(S32 s32Interval) {
  if (s32Interval >= 1) return s32Interval;
  static bool s_bSaid = false;
  if (!s_bSaid) log_me("track point interval 'SNTI' %d is out of range: 1 s used", static_cast<int>(s32Interval));
  s_bSaid = true;
  return 1;
}

bool bHasFix(void) {
  U32 u32Fix = 0;
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(FCID("IPFI"), &u32Fix, &bValid, nullptr) && bValid && u32Fix != 0;
}

// Holds the navigation data lock only when it is free right now.
class TRY_NAV_DATA {
 public:
  TRY_NAV_DATA() {
    const S32 s32 = L_MUTEX_Lock(RES_NAV_DATA);
    m_bHeld = s32 == 0 || s32 == -lsMUTEX_NESTED;
  }
  ~TRY_NAV_DATA() {
    if (m_bHeld) L_MUTEX_Unlock(RES_NAV_DATA);
  }
  TRY_NAV_DATA(const TRY_NAV_DATA &) = delete;
  TRY_NAV_DATA &operator=(const TRY_NAV_DATA &) = delete;
  bool bHeld() const { return m_bHeld; }

 private:
  bool m_bHeld = false;
};

void vShowWarning(void) {
  U_VIEW_bRegisterLayer(T_NAV_vTrackMemoryWarning, INFO_TRACKING_MEMORY_WARNING_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr,
                        nullptr, nullptr);
  U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_EXIT, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_POP_UP);
  s_bTrackingMemoryWarning = TRUE;
  s_bTrackingMemoryWarningDisplayed = TRUE;
  s_u8TrackingMemoryWarningTime = 0;
}

// Step 4: the warning before the ring is full, with the ring's point count.
void vMemoryWarning(S32 s32Interval, U16 u16Count) {
  if (S64{s32Interval} * (S64{NAV_TRACK_POINTS_MAX} - u16Count) >= WARNING_SECONDS_LEFT) {
    s_bTrackingMemoryWarning = FALSE;
    return;
  }
  if (!s_bTrackingMemoryWarning) vShowWarning();
  if (s_bTrackingMemoryWarningDisplayed && ++s_u8TrackingMemoryWarningTime > WARNING_STEPS_SHOWN) {
    vRemoveTrackMemoryWarning();
  }
}

// Step 5: the boat has moved more than 'SNTD' from the last point.
bool bFarEnough(const POINT &P) {
  const TRACK_HEADER &h = s_CurrentTrack.sHeader;
  const POINT ptLast = h.u16Count != 0 ? h.ptLast : POINT{0, 0};
  float fSpacing = DEFAULT_SPACING_M;
  if (!H_DATABASE_bFetchFloat(FCID("SNTD"), &fSpacing, nullptr, nullptr) || !std::isfinite(fSpacing) ||
      fSpacing < 0.0f) {
    fSpacing = DEFAULT_SPACING_M;
  }
  const S64 s64Scaled = std::llrint(static_cast<double>(fSpacing) * U_NAV_u16ScalingMMPerKm(P.y));
  const S64 s64Threshold = s64Scaled / 1024;
  const S32 nThreshold = s64Threshold > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<S32>(s64Threshold);
  const POINT d{U_NAV_TWR_nWrapX(S64{ptLast.x} - P.x), U_NAV_TWR_nClampY(S64{ptLast.y} - P.y)};
  return U_NAV_bDistanceLessThanOrEqual(d, nThreshold) == FALSE;
}

// Step 9: every ring entry the new point added goes to "track.2".
void vAppendToRingFile(U16 u16Start) {
  const TRACK_HEADER &h = s_CurrentTrack.sHeader;
  const U16 L = static_cast<U16>(h.u16FirstDelta + h.u16Count - 2);
  if (L == 0xFFFF) {
    T_NAV_NVRAM_vAddCurrentTrackPoint(&s_CurrentTrack, u16Start, L, FALSE);
    return;
  }
  const U32 u32Last = L % NAV_TRACK_RING;
  U32 n = u32Last + 1 >= u16Start ? u32Last + 1 - u16Start : u32Last + NAV_TRACK_RING + 1 - u16Start;
  for (U32 e = u16Start; n > 0;) {
    const BOOLEAN bGap = U_NAV_bTrackDeltaIsGapPoint(&s_CurrentTrack, e);
    T_NAV_NVRAM_vAddCurrentTrackPoint(&s_CurrentTrack, static_cast<U16>(e), static_cast<U16>(u32Last), bGap);
    const U32 u32Step = bGap ? 3 : 1;
    e = (e + u32Step) % NAV_TRACK_RING;
    n = n > u32Step ? n - u32Step : 0;
  }
}

// The current-track menus: the four-choice list and the two Quickpane items
// (tracking on) or the two-choice list (tracking off).
const MENU_TEXT_TABLE s_apOnChoices[] = {&NAV_Save, &NAV_Clear, &NAV_Appearance, &NAV_Stop_Tracking};
M_ACTION_FUNCTION *const s_apfnOn[] = {T_NAV_vSaveCurrentTrack, T_NAV_vClearCurrentTrack, T_NAV_vCurrentTrackAppearance,
                                       T_NAV_vStopTrack};
const BOOLEAN s_abOnConfirm[] = {TRUE, TRUE, FALSE, FALSE};
const MENU_TEXT_TABLE s_apOffChoices[] = {&NAV_Appearance, &NAV_Start_Tracking};
M_ACTION_FUNCTION *const s_apfnOff[] = {T_NAV_vCurrentTrackAppearance, T_NAV_vStartTrack};
const BOOLEAN s_abOffConfirm[] = {FALSE, FALSE};

void vRegisterCurrentTrackList(bool bTracking) {
  U_MENU_bUnregisterMainMenuItem(&NAV_Current_Track, &NAV_Tab_Nav);
  if (bTracking) {
    U_MENU_bRegisterMainActionListMenu(&NAV_Current_Track, &NAV_Tab_Nav, MENU_CURRENT_TRACK, s_apOnChoices, s_apfnOn, 4,
                                       M_BASIC, 0, s_abOnConfirm);
  } else {
    U_MENU_bRegisterMainActionListMenu(&NAV_Current_Track, &NAV_Tab_Nav, MENU_CURRENT_TRACK, s_apOffChoices, s_apfnOff,
                                       2, M_BASIC, 0, s_abOffConfirm);
  }
}

// Empties the current track and, in the normal-run state, its ring files.
void vEmptyCurrentTrack(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  U_NAV_vClearTrack(&s_CurrentTrack.sHeader);
  T_NAV_NVRAM_vEraseCurrentTrack();
}

}  // namespace

namespace navtask {

void vRegisterTrackingMenus(void) { vRegisterCurrentTrackList(s_bTrackEnable != FALSE); }

const VIEW_AND_SPLIT s_aNavViews[NAV_VIEW_COUNT] = {
    {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {BIRDS_EYE_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_PLUMBVUE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_SIDESCAN_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {XMWEATHER_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_PLUS_XMWEATHER_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_XMWEATHER_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {RADAR_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {SONAR_PPI_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
};

void vRemoveTrackMemoryWarning(void) {
  if (!s_bTrackingMemoryWarningDisplayed) return;
  U_VIEW_bUnRegisterLayer(INFO_TRACKING_MEMORY_WARNING_LAYER);
  s_bTrackingMemoryWarningDisplayed = FALSE;
  U_KEYBOARD_bUnregisterKeys(M_NAV, KEY_BIT_EXIT);
}

void vTrackStep(POINT P) {
  if (bPlayingBackwards()) {
    TRY_NAV_DATA lock;
    if (lock.bHeld()) U_NAV_bRemoveTrackPoint(&s_CurrentTrack, P);
    return;
  }
  U32 u32Mode = 0;
  if (bFetchU32(FCID("IPMD"), &u32Mode) && u32Mode == KORVEL_CONTOUR_MODE_VALUE) {
    s_bFTCNavOn = TRUE;
    s_bAddPowerOnGapPoint = TRUE;
  } else {
    s_bFTCNavOn = FALSE;
  }
  ++s_nTrackTickCounter;
  S32 s32Interval = 0;
  if (!H_DATABASE_bFetchS32(FCID("SNTI"), &s32Interval, nullptr, nullptr) || s_bFTCNavOn ||
      s_nTrackTickCounter < s32Interval || !bHasFix()) {
    return;
  }
  s32Interval = s32SaneInterval(s32Interval);
  {
    // The track is read and changed only while the lock is free at once: a
    // long card export or PC-link transfer holds it, and this point is lost.
    TRY_NAV_DATA lock;
    if (lock.bHeld()) {
      vMemoryWarning(s32Interval, s_CurrentTrack.sHeader.u16Count);
      if (!bFarEnough(P)) return;
      const BOOLEAN bGapPoint = s_bAddPowerOnGapPoint;
      s_bAddPowerOnGapPoint = FALSE;
      const U16 u16Depth = T_NAV_u16GetDepth();
      const TRACK_HEADER &h = s_CurrentTrack.sHeader;
      const U16 u16Start = static_cast<U16>((h.u16FirstDelta + h.u16Count + NAV_TRACK_RING - 1) % NAV_TRACK_RING);
      if (s_bTrackEnable) {
        U_NAV_vAddTrackPoint(&s_CurrentTrack, P, u16Depth, bGapPoint);
        U32 u32State = 0;
        if (bFetchU32(FCID("CCST"), &u32State) && u32State == STATE_NORMAL_RUN) vAppendToRingFile(u16Start);
      }
    }
  }
  s_nTrackTickCounter = 0;
}

void vSwitchTrackingOn(void) {
  vRegisterCurrentTrackList(true);
  for (const VIEW_AND_SPLIT &v : s_aNavViews) {
    U_MENU_bRegisterHotActionMenu(&NAV_Clear_Current_Track, &quickpane_clear_track_icon, MENU_CLEAR_CTRACK,
                                  T_NAV_vClearCurrentTrack, TRUE, M_BASIC, v.eView, v.eSplit);
    U_MENU_bRegisterHotActionMenu(&NAV_Save_Current_Track, &quickpane_save_track_icon, MENU_SAVE_CTRACK,
                                  T_NAV_vSaveCurrentTrack, TRUE, M_BASIC, v.eView, v.eSplit);
  }
  s_bTrackEnable = TRUE;
  H_DATABASE_bUpdateValueBoolean(FCID("CTRE"), TRUE, P_NORMAL);
}

}  // namespace navtask

void T_NAV_vStartTrack(void) {
  vSwitchTrackingOn();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_NAV_vStopTrack(void) {
  vEmptyCurrentTrack();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  vRegisterCurrentTrackList(false);
  for (const VIEW_AND_SPLIT &v : s_aNavViews) {
    U_MENU_bUnregisterHotMenuItem(&NAV_Clear_Current_Track, v.eView, v.eSplit);
    U_MENU_bUnregisterHotMenuItem(&NAV_Save_Current_Track, v.eView, v.eSplit);
  }
  T_NAV_vSetNavUINote(&NAV_Track_Cleared, nullptr, FALSE);
  s_bTrackEnable = FALSE;
  H_DATABASE_bUpdateValueBoolean(FCID("CTRE"), FALSE, P_NORMAL);
}

void T_NAV_vSaveCurrentTrack(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  if (s_CurrentTrack.sHeader.u16Count == 0) {
    // An empty track would fill a slot that counts as free, and say it was saved.
    log_me("Save Current Track: the current track holds no point, nothing saved");
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  U32 u32Time = 0;
  BOOLEAN bValid = FALSE;
  U16 u16Slot = NAV_NO_ITEM;
  if (H_DATABASE_bFetchU32(FCID("IDTM"), &u32Time, &bValid, nullptr) && bValid) {
    // The track table keeps at most the first 19 characters of the name.
    char acTime[32] = "", acDate[32] = "", acName[2 * 32 + 2] = "";
    T_INFO_vFormatTimeAscii(static_cast<time_t>(u32Time), FALSE, TRUE, acTime, acDate, nullptr);
    std::snprintf(acName, sizeof acName, "%s %s", acDate, acTime);
    u16Slot = T_NAV_nAddTrack(&s_CurrentTrack, u32Time, acName, FALSE);
  } else {
    u16Slot = T_NAV_nAddTrack(&s_CurrentTrack, 0, nullptr, FALSE);
  }
  if (u16Slot == NAV_NO_ITEM) {
    T_NAV_vSetNavUIError(&NAV_Out_Of_Track_Memory);
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  char acSaved[NAV_TRACK_NAME_LEN + 1] = "";
  T_NAV_vCopyTrackInfo(u16Slot, acSaved, sizeof acSaved, nullptr, nullptr);
  T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetDefaultGroup(),
                            U_NAV_TWR_u16TrackId(u16Slot, T_NAV_TWR_u16GetUnitID()));
  T_CHART_vReRenderAll();
  vEmptyCurrentTrack();
  T_NAV_vSetNavUINote(&NAV_Track_Saved, acSaved, FALSE);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_NAV_vClearCurrentTrack(void) {
  vEmptyCurrentTrack();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_NAV_vCurrentTrackAppearance(void) {
  T_NAV_EDIT_vCurrentTrackAppearanceSetup();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_NAV_vTrackDefaults(void) {
  T_NAV_EDIT_vTrackDefaultsSetup();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_NAV_vTrackMemoryWarning(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  if (pBitmap == nullptr) return;
  const char *pcText = NAV_Track_Memory_Warning[nCurrentLanguage()];
  // As wide as the text, but never wider than the pane less a pixel each side.
  const U32 u32Wanted =
      G_STRING_u32GetWidth(std_11x14_font_def_ptr, reinterpret_cast<const BYTE *>(pcText)) + WARNING_TEXT_MARGIN;
  const U32 u32Pane = static_cast<U32>(std::max<S32>(pBitmap->pixels_wide, 2));
  const U16 u16Width = static_cast<U16>(u32Wanted < u32Pane ? u32Wanted : u32Pane - 2);
  // Centred on the pane itself: a box nearly as wide as the pane has no room
  // for the usual shift to the right.
  U_DIALOG_vDrawDialog(pBitmap, pcText, std_11x14_font_def_ptr, 2, u16Width, nullptr, nullptr, JUSTIFICATION_CENTER,
                       JUSTIFICATION_SCREEN_CENTER);
}
