// Decoding a region: the request mapped onto the grid and every component,
// the levels each tile-component decodes for a reduction, the tiles that meet
// the region decoded row by row, the scalers, and the clip to the region
// before the write callback.
#include <algorithm>
#include <cstring>

#include "jp2_internal.h"

namespace {
constexpr U64 MAX_BLOCK = 0x7FFFFFF0u;

U64 cdiv(U64 a, U64 b) { return JP2_Common_Ceil_Div(a, b ? b : 1); }
bool power_of_two(intptr_t f) { return f > 0 && (f & (f - 1)) == 0; }
U32 log2_of(U32 f) {
  U32 k = 0;
  while ((U32{1} << k) < f) ++k;
  return k;
}

// Levels to decode and the sizes they give, per tile-component.
void partial_init(JP2_Decomp *h, S32 tile) {
  JP2_Image *img = h->image;
  JP2_Tile &t = img->tiles[tile];
  U32 f = static_cast<U32>(h->scale.in_force);
  for (U16 c = 0; c < img->csiz; ++c) {
    JP2_Tile_Component &tc = t.comps[c];
    tc.levels_decoded = tc.levels;
    tc.res_step = 1;
    tc.reduced_width = tc.width;
    tc.reduced_height = tc.height;
    tc.reduction_left = f;
    tc.rows_produced = tc.rows_written = 0;
    // Without wavelet levels to drop, or with a palette, the scaler takes on the whole factor.
    // Low-pass filtering would mix palette indices into meaningless ones.
    if (f <= 1 || tc.levels == 0 || h->palette) continue;
    U32 k = log2_of(f);
    // The wavelet takes as many halvings as it has levels and the scaler takes the rest. With f =
    // 8 and 2 levels, e is 2, levels_decoded 0, res_step 4 and reduction_left 2.
    U32 e = std::min<U32>(k, tc.levels);
    tc.levels_decoded = static_cast<U8>(tc.levels - e);
    tc.res_step = U32{1} << e;
    // Both edges are rounded up before subtracting, so neighbouring tiles share an edge and their
    // widths add up. Edges 5 and 21 with step 4 give 6 - 2 = 4.
    tc.reduced_width = static_cast<U32>(cdiv(tc.tcx1, tc.res_step) - cdiv(tc.tcx0, tc.res_step));
    tc.reduced_height = static_cast<U32>(cdiv(tc.tcy1, tc.res_step) - cdiv(tc.tcy0, tc.res_step));
    tc.reduction_left = f >> e;
  }
}

// Written regions of every component and the grid region of component 0.
S32 calculate_regions(JP2_Decomp *h, U32 left, U32 right, U32 top, U32 bottom) {
  JP2_Image *img = h->image;
  JP2_Output &o = h->out;
  const U64 R = static_cast<U64>(h->scale.in_force), E = static_cast<U64>(h->scale.enlargement);
  const bool enlarge = E > 1;
  // The request arrives in written samples of component 0. It becomes a grid region, from which
  // the other components derive their own windows, so subsampled ones cover the same area.
  auto grid = [&](U64 v, U64 sub, U64 origin, U64 size, bool upper) {
    U64 g;
    if (enlarge) {
      // Enlarging rounds the lower edge down and the upper edge up, so partly used samples are
      // covered. With E = 2, sub = 1 and origin 0, written columns 5 to 7 give grid 2 to 4.
      U64 base = v + cdiv(E * origin, sub);
      g = upper ? cdiv(sub * base, E) : sub * base / E;
    } else {
      U64 step = sub * R;
      // Written sample v lies on a multiple of step, counted from the first multiple at or after
      // the origin. With step 8 and origin 5, v = 3 gives (3 + 1) * 8 = 32.
      g = (v + cdiv(origin, step)) * step;
    }
    return std::clamp<U64>(g, origin, size);
  };
  U64 gx0 = grid(left, img->xrsiz[0], img->xosiz, img->xsiz, false);
  U64 gx1 = grid(right, img->xrsiz[0], img->xosiz, img->xsiz, true);
  U64 gy0 = grid(top, img->yrsiz[0], img->yosiz, img->ysiz, false);
  U64 gy1 = grid(bottom, img->yrsiz[0], img->yosiz, img->ysiz, true);
  img->region_x0 = static_cast<U32>(gx0);
  img->region_x1 = static_cast<U32>(gx1);
  img->region_y0 = static_cast<U32>(gy0);
  img->region_y1 = static_cast<U32>(gy1);
  for (U16 c = 0; c < img->csiz; ++c) {
    JP2_Written_Region &w = h->regions[c];
    if (c == 0) {
      w = {std::min(left, o.written_width[0]), std::min(right, o.written_width[0]), std::min(top, o.written_height[0]),
           std::min(bottom, o.written_height[0])};
    } else {
      auto written = [&](U64 g, U64 sub, U64 origin, U32 size) {
        U64 v = enlarge ? cdiv(E * g, sub) - cdiv(E * origin, sub) : cdiv(g, sub * R) - cdiv(origin, sub * R);
        return static_cast<U32>(std::min<U64>(v, size));
      };
      w = {written(gx0, img->xrsiz[c], img->xosiz, o.written_width[c]),
           written(gx1, img->xrsiz[c], img->xosiz, o.written_width[c]),
           written(gy0, img->yrsiz[c], img->yosiz, o.written_height[c]),
           written(gy1, img->yrsiz[c], img->yosiz, o.written_height[c])};
    }
    // One component without a sample in the region, such as a coarsely subsampled one, fails the
    // whole request.
    if (w.x0 >= w.x1 || w.y0 >= w.y1) return JP2_ERR_REGION;
  }
  return JP2_OK;
}

void scale_free(JP2_Decomp *h) {
  JP2_Scale &s = h->scale;
  JP2_Memory *mem = h->mem;
  // Works on a half-built set too: null slots are skipped and freed ones cleared, so scale_init
  // may call this on failure and JP2_Decompress_Region again afterwards.
  if (s.lines)
    for (U16 c = 0; c < h->image->csiz; ++c) JP2_Memory_Free(mem, &s.lines[c]);
  JP2_Memory_Free(mem, &s.lines);
  JP2_Memory_Free(mem, &s.sum);
  JP2_Memory_Free(mem, &s.block);
  JP2_Memory_Free(mem, &s.ints);
  JP2_Memory_Free(mem, &s.samples);
}

template <typename T>
S32 alloc(JP2_Decomp *h, T **p, U64 count) {
  U64 bytes = std::max<U64>(count, 1) * sizeof(T);
  *p = bytes > MAX_BLOCK ? nullptr : JP2_Alloc_Array<T>(h->mem, static_cast<S64>(count ? count : 1));
  return *p ? JP2_OK : JP2_ERR_MEMORY;
}

// The scalers' rows, sized from the widest tile-component of the image in
// 64 bits: a legal huge XTsiz must not wrap to a small block.
S32 scale_init(JP2_Decomp *h) {
  JP2_Image *img = h->image;
  JP2_Scale &s = h->scale;
  U64 widest = 1, group = 1;
  for (S32 t = 0; t < img->tile_count; ++t)
    for (U16 c = 0; c < img->csiz; ++c) {
      widest = std::max<U64>(widest, img->tiles[t].comps[c].width);
      group = std::max<U64>(group, img->tiles[t].comps[c].reduction_left);
    }
  const U64 E = static_cast<U64>(s.enlargement);
  S32 rc = alloc(h, &s.samples, widest * E * 4);
  if (rc == 0) rc = alloc(h, &s.ints, widest * E + 3);
  if (rc == 0) rc = alloc(h, &s.lines, img->csiz);
  // When reducing, a component's buffer has room for group rows, since that many rows shrink to
  // one; otherwise it holds one row.
  for (U16 c = 0; c < img->csiz && rc == 0; ++c) rc = alloc(h, &s.lines[c], widest * (s.in_force > 1 ? group : 1));
  if (rc == 0 && s.in_force > 1) rc = alloc(h, &s.sum, widest);
  // JP2_Scale_Upwards turns one row of w samples into E rows of w * E, hence E twice.
  if (rc == 0 && s.in_force <= 1) rc = alloc(h, &s.block, widest * E * E);
  if (rc != 0) {
    scale_free(h);
    return rc;
  }
  for (U16 c = 0; c < img->csiz; ++c) {
    const JP2_Tile_Component &tc = img->tiles[0].comps[c];
    if (s.in_force > 1) {
      h->out.x0[c] = static_cast<U32>(cdiv(tc.tcx0, static_cast<U64>(s.in_force)));
      h->out.y0[c] = static_cast<U32>(cdiv(tc.tcy0, static_cast<U64>(s.in_force)));
    } else {
      h->out.x0[c] = static_cast<U32>(E * tc.tcx0);
      h->out.y0[c] = static_cast<U32>(E * tc.tcy0);
    }
  }
  return JP2_OK;
}

void set_arithmetic(JP2_Decomp *h, S32 tile) {
  JP2_Image *img = h->image;
  for (U16 c = 0; c < img->csiz; ++c) {
    JP2_Tile_Component &tc = img->tiles[tile].comps[c];
    U8 p = img->precision[c];
    tc.wide = img->high_precision || p > 32 || (tc.reversible ? p >= 12 : p >= 17);
  }
}

S32 free_tile(JP2_Decomp *h, S32 tile) {
  JP2_Image *img = h->image;
  JP2_Tile &t = img->tiles[tile];
  for (U16 c = 0; c < img->csiz; ++c) JP2_Wavelet_Decomp_Delete(&t.comps[c].wavelet, h->mem);
  t.mct_rows[0] = t.mct_rows[1] = t.mct_rows[2] = nullptr;
  S32 rc = JP2_Tile_Free_Band_Buffers(&t, h->mem, img);
  S32 rc2 = JP2_Tile_Free_Packet_Structures(h, tile);
  return rc != 0 ? rc : rc2;
}

S32 decode_rows(JP2_Decomp *h, S32 tile) {
  JP2_Image *img = h->image;
  JP2_Tile &t = img->tiles[tile];
  S32 rc = JP2_Tile_Allocate_Band_Buffers(&t, h->mem, img, tile);
  for (U16 c = 0; c < img->csiz && rc == 0; ++c)
    if (t.comps[c].resolutions) rc = JP2_Wavelet_Decomp_New(&t.comps[c].wavelet, h->mem, h, tile, c);
  // Partial allocations stay in place here; decode_tile calls free_tile whatever the result.
  if (rc != 0) return rc;
  // The walk stops at the region's lower edge, while rows above the region are still walked and
  // the clip drops them. Enlarging takes one grid row more, because JP2_Scale_Upwards interpolates
  // between a row and the next.
  U64 end = std::min<U64>(t.ty1, U64{img->region_y1} + (h->scale.enlargement > 1 ? 1 : 0));
  for (U64 y = t.ty0; y < end; ++y)
    for (S32 k = 0; k < h->out.order_count; ++k) {
      U32 c = h->out.order[k];
      if (c >= img->csiz || !t.comps[c].wavelet) continue;
      // The channel passed to the write callback is the place k in the output order, not the
      // component number c.
      h->current_channel = static_cast<U16>(k);
      // A component has rows where y is a multiple of its subsampling times res_step: with 2 and
      // 4, at y = 0, 8, 16.
      if (y % (U64{img->yrsiz[c]} * t.comps[c].res_step) != 0) continue;
      rc = JP2_Format_Decomp(h, tile, static_cast<S32>(c));
      if (rc != 0) return rc;
    }
  return JP2_OK;
}

S32 decode_tile(JP2_Decomp *h, S32 tile) {
  S32 rc = decode_rows(h, tile);
  S32 rc2 = free_tile(h, tile);
  return rc != 0 ? rc : rc2;
}
}  // namespace

