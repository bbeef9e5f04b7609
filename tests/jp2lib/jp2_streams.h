// Test helpers of the JPEG 2000 decoder: inputs in memory, a counting
// allocator that can fail its k-th block, a small codestream writer and a
// JP2 box writer.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "JP2LIB/jp2_decoder.h"

using Bytes = std::vector<U8>;

// Keeps a log beside the data, so a test can check which ranges were asked for as well as what
// came back.
struct MemInput {
  Bytes data;
  int calls = 0;
  std::vector<std::pair<U32, U32>> requests;
};

// Returns the number of bytes copied, which is short at the end of the data: with 10 bytes, offset
// 8 and count 4 give 2. An offset at or past the end must return before the subtraction, which
// would wrap round.
inline S32 mem_read(U8 *buffer, U32 offset, U32 count, void *param) {
  auto *in = static_cast<MemInput *>(param);
  ++in->calls;
  in->requests.emplace_back(offset, count);
  if (offset >= in->data.size()) return 0;
  size_t n = std::min<size_t>(count, in->data.size() - offset);
  std::memcpy(buffer, in->data.data() + offset, n);
  return static_cast<S32>(n);
}

// live goes up with each block handed out and down with each free, so a return to its earlier
// value means nothing leaked. made starts at 0, so a fail_at of -1 never matches.
struct CountingAlloc {
  long live = 0;
  long made = 0;
  long fail_at = -1;  // the index of the allocation that fails
  S32 max_block = 0x7FFFFFFF;  // larger requests fail, as on a unit with little memory
};

inline void *count_malloc(S32 size, void *param) {
  auto *a = static_cast<CountingAlloc *>(param);
  // made counts refused requests too. Only the one request at fail_at fails through it; later ones
  // succeed again.
  if (a->made++ == a->fail_at || size > a->max_block) return nullptr;
  ++a->live;
  return std::malloc(static_cast<size_t>(size));
}

inline S32 count_free(void *p, void *param) {
  --static_cast<CountingAlloc *>(param)->live;
  std::free(p);
  return 0;
}

// The decoder is given the addresses of in and alloc, so the object must stay in place while h is
// open.
struct Opened {
  MemInput in;
  CountingAlloc alloc;
  JP2_Decomp_Handle h = nullptr;
  S32 rc = 0;
  explicit Opened(Bytes data, S32 max_block = 0x7FFFFFFF) {
    in.data = std::move(data);
    alloc.max_block = max_block;
    // The data and the block limit must be set by now, since opening may already read and
    // allocate.
    rc = JP2_Decompress_Start(&h, count_malloc, &alloc, count_free, &alloc, mem_read, &in);
  }
  ~Opened() {
    if (h) JP2_Decompress_End(h);
  }
  // Value and error code share the return, so a test must know which to expect. -12345 means the
  // call succeeded without writing a value.
  intptr_t prop(S32 id, S32 tile = 0, S32 channel = 0) {
    intptr_t v = -12345;
    S32 r = JP2_Decompress_GetProp(h, id, &v, tile, channel);
    return r == 0 ? v : r;
  }
};

// High byte first; bits above the low 16 are dropped.
inline void put16(Bytes &b, U32 v) {
  b.push_back(static_cast<U8>(v >> 8));
  b.push_back(static_cast<U8>(v));
}
inline void put32(Bytes &b, U32 v) {
  put16(b, v >> 16);
  put16(b, v & 0xFFFF);
}
inline void append(Bytes &b, const Bytes &more) { b.insert(b.end(), more.begin(), more.end()); }

inline Bytes operator+(Bytes a, const Bytes &b) {
  append(a, b);
  return a;
}

// A marker segment: marker, length (payload + 2), payload.
inline Bytes seg(U16 marker, const Bytes &payload) {
  Bytes b;
  put16(b, marker);
  // The length counts itself but not the marker: a payload of 3 bytes gives 5, and 7 bytes in all.
  put16(b, static_cast<U32>(payload.size() + 2));
  append(b, payload);
  return b;
}

struct Geometry {
  U32 xsiz = 64, ysiz = 48, xosiz = 0, yosiz = 0, xtsiz = 64, ytsiz = 48, xtosiz = 0, ytosiz = 0;
  U16 csiz = 1;
  U8 xr = 1, yr = 1;
  U8 ssiz = 7;
};

inline Bytes siz(const Geometry &g) {
  Bytes p;
  put16(p, 0);
  for (U32 v : {g.xsiz, g.ysiz, g.xosiz, g.yosiz, g.xtsiz, g.ytsiz, g.xtosiz, g.ytosiz}) put32(p, v);
  put16(p, g.csiz);
  for (U16 c = 0; c < g.csiz; ++c) {
    p.push_back(g.ssiz);
    p.push_back(g.xr);
    p.push_back(g.yr);
  }
  return seg(0xFF51, p);
}

