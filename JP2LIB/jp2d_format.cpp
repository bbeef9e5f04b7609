// Output formatting: the inverse component transform across the first three
// channels, the DC level shift and clipping in each arithmetic, the row half
// of a reduction or an enlargement, and the output sample format.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "jp2_internal.h"

namespace {
// The casts go through unsigned so the value is reduced modulo 2^32 instead of overflowing: 2^31
// comes back as -2^31.
S32 wrap32(S64 v) { return static_cast<S32>(static_cast<U32>(static_cast<U64>(v))); }
S16 wrap16(S64 v) { return static_cast<S16>(static_cast<U16>(static_cast<U64>(v))); }

// A signed component keeps its negated depth in the precision byte.
bool is_signed(U8 p) { return p > 32; }
// Precision 248 therefore means a signed component 8 bits deep, since 256 - 248 = 8.
U32 depth_of(U8 p) { return is_signed(p) ? 256u - p : p; }

// Clamps to the range of the component: 0 to 255 for unsigned 8 bits, -128 to 127 for signed 8
// bits. A depth of 0, or of 32 and more, has no narrower range to apply, so the value is just
// wrapped.
S32 clip32(S64 v, U8 p) {
  U32 b = depth_of(p);
  if (b == 0 || b >= 32) return wrap32(v);
  if (is_signed(p)) {
    S64 lo = -(S64{1} << (b - 1)), hi = (S64{1} << (b - 1)) - 1;
    return static_cast<S32>(std::clamp(v, lo, hi));
  }
  S64 max = (S64{1} << b) - 1;
  return static_cast<S32>(std::clamp<S64>(v, 0, max));
}
// The 16-bit rule: the value truncated to 16 bits, then clipped.
S32 clip16(S32 v, U8 p) {
  // Wrapping comes before the clip and can change its outcome: 40000 becomes -25536, which an
  // unsigned 8-bit component clips to 0 and not to 255.
  S16 x = wrap16(v);
  U32 b = depth_of(p);
  if (b >= 16) return x;
  return clip32(x, p);
}

// Half the range of an unsigned component, 128 for 8 bits, and 0 for a signed one. The 64-bit
// result leaves room for 2^31 at depth 32.
S64 dc_of(U8 p) {
  U32 b = depth_of(p);
  return is_signed(p) || b == 0 || b > 32 ? 0 : S64{1} << (b - 1);
}

// The inverse component transform over the three waiting rows, in place.
void inverse_mct(const JP2_Tile_Component &tc, void *const rows[3], U32 n) {
  S32 path = JP2_Wavelet_Path(tc);
  if (path == 0) {
    auto *y = static_cast<S16 *>(rows[0]), *db = static_cast<S16 *>(rows[1]), *dr = static_cast<S16 *>(rows[2]);
    for (U32 i = 0; i < n; ++i) {
      // Green comes first because red and blue are differences from it, and the shift must round
      // down for negative sums too. With y = 100, db = -3, dr = -2: -5 >> 2 is -2, so g = 102, r =
      // 100 and b = 99. The results are stored after all three are computed, since they overwrite
      // their own inputs.
      S32 g = S32{y[i]} - ((S32{db[i]} + dr[i]) >> 2);
      S32 r = dr[i] + g, b = db[i] + g;
      y[i] = wrap16(r);
      db[i] = wrap16(g);
      dr[i] = wrap16(b);
    }
  } else if (path == 1) {
    auto *y = static_cast<S32 *>(rows[0]), *db = static_cast<S32 *>(rows[1]), *dr = static_cast<S32 *>(rows[2]);
    for (U32 i = 0; i < n; ++i) {
      // Widened to 64 bits so that adding two full-range 32-bit differences cannot overflow before
      // the final wrap.
      S64 g = S64{y[i]} - ((S64{db[i]} + dr[i]) >> 2);
      S64 r = dr[i] + g, b = db[i] + g;
      y[i] = wrap32(r);
      db[i] = wrap32(g);
      dr[i] = wrap32(b);
    }
  } else if (path == 2) {
    auto *y = static_cast<S16 *>(rows[0]), *cb = static_cast<S16 *>(rows[1]), *cr = static_cast<S16 *>(rows[2]);
    for (U32 i = 0; i < n; ++i) {
      // The floating-point factors below, scaled by 65536: 91881 / 65536 is about 1.402. Adding
      // 32768 rounds to nearest, so cr = 100 gives 9220868 >> 16 = 140. The product is cut to 32
      // bits before the shift, which keeps wraparound for large inputs part of the result.
      S32 r = y[i] + (wrap32(91881 * S64{cr[i]} + 32768) >> 16);
      S32 g = y[i] + (wrap32(32768 - 46802 * S64{cr[i]} - 22553 * S64{cb[i]}) >> 16);
      S32 b = y[i] + (wrap32(116130 * S64{cb[i]} + 32768) >> 16);
      y[i] = wrap16(r);
      cb[i] = wrap16(g);
      cr[i] = wrap16(b);
    }
  } else {
    auto *y = static_cast<float *>(rows[0]), *cb = static_cast<float *>(rows[1]), *cr = static_cast<float *>(rows[2]);
    for (U32 i = 0; i < n; ++i) {
      double Y = y[i], Cb = cb[i], Cr = cr[i];
      y[i] = static_cast<float>(Y + 1.402 * Cr);
      cb[i] = static_cast<float>(Y - 0.34413 * Cb - 0.71414 * Cr);
      cr[i] = static_cast<float>(Y + 1.772 * Cb);
    }
  }
}

// NaN becomes 0, and clamping precedes the cast because converting an out-of-range double to an
// integer is undefined. The cast drops the fraction toward zero.
S32 float_to_s32(double v) {
  if (!(v == v)) return 0;
  return static_cast<S32>(std::clamp(v, -2147483648.0, 2147483647.0));
}

// Copies through bytes, so dst needs no particular alignment.
template <typename T>
void put(U8 *dst, T v, bool swap) {
  if (swap) {
    U8 b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    std::reverse(b, b + sizeof(T));
    std::memcpy(dst, b, sizeof(T));
  } else {
    std::memcpy(dst, &v, sizeof(T));
  }
}

// Packs n samples into the shared h->scale.samples buffer, replacing what the previous call left
// there. The casts keep just the low bits, so the row has to be clipped beforehand; a signed -1 in
// one byte is stored as 0xFF.
void convert(JP2_Decomp *h, const S32 *row, U32 n, U8 p) {
  U32 bytes = JP2_Format_Sample_Bytes(p);
  bool swap = h->out.byte_order != h->out.native_order;
  U8 *dst = h->scale.samples;
  for (U32 i = 0; i < n; ++i) {
    if (bytes == 1) dst[i] = static_cast<U8>(row[i]);
    else if (bytes == 2) put(dst + 2 * U64{i}, static_cast<U16>(row[i]), swap);
    else put(dst + 4 * U64{i}, row[i], swap);
  }
}

// Rows of a reduction: grouped, averaged and written.
S32 reduce_row(JP2_Decomp *h, JP2_Tile_Component &tc, S32 comp, const S32 *row) {
  JP2_Scale &s = h->scale;
  // Rows past the written height are still counted, so the position within the component stays
  // right, but they produce no output.
  if (tc.rows_written >= tc.written_height) {
    ++tc.rows_produced;
    return JP2_OK;
  }
  U32 f = tc.reduction_left;
  const S32 *line = row;
  U32 n = tc.written_width;
  if (f >= 2) {
    U32 i = tc.rows_produced % f;
    S32 *group = s.lines[comp];
    std::memcpy(group + U64{i} * tc.reduced_width, row, U64{tc.reduced_width} * sizeof(S32));
    // A group is flushed when it is full or when the component ends. With f = 4 and 10 rows, the
    // flushes follow rows 3, 7 and 9, the last one averaging i + 1 = 2 rows.
    if (i != f - 1 && tc.rows_produced + 1 != tc.reduced_height) {
      ++tc.rows_produced;
      return JP2_OK;
    }
    JP2_Scale_Downwards(group, s.sum, tc.reduced_width, i + 1, n, 0, s.nearest);
    line = s.sum;
  }
  std::memcpy(s.ints, line, U64{n} * sizeof(S32));
  S32 rc = _JP2_Format_Cast_Long(h, s.ints, n, comp);
  U32 R = static_cast<U32>(s.in_force);
  // The tile-component origin is rounded up onto the reduced grid, then made relative to the
  // output origin. With tcy0 = 513, R = 4, two rows written and an output origin of 0, y is 129 +
  // 2 = 131.
  U32 y = static_cast<U32>(JP2_Common_Ceil_Div(tc.tcy0, R)) + tc.rows_written - h->out.y0[comp];
  U32 x = static_cast<U32>(JP2_Common_Ceil_Div(tc.tcx0, R)) - h->out.x0[comp];
  if (rc == 0) rc = JP2_Clip_and_Write_Decomp_Array(h, s.samples, n, y, x, comp);
  if (rc != 0) return rc;
  ++tc.rows_written;
  ++tc.rows_produced;
  return JP2_OK;
}

// Writes the e output lines that start at source row first, interpolated between prev and next.
// Lines in the block are width * e apart, though just written_width samples of each are output.
S32 enlarge_rows(JP2_Decomp *h, JP2_Tile_Component &tc, S32 comp, const S32 *prev, const S32 *next, U32 first) {
  JP2_Scale &s = h->scale;
  U32 e = static_cast<U32>(s.enlargement);
  JP2_Scale_Upwards(prev, next, s.block, tc.width, e);
  U32 n = tc.written_width;
  for (U32 k = 0; k < e; ++k) {
    S32 *line = s.block + U64{k} * tc.width * e;
    U8 p = h->image->precision[comp];
    for (U32 i = 0; i < n; ++i) line[i] = clip32(line[i], p);
    convert(h, line, n, p);
    U32 y = e * first + k - h->out.y0[comp];
    U32 x = e * tc.tcx0 - h->out.x0[comp];
    S32 rc = JP2_Clip_and_Write_Decomp_Array(h, s.samples, n, y, x, comp);
    if (rc != 0) return rc;
    ++tc.rows_written;
  }
  return JP2_OK;
}

// Output runs one source row behind, because interpolation needs the following row. For a height
// of 3, the first call stores row 0, the second writes row 0 against row 1, and the third writes
// row 1 against row 2 and then row 2 against itself. A height of 1 skips the storing step and goes
// straight to the last case.
S32 enlarge_row(JP2_Decomp *h, JP2_Tile_Component &tc, S32 comp) {
  JP2_Scale &s = h->scale;
  S32 *prev = s.lines[comp];
  if (tc.rows_produced == 0 && tc.height > 1) {
    std::memcpy(prev, s.ints, U64{tc.width} * sizeof(S32));
    ++tc.rows_produced;
    return JP2_OK;
  }
  S32 rc = JP2_OK;
  if (tc.rows_produced > 0) rc = enlarge_rows(h, tc, comp, prev, s.ints, tc.tcy0 + tc.rows_produced - 1);
  if (rc == 0 && tc.rows_produced + 1 == tc.height)
    rc = enlarge_rows(h, tc, comp, s.ints, s.ints, tc.tcy0 + tc.rows_produced);
  if (rc != 0) return rc;
  // Saved after the writes, since they still read the earlier row from this buffer.
  std::memcpy(prev, s.ints, U64{tc.width} * sizeof(S32));
  ++tc.rows_produced;
  return JP2_OK;
}

S32 single_line(JP2_Decomp *h, JP2_Tile &t, S32 comp, const void *row) {
  JP2_Tile_Component &tc = t.comps[comp];
  JP2_Scale &s = h->scale;
  U8 p = h->image->precision[comp];
  // s.ints is shared by all components, so the row must be written or saved before the next one is
  // shifted. It leaves here already clipped, which lets the unscaled case convert it directly.
  JP2_Format_Level_Shift(tc, p, row, tc.reduced_width, s.ints);
  if (s.factor_is_one) {
    convert(h, s.ints, tc.reduced_width, p);
    S32 rc = JP2_Clip_and_Write_Decomp_Array(h, s.samples, tc.reduced_width, tc.tcy0 + tc.rows_produced - h->out.y0[comp],
                                             tc.tcx0 - h->out.x0[comp], comp);
    if (rc != 0) return rc;
    ++tc.rows_written;
    ++tc.rows_produced;
    return JP2_OK;
  }
  if (s.enlargement < 2) return reduce_row(h, tc, comp, s.ints);
  return enlarge_row(h, tc, comp);
}
}  // namespace

