// The weather view: the map of 8 by 4 tiles is laid around the boat or the
// cursor and asked for from the data task, tiles that leave the map move to
// its other side, new data brings the tiles it covers again, and the draw
// function paints the chart, the colour grid, the alert outlines and the
// signal box, reusing the last picture while nothing moved; with loop
// playback it steps through the captured frames.
#include <algorithm>
#include <array>
#include <utility>
#include <cstring>
#include <vector>

#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "chart/t_chart.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "devices/h_keyboard.h"
#include "dialog/u_dialog.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icon.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_bitmap.h"
#include "graphics/g_bmp.h"
#include "graphics/g_line.h"
#include "info/t_info.h"
#include "layer_id.h"
#include "mbox_id.h"
#include "nav/t_nav_overlay.h"
#include "nav/u_nav.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_xmweather_overlay_private.h"
#include "t_xmweather_private.h"
#include "texts/text_tables.h"
#include "weather/t_xmweather.h"

namespace {

using namespace xmweather;

constexpr S32 TILE = static_cast<S32>(XMWEATHER_SCREEN_TILE);
// Shared by the colour grid and the signal box, so a change affects both.
constexpr U32 ALPHA_VECTOR = 0x8C8C56;
constexpr COLOR ALERT_OUTLINE = 0x98C3;
constexpr S32 SCREEN_W = 800, SCREEN_H = 480;
constexpr S32 FULL_VIEW_SHIFT = 80;
constexpr S32 LEGEND_HEIGHT = 26;

// The bitmap draws into the buffer, so the buffer must not be resized once the bitmap exists.
// ptCentre is the centre of the last drawing before the chart's offset is added, and bHasCentre
// tells a first drawing from one at position zero.
struct SAVED_PICTURE {
  BITMAP bitmap;
  std::vector<U32> buffer;
  POINT ptCentre;
  bool bHasCentre;
};
SAVED_PICTURE s_Saved{};

// Succeeds whenever the fetch does, without looking at the value's valid flag; bValidS32 is the
// stricter form.
bool bFetchS32(FOURCHARID id, S32 *p) { return H_DATABASE_bFetchS32(id, p, nullptr, nullptr) != FALSE; }

bool bValidS32(FOURCHARID id, S32 *p) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchS32(id, p, &bValid, nullptr) && bValid;
}

// The chart's centre offset, when it has one.
POINT ptWithOffset(POINT c) {
  S32 dy = 0, dx = 0;
  if (bFetchS32(FCID("SCOT"), &dy) && bFetchS32(FCID("SCON"), &dx) && (dx != 0 || dy != 0)) {
    // The sum is made in 64 bits so that it cannot overflow before it is wrapped or clamped.
    c.x = s32WrapX(static_cast<S64>(c.x) + dx);
    c.y = s32ClampY(static_cast<S64>(c.y) + dy);
  }
  return c;
}

// The cursor when it is on and placed, else the boat; FALSE without a boat.
bool bCentre(bool bCursorAllowed, POINT *p) {
  S32 lat = 0, lon = 0;
  if (!bFetchS32(FCID("ILAT"), &lat) || !bFetchS32(FCID("ILON"), &lon)) return false;
  *p = POINT{lon, lat};
  U32 u32Active = 0;
  S32 clat = 0, clon = 0;
  // The result already holds the boat, so a cursor that is off, or whose position cannot be
  // fetched, falls back to it.
  if (bCursorAllowed && H_DATABASE_bFetchU32(FCID("ICAC"), &u32Active, nullptr, nullptr) && u32Active != 0 &&
      bFetchS32(FCID("ICLT"), &clat) && bFetchS32(FCID("ICLN"), &clon))
    *p = POINT{clon, clat};
  return true;
}

// The map's borders may reach past the edge of the world, so they are brought into range before
// the data side gets them.
void vCheckResolution(void) {
  POINT ul{s32WrapX(s_MapBorders.s32Left), s32ClampY(s_MapBorders.s32Upper)};
  POINT lr{s32WrapX(s_MapBorders.s32Right), s32ClampY(s_MapBorders.s32Lower)};
  T_XMWEATHER_DATA_u8CheckResolution(&ul, &lr);
}

// The message comes zeroed, so u8NumberOfTiles starts at 0 and vAppend can use it as the next free
// index. Once passed to vSendToData it is no longer touched here.
MSG_XMWEATHER_OVERLAY_DATA_REQUEST *pNewRequest(U32 u32Source, S32 s32PixelsPerMM) {
  auto *p = static_cast<MSG_XMWEATHER_OVERLAY_DATA_REQUEST *>(
      H_MEMORY_pvCalloc(1, sizeof(MSG_XMWEATHER_OVERLAY_DATA_REQUEST)));
  p->header.Cmd = CMD_ID_XMWEATHER_OVERLAY_DATA_REQUEST;
  p->eSelection = eSelection();
  p->u32DataSource = u32Source;
  p->s32PixelsPerMM = s32PixelsPerMM;
  return p;
}

