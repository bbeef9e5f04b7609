// Contour following: the selection records the navigation task holds, their
// copies, the selection picture and highlight switches, and a track's
// points and depths in the form the autopilot takes. Tracing a contour
// across the depth tiles is not available yet: a request that needs a new
// trace gives no track, and no data set claims to support contour following.
#include <cmath>
#include <cstring>

#include "lakechart/cl_geo.h"
#include "lakechart/cl_image.h"
#include "lakechart/cl_korvel.h"
#include "lakechart/cl_malloc.h"
#include "lakechart/cl_track.h"
#include "lakechart/shm_korvel.h"

ContourSelection *KorvelCreateSelectionImage = nullptr;

namespace {

constexpr int kReOffset = 5;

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
bool MakeTrack(ContourSelection *sel, double offset, int knotWindow, int smoothing) {
  sel->offset = offset;
  sel->knotWindow = knotWindow;
  sel->smoothing = smoothing;
  OffsetTrackPoints(sel);
  if (sel->offsetPoints == nullptr) return false;
  const int count = ReSampleToOriginalSpacing(sel->offsetCount, &sel->offsetPoints, sel->maxPoints);
  sel->outputPositions = Allocate<POINT>(count);
  if (sel->outputPositions == nullptr) {
    Release(sel->offsetPoints);
    return false;
  }
  for (int i = 0; i < count; ++i) {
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

// Needs the tracer to keep its promise, so it is only made once that exists.
BOOLEAN IsFTCCompatible(void) { return FALSE; }

void *SHMKorvelRequestTrack(void *pSelection, int nOption, double /*dLongitude*/, double /*dLatitude*/,
                            double /*dUnused1*/, double /*dUnused2*/, double dOffsetMetres, int nWidth, int nUnused,
                            int /*nOne*/) {
  KorvelCreateSelectionImage = nullptr;
  const auto *sel = static_cast<const ContourSelection *>(pSelection);
  if (sel == nullptr || nOption != kReOffset) return nullptr;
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
    std::memcpy(copy->crossing, sel->crossing, sizeof(CL_POINT) * static_cast<size_t>(sel->crossingCount));
  }
  copy->state = 4;
  if (!MakeTrack(copy, dOffsetMetres, nWidth, nUnused)) {
    SHMKorvelClear(copy);
    return nullptr;
  }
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
