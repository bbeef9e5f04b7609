// The PC's sonar transceiver: an in-process model behind the device seam of
// h_coproc.h. It keeps the last programme written, plays its sequences one per
// read, in order, over and over, and answers each read with an echo block of
// the real layout: 4 bytes (the ping number), the sequence played, noise and
// echo samples of three byte-interleaved channels from a fixed scene (a
// bottom, two fish, noise; nothing but noise when every pulse is
// TXMODE_NONE), then the three converter words. The device exists while
// "dev/sonar0" exists in the board root.
#pragma once

#include "types.h"

// Converter readings (low 10 bits) for the following echo blocks.
void SONAR_MODEL_vSetConverterWords(U16 u16ExternalTemp, U16 u16TransducerTemp, U16 u16BatteryVoltage);
// The next read returns only this many bytes (a short read); 0 = none pending.
void SONAR_MODEL_vInjectShortRead(U32 u32Bytes);
// The next read fails with EIO.
void SONAR_MODEL_vInjectReadFailure(void);
// Pacing as the real transceiver (a ping takes as long as its echo): on by default.
void SONAR_MODEL_vSetPacing(BOOLEAN bOn);
// The number of programmes written and pings read so far.
U32 SONAR_MODEL_u32Programmes(void);
U32 SONAR_MODEL_u32Pings(void);
// Sample index of the bottom for a ping of u16Samples echo samples.
U32 SONAR_MODEL_u32BottomSample(U16 u16Samples);
void SONAR_MODEL_vReset(void);
