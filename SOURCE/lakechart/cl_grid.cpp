// Grids and cells of the open data set, the choice of a grid for a scale, and
// the conversions between world metres, image pixels and tile pixels.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "lakechart/cl_geo.h"

// Keeps the selected grid and the image frame in globals that the conversions read. SetImageFrame
// comes first, as SetGridVals scales its depth filters by MetersPerPixel; SetGridVals then selects
// the grid for the cell functions. Grids must stand coarsest first, since the scale searches stop
// at the first resolution not above the scale.
GRIDDEF GridDefs[kMaxGrids];
S32 NumGrids = 0;
S32 GridDefsValid[kMaxGrids];

S32 GridMinX, GridMinY, GridMaxX, GridMaxY, GridWidth, GridHeight, nGridCol, nGridRow;
S32 SameDepthFilterBase = 300, DiffDepthFilterBase = 48, SameDepthFilter, DiffDepthFilter;

S32 ImageWidth, ImageHeight;
CL_POINT VCImageCenter, VCImageCenterWorld, VCImageCenterWorld_100;
double MetersPerPixel = 1.0;
S32 MetersPerPixel_100000 = 100000;
MNMX VCImageBounds;

void SetGridVals(int grid) {
  // An index out of range leaves the previous grid selected.
  if (grid < 0 || grid >= NumGrids || grid >= kMaxGrids) return;
  const GRIDDEF &g = GridDefs[grid];
  GridMinX = g.minX;
  GridMinY = g.minY;
  GridMaxX = g.maxX;
  GridMaxY = g.maxY;
  GridWidth = g.cellWidth;
  GridHeight = g.cellHeight;
  nGridCol = g.columns;
  nGridRow = g.rows;
  SameDepthFilter = static_cast<S32>(SameDepthFilterBase * MetersPerPixel);
  DiffDepthFilter = static_cast<S32>(DiffDepthFilterBase * MetersPerPixel);
}

int GridCellID(const CL_POINT &pt) {
  // A grid file may give a zero cell size: no point lies in such a grid.
  if (GridWidth <= 0 || GridHeight <= 0 || nGridCol <= 0) return -1;
  // Cells count along a row from the minimum corner: with 5 columns of 1000 m cells, a point 2300
  // east and 1200 north of it has column 2 and row 1, so cell 7.
  const S32 column = (pt.x - GridMinX) / GridWidth;
  const S32 row = (pt.y - GridMinY) / GridHeight;
  if (column >= nGridCol || row >= nGridRow) return -1;
  return column + nGridCol * row;
}

// The extra 1 puts a point on the line between two rows in the lower one: with 1000 m cells, an
// offset of 1000 gives row 0 and 1001 gives row 1.
int GridCellRow(const CL_POINT &pt) { return GridHeight > 0 ? (pt.y - GridMinY - 1) / GridHeight : 0; }

int GetGridBounds(int cell, MNMX bounds) {
  if (nGridCol == 0) return 0;
  bounds[0] = GridMinX + (cell % nGridCol) * GridWidth;
  bounds[2] = bounds[0] + GridWidth;
  bounds[1] = GridMinY + (cell / nGridCol) * GridHeight;
  bounds[3] = bounds[1] + GridHeight;
  return 1;
}

void GetGridPoint(CL_POINT *pt, int cell) {
  MNMX b;
  if (GetGridBounds(cell, b) == 0) {
    *pt = {0, 0};
    return;
  }
  *pt = {b[0], b[1]};
}

int PointInBound(S32 x, S32 y, const MNMX b) { return b[0] <= x && x <= b[2] && b[1] <= y && y <= b[3]; }

// Mode 0 asks whether a lies inside b, mode 1 whether they overlap or just touch; other modes
// accept.
int BoundsInBound(const MNMX a, const MNMX b, int mode) {
  if (mode == 0) return a[0] >= b[0] && a[1] >= b[1] && a[2] <= b[2] && a[3] <= b[3];
  if (mode == 1) return a[0] <= b[2] && a[2] >= b[0] && a[1] <= b[3] && a[3] >= b[1];
  return 1;
}

void InflateMnMxL(MNMX b, S32 d) {
  b[0] -= d;
  b[1] -= d;
  b[2] += d;
  b[3] += d;
}

int GetClosestScaleIndex(double scale) {
  for (int i = 0; i < NumGrids; ++i)
    if (GridDefs[i].resolution <= scale) return i;
  return NumGrids > 0 ? NumGrids - 1 : 0;
}

// Between two grids the nearer resolution wins and a tie goes to the finer: with 100 and 50, 80
// gives 100 but 75 gives 50.
double AdjustToClosestScale(double scale) {
  if (NumGrids <= 0 || scale >= GridDefs[0].resolution) return scale;
  for (int i = 1; i < NumGrids; ++i) {
    if (GridDefs[i].resolution <= scale) {
      const double finer = GridDefs[i].resolution, coarser = GridDefs[i - 1].resolution;
      return coarser - scale < scale - finer ? coarser : finer;
    }
  }
  return GridDefs[NumGrids - 1].resolution;
}

// Grid 0 is passed over when there are others: with 100, 50 and 20, a scale of 200 still gives 1.
int ChooseGridLevel(double scale) {
  if (NumGrids <= 1) return 0;
  for (int i = 1; i < NumGrids; ++i)
    if (GridDefs[i].resolution <= scale) return i;
  return NumGrids - 1;
}

