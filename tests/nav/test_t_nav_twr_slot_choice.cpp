// Which slot an add takes, over long mixed runs of adds and of every way a
// slot is freed (deleting a waypoint, freeing a group slot, a slot cleared
// by a writer outside the store, the whole table reset): each add must take
// the slot a walk of the whole table gives, whatever the store remembers
// between adds. Finding by content is checked the same way.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "nav_store_fixture.h"

namespace {

class NavSlotChoice : public NavStore {
 protected:
  // The slot a walk gives: the lowest free one for a shared add, the highest
  // free one below the separator body for a locked add.
  static U16 WalkedSlot(bool bLocked) {
    if (bLocked) {
      for (S32 i = 2998; i >= 0; --i)
        if (twr::s_Waypoint[0][i].u8Status == WAYPOINT_STATUS_FREE) return static_cast<U16>(i);
    } else {
      for (S32 i = 0; i < 2999; ++i)
        if (twr::s_Waypoint[0][i].u8Status == WAYPOINT_STATUS_FREE) return static_cast<U16>(i);
    }
    return NAV_NO_ITEM;
  }

  // The lowest own slot holding that content, by a walk.
  static U16 WalkedFind(const WAYPOINT &w) {
    for (U16 i = 0; i < 2999; ++i) {
      const WAYPOINT &s = twr::s_Waypoint[0][i];
      if ((s.u8Status == WAYPOINT_STATUS_WAYPOINT || s.u8Status == WAYPOINT_STATUS_MOB) && T_NAV_bWaypointCompare(&s, &w))
        return i;
    }
    return NAV_NO_ITEM;
  }

  U32 Next(U32 n) {
    m_u32Seed = m_u32Seed * 1103515245u + 12345u;
    return (m_u32Seed >> 8) % n;
  }

  // A used own waypoint slot picked at random, or -1.
  S32 UsedWaypointSlot() {
    std::vector<S32> used;
    for (S32 i = 0; i < 2999; ++i)
      if (twr::s_Waypoint[0][i].u8Status == WAYPOINT_STATUS_WAYPOINT) used.push_back(i);
    return used.empty() ? -1 : used[Next(static_cast<U32>(used.size()))];
  }

