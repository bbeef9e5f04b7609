// The navigation picture over the perspective ("highway") chart view and the
// 3-D chart view: rings, alarm shapes, the current route, tracks, waypoints
// and the boat as a wire-frame model, and the compass along the horizon.
// Every position is an offset from the view's reference point; the
// perspective view sees a 53-degree wedge from an eye E metres behind it,
// from the near line E/2 behind it to 4E ahead. The 3-D view answers its own
// visibility, projection and clipping.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "LSVC/l_mutex.h"
#include "chart/t_chart.h"
#include "chart3d/t_chart_3d.h"
#include "gfx_assets/g_icondata.h"
#include "nav/t_nav.h"
#include "nav/t_nav_ais_draw.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group.h"
#include "navgroup/t_nav_group_data.h"
#include "nmea/t_nmea.h"
#include "t_nav_autopilot_private.h"
#include "t_nav_draw.h"
#include "t_nav_private.h"
#include "t_nav_route_private.h"
#include "texts/text_tables.h"

using namespace navdraw;

namespace {

// Draws navigation data into a tilted chart view in two separate passes, one for the overlay and
// one for the compass. The overlay pass takes the navigation lock and paints in a fixed order, so
// later items such as waypoints, AIS targets and the boat land on top of rings, routes and tracks.
// Each drawer turns chart positions into offsets from the reference point, then tests, clips and
// projects them through a few helpers that switch on bPlatinumRender between the two kinds of
// view. Lines go through WALKER and circles through vRing. The current route, current track and
// held autopilot track are shared navtask state, read while the lock is held.
constexpr U16 NO_WAYPOINT = 0xFFFF;

// ---- View space --------------------------------------------------------------------------------

struct FLAGS {
  // One flag for each limit of the view, true when the point is on the inner side. They are kept
  // apart so that WALKER can tell whether two invisible vertices lie beyond the same edge.
  bool bRight, bLeft, bBack, bRange;
  bool bAll() const { return bRight && bLeft && bBack && bRange; }
};

// Widened to 64 bits so that products such as 4 * E in the callers cannot overflow.
S64 nEye(const NAV_VIEW_INFO *p) { return p->nEyeOffsetMM; }

// In the perspective view the point is first turned into view axes, with y pointing ahead and the
// eye at y = -E. The half width of the wedge is then (y + E) / 2. With E = 1000 and y = 500 the
// edges are at x = -750 and 750: x = 700 gives 1400 - 500 = 900, inside, while x = 800 gives 1100,
// outside on the right. The range test can take the unrotated offset because turning does not
// change its length.
FLAGS tFlags(NAV_VIEW_INFO *p, POINT rel) {
  if (p->bPlatinumRender)
    return FLAGS{T_CHART_3D_bIn3DView(&rel, 8, p) != FALSE, T_CHART_3D_bIn3DView(&rel, 4, p) != FALSE,
                 T_CHART_3D_bIn3DView(&rel, 18, p) != FALSE, T_CHART_3D_bIn3DView(&rel, 0, p) != FALSE};
  POINT r{};
  U_NAV_vRotatePoint(&p->RotContext, &rel, &r);
  const S64 E = nEye(p), x = r.x, y = r.y;
  return FLAGS{2 * x - y <= E, 2 * x + y >= -E, 2 * y >= -E,
               U_NAV_bDistanceLessThanOrEqual(rel, static_cast<S32>(std::min<S64>(4 * E, INT32_MAX))) != FALSE};
}

bool bVisible(NAV_VIEW_INFO *p, POINT rel) {
  if (p->bPlatinumRender) return T_CHART_3D_bIn3DView(&rel, 127, p) != FALSE;
  return tFlags(p, rel).bAll();
}

// rel is a copy: both projections overwrite it in place with the pixel, and the caller's offset
// stays as it was.
POINT ptProj(NAV_VIEW_INFO *p, POINT rel, S32 nAltitude) {
  if (p->bPlatinumRender)
    T_CHART_3D_vProjectPoint(&rel, nAltitude, &p->ptOffsetCenterMM, &p->ptDataOrigin, nullptr);
  else
    U_NAV_vConvertMMToHighwayViewPixel(&rel, nAltitude, &p->RotContext, &p->CenterOffset, p->nPixelsPerMMM,
                                       p->nEyeOffsetMM);
  return rel;
}

// Moves both ends in place onto the visible part of the line and returns false when none of it is
// left, so callers that still need the original ends must pass copies.
bool bClip(NAV_VIEW_INFO *p, POINT *a, POINT *b) {
  if (p->bPlatinumRender) return T_CHART_3D_bClipLineTo3DView(a, b, &p->RotContext, p) != FALSE;
  return U_NAV_bClipLineToHighwayView(a, b, &p->RotContext, p->nEyeOffsetMM) != FALSE;
}

// The pen walking a line through view-space vertices: whole segments between
// visible vertices, the visible part of a segment that leaves or enters the
// view, nothing for one wholly on the far side of one wedge edge.
class WALKER {
 public:
  explicit WALKER(NAV_VIEW_INFO *p) : m_p(p) {}
  // bDraw FALSE only moves the pen (a new line starts at the vertex).
  void vTo(POINT rel, S32 nAltitude = 0, bool bDraw = true) {
    // The flags of the vertex before are kept in m_f, so every segment is judged from its two ends
    // without testing the earlier one again.
    const FLAGS f = tFlags(m_p, rel);
    // An invisible starting vertex needs no pen position: the next segment then goes through
    // vClipped, which places the pen itself.
    if (!m_bHave || !bDraw) {
      if (f.bAll()) vPenAt(ptProj(m_p, rel, nAltitude));
    } else if (m_f.bAll() && f.bAll()) {
      // The pen already stands on the previous vertex here, as each branch that reaches a visible
      // vertex leaves it there.
      vLineTo(ptProj(m_p, rel, nAltitude));
    } else if (m_f.bAll() != f.bAll()) {
      // If clipping finds nothing to draw but the new vertex is visible, the pen must still move
      // there, or the next segment would start from an old position.
      if (!vClipped(rel, nAltitude) && f.bAll()) vPenAt(ptProj(m_p, rel, nAltitude));
    } else {
      // Both ends are invisible, yet the segment may cross the view, for example from beyond the
      // left edge to beyond the right one. It is clipped unless both ends lie beyond the same edge
      // or both fail the range test alone.
      const bool bSameSide = (!m_f.bRight && !f.bRight) || (!m_f.bLeft && !f.bLeft) || (!m_f.bBack && !f.bBack);
      const bool bBothFar = m_f.bRight && f.bRight && m_f.bLeft && f.bLeft && m_f.bBack && f.bBack;
      if (!bSameSide && !bBothFar) vClipped(rel, nAltitude);
    }
    // The vertex is remembered whether or not anything was drawn, since the next segment starts at
    // it even when it is out of view.
    m_bHave = true;
    m_prev = rel;
    m_nPrevAlt = nAltitude;
    m_f = f;
  }

