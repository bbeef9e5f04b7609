// The card scan: which chart files the two card slots and the internal
// storage hold, opened through the block cache with the map directory of
// each chart cell loaded, which slots hold chart cards, and each card's chart
// name in 'CCHA' / 'CCH1'.
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include "LSVC/l_path.h"
#include "LSVC/l_utils.h"
#include "LSVC/linux_fs.h"
#include "chart/u_chart_generic.h"
#include "database/h_database.h"
#include "t_chart_private.h"

const char *const s_NandChartConfig[] = {
    "TST55F12.nv2", "TST56F12.nv2",
    "TST54F12.nv2", "TST52F64.nv2",
    "TST71F12.nv2", "PL022G64.nv2",
    "world.nv2",    "AR-AL.nv2",
    "CENTRAL.nv2",  "DE-TN.nv2",
    "IL-IN-OH.nv2", "ME-PA.nv2",
    "MI.nv2",       "ND-SD.nv2",
    "NMN.nv2",      "NM-TX.nv2",
    "NWEST.nv2",    "SC-GA-FL.nv2",
    "SMN-IA.nv2",   "WEST.nv2",
    "WI.nv2",       "",
};

namespace {

typedef struct tag_CHART_DEVICE_TYPE {
  BOOLEAN bChart;
  BOOLEAN bFishNChip;
} CHART_DEVICE_TYPE;

CHART_DEVICE_TYPE s_aChartDeviceType[2];
char cFirstChartName[2][9];

constexpr FOURCHARID kPresent[2] = {FCID("CSD0"), FCID("CSD1")};
constexpr FOURCHARID kName[2] = {FCID("CCHA"), FCID("CCH1")};

struct FILE_KIND {
  const char *ext;
  CHART_FILETYPE type;
  U8 selectSlot0, selectSlot1;
  bool directory;  // its map directory is loaded
};

// In the order the extensions are tested.
constexpr FILE_KIND kKinds[] = {
    {"NV2", CHART_FILETYPE_NV2, CHART_SELECT_BOTTOMCHART, CHART_SELECT_TOPCHART, true},
    {"NV3", CHART_FILETYPE_NV2, CHART_SELECT_BOTTOMFISHNCHIP, CHART_SELECT_TOPFISHNCHIP, true},
    {"BP2", CHART_FILETYPE_BP2, 0, 0, false},
    {"PSG", CHART_FILETYPE_PSG, 0, 0, true},
    {"PP", CHART_FILETYPE_PP, 0, 0, true},
    {"AP", CHART_FILETYPE_AP, 0, 0, false},
};

const FILE_KIND *psKindOf(const char *pcName) {
  const char *dot = std::strrchr(pcName, '.');
  if (dot == nullptr) return nullptr;
  for (const FILE_KIND &k : kKinds) {
    if (strcasecmp(dot + 1, k.ext) == 0) return &k;
  }
  return nullptr;
}

// The name up to its first '.', at most 8 characters, in upper case.
void vTakeName(char *pcOut, const char *pcName) {
  size_t n = 0;
  while (n < 8 && pcName[n] != '\0' && pcName[n] != '.') {
    pcOut[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(pcName[n])));
    ++n;
  }
  pcOut[n] = '\0';
}

void vPublishName(U32 slot, bool bFound) {
  H_DATABASE_bUpdateEverythingVoidPointer(kName[slot], bFound ? cFirstChartName[slot] : nullptr, P_NORMAL, D_POINTER,
                                          nullptr, DB_TIMEOUT_NEVER);
}

// The name a slot's scan ended with, logged when it changed since the last scan.
void vLogName(U32 slot, const char *pcName) {
  static char s_acLogged[2][12];
  const char *pcNow = pcName != nullptr ? pcName : "";
  if (std::strncmp(s_acLogged[slot], pcNow, sizeof s_acLogged[slot]) == 0) return;
  std::snprintf(s_acLogged[slot], sizeof s_acLogged[slot], "%s", pcNow);
  if (pcNow[0] != '\0') {
    log_me("chart: the card in slot %u is %s", static_cast<unsigned>(slot), pcNow);
  } else {
    log_me("chart: no chart card name in slot %u", static_cast<unsigned>(slot));
  }
}

enum class LOAD { kLoaded, kFailed, kNoRoom };

