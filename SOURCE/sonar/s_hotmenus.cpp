// The Quickpane menus of the sonar panes: depth ranges by transducer class,
// chart speed and sensitivity, the imaging settings, the quad layout and the
// zoom view's bottom lock. Like the main-menu groups, each enable function
// registers on TRUE and removes the same items from the same panes on FALSE,
// through the record of what was sent.
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "fcid.h"
#include "gfx_assets/g_icondata.h"
#include "history/t_n_history.h"
#include "history/t_n_history_view.h"
#include "nav/t_nav.h"
#include "s_menus_private.h"
#include "s_sonar_enables.h"
#include "sonar/s_transducer.h"

using namespace sonar_menus;

namespace {

// One depth-range class: the lower range (and maximum depth) and upper range
// rows in feet, metres, fathoms and without unit, and the deepest range pinged.
struct RANGE_CLASS {
  // Rows keep the order feet, metres, fathoms, no unit, the same as in RangeStepLevels. The arrays
  // are handed to the menu as bare pointers without a count, so a class in use must fill all four
  // rows.
  MENU_LIMITS lower[4];
  MENU_LIMITS upper[4];
  float fMaximumDepthMetres;
};

// The upper range stops short of the lower one in each real unit, here 3270 against 3280 feet and
// 997 against 1000 metres. The last number equals the metres row's maximum and has to change with
// it.
constexpr RANGE_CLASS Range3280ft = {
    {{U_FEET, 1, 3280, 1}, {U_METRES, 0, 1000, 1}, {U_FATHOMS, 0, 545, 1}, {U_NONE, 1, 10, 1}},
    {{U_FEET, 0, 3270, 1}, {U_METRES, 0, 997, 1}, {U_FATHOMS, 0, 543, 1}, {U_NONE, 1, 10, 1}},
    1000.0f};
constexpr RANGE_CLASS Range1500ft = {
    {{U_FEET, 1, 1500, 1}, {U_METRES, 0, 500, 1}, {U_FATHOMS, 0, 250, 1}, {U_NONE, 1, 10, 1}},
    {{U_FEET, 0, 1490, 1}, {U_METRES, 0, 497, 1}, {U_FATHOMS, 0, 248, 1}, {U_NONE, 1, 10, 1}},
    500.0f};
// This class has no upper range: its rows are all zero, so it must not be given to s_vUpperRange.
constexpr RANGE_CLASS Range1000ft = {
    {{U_FEET, 1, 1000, 1}, {U_METRES, 0, 330, 1}, {U_FATHOMS, 0, 170, 1}, {U_NONE, 1, 10, 1}}, {}, 330.0f};
constexpr RANGE_CLASS Range240ft = {
    {{U_FEET, 1, 240, 1}, {U_METRES, 0, 75, 1}, {U_FATHOMS, 0, 40, 1}, {U_NONE, 1, 10, 1}},
    {{U_FEET, 0, 230, 1}, {U_METRES, 0, 72, 1}, {U_FATHOMS, 0, 38, 1}, {U_NONE, 1, 10, 1}},
    75.0f};
// Without range items a transducer pings down to this.
constexpr float NO_RANGE_CLASS_METRES = 100.0f;

constexpr MENU_STEP_LEVELS RangeStepLevels[4] = {
    {U_FEET, 50, 150}, {U_METRES, 15, 45}, {U_FATHOMS, 10, 25}, {U_NONE, 15, 45}};

const MENU_LIMITS chartSpeedLimits[] = {{U_NONE, 1, 10, 1}};
const MENU_LIMITS sensitivityLimits2D[] = {{U_NONE, 1, 20, 1}};
const MENU_LIMITS sensitivityLimitsSide[] = {{U_NONE, 1, 20, 1}};
const MENU_LIMITS sensitivityLimitsDown[] = {{U_NONE, 1, 20, 1}};
const MENU_LIMITS SideBeamRangeLimits[] = {
    {U_FEET, 6, 360, 1}, {U_METRES, 2, 120, 1}, {U_FATHOMS, 1, 60, 1}, {U_NONE, 0, 10, 1}};
const MENU_LIMITS FrequencyLimits800kHz[] = {{U_NONE, 10, 800, 1}};
const MENU_LIMITS FrequencyLimits462kHz[] = {{U_NONE, 10, 800, 1}};
const MENU_LIMITS FrequencyLimits262kHz[] = {{U_NONE, 10, 800, 1}};
const MENU_LIMITS TvgAdjustLimits[] = {{U_NONE, 0, 255, 1}};

const MENU_TEXT_TABLE SideScanPaletteSelectList[8] = {&SMENU_Blue,  &SMENU_Amber_1, &SMENU_Amber_2, &SMENU_Brown,
                                                      &SMENU_Green, &SMENU_Inverse, &SMENU_Gray,    &SMENU_Green_Red};
// Paired with the names by position: the first choice, Blue, stores 5, and Inverse stores 1. The
// menu order can change only if both arrays are reordered together. The calls below pass their
// length as a plain 8.
const U32 au32SideScanPaletteValues[8] = {5, 6, 7, 4, 3, 1, 2, 8};
const MENU_TEXT_TABLE SideBeamStrings[3] = {&SMENU_Left, &SMENU_Both, &SMENU_Right};
const U32 SideBeamValues[3] = {SIDE_BEAM_LEFT, SIDE_BEAM_BOTH, SIDE_BEAM_RIGHT};
const MENU_TEXT_TABLE aLayoutChoices[3] = {&SMENU_Default, &SMENU_Classic, &SMENU_Slanted};
// Also paired by position, so Default stores QUAD_LAYOUT_HORIZONTAL and Classic stores
// QUAD_LAYOUT_VERTICAL.
const U32 aLayoutValues[3] = {QUAD_LAYOUT_HORIZONTAL, QUAD_LAYOUT_VERTICAL, QUAD_LAYOUT_3_PANE_SLANTED};

// Registers or removes one progress-bar item on each pane of the array. An item's place is made of
// its name, view and split only, so removal needs the same name and panes as registration, while
// icon, id and limits play no part in it. The default skip value leaves out no real view.
template <size_t N>
void s_vHotProgBar(BOOLEAN bEnable, const VIEW_AND_SPLIT (&panes)[N], MENU_TEXT_TABLE pName, const ICON *pIcon,
                   MENU_PRIORITY prio, FOURCHARID id, const MENU_LIMITS *pLimits, LAYER_ID skip = UNKNOWN_VIEW) {
  for (const VIEW_AND_SPLIT &p : panes) {
    if (p.eView == skip) continue;
    const SENT_PLACE place = HotPlace(pName, p.eView, p.eSplit);
    if (bEnable)
      vRegister(place, U_MENU_bRegisterHotProgBarMenu, pName, pIcon, prio, id, pLimits, nullptr, nullptr, nullptr,
                M_BASIC, p.eView, p.eSplit);
    else
      vSentUnregister(place);
  }
}

// Works like s_vHotProgBar but registers a step slider, which also takes RangeStepLevels and a
// text for its left end. A null pLeft registers the slider without such a text, as the upper range
// does.
template <size_t N>
void s_vHotRange(BOOLEAN bEnable, const VIEW_AND_SPLIT (&panes)[N], MENU_TEXT_TABLE pName, const ICON *pIcon,
                 MENU_PRIORITY prio, FOURCHARID id, const MENU_LIMITS *pLimits, MENU_TEXT_TABLE pLeft,
                 MENU_USER_LEVEL level, LAYER_ID skip = UNKNOWN_VIEW) {
  for (const VIEW_AND_SPLIT &p : panes) {
    if (p.eView == skip) continue;
    const SENT_PLACE place = HotPlace(pName, p.eView, p.eSplit);
    if (bEnable)
      vRegister(place, U_MENU_bRegisterHotVarStepSliderMenu, pName, pIcon, prio, id, pLimits, RangeStepLevels, pLeft,
                nullptr, nullptr, level, p.eView, p.eSplit);
    else
      vSentUnregister(place);
  }
}

// Registers an item that runs pfn instead of setting a database value. The icon is fixed to the
// enhance icon, so other kinds of action would need it as a parameter.
template <size_t N>
void s_vHotAction(BOOLEAN bEnable, const VIEW_AND_SPLIT (&panes)[N], MENU_TEXT_TABLE pName, MENU_PRIORITY prio,
                  M_ACTION_FUNCTION *pfn) {
  for (const VIEW_AND_SPLIT &p : panes) {
    const SENT_PLACE place = HotPlace(pName, p.eView, p.eSplit);
    if (bEnable)
      vRegister(place, U_MENU_bRegisterHotActionMenu, pName, &FV_enhance_icon, prio, pfn, FALSE, M_BASIC, p.eView,
                p.eSplit);
    else
      vSentUnregister(place);
  }
}

// The lower range of a class: the deepest range first, then "Max Depth" in
// the "Sonar" tab and "Lower Range" on the 2-D and down-imaging panes.
void s_vLowerRange(BOOLEAN bEnable, const RANGE_CLASS &c) {
  // Removal puts the depth back to 100 m, and the places below do not name the class. When classes
  // change, the old one must therefore be disabled before the new one is enabled. The other way
  // round, the new items would be removed and pinging would stay limited to 100 m.
  S_TRANSDUCER_vSetMaximumDepthRangeMetres(bEnable ? c.fMaximumDepthMetres : NO_RANGE_CLASS_METRES);
  const SENT_PLACE place = MainPlace(&SMENU_Max_Depth, &SONAR_Tab_Sonar);
  if (bEnable)
    vRegister(place, U_MENU_bRegisterMainVarStepSliderMenu, &SMENU_Max_Depth, &SONAR_Tab_Sonar, MENU_MAX_DEPTH_TO_PING,
              FCID("YSMD"), c.lower, RangeStepLevels, &SMENU_Auto, nullptr, nullptr, M_ADVANCED);
  else
    vSentUnregister(place);
  // Both groups of panes edit the same value, YSLD, so a lower range set on a 2-D pane also holds
  // for the down-imaging panes. "Max Depth" has its own value, YSMD.
  s_vHotRange(bEnable, All2DViews, &SMENU_Lower_Range, &LDepRange_icon, MENU_LOWER_DEPTH, FCID("YSLD"), c.lower,
              &SMENU_Auto, M_BASIC);
  s_vHotRange(bEnable, AllPlumbvueViews, &SMENU_Lower_Range, &LDepRange_icon, MENU_LOWER_DEPTH, FCID("YSLD"), c.lower,
              &SMENU_Auto, M_BASIC);
}

// The upper range: not on the zoom view, whose band follows the bottom.
void s_vUpperRange(BOOLEAN bEnable, const RANGE_CLASS &c) {
  // The zoom view is skipped on TRUE and on FALSE alike, so removal covers exactly the panes that
  // were registered.
  s_vHotRange(bEnable, All2DViews, &SMENU_Upper_Range, &UpDepthRange_icon, MENU_UPPER_DEPTH, FCID("SSUD"), c.upper,
              nullptr, M_ADVANCED, SONAR_ZOOM_VIEW_PRIORITY);
  s_vHotRange(bEnable, AllPlumbvueViews, &SMENU_Upper_Range, &UpDepthRange_icon, MENU_UPPER_DEPTH, FCID("SSUD"),
              c.upper, nullptr, M_ADVANCED);
}

// The side-looking imaging frequency sliders and their removal, by transducer.
void s_vSideScanSuperUser(BOOLEAN bEnable, U32 u32Transducer) {
  // Called only for super users. Enabling registers the tab first and then its items; disabling
  // removes the items first and the tab last, so no item is ever left without its tab.
  MENU_TEXT_TABLE const kSide = &SMENU_Tab_Side_View;
  // Used only while enabling, hence the fixed TRUE. The id parameter is a reference to five
  // characters, so only an id of four letters and its terminator compiles.
  auto slider = [&](MENU_TEXT_TABLE pName, MENU_PRIORITY prio, const char(&id)[5], const MENU_LIMITS *pLimits) {
    vMainSlider(TRUE, pName, kSide, prio, FCID(id), pLimits, nullptr, M_BASIC);
  };
  if (bEnable) {
    // Nothing registers this tab otherwise; it holds only super-user items.
    vRegister(TabPlace(kSide), U_MENU_bRegisterTab, kSide, SIDEVIEW_TAB_PRIORITY, &side_view, M_BASIC);
    vMainProgBar(TRUE, &SONAR_TVG_Adjust, kSide, MENU_TVG_ADJUST, FCID("SSST"), TvgAdjustLimits, M_BASIC);
    // The transducer decides which frequencies can be adjusted: this group has 800 and 462 kHz, 9
    // has 462 only, and 5 has 462 and 262. Any other number gets just the TVG item.
    if (u32Transducer == 10 || u32Transducer == 15 || u32Transducer == 17 || u32Transducer == 18) {
      slider(&SMENU_800kHz_Adj, MENU_800KHZ_FREQUENCY, "SSF5", FrequencyLimits800kHz);
      slider(&SMENU_462kHz_Adj, MENU_462KHZ_FREQUENCY, "SSF4", FrequencyLimits462kHz);
    } else if (u32Transducer == 9) {
      slider(&SMENU_462kHz_Adj, MENU_462KHZ_FREQUENCY, "SSF4", FrequencyLimits462kHz);
    } else if (u32Transducer == 5) {
      slider(&SMENU_462kHz_Adj, MENU_462KHZ_FREQUENCY, "SSF4", FrequencyLimits462kHz);
      slider(&SMENU_262kHz_Adj, MENU_262KHZ_FREQUENCY, "SSF3", FrequencyLimits262kHz);
    }
    return;
  }
  // Removal receives the number before any fallback to 9, because the fallback is made only on
  // enabling. The lists for 10 and 5 therefore also contain the 462 kHz item, the one slider that
  // a fallback registers.
  if (u32Transducer == 10) {
    for (MENU_TEXT_TABLE p : {&SMENU_800kHz_Adj, &SMENU_262kHz_Adj, &SMENU_462kHz_Adj})
      vSentUnregister(MainPlace(p, kSide));
  } else if (u32Transducer == 9) {
    vSentUnregister(MainPlace(&SMENU_462kHz_Adj, kSide));
  } else {
    for (MENU_TEXT_TABLE p : {&SMENU_262kHz_Adj, &SMENU_462kHz_Adj}) vSentUnregister(MainPlace(p, kSide));
  }
  vSentUnregister(MainPlace(&SONAR_TVG_Adjust, kSide));
  vSentUnregister(TabPlace(kSide));
}

// Shared by the three settings functions at the end, which pass 10, 9 or 5. The super-user state
// is read once, at the start, and decides whether the side-view tab is touched at all.
void vMenuSideScanSettingsAll(const BOOLEAN bEnable, U32 u32Transducer) {
  const bool bSuper = bSuperUser();
  if (bEnable) {
    // A unit without the needed side beam is set up as the simpler transducer 9, so it gets no
    // slider for a frequency it lacks. For example, 10 without an 800 kHz beam keeps only the 462
    // kHz slider. The change affects the super-user sliders alone; the colour choices below are
    // the same for all.
    if (u32Transducer == 10 && !bUnitBeamsHold(BEAM_MASK_800_FV)) {
      log_me("vMenuSideScanSettingsAll: no 800 kHz side beam, transducer 10 set up as 9");
      u32Transducer = 9;
    } else if (u32Transducer == 5 && !bUnitBeamsHold(BEAM_MASK_262_FV)) {
      log_me("vMenuSideScanSettingsAll: no 262 kHz side beam, transducer 5 set up as 9");
      u32Transducer = 9;
    }
    if (bSuper) s_vSideScanSuperUser(TRUE, u32Transducer);
  }
  // The side panes store their palette in SSSC and the down-imaging panes in SDSC, so the two
  // pictures can have different colours although they share one list of choices.
  vHotSelector(bEnable, AllSideViews, &SMENU_FV_Colors, &sonarcolorpalette_icon, MENU_SIDE_VIEW_SONAR_COLORS,
               FCID("SSSC"), 8, SideScanPaletteSelectList, au32SideScanPaletteValues, M_BASIC);
  for (const VIEW_AND_SPLIT &p : AllPlumbvueViews) {
    const VIEW_AND_SPLIT one[1] = {p};
    vHotSelector(bEnable, one, &SMENU_PV_Colors, &sonarcolorpalette_icon, MENU_SIDE_VIEW_SONAR_COLORS, FCID("SDSC"), 8,
                 SideScanPaletteSelectList, au32SideScanPaletteValues, M_BASIC);
    vMainSelector(bEnable, &SMENU_PV_Colors, &SONAR_Tab_Sonar, MENU_SIDE_VIEW_SONAR_COLORS, FCID("SDSC"), 8,
                  SideScanPaletteSelectList, au32SideScanPaletteValues, M_BASIC);
  }
  // On removal the super-user tab goes last, the reverse of the order on enabling.
  if (!bEnable && bSuper) s_vSideScanSuperUser(FALSE, u32Transducer);
}

}  // namespace

