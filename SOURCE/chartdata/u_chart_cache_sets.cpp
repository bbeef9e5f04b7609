// Chart sets: the grouping of the open chart files by their names, and the
// queries on an open file's type, card slot, siblings, name and photos.
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "LSVC/l_path.h"
#include "runtime/h_memory.h"
#include "u_chart_cache_private.h"

namespace {

// The sign is tested as well as the record, because -1, the answer for no sibling, turns into
// 0xFFFFFFFF when cast for the lookup.
bool bOpenEntry(S32 id) {
  const FILE_CONTROL *p = U_CHART_CACHE_psFileControl(static_cast<U32>(id));
  return id >= 0 && p != nullptr && p->device != DEVICE_NONE;
}

const FILE_CONTROL *psOpen(S32 id) {
  return bOpenEntry(id) ? U_CHART_CACHE_psFileControl(static_cast<U32>(id)) : nullptr;
}

// The length of the name before its first '.', or -1 without one.
int nStemLength(const char *pcName) {
  const char *dot = std::strchr(pcName, '.');
  // "REG.NV2" gives 3; a name that starts with its dot gives 0, which still counts as a stem.
  return dot != nullptr ? static_cast<int>(dot - pcName) : -1;
}

// Null for a type without a sibling field, so the grouping records no link to such a file.
S32 *ps32SiblingField(FILE_CONTROL *p, CHART_FILETYPE type) {
  switch (type) {
    case CHART_FILETYPE_NV2:
      return &p->s32EchartIndex;
    case CHART_FILETYPE_BP2:
      return &p->s32BluePages2Index;
    case CHART_FILETYPE_PSG:
      return &p->s32PsgIndex;
    case CHART_FILETYPE_PP:
      return &p->s32PanphoIndex;
    case CHART_FILETYPE_AP:
      return &p->s32ApIndex;
    default:
      return nullptr;
  }
}

S32 s32Sibling(S32 id, S32 FILE_CONTROL::*field) {
  const FILE_CONTROL *p = psOpen(id);
  return p != nullptr ? p->*field : -1;
}

}  // namespace

// Links files by writing table indexes into each other's records: with REG.NV2 at 0 and reg.BP2 at
// 1, both on cards, both records get s32EchartIndex 0 and s32BluePages2Index 1. The count stops at
// the first entry that is not open, so files behind a gap are not grouped. TRUE means that some
// counted file is not NV2.
BOOLEAN U_CHART_CACHE_bSetupPlatinumCharts(void) {
  S32 count = 0;
  while (bOpenEntry(count)) ++count;
  BOOLEAN bOtherTypes = FALSE;
  for (S32 i = 0; i < count; ++i) {
    FILE_CONTROL *pFile = U_CHART_CACHE_psChartSetEntry(static_cast<U32>(i));
    if (pFile->eChartFileType != CHART_FILETYPE_NV2) bOtherTypes = TRUE;
    const int stem = nStemLength(pFile->cFileName);
    // A file off the cards or without a dot stands alone: it becomes its own chart index whatever
    // its type, and its other sibling fields stay as they were.
    if (pFile->device != DEVICE_MMC || stem < 0) {
      pFile->s32EchartIndex = i;
      continue;
    }
    // The scan includes the file itself, which is how it gets its own index. If two files share
    // stem and type, the later one wins.
    for (S32 j = 0; j < count; ++j) {
      const FILE_CONTROL *pOther = U_CHART_CACHE_psFileControl(static_cast<U32>(j));
      // Whole stems: a shorter name must not take the files of a longer one
      // that merely begins like it (REG.NV2 and REGION.BP2 are two charts).
      if (pOther->device != DEVICE_MMC || nStemLength(pOther->cFileName) != stem ||
          strncasecmp(pFile->cFileName, pOther->cFileName, static_cast<size_t>(stem)) != 0) {
        continue;
      }
      if (S32 *pField = ps32SiblingField(pFile, pOther->eChartFileType)) *pField = j;
    }
  }
  return bOtherTypes;
}

CHART_FILETYPE U_CHART_CACHE_eGetChartFileType(S32 s32ChartId) {
  const FILE_CONTROL *p = psOpen(s32ChartId);
  return p != nullptr ? p->eChartFileType : CHART_FILETYPE_UNKNOWN;
}

S32 U_CHART_CACHE_s32GetChartDevice(S32 s32ChartId) {
  const FILE_CONTROL *p = psOpen(s32ChartId);
  return p != nullptr ? p->unit : 0;
}

S32 U_CHART_CACHE_s32GetNV2ChartId(S32 id) { return s32Sibling(id, &FILE_CONTROL::s32EchartIndex); }
S32 U_CHART_CACHE_s32GetBP2ChartId(S32 id) { return s32Sibling(id, &FILE_CONTROL::s32BluePages2Index); }
S32 U_CHART_CACHE_s32GetPSGChartId(S32 id) { return s32Sibling(id, &FILE_CONTROL::s32PsgIndex); }
S32 U_CHART_CACHE_s32GetPPChartId(S32 id) { return s32Sibling(id, &FILE_CONTROL::s32PanphoIndex); }
S32 U_CHART_CACHE_s32GetAPChartId(S32 id) { return s32Sibling(id, &FILE_CONTROL::s32ApIndex); }

// The buffer must hold as many bytes as cFileName. An id that is not open gives an empty string,
// still with TRUE.
BOOLEAN U_CHART_CACHE_bGetChartFilename(S32 s32ChartId, char *pcBuffer) {
  const FILE_CONTROL *p = psOpen(s32ChartId);
  // sizeof does not evaluate p, so a null p is fine here.
  std::snprintf(pcBuffer, sizeof p->cFileName, "%s", p != nullptr ? p->cFileName : "");
  return TRUE;
}

// The caller owns the returned block and releases it with H_MEMORY_vFree.
char *U_CHART_CACHE_pComposeAerialPhotoName(S32 s32ChartId, const char *pcPhotoName) {
  const FILE_CONTROL *p = psOpen(s32ChartId);
  if (p == nullptr || pcPhotoName == nullptr) return nullptr;
  char root[32];
  if (p->device == DEVICE_MMC) {
    std::snprintf(root, sizeof root, "/mnt/mmc%d/", p->unit);
  } else {
    std::snprintf(root, sizeof root, "/usr/velmar/");
  }
  // Measures first: for unit 0 and "A.JPG" n is 10 + 24 + 5 = 39, so 40 bytes are fetched with the
  // terminator. Both format strings must stay identical.
  const int n = std::snprintf(nullptr, 0, "%sRODUVIDI/CHARTS/TOPDOWN/%s", root, pcPhotoName);
  char *pcPath = static_cast<char *>(H_MEMORY_pvMalloc(static_cast<U32>(n) + 1));
  std::snprintf(pcPath, static_cast<size_t>(n) + 1, "%sRODUVIDI/CHARTS/TOPDOWN/%s", root, pcPhotoName);
  return pcPath;
}

BOOL ap_CheckFile(SINT iChartId, const char *pcRelativePath) {
  char *pcPath = U_CHART_CACHE_pComposeAerialPhotoName(iChartId, pcRelativePath);
  if (pcPath == nullptr) return 0;
  FILE *pFile = std::fopen(L_PATH_Board(pcPath).c_str(), "r");
  // Freed before the result is tested, so both outcomes release the path.
  H_MEMORY_vFree(pcPath);
  if (pFile == nullptr) return 0;
  std::fclose(pFile);
  return 1;
}
