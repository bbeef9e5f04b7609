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
#include "network/t_ethbcast.h"
#include "sonar/s_sonar.h"
#include "types.h"
#include "view/u_view.h"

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

// A stored name: a tab's chosen source, or the unit's own; each kept in the
// three settings of its prefix ("SEN0" to "SEN2" ... "SUN0" to "SUN2").
typedef enum tag_ETH_SAVED_NAME_PREFIX : U32 {
  SONAR_SOURCE_NAME_2D = 0,
  SONAR_SOURCE_NAME_PV = 1,
  SONAR_SOURCE_NAME_FV = 2,
  SONAR_SOURCE_NAME_360 = 3,
  TEMP1_SOURCE_NAME = 4,
  TEMP2_SOURCE_NAME = 5,
  TEMP3_SOURCE_NAME = 6,
  TEMP4_SOURCE_NAME = 7,
  GPS_SOURCE_NAME = 8,
  THIS_UNIT_NAME = 9,
} ETH_SAVED_NAME_PREFIX;

// At most 12 characters and a zero into a buffer of at least 13 bytes.
void T_ETHERNET_vGetUnitName(char *unitName, ETH_SAVED_NAME_PREFIX which);
// Stores up to 12 characters in the prefix's three settings (the first
// character in the most significant byte; never expiring).
void T_ETHERNET_vSaveUnitName(const char *unitName, ETH_SAVED_NAME_PREFIX which, U32 u32Priority);
// The default unit name "%06d%02d%04d" of date code, line and serial number
// (0 for one that cannot be read): it replaces the stored name while the user
// has never saved one ('SSET' FALSE), else only fills a missing one.
void T_ETHERNET_vSetDefaultUnitName(void);
// Writes "/etc/network/interfaces" (in the board root, through a temporary
// file renamed over it) and restarts "eth0" ("/sbin/ifdown eth0", then
// "/sbin/ifup eth0"); nothing is run when the file cannot be written.
void T_ETHERNET_vHandleSaveNetworkInterfaceConfig(BOOLEAN bDynamic, const char *cpIPAddress, const char *cpNetMask,
                                                  const char *cpNetGateway, const char *cpMacAddress);
