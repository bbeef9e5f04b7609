// The client functions other tasks call: the request each posts to the link
// task (command, flags, indexes, payload), and the distance tests that decide
// whether the autopilot may take over.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_mbox.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "korvel/t_korvel.h"
#include "korvel/u_nav_korvel.h"
#include "nav/t_nav_twr.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_korvel_private.h"

namespace {

// The one request a call posted; the caller frees it with Release.
KORVEL_DATA_MSG *Posted(const std::function<void()> &call) {
  while (RTXCMSG *p = L_MBOX_Receive(M_KORVEL)) H_MEMORY_vDumpMail(p);
  // The mailbox is drained first, so a request left by an earlier case cannot be taken for the one
  // this call posts.
  call();
  auto *p = reinterpret_cast<KORVEL_DATA_MSG *>(L_MBOX_Receive(M_KORVEL));
  // A second receive has to come back empty, which proves the call posted no more than one
  // message. The result may still be null, so callers assert on it before reading its fields.
  EXPECT_EQ(L_MBOX_Receive(M_KORVEL), nullptr);
  return p;
}
// The payload goes first because its command and pointer are read out of the message, which the
// second call gives back.
void Release(KORVEL_DATA_MSG *p) {
  T_KORVEL_vFreeRequestData(p->eKorvelCmd, p->pMsgData);
  H_MEMORY_vDumpMail(&p->msg.msghdr);
}

// Gives each test an initialised database and conversion utility, and a link task mailbox tied to
// its semaphore. It doesn't empty the mailbox, so the tests drain it themselves.
class KorvelClient : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    L_MBOX_DefineSema(M_KORVEL, SEMA_MBOX_KORVEL);
  }
};

TEST_F(KorvelClient, EachFunctionPostsItsRequest) {
  struct CASE {
    const char *what;
    std::function<void()> call;
    // The values expected in u32flags, u32ItemIndex and u32SubIndex, in that order. For "route
    // from point", route 4 is the item, point 7 the sub-index and TRUE becomes flag 1.
    U32 cmd, flags, item, sub;
  };
  // The start argument is not carried alike by all calls: 5 arrives as flag 1 for a track but
  // stays 5 for a route. Two TRUE arguments to the version query give flags 3, and the two generic
  // senders put the caller's 45 in the item index while the request's own command is 44 or 54.
  const CASE cases[] = {
      {"go to, hold", [] { U_KORVEL_vGotoWaypoint(9, TRUE); }, 1, 0x100, 9, 0},
      {"track to start 5", [] { U_KORVEL_vFollowWakeline(3, 5); }, 2, 1, 3, 0},
      {"track to end", [] { U_KORVEL_vFollowWakeline(3, FALSE); }, 2, 0, 3, 0},
      {"route to start 5", [] { U_KORVEL_vFollowRoute(4, 5); }, 4, 5, 4, 0},
      {"route from point", [] { U_KORVEL_vFollowRouteFromPt(4, 7, TRUE); }, 4, 1, 4, 7},
      {"skip", [] { U_KORVEL_vSkipNextRoutePt(); }, 6, 0, 0, 0},
      {"back track", [] { U_KORVEL_vFollowBackTrack(6); }, 10, 0, 6, 0},
      {"reverse", [] { U_KORVEL_vReverseRoute(); }, 11, 0, 0, 0},
      {"stop", [] { U_KORVEL_vStopGoto(); }, 12, 0, 0, 0},
      {"record", [] { U_KORVEL_vRecord(1); }, 13, 1, 0, 0},
      {"stop hold", [] { U_KORVEL_vStopHoldfix(); }, 18, 0, 0, 0},
      {"heading", [] { U_KORVEL_vAdjustAutoPilot(270); }, 25, 0, 270, 0},
      {"erase all", [] { U_KORVEL_vDeleteAllTWR(); }, 27, 0, 0, 0},
      {"software", [] { U_KORVEL_bRequestSwUpdate(347, 50001); }, 37, 50001, 347, 0},
      {"versions", [] { U_KORVEL_vQuerySoftwareVersions(TRUE, TRUE); }, 38, 3, 0, 0},
      {"no parameter", [] { U_KORVEL_vSendCommandNoParam(45); }, 44, 0, 45, 0},
      {"one parameter", [] { U_KORVEL_vSendCommandOneParam(45, 0x80000); }, 54, 0x80000, 45, 0},
      {"stow", [] { U_KORVEL_vStowMotor(); }, 56, 0, 0, 0},
      {"deploy", [] { U_KORVEL_vDeployMotor(); }, 57, 0, 0, 0},
      {"pause", [] { U_KORVEL_vPauseMotor(); }, 58, 0, 0, 0},
  };
  for (const CASE &c : cases) {
    KORVEL_DATA_MSG *p = Posted(c.call);
    // A missing request ends the whole test here, since the checks below read through the pointer;
    // a wrong field only marks its row as failed and the loop goes on.
    ASSERT_NE(p, nullptr) << c.what;
    EXPECT_EQ(p->msg.Cmd, CMD_ID_KORVEL) << c.what;
    EXPECT_EQ(p->msg.msghdr.MsgPriority, 3) << c.what;
    EXPECT_EQ(p->eKorvelCmd, c.cmd) << c.what;
    EXPECT_EQ(p->u32flags, c.flags) << c.what;
    EXPECT_EQ(p->u32ItemIndex, c.item) << c.what;
    EXPECT_EQ(p->u32SubIndex, c.sub) << c.what;
    EXPECT_EQ(p->pMsgData, nullptr) << c.what;
    Release(p);
  }
}