S32 JP2_Scale_Set_Factor(JP2_Decomp *h, S32 id, intptr_t f) {
  if (id == 24 && f > 32) return -40;
  // 0 would pass a plain power-of-two test and divide by zero later.
  if (!power_of_two(f)) return JP2_ERR_VALUE;
  JP2_Image *img = h->image;
  JP2_Output &o = h->out;
  const U64 F = static_cast<U64>(f);
  if (id == 23) {
    for (U16 c = 0; c < img->csiz; ++c) {
      // Refuses a reduction that leaves a component without samples. Origin 1, width 3 and F = 4
      // give 1 on both sides; origin 0 gives 1 against 0 and passes.
      if (cdiv(U64{o.x0[c]} + o.width[c], F) == cdiv(o.x0[c], F)) return -40;
      if (cdiv(U64{o.y0[c]} + o.height[c], F) == cdiv(o.y0[c], F)) return -40;
    }
  }
  for (U16 c = 0; c < img->csiz; ++c) {
    U64 ww = 0, wh = 0;
    for (S32 t = 0; t < img->tile_count; ++t) {
      JP2_Tile_Component &tc = img->tiles[t].comps[c];
      if (id == 23) {
        tc.written_width = static_cast<U32>(cdiv(tc.tcx1, F) - cdiv(tc.tcx0, F));
        tc.written_height = static_cast<U32>(cdiv(tc.tcy1, F) - cdiv(tc.tcy0, F));
      } else {
        tc.written_width = static_cast<U32>(std::min<U64>(F * tc.width, 0xFFFFFFFFu));
        tc.written_height = static_cast<U32>(std::min<U64>(F * tc.height, 0xFFFFFFFFu));
      }
      if (t / img->tiles_across == 0) ww += tc.written_width;
      if (t % img->tiles_across == 0) wh += tc.written_height;
    }
    // Shared tile edges cancel in the sums, so the tiles must total the size reduced as a whole. A
    // mismatch returns before the scale fields change.
    if (id == 23 && (ww != cdiv(U64{o.x0[c]} + o.width[c], F) - cdiv(o.x0[c], F) ||
                     wh != cdiv(U64{o.y0[c]} + o.height[c], F) - cdiv(o.y0[c], F)))
      return JP2_ERR_INTERNAL;
    o.written_width[c] = static_cast<U32>(std::min<U64>(ww, 0xFFFFFFFFu));
    o.written_height[c] = static_cast<U32>(std::min<U64>(wh, 0xFFFFFFFFu));
  }
  JP2_Scale &s = h->scale;
  s.factor_is_one = f == 1;
  // Setting one factor puts the other back to 1, so reduction and enlargement do not combine.
  s.reduction = id == 23 ? static_cast<S32>(f) : 1;
  s.enlargement = id == 24 ? static_cast<S32>(f) : 1;
  return JP2_OK;
}

