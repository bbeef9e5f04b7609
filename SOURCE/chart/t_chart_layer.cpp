// The chart layers: the group lists of layer codes, the preset sets of the
// chart detail levels, the custom rows behind 'SLAY' and 'JL00' to 'JL27',
// the custom layer menu, the lists handed to the chart engine and the
// declutter switch.
#include <algorithm>
#include <array>

#include "CHARTLIB/plt_pres.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "chart/t_chart_layer.h"
#include "chart/u_chart_generic.h"
#include "database/h_database.h"
#include "fcid.h"
#include "menu/menu_priority.h"
#include "menu/u_menu.h"
#include "sema_id.h"
#include "t_chart_private.h"
#include "texts/text_tables.h"

using namespace chart;

namespace {

// Holds the custom choice as a bit mask, bit n for row n of s_sRxnLayerGroups; bit 4 (0x10) is the
// coastline row.
constexpr FOURCHARID kSLAY = SLAY;
// Rows 16 and 17 carry no group lists. They work through drawing options of the chart library
// instead, see vSwitchDrawingOption.
constexpr U8 kCreekBedsRow = 16;
constexpr U8 kSeabedTextsRow = 17;
// Bounds both menu loops, so rows 0 to 26 get an entry and the null title of row 27 is not handed
// to the menu code.
constexpr U32 kMenuRows = 27;  // row 27 has no menu entry

// A group list: the group number, then layer codes, ended by 0.
const U8 nv_g_ISOLATED_DANGERS[] = {1, 144, 145, 146, 96, 97, 98, 136, 137, 138, 124, 93, 92, 94, 45, 46, 0};
// Read as group 2 with layer codes 173 and 174.
const U8 nv_g_NAVIGABLE_CANALS[] = {2, 173, 174, 0};
const U8 nv_g_BOUNDARIES[] = {3, 181, 182, 148, 149, 150, 0};
const U8 nv_g_DRYING_LINES[] = {4, 37, 38, 0};
const U8 nv_g_COASTLINE[] = {5, 60, 61, 62, 16, 58, 0};
const U8 nv_g_BRIDGES_OVH[] = {6, 25, 26, 100, 101, 102, 32, 33, 34, 65, 66, 0};
const U8 nv_g_NAVAIDS[] = {7, 88, 89, 90, 28, 68, 69, 70, 176, 42, 41, 178, 0};
const U8 nv_g_ROUTING_SYSTEMS[] = {9, 148, 149, 150, 192, 0};
// Codes 148, 149 and 150 also stand in the boundaries, routing, ski trail and other trail lists.
// Switching one of those rows off therefore leaves these codes in the layer list as long as
// another of them is on.
const U8 nv_g_RECOM_ROUTES[] = {10, 148, 149, 150, 0};
const U8 nv_g_CONSP_FEAT[] = {11, 20, 22, 132, 0};
const U8 nv_g_ANCHORAGE_AREAS[] = {13, 12, 13, 14, 0};
// Same layer codes as the anchorage areas; the two differ in the group number alone, 14 against
// 13.
const U8 nv_g_ANCHPROHIB_AREA[] = {14, 12, 13, 14, 0};
const U8 nv_g_RESTRICTED_AREA[] = {15, 116, 117, 118, 168, 169, 170, 157, 158, 0};
// A group without layer codes: it adds 16 to the group list and nothing to the layer list.
const U8 nv_g_REGULATED_AREA[] = {16, 0};
const U8 nv_g_MILITARY_PRACTICE[] = {17, 80, 82, 0};
const U8 nv_g_INTERN_BOUNDARIES[] = {18, 9, 10, 0};
const U8 nv_g_NATURE_OF_SEABED[] = {19, 84, 85, 86, 0};
const U8 nv_g_OTHER_ELEMENTS[] = {20, 188, 190, 25, 26, 104, 105, 106, 128, 130, 0};
const U8 nv_g_ELEVATION_PEAK[] = {21, 112, 0};
const U8 nv_g_SKI_TRAILS[] = {22, 148, 149, 150, 121, 196, 0};
const U8 nv_g_OTHER_TRAILS[] = {23, 148, 149, 150, 121, 0};
const U8 nv_g_SKI_LIFTS[] = {24, 25, 26, 0};
const U8 nv_g_SKI_POI[] = {25, 0};
const U8 nv_g_OTHER_POI[] = {26, 48, 64, 152, 160, 184, 185, 186, 0};
const U8 nv_g_ROADS[] = {27, 120, 121, 109, 0};
const U8 nv_g_LAND_COVERAGE[] = {28, 181, 182, 80, 82, 84, 85, 86, 164, 165, 166, 124, 117, 0};
const U8 nv_g_HYDROGRAPHY[] = {29, 173, 174, 172, 56, 58, 49, 50, 0};
const U8 nv_g_HIKING_TRAILS[] = {30, 0};
const U8 nv_g_LIFTS[] = {31, 0};
const U8 nv_g_OUTDOOR_POI[] = {32, 0};

using GROUP_SET = const U8 *const[];

// Sets end with nullptr, which is what stops vAddSet; an entry added to a set must stay in front
// of it.
GROUP_SET s_pChartWeatherGroups = {nv_g_COASTLINE, nv_g_CONSP_FEAT, nv_g_ROADS, nullptr};
GROUP_SET s_pChartUnderwaterGroups = {nv_g_HYDROGRAPHY,     nv_g_OTHER_POI,         nv_g_LAND_COVERAGE,
                                      nv_g_DRYING_LINES,    nv_g_NAVIGABLE_CANALS,  nv_g_ANCHORAGE_AREAS,
                                      nv_g_ANCHPROHIB_AREA, nv_g_MILITARY_PRACTICE, nv_g_NAVAIDS,
                                      nv_g_BRIDGES_OVH,     nv_g_BOUNDARIES,        nv_g_RECOM_ROUTES,
                                      nv_g_ROUTING_SYSTEMS, nv_g_COASTLINE,         nv_g_ISOLATED_DANGERS,
                                      nv_g_RESTRICTED_AREA, nv_g_OTHER_ELEMENTS,    nullptr};
GROUP_SET s_pChartNavigationGroups = {nv_g_ANCHORAGE_AREAS,
                                      nv_g_ANCHPROHIB_AREA,
                                      nv_g_MILITARY_PRACTICE,
                                      nv_g_NAVAIDS,
                                      nv_g_BRIDGES_OVH,
                                      nv_g_BOUNDARIES,
                                      nv_g_RECOM_ROUTES,
                                      nv_g_ROUTING_SYSTEMS,
                                      nv_g_COASTLINE,
                                      nv_g_ISOLATED_DANGERS,
                                      nv_g_RESTRICTED_AREA,
                                      nv_g_OTHER_ELEMENTS,
                                      nullptr};
GROUP_SET s_pChartBasicGroups = {nv_g_COASTLINE, nv_g_ISOLATED_DANGERS, nv_g_RESTRICTED_AREA, nv_g_OTHER_ELEMENTS,
                                 nullptr};
GROUP_SET s_pChartDeclutterGroups = {nv_g_COASTLINE, nullptr};

// Per custom row.
GROUP_SET s_aRow0 = {nv_g_ISOLATED_DANGERS, nullptr}, s_aRow1 = {nv_g_NAVIGABLE_CANALS, nullptr},
          s_aRow2 = {nv_g_BOUNDARIES, nullptr}, s_aRow3 = {nv_g_DRYING_LINES, nullptr},
          s_aRow4 = {nv_g_COASTLINE, nullptr}, s_aRow5 = {nv_g_BRIDGES_OVH, nullptr}, s_aRow6 = {nv_g_NAVAIDS, nullptr},
          s_aRow7 = {nv_g_ROUTING_SYSTEMS, nullptr}, s_aRow8 = {nv_g_RECOM_ROUTES, nullptr},
          s_aRow9 = {nv_g_CONSP_FEAT, nullptr}, s_aRow10 = {nv_g_ANCHORAGE_AREAS, nullptr},
          s_aRow11 = {nv_g_ANCHPROHIB_AREA, nullptr}, s_aRow12 = {nv_g_RESTRICTED_AREA, nullptr},
          s_aRow13 = {nv_g_REGULATED_AREA, nullptr}, s_aRow14 = {nv_g_MILITARY_PRACTICE, nullptr},
          s_aRow15 = {nv_g_INTERN_BOUNDARIES, nullptr}, s_aNone = {nullptr}, s_aRow18 = {nv_g_OTHER_ELEMENTS, nullptr},
          s_aRow19 = {nv_g_ELEVATION_PEAK, nullptr},
          s_aRow20 = {nv_g_SKI_TRAILS, nv_g_SKI_LIFTS, nv_g_SKI_POI, nv_g_LIFTS, nullptr},
          s_aRow21 = {nv_g_OTHER_TRAILS, nv_g_HIKING_TRAILS, nullptr}, s_aRow22 = {nv_g_OTHER_POI, nullptr},
          s_aRow23 = {nv_g_ROADS, nullptr}, s_aRow24 = {nv_g_LAND_COVERAGE, nullptr},
          s_aRow25 = {nv_g_HYDROGRAPHY, nullptr}, s_aRow26 = {nv_g_OUTDOOR_POI, nullptr},
          s_aRow27 = {nv_g_NATURE_OF_SEABED, nullptr};

// Ties one custom row to its group lists, its on/off item, its bit in 'SLAY' and its menu title.
typedef struct tag_RXN_GROUP_INFO {
  // The row index, not the number that opens a group list: row 6 holds the navaids, whose list
  // starts with group 7.
  U8 u8RxnGroupNumber;
  // A nullptr-ended set, since a row can switch several lists at once, as row 20 does with four.
  const U8 *const *pu8RxnGroups;
  FOURCHARID fcidFeatureControl;
  U32 u32FeatureMask;
  // nullptr for a row that has no menu entry.
  MENU_TEXT_TABLE pTitle;
} RXN_GROUP_INFO;

// Builds the item id from two decimal digits, so 7 gives 'JL07' and 27 gives 'JL27'. n must stay
// below 100, or the first character is no longer a digit.
constexpr FOURCHARID JL(U32 n) {
  return FCID('J', 'L', static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10));
}

