// The sonar's items in the main-menu tabs: each enable function registers its
// group on TRUE and removes it, by name and tab, on FALSE. The enable tables
// of the transducer database call them for the transducers in use; their
// requests go through the record of what was sent (s_menus_private.h), so a
// pass sends only what changed.
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "fcid.h"
#include "gfx_assets/g_icondata.h"
#include "s_menus_private.h"
#include "s_sonar_enables.h"
#include "sonar/s_sonar.h"

using namespace sonar_menus;

namespace {

// An item is found again by its name and tab, compared as addresses, so a removal has to pass the
// same two pointers as the registration did; with others the record finds no entry and drops the
// request.
MENU_TEXT_TABLE const kSonar = &SONAR_Tab_Sonar;

// Each choice list is matched by position with the value list registered beside it: picking the
// entry at index i stands for the value at index i, so High_3 here is 125. The count passed at
// registration must fit both. The record keeps and compares only the tables' addresses, and a
// registration asked for in a pass is sent at its end, so the tables have to outlive the calls.
const MENU_TEXT_TABLE NoiseFilterList[6] = {&SMENU_Off,    &SMENU_Low,    &SMENU_Medium,
                                            &SMENU_High_1, &SMENU_High_2, &SMENU_High_3};
const U32 NoiseFilterValues[6] = {0, 25, 50, 75, 100, 125};
const MENU_TEXT_TABLE BeamWidthNames[3] = {&SMENU_Narrow, &SMENU_Medium, &SMENU_Wide};
const U32 BeamWidthValues[3] = {0, 1, 2};
const MENU_TEXT_TABLE Beam83List[3] = {&SMENU_200_83kHz, &SMENU_200kHz, &SMENU_83kHz};
const MENU_TEXT_TABLE Beam50List[3] = {&SMENU_200_50kHz, &SMENU_200kHz, &SMENU_50kHz};
// Serves both dual-beam lists above: both beams together are 4, 200 kHz alone is 1 and the lower
// beam alone is 0, whether that is 83 or 50 kHz.
const U32 BeamDualValues[3] = {4, 1, 0};
// The down-looking imaging transducers' two choices: 200 kHz or the other beam.
const MENU_TEXT_TABLE BeamPV83List[2] = {&SMENU_200kHz, &SMENU_83kHz};
const MENU_TEXT_TABLE BeamPV50List[2] = {&SMENU_200kHz, &SMENU_50kHz};
const MENU_TEXT_TABLE BeamPV455List[2] = {&SMENU_200kHz, &SMENU_455kHz};
// 200 kHz keeps the value 1 it has in the dual-beam lists, and the lower beam keeps 0. The 455-kHz
// beam has its own value 2, hence the separate table below.
const U32 BeamPVLowValues[2] = {1, 0};
const U32 BeamPV455Values[2] = {1, 2};
const MENU_TEXT_TABLE Sonar2DPaletteSelectList[7] = {
    &SMENU_Gray,      &SMENU_Green,     &SMENU_Inverse,  &SMENU_Original_Palette,
    &SMENU_Palette_1, &SMENU_Palette_2, &SMENU_Palette_3};
// The values do not follow the order on the menu: Gray, shown first, is 5, Green is 7 and
// Palette_1 is 1. Reordering the names means reordering these with them.
const U32 au32Sonar2DPaletteValues[7] = {5, 7, 6, 4, 1, 2, 3};
const MENU_TEXT_TABLE ZoomWindowList[3] = {&SMENU_Narrow, &SMENU_Medium, &SMENU_Wide};
// The value falls as the window widens: Narrow is 320 and Wide is 160.
const U32 ZoomWindowValues[3] = {320, 240, 160};
const MENU_TEXT_TABLE RTSWindowList[3] = {&SMENU_Wide, &SMENU_Narrow, &SMENU_Off};
const U32 RTSWindowValues[3] = {100, 66, 0};
const MENU_TEXT_TABLE BottomList[2] = {&SMENU_Vuruziror_ED, &SMENU_Edgeglow};
const U32 BottomListValues[2] = {0, 1};
const MENU_TEXT_TABLE FreshSalt[3] = {&SMENU_Fresh, &SMENU_Salt_Shallow, &SMENU_Salt_Deep};
const U32 WaterTypeValues[3] = {WATER_FRESH, WATER_SALT_SHALLOW, WATER_SALT_DEEP};
// On is 3 here, not 1, so this item cannot use the shared FalseTrue values although it shows the
// same Off and On texts.
const U32 DepthLinesValues[2] = {0, 3};
const MENU_TEXT_TABLE ClearMaxList[2] = {&SMENU_Max_Mode, &SMENU_Clear_Mode};
const MENU_TEXT_TABLE XmitPowerModeList[4] = {&SMENU_Auto, &SMENU_Low, &SMENU_Medium, &SMENU_High};
const U32 XmitPowerModeValues[4] = {0, 1, 2, 3};
const MENU_TEXT_TABLE BWSelectList[4] = {&SMENU_Auto, &SMENU_Narrow, &SMENU_Medium, &SMENU_Wide};
// The last two are swapped against the menu order: Medium is 3 and Wide is 2.
const U32 BWSelectValues[4] = {0, 1, 3, 2};
const ICON *const FishAlarmList[4] = {&Off_icon, &LRMSfish_icon, &LRMfish_icon, &LRfish_icon};
const U32 FishAlarmValues[4] = {0, 1, 2, 3};
const MENU_TEXT_TABLE FreqSelectListHiDef[2] = {&SMENU_455kHz, &SMENU_800kHz};
// The choices are stored as four-character codes, not as numbers of kHz. 455 kHz has the same code
// in this table and in the normal one, so only the second choice differs between them.
const U32 aFCIDSSFreqValuesHiDef[2] = {FCID("SSF4"), FCID("SSF5")};
const MENU_TEXT_TABLE FreqSelectListNormal[2] = {&SMENU_455kHz, &SMENU_262kHz};
const U32 aFCIDSSFreqValuesNormal[2] = {FCID("SSF4"), FCID("SSF3")};

const MENU_LIMITS RelativeSensitivityLimits[] = {{U_NONE, -10.0f, 10.0f, 1.0f}};
const MENU_LIMITS CutoffLimits[] = {{U_NONE, 1.0f, 255.0f, 1.0f}};
const MENU_LIMITS surfaceClutterLimits[] = {{U_NONE, 1.0f, 10.0f, 1.0f}};
const MENU_LIMITS fishSensLimits[] = {{U_NONE, 1.0f, 10.0f, 1.0f}};
const MENU_LIMITS LFFrequencyLimits[] = {{U_NONE, 10.0f, 200.0f, 1.0f}};
const MENU_LIMITS Frequency200kHzLimits[] = {{U_NONE, 50.0f, 400.0f, 1.0f}};
// One row for each depth unit, with the U_NONE row last as in the other limit tables. The
// registration passes no row count, so keep that row at the end when adding units.
const MENU_LIMITS DepthOffsetLimits[] = {
    {U_FEET, -10.0f, 10.0f, 0.1f}, {U_METRES, -3.0f, 3.0f, 0.1f}, {U_FATHOMS, -4.0f, 4.0f, 0.1f}, {U_NONE, 1, 10, 1}};
const MENU_LIMITS XmitCyclesLimits[] = {{U_NONE, 0.0f, 80.0f, 1.0f}};
const MENU_LIMITS EdgeglowLevelLimits[] = {{U_NONE, 1.0f, 256.0f, 1.0f}};

// TRUE while the super-user items are registered (the history task's thread).
BOOLEAN s_bSuperUserMenusEnabled = FALSE;

// On FALSE only the name and tab matter and the other arguments go unused, which lets callers pass
// the same list both ways. The array type of the id admits only literals of exactly four
// characters, plus the terminator.
void s_vSonarSelector(BOOLEAN bEnable, MENU_TEXT_TABLE pName, MENU_PRIORITY prio, const char (&id)[5], U32 n,
                      MENU_TEXT_LIST pList, const U32 *pValues, MENU_USER_LEVEL level) {
  vMainSelector(bEnable, pName, kSonar, prio, FCID(id), n, pList, pValues, level);
}

void s_vOffOn(BOOLEAN bEnable, MENU_TEXT_TABLE pName, MENU_PRIORITY prio, const char (&id)[5]) {
  s_vSonarSelector(bEnable, pName, prio, id, 2, OffOnList, FalseTrue, M_BASIC);
}

// An item that only a unit driving the beams gets: registered then, removed
// whatever the beams.
bool s_bAddOnlyWith(BOOLEAN bEnable, U32 u32Beams) { return !bEnable || bUnitBeamsHold(u32Beams); }

// A frequency slider of the super-user mode: follows the flag both ways.
void s_vSuperUserSlider(BOOLEAN bEnable, MENU_TEXT_TABLE pName, MENU_PRIORITY prio, const char (&id)[5],
                        const MENU_LIMITS *pLimits) {
  if (!bSuperUser()) return;
  vMainSlider(bEnable, pName, kSonar, prio, FCID(id), pLimits, nullptr, M_BASIC);
}

void s_vSetLFBeam(BOOLEAN bEnable, U32 u32Beam, U32 u32kHz) {
  // Only TRUE writes; FALSE leaves the last frequency in place. The value goes straight to the
  // database, so it changes during the pass, while the menu requests of that pass wait for its
  // end.
  if (bEnable && bUnitBeamsHold(u32Beam)) H_DATABASE_bUpdateValueU32(FCID("CSFL"), u32kHz, P_NORMAL);
}

}  // namespace

