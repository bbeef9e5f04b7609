// The PC-connect receiver fed whatever a computer can send on channel 0, in
// batches that fit the receive queue, with every command that the bytes
// happen to spell: settings lists of any shape, over-long arguments, and the
// transfers and maintenance actions, whose serial transfers, erasing and
// restart are stood in for here. Nothing may be read or written outside the
// argument buffer, and no command may be left half-received between inputs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "LSVC/l_mbox.h"
#include "LSVC/l_queue.h"
#include "accessory/u_xmodem.h"
#include "database/h_database.h"
#include "nav/t_nav_data_link.h"
#include "nav/t_nav_nvram_movinand.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "settings/h_nvram.h"
#include "settings/u_shutdown.h"
#include "channel0_feed.h"
#include "t_pcc_private.h"

namespace {

using fuzzfeed::RX_QUEUE;

struct Restarted {};

void vDiscard(U8) {}

}  // namespace

BOOLEAN U_XMODEM_bTransmit(U8, U8 *, S32, TRANSMIT_BLOCK_FUNCTION, void *) { return FALSE; }
BOOLEAN U_XMODEM_bReceive(U8, U8 *, S32 *, RECEIVE_BLOCK_FUNCTION, void *) { return FALSE; }
void T_NAV_DATA_vFillBufferInit(void) {}
void T_NAV_DATA_vFillBufferAbandon(void) {}
void T_NAV_DATA_vSaveBufferInit(void) {}
void T_NAV_DATA_vSaveBufferCommit(void) {}
void T_NAV_DATA_vSaveBufferFree(void) {}
S32 U_SHUTDOWN_vShutdown(const FOURCHARID *) { return 0; }
BOOLEAN H_NVRAM_bScratchNVR(U32, U32) { return FALSE; }
void T_NAV_NVRAM_vErase(void) {}
void T_NAV_NVRAM_vInit(void) {}
void U_RESET_vReset() { throw Restarted{}; }
void L_CLOCK_Sleep(S32) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // A fresh store each time, so that the items 's' creates never pile up.
  H_DATABASE_vInit();
  H_DATABASE_bUpdateEverythingU32(FCID("SLNG"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("XX02"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  pcc::vResetState();
  pcc::s_pfPutByte = vDiscard;
  L_QUEUE_Purge(RX_QUEUE);
  try {
    fuzzfeed::vFeedChannel0(data, size, [] { T_PCC_bHandleRX(); });
  } catch (const Restarted &) {
  }
  // A line's end always brings the receiver back to the next '#'. The line
  // it ends may be a command that restarts the unit, which ends the input.
  const U16 cr = '\r';
  L_QUEUE_Put(RX_QUEUE, &cr);
  try {
    T_PCC_bHandleRX();
    if (pcc::eRxState() != RX_WAIT_PREFIX) std::abort();
  } catch (const Restarted &) {
  }
  L_QUEUE_Purge(RX_QUEUE);
  pcc::vResetState();
  return 0;
}
