// Rewrites a one-tile, one-tile-part -SOP -EPH codestream of opj_compress
// (one precinct per resolution) into the forms opj_compress cannot write:
// packets reordered under a progression-order-change segment, and packet
// headers moved into PPM or PPT segments that split between packets. The
// image is unchanged, so a decoder must decode both alike.
#pragma once

#include <array>
#include <map>
#include <optional>

#include "jp2_streams.h"

struct PocEntry {
  U8 rs, cs;
  U16 lye;
  U8 re, ce, order;  // order: 0 LRCP, 1 RLCP, 2 RPCL, 3 PCRL, 4 CPRL
};

struct Transcode {
  std::vector<PocEntry> poc;  // empty: packets keep their order
  enum Headers { IN_PLACE, PPM, PPT } headers = IN_PLACE;
};

namespace transcode_detail {
inline U32 be(const Bytes &b, size_t at, int n) {
  U32 v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | b[at + static_cast<size_t>(i)];
  return v;
}

using Key = std::array<U32, 3>;  // layer, resolution, component

// The packets in the order of one progression over a volume, one precinct each.
inline void visit(U8 order, U32 l1, U32 r0, U32 r1, U32 c0, U32 c1, std::vector<Key> &out) {
  auto add = [&](U32 l, U32 r, U32 c) { out.push_back({l, r, c}); };
  switch (order) {
    case 0:
      for (U32 l = 0; l < l1; ++l)
        for (U32 r = r0; r < r1; ++r)
          for (U32 c = c0; c < c1; ++c) add(l, r, c);
      break;
    case 1:
      for (U32 r = r0; r < r1; ++r)
        for (U32 l = 0; l < l1; ++l)
          for (U32 c = c0; c < c1; ++c) add(l, r, c);
      break;
    case 2:  // one precinct: RPCL is RCL
    case 3:  // and PCRL is CRL
      if (order == 2) {
        for (U32 r = r0; r < r1; ++r)
          for (U32 c = c0; c < c1; ++c)
            for (U32 l = 0; l < l1; ++l) add(l, r, c);
      } else {
        for (U32 c = c0; c < c1; ++c)
          for (U32 r = r0; r < r1; ++r)
            for (U32 l = 0; l < l1; ++l) add(l, r, c);
      }
      break;
    default:
      for (U32 c = c0; c < c1; ++c)
        for (U32 r = r0; r < r1; ++r)
          for (U32 l = 0; l < l1; ++l) add(l, r, c);
      break;
  }
}
}  // namespace transcode_detail