TEST_F(KorvelClient, ContoursTravelInTheTrackLayout) {
  // More points than a track takes, so that the row passing all 400 shows the cut to 352.
  std::vector<POINT> points(400);
  // Each x differs from its neighbours and none is zero, so a copy shifted by one point, or one
  // point too long, shows up in the comparisons below. The sum is formed in size_t and wraps, and
  // the cast brings it back to the negative value.
  for (size_t i = 0; i < points.size(); ++i) points[i] = {static_cast<S32>(-93000000 + i), static_cast<S32>(45000000)};
  struct CASE {
    std::function<void()> call;
    U32 cmd;
    const char *name;
    U32 count;
  };
  const POINT *pts = points.data();
  // The 13 characters of "12 FT CONTOUR" arrive as the first 12. The extend and offset calls take
  // no name, so theirs is expected to be empty.
  for (const CASE &c : {CASE{[&] { U_KORVEL_vFollowContour(pts, 3, "12 FT CONTOUR"); }, 7, "12 FT CONTOU", 3},
                        CASE{[&] { U_KORVEL_vExtendFTContour(pts, 400); }, 8, "", 352},
                        CASE{[&] { U_KORVEL_vOffsetFTContour(pts, 10); }, 9, "", 10}}) {
    KORVEL_DATA_MSG *p = Posted(c.call);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->eKorvelCmd, c.cmd);
    ASSERT_NE(p->pMsgData, nullptr);
    const auto *w = static_cast<const WAKELINE *>(p->pMsgData);
    EXPECT_EQ(w->tHeader.nCount, c.count);
    // The length is bounded by the field size, so a name that fills the field without a terminator
    // is still read correctly.
    EXPECT_EQ(std::string(w->tHeader.sName, strnlen(w->tHeader.sName, sizeof w->tHeader.sName)), c.name);
    EXPECT_EQ(std::memcmp(w->aTrackPoints, pts, c.count * sizeof(POINT)), 0);
    // Only a track with room left has an entry after its last point; that entry must be zero
    // rather than the next point of the source array.
    if (c.count < NAV_WAKELINE_POINTS) {
      EXPECT_EQ(w->aTrackPoints[c.count].x, 0);
    }
    Release(p);
  }
}

