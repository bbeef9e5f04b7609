// The transducer table, the questions asked of it, and the enable tables that
// bind transducers to the sonar views and menu groups.
#include "sonar/s_transducer.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "gfx_assets/g_icondata.h"
#include "menu/menu_priority.h"
#include "menu/u_menu.h"
#include "network/u_ping.h"
#include "s_menus_private.h"
#include "s_panes.h"
#include "s_sonar_enables.h"
#include "texts/text_tables.h"

namespace {

// A row's position must equal its u8TransducerID, because s_pRow and the menu code index the table
// by ID without comparing this field.
typedef struct tag_TRANSDUCER_SPECIFICS {
  U8 u8TransducerID;
  const char *pFrequencies;
  MENU_TEXT_TABLE pString;
  // One bit per beam, grouped by the GROUP_ masks below. For example 0xC03 holds the 2-D bits 0x3
  // and the GROUP_FV bits 0x400 and 0x800.
  U32 u32BeamsSupported;
  U32 u32SonarSources;
} TRANSDUCER_SPECIFICS;

// Rows 0 to 18 are in ID order; a new transducer goes in at its own ID. Several rows share one
// beam mask (1, 11, 12 and 13 have 0x3), so a lookup by mask can't tell them apart. The frequency
// texts shown to the user are built from the beam bits, not from pFrequencies.
const TRANSDUCER_SPECIFICS s_sTransducerSpecifics[TRANSDUCER_IDS] = {
    {0, "", &Unknown, 0x0, 0x0},
    {1, "200/83", &SONAR_Xdcr_Twinray, 0x3, 0x1},
    {2, "200/83 455", &SONAR_Xdcr_Dave_Zara, 0x103, 0x7},
    {3, "200/83 455", &SONAR_Xdcr_Spanview, 0x203, 0x5},
    {4, "200/50", &SONAR_Xdcr_Dual_50_200, 0x5, 0x1},
    {5, "200/50 262/455", &SONAR_Xdcr_Sidescan, 0x1405, 0x5},
    {6, "83 455", &SONAR_Xdcr_3D, 0x10002, 0x0},
    {7, "200", &SONAR_Xdcr_Single_Beam, 0x1, 0x1},
    {8, "200/50", &SONAR_Xdcr_Dual_50_200D, 0x5, 0x1},
    {9, "200/83 455", &SONAR_Xdcr_Compact_Sidescan, 0x403, 0x5},
    {10, "200/83 455/800", &SONAR_Xdcr_Hi_Def_Sidescan, 0xC03, 0x5},
    {11, "200/83", &SONAR_Xdcr_Motorbeam_2, 0x3, 0x1},
    {12, "200/83", &Unknown, 0x3, 0x1},
    {13, "200/83", &Unknown, 0x3, 0x1},
    {14, "200/50", &Unknown, 0x5, 0x1},
    {15, "455/200 800/455", &SONAR_Xdcr_PV_200_455, 0x300009, 0x3},
    {16, "455", &SONAR_Xdcr_QX_480, 0x1000400, 0xC},
    {17, "83/200 800/455", &SONAR_Xdcr_PV_200_83, 0x300003, 0x3},
    {18, "50/200 800/455", &SONAR_Xdcr_PV_200_50, 0x300005, 0x3},
};

// The transducers a unit may have besides the two every unit drives (10 and 16).
constexpr U8 s_au8OptionalTransducer[6] = {9, 5, 2, 1, 4, 0};

// Masks that cut a beam set down to one sonar source. Bits outside them belong to no group:
// transducer 3 has 0x203, so its 0x200 is dropped by a 2-D, PV or FV question alike.
constexpr U32 GROUP_2D = 0xF, GROUP_PV = 0x300000, GROUP_FV = 0x1C00, GROUP_360 = 0x1000000, GROUP_QUAD = 0x100;

// Ors the beams of transducer 10 (0xC03), of the optional ones and of transducer 16 (0x1000400).
// With the present tables the result is 0x1001D07; the closing 0 in the optional list adds no bit.
U32 s_u32ComputeModelBeams() {
  U32 beams = 0xC03;
  for (U8 id : s_au8OptionalTransducer)
    if (s_sTransducerSpecifics[id].pString != nullptr) beams |= s_sTransducerSpecifics[id].u32BeamsSupported;
  return beams | 0x1000400;
}
// Computed once at start-up. It must stay below the table and the optional list, since objects in
// one source file are initialised in the order of their definition.
const U32 s_u32ModelBeams = s_u32ComputeModelBeams();

// The bounds check for the ID lookups: an ID past the table gives nullptr, which the callers turn
// into 0 or the Unknown name.
const TRANSDUCER_SPECIFICS *s_pRow(U32 id) { return id < TRANSDUCER_IDS ? &s_sTransducerSpecifics[id] : nullptr; }

// ---- Enable tables ----

typedef struct tag_TRANSDUCER_EVENT {
  U8 u8TransducerId;
  PVFUNC pvfEnableDisable;
} TRANSDUCER_EVENT;

// A row for a view or menu that depends on several sources at once; besides the transducer ID, the
// sources in the element selection decide whether it is enabled.
typedef struct tag_SONAR_SOURCE_EVENT {
  U8 u8TransducerId;
  U32 u32SonarSources;  // sources the element selection must hold
  PVFUNC pvfEnableDisable;
} SONAR_SOURCE_EVENT;

constexpr U8 ANY = TRANSDUCER_ANY;

// Rows for the 2-D transducer, walked from top to bottom. Many handlers occur in several rows, so
// one pass can call the same handler repeatedly, and its last call decides. The numbers in the
// comments are the zero-based index of the row that follows.
const TRANSDUCER_EVENT TransducerDataBaseDownLooking[] = {
    {ANY, vView2D},
    {ANY, vView2DZoom},
    {ANY, vViewMegaDigits},
    {ANY, vMenuFishAlarm},
    {ANY, vMenuDepthAlarm},
    {ANY, vMenuFishSensitivity},
    {ANY, vMenuFishId},
    {ANY, vMenuBottomView},
    {ANY, vMenuSurfaceClutter},
    {ANY, vViewOverlayCombo},
    {ANY, vMenuRTSWindow},
    {ANY, vMenuDepthOffset},
    {ANY, vMenu200kHzFrequency},
    {ANY, vMenuLFFrequency},
    {ANY, vMenuZoomWidthWindow},
    {ANY, vMenu2DSonarColors},
    {ANY, vMenuColorIntensityBar},
    {ANY, vMenuBottomLockZoom},
    // 18
    {7, vMenuLowerRange1000ft},
    {1, vViewTwinrayScreen},
    {1, vMenuBeam83kHzSelect},
    {1, vMenu83kHzSensitivity},
    {1, vSetLFBeam83kHz},
    {1, vMenuLowerRange1500ft},
    {7, vMenuNoiseFilter},
    {1, vMenuUpperRange1500ft},
    {1, vMenuNoiseFilter},
    // 27
    {11, vViewTwinrayScreen},
    {11, vMenuBeam83kHzSelect},
    {11, vMenu83kHzSensitivity},
    {11, vSetLFBeam83kHz},
    {11, vMenuLowerRange240ft},
    {11, vMenuUpperRange240ft},
    {11, vMenuNoiseFilterMB2},
    // 34
    {4, vMenuLowerRange3280ft},
    {4, vMenuUpperRange3280ft},
    {4, vMenuNoiseFilter},
    {4, vViewTwinrayScreen},
    {4, vMenuBeam50kHzSelect},
    {4, vMenu50kHzSensitivity},
    {4, vSetLFBeam50kHz},
    // 41
    {8, vViewTwinrayScreen},
    {8, vMenuBeam50kHzSelect},
    {8, vMenu50kHzSensitivity},
    {8, vSetLFBeam50kHz},
    {8, vMenuLowerRange3280ft},
    {8, vMenuUpperRange3280ft},
    {8, vMenuNoiseFilter},
    // 48
    {2, vViewTwinrayScreen},
    {2, vMenuBeam83kHzSelect},
    {2, vMenu83kHzSensitivity},
    {2, vSetLFBeam83kHz},
    {2, vMenuLowerRange1500ft},
    {2, vMenuUpperRange1500ft},
    {2, vMenuNoiseFilter},
    // 55
    {3, vMenuNoiseFilter},
    {5, vViewTwinrayScreen},
    {5, vMenuBeam50kHzSelect},
    {5, vMenu50kHzSensitivity},
    {5, vMenuLowerRange3280ft},
    {5, vMenuUpperRange3280ft},
    {5, vMenuNoiseFilter},
    // 62
    {9, vViewTwinrayScreen},
    {9, vMenuBeam83kHzSelect},
    {9, vMenu83kHzSensitivity},
    {9, vSetLFBeam83kHz},
    {9, vMenuLowerRange1500ft},
    {9, vMenuUpperRange1500ft},
    {9, vMenuNoiseFilter},
    // 69
    {10, vViewTwinrayScreen},
    {10, vMenuBeam83kHzSelect},
    {10, vMenu83kHzSensitivity},
    {10, vSetLFBeam83kHz},
    {10, vMenuLowerRange1500ft},
    {10, vMenuUpperRange1500ft},
    {10, vMenuNoiseFilter},
    // 76
    {15, vViewTwinrayScreen},
    {15, vMenuBeam200kHzSelect},
    {15, vMenuLowerRange1500ft},
    {15, vMenuUpperRange1500ft},
    {15, vMenuNoiseFilter},
    // 81
    {17, vViewTwinrayScreen},
    {17, vMenuBeam200kHzSelect},
    {17, vMenuBeam83kHzSelect},
    {17, vMenu83kHzSensitivity},
    {17, vSetLFBeam83kHz},
    {17, vMenuLowerRange1500ft},
    {17, vMenuUpperRange1500ft},
    {17, vMenuNoiseFilter},
    {17, vMenu83kHzSensitivity},
    // 90
    {18, vViewTwinrayScreen},
    {18, vMenuBeam200kHzSelect},
    {18, vMenuBeam50kHzSelect},
    {18, vMenu50kHzSensitivity},
    {18, vSetLFBeam50kHz},
    {18, vMenuLowerRange1500ft},
    {18, vMenuUpperRange1500ft},
    {18, vMenuNoiseFilter},
};
// Stops the build when a row is lost or added by accident. After an intended change, adjust this
// count and the index comments in the table.
static_assert(sizeof TransducerDataBaseDownLooking / sizeof TransducerDataBaseDownLooking[0] == 98, "98 rows");

// Rows for the transducer that delivers the side or down images. There is no ANY row here, so an
// ID without a row of its own, such as 1 or 4, switches nothing on.
const TRANSDUCER_EVENT TransducerDataBaseImaging[] = {
    {5, vViewPlumbvue},
    {9, vViewPlumbvue},
    {10, vViewPlumbvue},
    {15, vViewPlumbvue},
    {17, vViewPlumbvue},
    {18, vViewPlumbvue},
    {16, vViewPlumbvue},
    // 7
    {5, vViewPlumbvuePlusFV},
    {9, vViewPlumbvuePlusFV},
    {10, vViewPlumbvuePlusFV},
    {16, vViewPlumbvuePlusFV},
    // 11
    {5, vChartPlusPVView},
    {9, vChartPlusPVView},
    {10, vChartPlusPVView},
    {15, vChartPlusPVView},
    {17, vChartPlusPVView},
    {18, vChartPlusPVView},
    {16, vChartPlusPVView},
    // 18
    {2, vMenu455kHzSensitivity},
    {2, vViewDaveZara},
    {2, vMenuQuadLayout},
    // 21
    {5, vViewVerticalScroll},
    {5, vMenuSideScanGrayscaleAdjustAllSideViews},
    {5, vMenuSideScanRange},
    {5, vMenuSideView},
    {5, vMenuFVReadouts},
    {5, vMenuSideScanSettingsNormal},
    // 27
    {9, vViewVerticalScroll},
    {9, vMenuSideScanGrayscaleAdjustAllSideViews},
    {9, vMenuSideScanRange},
    {9, vMenuSideView},
    {9, vMenuFVReadouts},
    {9, vMenuSideScanSettingsCompact},
    // 33
    {10, vViewVerticalScroll},
    {10, vMenuSideScanGrayscaleAdjustAllSideViews},
    {10, vMenuSideScanRange},
    {10, vMenuSideView},
    // 37
    {16, vViewVerticalScroll},
    {16, vMenuSideScanGrayscaleAdjustAllSideViews},
    {16, vMenuSideScanRange},
    // 40
    {10, vMenuFVReadouts},
    {16, vMenuFVReadouts},
    {10, vMenuSideScanSettingsHiDef},
    {16, vMenuSideScanSettingsCompact},
    // 44
    {5, vMenuPlumbvueBeamWidth},
    {9, vMenuPlumbvueBeamWidth},
    {10, vMenuPlumbvueBeamWidth},
    {15, vMenuPlumbvueBeamWidth},
    {17, vMenuPlumbvueBeamWidth},
};
static_assert(sizeof TransducerDataBaseImaging / sizeof TransducerDataBaseImaging[0] == 49, "49 rows");

// Marks the menu rows that don't depend on sources. The composite pass uses it to leave those rows
// out of its 360 adjustments; as a plain mask it would contain the FV and 360 bits and the menus
// would be switched off there.
constexpr U32 ALL_SOURCES = 0xFFFFFFFFu;
// The mask names the sources that must all be selected: 0x5 is bits 0 and 2, 0x3 bits 0 and 1, 0xD
// bits 0, 2 and 3. A selection of 0x5 therefore enables the views of transducer 10 but not those
// of 16.
const SONAR_SOURCE_EVENT SonarCompositeEventBase[] = {
    {5, 0x5, vViewPlumbvuePlusFVPlusSonar},
    {9, 0x5, vViewPlumbvuePlusFVPlusSonar},
    {10, 0x5, vViewPlumbvuePlusFVPlusSonar},
    {16, 0xD, vViewPlumbvuePlusFVPlusSonar},
    // 4
    {ANY, ALL_SOURCES, vMenuSensitivity},
    {ANY, ALL_SOURCES, vMenuChartSpeed},
    // 6
    {5, 0x5, vViewPlumbvuePlus2D},
    {9, 0x5, vViewPlumbvuePlus2D},
    {10, 0x5, vViewPlumbvuePlus2D},
    {15, 0x3, vViewPlumbvuePlus2D},
    {17, 0x3, vViewPlumbvuePlus2D},
    {18, 0x3, vViewPlumbvuePlus2D},
    {16, 0xD, vViewPlumbvuePlus2D},
    // 13
    {ANY, ALL_SOURCES, vMenuDepthLines},
    {ANY, ALL_SOURCES, vMenuWaterType},
    {ANY, ALL_SOURCES, vMenuSuperUserExtras},
    {ANY, ALL_SOURCES, vMenuTemperatureOverlay},
    // 17
    {5, 0x5, vViewSideScan2DCombo},
    {9, 0x5, vViewSideScan2DCombo},
    {10, 0x5, vViewSideScan2DCombo},
    {16, 0xD, vViewSideScan2DCombo},
};
static_assert(sizeof SonarCompositeEventBase / sizeof SonarCompositeEventBase[0] == 21, "21 rows");

// The enable functions for this table and the next read only row 0, while the disable pass walks
// every row. A second row would need a loop there as well.
const TRANSDUCER_EVENT TransducerDataBaseOrbvue[] = {{16, vViewPPIDisplay}};
const SONAR_SOURCE_EVENT SonarComposite360EventBase[] = {{16, 0x9, vViewPPIDisplay2DCombo}};

// ---- Module state ----

std::atomic<U8> s_u8CurrentSelectedTransducer[2] = {0, 0};
// Atomic, so that one task can set the range while another reads it; 200 m holds until the setter
// is called.
std::atomic<float> s_fMaximumDepthRangeMetres{200.0f};

// The connected-transducer selector's lists: the menu keeps pointers to them.
MENU_TEXT_TABLE TransducerList[TRANSDUCER_IDS];
// Parallel to TransducerList: the ID at index i belongs to the name at index i, so both must be
// filled together.
U32 TransducerValues[TRANSDUCER_IDS];
U8 u8TransducersInList = 0;
U8 u8ListIndex = 0;

// True only when the fetch succeeds and the value is marked valid. The direct fetches elsewhere in
// this module pass nullptr for the flag and so accept a value without that check.
bool s_bFetchValid(FOURCHARID id, U32 *pu32) {
  BOOLEAN valid = FALSE;
  return H_DATABASE_bFetchU32(id, pu32, &valid, nullptr) && valid;
}

// Calls the handlers of the rows for this ID and of the ANY rows, in table order. The array is
// taken by reference so that its length comes from its type and can't drift from the table.
template <size_t N>
void s_vWalk(const TRANSDUCER_EVENT (&table)[N], U8 id, BOOLEAN bEnable) {
  for (const TRANSDUCER_EVENT &row : table)
    if (row.u8TransducerId == id || row.u8TransducerId == ANY) row.pvfEnableDisable(bEnable);
}

// Ignores the transducer ID: each row's handler is called with FALSE, whichever transducer had
// enabled it, so the caller needn't know what was on before.
template <size_t N>
void s_vDisableAll(const TRANSDUCER_EVENT (&table)[N]) {
  for (const TRANSDUCER_EVENT &row : table) row.pvfEnableDisable(FALSE);
}
template <size_t N>
void s_vDisableAll(const SONAR_SOURCE_EVENT (&table)[N]) {
  for (const SONAR_SOURCE_EVENT &row : table) row.pvfEnableDisable(FALSE);
}

// Every low source bit that the row asks for is in the element selection.
bool s_bSourcesPresent(const SONAR_SOURCE_EVENT &row, U32 u32Elements) {
  // Only the low four bits are compared. With a wanted mask of 0xD and a selection of 0x5, the
  // common bits are 0x5, which differs from 0xD, so the row is refused.
  const U32 wanted = row.u32SonarSources & 0xF;
  return (wanted & u32Elements) == wanted;
}

void s_vRegisterPanes(const VIEW_AND_SPLIT *pPanes, size_t n) {
  for (size_t i = 0; i < n; ++i) U_MENU_bRegisterQuickpaneMenu(pPanes[i].eView, pPanes[i].eSplit);
}

// The first connection: the tab, the transducer selector, the pane menus and
// the imaging frequency.
void s_vRegisterSonarMenus() {
  U_MENU_bRegisterTab(&SONAR_Tab_Sonar, SONAR_TAB_PRIORITY, &SonarTab_icon, M_BASIC);
  // The count starts afresh because this runs again after a disconnect; otherwise the new entries
  // would be appended behind the old ones and run past the arrays.
  u8TransducersInList = 0;
  // Transducer 10 is put first by hand, as it isn't in the optional list.
  TransducerList[u8TransducersInList] = s_sTransducerSpecifics[10].pString;
  TransducerValues[u8TransducersInList++] = 10;
  // Stops before the sixth entry, the 0 that closes the optional list. The selector then offers
  // 10, 9, 5, 2, 1 and 4, in that order.
  for (size_t i = 0; i < 5; ++i) {
    const U8 id = s_au8OptionalTransducer[i];
    if (s_sTransducerSpecifics[id].pString == nullptr || id == TRANSDUCER_ROTATING_360) continue;
    TransducerList[u8TransducersInList] = s_sTransducerSpecifics[id].pString;
    TransducerValues[u8TransducersInList++] = id;
  }
  u8ListIndex = 5;
  // The selector is bound to SSTS, the value that the plumbvue, flankvue and default-transducer
  // questions read. The count must be final at this point, since it is passed by value.
  U_MENU_bRegisterMainSelectorMenu(&SONAR_Connected_Transducer, &SONAR_Tab_Sonar, MENU_TRANSDUCER_SELECT, FCID("SSTS"),
                                   u8TransducersInList, TransducerList, TransducerValues, M_BASIC);
  s_vRegisterPanes(All2DViews, sizeof All2DViews / sizeof All2DViews[0]);
  s_vRegisterPanes(AllSideViews, sizeof AllSideViews / sizeof AllSideViews[0]);
  s_vRegisterPanes(AllPlumbvueViews, sizeof AllPlumbvueViews / sizeof AllPlumbvueViews[0]);
  U32 imaging = 0;
  // YST2 is used when it is valid and not 0, then YST3, then 10. Zero is refused for YST2 only; a
  // valid YST3 of 0 is passed on as it is.
  if (!s_bFetchValid(FCID("YST2"), &imaging) || imaging == 0) {
    if (!s_bFetchValid(FCID("YST3"), &imaging)) imaging = 10;
  }
  vMenuSideScanFrequency(imaging);
}

// Writes "first/second" (or one slot alone) into the caller's buffer.
const char *s_pcJoin(char (&out)[20], const char *pcFirst, const char *pcSecond, bool bSlash) {
  // With bSlash false the format has a single placeholder and the second text is ignored. Longer
  // text is cut to the 20 bytes of the buffer, terminator included.
  std::snprintf(out, sizeof out, bSlash ? "%s/%s" : "%s", pcFirst, pcSecond);
  return out;
}

// One buffer per thread, so two tasks can't overwrite each other's text. The returned pointer
// shows the new text after the next frequency question on the same thread; copy the text if two
// are needed at once.
thread_local char t_acFrequencyText[20];

}  // namespace

