// The choice of the terrain tiles around the 3-D view's camera: the tile
// under it, the water height there (the level drawn at height 0), and the
// tiles within 12 to 16 km ordered nearest first.
#include <algorithm>
#include <array>

#include "DAMLIB/damlib.h"
#include "chart/t_chart_data.h"
#include "chart3d/t_chart_3d.h"
#include "nav/t_nav_overlay.h"
#include "t_chart_3d_frame.h"
#include "t_chart_3d_view.h"
#include "tsdisplay/tsDisplay.h"

namespace {

// Each update sets the terrain library's camera over the view's centre, finds the tile beneath it,
// stores the water height there in the view and lists the tiles around it in drawing order. The
// tiles found are also remembered in the library's own order, so that an unchanged set ends the
// update early and tiles that dropped out can be kicked from the renderer. Tile indexes belong to
// the open dataset, so the reset has to come between two datasets.
constexpr S32 kMaxTiles = 64;
constexpr float kScreenError = 22.0f, kFieldOfView = 60.0f;
constexpr S32 kScreenWidth = 800;
constexpr double kReachBefore = 12288.0, kReachAfter = 16384.0;
constexpr std::array<double, 4> kProbes = {512.0, 1536.0, 2560.0, 3584.0};

std::array<U32, kMaxTiles> s_u32TileIdxArray{};
std::array<int32_t, kMaxTiles> s_u32LastTileIdxArray{};
S32 s_nLastNumTiles = 0;
S32 g_LastCenterTile = -1;
BOOLEAN s_bReload = FALSE;

// The height (damFixed) under a dataset point, when the library has one.
bool bHeightAt(double x, double y, S32 *pnHeight) {
  // z2 is a second part of the height and is added unless it carries the no-height mark: z = 500
  // with z2 = 20 gives 520, with z2 marked 500. On failure *pnHeight stays untouched.
  S32 z = 0, z2 = 0;
  if (GetZValue(x, y, 1, &z, &z2, nullptr) != 1 || z == kDamNoHeight) return false;
  *pnHeight = z + (z2 == kDamNoHeight ? 0 : z2);
  return true;
}

BOX_BOUNDS tBox(int32_t nTile) {
  // The extents come as west, south, east, north, while the box is filled south first, hence the
  // crossed indexes below.
  double e[4] = {0, 0, 0, 0};
  GetTileExtents(nTile, e);
  // Casting a double outside the S32 range is undefined, so the value is clamped first.
  auto s32 = [](double v) { return static_cast<S32>(std::clamp(v, -2.0e9, 2.0e9)); };
  return BOX_BOUNDS{s32(e[1]), s32(e[0]), s32(e[3]), s32(e[2])};
}

}  // namespace

const U32 *T_CHART_3D_pu32TilesInView(void) { return s_u32TileIdxArray.data(); }
BOOLEAN T_CHART_3D_bReloadPending(void) { return s_bReload; }
void T_CHART_3D_vKickTilesInView(S32 nCount) {
  std::array<int32_t, kMaxTiles> aKick{};
  // A count above 64 would read past the list, and a negative one kicks nothing.
  const S32 n = std::clamp<S32>(nCount, 0, kMaxTiles);
  for (S32 i = 0; i < n; ++i) aKick[static_cast<size_t>(i)] = static_cast<int32_t>(s_u32TileIdxArray[static_cast<size_t>(i)]);
  if (n > 0) tsDisplay_KickTiles(T_CHART_3D_pDisplay(), aKick.data(), n);
}
void T_CHART_3D_vResetDamView(void) {
  T_CHART_3D_vForgetFailedTiles();
  // With no last tiles, the next update kicks none of the old indexes and starts its water height
  // from 0.
  s_nLastNumTiles = 0;
  g_LastCenterTile = -1;
  s_bReload = FALSE;
}

