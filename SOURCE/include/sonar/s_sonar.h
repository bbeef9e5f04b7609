// The sonar engine's calls that other modules make: the speed alarm's keys and
// drawing, the transducer selection bits and the transducer detection.
#pragma once

#include "LSVC/l_svc.h"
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

// A beam of the transducer: 0 low-frequency down, 1 200-kHz down, 2 and 3 the
// imaging channels, 4 the 360 sonar, 255 none.
typedef U8 BEAM;

// ---- Fish targets -----------------------------------------------------------------------
// The limits a fish was judged by.
typedef struct tag_FISH_CRITERIA {
  U8 u8MinPeakAmplitude;
  U8 u8MaxPeakAmplitude;
  BOOLEAN bRemovedFish;
  U32 u32MinElongationUs;
  U32 u32MaxElongationUs;
  U32 u32ElongationUs;
} FISH_CRITERIA;

// One fish.
typedef struct tag_FISH_TARGET {
  U32 u32DepthInSamples;
  U8 u8Size;  // 0 small, 1 medium, 2 large
  U8 u8Peak;
  BEAM beam;
  BOOLEAN bIgnoreThisFish;
  BOOLEAN bIdPlusThisFish;
  FISH_CRITERIA criteria;
  struct tag_FISH_TARGET *pPreviousInstance;  // the same fish in an earlier column
} FISH_TARGET;

constexpr U32 FISH_TARGETS_PER_PING = 6;

// The fish of one ping; only the first u8NumberOfTargets entries count.
typedef struct tag_FISH_TARGET_LIST {
  U8 u8NumberOfTargets;
  BOOLEAN bSimulatedFishList;
  FISH_TARGET target[FISH_TARGETS_PER_PING];
} FISH_TARGET_LIST;

// One ping of the descriptor pool, its fields in the order of the unit's
// record. The sample buffers belong to the pool and hold SONAR_MAX_SAMPLES
// bytes each; they never change owner.
typedef struct tag_PING_DESCRIPTOR {
  BEAM Beam;  // 0-3 the transducer's beams, 4 the 360 sonar
  U8 u8AdcChannel;
  U8 u8TransmitCycles;
  U8 u8TransmitPower;
  U32 u32NumberOfSamples;
  U8 *pu8RawSonarData;
  U8 *pu8GainCorrectedData;
  BOOLEAN bSimulated;
  U32 u32SamplePeriodMicroSeconds;
  U16 u16MilliSecondsBetweenPings;
  U16 u16MilliSecondsBeforeNextPing;
  FISH_TARGET_LIST SimulatedFishList;
  SONAR_PING_LOCATION Location;
  float fDepthMetres;
  float fDepthOffsetFeet;
  U8 u8NoiseLevel;
  U8 u8PeakNoiseLevel;
  U8 u8Transducer;
  U32 u32TransmitFrequencyHertz;
  U32 u32TimeStampMilliSeconds;
  U8 u8BandwidthControl;
  U32 u32PingIndex;
  BOOLEAN bReversePing;    // played back in a reverse mode
  U32 u32PPIPositionInfo;  // the 360 sonar's head position, kept as it is
  BOOLEAN bIsLocal;        // handed to local processing by this unit's own ping cycles
} PING_DESCRIPTOR;

// The pool's free descriptors wait in queue 9 as PING_DESCRIPTOR pointers.
constexpr QUEUE Q_PING = 9;
constexpr U32 PING_POOL_DESCRIPTORS = 21;

// Command 4 to mailbox 9: a descriptor to process, which the processing task
// then returns to the pool.
typedef struct tag_PING_MESSAGE {
  GENERIC_MESSAGE Header;
  PING_DESCRIPTOR *pReturnDescriptor;
} PING_MESSAGE;

// Of the current depth 'IDEP' and the ping state: the depth to listen to
// (written) and the depth to ping (returned), metres, each at least 2.1336.
float fLocalFindDepthToPing(float *pfDepthToListen);

// ---- Switching the sonar types between this unit and the network -----------------------
// TRUE when this unit's transducer offers the type (0-3): the type is then
// pinged here ('ELPM'), no longer taken from the network ('ENPM').
BOOLEAN T_N_PING_vSwitchToLocalSonar(U32 u32SonarType);
// The type comes from the unit u32UnitId with that transducer.
void T_N_PING_vSwitchToNetworkSonar(U32 u32SonarType, U32 u32Transducer, U32 u32UnitId);
// The type's saved settings to its live control items.
void T_N_PING_vUpdateLocalDatabaseItems(U32 u32SonarType);
// The menu items of the 360 sweep views and of the 360 sonar's settings.
void vMenuPPIDisplay(BOOLEAN bRegister);
void vMenuSweepingSonarSettings(BOOLEAN bRegister);

// ---- Transducer names -------------------------------------------------------------------
// The transducer's 22-language name ("Unknown" above id 18).
const char *const *S_TRANSDUCER_pasGetTransducerName(U32 u32Transducer);
// Its frequencies for a sonar type as text ("50", "83/200", ..., "NONE").
const char *S_TRANSDUCER_pbyteGetFrequencyString(U32 u32Transducer, U32 u32SonarType);

// ---- Transducer detection ---------------------------------------------------------------
BOOLEAN S_DETECT_bTransducerConnected(void);

// Entries in the task table: the sonar processing task, the ping task and the recorded-ping
// playback task.
void T_N_PROCESS_vMain(void);
void T_N_PING_vMain(void);
void T_READ_RECORD_PINGDATA_vMain(void);
