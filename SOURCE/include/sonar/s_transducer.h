// The transducers the unit works with: their capability table (name,
// frequency text, beams, sonar sources), the questions other modules ask of
// it, and the enable machinery that turns a transducer choice into the sonar
// views and menus.
#pragma once

#include "types.h"

// The sources of network sharing; 0 to 3 are the sonar sources.
typedef enum tag_NET_SOURCE_TYPE : U32 {
  SONAR_SOURCE_2D = 0,
  SONAR_SOURCE_PV = 1,  // down-looking imaging
  SONAR_SOURCE_FV = 2,  // side-looking imaging
  SONAR_SOURCE_360 = 3,
  TEMP_SOURCE = 4,
  GPS_SOURCE = 5,
  STATUS_SOURCE = 6,
  RADAR_SOURCE = 7,
  INVALID_SOURCE = 8,
} NET_SOURCE_TYPE;

// Transducer ids 0 to 18 are rows of the table; 0 is none or an unnamed one.
constexpr U32 TRANSDUCER_IDS = 19;
constexpr U8 TRANSDUCER_ANY = 255;  // in the enable tables: every transducer
constexpr U32 TRANSDUCER_ROTATING_360 = 16;

// Source (element) bits: bit n is source n.
constexpr U32 SONAR_ELEMENT_2D = 0x1, SONAR_ELEMENT_PV = 0x2, SONAR_ELEMENT_FV = 0x4, SONAR_ELEMENT_360 = 0x8;

// Beam mask bits.
constexpr U32 BEAM_MASK_200_DOWN = 0x1, BEAM_MASK_83_DOWN = 0x2, BEAM_MASK_50_DOWN = 0x4, BEAM_MASK_455_DOWN = 0x8,
              BEAM_MASK_455_QUAD_SIDE = 0x100, BEAM_MASK_455_SPANVIEW_SIDE = 0x200, BEAM_MASK_455_FV = 0x400,
              BEAM_MASK_800_FV = 0x800, BEAM_MASK_262_FV = 0x1000, BEAM_MASK_3D = 0x10000, BEAM_MASK_800_PV = 0x100000,
              BEAM_MASK_455_PV = 0x200000, BEAM_MASK_360 = 0x1000000;

// ---- Queries (any thread) ----------------------------------------------------------------

// The transducer last enabled for 2-D (index 0) or imaging (index 1).
U8 S_TRANSDUCER_u8CurrentTransducer(U8 u8Index);
// The deepest depth range of the current 2-D transducer (200 m at start).
float S_TRANSDUCER_fMaximumDepthRangeMetres(void);
// Written by the lower-range menus when they are enabled or removed.
void S_TRANSDUCER_vSetMaximumDepthRangeMetres(float fMetres);
U32 S_TRANSDUCER_u32GetBeamsForTransducer(U32 u32Transducer);
// The transducer's beams for one sonar source (0 to 3); any other source
// gives every beam.
U32 S_TRANSDUCER_u32GetBeamsForTransducerAndSource(U32 u32Transducer, U32 u32SonarType);
// The beams this unit can drive.
U32 S_TRANSDUCER_u32GetBeamsSupportedByModel(void);
// The transducer's beams that this unit can drive; 0 above id 18.
U32 S_TRANSDUCER_u32GetBeamsToDisplay(U32 u32Transducer);
// The transducer's 22-language name ("Unknown" above id 18).
const char *const *S_TRANSDUCER_pasGetTransducerName(U32 u32Transducer);
// The sources a transducer offers; 0 above id 18.
U32 S_TRANSDUCER_u32GetSonarSources(U32 u32Transducer);
// The frequencies of one source as text ("200/83", "455/800", "455", "NONE",
// ...), at most 7 characters; valid in the calling thread until its next call.
const char *S_TRANSDUCER_pbyteGetFrequencyString(U32 u32Transducer, U32 u32SonarType);
// The lowest id 1-18 whose beam mask is exactly this; 0 if none.
U8 S_TRANSDUCER_u8GetTransducerByCapability(U32 u32Capability);
BOOLEAN S_TRANSDUCER_bIsSupportedTransducer(U32 u32TransducerID);
// The selected transducer 'SSTS' is a down-looking imaging one (15, 17, 18),
// a side-looking imaging one (5, 9, 10, 16), the factory default 'SSTD'.
BOOLEAN S_TRANSDUCER_bIsPlumbvue(void);
BOOLEAN S_TRANSDUCER_bIsFlankvue(void);
BOOLEAN S_TRANSDUCER_bIsDefaultTransducer(void);
// The low-frequency beam 'CSFL' in hertz (83 kHz when it is not there).
U32 S_TRANSDUCER_u32LFBeamFrequencyHertz(void);

// A source's bit of an element selection (0 when clear); any other source
// gives the selection back unchanged.
U32 S_TRANSDUCER_u32GetElementBit(U32 u32SonarElementSelection, NET_SOURCE_TYPE eNetSourceType);
void S_TRANSDUCER_vSetElementBit(U32 *pu32SonarElementSelection, NET_SOURCE_TYPE eNetSourceType);
void S_TRANSDUCER_vUnsetElementBit(U32 *pu32SonarElementSelection, NET_SOURCE_TYPE eNetSourceType);

// ---- Enable machinery (the sonar history task's thread) ---------------------------------

// Connection change: every view and menu of the enable tables removed, and
// on the first connection the "Sonar" tab, the transducer selector and the
// hot menus of the sonar panes registered. With a transducer this begins a
// pass that S_TRANSDUCER_vCompositeEnable ends: the menu task is then sent
// only the menu items that changed over the pass.
void S_TRANSDUCER_vEnable(BOOLEAN bTransducerConnected);
// A linked unit's depth sensor came (TRUE) or went (FALSE): the "Remote Depth
// Alarm" item and the remote depth among the data boxes (the link's thread).
void S_TRANSDUCER_vRemoteDepthSensorFound(BOOLEAN bOnOffLine);
void S_TRANSDUCER_v2DEnable(const U8 u8RequestedTransducer);
void S_TRANSDUCER_vImagingEnable(const U8 u8RequestedTransducer);
void S_TRANSDUCER_vCompositeEnable(const U8 u8RequestedTransducer, const U32 u32RequestedTransducerElement);
void S_TRANSDUCER_vOrbvueEnable(const U8 u8RequestedTransducer);
void S_TRANSDUCER_vComposite360Enable(const U8 u8RequestedTransducer, const U32 u32RequestedTransducerElement);
