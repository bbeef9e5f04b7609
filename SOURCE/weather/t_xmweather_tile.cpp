// Screen tiles: the per-pixel weather detail of one 128 x 128 piece of the
// weather view, composed from the data tiles, with the weather icons thinned
// so that they do not overlap, and the view task's pixel queries.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "cmd_id.h"
#include "mbox_id.h"
#include "nav/u_nav.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_xmweather_data_private.h"
#include "weather/u_xmweather.h"

using namespace xmweather;

namespace {

constexpr S32 LAST = XMWEATHER_SCREEN_TILE - 1;
// TURN_M is exactly twice this, so s64Wrap brings an offset up to a turn and a half out back
// within half a turn.
constexpr double HALF_TURN_M = 20038300.0;
constexpr double TURN_M = 40076600.0;

// Icon footprints: lightning, wind, hail now and shear now, hail and shear, storm.
enum ICON_KIND { ICON_LIGHTNING, ICON_WIND, ICON_STORM5, ICON_STORM15, ICON_STORM20, ICON_KINDS };
// Both start at zero, and a zero footprint makes the thinning clear nothing.
std::array<U32, ICON_KINDS> s_au32IconWidth{}, s_au32IconHeight{};

// The message is freed as soon as the send returns, so the receiver must be done with it by then.
void vHandOver(MSG_XMWEATHER_OVERLAY_TILE_RESPONSE *p) {
  L_MBOX_SendWait(M_XMWEATHER, &p->header.msghdr, NORMAL_PRIORITY, SEMA_XMWEATHER_1);
  H_MEMORY_vFree(p);
}

// Takes the short way round the globe: 30,000,000 becomes -10,076,600.
S64 s64Wrap(S64 dx) {
  if (dx > static_cast<S64>(HALF_TURN_M)) dx -= static_cast<S64>(TURN_M);
  if (dx < -static_cast<S64>(HALF_TURN_M)) dx += static_cast<S64>(TURN_M);
  return dx;
}

// Offsets count from the piece's north-west corner, which the centre puts at column 0, row 127;
// rows fall towards 0 going south.
POINT ptToPixel(S64 dx, S64 dy, S32 scale) {
  POINT p = {static_cast<S32>(dx), static_cast<S32>(dy)};
  const POINT centre = {0, LAST};
  U_NAV_vConvertMMToPixelNoRotation(&p, &centre, scale);
  return p;
}

bool bInside(S32 x, S32 y) { return x >= 0 && x <= LAST && y >= 0 && y <= LAST; }

// The flags of one pixel, in the thinning's order, with their footprints.
struct FLAG_KIND {
  // Null stands for the wind, which is a level in u8Wind and not a BOOLEAN; bFlagSet and
  // vFlagClear branch on it.
  BOOLEAN DATA_DETAIL::*pFlag;
  ICON_KIND eIcon;
};
constexpr FLAG_KIND kFlags[] = {{&DATA_DETAIL::bLightning, ICON_LIGHTNING}, {&DATA_DETAIL::bHail, ICON_STORM15},
                                {&DATA_DETAIL::bHailNow, ICON_STORM5},      {&DATA_DETAIL::bShear, ICON_STORM15},
                                {&DATA_DETAIL::bShearNow, ICON_STORM5},     {nullptr, ICON_WIND},
                                {&DATA_DETAIL::bStorm, ICON_STORM20}};

bool bFlagSet(const DATA_DETAIL &d, const FLAG_KIND &k) { return k.pFlag != nullptr ? d.*k.pFlag != 0 : d.u8Wind != 0; }
void vFlagClear(DATA_DETAIL &d, const FLAG_KIND &k) {
  if (k.pFlag != nullptr)
    d.*k.pFlag = FALSE;
  else
    d.u8Wind = 0;
}

}  // namespace

// Whatever function is stored here takes over the message; the composer does not touch it
// afterwards.
void (*xmweather::s_pfnHandOverTile)(MSG_XMWEATHER_OVERLAY_TILE_RESPONSE *pMsg) = vHandOver;

// The entries must follow the order of ICON_KIND, as they are copied by index.
void T_XMWEATHER_DATA_vSetIconFootprints(const U32 au32Width[5], const U32 au32Height[5]) {
  for (U32 i = 0; i < ICON_KINDS; ++i) {
    s_au32IconWidth[i] = au32Width[i];
    s_au32IconHeight[i] = au32Height[i];
  }
}

