// The power-key menu: its rows (trolling-motor propeller and motor, sonar,
// light, background colour, 360 ping), its keys and its drawing.
//
// The display task builds the rows and their control records from the data
// store, in its own thread, whenever the menu opens, a key changes something
// or an item the rows show changes; the layer's draw function, in the view
// task's thread, only draws a copy of what was last built. The copy is handed
// over under s_rowsMutex, so the view task never sees a half-built menu and
// never writes the store.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "korvel/t_korvel.h"
#include "fcid.h"
#include "menu/u_menu.h"
#include "menu/u_menu_controls.h"
#include "sonar/s_sonar.h"
#include "view/u_view.h"
#include "graphics/g_box.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_line.h"
#include "database/h_database.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "display/t_display.h"
#include "tone/t_tone.h"
#include "view/t_view.h"
#include "texts/text_tables.h"
#include "dialog/u_dialog.h"

namespace {

const FOURCHARID IPRP = FCID("IPRP");
const FOURCHARID IPPT = FCID("IPPT");
const FOURCHARID IPCA = FCID("IPCA");
const FOURCHARID IPNE = FCID("IPNE");
const FOURCHARID IPPL = FCID("IPPL");
const FOURCHARID IPMS = FCID("IPMS");
const FOURCHARID MBMS = FCID("MBMS");
const FOURCHARID YBMT = FCID("YBMT");
const FOURCHARID YMSS = FCID("YMSS");

// Items the rows show that the task does not follow anyway; it subscribes to
// them while the menu is open.
const FOURCHARID s_aMenuOnlyItems[] = {IPRP, IPPT, IPCA, SSEN, SPAL, MBMS, YBMT, YMSS, ENPM};

constexpr S32 ROW_HEIGHT = 62;
constexpr U32 CONTROL_WIDTH = 148;
constexpr U32 CONTROL_HEIGHT = 24;
constexpr U32 ROW_COUNT = PwrMnu_Last_Item;

// ---- Control records ------------------------------------------------------------------------------

const MENU_TEXT_TABLE s_paOnOffChoices[] = {&PKMENU_Off, &PKMENU_On};
const MENU_TEXT_TABLE s_paStartStopChoices[] = {&PKMENU_Off, &PKMENU_On};
const MENU_TEXT_TABLE s_paBackgroundColorChoices[] = {&PKMENU_White, &PKMENU_Blue, &PKMENU_Black};
const U32 s_aOnOffValues[] = {0, 1};
const U32 s_aStartStopValues[] = {0, 1};
const U32 s_aBackgroundColorValues[] = {1, 2, 3};
const MENU_LIMITS aThrustLimits[] = {{U_NONE, 0.0f, 10.0f, 0.5f}};
const MENU_LIMITS aLightLimits[] = {{U_NONE, 0.0f, 10.0f, 1.0f}};
constexpr float THRUST_MIN = 0.0f;
constexpr float THRUST_MAX = 10.0f;
constexpr float THRUST_STEP = 0.5f;

M_SELECTION_BOX_PARAMETERS s_sMakeSelector(FOURCHARID id, MENU_TEXT_LIST pChoices, const U32 *pValues, U32 count) {
  M_SELECTION_BOX_PARAMETERS p{};
  p.FourCharId = id;
  p.pSelectionList = pChoices;
  p.pSelectionIcons = nullptr;
  p.pSelectionValueArray = pValues;
  p.CurSelection = 0;
  p.numberSelections = count;
  return p;
}

// The task's own records: the key handling steps them; each build refreshes
// their current choice from the store.
M_SELECTION_BOX_PARAMETERS s_sPropOnOffParams = s_sMakeSelector(IPRP, s_paOnOffChoices, s_aOnOffValues, 2);
M_SELECTION_BOX_PARAMETERS s_sSonarOnOffParams = s_sMakeSelector(SSEN, s_paOnOffChoices, s_aOnOffValues, 2);
M_SELECTION_BOX_PARAMETERS s_sBoxParameters =
    s_sMakeSelector(SPAL, s_paBackgroundColorChoices, s_aBackgroundColorValues, 3);
M_SELECTION_BOX_PARAMETERS s_sBMTStartStopParams = s_sMakeSelector(MBMS, s_paStartStopChoices, s_aStartStopValues, 2);

M_SLIDER_PARAMETERS s_sMakeThrustParams(void) {
  M_SLIDER_PARAMETERS p{};
  p.FourCharId = IPPT;
  p.minValue.fVal = THRUST_MIN;
  p.maxValue.fVal = THRUST_MAX;
  p.stepValue.fVal = THRUST_STEP;
  p.pCtrlTextLeft = &PKMENU_Min_Thrust_Str;
  p.pCtrlTextRight = &PKMENU_Max_Thrust_Str;
  std::snprintf(p.minString, sizeof p.minString, "%.1f", THRUST_MIN);
  std::snprintf(p.maxString, sizeof p.maxString, "%.1f", THRUST_MAX);
  p.pLimits = aThrustLimits;
  p.u8precision = 1;
  return p;
}
M_SLIDER_PARAMETERS s_sPropThrustParams = s_sMakeThrustParams();

M_PROGRESS_BAR_PARAMETERS s_sMakeLightParams(void) {
  M_PROGRESS_BAR_PARAMETERS p{};
  p.FourCharId = CBAK;
  p.minValue.u32Val = 0;
  p.maxValue.u32Val = BACKLIGHT_MAX_LEVEL;
  p.stepValue.u32Val = 1;
  p.pCtrlTextLeft = &PKMENU_Dim;
  std::snprintf(p.minString, sizeof p.minString, " 0");
  std::snprintf(p.maxString, sizeof p.maxString, "10");
  p.pLimits = aLightLimits;
  p.u8precision = 0;
  return p;
}
M_PROGRESS_BAR_PARAMETERS s_sLightParams = s_sMakeLightParams();

// ---- The built menu ---------------------------------------------------------------------------------

// Everything the draw function needs, built by the display task.
struct POWER_MENU_ROWS {
  bool abShown[ROW_COUNT] = {};
  bool abReadable[ROW_COUNT] = {};  // a row whose data cannot be read is left empty
  POWER_KEY_MENU_ITEMS eSelected = PwrMnu_Sonar_Control;
  M_SELECTION_BOX_PARAMETERS prop{}, sonar{}, background{}, ping{};
  M_SLIDER_PARAMETERS thrust{};
  M_PROGRESS_BAR_PARAMETERS light{};
  float fThrust = 0.0f;
  S32 s32Light = 0;
};

POWER_MENU_ROWS s_built;  // the display task's thread only
std::mutex s_rowsMutex;
POWER_MENU_ROWS s_shared;  // under s_rowsMutex: the copy the draw function draws

U32 s_u32FetchOr0(FOURCHARID id) {
  U32 u32 = 0;
  return H_DATABASE_bFetchValid(id, &u32) ? u32 : 0;
}

// Which rows the current state shows.
void s_vComputeShown(bool abShown[ROW_COUNT]) {
  const T_DISPLAY_POWER_MENU_STATE &st = T_DISPLAY_sPowerMenuState();
  const bool bProp = st.bPropMenuActive;
  const KORVEL_NG_STATE eMotor = st.eMotorState;
  abShown[PwrMnu_Prop_Control] = bProp;
  abShown[PwrMnu_Prop_Thrust] = bProp && s_u32FetchOr0(IPCA) == 0;
  abShown[PwrMnu_Motor_Stow] = eMotor == NG_DEPLOYED || eMotor == NG_PAUSED;
  abShown[PwrMnu_Motor_Deploy] = eMotor == NG_STOWED || eMotor == NG_PAUSED;
  abShown[PwrMnu_Motor_Pause] = eMotor == NG_DEPLOYING || eMotor == NG_STOWING || eMotor == NG_ERROR;
  abShown[PwrMnu_Sonar_Control] = true;
  abShown[PwrMnu_Backlight_Adj] = true;
  abShown[PwrMnu_Contrast_Adj] = true;
  abShown[PwrMnu_BowMounted_Adj] = (s_u32FetchOr0(YBMT) & 0xFFu) != 0 && s_u32FetchOr0(YMSS) != 0 &&
                                   S_TRANSDUCER_u32GetElementBit(s_u32FetchOr0(ENPM), SONAR_SOURCE_360) == 8;
}

// The position of the stored value among the choices (the first when none matches).
bool s_bRefreshSelector(M_SELECTION_BOX_PARAMETERS *pParams) {
  U32 u32Value = 0;
  if (!H_DATABASE_bFetchValid(pParams->FourCharId, &u32Value)) {
    pParams->CurSelection = 0;
    return false;
  }
  pParams->CurSelection = 0;
  for (U32 i = 0; i < pParams->numberSelections; ++i)
    if (pParams->pSelectionValueArray[i] == u32Value) pParams->CurSelection = static_cast<U8>(i);
  return true;
}

// An on/off item holding a value it cannot take is set back to a sound one.
void s_vRepair(FOURCHARID id, U32 u32Repaired) {
  U32 u32Value = 0;
  if (H_DATABASE_bFetchValid(id, &u32Value) && u32Value >= 2) {
    log_me("T_DISPLAY: %c%c%c%c holds %u, set to %u", static_cast<char>(id & 0xFF), static_cast<char>((id >> 8) & 0xFF),
           static_cast<char>((id >> 16) & 0xFF), static_cast<char>(id >> 24), static_cast<unsigned>(u32Value),
           static_cast<unsigned>(u32Repaired));
    H_DATABASE_bUpdateValueU32(id, u32Repaired, P_NORMAL);
  }
}

POWER_KEY_MENU_ITEMS s_eRow(U32 u32Index) { return static_cast<POWER_KEY_MENU_ITEMS>(u32Index); }

// The next shown row below eFrom (dir +1) or above it (dir -1), going round.
POWER_KEY_MENU_ITEMS s_eNextShown(const bool abShown[ROW_COUNT], POWER_KEY_MENU_ITEMS eFrom, int dir) {
  int n = eFrom < ROW_COUNT ? static_cast<int>(eFrom) : 0;
  for (U32 step = 0; step < ROW_COUNT; ++step) {
    n = (n + static_cast<int>(ROW_COUNT) + dir) % static_cast<int>(ROW_COUNT);
    if (abShown[n]) return s_eRow(static_cast<U32>(n));
  }
  return PwrMnu_Sonar_Control;
}

// A selection on a hidden row moves to the nearest shown row below it, else above.
POWER_KEY_MENU_ITEMS s_eOntoShownRow(const bool abShown[ROW_COUNT], POWER_KEY_MENU_ITEMS eItem) {
  if (eItem < ROW_COUNT && abShown[eItem]) return eItem;
  const U32 u32From = eItem < ROW_COUNT ? static_cast<U32>(eItem) : ROW_COUNT - 1;
  for (U32 u32 = u32From; u32 < ROW_COUNT; ++u32)
    if (abShown[u32]) return s_eRow(u32);
  for (U32 u32 = u32From + 1; u32-- > 0;)
    if (abShown[u32]) return s_eRow(u32);
  return PwrMnu_Sonar_Control;
}

void s_vRequestRedraw(void) { L_SEMA_Signal(SEMA_VIEW_UPDATE); }

// ---- Keys -----------------------------------------------------------------------------------------------

BOOLEAN s_bStepThrust(int dir) {
  float fValue = 0.0f;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchFloat(IPPT, &fValue, &bValid, nullptr) || !bValid || std::isnan(fValue)) return FALSE;
  // Steps land on the step grid; halves round to even (the default rounding mode).
  const float fSteps = std::nearbyint(fValue / THRUST_STEP);
  float fNext;
  if (dir > 0)
    fNext = fValue < THRUST_MAX ? (fSteps + 1.0f) * THRUST_STEP : THRUST_MAX;
  else
    fNext = fValue > THRUST_MIN ? (fSteps - 1.0f) * THRUST_STEP : THRUST_MIN;
  // A stored value outside the limits steps back inside them.
  fNext = std::fmin(std::fmax(fNext, THRUST_MIN), THRUST_MAX);
  H_DATABASE_bUpdateValueFloat(IPPT, fNext, P_NORMAL);
  return TRUE;
}

