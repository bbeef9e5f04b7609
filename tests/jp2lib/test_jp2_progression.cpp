// The packet walk over streams of opj_compress (Debian's libopenjp2-tools):
// SOP and EPH markers, and PLT lengths, place every packet independently of
// the decoder, so each packet it lists is checked against them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "jp2_internal.h"
#include "jp2_oracle.h"
#include "jp2_streams.h"
#include "jp2_transcode.h"

namespace {
using Packets = std::vector<JP2_Packet_Info>;

void collect(const JP2_Packet_Info *info, void *param) { static_cast<Packets *>(param)->push_back(*info); }

// Every tile's packets, in reading order, tile by tile; *status the first failure.
Packets walk(Opened &o, S32 *status = nullptr) {
  Packets all;
  if (status) *status = 0;
  for (S32 t = 0; t < o.h->image->tile_count; ++t) {
    S32 rc = JP2_Tile_Read_Packets(o.h, t, collect, &all);
    if (rc != 0 && status && *status == 0) *status = rc;
  }
  return all;
}

U32 be16(const Bytes &b, size_t at) { return at + 1 < b.size() ? U32{b[at]} << 8 | b[at + 1] : 0xFFFFFFFFu; }

// Offsets of the SOP segments in the stream (coded data never hold FF 91).
std::vector<U32> sop_offsets(const Bytes &b) {
  std::vector<U32> out;
  for (size_t i = 0; i + 3 < b.size(); ++i)
    if (b[i] == 0xFF && b[i + 1] == 0x91 && b[i + 2] == 0 && b[i + 3] == 4) out.push_back(static_cast<U32>(i));
  return out;
}

// Header at the SOP (numbered in the tile's order), body after the EPH,
// bytes up to the next SOP or the end of the tile-part.
void check_markers(const Bytes &stream, const Packets &packets) {
  std::vector<U32> sops = sop_offsets(stream);
  ASSERT_EQ(sops.size(), packets.size());
  std::map<S32, U32> per_tile;
  for (const JP2_Packet_Info &p : packets) {
    SCOPED_TRACE(testing::Message() << "tile " << p.tile << " l" << p.layer << " r" << p.resolution << " c"
                                    << p.component << " p" << p.precinct);
    ASSERT_EQ(0xFF91u, be16(stream, p.header_offset));
    EXPECT_EQ(per_tile[p.tile]++ & 0xFFFF, be16(stream, p.header_offset + 4));
    EXPECT_EQ(0xFF92u, be16(stream, p.body_offset - 2));
    U32 end = p.body_offset + p.bytes;
    U32 next = be16(stream, end);
    EXPECT_TRUE(next == 0xFF91 || next == 0xFF90 || next == 0xFFD9) << std::hex << next;
  }
}

struct Stream {
  const char *name;
  U32 w, h;
  int channels;
  const char *options;
  size_t packets;  // 0: not checked
};

const Stream kStreams[] = {
    {"rpcl_tiles", 257, 193, 3, "-p RPCL -c [32,32],[16,16] -b 8,8 -t 100,80", 1509},
    {"cprl_precincts", 257, 193, 3, "-p CPRL -c [16,16] -b 4,4 -n 3", 1989},
    {"lrcp_layers", 120, 90, 3, "-p LRCP -r 20,10,5 -n 4", 0},
    {"rlcp_precincts", 150, 110, 1, "-p RLCP -r 8,4,2 -c [64,64],[32,32] -t 128,128", 0},
    {"pcrl_offsets", 140, 100, 3, "-p PCRL -c [32,32] -d 5,7 -T 3,5 -t 64,64", 0},
    {"rpcl_tp_r", 100, 80, 3, "-p RPCL -c [32,32] -TP R -t 64,64", 0},
    {"lrcp_tp_l", 100, 80, 1, "-p LRCP -r 4,2,1 -TP L -TLM", 0},
    {"cprl_tp_c", 100, 80, 3, "-p CPRL -TP C -t 50,50", 0},
    {"bypass_and_termination", 90, 70, 1, "-M 5 -r 10,5,1", 0},
    {"every_style", 90, 70, 3, "-M 63 -r 10,5,1 -I", 0},
};
}  // namespace