// There is no bound check: callers add a tile index at most once per message, so the arrays need
// room for OVERLAY_TILES entries.
void vAppend(MSG_XMWEATHER_OVERLAY_DATA_REQUEST *p, U8 u8Idx, const XMWEATHER_DATA_HEADER &h) {
  p->ptULMM[p->u8NumberOfTiles] = h.ptULMM;
  p->ptLRMM[p->u8NumberOfTiles] = h.ptLRMM;
  p->aTileIdx[p->u8NumberOfTiles] = u8Idx;
  ++p->u8NumberOfTiles;
}

void vSendToData(GENERIC_MESSAGE *p) { L_MBOX_Send(M_XMWEATHER_DATA, &p->msghdr, NORMAL_PRIORITY, 0); }

// Edges of the visible window in the tiles' own coordinates, with x wrapped, y clamped and north
// the larger y.
struct VIEW_EDGES {
  S32 west, east, north, south;
};

// The comparisons are strict, so a tile that just touches an edge still counts as in view.
bool bOutside(const XMWEATHER_DATA_HEADER &h, const VIEW_EDGES &e) {
  return h.ptULMM.x > e.east || h.ptLRMM.x < e.west || h.ptULMM.y < e.south || h.ptLRMM.y > e.north;
}

// Live tiles the view has left are moved and asked for again.
void vMoveTilesOutside(const VIEW_EDGES &e, S32 m, S32 s32Scale) {
  for (U32 i = 0; i < OVERLAY_TILES; ++i) {
    const XMWEATHER_DATA_HEADER &h = s_aOverlay[i].Header;
    // Tiles that are not valid, or were made for another scale, are left alone.
    if (h.bValid && h.s32PixelsPerMM == s32Scale && bOutside(h, e))
      T_XMWEATHER_vUpdateTileData(static_cast<U8>(i), m, s32Scale);
  }
}

// The alert areas of the display list as dark red outlines: each a square of
// an eighth of a degree south-east of its point.
void vDrawAlertOutlines(BITMAP *b, const WINDOW_LOCATION &w, POINT ptPixel, POINT ptCentre, S32 s32Scale) {
  // The scan keeps its place in idx, and -1 starts it from the beginning.
  S32 idx = -1;
  WEATHER_ALERT_DATA *pAlert = nullptr;
  while (T_XMWEATHER_DATA_bScanAlertDisplayList(&idx, &pAlert)) {
    if (pAlert == nullptr) continue;
    POINT P = pAlert->ptMM;
    POSITION pos{};
    nv_MeterToDegr(&P, &pos);
    pos.lat -= 0.125;
    pos.lon += 0.125;
    POINT Q{};
    nv_DegrToMeter(&pos, &Q);
    // Skips areas wholly beyond one side of the map, before any pixel work.
    if (P.x > s_MapBorders.s32Right || P.y < s_MapBorders.s32Lower || Q.x < s_MapBorders.s32Left ||
        Q.y > s_MapBorders.s32Upper)
      continue;
    // The difference is wrapped, so an area just across the 180 degree line lands beside the
    // centre and not a whole turn away.
    POINT a{s32WrapX(static_cast<S64>(P.x) - ptCentre.x), P.y - ptCentre.y};
    POINT z{s32WrapX(static_cast<S64>(Q.x) - ptCentre.x), Q.y - ptCentre.y};
    U_NAV_vConvertMMToPixelNoRotation(&a, &ptPixel, s32Scale);
    U_NAV_vConvertMMToPixelNoRotation(&z, &ptPixel, s32Scale);
    // An outline partly out of view is cut to the window, so its cut side is drawn along the
    // window's edge.
    const S32 x0 = std::max(std::min(a.x, z.x), w.s32ClipLeft), x1 = std::min(std::max(a.x, z.x), w.s32ClipRight);
    const S32 y0 = std::max(std::min(a.y, z.y), 0), y1 = std::min(std::max(a.y, z.y), w.s32ClipTop);
    // Nothing is left of the outline after the cut, or it is thinner than a pixel.
    if (x1 <= x0 || y1 <= y0) continue;
    POINT c[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    // The remainder closes the square: corner 3 joins back to corner 0.
    for (int k = 0; k < 4; ++k) G_LINE_vDraw(b, ALERT_OUTLINE, &c[k], &c[(k + 1) % 4]);
  }
}

// An icon with its half size, measured once.
struct OVERLAY_ICON {
  // Half sizes are rounded down, so an icon 15 pixels wide has a half width of 7.
  const ICON *pIcon;
  S32 halfW, halfH;
};
OVERLAY_ICON sIcon(const ICON *p) {
  return OVERLAY_ICON{p, static_cast<S32>(G_ICON_u32GetWidth(p)) / 2, static_cast<S32>(G_ICON_u32GetHeight(p)) / 2};
}
void vPutCentred(BITMAP *b, const OVERLAY_ICON &i, S32 x, S32 y) {
  POINT p{x - i.halfW, y - i.halfH};
  G_ICON_vPut(b, i.pIcon, &p);
}

// The weather icons of the live tiles at their pixels: with current data a
// row of lightning, hail and shear icons from the pixel rightwards, and the
// wind's icon where the row ends; with forecast data a storm icon.
}  // namespace

