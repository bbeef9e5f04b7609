// The loaded 3-D dataset: opening it with its texture links and its tiles'
// folder, and its tile list with each tile's bounds in Mercator metres, which
// the perspective view outlines (lock 45).
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "DAMLIB/damlib.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "t_chart_3d_frame.h"

namespace {

// Opens a terrain dataset and its texture links, then lists the tiles inside the dataset's bounds
// with their boxes moved from origin-relative to absolute metres. If either file fails to open,
// both are closed and the list is emptied. The tile count and the two arrays beside it are written
// and read under RES_3D_DATASET.
constexpr S32 kMercatorHalfWidth = 20038300, kMercatorWidth = 40076600;
constexpr size_t kDataPathMax = 260;

std::array<U32, CHART_3D_MAX_TILES> s_DatasetTiles{};
std::array<BOX_BOUNDS, CHART_3D_MAX_TILES> s_DatasetTileBounds{};
int s_nDatasetTileCount = 0;

// Whole world widths are taken off or added until x lies within the half width either way:
// 20,100,000 becomes -19,976,600.
S32 s32WrapX(double x) {
  S64 v = static_cast<S64>(x);
  while (v > kMercatorHalfWidth) v -= kMercatorWidth;
  while (v < -kMercatorHalfWidth) v += kMercatorWidth;
  return static_cast<S32>(v);
}

S32 s32Clamp(double v) { return static_cast<S32>(std::clamp(v, -2147483648.0, 2147483647.0)); }

void vClearTiles(void) {
  L_MUTEX_HOLD lock(RES_3D_DATASET);
  s_nDatasetTileCount = 0;
}

}  // namespace

void T_CHART_3D_vCloseDataset(void) {
  CloseTextureLinkFile();
  CloseDataset();
  vClearTiles();
}

BOOLEAN T_CHART_3D_bLoadDataset(CHART_3D_DIR_ENTRY *pEntry) {
  // The last three characters are replaced below, so a shorter name would make the length wrap
  // round. "A.DDS" gives "A.D2T".
  if (pEntry == nullptr || pEntry->filename.size() < 3) return FALSE;
  const std::string &path = pEntry->filename;
  const std::string links = path.substr(0, path.size() - 3) + "D2T";
  bool bOk = OpenDataset(path.c_str()) == 1;
  if (bOk && OpenTextureLinkFile(links.c_str()) != 1) {
    log_me("3-D chart: %s has no texture links", links.c_str());
    bOk = false;
  }
  if (!bOk) {
    log_me("3-D chart: the dataset %s was not loaded", path.c_str());
    T_CHART_3D_vCloseDataset();
    return FALSE;
  }
  double x = 0.0, y = 0.0;
  GetDatasetOrigin(&x, &y);
  pEntry->ptOrigin = POINT{s32Clamp(x), s32Clamp(y)};
  char acPath[kDataPathMax + 4] = {};
  GetDataPath(acPath);
  // The limit is the room left less one for the terminator, so a long path is cut rather than
  // overrun.
  std::strncat(acPath, "3D/", sizeof acPath - std::strlen(acPath) - 1);
  SetDataPath(acPath);

  // Its tiles inside its bounds, each with its bounds after the origin.
  const BOX_BOUNDS &b = pEntry->sChartBounds;
  // This rectangle is in absolute metres and goes with a second argument of 0, while the view
  // update passes an origin-relative one with 1.
  const double rect[4] = {static_cast<double>(b.s32West), static_cast<double>(b.s32South),
                          static_cast<double>(b.s32East), static_cast<double>(b.s32North)};
  // Static storage keeps these 64 KB off the task's stack, so two loads must not run at once.
  static std::array<int32_t, CHART_3D_MAX_TILES> s_aList;
  const int n = std::clamp(GetTilesInRect(rect, 0, s_aList.data(), static_cast<int>(CHART_3D_MAX_TILES)), 0,
                           static_cast<int>(CHART_3D_MAX_TILES));
  L_MUTEX_HOLD lock(RES_3D_DATASET);
  s_nDatasetTileCount = 0;
  for (int i = 0; i < n; ++i) {
    double e[4] = {};
    // A tile without extents is skipped. The separate count keeps both arrays dense and the same
    // index on the same tile.
    if (GetTileExtents(s_aList[static_cast<size_t>(i)], e) == 0) continue;
    s_DatasetTiles[static_cast<size_t>(s_nDatasetTileCount)] = static_cast<U32>(s_aList[static_cast<size_t>(i)]);
    // Only x wraps, y is clamped. A tile from 20,037,000 to 20,041,000 therefore ends with its
    // east at -20,035,600, less than its west.
    s_DatasetTileBounds[static_cast<size_t>(s_nDatasetTileCount)] =
        BOX_BOUNDS{s32Clamp(e[1] + y), s32WrapX(e[0] + x), s32Clamp(e[3] + y), s32WrapX(e[2] + x)};
    ++s_nDatasetTileCount;
  }
  return TRUE;
}

void T_CHART_3D_vGetTilesInCurrentDataset(BOX_BOUNDS **ppBoxes, int *pnCount) {
  L_MUTEX_HOLD lock(RES_3D_DATASET);
  // An empty list gives a null box pointer, and either output may be left out by passing null.
  if (ppBoxes != nullptr) *ppBoxes = s_nDatasetTileCount > 0 ? s_DatasetTileBounds.data() : nullptr;
  if (pnCount != nullptr) *pnCount = s_nDatasetTileCount;
}
