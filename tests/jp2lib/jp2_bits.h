// A packet-header bit reader over bytes in memory, for tests and fuzzing.
#pragma once

#include "jp2_internal.h"
#include "jp2_streams.h"

// A bit reader over bytes in memory, through the decoder's own cache.
struct Reader {
  MemInput in;
  CountingAlloc alloc;
  JP2_Memory *mem = nullptr;
  JP2_Read_Data *rd = nullptr;
  JP2_Cache *cache = nullptr;
  JP2_Read_Bits *rb = nullptr;
  explicit Reader(Bytes data) {
    in.data = std::move(data);
    JP2_Memory_New(&mem, count_malloc, &alloc, count_free, &alloc);
    JP2_Read_Data_New(&rd, mem, mem_read, &in);
    JP2_Cache_New(&cache, mem, rd, 1, JP2_CACHE_BLOCK, nullptr);
    JP2_Read_Bits_New(&rb, mem, cache);
    JP2_Read_Bits_Set_Position(rb, 0);
  }
  ~Reader() {
    JP2_Read_Bits_Delete(&rb, mem);
    JP2_Cache_Delete(&cache);
    JP2_Read_Data_Delete(&rd, mem);
    JP2_Memory_Delete(&mem);
  }
};

// The bands (1 or 3) of one precinct, each of w x h code-blocks of 32 x 32,
// with their code-block arrays.
struct PrecinctBands {
  CountingAlloc alloc;
  JP2_Memory *mem = nullptr;
  JP2_Resolution res{};
  JP2_Precinct prec{};
  JP2_Band *bands = nullptr;
  JP2_Tile_Component tc{};
  S32 count;
  long base = 0;  // blocks live before the bands
  PrecinctBands(S32 nbands, U32 w, U32 h, S32 mb, U8 bypass, U8 term_all, U32 layers) : count(nbands) {
    JP2_Memory_New(&mem, count_malloc, &alloc, count_free, &alloc);
    base = alloc.live;
    res.bands = nbands;
    res.xcb = res.ycb = 5;
    for (int s = 0; s < 4; ++s) {
      res.bx1[s] = 32 * w;
      res.by1[s] = 32 * h;
    }
    // Three bands halve the precinct's bounds.
    prec.x1 = (nbands == 3 ? 64 : 32) * w;
    prec.y1 = (nbands == 3 ? 64 : 32) * h;
    JP2_Band_Array_New(&bands, mem, &res, &prec);
    tc.bypass = bypass;
    tc.term_all = term_all;
    for (S32 b = 0; bands && b < nbands; ++b) {
      bands[b].mb = mb;
      JP2_Block_Array_New(&bands[b].blocks, mem, &tc, &bands[b], layers, 32, 32);
    }
    prec.bands = bands;
  }
  ~PrecinctBands() {
    JP2_Band_Array_Delete(&bands, mem, count);
    JP2_Memory_Delete(&mem);
  }
};
