// The autopilot's track reports (command 90): a recording's points and box
// up to 352 points, the approach waypoint of a followed track with and
// without an origin point or a fix, its deletion with the track, reversal,
// the end and the synchronised recording; tracks handed over with too many
// points; the new-heading menu; the contour offset sent once its changes
// settle, after the shallow-path check.
#include <algorithm>
#include <cstring>

#include "alarm/t_alarm.h"
#include "nav/t_nav_twr.h"
#include "nav_autopilot_support.h"
#include "t_nav_twr_private.h"
#include "texts/text_tables.h"

using navtask::s_tNavWklnData;

namespace {

const POINT kBoat{100000, 200000};
// This lies away from both the boat and the first track point at {160000, 260000}, so an approach
// waypoint's coordinates alone tell which source it was taken from.
const POINT kOrigin{150000, 250000};

class AutopilotTracks : public NavAutopilot {
 protected:
  // Scans the whole table rather than the slot in use, so a temporary waypoint left over from an
  // earlier track shows up as a count of 2 instead of 1.
  static U32 TemporaryWaypoints() {
    U32 n = 0;
    for (const WAYPOINT &w : twr::s_Waypoint[0]) n += w.u8Status == WAYPOINT_STATUS_TEMPORARY ? 1 : 0;
    return n;
  }
  // Gives up only the position items. A later Gps() puts the fix back, which the case loop below
  // relies on.
  static void NoFix() {
    H_DATABASE_vRelinquishOwnership(FCID("ILAT"));
    H_DATABASE_vRelinquishOwnership(FCID("ILON"));
  }
  // The origin is written over whatever NewTrack() left in the header, so {0, 0} stands for a
  // track without one. nClosest travels in the start block, not in the track, and should come back
  // as u32ClosestTP.
  static void StartRegular(POINT origin, U16 nClosest = 7) {
    WAKELINE *p = NewTrack(20, POINT{160000, 260000}, POINT{10, 10});
    p->tHeader.ptOriginPt = origin;
    Send(NAV_KORVEL_WKLN, NAV_KR_WKLN_NAV_STARTED, NewStart(p, WAKELINE_TYPE_REGULAR, FALSE, nClosest));
  }
};

TEST_F(AutopilotTracks, ARecordingOf400ReportedPointsHolds352WithTheirBox) {
  Gps(kBoat);
  Send(NAV_KORVEL_WKLN, NAV_KR_WKLN_REC_STARTED, NewPoint(POINT{1000, 1000}));
  POINT lo{1000, 1000}, hi{1000, 1000};
  // The start event already carried point 0, so the loop sends 399 more and i is the index the
  // point would have in the recording.
  for (S32 i = 1; i < 400; ++i) {
    // Points zigzag; those after the 352nd reach far beyond the others.
    const POINT pt = i < 352 ? POINT{1000 + i * 7, 1000 + ((i % 2) ? -i : i) * 3} : POINT{-900000, 900000};
    // The expected box follows only the points that fit. The lowest y comes from i = 351, 1000 -
    // 351 * 3 = -53, and the highest from i = 350, 1000 + 350 * 3 = 2050, so the box runs from
    // {1000, -53} to {3457, 2050}. One late point at {-900000, 900000} would break two of its
    // sides.
    if (i < 352) {
      lo = POINT{std::min(lo.x, pt.x), std::min(lo.y, pt.y)};
      hi = POINT{std::max(hi.x, pt.x), std::max(hi.y, pt.y)};
    }
    Send(NAV_KORVEL_WKLN, NAV_KR_WKLN_REC_ADD_POINT, NewPoint(pt));
  }
  const WAKELINE *p = T_NAV_KORVEL_vGetRecordedWkln();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(s_tNavWklnData.eWklnType, WAKELINE_TYPE_RECORDING);
  // A recording has no closest point to steer for, so the index holds 0xFFFF, where a followed
  // track holds the reported one.
  EXPECT_EQ(s_tNavWklnData.u32ClosestTP, 0xFFFFu);
  EXPECT_EQ(p->tHeader.nCount, 352u);
  EXPECT_EQ(p->tHeader.ptLowerLeft.x, lo.x);
  EXPECT_EQ(p->tHeader.ptLowerLeft.y, lo.y);
  EXPECT_EQ(p->tHeader.ptUpperRight.x, hi.x);
  EXPECT_EQ(p->tHeader.ptUpperRight.y, hi.y);
  // The last slot must still hold point 351, x = 3457. Had the late points overwritten it, the
  // count would still read 352 and only this line would notice.
  EXPECT_EQ(p->aTrackPoints[351].x, 1000 + 351 * 7);
  EXPECT_EQ(p->tHeader.u32Color, 17u);
  EXPECT_EQ(p->tHeader.u32Style, static_cast<U32>(WAKELINE_STYLE_WIDE));
  EXPECT_EQ(p->tHeader.u32DateTime, 1700000000u);
  // A start without its first point changes nothing.
  Send(NAV_KORVEL_WKLN, NAV_KR_WKLN_REC_STARTED, nullptr);
  // The same address and the same count together show that the recording was neither dropped nor
  // begun afresh.
  ASSERT_EQ(T_NAV_KORVEL_vGetRecordedWkln(), p);
  EXPECT_EQ(p->tHeader.nCount, 352u);

  Send(NAV_KORVEL_WKLN, NAV_KR_WKLN_REC_ENDED, nullptr);
  EXPECT_EQ(T_NAV_KORVEL_vGetRecordedWkln(), nullptr);
  // Points after the end find no recording.
  Send(NAV_KORVEL_WKLN, NAV_KR_WKLN_REC_ADD_POINT, NewPoint(POINT{5, 5}));
  EXPECT_EQ(T_NAV_KORVEL_vGetRecordedWkln(), nullptr);
}

TEST_F(AutopilotTracks, APointReportedWhileATrackIsFollowedChangesNothing) {
  Gps(kBoat);
  StartRegular(kOrigin);
  // A copy by value, because the task's own track could change under the pointer. Comparing the
  // whole struct afterwards covers the count, the box and the points at once; the point sent lies
  // far outside the track and would stretch the box if it were taken.
  const WAKELINE before = *T_NAV_KORVEL_vGetRecordedWkln();
  Send(NAV_KORVEL_WKLN, NAV_KR_WKLN_REC_ADD_POINT, NewPoint(POINT{-5000000, 5000000}));
  const WAKELINE *p = T_NAV_KORVEL_vGetRecordedWkln();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::memcmp(&before, p, sizeof before), 0);
}