U32 JP2_Format_Sample_Bytes(U8 precision) {
  U32 b = depth_of(precision);
  return b <= 8 ? 1 : b <= 16 ? 2 : 4;
}

void JP2_Format_Level_Shift(const JP2_Tile_Component &tc, U8 p, const void *row, U32 n, S32 *out) {
  S64 dc = dc_of(p);
  U32 b = depth_of(p);
  switch (JP2_Wavelet_Path(tc)) {
    case 0: {
      auto *v = static_cast<const S16 *>(row);
      for (U32 i = 0; i < n; ++i) out[i] = clip16(wrap16(v[i] + dc), p);
      break;
    }
    case 1: {
      auto *v = static_cast<const S32 *>(row);
      for (U32 i = 0; i < n; ++i) out[i] = clip32(v[i] + dc, p);
      break;
    }
    case 2: {
      auto *v = static_cast<const S16 *>(row);
      // sh is the number of fraction bits in the 16-bit samples. With guard = 2 and 8 bits
      // unsigned it is 3, so v = 100 gives (100 + 1024 + 4) >> 3 = 141, that is 12.5 + 128 rounded
      // up.
      S32 sh = 13 - tc.guard - static_cast<S32>(b);
      for (U32 i = 0; i < n; ++i) {
        S32 x;
        if (sh > 0 && sh < 31)
          x = wrap16(v[i] + (dc << sh) + (S64{1} << (sh - 1))) >> sh;
        else if (sh <= 0 && sh > -31)
          x = wrap16(S64{v[i]} * (S64{1} << -sh) + dc);
        else
          x = wrap16(dc);
        out[i] = clip16(x, p);
      }
      break;
    }
    default: {
      auto *v = static_cast<const float *>(row);
      S32 sh = 32 - tc.guard - static_cast<S32>(b);
      if (sh > 0 && sh < 63) {
        // Folds the level shift and a rounding half into one offset. For sh = 22 and dc = 128, (v
        // - a) * scale equals v / 2^22 + 128.5, to be cut to an integer below.
        float a = static_cast<float>(wrap32(-dc * (S64{1} << sh) - (S64{1} << (sh - 1))));
        float scale = 1.0f / static_cast<float>(std::ldexp(1.0, sh));
        for (U32 i = 0; i < n; ++i) {
          double x = static_cast<double>((v[i] - a) * scale);
          // Signed values need floor for the added half to round properly: -1.2 + 0.5 = -0.7 must
          // become -1, where truncation gives 0. For unsigned components the two differ only below
          // zero, which clips to 0 anyway.
          out[i] = clip32(is_signed(p) ? static_cast<S64>(std::floor(x)) : float_to_s32(x), p);
        }
      } else {
        double m = std::ldexp(1.0, std::min(-sh, 62));
        for (U32 i = 0; i < n; ++i) out[i] = clip32(float_to_s32(m * v[i] + static_cast<double>(dc)), p);
      }
      break;
    }
  }
}

