// JPEG photos read through the toolkit, each pixel checked against djpeg's
// fast integer decode of the same file; photos made by cjpeg.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "imagery/iit_jpeg.h"
#include "imagery/iit_toolkit.h"
#include "imagery_photos.h"

namespace {

namespace fs = std::filesystem;
using namespace imagery_test;

class Jpeg : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("imagery_jpeg_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    load_.resize(kLoadBytes);
    const S32 sizes[1] = {64}, counts[1] = {1};
    storage_.resize(IIT_CACHE_STORAGE(64, 1));
    void *const storages[1] = {storage_.data()};
    ASSERT_EQ(iitInitToolkit(load_.data(), kLoadBytes, 1, sizes, counts, storages), 0);
  }
  void TearDown() override {
    iitShutdown();
    fs::remove_all(dir_);
  }
  // A JPEG of the image by cjpeg (extra options as given).
  std::string Make(const std::string &name, const RGB_IMAGE &img, const std::string &options = "") {
    const std::string ppm = (dir_ / (name + ".ppm")).string(), jpg = (dir_ / (name + ".jpg")).string();
    WritePpm(ppm, img);
    EXPECT_EQ(std::system(("cjpeg -quality 90 " + options + " -outfile " + jpg + " " + ppm).c_str()), 0);
    return jpg;
  }
  RGB_IMAGE Oracle(const std::string &jpg) {
    const std::string out = jpg + ".djpeg.ppm";
    EXPECT_EQ(std::system(("djpeg -dct fast -ppm -outfile " + out + " " + jpg).c_str()), 0);
    return ReadPpm(out);
  }
  fs::path dir_;
  std::vector<U8> load_, storage_;
};

TEST_F(Jpeg, PixelsMatchDjpegEnlargedAndOneToOne) {
  const std::string jpg = Make("small", Pattern(100, 50));
  const RGB_IMAGE ref = Oracle(jpg);
  ASSERT_EQ(ref.w, 100);
  DEST twice(200, 100);
  const ItlRect s{0, 0, 100, 50}, d{0, 0, 200, 100};
  ASSERT_EQ(iitReadImage(jpg.c_str(), &twice.img, &s, &d), 0);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x)
      ASSERT_EQ(twice.px[static_cast<size_t>(y) * 200 + x], To565(&ref.rgb[(static_cast<size_t>(y / 2) * 100 + x / 2) * 3]))
          << x << "," << y;
  DEST same(50, 50);
  const ItlRect s2{25, 0, 50, 50}, d2{0, 0, 50, 50};
  ASSERT_EQ(iitReadImage(jpg.c_str(), &same.img, &s2, &d2), 0);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x)
      ASSERT_EQ(same.px[static_cast<size_t>(y) * 50 + x], To565(&ref.rgb[(static_cast<size_t>(y) * 100 + x + 25) * 3]));
  ImageInfo info{};
  ASSERT_EQ(iitGetImageInfo(jpg.c_str(), &info), 0);
  EXPECT_EQ(info.width, 100);
  EXPECT_EQ(info.height, 50);
  EXPECT_EQ(info.depth, 3);
  // Rectangles wholly outside the photo: success, nothing drawn.
  DEST none(10, 10);
  const ItlRect far{500, 500, 10, 10}, d3{0, 0, 10, 10};
  EXPECT_EQ(iitReadImage(jpg.c_str(), &none.img, &far, &d3), 0);
  EXPECT_TRUE(none.Untouched());
}

TEST_F(Jpeg, LoadBufferLimitsThePhotoSize) {
  const std::string fits = Make("fits", Pattern(1024, 1024)), over = Make("over", Pattern(1024, 1025));
  DEST dst(64, 64);
  const ItlRect s{0, 0, 1024, 1024}, d{0, 0, 64, 64};
  EXPECT_EQ(iitReadImage(fits.c_str(), &dst.img, &s, &d), 0);
  EXPECT_FALSE(dst.Untouched());
  DEST untouched(64, 64);
  EXPECT_EQ(iitReadImage(over.c_str(), &untouched.img, &s, &d), -17);
  EXPECT_TRUE(untouched.Untouched());
}

