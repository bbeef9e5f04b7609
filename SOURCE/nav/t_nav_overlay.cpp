// The navigation picture over a chart pane: one pass in a fixed order under
// the navigation data lock (AIS targets, target and grid rings, alarm rings,
// the current route, the current track, saved routes, waypoints, autopilot
// tracks, the Holdfix point, proximity flags, the cursor waypoint), then the
// boat and the orientation label; the polyline every line-shaped item uses;
// and the predicates that tell which views show a chart.
#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "LSVC/l_mutex.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group.h"
#include "navgroup/t_nav_group_data.h"
#include "nmea/t_nmea.h"
#include "runtime/h_memory.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_box.h"
#include "t_nav_autopilot_private.h"
#include "t_nav_cursor_private.h"
#include "t_nav_draw.h"
#include "t_nav_private.h"

using namespace navdraw;

namespace {

// WRAP_FULL is exactly twice WRAP_HALF. T_NAV_ptRelative uses the pair to bring an east-west
// difference back to the shorter way round the world.
constexpr S32 WRAP_HALF = 20038300;
constexpr S32 WRAP_FULL = 40076600;
constexpr U32 PROX_TABLE_SIZE = 3000;
constexpr U32 PROX_FLAGS = 10;
// Marks "no waypoint" in the stored settings and in the duplicate lookup; it is also the default
// when a setting cannot be read.
constexpr U16 NO_WAYPOINT = 0xFFFF;

// Waypoints of this pass that qualify for a proximity flag.
S16 s_ProxTable[PROX_TABLE_SIZE];
// Number of filled entries in s_ProxTable. Both overlay passes reset it under RES_NAV_DATA before
// drawing waypoints, and navdraw_vAddToProximityTable raises it, so the table belongs to one pass
// at a time.
U32 s_u32WPPCount = 0;

void vRenderAllSavedRoutes(NAV_VIEW_INFO *pNVI) {
  // The default of -1 matches no slot, so without a stored value no saved route is left out on
  // this account.
  const S32 nTravelled = s32Read(FCID("CCRT"), -1);
  auto bDrawable = [&](S32 i, ROUTE *p) { return p != nullptr && p->nCount != 0 && !p->bHide && i != nTravelled; };
  for (S32 i = 0; i < static_cast<S32>(NAV_ROUTE_SLOTS); ++i) {
    ROUTE *pRoute = T_NAV_pGetRoute(static_cast<U16>(i));
    if (bDrawable(i, pRoute)) T_NAV_vRenderSavedRoute(pRoute, pNVI, FALSE, FALSE);
  }
  // Second step: the last route starting at the cursor's waypoint is drawn again with the final
  // argument TRUE. It comes after the loop so that it lies over the other saved routes, and it
  // passes the same bDrawable test.
  const U32 nCursor = u32Read(FCID("ICWP"), NO_WAYPOINT);
  if (nCursor == NO_WAYPOINT) return;
  const S32 nIndex = T_NAV_TWR_s32GetIndexOfLastRouteStartingAt(static_cast<U16>(nCursor));
  if (nIndex < 0) return;
  ROUTE *pRoute = T_NAV_pGetRoute(static_cast<U16>(nIndex));
  if (bDrawable(nIndex, pRoute)) T_NAV_vRenderSavedRoute(pRoute, pNVI, FALSE, TRUE);
}

}  // namespace

// A duplicate is drawn in place of its earlier twin when that twin lies in no
// visible group.
BOOLEAN navdraw::bCheckDuplicate(S32 nIndex) {
  // TRUE is the ordinary case; FALSE tells the waypoint drawer that this duplicate stands in for
  // its twin. A twin that is missing or has status 2 gives TRUE without a group test, in line with
  // vRenderWaypoints, which exempts status 2 from that test.
  if (!T_NAV_TWR_bIsDuplicateWaypoint(static_cast<U32>(nIndex))) return TRUE;
  const U32 nTwin = T_NAV_TWR_nGetDuplicateWaypointIndex(static_cast<U32>(nIndex));
  if (nTwin == NO_WAYPOINT) return TRUE;
  const WAYPOINT *pTwin = T_NAV_pGetWaypoint(static_cast<U16>(nTwin));
  if (pTwin == nullptr || pTwin->u8Status == 2) return TRUE;
  return T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(nTwin) ? TRUE : FALSE;
}

