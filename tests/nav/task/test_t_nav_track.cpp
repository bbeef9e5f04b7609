// Current-track recording: the interval and spacing rule, the fix, contour
// following and its break mark, memory and ring files by state, a busy lock,
// playing back backwards, the memory warning and its screen, and the user's
// commands (start, stop, save, clear and the two dialogs).
#include <algorithm>
#include <filesystem>
#include <thread>

#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "info/t_info.h"
#include "menu/menu_priority.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_twr.h"
#include "nav_task_support.h"
#include "neighbour_mailboxes.h"
#include "test_surface.h"
#include "texts/text_tables.h"

namespace {

// Starting point of the tests. The boat moves by changing y alone, and North() takes its scale
// from this y, so steps hold for this latitude only.
const POINT kStart{-117220, 6532084};

// Fixture that drives the recorder through its own state: the tests read and set the navtask
// variables directly, and Track() refers to the live track, not a copy.
class NavTrack : public NavTask {
 protected:
  // The defaults let a 10 m move record on every step: IPFI at 2 counts as a fix, the interval
  // SNTI is 1 and the spacing SNTD is 5 m. A test then changes only the setting it is about.
  void SetUp() override {
    NavTask::SetUp();
    SetU32("IPFI", 2);
    SetS32("SNTI", 1);
    SetFloat("SNTD", 5.0f);
  }
  static TRACK &Track() { return navtask::s_CurrentTrack; }
  static U16 Count() { return Track().sHeader.u16Count; }
  // Mercator metres for ground metres northwards at the start's latitude.
  static S32 North(double dMetres) { return static_cast<S32>(dMetres * U_NAV_u16ScalingMMPerKm(kStart.y) / 1024.0); }
  // One call is one recording step. The tests count calls and read no clock, so an interval of 5
  // means every fifth call.
  static void Record(POINT p) { navtask::vTrackStep(p); }
  // Gives 0 for a missing or unreadable file as well as for an empty one, so a result of 0 doesn't
  // tell these apart.
  static uintmax_t RingSize() {
    std::error_code ec;
    const uintmax_t n = std::filesystem::file_size(NAVF_sPath("cr_track/track.2"), ec);
    return ec ? 0 : n;
  }
  // Fills the track with n points without recording them.
  static void Fill(U32 n) {
    // With the power-on gap switched off no extra marker entries go in, so the count is exactly n.
    // Adding directly also bypasses vTrackStep, and with it the interval, the spacing and the
    // memory warning.
    navtask::s_bAddPowerOnGapPoint = FALSE;
    for (U32 i = 0; i < n; ++i)
      U_NAV_vAddTrackPoint(&Track(), {kStart.x, kStart.y + static_cast<S32>(i) * 20}, 0, FALSE);
  }
  static POINT Last() { return Track().sHeader.ptLast; }
};

TEST_F(NavTrack, StandingStillRecordsOnePointMovingOnePerSecond) {
  // The empty track takes the first call; the other nine are 0 m from that point and fail the
  // spacing of 5 m.
  for (int i = 0; i < 10; ++i) Record(kStart);
  EXPECT_EQ(Count(), 1u);
  POINT p = kStart;
  for (int i = 1; i <= 10; ++i) {
    // 10 m is beyond the spacing and the interval is 1, so each move adds one point and the loop
    // ends at 11.
    p.y += North(10.0);
    Record(p);
    EXPECT_EQ(Count(), 1u + i);
  }
  // Closer than the spacing: no point, and the counter goes on counting.
  p.y += North(4.0);
  Record(p);
  EXPECT_EQ(Count(), 11u);
}

TEST_F(NavTrack, IntervalOfFiveSecondsAndACounterThatWaitsForThePoint) {
  SetS32("SNTI", 5);
  POINT p = kStart;
  std::vector<int> taken;
  for (int step = 1; step <= 20; ++step) {
    // Every step moves far enough, so the counter alone decides. Even the first point of the empty
    // track waits for step 5.
    p.y += North(10.0);
    const U16 before = Count();
    Record(p);
    if (Count() != before) taken.push_back(step);
  }
  EXPECT_EQ(taken, (std::vector<int>{5, 10, 15, 20}));
  // Standing still for 12 s: no point; the first move is taken at once.
  for (int step = 0; step < 12; ++step) Record(p);
  // Step 20 recorded this very position, so standing here fails the spacing. The refusals don't
  // reset the counter; after 12 steps it is past 5, which is why the next move needs no further
  // wait.
  EXPECT_EQ(Count(), 4u);
  p.y += North(10.0);
  Record(p);
  EXPECT_EQ(Count(), 5u);
}

TEST_F(NavTrack, NoPointWithoutAFixOrAnIntervalOrWhileStopped) {
  // A missing entry and a stored 0 are tried separately, since both have to count as no fix.
  H_DATABASE_vDeleteEntry(FCID("IPFI"));
  Record(kStart);
  SetU32("IPFI", 0);
  Record(kStart);
  EXPECT_EQ(Count(), 0u);
  SetU32("IPFI", 2);
  // A missing interval stops recording altogether, unlike a stored 0 or negative one, which counts
  // as one second.
  H_DATABASE_vDeleteEntry(FCID("SNTI"));
  Record(kStart);
  EXPECT_EQ(Count(), 0u);
  SetS32("SNTI", 1);
  // Sets the flag alone. T_NAV_vStopTrack would also empty the track, and the count of 0 would
  // then prove nothing.
  navtask::s_bTrackEnable = FALSE;
  Record(kStart);
  EXPECT_EQ(Count(), 0u);
  navtask::s_bTrackEnable = TRUE;
  // The same position is taken once the conditions are met, so the zeros above came from them and
  // not from the position.
  Record(kStart);
  EXPECT_EQ(Count(), 1u);
}

// A damaged interval (0 or negative) records once a second and raises no
// memory warning for a track that is far from full.
TEST_F(NavTrack, ADamagedIntervalCountsAsOneSecond) {
  for (S32 interval : {0, -5}) {
    // Both values start from an empty track, so the expected count is 3 each time.
    U_NAV_vClearTrack(&Track().sHeader);
    SetS32("SNTI", interval);
    POINT p = kStart;
    for (int i = 0; i < 3; ++i, p.y += North(10.0)) Record(p);
    EXPECT_EQ(Count(), 3u) << interval;
    EXPECT_FALSE(navtask::s_bTrackingMemoryWarning) << interval;
  }
}

TEST_F(NavTrack, ContourFollowingRecordsNothingThenABreak) {
  POINT p = kStart;
  Record(p);
  p.y += North(10.0);
  Record(p);
  // IPMD at 9 is the contour following of this test. The five moves make 50 m in all, enough for
  // five points in any other mode.
  SetU32("IPMD", 9);
  for (int i = 0; i < 5; ++i) {
    p.y += North(10.0);
    Record(p);
  }
  EXPECT_EQ(Count(), 2u);
  SetU32("IPMD", 0);
  p.y += North(10.0);
  Record(p);
  EXPECT_EQ(Count(), 5u) << "a marker pair and the step";
  // The scan keeps its place in it, which must start at 0. It folds the marker pair and the step
  // after it into one TRACKPOINT_GAP, so five stored entries come back as three kinds, and pt is
  // left at the last position.
  U16 it = 0, depth = 0;
  POINT pt{};
  std::vector<TRACKPOINT_TYPE> kinds;
  for (TRACKPOINT_TYPE t; (t = U_NAV_eScanTrack(&Track(), &it, &pt, &depth)) != TRACKPOINT_INVALID;) kinds.push_back(t);
  EXPECT_EQ(kinds, (std::vector<TRACKPOINT_TYPE>{TRACKPOINT_NORMAL, TRACKPOINT_NORMAL, TRACKPOINT_GAP}));
  EXPECT_EQ(pt.y, p.y);
}

TEST_F(NavTrack, RingFilesOnlyInTheNormalRunState) {
  // Outside the normal run state the track still grows in memory, but nothing reaches the ring
  // file.
  SetState(STATE_SIMULATION);
  POINT p = kStart;
  for (int i = 0; i < 5; ++i, p.y += North(10.0)) Record(p);
  EXPECT_EQ(Count(), 5u);
  EXPECT_EQ(RingSize(), 0u);

  // The five simulated points must go first, or the next move would be stored as a step of the old
  // track and not as a new start point.
  U_NAV_vClearTrack(&Track().sHeader);
  SetState(STATE_NORMAL_RUN);
  SetFloat("IDEP", 12.5f);
  for (int i = 0; i < 5; ++i, p.y += North(10.0)) Record(p);
  // The start point takes 10 bytes and each later step 6, so five points make 10 + 24 = 34.
  EXPECT_EQ(RingSize(), 10u + 4 * 6u) << "the start point and four steps";
  // What the files hold comes back as the same track.
  TRACK replay{};
  T_NAV_NVRAM_vScanCurrentTrack(&replay);
  EXPECT_EQ(replay.sHeader.u16Count, 5u);
  EXPECT_EQ(replay.sHeader.ptLast.y, Last().y);
  // Depth is kept in hundredths: the 12.5 stored in IDEP comes back from the file as 1250.
  EXPECT_EQ(replay.aDelta[replay.sHeader.u16FirstDelta].u16Depth, 1250u);
}

TEST_F(NavTrack, PointIsLostWhileAnotherTaskHoldsTheNavigationLock) {
  Record(kStart);
  // held is set only once the other thread owns the lock, so the step below can't run too early;
  // release keeps the lock taken until that step has returned.
  std::atomic<bool> held{false}, release{false};
  std::thread other([&] {
    L_MUTEX_LockWait(RES_NAV_DATA);
    held = true;
    while (!release) std::this_thread::yield();
    L_MUTEX_Unlock(RES_NAV_DATA);
  });
  while (!held) std::this_thread::yield();
  POINT p{kStart.x, kStart.y + North(10.0)};
  // This must return without waiting for the lock: release is set only afterwards, so a blocking
  // wait here would hang the test.
  Record(p);
  release = true;
  other.join();
  EXPECT_EQ(Count(), 1u) << "the point is lost";
  EXPECT_EQ(navtask::s_nTrackTickCounter, 0) << "and the interval starts again";
  p.y += North(10.0);
  // With the interval at 1 the restarted counter is due again on this step, so just one point is
  // missing.
  Record(p);
  EXPECT_EQ(Count(), 2u);
}

TEST_F(NavTrack, PlayingBackwardsCutsTheTrackBackToTheBoat) {
  POINT p = kStart;
  // The points lie 0, 10, 20, 30, 40 and 50 m north of the start.
  for (int i = 0; i < 6; ++i, p.y += North(10.0)) Record(p);
  ASSERT_EQ(Count(), 6u);
  SetState(STATE_PLAYBACK);
  SetU32("CPSP", 3);
  // The boat is one unit beyond the third point, so the later ones lie ahead of it and are cut.
  // Doubling North(10.0) repeats the rounding of the steps above, which North(20.0) might not.
  Record({kStart.x, kStart.y + 2 * North(10.0) + 1});
  EXPECT_LT(Count(), 6u);
  const U16 cut = Count();
  SetU32("CPSP", 1);  // forwards: nothing is cut, and nothing added while standing
  Record({kStart.x, kStart.y + 2 * North(10.0) + 1});
  EXPECT_GE(Count(), cut);
}

// The warning of the ring running full: at 21,237 points with an interval of
// one second, on screen for ten recording steps, once until re-armed.
TEST_F(NavTrack, MemoryWarningShowsForTenStepsOnce) {
  testsupport::PublishKeyboardAndView();
  // One short of the limit. The first step stores point 21237 and raises nothing; the warning
  // comes with the step after it.
  Fill(21236);
  POINT p = Last();
  // p is captured by reference, so every call goes another 10 m on and always meets the spacing.
  auto step = [&] {
    p.y += North(10.0);
    Record(p);
  };
  step();
  EXPECT_EQ(Count(), 21237u);
  EXPECT_TRUE(testsupport::LayerRequests([](const MSG_REGISTER_LAYER &) {}).empty());
  step();
  // LayerRequests takes the requests it returns, so each call sees only those made since the last
  // one. A layer being removed is listed as a negative number.
  std::vector<int> layers = testsupport::LayerRequests([](const MSG_REGISTER_LAYER &r) {
    EXPECT_EQ(r.where_used, USED_BY_ALL);
    EXPECT_EQ(r.pDrawFunction, &T_NAV_vTrackMemoryWarning);
  });
  EXPECT_EQ(layers, std::vector<int>{INFO_TRACKING_MEMORY_WARNING_LAYER});
  U32 keys = 0;
  testsupport::TakeKeyRequests(
      [&](const MSG_REGISTER_FOR_KEYS &r) {
        keys = r.keys;
        EXPECT_EQ(r.mailbox, M_NAV);
      },
      [](const MSG_UNREGISTER_FOR_KEYS &) {});
  EXPECT_EQ(keys, KEY_BIT_EXIT);
  // Nine further steps leave the warning up and the tenth takes it down, the step that raised it
  // not counted.
  for (int i = 1; i < 10; ++i) step();
  EXPECT_TRUE(navtask::s_bTrackingMemoryWarningDisplayed) << "nine steps after";
  step();
  EXPECT_FALSE(navtask::s_bTrackingMemoryWarningDisplayed) << "ten steps after";
  layers = testsupport::LayerRequests([](const MSG_REGISTER_LAYER &) {});
  EXPECT_EQ(layers, std::vector<int>{-INFO_TRACKING_MEMORY_WARNING_LAYER});
  // The track is still over the limit, but s_bTrackingMemoryWarning stays set and keeps the
  // warning from coming back.
  for (int i = 0; i < 5; ++i) step();
  EXPECT_TRUE(testsupport::LayerRequests([](const MSG_REGISTER_LAYER &) {}).empty()) << "raised once";
  // Empties the mailbox of whatever came in after TakeKeyRequests, so that it isn't left for a
  // later test.
  testsupport::Drain(testsupport::kKeyboardMbox);
}

TEST_F(NavTrack, MemoryWarningAtAThirtySecondIntervalAndAKeyTakesItAway) {
  SetS32("SNTI", 30);
  // At 30 seconds the limit is 21817 points, 580 more than at one second, and this stops one short
  // of it.
  Fill(21816);
  POINT p = Last();
  // Makes the next call the thirtieth of the interval, which saves 29 idle steps. Recording starts
  // the counter again, so it is set once more before the second point.
  navtask::s_nTrackTickCounter = 29;
  p.y += North(10.0);
  Record(p);
  EXPECT_EQ(Count(), 21817u);
  EXPECT_FALSE(navtask::s_bTrackingMemoryWarning);
  navtask::s_nTrackTickCounter = 29;
  p.y += North(10.0);
  Record(p);
  EXPECT_TRUE(navtask::s_bTrackingMemoryWarningDisplayed);
  MSG_KEY_CHANGE key{};
  key.key = KEY_BIT_EXIT;
  key.state = KEY_DOWN;
  T_NAV_vHandleKeys(&key);
  EXPECT_FALSE(navtask::s_bTrackingMemoryWarningDisplayed);
  EXPECT_TRUE(navtask::s_bTrackingMemoryWarning) << "not raised again until re-armed";
}

TEST_F(NavTrack, MemoryWarningScreen) {
  Surface s(800, 480, 0x2945);
  T_NAV_vTrackMemoryWarning(&s.bm, nullptr);
  CheckScreen(s.bm, "nav", "track_memory_warning");
}

// The text is wider than any pane: the box takes the pane less a pixel on
// each side, centred in it, so its left edge is at 1 and its right at pane - 2.
TEST_F(NavTrack, AMemoryWarningWiderThanThePaneIsTwoPixelsNarrower) {
  for (U32 width : {800u, 399u, 250u}) {
    Surface s(width, 480, 0x2945);
    T_NAV_vTrackMemoryWarning(&s.bm, nullptr);
    // Starting values that any drawn pixel replaces. If nothing were drawn, left would stay at the
    // width and the check would fail.
    S32 left = S32(width), right = -1;
    for (S32 y = 0; y < 480; ++y) {
      for (S32 x = 0; x < S32(width); ++x) {
        // Any pixel that differs from the background counts as part of the box. For the pane of
        // 250 the columns run from 1 to 248, a width of 248.
        if (s.At(x, y) != 0x2945) left = std::min(left, x), right = std::max(right, x);
      }
    }
    EXPECT_EQ(left, 1) << width;
    EXPECT_EQ(right, S32(width) - 2) << width;
  }
}

TEST_F(NavTrack, SaveNamesTheTrackByTheClockAndEmptiesIt) {
  POINT p = kStart;
  for (int i = 0; i < 4; ++i, p.y += North(10.0)) Record(p);
  // Copied before saving, because the save empties the current track and this has to be compared
  // with the header in the slot.
  const POINT last = Last();
  // These settings fix the format, time zone and daylight saving, on which the text of the name
  // depends; with them 1213461000 reads 06/14/08 16:30.
  SetU32("SITF", 4);
  SetU32("SIDF", 0);
  SetS32("SLTZ", 0);
  SetU32("SDST", 0);
  H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), 1213461000, P_NORMAL, D_DATETIME, nullptr, DB_TIMEOUT_NEVER);
  T_NAV_vSaveCurrentTrack();
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_GOOD));
  char name[32] = "";
  U16 count = 0;
  U32 date = 0;
  T_NAV_vCopyTrackInfo(0, name, sizeof name, &count, &date);
  char t[32] = "", d[32] = "";
  // The first comparison ties the name to the common formatter, date before time; the second pins
  // the text itself, so a change in the formatter shows too.
  T_INFO_vFormatTimeAscii(1213461000, FALSE, TRUE, t, d, nullptr);
  EXPECT_EQ(std::string(name), std::string(d) + " " + t);
  EXPECT_EQ(std::string(name), "06/14/08 16:30");
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(date, 1213461000u);
  EXPECT_EQ(T_NAV_pGetTrackHeader(0)->ptLast.y, last.y);
  EXPECT_EQ(Count(), 0u);
  EXPECT_EQ(NAVT_tLast("note").p, &NAV_Track_Saved);
  EXPECT_EQ(NAVT_nCount("note parameter 06/14/08 16:30"), 1);
  EXPECT_TRUE(std::filesystem::exists(NAVF_sPath("tracks/0")));
}

