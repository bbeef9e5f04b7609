// The navigation task's loop driven as plain functions: its start-up items,
// subscriptions, store load and overlay bitmaps, the two fatal start-up
// errors, the dispatch of its mailbox, its semaphores, run system, reset to
// defaults by state, the network registration and the peers' messages, the
// removal of a waypoint from the current route and the accessors.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "GRLIB/grlib.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "mbox_id.h"
#include "menu/menu_priority.h"
#include "menu/u_menu.h"
#include "nav/t_nav_mark.h"
#include "nav/t_nav_twr.h"
#include "nav_task_support.h"
#include "navgroup/t_nav_group_data.h"
#include "network/t_slp_client.h"
#include "network/u_gmsg.h"
#include "runtime/h_memory.h"

namespace {

constexpr SEMA kAckSema = 120;  // the test's own acknowledgement semaphore
constexpr MBOX kTestMbox = 30;  // a mailbox nobody else uses here

// Fixture for tests that stand in for the task's own loop: they post to M_NAV or pick a semaphore,
// call T_NAV_vServeMailbox or T_NAV_vServeSemaphore on the test's own thread, and check the
// results as soon as the call returns. What the task asked of its neighbours is read back from the
// NAVT_ call records, where a to d are the recorded numbers and p a recorded pointer.
class NavLoop : public NavTask {
 protected:
  void SetUp() override {
    NavTask::SetUp();
    L_MBOX_DefineSema(M_NAV, SEMA_MBOX_NAV);
  }
  // Both mailboxes are emptied before the base class tears down, so notices and messages that a
  // test left unread are released and do not reach the next test.
  void TearDown() override {
    Drain(M_NAV);
    Drain(kTestMbox);
    NavTask::TearDown();
  }
  // Ends at the first null from L_MBOX_Receive, which means the mailbox is empty. Whoever receives
  // a message owns it, so each one is released here.
  static void Drain(MBOX m) {
    while (RTXCMSG *p = L_MBOX_Receive(m)) H_MEMORY_vDumpMail(p);
  }
  // The ids of the new-data notices waiting in mailbox 16.
  static std::vector<FOURCHARID> Notices() {
    // Empties the whole mailbox: messages with another command are released too, but leave no id.
    // The ids keep their order of arrival, so a caller can check order as well as content, or
    // ignore the result just to clear the mailbox.
    std::vector<FOURCHARID> ids;
    while (RTXCMSG *p = L_MBOX_Receive(M_NAV)) {
      auto *m = reinterpret_cast<MESSAGE_NEW_DATA *>(p);
      if (m->Header.Cmd == CMD_ID_NEW_DATA) ids.push_back(m->FourCharId);
      H_MEMORY_vDumpMail(p);
    }
    return ids;
  }
  // MSG has to begin with the generic message header, because the command is written through that
  // view, and it has to be plain data, because it is zeroed bytewise. Fields that a test does not
  // set are therefore 0. After Post the block belongs to the receiver.
  template <class MSG>
  static MSG *New(CMD_ID cmd) {
    auto *p = static_cast<MSG *>(H_MEMORY_pvMalloc(sizeof(MSG)));
    std::memset(static_cast<void *>(p), 0, sizeof(MSG));
    reinterpret_cast<GENERIC_MESSAGE *>(p)->Cmd = cmd;
    return p;
  }
  // A failed ASSERT here records the failure and leaves only Post, not the calling test. A sender
  // that wants to be woken passes its semaphore; the default 0 names none.
  static void Post(void *p, SEMA sema = 0) {
    ASSERT_EQ(L_MBOX_Send(M_NAV, &reinterpret_cast<GENERIC_MESSAGE *>(p)->msghdr, NORMAL_PRIORITY, sema), 0);
  }
  // Only the attributes matter; the fetched value is thrown away. They start zeroed, so a failed
  // fetch does not return a random type. The id needs at least four characters.
  static DATA_TYPE TypeOf(const char *id) {
    DB_ATTRIBUTES a{};
    U32 u = 0;
    H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &u, nullptr, &a);
    return a.DataType;
  }
  // The log goes to standard output; a death test reads standard error.
  static void LogToStderr() { dup2(2, 1); }
};