void vMenuPlumbvueBeamWidth(BOOLEAN bEnable) {
  s_vSonarSelector(bEnable, &SONAR_Plumbvue_Beam_Width, MENU_PLUMBVUE_BEAMWIDTH, "SDBW", 3, BeamWidthNames,
                   BeamWidthValues, M_ADVANCED);
}

void vMenuFVReadouts(BOOLEAN bEnable) { s_vOffOn(bEnable, &SONAR_FV_Readouts, MENU_FV_READOUTS, "FVRO"); }

void vMenuNoiseFilter(BOOLEAN bEnable) {
  s_vSonarSelector(bEnable, &SMENU_Noise_Filter, MENU_NOISE_FILTER, "YSNF", 6, NoiseFilterList, NoiseFilterValues,
                   M_ADVANCED);
}

// The same item name for the motor-driven transducer's own filter setting.
void vMenuNoiseFilterMB2(BOOLEAN bEnable) {
  // Name and tab are those of vMenuNoiseFilter, so both functions share one entry in the record
  // and the last call within a pass decides. If both are turned off and then one is turned on, the
  // item stays. If that is the other one, only the id differs, and one new registration is sent
  // with no removal before it. A FALSE call after the other's TRUE would take the item away.
  s_vSonarSelector(bEnable, &SMENU_Noise_Filter, MENU_NOISE_FILTER, "YSNU", 6, NoiseFilterList, NoiseFilterValues,
                   M_ADVANCED);
}