// ---- Queries ---------------------------------------------------------------------------------

U8 S_TRANSDUCER_u8CurrentTransducer(U8 u8Index) {
  // Index 0 is the 2-D transducer, set by S_TRANSDUCER_v2DEnable, and index 1 the imaging one, set
  // by S_TRANSDUCER_vImagingEnable. Any other index reads as 0, the same as no transducer.
  return u8Index < 2 ? s_u8CurrentSelectedTransducer[u8Index].load() : 0;
}

float S_TRANSDUCER_fMaximumDepthRangeMetres(void) { return s_fMaximumDepthRangeMetres.load(); }

void S_TRANSDUCER_vSetMaximumDepthRangeMetres(float fMetres) { s_fMaximumDepthRangeMetres = fMetres; }

U32 S_TRANSDUCER_u32GetBeamsForTransducer(U32 u32Transducer) {
  const TRANSDUCER_SPECIFICS *row = s_pRow(u32Transducer);
  return row != nullptr ? row->u32BeamsSupported : 0;
}

U32 S_TRANSDUCER_u32GetBeamsForTransducerAndSource(U32 u32Transducer, U32 u32SonarType) {
  const U32 beams = S_TRANSDUCER_u32GetBeamsForTransducer(u32Transducer);
  // An unknown source type falls to the default and gets the whole beam set, not an empty one.
  switch (u32SonarType) {
    case SONAR_SOURCE_2D:
      return beams & GROUP_2D;
    case SONAR_SOURCE_PV:
      // Transducer 2 has its imaging beam in the quad bit, outside the PV and FV groups. Its 0x103
      // gives 0x100 here; with GROUP_PV it would give 0. The FV case treats it the same way.
      return beams & (u32Transducer == 2 ? GROUP_QUAD : GROUP_PV);
    case SONAR_SOURCE_FV:
      return beams & (u32Transducer == 2 ? GROUP_QUAD : GROUP_FV);
    case SONAR_SOURCE_360:
      return beams & GROUP_360;
    default:
      return beams;
  }
}

