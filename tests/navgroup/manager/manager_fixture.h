// The manager window over a real navigation store in a data directory of the
// test process: fresh tables with the root built, the manager closed, no boat
// position, distances in nautical miles; helpers that add items and link
// them into groups as the store's own calls do.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "database/h_database.h"
#include "database/u_convert.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_twr.h"
#include "nav_data_dir.h"
#include "navgroup/t_nav_group.h"
#include "navgroup/t_nav_group_data.h"
#include "system_state.h"
#include "t_nav_group_priv.h"
#include "t_nav_twr_private.h"

// Gives each test its own empty store and a closed manager, and lets it fill the store in one or
// two calls per item. The helpers build a zeroed record, hand it to the store's add call and link
// the resulting id into a group, so a test passes returned ids on as members, parents or route
// points. The manager's state outlives a fixture object, so it is reset both before and after a
// test.
class Manager : public ::testing::Test {
 protected:
  // The order matters: the database comes up before anything writes to it, and the data directory
  // is emptied before the store is initialised, so files saved by an earlier test are gone by
  // then. The root's id is fetched only once the groups are built.
  void SetUp() override {
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    std::filesystem::remove_all(NAVF_sDataDir());
    std::filesystem::create_directories(NAVF_sDataDir());
    H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNSIGNED32, nullptr,
                                    DB_TIMEOUT_NEVER);
    twr::vResetAll();
    T_NAV_NVRAM_vInit();
    T_NAV_TWR_vStatisticWaypointStore(TRUE);
    T_NAV_GROUP_DATA_vInitGroups();
    root = T_NAV_GROUP_DATA_nGetRootGroup();
    SetUnits(U_NAUT_MILES);
    T_NAV_GROUP_vResetState();
  }
  void TearDown() override { T_NAV_GROUP_vResetState(); }

  static void SetUnits(UNIT_TYPE e) {
    H_DATABASE_bUpdateEverythingU32(FCID("SUDS"), e, P_NORMAL, D_UNITS, nullptr, DB_TIMEOUT_NEVER);
  }
  // Reads exactly four characters of id, as in "SITF", so a shorter string must not be passed.
  static void SetS32(const char *id, S32 v) {
    H_DATABASE_bUpdateEverythingS32(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, D_SIGNED32, nullptr,
                                    DB_TIMEOUT_NEVER);
  }
  static S32 Incn() {
    S32 v = -1;
    H_DATABASE_bFetchS32(FCID("INCN"), &v, nullptr, nullptr);
    return v;
  }
  // A stored waypoint (dated, so that the tree accepts it), linked into the group.
  static U16 Wpt(const char *name, S32 x, S32 y, U16 group, U8 icon = 0, U32 date = 1000) {
    WAYPOINT w{};
    w.u8Status = WAYPOINT_STATUS_WAYPOINT;
    w.u8Icon = icon;
    w.u32DateTime = date;
    w.pt = POINT{x, y};
    // A name as long as the field fills it without a terminator; a shorter one is ended by the
    // zeroes already there.
    std::memcpy(w.sName, name, strnlen(name, sizeof w.sName));
    const U16 id = T_NAV_nAddWaypoint(&w, FALSE);
    EXPECT_NE(id, NAV_NO_ITEM) << name;
    if (group != NAV_NO_ITEM) T_NAV_GROUP_DATA_bAddLink(group, id);
    return id;
  }
  static U16 Group(const char *name, U16 parent, U32 date = 500, bool bLocked = false) {
    GROUP_HEADER h{};
    h.u8Status = GROUP_STATUS_HEADER;
    h.bWpNotShared = bLocked ? 1 : 0;
    h.u32DateTime = date;
    // Zero could be taken for an item id, so "no parent" and "no body" are written as NAV_NO_ITEM.
    h.u16ParentIndex = NAV_NO_ITEM;
    h.u16FirstBodyIndex = NAV_NO_ITEM;
    std::memcpy(h.sName, name, strnlen(name, sizeof h.sName));
    const U16 id = T_NAV_GROUP_DATA_nNewGroup(&h);
    EXPECT_NE(id, NAV_NO_ITEM);
    EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(parent, id));
    return id;
  }
  // The points must fit anWaypoint, as the copy has no bound; a waypoint may repeat, as in {w1,
  // w3, w1}.
  static U16 Route(const char *name, const std::vector<U16> &points, U16 group, bool bLocked = false) {
    ROUTE r{};
    r.bRtNotShared = bLocked ? 1u : 0u;
    r.nCount = static_cast<U32>(points.size());
    r.u32DateTime = 700;
    std::memcpy(r.sName, name, strnlen(name, sizeof r.sName));
    for (size_t i = 0; i < points.size(); ++i) r.anWaypoint[i] = points[i];
    const U16 index = T_NAV_nAddRoute(&r);
    EXPECT_NE(index, NAV_NO_ITEM);
    // The add call returns a table index, while group links hold ids, so it is converted first.
    const U16 id = U_NAV_TWR_u16RouteId(index);
    if (group != NAV_NO_ITEM) T_NAV_GROUP_DATA_bAddLink(group, id);
    return id;
  }
  static U16 Track(const char *name, U16 group) {
    static TRACK t;
    // The static record keeps its values between calls, so it is cleared before being filled.
    t = TRACK{};
    t.sHeader.u16Count = 2;
    t.sHeader.ptFirst = POINT{1000, 2000};
    const U16 index = T_NAV_nAddTrack(&t, 900, name, TRUE);
    EXPECT_NE(index, NAV_NO_ITEM);
    const U16 id = U_NAV_TWR_u16TrackId(index, T_NAV_GROUP_DATA_u16Getu7UnitID());
    if (group != NAV_NO_ITEM) T_NAV_GROUP_DATA_bAddLink(group, id);
    return id;
  }
  // An autopilot track of two points, linked into the group.
  static U16 Wakeline(const char *name, U16 group) {
    WAKELINE k{};
    k.tHeader.nCount = 2;
    k.tHeader.u32DateTime = 50;
    std::memcpy(k.tHeader.sName, name, strnlen(name, sizeof k.tHeader.sName));
    const U16 id = U_NAV_TWR_u16WakelineId(T_NAV_u16WakelineAdd(&k));
    T_NAV_GROUP_DATA_bAddLink(group, id);
    return id;
  }
  // A direct link of the group.
  static bool Linked(U16 group, U16 item) {
    bool bFound = false;
    GROUP_MGR_VISITED bodies;
    const GROUP_HEADER *h = T_NAV_GROUP_pHeader(group);
    // The callback overwrites bFound at each link and returns false on a match to end the walk
    // there; going on would lose the result.
    if (h != nullptr) T_NAV_GROUP_vForEachLink(h, bodies, [&](U16 link) { return !(bFound = link == item); });
    return bFound;
  }
  // The names of the list in display order.
  static std::vector<std::string> Names() {
    std::vector<std::string> v;
    for (U16 i = 0; i < s_u16ListCount; ++i) {
      U32 len = 0;
      const char *p = T_NAV_GROUP_pcName(s_u16ListIDs[i], &len);
      // An item without a name becomes "?", so the result keeps one entry per row.
      v.emplace_back(p != nullptr ? std::string(p, strnlen(p, len)) : std::string("?"));
    }
    return v;
  }
  U16 root = NAV_NO_ITEM;
};
