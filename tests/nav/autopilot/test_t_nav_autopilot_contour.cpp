// Following a contour over the fake lake-chart library: the start from the
// contour chosen at the cursor, the contour track in Mercator metres,
// failures of the library, reversing twice, extending from the autopilot's
// target, overlong tracks, the shallow-path warning and its "No", the
// autopilot's own reports (a contour started elsewhere ends ours), the lake
// level, a new lake-chart card and the contour choice dropped.
#include <cstring>

#include "CHARTLIB/nv_math.h"
#include "alarm/t_alarm.h"
#include "keyboard/u_keyboard.h"
#include "korvel/t_korvel.h"
#include "nav/t_nav_chart.h"
#include "nav/t_nav_route.h"
#include "nav_autopilot_support.h"
#include "t_nav_route_private.h"
#include "texts/text_tables.h"

using navtask::s_tContourWakeline;
using navtask::s_tFTCData;

namespace {

// Mercator metres, about 10 degrees east and 45 north, so the boat lies close to the fake contour,
// whose points start near 10000000 and 45000000 millionths of a degree.
const POINT kBoat{1113000, 5620000};

class AutopilotContour : public NavAutopilot {
 protected:
  // Some tests below call this again between the cases of a loop to begin each one from a fresh
  // world, so whatever every case needs belongs here and not in the test body.
  void SetUp() override {
    NavAutopilot::SetUp();
    Gps(kBoat);
  }
  // The contour's points as the autopilot was last given them.
  static std::vector<POINT> Given() { return AP_tLast("ap follow contour").points; }
};

TEST_F(AutopilotContour, StartingFollowsTheChosenContourAndHandsItToTheAutopilot) {
  void *pChosen = nullptr;
  SetFloat("IPFO", 10.0f);
  // The handle is kept in a local as well, because the start sets s_pContourAddr to null and the
  // checks below still need to know which handle was requested and which was cleared.
  navtask::s_pContourAddr = pChosen = AP_pNewSelection();
  // The flag's index is the choice less one: entry 0 belongs to the first start command, entry 1
  // to the second. A flag of 1 leaves the offset positive, so 10 m reaches the library as +10.
  navtask::s_anDeeperFlag[0] = 1;
  std::strcpy(navtask::s_achPickText, "12 ft contour");
  navtask::s_nPickDepthActual = 12;
  Send(NAV_KORVEL_FTC, NAV_KR_FTC_START_1, nullptr);
  EXPECT_TRUE(Accepted());
  const AP_CALL req = AP_tLast("lake request");
  EXPECT_EQ(req.p, pChosen);
  EXPECT_EQ(req.a, 1u);
  EXPECT_DOUBLE_EQ(req.f, 10.0);
  EXPECT_EQ(req.b, 25u);  // |offset| + 15
  EXPECT_EQ(AP_tLast("chart path").s, "0LAKE");
  EXPECT_EQ(CUR_nCount("menus cleared"), 1);

  // The track: the library's points in Mercator metres, drawn wide.
  const WAKELINE_HEADER &h = s_tContourWakeline.tHeader;
  ASSERT_EQ(h.nCount, 6u);
  EXPECT_EQ(std::memcmp(h.sName, "CONTOUR WKLN", 12), 0);
  EXPECT_EQ(h.u32Visible, 1u);
  EXPECT_EQ(h.u32Color, 19u);
  EXPECT_EQ(h.u32Style, static_cast<U32>(WAKELINE_STYLE_WIDE));
  EXPECT_EQ(h.u32DateTime, 1700000000u);
  // Contour points hold longitude in x and latitude in y, while POSITION takes the latitude first.
  // The fake shifts x by one millionth per metre of offset, so point 1 at 10001000 with a 10 m
  // offset becomes 10.001010 degrees east, at 45.000500 north.
  const POSITION pos{(45000000 + 500) / 1.0e6, (10000000 + 1000 + 10) / 1.0e6};
  POINT expect{};
  nv_DegrToMeter(&pos, &expect);
  EXPECT_EQ(s_tContourWakeline.aTrackPoints[1].x, expect.x);
  EXPECT_EQ(s_tContourWakeline.aTrackPoints[1].y, expect.y);
  EXPECT_LE(h.ptLowerLeft.x, s_tContourWakeline.aTrackPoints[0].x);
  EXPECT_GE(h.ptUpperRight.x, s_tContourWakeline.aTrackPoints[5].x);

  // The autopilot gets the library's points and the pick text; the choice is
  // used up and the cursor goes off.
  ASSERT_EQ(AP_nCount("ap follow contour"), 1);
  EXPECT_EQ(Given().size(), 6u);
  // The autopilot's list stays in millionths of a degree, offset included; only the drawn track is
  // converted to metres. Mixing up the two lists would put the contour somewhere else entirely.
  EXPECT_EQ(Given()[0].x, 10000000 + 10);
  EXPECT_EQ(AP_tLast("ap follow contour").s, "12 ft contour");
  EXPECT_EQ(navtask::s_pContourAddr, nullptr);
  EXPECT_EQ(AP_nCount("lake clear"), 1);
  EXPECT_EQ(AP_tLast("lake clear").p, pChosen);
  // From here on two handles must be told apart: the chosen one, which was cleared above, and the
  // one the library returned for the computed track, which the task holds and highlights until the
  // contour ends.
  EXPECT_NE(s_tFTCData.pKorvelStructAddr, nullptr);
  EXPECT_EQ(AP_tLast("lake highlight").p, s_tFTCData.pKorvelStructAddr);
  EXPECT_FALSE(BoolOf("ICAC"));
  EXPECT_EQ(CUR_tLast("keys removed").a, KEY_BIT_EXIT);
  EXPECT_TRUE(s_tFTCData.bInitiatedByMe);
  EXPECT_EQ(s_tFTCData.nOffsetSign, 1);
  EXPECT_FLOAT_EQ(s_tFTCData.fCtrOffsetInMeters, 10.0f);
  // The one handle left is the followed track's. A 2 would mean the chosen handle leaked, a 0 that
  // the followed one had been freed while still in use.
  EXPECT_EQ(AP_nLiveHandles(), 1);
}

TEST_F(AutopilotContour, TheMenusSecondChoiceReachesTheTaskThroughItsMailbox) {
  // The contour menu's item as the autopilot link's client function posts it.
  navtask::s_pContourAddr = AP_pNewSelection();
  navtask::s_anDeeperFlag[1] = -1;
  SetFloat("IPFO", 6.0f);
  // This call only posts the command; nothing is followed until the mailbox is served on the next
  // line. The other tests go through Send, which does both steps.
  U_NAV_KORVEL_vFollowContour_2();
  T_NAV_vServeMailbox();
  EXPECT_TRUE(Accepted());
  EXPECT_EQ(AP_tLast("lake request").a, 2u);
  // The offset in the store stays positive and the flag supplies the side: 6 m with a flag of -1
  // is requested as -6.
  EXPECT_DOUBLE_EQ(AP_tLast("lake request").f, -6.0);
  EXPECT_EQ(AP_nCount("ap follow contour"), 1);
}

// A flag of 0 counts as the shallower side just as -1 does: 10 m becomes -10 and the stored sign
// -1. Code that multiplied by the flag would ask for an offset of 0 here.
TEST_F(AutopilotContour, TheShallowerSideIsTakenFromTheDeeperFlag) {
  ASSERT_TRUE(StartContour(10.0f, 0));
  EXPECT_DOUBLE_EQ(AP_tLast("lake request").f, -10.0);
  EXPECT_EQ(s_tFTCData.nOffsetSign, -1);
}

TEST_F(AutopilotContour, ALibraryFailureRefusesAndKeepsWhatWasThere) {
  struct Case {
    const char *name;
    bool bFail, bSame, bNoPoints;
  };
  // The three ways a computation can go wrong: no handle at all, the handle that was passed in, or
  // a new handle whose track is empty. The second matters for ownership, since freeing the result
  // as well as the choice would free one handle twice.
  for (const Case &c : {Case{"no track", true, false, false}, Case{"the same handle", false, true, false},
                        Case{"a track without points", false, false, true}}) {
    SCOPED_TRACE(c.name);
    AP_tWorld().bFail = c.bFail;
    AP_tWorld().bSameHandle = c.bSame;
    if (c.bNoPoints) AP_tWorld().contour.clear();
    EXPECT_FALSE(StartContour(5.0f));
    EXPECT_TRUE(Refused());
    EXPECT_EQ(s_tFTCData.pKorvelStructAddr, nullptr);
    EXPECT_EQ(s_tContourWakeline.tHeader.nCount, 0u);
    EXPECT_EQ(AP_nCount("ap follow contour"), 0);
    // The choice stays with the menu that holds it; nothing is freed twice.
    EXPECT_NE(navtask::s_pContourAddr, nullptr);
    EXPECT_EQ(AP_nCount("lake clear unknown"), 0);
    // The refused start left the choice alive, so it is released here. Reaching zero live handles
    // afterwards also shows that the empty track of the third case was freed by the task itself.
    T_NAV_vClearContour();
    EXPECT_EQ(navtask::s_pContourAddr, nullptr);
    EXPECT_EQ(AP_nLiveHandles(), 0);
    SetUp();
  }
}

TEST_F(AutopilotContour, ReversingTwiceRestoresTheOrderAndEachReversalFlipsTheSide) {
  ASSERT_TRUE(StartContour(4.0f));
  // A copy is needed because each reversal writes its new points over the same array.
  const std::vector<POINT> first(s_tFTCData.astCtrPoints, s_tFTCData.astCtrPoints + 6);
  Send(NAV_KORVEL_FTC, NAV_KR_FTC_REVERSE, nullptr);
  EXPECT_EQ(AP_tLast("lake request").a, 4u);
  // The side flips with the direction: 4 m with sign 1 is requested as -4 here, and the second
  // reversal asks for +4 again. Because the fake's offset moves only x, the points are compared by
  // y after one reversal and by both coordinates after two.
  EXPECT_DOUBLE_EQ(AP_tLast("lake request").f, -4.0);
  EXPECT_EQ(s_tFTCData.nOffsetSign, -1);
  ASSERT_EQ(s_tFTCData.nCtrPoints, 6);
  // Reversed: the library's last point first (its offset now on the other side).
  EXPECT_EQ(s_tFTCData.astCtrPoints[0].y, first[5].y);
  EXPECT_EQ(s_tFTCData.astCtrPoints[5].y, first[0].y);
  // The contour runs northwards in the library's order, so once reversed its first point is the
  // northernmost and must touch the top of the bounding box.
  EXPECT_EQ(s_tContourWakeline.aTrackPoints[0].y, s_tContourWakeline.tHeader.ptUpperRight.y);

  Send(NAV_KORVEL_FTC, NAV_KR_FTC_REVERSE, nullptr);
  EXPECT_EQ(s_tFTCData.nOffsetSign, 1);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(s_tFTCData.astCtrPoints[i].x, first[i].x) << i;
    EXPECT_EQ(s_tFTCData.astCtrPoints[i].y, first[i].y) << i;
  }
  // Every library handle but the followed one was freed, each once.
  EXPECT_EQ(AP_nLiveHandles(), 1);
  EXPECT_EQ(AP_nCount("lake clear unknown"), 0);
}

