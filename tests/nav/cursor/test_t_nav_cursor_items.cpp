// The cursor and what acts at it: distance and bearing, the map offset, the
// cursor waypoint's Quickpane (own and other units' waypoints, Holdfix, the
// five route slots), deleting a waypoint used by a route; marks (same
// position twice, depths at the chart and sonar cursors, names, the 360 view
// without a compass, the data file); target and grid; the data-store
// reactions; the chart card menus.
#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "accessory/t_gateway.h"
#include "mbox_id.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_twr.h"
#include "nav/u_meshlane.h"
#include "nav/t_nav_chart.h"
#include "nav_cursor_support.h"
#include "nav_data_dir.h"
#include "t_nav_cardmenus_private.h"
#include "t_nav_twr_private.h"
#include "runtime/h_memory.h"
#include "test_tasks.h"
#include "texts/text_tables.h"

namespace gateway_nav {
// Declared by hand so that the link test can switch the unit's participation on and off; the
// definition must keep this namespace and type, or the tests no longer link.
extern std::atomic<BOOLEAN> s_bIsParticipating;
}  // namespace gateway_nav

namespace {

// The x and y differ, so that a swapped axis shows: the drift anchor test expects y in IDLT and x
// in IDLN.
const POINT kBoat{100000, 200000};

class CursorItems : public NavCursor {
 protected:
  // Tests start with a position at kBoat; those about a missing one delete ILAT or IHDG
  // afterwards.
  void SetUp() override {
    NavCursor::SetUp();
    Gps(kBoat);
  }
  // Writes straight into row 1 of the store, the other units' row, without the store's functions
  // or its lock. The slot must lie within that row; the returned id carries the row, which is how
  // the code under test tells a peer's waypoint from an own one.
  static U16 PutPeerWaypoint(U32 slot, POINT pt) {
    WAYPOINT &w = twr::s_Waypoint[1][slot];
    // Cleared first, so that nothing from an earlier use of the slot remains and the one-letter
    // name set below ends with a zero.
    w = WAYPOINT{};
    w.u8Status = WAYPOINT_STATUS_WAYPOINT;
    w.pt = pt;
    w.sName[0] = 'P';
    // The index is one past the highest slot used: slot 2 makes it 3. It is raised and not lowered
    // here, so filling a lower slot later does not hide a higher one.
    if (twr::s_nMaxUsedWaypointIndex[1] < static_cast<S32>(slot) + 1) twr::s_nMaxUsedWaypointIndex[1] = slot + 1;
    return U_NAV_TWR_u16WaypointId(1, slot);
  }
  // Counts own waypoints (row 0) with a status other than zero; peers' waypoints in row 1 do not
  // add to it.
  static U32 WaypointCount() {
    U32 n = 0;
    for (const WAYPOINT &w : twr::s_Waypoint[0]) n += w.u8Status != 0 ? 1 : 0;
    return n;
  }
  // The id must have at least four characters, as four are read without a length check. The value
  // goes in as a U32, whether the entry holds a state, a view or a BOOLEAN.
  static MESSAGE_NEW_DATA NewData(const char *id, U32 value) {
    MESSAGE_NEW_DATA m{};
    m.FourCharId = FCID(id[0], id[1], id[2], id[3]);
    m.dbValue.u32Val = value;
    m.bValid = TRUE;
    return m;
  }
  // Calls the handler directly in the test's own thread, so its effects can be checked on the next
  // line. The store is not written here: a test whose handler reads the entry back must set it
  // first.
  static void React(const char *id, U32 value) {
    MESSAGE_NEW_DATA m = NewData(id, value);
    T_NAV_vHandleNewData(&m);
  }
};

// ---- The cursor ------------------------------------------------------------------------------------

TEST_F(CursorItems, ACursorOnTheBoatIsNoDistanceAway) {
  POINT pt = kBoat;
  T_NAV_vMoveCursorToWaypoint(&pt);
  // Cursor and boat are the same point, so the distance is exactly zero and needs no tolerance.
  EXPECT_EQ(FloatOf("ICBD"), 0.0f);
  EXPECT_TRUE(BoolOf("ICAC"));
  EXPECT_EQ(CUR_tLast("keys").a, KEY_BIT_EXIT) << "EXIT leaves cursor mode";
  EXPECT_TRUE(Accepted());
}

// Losing the IHDG entry is enough for a refusal, and the missing ICLT shows that no cursor
// position was written before the refusal came.
TEST_F(CursorItems, WithoutAPositionTheCursorStays) {
  H_DATABASE_vDeleteEntry(FCID("IHDG"));
  POINT pt{5, 5};
  T_NAV_vMoveCursorToWaypoint(&pt);
  EXPECT_TRUE(Refused());
  EXPECT_FALSE(Has("ICLT"));
}

// The plain difference in x is -20038000 - 20038000 = -40076000. The world is 40076600 wide (twice
// 20038300), and adding that once gives the expected 600, the short way over the date line; y
// needs no wrap, 50 - 0 = 50.
TEST_F(CursorItems, TheMapOffsetAcrossTheDateLineStaysWithinHalfTheWorld) {
  Gps(POINT{20038000, 0});
  Cursor(POINT{-20038000, 50});
  T_NAV_vSetMapOffset();
  EXPECT_EQ(S32Of("SCON"), 600);
  EXPECT_EQ(S32Of("SCOT"), 50);
  // A stored offset ends cursor mode, and the menu entry turns from setting the offset to clearing
  // it.
  EXPECT_FALSE(BoolOf("ICAC"));
  EXPECT_EQ(CUR_tLast("main action").p, &NAV_Clear_Map_Offset);
  EXPECT_EQ(CUR_nCount("chart rendered"), 1);
  EXPECT_TRUE(Accepted());
}

TEST_F(CursorItems, TheMapOffsetAtTheBoatIsNoneAndItsRefusals) {
  Cursor(kBoat);
  T_NAV_vSetMapOffset();
  EXPECT_EQ(S32Of("SCON"), 0);
  EXPECT_EQ(S32Of("SCOT"), 0);
  EXPECT_EQ(CUR_tLast("main action").p, &NAV_Set_Map_Offset) << "still offered";

  // The 77 is a marker that both refusals below must leave alone. This call is refused because the
  // one above, though its offset was zero, has already switched the cursor off; keep that order.
  SetS32("SCON", 77);
  T_NAV_vSetMapOffset();  // the cursor is off now
  EXPECT_EQ(CUR_tLast("note").p, &NAV_Map_Offset_Note);
  EXPECT_TRUE(Refused());
  // Puts the cursor on again, so that the next refusal comes from the missing fix and not from the
  // cursor.
  Cursor(POINT{1, 1});
  H_DATABASE_vDeleteEntry(FCID("ILAT"));
  T_NAV_vSetMapOffset();
  EXPECT_EQ(CUR_tLast("error").p, &NAV_GPS_Fix_Required);
  EXPECT_TRUE(Refused());
  EXPECT_EQ(S32Of("SCON"), 77) << "unchanged";
}

TEST_F(CursorItems, AnotherUnitsWaypointOffersNeitherEditNorDelete) {
  const U16 id = PutPeerWaypoint(2, POINT{1, 1});
  T_NAV_vUpdateCursorWaypoint(id);
  const CURSOR_CALL item = CUR_tLast("hot list");
  EXPECT_EQ(item.p, &NAV_Cursor_Waypoint);
  EXPECT_EQ(item.texts, (std::vector<const void *>{&NAV_Target, &NAV_Grid}));
  // Route slots are recorded as hot list calls of their own, so the last call checked above would
  // not show them; the whole record is searched.
  for (const CURSOR_CALL &c : CUR_vecCalls("hot list")) EXPECT_NE(c.p, &NAV_Route_Slot_0);
}

TEST_F(CursorItems, HoldfixIsOfferedOnlyWithTheAutopilotAndNotOnAHoldfix) {
  const U16 plain = PutWaypoint(1, POINT{1, 1});
  // The status is that of an ordinary waypoint; the icon in the last argument makes it a holdfix,
  // and the name is there to reach that argument.
  const U16 holdfix = PutWaypoint(2, POINT{2, 2}, "HF", WAYPOINT_STATUS_WAYPOINT, KORVEL_HOLDFIX_ICON);
  T_NAV_vUpdateCursorWaypoint(plain);
  EXPECT_EQ(CUR_tLast("hot list").texts.size(), 4u) << "no autopilot";
  // One character for each entry of the list, in order: the c in second place is the entry that
  // asks for confirmation.
  EXPECT_EQ(CUR_tLast("hot list").s, "-c--") << "only Delete confirmed";
  // Setting the entry does not change the list already registered; it is built anew by the next
  // update call, which is why that call is repeated.
  SetBool("IPNE", true);
  T_NAV_vUpdateCursorWaypoint(plain);
  EXPECT_EQ(CUR_tLast("hot list").texts.size(), 5u);
  EXPECT_EQ(CUR_tLast("hot list").texts.back(), &NAV_Holdfix);
  T_NAV_vUpdateCursorWaypoint(holdfix);
  EXPECT_EQ(CUR_tLast("hot list").texts.size(), 4u);
}

// One route more than there are slots: the sixth gets no entry, and the first five are still
// offered.
TEST_F(CursorItems, AWaypointInSixRoutesGetsFiveRouteSlots) {
  const U16 a = PutWaypoint(1, POINT{1, 1}), b = PutWaypoint(2, POINT{2, 2});
  for (U32 r = 0; r < 6; ++r) PutRoute(r, {a, b});
  T_NAV_vUpdateCursorWaypoint(a);
  std::vector<CURSOR_CALL> slots;
  for (const CURSOR_CALL &c : CUR_vecCalls("hot list")) {
    // The waypoint's own list is recorded under the same call name and has to be left out before
    // the slots are counted.
    if (c.p != &NAV_Cursor_Waypoint) slots.push_back(c);
  }
  ASSERT_EQ(slots.size(), 5u);
  // The menu actions run on from MENU_CURSORED_ROUTE_0 without a gap, slot k having the action k
  // above it. The size is asserted first, as the loop indexes five elements.
  for (U32 k = 0; k < 5; ++k) EXPECT_EQ(slots[k].a, static_cast<U32>(MENU_CURSORED_ROUTE_0) + k);
}

TEST_F(CursorItems, AWaypointUsedInARouteIsNotDeleted) {
  const U16 a = PutWaypoint(1, POINT{1, 1}), b = PutWaypoint(2, POINT{2, 2});
  PutRoute(0, {a, b});
  // The delete takes no argument: the waypoint is the one whose id is in ICWP.
  SetU32("ICWP", a);
  T_NAV_vDeleteCursorWaypoint();
  EXPECT_EQ(CUR_tLast("error").p, &NAV_Waypoint_In_Use);
  EXPECT_TRUE(Refused());
  EXPECT_NE(T_NAV_pGetWaypoint(a), nullptr);
  SetU32("ICWP", NAV_NO_ITEM);
  T_NAV_vDeleteCursorWaypoint();
  EXPECT_FALSE(Accepted()) << "no waypoint named, nothing deleted";
}

// While linked, deleting a shared waypoint waits for the link's task, which
// takes the store's lock before it writes the delete: the store is free while
// the request waits, and the waypoint and its file are gone afterwards.
TEST_F(CursorItems, DeletingASharedWaypointLeavesTheStoreToTheLinkWhileItWaits) {
  constexpr TASK kLinkTask = 42;
  const U16 id = PutWaypoint(1, POINT{1, 1});
  const std::string file = NAVF_sPath("wpts/" + std::to_string(id));
  // PutWaypoint is followed by an explicit save, so that the file is known to exist and its
  // absence at the end proves the delete. The index 1 is the slot filled above.
  T_NAV_NVRAM_vSaveWaypoint(&twr::s_Waypoint[0][1], 1, FALSE);
  ASSERT_TRUE(std::filesystem::exists(file));
  SetU32("ICWP", id);
  // Both link switches are set before the delete, which otherwise would have no reason to ask the
  // link's task.
  gateway_nav::s_bIsParticipating = TRUE;
  U_MESHLANE_bEnableSingleSend(TRUE);
  // Atomic because the test's thread sets it while the link task reads it.
  std::atomic<bool> bStop{false};
  // Filled by the link task alone and read after that task has ended, so it needs no lock.
  std::vector<std::pair<U32, bool>> requests;  // type, and whether the link got the store meanwhile
  ASSERT_EQ(0, TEST_s32StartTask(kLinkTask, [&bStop, &requests] {
    while (!bStop) {
      // The wait is limited to 5 ticks so that the loop comes back to look at bStop even when no
      // message arrives.
      RTXCMSG *p = L_MBOX_ReceiveWaitTicks(M_GWNAVDATA, 5);
      if (p == nullptr) continue;
      auto *m = reinterpret_cast<GATEWAY_DATA_MESSAGE *>(p);
      // Stays true for a message without a semaphore, where no sender is waiting and there is
      // nothing to prove.
      bool bGotStore = true;
      if (p->sema != 0) {
        // This stands for the link's own locking. Were the sender to keep the store locked while
        // it waits, the attempts would fail and false would be recorded, so the fault shows as a
        // failed check instead of two tasks waiting for each other.
        bGotStore = TEST_bWaitUntil([] { return L_MUTEX_Lock(RES_NAV_DATA) == 0; });
        if (bGotStore) L_MUTEX_Unlock(RES_NAV_DATA);
      }
      // Recorded before the message is given back, since the type is read from it; likewise the
      // payload is freed before the message that holds its pointer.
      requests.emplace_back(static_cast<U32>(m->datatype), bGotStore);
      H_MEMORY_vFree(m->gwdata);
      H_MEMORY_vDumpMail(p);
    }
  }));
  T_NAV_vDeleteCursorWaypoint();
  bStop = true;
  // Must come before requests is looked at: until the task has ended it may still be adding to the
  // vector.
  ASSERT_TRUE(TEST_bWaitTaskEnded(kLinkTask));
  gateway_nav::s_bIsParticipating = FALSE;
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.front(), (std::pair<U32, bool>{GW_WP_Delete_Waypoint, true}));
  // Owner 0 means that no task holds the lock: neither the delete nor the link task left the store
  // locked.
  EXPECT_EQ(L_MUTEX_GetOwnerTaskID(RES_NAV_DATA), 0);
  EXPECT_TRUE(Accepted());
  EXPECT_EQ(twr::s_Waypoint[0][1].u8Status, WAYPOINT_STATUS_FREE);
  EXPECT_FALSE(std::filesystem::exists(file));
}

