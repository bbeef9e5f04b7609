// The single-centred menus the remote registers itself for the options whose
// owners offer none: they show the setting's new value while the remote's
// keys step it.
#include "gfx_assets/g_icondata.h"
#include "t_btremote_keys.h"
#include "texts/text_tables.h"

namespace {

struct Selector {
  U32 n;
  const MENU_TEXT_TABLE *pTexts;
  const U32 *pValues;
};

const MENU_TEXT_TABLE kOffOn[] = {&BTR_Off, &BTR_On};
const U32 kOffOnValues[] = {0, 1};
const MENU_TEXT_TABLE kDeploy[] = {&BTR_Deploy, &BTR_Deploy, &BTR_Retract};
const U32 kDeployValues[] = {0, 1, 2};
const MENU_TEXT_TABLE kOverlay[] = {&BTR_Hidden, &BTR_Land, &BTR_Land_Water};
const U32 kOverlayValues[] = {0, 1, 2};
const MENU_TEXT_TABLE kSharpness[] = {&BTR_Off, &BTR_Low, &BTR_Med, &BTR_High};
const U32 kSharpnessValues[] = {0, 1, 2, 3};
const MENU_TEXT_TABLE kNoise[] = {&BTR_Off, &BTR_Low, &BTR_Medium, &BTR_High_1, &BTR_High_2, &BTR_High_3};
const U32 kNoiseValues[] = {0, 25, 50, 75, 100, 125};
const MENU_TEXT_TABLE kFlags[] = {&BTR_Hidden, &BTR_Visible};
const U32 kFlagsValues[] = {0, 1};
const MENU_TEXT_TABLE kSide[] = {&BTR_Left, &BTR_Both, &BTR_Right};
const U32 kSideValues[] = {1, 3, 2};
const MENU_TEXT_TABLE kColours[] = {&BTR_Blue,  &BTR_Amber_1, &BTR_Amber_2, &BTR_Brown,
                                    &BTR_Green, &BTR_Inverse, &BTR_Gray,    &BTR_Green_Red};
const U32 kColoursValues[] = {5, 6, 7, 4, 3, 1, 2, 8};
const MENU_TEXT_TABLE kFrequency[] = {&BTR_455kHz, &BTR_800kHz};
const U32 kFrequencyValues[] = {FCID("SSF4"), FCID("SSF3")};  // the values are the frequencies' items
const MENU_TEXT_TABLE kDisplay[] = {&BTR_360_View, &BTR_Front, &BTR_Rear, &BTR_Left, &BTR_Right};
const U32 kDisplayValues[] = {1, 2, 3, 4, 5};

template <size_t N>
constexpr Selector S(const MENU_TEXT_TABLE (&t)[N], const U32 (&v)[N]) {
  return {static_cast<U32>(N), t, v};
}

const MENU_LIMITS kContrast[] = {{U_NONE, 1, 20, 1}};
const MENU_LIMITS kChartSpeed[] = {{U_NONE, 1, 10, 1}};
const MENU_LIMITS k360Range[] = {{U_FEET, 6, 360, 1}, {U_METRES, 2, 120, 1}, {U_FATHOMS, 1, 60, 1}, {U_NONE, 1, 10, 1}};
const MENU_STEP_LEVELS k360Steps[] = {{U_FEET, 50, 150}, {U_METRES, 15, 45}, {U_FATHOMS, 10, 25}, {U_NONE, 15, 45}};

}  // namespace

void T_BTREMOTE_vAddUnhandledMenu(const REMOTE_KEY_ACTION *pAction, BOOLEAN bDisplayMenu, BOOLEAN bLoopValues) {
  Selector s{};
  switch (pAction->u32AddMenuIndex) {
    case MENU_CHOICES_BOOLEAN:
    case MENU_CHOICES_CONTOUR:
      s = S(kOffOn, kOffOnValues);
      break;
    case MENU_CHOICES_360DEPLOY:
      s = S(kDeploy, kDeployValues);
      break;
    case MENU_CHOICES_CHART_PLATINUM:
      s = S(kOverlay, kOverlayValues);
      break;
    case MENU_CHOICES_SHARPNESS:
      s = S(kSharpness, kSharpnessValues);
      break;
    case MENU_CHOICES_NOISEFILTER:
      s = S(kNoise, kNoiseValues);
      break;
    case MENU_CHOICES_WPT_PROXIMITY_FLAG:
      s = S(kFlags, kFlagsValues);
      break;
    case MENU_CHOICES_FVSIDE:
      s = S(kSide, kSideValues);
      break;
    case MENU_CHOICES_PVCOLOR:
      s = S(kColours, kColoursValues);
      break;
    case MENU_CHOICES_PVFREQ:
      s = S(kFrequency, kFrequencyValues);
      break;
    case MENU_CHOICES_360DISPLAY:
      s = S(kDisplay, kDisplayValues);
      break;
    case MENU_CHOICES_CONTRAST:
    case MENU_CHOICES_CHART_SPEED:
      U_MENU_bRegisterSingleCenteredMenuSliderMenu(
          pAction->pString, pAction->fcid, pAction->u32AddMenuIndex == MENU_CHOICES_CONTRAST ? kContrast : kChartSpeed,
          nullptr, nullptr, nullptr, bDisplayMenu, bLoopValues);
      return;
    case MENU_CHOICES_360RANGE:
      U_MENU_bRegisterSingleCenteredMenuVarStepSliderMenu(pAction->pString, &UpDepthRange_icon, pAction->fcid,
                                                          k360Range, k360Steps, nullptr, nullptr, nullptr,
                                                          bDisplayMenu, bLoopValues);
      return;
    default:
      return;  // none, or a kind the remote does not know
  }
  U_MENU_bRegisterSingleCenteredMenuSelectorMenu(pAction->pString, pAction->fcid, s.n, s.pTexts, s.pValues,
                                                 bDisplayMenu, bLoopValues);
}