// The new track has to be obtained before anything of the old one is given up. Handle, direction
// flag, sign and points must all survive the failure, or the drawn contour would no longer match
// what the autopilot is steering by.
TEST_F(AutopilotContour, AFailedReversalKeepsTheContourAsItWas) {
  ASSERT_TRUE(StartContour(4.0f));
  const std::vector<POINT> first(s_tFTCData.astCtrPoints, s_tFTCData.astCtrPoints + 6);
  void *const pFollowed = s_tFTCData.pKorvelStructAddr;
  AP_tWorld().bFail = true;
  Send(NAV_KORVEL_FTC, NAV_KR_FTC_REVERSE, nullptr);
  EXPECT_EQ(s_tFTCData.pKorvelStructAddr, pFollowed);
  EXPECT_FALSE(s_tFTCData.bReverseFTCData);
  EXPECT_EQ(s_tFTCData.nOffsetSign, 1);
  EXPECT_EQ(s_tFTCData.astCtrPoints[0].y, first[0].y);
  // The next reversal that works reverses the library's order once.
  AP_tWorld().bFail = false;
  Send(NAV_KORVEL_FTC, NAV_KR_FTC_REVERSE, nullptr);
  // Had the failed attempt toggled the flag, this reversal would toggle it back to FALSE and the
  // list would start with the library's first point instead of its last.
  EXPECT_TRUE(s_tFTCData.bReverseFTCData);
  EXPECT_EQ(s_tFTCData.astCtrPoints[0].y, first[5].y);
}

