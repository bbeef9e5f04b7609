// The unit's executable with damaged, unreadable or shared settings files and
// stopped by signals: it starts, keeps what the files hold, saves on the way
// out, and lets only one unit use a data directory.
#include <gtest/gtest.h>
#include <linux/input.h>
#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "nvr_files.h"
#include "system_unit.h"
#include "build_paths.h"

namespace {

using nvrfile::slotOf;
using systemtest::IsSplash;
using Bytes = std::vector<unsigned char>;

constexpr uint32_t kLayout = 0xFFFFFFF8u;
constexpr uint32_t kDefaultModel = 291;
const char *const kFileNames[] = {"sonar.dat", "personal.dat", "nvr_statbit.dat", "nvr_entries.dat"};

Bytes ReadBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string &path, const Bytes &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class SettingsSystem : public systemtest::SystemUnitTest {
 protected:
  SettingsSystem() : SystemUnitTest(build_paths::VelmarExe(), "settings", "settings-shots", 100) {}

  void SetUp() override {
    SystemUnitTest::SetUp();
    ASSERT_EQ(std::system(("mkdir -p " + DataDir()).c_str()), 0);
  }

  // Settings files of the current layout holding the slots given.
  void WriteSettings(std::map<uint32_t, uint32_t> slots) {
    slots[nvrfile::kNver] = kLayout;
    const nvrfile::Files f = nvrfile::build(slots);
    WriteBytes(DataFile("nvr_entries.dat"), f.entries);
    WriteBytes(DataFile("nvr_statbit.dat"), f.statbit);
  }

  // The stored value of a slot, read from the files by their layout.
  bool Stored(uint32_t slot, uint32_t *pValue) {
    const Bytes statbit = ReadBytes(DataFile("nvr_statbit.dat"));
    const Bytes entries = ReadBytes(DataFile("nvr_entries.dat"));
    if (!nvrfile::bitSet(statbit, slot) || entries.size() < 4 * size_t(slot) + 4) return false;
    *pValue = nvrfile::getU32(entries, 4 * size_t(slot));
    return true;
  }

  // The power-key menu: its rows at the top and the white "Press and hold
  // POWER" band along the bottom of the screen.
  static bool IsPowerMenu(const systemtest::Screen &s) {
    return s.Count(0xFFFF, 0, 0, 799, 18) > 8000 && s.Count(0xD6DF, 355, 280, 600, 400) > 3000;  // the rows' fill
  }

  // Waits until nvr_entries.dat has been left unchanged for quietMs of the
  // unit's time (within 20 s); false when it never was.
  bool WaitForQuietFiles(int quietMs) {
    auto modified = [this] {
      struct stat st {};
      return stat(DataFile("nvr_entries.dat").c_str(), &st) == 0 ? st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec
                                                                  : -1LL;
    };
    constexpr int kStepMs = 100;
    long long last = modified();
    int quiet = 0;
    for (int step = 0; step * RealMs(kStepMs) < 20000; ++step) {
      UnitSleep(kStepMs);
      const long long now = modified();
      quiet = now == last ? quiet + kStepMs : 0;
      last = now;
      if (quiet >= quietMs) return true;
    }
    return false;
  }

  // The first start's quick set-up: the white "Choose settings and EXIT to
  // continue" banner above the light rows of its menu.
  static bool IsQuickSetup(const systemtest::Screen &s) {
    return s.Count(0xFFFF, 240, 352, 720, 376) > 3000 && s.Count(0xD6DF, 360, 140, 600, 250) > 5000;
  }

  // Whether the quick set-up's language box shows another language than it
  // did on the screen given.
  static std::function<bool(const systemtest::Screen &)> LanguageDiffers(const systemtest::Screen &was) {
    return [was](const systemtest::Screen &s) {
      if (!IsQuickSetup(s) || was.empty()) return false;
      for (int y = 258; y <= 277; ++y)
        for (int x = 408; x <= 552; ++x)
          if (s.At(x, y) != was.At(x, y)) return true;
      return false;
    };
  }

  // Whether the power-key menu's background row (the third) shows something
  // else in its value box than it did on the screen given.
  static std::function<bool(const systemtest::Screen &)> BackgroundValueDiffers(const systemtest::Screen &was) {
    return [was](const systemtest::Screen &s) {
      if (s.empty() || was.empty()) return false;
      for (int y = 292; y <= 308; ++y)
        for (int x = 405; x <= 553; ++x)
          if (s.At(x, y) != was.At(x, y)) return true;
      return false;
    };
  }

  // Boots to the splash screen; false (with the log) when it does not come.
  void BootToSplash(const std::vector<std::string> &args = {}) {
    Start(args);
    ASSERT_TRUE(IsSplash(ShotWhen(IsSplash, ""))) << "no splash screen; log:\n" << Log();
  }

  // Boots into the normal state: the splash, then EXIT without the disclaimer.
  void BootToNormalState() {
    BootToSplash({"nodisclaimer"});
    Press(KEY_ESC);
    ASSERT_TRUE(WaitForLog("STARTUP: system state 3")) << Log();
    ASSERT_TRUE(WaitForLog("STARTUP: run system sent to")) << Log();
    // The sonar history saves the settings once when it has taken the stored view.
    ASSERT_TRUE(WaitForLog("T_N_HISTORY: sonar history running")) << Log();
  }

  // Every line of the log that holds text.
  int CountInLog(const std::string &text) {
    const std::string log = Log();
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }
};

}  // namespace