TEST_F(NavLoop, StartUpItemsSubscriptionsStoreAndBitmaps) {
  T_NAV_vInit();
  EXPECT_EQ(U32Of("TNAV"), static_cast<U32>(M_NAV));
  EXPECT_EQ(TypeOf("TNAV"), D_MAILBOX);
  EXPECT_EQ(FloatOf("IDST"), 0.0f);
  EXPECT_EQ(S32Of("IETM"), 0);
  EXPECT_EQ(FloatOf("IPOT"), 0.0f);
  EXPECT_EQ(FloatOf("IPID"), 0.0f);
  EXPECT_EQ(FloatOf("IPIO"), 0.0f);
  for (const char *id : {"CCNC", "IARO", "KZHD"}) EXPECT_FALSE(BoolOf(id)) << id;
  for (const char *id : {"SCTV", "IARA", "IAZR", "CTRE"}) EXPECT_TRUE(BoolOf(id)) << id;
  EXPECT_EQ(S32Of("CCRT"), -1);
  EXPECT_EQ(S32Of("SNTI"), 1) << "the settings' defaults";
  // -1 stands for "not measuring", which keeps it apart from a real distance of 0.
  EXPECT_EQ(navtask::s_fDistTraveled, -1.0f);
  EXPECT_TRUE(navtask::s_CurrentRoute.bRtNotShared);
  EXPECT_EQ(navtask::s_CurrentRoute.nCount, 0u);
  EXPECT_NE(T_NAV_GROUP_DATA_nGetRootGroup(), NAV_NO_ITEM) << "the store was loaded and has its root";
  // The overlay's pattern and bitmap sets.
  EXPECT_NE(PatternInfo[49].ptr, nullptr);
  EXPECT_EQ(PatternInfo[49].width, 8);
  // Each row is the index in BitmapInfo, then the expected width and height.
  const S32 sizes[][3] = {{4, 3, 3}, {5, 3, 3}, {8, 21, 21}, {9, 16, 16}, {10, 25, 25}, {11, 20, 20}, {12, 20, 20}};
  for (const auto &s : sizes) {
    EXPECT_NE(BitmapInfo[s[0]].ptr, nullptr) << s[0];
    EXPECT_EQ(BitmapInfo[s[0]].width, s[1]) << s[0];
    EXPECT_EQ(BitmapInfo[s[0]].height, s[2]) << s[0];
  }
  // Subscribed changes come to mailbox 16; others do not.
  Notices();
  // Eight writes follow the clearing call, and seven notices are expected, in the order of the
  // writes. 'INIP' is the one left out: it is written between the others, so a subscription to it
  // would show up as an extra id.
  for (const char *id : {"CCST", "CVEW", "SNTN", "IPNE", "SNLF", "IERD"}) SetU32(id, 77);
  SetU32("INIP", 3);
  SetS32("CCRT", -1);  // an update that changes nothing still comes
  const std::vector<FOURCHARID> ids = Notices();
  EXPECT_EQ(ids, (std::vector<FOURCHARID>{FCID("CCST"), FCID("CVEW"), FCID("SNTN"), FCID("IPNE"), FCID("SNLF"),
                                          FCID("IERD"), FCID("CCRT")}));
}