// Only the type is set and the rest is zero, so the refusal rests on the type: a route is no
// single point for the cursor to go to.
TEST_F(CursorItems, ARoutePointOfTheListIsRefused) {
  ST_POINT_TYPE_INDEX e{};
  e.nType = ST_POINT_ROUTE;
  T_NAV_vCursorToTWRPoint(&e);
  EXPECT_TRUE(Refused());
  EXPECT_FALSE(Has("ICLT"));
}

// ---- Marks -----------------------------------------------------------------------------------------

TEST_F(CursorItems, TheMarkKeyStoresAWaypointFileAtTheBoat) {
  // Depth is stored in hundredths, so 12.3 becomes 1230 in the waypoint.
  SetFloat("IDEP", 12.3f);
  T_NAV_vHandleMark();
  ASSERT_EQ(WaypointCount(), 1u);
  // The id of the waypoint just made is read from CLWC; the file checked at the end is named by
  // this same number.
  const U32 id = U32Of("CLWC");
  const WAYPOINT *w = T_NAV_pGetWaypoint(static_cast<U16>(id));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->pt.x, kBoat.x);
  EXPECT_EQ(w->u16Depth, 1230);
  EXPECT_EQ(CUR_tLast("note").p, &NAV_Waypoint_Created);
  EXPECT_TRUE(Accepted());
  EXPECT_TRUE(Redrawn());
  EXPECT_TRUE(std::filesystem::exists(NAVF_sPath("wpts/" + std::to_string(id))));
}

