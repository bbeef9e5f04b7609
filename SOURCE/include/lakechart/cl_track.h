// Plane geometry of the contour-following track on UTM metres: azimuths
// (mathematical angles in radians from east, counter-clockwise, in
// [0, 2 pi)), distances, points along an azimuth, segment crossings, and the
// steps that turn a traced contour into the autopilot's track: sideways
// offset with loop removal and optional smoothing, then even resampling.
// Polyline routines replace the caller's array with a new one from the
// library heap and free the old one.
#pragma once

#include "lakechart/cl_geo.h"
#include "types.h"

struct ContourSelection;

int ININT(double v);
int iSign(const double *v);
double BTWNTWOPI(double a);
double LTWOPI(double a);
// b - a brought into [-pi, pi].
double DeltaAZ(const double *a, const double *b);
double getazmd(DPOINT p, DPOINT q);
double getazm(CL_POINT p, CL_POINT q);
double LGETAZ(double x1, double y1, double x2, double y2);
// Whole degrees 0..360 from p to q, halves away from zero.
int GetAZMInDegrees(DPOINT p, DPOINT q);
double distpd(DPOINT p, DPOINT q);
double distp(S32 x1, S32 y1, S32 x2, S32 y2);
double LDIST(double x1, double y1, double x2, double y2);
void dnewpt(DPOINT *out, DPOINT start, double azimuth, double distance);
void inewpt(CL_POINT *out, S32 x, S32 y, double azimuth, double distance);
// Appends (x, y) unless it lies within 0.2 m in both x and y of the last point.
void AddNewTrackPoint(double x, double y, DPOINT *points, int *count);
// 1 when segment a0-a1 (azimuth aAz) crosses b0-b1 (bAz), the crossing in out.
int IntersectLines(DPOINT a0, DPOINT a1, double aAz, DPOINT b0, DPOINT b1, double bAz, DPOINT *out);
// The selection's traced points offset sideways into its offset points.
void OffsetTrackPoints(ContourSelection *sel);
// Cuts the loops an offset line forms in tight bends (only offset's sign counts).
int RemoveKnots(int count, DPOINT **points, double offset, int window);
int SmoothTrackLine(int count, DPOINT **points, int mode);
// At most n points, evenly spaced in straight line; n of 0 keeps the line.
int ReSampleToOriginalSpacing(int count, DPOINT **points, int n);
