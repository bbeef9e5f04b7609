// The boat: a stationary mark or one of 36 directions in three sizes, the line
// to the cursor, the course projection (arrow, single vector, or distance and
// time marks), the compass heading line and the autopilot's heading lines; and
// the north indicator with its turned arrow.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CHARTLIB/nv_math.h"
#include "graphics/g_line.h"
#include "nav/t_nav.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_box.h"
#include "t_nav_draw.h"
#include "t_nav_private.h"
#include "texts/text_tables.h"

using namespace navdraw;

namespace {

// Places the boat on the pane and builds the rest of its picture around that pixel.
// T_NAV_vRenderBoat projects the position, leaves early with at most a cursor line when it lies
// outside the limit, then draws the icon, the projection chosen by SCCP, and the compass and
// autopilot lines. Screen angles are whole degrees clockwise from up, with the chart's rotation
// taken off, and pixel y grows upward. Pen settings stay in the shared context, so each part that
// widens the pen sets STD_PEN at size 1 again. The north indicator is drawn apart from the boat
// and shares only the rotation.
constexpr COLOR HEADING_LINE_COLOR = 0x9192;
// In metres per second, as the time sum in tMarkText shows. Below it no projection is drawn, and
// without a compass the boat has no direction either.
constexpr float STATIONARY_SPEED = 0.25f;
constexpr U32 RECEIVER_WITH_COMPASS = 5;

// Three sizes of nine directions, 0 to 80 degrees; other quadrants are turned.
const ICON *const pBoatIcon[27] = {
    &boat_icon_0_small,   &boat_icon_10_small,  &boat_icon_20_small,  &boat_icon_30_small,  &boat_icon_40_small,
    &boat_icon_50_small,  &boat_icon_60_small,  &boat_icon_70_small,  &boat_icon_80_small,  &boat_icon_0_medium,
    &boat_icon_10_medium, &boat_icon_20_medium, &boat_icon_30_medium, &boat_icon_40_medium, &boat_icon_50_medium,
    &boat_icon_60_medium, &boat_icon_70_medium, &boat_icon_80_medium, &boat_icon_0,         &boat_icon_10,
    &boat_icon_20,        &boat_icon_30,        &boat_icon_40,        &boat_icon_50,        &boat_icon_60,
    &boat_icon_70,        &boat_icon_80};

// Spacing of the projection marks in statute miles, by zoom step.
constexpr float s_cfDistanceTable[26] = {
    0,         0,         0,    0, 0, 0, 0, 0,  0.00284091f, 0.00568182f, 0.0113636f, 0.030303f, 0.0625f,
    0.137121f, 0.293561f, 0.5f, 1, 2, 4, 8, 15, 30,          60,          130,        215,       500};

// Refreshed from SNHL each time the boat is drawn inside the limit; it takes effect only with a
// compass receiver.
BOOLEAN s_bHeadingLine = FALSE;

// (v x sin a) and (v x cos a) with the integer tables, rounded.
S32 nSin(S64 v, S32 a) { return static_cast<S32>((v * U_NAV_nIntSin(a) + 0x8000) >> 16); }
// The tables carry 16 fraction bits, and adding 0x8000 rounds before the shift: 25 at 60 degrees
// is 12.5 and gives 13.
S32 nCos(S64 v, S32 a) { return static_cast<S32>((v * U_NAV_nIntCos(a) + 0x8000) >> 16); }

// The room of arrows and vectors: the pane width (less 160 at the screen's
// left edge) or nine tenths of its height, the smaller.
S32 nArrowRoom(const NAV_VIEW_INFO *pNVI) {
  // A pane of 800 by 480 at the left edge gives min(640, 432) = 432.
  const S32 w = pNVI->nWindowWidth - (pNVI->pBitmap->s32ClipLeft == 0 ? 160 : 0);
  return std::min(w, pNVI->nWindowHeight * 9 / 10);
}

// Works in pixels and does not clip to the limit square; pen and colour come from the context.
void vLine(NAV_VIEW_INFO *pNVI, POINT a, POINT b) {
  gr_SetAbsPenPos(&pNVI->GrContext, a.x, a.y);
  gr_DrawAbsLine(&pNVI->GrContext, b.x, b.y);
}

// Draws an open path of at least one point; to close a shape the caller repeats a point.
void vPolyPixels(NAV_VIEW_INFO *pNVI, const POINT *p, int n) {
  gr_SetAbsPenPos(&pNVI->GrContext, p[0].x, p[0].y);
  for (int i = 1; i < n; ++i) gr_DrawAbsLine(&pNVI->GrContext, p[i].x, p[i].y);
}

const char *pText(const char *const *t) { return t[nCurrentLanguage()]; }

// The unit label and factor from statute miles for the marks.
const char *pUnitLabel(float S, double *pdFactor) {
  // The unit follows the mark spacing S, not each mark's own distance, so all marks of a zoom step
  // share one label: at 0.293561 miles the fourth mark still reads 6200 feet. A missing or
  // unlisted SUDS value leaves the distance in statute miles under the unknown label.
  U32 u = 0;
  const bool bValid = bReadValid(FCID("SUDS"), &u);
  const bool bShort = S < 0.5f;
  if (!bValid) u = 0;
  switch (u) {
    case 2:
      *pdFactor = bShort ? 5280.0 : 1.0;
      return bShort ? pText(NAV_Unit_ft) : pText(NAV_Unit_sm);
    case 3:
    case 32:
      *pdFactor = bShort ? 5280.0 : 0.8689763;
      return bShort ? pText(NAV_Unit_ft) : pText(NAV_Unit_nm);
    case 4:
      *pdFactor = bShort ? 1609.3472 : 1.6093472;
      return bShort ? pText(NAV_Unit_m) : pText(NAV_Unit_km);
    case 33:
      *pdFactor = bShort ? 1609.3472 : 0.8689763;
      return bShort ? pText(NAV_Unit_m) : pText(NAV_Unit_nm);
    default:
      *pdFactor = 1.0;
      return pText(NAV_Unit_Unknown);
  }
}

// Whether the course of a boat off the screen points toward the pane.
bool bCourseTowardPane(const NAV_VIEW_INFO *pNVI, double dCourse) {
  const S32 hw = static_cast<S32>(S64{pNVI->nPixelsPerMMM} * 400 / 1000);
  const S32 hh = static_cast<S32>(S64{pNVI->nPixelsPerMMM} * 240 / 1000);
  const POINT c = pNVI->ptCenterMM;
  // North is +y here. For each quadrant of the course, two opposite corners bound the pane as seen
  // by a boat approaching it, named so that the sector runs clockwise from a to b. A course
  // between north and east comes from the south-west side and takes the north-west and south-east
  // corners.
  const POINT nw{c.x - hw, c.y + hh}, ne{c.x + hw, c.y + hh}, se{c.x + hw, c.y - hh}, sw{c.x - hw, c.y - hh};
  POINT a, b;
  if (dCourse <= 90)
    a = nw, b = se;
  else if (dCourse <= 180)
    a = ne, b = sw;
  else if (dCourse < 270)
    a = se, b = nw;
  else
    a = sw, b = ne;
  const double b1 = navtask::dBearing(pNVI->ptBoatMM, a), b2 = navtask::dBearing(pNVI->ptBoatMM, b);
  // The sector may cross north: with bearings 350 and 20, courses 355 and 10 are inside and 30 is
  // not, which needs the either-or test below.
  if (b1 <= b2) return dCourse >= b1 && dCourse <= b2;
  return dCourse >= b1 || dCourse <= b2;
}

void vCourseMarks(NAV_VIEW_INFO *pNVI, POINT boat, POINT bow, S32 a, float fCourse) {
  const bool bOnScreen = boat.x >= 0 && boat.x <= 800 && boat.y >= 0 && boat.y <= 480;
  if (!bOnScreen && !bCourseTowardPane(pNVI, fCourse)) return;
  const float fSog = fRead(FCID("ISOG"), 0.0f);
  // With SCOR at 0 and a southward course, the right and left of the course change sides on the
  // screen. The labels then change ends, so the time stays on the right of the mark and the
  // distance on the left.
  const bool bNorthUpBack = u32Read(FCID("SCOR"), 0) == 0 && fCourse > 90.0f && fCourse < 270.0f;
  // phi points 90 degrees to the left of the course on the screen. For a course of 0 without
  // rotation its sine is -1, so Z lies 18 pixels left of the mark and A 18 pixels right.
  const double phi = (pNVI->fBoatHeading - 90.0) * M_PI / 180.0 - pNVI->RotContext.AngleRad;
  const double sp = std::sin(phi), cp = std::cos(phi);
  const COLOR textColor = colEntry(37);
  const FONT_DEF *pFont = std_11x14_font_def_ptr;
  for (int i = 0; i < 5; ++i) {
    const MARK_TEXT t = tMarkText(pNVI->nChartScale, i, fSog);
    const char *pUnit = t.pUnit;
    const double N = t.dMiles;
    POINT ptMark{};
    // The factor turns statute into nautical miles. The true heading is used because the
    // projection that follows applies the chart's rotation itself.
    nv_PolarToGeographic(pNVI->ptBoatMM, POLAR{N * 0.86897624190065, pNVI->fBoatHeading}, &ptMark);
    const POINT P = i == 0 ? bow : ptProject(pNVI, T_NAV_ptRelative(pNVI, ptMark), FALSE);
    const POINT A{static_cast<S32>(P.x - 18 * sp), static_cast<S32>(P.y - 18 * cp)};
    const POINT Z{static_cast<S32>(P.x + 18 * sp), static_cast<S32>(P.y + 18 * cp)};
    // Mark 0 has no tick; at the bow it carries the titles, minutes on the time side and the
    // distance unit on the other.
    if (i == 0) {
      const S32 wu = static_cast<S32>(u32TextWidth(pFont, pUnit));
      const char *pMin = pText(NAV_Unit_min);
      if (bNorthUpBack) {
        vText(pNVI->pBitmap, textColor, POINT{static_cast<S32>(P.x + 18 * sp), static_cast<S32>(P.y + 18 * cp - 7)},
              pFont, pMin);
        vText(pNVI->pBitmap, textColor, POINT{static_cast<S32>(P.x - 9 * sp - wu), static_cast<S32>(P.y - 18 * cp - 7)},
              pFont, pUnit);
      } else {
        vText(pNVI->pBitmap, textColor, POINT{A.x, A.y - 7}, pFont, pMin);
        vText(pNVI->pBitmap, textColor, POINT{Z.x - wu, Z.y - 7}, pFont, pUnit);
      }
      continue;
    }
    if (i == 1) {
      // Mark 1 gives the spacing in pixels: 60 pixels from the boat make a line of 240, which
      // reaches the last mark. It is drawn before the first tick, so ticks and labels lie over it.
      const double dx = P.x - boat.x, dy = P.y - boat.y;
      // The course line runs four mark spacings ahead.
      const S32 L = static_cast<S32>(4.0 * std::sqrt(dx * dx + dy * dy));
      vPen(pNVI, BRUSH, 2);
      vRasterColor(pNVI, 0);
      vLine(pNVI, bow, POINT{boat.x + nSin(L, a), boat.y + nCos(L, a)});
      vPen(pNVI, STD_PEN, 1);
    }
    // G_LINE_vDraw takes pointers to points it may change, so copies keep A and Z intact for the
    // labels.
    POINT a1 = A, z1 = Z;
    G_LINE_vDraw(pNVI->pBitmap, colEntry(32), &a1, &z1);
    // A second line with its ends moved by a pixel thickens the tick.
    POINT a2{A.x, A.y - 1}, z2{Z.x, Z.y + 1};
    G_LINE_vDraw(pNVI->pBitmap, colEntry(32), &a2, &z2);
    const char *sDist = t.sDistance;
    const char *sTime = t.sTime;
    const S32 wd = static_cast<S32>(u32TextWidth(pFont, sDist));
    if (bNorthUpBack) {
      vText(pNVI->pBitmap, textColor, POINT{static_cast<S32>(P.x + 18 * sp), static_cast<S32>(P.y + 18 * cp - 7)},
            pFont, sTime);
      vText(pNVI->pBitmap, textColor,
            POINT{static_cast<S32>(P.x - 2 - 18 * sp - wd), static_cast<S32>(P.y - 18 * cp - 7)}, pFont, sDist);
    } else {
      vText(pNVI->pBitmap, textColor, POINT{A.x + 2, A.y - 8}, pFont, sTime);
      vText(pNVI->pBitmap, textColor, POINT{Z.x - wd - 2, Z.y - 6}, pFont, sDist);
    }
  }
}

}  // namespace