// Works from the aIcons bytes of the live tiles. Each tile's place in the window is found first,
// then just the pixels inside the clip area are visited. m divides the offsets and must be above
// zero, which the draw function checks before calling.
void xmweather::vDrawIcons(BITMAP *b, const WINDOW_LOCATION &w, POINT ptPixel, POINT ptCentre, S32 m, S32 s32Scale) {
  // The order here is the order along the row, not the order of the bits. Being static, the icons
  // are measured on the first call and kept.
  static const std::array<std::pair<U8, OVERLAY_ICON>, 5> kRow = {{{0x01, sIcon(&XMov_Lightning_icon)},
                                                                   {0x08, sIcon(&XMov_Hail5_icon)},
                                                                   {0x10, sIcon(&XMov_Storm5_icon)},
                                                                   {0x02, sIcon(&XMov_Hail15_icon)},
                                                                   {0x04, sIcon(&XMov_Storm15_icon)}}};
  static const OVERLAY_ICON kWindM = sIcon(&XMov_WindM_icon), kWindD = sIcon(&XMov_WindD_icon),
                            kStorm = sIcon(&XMov_Storm20_icon);
  const bool bForecast = eSelection() == XMWEATHER_FORECAST_DATA;
  for (const XMWEATHER_OVERLAY_TILE &tile : s_aOverlay) {
    if (!tile.Header.bValid || tile.Header.s32PixelsPerMM != s32Scale) continue;
    const S64 dx = s32WrapX(static_cast<S64>(tile.Header.ptULMM.x) - ptCentre.x);
    // Rounds down for negative offsets too: -5 metres at 4 metres a pixel gives -2, where plain
    // division gives -1. Without this, tiles on either side of the centre would round in opposite
    // directions and leave a seam.
    const S64 x0 = ptPixel.x + (dx >= 0 ? dx / m : -((-dx + m - 1) / m));
    // Measured from the tile's south edge, because row 0 of a tile is its southern row and y grows
    // northwards.
    const S64 dy = static_cast<S64>(tile.Header.ptLRMM.y) - ptCentre.y;
    const S64 y0 = ptPixel.y + (dy >= 0 ? dy / m : -((-dy + m - 1) / m));
    const S64 xa = std::max<S64>(x0, w.s32ClipLeft), xb = std::min<S64>(x0 + TILE - 1, w.s32ClipRight);
    const S64 ya = std::max<S64>(y0, 0), yb = std::min<S64>(y0 + TILE - 1, w.s32ClipTop);
    for (S64 x = xa; x <= xb; ++x)
      for (S64 y = ya; y <= yb; ++y) {
        const U8 f = tile.aIcons[x - x0][y - y0];
        // The top bit draws no icon here, so it is masked out.
        if ((f & 0x7F) == 0) continue;
        S32 px = static_cast<S32>(x);
        const S32 py = static_cast<S32>(y);
        if (bForecast) {
          if (f & 1) vPutCentred(b, kStorm, px, py);
          continue;
        }
        for (const auto &[bit, icon] : kRow)
          if (f & bit) {
            // Later icons move right by half a width, so neighbours in the row overlap. A byte of
            // 0x29 draws lightning, then hail, then the wind icon for level 1.
            vPutCentred(b, icon, px, py);
            px += icon.halfW;
          }
        const U8 wind = (f >> 5) & 3;
        // Levels 0 and 3 draw no wind icon.
        if (wind == 1 || wind == 2) vPutCentred(b, wind == 1 ? kWindM : kWindD, px, py);
      }
  }
}

namespace {

// Made on first use. The buffer has 800 * 480 / 2 = 192000 words of 32 bits, which is two bytes a
// pixel.
BITMAP *pSavedBitmap(void) {
  if (s_Saved.buffer.empty()) {
    s_Saved.buffer.assign(static_cast<size_t>(SCREEN_W) * SCREEN_H / 2, 0);
    G_BUFFERS_pCreateBitmap(SCREEN_W, SCREEN_H, &s_Saved.bitmap, s_Saved.buffer.data());
  }
  return &s_Saved.bitmap;
}

}  // namespace