U32 S_TRANSDUCER_u32GetBeamsSupportedByModel(void) { return s_u32ModelBeams; }

U32 S_TRANSDUCER_u32GetBeamsToDisplay(U32 u32Transducer) {
  // Limits the transducer's beams to those of the model: transducer 18 has 0x300005, of which 0x5
  // remains.
  return S_TRANSDUCER_u32GetBeamsForTransducer(u32Transducer) & s_u32ModelBeams;
}

const char *const *S_TRANSDUCER_pasGetTransducerName(U32 u32Transducer) {
  const TRANSDUCER_SPECIFICS *row = s_pRow(u32Transducer);
  // An ID past the table gets the Unknown texts, so the caller has a text table to index in that
  // case too.
  return row != nullptr && row->pString != nullptr ? *row->pString : Unknown;
}

U32 S_TRANSDUCER_u32GetSonarSources(U32 u32Transducer) {
  const TRANSDUCER_SPECIFICS *row = s_pRow(u32Transducer);
  return row != nullptr ? row->u32SonarSources : 0;
}

// Builds the text from the beam bits left after the group and model masks. Transducer 10 gives
// "200/83" for 2-D and "455/800" for FV; transducer 5 gives "455/262" for FV. The result may live
// in the thread's buffer, so it is valid only until the next call on that thread.
const char *S_TRANSDUCER_pbyteGetFrequencyString(U32 u32Transducer, U32 u32SonarType) {
  const U32 beams = S_TRANSDUCER_u32GetBeamsForTransducer(u32Transducer);
  const char *first = "";
  const char *second = "";
  bool bSecond = false;
  U32 b = 0;
  switch (u32SonarType) {
    case SONAR_SOURCE_2D:
      b = beams & GROUP_2D & s_u32ModelBeams;
      if (b & 0x1) first = "200";
      if (b & 0x2) second = "83", bSecond = true;
      // Tested after 83, so 50 takes the second slot if both bits are set.
      if (b & 0x4) second = "50", bSecond = true;
      if (b & 0x8) return s_pcJoin(t_acFrequencyText, first, "455", true);
      // 200 kHz alone is shown without a slash.
      return s_pcJoin(t_acFrequencyText, first, second, bSecond || first[0] == '\0');
    case SONAR_SOURCE_PV:
    case SONAR_SOURCE_FV: {
      // Transducer 2 uses its quad bit for both source types, as in the beam question above, so
      // text and beams agree.
      const U32 group = u32Transducer == 2 ? GROUP_QUAD : u32SonarType == SONAR_SOURCE_PV ? GROUP_PV : GROUP_FV;
      b = beams & group & s_u32ModelBeams;
      bool bFirst = false;
      if (b & 0x200700) first = "455", bFirst = true;
      if (b & 0x1000) second = "262", bSecond = true;
      // The 800 bits decide the second slot alone: this returns before a 262 set on the line above
      // could be used.
      if (b & 0x100800) return s_pcJoin(t_acFrequencyText, first, "800", true);
      // The slash is dropped only when 455 stands alone, as for transducer 16 with FV, where just
      // 0x400 remains.
      return s_pcJoin(t_acFrequencyText, first, second, !(bFirst && !bSecond));
    }
    case SONAR_SOURCE_360:
      return "455";
    default:
      return "NONE";
  }
}

