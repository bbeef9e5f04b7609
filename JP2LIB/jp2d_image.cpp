// The image, tile and tile-component records built from SIZ, the resolution
// and precinct geometry of a tile-component, and the context and MQ tables
// the code-block decoder reads.
#include <algorithm>

#include "jp2_internal.h"

// The four tables are parallel and indexed by the same state number, 0 to 46.
const U32 pulJP2_MQ_Qe[47] = {
    0x5601, 0x3401, 0x1801, 0x0AC1, 0x0521, 0x0221, 0x5601, 0x5401, 0x4801, 0x3801, 0x3001, 0x2401,
    0x1C01, 0x1601, 0x5601, 0x5401, 0x5101, 0x4801, 0x3801, 0x3401, 0x3001, 0x2801, 0x2401, 0x2201,
    0x1C01, 0x1801, 0x1601, 0x1401, 0x1201, 0x1101, 0x0AC1, 0x09C1, 0x08A1, 0x0521, 0x0441, 0x02A1,
    0x0221, 0x0141, 0x0111, 0x0085, 0x0049, 0x0025, 0x0015, 0x0009, 0x0005, 0x0001, 0x5601};
// States 45 and 46 lead back to themselves, so the walk never leaves the table.
const S32 plJP2_MQ_Nmps[47] = {1,  2,  3,  4,  5,  38, 7,  8,  9,  10, 11, 12, 13, 29, 15, 16,
                               17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
                               33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 45, 46};
const S32 plJP2_MQ_Nlps[47] = {1,  6,  9,  12, 29, 33, 6,  14, 14, 14, 17, 18, 20, 21, 14, 14,
                               15, 16, 17, 18, 19, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                               30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 46};
const S32 plJP2_MQ_Switch[47] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Merges the four tables into 47 * 2 linked entries, one per state and more probable symbol, so
// that a decoder can follow a pointer instead of looking up indices. The entries point into this
// same array, which must therefore stay where it is.
void JP2_MQ_Build_States_Look_Up_Table(JP2_MQ_State table[47][2]) {
  for (int s = 0; s < 47; ++s) {
    for (int m = 0; m < 2; ++m) {
      // States 0, 6 and 14 exchange the more probable symbol on the LPS path: from state 0 with m
      // = 0 it leads to table[1][1], while the MPS path leads to table[1][0].
      int lm = plJP2_MQ_Switch[s] ? 1 - m : m;
      table[s][m] = JP2_MQ_State{m, pulJP2_MQ_Qe[s] << 16, &table[plJP2_MQ_Nmps[s]][m], &table[plJP2_MQ_Nlps[s]][lm]};
    }
  }
}

namespace {
// Zero-coding label (numbered from 1) for the LL and LH orientation.
U8 zc_ll(int h, int v, int d) {
  int label;
  if (h == 2) label = 8;
  else if (h == 1) label = v >= 1 ? 7 : (d >= 1 ? 6 : 5);
  else if (v == 2) label = 4;
  else if (v == 1) label = 3;
  else label = d >= 2 ? 2 : d;
  return static_cast<U8>(label + 1);
}
// Diagonal neighbours decide first here and the combined horizontal and vertical count refines the
// choice: d = 1 with hv = 2 gives 5, returned as 6.
U8 zc_hh(int hv, int d) {
  int label;
  if (d >= 3) label = 8;
  else if (d == 2) label = hv >= 1 ? 7 : 6;
  else if (d == 1) label = hv >= 2 ? 5 : (hv == 1 ? 4 : 3);
  else label = hv >= 2 ? 2 : hv;
  return static_cast<U8>(label + 1);
}

void build_context_tables(JP2_Image *img) {
  for (int i = 0; i < 256; ++i) {
    auto bit = [i](int b) { return (i >> b) & 1; };
    // The index holds one bit per neighbour: 3 and 4 are horizontal, 1 and 6 vertical, the other
    // four diagonal. Index 0x18 has h = 2, so its LL entry is 9.
    int h = bit(3) + bit(4), v = bit(1) + bit(6), d = bit(0) + bit(2) + bit(5) + bit(7);
    img->zc_ll[i] = zc_ll(h, v, d);
    // HL reuses the LL rule with the two directions exchanged, so index 0x18 gives 5 here.
    img->zc_hl[i] = zc_ll(v, h, d);
    img->zc_hh[i] = zc_hh(h + v, d);
  }
  constexpr U32 XOR = 0x80000000u;
  // Rows H = -1, 0, +1; columns V = -1, 0, +1.
  const U32 table[9] = {14 | XOR, 13 | XOR, 12 | XOR, 11 | XOR, 10, 11, 12, 13, 14};
  for (int k = 0; k < 9; ++k) img->sc[k] = static_cast<S32>(table[k]);
  // Bits: vertical positive, vertical negative, horizontal positive,
  // horizontal negative; a pair with both set contributes 0.
  for (int i = 0; i < 16; ++i) {
    // For i = 1 only the positive vertical bit is set, so v = 1 and hz = 0, which selects entry 1
    // * 3 + 2 = 5, label 11.
    int v = (i & 1) - (i >> 1 & 1), hz = (i >> 2 & 1) - (i >> 3 & 1);
    img->sign_ctx[i] = img->sc[(hz + 1) * 3 + (v + 1)];
  }
}
}  // namespace