namespace {

void vRenderWaypoints(NAV_VIEW_INFO *pNVI, const S32 *pDeclutter, U32 nHoldfix) {
  S32 nIndex = -1;
  WAYPOINT *pWaypoint = nullptr;
  while (T_NAV_bScanWaypoints(&nIndex, &pWaypoint, FALSE)) {
    // The Holdfix waypoint is skipped because the chart pass draws it later, above the others.
    // When none is set, nHoldfix is 0xFFFF.
    if (pWaypoint == nullptr || pWaypoint->bHide || static_cast<U32>(nIndex) == nHoldfix) continue;
    if (pWaypoint->u8Status != 2 && T_NAV_TWR_bIsLocalWaypoint(static_cast<U16>(nIndex)) &&
        !T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(static_cast<U32>(nIndex)))
      continue;
    // The modulo keeps the lookup within NAV_WAYPOINT_ID_RANGE entries. Without a table the
    // largest S32 is passed instead.
    const S32 nDeclutter =
        pDeclutter != nullptr ? pDeclutter[static_cast<U32>(nIndex) % NAV_WAYPOINT_ID_RANGE] : 0x7FFFFFFF;
    T_NAV_vRenderWaypoint(nIndex, pWaypoint, pNVI, nDeclutter, FALSE, bCheckDuplicate(nIndex));
  }
}

void vRenderProximityFlags(NAV_VIEW_INFO *pNVI, bool bCursorActive) {
  // The nodes carry their own copy of position and both distances, so sorting does not disturb
  // s_ProxTable. If the allocation fails, this pass simply has no flags.
  const U32 nCount = std::min(s_u32WPPCount, PROX_TABLE_SIZE);
  auto *pNodes = static_cast<WP_NODE *>(H_MEMORY_pvMalloc(nCount * sizeof(WP_NODE)));
  if (pNodes == nullptr) return;
  U32 nUsed = 0;
  for (U32 i = 0; i < nCount; ++i) {
    // Indexes are stored as S16, and the cast back to U16 restores those above 32767: 40000 is
    // stored as -25536 and read back as 40000.
    const WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(static_cast<U16>(s_ProxTable[i]));
    if (pWaypoint == nullptr) continue;
    WP_NODE &node = pNodes[nUsed++];
    node.ptWyptMM = pWaypoint->pt;
    node.fDistToBoat = T_NAV_fDistanceBetweenPoints(&pNVI->ptBoatMM, &node.ptWyptMM);
    node.fDistToCenter = T_NAV_fDistanceBetweenPoints(&pNVI->ptCenterMM, &node.ptWyptMM);
  }
  // The cursor state chooses the reference point: distance to the pane's centre while the cursor
  // is active, otherwise distance to the boat. The flag below must be given the same distance that
  // was sorted on.
  std::qsort(pNodes, nUsed, sizeof(WP_NODE), bCursorActive ? T_NAV_iProximitySortCenter : T_NAV_iProximitySortBoat);
  // With 25 qualifying waypoints, 10 are kept and drawn from index 9 down to 0. With none, the
  // loop body does not run.
  const U32 nKept = std::min(nUsed, PROX_FLAGS);
  // The nearest last, so that it lies on top.
  for (U32 i = nKept; i-- > 0;) {
    POINT pt = ptProject(pNVI, T_NAV_ptRelative(pNVI, pNodes[i].ptWyptMM), FALSE);
    T_NAV_vDrawProximityFlag(pNVI, &pt, bCursorActive ? pNodes[i].fDistToCenter : pNodes[i].fDistToBoat);
  }
  H_MEMORY_vFree(pNodes);
}

void vRenderOrientationText(NAV_VIEW_INFO *pNVI) {
  const char *pText = nullptr;
  switch (u32Read(FCID("SCOR"), 0)) {
    case 0:
      pText = "N-up";
      break;
    case 1: {
      // The value read into f is not used; only its validity matters. Without a valid heading the
      // label says COG instead of H-up.
      float f = 0.0f;
      pText = bReadValid(FCID("IHDC"), &f) ? "H-up" : "COG";
      break;
    }
    case 2:
      pText = "C-up";
      break;
    default:
      return;
  }
  const COLOR color = colEntry(u32Read(FCID("SPAL"), 0) == 2 ? 40 : 32);
  POINT corner{}, at{};
  vNupBoxPlace(pNVI, &corner, &at);
  vText(pNVI->pBitmap, color, at, std_11x14_font_def_ptr, pText);
}

// The ground the perspective pane of the chart-plus-bird's-eye view shows,
// outlined on the chart pane. Only the highway projection is drawn here: the
// 3-D renderer's geometry is not available, so with it nothing is outlined.
NAV_VIEW_INFO NVI_3D;

void vRender3DViewOutline(NAV_VIEW_INFO *pNVI) {
  const S32 nRight = s32Read(FCID("IBCR"), 0);
  NVI_3D = NAV_VIEW_INFO{};
  NVI_3D.bPlatinumRender = bRead(FCID("IBP3")) ? TRUE : FALSE;
  // Leaves before any geometry is read, but after NVI_3D has been cleared, so no values from an
  // earlier pass remain in it.
  if (NVI_3D.bPlatinumRender) return;
  NVI_3D.CenterOffset = POINT{s32Read(FCID("IBCX"), 0), s32Read(FCID("IBCY"), 0)};
  NVI_3D.nEyeOffsetMM = s32Read(FCID("IBEO"), 0);
  NVI_3D.nPixelsPerMMM = s32Read(FCID("IBPM"), 0);
  gr_ResetRotationContext(&NVI_3D.RotContext);
  NVI_3D.nHorizonMM = 4 * NVI_3D.nEyeOffsetMM;
  if (NVI_3D.nEyeOffsetMM <= 0 || NVI_3D.nPixelsPerMMM <= 0) return;
  POINT ref = pNVI->ptBoatMM;
  float fHeading = pNVI->fBoatHeading;
  // With the cursor active in a bird's-eye pane, the outline is anchored at the cursor's stored
  // position and heading instead of the boat's.
  if (T_NAV_bIsMyBirdsEyeCursorView(UNKNOWN_VIEW, UNKNOWN_SPLIT) && bRead(FCID("ICAC"))) {
    ref = POINT{s32Read(FCID("ICLN"), 0), s32Read(FCID("ICLT"), 0)};
    fHeading = fRead(FCID("ICHD"), 0.0f);
  }
  const POINT rel = T_NAV_ptRelative(pNVI, ref);
  GP_ROTCONTEXT R{};
  gr_ResetRotationContext(&R);
  // Takes a ground point relative to the viewer to a pane pixel. R is captured by reference and
  // has no angle yet; it is given the heading further down, so project must not be called after
  // that.
  auto project = [&](POINT pt) {
    POINT turned{};
    U_NAV_vRotatePoint(&R, &pt, &turned);
    U_NAV_vConvertMMToHighwayViewPixel(&turned, 0, &NVI_3D.RotContext, &NVI_3D.CenterOffset, NVI_3D.nPixelsPerMMM,
                                       NVI_3D.nEyeOffsetMM);
    return turned;
  };
  // The ground point seen at the pane's bottom right corner.
  S32 step = NVI_3D.nEyeOffsetMM / 2, x = step, y = -step;
  for (;;) {
    const POINT px = project(POINT{x, y});
    step /= 2;
    if (px.x < nRight) x += step;
    if (px.x > nRight) x -= step;
    if (px.y < 0) y += step;
    if (px.y > 0) y -= step;
    if ((px.x == nRight && px.y == 0) || step == 0) break;
  }
  // The angle of the horizon's corner, 1 to 63 degrees.
  const S64 H = NVI_3D.nHorizonMM;
  // Angle 0 points straight ahead along y. The product is formed in 64 bits, and adding 0x8000
  // before the shift by 16 rounds to nearest.
  auto horizon = [&](S32 a) {
    return POINT{static_cast<S32>((H * U_NAV_nIntSin(a) + 0x8000) >> 16),
                 static_cast<S32>((H * U_NAV_nIntCos(a) + 0x8000) >> 16)};
  };
  S32 a = 32;
  S32 px = project(horizon(a)).x;
  if (px != nRight) {
    // From 48 or 16 the corrections 8, 4, 2 and 1 add up to 15, which bounds the angle to 1 to 63.
    // For a corner at 37 the search goes 32, 48, 40, 36, 38, 37.
    a = px < nRight ? 48 : 16;
    for (S32 d : {8, 4, 2, 1}) {
      px = project(horizon(a)).x;
      if (px == nRight) break;
      a += px < nRight ? d : -d;
    }
  }
  // The arc has points at multiples of 8 within the corner angle, 2k + 1 of them, plus five for
  // the corners and the closing point, plus the first corner. At 37, k is 4 and n becomes 14; at
  // the limit of 63, k is 7 and all 20 places of pts are used.
  const S32 k = a / 8;
  POINT pts[2 * 7 + 6];
  S32 n = 0;
  pts[n++] = POINT{-x, y};
  pts[n++] = POINT{x, y};
  pts[n++] = horizon(a);
  for (S32 t = 8 * k; t >= -8 * k; t -= 8) pts[n++] = horizon(t);
  const POINT corner = horizon(a);
  pts[n++] = POINT{-corner.x, corner.y};
  pts[n++] = POINT{-x, y};
  gr_ResetRotationContext(&R);
  // The outline is built around the viewer at the origin, so it has to be turned by the heading
  // first and moved to the reference point afterwards. The other order would swing it around the
  // pane's centre.
  gr_SetRotationAngle(&R, -fHeading);
  for (S32 i = 0; i < n; ++i) {
    POINT turned{};
    U_NAV_vRotatePoint(&R, &pts[i], &turned);
    pts[i] = POINT{turned.x + rel.x, turned.y + rel.y};
  }
  vRasterColor(pNVI, 32);
  vPen(pNVI, BRUSH, 2);
  T_NAV_vRenderPolyLineMM(pts, n, pNVI, FALSE);
  // Puts back the standard pen so that items drawn later do not inherit the wide brush.
  vPen(pNVI, STD_PEN, 1);
}

}  // namespace

