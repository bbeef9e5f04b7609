// The chart set-up: the lake-chart card of the chart source, the scan of the
// chart files, and per chart file its text resources in the chart language,
// its port tables and the best scale of each of its maps; the reload that
// tears the chart set down first, and the map context other tasks ask for.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "chart/u_chart_generic.h"
#include "database/h_database.h"
#include "nav/t_nav_chart.h"
#include "sema_id.h"
#include "t_chart_private.h"

using namespace chart;

namespace chart {
// Builds the chart set in tables that run parallel to the chart list, one index per chart file. A
// reload marks the charts unavailable, closes files, clears the table pointers and frees the
// memory before T_CHART_vSetupCharts runs. That picks the lake-chart card, scans the files and
// lets bSetUpChart fill each entry under a recovery point. A first failed read restarts the scan,
// and later failures drop just the entry concerned. The accessors at the end check their indices,
// because entries can be empty.
S32 s_nNumCharts = 0;
RESOURCECONTEXT2 *s_pResourceContext[CHART_LIST_ENTRIES];
MAPDIRECTORY2 *s_MapDirectory[CHART_LIST_ENTRIES];
S32 *s_nBestChartScale[CHART_LIST_ENTRIES];
BPTABLE *g_pBluePagesTable[CHART_LIST_ENTRIES];
BPTABLE *g_pBluePagesTable2[CHART_LIST_ENTRIES];
// This array and the next are indexed by chart id, not by position in the chart list as the tables
// above are.
BOOLEAN s_bChartDeviceIsRemovable[CHART_LIST_ENTRIES];
CHART_SELECT_FILE_TYPE s_eChartSelectFileType[CHART_LIST_ENTRIES];
CHARTCONFIG2 s_ChartList[CHART_LIST_ENTRIES];
}  // namespace chart