// The second mark is recognised by its position, as the names differ: no waypoint is added, and
// the note carries the first one's name.
TEST_F(CursorItems, ASecondMarkAtTheSamePlaceReportsTheFirst) {
  T_NAV_vHandleNamedMark("FIRST");
  // The result is dropped on purpose. Asking takes the first mark's click away, so that the check
  // at the end sees the second mark's.
  Accepted();
  T_NAV_vHandleNamedMark("SECOND");
  EXPECT_EQ(WaypointCount(), 1u);
  EXPECT_EQ(CUR_tLast("note").p, &NAV_Waypoint_Exists);
  EXPECT_EQ(CUR_tLast("note").s, "FIRST");
  EXPECT_TRUE(Accepted());
}

TEST_F(CursorItems, MarkDepthsAtTheChartAndTheSonarCursor) {
  SetFloat("IDEP", 30.0f);
  // The boat's depth of 30.0 would be stored as 3000; the expected 0 shows it is not used for a
  // place away from the boat.
  Cursor(POINT{500, 600});
  T_NAV_vHandleNamedMark("CHART");
  const WAYPOINT *w = T_NAV_pGetWaypoint(static_cast<U16>(U32Of("ICWP")));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->pt.y, 600);
  EXPECT_EQ(w->u16Depth, 0) << "no depth at the chart cursor";

  // From here the world reports a sonar view, and the mark takes its depth from ICDP, valid
  // through ICLV, instead of leaving it out.
  CUR_tWorld().eView = static_cast<LAYER_ID>(1);
  CUR_tWorld().bSonarCursorView = true;
  SetBool("ICLV", true);
  // In hundredths this is 1234.5, chosen so that rounding gives 1235 and cutting off would give
  // 1234.
  SetFloat("ICDP", 12.345f);
  // A new position is needed, or the mark would merely report the waypoint stored above.
  Cursor(POINT{700, 800});
  T_NAV_vHandleNamedMark("SONAR");
  w = T_NAV_pGetWaypoint(static_cast<U16>(U32Of("ICWP")));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->u16Depth, 1235) << "the depth under the sonar cursor";
}

