// Blocks of node records from the input refined into meshes for the 3-D
// view: both trees through RefineTileMesh_Fix and RefineTileStrip_Fix with
// a camera, screen error and capacity from the first bytes. The counts stay
// within the capacities and every index names a vertex written.
#include <cstring>
#include <vector>

#include "CDamCamera.h"
#include "CDamTile.h"
#include "DAMLIB/damlib.h"
#include "dam_fuzz.h"

using damfuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 4) return 0;
  damfuzz::SetUpOnce();
  damfuzz::gInput = data + 4;
  damfuzz::gInputSize = size - 4;
  DamTile *t = damfuzz::NewInputTile(data[0] & 1);
  // A loaded tile's deepest level is at most kDamMaxLevel (the loader refuses
  // more): texture shift from 13 down to 2.
  t->maxLevel = static_cast<uint16_t>((data[0] >> 3) % (kDamMaxLevel + 1));
  DamTile_SetRadii(t, 0);
  DamCamera_DamCamera(&gDamCamera);
  gDamCamera.screenError = static_cast<int8_t>(data[1]);
  gDamCamera.pos[0] = static_cast<int8_t>(data[2]) * 4096;
  gDamCamera.pos[2] = static_cast<int8_t>(data[3]) * 512;
  const uint32_t capacity = 3u * (data[3] & 0x7F) + (data[1] & 3);
  const DamLoadBlockFn previous = SetLoadBlockCallback(damfuzz::InputBlock);
  std::vector<int32_t> v(3 * (capacity + 1)), w(capacity + 1), tex(2 * (capacity + 1));
  const int n = DamTile_RefineTileMesh_Fix(t, v.data(), w.data(), tex.data(), capacity);
  Require(n >= 0 && static_cast<uint32_t>(n) <= capacity && n % 3 == 0);
  for (int i = 0; i < n; ++i) Require(w[i] >= 0);
  const uint32_t indexCapacity = 2 * capacity;
  std::vector<int32_t> idx(indexCapacity + 1);
  int32_t count = -1;
  const int fresh = DamTile_RefineTileStrip_Fix(t, v.data(), nullptr, tex.data(), capacity, idx.data(),
                                                indexCapacity, &count);
  Require(fresh >= 0 && static_cast<uint32_t>(fresh) <= capacity);
  Require(count >= 0 && static_cast<uint32_t>(count) <= indexCapacity && count % 3 == 0);
  for (int i = 0; i < count; ++i) Require(idx[i] >= 0 && idx[i] < fresh);
  SetLoadBlockCallback(previous);
  damfuzz::FreeInputTile(t);
  return 0;
}
