// The radar's menus: the Quickpane items of both radar views (transmission,
// STC, gain, FTC, range, the bearing-line and range-marker actions) and the
// "Radar" entry of the "Accessories" tab with its sub-menus; the transmission
// switches keep the items in step with 'CRXM'.
#include <bit>
#include <iterator>

#include "fcid.h"
#include "gfx_assets/g_icondata.h"
#include "menu/u_menu.h"
#include "t_radar_private.h"
#include "texts/text_tables.h"

namespace radar {

// Gate for the rebuild functions of the tune, main-bang and park items: while it is FALSE they
// only remove their items. T_RADAR_vSetupAccessoryMenu raises it before calling them and drops it
// after taking the entry down.
BOOLEAN s_bInstallationMenuSetup;
// Latch that keeps T_RADAR_bAddAisMenu from registering its item a second time. It has to fall
// together with the "Radar" entry, or the item would be missing after the next setup.
BOOLEAN s_bIsAisMenuSetup;
BOOLEAN s_bSectorMenuSet;

const VIEW_AND_SPLIT s_aRadarViews[2] = {{RADAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
                                         {RADAR_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW}};

}  // namespace radar

using namespace radar;

namespace {

// Relies on the MENU_PRIORITY enumerators being consecutive: n = 3 gives the value MENU_PRIORITY_0
// + 3.
MENU_PRIORITY ePriority(U32 n) { return static_cast<MENU_PRIORITY>(MENU_PRIORITY_0 + n); }

// The span of one byte, 0 to 255, shared by the STC, gain, tuning, main-bang and trigger-delay
// sliders.
constexpr MENU_LIMITS kByte[] = {{U_NONE, 0, 255, 1}};
constexpr MENU_LIMITS kFtc[] = {{U_NONE, 0, 8, 1}};
constexpr MENU_LIMITS kMinutes[] = {{U_NONE, 0, 60, 1}};
constexpr MENU_LIMITS kPark[] = {{U_NONE, 0, 360, 1}};

// Runs parallel to s_RadarRangeInNMTable: name i belongs to value i, so both must change together.
// The selector is given a model-dependent count and uses that many entries from the front, so
// ranges that some models lack must stay at the end.
const MENU_TEXT_TABLE kRangeNames[RADAR_RANGE_COUNT] = {
    &RADAR_Range_0_125, &RADAR_Range_0_25, &RADAR_Range_0_5, &RADAR_Range_0_75, &RADAR_Range_1, &RADAR_Range_1_5,
    &RADAR_Range_2,     &RADAR_Range_3,    &RADAR_Range_4,   &RADAR_Range_6,    &RADAR_Range_8, &RADAR_Range_12,
    &RADAR_Range_16,    &RADAR_Range_24,   &RADAR_Range_32,  &RADAR_Range_36,   &RADAR_Range_48};
// 'CRRG' is a float: the selector compares and writes its bits.
const std::array<U32, RADAR_RANGE_COUNT> kRangeValues = [] {
  std::array<U32, RADAR_RANGE_COUNT> a{};
  // The bit pattern is kept, not the number: 0.5 becomes 0x3F000000, where an ordinary conversion
  // to U32 would give 0 and make it equal to 0.25 and 0.75.
  for (U32 i = 0; i < RADAR_RANGE_COUNT; ++i) a[i] = std::bit_cast<U32>(s_RadarRangeInNMTable[i]);
  return a;
}();

const MENU_TEXT_TABLE kOffOn[] = {&RADAR_Off, &RADAR_On};
// Stored value i belongs to text i of the list above; the rejection and palette lists pair up the
// same way.
const U32 kOffOnValues[] = {0, 1};
const MENU_TEXT_TABLE kRejection[] = {&RADAR_Off, &RADAR_Low, &RADAR_Medium, &RADAR_High};
const U32 kRejectionValues[] = {0, 1, 2, 3};
const MENU_TEXT_TABLE kPalettes[] = {&RADAR_Palette_1, &RADAR_Palette_2, &RADAR_Palette_3};
// Palette values start at 1, not 0, to match RADAR_COLOR_PALETTE and rows 1 to 3 of the colour
// table.
const U32 kPaletteValues[] = {1, 2, 3};
const MENU_TEXT_TABLE kPairs[] = {&RADAR_Pair_1, &RADAR_Pair_2};
const BOOLEAN kNoConfirm[] = {FALSE, FALSE};
// Same order as kPairs: picking entry 0 must reach the handler of pair 1. The delete list follows
// the same rule.
M_ACTION_FUNCTION *const kEditPair[] = {T_RADAR_vHandleEditEblVrm1, T_RADAR_vHandleEditEblVrm2};
M_ACTION_FUNCTION *const kDeletePair[] = {T_RADAR_vHandleDeleteEblVrm1, T_RADAR_vHandleDeleteEblVrm2};

// Each one-entry table holds the very text table that the items below it pass as their parent, so
// a sub-menu's name is also the key its children are registered and removed under.
const MENU_TEXT_TABLE kRadarSub[] = {&RADAR_Radar};
const MENU_TEXT_TABLE kInstallationSub[] = {&Installation};
const MENU_TEXT_TABLE kTuneSub[] = {&Tune};
const MENU_TEXT_TABLE kManualTuneSub[] = {&Manual_Tune};
const MENU_TEXT_TABLE kTriggerDelaySub[] = {&Trigger_Delays};
const MENU_TEXT_TABLE kMainBangSub[] = {&RADAR_Main_Bang_Suppression};

// A failed fetch counts as not transmitting, whatever was left in b.
BOOLEAN bTransmitting(void) {
  BOOLEAN b = FALSE;
  return H_DATABASE_bFetchBoolean(radar_id::CRXM, &b, nullptr, nullptr) && b ? TRUE : FALSE;
}
void vWriteFlag(FOURCHARID id, BOOLEAN b) {
  H_DATABASE_bUpdateEverythingBoolean(id, b, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

// Does both views, since an item registered for one view and split has to be removed with that
// same pair.
void vUnregisterHot(MENU_TEXT_TABLE p) {
  for (const VIEW_AND_SPLIT &v : s_aRadarViews) U_MENU_bUnregisterHotMenuItem(p, v.view, v.split);
}
void vRegisterStop(const VIEW_AND_SPLIT &v) {
  U_MENU_bRegisterHotActionMenu(&RADAR_Stop_Radar_Transmission, &RadarQuickpane_icon_Xtrans_32bit,
                                MENU_RADAR_XMSTOP_TRANS, T_RADAR_vToggleStopTransmission, FALSE, M_BASIC, v.view,
                                v.split);
}
void vRegisterStarts(const VIEW_AND_SPLIT &v) {
  U_MENU_bRegisterHotActionMenu(&RADAR_Start_Transmission, &RadarQuickpane_icon_Strans_32bit,
                                MENU_RADAR_XMSTART_TRANS, T_RADAR_vToggleStartTransmission, FALSE, M_BASIC, v.view,
                                v.split);
  U_MENU_bRegisterHotActionMenu(&RADAR_Start_Timed_Transmission, &RadarQuickpane_icon_Strans_32bit,
                                MENU_RADAR_XMSTART_TIMED_TRANS, T_RADAR_vToggleTimedTransmission, FALSE, M_BASIC,
                                v.view, v.split);
}
// The Accessories tab has a stop item but no start item, so it is present only while transmission
// is on.
void vRegisterMainStop(void) {
  U_MENU_bRegisterMainActionMenu(&RADAR_Stop_Radar_Transmission, &Startup_Tab_Accessories, MENU_RADAR_STOP_TRANS,
                                 T_RADAR_vToggleStopTransmission, FALSE, M_BASIC);
}
// The number of ranges is taken from the model code at the moment of registration. A later change
// of model does not reach the item until T_RADAR_vUpdateRangeMenu registers it again.
void vRegisterRange(const VIEW_AND_SPLIT &v) {
  U_MENU_bRegisterHotSelectorMenu(&RADAR_Range, &RadarQuickpane_icon_Range_32bit, MENU_RADAR_XMRANGE, radar_id::CRRG,
                                  T_RADAR_u32NumberOfRanges(s_u32ModelCode), kRangeNames, kRangeValues.data(),
                                  M_BASIC, v.view, v.split);
}

// n is the item's fixed place within its parent. Places are not shared between siblings, so an
// item left out for some model leaves a gap and the others keep their numbers.
void vSubSlider(MENU_TEXT_TABLE pName, MENU_TEXT_TABLE pSub, U32 n, FOURCHARID id, const MENU_LIMITS *pLimits) {
  U_MENU_bRegisterSubMenuSliderMenu(pName, pSub, nullptr, ePriority(n), id, pLimits, nullptr, nullptr, nullptr,
                                    M_BASIC);
}
void vSubSelector(MENU_TEXT_TABLE pName, MENU_TEXT_TABLE pSub, U32 n, FOURCHARID id, U32 count,
                  const MENU_TEXT_TABLE *pList, const U32 *pValues) {
  U_MENU_bRegisterSubMenuSelectorMenu(pName, pSub, nullptr, ePriority(n), id, count, pList, pValues, M_BASIC);
}
// The same one-entry table goes in for both name arguments, which is why the count is 1. Register
// the sub-menu before the items that use it as parent.
void vSubSubMenu(MENU_TEXT_TABLE pName, MENU_TEXT_TABLE pSub, U32 n, const MENU_TEXT_TABLE *pNames) {
  U_MENU_bRegisterSubMenuSubMenu(pName, pSub, nullptr, ePriority(n), pNames, pNames, nullptr, 1, M_BASIC);
}

// Decides on the manual tuning and main-bang items; other models get neither.
BOOLEAN bModelHasTuning(void) { return s_u32ModelCode == 10 || s_u32ModelCode == 14 ? TRUE : FALSE; }

}  // namespace

// ---- Quickpane items --------------------------------------------------------------
void T_RADAR_vSetupMenus(void) {
  // Works in three steps: settle the transmission state, remove what must not stay, then register
  // the items for that state. The stop item and the two start items exclude each other.
  BOOLEAN bXmit = bTransmitting();
  BOOLEAN bTimed = FALSE;
  // A timed transmission left on counts as transmitting.
  if (H_DATABASE_bFetchBoolean(radar_id::CRXT, &bTimed, nullptr, nullptr) && bTimed && !bXmit) {
    // The record is corrected as well as the local flag, so that later readers of 'CRXM' agree
    // with the stop item registered below. With 'CRXM' 0 and 'CRXT' 1 the menus come up as
    // transmitting.
    vWriteFlag(radar_id::CRXM, TRUE);
    bXmit = TRUE;
  }
  for (const VIEW_AND_SPLIT &v : s_aRadarViews) {
    if (bXmit) {
      U_MENU_bUnregisterHotMenuItem(&RADAR_Stop_Radar_Transmission, v.view, v.split);
    } else {
      for (MENU_TEXT_TABLE p : {&RADAR_Start_Transmission, &RADAR_Start_Timed_Transmission, &RADAR_STC, &RADAR_Gain,
                                &RADAR_FTC, &RADAR_Range})
        U_MENU_bUnregisterHotMenuItem(p, v.view, v.split);
    }
  }
  if (bXmit) {
    // Removed first so that a repeated setup registers the item afresh instead of adding to one
    // already there.
    U_MENU_bUnregisterMainMenuItem(&RADAR_Stop_Radar_Transmission, &Startup_Tab_Accessories);
    vRegisterMainStop();
  }
  for (const VIEW_AND_SPLIT &v : s_aRadarViews) {
    if (bXmit) vRegisterStop(v);
    else vRegisterStarts(v);
    // STC, gain, FTC and range are offered in both transmission states; only the switch items
    // above depend on bXmit.
    U_MENU_bRegisterHotSliderMenu(&RADAR_STC, &RadarQuickpane_icon_STC, MENU_RADAR_XMSEA_CLUTTER, radar_id::CRSC, kByte,
                                  nullptr, nullptr, nullptr, M_BASIC, v.view, v.split);
    U_MENU_bRegisterHotSliderMenu(&RADAR_Gain, &RadarQuickpane_icon_Gain_2b, MENU_RADAR_XMGAIN, radar_id::CRGN, kByte,
                                  nullptr, nullptr, nullptr, M_BASIC, v.view, v.split);
    U_MENU_bRegisterHotSliderMenu(&RADAR_FTC, &RadarQuickpane_icon_FTC, MENU_RADAR_XMFTC, radar_id::SRFC, kFtc, nullptr,
                                  nullptr, nullptr, M_BASIC, v.view, v.split);
    vRegisterRange(v);
  }
}

void T_RADAR_vUpdateRangeMenu(void) {
  // Before the views are set up there is no range item to replace; T_RADAR_vSetupMenus will
  // register it with the current count.
  if (!s_bViewSetup) return;
  for (const VIEW_AND_SPLIT &v : s_aRadarViews) {
    U_MENU_bUnregisterHotMenuItem(&RADAR_Range, v.view, v.split);
    vRegisterRange(v);
  }
}

// Swaps the start items for the stop items and only then writes 'CRXM'. In each view the stop item
// is added before the start items go, so the pane is not left without a switch in between.
void T_RADAR_vToggleStartTransmission(void) {
  vRegisterMainStop();
  for (const VIEW_AND_SPLIT &v : s_aRadarViews) {
    vRegisterStop(v);
    U_MENU_bUnregisterHotMenuItem(&RADAR_Start_Transmission, v.view, v.split);
    U_MENU_bUnregisterHotMenuItem(&RADAR_Start_Timed_Transmission, v.view, v.split);
  }
  vWriteFlag(radar_id::CRXM, TRUE);
}

// The mirror image of the start switch: start items first, then the stop items are removed from
// both views and from the tab.
void T_RADAR_vToggleStopTransmission(void) {
  for (const VIEW_AND_SPLIT &v : s_aRadarViews) {
    vRegisterStarts(v);
    U_MENU_bUnregisterHotMenuItem(&RADAR_Stop_Radar_Transmission, v.view, v.split);
  }
  U_MENU_bUnregisterMainMenuItem(&RADAR_Stop_Radar_Transmission, &Startup_Tab_Accessories);
  vWriteFlag(radar_id::CRXM, FALSE);
  // The timed flag must fall too: if it stayed set, the next T_RADAR_vSetupMenus would find 'CRXT'
  // on with 'CRXM' off and turn transmission back on.
  vWriteFlag(radar_id::CRXT, FALSE);
}

// The server alternates transmission and standby and calls the two switches.
void T_RADAR_vToggleTimedTransmission(void) { vWriteFlag(radar_id::CRXT, TRUE); }

// Rebuilds the bearing-line items from scratch, because which ones apply depends on how many pairs
// are set. None set: two create items. One set: create for the other, plus plain edit and delete.
// Both set: edit and delete become lists.
void T_RADAR_vSetupEblVrmMenus(void) {
  for (MENU_TEXT_TABLE p : {&RADAR_Create_EBL_VRM1, &RADAR_Create_EBL_VRM2, &RADAR_Edit_EBL_VRM, &RADAR_Delete_EBL_VRM})
    vUnregisterHot(p);
  // Only the bearing line decides whether a pair exists; the range marker is not looked at. With
  // s_fEbl = {45, 999}, b1 is true and b2 false, so "Create 2", edit and delete are offered. The
  // exact comparison works because the marker is a constant that is stored unchanged.
  const bool b1 = s_fEbl[0] != RADAR_NOT_SET, b2 = s_fEbl[1] != RADAR_NOT_SET;
  for (const VIEW_AND_SPLIT &v : s_aRadarViews) {
    if (!b1)
      U_MENU_bRegisterHotActionMenu(&RADAR_Create_EBL_VRM1, nullptr, MENU_RADAR_CREATEEBLVRM1, T_RADAR_vHandleEblVrm1,
                                    FALSE, M_BASIC, v.view, v.split);
    if (!b2)
      U_MENU_bRegisterHotActionMenu(&RADAR_Create_EBL_VRM2, nullptr, MENU_RADAR_CREATEEBLVRM2, T_RADAR_vHandleEblVrm2,
                                    FALSE, M_BASIC, v.view, v.split);
    if (b1 && b2) {
      // With two pairs the user has to say which one is meant, so each list entry leads to a
      // handler of its own.
      U_MENU_bRegisterHotActionListMenu(&RADAR_Edit_EBL_VRM, nullptr, MENU_RADAR_EDITEBLVRM, kPairs, kEditPair, 2,
                                        M_BASIC, v.view, v.split, 0, kNoConfirm);
      U_MENU_bRegisterHotActionListMenu(&RADAR_Delete_EBL_VRM, nullptr, MENU_RADAR_DELETEEBLVRM, kPairs, kDeletePair,
                                        2, M_BASIC, v.view, v.split, 0, kNoConfirm);
    } else if (b1 || b2) {
      // With a single pair there is nothing to choose, so the handler without a pair number is
      // used.
      U_MENU_bRegisterHotActionMenu(&RADAR_Edit_EBL_VRM, nullptr, MENU_RADAR_EDITEBLVRM, T_RADAR_vHandleEditEblVrm,
                                    FALSE, M_BASIC, v.view, v.split);
      U_MENU_bRegisterHotActionMenu(&RADAR_Delete_EBL_VRM, nullptr, MENU_RADAR_DELETEEBLVRM,
                                    T_RADAR_vHandleDeleteEblVrm, FALSE, M_BASIC, v.view, v.split);
    }
  }
}

// ---- The "Radar" entry of the accessory tab ---------------------------------------
void T_RADAR_vAddTuneMenu(void) {
  // Takes the tuning branch down from the leaves to the root and then builds it from the root to
  // the leaves. This makes the function repeatable, for instance after the model code has changed.
  U_MENU_bUnregisterSubMenuItem(&Manual_Tune, &RADAR_Fine);
  U_MENU_bUnregisterSubMenuItem(&Manual_Tune, &RADAR_Coarse);
  U_MENU_bUnregisterSubMenuItem(&Tune, &RADAR_Auto_Tune);
  U_MENU_bUnregisterSubMenuItem(&Tune, &Manual_Tune);
  U_MENU_bUnregisterSubMenuItem(&Installation, &Tune);
  if (!s_bInstallationMenuSetup) return;
  vSubSubMenu(&Tune, &Installation, 0, kTuneSub);
  U_MENU_bRegisterSubMenuActionMenu(&RADAR_Auto_Tune, &Tune, nullptr, ePriority(0), T_RADAR_vHandleAutoTune, FALSE,
                                    M_BASIC);
  // Auto tune is offered for every model; the manual branch with fine and coarse needs model 10 or
  // 14.
  if (!bModelHasTuning()) return;
  vSubSubMenu(&Manual_Tune, &Tune, 1, kManualTuneSub);
  vSubSlider(&RADAR_Fine, &Manual_Tune, 0, radar_id::SRFT, kByte);
  vSubSlider(&RADAR_Coarse, &Manual_Tune, 1, radar_id::SRCT, kByte);
}

void T_RADAR_vAddMainBangSuppressionMenu(void) {
  const MENU_TEXT_TABLE sub = &RADAR_Main_Bang_Suppression;
  // Removal comes before the model test, so a change to a model without this sub-menu clears it
  // away.
  U_MENU_bUnregisterSubMenuItem(&Installation, sub);
  for (MENU_TEXT_TABLE p : {&RADAR_STC, &RADAR_Gain, &RADAR_Main_Bang_Suppression_Level})
    U_MENU_bUnregisterSubMenuItem(sub, p);
  if (!s_bInstallationMenuSetup || !bModelHasTuning()) return;
  vSubSubMenu(sub, &Installation, 2, kMainBangSub);
  // These sliders edit the same 'CRSC' and 'CRGN' records as the Quickpane and the Trigger Delays
  // sub-menu; there is one value behind all three places.
  vSubSlider(&RADAR_STC, sub, 0, radar_id::CRSC, kByte);
  vSubSlider(&RADAR_Gain, sub, 1, radar_id::CRGN, kByte);
  vSubSlider(&RADAR_Main_Bang_Suppression_Level, sub, 2, radar_id::SRMB, kByte);
}

void T_RADAR_vAddParkMenu(void) {
  // Removed unconditionally, then put back for model 10 only, so the item follows the model code
  // in both directions.
  U_MENU_bUnregisterSubMenuItem(&Installation, &RADAR_Park_Antenna);
  if (s_bInstallationMenuSetup && s_u32ModelCode == 10)
    vSubSlider(&RADAR_Park_Antenna, &Installation, 6, radar_id::SRPP, kPark);
}

void T_RADAR_vToggleSectorBlankingMenu(void) {
  // The begin and end steps of an edit count as set too, not just an existing sector: any state
  // but NONE offers "Clear Blank Sector".
  s_bSectorMenuSet = s_eSectorBlankingState != SECTOR_BLANKING_STATE_NONE ? TRUE : FALSE;
  // Removes the item of the opposite state. The two have separate places, 3 and 4, and only one of
  // them is meant to be offered.
  U_MENU_bUnregisterSubMenuItem(&Installation, s_bSectorMenuSet ? &RADAR_Sector_Blanking : &RADAR_Clear_Blank_Sector);
  if (s_bSectorMenuSet)
    U_MENU_bRegisterSubMenuActionMenu(&RADAR_Clear_Blank_Sector, &Installation, nullptr, ePriority(4),
                                      T_RADAR_vHandleClearSectorBlanking, FALSE, M_BASIC);
  else
    U_MENU_bRegisterSubMenuActionMenu(&RADAR_Sector_Blanking, &Installation, nullptr, ePriority(3),
                                      T_RADAR_vHandleSectorBlanking, FALSE, M_BASIC);
}

BOOLEAN T_RADAR_bAddAisMenu(void) {
  // Can be called repeatedly until it returns TRUE; after that it does no more work.
  if (s_bIsAisMenuSetup) return TRUE;
  // The coordinates themselves are not used; the fetches only establish that a position exists.
  // Without AIS the && chain stops before either fetch.
  DB_DATA_TYPE lat{}, lon{};
  BOOLEAN bLat = FALSE, bLon = FALSE;
  // AIS data and a position of the boat: otherwise there is nothing to overlay.
  s_bIsAisMenuSetup = s_bAisConnected && H_DATABASE_bFetch(FCID("ILAT"), &lat, &bLat, nullptr) &&
                              H_DATABASE_bFetch(FCID("ILON"), &lon, &bLon, nullptr) && bLat && bLon
                          ? TRUE
                          : FALSE;
  if (s_bIsAisMenuSetup)
    vSubSelector(&RADAR_Ais_Overlay, &RADAR_Radar, 7, FCID("SRAO"), 2, kOffOn, kOffOnValues);
  return s_bIsAisMenuSetup;
}

// Builds or removes the whole entry. Building goes from parent to child, since items name their
// parent; removing covers every item that could have been registered, whatever the model, sector
// or AIS state was.
void T_RADAR_vSetupAccessoryMenu(BOOLEAN bEnable) {
  const MENU_TEXT_TABLE radar = &RADAR_Radar;
  if (!bEnable) {
    for (MENU_TEXT_TABLE p : {&RADAR_Transmission_Time, &RADAR_Standby_Time, &Installation,
                              &RADAR_Interference_Rejection, &RADAR_Radar_Colors, &RADAR_Ais_Overlay,
                              &RADAR_Range_Rings, &RADAR_Bearing_Scale})
      U_MENU_bUnregisterSubMenuItem(radar, p);
    // Includes both sector items and the model-dependent ones, so the code need not know which of
    // them were registered.
    for (MENU_TEXT_TABLE p : {&Tune, &Trigger_Delays, &RADAR_Main_Bang_Suppression, &RADAR_Sector_Blanking,
                              &RADAR_Clear_Blank_Sector, &RADAR_Adjust_Heading_Line, &RADAR_Park_Antenna})
      U_MENU_bUnregisterSubMenuItem(&Installation, p);
    U_MENU_bUnregisterSubMenuItem(&Tune, &RADAR_Auto_Tune);
    U_MENU_bUnregisterSubMenuItem(&Tune, &Manual_Tune);
    U_MENU_bUnregisterSubMenuItem(&Manual_Tune, &RADAR_Fine);
    U_MENU_bUnregisterSubMenuItem(&Manual_Tune, &RADAR_Coarse);
    // STC and gain occur under two sub-menus, so they are removed once for each parent.
    for (MENU_TEXT_TABLE p : {&RADAR_STC, &RADAR_Gain, &RADAR_Main_Bang_Suppression_Level})
      U_MENU_bUnregisterSubMenuItem(&RADAR_Main_Bang_Suppression, p);
    for (MENU_TEXT_TABLE p : {&RADAR_STC, &RADAR_Gain, &RADAR_FTC, &RADAR_Trigger_Delay})
      U_MENU_bUnregisterSubMenuItem(&Trigger_Delays, p);
    U_MENU_bUnregisterMainMenuItem(&RADAR_Stop_Radar_Transmission, &Startup_Tab_Accessories);
    U_MENU_bUnregisterMainMenuItem(radar, &Startup_Tab_Accessories);
    // Clearing the AIS latch matters for the next enable: left TRUE, T_RADAR_bAddAisMenu would
    // return at once and the new entry would lack the overlay item.
    s_bInstallationMenuSetup = s_bIsAisMenuSetup = FALSE;
    return;
  }
  // Must come before the tune, main-bang and park calls below, which would otherwise return
  // without registering anything.
  s_bInstallationMenuSetup = TRUE;
  U_MENU_bRegisterMainSubMenu(radar, &Startup_Tab_Accessories, MENU_RADAR, nullptr, kRadarSub, nullptr, 1, M_BASIC);
  vSubSlider(&RADAR_Transmission_Time, radar, 0, radar_id::SRTR, kMinutes);
  vSubSlider(&RADAR_Standby_Time, radar, 1, radar_id::SRTP, kMinutes);
  vSubSubMenu(&Installation, radar, 2, kInstallationSub);
  vSubSelector(&RADAR_Interference_Rejection, radar, 3, radar_id::SRIR, std::size(kRejection), kRejection,
               kRejectionValues);
  vSubSelector(&RADAR_Radar_Colors, radar, 4, FCID("SRRC"), std::size(kPalettes), kPalettes, kPaletteValues);
  // The result is not needed: if AIS or the position is still missing, a later call adds the item
  // at place 7, which is kept free here.
  T_RADAR_bAddAisMenu();
  vSubSelector(&RADAR_Range_Rings, radar, 8, FCID("SRRR"), 2, kOffOn, kOffOnValues);
  vSubSelector(&RADAR_Bearing_Scale, radar, 9, FCID("SRBS"), 2, kOffOn, kOffOnValues);
  T_RADAR_vAddTuneMenu();
  vSubSubMenu(&Trigger_Delays, &Installation, 1, kTriggerDelaySub);
  T_RADAR_vAddMainBangSuppressionMenu();
  T_RADAR_vToggleSectorBlankingMenu();
  U_MENU_bRegisterSubMenuActionMenu(&RADAR_Adjust_Heading_Line, &Installation, nullptr, ePriority(5),
                                    T_RADAR_vHandleAdjustHeadingLine, FALSE, M_BASIC);
  T_RADAR_vAddParkMenu();
  // The trigger-delay sub-menu repeats the STC, gain and FTC sliders on their shared records
  // beside the delay itself.
  vSubSlider(&RADAR_STC, &Trigger_Delays, 0, radar_id::CRSC, kByte);
  vSubSlider(&RADAR_Gain, &Trigger_Delays, 1, radar_id::CRGN, kByte);
  vSubSlider(&RADAR_FTC, &Trigger_Delays, 2, radar_id::SRFC, kFtc);
  vSubSlider(&RADAR_Trigger_Delay, &Trigger_Delays, 3, radar_id::SRTD, kByte);
}
