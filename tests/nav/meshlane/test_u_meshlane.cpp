// The link requests to the linked unit, as a fake gateway navigation task on
// mailbox 43 receives them: which request each change of a waypoint or route
// makes, with which records, waiting or not, and the offline count 'SGNC'.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_task.h"
#include "accessory/t_acc.h"
#include "accessory/t_gateway_nav.h"
#include "database/h_database.h"
#include "fcid.h"
#include "mbox_id.h"
#include "nav/t_nav_twr.h"
#include "nav/u_meshlane.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "test_tasks.h"

// ---- Doubles of the gateway link and the navigation store ------------------------------

namespace {

// These flags stand for the link's state. They are atomic because the getters below may be called
// from another task than the one that sets them through SetLink.
std::atomic<bool> s_bParticipating{true}, s_bGatewayFound{true}, s_bSync{false};
WAYPOINT s_aWaypoint[8];
ROUTE s_aRoute[4], s_aBackup[4];

}  // namespace

S16 T_GATEWAY_NAV_s16GetMeshlaneEmptyWaypoints(void) { return 2950; }
S16 T_GATEWAY_NAV_s16GetMeshlaneEmptyRoutes(void) { return 50; }
S16 T_GATEWAY_NAV_s16AvailableLocalRoutes(void) { return 50; }
BOOLEAN T_GATEWAY_NAV_bGatewayFound(void) { return s_bGatewayFound ? TRUE : FALSE; }
BOOLEAN T_GATEWAY_NAV_bIsParticipating(void) { return s_bParticipating ? TRUE : FALSE; }
BOOLEAN T_GATEWAY_NAV_bIsSyncInProgress(void) { return s_bSync ? TRUE : FALSE; }
void T_GATEWAY_NAV_vStartBulkDeleteAll(void) {}

// An index past the array leaves the caller's record untouched. An index within it copies whatever
// the test put there, an all-zero record included.
void T_NAV_vCopyWaypoint(U32 id, WAYPOINT *pWaypoint) {
  if (id < 8) *pWaypoint = s_aWaypoint[id];
}
void T_NAV_vCopyRoute(U32 nIndex, ROUTE *pRoute) {
  if (nIndex < 4) *pRoute = s_aRoute[nIndex];
}
// Hands out a pointer into the static array, not a copy, so a backup that a test writes there is
// what the next save is compared with. An index of 4 or more gives null.
ROUTE *T_NAV_pGetOldRoute(U16 index) { return index < 4 ? &s_aBackup[index] : nullptr; }

