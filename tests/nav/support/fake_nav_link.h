// A stand-in for the gateway link's navigation task (task 42 on mailbox 43)
// while the unit takes part in the link: before it disposes of a request it
// takes the navigation store, as the link's task does while it writes one.
// A sender that holds the store while it waits for the link keeps the
// stand-in from the store; after a bounded wait the request is disposed of
// all the same and recorded as one that never got the store.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "accessory/t_gateway.h"
#include "mbox_id.h"
#include "nav/u_meshlane.h"
#include "runtime/h_memory.h"
#include "test_tasks.h"

namespace gateway_nav {
extern std::atomic<BOOLEAN> s_bIsParticipating;
}  // namespace gateway_nav

class FakeNavLink {
 public:
  struct Request {
    U32 type = 0;
    bool bWaiting = false;  // the sender waited for it
    bool bGotStore = false;
  };

  // Participating, single requests on, and the stand-in running.
  bool Start() {
    gateway_nav::s_bIsParticipating = TRUE;
    U_MESHLANE_bEnableSingleSend(TRUE);
    stop_ = false;
    return TEST_s32StartTask(kLinkTask, [this] { Serve(); }) == 0;
  }
  // The stand-in ended and participation off; the requests it took, in order.
  std::vector<Request> Stop() {
    stop_ = true;
    const bool bEnded = TEST_bWaitTaskEnded(kLinkTask);
    gateway_nav::s_bIsParticipating = FALSE;
    std::lock_guard<std::mutex> g(lock_);
    if (!bEnded) requests_.push_back(Request{0xFFFFFFFFu, false, false});
    return requests_;
  }

 private:
  static constexpr TASK kLinkTask = 42;

  void Serve() {
    while (!stop_) {
      RTXCMSG *p = L_MBOX_ReceiveWaitTicks(M_GWNAVDATA, 5);
      if (p == nullptr) continue;
      auto *m = reinterpret_cast<GATEWAY_DATA_MESSAGE *>(p);
      Request r;
      r.type = static_cast<U32>(m->datatype);
      r.bWaiting = p->sema != 0;
      r.bGotStore = TEST_bWaitUntil([] { return L_MUTEX_Lock(RES_NAV_DATA) == 0; });
      if (r.bGotStore) L_MUTEX_Unlock(RES_NAV_DATA);
      {
        std::lock_guard<std::mutex> g(lock_);
        requests_.push_back(r);
      }
      H_MEMORY_vFree(m->gwdata);
      // A waiting sender frees its message itself once released.
      H_MEMORY_vDumpMail(p);
    }
  }

  std::atomic<bool> stop_{false};
  std::mutex lock_;
  std::vector<Request> requests_;
};