void vMenuQuadLayout(BOOLEAN bEnable) {
  // The layout choice belongs to the combined side and down view in a full window alone; split
  // panes do not get it. The 3 below must match the length of both layout arrays.
  const VIEW_AND_SPLIT quad[1] = {{SONAR_SIDEVIEW_AND_DOWN, SPLIT_FULL_WINDOW}};
  vHotSelector(bEnable, quad, &SMENU_Quad_Layout, &quad_layout_icon, MENU_QUAD_LAYOUT, FCID("SSQL"), 3, aLayoutChoices,
               aLayoutValues, M_BASIC);
}

void vMenuBottomLockZoom(BOOLEAN bEnable) {
  // Only the full-window zoom view offers this choice. SSBL receives the entry of FalseTrue at the
  // position chosen in OffOnList.
  const VIEW_AND_SPLIT zoom[1] = {{SONAR_ZOOM_VIEW_PRIORITY, SPLIT_FULL_WINDOW}};
  vHotSelector(bEnable, zoom, &SONAR_Bottom_Lock, &Bottomlock_icon, MENU_SONAR_BOTTOM_LOCK_ZOOM, FCID("SSBL"), 2,
               OffOnList, FalseTrue, M_BASIC);
}

// Not on the flasher, which does not scroll; its removal names it all the same.
void vMenuChartSpeed(BOOLEAN bEnable) {
  const LAYER_ID skip = bEnable ? SONAR_FLASHER_PRIORITY : UNKNOWN_VIEW;
  s_vHotProgBar(bEnable, All2DViews, &SONAR_Chart_Speed, &CSpd_icon, MENU_SONAR_SPEED, FCID("SSSP"), chartSpeedLimits,
                skip);
  // All three groups of panes edit SSSP, so the pictures share one chart speed, and a change on
  // one pane applies to the others.
  s_vHotProgBar(bEnable, AllSideViews, &SONAR_Chart_Speed, &CSpd_icon, MENU_SONAR_SPEED, FCID("SSSP"),
                chartSpeedLimits);
  s_vHotProgBar(bEnable, AllPlumbvueViews, &SONAR_Chart_Speed, &CSpd_icon, MENU_SONAR_SPEED, FCID("SSSP"),
                chartSpeedLimits);
}