TEST_F(AutopilotTracks, TheApproachWaypointOfAFollowedTrack) {
  // A text table is identified by its address. approach is read only for cases that hold a track,
  // error only for those that don't.
  struct Case {
    const char *name;
    bool bFix;
    POINT origin;
    bool bTrackHeld;
    POINT approach;
    const void *error;
  };
  // An origin with one coordinate at zero counts as none: {150000, 0} falls back to the boat just
  // as {0, 0} does. With a full origin the fix doesn't matter, and with neither origin nor fix the
  // track is refused.
  const Case cases[] = {
      {"origin without a fix", false, kOrigin, true, kOrigin, nullptr},
      {"origin with a fix", true, kOrigin, true, kOrigin, nullptr},
      {"no origin, a fix", true, POINT{0, 0}, true, kBoat, nullptr},
      {"origin x only, a fix", true, POINT{150000, 0}, true, kBoat, nullptr},
      {"no origin, no fix", false, POINT{0, 0}, false, POINT{}, &NAV_GPS_Fix_Required},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The fix is renewed on each pass, since an earlier case may have taken it away: the first
    // case runs without one and the second needs it.
    Gps(kBoat);
    if (!c.bFix) NoFix();
    // Without this, the last "error" could be one logged by an earlier case.
    CUR_vClearCalls();
    StartRegular(c.origin, 7);
    ASSERT_EQ(T_NAV_KORVEL_vGetRecordedWkln() != nullptr, c.bTrackHeld);
    if (c.bTrackHeld) {
      ASSERT_NE(s_tNavWklnData.u16wpt, NAV_NO_ITEM);
      const WAYPOINT *w = T_NAV_pGetWaypoint(s_tNavWklnData.u16wpt);
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->u8Status, WAYPOINT_STATUS_TEMPORARY);
      EXPECT_EQ(w->pt.x, c.approach.x);
      EXPECT_EQ(w->pt.y, c.approach.y);
      EXPECT_EQ(s_tNavWklnData.u32ClosestTP, 7u);
      EXPECT_FALSE(s_tNavWklnData.bToStart);
      EXPECT_EQ(TemporaryWaypoints(), 1u);
    } else {
      EXPECT_EQ(s_tNavWklnData.u16wpt, NAV_NO_ITEM);
      EXPECT_EQ(CUR_tLast("error").p, c.error);
      EXPECT_EQ(TemporaryWaypoints(), 0u);
    }
    // Sent even when no track was held, where it must do no harm. It also removes the approach
    // waypoint, so the next case starts again from zero temporary ones.
    Send(NAV_KORVEL_WKLN, NAV_KR_WKLN_NAV_ENDED, nullptr);
    EXPECT_EQ(T_NAV_KORVEL_vGetRecordedWkln(), nullptr);
    EXPECT_EQ(TemporaryWaypoints(), 0u);
  }
}

