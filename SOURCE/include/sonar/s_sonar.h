// The sonar engine's calls that other modules make: the speed alarm's keys and
// drawing, the transducer selection bits and the transducer detection.
#pragma once

#include "graphics/g_bitmap.h"
#include "keyboard/u_keyboard.h"
#include "types.h"
#include "view/u_view.h"

// ---- Speed alarm ----------------------------------------------------------------------
BOOLEAN S_SPEEDALARM_bHandleKeys(MSG_KEY_CHANGE *pMsg);
void S_SPEEDALARM_vRender(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);

// ---- Transducer selection ---------------------------------------------------------------
typedef enum tag_NET_SOURCE_TYPE : U32 {
  SONAR_SOURCE_2D = 0,
  SONAR_SOURCE_PV = 1,
  SONAR_SOURCE_FV = 2,
  SONAR_SOURCE_360 = 3,
  TEMP_SOURCE = 4,
  GPS_SOURCE = 5,
  STATUS_SOURCE = 6,
  RADAR_SOURCE = 7,
  INVALID_SOURCE = 8,
} NET_SOURCE_TYPE;
// The selection's bit for a sonar source (2-D 1, PV 2, FV 4, 360 8; 0 when
// clear); any other source gives the selection back unchanged.
U32 S_TRANSDUCER_u32GetElementBit(U32 u32SonarElementSelection, NET_SOURCE_TYPE eNetSourceType);

// Mask of the sonar types a transducer offers (bit 0 2-D, 1 down-looking,
// 2 side-looking, 3 360); 0 for an unknown one.
U32 S_TRANSDUCER_u32GetSonarSources(U32 u32Transducer);
// The transducer's beams for one sonar type (0 to 3).
U32 S_TRANSDUCER_u32GetBeamsForTransducerAndSource(U32 u32Transducer, U32 u32SonarType);
// The beams this unit's model can show.
U32 S_TRANSDUCER_u32GetBeamsSupportedByModel(void);

// ---- The ping task's network clients ----------------------------------------------------
void T_N_PING_vSetClientLost(BOOLEAN bLost);
BOOLEAN T_N_PING_bActiveClients(void);
void T_N_PING_vReset2DAdvClients(void);

// ---- Pings ----------------------------------------------------------------------------
// Where a ping was taken: Mercator positions of 'ILON' and 'ILAT'.
typedef struct tag_SONAR_PING_LOCATION {
  BOOLEAN bPositionValid;
  S32 s32LongitudeMM;
  S32 s32LatitudeMM;
} SONAR_PING_LOCATION;

// Samples of one ping at most (the room of a descriptor's sample buffers).
constexpr U32 SONAR_MAX_SAMPLES = 55000;

// One ping of the descriptor pool: the fields that the recording writer and the
// playback reader of the storage card use; the engine adds its own working
// fields when it is built. The sample buffers belong to the pool and hold
// SONAR_MAX_SAMPLES bytes each.
typedef struct tag_PING_DESCRIPTOR {
  U8 Beam;  // 0-3 the transducer's beams, 4 the 360 sonar
  U8 u8Transducer;
  U8 u8TransmitCycles;
  U8 u8TransmitPower;
  U8 u8NoiseLevel;
  U8 u8PeakNoiseLevel;
  BOOLEAN bSimulated;
  BOOLEAN bReversePing;  // played back in a reverse mode
  U32 u32TransmitFrequencyHertz;
  U32 u32SamplePeriodMicroSeconds;
  U32 u32NumberOfSamples;
  U32 u32TimeStampMilliSeconds;
  U32 u32PingIndex;
  U32 u32PPIPositionInfo;  // the 360 sonar's head position, kept as it is
  SONAR_PING_LOCATION Location;
  U8 *pu8RawSonarData;
  U8 *pu8GainCorrectedData;
} PING_DESCRIPTOR;

// ---- Transducer detection ---------------------------------------------------------------
BOOLEAN S_DETECT_bTransducerConnected(void);

// Entries in the task table: the sonar processing task, the ping task and the recorded-ping
// playback task.
void T_N_PROCESS_vMain(void);
void T_N_PING_vMain(void);
void T_READ_RECORD_PINGDATA_vMain(void);
