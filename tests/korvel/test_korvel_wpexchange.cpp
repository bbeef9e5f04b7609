// Waypoints from the autopilot (stored once per position, temporary when the
// autopilot gives no status, deleted, handed out by the token's index) and
// the automatic upload: its note with the numbers stored, or, when anything
// was refused, everything it stored removed again; more than 16 items of a
// kind are kept track of.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "alarm/t_alarm.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "korvel/t_korvel.h"
#include "korvel/t_korvel_msgs.h"
#include "korvel/u_krcrypt.h"
#include "korvel_sent.h"
#include "nav/t_nav_twr.h"
#include "navinfo/t_nav_alarm.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_korvel_private.h"
#include "t_korvel_state.h"

namespace {

using korvel_detail::s_link;

GMSG_KRVL_U_WAYPOINT wire(int i, U8 u8Status = 1) {
  GMSG_KRVL_U_WAYPOINT m{};
  m.uName[0] = 'K';
  m.uName[1] = static_cast<U16>('A' + i % 26);
  m.u8status = u8Status;
  m.u8icon = 4;
  m.u32DateTime = 9000 + static_cast<U32>(i);
  m.s32coordX = T_KORVEL_s32DegreesToLink(-93.0);
  m.s32coordY = T_KORVEL_s32DegreesToLink(45.0 + 0.001 * i);
  return m;
}

GMSG_KRVL_U_WAYPOINT lastWaypointReply(GMSG_ID_TYPE id) {
  GMSG_KRVL_U_WAYPOINT m{};
  EXPECT_FALSE(g_korvelSent.empty());
  if (g_korvelSent.empty()) return m;
  EXPECT_EQ(g_korvelSent.back().id, id);
  std::vector<U8> b = g_korvelSent.back().body;
  void *pv = nullptr;
  int nRemaining = static_cast<int>(b.size()), nSize = 0;
  EXPECT_GE(DT_KRVL_U_WAYPOINT.pfDeserialize(&pv, b.data(), &nRemaining, &nSize, &DT_KRVL_U_WAYPOINT), 0);
  if (pv != nullptr) {
    m = *static_cast<GMSG_KRVL_U_WAYPOINT *>(pv);
    DT_KRVL_U_WAYPOINT.pfDeallocate(pv, TRUE, &DT_KRVL_U_WAYPOINT);
  }
  return m;
}

U32 send(KORVEL_HANDLER h, GMSG_KRVL_U_WAYPOINT m, GMSG_ID_TYPE ack) {
  g_korvelSent.clear();
  korvelDeliver(h, &m, 7);
  return lastWaypointReply(ack).u32commFlags;
}

int waypointsNear() {
  int n = 0;
  S32 nPos = -1;
  WAYPOINT *w = nullptr;
  while (T_NAV_bScanWaypoints(&nPos, &w, FALSE)) n += w->u8Status != 0 ? 1 : 0;
  return n;
}
int wakelines() {
  int n = 0;
  for (U32 i = 0; i < NAV_WAKELINE_SLOTS; ++i) n += T_NAV_pGetWakeline(i)->tHeader.nCount != 0 ? 1 : 0;
  return n;
}

std::vector<std::string> notes() { return korvelNotes(); }

void clearStore() {
  S32 nPos = -1;
  WAYPOINT *w = nullptr;
  while (T_NAV_bScanWaypoints(&nPos, &w, FALSE)) {
    if (w->u8Status != 0) T_NAV_bDeleteWaypoint(static_cast<U16>(nPos), TRUE);
  }
  for (U32 i = 0; i < NAV_WAKELINE_SLOTS; ++i) T_NAV_bDeleteWakeline(i, TRUE);
}

class KorvelWaypointExchange : public ::testing::Test {
 protected:
  void SetUp() override {
    s_link = korvel_detail::LINK_STATE{};
    s_link.s_bNavEnabled = TRUE;
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    clearStore();
    L_MBOX_DefineSema(M_ALARM, SEMA_MBOX_ALARM);
    H_DATABASE_bUpdateValueU32(FCID("TALR"), M_ALARM, P_NORMAL);  // where notes go
    notes();
    U8 key[16] = {1}, iv[16] = {};
    U_KRCRYPT_vSetDataKey(key);
    U_KRCRYPT_vSetIVector(iv);
    g_korvelSent.clear();
  }
  void TearDown() override {
    T_KORVEL_vEndAutoUpload();
    notes();
    clearStore();
  }
};

TEST_F(KorvelWaypointExchange, StoredOncePerPositionDeletedAndHandedOut) {
  EXPECT_EQ(send(T_KORVEL_bGmsgStoreWaypoint, wire(1), GMSG_ID_KRVL_U_STORE_WP_ACK), 1u);
  const U16 id = s_link.s_u16LastSavedWaypt;
  ASSERT_NE(T_NAV_pGetWaypoint(id), nullptr);
  EXPECT_EQ(T_NAV_pGetWaypoint(id)->u8Status, 1);
  EXPECT_EQ(T_NAV_pGetWaypoint(id)->sName[1], 'B');
  EXPECT_EQ(s_link.s_u16TempWaypt, id);
  // The same position again: the same waypoint, nothing added.
  EXPECT_EQ(send(T_KORVEL_bGmsgUploadWaypoint, wire(1), GMSG_ID_KORVEL_UPLOAD_WP_ACK), 1u);
  EXPECT_EQ(s_link.s_u16LastSavedWaypt, id);
  EXPECT_EQ(s_link.s_u16TempWaypt, NAV_NO_ITEM);
  EXPECT_EQ(waypointsNear(), 1);
  // No status bits: kept as temporary. A position beyond the chart: 2.
  EXPECT_EQ(send(T_KORVEL_bGmsgStoreWaypoint, wire(2, 0), GMSG_ID_KRVL_U_STORE_WP_ACK), 1u);
  EXPECT_EQ(T_NAV_pGetWaypoint(s_link.s_u16LastSavedWaypt)->u8Status, 2);
  GMSG_KRVL_U_WAYPOINT polar = wire(3);
  polar.s32coordY = T_KORVEL_s32DegreesToLink(85.0);
  EXPECT_EQ(send(T_KORVEL_bGmsgStoreWaypoint, polar, GMSG_ID_KRVL_U_STORE_WP_ACK), 2u);
  EXPECT_EQ(waypointsNear(), 2);
  // Handed out by the token's index, with the request's flags; an id without
  // a waypoint answers icon 255.
  U32 u32Flags = 0x8000;
  g_korvelSent.clear();
  korvelDeliver(T_KORVEL_bGmsgGetWaypointData, &u32Flags, (3u << 16) | id);
  GMSG_KRVL_U_WAYPOINT m = lastWaypointReply(GMSG_ID_KRVL_U_GOTO_WAYPOINT);
  EXPECT_EQ(m.u32commFlags, 0x8000u);
  EXPECT_EQ(m.uName[1], 'B');
  EXPECT_NEAR(m.s32coordY, wire(1).s32coordY, 60);
  EXPECT_NEAR(m.s32coordX, wire(1).s32coordX, 60);
  korvelDeliver(T_KORVEL_bGmsgGetWaypointData, &u32Flags, 2999);
  EXPECT_EQ(lastWaypointReply(GMSG_ID_KRVL_U_GOTO_WAYPOINT).u8icon, 255);
  // Deleted by the autopilot: 1 whether found or not.
  GMSG_KRVL_U_WAYPOINT del = m;
  del.u32commFlags = 0;
  EXPECT_EQ(send(T_KORVEL_bGmsgDeleteWaypoint, del, GMSG_ID_KORVEL_DELETE_WAYPT_ACK), 1u);
  EXPECT_EQ(T_NAV_pGetWaypoint(id)->u8Status, 0);
  EXPECT_EQ(send(T_KORVEL_bGmsgDeleteWaypoint, del, GMSG_ID_KORVEL_DELETE_WAYPT_ACK), 1u);
  EXPECT_EQ(waypointsNear(), 1);
}

// The upload: 3 tracks and 12 waypoints give the note with both numbers; 20
// waypoints (more than 16) are all kept track of; one refused item removes
// everything the upload stored.
TEST_F(KorvelWaypointExchange, TheAutomaticUploadEndsWithItsNoteOrUndoesItself) {
  struct CASE {
    int nWakelines, nWaypoints;
    bool bRefuse;
    std::string note;
    int nLeftWaypoints, nLeftWakelines;
  };
  for (const CASE &c :
       {CASE{3, 12, false, "3 Wakelines and 12 Waypoints were added to the network", 12, 3},
        CASE{0, 20, false, "0 Wakelines and 20 Waypoints were added to the network", 20, 0},
        CASE{3, 12, true, "There is not enough memory to copy from Korvel. Remove Data from the network.", 0, 0}}) {
    clearStore();
    g_korvelSent.clear();
    T_KORVEL_vStartAutoUpload();
    ASSERT_EQ(g_korvelSent.size(), 1u);
    EXPECT_TRUE(T_KORVEL_bIsUploadActive());
    std::vector<S32> pts(6);
    for (int i = 0; i < c.nWakelines; ++i) {
      for (int k = 0; k < 3; ++k) {
        pts[2 * k] = -523800000 + i * 60000 + k * 600;
        pts[2 * k + 1] = 271800000 + k * 600;
      }
      GMSG_KRVL_U_WAKELINE w{};
      w.u32UID_L = static_cast<U32>(i + 1);
      w.daPoints = DATATYPE_DYNAMIC_ARRAY{6, pts.data()};
      korvelDeliver(T_KORVEL_bGmsgUploadWakeline, &w, 7);
    }
    for (int i = 0; i < c.nWaypoints; ++i) {
      EXPECT_EQ(send(T_KORVEL_bGmsgUploadWaypoint, wire(i), GMSG_ID_KORVEL_UPLOAD_WP_ACK), 1u);
    }
    if (c.bRefuse) T_KORVEL_vUploadRefused();
    GMSG_KORVEL_CMD stop{KR_CMD_STOP_AUTOUPLOAD, 0, 0};
    korvelDeliver(T_KORVEL_bGmsgCommand, &stop, 7);
    EXPECT_EQ(g_korvelSent.back().id, GMSG_ID_KORVEL_ACK);
    EXPECT_FALSE(T_KORVEL_bIsUploadActive());
    EXPECT_EQ(notes(), std::vector<std::string>{c.note});
    EXPECT_EQ(waypointsNear(), c.nLeftWaypoints);
    EXPECT_EQ(wakelines(), c.nLeftWakelines);
  }
  // The stop command while no upload runs is only acknowledged.
  GMSG_KORVEL_CMD stop{KR_CMD_STOP_AUTOUPLOAD, 0, 0};
  g_korvelSent.clear();
  korvelDeliver(T_KORVEL_bGmsgCommand, &stop, 7);
  ASSERT_EQ(g_korvelSent.size(), 1u);
  EXPECT_TRUE(notes().empty());
}

void runRequests() {
  while (RTXCMSG *p = L_MBOX_Receive(M_KORVEL)) T_KORVEL_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
}

// The unit's own go-to: 0x1C004F with 0x8000 (and 0x100 to hold there) and
// the position in link units; asked during a recording, it waits for the
// answer to the save question.
TEST_F(KorvelWaypointExchange, TheUnitsGoToReachesTheAutopilot) {
  L_MBOX_DefineSema(M_KORVEL, SEMA_MBOX_KORVEL);
  runRequests();
  s_link.s_bUnitFound = s_link.s_bNavAllowed = TRUE;
  ASSERT_EQ(send(T_KORVEL_bGmsgStoreWaypoint, wire(5), GMSG_ID_KRVL_U_STORE_WP_ACK), 1u);
  const U16 id = s_link.s_u16LastSavedWaypt;
  struct CASE {
    BOOLEAN bHold;
    U32 flags;
  };
  for (const CASE c : {CASE{FALSE, 0x8000}, CASE{TRUE, 0x8100}}) {
    g_korvelSent.clear();
    U_KORVEL_vGotoWaypoint(id, c.bHold);
    runRequests();
    const GMSG_KRVL_U_WAYPOINT m = lastWaypointReply(GMSG_ID_KRVL_U_GOTO_WAYPOINT);
    EXPECT_EQ(m.u32commFlags, c.flags);
    EXPECT_NEAR(m.s32coordX, wire(5).s32coordX, 60);
    EXPECT_NEAR(m.s32coordY, wire(5).s32coordY, 60);
    EXPECT_EQ(m.uName[1], 'F');
  }
  g_korvelSent.clear();
  U_KORVEL_vGotoWaypoint(2999, FALSE);  // no such waypoint: nothing sent
  runRequests();
  EXPECT_TRUE(g_korvelSent.empty());
  // While the autopilot records, the go-to waits; discarding sends it.
  s_link.s_bRecordActive = TRUE;
  U_KORVEL_vGotoWaypoint(id, FALSE);
  runRequests();
  ASSERT_EQ(g_korvelSent.size(), 1u);  // only the stop of the recording
  EXPECT_EQ(g_korvelSent[0].id, GMSG_ID_KORVEL_COMMAND);
  T_KORVEL_vDiscardRecording();
  EXPECT_EQ(lastWaypointReply(GMSG_ID_KRVL_U_GOTO_WAYPOINT).u32commFlags, 0x8000u);
  // A kept track followed towards its start: flags 1 and all its points.
  std::vector<S32> pts{-523800000, 271800000, -523740000, 271860000, -523680000, 271800000};
  GMSG_KRVL_U_WAKELINE w{};
  w.daPoints = DATATYPE_DYNAMIC_ARRAY{6, pts.data()};
  korvelDeliver(T_KORVEL_bGmsgStoreWakeline, &w, 7);
  s_link.s_bRecordActive = FALSE;
  g_korvelSent.clear();
  U_KORVEL_vFollowWakeline(0, TRUE);
  runRequests();
  ASSERT_EQ(g_korvelSent.size(), 1u);
  EXPECT_EQ(g_korvelSent[0].id, GMSG_ID_KRVL_U_FOLLOW_WAKELINE);
  std::vector<U8> b = g_korvelSent[0].body;
  void *pv = nullptr;
  int nRemaining = static_cast<int>(b.size()), nSize = 0;
  ASSERT_GE(DT_KRVL_U_WAKELINE.pfDeserialize(&pv, b.data(), &nRemaining, &nSize, &DT_KRVL_U_WAKELINE), 0);
  const auto *m = static_cast<const GMSG_KRVL_U_WAKELINE *>(pv);
  EXPECT_EQ(m->u32commFlags, 1u);
  EXPECT_EQ(m->daPoints.nCount, 6);
  DT_KRVL_U_WAKELINE.pfDeallocate(pv, TRUE, &DT_KRVL_U_WAKELINE);
  EXPECT_EQ(T_NAV_pGetWakeline(0)->tHeader.u32PointsHash, 0xBAF64ACBu);
}

U16 *ids(std::initializer_list<U16> l) {
  auto *p = static_cast<U16 *>(H_MEMORY_pvMalloc(static_cast<U32>(l.size() * sizeof(U16))));
  std::copy(l.begin(), l.end(), p);
  return p;
}
std::vector<GMSG_ID_TYPE> sentIds() {
  std::vector<GMSG_ID_TYPE> v;
  for (const KORVEL_SENT &x : g_korvelSent) v.push_back(x.id);
  return v;
}

// The export: the wait note and the erase command, then after the erase one
// item per acknowledgement (a waypoint deleted meanwhile passed over), then
// the done note. The deletion: one item per acknowledgement, each deleted
// here as it goes, then command 35.
TEST_F(KorvelWaypointExchange, ExportAndDeletionGoOneItemAtATime) {
  L_MBOX_DefineSema(M_KORVEL, SEMA_MBOX_KORVEL);
  runRequests();
  s_link.s_bUnitFound = s_link.s_bNavAllowed = TRUE;
  U16 a[3];
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(send(T_KORVEL_bGmsgStoreWaypoint, wire(i), GMSG_ID_KRVL_U_STORE_WP_ACK), 1u);
    a[i] = s_link.s_u16LastSavedWaypt;
  }
  std::vector<S32> pts{-523800000, 271800000, -523740000, 271860000};
  GMSG_KRVL_U_WAKELINE w{};
  w.daPoints = DATATYPE_DYNAMIC_ARRAY{4, pts.data()};
  korvelDeliver(T_KORVEL_bGmsgStoreWakeline, &w, 7);
  T_NAV_bDeleteWaypoint(a[1], TRUE);  // gone before the export reaches it
  notes();
  g_korvelSent.clear();
  U_KORVEL_vExportToKorvel(3, ids({a[0], a[1], a[2]}), 1, ids({0}));
  runRequests();
  EXPECT_EQ(notes(), std::vector<std::string>{"Exporting nav data to Korvel. Please wait."});
  EXPECT_EQ(sentIds(), std::vector<GMSG_ID_TYPE>{GMSG_ID_KORVEL_COMMAND});
  const std::vector<GMSG_ID_TYPE> expect{GMSG_ID_KRVL_U_STORE_WAYPOINT, GMSG_ID_KRVL_U_STORE_WAYPOINT,
                                         GMSG_ID_KRVL_U_STORE_WAKELINE};
  T_KORVEL_vStatusChange(KORVEL_STATUS_TWR_ERASED, 0);
  GMSG_KRVL_U_WAYPOINT ack{};
  for (size_t i = 0; i < expect.size(); ++i) {
    ASSERT_EQ(g_korvelSent.size(), 2 + i);
    EXPECT_EQ(g_korvelSent.back().id, expect[i]) << i;
    korvelDeliver(T_KORVEL_bGmsgStoreAck, &ack, 7);
  }
  EXPECT_EQ(notes(), std::vector<std::string>{"Nav data successfully exported to Korvel."});
  EXPECT_FALSE(T_KORVEL_bIsExportActive());
  // The deletion of waypoint a[0] and the track on both sides.
  g_korvelSent.clear();
  U_KORVEL_vDeleteWptsWklns(2, ids({a[1], a[0]}), 1, ids({0}));
  runRequests();
  EXPECT_EQ(sentIds(), std::vector<GMSG_ID_TYPE>{GMSG_ID_KRVL_U_MARKFOR_WAYPOINT});
  EXPECT_EQ(T_NAV_pGetWaypoint(a[0])->u8Status, 0);
  U64 u64 = 0;
  korvelDeliver(T_KORVEL_bGmsgMarkMultiple, &u64, 7);
  EXPECT_EQ(g_korvelSent.back().id, GMSG_ID_KORVEL_MARKFOR_WL_UID);
  EXPECT_EQ(wakelines(), 0);
  korvelDeliver(T_KORVEL_bGmsgMarkMultiple, &u64, 7);
  ASSERT_EQ(g_korvelSent.size(), 3u);
  EXPECT_EQ(g_korvelSent.back().id, GMSG_ID_KORVEL_COMMAND);
  EXPECT_EQ(waypointsNear(), 1);  // a[2] stays
}

}  // namespace
