// Band buffers: the samples of one band of one resolution of a
// tile-component, served line by line while only one row of code-blocks of
// the band is held; code-blocks are decoded when their row is reached and
// only where they touch the decode window.
#include <algorithm>
#include <cstring>

#include "jp2_internal.h"

namespace {
// Each 9/7 split scales its low half by this factor and its high half by the inverse; the band
// gains below fold that scaling into the quantiser steps.
constexpr float K = 1.2301741f;
// Samples added on each side of the decode window so that the synthesis filters find real
// neighbours at its edges.
constexpr U32 WINDOW_MARGIN = 5;
}  // namespace

// Shared, reference-counted state of one band. The lines array holds one block row at a time,
// max_h lines of stride samples, and prow and brow name the row it was filled from.
struct JP2_Band_Buffer {
  U8 *lines;
  U32 prow, brow;
  S32 ready;
  // The column is the running horizontal place of the next block within a line; row_height tells
  // Get_Next_Line when the held row is used up.
  U32 column, row_height;
  U32 max_w, max_h, max_across;
  U32 stride;  // samples a line
  // Both are in band coordinates, and bottom is exclusive.
  U32 bottom, top;
  // One counts lines over the whole band, the other within the held block row; they advance
  // together.
  U32 current, line_in_row;
  S32 zero_filled;
  // The window is half open: wl and wt are inside, wr and wb are just outside.
  U32 wl, wr, wt, wb;
  U32 first_prow, first_brow, first_line_in_row, first_row_top;
  U32 tile, comp, res, band;
  JP2_Tile *t;
  JP2_Tile_Component *tc;
  JP2_Resolution *r;
  float gain;
  const U8 *sig;
  S32 refs;
  U32 sample_bytes;  // 4 for floats and wide integers, 2 for 16-bit samples
  U32 margin;        // samples before each line's first one
  U32 decoded;
};