namespace {

// ---- The fake gateway task -------------------------------------------------------------

constexpr TASK kFakeGateway = 41;

// Holds its own copy of the payload, because Serve frees the message's data before the test looks
// at it.
struct Request {
  U32 type = 0;
  bool bWaiting = false;  // sent with semaphore 146, the sender blocked
  std::vector<U8> data;
};

// The payload size of each request, as the link reads it.
size_t PayloadSize(U32 type) {
  // The size follows from the type alone, so a type with a wrong entry would make Serve read past
  // the payload or drop its end. A waypoint edit carries the old record followed by the new one,
  // hence twice the size. A type not named here counts as a single waypoint record; one with
  // another layout needs its own case.
  switch (type) {
    case GW_ND_NavData_Command:
      return 2;
    case GW_ND_Storage_Update:
    case GW_ND_Storage_Request:
      return 1;
    case GW_WP_Edit_Waypoint:
      return 2 * sizeof(WAYPOINT);
    case GW_RT_Add_Route:
    case GW_RT_Delete_Route:
    case GW_RT_Travel_Route:
      return sizeof(ROUTE);
    case GW_RT_Modify_Route:
    case GW_RT_Edit_Route:
      return 2 * sizeof(ROUTE);
    case GW_ND_NavDataDelete_Command:
      return 4;
    default:
      return sizeof(WAYPOINT);
  }
}

// The test body calls the link functions in its own task, while Serve runs as the gateway in
// another and records what arrives. The two meet in m_requests, under m_lock.
class Meshlane : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    // The switch lives in the code under test and outlasts a fixture, so it is turned on here in
    // case an earlier test left it off.
    U_MESHLANE_bEnableSingleSend(TRUE);
    for (WAYPOINT &w : s_aWaypoint) w = WAYPOINT{};
    for (ROUTE &r : s_aRoute) r = ROUTE{};
    for (ROUTE &r : s_aBackup) r = ROUTE{};
    ASSERT_EQ(0, TEST_s32StartTask(kFakeGateway, [this] { Serve(); }));
  }
  void TearDown() override {
    // Serve looks at the flag at least once every 5 ticks, as its receive times out. The wait for
    // its end is needed because the task uses this object's members, which are destroyed after
    // TearDown.
    m_bStop = true;
    ASSERT_TRUE(TEST_bWaitTaskEnded(kFakeGateway));
  }

  // Takes one request at a time, answers waiting ones with the next code.
  void Serve() {
    while (!m_bStop) {
      RTXCMSG *p = L_MBOX_ReceiveWaitTicks(M_GWNAVDATA, 5);
      if (p == nullptr) continue;
      auto *m = reinterpret_cast<GATEWAY_DATA_MESSAGE *>(p);
      Request r;
      EXPECT_EQ(m->Header.Cmd, CMD_ID_GATEWAY_DATA);
      EXPECT_EQ(m->datasrc, ID_INVALID);
      EXPECT_EQ(m->completioncode, 0);
      EXPECT_EQ(p->MsgPriority, NORMAL_PRIORITY);
      r.type = m->datatype;
      // A semaphore number of 0 marks a message whose sender did not stop to wait; any other
      // number must be the acknowledge semaphore.
      r.bWaiting = p->sema != 0;
      if (r.bWaiting) {
        EXPECT_EQ(p->sema, SEMA_GWNAVDATA_ACK);
      }
      const auto *b = static_cast<const U8 *>(m->gwdata);
      // With raw sizes on, the length comes from m_nRawSize instead of the type. A test must store
      // the exact length before it sends, since the message may be read at once.
      r.data.assign(b, b + (m_bRawSizes ? m_nRawSize.load() : PayloadSize(r.type)));
      // The receiver owns the payload and frees it separately from the message, after the copy
      // above.
      H_MEMORY_vFree(m->gwdata);
      if (r.bWaiting) {
        // Answering the sender's task number lets each check it got its own answer.
        m->completioncode = m_bEcho ? static_cast<U16>(p->task) : static_cast<U16>(m_nAnswer++);
        // Slows each answer by a tick so that the requests of several senders pile up and their
        // waits overlap.
        if (m_bEcho) L_CLOCK_Sleep(1);
      }
      {
        // The request is recorded before the message is disposed of below, the last step that can
        // release a waiting sender. When a waiting call returns, its request is therefore already
        // in the list. The lock is dropped before that step.
        std::lock_guard<std::mutex> g(m_lock);
        m_requests.push_back(r);
      }
      H_MEMORY_vDumpMail(p);
    }
  }

  // Waits until n requests arrived in all (the non-waiting ones are queued).
  std::vector<Request> Requests(size_t n) {
    // The list is swapped out at the end, so n counts from the previous call and not from the
    // start of the test. With n = 0 the wait ends at once, and the short sleep is what gives an
    // unwanted request time to show up. A time-out records a failure and returns the fewer
    // requests that came.
    EXPECT_TRUE(TEST_bWaitUntil([&] {
      std::lock_guard<std::mutex> g(m_lock);
      return m_requests.size() >= n;
    }));
    L_CLOCK_Sleep(10);  // a stray further request would be seen by now
    std::lock_guard<std::mutex> g(m_lock);
    std::vector<Request> out;
    out.swap(m_requests);
    return out;
  }

  // Set by the test body while Serve is running, hence atomic. The answers count up from 100, so a
  // result of 0 from a waiting call cannot be the gateway's code passed on.
  std::atomic<bool> m_bStop{false}, m_bRawSizes{false}, m_bEcho{false};
  std::atomic<size_t> m_nRawSize{0};
  std::atomic<U32> m_nAnswer{100};
  std::mutex m_lock;
  std::vector<Request> m_requests;
};

// The defaults make a one-argument call set all three flags: the gateway is found and no
// synchronisation runs. SetLink(false) thus means a gateway that is present but not participating,
// which differs from no gateway.
void SetLink(bool bParticipating, bool bFound = true, bool bSync = false) {
  s_bParticipating = bParticipating;
  s_bGatewayFound = bFound;
  s_bSync = bSync;
}