// The caller receives the image only when everything has succeeded; otherwise *image stays null
// and what was allocated is released.
S32 JP2_Image_New(JP2_Image **image, JP2_Memory *mem, U16 csiz) {
  *image = nullptr;
  auto *img = JP2_Alloc_Array<JP2_Image>(mem, 1);
  if (!img) return JP2_ERR_MEMORY;
  img->csiz = csiz;
  img->tiles_across = img->tiles_down = 1;
  img->is_jp2 = 1;
  // The three per-component byte arrays share one block.
  img->precision = JP2_Alloc_Array<U8>(mem, 3 * S64{JP2_Memory_Align(csiz)});
  if (!img->precision) {
    JP2_Memory_Free(mem, &img);
    return JP2_ERR_MEMORY;
  }
  // These point inside the precision block, so they must not be freed on their own.
  img->xrsiz = img->precision + JP2_Memory_Align(csiz);
  img->yrsiz = img->xrsiz + JP2_Memory_Align(csiz);
  build_context_tables(img);
  // The state entries point into img->mq, so an image must not be copied or moved by value.
  JP2_MQ_Build_States_Look_Up_Table(img->mq);
  *image = img;
  return JP2_OK;
}

// Tiles are not released here, so JP2_Tile_Array_Delete has to run first, while the image still
// holds their count and pointer. A failed free stops the work and returns its code.
S32 JP2_Image_Delete(JP2_Image **image, JP2_Memory *mem) {
  JP2_Image *img = *image;
  if (!img) return JP2_OK;
  for (auto &list : img->tlm) {
    if (!list) continue;
    S32 rc = JP2_Memory_Free(mem, &list->tile);
    if (rc == 0) rc = JP2_Memory_Free(mem, &list);
    if (rc != 0) return rc;
  }
  S32 rc = JP2_Memory_Free(mem, &img->ppm_offset);
  if (rc == 0) rc = JP2_Memory_Free(mem, &img->precision);
  if (rc == 0) rc = JP2_Memory_Free(mem, image);
  return rc;
}

// Tiles are numbered row by row. A failed allocation returns with img->tiles partly built, leaving
// the release to the caller.
S32 JP2_Tile_Array_New(JP2_Image *img, JP2_Memory *mem, JP2_Output *out) {
  img->tiles = JP2_Alloc_Array<JP2_Tile>(mem, img->tile_count);
  if (!img->tiles) return JP2_ERR_MEMORY;
  for (S32 t = 0; t < img->tile_count; ++t) {
    JP2_Tile &tile = img->tiles[t];
    U64 p = static_cast<U64>(t % img->tiles_across), q = static_cast<U64>(t / img->tiles_across);
    // The tile grid is clipped to the image area in 64 bits, so a far tile edge cannot overflow.
    // With xtosiz = 0, xtsiz = 512, xosiz = 100 and xsiz = 1000, the tiles span 100 to 512 and 512
    // to 1000.
    tile.tx0 = static_cast<U32>(std::max<U64>(img->xtosiz + p * img->xtsiz, img->xosiz));
    tile.tx1 = static_cast<U32>(std::min<U64>(img->xtosiz + (p + 1) * img->xtsiz, img->xsiz));
    tile.ty0 = static_cast<U32>(std::max<U64>(img->ytosiz + q * img->ytsiz, img->yosiz));
    tile.ty1 = static_cast<U32>(std::min<U64>(img->ytosiz + (q + 1) * img->ytsiz, img->ysiz));
    tile.comps = JP2_Alloc_Array<JP2_Tile_Component>(mem, img->csiz);
    if (!tile.comps) return JP2_ERR_MEMORY;
    for (U16 c = 0; c < img->csiz; ++c) {
      JP2_Tile_Component &tc = tile.comps[c];
      // Both edges round up, so neighbouring tiles agree on their common edge and no sample is
      // lost or doubled. A span of 100 to 512 with xrsiz = 2 becomes 50 to 256, a width of 206.
      tc.tcx0 = static_cast<U32>(JP2_Common_Ceil_Div(tile.tx0, img->xrsiz[c]));
      tc.tcx1 = static_cast<U32>(JP2_Common_Ceil_Div(tile.tx1, img->xrsiz[c]));
      tc.tcy0 = static_cast<U32>(JP2_Common_Ceil_Div(tile.ty0, img->yrsiz[c]));
      tc.tcy1 = static_cast<U32>(JP2_Common_Ceil_Div(tile.ty1, img->yrsiz[c]));
      tc.width = tc.tcx1 > tc.tcx0 ? tc.tcx1 - tc.tcx0 : 0;
      tc.height = tc.tcy1 > tc.tcy0 ? tc.tcy1 - tc.tcy0 : 0;
      tc.written_width = tc.reduced_width = tc.width;
      tc.written_height = tc.reduced_height = tc.height;
      tc.res_step = tc.reduction_left = 1;
      tc.wide = 1;
      if (!out) continue;
      // Widths are summed along the first row of tiles and heights down the first column, so no
      // tile is counted twice. The sums are added to what is there, so the totals in out must
      // start at zero.
      if (q == 0) {
        out->width[c] += tc.width;
        out->written_width[c] += tc.width;
      }
      if (p == 0) {
        out->height[c] += tc.height;
        out->written_height[c] += tc.height;
      }
      if (t == 0) {
        out->x0[c] = tc.tcx0;
        out->y0[c] = tc.tcy0;
      }
    }
  }
  return JP2_OK;
}