TEST_F(NavTrack, SaveWithoutAClockNamesItAfterItsSlot) {
  POINT p = kStart;
  for (int i = 0; i < 3; ++i, p.y += North(10.0)) Record(p);
  T_NAV_vSaveCurrentTrack();
  char name[32] = "";
  // Starts at 1 so that the 0 expected below must have been written by the call.
  U32 date = 1;
  T_NAV_vCopyTrackInfo(0, name, sizeof name, nullptr, &date);
  // Slot 0 gives "01": the name counts from one and has two digits.
  EXPECT_EQ(std::string(name), "01");
  EXPECT_EQ(date, 0u);
}

TEST_F(NavTrack, SaveRefusesAFullTableAndAnEmptyTrack) {
  T_NAV_vSaveCurrentTrack();
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD)) << "nothing recorded";
  EXPECT_EQ(T_NAV_pGetTrackHeader(0)->u16Count, 0u);
  EXPECT_FALSE(std::filesystem::exists(NAVF_sPath("tracks/0")));

  // A count other than 0 marks a slot as taken, so this fills the table without saving any track.
  for (U32 i = 0; i < NAV_TRACK_SLOTS; ++i) T_NAV_pGetTrackHeader(i)->u16Count = 1;
  Record(kStart);
  T_NAV_vSaveCurrentTrack();
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD));
  EXPECT_EQ(NAVT_tLast("error").p, &NAV_Out_Of_Track_Memory);
  EXPECT_EQ(Count(), 1u) << "the current track stays";
}