TEST_F(KorvelClient, CopiesAndListsPassToTheLinkTask) {
  // This track lives on the stack while Release frees the payload, so the request needs its own
  // copy; the bytes are compared, not the address.
  WAKELINE track{};
  track.tHeader.nCount = 2;
  std::strcpy(track.tHeader.sName, "TRACK 1");
  KORVEL_DATA_MSG *p = Posted([&] { U_KORVEL_vDeleteWakeline(&track); });
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->eKorvelCmd, KR_CMD_DELETE_WAKELINE);
  EXPECT_EQ(std::memcmp(p->pMsgData, &track, sizeof track), 0);
  Release(p);
  for (U32 cmd : {KR_CMD_PRESET_DATA, KR_CMD_DELETE_DATA}) {
    // The lists come from the allocator because the call takes them over. They are left unfilled,
    // as only the pointers and counts are compared: the request must carry these same blocks, not
    // copies.
    auto *pWpts = static_cast<U16 *>(H_MEMORY_pvMalloc(2 * sizeof(U16)));
    auto *pWklns = static_cast<U16 *>(H_MEMORY_pvMalloc(sizeof(U16)));
    p = Posted([&] {
      if (cmd == KR_CMD_PRESET_DATA) {
        U_KORVEL_vExportToKorvel(2, pWpts, 1, pWklns);
      } else {
        U_KORVEL_vDeleteWptsWklns(2, pWpts, 1, pWklns);
      }
    });
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->eKorvelCmd, cmd);
    const auto *l = static_cast<const KR_MULTIPOINT_DATA *>(p->pMsgData);
    EXPECT_EQ(l->nWayptCount, 2);
    EXPECT_EQ(l->paWayptList, pWpts);
    EXPECT_EQ(l->nWklnCount, 1);
    EXPECT_EQ(l->paWklnList, pWklns);
    EXPECT_EQ(l->nWayptSent + l->nWklnSent, 0);
    // The link task, which does not carry them out, frees the lists with the
    // record (the leak check of the sanitizer build sees the rest).
    T_KORVEL_vHandleMessage(&p->msg);
  }
}

// With every block of the allocator taken, a client function posts nothing
// and releases what it was handed: the blocks free afterwards are those held
// before the call plus its payload's.
TEST_F(KorvelClient, WithoutMemoryNothingIsPostedAndThePayloadIsReleased) {
  // Takes blocks until the no-wait call returns null, so the size of the result is the number of
  // blocks that were free.
  auto takeAll = [] {
    std::vector<void *> v;
    while (void *p = H_MEMORY_pvMallocNoWait(1)) v.push_back(p);
    return v;
  };
  // Clearing the vector keeps a later call from freeing the same blocks twice and lets it be
  // filled again.
  auto giveBack = [](std::vector<void *> &v) {
    for (void *p : v) H_MEMORY_vFree(p);
    v.clear();
  };
  WAYPOINT wp{};
  WAKELINE track{};
  const POINT pts[2] = {{1, 2}, {3, 4}};
  struct CASE {
    const char *what;
    std::function<void(U16 *, U16 *)> call;  // handed the two lists
    size_t handed;                           // of them, the blocks it owns
  };
  // A row with 2 hands both lists over for good, even when the call fails. The rows with 0 ignore
  // the lists, which then remain the test's to free.
  const CASE cases[] = {
      {"export", [](U16 *w, U16 *k) { U_KORVEL_vExportToKorvel(2, w, 1, k); }, 2},
      {"bulk delete", [](U16 *w, U16 *k) { U_KORVEL_vDeleteWptsWklns(2, w, 1, k); }, 2},
      {"delete waypoint", [&](U16 *, U16 *) { U_KORVEL_vDeleteWaypoint(&wp); }, 0},
      {"delete track", [&](U16 *, U16 *) { U_KORVEL_vDeleteWakeline(&track); }, 0},
      {"contour", [&](U16 *, U16 *) { U_KORVEL_vFollowContour(pts, 2, "C"); }, 0},
      {"stow", [](U16 *, U16 *) { U_KORVEL_vStowMotor(); }, 0},
  };
  while (RTXCMSG *p = L_MBOX_Receive(M_KORVEL)) H_MEMORY_vDumpMail(p);
  for (const CASE &c : cases) {
    auto *pWpts = static_cast<U16 *>(H_MEMORY_pvMalloc(2 * sizeof(U16)));
    auto *pWklns = static_cast<U16 *>(H_MEMORY_pvMalloc(sizeof(U16)));
    // The two lists are allocated before this, so they are not part of the count taken here.
    std::vector<void *> held = takeAll();
    const size_t nHeld = held.size();
    ASSERT_GT(nHeld, 0u);
    c.call(pWpts, pWklns);
    EXPECT_EQ(L_MBOX_Receive(M_KORVEL), nullptr) << c.what;
    giveBack(held);
    // Whichever side frees them, both lists must be back in the allocator before the recount.
    if (c.handed == 0) {
      H_MEMORY_vFree(pWpts);
      H_MEMORY_vFree(pWklns);
    }
    held = takeAll();
    // If 60 blocks were held before the call, 62 must be free now: those 60 and the two lists. A
    // call that kept one list would leave 61.
    EXPECT_EQ(held.size(), nHeld + 2) << c.what;
    giveBack(held);
  }
}