// Derives row number, item id and mask bit from the one n so that they cannot drift apart: n = 5
// gives 'JL05' and 0x20. n must stay below 32 for the shift.
#define ROW(n, lists, title) \
  { n, lists, JL(n), 1u << (n), title }
// The menu code indexes this table by row number, so each entry must stand at the position given
// by its n. The bits are also what 'SLAY' stores, so renumbering a row changes the meaning of a
// saved mask.
const RXN_GROUP_INFO s_sRxnLayerGroups[CHART_LAYER_GROUPS] = {
    ROW(0, s_aRow0, &CHART_Layer_Isolated_Dangers),
    ROW(1, s_aRow1, &CHART_Layer_Navigable_Canals),
    ROW(2, s_aRow2, &CHART_Layer_Boundaries),
    ROW(3, s_aRow3, &CHART_Layer_Drying_Lines),
    ROW(4, s_aRow4, &CHART_Layer_Coastline),
    ROW(5, s_aRow5, &CHART_Layer_Bridges),
    ROW(6, s_aRow6, &CHART_Layer_Navaids),
    ROW(7, s_aRow7, &CHART_Layer_Routing_Systems),
    ROW(8, s_aRow8, &CHART_Layer_Recom_Routes),
    ROW(9, s_aRow9, &CHART_Layer_Conspicuous_Features),
    ROW(10, s_aRow10, &CHART_Layer_Anchorage_Areas),
    ROW(11, s_aRow11, &CHART_Layer_Anchorage_Prohibited),
    ROW(12, s_aRow12, &CHART_Layer_Restricted_Areas),
    ROW(13, s_aRow13, &CHART_Layer_Regulated_Areas),
    ROW(14, s_aRow14, &CHART_Layer_Military_Practice),
    ROW(15, s_aRow15, &CHART_Layer_Int_Boundaries),
    ROW(16, s_aNone, &CHART_Layer_Creek_Beds),
    ROW(17, s_aNone, &CHART_Layer_Nature_Of_Seabed),
    ROW(18, s_aRow18, &CHART_Layer_Other_Elements),
    ROW(19, s_aRow19, &CHART_Layer_Elevation_Peak),
    ROW(20, s_aRow20, &CHART_Layer_Ski),
    ROW(21, s_aRow21, &CHART_Layer_Trails),
    ROW(22, s_aRow22, &CHART_Layer_Other_POI),
    ROW(23, s_aRow23, &CHART_Layer_Roads),
    ROW(24, s_aRow24, &CHART_Layer_Land_Coverage),
    ROW(25, s_aRow25, &CHART_Layer_Hydrography),
    ROW(26, s_aRow26, &CHART_Layer_Outdoor_POI),
    ROW(27, s_aRow27, nullptr),
};
#undef ROW