TEST_F(CursorItems, ANameIsCutToElevenCharacters) {
  T_NAV_vHandleNamedMark("ABCDEFGHIJKLMNOP");
  ASSERT_EQ(WaypointCount(), 1u);
  const WAYPOINT *w = nullptr;
  // Leaves w at the last used slot, which is the only one because the count was asserted to be 1.
  for (const WAYPOINT &x : twr::s_Waypoint[0]) w = x.u8Status != 0 ? &x : w;
  // The length is bounded by the array, so a name filling it without a closing zero is still read
  // correctly.
  EXPECT_EQ(std::string(w->sName, strnlen(w->sName, sizeof w->sName)), "ABCDEFGHIJK");
}

// MARK names each waypoint "WP" and the counter plus one, and the counter
// ('SWID') takes that number: from nothing WP001 and WP002; from 'SWID' 7 with
// a waypoint named WP012 stored, WP013.
TEST_F(CursorItems, MarksAreNamedFromTheWaypointCounter) {
  struct Case {
    const char *what;
    S32 counter;             // 'SWID' before, -1: none
    const char *stored;      // a waypoint stored before, or null
    const char *names[2];    // of the two marks
    S32 after;               // 'SWID' afterwards
  } cases[] = {{"a fresh unit", -1, nullptr, {"WP001", "WP002"}, 2},
               {"a stored WP012 beyond the counter", 7, "WP012", {"WP013", "WP014"}, 14}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets an empty store within the one test. Taking down first pairs with the set-up
    // already done, and the framework's own take-down pairs with the last case.
    TearDown();
    SetUp();
    if (c.counter >= 0) SetS32("SWID", c.counter);
    // Kept far from the boat, so that no mark falls on it. The counter alone would go from 7 to
    // WP008; the stored 12 is higher and the numbering continues from it.
    if (c.stored != nullptr) PutWaypoint(0, POINT{9000, 9000}, c.stored);
    for (int i = 0; i < 2; ++i) {
      // Moves the boat 1000 east for the second mark, which at the same place would add no
      // waypoint and no number.
      Gps(POINT{kBoat.x + 1000 * i, kBoat.y});
      T_NAV_vHandleMark();
      EXPECT_TRUE(Accepted());
      const WAYPOINT *w = T_NAV_pGetWaypoint(static_cast<U16>(U32Of("CLWC")));
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(std::string(w->sName, strnlen(w->sName, sizeof w->sName)), c.names[i]);
    }
    EXPECT_EQ(S32Of("SWID"), c.after);
  }
}

