// One code-block of one band over bytes in memory, with an image record and
// a coefficient area, for tests and fuzzing of the code-block decoder.
#pragma once

#include <vector>

#include "jp2_adt_mq_decoder.h"
#include "jp2_bits.h"

struct OneBlock {
  Reader reader;
  JP2_Image *img = nullptr;
  JP2_Resolution res{};
  JP2_Precinct prec{};
  JP2_Band *bands = nullptr;
  JP2_Tile_Component tc{};
  U32 w, h;
  // style: the code-block style bits (bypass 1, reset 2, termination 4,
  // vertically causal 8, predictable 16, segmentation symbols 32).
  OneBlock(Bytes data, U32 width, U32 height, U8 style, S32 planes, U32 passes, const std::vector<S32> &segments)
      : reader(data), w(width), h(height) {
    JP2_Memory *mem = reader.mem;
    JP2_Image_New(&img, mem, 1);
    res.bands = 1;
    res.xcb = res.ycb = 6;
    res.bx1[0] = prec.x1 = w;
    res.by1[0] = prec.y1 = h;
    tc.reversible = 1;
    tc.wide = 1;
    tc.bypass = style & 1;
    tc.reset = style >> 1 & 1;
    tc.term_all = style >> 2 & 1;
    tc.vcausal = style >> 3 & 1;
    tc.segsym = style >> 5 & 1;
    JP2_Band_Array_New(&bands, mem, &res, &prec);
    JP2_Band &b = bands[0];
    b.mb = 30;
    JP2_Block_Array_New(&b.blocks, mem, &tc, &b, 1, 64, 64);
    b.bitplanes[0] = planes;
    JP2_Block_Array_Add_Passes_Read(b.blocks, 0, passes);
    JP2_Block_Array_Set_Code_Length(b.blocks, 0, 0, static_cast<S32>(data.size()));
    for (size_t s = 0; s < segments.size() && s < b.blocks->slots; ++s)
      JP2_Block_Array_Add_Segment_Length(b.blocks, 0, static_cast<U32>(s), segments[s]);
    img->coef_entries = static_cast<U32>(JP2_EBCOT_Area_Entries(w, h));
    img->coef = JP2_Alloc_Array<U32>(mem, 2 * S64{img->coef_entries});
  }
  ~OneBlock() {
    JP2_Memory_Free(reader.mem, &img->coef);
    JP2_Band_Array_Delete(&bands, reader.mem, 1);
    JP2_Image_Delete(&img, reader.mem);
  }
  S32 decode() {
    return JP2_EBCOT_Decode_Block(img, &tc, bands, 0, img->zc_ll, 1, reader.mem, reader.cache);
  }
  // The decoded value of row y, column x.
  S32 value(U32 x, U32 y) const {
    return static_cast<S32>(img->coef[((static_cast<U64>(y / 4 + 1) * (w + 2) + x + 1) * 4 + y % 4) * 2 + 1]);
  }
  U32 state(U32 x, U32 y) const {
    return img->coef[((static_cast<U64>(y / 4 + 1) * (w + 2) + x + 1) * 4 + y % 4) * 2];
  }
};