TEST_F(AutopilotTracks, ANewStartDropsATemporaryApproachWaypointButKeepsAnOwnOne) {
  Gps(kBoat);
  StartRegular(kOrigin);
  const U16 first = s_tNavWklnData.u16wpt;
  ASSERT_NE(T_NAV_pGetWaypoint(first), nullptr);
  // The second track starts at a waypoint of the user's.
  const POINT own{170000, 270000};
  // The waypoint sits exactly on the second track's origin, so the start finds it there and uses
  // it instead of creating a temporary one.
  const U16 ownId = PutWaypoint(10, own, "OWN");
  StartRegular(own);
  // The slot is still reachable by its id after the drop; it is the status that marks it as free.
  EXPECT_EQ(T_NAV_pGetWaypoint(first)->u8Status, WAYPOINT_STATUS_FREE);
  EXPECT_EQ(s_tNavWklnData.u16wpt, ownId);
  Send(NAV_KORVEL_WKLN, NAV_KR_WKLN_NAV_ENDED, nullptr);
  ASSERT_NE(T_NAV_pGetWaypoint(ownId), nullptr);
  // Ending the track must spare a waypoint it merely borrowed, so the status has to be that of a
  // saved waypoint, neither free nor temporary.
  EXPECT_EQ(T_NAV_pGetWaypoint(ownId)->u8Status, WAYPOINT_STATUS_WAYPOINT);
}

TEST_F(AutopilotTracks, AFullWaypointTableLeavesNoTrackAndSaysSo) {
  Gps(kBoat);
  // Every slot is taken, and none lies on kOrigin because all have y = 5. The start can therefore
  // neither create an approach waypoint nor borrow one.
  for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
    WAYPOINT &w = twr::s_Waypoint[0][i];
    w = WAYPOINT{};
    w.u8Status = WAYPOINT_STATUS_WAYPOINT;
    w.pt = POINT{static_cast<S32>(i), 5};
  }
  // The slots were written directly into the table, so the bound of the used ones has to be raised
  // by hand to match.
  twr::s_nMaxUsedWaypointIndex[0] = NAV_WAYPOINT_SLOTS;
  StartRegular(kOrigin);
  EXPECT_EQ(T_NAV_KORVEL_vGetRecordedWkln(), nullptr);
  EXPECT_EQ(s_tNavWklnData.u16wpt, NAV_NO_ITEM);
  EXPECT_EQ(CUR_tLast("error").p, &NAV_Out_Of_Waypoint_Memory);
}

TEST_F(AutopilotTracks, AReversalTakesTheApproachWaypointAtTheBoat) {
  Gps(kBoat);
  StartRegular(kOrigin);
  const U16 first = s_tNavWklnData.u16wpt;
  // A reversal brings no track of its own and works on the one already held. TRUE arrives as
  // bToStart and 3 as the new closest point.
  Send(NAV_KORVEL_WKLN, NAV_KR_WKLN_NAV_REVERSED, NewStart(nullptr, WAKELINE_TYPE_REGULAR, TRUE, 3));
  ASSERT_NE(T_NAV_KORVEL_vGetRecordedWkln(), nullptr);
  // The first one went (its slot may serve the new one).
  EXPECT_EQ(TemporaryWaypoints(), 1u);
  (void)first;
  const WAYPOINT *w = T_NAV_pGetWaypoint(s_tNavWklnData.u16wpt);
  ASSERT_NE(w, nullptr);
  // The track still has kOrigin as its origin, but a reversal ignores it and starts from the boat.
  EXPECT_EQ(w->pt.x, kBoat.x);
  EXPECT_TRUE(s_tNavWklnData.bToStart);
  EXPECT_EQ(s_tNavWklnData.u32ClosestTP, 3u);

  // Reversed again without a fix: the track goes.
  NoFix();
  Send(NAV_KORVEL_WKLN, NAV_KR_WKLN_NAV_REVERSED, NewStart(nullptr, WAKELINE_TYPE_REGULAR, TRUE, 3));
  // Reversal needs the boat's position, so without a fix it can't go on and drops the track
  // together with its waypoint, unlike a first start, which can use the origin.
  EXPECT_EQ(T_NAV_KORVEL_vGetRecordedWkln(), nullptr);
  EXPECT_EQ(CUR_tLast("error").p, &NAV_GPS_Fix_Required);
  EXPECT_EQ(TemporaryWaypoints(), 0u);
}