// Needs an exact match of the whole mask, not a subset, and returns the lowest ID: 0x3 gives 1
// although 11 to 13 have it too, and 0x5 gives 4 although 8 and 14 share it. The search starts at
// 1, so 0 means that nothing matched.
U8 S_TRANSDUCER_u8GetTransducerByCapability(U32 u32Capability) {
  for (U8 id = 1; id < TRANSDUCER_IDS; ++id)
    if (s_sTransducerSpecifics[id].u32BeamsSupported == u32Capability) return id;
  return 0;
}

BOOLEAN S_TRANSDUCER_bIsSupportedTransducer(U32 u32TransducerID) {
  if (u32TransducerID == TRANSDUCER_ROTATING_360) return TRUE;
  if (u32TransducerID == 10) {
    log_me("S_TRANSDUCER_bIsSupportedTransducer: transducer %u is supported by every unit", u32TransducerID);
    return TRUE;
  }
  // The closing 0 of the list takes part in this loop, so ID 0 is answered with TRUE as well.
  for (U8 id : s_au8OptionalTransducer) {
    if (id == u32TransducerID) {
      log_me("S_TRANSDUCER_bIsSupportedTransducer: transducer %u is an optional one", u32TransducerID);
      return TRUE;
    }
  }
  log_me("S_TRANSDUCER_bIsSupportedTransducer: transducer %u is not supported", u32TransducerID);
  return FALSE;
}

