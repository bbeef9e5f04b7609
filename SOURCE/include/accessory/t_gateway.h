// What tasks hand to the link with a second unit: one mailbox message whose id
// says what its payload is. The sender allocates message and payload with the
// program allocator; the receiver frees the payload, then releases the message.
#pragma once

#include "LSVC/l_svc.h"
#include "nmea/t_nmea.h"
#include "types.h"

typedef enum tag_GATEWAY_DATA_IDS : U32 {
  GW_NO_DATA = 0,
  GW_GGA_Data = 1,
  GW_GSA_Data = 2,
  GW_GSV_Data = 3,
  GW_RMC_Data = 4,
  GW_BP_Unit_OnOffLine = 5,
  GW_BP_Configuration = 6,
  GW_BP_Clear_History = 7,
  GW_BP_SelfTest_Data = 8,
  GW_BP_Sample_Data = 9,
  GW_BP_Trend_Data = 10,
  GW_DL_Unit_OnOffLine = 11,
  GW_DL_SyncConfig = 12,
  GW_DL_Unit1Config = 13,
  GW_DL_Unit6Config = 18,
  GW_DL_Command = 19,
  GW_DL_OpData = 20,
  GW_DL_Calyra = 21,
  GW_GN_NavData_Attn = 22,
  GW_GN_StorageStatus_Attn = 23,
  GW_TP_Sensor_OnOffLine = 24,
  GW_TP_Aux_Sensor_OnOffLine = 25,
  GW_TP_Cancel_Temp_Alarm = 26,
  GW_TP_Cancel_Aux_Temp_Alarm = 27,
  GW_TP_Cancel_Remote_Temp_Alarm = 28,
  GW_TP_Cancel_Remote_Aux_Temp_Alarm = 29,
  GW_DP_Sensor_OnOffLine = 30,
  GW_DP_Cancel_Depth_Alarm = 31,
  GW_DP_Cancel_Remote_Depth_Alarm = 32,
  GW_ND_NavData_Command = 33,        // U16 navigation command
  GW_ND_Storage_Update = 34,         // 1 byte, 0
  GW_ND_Storage_Request = 35,        // 1 byte, 0
  GW_WP_Add_Waypoint = 36,           // one WAYPOINT
  GW_WP_Edit_Waypoint = 37,          // old WAYPOINT, then the new one
  GW_WP_Delete_Waypoint = 38,        // one WAYPOINT
  GW_WP_Target_Waypoint = 39,        // one WAYPOINT
  GW_WP_Grid_Waypoint = 40,          // one WAYPOINT
  GW_WP_Add_Waypoint2_Current = 41,  // one WAYPOINT
  GW_WP_MOB_Waypoint = 42,           // one WAYPOINT
  GW_RT_Add_Route = 43,              // one ROUTE
  GW_RT_Modify_Route = 44,           // old ROUTE, then the new one (other points)
  GW_RT_Edit_Route = 45,             // old ROUTE, then the new one (same points)
  GW_RT_Delete_Route = 46,           // one ROUTE
  GW_RT_Travel_Route = 47,           // one ROUTE; 65,536 added to its count when reversed
  GW_ND_NavDataDelete_Command = 49,  // U32 delete command
  GW_ND_Erase_Meshlane = 50,        // not read
  GW_ND_Local_SyncStatus = 51,       // 1 byte: this unit synchronises
  GW_ND_Remote_SyncStatus = 52,      // 1 byte: the other unit synchronises
  GW_HDG_Data = 53,
  GW_HDT_Data = 54,
  GW_HDM_Data = 55,
  GW_ROT_Data = 56,
  GW_LAST_DATAID = 57,
} GATEWAY_DATA_IDS;

// The navigation commands of GW_ND_NavData_Command: a command in the low byte,
// or NDC_ROTATE_GRID in the high byte with the grid angle (whole degrees) in
// the low 7 bits.
typedef enum tag_NAVDATA_COMMANDS : U16 {
  NDC_CANCEL_MOB = 1,
  NDC_REMOVE_GRID = 2,
  NDC_REMOVE_TARGET = 3,
  NDC_CANCEL_NAVIGATION = 4,
  NDC_SKIP_WAYPOINT = 5,
  NDC_BLOCK_REMOTE_MENUS = 6,
  NDC_UNBLOCK_REMOTE_MENUS = 7,
  NDC_ROTATE_GRID = 0x8000,
} NAVDATA_COMMANDS;

// The delete command of GW_ND_NavDataDelete_Command.
constexpr U32 NDDC_DELETE_ALL_SHARED = 2;

typedef struct tag_GATEWAY_DATA_MESSAGE {
  GENERIC_MESSAGE Header;  // command CMD_ID_GATEWAY_DATA
  GATEWAY_DATA_IDS datatype;
  GPS_SOURCE_ID datasrc;  // the receiver of a GPS record; ID_INVALID otherwise
  U16 completioncode;     // 0 when sent; the link's answer to a waiting sender
  void *gwdata;           // the receiver frees it
} GATEWAY_DATA_MESSAGE;
