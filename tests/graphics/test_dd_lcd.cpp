// Display output: page states, the flip, task pictures, screen dump, TV out and
// the screenshot of what is shown.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "board.h"
#include "Platform/fb_host.h"
#include "graphics/g_box.h"
#include "graphics/h_display.h"
#include "screen_compare.h"

namespace {

// Page pixels of this colour let the /dev/fb0 picture show through in the dump, the TV merge and
// the screenshot; the overlay must report the same value as its transKey.
constexpr COLOR kKey = 0x8401;
// 384000 pixels of two bytes make 768000 bytes, the size BoardRoot gives fb0 and fb2; fb1 with
// 3072000 bytes holds four such pages.
constexpr size_t kPixels = 800 * 480;

// Pages are handed out as 32-bit words that hold two pixels each, so indexing and pointer
// differences must go through this cast to count pixels.
COLOR *Pixels(U32 *p) { return reinterpret_cast<COLOR *>(p); }

// Reads one screen from the plane's file. The offset counts bytes, not pixels, and whatever a
// short or missing file does not supply stays 0.
std::vector<U16> ReadPlane(const std::string &path, size_t offset = 0) {
  std::vector<U16> v(kPixels);
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(reinterpret_cast<char *>(v.data()), kPixels * 2);
  return v;
}

// Opening for both input and output keeps the file at its length; output alone would truncate it.
// A missing file is not created.
void WritePlane(const std::string &path, const std::vector<U16> &v) {
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  out.write(reinterpret_cast<const char *>(v.data()), static_cast<std::streamsize>(v.size() * 2));
}

}  // namespace

class DisplayTest : public BoardRoot {};

// The overlay has room for 3072000 / 768000 = 4 pages, so the fifth request must give null rather
// than an address past the mapping.
TEST_F(DisplayTest, FourPagesThenNone) {
  H_DISPLAY_vInitScreen(0);
  U32 *pages[5];
  for (auto &p : pages) p = H_DISPLAY_pu32GetDisplayBuffer();
  for (int k = 0; k < 4; ++k) {
    ASSERT_NE(pages[k], nullptr);
    EXPECT_EQ(DD_LCD_eBufferStatus(k), BUFFER_IS_ALLOCATED);
  }
  EXPECT_EQ(pages[4], nullptr);
  // Pages lie back to back: the second starts 384000 pixels after the first.
  EXPECT_EQ(Pixels(pages[1]) - Pixels(pages[0]), static_cast<ptrdiff_t>(kPixels));
  // A freed page is handed out again.
  H_DISPLAY_vFreeDisplayBuffer(pages[2]);
  // All four pages were taken, so the freed one is the sole candidate and the pointer must be
  // identical.
  EXPECT_EQ(H_DISPLAY_pu32GetDisplayBuffer(), pages[2]);
}

TEST_F(DisplayTest, ShowingAPagePansToItAndIdlesTheOldOne) {
  H_DISPLAY_vInitScreen(0);
  U32 *p0 = DD_LCD_pu32GetDisplayBuffer();
  U32 *p1 = DD_LCD_pu32GetDisplayBuffer();
  U32 *p2 = DD_LCD_pu32GetDisplayBuffer();
  DD_LCD_vDisplayScreen(p0);
  EXPECT_EQ(DD_LCD_eBufferStatus(0), BUFFER_IS_ON_DISPLAY);
  DD_LCD_vDisplayScreen(p2);
  EXPECT_EQ(DD_LCD_eBufferStatus(0), BUFFER_IS_IDLE);
  // Page 1 was taken but not shown; a flip between two other pages must leave its state alone.
  EXPECT_EQ(DD_LCD_eBufferStatus(1), BUFFER_IS_ALLOCATED);
  EXPECT_EQ(DD_LCD_eBufferStatus(2), BUFFER_IS_ON_DISPLAY);
  EXPECT_EQ(DD_LCD_pu32GetFrameBufferPointer(), p2);
  HOST_FB_STATE state;
  ASSERT_TRUE(HOST_FB_bReadState(root_, 1, state));
  // Page 2 starts 2 * 480 = 960 rows down the virtual screen.
  EXPECT_EQ(state.yoffset, 960u);
  EXPECT_EQ(state.keyType, 2u);
  EXPECT_EQ(state.transKey, kKey);
  // The page on display is not handed out; the idle page 0 is.
  EXPECT_EQ(DD_LCD_pu32GetDisplayBuffer(), p0);
  // Page 0 has just been taken again, page 1 is still allocated and page 2 is on display, so this
  // call uses up page 3 and the next one finds nothing.
  EXPECT_NE(DD_LCD_pu32GetDisplayBuffer(), p2);
  EXPECT_EQ(DD_LCD_pu32GetDisplayBuffer(), nullptr);
  EXPECT_NE(p1, p2);
}

