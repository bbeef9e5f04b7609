// Importing exported navigation data from a card folder: a whole store goes
// out and comes back into an empty unit the same, a second import finds
// nothing new, older record versions are converted, and a bad record ends its
// file without touching a table.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "LSVC/l_mutex.h"
#include "database/h_database.h"
#include "LSVC/l_utils.h"
#include "nav/t_nav_data_records.h"
#include "nav/t_nav_nvram_movinand.h"
#include "navgroup/t_nav_group_data.h"
#include "store_fixture.h"
#include "t_nav_data_import_private.h"
#include "t_nav_store_cmds_private.h"
#include "build_paths.h"

namespace fs = std::filesystem;

namespace {

// A card folder is filled either by exporting a store built in the test or by a Python generator,
// and then imported into the unit. The outcome is read from the note the import leaves and from
// the tables. Tables() writes them as sorted text that names items by content, not by slot, so the
// state before an export can be compared with the state after an import that placed things
// elsewhere. Text() reads the fixed-width names, which may fill their field without a closing
// zero. The last test calls the function that splits the note's template directly.
std::string Text(const char *p, size_t n) { return std::string(p, strnlen(p, n)); }

class StoreImport : public Store {
 protected:
  void SetUp() override {
    Store::SetUp();
    // The folders are empty at this point, so the start-up load leaves a unit without items.
    T_NAV_vInitTracksWaypointsRoutes();
    // The pause hooks are replaced by functions that do nothing, so no test waits in them.
    navcmds::s_pfnPause = [](U32) {};
    twr::s_pfnPause = [](U32) {};
    m_card = fs::path(L_UTILS_cpGetPathnamePtr()) / "card" / "VELMAR";
    fs::create_directories(m_card);
    NAVD_vClear();
  }
  void TearDown() override {
    // The hook is a static that outlives the fixture, so the real sleep is put back for the tests
    // that follow.
    twr::s_pfnPause = twr::vSleep;
    Store::TearDown();
  }

  // Makes a group that has no body yet, files it under the parent and returns its id, which can
  // serve as the parent of the next. Without the link the group would exist but never show in the
  // tree that Group() walks.
  U16 NewGroup(const char *name, U16 parent) {
    GROUP_HEADER g{};
    g.u8Status = GROUP_STATUS_HEADER;
    g.u8Icon = 1;
    g.u32DateTime = 1700000000;
    g.u16ParentIndex = parent;
    g.u16FirstBodyIndex = NAV_NO_ITEM;
    std::memcpy(g.sName, name, strnlen(name, sizeof g.sName));
    const U16 id = T_NAV_GROUP_DATA_nNewGroup(&g);
    EXPECT_NE(id, NAV_NO_ITEM);
    EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(parent, id));
    return id;
  }

