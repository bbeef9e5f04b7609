// The recording and playback displays: the banner's blinking, driven tick by
// tick, the playback keys and the speed item as tables, the progress icons and
// speed lists by mode, and the review view's recording and playback screens.
#include <cstring>
#include <string>
#include <vector>

#include "fcid.h"
#include "korvel/t_korvel.h"
#include "system_state.h"
#include "t_view_capture.h"
#include "test_surface.h"
#include "view_fixture.h"

using namespace viewtest;

namespace {
const char *g_pcTrack = "WAKE TRACK 1";
}

// Twelve characters and no terminator, as the autopilot link gives a long name.
void T_KORVEL_vGetActiveStr(char *pacDestStr) { std::memcpy(pacDestStr, g_pcTrack, 12); }

namespace {

class RecPlay : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    UseUnitColoursAndClock();
  }
  void RunSystem() {
    auto *p = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    *p = GENERIC_MESSAGE{};
    p->Cmd = CMD_ID_RUN_SYSTEM;
    T_VIEW_vHandleMessage(p);
    Settle();
  }
  // A view to show banners over, current.
  void Scene() {
    Register(SONAR_VIEW_PRIORITY, USED_BY_NONE, kBlue);
    RunSystem();
    SetView(SONAR_VIEW_PRIORITY);
  }
  // The banner's box on the current screen: its width, 0 when none is shown.
  int BannerWidth() {
    T_VIEW_vHandleRefreshDisplay();
    const Frame &f = g_frames.back();
    int left = 800, right = -1;
    for (int x = 0; x < 800; ++x) {
      if (f.At(x, 460) != kBlue) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    return right < 0 ? 0 : right - left + 1;
  }
  // One second of the banner's timer.
  void Tick() {
    T_VIEW_vHandleSemaphore(SEMA_TIMER_SIM_MSG);
    Settle();
  }
};

TEST_F(RecPlay, TwoRecordingsAlternateTwoSecondsOnThreeOff) {
  Scene();
  SetU32("CSRE", 1);
  SetU32("IPRA", 1);
  Settle();
  const int sonar = BannerWidth();
  EXPECT_GT(sonar, 100) << "the sonar recording shows first";
  // Seconds: shown 2, hidden 3, then the other text; and so on.
  std::vector<int> seen;
  for (int s = 0; s < 10; ++s) {
    Tick();
    seen.push_back(BannerWidth());
  }
  const int track = seen[4];
  EXPECT_GT(track, 0);
  EXPECT_NE(track, sonar);
  EXPECT_EQ(seen, (std::vector<int>{sonar, 0, 0, 0, track, track, 0, 0, 0, sonar}));
  // The autopilot's track ends: only the sonar recording shows.
  SetU32("IPRA", 0);
  Settle();
  for (int s = 0; s < 5; ++s) Tick();
  EXPECT_EQ(BannerWidth(), sonar);
}

TEST_F(RecPlay, TheSimulationBannerBlinksThreeOnEightOffAndGivesWayToARecording) {
  // The view's banner texts come with its registration.
  static const char *kSim[NUMBER_OF_LANGUAGES];
  for (auto &t : kSim) t = "Simulating";
  U_VIEW_bRegisterLayer(&FillLayer, SONAR_VIEW_PRIORITY, USED_BY_NONE, User(SONAR_VIEW_PRIORITY, kBlue), 0, TRUE,
                        nullptr, kSim, nullptr);
  SetU32("CCST", STATE_SIMULATION);
  RunSystem();
  SetView(SONAR_VIEW_PRIORITY);
  const int sim = BannerWidth();
  EXPECT_GT(sim, 50);
  std::vector<int> seen;
  for (int s = 0; s < 12; ++s) {
    Tick();
    seen.push_back(BannerWidth() > 0);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}));
  SetU32("CSRE", 1);
  Settle();
  EXPECT_NE(BannerWidth(), sim) << "the recording's banner instead";
  SetU32("CSRE", 0);
  Settle();
  EXPECT_EQ(BannerWidth(), sim) << "the simulation's banner again";
  // The state ends: so does its banner.
  SetU32("CCST", STATE_NORMAL_RUN);
  Settle();
  EXPECT_EQ(BannerWidth(), 0);
}

