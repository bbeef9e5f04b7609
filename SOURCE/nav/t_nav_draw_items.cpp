// Waypoints with their names shortened to the room the declutter table leaves,
// the cursor waypoint, the current route with its legs, saved routes with their
// labels, tracks in their five styles, saved tracks, and autopilot tracks with
// their start and end icons and the arrow of a move or copy.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "LSVC/l_mutex.h"
#include "info/t_info.h"
#include "nav/t_nav.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_twr.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_box.h"
#include "t_nav_autopilot_private.h"
#include "t_nav_draw.h"
#include "t_nav_private.h"
#include "navinfo/t_nav_alarm.h"
#include "texts/text_tables.h"

using namespace navdraw;

namespace {

// Also the default passed when ICWP is read, so a missing setting and a stored 0xFFFF both end in
// no cursor waypoint.
constexpr U16 NO_WAYPOINT = 0xFFFF;
constexpr size_t NAME_SHOWN = 11;
constexpr S32 RASTER_DEPTH_COLOR = 28;

// Route and autopilot-track points relative to the pane; a count from a record
// never copies more than the buffer holds.
POINT s_ptRoutePoint[NAV_ROUTE_POINTS];
// Shared scratch space: T_NAV_vRenderWakeline refills it from index 0 on each track it draws, so
// its contents must not be relied on across such a call.
POINT s_ptWakelinePoint[NAV_WAKELINE_POINTS];

// A count of 0 stays 0, so code that goes on to use point 0 or point n - 1 has to rule out an
// empty route first.
S32 nRoutePoints(const ROUTE *pRoute) { return static_cast<S32>(std::min<U32>(pRoute->nCount, NAV_ROUTE_POINTS)); }
S32 nWakelinePoints(const WAKELINE *pWakeline) {
  return static_cast<S32>(std::min<U32>(pWakeline->tHeader.nCount, NAV_WAKELINE_POINTS));
}

const ICON *pWaypointIcon(S32 nIndex, const WAYPOINT *pWaypoint) {
  const bool bLocal = T_NAV_TWR_bIsLocalWaypoint(static_cast<U16>(nIndex));
  // An icon number beyond the table becomes 0. An empty table entry, local or remote, falls back
  // to large icon 0 on return, so the result can be used without a null check as long as that one
  // entry is filled.
  const U32 nIcon = pWaypoint->u8Icon < NAV_LARGE_ICON_COUNT ? pWaypoint->u8Icon : 0;
  const ICON *pIcon = bLocal ? g_NAV_Icons_Large[nIcon] : g_NAV_Icons_Remote[nIcon];
  return pIcon != nullptr ? pIcon : g_NAV_Icons_Large[0];
}

// Status 1 (waypoint) and 3 (man overboard) entry 101, 2 (temporary) 102.
bool bWaypointColor(const WAYPOINT *pWaypoint, BOOLEAN bRadar, U32 *pEntry) {
  // On any other status *pEntry is left untouched, and the caller must draw nothing.
  if (pWaypoint->u8Status < 1 || pWaypoint->u8Status > 3) return false;
  if (bRadar)
    *pEntry = u32RadarNameEntry();
  else
    *pEntry = pWaypoint->u8Status == 2 ? 102 : 101;
  return true;
}

// Top left corner that centres the icon on px, one pixel to the right. A 16 by 16 icon at (100,
// 100) gets the corner (93, 92). The halves are cast to signed before they are subtracted, so an
// icon near the left or top edge gives a negative corner and not a huge unsigned one.
POINT ptIconCorner(POINT px, const ICON *pIcon) {
  const U32 w = G_ICON_u32GetWidth(pIcon), h = G_ICON_u32GetHeight(pIcon);
  return POINT{px.x - static_cast<S32>(w / 2) + 1, px.y - static_cast<S32>(h / 2)};
}

// The name cut to the room: the leading characters whose widths stay below
// nAvail, then "...".
void vShortenName(char *pName, S32 nAvail) {
  // With nAvail 30 and characters 11 wide, the sums are 11, 22 and 33; the third reaches the
  // limit, so two characters stay and the dots follow. The caller subtracts the width of the dots
  // beforehand, and its buffer must have room for three more characters and the terminator.
  S32 nSum = 0;
  size_t n = 0;
  for (; pName[n] != '\0'; ++n) {
    // The cast to BYTE keeps characters above 127 from reaching the width lookup as negative
    // numbers.
    const S32 w = static_cast<S32>(G_FONTS_u32GetWidth(std_11x14_font_def_ptr, static_cast<BYTE>(pName[n])));
    if (nSum + w >= nAvail) break;
    nSum += w;
  }
  pName[n] = '\0';
  std::strcat(pName, "...");
}

// Background for a 16x17 label, one pixel wider than the text. It has to be drawn before the text,
// which it would otherwise cover.
void vLabelBox(NAV_VIEW_INFO *pNVI, POINT at, const char *pText) {
  const U32 w = u32TextWidth(std_16x17_font_def_ptr, pText);
  G_BOX_vDrawFilled(pNVI->pBitmap, colEntry(100), &at, w + 1, 19);
}

// The saved points of a route relative to the pane.
S32 nRelativeRoute(const NAV_VIEW_INFO *pNVI, const ROUTE *pRoute, POINT *pOut, bool *pbFound) {
  const S32 n = nRoutePoints(pRoute);
  for (S32 i = 0; i < n; ++i) {
    const WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(pRoute->anWaypoint[i]);
    if (pbFound != nullptr) pbFound[i] = pWaypoint != nullptr;
    // A point without a waypoint still takes its place in pOut, so index i means the same point
    // here as in anWaypoint; vRenderSkippedLegs pairs its flags with the points by that index.
    pOut[i] = pWaypoint != nullptr ? T_NAV_ptRelative(pNVI, pWaypoint->pt) : POINT{0, 0};
  }
  return n;
}

// Draws the parts of the saved route CCRT that the current route no longer passes through. With A
// B C D saved and O C D current, A and B are flagged: the legs O-A, A-B and B-C are drawn, and C-D
// is left out because both its ends are still in the current route.
void vRenderSkippedLegs(NAV_VIEW_INFO *pNVI, const ROUTE *pCurrent) {
  const S32 nSaved = s32Read(FCID("CCRT"), -1);
  if (nSaved < 0) return;
  const ROUTE *pRoute = T_NAV_pGetRoute(static_cast<U16>(nSaved));
  if (pRoute == nullptr || pRoute->nCount == 0) return;
  POINT pts[NAV_ROUTE_POINTS];
  bool flags[NAV_ROUTE_POINTS];
  const S32 n = nRelativeRoute(pNVI, pRoute, pts, nullptr);
  const S32 nCur = nRoutePoints(pCurrent);
  for (S32 i = 0; i < n; ++i) {
    // std::find returns the end of the range when nothing matches, so the flag is true for a saved
    // point that is absent from the current route.
    flags[i] = std::find(pCurrent->anWaypoint, pCurrent->anWaypoint + nCur, pRoute->anWaypoint[i]) ==
               pCurrent->anWaypoint + nCur;
  }
  vRasterColor(pNVI, 7);
  vPen(pNVI, BRUSH, 2);
  if (flags[0] && nCur > 0) {
    const WAYPOINT *pOrigin = T_NAV_pGetWaypoint(pCurrent->anWaypoint[0]);
    if (pOrigin != nullptr) {
      POINT leg[2] = {T_NAV_ptRelative(pNVI, pOrigin->pt), pts[0]};
      T_NAV_vRenderPolyLineMM(leg, 2, pNVI, FALSE);
    }
  }
  for (S32 i = 1; i < n; ++i) {
    // One absent end is enough to draw the leg, which joins the skipped stretch to the point where
    // the current route takes over again.
    if (!flags[i] && !flags[i - 1]) continue;
    POINT leg[2] = {pts[i - 1], pts[i]};
    T_NAV_vRenderPolyLineMM(leg, 2, pNVI, FALSE);
  }
  vPen(pNVI, STD_PEN, 1);
}

// The last point of a route, relative; FALSE when it names no slot.
bool bLastPoint(const NAV_VIEW_INFO *pNVI, const ROUTE *pRoute, POINT *pOut) {
  const S32 n = nRoutePoints(pRoute);
  if (n == 0) return false;
  const WAYPOINT *pLast = T_NAV_pGetWaypoint(pRoute->anWaypoint[n - 1]);
  if (pLast == nullptr) return false;
  *pOut = T_NAV_ptRelative(pNVI, pLast->pt);
  return true;
}

}  // namespace

