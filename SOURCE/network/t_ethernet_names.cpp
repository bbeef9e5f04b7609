// Stored names: twelve characters in the three settings of a prefix
// ("SUN0" to "SUN2" for the unit itself, "SEN0" to "SEN2" for the chosen 2-D
// source ...), four characters each, the first in the most significant byte.
#include "database/h_database.h"
#include "network/t_ethernet.h"

namespace {

const char *const s_sPrefix[THIS_UNIT_NAME + 1] = {"SEN", "SPV", "SSD", "SMS", "ST1",
                                                   "ST2", "ST3", "ST4", "SGN", "SUN"};

FOURCHARID s_Id(ETH_SAVED_NAME_PREFIX which, int i) {
  const char *p = s_sPrefix[which <= THIS_UNIT_NAME ? which : THIS_UNIT_NAME];
  return FCID(p[0], p[1], p[2], static_cast<char>('0' + i));
}

}  // namespace

void T_ETHERNET_vGetUnitName(char *unitName, ETH_SAVED_NAME_PREFIX which) {
  for (int i = 0; i < 3; ++i) {
    U32 word = 0;
    BOOLEAN valid = FALSE;
    if (!H_DATABASE_bFetchU32(s_Id(which, i), &word, &valid, nullptr) || !valid) word = 0;
    for (int k = 0; k < 4; ++k) unitName[i * 4 + k] = static_cast<char>(word >> (24 - 8 * k));
  }
  unitName[12] = '\0';
}

void T_ETHERNET_vSaveUnitName(const char *unitName, ETH_SAVED_NAME_PREFIX which, U32 u32Priority) {
  bool ended = unitName == nullptr;
  for (int i = 0; i < 3; ++i) {
    U32 word = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = ended ? '\0' : unitName[i * 4 + k];
      if (c == '\0') ended = true;
      word |= static_cast<U32>(static_cast<U8>(c)) << (24 - 8 * k);
    }
    H_DATABASE_bUpdateEverythingU32(s_Id(which, i), word, u32Priority, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  }
}