// Position relative to the pane's centre, the form the polyline expects. With the centre at x
// 20000000 and a point at -20000000, the difference of -40000000 lies below -WRAP_HALF and becomes
// 76600. Only x wraps; the 64-bit differences are clamped on return.
POINT T_NAV_ptRelative(const NAV_VIEW_INFO *pNVI, POINT pt) {
  S64 dx = S64{pt.x} - pNVI->ptCenterMM.x;
  if (dx > WRAP_HALF) dx -= WRAP_FULL;
  if (dx < -WRAP_HALF) dx += WRAP_FULL;
  const S64 dy = S64{pt.y} - pNVI->ptCenterMM.y;
  return POINT{static_cast<S32>(std::clamp<S64>(dx, INT32_MIN, INT32_MAX)),
               static_cast<S32>(std::clamp<S64>(dy, INT32_MIN, INT32_MAX))};
}

// Distance from the centre, in ground units, that corresponds to 800 pixels. The chart scale
// carries 20 fraction bits: 1048576 gives 800, and half of that gives 1600. A scale of zero or
// less yields 0 instead of a division by zero.
S32 T_NAV_nClipLimitMM(const NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  if (bRadar) return pNVI->fPixelsPerMM > 0.0f ? static_cast<S32>(800.0f / pNVI->fPixelsPerMM) : 0;
  if (pNVI->nPixelsPerMMM <= 0) return 0;
  return static_cast<S32>(std::min<S64>((S64{800} << 20) / pNVI->nPixelsPerMMM, 0x7FFFFFFF));
}