// True while the loop shows a captured frame; during the loop's live phase it is false, and the
// draw function treats the picture as live.
bool xmweather::bShowingFrame(void) {
  return s_View.bLoopPlayback && s_View.u8LoopCount < LOOP_LIVE && s_View.u8LoopIndex < XMWEATHER_LOOP_FRAMES;
}

namespace {

// A language out of range, or one without a text, falls back to the table's first entry, which
// must therefore be present.
const char *pcText(const char *const *table) {
  const int n = nCurrentLanguage();
  const char *p = n >= 0 && n < static_cast<int>(NUMBER_OF_LANGUAGES) ? table[n] : nullptr;
  return p != nullptr ? p : table[0];
}

}  // namespace

// ---- Requests -------------------------------------------------------------------------

BOOLEAN T_XMWEATHER_bInitWeatherData(void) {
  S32 s32Zoom = 0;
  // The lower limit of 8 also bounds the shift below, to 24 places at most.
  if (!bFetchS32(FCID("SNCW"), &s32Zoom) || s32Zoom < 8) return FALSE;
  POINT c{};
  const bool bCursorView = T_NAV_WEATHER_bIsMyWeatherCursorView(UNKNOWN_VIEW, UNKNOWN_SPLIT) != FALSE;
  if (!bCentre(bCursorView, &c)) return FALSE;
  S32 s32Scale = 0;
  // The chart's own scale is preferred. Otherwise it is derived from the zoom: 20 gives 1 << 12 =
  // 4096, and 32 or more gives 1, as the shift must not go negative.
  if (!bValidS32(FCID("IWPM"), &s32Scale)) s32Scale = s32Zoom >= 32 ? 1 : static_cast<S32>(1u << (32 - s32Zoom));
  s_View.s32WeatherScale = s32Scale;
  const S32 m = s32MetresPerPixel(s32Scale);
  if (m == 0) return FALSE;  // finer than a metre a pixel: the chart alone
  c = ptWithOffset(c);
  // The borders must be set first, as the tiles are laid out from them.
  T_XMWEATHER_bSetMapBorders(&c, SCREEN_W, m, TRUE);
  T_XMWEATHER_vUpdateAllPixelTiles(LIVE_SOURCE, s32Scale);
  return TRUE;
}

// Lays out a whole set of tiles, live or for one captured frame, and asks for them in a single
// message. The resolution check comes before the send, because the data side composes nothing
// while its resolution is 0.
void T_XMWEATHER_vUpdateAllPixelTiles(U32 u32DataSourceIdx, S32 s32PixelsPerMM) {
  const S32 m = s32MetresPerPixel(s32PixelsPerMM);
  if (m == 0) return;
  // A tile's side in metres: 64 metres a pixel gives 8192.
  const S64 t = static_cast<S64>(TILE) * m;
  OVERLAY &tiles = u32DataSourceIdx < LIVE_SOURCE ? s_aLoopFrames[u32DataSourceIdx] : s_aOverlay;
  s_View.bSavedPictureValid = FALSE;
  vCheckResolution();
  auto *p = pNewRequest(u32DataSourceIdx < LIVE_SOURCE ? u32DataSourceIdx : LIVE_SOURCE, s32PixelsPerMM);
  for (U32 k = 0; k < OVERLAY_COLUMNS; ++k) {
    const S64 x = s_MapBorders.s32Left + static_cast<S64>(k) * t;
    for (U32 r = 0; r < OVERLAY_ROWS; ++r) {
      // Tiles are numbered down each column: with 4 rows, column 2 row 3 is tile 11.
      const U8 idx = static_cast<U8>(k * OVERLAY_ROWS + r);
      // The south edge is worked out from the clamped north edge, so a tile at the edge of the
      // range may be lower than t.
      const S32 north = s32ClampY(s_MapBorders.s32Upper - static_cast<S64>(r) * t);
      const POINT ul{s32WrapX(x), north}, lr{s32WrapX(x + t), s32ClampY(north - t)};
      vInitTile(&tiles[idx], ul, lr, s32PixelsPerMM);
      vAppend(p, idx, tiles[idx].Header);
    }
  }
  vSendToData(&p->header);
}