// Runs parallel to s_aOnOffValues: "Off" stands for 0 and "On" for 1. Both need the length 2
// passed at registration.
const MENU_TEXT_TABLE s_aOnOffList[] = {&CHART_Layer_Off, &CHART_Layer_On};
const U32 s_aOnOffValues[] = {0, 1};
const MENU_TEXT_TABLE s_aCustomSubMenu[] = {&CHART_Custom_Chart_Layers};

// Group numbers of the current build; unused places hold 0xFF.
U8 s_u8RoduvidisGroups[32];
// Layer codes of the current build; unused places hold 0. Codes shared by several lists appear
// more than once, because appending does not look for duplicates.
U8 s_u8RoduvidisLayers[200];
// The getters hand out these pointer lists. They point at the static buffers, so a rebuild changes
// the contents under a pointer fetched earlier.
U8 *s_pu8GroupListList[] = {s_u8RoduvidisGroups, nullptr};
U8 *s_pu8LayerListList[] = {s_u8RoduvidisLayers, nullptr};
// Fill levels of the two buffers, and so the place where the next list is appended.
size_t s_nGroups = 0, s_nLayers = 0;

// Token of the last set built by T_CHART_LAYERS_vSetupLayers, which skips the work when the same
// token comes again.
S32 eLastPass = GRP_NOT_INITIALIZED;
// Forces the next build even for an unchanged token. It is needed whenever the mask or the buffers
// change behind eLastPass.
BOOLEAN s_bListUpdateRequired = TRUE;
// TRUE while the custom layer menu is registered; guards against adding or removing it twice.
BOOLEAN bIsUp = FALSE;