TEST_F(NavLoop, ASecondOwnerOfTheMailboxIdIsFatal) {
  // A fork of this process: the same data directory, and no second one left behind.
  GTEST_FLAG_SET(death_test_style, "fast");
  // 'TNAV' is given mailbox 33 before the init runs, so T_NAV_vInit finds the id taken by a
  // mailbox other than M_NAV. The statement runs in the child, so neither this entry nor the
  // redirected output touches the tests that follow.
  EXPECT_EXIT(
      {
        LogToStderr();
        H_DATABASE_bUpdateEverythingU32(FCID("TNAV"), 33, P_HIGHEST, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
        T_NAV_vInit();
      },
      ::testing::ExitedWithCode(10), "Somebody else registered the Nav Task Mailbox");
}

TEST_F(NavLoop, NoTimerForTheHideStatusIsFatal) {
  // A fork of this process: the same data directory, and no second one left behind.
  GTEST_FLAG_SET(death_test_style, "fast");
  // The loop takes timers until L_TIMER_Allocate returns null, so the init's own request must
  // fail. They are never released: the used-up pool ends with the child.
  EXPECT_EXIT(
      {
        LogToStderr();
        while (L_TIMER_Allocate() != nullptr) {
        }
        T_NAV_vInit();
      },
      ::testing::ExitedWithCode(10), "Could allocate waypoint management hide status timer");
}

TEST_F(NavLoop, EveryMessageIsReleasedAndAWaitingSenderWoken) {
  // The semaphore is made pending first, so the later wait can succeed only through a signal given
  // while the mailbox was served.
  L_SEMA_SetPending(kAckSema);
  Post(New<GENERIC_MESSAGE>(static_cast<CMD_ID>(99)), kAckSema);
  Post(New<GENERIC_MESSAGE>(CMD_ID_SHUTDOWN));
  auto *pStart = static_cast<WKLN_NAV_START_MSG *>(H_MEMORY_pvMalloc(sizeof(WKLN_NAV_START_MSG)));
  *pStart = WKLN_NAV_START_MSG{};
  pStart->pWakeline = static_cast<WAKELINE *>(H_MEMORY_pvMalloc(sizeof(WAKELINE)));
  auto *pKorvel = New<NAV_KORVEL_DATA_MSG>(CMD_ID_NAV_KORVEL);
  pKorvel->eKrCmd = NAV_KORVEL_WKLN;
  pKorvel->eKrSubCmd = NAV_KR_WKLN_NAV_STARTED;
  pKorvel->pData = pStart;  // the task owns it, with the track copy
  Post(pKorvel);
  // One signal has to serve all three queued messages, since the mailbox is checked for emptiness
  // after this single call.
  T_NAV_vServeSemaphore(SEMA_MBOX_NAV);
  // Zero ticks makes this a poll: the signal must already be there, and a missing one fails the
  // test instead of hanging it.
  EXPECT_EQ(L_SEMA_WaitTicks(kAckSema, 0), 0) << "the sender of the unknown command is woken";
  EXPECT_EQ(L_MBOX_Receive(M_NAV), nullptr) << "drained";
  EXPECT_EQ(NAVT_nCount("manager shutdown"), 1);
}

TEST_F(NavLoop, OneSecondTimerRunsTheManagerTickAndContourInOrder) {
  // 5,000 ms is well past the 1,800 ms hold that the tick needs before it sets 'KZHD'. The two
  // recorded calls then show the order: 0 for the manager's timer, which ran before the tick, and
  // 1 for the contour timer, which ran after it.
  navtask::s_u32ZoomKeyDownTime = H_TICK_u32ReadFreeRunningTimerInMilliSeconds() - 5000;  // the tick writes 'KZHD'
  T_NAV_vServeSemaphore(SEMA_TIMER_NAV);
  EXPECT_EQ(NAVT_tLast("manager timer").a, 0u) << "before the tick";
  EXPECT_EQ(NAVT_tLast("contour timer").a, 1u) << "after the tick";
}

TEST_F(NavLoop, HideStatusIsRecomputedOncePerExpiryWhenAsked) {
  T_NAV_vServeSemaphore(SEMA_TIMER_WAYPOINT_TIMER);
  EXPECT_EQ(NAVT_nCount("hide status"), 1) << "asked at start";
  T_NAV_vServeSemaphore(SEMA_TIMER_WAYPOINT_TIMER);
  EXPECT_EQ(NAVT_nCount("hide status"), 1);
  // The request is a flag, not a counter: two requests before one expiry give one recomputation,
  // so the count goes from 1 to 2 and not to 3.
  T_NAV_vActivateUpdateHideStatus();
  T_NAV_vActivateUpdateHideStatus();
  T_NAV_vServeSemaphore(SEMA_TIMER_WAYPOINT_TIMER);
  EXPECT_EQ(NAVT_nCount("hide status"), 2);
}

TEST_F(NavLoop, LongGoToStartsAManOverboardOnlyWhenNoneRuns) {
  T_NAV_vServeSemaphore(SEMA_KEYBOARD_LONG_GOTO);
  EXPECT_EQ(NAVT_nCount("start MOB"), 1);
  // Set by hand to put the task in the running state; the id in this variable is what
  // T_NAV_bIsMOBInProgress goes by. The second long press must then leave the count at 1.
  navtask::s_u16MOBWaypoint = 5;
  EXPECT_TRUE(T_NAV_bIsMOBInProgress());
  EXPECT_EQ(T_NAV_u16GetMOBWaypoint(), 5u);
  T_NAV_vServeSemaphore(SEMA_KEYBOARD_LONG_GOTO);
  EXPECT_EQ(NAVT_nCount("start MOB"), 1);
}

TEST_F(NavLoop, AutoZoomExpiryWritesTheRequestEvenWhenItIsSet) {
  SetBool("IAZR", true);
  // 'IAZR' is already true, so reading it afterwards would prove nothing. The notice in the test's
  // mailbox is the evidence of a write: none while there is no timer, one as soon as there is.
  H_DATABASE_bRegisterForDataWithConditions(FCID("IAZR"), kTestMbox, FALSE, FALSE, TRUE);
  T_NAV_vServeSemaphore(SEMA_NAVI_AUTOZOOM_RESTORE);
  EXPECT_EQ(L_MBOX_Receive(kTestMbox), nullptr) << "no auto-zoom timer";
  // The timer is only allocated, never started: its existence is enough for the expiry to be acted
  // on.
  navtask::s_clkAutoZoom = L_TIMER_Allocate();
  T_NAV_vServeSemaphore(SEMA_NAVI_AUTOZOOM_RESTORE);
  RTXCMSG *p = L_MBOX_Receive(kTestMbox);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<MESSAGE_NEW_DATA *>(p)->FourCharId, FCID("IAZR"));
  H_MEMORY_vDumpMail(p);
  L_TIMER_Release(navtask::s_clkAutoZoom);
}