TEST_F(DisplayTest, ShowingThePageOnDisplayAgainDoesNotFlip) {
  H_DISPLAY_vInitScreen(0);
  U32 *p = DD_LCD_pu32GetDisplayBuffer();
  DD_LCD_vDisplayScreen(p);
  // Taken after the first show, so that the comparisons below measure the second call alone.
  const U32 pans = HOST_FB_u32PanCount(), waits = HOST_FB_u32VsyncCount();
  // An absolute count: it holds only if vertical sync waits are counted from zero for this test.
  EXPECT_EQ(waits, 1u);
  DD_LCD_vDisplayScreen(p);
  EXPECT_EQ(HOST_FB_u32PanCount(), pans);
  EXPECT_EQ(HOST_FB_u32VsyncCount(), waits);
}

// A buffer that is not one of the four pages cannot be panned to, so its pixels are copied into
// the visible page and no flip takes place.
TEST_F(DisplayTest, ATasksOwnPictureIsCopiedIntoThePageOnDisplay) {
  H_DISPLAY_vInitScreen(0);
  U32 *page = DD_LCD_pu32GetDisplayBuffer();
  DD_LCD_vDisplayScreen(page);
  // Exactly one screen in the task's buffer: the sanitizer sees any read beyond it.
  std::vector<U32> own(sizeof(SCREEN_BUFFER) / 4, 0x07E007E0u);
  const U32 pans = HOST_FB_u32PanCount();
  DD_LCD_vDisplayScreen(own.data());
  EXPECT_EQ(Pixels(page)[0], 0x07E0);
  EXPECT_EQ(Pixels(page)[kPixels - 1], 0x07E0);
  // Index 384000 is the first pixel of page 1, still zero from the freshly made file; a copy one
  // pixel too long would change it.
  EXPECT_EQ(Pixels(page)[kPixels], 0x0000) << "the next page is untouched";
  EXPECT_EQ(HOST_FB_u32PanCount(), pans);
  EXPECT_EQ(DD_LCD_eBufferStatus(0), BUFFER_IS_ON_DISPLAY);
  EXPECT_EQ(DD_LCD_eBufferStatus(1), BUFFER_IS_IDLE);
}

TEST_F(DisplayTest, WithoutFrameBufferNothingIsShownAndNothingBreaks) {
  // The device must go before the screen is initialised, since that is when it is opened.
  std::filesystem::remove(root_ + "/dev/fb1");
  H_DISPLAY_vInitScreen(0);
  EXPECT_EQ(H_DISPLAY_pu32GetDisplayBuffer(), nullptr);
  std::vector<U32> own(sizeof(SCREEN_BUFFER) / 4, 0);
  DD_LCD_vDisplayScreen(own.data());
  DD_LCD_vCLS();
  EXPECT_EQ(H_DISPLAY_psbGetFrameBufferPointer(), nullptr);
}

TEST_F(DisplayTest, ClearingShowsABlackPageZero) {
  H_DISPLAY_vInitScreen(0);
  U32 *p0 = DD_LCD_pu32GetDisplayBuffer();
  // The comma operator drops pages 1 and 2 and keeps the third result; with p0 already taken, that
  // is page 3.
  U32 *p3 = (DD_LCD_pu32GetDisplayBuffer(), DD_LCD_pu32GetDisplayBuffer(), DD_LCD_pu32GetDisplayBuffer());
  Pixels(p3)[5] = 0xFFFF;
  DD_LCD_vDisplayScreen(p3);
  H_DISPLAY_vPowerDown();
  // The white pixel was on page 3, so clearing has to wipe the page that was visible as well as
  // switch to page 0.
  EXPECT_EQ(Pixels(p3)[5], 0);
  EXPECT_EQ(DD_LCD_pu32GetFrameBufferPointer(), p0);
}