// s32DeclutterWaypoint is the room for the name in metres, with two special values: -1 for no room
// at all and 0x7FFFFFFF for no limit. The shortening applies only while SNWD is set, and a
// waypoint with the man overboard icon is exempt from it.
void T_NAV_vRenderWaypoint(S32 nIndex, WAYPOINT *pWaypoint, NAV_VIEW_INFO *pNVI, S32 s32DeclutterWaypoint,
                           BOOLEAN bRadar, BOOLEAN bCheckDuplicateWaypoint) {
  U32 nEntry = 0;
  if (pWaypoint == nullptr || !bWaypointColor(pWaypoint, bRadar, &nEntry)) return;
  const POINT rel = T_NAV_ptRelative(pNVI, pWaypoint->pt);
  if (!bInside(rel, T_NAV_nClipLimitMM(pNVI, bRadar))) return;
  const bool bDeclutter = T_INFO_bFCIDNonZero(FCID("SNWD")) && pWaypoint->u8Icon != MOB_ICON;
  if (bCheckDuplicateWaypoint && T_NAV_TWR_bIsDuplicateWaypoint(static_cast<U32>(nIndex))) return;
  const bool bOnTop = bDeclutter && s32DeclutterWaypoint == -1;
  const ICON *pIcon =
      bOnTop ? (T_NAV_TWR_bIsLocalWaypoint(static_cast<U16>(nIndex)) ? &Waypoint_dctr_icon : &Waypoint_dctr_remote_icon)
             : pWaypointIcon(nIndex, pWaypoint);
  const ROUTE &cur = navtask::s_CurrentRoute;
  // The start of the current route overrides even the declutter icon. The sizes are read after
  // this choice, so the corner, the rings and the room for the name all follow the icon that is
  // really drawn.
  if (cur.nCount != 0 && cur.anWaypoint[0] == static_cast<U16>(nIndex)) pIcon = &WaypointStart_icon;
  const POINT px = ptProject(pNVI, rel, bRadar);
  const POINT corner = ptIconCorner(px, pIcon);
  const U32 w = G_ICON_u32GetWidth(pIcon), h = G_ICON_u32GetHeight(pIcon);
  G_ICON_vPut(pNVI->pBitmap, pIcon, &corner);
  POINT centre{corner.x + static_cast<S32>(w / 2), corner.y + static_cast<S32>(h / 2)};
  if (!bRadar && s32DeclutterWaypoint != -1) T_NAV_vDrawCastingRings(pNVI, &centre);
  // This comes before the early return for decluttered waypoints, so one shown without a name is
  // still entered in the proximity table.
  if (bRead(FCID("SNWP")) && pNVI->nChartScale <= 16 && fRead(FCID("ISPD"), 0.0f) <= 15.0f)
    navdraw_vAddToProximityTable(nIndex);
  if (bOnTop) return;
  char sName[NAME_SHOWN + 4];
  vCopyName(sName, pWaypoint->sName, sizeof(pWaypoint->sName), NAME_SHOWN);
  if (bDeclutter) {
    // The no-limit value bypasses the conversion, since scaling it as a distance would destroy its
    // meaning.
    const S32 nRoom =
        s32DeclutterWaypoint == 0x7FFFFFFF ? 0x7FFFFFFF : nMetresToPixels(pNVI, s32DeclutterWaypoint, bRadar);
    const S32 nName = static_cast<S32>(u32TextWidth(std_11x14_font_def_ptr, sName));
    const S32 nDots = static_cast<S32>(u32TextWidth(std_11x14_font_def_ptr, "..."));
    const S32 nIcon = static_cast<S32>(w);
    // The room has to hold icon and text together. With a name of 80, an icon of 16 and dots of
    // 15, a room of 96 shows the whole name, a room of 60 leaves 29 for the leading characters,
    // and a room of 31 shows no text, as only the dots would fit.
    if (nRoom >= 1 && nRoom < nName + nIcon) {
      if (nRoom <= nDots + nIcon) return;
      vShortenName(sName, nRoom - nIcon - nDots);
    }
  }
  // In this view T_NAV_vRenderCursorWaypoint writes the name of the cursor waypoint in the larger
  // font; writing it here too would put two texts on top of each other.
  if (bRadar && static_cast<U32>(nIndex) == T_NAV_nCursorWaypoint() && T_INFO_bIsMssView()) return;
  vText(pNVI->pBitmap, colEntry(nEntry), POINT{px.x + 1 + static_cast<S32>(w / 2), px.y - 7}, std_11x14_font_def_ptr,
        sName);
}

