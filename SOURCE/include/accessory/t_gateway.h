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
  GW_HDG_Data = 53,
  GW_HDT_Data = 54,
  GW_HDM_Data = 55,
  GW_ROT_Data = 56,
  GW_LAST_DATAID = 57,
} GATEWAY_DATA_IDS;

typedef struct tag_GATEWAY_DATA_MESSAGE {
  GENERIC_MESSAGE Header;  // command CMD_ID_GATEWAY_DATA
  GATEWAY_DATA_IDS datatype;
  GPS_SOURCE_ID datasrc;  // the receiver of a GPS record; ID_INVALID otherwise
  U32 completioncode;
  void *gwdata;  // the receiver frees it
} GATEWAY_DATA_MESSAGE;
