/*
 * Decides in integer arithmetic which parts of the terrain can be seen. DamCamera_SetViewDirection
 * builds the side planes from the direction and the half angles, so it must run again after an
 * angle changes; the position is not part of the planes and may move freely. Tile and super-tile
 * tests fill a missing summary in the shared gDatasetMgr and pass through summaryTest to boxTest,
 * where the planes and the distance limit are applied.
 */
#include "CDamCamera.h"

#include <cmath>
#include <cstdlib>

#include "CDatasetMgr.h"
#include "DamAngle.h"

DamCamera gDamCamera = [] {
  DamCamera c;
  DamCamera_DamCamera(&c);
  return c;
}();

namespace {

// x 64, halves away from zero.
int32_t sixtyFour(float v) { return static_cast<int32_t>(v > 0 ? 64.0f * v + 1.0f - 0.5f : 64.0f * v - 0.5f); }

// The length as the camera has always measured it: the squares summed in
// single precision, the root in double.
double lengthOf(float x, float y, float z) { return std::sqrt(static_cast<double>(x * x + y * y + z * z)); }

// Negative values round down, not towards zero: -1 shifted by 6 stays -1.
int32_t shift(int64_t v, int bits) { return static_cast<int32_t>(v >> bits); }

int boxTest(const DamCamera *c, int64_t cx, int64_t cy, int64_t cz, int64_t hx, int64_t hy, int64_t h, damFixed maxDist) {
  // Inverted bounds (a corrupt record) count as no extent at all.
  if (hx <= 0 || hy <= 0) return 0;
  // 64 bits: h x h overflows 32 for tall, narrow tiles at high exaggeration.
  const int64_t r = hx + (h * h / hx) * 128;
  // With the half height H = 16h, r is hx + H²/(2hx), an upper estimate of the root of hx² + H²
  // apart from rounding. For hx 800 and h 100 it is 800 + 12 x 128 = 2336, against a true 1789.
  // 91/64 is just over the root of 2, for the box's diagonal, and the planes are about 16 long,
  // hence the shift by 2 and not 6.
  const int64_t bound = (91 * r) >> 2;
  const int64_t q[3] = {cx - c->pos[0], cy - c->pos[1], cz - c->pos[2]};
  for (const int32_t *p : c->planes) {
    // The normals point outwards, so a box is dropped only when its whole bounding sphere is
    // beyond one plane. One near a corner of the view may pass although it is hidden.
    if (bound < p[0] * q[0] + p[1] * q[1] + p[2] * q[2]) return 0;
  }
  if (maxDist <= 0) return 1;
  // The distance is the sum of the axis offsets, which is never below the straight line: offsets
  // 300 and 400 count as 700, not 500.
  return std::llabs(q[0]) + std::llabs(q[1]) + std::llabs(q[2]) - ((91 * r) >> 6) <= maxDist;
}

int summaryTest(const DamCamera *c, const TileFixInfo &t, damFixed maxDist) {
  const int64_t e = c->vertExag;
  const int64_t hx = (static_cast<int64_t>(t.x1) - t.x0) >> 1, hy = (static_cast<int64_t>(t.y1) - t.y0) >> 1;
  // With e = 64 and heights 10 to 30, h is 5 and the centre 160, eight times the mean. The half
  // height on the centre's scale is 80, the 16h that boxTest reckons with.
  const int64_t h = (e * (static_cast<int64_t>(t.zMax) - t.zMin)) >> 8;
  return boxTest(c, (static_cast<int64_t>(t.x0) + t.x1) >> 1, (static_cast<int64_t>(t.y0) + t.y1) >> 1,
                 (e * (static_cast<int64_t>(t.zMin) + t.zMax)) >> 4, hx, hy, h, maxDist);
}

}  // namespace

void DamCamera_DamCamera(DamCamera *c) {
  *c = DamCamera{};
  // The planes stay zero until DamCamera_SetViewDirection is called, and zero planes reject no
  // box.
  c->pos[2] = 2000;
  c->viewDir[1] = 64;
  c->halfFovH = 43;
  c->halfFovV = 21;
  c->vertExag = 64;
  c->screenError = 24;
  c->projDist = 4800;
  c->lightDir[0] = 0.57735026f;
  c->lightDir[1] = -0.57735026f;
  c->lightDir[2] = 0.57735026f;
  c->spareFactor = 0.25f;
  c->sceneScale = 256;
}