// Draws the waypoint named by ICWP with its full-size label. It applies the same status, clip and
// duplicate tests as T_NAV_vRenderWaypoint, but neither declutters nor shortens the name.
void T_NAV_vRenderCursorWaypoint(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  const U32 nCursor = u32Read(FCID("ICWP"), NO_WAYPOINT);
  if (nCursor == NO_WAYPOINT) return;
  const WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(static_cast<U16>(nCursor));
  if (pWaypoint == nullptr || pWaypoint->u8Status < 1 || pWaypoint->u8Status > 3) return;
  // Used for the chart label only; the radar label takes its entry from u32RadarNameEntry.
  const U32 nEntry = pWaypoint->u8Status == 2 ? 102 : 101;
  const POINT rel = T_NAV_ptRelative(pNVI, pWaypoint->pt);
  if (!bInside(rel, T_NAV_nClipLimitMM(pNVI, bRadar))) return;
  if (T_NAV_TWR_bIsDuplicateWaypoint(nCursor)) return;
  const ICON *pIcon = pWaypointIcon(static_cast<S32>(nCursor), pWaypoint);
  const POINT px = ptProject(pNVI, rel, bRadar);
  const bool bMss = bRadar && T_INFO_bIsMssView();
  const POINT corner = ptIconCorner(px, pIcon);
  const U32 w = G_ICON_u32GetWidth(pIcon), h = G_ICON_u32GetHeight(pIcon);
  G_ICON_vPut(pNVI->pBitmap, pIcon, &corner);
  if (bMss) {
    const POINT c{px.x - static_cast<S32>(G_ICON_u32GetWidth(&Cursor_icon) / 2),
                  px.y - static_cast<S32>(G_ICON_u32GetHeight(&Cursor_icon) / 2)};
    G_ICON_vPut(pNVI->pBitmap, &Cursor_icon, &c);
  }
  char sName[NAME_SHOWN + 1];
  vCopyName(sName, pWaypoint->sName, sizeof(pWaypoint->sName), NAME_SHOWN);
  const POINT at{px.x + static_cast<S32>(w / 2) + 2, px.y - 8};
  // Radar gets the bare name; the casting rings and the box behind the label belong to the chart.
  if (bRadar) {
    vText(pNVI->pBitmap, colEntry(u32RadarNameEntry()), at, std_16x17_font_def_ptr, sName);
    return;
  }
  POINT centre{corner.x + static_cast<S32>(w / 2), corner.y + static_cast<S32>(h / 2)};
  T_NAV_vDrawCastingRings(pNVI, &centre);
  vLabelBox(pNVI, at, sName);
  vText(pNVI->pBitmap, colEntry(nEntry), at, std_16x17_font_def_ptr, sName);
}

