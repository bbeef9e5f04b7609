// The packets of a tile in the order of its progression volumes: each packet
// header is decoded and every code-block's data for that layer located.
#include <algorithm>
#include <numeric>

#include "jp2_internal.h"

namespace {
// STOP alone does not say why: with an rc of 0 the tile-part simply ended, otherwise rc holds the
// error.
enum Walk { GO, STOP };

bool packed_in_use(const JP2_Image *img, const JP2_Tile &t) { return img->ppm_count > 0 || t.ppt_count > 0; }

// Hands the header cursor to the next packed segment once it has used up its own.
void hop_segment(JP2_Image *img, JP2_Tile &t) {
  // Headers packed for the whole image take precedence and use a cursor in img that the tiles
  // share; those of one tile use its own.
  S32 *current = img->ppm_count > 0 ? &img->ppm_current : &t.ppt_current;
  S32 count = img->ppm_count > 0 ? img->ppm_count : t.ppt_count;
  const U32 *off = img->ppm_count > 0 ? img->ppm_offset : t.ppt_offset;
  const U32 *len = img->ppm_count > 0 ? img->ppm_length : t.ppt_length;
  // A segment at offset 100 with length 50 is used up once header_offset reaches 150. The last
  // segment is not left, so the cursor stays a valid index.
  if (*current + 1 < count && t.header_offset >= off[*current] + len[*current]) {
    ++*current;
    t.header_offset = off[*current];
  }
}

// Before every packet: the tile-part's headers may have run out, or EOC come.
Walk stop_test(JP2_Decomp *h, const JP2_Tile &t) {
  // An end_offset of 0 means the end is unknown, so the walk goes on until the two bytes at the
  // body position are the end marker.
  if (t.end_offset != 0) return t.header_offset >= t.end_offset ? STOP : GO;
  U16 marker = 0;
  if (JP2_Cache_Read_UShort(h->cache, t.body_offset, &marker) == 0 && marker == 0xFFD9) return STOP;
  return GO;
}

// Reads packet (l, c, r, p) after the stop test; STOP with *rc set ends the walk.
Walk packet(JP2_Decomp *h, JP2_Tile &t, S32 tile, U32 l, U32 c, U32 r, U32 p, S32 *rc) {
  *rc = JP2_OK;
  if (stop_test(h, t) == STOP) return STOP;
  t.cur_layer = static_cast<U16>(l);
  t.cur_comp = static_cast<U16>(c);
  t.cur_res = static_cast<U8>(r);
  t.cur_prec = static_cast<S32>(p);
  *rc = _JP2_Prog_Decomp_Packet(h, t.comps[c].resolutions[r].bands, &t.code_bytes, tile);
  return *rc == 0 ? GO : STOP;
}

U32 precinct_count(const JP2_Resolution &res) { return res.across * res.down; }


S32 layer_first(JP2_Decomp *h, JP2_Tile &t, S32 tile, bool resolution_outer) {
  // One loop nest serves both orders: a is the layer and b the resolution, or the other way round.
  // It starts from the volume's first packet on every entry; packets read in an earlier tile-part
  // are passed over through their processed flags.
  U32 le = static_cast<U32>(t.vol_le), rs = static_cast<U32>(t.vol_rs), re = static_cast<U32>(t.vol_re);
  U32 outer_end = resolution_outer ? re : le, inner_end = resolution_outer ? le : re;
  for (U32 a = resolution_outer ? rs : 0; a < outer_end; ++a) {
    for (U32 b = resolution_outer ? 0 : rs; b < inner_end; ++b) {
      U32 l = resolution_outer ? b : a, r = resolution_outer ? a : b;
      for (U32 c = static_cast<U32>(t.vol_cs); c < static_cast<U32>(t.vol_ce); ++c) {
        const JP2_Tile_Component &tc = t.comps[c];
        if (r > tc.levels) continue;
        U32 n = precinct_count(tc.resolutions[r]);
        for (U32 p = 0; p < n; ++p) {
          S32 rc;
          if (packet(h, t, tile, l, c, r, p, &rc) == STOP) return rc;
        }
      }
    }
  }
  return 1;  // the whole volume was walked
}

// The position-driven orders step over precinct corners of the tile.
struct Grid {
  U64 dx = 0, dy = 0;
  bool any = false;
  void add(const JP2_Resolution &res) {
    // The greatest common divisor makes the precinct corners of all added resolutions fall on a
    // step: widths 256 and 384 give 128.
    dx = any ? std::gcd(dx, res.pw) : res.pw;
    dy = any ? std::gcd(dy, res.ph) : res.ph;
    any = true;
  }
};

bool starts_here(const JP2_Tile &t, const JP2_Resolution &res, U64 x, U64 y) {
  // A precinct starts at a multiple of its size, or at the tile's edge when that edge cuts through
  // it. With ppy = 7 and try0 = 200, 200 & 127 is 72, so the first row of precincts starts at ty0.
  bool ys = (res.ph != 0 && y % res.ph == 0) || (y == t.ty0 && (res.try0 & ((U64{1} << res.ppy) - 1)) != 0);
  bool xs = (res.pw != 0 && x % res.pw == 0) || (x == t.tx0 && (res.trx0 & ((U64{1} << res.ppx) - 1)) != 0);
  return xs && ys;
}

// The layers of the precinct of (c, r) that starts at the current position.
Walk position_layers(JP2_Decomp *h, JP2_Tile &t, S32 tile, U32 c, U32 r, U64 *remaining, S32 *rc) {
  JP2_Resolution &res = t.comps[c].resolutions[r];
  // The counter is the index of the next precinct, which works because positions are visited row
  // by row, as the precincts are numbered. It moves on after all layers; set_volume clears it
  // before a volume is entered again.
  U32 k = res.counter;
  for (U32 l = 0; l < static_cast<U32>(t.vol_le); ++l) {
    if (k < precinct_count(res) && packet(h, t, tile, l, c, r, k, rc) == STOP) return STOP;
  }
  ++res.counter;
  --*remaining;
  return GO;
}

template <typename Body>
S32 positions(const JP2_Tile &t, const Grid &g, U64 *remaining, Body body) {
  // A volume without resolutions counts as complete and returns 1, as does one whose positions are
  // all visited. Otherwise the caller gets the rc of the packet that stopped.
  if (!g.any || g.dx == 0 || g.dy == 0) return 1;
  // The first step runs from the tile's edge to the next multiple of dy, later ones a full dy: ty0
  // = 5 and dy = 64 visit 5, 64, 128.
  for (U64 y = t.ty0; y < t.ty1 && *remaining > 0; y = y + g.dy - y % g.dy) {
    for (U64 x = t.tx0; x < t.tx1 && *remaining > 0; x = x + g.dx - x % g.dx) {
      S32 rc = 0;
      if (body(x, y, &rc) == STOP) return rc;
    }
  }
  return 1;
}

S32 rpcl(JP2_Decomp *h, JP2_Tile &t, S32 tile) {
  Grid g;
  // The grid covers all resolutions of the volume. Steps finer than one resolution needs do no
  // harm, because starts_here rejects the extra positions.
  for (S32 c = t.vol_cs; c < t.vol_ce; ++c)
    for (S32 r = t.vol_rs; r < t.vol_re && r <= t.comps[c].levels; ++r) g.add(t.comps[c].resolutions[r]);
  for (U32 r = static_cast<U32>(t.vol_rs); r < static_cast<U32>(t.vol_re); ++r) {
    U64 remaining = 0;
    for (S32 c = t.vol_cs; c < t.vol_ce; ++c) {
      if (r > t.comps[c].levels) continue;
      const JP2_Resolution &res = t.comps[c].resolutions[r];
      // Counts the precincts of this resolution still to be visited. The position loops end when
      // they are gone, and a resolution that no component has is skipped at once.
      remaining += precinct_count(res) - std::min(res.counter, precinct_count(res));
    }
    S32 rc = positions(t, g, &remaining, [&](U64 x, U64 y, S32 *out) {
      for (U32 c = static_cast<U32>(t.vol_cs); c < static_cast<U32>(t.vol_ce); ++c) {
        if (r > t.comps[c].levels || !starts_here(t, t.comps[c].resolutions[r], x, y)) continue;
        if (position_layers(h, t, tile, c, r, &remaining, out) == STOP) return STOP;
      }
      return GO;
    });
    if (rc != 1) return rc;
  }
  return 1;
}

S32 pcrl(JP2_Decomp *h, JP2_Tile &t, S32 tile) {
  Grid g;
  // One pass covers the whole volume, so the precincts of its components and resolutions are
  // counted together, not per resolution as in rpcl.
  U64 remaining = 0;
  for (S32 c = t.vol_cs; c < t.vol_ce; ++c)
    for (S32 r = t.vol_rs; r < t.vol_re && r <= t.comps[c].levels; ++r) {
      g.add(t.comps[c].resolutions[r]);
      remaining += precinct_count(t.comps[c].resolutions[r]);
    }
  return positions(t, g, &remaining, [&](U64 x, U64 y, S32 *out) {
    for (U32 c = static_cast<U32>(t.vol_cs); c < static_cast<U32>(t.vol_ce); ++c)
      for (U32 r = static_cast<U32>(t.vol_rs); r < static_cast<U32>(t.vol_re) && r <= t.comps[c].levels; ++r) {
        if (!starts_here(t, t.comps[c].resolutions[r], x, y)) continue;
        if (position_layers(h, t, tile, c, r, &remaining, out) == STOP) return STOP;
      }
    return GO;
  });
}

S32 cprl(JP2_Decomp *h, JP2_Tile &t, S32 tile) {
  Grid g;
  for (S32 c = t.vol_cs; c < t.vol_ce; ++c)
    for (S32 r = t.vol_rs; r < t.vol_re && r <= t.comps[c].levels; ++r) g.add(t.comps[c].resolutions[r]);
  for (U32 c = static_cast<U32>(t.vol_cs); c < static_cast<U32>(t.vol_ce); ++c) {
    JP2_Tile_Component &tc = t.comps[c];
    // Only the volume's levels are counted, so that the walk ends once they are all met.
    U64 remaining = 0;
    for (U32 r = 0; r <= tc.levels; ++r) {
      // The positions start over for each component, so its counters do too.
      tc.resolutions[r].counter = 0;
      if (r >= static_cast<U32>(t.vol_rs) && r < static_cast<U32>(t.vol_re))
        remaining += precinct_count(tc.resolutions[r]);
    }
    S32 rc = positions(t, g, &remaining, [&](U64 x, U64 y, S32 *out) {
      for (U32 r = static_cast<U32>(t.vol_rs); r < static_cast<U32>(t.vol_re) && r <= tc.levels; ++r) {
        if (!starts_here(t, tc.resolutions[r], x, y)) continue;
        if (position_layers(h, t, tile, c, r, &remaining, out) == STOP) return STOP;
      }
      return GO;
    });
    if (rc != 1) return rc;
  }
  return 1;
}

S32 run(JP2_Decomp *h, S32 *done, S32 tile, S32 (*order)(JP2_Decomp *, JP2_Tile &, S32)) {
  *done = 0;
  // An order function returns 1 for a finished volume, which must not reach the caller as an error
  // code. A result of 0 leaves *done at 0: the volume goes on in the next tile-part.
  S32 rc = order(h, h->image->tiles[tile], tile);
  if (rc == 1) {
    *done = 1;
    return JP2_OK;
  }
  return rc;
}

S32 lrcp(JP2_Decomp *h, JP2_Tile &t, S32 tile) { return layer_first(h, t, tile, false); }
S32 rlcp(JP2_Decomp *h, JP2_Tile &t, S32 tile) { return layer_first(h, t, tile, true); }
}  // namespace

