// Whole decodings through Start, SetProp 51 and 50 and Region or Image:
// lossless streams of opj_compress give their source picture, lossy ones
// opj_decompress's output (9/7 within the tolerances of its two arithmetics),
// regions are crops, reductions equal opj_decompress -r; then the edges of
// the level shift, the scalers, the factors and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "jp2_internal.h"
#include "jp2_oracle.h"
#include "jp2_transcode.h"
#include "build_paths.h"

namespace {
// Samples are 64 bits wide so that -1 can mark one not yet written: collect stores 32-bit unsigned
// values and can never produce it.
struct Picture {
  U32 w = 0, h = 0, ch = 0;
  std::vector<U32> bytes;  // per channel
  std::vector<S64> s;      // row by row, channels interleaved
  // The sample widths in bytes are left out of the comparison, so pictures with equal values match
  // whatever their storage.
  bool operator==(const Picture &o) const { return w == o.w && h == o.h && ch == o.ch && s == o.s; }
};

// The write callback, called with a run of count samples of one channel; param is the Picture set
// through property 51. Row and column count from the region's corner, not the image's.
S32 collect(const void *data, S16 channel, U32 row, U32 column, U32 count, void *param) {
  auto *p = static_cast<Picture *>(param);
  // A negative channel turns into a large unsigned number and fails the range check below.
  U32 c = static_cast<U16>(channel);
  // The sum is taken in 64 bits, since in 32 bits a large column could wrap and pass.
  if (c >= p->ch || row >= p->h || U64{column} + count > p->w) return -1000;  // outside the region
  for (U32 i = 0; i < count; ++i) {
    U32 v = 0;
    // Copies the sample's own width into a zeroed word, which on a little-endian machine extends
    // it with zeros: a signed byte -5 arrives as 251.
    std::memcpy(&v, static_cast<const U8 *>(data) + U64{i} * p->bytes[c], p->bytes[c]);
    p->s[(U64{row} * p->w + column + i) * p->ch + c] = v;
  }
  return 0;
}

struct Request {
  S32 reduce = 1, enlarge = 1;
  // Left, right, top, bottom, with right and bottom exclusive. All zeros ask for the whole image.
  U32 region[4] = {0, 0, 0, 0};
  bool wide = false;
};

// The picture the write callback receives; rc the decoding's status.
Picture decode(Opened &o, const Request &r, S32 *rc) {
  Picture p;
  intptr_t v = 0;
  // The factors are set before the size is read, because properties 1 and 2 report the output size
  // after scaling.
  if (r.reduce != 1) {
    EXPECT_EQ(0, JP2_Decompress_SetProp(o.h, 23, r.reduce));
  }
  if (r.enlarge != 1) {
    EXPECT_EQ(0, JP2_Decompress_SetProp(o.h, 24, r.enlarge));
  }
  if (r.wide) JP2_Decompress_SetProp(o.h, 16, 1);
  // Property 4 gives a channel's sample format and fails for a channel that does not exist, so the
  // loop also counts the channels.
  while (JP2_Decompress_GetProp(o.h, 4, &v, 0, static_cast<S32>(p.ch)) == 0) {
    p.bytes.push_back(JP2_Format_Sample_Bytes(static_cast<U8>(v)));
    ++p.ch;
  }
  U32 w = static_cast<U32>(o.prop(1)), h = static_cast<U32>(o.prop(2));
  // Only when both pairs are equal does the region mean the whole image; one equal pair alone is
  // an empty region.
  bool whole = r.region[0] == r.region[1] && r.region[2] == r.region[3];
  // The right edge is cut at the image: 74 to 200 in a width of 75 leaves one column. The left
  // edge must lie within the width, or the unsigned difference wraps.
  p.w = whole ? w : std::min(r.region[1], w) - r.region[0];
  p.h = whole ? h : std::min(r.region[3], h) - r.region[2];
  // Samples the decoder never delivers stay at -1, so a gap shows up in comparisons and counts.
  p.s.assign(U64{p.w} * p.h * p.ch, -1);
  // Both properties are set anew for each decoding, because the address belongs to this call's
  // picture.
  JP2_Decompress_SetProp(o.h, 51, reinterpret_cast<intptr_t>(&p));
  JP2_Decompress_SetProp(o.h, 50, reinterpret_cast<intptr_t>(&collect));
  *rc = JP2_Decompress_Region(o.h, r.region[0], r.region[1], r.region[2], r.region[3]);
  return p;
}

// Opens, decodes and ends a stream in one go, and checks that the allocator has nothing
// outstanding afterwards. A failed open gives an empty picture.
Picture decode(const Bytes &stream, const Request &r = {}) {
  Opened o(stream);
  EXPECT_EQ(0, o.rc);
  if (o.rc != 0) return {};
  S32 rc = 0;
  Picture p = decode(o, r, &rc);
  EXPECT_EQ(0, rc);
  EXPECT_EQ(0, JP2_Decompress_End(o.h));
  // The handle ended above must not be used again through o.
  o.h = nullptr;
  EXPECT_EQ(0, o.alloc.live) << "every block comes back";
  return p;
}

// A whole file in one read: large pictures come through here.
Bytes load(const fs::path &path) {
  // A missing file gives an empty vector, which read_pnm turns into an empty picture.
  Bytes b(fs::exists(path) ? fs::file_size(path) : 0);
  std::ifstream(path, std::ios::binary).read(reinterpret_cast<char *>(b.data()), static_cast<std::streamsize>(b.size()));
  return b;
}

// PGM, PPM (maxval up to 65535), comments allowed.
Picture read_pnm(const Bytes &d) {
  Picture p;
  size_t i = 0;
  std::vector<U32> f;
  // Collects four numbers: the digit after P, width, height and maxval. An unexpected byte pushes
  // a 0 without moving i, but the loop still ends, as that push counts towards the four.
  while (f.size() < 4 && i < d.size()) {
    if (std::isspace(d[i])) {
      ++i;
    } else if (d[i] == '#') {
      while (i < d.size() && d[i] != '\n') ++i;
    } else if (d[i] == 'P') {
      f.push_back(d[i + 1] - '0');
      i += 2;
    } else {
      U32 v = 0;
      while (i < d.size() && std::isdigit(d[i])) v = v * 10 + (d[i++] - '0');
      f.push_back(v);
    }
  }
  if (f.size() < 4) return p;
  // Exactly one whitespace byte separates maxval from the samples. Skipping more would eat samples
  // that happen to have the value of a space or newline.
  ++i;
  p.ch = f[0] == 6 ? 3 : 1;
  p.w = f[1];
  p.h = f[2];
  // A maxval above 255 means two bytes per sample, high byte first: 0x0F 0xFF reads as 4,095.
  U32 bytes = f[3] > 255 ? 2 : 1;
  p.bytes.assign(p.ch, bytes);
  p.s.reserve((d.size() - i) / bytes);
  // An incomplete sample at the end is dropped; a short file then shows as a size mismatch.
  for (; i + bytes <= d.size(); i += bytes) p.s.push_back(bytes == 2 ? d[i] * 256 + d[i + 1] : d[i]);
  return p;
}

// A scratch directory for one test case, removed with the object. The process id in its name keeps
// test processes running side by side apart.
struct Tools {
  fs::path dir;
  explicit Tools(const char *name) : dir(fs::temp_directory_path() / ("velmar_jp2_dec_" + std::to_string(getpid()) + name)) {
    fs::create_directories(dir);
  }
  ~Tools() { fs::remove_all(dir); }
  // The source picture (8 bits, or a 16-bit PGM for depth above 8).
  fs::path source(U32 w, U32 h, int ch, U32 depth) {
    fs::path pic = dir / (ch == 3 ? "in.ppm" : "in.pgm");
    if (depth <= 8) {
      write_picture(pic, w, h, ch);
    } else {
      // This branch writes one channel whatever ch says, so depths above 8 are for grey pictures
      // only.
      std::ofstream f(pic, std::ios::binary);
      f << "P5\n" << w << " " << h << "\n" << ((1u << depth) - 1) << "\n";
      for (U32 y = 0; y < h; ++y)
        for (U32 x = 0; x < w; ++x) {
          // The mask keeps values within the depth, 0 to 4,095 for 12 bits; the mixed terms let
          // neighbouring samples differ strongly.
          U32 v = (x * 97 + y * 61 + (x * y) % 13 * 1000) & ((1u << depth) - 1);
          f.put(static_cast<char>(v >> 8)).put(static_cast<char>(v));
        }
    }
    return pic;
  }
  Bytes compress(const fs::path &pic, const std::string &options) {
    fs::path out = dir / "s.j2k";
    // The tool's exit status is not looked at, so an old output must go first: otherwise a failed
    // run would return the previous stream.
    fs::remove(out);
    std::system(("opj_compress -i " + pic.string() + " -o " + out.string() + " " + options + " >/dev/null 2>&1").c_str());
    return slurp(out);
  }
  // Decodes the stream with opj_decompress and reads the result. The channel count picks the file
  // extension, and with it the format the tool writes.
  Picture reference(const Bytes &stream, int ch, const std::string &options = "") {
    fs::path in = dir / "r.j2k", out = dir / (ch == 3 ? "r.ppm" : "r.pgm");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the tool opens it.
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char *>(stream.data()),
                                              static_cast<std::streamsize>(stream.size()));
    fs::remove(out);
    std::system(("opj_decompress -i " + in.string() + " -o " + out.string() + " " + options + " >/dev/null 2>&1").c_str());
    return read_pnm(load(out));
  }
};

