// The camera's angle tables (512 steps per turn, values x 64) and the
// resampling of polylines into evenly spaced points.
#pragma once

#include <cstdint>

extern int32_t cosTable[512];
extern int32_t sinTable[512];

// Fills both tables once; later calls do nothing.
void InitCosSinTables();

// Resamples the n-point polyline into m points evenly spaced along its
// length, its first and last points kept. 0, or -1 when n or m is below 2, a
// segment has no length (the spacing would divide by zero) or the scratch
// array cannot be had.
int InterpPolyLine(const float *xs, const float *ys, int n, float *outXs, float *outYs, int m);
// The same in integers; every division truncates toward zero.
int InterpPolyLine_Fix(const int32_t *xs, const int32_t *ys, int n, int32_t *outXs, int32_t *outYs, int m);
