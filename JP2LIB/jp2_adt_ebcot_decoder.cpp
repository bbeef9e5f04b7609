// Code-block decoding: gathers a code-block's bytes of every layer read and
// runs its cleanup, significance propagation and refinement passes bit-plane
// by bit-plane over the MQ decoder or raw bits, then dequantises it.
#include <algorithm>
#include <cstring>

#include "jp2_adt_mq_decoder.h"

namespace {
constexpr U32 NEIGHBOURS = 0xFF;
constexpr U32 VISITED = 0x100;
constexpr U32 SIGNIFICANT = 0x200;
constexpr U32 REFINED = 0x400;
constexpr U32 OUTSIDE = 0x800;

// What the passes of one block share. Entries are two words (state, value);
// a column of a stripe is four entries, rows 0 to 3.
struct JP2_EBCOT_Block_Context {
  U32 width, height;
  const U8 *sig;
  const S32 *sign;
  U32 *first;   // state word of the block's first coefficient
  U32 half;     // 1 << (p - 1) for the current plane p, 0 at plane 0
  U32 current;  // 1 << p with the half bit
  S32 stride;   // words from one stripe to the next
  U32 stripes;
  bool vcausal;
};

// Word offsets to the entry above and below row r of the same column.
inline S32 up_of(const JP2_EBCOT_Block_Context &k, U32 r) { return r > 0 ? -2 : -k.stride + 6; }
inline S32 down_of(const JP2_EBCOT_Block_Context &k, U32 r) { return r < 3 ? 2 : k.stride - 6; }

void make_significant(const JP2_EBCOT_Block_Context &k, U32 *e, U32 r, U32 negative) {
  U32 vs = negative ? 0x2000 : 0x1000, hs = negative ? 0x8000 : 0x4000;
  e[1] = negative << 31 | k.current;
  e[-8] |= 0x10 | hs;
  e[8] |= 0x08 | hs;
  if (!(k.vcausal && r == 0)) {
    U32 *u = e + up_of(k, r);
    u[0] |= 0x40 | vs;
    u[-8] |= 0x80;
    u[8] |= 0x20;
  }
  U32 *d = e + down_of(k, r);
  d[0] |= 0x02 | vs;
  d[-8] |= 0x04;
  d[8] |= 0x01;
}

inline U32 decode_sign(const JP2_EBCOT_Block_Context &k, JP2_MQ_Decoder *mq, U32 state, bool raw) {
  if (raw) return static_cast<U32>(JP2_MQ_Raw_Bit(mq));
  U32 entry = static_cast<U32>(k.sign[state >> 12 & 0xF]);
  return static_cast<U32>(JP2_MQ_Decode(mq, static_cast<S32>(entry & 0x7FFFFFFF))) ^ (entry >> 31);
}

template <typename Visit>
void scan(const JP2_EBCOT_Block_Context &k, Visit visit) {
  for (U32 s = 0; s < k.stripes; ++s) {
    U32 *col = k.first + static_cast<S64>(s) * k.stride;
    for (U32 c = 0; c < k.width; ++c, col += 8) visit(col);
  }
}

void significance_pass(const JP2_EBCOT_Block_Context &k, JP2_MQ_Decoder *mq, bool raw) {
  scan(k, [&](U32 *col) {
    for (U32 r = 0; r < 4; ++r) {
      U32 *e = col + 2 * r;
      U32 st = e[0];
      if ((st & (SIGNIFICANT | OUTSIDE)) || !(st & NEIGHBOURS)) continue;
      S32 bit = raw ? JP2_MQ_Raw_Bit(mq) : JP2_MQ_Decode(mq, k.sig[st & 0xFF]);
      if (!bit) {
        e[0] = st | VISITED;
        continue;
      }
      make_significant(k, e, r, decode_sign(k, mq, st, raw));
      e[0] |= SIGNIFICANT | VISITED;
    }
  });
}
}  // namespace