void T_NAV_vBindGrContext(NAV_VIEW_INFO *pNVI, BITMAP *pBitmap) {
  pNVI->pBitmap = pBitmap;
  // The row length comes from the buffer's width, not from the clip area. The clip edges are
  // inclusive, hence the + 1 below: left 0 and right 479 make 480 columns.
  const S32 nStride = static_cast<S32>(pBitmap->__u32PixelWidthOfBuffer);
  gr_InitGC(&pNVI->GrContext, PIXELDIM{nStride, pBitmap->pixels_high_full_screen}, pBitmap->pBuffer);
  gr_SetClipArea(&pNVI->GrContext, pBitmap->s32ClipLeft, pBitmap->s32ClipBottom,
                 pBitmap->s32ClipRight - pBitmap->s32ClipLeft + 1, pBitmap->s32ClipTop - pBitmap->s32ClipBottom + 1);
  // Bitmaps (breadcrumbs) print unzoomed, upright, with their transparent index.
  gr_SetBitmapZoom(&pNVI->GrContext, 1, 1);
  gr_SetBitmapDirection(&pNVI->GrContext, 0);
  gr_SetTranspAttr(&pNVI->GrContext, 1, 7);
}

// Points must already be relative to the centre. While consecutive points lie inside the limit,
// each line continues from the pen position; a segment that touches the outside is clipped on its
// own. A single point draws no line.
void T_NAV_vRenderPolyLineMM(POINT *pptBuffer, S32 nPointCount, NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  if (pptBuffer == nullptr || nPointCount <= 0) return;
  const S32 L = T_NAV_nClipLimitMM(pNVI, bRadar);
  GR_CONTEXT *gc = &pNVI->GrContext;
  bool bPrevVisible = bInside(pptBuffer[0], L);
  if (bPrevVisible) {
    const POINT p = ptProject(pNVI, pptBuffer[0], bRadar);
    gr_SetAbsPenPos(gc, p.x, p.y);
  }
  for (S32 i = 1; i < nPointCount; ++i) {
    const POINT P = pptBuffer[i - 1], T = pptBuffer[i];
    if (bPrevVisible && bInside(T, L)) {
      const POINT p = ptProject(pNVI, T, bRadar);
      gr_DrawAbsLine(gc, p.x, p.y);
      continue;
    }
    // Both ends beyond the same side cannot cross the box, so the segment is dropped. The visible
    // state stays false, which is right because T is outside as well.
    if (!bPrevVisible &&
        ((P.x < -L && T.x < -L) || (P.x > L && T.x > L) || (P.y < -L && T.y < -L) || (P.y > L && T.y > L))) {
      continue;
    }
    // Clipping works on copies, so the comparison below can tell whether the end point was moved.
    // An unmoved end counts as visible, and the next segment then starts at the pen, so
    // vClippedLine has to leave it at T.
    POINT Tc = T, Pc = P;
    vClippedLine(pNVI, Pc, Tc, L, bRadar);
    U_NAV_vClipLineToBox(&Tc, &Pc, -L, L);
    bPrevVisible = Tc.x == T.x && Tc.y == T.y;
  }
}

