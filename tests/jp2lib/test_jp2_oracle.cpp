// Properties of streams made by opj_compress, compared with what opj_dump
// reads from their headers (both from Debian's libopenjp2-tools; the tests
// skip without them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "jp2_internal.h"
#include "jp2_oracle.h"
#include "jp2_streams.h"
#include "jp2_transcode.h"

namespace {
// The numbers opj_dump prints for the image and the default tile.
struct Dump {
  // Keys met outside the tile components, first value kept. A key that the dump lacks reads as 0
  // through operator[], so a comparison against it fails unless the decoder also gives 0.
  std::map<std::string, long> v;
  std::vector<std::vector<std::pair<int, int>>> precincts;  // per component
  // Indexed by image component, filled in step with each other.
  std::vector<long> prec, dx, dy;
  // One map per tile component, at the same index as its entry in precincts.
  std::vector<std::map<std::string, long>> comp;
};

// Reads the dump line by line, with section remembering which kind of block was opened last.
// Closing braces are not tracked: a section lasts until another component opens or the codestream
// part begins. Lines in special notations are handled first and skip the general key=value scan at
// the end of the loop.
Dump parse_dump(const std::string &text) {
  Dump d;
  std::istringstream in(text);
  std::string line;
  int section = 0;  // 1 image component, 2 tile component
  // The hexadecimal alternative stands first: with the decimal one in front, 0x2 would match as 0.
  std::regex kv(R"(([a-z0-9]+)=(0x[0-9a-fA-F]+|-?[0-9]+))");
  // Code-block sizes are printed as powers, such as cblkw=2^5. The general pattern would take the
  // 2 as the value, so this one captures the exponent.
  std::regex cb(R"((cblkw|cblkh)=2\^([0-9]+))");
  // Takes pairs of digits only, so a label with letters in its brackets is passed over.
  std::regex pp(R"(\(([0-9]+),([0-9]+)\))");
  while (std::getline(in, line)) {
    if (line.find("Codestream info") != std::string::npos) section = 0;
    if (line.find("component ") != std::string::npos && line.find('{') != std::string::npos) {
      section = 1;
      // These entries keep the three vectors equally long whatever the block contains, and a
      // spacing of 1 keeps ceil_div from dividing by zero if dx or dy is not printed.
      d.prec.push_back(0);
      d.dx.push_back(1);
      d.dy.push_back(1);
      continue;
    }
    // The space after "comp" matters: "component 0 {" does not contain "comp ", so an image
    // component cannot be taken for a tile component.
    if (line.find("comp ") != std::string::npos && line.find('{') != std::string::npos) {
      section = 2;
      d.comp.emplace_back();
      d.precincts.emplace_back();
      continue;
    }
    if (line.find("preccintsize") != std::string::npos) {
      // One line lists the pairs of all resolutions, lowest first. They are exponents: (5,4) is a
      // precinct of 32 by 16.
      for (std::sregex_iterator i(line.begin(), line.end(), pp), e; i != e; ++i)
        d.precincts.back().emplace_back(std::stoi((*i)[1]), std::stoi((*i)[2]));
      continue;
    }
    std::smatch m;
    if (std::regex_search(line, m, cb) && section == 2) {
      d.comp.back()[m[1]] = std::stol(m[2]);
      continue;
    }
    if (line.find("stepsizes") != std::string::npos) continue;
    for (std::sregex_iterator i(line.begin(), line.end(), kv), e; i != e; ++i) {
      std::string key = (*i)[1];
      // Base 0 lets stol follow the prefix, so 0x6 and 6 both give 6.
      long val = std::stol((*i)[2], nullptr, 0);
      if (section == 1 && key == "prec") d.prec.back() = val;
      else if (section == 1 && key == "dx") d.dx.back() = val;
      else if (section == 1 && key == "dy") d.dy.back() = val;
      else if (section == 2) d.comp.back()[key] = val;
      else if (!d.v.count(key)) d.v[key] = val;
    }
  }
  return d;
}

// Rounds up, for a not negative and b positive: ceil_div(5, 2) is (5 + 2 - 1) / 2 = 3.
long ceil_div(long a, long b) { return (a + b - 1) / b; }

// One stream to make and check. The name becomes part of both the temporary directory and the
// test's name, so it must be unique and made of letters, digits and underscores. The extension
// tells opj_compress whether to write a raw codestream or a JP2 file.
struct Case {
  const char *name;
  U32 w, h;
  int channels;
  const char *ext;
  const char *options;
};

// Between them the rows use all five progression orders, both wavelet transforms, one and several
// tiles, and raw as well as JP2 output. The first row has the same options and picture size as
// OracleExample.
const Case CASES[] = {
    {"issue_example", 257, 193, 3, "j2k",
     "-t 64,64 -d 5,7 -T 3,5 -p RPCL -c [32,32],[16,16] -b 32,16 -r 8,4,2 -SOP -EPH -M 9 -n 4"},
    {"defaults_grey", 120, 90, 1, "j2k", ""},
    {"irreversible_lrcp", 200, 150, 3, "j2k", "-I -p LRCP -r 20,10 -b 64,64 -M 63"},
    {"cprl_tlm_plt", 300, 100, 3, "j2k", "-p CPRL -t 100,50 -TLM -PLT -n 3"},
    {"pcrl_tileparts", 160, 160, 3, "j2k", "-p PCRL -t 80,80 -TP R -n 5 -mct 0"},
    {"rlcp_roi", 96, 80, 1, "j2k", "-p RLCP -d 3,2 -T 1,1 -t 32,40 -ROI c=0,U=2"},
    {"jp2_photo", 331, 217, 3, "jp2", "-n 6 -r 40,20,10 -p RPCL"},
    {"jp2_grey_precincts", 128, 64, 1, "jp2", "-c [64,64],[32,32] -n 3 -b 16,16"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failure would print the struct's raw bytes.
void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class Oracle : public ::testing::TestWithParam<Case> {};
}  // namespace

// Makes a stream, reads it once through opj_dump and once through the decoder, and compares the
// two by property number. Properties that vary by tile or component take the tile and then the
// component as further arguments.
TEST_P(Oracle, PropertiesEqualWhatTheDumpReads) {
  if (!have_tools()) GTEST_SKIP() << "opj_compress and opj_dump are not installed";
  const Case &c = GetParam();
  // The process id and case name keep test processes running side by side out of each other's
  // files.
  fs::path dir = fs::temp_directory_path() / ("velmar_jp2_" + std::to_string(getpid()) + "_" + c.name);
  fs::create_directories(dir);
  fs::path pic = dir / (c.channels == 3 ? "in.ppm" : "in.pgm");
  fs::path out = dir / (std::string("out.") + c.ext);
  write_picture(pic, c.w, c.h, c.channels);
  ASSERT_EQ(0, std::system(("opj_compress -i " + pic.string() + " -o " + out.string() + " " + c.options +
                            " >/dev/null 2>&1").c_str()));
  Dump d = parse_dump(run("opj_dump -i " + out.string() + " 2>/dev/null"));
  Opened o(slurp(out));
  // The stream is in memory by now, so the directory can go before the assertions below, any of
  // which may end the test early.
  fs::remove_all(dir);
  ASSERT_EQ(0, o.rc);
  // The loop below indexes d.comp and d.prec by component, so a dump that was parsed incompletely
  // has to stop here.
  ASSERT_EQ(static_cast<size_t>(d.v["numcomps"]), d.comp.size());
  EXPECT_EQ(d.v["numcomps"], o.prop(3));
  EXPECT_EQ(d.v["tdx"], o.prop(6));
  EXPECT_EQ(d.v["tdy"], o.prop(7));
  // For issue_example the grid is 5 by 4, so 20 tiles.
  EXPECT_EQ(d.v["tw"] * d.v["th"], o.prop(8));
  EXPECT_EQ(std::string(c.ext) == "jp2", o.prop(9) == 1);
  EXPECT_EQ(d.v["x1"], o.prop(10));
  EXPECT_EQ(d.v["y1"], o.prop(11));
  EXPECT_EQ(d.v["x0"], o.prop(12));
  EXPECT_EQ(d.v["y0"], o.prop(13));
  EXPECT_EQ(d.v["tx0"], o.prop(14));
  EXPECT_EQ(d.v["ty0"], o.prop(15));
  // Bit 0 of csty tells of custom precincts, bits 1 and 2 of SOP and EPH markers. The shift drops
  // the first: 7 becomes 3, meaning both markers.
  EXPECT_EQ((d.v["csty"] >> 1) & 3, o.prop(60));
  EXPECT_EQ(d.v["prg"], o.prop(61));
  EXPECT_EQ(d.v["numlayers"], o.prop(62));
  // A raw codestream is sRGB when it uses the component transform, a JP2 file says so in its colour box.
  bool rgb = std::string(c.ext) == "jp2" ? c.channels == 3 : d.v["mct"] != 0;
  // pcrl_tileparts shows the difference: it has three channels, but -mct 0 turns the transform
  // off, so 10 is expected.
  EXPECT_EQ(rgb ? 20 : 10, o.prop(20));
  for (S32 k = 0; k < static_cast<S32>(d.comp.size()); ++k) {
    auto &tc = d.comp[static_cast<size_t>(k)];
    SCOPED_TRACE(k);
    EXPECT_EQ(d.prec[static_cast<size_t>(k)], o.prop(4, 0, k));
    // A component's width is the difference of its rounded-up edges, not the rounded-up
    // difference. With x0=5, x1=262 and dx=2 it would be 131 - 3 = 128, while ceil_div(257, 2)
    // gives 129.
    EXPECT_EQ(ceil_div(d.v["x1"], d.dx[static_cast<size_t>(k)]) - ceil_div(d.v["x0"], d.dx[static_cast<size_t>(k)]),
              o.prop(1, 0, k));
    EXPECT_EQ(ceil_div(d.v["y1"], d.dy[static_cast<size_t>(k)]) - ceil_div(d.v["y0"], d.dy[static_cast<size_t>(k)]),
              o.prop(2, 0, k));
    // The dump describes the default tile, whose values these streams use throughout, so the first
    // and last tile must both match it. With a single tile the same one is checked twice.
    for (S32 t : {0, static_cast<S32>(o.prop(8)) - 1}) {
      EXPECT_EQ(tc["numgbits"], o.prop(70, t, k));
      EXPECT_EQ(tc["qmfbid"], o.prop(71, t, k));
      // The dump counts resolutions, the property counts decomposition levels, which is one less:
      // -n 4 gives 3.
      EXPECT_EQ(tc["numresolutions"] - 1, o.prop(72, t, k));
      EXPECT_EQ(1L << tc["cblkw"], o.prop(73, t, k));
      EXPECT_EQ(tc["cblksty"], o.prop(75, t, k));
      auto &pp = d.precincts[static_cast<size_t>(k)];
      for (S32 r = 0; r < static_cast<S32>(pp.size()); ++r) {
        // -1 is no valid exponent, so a call that succeeds without setting the outputs is noticed.
        S32 ppx = -1, ppy = -1;
        ASSERT_EQ(0, JP2_Decompress_GetPrecinct(o.h, &ppx, &ppy, t, k, r));
        EXPECT_EQ(pp[static_cast<size_t>(r)].first, ppx);
        EXPECT_EQ(pp[static_cast<size_t>(r)].second, ppy);
      }
    }
  }
  // Every opj_compress stream carries its comment.
  S32 n = 0;
  ASSERT_EQ(0, JP2_Decompress_GetCOM_Num(o.h, &n));
  ASSERT_EQ(1, n);
  S16 rcom = 0;
  U8 *text = nullptr;
  U32 len = 0;
  ASSERT_EQ(0, JP2_Decompress_GetCOM_Data(o.h, 0, &rcom, &text, &len));
  EXPECT_EQ(1, rcom);
  // The text names the encoder's version, so this expectation moves with the installed library.
  // Building the string from len checks the length as well.
  EXPECT_EQ("Created by OpenJPEG version 2.5.0", std::string(reinterpret_cast<char *>(text), len));
  // The handle is ended by hand so that the allocation count can be read while o still exists.
  // Clearing the pointer keeps the ended handle from being used again.
  ASSERT_EQ(0, JP2_Decompress_End(o.h));
  o.h = nullptr;
  EXPECT_EQ(0, o.alloc.live);
}

INSTANTIATE_TEST_SUITE_P(Streams, Oracle, ::testing::ValuesIn(CASES),
                         [](const auto &info) { return std::string(info.param.name); });

// The example stream's values, spelled out.
TEST(OracleExample, IssueNumbers) {
  if (!have_tools()) GTEST_SKIP() << "opj_compress is not installed";
  fs::path dir = fs::temp_directory_path() / ("velmar_jp2_ex_" + std::to_string(getpid()));
  fs::create_directories(dir);
  write_picture(dir / "in.ppm", 257, 193, 3);
  ASSERT_EQ(0, std::system(("opj_compress -i " + (dir / "in.ppm").string() + " -o " + (dir / "a.j2k").string() +
                            " -t 64,64 -d 5,7 -T 3,5 -p RPCL -c [32,32],[16,16] -b 32,16 -r 8,4,2 -SOP -EPH -M 9 -n 4"
                            " >/dev/null 2>&1").c_str()));
  Opened o(slurp(dir / "a.j2k"));
  fs::remove_all(dir);
  ASSERT_EQ(0, o.rc);
  // Pairs of property number and value. The image offset 5,7 moves the far corner to 5 + 257 = 262
  // and 7 + 193 = 200. With the tile origin at 3,5 that needs 259 / 64, rounded up to 5 columns,
  // and 195 / 64, rounded up to 4 rows, so 20 tiles.
  const std::pair<S32, long> expected[] = {{1, 257}, {2, 193}, {3, 3},  {8, 20}, {10, 262}, {11, 200}, {12, 5},
                                           {13, 7},  {14, 3},  {15, 5}, {20, 20}, {60, 3},  {61, 2},   {62, 3},
                                           {72, 3},  {73, 32}, {75, 9}};
  for (auto [id, v] : expected) EXPECT_EQ(v, o.prop(id)) << "property " << id;
  S32 ppx, ppy;
  // Resolution 3 is the highest and takes the first size given to -c, 32 or 2^5. The next takes
  // 16, and below that the last size is halved each time, 8 and then 4, which gives the exponent 2
  // at resolution 0.
  ASSERT_EQ(0, JP2_Decompress_GetPrecinct(o.h, &ppx, &ppy, 0, 0, 3));
  EXPECT_EQ(5, ppx);
  EXPECT_EQ(5, ppy);
  ASSERT_EQ(0, JP2_Decompress_GetPrecinct(o.h, &ppx, &ppy, 0, 0, 0));
  EXPECT_EQ(2, ppx);
  EXPECT_EQ(2, ppy);
}

// End to end: the info tool on a photo saved as JP2 shows what opj_dump shows.
TEST(OracleTool, InfoOfAJp2Photo) {
  const char *build = std::getenv("VELMAR_BUILD_DIR");
  // Without the variable the path stays empty, does not exist, and the test is skipped.
  fs::path tool = build ? fs::path(build) / "tools/jp2/velmar-jp2" : fs::path();
  if (!have_tools() || !fs::exists(tool)) GTEST_SKIP() << "opj_compress or velmar-jp2 is not there";
  fs::path dir = fs::temp_directory_path() / ("velmar_jp2_tool_" + std::to_string(getpid()));
  fs::create_directories(dir);
  write_picture(dir / "photo.ppm", 331, 217, 3);
  ASSERT_EQ(0, std::system(("opj_compress -i " + (dir / "photo.ppm").string() + " -o " + (dir / "photo.jp2").string() +
                            " -t 128,128 -n 4 >/dev/null 2>&1").c_str()));
  Dump d = parse_dump(run("opj_dump -i " + (dir / "photo.jp2").string() + " 2>/dev/null"));
  std::string out = run(tool.string() + " info " + (dir / "photo.jp2").string());
  fs::remove_all(dir);
  // Matches a whole line: the newlines on both sides keep "8 6" from being found inside "18 6" or
  // "8 60". The very first line of the output cannot match, as no newline precedes it.
  auto has = [&out](const std::string &line) { return out.find("\n" + line + "\n") != std::string::npos; };
  EXPECT_TRUE(has("10 " + std::to_string(d.v["x1"]))) << out;
  EXPECT_TRUE(has("11 " + std::to_string(d.v["y1"]))) << out;
  EXPECT_TRUE(has("8 " + std::to_string(d.v["tw"] * d.v["th"]))) << out;
  EXPECT_TRUE(has("72 tile 0 channel 0 " + std::to_string(d.comp[0]["numresolutions"] - 1))) << out;
  EXPECT_TRUE(has("20 20")) << out;
  EXPECT_TRUE(has("9 1")) << out;
  EXPECT_TRUE(has("comments 1")) << out;
}

namespace {
using PartList = std::vector<std::vector<JP2_Tile_Part>>;
// Copies the tile-part records, so that one walk's result can be compared after another walk has
// filled the image again.
PartList parts_of(const JP2_Image *img) {
  PartList all;
  for (S32 t = 0; t < img->tile_count; ++t)
    all.emplace_back(img->tiles[t].parts, img->tiles[t].parts + img->tiles[t].parts_read);
  return all;
}
// Compares the records byte by byte, so a field added to JP2_Tile_Part takes part without a change
// here. The size checks come first to keep the indexing in range.
bool same(const PartList &a, const PartList &b) {
  if (a.size() != b.size()) return false;
  for (size_t t = 0; t < a.size(); ++t) {
    if (a[t].size() != b[t].size()) return false;
    for (size_t k = 0; k < a[t].size(); ++k)
      if (std::memcmp(&a[t][k], &b[t][k], sizeof(JP2_Tile_Part)) != 0) return false;
  }
  return true;
}
}  // namespace

// Streams split into tile-parts by resolution, layer or component: every
// tile-part of every tile is found, in order, whether walked in sequence or
// positioned through TLM, and a TLM that disagrees with the stream falls back
// to the sequential walk.
TEST(OracleTileParts, EveryTilePartIsFound) {
  if (!have_tools()) GTEST_SKIP() << "opj_compress is not installed";
  struct Row {
    const char *name;
    int channels;
    const char *options;
    S32 tiles, per_tile;
  };
  // The picture is 100 by 80: tiles of 32 give 4 x 3 = 12, tiles of 64 by 40 and of 50 by 50 give
  // 2 x 2 = 4. The parts per tile follow from what is split: three resolutions, three layers,
  // three components, or nothing.
  const Row rows[] = {
      {"resolutions", 1, "-t 32,32 -n 3 -TP R", 12, 3},
      {"layers_tlm", 1, "-t 32,32 -r 8,4,2 -TP L -TLM", 12, 3},
      {"components_tlm", 3, "-t 64,40 -p CPRL -TP C -TLM -SOP -EPH", 4, 3},
      {"one_part_tlm", 1, "-t 50,50 -TLM -PLT", 4, 1},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    Bytes data = compress(r.name, 100, 80, r.channels, r.options);
    ASSERT_FALSE(data.empty());
    Opened o(data);
    ASSERT_EQ(0, o.rc);
    JP2_Image *img = o.h->image;
    ASSERT_EQ(r.tiles, img->tile_count);
    S32 parts = 0;
    ASSERT_EQ(0, JP2_Codestream_Read_Tile_Parts(o.h, nullptr, &parts));
    EXPECT_EQ(r.tiles * r.per_tile, parts);
    PartList found = parts_of(img);
    U32 last_end = o.h->first_sot;
    for (S32 t = 0; t < r.tiles; ++t) {
      ASSERT_EQ(static_cast<size_t>(r.per_tile), found[static_cast<size_t>(t)].size()) << t;
      for (S32 k = 0; k < r.per_tile; ++k) {
        const JP2_Tile_Part &p = found[static_cast<size_t>(t)][static_cast<size_t>(k)];
        EXPECT_EQ(k, p.index);
        EXPECT_LT(p.sot, p.body_offset);
        EXPECT_LE(p.body_offset, p.body_end);
        // Packet headers lie in the body here. With PPM or PPT the two offsets differ, as
        // OracleTranscoded checks.
        EXPECT_EQ(p.header_offset, p.body_offset);
        last_end = std::max(last_end, p.body_end);
      }
    }
    EXPECT_EQ(data.size() - 2, last_end);  // the last tile-part ends at EOC
    // The sequential walk agrees with the TLM one.
    JP2_Codestream_Restore_Main_State(img);
    ASSERT_EQ(0, JP2_Decomp_Read_All_Tile_Part_Headers(o.h, nullptr, &parts));
    EXPECT_TRUE(same(found, parts_of(img)));
    // Only the tiles asked for are recorded.
    std::vector<U8> wanted(static_cast<size_t>(r.tiles), 0);
    // One flag per tile, and a null pointer asks for all. In the first row this leaves 3 parts out
    // of 36.
    wanted[1] = 1;
    ASSERT_EQ(0, JP2_Codestream_Read_Tile_Parts(o.h, wanted.data(), &parts));
    EXPECT_EQ(r.per_tile, parts);
    EXPECT_EQ(r.per_tile, img->tiles[1].parts_read);
    // The checks that follow damage the first TLM list, so they need a stream that has one.
    if (img->tlm_slots == 0) continue;
    ASSERT_EQ(0, JP2_TLM_Marker_Array_Read_Tile_Parts(o.h, wanted.data(), &parts));
    EXPECT_EQ(r.per_tile, parts);
    // A TLM length that misses the next SOT: the walk in sequence still finds everything.
    JP2_TLM_List *list = img->tlm[0];
    // Called directly, the TLM reader must report the mismatch; called through
    // JP2_Codestream_Read_Tile_Parts, the same damage must go unnoticed by the caller.
    list->length[0] += 1;
    JP2_Codestream_Restore_Main_State(img);
    EXPECT_EQ(JP2_ERR_CODESTREAM, JP2_TLM_Marker_Array_Read_Tile_Parts(o.h, nullptr, &parts));
    ASSERT_EQ(0, JP2_Codestream_Read_Tile_Parts(o.h, nullptr, &parts));
    EXPECT_EQ(r.tiles * r.per_tile, parts);
    EXPECT_TRUE(same(found, parts_of(img)));
    // Undoes the first damage, so that the bad tile index is tested alone.
    list->length[0] -= 1;
    list->tile[0] = static_cast<U16>(r.tiles);  // a tile index beyond the grid
    JP2_Codestream_Restore_Main_State(img);
    EXPECT_EQ(JP2_ERR_CODESTREAM, JP2_TLM_Marker_Array_Read_Tile_Parts(o.h, nullptr, &parts));
    ASSERT_EQ(0, JP2_Codestream_Read_Tile_Parts(o.h, nullptr, &parts));
    EXPECT_TRUE(same(found, parts_of(img)));
  }
}

// Packets reordered under POC segments and headers packed into PPM or PPT
// segments split between packets: opj_decompress decodes each rewrite as it
// decodes the original, and the decoder finds the segments and the packet
// headers' first bytes.
TEST(OracleTranscoded, PocPpmPptStreams) {
  if (!have_tools() || std::system("command -v opj_decompress >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "opj_compress or opj_decompress is not installed";
  fs::path dir = fs::temp_directory_path() / ("velmar_jp2_tc_" + std::to_string(getpid()));
  fs::create_directories(dir);
  auto decode = [&dir](const Bytes &stream, const char *name) {
    fs::path j2k = dir / (std::string(name) + ".j2k"), out = dir / (std::string(name) + ".pgm");
    // The stream object is a temporary, so the file is flushed and closed at the end of this
    // statement, before opj_decompress opens it.
    std::ofstream(j2k, std::ios::binary).write(reinterpret_cast<const char *>(stream.data()),
                                               static_cast<std::streamsize>(stream.size()));
    std::system(("opj_decompress -i " + j2k.string() + " -o " + out.string() + " >/dev/null 2>&1").c_str());
    return slurp(out);
  };
  Bytes original = compress("transcode", 90, 70, 1, "-n 3 -r 8,4,2 -SOP -EPH");
  ASSERT_FALSE(original.empty());
  Bytes reference = decode(original, "original");
  // Were this empty, a rewrite that fails to decode could equal it and pass.
  ASSERT_FALSE(reference.empty());
  // RLCP for the two lowest resolutions, then CPRL for what is left.
  const std::vector<PocEntry> poc{{0, 0, 3, 2, 1, 1}, {0, 0, 3, 3, 1, 4}};
  struct Row {
    const char *name;
    Transcode how;
    S32 poc_count, ppm_count, ppt_count;
  };
  // The counts are POC entries, PPM segments and PPT segments. An empty list leaves the packets in
  // their original order.
  const Row rows[] = {
      {"poc", {poc, Transcode::IN_PLACE}, 2, 0, 0},
      {"ppm", {{}, Transcode::PPM}, 0, 2, 0},
      {"poc_ppt", {poc, Transcode::PPT}, 2, 0, 2},
      {"poc_ppm", {poc, Transcode::PPM}, 2, 2, 0},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    std::optional<Bytes> rewritten = transcode(original, r.how);
    ASSERT_TRUE(rewritten.has_value());
    EXPECT_EQ(reference, decode(*rewritten, r.name));
    Opened o(*rewritten);
    ASSERT_EQ(0, o.rc);
    S32 parts = 0;
    ASSERT_EQ(0, JP2_Codestream_Read_Tile_Parts(o.h, nullptr, &parts));
    ASSERT_EQ(1, parts);
    const JP2_Image *img = o.h->image;
    const JP2_Tile &t = img->tiles[0];
    EXPECT_EQ(r.poc_count, t.poc_count);
    if (r.poc_count) {
      EXPECT_EQ(1, t.poc[0]);
    }
    EXPECT_EQ(r.ppm_count, img->ppm_count);
    EXPECT_EQ(r.ppt_count, t.ppt_count);
    // The first packet header starts right after Nppm, at the first PPT byte, or after the first SOP.
    U32 first = r.ppm_count ? img->ppm_offset[0] + 4 : r.ppt_count ? t.ppt_offset[0] : t.parts[0].body_offset + 6;
    // Packed headers begin without a SOP. Headers in the body come after one, whose marker, length
    // and packet number take 2 + 2 + 2 = 6 bytes.
    U32 header_at = r.ppm_count || r.ppt_count ? t.parts[0].header_offset : t.parts[0].header_offset + 6;
    EXPECT_EQ(first, header_at);
  }
  // The comparison sees the order: a POC that names another order than the packets follow decodes otherwise.
  Bytes wrong = *transcode(original, {poc, Transcode::IN_PLACE});
  const Bytes poc_marker{0xFF, 0x5F};
  auto at = std::search(wrong.begin(), wrong.end(), poc_marker.begin(), poc_marker.end());
  ASSERT_NE(wrong.end(), at);
  // The offset passes the marker and the length, 2 bytes each, then the entry's first resolution
  // (1), first component (1), layer end (2), resolution end (1) and component end (1).
  at[2 + 2 + 6] = 0;  // the first entry's order: LRCP
  EXPECT_NE(reference, decode(wrong, "wrong"));
  fs::remove_all(dir);
}
