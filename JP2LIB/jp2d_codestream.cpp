// The codestream's main header (SOC to the first SOT) and tile-part headers
// (SOT to SOD): every marker segment is checked against what the records can
// hold before anything is sized from it.
#include <algorithm>
#include <cstring>

#include "jp2_internal.h"

namespace {
// The marker segment being read. Readers address its bytes relative to off; len counts its own two
// bytes, so the last byte of the segment is at off + len - 3.
struct Seg {
  JP2_Decomp *h;
  JP2_Image *img;
  JP2_Cache *c;
  JP2_Memory *mem;
  U32 len;    // Lxxx
  U32 off;    // first byte after the length field
  S32 tile;   // -1 in the main header
};

constexpr S32 BAD = JP2_ERR_CODESTREAM;

// Folds any cache failure into JP2_ERR_HEADER_DATA, whereas u16 and u32 pass the cache's own code
// on.
S32 byte(Seg &s, U32 at, U8 *v) {
  return JP2_Cache_Read_UChar(s.c, s.off + at, v) == 0 ? JP2_OK : JP2_ERR_HEADER_DATA;
}
S32 u16(Seg &s, U32 at, U16 *v) { return JP2_Cache_Read_UShort(s.c, s.off + at, v); }
S32 u32(Seg &s, U32 at, U32 *v) { return JP2_Cache_Read_ULong(s.c, s.off + at, v); }

// The tiles a segment applies to: all in the main header, the named one in a tile-part header.
template <typename F>
void each_tile(Seg &s, F f) {
  if (s.tile >= 0) {
    f(s.img->tiles[s.tile]);
    return;
  }
  // Main-header values are copied into every tile at once, so a later tile-part segment can
  // override its own tile alone. The tiles come from read_siz, which therefore has to run first.
  for (S32 t = 0; t < s.img->tile_count; ++t) f(s.img->tiles[t]);
}

S32 read_component_index(Seg &s, U32 *at, U16 *comp) {
  S32 rc;
  // The index field is one byte up to 256 components and two above; at moves past it so that the
  // caller finds the following field.
  if (s.img->csiz <= 256) {
    U8 b;
    rc = byte(s, *at, &b);
    *comp = b;
    *at += 1;
  } else {
    rc = u16(s, *at, comp);
    *at += 2;
  }
  if (rc != 0) return rc;
  // Callers index the per-component arrays with this value, so it is bounded here.
  return *comp < s.img->csiz ? JP2_OK : BAD;
}

S32 read_siz(Seg &s) {
  JP2_Image *img = s.img;
  // One component already needs 38 + 3 = 41 bytes.
  if (s.len <= 40) return BAD;
  S32 rc = u16(s, 0, &img->rsiz);
  U32 *fields[] = {&img->xsiz, &img->ysiz, &img->xosiz, &img->yosiz, &img->xtsiz, &img->ytsiz, &img->xtosiz, &img->ytosiz};
  // Eight 32-bit fields stand back to back from offset 2, which puts the component count at 2 + 32
  // = 34. The loop stops at the first failed read.
  for (U32 i = 0; i < 8 && rc == 0; ++i) rc = u32(s, 2 + 4 * i, fields[i]);
  U16 csiz = 0;
  if (rc == 0) rc = u16(s, 34, &csiz);
  if (rc != 0) return rc;
  if (csiz == 0 || csiz > JP2_MAX_COMPONENTS) return JP2_ERR_COMPONENTS;
  if (s.len != 38 + 3u * csiz) return BAD;
  // The per-component arrays were sized by the early peek: a SIZ that
  // disagrees with it is refused.
  if (csiz != img->csiz) return BAD;
  for (U16 c = 0; c < csiz; ++c) {
    U8 ssiz, xr, yr;
    if (byte(s, 36 + 3u * c, &ssiz) || byte(s, 37 + 3u * c, &xr) || byte(s, 38 + 3u * c, &yr))
      return JP2_ERR_HEADER_DATA;
    // The low seven bits hold the depth minus one and the top bit marks signed samples, whose
    // depth is stored negated: 0x07 gives 8, 0x87 gives -8 in eight bits.
    U8 depth = static_cast<U8>((ssiz & 0x7F) + 1);
    img->precision[c] = (ssiz & 0x80) ? static_cast<U8>(-depth) : depth;
    if (xr == 0 || yr == 0) return BAD;
    img->xrsiz[c] = xr;
    img->yrsiz[c] = yr;
  }
  // A tile size of 0 would divide by zero below, and an image end at or before the tile origin
  // would leave no tiles or wrap the unsigned subtraction.
  if (img->xtsiz == 0 || img->ytsiz == 0 || img->xsiz <= img->xtosiz || img->ysiz <= img->ytosiz) return BAD;
  // A partial tile at the edge counts: a span of 1000 with tiles of 256 gives 4. Both counts fit
  // in 32 bits, so their 64-bit product cannot overflow before it is compared.
  U64 across = JP2_Common_Ceil_Div(U64{img->xsiz} - img->xtosiz, img->xtsiz);
  U64 down = JP2_Common_Ceil_Div(U64{img->ysiz} - img->ytosiz, img->ytsiz);
  // Isot is 16 bits: more tiles cannot be addressed.
  if (across * down > JP2_MAX_TILES) return BAD;
  img->tiles_across = static_cast<S32>(across);
  img->tiles_down = static_cast<S32>(down);
  img->tile_count = static_cast<S32>(across * down);
  // Has to succeed before any other segment is read, because their readers write straight into the
  // tiles.
  S32 t = JP2_Tile_Array_New(img, s.mem, &s.h->out);
  return t;
}

// Holds the parsed values until the whole segment has been checked; a refused segment leaves the
// tiles' coding fields untouched.
struct Coding {
  U8 levels, xcb, ycb, style, transform;
  U8 precincts[JP2_MAX_LEVELS + 1];
};

// NL, the code-block exponents, style, transform and the precinct bytes.
S32 read_coding(Seg &s, U32 at, bool user_precincts, U32 fixed_len, Coding *k) {
  U8 v[5];
  for (U32 i = 0; i < 5; ++i)
    if (byte(s, at + i, &v[i])) return JP2_ERR_HEADER_DATA;
  k->levels = v[0];
  // The stream stores the exponents minus 2: a byte of 4 means 6, a code-block side of 64.
  k->xcb = static_cast<U8>(v[1] + 2);
  k->ycb = static_cast<U8>(v[2] + 2);
  k->style = v[3] & 0x3F;
  k->transform = v[4];
  // Sides reach 1024 at most and the area 4096 samples. Checking the level count here also bounds
  // the precinct loop below to the size of k->precincts.
  if (k->levels > JP2_MAX_LEVELS || v[1] > 8 || v[2] > 8 || k->xcb + k->ycb > 12) return BAD;
  if (user_precincts) {
    // There is one precinct byte per resolution, which is one more than the levels: a COD with 5
    // levels must be 12 + 6 = 18 bytes long.
    if (s.len != fixed_len + k->levels + 1u) return BAD;
    for (U32 r = 0; r <= k->levels; ++r)
      if (byte(s, at + 5 + r, &k->precincts[r])) return JP2_ERR_HEADER_DATA;
  } else {
    if (s.len != fixed_len) return BAD;
    // Both nibbles become 15, the largest precinct exponent and the standard's default.
    std::memset(k->precincts, 0xFF, sizeof k->precincts);
  }
  return JP2_OK;
}

void apply_coding(JP2_Image *img, JP2_Tile_Component &tc, const Coding &k, U32 level) {
  // Ranks the sources: 1 main COD, 2 main COC, 3 tile COD, 4 tile COC. A lower rank never replaces
  // a higher one, whatever the order of the segments; of two equal ranks the later wins.
  if (tc.cod_level > level) return;
  tc.cod_level = level;
  tc.levels = k.levels;
  tc.xcb = k.xcb;
  tc.ycb = k.ycb;
  tc.style = k.style;
  tc.bypass = k.style & 1;
  tc.reset = (k.style >> 1) & 1;
  tc.term_all = (k.style >> 2) & 1;
  tc.vcausal = (k.style >> 3) & 1;
  tc.predictable = (k.style >> 4) & 1;
  tc.segsym = (k.style >> 5) & 1;
  tc.reversible = k.transform;
  std::memcpy(tc.precincts, k.precincts, sizeof tc.precincts);
  // Grows over all tiles and components and is not lowered when a component later gets fewer
  // levels.
  img->max_levels = std::max(img->max_levels, k.levels);
}

S32 read_cod(Seg &s) {
  // Without precinct bytes a COD is 2 + 1 + 4 + 5 = 12 bytes long.
  if (s.len < 12) return BAD;
  U8 scod;
  U32 sgcod;
  if (byte(s, 0, &scod)) return JP2_ERR_HEADER_DATA;
  // Four bytes hold three fields: progression, a 16-bit layer count and the component transform.
  // 0x02000501 means progression 2, 5 layers, transform 1.
  S32 rc = u32(s, 1, &sgcod);
  if (rc != 0) return rc;
  U8 prog = static_cast<U8>(sgcod >> 24);
  if (prog > 4) return BAD;
  Coding k{};
  rc = read_coding(s, 5, scod & 1, 12, &k);
  if (rc != 0) return rc;
  U32 level = s.tile < 0 ? 1 : 3;
  each_tile(s, [&](JP2_Tile &t) {
    // Once the level is 3, these tile-wide fields still yield to a COD in a tile-part header but
    // no longer to one in the main header. The components keep ranks of their own in apply_coding.
    if (t.cod_level <= level) {
      t.progression = prog;
      t.layers = static_cast<U16>(sgcod >> 8);
      t.mct = static_cast<U8>(sgcod);
      t.sop = (scod >> 1) & 1;
      t.eph = (scod >> 2) & 1;
      t.cod_level = 3;
    }
    for (U16 c = 0; c < s.img->csiz; ++c) apply_coding(s.img, t.comps[c], k, level);
  });
  s.img->seen_cod = 1;
  return JP2_OK;
}

S32 read_coc(Seg &s) {
  U32 wide = s.img->csiz > 256 ? 1 : 0;
  // The length field, a one-byte index, Scoc and five coding bytes make 9; a two-byte index adds
  // one.
  if (s.len < 9 + wide) return BAD;
  U32 at = 0;
  U16 comp;
  S32 rc = read_component_index(s, &at, &comp);
  if (rc != 0) return rc;
  U8 scoc;
  if (byte(s, at, &scoc)) return JP2_ERR_HEADER_DATA;
  Coding k{};
  rc = read_coding(s, at + 1, scoc & 1, 9 + wide, &k);
  if (rc != 0) return rc;
  U32 level = s.tile < 0 ? 2 : 4;
  each_tile(s, [&](JP2_Tile &t) { apply_coding(s.img, t.comps[comp], k, level); });
  return JP2_OK;
}

// QCD and QCC share the value part; at is where Sqcx stands.
S32 read_quant(Seg &s, U32 at, S32 comp) {
  // Everything before the step values, so len - head is their size in bytes. For a QCD this is 3.
  U32 head = at + 3;  // length field, index bytes, Sqcx
  U8 sq;
  if (byte(s, at, &sq)) return JP2_ERR_HEADER_DATA;
  U8 style = sq & 0x1F;
  U32 n = 0;
  if (s.len < head + 1) return BAD;
  // One byte per band, and 1 + 3 * levels bands: a QCD of 19 bytes passes as (19 - 4) % 3 = 0 and
  // gives n = 16, which is 5 levels.
  if (style == 0) {
    if ((s.len - (head + 1)) % 3 != 0) return BAD;
    // A single two-byte value from which the other bands have to be derived.
    n = s.len - head;
  } else if (style == 1) {
    if (s.len != head + 2) return BAD;
    // A single two-byte entry.
    n = 1;
  } else if (style == 2) {
    // The same band count with two bytes each: a QCD of 35 bytes passes as (35 - 5) % 6 = 0 and
    // gives n = 32 / 2 = 16.
    if (s.len < head + 2 || (s.len - (head + 2)) % 6 != 0) return BAD;
    n = (s.len - head) / 2;
  } else {
    return BAD;
  }
  // Must stand before the loop, which fills arrays of JP2_MAX_BANDS entries.
  if (n == 0 || n > JP2_MAX_BANDS) return BAD;
  S32 expn[JP2_MAX_BANDS], mant[JP2_MAX_BANDS];
  for (U32 i = 0; i < n; ++i) {
    if (style == 0) {
      U8 b;
      if (byte(s, at + 1 + i, &b)) return JP2_ERR_HEADER_DATA;
      expn[i] = b >> 3;
      mant[i] = 1;
    } else {
      U16 v;
      S32 rc = u16(s, at + 1 + 2 * i, &v);
      if (rc != 0) return rc;
      // The exponent takes the top five bits and the mantissa the other eleven: 0x4A00 splits into
      // 9 and 512.
      expn[i] = v >> 11;
      mant[i] = v & 0x7FF;
    }
  }
  // Ranks as in apply_coding: 1 main QCD, 2 main QCC, 3 tile QCD, 4 tile QCC.
  U32 level = (s.tile < 0 ? 1 : 3) + (comp >= 0 ? 1 : 0);
  each_tile(s, [&](JP2_Tile &t) {
    for (U16 c = 0; c < s.img->csiz; ++c) {
      if (comp >= 0 && c != comp) continue;
      JP2_Tile_Component &tc = t.comps[c];
      if (tc.qcd_level > level) continue;
      tc.qcd_level = level;
      tc.qstyle = style;
      tc.guard = sq >> 5;
      // Copies just the n entries read; with style 1 that is entry 0 alone, so users of these
      // arrays must look at qstyle first.
      std::memcpy(tc.exponent, expn, n * sizeof(S32));
      std::memcpy(tc.mantissa, mant, n * sizeof(S32));
    }
  });
  return JP2_OK;
}

S32 read_qcd(Seg &s) {
  if (s.len < 4) return BAD;
  S32 rc = read_quant(s, 0, -1);
  if (rc == 0) s.img->seen_qcd = 1;
  return rc;
}

S32 read_qcc(Seg &s) {
  if (s.len < 5 || s.len > 199) return BAD;
  U32 at = 0;
  U16 comp;
  S32 rc = read_component_index(s, &at, &comp);
  if (rc != 0) return rc;
  // The value part is counted from Sqcc: the index bytes shift it.
  Seg inner = s;
  // With a one-byte index, a QCC of 20 bytes is handed on as 19, the length of a QCD with the same
  // values. The minimum of 5 above keeps the subtraction from wrapping.
  inner.off += at;
  inner.len -= at;
  return read_quant(inner, 0, comp);
}

S32 read_rgn(Seg &s) {
  if (s.len != 5 && s.len != 6) return BAD;
  if ((s.len == 6) != (s.img->csiz > 256)) return BAD;
  U32 at = 0;
  U16 comp;
  S32 rc = read_component_index(s, &at, &comp);
  if (rc != 0) return rc;
  U8 srgn, shift;
  if (byte(s, at, &srgn) || byte(s, at + 1, &shift)) return JP2_ERR_HEADER_DATA;
  if (srgn != 0) return JP2_ERR_UNSUPPORTED;
  // Carries no rank: the last RGN read for a component wins, which lets a tile-part header
  // override the main one.
  each_tile(s, [&](JP2_Tile &t) { t.comps[comp].roi_shift = shift; });
  return JP2_OK;
}

S32 read_poc(Seg &s) {
  if (s.len < 2) return BAD;
  bool wide = s.img->csiz > 256;
  U32 size = wide ? 9 : 7;
  // An entry is 7 bytes with one-byte component fields and 9 with two-byte ones. Bytes left over
  // after the last whole entry are ignored.
  U32 n = (s.len - 2) / size;
  if (n == 0) return JP2_OK;
  S32 entries[6 * 256];
  // Bounds the writes into the stack array above.
  if (n > 256) return BAD;
  for (U32 e = 0; e < n; ++e) {
    U32 at = e * size;
    U8 rs = 0, re = 0, pp = 0;
    U16 cs = 0, ly = 0, ce = 0;
    S32 rc = 0;
    if (byte(s, at, &rs)) return JP2_ERR_HEADER_DATA;
    if (wide) {
      rc = u16(s, at + 1, &cs);
      if (rc == 0) rc = u16(s, at + 3, &ly);
      if (rc == 0 && byte(s, at + 5, &re)) rc = JP2_ERR_HEADER_DATA;
      if (rc == 0) rc = u16(s, at + 6, &ce);
      if (rc == 0 && ce == 0) ce = JP2_MAX_COMPONENTS;
      if (rc == 0 && byte(s, at + 8, &pp)) rc = JP2_ERR_HEADER_DATA;
    } else {
      U8 cs8 = 0, ce8 = 0;
      if (byte(s, at + 1, &cs8)) return JP2_ERR_HEADER_DATA;
      rc = u16(s, at + 2, &ly);
      if (rc == 0 && (byte(s, at + 4, &re) || byte(s, at + 5, &ce8) || byte(s, at + 6, &pp))) rc = JP2_ERR_HEADER_DATA;
      cs = cs8;
      // A component end of 0 stands for the largest count the field can name.
      ce = ce8 == 0 ? 256 : ce8;
    }
    if (rc != 0) return rc;
    // The start component must exist and the progression must be 0 to 4. The end values are stored
    // as read and may exceed what the image has.
    if (cs >= s.img->csiz || pp > 4) return BAD;
    S32 *v = entries + 6 * e;
    v[0] = pp;
    v[1] = cs;
    v[2] = ce;
    v[3] = ly;
    v[4] = rs;
    v[5] = re;
  }
  S32 rc = JP2_OK;
  each_tile(s, [&](JP2_Tile &t) {
    // each_tile cannot be stopped early, so after a failed allocation the remaining tiles are
    // passed over. Tiles before that keep their new entries.
    if (rc != 0) return;
    S32 old = t.poc_count;
    auto *grown = static_cast<S32 *>(JP2_Memory_Alloc(s.mem, S64{old + static_cast<S32>(n)} * 6 * sizeof(S32)));
    if (!grown) {
      rc = JP2_ERR_MEMORY;
      return;
    }
    // Tile-part entries go in front of the main-header ones.
    S32 insert = s.tile < 0 ? old : t.poc_tilepart_count;
    if (t.poc) {
      std::memcpy(grown, t.poc, static_cast<size_t>(insert) * 6 * sizeof(S32));
      std::memcpy(grown + 6 * (insert + static_cast<S32>(n)), t.poc + 6 * insert,
                  static_cast<size_t>(old - insert) * 6 * sizeof(S32));
    }
    std::memcpy(grown + 6 * insert, entries, n * 6 * sizeof(S32));
    JP2_Memory_Free(s.mem, &t.poc);
    t.poc = grown;
    t.poc_count = old + static_cast<S32>(n);
    if (s.tile >= 0) t.poc_tilepart_count += static_cast<S32>(n);
  });
  return rc;
}

// PPM and PPT lists: index Z, data offset and length; their two arrays share one block.
S32 add_packed(Seg &s, S32 *count, U32 **offsets, U32 **lengths, U8 z, U32 data_off, U32 data_len) {
  // An index that skips a value would leave an entry without data.
  if (z > *count) return BAD;
  // The next free index extends the list, while an index already present just has its entry
  // replaced.
  if (z == *count) {
    S32 n = *count + 1;
    auto *block = JP2_Alloc_Array<U32>(s.mem, 2 * S64{n});
    if (!block) return JP2_ERR_MEMORY;
    if (*offsets) {
      std::memcpy(block, *offsets, static_cast<size_t>(*count) * sizeof(U32));
      std::memcpy(block + n, *lengths, static_cast<size_t>(*count) * sizeof(U32));
    }
    // Both old arrays must be copied by now: lengths points into the block that is freed through
    // offsets.
    JP2_Memory_Free(s.mem, offsets);
    *offsets = block;
    *lengths = block + n;
    *count = n;
  }
  (*offsets)[z] = data_off;
  (*lengths)[z] = data_len;
  return JP2_OK;
}

S32 read_ppm(Seg &s) {
  // The length field, the index byte and one four-byte Nppm are the minimum.
  if (s.len < 7) return BAD;
  U8 z;
  if (byte(s, 0, &z)) return JP2_ERR_HEADER_DATA;
  return add_packed(s, &s.img->ppm_count, &s.img->ppm_offset, &s.img->ppm_length, z, s.off + 1, s.len - 3);
}

S32 read_ppt(Seg &s) {
  if (s.len < 4) return BAD;
  U8 z;
  if (byte(s, 0, &z)) return JP2_ERR_HEADER_DATA;
  // TABLE sends PPT here from tile-part headers alone, so s.tile is a valid index and not -1.
  JP2_Tile &t = s.img->tiles[s.tile];
  return add_packed(s, &t.ppt_count, &t.ppt_offset, &t.ppt_length, z, s.off + 1, s.len - 3);
}

S32 read_tlm(Seg &s) {
  if (s.len < 6) return BAD;
  U8 z, stlm;
  if (byte(s, 0, &z) || byte(s, 1, &stlm)) return JP2_ERR_HEADER_DATA;
  // Refusing a repeated index keeps the list already stored there from being overwritten and lost.
  if (s.img->tlm[z]) return BAD;
  U32 st = (stlm >> 4) & 3, sp = (stlm >> 6) & 1;
  if (st == 3) return BAD;
  // st is the byte width of the tile index and sp selects four-byte lengths over two-byte ones.
  // With st = 1 and sp = 1 an entry takes 5 bytes, so a segment of 19 bytes holds (19 - 4) / 5 =
  // 3.
  U32 n = (s.len - 4) / (st + 2 * sp + 2);
  if (n == 0) return JP2_OK;
  auto *list = JP2_Alloc_Array<JP2_TLM_List>(s.mem, 1);
  if (!list) return JP2_ERR_MEMORY;
  // Tile indexes and lengths in one block.
  auto *block = static_cast<U8 *>(JP2_Memory_Alloc(s.mem, S64{n} * 4 + JP2_Memory_Align(n * 2)));
  if (!block) {
    JP2_Memory_Free(s.mem, &list);
    return JP2_ERR_MEMORY;
  }
  // The tile indexes stand at the start of the block, so freeing list->tile releases the lengths
  // too. Rounding up the index area keeps the 32-bit lengths aligned.
  list->tile = reinterpret_cast<U16 *>(block);
  list->length = reinterpret_cast<U32 *>(block + JP2_Memory_Align(n * 2));
  list->count = static_cast<S32>(n);
  U32 at = 2;
  S32 rc = JP2_OK;
  for (U32 j = 0; j < n && rc == 0; ++j) {
    U8 b8;
    U16 b16;
    U32 b32;
    if (st == 0) list->tile[j] = static_cast<U16>(j);
    else if (st == 1) rc = byte(s, at, &b8), list->tile[j] = b8;
    else rc = u16(s, at, &b16), list->tile[j] = b16;
    at += st;
    if (rc != 0) break;
    if (sp == 0) rc = u16(s, at, &b16), list->length[j] = b16;
    else rc = u32(s, at, &b32), list->length[j] = b32;
    at += sp ? 4 : 2;
  }
  if (rc != 0) {
    // The block goes first, as its address is kept in the list.
    JP2_Memory_Free(s.mem, &list->tile);
    JP2_Memory_Free(s.mem, &list);
    return rc;
  }
  // Published once it is complete, so a half-read list is never seen. tlm_slots is the highest
  // index plus one; the slots between may be null.
  s.img->tlm[z] = list;
  s.img->tlm_slots = std::max<S32>(s.img->tlm_slots, z + 1);
  return JP2_OK;
}

S32 read_com(Seg &s) {
  if (s.len < 4) return BAD;
  U16 rcom;
  S32 rc = u16(s, 0, &rcom);
  if (rc != 0) return rc;
  if (rcom > 1) return BAD;
  if (s.len > 4) {
    U8 last;
    // The value is dropped: reading the last byte shows that the data reaches the end of the
    // comment.
    if (byte(s, s.len - 3, &last)) return JP2_ERR_HEADER_DATA;
  }
  return JP2_OK;
}

S32 skip(Seg &) { return JP2_OK; }
S32 refuse(Seg &) { return BAD; }

using Reader = S32 (*)(Seg &);
struct Entry {
  U16 marker;
  Reader main, tilepart;
};
// SIZ is refused here because the main header reads it directly. SOT and SOD end the header loops
// that expect them before any lookup, so meeting them here means they are out of place.
constexpr Entry TABLE[] = {
    {0xFF4F, refuse, refuse},     {0xFF51, refuse, refuse},   {0xFF52, read_cod, read_cod},
    {0xFF53, read_coc, read_coc}, {0xFF55, read_tlm, refuse}, {0xFF57, skip, refuse},
    {0xFF58, refuse, skip},       {0xFF5C, read_qcd, read_qcd}, {0xFF5D, read_qcc, read_qcc},
    {0xFF5E, read_rgn, read_rgn}, {0xFF5F, read_poc, read_poc}, {0xFF60, read_ppm, refuse},
    {0xFF61, refuse, read_ppt},   {0xFF63, skip, skip},       {0xFF64, read_com, read_com},
    {0xFF90, refuse, refuse},     {0xFF91, refuse, refuse},   {0xFF93, refuse, refuse},
    {0xFFD9, refuse, refuse},
};

Reader reader_for(U16 marker, bool tilepart) {
  for (const Entry &e : TABLE)
    if (e.marker == marker) return tilepart ? e.tilepart : e.main;
  // Unlisted markers are stepped over by their length, not treated as errors.
  return skip;
}

// Reads the segment at offset (the marker's own offset); *next receives the offset of the next marker.
S32 read_segment(Seg &s, U16 marker, U32 offset, U32 *next, bool tilepart) {
  U16 len = 0;
  // Markers 0xFF30 to 0xFF3F stand alone without a length field: len stays 0 and the next marker
  // is two bytes on.
  if (!(marker >= 0xFF30 && marker <= 0xFF3F)) {
    S32 rc = JP2_Cache_Read_UShort(s.c, offset + 2, &len);
    if (rc != 0) return rc;
    if (len < 2) return BAD;
  }
  s.len = len;
  s.off = offset + 4;
  S32 rc = reader_for(marker, tilepart)(s);
  if (rc != 0) return rc;
  // Computed in 64 bits so that a segment near the 4 GiB limit cannot wrap to an earlier offset
  // and make the header loop run backwards.
  U64 n = U64{offset} + 2 + len;
  if (n > 0xFFFFFFFFu) return BAD;
  *next = static_cast<U32>(n);
  return JP2_OK;
}
}  // namespace