TEST_F(DisplayTest, ScreenDumpLaysTheOverlayOverThe3DPicture) {
  std::vector<U16> graphics(kPixels);
  // Neighbouring pixels differ (pixel 10 is 310, pixel 11 is 341), so a shifted or misplaced copy
  // fails the comparison.
  for (size_t i = 0; i < kPixels; ++i) graphics[i] = static_cast<U16>(i * 31);
  WritePlane(root_ + "/dev/fb0", graphics);
  H_DISPLAY_vInitScreen(0);
  U32 *page = DD_LCD_pu32GetDisplayBuffer();
  for (size_t i = 0; i < kPixels; ++i) Pixels(page)[i] = kKey;
  DD_LCD_vDisplayScreen(page);
  std::vector<U32> words(sizeof(SCREEN_BUFFER) / 4);
  auto *dump = reinterpret_cast<SCREEN_BUFFER *>(words.data());
  H_DISPLAY_vScreenDump(dump);
  EXPECT_EQ(std::memcmp(words.data(), graphics.data(), sizeof(SCREEN_BUFFER)), 0) << "all key: the 3-D picture";
  // Written straight into the visible page with no further show: the dump must read the page as it
  // is now, and pixel 11, still key colour, must keep giving the 3-D value.
  Pixels(page)[10] = 0xF800;
  H_DISPLAY_vScreenDump(dump);
  EXPECT_EQ(reinterpret_cast<U16 *>(words.data())[10], 0xF800);
  EXPECT_EQ(reinterpret_cast<U16 *>(words.data())[11], graphics[11]);
}

