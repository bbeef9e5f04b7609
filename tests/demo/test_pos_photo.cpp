// "PHOTO" lines: the picture is found on a card or in the program's photo
// folder, requested from the image loader and copied over the view; a loader
// that never answers costs a bounded wait, not the view task's lock for ever.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "demo_fixture.h"
#include "view/t_view.h"
#include "graphics/g_bmp.h"
#include "database/h_database.h"
#include "LSVC/l_sema.h"

namespace {

bool s_bServe = true;
std::string s_lastName;
SEMA s_lastSema;
std::vector<U32> s_picture(G_SCREEN_WIDTH *G_SCREEN_HEIGHT / 2);
constexpr COLOR PHOTO_COLOR = 0x07E0;

}  // namespace

// The image loader as the view task reaches it: a full-screen bitmap filled
// with the picture, then the signal; or, when told to be silent, nothing.
BOOLEAN T_VIEW_bRequestSnapshotImage(BITMAP **ppBitmap, const char *sName, SEMA sema) {
  s_lastName = sName;
  s_lastSema = sema;
  if (!s_bServe) return TRUE;
  if (*ppBitmap == nullptr) {
    *ppBitmap = G_BUFFERS_pCreateFullScreenBitmapHeader();
    (*ppBitmap)->pBuffer = s_picture.data();
  }
  auto *pc = reinterpret_cast<COLOR *>(s_picture.data());
  for (size_t i = 0; i < s_picture.size() * 2; ++i) pc[i] = PHOTO_COLOR;
  L_SEMA_Signal(sema);
  return TRUE;
}

namespace demotest {
namespace {

TEST_F(DemoTest, PhotosAreLoadedShownAndRemoved) {
  H_DATABASE_bUpdateEverythingU32(FCID("TMMC"), 23, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  std::filesystem::create_directories(root_ + "/usr/velmar/posphoto");
  std::ofstream(root_ + "/usr/velmar/posphoto/DOCK.PNG") << "picture";
  std::ofstream(root_ + "/mnt/mmc1/Reel.png") << "picture";
  PutCardScript("CHAPTER Main\nPHOTO dock.png\nPHOTO OFF\nPHOTO Reel.png\nPHOTO slow.png\nWAIT 1\n");
  std::ofstream(root_ + "/mnt/mmc0/SLOW.PNG") << "picture";
  T_KEYBOARD_vSetPOSPhotoTimeout(50);
  T_KEYBOARD_vPOSRunSystem();
  StartScript();
  Tick();  // CHAPTER

  const COLOR bg = 0x1234;
  BITMAP *pScreen = Screen(bg);
  Tick();  // PHOTO dock.png, from the program's photo folder
  EXPECT_EQ(s_lastName, root_ + "/usr/velmar/posphoto/DOCK");
  EXPECT_EQ(s_lastSema, SEMA_SERIAL_KEYBOARD_DISABLE);
  T_KEYBOARD_vDrawPOSMessage(pScreen, nullptr);
  EXPECT_EQ(Pixel(pScreen, 10, 10), PHOTO_COLOR);
  EXPECT_EQ(Pixel(pScreen, 799, 479), PHOTO_COLOR);

  Tick();  // PHOTO OFF
  G_BMP_vSet(pScreen, bg);
  T_KEYBOARD_vDrawPOSMessage(pScreen, nullptr);
  EXPECT_EQ(Pixel(pScreen, 10, 10), bg);

  Tick();  // PHOTO Reel.png: slot 1 keeps the name as written
  EXPECT_EQ(s_lastName, root_ + "/mnt/mmc1/Reel");
  EXPECT_EQ(T_KEYBOARD_sPOSStatus().eError, NO_ERROR);

  // A loader that never answers: the step ends after the bounded wait, the
  // photo is not shown and the script goes on.
  s_bServe = false;
  const U32 n = DelayCount();
  Tick();  // PHOTO slow.png
  EXPECT_EQ(DelayCount(), n + 1);
  EXPECT_EQ(T_KEYBOARD_sPOSStatus().eError, NO_ERROR);
  Tick();
  EXPECT_EQ(LastDelay(), 1000u);
}

}  // namespace
}  // namespace demotest
