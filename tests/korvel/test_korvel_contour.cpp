// Contour following both ways: the unit's contour goes out in the wire unit
// (six times the millionths of a degree) under its depth label; the
// autopilot's contour is taken over for the navigation task, refused without
// the permission and answered without change when repeated. Also the unit's
// route and back-track requests and the autopilot's route commands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "korvel/t_korvel.h"
#include "korvel/t_korvel_msgs.h"
#include "korvel/u_krcrypt.h"
#include "korvel_sent.h"
#include "nav/t_nav_twr.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_korvel_private.h"
#include "t_korvel_state.h"

namespace {

using korvel_detail::s_link;

void drainMail(MBOX m) {
  while (RTXCMSG *p = L_MBOX_Receive(m)) H_MEMORY_vDumpMail(p);
}

template <typename T>
T decodeSent(const KORVEL_SENT &s, const G_DATA_TYPE &t, std::vector<S32> *pPoints = nullptr) {
  std::vector<U8> b = s.body;
  void *pv = nullptr;
  int nRemaining = static_cast<int>(b.size()), nSize = 0;
  EXPECT_GE(t.pfDeserialize(&pv, b.data(), &nRemaining, &nSize, &t), 0);
  T v{};
  if (pv != nullptr) {
    v = *static_cast<T *>(pv);
    if constexpr (std::is_same_v<T, GMSG_KRVL_U_WAKELINE>) {
      if (pPoints != nullptr && v.daPoints.pElements != nullptr) {
        const auto *ps = static_cast<const S32 *>(v.daPoints.pElements);
        pPoints->assign(ps, ps + v.daPoints.nCount);
      }
      v.daPoints = DATATYPE_DYNAMIC_ARRAY{0, nullptr};
    }
    t.pfDeallocate(pv, TRUE, &t);
  }
  return v;
}

// A contour block as the navigation task posts it: millionths of a degree.
WAKELINE *contour(const char *pcName, U32 n) {
  auto *p = static_cast<WAKELINE *>(H_MEMORY_pvMalloc(sizeof(WAKELINE)));
  std::memset(p, 0, sizeof(WAKELINE));
  std::memcpy(p->tHeader.sName, pcName, std::strlen(pcName));
  p->tHeader.nCount = n;
  for (U32 i = 0; i < n; ++i) p->aTrackPoints[i] = POINT{-93000000 + static_cast<S32>(i) * 10, 45000000 + static_cast<S32>(i)};
  return p;
}

void post(KORVEL_CMD c, void *pData, U32 item = 0, U32 flags = 0, U32 sub = 0) {
  auto *m = static_cast<KORVEL_DATA_MSG *>(H_MEMORY_pvMallocNoWait(sizeof(KORVEL_DATA_MSG)));
  *m = KORVEL_DATA_MSG{};
  m->msg.Cmd = CMD_ID_KORVEL;
  m->eKorvelCmd = c;
  m->u32ItemIndex = item;
  m->u32flags = flags;
  m->u32SubIndex = sub;
  m->pMsgData = pData;
  T_KORVEL_vHandleMessage(&m->msg);
}

class KorvelContour : public ::testing::Test {
 protected:
  void SetUp() override {
    s_link = korvel_detail::LINK_STATE{};
    s_link.s_bUnitFound = s_link.s_bNavEnabled = s_link.s_bNavAllowed = TRUE;
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    U8 key[16] = {1}, iv[16] = {};
    U_KRCRYPT_vSetDataKey(key);
    U_KRCRYPT_vSetIVector(iv);
    g_korvelSent.clear();
    T_KORVEL_vResetMenuEntries();
  }
  void TearDown() override {
    // The navigation task's mail carries blocks it would own.
    while (RTXCMSG *p = L_MBOX_Receive(M_NAV)) H_MEMORY_vDumpMail(p);
    drainMail(M_ALARM);
  }
};

// 352 points go out with every coordinate times six; the depth the name
// begins with becomes "Contour 15"; flags 16 start, 32 extend, 64 offset.
TEST_F(KorvelContour, TheUnitsContourTravelsInTheWireUnit) {
  T_KORVEL_vRegister_BackTrack_Quickpane(FALSE);
  post(KR_CMD_START_FTC, contour("15 ft", NAV_WAKELINE_POINTS));
  ASSERT_EQ(g_korvelSent.size(), 1u);
  EXPECT_EQ(g_korvelSent[0].id, GMSG_ID_KRVL_U_FOLLOW_WAKELINE);
  std::vector<S32> pts;
  const auto m = decodeSent<GMSG_KRVL_U_WAKELINE>(g_korvelSent[0], DT_KRVL_U_WAKELINE, &pts);
  EXPECT_EQ(m.u32commFlags, 16u);
  ASSERT_EQ(pts.size(), 2u * NAV_WAKELINE_POINTS);
  for (U32 i = 0; i < NAV_WAKELINE_POINTS; ++i) {
    ASSERT_EQ(pts[2 * i], 6 * (-93000000 + static_cast<S32>(i) * 10)) << i;
    ASSERT_EQ(pts[2 * i + 1], 6 * (45000000 + static_cast<S32>(i))) << i;
  }
  char ac[13];
  T_KORVEL_vGetActiveStr(ac);
  EXPECT_STREQ(ac, "Contour 15");
  EXPECT_TRUE(s_link.s_bFTCinitiator);
  EXPECT_EQ(T_KORVEL_u32MenuEntries() & KR_ENTRY_BACKTRACK, 0u);

  struct CASE {
    KORVEL_CMD c;
    U32 flags;
  };
  for (const CASE &c : {CASE{KR_CMD_EXTEND_FTC, 32}, CASE{KR_CMD_OFFSET_FTC, 64}}) {
    g_korvelSent.clear();
    s_link.s_bExtendInProgress = TRUE;
    post(c.c, contour("", 3));
    ASSERT_EQ(g_korvelSent.size(), 1u);
    EXPECT_EQ(decodeSent<GMSG_KRVL_U_WAKELINE>(g_korvelSent[0], DT_KRVL_U_WAKELINE).u32commFlags, c.flags);
    EXPECT_EQ(s_link.s_bExtendInProgress, c.c == KR_CMD_OFFSET_FTC ? TRUE : FALSE);
  }
  // A point outside the world is not scaled past the wire's range: nothing
  // goes out.
  g_korvelSent.clear();
  WAKELINE *pBad = contour("8", 2);
  pBad->aTrackPoints[1].x = 400000000;
  post(KR_CMD_START_FTC, pBad);
  EXPECT_TRUE(g_korvelSent.empty());
}

// During a recording the contour waits for the save question; saving starts
// it with the kept block.
TEST_F(KorvelContour, AContourAskedForDuringARecordingFollowsTheAnswer) {
  s_link.s_bRecordActive = TRUE;
  post(KR_CMD_START_FTC, contour("20", 3));
  ASSERT_EQ(g_korvelSent.size(), 1u);
  EXPECT_EQ(g_korvelSent[0].id, GMSG_ID_KORVEL_COMMAND) << "only the stop of the recording";
  g_korvelSent.clear();
  T_KORVEL_vPostRecordConfirm();
  ASSERT_EQ(g_korvelSent.size(), 1u);
  EXPECT_EQ(decodeSent<GMSG_KRVL_U_WAKELINE>(g_korvelSent[0], DT_KRVL_U_WAKELINE).u32commFlags, 16u);
  EXPECT_EQ(s_link.s_pConfirmContour, nullptr);
  drainMail(M_ALARM);
}

GMSG_KRVL_U_WAKELINE wireContour(std::vector<S32> &pts, U32 flags) {
  GMSG_KRVL_U_WAKELINE w{};
  w.u32commFlags = flags;
  w.uName[0] = '1';
  w.uName[1] = '2';
  w.u32ClosestPt = 2;
  w.u16bearing = 90;
  w.daPoints = DATATYPE_DYNAMIC_ARRAY{static_cast<S32>(pts.size()), pts.data()};
  return w;
}

U32 replyFlags(GMSG_ID_TYPE id) {
  EXPECT_FALSE(g_korvelSent.empty());
  if (g_korvelSent.empty()) return 0;
  EXPECT_EQ(g_korvelSent.back().id, id);
  std::vector<S32> pts;
  const auto r = decodeSent<GMSG_KRVL_U_WAKELINE>(g_korvelSent.back(), DT_KRVL_U_WAKELINE, &pts);
  EXPECT_TRUE(pts.empty()) << "replies carry no points";
  return r.u32commFlags;
}

// The autopilot's contour: 2 without the permission; taken over (the
// navigation task gets it, the mode starts, the target is the closest
// point); a repeat while it runs is answered 1 and changes nothing. An update
// without the permission is answered 1; one of no kind hands nothing over.
TEST_F(KorvelContour, TheAutopilotsContourIsTakenOver) {
  std::vector<S32> pts{-523800000, 271800000, -523740000, 271860000, -523680000, 271800000};
  GMSG_KRVL_U_WAKELINE w = wireContour(pts, 0);
  s_link.s_bNavAllowed = FALSE;
  korvelDeliver(T_KORVEL_bGmsgFollowContour, &w, 7);
  EXPECT_EQ(replyFlags(GMSG_ID_KORVEL_FOLLOW_CONTOUR_ACK), 2u);
  EXPECT_EQ(L_MBOX_Receive(M_NAV), nullptr);
  s_link.s_bNavAllowed = TRUE;
  g_korvelSent.clear();
  korvelDeliver(T_KORVEL_bGmsgFollowContour, &w, 7);
  EXPECT_EQ(replyFlags(GMSG_ID_KORVEL_FOLLOW_CONTOUR_ACK), 1u);
  EXPECT_TRUE(s_link.s_bFTContourActive);
  EXPECT_EQ(s_link.s_u16WakelineTargetIndex, 2);
  char ac[13];
  T_KORVEL_vGetActiveStr(ac);
  EXPECT_STREQ(ac, "12");
  int nNav = 0;
  while (RTXCMSG *p = L_MBOX_Receive(M_NAV)) {
    ++nNav;
    H_MEMORY_vDumpMail(p);
  }
  EXPECT_GE(nNav, 1);
  GMSG_KRVL_U_WAKELINE again = wireContour(pts, 0x4000);
  g_korvelSent.clear();
  korvelDeliver(T_KORVEL_bGmsgFollowContour, &again, 7);
  EXPECT_EQ(replyFlags(GMSG_ID_KORVEL_FOLLOW_CONTOUR_ACK), 1u);
  EXPECT_EQ(L_MBOX_Receive(M_NAV), nullptr) << "a repeat changes nothing";

  struct CASE {
    BOOLEAN bAllowed;
    U32 flags;
    bool bHandedOver;
  };
  for (const CASE &c : {CASE{FALSE, 0x80, false}, CASE{TRUE, 0x80, true}, CASE{TRUE, 0x20, true},
                        CASE{TRUE, 0x40, true}, CASE{TRUE, 0, false}}) {
    s_link.s_bNavAllowed = c.bAllowed;
    GMSG_KRVL_U_WAKELINE u = wireContour(pts, c.flags);
    g_korvelSent.clear();
    korvelDeliver(T_KORVEL_bGmsgUpdateContour, &u, 7);
    EXPECT_EQ(replyFlags(GMSG_ID_KORVEL_UPDATE_CONTOUR_ACK), 1u) << c.flags;
    RTXCMSG *p = L_MBOX_Receive(M_NAV);
    EXPECT_EQ(p != nullptr, c.bHandedOver) << c.flags;
    if (p != nullptr) H_MEMORY_vDumpMail(p);
  }
  // More points than a record holds: 2.
  std::vector<S32> many(2 * (NAV_WAKELINE_POINTS + 1), 271800000);
  GMSG_KRVL_U_WAKELINE big = wireContour(many, 0);
  s_link.s_bFTContourActive = FALSE;
  g_korvelSent.clear();
  korvelDeliver(T_KORVEL_bGmsgFollowContour, &big, 7);
  EXPECT_EQ(replyFlags(GMSG_ID_KORVEL_FOLLOW_CONTOUR_ACK), 2u);
}

// A saved route goes out with its points in the wire unit, towards its start
// with 1 and from a later point with that point + 1; a route naming a missing
// waypoint, or none at all, sends nothing.
TEST_F(KorvelContour, TheUnitsRouteAndBackTrackRequests) {
  WAYPOINT a{}, b{};
  a.u8Status = b.u8Status = 1;
  a.pt = POINT{-10300000, 5600000};
  b.pt = POINT{-10300500, 5600500};
  std::memcpy(a.sName, "A", 1);
  std::memcpy(b.sName, "B", 1);
  const U16 ia = T_NAV_u16SaveWaypointFromKorvel(&a), ib = T_NAV_u16SaveWaypointFromKorvel(&b);
  ASSERT_NE(ia, NAV_NO_ITEM);
  ASSERT_NE(ib, NAV_NO_ITEM);
  ROUTE r{};
  r.nCount = 2;
  r.u32DateTime = 1234;
  std::memcpy(r.sName, "LAKE RUN", 8);
  r.anWaypoint[0] = ia;
  r.anWaypoint[1] = ib;
  const U16 slot = T_NAV_u16RouteAdd(&r);
  ASSERT_NE(slot, NAV_NO_ITEM);
  struct CASE {
    U32 towardsStart, startPoint, flags, target;
  };
  for (const CASE &c : {CASE{0, 0, 0, 0}, CASE{1, 1, 1, 2}}) {
    g_korvelSent.clear();
    post(KR_CMD_GOTO_ROUTE, nullptr, slot, c.towardsStart, c.startPoint);
    ASSERT_EQ(g_korvelSent.size(), 1u);
    EXPECT_EQ(g_korvelSent[0].id, GMSG_ID_KRVL_U_FOLLOW_ROUTE);
    std::vector<U8> body = g_korvelSent[0].body;
    void *pv = nullptr;
    int nRemaining = static_cast<int>(body.size()), nSize = 0;
    ASSERT_GE(DT_KRVL_U_ROUTE.pfDeserialize(&pv, body.data(), &nRemaining, &nSize, &DT_KRVL_U_ROUTE), 0);
    const auto *m = static_cast<const GMSG_KRVL_U_ROUTE *>(pv);
    EXPECT_EQ(m->u32commFlags, c.flags);
    EXPECT_EQ(m->u32TargetPt, c.target);
    EXPECT_EQ(m->u32Count, 2u);
    EXPECT_EQ(m->u32DateTime, 1234u);
    EXPECT_EQ(m->uName[0], 'L');
    ASSERT_EQ(m->daWaypts.nCount, 2);
    WAYPOINT back{};
    EXPECT_TRUE(T_KORVEL_bGmsgToWaypoint(&static_cast<const GMSG_KRVL_U_WAYPOINT *>(m->daWaypts.pElements)[1], &back));
    EXPECT_NEAR(back.pt.x, b.pt.x, 2);
    EXPECT_NEAR(back.pt.y, b.pt.y, 2);
    DT_KRVL_U_ROUTE.pfDeallocate(pv, TRUE, &DT_KRVL_U_ROUTE);
  }
  r.anWaypoint[1] = 2998;  // no waypoint there
  GMSG_KRVL_U_ROUTE m{};
  EXPECT_FALSE(T_KORVEL_bRouteToGmsg(&m, &r));
  EXPECT_EQ(m.daWaypts.pElements, nullptr);
  g_korvelSent.clear();
  post(KR_CMD_GOTO_ROUTE, nullptr, slot + 1);
  EXPECT_TRUE(g_korvelSent.empty());
  // A back track of an empty slot sends nothing; a deleted track goes out
  // converted, flags 0.
  post(KR_CMD_GOTO_BACKTRACK, nullptr, NAV_WAKELINE_SLOTS + 1);
  EXPECT_TRUE(g_korvelSent.empty());
  auto *pTrack = static_cast<WAKELINE *>(H_MEMORY_pvMalloc(sizeof(WAKELINE)));
  std::memset(pTrack, 0, sizeof(WAKELINE));
  pTrack->tHeader.nCount = 2;
  pTrack->aTrackPoints[0] = a.pt;
  pTrack->aTrackPoints[1] = b.pt;
  post(KR_CMD_DELETE_WAKELINE, pTrack);
  ASSERT_EQ(g_korvelSent.size(), 1u);
  EXPECT_EQ(g_korvelSent[0].id, GMSG_ID_KRVL_U_DELETE_WAKELINE);
  std::vector<S32> pts;
  EXPECT_EQ(decodeSent<GMSG_KRVL_U_WAKELINE>(g_korvelSent[0], DT_KRVL_U_WAKELINE, &pts).u32commFlags, 0u);
  EXPECT_EQ(pts.size(), 4u);
  T_NAV_bDeleteRoute(slot, TRUE);
  T_NAV_bDeleteWaypoint(ia, TRUE);
  T_NAV_bDeleteWaypoint(ib, TRUE);
}

// The autopilot ends a temporary route of its list: deleted unless it is to
// be kept (0x80000); the unit's navigation ends either way. Commands are
// always answered 1.
TEST_F(KorvelContour, TheAutopilotsRouteEndDeletesItsTemporaryRoute) {
  WAYPOINT a{};
  a.u8Status = 1;
  a.pt = POINT{-10300000, 5600000};
  const U16 ia = T_NAV_u16SaveWaypointFromKorvel(&a);
  struct CASE {
    U32 param;
    bool bDeleted;
  };
  for (const CASE &c : {CASE{0x20000, true}, CASE{0xA0000, false}, CASE{0, false}}) {
    ROUTE r{};
    r.nCount = 1;
    r.u32DateTime = 5;
    r.anWaypoint[0] = ia;
    const U16 slot = T_NAV_u16RouteAdd(&r);
    ASSERT_NE(slot, NAV_NO_ITEM);
    s_link.s_bRouteIsTemporary = s_link.s_bRouteFromUnified = TRUE;
    s_link.s_u16ActiveRouteNdx = slot;
    H_DATABASE_bUpdateValueU32(FCID("INIP"), 1, P_NORMAL);
    GMSG_KORVEL_CMD cmd{KR_CMD_CLR_ROUTE_CONFIRM, c.param, 0};
    g_korvelSent.clear();
    korvelDeliver(T_KORVEL_bGmsgCommand, &cmd, 7);
    ASSERT_EQ(g_korvelSent.size(), 1u);
    EXPECT_EQ(g_korvelSent[0].id, GMSG_ID_KORVEL_ACK);
    const ROUTE *pr = T_NAV_pGetRoute(slot);
    EXPECT_EQ(pr == nullptr || (pr->nCount == 0 && pr->u32DateTime == 0), c.bDeleted) << std::hex << c.param;
    U32 u32Inip = 9;
    H_DATABASE_bFetchU32(FCID("INIP"), &u32Inip, nullptr, nullptr);
    EXPECT_EQ(u32Inip, 0u);
    T_NAV_bDeleteRoute(slot, TRUE);
    drainMail(M_NAV);
  }
  T_NAV_bDeleteWaypoint(ia, TRUE);
}

}  // namespace