  U32 m_u32Seed = 1;
};

enum Step { ADD_SHARED, ADD_LOCKED, ADD_TEMPORARY, DELETE, GROUP_ALLOC, GROUP_FREE, OUTSIDE_CLEAR, ROOM_CHECK, RESET };

struct Mix {
  const char *pcName;
  U32 u32Seed;
  int nSteps;
  std::vector<std::pair<Step, U32>> weights;
};

TEST_F(NavSlotChoice, EveryAddTakesTheSlotAWalkGives) {
  const Mix mixes[] = {
      {"adds only", 3, 300, {{ADD_SHARED, 3}, {ADD_LOCKED, 1}, {ADD_TEMPORARY, 1}}},
      {"adds and deletes", 5, 1500, {{ADD_SHARED, 4}, {ADD_LOCKED, 2}, {ADD_TEMPORARY, 1}, {DELETE, 4}, {ROOM_CHECK, 1}}},
      {"groups among them", 7, 1500,
       {{ADD_SHARED, 4}, {ADD_LOCKED, 2}, {DELETE, 2}, {GROUP_ALLOC, 2}, {GROUP_FREE, 2}, {ROOM_CHECK, 1}}},
      {"outside writers", 11, 1500,
       {{ADD_SHARED, 4}, {ADD_LOCKED, 2}, {DELETE, 1}, {OUTSIDE_CLEAR, 2}, {GROUP_ALLOC, 1}, {GROUP_FREE, 1}, {RESET, 1}}},
  };
  for (const Mix &mix : mixes) {
    SCOPED_TRACE(mix.pcName);
    twr::vResetAll();
    T_NAV_TWR_vStatisticWaypointStore(TRUE);
    m_u32Seed = mix.u32Seed;
    U32 u32Total = 0;
    for (const auto &w : mix.weights) u32Total += w.second;
    std::vector<U16> groups;
    int nAdds = 0;
    for (int n = 0; n < mix.nSteps; ++n) {
      U32 r = Next(u32Total);
      Step step = mix.weights.back().first;
      for (const auto &w : mix.weights) {
        if (r < w.second) {
          step = w.first;
          break;
        }
        r -= w.second;
      }
      char name[16];
      std::snprintf(name, sizeof name, "N%d", n);
      switch (step) {
        case ADD_SHARED:
        case ADD_LOCKED:
        case ADD_TEMPORARY: {
          const bool bLocked = step == ADD_LOCKED;
          WAYPOINT w = MakeWaypoint(name, n, n * 3, step == ADD_TEMPORARY ? WAYPOINT_STATUS_TEMPORARY : WAYPOINT_STATUS_WAYPOINT,
                                    bLocked, 1000u + static_cast<U32>(n));
          const U16 expected = WalkedSlot(bLocked);
          ASSERT_EQ(T_NAV_u16WaypointAdd(&w, FALSE, FALSE), expected) << "step " << n;
          ++nAdds;
          if (step != ADD_TEMPORARY) {
            EXPECT_EQ(T_NAV_TWR_u16FindWaypoint(&w), WalkedFind(w)) << "step " << n;
          }
          break;
        }
        case DELETE: {
          const S32 slot = UsedWaypointSlot();
          if (slot >= 0) {
            const WAYPOINT gone = twr::s_Waypoint[0][slot];
            EXPECT_TRUE(T_NAV_bDeleteWaypoint(U_NAV_TWR_u16WaypointId(0, static_cast<U32>(slot)), FALSE));
            EXPECT_EQ(T_NAV_TWR_u16FindWaypoint(&gone), WalkedFind(gone)) << "step " << n;
          }
          break;
        }
        case GROUP_ALLOC: {
          const U16 id = T_NAV_nAllocGroupSlot(Next(2) == 0);
          if (id != NAV_NO_ITEM) groups.push_back(id);
          break;
        }
        case GROUP_FREE:
          if (!groups.empty()) {
            const size_t i = Next(static_cast<U32>(groups.size()));
            T_NAV_vFreeGroupSlot(groups[i]);
            groups.erase(groups.begin() + static_cast<long>(i));
          }
          break;
        case OUTSIDE_CLEAR: {
          // As a bulk clearing elsewhere in the store leaves a slot.
          const S32 slot = UsedWaypointSlot();
          if (slot >= 0) {
            twr::s_Waypoint[0][slot].u8Status = WAYPOINT_STATUS_FREE;
            twr::s_WaypointHashTable[slot] = 0;
            twr::vWaypointHashesWritten();
          }
          break;
        }
        case ROOM_CHECK:
          EXPECT_TRUE(T_NAV_bThereIsMoreRoomForWP(Next(2) == 0));
          break;
        case RESET:
          twr::vResetAll();
          T_NAV_TWR_vStatisticWaypointStore(TRUE);
          groups.clear();
          break;
      }
    }
    EXPECT_GT(nAdds, mix.nSteps / 4);
  }
}

// Hashes put into the table by a file scan or changed under the store are
// found, or not found, just as a walk of the table would.
TEST_F(NavSlotChoice, FindingFollowsHashesWrittenOutsideTheStore) {
  const WAYPOINT a = MakeWaypoint("REEF", 1, 2), b = MakeWaypoint("WRECK", 3, 4);
  PutWaypoint(0, 40, a);
  PutWaypoint(0, 12, a);  // the same content twice: the lower slot is found
  EXPECT_EQ(T_NAV_TWR_u16FindWaypoint(&a), 12);
  PutWaypoint(0, 12, b);
  EXPECT_EQ(T_NAV_TWR_u16FindWaypoint(&a), 40);
  EXPECT_EQ(T_NAV_TWR_u16FindWaypoint(&b), 12);
  EXPECT_EQ(T_NAV_TWR_u16FindWaypointHash(T_NAV_TWR_u16HashWaypoint(&b)), 12);
  twr::s_WaypointHashTable[40] = 0;
  EXPECT_EQ(T_NAV_TWR_u16FindWaypoint(&a), NAV_NO_ITEM);
  T_NAV_TWR_vHashWaypoints();
  EXPECT_EQ(T_NAV_TWR_u16FindWaypoint(&a), 40);
  // An add after the scan still takes the lowest free slot.
  WAYPOINT c = MakeWaypoint("BUOY", 5, 6);
  EXPECT_EQ(T_NAV_u16WaypointAdd(&c, FALSE, FALSE), 0);
}

}  // namespace