TEST_F(AutopilotTracks, TrackTypesTheirLooksAndTheSynchronisedRecording) {
  Gps(kBoat);
  // Ten points 100 apart put the last at x = 1 + 9 * 100 = 901, the right edge expected below.
  // Being a contour, this track gets no approach waypoint.
  WAKELINE *pContour = NewTrack(10, POINT{1, 1}, POINT{100, 0});
  Send(NAV_KORVEL_WKLN, NAV_KR_WKLN_NAV_STARTED, NewStart(pContour, WAKELINE_TYPE_FTC));
  const WAKELINE *p = T_NAV_KORVEL_vGetRecordedWkln();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->tHeader.u32Color, 19u);
  EXPECT_EQ(p->tHeader.u32Style, static_cast<U32>(WAKELINE_STYLE_WIDE));
  EXPECT_EQ(s_tNavWklnData.u16wpt, NAV_NO_ITEM);
  // The unset box was computed.
  EXPECT_EQ(p->tHeader.ptUpperRight.x, 901);

  // The synchronised recording replaces the followed contour without an end event in between;
  // count, colour and type all have to change over.
  Send(NAV_KORVEL_WKLN, NAV_KR_WKLN_REC_SYNC,
       NewStart(NewTrack(30, POINT{5, 5}, POINT{1, 2}), WAKELINE_TYPE_RECORDING));
  p = T_NAV_KORVEL_vGetRecordedWkln();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->tHeader.nCount, 30u);
  EXPECT_EQ(p->tHeader.u32Color, 17u);
  EXPECT_EQ(s_tNavWklnData.eWklnType, WAKELINE_TYPE_RECORDING);
  EXPECT_EQ(s_tNavWklnData.u32ClosestTP, 0xFFFFu);
  // The recording goes on from the synchronised points.
  Send(NAV_KORVEL_WKLN, NAV_KR_WKLN_REC_ADD_POINT, NewPoint(POINT{99, 99}));
  EXPECT_EQ(T_NAV_KORVEL_vGetRecordedWkln()->tHeader.nCount, 31u);
}

TEST_F(AutopilotTracks, ATrackHandedOverWithTooManyPointsIsCutTo352) {
  Gps(kBoat);
  for (int sub : {NAV_KR_WKLN_NAV_STARTED, NAV_KR_WKLN_REC_SYNC}) {
    WAKELINE *pTrack = NewTrack(352, POINT{10, 10}, POINT{1, 1});
    // Only 352 points exist behind this count, so it must be cut before anything uses it to walk
    // the array.
    pTrack->tHeader.nCount = 0x7FFFFFFF;
    Send(NAV_KORVEL_WKLN, sub, NewStart(pTrack, WAKELINE_TYPE_BACKTRACK));
    ASSERT_NE(T_NAV_KORVEL_vGetRecordedWkln(), nullptr);
    EXPECT_EQ(T_NAV_KORVEL_vGetRecordedWkln()->tHeader.nCount, NAV_WAKELINE_POINTS);
    // Still a recording of at most 352 points.
    Send(NAV_KORVEL_WKLN, NAV_KR_WKLN_REC_ADD_POINT, NewPoint(POINT{1, 1}));
    // The count stays for two reasons: a followed track takes no reported points, and a
    // synchronised recording is already full.
    EXPECT_EQ(T_NAV_KORVEL_vGetRecordedWkln()->tHeader.nCount, NAV_WAKELINE_POINTS);
  }
}

