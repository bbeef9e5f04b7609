// The autopilot link task's steps, for its own files and its tests: the task
// start, one mailbox message, one tick, the service announcement, and the
// handlers of the link's messages (each runs in the link task).
#pragma once

#include "korvel/t_korvel.h"
#include "korvel/t_korvel_msgs.h"
#include "network/gmsg.h"

void T_KORVEL_vInit(void);
// Dispatches and releases one mailbox message.
void T_KORVEL_vHandleMessage(GENERIC_MESSAGE *pMsg);
void T_KORVEL_vTick(void);
void T_KORVEL_vRegisterKorvelService(void);
void T_KORVEL_vSetDefaults(BOOLEAN bReset);
void T_KORVEL_vHandleUnitFound(BOOLEAN bFound);
void T_KORVEL_vKorvelConfigSync(void);
// Navigation permission: found, enabled and no lock-out; TRUE when it changed
// ('IPNE' and its configuration item follow it).
BOOLEAN T_KORVEL_bCheckNavAllowed(void);
// The autopilot's lock-outs: 'IPPL' is set while either holds.
void T_KORVEL_vSetCmdLockout(BOOLEAN bLocked);
void T_KORVEL_vSetPropLockout(BOOLEAN bLocked);
void T_KORVEL_vStatusChange(U32 eStatusEnum, U16 u16StatusParam);
void T_KORVEL_vSetConfigItem(FOURCHARID tFcid, U32 u32NewValu);
void T_KORVEL_vSendGmsgCmdNoParam(KORVEL_CMD eCmd);
void T_KORVEL_vSendGmsgCmdOneParam(KORVEL_CMD eCmd, U32 u32OneParam);
void T_KORVEL_vEraseKorvelData(void);
BOOLEAN T_KORVEL_bIsUnitFound(void);

BOOLEAN T_KORVEL_bGmsgStatus(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgAck(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgFollowWakelineAck(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgKorvelRegister(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgStartupMotorInit(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgStartupConfigAck(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgConfigList(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgConfigItem(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgSwUpdate(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgNameChange(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgScreenshot(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgAuthenticate(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgStatusReport(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgExtStatus(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgStatusChange(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgOpStatus(MBOX, GMSG_INFO *, void *, void *);
// The exchange of waypoints, routes, tracks and navigation commands is not
// built yet: its messages are logged and answered by nothing, as a link
// without navigation permission would leave them.
BOOLEAN T_KORVEL_bGmsgNotNavigating(MBOX, GMSG_INFO *, void *, void *);

// Largest screenshot the unit accepts (an image of the 800 by 480 screen is
// far smaller).
constexpr U32 KORVEL_SCREENSHOT_MAX = 4u * 1024u * 1024u;
// Seconds of silence after which the autopilot counts as lost.
constexpr U32 KORVEL_SILENCE_LIMIT = 19;
constexpr U16 KORVEL_PORT = 50944;
constexpr U32 KORVEL_LINK_VERSION = 0x0202;
