// The 3-D chart task's directory of terrain datasets on the chart cards
// (at most 64, in folder order) and the choice of the one under the view:
// bounds are strict, so a centre on the shared edge of two datasets belongs
// to neither.
#include <dirent.h>
#include <strings.h>

#include <array>
#include <string>

#include "DAMLIB/damlib.h"
#include "LSVC/l_path.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "fcid.h"
#include "t_chart_3d_frame.h"

namespace {

// Builds a table of the terrain datasets on two card slots and finds the one under a given centre.
// A scan clears the table and appends slot 0 before slot 1, so an index or entry pointer taken
// earlier may mean another dataset afterwards. Lookups go through the filled part only, and the
// first match wins.
std::array<CHART_3D_DIR_ENTRY, CHART_3D_MAX_DATASETS> s_Chart3dDirectory{};
U32 s_u32Num3dCharts = 0;

bool bFetchU32(const char (&id)[5], U32 *p) {
  // The fetch can succeed on a value marked invalid, so both answers must be true before *p
  // counts.
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(FCID(id), p, &bValid, nullptr) && bValid;
}

bool bIsDataset(const char *pcName) {
  const size_t n = std::char_traits<char>::length(pcName);
  // At least one character must stand before the extension: ".DDS" is refused, "a.dds" accepted,
  // since letter case is ignored.
  return n > 4 && pcName[n - 4] == '.' && strcasecmp(pcName + n - 3, "DDS") == 0;
}

void vScanCard(S32 nSlot) {
  const std::string folder = "/mnt/mmc" + std::to_string(nSlot) + "/RODUVIDI/CHARTS/";
  // Only the directory call gets the board's path. The entries and the terrain library get the
  // platform path.
  DIR *pDir = opendir(L_PATH_Board(folder.c_str()).c_str());
  if (pDir == nullptr) return;
  while (const dirent *e = readdir(pDir)) {
    // The limit is shared by both slots: 60 datasets from slot 0 leave room for 4 from slot 1.
    if (s_u32Num3dCharts >= CHART_3D_MAX_DATASETS) break;
    if (!bIsDataset(e->d_name)) continue;
    const std::string path = folder + e->d_name;
    double ext[4] = {};
    // This comes before a table place is taken, so a file without a readable extent leaves no gap.
    if (ReadDatasetExtents(path.c_str(), ext) == 0) {
      log_me("3-D chart: %s is not a terrain dataset", path.c_str());
      continue;
    }
    CHART_3D_DIR_ENTRY &d = s_Chart3dDirectory[s_u32Num3dCharts++];
    // The extents come west first and the box is filled south first; the casts drop fractions of a
    // metre.
    d.sChartBounds = BOX_BOUNDS{static_cast<S32>(ext[1]), static_cast<S32>(ext[0]), static_cast<S32>(ext[3]),
                                static_cast<S32>(ext[2])};
    // The real origin is known only once the dataset is opened, and the load fills it in.
    d.ptOrigin = POINT{0, 0};
    d.filename = path;
    d.nDevice = nSlot;
  }
  closedir(pDir);
}

}  // namespace

void T_CHART_3D_vScan3dCharts(void) {
  for (CHART_3D_DIR_ENTRY &d : s_Chart3dDirectory) d = CHART_3D_DIR_ENTRY{};
  s_u32Num3dCharts = 0;
  U32 u32Source = 0;
  // An unreadable source counts as 0, which admits both cards.
  if (!bFetchU32("SCSL", &u32Source)) u32Source = 0;
  for (S32 nSlot = 0; nSlot < 2; ++nSlot) {
    U32 u32Card = 0;
    // A card whose state cannot be read is treated as absent.
    if (!bFetchU32(nSlot == 0 ? "CSD0" : "CSD1", &u32Card) || u32Card == 0) continue;
    // A source that names the right card leaves the left card's datasets out.
    if (nSlot == 0 && u32Source != 0 && u32Source != 2 && u32Source != 3) continue;
    vScanCard(nSlot);
  }
}

U32 T_CHART_3D_u32Num3dCharts(void) { return s_u32Num3dCharts; }

const CHART_3D_DIR_ENTRY *T_CHART_3D_pDirEntry(U32 u32Index) {
  return u32Index < s_u32Num3dCharts ? &s_Chart3dDirectory[u32Index] : nullptr;
}

BOOLEAN T_CHART_3D_bContainsStrictly(const BOX_BOUNDS *pBox, POINT pt) {
  if (pBox == nullptr) return FALSE;
  // With west 0 and east 100, x = 99 is inside and x = 100 is not. A box whose west exceeds its
  // east holds no point.
  return pt.x > pBox->s32West && pt.x < pBox->s32East && pt.y > pBox->s32South && pt.y < pBox->s32North ? TRUE
                                                                                                         : FALSE;
}

S32 T_CHART_3D_nFindDataset(POINT ptCentre) {
  // Where datasets overlap, the earlier entry is chosen, so slot 0 goes before slot 1.
  for (U32 i = 0; i < s_u32Num3dCharts; ++i)
    if (T_CHART_3D_bContainsStrictly(&s_Chart3dDirectory[i].sChartBounds, ptCentre)) return static_cast<S32>(i);
  return -1;
}

BOOLEAN T_CHART_3D_bScaleShows3D(S32 nChartScale) {
  return nChartScale >= CHART_3D_FIRST_SCALE && nChartScale <= CHART_3D_LAST_SCALE ? TRUE : FALSE;
}