// Right (dir +1) or left (dir -1) on the selected row.
BOOLEAN s_bChangeRow(POWER_KEY_MENU_ITEMS eRow, int dir) {
  auto selector = [dir](M_SELECTION_BOX_PARAMETERS *p) {
    return dir > 0 ? T_DISPLAY_bIncrementSelector(p) : T_DISPLAY_bDecrementSelector(p);
  };
  switch (eRow) {
    case PwrMnu_Prop_Control:
      return selector(&s_sPropOnOffParams);
    case PwrMnu_Sonar_Control:
      return selector(&s_sSonarOnOffParams);
    case PwrMnu_Contrast_Adj:
      return selector(&s_sBoxParameters);
    case PwrMnu_BowMounted_Adj:
      return selector(&s_sBMTStartStopParams);
    case PwrMnu_Prop_Thrust:
      return s_bStepThrust(dir);
    case PwrMnu_Motor_Stow:
    case PwrMnu_Motor_Deploy:
    case PwrMnu_Motor_Pause:
      if (dir < 0) return FALSE;
      if (eRow == PwrMnu_Motor_Stow) U_KORVEL_vStowMotor();
      if (eRow == PwrMnu_Motor_Deploy) U_KORVEL_vDeployMotor();
      if (eRow == PwrMnu_Motor_Pause) U_KORVEL_vPauseMotor();
      return TRUE;
    case PwrMnu_Backlight_Adj:
      if (!H_BACKLIGHT_bChange(dir > 0 ? 1 : -1)) return FALSE;
      // Dimming is a change too: closing the menu must not undo it.
      T_DISPLAY_vMarkBacklightChanged();
      return TRUE;
    default:
      return FALSE;
  }
}

