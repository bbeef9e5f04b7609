// The group tree over the real tables of the store, with the store's other
// neighbours recording: a fixture that starts from empty tables with the
// root built, and helpers that read chains and links straight from the slots.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "database/h_database.h"
#include "nav/t_nav_twr.h"
#include "nav_store_fixture.h"
#include "navgroup/t_nav_group_data.h"

inline GROUP_SLOT &Slot(U16 id) {
  return *reinterpret_cast<GROUP_SLOT *>(&twr::s_Waypoint[0][id == 0xCFFF ? 2999 : id & 0xFFF]);
}
inline GROUP_HEADER &Header(U16 id) { return Slot(id).tHeader; }
inline GROUP_BODY &Body(U16 id) { return Slot(id).tBody; }

// The bodies of a chain from its first body, following 0xCFFF when asked.
inline std::vector<U16> Chain(U16 first, bool bThroughSeparator = true) {
  std::vector<U16> ids;
  for (U16 id = first; id != NAV_NO_ITEM && ids.size() < 3000;) {
    if (id == 0xCFFF && !bThroughSeparator && !ids.empty()) break;
    ids.push_back(id);
    id = Body(id).u16NextIndex;
  }
  return ids;
}

// Every link of a group, in chain order (the root through both chains).
inline std::vector<U16> Links(U16 group) {
  std::vector<U16> links;
  for (U16 body : Chain(Header(group).u16FirstBodyIndex)) {
    for (U16 link : Body(body).u16Item) {
      if (link != NAV_NO_ITEM) links.push_back(link);
    }
  }
  return links;
}

inline U16 AddWaypoint(const char *name, S32 x, bool bLocked = false, U8 status = WAYPOINT_STATUS_WAYPOINT) {
  WAYPOINT w = MakeWaypoint(name, x, 6000000, status, bLocked);
  return T_NAV_u16WaypointAdd(&w, TRUE, TRUE);
}

inline GROUP_HEADER MakeGroup(const char *name, bool bLocked = false, U32 date = 500) {
  GROUP_HEADER h{};
  h.u8Status = GROUP_STATUS_HEADER;
  h.bWpNotShared = bLocked ? 1 : 0;
  h.u8Icon = 4;
  h.u32DateTime = date;
  h.u16ParentIndex = NAV_NO_ITEM;
  h.u16FirstBodyIndex = NAV_NO_ITEM;
  std::memcpy(h.sName, name, strnlen(name, sizeof h.sName));
  return h;
}

// A new group linked into the parent.
inline U16 NewGroup(const char *name, U16 parent, bool bLocked = false) {
  GROUP_HEADER h = MakeGroup(name, bLocked);
  const U16 id = T_NAV_GROUP_DATA_nNewGroup(&h);
  EXPECT_NE(id, NAV_NO_ITEM);
  EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(parent, id));
  return id;
}

class Groups : public NavStore {
 protected:
  void SetUp() override {
    NavStore::SetUp();
    T_NAV_GROUP_DATA_vInitGroups();
    root = T_NAV_GROUP_DATA_nGetRootGroup();
    NAVD_vClear();
  }
  U16 root = NAV_NO_ITEM;
};