void vMenuColorIntensityBar(BOOLEAN bEnable) { s_vOffOn(bEnable, &SONAR_Color_Bar, MENU_COLOR_INTENSITY_BAR, "SSCI"); }

void vMenu2DSonarColors(BOOLEAN bEnable) {
  s_vSonarSelector(bEnable, &SMENU_Sonar_Colors, MENU_SONAR_COLORS, "SSPL", 7, Sonar2DPaletteSelectList,
                   au32Sonar2DPaletteValues, M_BASIC);
}

void vMenuZoomWidthWindow(BOOLEAN bEnable) {
  s_vSonarSelector(bEnable, &SMENU_Zoom_Width, MENU_ZOOM_WIDTH_WINDOW, "SSZW", 3, ZoomWindowList, ZoomWindowValues,
                   M_BASIC);
}

void vMenuRTSWindow(BOOLEAN bEnable) {
  s_vSonarSelector(bEnable, &SMENU_RTS_Window, MENU_RTS_WINDOW, "SSRW", 3, RTSWindowList, RTSWindowValues, M_BASIC);
}

void vMenuBottomView(BOOLEAN bEnable) {
  s_vSonarSelector(bEnable, &SONAR_Bottom_View, MENU_BOTTOM_VIEW, "SSBV", 2, BottomList, BottomListValues, M_BASIC);
}

void vMenuFishId(BOOLEAN bEnable) { s_vOffOn(bEnable, &SONAR_Finscan, MENU_FISH_ID, "YSFI"); }

void vMenuTemperatureOverlay(BOOLEAN bEnable) {
  s_vOffOn(bEnable, &SMENU_Temperature_Graph, MENU_TEMPERATURE_OVERLAY, "SSTO");
}

void vMenuWaterType(BOOLEAN bEnable) {
  s_vSonarSelector(bEnable, &SONAR_Water_Type, MENU_WATER_TYPE, "YSWA", 3, FreshSalt, WaterTypeValues, M_ADVANCED);
}

