// The Ethernet task (task 43, mailbox 45, published as 'TETH'): this unit as a
// member of the network of display units. It knows whether the interface is
// up and has an address, the network mode, raises the alarms of network
// faults, and owns the network data sources, their menus and screens, the
// unit name and the interface configuration. The address functions below run
// in the caller's thread and take no lock; everything that touches the source
// lists, tabs, dialogs or menus takes lock 82.
#pragma once

#include "LSVC/l_svc.h"
#include "keyboard/u_keyboard.h"
#include "sonar/s_sonar.h"
#include "types.h"

constexpr RESOURCE RES_NET_DIALOG = 82;

typedef enum tag_E_SYSTEM_DATA_MODE : U32 {
  e_SystemStandaloneMode = 0,
  e_SystemNetworkMode = 1,
} E_SYSTEM_DATA_MODE;

typedef enum tag_ETHERNET_EVENT : U32 {
  ETHERNET_EVENT_DHCP_UP = 1,
  ETHERNET_EVENT_DHCP_DOWN = 2,
  ETHERNET_EVENT_ADDRESS_READY = 3,
  ETHERNET_EVENT_ADDRESS_DOWN = 4,
  ETHERNET_EVENT_DHCP_ERROR = 5,
  ETHERNET_EVENT_IP_CONFLICT = 6,
  ETHERNET_EVENT_MAC_CONFLICT = 7,
  ETHERNET_EVENT_SETUP_ERROR = 8,
  ETHERNET_EVENT_CONNECTION_FAULT = 9,
  ETHERNET_EVENT_FATAL_ERROR = 10,
  ETHERNET_EVENT_NETLINK_UP = 11,
  ETHERNET_EVENT_NETLINK_DOWN = 12,
  MAX_ETHERNET_EVENT = 13,
} ETHERNET_EVENT;

// Command 93 to mailbox 45.
typedef struct tag_MSG_ETHERNET_EVENT {
  GENERIC_MESSAGE header;
  ETHERNET_EVENT eEvent;
} MSG_ETHERNET_EVENT;

// ---- Addresses and network mode (any thread) ---------------------------------------

// TRUE when "eth0" (else its alias "eth0:avahi") is running and has an IPv4
// address; writes 'IERD' with the answer every time, and on TRUE puts the
// unit in network mode.
BOOLEAN T_ETHERNET_bIsAddressReady(void);
// This unit's address as dotted text into a buffer of at least 16 bytes;
// FALSE (the buffer then holds "") when neither interface has one.
BOOLEAN T_ETHERNET_vGetIPAddress(char *pcIPAddress);
// The group 239.n.c.d on which this unit sends a stream of the given kind
// (network order); 0 when the unit has no address.
void T_ETHERNET_vGetMulticastIpAddress(NET_SOURCE_TYPE eSource, U32 *pu32MulticastIPAddress);
BOOLEAN T_ETHERNET_bIsDynamic(void);
BOOLEAN T_ETHERNET_bIsSystemInStandaloneMode(void);
BOOLEAN T_ETHERNET_bIsSystemInNetworkMode(void);
void T_ETHERNET_vCheckSystemDataMode(void);
void T_ETHERNET_vUpdateDynamicAddress(U32 u32IPAddress, U32 u32SubnetMask, U32 u32Gateway);
void T_ETHERNET_vFirstStart(void);

// ---- The task's steps, for its thin loop and for tests ---------------------------------

void T_ETHERNET_vInitialize(void);
// Handles one message of mailbox 45 and releases it.
void T_ETHERNET_vHandleMessage(GENERIC_MESSAGE *pMsg);
void T_ETHERNET_vServeMailbox(void);
void T_ETHERNET_vAddressReady(BOOLEAN bAddressReady);
void T_ETHERNET_vSetDefaults(BOOLEAN bForceFactoryDefaults);
// Makes sure the unit has an id in 'SMAC' (from its serial number and date code
// when it holds the production placeholder 1).
void T_ETHERNET_vHackInitialMACAddress(void);
// Raises a network fault alarm with its text and the general alert.
void T_ETHERNET_vAlarm(S32 ePriority);
// Forgets the task's state, as at process start.
void T_ETHERNET_vResetState(void);

// ---- Network sources, menus, screens and the unit name --------------------------------
// (their own module; what the task and the service-location client call)

// A stored name: the unit's own, or a tab's chosen source.
typedef enum tag_ETH_SAVED_NAME_PREFIX : U32 {
  THIS_UNIT_NAME = 0,
} ETH_SAVED_NAME_PREFIX;

// At most 12 characters and a zero into a buffer of at least 13 bytes.
void T_ETHERNET_vGetUnitName(char *unitName, ETH_SAVED_NAME_PREFIX which);
// The default unit name, stored (at start and on every reset to defaults).
void T_ETHERNET_vSetDefaultUnitName(void);
// The unit's id 'SMAC' has changed: the interface configuration follows.
void T_ETHERNET_vHandleUnitIdChange(void);
// Command 94: the IP set-up was saved.
void T_ETHERNET_vHandleSaveIpSetup(const GENERIC_MESSAGE *pMsg);
// The network screens' control state, their layer, the lists and (forced)
// the saved choices, at the defaults.
void T_ETHERNET_vInitializeControls(void);
void T_ETHERNET_vRemoveEthMenus(void);
void T_ETHERNET_vSetNetworkDefaults(BOOLEAN bForce);
// This unit's own sources and every tab's saved choice.
void T_ETHERNET_vSetupNetworkMenus(void);
void T_ETHERNET_vSetupLocalSonarSources(void);
void T_ETHERNET_vSetupLocalGPSSources(void);
void T_ETHERNET_vSetupLocalTempSources(void);
void T_ETHERNET_vSetDefaultGPS(void);
void T_ETHERNET_vUpdateTempCount(void);
// The language changed: the column texts of every listed source.
void T_ETHERNET_vUpdateDisplayStrings(void);
// The keys of the network screens and source dialogs (command 37).
void T_ETHERNET_vHandleKeys(const MSG_KEY_CHANGE *pMsg);
// Semaphore 268: the source-check step; and its timer at shut-down.
void T_ETHERNET_vCheckSources(void);
void T_ETHERNET_vStopSourceCheck(void);
// Chooses a source by its description (tab by type and index).
BOOLEAN T_ETHERNET_bSetNetSource(NET_SOURCE_TYPE eType, U32 u32Index, U32 u32UniqueID, U32 u32Col3);

// The NMEA 2000 gateway receiver's defaults.
void T_ETHBCAST_vRestoreDefault(void);
