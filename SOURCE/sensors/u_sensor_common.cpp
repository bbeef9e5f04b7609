// Small helpers the sensor tasks share.
#include "u_sensor_common.h"

#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "runtime/u_reset.h"

namespace sensors {

void vFatal(const char *pcText) {
  // File and line given here are this helper's own, so only pcText can tell callers apart.
  ERROR_error(__FILE__, __LINE__, pcText);
  U_RESET_vReset();
}

const char *pcText(const char *const *table) {
  const int n = nCurrentLanguage();
  // A language number outside the table picks entry 0.
  return table[n >= 0 && n < static_cast<int>(NUMBER_OF_LANGUAGES) ? n : 0];
}

bool bMailbox(FOURCHARID id, MBOX *pMbox) {
  U32 u = 0;
  BOOLEAN bValid = FALSE;
  // On failure *pMbox keeps its old value, so callers must check the result.
  if (!H_DATABASE_bFetchU32(id, &u, &bValid, nullptr) || !bValid) return false;
  *pMbox = static_cast<MBOX>(u);
  return true;
}

}  // namespace sensors
