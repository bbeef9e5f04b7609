// The sonar processing task's own state and steps, shared by its modules
// (task and accumulators, the per-ping chain and pacing, the depth choice)
// and driven directly by the tests.
#pragma once

#include "LSVC/l_svc.h"
#include "layer_id.h"
#include "sonar/s_sonar.h"
#include "sonar/t_n_process.h"

// Slots of the per-beam state of the chain: beams 0-3 and the short transmit.
constexpr U32 PROCESS_SLOTS = 5;
constexpr U32 PROCESS_SLOT_SHORT_TX = 4;
// The slot of a beam the chain processes, or -1 (a beam it returns unprocessed).
int T_N_PROCESS_nSlot(BEAM Beam);

// How many history columns each ping of a beam is worth.
struct COLUMN_PACER {
  U32 u32ChartSpeed = 0;
  U32 su32PingCnt[4] = {};
  U32 su32ColumnCnt[4] = {};
  BOOLEAN bBeamSeq1[4] = {};
  BOOLEAN bBeamSeq2[4] = {};
  U32 u32Cycle = 0;
  BEAM LastBeam = 0;
  bool bFirstTime = true;
};
// One ping of beam B (0-3) at the effective chart speed: emits the new
// columns of B and the beam-cycle fill-ins of the other beams.
void T_N_PROCESS_vPaceColumns(COLUMN_PACER &pacer, BEAM B, U32 u32Speed, BOOLEAN bJigging, U8 u8Transducer,
                              void (*pfEmit)(S32 s32Columns, BEAM Beam, U8 u8Transducer));

struct PROCESS_STATE {
  BOOLEAN bSonarEnabled = TRUE;
  U32 u32SystemState = 0;
  U32 u32PlaybackMode = 0;
  BOOLEAN bReverseScroll = FALSE;
  BOOLEAN bPrepareForPlayback = FALSE;
  U32 u32RefillAccumulatorBeams = 0;
  BOOLEAN bRecordSonarActive = FALSE;
  BOOLEAN bSelectTvgView = TRUE;
  BOOLEAN bExpAverageSelect = FALSE;
  U32 u32ExpAverageFactor = 3;
  U32 au32ThresholdCntForExpAvg[4] = {};
  U8 u8FishIDCutOffThreshold50kHz = 80, u8FishIDCutOffThreshold83kHz = 100, u8FishIDCutOffThreshold200kHz = 160,
     u8FishIDCutOffThreshold455kHz = 255;
  U32 u32WaterType = 0;
  U32 u32FishSensitivity = 5;
  float fDepthAlarm = 0.0f, fRemoteDepthAlarm = 0.0f;
  float fLowerDepth = 0.0f;
  float fCurrentDepth = 0.0f;
  U32 u32SideScanFilter = 0;
  BOOLEAN bTerrainMode = FALSE;
  U32 u32SonarNetworkElementSelect = 0;
  LAYER_ID CurrentView = static_cast<LAYER_ID>(-2);
  BOOLEAN bJiggingModeOn = FALSE;
  U32 u32MSSState = 0;
  U32 u32MSSSweepState = 0;
  BEAM BeamSelected = 1;
  U32 u32SupportedBeams = 0;
  U32 u32LastProcessed2DBeam = 0;
  BOOLEAN bShutDown = FALSE;
  COLUMN_PACER Pacer;
  BEAM_DEPTH_HISTORY DepthHistory{1, 0, 0, 0, 0, 0, 0, 0};
  U32 u32LastPublishMs = 0;
  bool bPublishedOnce = false;
  // The millisecond clock (a test sets its own).
  U32 (*pfNowMs)(void) = nullptr;
};
extern PROCESS_STATE g_sProcess;

// Back to the state at load, accumulators, filters and trackers emptied (tests).
void T_N_PROCESS_vResetState(void);
// The task's start before it waits for the history: steps 1 to 5.
void T_N_PROCESS_vStart(void);
// One message of mailbox 9, released afterwards.
void T_N_PROCESS_vHandleMessage(RTXCMSG *pMsg);
// The task's items and subscriptions (its vRegisterDatabaseItems).
void T_N_PROCESS_vRegisterDatabaseItems(BOOLEAN bForceFactoryDefaults);
U32 T_N_PROCESS_u32NowMs(void);

// The per-ping chain.
void T_N_PROCESS_vProcessPing(PING_DESCRIPTOR *pPing);
void vFilterSonarData(PING_DESCRIPTOR *pReturn, U32 *pu32NoiseCutoff);
BOOLEAN bCheckAddColumns(BEAM Beam, U8 u8TransmitCycles, U8 u8Transducer);
void vAddNewColumns(U32 u32TimeStampMs, BEAM Beam, U8 u8Transducer);
// The running noise cut-off of a slot (tests).
float T_N_PROCESS_fNoiseCutoff(U32 u32Slot);

// The accumulators.
void vInitializeAccumulators(void);
void vPlaceInAccumulator(BEAM Beam, const PING_DESCRIPTOR *pPing, const FISH_TARGET_LIST *pFish, const U8 *pu8Samples);
void vOverwriteAccumulator(BEAM Beam, const PING_DESCRIPTOR *pPing);
void T_N_PROCESS_vSetPlaybackMode(U32 u32NewMode);

// The noise-too-high flags of beams 0-5 (set by T_N_PROCESS_vUpdateNoiseTooHighFlags).
constexpr U32 NOISE_FLAG_BEAMS = 6;
extern BOOLEAN bNoiseTooHighFlag[NOISE_FLAG_BEAMS];

// The depth choice.
float fSelectBestDepth(void);
// Round-trip samples of a depth at the speed of sound: ((U32)(2e6 d / c) + 13) / 26.
U32 T_N_PROCESS_u32DepthToSamples(float fDepthMetres);