void SetOffline(U32 n) {
  H_DATABASE_bUpdateEverythingU32(FCID("SGNC"), n, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
}

U32 Offline() {
  // A missing or invalid entry gives a value that no test expects, so it cannot pass for a count
  // of 0.
  U32 n = 0;
  BOOLEAN bValid = FALSE;
  H_DATABASE_bFetchU32(FCID("SGNC"), &n, &bValid, nullptr);
  return bValid ? n : 0xDEADu;
}

// The record starts out all zero, so unused name bytes and flags are equal in records built alike;
// the tests compare whole records byte by byte. A name longer than the field is cut, without a
// terminator.
WAYPOINT Waypoint(U8 u8Status, bool bLocked, const char *sName = "PIKE HOLE") {
  WAYPOINT w{};
  w.u8Status = u8Status;
  w.bWpNotShared = bLocked ? 1 : 0;
  w.u8Icon = FISH1_ICON;
  w.u32DateTime = 1700000000u;
  w.pt = {1000, -2000};
  std::memcpy(w.sName, sName, std::min(std::strlen(sName), sizeof w.sName));
  return w;
}

// The points are numbered from 10: Route(4) holds 10, 11, 12, 13 and Route(5) the same followed by
// 14, so the two differ in the extra point alone. The name is copied uncut and must fit the field.
ROUTE Route(U32 nPoints, bool bLocked, const char *sName = "LAKE LOOP") {
  ROUTE r{};
  r.nCount = nPoints;
  r.bRtNotShared = bLocked ? 1 : 0;
  r.u32DateTime = 1700000000u;
  std::memcpy(r.sName, sName, std::strlen(sName));
  for (U32 i = 0; i < nPoints; ++i) r.anWaypoint[i] = static_cast<U16>(10 + i);
  return r;
}

// Gives the record's bytes as they lie in memory, which is how the payloads are compared. The form
// with two arguments puts the first record before the second, the order of old and new in an edit.
template <typename T>
std::vector<U8> Bytes(const T &a) {
  const auto *p = reinterpret_cast<const U8 *>(&a);
  return std::vector<U8>(p, p + sizeof a);
}
template <typename T>
std::vector<U8> Bytes(const T &a, const T &b) {
  std::vector<U8> v = Bytes(a);
  const std::vector<U8> w = Bytes(b);
  v.insert(v.end(), w.begin(), w.end());
  return v;
}

// ---- Adding and deleting waypoints and routes ------------------------------------------

TEST_F(Meshlane, AddingAndDeletingWaypointsFollowTheirSide) {
  struct Case {
    const char *what;
    WAYPOINT w;
    bool bParticipating;
    bool bDelete;
    U32 expectType;  // 0 = nothing sent
    bool bWaiting;
    U32 expectOffline;
  };
  const Case cases[] = {
      {"temporary", Waypoint(WAYPOINT_STATUS_TEMPORARY, false), true, false, 0, false, 5},
      {"temporary deleted", Waypoint(WAYPOINT_STATUS_TEMPORARY, false), true, true, 0, false, 5},
      {"locked", Waypoint(WAYPOINT_STATUS_WAYPOINT, true), true, false, GW_ND_Storage_Update, false, 5},
      {"locked deleted", Waypoint(WAYPOINT_STATUS_WAYPOINT, true), true, true, GW_ND_Storage_Update, false, 5},
      {"shared", Waypoint(WAYPOINT_STATUS_WAYPOINT, false), true, false, GW_WP_Add_Waypoint, true, 6},
      {"shared deleted", Waypoint(WAYPOINT_STATUS_WAYPOINT, false), true, true, GW_WP_Delete_Waypoint, true, 6},
      {"shared, offline", Waypoint(WAYPOINT_STATUS_WAYPOINT, false), false, false, GW_ND_Storage_Update, false, 6},
      {"shared deleted, offline", Waypoint(WAYPOINT_STATUS_WAYPOINT, false), false, true, GW_ND_Storage_Update, false,
       6},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetLink(c.bParticipating);
    // Set again for each case, so that 5 afterwards means not counted and 6 counted once. The
    // shared cases reach 6 even while participating: sending raises the count, and lowering it is
    // a separate call, U_MESHLANE_vDecOfflineOperation.
    SetOffline(5);
    // The result is 0 even for the waiting cases, where the fake gateway answers 100 or more, so
    // these calls do not hand its code to the caller.
    EXPECT_EQ(0, c.bDelete ? U_MESHLANE_u16SendWayPointDel(&c.w) : U_MESHLANE_u16SendWayPointAdd(&c.w));
    const std::vector<Request> r = Requests(c.expectType != 0 ? 1 : 0);
    EXPECT_EQ(Offline(), c.expectOffline);
    if (c.expectType == 0) {
      EXPECT_TRUE(r.empty());
      continue;
    }
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type, c.expectType);
    EXPECT_EQ(r[0].bWaiting, c.bWaiting);
    if (c.expectType == GW_ND_Storage_Update) {
      EXPECT_EQ(r[0].data, std::vector<U8>{0});
    } else {
      EXPECT_EQ(r[0].data, Bytes(c.w));
    }
  }
}

TEST_F(Meshlane, RoutesAddedAndDeleted) {
  SetOffline(0);
  const ROUTE shared = Route(3, false), locked = Route(3, true);
  U_MESHLANE_u16SendRouteAdd(&locked);  // only a storage update
  U_MESHLANE_u16SendRouteAdd(&shared);
  U_MESHLANE_u16SendRouteDelete(&locked);  // a deletion counts and goes whatever the side
  const std::vector<Request> r = Requests(3);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].type, GW_ND_Storage_Update);
  EXPECT_EQ(r[1].type, GW_RT_Add_Route);
  EXPECT_EQ(r[1].data, Bytes(shared));
  EXPECT_TRUE(r[1].bWaiting);
  EXPECT_EQ(r[2].type, GW_RT_Delete_Route);
  EXPECT_EQ(r[2].data, Bytes(locked));
  // From 0, the locked route's addition counts nothing, the shared addition makes 1 and the locked
  // deletion 2. The deletion sent below without participation makes it 3.
  EXPECT_EQ(Offline(), 2u);

  SetLink(false);
  U_MESHLANE_u16SendRouteDelete(&shared);
  EXPECT_EQ(Requests(1)[0].type, GW_ND_Storage_Update);
  EXPECT_EQ(Offline(), 3u);
}