void JP2_Scale_Downwards(const S32 *in, S32 *out, U32 w, U32 n, U32 m, S32, S32 nearest) {
  if (nearest) {
    // Nearest mode copies samples instead of mixing them, as palette indices need, and takes the
    // last of the n rows. With w = 8 and m = 2 it picks columns 3 and 7.
    const S32 *row = in + U64{n - 1} * w;
    U32 done = 0;
    for (U32 i = 0; i < w && done < m; ++i)
      if (U64{i + 1} * m / w > done) out[done++] = row[i];
    return;
  }
  // Rows are averaged in groups and folded into a running mean. The old content of out does not
  // matter, as k = 0 multiplies it by 0. Group means 10, 13, 12 give 10, then 23 / 2 = 11, then
  // (12 + 22) / 3 = 11.
  for (U32 k = 0; k < n; ++k) {
    const S32 *row = in + U64{k} * w;
    U32 i = 0;
    for (U32 o = 0; o < m; ++o) {
      S64 sum = 0, count = 0;
      for (; i < w && U64{i} * m / w == o; ++i, ++count) sum += row[i];
      S64 mean = count ? sum / count : 0;
      out[o] = static_cast<S32>((mean + S64{k} * out[o]) / (k + 1));
    }
  }
}

void JP2_Scale_Upwards(const S32 *prev, const S32 *next, S32 *out, U32 w, U32 f) {
  for (U32 i = 0; i < f; ++i)
    for (U32 x = 0; x < w; ++x) {
      S64 d = prev[x] + S64{i} * (S64{next[x]} - prev[x]) / f;
      S64 e = x + 1 < w ? prev[x + 1] + S64{i} * (S64{next[x + 1]} - prev[x + 1]) / f : d;
      S32 *o = out + U64{i} * w * f + U64{x} * f;
      for (U32 k = 0; k < f; ++k) o[k] = static_cast<S32>(d + S64{k} * (e - d) / f);
    }
}