bool have_decompress() { return have_tools() && std::system("command -v opj_decompress >/dev/null 2>&1") == 0; }

// Largest and mean absolute difference of two pictures of one size.
std::pair<S64, double> difference(const Picture &a, const Picture &b) {
  EXPECT_EQ(a.w, b.w);
  EXPECT_EQ(a.h, b.h);
  EXPECT_EQ(a.s.size(), b.s.size());
  // Pictures of different size, or empty ones, give a difference beyond any tolerance used here,
  // so two failed decodings cannot pass as equal.
  if (a.s.size() != b.s.size() || a.s.empty()) return {1 << 30, 1e9};
  S64 most = 0;
  double sum = 0;
  for (size_t i = 0; i < a.s.size(); ++i) {
    S64 d = std::llabs(a.s[i] - b.s[i]);
    most = std::max(most, d);
    sum += static_cast<double>(d);
  }
  return {most, sum / static_cast<double>(a.s.size())};
}

// One opj_compress run: the name labels failures and the scratch directory, and the options go to
// the command line unchanged.
struct Case {
  const char *name;
  U32 w, h;
  int ch;
  U32 depth;
  const char *options;
};

// Each row stays lossless: where -r lists rates, the last one is 1, which keeps all the data. The
// style rows use one bit of -M each, and 63 = 1 + 2 + 4 + 8 + 16 + 32 sets them together.
const Case LOSSLESS[] = {
    {"grey", 61, 47, 1, 8, ""},
    {"rgb_rct", 61, 47, 3, 8, ""},
    {"rpcl_tiles", 257, 193, 3, 8, "-p RPCL -c [32,32],[16,16] -b 8,8 -t 100,80"},
    {"cprl_precincts", 70, 50, 1, 8, "-p CPRL -c [16,16] -b 4,4 -n 3"},
    {"lrcp_layers_sop", 64, 64, 1, 8, "-p LRCP -r 40,20,10,1 -n 4 -SOP -EPH"},
    {"pcrl_tile_parts", 90, 70, 3, 8, "-p PCRL -t 32,32 -TP R -n 3"},
    {"offsets", 75, 58, 1, 8, "-d 3,5 -T 1,2 -t 24,20 -n 3"},
    {"every_style", 64, 48, 1, 8, "-M 63"},
    {"bypass", 40, 32, 1, 8, "-M 1"},
    {"reset", 40, 32, 1, 8, "-M 2"},
    {"restart", 40, 32, 1, 8, "-M 4"},
    {"vertically_causal", 40, 32, 1, 8, "-M 8"},
    {"predictable_termination", 40, 32, 1, 8, "-M 16"},
    {"segmentation_symbols", 40, 32, 1, 8, "-M 32"},
    {"roi", 64, 48, 1, 8, "-ROI c=0,U=3"},
    {"plt_tlm", 64, 48, 3, 8, "-PLT -TLM -t 32,32 -n 2"},
    {"one_row_odd", 37, 1, 1, 8, "-d 1,1 -n 2"},
    {"one_column_odd", 1, 37, 1, 8, "-d 1,1 -n 2"},
    {"twelve_bits", 64, 40, 1, 12, ""},
    {"sixteen_bits", 64, 40, 1, 16, ""},
};