// While the manager changes many items at once nothing goes item by item and
// nothing is counted; the storage update too waits for the end.
TEST_F(Meshlane, BulkSwitchQuietsSingleRequests) {
  SetOffline(1);
  const WAYPOINT w = Waypoint(WAYPOINT_STATUS_WAYPOINT, false);
  WAYPOINT edited = w;
  // The stored record is locked and the edited one shared, a change that would send an addition
  // and be counted if the switch were on. The quiet result therefore comes from the switch and not
  // from an edit with nothing to say.
  s_aWaypoint[2] = Waypoint(WAYPOINT_STATUS_WAYPOINT, true);
  const ROUTE r = Route(2, false);
  s_aBackup[1] = Route(2, false);
  // The result is TRUE for turning off here as well as for turning on again below, so it does not
  // report the former setting.
  EXPECT_TRUE(U_MESHLANE_bEnableSingleSend(FALSE));
  U_MESHLANE_u16SendWayPointAdd(&w);
  U_MESHLANE_u16SendWayPointDel(&w);
  U_MESHLANE_u16SendWayPointEdit(2, &edited);
  U_MESHLANE_u16SendRouteAdd(&r);
  U_MESHLANE_u16SendRouteDelete(&r);
  U_MESHLANE_u16SendRouteSave(1, &r);
  U_MESHLANE_u16SendStorageUpdate();
  EXPECT_TRUE(Requests(0).empty());
  EXPECT_EQ(Offline(), 1u);
  // Any value but FALSE turns them on again.
  EXPECT_TRUE(U_MESHLANE_bEnableSingleSend(static_cast<BOOLEAN>(7)));
  U_MESHLANE_u16SendWayPointAdd(&w);
  EXPECT_EQ(Requests(1)[0].type, GW_WP_Add_Waypoint);
}

// ---- Editing a waypoint ----------------------------------------------------------------

TEST_F(Meshlane, EditingAWaypointSendsWhatTheOtherUnitMustDo) {
  // The old record goes into the store and the new one to the call, which works out the request
  // from the pair. The payload number picks an entry of the expect array further down.
  struct Case {
    const char *what;
    WAYPOINT old;
    WAYPOINT now;
    std::vector<U32> types;  // what arrives
    int payload;             // 0 old and new, 1 old, 2 new, 3 new as a waypoint
    U32 expectOffline;
  };
  const WAYPOINT sharedWp = Waypoint(WAYPOINT_STATUS_WAYPOINT, false);
  const WAYPOINT lockedWp = Waypoint(WAYPOINT_STATUS_WAYPOINT, true);
  const WAYPOINT renamed = Waypoint(WAYPOINT_STATUS_WAYPOINT, false, "BASS BAY");
  const WAYPOINT lockedRenamed = Waypoint(WAYPOINT_STATUS_WAYPOINT, true, "BASS BAY");
  // Locking a man overboard mark sends the deletion with the new record, "MOB 1", whereas locking
  // an ordinary waypoint sends the old one.
  const WAYPOINT mob = Waypoint(WAYPOINT_STATUS_MOB, false, "MOB");
  const WAYPOINT mobLocked = Waypoint(WAYPOINT_STATUS_MOB, true, "MOB 1");
  const WAYPOINT temporary = Waypoint(WAYPOINT_STATUS_TEMPORARY, false);
  // Despite its name this record still has the temporary status. The edit turns it into an
  // ordinary waypoint before sending, and the hidden bit is set to show that nothing but the
  // status changes.
  WAYPOINT hiddenShared = Waypoint(WAYPOINT_STATUS_TEMPORARY, false);
  hiddenShared.bHide = 1;
  const Case cases[] = {
      {"renamed", sharedWp, renamed, {GW_WP_Edit_Waypoint}, 0, 1},
      {"locked", sharedWp, lockedWp, {GW_WP_Delete_Waypoint}, 1, 1},
      {"man overboard locked", mob, mobLocked, {GW_WP_Delete_Waypoint}, 2, 1},
      {"shared", lockedWp, sharedWp, {GW_WP_Add_Waypoint}, 2, 1},
      {"temporary made a shared waypoint", temporary, hiddenShared, {GW_WP_Add_Waypoint}, 3, 1},
      {"temporary made a locked waypoint", temporary, lockedWp, {}, 0, 1},
      // A locked waypoint stays on this unit: its edit is only a storage update.
      {"locked renamed", lockedWp, lockedRenamed, {GW_ND_Storage_Update}, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetOffline(0);
    // The call fetches the old record by its index from the store, so it has to run before the new
    // record is written there; otherwise old and new would be the same.
    s_aWaypoint[3] = c.old;
    WAYPOINT now = c.now;
    EXPECT_EQ(0, U_MESHLANE_u16SendWayPointEdit(3, &now));
    const std::vector<Request> r = Requests(c.types.size());
    EXPECT_EQ(Offline(), c.expectOffline);
    ASSERT_EQ(r.size(), c.types.size());
    if (r.empty()) continue;
    EXPECT_EQ(r[0].type, c.types[0]);
    if (c.types[0] == GW_ND_Storage_Update) continue;
    EXPECT_TRUE(r[0].bWaiting);
    WAYPOINT asShared = c.now;
    asShared.u8Status = WAYPOINT_STATUS_WAYPOINT;
    const std::vector<U8> expect[] = {Bytes(c.old, c.now), Bytes(c.old), Bytes(c.now), Bytes(asShared)};
    EXPECT_EQ(r[0].data, expect[c.payload]);
    // The caller's record becomes a waypoint, its hidden bit kept.
    if (c.payload == 3) {
      EXPECT_EQ(now.u8Status, WAYPOINT_STATUS_WAYPOINT);
      EXPECT_EQ(now.bHide, 1);
    }
  }
  // Offline, every change is a storage update; a change between locked ones is not counted.
  SetLink(false);
  SetOffline(0);
  s_aWaypoint[3] = sharedWp;
  WAYPOINT now = lockedWp;
  U_MESHLANE_u16SendWayPointEdit(3, &now);
  s_aWaypoint[3] = lockedWp;
  now = lockedRenamed;
  U_MESHLANE_u16SendWayPointEdit(3, &now);
  const std::vector<Request> r = Requests(2);
  // Two storage updates arrive but the count is 1: sharing to locked was counted, locked to locked
  // was not.
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].type, GW_ND_Storage_Update);
  EXPECT_EQ(r[1].type, GW_ND_Storage_Update);
  EXPECT_EQ(Offline(), 1u);
}