TEST_F(KorvelClient, OnlyWhatLiesWithinAQuarterStatuteMileIsClose) {
  // The boat at 45 N 93 W; a waypoint due north of it; the cursor distance.
  POSITION boat{45.0, -93.0};
  POINT ptBoat;
  ASSERT_EQ(nv_DegrToMeter(&boat, &ptBoat), NV_OK);
  // The stored position is the projected point, not degrees: y goes to ILAT and x to ILON.
  H_DATABASE_bUpdateValueS32(FCID("ILAT"), ptBoat.y, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("ILON"), ptBoat.x, P_NORMAL);
  // The test moves this waypoint in place, so its contents are saved and put back at the end.
  WAYPOINT *pSlot = T_NAV_pGetWaypoint(static_cast<U16>(5));
  ASSERT_NE(pSlot, nullptr);
  const WAYPOINT saved = *pSlot;
  // A quarter of a statute mile is about 402.3 m, so 400 m lies just inside the limit and 403 m
  // just outside.
  for (const auto &[metres, bClose] : {std::pair{400.0, true}, std::pair{403.0, false}}) {
    // A minute of latitude is taken as 1852 m, so 400 m north is 400 / 1852 / 60, or about 0.0036
    // degrees.
    POSITION there{45.0 + metres / 1852.0 / 60.0, -93.0};
    ASSERT_EQ(nv_DegrToMeter(&there, &pSlot->pt), NV_OK);
    EXPECT_EQ(U_NAV_KORVEL_bIsWaypointCloseForKorvelNav(5) != FALSE, bClose) << metres << " m";
    // The cursor check is driven by this distance in metres, not by a second position.
    H_DATABASE_bUpdateValueFloat(FCID("ICBD"), static_cast<float>(metres), P_NORMAL);
    EXPECT_EQ(U_NAV_KORVEL_bIsCursorPointCloseForKorvelNav() != FALSE, bClose) << metres << " m";
  }
  // The boat's position is still set here, so a missing position cannot be the reason for these
  // two refusals.
  EXPECT_FALSE(U_NAV_KORVEL_bIsWaypointCloseForKorvelNav(0xFFFF));
  EXPECT_FALSE(U_NAV_KORVEL_bIsWakelineCloseForKorvelNav(50));
  H_DATABASE_vDeleteEntry(FCID("ILAT"));
  EXPECT_FALSE(U_NAV_KORVEL_bIsWaypointCloseForKorvelNav(5)) << "no boat position";
  *pSlot = saved;
}

