// Transmit programmes written byte by byte in the transceiver's layout, the
// way the documented tables give them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Platform/dd_sonar.h"
#include "types.h"

namespace bytes {

using Bytes = std::vector<U8>;

// A pulse: frequency (little-endian), cycles, mode, output, duty.
inline Bytes Pulse(U16 f, U8 cycles, U8 mode, U8 output, U8 duty) {
  return {static_cast<U8>(f), static_cast<U8>(f >> 8), cycles, mode, output, duty};
}
inline const Bytes kEmpty = Pulse(0, 0, TXMODE_NONE, 0, 1);

// A sequence: three pulses, the two powers, levels and rate 0, samples, 50
// noise samples, tuning, bandwidth, receive enables, transmit fail 0.
inline Bytes Seq(const Bytes &p0, const Bytes &p1, const Bytes &p2, U8 power0, U8 power1, U16 samples, U8 tuning, U8 bw,
                 U8 enable) {
  Bytes s;
  for (const Bytes *p : {&p0, &p1, &p2}) s.insert(s.end(), p->begin(), p->end());
  const Bytes tail = {power0, power1, 0,  0,      0, static_cast<U8>(samples), static_cast<U8>(samples >> 8), 50,
                      0,      tuning, bw, enable, 0};
  s.insert(s.end(), tail.begin(), tail.end());
  EXPECT_EQ(s.size(), TX_SEQUENCE_SIZE);
  return s;
}

// The short-transmit sequence at 1463 m/s.
inline Bytes Short(U8 bw = 3, U8 enable = 0xFD) {
  return Seq(Pulse(400, 1, TXMODE_DMA, 1, 1), kEmpty, kEmpty, 1, 1, 1052, 0, bw, enable);
}

inline Bytes Programme(const std::vector<Bytes> &seqs) {
  Bytes p(MULTI_TX_SIZE, 0);
  for (size_t i = 0; i < seqs.size(); ++i)
    std::memcpy(p.data() + i * TX_SEQUENCE_SIZE, seqs[i].data(), TX_SEQUENCE_SIZE);
  p[MULTI_TX_OFS_COUNT] = static_cast<U8>(seqs.size());
  return p;
}

}  // namespace bytes