// The unit's id 'SMAC' has changed: the file is written from the stored settings.
void T_ETHERNET_vHandleUnitIdChange(void);
// Command 94: the IP set-up was saved (an unchanged one writes nothing).
void T_ETHERNET_vHandleSaveIpSetup(const GENERIC_MESSAGE *pMsg);
// The network screens' control state and the tab table, at the defaults.
void T_ETHERNET_vInitializeControls(void);
// Closes any network screen (the keys stay while a source dialog is up).
void T_ETHERNET_vRemoveEthMenus(void);
// The "Network" tab of the main menu with "Unit Name", "Network Source
// Setup" and "Share Waypoints" (TRUE), or withdrawn (FALSE).
void T_ETHERNET_vRegisterNetworkMenus(BOOLEAN bNetworkEnable);
// The keys of the network screens and source dialogs (command 37).
void T_ETHERNET_vHandleKeys(const MSG_KEY_CHANGE *pMsg);
// The menu actions (menu task's thread): the source setup screen, the unit-name editor.
void T_ETHERNET_vNetworkSourceSetup(void);
void T_ETHERNET_vUnitNameSetup(void);
// Draw functions of ETHERNET_MENU_LAYER (the screen or the name editor) and
// of ETHERNET_CONFIRM_LAYER (the source dialogs); view task's thread.
void T_ETHERNET_vDrawNetSourceMenu(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_ETHERNET_vDrawEditUnitName(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_ETHERNET_vDrawDialogMenu(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// Splits a text at the space nearest its middle for a two-line cell; line1
// is always terminated, line2 empty when the text stays whole.
void T_ETHERNET_vBreakASCIIStringInTwo(const char *inString, char *line1, char *line2);

// ---- Network source lists -------------------------------------------------------------

// The source dialogs: "not found" 1 to 9 and "lost" 10 to 18, in the order of
// the tabs' sources (2-D, down-looking, side-looking, 360, GPS, Temp.1-4).
typedef enum tag_DIALOG_TYPE_ENUM : U32 {
  DIA_NO_DIALOG = 0,
  DIA_SONAR_2D_SOURCE_NOT_FOUND = 1,
  DIA_SONAR_PV_SOURCE_NOT_FOUND = 2,
  DIA_SONAR_FV_SOURCE_NOT_FOUND = 3,
  DIA_SONAR_360_SOURCE_NOT_FOUND = 4,
  DIA_GPS_SOURCE_NOT_FOUND = 5,
  DIA_TEMP1_SOURCE_NOT_FOUND = 6,
  DIA_TEMP2_SOURCE_NOT_FOUND = 7,
  DIA_TEMP3_SOURCE_NOT_FOUND = 8,
  DIA_TEMP4_SOURCE_NOT_FOUND = 9,
  DIA_SONAR_2D_SOURCE_LOST = 10,
  DIA_SONAR_PV_SOURCE_LOST = 11,
  DIA_SONAR_FV_SOURCE_LOST = 12,
  DIA_SONAR_360_SOURCE_LOST = 13,
  DIA_GPS_SOURCE_LOST = 14,
  DIA_TEMP1_SOURCE_LOST = 15,
  DIA_TEMP2_SOURCE_LOST = 16,
  DIA_TEMP3_SOURCE_LOST = 17,
  DIA_TEMP4_SOURCE_LOST = 18,
} DIALOG_TYPE_ENUM;

// Models of the units on the network (0 to 70), and the two special ones.
constexpr U32 NET_NAME_ENUM_ROTATING_SONAR = 24;  // the rotating 360 sonar module
constexpr U32 NET_NAME_ENUM_UNKNOWN = 71;
constexpr U32 NET_MODEL_NMEA2K_GATEWAY = 255;  // a GPS of an NMEA 2000 gateway

constexpr U32 NETSOURCE_NAME_CHARS = 12;
constexpr U32 NETSOURCE_COLUMN_CHARS = 20;
constexpr U32 NMEA2K_SOURCE_INFO_BYTES = 64;

// One listed source of a tab.
typedef struct netSource_item {
  char sourceName[NETSOURCE_NAME_CHARS + 1];  // the offering unit's name
  char modelStr[NETSOURCE_COLUMN_CHARS + 1];
  char col3Str[NETSOURCE_COLUMN_CHARS + 1];
  char col4Str[NETSOURCE_COLUMN_CHARS + 1];
  char nmea2kSourceInfo[NMEA2K_SOURCE_INFO_BYTES];  // a gateway GPS's source text, as received
  U32 eModel;                                       // NETWORK_DEVICE_NAME_ENUM, or 255 for a gateway GPS
  U32 eCol3Val;  // transducer; sensor channel; 0 external, 1 internal, 255 gateway GPS
  U32 eCol4Val;  // frequencies known; fix indicator; the gateway's instance
  U32 id;        // the offering unit's id (low 24 bits) and the tags above it
  U32 eType;     // NET_SOURCE_TYPE, not merged
  struct netSource_item *pNextItem;
  struct netSource_item *pPrevItem;
  BOOLEAN bSelected;  // this unit uses it for its tab
  BOOLEAN bGrayed;    // not available at present
} NETSOURCE_ITEM;

// Adds or refreshes a source in every tab of its kind (a gateway GPS with
// model 255 and its 64-byte source text as the name); bSaved marks a grayed
// placeholder restored from the settings.
void T_ETHERNET_vAddNetSource(const char *name, U32 modelName, U32 col3Val, U32 col4Val, U32 u32UniqueID,
                              NET_SOURCE_TYPE eType, BOOLEAN bSaved);
// A unit's source has gone: it is grayed (it stays listed).
void T_ETHERNET_vDeleteNetSource(U32 uniqueId, U32 intExt, U32 eType);
// A unit's source is reachable again: un-grayed (key 'SN2D' ... 'SNGP'; all
// ones for this unit).
void T_ETHERNET_vNetsourceConnected(U32 u32fcid, U32 u32Mac);
// An NMEA 2000 gateway connected or lost (instance, 255 for all).
void T_ETHERNET_vHandleNMEA2kNetSourceStatus(BOOLEAN bConnected, U8 u8col4);
// The first item of a list whose id matches in the low 24 bits and, unless it
// is a sonar source, whose eCol3Val equals the given one; NULL when none.
// The caller holds lock 82 while it uses the item.
NETSOURCE_ITEM *T_ETHERNET_psFindItem(U8 u8Index, U32 u32Id, U32 eCol3Val);
void T_ETHERNET_vUpdateNetworkSourceTabs(NET_SOURCE_TYPE eType);
void T_ETHERNET_vRemoveAllNetSources(void);
// Grays, in every tab of the list's kind, the sources of a lost unit.
void T_ETHERNET_vFaultedEthernetSource(U8 u8Index, U32 u32FaultedId);
// The device-name text of a model ("Unknown" above 70).
const char *T_ETHERNET_vGetModelFromEnum(U32 eId);
void T_ETHERNET_vUpdateTempCount(void);
// The language changed: the column texts of every listed source.
void T_ETHERNET_vUpdateDisplayStrings(void);

// ---- Source selection and its settings ------------------------------------------------

// Chooses a source of a tab (the user pressing the chosen one gives it up);
// TRUE when the choice changed.
BOOLEAN T_ETHERNET_bSelectNetSource(S32 s32Tab, NETSOURCE_ITEM *pSourceToSelect, BOOLEAN bUserPressed);
// The user's choice in a temperature tab.
BOOLEAN T_ETHERNET_bToggleNetSource(S32 s32Tab, NETSOURCE_ITEM *pSourceToSelect);
// Chooses a source by its description (tab by type and index).
BOOLEAN T_ETHERNET_bSetNetSource(NET_SOURCE_TYPE eType, U32 u32Index, U32 u32UniqueID, U32 u32Col3);
void T_ETHERNET_vSaveNetSource(U8 tab);
// Once, at the sonar history's start: the saved local sonar choices switched
// back on; the local ping mask to use.
void T_ETHERNET_vRestoreSavedSonarSource(U32 *pu32ELPM);
// The first source of a kind after a reset to defaults.
void T_ETHERNET_vHandleNetworkSource(NETSOURCE_ITEM *pSource);
void T_ETHERNET_vSetDefaultTemp(U8 u8Index);
void T_ETHERNET_vSetDefaultGPS(void);
BOOLEAN T_ETHERNET_bSetDefaultLocalSource(NET_SOURCE_TYPE eType, U32 u32Index);
// This unit's own sources and every tab's saved choice.
void T_ETHERNET_vSetupNetworkMenus(void);
void T_ETHERNET_vSetupLocalSonarSources(void);
void T_ETHERNET_vSetupLocalGPSSources(void);
void T_ETHERNET_vSetupLocalTempSources(void);
// The lists and (forced) the saved choices, at the defaults.
void T_ETHERNET_vSetNetworkDefaults(BOOLEAN bForce);
// Semaphore 268: the source-check step; and its timer at shut-down.
void T_ETHERNET_vCheckSources(void);
void T_ETHERNET_vStopSourceCheck(void);

// ---- The source dialogs ----------------------------------------------------------------
// Raises or renews a source's dialog (u32FaultedMacAddress: the lost unit,
// all ones for none); dismisses it when the source came back.
void T_ETHERNET_vShowDialog(DIALOG_TYPE_ENUM eDialogType, U32 u32FaultedMacAddress);
void T_ETHERNET_vDismissDialogByMessage(DIALOG_TYPE_ENUM eDialogEnumLost);
// The user's answer (Yes TRUE) to the first dialog shown.
void T_ETHERNET_vHandleNetworkDialog(BOOLEAN bResp);