// Both corners are ignored. Composing returns early while s_u8DataResolution is 0, so the view
// calls this before it asks for tiles.
U8 T_XMWEATHER_DATA_u8CheckResolution(POINT *, POINT *) {
  s_u8DataResolution = XMWEATHER_RESOLUTION;
  return XMWEATHER_RESOLUTION;
}

// Scans column by column, and the first flag met wins: it clears its own kind ahead of it, so
// those pixels no longer count when the scan reaches them. With w = 10 and h = 6, a flag at (20,
// 50) clears columns 20 to 30, rows 44 to 56. Kinds do not clear one another. The caller holds the
// data mutex.
void T_XMWEATHER_DATA_vPostProcessIconData(void) {
  auto &a = s_XMWeatherTile.aDetail;
  for (S32 x = 0; x <= LAST; ++x) {
    for (S32 y = 0; y <= LAST; ++y) {
      for (const FLAG_KIND &k : kFlags) {
        if (!bFlagSet(a[x][y], k)) continue;
        const S32 w = static_cast<S32>(s_au32IconWidth[k.eIcon]), h = static_cast<S32>(s_au32IconHeight[k.eIcon]);
        for (S32 i = 0; i <= w && x + i <= LAST; ++i) {
          for (S32 j = 0; j <= h; ++j) {
            // The winning pixel must keep its own flag.
            if (i == 0 && j == 0) continue;
            if (y + j <= LAST) vFlagClear(a[x + i][y + j], k);
            if (y - j >= 0) vFlagClear(a[x + i][y - j], k);
          }
        }
      }
    }
  }
}