S32 JP2_Tile_Array_Delete(JP2_Image *img, JP2_Memory *mem) {
  if (!img || !img->tiles) return JP2_OK;
  for (S32 t = 0; t < img->tile_count; ++t) {
    JP2_Tile &tile = img->tiles[t];
    if (tile.comps) {
      for (U16 c = 0; c < img->csiz; ++c) {
        // The count must match the one used at allocation, so levels may not change while the
        // resolutions exist.
        S32 rc = JP2_Resolution_Array_Delete(&tile.comps[c].resolutions, mem, tile.comps[c].levels + 1);
        if (rc != 0) return rc;
      }
    }
    S32 rc = JP2_Memory_Free(mem, &tile.poc);
    if (rc == 0) rc = JP2_Memory_Free(mem, &tile.ppt_offset);
    if (rc == 0) rc = JP2_Memory_Free(mem, &tile.parts);
    if (rc == 0) rc = JP2_Memory_Free(mem, &tile.comps);
    if (rc != 0) return rc;
  }
  return JP2_Memory_Free(mem, &img->tiles);
}

namespace {
// Divides by 2^n rounding up: 5 with n = 1 gives 3.
U32 ceil_shift(U64 a, U32 n) { return static_cast<U32>((a + (U64{1} << n) - 1) >> n); }
}  // namespace