TEST(DecodeOracle, LosslessStreamsGiveTheirSource) {
  if (!have_tools()) GTEST_SKIP() << "opj_compress is not installed";
  for (const Case &c : LOSSLESS) {
    SCOPED_TRACE(c.name);
    Tools t(c.name);
    fs::path pic = t.source(c.w, c.h, c.ch, c.depth);
    Bytes stream = t.compress(pic, c.options);
    ASSERT_FALSE(stream.empty());
    Picture got = decode(stream);
    Picture want = read_pnm(load(pic));
    // The largest difference is worked out only when the comparison fails, for the message.
    EXPECT_TRUE(got == want) << difference(got, want).first;
  }
}

// wide switches property 16 on; most and mean are the largest and the mean absolute difference
// allowed.
struct Lossy {
  const char *name;
  int ch;
  const char *options;
  bool wide;
  S64 most;
  double mean;
};
// Without -I the 5/3 path is integer arithmetic, so truncated streams must still match exactly.
// With -I the 9/7 path rounds: the fixed-point rows may differ by 2, the float rows only by 1.
const Lossy LOSSY[] = {
    {"r20", 1, "-r 20", false, 0, 0},
    {"r80_20_5", 1, "-r 80,20,5", false, 0, 0},
    {"q30", 1, "-q 30", false, 0, 0},
    {"rgb_r20", 3, "-r 20 -t 32,32", false, 0, 0},
    {"i_r10_fixed", 1, "-I -r 10", false, 2, 0.25},
    {"i_r80_fixed", 1, "-I -r 80", false, 2, 0.25},
    {"i_rgb_ict_fixed", 3, "-I -r 20 -d 3,5 -t 24,20 -n 3", false, 2, 0.25},
    {"i_r10_float", 1, "-I -r 10", true, 1, 0.02},
    {"i_rgb_ict_float", 3, "-I -r 20 -d 3,5 -t 24,20 -n 3", true, 1, 0.02},
};