TEST_F(NavLoop, PositionSourceStartsTheOneSecondTimerOnce) {
  EXPECT_FALSE(T_NAV_bGPSDetected());
  T_NAV_vServeSemaphore(SEMA_GPS_DETECTED);
  EXPECT_TRUE(T_NAV_bGPSDetected());
  TIMER_INFO *pTimer = navtask::s_pUpdateTimer;
  ASSERT_NE(pTimer, nullptr);
  // A freshly started one-second timer has close to 1,000 left; the bound of 900 leaves room for
  // the time the test itself takes.
  EXPECT_GT(L_TIMER_GetRemaining(pTimer), 900);
  T_NAV_vServeSemaphore(SEMA_GPS_DETECTED);
  EXPECT_EQ(navtask::s_pUpdateTimer, pTimer);
  L_TIMER_Stop(pTimer);
  L_TIMER_Release(pTimer);
}

TEST_F(NavLoop, RunSystemRegistersTheInfoMenusAndStartsTheHideStatusTimer) {
  // T_NAV_vInit does not run in this test, so the timer that the run-system handler starts has to
  // be supplied here.
  navtask::s_pUpdateHideStatusTimer = L_TIMER_Allocate();
  T_NAV_vHandleRunSystem();
  EXPECT_EQ(NAVT_nCount("info menu"), 2);
  const auto actions = NAVT_vecCalls("info action");
  ASSERT_EQ(actions.size(), 7u);
  EXPECT_EQ(actions[0].a, static_cast<U32>(MENU_CHART_INFO));
  EXPECT_EQ(actions[1].a, static_cast<U32>(MENU_SNAPSHOT_INFO));
  EXPECT_EQ(actions[2].a, static_cast<U32>(MENU_GO_TO_WAYPOINT));
  EXPECT_EQ(actions[6].a, static_cast<U32>(MENU_TRAVEL_REVERSE));
  const auto lists = NAVT_vecCalls("info list");
  ASSERT_EQ(lists.size(), 10u);
  // Each route menu registers two lists in a row, so menu k owns entries 2k and 2k+1. For k = 2
  // these are 4 and 5: entry 4 carries MENU_GOTO_ROUTE0 + 2, the id 'IRT2' and, as checked below,
  // T_NAV_vForwardFromPoint2.
  for (U32 k = 0; k < 5; ++k) {
    EXPECT_EQ(lists[2 * k].a, static_cast<U32>(MENU_GOTO_ROUTE0) + k);
    EXPECT_EQ(lists[2 * k].b, 4u);
    EXPECT_EQ(lists[2 * k + 1].b, 2u);
    EXPECT_EQ(lists[2 * k].d, FCID('I', 'R', 'T', static_cast<char>('0' + k)));
  }
  EXPECT_EQ(lists[4].p, reinterpret_cast<const void *>(&T_NAV_vForwardFromPoint2));
  const TASK_CALL wipe = NAVT_tLast("main action");
  EXPECT_EQ(wipe.a, static_cast<U32>(MENU_WIPE_NAV_ALL));
  EXPECT_EQ(wipe.c, static_cast<U32>(M_ADVANCED));
  EXPECT_EQ(wipe.p, reinterpret_cast<const void *>(&T_NAV_vWipeNav));
  const S32 remaining = L_TIMER_GetRemaining(navtask::s_pUpdateHideStatusTimer);
  EXPECT_GT(remaining, 0);
  EXPECT_LE(remaining, 500);
  L_TIMER_Stop(navtask::s_pUpdateHideStatusTimer);
  L_TIMER_Release(navtask::s_pUpdateHideStatusTimer);
}