// A bitmap that marks every slot, or random ones: the unit still reaches its
// first screen and powers down on a POWER hold.
TEST_F(SettingsSystem, DamagedBitmapNeitherHangsTheStartNorThePowerDown) {
  std::mt19937 rng(22);
  Bytes random(5836);
  for (unsigned char &b : random) b = static_cast<unsigned char>(rng());
  const struct {
    const char *what;
    Bytes statbit;
  } cases[] = {{"all ones", Bytes(5836, 0xFF)}, {"random", random}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    WriteSettings({{slotOf("SLNG"), 0}, {slotOf("SMDL"), kDefaultModel}});
    WriteBytes(DataFile("nvr_statbit.dat"), c.statbit);
    BootToSplash();
    // One line for the whole bitmap, not one per slot.
    EXPECT_LE(CountInLog("nvr_statbit.dat marks"), 2) << Log();
    Hold(KEY_P, 3600);
    EXPECT_EQ(WaitExit(), 10) << Log();
  }
}

// A value file the unit cannot open: every file is left byte for byte as it
// was, the unit runs on defaults, and says so once.
TEST_F(SettingsSystem, UnopenableValueFileLeavesEveryFileUntouched) {
  WriteSettings({{slotOf("SLNG"), 3}, {slotOf("SMDL"), kDefaultModel}, {slotOf("SSEN"), 1}});
  WriteBytes(DataFile("sonar.dat"), Bytes(508, 0x5A));
  WriteBytes(DataFile("personal.dat"), Bytes(252, 0xA5));
  std::map<std::string, Bytes> before;
  for (const char *name : kFileNames) before[name] = ReadBytes(DataFile(name));
  ASSERT_EQ(chmod(DataFile("nvr_entries.dat").c_str(), 0), 0);
  respectFileModes_ = true;
  clockControl_ = true;
  speedup_ = 4;

  BootToNormalState();
  ASSERT_TRUE(WaitForLog("running on defaults")) << Log();
  // Two seconds of the unit's time: saves asked for meanwhile must not write.
  ASSERT_TRUE(HoldClock()) << Log();
  ASSERT_TRUE(StepClock(2000)) << Log();
  ASSERT_TRUE(RunClock()) << Log();
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 2) << Log();

  for (const char *name : kFileNames) EXPECT_EQ(ReadBytes(DataFile(name)), before[name]) << name;
  EXPECT_EQ(CountInLog("cannot open " + DataFile("nvr_entries.dat")), 1) << Log();
  EXPECT_EQ(CountInLog("running on defaults"), 1) << Log();
}