// Has two forms. With CCNC set and no man overboard waypoint, a single line runs from the boat to
// the last point; otherwise the legs held in navtask are drawn, coloured by their place relative
// to the target point. The line for an active cursor is added to either form.
void T_NAV_vRenderRoute(ROUTE *pRoute, NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  if (pRoute == nullptr || pRoute->nCount == 0) return;
  const bool bAutopilot = bRead(FCID("IPNE"));
  const S32 L = T_NAV_nClipLimitMM(pNVI, bRadar);
  POINT last{};
  const bool bHaveLast = bLastPoint(pNVI, pRoute, &last);
  if (T_NAV_u16GetMOBWaypoint() == NO_WAYPOINT && bRead(FCID("CCNC"))) {
    if (bHaveLast) {
      vRasterColor(pNVI, 20);
      vPen(pNVI, BRUSH, 1);
      vClippedLine(pNVI, T_NAV_ptRelative(pNVI, pNVI->ptBoatMM), last, L, bRadar);
    }
  } else {
    if (s32Read(FCID("CCRT"), -1) >= 0) vRenderSkippedLegs(pNVI, pRoute);
    // The count is held to the size of legs and the target to the last used index. With no points
    // in use the target becomes 0, and the test below then draws nothing.
    const S32 nUsed = std::clamp<S32>(navtask::s_nRoutePointUsed, 0, navtask::NAV_ROUTE_LEG_POINTS);
    const S32 T = std::clamp<S32>(navtask::s_nRoutePointTarget, 0, std::max(nUsed - 1, 0));
    POINT legs[navtask::NAV_ROUTE_LEG_POINTS];
    for (S32 i = 0; i < nUsed; ++i) legs[i] = T_NAV_ptRelative(pNVI, navtask::s_ptRoutePoint[i]);
    if (nUsed > 0 && T > 0) {
      vPen(pNVI, BRUSH, 2);
      vRasterColor(pNVI, 7);
      // With 5 points and target 2, points 1 to 2 go out in colour 7, then the active leg 1-2 in
      // its own colour, then points 2 to 4 in colour 21. The active leg must come after the first
      // run, because it paints over the end of it.
      T_NAV_vRenderPolyLineMM(&legs[1], T, pNVI, bRadar);
      if (bAutopilot)
        vDirectColor(pNVI, COLOR_vGetKorvelColorDef(19));
      else
        vRasterColor(pNVI, 10);
      POINT active[2] = {legs[T - 1], legs[T]};
      T_NAV_vRenderPolyLineMM(active, 2, pNVI, bRadar);
      vRasterColor(pNVI, 21);
      T_NAV_vRenderPolyLineMM(&legs[T], nUsed - T, pNVI, bRadar);
      vPen(pNVI, STD_PEN, 1);
    }
  }
  if (pNVI->bCursorActive && bHaveLast) {
    POINT a{0, 0}, b = last;
    // The far end b is the one that needs clipping to the box; a is the origin and already lies
    // inside it.
    U_NAV_vClipLineToBox(&b, &a, -L, L);
    const POINT px = ptProject(pNVI, b, bRadar);
    vRasterColor(pNVI, 21);
    vDash(pNVI, true);
    gr_SetAbsPenPos(&pNVI->GrContext, px.x, px.y);
    gr_DrawAbsLine(&pNVI->GrContext, pNVI->CenterOffset.x, pNVI->CenterOffset.y);
    vDash(pNVI, false);
  }
}

void T_NAV_vRenderSavedRoute(ROUTE *pRoute, NAV_VIEW_INFO *pNVI, BOOLEAN bRadar, BOOLEAN bHighlightedRoute) {
  if (pRoute == nullptr || pRoute->nCount == 0) return;
  const S32 L = nBitmapLimitMM(pNVI, bRadar);
  const S32 n = nRelativeRoute(pNVI, pRoute, s_ptRoutePoint, nullptr);
  // Bounding box of the points, used to reject a route lying wholly beyond one side. With L 1000,
  // a westernmost point at 1200 rejects it, while a route from -3000 to 2000 is kept although no
  // point need be inside, since a leg may cross the pane.
  S32 west = s_ptRoutePoint[0].x, east = west, south = s_ptRoutePoint[0].y, north = south;
  for (S32 i = 1; i < n; ++i) {
    west = std::min(west, s_ptRoutePoint[i].x);
    east = std::max(east, s_ptRoutePoint[i].x);
    south = std::min(south, s_ptRoutePoint[i].y);
    north = std::max(north, s_ptRoutePoint[i].y);
  }
  if (west > L || south > L || east < -L || north < -L) return;
  if (bPOSMode()) return;
  vPen(pNVI, STD_PEN, 1);
  vDash(pNVI, false);
  vDirectColor(pNVI, bHighlightedRoute ? colEntry(40) : static_cast<COLOR>(0x0008));
  vPen(pNVI, BRUSH, 2);
  T_NAV_vRenderPolyLineMM(s_ptRoutePoint, n, pNVI, bRadar);
  vPen(pNVI, STD_PEN, 1);
  // The label hangs on the first point, so it needs that point in view; the legs have been drawn
  // already either way.
  if (!bInside(s_ptRoutePoint[0], T_NAV_nClipLimitMM(pNVI, bRadar))) return;
  char sName[NAV_ROUTE_NAME_LEN + 1] = {};
  // The name is looked up by the starting waypoint and not by this route, so routes that share a
  // start ask for the same label and put it in the same place.
  if (!T_NAV_TWR_bGetNameOfLastRouteStartingAt(pRoute->anWaypoint[0], sName)) return;
  sName[NAV_ROUTE_NAME_LEN] = '\0';
  const POINT px = ptProject(pNVI, s_ptRoutePoint[0], bRadar);
  const POINT at{px.x + 16, px.y - 37};
  if (bRadar) {
    if (T_INFO_bIsMssView() && u32Read(FCID("ICWP"), NO_WAYPOINT) == pRoute->anWaypoint[0]) return;
    vText(pNVI->pBitmap, colEntry(u32RadarNameEntry()), at, std_11x14_font_def_ptr, sName);
  } else if (u32Read(FCID("ICWP"), NO_WAYPOINT) == pRoute->anWaypoint[0]) {
    vLabelBox(pNVI, at, sName);
    vText(pNVI->pBitmap, colEntry(101), at, std_16x17_font_def_ptr, sName);
  } else {
    vText(pNVI->pBitmap, colEntry(101), at, std_11x14_font_def_ptr, sName);
  }
}

// Plain variant without label, view test or highlight. It fills the same point buffer as
// T_NAV_vRenderSavedRoute.
void T_NAV_vRenderRouteForPopupWindow(ROUTE *pRoute, NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  if (pRoute == nullptr || pRoute->nCount == 0) return;
  const S32 n = nRelativeRoute(pNVI, pRoute, s_ptRoutePoint, nullptr);
  vRasterColor(pNVI, 21);
  vPen(pNVI, BRUSH, 2);
  T_NAV_vRenderPolyLineMM(s_ptRoutePoint, n, pNVI, bRadar);
  vPen(pNVI, STD_PEN, 1);
}

