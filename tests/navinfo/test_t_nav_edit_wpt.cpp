// The waypoint editor: the digit ranges of the position texts, a longitude
// beyond 180 degrees refused, icon steps past the man-overboard icon, trailing
// spaces of a name, the rows of a man-overboard waypoint and of the share
// field, the share setting of a waypoint a shared route holds, a held key's
// click, the save, and slots outside the table.
#include <cstring>
#include <string>

#include "CHARTLIB/nv_math.h"
#include "accessory/t_gateway_nav.h"
#include "database/u_convert.h"
#include "info_screen.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo_test.h"
#include "t_nav_edit_private.h"
#include "test_surface.h"

using namespace navinfotest;

namespace {

const char *kTitle[NUMBER_OF_LANGUAGES] = {"Edit Waypoint"};

// 0xFFFFFFFF is no slot of the table, so it stands for "not called". SetUp() puts it back before
// each test, and a callback then leaves the number of the waypoint it was given.
U32 s_nSaved = 0xFFFFFFFFu, s_nCancelled = 0xFFFFFFFFu;
void Saved(U32 n) { s_nSaved = n; }
void Cancelled(U32 n) { s_nCancelled = n; }

// Each test starts from empty waypoint and share state tables and an unopened editor. Open() adds
// a waypoint and starts the editor on it, PressKeys() drives it, and View() reads the working
// copy, which reaches the table only through a save.
class WaypointEdit : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    T_NAV_vInitTracksWaypointsRoutes();
    T_NAV_EDIT_vResetWyptStateTable();
    s_nSaved = s_nCancelled = 0xFFFFFFFFu;
  }
  void TearDown() override {
    // The base class ends its dialog first, then the tables the editor worked on are emptied, so
    // no waypoint or share state passes to the next test.
    DialogTest::TearDown();
    T_NAV_EDIT_vResetWyptStateTable();
    T_NAV_vInitTracksWaypointsRoutes();
  }
  static void Set(const char (&id)[5], U32 u) {
    H_DATABASE_bUpdateEverythingU32(FCID(id), u, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  }
  // The stored flag and the share state table have to change together: linking fills the table
  // from the waypoints present, unlinking empties it. Call it before Open(), because the Shared
  // row exists only while linked.
  static void Link(bool b) {
    H_DATABASE_bUpdateEverythingBoolean(FCID("SNLF"), b ? TRUE : FALSE, P_NORMAL, D_UNKNOWN, nullptr,
                                        DB_TIMEOUT_NEVER);
    if (b)
      T_NAV_EDIT_vUpdateWyptStateTable();
    else
      T_NAV_EDIT_vResetWyptStateTable();
  }
  // Puts a waypoint straight into the table, without the editor. The position is given in degrees
  // but stored in metres, and the returned slot number is what the editor and the callbacks work
  // with.
  static U16 Add(double lat, double lon, const char *name = "AB", U8 icon = 0,
                 U8 status = WAYPOINT_STATUS_WAYPOINT) {
    WAYPOINT w{};
    w.u8Status = status;
    w.u8Icon = icon;
    w.u32DateTime = 1700000000u;
    POSITION pos{lat, lon};
    nv_DegrToMeter(&pos, &w.pt);
    // At most one byte less than the field is copied into a zeroed struct, so the name stays
    // terminated even when it is too long.
    std::memcpy(w.sName, name, strnlen(name, sizeof w.sName - 1));
    return T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
  }
  static U16 Open(double lat, double lon, const char *name = "AB", U8 icon = 0,
                  U8 status = WAYPOINT_STATUS_WAYPOINT) {
    const U16 id = Add(lat, lon, name, icon, status);
    T_NAV_EDIT_vEditWaypointSetup(id, Saved, Cancelled, &kTitle);
    return id;
  }
  static WPT_EDIT_VIEW View() { return T_NAV_EDIT_sWaypointEditView(); }
};

// A digit stepped at the end of the keys: the text and the character expected.
struct Step {
  const char *what;
  U32 format;
  double lat, lon;
  // The last key is the step being tested; the ones before it only bring the cursor to the
  // character at index `at`.
  const char *keys;
  bool bLat;
  int at;
  char expected;
};