void T_XMWEATHER_DATA_vProcessOverlayTileData(POINT ptULMM, POINT ptLRMM, const S32 *ps32PixelsPerMM, U8 u8TileIdx,
                                              XMWEATHER_DATA_SELECTION eSelection, U8, U32 u32DataSource,
                                              U32 u32DataIdx) {
  const S32 scale = *ps32PixelsPerMM;
  // A scale of 0 would divide by zero in the width limit; no resolution yet
  // means no step through the data.
  if (scale <= 0 || s_u8DataResolution == 0) return;
  const double d = 1.0 / s_u8DataResolution;
  // Upper limit for a step's far edge, in the units of ptULMM: a scale of 16384 gives (64 + 1) *
  // 128 = 8320.
  const S64 W = (static_cast<S64>(1 << 20) / scale + 1) * 128;
  POSITION ul{}, lr{};
  nv_MeterToDegr(&ptULMM, &ul);
  nv_MeterToDegr(&ptLRMM, &lr);
  // Equal corners would give the loops no pass; one step of width gives them one.
  if (ul.lat == lr.lat) lr.lat = ul.lat - d;
  if (ul.lon == lr.lon) lr.lon = ul.lon + d;
  {
    L_MUTEX_HOLD hold(RES_XMWEATHER_DATA);
    std::memset(static_cast<void *>(&s_XMWeatherTile), 0, sizeof s_XMWeatherTile);
    for (auto &col : s_XMWeatherTile.aDetail)
      for (DATA_DETAIL &p : col) p.au8Weather[7] = 1;
    // The header stays invalid until the icons are thinned, so a reader can tell a half-composed
    // tile.
    s_XMWeatherTile.Header = XMWEATHER_DATA_HEADER{ptULMM, ptLRMM, scale, FALSE};
  }
  // Any other index out of range leaves an empty, invalid tile and sends no message.
  if (u32DataIdx != XMWEATHER_ALL_TILES && u32DataIdx >= XMWEATHER_NUM_TILES) return;
  const DATA_TILE *tiles = u32DataSource < XMWEATHER_LOOP_FRAMES ? s_aLoopData[u32DataSource].data() : s_aXMWeatherData.data();
  const U32 first = u32DataIdx == XMWEATHER_ALL_TILES ? 0 : u32DataIdx;
  const U32 last = u32DataIdx == XMWEATHER_ALL_TILES ? XMWEATHER_NUM_TILES - 1 : u32DataIdx;
  bool bDrawn = false;
  POINT boxStart{}, boxEnd{};
  for (double K = ul.lon; K < lr.lon; K += d) {
    for (double N = ul.lat; N > lr.lat; N -= d) {
      // The lock is taken anew for each step, so other tasks can get in between; t must not be
      // used beyond this pass.
      L_MUTEX_HOLD hold(RES_XMWEATHER_DATA);
      const DATA_TILE *t = nullptr;
      for (U32 i = first; i <= last && t == nullptr; ++i) {
        const DATA_TILE &c = tiles[i];
        if (!c.bValid || c.u8Resolution == 0) continue;
        // The division is done in integers: resolution 8 spans 4 degrees. The check above keeps a
        // zero out of it.
        const double span = static_cast<double>(32 / c.u8Resolution);
        // The west and north edges belong to the tile, the east and south edges do not, so a point
        // on a shared edge matches one neighbour.
        if (c.posStart.lon <= K && K < c.posStart.lon + span && c.posStart.lat - span < N && N <= c.posStart.lat) t = &c;
      }
      if (t == nullptr) continue;
      const double cellDeg = 1.0 / t->u8Resolution;
      // Cells count eastwards and rows southwards from the start: with cells of 0.125 degrees, 0.7
      // degrees east is 5.6, so column 5. The limit guards the array.
      const U32 col = std::min<U32>(static_cast<U8>(std::abs(t->posStart.lon - K) / cellDeg), XMWEATHER_TILE_CELLS - 1);
      const U32 row = std::min<U32>(static_cast<U8>((t->posStart.lat - N) / cellDeg), XMWEATHER_TILE_CELLS - 1);
      const WEATHER_DATA w = t->aData[col][row];
      POINT s{}, e{};
      const POSITION ps = {N, K}, pe = {N - d, K + d};
      nv_DegrToMeter(&ps, &s);
      nv_DegrToMeter(&pe, &e);
      const POINT p0 = ptToPixel(s64Wrap(static_cast<S64>(s.x) - ptULMM.x), static_cast<S64>(s.y) - ptULMM.y, scale);
      S64 ex = s64Wrap(static_cast<S64>(e.x) - ptULMM.x);
      // As an unsigned number a negative offset is huge, so it is set to W just like one that is
      // too far east.
      if (static_cast<U64>(ex) > static_cast<U64>(W)) ex = W;
      const S64 ey = -std::min<S64>(W, std::llabs(static_cast<S64>(e.y) - ptULMM.y));
      const POINT p1 = ptToPixel(ex, ey, scale);
      const bool bCurrent = eSelection == XMWEATHER_CURRENT_DATA, bForecast = eSelection == XMWEATHER_FORECAST_DATA;
      // Current data 0x2304 gives class 3, and below also lightning (0x2000) and hail now (0x4).
      const U32 cls = bCurrent ? (w.u16CurrentData >> 8) & 0xF : (w.u16AdvisoryData >> 2) & 3;
      if ((bCurrent || bForecast) && cls < XMWEATHER_CURRENT_CLASSES) {
        // The far column and row are left out, so adjoining steps do not count a shared edge
        // twice.
        for (S32 x = std::max(p0.x, 0); x < p1.x && x <= LAST; ++x)
          for (S32 y = std::min(p0.y, LAST); y > p1.y && y >= 0; --y) ++s_XMWeatherTile.aDetail[x][y].au8Weather[cls];
      }
      // Icons go to the middle of the step: corners (10, 100) and (18, 92) give (14, 96).
      const S32 cx = p0.x + (p1.x - p0.x) / 2, cy = p0.y - (p0.y - p1.y) / 2;
      if (bInside(cx, cy)) {
        DATA_DETAIL &c = s_XMWeatherTile.aDetail[cx][cy];
        if (bCurrent) {
          if (w.u16CurrentData & 0x2000) c.bLightning = TRUE;
          if (w.u16CurrentData & 0x4) c.bHailNow = TRUE;
          if (w.u16CurrentData & 0x8) c.bHail = TRUE;
          if (w.u16CurrentData & 0x1) c.bShearNow = TRUE;
          if (w.u16CurrentData & 0x2) c.bShear = TRUE;
          // Several steps can share a pixel, so the highest wind level is kept.
          c.u8Wind = std::max<U8>(c.u8Wind, w.u16AdvisoryData & 3);
        } else if (bForecast && (w.u16AdvisoryData & 0x40)) {
          c.bStorm = TRUE;
        }
      }
      if (!bDrawn) {
        bDrawn = true;
        // The box has an exclusive end: p0.y = 100 and p1.y = 92 painted rows 93 to 100, giving 93
        // and 101.
        boxStart = {p0.x, p1.y + 1};
        boxEnd = {p1.x, p0.y + 1};
      } else {
        boxStart = {std::min(boxStart.x, p0.x), std::min(boxStart.y, p1.y + 1)};
        boxEnd = {std::max(boxEnd.x, p1.x), std::max(boxEnd.y, p0.y + 1)};
      }
    }
  }
  if (!bDrawn) return;
  {
    L_MUTEX_HOLD hold(RES_XMWEATHER_DATA);
    // Thinning waits for the last step, so flags from different steps compete too.
    T_XMWEATHER_DATA_vPostProcessIconData();
    s_XMWeatherTile.Header.bValid = TRUE;
  }
  // 128 is allowed because the box's end is exclusive.
  auto clamp = [](S32 v) { return std::clamp<S32>(v, 0, XMWEATHER_SCREEN_TILE); };
  auto *p = static_cast<MSG_XMWEATHER_OVERLAY_TILE_RESPONSE *>(H_MEMORY_pvCalloc(1, sizeof(MSG_XMWEATHER_OVERLAY_TILE_RESPONSE)));
  p->header.Cmd = CMD_ID_XMWEATHER_OVERLAY_TILE_RESPONSE;
  p->u8TileIdx = u8TileIdx;
  p->u32DataSource = u32DataSource;
  p->eSelection = eSelection;
  p->u8Resolution = XMWEATHER_RESOLUTION;
  p->ptNewDataStart = {clamp(boxStart.x), clamp(boxStart.y)};
  p->ptNewDataEnd = {clamp(boxEnd.x), clamp(boxEnd.y)};
  // Called with the mutex released, since the pixel queries take it themselves.
  s_pfnHandOverTile(p);
}