TEST(DecodeOracle, LossyStreamsMatchTheReferenceDecoder) {
  if (!have_decompress()) GTEST_SKIP() << "opj_compress or opj_decompress is not installed";
  for (const Lossy &c : LOSSY) {
    SCOPED_TRACE(c.name);
    Tools t(c.name);
    Bytes stream = t.compress(t.source(67, 53, c.ch, 8), c.options);
    ASSERT_FALSE(stream.empty());
    Request r;
    r.wide = c.wide;
    auto [most, mean] = difference(decode(stream, r), t.reference(stream, c.ch));
    EXPECT_LE(most, c.most);
    EXPECT_LE(mean, c.mean);
  }
}

// Regions are crops of the whole image and equal opj_decompress -d (on the
// grid, so offset by the image origin); reductions equal -r k.
TEST(DecodeOracle, RegionsAndReductionsMatchTheReferenceDecoder) {
  if (!have_decompress()) GTEST_SKIP() << "opj_compress or opj_decompress is not installed";
  Tools t("regions");
  fs::path pic = t.source(75, 58, 3, 8);
  // The image origin 3,5 lies off the 24 x 20 tile grid, so the regions cut through tiles of
  // uneven size.
  Bytes lossless = t.compress(pic, "-d 3,5 -t 24,20 -n 3");
  Bytes irreversible = t.compress(pic, "-I -r 10 -d 3,5 -t 24,20 -n 3");
  ASSERT_FALSE(lossless.empty());
  ASSERT_FALSE(irreversible.empty());
  Picture whole = decode(lossless);
  // Left, right, top, bottom. The last region reaches past the 75 x 58 image and must come back as
  // 1 x 58.
  const U32 regions[][4] = {{5, 40, 7, 30}, {0, 1, 0, 1}, {20, 75, 50, 58}, {74, 200, 0, 100}};
  for (const auto &rg : regions) {
    SCOPED_TRACE(rg[0]);
    Request r;
    std::copy(rg, rg + 4, r.region);
    Picture got = decode(lossless, r);
    U32 x1 = std::min<U32>(rg[1], 75), y1 = std::min<U32>(rg[3], 58);
    Picture crop{x1 - rg[0], y1 - rg[2], 3, {1, 1, 1}, {}};
    for (U32 y = rg[2]; y < y1; ++y)
      for (U32 x = rg[0]; x < x1; ++x)
        for (U32 c = 0; c < 3; ++c) crop.s.push_back(whole.s[(U64{y} * 75 + x) * 3 + c]);
    EXPECT_TRUE(got == crop);
    // The tool wants left, top, right, bottom on the reference grid, so the origin 3,5 is added:
    // {5, 40, 7, 30} becomes 8,12,43,35.
    std::string area = "-d " + std::to_string(rg[0] + 3) + "," + std::to_string(rg[2] + 5) + "," +
                       std::to_string(x1 + 3) + "," + std::to_string(y1 + 5);
    EXPECT_TRUE(got == t.reference(lossless, 3, area));
    auto [most, mean] = difference(decode(irreversible, r), t.reference(irreversible, 3, area));
    EXPECT_LE(most, 2);
  }
  // -n 3: two decomposition levels.
  for (S32 k = 1; k <= 2; ++k) {
    SCOPED_TRACE(k);
    Request r;
    // Property 23 takes a factor, while -r takes the number of levels to drop: k = 2 is a factor
    // of 4.
    r.reduce = 1 << k;
    EXPECT_TRUE(decode(lossless, r) == t.reference(lossless, 3, "-r " + std::to_string(k)));
    r.wide = true;
    EXPECT_LE(difference(decode(irreversible, r), t.reference(irreversible, 3, "-r " + std::to_string(k))).first, 1);
  }
  // Reduction 4 with one level: the level gives -r 1, pairs of its samples and rows are averaged.
  Bytes one_level = t.compress(t.source(40, 30, 1, 8), "-n 2");
  // Two resolutions are one decomposition level, so the level can only halve 40 x 30 to 20 x 15;
  // the rest of the factor 4 must come from averaging.
  Picture half = t.reference(one_level, 1, "-r 1");
  ASSERT_EQ(20u, half.w);
  Request r;
  r.reduce = 4;
  Picture quarter = decode(one_level, r);
  ASSERT_EQ(10u, quarter.w);
  ASSERT_EQ(8u, quarter.h);
  for (U32 y = 0; y < 8; ++y)
    for (U32 x = 0; x < 10; ++x) {
      // Rows are held at the last one, 14, because y = 7 asks for row 15 before the choice below
      // is made.
      auto at = [&](U32 yy, U32 xx) { return half.s[U64{std::min(yy, 14u)} * 20 + xx]; };
      S64 top = (at(2 * y, 2 * x) + at(2 * y, 2 * x + 1)) / 2;
      // Each row's pair is halved first, then the two rows, with integer division both times: 3, 4
      // over 5, 8 gives 3 and 6, then 4, where a single division of the sum 20 would give 5. The
      // last output row has only one source row and keeps its value.
      S64 want = 2 * y + 1 < 15 ? (top + (at(2 * y + 1, 2 * x) + at(2 * y + 1, 2 * x + 1)) / 2) / 2 : top;
      EXPECT_EQ(want, quarter.s[U64{y} * 10 + x]) << x << "," << y;
    }
}

