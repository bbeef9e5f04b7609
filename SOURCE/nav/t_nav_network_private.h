// The navigation data service on TCP 50816: its messages (request, waypoint
// slice, status), their bodies and wire descriptors, the handlers of its
// message map, the change slices on their way to the navigation task, and the
// message-layer calls it makes (replaceable by tests).
#pragma once

#include "LSVC/l_svc.h"
#include "nav/t_nav_network.h"
#include "network/gmsg.h"
#include "network/u_gmsg.h"
#include "types.h"

constexpr U16 NAV_DATA_SERVICE_PORT = 50816;

constexpr GMSG_ID_TYPE GMSG_ID_VC_NAV_UNKNOWN = GMSG_MAKE_ID(SERVICE_CLASS_VC_NAV, 0);
constexpr GMSG_ID_TYPE GMSG_ID_NAV_REQUEST_DATA = GMSG_MAKE_ID(SERVICE_CLASS_VC_NAV, 1);
constexpr GMSG_ID_TYPE GMSG_ID_NAV_RECEIVE_DATA = GMSG_MAKE_ID(SERVICE_CLASS_VC_NAV, 2);
static_assert(GMSG_ID_NAV_REQUEST_DATA == 0x1A0001 && GMSG_ID_NAV_RECEIVE_DATA == 0x1A0002);

// Answers of the service: accepted, and refused or ended.
constexpr U32 NAV_STATUS_ACCEPTED = GMSG_ID_VC_NAV_UNKNOWN;
constexpr U32 NAV_STATUS_REFUSED = GMSG_ID_NAV_REQUEST_DATA;

// registerFlag 1: send me your waypoints; 0: stop sending. source: the
// destination's user word.
typedef struct tag_NAVRequestDataType {
  U32 registerFlag;
  U32 source;
} NAVRequestDataType;

typedef struct tag_DynamicWaypointArraySlice {
  S32 s32NetworkOperation;  // NAV_NETWORK_OP
  S32 s32StartIndex;
  S32 s32Count;
  DATATYPE_DYNAMIC_ARRAY dwtDynamicArray;  // s32Count records, or none
} DynamicWaypointArraySlice;

extern const G_DATA_TYPE DT_NAV_REQUEST_DATA;
extern const G_DATA_TYPE DT_WAYPOINT_TYPE;
extern const G_DATA_TYPE DT_DYNAMIC_WAYPOINT_ARRAY_SLICE;

// The bytes of a slice with n records: 20 + 28 n.
constexpr U32 NAV_SLICE_BODY_BYTES(U32 n) { return 20 + 28 * n; }

// A received slice fit to apply: first slot and count within the table and,
// for add and edit, records for every slot. Logs why it is not.
bool bNavSliceAcceptable(U32 u32From, const DynamicWaypointArraySlice *pSlice);

BOOLEAN T_NAV_bHandleNewDataRequest(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
BOOLEAN T_NAV_bHandleRecieveWaypointArraySlice(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
BOOLEAN T_NAV_bHandleStatus(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);

// A change slice copied under the navigation data lock, sent later by the
// navigation task (command CMD_ID_NAV_NETWORK_SEND) once the lock is free, so
// that a slow peer never holds up the drawing or the tick. The records follow
// the message in its block.
typedef struct tag_MSG_NAV_NETWORK_SEND {
  GENERIC_MESSAGE header;
  U32 u32IpAddress;  // 0 = every destination
  DynamicWaypointArraySlice Slice;
} MSG_NAV_NETWORK_SEND;

// Sends a copied slice to its destinations (the navigation task).
void T_NAV_vSendWaypointSlice(MSG_NAV_NETWORK_SEND *pMsg);

// The message-layer calls of the service.
typedef struct tag_NAV_NETWORK_SENDS {
  BOOLEAN (*pfnSendNoReply)(MBOX, GMSG_ADDRESS *, GMSG_ID_TYPE, const G_DATA_TYPE *, void *, U64);
  BOOLEAN (*pfnRequest)(MBOX, GMSG_ADDRESS *, GMSG_ID_TYPE, const G_DATA_TYPE *, void *, U64);
  BOOLEAN (*pfnReplyWithStatus)(MBOX, GMSG_INFO *, U32);
  BOOLEAN (*pfnDisconnect)(MBOX, GMSG_ADDRESS *);
  // Hands a copied slice to the navigation task's mailbox; FALSE when it was not taken.
  BOOLEAN (*pfnPost)(MSG_NAV_NETWORK_SEND *);
} NAV_NETWORK_SENDS;
// nullptr: the message layer's own and mailbox 16.
void T_NAV_vSetNetworkSends(const NAV_NETWORK_SENDS *pSends);
// Failed change sends in a row.
U32 T_NAV_u32SendConsecutiveErrorCount(void);