class Walk : public ::testing::TestWithParam<Stream> {};

TEST_P(Walk, AgreesWithMarkers) {
  if (!have_tools()) GTEST_SKIP() << "opj_compress is not installed";
  const Stream &s = GetParam();
  Bytes b = compress(s.name, s.w, s.h, s.channels, std::string(s.options) + " -SOP -EPH");
  ASSERT_FALSE(b.empty());
  Opened o(b);
  ASSERT_EQ(0, o.rc);
  S32 status = 0;
  Packets p = walk(o, &status);
  EXPECT_EQ(0, status);
  if (s.packets) {
    EXPECT_EQ(s.packets, p.size());
  }
  check_markers(b, p);
  // A second walk of the same handle reads the same.
  Packets again = walk(o);
  ASSERT_EQ(p.size(), again.size());
  for (size_t k = 0; k < p.size(); ++k) EXPECT_EQ(p[k].header_offset, again[k].header_offset);
}

INSTANTIATE_TEST_SUITE_P(Streams, Walk, ::testing::ValuesIn(kStreams),
                         [](const auto &info) { return std::string(info.param.name); });

// With PLT, consecutive headers lie the PLT lengths apart.
TEST(WalkPlt, HeadersFollowPacketLengths) {
  if (!have_tools()) GTEST_SKIP() << "opj_compress is not installed";
  Bytes b = compress("plt", 120, 90, 3, "-p RLCP -r 8,4,2 -c [32,32] -PLT");
  ASSERT_FALSE(b.empty());
  // The lengths of the only tile-part's PLT segments, 7 bits a byte.
  std::vector<U32> lengths;
  size_t at = 0;
  while (at + 1 < b.size() && be16(b, at) != 0xFF90) ++at;
  for (at += 12; be16(b, at) != 0xFF93; at += 2 + be16(b, at + 2)) {
    if (be16(b, at) != 0xFF58) continue;
    U32 v = 0;
    for (size_t i = at + 5; i < at + 2 + be16(b, at + 2); ++i) {
      v = v << 7 | (b[i] & 0x7F);
      if (!(b[i] & 0x80)) lengths.push_back(v), v = 0;
    }
  }
  Opened o(b);
  ASSERT_EQ(0, o.rc);
  Packets p = walk(o);
  ASSERT_EQ(lengths.size(), p.size());
  for (size_t k = 0; k + 1 < p.size(); ++k) EXPECT_EQ(lengths[k], p[k + 1].header_offset - p[k].header_offset) << k;
  EXPECT_EQ(0xFFD9u, be16(b, p.back().header_offset + lengths.back()));
}

namespace {
using Key = std::tuple<S32, S32, S32, S32>;  // layer, resolution, component, precinct
Key key(const JP2_Packet_Info &p) { return {p.layer, p.resolution, p.component, p.precinct}; }
}  // namespace

// Tile-parts split by resolution resume the volume: the same packets as
// without the split, none twice.
TEST(WalkResume, TilePartsReadNothingTwice) {
  if (!have_tools()) GTEST_SKIP() << "opj_compress is not installed";
  Bytes whole = compress("whole", 100, 80, 3, "-p LRCP -r 4,2,1 -SOP -EPH");
  Bytes split = compress("split", 100, 80, 3, "-p LRCP -r 4,2,1 -TP R -SOP -EPH");
  Opened a(whole), b(split);
  ASSERT_EQ(0, a.rc);
  ASSERT_EQ(0, b.rc);
  Packets pa = walk(a), pb = walk(b);
  std::set<Key> seen;
  for (const auto &p : pb) EXPECT_TRUE(seen.insert(key(p)).second);
  // The rate allocation differs with the split, so only the packets are compared.
  std::multiset<Key> sa, sb;
  for (const auto &p : pa) sa.insert(key(p));
  for (const auto &p : pb) sb.insert(key(p));
  EXPECT_EQ(sa, sb);
  check_markers(split, pb);
}

