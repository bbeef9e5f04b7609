// Packet headers: inclusion, zero bit-planes, new coding passes, LBlock and
// the codeword segment lengths of every code-block of a precinct's bands.
#include "jp2_internal.h"

namespace {
constexpr S32 UNKNOWN = -1;

// A cut header or one that runs into a marker fails; the reader's 255 is never a bit.
struct Bits {
  JP2_Read_Bits *rb;
  bool bad = false;
  U32 next() {
    U8 b = JP2_Read_Bits_Get_Next_Bit(rb);
    if (b > 1) {
      bad = true;
      return 0;
    }
    return b;
  }
  U32 read(U32 n) {
    U32 v = 0;
    for (U32 i = 0; i < n; ++i) v = (v << 1) | next();
    return v;
  }
};

// Number of new coding passes (Table B.4).
U32 read_passes(Bits &in) {
  if (!in.next()) return 1;
  if (!in.next()) return 2;
  U32 v = in.read(2);
  if (v != 3) return 3 + v;
  v = in.read(5);
  if (v != 31) return 6 + v;
  return 37 + in.read(7);
}

U32 floor_log2(U32 v) {
  U32 l = 0;
  while (v > 1) {
    v >>= 1;
    ++l;
  }
  return l;
}

// Places P new passes of code-block n after J passes already read, as the
// coding style splits them into segments. Returns false for a length that
// cannot be real.
bool read_lengths(Bits &in, JP2_Block_Array *a, U32 n, U32 layer, U32 passes, bool term_all, bool bypass) {
  U32 j = a->passes_read[n];
  U32 left = passes;
  while (left > 0) {
    U32 chunk, segment;
    if (term_all) {
      chunk = 1;
      segment = j;
    } else if (!bypass) {
      chunk = left;
      segment = 0;
    } else if (j <= 9) {
      chunk = j + left <= 10 ? left : 10 - j;
      segment = 0;
    } else {
      U32 r = (j - 10) % 3;
      segment = 1 + 2 * ((j - 10) / 3) + (r == 2 ? 1 : 0);
      chunk = r == 0 && left >= 2 ? 2 : 1;
    }
    U32 width = a->lblock[n] + floor_log2(chunk);
    if (width > 31 || segment >= a->slots) return false;
    S32 bytes = static_cast<S32>(in.read(width));
    if (in.bad) return false;
    // Lengths summed over the layers past 2^31 - 1 bytes cannot be real either.
    if (S64{JP2_Block_Array_Get_Segment_Length_Array(a, n)[segment]} + bytes > 0x7FFFFFFF ||
        S64{JP2_Block_Array_Get_Code_Length(a, n, layer)} + bytes > 0x7FFFFFFF)
      return false;
    JP2_Block_Array_Add_Segment_Length(a, n, segment, bytes);
    JP2_Block_Array_Add_Code_Length(a, n, layer, bytes);
    JP2_Block_Array_Add_Passes_Read(a, n, chunk);
    j += chunk;
    left -= chunk;
  }
  return true;
}

void free_trees(JP2_Band *bands, S32 count, JP2_Memory *mem) {
  for (S32 b = 0; b < count; ++b) {
    if (bands[b].across == 0 || bands[b].down == 0) continue;
    JP2_Tag_Free_Tree(&bands[b].inclusion, mem);
    JP2_Tag_Free_Tree(&bands[b].zero_planes, mem);
  }
}

// One band's code-blocks; 0, or the failure code with the band to be reset.
S32 read_band(Bits &in, JP2_Band &band, U32 layer, bool term_all, bool bypass) {
  JP2_Block_Array *a = band.blocks;
  U32 count = band.across * band.down;
  for (U32 n = 0; n < count; ++n) {
    S32 col = static_cast<S32>(n % band.across), row = static_cast<S32>(n / band.across);
    // The tree's own leaf stays -1 once the code-block has been included.
    bool before = band.inclusion.nodes[n] == UNKNOWN;
    if (!before) {
      JP2_Tag_Rec_Read_Part_Tree(&band.inclusion, 0, col, row, 0, static_cast<S32>(layer), in.rb);
      if (in.rb->failed) return JP2_ERR_HEADER_DATA;
      if (band.inclusion.nodes[n] != UNKNOWN) continue;
      band.first_layer[n] = static_cast<S32>(layer);
      JP2_Tag_Rec_Read_Tree(&band.zero_planes, 0, col, row, 0, in.rb);
      if (in.rb->failed) return JP2_ERR_HEADER_DATA;
      band.bitplanes[n] = band.mb - band.bitplanes[n];
    } else if (!in.next()) {
      if (in.bad) return JP2_ERR_HEADER_DATA;
      continue;
    }
    U32 passes = read_passes(in);
    while (in.next()) JP2_Block_Array_Increment_LBlock(a, n);
    if (in.bad) return JP2_ERR_HEADER_DATA;
    // The arrays are sized for the most passes the band allows: more cannot be real.
    if (U32{a->passes_read[n]} + passes > a->max_passes) return JP2_ERR_CODESTREAM;
    JP2_Block_Array_Set_Code_Passes(a, n, layer, passes);
    if (!read_lengths(in, a, n, layer, passes, term_all, bypass)) return JP2_ERR_HEADER_DATA;
  }
  return JP2_OK;
}
}  // namespace

S32 JP2_Packet_Decode_Header(JP2_Precinct *prec, JP2_Memory *mem, S32 nbands, S32 layer, S32 term_all, S32 bypass,
                             S32 sop, S32 eph, S32 layers, JP2_Read_Bits *rb) {
  if (prec->empty) return JP2_OK;
  JP2_Band *bands = prec->bands;
  if (sop) {
    S32 rc = JP2_Read_Bits_Skip_Optional_SOP_Marker(rb);
    if (rc != 0) return rc;
  }
  if (layer == 0) {
    for (S32 b = 0; b < nbands; ++b) {
      JP2_Band &band = bands[b];
      if (band.across == 0 || band.down == 0) continue;
      S32 w = static_cast<S32>(band.across), h = static_cast<S32>(band.down);
      // The leaf mirrors: not yet included, zero bit-planes unknown.
      if (JP2_Tag_Init_Tree(&band.inclusion, mem, band.first_layer, w, h, nullptr, 3) != 0 ||
          JP2_Tag_Init_Tree(&band.zero_planes, mem, band.bitplanes, w, h, nullptr, 1) != 0)
        return JP2_ERR_MEMORY;
      for (S32 i = 0; i < w * h; ++i) band.first_layer[i] = 0;
      JP2_Block_Array_Reset(band.blocks);
    }
  }
  Bits in{rb};
  U32 present = in.next();
  if (in.bad) return JP2_ERR_HEADER_DATA;
  if (present) {
    for (S32 b = 0; b < nbands; ++b) {
      JP2_Band &band = bands[b];
      if (band.across == 0 || band.down == 0) continue;
      S32 rc = read_band(in, band, static_cast<U32>(layer), term_all != 0, bypass != 0);
      if (rc != 0) {
        JP2_Block_Array_Reset(band.blocks);
        return rc;
      }
    }
  }
  if (layer == layers - 1) free_trees(bands, nbands, mem);
  S32 rc = JP2_Read_Bits_Byte_Align(rb);
  if (rc != 0) return rc;
  return eph ? JP2_Read_Bits_Skip_EPH_Marker(rb) : JP2_OK;
}