// Settings files that hold no readable layout version (a value file cut
// short, a bitmap without its bit) are kept aside byte for byte under a name
// that says so, and the log says so once; the unit starts on defaults (with
// the first start's quick set-up), and the language changed there is saved
// and still in the files after a second run.
TEST_F(SettingsSystem, UnreadableSettingsFilesAreKeptAsideAndSavingGoesOn) {
  const struct {
    const char *what;
    bool bCut;  // else the version's bit is cleared
  } cases[] = {{"value file cut short", true}, {"bitmap without the version bit", false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(std::system(("rm -f " + DataDir() + "/nvr_*").c_str()), 0);
    WriteSettings({{slotOf("SLNG"), 3}, {slotOf("SMDL"), kDefaultModel}, {slotOf("SQCD"), 1}});
    if (c.bCut) {
      Bytes entries = ReadBytes(DataFile("nvr_entries.dat"));
      entries.resize(4 * size_t(slotOf("SQCD")) + 4);
      WriteBytes(DataFile("nvr_entries.dat"), entries);
    } else {
      Bytes statbit = ReadBytes(DataFile("nvr_statbit.dat"));
      statbit[4 * 1458] &= 0xFE;
      WriteBytes(DataFile("nvr_statbit.dat"), statbit);
    }
    const Bytes entries = ReadBytes(DataFile("nvr_entries.dat"));
    const Bytes statbit = ReadBytes(DataFile("nvr_statbit.dat"));

    BootToNormalState();
    EXPECT_EQ(CountInLog("hold no readable layout version"), 1) << Log();
    EXPECT_EQ(CountInLog("running on defaults"), 0) << Log();
    EXPECT_EQ(ReadBytes(DataFile("nvr_entries.dat.unreadable")), entries);
    EXPECT_EQ(ReadBytes(DataFile("nvr_statbit.dat.unreadable")), statbit);
    // On defaults the quick set-up menu opens on the language (English);
    // RIGHT chooses another. The language is no row of the files' header,
    // written at once, but goes in with the next whole save: here the one of
    // the stop. A RIGHT the menu did not take is pressed again until the
    // language shown changes.
    const systemtest::Screen opened = ShotWhen(IsQuickSetup, "");
    ASSERT_TRUE(IsQuickSetup(opened)) << Log();
    const systemtest::Screen chosenShot = PressUntil(KEY_RIGHT, LanguageDiffers(opened));
    ASSERT_TRUE(LanguageDiffers(opened)(chosenShot)) << Log();
    kill(pid_, SIGTERM);
    EXPECT_EQ(WaitExit(), 2) << Log();
    uint32_t v = 0;
    ASSERT_TRUE(Stored(slotOf("SLNG"), &v)) << Log();
    EXPECT_NE(v, 0u) << Log();
    const uint32_t chosen = v;

    // A second run: nothing more is set aside, and the language is kept.
    BootToSplash();
    kill(pid_, SIGTERM);
    EXPECT_EQ(WaitExit(), 2) << Log();
    EXPECT_EQ(CountInLog("hold no readable layout version"), 0) << Log();
    EXPECT_FALSE(ReadBytes(DataFile("nvr_entries.dat.unreadable")).empty());
    EXPECT_TRUE(ReadBytes(DataFile("nvr_entries.dat.unreadable.2")).empty());
    ASSERT_TRUE(Stored(slotOf("SLNG"), &v)) << Log();
    EXPECT_EQ(v, chosen);
  }
}

// A setting changed in a menu is in the files after each of the three stop
// signals, which end the unit with status 2. The background colour of the
// power-key menu ('SPAL') is chosen because only a whole save stores it (the
// language, say, is written at once), and nothing here changes the view,
// which would make the sonar history ask for a whole save of its own.
TEST_F(SettingsSystem, StopSignalsSaveTheSettingsAndEndWithStatus2) {
  constexpr uint32_t kWhite = 1, kBlue = 2;
  speedup_ = 4;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    // The quick set-up done, so that POWER opens its menu.
    WriteSettings({{slotOf("SLNG"), 0}, {slotOf("SMDL"), kDefaultModel}, {slotOf("SQCD"), 1}, {slotOf("SPAL"), kWhite}});
    BootToNormalState();
    // The saves asked for while starting write the files (every save writes
    // the header rows) and then leave them alone.
    ASSERT_TRUE(WaitForQuietFiles(2000)) << Log();
    Press(KEY_P);
    const systemtest::Screen opened = ShotWhen(IsPowerMenu, "");
    ASSERT_TRUE(IsPowerMenu(opened)) << Log();
    // From the sonar row down past the light to the background, whose value
    // box then shows; RIGHT turns its White to Blue.
    Press(KEY_DOWN);
    Press(KEY_DOWN);
    const systemtest::Screen selected = ShotWhen(BackgroundValueDiffers(opened), "");
    ASSERT_TRUE(BackgroundValueDiffers(opened)(selected)) << Log();
    Press(KEY_RIGHT);
    ASSERT_TRUE(BackgroundValueDiffers(selected)(ShotWhen(BackgroundValueDiffers(selected), ""))) << Log();
    // Long enough for a write made at once to be in the file.
    UnitSleep(1000);
    uint32_t v = 0;
    ASSERT_TRUE(Stored(slotOf("SPAL"), &v));
    EXPECT_EQ(v, kWhite) << "not saved before the stop; log:\n" << Log();
    kill(pid_, sig);
    EXPECT_EQ(WaitExit(), 2) << Log();
    ASSERT_TRUE(Stored(slotOf("SPAL"), &v)) << Log();
    EXPECT_EQ(v, kBlue) << Log();
    EXPECT_NE(Log().find("ordered shut-down"), std::string::npos) << Log();
  }
}

// A garbage model number in the files is not kept: the default model takes
// its place, also in the files.
TEST_F(SettingsSystem, UnknownModelNumberFallsBackToTheDefault) {
  WriteSettings({{slotOf("SMDL"), 0xFFFFFFFFu}, {slotOf("SLNG"), 0}});
  BootToSplash();
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 2) << Log();
  uint32_t v = 0;
  ASSERT_TRUE(Stored(slotOf("SMDL"), &v)) << Log();
  EXPECT_EQ(v, kDefaultModel);
  EXPECT_NE(Log().find("SMDL"), std::string::npos) << Log();
}

// A second unit on the same data directory ends at once and says why; the
// first one runs on.
TEST_F(SettingsSystem, SecondUnitOnTheDataDirectoryEndsWithStatus1) {
  BootToSplash();
  const std::string secondLog = root_ + "/second.txt";
  const pid_t second = Spawn({}, secondLog, root_ + "/second-err.txt");
  EXPECT_EQ(WaitExitOf(second, 20), 1);
  const std::string text = systemtest::ReadFile(secondLog);
  EXPECT_NE(text.find("another unit already runs on the data directory " + DataDir()), std::string::npos) << text;

  EXPECT_EQ(WaitExitOf(pid_, 1), -1) << "the first unit still runs";
  EXPECT_TRUE(IsSplash(Shot()));
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 2) << Log();
}
