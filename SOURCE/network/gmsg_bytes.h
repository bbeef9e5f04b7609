// Little-endian words of the wire, whatever the host.
#pragma once

#include "types.h"

inline void GMSG_vPutLE(U8 *p, U64 v, int n) {
  for (int i = 0; i < n; ++i) p[i] = static_cast<U8>(v >> (8 * i));
}

inline U64 GMSG_u64GetLE(const U8 *p, int n) {
  U64 v = 0;
  for (int i = 0; i < n; ++i) v |= static_cast<U64>(p[i]) << (8 * i);
  return v;
}