S32 JP2_Prog_Decomp_LRCP(JP2_Decomp *h, S32 *done, S32 tile) { return run(h, done, tile, lrcp); }
S32 JP2_Prog_Decomp_RLCP(JP2_Decomp *h, S32 *done, S32 tile) { return run(h, done, tile, rlcp); }
S32 JP2_Prog_Decomp_RPCL(JP2_Decomp *h, S32 *done, S32 tile) { return run(h, done, tile, rpcl); }
S32 JP2_Prog_Decomp_PCRL(JP2_Decomp *h, S32 *done, S32 tile) { return run(h, done, tile, pcrl); }
S32 JP2_Prog_Decomp_CPRL(JP2_Decomp *h, S32 *done, S32 tile) { return run(h, done, tile, cprl); }

S32 _JP2_Prog_Decomp_Packet(JP2_Decomp *h, S32 bands, S32 *bytes, S32 tile) {
  JP2_Image *img = h->image;
  JP2_Tile &t = img->tiles[tile];
  U32 l = t.cur_layer;
  JP2_Tile_Component &tc = t.comps[t.cur_comp];
  JP2_Precinct &prec = tc.resolutions[t.cur_res].precincts[t.cur_prec];
  // A restarted walk and overlapping volumes meet packets already read. These take no bytes from
  // the stream, so the offsets must stay as they are.
  if (prec.processed[l]) return JP2_OK;
  U32 header = t.header_offset;
  prec.header_offset[l] = header;
  S32 rc = JP2_Read_Bits_Set_Position(h->bits, header);
  if (rc != 0) return rc;
  rc = JP2_Packet_Decode_Header(&prec, h->mem, bands, static_cast<S32>(l), tc.term_all, tc.bypass, t.sop, t.eph,
                                t.layers, h->bits);
  if (rc != 0) return rc;
  U32 header_end = JP2_Read_Bits_Get_Position(h->bits);
  bool packed = packed_in_use(img, t);
  // Packed headers lie apart from the data, so the body has its own cursor; otherwise it begins
  // where the header ends.
  U32 body = packed ? t.body_offset : header_end;
  if (packed && t.sop) {
    U16 marker = 0;
    // A start-of-packet marker segment is 6 bytes long and stays with the body when the headers
    // are packed. It is optional, hence the test.
    if (JP2_Cache_Read_UShort(h->cache, body, &marker) == 0 && marker == 0xFF91) body += 6;
  }
  // The body must lie inside the tile-part's data: a longer one is not this stream's.
  U64 total = 0;
  // Lengths are added up before any position is stored, so a packet that fails the tests below
  // leaves the tile's offsets and its processed flag unchanged.
  if (!prec.empty) {
    for (S32 b = 0; b < bands; ++b) {
      const JP2_Band &band = prec.bands[b];
      for (U32 n = 0; band.blocks && n < band.across * band.down; ++n)
        total += static_cast<U32>(JP2_Block_Array_Get_Code_Length(band.blocks, n, l));
    }
  }
  if (U64{body} + total > t.data_end) return JP2_ERR_HEADER_DATA;
  // The tile-part's length may promise more than a cut stream holds.
  U8 last = 0;
  // Reading the last byte alone shows whether the stream reaches as far as the packet does.
  if (total > 0 && JP2_Cache_Read_UChar(h->cache, static_cast<U32>(body + total - 1), &last) != 0)
    return JP2_ERR_HEADER_DATA;
  prec.processed[l] = 1;
  t.header_offset = header_end;
  U32 first_byte = body;
  if (!prec.empty) {
    for (S32 b = 0; b < bands; ++b) {
      JP2_Band &band = prec.bands[b];
      for (U32 n = 0; band.blocks && n < band.across * band.down; ++n) {
        // Blocks lie one after another, band by band. From body 1000, lengths 30, 0 and 12 are
        // placed at 1000, 1030 and 1030, and body ends at 1042.
        JP2_Block_Array_Set_Code_Position(band.blocks, n, l, static_cast<S32>(body));
        S32 len = JP2_Block_Array_Get_Code_Length(band.blocks, n, l);
        body += static_cast<U32>(len);
        *bytes += len;
      }
    }
  }
  t.body_offset = body;
  // Packed headers may go on in the next segment; in-place ones follow the body just read.
  if (packed)
    hop_segment(img, t);
  else
    t.header_offset = body;
  // Empty packets move the offsets but are not reported.
  if (!prec.empty && t.packet_cb) {
    JP2_Packet_Info info{tile, static_cast<S32>(l), t.cur_res, t.cur_comp, t.cur_prec, header, first_byte,
                         body - first_byte};
    t.packet_cb(&info, t.packet_param);
  }
  return JP2_OK;
}