void vMenuDepthLines(BOOLEAN bEnable) {
  s_vSonarSelector(bEnable, &SONAR_Depth_Lines, MENU_DEPTH_LINES, "SSDL", 2, OffOnList, DepthLinesValues, M_ADVANCED);
}

void vMenuSurfaceClutter(BOOLEAN bEnable) {
  vMainProgBar(bEnable, &SMENU_Surface_Clutter, kSonar, MENU_SURFACE_CLUTTER, FCID("SSCL"), surfaceClutterLimits,
               M_BASIC);
  // The group's second item follows the same flag. With the FalseTrue values, Max Mode is 0 and
  // Clear Mode is 1.
  s_vSonarSelector(bEnable, &SMENU_Pingflux, MENU_SONAR_TVG_SELECT, "YTVG", 2, ClearMaxList, FalseTrue, M_BASIC);
}

void vMenuFishSensitivity(BOOLEAN bEnable) {
  vMainProgBar(bEnable, &SONAR_Finscan_Sensitivity, kSonar, MENU_FISH_ID_SENSITIVITY, FCID("YSFS"), fishSensLimits,
               M_BASIC);
}

// One matching beam is enough here (0x308 is 0x200, 0x100 and 0x008), whereas bUnitBeamsHold asks
// for all the bits it is given. The beams are tested only for TRUE, so a removal is always asked
// for.
void vMenu455kHzSensitivity(BOOLEAN bEnable) {
  // Any of the 455-kHz down, quad-beam side and wide side beams.
  if (bEnable && (S_TRANSDUCER_u32GetBeamsSupportedByModel() & 0x308u) == 0) return;
  vMainSlider(bEnable, &SMENU_455kHz_Sensitivity, kSonar, MENU_455KHZ_KQ_SENSITIVITY, FCID("SSS4"),
              RelativeSensitivityLimits, nullptr, M_ADVANCED);
}

void vMenu50kHzSensitivity(BOOLEAN bEnable) {
  // This ends the call for FALSE as well, which relies on the unit's beams being the same at
  // removal as they were at registration.
  if (!bUnitBeamsHold(BEAM_MASK_50_DOWN)) return;
  vMainSlider(bEnable, &SONAR_50kHz_Sensitivity, kSonar, MENU_50KHZ_SENSITIVITY, FCID("SSS5"),
              RelativeSensitivityLimits, nullptr, M_ADVANCED);
}

void vMenu83kHzSensitivity(BOOLEAN bEnable) {
  if (!bUnitBeamsHold(BEAM_MASK_83_DOWN)) return;
  vMainSlider(bEnable, &SMENU_83kHz_Sensitivity, kSonar, MENU_83KHZ_SENSITIVITY, FCID("SSS8"),
              RelativeSensitivityLimits, nullptr, M_ADVANCED);
}

void vMenuBeam83kHzSelect(BOOLEAN bEnable) {
  // The three beam-select functions use one name, one tab and the id YSSV, so they share a single
  // entry in the record. Within a pass the last request wins, which is why the groups must be
  // turned off before the one in use is turned on.
  if (!s_bAddOnlyWith(bEnable, BEAM_MASK_83_DOWN)) return;
  s_vSonarSelector(bEnable, &SONAR_Beam_Select, MENU_BEAM_SELECT, "YSSV", 3, Beam83List, BeamDualValues, M_BASIC);
}

void vMenuBeam50kHzSelect(BOOLEAN bEnable) {
  if (!s_bAddOnlyWith(bEnable, BEAM_MASK_50_DOWN)) return;
  s_vSonarSelector(bEnable, &SONAR_Beam_Select, MENU_BEAM_SELECT, "YSSV", 3, Beam50List, BeamDualValues, M_BASIC);
}

// The down-looking imaging transducers: 200 kHz or the 2-D source's other
// beam. Without 'YST1' the transducer counts as unknown, whose 455-kHz down
// beam no unit drives, so nothing changes.
void vMenuBeam200kHzSelect(BOOLEAN bEnable) {
  U32 u32Transducer = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("YST1"), &u32Transducer, &bValid, nullptr) || !bValid) u32Transducer = 0;
  MENU_TEXT_LIST pList = BeamPV455List;
  const U32 *pValues = BeamPV455Values;
  U32 u32Beam = BEAM_MASK_455_DOWN;
  // Transducer 17 pairs 200 kHz with 83 kHz and 18 pairs it with 50 kHz; other numbers keep the
  // 455-kHz defaults set above. For 17 the list then offers the values 1 and 0, and the unit must
  // drive the 83-kHz down beam for the request to go on.
  if (u32Transducer == 17) {
    pList = BeamPV83List, pValues = BeamPVLowValues, u32Beam = BEAM_MASK_83_DOWN;
  } else if (u32Transducer == 18) {
    pList = BeamPV50List, pValues = BeamPVLowValues, u32Beam = BEAM_MASK_50_DOWN;
  }
  if (!bUnitBeamsHold(u32Beam)) return;
  s_vSonarSelector(bEnable, &SONAR_Beam_Select, MENU_BEAM_SELECT, "YSSV", 2, pList, pValues, M_BASIC);
}