TEST_F(CursorItems, TheMarkRefusals) {
  CUR_tWorld().bMssView = true;
  T_NAV_vHandleMark();
  EXPECT_TRUE(Refused()) << "the 360 view without a compass";
  EXPECT_EQ(WaypointCount(), 0u);
  // Reset so that the next refusal can come from the missing fix alone.
  CUR_tWorld().bMssView = false;
  H_DATABASE_vDeleteEntry(FCID("ILAT"));
  T_NAV_vHandleMark();
  EXPECT_EQ(CUR_tLast("error").p, &NAV_GPS_Fix_Required);
  EXPECT_TRUE(Refused());
  // With the cursor on in a view other than the chart, the mark is taken at the sonar cursor; this
  // test writes no ICLV or ICDP, so there is nothing to take.
  SetBool("ICAC", true);
  CUR_tWorld().eView = static_cast<LAYER_ID>(1);
  T_NAV_vHandleMark();
  EXPECT_TRUE(Refused()) << "no sonar cursor data";
  EXPECT_EQ(WaypointCount(), 0u);
}

TEST_F(CursorItems, HoldfixOnTheLastWaypointGoesWithoutHoldingUnlessItIsAHoldfix) {
  SetBool("IPNE", true);
  const U16 plain = PutWaypoint(1, POINT{1, 1});
  // The waypoint to go to is read from CLWC, not passed.
  SetU32("CLWC", plain);
  T_NAV_vHoldfixLastWaypoint();
  EXPECT_EQ(CUR_tLast("autopilot goto").a, plain);
  // In this record a is the waypoint and b the hold flag: a plain waypoint is steered to without
  // holding, one with the holdfix icon with it.
  EXPECT_EQ(CUR_tLast("autopilot goto").b, FALSE);
  EXPECT_FALSE(Accepted());
  const U16 hf = PutWaypoint(2, POINT{2, 2}, "HF", WAYPOINT_STATUS_WAYPOINT, KORVEL_HOLDFIX_ICON);
  SetU32("CLWC", hf);
  T_NAV_vHoldfixLastWaypoint();
  EXPECT_EQ(CUR_tLast("autopilot goto").b, TRUE);
}