// Works out one mark for the boat's course marks. At zoom step 15 the spacing is 0.5 miles, so
// mark 2 is 1 mile ahead; at 5 metres per second that is 1609.344 / 5 / 60, shown as 5.4 minutes,
// and with SUDS 2 the distance reads 1.0.
navdraw::MARK_TEXT navdraw::tMarkText(S32 nChartScale, int i, float fSog) {
  MARK_TEXT t{};
  // The clamp keeps a zoom step outside the table on its first or last entry; steps 0 to 7 have no
  // spacing and give 0.0 as distance.
  const float S = s_cfDistanceTable[std::clamp<S32>(nChartScale, 0, 25)];
  double dFactor = 1.0;
  t.pUnit = pUnitLabel(S, &dFactor);
  t.dMiles = i * static_cast<double>(S);
  // A boat at rest would divide by zero and gets the time 0.0 instead.
  if (fSog > 0.0f) {
    const double m = t.dMiles * 5280.0 * 0.3048 / fSog / 60.0;
    // From 1400 minutes, 23 hours 20, the text replaces the number.
    if (m < 1400.0)
      std::snprintf(t.sTime, sizeof t.sTime, "%.1f", m);
    else
      std::snprintf(t.sTime, sizeof t.sTime, ">1 Day");
  } else {
    std::snprintf(t.sTime, sizeof t.sTime, "%.1f", 0.0);
  }
  const double d = t.dMiles * dFactor;
  // The choice of decimals looks at the unrounded value, so 9.96 prints as 10.0 and 10.4 as 10.
  std::snprintf(t.sDistance, sizeof t.sDistance, d < 10.0 ? "%.1f" : "%.0f", d);
  return t;
}