TEST_F(AutopilotContour, ExtendingStartsAfterTheAutopilotsTarget) {
  ASSERT_TRUE(StartContour(0.0f));
  struct Case {
    U32 target;
    bool bReversed;
    int libraryIndex;
  };
  // The target as the autopilot counts in the list it was given; the start
  // is the library's next point, the last one staying the last.
  for (const Case &c : {Case{2, false, 3}, Case{5, false, 5}, Case{1, true, 5}, Case{99, false, 5}}) {
    SCOPED_TRACE(c.target);
    s_tFTCData.bReverseFTCData = c.bReversed ? TRUE : FALSE;
    // Each extension replaces the list, so it is refilled for every case, with library point i at
    // position 5 - i when reversed. The flag and the order of the points must agree, because the
    // task uses the flag to turn the target back into a library index.
    for (int i = 0; i < 6; ++i)
      s_tFTCData.astCtrPoints[c.bReversed ? 5 - i : i] = AP_tWorld().contour[static_cast<size_t>(i)];
    AP_tWorld().u32TargetIndex = c.target;
    Send(NAV_KORVEL_FTC, NAV_KR_FTC_EXTEND, nullptr);
    const AP_CALL req = AP_tLast("lake request");
    EXPECT_EQ(req.a, 6u);
    EXPECT_DOUBLE_EQ(req.d, AP_tWorld().contour[static_cast<size_t>(c.libraryIndex)].x / 1.0e6);
    EXPECT_DOUBLE_EQ(req.e, AP_tWorld().contour[static_cast<size_t>(c.libraryIndex)].y / 1.0e6);
    // An extended track arrives in the library's own order, so the flag must be cleared; left set,
    // the next extension would convert the target's index the wrong way round.
    EXPECT_FALSE(s_tFTCData.bReverseFTCData);
  }
  EXPECT_EQ(AP_nCount("ap extend"), 4);
  EXPECT_EQ(AP_tLast("ap extend").a, 6u);
}

