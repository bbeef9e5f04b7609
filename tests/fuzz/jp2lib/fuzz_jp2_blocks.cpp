// One code-block from random bytes: the first bytes choose the block's size,
// code-block style, band orientation, transform, ROI shift, coded bit-planes,
// passes read, the bytes the layer claims and the segment lengths; the rest
// is the block's coded data. Every block allocated must come back.
#include <cstdint>
#include <cstdlib>

#include "jp2_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 9) return 0;
  U32 w = 1 + (data[0] & 63), h = 1 + (data[1] & 63);
  U8 style = data[2] & 63;
  S32 planes = data[3] % 40;
  U32 passes = data[4];
  U8 roi = data[5] % 12;
  U32 segments = 1 + data[6] % 60;
  const U8 *p = data + 7, *end = data + size;
  std::vector<S32> lengths;
  for (U32 s = 0; s < segments && p + 1 < end; ++s, p += 2) lengths.push_back((p[0] << 8 | p[1]) % 600);
  Bytes coded(p, end);
  OneBlock b(coded, w, h, style, planes, passes, lengths);
  b.tc.roi_shift = roi;
  b.tc.reversible = data[2] >> 6 & 1;
  b.tc.wide = data[2] >> 7;
  b.bands[0].step_gain = 0.5f;
  b.bands[0].fixed_step_gain = 1 << 20;
  // The layer may claim more bytes than there are.
  S32 claimed = static_cast<S32>(coded.size()) + (data[8] & 1 ? data[7] : 0);
  JP2_Block_Array_Set_Code_Length(b.bands[0].blocks, 0, 0, claimed);
  const U8 *tables[3] = {b.img->zc_ll, b.img->zc_hl, b.img->zc_hh};
  long live = b.reader.alloc.live;
  if (JP2_EBCOT_Decode_Block(b.img, &b.tc, b.bands, 0, tables[data[1] >> 6 == 3 ? 2 : data[1] >> 6], 1,
                             b.reader.mem, b.reader.cache) != 0)
    std::abort();
  if (b.reader.alloc.live != live) std::abort();
  return 0;
}
