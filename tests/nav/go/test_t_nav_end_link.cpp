// Saving the current route while the unit takes part in sharing: the route's
// request waits for the gateway link's navigation task, which takes the
// navigation data lock to read the route's points, so the request must be
// made with the lock free. A stand-in of that task on mailbox 43 tries the
// lock for each waiting request it takes.
#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "accessory/t_gateway.h"
#include "mbox_id.h"
#include "nav/t_nav_twr.h"
#include "nav_go_support.h"
#include "runtime/h_memory.h"
#include "test_tasks.h"
#include "texts/text_tables.h"

namespace gateway_nav {
extern std::atomic<BOOLEAN> s_bIsParticipating;
}

namespace {

constexpr TASK kLinkStandIn = 41;
// Long enough for a free lock on a loaded machine; a held one is never freed.
constexpr S32 kLockTicks = 200;

struct Taken {
  U32 u32Type;
  bool bStoreFree;
};

class SaveWhileSharing : public NavGo {
 protected:
  void SetUp() override {
    NavGo::SetUp();
    gateway_nav::s_bIsParticipating = TRUE;
    ASSERT_EQ(0, TEST_s32StartTask(kLinkStandIn, [this] { Serve(); }));
  }
  void TearDown() override {
    bStop_ = true;
    EXPECT_TRUE(TEST_bWaitTaskEnded(kLinkStandIn));
    gateway_nav::s_bIsParticipating = FALSE;
    NavGo::TearDown();
  }
  void Serve() {
    while (!bStop_) {
      RTXCMSG *p = L_MBOX_ReceiveWaitTicks(M_GWNAVDATA, 5);
      if (p == nullptr) continue;
      auto *m = reinterpret_cast<GATEWAY_DATA_MESSAGE *>(p);
      if (p->sema != 0) {
        const bool bFree = L_MUTEX_LockTime(RES_NAV_DATA, kLockTicks) == 0;
        if (bFree) L_MUTEX_Unlock(RES_NAV_DATA);
        std::lock_guard<std::mutex> g(lock_);
        taken_.push_back({m->datatype, bFree});
      }
      H_MEMORY_vFree(m->gwdata);
      H_MEMORY_vDumpMail(p);
    }
  }
  std::vector<Taken> Taken_() {
    std::lock_guard<std::mutex> g(lock_);
    return taken_;
  }

  std::atomic<bool> bStop_{false};
  std::mutex lock_;
  std::vector<Taken> taken_;
};

TEST_F(SaveWhileSharing, TheRoutesRequestFindsTheStoreFree) {
  const POINT boat{200000, 300000};
  Gps(boat);
  for (U32 i = 0; i < 3; ++i) {
    const U16 id = PutWaypoint(40 + i, POINT{boat.x + 500 * static_cast<S32>(i + 1), boat.y});
    ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(id));
  }
  T_NAV_vSaveCurrentRoute();
  EXPECT_EQ(GO_tLast("note").p, &NAV_Route_Saved);
  const std::vector<Taken> taken = Taken_();
  const auto route = std::find_if(taken.begin(), taken.end(), [](const Taken &t) { return t.u32Type == GW_RT_Add_Route; });
  ASSERT_NE(route, taken.end()) << "the saved route was not handed to the link";
  EXPECT_TRUE(route->bStoreFree) << "the route's request was made holding the navigation data lock";
  for (const Taken &t : taken) EXPECT_TRUE(t.bStoreFree) << "request " << t.u32Type;
}

}  // namespace