namespace {
// The colour by depth with the range (centimetres) and palette read once a track.
COLOR nColorByDepth(U16 u16DepthCm, float E, U32 nPalette) {
  // Shallow water is brightest. With E 1000 and a depth of 250, 63.75 is cut to 63, F is 192, and
  // 48 goes into the six bits from bit 5 up, giving 0x0600. Depth 0 gives 0x07E0 and depth E gives
  // 0. The test for E above 0 also guards the division; without a range, or beyond it, the palette
  // decides.
  if (E > 0.0f && static_cast<float>(u16DepthCm) <= E) {
    const U32 F = 255u - static_cast<U32>(std::trunc(static_cast<float>(u16DepthCm) * 255.0f / E));
    return static_cast<COLOR>((F >> 2) << 5);
  }
  return nPalette == 1 ? 0 : 0xFFE0;
}
}  // namespace

// Reads both settings on each call, which suits a single lookup. T_NAV_vRenderTrack reads them
// once and calls the inner function for each segment.
COLOR T_NAV_nColorByDepth(U16 u16DepthCm) {
  return nColorByDepth(u16DepthCm, fRead(FCID("SNTN"), 0.0f) * 100.0f, u32Read(FCID("SPAL"), 0));
}

void T_NAV_vRenderTrack(TRACK *pTrack, NAV_VIEW_INFO *pNVI, BOOLEAN bCurrentTrack, U32 u32Style, U32 u32Color,
                        BOOLEAN bRadar) {
  if (pTrack == nullptr) return;
  if (bCurrentTrack) {
    BOOLEAN bVisible = TRUE, bValid = FALSE;
    // Hides the track only on a valid stored FALSE; a setting that is missing or invalid leaves it
    // visible.
    if (H_DATABASE_bFetchBoolean(FCID("SCTV"), &bVisible, &bValid, nullptr) && bValid && !bVisible) return;
  }
  const S32 L = nBitmapLimitMM(pNVI, bRadar);
  const U32 nPalette = u32Read(FCID("SPAL"), 0);
  u32Color = u32TrackColor(u32Color, nPalette);
  if (bPOSMode()) return;
  const bool bLine = u32Style != TRACK_STYLE_BREADCRUMBS;
  const float fDepthRange = u32Style == TRACK_STYLE_COLOR_BY_DEPTH ? fRead(FCID("SNTN"), 0.0f) * 100.0f : 0.0f;
  GR_CONTEXT *gc = &pNVI->GrContext;
  if (bLine) {
    vPen(pNVI, STD_PEN, 1);
    vRasterColor(pNVI, static_cast<S32>(u32Color));
    if (u32Style == TRACK_STYLE_SHORT_DASHED_LINE) vDash(pNVI, true);
    if (u32Style == TRACK_STYLE_WIDE_LINE || u32Style == TRACK_STYLE_COLOR_BY_DEPTH) vPen(pNVI, BRUSH, 2);
  }
  // bPrevVisible means that the previous point was both inside the limit and a normal one. After
  // any other point the next one only moves the pen, so the line shows a gap there.
  bool bPrevVisible = false, bLastNormal = false;
  // The far-off start values keep the first point on the pane from being taken as close to an
  // earlier one.
  POINT dot{-1000, -1000}, pen{-1000, -1000}, pending{};
  bool bPending = false;
  // Draws the held-back end of a run. It must run before the pen is moved and after the last
  // point, or the final pixel of the run would be lost.
  auto flush = [&] {
    if (bPending) gr_DrawAbsLine(gc, pending.x, pending.y);
    bPending = false;
  };
  U16 it = 0, depth = 0;
  POINT pt{};
  for (TRACKPOINT_TYPE e; (e = U_NAV_eScanTrack(pTrack, &it, &pt, &depth)) != TRACKPOINT_INVALID;) {
    const POINT rel = T_NAV_ptRelative(pNVI, pt);
    if (!bInside(rel, L)) {
      flush();
      bPrevVisible = false;
      continue;
    }
    const POINT px = ptProject(pNVI, rel, bRadar);
    const bool bNormal = e == TRACKPOINT_NORMAL;
    if (bLine) {
      if (bPrevVisible && bNormal) {
        if (u32Style == TRACK_STYLE_COLOR_BY_DEPTH) {
          // The table entry is rewritten for each segment, and the colour is selected again
          // afterwards, before the line is drawn.
          gCOLOR_pcolColorTable[NAV_DEPTH_COLOR_ENTRY] = nColorByDepth(depth, fDepthRange, nPalette);
          vRasterColor(pNVI, RASTER_DEPTH_COLOR);
        }
        // Points within a pixel of the pen are joined in one line to the last
        // of them: the same picture for a fraction of the segments.
        if (std::abs(px.x - pen.x) <= 1 && std::abs(px.y - pen.y) <= 1) {
          // pen stays put while points are held back, so slow drift adds up. From a pen at 100,
          // points at 101 and 101 are held, and one at 102 is two pixels away and is drawn
          // directly from 100, which makes the held point unnecessary.
          pending = px;
          bPending = true;
        } else {
          gr_DrawAbsLine(gc, px.x, px.y);
          pen = px;
          bPending = false;
        }
      } else {
        flush();
        gr_SetAbsPenPos(gc, px.x, px.y);
        pen = px;
      }
      bPrevVisible = bNormal;
      bLastNormal = bNormal;
    } else {
      // Thins the crumbs: after one at (50, 50), a point at (53, 53) is dropped and one at (54,
      // 50) is kept.
      if (std::abs(px.x - dot.x) <= 3 && std::abs(px.y - dot.y) <= 3) continue;
      gr_SetAbsPenPos(gc, px.x - 1, px.y - 1);
      if (bNormal) gr_PrintBitmapWithType(gc, bCurrentTrack ? 4 : 5, 0);
      dot = px;
    }
  }
  // Crumbs changed neither pen nor dash, so there is nothing to restore.
  if (!bLine) return;
  flush();
  // Joins the end of the current track to the boat. The flush above has to come first, because
  // this line starts where the last one ended.
  if (bCurrentTrack && bPrevVisible && !navtask::s_bFTCNavOn) {
    const POINT rel = T_NAV_ptRelative(pNVI, pNVI->ptBoatMM);
    if (bInside(rel, L)) {
      const POINT px = ptProject(pNVI, rel, bRadar);
      if (bLastNormal)
        gr_DrawAbsLine(gc, px.x, px.y);
      else
        gr_SetAbsPenPos(gc, px.x, px.y);
    }
  }
  vDash(pNVI, false);
  vPen(pNVI, STD_PEN, 1);
}

