// The PC's sonar transceiver: an in-process model behind the device seam of
// dd_sonar.h. It keeps the last programme written and plays its sequences one
// per read, in order, over and over. Each read answers with an echo block of
// the real layout: 4 bytes (the ping number), the sequence played, the noise
// and echo samples of the three byte-interleaved channels, then the three
// converter words. The device exists while "dev/sonar0" exists in the board
// root.
//
// The echoes come from a scene, one step per transmitted ping (a read before
// the first programme moves nothing), deterministic: a bottom
// profile with its hardness (level and tail) and a second bottom at twice the
// depth, fish crossing the beam (arches), surface clutter, seabed, objects
// and their shadows on the side channels, and seeded noise. Levels are those
// the picture should show after the time-varied gain; the model adds the loss
// that the gain removes. A channel hears only the pulse that drove its
// element; a channel not enabled reads 0; a sequence whose pulses are all
// TXMODE_NONE, or a scene without a transducer, gives noise only. A read
// takes (noise + echo samples) x 26 us (at least 10 ms, the transceiver's
// shortest cycle) unless pacing is off.
//
// The scene is the file "dev/sonar0.scene" of the board root when the device
// is opened, else the default scene (SONAR_MODEL_pcDefaultScene). Its format,
// one directive per line, '#' to the end of a line is a comment, distances in
// metres, levels 0-255:
//
//   sound C                    speed of sound, m/s (1463)
//   seed N                     seed of the noise
//   noise FLOOR SPREAD         receiver noise, raw levels FLOOR..FLOOR+SPREAD
//   loop PINGS                 the scene repeats after PINGS pings (0: never)
//   transducer on|off          off: every channel reads noise only
//   converter EXT XDCR BATT    the three converter words (10 bits)
//   thermistor WORD|off        the transducer's temperature word (off: open, 0x3FF)
//   bottom PING DEPTH LEVEL TAIL   a point of the bottom profile (linear between points)
//   second FRACTION            level of the second bottom, as a fraction of the first
//   clutter DEPTH LEVEL        surface clutter over the first DEPTH metres
//   fish PING DEPTH LEVEL SPEED    a fish right under the boat at PING, moving
//                              SPEED metres per ping across the beam
//   seabed NEAR FAR            side channels: seabed level at the nadir and at the far range
//   object PING CHANNEL RANGE PINGS HEIGHT LEVEL   an object on side channel 1 or 2
//                              for PINGS pings, with its shadow behind it
//   fault READ empty|fail|short BYTES   what read number READ (from 1) does
//   pacing on|off
//   stop PINGS [SPEEDUP|hold]  every read after PINGS echo blocks is empty (a picture that stands still);
//                              with SPEEDUP the unit's clock then runs SPEEDUP times real time (1: real time),
//                              with hold it stands still (a test steps it)
//   trace FILE                 a line per programme and per ping, to FILE in the board root
//
// A line that cannot be understood is logged and skipped; the rest applies.
#pragma once

#include "types.h"

// The scene from text in the format above; FALSE when some line was skipped.
// The ping counter and the scripted reads start again.
BOOLEAN SONAR_MODEL_bSetScene(const char *pcText);
// The scene used without a scene file.
const char *SONAR_MODEL_pcDefaultScene(void);
// Converter readings (low 10 bits) for the following echo blocks.
void SONAR_MODEL_vSetConverterWords(U16 u16ExternalTemp, U16 u16TransducerTemp, U16 u16BatteryVoltage);
// The next read returns only this many bytes (a short read); 0 = none pending.
void SONAR_MODEL_vInjectShortRead(U32 u32Bytes);
// The next read fails with EIO.
void SONAR_MODEL_vInjectReadFailure(void);
// The next read returns nothing (0 bytes).
void SONAR_MODEL_vInjectEmptyRead(void);
// Pacing as the real transceiver (a ping takes as long as its echo).
void SONAR_MODEL_vSetPacing(BOOLEAN bOn);
// The number of programmes written and pings read since the last reset.
U32 SONAR_MODEL_u32Programmes(void);
U32 SONAR_MODEL_u32Pings(void);
// A programme received (0 the first of the last 256), with the number of
// pings read before it arrived; FALSE when it is not kept.
BOOLEAN SONAR_MODEL_bProgramme(U32 u32Index, U8 *pu8Programme187, U32 *pu32PingsBefore);
// The scene's bottom at ping u32Ping: its depth and its first echo sample.
float SONAR_MODEL_fBottomDepth(U32 u32Ping);
U32 SONAR_MODEL_u32BottomSample(U32 u32Ping);
// The u32Samples raw samples (receiver noise, echo and the loss that the gain
// removes, as in an echo block) that channel u32Channel (0 down, 1 and 2 the
// sides) hears at scene ping u32Ping from its own pulse of u32kHz and u8Cycles.
// For the fixture tools that record the scene.
void SONAR_MODEL_vChannelSamples(U32 u32Ping, U32 u32Channel, U32 u32kHz, U8 u8Cycles, U8 *pu8Out, U32 u32Samples);
// Back to the default scene, no programme, no pings.
void SONAR_MODEL_vReset(void);
