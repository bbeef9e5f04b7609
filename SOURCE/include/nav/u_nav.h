// Integer geometry of the navigation overlays and the text form of positions:
// integer logarithm, sine and cosine, distance tests, segment intersection and
// clipping, rotation, the projections from Mercator offsets to pixels of the
// flat chart, the radar picture and the perspective view, heading arithmetic,
// the Mercator scale factor by northing. No state, no locks: any thread.
#pragma once

#include "GRLIB/grlib.h"
#include "database/h_database.h"
#include "nav/u_nav_twr.h"
#include "types.h"

// Date, time and position formats of the settings 'SIDF', 'SITF' and 'SIPF'.
typedef enum tag_NAV_FORMAT_ENUM : U32 {
  F_MMDDYY = 0,
  F_DDMMYY = 1,
  F_YYMMDD = 2,
  F_12HOUR = 3,
  F_24HOUR = 4,
  F_DD_DDDDD = 5,
  F_DD_MM_MMM = 6,
  F_DD_MM_SS = 7,
} NAV_FORMAT_ENUM;

typedef enum tag_INFO_POSITION_SPACING : U32 {
  IPS_NONE = 0,
  IPS_SPACE = 1,
} INFO_POSITION_SPACING;

// Fixed-point conventions: sine and cosine 65,536 = 1.0; pixel scales with 20
// fractional bits; intersection parameters 16.16 along the first segment.
constexpr S32 U_NAV_ONE = 65536;
constexpr S32 U_NAV_PARALLEL = 0x7FFFFFFF;
// Room a position text needs: the letter, a blank, 30 characters, the end.
constexpr U32 U_NAV_POSITION_TEXT_SIZE = 34;

S32 U_NAV_nIntLog2(S32 nVal);
S32 U_NAV_nIntSin(S32 nAngle);
S32 U_NAV_nIntCos(S32 nAngle);
BOOLEAN U_NAV_bDistanceLessThanOrEqual(POINT ptMM, S32 nThresholdMM);
// Where segment pt1-pt2 meets the line through pt3 and pt4, 16.16 along the
// segment; U_NAV_PARALLEL when parallel. The cross product's sign tells from
// which side the segment crosses (negative: right to left along the line).
S32 U_NAV_s32LineSegmentIntersection(POINT pt1, POINT pt2, POINT pt3, POINT pt4, S32 *ps32CrossProduct);
// Clips to the square [nLowerLimit, nUpperLimit] in both axes; a segment
// outside is flattened onto the border.
void U_NAV_vClipLineToBox(POINT *ppt0, POINT *ppt1, S32 nLowerLimit, S32 nUpperLimit);
void U_NAV_vRotatePoint(GP_ROTCONTEXT *pRotInfo, POINT *pptBefore, POINT *pptAfter);
void U_NAV_vConvertMMToPixel(POINT *pPoint, const GP_ROTCONTEXT *pRotContext, const POINT *pCenterOffset,
                             S32 nPixelsPerMMM);
void U_NAV_vConvertMMToPixelNoRotation(POINT *pPoint, const POINT *pCenterOffset, S32 nPixelsPerMMM);
void U_NAV_vConvertMMToHighwayViewPixel(POINT *pPoint, S32 nAltitude, GP_ROTCONTEXT *pRotContext, POINT *pCenterOffset,
                                        S32 nPixelsPerMMM, S32 nEyeOffsetMM);
BOOLEAN U_NAV_bClipLineToHighwayView(POINT *ppt0, POINT *ppt1, GP_ROTCONTEXT *pRotContext, S32 nEyeOffsetMM);
void U_NAV_vConvertMMToRadarPixel(POINT *pPoint, const GP_ROTCONTEXT *pRotContext, const POINT *pCenterOffset,
                                  float fPixelsPerMMM);
void U_NAV_vConvertMMToRadarPixelNoRotation(POINT *pPoint, const POINT *pCenterOffset, float fPixelsPerMMM);
// Mercator metres per ground metre, times 1,024, at a northing.
U16 U_NAV_u16ScalingMMPerKm(S32 nLatMM);
S16 U_NAV_nHeadingDiff(U16 nHeading1, U16 nHeading2);
U16 U_NAV_nHeadingSum(U16 nHeading, S16 nOffset);

// The hemisphere letter, a blank with IPS_SPACE, then the magnitude in the
// format; sValue must hold U_NAV_POSITION_TEXT_SIZE bytes.
void U_NAV_vFormatPosition(DATA_TYPE eType, double dValue, char *sValue, NAV_FORMAT_ENUM eFormat, U32 nLang,
                           INFO_POSITION_SPACING ePositionHasSpace);
// The inverse for the edit dialogs; TRUE when the hemisphere letter was
// recognised. Reads no further than the text's end.
BOOLEAN U_NAV_bParsePosition(DATA_TYPE eType, const char *sValue, double *pdValue, NAV_FORMAT_ENUM eFormat, U32 nLang);

// ---- The delta ring of a track ---------------------------------------------------------
//
// A track is its oldest point and a ring of steps (TRACK_DELTA_DEPTH_TRIPLE),
// each with the depth at the point it reaches. A break in the recording is a
// marker pair (0x7FFF, 0x7FFF), (0x8000, 0x8000) that moves nothing; the step
// after it leads to a point that nothing connects to the one before. These
// functions own no data and take no lock: the caller holds the track's lock.

typedef enum tag_TRACKPOINT_TYPE : U32 {
  TRACKPOINT_INVALID = 0,  // no further point
  TRACKPOINT_NORMAL = 1,
  TRACKPOINT_GAP = 2,  // the first point after a break
} TRACKPOINT_TYPE;

// The most points a track holds: the oldest and one per ring entry.
constexpr U16 NAV_TRACK_POINTS_MAX = NAV_TRACK_RING + 1;
constexpr S16 TRACK_GAP_MARK_1 = 0x7FFF;
constexpr S16 TRACK_GAP_MARK_2 = -0x8000;

// Empties the track (count and first entry 0); the other fields stay.
void U_NAV_vClearTrack(TRACK_HEADER *pTrackHeader);
// Appends a point: a step longer than 32,767 m in either axis is split at its
// midpoints, a full ring drops its oldest points, and with bGapPoint the point
// follows a marker pair. The first point of an empty track ignores the depth
// and the break flag.
void U_NAV_vAddTrackPoint(TRACK *pTrack, POINT ptNew, U16 u16Depth, BOOLEAN bGapPoint);
// TRUE when a marker pair starts at that ring entry and the pair and the step
// after it all belong to the track.
BOOLEAN U_NAV_bTrackDeltaIsGapPoint(const TRACK *pTrack, U32 nDeltaIndex);
// Cuts the track back to the step that passes by ptRemove (playback running
// backwards); TRUE when the track was cut.
BOOLEAN U_NAV_bRemoveTrackPoint(TRACK *pTrack, POINT ptRemove);
// One point of a walk: start with the iterator at 0 and call with the same
// iterator and the same ppt until TRACKPOINT_INVALID. ppt carries the running
// position from call to call; the depth of the oldest point is 0.
TRACKPOINT_TYPE U_NAV_eScanTrack(const TRACK *pTrack, U16 *pu16Iterator, POINT *ppt, U16 *pu16Depth);
