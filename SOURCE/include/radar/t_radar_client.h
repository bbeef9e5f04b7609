// The radar client task: on a unit that is not the radar master it finds the
// master, joins the radar group, registers with the master, mirrors the
// master's radar items, forwards the local user's changes to the master and
// passes the sweeps it receives to the local radar data task.
#pragma once

#include "LSVC/l_svc.h"
#include "database/h_database.h"
#include "network/gmsg.h"
#include "network/sudp.h"
#include "radar/u_radar.h"
#include "types.h"

extern const GMSG_MAP_INFO s_RADAR_CLIENT_MsgMapInfo[2];

void T_RADAR_CLIENT_vInit(void);
void T_RADAR_CLIENT_vHandleMessage(RTXCMSG *pMsg);  // one message of mailbox 64, released here
void T_RADAR_CLIENT_vSetupNetworkInterface(void);
void T_RADAR_CLIENT_vSetRadarState(RADAR_STATE eRadarState);
void T_RADAR_CLIENT_vHandleNewData(const MESSAGE_NEW_DATA *pMessage);
BOOLEAN T_RADAR_CLIENT_bHandleSettingChange(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
// A segmented-UDP message of the radar group; its body is freed here.
BOOLEAN T_RADAR_CLIENT_bHandleReceiveSUDP(MSG_SUDP_IN_RECEIVE *pMsg);
// Sends the registration to the master; registered (and the master's
// address kept for the changes) only when it was sent.
BOOLEAN T_RADAR_CLIENT_bRegisterForNetworkData(U32 u32ServerIp, U32 u32Port);
void T_RADAR_CLIENT_vSendSectorBlankToRadarData(U32 u32Start, U32 u32End);

// What tests read back: the master's address the changes go to (0 = none)
// and whether the client counts as registered.
U32 T_RADAR_CLIENT_u32ServerAddress(void);
BOOLEAN T_RADAR_CLIENT_bRegistered(void);
// The timed transmission's phase change: the standby banner follows it.
void T_RADAR_CLIENT_vHandleTimedTransmissionTimer(void);
// Milliseconds left in the timed transmission's phase, -1 when none runs.
S32 T_RADAR_CLIENT_s32TimedTransmissionRemaining(void);
// For tests: forget everything, as at power-up, then take this master
// address as registered (0 = none).
void T_RADAR_CLIENT_vResetForTest(U32 u32ServerAddress);