// ---- Saving a route --------------------------------------------------------------------

TEST_F(Meshlane, SavingARouteComparesItWithItsBackup) {
  // The base route for the comparisons, with points 10 to 13. The variants below each change one
  // thing against it, so a case shows which difference led to its request.
  const ROUTE shared = Route(4, false);
  ROUTE renamed = Route(4, false, "NORTH SHORE");
  ROUTE longer = Route(5, false);
  ROUTE otherPoint = Route(4, false);
  otherPoint.anWaypoint[2] = 99;
  const ROUTE locked = Route(4, true);
  ROUTE undated = Route(4, false);
  // A date of 0 makes the backup count as absent. Its points match those of the renamed route,
  // which would otherwise give an edit, yet an addition goes out.
  undated.u32DateTime = 0;
  const ROUTE empty{};
  struct Case {
    const char *what;
    ROUTE backup;
    ROUTE now;
    U32 type;     // 0 = nothing
    int payload;  // 0 backup and new, 1 backup, 2 new
  };
  const Case cases[] = {
      {"only a new name", shared, renamed, GW_RT_Edit_Route, 0},
      {"an extra point", shared, longer, GW_RT_Modify_Route, 0},
      {"another point", shared, otherPoint, GW_RT_Modify_Route, 0},
      {"locked", shared, locked, GW_RT_Delete_Route, 1},
      {"shared", locked, shared, GW_RT_Add_Route, 2},
      {"locked stays locked", locked, locked, 0, 0},
      {"new and shared", empty, shared, GW_RT_Add_Route, 2},
      {"backup without a date", undated, renamed, GW_RT_Add_Route, 2},
      {"new and locked", empty, locked, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetOffline(0);
    s_aBackup[2] = c.backup;
    EXPECT_EQ(0, U_MESHLANE_u16SendRouteSave(2, &c.now));
    const std::vector<Request> r = Requests(c.type != 0 ? 1 : 0);
    // Each save adds 1, also the cases in which a locked route sends nothing. This differs from
    // waypoint edits, where a change between two locked records is not counted.
    EXPECT_EQ(Offline(), 1u);
    if (c.type == 0) {
      EXPECT_TRUE(r.empty());
      continue;
    }
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type, c.type);
    EXPECT_TRUE(r[0].bWaiting);
    const std::vector<U8> expect[] = {Bytes(c.backup, c.now), Bytes(c.backup), Bytes(c.now)};
    EXPECT_EQ(r[0].data, expect[c.payload]);
  }
  SetLink(false);
  U_MESHLANE_u16SendRouteSave(2, &shared);
  EXPECT_EQ(Requests(1)[0].type, GW_ND_Storage_Update);
}

// ---- Navigation events -----------------------------------------------------------------

TEST_F(Meshlane, ReversedTravelIsMarkedInTheCount) {
  ROUTE r = Route(7, false);
  r.bHide = 1;
  s_aRoute[1] = r;
  U_MESHLANE_u16SendTravelRoute(1, TRUE);
  U_MESHLANE_u16SendTravelRoute(1, FALSE);
  U_MESHLANE_u16SendCurrentRoute(&r, TRUE);
  const std::vector<Request> got = Requests(3);
  ASSERT_EQ(got.size(), 3u);
  // Reverse travel sets bit 16 of the count: 65536 + 7 points = 65543, while forward travel leaves
  // 7. In bytes, lowest first, the marked count is 7, 0, 1.
  const U32 counts[] = {65543u, 7u, 65543u};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(got[i].type, GW_RT_Travel_Route);
    EXPECT_FALSE(got[i].bWaiting);
    ROUTE sent;
    ASSERT_EQ(got[i].data.size(), sizeof sent);
    std::memcpy(&sent, got[i].data.data(), sizeof sent);
    EXPECT_EQ(sent.nCount, counts[i]);
    EXPECT_EQ(sent.bHide, 1u);  // the flag bits are kept
    EXPECT_EQ(sent.bRtNotShared, 0u);
    // The points keep their stored order in reverse travel too; the mark in the count is the sole
    // sign of the direction.
    EXPECT_EQ(std::memcmp(sent.anWaypoint, r.anWaypoint, sizeof r.anWaypoint), 0);
  }
  // The count field as the link reads it: bits 0-29 of the first word.
  EXPECT_EQ(got[0].data[0] | (got[0].data[1] << 8) | (got[0].data[2] << 16), 65543);
}

