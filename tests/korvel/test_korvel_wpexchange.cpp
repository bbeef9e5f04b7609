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
#include "nav/t_nav.h"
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
    T_KORVEL_vResetMenuEntries();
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
    std::vector<S32> pts;
    for (int i = 0; i < c.nWakelines; ++i) {
      GMSG_KRVL_U_WAKELINE w = korvelUploadTrack(i, pts);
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

// The link's quick-access entries as it last registered them.
bool shown(U32 u32Entry) { return (T_KORVEL_u32MenuEntries() & u32Entry) != 0; }

void drainMail(MBOX m) {
  while (RTXCMSG *p = L_MBOX_Receive(m)) H_MEMORY_vDumpMail(p);
}

// A Holdfix at a waypoint of another icon gives it the Holdfix icon and gives
// the old one back when the hold ends; a temporary waypoint found there is
// made permanent and deleted again; a new point is kept as temporary until
// the autopilot reports it saved. A repeated announcement of the running
// hold is answered 1 and changes nothing.
TEST_F(KorvelWaypointExchange, HoldfixBorrowsAWaypointAndGivesItBack) {
  s_link.s_bUnitFound = s_link.s_bNavAllowed = TRUE;
  auto hold = [](GMSG_KRVL_U_WAYPOINT m) { return send(T_KORVEL_bGmsgStartHoldfix, m, GMSG_ID_KORVEL_START_HX_ACK); };
  auto endHold = []() {
    T_KORVEL_vStatusChange(KORVEL_STATUS_HOLDFIX_CANCEL, 0);
    drainMail(M_NAV);
  };
  ASSERT_EQ(send(T_KORVEL_bGmsgStoreWaypoint, wire(1), GMSG_ID_KRVL_U_STORE_WP_ACK), 1u);
  const U16 id = s_link.s_u16LastSavedWaypt;
  GMSG_KRVL_U_WAYPOINT m = wire(1);
  m.u8icon = KORVEL_HOLDFIX_ICON;
  EXPECT_EQ(hold(m), 1u);
  EXPECT_EQ(T_NAV_pGetWaypoint(id)->u8Icon, KORVEL_HOLDFIX_ICON);
  U32 u32Ipsl = 0;
  H_DATABASE_bFetchU32(FCID("IPSL"), &u32Ipsl, nullptr, nullptr);
  EXPECT_EQ(u32Ipsl, id);
  EXPECT_TRUE(T_KORVEL_bIsHoldfixActive());
  EXPECT_FALSE(shown(KR_ENTRY_SAVE_HOLDFIX)) << "a permanent waypoint needs no saving";
  // Repeated while holding: 1, and the elsewhere point is not taken.
  GMSG_KRVL_U_WAYPOINT again = wire(9);
  again.u32commFlags = 0x4000;
  EXPECT_EQ(hold(again), 1u);
  EXPECT_EQ(waypointsNear(), 1);
  endHold();
  EXPECT_EQ(T_NAV_pGetWaypoint(id)->u8Icon, 4) << "icon restored";
  H_DATABASE_bFetchU32(FCID("IPSL"), &u32Ipsl, nullptr, nullptr);
  EXPECT_EQ(u32Ipsl, 0xFFFFu);
  EXPECT_TRUE(shown(KR_ENTRY_HOLDFIX_NOW));

  // A temporary waypoint is made permanent for the hold and goes with it.
  ASSERT_EQ(send(T_KORVEL_bGmsgStoreWaypoint, wire(2, 0), GMSG_ID_KRVL_U_STORE_WP_ACK), 1u);
  const U16 temp = s_link.s_u16LastSavedWaypt;
  ASSERT_EQ(T_NAV_pGetWaypoint(temp)->u8Status, 2);
  EXPECT_EQ(hold(wire(2)), 1u);
  EXPECT_EQ(T_NAV_pGetWaypoint(temp)->u8Status, 1);
  endHold();
  EXPECT_EQ(T_NAV_pGetWaypoint(temp)->u8Status, 0) << "deleted again";
  EXPECT_EQ(waypointsNear(), 1);

  // A new point: temporary, "Save Holdfix" offered; the autopilot's save
  // report keeps it and takes the entry away.
  EXPECT_EQ(hold(wire(3, 0)), 1u);
  const U16 fresh = s_link.s_u16LastSavedWaypt;
  EXPECT_EQ(s_link.s_u16TempWaypt, fresh);
  EXPECT_EQ(T_NAV_pGetWaypoint(fresh)->u8Status, 2);
  EXPECT_TRUE(shown(KR_ENTRY_SAVE_HOLDFIX));
  T_KORVEL_vStatusChange(KORVEL_STATUS_HOLDFIX_SAVE, 0);
  EXPECT_EQ(T_NAV_pGetWaypoint(fresh)->u8Status, 1);
  EXPECT_EQ(s_link.s_u16TempWaypt, NAV_NO_ITEM);
  EXPECT_FALSE(shown(KR_ENTRY_SAVE_HOLDFIX));
  endHold();
  EXPECT_EQ(waypointsNear(), 2);
  // A position that does not convert: 2.
  GMSG_KRVL_U_WAYPOINT polar = wire(4);
  polar.s32coordY = T_KORVEL_s32DegreesToLink(85.0);
  EXPECT_EQ(hold(polar), 2u);
}

// Command 45 with 0x80000 sent for the unit forgets the temporary waypoint,
// so a later save report changes no waypoint.
TEST_F(KorvelWaypointExchange, ARouteEndWithoutSavingForgetsTheTemporaryWaypoint) {
  L_MBOX_DefineSema(M_KORVEL, SEMA_MBOX_KORVEL);
  s_link.s_bUnitFound = s_link.s_bNavAllowed = TRUE;
  EXPECT_EQ(send(T_KORVEL_bGmsgStartHoldfix, wire(5, 0), GMSG_ID_KORVEL_START_HX_ACK), 1u);
  const U16 id = s_link.s_u16LastSavedWaypt;
  ASSERT_EQ(s_link.s_u16TempWaypt, id);
  U_KORVEL_vSendCommandOneParam(KR_CMD_CLR_ROUTE_CONFIRM, 0x80000);
  runRequests();
  EXPECT_EQ(s_link.s_u16TempWaypt, NAV_NO_ITEM);
  T_KORVEL_vStatusChange(KORVEL_STATUS_HOLDFIX_SAVE, 0);
  EXPECT_EQ(T_NAV_pGetWaypoint(id)->u8Status, 2) << "still temporary";
  drainMail(M_NAV);
}

// Go-to and go-to-Holdfix announced by the autopilot: a matching waypoint is
// used, another kept as temporary; go-to needs the permission, Holdfix is
// answered; a repeat while navigating changes nothing.
TEST_F(KorvelWaypointExchange, AnnouncedGoTosTakeTheirWaypoint) {
  s_link.s_bUnitFound = TRUE;
  g_korvelSent.clear();
  GMSG_KRVL_U_WAYPOINT m = wire(6, 0);  // no status: taken as temporary
  korvelDeliver(T_KORVEL_bGmsgGoToWaypoint, &m, 7);
  EXPECT_EQ(waypointsNear(), 0) << "not allowed: ignored";
  EXPECT_TRUE(g_korvelSent.empty());
  s_link.s_bNavAllowed = TRUE;
  korvelDeliver(T_KORVEL_bGmsgGoToWaypoint, &m, 7);
  const U16 id = s_link.s_u16LastSavedWaypt;
  ASSERT_NE(id, NAV_NO_ITEM);
  EXPECT_EQ(s_link.s_u16TempWaypt, id);
  EXPECT_EQ(T_NAV_pGetWaypoint(id)->u8Status, 2);
  EXPECT_TRUE(s_link.s_bNavigationActive);
  drainMail(M_NAV);
  const int n = waypointsNear();
  GMSG_KRVL_U_WAYPOINT r = wire(7);
  r.u32commFlags = 0x4000;
  korvelDeliver(T_KORVEL_bGmsgGoToWaypoint, &r, 7);
  EXPECT_EQ(waypointsNear(), n) << "a repeat while navigating";
  EXPECT_EQ(send(T_KORVEL_bGmsgGoToHoldfix, r, GMSG_ID_KORVEL_GOTO_HX_ACK), 1u);
  EXPECT_EQ(waypointsNear(), n);
  EXPECT_EQ(s_link.s_u16LastSavedWaypt, id);
  // The same waypoint again is found, not stored twice.
  s_link.s_bNavigationActive = FALSE;
  EXPECT_EQ(send(T_KORVEL_bGmsgGoToHoldfix, m, GMSG_ID_KORVEL_GOTO_HX_ACK), 1u);
  EXPECT_EQ(s_link.s_u16LastSavedWaypt, id);
  EXPECT_EQ(s_link.s_u16TempWaypt, NAV_NO_ITEM);
  drainMail(M_NAV);
  EXPECT_EQ(waypointsNear(), n);
  GMSG_KRVL_U_WAYPOINT polar = wire(8);
  polar.s32coordY = T_KORVEL_s32DegreesToLink(85.0);
  s_link.s_bNavigationActive = FALSE;
  EXPECT_EQ(send(T_KORVEL_bGmsgGoToHoldfix, polar, GMSG_ID_KORVEL_GOTO_HX_ACK), 2u);
  drainMail(M_NAV);
}

// "Holdfix At Cursor" sends the cursor's waypoint with 0x8100; with none
// there and none made, the click is refused and nothing goes out. "Mark
// Holdfix" without an autopilot marks "HX%03d" ('SWID' + 1) with the Holdfix
// icon at the boat; with one, the autopilot marks it (29).
TEST_F(KorvelWaypointExchange, HoldfixAtTheCursorAndMarkedHoldfixes) {
  s_link.s_bUnitFound = s_link.s_bNavAllowed = TRUE;
  ASSERT_EQ(send(T_KORVEL_bGmsgStoreWaypoint, wire(1), GMSG_ID_KRVL_U_STORE_WP_ACK), 1u);
  const U16 id = s_link.s_u16LastSavedWaypt;
  H_DATABASE_bUpdateValueU32(FCID("ICWP"), id, P_NORMAL);
  g_korvelSent.clear();
  korvelClick();
  T_KORVEL_vHoldfixHere();
  EXPECT_EQ(lastWaypointReply(GMSG_ID_KRVL_U_GOTO_WAYPOINT).u32commFlags, 0x8100u);
  EXPECT_EQ(korvelClick(), 'g');
  // No waypoint at the cursor and no position to mark one.
  H_DATABASE_bUpdateValueU32(FCID("ICWP"), 0xFFFF, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("SWID"), 6, P_NORMAL);
  g_korvelSent.clear();
  T_KORVEL_vHoldfixHere();
  EXPECT_TRUE(g_korvelSent.empty());
  EXPECT_EQ(korvelClick(), 'b');
  U32 u32Swid = 0;
  H_DATABASE_bFetchU32(FCID("SWID"), &u32Swid, nullptr, nullptr);
  EXPECT_EQ(u32Swid, 7u);

  H_DATABASE_bUpdateValueS32(FCID("ILAT"), 5600000, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("ILON"), -10300000, P_NORMAL);
  H_DATABASE_bUpdateEverythingBoolean(FCID("ICAC"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  g_korvelSent.clear();
  T_KORVEL_vMarkHoldfix();
  ASSERT_EQ(g_korvelSent.size(), 1u);
  EXPECT_EQ(g_korvelSent[0].id, GMSG_ID_KORVEL_COMMAND);
  s_link.s_bUnitFound = FALSE;
  g_korvelSent.clear();
  T_KORVEL_vMarkHoldfix();
  EXPECT_TRUE(g_korvelSent.empty());
  const U16 marked = T_NAV_nFindWaypointAtPosition(-10300000, 5600000, FALSE);
  ASSERT_NE(marked, NAV_NO_ITEM);
  EXPECT_STREQ(T_NAV_pGetWaypoint(marked)->sName, "HX008");
  EXPECT_EQ(T_NAV_pGetWaypoint(marked)->u8Icon, KORVEL_HOLDFIX_ICON);
  drainMail(M_NAV);
  notes();
}

// The autopilot moves its go-to target: refused (2) while nothing is
// navigated; a kept waypoint is saved over at the new place with its own
// name when the autopilot calls it "Point"; the waypoint of a temporary route
// changes in memory only and stays temporary.
TEST_F(KorvelWaypointExchange, TheAutopilotMovesItsGoToTarget) {
  s_link.s_bUnitFound = s_link.s_bNavAllowed = TRUE;
  ASSERT_EQ(send(T_KORVEL_bGmsgStoreWaypoint, wire(1), GMSG_ID_KRVL_U_STORE_WP_ACK), 1u);
  const U16 id = s_link.s_u16LastSavedWaypt;
  GMSG_KRVL_U_WAYPOINT moved = wire(2);
  moved.uName[0] = 'P';
  moved.uName[1] = 'o';
  moved.uName[2] = 'i';
  moved.uName[3] = 'n';
  moved.uName[4] = 't';
  EXPECT_EQ(send(T_KORVEL_bGmsgUpdateWaypoint, moved, GMSG_ID_KRVL_UPDATE_WAYPOINT_ACK), 2u);
  s_link.s_bNavigationActive = TRUE;
  EXPECT_EQ(send(T_KORVEL_bGmsgUpdateWaypoint, moved, GMSG_ID_KRVL_UPDATE_WAYPOINT_ACK), 1u);
  WAYPOINT at2{};
  ASSERT_TRUE(T_KORVEL_bGmsgToWaypoint(&moved, &at2));
  EXPECT_EQ(T_NAV_pGetWaypoint(id)->pt.y, at2.pt.y);
  EXPECT_EQ(std::string(T_NAV_pGetWaypoint(id)->sName, 2), "KB") << "its own name kept";
  EXPECT_EQ(T_NAV_pGetWaypoint(id)->u8Status, 1);
  EXPECT_EQ(waypointsNear(), 1);
  s_link.s_bRouteIsTemporary = TRUE;
  EXPECT_EQ(send(T_KORVEL_bGmsgUpdateWaypoint, wire(3), GMSG_ID_KRVL_UPDATE_WAYPOINT_ACK), 1u);
  EXPECT_EQ(T_NAV_pGetWaypoint(id)->u8Status, 2);
  drainMail(M_NAV);
  notes();
}

// A point added by the autopilot while it holds: the hold point and the new
// point make the route it travels now (1); a point with no position: 2.
TEST_F(KorvelWaypointExchange, APointAddedDuringAHoldStartsARoute) {
  s_link.s_bUnitFound = s_link.s_bNavAllowed = TRUE;
  H_DATABASE_bUpdateValueS32(FCID("ILAT"), 5600000, P_NORMAL);  // the boat
  H_DATABASE_bUpdateValueS32(FCID("ILON"), -10300000, P_NORMAL);
  EXPECT_EQ(send(T_KORVEL_bGmsgStartHoldfix, wire(1), GMSG_ID_KORVEL_START_HX_ACK), 1u);
  drainMail(M_NAV);
  ASSERT_TRUE(s_link.s_bHoldfixActive);
  const U16 hold = s_link.s_u16LastSavedWaypt;
  g_korvelSent.clear();
  GMSG_KRVL_U_WAYPOINT m = wire(2);
  korvelDeliver(T_KORVEL_bGmsgRouteAdd, &m, 7);
  ASSERT_EQ(g_korvelSent.size(), 1u);
  EXPECT_EQ(g_korvelSent[0].id, GMSG_ID_KORVEL_ROUTE_ADD_ACK);
  EXPECT_EQ(g_korvelSent[0].body.size(), 4u);
  EXPECT_EQ(g_korvelSent[0].body[0], 1u);
  EXPECT_TRUE(s_link.s_bRouteActive);
  EXPECT_EQ(s_link.s_u16TempWaypt, NAV_NO_ITEM);
  const ROUTE *r = T_NAV_pGetCurrentRoute();
  ASSERT_NE(r, nullptr);
  bool bHoldInRoute = false;
  for (U32 i = 0; i < r->nCount; ++i) bHoldInRoute = bHoldInRoute || r->anWaypoint[i] == hold;
  EXPECT_TRUE(bHoldInRoute) << r->nCount;
  GMSG_KRVL_U_WAYPOINT polar = wire(3);
  polar.s32coordY = T_KORVEL_s32DegreesToLink(85.0);
  g_korvelSent.clear();
  korvelDeliver(T_KORVEL_bGmsgRouteAdd, &polar, 7);
  ASSERT_EQ(g_korvelSent.size(), 1u);
  EXPECT_EQ(g_korvelSent[0].body[0], 2u);
  drainMail(M_NAV);
  notes();
}

}  // namespace