TEST_F(NavTrack, ClearStopAndStart) {
  POINT p = kStart;
  for (int i = 0; i < 3; ++i, p.y += North(10.0)) Record(p);
  // The file must hold something here, or its size of 0 after clearing would prove nothing.
  ASSERT_GT(RingSize(), 0u);
  T_NAV_vClearCurrentTrack();
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_GOOD));
  EXPECT_EQ(Count(), 0u);
  EXPECT_EQ(RingSize(), 0u);
  EXPECT_TRUE(navtask::s_bTrackEnable) << "tracking stays on";

  Record(p);
  T_NAV_vStopTrack();
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_GOOD));
  EXPECT_EQ(Count(), 0u);
  // CTRE is the stored form of the tracking switch; stopping sets it false and starting sets it
  // true again.
  EXPECT_FALSE(BoolOf("CTRE"));
  EXPECT_EQ(NAVT_tLast("main list").b, 2u) << "Appearance, Start Tracking";
  EXPECT_EQ(NAVT_nCount("hot remove"), 32);
  EXPECT_EQ(NAVT_tLast("note").p, &NAV_Track_Cleared);
  p.y += North(10.0);
  Record(p);
  EXPECT_EQ(Count(), 0u) << "nothing recorded while stopped";

  // Forgets the calls made by stopping, so the menu and hot action checks below see only what
  // starting did.
  NAVT_vClearCalls();
  T_NAV_vStartTrack();
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_GOOD));
  EXPECT_TRUE(BoolOf("CTRE"));
  const TASK_CALL list = NAVT_tLast("main list");
  EXPECT_EQ(list.b, 4u);
  EXPECT_EQ(list.a, static_cast<U32>(MENU_CURRENT_TRACK));
  // Only this bit is checked; other bits of d may be set without failing the test.
  EXPECT_EQ(list.d & 2u, 2u) << "Save asks for confirmation";
  // Starting adds as many hot actions as stopping removed, 32. The first two, clear and save, and
  // the last one pin the order.
  const auto hot = NAVT_vecCalls("hot action");
  ASSERT_EQ(hot.size(), 32u);
  EXPECT_EQ(hot[0].view, CHART_VIEW_PRIORITY);
  EXPECT_EQ(hot[0].a, static_cast<U32>(MENU_CLEAR_CTRACK));
  EXPECT_EQ(hot[1].a, static_cast<U32>(MENU_SAVE_CTRACK));
  EXPECT_EQ(hot[31].view, SONAR_PPI_PLUS_CHART_VIEW_PRIORITY);
  EXPECT_EQ(hot[31].side, SPLIT_LEFT_WINDOW);
  for (const TASK_CALL &c : hot) {
    EXPECT_EQ(c.b, 1u) << "confirmed";
    EXPECT_EQ(c.d, 1u) << "with its icon";
  }
  // p is where the step was refused while stopped. The track is empty, so no spacing applies and
  // the point is taken.
  Record(p);
  EXPECT_EQ(Count(), 1u);
}

TEST_F(NavTrack, AppearanceAndDefaultsDialogsClick) {
  // Only the key click is checked for the two dialogs, not what they show.
  T_NAV_vCurrentTrackAppearance();
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_GOOD));
  T_NAV_vTrackDefaults();
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_GOOD));
}

}  // namespace