TEST_F(Meshlane, NavigationEventsGoOnlyWhileParticipating) {
  s_aWaypoint[1] = Waypoint(WAYPOINT_STATUS_WAYPOINT, false);
  s_aWaypoint[2] = Waypoint(WAYPOINT_STATUS_WAYPOINT, true, "SECRET");
  s_aWaypoint[4] = Waypoint(WAYPOINT_STATUS_MOB, false, "MOB");
  H_DATABASE_bUpdateEverythingFloat(FCID("SNGA"), 200.7f, P_NORMAL, D_FLOAT, nullptr, DB_TIMEOUT_NEVER);
  // One run of the same 15 calls without participation and one with it. The first must leave
  // nothing behind, or the positions checked in the second would shift.
  for (bool bParticipating : {false, true}) {
    SCOPED_TRACE(bParticipating);
    SetLink(bParticipating);
    U_MESHLANE_u16SendMOBCancel();
    U_MESHLANE_u16SendGridCancel();
    U_MESHLANE_u16SendTargetCancel();
    U_MESHLANE_u16SendStopNavigation();
    U_MESHLANE_u16SendSkipWaypoint();
    U_MESHLANE_u16SendRemoteMenuBlock(TRUE);
    U_MESHLANE_u16SendRemoteMenuBlock(FALSE);
    U_MESHLANE_u16SendRotateGrid();
    U_MESHLANE_u16SendMOBStart(4);
    U_MESHLANE_u16SendTargetWaypoint(2);  // locked: not sent
    U_MESHLANE_u16SendGridWaypoint(2);
    U_MESHLANE_u16SendTargetWaypoint(1);
    U_MESHLANE_u16SendGridWaypoint(1);
    // Waypoint 2 is locked and was held back as a target and as a grid point, but adding it to the
    // travelled route does send it.
    U_MESHLANE_u16SendAddToTravelRoute(2);
    // The index is within the array, but SetUp cleared that record, so what is left out here is an
    // empty record and not a bad index.
    U_MESHLANE_u16SendGridWaypoint(6);  // no such waypoint
    const std::vector<Request> r = Requests(bParticipating ? 12 : 0);
    if (!bParticipating) {
      EXPECT_TRUE(r.empty());
      continue;
    }
    ASSERT_EQ(r.size(), 12u);
    // The last command carries the grid angle: 200.7 loses its fraction, 200 & 0x7F is 72, and
    // with the top bit set this gives 0x8048, sent as the bytes 0x48, 0x80. The values 6 and 7 are
    // the menu block turned on and off.
    const U16 commands[] = {1, 2, 3, 4, 5, 6, 7, 0x8000 | (200 & 0x7F)};
    for (size_t i = 0; i < 8; ++i) {
      EXPECT_EQ(r[i].type, GW_ND_NavData_Command);
      EXPECT_FALSE(r[i].bWaiting);
      EXPECT_EQ(r[i].data, (std::vector<U8>{static_cast<U8>(commands[i] & 0xFF), static_cast<U8>(commands[i] >> 8)}));
    }
    const std::pair<U32, int> events[] = {{GW_WP_MOB_Waypoint, 4},
                                          {GW_WP_Target_Waypoint, 1},
                                          {GW_WP_Grid_Waypoint, 1},
                                          {GW_WP_Add_Waypoint2_Current, 2}};
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(r[8 + i].type, events[i].first);
      EXPECT_FALSE(r[8 + i].bWaiting);
      EXPECT_EQ(r[8 + i].data, Bytes(s_aWaypoint[events[i].second]));
    }
  }
}

// ---- Storage notices and delete-all ----------------------------------------------------