  // 300 waypoints, 20 routes, 5 tracks (the last one's ring wrapped), 3
  // autopilot tracks, filed in the root and two nested groups.
  void BuildStore() {
    // The groups come first because the items below are linked to them by id. BAY lies inside
    // LAKE, which makes the tree two levels deep under the root.
    const U16 lake = NewGroup("LAKE", root());
    const U16 bay = NewGroup("BAY", lake);
    std::vector<U16> ids;
    for (int i = 0; i < 300; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "W%03d", i);
      // Locked waypoints and routes stay with the root, as the manager keeps them.
      WAYPOINT w = MakeWaypoint(name, 100000 + i * 37, -50000 + i * 11, WAYPOINT_STATUS_WAYPOINT, Locked(i),
                                1700000000 + i, static_cast<U8>(i % 40));
      w.u16Depth = static_cast<U16>(i * 3);
      const U16 id = T_NAV_u16WaypointAdd(&w, TRUE, FALSE);
      ASSERT_NE(id, NAV_NO_ITEM) << i;
      // ids[i] is the id of waypoint i, whichever slot it landed in. The routes below pick their
      // points through this list.
      ids.push_back(id);
      // The root gets waypoints 0 to 99, LAKE 100 to 249 and BAY 250 to 299. The locked ones all
      // lie below 100 and so stay in the root.
      ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(i < 100 ? root() : (i < 250 ? lake : bay), id)) << i;
    }
    for (int r = 0; r < 20; ++r) {
      char name[24];
      std::snprintf(name, sizeof name, "ROUTE %02d", r);
      // True for routes 6 and 13, which leaves 18 shared routes.
      const bool bLocked = r % 7 == 6;
      ROUTE route = MakeRoute(name, {}, bLocked, 1700001000 + r);
      const int n = 3 + r % 8;
      // p moves on only when a waypoint's lock matches the route's, while i runs on and wraps at
      // 300. Route 6 starts at 78 and needs 9 points: it takes 79, 89 and 99, finds no locked one
      // up to 299, and goes on with 9, 19, 29, 39, 49 and 59.
      for (int p = 0, i = r * 13; p < n; ++i) {
        if (Locked(i % 300) == bLocked) route.anWaypoint[p++] = ids[i % 300];
      }
      route.nCount = n;
      const U16 slot = T_NAV_u16RouteAdd(&route);
      ASSERT_NE(slot, NAV_NO_ITEM) << r;
      // A locked route goes to the root even with a number of 10 or more, as route 13 does.
      ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(r < 10 || bLocked ? root() : bay, U_NAV_TWR_u16RouteId(slot))) << r;
    }
    for (int t = 0; t < 5; ++t) {
      // The first four tracks have 50, 150, 250 and 350 points. The last has 500 more than the
      // ring holds, so its oldest step no longer sits at entry 0.
      auto track = MakeTrack(200000 + t * 5000, 300000, t == 4 ? NAV_TRACK_RING + 500 : 50 + t * 100);
      char name[24];
      std::snprintf(name, sizeof name, "TRACK %d", t);
      const U16 slot = T_NAV_nAddTrack(track.get(), 1700002000 + t, name, TRUE);
      ASSERT_NE(slot, NAV_NO_ITEM);
      if (t == 4) {
        ASSERT_NE(T_NAV_pGetTrackHeader(slot)->u16FirstDelta, 0) << "the ring has wrapped";
      }
      // A track's id is built from its slot and the unit's number, unlike the route ids above,
      // which need the slot alone.
      ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(t < 3 ? root() : lake, U_NAV_TWR_u16TrackId(slot, unit())));
    }
    for (int k = 0; k < 3; ++k) {
      char name[12];
      std::snprintf(name, sizeof name, "AUTO%d", k);
      // The three get 20, 50 and 80 points and a UID of their own. They are linked to no group, so
      // Tables() finds them by its walk over the slots and not through the tree.
      WAKELINE w = Wakeline(name, 20 + k * 30, 0x600000000001ull + k);
      ASSERT_NE(T_NAV_u16SaveWakelineFromKorvel(&w), NAV_NO_ITEM);
    }
  }
  U16 unit() const { return T_NAV_GROUP_DATA_u16Getu7UnitID(); }
  // True for 9, 19 and so on up to 99: ten waypoints in all.
  static bool Locked(int i) { return i < 100 && i % 10 == 9; }

  // The unit's data by content, independent of the slots things landed in.
  std::string Item(U16 id, std::set<U16> &seen) {
    // The id gives the kind and the index in that kind's table. A group leads back into Group(),
    // so the two call each other, and seen travels along to stop a loop.
    const NAV_ITEM_REF ref = T_NAV_TWR_tDecodeItemId(id);
    char buf[160];
    switch (ref.eKind) {
      case NAV_ITEM_WAYPOINT: {
        const WAYPOINT *w = T_NAV_pGetWaypoint(id);
        std::snprintf(buf, sizeof buf, "W(%s %u %u %u %u %d %d %u)", Text(w->sName, 12).c_str(), w->u8Status,
                      w->bWpNotShared, w->u8Icon, w->u16Depth, w->pt.x, w->pt.y, w->u32DateTime);
        return buf;
      }
      case NAV_ITEM_GROUP:
        return Group(id, seen);
      case NAV_ITEM_ROUTE: {
        const ROUTE *r = T_NAV_pGetRoute(ref.u16Index);
        std::string s = "R(" + Text(r->sName, 20) + " " + std::to_string(r->bRtNotShared) + " " +
                        std::to_string(r->u32DateTime) + ":";
        // Points are written by name, because the ids stored in the route change when its
        // waypoints land in other slots.
        for (U32 p = 0; p < r->nCount; ++p) s += " " + Text(T_NAV_pGetWaypoint(r->anWaypoint[p])->sName, 12);
        return s + ")";
      }
      case NAV_ITEM_TRACK: {
        const TRACK *t = T_NAV_NVRAM_pLoadTrack(ref.u16Index);
        // The checksum covers the whole record, header and unused entries included, and is taken
        // before the buffer is released. The name printed next comes from the header table
        // instead.
        const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(t), sizeof(TRACK));
        T_NAV_NVRAM_vReleaseTrack();
        return "T(" + Text(T_NAV_pGetTrackHeader(ref.u16Index)->sName, 20) + " " + std::to_string(crc) + ")";
      }
      case NAV_ITEM_WAKELINE: {
        const WAKELINE *k = T_NAV_pGetWakeline(ref.u16Index);
        // All points of the array are covered, also those beyond nCount, so leftovers in unused
        // entries would show as a difference.
        const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(k->aTrackPoints), sizeof k->aTrackPoints);
        std::snprintf(buf, sizeof buf, "K(%s %u %u %llx %lu)", Text(k->tHeader.sName, 12).c_str(), k->tHeader.nCount,
                      k->tHeader.u32DateTime, static_cast<unsigned long long>(k->tHeader.u64UID), crc);
        return buf;
      }
      default:
        return "?";
    }
  }
  std::string Group(U16 id, std::set<U16> &seen) {
    const GROUP_SLOT *h = T_NAV_pGetGroupSlot(id);
    // A group is written in full the first time it is met. Any later meeting, be it a loop or a
    // second link, gives the short form and ends the recursion, as does an id without a slot.
    if (h == nullptr || !seen.insert(id).second) return "G(loop)";
    std::vector<std::string> members;
    std::set<U16> bodies;
    // A group's members are spread over a chain of bodies. The walk ends at NAV_NO_ITEM, at a body
    // already visited, or at a slot that is not a body, so a damaged chain cannot hold it forever.
    for (U16 b = h->tHeader.u16FirstBodyIndex; b != NAV_NO_ITEM && bodies.insert(b).second;) {
      const GROUP_SLOT *body = T_NAV_pGetGroupSlot(b);
      if (body == nullptr || body->tBody.u8Status != GROUP_STATUS_BODY) break;
      for (U16 item : body->tBody.u16Item) {
        // An empty entry is passed over and does not end the body, as members may follow it.
        if (item != NAV_NO_ITEM) members.push_back(Item(item, seen));
      }
      b = body->tBody.u16NextIndex;
    }
    // Members are sorted because their order in the bodies may differ after an import.
    std::sort(members.begin(), members.end());
    std::string s = "G(" + Text(h->tHeader.sName, 12) + " " + std::to_string(h->tHeader.bWpNotShared) + "{";
    for (const auto &m : members) s += m + ",";
    return s + "})";
  }
  // The tree from the root, then every table in use.
  std::string Tables() {
    // The tree takes the first line, and each item in use then gets a line of its own. An item
    // that has lost its link is missing from the first part but still shows in the second.
    std::set<U16> seen;
    std::string s = Group(root(), seen) + "\n";
    std::vector<std::string> items;
    for (U16 slot = 0; slot < NAV_WAYPOINT_SLOTS; ++slot) {
      const U8 st = twr::s_Waypoint[0][slot].u8Status;
      // Free and temporary waypoints are left out. For the other tables a free slot is told by a
      // zero: the date of a route, the point count of a track or wakeline.
      if (st == WAYPOINT_STATUS_WAYPOINT || st == WAYPOINT_STATUS_MOB) items.push_back(Item(slot, seen));
    }
    for (U16 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
      if (T_NAV_pGetRoute(i)->u32DateTime != 0) items.push_back(Item(U_NAV_TWR_u16RouteId(i), seen));
    }
    for (U16 i = 0; i < NAV_TRACK_SLOTS; ++i) {
      if (T_NAV_pGetTrackHeader(i)->u16Count != 0) items.push_back(Item(U_NAV_TWR_u16TrackId(i, unit()), seen));
    }
    for (U16 i = 0; i < NAV_WAKELINE_SLOTS; ++i) {
      if (T_NAV_pGetWakeline(i)->tHeader.nCount != 0) items.push_back(Item(U_NAV_TWR_u16WakelineId(i), seen));
    }
    std::sort(items.begin(), items.end());
    for (const auto &i : items) s += i + "\n";
    return s;
  }
  size_t Count(const std::string &tables, const char *prefix) const {
    size_t n = 0;
    // Only text right after a line break counts. Inside the tree line items follow a brace or a
    // comma, so an item that is both filed and listed is counted once.
    for (size_t at = tables.find(std::string("\n") + prefix); at != std::string::npos;
         at = tables.find(std::string("\n") + prefix, at + 1)) {
      ++n;
    }
    return n;
  }
  void Generate(const char *what) {
    const std::string cmd = std::string("python3 ") + build_paths::Source("tools/nav_fixtures/nav_card_files.py") + " " + what + " " + m_card.string();
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  void Import() { T_NAV_DATA_vImportFromFolder(m_card.c_str()); }
  // Gives the first waypoint in slot order with this name, or nullptr. Temporary ones are not
  // found.
  const WAYPOINT *Named(const char *name) {
    for (U16 slot = 0; slot < NAV_WAYPOINT_SLOTS; ++slot) {
      const WAYPOINT &w = twr::s_Waypoint[0][slot];
      if (w.u8Status == WAYPOINT_STATUS_WAYPOINT && Text(w.sName, 12) == name) return &w;
    }
    return nullptr;
  }
  const ROUTE *RouteNamed(const char *name) {
    for (U16 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
      if (T_NAV_pGetRoute(i)->u32DateTime != 0 && Text(T_NAV_pGetRoute(i)->sName, 20) == name)
        return T_NAV_pGetRoute(i);
    }
    return nullptr;
  }
  // The default group name counter; -1 when it has no value.
  static S32 GroupCounter() {
    S32 v = 0;
    BOOLEAN bValid = FALSE;
    return H_DATABASE_bFetchS32(FCID("SGID"), &v, &bValid, nullptr) && bValid ? v : -1;
  }
  fs::path m_card;
};

