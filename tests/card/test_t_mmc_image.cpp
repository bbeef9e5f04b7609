// Image reading of the card task: the unit's own snapshots, PNGs of other
// writers (all five row filters, extra and empty chunks), the BMP fallback,
// refusals that leave the background, overtaken requests, and the built-in
// pictures at their places.
#include <sys/resource.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "card/t_mmc_snapshot.h"
#include "card/u_mmc.h"
#include "card_oracle.h"
#include "card_task.h"
#include "t_mmc_snapshot_task.h"
#include "test_surface.h"
#include "util/u_utils.h"

namespace {

// SetUp puts this grey into entry 34 of the colour table, and the tests then count its pixels. It
// differs from the fill values 0x1234, 0x1111 and 0x2222, so a painted background can be told from
// a surface nobody touched.
constexpr COLOR kBackground = 0x8410;

// The process's largest resident size so far, in KB.
long PeakKb() {
  // On Linux ru_maxrss is a high-water mark in KB that never falls. The difference of two readings
  // therefore shows only growth beyond the earlier peak, not memory that was taken and given back
  // below it.
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// The low bits are cut off, not rounded, so the code under test has to cut them too for the
// comparisons to hold. For example (0x84, 0x82, 0x80) gives 0x8000 | 0x0400 | 0x0010 = 0x8410.
COLOR Rgb565(U8 r, U8 g, U8 b) { return static_cast<COLOR>((r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3); }

// PNG stores its numbers with the highest byte first: 800 becomes 00 00 03 20.
std::string Be32(U32 v) {
  const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                     static_cast<char>(v)};
  // The length is given because the bytes may be zero; without it the string would end at the
  // first of them.
  return std::string(b, 4);
}
// The length field counts the data alone, while the CRC covers the type and the data. A chunk is
// thus 12 bytes longer than its data, and an empty IEND is 12 bytes.
std::string Chunk(const std::string &type, const std::string &data) {
  const std::string td = type + data;
  return Be32(static_cast<U32>(data.size())) + td + Be32(cardoracle::Crc(td.data(), td.size()));
}
// The data is 13 bytes (4 + 4 + 5), so the whole chunk is 25. The interlaced case further down
// relies on that size when it swaps the header in place.
std::string Ihdr(U32 w, U32 h, U8 depth, U8 colour, U8 interlace = 0) {
  return Chunk(
      "IHDR", Be32(w) + Be32(h) +
                  std::string{static_cast<char>(depth), static_cast<char>(colour), 0, 0, static_cast<char>(interlace)});
}
std::string Deflate(const std::string &raw) {
  // n goes in as the room available, here zlib's worst case for this input, and comes back from
  // compress2 as the bytes really used; the string is then cut to that.
  uLongf n = compressBound(static_cast<uLong>(raw.size()));
  std::string out(n, '\0');
  compress2(reinterpret_cast<Bytef *>(out.data()), &n, reinterpret_cast<const Bytef *>(raw.data()),
            static_cast<uLong>(raw.size()), 6);
  out.resize(n);
  return out;
}
const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

// A PNG whose rows (filter byte 0 each) are the 8-bit RGB of the screen.
std::string PlainPng(const std::string &rgb, U32 w = 800, U32 h = 480, U8 depth = 8, U8 colour = 2,
                     const std::string &between = "") {
  std::string raw;
  // The row length is taken from the data and not from w * 3, so the same function serves other
  // pixel sizes: 800 x 480 with four bytes a pixel gives 3,200, with six bytes 4,800. The data
  // must be a whole number of rows.
  const size_t stride = rgb.size() / h;
  // The zero byte is the filter type that PNG wants ahead of each row; 0 means the row is stored
  // as it is.
  for (U32 r = 0; r < h; ++r) raw += '\0' + rgb.substr(r * stride, stride);
  return kSignature + Ihdr(w, h, depth, colour) + between + Chunk("IDAT", Deflate(raw)) + Chunk("IEND", "");
}

// The same seed gives the same picture on each run. Each seventh byte is random and the others
// follow a pattern that changes with the row and column, so shifted or swapped rows show up as
// mismatches.
std::string RandomRgb(U32 w, U32 h, U32 seed) {
  std::mt19937 rng(seed);
  std::string s(static_cast<size_t>(w) * h * 3, '\0');
  // For a picture 800 wide, i / 2400 is the row. Byte 2402 is not a multiple of 7 and gets 1 * 3 +
  // 2402 % 251 = 3 + 143 = 146.
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>(i % 7 == 0 ? rng() : (i / 2400) * 3 + i % 251);
  return s;
}

// Fixture with one card "c" in slot 0 that has a SNAPSHOT folder. The tests put files on it
// through Put and read them through Load, which calls the reading function directly, so the status
// and the pixels can be checked as soon as it returns.
class Images : public CardTask {
 protected:
  // The base class comes first, since Card, Insert and Start build on it. The colour and the
  // folder are in place before the card is inserted and the task started.
  void SetUp() override {
    CardTask::SetUp();
    gCOLOR_pcolColorTable[34] = kBackground;
    card_ = Card("c");
    std::filesystem::create_directories(card_ + "/SNAPSHOT");
    Insert(0, "c");
    Start();
  }
  // Loads a snapshot image as the review's request number 7 does.
  SAVE_STATUS Load(const std::string &name, Surface &target) {
    // The latest request number equals the one passed below, so the request counts as current. A
    // different number makes the reader leave the bitmap alone, as the test of the overtaken
    // request shows.
    std::atomic<U32> latest{7};
    // The name is handed over as a fresh heap copy, which this function does not free afterwards.
    T_MMC_vReadBMP16(U_UTILS_strdup(("/mnt/mmc0/SNAPSHOT/" + name).c_str()), &target.bm, 7, &latest);
    return T_MMC_eGetStatus();
  }
  void Put(const std::string &name, const std::string &bytes) {
    cardoracle::WriteFile(card_ + "/SNAPSHOT/" + name, bytes);
  }
  // Every pixel of the target against the 8-bit RGB rows, top row first.
  static int Mismatches(const Surface &s, const std::string &rgb, U32 rows = 480) {
    int bad = 0;
    for (U32 r = 0; r < rows; ++r)
      for (U32 x = 0; x < 800; ++x) {
        // The data has its top row first, but y = 0 is the bottom line of the surface. Row 1,
        // column 2 is byte (800 + 2) * 3 = 2406 and is compared with the pixel at x = 2, y = 478.
        const size_t i = (static_cast<size_t>(r) * 800 + x) * 3;
        bad += s.At(static_cast<S32>(x), static_cast<S32>(479 - r)) !=
               Rgb565(static_cast<U8>(rgb[i]), static_cast<U8>(rgb[i + 1]), static_cast<U8>(rgb[i + 2]));
      }
    return bad;
  }
  std::string card_;
};

TEST_F(Images, TheUnitsOwnSnapshotLoadsWhole) {
  cardoracle::Screen screen(4);
  // The card has no snapshot yet, so this one is expected under the first number, S00001.PNG,
  // which is loaded below.
  T_MMC_vSaveSnapshot(&screen.bm);
  ASSERT_EQ(T_MMC_eGetStatus(), SUCCESS);
  Surface s(800, 480);
  EXPECT_EQ(Load("S00001.PNG", s), SUCCESS);
  EXPECT_TRUE(s.TopDown() == std::vector<U16>(screen.Pixels(), screen.Pixels() + 800 * 480)) << "bottom line included";
}

TEST_F(Images, AllFiveRowFiltersSplitAndEmptyChunksAndTextChunks) {
  const std::string rgb = RandomRgb(800, 480, 11);
  cardoracle::WriteFile(root_ / "rgb.raw", rgb);
  int status = -1;
  const std::string out =
      cardoracle::Python("png-filters " + (root_ / "rgb.raw").string() + " " + card_ + "/SNAPSHOT/S00002.PNG", &status);
  ASSERT_EQ(status, 0) << out;
  const std::string check = cardoracle::Python("png-read " + card_ + "/SNAPSHOT/S00002.PNG " + (root_ / "x").string());
  // This checks the test's own input: unless the file really uses all five filters, a correct
  // picture below would prove nothing about them.
  ASSERT_NE(check.find("filters 0 1 2 3 4"), std::string::npos) << check;
  Surface s(800, 480);
  EXPECT_EQ(Load("S00002.PNG", s), SUCCESS);
  EXPECT_EQ(Mismatches(s, rgb), 0);
}

TEST_F(Images, ChunksOfOtherKindsAreSkippedAndCrcsNotChecked) {
  const std::string rgb = RandomRgb(800, 480, 3);
  struct Case {
    const char *what;
    std::string png;
  } cases[] = {
      {"ancillary chunk", PlainPng(rgb, 800, 480, 8, 2, Chunk("tIME", std::string(7, '\1')))},
      {"unknown critical chunk", PlainPng(rgb, 800, 480, 8, 2, Chunk("VELM", "whatever"))},
      {"suggested palette", PlainPng(rgb, 800, 480, 8, 2, Chunk("PLTE", std::string(6, '\x40')))},
  };
  std::string badCrc = PlainPng(rgb);
  // The file ends with the 12 bytes of the empty IEND chunk, so the 13th byte from the end is the
  // one just before it. The exclusive or with a value other than zero is sure to change it.
  badCrc[badCrc.size() - 13] ^= 0x55;  // the last byte of the image chunk's CRC
  for (auto &c : cases) {
    Put("S00003.PNG", c.png);
    // A new surface for each case, so that a picture left by the case before cannot make this one
    // pass.
    Surface s(800, 480);
    EXPECT_EQ(Load("S00003.PNG", s), SUCCESS) << c.what;
    EXPECT_EQ(Mismatches(s, rgb), 0) << c.what;
  }
  Put("S00003.PNG", badCrc);
  Surface s(800, 480);
  EXPECT_EQ(Load("S00003.PNG", s), SUCCESS) << "a bad CRC";
  EXPECT_EQ(Mismatches(s, rgb), 0);
}

TEST_F(Images, OtherPicturesAreRefusedWithTheBackgroundLeft) {
  const std::string rgb = RandomRgb(800, 480, 5);
  std::string interlaced = PlainPng(rgb);
  // The signature takes bytes 0 to 7 and the header chunk the 25 after it. The new chunk has the
  // same size and its own correct CRC, so the interlace flag is the thing that differs.
  interlaced.replace(8, 25, Ihdr(800, 480, 8, 2, 1));
  // The file has 8 + 25 + 4 + 4 + 5 = 46 bytes, while its second chunk claims 2,147,483,632 bytes
  // of data.
  std::string longChunk = kSignature + Ihdr(800, 480, 8, 2) + Be32(0x7FFFFFF0) + "tEXt" + "small";
  std::string badSignature = PlainPng(rgb);
  badSignature[1] = 'Q';
  // The pictures of other sizes and pixel forms carry as much data as their headers ask for:
  // colour type 6 gets 800 * 480 bytes more and depth 16 twice the bytes. A refusal can therefore
  // not come from rows that are too short.
  struct Case {
    const char *what;
    std::string png;
  } cases[] = {
      {"640 x 480", PlainPng(RandomRgb(640, 480, 1), 640, 480)},
      {"colour type 6", PlainPng(RandomRgb(800, 480, 1) + std::string(800 * 480, '\xff'), 800, 480, 8, 6)},
      {"bit depth 16", PlainPng(RandomRgb(800, 480, 1) + RandomRgb(800, 480, 2), 800, 480, 16, 2)},
      {"interlaced", interlaced},
      {"a chunk longer than the file", longChunk},
      {"a wrong signature", badSignature},
      {"an empty file", ""},
  };
  for (auto &c : cases) {
    Put("S00004.PNG", c.png);
    // The fill is not the background colour, so the count below shows that the reader painted the
    // background even though it refused the picture.
    Surface s(800, 480, 0x1234);
    // Read after the surface exists, so that its pixels are not counted as memory used by the
    // load.
    const long peakBefore = PeakKb();
    EXPECT_EQ(Load("S00004.PNG", s), FAILURE) << c.what;
    EXPECT_EQ(s.Count(kBackground), 800 * 480) << c.what;
    // A length the file claims is not taken on trust: the chunk of 2 GB in a
    // file of 46 bytes once had 2 GB allocated and cleared.
    EXPECT_LT(PeakKb() - peakBefore, 64 * 1024) << c.what;
  }
}

TEST_F(Images, ADamagedStreamKeepsTheRowsBeforeIt) {
  cardoracle::Screen screen(8);
  T_MMC_vSaveSnapshot(&screen.bm);
  std::string png = cardoracle::ReadFile(card_ + "/SNAPSHOT/S00001.PNG");
  // Half of the file is cut away, which ends the image data in the middle and takes the closing
  // chunk with it.
  png.resize(png.size() / 2);
  Put("S00005.PNG", png);
  Surface s(800, 480);
  EXPECT_EQ(Load("S00005.PNG", s), FAILURE);
  const std::string rgb = screen.Rgb888();
  // Just the top 100 rows are compared, because how many rows half of the file yields depends on
  // how well the picture compresses.
  EXPECT_EQ(Mismatches(s, rgb, 100), 0) << "the top rows are there";
  // PNG stores the top row first, so y = 0, the bottom line, would come last and keeps the
  // background.
  EXPECT_EQ(s.Row(0, 0, 799, kBackground), std::string(800, '#')) << "the bottom line is not";
}

TEST_F(Images, WithoutAPngTheBmpOfTheSameNameIsShown) {
  const U32 rowBytes = 2400;
  // The header is 54 bytes, and past the two letters they are all zero. The load is still expected
  // to succeed, so the reader cannot depend on the size fields in it.
  std::string bmp = "BM" + std::string(52, '\0');
  std::mt19937 rng(2);
  std::string rgbTopDown(800 * 480 * 3, '\0');
  for (char &c : rgbTopDown) c = static_cast<char>(rng());
  // BMP rows run from the bottom up. The counter is signed because the loop ends when it falls
  // below zero.
  for (S32 r = 479; r >= 0; --r) {
    for (U32 x = 0; x < 800; ++x) {
      const size_t i = (static_cast<size_t>(r) * 800 + x) * 3;
      bmp += rgbTopDown[i + 2];  // B, G, R
      bmp += rgbTopDown[i + 1];
      bmp += rgbTopDown[i];
    }
  }
  // 480 * 2400 + 54 = 1,152,054 bytes. A row of 2,400 bytes is a multiple of four, so BMP needs no
  // padding after it.
  ASSERT_EQ(bmp.size(), 480u * rowBytes + 54);
  Put("S00006.BMP", bmp);
  Surface s(800, 480);
  // The request names the PNG, which does not exist; the reader has to turn to the BMP by itself.
  EXPECT_EQ(Load("S00006.PNG", s), SUCCESS);
  EXPECT_EQ(Mismatches(s, rgbTopDown), 0);
  Put("S00006.BMP", bmp + "x");
  Surface t(800, 480);
  EXPECT_EQ(Load("S00006.PNG", t), FAILURE) << "one byte too many";
  EXPECT_EQ(t.Count(kBackground), 800 * 480);
  EXPECT_EQ(Load("S00099.PNG", t), FAILURE) << "neither file";
}

TEST_F(Images, AnOvertakenRequestLeavesTheBitmapAlone) {
  Surface s(800, 480, 0x1111);
  std::atomic<U32> latest{9};
  // Set to the opposite of what is expected, so that the SUCCESS below must come from the call.
  T_MMC_vSetStatus(FAILURE);
  // Request 8 against a latest of 9. This test saves no snapshot, so an attempt to load the file
  // would not end in success.
  T_MMC_vReadBMP16(U_UTILS_strdup("/mnt/mmc0/SNAPSHOT/S00001.PNG"), &s.bm, 8, &latest);
  EXPECT_EQ(T_MMC_eGetStatus(), SUCCESS);
  // The fill is still there whole: an overtaken request does not even paint the background.
  EXPECT_EQ(s.Count(0x1111), 800 * 480);
}

TEST_F(Images, ThroughTheMailboxTheWaitingSenderIsTold) {
  cardoracle::Screen screen(4);
  T_MMC_vSaveSnapshot(&screen.bm);
  // Saving the snapshot may have left mail for the view task; it is cleared before the part under
  // test.
  testsupport::Drain(testsupport::kViewMbox);
  Surface s(800, 480);
  // The message carries a pointer to this counter, and being static it stays valid beyond the test
  // body.
  static std::atomic<U32> latest{1};
  auto *p = static_cast<MSG_LOAD_BITMAP *>(H_MEMORY_pvMalloc(sizeof(MSG_LOAD_BITMAP)));
  *p = MSG_LOAD_BITMAP{};
  p->header.Cmd = CMD_ID_LOAD_BMP;
  p->header.msghdr.sema = SEMA_MMC_MISC;
  p->pBitmap = &s.bm;
  p->pFileName = U_UTILS_strdup("/mnt/mmc0/SNAPSHOT/S00001.PNG");
  p->u32RequestID = 1;
  p->pu32LatestRequestID = &latest;
  // Both semaphores are set pending first, so that finding them signalled afterwards is the work
  // of the handler.
  L_SEMA_SetPending(SEMA_MMC_MISC);
  L_SEMA_SetPending(SEMA_VIEW_UPDATE);
  T_MMC_vHandleMessage(&p->header);  // the task frees it (the sanitizer sees a leak otherwise)
  EXPECT_TRUE(testsupport::Signalled(SEMA_MMC_MISC));
  EXPECT_TRUE(testsupport::Signalled(SEMA_VIEW_UPDATE));
  EXPECT_EQ(T_MMC_eGetStatus(), SUCCESS);
  EXPECT_TRUE(s.TopDown() == std::vector<U16>(screen.Pixels(), screen.Pixels() + 800 * 480));
}

// The built-in pictures, decoded by the Python reader for comparison.
std::string PictureRgb(const std::filesystem::path &dir, int (*read)(void *, int, int *), int size) {
  std::string png(static_cast<size_t>(size), '\0');
  int pos = 0;
  // One read with room for the whole picture must give all of it. The position starts at 0 and is
  // passed by address.
  EXPECT_EQ(read(png.data(), size, &pos), size);
  cardoracle::WriteFile(dir / "picture.png", png);
  cardoracle::Python("png-read " + (dir / "picture.png").string() + " " + (dir / "picture.raw").string());
  return cardoracle::ReadFile(dir / "picture.raw");
}

TEST_F(Images, BuiltInPicturesLandAtTheirPlaces) {
  const std::string weather = PictureRgb(root_, U_MMC_nWeatherImageRead, U_MMC_nXMWeatherImageSize());
  // 1,152,000 bytes; Mismatches would index past the end of anything shorter.
  ASSERT_EQ(weather.size(), 800u * 480 * 3);
  Surface w(800, 480);
  T_MMC_vReadWeatherBMP(&w.bm);
  EXPECT_EQ(T_MMC_eGetStatus(), SUCCESS);
  EXPECT_EQ(Mismatches(w, weather), 0);

  const std::string lake = PictureRgb(root_, U_MMC_nShoalmapImageRead, U_MMC_nShoalmapImageSize());
  Surface small(800, 480);
  T_MMC_vReadShoalmapBMP(&small.bm);
  EXPECT_EQ(T_MMC_eGetStatus(), SUCCESS);
  EXPECT_EQ(Mismatches(small, lake), 0) << "at (0, 0)";
  // Larger than the picture on both sides and filled with a third colour, so that both the offset
  // and the painting around the picture can be seen.
  Surface big(900, 700, 0x2222);
  T_MMC_vReadShoalmapBMP(&big.bm);
  EXPECT_EQ(big.Bounds(kBackground, 0, 143).Height(), 144) << "the background below";
  int bad = 0;
  for (U32 r = 0; r < 480; ++r)
    for (U32 x = 0; x < 800; ++x) {
      const size_t i = (static_cast<size_t>(r) * 800 + x) * 3;
      // The picture covers x 35 to 834 and y 144 to 623; its top row lies at y = 144 + 479 = 623.
      bad += big.At(35 + static_cast<S32>(x), 144 + static_cast<S32>(479 - r)) !=
             Rgb565(static_cast<U8>(lake[i]), static_cast<U8>(lake[i + 1]), static_cast<U8>(lake[i + 2]));
    }
  EXPECT_EQ(bad, 0) << "at (35, 144)";
  // Columns 34 and 835 are the direct neighbours of the picture on the left and right. They must
  // hold the background and not the 0x2222 of the surface.
  EXPECT_EQ(big.At(34, 300), kBackground);
  EXPECT_EQ(big.At(835, 300), kBackground);
}

TEST_F(Images, BuiltInPicturesThroughTheMailboxUnderTheirBitmapsLocks) {
  Surface weather(800, 480), lake(800, 480);
  BITMAP *pWeather = &weather.bm;
  auto *w = static_cast<MSG_LOAD_XMWEATHER_IMAGE *>(H_MEMORY_pvMalloc(sizeof(MSG_LOAD_XMWEATHER_IMAGE)));
  *w = MSG_LOAD_XMWEATHER_IMAGE{};
  w->header.Cmd = CMD_ID_LOAD_XMWEATHER_IMAGE;
  // The message points to the bitmap pointer and not to the bitmap, so the handler sees what the
  // pointer holds when it handles the message. The last part of this test uses that with a null
  // pointer.
  w->ppBitmap = &pWeather;
  L_SEMA_SetPending(SEMA_VIEW_UPDATE);
  T_MMC_vHandleMessage(&w->header);
  EXPECT_EQ(T_MMC_eGetStatus(), SUCCESS);
  EXPECT_TRUE(testsupport::Signalled(SEMA_VIEW_UPDATE));
  // A rough check that a picture arrived: fewer than 192,000 pixels have the background colour.
  // The exact pixels are compared in the test above.
  EXPECT_LT(weather.Count(kBackground), 800 * 480 / 2);
  auto *l = static_cast<MSG_LOAD_SHOALMAP_IMAGE *>(H_MEMORY_pvMalloc(sizeof(MSG_LOAD_SHOALMAP_IMAGE)));
  *l = MSG_LOAD_SHOALMAP_IMAGE{};
  l->header.Cmd = CMD_ID_LOAD_SHOALMAP_IMAGE;
  l->pBitmap = &lake.bm;
  T_MMC_vHandleMessage(&l->header);
  EXPECT_EQ(T_MMC_eGetStatus(), SUCCESS);
  EXPECT_LT(lake.Count(kBackground), 800 * 480 / 2);
  // Without a bitmap the weather command decodes nothing.
  pWeather = nullptr;
  // A new message is needed because the handler frees the one it was given.
  w = static_cast<MSG_LOAD_XMWEATHER_IMAGE *>(H_MEMORY_pvMalloc(sizeof(MSG_LOAD_XMWEATHER_IMAGE)));
  *w = MSG_LOAD_XMWEATHER_IMAGE{};
  w->header.Cmd = CMD_ID_LOAD_XMWEATHER_IMAGE;
  w->ppBitmap = &pWeather;
  // A status that a load would replace; finding it unchanged shows that no load took place.
  T_MMC_vSetStatus(BUSY);
  T_MMC_vHandleMessage(&w->header);
  EXPECT_EQ(T_MMC_eGetStatus(), BUSY);
}

}  // namespace