void DamCamera_SetViewDirection(DamCamera *c, float dx, float dy, float dz) {
  // The sine and cosine tables are read below, so they must be filled first.
  InitCosSinTables();
  float v[3] = {dx, dy, dz};
  const double n = lengthOf(dx, dy, dz);
  if (n != 0.0 && n != 1.0) {
    const float inv = static_cast<float>(1.0 / n);
    for (float &f : v) f *= inv;
  }
  const int32_t V[3] = {sixtyFour(v[0]), sixtyFour(v[1]), sixtyFour(v[2])};
  // The side vector lies in the ground plane; straight up or down it is -x.
  float r[2] = {-1.0f, 0.0f};
  if (dx != 0.0f || dy != 0.0f) {
    r[0] = dy;
    r[1] = -dx;
    const double h = lengthOf(dx, dy, 0.0f);
    if (h != 0.0 && h != 1.0) {
      const float inv = static_cast<float>(1.0 / h);
      r[0] *= inv;
      r[1] *= inv;
    }
  }
  const int32_t R[3] = {sixtyFour(r[0]), sixtyFour(r[1]), 0};
  // U is the cross product of R and V; both are x 64, so the shift by 6 brings it back to x 64.
  // Looking along +y, V = (0, 64, 0) and R = (64, 0, 0) give U = (0, 0, 64).
  const int32_t U[3] = {shift(static_cast<int64_t>(V[2]) * R[1], 6), shift(-(static_cast<int64_t>(V[2]) * R[0]), 6),
                        shift(static_cast<int64_t>(V[1]) * R[0] - static_cast<int64_t>(V[0]) * R[1], 6)};
  const int hi = c->halfFovH & 511, vi = c->halfFovV & 511;
  const int64_t sH = sinTable[hi], cH = cosTable[hi], sV = sinTable[vi], cV = cosTable[vi];
  for (int k = 0; k < 3; ++k) {
    c->viewDir[k] = V[k];
    // Planes 0 and 1 bound the view on the sides of -R and +R, planes 2 and 3 on those of +U and
    // -U.
    c->planes[0][k] = shift(-sH * V[k] - cH * R[k], 8);
    c->planes[1][k] = shift(-sH * V[k] + cH * R[k], 8);
    c->planes[2][k] = shift(-sV * V[k] + cV * U[k], 8);
    c->planes[3][k] = shift(-sV * V[k] - cV * U[k], 8);
  }
}

void DamCamera_SetLightDir(DamCamera *c, float x, float y, float z) {
  const double n = lengthOf(x, y, z);
  // A zero vector cannot be scaled and is stored as it is.
  const bool scale = n != 0.0 && n != 1.0;
  c->lightDir[0] = scale ? static_cast<float>(x / n) : x;
  c->lightDir[1] = scale ? static_cast<float>(y / n) : y;
  c->lightDir[2] = scale ? static_cast<float>(z / n) : z;
}

int DamCamera_BoxIsInViewFrustum(DamCamera *c, const damFixed centre[3], int32_t hx, int32_t hy, int32_t h,
                                 damFixed maxDist) {
  return boxTest(c, centre[0], centre[1], centre[2], hx, hy, h, maxDist);
}

int DamCamera_TileIsInViewFrustum(DamCamera *c, int32_t i, damFixed maxDist) {
  DatasetMgr *m = &gDatasetMgr;
  if (i < 0 || i >= m->tileCount) return 0;
  // The summary is worked out on first use, after the index check, since the call writes to that
  // slot.
  if (!m->tileFix[i].valid) DatasetMgr_InitTileInfoFix(m, i);
  return summaryTest(c, m->tileFix[i], maxDist);
}

int DamCamera_SuperTileIsInViewFrustum(DamCamera *c, int32_t j, damFixed maxDist) {
  DatasetMgr *m = &gDatasetMgr;
  if (j < 0 || j >= m->superTileCount) return 0;
  if (!m->superTileFix[j].valid) DatasetMgr_InitSupertileInfoFix(m, j);
  return summaryTest(c, m->superTileFix[j], maxDist);
}

int DamCamera_GetTilesInViewFrustum(DamCamera *c, int32_t maxDist, int32_t *list, int max) {
  const DatasetMgr *m = &gDatasetMgr;
  // A result equal to max may mean that the list was cut short.
  int count = 0;
  if (m->superTileCount == 0) {
    for (int i = 0; i < m->tileCount && count < max; ++i) {
      if (DamCamera_TileIsInViewFrustum(c, i, maxDist)) list[count++] = i;
    }
    return count;
  }
  for (int j = 0; j < m->superTileCount && count < max; ++j) {
    // Dropping a super-tile skips its tiles untested, which is right only while its bounds enclose
    // theirs.
    if (!DamCamera_SuperTileIsInViewFrustum(c, j, maxDist)) continue;
    int64_t first, end;
    DatasetMgr_SuperTileRange(m, j, &first, &end);
    for (int64_t i = first; i < end && count < max; ++i) {
      if (DamCamera_TileIsInViewFrustum(c, static_cast<int32_t>(i), maxDist)) list[count++] = static_cast<int32_t>(i);
    }
  }
  return count;
}