TEST_F(NavLoop, RunSystemRebuildsTheTrackInNormalRunAndStartsTheSimulator) {
  SetU32("IPFI", 2);
  SetS32("SNTI", 1);
  POINT p{100000, 6000000};
  for (int i = 0; i < 4; ++i, p.y += 100) navtask::vTrackStep(p);
  // Emptying the track in memory leaves the ring files as the only source of the four points, so a
  // count of 4 after run system proves that they were read back.
  U_NAV_vClearTrack(&navtask::s_CurrentTrack.sHeader);
  T_NAV_vHandleRunSystem();
  EXPECT_EQ(navtask::s_CurrentTrack.sHeader.u16Count, 4u) << "from the ring files";
  EXPECT_FALSE(Has("IDTM"));

  SetState(STATE_SIMULATION);
  T_NAV_vHandleRunSystem();
  EXPECT_EQ(U32Of("IDTM"), 1213461000u);
}

TEST_F(NavLoop, ResetToDefaultsByState) {
  // Normal run: settings only; the tables stay as they are.
  SetFloat("SNAO", 250.0f);
  PutWaypoint(40, {1, 2}, "KEEP");
  Post(New<GENERIC_MESSAGE>(CMD_ID_RESET_POS));
  T_NAV_vServeMailbox();
  EXPECT_EQ(FloatOf("SNAO"), 100.0f);
  EXPECT_NE(T_NAV_pGetWaypoint(U_NAV_TWR_u16WaypointId(0, 40))->u8Status, WAYPOINT_STATUS_FREE);

  // Simulation: the store comes back from flash, the track is emptied and
  // the boat starts its square again.
  SetState(STATE_SIMULATION);
  // Everything the reset should restore is first moved off its start value: one track point, the
  // square switched off, aim point 2 and time 5. Without this the checks below could pass with no
  // reset at all.
  U_NAV_vAddTrackPoint(&navtask::s_CurrentTrack, {5, 5}, 0, FALSE);
  navtask::s_bSimulatingSquare = FALSE;
  navtask::s_u32IndexInAimpointList = 2;
  SetU32("IDTM", 5);
  Post(New<GENERIC_MESSAGE>(CMD_ID_RESET_POS));
  T_NAV_vServeMailbox();
  EXPECT_EQ(T_NAV_pGetWaypoint(U_NAV_TWR_u16WaypointId(0, 40))->u8Status, WAYPOINT_STATUS_FREE) << "it had no file";
  EXPECT_EQ(navtask::s_CurrentTrack.sHeader.u16Count, 0u);
  EXPECT_TRUE(navtask::s_bSimulatingSquare);
  EXPECT_EQ(navtask::s_u32IndexInAimpointList, 0u);
  EXPECT_EQ(U32Of("IDTM"), 1213461000u);
}