TEST_F(StoreImport, AWholeStoreComesBackTheSameAndASecondImportFindsNothingNew) {
  BuildStore();
  const std::string before = Tables();
  ASSERT_EQ(Count(before, "W("), 300u);
  ASSERT_EQ(Count(before, "R("), 20u);
  ASSERT_EQ(Count(before, "T("), 5u);
  ASSERT_EQ(Count(before, "K("), 3u);
  {
    // The inner block ends the lock with the export, before the tables are deleted and filled
    // again.
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    ASSERT_TRUE(T_NAV_DATA_bExportToFolder(m_card.c_str(), nullptr));
  }
  // With the tables emptied, whatever appears after the import must have come from the card.
  T_NAV_vDeleteAllTracksWaypointsRoutes(TRUE);
  ASSERT_EQ(Count(Tables(), "W("), 0u);
  // The counter starts from a known 5, so that LAKE and BAY bring it to 7.
  H_DATABASE_bUpdateEverythingS32(FCID("SGID"), 5, P_NORMAL, D_SIGNED32, nullptr, DB_TIMEOUT_NEVER);

  Import();
  EXPECT_EQ(GroupCounter(), 7) << "one number for each group added";
  EXPECT_EQ(navimport::s_sLastNote, "Loaded 5 tracks, 300 waypoints, 20 routes, 2 groups and 3 wakelines");
  EXPECT_EQ(Tables(), before);
  // Shared waypoints and routes are handed to the linked unit.
  EXPECT_EQ(navimport::s_u16LastBulkWaypoints, 290);
  EXPECT_EQ(navimport::s_u16LastBulkRoutes, 18);
  EXPECT_FALSE(T_NAV_DATA_vGetMMCLoading());
  EXPECT_EQ(T_NAV_pGetWaypointDataSpaceOnMMC(), nullptr) << "the import set is freed";

  Import();
  EXPECT_EQ(navimport::s_sLastNote, "No new nav data found.");
  // Nothing may be added twice or altered by the second run, neither items nor the links between
  // them.
  EXPECT_EQ(Tables(), before);
  EXPECT_EQ(GroupCounter(), 7) << "groups found already add no number";
}