// VCImageBounds is not set here; SHMPostRotationProcessing fills it afterwards.
void SetImageFrame(S32 width, S32 height, S32 cx, S32 cy, double metresPerPixel) {
  ImageWidth = width;
  ImageHeight = height;
  VCImageCenter = {width / 2, height / 2};
  VCImageCenterWorld = {cx, cy};
  // A damaged card can place the centre anywhere: the hundredths saturate
  // rather than overflow.
  auto hundredths = [](S32 v) { return static_cast<S32>(std::clamp<S64>(S64{v} * 100, INT32_MIN, INT32_MAX)); };
  VCImageCenterWorld_100 = {hundredths(cx), hundredths(cy)};
  MetersPerPixel = metresPerPixel;
  MetersPerPixel_100000 = static_cast<S32>(metresPerPixel * 100000);
}

namespace {
S32 Truncate(double v) { return static_cast<S32>(v); }
S32 Round(double v) { return static_cast<S32>(std::lround(v)); }
}  // namespace

// Image y grows downwards while northing grows upwards. With centre pixel 400, 300 at 10000, 20000
// and 2.5 metres a pixel, 10250, 20100 lands on 500, 260.
CL_POINT WorldPointToImagePoint(S32 easting, S32 northing) {
  return {VCImageCenter.x - Truncate((VCImageCenterWorld.x - easting) / MetersPerPixel),
          VCImageCenter.y + Truncate((VCImageCenterWorld.y - northing) / MetersPerPixel)};
}

CL_POINT WorldPointToScreenPoint(S32 easting, S32 northing) { return WorldPointToImagePoint(easting, northing); }

DPOINT ScreenPointToWorldPoint(S32 x, S32 y) {
  return {VCImageCenterWorld.x - (VCImageCenter.x - x) * MetersPerPixel,
          VCImageCenterWorld.y + (VCImageCenter.y - y) * MetersPerPixel};
}

// Tile coordinates are ten-thousandths of the box, with ty counted from its top. Offsets are in
// hundredths of a metre, which can outgrow 32 bits: in a box 2000 m wide, tx 5000 is 100000
// hundredths, and k 250000 makes that 400 pixels.
CL_POINT TilePointToImagePoint(S32 tx, S32 ty, const MNMX b) {
  const S64 k = MetersPerPixel_100000 > 0 ? MetersPerPixel_100000 : 1;
  const S64 x = (static_cast<S64>(b[0]) * 100 - VCImageCenterWorld_100.x) + static_cast<S64>(b[2] - b[0]) * tx / 100;
  const S64 y = (VCImageCenterWorld_100.y - static_cast<S64>(b[3]) * 100) + static_cast<S64>(b[3] - b[1]) * ty / 100;
  return {static_cast<S32>(VCImageCenter.x + x * 1000 / k), static_cast<S32>(VCImageCenter.y + y * 1000 / k)};
}

// Here c and r are tile pixels, and r counts up from the minimum northing, unlike ty above.
CL_POINT TilePointToImagePoint2(double c, double r, const TILEFRAME &t) {
  const MNMX &b = t.bounds;
  return {Round((b[0] - VCImageCenterWorld.x + c * (b[2] - b[0]) / t.width) / MetersPerPixel + VCImageCenter.x),
          Round((VCImageCenterWorld.y - b[1] - r * (b[3] - b[1]) / t.height) / MetersPerPixel + VCImageCenter.y)};
}

CL_POINT TilePointToWorldPoint(S32 tx, S32 ty, const MNMX b) {
  // Dividing by 10 first keeps the product within 32 bits for boxes up to about 2,147 km, at the
  // cost of the last digit: tx 5009 counts as 5000.
  return {(b[2] - b[0]) * (tx / 10) / 1000 + b[0], (b[3] - b[1]) * ((10000 - ty) / 10) / 1000 + b[1]};
}

DPOINT TilePointToWorldPoint2(double c, double r, const TILEFRAME &t) {
  const MNMX &b = t.bounds;
  return {c * (b[2] - b[0]) / t.width + b[0], r * (b[3] - b[1]) / t.height + b[1]};
}

int TilePointOnScreen(double c, double r, const TILEFRAME &t) {
  const DPOINT w = TilePointToWorldPoint2(c, r, t);
  const MNMX &b = VCImageBounds;
  return w.x >= b[0] && w.x <= b[2] && w.y >= b[1] && w.y <= b[3] ? 1 : 0;
}

CL_POINT TilePointToWorldPoint64(double c, double r, const TILEFRAME &t) {
  const MNMX &b = t.bounds64;
  return {Round(c * (b[2] - b[0]) / t.width + b[0]), Round(r * (b[3] - b[1]) / t.height + b[1])};
}

// Truncates where TilePointToWorldPoint64 rounds, so a round trip may lose one: 256 pixels over
// 1000 units take column 7 to 27 and back to 6.
CL_POINT WorldPoint64ToTilePoint(S32 x64, S32 y64, const TILEFRAME &t) {
  const MNMX &b = t.bounds64;
  const S64 w = b[2] - b[0], h = b[3] - b[1];
  if (w == 0 || h == 0) return {0, 0};
  return {static_cast<S32>(t.width * static_cast<S64>(x64 - b[0]) / w),
          static_cast<S32>(t.height * static_cast<S64>(y64 - b[1]) / h)};
}

CL_POINT WorldPointToTilePoint(double easting, double northing, const TILEFRAME &t) {
  const MNMX &b = t.bounds;
  if (b[2] == b[0] || b[3] == b[1]) return {0, 0};
  return {Truncate((easting - b[0]) * t.width / (b[2] - b[0])),
          Truncate((northing - b[1]) * t.height / (b[3] - b[1]))};
}