// Reads the 'SLAY' mask. A failed fetch or an invalid item gives the caller's fallback, whatever
// the fetch may have left in v.
U32 u32Layers(U32 fallback) {
  U32 v = fallback;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(kSLAY, &v, &bValid, nullptr) || !bValid) v = fallback;
  return v;
}

// Appends one group list; a list that would not fit is left out whole (the
// lists of every row fit with room to spare).
void T_CHART_LAYERS_vAddToLists(const U8 *pList) {
  // Counts the layer codes behind the group number, without the closing 0; {16, 0} gives n = 0.
  size_t n = 0;
  while (pList[1 + n] != 0) ++n;
  // Both tests use >= so that at least one filler stays behind the data as an end mark: at most 31
  // groups and 199 layer codes are stored. With 190 codes present, a list of 9 still fits and one
  // of 10 does not.
  if (s_nGroups + 1 >= sizeof s_u8RoduvidisGroups || s_nLayers + n >= sizeof s_u8RoduvidisLayers) return;
  s_u8RoduvidisGroups[s_nGroups++] = pList[0];
  std::copy(pList + 1, pList + 1 + n, s_u8RoduvidisLayers + s_nLayers);
  s_nLayers += n;
}

void vAddSet(const U8 *const *pSet) {
  for (; *pSet != nullptr; ++pSet) T_CHART_LAYERS_vAddToLists(*pSet);
}