TEST_F(AutopilotTracks, BlocksOfEventsThatDoNothingAreStillReleased) {
  // Under the leak checker: every block and track copy handed over goes.
  Gps(kBoat);
  Send(NAV_KORVEL_WKLN, 7, NewStart(NewTrack(5, POINT{1, 1}, POINT{1, 1}), WAKELINE_TYPE_REGULAR));
  Send(NAV_KORVEL_WKLN, NAV_KR_WKLN_NAV_REVERSED,
       NewStart(NewTrack(5, POINT{1, 1}, POINT{1, 1}), WAKELINE_TYPE_REGULAR));
  Send(NAV_KORVEL_WKLN, NAV_KR_WKLN_NAV_STARTED, NewStart(nullptr, WAKELINE_TYPE_REGULAR));
  Send(NAV_KORVEL_WKLN, NAV_KR_WKLN_NAV_STARTED, nullptr);
  Send(NAV_KORVEL_WKLN, NAV_KR_WKLN_REC_STARTED, nullptr);
  Send(NAV_KORVEL_MENU, 5, NewPoint(POINT{}));
  Send(99, 0, NewPoint(POINT{}));
  Send(NAV_KORVEL_FTC, NAV_KR_FTC_NEW_OFFSET, NewTrack(3, POINT{1, 1}, POINT{1, 1}));
  Send(NAV_KORVEL_FTC, 12, NewTrack(3, POINT{1, 1}, POINT{1, 1}));
  EXPECT_EQ(T_NAV_KORVEL_vGetRecordedWkln() != nullptr, true);  // the reported contour is held
  // The contour type can come only from the new-offset event, as no other block here carries it.
  // The rest left nothing behind.
  EXPECT_EQ(s_tNavWklnData.eWklnType, WAKELINE_TYPE_FTC);
}

TEST_F(AutopilotTracks, TheNewHeadingMenuStartsAtTheBearingTruncated) {
  // Rounding would give 360, so 359 in 'IPAO' proves that the fraction is cut off.
  SetFloat("IBRG", 359.7f);
  Send(NAV_KORVEL_MENU, NAV_KR_MENU_SHOW_AP_OFFSET, nullptr);
  EXPECT_EQ(U32Of("IPAO"), 359u);
  EXPECT_EQ(CUR_nCount("menus cleared"), 1);
  const AP_CALL menu = AP_tLast("float");
  EXPECT_EQ(menu.p, &NAV_Navigate_Wakeline);
  EXPECT_EQ(menu.a, 1u);
  EXPECT_EQ(menu.s, "");
  const AP_CALL angle = AP_tLast("float angle");
  EXPECT_EQ(angle.p, &NAV_Adjust_Direction);
  EXPECT_EQ(angle.a, FCID("IPAO"));
  EXPECT_EQ(angle.b, 1u);
  EXPECT_EQ(angle.d, 0.0);
  EXPECT_EQ(angle.e, 360.0);
  EXPECT_EQ(angle.f, 1.0);
  EXPECT_EQ(angle.s, "icon");
  EXPECT_EQ(AP_tLast("float shown").p, &NAV_Navigate_Wakeline);
  EXPECT_TRUE(navtask::s_bDisplayAPNewHeadingLine);
  EXPECT_TRUE(Accepted());

  // Stands for the user moving the slider. Confirming must send this value, not the 359 it started
  // from, and take the heading line off the chart.
  SetU32("IPAO", 275);
  T_NAV_KORVEL_vOnSetNewAPHeading();
  EXPECT_EQ(AP_tLast("ap heading").a, 275u);
  EXPECT_FALSE(navtask::s_bDisplayAPNewHeadingLine);

  // The second way out: leaving the menu must hide the line just as confirming does.
  Send(NAV_KORVEL_MENU, NAV_KR_MENU_SHOW_AP_OFFSET, nullptr);
  EXPECT_TRUE(navtask::s_bDisplayAPNewHeadingLine);
  T_NAV_KORVEL_vOnNewAPHeadingMenuExit();
  EXPECT_FALSE(navtask::s_bDisplayAPNewHeadingLine);
}