namespace {

// Saved tracks as last read from flash, by slot, with the header they were
// read under: a redraw reads a file again only when its header has changed
// (the track was replaced, deleted or saved anew).
struct CACHED_TRACK {
  TRACK_HEADER tHeader{};
  std::unique_ptr<TRACK> pTrack;
};
CACHED_TRACK s_aSavedTracks[NAV_TRACK_SLOTS];

// The caller must have checked nIndex. The returned track belongs to the cache, and its memory is
// reused when the slot is read again, so it must not be freed or kept.
TRACK *pCachedTrack(S32 nIndex, const TRACK_HEADER *pHeader) {
  CACHED_TRACK &c = s_aSavedTracks[nIndex];
  if (c.pTrack != nullptr && std::memcmp(&c.tHeader, pHeader, sizeof(TRACK_HEADER)) == 0) return c.pTrack.get();
  if (c.pTrack == nullptr) c.pTrack = std::make_unique<TRACK>();
  // The loaded track is copied before the release, and pLoaded must not be used after it. The
  // header is stored last, so the entry matches only once its data is in place.
  const TRACK *pLoaded = T_NAV_NVRAM_pLoadTrack(nIndex);
  std::memcpy(c.pTrack.get(), pLoaded, sizeof(TRACK));
  T_NAV_NVRAM_vReleaseTrack();
  c.tHeader = *pHeader;
  return c.pTrack.get();
}

}  // namespace

void T_NAV_vRenderSavedTracks(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  if (pNVI == nullptr || pNVI->pBitmap == nullptr || bPOSMode()) return;
  const S32 nLimit = T_NAV_nClipLimitMM(pNVI, bRadar);
  // Held over the whole loop, because pHeader and the cached tracks are used while drawing.
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  S32 nIndex = -1;
  TRACK_HEADER *pHeader = nullptr;
  while (T_NAV_bScanVisibleTracks(&pNVI->ptCenterMM, nLimit, &nIndex, &pHeader)) {
    // Checked before nIndex selects a cache slot.
    if (nIndex < 0 || nIndex >= static_cast<S32>(NAV_TRACK_SLOTS) || pHeader == nullptr) break;
    T_NAV_vRenderTrack(pCachedTrack(nIndex, pHeader), pNVI, FALSE, T_NAV_nGetTrackStyle(static_cast<U32>(nIndex)),
                       T_NAV_nGetTrackColor(static_cast<U32>(nIndex)), bRadar);
  }
}

// ptAt goes in as a map position and, when TRUE is returned, comes out as the pixel corner of the
// icon, from which the caller places the name. On FALSE it holds the position relative to the
// pane. Callers therefore pass a copy and never the stored track point.
BOOLEAN T_NAV_vRenderWakelineIcon(NAV_VIEW_INFO *pNVI, const ICON *pIcon, POINT *ptAt, BOOLEAN bRadar) {
  *ptAt = T_NAV_ptRelative(pNVI, *ptAt);
  if (!bInside(*ptAt, T_NAV_nClipLimitMM(pNVI, bRadar))) return FALSE;
  const POINT px = ptProject(pNVI, *ptAt, bRadar);
  gr_SetAbsPenPos(&pNVI->GrContext, px.x, px.y);
  const S32 w = static_cast<S32>(G_ICON_u32GetWidth(pIcon)), h = static_cast<S32>(G_ICON_u32GetHeight(pIcon));
  *ptAt = POINT{px.x + 1 - w / 2, px.y - h / 2};
  G_ICON_vPut(pNVI->pBitmap, pIcon, ptAt);
  return TRUE;
}

