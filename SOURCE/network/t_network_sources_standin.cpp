// The Ethernet task's network menus, screens, source dialogs, unit-name
// editor and interface configuration, and the NMEA 2000 gateway receiver's
// GPS list, while they are not built: no menu or screen opens, the name
// settings keep what they hold, and the source dialogs are only recorded (and
// logged) so that the callers' part can be seen.
#include <mutex>

#include "LSVC/l_utils.h"
#include "network/t_ethernet.h"
#include "t_ethernet_private.h"

void T_ETHERNET_vSetDefaultUnitName(void) {}
void T_ETHERNET_vHandleUnitIdChange(void) {}
void T_ETHERNET_vHandleSaveIpSetup(const GENERIC_MESSAGE *) {}
void T_ETHERNET_vRemoveEthMenus(void) {}
void T_ETHERNET_vRegisterNetworkMenus(BOOLEAN) {}
void T_ETHERNET_vHandleKeys(const MSG_KEY_CHANGE *) {}

void T_ETHBCAST_vRestoreDefault(void) {}
void T_ETHBCAST_vAddGPSinfo(const char *, U32, U8) {}
void T_ETHBCAST_vSwtichGPS(void) {}

namespace {

constexpr U32 CALLS_KEPT = 64;
std::mutex s_callsLock;
ETH_DIALOG_CALL s_aCalls[CALLS_KEPT];
U32 s_u32First = 0, s_u32Count = 0;

void s_vRecord(BOOLEAN bShow, DIALOG_TYPE_ENUM eType, U32 u32Mac) {
  std::lock_guard<std::mutex> g(s_callsLock);
  if (s_u32Count == CALLS_KEPT) {  // the oldest goes
    s_u32First = (s_u32First + 1) % CALLS_KEPT;
    --s_u32Count;
  }
  s_aCalls[(s_u32First + s_u32Count++) % CALLS_KEPT] = ETH_DIALOG_CALL{bShow, eType, u32Mac};
}

}  // namespace

void T_ETHERNET_vShowDialog(DIALOG_TYPE_ENUM eDialogType, U32 u32FaultedMacAddress) {
  if (eDialogType < DIA_SONAR_2D_SOURCE_NOT_FOUND || eDialogType > DIA_TEMP4_SOURCE_LOST) return;
  log_me("T_ETHERNET_vShowDialog: dialog %d, unit %08X\n", static_cast<int>(eDialogType), u32FaultedMacAddress);
  s_vRecord(TRUE, eDialogType, u32FaultedMacAddress);
}

void T_ETHERNET_vDismissDialogByMessage(DIALOG_TYPE_ENUM eDialogEnumLost) {
  if (eDialogEnumLost < DIA_SONAR_2D_SOURCE_NOT_FOUND || eDialogEnumLost > DIA_TEMP4_SOURCE_LOST) return;
  s_vRecord(FALSE, eDialogEnumLost, 0xFFFFFFFFu);
}

BOOLEAN T_ETHERNET_bTakeDialogCall(ETH_DIALOG_CALL *pCall) {
  std::lock_guard<std::mutex> g(s_callsLock);
  if (s_u32Count == 0) return FALSE;
  *pCall = s_aCalls[s_u32First];
  s_u32First = (s_u32First + 1) % CALLS_KEPT;
  --s_u32Count;
  return TRUE;
}