namespace {

constexpr double kFieldOfScaleZero = 3704.54;

// Chart-text codes by display language; every other language "EN".
const char *pcChartLanguage(U32 nLanguage) {
  // The position is the display language number, so the order matters: 5 gives "DE", and 15 or
  // more falls back to "EN".
  static const char *const kCodes[] = {"EN", "DA", "NL", "FI", "FR", "DE", "EL", "HU",
                                       "IT", "NO", "PL", "PT", "ES", "SV", "CS"};
  return nLanguage < sizeof kCodes / sizeof kCodes[0] ? kCodes[nLanguage] : "EN";
}

// Port-table language by display language.
SINT nPortLanguage(U32 nLanguage) {
  switch (nLanguage) {
    case 4:
      return 3;  // French
    case 5:
      return 4;  // German
    case 8:
      return 2;  // Italian
    case 12:
      return 5;  // Spanish
    default:
      return 1;
  }
}

// Drops the pointers without freeing anything. Callers follow it with T_CHART_vFreeAll, so that no
// table still points at memory that has been released.
void vClearTables() {
  for (S32 j = 0; j < CHART_LIST_ENTRIES; ++j) {
    s_pResourceContext[j] = nullptr;
    g_pBluePagesTable[j] = nullptr;
    g_pBluePagesTable2[j] = nullptr;
    s_MapDirectory[j] = nullptr;
    s_nBestChartScale[j] = nullptr;
  }
}

// The object starts zero-initialised. Null means there was no room, which callers must check and
// report as a chart that does not fit.
template <typename T>
T *psNew() {
  void *p = pvTryMalloc(sizeof(T));
  return p != nullptr ? new (p) T{} : nullptr;
}

BOOLEAN bHasFolders(U32 slot) {
  return (slot == 0 ? s_u32DepthloomDevice0TotalFolders : s_u32DepthloomDevice1TotalFolders) != 0 ? TRUE : FALSE;
}
// A card just taken out is still mounted for a moment: its lake counts only
// while the slot has a card, or the chart reopens the lake being removed.
BOOLEAN bHasLake(U32 slot) {
  const BOOLEAN bIn = slot == 0 ? s_bSlotLeftInserted : s_bSlotRightInserted;
  return bIn && U_CHART_GENERIC_bHasLakeChartData(slot, DEPTHLOOM_BASE);
}
void vOpen(U32 slot) { U_CHART_GENERIC_vChartCardOpen(slot, DEPTHLOOM_BASE, CHART_IMAGE_WIDTH, CHART_IMAGE_HEIGHT); }

void vCloseLakeCardAndOverlays() {
  U_CHART_GENERIC_vChartCardClose();
  vWriteU32(FCID("CCAO"), 0);
  vWriteU32(FCID("CARO"), 0);
}

void vChooseLakeChartCard(BOOLEAN bQuickpane) {
  if (bQuickpane) {
    // Preset to a value that is no slot, so that a missing setting closes the card instead of
    // opening slot 0.
    U32 u32Card = 0xFFFFFFFF;
    H_DATABASE_bFetchU32(FCID("CACR"), &u32Card, nullptr, nullptr);
    if (u32Card <= 1) {
      T_CHART_vLoadLeftOrRightCard(u32Card, DEPTHLOOM_BASE, TRUE);
    } else {
      U_CHART_GENERIC_vChartCardClose();
    }
    return;
  }
  U32 u32Source = CHART_SELECT_AUTO;
  H_DATABASE_bFetchU32(FCID("SCSL"), &u32Source, nullptr, nullptr);
  if (u32Source == CHART_SELECT_BOTTOMCHART || u32Source == CHART_SELECT_TOPCHART) {
    T_CHART_vLoadLeftOrRightCard(u32Source == CHART_SELECT_BOTTOMCHART ? 0 : 1, DEPTHLOOM_BASE, FALSE);
    return;
  }
  // The remaining sources do not use a lake-chart card, so one left open from before is closed.
  if (u32Source != CHART_SELECT_AUTO) {
    U_CHART_GENERIC_vChartCardClose();
    return;
  }
  const BOOLEAN lake0 = bHasLake(0), lake1 = bHasLake(1), folders0 = bHasFolders(0), folders1 = bHasFolders(1);
  // Opens the slot and makes it the main chart's own-depth-chart card (and
  // the right pane's too for a card with folders).
  auto openAsOwn = [](U32 slot, bool bRightPaneToo) {
    vOpen(slot);
    T_CHART_vResetDepthloomDB(slot, FALSE);
    if (bRightPaneToo) T_CHART_vResetDepthloomDB(slot, TRUE);
  };
  // Data in both slots, with lake data in at least one. When one card has folders and the other a
  // lake, the saved base path decides which data set is reopened, so the user's last choice
  // survives a reload.
  if ((lake0 && lake1) || (folders0 && lake1) || (lake0 && folders1)) {
    if ((folders1 && lake0) || (folders0 && lake1)) {
      U32 slot = 0, folder = 0;
      U_CHART_GENERIC_vGetDeviceAndFolderPath(sBase_DepthloomPath, &slot, &folder);
      U_CHART_GENERIC_vChartCardOpen(slot, static_cast<DEPTHLOOM_PATH_TYPE>(folder), CHART_IMAGE_WIDTH,
                                     CHART_IMAGE_HEIGHT);
    } else {
      openAsOwn(lake0 ? 0 : 1, false);  // both slots have lake data: slot 0
    }
  } else if (s_bSlotLeftInserted && (folders1 || lake1)) {
    // The left slot holds a card but the data to show is in slot 1. This branch and the next open
    // the other slot without writing the settings or the base path.
    vOpen(1);
  } else if (s_bSlotRightInserted && (folders0 || lake0)) {
    vOpen(0);
  } else if (folders0 || folders1) {
    // A card with folders becomes the base of both panes, slot 0 winning if both have them. A card
    // with just a lake, below, is set for the main chart alone.
    openAsOwn(folders0 ? 0 : 1, true);
  } else if (lake0 || lake1) {
    openAsOwn(lake0 ? 0 : 1, false);
  } else {
    vCloseLakeCardAndOverlays();
  }
}

// Language 1 is the fallback, the same value nPortLanguage gives for languages without port tables
// of their own.
void vSetLanguage(BPTABLE *pTable, SINT nLanguage) {
  if (bp_SetLanguage(pTable, nLanguage) != BP_OK) bp_SetLanguage(pTable, 1);
}

// Step 5 for one chart-list entry: FALSE when a table did not fit beside the
// chart images (the entry is then left out). Reads may fail (the caller's
// recovery point catches them).
bool bSetUpChart(S32 j, U32 nLanguage) {
  const CHARTCONFIG2 &entry = s_ChartList[j];
  const SINT id = entry.iChartId;
  const CHART_FILETYPE eType = U_CHART_CACHE_eGetChartFileType(id);
  // Cleared before anything is loaded, so that an early return or a failed read cannot leave
  // pointers from an earlier pass in this entry.
  g_pBluePagesTable[j] = g_pBluePagesTable2[j] = nullptr;
  s_pResourceContext[j] = nullptr;
  s_nBestChartScale[j] = nullptr;

  RESOURCECONTEXT2 *pResources = psNew<RESOURCECONTEXT2>();
  if (pResources == nullptr) return false;
  pResources->iChartDeviceId = id;
  pResources->usCurrentlySelectedLanguage = 0;
  s_pResourceContext[j] = pResources;
  SINT nLanguages = 0;
  if (ch2_LoadLanguageDirectory(id, pResources, &nLanguages) == CH2_OK) {
    // Tried in order until one is accepted: "LL", the display language's code, then "EN". A chart
    // whose language directory does not load keeps its empty resource context and still counts as
    // set up.
    if (ch2_SetLanguage("LL", pResources) != CH2_OK &&
        ch2_SetLanguage(pcChartLanguage(nLanguage), pResources) != CH2_OK) {
      ch2_SetLanguage("EN", pResources);
    }
    ch2_LoadTextResourceTable(pResources);
  }

  if (eType == CHART_FILETYPE_NV2) {
    const SINT nPort = nPortLanguage(nLanguage);
    const S32 portFile = U_CHART_CACHE_s32GetBP2ChartId(id);
    // A chart may have a port table in a separate file, in its own directory, in both or in
    // neither. Missing tables are no error; false is returned only when memory runs out.
    if (portFile != -1) {
      BPTABLE *pTable = psNew<BPTABLE>();
      if (pTable == nullptr) return false;
      g_pBluePagesTable2[j] = pTable;
      bp_ResetBPTable(pTable);
      bp_SetBluePagesStatus(pTable, BP_FORMAT_GUIDE, 0);
      bp_ReadBPTableAddr(pTable, portFile);
      vSetLanguage(pTable, nPort);
    }
    BLUEPAGESCONTEXT2 directory{};
    ULONG address = 0;
    // The table is allocated only once the directory has yielded an address, so a chart without
    // port data leaves its pointer null.
    if (ch2_LoadBluePagesDirectory(id, &directory) == CH2_OK &&
        ch2_GetBluePagesAddress(&directory, &address, 1) == CH2_OK) {
      BPTABLE *pTable = psNew<BPTABLE>();
      if (pTable == nullptr) return false;
      g_pBluePagesTable[j] = pTable;
      bp_ResetBPTable(pTable);
      pTable->sAddressBlock.ulEBSA = pTable->sAddressBlock.ulEBEA = 0xFFFFFFFFu;
      // The table block lies where the cell's port directory says.
      bp_SetBluePagesStatus(pTable, BP_FORMAT_CHART, address);
      bp_ReadBPTableAddr(pTable, id);
      vSetLanguage(pTable, nPort);
    }
  }

  if (const MAPDIRECTORY2 *pDir = s_MapDirectory[j]) {
    // A negative map count is taken as 0. At least one element is still allocated, so a null
    // pointer can only mean that memory ran out.
    const S32 n = pDir->iNumOfMaps > 0 ? pDir->iNumOfMaps : 0;
    auto *pScales = static_cast<S32 *>(pvTryMalloc(static_cast<U32>(sizeof(S32)) * static_cast<U32>(n ? n : 1)));
    if (pScales == nullptr) return false;
    for (S32 k = 0; k < n; ++k) {
      const MAPHEADER2 &h = pDir->sMapHeader[k];
      // Each doubling of the smallest field raises the scale by one. A field of 7409.08 is twice
      // the constant, so log2 gives 1, and with iMaxOvz 2 the result is 1 + 2 + 15 = 18; half the
      // constant would give 16.
      pScales[k] = static_cast<S32>(std::lrint(std::log2(h.fMinField / kFieldOfScaleZero))) + h.sEnvLim.iMaxOvz + 15;
    }
    s_nBestChartScale[j] = pScales;
  }
  // The id is checked because it indexes these arrays directly and need not equal the list
  // position j.
  if (id >= 0 && id < CHART_LIST_ENTRIES) {
    s_bChartDeviceIsRemovable[id] = entry.bDeviceIsRemovable ? TRUE : FALSE;
    s_eChartSelectFileType[id] = static_cast<CHART_SELECT_FILE_TYPE>(entry.ucChartSelectFileType);
  }
  return true;
}

// Leaves one chart-list entry out of the chart set: its file closed, its tables gone.
void vLeaveOut(S32 j, const char *pcWhy) {
  // The name is fetched and the file closed while the id is still known; after that -1 marks the
  // entry as unused. The entry keeps its place in the list, so the indices of the other charts do
  // not shift.
  char name[256] = "";
  U_CHART_CACHE_bGetChartFilename(s_ChartList[j].iChartId, name);
  log_me("chart: %s left out: %s", name, pcWhy);
  if (s_ChartList[j].iChartId >= 0) U_CHART_CACHE_vCloseChartFile(static_cast<U32>(s_ChartList[j].iChartId));
  s_ChartList[j].iChartId = -1;
  s_pResourceContext[j] = nullptr;
  g_pBluePagesTable[j] = g_pBluePagesTable2[j] = nullptr;
  s_MapDirectory[j] = nullptr;
  s_nBestChartScale[j] = nullptr;
}

}  // namespace