TEST_F(NavLoop, NetworkRegistrationOnceTheAddressIsReady) {
  T_NAV_SetupNetworkInterface();
  EXPECT_EQ(NAVT_nCount("gmsg register"), 0);
  NAVT_vSetAddressReady(true);
  // Called twice on purpose: the call before the address was ready must not block a later attempt,
  // and once registered, a repeat must not register again.
  T_NAV_SetupNetworkInterface();
  T_NAV_SetupNetworkInterface();
  ASSERT_EQ(NAVT_nCount("gmsg register"), 1);
  const TASK_CALL r = NAVT_tLast("gmsg register");
  EXPECT_EQ(r.a, static_cast<U32>(M_NAV));
  EXPECT_EQ(r.b, 86u);
  EXPECT_EQ(r.c, static_cast<U32>(SEMA_GMSG_NAV));
  EXPECT_EQ(r.d, 50816u);
  EXPECT_NE(navtask::s_pNetworkDestinations, nullptr);
}

TEST_F(NavLoop, PeersThatDisconnectOrTimeOutLeaveTheDestinations) {
  NAVT_vSetAddressReady(true);
  T_NAV_SetupNetworkInterface();
  // Both commands carry the same message layout. The destination is registered anew on each turn
  // because the turn before removed it.
  for (CMD_ID cmd : {CMD_ID_GMSG_DISCONNECT, CMD_ID_SERVER_MONITOR_TIMEOUT}) {
    GMSG_ADDRESS a{};
    GMSG_vMakeSocketAddress(&a, 0x0A4D0002, 50816);
    ASSERT_TRUE(U_NETWORKDEST_bRegisterNetworkDestination(navtask::s_pNetworkDestinations, &a, TRUE, 7));
    auto *m = New<MSG_GMSG_DISCONNECT>(cmd);
    m->Address = a;
    Post(m);
    T_NAV_vServeMailbox();
    // A walk starts at index 0, so null from the first call means that the list is empty.
    U32 index = 0, user = 0;
    EXPECT_EQ(U_NETWORKDEST_gapNext(navtask::s_pNetworkDestinations, &index, &user), nullptr) << cmd;
  }
}

TEST_F(NavLoop, PeerAnnouncements) {
  NAVT_vSetAddressReady(true);
  T_NAV_SetupNetworkInterface();
  // Posts one announcement and serves it at once, so its effect can be checked on the next line.
  // State carries over from call to call, which is why the expected counts are running totals.
  auto announce = [&](BOOLEAN bRegister, U32 ip) {
    auto *m = New<NETWORK_REGISTER_4DATA_MESSAGE>(CMD_ID_NETWORK_REGISTER_4DATA);
    m->bRegister = bRegister;
    m->ip = ip;
    m->port = 50816;
    Post(m);
    T_NAV_vServeMailbox();
  };
  announce(TRUE, 0x0A4D0002);
  EXPECT_EQ(NAVT_nCount("ask peer"), 0) << "'SEND' has no value";
  SetBool("SEND", true);
  announce(TRUE, 0x0A4D0002);
  EXPECT_EQ(NAVT_nCount("ask peer"), 1);
  EXPECT_EQ(NAVT_tLast("ask peer").a, 0x0A4D0002u);
  NAVT_vSetKnownPeers({0x0A4D0002});
  announce(TRUE, 0x0A4D0002);
  EXPECT_EQ(NAVT_nCount("ask peer"), 1) << "already followed";
  announce(FALSE, 0x0A4D0003);
  EXPECT_EQ(NAVT_nCount("stop peer"), 0) << "unknown";
  announce(FALSE, 0x0A4D0002);
  EXPECT_EQ(NAVT_nCount("stop peer"), 1);
  // Withdrawal of address 0: every destination is dropped.
  GMSG_ADDRESS a{};
  GMSG_vMakeSocketAddress(&a, 0x0A4D0009, 50816);
  U_NETWORKDEST_bRegisterNetworkDestination(navtask::s_pNetworkDestinations, &a, TRUE, 0);
  announce(FALSE, 0);
  U32 index = 0, user = 0;
  EXPECT_EQ(U_NETWORKDEST_gapNext(navtask::s_pNetworkDestinations, &index, &user), nullptr);
}