// Tile-part POC entries after main-header ones, PPM and PPT: each decodes to
// the source, twice in a row from one handle.
TEST(DecodeOracle, TranscodedStreamsDecodeTwiceAlike) {
  if (!have_tools()) GTEST_SKIP() << "opj_compress is not installed";
  Tools t("transcoded");
  fs::path pic = t.source(90, 70, 1, 8);
  // Three layers, the last at rate 1, so the source can be restored exactly.
  Bytes original = t.compress(pic, "-n 3 -r 8,4,1 -SOP -EPH");
  ASSERT_FALSE(original.empty());
  Picture want = read_pnm(load(pic));
  const std::vector<PocEntry> poc{{0, 0, 3, 2, 1, 1}, {0, 0, 3, 3, 1, 4}};
  for (const Transcode &how : {Transcode{poc, Transcode::IN_PLACE}, Transcode{poc, Transcode::PPT},
                               Transcode{poc, Transcode::PPM}, Transcode{{}, Transcode::PPM}}) {
    std::optional<Bytes> stream = transcode(original, how);
    ASSERT_TRUE(stream.has_value());
    Opened o(*stream);
    ASSERT_EQ(0, o.rc);
    S32 rc1 = 0, rc2 = 0;
    // Both decodings use one handle: POC entries or packed headers left over from the first would
    // spoil the second.
    Picture first = decode(o, {}, &rc1);
    Picture second = decode(o, {}, &rc2);
    EXPECT_EQ(0, rc1);
    EXPECT_EQ(0, rc2);
    EXPECT_TRUE(first == want);
    EXPECT_TRUE(second == want);
  }
}

// Signed 8-bit samples, 5/3 and 9/7: no level shift, clipped to the signed
// range, written as two's complement bytes, as the reference decoder's raw output.
TEST(DecodeOracle, SignedComponentsAsTheReferenceGivesThem) {
  if (!have_decompress()) GTEST_SKIP() << "opj_compress or opj_decompress is not installed";
  Tools t("signed");
  Bytes raw;
  for (U32 y = 0; y < 17; ++y)
    for (U32 x = 0; x < 23; ++x) raw.push_back(static_cast<U8>(x * 11 - y * 7));
  // 23 * 17 bytes. The values wrap modulo 256, so column 0 of row 1 holds 249, which is -7 as a
  // signed sample.
  std::ofstream(t.dir / "in.raw", std::ios::binary).write(reinterpret_cast<const char *>(raw.data()), 23 * 17);
  for (const char *options : {"-F 23,17,1,8,s -n 3", "-F 23,17,1,8,s -n 3 -I"}) {
    SCOPED_TRACE(options);
    Bytes stream = t.compress(t.dir / "in.raw", options);
    ASSERT_FALSE(stream.empty());
    fs::path in = t.dir / "s.j2k", out = t.dir / "out.raw";
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char *>(stream.data()),
                                              static_cast<std::streamsize>(stream.size()));
    ASSERT_EQ(0, std::system(("opj_decompress -i " + in.string() + " -o " + out.string() + " >/dev/null 2>&1").c_str()));
    Bytes want = load(out);
    Picture got = decode(stream);
    ASSERT_EQ(want.size(), got.s.size());
    // Both sides hold raw bytes without sign: collect extends with zeros, so -5 is compared as 251
    // with 251.
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(want[i], got.s[i]) << i;
  }
}