TEST_F(StoreImport, AFolderWithoutRecordFilesFindsNothing) {
  Import();
  EXPECT_EQ(navimport::s_sLastNote, "No new nav data found.");
  // A folder that does not exist must give the same note as an empty one.
  fs::remove_all(m_card);
  Import();
  EXPECT_EQ(navimport::s_sLastNote, "No new nav data found.");
}

TEST_F(StoreImport, OlderRecordVersionsAreConverted) {
  Generate("old-card");
  Import();
  // The two routes counted are OLDROUTE and BROKEN1. BROKEN0 is dropped and does not enter the
  // count.
  EXPECT_EQ(navimport::s_sLastNote, "Loaded 1 tracks, 3 waypoints and 2 routes.");
  // Version-2 waypoints: icon 31 of a name beginning "HX" is the hold-position icon.
  ASSERT_NE(Named("HX HOLD"), nullptr);
  EXPECT_EQ(Named("HX HOLD")->u8Icon, KORVEL_HOLDFIX_ICON);
  EXPECT_EQ(Named("HX HOLD")->u16Depth, 120);
  ASSERT_NE(Named("OLD ICON"), nullptr);
  // The same icon number without the "HX" name stays as it is, so both conditions are needed for
  // the change.
  EXPECT_EQ(Named("OLD ICON")->u8Icon, 31);
  ASSERT_NE(Named("PLAIN"), nullptr);
  EXPECT_EQ(Named("PLAIN")->u8Icon, 5);
  // Routes over them; a point missing from the file is not kept, and a route
  // missing one without a date is dropped.
  const ROUTE *r = RouteNamed("OLDROUTE");
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->nCount, 3u);
  EXPECT_EQ(Text(T_NAV_pGetWaypoint(r->anWaypoint[0])->sName, 12), "HX HOLD");
  EXPECT_EQ(Text(T_NAV_pGetWaypoint(r->anWaypoint[2])->sName, 12), "PLAIN");
  ASSERT_NE(RouteNamed("BROKEN1"), nullptr);
  EXPECT_EQ(RouteNamed("BROKEN1")->nCount, 1u);
  EXPECT_EQ(RouteNamed("BROKEN0"), nullptr);
  // The version-2 track, its ring unrolled from entry 1800 to position 0.
  U16 slot = 0;
  while (slot < NAV_TRACK_SLOTS && T_NAV_pGetTrackHeader(slot)->u16Count == 0) ++slot;
  ASSERT_LT(slot, NAV_TRACK_SLOTS);
  const TRACK *t = T_NAV_NVRAM_pLoadTrack(slot);
  EXPECT_EQ(Text(t->sHeader.sName, 20), "OLD TRACK");
  EXPECT_EQ(t->sHeader.u16Count, 500);
  EXPECT_EQ(t->sHeader.u16FirstDelta, 0);
  EXPECT_EQ(t->sHeader.ptFirst.x, 1000);
  EXPECT_EQ(t->sHeader.ptFirst.y, -2000);
  S32 x = 1000, y = -2000, minX = x, maxX = x, minY = y, maxY = y;
  for (U32 j = 0; j < 500; ++j) {
    // The old ring has 1999 entries. Position 0 comes from entry 1800, position 198 from entry
    // 1998, position 199 from entry 0 and position 499 from entry 300. For position 0 this gives x
    // = 1800 % 7 - 3 = -2 and y = 2 + 1800 % 3 = 2.
    const U32 k = (1800 + j) % 1999;
    ASSERT_EQ(t->aDelta[j].x, static_cast<S16>(k % 7) - 3) << j;
    ASSERT_EQ(t->aDelta[j].y, static_cast<S16>(2 + k % 3)) << j;
    ASSERT_EQ(t->aDelta[j].u16Depth, 0) << j;
    // The track is walked again from its first point to get its bounds, with the first point
    // itself included. As the y steps run from 2 to 4, the lowest y stays at the start, -2000.
    x += t->aDelta[j].x, y += t->aDelta[j].y;
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  EXPECT_EQ(t->sHeader.ptLowerLeft.x, minX);
  EXPECT_EQ(t->sHeader.ptLowerLeft.y, minY);
  EXPECT_EQ(t->sHeader.ptUpperRight.x, maxX);
  EXPECT_EQ(t->sHeader.ptUpperRight.y, maxY);
  T_NAV_NVRAM_vReleaseTrack();
  // The flat set is filed in the root.
  EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(U_NAV_TWR_u16RouteId(0)) ||
              T_NAV_GROUP_DATA_bIsInAnyGroup(U_NAV_TWR_u16RouteId(1)));
  // The converted items must match the old records when the same card is read again, or each
  // import would add them once more.
  Import();
  EXPECT_EQ(navimport::s_sLastNote, "No new nav data found.");
}