TEST_F(RecPlay, PlaybackKeysStepTheMode) {
  struct Row {
    U32 mode, direction, result;  // result 0: refused
  } rows[] = {
      {PLAYBACK_MODE_4XFORWARD, CURSOR_EAST, 0},
      {PLAYBACK_MODE_4XFORWARD, CURSOR_WEST, PLAYBACK_MODE_2XFORWARD},
      {PLAYBACK_MODE_4XREVERSE, CURSOR_WEST, 0},
      {PLAYBACK_MODE_4XREVERSE, CURSOR_EAST, PLAYBACK_MODE_2XREVERSE},
      {PLAYBACK_MODE_PAUSED, CURSOR_EAST, PLAYBACK_MODE_FORWARD_SLOW},
      {PLAYBACK_MODE_PAUSED, CURSOR_WEST, PLAYBACK_MODE_REVERSE_SLOW},
      {PLAYBACK_MODE_PAUSED_BEGIN, CURSOR_EAST, PLAYBACK_MODE_FORWARD_SLOW},
      {PLAYBACK_MODE_PAUSED_BEGIN, CURSOR_WEST, 0},
      {PLAYBACK_MODE_PAUSED_END, CURSOR_WEST, PLAYBACK_MODE_REVERSE_SLOW},
      {PLAYBACK_MODE_PAUSED_END, CURSOR_EAST, 0},
      {PLAYBACK_MODE_END_FILL, CURSOR_EAST, 0},
      {PLAYBACK_MODE_STOP, CURSOR_WEST, 0},
      {PLAYBACK_MODE_FORWARD, CURSOR_NORTH, 0},
  };
  for (const Row &r : rows) {
    SetU32("CPSP", r.mode);
    EXPECT_EQ(T_VIEW_bUpdatePlaybackMode(r.direction), r.result != 0) << r.mode << " " << r.direction;
    EXPECT_EQ(GetU32("CPSP"), r.result != 0 ? r.result : r.mode) << r.mode << " " << r.direction;
  }
}

TEST_F(RecPlay, TheSpeedItemAndTheModeKeepInStep) {
  struct Row {
    U32 cpsp, cpsm;
    bool bModeChanged;  // else the item changed
    U32 wantCpsp, wantCpsm;
  } rows[] = {
      {8, 6, false, 6, 6},                           // pause chosen
      {16, 3, false, 3, 3},                          // a speed chosen at the end
      {16, 6, false, 16, 6},                         // pause chosen while paused at the end: stays there
      {15, 6, false, 15, 6}, {8, 12, false, 8, 12},  // no such choice: nothing
      {9, 6, true, 9, 9},                            // the mode moved: the item follows
      {15, 8, true, 15, 6},                          // paused at the beginning shows pause
      {12, 8, true, 12, 8},                          // filling: nothing
      {7, 7, true, 7, 7},
  };
  for (const Row &r : rows) {
    SetU32("CPSP", r.cpsp);
    SetU32("CPSM", r.cpsm);
    T_VIEW_vUpdatePlaybackSpeedState(r.bModeChanged, !r.bModeChanged);
    EXPECT_EQ(GetU32("CPSP"), r.wantCpsp) << r.cpsp << "/" << r.cpsm;
    EXPECT_EQ(GetU32("CPSM"), r.wantCpsm) << r.cpsp << "/" << r.cpsm;
  }
}