BOOLEAN S_TRANSDUCER_bIsPlumbvue(void) {
  U32 t = 0;
  if (!H_DATABASE_bFetchU32(FCID("SSTS"), &t, nullptr, nullptr)) return FALSE;
  // These are the IDs whose table rows hold GROUP_PV bits. The list is kept by hand, so a new
  // transducer with such beams must be added here too.
  return (t == 15 || t == 17 || t == 18) ? TRUE : FALSE;
}

BOOLEAN S_TRANSDUCER_bIsFlankvue(void) {
  U32 t = 0;
  if (!H_DATABASE_bFetchU32(FCID("SSTS"), &t, nullptr, nullptr)) return FALSE;
  // These are the IDs whose table rows hold GROUP_FV bits, again kept by hand.
  return (t == 5 || t == 9 || t == 10 || t == 16) ? TRUE : FALSE;
}

BOOLEAN S_TRANSDUCER_bIsDefaultTransducer(void) {
  U32 selected = 0;
  // Without a stored selection the unit counts as being on its default transducer.
  if (!H_DATABASE_bFetchU32(FCID("SSTS"), &selected, nullptr, nullptr)) return TRUE;
  U32 factory = 10;
  H_DATABASE_bFetchU32(FCID("SSTD"), &factory, nullptr, nullptr);
  return selected == factory ? TRUE : FALSE;
}

