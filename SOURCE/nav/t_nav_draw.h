// Small steps the navigation drawers share: data-store reads with their
// neutral values, the square limit test, projection, pen set-up and names.
#pragma once

#include "GRLIB/grlib.h"
#include "database/h_database.h"
#include "gfx_assets/g_fonts.h"
#include "nav/t_nav_overlay.h"
#include "nav/u_nav.h"

namespace navdraw {

// Reads with the value given back when the item holds no valid value.
U32 u32Read(FOURCHARID id, U32 u32Default);
S32 s32Read(FOURCHARID id, S32 s32Default);
float fRead(FOURCHARID id, float fDefault);
bool bRead(FOURCHARID id);
// TRUE and the value only when the item holds a valid one.
bool bReadValid(FOURCHARID id, float *pf);
bool bReadValid(FOURCHARID id, S32 *ps);
bool bReadValid(FOURCHARID id, U32 *pu);

// Strictly inside the square (-limit, limit) on both axes.
inline bool bInside(POINT pt, S32 nLimit) { return pt.x > -nLimit && pt.x < nLimit && pt.y > -nLimit && pt.y < nLimit; }
// Within [-limit, limit] on both axes.
inline bool bWithin(POINT pt, S32 nLimit) {
  return pt.x >= -nLimit && pt.x <= nLimit && pt.y >= -nLimit && pt.y <= nLimit;
}
// The wider limit of saved routes, tracks and autopilot tracks: the bitmap's
// larger side in metres.
S32 nBitmapLimitMM(const NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
// A relative position to its pixel in the pane's flavour.
POINT ptProject(const NAV_VIEW_INFO *pNVI, POINT ptRel, BOOLEAN bRadar);
// A length in metres to pixels, without rotation.
S32 nMetresToPixels(const NAV_VIEW_INFO *pNVI, S32 nMetres, BOOLEAN bRadar);

// Pen of the raster context.
void vPen(NAV_VIEW_INFO *pNVI, DRAWING_TOOL eTool, SINT nSize);
void vRasterColor(NAV_VIEW_INFO *pNVI, S32 nColor);
void vDirectColor(NAV_VIEW_INFO *pNVI, COLOR color);
void vDash(NAV_VIEW_INFO *pNVI, bool bOn);
// One line between two relative positions, clipped to the square; nothing when
// the segment misses it.
void vClippedLine(NAV_VIEW_INFO *pNVI, POINT a, POINT b, S32 nLimit, BOOLEAN bRadar);

// Colour-table entries of the G_ primitives.
COLOR colEntry(U32 u32Entry);
// The colour of names on radar panes.
U32 u32RadarNameEntry(void);

// Text drawn with its anchor at the start of the baseline.
void vText(BITMAP *pBitmap, COLOR color, POINT at, const FONT_DEF *pFont, const char *pText);
U32 u32TextWidth(const FONT_DEF *pFont, const char *pText);
// The first nMax characters of a fixed name field, terminated.
void vCopyName(char *pOut, const char *pField, size_t nField, size_t nMax);

// The texts of mark i (0 to 4) of the course-and-speed projection at a zoom
// step: the unit label, the time in minutes and the distance; and the mark's
// distance in statute miles.
struct MARK_TEXT {
  const char *pUnit;
  char sTime[16];
  char sDistance[16];
  double dMiles;
};
MARK_TEXT tMarkText(S32 nChartScale, int i, float fSog);

// The distance text of a proximity flag, by the distance unit ('SUDS').
void vFlagText(float WP_Dist, char (&sText)[16]);

// The north indicator's box corner and its label's anchor.
void vNupBoxPlace(const NAV_VIEW_INFO *pNVI, POINT *pCorner, POINT *pLabel);

// A track's colour on a palette ('SPAL'): a colour that would vanish into
// that palette's water gives way to one that shows.
U32 u32TrackColor(U32 u32Color, U32 nPalette);

// Point-of-sale (demonstration) display: no saved routes or tracks.
bool bPOSMode(void);

// The duplicate check of a waypoint on the chart and radar panes: off for a
// duplicate whose earlier twin exists, is not temporary and lies in no
// visible group (the duplicate then stands in for it).
BOOLEAN bCheckDuplicate(S32 nIndex);

}  // namespace navdraw

// Records a waypoint drawn in this pass as a proximity-flag candidate (at most
// 3,000 a pass).
void navdraw_vAddToProximityTable(S32 nIndex);

// The autopilot's held tracks (the caller holds RES_NAV_DATA): the followed
// track with the way onto it, the contour followed with the leg onto it, the
// track being recorded with the leg to the boat, and the one of them that
// the autopilot holds now.
void T_NAV_vRenderRouteToWakeline(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
void T_NAV_KORVEL_vRenderFTCWakeline(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
void T_NAV_KORVEL_vRenderRecordingWakeline(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
void T_NAV_KORVEL_vRenderNavWakeline(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
// Every autopilot track of the chart and radar passes: the stored ones (the
// one being moved or copied dashed), the move/copy preview with its arrow,
// the held track and the contour.
void T_NAV_vRenderAutopilotTracks(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