// ---- Drawing --------------------------------------------------------------------------------------------

const char *s_pcText(MENU_TEXT_TABLE pTable) {
  const char *pc = (*pTable)[nCurrentLanguage()];
  return pc != nullptr ? pc : "";
}

S32 s_s32W16(const char *pc) {
  return static_cast<S32>(G_STRING_u32GetWidth(std_16x17_font_def_ptr, reinterpret_cast<const BYTE *>(pc)));
}

S32 s_s32WI(const ICON *pIcon) { return static_cast<S32>(G_ICON_u32GetWidth(pIcon)); }

COLOR s_color(U32 u32Entry) { return gCOLOR_pcolColorTable[u32Entry]; }

void s_vText(BITMAP *pBitmap, const char *pc, S32 x, S32 y, COLOR color) {
  POINT at{x, y};
  G_STRING_vPut(pBitmap, color, &at, std_16x17_font_def_ptr, reinterpret_cast<const BYTE *>(pc));
}

void s_vTextRight(BITMAP *pBitmap, const char *pc, S32 right, S32 y, COLOR color) {
  s_vText(pBitmap, pc, right - s_s32W16(pc), y, color);
}

struct ROW_LOOK {
  const ICON *pIcon;
  MENU_TEXT_TABLE pTitle;
};