// ---- Target and grid --------------------------------------------------------------------------------

int PaneCount(const std::string &what, const void *pText) {
  int n = 0;
  // Compares the address of the text, not its words. Registration makes one call for each pane, so
  // the result is the number of panes that got the item.
  for (const CURSOR_CALL &c : CUR_vecCalls(what)) n += c.p == pText ? 1 : 0;
  return n;
}

TEST_F(CursorItems, SettingTheTargetDropsTheGrid) {
  const U16 a = PutWaypoint(1, POINT{1, 1}), b = PutWaypoint(2, POINT{2, 2});
  T_NAV_vGridWaypoint(a);
  EXPECT_TRUE(Accepted());
  // Forgets the calls made for the grid, so that the counts below are those of the target alone.
  CUR_vClearCalls();
  T_NAV_vTargetWaypoint(b);
  EXPECT_EQ(U32Of("ITWP"), b);
  EXPECT_EQ(U32Of("IGWP"), NAV_NO_ITEM);
  EXPECT_EQ(PaneCount("hot", &NAV_Remove_Target), 16);
  EXPECT_EQ(PaneCount("hot remove", &NAV_Remove_Grid), 16);
  EXPECT_FALSE(Accepted()) << "no click when the grid was dropped";
  EXPECT_EQ(CUR_tLast("link target").a, b);
}

TEST_F(CursorItems, TheTargetAloneIsOfferedOnEveryNavigationPane) {
  T_NAV_vTargetWaypoint(PutWaypoint(1, POINT{1, 1}));
  EXPECT_TRUE(Accepted());
  bool bBirdsEye = false, bWeather = false;
  // Looks through all panes for two that are not plain chart views, the ones most easily forgotten
  // when panes are added.
  for (const CURSOR_CALL &c : CUR_vecCalls("hot")) {
    bBirdsEye = bBirdsEye || c.view == BIRDS_EYE_VIEW_PRIORITY;
    bWeather = bWeather || c.view == XMWEATHER_VIEW_PRIORITY;
  }
  EXPECT_TRUE(bBirdsEye);
  EXPECT_TRUE(bWeather);
}

TEST_F(CursorItems, TheLinkedUnitsTargetIsNotSentBackAndRemovalsSendOnlyFromTheQuickpane) {
  // This is the way in for a target that came from the link, so nothing is sent;
  // T_NAV_vTargetWaypoint in the test above does send.
  T_NAV_vAddWaypointTarget(PutWaypoint(1, POINT{1, 1}));
  EXPECT_EQ(CUR_nCount("link target"), 0);
  T_NAV_vRemoveTargetNow();
  EXPECT_EQ(U32Of("ITWP"), NAV_NO_ITEM);
  EXPECT_EQ(CUR_nCount("link target cancel"), 0);
  T_NAV_vAddWaypointGrid(PutWaypoint(2, POINT{2, 2}));
  // Unlike T_NAV_vRemoveTargetNow, which clears silently, this removal tells the linked unit,
  // once.
  T_NAV_vRemoveGrid();
  EXPECT_EQ(CUR_nCount("link grid cancel"), 1);
  EXPECT_EQ(U32Of("IGWP"), NAV_NO_ITEM);
  EXPECT_TRUE(Accepted());
}

// ---- Reactions -------------------------------------------------------------------------------------