S32 JP2_Clip_and_Write_Decomp_Array(JP2_Decomp *h, const U8 *samples, U32 n, U32 row, U32 column, S32 comp) {
  const JP2_Written_Region &r = h->regions[comp];
  if (row < r.y0 || row >= r.y1 || column >= r.x1 || U64{column} + n <= r.x0) return JP2_OK;
  // Drops the samples left of the region. With x0 = 10, x1 = 20, column 8 and n = 6, skip is 2,
  // end is 14, and 4 samples go out at region column 0.
  U32 skip = column < r.x0 ? r.x0 - column : 0;
  U32 end = static_cast<U32>(std::min<U64>(U64{column} + n, r.x1));
  U32 first = column + skip;
  const U8 *p = samples + U64{skip} * JP2_Format_Sample_Bytes(h->image->precision[comp]);
  return h->write_cb(p, static_cast<S16>(h->current_channel), row - r.y0, first - r.x0, end - first, h->write_param);
}

S32 JP2_Decompress_Region(JP2_Decomp_Handle h, U32 left, U32 right, U32 top, U32 bottom) {
  if (!h || h->magic != JP2_MAGIC) return JP2_ERR_HANDLE;
  // Rows go to the write callback without a further test.
  if (!h->write_cb) return JP2_ERR_NULL_POINTER;
  JP2_Image *img = h->image;
  for (S32 t = 0; t < img->tile_count; ++t) JP2_Tile_Free_Packet_Structures(h, t);
  JP2_Scale &s = h->scale;
  s.in_force = std::max(s.reduction, 1);
  s.enlargement = std::max(s.enlargement, 1);
  s.nearest = h->palette != nullptr;
  // An empty rectangle asks for the whole image, as JP2_Decompress_Image does; the size is that of
  // component 0.
  if (left == right && top == bottom) {
    left = top = 0;
    right = h->out.written_width[0];
    bottom = h->out.written_height[0];
  }
  if (!h->regions) h->regions = JP2_Alloc_Array<JP2_Written_Region>(h->mem, img->csiz);
  if (!h->regions) return JP2_ERR_MEMORY;
  for (S32 t = 0; t < img->tile_count; ++t) partial_init(h, t);
  // Comes after partial_init because the row buffers are sized from reduction_left.
  S32 rc = scale_init(h);
  if (rc == 0) rc = calculate_regions(h, left, right, top, bottom);
  U8 *wanted = rc == 0 ? JP2_Alloc_Array<U8>(h->mem, img->tile_count) : nullptr;
  if (rc == 0 && !wanted) rc = JP2_ERR_MEMORY;
  for (S32 t = 0; t < img->tile_count && rc == 0; ++t) {
    const JP2_Tile &tile = img->tiles[t];
    wanted[t] = tile.tx0 < img->region_x1 && img->region_x0 < tile.tx1 && tile.ty0 < img->region_y1 &&
                img->region_y0 < tile.ty1;
  }
  // One walk finds the tile-parts of every tile in the region.
  S32 parts = 0;
  if (rc == 0) rc = JP2_Codestream_Read_Tile_Parts(h, wanted, &parts);
  for (S32 t = 0; t < img->tile_count && rc == 0; ++t) {
    if (!wanted[t]) continue;
    // Must come before the walk: building the packet structures may set wide for a large quantiser
    // step, and this call would overwrite that.
    set_arithmetic(h, t);
    // A packet that cannot be read ends its tile-part: what was read still decodes.
    rc = JP2_Tile_Walk_Packets(h, t, nullptr, nullptr);
    // Running out of memory is the one walk error that stops decoding; others are replaced by the
    // result of decode_tile.
    if (rc != JP2_ERR_MEMORY) rc = decode_tile(h, t);
    else free_tile(h, t);
  }
  JP2_Memory_Free(h->mem, &wanted);
  scale_free(h);
  // The band windows cover the whole image again for other callers.
  img->region_x0 = img->region_x1 = img->region_y0 = img->region_y1 = 0;
  return rc;
}

S32 JP2_Decompress_Image(JP2_Decomp_Handle h) { return JP2_Decompress_Region(h, 0, 0, 0, 0); }