TEST_F(KorvelClient, HooksPostTheirEventsToTheNavigationTask) {
  // The fixture prepares only the link task's mailbox; the hooks post to this one.
  L_MBOX_DefineSema(M_NAV, SEMA_MBOX_NAV);
  // The track comes from the allocator because its ownership travels with the event, and it is
  // freed at the end of each case.
  auto track = [] {
    auto *w = static_cast<WAKELINE *>(H_MEMORY_pvMalloc(sizeof(WAKELINE)));
    *w = WAKELINE{};
    return w;
  };
  const POINT pt{-93000000, 45000000};
  struct CASE {
    std::function<WAKELINE *()> call;  // the track it hands over, or null
    int cmd, sub;
    // What pData must be: null, the very track handed over, a start record that points to the
    // track, or a separate copy of the point.
    enum { NONE, TRACK, START, POINT_COPY } data;
    BOOLEAN bToStart = FALSE;
    U16 nIndex = 0;
    U32 eType = 0;
  };
  // The reversed event uses the start record without a track, so its row returns null and
  // pWakeline must be null as well. The recording sync fills the same record with FALSE, index 0
  // and the recording type.
  const CASE cases[] = {
      {[] { U_NAV_KORVEL_vFollowContour_1(); return nullptr; }, 1, 1, CASE::NONE},
      {[] { U_NAV_KORVEL_vFollowContour_2(); return nullptr; }, 1, 2, CASE::NONE},
      {[] { U_NAV_KORVEL_vExtendFTC(); return nullptr; }, 1, 3, CASE::NONE},
      {[] { U_NAV_KORVEL_vReverseFTC(); return nullptr; }, 1, 4, CASE::NONE},
      {[] { U_NAV_KORVEL_vEndFTC(); return nullptr; }, 1, 6, CASE::NONE},
      {[&] { WAKELINE *w = track(); U_NAV_KORVEL_vOnFTCStarted(w); return w; }, 1, 7, CASE::TRACK},
      {[&] { WAKELINE *w = track(); U_NAV_KORVEL_vOnFTCExtended(w); return w; }, 1, 8, CASE::TRACK},
      {[&] { WAKELINE *w = track(); U_NAV_KORVEL_vOnFTCNewOffset(w); return w; }, 1, 9, CASE::TRACK},
      {[&] { WAKELINE *w = track(); U_NAV_KORVEL_vOnFTCReversed(w); return w; }, 1, 10, CASE::TRACK},
      {[] { U_NAV_KORVEL_vOnFTCEnded(); return nullptr; }, 1, 11, CASE::NONE},
      {[&] { WAKELINE *w = track(); U_NAV_KORVEL_vWklnNavStarted(w, TRUE, 17, WAKELINE_TYPE_BACKTRACK); return w; },
       2, 0, CASE::START, TRUE, 17, WAKELINE_TYPE_BACKTRACK},
      {[] { U_NAV_KORVEL_vWklnNavReversed(TRUE, 4); return nullptr; }, 2, 1, CASE::START, TRUE, 4, 0},
      {[] { U_NAV_KORVEL_vWklnNavEnded(); return nullptr; }, 2, 2, CASE::NONE},
      {[&] { U_NAV_KORVEL_vWklnRecordingStarted(&pt); return nullptr; }, 2, 3, CASE::POINT_COPY},
      {[&] { U_NAV_KORVEL_vWklnRecordPoint(&pt); return nullptr; }, 2, 4, CASE::POINT_COPY},
      {[] { U_NAV_KORVEL_vWklnRecordingEnded(); return nullptr; }, 2, 5, CASE::NONE},
      {[&] { WAKELINE *w = track(); U_NAV_KORVEL_vWklnRecordingSync(w); return w; }, 2, 6, CASE::START, FALSE, 0,
       WAKELINE_TYPE_RECORDING},
      {[] { U_NAV_KORVEL_vDisplayAutopilotAdjustMenu(); return nullptr; }, 3, 0, CASE::NONE},
  };
  for (const CASE &c : cases) {
    while (RTXCMSG *p = L_MBOX_Receive(M_NAV)) H_MEMORY_vDumpMail(p);
    WAKELINE *pTrack = c.call();
    auto *m = reinterpret_cast<NAV_KORVEL_DATA_MSG *>(L_MBOX_Receive(M_NAV));
    ASSERT_NE(m, nullptr) << c.cmd << "/" << c.sub;
    EXPECT_EQ(m->msg.Cmd, CMD_ID_NAV_KORVEL);
    EXPECT_EQ(m->eKrCmd, c.cmd);
    EXPECT_EQ(m->eKrSubCmd, c.sub);
    switch (c.data) {
      case CASE::NONE:
        EXPECT_EQ(m->pData, nullptr) << c.cmd << "/" << c.sub;
        break;
      case CASE::TRACK:
        EXPECT_EQ(m->pData, pTrack);
        break;
      case CASE::START: {
        const auto *s = static_cast<const WKLN_NAV_START_MSG *>(m->pData);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->pWakeline, pTrack);
        EXPECT_EQ(s->bToStart, c.bToStart);
        EXPECT_EQ(s->nClosestTP, c.nIndex);
        EXPECT_EQ(static_cast<U32>(s->eWklnType), c.eType);
        break;
      }
      case CASE::POINT_COPY:
        ASSERT_NE(m->pData, nullptr);
        // The hook is given the address of a caller's variable, so the event must carry its own
        // point for the receiver to free.
        EXPECT_NE(m->pData, static_cast<const void *>(&pt));
        EXPECT_EQ(static_cast<const POINT *>(m->pData)->x, pt.x);
        EXPECT_EQ(static_cast<const POINT *>(m->pData)->y, pt.y);
        break;
    }
    // What the navigation task would release.
    if (pTrack != nullptr) H_MEMORY_vFree(pTrack);
    // For a plain track event pData is the track just freed, and the comparison avoids a second
    // free. A start record or point copy is a block of its own and is released here, before the
    // message that holds the pointer.
    if (m->pData != nullptr && m->pData != pTrack) H_MEMORY_vFree(m->pData);
    H_MEMORY_vDumpMail(&m->msg.msghdr);
  }
}

}  // namespace
