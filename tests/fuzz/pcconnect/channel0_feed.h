// Bytes from a PC or a test station on serial channel 0, as the serial task
// hands them on: put into the channel's receive queue in batches the queue
// holds, the receiver run after each batch.
#pragma once

#include <cstddef>
#include <cstdint>

#include "LSVC/l_queue.h"

namespace fuzzfeed {

constexpr QUEUE RX_QUEUE = 2;
constexpr size_t BATCH = 1000;  // below the queue's 1,050

template <class Receive>
void vFeedChannel0(const uint8_t *data, size_t size, Receive receive) {
  for (size_t at = 0; at < size; at += BATCH) {
    for (size_t i = at; i < size && i < at + BATCH; ++i) {
      const U16 e = data[i];
      L_QUEUE_Put(RX_QUEUE, &e);
    }
    receive();
  }
}

}  // namespace fuzzfeed