// Moves one live tile by the full width or height of the map, so it fills the strip that came into
// view on the other side. With borders 0 and 65536, a west edge of -8192 becomes 57344. A tile
// still within the borders is neither changed nor asked for.
void T_XMWEATHER_vUpdateTileData(U8 u8TileIdx, S32 s32MMPerPixel, S32 s32PixelsPerMM) {
  if (u8TileIdx >= OVERLAY_TILES || s32MMPerPixel <= 0) return;
  XMWEATHER_DATA_HEADER &h = s_aOverlay[u8TileIdx].Header;
  const S64 t = static_cast<S64>(TILE) * s32MMPerPixel;
  S64 west = h.ptULMM.x, north = h.ptULMM.y, east = h.ptLRMM.x, south = h.ptLRMM.y;
  bool bMoved = false;
  if (west < s_MapBorders.s32Left) {
    west += static_cast<S64>(s_MapBorders.s32Right) - s_MapBorders.s32Left;
    // Starting exactly on the left border is inside, starting on the right border is outside, so
    // the two do not both claim one strip.
    bMoved = true;
  } else if (west >= s_MapBorders.s32Right) {
    west += static_cast<S64>(s_MapBorders.s32Left) - s_MapBorders.s32Right;
    bMoved = true;
  }
  // Rebuilt from the moved edge and not shifted, since the stored east edge may have been wrapped
  // on its own.
  if (bMoved) east = west + t;
  bool bMovedY = false;
  if (north > s_MapBorders.s32Upper) {
    north += static_cast<S64>(s_MapBorders.s32Lower) - s_MapBorders.s32Upper;
    bMovedY = true;
  } else if (north <= s_MapBorders.s32Lower) {
    north += static_cast<S64>(s_MapBorders.s32Upper) - s_MapBorders.s32Lower;
    bMovedY = true;
  }
  // The stored south edge may have been clamped, so it is rebuilt from the north edge as well.
  if (bMovedY) south = north - t;
  if (!bMoved && !bMovedY) return;
  vInitTile(&s_aOverlay[u8TileIdx], POINT{s32WrapX(west), s32ClampY(north)}, POINT{s32WrapX(east), s32ClampY(south)},
            s32PixelsPerMM);
  auto *p = pNewRequest(LIVE_SOURCE, s32PixelsPerMM);
  vAppend(p, u8TileIdx, s_aOverlay[u8TileIdx].Header);
  vSendToData(&p->header);
}

void T_XMWEATHER_vReDrawLoopPlaybackTiles(void) {
  // A frame time of 0 marks a slot that holds no capture.
  for (U32 f = 0; f < XMWEATHER_LOOP_FRAMES; ++f)
    if (s_View.au32FrameTime[f] != 0) T_XMWEATHER_vUpdateAllPixelTiles(f, s_View.s32WeatherScale);
}

// Forwards news of fresh data together with the live tiles it covers, so the rest of the map is
// not composed again.
void T_XMWEATHER_vHandleNewData(const MSG_XMWEATHER_OVERLAY_NEW_DATA *pMessage) {
  auto *p = static_cast<MSG_XMWEATHER_OVERLAY_NEW_DATA_REQUEST *>(
      H_MEMORY_pvCalloc(1, sizeof(MSG_XMWEATHER_OVERLAY_NEW_DATA_REQUEST)));
  p->header.Cmd = CMD_ID_XMWEATHER_OVERLAY_NEW_DATA_REQUEST;
  p->u8Resolution = pMessage->u8Resolution;
  p->u32DataIdx = pMessage->u32DataIdx;
  p->s32PixelsPerMM = s_View.s32WeatherScale;
  p->eSelection = eSelection();
  for (U32 i = 0; i < OVERLAY_TILES; ++i) {
    const XMWEATHER_DATA_HEADER &h = s_aOverlay[i].Header;
    // Two areas overlap when neither lies wholly to one side of the other; touching edges count as
    // overlap.
    if (pMessage->ptULMM.x <= h.ptLRMM.x && pMessage->ptULMM.y >= h.ptLRMM.y && pMessage->ptLRMM.x >= h.ptULMM.x &&
        pMessage->ptLRMM.y <= h.ptULMM.y) {
      p->ptULMM[p->u8NumberOfTiles] = h.ptULMM;
      p->ptLRMM[p->u8NumberOfTiles] = h.ptLRMM;
      p->au8TileIdx[p->u8NumberOfTiles++] = static_cast<U8>(i);
    }
  }
  // Nothing on the map is affected. The message was not sent, so it is still ours to free.
  if (p->u8NumberOfTiles == 0) {
    H_MEMORY_vFree(p);
    return;
  }
  vSendToData(&p->header);
}

void xmweather::vTileArrived(void) {
  XMWEATHER_DATA_HEADER composed{};
  T_XMWEATHER_DATA_vReadOverlayTileHeader(&composed);
  // The message goes with the first tile at the scale the map is asked for,
  // whether or not the zoom changed that scale, unless the chart already
  // shows another (its 'IWPM' change still on its way here). Waiting for an
  // 'IWPM' change alone left the message up over a complete picture after a
  // zoom that kept the scale, or after the start's first zoom level, whose
  // scale the map had already taken.
  S32 s32Drawn = 0;
  const bool bChartAgrees = !bValidS32(FCID("IWPM"), &s32Drawn) || s32Drawn == s_View.s32WeatherScale;
  if (s_View.bRetrievingShown && composed.s32PixelsPerMM == s_View.s32WeatherScale && bChartAgrees)
    T_XMWEATHER_vDisplayRetrievingDataMsg(FALSE);
  // Makes the next drawing paint the new tile in place of copying the old picture.
  s_View.bSavedPictureValid = FALSE;
}

