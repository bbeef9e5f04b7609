// The Ethernet task: the interface and address state with their data-store
// mirrors, the network mode, the unit's id, the groups of the unit's streams,
// the alarms of network faults, and the dispatch of the messages that the
// source, menu and name parts of the task handle.
#include "network/t_ethernet.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "alarm/t_alarm.h"
#include "database/h_database.h"
#include "fcid.h"
#include "mbox_id.h"
#include "network/gsocket.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "system_state.h"
#include "t_ethernet_private.h"
#include "texts/text_tables.h"
#include "tone/t_tone.h"

namespace {

constexpr FOURCHARID TETH = FCID("TETH");
constexpr FOURCHARID IELK = FCID("IELK");  // reserved link flag
constexpr FOURCHARID IEIF = FCID("IEIF");  // interface up
constexpr FOURCHARID IERD = FCID("IERD");  // address ready
constexpr FOURCHARID SSET = FCID("SSET");  // the user named the unit
constexpr FOURCHARID SMAC = FCID("SMAC");  // the unit's id: low 24 bits of its MAC address
constexpr FOURCHARID SENU = FCID("SENU");  // serial number
constexpr FOURCHARID SEDU = FCID("SEDU");  // date code
constexpr FOURCHARID SIPD = FCID("SIPD");  // address by DHCP
constexpr FOURCHARID SIPA = FCID("SIPA");
constexpr FOURCHARID SIPM = FCID("SIPM");
constexpr FOURCHARID SIPG = FCID("SIPG");
constexpr FOURCHARID SFEF = FCID("SFEF");  // a network was found on this unit
constexpr FOURCHARID SITP = FCID("SITP");  // the inline test was passed
constexpr FOURCHARID ITMC = FCID("ITMC");  // temperature tabs shown
constexpr FOURCHARID SEND = FCID("SEND");  // share navigation data
constexpr FOURCHARID SSFB = FCID("SSFB");  // first-boot source mask
constexpr FOURCHARID SGPD = FCID("SGPD");  // a gateway GPS is chosen
constexpr FOURCHARID SNGP = FCID("SNGP");  // the chosen GPS source
constexpr FOURCHARID GPSE = FCID("GPSE");
constexpr FOURCHARID GPSI = FCID("GPSI");
constexpr FOURCHARID ITXD = FCID("ITXD");
constexpr FOURCHARID ELPM = FCID("ELPM");
constexpr FOURCHARID IFTS = FCID("IFTS");
constexpr FOURCHARID IFTA = FCID("IFTA");

constexpr U32 FIRST_BOOT_SOURCES = 29;  // 2-D, side-looking, 360 and GPS
constexpr U32 ALL_ONES = 0xFFFFFFFFu;

std::atomic<E_SYSTEM_DATA_MODE> g_eSystemDataMode{e_SystemStandaloneMode};
BOOLEAN s_bInterfaceUp = FALSE;
BOOLEAN s_bAddressReady = FALSE;
BOOLEAN s_bEthernetLinkFound = FALSE;
TIMER_INFO *s_pEthernetTickTimer = nullptr;
U32 s_u32LocalPingMask = 0;
U32 s_u32NetworkPingMask = 0;

BOOLEAN s_bTrue(FOURCHARID id) {
  U32 v = 0;
  return (H_DATABASE_bFetchValid(id, &v) && (v & 0xFF) != 0) ? TRUE : FALSE;
}

void s_vWriteBoolean(FOURCHARID id, BOOLEAN b, U32 u32Priority) {
  H_DATABASE_bUpdateEverythingBoolean(id, b, u32Priority, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

void s_vWriteU32(FOURCHARID id, U32 v, U32 u32Priority) {
  H_DATABASE_bUpdateEverythingU32(id, v, u32Priority, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

// The flags of "eth0", else of its alias; FALSE when neither request succeeds.
BOOLEAN s_bInterfaceFlags(short *pFlags) {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return FALSE;
  BOOLEAN ok = FALSE;
  for (const char *name : {"eth0", "eth0:avahi"}) {
    ifreq req{};
    std::strncpy(req.ifr_name, name, IFNAMSIZ - 1);
    if (ioctl(fd, SIOCGIFFLAGS, &req) == 0) {
      *pFlags = req.ifr_flags;
      ok = TRUE;
      break;
    }
  }
  close(fd);
  return ok;
}

void s_vInterfaceUp(BOOLEAN bUp) {
  if (s_bInterfaceUp == bUp) return;
  s_bInterfaceUp = bUp;
  s_vWriteBoolean(IEIF, bUp, P_NORMAL);
}

// Taking the interface down.
void T_ETHERNET_vRemoveInterface(void) { s_vInterfaceUp(FALSE); }

void s_vHandleEvent(ETHERNET_EVENT eEvent) {
  switch (eEvent) {
    case ETHERNET_EVENT_DHCP_UP:
      s_vInterfaceUp(TRUE);
      break;
    case ETHERNET_EVENT_DHCP_DOWN: {
      T_ETHERNET_vRemoveInterface();
      U32 dynamic = 1;
      if (!H_DATABASE_bFetchValid(SIPD, &dynamic)) dynamic = 1;
      // A fixed address keeps the interface configured.
      if ((dynamic & 0xFF) == 0) s_vInterfaceUp(TRUE);
      break;
    }
    case ETHERNET_EVENT_ADDRESS_READY:
      T_ETHERNET_vAddressReady(TRUE);
      break;
    case ETHERNET_EVENT_ADDRESS_DOWN:
    case ETHERNET_EVENT_NETLINK_DOWN:
      T_ETHERNET_vAddressReady(FALSE);
      break;
    case ETHERNET_EVENT_DHCP_ERROR:
      T_ETHERNET_vRemoveInterface();
      T_ETHERNET_vAlarm(DHCP_ERROR_ALARM);
      break;
    case ETHERNET_EVENT_IP_CONFLICT:
      T_ETHERNET_vRemoveInterface();
      T_ETHERNET_vAlarm(IP_ADDRESS_CONFLICT_ALARM);
      break;
    case ETHERNET_EVENT_MAC_CONFLICT:
      T_ETHERNET_vRemoveInterface();
      T_ETHERNET_vAlarm(MAC_ADDRESS_CONFLICT_ALARM);
      break;
    case ETHERNET_EVENT_SETUP_ERROR:
      T_ETHERNET_vRemoveInterface();
      T_ETHERNET_vAlarm(IP_SETUP_ERROR_ALARM);
      break;
    case ETHERNET_EVENT_CONNECTION_FAULT:
      T_ETHERNET_vAlarm(ETHERNET_CONNECTION_FAULT_ALARM);
      break;
    case ETHERNET_EVENT_FATAL_ERROR:
      T_ETHERNET_vRemoveInterface();
      T_ETHERNET_vAlarm(FATAL_ETHERNET_ERROR_ALARM);
      break;
    default:
      break;
  }
}

void s_vHandleNewData(const MESSAGE_NEW_DATA *m) {
  const FOURCHARID id = m->FourCharId;
  if (id == SMAC) {
    T_ETHERNET_vHandleUnitIdChange();
  } else if (id == SSEN || id == ITXD) {
    if (s_bEthernetLinkFound) T_ETHERNET_vSetupLocalSonarSources();
  } else if (id == GPSE || id == GPSI) {
    if (s_bEthernetLinkFound) {
      T_ETHERNET_vSetupLocalGPSSources();
      U32 saved = ALL_ONES;
      if (!H_DATABASE_bFetchValid(SNGP, &saved) || saved == ALL_ONES) T_ETHERNET_vSetDefaultGPS();
    }
  } else if (id == IFTS || id == IFTA) {
    if (s_bEthernetLinkFound) {
      L_MUTEX_HOLD hold(RES_NET_DIALOG);
      T_ETHERNET_vSetupLocalTempSources();
      for (S8 k = 0; k < s_ethNetSetupCtrl.numTempTabs; ++k) {
        U32 saved = 0;
        if (!T_ETHERNET_bSavedSetting(s_ethNetSetupCtrl.tabCtrl[4 + k].fcid, &saved) ||
            !T_ETHERNET_bSavedSetting(s_ethNetSetupCtrl.tabCtrl[4 + k].info, &saved)) {
          T_ETHERNET_vSetDefaultTemp(static_cast<U8>(4 + k));
        }
      }
    }
  } else if (id == ELPM) {
    s_u32LocalPingMask = m->dbValue.u32Val;
  } else if (id == ENPM) {
    s_u32NetworkPingMask = m->dbValue.u32Val;
  } else if (id == SLNG) {
    T_ETHERNET_vUpdateDisplayStrings();
  }
}

// 'SFEF' is persisted only on units that passed the inline test, and never
// during it.
void s_vPersistLinkFound(BOOLEAN bStateMustBeValid) {
  U32 state = 0;
  const BOOLEAN valid = H_DATABASE_bFetchValid(CCST, &state);
  if (s_bTrue(SITP) && (valid || !bStateMustBeValid) && state != STATE_INLINE_TEST)
    s_vWriteBoolean(SFEF, TRUE, P_NORMAL);
}

}  // namespace

BOOLEAN T_ETHERNET_vGetIPAddress(char *pcIPAddress) {
  U32 a = 0;
  if (pcIPAddress != nullptr) pcIPAddress[0] = '\0';
  if (!GSOCKET_bGetLocalAddress(&a, "eth0") && !GSOCKET_bGetLocalAddress(&a, "eth0:avahi")) return FALSE;
  in_addr in{};
  in.s_addr = a;
  return (pcIPAddress != nullptr && inet_ntop(AF_INET, &in, pcIPAddress, 16) != nullptr) ? TRUE : FALSE;
}

BOOLEAN T_ETHERNET_bIsAddressReady(void) {
  short flags = 0;
  char text[16];
  const BOOLEAN ready =
      (s_bInterfaceFlags(&flags) && (flags & IFF_RUNNING) != 0 && T_ETHERNET_vGetIPAddress(text)) ? TRUE : FALSE;
  if (ready) g_eSystemDataMode = e_SystemNetworkMode;
  s_vWriteBoolean(IERD, ready, P_NORMAL);
  return ready;
}

void T_ETHERNET_vGetMulticastIpAddress(NET_SOURCE_TYPE eSource, U32 *pu32MulticastIPAddress) {
  if (pu32MulticastIPAddress == nullptr) return;
  *pu32MulticastIPAddress = 0;
  char text[16];
  int a = 0, b = 0, c = 0, d = 0;
  // Without an address there is no group (the text would be undefined).
  if (!T_ETHERNET_vGetIPAddress(text) || std::sscanf(text, "%d.%d.%d.%d", &a, &b, &c, &d) != 4) return;
  U32 n = 9;
  switch (eSource) {
    case SONAR_SOURCE_2D:
      n = 0;
      break;
    case SONAR_SOURCE_PV:
    case SONAR_SOURCE_FV:
      n = 2;
      break;
    case SONAR_SOURCE_360:
      n = 4;
      break;
    case RADAR_SOURCE:
      n = 1;
      break;
    default:
      break;
  }
  const U8 group[4] = {239, static_cast<U8>(n), static_cast<U8>(c), static_cast<U8>(d)};
  std::memcpy(pu32MulticastIPAddress, group, 4);
}

BOOLEAN T_ETHERNET_bIsDynamic(void) { return s_bTrue(SIPD); }

BOOLEAN T_ETHERNET_bIsSystemInStandaloneMode(void) {
  return g_eSystemDataMode == e_SystemStandaloneMode ? TRUE : FALSE;
}

BOOLEAN T_ETHERNET_bIsSystemInNetworkMode(void) {
  const BOOLEAN ready = T_ETHERNET_bIsAddressReady();
  if (ready != s_bAddressReady) T_ETHERNET_vAddressReady(ready);
  return g_eSystemDataMode == e_SystemNetworkMode ? TRUE : FALSE;
}

void T_ETHERNET_vCheckSystemDataMode(void) {
  g_eSystemDataMode = e_SystemStandaloneMode;
  T_ETHERNET_bIsAddressReady();
}

void T_ETHERNET_vUpdateDynamicAddress(U32 u32IPAddress, U32 u32SubnetMask, U32 u32Gateway) {
  H_DATABASE_bUpdateValueU32(SIPA, u32IPAddress, P_NORMAL);
  H_DATABASE_bUpdateValueU32(SIPM, u32SubnetMask, P_NORMAL);
  H_DATABASE_bUpdateValueU32(SIPG, u32Gateway, P_NORMAL);
}

void T_ETHERNET_vFirstStart(void) { s_vWriteU32(SSFB, FIRST_BOOT_SOURCES, P_NORMAL); }

void T_ETHERNET_vAddressReady(BOOLEAN bAddressReady) {
  if (bAddressReady == s_bAddressReady) return;
  s_bAddressReady = bAddressReady;
  s_vWriteBoolean(IERD, bAddressReady, P_NORMAL);
  if (bAddressReady && !s_bEthernetLinkFound) {
    s_bEthernetLinkFound = TRUE;
    s_vPersistLinkFound(TRUE);
    T_ETHERNET_vSetupNetworkMenus();
  }
}

void T_ETHERNET_vAlarm(S32 ePriority) {
  const char *const *text;
  switch (ePriority) {
    case DHCP_ERROR_ALARM:
      text = ETH_DHCP_Error;
      break;
    case IP_ADDRESS_CONFLICT_ALARM:
      text = ETH_IP_Address_Conflict;
      break;
    case MAC_ADDRESS_CONFLICT_ALARM:
      text = ETH_MAC_Address_Conflict;
      break;
    case IP_SETUP_ERROR_ALARM:
      text = ETH_IP_Setup_Error;
      break;
    case ETHERNET_CONNECTION_FAULT_ALARM:
      text = ETH_Ethernet_Connection_Fault;
      break;
    default:
      text = ETH_Fatal_Ethernet_Error;
  }
  auto *m = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(ALARM_SET_MESSAGE)));
  std::memset(m, 0, sizeof *m);
  m->header.Cmd = CMD_ID_SET_ALARM;
  m->Priority = static_cast<ALARM_PRIORITY>(ePriority);
  m->bExtended = FALSE;
  m->pMessageString = T_ETHERNET_pcText(text);
  m->InitialToneID = TONE_GENERAL_ALERT;
  m->ReminderToneID = static_cast<TONE_SEQUENCE>(0);
  L_MBOX_Send(M_ALARM, &m->header.msghdr, 3, 0);
}

void T_ETHERNET_vHackInitialMACAddress(void) {
  U32 mac = 0;
  if (!H_DATABASE_bFetchValid(SMAC, &mac)) {
    s_vWriteU32(SMAC, 0, P_DEFAULT_SETTING);
    return;
  }
  if (mac != 1) return;
  U32 serial = 0, date = 0;
  if (H_DATABASE_bFetchValid(SENU, &serial) && H_DATABASE_bFetchValid(SEDU, &date) && serial != 0 && serial != 1 &&
      serial != ALL_ONES && date != 0 && date != ALL_ONES) {
    s_vWriteU32(SMAC, (serial & 0xFFFF) | ((date & 0xFF) << 16), P_NORMAL);
  } else {
    s_vWriteU32(SMAC, 0, P_DEFAULT_SETTING);
  }
}

void T_ETHERNET_vSetDefaults(BOOLEAN bForceFactoryDefaults) {
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  const U32 priority = bForceFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
  T_ETHERNET_vSetDefaultUnitName();
  s_vWriteBoolean(SFEF, FALSE, priority);
  s_bEthernetLinkFound = s_bTrue(SFEF);
  s_vWriteU32(ITMC, 0, P_NORMAL);
  s_vWriteBoolean(SEND, TRUE, priority);
  T_ETHERNET_vInitializeControls();
  T_ETHERNET_vRemoveEthMenus();
  T_ETHERNET_vSetNetworkDefaults(bForceFactoryDefaults);
  if (s_bEthernetLinkFound || T_ETHERNET_bIsAddressReady()) {
    s_bEthernetLinkFound = TRUE;
    s_vPersistLinkFound(FALSE);
  }
  T_ETHERNET_vSetupNetworkMenus();
  T_ETHBCAST_vRestoreDefault();
  if (bForceFactoryDefaults) s_vWriteBoolean(SGPD, FALSE, P_NORMAL);
}

void T_ETHERNET_vInitialize(void) {
  if (H_DATABASE_bUpdateEverythingU32(TETH, M_ETHERNET, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the Ethernet Task Maibox");
    U_RESET_vReset();
  }
  s_pEthernetTickTimer = L_TIMER_Allocate();
  for (FOURCHARID id : {IELK, IEIF, IERD, SSET}) s_vWriteBoolean(id, FALSE, P_DEFAULT_SETTING);
  H_DATABASE_bRegisterForDataWithConditions(SMAC, M_ETHERNET, TRUE, FALSE, FALSE);
  T_ETHERNET_vHackInitialMACAddress();
  s_vWriteBoolean(SIPD, TRUE, P_DEFAULT_SETTING);
  for (FOURCHARID id : {SIPA, SIPM, SIPG}) s_vWriteU32(id, 0, P_DEFAULT_SETTING);
  // The temperature sources must be there before this unit's own are listed.
  L_SEMA_Wait(SEMA_TEMP_INIT);
  for (FOURCHARID id : {GPSE, GPSI, ITXD, SSEN})
    H_DATABASE_bRegisterForDataWithConditions(id, M_ETHERNET, TRUE, FALSE, FALSE);
  for (FOURCHARID id : {ELPM, ENPM}) H_DATABASE_bRegisterForDataWithConditions(id, M_ETHERNET, TRUE, FALSE, TRUE);
  H_DATABASE_bFetchU32(ELPM, &s_u32LocalPingMask, nullptr, nullptr);
  H_DATABASE_bFetchU32(ENPM, &s_u32NetworkPingMask, nullptr, nullptr);
  for (FOURCHARID id : {IFTS, IFTA, SLNG})
    H_DATABASE_bRegisterForDataWithConditions(id, M_ETHERNET, TRUE, FALSE, FALSE);
  T_ETHERNET_vSetDefaults(FALSE);
}

void T_ETHERNET_vHandleMessage(GENERIC_MESSAGE *pMsg) {
  switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
      if (s_pEthernetTickTimer != nullptr) {
        L_TIMER_Stop(s_pEthernetTickTimer);
        L_TIMER_Release(s_pEthernetTickTimer);
        s_pEthernetTickTimer = nullptr;
      }
      T_ETHERNET_vStopSourceCheck();
      break;
    case CMD_ID_NEW_DATA:
      s_vHandleNewData(reinterpret_cast<MESSAGE_NEW_DATA *>(pMsg));
      break;
    case CMD_ID_RESET_POS:
      s_vWriteU32(SNID, 0, P_NORMAL);
      s_vWriteU32(SSFB, FIRST_BOOT_SOURCES, P_NORMAL);
      T_ETHERNET_vSetDefaults(TRUE);
      break;
    case CMD_ID_KEY_CHANGE:
      T_ETHERNET_vHandleKeys(reinterpret_cast<MSG_KEY_CHANGE *>(pMsg));
      break;
    case CMD_ID_ETHERNET_EVENT:
      s_vHandleEvent(reinterpret_cast<MSG_ETHERNET_EVENT *>(pMsg)->eEvent);
      break;
    case CMD_ID_SAVE_IP_SETUP:
      T_ETHERNET_vHandleSaveIpSetup(pMsg);
      break;
    default:
      break;
  }
  H_MEMORY_vDumpMail(pMsg);
}

void T_ETHERNET_vServeMailbox(void) {
  while (RTXCMSG *p = L_MBOX_Receive(M_ETHERNET)) T_ETHERNET_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
}

void T_ETHERNET_vResetState(void) {
  g_eSystemDataMode = e_SystemStandaloneMode;
  s_bInterfaceUp = s_bAddressReady = s_bEthernetLinkFound = FALSE;
  s_pEthernetTickTimer = nullptr;
  s_u32LocalPingMask = s_u32NetworkPingMask = 0;
  T_ETHERNET_vResetSourceState();
  T_ETHERNET_vResetSelectionState();
}

BOOLEAN T_ETHERNET_bLinkFound(void) { return s_bEthernetLinkFound; }

U32 T_ETHERNET_u32LocalPingMask(void) { return s_u32LocalPingMask; }

void T_ETHERNET_vMain(void) {
  T_ETHERNET_vInitialize();
  static const SEMA s_aWaitList[] = {SEMA_MBOX_ETHERNET, SEMA_XDUCER_DETECT_FIRSTBOOT, 0};
  for (;;) {
    if (L_SEMA_WaitMultiple(s_aWaitList) == SEMA_MBOX_ETHERNET) {
      T_ETHERNET_vServeMailbox();
    } else {
      T_ETHERNET_vCheckSources();
    }
  }
}
