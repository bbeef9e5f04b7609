// The recording and playback displays of the view task: the blinking banner of
// a recording (or of the simulation, point-of-sale and playback states), the
// playback mode and speed items and their keys, the figures of a recording and
// the progress panel of the capture review view.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "database/h_database.h"
#include "dialog/u_dialog.h"
#include "fcid.h"
#include "gfx_assets/g_icondata.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_box.h"
#include "korvel/t_korvel.h"
#include "layer_id.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "menu/u_menu.h"
#include "sema_id.h"
#include "sonar/s_sonar.h"
#include "system_state.h"
#include "t_view_capture.h"
#include "t_view_private.h"
#include "texts/text_tables.h"

namespace {

const FOURCHARID IPRA = FCID("IPRA");
const FOURCHARID CPSM = FCID("CPSM");
const FOURCHARID SMSG = FCID("SMSG");
const FOURCHARID SMSU = FCID("SMSU");

constexpr U32 COLOR_PANEL = 32;
constexpr U32 COLOR_BAR_SHADOW = 33;
constexpr U32 COLOR_USED = 36;
constexpr U32 COLOR_PLAYED = 39;
constexpr U32 COLOR_BAR_EDGE = 64;
constexpr U32 COLOR_CARD_TAKEN = 65;
// The timer ticks once a second, so the counts in T_VIEW_vHandleSimTimer read directly as seconds.
constexpr S32 kBannerPeriodMs = 1000;

constexpr auto C = T_VIEW_colorOf;
constexpr auto TextWidth = T_VIEW_s32TextWidth;
const BYTE *B(const char *s) { return reinterpret_cast<const BYTE *>(s); }
const char *Txt(const char *const (&table)[NUMBER_OF_LANGUAGES]) { return table[nCurrentLanguage()]; }

// ---- Banner state ---------------------------------------------------------------------------

bool s_bSonarRecordDispInProgress = false;
bool s_bWklnRecordDispInProgress = false;
// At most one of the two show flags is TRUE at a time. With both recordings running, the timer
// swaps them on each new visible phase.
bool s_bShowSonarRecMsg = false;
bool s_bShowWklnRecMsg = false;
// The blink phase. The layer stays registered during the hidden phase; the drawing functions just
// return without painting.
std::atomic<bool> s_bDisplaySimMessage{false};
// Allocated on first use and then kept, so stopping a banner only stops the timer. Without a timer
// the banner simply does not blink.
TIMER_INFO *s_pSimMessageTimer = nullptr;
// Ticks since the last change of the blink phase, not since the banner started.
U32 s_u32BlinkCount = 0;
// The last CCST value. T_VIEW_bRecPlayNewData compares it with the new one to find the moment a
// state banner must start or stop.
SYSTEM_STATE s_state = STATE_STARTUP;
bool s_bSimPlaybackMsgEnabled = true;
bool s_bFirstRunSystem = true;

// ---- The figures --------------------------------------------------------------------------
// Times of a whole card overflow 32 bits (KB x ms per KB): they are 64-bit.
U32 s_u32TimeFromStartMs = 0;
U32 s_u32SizeFromStartKB = 0;
// Signed, because during playback the time from the start can pass the file's total; FormatMinutes
// then shows 0:00.
S64 s_s64RemainingTimeMs = 0;
U32 s_u32RemainingSizeKB = 0;
U32 s_u32TotalFileTimeMs = 0;
U32 s_u32TotalFileSizeKB = 0;
// At 200 ms per KB, a card of 33554432 KB gives 6710886400 ms, beyond the 4294967295 a U32 can
// hold.
U64 s_u64TotalCardTimeMs = 0;
U32 s_u32TotalCardSizeKB = 0;
U32 s_u32AvailCardSizeKB = 0;
U32 s_u32CurPingPeriodMs = 0;
U32 s_u32AvgPingPeriodMs = 0;
U32 s_u32RecordStartDateTime = 0;
U8 s_u8DeviceNumber = 0;
char s_sRecordFilename[14] = " ";
SONAR_PING_LOCATION s_PingLocation{};

// ---- The progress icons and the speed lists ---------------------------------------------------

const ICON *const kInactive[9] = {&rew_inactive_icon,   &playrev_inactive_icon,  &playrewslow_inactive_icon,
                                  &pause_inactive_icon, &playslow_inactive_icon, &play_inactive_icon,
                                  &ffw_inactive_icon,   &rec_inactive_icon,      &stop_inactive_icon};
// Slots 0 to 6 are the transport row from rewind to fast forward, 7 is record and 8 is stop. They
// are null until UpdateProgressIcons runs, so it has to run before the panel is drawn.
const ICON *s_pProgressIcon[9];
// Widths of the inactive icons, kept so that the rows do not shift when an active icon takes a
// slot.
U32 s_u32ProgressIconWidth[9];
U32 s_u32ModeBarWidthRow1 = 0;
U32 s_u32ModeBarWidthRow2 = 0;
// Number of the speed list to offer, as T_VIEW_vPlaybackSpeedChoices takes it: 0 for the full
// list, 1 to 3 for the shortened ones.
std::atomic<U32> s_u32PlaybackSpeedMenu{0};

// Runs parallel to kSpeedValues: the icon at index i stands for speed value i + 1, with pause at
// index 5. Both arrays must be changed together, as the shortened lists are slices of them.
const ICON *const kSpeedIcons[11] = {&quickpane_begin_icon,    &quickpane_rew2_icon,        &quickpane_rew1_icon,
                                     &quickpane_playrev_icon,  &quickpane_playrewslow_icon, &quickpane_pause_icon,
                                     &quickpane_playslow_icon, &quickpane_play_icon,        &quickpane_ffw1_icon,
                                     &quickpane_ffw2_icon,     &quickpane_end_icon};
const U32 kSpeedValues[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

void Redraw() { L_SEMA_Signal(SEMA_VIEW_UPDATE); }

// The system states that have a banner of their own when no recording is running.
bool BannerState(SYSTEM_STATE e) { return e == STATE_SIMULATION || e == STATE_POINT_OF_SALE || e == STATE_PLAYBACK; }
bool AnyRecording() { return s_bSonarRecordDispInProgress || s_bWklnRecordDispInProgress; }

// Also restarts a running timer and clears the count, so a new banner gets a full visible phase.
void StartTimer() {
  if (s_pSimMessageTimer == nullptr) s_pSimMessageTimer = L_TIMER_Allocate();
  if (s_pSimMessageTimer != nullptr)
    L_TIMER_Start(s_pSimMessageTimer, kBannerPeriodMs, kBannerPeriodMs, SEMA_TIMER_SIM_MSG);
  s_u32BlinkCount = 0;
}
void StopTimer() {
  if (s_pSimMessageTimer != nullptr) L_TIMER_Stop(s_pSimMessageTimer);
}

// ---- Drawing the banners ----------------------------------------------------------------

bool ViewIsShownItem(const WINDOW_SPECIFICATION *psWindowSpec) {
  // Banners appear only over a view that has a visible item in the layer list.
  return T_VIEW_pLayerLocateBackgroundLayer(psWindowSpec->currentLayer) != nullptr;
}

void DrawBanner(BITMAP *pBitmap, const char *pcText, S32 s32Width, const ICON *pIcon) {
  // Keeps the box 10 pixels narrower than the bitmap: on a bitmap 400 wide, a text needing 450
  // gets a box of 390.
  const S32 s32Max = pBitmap->pixels_wide - 10;
  U_DIALOG_vDrawDialog(pBitmap, pcText, std_16x17_font_def_ptr, 0, static_cast<U16>(std::min(s32Width, s32Max)), pIcon,
                       nullptr, JUSTIFICATION_CENTER, JUSTIFICATION_TOP);
}

// Paints whichever recording the show flags select. With neither flag set it paints nothing, which
// happens between the end of one recording and the next visible phase of the other.
void DrawRecordingMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  if (!s_bDisplaySimMessage.load() || !ViewIsShownItem(psWindowSpec)) return;
  char text[32] = "";
  if (s_bShowWklnRecMsg) {
    char name[13] = "";
    T_KORVEL_vGetActiveStr(name);
    // Bounds the name to the 12 characters the buffer can hold beside its terminator.
    name[12] = '\0';
    std::snprintf(text, sizeof text, "%s", name);
  } else if (s_bShowSonarRecMsg) {
    std::snprintf(text, sizeof text, "%s", Txt(REVIEW_Recording));
  } else {
    return;
  }
  const S32 w = TextWidth(std_16x17_font_def_ptr, text) + static_cast<S32>(G_ICON_u32GetWidth(&rec_active_icon)) + 15;
  DrawBanner(pBitmap, text, w, &remind_rec_icon);
}

// Picks the text from the system state and the current view, so a change of state or view needs
// only a redraw, not a new layer.
void DrawSimMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  BOOLEAN bDemo = FALSE;
  // A TRUE CDSM suppresses the state banner altogether, whatever the blink phase.
  if ((H_DATABASE_bFetchBoolean(CDSM, &bDemo, nullptr, nullptr) && bDemo) || !s_bDisplaySimMessage.load()) return;
  const LAYER_ITEM *pView = T_VIEW_pLayerLocateBackgroundLayer(psWindowSpec->currentLayer);
  if (pView == nullptr) return;
  VIEW_TEXT_TABLE table = nullptr;
  const char *pcText = nullptr;
  if (s_state == STATE_POINT_OF_SALE) {
    table = pView->pPOSString;
  } else if (s_state == STATE_PLAYBACK) {
    U32 u32Mode = 0;
    H_DATABASE_bFetchU32(CPSP, &u32Mode, nullptr, nullptr);
    // The three paused modes share one general text; the other playback modes use the view's own
    // playback text.
    if (u32Mode == PLAYBACK_MODE_PAUSED || u32Mode == PLAYBACK_MODE_PAUSED_BEGIN ||
        u32Mode == PLAYBACK_MODE_PAUSED_END) {
      pcText = Txt(REVIEW_Playback_Paused);
    } else {
      table = pView->pPlaybackString;
    }
  } else if (s_state == STATE_SIMULATION) {
    table = pView->pSimString;
  }
  if (table != nullptr) pcText = table[nCurrentLanguage()];
  // A view without a table, or with an empty text in the current language, gets no banner.
  if (pcText == nullptr || pcText[0] == '\0') return;
  DrawBanner(pBitmap, pcText, TextWidth(std_16x17_font_def_ptr, pcText) + 9, nullptr);
}