TEST_F(StoreImport, ARecordBeyondItsTableEndsTheFileBeforeItTouchesATable) {
  Generate("bad-card");
  Import();
  EXPECT_EQ(navimport::s_sLastNote, "Loaded 0 tracks, 1 waypoints and 0 routes.");
  // What was read before the bad record is still merged, while the waypoint behind it in the file
  // never arrives.
  EXPECT_NE(Named("BEFORE"), nullptr);
  EXPECT_EQ(Named("AFTER"), nullptr);
  EXPECT_EQ(RouteNamed("TOO LONG"), nullptr);
}

TEST_F(StoreImport, WithoutRoomOnTheLinkedUnitImportedItemsAreLocked) {
  Generate("old-card");
  // The room is set before the import, which has to know it when it decides between shared and
  // locked.
  NAVD_vSetLinkRoom(0, 0, 50);
  Import();
  ASSERT_NE(Named("PLAIN"), nullptr);
  EXPECT_EQ(Named("PLAIN")->bWpNotShared, 1);
  ASSERT_NE(RouteNamed("OLDROUTE"), nullptr);
  EXPECT_EQ(RouteNamed("OLDROUTE")->bRtNotShared, 1u);
  // Locked items are not handed to the linked unit, so the bulk count is 0 although waypoints were
  // loaded.
  EXPECT_EQ(navimport::s_u16LastBulkWaypoints, 0);
  bool bNote = false;
  for (const auto &c : NAVD_vecCalls()) bNote = bNote || c.text.find("too big for Meshlane") != std::string::npos;
  EXPECT_TRUE(bNote);
}

