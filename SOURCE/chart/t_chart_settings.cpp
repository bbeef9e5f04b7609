// The chart settings and their defaults, the chart-source selector of the
// "Chart" tab, and the switches that open the lake-chart or own-depth-chart
// data set of a pane.
#include <cstdio>
#include <cstring>

#include "LSVC/l_sema.h"
#include "chart/u_chart_generic.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "database/u_model.h"
#include "menu/u_menu.h"
#include "nav/t_nav_chart.h"
#include "navinfo/t_nav_infobox.h"
#include "sema_id.h"
#include "t_chart_private.h"
#include "texts/text_tables.h"

using namespace chart;

namespace chart {
// Holds the state the chart panes share, writes the default settings, and turns a choice of card
// and layer into an opened data set. Layer switches go through u32BaseSlot to pick the card, then
// vOpenBase or vOpenFolder to open it and record its path, and end by asking the panes to redraw.
// Slot 0 is the left or bottom card and slot 1 the right or top one. The source selector is
// rebuilt from the cards present, after a stored source whose card is gone has been put back to
// automatic.
CHART_SELECT_FILE_TYPE s_ChartSelect = CHART_SELECT_AUTO;
BOOLEAN s_bSlotLeftInserted = FALSE, s_bSlotRightInserted = FALSE;
U32 s_u32DepthloomDevice0TotalFolders = 0, s_u32DepthloomDevice1TotalFolders = 0;
int s_nActiveShoalmapDevice = -1;
SPLIT_WINDOW_TYPE s_ActiveSide = SPLIT_FULL_WINDOW;
U32 s_RightCardSlotSelected = 1;
U32 s_u32BaseLayeridx = 1, s_u32OverlayLayeridx = 0, s_u32SatelliteMapOption = 0;
U8 s_u8DepthloomUserDataAlpha = 0x32;
// A path is the slot digit followed by up to six characters of folder id, so eight bytes hold it
// with its terminator. The R variants belong to the right pane.
char sBase_DepthloomPath[8], sOverlay_DepthloomPath[8];
U32 s_u32BaseLayeridxR = 1, s_u32OverlayLayeridxR = 0, s_u32SatelliteMapOptionR = 0;
U8 s_u8DepthloomUserDataAlphaR = 0x32;
char sBase_DepthloomPathR[8], sOverlay_DepthloomPathR[8];
PLATINUM_OVERLAY_STYLE s_eOverlayStyle = PLATINUM_OVERLAY_HIDDEN;
BOOLEAN s_bBathyveil = FALSE;

void vWriteU32(FOURCHARID id, U32 value) {
  H_DATABASE_bUpdateEverythingU32(id, value, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}
}  // namespace chart

namespace {

// Six entries are exactly enough: automatic, internal, and a card and a FishNChip entry for each
// of the two slots.
MENU_TEXT_TABLE ChartSelectList[6];
U32 ChartSelectValues[6];
U8 u8ChartSelectList = 0;

void vWriteDefault(FOURCHARID id, U32 value, U32 priority) {
  H_DATABASE_bUpdateEverythingU32(id, value, priority, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

// The two figures are separate round values, not conversions of each other: SCSD is 15 feet on a
// domestic model but 5 metres elsewhere, where 15 feet would be about 4.57 metres.
void vWriteDepth(FOURCHARID id, double feet, double metres, U32 priority) {
  const bool bDomestic = MODEL_bDomesticModel() != FALSE;
  const double internal = dConvertToInternal(bDomestic ? feet : metres, D_DEPTH, bDomestic ? U_FEET : U_METRES);
  H_DATABASE_bUpdateEverythingFloat(id, static_cast<float>(internal), priority, D_DEPTH, nullptr, DB_TIMEOUT_NEVER);
}

U32 u32Fetch(FOURCHARID id, U32 fallback) {
  U32 v = fallback;
  H_DATABASE_bFetchU32(id, &v, nullptr, nullptr);
  return v;
}

BOOLEAN bSlotPresent(U32 slot) {
  BOOLEAN b = FALSE;
  H_DATABASE_bFetchBoolean(slot == 0 ? FCID("CSD0") : FCID("CSD1"), &b, nullptr, nullptr);
  return b;
}

U32 u32Folders(U32 slot) { return slot == 0 ? s_u32DepthloomDevice0TotalFolders : s_u32DepthloomDevice1TotalFolders; }

// The flags are set before the signal so that the redraw it triggers finds them. A pane whose
// saved picture is complete looks in the image cache again only when its flag is set.
void vMarkBitmapsAndRedraw() {
  s_stateMain.bBitmapUpdateAvailable = TRUE;
  s_stateLeft.bBitmapUpdateAvailable = TRUE;
  s_stateXMWeather.bBitmapUpdateAvailable = TRUE;
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Layers count from 1 and folders from 0, so layer 3 opens folder 2. Layer 0 must not get here,
// since the unsigned subtraction would wrap; callers test for it first.
void vOpenFolder(U32 slot, U32 layer) {
  U_CHART_GENERIC_vChartCardOpen_ShoalmapDualMMCPath(slot, static_cast<DEPTHLOOM_PATH_TYPE>(layer - 1),
                                                     CHART_IMAGE_WIDTH, CHART_IMAGE_HEIGHT);
}

void vFolderPath(char *pcOut, U32 slot, U32 layer) {
  char id[8] = "";
  U_CHART_GENERIC_vGetFolderPathID(layer - 1, id);
  std::snprintf(pcOut, 8, "%u%.6s", static_cast<unsigned>(slot), id);
}

// Opens the base layer on the slot and writes its path; FALSE when nothing
// was opened (slot 1 without folders).
void vOpenBase(U32 slot, U32 BaseLayeridx, char *BaseChartPath) {
  // The caller's path keeps its old contents here.
  if (slot == 1 && u32Folders(1) == 0) return;
  if (BaseLayeridx > 0) {
    vOpenFolder(slot, BaseLayeridx);
    vFolderPath(BaseChartPath, slot, BaseLayeridx);
    return;
  }
  // The card's own lake chart.
  U32 lakeSlot = slot;
  // The other slot is asked first, and the given slot is the fallback without being asked itself.
  // With slot 0 wanted and lake data in slot 1, slot 1 is opened and the path becomes "1".
  if (slot == 0) {
    lakeSlot = U_CHART_GENERIC_bHasLakeChartData(1, DEPTHLOOM_BASE) ? 1 : 0;
  } else {
    lakeSlot = U_CHART_GENERIC_bHasLakeChartData(0, DEPTHLOOM_BASE) ? 0 : 1;
  }
  U_CHART_GENERIC_vChartCardOpen_ShoalmapDualMMCPath(lakeSlot, DEPTHLOOM_BASE, CHART_IMAGE_WIDTH, CHART_IMAGE_HEIGHT);
  std::snprintf(BaseChartPath, 8, "%u", static_cast<unsigned>(lakeSlot));
}

}  // namespace

namespace {

// The chart settings' defaults, in the order they are written: plain values,
// and depths in feet on domestic models, else in metres.
struct DEFAULT_VALUE {
  const char *id;
  U32 value;
};
constexpr DEFAULT_VALUE kDefaults[] = {{"SCMB", 1}, {"SCLG", FALSE}, {"SCSS", TRUE}, {"SCDL", 3}, {"SCOT", 0},
                                       {"SCON", 0}, {"SCSN", 1},     {"SCCL", 1},    {"SCDC", 4}, {"IPCG", 0},
                                       {"CCAB", 1}, {"CCAO", 0},     {"CALT", 50},   {"CACR", 1}, {"CARB", 1},
                                       {"CARO", 0}, {"CART", 50}};
struct DEFAULT_DEPTH {
  const char *id;
  double feet, metres;
};
constexpr DEFAULT_DEPTH kDepths[] = {
    {"SCSD", 15.0, 5.0}, {"SCHD", 0.0, 0.0}, {"SCHR", 5.0, 2.0}, {"SCHZ", 0.0, 0.0}, {"SCLO", 0.0, 0.0}};

// Reads four characters unchecked, so every id in the tables above must have at least four.
FOURCHARID fcid(const char *s) { return FCID(s[0], s[1], s[2], s[3]); }

}  // namespace

// A forced reset writes with P_NORMAL, the priority vWriteU32 uses for ordinary changes; otherwise
// the defaults carry P_DEFAULT_SETTING.
void T_CHART_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults) {
  const U32 p = bForceFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
  for (const DEFAULT_VALUE &d : kDefaults) vWriteDefault(fcid(d.id), d.value, p);
  for (const DEFAULT_DEPTH &d : kDepths) vWriteDepth(fcid(d.id), d.feet, d.metres, p);
  T_CHART_LAYER_vSetupDatabaseItems(bForceFactoryDefaults);
  vWriteDefault(FCID("SCSL"), CHART_SELECT_AUTO, p);
}

void T_CHART_vRegisterChartSelectMenuItem(void) {
  const BOOLEAN chart0 = T_CHART_READB_bIsChartCard(0), chart1 = T_CHART_READB_bIsChartCard(1);
  const U32 u32Source = u32Fetch(FCID("SCSL"), CHART_SELECT_AUTO);
  bool bInvalid = false;
  if (!chart0 && !chart1) {
    // Relies on the card sources being numbered above CHART_SELECT_INTERNAL, so that one
    // comparison rejects them all when neither slot holds a chart card.
    bInvalid = u32Source > CHART_SELECT_INTERNAL;
  } else if (!chart0) {
    bInvalid = u32Source == CHART_SELECT_BOTTOMCHART || u32Source == CHART_SELECT_BOTTOMFISHNCHIP;
  } else if (!chart1) {
    bInvalid = u32Source == CHART_SELECT_TOPCHART || u32Source == CHART_SELECT_TOPFISHNCHIP;
  }
  if (bInvalid) {
    // Done before the list is built, so the menu is registered with a source that does not name an
    // absent card.
    H_DATABASE_bUpdateValueU32(FCID("SCSL"), CHART_SELECT_AUTO, P_NORMAL);
    T_NAV_vSetNavUINote(&CHART_Card_Not_Found, nullptr, FALSE);
  }
  u8ChartSelectList = 0;
  auto add = [](MENU_TEXT_TABLE text, U32 value) {
    ChartSelectList[u8ChartSelectList] = text;
    ChartSelectValues[u8ChartSelectList] = value;
    ++u8ChartSelectList;
  };
  add(&CHART_Select_Auto, CHART_SELECT_AUTO);
  if (chart0 || chart1) add(s_bBathyveil ? &CHART_Select_Bathyveil : &CHART_Select_Gridum, CHART_SELECT_INTERNAL);
  if (chart0) {
    add(&CHART_Select_Left_Card, CHART_SELECT_BOTTOMCHART);
    if (T_CHART_READB_bIsFishNChipCard(0)) add(&CHART_Select_Left_FishNChip, CHART_SELECT_BOTTOMFISHNCHIP);
  }
  if (chart1) {
    add(&CHART_Select_Right_Card, CHART_SELECT_TOPCHART);
    if (T_CHART_READB_bIsFishNChipCard(1)) add(&CHART_Select_Right_FishNChip, CHART_SELECT_TOPFISHNCHIP);
  }
  U_MENU_bRegisterMainSelectorMenu(&CHART_Chart_Select, &CHART_Tab_Chart, MENU_CHART_SELECT, FCID("SCSL"),
                                   u8ChartSelectList, ChartSelectList, ChartSelectValues, M_BASIC);
}

void T_CHART_vCallRegisterChartSelectMenuItem(void) { T_CHART_vRegisterChartSelectMenuItem(); }

// The left side follows s_ChartSelect, any other side s_RightCardSlotSelected. A choice that names
// no slot leaves -1 and opens nothing, but the lake list is registered again either way.
void T_CHART_vSwitchDualMMC(SPLIT_WINDOW_TYPE CurrentSide) {
  S32 slot = -1;
  if (CurrentSide == SPLIT_LEFT_WINDOW) {
    if (s_ChartSelect == CHART_SELECT_AUTO || s_ChartSelect == CHART_SELECT_BOTTOMCHART) slot = 0;
    if (s_ChartSelect == CHART_SELECT_TOPCHART) slot = 1;
  } else if (s_RightCardSlotSelected <= 1) {
    slot = static_cast<S32>(s_RightCardSlotSelected);
  }
  if (slot >= 0) {
    U_CHART_GENERIC_vChartCardOpen_ShoalmapDualMMCPath(static_cast<U32>(slot), DEPTHLOOM_BASE, CHART_IMAGE_WIDTH,
                                                       CHART_IMAGE_HEIGHT);
  }
  T_NAV_vRegisterLakeList();
}

namespace {

// For the right pane, CACR equal to 1 selects slot 1, though a base layer also needs the card to
// be present; an overlay does not. The left pane takes slot 1 when the source is the top chart.
// Everything else falls to slot 0 if it has folders, else to slot 1.
U32 u32BaseSlot(BOOLEAN bRight, bool bOverlay) {
  if (bRight) {
    if (u32Fetch(FCID("CACR"), 1) == 1 && (bOverlay || bSlotPresent(1))) return 1;
  } else if (u32Fetch(FCID("SCSL"), CHART_SELECT_AUTO) == CHART_SELECT_TOPCHART) {
    return 1;
  }
  return u32Folders(0) == 0 ? 1 : 0;
}

}  // namespace

void T_CHART_vBaseLayerSwitch(U32 BaseLayeridx, char *BaseChartPath, BOOLEAN bRight) {
  vOpenBase(u32BaseSlot(bRight, false), BaseLayeridx, BaseChartPath);
  vMarkBitmapsAndRedraw();
}

// A non-zero overlay opens its folder and leaves the base path alone. Overlay 0 goes back to the
// base layer and clears all eight bytes of the overlay path, so both buffers must be that large.
void T_CHART_vOverlaySwitch(U32 BaseLayeridx, U32 OverlayLayeridx, char *BaseChartPath, char *OverlayChartPath,
                            BOOLEAN bRight) {
  const U32 slot = u32BaseSlot(bRight, true);
  if (OverlayLayeridx > 0) {
    vOpenFolder(slot, OverlayLayeridx);
    vFolderPath(OverlayChartPath, slot, OverlayLayeridx);
  } else {
    vOpenBase(slot, BaseLayeridx, BaseChartPath);
    std::memset(OverlayChartPath, 0, 8);
  }
  vMarkBitmapsAndRedraw();
}

// The path is reduced to the bare slot digit, which drops any folder id. The active device is
// shared by both panes, so the last call decides it.
void T_CHART_vResetDepthloomDB(U32 nDevice, BOOLEAN bQuickpane) {
  if (bQuickpane) {
    vWriteU32(FCID("CACR"), nDevice);
    vWriteU32(FCID("CARB"), nDevice);
    std::snprintf(sBase_DepthloomPathR, sizeof sBase_DepthloomPathR, "%u", static_cast<unsigned>(nDevice));
  } else {
    vWriteU32(FCID("CCAB"), nDevice);
    std::snprintf(sBase_DepthloomPath, sizeof sBase_DepthloomPath, "%u", static_cast<unsigned>(nDevice));
  }
  s_nActiveShoalmapDevice = static_cast<int>(nDevice);
}

// u32Folders treats every slot but 0 as slot 1, hence the range check.
U32 T_CHART_vGetDepthloomMask(U32 nDevice) { return nDevice <= 1 ? u32Folders(nDevice) : 0; }

void T_CHART_vEnableChartInPopupWindow(BOOLEAN bEnable) {
  s_bHasChartInPopupWindow = bEnable;
  // The popup draws with the main pane's state and into the shared saved picture, so what was
  // saved meanwhile must not be reused when the normal views return.
  if (!bEnable) {
    s_stateMain.bInvalidateSavedBitmap = TRUE;
    s_stateLeft.bInvalidateSavedBitmap = TRUE;
    s_stateXMWeather.bInvalidateSavedBitmap = TRUE;
    s_bInvalidateChartImages = TRUE;
  }
}
