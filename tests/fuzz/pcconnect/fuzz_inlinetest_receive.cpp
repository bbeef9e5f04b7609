// The factory test's receiver fed whatever a test station can send on
// channel 0, with every command and test that the bytes happen to spell, and
// its two argument scanners on the same bytes. Exiting, erasing, shell
// commands and the waits on the unit's clock are stood in for here; the test
// pings return a fixed tank echo. Nothing may be read or written outside the
// line buffer, the scanners' tables or the sample buffers, and a line's end
// always brings the receiver back to the next '#'.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "LSVC/l_queue.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "runtime/h_shutdown.h"
#include "runtime/u_reset.h"
#include "settings/h_nvram.h"
#include "settings/t_nvram.h"
#include "settings/u_shutdown.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_twr.h"
#include "channel0_feed.h"
#include "t_inlinetest_private.h"

namespace {

using fuzzfeed::RX_QUEUE;

struct Ended {};

void vDiscard(U8) {}
void vTankPing(BEAM, U8 *pau8Echo, U8 *pau8Noise) {
  std::memset(pau8Echo, 5, SONAR_TEST_SAMPLES);
  pau8Echo[1600] = 200;
  std::memset(pau8Noise, 10, SONAR_TEST_NOISE_SAMPLES);
}

}  // namespace

[[noreturn]] void H_SHUTDOWN_vShutdown() { throw Ended{}; }
void U_RESET_vReset() { throw Ended{}; }
S32 U_SHUTDOWN_vShutdown(const FOURCHARID *) { return 0; }
BOOLEAN H_NVRAM_bScratchNVR(U32, U32) { return FALSE; }
void T_NVRAM_vInitHardware() {}
void H_NVRAM_vFlashWriteBack() {}
void T_NAV_NVRAM_vErase(void) {}
void T_NAV_NVRAM_vInit(void) {}
void T_NAV_vDeleteAllTracksWaypointsRoutes(BOOLEAN) {}
int L_UTILS_nRunCommand(const char *) { return 0; }
void L_CLOCK_Sleep(S32) {}
// No byte ever comes back on the loop-back ports, at once.
S32 L_QUEUE_GetWaitTicks(QUEUE queue, void *ptrElement, S32) { return L_QUEUE_Get(queue, ptrElement); }
// Nothing drains the loop-back ports' transmit queues: a full one refuses at once.
S32 L_QUEUE_PutWaitTicks(QUEUE queue, const void *ptrElement, S32) { return L_QUEUE_Put(queue, ptrElement); }
// Every reading of the stop-watch finds a second gone, so repeated checks end.
U32 L_TIMER_GetElapsed(U32 *) { return 1000; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  H_DATABASE_vInit();
  inl::vResetState();
  inl::s_pfPutByte = vDiscard;
  inl::s_pfPing = vTankPing;
  inl::s_eTestControl = PC_DRIVEN_TEST;
  inl::s_bInInlineTest = TRUE;
  L_QUEUE_Purge(RX_QUEUE);
  try {
    fuzzfeed::vFeedChannel0(data, size, [] { T_INLINETEST_vHandleRX(); });
    // A timer step of whatever test the bytes left current.
    T_INLINETEST_vTimerStep();
    const U16 cr = '\r';
    L_QUEUE_Put(RX_QUEUE, &cr);
    T_INLINETEST_vHandleRX();
    if (inl::eRxState() != INL_RX_WAIT_PREFIX) std::abort();
  } catch (const Ended &) {
  }
  L_QUEUE_Purge(RX_QUEUE);

  // The scanners on the same bytes as one argument.
  std::vector<char> text(data, data + (size < INL_LINE_BUFFER - 1 ? size : INL_LINE_BUFFER - 1));
  text.push_back(0);
  std::vector<char> copy = text;
  const int *pInts = scan_ints(text.data());
  if (pInts != &inl::s_aInts[1]) std::abort();
  char **pStrs = scan_strs(copy.data());
  for (int i = 0; i < 15; ++i)
    if (pStrs[i] != nullptr && (pStrs[i] < copy.data() || pStrs[i] >= copy.data() + copy.size())) std::abort();
  inl::vResetState();
  return 0;
}