TEST_F(StoreImport, OlderWaypointFilesAreRepairedAndWrittenAgainAtStart) {
  // Three filed waypoints whose files are then replaced: two by version 2.
  const char *names[] = {"HX HOLD", "OTHER", "HX NEW"};
  U16 slots[3];
  for (int i = 0; i < 3; ++i) {
    WAYPOINT w = MakeWaypoint(names[i], 10 * i, 20, WAYPOINT_STATUS_WAYPOINT, false, 1000, 31);
    slots[i] = T_NAV_u16WaypointAdd(&w, TRUE, FALSE);
    ASSERT_NE(slots[i], NAV_NO_ITEM);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(root(), slots[i]));
    // The same record is written under either version number, so the number alone decides whether
    // the icon is changed at the next start.
    WriteItem("wpts", NAV_FILE_WAYPOINT, i < 2 ? 2 : 3, slots[i], w);
  }
  Restart();
  EXPECT_EQ(twr::s_Waypoint[0][slots[0]].u8Icon, KORVEL_HOLDFIX_ICON);
  EXPECT_EQ(twr::s_Waypoint[0][slots[1]].u8Icon, 31);
  EXPECT_EQ(twr::s_Waypoint[0][slots[2]].u8Icon, 31) << "icon 31 is another icon in the current version";
  // The older files are written again in the current version.
  for (U16 slot : slots) {
    const std::vector<U8> file = NAVF_vecRead("wpts/" + std::to_string(slot));
    // Byte 5 of an item file is the record version. The size is checked first, so that a missing
    // or short file fails here instead of being read past its end.
    ASSERT_GT(file.size(), 5u) << slot;
    EXPECT_EQ(file[5], NAV_FILE_VERSION) << slot;
  }
  // The repaired icon now has to come from the file itself: in a current file, a 31 left behind
  // would no longer be changed.
  Restart();
  EXPECT_EQ(twr::s_Waypoint[0][slots[0]].u8Icon, KORVEL_HOLDFIX_ICON);
}

