// The sonar transceiver's character device "/dev/sonar0": the layout of the
// transmit programme written to it and of the echo block read back, and the
// open/write/read/close seam (the same results as the system calls; on a PC an
// in-process model answers).
#pragma once

#include <cstddef>

#include "types.h"

enum COPROC_DATA_DIRECTION : U32 { COPROC_INVALID = 0, SEND_TO_COPROC = 1, RECEIVE_FROM_COPROC = 2 };
enum TXMODE : U8 { TXMODE_TIMER = 1, TXMODE_DMA = 2, TXMODE_NONE = 3 };
enum TXPOWER : U32 { TXPOWER_AUTO = 0, TXPOWER_LOW = 1, TXPOWER_MED = 2, TXPOWER_HI = 3 };
typedef U8 BEAM;

// Byte layout of the transmit programme (little-endian, no padding). The
// programme is handled as bytes at these offsets, never as a C++ struct.
constexpr size_t TX_PULSE_SIZE = 6;
constexpr size_t TX_PULSE_OFS_FREQ = 0;    // U16 kHz
constexpr size_t TX_PULSE_OFS_CYCLES = 2;  // U8
constexpr size_t TX_PULSE_OFS_MODE = 3;    // U8 TXMODE
constexpr size_t TX_PULSE_OFS_OUTPUT = 4;  // U8
constexpr size_t TX_PULSE_OFS_DUTY = 5;    // BOOLEAN
constexpr size_t TX_SEQUENCE_SIZE = 31;
constexpr size_t TX_SEQ_OFS_SAMPLES = 23;        // U16
constexpr size_t TX_SEQ_OFS_NOISE_SAMPLES = 25;  // U16
constexpr size_t TX_SEQ_OFS_RX_ENABLE = 29;      // U8
constexpr size_t MULTI_TX_SEQUENCES = 6;
constexpr size_t MULTI_TX_OFS_COUNT = 186;  // U8 u8NumberOfSequences
constexpr size_t MULTI_TX_SIZE = 187;
static_assert(MULTI_TX_SEQUENCES * TX_SEQUENCE_SIZE + 1 == MULTI_TX_SIZE, "programme layout");

// The echo block: 4 bytes, the sequence played, 3 interleaved channels of
// noise then echo samples, and the three converter words.
constexpr size_t ECHO_OFS_SEQUENCE = 4;
constexpr size_t ECHO_OFS_SAMPLES = 35;
constexpr size_t ECHO_TRAILER_SIZE = 6;
constexpr U32 COPROC_BLOCK_SIZE = 165191;

// open/write/read/close of the transceiver's character device, with the same
// results as the system calls. On a PC an in-process model answers.
int DD_SONAR_nOpen(const char *pcPlatformPath);
long DD_SONAR_nWrite(int nHandle, const U8 *pu8Data, size_t size);
long DD_SONAR_nRead(int nHandle, U8 *pu8Data, size_t size);
void DD_SONAR_vClose(int nHandle);
