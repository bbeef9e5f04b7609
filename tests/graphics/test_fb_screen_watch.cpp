// The live viewer's screen: composed again exactly when what the shown page or
// (under the colour key) the graphics plane shows changes, and then the same
// screen as a screenshot gets.
#include <fcntl.h>
#include <linux/omapfb.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "board.h"
#include "Platform/fb_host.h"

namespace {

// Drives HOST_FB_SCREEN_WATCH over plane files and a state file in a test root, and checks when
// Update reports CHANGED, UNCHANGED or FAILED. The fixture's helpers alter the pixels or the state
// between updates, and the watch has to find out from the files. One test compares at every
// update, one relies on the hints between full checks, and one starts with a plane missing.
constexpr U16 kKey = 0x8401;

class ScreenWatchTest : public BoardRoot {
 protected:
  // Writes one 16-bit pixel through the file, at byte offset pixel * 2. A failed ASSERT leaves
  // just this helper, not the calling test.
  void Poke(int fb, U64 pixel, U16 value) {
    const int fd = open((root_ + "/dev/fb" + std::to_string(fb)).c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, &value, 2, static_cast<off_t>(pixel * 2)), 2);
    close(fd);
  }
  // Stores the pixel through a shared mapping instead of a write call, so the file's time need not
  // change at once. The mapping starts at offset 0, which is page aligned for whatever pixel is
  // asked for, and stays valid after the descriptor is closed.
  void Map(int fb, U64 pixel, U16 value) {
    const int fd = open((root_ + "/dev/fb" + std::to_string(fb)).c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    void *p = mmap(nullptr, (pixel + 1) * 2, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    ASSERT_NE(p, MAP_FAILED);
    static_cast<U16 *>(p)[pixel] = value;
    munmap(p, (pixel + 1) * 2);
  }
  // Rewrites the whole state file. yoffset counts rows, so 0, 480 and 960 select pages 0, 1 and 2.
  void State(U32 yoffset, U32 keyType) {
    std::ofstream(root_ + "/dev/fb1.state")
        << "xoffset 0\nyoffset " << yoffset << "\nkey_type " << keyType << "\ntrans_key " << kKey << "\n";
  }
};

}  // namespace

TEST_F(ScreenWatchTest, ComposesAgainOnlyWhenWhatIsShownChanges) {
  constexpr U64 kPage = 800 * 480;
  State(480, OMAPFB_COLOR_KEY_VID_SRC);
  Poke(1, kPage + 10, kKey);  // page 1 lets the graphics plane through at pixel 10
  HOST_FB_SCREEN_WATCH watch(root_, std::chrono::milliseconds(0));  // compares at every update
  std::vector<U16> screen;
  std::string error;
  ASSERT_EQ(watch.Update(screen, error), HOST_FB_SCREEN_WATCH::CHANGED) << error;

  // The cases build on each other and must keep their order. The hidden-page case puts 0x07E0 at
  // pixel 5 of page 0; page 2 later gets the same pixel, which is why the last pan shows an
  // identical picture and counts as UNCHANGED. While the key is on, even graphics pixel 11 counts,
  // though this test gave the key to pixel 10 alone.
  struct {
    const char *what;
    std::function<void()> change;
    HOST_FB_SCREEN_WATCH::Result expected;
  } const cases[] = {
      {"nothing", [] {}, HOST_FB_SCREEN_WATCH::UNCHANGED},
      {"a pixel of the shown page", [&] { Poke(1, kPage + 5, 0xF800); }, HOST_FB_SCREEN_WATCH::CHANGED},
      {"a pixel of a hidden page", [&] { Poke(1, 5, 0x07E0); }, HOST_FB_SCREEN_WATCH::UNCHANGED},
      {"a pixel written through a mapping", [&] { Map(1, kPage + 6, 0x001F); }, HOST_FB_SCREEN_WATCH::CHANGED},
      {"the graphics plane under the key", [&] { Poke(0, 10, 0x001F); }, HOST_FB_SCREEN_WATCH::CHANGED},
      {"the graphics plane elsewhere", [&] { Poke(0, 11, 0x001F); }, HOST_FB_SCREEN_WATCH::CHANGED},
      {"the same state written again", [&] { State(480, OMAPFB_COLOR_KEY_VID_SRC); }, HOST_FB_SCREEN_WATCH::UNCHANGED},
      {"the key switched off", [&] { State(480, OMAPFB_COLOR_KEY_DISABLED); }, HOST_FB_SCREEN_WATCH::CHANGED},
      {"the graphics plane without the key", [&] { Poke(0, 12, 0x001F); }, HOST_FB_SCREEN_WATCH::UNCHANGED},
      {"a pan to page 0", [&] { State(0, OMAPFB_COLOR_KEY_DISABLED); }, HOST_FB_SCREEN_WATCH::CHANGED},
      {"page 2 made the same as page 0", [&] { Poke(1, 2 * kPage + 5, 0x07E0); }, HOST_FB_SCREEN_WATCH::UNCHANGED},
      {"a pan to the same picture", [&] { State(960, OMAPFB_COLOR_KEY_DISABLED); }, HOST_FB_SCREEN_WATCH::UNCHANGED},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_EQ(watch.Update(screen, error), c.expected) << error;
    EXPECT_EQ(watch.Update(screen, error), HOST_FB_SCREEN_WATCH::UNCHANGED) << "changed only once";
    std::vector<U16> shot;
    ASSERT_TRUE(HOST_FB_bComposeScreen(root_, shot, error)) << error;
    EXPECT_EQ(screen, shot);
  }
}

// Between full checks the pixels are compared when a file hints at a change:
// a pan rewrites the state file, a write to a plane file changes its time.
TEST_F(ScreenWatchTest, APanIsSeenAtOnceBetweenFullChecks) {
  State(960, OMAPFB_COLOR_KEY_DISABLED);
  // With an hour between full checks none falls due during the test, so the pan has to be noticed
  // from the files.
  HOST_FB_SCREEN_WATCH watch(root_, std::chrono::hours(1));
  std::vector<U16> screen;
  std::string error;
  ASSERT_EQ(watch.Update(screen, error), HOST_FB_SCREEN_WATCH::CHANGED) << error;
  EXPECT_EQ(watch.Update(screen, error), HOST_FB_SCREEN_WATCH::UNCHANGED);
  // Without this pixel both pages would hold the same picture, and the pan would rightly be
  // UNCHANGED.
  Poke(1, 7, 0xF800);  // page 0 differs from page 2
  State(0, OMAPFB_COLOR_KEY_DISABLED);
  EXPECT_EQ(watch.Update(screen, error), HOST_FB_SCREEN_WATCH::CHANGED) << error;
  EXPECT_EQ(screen[7], 0xF800);
}

TEST_F(ScreenWatchTest, MissingOrShortPlaneFailsAndIsTriedAgain) {
  std::filesystem::remove(root_ + "/dev/fb1");
  HOST_FB_SCREEN_WATCH watch(root_);
  std::vector<U16> screen;
  std::string error;
  EXPECT_EQ(watch.Update(screen, error), HOST_FB_SCREEN_WATCH::FAILED);
  EXPECT_NE(error.find("dev/fb1"), std::string::npos) << error;
  State(480, OMAPFB_COLOR_KEY_DISABLED);
  // Page 1 would take bytes 768000 to 1535999, but the file ends at 768000. The full size below
  // holds four pages, and the same watch object then recovers.
  MakeFile("/dev/fb1", 800 * 480 * 2);  // one page: page 1 lies past its end
  EXPECT_EQ(watch.Update(screen, error), HOST_FB_SCREEN_WATCH::FAILED);
  MakeFile("/dev/fb1", 3072000);
  EXPECT_EQ(watch.Update(screen, error), HOST_FB_SCREEN_WATCH::CHANGED) << error;
}