TEST_F(Meshlane, StorageNoticesAndDeleteAll) {
  SetLink(true, false, false);
  U_MESHLANE_u16SendStorageUpdate();  // no gateway: nothing
  U_MESHLANE_u16SendStorageRequest();
  SetLink(true, true, true);
  U_MESHLANE_u16SendStorageUpdate();  // synchronising: nothing
  U_MESHLANE_u16SendStorageRequest();
  SetLink(false, true, false);
  U_MESHLANE_u16SendStorageUpdate();
  EXPECT_EQ(0, U_MESHLANE_u16SendDeleteSharedNavData());  // not participating
  // Two of the five storage notices arrive. The updates of the first two link states are both
  // dropped, yet one of the two requests gets through, so a request is held back by fewer
  // conditions than an update. The last update goes out although the unit is not participating.
  std::vector<Request> r = Requests(2);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].type, GW_ND_Storage_Request);
  EXPECT_EQ(r[0].data, std::vector<U8>{0});
  EXPECT_EQ(r[1].type, GW_ND_Storage_Update);

  SetLink(true);
  // Sets the code for the next waiting request, so nothing that waits may be sent in between.
  // Unlike the item requests, this call returns the gateway's code.
  m_nAnswer = 0x1234;
  EXPECT_EQ(0x1234, U_MESHLANE_u16SendDeleteSharedNavData());
  r = Requests(1);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].type, GW_ND_NavDataDelete_Command);
  EXPECT_TRUE(r[0].bWaiting);
  EXPECT_EQ(r[0].data, (std::vector<U8>{2, 0, 0, 0}));
}

// ---- 'SGNC' ----------------------------------------------------------------------------

TEST_F(Meshlane, OfflineCountNeverGoesBelowZero) {
  // Absent: raising makes it 1, lowering leaves 0.
  U_MESHLANE_vDecOfflineOperation();
  EXPECT_EQ(Offline(), 0u);
  // Starting the database afresh removes the 0 just written, so that raising too is tried on a
  // missing entry.
  H_DATABASE_vInit();
  U_MESHLANE_vIncOfflineOperation();
  EXPECT_EQ(Offline(), 1u);
  U_MESHLANE_vDecOfflineOperation();
  U_MESHLANE_vDecOfflineOperation();
  EXPECT_EQ(Offline(), 0u);
  // A count that went below zero as a signed number counts as 0.
  SetOffline(0xFFFFFFFFu);
  U_MESHLANE_vDecOfflineOperation();
  EXPECT_EQ(Offline(), 0u);
  // Counted as 0 and then raised, this gives 1; a plain unsigned addition would wrap round to 0.
  SetOffline(0xFFFFFFFFu);
  U_MESHLANE_vIncOfflineOperation();
  EXPECT_EQ(Offline(), 1u);
  // Lowered only while participating.
  SetOffline(3);
  SetLink(false);
  U_MESHLANE_vDecOfflineOperation();
  EXPECT_EQ(Offline(), 3u);
  U_MESHLANE_vIncOfflineOperation();
  EXPECT_EQ(Offline(), 4u);
}

// ---- The gateway link's own requests ---------------------------------------------------

TEST_F(Meshlane, GatewayRequestsWaitExceptInTheGatewayTask) {
  m_bRawSizes = true;
  const U8 record[5] = {1, 2, 3, 4, 5};
  // 4 bytes of number and 5 of record. The number 0x0102 goes out lowest byte first and filled up
  // to four bytes: 02 01 00 00.
  m_nRawSize = 9;
  EXPECT_EQ(0, U_MESHLANE_u16SendGPWPGndAdd(GW_WP_Add_Waypoint, 0x0102, record, 5));
  std::vector<Request> r = Requests(1);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_TRUE(r[0].bWaiting);
  EXPECT_EQ(r[0].type, GW_WP_Add_Waypoint);
  EXPECT_EQ(r[0].data, (std::vector<U8>{0x02, 0x01, 0, 0, 1, 2, 3, 4, 5}));

  // Two 16-bit values, lowest byte first: 368 is 0x0170, sent as 70 01, then CD AB.
  m_nRawSize = 4;
  U_MESHLANE_u16SendGndCommand(GW_ND_NavData_Command, 368, 0xABCD);
  EXPECT_EQ(Requests(1).at(0).data, (std::vector<U8>{0x70, 0x01, 0xCD, 0xAB}));
  // A 16-bit value and a 32-bit one follow each other without a gap, which makes 6 bytes: 376 is
  // 0x0178, sent as 78 01.
  m_nRawSize = 6;
  U_MESHLANE_u16SendGndU32Command(GW_ND_NavData_Command, 376, 0x11223344u);
  EXPECT_EQ(Requests(1).at(0).data, (std::vector<U8>{0x78, 0x01, 0x44, 0x33, 0x22, 0x11}));
  m_nRawSize = 5;
  U_MESHLANE_u16SendRouteGndAdd(GW_RT_Add_Route, record, 5);
  EXPECT_EQ(Requests(1).at(0).data, (std::vector<U8>(record, record + 5)));

  // From task 42 itself nothing waits: it would wait on itself for ever.
  m_bRawSizes = false;
  // The link goes by the number of the calling task, so the calls must be made from a task started
  // as 42. The fake gateway runs as 41 and still receives them.
  ASSERT_EQ(0, TEST_s32StartTask(42, [] {
              U_MESHLANE_u16SendGndCommand(GW_ND_NavData_Command, 1, 2);
              const WAYPOINT w = Waypoint(WAYPOINT_STATUS_WAYPOINT, false);
              U_MESHLANE_u16SendWayPointAdd(&w);
            }));
  ASSERT_TRUE(TEST_bWaitTaskEnded(42));
  r = Requests(2);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_FALSE(r[0].bWaiting);
  EXPECT_EQ(r[1].type, GW_WP_Add_Waypoint);
  EXPECT_FALSE(r[1].bWaiting);
  // A payload that is not there is refused.
  U_MESHLANE_u16SendRouteGndAdd(GW_RT_Add_Route, nullptr, 5);
  EXPECT_TRUE(Requests(0).empty());
}