void vMenuSensitivity(BOOLEAN bEnable) {
  // Sets SSS2, which is for the 2-D panes only. Side and down imaging have their own values, SSSS
  // and SDSS, registered in vMenuSideScanGrayscaleAdjustAllSideViews.
  s_vHotProgBar(bEnable, All2DViews, &SONAR_Sensitivity, &Sens_icon, MENU_SENSITIVITY, FCID("SSS2"),
                sensitivityLimits2D);
}

// Upper and lower ranges are switched separately, and only the lower-range functions set the depth
// pinged to. Enabling an upper range alone therefore leaves that depth as it was.
void vMenuUpperRange3280ft(BOOLEAN bEnable) { s_vUpperRange(bEnable, Range3280ft); }
void vMenuUpperRange1500ft(BOOLEAN bEnable) { s_vUpperRange(bEnable, Range1500ft); }
void vMenuUpperRange240ft(BOOLEAN bEnable) { s_vUpperRange(bEnable, Range240ft); }
void vMenuLowerRange3280ft(BOOLEAN bEnable) { s_vLowerRange(bEnable, Range3280ft); }
void vMenuLowerRange1500ft(BOOLEAN bEnable) { s_vLowerRange(bEnable, Range1500ft); }
void vMenuLowerRange1000ft(BOOLEAN bEnable) { s_vLowerRange(bEnable, Range1000ft); }
void vMenuLowerRange240ft(BOOLEAN bEnable) { s_vLowerRange(bEnable, Range240ft); }