namespace {
// Precincts lie row by row in one array. Null means the precinct contributes no blocks to this
// band, so callers skip it.
JP2_Band *band_of(const JP2_Band_Buffer *bb, U32 prow, U32 i) {
  JP2_Precinct &p = bb->r->precincts[static_cast<U64>(prow) * bb->r->across + i];
  if (!p.bands) return nullptr;
  JP2_Band *band = &p.bands[bb->band];
  return band->blocks ? band : nullptr;
}

float gain_factor(const JP2_Tile_Component &tc, const JP2_Resolution &r, U32 res, U32 band) {
  // Reversible components need no scaling, and the lowest band gets its whole factor from the gain
  // accumulated by the caller.
  if (tc.reversible || res == 0) return 1.0f;
  bool wide = r.trx1 - r.trx0 > 1, tall = r.try1 - r.try0 > 1;
  // Split both ways, the low and high factors cancel for bands 0 and 1, while band 2 is high both
  // ways and gets 1/(K*K), about 0.661.
  if (wide && tall) return band == 2 ? 1.0f / (K * K) : 1.0f;
  if (wide) return band == 1 ? K : 1.0f / K;
  if (tall) return band == 0 ? K : 1.0f / K;
  return 1.0f;
}

// Visits every code-block of the band in scan order: precinct rows, their
// precincts, block rows, blocks. The visitor answers false to stop.
template <typename Visit>
void each_block(const JP2_Band_Buffer *bb, Visit visit) {
  for (U32 pr = 0; pr < bb->r->down; ++pr)
    for (U32 i = 0; i < bb->r->across; ++i) {
      JP2_Band *band = band_of(bb, pr, i);
      if (!band) continue;
      for (U32 n = 0; n < band->across * band->down; ++n)
        if (!visit(pr, *band, n)) return;
    }
}

// Precincts side by side may differ in block rows, so the largest count decides; decode_row passes
// over those that have run out.
U32 block_rows(const JP2_Band_Buffer *bb, U32 prow) {
  U32 rows = 0;
  for (U32 i = 0; i < bb->r->across; ++i)
    if (JP2_Band *band = band_of(bb, prow, i)) rows = std::max(rows, band->down);
  return rows;
}

void fill_steps(JP2_Band &band, float gain) {
  // A nonzero fixed_step_gain marks the steps as done, so the gain is applied once and not again
  // for every block.
  if (band.fixed_step_gain != 0) return;
  band.step_gain = band.step * gain;
  // Rounds to nearest: a step of 1000 with gain 0.661 gives 661.5 and is stored as 661. The limit
  // is tested before the cast because converting an out-of-range value to S32 is undefined.
  double fixed = static_cast<double>(static_cast<float>(band.fixed_step) * gain) + 0.5;
  band.fixed_step_gain = fixed >= 2147483647.0 ? 0x7FFFFFFF : static_cast<S32>(fixed);
}

void copy_block(JP2_Band_Buffer *bb, const JP2_Image *img, U32 w, U32 h) {
  const U32 *values = img->coef + 1;
  // Whole stripes of four lines are written, so a block of height 5 fills 8 lines; max_h is
  // rounded up to match.
  for (U32 s = 0; s < (h + 3) / 4; ++s)
    for (U32 c = 0; c < w; ++c)
      for (U32 r = 0; r < 4; ++r) {
        // Coefficients lie in stripes of four, two words an entry, with a border stripe above and
        // a border column on each side. For w = 64 the first sample is values[(66 + 1) * 4 * 2],
        // which is values[536].
        U32 v = values[((static_cast<U64>(s + 1) * (w + 2) + c + 1) * 4 + r) * 2];
        U64 at = static_cast<U64>(4 * s + r) * bb->stride + bb->margin + bb->column + c;
        if (bb->sample_bytes == 4) {
          std::memcpy(bb->lines + at * 4, &v, 4);
        } else {
          U16 low = static_cast<U16>(v);
          std::memcpy(bb->lines + at * 2, &low, 2);
        }
      }
}

// Decodes the code-blocks of the current block row that touch the window
// into the line buffer; precinct rows without code-blocks are passed over.
S32 decode_row(JP2_Band_Buffer *bb, JP2_Decomp *h) {
  for (;;) {
    // Blocks outside the window or without passes are never copied, so they must read as zeros and
    // not as the previous row.
    std::memset(bb->lines, 0, static_cast<size_t>(bb->max_h) * bb->stride * bb->sample_bytes);
    bb->column = 0;
    bb->zero_filled = 1;
    bool area = false;
    for (U32 i = 0; i < bb->r->across; ++i) {
      JP2_Band *band = band_of(bb, bb->prow, i);
      if (!band || bb->brow >= band->down) continue;
      for (U32 c = 0; c < band->across; ++c) {
        U32 n = bb->brow * band->across + c;
        U32 x, y, w, bh;
        JP2_Block_Array_Get_Position(band->blocks, n, &x, &y, &w, &bh);
        // Blocks clipped to nothing don't count as area, so a row made only of them is passed over
        // like a missing one.
        if (w == 0 || bh == 0) continue;
        area = true;
        bool outside = x >= bb->wr || x + w <= bb->wl || y >= bb->wb || y + bh <= bb->wt;
        if (!outside && JP2_Block_Array_Get_Passes_Read(band->blocks, n) > 0) {
          fill_steps(*band, bb->gain);
          S32 rc = JP2_EBCOT_Decode_Block(h->image, bb->tc, band, n, bb->sig, bb->t->layers, h->mem, h->cache);
          if (rc != 0) return rc;
          copy_block(bb, h->image, w, bh);
          ++bb->decoded;
        }
        bb->row_height = bh;
        // Skipped blocks advance the column too, which keeps the following ones at their true
        // place in the line.
        bb->column += w;
      }
    }
    // The last precinct row ends the search even when it is empty, leaving a zeroed buffer.
    if (area || bb->prow + 1 >= bb->r->down) break;
    ++bb->prow;
    bb->brow = 0;
  }
  bb->ready = 1;
  return JP2_OK;
}
}  // namespace

