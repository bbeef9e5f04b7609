// The Ethernet task's network sources, menus, screens, unit name and
// interface configuration, and the NMEA 2000 gateway receiver's defaults,
// while they are not built: no source is listed or chosen, no screen opens,
// and the unit's name is what the name settings hold.
#include "database/h_database.h"
#include "network/t_ethernet.h"
#include "network/t_slp_client.h"

void T_ETHERNET_vGetUnitName(char *unitName, ETH_SAVED_NAME_PREFIX) {
  // Twelve characters in 'SUN0' to 'SUN2', the first in the most significant byte.
  static const FOURCHARID ids[3] = {FCID("SUN0"), FCID("SUN1"), FCID("SUN2")};
  for (int i = 0; i < 3; ++i) {
    U32 word = 0;
    BOOLEAN valid = FALSE;
    if (!H_DATABASE_bFetchU32(ids[i], &word, &valid, nullptr) || !valid) word = 0;
    for (int k = 0; k < 4; ++k) unitName[i * 4 + k] = static_cast<char>(word >> (24 - 8 * k));
  }
  unitName[12] = '\0';
}

void T_ETHERNET_vSetDefaultUnitName(void) {}
void T_ETHERNET_vHandleUnitIdChange(void) {}
void T_ETHERNET_vHandleSaveIpSetup(const GENERIC_MESSAGE *) {}
void T_ETHERNET_vInitializeControls(void) {}
void T_ETHERNET_vRemoveEthMenus(void) {}
void T_ETHERNET_vSetNetworkDefaults(BOOLEAN) {}
void T_ETHERNET_vSetupNetworkMenus(void) {}
void T_ETHERNET_vSetupLocalSonarSources(void) {}
void T_ETHERNET_vSetupLocalGPSSources(void) {}
void T_ETHERNET_vSetupLocalTempSources(void) {}
void T_ETHERNET_vSetDefaultGPS(void) {}
void T_ETHERNET_vUpdateTempCount(void) {}
void T_ETHERNET_vUpdateDisplayStrings(void) {}
void T_ETHERNET_vHandleKeys(const MSG_KEY_CHANGE *) {}
void T_ETHERNET_vCheckSources(void) {}
void T_ETHERNET_vStopSourceCheck(void) {}
BOOLEAN T_ETHERNET_bSetNetSource(NET_SOURCE_TYPE, U32, U32, U32) { return FALSE; }
void T_ETHBCAST_vRestoreDefault(void) {}

// The service-location client's server choice and source-list updates while
// they are not built: no source is chosen, nothing is connected or listed.
void T_SLP_CLIENT_vReinitializeSelectorServiceMap(void) {}
BOOLEAN T_SLP_CLIENT_bManageNetworkConnection(U32) { return TRUE; }
void T_SLP_CLIENT_vCheckForPeersAndWarn(void) {}
void T_SLP_CLIENT_vHandleSelectorChange(FOURCHARID) {}
void T_SLP_CLIENT_vHandleServerReport(const GENERIC_MESSAGE *) {}
void T_SLP_CLIENT_vUpdateMenus(ServiceDirectoryType *, BOOLEAN) {}
void T_SLP_CLIENT_vHandleNavigationSharing(BOOLEAN, BOOLEAN) {}