void T_CHART_vSetupCharts(U32 nLanguage, BOOLEAN bQuickpane) {
  // Reset first, because choosing the card may set the active device again.
  s_nActiveShoalmapDevice = -1;
  vChooseLakeChartCard(bQuickpane);
  // A file that keeps failing to read restarts the set-up once; after that it
  // is left out, so that the task always comes back to its mailbox.
  bool bRestarted = false;
  for (;;) {
    s_nNumCharts = T_CHART_READB_nInitCharts(s_ChartList, s_MapDirectory);
    T_CHART_vRegisterChartSelectMenuItem();
    H_DATABASE_bUpdateValueBoolean(FCID("IPEN"), U_CHART_CACHE_bSetupPlatinumCharts(), P_NORMAL);
    bool bRestart = false;
    for (S32 j = 0; j < s_nNumCharts; ++j) {
      if (s_ChartList[j].iChartId < 0) continue;
      bool bFits = true;
      // A non-zero result means a read failed inside bSetUpChart. The first failure abandons the
      // whole pass. On the second pass every failing entry is left out and the loop moves on, so
      // there is one restart in total, not one per file.
      if (U_CHART_CACHE_nRecoveryPoint([&] { bFits = bSetUpChart(j, nLanguage); }) != 0) {
        if (!bRestarted) {
          bRestart = true;
          break;
        }
        vLeaveOut(j, "a read failed again after the set-up was restarted");
      } else if (!bFits) {
        vLeaveOut(j, "its tables do not fit beside the chart images");
      }
    }
    if (!bRestart) break;
    bRestarted = true;
    log_me("chart: a chart read failed during the set-up; starting it again");
    // The same teardown order as in a reload: files closed, pointers cleared, card closed, and the
    // memory freed last.
    U_CHART_CACHE_vCloseAllChartFiles();
    vClearTables();
    U_CHART_GENERIC_vChartCardClose();
    T_CHART_vFreeAll();
  }
  // Signalled once no further restart can replace the tables.
  L_SEMA_Signal(SEMA_CHART3D_SETUP);
}

