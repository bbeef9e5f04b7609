// The priority an item of the store was written with: the worst priority
// whose write of another value is taken (the value is then put back).
#pragma once

#include "database/h_database.h"

inline U32 StorePriorityOf(FOURCHARID f) {
  DB_DATA_TYPE v;
  if (!H_DATABASE_bFetch(f, &v, nullptr, nullptr)) return P_UNOWNED;
  for (U32 p = P_UNOWNED; p-- > 0;) {
    DB_DATA_TYPE other;
    other.u32Val = v.u32Val ^ 0x5A5A5A5Au;
    if (!H_DATABASE_bUpdateValue(f, other, p)) {
      H_DATABASE_bUpdateValue(f, v, p);
      return p;
    }
  }
  return P_UNOWNED;
}
