// Any supply words and pulse counts: every supply reading, valid or lost,
// publishes its volts or waits for the next, at most one power-down is asked
// for, and every pulse count over any time gives a finite speed that is never
// negative.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "LSVC/l_mbox.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "devices/h_speed.h"
#include "fcid.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "t_battery_private.h"

namespace {

U32 Drain(MBOX mbox) {
  U32 n = 0;
  while (RTXCMSG *p = L_MBOX_Receive(mbox)) {
    H_MEMORY_vFree(p);
    ++n;
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool ready = [] {
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_ALARM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), M_KEYB, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    return true;
  }();
  (void)ready;
  battery::vResetState();
  H_DATABASE_vDeleteEntry(FCID("IVLT"));
  // Each 5 bytes: a flag byte and a word. Bit 0: a supply word ('AD05',
  // bit 1 says it was lost) or a pulse count (bits 2-7 and the word's low
  // bits make the milliseconds it took).
  for (size_t i = 0; i + 5 <= size; i += 5) {
    const U8 flags = data[i];
    U32 word;
    std::memcpy(&word, data + i + 1, 4);
    if ((flags & 1) != 0) {
      auto *p = static_cast<MESSAGE_NEW_DATA *>(H_MEMORY_pvCalloc(1, sizeof(MESSAGE_NEW_DATA)));
      p->Header.Cmd = CMD_ID_NEW_DATA;
      p->FourCharId = FCID("AD05");
      p->dbValue.u32Val = word;
      p->bValid = (flags & 2) == 0 ? TRUE : FALSE;
      T_BATTERY_vHandleNewData(&p->Header);
      float f = 0;
      if ((flags & 2) == 0 && !H_DATABASE_bFetchFloat(FCID("IVLT"), &f, nullptr, nullptr)) std::abort();
      if ((flags & 2) == 0 && (!std::isfinite(f) || f < 0.0f || f != T_BATTERY_fCalcVoltagefromRawAdcValue(word)))
        std::abort();
    } else {
      const U32 ms = (static_cast<U32>(flags >> 2) << 8 | (word & 0xFF)) + 1;
      const float speed = H_SPEED_fCalculateSpeed(word, ms);
      if (!std::isfinite(speed) || speed < 0.0f) std::abort();
    }
  }
  Drain(M_ALARM);
  if (Drain(M_KEYB) > 1) std::abort();
  return 0;
}