ROW_LOOK s_look(POWER_KEY_MENU_ITEMS eRow) {
  switch (eRow) {
    case PwrMnu_Prop_Control:
      return {&prop_menu, &PKMENU_Korvel_Prop};
    case PwrMnu_Prop_Thrust:
      return {&PropSpeed_icon, &PKMENU_PowerKey_Menu_Thrust};
    case PwrMnu_Motor_Stow:
      return {&Stermon_Stow_menu, &PKMENU_Stow_Stermon};
    case PwrMnu_Motor_Deploy:
      return {&Stermon_Deploy_menu, &PKMENU_Deploy_Stermon};
    case PwrMnu_Motor_Pause:
      return {&Stermon_Pause_menu, &PKMENU_Pause_Stermon};
    case PwrMnu_Sonar_Control:
      return {&SonarTab_icon, &PKMENU_Sonar};
    case PwrMnu_Backlight_Adj:
      return {&Light_icon, &PKMENU_Light};
    case PwrMnu_Contrast_Adj:
      return {&BackgroundColor_icon, &PKMENU_Background};
    default:
      return {&Home_360_icon, &PKMENU_n360_Ping};
  }
}

// The value text of a row ("" for none).
void s_vValueText(const POWER_MENU_ROWS &rows, POWER_KEY_MENU_ITEMS eRow, char *pcOut, size_t size) {
  auto choice = [](const M_SELECTION_BOX_PARAMETERS &p) {
    return p.CurSelection < p.numberSelections ? s_pcText(p.pSelectionList[p.CurSelection]) : "";
  };
  pcOut[0] = '\0';
  switch (eRow) {
    case PwrMnu_Prop_Control:
      std::snprintf(pcOut, size, "%s", choice(rows.prop));
      break;
    case PwrMnu_Sonar_Control:
      std::snprintf(pcOut, size, "%s", choice(rows.sonar));
      break;
    case PwrMnu_Contrast_Adj:
      std::snprintf(pcOut, size, "%s", choice(rows.background));
      break;
    case PwrMnu_BowMounted_Adj:
      std::snprintf(pcOut, size, "%s", choice(rows.ping));
      break;
    case PwrMnu_Prop_Thrust:
      if (rows.fThrust <= THRUST_MIN)
        std::snprintf(pcOut, size, "%s", s_pcText(&PKMENU_Min_Thrust_Str));
      else if (rows.fThrust >= THRUST_MAX)
        std::snprintf(pcOut, size, "%s", s_pcText(&PKMENU_Max_Thrust_Str));
      else
        std::snprintf(pcOut, size, "%.1f", static_cast<double>(rows.fThrust));
      break;
    case PwrMnu_Backlight_Adj:
      if (rows.s32Light == 0)
        std::snprintf(pcOut, size, "%s", s_pcText(&PKMENU_Dim));
      else
        std::snprintf(pcOut, size, "%2d", static_cast<int>(rows.s32Light));
      break;
    default:
      break;
  }
}