TEST_F(StoreImport, ASelectionGoesOutWithItsGroupsAndComesBackAlone) {
  const U16 lake = NewGroup("LAKE", root());
  const U16 bay = NewGroup("BAY", lake);
  // The x value also sets the date, which gives each waypoint its own position and time.
  auto Add = [&](const char *name, S32 x, U16 group) {
    WAYPOINT w = MakeWaypoint(name, x, 500, WAYPOINT_STATUS_WAYPOINT, false, 1700000000 + x);
    const U16 id = T_NAV_u16WaypointAdd(&w, TRUE, FALSE);
    EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(group, id));
    return id;
  };
  const U16 inLake = Add("IN LAKE", 10, lake);
  Add("IN BAY", 20, bay);
  const U16 single = Add("SINGLE", 30, root());
  Add("NOT CHOSEN", 40, root());
  const U16 p1 = Add("P1", 50, root()), p2 = Add("P2", 60, root());
  // The route takes two points from the root and one from LAKE. P1 and P2 are not selected
  // themselves and must travel along because the route needs them.
  ROUTE r = MakeRoute("CHOSEN ROUTE", {p1, p2, inLake}, false, 1700000100);
  const U16 route = T_NAV_u16RouteAdd(&r);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(root(), U_NAV_TWR_u16RouteId(route)));
  auto track = MakeTrack(7000, 8000, 120);
  const U16 t = T_NAV_nAddTrack(track.get(), 1700000200, "CHOSEN TRACK", TRUE);
  auto other = MakeTrack(9000, 8000, 30);
  ASSERT_NE(T_NAV_nAddTrack(other.get(), 1700000300, "OTHER TRACK", TRUE), NAV_NO_ITEM);
  WAKELINE k = Wakeline("CHOSEN AUTO", 12, 0x600000000042ull);
  const U16 kSlot = T_NAV_u16SaveWakelineFromKorvel(&k);
  WAKELINE k2 = Wakeline("OTHER AUTO", 5, 0x600000000043ull);
  ASSERT_NE(T_NAV_u16SaveWakelineFromKorvel(&k2), NAV_NO_ITEM);

  SELECT_EXPORT_DATA selection{};
  // One id of each kind is chosen: a group, a waypoint, a route, a track and a wakeline. BAY and
  // its waypoint are not named, as they belong to LAKE.
  for (U16 id :
       {lake, single, U_NAV_TWR_u16RouteId(route), U_NAV_TWR_u16TrackId(t, unit()), U_NAV_TWR_u16WakelineId(kSlot)}) {
    selection.SelectedExportIDs[selection.SelectedExportCount++] = id;
  }
  {
    // The lock covers all steps from setting up the buffer to freeing it. The export reads from
    // the buffer, so it can be freed only afterwards.
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    T_NAV_vInitializeNavDataBuffer();
    NAV_DATA_SPACE *pData = T_NAV_nGetSelectNavDataSpace();
    T_NAV_DATA_vCopySelectionInto(pData, &selection);
    ASSERT_TRUE(T_NAV_DATA_bExportToFolder(m_card.c_str(), pData));
    T_NAV_vFreeNavDataBuffer();
  }
  // The chosen track keeps its slot number in its file name.
  char vt[16];
  std::snprintf(vt, sizeof vt, "%03u.VT", t);
  EXPECT_TRUE(fs::exists(m_card / vt));
  // The three files are one .VT for the chosen track, DATA.VWR and DATA.VWL. A file for the other
  // track would make four.
  EXPECT_EQ(std::distance(fs::directory_iterator(m_card), fs::directory_iterator{}), 3);

  T_NAV_vDeleteAllTracksWaypointsRoutes(TRUE);
  Import();
  // The five waypoints are IN LAKE, IN BAY, SINGLE, P1 and P2, and the two groups are LAKE and
  // BAY.
  EXPECT_EQ(navimport::s_sLastNote, "Loaded 1 tracks, 5 waypoints, 1 routes, 2 groups and 1 wakelines");
  const std::string tables = Tables();
  // Members are sorted as text, so the group BAY stands before the waypoints of LAKE.
  EXPECT_NE(tables.find("G(LAKE 0{G(BAY 0{W(IN BAY "), std::string::npos) << tables;
  EXPECT_NE(tables.find("R(CHOSEN ROUTE 0 1700000100: P1 P2 IN LAKE)"), std::string::npos) << tables;
  EXPECT_NE(tables.find("T(CHOSEN TRACK "), std::string::npos) << tables;
  EXPECT_NE(tables.find("K(CHOSEN AUTO "), std::string::npos) << tables;
  EXPECT_NE(tables.find("W(SINGLE "), std::string::npos) << tables;
  EXPECT_EQ(tables.find("NOT CHOSEN"), std::string::npos) << tables;
  // This covers both the track and the wakeline that were not chosen.
  EXPECT_EQ(tables.find("OTHER"), std::string::npos) << tables;
}

