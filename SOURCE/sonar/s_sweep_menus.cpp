// The 360 sweep's view and menu items: the full-screen sweep view exists
// with the 360 source; the sweep panes' hot items, the deploy and retract
// items of "Accessories", the "360 Sonar Settings" sub-menu and the "360
// Retract Alarm" item exist while a 360 head can be used. The items only
// write data-store items or call the sweep control's actions.
#include <iterator>

#include "database/h_database.h"
#include "fcid.h"
#include "gfx_assets/g_icondata.h"
#include "history/t_n_history.h"
#include "info/t_info.h"
#include "menu/menu_priority.h"
#include "menu/u_menu.h"
#include "s_sonar_enables.h"
#include "sonar/s_sonar.h"
#include "texts/text_tables.h"
#include "view/u_view.h"

namespace {

// The same value as ALPHA_2D in s_sonar_views.cpp.
constexpr U32 ALPHA_PPI = 0x008C8C56;

// Hot items are registered and removed by this pair, so the enable and disable paths must walk the
// same table.
struct VIEW_AND_SPLIT {
  LAYER_ID eView;
  SPLIT_WINDOW_TYPE eSplit;
};
// The sweep panes that carry the sweep hot menu, in this order.
constexpr VIEW_AND_SPLIT AllPPIViews[4] = {{SONAR_PPI_DISPLAY_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
                                           {SONAR_PPI_DISPLAY_HALF_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
                                           {SONAR_PPI_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
                                           {SONAR_PPI_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW}};
// The panes of "360 Speed".
constexpr VIEW_AND_SPLIT SpeedPanes[3] = {{SONAR_PPI_DISPLAY_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
                                          {SONAR_PPI_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
                                          {SONAR_PPI_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW}};

// Labels and stored values are parallel arrays, and the item count comes from the labels alone; a
// new label needs its value at the same index.
const MENU_TEXT_TABLE PPIViewOffsetList[] = {&SWEEP_View_360, &SWEEP_View_Front, &SWEEP_View_Rear, &SWEEP_View_Left,
                                             &SWEEP_View_Right};
const U32 PPIViewOffsetValues[] = {1, 2, 3, 4, 5};
const MENU_TEXT_TABLE SweepScanPaletteSelectList[] = {&SWEEP_Blue,  &SWEEP_Amber_1, &SWEEP_Amber_2, &SWEEP_Brown,
                                                      &SWEEP_Green, &SWEEP_Inverse, &SWEEP_Gray,    &SWEEP_Green_Red};
// The menu order differs from the stored numbers: the first label, Blue, stores 5, and Inverse,
// the sixth, stores 1. Moving a label without its value would change what an existing setting
// selects.
const U32 au32SweepScanPaletteValues[] = {5, 6, 7, 4, 3, 1, 2, 8};
const MENU_TEXT_TABLE SweepSpeedList[] = {&SWEEP_Slow, &SWEEP_Fine_Fast, &SWEEP_Standard, &SWEEP_Coarse_Faster,
                                          &SWEEP_Fastest};
// The stored speeds double from step to step, so the third label, Standard, stores 4, not 3.
const U32 SweepSpeedValues[] = {1, 2, 4, 8, 16};
// In spite of its name this list serves the "Navigation on 360" selector.
const MENU_TEXT_TABLE AutoDeploySetting[] = {&SWEEP_Off, &SWEEP_On};
const U32 AutoDeploySettingValues[] = {0, 1};
const MENU_TEXT_TABLE OffOnList[] = {&SWEEP_Off, &SWEEP_On};
const U32 FalseTrue[] = {0, 1};
const MENU_TEXT_TABLE SweepingSonarSettingsMenu[] = {&SWEEP_360_Sonar_Settings};

const MENU_LIMITS sensitivityLimits[] = {{U_NONE, 1, 20, 1}};
// Each unit has its own round figures, not conversions of one another: 360 feet is exactly 60
// fathoms but about 110 metres, where the metre row has 120.
const MENU_LIMITS SideBeamRangeLimits[] = {
    {U_FEET, 6, 360, 1}, {U_METRES, 2, 120, 1}, {U_FATHOMS, 1, 60, 1}, {U_NONE, 1, 10, 1}};
// Goes with SideBeamRangeLimits in the range slider and has rows for the same four units; keep the
// two in step.
const MENU_STEP_LEVELS StepLevels[] = {{U_FEET, 50, 150}, {U_METRES, 15, 45}, {U_FATHOMS, 10, 25}, {U_NONE, 15, 45}};
// Shared by the retract alarm and the deploy speed, so a change here alters both sliders.
const MENU_LIMITS SpeedAlarmLimits[] = {
    {U_KPH, 0, 12, 1}, {U_MPH, 0, 7, 0.5f}, {U_KNOTS, 0, 6, 0.2f}, {U_NONE, 1, 10, 1}};
const MENU_LIMITS n360DepthLimits[] = {{U_NONE, 1, 100, 1}};
const MENU_LIMITS n360OffsetLimits[] = {{U_NONE, 0, 100, 1}};
// The bow mount's offsets are zero or negative, while the other mounts use 0 to 100. Both ranges
// are written to the same item, 'YMSO'.
const MENU_LIMITS n360OffsetLimits_BowMounted[] = {{U_NONE, -30, 0, 1}};

// Of the four panes in AllPPIViews only the half-size view fails this test, which keeps the
// enhance item off it.
bool s_bSweepPane(LAYER_ID v) {
  return v == SONAR_PPI_DISPLAY_VIEW_PRIORITY || v == SONAR_PPI_PLUS_2D_VIEW_PRIORITY ||
         v == SONAR_PPI_PLUS_CHART_VIEW_PRIORITY;
}

// The mount type 'YBMT' into a byte that keeps its start value when the read fails.
U8 s_u8MountType(U8 whenAbsent) {
  // The cast keeps only the low byte, so a stored 256 would read as mount type 0. The two callers
  // pass different defaults, and so treat a failed read differently.
  U32 v = whenAbsent;
  return H_DATABASE_bFetchU32(FCID("YBMT"), &v, nullptr, nullptr) ? static_cast<U8>(v) : whenAbsent;
}

void s_vView(BOOLEAN bEnable, LAYER_ID view, FOURCHARID flag, LAYER_ID boxes) {
  // The box layer is registered against its view, so the view is registered first and removed
  // last.
  if (!bEnable) {
    U_VIEW_bUnRegisterLayer(boxes);
    U_VIEW_bUnRegisterLayer(view);
    return;
  }
  U_VIEW_bRegisterLayer(T_N_HISTORY_vDrawPPIDisplay, view, USED_BY_NONE, 0, flag, TRUE, SONAR_Playback,
                        SONAR_Simulation, SONAR_Optional_Accessory);
  U_VIEW_bRegisterLayer(T_INFO_vDrawInfoLayer_Instrumentation_SonarView, boxes, view, ALPHA_PPI, 0, TRUE, nullptr,
                        nullptr, nullptr);
}

// Every mount type uses this one item, with the same text and the same store; only the limits
// differ.
void s_vOffset(const MENU_LIMITS *limits) {
  U_MENU_bRegisterSubMenuSliderMenu(&SWEEP_360_Offset, &SWEEP_360_Sonar_Settings, nullptr, MENU_360_OFFSET,
                                    FCID("YMSO"), limits, nullptr, nullptr, &SWEEP_ft, M_BASIC);
}

// Deploy speed and depth are not offered for a bow mount. They are removed here because an earlier
// enabling under another mount type may have registered them.
void s_vBowSettings() {
  U_MENU_bUnregisterSubMenuItem(&SWEEP_360_Sonar_Settings, &SWEEP_Deploy_Speed);
  U_MENU_bUnregisterSubMenuItem(&SWEEP_360_Sonar_Settings, &SWEEP_360_Depth);
  s_vOffset(n360OffsetLimits_BowMounted);
}

// The sensitivity and enhance items of one pane.
[[maybe_unused]] void vMenuPPIScanGrayscaleAdjust(const BOOLEAN bEnable, MENU_PRIORITY eMenu, LAYER_ID eLayerId,
                                                  SPLIT_WINDOW_TYPE eSplit) {
  if (bEnable) {
    U_MENU_bRegisterHotProgBarMenu(&SWEEP_360_Sensitivity, &Sens_icon, eMenu, FCID("SMSS"), sensitivityLimits, nullptr,
                                   nullptr, nullptr, M_BASIC, eLayerId, eSplit);
    if (s_bSweepPane(eLayerId))
      U_MENU_bRegisterHotActionMenu(&SWEEP_360_Enhance, &FV_enhance_icon, MENU_SWEEP_ENHANCE,
                                    T_N_HISTORY_vCreateSweepEnhanceDialog, FALSE, M_BASIC, eLayerId, eSplit);
  } else {
    U_MENU_bUnregisterHotMenuItem(&SWEEP_360_Sensitivity, eLayerId, eSplit);
    U_MENU_bUnregisterHotMenuItem(&SWEEP_360_Enhance, eLayerId, eSplit);
  }
}

}  // namespace

void vViewPPIDisplay(const BOOLEAN bEnable) {
  // Disabling leaves the stored zoom 'PPIZ' alone; it is the next enabling that sets it to 0.
  s_vView(bEnable, SONAR_PPI_DISPLAY_VIEW_PRIORITY, FCID("SVPD"), INFO_SONAR_PPI_VIEW_LAYER);
  // Every enabling of the view starts unzoomed.
  if (bEnable) H_DATABASE_bUpdateEverythingU32(FCID("PPIZ"), 0, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFFu);
}

// Nothing offers the half-size view.
void vViewPPIHalfDisplay(const BOOLEAN bEnable) {
  s_vView(bEnable, SONAR_PPI_DISPLAY_HALF_VIEW_PRIORITY, FCID("SVPH"), INFO_SONAR_PPI_HALF_VIEW_LAYER);
}

void vMenuPPIDisplay(const BOOLEAN bEnable) {
  // A failed read counts as mount type 0, so the retract and deploy items are then offered.
  const U8 mount = s_u8MountType(0);
  if (bEnable) {
    // The sensitivity and range items of all four panes write the same stores, 'SMSS' and 'YASR',
    // so a change made in one pane holds for the others.
    for (const VIEW_AND_SPLIT &p : AllPPIViews) {
      U_MENU_bRegisterQuickpaneMenu(p.eView, p.eSplit);
      U_MENU_bRegisterHotProgBarMenu(&SWEEP_360_Sensitivity, &Sens_icon, MENU_SWEEP_SENSITIVITY, FCID("SMSS"),
                                     sensitivityLimits, nullptr, nullptr, nullptr, M_BASIC, p.eView, p.eSplit);
      if (s_bSweepPane(p.eView))
        U_MENU_bRegisterHotActionMenu(&SWEEP_360_Enhance, &FV_enhance_icon, MENU_SWEEP_ENHANCE,
                                      T_N_HISTORY_vCreateSweepEnhanceDialog, FALSE, M_BASIC, p.eView, p.eSplit);
      U_MENU_bRegisterHotVarStepSliderMenu(&SWEEP_360_Range, &UpDepthRange_icon, MENU_SWEEP_RANGE, FCID("YASR"),
                                           SideBeamRangeLimits, StepLevels, nullptr, nullptr, nullptr, M_BASIC, p.eView,
                                           p.eSplit);
    }
    // The display selector belongs to the full-screen view alone, so it is registered, and later
    // removed, outside the pane loops.
    U_MENU_bRegisterHotSelectorMenu(&SWEEP_Display, &Display_icon, MENU_PPI_DISPLAY, FCID("SSPO"),
                                    std::size(PPIViewOffsetList), PPIViewOffsetList, PPIViewOffsetValues, M_BASIC,
                                    SONAR_PPI_DISPLAY_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
    // Any mount type other than 0 gets neither the retract nor the deploy item.
    if (mount == 0) {
      U_MENU_bRegisterMainActionMenu(&SWEEP_Retract_360_Sonar, &Startup_Tab_Accessories, MENU_PPI_MAIN_RETRACT,
                                     T_N_HISTORY_vRetractAction, FALSE, M_BASIC);
      U_MENU_bRegisterMainActionMenu(&SWEEP_Deploy_360_Sonar, &Startup_Tab_Accessories, MENU_PPI_MAIN_DEPLOY,
                                     T_N_HISTORY_vDeployAction, FALSE, M_BASIC);
    }
    return;
  }
  // Removal does not look at the mount type, which may have changed since the items were
  // registered. It therefore also names items that may not be there, such as enhance on the
  // half-size view, or retract and deploy under a nonzero mount type.
  for (const VIEW_AND_SPLIT &p : AllPPIViews) {
    U_MENU_bUnregisterHotMenuItem(&SWEEP_360_Sensitivity, p.eView, p.eSplit);
    U_MENU_bUnregisterHotMenuItem(&SWEEP_360_Enhance, p.eView, p.eSplit);
    U_MENU_bUnregisterHotMenuItem(&SWEEP_360_Range, p.eView, p.eSplit);
  }
  U_MENU_bUnregisterHotMenuItem(&SWEEP_Display, SONAR_PPI_DISPLAY_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
  U_MENU_bUnregisterMainMenuItem(&SWEEP_Deploy_360_Sonar, &Startup_Tab_Accessories);
  U_MENU_bUnregisterMainMenuItem(&SWEEP_Retract_360_Sonar, &Startup_Tab_Accessories);
}

void vMenuSweepingSonarSettings(const BOOLEAN bEnable) {
  // A failed read gives 255, which is not the bow mount's 1, so the full set of items with the 0
  // to 100 offset is registered.
  const U8 mount = s_u8MountType(255);
  const MENU_TEXT_TABLE sub = &SWEEP_360_Sonar_Settings;
  if (bEnable) {
    // The sub-menu comes first because the items below name it as their parent.
    U_MENU_bRegisterMainSubMenu(sub, &Startup_Tab_Accessories, MENU_SWEEP_SONAR_SETTINGS, nullptr,
                                SweepingSonarSettingsMenu, nullptr, 1, M_BASIC);
    U_MENU_bRegisterSubMenuSelectorMenu(&SWEEP_360_Color, sub, nullptr, MENU_SWEEP_COLOR, FCID("SMSC"),
                                        std::size(SweepScanPaletteSelectList), SweepScanPaletteSelectList,
                                        au32SweepScanPaletteValues, M_BASIC);
    // The count 2 is written by hand here and in the two Off/On selectors below, so a longer list
    // needs its count changed too.
    U_MENU_bRegisterSubMenuSelectorMenu(&SWEEP_Navigation_on_360, sub, nullptr, MENU_NAV_IN_MSS, FCID("SNIM"), 2,
                                        AutoDeploySetting, AutoDeploySettingValues, M_BASIC);
    // The speed item sits in the panes, not in the sub-menu, and leaves out the half-size view.
    // The removal below walks SpeedPanes too, so a pane added to the table is covered by both.
    for (const VIEW_AND_SPLIT &p : SpeedPanes)
      U_MENU_bRegisterHotSelectorMenu(&SWEEP_360_Speed, &n360Speed_icon, MENU_SWEEP_SPEED, FCID("YSPS"),
                                      std::size(SweepSpeedList), SweepSpeedList, SweepSpeedValues, M_BASIC, p.eView,
                                      p.eSplit);
    U_MENU_bRegisterSubMenuSelectorMenu(&SWEEP_360_Range_Overlay, sub, nullptr, MENU_360_RANGE_OVERLAY, FCID("SRNG"), 2,
                                        OffOnList, FalseTrue, M_BASIC);
    U_MENU_bRegisterSubMenuSelectorMenu(&SWEEP_360_Boat_Icon, sub, nullptr, MENU_360_BOAT_ICON, FCID("SMSB"), 2,
                                        OffOnList, FalseTrue, M_BASIC);
    // Unlike its neighbours this item stores no value itself; it calls the history module's action
    // for setting the offset.
    U_MENU_bRegisterSubMenuActionMenu(&SWEEP_360_Heading_Offset, sub, nullptr, MENU_360_HEADING_OFFSET,
                                      T_N_HISTORY_vSetHeadingOffsetStartArea, FALSE, M_BASIC);
    // Mount type 1 gets the bow layout. Every other value, 0 and the 255 of a failed read
    // included, gets the retract alarm, deploy speed, depth and the 0 to 100 offset.
    if (mount == 1) {
      s_vBowSettings();
    } else {
      // This one is placed under the Alarms tab, not in the 360 sub-menu, so it needs its own
      // removal from that tab.
      U_MENU_bRegisterMainSliderMenu(&SWEEP_360_Retract_Alarm, &Startup_Tab_Alarms, MENU_SPEED_ALARM, FCID("SSAS"),
                                     SpeedAlarmLimits, &SWEEP_Off, nullptr, nullptr, M_BASIC);
      U_MENU_bRegisterSubMenuSliderMenu(&SWEEP_Deploy_Speed, sub, nullptr, MENU_AUTO_DEPLOY_1, FCID("YADS"),
                                        SpeedAlarmLimits, &SWEEP_Off, nullptr, nullptr, M_BASIC);
      U_MENU_bRegisterSubMenuSliderMenu(&SWEEP_360_Depth, sub, nullptr, MENU_360_DEPTH, FCID("SMDD"), n360DepthLimits,
                                        nullptr, nullptr, nullptr, M_BASIC);
      s_vOffset(n360OffsetLimits);
    }
    return;
  }
  // As in vMenuPPIDisplay, everything is removed whatever the mount type is now, so a change of
  // mount between the two calls leaves none of these items behind.
  U_MENU_bUnregisterMainMenuItem(&SWEEP_360_Retract_Alarm, &Startup_Tab_Alarms);
  for (const VIEW_AND_SPLIT &p : SpeedPanes) U_MENU_bUnregisterHotMenuItem(&SWEEP_360_Speed, p.eView, p.eSplit);
  // The items go before the sub-menu that holds them, the reverse of registration. An item added
  // to the sub-menu above must be added to this list as well.
  for (MENU_TEXT_TABLE item :
       {&SWEEP_Deploy_Speed, &SWEEP_360_Color, &SWEEP_360_Depth, &SWEEP_360_Range_Overlay, &SWEEP_360_Heading_Offset,
        &SWEEP_360_Boat_Icon, &SWEEP_360_Offset, &SWEEP_Navigation_on_360})
    U_MENU_bUnregisterSubMenuItem(sub, item);
  U_MENU_bUnregisterMainMenuItem(sub, &Startup_Tab_Accessories);
}

// The flag is ignored: a call with either value removes deploy speed and depth and registers the
// offset with the limits -30 to 0.
void vMenuBowMounted360Offset(const BOOLEAN) { s_vBowSettings(); }

// Does nothing for either value, so callers can rely on no menu item changing here.
void S_TRANSDUCER_vMenuPPINonPlaybackItems(const BOOLEAN) {}