U32 S_TRANSDUCER_u32LFBeamFrequencyHertz(void) {
  // The stored value is in kHz; with the starting value of 83 the result is 83,000 Hz.
  U32 kHz = 83;
  H_DATABASE_bFetchU32(FCID("CSFL"), &kHz, nullptr, nullptr);
  return kHz * 1000;
}

U32 S_TRANSDUCER_u32GetElementBit(U32 u32SonarElementSelection, NET_SOURCE_TYPE eNetSourceType) {
  // The bit is returned in place, not as 0 or 1: selection 0x5 with source type 2 gives 0x4. A
  // type above SONAR_SOURCE_360 has no bit, so the whole selection comes back; the set and unset
  // functions leave the selection alone for such a type.
  return eNetSourceType <= SONAR_SOURCE_360 ? (u32SonarElementSelection & (1u << eNetSourceType))
                                            : u32SonarElementSelection;
}

void S_TRANSDUCER_vSetElementBit(U32 *pu32SonarElementSelection, NET_SOURCE_TYPE eNetSourceType) {
  if (eNetSourceType <= SONAR_SOURCE_360) *pu32SonarElementSelection |= 1u << eNetSourceType;
}

void S_TRANSDUCER_vUnsetElementBit(U32 *pu32SonarElementSelection, NET_SOURCE_TYPE eNetSourceType) {
  if (eNetSourceType <= SONAR_SOURCE_360) *pu32SonarElementSelection &= ~(1u << eNetSourceType);
}