S32 JP2_Codestream_Read_Main_Header(JP2_Decomp *h, U32 offset) {
  JP2_Cache *c = h->cache;
  U16 marker;
  S32 rc = JP2_Cache_Read_UShort(c, offset, &marker);
  if (rc != 0) return rc;
  if (marker != 0xFF4F) return BAD;
  rc = JP2_Cache_Read_UShort(c, offset + 2, &marker);
  if (rc != 0) return rc;
  if (marker != 0xFF51) return BAD;
  Seg s{h, h->image, c, h->mem, 0, 0, -1};
  U32 at = offset + 2;
  // SIZ first, by its own reader.
  U16 lsiz;
  rc = JP2_Cache_Read_UShort(c, at + 2, &lsiz);
  if (rc != 0) return rc;
  s.len = lsiz;
  s.off = at + 4;
  rc = read_siz(s);
  if (rc != 0) return rc;
  // read_siz has matched lsiz against the component count, so this step lands on the next marker.
  at = at + 2 + lsiz;
  for (;;) {
    rc = JP2_Cache_Read_UShort(c, at, &marker);
    if (rc != 0) return rc;
    if (marker == 0xFF90) break;
    if (marker < 0xFF00) return BAD;
    U32 next;
    rc = read_segment(s, marker, at, &next, false);
    if (rc != 0) return rc;
    if (marker == 0xFF64) {
      // s.len still holds the length that read_segment stored for this comment.
      rc = JP2_File_Meta_Data_Add(h, &h->com, at, s.len, nullptr);
      if (rc != 0) return rc;
    }
    at = next;
  }
  h->first_sot = at;
  JP2_Image *img = h->image;
  for (S32 t = 0; t < img->tile_count; ++t)
    if (img->tiles[t].mct) h->out.mct = 1;
  // Coding and quantisation defaults must both come from the main header, since a tile-part need
  // not bring its own.
  if (!img->seen_cod || !img->seen_qcd) return BAD;
  // The state every decoding starts from.
  img->ppm_saved = img->ppm_count;
  for (S32 t = 0; t < img->tile_count; ++t) {
    // JP2_Codestream_Restore_Main_State cuts the lists back to these counts before a new walk over
    // the tile-parts.
    img->tiles[t].poc_saved = img->tiles[t].poc_count;
    img->tiles[t].ppt_saved = img->tiles[t].ppt_count;
  }
  return JP2_OK;
}