// Fills the whole buffers, not just the used part. Appending writes no end mark of its own, so
// codes left from a longer earlier build would otherwise follow the new ones.
void vClearLists() {
  std::fill(std::begin(s_u8RoduvidisGroups), std::end(s_u8RoduvidisGroups), 0xFF);
  std::fill(std::begin(s_u8RoduvidisLayers), std::end(s_u8RoduvidisLayers), 0);
  s_nGroups = s_nLayers = 0;
}

// Does nothing for rows other than 16 and 17, so callers can pass each row without a check of
// their own.
void vSwitchDrawingOption(U32 row, BOOLEAN bOn) {
  if (row == kCreekBedsRow) pl_CreekBedsOn(bOn);
  if (row == kSeabedTextsRow) pl_NatureOfSeabedOn(bOn);
}

}  // namespace

FOURCHARID T_CHART_LAYER_fcidLayerGroup(U32 n) { return JL(n); }

// Covers row 27 as well, which has an item although it has no menu entry.
void T_CHART_LAYER_vRegisterForDatabaseItems(MBOX mailbox) {
  for (U32 n = 0; n < CHART_LAYER_GROUPS; ++n) {
    H_DATABASE_bRegisterForDataWithConditions(JL(n), mailbox, TRUE, FALSE, FALSE);
  }
}

// Builds the lists for one detail level. Two calls in a row with GRP_WEATHER build once; the
// second leaves the buffers as they are. The very first call builds whatever its token, because
// s_bListUpdateRequired starts as TRUE.
void T_CHART_LAYERS_vSetupLayers(LAYER_TOKENS eLayerToken) {
  if (eLayerToken == eLastPass && !s_bListUpdateRequired) return;
  vClearLists();
  eLastPass = eLayerToken;
  s_bListUpdateRequired = FALSE;
  switch (eLayerToken) {
    case GRP_WEATHER:
      vAddSet(s_pChartWeatherGroups);
      break;
    case GRP_UNDERWATER:
      vAddSet(s_pChartUnderwaterGroups);
      break;
    case GRP_NAVIGATION:
      vAddSet(s_pChartNavigationGroups);
      break;
    case GRP_CUSTOM: {
      // Without a valid mask each row counts as on. As an example, mask 0x00010010 selects rows 4
      // and 16: group 5 with codes 60, 61, 62, 16 and 58 goes into the lists, creek beds are
      // switched on and seabed texts off.
      const U32 u32Mask = u32Layers(0xFFFFFFFFu);
      for (const RXN_GROUP_INFO &row : s_sRxnLayerGroups) {
        // Called for rows that are off too, since a drawing option keeps its last state until it
        // is switched off explicitly.
        vSwitchDrawingOption(row.u8RxnGroupNumber, (u32Mask & row.u32FeatureMask) != 0 ? TRUE : FALSE);
        if ((u32Mask & row.u32FeatureMask) != 0) vAddSet(row.pu8RxnGroups);
      }
      break;
    }
    default:
      // Tokens without a case of their own get the basic set.
      vAddSet(s_pChartBasicGroups);
      break;
  }
}