void T_NAV_vDrawChartOverlay(NAV_VIEW_INFO *pNVI, BOOLEAN bRenderCursorWaypoint, BOOLEAN bLeftPane) {
  if (pNVI == nullptr || pNVI->pBitmap == nullptr) return;
  const bool bCursorActive = bRead(FCID("ICAC"));
  {
    // Held until the cursor waypoint is drawn, since the waypoint and route pointers used below
    // refer to shared data. The AIS lock is taken inside it; code needing both must keep that
    // order to avoid a deadlock.
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    std::fill(std::begin(s_ProxTable), std::end(s_ProxTable), static_cast<S16>(-1));
    s_u32WPPCount = 0;
    {
      const bool bShowAis = bRead(FCID("SAIS"));
      L_MUTEX_HOLD ais(RES_AIS_TARGETS);
      ais_DeviceInfo *pAis = nullptr;
      for (S32 n = 0; bShowAis && n < 4096 && T_NMEA_bScanAisPoints(n, &pAis); ++n) T_NAV_vRenderAIS(pAis, pNVI, FALSE);
    }
    T_NAV_vRenderWaypointTarget(pNVI, FALSE);
    T_NAV_vRenderWaypointGrid(pNVI, FALSE);
    if (U_VIEW_eCurrentView() == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY && bRead(FCID("SPVO"))) vRender3DViewOutline(pNVI);
    T_NAV_vRenderAlarmLimits(pNVI, FALSE);
    T_NAV_vRenderRoute(&navtask::s_CurrentRoute, pNVI, FALSE);
    T_NAV_vRenderTrack(&navtask::s_CurrentTrack, pNVI, TRUE, u32Read(FCID("SNCP"), TRACK_STYLE_WIDE_LINE),
                       u32Read(FCID("SNCC"), 0), FALSE);
    const S32 *pDeclutter = T_NAV_TWR_pGetDeclutterWaypointTable(bLeftPane);
    const U32 nHoldfix = u32Read(FCID("IPSL"), NO_WAYPOINT);
    vRenderAllSavedRoutes(pNVI);
    // This repeat puts the current route over the track and the saved routes, which were painted
    // after its first drawing.
    T_NAV_vRenderRoute(&navtask::s_CurrentRoute, pNVI, FALSE);
    vRenderWaypoints(pNVI, pDeclutter, nHoldfix);
    if (bRead(FCID("SIUF"))) T_NAV_vRenderAutopilotTracks(pNVI, FALSE);
    if (nHoldfix != NO_WAYPOINT) {
      WAYPOINT *pHoldfix = T_NAV_pGetWaypoint(static_cast<U16>(nHoldfix));
      if (pHoldfix != nullptr)
        T_NAV_vRenderWaypoint(static_cast<S32>(nHoldfix), pHoldfix, pNVI,
                              pDeclutter != nullptr ? pDeclutter[nHoldfix % NAV_WAYPOINT_ID_RANGE] : 0x7FFFFFFF, FALSE,
                              FALSE);
    }
    // Has to follow the waypoint drawing, because that is what fills the table.
    if (s_u32WPPCount != 0) vRenderProximityFlags(pNVI, bCursorActive);
    if (bRenderCursorWaypoint) {
      T_NAV_vRenderCurosrWakeline(pNVI, FALSE);
      T_NAV_vRenderCursorWaypoint(pNVI, FALSE);
    }
  }
  // The snapshot thumbnail is placed by the active chart pane's geometry.
  if (bRenderCursorWaypoint && navtask::s_pSnapshotThumbnailPreview != nullptr) {
    NAV_VIEW_INFO &S = navtask::s_SnapshotNVI;
    S.RotContext = pNVI->RotContext;
    S.CenterOffset = pNVI->CenterOffset;
    S.ptCenterMM = pNVI->ptCenterMM;
    S.nPixelsPerMMM = pNVI->nPixelsPerMMM;
    S.GrContext = pNVI->GrContext;
    // The exchange reads and clears the request in one step, so one request leads to one
    // registration even if passes overlap.
    if (navtask::s_bRegisterThumbnailLayer.exchange(FALSE))
      U_VIEW_bRegisterLayer(T_NAV_vDrawPreviewThumbnail, SNAPSHOT_THUMBNAIL_LAYER, U_VIEW_eCurrentView(), 0, 0, TRUE,
                            nullptr, nullptr, nullptr);
  }
  T_NAV_vRenderBoat(pNVI);
  if (bRead(FCID("SNUP"))) {
    T_NAV_vRenderNupArrow(pNVI);
    vRenderOrientationText(pNVI);
  }
}