void StartSimDisplay() {
  StartTimer();
  // The recording banner is registered under this same layer id, so the two banners take turns on
  // one layer and whoever starts one must first remove the other.
  U_VIEW_bRegisterLayer(DrawSimMessage, SIMULATION_MESSAGE_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr, nullptr);
  // Starts in the visible phase, so the banner shows at once instead of after the hidden ticks.
  s_bDisplaySimMessage = true;
  Redraw();
}

void StopSimDisplay() {
  StopTimer();
  U_VIEW_bUnRegisterLayer(SIMULATION_MESSAGE_LAYER);
  s_bDisplaySimMessage = false;
  Redraw();
}

void StartRecordingDisplay() {
  // Callers set their in-progress flag only after this call. If the flag were set first, this test
  // would return and the banner would never start. A second recording returns here and joins the
  // blinking already under way.
  if (AnyRecording()) return;
  if (s_pSimMessageTimer != nullptr) {
    // A state banner may be up: the recording's takes its place.
    StopTimer();
    U_VIEW_bUnRegisterLayer(SIMULATION_MESSAGE_LAYER);
    s_bDisplaySimMessage = false;
    Redraw();
  }
  StartTimer();
  U_VIEW_bRegisterLayer(DrawRecordingMessage, SIMULATION_MESSAGE_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                        nullptr);
  s_bDisplaySimMessage = true;
  Redraw();
}

void StopRecordingDisplay() {
  // The mirror of StartRecordingDisplay: callers clear their flag before the call, and the banner
  // stays while the other recording still runs.
  if (AnyRecording()) return;
  StopTimer();
  U_VIEW_bUnRegisterLayer(SIMULATION_MESSAGE_LAYER);
  s_bDisplaySimMessage = false;
  // Brings back the state banner the recording displaced, provided the system is still in such a
  // state and the messages are switched on.
  if (BannerState(s_state) && s_bSimPlaybackMsgEnabled) StartSimDisplay();
  Redraw();
}

// ---- Playback mode and speed ---------------------------------------------------------------

