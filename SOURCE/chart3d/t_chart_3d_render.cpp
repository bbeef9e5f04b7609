// One step of the 3-D view's frame: the tiles in view drawn nearest first,
// at most one newly loaded tile a step (none while the cursor moves), the
// colour key and the perspective overlay over the picture, and the picture
// published under lock 42 after every step so the view grows tile by tile.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "DAMLIB/damlib.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "Platform/dd_egl.h"
#include "chart/t_chart_highway.h"
#include "database/h_database.h"
#include "fcid.h"
#include "graphics/g_bitmap.h"
#include "imagery/iit_toolkit.h"
#include "nav/t_nav_overlay.h"
#include "t_chart_3d_frame.h"
#include "t_chart_3d_view.h"
#include "tsdisplay/tsDisplay.h"

namespace {

constexpr S32 kTexture = TS_TILE_TEXTURE_SIZE;
constexpr U32 kMaxVertices = 12384;
// The custom colour entries of the perspective views: 6 is the clear colour.
constexpr S32 kClearColourEntry = 6;
constexpr size_t kPathMax = 300;

std::array<U8, kTexture * kTexture> s_ShadeMap{};
std::array<U8, kTexture * kTexture> s_HeightMap{};
std::array<U16, kTexture * kTexture> s_PhotoMap{};
std::array<U16, kTexture * kTexture> fakeTexture{};
std::array<int32_t, 16384 * 3> tmpFixedVerts{};
std::array<int32_t, 32768> tmpTexCoords{};

// Tiles of the dataset that did not load: skipped, not tried again every
// frame, until the tiles are chosen anew.
std::array<int, 64> s_aFailedTiles{};
size_t s_nFailedTiles = 0;

bool bFailedBefore(int nTile) {
  return std::find(s_aFailedTiles.begin(), s_aFailedTiles.begin() + static_cast<std::ptrdiff_t>(s_nFailedTiles),
                   nTile) != s_aFailedTiles.begin() + static_cast<std::ptrdiff_t>(s_nFailedTiles);
}

// Only a tile of the open dataset: a tile the library does not know has
// nothing to be left out of.
void vRememberFailure(int nTile) {
  if (nTile < 0 || nTile >= GetTileNum()) return;
  if (s_nFailedTiles < s_aFailedTiles.size()) s_aFailedTiles[s_nFailedTiles++] = nTile;
}

bool bPhotosOn(void) {
  BOOLEAN b = FALSE, bValid = FALSE;
  return H_DATABASE_bFetchBoolean(FCID("SP3O"), &b, &bValid, nullptr) && bValid && b;
}

bool bReadMap(int nTile, int nKind, U8 *pMap) {
  DamTextureInfo info{};
  if (GetTextureInfo(nTile, nKind, &info) != 1 || info.present == 0 || info.width != kTexture ||
      info.height != kTexture || info.bytesPerPixel != 1) {
    return false;
  }
  DamTexture t{};
  t.width = kTexture;
  t.height = kTexture;
  t.image = pMap;
  t.bytesPerPixel = 1;
  return ReadTexture(nTile, nKind, &t) == 1;
}

// The tile's photo into the photo map: the level-2 link first, then level 1;
// only photos of 256 (enlarged) or 512 pixels fit the map.
bool bReadPhoto(int nTile, BOOLEAN *pbEnlarge) {
  char acName[17] = {};
  int32_t x = 0, y = 0, w = 0, h = 0;
  bool bLinked = false;
  for (int nLevel : {2, 1}) {
    if (GetTextureLink(nTile, nLevel, acName, &x, &y, &w, &h) == 1 && acName[0] != '\0') {
      bLinked = true;
      break;
    }
  }
  if (!bLinked) return false;
  if (!T_CHART_3D_bPhotoSizeUsable(w, pbEnlarge) || h != w) {
    log_me("3-D chart: the photo %s of tile %d is %d x %d pixels, drawn without it", acName, nTile, w, h);
    return false;
  }
  char acPath[kPathMax] = {};
  GetDataPath(acPath);
  std::string path = acPath;
  // The data path ends in the tiles' folder "3D/"; photos lie beside it.
  if (path.size() >= 3 && path.compare(path.size() - 3, 3, "3D/") == 0) path.resize(path.size() - 3);
  path += std::string("TopDown/") + acName + ".tpg";
  ItlImage img{};
  img.data = reinterpret_cast<unsigned char *>(s_PhotoMap.data());
  img.width = w;
  img.height = w;
  img.depth = 2;
  img.imageSize = static_cast<unsigned int>(w * w * 2);
  const ItlRect src{x, y, w, h};
  const ItlRect dst{0, 0, w, w};
  iitError e = 0;
  {
    L_MUTEX_HOLD lock(RES_IMAGERY);
    e = iitReadImage(path.c_str(), &img, &src, &dst);
  }
  if (e != 0) {
    log_me("3-D chart: the photo %s was not read (%d)", path.c_str(), static_cast<int>(e));
    return false;
  }
  return true;
}

// The tile's mesh for the view: refined, every height lowered by the water
// height so that the water lies at height 0.
S32 nRefine(int nTile, const NAV_VIEW_INFO *pNVI) {
  const int n = RefineTileMesh_Fix(nTile, tmpFixedVerts.data(), nullptr, tmpTexCoords.data(), kMaxVertices);
  const S32 nCount = std::clamp(n, 0, static_cast<int>(kMaxVertices));
  for (S32 i = 0; i < nCount; ++i) tmpFixedVerts[static_cast<size_t>(3 * i + 2)] -= pNVI->nWaterHeightFixed;
  return nCount;
}

// Loads a tile not in the renderer's cache and draws it; FALSE when it could
// not be loaded (nothing drawn).
bool bLoadAndDraw(tsDisplay *d, int nTile, const NAV_VIEW_INFO *pNVI) {
  if (LoadTile(nTile) != 1) {
    log_me("3-D chart: tile %d was not loaded, it is left out", nTile);
    vRememberFailure(nTile);
    return false;
  }
  if (!bReadMap(nTile, kDamTextureShading, s_ShadeMap.data()) ||
      !bReadMap(nTile, kDamTextureHeightMap, s_HeightMap.data())) {
    log_me("3-D chart: tile %d has no shading or height map, it is left out", nTile);
    ReleaseTile(nTile);
    vRememberFailure(nTile);
    return false;
  }
  const U16 *pMap = T_CHART_3D_pu16ColorMap();
  BOOLEAN bEnlarge = FALSE;
  if (bPhotosOn() && bReadPhoto(nTile, &bEnlarge)) {
    tsDisplay_FusePhotoShadeHeight(fakeTexture.data(), s_PhotoMap.data(), s_ShadeMap.data(), s_HeightMap.data(),
                                   pMap, bEnlarge ? 1 : 0);
  } else {
    tsDisplay_FuseShadeHeight(fakeTexture.data(), s_ShadeMap.data(), s_HeightMap.data(), pMap);
  }
  const S32 nCount = nRefine(nTile, pNVI);
  tsDisplay_DrawTile(d, nTile, tmpFixedVerts.data(), nCount, fakeTexture.data(), tmpTexCoords.data(), 1);
  return true;
}

}  // namespace