void T_NAV_vDrawSweepOverlay(NAV_VIEW_INFO *pNVI, BOOLEAN /*bRenderCursorWaypoint*/, BOOLEAN bLeftPane) {
  if (pNVI == nullptr || pNVI->pBitmap == nullptr) return;
  // The sonar picture draws its own boat and range furniture, and only the
  // waypoints go over it: every one the store yields, hidden or not, in
  // radar-style pixels.
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // Starts the shared table afresh for this pass, although no proximity flags are drawn from it
  // here.
  std::fill(std::begin(s_ProxTable), std::end(s_ProxTable), static_cast<S16>(-1));
  s_u32WPPCount = 0;
  const S32 *pDeclutter = T_NAV_TWR_pGetDeclutterWaypointTable(bLeftPane);
  S32 nIndex = -1;
  WAYPOINT *pWaypoint = nullptr;
  while (T_NAV_bScanWaypoints(&nIndex, &pWaypoint, FALSE)) {
    if (pWaypoint == nullptr) continue;
    const U32 n = static_cast<U32>(nIndex);
    // A duplicate whose earlier twin no visible group shows stands in for it.
    const bool bStandIn =
        T_NAV_TWR_bIsDuplicateWaypoint(n) &&
        !T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(T_NAV_TWR_nGetDuplicateWaypointIndex(n));
    T_NAV_vRenderWaypoint(nIndex, pWaypoint, pNVI,
                          pDeclutter != nullptr ? pDeclutter[n % NAV_WAYPOINT_ID_RANGE] : 0x7FFFFFFF, TRUE,
                          bStandIn ? FALSE : TRUE);
  }
}