TEST_F(WaypointEdit, DigitsStepWithinTheirRanges) {
  // The cursor skips the fixed characters: in a text like "N 45°30.000" the stops are 0, 2, 3, 5,
  // 6 and so on. "se" enters the latitude at its letter and "eee" then goes over 2 and 3 to 5, the
  // tens of minutes. That digit wraps between 0 and 5, so 45.1 degrees, 06 minutes, steps down
  // from 0 to 5.
  const Step steps[] = {
      {"latitude degrees: up from 7", F_DD_MM_MMM, 75.5, 10.5, "se" "e" "n", true, 2, '0'},
      {"latitude degrees: down from 0", F_DD_MM_MMM, 5.5, 10.5, "se" "e" "s", true, 2, '7'},
      {"tens of minutes: up from 5", F_DD_MM_MMM, 45.9, 10.5, "se" "eee" "n", true, 5, '0'},
      {"tens of minutes: down from 0", F_DD_MM_MMM, 45.1, 10.5, "se" "eee" "s", true, 5, '5'},
      {"other digits: up from 9", F_DD_MM_MMM, 49.5, 10.5, "se" "ee" "n", true, 3, '0'},
      {"longitude hundreds: up from 1", F_DD_MM_MMM, 45.5, 120.5, "sse" "e" "n", false, 2, '0'},
      {"longitude hundreds: down from 0", F_DD_MM_MMM, 45.5, 20.5, "sse" "e" "s", false, 2, '1'},
      {"tens of seconds: up from 5", 7, 45.0 + 12.0 / 60 + 50.0 / 3600, 10.5, "se" "eeeee" "n", true, 8, '0'},
      {"decimal degrees: down from 0", F_DD_DDDDD, 45.5, 10.5, "se" "eeee" "s", true, 6, '9'},
      {"hemisphere swaps", F_DD_MM_MMM, 45.5, 10.5, "se" "n", true, 0, 'S'},
      {"east to west", F_DD_MM_MMM, 45.5, 10.5, "sse" "s", false, 0, 'W'},
  };
  for (const Step &s : steps) {
    // The format is set before the editor opens, since the indexes of the row count on that layout
    // of the text.
    Set("SIPF", s.format);
    Open(s.lat, s.lon);
    const std::string keys(s.keys);
    PressKeys(keys.substr(0, keys.size() - 1));
    const std::string before = s.bLat ? View().sLat : View().sLon;
    ASSERT_EQ(View().nPosition, s.at) << s.what << ": " << before;
    // Cleared after the keys that lead to the digit, so that the click found below belongs to the
    // step alone.
    ClearSemas();
    PressKeys(keys.substr(keys.size() - 1));
    const WPT_EDIT_VIEW v = View();
    const std::string after = s.bLat ? v.sLat : v.sLon;
    EXPECT_EQ(after[static_cast<size_t>(s.at)], s.expected) << s.what << ": " << before << " -> " << after;
    // A digit wraps without a carry: 49 stepped up at its last digit becomes 40, and the 4 before
    // it must stay.
    EXPECT_EQ(after.substr(0, static_cast<size_t>(s.at)), before.substr(0, static_cast<size_t>(s.at))) << s.what;
    EXPECT_TRUE(Signalled(SEMA_KEYCLICK_GOOD)) << s.what;
    EXPECT_TRUE(s.bLat ? v.bLatDirty : v.bLonDirty) << s.what;
    EXPECT_TRUE(v.bDirty) << s.what;
    T_NAV_EDIT_vResetState();
    T_NAV_vInitTracksWaypointsRoutes();
  }
}