TEST_F(RecPlay, TheSpeedListFollowsTheMode) {
  RunSystem();
  struct Row {
    U32 mode, list, count, first;
  } rows[] = {
      {PLAYBACK_MODE_FORWARD, 0, 11, 1}, {PLAYBACK_MODE_PAUSED_BEGIN, 1, 6, 6},
      {PLAYBACK_MODE_BEGIN, 1, 6, 6},    {PLAYBACK_MODE_PAUSED_END, 2, 6, 1},
      {PLAYBACK_MODE_END, 2, 6, 1},      {PLAYBACK_MODE_END_FILL, 3, 1, 11},
      {PLAYBACK_MODE_RECORD, 0, 11, 1},  {99, 0, 11, 1},  // an unknown mode keeps the list
  };
  for (const Row &r : rows) {
    SetU32("CPSP", r.mode);
    Settle();
    EXPECT_EQ(T_VIEW_u32PlaybackSpeedMenu(), r.list) << r.mode;
    const ICON *const *icons = nullptr;
    const U32 *values = nullptr;
    U32 n = 0;
    T_VIEW_vPlaybackSpeedChoices(r.list, &icons, &values, &n);
    EXPECT_EQ(n, r.count) << r.mode;
    EXPECT_EQ(values[0], r.first) << r.mode;
  }
}

// The review view's panel in the recording and playback states.
class RecPlayScreens : public RecPlay {
 protected:
  void Show(const std::string &name) {
    SetView(CAPTURE_REVIEW_VIEW_PRIORITY);
    T_VIEW_vHandleRefreshDisplay();
    Surface s(800, 480);
    std::memcpy(s.Pixels(), g_frames.back().pixels.data(), 800 * 480 * 2);
    CheckScreen(s.bm, "view", name);
  }
};

TEST_F(RecPlayScreens, ARecordingOnALargeCard) {
  Register(CHART_PLUS_SIDESCAN_VIEW_PRIORITY, USED_BY_NONE, kGreen);
  RunSystem();
  T_VIEW_vSetSRViewState(SR_VIEW_RECORDING);
  Settle();
  auto *p = static_cast<MSG_PING_VIEW_START *>(H_MEMORY_pvMalloc(sizeof(MSG_PING_VIEW_START)));
  *p = MSG_PING_VIEW_START{};
  p->header.Cmd = CMD_ID_PING_START;
  p->u32StartDateTime = 1700000000;
  p->u32CardSizeKB = 62500000;       // a 64 GB card
  p->u32CardAvailableKB = 40000000;  // 38 GB of it free
  std::memcpy(p->sFileName, "R00012", 6);
  T_VIEW_vHandleMessage(&p->header);
  // 250 ms between pings of 2,048 bytes: 125 ms a kilobyte, so that the times
  // of the card pass 32 bits of milliseconds.
  SetU32("CRAV", 250);
  SetU32("CRCP", 260);
  SetU32("CRPB", 2048);
  SetU32("CRTS", 754000);
  SetU32("CRBS", 30 * 1024 * 1024);
  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 5000000, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingS32(FCID("ILON"), -9000000, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_TIMEOUT_NEVER);
  Settle();
  // Remaining: (40,000,000 - 30,720) KB at 125 ms each is 83,269 minutes; the
  // card's whole time 7,812,500,000 ms is 130,208 minutes.
  Show("review_recording_state");
}

TEST_F(RecPlayScreens, APlaybackGoingForward) {
  Register(CHART_PLUS_SIDESCAN_VIEW_PRIORITY, USED_BY_NONE, kGreen);
  RunSystem();
  SONAR_RECORD_THUMB_HEADER h{};
  h.u32NumberOfPings = 3000;
  h.u32PingSizeBytes = 2072;
  h.u32TotalTimeMs = 754000;
  h.u32FirstPingPeriodMs = 250;
  h.u32BeamMask = 3;
  std::snprintf(h.RecordingStartWaypoint.sName, 12, "R00004.SON");
  *g_review.psCurrentThumbnail->recording = h;
  g_review.psCurrentThumbnail->eType = THUMBNAIL_RECORDING_TYPE;
  T_VIEW_vUpdateRecThumbParameters(&h);
  T_VIEW_vSetSRViewState(SR_VIEW_PLAYBACK);
  Settle();
  SetU32("CPSP", PLAYBACK_MODE_2XFORWARD);
  SetU32("CRTS", 300000);
  SetU32("CRBS", 2400 * 1024);
  SetU32("CRCP", 260);
  SetU32("CRAV", 251);
  SetU32("IDTM", 1700000300);
  Settle();
  Show("review_playback_state");
}

}  // namespace