// Row geometry, from the row's top left corner.
constexpr U32 ROW_CORNER_RADIUS = 4;
constexpr S32 ROW_INSET = 4;             // icon on the left, value text on the right
constexpr S32 ICON_TITLE_GAP = 6;        // between a row's icon and its title
constexpr S32 ROW_LINE_RIGHT_INSET = 5;  // the top and bottom lines stop short of the right edge
constexpr S32 ROW_BOTTOM_LINE_Y = 61;
constexpr S32 ROW_ICON_Y = 36;
constexpr S32 ROW_TITLE_Y = 36;
constexpr S32 LIGHT_TITLE_Y = 37;  // the light row's title sits one lower
constexpr S32 CONTROL_Y = 6;       // the control, or the value text of a row not selected
constexpr U32 SELECTOR_WIDTH = 152;
constexpr S32 ARROW_X = 156;       // the arrow of a motor row, after a narrow control
constexpr S32 WIDE_ARROW_GAP = 8;  // the arrow after the value texts when they are wider
constexpr U32 ARROW_SIZE = 24;

// Width estimate of the rows.
constexpr S32 VALUE_PADDING = 4;      // around a value text
constexpr S32 ICON_TITLE_SPACE = 14;  // icon to title, in the short rows
constexpr S32 SELECTOR_SPACE = 156;   // a selector besides its two shortest choices
constexpr S32 MIN_ROW_WIDTH = 224;
constexpr S32 VALUE_ROW_PADDING = 12;  // a row around the widest value text

// The width of the value texts (V) and of the rows (w).
void s_vWidths(const POWER_MENU_ROWS &rows, S32 *ps32V, S32 *ps32W) {
  S32 V = s_s32W16("10");
  for (MENU_TEXT_TABLE p : {&PKMENU_White, &PKMENU_Blue, &PKMENU_Black, &PKMENU_On, &PKMENU_Off})
    V = std::max(V, s_s32W16(s_pcText(p)) + VALUE_PADDING);
  const S32 L = s_s32WI(&BackgroundColor_icon) + ICON_TITLE_SPACE +
                std::max(s_s32W16(s_pcText(&PKMENU_Light)), s_s32W16(s_pcText(&PKMENU_Background)));
  S32 w = std::max(L, 2 * s_s32W16(s_pcText(&PKMENU_Off)) + SELECTOR_SPACE);
  w = std::max(w, MIN_ROW_WIDTH);
  w = std::max(w, s_s32WI(&SonarTab_icon) + ICON_TITLE_SPACE + std::max(L, s_s32W16(s_pcText(&PKMENU_Local_Sonar))));
  w = std::max(w, V + VALUE_ROW_PADDING);
  // The propeller and motor titles are longer than the others: a shown one
  // widens the rows so that it fits after its icon.
  for (U32 u32 = PwrMnu_Prop_Control; u32 <= PwrMnu_Motor_Pause; ++u32) {
    if (!rows.abShown[u32]) continue;
    const ROW_LOOK look = s_look(s_eRow(u32));
    w = std::max(w, ROW_INSET + s_s32WI(look.pIcon) + ICON_TITLE_GAP + s_s32W16(s_pcText(look.pTitle)) + ROW_INSET);
  }
  *ps32V = V;
  *ps32W = w;
}