TEST_F(CursorItems, PlaybackTwiceEmptiesTheTrackOnceAndLeavingReloadsIt) {
  SetState(STATE_PLAYBACK);
  React("CCST", STATE_PLAYBACK);
  EXPECT_EQ(navtask::s_CurrentTrack.sHeader.u16Count, 0u);
  // A count that a second emptying would turn back to 0, so the repeated report of the same state
  // is seen to do nothing.
  navtask::s_CurrentTrack.sHeader.u16Count = 3;  // points recorded since
  React("CCST", STATE_PLAYBACK);
  EXPECT_EQ(navtask::s_CurrentTrack.sHeader.u16Count, 3u) << "not emptied again";
  EXPECT_EQ(U32Of("IPFI"), 2u);
  SetState(STATE_NORMAL_RUN);
  React("CCST", STATE_NORMAL_RUN);
  EXPECT_EQ(CUR_nCount("track reloaded"), 1);
}

TEST_F(CursorItems, TheDriftAnchorMovesToTheBoat) {
  React("CNDA", 50);
  EXPECT_EQ(S32Of("IDLT"), kBoat.y);
  EXPECT_EQ(S32Of("IDLN"), kBoat.x);
  // The boat moves before the fix is lost, so an anchor that wrongly followed would show 2 and not
  // the old y.
  Gps(POINT{1, 2});
  H_DATABASE_vDeleteEntry(FCID("ILAT"));
  React("CNDA", 0);
  EXPECT_EQ(S32Of("IDLT"), kBoat.y) << "stays without a fix";
  EXPECT_EQ(CUR_tLast("error").p, &NAV_GPS_Fix_Required);
}

TEST_F(CursorItems, TheLastWaypointOffersHoldfixWithTheAutopilotUnlessItIsOne) {
  SetBool("IPNE", true);
  SetU32("CLWC", PutWaypoint(1, POINT{1, 1}));
  // The message carries 0 while the store holds the id: the list is built from the stored CLWC,
  // not from the message.
  React("CLWC", 0);
  EXPECT_EQ(CUR_tLast("hot list").p, &NAV_Last_Waypoint);
  EXPECT_EQ(CUR_tLast("hot list").texts.size(), 6u);
  EXPECT_EQ(PaneCount("hot list", &NAV_Last_Waypoint), 16);
  SetU32("CLWC", PutWaypoint(2, POINT{2, 2}, "HF", WAYPOINT_STATUS_WAYPOINT, KORVEL_HOLDFIX_ICON));
  // The list is rebuilt through the autopilot's entry this time, so both entries are seen to lead
  // to it; Holdfix is missing and five texts remain.
  React("IPNE", TRUE);
  EXPECT_EQ(CUR_tLast("hot list").texts.size(), 5u);
}

TEST_F(CursorItems, ThePilotBookKeepsTheCursorOnceAcrossAViewChange) {
  Cursor(kBoat);
  // Good for one view change: the change to the pilot book keeps the cursor, the next change
  // switches it off.
  navtask::s_bOpenPilotBook = TRUE;
  React("CVEW", CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY);
  EXPECT_TRUE(BoolOf("ICAC"));
  React("CVEW", CHART_VIEW_PRIORITY);
  EXPECT_FALSE(BoolOf("ICAC"));
  EXPECT_EQ(FloatOf("OMLC"), -380.0f);
}

// ---- Chart card menus ----------------------------------------------------------------------------

constexpr U32 kDefault = 1u << 0, kSatellite = 1u << 1;

TEST_F(CursorItems, ADefaultAndSatelliteCardGivesTheFourBaseLayersAndOneOverlay) {
  SetU32("CSD0", 1);
  T_NAV_vRegisterBaseChartMenuItem(kDefault | kSatellite, 0, 0);
  const CURSOR_CALL base = CUR_tLast("main selector");
  EXPECT_EQ(base.p, &CHART_Base_Layer);
  EXPECT_EQ(base.texts, (std::vector<const void *>{&NAV_Layer_0, &NAV_Layer_38, &NAV_Layer_37, &NAV_Layer_1}));
  // Values belong to their own list: layer 1 has the value 2 here but 1 in the overlay list below,
  // where 0 is taken by Off.
  EXPECT_EQ(base.values, (std::vector<U32>{1, 38, 37, 2}));
  T_NAV_vRegisterOverlayChartMenuItem(kDefault | kSatellite, 0, 0);
  const CURSOR_CALL overlay = CUR_tLast("main selector");
  EXPECT_EQ(overlay.p, &CHART_Overlay);
  EXPECT_EQ(overlay.texts, (std::vector<const void *>{&NAV_Layer_Off, &NAV_Layer_1}));
  EXPECT_EQ(overlay.values, (std::vector<U32>{0, 1}));
  EXPECT_EQ(CUR_tLast("main slider").p, &CHART_Overlay_Transparency);
}