S32 JP2_Tile_Free_Packet_Structures(JP2_Decomp *h, S32 tile) {
  JP2_Image *img = h->image;
  JP2_Tile &t = img->tiles[tile];
  for (U16 c = 0; c < img->csiz; ++c) {
    S32 rc = JP2_Resolution_Array_Delete(&t.comps[c].resolutions, h->mem, t.comps[c].levels + 1);
    if (rc != 0) return rc;
  }
  t.packets_built = 0;
  return JP2_OK;
}

S32 JP2_Tile_Build_Packet_Structures(JP2_Decomp *h, S32 tile) {
  JP2_Image *img = h->image;
  JP2_Tile &t = img->tiles[tile];
  // Rebuilding starts from nothing, so processed flags of an earlier walk cannot hide packets from
  // this one.
  S32 rc = JP2_Tile_Free_Packet_Structures(h, tile);
  if (rc != 0) return rc;
  U32 layers = std::max<U32>(t.layers, 1);
  for (U16 c = 0; c < img->csiz && rc == 0; ++c) {
    JP2_Tile_Component &tc = t.comps[c];
    rc = JP2_Resolution_Array_New(&tc.resolutions, h->mem, img, tile, c);
    for (U32 r = 0; rc == 0 && r <= tc.levels; ++r) {
      JP2_Resolution &res = tc.resolutions[r];
      for (U32 p = 0; rc == 0 && p < precinct_count(res); ++p) {
        JP2_Precinct &prec = res.precincts[p];
        prec.header_offset = JP2_Alloc_Array<U32>(h->mem, 2 * S64{layers});
        if (!prec.header_offset) rc = JP2_ERR_MEMORY;
        if (rc == 0) {
          // One block serves two arrays: with 5 layers it has 10 words, header offsets in 0 to 4
          // and processed flags in 5 to 9. The flags need to start as zero, and processed must not
          // be freed on its own.
          prec.processed = reinterpret_cast<S32 *>(prec.header_offset + layers);
          rc = JP2_Band_Array_New(&prec.bands, h->mem, &res, &prec);
        }
      }
    }
  }
  // The bit-plane counts size the code-block arrays, so the steps come first.
  if (rc == 0) JP2_Dequant_Calculate_Step_Sizes(img, tile);
  for (U16 c = 0; c < img->csiz && rc == 0; ++c) {
    JP2_Tile_Component &tc = t.comps[c];
    for (U32 r = 0; rc == 0 && r <= tc.levels; ++r) {
      JP2_Resolution &res = tc.resolutions[r];
      for (U32 p = 0; rc == 0 && p < precinct_count(res); ++p) {
        JP2_Precinct &prec = res.precincts[p];
        for (S32 b = 0; rc == 0 && b < res.bands; ++b) {
          JP2_Band &band = prec.bands[b];
          // An empty band gets no block array, which is why the packet code tests band.blocks.
          if (band.across == 0 || band.down == 0) continue;
          rc = JP2_Block_Array_New(&band.blocks, h->mem, &tc, &band, layers, 1u << res.xcb, 1u << res.ycb);
        }
      }
    }
  }
  if (rc != 0) {
    JP2_Tile_Free_Packet_Structures(h, tile);
    return rc;
  }
  t.packets_built = 1;
  return JP2_OK;
}

