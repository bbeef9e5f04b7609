// A tile's images through the load buffer: descriptions, the single images
// against djpeg and the original bytes of a lossless JPEG 2000 height map,
// the composite's arithmetic, refusals of images that do not fit the
// caller's record, and the validity map as bits and as a mask.
#include <zlib.h>

#include <cstdlib>

#include "damlib_fixture.h"

namespace damtest {
namespace {

// Decodes the images and validity map stored in a one-tile dataset and compares them with
// independent results: djpeg, Pillow, the generator's own pixels and arithmetic redone in the
// test. Load writes and opens the tile, keeping its bytes so that Stream can cut out a compressed
// image for an outside decoder, while Read sends the same image through the library into a guarded
// buffer. Decoding works in a load buffer that must be set up before the first read; the fixture
// does this, and the size tests swap in buffers of exact lengths. Other tests patch header fields
// to provoke refusals.
std::vector<uint8_t> ReadAll(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// The pixel bytes of a binary PGM or PPM written by djpeg or Pillow.
std::vector<uint8_t> PnmPixels(const std::string &path) {
  // The header has four blank-separated fields: magic, width, height and maximum value. A missing
  // or truncated file runs out of bytes and gives an empty result, so the comparison in the caller
  // fails instead of reading past the end.
  std::vector<uint8_t> b = ReadAll(path);
  int fields = 0;
  size_t i = 0;
  while (i < b.size() && fields < 4) {
    if (b[i] == '#') {
      while (i < b.size() && b[i] != '\n') ++i;
    } else if (!std::isspace(b[i])) {
      ++fields;
      while (i < b.size() && !std::isspace(b[i])) ++i;
      // Leaves i on the blank after the field. Stepping over it here would make the return line
      // drop the first pixel as well, since it skips one byte itself.
      continue;
    }
    ++i;
  }
  return std::vector<uint8_t>(b.begin() + static_cast<long>(std::min(i + 1, b.size())), b.end());  // one blank ends the header
}

class DamTextures : public DamTest {
 protected:
  void SetUp() override {
    DamTest::SetUp();
    // The library works in the memory it is handed, so load_ is a member and outlives the test
    // body; TearDown detaches it before the dataset goes.
    ASSERT_EQ(InitLoadBuffer(static_cast<int>(load_.size()), load_.data()), 1);
  }
  void TearDown() override {
    ReleaseLoadBuffer();
    DamTest::TearDown();
  }
  static terraingen::Options Images(terraingen::Codec hm, terraingen::Codec sh, terraingen::Codec colour) {
    terraingen::Options o = Hills();
    o.tilesX = o.tilesY = 1;
    o.levels = 10;
    o.imageSize = 64;
    o.heightMap = hm, o.shading = sh, o.colour = colour;
    return o;
  }
  // Opens the one-tile dataset (tile bytes changed by change) and loads tile 0.
  DamTile *Load(const terraingen::Options &o, const std::function<void(std::vector<uint8_t> &)> &change = {}) {
    if (!OpenOneTile(o, [&](std::vector<uint8_t> &b) {
          // Saved before change runs, so Stream still returns the images as generated even when a
          // test has damaged the file's copy.
          tile_ = b;
          if (change) change(b);
        }) ||
        DatasetMgr_LoadTile(&gDatasetMgr, 0) != 1)
      return nullptr;
    return gDatasetMgr.tileObjects[0];
  }
  // A stored stream of the tile as written: its header fields at field.
  std::vector<uint8_t> Stream(size_t field) const {
    // A header field is a 32-bit offset into the tile followed by a 32-bit length. The offsets
    // used are 136 for colour, 156 for the height map and 180 for shading. Load must have run
    // first, as it fills tile_.
    const uint32_t at = Get32(tile_, field), n = Get32(tile_, field + 4);
    return std::vector<uint8_t>(tile_.begin() + at, tile_.begin() + at + n);
  }
  std::vector<uint8_t> Read(DamTile *t, int kind, uint32_t width, uint8_t bpp, int *result, size_t extra = 16) {
    // The 0xA5 fill shows any byte the library wrote, and the extra bytes after the image catch an
    // overrun. Tests that expect a refusal make extra large enough for the whole oversized image,
    // so a wrong write would land in this vector and be seen.
    std::vector<uint8_t> out(static_cast<size_t>(width) * width * bpp + extra, 0xA5);
    DamTexture tex{7, width, width, out.data(), bpp};
    *result = DamTile_ReadTexture(t, kind, &tex);
    return out;
  }
  std::vector<uint8_t> tile_;
  std::vector<uint8_t> load_ = std::vector<uint8_t>(1 << 20);
};

using terraingen::Codec;

TEST_F(DamTextures, DescriptionsByKind) {
  const struct {
    Codec hm, sh, colour;
    int kind, result;
    DamTextureInfo info;
  } cases[] = {
      {Codec::Jpeg, Codec::Jpeg, Codec::Jpeg, 0, 1, {64, 64, 3, 1}},
      {Codec::Jpeg, Codec::Jpeg, Codec::Jpeg, 1, 1, {64, 64, 1, 1}},
      {Codec::Jpeg, Codec::Jpeg, Codec::Jpeg, 2, 1, {64, 64, 1, 1}},
      {Codec::Jpeg, Codec::Jpeg, Codec::Jpeg, 3, 1, {64, 64, 3, 1}},
      {Codec::Jpeg, Codec::None, Codec::None, 3, 1, {0, 0, 0, 0}},  // no shading: no composite
      {Codec::Jpeg, Codec::None, Codec::None, 0, 1, {0, 0, 0, 0}},
      {Codec::Jpeg, Codec::Jpeg, Codec::Jpeg, 4, 0, {0, 0, 0, 0}},
      {Codec::Jpeg, Codec::Jpeg, Codec::Jpeg, -1, 0, {0, 0, 0, 0}},
  };
  for (const auto &c : cases) {
    DamTile *t = Load(Images(c.hm, c.sh, c.colour));
    ASSERT_NE(t, nullptr);
    // Filled with nines so that the zeros expected for an absent image or an unknown kind must
    // have been written by the call. The result tells the two apart: 1 for an absent image, 0 for
    // a kind outside 0 to 3.
    DamTextureInfo info{9, 9, 9, 9};
    EXPECT_EQ(DamTile_GetTextureInfo(t, c.kind, &info), c.result) << c.kind;
    EXPECT_EQ(info.width, c.info.width) << c.kind;
    EXPECT_EQ(info.height, c.info.height) << c.kind;
    EXPECT_EQ(info.bytesPerPixel, c.info.bytesPerPixel) << c.kind;
    EXPECT_EQ(info.present, c.info.present) << c.kind;
    // Every case generates a tile with its own codecs, so the dataset is closed before the next
    // Load.
    DatasetMgr_CloseDataset(&gDatasetMgr);
  }
}

TEST_F(DamTextures, ShadingAndColourEqualDjpegsFastDecode) {
  DamTile *t = Load(Images(Codec::Jpeg, Codec::Jpeg, Codec::Jpeg));
  ASSERT_NE(t, nullptr);
  const struct {
    int kind;
    size_t field;
    uint8_t bpp;
  } cases[] = {{2, 180, 1}, {0, 136, 3}, {1, 156, 1}};
  for (const auto &c : cases) {
    const std::string jpg = Scratch() + "/oracle.jpg", pnm = Scratch() + "/oracle.pnm";
    WriteBytes(jpg, Stream(c.field));
    // The comparison is byte for byte, so djpeg has to use the fast DCT too; its default, slower
    // DCT rounds differently and would give slightly different pixels.
    ASSERT_EQ(std::system(("djpeg -dct fast -pnm -outfile " + pnm + " " + jpg).c_str()), 0);
    const std::vector<uint8_t> want = PnmPixels(pnm);
    int result = 0;
    std::vector<uint8_t> got = Read(t, c.kind, 64, c.bpp, &result);
    ASSERT_EQ(result, 1) << c.kind;
    ASSERT_EQ(want.size(), 64u * 64 * c.bpp);
    EXPECT_TRUE(std::equal(want.begin(), want.end(), got.begin())) << c.kind;
    EXPECT_EQ(got[want.size()], 0xA5) << "nothing past the image";
    // The wrong bytes per pixel for the kind is refused.
    Read(t, c.kind, 64, c.bpp == 1 ? 3 : 1, &result);
    EXPECT_EQ(result, 0) << c.kind;
  }
}

TEST_F(DamTextures, ALosslessJpeg2000HeightMapComesBackAsItsOriginalBytes) {
  terraingen::Options o = Images(Codec::Jp2, Codec::Jp2, Codec::None);
  const std::vector<uint8_t> original = terraingen::HeightMapImage(o, 0, 0);
  DamTile *t = Load(o);
  ASSERT_NE(t, nullptr);
  // A codec of 0 means the tile holds no height map, which here points to the external encoder
  // rather than to the decoder under test.
  ASSERT_NE(t->hmapCodec, 0) << "opj_compress wrote no stream";
  int result = 0;
  std::vector<uint8_t> got = Read(t, 1, 64, 1, &result);
  ASSERT_EQ(result, 1);
  EXPECT_TRUE(std::equal(original.begin(), original.end(), got.begin()));
  EXPECT_EQ(got[original.size()], 0xA5);
  // Pillow's decode of the same stream agrees.
  const std::string j2k = Scratch() + "/hm.j2k", pgm = Scratch() + "/hm.pgm";
  WriteBytes(j2k, Stream(156));
  ASSERT_EQ(std::system(("/usr/bin/python3 -c \"from PIL import Image; Image.open('" + j2k + "').save('" + pgm +
                         "')\"").c_str()),
            0);
  // Checked against the generator's pixels, which the library's output already equalled, so all
  // three agree.
  EXPECT_EQ(PnmPixels(pgm), original);
  // The height range goes with the image.
  float lo = 0, hi = 0;
  ASSERT_EQ(DamTile_GetHMapMinMax(t, &lo, &hi), 1);
  float wantLo, wantHi;
  terraingen::HeightMapRange(o, 0, 0, &wantLo, &wantHi);
  // Exact float equality is intended: the range is stored beside the image and must come back
  // unchanged.
  EXPECT_EQ(lo, wantLo);
  EXPECT_EQ(hi, wantHi);
}

TEST_F(DamTextures, ImagesThatDoNotFitTheRecordAreRefusedWithoutWriting) {
  // A JPEG 2000 stream of three components stored as the one-byte height map.
  terraingen::Options o = Images(Codec::Jp2, Codec::Jp2, Codec::None);
  o.jp2 = [](const std::vector<uint8_t> &px, int size, int components) {
    std::vector<uint8_t> rgb;
    // Grey values are tripled into three equal components. The encoder is then told 3 components
    // for each image, so the stream no longer matches the one byte per pixel of a height map.
    for (uint8_t v : px) rgb.insert(rgb.end(), {v, v, v});
    return terraingen::EncodeJp2WithTool(components == 1 ? rgb : px, size, 3);
  };
  DamTile *t = Load(o);
  ASSERT_NE(t, nullptr);
  int result = 1;
  std::vector<uint8_t> got = Read(t, 1, 64, 1, &result, 64 * 64 * 3);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(std::all_of(got.begin(), got.end(), [](uint8_t v) { return v == 0xA5; }));
  DatasetMgr_CloseDataset(&gDatasetMgr);

  // A record narrower than the codestream (JPEG 2000 and JPEG alike).
  for (Codec codec : {Codec::Jp2, Codec::Jpeg}) {
    t = Load(Images(codec, codec, Codec::None));
    ASSERT_NE(t, nullptr);
    // The record is 32 x 32 but the stream is 64 x 64. The 4,096 extra bytes leave room for the
    // full image, so decoding before checking the size would show up as changed bytes.
    got = Read(t, 1, 32, 1, &result, 64 * 64);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(std::all_of(got.begin(), got.end(), [](uint8_t v) { return v == 0xA5; }));
    got = Read(t, 3, 32, 3, &result, 64 * 64 * 3);
    EXPECT_EQ(result, 0);
    DatasetMgr_CloseDataset(&gDatasetMgr);
  }

  // A composite whose shading is of another size than its height map.
  t = Load(Images(Codec::Jpeg, Codec::Jpeg, Codec::None), [](std::vector<uint8_t> &b) {
    const std::vector<uint8_t> small = terraingen::EncodeJpeg(std::vector<uint8_t>(32 * 32, 200), 32, 1, 90);
    // The replacement image goes at the end of the file, so its offset is the size before the
    // insert; these two fields must be set first.
    Put32(b, 180, static_cast<uint32_t>(b.size()));
    Put32(b, 184, static_cast<uint32_t>(small.size()));
    b.insert(b.end(), small.begin(), small.end());
  });
  ASSERT_NE(t, nullptr);
  got = Read(t, 3, 64, 3, &result, 64);
  EXPECT_EQ(result, 0);
}

TEST_F(DamTextures, AStreamLongerThanTheLoadBufferIsRefused) {
  DamTile *t = Load(Images(Codec::Jpeg, Codec::Jpeg, Codec::Jpeg));
  ASSERT_NE(t, nullptr);
  const uint32_t length = t->colourLength;
  std::vector<uint8_t> buffer(length);
  // The compressed stream has to fit in the load buffer whole: one byte short is refused, the
  // exact length is accepted.
  for (const auto &[size, want] : std::vector<std::pair<uint32_t, int>>{{length - 1, 0}, {length, 1}}) {
    ReleaseLoadBuffer();
    ASSERT_EQ(InitLoadBuffer(static_cast<int>(size), buffer.data()), 1);
    int result = -1;
    Read(t, 0, 64, 3, &result);
    EXPECT_EQ(result, want) << size;
  }
  // The composite needs both streams and two images of room.
  const uint32_t need = t->hmapLength + t->shadeLength + 2 * 64 * 64;
  // Resizing may move the storage, so each pass below releases the old buffer and registers the
  // new address before reading.
  buffer.resize(need);
  for (const auto &[size, want] : std::vector<std::pair<uint32_t, int>>{{need - 1, 0}, {need, 1}}) {
    ReleaseLoadBuffer();
    ASSERT_EQ(InitLoadBuffer(static_cast<int>(size), buffer.data()), 1);
    int result = -1;
    Read(t, 3, 64, 3, &result);
    EXPECT_EQ(result, want) << size;
  }
}

TEST_F(DamTextures, TheCompositeColoursTheHeightMapAndShadesIt) {
  DamTile *t = Load(Images(Codec::Jpeg, Codec::Jpeg, Codec::None));
  ASSERT_NE(t, nullptr);
  // The table is indexed from the top down: height value h uses entry 255 - h, which this loop
  // fills with (h, 255 - h, 255). Three different channels make a swapped channel or a reversed
  // index visible.
  for (int c = 0; c < 256; ++c) {
    gHeightColorMap[3 * (255 - c)] = static_cast<uint8_t>(c);
    gHeightColorMap[3 * (255 - c) + 1] = static_cast<uint8_t>(255 - c);
    gHeightColorMap[3 * (255 - c) + 2] = 255;
  }
  int r1 = 0, r2 = 0, r3 = 0;
  const std::vector<uint8_t> hm = Read(t, 1, 64, 1, &r1), sh = Read(t, 2, 64, 1, &r2);
  const std::vector<uint8_t> comp = Read(t, 3, 64, 3, &r3);
  // The sum is 3 when all three reads answered 1. The single images must be good, since the
  // expected composite is calculated from them.
  ASSERT_EQ(r1 + r2 + r3, 3);
  for (int i = 0; i < 64 * 64; ++i) {
    // Scales each channel by (shading + 1) / 256, rounding to nearest. The shift by 7 keeps one
    // extra bit and adding 1 before the last shift rounds it: entry 101 with shading 127 gives 101
    // x 128 >> 7 = 101, then 102 >> 1 = 51 for an exact 50.5.
    const uint8_t *e = gHeightColorMap + 3 * (255 - hm[i]);
    for (int k = 0; k < 3; ++k)
      ASSERT_EQ(comp[3 * i + k], (((e[k] * (sh[i] + 1)) >> 7) + 1) >> 1) << i << " " << k;
  }
  EXPECT_EQ(comp[3 * 64 * 64], 0xA5);
  // Shading 255 keeps the entry; shading 0 brings 255 to 1.
  EXPECT_EQ((((255 * (255 + 1)) >> 7) + 1) >> 1, 255);
  EXPECT_EQ((((255 * (0 + 1)) >> 7) + 1) >> 1, 1);
}

TEST_F(DamTextures, TheValidityMapAsBitsAndAsAMask) {
  terraingen::Options o = Images(Codec::None, Codec::None, Codec::None);
  o.validity = true;
  const std::vector<uint8_t> bits = terraingen::ValidityBits(o);
  ASSERT_EQ(bits.size(), 128u);  // 32 x 32 cells
  DamTile *t = Load(o);
  ASSERT_NE(t, nullptr);
  // Here 0 means success, unlike the texture calls, which answer 1.
  EXPECT_EQ(DamTile_LoadValidityMap(t), 0);
  ASSERT_NE(t->validityMap, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(t->validityMap, t->validityMap + 128), bits);
  for (uint8_t bpp : {1, 2, 3}) {
    std::vector<uint8_t> mask(32 * 32 * bpp + 8, 0x11);
    DamTexture tex{0, 32, 32, mask.data(), bpp};
    ASSERT_EQ(DamTile_GetValidityMap(t, &tex), 1);
    for (int i = 0; i < 32 * 32; ++i) {
      // Cells run row by row, highest bit first: cell 33 (x 1, y 1) is bit 6 of byte 4.
      const bool valid = (bits[i >> 3] >> (7 - (i & 7))) & 1;
      for (int k = 0; k < bpp; ++k) ASSERT_EQ(mask[i * bpp + k], valid ? 0xFF : 0x00) << i;
      ASSERT_EQ(DamTile_IsValidPoint(t, i % 32, i / 32), valid ? 1 : 0);
    }
    EXPECT_EQ(mask[32 * 32 * bpp], 0x11);
  }
  const struct {
    uint32_t w, h;
    uint8_t bpp;
    int result;
  } edges[] = {{33, 33, 1, 0}, {32, 31, 1, 0}, {31, 31, 1, 0}, {32, 32, 4, 1}};
  for (const auto &e : edges) {
    std::vector<uint8_t> mask(40 * 40 * 4, 0x11);
    DamTexture tex{0, e.w, e.h, mask.data(), e.bpp};
    // Both sides must equal the map's 32 cells. A depth of 4 is different: the call answers 1 yet
    // leaves the mask alone.
    EXPECT_EQ(DamTile_GetValidityMap(t, &tex), e.result) << e.w;
    if (e.bpp == 4) {
      EXPECT_EQ(mask[0], 0x11) << "other depths write nothing";
    }
  }
  EXPECT_EQ(DamTile_IsValidPoint(t, 32, 0), 0);
  EXPECT_EQ(DamTile_IsValidPoint(t, -1, 5), 0);
  DamTile_ReleaseValidityMap(t);
  EXPECT_EQ(t->validityMap, nullptr);
  EXPECT_EQ(DamTile_IsValidPoint(t, 31, 31), 1);  // loaded again on demand
}

TEST_F(DamTextures, ValidityMapFailures) {
  terraingen::Options o = Images(Codec::None, Codec::None, Codec::None);
  o.validity = true;
  // Field 148 is the compressed map's offset and 152 its length. A length of 32,769 is over the
  // limit and fails with -23; 32,768 passes that check and fails on reading instead, with -2.
  // Flipping the stream's first byte spoils the zlib method (8 becomes 7). Offset 0 means no map,
  // which is not an error for the load but still gives no mask.
  const struct {
    const char *what;
    std::function<void(std::vector<uint8_t> &)> change;
    int result;
  } cases[] = {
      {"32,769 bytes compressed", [](std::vector<uint8_t> &b) { Put32(b, 152, 32769); }, -23},
      {"32,768 bytes, past the file's end", [](std::vector<uint8_t> &b) { Put32(b, 152, 32768); }, -2},
      {"not a zlib stream", [](std::vector<uint8_t> &b) { b[Get32(b, 148)] ^= 0xFF; }, -11},
      {"none", [](std::vector<uint8_t> &b) { Put32(b, 148, 0); }, 0},
  };
  for (const auto &c : cases) {
    DamTile *t = Load(o, c.change);
    ASSERT_NE(t, nullptr) << c.what;
    EXPECT_EQ(DamTile_LoadValidityMap(t), c.result) << c.what;
    EXPECT_EQ(t->validityMap, nullptr) << c.what;
    std::vector<uint8_t> mask(32 * 32);
    DamTexture tex{0, 32, 32, mask.data(), 1};
    EXPECT_EQ(DamTile_GetValidityMap(t, &tex), 0) << c.what;
    DatasetMgr_CloseDataset(&gDatasetMgr);
  }
  // 32,768 compressed bytes are taken: a stored (level 0) stream padded to that length.
  DamTile *t = Load(o, [](std::vector<uint8_t> &b) {
    const std::vector<uint8_t> bits(128, 0xF0);
    uLongf n = compressBound(128);
    std::vector<uint8_t> z(n);
    compress2(z.data(), &n, bits.data(), 128, 0);
    // Inflating ends at the stream's own end mark, so the zero padding is ignored and only the
    // length check sees 32,768.
    z.resize(32768, 0);
    Put32(b, 148, static_cast<uint32_t>(b.size()));
    Put32(b, 152, 32768);
    b.insert(b.end(), z.begin(), z.end());
  });
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(DamTile_LoadValidityMap(t), 0);
  ASSERT_NE(t->validityMap, nullptr);
  // The last byte of the map shows that all 128 bytes were expanded.
  EXPECT_EQ(t->validityMap[127], 0xF0);
}

}  // namespace
}  // namespace damtest