// A single entry leaves nothing to choose, so the item is removed, not merely left unregistered;
// one from an earlier card would otherwise stay in the menu.
TEST_F(CursorItems, OneEntryListsRemoveTheirItems) {
  SetU32("CSD0", 1);
  T_NAV_vRegisterBaseChartMenuItem(kDefault, 0, 0);
  T_NAV_vRegisterOverlayChartMenuItem(kDefault, 0, 0);
  EXPECT_EQ(CUR_nCount("main selector"), 0);
  EXPECT_EQ(PaneCount("main remove", &CHART_Base_Layer), 1);
  EXPECT_EQ(PaneCount("main remove", &CHART_Overlay), 1);
  CUR_vClearCalls();
  // The third argument 1 moves the result from the main menu to the hot one, which is why the
  // records looked at change as well.
  T_NAV_vRegisterOverlayChartMenuItem(kSatellite, 0, 1);
  EXPECT_EQ(CUR_nCount("hot selector"), 0) << "a satellite-only card has no overlay";
  EXPECT_EQ(PaneCount("hot remove", &CHART_Overlay), 1);
}

TEST_F(CursorItems, TheLakeChartSetOffersTheCardsLayersAndTheStandardSetTakesThemAway) {
  // Here the layers come from the card's folder mask and not from an argument.
  CUR_tWorld().au32FolderMasks[0] = kDefault | kSatellite;
  SetU32("CSD0", 1);
  navtask::vLakeChartCardMenus();
  EXPECT_EQ(PaneCount("main selector", &CHART_Base_Layer), 1);
  EXPECT_EQ(PaneCount("main selector", &CHART_Overlay), 1);
  const CURSOR_CALL hot = CUR_tLast("hot selector");
  EXPECT_EQ(hot.p, &CHART_Overlay);
  EXPECT_EQ(hot.view, CHART_PLUS_CHART_VIEW_PRIORITY);
  EXPECT_EQ(hot.side, SPLIT_RIGHT_WINDOW);
  EXPECT_EQ(PaneCount("hot selector", &CHART_Base_Layer), 1);
  EXPECT_EQ(PaneCount("main remove", &NAV_Set_Map_Offset), 1) << "no map offset on lake charts";
  EXPECT_EQ(CUR_nCount("main action"), 0) << "no lake list without records";
  CUR_vClearCalls();
  navtask::vStandardChartCardMenus();
  // The casts give the list one element type, which the range loop needs; the texts are compared
  // by address.
  for (const void *p : {static_cast<const void *>(&CHART_Base_Layer), static_cast<const void *>(&CHART_Overlay),
                        static_cast<const void *>(&CHART_Overlay_Transparency)}) {
    EXPECT_EQ(PaneCount("main remove", p), 1);
    EXPECT_EQ(PaneCount("hot remove", p), 1);
  }
  EXPECT_EQ(CUR_tLast("main action").p, &NAV_Set_Map_Offset);
}

TEST_F(CursorItems, TheCustomDetailSubMenuFollowsTheDetailLevel) {
  // This flag adds the fifth entry to the selector; whether the sub-menu is shown depends on SCDL
  // as well, on at 4 and off at 2.
  CUR_tWorld().bCustomLayersNeeded = true;
  SetU32("SCDL", 4);
  T_NAV_vRegisterChartDetailMenuItem();
  EXPECT_EQ(CUR_tLast("main selector").texts.size(), 5u);
  EXPECT_EQ(CUR_tLast("custom layers").a, TRUE);
  SetU32("SCDL", 2);
  T_NAV_vRegisterChartDetailMenuItem();
  EXPECT_EQ(CUR_tLast("custom layers").a, FALSE);
  CUR_tWorld().bCustomLayersNeeded = false;
  T_NAV_vRegisterChartDetailMenuItem();
  EXPECT_EQ(CUR_tLast("main selector").texts.size(), 4u);
}

TEST_F(CursorItems, AnEmptyLakeListIsRefused) {
  T_NAV_vSelectLakeListToCursorTo();
  EXPECT_EQ(CUR_tLast("error").p, &NAV_Lake_List_Empty);
  EXPECT_TRUE(Refused());
}

}  // namespace