void s_vDrawRow(BITMAP *pBitmap, POWER_MENU_ROWS &rows, POWER_KEY_MENU_ITEMS eRow, S32 rx, S32 ry, S32 rowW, S32 V) {
  const bool bSelected = rows.eSelected == eRow;
  const bool bLight = eRow == PwrMnu_Backlight_Adj;
  POINT at{rx, ry};
  G_BOX_vDrawRoundedFilled(pBitmap, s_color(bSelected ? MENU_COLOR_FRAME : MENU_COLOR_ROW), &at, static_cast<U32>(rowW),
                           ROW_HEIGHT, ROW_CORNER_RADIUS);
  POINT a{rx + 1, ry}, b{rx + rowW - ROW_LINE_RIGHT_INSET, ry};
  G_LINE_vDraw(pBitmap, s_color(bSelected ? MENU_COLOR_ROW : MENU_COLOR_DARK), &a, &b);
  if (!bSelected) {
    POINT c{rx + 1, ry + ROW_BOTTOM_LINE_Y}, d{rx + rowW - ROW_LINE_RIGHT_INSET, ry + ROW_BOTTOM_LINE_Y};
    G_LINE_vDraw(pBitmap, s_color(MENU_COLOR_FRAME), &c, &d);
  }
  const ROW_LOOK look = s_look(eRow);
  POINT iconAt{rx + ROW_INSET, ry + ROW_ICON_Y};
  G_ICON_vPut(pBitmap, look.pIcon, &iconAt);
  const COLOR titleColor = s_color(bSelected ? MENU_COLOR_TEXT : MENU_COLOR_ROW_TEXT);
  const S32 titleY = ry + (bLight ? LIGHT_TITLE_Y : ROW_TITLE_Y);
  s_vText(pBitmap, s_pcText(look.pTitle), rx + ROW_INSET + s_s32WI(look.pIcon) + ICON_TITLE_GAP, titleY, titleColor);

  char acValue[32];
  s_vValueText(rows, eRow, acValue, sizeof acValue);
  if (!bSelected) {
    s_vTextRight(pBitmap, acValue, rx + rowW - ROW_INSET, ry + CONTROL_Y, s_color(MENU_COLOR_ROW_TEXT));
    return;
  }
  const S32 cx = rx + (rowW - static_cast<S32>(CONTROL_WIDTH)) / 2;
  const POINT control{cx, ry + CONTROL_Y};
  const U32 u32SelWidth = V < static_cast<S32>(CONTROL_WIDTH) ? SELECTOR_WIDTH : static_cast<U32>(V + VALUE_PADDING);
  switch (eRow) {
    case PwrMnu_Prop_Control:
    case PwrMnu_Sonar_Control:
    case PwrMnu_Contrast_Adj:
    case PwrMnu_BowMounted_Adj: {
      M_SELECTION_BOX_PARAMETERS *p = eRow == PwrMnu_Prop_Control    ? &rows.prop
                                      : eRow == PwrMnu_Sonar_Control ? &rows.sonar
                                      : eRow == PwrMnu_Contrast_Adj  ? &rows.background
                                                                     : &rows.ping;
      U_MENU_vDrawControlSelectionBox(pBitmap, control, p->CurSelection, p, u32SelWidth, CONTROL_HEIGHT,
                                      s_color(MENU_COLOR_ROW));
      break;
    }
    case PwrMnu_Prop_Thrust: {
      DB_DATA_TYPE value;
      value.fVal = rows.fThrust;
      U_MENU_vDrawControlSlider(pBitmap, control, value, &rows.thrust, DF_FLOAT, u32SelWidth, CONTROL_HEIGHT);
      s_vTextRight(pBitmap, acValue, rx + rowW - ROW_INSET, titleY, s_color(MENU_COLOR_TEXT));
      break;
    }
    case PwrMnu_Backlight_Adj: {
      DB_DATA_TYPE value;
      value.u32Val = static_cast<U32>(std::max(rows.s32Light, S32{0}));
      U_MENU_vDrawControlProgressBar(pBitmap, control, value, &rows.light, DF_UNSIGNED32, CONTROL_WIDTH,
                                     CONTROL_HEIGHT);
      s_vTextRight(pBitmap, acValue, rx + rowW - ROW_INSET, titleY, s_color(MENU_COLOR_TEXT));
      break;
    }
    default:
      U_MENU_vDrawArrowRight(
          pBitmap, POINT{cx + (V < static_cast<S32>(CONTROL_WIDTH) ? ARROW_X : V + WIDE_ARROW_GAP), ry + CONTROL_Y},
          ARROW_SIZE, s_color(MENU_COLOR_OUTLINE));
      break;
  }
}

}  // namespace

// ---- Interfaces ------------------------------------------------------------------------------------------

BOOLEAN T_DISPLAY_bIncrementSelector(M_SELECTION_BOX_PARAMETERS *pParams) {
  if (pParams == nullptr || static_cast<U32>(pParams->CurSelection) + 1 >= pParams->numberSelections) return FALSE;
  ++pParams->CurSelection;
  H_DATABASE_bUpdateValueU32(pParams->FourCharId, pParams->pSelectionValueArray[pParams->CurSelection], P_NORMAL);
  return TRUE;
}

BOOLEAN T_DISPLAY_bDecrementSelector(M_SELECTION_BOX_PARAMETERS *pParams) {
  if (pParams == nullptr || pParams->CurSelection == 0 || pParams->numberSelections == 0) return FALSE;
  if (pParams->CurSelection >= pParams->numberSelections)
    pParams->CurSelection = static_cast<U8>(pParams->numberSelections);
  --pParams->CurSelection;
  H_DATABASE_bUpdateValueU32(pParams->FourCharId, pParams->pSelectionValueArray[pParams->CurSelection], P_NORMAL);
  return TRUE;
}

