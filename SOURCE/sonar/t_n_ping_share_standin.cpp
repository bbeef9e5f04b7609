// Network sonar sharing while its serving side is not built: the ping task
// has no clients, registers with no server through this unit's ping service,
// and switching a source to another unit changes nothing. This unit's own
// sources work without it.
#include "t_n_ping_private.h"

void T_N_PING_vSetClientLost(BOOLEAN) {}
BOOLEAN T_N_PING_bActiveClients(void) { return FALSE; }
BOOLEAN T_N_PING_bCheckActiveClientList(NET_SOURCE_TYPE) { return FALSE; }
void T_N_PING_vReset2DAdvClients(void) {}
void T_N_PING_vSwitchToNetworkSonar(U32, U32, U32) {}

void T_N_PING_SetupNetworkInterface(void) {}
BOOLEAN T_N_PING_bSendToNetworkDestinations(networkSonarProcessType, int, PING_DESCRIPTOR *, PING_DESCRIPTOR *,
                                            PING_DESCRIPTOR *, NET_SOURCE_TYPE) {
  return FALSE;
}
BOOLEAN T_N_PING_bHaveNetworkDestinations(void) { return FALSE; }
void T_N_PING_vSendTransducerChange(U32) {}
BOOLEAN T_N_PING_bUnregisterForAllNetworkData(void) { return TRUE; }
BOOLEAN T_N_PING_bRemoveAllClients(void) { return TRUE; }
BOOLEAN T_N_PING_bHandlePeerDisconnect(GENERIC_MESSAGE *, BOOLEAN) { return TRUE; }
void T_N_PING_vClearClientLists(void) {}
void T_N_PING_vSetConnected(NET_SOURCE_TYPE) {}
void T_N_PING_vForwardControlChange(U32, FOURCHARID, U32, GMSG_ADDRESS *) {}