// The captures form a ring. The view's tiles and the data task's copy are stored under the same
// index, because later requests for that frame name it as their data source.
void xmweather::vCaptureLoopFrame(void) {
  const U8 i = static_cast<U8>(s_View.u8NextCapture % XMWEATHER_LOOP_FRAMES);
  // If the time cannot be fetched it stays 0, and the playback then passes over this slot.
  U32 u32Time = 0;
  H_DATABASE_bFetchU32(FCID("IDTM"), &u32Time, nullptr, nullptr);
  s_View.au32FrameTime[i] = u32Time;
  s_aLoopFrames[i] = s_aOverlay;
  T_XMWEATHER_DATA_vCaptureLoopPlaybackData(i);
  s_View.u8NextCapture = static_cast<U8>((i + 1) % XMWEATHER_LOOP_FRAMES);
}

// One step of the loop playback after a drawing: each captured frame shows
// for two drawings, the live picture for three.
void xmweather::vLoopStep(void) {
  VIEW_STATE &v = s_View;
  // Uses up the repeats of the current picture before moving on.
  if (v.u8RepeatCount != 0) {
    --v.u8RepeatCount;
    return;
  }
  if (v.u8LoopCount >= LOOP_LIVE) {
    v.u8LoopCount = 0;
    // After the live picture the loop restarts at the slot to be captured next, which holds the
    // oldest frame once the ring is full.
    v.u8LoopIndex = v.u8NextCapture % XMWEATHER_LOOP_FRAMES;
  } else {
    ++v.u8LoopCount;
    v.u8LoopIndex = static_cast<U8>((v.u8LoopIndex + 1) % XMWEATHER_LOOP_FRAMES);
    if (v.u8LoopCount == LOOP_LIVE) {
      // Two repeats after the first drawing make the three for the live picture.
      v.u8RepeatCount = 2;
      v.bSavedPictureValid = FALSE;
      return;
    }
  }
  // Skips empty slots. Each skip also counts as a step, so the search ends at the live picture
  // even when nothing has been captured.
  while (v.u8LoopCount < LOOP_LIVE && v.au32FrameTime[v.u8LoopIndex] == 0) {
    v.u8LoopIndex = static_cast<U8>((v.u8LoopIndex + 1) % XMWEATHER_LOOP_FRAMES);
    ++v.u8LoopCount;
  }
  v.u8RepeatCount = v.u8LoopCount == LOOP_LIVE ? 2 : 1;
  v.bSavedPictureValid = FALSE;
}

// ---- Drawing ---------------------------------------------------------------------------

void T_XMWEATHER_vCopyBitmap(BITMAP *pBitmapDestination, BITMAP *pBitmapSource, WINDOW_SPECIFICATION *psWindowSpec) {
  const WINDOW_LOCATION &w = psWindowSpec->drawWindow;
  // When the window takes the full width and both bitmaps have the same size, one block copy
  // replaces the copy by region.
  if (w.s32ClipLeft == 0 && w.s32ClipRight == pBitmapDestination->pixels_wide_full_screen - 1 &&
      pBitmapDestination->__u32PixelWidthOfBuffer == pBitmapSource->__u32PixelWidthOfBuffer &&
      pBitmapDestination->pixels_high_full_screen == pBitmapSource->pixels_high_full_screen) {
    std::memcpy(pBitmapDestination->pBuffer, pBitmapSource->pBuffer,
                static_cast<size_t>(pBitmapDestination->__u32PixelWidthOfBuffer) *
                    static_cast<size_t>(pBitmapDestination->pixels_high_full_screen) * sizeof(COLOR));
    return;
  }
  // An empty window would turn the width below into a huge unsigned number or zero.
  if (w.s32ClipRight < w.s32ClipLeft) return;
  G_BMP_vCopyRegion(pBitmapSource, pBitmapDestination, w.s32ClipLeft, w.s32ClipLeft,
                    static_cast<U32>(w.s32ClipRight - w.s32ClipLeft + 1));
}

