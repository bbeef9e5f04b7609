// Dequantisation: step sizes per band, and the in-place pass that turns a
// decoded code-block's sign-magnitude indices into wavelet coefficients.
#include <cmath>
#include <cstring>

#include "jp2_internal.h"

namespace {
// 2^e in single precision by exact doublings or halvings.
float power_of_two(S32 e) {
  float v = 1.0f;
  for (; e > 0; --e) v *= 2.0f;
  for (; e < 0; ++e) v *= 0.5f;
  return v;
}

void set_band_steps(JP2_Tile_Component &tc, JP2_Band &band, S32 n, S32 r, S32 b) {
  if (tc.qstyle == 0) {
    band.step = 1.0f;
    band.fixed_step = 1 << 28;
  } else {
    if (tc.qstyle == 1 && r > 0) {
      // The derived style has one exponent and mantissa for the lowest band, and the exponent
      // falls by one per resolution. With exponent[0] = 10, r = 1 gives 10 and r = 2 gives 9.
      tc.exponent[n] = tc.exponent[0] + 1 - r;
      tc.mantissa[n] = tc.mantissa[0];
    }
    // The mantissa counts 1/2048ths: mantissa 1024, guard 2 and exponent 8 give 1.5 * 2^-10.
    float step = (1.0f + static_cast<float>(tc.mantissa[n]) * power_of_two(-11)) *
                 power_of_two(-(static_cast<S32>(tc.guard) + tc.exponent[n]));
    // Band 2 above the lowest resolution is high-pass both ways and has twice the gain of the
    // other two.
    if (r > 0) step *= b == 2 ? 4.0f : 2.0f;
    band.step = step;
    // Fixed point with 28 fraction bits; a step of 8 is already too large.
    double fixed = static_cast<double>(step) * (1 << 28);
    // A step too large for the fixed form leaves it 0: the tile-component
    // then runs in floating point.
    band.fixed_step = fixed > 2147483647.0 ? 0 : static_cast<S32>(fixed);
    if (fixed > 2147483647.0) tc.wide = 1;
  }
  band.mb = tc.exponent[n] - 1 + tc.guard;
}
}  // namespace

void JP2_Dequant_Calculate_Step_Sizes(JP2_Image *img, S32 tile) {
  JP2_Tile &t = img->tiles[tile];
  for (U16 c = 0; c < img->csiz; ++c) {
    JP2_Tile_Component &tc = t.comps[c];
    if (!tc.resolutions) continue;
    S32 n = 0;
    for (S32 r = 0; r <= tc.levels; ++r) {
      JP2_Resolution &res = tc.resolutions[r];
      U64 count = U64{res.across} * res.down;
      for (S32 b = 0; b < res.bands; ++b) {
        if (n + b >= JP2_MAX_BANDS) break;
        for (U64 p = 0; p < count; ++p) {
          JP2_Precinct &prec = res.precincts[p];
          if (prec.bands) set_band_steps(tc, prec.bands[b], n + b, r, b);
        }
      }
      n += res.bands;
    }
  }
}

S32 JP2_Dequant_Block(JP2_Band *band, U32 w, U32 h, U8 *area, S32 irreversible, U32 roi_shift, S32 narrow, S32 half) {
  // Coefficients lie in stripes of four rows, 32 bytes a column, with a border column on both
  // sides and a border stripe on top. For w = 4, stripe is 192 and the first column starts at 224.
  const U32 stripe = (w + 2) * 32;
  U8 *first = area + (w + 3) * 32;
  float f = band->step_gain * 2147483648.0f;
  S32 fixed = band->fixed_step_gain;
  // Magnitudes at or above 2^roi_shift belong to the region of interest and are shifted back: with
  // 4, 48 becomes 3 and 9 stays. Shifts outside 1 to 30 give a limit that a 31-bit magnitude
  // cannot reach.
  U32 roi_limit = roi_shift > 0 && roi_shift < 31 ? 1u << roi_shift : 0xFFFFFFFFu;
  for (U32 s = 0; s < (h + 3) / 4; ++s) {
    U8 *col = first + s * stripe;
    for (U32 x = 0; x < w; ++x, col += 32) {
      for (U32 k = 0; k < 4; ++k) {
        U8 *word = col + 8 * k;
        U32 v;
        std::memcpy(&v, word, 4);
        U32 mag = v & 0x7FFFFFFFu;
        bool neg = (v & 0x80000000u) != 0;
        S32 out;
        if (!irreversible) {
          if (roi_shift > 0 && mag >= roi_limit) mag >>= roi_shift;
          out = neg ? -static_cast<S32>(mag) : static_cast<S32>(mag);
          std::memcpy(word, &out, 4);
          continue;
        }
        // Zero must skip the half step below, which would turn it into a small nonzero value.
        if (mag == 0) {
          out = 0;  // also 0.0f
          std::memcpy(word, &out, 4);
          continue;
        }
        U32 m = 2 * mag + (half ? 1 : 0);
        if (roi_shift > 0 && mag >= roi_limit) m >>= roi_shift;
        S32 sm = neg ? -static_cast<S32>(m) : static_cast<S32>(m);
        if (narrow) {
          // 32-bit product as the fixed form has it: wrap, not overflow.
          out = static_cast<S32>(static_cast<U32>(sm) * static_cast<U32>(fixed)) >> 16;
          std::memcpy(word, &out, 4);
        } else {
          float fv = static_cast<float>(sm) * f;
          std::memcpy(word, &fv, 4);
        }
      }
    }
  }
  return JP2_OK;
}