S32 JP2_EBCOT_Decoder_Refinement_C_Unrolled(const JP2_EBCOT_Block_Context &k, JP2_MQ_Decoder *mq, U32 p, bool raw) {
  scan(k, [&](U32 *col) {
    for (U32 r = 0; r < 4; ++r) {
      U32 *e = col + 2 * r;
      U32 st = e[0];
      if ((st & (SIGNIFICANT | VISITED)) != SIGNIFICANT) continue;
      S32 slot = st & REFINED ? 17 : (st & NEIGHBOURS ? 16 : 15);
      e[0] = st | REFINED;
      U32 bit = static_cast<U32>(raw ? JP2_MQ_Raw_Bit(mq) : JP2_MQ_Decode(mq, slot));
      e[1] = ((e[1] ^ ((1u - bit) << p)) | k.half);
    }
  });
  return JP2_OK;
}

S32 JP2_EBCOT_Decoder_Cleanup_C_Unrolled(const JP2_EBCOT_Block_Context &k, JP2_MQ_Decoder *mq) {
  scan(k, [&](U32 *col) {
    U32 r = 0;
    if (!((col[0] | col[2] | col[4] | col[6]) & (OUTSIDE | NEIGHBOURS))) {
      if (!JP2_MQ_Decode(mq, JP2_MQ_RUN)) return;
      r = static_cast<U32>(JP2_MQ_Decode(mq, JP2_MQ_UNIFORM)) << 1;
      r |= static_cast<U32>(JP2_MQ_Decode(mq, JP2_MQ_UNIFORM));
      U32 *e = col + 2 * r;
      make_significant(k, e, r, decode_sign(k, mq, e[0], false));
      e[0] |= SIGNIFICANT;
      ++r;
    }
    for (; r < 4; ++r) {
      U32 *e = col + 2 * r;
      U32 st = e[0];
      if (st & (VISITED | SIGNIFICANT | OUTSIDE)) {
        e[0] = st & ~VISITED;
        continue;
      }
      if (!JP2_MQ_Decode(mq, k.sig[st & 0xFF])) continue;
      make_significant(k, e, r, decode_sign(k, mq, st, false));
      e[0] |= SIGNIFICANT;
    }
  });
  return JP2_OK;
}

U64 JP2_EBCOT_Area_Entries(U32 w, U32 h) { return ((U64{h} + 3) / 4 + 2) * (U64{w} + 2) * 4; }

namespace {
// Runs the passes; answers whether any ran and the plane of the last one started.
bool run_passes(JP2_Image *img, const JP2_Tile_Component *tc, JP2_EBCOT_Block_Context &k, JP2_MQ_Decoder *mq,
                const S32 *segments, S32 left, S32 start_plane, S32 passes, S32 *last_plane) {
  const S32 *cursor = segments;
  const bool bypass = tc->bypass, term = tc->term_all;
  S32 k_pass = 0;
  // Starts pass k's segment; answers whether the pass reads raw bits.
  auto segment = [&]() -> bool {
    if (term && bypass) return JP2_MQ_Decoder_Prepare_All_Term_Bypass(mq, &cursor, k_pass, &left) != 0;
    if (term)
      JP2_MQ_Decoder_Init_J(mq, &cursor, &left);
    else if (bypass)
      return JP2_MQ_Decoder_Prepare_Bypass(mq, &cursor, k_pass, &left) != 0;
    return false;
  };
  auto reset = [&]() {
    if (tc->reset) JP2_MQ_Decoder_Reset_States(mq, img->mq);
  };
  if (!bypass && !term) JP2_MQ_Decoder_Init_J(mq, &cursor, &left);
  if (start_plane < 0 || passes < 1) return false;
  S32 p = start_plane;
  *last_plane = p;
  k.current = (1u << p) | (p > 0 ? 1u << (p - 1) : 0u);
  k.half = p > 0 ? 1u << (p - 1) : 0u;
  bool cleanup_next = true;  // the first pass is a cleanup pass
  for (;;) {
    if (cleanup_next) {
      if (left >= 0 || k_pass > 0) {
        segment();
        *last_plane = p;
        JP2_EBCOT_Decoder_Cleanup_C_Unrolled(k, mq);
      }
      ++k_pass;
      if (tc->segsym)
        for (int i = 0; i < 4; ++i) JP2_MQ_Decode(mq, JP2_MQ_UNIFORM);
      reset();
      if (left < 0) break;
      --passes;
      --p;
      k.current >>= 1;
      k.half >>= 1;
      if (p < 0 || passes <= 0) break;
      cleanup_next = false;
      continue;
    }
    bool raw = segment();
    *last_plane = p;
    significance_pass(k, mq, raw);
    ++k_pass;
    reset();
    if (--passes <= 0 || left < 0) break;
    raw = segment();
    JP2_EBCOT_Decoder_Refinement_C_Unrolled(k, mq, static_cast<U32>(p), raw);
    ++k_pass;
    reset();
    if (--passes <= 0 || left < 0) break;
    cleanup_next = true;
  }
  return true;
}
}  // namespace