// The side range starts at "Auto" except for the 360 head, which has no
// automatic range.
void vMenuSideScanRange(BOOLEAN bEnable) {
  for (const VIEW_AND_SPLIT &p : AllSideViews) {
    const SENT_PLACE place = HotPlace(&SONAR_FV_Range, p.eView, p.eSplit);
    if (!bEnable) {
      vSentUnregister(place);
      continue;
    }
    // Starting from 0 means that a failed fetch counts as an ordinary transducer, so the slider
    // still offers "Auto".
    U32 u32Transducer = 0;
    H_DATABASE_bFetchU32(FCID("YST3"), &u32Transducer, nullptr, nullptr);
    MENU_TEXT_TABLE pLeft = u32Transducer == TRANSDUCER_ROTATING_360 ? nullptr : &SMENU_Auto;
    vRegister(place, U_MENU_bRegisterHotVarStepSliderMenu, &SONAR_FV_Range, &UpDepthRange_icon, MENU_SIDEBEAM_RANGE,
              FCID("YSSR"), SideBeamRangeLimits, RangeStepLevels, pLeft, nullptr, nullptr, M_BASIC, p.eView, p.eSplit);
  }
}

void vMenuSideView(BOOLEAN bEnable) {
  vHotSelector(bEnable, AllSideViews, &SMENU_FV_Side, &side_view, MENU_SIDEBEAM_VIEW, FCID("SSWV"), 3, SideBeamStrings,
               SideBeamValues, M_BASIC);
  vMainSelector(bEnable, &SONAR_FV_Range_Lines, &SONAR_Tab_Sonar, MENU_SIDE_VIEW_LINES, FCID("SSVL"), 2, OffOnList,
                FalseTrue, M_ADVANCED);
  // The GPS is looked for at the moment of the call. One that is detected later brings the
  // navigation item only when this function runs again with TRUE.
  if (T_NAV_bGPSDetected())
    vMainSelector(bEnable, &SONAR_FV_Navigation, &NAV_Tab_Nav, MENU_FV_NAVIGATION, FCID("SFVN"), 2, OffOnList,
                  FalseTrue, M_BASIC);
}