POWER_KEY_MENU_ITEMS T_DISPLAY_eFirstMenuItem(void) {
  bool abShown[ROW_COUNT] = {};
  s_vComputeShown(abShown);
  // The propeller row, else the first motor row shown, else the sonar row.
  for (U32 u32 = 0; u32 <= PwrMnu_Sonar_Control; ++u32)
    if (abShown[u32]) return s_eRow(u32);
  return PwrMnu_Sonar_Control;
}

BOOLEAN T_DISPLAY_bBuildPowerMenu(void) {
  POWER_MENU_ROWS rows;
  s_vComputeShown(rows.abShown);
  s_vRepair(IPRP, 0);
  s_vRepair(SSEN, 1);
  rows.abReadable[PwrMnu_Prop_Control] = s_bRefreshSelector(&s_sPropOnOffParams);
  rows.abReadable[PwrMnu_Sonar_Control] = s_bRefreshSelector(&s_sSonarOnOffParams);
  rows.abReadable[PwrMnu_Contrast_Adj] = s_bRefreshSelector(&s_sBoxParameters);
  s_bRefreshSelector(&s_sBMTStartStopParams);
  rows.abReadable[PwrMnu_BowMounted_Adj] = true;
  for (U32 u32 = PwrMnu_Motor_Stow; u32 <= PwrMnu_Motor_Pause; ++u32) rows.abReadable[u32] = true;
  BOOLEAN bValid = FALSE;
  rows.abReadable[PwrMnu_Prop_Thrust] =
      H_DATABASE_bFetchFloat(IPPT, &rows.fThrust, &bValid, nullptr) && bValid && !std::isnan(rows.fThrust);
  bValid = FALSE;
  rows.abReadable[PwrMnu_Backlight_Adj] = H_DATABASE_bFetchS32(CBAK, &rows.s32Light, &bValid, nullptr) && bValid;
  rows.prop = s_sPropOnOffParams;
  rows.sonar = s_sSonarOnOffParams;
  rows.background = s_sBoxParameters;
  rows.ping = s_sBMTStartStopParams;
  rows.thrust = s_sPropThrustParams;
  rows.light = s_sLightParams;

  const POWER_KEY_MENU_ITEMS eWas = T_DISPLAY_sPowerMenuState().eActiveMenuItem;
  rows.eSelected = s_eOntoShownRow(rows.abShown, eWas);
  if (rows.eSelected != eWas) T_DISPLAY_vSelectMenuItem(rows.eSelected);

  const bool bRowsChanged = std::memcmp(rows.abShown, s_built.abShown, sizeof rows.abShown) != 0;
  s_built = rows;
  {
    std::lock_guard<std::mutex> lock(s_rowsMutex);
    s_shared = rows;
  }
  return (bRowsChanged || rows.eSelected != eWas) ? TRUE : FALSE;
}

void T_DISPLAY_vSubscribePowerMenuItems(void) {
  for (FOURCHARID id : s_aMenuOnlyItems) H_DATABASE_bRegisterForDataWithConditions(id, M_DISPLAY, TRUE, FALSE, FALSE);
}

void T_DISPLAY_vUnsubscribePowerMenuItems(void) {
  for (FOURCHARID id : s_aMenuOnlyItems) H_DATABASE_vUnregisterMailbox(id, M_DISPLAY);
}

BOOLEAN T_DISPLAY_bIsPowerMenuItem(FOURCHARID id) {
  if (id == CBAK || id == IPNE || id == IPPL || id == IPMS) return TRUE;
  for (FOURCHARID menuId : s_aMenuOnlyItems)
    if (id == menuId) return TRUE;
  return FALSE;
}

BOOLEAN T_DISPLAY_bPowerMenuRowShown(POWER_KEY_MENU_ITEMS eItem) {
  return (eItem < ROW_COUNT && s_built.abShown[eItem]) ? TRUE : FALSE;
}

void T_DISPLAY_vResetPowerMenu(void) {
  s_built = POWER_MENU_ROWS{};
  std::lock_guard<std::mutex> lock(s_rowsMutex);
  s_shared = POWER_MENU_ROWS{};
}