// Overwrites the same buffers with the coastline alone but leaves eLastPass as it was. Without the
// forced update, a following call with the previous token would return early and keep the
// decluttered lists.
void T_CHART_LAYERS_vSetupChartDeclutterLayer(void) {
  vClearLists();
  vAddSet(s_pChartDeclutterGroups);
  // The next build of any set rebuilds its lists.
  s_bListUpdateRequired = TRUE;
}

U8 **T_CHART_LAYERS_pu8GetGroupListPointer(void) { return s_pu8GroupListList; }
U8 **T_CHART_LAYERS_pu8GetLayerListPointer(void) { return s_pu8LayerListList; }

// Returns FALSE when a card in a slot allowed by the chart source setting has lake chart data.
// Slot 0 goes with the bottom sources and slot 1 with the top ones; automatic accepts either slot.
BOOLEAN T_CHART_LAYER_bIsCustomNeeded(void) {
  auto lakeCard = [](U32 slot) {
    return T_CHART_READB_bIsChartCard(slot) && U_CHART_GENERIC_bHasLakeChartData(slot, DEPTHLOOM_BASE);
  };
  // The fetch result is not looked at, so this start value applies when the fetch writes nothing.
  U32 u32Source = CHART_SELECT_AUTO;
  H_DATABASE_bFetchU32(FCID("SCSL"), &u32Source, nullptr, nullptr);
  switch (u32Source) {
    case CHART_SELECT_AUTO:
      return (lakeCard(0) || lakeCard(1)) ? FALSE : TRUE;
    case CHART_SELECT_BOTTOMCHART:
    case CHART_SELECT_BOTTOMFISHNCHIP:
      return lakeCard(0) ? FALSE : TRUE;
    case CHART_SELECT_TOPCHART:
    case CHART_SELECT_TOPFISHNCHIP:
      return lakeCard(1) ? FALSE : TRUE;
    default:
      return TRUE;
  }
}

// Adds or removes the whole menu; a call that asks for the state already reached does nothing. The
// parent entry is registered before its rows and removed after them.
void T_CHART_LAYER_vSetupCustomChartLayerMenu(BOOLEAN bAddMenu) {
  if (bAddMenu) {
    if (bIsUp) return;
    bIsUp = TRUE;
    U_MENU_bRegisterMainSubMenu(&CHART_Custom_Chart_Layers, &CHART_Tab_Chart, MENU_CUSTOM_DETAIL_SETUP,
                                s_aCustomSubMenu, s_aCustomSubMenu, nullptr, 1, M_BASIC);
    const U32 u32Mask = u32Layers(0xFFFFFFFFu);
    for (U32 row = 0; row < kMenuRows; ++row) {
      const RXN_GROUP_INFO &r = s_sRxnLayerGroups[row];
      // Brings the drawing options in line with the stored mask while the entries are built.
      vSwitchDrawingOption(row, (u32Mask & r.u32FeatureMask) != 0 ? TRUE : FALSE);
      // Each selector works on the row's own 'JLnn' item, not on the mask;
      // T_CHART_LAYER_vProcessLayerChange carries a changed item over into 'SLAY'. Priorities run
      // from 6 for row 0 to 32 for row 26, which keeps the table order.
      U_MENU_bRegisterSubMenuSelectorMenu(r.pTitle, &CHART_Custom_Chart_Layers, nullptr,
                                          static_cast<MENU_PRIORITY>(6 + row), r.fcidFeatureControl, 2, s_aOnOffList,
                                          s_aOnOffValues, M_BASIC);
    }
    return;
  }
  if (!bIsUp) return;
  bIsUp = FALSE;
  for (U32 row = 0; row < kMenuRows; ++row) {
    U_MENU_bUnregisterSubMenuItem(&CHART_Custom_Chart_Layers, s_sRxnLayerGroups[row].pTitle);
  }
  U_MENU_bUnregisterMainMenuItem(&CHART_Custom_Chart_Layers, &CHART_Tab_Chart);
}