// ---- edges without the tools ----

JP2_Tile_Component component(bool reversible, S32 wide, U8 guard) {
  // The braces zero the other fields, so a test depends only on the three set here.
  JP2_Tile_Component tc{};
  tc.reversible = reversible;
  tc.wide = wide;
  tc.guard = guard;
  return tc;
}

TEST(DecodeEdges, LevelShiftAndClippingByPath) {
  struct Row {
    const char *what;
    bool reversible;
    S32 wide;
    U8 precision;  // a signed component keeps its negated depth
    U8 guard;
    S32 in;
    S32 out;
  };
  // 5/3 adds half the range and clips: -129 + 128 = -1 gives 0, 128 + 128 = 256 gives 255. 9/7
  // fixed point first divides by 2^s with rounding: (4 + 4) >> 3 = 1 gives 129, (-4 + 4) >> 3 = 0
  // gives 128. A negative s shifts left instead: 100 * 32 + 32,768 = 35,968.
  const Row rows[] = {
      {"5/3 16-bit below 0", true, 0, 8, 2, -129, 0},
      {"5/3 16-bit at the top", true, 0, 8, 2, 128, 255},
      {"5/3 16-bit inside", true, 0, 8, 2, -28, 100},
      {"5/3 32-bit 12 bits", true, 1, 12, 2, 3000, 4095},
      {"9/7 fixed s = 3, half rounds up", false, 0, 8, 2, 4, 129},
      {"9/7 fixed s = 3, minus a half", false, 0, 8, 2, -4, 128},
      {"9/7 fixed 16 bits, s = -5, no clipping", false, 0, 16, 2, 100, 100 * 32 + 32768},
      {"signed 8-bit below its range", true, 1, static_cast<U8>(-8), 2, -200, -128},
      {"signed 8-bit inside, no shift", true, 0, static_cast<U8>(-8), 2, -5, -5},
      {"signed 8-bit above its range", true, 1, static_cast<U8>(-8), 2, 300, 127},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    JP2_Tile_Component tc = component(r.reversible, r.wide, r.guard);
    S32 out = 0;
    // wide decides which element type the level shift gets, so the input pointer must agree with
    // the component's flag: 32 bits here, 16 below.
    if (r.wide) {
      JP2_Format_Level_Shift(tc, r.precision, &r.in, 1, &out);
    } else {
      S16 in = static_cast<S16>(r.in);
      JP2_Format_Level_Shift(tc, r.precision, &in, 1, &out);
    }
    // This path does not clip, and only the low 16 bits reach the output, so only those are
    // compared.
    if (r.precision == 16) out &= 0xFFFF;
    EXPECT_EQ(r.out, out);
  }
  // 9/7 float, 8 bits, 2 guard bits: s = 22; 0.5 above 128 rounds up, just below does not.
  JP2_Tile_Component tc = component(false, 1, 2);
  const float in[3] = {0.5f * (1 << 22), 0.49f * (1 << 22), -200.0f * (1 << 22)};
  S32 out[3];
  JP2_Format_Level_Shift(tc, 8, in, 3, out);
  EXPECT_EQ(129, out[0]);
  EXPECT_EQ(128, out[1]);
  EXPECT_EQ(0, out[2]);
  EXPECT_EQ(1u, JP2_Format_Sample_Bytes(8));
  EXPECT_EQ(2u, JP2_Format_Sample_Bytes(12));
  // 17 bits take four bytes: there is no three-byte format.
  EXPECT_EQ(4u, JP2_Format_Sample_Bytes(17));
  EXPECT_EQ(2u, JP2_Format_Sample_Bytes(static_cast<U8>(-16)));
}

