// The navigation-data side of the gateway link: its register map, the way
// waypoints and routes are laid into registers, the state of one route
// transfer and the single register requests, for the task, its tests and its
// fuzz target.
#pragma once

#include "accessory/t_gateway.h"
#include "accessory/u_accessory.h"
#include "nav/u_nav_twr.h"
#include "types.h"

namespace gateway_nav {

// ---- Register map of the navigation area ---------------------------------------

enum GATEWAY_NAV_REGISTER : U16 {
  GWN_REG_UNIT_TYPE = 0,
  GWN_REG_ATTENTION = 4,
  GWN_REG_IDENTIFICATION = 32,
  GWN_REG_STORAGE_STATUS = 48,
  GWN_REG_PRESYNC = 50,
  GWN_REG_LOCAL_COUNTS = 52,
  GWN_REG_ND_ATTENTION = 70,
  GWN_REG_ND_COMMAND = 368,
  GWN_REG_NEW_WAYPOINT = 369,
  GWN_REG_MODIFIED_WAYPOINT = 370,
  GWN_REG_DELETED_WAYPOINT = 371,
  GWN_REG_TARGET_WAYPOINT = 372,
  GWN_REG_GRID_WAYPOINT = 373,
  GWN_REG_TRAVEL_WAYPOINT = 374,
  GWN_REG_MOB_WAYPOINT = 375,
  GWN_REG_ND_DELETE_COMMAND = 376,
  GWN_REG_ND_SYNC_COMMAND = 377,
  GWN_REG_NEW_ROUTE = 384,
  GWN_REG_EDITTED_ROUTE = 416,
  GWN_REG_MODIFIED_ROUTE = 448,
  GWN_REG_DELETED_ROUTE = 496,
  GWN_REG_TRAVEL_ROUTE = 528,
  GWN_REG_SYNC_WAYPOINT = 0x1000,
  GWN_REG_SYNC_ROUTE = 0x2000,
  GWN_REG_TRACKED_WAYPOINT = 0x3000,
  GWN_REG_TRACKED_ROUTE = 0x4000,
  GWN_REG_WAYPOINT_TRACKING = 0x5000,
  GWN_REG_ROUTE_TRACKING = 0x5F00,
  GWN_REG_WAYPOINT_HASH = 0x6000,
  GWN_REG_ROUTE_HASH = 0x6F00,
};

// Register counts of the blocks.
constexpr int WAYPOINT_BLOCK_REGISTERS = 15;
constexpr int ROUTE_HEADER_REGISTERS = 17;
constexpr int ROUTE_EDIT_HEADER_REGISTERS = 31;
constexpr int ROUTE_STATUS_WRITE_REGISTERS = 7;
constexpr int ROUTE_STATUS_READ_REGISTERS = 11;
constexpr int ROUTE_POINT_MESSAGE_HEAD = 3;
constexpr U16 ROUTE_POINTS_PER_MESSAGE = 6;
constexpr int STORAGE_STATUS_REGISTERS = 18;
constexpr int PRESYNC_REGISTERS = 8;
constexpr int TABLE_READ_REGISTERS = 50;  // hash tables and tracking lists
constexpr U16 LINK_MAX_WAYPOINTS = 2950;
constexpr U16 LINK_MAX_ROUTES = 50;
constexpr U16 STORAGE_STATUS_ATTENTION = 512;  // bit of the common attention register

// Bits of the navigation attention word (register 70).
enum NAVDATA_ATTENTION : U16 {
  NDA_NEW_WAYPOINT = 1,
  NDA_MODIFIED_WAYPOINT = 2,
  NDA_DELETED_WAYPOINT = 4,
  NDA_TARGET_WAYPOINT = 8,
  NDA_GRID_WAYPOINT = 16,
  NDA_TRAVEL_WAYPOINT = 32,
  NDA_MOB_WAYPOINT = 64,
  NDA_NEW_ROUTE = 256,
  NDA_EDITTED_ROUTE = 512,
  NDA_MODIFIED_ROUTE = 1024,
  NDA_DELETED_ROUTE = 2048,
  NDA_TRAVEL_ROUTE = 4096,
  NDA_DELETE_COMMAND = 8192,
  NDA_SYNC_COMMAND = 16384,
  NDA_NAV_COMMAND = 32768,
};

// The navigation commands (register 368) are NAVDATA_COMMANDS of the link's
// data messages; the delete command (376) is NDDC_DELETE_ALL_SHARED.

enum NAVDATA_SYNC_COMMANDS : U16 {
  NDC_NO_SYNC_COMMAND = 0,
  NDC_START_SYNC_TRACKING = 1,
  NDC_STOP_SYNC_TRACKING = 2,
  NDC_START_BULKDELETE_TRACKED = 3,
  NDC_START_REMOTE_TRACKED_SYNC = 4,
  NDC_CANCEL_SYNC_VIEW = 5,
};

// The response code a request carries in private1.
enum GATEWAY_NAV_RESPONSE : U32 {
  RESPONSE_ACKNOWLEDGE = 1,
  RESPONSE_STARTUP_SEQUENCE__IDENTIFY_UNITTYPE = 2,
  RESPONSE_STARTUP_SEQUENCE__INIT_STORAGE = 3,
  RESPONSE_STARTUP_SEQUENCE__FETCH_CONNECTION_STATUS = 4,
  RESPONSE_STARTUP_SEQUENCE__UPDATE_SEQUENCE_NUMBER = 5,
  RESPONSE_STARTUP_SEQUENCE__IDENTIFY_REMOTE = 6,
  RESPONSE_CLEAR_ND_ATTENTION = 7,
  RESPONSE_IDENTIFY_REMOTE = 8,
  RESPONSE_STORAGE_STATUS_DATA = 9,
  REQUEST_STORAGE_STATUS = 10,
  REQUEST_STORAGE_DBSEQ_STATUS = 11,
  RESPONSE_REMOTE_CONNECTION_STATUS = 12,
  REQUEST_REMOTE_SYNC_STATUS = 13,
  REQUEST_SYNC_STORAGE_STATUS = 14,
  RESPONSE_SYNC_CONNECTION_UPDATE = 15,
  REQUEST_ND_SYNC_ATTENTION = 16,
  REQUEST_PRESYNC_STORAGE = 17,
  RESPONSE_STARTTRACKING_START_LOCALSYNC = 18,
  RESPONSE_STOPTRACKING_ENDSYNC = 19,
  RESPONSE_RECV_WAYPOINT_TRACKING = 20,
  RESPONSE_RECV_ROUTE_TRACKING = 21,
  RESPONSE_DELETE_ML_TRACKED_DEL_WAYPOINT = 22,
  RESPONSE_DELETE_ML_TRACKED_DEL_ROUTE = 23,
  RESPONSE_BULK_TRACKED_DELETE = 24,
  RESPONSE_START_REMOTE_SYNC = 25,
  RESPONSE_CANCEL_SYNC_VIEW = 26,
  RESPONSE_RECV_WAYPOINT_HASH = 27,
  RESPONSE_RECV_ROUTE_HASH = 28,
  REQUEST_ND_ATTENTION = 29,
  REQUEST_NEW_WAYPOINT = 30,
  REQUEST_MODIFIED_WAYPOINT = 31,
  REQUEST_DELETED_WAYPOINT = 32,
  REQUEST_TARGET_WAYPOINT = 33,
  REQUEST_GRID_WAYPOINT = 34,
  REQUEST_TRAVEL_WAYPOINT = 35,
  REQUEST_MOB_WAYPOINT = 36,
  REQUEST_NEW_ROUTE = 37,
  REQUEST_EDITTED_ROUTE = 38,
  REQUEST_MODIFIED_ROUTE = 39,
  REQUEST_DELETED_ROUTE = 40,
  REQUEST_TRAVEL_ROUTE = 41,
  REQUEST_NAVDATA_COMMAND = 42,
  REQUEST_NAVDATA_SYNC_COMMAND = 43,
  REQUEST_NAVDATA_DELETE_COMMAND = 44,
  RESPONSE_NEW_WAYPOINT = 45,
  RESPONSE_MODIFIED_WAYPOINT = 46,
  RESPONSE_DELETED_WAYPOINT = 47,
  RESPONSE_TARGET_WAYPOINT = 49,
  RESPONSE_GRID_WAYPOINT = 50,
  RESPONSE_TRAVEL_WAYPOINT = 51,
  RESPONSE_MOB_WAYPOINT = 52,
  RESPONSE_SYNC_SEND_WAYPOINT = 53,
  RESPONSE_SYNC_RECV_WAYPOINT = 54,
  RESPONSE_SYNC_REMOVE_WAYPOINT = 55,
  RESPONSE_SYNC_REMOVE_ROUTE = 56,
  RESPONSE_BULK_DELETE_WAYPOINT = 57,
  RESPONSE_RECV_TRACKED_ADD_WAYPOINT = 58,
  RESPONSE_RECV_TRACKED_DEL_WAYPOINT = 59,
  RESPONSE_NEW_ROUTE = 60,
  RESPONSE_MODIFIED_ROUTE = 61,
  RESPONSE_EDITTED_ROUTE = 62,
  RESPONSE_DELETED_ROUTE = 63,
  RESPONSE_SYNC_SEND_ROUTE = 64,
  RESPONSE_SYNC_RECV_ROUTE = 65,
  RESPONSE_BULK_DELETE_ROUTE = 66,
  RESPONSE_RECV_TRACKED_ADD_ROUTE = 67,
  RESPONSE_RECV_TRACKED_DEL_ROUTE = 68,
  RESPONSE_TRAVEL_ROUTE = 69,
  RESPONSE_NAVDATA_COMMAND = 70,
  RESPONSE_NAVDATA_DELETE_COMMAND = 71,
  LAST_RESPONSE_TYPE = 72,
};

// ---- Route transfers ---------------------------------------------------------

typedef struct tag_ROUTE_MULTI_MESSAGE {
  BOOLEAN bActive;      // a transfer is under way
  BOOLEAN bOldNotNew;   // the points now travelling belong to the old route
  U16 u16Message_Number;
  U16 u16Max_Messages;  // M, the number of the status message
  ROUTE tOld_Route;
  ROUTE tNew_Route;
  U16 u16Waypoint_Count;  // points in the current message
  U16 u16Index_Offset;    // subtracted from (k - 1) * 6 for the second route
  BOOLEAN bReverse;       // a route to travel that the other unit travels backwards
} ROUTE_MULTI_MESSAGE;

extern ROUTE_MULTI_MESSAGE s_tRouteRead;
extern ROUTE_MULTI_MESSAGE s_tRouteWrite;

// What one route message read from the link made of the transfer.
enum ROUTE_READ_RESULT : U32 {
  ROUTE_READ_MORE = 0,      // request the next message
  ROUTE_READ_COMPLETE = 1,  // the status message arrived
  ROUTE_READ_REFUSED = 2,   // the message does not fit the transfer: fail it as a failed read
};

// ---- The link's storage counts ----------------------------------------------

// The navigation part of the link status record.
typedef struct tag_MESHLANE_STATUS {
  S16 mLnkWyptFull, mLnkWyptEmpty;
  S16 mLnkRteFull, mLnkRteEmpty;
  S16 u1WyptShared, u1RteShared, u1WyptLocked, u1RteLocked;
  BOOLEAN u1Participating;
  U32 u1Model;
  S16 u1MaxWaypoints, u1MaxRoutes;
  S16 u2WyptShared, u2RteShared, u2WyptLocked, u2RteLocked;
  BOOLEAN u2Participating;
  U32 u2Model;
  S16 u2MaxWaypoints, u2MaxRoutes;
} MESHLANE_STATUS;

extern MESHLANE_STATUS s_MlinkStatus;
extern BOOLEAN s_bPrimaryUnit;
extern U32 s_u32MeshlaneSequenceNumber;
extern MBOX s_mboxAccTsk;

// The storage and connection status block (registers 48 on) as read.
typedef struct tag_STORAGE_STATUS_BLOCK {
  int nRegisters;  // 2, 8, 14 or 18 registers were read
  U32 u32Sequence;
  S16 s16WaypointsStored, s16RoutesStored;
  S16 s16OtherWyptShared, s16OtherRteShared, s16OtherWyptLocked, s16OtherRteLocked;
  U16 u16WaypointEntries, u16RouteEntries;
  U16 u16TrackedWptAdded, u16TrackedRteAdded, u16TrackedWptDeleted, u16TrackedRteDeleted;
  U16 u16LocalMode;   // this unit's connection mode as the link holds it
  U16 u16OtherStatus; // bit 0 on line, bits 1-3 its mode, bit 8 synchronising
} STORAGE_STATUS_BLOCK;

// The pre-synchronisation block (registers 50-57).
typedef struct tag_PRESYNC_BLOCK {
  S16 s16WaypointsStored, s16RoutesStored;
  S16 s16OtherWyptShared, s16OtherRteShared, s16OtherWyptLocked, s16OtherRteLocked;
  U16 u16WaypointEntries, u16RouteEntries;
} PRESYNC_BLOCK;

// The navigation store as the encoders reach it; tests put their own table in.
extern BOOLEAN (*s_pfCopyWaypoint)(U16 u16Id, WAYPOINT *pWaypoint);
// The local id of a waypoint taken from the link: found by content, else added.
extern U16 (*s_pfLocalWaypoint)(WAYPOINT *pWaypoint);
// This unit's shared and locked waypoint and route counts.
extern void (*s_pfLocalCounts)(S16 *ps16WptShared, S16 *ps16WptLocked, S16 *ps16RteShared, S16 *ps16RteLocked);

void vResetState(void);
// The status record and both route transfers back to their start: nothing on
// the link, each unit with the full capacity.
void vClearStatus(void);

// TRUE when the reply of a read holds at least nRegisters registers.
BOOLEAN bReplyHolds(const MSG_SEND_2_ACCESSORY *pMsg, int nRegisters);
// A write frame of n registers at a register, its sending with a response
// code and parameter, and a write of one register.
U8 *pu8WriteFrame(U16 u16Register, int nRegisters);
void vSendWrite(U8 *pu8Frame, U32 u32Code, U32 u32Param);
void vWriteOne(U16 u16Register, U16 u16Value, U32 u32Code, U32 u32Param);
// This unit's four counts, also put into its half of the status record, in
// the order shared waypoints, locked waypoints, shared routes, locked routes.
void vLocalCounts(S16 as16[4]);
// The number of the status message of a transfer of nPoints points (header
// and status message around ceil(nPoints / 6) point messages).
U16 u16RouteMessages(U32 nPoints);
// Moves a transfer on from message k to k + 1: a modify turns to the new
// route's points once the old route's nOld points have all gone, and the next
// message's point count follows (none in the status message). A transfer of
// one route gives its count as both.
void vNextTransferMessage(ROUTE_MULTI_MESSAGE *p, bool bModify, U32 nOld, U32 nNew);
// Registers of message k of s_tRouteRead as read.
int nRouteReadRegisters(U16 u16FirstRegisterOfTransfer);
// The route header at registers nFirst to nFirst + 13 (count, date, name).
void vInsertRouteHeader(U8 *pu8Frame, int nFirst, const ROUTE *pRoute);
void vExtractRouteHeader(const U8 *pu8Reply, int nFirst, ROUTE *pRoute);
// Registers of the next read of a table of nEntries entries, nDone read so far.
int nTableReadCount(U16 u16Entries, U16 u16Done);
// Free places on the link from a stored count.
S16 s16FreePlaces(S16 s16Stored, U16 u16Max);
// The navigation command of a grid rotation by whole degrees.
U16 u16GridRotateCommand(U16 u16Degrees);
// The storage status block of a read from register 48; FALSE when the reply
// is shorter than asked or the count is none of 2, 8, 14 and 18.
BOOLEAN bReadStorageStatus(const MSG_SEND_2_ACCESSORY *pMsg, int nRegisters, STORAGE_STATUS_BLOCK *pOut);
BOOLEAN bReadPreSync(const MSG_SEND_2_ACCESSORY *pMsg, PRESYNC_BLOCK *pOut);
// The link's stored counts into the status record, free places included.
void vApplyStoredCounts(S16 s16Waypoints, S16 s16Routes);
// The other unit's four counts into its half of the status record.
void vApplyOtherCounts(S16 s16WptShared, S16 s16WptLocked, S16 s16RteShared, S16 s16RteLocked);

}  // namespace gateway_nav

