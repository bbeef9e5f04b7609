// The radar server task's state, shared by its scanner side and its service
// to other units (both run in the server task's thread only).
#pragma once

#include <cstdio>

#include "layer_id.h"
#include "radar/u_radar.h"
#include "types.h"

namespace radar_server {

struct SERVER_STATE {
  RADAR_STATE eRadarState = RADAR_STATE_NOT_PRESENT;
  U32 u32SystemState = 0;
  BOOLEAN bRadarMaster = TRUE;  // the first run-system message is always handled
  BOOLEAN bRunning = FALSE;
  BOOLEAN bRegistered = FALSE;
  BOOLEAN bFirstTime = TRUE;
  BOOLEAN bTransmissionOn = FALSE;
  BOOLEAN bTimedTransmissionOn = FALSE;
  BOOLEAN bSimulateRadarData = FALSE;
  FILE *pRadarPlaybackFile = nullptr;
  U32 u32RangeIdx = 0;
  float fRangeInNM = 0.125f;
  U32 u32MaxOperationRange = 13;
  U32 u32Gain = 128;
  U32 u32STC = 170;
  U32 u32FTC = 0;
  U32 u32IR = 0;
  U32 u32TriggerDelay = 166;
  U32 u32MainBangSuppression = 221;
  U32 u32HeadingLineAdjustment = 0;
  U32 u32CoarseTune = 0;
  U32 u32FineTune = 0;
  U32 u32SectorStart = 0;
  U32 u32SectorEnd = 0;
  BOOLEAN bSectorStartSet = FALSE;
  BOOLEAN bSectorEndSet = FALSE;
  float fParkDegree = 0.0f;
  U32 u32ParkPosition = 0;
  U32 u32TimedTransmissionOn = 30;
  U32 u32TimedTransmissionPause = 30;
  U32 u32ModelCode = 0;
  // A unit that never saw a scanner starts from the common model's tables,
  // not from zeros (no picture at gain 0).
  RADAR_DEFAULT_TABLE GainTable = s_GainTableDefaults_MDS9;
  RADAR_DEFAULT_TABLE STCTable = s_STCTableDefaults_MDS9;
  U32 SensorIP[4] = {0, 0, 0, 0};
  U32 SubnetMask[4] = {0, 0, 0, 0};
  int nSystemErrorMask = 0;
  int nImageErrorMask = 0;
  U32 u32RadarLastResponse = 0;
  U32 u32AutoTuneStartTime = 0;
  LAYER_ID eCurrentView = UNKNOWN_VIEW;
  U32 u32RadarMasterIP = 0;
  U32 u32RadarMulticastIpAddress = 0;
  S32 s32LastSweep = -1;
  void *pNetworkDestinations = nullptr;
};

extern SERVER_STATE s;

U32 u32NowSeconds(void);
void vCreateClientList(void);

}  // namespace radar_server