S32 JP2_Codestream_Read_Tile_Header(JP2_Decomp *h, U32 *next, U32 sot, S32 *tile) {
  JP2_Cache *c = h->cache;
  JP2_Image *img = h->image;
  *next = 0;
  U16 marker, lsot, isot;
  U32 psot;
  if (JP2_Cache_Read_UShort(c, sot, &marker) || marker != 0xFF90) return BAD;
  if (JP2_Cache_Read_UShort(c, sot + 2, &lsot) || lsot != 10) return BAD;
  if (JP2_Cache_Read_UShort(c, sot + 4, &isot)) return BAD;
  if (JP2_Cache_Read_ULong(c, sot + 6, &psot)) return BAD;
  // The successor is known even when this tile-part is refused, so that a walk can step over it.
  if (psot != 0) {
    U64 n = U64{sot} + psot;
    *next = n > 0xFFFFFFFFu ? 0 : static_cast<U32>(n);
  }
  if (isot >= img->tile_count) return BAD;
  *tile = isot;
  Seg s{h, img, c, h->mem, 0, 0, isot};
  // The SOT segment has a fixed size: 2 marker bytes plus the length of 10 checked above.
  U32 at = sot + 12;
  for (;;) {
    S32 rc = JP2_Cache_Read_UShort(c, at, &marker);
    if (rc != 0) return BAD;
    if (marker == 0xFF93) break;
    if (marker < 0xFF00) return BAD;
    U32 after;
    rc = read_segment(s, marker, at, &after, true);
    // A memory failure keeps its code because the walks stop on it; other failures mean that this
    // tile-part is broken.
    if (rc != 0) return rc == JP2_ERR_MEMORY ? rc : BAD;
    at = after;
  }
  JP2_Tile &t = img->tiles[isot];
  U32 body = at + 2;
  t.body_offset = body;
  if (img->ppm_count > 0) {
    // Both values at 0 mark the start of a walk, as JP2_Codestream_Restore_Main_State leaves them.
    // After that the position carries over from one tile-part to the next, so headers must be read
    // in stream order.
    if (img->ppm_current == 0 && img->ppm_read_offset == 0) img->ppm_read_offset = img->ppm_offset[0];
    // Nppm, then that many bytes of packet headers, possibly across segments.
    U32 nppm;
    if (JP2_Cache_Read_ULong(c, img->ppm_read_offset, &nppm)) return BAD;
    U32 pos = img->ppm_read_offset + 4;
    S32 seg = img->ppm_current;
    U32 seg_end = img->ppm_offset[seg] + img->ppm_length[seg];
    // When Nppm ends exactly at the segment's end, pos - seg_end is 0 and the packet headers start
    // at the first byte of the next segment.
    if (pos >= seg_end && seg + 1 < img->ppm_count) {
      ++seg;
      pos = img->ppm_offset[seg] + (pos - seg_end);
      seg_end = img->ppm_offset[seg] + img->ppm_length[seg];
    }
    t.header_offset = pos;
    t.end_offset = seg_end;
    U64 left = nppm;
    while (left > 0 && seg < img->ppm_count) {
      // Uses up nppm across segments: with 100 bytes left and room for 60, 40 go into the next
      // segment and pos ends 40 bytes into it. A pos beyond the end counts as no room instead of
      // wrapping.
      U64 room = seg_end > pos ? seg_end - pos : 0;
      if (left < room) {
        pos += static_cast<U32>(left);
        left = 0;
      } else {
        left -= room;
        pos = seg_end;  // the headers fill this segment to its end
        if (++seg >= img->ppm_count) break;
        pos = img->ppm_offset[seg];
        seg_end = img->ppm_offset[seg] + img->ppm_length[seg];
      }
    }
    // The loop can leave seg one past the last segment; the clamp keeps it a valid index for the
    // next tile-part.
    img->ppm_current = std::min(seg, img->ppm_count - 1);
    img->ppm_read_offset = pos;
    t.header_stop = pos;
  } else if (t.ppt_count > 0) {
    // The first tile-part starts at the first packed segment; later ones go on from the current
    // header_offset, after stepping over segments whose end it has reached.
    if (t.parts_read == 0) t.header_offset = t.ppt_offset[0];
    while (t.ppt_current + 1 < t.ppt_count &&
           t.header_offset >= t.ppt_offset[t.ppt_current] + t.ppt_length[t.ppt_current]) {
      ++t.ppt_current;
      t.header_offset = t.ppt_offset[t.ppt_current];
    }
    t.end_offset = t.ppt_offset[t.ppt_current] + t.ppt_length[t.ppt_current];
    // This tile-part's headers end with the last packed segment read so far.
    t.header_stop = 0;
    for (S32 i = 0; i < t.ppt_count; ++i) t.header_stop = std::max(t.header_stop, t.ppt_offset[i] + t.ppt_length[i]);
  } else {
    // Without packed headers the packet headers lie among the body data, so both start at the same
    // offset. With no known successor the tile-part runs to the end of the data.
    t.header_offset = body;
    t.end_offset = *next ? *next : JP2_Cache_Get_Size(c);
  }
  ++t.parts_read;
  return JP2_OK;
}