S32 JP2_Band_Buffer_New(JP2_Band_Buffer **out, JP2_Memory *mem, JP2_Image *img, U32 tile, U32 comp, U32 res,
                        U32 band, float gain) {
  *out = nullptr;
  // The maxima, bottom and lines are read before they are set here, so this code counts on the
  // allocator returning zeroed memory.
  auto *bb = JP2_Alloc_Array<JP2_Band_Buffer>(mem, 1);
  if (!bb) return JP2_ERR_MEMORY;
  bb->tile = tile;
  bb->comp = comp;
  bb->res = res;
  bb->band = band;
  bb->t = &img->tiles[tile];
  bb->tc = &bb->t->comps[comp];
  bb->r = &bb->tc->resolutions[res];
  bb->refs = 1;
  bb->gain = gain * gain_factor(*bb->tc, *bb->r, res, band);
  bb->sig = band == 2 ? img->zc_hh : (band == 0 && res > 0 ? img->zc_hl : img->zc_ll);
  bb->sample_bytes = bb->tc->wide ? 4 : 2;
  // Either way the margin is 20 bytes: 5 samples of 4 bytes or 10 of 2.
  bb->margin = bb->tc->wide ? 5 : 10;
  // The decode window in band coordinates, with a margin for the filters.
  bool whole = img->region_x0 == img->region_x1 && img->region_y0 == img->region_y1;
  U32 x0 = whole ? 0 : img->region_x0, x1 = whole ? img->xsiz : img->region_x1;
  U32 y0 = whole ? 0 : img->region_y0, y1 = whole ? img->ysiz : img->region_y1;
  // The number of halvings between the image and this band: with 5 levels, resolutions 0 and 1
  // both give 5 and resolution 5 gives 1.
  U32 s = res == 0 ? bb->tc->levels : bb->tc->levels - res + 1;
  auto scale = [s](U32 v, U8 sub) {
    U64 q = JP2_Common_Ceil_Div(v, sub ? sub : 1);
    // An edge at 1000 with subsampling 2 and s = 3 becomes 500 >> 3 = 62, widened to 57 or 67. The
    // cap leaves room for adding the margin without wrapping, and the test on s avoids an
    // undefined shift.
    return static_cast<U32>(std::min<U64>(s >= 64 ? 0 : q >> s, 0xFFFFFFFFu - WINDOW_MARGIN));
  };
  bb->wl = scale(x0, img->xrsiz[comp]);
  bb->wr = scale(x1, img->xrsiz[comp]) + WINDOW_MARGIN;
  bb->wt = scale(y0, img->yrsiz[comp]);
  bb->wb = scale(y1, img->yrsiz[comp]) + WINDOW_MARGIN;
  bb->wl = bb->wl > WINDOW_MARGIN ? bb->wl - WINDOW_MARGIN : 0;
  bb->wt = bb->wt > WINDOW_MARGIN ? bb->wt - WINDOW_MARGIN : 0;
  bool found = false;
  U32 top = 0xFFFFFFFFu;
  each_block(bb, [&](U32 pr, JP2_Band &b, U32 n) {
    U32 x, y, w, h;
    JP2_Block_Array_Get_Position(b.blocks, n, &x, &y, &w, &h);
    bb->max_w = std::max(bb->max_w, w);
    bb->max_h = std::max(bb->max_h, (h + 3) & ~3u);
    top = std::min(top, y);
    bb->bottom = std::max(bb->bottom, y + h);
    if (!found && y + h > bb->wt) {
      found = true;
      bb->first_prow = pr;
      bb->first_brow = n / b.across;
      bb->wt = std::max(bb->wt, y);
      bb->first_line_in_row = bb->wt - y;
      bb->first_row_top = y;
    }
    return true;
  });
  // Without blocks top is still the maximum value, so this makes both 0 and the band has no lines.
  bb->top = std::min(top, bb->bottom);
  bb->current = bb->top;
  for (U32 pr = 0; pr < bb->r->down; ++pr) {
    U32 across = 0;
    for (U32 i = 0; i < bb->r->across; ++i)
      if (JP2_Band *b = band_of(bb, pr, i)) across += b->across;
    bb->max_across = std::max(bb->max_across, across);
  }
  // Sized for the fullest precinct row with every block at the largest width, plus a margin at
  // both ends.
  U64 stride = U64{bb->max_w} * bb->max_across + 2 * bb->margin;
  bb->stride = static_cast<U32>(std::min<U64>(stride, 0xFFFFFFFFu));
  if (bb->max_w && bb->max_h && bb->max_across) {
    U64 bytes = U64{bb->max_h} * stride * bb->sample_bytes;
    bb->lines = bytes > 0x7FFFFFF0 ? nullptr : JP2_Alloc_Array<U8>(mem, static_cast<S64>(bytes));
    if (!bb->lines) {
      JP2_Memory_Free(mem, &bb);
      return JP2_ERR_MEMORY;
    }
  }
  *out = bb;
  return JP2_OK;
}

