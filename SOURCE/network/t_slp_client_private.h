// The service-location client's state shared by its own parts (announcing and
// discovery, server choice, source lists) and read by tests.
#pragma once

#include "network/t_slp_client.h"

typedef struct tag_selectorServiceMapType {
  FOURCHARID u32Fcid;
  U32 u32Mailbox;
  const char *serviceString;
  U32 u32ServerMac;
  U32 u32UserData;
  U32 u32UserDataPattern;
  CLIENT_STATE_TYPE eClientState;
  BOOLEAN bLocalSourceIsAvailable;
  U32 u32RegistrationTime;
  U32 u32ConnectionLostTime;
  U32 eDialogEnumNotFound;
  U32 eDialogEnumLost;
} selectorServiceMapType;

extern selectorServiceMapType selectorServiceMap[SELECTOR_ROWS];
extern BOOLEAN s_bNavigationSharingEnabled;
extern U32 s_u32SweepingMac;

typedef enum tag_FSMStatesType : U32 {
  STATE_ALLOCATE_DIRECTORY = 0,
  STATE_SEARCH = 1,
  STATE_FINISH = 2,
} FSMStatesType;

typedef struct tag_CLIENT_MONITOR_TYPE {
  GMSG_ADDRESS gaClientAddress;
  BOOLEAN bActive;
  U32 u32LastUpdatedTime;
} CLIENT_MONITOR_TYPE;
constexpr U32 CLIENT_MONITOR_ENTRIES = 10;
constexpr U32 CLIENT_MONITOR_IN_USE_MAX = 9;

// For tests: the network state as the tick last saw it, and a copy of one
// client-watch entry (FALSE past the entries in use).
BOOLEAN T_SLP_CLIENT_bNetworkIsUp(void);
BOOLEAN T_SLP_CLIENT_bGetClientEntry(U32 u32Index, CLIENT_MONITOR_TYPE *pEntry);
FSMStatesType T_SLP_CLIENT_eDiscoveryState(void);

// Withdraws this unit's navigation service ("base" and "aux") when it has an address.
void T_SLP_CLIENT_vWithdrawNavigationService(void);
// Forgets the server choice's own state (the start-up warning), as at process start.
void T_SLP_CLIENT_vResetConnectState(void);
// Command 122 to a data task's mailbox (priority 3).
void T_SLP_CLIENT_vSendRegister4Data(U32 u32Mailbox, BOOLEAN bRegister, U32 ip, U32 port, U32 userData,
                                     U32 userDataLocal);