// Has to run before each walk over the tile-parts: reading their headers appends POC and PPT
// entries and advances the PPM position, so a second walk would otherwise add to the first. Only
// counts and positions are reset; the blocks stay allocated.
void JP2_Codestream_Restore_Main_State(JP2_Image *img) {
  img->ppm_count = img->ppm_saved;
  img->ppm_current = 0;
  img->ppm_read_offset = 0;
  for (S32 i = 0; i < img->tile_count; ++i) {
    JP2_Tile &t = img->tiles[i];
    // Tile-part entries stand in front of the main header's: move those back to the start.
    if (t.poc_count > t.poc_saved && t.poc_saved > 0)
      std::memmove(t.poc, t.poc + 6 * (t.poc_count - t.poc_saved), static_cast<size_t>(t.poc_saved) * 6 * sizeof(S32));
    // With three entries of which one is saved, the entry at index 2 has just moved to 0, and the
    // count drops to 1.
    t.poc_count = t.poc_saved;
    t.poc_tilepart_count = 0;
    t.ppt_count = t.ppt_saved;
    t.ppt_current = 0;
    t.parts_read = 0;
    t.header_offset = t.body_offset = t.end_offset = 0;
  }
}

namespace {
bool is_wanted(const U8 *wanted, S32 tile) { return !wanted || wanted[tile]; }

// Appends the tile-part just read (its header at sot, the next one at next) to its tile's list.
S32 record_part(JP2_Decomp *h, S32 tile, U32 sot, U32 next) {
  JP2_Tile &t = h->image->tiles[tile];
  S32 n = t.parts_read;  // this tile-part is the n-th of its tile read by this walk
  // Capacity starts at 4 and doubles until n fits. The old entries are copied before their block
  // is freed.
  if (n > t.parts_cap) {
    S32 cap = std::max(4, 2 * t.parts_cap);
    while (cap < n) cap *= 2;
    auto *grown = JP2_Alloc_Array<JP2_Tile_Part>(h->mem, cap);
    if (!grown) return JP2_ERR_MEMORY;
    if (t.parts) std::memcpy(grown, t.parts, static_cast<size_t>(t.parts_cap) * sizeof(JP2_Tile_Part));
    JP2_Memory_Free(h->mem, &t.parts);
    t.parts = grown;
    t.parts_cap = cap;
  }
  JP2_Tile_Part &p = t.parts[n - 1];
  p.sot = sot;
  p.header_offset = t.header_offset;
  p.header_end = t.end_offset;
  p.body_offset = t.body_offset;
  p.header_stop = t.header_stop;
  p.body_end = next ? next : JP2_Cache_Get_Size(h->cache);
  // A Psot smaller than the header would put the end before the start; such a tile-part gets an
  // empty body instead.
  if (p.body_end < p.body_offset) p.body_end = p.body_offset;
  U8 index = 0;
  JP2_Cache_Read_UChar(h->cache, sot + 10, &index);
  p.index = index;
  return JP2_OK;
}

// Reads the tile-part header at sot and records it when its tile is wanted.
// *next is the following tile-part's offset, 0 when there is none.
S32 read_one_part(JP2_Decomp *h, const U8 *wanted, U32 sot, U32 *next, S32 *tile, S32 *parts) {
  S32 rc = JP2_Codestream_Read_Tile_Header(h, next, sot, tile);
  if (rc != 0) return rc;
  // Even an unwanted tile's header has to be read first: it gives the next offset and moves the
  // PPM position along.
  if (!is_wanted(wanted, *tile)) return JP2_OK;
  rc = record_part(h, *tile, sot, *next);
  if (rc == 0) ++*parts;
  return rc;
}
}  // namespace