// ---- Enable machinery --------------------------------------------------------------------

void S_TRANSDUCER_vEnable(BOOLEAN bTransducerConnected) {
  // Starts an enable pass by switching everything off. When connected, the 2-D, imaging, orbvue
  // and composite enables must follow; S_TRANSDUCER_vCompositeEnable closes the pass.
  if (!bTransducerConnected) {
    U_MENU_bUnregisterTab(&SONAR_Tab_Sonar);
    // Zero in both slots is what makes the next connection register the tab and its menus again.
    s_u8CurrentSelectedTransducer[0] = 0;
    s_u8CurrentSelectedTransducer[1] = 0;
  } else if (s_u8CurrentSelectedTransducer[0] == 0 && s_u8CurrentSelectedTransducer[1] == 0) {
    s_vRegisterSonarMenus();
  }
  // The groups' menu items are settled when the pass ends: at once when the
  // transducer went, else after the enables of the transducers in use.
  sonar_menus::vSentPassBegin();
  // All tables are switched off before any enable, because rows of different transducers share
  // handlers: a later disable for one transducer would turn off what another had just enabled.
  s_vDisableAll(SonarCompositeEventBase);
  s_vDisableAll(TransducerDataBaseOrbvue);
  s_vDisableAll(SonarComposite360EventBase);
  s_vDisableAll(TransducerDataBaseDownLooking);
  s_vDisableAll(TransducerDataBaseImaging);
  // No enables follow a disconnect, so the pass has to be closed here.
  if (!bTransducerConnected) sonar_menus::vSentPassEnd();
}