void T_CHART_vReloadCharts(U32 nLanguage, BOOLEAN bQuickpane) {
  H_DATABASE_bUpdateValueBoolean(FCID("IPEN"), FALSE, P_NORMAL);
  // Lowered before the teardown and raised after the set-up. While it is FALSE the panes show the
  // loading notice and do not start a fast map, which would read the map directories being
  // replaced.
  s_bChartsAvailable = FALSE;
  U_CHART_CACHE_vCloseAllChartFiles();
  vClearTables();
  T_NAV_KORVEL_vOnShoalmapCardOpen();
  U_CHART_GENERIC_vChartCardClose();
  T_CHART_vFreeAll();
  T_CHART_vSetupCharts(nLanguage, bQuickpane);
  s_bChartsAvailable = TRUE;
}

// Opens the slot's lake chart if its card is in, else the requested data set. When neither is
// there, the main overlay setting is cleared and the active device and base path stay as they
// were.
void T_CHART_vLoadLeftOrRightCard(U32 nDevice, U32 DepthloomIndex, BOOLEAN bQuickpane) {
  if (bHasLake(nDevice)) {
    vOpen(nDevice);
  } else if (U_CHART_GENERIC_bHasLakeChartData(nDevice, static_cast<DEPTHLOOM_PATH_TYPE>(DepthloomIndex))) {
    U_CHART_GENERIC_vChartCardOpen(nDevice, static_cast<DEPTHLOOM_PATH_TYPE>(DepthloomIndex), CHART_IMAGE_WIDTH,
                                   CHART_IMAGE_HEIGHT);
  } else {
    vWriteU32(FCID("CCAO"), 0);
    return;
  }
  if (!bQuickpane) {
    vWriteU32(FCID("CCAB"), nDevice);
    std::snprintf(sBase_DepthloomPath, sizeof sBase_DepthloomPath, "%u", static_cast<unsigned>(nDevice));
  } else {
    vWriteU32(FCID("CACR"), nDevice);
    vWriteU32(FCID("CARB"), nDevice);
    std::snprintf(sBase_DepthloomPathR, sizeof sBase_DepthloomPathR, "%u", static_cast<unsigned>(nDevice));
  }
  s_nActiveShoalmapDevice = static_cast<int>(nDevice);
  vWriteU32(FCID("CCAO"), 0);
}