S32 JP2_Decomp_Read_All_Tile_Part_Headers(JP2_Decomp *h, const U8 *wanted, S32 *parts) {
  *parts = 0;
  U32 at = h->first_sot;
  for (;;) {
    U32 next = 0;
    S32 tile = -1;
    // Errors other than memory are dropped here. next is filled in before most checks, so the walk
    // can go on; if SOT itself cannot be read it stays 0 and the walk ends.
    S32 rc = read_one_part(h, wanted, at, &next, &tile, parts);
    // A broken tile-part header loses only that tile-part.
    if (rc == JP2_ERR_MEMORY) return rc;
    // Psot is never 0 here, so every step moves forward and the walk ends.
    if (next == 0) break;
    U16 marker;
    // Ends at EOC, or where the data stops before another marker.
    if (JP2_Cache_Read_UShort(h->cache, next, &marker) != 0 || marker == 0xFFD9) break;
    at = next;
  }
  return JP2_OK;
}

S32 JP2_TLM_Marker_Array_Read_Tile_Parts(JP2_Decomp *h, const U8 *wanted, S32 *parts) {
  *parts = 0;
  JP2_Image *img = h->image;
  U32 at = h->first_sot;
  for (S32 z = 0; z < img->tlm_slots; ++z) {
    const JP2_TLM_List *list = img->tlm[z];
    if (!list) continue;
    for (S32 j = 0; j < list->count; ++j) {
      S32 listed = list->tile[j];
      U32 length = list->length[j];
      // A tile-part needs at least 12 bytes of SOT segment and 2 of SOD.
      if (listed >= img->tile_count || length < 14) return BAD;
      U64 end = U64{at} + length;
      if (end > 0xFFFFFFFFu) return BAD;
      // Packed main-header packet headers are consumed tile-part by tile-part: read every header then.
      if (is_wanted(wanted, listed) || img->ppm_count > 0) {
        U32 next = 0;
        S32 tile = -1;
        S32 rc = read_one_part(h, wanted, at, &next, &tile, parts);
        if (rc != 0) return rc;
        // The list must agree with the tile-part it points at.
        if (tile != listed || (next != 0 && next != end)) return BAD;
      }
      // Positions come from adding up the listed lengths: from a first SOT at 100, lengths 50 and
      // 70 put the next tile-parts at 150 and 220. One wrong length would shift all that follow,
      // hence the checks above.
      at = static_cast<U32>(end);
    }
  }
  return JP2_OK;
}

S32 JP2_Codestream_Read_Tile_Parts(JP2_Decomp *h, const U8 *wanted, S32 *parts) {
  JP2_Image *img = h->image;
  JP2_Codestream_Restore_Main_State(img);
  if (img->tlm_slots > 0) {
    S32 rc = JP2_TLM_Marker_Array_Read_Tile_Parts(h, wanted, parts);
    if (rc == 0 || rc == JP2_ERR_MEMORY) return rc;
    // The failed attempt has already added entries and counted tile-parts, so the state is reset
    // again. The full walk then starts at parts_read 0 and overwrites the records made so far.
    JP2_Codestream_Restore_Main_State(img);
  }
  return JP2_Decomp_Read_All_Tile_Part_Headers(h, wanted, parts);
}