TEST_F(StoreImport, AnAutopilotTrackWithoutUidGetsOneBeforeItIsCompared) {
  WAKELINE k = Wakeline("NO UID", 9, 0x600000000077ull);
  ASSERT_NE(T_NAV_u16SaveWakelineFromKorvel(&k), NAV_NO_ITEM);
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    ASSERT_TRUE(T_NAV_DATA_bExportToFolder(m_card.c_str(), nullptr));
  }
  // The UID (body offset 64) cleared on the card.
  std::fstream vwl(m_card / "DATA.VWL", std::ios::in | std::ios::out | std::ios::binary);
  ASSERT_TRUE(vwl.is_open());
  vwl.seekp(72);
  const char zero[8] = {};
  vwl.write(zero, sizeof zero);
  // Closing writes the change out before the import opens the file.
  vwl.close();
  T_NAV_vDeleteAllTracksWaypointsRoutes(TRUE);
  NAVD_vClear();
  Import();
  EXPECT_EQ(navimport::s_sLastNote, "Loaded 0 tracks, 0 waypoints, 0 routes and 1 wakelines.");
  // The tables were emptied, so the one imported wakeline is looked for in the first slot.
  ASSERT_NE(T_NAV_pGetWakeline(0)->tHeader.nCount, 0u);
  EXPECT_NE(T_NAV_pGetWakeline(0)->tHeader.u64UID, 0u);
}

TEST_F(StoreImport, FullOwnTablesStopTheMergeWithANote) {
  // Shared routes until no slot takes another.
  for (U16 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
    // Name and date differ for each route, so no two of them are alike.
    ROUTE r = MakeRoute(("FULL" + std::to_string(i)).c_str(), {}, false, 1600000000 + i);
    if (T_NAV_u16RouteAdd(&r) == NAV_NO_ITEM) break;
  }
  // Confirms that the table really is full, so that the import below has no room for its shared
  // routes.
  ASSERT_EQ(T_NAV_u16FindAvailableRoute(FALSE), NAV_NO_ITEM);
  Generate("old-card");
  Import();
  const std::string &note = navimport::s_sLastNote;
  EXPECT_NE(note.find("Not enough memory to load all nav data."), std::string::npos) << note;
  // rfind from position 0 can match at the very start alone, so this tests how the note begins.
  EXPECT_EQ(note.rfind("Loaded ", 0), 0u) << "what did load is still told: " << note;
}

TEST_F(StoreImport, AGroupInsideItselfOnTheCardIsMergedOnce) {
  Generate("loop-card");
  // No counter value exists yet, so the import has to start one itself.
  ASSERT_EQ(GroupCounter(), -1);
  Import();
  EXPECT_EQ(GroupCounter(), 2) << "counted on from 1";
  EXPECT_EQ(navimport::s_sLastNote, "Loaded 0 tracks, 1 waypoints 0 routes and 1 groups.");
  const std::string tables = Tables();
  // A link from LOOP to itself would print as "G(loop)" and sort ahead of the waypoint. With
  // INSIDE right after the brace, the group is not its own member.
  EXPECT_NE(tables.find("G(LOOP 0{W(INSIDE "), std::string::npos) << tables;
}

TEST(NavDataSplit, TheTemplateIsCutAtEachHash) {
  char t[] = "Loaded # tracks, # waypoints.";
  char *pieces[4] = {};
  // Two hashes give three pieces, and the hashes themselves belong to none of them.
  ASSERT_EQ(T_NAV_DATA_nSplitString(t, pieces, 255, 4), 3);
  EXPECT_STREQ(pieces[0], "Loaded ");
  EXPECT_STREQ(pieces[1], " tracks, ");
  EXPECT_STREQ(pieces[2], " waypoints.");
  char u[] = "a#b";
  // A third argument of 0, or a fourth of 1, leaves the text as one piece in spite of its hash.
  EXPECT_EQ(T_NAV_DATA_nSplitString(u, pieces, 0, 4), 1);
  EXPECT_EQ(T_NAV_DATA_nSplitString(u, pieces, 255, 1), 1);
  char e[] = "";
  // An empty template still counts as one piece, not as none.
  EXPECT_EQ(T_NAV_DATA_nSplitString(e, pieces, 255, 4), 1);
}

}  // namespace