// Alters row in place. Scaled rows are clipped again here; with a factor of one the level shift
// has already done it.
S32 _JP2_Format_Cast_Long(JP2_Decomp *h, S32 *row, U32 n, S32 comp) {
  U8 p = h->image->precision[comp];
  if (!h->scale.factor_is_one)
    for (U32 i = 0; i < n; ++i) row[i] = clip32(row[i], p);
  convert(h, row, n, p);
  return JP2_OK;
}

S32 JP2_Format_Decomp(JP2_Decomp *h, S32 tile, S32 comp) {
  if (h->progress && h->progress(h->progress_param) != 0) return JP2_ERR_STOPPED;
  JP2_Tile &t = h->image->tiles[tile];
  JP2_Tile_Component &tc = t.comps[comp];
  void *row = nullptr;
  S32 rc = JP2_Wavelet_Decomp_Next_Line(tc.wavelet, &row);
  if (rc != 0) return rc;
  // No row and no error means there is nothing to output for this call.
  if (!row) return JP2_OK;
  U16 j = h->current_channel;
  bool mct = h->out.mct && j <= 2 && h->image->csiz >= 3;
  if (mct) {
    // The three components must share one arithmetic for the transform to apply.
    S32 path = JP2_Wavelet_Path(t.comps[0]);
    // Equal widths are required too, because inverse_mct runs over all three rows with the width
    // of component 0.
    for (S32 c = 1; c < 3; ++c)
      if (JP2_Wavelet_Path(t.comps[c]) != path || t.comps[c].reduced_width != t.comps[0].reduced_width) mct = false;
  }
  if (!mct) return single_line(h, t, comp, row);
  // The pointer is kept, not a copy, so rows 0 and 1 must stay intact until channel 2 arrives and
  // all three are transformed and written together.
  t.mct_rows[j] = row;
  if (j < 2) return JP2_OK;
  if (!t.mct_rows[0] || !t.mct_rows[1]) return JP2_OK;
  inverse_mct(t.comps[0], t.mct_rows, t.comps[0].reduced_width);
  for (U16 k = 0; k < 3; ++k) {
    h->current_channel = k;
    rc = single_line(h, t, k, t.mct_rows[k]);
    if (rc != 0) return rc;
  }
  // Cleared so that a row of this line cannot be combined with rows of the next.
  t.mct_rows[0] = t.mct_rows[1] = t.mct_rows[2] = nullptr;
  return JP2_OK;
}

// The flag is read again for each line, so call this before decoding starts to have it cover the
// whole picture.
S32 JP2_Decompress_No_Colour_Transform(JP2_Decomp_Handle h) {
  if (!h || h->magic != JP2_MAGIC) return JP2_ERR_HANDLE;
  h->out.mct = 0;
  return JP2_OK;
}