void S_TRANSDUCER_v2DEnable(const U8 u8RequestedTransducer) {
  // ID 0 skips the walk completely, so the ANY rows stay off too, but it is still recorded below
  // as the current selection.
  if (u8RequestedTransducer != 0) s_vWalk(TransducerDataBaseDownLooking, u8RequestedTransducer, TRUE);
  s_u8CurrentSelectedTransducer[0] = u8RequestedTransducer;
}

void S_TRANSDUCER_vImagingEnable(const U8 u8RequestedTransducer) {
  const NETWORK_CLIENT_STATE e360 = U_PING_eGetNetworkClientState(SONAR_SOURCE_360);
  if (u8RequestedTransducer != 0) {
    // The 360 head used for side images shows nothing while its source is lost.
    const bool bLost = e360 == NETWORK_CLIENT_STATE_DISCONNECTED && u8RequestedTransducer == TRANSDUCER_ROTATING_360;
    for (const TRANSDUCER_EVENT &row : TransducerDataBaseImaging) {
      if (row.u8TransducerId != u8RequestedTransducer && row.u8TransducerId != ANY) continue;
      row.pvfEnableDisable(TRUE);
      // A lost 360 source gets its rows switched on and at once off again, so they end up off
      // whatever their state was before.
      if (bLost && row.u8TransducerId == TRANSDUCER_ROTATING_360) row.pvfEnableDisable(FALSE);
    }
  }
  s_u8CurrentSelectedTransducer[1] = u8RequestedTransducer;
}

void S_TRANSDUCER_vOrbvueEnable(const U8 u8RequestedTransducer) {
  if (u8RequestedTransducer == 0) return;
  const TRANSDUCER_EVENT &row = TransducerDataBaseOrbvue[0];
  if (row.u8TransducerId == u8RequestedTransducer || row.u8TransducerId == ANY) row.pvfEnableDisable(TRUE);
}

void S_TRANSDUCER_vComposite360Enable(const U8 u8RequestedTransducer, const U32 u32RequestedTransducerElement) {
  const SONAR_SOURCE_EVENT &row = SonarComposite360EventBase[0];
  // An ANY row would be enabled without looking at the sources; a row with an ID needs both the ID
  // and all of its sources.
  if (row.u8TransducerId == ANY ||
      (row.u8TransducerId == u8RequestedTransducer && s_bSourcesPresent(row, u32RequestedTransducerElement))) {
    row.pvfEnableDisable(TRUE);
  }
}

void S_TRANSDUCER_vCompositeEnable(const U8 u8RequestedTransducer, const U32 u32RequestedTransducerElement) {
  // Starts at 0, which is no transducer's ID, so that without a stored value the side images don't
  // count as coming from the 360 head.
  U32 yst3 = 0;
  H_DATABASE_bFetchU32(FCID("YST3"), &yst3, nullptr, nullptr);
  const NETWORK_CLIENT_STATE e360 = U_PING_eGetNetworkClientState(SONAR_SOURCE_360);
  for (const SONAR_SOURCE_EVENT &row : SonarCompositeEventBase) {
    if (row.u8TransducerId == ANY) {
      row.pvfEnableDisable(TRUE);
    } else if (row.u8TransducerId == u8RequestedTransducer && s_bSourcesPresent(row, u32RequestedTransducerElement)) {
      row.pvfEnableDisable(TRUE);
    }
    // Tests the requested transducer and not the row's, so with the 360 head the rows of other
    // transducers go through the disables below as well. This has to come after the enable above,
    // because the last call decides.
    if (u8RequestedTransducer != TRANSDUCER_ROTATING_360 || row.u32SonarSources == ALL_SOURCES) continue;
    // The 360 head: its rows follow where the side images come from.
    if (e360 <= NETWORK_CLIENT_STATE_LOCAL && yst3 == TRANSDUCER_ROTATING_360) {
      // While the head is present and itself supplies the side images, the views that need an FV
      // source are taken away again. The comparison above relies on the order of the states in the
      // enumeration.
      if (row.u32SonarSources & SONAR_ELEMENT_FV) row.pvfEnableDisable(FALSE);
    } else if (e360 == NETWORK_CLIENT_STATE_DISCONNECTED && (row.u32SonarSources & SONAR_ELEMENT_360)) {
      // With the head lost, a row that needs it goes off, except one that also needs FV while YST3
      // names another transducer: its side images still have a source.
      if (yst3 == TRANSDUCER_ROTATING_360 || !(row.u32SonarSources & SONAR_ELEMENT_FV)) row.pvfEnableDisable(FALSE);
    }
  }
  // The last menu groups of a pass: the 360 rows after these hold views only.
  sonar_menus::vSentPassEnd();
}
