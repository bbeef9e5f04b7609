// The network sonar client (task 67, mailbox 69): it receives another unit's
// sonar streams, turns each ping into a descriptor of the ping pool and hands
// it to sonar processing as if this unit's transducer had made it. Its
// registration, leaving and source functions run in the ping task's thread.
#pragma once

#include "LSVC/l_svc.h"
#include "network/sudp.h"
#include "network/t_slp_client.h"
#include "types.h"

// Command 122 in the ping task: registers with or leaves the sonar server;
// TRUE when the request was sent.
BOOLEAN T_NET_PING_RECEIVE_bHandleServerConnection(const NETWORK_REGISTER_4DATA_MESSAGE *pMsg);
// Server address and port as the socket layer stores them; u32UserData is
// the source-select key ('SN2D', 'SNPV', 'SNFV', 'S360').
BOOLEAN T_NET_PING_RECEIVE_bRegisterForNetworkData(U32 u32ServerIP, U32 u32ServerPort, U32 u32UserData);
BOOLEAN T_NET_PING_RECEIVE_vUnregisterForNetworkData(U32 u32ServerIP, U32 u32ServerPort, U32 u32UserData);
// Applies a source-select value to sonar type u16SourceType (0 to 3).
void T_NET_PING_RECEIVE_vUpdateSonarSource(U32 u32SonarSource, U16 u16SourceType);
// Recomputes 'ISEN' (the sonar views are enabled).
void T_NET_PING_RECEIVE_vSetSonarViewEnable(void);
// The millisecond tick of the last ping received of a type; 0 above 3.
U32 T_NET_PING_RECEIVE_u32LastUpdateTick(U8 u8Source);

// ---- The task's steps, for its thin loop and for tests ---------------------------------
void T_NET_PING_RECEIVE_vInit(void);
// One message of mailbox 69, released (a stream message's body freed).
void T_NET_PING_RECEIVE_vHandleMessage(GENERIC_MESSAGE *pMsg);
// Forgets the task's counters, as at process start.
void T_NET_PING_RECEIVE_vResetState(void);
