// The sonar engine's calls that other modules make: the speed alarm's keys and
// drawing, the ping record and its pool, the ping task's switches and state,
// and the transducer detection. The transducer table is in s_transducer.h,
// the transmit programmes and echo blocks in s_coproc.h.
#pragma once

#include <atomic>

#include "LSVC/l_svc.h"
#include "database/h_database.h"
#include "graphics/g_bitmap.h"
#include "keyboard/u_keyboard.h"
#include "sonar/s_transducer.h"
#include "types.h"
#include "view/u_view.h"

#include "sonar/s_speedalarm.h"

// ---- The ping task's network clients ----------------------------------------------------
void T_N_PING_vSetClientLost(BOOLEAN bLost);
BOOLEAN T_N_PING_bActiveClients(void);
// A network client uses this unit's source of that type.
BOOLEAN T_N_PING_bCheckActiveClientList(NET_SOURCE_TYPE eSource);
void T_N_PING_vReset2DAdvClients(void);

// ---- Pings ----------------------------------------------------------------------------
// Where a ping was taken: Mercator positions of 'ILON' and 'ILAT'.
typedef struct tag_SONAR_PING_LOCATION {
  BOOLEAN bPositionValid;
  S32 s32LongitudeMM;
  S32 s32LatitudeMM;
} SONAR_PING_LOCATION;

// The water: its type sets the speed of sound and the gain.
typedef enum tag_WATER_TYPE : U32 { WATER_FRESH = 0, WATER_SALT_DEEP = 1, WATER_SALT_SHALLOW = 2 } WATER_TYPE;

// Samples of one ping at most (the room of a descriptor's sample buffers).
constexpr U32 SONAR_MAX_SAMPLES = 55000;

// A beam of the transducer: 0 low-frequency down, 1 200-kHz down, 2 and 3 the
// imaging channels, 4 the 360 sonar, 255 none.
typedef U8 BEAM;
constexpr BEAM BEAM_LOW_FREQUENCY = 0, BEAM_200KHZ = 1, BEAM_IMAGING_1 = 2, BEAM_IMAGING_2 = 3, BEAM_NONE = 255;

// Sample i of a ping lies i x 26 us after the transmit.
constexpr U32 SONAR_SAMPLE_PERIOD_US = 26;
// The speed of sound in water (m/s) of every conversion between depth and
// samples: 1463 fresh, 1500 salt water.
extern std::atomic<U32> g_u32SpeedOfSoundInWater;
// The samples of the two-way travel to a depth, rounded: (floor(2,000,000 d / c) + 13) / 26.
U16 S_SONAR_u16DepthToSamples(float fDepthMetres);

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

// Command 5 to mailbox 35: three descriptors processed together.
typedef struct tag_TRIPLE_PING_MESSAGE {
  GENERIC_MESSAGE Header;
  PING_DESCRIPTOR *apReturnDescriptor[3];
  BOOLEAN bBlankPing;
} TRIPLE_PING_MESSAGE;

// Command 6 to mailbox 9: the beam's picture advances by an empty column.
typedef struct tag_MSG_BLANK_SCROLL_PING {
  GENERIC_MESSAGE Header;
  BEAM Beam;
  U32 u32TransmitFrequencyHertz;  // neither filled nor read
} MSG_BLANK_SCROLL_PING;

// Command 8 to mailbox 9: the playback mode ('CPSP') changed.
typedef struct tag_MSG_NEW_PLAYBACK_STATE {
  GENERIC_MESSAGE Header;
  U32 u32NewPlaybackState;
} MSG_NEW_PLAYBACK_STATE;

// Of the current depth 'IDEP' and the ping state: the depth to listen to
// (written) and the depth to ping (returned), metres, each at least 2.1336.
float fLocalFindDepthToPing(float *pfDepthToListen);

// ---- The ping task ----------------------------------------------------------------------
// 'ISEN' (the sonar can be shown) from the playback flag, the network, the
// detected transducer and 'SSEN'.
void T_N_PING_vSetSonarViewEnable(void);
// A lower depth range (metres) that the display units show as below 2 ft, 1 m
// or 1 fathom is the automatic range.
BOOLEAN T_N_PING_bAutoDepthRange(float fLowerDepthSetting, UNIT_TYPE DepthUnits);
// The sources shown by this unit: 'ENPM' OR 'ELPM'.
U32 T_N_PING_u32GetSourcesSelectedByLocal(void);
// One step of the recorded-ping reader (task 60).
void T_N_PING_vRecordPlayback(void);

// ---- Switching the sonar types between this unit and the network -----------------------
// TRUE when this unit's transducer offers the type (0-3): the type is then
// pinged here ('ELPM'), no longer taken from the network ('ENPM').
BOOLEAN T_N_PING_vSwitchToLocalSonar(U32 u32SonarType);
// The type comes from the unit u32UnitId with that transducer.
void T_N_PING_vSwitchToNetworkSonar(U32 u32SonarType, U32 u32Transducer, U32 u32UnitId);
// Applies the choice that type u16SourceType comes from the unit whose MAC
// ends in u32SonarSource (low 24 bits; 0xFFFFFFFF none).
void T_N_PING_vUpdateSonarSource(U32 u32SonarSource, U16 u16SourceType);
// The type's saved settings to its live control items.
void T_N_PING_vUpdateLocalDatabaseItems(U32 u32SonarType);
// Each argument non-zero sets, zero clears its type's bit of 'ELPM'.
void T_N_PING_vSetPingBitMask(U32 u32Element2D, U32 u32ElementPV, U32 u32ElementFV, U32 u32Element360);
// The menu items of the 360 sweep views and of the 360 sonar's settings.
void vMenuPPIDisplay(BOOLEAN bRegister);
void vMenuSweepingSonarSettings(BOOLEAN bRegister);
// The bow-mounted head's settings: no deploy speed or depth, its own offset range.
void vMenuBowMounted360Offset(BOOLEAN bEnable);
// Nothing calls it; it does nothing.
void S_TRANSDUCER_vMenuPPINonPlaybackItems(BOOLEAN bEnable);
// The jigging items for the 2-D and imaging transducers in use.
void vMenuJigging(U32 u32Transducer2D, U32 u32TransducerImaging);
// The imaging frequency selector for an imaging transducer.
void vMenuSideScanFrequency(U32 u32TransducerAdv);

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