U32 Fetch(FOURCHARID id, U32 u32Default = 0) {
  // The result of the fetch is ignored; the default stands when the fetch leaves v untouched.
  U32 v = u32Default;
  H_DATABASE_bFetchU32(id, &v, nullptr, nullptr);
  return v;
}

// Rebuilds all nine slots from the inactive set each time, then marks the active one, so nothing
// of the previous mode remains.
void UpdateProgressIcons(U32 u32Mode) {
  for (int i = 0; i < 9; ++i) s_pProgressIcon[i] = kInactive[i];
  // Six gaps of 26 pixels between the seven icons of this row. ProgressIcons steps by the same 26,
  // so the two must change together.
  s_u32ModeBarWidthRow1 = 156;
  for (int i = 0; i < 7; ++i) s_u32ModeBarWidthRow1 += (s_u32ProgressIconWidth[i] = G_ICON_u32GetWidth(kInactive[i]));
  // One gap of 26 between the record and stop icons.
  s_u32ModeBarWidthRow2 = 26;
  for (int i = 7; i < 9; ++i) s_u32ModeBarWidthRow2 += (s_u32ProgressIconWidth[i] = G_ICON_u32GetWidth(kInactive[i]));
  switch (u32Mode) {
    case PLAYBACK_MODE_4XREVERSE:
      // Both fast reverse speeds share slot 0 and differ only in the icon; both fast forward
      // speeds share slot 6 in the same way.
      s_pProgressIcon[0] = &rew2_active_icon;
      break;
    case PLAYBACK_MODE_2XREVERSE:
      s_pProgressIcon[0] = &rew1_active_icon;
      break;
    case PLAYBACK_MODE_REVERSE:
      s_pProgressIcon[1] = &playrev_active_icon;
      break;
    case PLAYBACK_MODE_REVERSE_SLOW:
      s_pProgressIcon[2] = &playrewslow_active_icon;
      break;
    case PLAYBACK_MODE_PAUSED:
    // Filling at the end shows as paused.
    case PLAYBACK_MODE_END_FILL:
    case PLAYBACK_MODE_PAUSED_BEGIN:
    case PLAYBACK_MODE_PAUSED_END:
      s_pProgressIcon[3] = &pause_active_icon;
      break;
    case PLAYBACK_MODE_FORWARD_SLOW:
      s_pProgressIcon[4] = &playslow_active_icon;
      break;
    case PLAYBACK_MODE_FORWARD:
      s_pProgressIcon[5] = &play_active_icon;
      break;
    case PLAYBACK_MODE_2XFORWARD:
      s_pProgressIcon[6] = &ffw1_active_icon;
      break;
    case PLAYBACK_MODE_4XFORWARD:
      s_pProgressIcon[6] = &ffw2_active_icon;
      break;
    case PLAYBACK_MODE_STOP:
      s_pProgressIcon[8] = &stop_active_icon;
      break;
    case PLAYBACK_MODE_RECORD:
      s_pProgressIcon[7] = &rec_active_icon;
      break;
    default:
      break;
  }
  // Runs after the switch, so the pause icon set there stays while the directions that cannot be
  // played from this end are greyed: the reverse icons at the beginning, the forward icons at the
  // end.
  if (u32Mode == PLAYBACK_MODE_PAUSED_BEGIN) {
    s_pProgressIcon[0] = &rew_notavail_icon;
    s_pProgressIcon[1] = &playrev_notavail_icon;
    s_pProgressIcon[2] = &playrewslow_notavail_icon;
  } else if (u32Mode == PLAYBACK_MODE_PAUSED_END) {
    s_pProgressIcon[4] = &playslow_notavail_icon;
    s_pProgressIcon[5] = &play_notavail_icon;
    s_pProgressIcon[6] = &ffw_notavail_icon;
  }
}

// Follows a new CPSP value through the icons, the speed list number, the CPSM item and the
// snapshot menu. The list number is set before the last two calls, so whatever they reach already
// reads the new one.
void PlaybackModeChanged(U32 u32Mode) {
  UpdateProgressIcons(u32Mode);
  if (u32Mode == PLAYBACK_MODE_BEGIN || u32Mode == PLAYBACK_MODE_PAUSED_BEGIN) {
    s_u32PlaybackSpeedMenu = 1;
  } else if (u32Mode == PLAYBACK_MODE_END || u32Mode == PLAYBACK_MODE_PAUSED_END) {
    s_u32PlaybackSpeedMenu = 2;
  } else if (u32Mode == PLAYBACK_MODE_END_FILL) {
    s_u32PlaybackSpeedMenu = 3;
  } else if (u32Mode >= PLAYBACK_MODE_4XREVERSE && u32Mode <= PLAYBACK_MODE_RECORD) {
    // An ordinary running mode offers the full list. A mode outside all these cases leaves the
    // previous list number standing.
    s_u32PlaybackSpeedMenu = 0;
  }
  T_VIEW_vUpdatePlaybackSpeedState(TRUE, FALSE);
  T_VIEW_vUpdateSnapshotMenu();
}

// ---- Texts of the figures --------------------------------------------------------------------

void FormatMinutes(S64 s64Ms, char *pcOut, size_t size) {
  if (s64Ms < 0) s64Ms = 0;
  const long long seconds = s64Ms / 1000;
  std::snprintf(pcOut, size, "%lld:%02lld", seconds / 60, seconds % 60);
}

void FormatSize(U32 u32KB, const char *pcPrefix, char *pcOut, size_t size) {
  // Gigabytes start at 1048576 KB, which prints 1.0GB. Below 102400 KB one decimal is kept, so
  // 1536 KB prints 1.5MB; in between there is none, so 204800 KB prints 200MB.
  if (u32KB > 0xFFFFFu) {
    std::snprintf(pcOut, size, "%s%.1fGB", pcPrefix, u32KB / 1048576.0);
  } else if (u32KB < 102400) {
    std::snprintf(pcOut, size, "%s%.1fMB", pcPrefix, u32KB / 1024.0);
  } else {
    std::snprintf(pcOut, size, "%s%.0fMB", pcPrefix, u32KB / 1024.0);
  }
}

SR_VIEW_STATE State() { return static_cast<SR_VIEW_STATE>(g_review.eSRViewState.load()); }