void T_DISPLAY_vHandleMenuKey(const MSG_KEY_CHANGE *pMsg) {
  if (pMsg->state != KEY_DOWN) return;
  if (pMsg->key == KEY_BIT_POWER || pMsg->key == KEY_BIT_EXIT) {
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    T_DISPLAY_vRemoveContrastMenu();
    if (!T_DISPLAY_sPowerMenuState().bBacklightChanged) H_BACKLIGHT_vRestore();
    return;
  }
  BOOLEAN bAccepted = FALSE;
  if (pMsg->key == KEY_BIT_CURSOR) {
    const POWER_KEY_MENU_ITEMS eRow = s_eOntoShownRow(s_built.abShown, T_DISPLAY_sPowerMenuState().eActiveMenuItem);
    switch (pMsg->cursor) {
      case CURSOR_NORTH:
        T_DISPLAY_vSelectMenuItem(s_eNextShown(s_built.abShown, eRow, -1));
        bAccepted = TRUE;
        break;
      case CURSOR_SOUTH:
        T_DISPLAY_vSelectMenuItem(s_eNextShown(s_built.abShown, eRow, +1));
        bAccepted = TRUE;
        break;
      case CURSOR_EAST:
        bAccepted = s_bChangeRow(eRow, +1);
        break;
      case CURSOR_WEST:
        bAccepted = s_bChangeRow(eRow, -1);
        break;
      default:
        break;
    }
  }
  if (!bAccepted) {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  T_DISPLAY_bBuildPowerMenu();
  s_vRequestRedraw();
}

// The frame round the rows, centred over the screen less the side margin.
constexpr S32 MENU_LEFT = 80;  // the frame's left edge when the rows take the whole width
constexpr S32 SIDE_MARGIN = 16;
constexpr S32 BOTTOM_MARGIN = 18;
constexpr S32 FRAME_PADDING = 10;  // outer frame around the rows, both sides together
constexpr S32 FRAME_EXTRA_HEIGHT = 12;
constexpr S32 FRAME_BORDER = 1;
constexpr U32 FRAME_CORNER_RADIUS = 6;
constexpr S32 ROW_OFFSET_X = 5;
constexpr S32 ROW_OFFSET_Y = 8;
constexpr S32 LOWER_ROW_OFFSET_Y = 7;  // the light and background rows sit one higher

void T_DISPLAY_vDrawLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  if (pBitmap == nullptr) return;
  POWER_MENU_ROWS rows;
  {
    std::lock_guard<std::mutex> lock(s_rowsMutex);
    rows = s_shared;
  }
  S32 n = 0;
  for (bool b : rows.abShown) n += b ? 1 : 0;
  const S32 R = ROW_HEIGHT * n;
  const S32 W = pBitmap->pixels_wide, H = pBitmap->pixels_high;
  S32 V = 0, w = 0;
  s_vWidths(rows, &V, &w);
  S32 x = MENU_LEFT, rowW = W - SIDE_MARGIN;
  if (w <= W) {
    x = (W - SIDE_MARGIN - w) / 2 + MENU_LEFT;
    rowW = w;
  }
  const S32 y = H - BOTTOM_MARGIN - R;
  if (n > 0) {
    POINT outer{x, y};
    G_BOX_vDrawRoundedFilled(pBitmap, s_color(MENU_COLOR_FRAME), &outer, static_cast<U32>(rowW + FRAME_PADDING),
                             static_cast<U32>(R + FRAME_EXTRA_HEIGHT), FRAME_CORNER_RADIUS);
    POINT inner{x + FRAME_BORDER, y + FRAME_BORDER};
    G_BOX_vDrawRoundedFilled(pBitmap, s_color(MENU_COLOR_OUTLINE), &inner,
                             static_cast<U32>(rowW + FRAME_PADDING - 2 * FRAME_BORDER),
                             static_cast<U32>(R + FRAME_EXTRA_HEIGHT - 2 * FRAME_BORDER), FRAME_CORNER_RADIUS);
  }
  // Rows from the top; k counts from the bottom row (0).
  S32 k = n;
  for (U32 u32 = 0; u32 < ROW_COUNT; ++u32) {
    if (!rows.abShown[u32]) continue;
    --k;
    const POWER_KEY_MENU_ITEMS eRow = s_eRow(u32);
    if (!rows.abReadable[u32]) continue;  // its space stays empty
    const bool bLower = eRow == PwrMnu_Backlight_Adj || eRow == PwrMnu_Contrast_Adj;
    s_vDrawRow(pBitmap, rows, eRow, x + ROW_OFFSET_X, y + (bLower ? LOWER_ROW_OFFSET_Y : ROW_OFFSET_Y) + ROW_HEIGHT * k,
               rowW, V);
  }
  POINT anchor{0, 0};
  U_DIALOG_u32DrawMessageBlock(pBitmap, s_pcText(&PKMENU_Press_and_hold_to_power_unit_Off), std_11x14_font_def_ptr, 0,
                               JUSTIFICATION_CENTER, JUSTIFICATION_BOTTOM, &anchor, static_cast<U32>(W),
                               s_color(MENU_COLOR_FRAME), s_color(MENU_COLOR_TEXT));
}