void vSetLFBeam83kHz(BOOLEAN bEnable) { s_vSetLFBeam(bEnable, BEAM_MASK_83_DOWN, 83); }
void vSetLFBeam50kHz(BOOLEAN bEnable) { s_vSetLFBeam(bEnable, BEAM_MASK_50_DOWN, 50); }

void vMenuDepthOffset(BOOLEAN bEnable) {
  // This item stands in the Setup tab, not the sonar tab, and the alarms below stand in the Alarms
  // tab. The tab is part of an item's identity, so registration and removal go through one call
  // that names it once.
  vMainSlider(bEnable, &SONAR_Depth_Offset, &Startup_Tab_Setup, MENU_DEPTH_OFFSET, FCID("YDPO"), DepthOffsetLimits,
              nullptr, M_ADVANCED);
}

void vMenuDepthAlarm(BOOLEAN bEnable) {
  vMainSlider(bEnable, &SONAR_Depth_Alarm, &Startup_Tab_Alarms, MENU_DEPTH_ALARM, FCID("YSDA"), DepthAlarmLimits,
              &SMENU_Off, M_BASIC);
}

void vMenuFishAlarm(BOOLEAN bEnable) {
  // No shared helper covers icon selectors, so the request is made here directly. Building the
  // place once keeps both branches on the same entry.
  const SENT_PLACE place = MainPlace(&SMENU_Finscan_Alarm, &Startup_Tab_Alarms);
  if (bEnable)
    vRegister(place, U_MENU_bRegisterMainIconSelectorMenu, &SMENU_Finscan_Alarm, &Startup_Tab_Alarms,
              MENU_FISH_ID_ALARM, FCID("YSFA"), 4, FishAlarmList, FishAlarmValues, M_BASIC);
  else
    vSentUnregister(place);
}

void vMenuLFFrequency(BOOLEAN bEnable) {
  // CSFL is also the entry that vSetLFBeam83kHz and vSetLFBeam50kHz write, so enabling one of
  // those beams replaces a frequency set with this slider by 83 or 50.
  s_vSuperUserSlider(bEnable, &SMENU_LF_Adj, MENU_LF_FREQUENCY, "CSFL", LFFrequencyLimits);
}

void vMenu200kHzFrequency(BOOLEAN bEnable) {
  s_vSuperUserSlider(bEnable, &SMENU_200kHz_Adj, MENU_200KHZ_FREQUENCY, "CSF2", Frequency200kHzLimits);
}