// Needs the component's levels, precinct sizes and code-block exponents filled in beforehand.
// Resolution 0 is the smallest and resolution nl has the full size. *array is set only on success.
S32 JP2_Resolution_Array_New(JP2_Resolution **array, JP2_Memory *mem, const JP2_Image *img, S32 tile, S32 comp) {
  *array = nullptr;
  const JP2_Tile_Component &tc = img->tiles[tile].comps[comp];
  U32 nl = tc.levels;
  auto *res = JP2_Alloc_Array<JP2_Resolution>(mem, nl + 1);
  if (!res) return JP2_ERR_MEMORY;
  for (U32 r = 0; r <= nl; ++r) {
    JP2_Resolution &rr = res[r];
    // One byte holds both exponents: 0x87 gives ppx = 7 and ppy = 8.
    rr.ppx = tc.precincts[r] & 0x0F;
    rr.ppy = tc.precincts[r] >> 4;
    // A code-block may not exceed its precinct. Above resolution 0 a precinct covers half its size
    // in each band, hence the exponent less one: xcb = 6 with ppx = 5 gives 4.
    rr.xcb = static_cast<U8>(std::min<U32>(tc.xcb, r == 0 ? rr.ppx : (rr.ppx ? rr.ppx - 1u : 0u)));
    rr.ycb = static_cast<U8>(std::min<U32>(tc.ycb, r == 0 ? rr.ppy : (rr.ppy ? rr.ppy - 1u : 0u)));
    // The precinct size on the reference grid: xrsiz = 1, ppx = 7, nl = 5 and r = 3 give 1 << 9 =
    // 512. The cap at 63 avoids an undefined shift.
    rr.pw = U64{img->xrsiz[comp]} << std::min<U32>(rr.ppx + nl - r, 63);
    rr.ph = U64{img->yrsiz[comp]} << std::min<U32>(rr.ppy + nl - r, 63);
    rr.trx0 = ceil_shift(tc.tcx0, nl - r);
    rr.try0 = ceil_shift(tc.tcy0, nl - r);
    rr.trx1 = ceil_shift(tc.tcx1, nl - r);
    rr.try1 = ceil_shift(tc.tcy1, nl - r);
    // Resolutions 0 and 1 both take their bands from the deepest level, nl.
    U32 nb = r == 0 ? nl : nl - r + 1;
    for (int b = 0; b < 4; ++b) {
      // Bit 0 of b selects the horizontal offset and bit 1 the vertical one. For nb = 2 and an
      // edge of 1001, the plain band ends at 251 and the offset one at (1001 - 2 + 3) >> 2 = 250.
      U64 xo = b & 1, yo = b >> 1;
      U64 half = nb == 0 ? 0 : U64{1} << (nb - 1);
      auto band = [&](U32 v, U64 o) {
        U64 shifted = U64{v} >= half * o ? U64{v} - half * o : 0;
        return ceil_shift(shifted, nb);
      };
      rr.bx0[b] = band(tc.tcx0, xo);
      rr.by0[b] = band(tc.tcy0, yo);
      rr.bx1[b] = band(tc.tcx1, xo);
      rr.by1[b] = band(tc.tcy1, yo);
    }
    rr.bands = r == 0 ? 1 : 3;
    // Precincts are anchored at coordinate 0, not at the tile edge: trx0 = 100, trx1 = 300 and ppx
    // = 7 give 3 - 0 = 3. A range without samples can still count one, which the empty flag below
    // marks.
    U64 across = ceil_shift(rr.trx1, rr.ppx) - (U64{rr.trx0} >> rr.ppx);
    U64 down = ceil_shift(rr.try1, rr.ppy) - (U64{rr.try0} >> rr.ppy);
    rr.across = static_cast<U32>(across);
    rr.down = static_cast<U32>(down);
    U64 n = across * down;
    if (n == 0) continue;
    if (n > 0x7FFFFFFF / sizeof(JP2_Precinct)) {
      // The full count is passed although later resolutions have not been reached, so their
      // precinct pointers must still be null.
      JP2_Resolution_Array_Delete(&res, mem, static_cast<S32>(nl + 1));
      return JP2_ERR_MEMORY;
    }
    rr.precincts = JP2_Alloc_Array<JP2_Precinct>(mem, static_cast<S64>(n));
    if (!rr.precincts) {
      JP2_Resolution_Array_Delete(&res, mem, static_cast<S32>(nl + 1));
      return JP2_ERR_MEMORY;
    }
    for (U64 k = 0; k < n; ++k) {
      JP2_Precinct &p = rr.precincts[k];
      U64 x0 = ((U64{rr.trx0} >> rr.ppx) + k % across) << rr.ppx;
      U64 y0 = ((U64{rr.try0} >> rr.ppy) + k / across) << rr.ppy;
      U64 x1 = x0 + (U64{1} << rr.ppx), y1 = y0 + (U64{1} << rr.ppy);
      p.x0 = static_cast<U32>(x0);
      p.y0 = static_cast<U32>(y0);
      // The end can reach 2^32, so it is limited to fit the field; the empty test uses the exact
      // values.
      p.x1 = static_cast<U32>(std::min<U64>(x1, 0xFFFFFFFFu));
      p.y1 = static_cast<U32>(std::min<U64>(y1, 0xFFFFFFFFu));
      p.empty = std::max<U64>(x0, rr.trx0) >= std::min<U64>(x1, rr.trx1) ||
                std::max<U64>(y0, rr.try0) >= std::min<U64>(y1, rr.try1);
    }
  }
  *array = res;
  return JP2_OK;
}

// Frees from the inside out, because the bands and header offsets are reachable only through the
// precincts. The across, down and bands values must be unchanged since allocation.
S32 JP2_Resolution_Array_Delete(JP2_Resolution **array, JP2_Memory *mem, S32 count) {
  if (!*array) return JP2_OK;
  for (S32 r = 0; r < count; ++r) {
    JP2_Resolution &rr = (*array)[r];
    if (rr.precincts) {
      U64 n = U64{rr.across} * rr.down;
      for (U64 k = 0; k < n; ++k) {
        JP2_Precinct &p = rr.precincts[k];
        S32 rc = JP2_Band_Array_Delete(&p.bands, mem, rr.bands);
        if (rc == 0) rc = JP2_Memory_Free(mem, &p.header_offset);
        if (rc != 0) return rc;
      }
    }
    S32 rc = JP2_Memory_Free(mem, &rr.precincts);
    if (rc != 0) return rc;
  }
  return JP2_Memory_Free(mem, array);
}
