// The terrain library's tile-image codecs: JPEG from memory scaled by the
// library and checked against djpeg, refusals of what does not fit, and JPEG
// 2000 whole and reduced checked against Pillow's decode.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DAMLIB/dam_codecs.h"
#include "imagery_photos.h"

namespace {

using namespace imagery_test;

// Checks the codecs against independent decoders, byte for byte, and their callbacks against small
// hand-made buffers. Jpeg and Djpeg run the command-line tools on fixed file names in the
// fixture's folder, so each call overwrites the files of the one before and returns the result in
// memory. The JPEG 2000 test has one Python process write both the encoded file and its two
// reference decodes. The callback test needs no files at all.
class DamCodecs : public PhotoFiles {
 protected:
  DamCodecs() : PhotoFiles("imagery_damcodec_") {}
  std::vector<U8> Jpeg(const RGB_IMAGE &img, const std::string &options = "") {
    const std::string ppm = (dir_ / "in.ppm").string(), jpg = (dir_ / "in.jpg").string();
    WritePpm(ppm, img);
    EXPECT_EQ(std::system(("cjpeg -quality 90 " + options + " -outfile " + jpg + " " + ppm).c_str()), 0);
    return Bytes(jpg);
  }
  // The fast DCT is asked for because another method may round samples differently, which an exact
  // comparison would reject.
  RGB_IMAGE Djpeg(const std::vector<U8> &jpg, int F) {
    const std::string in = (dir_ / "d.jpg").string(), out = (dir_ / "d.ppm").string();
    Write(in, jpg);
    EXPECT_EQ(std::system(("djpeg -dct fast -scale 1/" + std::to_string(F) + " -ppm -outfile " + out + " " + in).c_str()), 0);
    return ReadPpm(out);
  }
};

TEST_F(DamCodecs, JpegScaledToAtLeastTheWidthAsked) {
  const std::vector<U8> jpg = Jpeg(Pattern(600, 400));
  JpegJob info{};
  info.input = jpg.data();
  info.inputLength = static_cast<U32>(jpg.size());
  EXPECT_EQ(JpegGetInfo(&info), 1);
  // Checks two fields at once: 600 * 1000 + 3.
  EXPECT_EQ(info.width * 1000 + info.components, 600003);
  std::vector<U8> out(300 * 200 * 3, 0);
  struct {
    const char *what;
    S32 w, h, components;
    // A quarter of 600 is 150, below the 256 asked, so the half size is used: 300 x 200 x 3 =
    // 180000 bytes. The first case offers only 130560.
    U32 capacity;
    S32 result;
  } const cases[] = {
      {"the library's 1/2 is 300 wide, more than asked", 256, 170, 3, 256 * 170 * 3, 0},
      {"room for the scaled image", 256, 170, 3, 300 * 200 * 3, 1},
      {"one byte short of the size asked", 300, 200, 3, 300 * 200 * 3 - 1, 0},
      {"grey asked of colour", 300, 200, 1, 300 * 200 * 3, 0},
  };
  for (const auto &c : cases) {
    JpegJob job{c.w, c.h, c.components, 0, jpg.data(), static_cast<U32>(jpg.size()), out.data(), c.capacity, 0};
    EXPECT_EQ(JpegDecompress(&job), c.result) << c.what;
  }
  // Only the second case decodes into the shared buffer, so this also shows that the two refusals
  // after it left the pixels alone.
  EXPECT_EQ(Djpeg(jpg, 2).rgb, out);
  // A truncated stream ends at the supplied end marker.
  JpegJob cut{600, 400, 3, 0, jpg.data(), static_cast<U32>(jpg.size() / 2), out.data(), 0, 0};
  std::vector<U8> full(600 * 400 * 3);
  // Full size takes 720000 bytes, four times what the earlier buffer holds.
  cut.output = full.data();
  cut.outputCapacity = static_cast<U32>(full.size());
  EXPECT_EQ(JpegDecompress(&cut), 1);
  const RGB_IMAGE img = Pattern(8, 8);
  std::vector<U8> stream(4096);
  JpegJob enc{8, 8, 3, 80, img.rgb.data(), 0, stream.data(), static_cast<U32>(stream.size()), 0};
  EXPECT_EQ(JpegCompress(&enc), 1);
  EXPECT_GT(enc.outputLength, 100u);
  enc.width = 0;
  EXPECT_EQ(JpegCompress(&enc), 0);
}

TEST_F(DamCodecs, Jp2WholeAndReduced) {
  const std::string ppm = (dir_ / "t.ppm").string(), jp2 = (dir_ / "t.jp2").string();
  WritePpm(ppm, Pattern(200, 120));
  const std::string py = "from PIL import Image; im = Image.open('" + ppm + "'); im.save('" + jp2 +
                         "', 'JPEG2000', irreversible=False); " + "[(lambda j: (setattr(j, 'reduce', r), j.save('" +
                         jp2 + ".' + str(r) + '.ppm')))(Image.open('" + jp2 + "')) for r in (0, 1)]";
  ASSERT_EQ(std::system(("/usr/bin/python3 -c \"" + py + "\"").c_str()), 0);
  const std::vector<U8> data = Bytes(jp2);
  for (S32 factor : {1, 2}) {
    S32 w = 0, h = 0;
    // Decoded afresh for each factor; the size reported stays the full 200 x 120, and the caller
    // divides it, giving 100 x 60 for factor 2.
    ASSERT_EQ(Jp2_DecodeImage(data.data(), static_cast<U32>(data.size()), &w, &h), 1);
    EXPECT_EQ(w * 1000 + h, 200120);
    std::vector<U8> out(static_cast<size_t>(w / factor) * (h / factor) * 3, 0);
    ASSERT_EQ(Jp2_GetImage(out.data(), factor), 1);
    // The files are named by the number of halvings, 0 or 1, which equals factor - 1 only for
    // factors 1 and 2.
    EXPECT_EQ(ReadPpm(jp2 + "." + std::to_string(factor - 1) + ".ppm").rgb, out) << factor;
  }
  S32 w = 0, h = 0;
  EXPECT_EQ(Jp2_DecodeImage(data.data(), 20, &w, &h), 0);
  EXPECT_EQ(Jp2_GetImage(nullptr, 1), 0);
}

TEST_F(DamCodecs, Jp2CallbacksStayInsideTheirBuffers) {
  U8 data[50] = {};
  LuraDecompInput in{50, data};
  U8 dst[100];
  std::memset(dst, 0x77, sizeof dst);
  // From offset 40 of 50 bytes only 10 remain, though 100 are asked for.
  EXPECT_EQ(Lura_Decomp_Read(dst, 40, 100, &in), 10);
  // The first byte after those 10 copied ones is zeroed instead of keeping 0x77.
  EXPECT_EQ(dst[50], 0);
  EXPECT_EQ(Lura_Decomp_Read(dst, 60, 1, &in), 0);
  U8 px[5 * 2 * 3] = {};
  LuraDecompOutput out{px, 5, 2, 3};
  const U8 s[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Component 2 of row 1, the last row: of 8 samples only 5 fit, and the fifth lands in byte 29,
  // the final one of the buffer.
  EXPECT_EQ(Lura_Decomp_Write(s, 2, 1, 0, 8, &out), 0);
  EXPECT_EQ(px[(1 * 5) * 3 + 2], 1);
  EXPECT_EQ(px[(1 * 5 + 4) * 3 + 2], 5);
  EXPECT_EQ(Lura_Decomp_Write(s, 0, 0, 0, 1, nullptr), -3);
}

}  // namespace