// Encoding helpers of the waypoint block.
void T_GATEWAY_NAV_vInsertWayPoint(U8 *pu8Frame, int nFirstRegister, const WAYPOINT *pWaypoint);
void T_GATEWAY_NAV_vExtractWayPoint(const U8 *pu8Reply, int nFirstRegister, WAYPOINT *pWaypoint);
// Decodes one route message into s_tRouteRead; bTemporary makes the points
// temporary waypoints (a route to travel).
gateway_nav::ROUTE_READ_RESULT T_GATEWAY_NAV_vProcessRoute(const MSG_SEND_2_ACCESSORY *pMsg, BOOLEAN bProcessStatus,
                                                           BOOLEAN bTemporary = FALSE);
// The write frame of the current message of s_tRouteWrite at u16FirstRegister + k.
U8 *T_GATEWAY_NAV_pSetupRouteWriteMsg(U16 u16FirstRegister);

// Single requests of the navigation task to the link (bus address 3, reply
// mailbox 44).
void T_GATEWAY_NAV_vRequestUnitType(void);
void T_GATEWAY_NAV_vRequestIdentification(U32 u32Code);
void T_GATEWAY_NAV_vRequestConnectStatus(U32 u32Code);
void T_GATEWAY_NAV_vRequestStorageStatus(BOOLEAN bStoreSequence);
void T_GATEWAY_NAV_vRequestStorageDBSeqStatus(void);
void T_GATEWAY_NAV_vSyncStorageStatus(void);
void T_GATEWAY_NAV_vRequestPreSyncStorage(void);
void T_GATEWAY_NAV_vRequestNDCommand(void);
void T_GATEWAY_NAV_vRequestNewWaypoint(void);
void T_GATEWAY_NAV_vRequestModifiedWaypoint(void);
void T_GATEWAY_NAV_vRequestDeletedWaypoint(void);
void T_GATEWAY_NAV_vRequestTargetWaypoint(void);
void T_GATEWAY_NAV_vRequestGridWaypoint(void);
void T_GATEWAY_NAV_vRequestTravelWaypoint(void);
void T_GATEWAY_NAV_vRequestMOBWaypoint(void);
void T_GATEWAY_NAV_vRequestNDDeleteCommand(void);
void T_GATEWAY_NAV_vRequestNDSyncCommand(void);
void T_GATEWAY_NAV_vRequestNextNewRoute(void);
void T_GATEWAY_NAV_vRequestNextEdittedRoute(void);
void T_GATEWAY_NAV_vRequestNextModifiedRoute(void);
void T_GATEWAY_NAV_vRequestNextDeletedRoute(void);
void T_GATEWAY_NAV_vRequestDeletedRoute(void);
void T_GATEWAY_NAV_vRequestNextTravelRoute(void);
void T_GATEWAY_NAV_vHandleStartupStorage(void);
void T_GATEWAY_NAV_vLoadStorageMsg(void);
void T_GATEWAY_NAV_vClearNDAttnFlags(U16 u16Bits);
// Clears the link's storage-status attention (common attention register).
void T_GATEWAY_NAV_vClearStorageAttention(void);
// Writes a navigation command (register 368) for the other unit.
void T_GATEWAY_NAV_vSendNavCommand(U16 u16Command);
void T_GATEWAY_NAV_vStartMLSyncTracking(U32 u32Code);
void T_GATEWAY_NAV_vStopMLSyncTracking(void);
void T_GATEWAY_NAV_vSendMLBulkDeleteTracked(void);
void T_GATEWAY_NAV_vSendRemoteStartTrackedSync(void);
void T_GATEWAY_NAV_vSendCancelSyncView(BOOLEAN bRemoteOnLine);
void T_GATEWAY_NAV_vRequestRecvSyncRoute(U16 u16SyncCount);