// Called by the waypoint drawer for a waypoint that qualifies for a flag.
void navdraw_vAddToProximityTable(S32 nIndex) {
  // Once the table is full, further waypoints are left out of the proximity choice, even if they
  // are nearer than stored ones.
  if (s_u32WPPCount >= PROX_TABLE_SIZE) return;
  s_ProxTable[s_u32WPPCount++] = static_cast<S16>(nIndex);
}

// ---- View predicates -------------------------------------------------------------------------

namespace {
LAYER_ID eViewOf(LAYER_ID eView) { return eView == UNKNOWN_VIEW ? U_VIEW_eCurrentView() : eView; }
SPLIT_WINDOW_TYPE eSplitOf(SPLIT_WINDOW_TYPE eSplit) {
  return eSplit == UNKNOWN_SPLIT ? U_VIEW_eCurrentSplit() : eSplit;
}
bool bIn(LAYER_ID e, std::initializer_list<int> views) {
  return std::find(views.begin(), views.end(), static_cast<int>(e)) != views.end();
}
}  // namespace

BOOLEAN T_NAV_bIsMyChartPlusChartView(LAYER_ID eView) { return bIn(eViewOf(eView), {58, 26}) ? TRUE : FALSE; }

BOOLEAN T_NAV_bIsMyChartPlusChartLeftView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  return eSplitOf(eSplit) == SPLIT_LEFT_WINDOW && bIn(eViewOf(eView), {58, 26}) ? TRUE : FALSE;
}

BOOLEAN T_NAV_bIsMyBirdsEyeView(LAYER_ID eView) { return bIn(eViewOf(eView), {25, 23}) ? TRUE : FALSE; }

// View 23 qualifies whatever the split, while view 25 does so for its left window; its right
// window counts as a chart in the predicates below.
BOOLEAN T_NAV_bIsMyBirdsEyeCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  const LAYER_ID v = eViewOf(eView);
  return v == 23 || (v == 25 && eSplitOf(eSplit) == SPLIT_LEFT_WINDOW) ? TRUE : FALSE;
}

BOOLEAN T_NAV_bIsMyChartMainView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  const LAYER_ID v = eViewOf(eView);
  const SPLIT_WINDOW_TYPE s = eSplitOf(eSplit);
  if (v == 28) return TRUE;
  if (s == SPLIT_RIGHT_WINDOW && bIn(v, {35, 104, 33, 38, 25, 26})) return TRUE;
  return s == SPLIT_LEFT_WINDOW && bIn(v, {29, 106, 66}) ? TRUE : FALSE;
}

// Accepts everything T_NAV_bIsMyChartMainView does, and also view 105, both windows of 26 and 106,
// and the left window of 58.
BOOLEAN T_NAV_bIsMyChartCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  const LAYER_ID v = eViewOf(eView);
  const SPLIT_WINDOW_TYPE s = eSplitOf(eSplit);
  if (bIn(v, {28, 26, 106, 105})) return TRUE;
  if (s == SPLIT_RIGHT_WINDOW && bIn(v, {35, 104, 38, 33, 25})) return TRUE;
  return s == SPLIT_LEFT_WINDOW && bIn(v, {29, 66, 58}) ? TRUE : FALSE;
}

BOOLEAN T_NAV_bIsMyChartView(LAYER_ID eView) {
  const LAYER_ID v = eViewOf(eView);
  if (bIn(v, {35, 28, 38, 33, 26, 25, 106, 29, 104, 105, 66})) return TRUE;
  // No split can be passed in, so view 58 is judged by the current split even when the caller
  // names the view.
  return v == 58 && U_VIEW_eCurrentSplit() == SPLIT_LEFT_WINDOW ? TRUE : FALSE;
}

// Equals T_NAV_bIsMyChartCursorView and T_NAV_bIsMyBirdsEyeCursorView taken together; a view added
// to either list has to be added here too.
BOOLEAN T_NAV_bIsMyView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  const LAYER_ID v = eViewOf(eView);
  const SPLIT_WINDOW_TYPE s = eSplitOf(eSplit);
  if (bIn(v, {23, 28, 25, 26, 106, 105})) return TRUE;
  if (s == SPLIT_LEFT_WINDOW && bIn(v, {29, 66, 58})) return TRUE;
  return s == SPLIT_RIGHT_WINDOW && bIn(v, {35, 104, 33, 38}) ? TRUE : FALSE;
}