void vMenuSideScanGrayscaleAdjustAllSideViews(BOOLEAN bEnable) {
  for (const VIEW_AND_SPLIT &p : AllSideViews) {
    // The helpers take arrays of panes, so a single pane is wrapped in an array of one. Looping
    // here completes both items on one pane before going on to the next, where passing
    // AllSideViews to each helper would register item by item.
    const VIEW_AND_SPLIT one[1] = {p};
    s_vHotProgBar(bEnable, one, &SMENU_FV_Sensitivity, &Sens_icon, MENU_SIDESCAN_SENSITIVITY, FCID("SSSS"),
                  sensitivityLimitsSide);
    s_vHotAction(bEnable, one, &SMENU_FV_Enhance, MENU_SIDESCAN_ENHANCE, T_N_HISTORY_vCreateFvEnhanceDialog);
  }
  for (const VIEW_AND_SPLIT &p : AllPlumbvueViews) {
    // The same pattern for the down-imaging panes, with their own dialog and with SDSS as the
    // value. Here the enhance item is sent before the sensitivity; on the side panes it is the
    // other way round.
    const VIEW_AND_SPLIT one[1] = {p};
    s_vHotAction(bEnable, one, &SMENU_PV_Enhance, MENU_PLUMBVUE_ENHANCE, T_N_HISTORY_vCreatePvEnhanceDialog);
    s_vHotProgBar(bEnable, one, &SMENU_Down_Sensitivity, &Sens_icon, MENU_PLUMBVUE_SENSITIVITY, FCID("SDSS"),
                  sensitivityLimitsDown);
  }
}

// The number selects the super-user sliders. On a unit without an 800 kHz side beam, enabling this
// one gives the same items as vMenuSideScanSettingsCompact. Each set must be disabled through the
// function that enabled it, because the number also selects what is removed.
void vMenuSideScanSettingsHiDef(BOOLEAN bEnable) { vMenuSideScanSettingsAll(bEnable, 10); }
void vMenuSideScanSettingsCompact(BOOLEAN bEnable) { vMenuSideScanSettingsAll(bEnable, 9); }
void vMenuSideScanSettingsNormal(BOOLEAN bEnable) { vMenuSideScanSettingsAll(bEnable, 5); }