// Loads the map directory of the file open under the entry into memory of the
// chart task. kFailed: the library reported an error or a read failed;
// kNoRoom: its tables would leave no chart image.
LOAD eLoadDirectory(CHARTCONFIG2 *pEntry, MAPDIRECTORY2 **ppDirectory, const char *pcName) {
  SINT count = 0;
  ERRORCODE e = CH2_OK;
  if (U_CHART_CACHE_nRecoveryPoint([&] { e = ch2_GetMapDirectoryCount(pEntry, &count); }) != 0 || e != CH2_OK ||
      count < 0) {
    return LOAD::kFailed;
  }
  void *pDirMemory = chart::pvTryMalloc(sizeof(MAPDIRECTORY2));
  void *pHeaderMemory =
      pDirMemory != nullptr
          ? chart::pvTryMalloc(static_cast<U32>(sizeof(MAPHEADER2)) * static_cast<U32>(count ? count : 1))
          : nullptr;
  if (pHeaderMemory == nullptr) {
    log_me("chart: %s left out: its map directory of %d maps does not fit beside the chart images", pcName,
           static_cast<int>(count));
    return LOAD::kNoRoom;
  }
  auto *pDir = new (pDirMemory) MAPDIRECTORY2{};
  pDir->sMapHeader = static_cast<MAPHEADER2 *>(pHeaderMemory);
  pDir->iMaxMaps = count;
  SINT loaded = 0;
  if (U_CHART_CACHE_nRecoveryPoint([&] {
        e = ch2_ClearMapDirectory(pDir);
        if (e == CH2_OK) e = ch2_LoadMapDirectory(pEntry, pDir, &loaded);
      }) != 0 ||
      e != CH2_OK) {
    return LOAD::kFailed;
  }
  *ppDirectory = pDir;
  return LOAD::kLoaded;
}

// Opens one file into the next entry; the entries used and the files taken
// from the card move on as the file's kind says.
void vTakeFile(const char *pcPath, const char *pcName, CHART_DEVICE device, const FILE_KIND &kind, U8 u8Select,
               bool bRemovable, CHARTCONFIG2 *pList, MAPDIRECTORY2 **ppDirs, S32 *pnUsed, S32 *pnTaken) {
  CHARTCONFIG2 *pEntry = &pList[*pnUsed];
  const U32 id = U_CHART_CACHE_u32OpenChartFile(device, pcPath, kind.type);
  pEntry->iChartId = id == CHART_ID_NONE ? -1 : static_cast<SINT>(id);
  pEntry->ucChartSelectFileType = u8Select;
  if (!kind.directory) {
    pEntry->bDeviceIsRemovable = bRemovable ? 1 : 0;
    ++*pnUsed;
    ++*pnTaken;
    return;
  }
  if (id == CHART_ID_NONE) {
    // The entry is free for the next file; it takes that file's own type.
    pEntry->ucChartSelectFileType = 0;
    return;
  }
  switch (eLoadDirectory(pEntry, &ppDirs[*pnUsed], pcName)) {
    case LOAD::kLoaded:
      pEntry->bDeviceIsRemovable = bRemovable ? 1 : 0;
      ++*pnUsed;
      ++*pnTaken;
      break;
    case LOAD::kFailed:
      // Marked absent, counted; the file itself is closed, so that its id and
      // cached blocks are free again before the next reload.
      log_me("chart: %s left out: its map directory cannot be read", pcName);
      U_CHART_CACHE_vCloseChartFile(id);
      pEntry->iChartId = -1;
      ++*pnUsed;
      break;
    case LOAD::kNoRoom:
      U_CHART_CACHE_vCloseChartFile(id);
      pEntry->iChartId = -1;
      pEntry->ucChartSelectFileType = 0;
      break;
  }
}