// The box is set against the right edge of the screen, below the legend when that is shown. The 4
// spare pixels are 1 before the icon, 2 between icon and label and 1 at the end: a label of 120
// and an icon of 30 give a box of 154 at x = 646.
void T_XMWEATHER_vDrawSignalStrengthandLabel(BITMAP *pBitmap, WINDOW_SPECIFICATION * /*psWindowSpec*/) {
  static const ICON *const kBars[] = {&XM_Sig0, &XM_Sig1, &XM_Sig2, &XM_Sig3, &XM_Sig4, &XM_Sig5};
  U16 u16Signal = 0;
  T_XMWEATHER_DATA_vReadXMStatus_SignalStrength(&u16Signal);
  // A reading beyond the bars shows no bars rather than another table's art.
  const ICON *pIcon = u16Signal < std::size(kBars) ? kBars[u16Signal] : kBars[0];
  const char *pcLabel = pcText(s_View.bCurrentData ? WXV_Current_Weather : WXV_Forecast_Weather);
  const FONT_DEF *f = std_11x14_font_def_ptr;
  const S32 wLabel = static_cast<S32>(G_STRING_u32GetWidth(f, reinterpret_cast<const BYTE *>(pcLabel)));
  const S32 wIcon = static_cast<S32>(G_ICON_u32GetWidth(pIcon)), hIcon = static_cast<S32>(G_ICON_u32GetHeight(pIcon));
  const S32 wBox = wLabel + wIcon + 4, hBox = hIcon + 3;
  const S32 x = SCREEN_W - wBox, y = s_View.bLegendShown ? LEGEND_HEIGHT : 0;
  T_INFO_vSetAlpha(ALPHA_VECTOR);
  T_INFO_vDrawInfoBar(pBitmap, wBox, hBox, x, y, IBS_SEMITRANSPARENT_WHITE_BAR);
  POINT pi{x + 1, y + 1};
  G_ICON_vPut(pBitmap, pIcon, &pi);
  const S32 hFont = static_cast<S32>(G_FONTS_u32GetHeight(f));
  POINT pt{x + 1 + wIcon + 2, y + (hBox - hFont) / 2};
  G_STRING_vPut(pBitmap, gCOLOR_pcolColorTable[131], &pt, f, reinterpret_cast<const BYTE *>(pcLabel));
  // Live pictures carry no time; the capture time is shown for loop frames alone.
  if (!bShowingFrame()) return;
  const U32 u32Time = s_View.au32FrameTime[s_View.u8LoopIndex];
  if (u32Time == 0) return;
  char acTime[32] = {}, acDate[32] = {};
  T_INFO_vFormatTimeAscii(static_cast<time_t>(u32Time), FALSE, TRUE, acTime, acDate, nullptr);
  const S32 wText = static_cast<S32>(G_STRING_u32GetWidth(f, reinterpret_cast<const BYTE *>(acTime)));
  // Leaves 10 pixels between the time and the box: with a box of 154 and a text of 60, the time
  // runs from 576 to 636 and the box starts at 646.
  const S32 xt = 790 - wBox - wText;
  T_INFO_vDrawInfoBar(pBitmap, wText, 14, xt, y, IBS_SEMITRANSPARENT_WHITE_BAR);
  POINT pp{xt, y};
  G_STRING_vPut(pBitmap, gCOLOR_pcolColorTable[131], &pp, f, reinterpret_cast<const BYTE *>(acTime));
}