TEST_F(NavLoop, RemovingAWaypointFromTheCurrentRoute) {
  struct Case {
    std::vector<U16> route;
    U16 id;
    std::vector<U16> after;
  };
  const Case cases[] = {
      {{7, 3, 5, 3}, 3, {7, 5, 3}},  // the first occurrence after the origin
      {{7, 3, 5}, 7, {7, 3, 5}},     // the origin is never removed
      {{7, 3, 5}, 9, {7, 3, 5}},     // not found
      {{7}, 7, {7}},
      {{}, 7, {}},
  };
  for (const Case &c : cases) {
    ROUTE &r = navtask::s_CurrentRoute;
    r = ROUTE{};
    r.bRtNotShared = 1;
    r.bHide = 1;
    for (U16 id : c.route) r.anWaypoint[r.nCount++] = id;
    // For {7, 3, 5, 3} and id 3 the search starts at index 1 and matches there; 5 and 3 move down
    // one place and nCount drops from 4 to 3. The second 3 stays, as one call removes one entry at
    // most.
    T_NAV_vUpdateCurrentRouteArray(c.id);
    EXPECT_EQ(std::vector<U16>(r.anWaypoint, r.anWaypoint + r.nCount), c.after);
    EXPECT_TRUE(r.bRtNotShared && r.bHide) << "the flag bits stay";
  }
}

TEST_F(NavLoop, AccessorsOfTheTaskState) {
  EXPECT_EQ(T_NAV_pGetCurrentRoute(), T_NAV_vGetCurrentRoute());
  EXPECT_EQ(T_NAV_pGetCurrentTrackPtr(), &navtask::s_CurrentTrack);
  // Neither 'ICWP' nor 'ICIT' has a value yet, and 0xFFFF is the answer for "none".
  EXPECT_EQ(T_NAV_nCursorWaypoint(), 0xFFFFu);
  EXPECT_EQ(T_NAV_nCursorWakeline(), 0xFFFFu);
  SetU32("ICWP", 12);
  SetU32("ICIT", 0x4C01);
  EXPECT_EQ(T_NAV_nCursorWaypoint(), 12u);
  EXPECT_EQ(T_NAV_nCursorWakeline(), 0x4C01u);
  T_NAV_vSetBusyNotice(TRUE);
  EXPECT_TRUE(T_NAV_bIsBusyNotice());
  T_NAV_vSetRouteHasChanged();
  EXPECT_TRUE(navtask::s_bCurrentRouteHasChanged);
  T_NAV_vOnMarkedWaypoint(TRUE);
  EXPECT_TRUE(navtask::s_bOnMarkedWaypoint);
  EXPECT_FALSE(T_NAV_bCursorToWaypointMenuCreated());
  // The slot that the card's snapshot search asks for by a 32-bit id is the store's.
  const U16 id = PutWaypoint(9, {1, 2});
  EXPECT_EQ(T_NAV_pGetWaypoint(static_cast<U32>(id)), T_NAV_pGetWaypoint(id));
  EXPECT_NE(T_NAV_pGetWaypoint(static_cast<U32>(id)), nullptr);
  // The upper half of the id counts: 0x10009 names no waypoint, although its lower 16 bits are 9,
  // the slot number used above.
  EXPECT_EQ(T_NAV_pGetWaypoint(U32{0x10009}), nullptr);

  // The comparators get untyped pointers, so this local type has to match the layout they read:
  // boat distance first, centre distance second, then the point. The size check catches padding or
  // a changed field width.
  struct ITEM {
    float fBoat, fCentre;
    POINT pt;
  };
  static_assert(sizeof(ITEM) == 16);
  // The boat keys are 3, 1, 2, 2 and the centre keys 1, 3, 2, 0. Each point's x is the item's
  // starting index, so it tells which item landed where. Only the two ends are checked, because
  // qsort may leave the items with equal boat keys in either order.
  ITEM items[] = {{3, 1, {0, 0}}, {1, 3, {1, 1}}, {2, 2, {2, 2}}, {2, 0, {3, 3}}};
  std::qsort(items, 4, sizeof(ITEM), T_NAV_iProximitySortBoat);
  EXPECT_EQ(items[0].pt.x, 1);
  EXPECT_EQ(items[3].pt.x, 0);
  std::qsort(items, 4, sizeof(ITEM), T_NAV_iProximitySortCenter);
  EXPECT_EQ(items[0].pt.x, 3);
  EXPECT_EQ(items[3].pt.x, 1);
  ITEM a{1, 1, {}}, b{1, 1, {}};
  EXPECT_EQ(T_NAV_iProximitySortBoat(&a, &b), 0);
}

}  // namespace