void T_NAV_vRenderWakeline(WAKELINE *pWakeline, NAV_VIEW_INFO *pNVI, BOOLEAN bRadar, BOOLEAN bShowStart,
                           BOOLEAN bShowEnd, BOOLEAN bUseMoveCopyStyle) {
  if (pWakeline == nullptr || pWakeline->tHeader.nCount == 0) return;
  WAKELINE_HEADER &h = pWakeline->tHeader;
  const S32 L = nBitmapLimitMM(pNVI, bRadar);
  const POINT ll = T_NAV_ptRelative(pNVI, h.ptLowerLeft), ur = T_NAV_ptRelative(pNVI, h.ptUpperRight);
  // Compares the stored corners, so a track out of view is dismissed without converting its
  // points. The result is also left in the header as u32DisplayedOnChart.
  if (ll.x > L || ll.y > L || ur.x < -L || ur.y < -L) {
    h.u32DisplayedOnChart = 0;
    return;
  }
  h.u32DisplayedOnChart = 1;
  const S32 n = nWakelinePoints(pWakeline);
  for (S32 i = 0; i < n; ++i) s_ptWakelinePoint[i] = T_NAV_ptRelative(pNVI, pWakeline->aTrackPoints[i]);
  if (bPOSMode()) return;
  vPen(pNVI, STD_PEN, 1);
  vDash(pNVI, false);
  vDirectColor(pNVI, COLOR_vGetKorvelColorDef(h.u32Color));
  // The dashed move or copy look takes precedence over the wide style.
  if (bUseMoveCopyStyle)
    vDash(pNVI, true);
  else if (h.u32Style == WAKELINE_STYLE_WIDE)
    vPen(pNVI, BRUSH, 2);
  T_NAV_vRenderPolyLineMM(s_ptWakelinePoint, n, pNVI, bRadar);
  vPen(pNVI, STD_PEN, 1);
  vDash(pNVI, false);
  if (bShowStart) {
    POINT at = pWakeline->aTrackPoints[0];
    if (T_NAV_vRenderWakelineIcon(pNVI, &wakelineStart_icon, &at, bRadar)) {
      char sName[13];
      vCopyName(sName, h.sName, sizeof(h.sName), 12);
      // at now holds the icon's corner. The name starts one pixel past the icon, and the 7 is half
      // the height of the 14 pixel font, which centres the text on the icon.
      const POINT nameAt{at.x + static_cast<S32>(G_ICON_u32GetWidth(&wakelineStart_icon)) + 1,
                         at.y + static_cast<S32>(G_ICON_u32GetHeight(&wakelineStart_icon)) / 2 - 7};
      vText(pNVI->pBitmap, colEntry(bRadar ? u32RadarNameEntry() : 101), nameAt, std_11x14_font_def_ptr, sName);
    }
  }
  if (bShowEnd) {
    POINT at = pWakeline->aTrackPoints[n - 1];
    T_NAV_vRenderWakelineIcon(pNVI, &wakelineEnd_icon, &at, bRadar);
  }
}

void T_NAV_vRenderMoveCopyWakelineOffsetArrow(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  const float f = fRead(FCID("IPID"), 0.0f);
  // Limited as a float first, because converting a value outside the integer range is undefined.
  S32 n = static_cast<S32>(std::clamp(f, -1.0e6f, 1.0e6f));
  S32 nEntry = 0;
  if (n > 180) n = 180;
  // One icon for each 5 degrees: -180 gives entry 0, 0 gives 36 and 180 gives 72. Division cuts
  // towards zero, so 47 gives 45, -47 gives 27, and -4 to 4 all give 36. Anything below -180 keeps
  // entry 0.
  if (n >= -180) nEntry = n / 5 + 36;
  const ICON *pIcon = g_NAV_WklnArrowIcons[nEntry];
  if (pIcon == nullptr) return;
  const POINT px = ptProject(pNVI, POINT{0, 0}, bRadar);
  gr_SetAbsPenPos(&pNVI->GrContext, px.x, px.y);
  const S32 w = static_cast<S32>(G_ICON_u32GetWidth(pIcon)), h = static_cast<S32>(G_ICON_u32GetHeight(pIcon));
  const POINT corner{px.x + 1 - w / 2, px.y - h / 2};
  G_ICON_vPut(pNVI->pBitmap, pIcon, &corner);
}

// ---- The autopilot's held tracks ---------------------------------------------------------------

namespace {

constexpr U32 WKLN_COLOUR_ACTIVE = 19;

// A leg in the autopilot's active colour, wide, between two Mercator points.
void vActiveLeg(NAV_VIEW_INFO *pNVI, POINT from, POINT to, BOOLEAN bRadar) {
  POINT leg[2] = {T_NAV_ptRelative(pNVI, from), T_NAV_ptRelative(pNVI, to)};
  // The wide pen is left set on return; callers choose their own pen afterwards.
  vPen(pNVI, BRUSH, 2);
  vDirectColor(pNVI, COLOR_vGetKorvelColorDef(WKLN_COLOUR_ACTIVE));
  T_NAV_vRenderPolyLineMM(leg, 2, pNVI, bRadar);
}

// The followed track's closest point, kept inside the track.
S32 nClosestPoint(const WAKELINE *pWakeline) {
  // Needs at least one point: with none, the -1 would wrap to the largest unsigned value and limit
  // nothing. With 10 points, a stored index of 12 becomes 9.
  return static_cast<S32>(
      std::min<U32>(navtask::s_tNavWklnData.u32ClosestTP, static_cast<U32>(nWakelinePoints(pWakeline) - 1)));
}

}  // namespace

void T_NAV_vRenderRouteToWakeline(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  const navtask::ST_NAV_WAKELINE_DATA &d = navtask::s_tNavWklnData;
  WAKELINE *pWakeline = d.pWakeline;
  if (pNVI == nullptr || pWakeline == nullptr || pWakeline->tHeader.nCount == 0 || bPOSMode()) return;
  // Comes first for two reasons: it overwrites s_ptWakelinePoint, which is refilled below, and the
  // active colour has to lie on top of the track's own.
  T_NAV_vRenderWakeline(pWakeline, pNVI, bRadar, TRUE, TRUE, FALSE);
  const S32 n = nWakelinePoints(pWakeline), nClosest = nClosestPoint(pWakeline);
  const WAYPOINT *pApproach = T_NAV_pGetWaypoint(d.u16wpt);
  if (pApproach != nullptr) vActiveLeg(pNVI, pApproach->pt, pWakeline->aTrackPoints[nClosest], bRadar);
  // The part still to travel, towards whichever end the autopilot heads.
  const S32 nFrom = d.bToStart ? 0 : nClosest, nTo = d.bToStart ? nClosest : n - 1;
  // Moves the chosen stretch to the front of the buffer. With 10 points and the closest at 6,
  // heading for the start takes points 0 to 6, seven of them, and heading for the end takes 6 to
  // 9, four of them.
  for (S32 i = nFrom; i <= nTo; ++i) s_ptWakelinePoint[i - nFrom] = T_NAV_ptRelative(pNVI, pWakeline->aTrackPoints[i]);
  vPen(pNVI, BRUSH, 2);
  vDirectColor(pNVI, COLOR_vGetKorvelColorDef(WKLN_COLOUR_ACTIVE));
  T_NAV_vRenderPolyLineMM(s_ptWakelinePoint, nTo - nFrom + 1, pNVI, bRadar);
  vPen(pNVI, STD_PEN, 1);
  // The icons are drawn a second time because the wide active line has just run over the ends of
  // the track.
  POINT at = pWakeline->aTrackPoints[0];
  T_NAV_vRenderWakelineIcon(pNVI, &wakelineStart_icon, &at, bRadar);
  at = pWakeline->aTrackPoints[n - 1];
  T_NAV_vRenderWakelineIcon(pNVI, &wakelineEnd_icon, &at, bRadar);
}