TEST_F(AutopilotTracks, OffsetChangesInQuickSuccessionSendOneContourThreeTicksAfterTheLast) {
  Gps(kBoat);
  ASSERT_TRUE(StartContour(0.0f));
  AP_vecAlarms();
  // Starting the contour makes requests of its own, so later counts are taken relative to this
  // one.
  const int nRequests = AP_nCount("lake request");
  // Three slider steps within a second: each is copied to 'IPOT', whose new
  // value only cancels a countdown.
  for (float f : {1.0f, 2.0f, 3.0f}) {
    NewData("IPFO", f);
    EXPECT_FLOAT_EQ(FloatOf("IPOT"), f);
    NewData("IPOT", f, true);
  }
  EXPECT_EQ(AP_nCount("lake request"), nRequests);
  // 'IPOT' expires: one recomputation with the kept side, then the countdown.
  NewData("IPOT", 3.0f, false);
  ASSERT_EQ(AP_nCount("lake request"), nRequests + 1);
  EXPECT_EQ(AP_tLast("lake request").a, 5u);
  EXPECT_DOUBLE_EQ(AP_tLast("lake request").f, 3.0);
  // Each navigation tick takes one off: two ticks send nothing and the third sends the offset.
  EXPECT_EQ(navtask::s_nOffsetWklnTimeout, 3);
  T_NAV_KORVEL_vHandleNavTimer();
  T_NAV_KORVEL_vHandleNavTimer();
  EXPECT_EQ(AP_nCount("ap offset"), 0);
  // The track has depths, none below 5 feet: the warning is cleared first.
  T_NAV_KORVEL_vHandleNavTimer();
  ASSERT_EQ(AP_nCount("ap offset"), 1);
  EXPECT_EQ(AP_tLast("ap offset").a, 6u);
  // With an offset of 3 the recomputed points lie 3 further along x, so this tells them from the
  // contour first reported.
  EXPECT_EQ(AP_tLast("ap offset").points[0].x, AP_tWorld().contour[0].x + 3);
  const auto alarms = AP_vecAlarms();
  ASSERT_EQ(alarms.size(), 1u);
  EXPECT_EQ(alarms[0].u32Cmd, static_cast<U32>(CMD_ID_CLEAR_ALARM));
  EXPECT_EQ(alarms[0].nPriority, FTC_MINDEPTH_ALARM);
  // The countdown must stop once it has fired; further ticks may not send the contour again.
  for (int i = 0; i < 5; ++i) T_NAV_KORVEL_vHandleNavTimer();
  EXPECT_EQ(AP_nCount("ap offset"), 1);

  // The same offset again recomputes nothing.
  NewData("IPOT", 3.0f, false);
  EXPECT_EQ(AP_nCount("lake request"), nRequests + 1);
}

TEST_F(AutopilotTracks, AContourWithoutDepthsClearsTheWarningBeforeItsPointsGo) {
  Gps(kBoat);
  // Emptied before the start, so neither the first contour nor the recomputed one has depths to
  // check.
  AP_tWorld().depths.clear();
  ASSERT_TRUE(StartContour(0.0f));
  AP_vecAlarms();
  NewData("IPOT", 4.0f, false);
  for (int i = 0; i < 3; ++i) T_NAV_KORVEL_vHandleNavTimer();
  const auto alarms = AP_vecAlarms();
  ASSERT_EQ(alarms.size(), 1u);
  EXPECT_EQ(alarms[0].u32Cmd, static_cast<U32>(CMD_ID_CLEAR_ALARM));
  EXPECT_EQ(AP_nCount("ap offset"), 1);
}

TEST_F(AutopilotTracks, AFailedRecomputationPutsTheOffsetInUseBack) {
  Gps(kBoat);
  ASSERT_TRUE(StartContour(2.0f));
  // Set only after the start, which has to succeed so that an offset of 2 is in use.
  AP_tWorld().bFail = true;
  NewData("IPOT", 9.0f, false);
  EXPECT_FLOAT_EQ(FloatOf("IPFO"), 2.0f);
  // -1 means that no countdown is running. The four ticks below go past the usual three to show
  // that nothing is sent late.
  EXPECT_EQ(navtask::s_nOffsetWklnTimeout, -1);
  for (int i = 0; i < 4; ++i) T_NAV_KORVEL_vHandleNavTimer();
  EXPECT_EQ(AP_nCount("ap offset"), 0);
}

}  // namespace
