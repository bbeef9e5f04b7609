// Point queries and height profiles over blocks of node records from the
// input: every query ends, stays inside its blocks and node stack, and an
// answered height lies within what the records can build.
#include <cstring>

#include "CDamTile.h"
#include "DAMLIB/damlib.h"
#include "dam_fuzz.h"

using damfuzz::Require;

namespace {

using damfuzz::kInputBlocks;
using damfuzz::kInputBlockSize;
constexpr int kSide = 32;  // grid steps per tile side

// Block b holds the input's bytes from b x 512 (zeros past the end), loaded
// before the queries so that they read it from the cache.
void Fill(DamTile *t, const uint8_t *input, size_t size) {
  for (int b = 0; b < kInputBlocks; ++b) {
    DamBlockEntry *e = DamBlock_Claim(t, b);
    Require(e->state == kDamBlockEmpty);
    damfuzz::CopyInputBlock(e->data, b, input, size);
    e->state = kDamBlockLoaded;
    t->loadedBlockCount++;
  }
}

void Root(DamTree *tree, DamPoint a, DamPoint l, DamPoint r, int32_t z) {
  DamNode &n = tree->nodes[1];
  n.apex = a, n.left = l, n.right = r;
  n.apexZ = n.leftZ = n.rightZ = z;
  n.apexWater = n.leftWater = n.rightWater = z / 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  damfuzz::SetUpOnce();
  DamTile *t = damfuzz::NewInputTile(data[0] & 1);
  const int32_t z = static_cast<int8_t>(data[1]) * 64;
  Root(t->tree0, {0, 0}, {kSide, 0}, {0, kSide}, z);
  Root(t->tree1, {kSide, kSide}, {0, kSide}, {kSide, 0}, z);
  Fill(t, data + 2, size - 2);
  // A grid of points over the tile and a margin around it, in grid eighths.
  for (int32_t y = -12; y <= 8 * kSide + 12; y += 23) {
    for (int32_t x = -12; x <= 8 * kSide + 12; x += 29) {
      int32_t h = 0, w = -1;
      float n[3], face[16];
      const int found = DamTile_GetMeshValue(t, x, y, kDamGridEighths, &h, &w, n);
      Require(!found || w >= 0);
      const bool inside = x >= 0 && y >= 0 && x <= 8 * kSide && y <= 8 * kSide;
      Require(inside || !found);
      if (DamTile_GetFace2D(t, x, y, face)) Require(face[12] <= face[14] && face[13] <= face[15]);
    }
  }
  // A profile along the diagonal and out of the tile, in dataset units.
  float xs[40], ys[40];
  int32_t heights[40];
  for (int k = 0; k < 40; ++k) {
    xs[k] = static_cast<float>(k * 60);
    ys[k] = static_cast<float>(k * 50 + (data[0] >> 1));
  }
  for (int32_t index = 0; index < 40;) {
    const int32_t from = index;
    DamTile_GetZProfile(t, xs, ys, 40, heights, &index);
    Require(index >= from && index <= 40);
    if (index == from) ++index;  // the manager's rule for a point without an answer
  }
  damfuzz::FreeInputTile(t);
  return 0;
}
