// The lake-chart library's contour following as the navigation task calls
// it: whether the open data set supports it, the contour-following track of
// a selection (points in millionths of a degree, x longitude, y latitude)
// and its depths, and the selection's highlight on the next chart render.
// Every call is made under lock 104; the library takes no lock of its own.
#pragma once

#include "types.h"

// TRUE when the open lake-chart data set supports contour following.
BOOLEAN IsFTCCompatible(void);
// Frees a selection (null does nothing).
void SHMKorvelClear(void *pSelection);
// The next rendering highlights the selected contour.
void SHMKorvelEnableSelectedContourHighlight(void *pSelection, U32 u32Colour, int nValue);
// The next chart render draws the selected contour in those two colours.
void SHMKorvelEnableSelectionImage(void *pSelection, U32 u32Colour1, U32 u32Colour2, int nOn, int nUnused);
// A contour-following track for the selection: options 1 and 2 trace along
// the selected contour, 3, 4 and 6 trace again on a copy (6 from the given
// start), 5 copies with a new offset (metres, the side by its sign). A new
// selection, or null.
void *SHMKorvelRequestTrack(void *pSelection, int nOption, double dLongitude, double dLatitude, double dUnused1,
                            double dUnused2, double dOffsetMetres, int nWidth, int nUnused, int nOne);
// The selection's track points and their count; null (count 0) when none.
// The points stay the library's, valid until the selection is freed.
POINT *GetFTCTrack(void *pSelection, int *pnCount);
// The depths of the track's points in tenths of a foot with the lake level
// offset applied (negatives as 0); null or a count of 0 when there are none.
int *GetFTCTrackDepths(void *pSelection, int *pnCount);