TEST_F(WaypointEdit, LongitudeBeyond180IsRefusedOnEveryWayOut) {
  Set("SIPF", F_DD_MM_MMM);
  // Each digit is in range by itself, but the hundreds stepped from 0 to 1 turn 099 into 199. The
  // whole number can therefore only be checked when the field is left.
  const U16 id = Open(45.5, 99.0);
  PressKeys("sse" "e" "n");  // E 199°
  ASSERT_EQ(View().sLon[2], '1');
  ASSERT_EQ(View().sLon[3], '9');
  struct Way {
    const char *what, *keys;
  };
  // The ways run one after another on the same field. From index 2, seven rights reach the last
  // digit and the eighth tries to leave; from there eight lefts reach the letter and the ninth
  // tries to leave. The cursor thus ends on the letter, from where "e" finds the hundreds again.
  for (const Way &w : {Way{"right past the end", "eeeeeeee"}, Way{"EXIT", "x"}, Way{"left past the letter", "wwwwwwwww"}}) {
    ClearSemas();
    PressKeys(w.keys);
    EXPECT_EQ(View().eState, WPT_EDIT_LON_VALUE) << w.what;
    EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD)) << w.what;
  }
  PressKeys("e" "s");  // back to 099°: now it leaves
  PressKeys("x");
  EXPECT_EQ(View().eState, WPT_EDIT_LON);
  // The saved waypoint keeps its longitude.
  PressKeys("sse");
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  EXPECT_EQ(s_nSaved, id);
  POINT pt{};
  T_NAV_vCopyWaypointPoint(id, &pt);
  POSITION pos{};
  nv_MeterToDegr(&pt, &pos);
  // The position has gone through metres and back, so it is compared within 1e-4 degrees, about 11
  // m of latitude, and not exactly.
  EXPECT_NEAR(pos.lon, 99.0, 1e-4);
  EXPECT_NEAR(pos.lat, 45.5, 1e-4);
}

TEST_F(WaypointEdit, IconStepsSkipTheManOverboardIcon) {
  struct IconStep {
    U8 from;
    char key;
    U8 to;
  };
  // North lowers the number and south raises it, with 0 and 71 joined at the ends. Icon 30 marks a
  // man overboard and cannot be picked, so 31 goes to 29 and 29 to 31.
  for (const IconStep &s : {IconStep{31, 'n', 29}, IconStep{29, 's', 31}, IconStep{0, 'n', 71}, IconStep{71, 's', 0},
                            IconStep{5, 'n', 4}, IconStep{5, 's', 6}}) {
    Open(45.5, 10.5, "AB", s.from);
    PressKeys("sss" "e");
    ASSERT_EQ(View().eState, WPT_EDIT_ICON_VALUE);
    PressKeys(std::string(1, s.key));
    EXPECT_EQ(View().Waypoint.u8Icon, s.to) << int(s.from) << s.key;
    T_NAV_EDIT_vResetState();
    T_NAV_vInitTracksWaypointsRoutes();
  }
}

TEST_F(WaypointEdit, TrailingSpacesOfTheNameGoOnExit) {
  Open(45.5, 10.5, "AB");
  // The first "e" enters at index 0. The next three reach 1, 2 and 3, and the two beyond "AB" each
  // add a space for the cursor to stand on.
  PressKeys("e" "eee");  // two spaces appended under the cursor
  EXPECT_EQ(std::string(View().Waypoint.sName), "AB  ");
  PressKeys("x");
  EXPECT_EQ(View().eState, WPT_EDIT_NAME);
  EXPECT_EQ(std::string(View().Waypoint.sName), "AB");
  // Right at the last position leaves a full name for the latitude.
  PressKeys("e" + std::string(10, 'e'));
  // Ten steps from index 0 end at index 10, the last one, so the name is padded to eleven
  // characters. One more right has to leave the field.
  EXPECT_EQ(std::string(View().Waypoint.sName).size(), 11u);
  PressKeys("e");
  EXPECT_EQ(View().eState, WPT_EDIT_LAT);
  EXPECT_EQ(std::string(View().Waypoint.sName), "AB") << "the appended spaces go";
}

// Rows walked from the name: the keys, where they end.
struct Walk {
  const char *what;
  bool mob, link;
  const char *keys;
  WPT_EDIT_STATE end;
};