S32 JP2_EBCOT_Decode_Block(JP2_Image *img, const JP2_Tile_Component *tc, JP2_Band *band, U32 n, const U8 *sig_table,
                           U32 layers, JP2_Memory *mem, JP2_Cache *cache) {
  JP2_Block_Array *a = band->blocks;
  U32 x, y, w, h;
  JP2_Block_Array_Get_Position(a, n, &x, &y, &w, &h);
  if (w == 0 || h == 0) return JP2_OK;
  const U64 entries = JP2_EBCOT_Area_Entries(w, h);
  if (!img->coef || entries > img->coef_entries) return JP2_ERR_MEMORY;
  layers = std::min(layers, a->layers);
  S64 total = 0;
  for (U32 l = 0; l < layers; ++l) total += std::max<S32>(JP2_Block_Array_Get_Code_Length(a, n, l), 0);
  if (total > 0x7FFFFFF0) return JP2_ERR_MEMORY;
  U8 *buffer = JP2_Alloc_Array<U8>(mem, total + 3);
  if (!buffer) return JP2_ERR_MEMORY;
  S32 bytes = 0;
  for (U32 l = 0; l < layers; ++l) {
    S32 len = JP2_Block_Array_Get_Code_Length(a, n, l);
    if (len <= 0) continue;
    U32 got = 0;
    S32 rc = JP2_Cache_Read(cache, static_cast<U32>(JP2_Block_Array_Get_Code_Position(a, n, l)), static_cast<U32>(len),
                            &got, buffer + 1 + bytes);
    if (rc != 0) {
      JP2_Memory_Free(mem, &buffer);
      return rc;
    }
    bytes += static_cast<S32>(got);
    if (got < static_cast<U32>(len)) break;
  }
  buffer[0] = 0;
  buffer[1 + bytes] = buffer[2 + bytes] = 0xFF;
  JP2_MQ_Decoder *mq = nullptr;
  if (JP2_MQ_Decoder_New(&mq, mem, img->mq, buffer) != 0) {
    JP2_Memory_Free(mem, &buffer);
    return JP2_ERR_MEMORY;
  }
  JP2_EBCOT_Block_Context k{};
  k.width = w;
  k.height = h;
  k.sig = sig_table;
  k.sign = img->sign_ctx;
  k.stripes = (h + 3) / 4;
  k.stride = static_cast<S32>((w + 2) * 8);
  k.vcausal = tc->vcausal != 0;
  std::memset(img->coef, 0, entries * 8);
  k.first = img->coef + k.stride + 8;
  if (h % 4) {
    U32 *last = img->coef + static_cast<S64>(k.stripes) * k.stride;
    for (U32 c = 0; c < w + 2; ++c)
      for (U32 r = h % 4; r < 4; ++r) last[8 * c + 2 * r] = OUTSIDE;
  }
  // The magnitude lives in bits 30 to 0: a deeper start plane cannot be
  // decoded and the block stays zero.
  S64 start = S64{tc->roi_shift} + band->bitplanes[n] - 1;
  if (start > 30) start = -1;
  S32 last_plane = -1;
  // With termination or bypass each pass starts at most one segment, and a
  // block has room for a->slots: a pass count beyond that (a damaged stream)
  // must not read past them.
  U32 passes = JP2_Block_Array_Get_Passes_Read(a, n);
  if ((tc->term_all || tc->bypass) && passes > a->slots) passes = a->slots;
  bool ran = run_passes(img, tc, k, mq, JP2_Block_Array_Get_Segment_Length_Array(a, n), bytes, static_cast<S32>(start),
                        passes, &last_plane);
  JP2_Dequant_Block(band, w, h, reinterpret_cast<U8 *>(img->coef + 1), tc->reversible ? 0 : 1, tc->roi_shift,
                    tc->wide ? 0 : 1, ran && last_plane == 0 ? 1 : 0);
  JP2_MQ_Decoder_Delete(&mq, mem);
  JP2_Memory_Free(mem, &buffer);
  return JP2_OK;
}