void T_CHART_3D_vUpdateDamView(struct tag_NAV_VIEW_INFO *pNVI) {
  if (pNVI == nullptr) return;
  // Positions are taken relative to the dataset's origin. Widening to S64 first keeps the
  // subtraction from overflowing before the wrap.
  const double dx = T_CHART_nWrapX(static_cast<S64>(pNVI->ptOffsetCenterMM.x) - pNVI->ptDataOrigin.x);
  const double dy = static_cast<double>(pNVI->ptOffsetCenterMM.y) - pNVI->ptDataOrigin.y;
  SetVerticalExageration(static_cast<float>(pNVI->u32VerticalExaggeration));
  SetScreenError(kScreenError);
  SetFieldOfViewParams(kFieldOfView, kFieldOfView, kScreenWidth);
  SetCameraPos(static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(pNVI->nEyeOffsetMM / 2));
  SetCameraViewDirection(0.0f, 0.0f, -1.0f);

  const int nCenter = GetTileByPos(dx, dy, 1);
  pNVI->nCenterTile = nCenter;
  if (s_nLastNumTiles == 0) pNVI->nWaterHeightFixed = 0;
  if (nCenter >= 0) {
    S32 nHeight = 0;
    bool bFound = bHeightAt(dx, dy, &nHeight);
    // The first lookup may fail because the centre tile is not loaded, so it is loaded and asked
    // again.
    if (!bFound && LoadTile(nCenter) == 1) bFound = bHeightAt(dx, dy, &nHeight);
    const BOX_BOUNDS c = tBox(nCenter);
    // The last resort is a 4 x 4 grid of points from the tile's south-west corner, 1,024 m apart.
    // The first one with a height wins, and if none has one the view keeps its earlier water
    // height.
    for (double py : kProbes) {
      for (double px : kProbes) {
        if (!bFound) bFound = bHeightAt(c.s32West + px, c.s32South + py, &nHeight);
      }
    }
    if (bFound) pNVI->nWaterHeightFixed = nHeight;
  }
  if (nCenter < 0) {
    pNVI->nWaterHeightFixed = 0;
    pNVI->nNumTiles = 0;
    return;
  }
  if (nCenter != g_LastCenterTile) {
    g_LastCenterTile = nCenter;
    s_bReload = TRUE;
  }

  const BOX_BOUNDS c = tBox(nCenter);
  const double mx = (static_cast<double>(c.s32West) + c.s32East) / 2, my = (static_cast<double>(c.s32South) + c.s32North) / 2;
  // The rectangle hangs on the middle of the centre tile, not on the camera, so it stays put while
  // the camera moves within one tile. A middle at 2,048 gives -10,240 to 18,432.
  const double rect[4] = {mx - kReachBefore, my - kReachBefore, mx + kReachAfter, my + kReachAfter};
  std::array<int32_t, kMaxTiles> aFound{};
  const S32 nFound = std::clamp(GetTilesInRect(rect, 1, aFound.data(), kMaxTiles), 0, kMaxTiles);
  if (nFound == s_nLastNumTiles && std::equal(aFound.begin(), aFound.begin() + nFound, s_u32LastTileIdxArray.begin()))
    return;

  // Tiles that left the list leave the renderer's caches.
  std::array<int32_t, kMaxTiles> aKick{};
  S32 nKick = 0;
  // If the last list was 5, 6, 7 and the new one is 6, 7, 8, only 5 is kicked.
  for (S32 i = 0; i < s_nLastNumTiles; ++i) {
    if (std::find(aFound.begin(), aFound.begin() + nFound, s_u32LastTileIdxArray[static_cast<size_t>(i)]) ==
        aFound.begin() + nFound)
      aKick[static_cast<size_t>(nKick++)] = s_u32LastTileIdxArray[static_cast<size_t>(i)];
  }
  if (nKick > 0) tsDisplay_KickTiles(T_CHART_3D_pDisplay(), aKick.data(), nKick);

  std::array<U32, kMaxTiles> aIds{};
  std::array<BOX_BOUNDS, kMaxTiles> aBoxes{};
  for (S32 i = 0; i < nFound; ++i) {
    aIds[static_cast<size_t>(i)] = static_cast<U32>(aFound[static_cast<size_t>(i)]);
    aBoxes[static_cast<size_t>(i)] = tBox(aFound[static_cast<size_t>(i)]);
  }
  pNVI->nNumTiles = T_CHART_3D_nOrderTiles(aIds.data(), aBoxes.data(), nFound, static_cast<S32>(dx),
                                           static_cast<S32>(dy), s_u32TileIdxArray.data());
  // The library's order is kept here, since the next comparison is made position by position. Its
  // count can exceed nNumTiles, because ordering leaves out far tiles.
  s_u32LastTileIdxArray = aFound;
  s_nLastNumTiles = nFound;
}