namespace {
using Order = S32 (*)(JP2_Decomp *, S32 *, S32);
// Indexed by the order number of the codestream, 0 to 4; JP2_Tile_Walk_Packets checks the range
// first.
constexpr Order kOrders[5] = {JP2_Prog_Decomp_LRCP, JP2_Prog_Decomp_RLCP, JP2_Prog_Decomp_RPCL,
                              JP2_Prog_Decomp_PCRL, JP2_Prog_Decomp_CPRL};

void set_volume(const JP2_Image *img, JP2_Tile &t, S32 v, U8 *order) {
  if (t.poc_count == 0) {
    *order = t.progression;
    t.vol_cs = 0;
    t.vol_ce = img->csiz;
    t.vol_rs = 0;
    t.vol_re = img->max_levels + 1;
    t.vol_le = t.layers;
  } else {
    // Six values describe a volume, so volume 2 starts at index 12. The ends are exclusive and
    // clipped to the image and tile, as a stream may name more components, layers or resolutions.
    const S32 *e = t.poc + 6 * v;
    *order = static_cast<U8>(e[0]);
    t.vol_cs = e[1];
    t.vol_ce = std::min<S32>(e[2], img->csiz);
    t.vol_le = std::min<S32>(e[3], t.layers);
    t.vol_rs = e[4];
    t.vol_re = std::min<S32>(e[5], img->max_levels + 1);
  }
  for (U16 c = 0; c < img->csiz; ++c)
    for (U32 r = 0; r <= t.comps[c].levels; ++r) t.comps[c].resolutions[r].counter = 0;
}

// Points the walk at one tile-part: packed headers continue in their
// segments, in-place ones start with the tile-part's data.
void enter_part(JP2_Image *img, JP2_Tile &t, const JP2_Tile_Part &part, bool first) {
  t.data_end = part.body_end;
  t.body_offset = part.body_offset;
  if (img->ppm_count > 0 || t.ppt_count > 0) {
    // Image-wide headers are located anew for each tile-part. A tile's own run on across its
    // parts, so only the first part sets the start.
    if (img->ppm_count > 0 || first) t.header_offset = part.header_offset;
    S32 *current = img->ppm_count > 0 ? &img->ppm_current : &t.ppt_current;
    S32 count = img->ppm_count > 0 ? img->ppm_count : t.ppt_count;
    const U32 *off = img->ppm_count > 0 ? img->ppm_offset : t.ppt_offset;
    const U32 *len = img->ppm_count > 0 ? img->ppm_length : t.ppt_length;
    *current = 0;
    while (*current + 1 < count && t.header_offset >= off[*current] + len[*current]) ++*current;
    hop_segment(img, t);
    t.end_offset = part.header_stop;
  } else {
    t.header_offset = part.body_offset;
    t.end_offset = part.body_end;
  }
}
}  // namespace