void T_NAV_KORVEL_vRenderFTCWakeline(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  const navtask::ST_NAV_WAKELINE_DATA &d = navtask::s_tNavWklnData;
  WAKELINE *pWakeline = d.pWakeline;
  if (pNVI == nullptr || pWakeline == nullptr || pWakeline->tHeader.nCount == 0) return;
  // Without a valid boat position the leg is left out and the track is still drawn. The leg goes
  // first, so the track lies over it.
  if (d.bValidBoatPos) {
    vActiveLeg(pNVI, d.ptBoatAtFTCSegStart, pWakeline->aTrackPoints[nClosestPoint(pWakeline)], bRadar);
    vPen(pNVI, STD_PEN, 1);
  }
  T_NAV_vRenderWakeline(pWakeline, pNVI, bRadar, FALSE, FALSE, FALSE);
}

void T_NAV_KORVEL_vRenderRecordingWakeline(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  WAKELINE *pWakeline = navtask::s_tNavWklnData.pWakeline;
  if (pNVI == nullptr || pWakeline == nullptr || pWakeline->tHeader.nCount == 0) return;
  S32 nLat = 0, nLon = 0;
  // Both coordinates must be valid for the leg from the last recorded point to the boat. Otherwise
  // the user is told that a fix is required, and the recorded part is drawn all the same.
  // Longitude is x and latitude is y.
  if (bReadValid(FCID("ILAT"), &nLat) && bReadValid(FCID("ILON"), &nLon)) {
    POINT leg[2] = {T_NAV_ptRelative(pNVI, pWakeline->aTrackPoints[nWakelinePoints(pWakeline) - 1]),
                    T_NAV_ptRelative(pNVI, POINT{nLon, nLat})};
    vPen(pNVI, BRUSH, 2);
    vDirectColor(pNVI, COLOR_vGetKorvelColorDef(pWakeline->tHeader.u32Color));
    T_NAV_vRenderPolyLineMM(leg, 2, pNVI, bRadar);
    vPen(pNVI, STD_PEN, 1);
  } else {
    T_NAV_vSetNavUIError(&NAV_GPS_Fix_Required);
  }
  T_NAV_vRenderWakeline(pWakeline, pNVI, bRadar, TRUE, FALSE, FALSE);
}

void T_NAV_KORVEL_vRenderNavWakeline(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  // T_NAV_vRenderAutopilotTracks already holds this lock when it calls here, so nested holds by
  // one task have to keep working.
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const navtask::ST_NAV_WAKELINE_DATA &d = navtask::s_tNavWklnData;
  if (d.pWakeline == nullptr || d.pWakeline->tHeader.nCount == 0) return;
  switch (d.eWklnType) {
    case WAKELINE_TYPE_FTC:
      T_NAV_KORVEL_vRenderFTCWakeline(pNVI, bRadar);
      break;
    case WAKELINE_TYPE_RECORDING:
      T_NAV_KORVEL_vRenderRecordingWakeline(pNVI, bRadar);
      break;
    case WAKELINE_TYPE_REGULAR:
      // Without an approach waypoint nothing extra is drawn for a regular track.
      if (d.u16wpt != NO_WAYPOINT) T_NAV_vRenderRouteToWakeline(pNVI, bRadar);
      break;
    default:
      break;
  }
}

// Later items cover earlier ones: the stored tracks, the preview of a move or copy with its arrow,
// the track in use, and last the contour track. The stored track being moved or copied is dashed,
// which sets it apart from its preview.
void T_NAV_vRenderAutopilotTracks(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  for (U32 i = 0; i < NAV_WAKELINE_SLOTS; ++i) {
    WAKELINE *pWakeline = T_NAV_pGetWakeline(i);
    if (pWakeline != nullptr && pWakeline->tHeader.nCount != 0 && T_NAV_bGetWakelineVisibility(i))
      T_NAV_vRenderWakeline(pWakeline, pNVI, bRadar, TRUE, TRUE, i == navtask::s_u32MoveCopyWklnId);
  }
  WAKELINE &preview = navtask::s_tMoveCopyWkln;
  if (preview.tHeader.nCount != 0 && preview.tHeader.u32Visible != 0) {
    T_NAV_vRenderWakeline(&preview, pNVI, bRadar, TRUE, TRUE, FALSE);
    T_NAV_vRenderMoveCopyWakelineOffsetArrow(pNVI, bRadar);
  }
  T_NAV_KORVEL_vRenderNavWakeline(pNVI, bRadar);
  // An empty contour track needs no test here, since T_NAV_vRenderWakeline returns at once on a
  // count of 0.
  if (navtask::s_tContourWakeline.tHeader.u32Visible != 0)
    T_NAV_vRenderWakeline(&navtask::s_tContourWakeline, pNVI, bRadar, FALSE, FALSE, FALSE);
}
