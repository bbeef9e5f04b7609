// The parts of the sonar engine not built yet: no speed alarm, no 360 menus,
// no replay files for the simulator, and a processing task that hands every
// ping straight back to the pool (logging the first ping of each beam, so
// that a run shows what the ping task made).
#include <cstring>

#include "LSVC/l_mbox.h"
#include "LSVC/l_queue.h"
#include "LSVC/l_utils.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "s_synthsim.h"
#include "sonar/s_sonar.h"

BOOLEAN S_SPEEDALARM_bHandleKeys(MSG_KEY_CHANGE *) { return FALSE; }
void S_SPEEDALARM_vRender(BITMAP *, WINDOW_SPECIFICATION *) {}

void vMenuPPIDisplay(BOOLEAN) {}
void vMenuSweepingSonarSettings(BOOLEAN) {}

// No echo stream to replay: the descriptor is left as it was.
float S_SYNTHSIM_fSynthesizeReturn(PING_DESCRIPTOR *) { return 0.0f; }

namespace {

void s_vReturn(PING_DESCRIPTOR *p) {
  if (p != nullptr && L_QUEUE_Put(Q_PING, &p) != 0) log_me("T_N_PROCESS: the ping pool refused a descriptor");
}

}  // namespace

void T_N_PROCESS_vMain(void) {
  bool seen[4] = {false, false, false, false};
  for (;;) {
    RTXCMSG *m = L_MBOX_ReceiveWait(M_PROCESS);
    if (m == nullptr) continue;
    const auto *g = reinterpret_cast<GENERIC_MESSAGE *>(m);
    if (g->Cmd == CMD_ID_SONAR_PROCESS_PING) {
      PING_DESCRIPTOR *p = reinterpret_cast<PING_MESSAGE *>(m)->pReturnDescriptor;
      if (p != nullptr && p->Beam < 4 && !seen[p->Beam]) {
        seen[p->Beam] = true;
        log_me("T_N_PROCESS: first ping of beam %u: %u Hz, %u cycles, %u samples, noise %u peak %u", p->Beam,
               p->u32TransmitFrequencyHertz, p->u8TransmitCycles, p->u32NumberOfSamples, p->u8NoiseLevel,
               p->u8PeakNoiseLevel);
      }
      s_vReturn(p);
    }
    H_MEMORY_vDumpMail(m);
  }
}