S32 JP2_Band_Buffer_Delete(JP2_Band_Buffer **buf, JP2_Memory *mem) {
  if (!*buf) return JP2_OK;
  // The caller's pointer is cleared even while others still hold the buffer.
  if (--(*buf)->refs > 0) {
    *buf = nullptr;
    return JP2_OK;
  }
  S32 rc = JP2_Memory_Free(mem, &(*buf)->lines);
  if (rc != 0) return rc;
  return JP2_Memory_Free(mem, buf);
}

S32 JP2_Band_Buffer_Add_Ref(JP2_Band_Buffer *buf) {
  ++buf->refs;
  return JP2_OK;
}
U32 JP2_Band_Buffer_Get_Max_Block_Width(const JP2_Band_Buffer *buf) { return buf->max_w; }
U32 JP2_Band_Buffer_Get_Max_Block_Height(const JP2_Band_Buffer *buf) { return buf->max_h; }
U32 JP2_Band_Buffer_Get_Decode_Left(const JP2_Band_Buffer *buf) { return buf->wl; }
U32 JP2_Band_Buffer_Get_Decode_Right(const JP2_Band_Buffer *buf) { return buf->wr; }
float JP2_Band_Buffer_Get_Gain(const JP2_Band_Buffer *buf) { return buf->gain; }
U32 JP2_Band_Buffer_Get_Blocks_Decoded(const JP2_Band_Buffer *buf) { return buf->decoded; }

// Each successful call moves one line down, starting from top. A null line with JP2_OK stands for
// a line outside the window or a band without storage. The pointer goes past the margin into the
// shared row buffer, so it holds only until a later call decodes the next row.
S32 JP2_Band_Buffer_Get_Next_Line(JP2_Band_Buffer *bb, JP2_Decomp *h, void **line) {
  *line = nullptr;
  if (!bb->lines) return JP2_OK;
  const U32 n = bb->current;
  if (n < bb->bottom && n >= bb->wt && n < bb->wb) {
    const U32 prow = bb->prow, brow = bb->brow, in_row = bb->line_in_row;
    S32 rc = JP2_OK;
    // Rows above the window were never decoded, so the position counted so far is replaced by the
    // start found at creation.
    if (n == bb->wt) {
      bb->prow = bb->first_prow;
      bb->brow = bb->first_brow;
      bb->line_in_row = bb->first_line_in_row;
      bb->ready = 0;
      rc = decode_row(bb, h);
    } else if (bb->line_in_row >= bb->row_height) {
      ++bb->brow;
      bb->ready = 0;
      bb->line_in_row = 0;
      // Past the last block row of this precinct row, go on to the next one; decode_row may move
      // further if that one is empty.
      if (bb->brow >= block_rows(bb, bb->prow) && bb->prow + 1 < bb->r->down) {
        ++bb->prow;
        bb->brow = 0;
      }
      rc = decode_row(bb, h);
    }
    if (rc != 0) {
      // Not counted: the line is asked for again from the same place.
      bb->prow = prow;
      bb->brow = brow;
      bb->line_in_row = in_row;
      return rc;
    }
    *line = bb->lines + (static_cast<U64>(bb->line_in_row) * bb->stride + bb->margin) * bb->sample_bytes;
  }
  ++bb->current;
  ++bb->line_in_row;
  return JP2_OK;
}