TEST_F(WaypointEdit, RowsFollowManOverboardAndTheLink) {
  // The full order is name, latitude, longitude, icon, Shared, Save. A man-overboard waypoint has
  // no stop on position or icon, and without the link there is none on Shared, so each neighbour
  // is checked in both directions.
  const Walk walks[] = {
      {"mob: down from the name to Save", true, false, "s", WPT_EDIT_SAVE},
      {"mob: up from Save to the name", true, false, "sn", WPT_EDIT_NAME},
      {"mob: left from Save to the name", true, false, "sw", WPT_EDIT_NAME},
      {"mob linked: down from the name to Shared", true, true, "s", WPT_EDIT_SHARE},
      {"mob linked: up from Shared to the name", true, true, "sn", WPT_EDIT_NAME},
      {"mob linked: up from Save to Shared", true, true, "ssn", WPT_EDIT_SHARE},
      {"mob: right at the name's end to Save", true, false, "e" "eeeeeeeeee" "e", WPT_EDIT_SAVE},
      {"linked: down from the icon to Shared", false, true, "ssss", WPT_EDIT_SHARE},
      {"linked: right on the icon value to Shared", false, true, "ssse" "e", WPT_EDIT_SHARE},
      {"linked: up from Save to Shared", false, true, "sssssn", WPT_EDIT_SHARE},
      {"linked: up from Shared to the icon", false, true, "ssssn", WPT_EDIT_ICON},
      {"not linked: down from the icon to Save", false, false, "ssss", WPT_EDIT_SAVE},
      {"not linked: right on the icon value to Save", false, false, "ssse" "e", WPT_EDIT_SAVE},
      {"not linked: up from Save to the icon", false, false, "ssssn", WPT_EDIT_ICON},
      {"down from Save stays", false, false, "sssss", WPT_EDIT_SAVE},
      {"a man-overboard waypoint walked first leaves no trace", false, false, "s", WPT_EDIT_LAT},
  };
  // The order of the rows matters: the last one opens a plain waypoint after the man-overboard
  // ones and fails if their shorter walk is still in force.
  for (const Walk &w : walks) {
    Link(w.link);
    Open(45.5, 10.5, "AB", w.mob ? 30 : 0, w.mob ? WAYPOINT_STATUS_MOB : WAYPOINT_STATUS_WAYPOINT);
    PressKeys(w.keys);
    EXPECT_EQ(View().eState, w.end) << w.what;
    T_NAV_EDIT_vResetState();
    T_NAV_vInitTracksWaypointsRoutes();
  }
}

TEST_F(WaypointEdit, AWaypointOfASharedRouteCannotBeLocked) {
  Link(true);
  const U16 id = Add(45.5, 10.5);
  // The route is written directly into its slot. With bRtNotShared at 0 it counts as shared, and
  // its two entries must be real slots, hence the second waypoint.
  ROUTE *r = T_NAV_pGetRoute(0);
  r->nCount = 2;
  r->bRtNotShared = 0;
  r->u32DateTime = 1700000000u;
  r->anWaypoint[0] = id;
  r->anWaypoint[1] = Add(45.6, 10.6, "CD");
  T_NAV_EDIT_vEditWaypointSetup(id, nullptr, nullptr, &kTitle);
  // Emptied first, so the message compared below can only come from the refused key.
  T_GATEWAY_NAV_vGetGatewayMsgBuffer()[0] = '\0';
  PressKeys("sssse");
  ASSERT_EQ(View().eState, WPT_EDIT_SHARE_VALUE);
  ClearSemas();
  PressKeys("n");
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD));
  EXPECT_EQ(View().Waypoint.bWpNotShared, 0);
  EXPECT_FALSE(View().bDirty);
  EXPECT_EQ(std::string(T_GATEWAY_NAV_vGetGatewayMsgBuffer()), "The waypoint cannot be locked because it is used in a shared route");
  // Out of the route, the setting turns.
  r->bRtNotShared = 1;
  // The editor stayed open while the route changed, so this passes only if the routes are looked
  // at on the key press and not once at opening.
  ClearSemas();
  PressKeys("s");
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_GOOD));
  EXPECT_EQ(View().Waypoint.bWpNotShared, 1);
  EXPECT_TRUE(View().bDirty);
}

TEST_F(WaypointEdit, AHeldKeyClicksOnce) {
  Open(45.5, 10.5);
  PressKeys("e");
  ClearSemas();
  // The last argument is the press count: 1 is the first press, 2 and more are repeats of a held
  // key.
  MSG_KEY_CHANGE k = testsupport::Key(KEY_BIT_CURSOR, CURSOR_NORTH, 2);
  EXPECT_TRUE(T_NAV_EDIT_bHandleKeys(&k));
  EXPECT_FALSE(Signalled(SEMA_KEYCLICK_GOOD)) << "a repeat steps silently";
  EXPECT_EQ(View().Waypoint.sName[0], 'B');
  k = testsupport::Key(KEY_BIT_CURSOR, CURSOR_NORTH, 1);
  EXPECT_TRUE(T_NAV_EDIT_bHandleKeys(&k));
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_GOOD));
}

