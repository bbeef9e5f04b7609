// The autopilot's recorded tracks: the record both ways with its points hash
// and Mercator points (checked against the track CRC and a Mercator of the
// test's own on the 6,378,388 m sphere), and the handlers that store, upload,
// delete, list and hand out tracks, with their replies as sent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "database/h_database.h"
#include "database/u_convert.h"
#include "korvel/t_korvel.h"
#include "korvel/t_korvel_msgs.h"
#include "korvel/u_crcst.h"
#include "korvel/u_krcrypt.h"
#include "LSVC/l_mbox.h"
#include "nav/t_nav.h"
#include "sema_id.h"
#include "korvel_sent.h"
#include "nav/t_nav_twr.h"
#include "runtime/h_memory.h"
#include "t_korvel_private.h"
#include "t_korvel_state.h"

namespace {

// Mercator on the sphere the unit's charts use, in metres: radius 6,378,388 m,
// the latitude first taken to the sphere by tan(lat') = 0.99328115553 tan(lat),
// 111,323.87 m to a degree of longitude.
constexpr double kRadius = 6378388.0;
constexpr double kPi = 3.14159265358979323846;
POINT mercator(S32 s32X, S32 s32Y) {
  const double lat = std::atan(0.9932811555305968 * std::tan(s32Y / 6e6 * kPi / 180.0));
  return POINT{static_cast<S32>(std::lround(s32X / 6e6 * 111323.8715697006)),
               static_cast<S32>(std::lround(kRadius * std::log(std::tan(kPi / 4 + lat / 2))))};
}
// One metre of the grid is at most 60 link units (1/6,000,000 degree) here.
constexpr S32 kGridUnits = 60;

// The three-point track of the wire golden, named "LAKE RUN".
struct WIRE {
  std::vector<S32> points{-523800000, 271800000, -523740000, 271860000, -523680000, 271800000};
  GMSG_KRVL_U_WAKELINE m{};
  explicit WIRE(U32 u32UidL = 0x1234) {
    const char *name = "LAKE RUN";
    for (int i = 0; name[i] != 0; ++i) m.uName[i] = static_cast<U16>(name[i]);
    m.u32UID_L = u32UidL;
    m.u32UID_H = 0x6000;
    m.u32DateTime = 500000;
    m.u32LastUsed = 500100;
    m.u32TotalLength = 2400;
    m.u16distance = 1234;
    m.u16bearing = 1237;
    m.u32Style = 0;
    m.u32Color = 3;
    m.u32ClosestPt = 1;
    m.s32OriginPtX = -523800000;
    m.s32OriginPtY = 271800000;
    m.daPoints = DATATYPE_DYNAMIC_ARRAY{static_cast<S32>(points.size()), points.data()};
  }
  WIRE(const WIRE &) = delete;
};

using HANDLER = KORVEL_HANDLER;
void deliver(HANDLER h, void *pBody, U64 u64Token = 7) { korvelDeliver(h, pBody, u64Token); }

// The one reply sent, decoded as a track record (its points copied out).
struct REPLY {
  GMSG_ID_TYPE id = 0;
  U64 u64Token = 0;
  GMSG_KRVL_U_WAKELINE m{};
  std::vector<S32> points;
};
REPLY lastTrackReply() {
  REPLY r;
  EXPECT_FALSE(g_korvelSent.empty());
  if (g_korvelSent.empty()) return r;
  const KORVEL_SENT &s = g_korvelSent.back();
  r.id = s.id;
  r.u64Token = s.u64Token;
  std::vector<U8> b = s.body;
  void *pv = nullptr;
  int nRemaining = static_cast<int>(b.size()), nSize = 0;
  EXPECT_GE(DT_KRVL_U_WAKELINE.pfDeserialize(&pv, b.data(), &nRemaining, &nSize, &DT_KRVL_U_WAKELINE), 0);
  if (pv == nullptr) return r;
  r.m = *static_cast<GMSG_KRVL_U_WAKELINE *>(pv);
  const auto *p = static_cast<const S32 *>(r.m.daPoints.pElements);
  if (p != nullptr) r.points.assign(p, p + r.m.daPoints.nCount);
  r.m.daPoints = DATATYPE_DYNAMIC_ARRAY{0, nullptr};
  DT_KRVL_U_WAKELINE.pfDeallocate(pv, TRUE, &DT_KRVL_U_WAKELINE);
  return r;
}
U32 replyResult() { return lastTrackReply().m.u32commFlags; }

int storedCount();
// One message handled: its acknowledgement's id and result, and the tracks
// kept afterwards.
void expectAck(HANDLER h, GMSG_KRVL_U_WAKELINE *pIn, GMSG_ID_TYPE id, U32 u32Result, int nStored) {
  g_korvelSent.clear();
  deliver(h, pIn);
  const REPLY r = lastTrackReply();
  EXPECT_EQ(r.id, id);
  EXPECT_EQ(r.m.u32commFlags, u32Result);
  EXPECT_TRUE(r.points.empty());
  EXPECT_EQ(storedCount(), nStored);
}

int storedCount() {
  int n = 0;
  for (U32 i = 0; i < NAV_WAKELINE_SLOTS; ++i) {
    const WAKELINE *w = T_NAV_pGetWakeline(i);
    if (w != nullptr && w->tHeader.nCount != 0) ++n;
  }
  return n;
}

class KorvelWakeline : public ::testing::Test {
 protected:
  void SetUp() override {
    korvel_detail::s_link = korvel_detail::LINK_STATE{};
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    for (U32 i = 0; i < NAV_WAKELINE_SLOTS; ++i) T_NAV_bDeleteWakeline(i, TRUE);
    korvel_detail::s_link.s_bNavEnabled = TRUE;
    g_korvelSent.clear();
    // A data key, as after the autopilot's first authentication.
    U8 key[16] = {1}, iv[16] = {};
    U_KRCRYPT_vSetDataKey(key);
    U_KRCRYPT_vSetIVector(iv);
  }
  void TearDown() override {
    for (U32 i = 0; i < NAV_WAKELINE_SLOTS; ++i) T_NAV_bDeleteWakeline(i, TRUE);
  }
};

TEST_F(KorvelWakeline, TheWireGoldenConvertsToTheUnitsRecord) {
  WIRE in;
  WAKELINE w{};
  ASSERT_TRUE(T_KORVEL_bGmsgToWakeline(&in.m, &w));
  const WAKELINE_HEADER &h = w.tHeader;
  EXPECT_EQ(h.u32PointsHash, 0xBAF64ACBu);
  // The same CRC computed here over the words as they travel.
  std::vector<U32> words(in.points.begin(), in.points.end());
  EXPECT_EQ(U_CRCST_u32Calc(0xFFFFFFFFu, words.data(), 6), 0xBAF64ACBu);
  ASSERT_EQ(h.nCount, 3u);
  const POINT golden[] = {{-9718574, 5638584}, {-9717461, 5640162}, {-9716348, 5638584}};
  for (int i = 0; i < 3; ++i) {
    const POINT oracle = mercator(in.points[2 * i], in.points[2 * i + 1]);
    EXPECT_NEAR(w.aTrackPoints[i].x, golden[i].x, 1) << i;
    EXPECT_NEAR(w.aTrackPoints[i].y, golden[i].y, 1) << i;
    EXPECT_NEAR(w.aTrackPoints[i].x, oracle.x, 1) << i;
    EXPECT_NEAR(w.aTrackPoints[i].y, oracle.y, 1) << i;
  }
  EXPECT_STREQ(std::string(h.sName, 12).c_str(), "LAKE RUN");
  EXPECT_EQ(h.u64UID, 0x0000600000001234ull);
  EXPECT_EQ(h.u32DateTime, 500000u);
  EXPECT_EQ(h.u32DateTimeLastUsed, 500100u);
  EXPECT_EQ(h.u32TotalLengthFt, 2400u);
  EXPECT_EQ(h.u32Visible, 1u);
  EXPECT_EQ(h.u32ClosestTP, 1u);
  EXPECT_EQ(h.u32ClosestDTG, 123u);
  EXPECT_EQ(h.u32ClosestBRG, 123u);
  EXPECT_EQ(h.ptOriginPt.x, -523800000);  // kept in link units
  EXPECT_EQ(h.ptOriginPt.y, 271800000);
  EXPECT_EQ(h.ptLowerLeft.x, w.aTrackPoints[0].x);
  EXPECT_EQ(h.ptLowerLeft.y, w.aTrackPoints[0].y);
  EXPECT_EQ(h.ptUpperRight.x, w.aTrackPoints[2].x);
  EXPECT_EQ(h.ptUpperRight.y, w.aTrackPoints[1].y);
}

// Back to the wire the points come out as they went in, within the metre
// grid of the unit's record, with the header fields in their places.
TEST_F(KorvelWakeline, TheRecordGoesBackToTheWire) {
  WIRE in;
  WAKELINE w{};
  ASSERT_TRUE(T_KORVEL_bGmsgToWakeline(&in.m, &w));
  struct CASE {
    BOOLEAN bPoints, bConvert;
    S32 nMembers;
  };
  for (const CASE c : {CASE{FALSE, TRUE, 0}, CASE{TRUE, TRUE, 6}, CASE{TRUE, FALSE, 6}}) {
    GMSG_KRVL_U_WAKELINE out{};
    ASSERT_TRUE(T_KORVEL_bWakelineToGmsg(&out, &w, c.bPoints, c.bConvert));
    ASSERT_EQ(out.daPoints.nCount, c.nMembers);
    EXPECT_EQ(out.uName[0], 'L');
    EXPECT_EQ(out.uName[8], 0);
    EXPECT_EQ(out.u32UID_L, 0x1234u);
    EXPECT_EQ(out.u32UID_H, 0x6000u);
    EXPECT_EQ(out.u32TotalLength, 2400u);
    EXPECT_EQ(out.u32LastUsed, 500100u);
    EXPECT_EQ(out.u32ClosestPt, 1u);
    EXPECT_EQ(out.u16distance, 0);
    EXPECT_EQ(out.s32OriginPtX, 0);
    auto *p = static_cast<S32 *>(out.daPoints.pElements);
    for (S32 i = 0; i < c.nMembers; ++i) {
      const S32 expect = c.bConvert ? in.points[i] : (i % 2 == 0 ? w.aTrackPoints[i / 2].x : w.aTrackPoints[i / 2].y);
      EXPECT_NEAR(p[i], expect, kGridUnits) << i;
    }
    if (p != nullptr) H_MEMORY_vFree(p);
  }
}

// The record holds 352 points: 352 are taken, 353 are refused and nothing is
// written past the record.
TEST_F(KorvelWakeline, MorePointsThanTheRecordHoldsAreRefused) {
  struct CASE {
    U32 nPoints;
    bool bTaken;
  };
  for (const CASE c : {CASE{0, true}, CASE{352, true}, CASE{353, false}, CASE{1000, false}}) {
    std::vector<S32> pts(2 * c.nPoints);
    for (U32 i = 0; i < c.nPoints; ++i) {
      pts[2 * i] = -523800000 + static_cast<S32>(i) * 600;
      pts[2 * i + 1] = 271800000;
    }
    GMSG_KRVL_U_WAKELINE m{};
    m.daPoints = DATATYPE_DYNAMIC_ARRAY{static_cast<S32>(pts.size()), pts.empty() ? nullptr : pts.data()};
    auto *pw = static_cast<WAKELINE *>(H_MEMORY_pvMalloc(sizeof(WAKELINE)));
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(T_KORVEL_bGmsgToWakeline(&m, pw) != FALSE, c.bTaken) << c.nPoints;
    EXPECT_EQ(pw->tHeader.nCount, c.bTaken ? c.nPoints : 0u) << c.nPoints;
    H_MEMORY_vFree(pw);
    g_korvelSent.clear();
    deliver(T_KORVEL_bGmsgStoreWakeline, &m);
    if (c.nPoints != 0) {
      EXPECT_EQ(replyResult(), c.bTaken ? 1u : 2u) << c.nPoints;
    }
    EXPECT_EQ(storedCount(), c.bTaken && c.nPoints != 0 ? 1 : 0) << c.nPoints;
    for (U32 i = 0; i < NAV_WAKELINE_SLOTS; ++i) T_NAV_bDeleteWakeline(i, TRUE);
  }
  EXPECT_FALSE(T_KORVEL_bGmsgToWakeline(nullptr, nullptr));
}

// A stored track: wide, colour 17, its points hash kept; the reply is the
// record with the result and no points, 84 bytes inside the envelope.
TEST_F(KorvelWakeline, AStoredTrackIsKeptOnceAndAnsweredWithoutPoints) {
  WIRE in;
  deliver(T_KORVEL_bGmsgStoreWakeline, &in.m, 0x1234567);
  REPLY r = lastTrackReply();
  EXPECT_EQ(r.id, GMSG_ID_KRVL_U_STORE_WAKELINE_ACK);
  EXPECT_EQ(r.u64Token, 0x1234567u);
  EXPECT_EQ(r.m.u32commFlags, 1u);
  EXPECT_TRUE(r.points.empty());
  EXPECT_EQ(r.m.u32UID_L, 0x1234u);
  GMSG_KRVL_U_WAKELINE ack = in.m;
  ack.u32commFlags = 1;
  ack.daPoints = DATATYPE_DYNAMIC_ARRAY{0, nullptr};
  void *pOut = nullptr;
  int nRemaining = 0, nSize = 0;
  EXPECT_EQ(uDT_KRVL_U_WAKELINE.pfSerialize(&ack, &pOut, &nRemaining, &nSize, &uDT_KRVL_U_WAKELINE), 84);
  H_MEMORY_vFree(pOut);
  ASSERT_EQ(storedCount(), 1);
  const U16 u16Slot = T_NAV_u16FindWakelineByUid(0x0000600000001234ull);
  ASSERT_NE(u16Slot, NAV_NO_ITEM);
  const WAKELINE *w = T_NAV_pGetWakeline(u16Slot);
  EXPECT_EQ(w->tHeader.u32PointsHash, 0xBAF64ACBu);
  EXPECT_EQ(w->tHeader.u32Style, 1u);
  EXPECT_EQ(w->tHeader.u32Color, 17u);
  EXPECT_EQ(w->tHeader.nCount, 3u);
  // The same points again, under another id and by upload: answered 1, none added.
  WIRE again(0x9999);
  expectAck(T_KORVEL_bGmsgUploadWakeline, &again.m, GMSG_ID_KORVEL_UPLOAD_WL_ACK, 1, 1);
}

// Without navigation the autopilot's store is acknowledged and nothing kept;
// its upload is kept all the same.
TEST_F(KorvelWakeline, StoreWithoutNavigationKeepsNothingUploadKeeps) {
  korvel_detail::s_link.s_bNavEnabled = FALSE;
  WIRE in;
  expectAck(T_KORVEL_bGmsgStoreWakeline, &in.m, GMSG_ID_KRVL_U_STORE_WAKELINE_ACK, 1, 0);
  expectAck(T_KORVEL_bGmsgUploadWakeline, &in.m, GMSG_ID_KORVEL_UPLOAD_WL_ACK, 1, 1);
}

// All 50 slots used: the next track is refused with 2.
TEST_F(KorvelWakeline, NoFreeSlotIsAFailure) {
  std::vector<S32> pts(6);
  for (U32 n = 0; n <= NAV_WAKELINE_SLOTS; ++n) {
    for (int i = 0; i < 3; ++i) {
      pts[2 * i] = -523800000 + static_cast<S32>(n) * 60000 + i * 600;
      pts[2 * i + 1] = 271800000 + i * 600;
    }
    GMSG_KRVL_U_WAKELINE m{};
    m.u32UID_L = n + 1;
    m.daPoints = DATATYPE_DYNAMIC_ARRAY{6, pts.data()};
    g_korvelSent.clear();
    deliver(T_KORVEL_bGmsgStoreWakeline, &m);
    EXPECT_EQ(replyResult(), n < NAV_WAKELINE_SLOTS ? 1u : 2u) << n;
  }
  EXPECT_EQ(storedCount(), static_cast<int>(NAV_WAKELINE_SLOTS));
}

// A query lists the tracks within range of a position, one 52-byte entry
// each; a get by the token's index hands out the whole track; deleting it on
// the autopilot removes it here.
TEST_F(KorvelWakeline, QueryGetAndDeleteByTheAutopilot) {
  WIRE in;
  deliver(T_KORVEL_bGmsgStoreWakeline, &in.m);
  const U16 u16Slot = T_NAV_u16FindWakelineByUid(0x0000600000001234ull);
  ASSERT_NE(u16Slot, NAV_NO_ITEM);
  struct CASE {
    U16 u16Range;
    S32 s32X, s32Y;
    size_t nListed;
  };
  // 1,000 m north of the middle point, and about 20 km away.
  const S32 s32North = 271860000 + static_cast<S32>(1000.0 / 111195.0 * 6e6);
  for (const CASE c : {CASE{2000, -523740000, s32North, 1}, CASE{500, -523740000, s32North, 0},
                       CASE{2000, -522000000, 271800000, 0}}) {
    GMSG_KORVEL_QUERY q{c.u16Range, 1, 3, c.s32X, c.s32Y};
    g_korvelSent.clear();
    deliver(T_KORVEL_bGmsgQueryWakelines, &q);
    ASSERT_EQ(g_korvelSent.size(), 1u);
    const KORVEL_SENT &s = g_korvelSent[0];
    EXPECT_EQ(s.id, GMSG_ID_KRVL_U_WAKELINE_LIST);
    EXPECT_EQ(s.body.size(), 4 + 52 * c.nListed) << c.u16Range;  // 52 bytes an entry on the wire
    std::vector<U8> b = s.body;
    void *pv = nullptr;
    int nRemaining = static_cast<int>(b.size()), nSize = 0;
    ASSERT_GE(DT_KRVL_U_QUERY_LIST.pfDeserialize(&pv, b.data(), &nRemaining, &nSize, &DT_KRVL_U_QUERY_LIST), 0);
    auto *a = static_cast<DATATYPE_DYNAMIC_ARRAY *>(pv);
    ASSERT_EQ(static_cast<size_t>(a->nCount), c.nListed);
    if (c.nListed == 1) {
      const auto *e = static_cast<const QUERY_LIST_DATA *>(a->pElements);
      EXPECT_EQ(e->u16Index, u16Slot);
      EXPECT_EQ(e->u32UID_L, 0x1234u);
      EXPECT_EQ(e->uName[0], 'L');
      EXPECT_EQ(e->u32CreationTime, 500000u);
      EXPECT_NEAR(e->u16Distance, 1000 / 0.3048, 40);  // feet
      EXPECT_NEAR(e->u16Bearing, 180, 1);  // the middle point lies due south
    }
    DT_KRVL_U_QUERY_LIST.pfDeallocate(pv, TRUE, &DT_KRVL_U_QUERY_LIST);
  }
  // Get: the slot travels in the token's low 16 bits, remote id 2 above it.
  U32 u32Flags = 0x55;
  g_korvelSent.clear();
  deliver(T_KORVEL_bGmsgGetWakelineData, &u32Flags, (2u << 16) | u16Slot);
  REPLY r = lastTrackReply();
  EXPECT_EQ(r.id, GMSG_ID_KORVEL_WAKELINE_DATA);
  EXPECT_EQ(r.m.u32commFlags, 0x55u);
  ASSERT_EQ(r.points.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(r.points[i], in.points[i], kGridUnits);
  const U16 u16Empty = u16Slot == 0 ? 1 : 0;
  for (U64 t : {static_cast<U64>(u16Empty), static_cast<U64>(NAV_WAKELINE_SLOTS), static_cast<U64>(0xFFFF)}) {
    deliver(T_KORVEL_bGmsgGetWakelineData, &u32Flags, t);
    r = lastTrackReply();
    EXPECT_EQ(r.m.u8Type, 255) << t;
    EXPECT_TRUE(r.points.empty());
  }
  // Delete: found by its id; a second delete finds nothing and is still 1.
  for (int i = 0; i < 2; ++i) expectAck(T_KORVEL_bGmsgDeleteWakeline, &in.m, GMSG_ID_KORVEL_DELETE_WAKELINE_ACK, 1, 0);
}

TEST_F(KorvelWakeline, TheTokenSplitsIntoIndexAndRemote) {
  struct CASE {
    U64 token;
    U16 index;
    U8 remote;
  };
  for (const CASE c : {CASE{0, 0, 0}, CASE{0x0001002Au, 42, 1}, CASE{0x09FFFFu, 0xFFFF, 9},
                       CASE{0xFFFFFFFFFF02ABCDull, 0xABCD, 2}}) {
    const KORVEL_TOKEN_PARTS p = T_KORVEL_tSplitToken(c.token);
    EXPECT_EQ(p.u16Index, c.index);
    EXPECT_EQ(p.u8RemoteId, c.remote);
  }
}

// The autopilot follows a track: kept here once, drawn by the navigation task
// towards the start (flag 1); without permission only acknowledged; a
// repeated announcement while a track is followed refused; a recording in
// progress (0x1000 with 0x4000) drawn, not kept.
TEST_F(KorvelWakeline, TheAutopilotsFollowedTrackIsDrawnAndKept) {
  L_MBOX_DefineSema(M_NAV, SEMA_MBOX_NAV);
  auto navEvents = [] {
    std::vector<int> v;
    while (RTXCMSG *p = L_MBOX_Receive(M_NAV)) {
      auto *m = reinterpret_cast<NAV_KORVEL_DATA_MSG *>(p);
      v.push_back(static_cast<int>(m->eKrSubCmd));
      if (m->pData != nullptr) {
        if (m->eKrSubCmd == NAV_KR_WKLN_NAV_STARTED || m->eKrSubCmd == NAV_KR_WKLN_REC_SYNC) {
          auto *s = static_cast<WKLN_NAV_START_MSG *>(m->pData);
          EXPECT_EQ(s->bToStart, m->eKrSubCmd == NAV_KR_WKLN_NAV_STARTED ? TRUE : FALSE);
          if (s->pWakeline != nullptr) H_MEMORY_vFree(s->pWakeline);
        }
        H_MEMORY_vFree(m->pData);
      }
      H_MEMORY_vDumpMail(p);
    }
    return v;
  };
  navEvents();
  WIRE in;
  in.m.u32commFlags = 1;
  in.m.u32ClosestPt = 40;  // beyond the three points: the last one
  expectAck(T_KORVEL_bGmsgFollowWakeline, &in.m, GMSG_ID_KRVL_U_FOLLOW_WAKELINE_ACK, 1, 0);  // no permission
  EXPECT_TRUE(navEvents().empty());
  korvel_detail::s_link.s_bNavAllowed = TRUE;
  expectAck(T_KORVEL_bGmsgFollowWakeline, &in.m, GMSG_ID_KRVL_U_FOLLOW_WAKELINE_ACK, 1, 1);
  EXPECT_EQ(navEvents(), std::vector<int>{NAV_KR_WKLN_NAV_STARTED});
  EXPECT_EQ(korvel_detail::s_link.s_u16WakelineTargetIndex, 2);
  EXPECT_STREQ(std::string(korvel_detail::s_link.s_acActiveNameStr, 11).c_str(), "LAKE RUN");
  // Announced again while followed: refused.
  korvel_detail::s_link.s_bPlayBackActive = TRUE;
  in.m.u32commFlags = 0x4001;
  expectAck(T_KORVEL_bGmsgFollowWakeline, &in.m, GMSG_ID_KRVL_U_FOLLOW_WAKELINE_ACK, 2, 1);
  korvel_detail::s_link.s_bPlayBackActive = FALSE;
  // A recording in progress is drawn, not kept.
  WIRE rec(0x777);
  rec.m.u32commFlags = 0x5000;
  rec.points[0] += 600;
  expectAck(T_KORVEL_bGmsgFollowWakeline, &rec.m, GMSG_ID_KRVL_U_FOLLOW_WAKELINE_ACK, 1, 1);
  EXPECT_EQ(navEvents(), std::vector<int>{NAV_KR_WKLN_REC_SYNC});
}

}  // namespace