 private:
  // Works on copies, so m_prev stays the true vertex. The clipped ends are projected with the
  // altitudes of the original vertices. On false the pen has not moved.
  bool vClipped(POINT rel, S32 nAltitude) {
    POINT a = m_prev, b = rel;
    if (!bClip(m_p, &a, &b)) return false;
    vPenAt(ptProj(m_p, a, m_nPrevAlt));
    vLineTo(ptProj(m_p, b, nAltitude));
    return true;
  }
  void vPenAt(POINT px) { gr_SetAbsPenPos(&m_p->GrContext, px.x, px.y); }
  void vLineTo(POINT px) { gr_DrawAbsLine(&m_p->GrContext, px.x, px.y); }

  NAV_VIEW_INFO *m_p;
  bool m_bHave = false;
  POINT m_prev{};
  S32 m_nPrevAlt = 0;
  FLAGS m_f{};
};

// Angles run like a compass: 0 degrees is +y and 90 is +x. The sine and cosine carry 16 fraction
// bits, so r = 1000 at 90 degrees gives 1000 * 65536 >> 16 = 1000 in x. The radius is 64 bits wide
// to hold that product.
POINT ptOffset(POINT c, S64 r, S32 nDegrees) {
  return POINT{static_cast<S32>(c.x + ((r * U_NAV_nIntSin(nDegrees)) >> 16)),
               static_cast<S32>(c.y + ((r * U_NAV_nIntCos(nDegrees)) >> 16))};
}

// A ring of 73 vertices every 5 degrees; an invisible vertex breaks it. With
// bRefine the whole degrees between a visible and an invisible vertex are
// tried too, so that an arc ends within a degree of the view's edge.
void vRingAt(NAV_VIEW_INFO *p, POINT centre, S64 r, bool bRefine) {
  bool bPen = false, bPrev = false;
  // Visits one vertex and draws to it only if the one visited just before was visible too;
  // otherwise it only sets the pen. No segment is clipped here, unlike in WALKER.
  auto vertex = [&](S32 a) {
    const POINT v = ptOffset(centre, r, a);
    const bool bVis = bVisible(p, v);
    if (bVis) {
      const POINT px = ptProj(p, v, 0);
      if (bPen)
        gr_DrawAbsLine(&p->GrContext, px.x, px.y);
      else
        gr_SetAbsPenPos(&p->GrContext, px.x, px.y);
    }
    bPen = bVis;
    return bVis;
  };
  for (S32 a = 0; a <= 360; a += 5) {
    const POINT v = ptOffset(centre, r, a);
    const bool bVis = bVisible(p, v);
    // bPrev is the visibility at a - 5. If 40 was visible and 45 is not, 41 to 44 are visited
    // first and the arc runs on to the last visible one. At a = 0 there is no earlier vertex to
    // compare with.
    if (bRefine && a != 0 && bVis != bPrev)
      for (S32 d = a - 4; d < a; ++d) vertex(d);
    bPrev = vertex(a);
  }
}

// Rounds down: 1000 gives 9 and 65536 gives 16. Zero and negative values count as 1 and give 0.
S32 nLog2(S64 v) { return static_cast<S32>(std::bit_width(static_cast<U64>(std::max<S64>(v, 1)))) - 1; }

// At fine zoom steps a metre spans many pixels, and vertices in whole metres
// would make a small ring a jagged polygon: the ring is then worked out in
// 2^-n metres (the scale shifted right by n; the eye, the centre and the
// radius left), with n at most 14 - log2(radius) for the alarm rings, and
// small enough that every product stays in range. The radius comes in
// 1/1,024 metres, so that the ground-to-chart factor loses nothing either.
void vRing(NAV_VIEW_INFO *p, POINT centre, S64 r1024, bool bRefine, bool bRadiusLimit) {
  // The style must be set before the call, because the ring may be drawn through a copy of the
  // view taken further down. In the 3-D view n stays 0 and the ring is worked out in whole metres.
  const S64 r = r1024 >> 10;
  S32 n = 0;
  if (!p->bPlatinumRender && p->nPixelsPerMMM > 65535) {
    // Brings the shifted scale into 32768 to 65535: a scale of 1 << 20 gives n = 5. With the
    // radius limit, a radius of 100 allows at most 14 - 6 = 8, which keeps the shifted radius
    // below 32768.
    n = nLog2(p->nPixelsPerMMM) - 15;
    if (bRadiusLimit) n = std::min(n, 14 - nLog2(r));
    // The largest length that will be shifted, the 4 * E range included, must stay below 2^29
    // afterwards so that it still fits 32 bits. With far = 1000 that allows n up to 28 - 9 = 19.
    const S64 far = std::max({std::abs(S64{centre.x}), std::abs(S64{centre.y}), r, 4 * nEye(p)});
    n = std::max(0, std::min(n, 28 - nLog2(far)));
  }
  if (n == 0) {
    vRingAt(p, centre, r, bRefine);
    return;
  }
  NAV_VIEW_INFO v = *p;
  v.nPixelsPerMMM >>= n;
  v.nEyeOffsetMM <<= n;
  // Kept at four times the eye offset, so that it agrees with the shifted eye.
  v.nHorizonMM = 4 * v.nEyeOffsetMM;
  // The radius is shifted up before the 10 fraction bits are dropped. A radius of 1.5 metres comes
  // in as 1536 and with n = 1 becomes 3 half metres; starting from the whole metres in r would
  // give 2.
  vRingAt(&v, POINT{centre.x * (S32{1} << n), centre.y * (S32{1} << n)}, (r1024 << n) >> 10, bRefine);
}

// A drawer that wants a direct colour must set it after this call, since the raster colour is
// chosen here. vPlain ends the drawing by putting back the one-pixel pen without dashes, but does
// not touch the colour.
void vStyle(NAV_VIEW_INFO *p, S32 nColor, SINT nPixel) {
  vRasterColor(p, nColor);
  vPen(p, BRUSH, nPixel);
}
void vPlain(NAV_VIEW_INFO *p) {
  vPen(p, STD_PEN, 1);
  vDash(p, false);
}

// Whole metres on the ground to Mercator metres at the reference point, in
// 1/1,024 metres.
S64 nGround1024(NAV_VIEW_INFO *p, float fMetres) {
  // Fractions of a metre are dropped before scaling, so 30.9 counts as 30. With a factor of 1024
  // that gives 30720, which vRing reads as a radius of 30.
  return static_cast<S64>(std::trunc(fMetres)) * U_NAV_u16ScalingMMPerKm(p->ptCenterMM.y);
}

// A missing value and a stored NO_WAYPOINT both give null, and so may the lookup itself, so
// callers must check the result.
const WAYPOINT *pWaypointIn(FOURCHARID id) {
  const U32 n = u32Read(id, NO_WAYPOINT);
  return n == NO_WAYPOINT ? nullptr : T_NAV_pGetWaypoint(static_cast<U16>(n));
}

// ---- Alarm shapes, route, tracks, waypoints ---------------------------------------------------------

void vDriftRing(NAV_VIEW_INFO *p) {
  float fDrift = 0.0f;
  S32 nLat = 0, nLon = 0;
  // Nothing is drawn unless the radius is above zero and both coordinates are valid; a ring around
  // a half-known position would mislead. Writing the test as !(fDrift > 0) rejects a NaN as well.
  if (!bReadValid(FCID("CNDA"), &fDrift) || !(fDrift > 0.0f) || !bReadValid(FCID("IDLT"), &nLat) ||
      !bReadValid(FCID("IDLN"), &nLon))
    return;
  vStyle(p, 20, 2);
  vRing(p, T_NAV_ptRelative(p, POINT{nLon, nLat}), nGround1024(p, fDrift), false, true);
  vPlain(p);
}

// Draws the arrival circle of radius R and the corridor of half width C around the current leg.
// IPNO selects which pair of settings supplies them, and both values of the pair must be valid or
// neither shape appears. It draws nothing while a MOB waypoint exists or CCNC is set.
void vArrivalShapes(NAV_VIEW_INFO *p) {
  if (T_NAV_u16GetMOBWaypoint() != NO_WAYPOINT || bRead(FCID("CCNC"))) return;
  const bool bPilot = bRead(FCID("IPNO"));
  float C = 0.0f, R = 0.0f;
  if (!(bPilot ? bReadValid(FCID("SIOC"), &C) && bReadValid(FCID("SIAA"), &R)
               : bReadValid(FCID("SNAO"), &C) && bReadValid(FCID("SNAA"), &R)))
    return;
  const U32 nMode = u32Read(FCID("IPMD"), 0);
  // Following an autopilot track the circle goes around the end the
  // autopilot heads for, taken from the track the navigation holds.
  if (bPilot && (nMode == 1 || nMode == 2)) {
    const WAKELINE *pHeld = navtask::s_tNavWklnData.pWakeline;
    const U32 n = pHeld != nullptr ? std::min<U32>(pHeld->tHeader.nCount, NAV_WAKELINE_POINTS) : 0;
    if (n == 0) return;
    // bToStart selects the first point of the held track, otherwise the last one counts. n is at
    // least 1 here, so n - 1 is a valid index.
    const POINT end = pHeld->aTrackPoints[navtask::s_tNavWklnData.bToStart ? 0 : n - 1];
    vStyle(p, 20, 2);
    vDirectColor(p, COLOR_vGetKorvelColorDef(16));
    vRing(p, T_NAV_ptRelative(p, end), nGround1024(p, R), false, true);
    vPlain(p);
    return;
  }
  const U32 nTarget = u32Read(FCID("INIP"), 0);
  const ROUTE &route = navtask::s_CurrentRoute;
  const U32 nCount = std::min<U32>(route.nCount, NAV_ROUTE_POINTS);
  // The target needs a point before it, because the corridor starts at nTarget - 1. With 4 route
  // points only targets 1 to 3 pass.
  if (nTarget == 0 || nTarget >= nCount) return;
  const WAYPOINT *pEnd = T_NAV_pGetWaypoint(route.anWaypoint[nTarget]);
  if (pEnd == nullptr) return;
  const POINT end = T_NAV_ptRelative(p, pEnd->pt);
  // Without the autopilot each target gets its circle; with it, only the last point of the route
  // does.
  if (!bPilot || nTarget + 1 == nCount) {
    vStyle(p, 20, 2);
    if (bPilot) vDirectColor(p, COLOR_vGetKorvelColorDef(16));
    vRing(p, end, nGround1024(p, R), false, true);
  }
  const WAYPOINT *pStart = T_NAV_pGetWaypoint(route.anWaypoint[nTarget - 1]);
  // After a recalculation the leg starts at the stored origin, so the previous waypoint may be
  // missing. Otherwise it must exist, as its position is read below.
  if (C != 0.0f && (navtask::s_bRecalculate || pStart != nullptr)) {
    const POINT start = T_NAV_ptRelative(p, navtask::s_bRecalculate ? navtask::s_ptRecalculateOrigin : pStart->pt);
    const S64 w = nGround1024(p, C) >> 10;
    const S32 t = static_cast<S32>(std::lround(fRead(FCID("ITRK"), 0.0f)));
    // Set again because the circle may have left the direct colour in place.
    vStyle(p, 20, 2);
    WALKER cap(p);
    // The outline is a half circle beyond the end, another behind the start, and two straight
    // sides. With t = 0 the cap runs from west over north to east, the back from east over south
    // to west, and the sides join them at west and east. Each part has its own WALKER so that no
    // stray line connects them.
    for (S32 a = t - 90; a <= t + 90; a += 5) cap.vTo(ptOffset(end, w, a));
    WALKER back(p);
    for (S32 a = t + 90; a <= t + 270; a += 5) back.vTo(ptOffset(start, w, a));
    for (S32 side : {-90, 90}) {
      WALKER line(p);
      line.vTo(ptOffset(start, w, t + side));
      line.vTo(ptOffset(end, w, t + side));
    }
  }
  vPlain(p);
}

void vPolyline(NAV_VIEW_INFO *p, const POINT *pRel, S32 n) {
  // A single point or an empty list draws nothing, so callers may pass the empty remainder of an
  // array.
  if (n < 2) return;
  WALKER w(p);
  for (S32 i = 0; i < n; ++i) w.vTo(pRel[i]);
}

void vRoute(NAV_VIEW_INFO *p) {
  const ROUTE &route = navtask::s_CurrentRoute;
  // Must come before the lookup of the last waypoint below, which subtracts 1 from the count.
  if (route.nCount == 0) return;
  // In this mode the whole route is replaced by one thin line from the boat straight to its last
  // waypoint.
  if (bRead(FCID("CCNC")) && T_NAV_u16GetMOBWaypoint() == NO_WAYPOINT) {
    const WAYPOINT *pLast = T_NAV_pGetWaypoint(route.anWaypoint[std::min<U32>(route.nCount, NAV_ROUTE_POINTS) - 1]);
    if (pLast == nullptr) return;
    vRasterColor(p, 20);
    vPen(p, BRUSH, 1);
    const POINT line[2] = {T_NAV_ptRelative(p, p->ptBoatMM), T_NAV_ptRelative(p, pLast->pt)};
    vPolyline(p, line, 2);
    vPlain(p);
    return;
  }
  if (navtask::s_pCurrentRoute != nullptr) T_NAV_vRenderPerspectiveSkipedLeg(navtask::s_pCurrentRoute, p);
  // Both numbers are clamped so that 0 <= T <= nUsed <= NAV_ROUTE_LEG_POINTS; the array rel and
  // the three slices below rely on it.
  const S32 nUsed = std::clamp<S32>(navtask::s_nRoutePointUsed, 0, static_cast<S32>(navtask::NAV_ROUTE_LEG_POINTS));
  const S32 T = std::clamp<S32>(navtask::s_nRoutePointTarget, 0, nUsed);
  POINT rel[navtask::NAV_ROUTE_LEG_POINTS];
  for (S32 i = 0; i < nUsed; ++i) rel[i] = T_NAV_ptRelative(p, navtask::s_ptRoutePoint[i]);
  vStyle(p, 7, 2);
  // The points are split at the target T. With 5 points and T = 2, the first colour joins 0-1, the
  // second 1-2 and the third 2-3-4. With T = 0 there is no leg being travelled and the third
  // colour takes everything.
  vPolyline(p, rel, T);
  if (T >= 1 && T < nUsed) {
    vStyle(p, 10, 2);
    if (bRead(FCID("IPNE"))) vDirectColor(p, COLOR_vGetKorvelColorDef(19));
    vPolyline(p, &rel[T - 1], 2);
  }
  vStyle(p, 21, 2);
  vPolyline(p, &rel[T], nUsed - T);
  vPlain(p);
}

void vSavedTracks(NAV_VIEW_INFO *p) {
  const S32 nLimit = p->bPlatinumRender ? p->nHorizonMM : static_cast<S32>(std::min<S64>(4 * nEye(p), INT32_MAX));
  S32 nIndex = -1;
  TRACK_HEADER *pHeader = nullptr;
  while (T_NAV_bScanVisibleTracks(&p->ptCenterMM, nLimit, &nIndex, &pHeader)) {
    // Each loaded track is released before the next one is loaded, and a failed load is skipped
    // without a release. The current track comes after the loop, so it lies on top of the saved
    // ones.
    TRACK *pTrack = T_NAV_NVRAM_pLoadTrack(nIndex);
    if (pTrack == nullptr) continue;
    T_NAV_vRenderPerspectiveTrack(pTrack, p, FALSE, T_NAV_nGetTrackStyle(static_cast<U32>(nIndex)),
                                  T_NAV_nGetTrackColor(static_cast<U32>(nIndex)));
    T_NAV_NVRAM_vReleaseTrack();
  }
  T_NAV_vRenderPerspectiveTrack(&navtask::s_CurrentTrack, p, TRUE, u32Read(FCID("SNCP"), TRACK_STYLE_WIDE_LINE),
                                u32Read(FCID("SNCC"), 0));
}

// A label centred on x with its baseline at y.
void vCentredText(NAV_VIEW_INFO *p, U32 u32Entry, S32 x, S32 y, const char *pText) {
  const S32 w = static_cast<S32>(u32TextWidth(std_11x14_font_def_ptr, pText));
  vText(p->pBitmap, colEntry(u32Entry), POINT{x + 1 - w / 2, y}, std_11x14_font_def_ptr, pText);
}

void vWaypoints(NAV_VIEW_INFO *p) {
  const ICON *pPin = u32Read(FCID("SPAL"), 0) == 1 ? &Wpt_pin_blk_icon : &Wpt_pin_icon;
  S32 nIndex = -1;
  WAYPOINT *pWaypoint = nullptr;
  while (T_NAV_bScanWaypoints(&nIndex, &pWaypoint, FALSE)) {
    if (pWaypoint == nullptr) continue;
    const bool bTemporary = pWaypoint->u8Status == WAYPOINT_STATUS_TEMPORARY;
    // Temporary waypoints ignore both the hide flag and the groups. The group test applies to
    // local waypoints only, so others are shown whatever the groups say. Any status not handled
    // below is left out.
    if (!bTemporary && pWaypoint->bHide) continue;
    if (!bTemporary && T_NAV_TWR_bIsLocalWaypoint(static_cast<U16>(nIndex)) &&
        !T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(static_cast<U32>(nIndex)))
      continue;
    U32 nEntry = 0;
    if (pWaypoint->u8Status == WAYPOINT_STATUS_WAYPOINT || pWaypoint->u8Status == WAYPOINT_STATUS_MOB)
      nEntry = 98;
    else if (bTemporary)
      nEntry = 99;
    else
      continue;
    const POINT rel = T_NAV_ptRelative(p, pWaypoint->pt);
    if (!bVisible(p, rel)) continue;
    const POINT px = ptProj(p, rel, 0);
    const POINT corner{px.x - (pPin->nWidth - 1) / 2, px.y};
    G_ICON_vPut(p->pBitmap, pPin, &corner);
    char sName[16];
    vCopyName(sName, pWaypoint->sName, sizeof(pWaypoint->sName), 11);
    vCentredText(p, nEntry, px.x, px.y + pPin->nHeight + 1, sName);
  }
}

// The boat model, in units of 8 metres: x to starboard, y forward, z up;
// the last field starts a new line (0) or draws to the vertex (1).
struct COORDINATES_3D {
  S32 x, y, z, bDrawLine;
};
// The order matters: a vertex marked 1 is joined to the one just before it, so inserting or moving
// an entry changes the neighbouring lines as well. The last two entries are the same point, a line
// of no length at the model's origin.
constexpr COORDINATES_3D s_BoatModel[] = {
    {0, 48, 4, 0},    {8, 40, 4, 1},    {12, 32, 4, 1},   {14, 24, 4, 1},  {16, 8, 4, 1},   {14, -48, 4, 1},
    {14, -46, 0, 1},  {14, -48, 4, 0},  {8, -48, 4, 1},   {4, -44, 4, 1},  {-4, -44, 4, 1}, {-8, -48, 4, 1},
    {-14, -48, 4, 1}, {-14, -46, 0, 1}, {-14, -48, 4, 0}, {-16, 8, 4, 1},  {-14, 24, 4, 1}, {-12, 32, 4, 1},
    {-8, 40, 4, 1},   {0, 48, 4, 1},    {0, 44, 0, 1},    {8, 38, 0, 1},   {12, 30, 0, 1},  {14, 24, 0, 1},
    {16, 8, 0, 1},    {14, -46, 0, 1},  {8, -46, 0, 1},   {4, -44, 0, 1},  {-4, -44, 0, 1}, {-8, -46, 0, 1},
    {-14, -46, 0, 1}, {-16, 8, 0, 1},   {-14, 24, 0, 1},  {-12, 30, 0, 1}, {-8, 38, 0, 1},  {0, 44, 0, 1},
    {14, 6, 4, 0},    {12, -36, 4, 1},  {-12, -36, 4, 1}, {-14, 6, 4, 1},  {-13, 9, 4, 1},  {-12, 11, 4, 1},
    {-11, 12, 4, 1},  {-10, 13, 4, 1},  {-6, 14, 4, 1},   {6, 14, 4, 1},   {10, 13, 4, 1},  {11, 12, 4, 1},
    {12, 11, 4, 1},   {13, 9, 4, 1},    {14, 6, 4, 1},    {12, 7, 7, 1},   {8, 8, 8, 1},    {-8, 8, 8, 1},
    {-12, 7, 7, 1},   {-14, 6, 4, 1},   {-2, -49, 0, 0},  {-2, -50, 6, 1}, {2, -50, 6, 1},  {3, -46, 6, 1},
    {-3, -46, 6, 1},  {-2, -50, 6, 1},  {2, -50, 6, 0},   {2, -49, 0, 1},  {-2, -49, 0, 1}, {-3, -46, 0, 1},
    {3, -46, 0, 1},   {2, -49, 0, 1},   {3, -46, 6, 0},   {3, -46, 0, 1},  {-3, -46, 6, 0}, {-3, -46, 0, 1},
    {0, 0, 0, 0},     {0, 0, 0, 1}};
static_assert(std::size(s_BoatModel) == 74);

constexpr S32 BOAT_REFERENCE_SCALE = 18;

// AIS targets seen from astern, by class and variant (normal, red, grey).
#define AIS_ASTERN(family) \
  { &family##birds_eye, &family##red_birds_eye, &family##grey_birds_eye }
// Indexed by ship class, then icon variant, so rows and columns must follow those two
// enumerations. T_NAV_vRenderPerspectiveAis clamps both indexes to the unknown class and the grey
// variant.
const ICON *const s_apAisAstern[AIS_CLASS_COUNT][3] = {
    AIS_ASTERN(dredge_boat_), AIS_ASTERN(cargo_boat_), AIS_ASTERN(passenger_boat_), AIS_ASTERN(tug_boat_),
    AIS_ASTERN(law_boat_),    AIS_ASTERN(tow_boat_),   AIS_ASTERN(sail_boat_),      AIS_ASTERN(unknown_boat_),
};
#undef AIS_ASTERN

// Track points by distance: the nearest the largest.
const ICON *const s_pCurrentTrackpointIcons[11] = {&Wpt_Temp1, &Wpt_Temp2,  &Wpt_Temp3, &Wpt_Temp4,
                                                   &Wpt_Temp5, &Wpt_Temp6,  &Wpt_Temp7, &Wpt_Temp8,
                                                   &Wpt_Temp9, &Wpt_Temp10, &Wpt_Temp11};
const ICON *const s_pSavedTrackpointIcons[11] = {&Wpt_Save1, &Wpt_Save2,  &Wpt_Save3, &Wpt_Save4,
                                                 &Wpt_Save5, &Wpt_Save6,  &Wpt_Save7, &Wpt_Save8,
                                                 &Wpt_Save9, &Wpt_Save10, &Wpt_Save11};

}  // namespace

// ---- The pieces -------------------------------------------------------------------------------------

void T_NAV_vRenderPerspectivePolyLineMM(POINT *pptBuffer, int nPointCount, NAV_VIEW_INFO *pNVI) {
  // The buffer holds offsets from the view's reference point, not chart positions. The colour is
  // the caller's, and the two-pixel pen stays set afterwards.
  if (pptBuffer == nullptr || pNVI == nullptr) return;
  vPen(pNVI, BRUSH, 2);
  vPolyline(pNVI, pptBuffer, nPointCount);
}

// Draws the legs of pRoute that touch a waypoint no longer in the current route, compared by id.
// For A B C D against a current route of A D, B gives the leg A-B and C gives B-C and C-D. A leg
// with a missing waypoint is left out.
void T_NAV_vRenderPerspectiveSkipedLeg(ROUTE *pRoute, NAV_VIEW_INFO *pNVI) {
  if (pRoute == nullptr || pNVI == nullptr) return;
  const ROUTE &cur = navtask::s_CurrentRoute;
  const U32 nCur = std::min<U32>(cur.nCount, NAV_ROUTE_POINTS), n = std::min<U32>(pRoute->nCount, NAV_ROUTE_POINTS);
  auto bSkipped = [&](U32 i) {
    return std::find(cur.anWaypoint, cur.anWaypoint + nCur, pRoute->anWaypoint[i]) == cur.anWaypoint + nCur;
  };
  auto rel = [&](U16 id, POINT *pOut) {
    const WAYPOINT *pw = T_NAV_pGetWaypoint(id);
    if (pw != nullptr) *pOut = T_NAV_ptRelative(pNVI, pw->pt);
    return pw != nullptr;
  };
  vStyle(pNVI, 7, 2);
  for (U32 i = 0; i < n; ++i) {
    if (!bSkipped(i)) continue;
    POINT leg[2];
    // A skipped first waypoint has no leg leading to it, so it is joined to the first point of the
    // current route instead.
    if (i == 0 && nCur != 0 && rel(cur.anWaypoint[0], &leg[0]) && rel(pRoute->anWaypoint[0], &leg[1]))
      vPolyline(pNVI, leg, 2);
    if (i > 0 && rel(pRoute->anWaypoint[i - 1], &leg[0]) && rel(pRoute->anWaypoint[i], &leg[1]))
      vPolyline(pNVI, leg, 2);
    // The leg onward is drawn only when the next waypoint is kept; a skipped one draws the same
    // leg itself on its own turn.
    if (i + 1 < n && !bSkipped(i + 1)) {
      if (rel(pRoute->anWaypoint[i], &leg[0]) && rel(pRoute->anWaypoint[i + 1], &leg[1])) vPolyline(pNVI, leg, 2);
    }
  }
  vPlain(pNVI);
}

void T_NAV_vRenderPerspectiveTrack(TRACK *pTrack, NAV_VIEW_INFO *pNVI, U32 bCurrentTrack, U32 u32Style, U32 u32Color) {
  if (pTrack == nullptr || pNVI == nullptr) return;
  if (bCurrentTrack) {
    BOOLEAN bShown = TRUE, bValid = FALSE;
    if (H_DATABASE_bFetchBoolean(FCID("SCTV"), &bShown, &bValid, nullptr) && bValid && !bShown) return;
    // One point is enough for the current track, because the line styles join it to the boat; a
    // saved track needs two to make a line.
    if (pTrack->sHeader.u16Count == 0) return;
  } else if (pTrack->sHeader.u16Count < 2) {
    return;
  }
  vRasterColor(pNVI, static_cast<S32>(u32TrackColor(u32Color, u32Read(FCID("SPAL"), 0))));
  U16 it = 0, depth = 0;
  POINT pt{}, last{};
  bool bAny = false;
  if (u32Style == TRACK_STYLE_BREADCRUMBS) {
    const ICON *const *pIcons = bCurrentTrack ? s_pCurrentTrackpointIcons : s_pSavedTrackpointIcons;
    POINT kept{};
    bool bKept = false;
    const S32 cy = std::max<S32>(pNVI->CenterOffset.y, 1);
    for (TRACKPOINT_TYPE e; (e = U_NAV_eScanTrack(pTrack, &it, &pt, &depth)) != TRACKPOINT_INVALID;) {
      const POINT rel = T_NAV_ptRelative(pNVI, pt);
      if (!bVisible(pNVI, rel)) continue;
      const POINT px = ptProj(pNVI, rel, 0);
      // Thins out the marks: a point within 3 pixels of the last kept one on both axes is dropped.
      // A point that is not TRACKPOINT_NORMAL gets no icon but still becomes the point the next
      // ones are compared with.
      if (bKept && std::abs(px.x - kept.x) <= 3 && std::abs(px.y - kept.y) <= 3) continue;
      kept = px;
      bKept = true;
      if (e != TRACKPOINT_NORMAL) continue;
      // Picks a smaller icon the higher the point lies in the picture. With cy = 220, a point at y
      // = 100 gives 1100 / 220 = 5, and values outside 0 to 10 are clamped to the table. cy is at
      // least 1, so the division is always possible.
      const S32 k = std::clamp<S32>(static_cast<S32>(S64{px.y} * 11 / cy), 0, 10);
      const POINT corner{px.x - 1, px.y - 1};
      G_ICON_vPut(pNVI->pBitmap, pIcons[k], &corner);
    }
    return;
  }
  if (u32Style == TRACK_STYLE_SHORT_DASHED_LINE) vDash(pNVI, true);
  if (u32Style == TRACK_STYLE_WIDE_LINE || u32Style == TRACK_STYLE_COLOR_BY_DEPTH) vPen(pNVI, BRUSH, 2);
  WALKER w(pNVI);
  for (TRACKPOINT_TYPE e; (e = U_NAV_eScanTrack(pTrack, &it, &pt, &depth)) != TRACKPOINT_INVALID;) {
    if (u32Style == TRACK_STYLE_COLOR_BY_DEPTH) {
      // The table entry is shared and is rewritten for each point. This happens before the pen
      // moves, so it holds the depth colour of the point at which the segment ends.
      gCOLOR_pcolColorTable[NAV_DEPTH_COLOR_ENTRY] = T_NAV_nColorByDepth(depth);
      vRasterColor(pNVI, 28);
    }
    // Any type other than TRACKPOINT_NORMAL only moves the pen and so leaves a gap in the line
    // before that point.
    w.vTo(T_NAV_ptRelative(pNVI, pt), 0, e == TRACKPOINT_NORMAL);
    last = pt;
    bAny = true;
  }
  // The newest point joins the boat.
  if (bCurrentTrack && bAny) {
    const POINT line[2] = {T_NAV_ptRelative(pNVI, last), T_NAV_ptRelative(pNVI, pNVI->ptBoatMM)};
    vPolyline(pNVI, line, 2);
  }
  vPlain(pNVI);
}

void T_NAV_vRenderPerspectiveWakelineIcon(NAV_VIEW_INFO *pNVI, POINT pt, const ICON *pIcon) {
  if (pNVI == nullptr || pIcon == nullptr) return;
  const POINT rel = T_NAV_ptRelative(pNVI, pt);
  if (!bVisible(pNVI, rel)) return;
  const POINT px = ptProj(pNVI, rel, 0);
  const POINT corner{px.x - (pIcon->nWidth - 1) / 2, px.y};
  G_ICON_vPut(pNVI->pBitmap, pIcon, &corner);
}

void T_NAV_vRenderPerspectiveWakeline(NAV_VIEW_INFO *pNVI, WAKELINE *pWakeline, int nStart, int nEnd, U32 u32Color,
                                      U32 u32Style, BOOLEAN bShowStart, BOOLEAN bShowEnd) {
  if (pNVI == nullptr || pWakeline == nullptr) return;
  const S32 nCount = static_cast<S32>(std::min<U32>(pWakeline->tHeader.nCount, NAV_WAKELINE_POINTS));
  if (nCount == 0 || pWakeline->tHeader.u32DateTime == 0) return;
  // Both ends are inclusive and are forced into the track, so an index past the last point means
  // the last point. If nStart is still greater than nEnd, no line is drawn.
  nStart = std::clamp(nStart, 0, nCount - 1);
  nEnd = std::clamp(nEnd, 0, nCount - 1);
  vDirectColor(pNVI, COLOR_vGetKorvelColorDef(u32Color));
  vPen(pNVI, BRUSH, u32Style == 1 ? 2 : 1);
  WALKER w(pNVI);
  for (S32 i = nStart; i <= nEnd; ++i) w.vTo(T_NAV_ptRelative(pNVI, pWakeline->aTrackPoints[i]));
  vPlain(pNVI);
  const bool bDark = u32Read(FCID("SPAL"), 0) == 1;
  // The pins mark the first and last point of the whole track, not nStart and nEnd, even when only
  // a part of the line is drawn.
  if (bShowStart)
    T_NAV_vRenderPerspectiveWakelineIcon(pNVI, pWakeline->aTrackPoints[0],
                                         bDark ? &Wpt_pin_start_icon : &Wpt_pin_start_wht_icon);
  if (bShowEnd)
    T_NAV_vRenderPerspectiveWakelineIcon(pNVI, pWakeline->aTrackPoints[nCount - 1],
                                         bDark ? &Wpt_pin_end_icon : &Wpt_pin_end_wht_icon);
}

void T_NAV_vRenderPerspectiveAis(ais_DeviceInfo *pAisInfo, NAV_VIEW_INFO *pNVI) {
  if (pAisInfo == nullptr || pNVI == nullptr) return;
  const aisTargetINFO &t = pAisInfo->aisInfo;
  const POSITION pos = {t.Latitude, t.Longitude};
  POINT mm{};
  // A target known only from its static data is not drawn at 0 N 0 E.
  if (!t.validityFlag[SHIPPOS_FLAG_INDEX] || nv_DegrToMeter(&pos, &mm) != NV_OK) return;
  const POINT rel = T_NAV_ptRelative(pNVI, mm);
  if (!bVisible(pNVI, rel)) return;
  const U32 c = std::min<U32>(T_NAV_eAisShipClass(t.ShipType), AIS_CLASS_UNKNOWN);
  const U32 v = std::min<U32>(T_NAV_eAisIconVariant(pAisInfo), AIS_ICON_GREY);
  const ICON *pIcon = s_apAisAstern[c][v];
  const POINT px = ptProj(pNVI, rel, 0);
  const POINT corner{px.x - pIcon->nWidth / 2, px.y};
  G_ICON_vPut(pNVI->pBitmap, pIcon, &corner);
  char sMmsi[24];
  std::snprintf(sMmsi, sizeof sMmsi, "%ld", static_cast<long>(t.MMSI));
  vCentredText(pNVI, 101, px.x, px.y + pIcon->nHeight + 1, sMmsi);
}

void T_NAV_vRenderPerspectiveBoat(NAV_VIEW_INFO *pNVI) {
  if (pNVI == nullptr) return;
  const POINT off = T_NAV_ptRelative(pNVI, pNVI->ptBoatMM);
  // In the perspective view only the distance of the boat's centre counts, not the wedge: WALKER
  // clips every line of the model, so a boat straddling an edge is still drawn in part. In the 3-D
  // view the centre itself must be visible.
  if (pNVI->bPlatinumRender
          ? !bVisible(pNVI, off)
          : !U_NAV_bDistanceLessThanOrEqual(off, static_cast<S32>(std::min<S64>(4 * nEye(pNVI), INT32_MAX))))
    return;
  // Drawn at the reference scale, so that the model keeps its size on the
  // screen: the boat's offset is brought to that scale too.
  NAV_VIEW_INFO v = *pNVI;
  S64 ox = off.x, oy = off.y;
  if (!pNVI->bPlatinumRender) {
    v.nEyeOffsetMM = T_CHART_nCalculateHighwayEyeOffsetMM(BOAT_REFERENCE_SCALE);
    v.nPixelsPerMMM = T_CHART_nCalculateHighwayPixelsPerMMM(BOAT_REFERENCE_SCALE);
    // Each chart scale step counts as a factor of two. At scale 15, d = 3 and an offset of 100
    // becomes 800; at scale 20, d = -2 and it becomes 25. The clamp keeps the shift within the
    // 64-bit width.
    const S32 d = std::clamp<S32>(BOAT_REFERENCE_SCALE - pNVI->nChartScale, -30, 30);
    if (d > 0) {
      ox <<= d;
      oy <<= d;
    } else {
      ox >>= -d;
      oy >>= -d;
    }
  }
  const S32 h = static_cast<S32>(std::lround(pNVI->fBoatHeading));
  const S64 s = U_NAV_nIntSin(h), c = U_NAV_nIntCos(h);
  vRasterColor(&v, pNVI->bPlatinumRender ? 31 : 22);
  vPen(&v, BRUSH, pNVI->bPlatinumRender ? 1 : 1);
  WALKER w(&v);
  for (const COORDINATES_3D &m : s_BoatModel) {
    // Turns the model clockwise by the heading and adds the boat's offset. At 90 degrees the bow,
    // 48 units forward, lands 48 * 8 = 384 metres to the east. Adding 0x8000 rounds before the 16
    // fraction bits are dropped, and the clamp keeps shifted offsets from wrapping in 32 bits.
    const POINT pt{
        static_cast<S32>(std::clamp<S64>(ox + ((c * 8 * m.x + s * 8 * m.y + 0x8000) >> 16), INT32_MIN, INT32_MAX)),
        static_cast<S32>(std::clamp<S64>(oy + ((c * 8 * m.y - s * 8 * m.x + 0x8000) >> 16), INT32_MIN, INT32_MAX))};
    w.vTo(pt, m.z * 8, m.bDrawLine != 0);
  }
  vPlain(&v);
}

void T_NAV_vRenderPerspectiveWaypointTarget(NAV_VIEW_INFO *pNVI) {
  const WAYPOINT *pTarget = pWaypointIn(FCID("ITWP"));
  if (pTarget == nullptr || pNVI == nullptr) return;
  const SCALE_BAR_LENGTHS *pRow = T_NAV_pGetScaleBarLengths(pNVI->nChartScale - 2);
  // One unit in 1/1,024 metres.
  S64 u = S64{pRow->nMeters} * U_NAV_u16ScalingMMPerKm(pTarget->pt.y);
  if (pNVI->bPlatinumRender) u /= 2;
  vStyle(pNVI, 23, 2);
  const POINT c = T_NAV_ptRelative(pNVI, pTarget->pt);
  // Refined because these rings can reach past the edge of the view, where the arcs should end
  // close to it.
  for (S64 k = 1; k <= 3; ++k) vRing(pNVI, c, k * u, true, false);
  vPlain(pNVI);
}

void T_NAV_vRenderPerspectiveWaypointGrid(NAV_VIEW_INFO *pNVI) {
  const WAYPOINT *pGrid = pWaypointIn(FCID("IGWP"));
  float fAngle = 0.0f;
  if (pGrid == nullptr || pNVI == nullptr || !bReadValid(FCID("SNGA"), &fAngle)) return;
  const SCALE_BAR_LENGTHS *pRow = T_NAV_pGetScaleBarLengths(pNVI->nChartScale);
  const S64 step = S64{pRow->nMeters} * U_NAV_u16ScalingMMPerKm(pGrid->pt.y) / 1024;
  GP_ROTCONTEXT R{};
  gr_ResetRotationContext(&R);
  gr_SetRotationAngle(&R, fAngle);
  const POINT c = T_NAV_ptRelative(pNVI, pGrid->pt);
  // Takes a point in the grid's own axes, turns it by the grid angle and moves it to the waypoint,
  // so the loop below can work with an unrotated grid.
  auto placed = [&](S64 x, S64 y) {
    POINT in{static_cast<S32>(x), static_cast<S32>(y)}, out{};
    U_NAV_vRotatePoint(&R, &in, &out);
    return POINT{c.x + out.x, c.y + out.y};
  };
  vStyle(pNVI, 23, 2);
  // Seven lines each way make six by six cells centred on the waypoint. With a step of 100 they
  // lie at -300 to 300 and each is 600 long.
  for (S64 k = -3; k <= 3; ++k) {
    const POINT a[2] = {placed(k * step, -3 * step), placed(k * step, 3 * step)};
    const POINT b[2] = {placed(-3 * step, k * step), placed(3 * step, k * step)};
    vPolyline(pNVI, a, 2);
    vPolyline(pNVI, b, 2);
  }
  vPlain(pNVI);
}

namespace {

// The autopilot track the navigation holds: a contour or a recording whole,
// a followed track whole with the way onto it and the part still to travel.
void vFollowedWakeline(NAV_VIEW_INFO *p) {
  // The overlay pass already holds this lock when it calls here, so the same task must be able to
  // take it a second time.
  L_MUTEX_HOLD again(RES_NAV_DATA);
  const navtask::ST_NAV_WAKELINE_DATA &d = navtask::s_tNavWklnData;
  WAKELINE *pW = d.pWakeline;
  const S32 n = pW != nullptr ? static_cast<S32>(std::min<U32>(pW->tHeader.nCount, NAV_WAKELINE_POINTS)) : 0;
  if (n == 0) return;
  const WAKELINE_HEADER &h = pW->tHeader;
  switch (d.eWklnType) {
    case WAKELINE_TYPE_FTC:
      T_NAV_vRenderPerspectiveWakeline(p, pW, 0, n - 1, h.u32Color, h.u32Style, FALSE, FALSE);
      break;
    case WAKELINE_TYPE_RECORDING:
      T_NAV_vRenderPerspectiveWakeline(p, pW, 0, n - 1, h.u32Color, h.u32Style, TRUE, FALSE);
      break;
    case WAKELINE_TYPE_REGULAR: {
      const WAYPOINT *pApproach = T_NAV_pGetWaypoint(d.u16wpt);
      // The index is checked against n before it is narrowed and used. Without the approach
      // waypoint, or in POS mode, nothing of the track is drawn, not even its plain line.
      if (pApproach == nullptr || d.u32ClosestTP >= static_cast<U32>(n) || bPOSMode()) break;
      const S32 nClosest = static_cast<S32>(d.u32ClosestTP);
      T_NAV_vRenderPerspectiveWakeline(p, pW, 0, n - 1, h.u32Color, h.u32Style, TRUE, TRUE);
      vPen(p, BRUSH, 2);
      vDirectColor(p, COLOR_vGetKorvelColorDef(19));
      const POINT leg[2] = {T_NAV_ptRelative(p, pApproach->pt), T_NAV_ptRelative(p, pW->aTrackPoints[nClosest])};
      vPolyline(p, leg, 2);
      vPlain(p);
      // Painted last so that the part still to travel covers the plain track. With 100 points and
      // the nearest at 40, it runs from 0 to 40 towards the start or from 40 to 99 towards the
      // end.
      T_NAV_vRenderPerspectiveWakeline(p, pW, d.bToStart ? 0 : nClosest, d.bToStart ? nClosest : n - 1, 19, 1, TRUE,
                                       TRUE);
      break;
    }
    default:
      break;
  }
}

}  // namespace

// ---- The passes ---------------------------------------------------------------------------------

void T_NAV_vDrawHighwayOverlay(NAV_VIEW_INFO *pNVI) {
  if (pNVI == nullptr || pNVI->pBitmap == nullptr) return;
  // Without an eye nothing can be projected.
  if (!pNVI->bPlatinumRender && (pNVI->nEyeOffsetMM <= 0 || pNVI->nPixelsPerMMM <= 0)) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  T_NAV_vRenderPerspectiveWaypointTarget(pNVI);
  T_NAV_vRenderPerspectiveWaypointGrid(pNVI);
  vDriftRing(pNVI);
  vArrivalShapes(pNVI);
  vRoute(pNVI);
  vSavedTracks(pNVI);
  vWaypoints(pNVI);
  if (bRead(FCID("SAIS"))) {
    // Held over the whole scan, because the pointers it hands out are used while drawing. It is
    // taken inside the navigation lock; code that needs both must keep this order to avoid a
    // deadlock. The loop limit ends the scan even if it keeps finding targets.
    L_MUTEX_HOLD ais(RES_AIS_TARGETS);
    ais_DeviceInfo *pAis = nullptr;
    for (S32 n = 0; n < 4096 && T_NMEA_bScanAisPoints(n, &pAis); ++n) T_NAV_vRenderPerspectiveAis(pAis, pNVI);
  }
  vFollowedWakeline(pNVI);
  T_NAV_vRenderPerspectiveBoat(pNVI);
}

void T_NAV_vDrawHighwayCompass(NAV_VIEW_INFO *pNVI) {
  if (pNVI == nullptr || pNVI->pBitmap == nullptr) return;
  if (!pNVI->bPlatinumRender && (pNVI->nEyeOffsetMM <= 0 || pNVI->nPixelsPerMMM <= 0)) return;
  float fVariation = 0.0f;
  // The variation applies only when SUHD is 31 and the value is valid. The labels are then angles
  // with it taken off, and it is added back when a post is placed.
  const S32 v = u32Read(FCID("SUHD"), 0) == 31 && bReadValid(FCID("IMGV"), &fVariation)
                    ? static_cast<S32>(std::lround(fVariation))
                    : 0;
  const S32 nHeading = static_cast<S32>(std::lround(pNVI->fHeading));
  // 40 degrees left of the heading, on a 5-degree step, in the shown unit.
  const S32 a0 = (((nHeading - v) / 5 * 5 + 320) % 360 + 360) % 360;
  const S32 nShift = std::clamp<S32>(pNVI->nChartScale - 4, 0, 30);
  // In the perspective view the posts stand on a circle whose radius doubles with each scale step:
  // scale 14 gives 1 << 10 = 1024 metres.
  const S64 r = pNVI->bPlatinumRender ? pNVI->nHorizonMM : (S64{1} << nShift);
  const S32 nLanguage = nCurrentLanguage();
  for (S32 k = 0; k < 17; ++k) {
    const S32 a = (a0 + 5 * k) % 360;
    const POINT rel = ptOffset(POINT{0, 0}, r, a + v);
    const FLAGS f = tFlags(pNVI, rel);
    // Only the side edges decide whether a post is shown; the near line and the range are ignored
    // for this circle.
    if (!f.bRight || !f.bLeft) continue;
    const POINT px = ptProj(pNVI, rel, 0);
    if (a % 15 != 0) {
      const POINT at{px.x - 1, px.y};
      G_ICON_vPut(pNVI->pBitmap, &PostSm_icon, &at);
      continue;
    }
    const POINT at{px.x - 1, px.y};
    G_ICON_vPut(pNVI->pBitmap, &PostLrg_icon, &at);
    char sLabel[8];
    const char *const *pTable = a == 0     ? Direction_N
                                : a == 90  ? Direction_E
                                : a == 180 ? Direction_S
                                : a == 270 ? Direction_W
                                           : nullptr;
    const char *pText = sLabel;
    if (pTable != nullptr) {
      // A language outside the table, or one without a text, falls back to the first entry.
      pText = pTable[nLanguage >= 0 && nLanguage < static_cast<S32>(NUMBER_OF_LANGUAGES) ? nLanguage : 0];
      if (pText == nullptr) pText = pTable[0];
    } else {
      std::snprintf(sLabel, sizeof sLabel, "%03d", static_cast<int>(a));
    }
    vCentredText(pNVI, 32, px.x, px.y + 1 + PostLrg_icon.nHeight, pText);
  }
}