TEST(DecodeEdges, LiftingOfOneSample) {
  // The sample sits between two spare elements, and the call gets a pointer to the middle one.
  S16 a[3] = {0, -5, 0};
  JP2_Wavelet_Synthesis_1D(a + 1, 1, 1, 0);
  // Halving rounds down, as a shift does: -5 becomes -3, where integer division would give -2.
  EXPECT_EQ(-3, a[1]);  // x0 odd: the high sample halved
  a[1] = -5;
  JP2_Wavelet_Synthesis_1D(a + 1, 1, 0, 0);
  EXPECT_EQ(-5, a[1]);  // x0 even: the low sample copied
  float f[3] = {0, -5.0f, 0};
  JP2_Wavelet_Synthesis_1D(f + 1, 1, 1, 3);
  EXPECT_EQ(-2.5f, f[1]);
}

TEST(DecodeEdges, Scalers) {
  const S32 row[3] = {0, 10, 20};
  S32 out[12];  // two rows of six
  // The same row serves as both input rows, so only the horizontal interpolation shows. The last
  // sample has no right neighbour and is repeated.
  JP2_Scale_Upwards(row, row, out, 3, 2);
  EXPECT_EQ((std::vector<S32>{0, 5, 10, 15, 20, 20}), std::vector<S32>(out, out + 6));
  // Two rows of four averaged into two samples, then the running mean over the rows.
  const S32 rows[8] = {0, 2, 10, 20, 4, 6, 30, 40};
  // Starts at zero, as the mean over the rows builds up in this buffer.
  S32 two[2] = {0, 0};
  JP2_Scale_Downwards(rows, two, 4, 2, 2, 0, 0);
  EXPECT_EQ(3, two[0]);   // (1 + 5) / 2
  EXPECT_EQ(25, two[1]);  // (15 + 35) / 2
  // A palette picks the last input sample of each output one.
  const S32 indexes[6] = {0, 1, 2, 3, 4, 5};
  S32 picked[3];
  // The final 1 asks for picking instead of averaging: the mean of two palette indexes would name
  // an unrelated colour.
  JP2_Scale_Downwards(indexes, picked, 6, 1, 3, 0, 1);
  EXPECT_EQ((std::vector<S32>{1, 3, 5}), std::vector<S32>(picked, picked + 3));
}

// A stream of one tile without packet data, eight rows high; an xtsiz of 0 makes the tile as wide
// as the grid.
Bytes plain_stream(U32 xsiz, U32 xosiz, U32 xtsiz = 0) {
  Geometry g{.xsiz = xsiz, .ysiz = 8, .xosiz = xosiz, .xtsiz = xtsiz ? xtsiz : xsiz, .ytsiz = 8};
  return codestream(g, cod() + qcd());
}

TEST(DecodeEdges, FactorsAndRefusals) {
  Opened o(plain_stream(64, 0));
  ASSERT_EQ(0, o.rc);
  // Reductions must be powers of two: 3 and 0 are refused, while 4 and 1,024 pass further down.
  EXPECT_EQ(JP2_ERR_VALUE, JP2_Decompress_SetProp(o.h, 23, 3));
  EXPECT_EQ(JP2_ERR_VALUE, JP2_Decompress_SetProp(o.h, 23, 0));
  EXPECT_EQ(JP2_ERR_VALUE, JP2_Decompress_SetProp(o.h, 24, 0));
  EXPECT_EQ(-40, JP2_Decompress_SetProp(o.h, 24, 64));
  // No write callback yet: refused, nothing decoded.
  EXPECT_EQ(JP2_ERR_NULL_POINTER, JP2_Decompress_Image(o.h));
  Picture p;
  p.ch = 1;
  p.bytes = {1};
  // Sized for the 64 x 8 image enlarged by 2, as decoded below.
  p.w = 128;
  p.h = 16;
  p.s.assign(128 * 16, -1);
  JP2_Decompress_SetProp(o.h, 51, reinterpret_cast<intptr_t>(&p));
  JP2_Decompress_SetProp(o.h, 50, reinterpret_cast<intptr_t>(&collect));
  // Left equals right but top differs from bottom, so this is an empty region and not a request
  // for the whole image.
  EXPECT_EQ(JP2_ERR_REGION, JP2_Decompress_Region(o.h, 5, 5, 0, 4));
  EXPECT_EQ(0, JP2_Decompress_SetProp(o.h, 24, 2));
  EXPECT_EQ(128, o.prop(1));
  EXPECT_EQ(16, o.prop(2));
  EXPECT_EQ(0, JP2_Decompress_Image(o.h));
  EXPECT_EQ(0, std::count(p.s.begin(), p.s.end(), -1)) << "every enlarged sample written";
  EXPECT_EQ(0, JP2_Decompress_SetProp(o.h, 23, 4));
  // 64 / 4 = 16: setting a reduction puts the enlargement of 2 out of force, which would otherwise
  // give 32.
  EXPECT_EQ(16, o.prop(1));
  // A progress callback that stops: -51 before the first row.
  p.s.assign(p.s.size(), -1);
  // The plus sign turns the lambda into a plain function pointer, which can be cast to intptr_t.
  JP2_Decompress_SetProp(o.h, 52, reinterpret_cast<intptr_t>(+[](void *) -> S32 { return 1; }));
  EXPECT_EQ(JP2_ERR_STOPPED, JP2_Decompress_Image(o.h));
  // The stop comes before any sample is written, so the whole buffer still holds the marker.
  EXPECT_EQ(S64(p.s.size()), std::count(p.s.begin(), p.s.end(), -1));

  Opened at_one(plain_stream(501, 1));
  ASSERT_EQ(0, at_one.rc);
  // The columns run from 1 to 501 on the grid: ceil(501 / 1024) - ceil(1 / 1024) = 0, so nothing
  // would be left and the factor is refused.
  EXPECT_EQ(-40, JP2_Decompress_SetProp(at_one.h, 23, 1024));
  Opened at_zero(plain_stream(500, 0));
  ASSERT_EQ(0, at_zero.rc);
  EXPECT_EQ(0, JP2_Decompress_SetProp(at_zero.h, 23, 1024));
  // From origin 0 the same width of 500 keeps ceil(500 / 1024) - 0 = 1 column.
  EXPECT_EQ(1, at_zero.prop(1));
}