TEST_F(Jpeg, GreyscaleAndMissingPhotos) {
  const std::string grey = Make("grey", Pattern(40, 30), "-grayscale");
  DEST dst(40, 30);
  const ItlRect r{0, 0, 40, 30};
  EXPECT_EQ(iitReadImage(grey.c_str(), &dst.img, &r, &r), 0);
  EXPECT_TRUE(dst.Untouched());
  ImageInfo info{};
  ASSERT_EQ(iitGetImageInfo(grey.c_str(), &info), 0);
  EXPECT_EQ(info.depth, 1);
  const std::string missing = (dir_ / "missing.jpg").string();
  EXPECT_EQ(iitReadImage(missing.c_str(), &dst.img, &r, &r), -20);
  EXPECT_EQ(iitGetImageInfo(missing.c_str(), &info), -2);
  // Without a load buffer nothing can be decoded.
  iitShutdown();
  EXPECT_EQ(iitReadImage(grey.c_str(), &dst.img, &r, &r), -17);
}

// Streams libjpeg finds corrupt fail the read; the next read works.
TEST_F(Jpeg, CorruptPhotosFailWithoutEndingTheProgram) {
  const std::string good = Make("good", Pattern(64, 64), "-progressive");
  std::vector<char> bytes;
  {
    std::ifstream f(good, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(f), {});
  }
  // A Huffman table after the first scan with an index libjpeg refuses:
  // the header reads, the decode meets it.
  size_t sos = 0, dht = 0;
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (static_cast<U8>(bytes[i]) != 0xFF) continue;
    const U8 m = static_cast<U8>(bytes[i + 1]);
    if (m == 0xDA && sos == 0) sos = i;
    if (m == 0xC4 && sos != 0 && dht == 0) dht = i;
  }
  ASSERT_GT(dht, 0u);
  std::vector<char> broken = bytes;
  broken[dht + 4] = 0x1F;
  const std::string bad = (dir_ / "bad.jpg").string(), stub = (dir_ / "stub.jpg").string();
  std::ofstream(bad, std::ios::binary).write(broken.data(), static_cast<std::streamsize>(broken.size()));
  std::ofstream(stub, std::ios::binary).write("\xFF\xD8", 2);
  DEST dst(64, 64);
  const ItlRect r{0, 0, 64, 64};
  EXPECT_EQ(iitReadImage(bad.c_str(), &dst.img, &r, &r), -11);
  EXPECT_EQ(gJpgFileStream, nullptr);
  ImageInfo info{};
  EXPECT_EQ(iitGetImageInfo(stub.c_str(), &info), -2);
  EXPECT_EQ(iitReadImage(stub.c_str(), &dst.img, &r, &r), -20);
  EXPECT_EQ(gJpgFileStream, nullptr);
  EXPECT_EQ(iitReadImage(good.c_str(), &dst.img, &r, &r), 0);
}

// Over memory, a stream cut short ends as if it carried an end marker.
TEST_F(Jpeg, MemoryStreamsCutShortStillDecode) {
  const std::string jpg = Make("mem", Pattern(32, 32));
  std::vector<U8> bytes;
  {
    std::ifstream f(jpg, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(f), {});
  }
  size_t sos = 0;
  while (sos + 1 < bytes.size() && !(bytes[sos] == 0xFF && bytes[sos + 1] == 0xDA)) ++sos;
  std::vector<U8> out(32 * 32 * 3);
  // Whole, without its end marker, and cut in the middle of the scan.
  for (size_t cut : {bytes.size(), bytes.size() - 2, sos + (bytes.size() - sos) / 2}) {
    JpegJob job{};
    job.input = bytes.data();
    job.inputLength = static_cast<U32>(cut);
    ASSERT_TRUE(JpegMemGetInfo(&job));
    EXPECT_EQ(job.width, 32);
    job.output = out.data();
    job.outputCapacity = static_cast<U32>(out.size());
    EXPECT_TRUE(JpegMemDecompress(&job)) << cut;
  }
  // A wrong expected size or too small an output is refused.
  JpegJob job{32, 31, 3, 0, bytes.data(), static_cast<U32>(bytes.size()), out.data(), static_cast<U32>(out.size()), 0};
  EXPECT_FALSE(JpegMemDecompress(&job));
  job.height = 32;
  job.outputCapacity = 100;
  EXPECT_FALSE(JpegMemDecompress(&job));
  // Reduced by 4: 8 x 8 pixels.
  job.outputCapacity = static_cast<U32>(out.size());
  EXPECT_TRUE(JpegMemDecompressScale(&job, 1, 4));
}

}  // namespace