// COD: Scod, order, layers, MCT, NL, exponents - 2, style, transform, precinct bytes.
inline Bytes cod(U8 scod = 0, U8 order = 0, U16 layers = 1, U8 mct = 0, U8 nl = 2, U8 xcb = 4, U8 ycb = 4,
                 U8 style = 0, U8 transform = 1, const Bytes &precincts = {}) {
  // Code-block exponents are stored less 2, so the default 4 means 64. Precinct bytes need bit 0
  // of scod set by the caller.
  Bytes p{scod, order};
  put16(p, layers);
  p.insert(p.end(), {mct, nl, xcb, ycb, style, transform});
  append(p, precincts);
  return seg(0xFF52, p);
}

// QCD without quantisation for nl levels.
inline Bytes qcd(U8 nl = 2, U8 guard = 2) {
  Bytes p{static_cast<U8>(guard << 5)};
  // One band for the lowest resolution and three per level: nl = 2 gives 7 bytes. nl must agree
  // with the one given to cod.
  for (U32 i = 0; i < 3u * nl + 1; ++i) p.push_back(static_cast<U8>(8 << 3));
  return seg(0xFF5C, p);
}

inline Bytes sot(U16 tile, U32 psot, U8 tpsot = 0, U8 tnsot = 1) {
  Bytes p;
  put16(p, tile);
  put32(p, psot);
  p.push_back(tpsot);
  p.push_back(tnsot);
  return seg(0xFF90, p);
}

// SOC, SIZ, the given main-header segments, one empty tile-part per tile, EOC.
inline Bytes codestream(const Geometry &g, const Bytes &main, const Bytes &tilepart = {}) {
  Bytes b{0xFF, 0x4F};
  append(b, siz(g));
  append(b, main);
  // A grid the decoder must refuse still gets one tile-part.
  U64 across = g.xtsiz ? (U64{g.xsiz} - g.xtosiz + g.xtsiz - 1) / g.xtsiz : 1;
  // Rounds up: 100 rows in tiles of 48 give (100 + 47) / 48 = 3. A zero tile size counts as one
  // tile instead of dividing by zero.
  U64 down = g.ytsiz ? (U64{g.ysiz} - g.ytosiz + g.ytsiz - 1) / g.ytsiz : 1;
  // The cap keeps a huge grid from producing a huge stream.
  for (U64 t = 0; t < across * down && t < 64; ++t) {
    Bytes part = sot(static_cast<U16>(t), 0);
    append(part, tilepart);
    part.insert(part.end(), {0xFF, 0x93});
    // The length runs from the SOT marker to the end of the part, so it is known only now: 12 + 2
    // = 14 with no extra segments. It replaces the 0 at bytes 6 to 9, after marker, length and
    // tile index.
    U32 psot = static_cast<U32>(part.size());
    part[6] = static_cast<U8>(psot >> 24), part[7] = static_cast<U8>(psot >> 16);
    part[8] = static_cast<U8>(psot >> 8), part[9] = static_cast<U8>(psot);
    append(b, part);
  }
  b.insert(b.end(), {0xFF, 0xD9});
  return b;
}



// ---- JP2 boxes ----
inline Bytes box(const char *type, const Bytes &contents, bool xl = false) {
  // With xl, a length of 1 announces a 64-bit length after the type, making the header 16 bytes
  // instead of 8: 10 bytes of contents give 26, not 18.
  Bytes b;
  if (xl) {
    put32(b, 1);
    b.insert(b.end(), type, type + 4);
    put32(b, 0);
    put32(b, static_cast<U32>(contents.size() + 16));
  } else {
    put32(b, static_cast<U32>(contents.size() + 8));
    b.insert(b.end(), type, type + 4);
  }
  append(b, contents);
  return b;
}

inline Bytes ftyp(const char *brand = "jp2 ", const std::vector<std::string> &compat = {"jp2 "}) {
  Bytes p(brand, brand + 4);
  put32(p, 0);
  for (const auto &c : compat) p.insert(p.end(), c.begin(), c.end());
  return box("ftyp", p);
}

inline Bytes ihdr(U32 w, U32 h, U16 nc, U8 bpc = 7) {
  Bytes p;
  // Height comes before width here, the reverse of the parameters.
  put32(p, h);
  put32(p, w);
  put16(p, nc);
  p.insert(p.end(), {bpc, 7, 0, 0});
  return box("ihdr", p);
}

inline Bytes colr_enum(U32 cs, S8 prec = 0, U8 approx = 0) {
  Bytes p{1, static_cast<U8>(prec), approx};
  put32(p, cs);
  return box("colr", p);
}

inline Bytes jp2_signature() { return Bytes{0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A}; }

// Signature, file type, a header box of the given sub-boxes, then before and
// after the codestream box the given boxes.
inline Bytes jp2_file(const Bytes &header_boxes, const Bytes &codestream_bytes, const Bytes &before = {},
                      const Bytes &after = {}) {
  Bytes b = jp2_signature();
  append(b, ftyp());
  append(b, box("jp2h", header_boxes));
  append(b, before);
  append(b, box("jp2c", codestream_bytes));
  append(b, after);
  return b;
}

inline Bytes simple_codestream(const Geometry &g = {}) { return codestream(g, cod() + qcd()); }