BOOLEAN T_CHART_bGetCurrentMapContext(CHART_FILETYPE eChartFileType, POINT *pptCenterMM, MAPCONTEXT2 *pMapContext,
                                      RESOURCECONTEXT2 **ppResourceContext) {
  T_CHART_vInitializeMapContext(pMapContext, CHART_IMAGE_WIDTH, CHART_IMAGE_HEIGHT);
  const FOURCHARID scaleId =
      T_NAV_bIsMyChartPlusChartLeftView(UNKNOWN_VIEW, static_cast<SPLIT_WINDOW_TYPE>(-3)) ? FCID("SNCL") : FCID("SNCS");
  U32 u32Scale = 0;
  // The cast matters: a negative scale stored as unsigned would otherwise look very large and pass
  // the minimum.
  if (!H_DATABASE_bFetchU32(scaleId, &u32Scale, nullptr, nullptr) ||
      static_cast<S32>(u32Scale) < CHART_MIN_SCALE_SHOWN) {
    return FALSE;
  }
  POINT rel{};
  // An open lake-chart card allows an over-zoom of 24 instead of 6.
  const S32 nOverzoom = U_CHART_GENERIC_bIsChartCardOpen() ? 24 : 6;
  if (T_CHART_eChooseView(eChartFileType, static_cast<S32>(u32Scale), pptCenterMM, pMapContext, &rel, nOverzoom,
                          nullptr, nullptr, TRUE) != CH2_OK) {
    return FALSE;
  }
  *ppResourceContext = nullptr;
  // Matched by the device id of the map that was chosen. TRUE is returned even when no entry
  // matches, so the caller must check the context for null. On the FALSE returns above it is not
  // written at all.
  for (RESOURCECONTEXT2 *p : s_pResourceContext) {
    if (p != nullptr && p->iChartDeviceId == pMapContext->sMapHeader.iChartDeviceId) {
      *ppResourceContext = p;
      break;
    }
  }
  return TRUE;
}

// Entries that were left out are still counted, so callers walking the list must expect null
// tables.
S32 T_CHART_nNumCharts(void) { return s_nNumCharts; }
S32 T_CHART_nBestChartScale(S32 j, S32 k) {
  // The directory is needed as well as the scale table, since it holds the map count that bounds
  // k. The answer is -1 for a bad index or an empty entry.
  if (j < 0 || j >= CHART_LIST_ENTRIES || s_nBestChartScale[j] == nullptr || s_MapDirectory[j] == nullptr || k < 0 ||
      k >= s_MapDirectory[j]->iNumOfMaps) {
    return -1;
  }
  return s_nBestChartScale[j][k];
}
// Null stands both for an index out of range and for a chart without this table. This one comes
// from the chart's own directory, the next from the separate port file.
BPTABLE *T_CHART_pBluePagesTable(S32 j) { return j >= 0 && j < CHART_LIST_ENTRIES ? g_pBluePagesTable[j] : nullptr; }
BPTABLE *T_CHART_pBluePagesTable2(S32 j) { return j >= 0 && j < CHART_LIST_ENTRIES ? g_pBluePagesTable2[j] : nullptr; }