// While set, the autopilot lines show even with SIHL at 0, and the IPAO heading is drawn besides
// the IBRG one; IPAH must be nonzero in both cases.
std::atomic<BOOLEAN> navtask::s_bDisplayAPNewHeadingLine{FALSE};

void T_NAV_vRenderBoat(NAV_VIEW_INFO *pNVI) {
  if (pNVI == nullptr || pNVI->pBitmap == nullptr || bPOSMode()) return;
  const S32 Lim = T_NAV_nClipLimitMM(pNVI, FALSE);
  const POINT rel = T_NAV_ptRelative(pNVI, pNVI->ptBoatMM);
  // The limit itself counts as outside here but needs no clipping below, as bWithin includes the
  // border.
  if (!bInside(rel, Lim)) {
    if (!pNVI->bCursorActive) return;
    // One end is the pane's centre, which is inside the square, so clipping shortens only the
    // boat's end and the line still points at the boat.
    POINT c{0, 0}, b = rel;
    if (!bWithin(b, Lim)) U_NAV_vClipLineToBox(&c, &b, -Lim, Lim);
    const POINT px = ptProject(pNVI, b, FALSE);
    vRasterColor(pNVI, 21);
    vLine(pNVI, pNVI->CenterOffset, px);
    return;
  }
  const POINT boat = ptProject(pNVI, rel, FALSE);
  if (pNVI->bCursorActive) {
    vRasterColor(pNVI, 21);
    vLine(pNVI, boat, pNVI->CenterOffset);
  }
  const float fSog = fRead(FCID("ISOG"), 0.0f);
  const bool bCompass = u32Read(FCID("GPSC"), 0) == RECEIVER_WITH_COMPASS;
  const float fCompass = fRead(FCID("IHDC"), 0.0f);
  s_bHeadingLine = bRead(FCID("SNHL")) ? TRUE : FALSE;
  const S32 x = boat.x, y = boat.y;
  // The stationary mark's height is the gap from the boat's centre to the start of the projection
  // and autopilot lines, whichever icon is drawn.
  const S32 B = static_cast<S32>(G_ICON_u32GetHeight(&boat_icon_stationary));
  if (fSog < STATIONARY_SPEED && !bCompass) {
    const S32 w = static_cast<S32>(G_ICON_u32GetWidth(&boat_icon_stationary));
    const POINT corner{x - 1 - w / 2, y - B / 2};
    G_ICON_vPut(pNVI->pBitmap, &boat_icon_stationary, &corner);
  } else {
    const S32 r = pNVI->nChartRotation;
    // Adding 360 before the remainder keeps the angle positive: a heading of 10 on a chart rotated
    // by 30 gives 340.
    const double C = r == 0 ? pNVI->fBoatHeading : std::fmod(pNVI->fBoatHeading - r + 360.0, 360.0);
    const double H = r == 0 ? fCompass : std::fmod(fCompass - r + 360.0, 360.0);
    // The icon follows the compass when there is one, while the projection below follows the
    // course C, so the two may point apart.
    const double A = bCompass ? H : C;
    // Adding 5 before the cut to tens rounds to the nearest direction, and the full turn wraps: 47
    // gives 5, and 357 gives 0 instead of 36.
    const S32 d = static_cast<S32>(std::fmod(A + 365.0, 360.0) * 0.1);
    // Offsets into the icon table: small above step 21, full size below 14, medium between.
    const S32 s = pNVI->nChartScale > 21 ? 0 : (pNVI->nChartScale < 14 ? 18 : 9);
    const ICON *pIcon = pBoatIcon[s + d % 9];
    const S32 w = static_cast<S32>(G_ICON_u32GetWidth(pIcon)), h = static_cast<S32>(G_ICON_u32GetHeight(pIcon));
    POINT corner{};
    G_ICON_ROTATION eTurn = G_ICON_ROTATE_0;
    // The quotient is the number of quarter turns and the remainder the icon: direction 20 takes
    // the 20-degree icon turned by 180. The corner passed on is the one where the icon's lower
    // left lands after the turn, and at 90 and 270 width and height change places.
    switch (d / 9) {
      case 0:
        corner = {x + 1 - w / 2, y - h / 2};
        break;
      case 1:
        corner = {x - h / 2, y + w / 2 - 1};
        eTurn = G_ICON_ROTATE_90;
        break;
      case 2:
        corner = {x + w / 2 - 1, y + h / 2};
        eTurn = G_ICON_ROTATE_180;
        break;
      default:
        corner = {x + h / 2 - 1, y - w / 2};
        eTurn = G_ICON_ROTATE_270;
        break;
    }
    G_ICON_vPutRotated(pNVI->pBitmap, pIcon, &corner, eTurn);
    if (fSog >= STATIONARY_SPEED) {
      const S32 a = static_cast<S32>(std::lrint(C));
      const POINT bow{x + nSin(B, a), y + nCos(B, a)};
      const S32 R = nArrowRoom(pNVI);
      switch (u32Read(FCID("SCCP"), 0)) {
        case 1: {
          // Multiplying before the division keeps the pixels exact. With R at 432 the shaft ends
          // 108 pixels from the boat, the tip lies at 144, and the barbs stand 9 pixels off the
          // shaft's end.
          const POINT E{x + nSin(3 * R, a) / 12, y + nCos(3 * R, a) / 12};
          const POINT T{x + nSin(4 * R, a) / 12, y + nCos(4 * R, a) / 12};
          // These angles run from 45 below to 45 above the course, so the tables have to take
          // degrees below 0 and above 359.
          const POINT Pp{E.x + nSin(R, a + 45) / 48, E.y + nCos(R, a + 45) / 48};
          const POINT Pm{E.x + nSin(R, a - 45) / 48, E.y + nCos(R, a - 45) / 48};
          const POINT arrow[6] = {bow, E, Pp, T, Pm, E};
          vPen(pNVI, BRUSH, 2);
          vRasterColor(pNVI, 7);
          vPolyPixels(pNVI, arrow, 6);
          // The second pass covers the same points in colour 0 and comes last, so it lies on top
          // of colour 7.
          gr_SetDrawingTool(&pNVI->GrContext, STD_PEN);
          vRasterColor(pNVI, 0);
          vPolyPixels(pNVI, arrow, 6);
          break;
        }
        case 2:
          vPen(pNVI, BRUSH, 2);
          vRasterColor(pNVI, 0);
          // The vector is 2.5 times the room long: 432 gives 1080 pixels, more than the diagonal
          // of an 800 by 480 pane.
          vLine(pNVI, bow, POINT{x + nSin(30 * R, a) / 12, y + nCos(30 * R, a) / 12});
          break;
        case 3:
          vCourseMarks(pNVI, boat, bow, a, static_cast<float>(C));
          break;
        default:
          break;
      }
      // Undoes the brush of whichever projection was drawn, since later users of the context would
      // inherit it.
      vPen(pNVI, STD_PEN, 1);
    }
    if (s_bHeadingLine && bCompass) {
      const S32 g = static_cast<S32>(std::lrint(H));
      POINT st{x + nSin(B / 2, g), y + nCos(B / 2, g)};
      const S32 K = static_cast<S32>(std::hypot(800.0 - x, 480.0 - y));
      POINT en{st.x + nSin(K, g), st.y + nCos(K, g)};
      G_LINE_vDraw(pNVI->pBitmap, HEADING_LINE_COLOR, &st, &en);
      // The same line a pixel lower doubles the width.
      POINT st2{st.x, st.y - 1}, en2{en.x, en.y - 1};
      G_LINE_vDraw(pNVI->pBitmap, HEADING_LINE_COLOR, &st2, &en2);
    }
  }
  const U32 nPAH = u32Read(FCID("IPAH"), 0);
  if (nPAH != 0 && (u32Read(FCID("SIHL"), 0) != 0 || navtask::s_bDisplayAPNewHeadingLine)) {
    // A negative bearing is raised to 0 first, because converting it to unsigned is undefined; the
    // fraction is dropped, so 47.9 becomes 47.
    const U32 b = static_cast<U32>(std::max(0.0f, fRead(FCID("IBRG"), 0.0f)));
    // With two lines, IBRG takes colour 8 and IPAO, drawn last and so on top, takes 20; alone,
    // IBRG has 20.
    if (navtask::s_bDisplayAPNewHeadingLine) {
      T_NAV_vRenderHeadingLine(pNVI, b, boat, B, 8);
      T_NAV_vRenderHeadingLine(pNVI, u32Read(FCID("IPAO"), 0), boat, B, 20);
    } else {
      T_NAV_vRenderHeadingLine(pNVI, b, boat, B, 20);
    }
  }
}