// Works from the finest decoded resolution down, because each split crossed multiplies the gain of
// everything coarser. After two splits in both directions the lowest band's gain is K to the
// fourth, about 2.29.
S32 JP2_Tile_Allocate_Band_Buffers(JP2_Tile *tile, JP2_Memory *mem, JP2_Image *img, S32 tile_index) {
  U32 max_w = 0, max_h = 0;
  for (U16 c = 0; c < img->csiz; ++c) {
    JP2_Tile_Component &tc = tile->comps[c];
    if (!tc.resolutions) continue;
    // Only the levels decoded get buffers; the coarsest of them is the output,
    // so the 9/7 gains count from there.
    S32 top = tc.levels;
    // Each doubling of res_step drops one level: 4 lowers top by 2.
    for (U32 step = tc.res_step; step > 1 && top > 0; step >>= 1) --top;
    float gain = 1.0f;
    for (S32 r = top; r >= 0; --r) {
      JP2_Resolution &res = tc.resolutions[r];
      for (S32 b = 0; b < res.bands; ++b) {
        S32 rc = JP2_Band_Buffer_New(&res.buffers[b], mem, img, static_cast<U32>(tile_index), c,
                                     static_cast<U32>(r), static_cast<U32>(b), gain);
        if (rc != 0) {
          JP2_Tile_Free_Band_Buffers(tile, mem, img);
          return rc;
        }
        max_w = std::max(max_w, JP2_Band_Buffer_Get_Max_Block_Width(res.buffers[b]));
        max_h = std::max(max_h, JP2_Band_Buffer_Get_Max_Block_Height(res.buffers[b]));
      }
      if (res.trx1 - res.trx0 > 1) gain *= K;
      if (res.try1 - res.try0 > 1) gain *= K;
    }
  }
  // One coefficient area serves all blocks of the tile, so it is sized for the largest width and
  // height over all bands. An entry takes two words, 8 bytes.
  U64 entries = JP2_EBCOT_Area_Entries(max_w, max_h);
  JP2_Memory_Free(mem, &img->coef);  // a previous tile's
  img->coef = entries * 8 > 0x7FFFFFF0 ? nullptr : JP2_Alloc_Array<U32>(mem, static_cast<S64>(entries * 2));
  if (!img->coef) {
    JP2_Tile_Free_Band_Buffers(tile, mem, img);
    return JP2_ERR_MEMORY;
  }
  img->coef_entries = static_cast<U32>(entries);
  return JP2_OK;
}

S32 JP2_Tile_Free_Band_Buffers(JP2_Tile *tile, JP2_Memory *mem, JP2_Image *img) {
  for (U16 c = 0; c < img->csiz; ++c) {
    JP2_Tile_Component &tc = tile->comps[c];
    if (!tc.resolutions) continue;
    // Goes over all levels, including those that got no buffer; deleting a null buffer does
    // nothing.
    for (S32 r = 0; r <= tc.levels; ++r)
      for (auto &buf : tc.resolutions[r].buffers) {
        S32 rc = JP2_Band_Buffer_Delete(&buf, mem);
        if (rc != 0) return rc;
      }
  }
  img->coef_entries = 0;
  return JP2_Memory_Free(mem, &img->coef);
}
