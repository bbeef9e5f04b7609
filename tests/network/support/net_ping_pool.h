// The ping pool as the ping task sets it up: 21 descriptors, each with its own
// sample buffer, waiting in queue 9.
#pragma once

#include <vector>

#include "LSVC/l_queue.h"
#include "sonar/s_sonar.h"

struct NET_PING_POOL {
  PING_DESCRIPTOR pool[PING_POOL_DESCRIPTORS]{};
  std::vector<U8> raw[PING_POOL_DESCRIPTORS];

  // FALSE when the queue refuses its shape or a descriptor.
  bool Fill() {
    if (L_QUEUE_Define(Q_PING, sizeof(PING_DESCRIPTOR *), PING_POOL_DESCRIPTORS, nullptr, 0) != 0) return false;
    for (U32 i = 0; i < PING_POOL_DESCRIPTORS; ++i) {
      raw[i].assign(SONAR_MAX_SAMPLES, 0);
      pool[i].pu8RawSonarData = raw[i].data();
      PING_DESCRIPTOR *p = &pool[i];
      if (L_QUEUE_Put(Q_PING, &p) != 0) return false;
    }
    return true;
  }
};