TEST_F(WaypointEdit, ExitAsksAndYesSavesTheEdit) {
  Set("SIPF", F_DD_MM_MMM);
  const U16 id = Open(45.5, 10.5, "AB", 3);
  POINT before{};
  T_NAV_vCopyWaypointPoint(id, &before);
  PressKeys("e" "n" "x");  // the name now "BB"
  // Down to the latitude, into it at the letter, right to the tens of degrees, and 4 becomes 5.
  // EXIT inside a field only leaves the field; the next one, on the row, asks the question.
  PressKeys("s" "e" "e" "n" "x");  // latitude 55°
  PressKeys("x");
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_WAYPOINT) << "the question is up";
  PressKeys("e");  // yes
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  EXPECT_EQ(s_nSaved, id);
  WAYPOINT w{};
  T_NAV_vCopyWaypoint(id, &w);
  EXPECT_EQ(std::string(w.sName), "BB");
  EXPECT_EQ(w.u8Icon, 3);
  // Compared exactly on purpose. The longitude text is rounded, so turning it back into metres
  // could move the point; a longitude nobody edited has to keep its stored value.
  EXPECT_EQ(w.pt.x, before.x) << "only the latitude changed";
  POSITION pos{};
  nv_MeterToDegr(&w.pt, &pos);
  EXPECT_NEAR(pos.lat, 55.5, 1e-4);
}

TEST_F(WaypointEdit, ExitWithoutChangesCancels) {
  // With nothing changed EXIT asks no question: the editor closes at once and the cancel callback
  // gets the slot number.
  const U16 id = Open(45.5, 10.5);
  ClearSemas();
  PressKeys("x");
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  EXPECT_EQ(s_nCancelled, id);
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_GOOD));
}

TEST_F(WaypointEdit, SlotsOutsideTheTableAreRefused) {
  // The number of slots is itself the first number outside, since slots count from 0. The other
  // two check one further and the largest value.
  for (U32 n : {NAV_WAYPOINT_SLOTS, NAV_WAYPOINT_SLOTS + 1, 0xFFFFFFFFu}) {
    ClearSemas();
    T_NAV_EDIT_vEditWaypointSetup(n, Saved, Cancelled, &kTitle);
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE) << n;
    EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD)) << n;
  }
}

// The linked editor with its name being changed, and a man-overboard waypoint
// without value boxes on its position and icon.
TEST_F(WaypointEdit, EditorAsDrawn) {
  // The stored picture holds formatted position, date, time and depth, so their formats and units
  // are fixed before anything is drawn.
  Set("SIPF", F_DD_MM_MMM);
  Set("SIDF", F_MMDDYY);
  Set("SITF", F_12HOUR);
  Set("YUDP", U_FEET);
  U_CONVERT_vInitialiseConversionUtility();
  Link(true);
  WAYPOINT w{};
  const U16 id = Open(45.5, -93.25, "Dock", 12);
  T_NAV_vCopyWaypoint(id, &w);
  w.u16Depth = 1234;
  // Add() leaves the depth at 0, so it is written to the slot afterwards and the editor is opened
  // again to take a fresh copy with the depth in it.
  T_NAV_vSaveWaypoint(id, &w, FALSE, FALSE);
  T_NAV_EDIT_vEditWaypointSetup(id, nullptr, nullptr, &kTitle);
  PressKeys("e" "e");  // the name's second character under the cursor
  {
    infotest::Screen s;
    T_NAV_EDIT_vRender(s.pBitmap, &s.spec);
    ::CheckScreen(*s.pBitmap, "navinfo", "waypoint_editor");
  }
  T_NAV_EDIT_vResetState();
  Link(false);
  Open(45.5, 10.5, "MOB", 30, WAYPOINT_STATUS_MOB);
  {
    infotest::Screen s;
    T_NAV_EDIT_vRender(s.pBitmap, &s.spec);
    ::CheckScreen(*s.pBitmap, "navinfo", "waypoint_editor_mob");
  }
}

}  // namespace
