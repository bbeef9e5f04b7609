// The bands of one precinct: the part of each band it covers, the code-block
// grid there, and the per-block words the packet headers fill.
#include <algorithm>

#include "jp2_internal.h"

// With three bands the precinct's coordinates are halved to band scale and slots 1 to 3 are used;
// a single band keeps the scale and slot 0. A precinct from 256 to 512 on a band from 0 to 100
// becomes 100 to 100, which is empty and gets no blocks.
S32 _JP2_Band_Array_Initialise(JP2_Band *bands, const JP2_Resolution *res, const JP2_Precinct *prec) {
  S32 n = res->bands;
  U32 shift = n == 3 ? 1 : 0;
  for (S32 b = 0; b < n; ++b) {
    JP2_Band &band = bands[b];
    S32 slot = n == 3 ? b + 1 : 0;
    auto clamp = [](U32 v, U32 lo, U32 hi) { return std::min(std::max(v, lo), hi); };
    band.x0 = clamp(prec->x0 >> shift, res->bx0[slot], res->bx1[slot]);
    band.x1 = clamp(prec->x1 >> shift, res->bx0[slot], res->bx1[slot]);
    band.y0 = clamp(prec->y0 >> shift, res->by0[slot], res->by1[slot]);
    band.y1 = clamp(prec->y1 >> shift, res->by0[slot], res->by1[slot]);
    band.across = band.down = 0;
    if (band.x0 < band.x1 && band.y0 < band.y1) {
      // The grid starts at the block edge at or before x0: xcb = 6, x0 = 100, x1 = 200 gives gx =
      // 64, an end of 256 and across = 3. U64 keeps the rounding up from wrapping near the top of
      // the range.
      band.gx = (band.x0 >> res->xcb) << res->xcb;
      band.gy = (band.y0 >> res->ycb) << res->ycb;
      band.across = static_cast<U32>(((((U64{band.x1} - 1) >> res->xcb) + 1) << res->xcb) - band.gx) >> res->xcb;
      band.down = static_cast<U32>(((((U64{band.y1} - 1) >> res->ycb) + 1) << res->ycb) - band.gy) >> res->ycb;
    }
  }
  return JP2_OK;
}

S32 _JP2_Band_Array_Allocate_Extra_Buffers(JP2_Band *bands, JP2_Memory *mem, const JP2_Resolution *res) {
  // One block for the precinct: each band's per-block words and the storage
  // of its two tag trees, so that its packet headers allocate nothing.
  S64 total = 0, words = 0;
  for (S32 b = 0; b < res->bands; ++b) {
    S64 n = S64{bands[b].across} * bands[b].down;
    total += n;
    if (n > 0)
      words += 2 * n + 2 * JP2_Tag_Storage_Words(static_cast<S32>(bands[b].across), static_cast<S32>(bands[b].down));
  }
  if (total == 0) return JP2_OK;
  // Both sums are held in S64, so these limits are tested before anything is narrowed or
  // allocated.
  if (total > 0x7FFFFFFF / 8 || words > 0x7FFFFFF0 / 4) return JP2_ERR_MEMORY;
  S32 *block = JP2_Alloc_Array<S32>(mem, words);
  if (!block) return JP2_ERR_MEMORY;
  for (S32 b = 0; b < res->bands; ++b) {
    JP2_Band &band = bands[b];
    S64 n = S64{band.across} * band.down;
    // Set even for an empty band, so that bands[0].first_layer is the start of the block, which
    // the free function relies on.
    band.first_layer = block;
    band.bitplanes = block + n;
    block += 2 * n;
    if (n == 0) continue;
    S32 w = static_cast<S32>(band.across), h = static_cast<S32>(band.down);
    S64 tree = JP2_Tag_Storage_Words(w, h);
    JP2_Tag_Lend_Storage(&band.inclusion, block, w, h);
    JP2_Tag_Lend_Storage(&band.zero_planes, block + tree, w, h);
    block += 2 * tree;
  }
  return JP2_OK;
}

S32 _JP2_Band_Array_Free_Extra_Buffers(JP2_Band *bands, JP2_Memory *mem) {
  // The first band's words start the shared block.
  if (!bands[0].first_layer) return JP2_OK;
  return JP2_Memory_Free(mem, &bands[0].first_layer);
}

// With no bands this succeeds and leaves *out null, which JP2_Band_Array_Delete accepts.
S32 JP2_Band_Array_New(JP2_Band **out, JP2_Memory *mem, const JP2_Resolution *res, const JP2_Precinct *prec) {
  *out = nullptr;
  if (res->bands <= 0) return JP2_OK;
  auto *bands = JP2_Alloc_Array<JP2_Band>(mem, res->bands);
  if (!bands) return JP2_ERR_MEMORY;
  _JP2_Band_Array_Initialise(bands, res, prec);
  if (_JP2_Band_Array_Allocate_Extra_Buffers(bands, mem, res) != 0) {
    // The extra buffers fail only without a block of their own, so the array is all there is to
    // free.
    JP2_Memory_Free(mem, &bands);
    return JP2_ERR_MEMORY;
  }
  *out = bands;
  return JP2_OK;
}

// The trees go before the shared block that lends them storage, and the array goes last because it
// holds the block's pointer. The first failure stops the work and is returned. count must not
// exceed the number of bands allocated.
S32 JP2_Band_Array_Delete(JP2_Band **bands, JP2_Memory *mem, S32 count) {
  if (!*bands) return JP2_OK;
  for (S32 b = 0; b < count; ++b) {
    JP2_Band &band = (*bands)[b];
    S32 rc = JP2_Block_Array_Delete(&band.blocks, mem);
    if (rc == 0) rc = JP2_Tag_Free_Tree(&band.inclusion, mem);
    if (rc == 0) rc = JP2_Tag_Free_Tree(&band.zero_planes, mem);
    if (rc != 0) return rc;
  }
  S32 rc = _JP2_Band_Array_Free_Extra_Buffers(*bands, mem);
  if (rc != 0) return rc;
  return JP2_Memory_Free(mem, bands);
}
