// The shop demonstration in the unit's executable: a unit that has left the
// factory (a serial number is stored) and finds no transducer starts in the
// point-of-sale state; the keyboard task then plays the built-in tutorial,
// whose first balloon is read back through the screenshot tool. Screenshots
// are kept in <build>/demo-shots/.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "settings/h_nvram.h"
#include "system_unit.h"
#include "settings/t_nvram.h"
#include "build_paths.h"

namespace {

using systemtest::Screen;

constexpr uint16_t kWhite = 0xFFFF, kBlack = 0x0000;

// The script's first balloon ("BALLOON 275 200 420 4"): a white edge, a black
// rim 8 pixels wide, a white face of 420 by 126 pixels with black writing, and
// the black bar under the title.
bool IsWelcomeBalloon(const Screen &s) {
  const int rows = 290 - 230 + 1;
  return s.Count(kWhite, 275, 230, 275, 290) == rows &&              // outer edge, left
         s.Count(kBlack, 277, 230, 282, 290) == 6 * rows &&          // rim, left
         s.Count(kBlack, 705, 230, 710, 290) == 6 * rows &&          // rim, right
         s.Count(kWhite, 712, 230, 712, 290) == rows &&              // outer edge, right
         s.Count(kBlack, 290, 306, 690, 308) == 401 * 3 &&           // title bar
         s.Count(kWhite, 286, 212, 700, 300) > 415 * 89 * 7 / 10 &&  // the face
         s.Count(kBlack, 286, 212, 700, 300) > 300;                  // its text
}

class PosSystem : public systemtest::SystemUnitTest {
 protected:
  // No key is pressed: the unit's clock runs ten times faster through the
  // splash's wait and the tutorial's preamble.
  PosSystem() : SystemUnitTest(build_paths::VelmarExe(), "pos", "demo-shots", 100) { speedup_ = 10; }

  // Stores a programmed serial number in the unit's settings files, as the
  // factory leaves it; done in a child, whose settings module is then gone.
  void StoreSerialNumber() {
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("VELMAR_ROOT", root_.c_str(), 1);
      setenv("VELMAR_CWD", (root_ + "/usr/velmar").c_str(), 1);
      H_NVRAM_eInit();
      bool bOk = true;
      for (const auto &[id, value] : {std::pair{FCID("NVER"), NVR_LAYOUT_VERSION}, std::pair{FCID("SENU"), 1234u}}) {
        NVR_ENTRY entry{};
        entry.id = id;
        entry.data.u32Val = value;
        bOk = bOk && H_NVRAM_bWriteFCID(&entry) != FALSE;
      }
      H_NVRAM_vFlashWriteBack();
      H_NVRAM_vCloseFiles();
      _exit(bOk ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
};

}  // namespace

// Without a key the start-up timer starts the point-of-sale state (it has no
// disclaimer); after the tutorial's view-key preamble (five presses, ten
// seconds apart, each sent to the task registered for the view key) the first
// balloon of the built-in script is shown.
TEST_F(PosSystem, BuiltInTutorialShowsItsFirstBalloon) {
  StoreSerialNumber();
  Start({"fake_transducer"});
  ASSERT_TRUE(WaitForLog("STARTUP: system state 6", 60)) << Log();
  const Screen s = ShotWhen(IsWelcomeBalloon, "pos-welcome-balloon.png", 150);
  ASSERT_TRUE(IsWelcomeBalloon(s)) << "no balloon; log:\n" << Log();
  EXPECT_EQ(Log().find("demo: nobody takes key"), std::string::npos) << Log();
}