// Needs VELMAR_BUILD_DIR to name the directory that holds velmar-shot; without it the test fails
// instead of being skipped.
TEST_F(DisplayTest, ComposedPageReadsBackThroughTheScreenshotTool) {
  const char *build = std::getenv("VELMAR_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  // The 3-D plane is blue; the page is white with a red box and a window of key colour.
  WritePlane(root_ + "/dev/fb0", std::vector<U16>(kPixels, 0x001F));
  H_DISPLAY_vInitScreen(0);
  // Page 0 is taken and left unused so that the picture lands on page 1; a tool that ignored the
  // pan offset would read the wrong page.
  DD_LCD_pu32GetDisplayBuffer();
  U32 *page = DD_LCD_pu32GetDisplayBuffer();
  BITMAP *screen = G_BUFFERS_pCreateFullScreenBitmapHeader();
  screen->pBuffer = page;
  POINT all{0, 0}, red{10, 10}, window{400, 200};
  G_BOX_vDrawFilled(screen, 0xFFFF, &all, 800, 480);
  G_BOX_vDrawFilled(screen, 0xF800, &red, 100, 50);
  G_BOX_vDrawFilled(screen, kKey, &window, 200, 100);
  H_DISPLAY_vDisplayBitmap(screen);
  G_BUFFERS_vFreeFullScreenBitmapHeader(screen);

  const std::string png = root_ + "/shot.png";
  // The tool runs as a process of its own and is given just the board root, so the picture has to
  // be reachable through the files there.
  ASSERT_EQ(std::system((std::string(build) + "/velmar-shot " + root_ + " " + png).c_str()), 0);
  std::vector<U8> rgb;
  U32 width = 0, height = 0;
  ASSERT_TRUE(screentest::ReadPngRgb(png, rgb, width, height));
  ASSERT_EQ(width, 800u);
  ASSERT_EQ(height, 480u);
  // PNG rows run from the top while drawing coordinates run from the bottom: yUp 10 is row 469, so
  // at(10, 10) reads from byte (469 * 800 + 10) * 3 = 1125630.
  auto at = [&](int x, int yUp) {
    const size_t i = (static_cast<size_t>(479 - yUp) * 800 + x) * 3;
    return std::array<int, 3>{rgb[i], rgb[i + 1], rgb[i + 2]};
  };
  EXPECT_EQ(at(0, 0), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(at(10, 10), (std::array<int, 3>{255, 0, 0}));
  // A box 100 wide and 50 high from (10, 10) ends at (109, 59); x = 110 is already white.
  EXPECT_EQ(at(109, 59), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(at(110, 59), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(at(400, 200), (std::array<int, 3>{0, 0, 255})) << "the 3-D plane shows through the key";
  // The last pixel of the key window, which spans x 400 to 599 and y 200 to 299.
  EXPECT_EQ(at(599, 299), (std::array<int, 3>{0, 0, 255}));
  EXPECT_EQ(at(600, 300), (std::array<int, 3>{255, 255, 255}));
}

TEST_F(DisplayTest, TvOutMergesFromTheSixteenthFrame) {
  std::vector<U16> graphics(kPixels, 0x001F);
  WritePlane(root_ + "/dev/fb0", graphics);
  H_DISPLAY_vInitScreen(0);
  U32 *page = DD_LCD_pu32GetDisplayBuffer();
  // The first 1000 pixels are key colour and the rest red, so the merge must change source exactly
  // between pixels 999 and 1000.
  for (size_t i = 0; i < kPixels; ++i) Pixels(page)[i] = i < 1000 ? kKey : 0xF800;
  H_DISPLAY_vChangeVideoOutMode(M_VIDEO_MODE_PAL_N);
  EXPECT_NE(Read("/tmp/commands.log").find("omap_dss2_venc.sh on pal\n"), std::string::npos);
  // Showing the same page again does not flip, yet each call still counts as a frame for TV out.
  for (int frame = 1; frame <= 15; ++frame) DD_LCD_vDisplayScreen(page);
  EXPECT_EQ(ReadPlane(root_ + "/dev/fb2")[5000], 0) << "nothing in the first 15 frames";
  DD_LCD_vDisplayScreen(page);
  const auto tv = ReadPlane(root_ + "/dev/fb2");
  EXPECT_EQ(tv[0], 0x001F);
  EXPECT_EQ(tv[999], 0x001F);
  EXPECT_EQ(tv[1000], 0xF800);
  EXPECT_EQ(tv[kPixels - 1], 0xF800);
  H_DISPLAY_vChangeVideoOutMode(M_VIDEO_MODE_LCD);
  EXPECT_NE(Read("/tmp/commands.log").find("omap_dss2_venc.sh off\n"), std::string::npos);
}

TEST_F(DisplayTest, VideoModeCommands) {
  const std::pair<VIDEO_MODE, const char *> modes[] = {
      {M_VIDEO_MODE_NTSC, "on ntsc"},   {M_VIDEO_MODE_NTSC_J, "on ntsc-j"}, {M_VIDEO_MODE_PAL, "on pal"},
      {M_VIDEO_MODE_PAL_M, "on pal-m"}, {M_VIDEO_MODE_LCD, "off"},          {M_VIDEO_MODE_COUNT, "off"}};
  std::string expected;
  for (const auto &[mode, words] : modes) {
    DD_LCD_vChangeVideoMode(mode);
    expected += std::string("omap_dss2_venc.sh ") + words + "\n";
  }
  const std::string log = Read("/tmp/commands.log");
  size_t from = 0;
  // Each search starts behind the previous hit, which checks the order and makes the two "off"
  // commands match separate lines. The newline in the search text keeps "on pal" from matching "on
  // pal-m".
  for (const auto &[mode, words] : modes) {
    const size_t at = log.find(std::string("omap_dss2_venc.sh ") + words + "\n", from);
    ASSERT_NE(at, std::string::npos) << words;
    from = at + 1;
  }
}

TEST_F(DisplayTest, AFailedTvCommandIsLogged) {
  // The command log lives in this directory; without it the command cannot write its log and
  // fails.
  std::filesystem::remove_all(root_ + "/tmp");
  testing::internal::CaptureStdout();
  DD_LCD_vChangeVideoMode(M_VIDEO_MODE_NTSC);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("omap_dss2_venc.sh on ntsc\" failed"), std::string::npos) << out;
}

TEST_F(DisplayTest, TvOutSwitchesOffWhenAPlaneCannotBeMapped) {
  std::filesystem::remove(root_ + "/dev/fb2");
  H_DISPLAY_vInitScreen(0);
  U32 *page = DD_LCD_pu32GetDisplayBuffer();
  H_DISPLAY_vChangeVideoOutMode(M_VIDEO_MODE_NTSC);
  testing::internal::CaptureStdout();
  // One frame is enough: the planes are mapped at the first show after TV out is switched on, not
  // at the sixteenth.
  DD_LCD_vDisplayScreen(page);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("TV out switched off"), std::string::npos) << out;
  // Once the plane is there, frames are still not merged until TV out is asked for again.
  MakeFile("/dev/fb2", 768000);
  for (size_t i = 0; i < kPixels; ++i) Pixels(page)[i] = 0xFFFF;
  // Twenty frames are more than the 15 that pass before merging, so white would have reached the
  // plane if TV out were still on.
  for (int frame = 0; frame < 20; ++frame) DD_LCD_vDisplayScreen(page);
  EXPECT_EQ(ReadPlane(root_ + "/dev/fb2")[0], 0);
}

TEST_F(DisplayTest, CableDetection) {
  const std::string detect = "/sys/devices/platform/omapdss/display2/venc_tv_detect";
  EXPECT_FALSE(H_DISPLAY_bCheckVideoOutPort());
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // check reads it.
  std::ofstream(root_ + detect) << "1\n";
  EXPECT_TRUE(H_DISPLAY_bCheckVideoOutPort());
  std::ofstream(root_ + detect) << "0\n";
  EXPECT_FALSE(H_DISPLAY_bCheckVideoOutPort());
  // Opening for output empties the file; an empty answer counts as no cable, as does the missing
  // file at the start.
  std::ofstream(root_ + detect).close();
  EXPECT_FALSE(H_DISPLAY_bCheckVideoOutPort());
}

TEST_F(DisplayTest, OnlyOurOwnChildrenAreReaped) {
  H_DISPLAY_vInitScreen(0);
  U32 *page = DD_LCD_pu32GetDisplayBuffer();
  const pid_t foreign = fork();
  // _exit ends the child at once, without running the test program's exit handlers or the
  // remaining tests a second time. Code 7 identifies it later.
  if (foreign == 0) _exit(7);
  const pid_t ours = fork();
  if (ours == 0) _exit(0);
  DD_LCD_vAdoptChild(ours);
  // Give both time to finish, then show frames.
  for (int i = 0; i < 200; ++i) {
    siginfo_t info{};
    // WNOWAIT leaves a finished child waitable, so this polling does not reap it itself. With
    // WNOHANG the call also returns 0 when nothing has ended, hence the si_pid checks. The loop
    // gives up after 200 * 5 ms, about a second.
    if (waitid(P_PID, static_cast<id_t>(foreign), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == foreign &&
        waitid(P_PID, static_cast<id_t>(ours), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == ours)
      break;
    usleep(5000);
  }
  for (int frame = 0; frame < 3; ++frame) DD_LCD_vDisplayScreen(page);
  int status = 0;
  // -1 means there is no such child any more; 0 would mean it is still running, and its pid that
  // nobody had reaped it.
  EXPECT_EQ(waitpid(ours, &status, WNOHANG), -1) << "our finished child was reaped";
  ASSERT_EQ(waitpid(foreign, &status, 0), foreign) << "another's child is left to its parent";
  EXPECT_EQ(WEXITSTATUS(status), 7);
}

// A frame buffer that is missing or shorter than a frame is named in the log
// with the size it needs, and never mapped: a write past its end would fault.
struct ShortFrameBuffer {
  // Becomes the test's name suffix, so it must be unique and made of letters, digits or
  // underscores.
  const char *name;
  const char *device;
  long size;  // -1: missing
  // A part of the expected log text, looked for anywhere in the captured output.
  const char *line;
};

class ShortFrameBufferTest : public BoardRoot, public ::testing::WithParamInterface<ShortFrameBuffer> {};

TEST_P(ShortFrameBufferTest, IsRefusedWithTheSizeItNeeds) {
  const ShortFrameBuffer &c = GetParam();
  if (c.size < 0) {
    std::filesystem::remove(root_ + c.device);
  } else {
    MakeFile(c.device, static_cast<size_t>(c.size));
  }
  testing::internal::CaptureStdout();
  H_DISPLAY_vInitScreen(0);
  U32 *page = DD_LCD_pu32GetDisplayBuffer();
  // A refused overlay gives no page, and its message is already out. The two TV planes are first
  // examined when a frame is shown with TV out on, so those cases need these extra steps.
  if (page != nullptr) {
    H_DISPLAY_vChangeVideoOutMode(M_VIDEO_MODE_NTSC);
    DD_LCD_vDisplayScreen(page);
  }
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(c.line), std::string::npos) << out;
  // Checked both ways: a bad overlay leaves no pages, while a bad fb0 or fb2 must not stop the LCD
  // from getting one.
  EXPECT_EQ(page == nullptr, std::string(c.device) == "/dev/fb1");
}

// The sizes 3071999 and 767999 are one byte short of what is needed, so they test the exact limit.
INSTANTIATE_TEST_SUITE_P(
    Planes, ShortFrameBufferTest,
    ::testing::Values(
        ShortFrameBuffer{"OverlayMissing", "/dev/fb1", -1,
                         "display: cannot open /dev/fb1 (No such file or directory), the overlay frame buffer of "
                         "3072000 bytes"},
        ShortFrameBuffer{"OverlayShort", "/dev/fb1", 3071999,
                         "display: /dev/fb1 takes no 800 x 480 mode with 4 pages (3072000 bytes"},
        ShortFrameBuffer{"TvPlaneShort", "/dev/fb2", 767999,
                         "TV out: /dev/fb2 holds 767999 bytes, a frame needs 768000; not mapped"},
        ShortFrameBuffer{"GraphicsPlaneShort", "/dev/fb0", 1000,
                         "TV out: /dev/fb0 holds 1000 bytes, a frame needs 768000; not mapped"}),
    [](const ::testing::TestParamInfo<ShortFrameBuffer> &info) { return std::string(info.param.name); });