// Fills cells 3 to 5 from the stored figures. Playback shows only the remaining time; otherwise
// the remaining size follows it with a minus sign in front.
void DrawFigureCells(BITMAP *pBitmap, bool bPlayback) {
  char title[48], value[48];
  std::snprintf(title, sizeof title, "%s:", Txt(REVIEW_Current_Ping));
  std::snprintf(value, sizeof value, "%u mS", static_cast<unsigned>(s_u32CurPingPeriodMs));
  T_VIEW_vDrawInfoCell(pBitmap, 3, title, value);
  std::snprintf(title, sizeof title, "%s:", Txt(REVIEW_Average_Ping));
  std::snprintf(value, sizeof value, "%u mS", static_cast<unsigned>(s_u32AvgPingPeriodMs));
  T_VIEW_vDrawInfoCell(pBitmap, 4, title, value);
  std::snprintf(title, sizeof title, "%s:", Txt(REVIEW_Remaining));
  char time[24], size[24] = "";
  FormatMinutes(s_s64RemainingTimeMs, time, sizeof time);
  if (!bPlayback) FormatSize(s_u32RemainingSizeKB, "-", size, sizeof size);
  // In playback the format takes only the time; the size argument left over is ignored by
  // snprintf.
  std::snprintf(value, sizeof value, bPlayback ? "%s" : "%s %s", time, size);
  T_VIEW_vDrawInfoCell(pBitmap, 5, title, value);
}

// ---- The progress panel ---------------------------------------------------------------------

constexpr S32 kBarX = 348;
constexpr S32 kFaceY = 69;
constexpr S32 kFaceH = 22;

// Turns a fraction into pixels of the 401-pixel bar, rounding down: 0.5 gives 200. Clamping keeps
// figures that overrun their total inside the bar.
S32 Fill(double f) { return static_cast<S32>(std::clamp(f, 0.0, 1.0) * 401); }

void FilledBox(BITMAP *pBitmap, U32 color, S32 x, S32 y, S32 w, S32 h) {
  // Empty parts of the bar arrive here with width 0. A negative width would turn into a huge one
  // in the unsigned cast below.
  if (w <= 0 || h <= 0) return;
  POINT at{x, y};
  G_BOX_vDrawFilled(pBitmap, C(color), &at, static_cast<U32>(w), static_cast<U32>(h));
}

void Label(BITMAP *pBitmap, S32 x, S32 y, const char *s) {
  POINT at{x, y};
  G_STRING_vPut(pBitmap, C(COLOR_PANEL), &at, std_11x14_font_def_ptr, B(s));
}

// The slider and the current time (and size) at a fraction of the bar.
void Slider(BITMAP *pBitmap, double f, S64 s64TimeMs, const char *pcSize) {
  f = std::clamp(f, 0.0, 1.0);
  const S32 fill = Fill(f);
  // Centres the icon on the played position and on the height of the bar's face. At f = 0.5 the
  // centre is at x = 350 + 199 = 549.
  POINT at{350 + static_cast<S32>(f * 399) - static_cast<S32>(G_ICON_u32GetWidth(&slider_icon)) / 2,
           kFaceY + (kFaceH - static_cast<S32>(G_ICON_u32GetHeight(&slider_icon))) / 2};
  G_ICON_vPut(pBitmap, &slider_icon, &at);
  char time[24];
  FormatMinutes(s64TimeMs, time, sizeof time);
  // The labels follow the slider: at f = 0.5 the fill is 200, so the time is anchored at 551 and
  // the size is centred on 548.
  T_VIEW_vDrawAnchoredTime(pBitmap, 351 + fill, 107, time);
  if (pcSize != nullptr) Label(pBitmap, 348 + fill - TextWidth(std_11x14_font_def_ptr, pcSize) / 2, 124, pcSize);
}

// "0:00" at the start and the end time, with a size below it when given.
void EndLabels(BITMAP *pBitmap, S64 s64EndMs, const char *pcEndSize) {
  T_VIEW_vDrawAnchoredTime(pBitmap, 350, 41, "0:00");
  char time[24];
  FormatMinutes(s64EndMs, time, sizeof time);
  T_VIEW_vDrawAnchoredTime(pBitmap, 749, 41, time);
  if (pcEndSize != nullptr) {
    const FONT_DEF *pFont = std_11x14_font_def_ptr;
    // The width from the middle of the colon to the end of a time, two digits and half a colon.
    // With digits 8 wide and a colon 4 wide this is 18, so the size ends at x = 767.
    const S32 offset =
        2 * static_cast<S32>(G_FONTS_u32GetWidth(pFont, '0')) + static_cast<S32>(G_FONTS_u32GetWidth(pFont, ':')) / 2;
    Label(pBitmap, 749 + offset - TextWidth(pFont, pcEndSize), 23, pcEndSize);
  }
}

void ProgressIcons(BITMAP *pBitmap) {
  // Centres the row on the bar: a row 301 wide starts at 348 + 50 = 398.
  S32 x = kBarX + (401 - static_cast<S32>(s_u32ModeBarWidthRow1)) / 2;
  for (int i = 0; i < 7; ++i) {
    POINT at{x, 179};
    G_ICON_vPut(pBitmap, s_pProgressIcon[i], &at);
    x += static_cast<S32>(s_u32ProgressIconWidth[i]) + 26;
  }
  x = kBarX + (401 - static_cast<S32>(s_u32ModeBarWidthRow2)) / 2;
  for (int i = 7; i < 9; ++i) {
    POINT at{x, 149};
    G_ICON_vPut(pBitmap, s_pProgressIcon[i], &at);
    x += static_cast<S32>(s_u32ProgressIconWidth[i]) + 26;
  }
}

double Fraction(U64 part, U64 whole) {
  // An unknown total counts as an empty bar instead of a division by zero. The result can exceed
  // 1; Fill and Slider clamp it.
  return whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole);
}

}  // namespace

// ---- For the compositor ---------------------------------------------------------------------