void T_XMWEATHER_vDisplayRetrievingDataMsg(BOOLEAN bOn) {
  s_View.bSavedPictureValid = FALSE;
  s_View.bRetrievingShown = FALSE;
  // Removed first in either case, so switching the message on twice does not register it twice.
  U_VIEW_bUnRegisterLayer(XMWEATHER_INFO_LAYER);
  if (bOn) {
    // Registered for both view priorities, so the message appears in the full weather view and in
    // the one combined with the chart.
    U_VIEW_bRegisterLayer(T_XMWEATHER_vDrawRetrievingData, XMWEATHER_INFO_LAYER, XMWEATHER_VIEW_PRIORITY, 0, 0, TRUE,
                          nullptr, nullptr, nullptr);
    U_VIEW_bRegisterLayer(T_XMWEATHER_vDrawRetrievingData, XMWEATHER_INFO_LAYER, CHART_PLUS_XMWEATHER_VIEW_PRIORITY, 0,
                          0, TRUE, nullptr, nullptr, nullptr);
    s_View.bRetrievingShown = TRUE;
  }
  // Asks for a new drawing, so the change shows without waiting for other events.
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_XMWEATHER_vDrawRetrievingData(BITMAP *pBitmap, WINDOW_SPECIFICATION * /*psWindowSpec*/) {
  U_DIALOG_vDrawDialog(pBitmap, pcText(WXV_Retrieving_Data), std_16x17_font_def_ptr, 0, 400, nullptr, nullptr,
                       JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
}

// Draws the chart first, then either copies the saved picture or paints grid, icons and outlines
// afresh. The early returns after the chart leave it without weather.
void T_XMWEATHER_vDrawSkyrelayView(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec) {
  if (pBitmap == nullptr || psWindowSpec == nullptr) return;
  T_CHART_vDrawWeatherView(pBitmap, psWindowSpec);
  // The chart task is asked to pause but not yet let go: no weather this pass.
  if (L_SEMA_GetWaitingTaskID(SEMA_CHART_SLEEP) == -lsSEMA_DONE &&
      L_SEMA_GetWaitingTaskID(SEMA_CHART_AWAKE) != -lsSEMA_DONE)
    return;
  S32 s32Scale = 0;
  POINT c{};
  if (!bCentre(true, &c) || !bValidS32(FCID("IWPM"), &s32Scale)) return;
  const S32 m = s32MetresPerPixel(s32Scale);
  if (m == 0) return;  // finer than a metre a pixel: the chart alone
  const WINDOW_LOCATION &w = psWindowSpec->drawWindow;
  // The clip limits are inclusive, hence the 1 added to each size.
  const S32 W = w.s32ClipRight - w.s32ClipLeft + 1, H = w.s32ClipTop - w.s32ClipBottom + 1;
  POINT px{w.s32ClipLeft + W / 2, w.s32ClipBottom + H / 2};
  if (psWindowSpec->currentLayer == XMWEATHER_VIEW_PRIORITY) px.x += FULL_VIEW_SHIFT;
  // Compares the centre before the chart's offset is added, the same form in which it is stored.
  const bool bMoved = !s_Saved.bHasCentre || s_Saved.ptCentre.x != c.x || s_Saved.ptCentre.y != c.y;
  U32 u32Cursor = 0;
  H_DATABASE_bFetchU32(FCID("ICAC"), &u32Cursor, nullptr, nullptr);
  // While a cursor key is held and the centre moves, the weather is left out. The new centre is
  // not stored here, so the first drawing after the key is released still counts as moved and sets
  // the borders.
  if (u32Cursor != 0 && H_KEYBOARD_bIsDown(HKEY_CURSOR) && bMoved) return;
  s_Saved.ptCentre = c;
  s_Saved.bHasCentre = true;
  if (s_View.bSavedPictureValid && !bMoved) {
    T_XMWEATHER_vCopyBitmap(pBitmap, pSavedBitmap(), psWindowSpec);
    // Drawn anew each time, since the signal strength and label are not part of the saved picture.
    T_XMWEATHER_vDrawSignalStrengthandLabel(pBitmap, psWindowSpec);
    // The loop goes on over a still live picture too; a captured frame is
    // drawn afresh next time, as the saved picture is the live one.
    if (s_View.bLoopPlayback) {
      vLoopStep();
      if (bShowingFrame()) s_View.bSavedPictureValid = FALSE;
    }
    return;
  }
  s_View.bSavedPictureValid = FALSE;
  c = ptWithOffset(c);
  const S64 halfW = static_cast<S64>(W) * m / 2, halfH = static_cast<S64>(H) * m / 2;
  // The edges are wrapped and clamped in the same way as the tile corners, so bOutside can compare
  // them.
  const VIEW_EDGES e{s32WrapX(c.x - halfW), s32WrapX(c.x + halfW), s32ClampY(c.y + halfH), s32ClampY(c.y - halfH)};
  // The borders are looked at again only after a move, and the resolution only when
  // T_XMWEATHER_bSetMapBorders returns true.
  if (bMoved && T_XMWEATHER_bSetMapBorders(&c, W, m, FALSE)) vCheckResolution();
  const bool bLive = !bShowingFrame();
  // The live picture is claimed valid before it is drawn, not after: a tile
  // the weather task takes in while this pass draws marks it invalid again,
  // and the next pass draws afresh instead of keeping a picture without it.
  if (bLive) s_View.bSavedPictureValid = TRUE;
  // Level 0 paints the grid and the icons, 1 the grid alone and 2 the icons alone.
  if (s_View.u32DetailLevel == 0 || s_View.u32DetailLevel == 1) {
    // Captured frames keep their tiles where they are; moving acts on the live tiles.
    if (bLive) vMoveTilesOutside(e, m, s32Scale);
    T_XMWEATHER_vDrawWeatherGrid(pBitmap, &w, px, c, s32Scale, bLive ? LIVE_SOURCE : s_View.u8LoopIndex, eSelection(),
                                 T_INFO_u8ConvertAlphaVector(ALPHA_VECTOR));
  }
  if (bLive) {
    if (s_View.u32DetailLevel == 0 || s_View.u32DetailLevel == 2) {
      // Level 2 skips the grid's branch above, so its tiles are moved here.
      vMoveTilesOutside(e, m, s32Scale);
      vDrawIcons(pBitmap, w, px, c, m, s32Scale);
    }
    vDrawAlertOutlines(pBitmap, w, px, c, s32Scale);
    // Saved before the signal box is drawn, so a reused picture does not show an old reading under
    // the new one.
    T_XMWEATHER_vCopyBitmap(pSavedBitmap(), pBitmap, psWindowSpec);
  }
  T_XMWEATHER_vDrawSignalStrengthandLabel(pBitmap, psWindowSpec);
  if (s_View.bLoopPlayback) vLoopStep();
}
