// The lake-chart library's contour-following record: one per selection,
// from the library heap, owned by the caller between calls and freed only
// by SHMKorvelClear. Positions are UTM metres of the data set's zone unless
// said otherwise; crossing points are tile world units (1/64 metre).
#pragma once

#include "lakechart/cl_chart.h"
#include "lakechart/cl_geo.h"
#include "types.h"

constexpr int kKorvelFirstSteps = 8;
constexpr int kKorvelCrossingCapacity = 1024;

struct ContourSelection {
  S32 state;  // 1 pick, 2 picture armed, 3 trace, 4 highlight, 5..8 re-pick
  DPOINT pick;
  S32 searchRadius;  // pixels
  U8 colour1[4], colour2[4];
  S32 paintWidth;
  S32 dashed;
  S32 crossingCapacity;
  CL_POINT *crossing;
  S32 direction;  // 1 or 2
  double spacing;
  double offset;  // positive: right of the direction of travel
  S32 knotWindow;
  S32 smoothing;
  S32 highlightArmed;
  S32 maxPoints;
  S32 outputCount;
  POINT *outputPositions;     // longitude, latitude x 1,000,000
  S32 *rawDepths;             // tenths of a foot, no depth offset
  S32 *outputDepths;          // tenths of a foot, offset applied
  S32 pickPending;
  char pickText[32];
  S32 closed;
  S32 azimuth[2];
  S32 deeperSide[2];
  S32 userSide[2];
  S32 crossingCount;
  DPOINT contourStart;
  DPOINT trackEnd;
  DPOINT reference;
  U8 contourColour[4];
  DPOINT marker[2];
  DPOINT *traced;
  DPOINT *offsetPoints;
  S32 tracedCount;
  S32 offsetCount;
  S32 grid;
  S32 startTile;
  CL_POINT startPixel;
  CL_POINT firstSteps[2][kKorvelFirstSteps];
  S32 firstTiles[2][kKorvelFirstSteps];
  U8 firstColours[2][kKorvelFirstSteps];
  S32 firstCount[2];
  S32 crossingSplit;
  CL_POINT halfPoint;
};

// The selection whose picture or highlight the next render paints; none by default.
extern ContourSelection *KorvelCreateSelectionImage;

// 1 when the selection's trace came back to its start; 0 for null.
int IsFTCTrackContinuous(void *selection);
// A copy with a fresh, empty crossing-point array and no traced, offset or
// output points; null when memory is short.
ContourSelection *CloneKorvel(const ContourSelection *selection);

// Picks the contour nearest (easting, northing) within the radius: a new
// selection (state 2) with the pick's depth text ("<d> feet"), its depth
// without the water-level offset, the two directions' azimuths (whole
// degrees), deeper sides and user sides (-1 left, 1 right); null when no
// contour lies within reach or the displayed depth would be negative.
ContourSelection *SHMKorvelInit(double easting, double northing, double radius, S32 maxPoints, double spacing,
                                char pickText[32], S32 *pickDepth, S32 azimuth[2], S32 deeperSide[2],
                                S32 userSide[2]);
// One pick or trace round for the selection at that render resolution: 1 when done.
int ProcessKorvelCommand(ContourSelection *selection, double metresPerPixel);
struct ImageTile;
// Paints the selection's contour into a freshly loaded tile.
void ProcessKorvelCrossingPoints(ContourSelection *selection, ImageTile *tile);
// The depth in feet at a position (UTM metres), 0 when none.
double GetDepthAtPoint(DPOINT position);
// Steps along the contour from the pixel: 1 with the next pixel (tile and
// colour index updated), 0 at the contour's end.
int GetNextDepthPixel(CL_POINT *pixel, ImageTile **tile, ContourSelection *selection, int step, int changeTiles,
                      U8 *colourIndex);
// SHMKorvelInit at a latitude and longitude, turned into whole UTM metres of
// the open data set's zone; null without an instance.
ContourSelection *ClSHMPilotInit(ClInstanceHandle instance, double latitude, double longitude, double radius,
                                 S32 maxPoints, double spacing, char pickText[32], S32 *pickDepth, S32 azimuth[2],
                                 S32 deeperSide[2], S32 userSide[2]);