// The hidden super-user mode's transmitter and receiver settings: added while
// the flag is set, removed at the next disable pass whatever the flag is then.
void vMenuSuperUserExtras(BOOLEAN bEnable) {
  // Both tables come from one declaration because their struct type has no name. The ids are plain
  // pointers here, so the loops below hand FCID the four characters one by one.
  static constexpr struct {
    MENU_TEXT_TABLE pName;
    MENU_PRIORITY prio;
    const char *id;
  } cutoffs[] = {{&SMENU_50kHz_Cutoff, MENU_50KHZ_CUTOFF, "SSN5"},
                 {&SMENU_83kHz_Cutoff, MENU_83KHZ_CUTOFF, "SSN8"},
                 {&SMENU_200kHz_Cutoff, MENU_200KHZ_CUTOFF, "SSN2"},
                 {&SMENU_455kHz_Cutoff, MENU_455KHZ_CUTOFF, "SSN4"}},
    bandwidths[] = {{&SMENU_Bandwidth_50_83, MENU_BANDWIDTH_50_83, "SSW1"},
                    {&SMENU_Bandwidth_200, MENU_BANDWIDTH_200, "SSW2"},
                    {&SMENU_Bandwidth_FV, MENU_BANDWIDTH_FV, "SSW3"}};
  // With TRUE and the super-user flag clear, neither branch runs. In a pass, the FALSE call first
  // asks for the removals; if the flag is still set, the TRUE call then asks for the same items
  // again, and nothing is sent for those the menu task already holds. If the flag was cleared in
  // between, the removals stand and the items go.
  if (bEnable && bSuperUser()) {
    vMainSelector(TRUE, &SMENU_Transmit_Power, kSonar, MENU_TRANSMIT_POWER, FCID("SSTP"), 4, XmitPowerModeList,
                  XmitPowerModeValues, M_ADVANCED);
    vMainSlider(TRUE, &SMENU_Transmit_Cycles, kSonar, MENU_TRANSMIT_CYCLES, FCID("SSTC"), XmitCyclesLimits,
                &SMENU_Auto, M_ADVANCED);
    vMainProgBar(TRUE, &SONAR_Edgeglow_Level, kSonar, MENU_EDGEGLOW_LEVEL, FCID("SSWF"), EdgeglowLevelLimits,
                 M_ADVANCED);
    for (const auto &c : cutoffs)
      vMainProgBar(TRUE, c.pName, kSonar, c.prio, FCID(c.id[0], c.id[1], c.id[2], c.id[3]), CutoffLimits, M_ADVANCED);
    for (const auto &b : bandwidths)
      vMainSelector(TRUE, b.pName, kSonar, b.prio, FCID(b.id[0], b.id[1], b.id[2], b.id[3]), 4, BWSelectList,
                    BWSelectValues, M_ADVANCED);
    // Marks the items as asked for, not as delivered: inside a pass nothing has been sent yet, and
    // the record itself keeps track of what the menu task received.
    s_bSuperUserMenusEnabled = TRUE;
  } else if (s_bSuperUserMenusEnabled && !bEnable) {
    // This list has to name every item registered above, now ten. One left out would never be
    // asked to go and would stay in the menu after the super-user mode ends.
    for (MENU_TEXT_TABLE p : {&SMENU_Transmit_Power, &SMENU_Transmit_Cycles, &SONAR_Edgeglow_Level, &SMENU_83kHz_Cutoff,
                              &SMENU_200kHz_Cutoff, &SMENU_50kHz_Cutoff, &SMENU_455kHz_Cutoff, &SMENU_Bandwidth_50_83,
                              &SMENU_Bandwidth_200, &SMENU_Bandwidth_FV})
      vSentUnregister(MainPlace(p, kSonar));
    s_bSuperUserMenusEnabled = FALSE;
  }
}

// Unlike the groups above, this talks to the menu task directly, so each call sends a message even
// if nothing changed, and the record knows nothing of the item. The result of a registration is
// only logged; one that was not sent is tried again only when the function is next called.
void vMenuSideScanFrequency(U32 u32TransducerAdv) {
  log_me("vMenuSideScanFrequency: imaging transducer %u", u32TransducerAdv);
  BOOLEAN bSent = FALSE;
  switch (u32TransducerAdv) {
    case 10:
    case 15:
    case 17:
    case 18:
      // Name, tab and id are the same as in the case for 5, and no removal is sent when the
      // transducer changes from one kind to the other. Only the second choice differs: 800 kHz
      // here, 262 kHz there.
      bSent = U_MENU_bRegisterMainSelectorMenu(&SMENU_Imaging_Frequency, kSonar, MENU_SIDE_VIEW_FREQUENCY_SELECT,
                                               FCID("YSSF"), 2, FreqSelectListHiDef, aFCIDSSFreqValuesHiDef, M_BASIC);
      log_me("vMenuSideScanFrequency: 455 and 800 kHz offered (%s)", bSent ? "sent" : "not sent");
      break;
    case 5:
      bSent = U_MENU_bRegisterMainSelectorMenu(&SMENU_Imaging_Frequency, kSonar, MENU_SIDE_VIEW_FREQUENCY_SELECT,
                                               FCID("YSSF"), 2, FreqSelectListNormal, aFCIDSSFreqValuesNormal, M_BASIC);
      log_me("vMenuSideScanFrequency: 455 and 262 kHz offered (%s)", bSent ? "sent" : "not sent");
      break;
    default:
      // Reached for 0 and for every number not listed above, whether or not the item was
      // registered before.
      U_MENU_bUnregisterMainMenuItem(&SMENU_Imaging_Frequency, kSonar);
      log_me("vMenuSideScanFrequency: no imaging frequency to choose");
      break;
  }
}