// Returns nothing when the stream is not of the supported kind.
inline std::optional<Bytes> transcode(const Bytes &in, const Transcode &t) {
  using namespace transcode_detail;
  if (in.size() < 4 || be(in, 0, 2) != 0xFF4F) return std::nullopt;
  U32 csiz = be(in, 40, 2);
  size_t at = 2;
  Bytes main{0xFF, 0x4F};
  U32 layers = 0, levels = 0;
  U8 order = 0;
  while (at + 4 <= in.size() && be(in, at, 2) != 0xFF90) {
    U32 marker = be(in, at, 2), len = be(in, at + 2, 2);
    if (marker == 0xFF52) {
      if ((in[at + 4] & 6) != 6 || (in[at + 4] & 1)) return std::nullopt;  // SOP and EPH, default precincts
      order = in[at + 5];
      layers = be(in, at + 6, 2);
      levels = in[at + 9];
    }
    if (marker == 0xFF55 || marker == 0xFF58 || marker == 0xFF5F) return std::nullopt;
    main.insert(main.end(), in.begin() + static_cast<long>(at), in.begin() + static_cast<long>(at + 2 + len));
    at += 2 + len;
  }
  size_t first_sot = at;
  if (be(in, first_sot, 2) != 0xFF90 || be(in, first_sot + 4, 2) != 0 || be(in, first_sot + 6, 4) + first_sot + 2 != in.size())
    return std::nullopt;  // one tile, one tile-part, then EOC
  at = first_sot + 12;
  Bytes tile_header;
  while (be(in, at, 2) != 0xFF93) {
    U32 len = be(in, at + 2, 2);
    tile_header.insert(tile_header.end(), in.begin() + static_cast<long>(at), in.begin() + static_cast<long>(at + 2 + len));
    at += 2 + len;
  }
  size_t data = at + 2, data_end = in.size() - 2;
  // Split the packets: SOP (6 bytes), header up to and with EPH, body up to the next SOP.
  struct Packet {
    Bytes header, body;
  };
  std::vector<Packet> packets;
  for (size_t p = data; p < data_end;) {
    if (be(in, p, 2) != 0xFF91) return std::nullopt;
    size_t h = p + 6, e = h;
    while (e + 1 < data_end && !(in[e] == 0xFF && in[e + 1] == 0x92)) ++e;
    size_t b = e + 2, n = b;
    while (n + 1 < data_end && !(in[n] == 0xFF && in[n + 1] == 0x91)) ++n;
    if (n + 1 >= data_end) n = data_end;
    packets.push_back({Bytes(in.begin() + static_cast<long>(h), in.begin() + static_cast<long>(b)),
                       Bytes(in.begin() + static_cast<long>(b), in.begin() + static_cast<long>(n))});
    p = n;
  }
  std::vector<Key> written;
  visit(order, layers, 0, levels + 1, 0, csiz, written);
  if (written.size() != packets.size()) return std::nullopt;
  std::map<Key, size_t> index;
  for (size_t i = 0; i < written.size(); ++i) index[written[i]] = i;
  // The new order: each entry's volume, skipping packets already sent.
  std::vector<size_t> order_out;
  if (t.poc.empty()) {
    for (size_t i = 0; i < packets.size(); ++i) order_out.push_back(i);
  } else {
    std::vector<bool> sent(packets.size());
    for (const PocEntry &e : t.poc) {
      std::vector<Key> keys;
      visit(e.order, std::min<U32>(e.lye, layers), e.rs, std::min<U32>(e.re, levels + 1), e.cs,
            std::min<U32>(e.ce, csiz), keys);
      for (const Key &k : keys)
        if (!sent[index[k]]) sent[index[k]] = true, order_out.push_back(index[k]);
    }
    if (order_out.size() != packets.size()) return std::nullopt;
    Bytes p;
    for (const PocEntry &e : t.poc) {
      p.insert(p.end(), {e.rs, e.cs});
      put16(p, e.lye);
      p.insert(p.end(), {e.re, e.ce, e.order});
    }
    append(main, seg(0xFF5F, p));
  }
  // Packet data with renumbered SOP segments; headers in place or gathered.
  Bytes body, headers;
  std::vector<size_t> header_ends;
  for (size_t k = 0; k < order_out.size(); ++k) {
    const Packet &pk = packets[order_out[k]];
    Bytes sop{0xFF, 0x91, 0, 4};
    put16(sop, static_cast<U32>(k & 0xFFFF));
    append(body, sop);
    if (t.headers == Transcode::IN_PLACE) append(body, pk.header);
    else append(headers, pk.header), header_ends.push_back(headers.size());
    append(body, pk.body);
  }
  // Two packed segments, split between the packets at half of them.
  size_t split = header_ends.empty() ? 0 : header_ends[header_ends.size() / 2 - (header_ends.size() > 1 ? 1 : 0)];
  if (t.headers == Transcode::PPM) {
    Bytes all;
    put32(all, static_cast<U32>(headers.size()));
    append(all, headers);
    split += 4;
    append(main, seg(0xFF60, Bytes{0} + Bytes(all.begin(), all.begin() + static_cast<long>(split))));
    append(main, seg(0xFF60, Bytes{1} + Bytes(all.begin() + static_cast<long>(split), all.end())));
  } else if (t.headers == Transcode::PPT) {
    append(tile_header, seg(0xFF61, Bytes{0} + Bytes(headers.begin(), headers.begin() + static_cast<long>(split))));
    append(tile_header, seg(0xFF61, Bytes{1} + Bytes(headers.begin() + static_cast<long>(split), headers.end())));
  }
  Bytes part = sot(0, 0, 0, 1) + tile_header;
  part.insert(part.end(), {0xFF, 0x93});
  append(part, body);
  U32 psot = static_cast<U32>(part.size());
  for (int i = 0; i < 4; ++i) part[6 + static_cast<size_t>(i)] = static_cast<U8>(psot >> (24 - 8 * i));
  Bytes out = main + part;
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}