TEST_F(AutopilotContour, ALibraryTrackOfMoreThan352PointsIsCut) {
  AP_tWorld().contour.assign(500, POINT{10000000, 45000000});
  // The points are otherwise identical, so index 351, the last one that fits, is marked. Finding
  // it at the end of the cut list proves that the tail was dropped and not the beginning.
  AP_tWorld().contour[351].x = 10000351;
  AP_tWorld().depths.assign(500, 100);
  ASSERT_TRUE(StartContour(0.0f));
  EXPECT_EQ(s_tFTCData.nCtrPoints, 352);
  EXPECT_EQ(s_tContourWakeline.tHeader.nCount, 352u);
  EXPECT_EQ(AP_tLast("ap follow contour").a, 352u);
  EXPECT_EQ(s_tFTCData.astCtrPoints[351].x, 10000351);
}

TEST_F(AutopilotContour, APathShallowerThanFiveFeetWarns) {
  struct Case {
    const char *name;
    std::vector<int> depths;
    bool bWarn;
  };
  // Depths are tenths of a foot and the limit itself is still deep enough: 49 is 4.9 ft and warns,
  // 50 is exactly 5 ft and does not. One shallow point anywhere on the path is sufficient, and an
  // empty list counts as no warning.
  const Case cases[] = {{"one point at 4.9 ft", {120, 49, 300}, true},
                        {"all at 5 ft or deeper", {50, 51, 300}, false},
                        {"no depths", {}, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    AP_tWorld().depths = c.depths;
    ASSERT_TRUE(StartContour(0.0f));
    const auto alarms = AP_vecAlarms();
    // Each start posts exactly one message, a warning or a clear, so a warning left from an
    // earlier path cannot stay up beside a deep one.
    ASSERT_EQ(alarms.size(), 1u);
    EXPECT_EQ(alarms[0].nPriority, FTC_MINDEPTH_ALARM);
    if (c.bWarn) {
      EXPECT_EQ(alarms[0].u32Cmd, static_cast<U32>(CMD_ID_SET_EXT_ALARM));
      EXPECT_EQ(alarms[0].text, "The selected path is below 5ft. Do you want to continue?");
      EXPECT_EQ(alarms[0].left, "No");
      EXPECT_EQ(alarms[0].right, "Yes");
      EXPECT_TRUE(alarms[0].bCustomTones);
    } else {
      EXPECT_EQ(alarms[0].u32Cmd, static_cast<U32>(CMD_ID_CLEAR_ALARM));
    }
    // Ending the contour posts a clear of its own. Reading the alarms also empties the list, so
    // the next line discards that message and the following case again finds exactly one.
    T_NAV_KORVEL_vEndFTC();
    AP_vecAlarms();
  }
}

TEST_F(AutopilotContour, NoToTheWarningStopsTheAutopilotOnlyWhileItFollowsAContour) {
  // Mode 9 is the autopilot following a contour. In mode 2 the answer still clears the alarm, but
  // the autopilot is not stopped and IPRP keeps its value, since it is busy with something else.
  for (U32 mode : {9u, 2u}) {
    SCOPED_TRACE(mode);
    SetU32("IPMD", mode);
    SetBool("IPRP", true);
    T_NAV_KORVEL_vCancelFTCNavReqFromUser();
    const auto alarms = AP_vecAlarms();
    ASSERT_EQ(alarms.size(), 1u);
    EXPECT_EQ(alarms[0].u32Cmd, static_cast<U32>(CMD_ID_CLEAR_ALARM));
    EXPECT_EQ(AP_nCount("ap stop"), mode == 9 ? 1 : 0);
    EXPECT_EQ(BoolOf("IPRP"), mode != 9);
    SetUp();
    Gps(kBoat);
  }
}

TEST_F(AutopilotContour, AContourStartedElsewhereEndsOursAndIsHeldAsTheFollowedTrack) {
  ASSERT_TRUE(StartContour(0.0f));
  // Reported for our own start: nothing of ours ends.
  Send(NAV_KORVEL_FTC, NAV_KR_FTC_STARTED, NewTrack(8, kBoat, POINT{50, 0}, "REPORTED"));
  EXPECT_NE(s_tFTCData.pKorvelStructAddr, nullptr);
  // The flag covers a single report. The first one after our start uses it up, so the next report
  // counts as a contour begun elsewhere and ends ours.
  EXPECT_FALSE(s_tFTCData.bInitiatedByMe);
  const WAKELINE *p = T_NAV_KORVEL_vGetRecordedWkln();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(navtask::s_tNavWklnData.eWklnType, WAKELINE_TYPE_FTC);
  EXPECT_EQ(p->tHeader.u32Color, 19u);
  EXPECT_EQ(p->tHeader.u32DateTime, 1700000000u);
  // Eight points lie seven steps apart, so the box must reach 7 * 50 = 350 m east of the boat.
  EXPECT_EQ(p->tHeader.ptUpperRight.x, kBoat.x + 350);
  // Our own drawn track is hidden once the reported one is held, otherwise the same contour would
  // show twice.
  EXPECT_EQ(s_tContourWakeline.tHeader.u32Visible, 0u);
  EXPECT_TRUE(navtask::s_tNavWklnData.bValidBoatPos);
  EXPECT_EQ(navtask::s_tNavWklnData.ptBoatAtFTCSegStart.x, kBoat.x);

  // Another unit's contour now: ours ends first.
  Send(NAV_KORVEL_FTC, NAV_KR_FTC_STARTED, NewTrack(4, kBoat, POINT{0, 50}, "OTHER"));
  EXPECT_EQ(s_tFTCData.pKorvelStructAddr, nullptr);
  EXPECT_EQ(AP_nLiveHandles(), 0);
  ASSERT_NE(T_NAV_KORVEL_vGetRecordedWkln(), nullptr);
  EXPECT_EQ(T_NAV_KORVEL_vGetRecordedWkln()->tHeader.nCount, 4u);

  // A new offset replaces the track, no segment start; the end drops it.
  Send(NAV_KORVEL_FTC, NAV_KR_FTC_NEW_OFFSET, NewTrack(5, kBoat, POINT{0, 50}, "OFFSET"));
  EXPECT_EQ(T_NAV_KORVEL_vGetRecordedWkln()->tHeader.nCount, 5u);
  EXPECT_FALSE(navtask::s_tNavWklnData.bValidBoatPos);
  Send(NAV_KORVEL_FTC, NAV_KR_FTC_ENDED, nullptr);
  EXPECT_EQ(T_NAV_KORVEL_vGetRecordedWkln(), nullptr);
}

TEST_F(AutopilotContour, TheEndDropsTheContourAndItsWarning) {
  ASSERT_TRUE(StartContour(0.0f));
  AP_vecAlarms();
  // A running countdown is set up so that the end has something to cancel; -1 is its idle value.
  navtask::s_nOffsetWklnTimeout = 2;
  Send(NAV_KORVEL_FTC, NAV_KR_FTC_END, nullptr);
  EXPECT_EQ(s_tFTCData.pKorvelStructAddr, nullptr);
  EXPECT_EQ(s_tContourWakeline.tHeader.nCount, 0u);
  EXPECT_EQ(s_tContourWakeline.tHeader.u32Visible, 0u);
  EXPECT_EQ(navtask::s_nOffsetWklnTimeout, -1);
  EXPECT_EQ(AP_nLiveHandles(), 0);
  const auto alarms = AP_vecAlarms();
  ASSERT_EQ(alarms.size(), 1u);
  EXPECT_EQ(alarms[0].u32Cmd, static_cast<U32>(CMD_ID_CLEAR_ALARM));
  // Extending or reversing without a contour does nothing.
  const int n = AP_nCount("lake request");
  Send(NAV_KORVEL_FTC, NAV_KR_FTC_EXTEND, nullptr);
  Send(NAV_KORVEL_FTC, NAV_KR_FTC_REVERSE, nullptr);
  EXPECT_EQ(AP_nCount("lake request"), n);
}

TEST_F(AutopilotContour, TheLakeLevelLabelsTheContourWithItsDepth) {
  T_NAV_KORVEL_vProcessLakeLevelOffsetChange(1.0f);
  EXPECT_EQ(AP_nCount("ap contour text"), 0);
  ASSERT_TRUE(StartContour(0.0f));
  struct Case {
    float fMetres;
    const char *text;
  };
  // The level is in metres and is added to the 12 ft of the pick: 0.6096 m is 2 ft and gives 14,
  // while -6.096 m is -20 ft, which would give -8 and is held at 0.
  for (const Case &c : {Case{0.0f, "12 feet"}, Case{0.6096f, "14 feet"}, Case{-6.096f, "0 feet"}}) {
    NewData("SCLO", c.fMetres);
    EXPECT_EQ(AP_tLast("ap contour text").s, c.text);
  }
}

TEST_F(AutopilotContour, ANewLakeChartCardDropsTheContourTheAutopilotFollows) {
  ASSERT_TRUE(StartContour(0.0f));
  SetU32("IPMD", 9);
  // A fresh choice is pending while another contour is followed, so the new card has two handles
  // to drop: this one and the followed track's.
  navtask::s_pContourAddr = AP_pNewSelection();
  T_NAV_KORVEL_vOnShoalmapCardOpen();
  EXPECT_EQ(navtask::s_pContourAddr, nullptr);
  // One clearing comes from the start and one from the card.
  EXPECT_EQ(CUR_nCount("menus cleared"), 2);
  EXPECT_EQ(s_tFTCData.pKorvelStructAddr, nullptr);
  EXPECT_EQ(AP_nCount("ap stop"), 1);
  EXPECT_EQ(s_tContourWakeline.tHeader.u32Visible, 0u);
}

TEST_F(AutopilotContour, DroppingTheChoiceRestoresTheFollowedHighlightAndOffset) {
  ASSERT_TRUE(StartContour(7.0f));
  SetBool("IPNO", true);
  // The store now differs from the 7 m the followed contour was computed with, as after adjusting
  // the offset for a new choice. Dropping that choice has to bring the 7 back, or the display
  // would disagree with the track.
  SetFloat("IPFO", 0.0f);
  navtask::s_pContourAddr = AP_pNewSelection();
  navtask::s_bChartRefreshReqd = TRUE;
  const int nHighlights = AP_nCount("lake highlight");
  T_NAV_vClearContour();
  EXPECT_EQ(navtask::s_pContourAddr, nullptr);
  EXPECT_EQ(AP_nCount("lake highlight"), nHighlights + 1);
  EXPECT_EQ(AP_tLast("lake highlight").p, s_tFTCData.pKorvelStructAddr);
  EXPECT_FLOAT_EQ(FloatOf("IPFO"), 7.0f);
  EXPECT_FALSE(navtask::s_bChartRefreshReqd);
  EXPECT_EQ(AP_nLiveHandles(), 1);
}

TEST_F(AutopilotContour, TheAutopilotModeOrAChoiceMakeContourFollowingActive) {
  EXPECT_FALSE(T_NAV_KORVEL_bIsShoalmapFTCActive());
  SetU32("IPMD", 9);
  EXPECT_TRUE(T_NAV_KORVEL_bIsShoalmapFTCActive());
  // Mode 1 alone does not count as active, so the next result comes from the pending choice, and
  // it turns false as soon as that choice is cleared.
  SetU32("IPMD", 1);
  navtask::s_pContourAddr = AP_pNewSelection();
  EXPECT_TRUE(T_NAV_KORVEL_bIsShoalmapFTCActive());
  T_NAV_vClearContour();
  EXPECT_FALSE(T_NAV_KORVEL_bIsShoalmapFTCActive());
}

}  // namespace