void vScanSlot(U32 slot, CHARTCONFIG2 *pList, MAPDIRECTORY2 **ppDirs, S32 *pnUsed) {
  s_aChartDeviceType[slot] = CHART_DEVICE_TYPE{FALSE, FALSE};
  bool bNameFound = false;
  cFirstChartName[slot][0] = '\0';
  BOOLEAN bPresent = FALSE;
  if (!H_DATABASE_bFetchBoolean(kPresent[slot], &bPresent, nullptr, nullptr) || !bPresent) {
    // An empty slot has no chart name: a card taken out must not leave its
    // name behind.
    vPublishName(slot, false);
    vLogName(slot, nullptr);
    return;
  }
  if (U_CHART_GENERIC_bHasLakeChartData(slot, DEPTHLOOM_BASE)) {
    s_aChartDeviceType[slot].bChart = TRUE;
    char *pcName = U_CHART_GENERIC_pcChartCardName(slot);
    H_DATABASE_bUpdateEverythingVoidPointer(kName[slot], pcName, P_NORMAL, D_POINTER, nullptr, DB_TIMEOUT_NEVER);
    vLogName(slot, pcName);
    return;
  }
  char root[32];
  std::snprintf(root, sizeof root, "/mnt/mmc%u/", static_cast<unsigned>(slot));
  if (VELMAR_DIR *pDir = FS_OpenDir(L_PATH_Board(root).c_str())) {
    while (VELMAR_DIRENT *pEnt = FS_ReadDir(pDir)) {
      U8 attr = 0;
      FS_DirEnt2Attr(pEnt, &attr);
      if ((attr & FS_ATTR_DIRECTORY) != 0 || FS_DirEnt2Size(pEnt) != 0) continue;
      char name[FS_PATH_MAX];
      FS_DirEnt2Name(pEnt, name);
      vTakeName(cFirstChartName[slot], name);
      bNameFound = true;
      break;
    }
    FS_CloseDir(pDir);
  }
  const std::string folder = std::string(root) + "RODUVIDI/CHARTS/";
  VELMAR_DIR *pDir = FS_OpenDir(L_PATH_Board(folder.c_str()).c_str());
  if (pDir == nullptr) {
    vPublishName(slot, bNameFound);
    vLogName(slot, bNameFound ? cFirstChartName[slot] : nullptr);
    return;
  }
  S32 nTaken = 0;
  while (nTaken < CHART_CARD_FILES && *pnUsed < CHART_LIST_ENTRIES) {
    VELMAR_DIRENT *pEnt = FS_ReadDir(pDir);
    if (pEnt == nullptr) break;
    U8 attr = 0;
    FS_DirEnt2Attr(pEnt, &attr);
    if ((attr & FS_ATTR_DIRECTORY) != 0) continue;
    char name[FS_PATH_MAX];
    FS_DirEnt2Name(pEnt, name);
    const FILE_KIND *pKind = psKindOf(name);
    if (pKind == nullptr) continue;
    const std::string path = folder + name;
    const bool bCell = pKind->type == CHART_FILETYPE_NV2;
    const U8 u8Select = bCell ? (slot == 0 ? pKind->selectSlot0 : pKind->selectSlot1) : 0;
    vTakeFile(path.c_str(), name, DEVICE_MMC, *pKind, u8Select, true, pList, ppDirs, pnUsed, &nTaken);
    if (bCell) {
      if (pKind == &kKinds[0]) s_aChartDeviceType[slot].bChart = TRUE;
      if (pKind == &kKinds[1]) s_aChartDeviceType[slot].bFishNChip = TRUE;
      if (!bNameFound) {
        vTakeName(cFirstChartName[slot], name);
        bNameFound = true;
      }
    }
    vPublishName(slot, bNameFound);
  }
  FS_CloseDir(pDir);
  vPublishName(slot, bNameFound);
  vLogName(slot, bNameFound ? cFirstChartName[slot] : nullptr);
}

}  // namespace

S32 T_CHART_READB_nInitCharts(CHARTCONFIG2 *pChartList, MAPDIRECTORY2 **ppMapDirectory) {
  for (S32 i = 0; i < CHART_LIST_ENTRIES; ++i) {
    pChartList[i].iChartId = -1;
    pChartList[i].bDeviceIsRemovable = 0;
    pChartList[i].ucChartSelectFileType = 0;
    ppMapDirectory[i] = nullptr;
  }
  S32 nUsed = 0;
  for (U32 slot = 0; slot < 2; ++slot) vScanSlot(slot, pChartList, ppMapDirectory, &nUsed);
  S32 nBuiltIn = 0;
  for (S32 n = 0; s_NandChartConfig[n][0] != '\0' && nUsed < CHART_LIST_ENTRIES && nBuiltIn <= CHART_BUILTIN_MAX; ++n) {
    const std::string path = std::string("/usr/velmar/RODUVIDI/CHARTS/") + s_NandChartConfig[n];
    S32 nTaken = 0;
    const S32 before = nUsed;
    vTakeFile(path.c_str(), s_NandChartConfig[n], DEVICE_MOVINAND, kKinds[0], CHART_SELECT_INTERNAL, false, pChartList,
              ppMapDirectory, &nUsed, &nTaken);
    if (nTaken > 0) {
      ++nBuiltIn;
    } else if (nUsed == before) {
      pChartList[nUsed].ucChartSelectFileType = 0;
    }
  }
  return nUsed;
}

BOOLEAN T_CHART_READB_bIsChartCard(U32 u32Slot) { return u32Slot < 2 ? s_aChartDeviceType[u32Slot].bChart : FALSE; }
BOOLEAN T_CHART_READB_bIsFishNChipCard(U32 u32Slot) {
  return u32Slot < 2 ? s_aChartDeviceType[u32Slot].bFishNChip : FALSE;
}