// A task holding the navigation store would wait for ever on the link's task,
// which takes the store itself: its requests go without waiting, the store
// stays held by it, and another task's requests still wait.
TEST_F(Meshlane, ATaskHoldingTheStoreDoesNotWaitForTheLink) {
  const WAYPOINT w = Waypoint(WAYPOINT_STATUS_WAYPOINT, false);
  // The test's own task takes the store, and the same deletion is sent with and without it.
  // Whether a request waits is thus decided at each call by who holds the store at that moment.
  ASSERT_EQ(0, L_MUTEX_LockWait(RES_NAV_DATA));
  U_MESHLANE_u16SendWayPointDel(&w);
  U_MESHLANE_u16SendWayPointAdd(&w);
  EXPECT_EQ(L_MUTEX_Unlock(RES_NAV_DATA), 0) << "held once, as before the requests";
  std::vector<Request> r = Requests(2);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].type, GW_WP_Delete_Waypoint);
  EXPECT_EQ(r[0].data, Bytes(w));
  EXPECT_FALSE(r[0].bWaiting);
  EXPECT_EQ(r[1].type, GW_WP_Add_Waypoint);
  EXPECT_FALSE(r[1].bWaiting);

  U_MESHLANE_u16SendWayPointDel(&w);
  r = Requests(1);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_TRUE(r[0].bWaiting) << "without the store the request waits as ever";
  // An owner of 0 means that nobody holds the store: the waiting request did not leave it locked.
  EXPECT_EQ(L_MUTEX_GetOwnerTaskID(RES_NAV_DATA), 0);
}

// Several tasks wait at once: each resumes with the answer to its own request.
TEST_F(Meshlane, EachWaitingSenderGetsItsOwnAnswer) {
  m_bEcho = true;
  constexpr TASK kSenders[] = {20, 21, 22, 23};
  // Counted in the sender tasks and checked once they have all ended. The tasks hold a reference
  // to this variable, so the test must not return before them.
  std::atomic<int> wrong{0};
  for (TASK t : kSenders) {
    ASSERT_EQ(0, TEST_s32StartTask(t, [t, &wrong] {
                for (int k = 0; k < 5; ++k) {
                  // In echo mode the gateway answers with the sender's task number, so a code that
                  // differs from t belongs to another sender. Four tasks with five rounds each
                  // make the 20 requests checked below.
                  if (U_MESHLANE_u16SendDeleteSharedNavData() != t) ++wrong;
                }
              }));
  }
  for (TASK t : kSenders) ASSERT_TRUE(TEST_bWaitTaskEnded(t));
  EXPECT_EQ(wrong.load(), 0);
  const std::vector<Request> r = Requests(20);
  EXPECT_EQ(r.size(), 20u);
  for (const Request &q : r) EXPECT_TRUE(q.bWaiting);
}

// ---- The idle gateway --------------------------------------------------------------------

// While the gateway link is not there its navigation task drops every
// request, one a tick: a waiting sender is released with the code it sent,
// and nothing stays in mailbox 43.
TEST(MeshlaneIdleGateway, RequestsAreDisposedOf) {
  // No fixture here, so no fake gateway competes for the mailbox: the real navigation task runs
  // under the same task number. The database has to be started by hand for the same reason.
  H_DATABASE_vInit();
  SetLink(true);
  L_CLOCK_vSetSpeedup(1000);  // the task's ticks of 500 ms pass in unit time
  ASSERT_EQ(0, TEST_s32StartTask(kFakeGateway, [] { T_GATEWAY_NAV_vMain(); }));
  // The message carries the code 0 when it is sent, so 0 here means the sender was released
  // without an answer being written.
  EXPECT_EQ(0, U_MESHLANE_u16SendDeleteSharedNavData());
  U_MESHLANE_u16SendStorageRequest();
  U_MESHLANE_u16SendStopNavigation();
  const WAYPOINT w = Waypoint(WAYPOINT_STATUS_WAYPOINT, false);
  // Waiting, it is released only after the requests queued before it.
  U_MESHLANE_u16SendWayPointAdd(&w);
  // The mailbox can be checked at once, because the waiting call above was the last in the queue
  // and returned after its message had been taken.
  EXPECT_EQ(L_MBOX_Receive(M_GWNAVDATA), nullptr);
  L_TASK_Terminate(kFakeGateway);
  EXPECT_TRUE(TEST_bWaitTaskEnded(kFakeGateway));
  // The speed-up applies to the clock as a whole, so it is set back for the tests that follow.
  L_CLOCK_vSetSpeedup(1);
}

}  // namespace