// A stream cut anywhere lists a first part of the whole stream's packets, and stops.
TEST(WalkCut, ReadsThePacketsBeforeTheCut) {
  if (!have_tools()) GTEST_SKIP() << "opj_compress is not installed";
  Bytes whole = compress("cut", 100, 80, 3, "-p RLCP -r 8,4,2 -c [32,32] -SOP -EPH");
  Opened full(whole);
  ASSERT_EQ(0, full.rc);
  Packets all = walk(full);
  ASSERT_GT(all.size(), 20u);
  for (U32 cut : {all[3].header_offset + 3, all[10].body_offset + 1, all[all.size() / 2].header_offset,
                  static_cast<U32>(whole.size() - 5)}) {
    SCOPED_TRACE(cut);
    Opened o(Bytes(whole.begin(), whole.begin() + cut));
    ASSERT_EQ(0, o.rc);
    S32 status = 0;
    Packets p = walk(o, &status);
    ASSERT_LE(p.size(), all.size());
    for (size_t k = 0; k < p.size(); ++k) {
      EXPECT_EQ(all[k].header_offset, p[k].header_offset);
      EXPECT_LT(p[k].header_offset, cut);
    }
    // Every packet that ends before the cut is read, and none that the cut reaches.
    size_t whole_before = 0;
    while (whole_before < all.size() && all[whole_before].body_offset + all[whole_before].bytes < cut) ++whole_before;
    EXPECT_GE(p.size(), whole_before);
    for (const auto &q : p) EXPECT_LE(q.body_offset + q.bytes, cut);
    EXPECT_NE(0, status);
  }
}

// Streams rewritten with progression-order changes and packed headers: the
// volumes' order, bodies one after the other, headers in the packed segments.
TEST(WalkTranscoded, VolumesAndPackedHeaders) {
  if (!have_tools()) GTEST_SKIP() << "opj_compress is not installed";
  Bytes original = compress("transcode", 90, 70, 1, "-n 3 -r 8,4,2 -SOP -EPH");
  ASSERT_FALSE(original.empty());
  Opened oo(original);
  ASSERT_EQ(0, oo.rc);
  Packets reference = walk(oo);
  std::map<Key, U32> bytes_of;
  for (const auto &p : reference) bytes_of[key(p)] = p.bytes;
  const std::vector<PocEntry> poc{{0, 0, 3, 2, 1, 1}, {0, 0, 3, 3, 1, 4}};
  struct Row {
    const char *name;
    Transcode how;
  };
  const Row rows[] = {{"poc", {poc, Transcode::IN_PLACE}},
                      {"ppm", {{}, Transcode::PPM}},
                      {"ppt", {{}, Transcode::PPT}},
                      {"poc_ppt", {poc, Transcode::PPT}},
                      {"poc_ppm", {poc, Transcode::PPM}}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    std::optional<Bytes> b = transcode(original, r.how);
    ASSERT_TRUE(b.has_value());
    Opened o(*b);
    ASSERT_EQ(0, o.rc);
    S32 status = 0;
    Packets p = walk(o, &status);
    EXPECT_EQ(0, status);
    ASSERT_EQ(reference.size(), p.size());
    // The order the volumes name, each packet once.
    std::vector<transcode_detail::Key> expected, keys;
    if (r.how.poc.empty()) {
      for (const auto &q : reference) expected.push_back({U32(q.layer), U32(q.resolution), U32(q.component)});
    } else {
      std::set<transcode_detail::Key> sent;
      for (const PocEntry &e : poc) {
        transcode_detail::visit(e.order, std::min<U32>(e.lye, 3), e.rs, std::min<U32>(e.re, 4), e.cs, 1, keys);
        for (const auto &k : keys)
          if (sent.insert(k).second) expected.push_back(k);
        keys.clear();
      }
    }
    U32 first_sot = 0;
    while (be16(*b, first_sot) != 0xFF90) ++first_sot;
    for (size_t k = 0; k < p.size(); ++k) {
      EXPECT_EQ(expected[k], (transcode_detail::Key{U32(p[k].layer), U32(p[k].resolution), U32(p[k].component)}));
      EXPECT_EQ(bytes_of[key(p[k])], p[k].bytes);
      // Packed: the body follows its SOP in the tile data; the header is elsewhere.
      if (r.how.headers != Transcode::IN_PLACE) {
        EXPECT_EQ(0xFF91u, be16(*b, p[k].body_offset - 6));
      }
      if (r.how.headers == Transcode::PPM) {
        EXPECT_LT(p[k].header_offset, first_sot);
      }
      if (r.how.headers != Transcode::IN_PLACE && k > 0) {
        EXPECT_EQ(p[k - 1].body_offset + p[k - 1].bytes + 6, p[k].body_offset);
      }
    }
  }
}