// ---- Pixel queries --------------------------------------------------------------------------

namespace {

// A copy of one pixel under lock 69; coordinates outside the tile read as
// an empty pixel.
DATA_DETAIL sPixel(S32 nX, S32 nY) {
  DATA_DETAIL d{};
  if (!bInside(nX, nY)) return d;
  L_MUTEX_HOLD hold(RES_XMWEATHER_DATA);
  return s_XMWeatherTile.aDetail[nX][nY];
}

}  // namespace

void T_XMWEATHER_DATA_vReadOverlayTileHeader(XMWEATHER_DATA_HEADER *pHeader) {
  L_MUTEX_HOLD hold(RES_XMWEATHER_DATA);
  *pHeader = s_XMWeatherTile.Header;
}

// The buffer must hold as many bytes as the selection has classes.
void T_XMWEATHER_DATA_vGetPixelWeatherArray(S32 nX, S32 nY, U8 *pu8Weather, XMWEATHER_DATA_SELECTION eSelection) {
  const DATA_DETAIL d = sPixel(nX, nY);
  std::memcpy(pu8Weather, d.au8Weather,
              eSelection == XMWEATHER_FORECAST_DATA ? XMWEATHER_FORECAST_CLASSES : XMWEATHER_CURRENT_CLASSES);
}

// Covers rows nY0 up to but not including nY1 under one lock, so the column is consistent. Rows
// outside the tile read as empty: from -2 to 130, entry 2 is row 0 and entries 0, 1, 130 and 131
// stay empty.
void T_XMWEATHER_DATA_vReadPixelColumn(S32 nX, S32 nY0, S32 nY1, DATA_DETAIL *pDetails) {
  for (S32 y = nY0; y < nY1; ++y) pDetails[y - nY0] = DATA_DETAIL{};
  if (!bInside(nX, 0)) return;
  const S32 y0 = std::max<S32>(nY0, 0), y1 = std::min<S32>(nY1, XMWEATHER_SCREEN_TILE);
  L_MUTEX_HOLD hold(RES_XMWEATHER_DATA);
  for (S32 y = y0; y < y1; ++y) pDetails[y - nY0] = s_XMWeatherTile.aDetail[nX][y];
}

// Each of these queries locks on its own, so two calls in a row may see different tiles.
BOOLEAN T_XMWEATHER_DATA_bGetPixelLightning(S32 nX, S32 nY) { return sPixel(nX, nY).bLightning; }
BOOLEAN T_XMWEATHER_DATA_bGetPixelHailNow(S32 nX, S32 nY) { return sPixel(nX, nY).bHailNow; }
BOOLEAN T_XMWEATHER_DATA_bGetPixelHail(S32 nX, S32 nY) { return sPixel(nX, nY).bHail; }
BOOLEAN T_XMWEATHER_DATA_bGetPixelShear(S32 nX, S32 nY) { return sPixel(nX, nY).bShear; }
BOOLEAN T_XMWEATHER_DATA_bGetPixelShearNow(S32 nX, S32 nY) { return sPixel(nX, nY).bShearNow; }
U8 T_XMWEATHER_DATA_u8GetPixelWind(S32 nX, S32 nY) { return sPixel(nX, nY).u8Wind; }
BOOLEAN T_XMWEATHER_DATA_bGetPixelStorm(S32 nX, S32 nY) { return sPixel(nX, nY).bStorm; }
