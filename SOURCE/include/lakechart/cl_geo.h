// The lake-chart library's geometry: the grid pyramid of a data set and the
// choice of a grid for a scale, the frames of the rendered image and of a
// tile, the UTM projection every latitude and longitude goes through, and
// the fixed-point sine, cosine and square root of the rotation code.
#pragma once

#include "types.h"

// One grid of the data set (from the grid file), metres of the data set's zone.
struct GRIDDEF {
  S32 id;
  S32 minX, minY, maxX, maxY;  // south-west and north-east corners
  S32 cellWidth, cellHeight;   // one cell (tile), metres
  S32 columns, rows;
  double resolution;  // metres per pixel of the grid's tiles
};

constexpr int kMaxGrids = 18;

// The open data set's grids: 0 is the coarsest, the resolution falls with the index.
extern GRIDDEF GridDefs[kMaxGrids];
extern S32 NumGrids;
extern S32 GridDefsValid[kMaxGrids];

// The current grid (SetGridVals); nGridCol 0: none loaded.
extern S32 GridMinX, GridMinY, GridMaxX, GridMaxY, GridWidth, GridHeight, nGridCol, nGridRow;
extern S32 SameDepthFilterBase, DiffDepthFilterBase, SameDepthFilter, DiffDepthFilter;

// Bounds: minimum x, minimum y, maximum x, maximum y (metres).
typedef S32 MNMX[4];

struct DPOINT {
  double x, y;
};
struct CL_POINT {
  S32 x, y;
};

void SetGridVals(int grid);
int GridCellID(const CL_POINT &pt);
int GridCellRow(const CL_POINT &pt);
int GetGridBounds(int cell, MNMX bounds);
void GetGridPoint(CL_POINT *pt, int cell);
int PointInBound(S32 x, S32 y, const MNMX bounds);
int BoundsInBound(const MNMX a, const MNMX b, int mode);
void InflateMnMxL(MNMX bounds, S32 d);

// The first grid with resolution <= scale; the last grid when none.
int GetClosestScaleIndex(double scale);
// The nearest grid resolution to scale (a tie gives the finer); the scale
// itself when it is at least grid 0's, and unchanged without grids.
double AdjustToClosestScale(double scale);
// The grid a render at that scale draws (0 with at most one grid).
int ChooseGridLevel(double scale);

// The frame of the image being rendered.
extern S32 ImageWidth, ImageHeight;
extern CL_POINT VCImageCenter, VCImageCenterWorld, VCImageCenterWorld_100;
extern double MetersPerPixel;
extern S32 MetersPerPixel_100000;
extern MNMX VCImageBounds;
// Sets the image frame for a render of width x height pixels centred on (cx, cy).
void SetImageFrame(S32 width, S32 height, S32 cx, S32 cy, double metresPerPixel);

// A tile's frame: pixels, the cell bounds in metres and in 1/64 metres.
struct TILEFRAME {
  S32 width, height;
  MNMX bounds;
  MNMX bounds64;
};

CL_POINT WorldPointToImagePoint(S32 easting, S32 northing);
CL_POINT WorldPointToScreenPoint(S32 easting, S32 northing);
DPOINT ScreenPointToWorldPoint(S32 x, S32 y);
CL_POINT TilePointToImagePoint(S32 tx, S32 ty, const MNMX bounds);
CL_POINT TilePointToImagePoint2(double c, double r, const TILEFRAME &tile);
CL_POINT TilePointToWorldPoint(S32 tx, S32 ty, const MNMX bounds);
DPOINT TilePointToWorldPoint2(double c, double r, const TILEFRAME &tile);
CL_POINT TilePointToWorldPoint64(double c, double r, const TILEFRAME &tile);
// 1 when the world position of a tile pixel (column, row) lies inside VCImageBounds.
int TilePointOnScreen(double c, double r, const TILEFRAME &tile);
CL_POINT WorldPoint64ToTilePoint(S32 x64, S32 y64, const TILEFRAME &tile);
CL_POINT WorldPointToTilePoint(double easting, double northing, const TILEFRAME &tile);

// Ellipsoid 23 is WGS-84, the one the library uses.
constexpr int kWgs84 = 23;
struct Ellipsoid {
  int id;
  const char *name;
  double equatorialRadius;
  double eccentricitySquared;
};
extern const Ellipsoid ClEllipsoids[24];

// The data set's hemisphere: 1 or more northern, below 1 southern.
extern S32 s_lUTMZoneHemisphere;
extern S32 UTMZone;
S32 ShmVc_lGetUtmZoneHemisphere(void);

// Projects into the given zone (not the point's own); the zone text (at
// least 4 bytes, may be null) gets the point's natural zone and band.
void LLtoUTM(int ellipsoidIndex, double lat, double lon, double *northing, double *easting, int zone,
             char *zoneText, int hemisphere);
// The inverse, refined by Newton steps near the zone.
void UTMtoLL(int ellipsoidIndex, double northing, double easting, int zone, int hemisphere, double *lat,
             double *lon);
int Convert_Geodetic_To_UTM(double lat, double lon, int zone, int *zoneOut, char *letter, double *easting,
                            double *northing, int hemisphere);
void ConvertLatLontoUTM(DPOINT *pt, int zone, char *zoneText, int hemisphere);
void ConvertUTMtoLatLon(DPOINT *pt, int zone, int hemisphere);
char UTMLetterDesignator(double lat);
DPOINT CL_POINTtoDPOINT(const CL_POINT &pt);
CL_POINT DPOINTtoCL_POINT(const DPOINT &pt);

// Fixed-point angles are radians x 256; results x 256.
int FxSin(S16 a);
int FxCos(S16 a);
// sqrt(x) << 4: for x = v x 256 the result is sqrt(v) x 256.
U32 FxSqrt(U32 x);
// The fixed-point angle of d degrees, as the rotation code builds it.
constexpr S16 FxDegrees(int d) { return static_cast<S16>((((d * 256) / 180) * 804) >> 8); }
// Turns the pixel (x, y) about (cx, cy) by degrees, in the rotation code's fixed point.
void FxRotatePixel(S64 *x, S64 *y, S64 cx, S64 cy, int degrees);