// A tile-part POC (RLCP, layer 0, levels 0 to 2) goes before the main
// header's (PCRL, everything): the 48 packets are read in that order.
TEST(WalkTranscoded, TilePartPocBeforeMainPoc) {
  if (!have_tools()) GTEST_SKIP() << "opj_compress is not installed";
  Bytes original = compress("tp_poc", 80, 60, 3, "-r 40,20,10,1 -n 4 -SOP -EPH");
  ASSERT_FALSE(original.empty());
  const std::vector<PocEntry> poc{{0, 0, 1, 3, 3, 1}, {0, 0, 4, 4, 3, 3}};
  std::optional<Bytes> both_main = transcode(original, {poc, Transcode::IN_PLACE});
  ASSERT_TRUE(both_main.has_value());
  // Move the first entry into the tile-part header.
  Bytes b = *both_main;
  size_t at = 0;
  while (be16(b, at) != 0xFF5F) ++at;
  Bytes first(b.begin() + static_cast<long>(at + 4), b.begin() + static_cast<long>(at + 11));
  b.erase(b.begin() + static_cast<long>(at + 4), b.begin() + static_cast<long>(at + 11));
  b[at + 3] = static_cast<U8>(b[at + 3] - 7);
  size_t sot_at = at;
  while (be16(b, sot_at) != 0xFF90) ++sot_at;
  Bytes tp = seg(0xFF5F, first);
  b.insert(b.begin() + static_cast<long>(sot_at + 12), tp.begin(), tp.end());
  U32 psot = (U32{b[sot_at + 6]} << 24 | U32{b[sot_at + 7]} << 16 | U32{b[sot_at + 8]} << 8 | b[sot_at + 9]) +
             static_cast<U32>(tp.size());
  for (int i = 0; i < 4; ++i) b[sot_at + 6 + static_cast<size_t>(i)] = static_cast<U8>(psot >> (24 - 8 * i));

  Opened om(*both_main), ot(b);
  ASSERT_EQ(0, om.rc);
  ASSERT_EQ(0, ot.rc);
  S32 status = 0;
  Packets pm = walk(om), pt = walk(ot, &status);
  EXPECT_EQ(0, status);
  ASSERT_EQ(48u, pt.size());
  ASSERT_EQ(pm.size(), pt.size());
  for (size_t k = 0; k < pt.size(); ++k) EXPECT_EQ(key(pm[k]), key(pt[k])) << k;
  // The first volume: resolutions 0 to 2 of layer 0, resolution first.
  for (size_t k = 0; k < 9; ++k) {
    EXPECT_EQ(0, pt[k].layer);
    EXPECT_EQ(static_cast<S32>(k / 3), pt[k].resolution);
  }
  check_markers(b, pt);
}