S32 JP2_Tile_Read_Packets(JP2_Decomp *h, S32 tile, JP2_Packet_Callback cb, void *param) {
  JP2_Image *img = h->image;
  if (tile < 0 || tile >= img->tile_count) return JP2_ERR_TILE;
  auto *wanted = JP2_Alloc_Array<U8>(h->mem, img->tile_count);
  if (!wanted) return JP2_ERR_MEMORY;
  wanted[tile] = 1;
  S32 parts = 0;
  S32 rc = JP2_Codestream_Read_Tile_Parts(h, wanted, &parts);
  JP2_Memory_Free(h->mem, &wanted);
  if (rc != 0) return rc;
  return JP2_Tile_Walk_Packets(h, tile, cb, param);
}

S32 JP2_Tile_Walk_Packets(JP2_Decomp *h, S32 tile, JP2_Packet_Callback cb, void *param) {
  JP2_Image *img = h->image;
  S32 rc = JP2_Tile_Build_Packet_Structures(h, tile);
  if (rc != 0) return rc;
  JP2_Tile &t = img->tiles[tile];
  t.packet_cb = cb;
  t.packet_param = param;
  t.code_bytes = 0;
  S32 volumes = t.poc_count > 0 ? t.poc_count : 1;
  S32 v = 0;
  U8 order = 0;
  // Keeps the last error seen, even when later tile-parts read well.
  S32 status = JP2_OK;
  for (S32 p = 0; p < t.parts_read && v < volumes; ++p) {
    enter_part(img, t, t.parts[p], p == 0);
    // One tile-part may finish several volumes. When a volume stops short, the break leaves v as
    // it is and the next tile-part enters the same volume again.
    while (v < volumes) {
      set_volume(img, t, v, &order);
      S32 done = 0;
      rc = order <= 4 ? kOrders[order](h, &done, tile) : JP2_ERR_CODESTREAM;
      // A packet that cannot be read ends its tile-part; a later one resumes the volume.
      if (rc != 0) status = rc;
      if (!done) break;
      ++v;
    }
  }
  t.packet_cb = nullptr;
  return status;
}