void T_VIEW_vRecPlayInit(void) {
  H_DATABASE_bUpdateEverythingBoolean(CSRE, FALSE, P_DEFAULT_SETTING, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bRegisterForDataWithConditions(CSRE, M_VIEW, TRUE, FALSE, FALSE);
  H_DATABASE_bRegisterForDataWithConditions(IPRA, M_VIEW, TRUE, FALSE, FALSE);
  H_DATABASE_bUpdateEverythingU32(CPSP, PLAYBACK_MODE_STOP, P_DEFAULT_SETTING, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bRegisterForDataWithConditions(CPSP, M_VIEW, TRUE, FALSE, FALSE);
  H_DATABASE_bUpdateEverythingU32(CPSM, PLAYBACK_MODE_PAUSED, P_DEFAULT_SETTING, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bRegisterForDataWithConditions(CPSM, M_VIEW, TRUE, FALSE, FALSE);
}

void T_VIEW_vRecPlayRunSystem(void) {
  // Later calls do nothing, so the menu entry and the registrations are made once.
  if (!s_bFirstRunSystem) return;
  s_bFirstRunSystem = false;
  BOOLEAN bSuper = FALSE;
  // The on/off choice for the banners is offered only when SMSU is TRUE. Otherwise SMSG is not
  // read here and the messages keep their initial setting, on.
  if (H_DATABASE_bFetchBoolean(SMSU, &bSuper, nullptr, nullptr) && bSuper) {
    BOOLEAN bOn = TRUE;
    // An SMSG that cannot be fetched is created as TRUE, so the menu has a value to show.
    if (!H_DATABASE_bFetchBoolean(SMSG, &bOn, nullptr, nullptr)) {
      H_DATABASE_bUpdateEverythingBoolean(SMSG, TRUE, P_NORMAL, D_UNKNOWN, REVIEW_Sim_Playback_Messages,
                                          DB_TIMEOUT_NEVER);
      bOn = TRUE;
    }
    s_bSimPlaybackMsgEnabled = bOn != FALSE;
    // Static, so the pointers handed to the menu remain valid after this function returns.
    static const MENU_TEXT_TABLE kChoices[] = {&REVIEW_Off, &REVIEW_On};
    static const U32 kValues[] = {0, 1};
    U_MENU_bRegisterMainSelectorMenu(&REVIEW_Sim_Playback_Messages, &Startup_Tab_Setup, MENU_SIM_MSG_MODE, SMSG, 2,
                                     kChoices, kValues, M_BASIC);
    H_DATABASE_bRegisterForDataWithConditions(SMSG, M_VIEW, TRUE, FALSE, FALSE);
  }
  H_DATABASE_bRegisterForDataWithConditions(CCST, M_VIEW, TRUE, FALSE, FALSE);
  U32 u32State = 0;
  // Takes the present state directly, so the banner appears without waiting for the next change.
  // This must come after the SMSG setting above has been read, since that decides whether it may
  // start.
  if (H_DATABASE_bFetchU32(CCST, &u32State, nullptr, nullptr)) {
    s_state = static_cast<SYSTEM_STATE>(u32State);
    if (BannerState(s_state) && s_bSimPlaybackMsgEnabled) StartSimDisplay();
  }
}

// Handles the items of this module and returns FALSE for any other id, so the caller can tell that
// the value was not used here.
BOOLEAN T_VIEW_bRecPlayNewData(FOURCHARID id, DB_DATA_TYPE dbValue, BOOLEAN /*bValid*/) {
  if (id == CSRE) {
    if (dbValue.u32Val != FALSE) {
      // The display starts before the flag is set, because StartRecordingDisplay tests the flags
      // to see whether a banner is already running.
      StartRecordingDisplay();
      s_bSonarRecordDispInProgress = true;
      // A recording that joins another one does not take over the banner; the timer brings in its
      // name at the next visible phase.
      if (!s_bWklnRecordDispInProgress) s_bShowSonarRecMsg = true;
    } else {
      // The recording has ended (a stale report leaves another state alone).
      if (State() == SR_VIEW_RECORDING) T_VIEW_vSetSRViewState(SR_VIEW_THUMBNAILS);
      s_bSonarRecordDispInProgress = false;
      s_bShowSonarRecMsg = false;
      StopRecordingDisplay();
    }
  } else if (id == IPRA) {
    // Only the value 1 means recording; any other value ends the display.
    if (dbValue.u32Val == 1) {
      StartRecordingDisplay();
      s_bWklnRecordDispInProgress = true;
      if (!s_bSonarRecordDispInProgress) s_bShowWklnRecMsg = true;
    } else {
      s_bWklnRecordDispInProgress = false;
      s_bShowWklnRecMsg = false;
      StopRecordingDisplay();
    }
  } else if (id == CPSP) {
    PlaybackModeChanged(dbValue.u32Val);
  } else if (id == CPSM) {
    T_VIEW_vUpdatePlaybackSpeedState(FALSE, TRUE);
  } else if (id == SMSG) {
    s_bSimPlaybackMsgEnabled = dbValue.u32Val != FALSE;
    if (BannerState(s_state)) {
      if (s_bSimPlaybackMsgEnabled) {
        StartSimDisplay();
      } else {
        StopSimDisplay();
      }
    }
  } else if (id == CCST) {
    const SYSTEM_STATE eNew = static_cast<SYSTEM_STATE>(dbValue.u32Val);
    // Only entering or leaving the group of banner states starts or stops the display. Going from
    // simulation to playback keeps the layer and the timer, and DrawSimMessage picks the new text.
    if (BannerState(s_state) && !BannerState(eNew) && s_bSimPlaybackMsgEnabled) StopSimDisplay();
    if (!BannerState(s_state) && BannerState(eNew) && s_bSimPlaybackMsgEnabled) StartSimDisplay();
    // Stored last, as both tests above need the previous state.
    s_state = eNew;
  } else {
    return FALSE;
  }
  return TRUE;
}

void T_VIEW_vHandleRecPlayStartData(const MSG_PING_VIEW_START *pMsg) {
  // The start time is taken in every view state; the card and file figures below are for a
  // recording only.
  s_u32RecordStartDateTime = pMsg->u32StartDateTime;
  if (State() != SR_VIEW_RECORDING) return;
  s_u32AvailCardSizeKB = pMsg->u32CardAvailableKB;
  s_u32TotalCardSizeKB = pMsg->u32CardSizeKB;
  s_u8DeviceNumber = pMsg->u8DeviceNumber;
  char name[9] = "";
  // The buffer starts zeroed, so a name filling 8 bytes is still terminated by the ninth.
  std::memcpy(name, pMsg->sFileName, sizeof pMsg->sFileName);
  // Holding back 4 bytes leaves room for the extension: at most 9 characters, 4 more and the
  // terminator make the 14 of the buffer.
  std::snprintf(s_sRecordFilename, sizeof s_sRecordFilename - 4, "%s", name);
  std::strcat(s_sRecordFilename, ".SON");
}

// Runs the blinking, one call per tick. A recording banner is shown for 2 ticks and hidden for 3;
// a state banner is shown for 3 and hidden for 8.
void T_VIEW_vHandleSimTimer(void) {
  const bool bRecording = AnyRecording();
  const U32 visible = bRecording ? 2 : 3, hidden = bRecording ? 3 : 8;
  ++s_u32BlinkCount;
  if (s_bDisplaySimMessage.load()) {
    if (s_u32BlinkCount >= visible) {
      s_bDisplaySimMessage = false;
      s_u32BlinkCount = 0;
      Redraw();
    }
    return;
  }
  if (s_u32BlinkCount < hidden) return;
  s_u32BlinkCount = 0;
  // With two recordings the names alternate on each new visible phase, so each returns every 10
  // seconds.
  if (s_bSonarRecordDispInProgress && s_bWklnRecordDispInProgress) {
    const bool bWasWakeline = s_bShowWklnRecMsg;
    s_bShowWklnRecMsg = !bWasWakeline;
    s_bShowSonarRecMsg = bWasWakeline;
  } else {
    // With one recording or none, the show flags follow the in-progress flags. This also brings up
    // the remaining recording when the other ended while its name was due.
    s_bShowSonarRecMsg = s_bSonarRecordDispInProgress;
    s_bShowWklnRecMsg = s_bWklnRecordDispInProgress;
  }
  s_bDisplaySimMessage = true;
  Redraw();
}

// ---- Playback keys and the speed item ------------------------------------------------------

BOOLEAN T_VIEW_bUpdatePlaybackMode(U32 u32Direction) {
  const U32 mode = Fetch(CPSP);
  U32 next = 0;
  if (u32Direction == CURSOR_EAST) {
    if (mode >= PLAYBACK_MODE_4XREVERSE && mode < PLAYBACK_MODE_4XFORWARD) next = mode + 1;
    // The paused ends lie outside the row of speeds, so each has one explicit way out: forward
    // slow from the beginning, reverse slow from the end.
    if (mode == PLAYBACK_MODE_PAUSED_BEGIN) next = PLAYBACK_MODE_FORWARD_SLOW;
  } else if (u32Direction == CURSOR_WEST) {
    if (mode > PLAYBACK_MODE_4XREVERSE && mode <= PLAYBACK_MODE_4XFORWARD) next = mode - 1;
    if (mode == PLAYBACK_MODE_PAUSED_END) next = PLAYBACK_MODE_REVERSE_SLOW;
  }
  // Zero means there is no step in this direction, as at the fastest speeds or for west at the
  // beginning. Nothing is written then.
  if (next == 0) return FALSE;
  H_DATABASE_bUpdateValueU32(CPSP, next, P_NORMAL);
  return TRUE;
}

// Keeps CPSP, the actual mode, and CPSM, the mode chosen in the menu, in step. The flags tell
// which one changed and so which way to copy.
void T_VIEW_vUpdatePlaybackSpeedState(BOOLEAN bCPSPChanged, BOOLEAN bCPSMChanged) {
  const U32 p = Fetch(CPSP), m = Fetch(CPSM);
  // Ends the echo of its own writes: when CPSP becomes 8, CPSM is set to 8, and the report of that
  // change finds both equal and stops here.
  if (p == m) return;
  if (bCPSMChanged) {
    if ((m >= 1 && m <= 5) || (m >= 7 && m <= 11)) {
      H_DATABASE_bUpdateValueU32(CPSP, m, P_NORMAL);
    } else if (m == PLAYBACK_MODE_PAUSED && p != PLAYBACK_MODE_PAUSED_BEGIN && p != PLAYBACK_MODE_PAUSED_END) {
      H_DATABASE_bUpdateValueU32(CPSP, m, P_NORMAL);
    }
  }
  if (bCPSPChanged) {
    if (p >= 1 && p <= 11) {
      H_DATABASE_bUpdateValueU32(CPSM, p, P_NORMAL);
    } else if (p == PLAYBACK_MODE_PAUSED_BEGIN || p == PLAYBACK_MODE_PAUSED_END) {
      // CPSM knows only the plain pause, so the items stay different here. The report of this
      // write is then stopped by the test for the paused ends above.
      H_DATABASE_bUpdateValueU32(CPSM, PLAYBACK_MODE_PAUSED, P_NORMAL);
    }
  }
}

U32 T_VIEW_u32PlaybackSpeedMenu(void) { return s_u32PlaybackSpeedMenu.load(); }

void T_VIEW_vPlaybackSpeedChoices(U32 u32List, const ICON *const **pppIcons, const U32 **ppValues, U32 *pu32Count) {
  // List 1 (at the beginning): pause to end; 2 (at the end): begin to pause; 3 (filling): end.
  U32 first = 0, count = 11;
  // List 1 gives values 6 to 11 and list 2 gives values 1 to 6, so pause is in both. List 3 gives
  // only 11, and any other number the full list.
  if (u32List == 1) {
    first = 5;
    count = 6;
  } else if (u32List == 2) {
    count = 6;
  } else if (u32List == 3) {
    first = 10;
    count = 1;
  }
  *pppIcons = kSpeedIcons + first;
  *ppValues = kSpeedValues + first;
  *pu32Count = count;
}

// ---- The figures -------------------------------------------------------------------------

void T_VIEW_vClearRecordingFigures(void) {
  // Clears the figures that belong to one recording and its card. The file totals and ping periods
  // are left as they are.
  s_u32TimeFromStartMs = s_u32SizeFromStartKB = 0;
  s_s64RemainingTimeMs = 0;
  s_u32RemainingSizeKB = 0;
  s_u64TotalCardTimeMs = 0;
  s_u32TotalCardSizeKB = s_u32AvailCardSizeKB = 0;
  std::snprintf(s_sRecordFilename, sizeof s_sRecordFilename, " ");
  s_PingLocation.bPositionValid = FALSE;
}

// Sets the figures for a recording at rest at its beginning: nothing played and the whole file
// remaining.
void T_VIEW_vUpdateRecThumbParameters(const SONAR_RECORD_THUMB_HEADER *pHeader) {
  s_u32TimeFromStartMs = s_u32SizeFromStartKB = 0;
  // The product is formed in 64 bits: 2000000 pings of 4096 bytes are 8192000000 bytes, too many
  // for 32 bits, yet only 8000000 KB.
  s_u32TotalFileSizeKB = static_cast<U32>(U64{pHeader->u32NumberOfPings} * pHeader->u32PingSizeBytes / 1024);
  s_u32TotalFileTimeMs = pHeader->u32TotalTimeMs;
  s_s64RemainingTimeMs = s_u32TotalFileTimeMs;
  s_u32RemainingSizeKB = s_u32TotalFileSizeKB;
  s_u32CurPingPeriodMs = pHeader->u32FirstPingPeriodMs;
  // The average is scaled by the number of beams set in the mask: 2 beams, 100000 ms and 1000
  // pings give 200 ms. A header without pings falls back to the first period, which avoids
  // dividing by zero.
  s_u32AvgPingPeriodMs = pHeader->u32NumberOfPings == 0
                             ? pHeader->u32FirstPingPeriodMs
                             : static_cast<U32>(U64{static_cast<U32>(std::popcount(pHeader->u32BeamMask))} *
                                                pHeader->u32TotalTimeMs / pHeader->u32NumberOfPings);
}

void T_VIEW_vUpdateRecPlayPingData(void) {
  S32 lat = 0, lon = 0;
  BOOLEAN bLat = FALSE, bLon = FALSE;
  // The position counts only when both coordinates were fetched and both are marked valid.
  const bool bPosition = H_DATABASE_bFetchS32(FCID("ILAT"), &lat, &bLat, nullptr) &&
                         H_DATABASE_bFetchS32(FCID("ILON"), &lon, &bLon, nullptr) && bLat && bLon;
  // The location takes longitude before latitude, the reverse of the order they are fetched in.
  s_PingLocation = SONAR_PING_LOCATION{static_cast<BOOLEAN>(bPosition ? TRUE : FALSE), lon, lat};
  s_u32TimeFromStartMs = Fetch(FCID("CRTS"));
  const U32 mode = Fetch(CPSP);
  const U32 u32BytesPerPing = Fetch(FCID("CRPB"));
  s_u32SizeFromStartKB = Fetch(FCID("CRBS")) / 1024;
  s_u32CurPingPeriodMs = Fetch(FCID("CRCP"));
  s_u32AvgPingPeriodMs = Fetch(FCID("CRAV"));
  if (State() == SR_VIEW_PLAYBACK) {
    const bool bBackwards =
        mode == PLAYBACK_MODE_END_FILL || (mode >= PLAYBACK_MODE_4XREVERSE && mode <= PLAYBACK_MODE_REVERSE_SLOW);
    if (bBackwards) {
      // Playing backwards, what remains is the way back to the start, which equals the distance
      // from it.
      s_s64RemainingTimeMs = s_u32TimeFromStartMs;
      s_u32RemainingSizeKB = s_u32SizeFromStartKB;
    } else {
      // Subtracted as signed 64-bit values, so overrunning the total gives a negative time and not
      // a wrapped one. The unsigned size below is held at 0 by its own test.
      s_s64RemainingTimeMs = static_cast<S64>(s_u32TotalFileTimeMs) - s_u32TimeFromStartMs;
      s_u32RemainingSizeKB =
          s_u32TotalFileSizeKB > s_u32SizeFromStartKB ? s_u32TotalFileSizeKB - s_u32SizeFromStartKB : 0;
    }
  } else if (State() == SR_VIEW_RECORDING && u32BytesPerPing != 0) {
    // At 100 ms and 512 bytes per ping, one KB takes 200 ms. Without a ping size the test above
    // skips this, and the earlier figures stay.
    const U64 msPerKB = U64{s_u32AvgPingPeriodMs} * 1024 / u32BytesPerPing;
    // The available size was noted when the recording started, so what has been written since is
    // taken off it.
    s_u32RemainingSizeKB =
        s_u32AvailCardSizeKB > s_u32SizeFromStartKB ? s_u32AvailCardSizeKB - s_u32SizeFromStartKB : 0;
    s_s64RemainingTimeMs = static_cast<S64>(U64{s_u32RemainingSizeKB} * msPerKB);
    s_u64TotalCardTimeMs = msPerKB * s_u32TotalCardSizeKB;
  }
}

U8 T_VIEW_u8RecordingDevice(void) { return s_u8DeviceNumber; }

void T_VIEW_vDrawRecPlayInfoText(BITMAP *pBitmap, const THUMBNAIL_HEADER_TYPE *pSlot) {
  // The state is atomic and can change during drawing, so it is read once and the same value
  // decides every cell.
  const SR_VIEW_STATE st = State();
  if (st == SR_VIEW_RECORDING) {
    T_VIEW_vDrawInfoCell(pBitmap, 0, s_sRecordFilename, nullptr);
    // The start time plus the whole seconds recorded so far gives the date and time of the current
    // ping.
    T_VIEW_vDrawTimeCell(pBitmap, 1, s_u32RecordStartDateTime + s_u32TimeFromStartMs / 1000);
    if (s_PingLocation.bPositionValid)
      T_VIEW_vDrawPositionCell(pBitmap, 2, POINT{s_PingLocation.s32LongitudeMM, s_PingLocation.s32LatitudeMM});
    DrawFigureCells(pBitmap, false);
    return;
  }
  // Tested only after the recording case, which needs no slot; everything below reads from the
  // slot.
  if (pSlot == nullptr || pSlot->eType == THUMBNAIL_NONE) return;
  if (st == SR_VIEW_PLAYBACK) {
    T_VIEW_vDrawInfoCell(pBitmap, 0, pSlot->recording->RecordingStartWaypoint.sName, nullptr);
    T_VIEW_vDrawTimeCell(pBitmap, 1, Fetch(FCID("IDTM")));
    DrawFigureCells(pBitmap, true);
    return;
  }
  if (pSlot->eType == THUMBNAIL_IMAGE_TYPE) {
    char name[25];
    // The precision stops the read after 24 characters, even when the stored name fills its field
    // without a terminator.
    std::snprintf(name, sizeof name, "%.24s", pSlot->snapshot->header.Image_Waypoint.sName);
    T_VIEW_vDrawInfoCell(pBitmap, 0, name, nullptr);
    T_VIEW_vDrawWaypointCells(pBitmap, pSlot->snapshot->header.Image_Waypoint, pSlot->snapshot->header.WaypointValid);
    return;
  }
  const SONAR_RECORD_THUMB_HEADER *r = pSlot->recording;
  T_VIEW_vDrawInfoCell(pBitmap, 0, r->RecordingStartWaypoint.sName, nullptr);
  T_VIEW_vDrawWaypointCells(pBitmap, r->RecordingStartWaypoint, r->bWaypointValid);
  // A recording not being played shows the figures left by the last
  // T_VIEW_vUpdateRecThumbParameters call.
  DrawFigureCells(pBitmap, false);
}

void T_VIEW_vDrawProgressBar(BITMAP *pBitmap, const THUMBNAIL_HEADER_TYPE *pSlot) {
  const SR_VIEW_STATE st = State();
  const bool bReview = st == SR_VIEW_THUMBNAILS || st == SR_VIEW_FULLIMAGE || st == SR_VIEW_INIT;
  // Only the review states read the slot, so recording and playback can draw without one.
  if (bReview && (pSlot == nullptr || pSlot->eType == THUMBNAIL_NONE)) return;
  POINT at{310, 13};
  G_BOX_vDrawRounded(pBitmap, C(COLOR_PANEL), &at, 478, 202, 3);
  at = POINT{311, 14};
  // A second outline one pixel inside the first makes the border two pixels thick.
  G_BOX_vDrawRounded(pBitmap, C(COLOR_PANEL), &at, 476, 200, 3);
  // Shadow, edge and face overlap, so the order matters: the face goes on last and leaves only
  // thin rims of the other two.
  FilledBox(pBitmap, COLOR_BAR_SHADOW, 348, 70, 400, 22);
  FilledBox(pBitmap, COLOR_BAR_EDGE, 349, 68, 400, 22);
  FilledBox(pBitmap, COLOR_PANEL, 349, kFaceY, 399, kFaceH);
  FilledBox(pBitmap, COLOR_PANEL, 348, 57, 3, 11);
  FilledBox(pBitmap, COLOR_PANEL, 746, 57, 3, 11);
  if (bReview && pSlot->eType == THUMBNAIL_IMAGE_TYPE) {
    char size[24];
    FormatSize(pSlot->u32CardSizeKB, "", size, sizeof size);
    // For an image the bar shows the card, free part on the left and used part on the right. With
    // a quarter free, 100 pixels stay clear and the used box covers 301 from x = 448.
    const S32 freeLength = Fill(Fraction(pSlot->u32CardAvailableKB, pSlot->u32CardSizeKB));
    // An unknown card size gives a free length of 0, which would otherwise paint the whole bar as
    // used.
    if (pSlot->u32CardSizeKB != 0) FilledBox(pBitmap, COLOR_USED, 348 + freeLength, kFaceY, 401 - freeLength, kFaceH);
    Label(pBitmap, 350 - static_cast<S32>(G_FONTS_u32GetWidth(std_11x14_font_def_ptr, '0')) / 2, 41, "0");
    Label(pBitmap, 743 - TextWidth(std_11x14_font_def_ptr, size) / 2, 41, size);
    // Images have nothing to play, so the playback icons are left out.
    return;
  }
  if (bReview) {
    EndLabels(pBitmap, s_u32TotalFileTimeMs, nullptr);
    Slider(pBitmap, 0.0, 0, nullptr);
  } else if (st == SR_VIEW_RECORDING) {
    char size[24], now[24];
    FormatSize(s_u32TotalCardSizeKB, "", size, sizeof size);
    EndLabels(pBitmap, static_cast<S64>(s_u64TotalCardTimeMs), size);
    const double f = Fraction(s_u32SizeFromStartKB, s_u32TotalCardSizeKB);
    // The part written by this recording grows from the left.
    FilledBox(pBitmap, COLOR_USED, 349, kFaceY, Fill(f), kFaceH);
    if (s_u32TotalCardSizeKB != 0) {
      // Space already occupied when the recording started is marked from the right: with 750 of
      // 1000 KB available, the box starts at x = 648 and is 101 wide. The room between the two
      // parts is what remains.
      const S32 avail = Fill(Fraction(s_u32AvailCardSizeKB, s_u32TotalCardSizeKB));
      FilledBox(pBitmap, COLOR_CARD_TAKEN, 348 + avail, kFaceY, 401 - avail, kFaceH);
    }
    std::snprintf(now, sizeof now, "%.1fMB", s_u32SizeFromStartKB / 1024.0);
    Slider(pBitmap, f, s_u32TimeFromStartMs, now);
  } else {
    EndLabels(pBitmap, s_u32TotalFileTimeMs, nullptr);
    const double f = Fraction(s_u32TimeFromStartMs, s_u32TotalFileTimeMs);
    FilledBox(pBitmap, COLOR_PLAYED, 349, kFaceY, Fill(f), kFaceH);
    Slider(pBitmap, f, s_u32TimeFromStartMs, nullptr);
  }
  ProgressIcons(pBitmap);
}

BOOLEAN T_VIEW_bBannerVisible(void) { return s_bDisplaySimMessage.load() ? TRUE : FALSE; }

void T_VIEW_vRecPlayResetForTest(void) {
  // The timer is released before its pointer is cleared; the next StartTimer allocates a new one.
  if (s_pSimMessageTimer != nullptr) L_TIMER_Release(s_pSimMessageTimer);
  s_pSimMessageTimer = nullptr;
  s_bSonarRecordDispInProgress = s_bWklnRecordDispInProgress = false;
  s_bShowSonarRecMsg = s_bShowWklnRecMsg = false;
  s_bDisplaySimMessage = false;
  s_u32BlinkCount = 0;
  s_state = STATE_STARTUP;
  s_bSimPlaybackMsgEnabled = true;
  s_bFirstRunSystem = true;
  s_u32TotalFileTimeMs = s_u32TotalFileSizeKB = 0;
  s_u32CurPingPeriodMs = s_u32AvgPingPeriodMs = 0;
  s_u32RecordStartDateTime = 0;
  s_u8DeviceNumber = 0;
  // Clears the remaining figures that are not reset above, including the file name and the
  // position.
  T_VIEW_vClearRecordingFigures();
  UpdateProgressIcons(PLAYBACK_MODE_STOP);
  s_u32PlaybackSpeedMenu = 0;
}