namespace {

TEST_F(AutopilotContour, TheCursorSearchTriesTheChartsDataSetsInOrder) {
  const POINT cursor{1113500, 5620500};
  POSITION at{};
  ASSERT_EQ(nv_MeterToDegr(&cursor, &at), 0x80000000u);
  // With the sets "0A2" and "0" and the contour in "0", the first pick fails and the second
  // succeeds, giving index 1 after two picks. With the contour in "0A2" the search stops after
  // one. An empty list makes no pick and returns no handle.
  struct CASE {
    std::vector<std::string> paths;
    std::string contour;
    S32 nPath;  // -1: nothing found
    int picks;
  } cases[] = {
      {{"0A2", "0"}, "0", 1, 2},   // the first data set has no contour there
      {{"0A2", "0"}, "0A2", 0, 1},  // the first found ends the search
      {{"0"}, "", -1, 1},
      {{}, "", -1, 0},  // no data set to try
  };
  for (const CASE &c : cases) {
    AP_tWorld().ftcPaths = c.paths;
    AP_tWorld().contourPath = c.contour;
    const int before = AP_nCount("lake pick");
    // Seeded with a value no case expects, so that the -1 for nothing found must really be written
    // by the search.
    S32 nPath = 7;
    void *pSelection = navtask::pFindContourAtCursor(cursor, &nPath);
    EXPECT_EQ(nPath, c.nPath) << c.contour;
    EXPECT_EQ(pSelection != nullptr, c.nPath >= 0) << c.contour;
    EXPECT_EQ(AP_nCount("lake pick") - before, c.picks) << c.contour;
    if (c.picks > 0) {
      const AP_CALL pick = AP_tLast("lake pick");
      EXPECT_EQ(pick.a, 60u);
      EXPECT_DOUBLE_EQ(pick.f, 8.0);
      // A pick is recorded with the latitude in d and the longitude in e, the reverse of a lake
      // request, which has the longitude first.
      EXPECT_DOUBLE_EQ(pick.d, at.lat);
      EXPECT_DOUBLE_EQ(pick.e, at.lon);
    }
    if (pSelection == nullptr) continue;
    // The picture shows on the data set that held the contour, in the two direction colours.
    AP_tWorld().ftcPaths = {};
    // The chart's list was emptied just before, so the index can only lead to the right data set
    // if the search remembered the paths it tried.
    navtask::vShowContourSelection(pSelection, nPath);
    EXPECT_EQ(AP_tLast("chart path").s, c.contour);
    const AP_CALL picture = AP_tLast("lake picture");
    EXPECT_EQ(picture.p, pSelection);
    EXPECT_EQ(picture.a, 82u | 124u << 8 | 255u << 16);
    EXPECT_EQ(picture.b, 255u | 255u << 8);
    EXPECT_EQ(picture.d, 1.0);
    EXPECT_EQ(picture.e, 0.0);
    // The search hands its handle to the caller, who must free it; the zero count after the loop
    // depends on this line.
    navtask::vFreeContourSelection(pSelection);
  }
  EXPECT_EQ(AP_nLiveHandles(), 0);
}

}  // namespace