void T_CHART_3D_vForgetFailedTiles(void) { s_nFailedTiles = 0; }

S32 T_CHART_3D_nRenderFrameStep(NAV_VIEW_INFO *pNVI, const CHART_3D_FRAME_STEP *pStep, BOOLEAN *pbComplete) {
  if (pbComplete != nullptr) *pbComplete = FALSE;
  if (pNVI == nullptr || pStep == nullptr) return 0;
  tsDisplay *d = T_CHART_3D_pDisplay();
  const S32 nTiles = std::clamp<S32>(pNVI->nNumTiles, 0, 64);
  const U32 *pu32Tiles = T_CHART_3D_pu32TilesInView();
  tsDisplay_SetClearColor(d, T_CHART_colHighwayCustomColor(kClearColourEntry));
  d->OpenGlMatrix = d->Combine;
  S32 nNext = pStep->nNextTile;
  if (tsDisplay_BeginScene(d) == FALSE || nNext >= nTiles || nNext < 0) nNext = 0;
  if (nNext == 0) tsDisplay_ClearScene(d);

  bool bLastDrawn = nTiles == 0;
  while (nNext < nTiles) {
    const int nTile = static_cast<int>(pu32Tiles[nNext]);
    if (bFailedBefore(nTile)) {
      ++nNext;
      bLastDrawn = nNext == nTiles;
      continue;
    }
    if (tsDisplay_CheckCache(nTile) == nullptr) {
      if (pStep->bGuiActivity) break;
      bLoadAndDraw(d, nTile, pNVI);
      ++nNext;
      bLastDrawn = nNext == nTiles;
      break;
    }
    if (pStep->bReload) {
      const S32 nCount = nRefine(nTile, pNVI);
      tsDisplay_DrawTile(d, nTile, tmpFixedVerts.data(), nCount, nullptr, tmpTexCoords.data(), 1);
    } else {
      tsDisplay_DrawTile(d, nTile, nullptr, 0, nullptr, nullptr, 0);
    }
    ++nNext;
    bLastDrawn = nNext == nTiles;
  }

  tsDisplay_DrawColorKey(d);
  tsDisplay_EndScene(d);
  DD_EGL_bPresent();
  // The back buffer as the overlay's 800 x 480 target.
  BITMAP bitmap{};
  G_BUFFERS_pCreateBitmap(TS_FRAME_WIDTH, TS_FRAME_HEIGHT, &bitmap, d->BackBuffer);
  BITMAP *pOld = pNVI->pBitmap;
  pNVI->pBitmap = &bitmap;
  T_CHART_vDrawPlatinumHighwayViewOverlay(pNVI, static_cast<LAYER_ID>(23));
  pNVI->pBitmap = pOld;
  tsDisplay_SwapBuffers(d);
  T_CHART_3D_vPublishFrame(pNVI, reinterpret_cast<const COLOR *>(d->FrontBuffer));
  if (pbComplete != nullptr) *pbComplete = bLastDrawn ? TRUE : FALSE;
  return nNext;
}