// Carries one 'JLnn' value into the mask. With mask 0x30, 'JL04' at 0 gives 0x20; any value other
// than 0 sets the bit. An id that is not in the table changes nothing.
void T_CHART_LAYER_vProcessLayerChange(FOURCHARID fcid, U8 u8Value) {
  // Falls back to the default mask rather than to all rows, because the result is stored and the
  // other bits should then match the default choice.
  U32 u32Mask = u32Layers(CHART_LAYER_DEFAULT);
  const RXN_GROUP_INFO *pRow = nullptr;
  for (const RXN_GROUP_INFO &r : s_sRxnLayerGroups) {
    if (r.fcidFeatureControl == fcid) pRow = &r;
  }
  if (pRow == nullptr) return;
  const BOOLEAN bOn = u8Value != 0 ? TRUE : FALSE;
  u32Mask = bOn ? (u32Mask | pRow->u32FeatureMask) : (u32Mask & ~pRow->u32FeatureMask);
  vSwitchDrawingOption(pRow->u8RxnGroupNumber, bOn);
  // The token stays GRP_CUSTOM after such a change, so without this the next build would be
  // skipped and keep the old lists.
  s_bListUpdateRequired = TRUE;
  H_DATABASE_bUpdateValueU32(kSLAY, u32Mask, P_NORMAL);
}

// Brings mask, row items and drawing options into agreement. A missing or invalid mask, or bForce,
// first replaces the mask by the default; otherwise the stored mask wins and overwrites the row
// items.
void T_CHART_LAYER_vSetupDatabaseItems(BOOLEAN bForce) {
  U32 u32Mask = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(kSLAY, &u32Mask, &bValid, nullptr) || !bValid || bForce) {
    s_bListUpdateRequired = TRUE;
    u32Mask = CHART_LAYER_DEFAULT;
    H_DATABASE_bUpdateValueU32(kSLAY, u32Mask, P_NORMAL);
  }
  for (const RXN_GROUP_INFO &r : s_sRxnLayerGroups) {
    const BOOLEAN bOn = (u32Mask & r.u32FeatureMask) != 0 ? TRUE : FALSE;
    H_DATABASE_bUpdateValueBoolean(r.fcidFeatureControl, bOn, P_NORMAL);
    vSwitchDrawingOption(r.u8RxnGroupNumber, bOn);
  }
}

// ---- Declutter ----------------------------------------------------------------------------------

void T_CHART_vChartDeclutter(void) {
  // While declutter is on, another call neither restarts the timer nor invalidates the images
  // again; it just gives the key click.
  if (!s_bChartDeclutterEnable) {
    s_bChartDeclutterEnable = TRUE;
    // Allocated on first use and kept for later rounds. If no timer can be had, declutter is still
    // switched on.
    if (s_clkChartDeclutter == nullptr) s_clkChartDeclutter = L_TIMER_Allocate();
    if (s_clkChartDeclutter != nullptr) {
      L_TIMER_Start(s_clkChartDeclutter, static_cast<S32>(CHART_DECLUTTER_MS), 0, SEMA_CHART_CHART_DECLUTTER);
    }
    s_bInvalidateChartImages = TRUE;
  }
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

// A zoom ends declutter early. The timer is stopped, so that it does not run out for a round that
// is already over, but it stays allocated for the next one.
void T_CHART_vChartDeclutterHandleZoom(void) {
  if (!s_bChartDeclutterEnable) return;
  if (s_clkChartDeclutter != nullptr) L_TIMER_Stop(s_clkChartDeclutter);
  s_bChartDeclutterEnable = FALSE;
}

// Module state back to its power-on values (tests).
void chart::vResetLayerState(void) {
  eLastPass = GRP_NOT_INITIALIZED;
  s_bListUpdateRequired = TRUE;
  // Resets the flag alone; entries already registered with the menu are not taken out here.
  bIsUp = FALSE;
  vClearLists();
}
