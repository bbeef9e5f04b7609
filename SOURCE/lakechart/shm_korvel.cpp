// Contour following: the pick of a contour near a position, the trace along
// it across the depth tiles, the selection records the navigation task
// holds, their copies, the selection picture and highlight switches, and a
// track's points and depths in the form the autopilot takes.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "lakechart/cl_geo.h"
#include "lakechart/cl_image.h"
#include "lakechart/cl_korvel.h"
#include "lakechart/cl_debug.h"
#include "lakechart/cl_files.h"
#include "lakechart/cl_malloc.h"
#include "lakechart/cl_objects.h"
#include "lakechart/cl_track.h"
#include "lakechart/shm_korvel.h"

ContourSelection *KorvelCreateSelectionImage = nullptr;

namespace {

constexpr int kReOffset = 5;
constexpr double kHalfPi = 1.570796326794896;

template <typename T>
void Release(T *&p) {
  if (p != nullptr) cl_free(p);
  p = nullptr;
}

template <typename T>
T *Allocate(int count) {
  return static_cast<T *>(cl_malloc(sizeof(T) * static_cast<size_t>(count > 0 ? count : 1)));
}

void ColourBytes(U8 out[4], U32 colour) {
  for (int k = 0; k < 4; ++k) out[k] = static_cast<U8>(colour >> (8 * k));
}

void ClearOutputs(ContourSelection *sel) {
  Release(sel->outputPositions);
  Release(sel->rawDepths);
  Release(sel->outputDepths);
  sel->outputCount = 0;
}

// Offsets and resamples the traced line into the output positions
// (millionths of a degree); false when memory is short.
// The depths (want-depths flag) are read at the offset points.
bool MakeTrack(ContourSelection *sel, int wantDepths) {
  OffsetTrackPoints(sel);
  if (sel->offsetPoints == nullptr) return false;
  const int count = ReSampleToOriginalSpacing(sel->offsetCount, &sel->offsetPoints, sel->maxPoints);
  sel->outputPositions = Allocate<POINT>(count);
  if (wantDepths) {
    sel->rawDepths = Allocate<S32>(count);
    sel->outputDepths = Allocate<S32>(count);
  }
  if (sel->outputPositions == nullptr || (wantDepths && (sel->rawDepths == nullptr || sel->outputDepths == nullptr))) {
    Release(sel->offsetPoints);
    ClearOutputs(sel);
    return false;
  }
  for (int i = 0; i < count; ++i) {
    if (wantDepths) sel->rawDepths[i] = static_cast<S32>(10.0 * GetDepthAtPoint(sel->offsetPoints[i]));
    DPOINT p = sel->offsetPoints[i];
    ConvertUTMtoLatLon(&p, UTMZone, s_lUTMZoneHemisphere);
    sel->outputPositions[i] = {static_cast<S32>(1000000.0 * p.x), static_cast<S32>(1000000.0 * p.y)};
  }
  sel->outputCount = count;
  sel->offsetCount = 0;
  Release(sel->offsetPoints);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// The tracer. It follows the pixels of the selected contour's colour through
// the grid's depth tiles. Walked pixels are painted with a spare palette
// index, so each step lands on pixels not yet walked; a tile dropped from
// the five-tile buffer and loaded again is re-painted from the crossing
// points, the world positions where the walk changed tiles.

namespace {

struct Offset {
  S8 column, row;
};

// The eight neighbours, then the square rings at distance 2 to 5, each from
// (-d, 0) north, east along the top, south, west along the bottom, north again.
struct Candidates {
  Offset at[8 + 16 + 24 + 32 + 40];
  constexpr Candidates() : at() {
    const Offset first[8] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    int n = 0;
    for (const Offset &o : first) at[n++] = o;
    for (S8 d = 2; d <= 5; ++d) {
      for (S8 r = 0; r <= d; ++r) at[n++] = {static_cast<S8>(-d), r};
      for (S8 c = static_cast<S8>(-d + 1); c <= d; ++c) at[n++] = {c, d};
      for (S8 r = static_cast<S8>(d - 1); r >= -d; --r) at[n++] = {d, r};
      for (S8 c = static_cast<S8>(d - 1); c >= -d; --c) at[n++] = {c, static_cast<S8>(-d)};
      for (S8 r = static_cast<S8>(-d + 1); r <= -1; ++r) at[n++] = {static_cast<S8>(-d), r};
    }
  }
};
constexpr Candidates kCandidates;
constexpr int kNeighbours = 8, kRingTwo = 16;
constexpr int kCandidateCount = 8 + 16 + 24 + 32 + 40;
static_assert(kCandidates.at[kCandidateCount - 1].column == -5 && kCandidates.at[kCandidateCount - 1].row == -1,
              "the last ring ends just west-south-west of the centre");

constexpr U8 kNoColour = 255;
constexpr double kPickResolution = 0.5, kDepthResolution = 1.0;
constexpr int kPickWindow = 2048, kTraceWindow = 1024;
constexpr S32 kTraceReach = 200000;

// Set when a step with tile changes allowed found nothing.
int ii = 0;
// The state of the previous command round: a new state reads tiles afresh.
S32 previousState = 0;
// Pixels of the converter window the current command runs in.
int windowPixels = kTraceWindow;

U8 &Pixel(ImageTile *t, S32 column, S32 row) {
  return t->pixels[static_cast<size_t>(row) * static_cast<size_t>(t->width) + static_cast<size_t>(column)];
}
bool Inside(const ImageTile *t, S32 column, S32 row) {
  return column >= 0 && row >= 0 && column < t->width && row < t->height;
}

DPOINT World(const ImageTile *t, CL_POINT p) {
  return {t->bounds[0] + (t->bounds[2] - t->bounds[0]) * static_cast<double>(p.x) / t->width,
          t->bounds[1] + (t->bounds[3] - t->bounds[1]) * static_cast<double>(p.y) / t->height};
}
CL_POINT World64(const ImageTile *t, CL_POINT p) {
  const DPOINT w = World(t, p);
  return {ININT(w.x * 64), ININT(w.y * 64)};
}
// The pixel of the tile under a world position (1/64 m), rounded down.
CL_POINT PixelOf64(const ImageTile *t, CL_POINT w) {
  return {static_cast<S32>(std::floor(static_cast<double>(w.x - t->bounds64[0]) * t->width /
                                      static_cast<double>(t->bounds64[2] - t->bounds64[0]))),
          static_cast<S32>(std::floor(static_cast<double>(w.y - t->bounds64[1]) * t->height /
                                      static_cast<double>(t->bounds64[3] - t->bounds64[1])))};
}
CL_POINT PixelOf(const ImageTile *t, DPOINT w) { return PixelOf64(t, {ININT(w.x * 64), ININT(w.y * 64)}); }

// The first palette index whose colour is the contour's, kNoColour when none.
U8 ContourIndex(const ImageTile *t, const U8 colour[4]) {
  for (int i = 0; i < 256; ++i)
    if (std::memcmp(t->palette + i * 4, colour, 3) == 0) return static_cast<U8>(i);
  return kNoColour;
}
U8 PaintIndex(const ImageTile *t, int paint) { return static_cast<U8>(paint == 2 ? t->paint2 : t->paint1); }

void AddCrossing(ContourSelection *sel, CL_POINT w) {
  if (sel->crossingCount < sel->crossingCapacity) sel->crossing[sel->crossingCount++] = w;
}

// Keeps the tile the most recently used of the buffer, so loading its
// neighbours never drops it.
void Touch(const ImageTile *t) { GetTileFromBuffer(t->grid, t->cellId); }

// A tile of the selection's grid through the tracer's buffer; a tile read
// afresh is painted from the crossing points.
ImageTile *KorvelTile(ContourSelection *sel, S32 cell) {
  if (sel->grid < 0 || sel->grid >= NumGrids) return nullptr;
  ImageTile *t = GetTileFromBuffer(GridDefs[sel->grid].id, cell);
  if (t != nullptr) return t;
  int error = 0;
  t = GetSHMImageTileFromScaleAndID(sel->grid, cell, sel, &error, 1);
  if (t != nullptr) ProcessKorvelCrossingPoints(sel, t);
  return t;
}

// Brings a pixel coordinate past either edge into the next tile along that axis.
void Wrap(S32 *v, S32 size, S32 *tileIndex) {
  const S32 step = *v < 0 ? -1 : *v >= size ? 1 : 0;
  *v -= step * size;
  *tileIndex += step;
}

// The neighbouring tile's cell for a pixel outside the tile, -1 off the grid.
S32 AdjoiningCell(const ImageTile *t, CL_POINT *p) {
  S32 column = t->cellId % nGridCol, row = t->cellId / nGridCol;
  Wrap(&p->x, t->width, &column);
  Wrap(&p->y, t->height, &row);
  if (column < 0 || row < 0 || column >= nGridCol || row >= nGridRow || !Inside(t, p->x, p->y)) return -1;
  return column + row * nGridCol;
}

int GoToNextPoint(CL_POINT *pixel, Offset o, ImageTile **tile, ContourSelection *sel, int changeTiles, U8 *colour) {
  ImageTile *t = *tile;
  CL_POINT p = {pixel->x + o.column, pixel->y + o.row};
  if (Inside(t, p.x, p.y)) {
    if (sel != nullptr) Touch(t);
    if (Pixel(t, p.x, p.y) != *colour) return 0;
    *pixel = p;
    return 1;
  }
  if (!changeTiles || sel == nullptr) return 0;
  if (sel->state == 1) {
    const DPOINT w = World(t, p);
    if (w.x < VCImageBounds[0] || w.x > VCImageBounds[2] || w.y < VCImageBounds[1] || w.y > VCImageBounds[3]) return 0;
  }
  if (sel->crossingCapacity - sel->crossingCount < 2) return 0;
  const S32 cell = AdjoiningCell(t, &p);
  if (cell < 0 || cell == t->cellId) return 0;
  const CL_POINT leaving = World64(t, *pixel);
  Touch(t);
  ImageTile *next = KorvelTile(sel, cell);
  if (next == nullptr) return 0;
  const U8 index = ContourIndex(next, sel->contourColour);
  if (index == kNoColour || Pixel(next, p.x, p.y) != index) return 0;
  AddCrossing(sel, leaving);
  AddCrossing(sel, World64(next, p));
  *tile = next;
  *colour = index;
  *pixel = p;
  return 1;
}

// Paints the pixel's neighbours of the contour colour (and the ring at
// distance 2 when asked), across a tile edge in the neighbouring tile.
void SetSurroundingPixels(CL_POINT pixel, ImageTile *t, U8 colour, int paint, bool ringTwo, ContourSelection *sel) {
  const int n = kNeighbours + (ringTwo ? kRingTwo : 0);
  for (int k = 0; k < n; ++k) {
    CL_POINT p = {pixel.x + kCandidates.at[k].column, pixel.y + kCandidates.at[k].row};
    if (Inside(t, p.x, p.y)) {
      if (Pixel(t, p.x, p.y) == colour) Pixel(t, p.x, p.y) = PaintIndex(t, paint);
      continue;
    }
    if (sel == nullptr) continue;
    const S32 cell = AdjoiningCell(t, &p);
    if (cell < 0) continue;
    Touch(t);
    ImageTile *other = KorvelTile(sel, cell);
    if (other == nullptr) continue;
    const U8 index = ContourIndex(other, sel->contourColour);
    if (index != kNoColour && Pixel(other, p.x, p.y) == index) Pixel(other, p.x, p.y) = PaintIndex(other, paint);
    Touch(t);
  }
}

// The grid resolution for a target: walking the usable grids from coarse to
// fine, the first at or below the target (the target itself at grid 0), or
// the nearer of it and the previous usable grid; the finest usable grid
// when none reaches the target.
double KorvelResolution(double target) {
  int previous = -1;
  for (int g = 0; g < NumGrids; ++g) {
    if (!GridDefsValid[g]) continue;
    const double r = GridDefs[g].resolution;
    if (r <= target) {
      if (g == 0) return target;
      if (previous < 0) return r;
      const double p = GridDefs[previous].resolution;
      return target - r <= p - target ? r : p;
    }
    previous = g;
  }
  if (previous >= 0) return GridDefs[previous].resolution;
  return NumGrids > 0 ? GridDefs[0].resolution : target;
}

void SetBounds(S32 x, S32 y, S32 reachX, S32 reachY) {
  VCImageBounds[0] = x - reachX;
  VCImageBounds[1] = y - reachY;
  VCImageBounds[2] = x + reachX;
  VCImageBounds[3] = y + reachY;
}

// Runs one command round as the converter does for a window of pixels x
// pixels centred on the position at that resolution.
int RunConverter(ContourSelection *sel, DPOINT centre, double resolution, int pixels) {
  windowPixels = pixels;
  const S32 half = static_cast<S32>(resolution * pixels / 2);
  SetBounds(ININT(centre.x), ININT(centre.y), half + 1, half + 1);
  MNMX saved;
  std::memcpy(saved, VCImageBounds, sizeof saved);
  // A pick of states 5 to 8 goes on with the trace in the same call.
  const int done = ProcessKorvelCommand(sel, resolution);
  std::memcpy(VCImageBounds, saved, sizeof saved);
  ClearTileCache();
  return done;
}

// The pick of a round: the contour nearest the pick position within the
// search radius; false when there is none.
bool Pick(ContourSelection *sel, double renderResolution) {
  const ClTimed timed(ClRender.contourTimes[kPickTime]);
  const double r = KorvelResolution(kPickResolution);
  sel->pickPending = 1;
  sel->halfPoint = {0, 0};
  const double reach = 1 + renderResolution * sel->searchRadius;
  ObjectTextEnum *e = nullptr;
  WantExtendedText = 1;
  if (!SHMBeginEnumObjectsText(static_cast<S32>(sel->pick.x), static_cast<S32>(sel->pick.y), reach, r, &e)) return false;
  e->searchPixels = static_cast<S32>(reach / r);
  char text[33] = {};
  bool found = false;
  for (bool first = true; SHMEnumNextObjectText(e, text, 32); first = false)
    if (first && e->kind == 1) {
      found = true;
      sel->grid = e->grid;
      sel->startTile = e->tile;
      sel->startPixel = {e->column, e->row};
      std::memcpy(sel->contourColour, e->entry, 4);
      // The depth text is cut to the record's 31 characters.
      std::memcpy(sel->pickText, text, sizeof sel->pickText - 1);
      sel->pickText[sizeof sel->pickText - 1] = '\0';
    }
  SHMEndEnumObjectsText(e);
  return found;
}

// The window a pick of states 5 to 8 and its trace may load tiles in.
void PickWindow(ContourSelection *sel, const MNMX saved, double r) {
  std::memcpy(VCImageBounds, saved, sizeof(MNMX));
  if (sel->state >= 5) {
    const S32 half = static_cast<S32>(r * windowPixels / 2);
    SetBounds(static_cast<S32>(sel->contourStart.x), static_cast<S32>(sel->contourStart.y), half + 1, half + 1);
  }
  SetGridVals(sel->grid);
  VCImageBounds[0] -= GridWidth;
  VCImageBounds[2] += GridWidth;
  VCImageBounds[1] -= GridHeight;
  VCImageBounds[3] += GridHeight;
}

struct Walk {
  ContourSelection *sel;
  ImageTile *tile;
  CL_POINT pixel;
  U8 colour;
};

// Starts a direction at the start pixel in the start tile.
bool StartWalk(Walk *w) {
  w->tile = KorvelTile(w->sel, w->sel->startTile);
  if (w->tile == nullptr) return false;
  w->pixel = w->sel->startPixel;
  w->colour = ContourIndex(w->tile, w->sel->contourColour);
  return true;
}

// Walks one direction of a pick (direction 0 or 1, painting index 1 or 2):
// the steps taken. Stops at step stopAt when that is not negative; the pixel
// at step quarter goes to quarterPoint.
int PickDirection(Walk *w, int d, int stopAt, int quarter, CL_POINT *quarterPoint, bool *haveQuarter) {
  ContourSelection *sel = w->sel;
  int k = 0;
  for (;; ++k) {
    Pixel(w->tile, w->pixel.x, w->pixel.y) = PaintIndex(w->tile, d + 1);
    SetSurroundingPixels(w->pixel, w->tile, w->colour, d + 1, false, sel);
    if (k < kKorvelFirstSteps) {
      sel->firstSteps[d][k] = w->pixel;
      sel->firstTiles[d][k] = w->tile->cellId;
      sel->firstColours[d][k] = w->colour;
      sel->firstCount[d] = k + 1;
      if (k == kKorvelFirstSteps - 1) sel->marker[d] = World(w->tile, w->pixel);
    }
    if (k == quarter) {
      *quarterPoint = World64(w->tile, w->pixel);
      *haveQuarter = true;
    }
    if (sel->state >= 5 && k == kKorvelFirstSteps) break;
    if (k == stopAt) {
      if (sel->state == 1 && d == 0) sel->halfPoint = World64(w->tile, w->pixel);
      break;
    }
    if (!GetNextDepthPixel(&w->pixel, &w->tile, sel, k + 1, 1, &w->colour)) break;
  }
  return k + 1;
}

// The trace of state 3: a point kept every spacing metres along the
// contour until its end, the maximum points or the maximum length.
void TraceDirection(Walk *w, double resolution) {
  const ClTimed timed(ClRender.contourTimes[kTraceTime]);
  ContourSelection *sel = w->sel;
  const int interval = static_cast<int>(sel->spacing / resolution) / 3;
  const double maxLength = sel->maxPoints * sel->spacing;
  double length = 0;
  int since = 0;
  for (int k = 0;; ++k) {
    Pixel(w->tile, w->pixel.x, w->pixel.y) = PaintIndex(w->tile, 1);
    SetSurroundingPixels(w->pixel, w->tile, w->colour, 1, false, sel);
    if (++since > interval) {
      const DPOINT here = World(w->tile, w->pixel);
      const double d = distpd(sel->traced[sel->tracedCount - 1], here);
      if (d >= sel->spacing) {
        sel->traced[sel->tracedCount++] = here;
        length += d;
        since = 0;
        if (sel->tracedCount >= sel->maxPoints || (maxLength > 1 && length >= maxLength)) {
          AddCrossing(sel, World64(w->tile, w->pixel));
          break;
        }
      }
    }
    if (!GetNextDepthPixel(&w->pixel, &w->tile, sel, k + 1, 1, &w->colour)) break;
  }
}

// Whole-degree azimuths, deeper sides and user sides of a fresh pick.
void Sides(ContourSelection *sel) {
  const double picked = std::atof(sel->pickText);
  for (int d = 0; d < 2; ++d) {
    sel->azimuth[d] = GetAZMInDegrees(sel->contourStart, sel->marker[d]);
    double toMarker = getazmd(sel->contourStart, sel->marker[d]);
    double toPick = getazmd(sel->contourStart, sel->pick);
    sel->userSide[d] = DeltaAZ(&toMarker, &toPick) < 0 ? 1 : -1;
    DPOINT right, left;
    dnewpt(&right, sel->marker[d], toMarker - kHalfPi, 2.0 * MAX_CONTOURTEXT_SCALE);
    dnewpt(&left, sel->marker[d], toMarker - kHalfPi, -2.0 * MAX_CONTOURTEXT_SCALE);
    sel->deeperSide[d] = GetDepthAtPoint(right) < GetDepthAtPoint(left) ? -1 : 1;
    // Over shallow water the boat keeps to the deeper side whatever was picked.
    if (picked <= HazardDepth) sel->userSide[d] = sel->deeperSide[d];
  }
}

}  // namespace

int GetNextDepthPixel(CL_POINT *pixel, ImageTile **tile, ContourSelection *sel, int step, int changeTiles,
                      U8 *colour) {
  if (sel != nullptr && sel->state == 3) {
    const int d = sel->direction == 2 ? 1 : 0;
    if (step < sel->firstCount[d]) {
      if (sel->firstTiles[d][step] != (*tile)->cellId) {
        if (!changeTiles) return 0;
        ImageTile *t = KorvelTile(sel, sel->firstTiles[d][step]);
        if (t == nullptr) return 0;
        *tile = t;
      }
      *pixel = sel->firstSteps[d][step];
      *colour = sel->firstColours[d][step];
      return 1;
    }
  }
  for (const Offset &o : kCandidates.at)
    if (GoToNextPoint(pixel, o, tile, sel, changeTiles, colour)) return 1;
  if (changeTiles) ii = 1;
  return 0;
}

int ProcessKorvelCommand(ContourSelection *sel, double metresPerPixel) {
  if (sel == nullptr) return 0;
  MNMX saved;
  std::memcpy(saved, VCImageBounds, sizeof saved);
  if (sel->state != previousState) ClearTileCache();
  for (;;) {
    previousState = sel->state;
    if (sel->state == 5 || sel->state == 6) {
      sel->contourStart = sel->trackEnd;
      sel->crossingCount = 0;
      if (sel->state == 6) sel->offset = -sel->offset;
    }
    sel->pick = sel->contourStart;
    double r = 0;
    const bool picking = sel->state == 1 || (sel->state >= 5 && sel->state <= 8);
    if (picking) {
      r = KorvelResolution(kPickResolution);
      if (!Pick(sel, metresPerPixel)) {
        std::memcpy(VCImageBounds, saved, sizeof saved);
        return 0;
      }
      PickWindow(sel, saved, r);
    } else if (sel->state == 3) {
      if (sel->grid < 0 || sel->grid >= NumGrids || sel->traced == nullptr || sel->maxPoints < 1) return 0;
      SetGridVals(sel->grid);
      r = GridDefs[sel->grid].resolution;
      SameDepthFilter = static_cast<S32>(SameDepthFilterBase * r);
      DiffDepthFilter = static_cast<S32>(DiffDepthFilterBase * r);
      sel->traced[0] = sel->contourStart;
      sel->tracedCount = 1;
      sel->crossingSplit = 0;
      std::memcpy(VCImageBounds, saved, sizeof saved);
      VCImageBounds[0] -= kTraceReach;
      VCImageBounds[1] -= kTraceReach;
      VCImageBounds[2] += kTraceReach;
      VCImageBounds[3] += kTraceReach;
    } else {
      return 0;
    }
    ClearTileCache();
    Walk w{sel, nullptr, {0, 0}, 0};
    if (!StartWalk(&w) || w.colour == kNoColour) {
      std::memcpy(VCImageBounds, saved, sizeof saved);
      ClearTileCache();
      return 0;
    }
    sel->contourStart = World(w.tile, w.pixel);
    AddCrossing(sel, World64(w.tile, w.pixel));
    if (sel->state == 3) {
      TraceDirection(&w, r);
      if (sel->tracedCount > 2) {
        sel->trackEnd = sel->traced[sel->tracedCount - 1];
        sel->reference = sel->traced[sel->tracedCount - 2];
        sel->closed = distpd(sel->contourStart, sel->trackEnd) < 2 * sel->spacing ? 1 : 0;
      }
      break;
    }
    CL_POINT quarter1 = {0, 0}, quarter2 = {0, 0};
    bool haveQuarter1 = false, haveQuarter2 = false;
    const int steps = PickDirection(&w, 0, -1, -1, &quarter1, &haveQuarter1);
    const CL_POINT home = PixelOf(w.tile, sel->contourStart);
    const bool loop = steps >= 2 && std::abs(w.pixel.x - home.x) + std::abs(w.pixel.y - home.y) <= 9;
    if (loop) {
      // A loop closed within the window: half of it each way. The pick stays
      // the first crossing point, as for an open contour, so that the
      // picture splits its two colours there.
      sel->crossingCount = 0;
      ClearTileCache();
      if (!StartWalk(&w)) break;
      sel->crossingCount = 1;
      PickDirection(&w, 0, steps / 2, steps / 4, &quarter1, &haveQuarter1);
    }
    if (haveQuarter1) AddCrossing(sel, quarter1);
    sel->crossingSplit = sel->crossingCount;
    if (!StartWalk(&w)) break;
    AddCrossing(sel, World64(w.tile, w.pixel));
    PickDirection(&w, 1, -1, loop ? steps / 4 : -1, &quarter2, &haveQuarter2);
    if (haveQuarter2) AddCrossing(sel, quarter2);
    if (loop && sel->crossingCount > 0) AddCrossing(sel, sel->crossing[0]);
    sel->pickPending = 0;
    if (sel->state >= 5) {
      const double a = distpd(sel->marker[0], sel->reference), b = distpd(sel->marker[1], sel->reference);
      const bool forward = sel->state == 6 || sel->state == 7;
      sel->direction = (forward ? a > b : a < b) ? 2 : 1;
      sel->state = 3;
      ClearTileCache();
      continue;
    }
    Sides(sel);
    break;
  }
  sel->state += 1;
  ClearTileCache();
  return 1;
}

namespace {

// Keeps a contour that runs along the tile's top row or right column from
// being followed twice: where the neighbouring tile holds the same line,
// this tile's copy is painted as walked.
void FixTopAndRightEdge(ContourSelection *sel, ImageTile *t, U8 colour) {
  SetGridVals(sel->grid);
  if (nGridCol <= 0) return;
  const S32 column = t->cellId % nGridCol, row = t->cellId / nGridCol;
  const U8 paint = PaintIndex(t, 1);
  int error = 0;
  if (row + 1 < nGridRow) {
    ImageTile *north = GetSHMImageTileFromScaleAndID(sel->grid, t->cellId + nGridCol, nullptr, &error, 0);
    if (north != nullptr && north->width == t->width) {
      const U8 there = ContourIndex(north, sel->contourColour);
      const S32 top = t->height - 1;
      for (S32 c = 1; c + 1 < t->width && there != kNoColour; ++c)
        if (Pixel(t, c, top) == colour && Pixel(t, c - 1, top) == colour && Pixel(t, c + 1, top) == colour &&
            Pixel(north, c, 0) == there)
          Pixel(t, c, top) = paint;
    }
    FreeTile(north);
  }
  if (column + 1 < nGridCol) {
    ImageTile *east = GetSHMImageTileFromScaleAndID(sel->grid, t->cellId + 1, nullptr, &error, 0);
    if (east != nullptr && east->height == t->height) {
      const U8 there = ContourIndex(east, sel->contourColour);
      const S32 right = t->width - 1;
      for (S32 r = 1; r + 1 < t->height && there != kNoColour; ++r)
        if (Pixel(t, right, r) == colour && Pixel(t, right, r - 1) == colour && Pixel(t, right, r + 1) == colour &&
            Pixel(east, 0, r) == there)
          Pixel(t, right, r) = paint;
    }
    FreeTile(east);
  }
}

}  // namespace

void ProcessKorvelCrossingPoints(ContourSelection *sel, ImageTile *t) {
  const ClTimed timed(ClRender.contourTimes[kPaintTime]);
  if (sel == nullptr || t == nullptr) return;
  if (sel->state == 4 && !sel->highlightArmed) return;
  std::memcpy(t->palette + t->paint1 * 4, sel->colour1, 4);
  std::memcpy(t->palette + t->paint2 * 4, sel->colour2, 4);
  const U8 colour = ContourIndex(t, sel->contourColour);
  if (colour == kNoColour) return;
  if (sel->state == 1 || sel->state == 3) FixTopAndRightEdge(sel, t, colour);
  int width = sel->state == 3 ? 0 : sel->paintWidth;
  const size_t pixels = static_cast<size_t>(t->width) * static_cast<size_t>(t->height);
  // Wide points go into a copy, so they do not hide the line still to be followed in this tile.
  U8 *copy = width > 0 ? static_cast<U8 *>(cl_malloc(pixels)) : nullptr;
  if (copy == nullptr) width = 0;
  if (copy != nullptr) std::memcpy(copy, t->pixels, pixels);
  CL_POINT stop = {-1, -1};
  if (sel->crossingCount > 0) {
    for (const CL_POINT &end : {sel->crossing[0], sel->crossing[sel->crossingCount - 1]}) {
      const CL_POINT p = PixelOf64(t, end);
      if (Inside(t, p.x, p.y)) SetWidePoint(t->pixels, p.x, p.y, PaintIndex(t, 1), 5, t);
    }
    if (sel->state == 2) {
      const CL_POINT half = PixelOf64(t, sel->halfPoint);
      if ((sel->halfPoint.x != 0 || sel->halfPoint.y != 0) && Inside(t, half.x, half.y))
        SetWidePoint(t->pixels, half.x, half.y, PaintIndex(t, 1), 3, t);
      if (sel->crossingSplit > 0 && sel->crossingSplit < sel->crossingCount)
        stop = PixelOf64(t, sel->crossing[sel->crossingSplit]);
    }
  }
  const int passes = sel->state == 2 ? 2 : 1;
  int dashes = 0;
  for (int pass = 0; pass < passes; ++pass)
    for (int j = 0; j + 1 < sel->crossingCount; ++j) {
      CL_POINT p = PixelOf64(t, sel->crossing[j]);
      if (!Inside(t, p.x, p.y)) continue;
      const int paint = sel->state == 2 && j >= sel->crossingSplit ? 2 : 1;
      const U8 index = PaintIndex(t, paint);
      ImageTile *walking = t;
      U8 c = colour;
      for (size_t guard = 0; guard <= pixels; ++guard) {
        Pixel(t, p.x, p.y) = index;
        if (width > 0) {
          const bool dash = paint == 2 && sel->dashed;
          if (!dash || (dashes & 8) != 0) SetWidePoint(copy, p.x, p.y, index, width, t);
          if (dash) ++dashes;
        }
        if (p.x == stop.x && p.y == stop.y) break;
        if (!GetNextDepthPixel(&p, &walking, nullptr, 0, 0, &c)) break;
      }
    }
  if (copy != nullptr) {
    std::memcpy(t->pixels, copy, pixels);
    cl_free(copy);
  }
}

double GetDepthAtPoint(DPOINT position) {
  const ClTimed timed(ClRender.contourTimes[kDepthTime]);
  const double r = KorvelResolution(kDepthResolution);
  MNMX saved;
  std::memcpy(saved, VCImageBounds, sizeof saved);
  ObjectTextEnum *e = nullptr;
  double depth = 0;
  if (SHMBeginEnumObjectsText(ININT(position.x), ININT(position.y), r, r, &e)) {
    e->searchPixels = 1;
    char text[34];
    // Only the first text is a depth; object texts follow it.
    if (SHMEnumNextObjectText(e, text, 33) && e->kind != 0) {
      const char *to = std::strstr(text, " to ");
      if (e->kind == 1 || to == nullptr) depth = std::atof(text);
      else depth = (std::atof(text) + std::atof(to + 4)) / 2;
    }
    SHMEndEnumObjectsText(e);
  }
  std::memcpy(VCImageBounds, saved, sizeof saved);
  return depth;
}

ContourSelection *SHMKorvelInit(double easting, double northing, double radius, S32 maxPoints, double spacing,
                                char pickText[32], S32 *pickDepth, S32 azimuth[2], S32 deeperSide[2],
                                S32 userSide[2]) {
  const double r = KorvelResolution(kPickResolution);
  auto *sel = Allocate<ContourSelection>(1);
  if (sel == nullptr) return nullptr;
  *sel = ContourSelection{};
  sel->state = 1;
  sel->pickPending = 1;
  sel->contourStart = {easting, northing};
  sel->searchRadius = radius > 0 && radius < 1e6 ? static_cast<S32>(2 * radius) : 0;
  sel->crossingCapacity = kKorvelCrossingCapacity;
  sel->crossing = Allocate<CL_POINT>(kKorvelCrossingCapacity);
  sel->maxPoints = maxPoints;
  sel->spacing = spacing;
  if (sel->crossing == nullptr) {
    SHMKorvelClear(sel);
    return nullptr;
  }
  const S32 offset = DepthOffset;
  DepthOffset = 0;
  RunConverter(sel, {static_cast<double>(ININT(easting)), static_cast<double>(ININT(northing))}, r, kPickWindow);
  DepthOffset = offset;
  sel->pickText[sizeof sel->pickText - 1] = '\0';
  const int depth = std::atoi(sel->pickText);
  if (sel->pickPending || depth + DepthOffset < 0) {
    SHMKorvelClear(sel);
    return nullptr;
  }
  std::snprintf(sel->pickText, sizeof sel->pickText, "%d feet", depth + DepthOffset);
  if (pickText != nullptr) std::snprintf(pickText, 32, "%s", sel->pickText);
  if (pickDepth != nullptr) *pickDepth = depth;
  for (int d = 0; d < 2; ++d) {
    if (azimuth != nullptr) azimuth[d] = sel->azimuth[d];
    if (deeperSide != nullptr) deeperSide[d] = sel->deeperSide[d];
    if (userSide != nullptr) userSide[d] = sel->userSide[d];
  }
  return sel;
}

void SHMKorvelClear(void *pSelection) {
  auto *sel = static_cast<ContourSelection *>(pSelection);
  if (sel == nullptr) return;
  Release(sel->crossing);
  Release(sel->traced);
  Release(sel->offsetPoints);
  ClearOutputs(sel);
  if (KorvelCreateSelectionImage == sel) KorvelCreateSelectionImage = nullptr;
  cl_free(sel);
}

ContourSelection *CloneKorvel(const ContourSelection *selection) {
  if (selection == nullptr) return nullptr;
  auto *copy = Allocate<ContourSelection>(1);
  if (copy == nullptr) return nullptr;
  *copy = *selection;
  copy->traced = nullptr;
  copy->offsetPoints = nullptr;
  copy->offsetCount = 0;
  copy->outputPositions = nullptr;
  copy->rawDepths = nullptr;
  copy->outputDepths = nullptr;
  copy->outputCount = 0;
  copy->crossingCount = 0;
  copy->crossing = Allocate<CL_POINT>(copy->crossingCapacity);
  if (copy->crossing == nullptr) {
    cl_free(copy);
    return nullptr;
  }
  return copy;
}

void SHMKorvelEnableSelectionImage(void *pSelection, U32 u32Colour1, U32 u32Colour2, int nOn, int nUnused) {
  auto *sel = static_cast<ContourSelection *>(pSelection);
  if (sel == nullptr) return;
  ColourBytes(sel->colour1, u32Colour1);
  ColourBytes(sel->colour2, u32Colour2);
  sel->paintWidth = nOn;
  sel->dashed = nUnused;
  sel->state = 2;
  KorvelCreateSelectionImage = sel;
}

void SHMKorvelEnableSelectedContourHighlight(void *pSelection, U32 u32Colour, int nValue) {
  auto *sel = static_cast<ContourSelection *>(pSelection);
  if (sel == nullptr) {
    KorvelCreateSelectionImage = nullptr;
    return;
  }
  ColourBytes(sel->colour1, u32Colour);
  sel->paintWidth = nValue;
  sel->state = 4;
  sel->highlightArmed = 1;
  KorvelCreateSelectionImage = sel;
}

ContourSelection *ClSHMPilotInit(ClInstanceHandle instance, double latitude, double longitude, double radius,
                                 S32 maxPoints, double spacing, char pickText[32], S32 *pickDepth, S32 azimuth[2],
                                 S32 deeperSide[2], S32 userSide[2]) {
  CL_ENTRY();
  if (instance == nullptr || UTMZone <= 0) return nullptr;
  DPOINT at = {longitude, latitude};
  ConvertLatLontoUTM(&at, UTMZone, nullptr, s_lUTMZoneHemisphere);
  if (!std::isfinite(at.x) || !std::isfinite(at.y)) return nullptr;
  return SHMKorvelInit(std::trunc(at.x), std::trunc(at.y), radius, maxPoints, spacing, pickText, pickDepth, azimuth,
                       deeperSide, userSide);
}

BOOLEAN IsFTCCompatible(void) { return isFTCChip ? TRUE : FALSE; }

namespace {

// A copy of a traced selection to trace again from a pick (states 5 to 8).
ContourSelection *Retrace(const ContourSelection *sel, int state) {
  ContourSelection *copy = CloneKorvel(sel);
  if (copy == nullptr) return nullptr;
  copy->state = state;
  copy->tracedCount = 0;
  copy->traced = sel->maxPoints > 0 ? Allocate<DPOINT>(sel->maxPoints) : nullptr;
  if (copy->traced == nullptr) {
    SHMKorvelClear(copy);
    return nullptr;
  }
  return copy;
}

// Runs the trace of a fresh copy; false (the copy freed) when it gave no line.
bool TraceCopy(ContourSelection *copy, DPOINT centre) {
  if (copy->grid < 0 || copy->grid >= NumGrids ||
      !RunConverter(copy, centre, GridDefs[copy->grid].resolution, kTraceWindow) || copy->tracedCount < 2) {
    SHMKorvelClear(copy);
    return false;
  }
  return true;
}

ContourSelection *Request(const ContourSelection *sel, int option, double longitude, double latitude) {
  switch (option) {
    case 1:
    case 2: {
      ContourSelection *copy = Retrace(sel, 3);
      if (copy == nullptr) return nullptr;
      copy->direction = option;
      return TraceCopy(copy, copy->contourStart) ? copy : nullptr;
    }
    case 3:
    case 4: {
      if (sel->traced == nullptr || sel->tracedCount < 2) return nullptr;
      ContourSelection *copy = Retrace(sel, option + 2);
      return copy != nullptr && TraceCopy(copy, sel->trackEnd) ? copy : nullptr;
    }
    case kReOffset: {
      if (sel->traced == nullptr || sel->tracedCount <= 0) return nullptr;
      ContourSelection *copy = CloneKorvel(sel);
      if (copy == nullptr) return nullptr;
      copy->traced = Allocate<DPOINT>(sel->tracedCount);
      if (copy->traced == nullptr) {
        SHMKorvelClear(copy);
        return nullptr;
      }
      std::memcpy(copy->traced, sel->traced, sizeof(DPOINT) * static_cast<size_t>(sel->tracedCount));
      if (sel->crossing != nullptr && sel->crossingCount > 0) {
        copy->crossingCount = sel->crossingCount < copy->crossingCapacity ? sel->crossingCount : copy->crossingCapacity;
        std::memcpy(copy->crossing, sel->crossing, sizeof(CL_POINT) * static_cast<size_t>(copy->crossingCount));
      }
      copy->state = 4;
      return copy;
    }
    case 6:
    case 7: {
      if (sel->traced == nullptr || sel->tracedCount < 2 || sel->grid < 0 || sel->grid >= NumGrids) return nullptr;
      DPOINT at = {longitude, latitude};
      ConvertLatLontoUTM(&at, UTMZone, nullptr, s_lUTMZoneHemisphere);
      int nearest = 0;
      for (int i = 1; i < sel->tracedCount; ++i)
        if (distpd(sel->traced[i], at) < distpd(sel->traced[nearest], at)) nearest = i;
      const bool last = nearest == sel->tracedCount - 1;
      const double azimuth = last ? getazmd(sel->traced[nearest - 1], sel->traced[nearest])
                                  : getazmd(sel->traced[nearest], sel->traced[nearest + 1]);
      ContourSelection *copy = Retrace(sel, option + 1);
      if (copy == nullptr) return nullptr;
      copy->contourStart = sel->traced[nearest];
      dnewpt(&copy->reference, copy->contourStart, azimuth, 4 * GridDefs[sel->grid].resolution);
      return TraceCopy(copy, copy->contourStart) ? copy : nullptr;
    }
    default:
      return nullptr;
  }
}

}  // namespace

void *SHMKorvelRequestTrack(void *pSelection, int nOption, double dLongitude, double dLatitude, double /*dUnused1*/,
                            double /*dUnused2*/, double dOffsetMetres, int nWidth, int nSmoothing, int nWantDepths) {
  KorvelCreateSelectionImage = nullptr;
  const auto *sel = static_cast<const ContourSelection *>(pSelection);
  if (sel == nullptr) return nullptr;
  // Depths are read and traced as charted; the water-level offset is added when they are handed out.
  const S32 depthOffset = DepthOffset;
  DepthOffset = 0;
  ContourSelection *copy = Request(sel, nOption, dLongitude, dLatitude);
  if (copy != nullptr && nOption != 3 && nOption != 4) {
    copy->offset = dOffsetMetres;
    copy->knotWindow = nWidth;
    copy->smoothing = nSmoothing;
  }
  if (copy != nullptr && !MakeTrack(copy, nWantDepths)) {
    SHMKorvelClear(copy);
    copy = nullptr;
  }
  DepthOffset = depthOffset;
  return copy;
}

POINT *GetFTCTrack(void *pSelection, int *pnCount) {
  const auto *sel = static_cast<const ContourSelection *>(pSelection);
  const int count = sel != nullptr && sel->outputPositions != nullptr ? sel->outputCount : 0;
  if (pnCount != nullptr) *pnCount = count;
  return count > 0 ? sel->outputPositions : nullptr;
}

int *GetFTCTrackDepths(void *pSelection, int *pnCount) {
  auto *sel = static_cast<ContourSelection *>(pSelection);
  const bool have = sel != nullptr && sel->rawDepths != nullptr && sel->outputDepths != nullptr && sel->outputCount > 0;
  if (pnCount != nullptr) *pnCount = have ? sel->outputCount : 0;
  if (!have) return nullptr;
  // The water-level offset may take a shallow point below the surface: it then reads 0.
  for (int i = 0; i < sel->outputCount; ++i) {
    const S32 d = sel->rawDepths[i] + 10 * DepthOffset;
    sel->outputDepths[i] = d < 0 ? 0 : d;
  }
  return sel->outputDepths;
}

int IsFTCTrackContinuous(void *selection) {
  const auto *sel = static_cast<const ContourSelection *>(selection);
  return sel != nullptr ? sel->closed : 0;
}