// A single tile far wider than the image (a legal XTsiz): the rows are sized
// from the tile as it lies in the image, and nothing runs past them.
TEST(DecodeEdges, HugeNominalTileWidth) {
  // Buffers sized from the nominal tile width would need billions of samples for these 40 columns.
  Picture p = decode(plain_stream(40, 0, 0xFFFFF000u));
  EXPECT_EQ(40u, p.w);
  EXPECT_EQ(0, std::count(p.s.begin(), p.s.end(), -1));
  // Without packets the coefficients are zero, and the level shift adds 128.
  EXPECT_EQ(128, p.s[0]) << "an empty tile decodes to mid-grey";
}
}  // namespace

namespace {
// End to end: a 2,048 x 2,048 photo saved as a 9/7 JP2 by opj_compress and
// written by velmar-jp2 decode equals opj_decompress's picture within the
// fixed-point tolerance.
TEST(DecodeTool, PhotoSavedAsJp2) {
  if (!have_decompress()) GTEST_SKIP() << "opj_compress or opj_decompress is not installed";
  Tools t("photo");
  // The .jp2 extension makes opj_compress wrap the codestream in the JP2 file format, so the boxes
  // are read as well.
  fs::path pic = t.dir / "photo.ppm", jp2 = t.dir / "photo.jp2", out = t.dir / "out.ppm";
  {
    // Smooth shapes with some texture, as a photo has.
    std::string body = "P6\n2048 2048\n255\n";
    body.reserve(body.size() + 2048 * 2048 * 3);
    for (U32 y = 0; y < 2048; ++y)
      for (U32 x = 0; x < 2048; ++x) {
        // The wave stays between 28 and 228 and needs no clipping.
        body += static_cast<char>(static_cast<U8>(static_cast<int>(128 + 100 * std::sin(x / 50.0) * std::cos(y / 70.0))));
        // The product term climbs past 255 and wraps through the mask, which adds sharp edges to
        // the smooth shapes.
        body += static_cast<char>((x * y / 4096 + (x * 7 + y * 3) % 5) & 0xFF);
        body += static_cast<char>((x + y) / 16);
      }
    std::ofstream(pic, std::ios::binary) << body;
  }
  // Here the exit status is checked, since the output is not tested for being empty.
  ASSERT_EQ(0, std::system(("opj_compress -i " + pic.string() + " -o " + jp2.string() + " -I -r 20 >/dev/null 2>&1").c_str()));
  ASSERT_EQ(0, std::system((std::string(build_paths::Jp2Exe()) + " decode " + jp2.string() + " " + out.string()).c_str()));
  Picture got = read_pnm(load(out));
  ASSERT_EQ(2048u, got.w);
  // The reference reads the same compressed file, so the loss from -r 20 cancels out and only
  // decoder rounding remains.
  auto [most, mean] = difference(got, t.reference(load(jp2), 3));
  EXPECT_LE(most, 2);
  EXPECT_LE(mean, 0.25);
}
}  // namespace