void T_NAV_vRenderHeadingLine(NAV_VIEW_INFO *pNVI, U32 nAPHeading, POINT ptBoat, S32 nBowSpaceLength,
                              U32 u32IPColorIndex) {
  const S32 r = pNVI->nChartRotation;
  // The unsigned heading becomes a double before the subtraction; 10 minus 30 would otherwise wrap
  // to a huge number instead of ending at 340.
  const S32 g = r == 0 ? static_cast<S32>(nAPHeading)
                       : static_cast<S32>(std::fmod(static_cast<double>(nAPHeading) - r + 360.0, 360.0));
  const S32 R = nArrowRoom(pNVI);
  vDirectColor(pNVI, COLOR_vGetKorvelColorDef(u32IPColorIndex));
  vPen(pNVI, BRUSH, 2);
  // Starts nBowSpaceLength from the boat's centre and runs as far as the single course vector.
  vLine(pNVI, POINT{ptBoat.x + nSin(nBowSpaceLength, g), ptBoat.y + nCos(nBowSpaceLength, g)},
        POINT{ptBoat.x + nSin(30 * R, g) / 12, ptBoat.y + nCos(30 * R, g) / 12});
  vPen(pNVI, STD_PEN, 1);
}

// The box stands at the pane's top right (25 pixels below its top, 51 in the
// weather split), the arrow in its right part turned by the chart's rotation.
void T_NAV_vRenderNupArrow(NAV_VIEW_INFO *pNVI) {
  POINT corner{}, label{};
  navdraw::vNupBoxPlace(pNVI, &corner, &label);
  const S32 w = static_cast<S32>(G_ICON_u32GetWidth(&NupBox)), h = static_cast<S32>(G_ICON_u32GetHeight(&NupBox));
  const S32 aw = static_cast<S32>(G_ICON_u32GetWidth(&NupArrow)), ah = static_cast<S32>(G_ICON_u32GetHeight(&NupArrow));
  G_ICON_vPut(pNVI->pBitmap, &NupBox, &corner);
  // The arrow sits 5 pixels in from the box's right edge, centred in its height.
  const POINT at{corner.x + w - aw - 5, corner.y + (h - ah) / 2};
  const POINT centre{aw / 2, ah / 2};
  // North lies at minus the rotation on the screen, the same sense in which the boat's angles are
  // reduced.
  const double dAngle = -pNVI->nChartRotation * M_PI / 180.0;
  G_ICON_vPutRotatedAngle(pNVI->pBitmap, &NupArrow, &at, &centre, dAngle);
}

void navdraw::vNupBoxPlace(const NAV_VIEW_INFO *pNVI, POINT *pCorner, POINT *pLabel) {
  const S32 w = static_cast<S32>(G_ICON_u32GetWidth(&NupBox)), h = static_cast<S32>(G_ICON_u32GetHeight(&NupBox));
  const LAYER_ID eView = U_VIEW_eCurrentView();
  // The bitmap must be present. As y grows upward, the offsets below the top are subtracted: a top
  // of 480 and a box 40 high put the corner at 415 and the label at 430.
  const S32 nTop = pNVI->pBitmap->s32ClipTop;
  *pCorner = POINT{790 - w, nTop - (eView == 106 ? 51 : 25) - h};
  // In these three views the box keeps its 10 pixels from the pane's own right edge: a pane at 0
  // with width 400 gives 390 - w instead of 790 - w.
  if (eView == 106 || eView == 66 || eView == 58) pCorner->x = pNVI->pBitmap->s32ClipLeft + pNVI->nWindowWidth - w - 10;
  *pLabel = POINT{pCorner->x + 6, pCorner->y + h / 2 - 5};
}
