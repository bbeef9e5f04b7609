// The sonar engine's parts not built yet: no speed alarm, a transducer taken
// as connected when the board has the sonar transceiver, and no ping state or
// 360 menus.
#include <sys/stat.h>

#include "LSVC/l_options.h"
#include "LSVC/l_path.h"
#include "LSVC/l_task.h"
#include "sonar/s_sonar.h"

BOOLEAN S_SPEEDALARM_bHandleKeys(MSG_KEY_CHANGE *) { return FALSE; }
void S_SPEEDALARM_vRender(BITMAP *, WINDOW_SPECIFICATION *) {}

// No ping state: the shallowest depths.
float fLocalFindDepthToPing(float *pfDepthToListen) {
  constexpr float MIN_DEPTH_METRES = 2.1336f;
  if (pfDepthToListen != nullptr) *pfDepthToListen = MIN_DEPTH_METRES;
  return MIN_DEPTH_METRES;
}

// No transducer offers a sonar type, so no type is pinged here; the switches
// and the sonar menus change nothing.
BOOLEAN T_N_PING_vSwitchToLocalSonar(U32) { return FALSE; }
void T_N_PING_vSwitchToNetworkSonar(U32, U32, U32) {}
void T_N_PING_vUpdateLocalDatabaseItems(U32) {}
void vMenuPPIDisplay(BOOLEAN) {}
void vMenuSweepingSonarSettings(BOOLEAN) {}

// The ping task has no network clients.
void T_N_PING_vSetClientLost(BOOLEAN) {}
BOOLEAN T_N_PING_bActiveClients(void) { return FALSE; }
void T_N_PING_vReset2DAdvClients(void) {}

// No transducer with "fake_transducer".
BOOLEAN S_DETECT_bTransducerConnected(void) {
  if (opt_fake_transducer) return FALSE;
  struct stat st;
  return stat(L_PATH_Board("/dev/sonar0").c_str(), &st) == 0 ? TRUE : FALSE;
}

// Its tasks: nothing to run yet, so each ends at once.
void T_N_PROCESS_vMain(void) { L_TASK_Terminate(0); }
void T_N_PING_vMain(void) { L_TASK_Terminate(0); }
void T_READ_RECORD_PINGDATA_vMain(void) { L_TASK_Terminate(0); }
