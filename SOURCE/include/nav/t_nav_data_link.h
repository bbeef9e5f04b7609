// Navigation data over the PC link: records cut into blocks without regard to
// their boundaries, collected again one at a time.
#pragma once

#include "nav/t_nav_data_records.h"
#include "types.h"

// The size of the blocks the PC link moves.
constexpr U32 NAV_DATA_LINK_BLOCK = 1024;

// Receives each record completed from the blocks: header and body as they
// came (big-endian), u32Length bytes.
typedef void (*NAV_DATA_RECORD_SINK)(U8 *pu8Record, U32 u32Length, void *pParam);

// The record being collected: its bytes so far in a buffer of
// NAV_DATA_TRACK_RECORD_SIZE bytes, the bytes still to come (0 between
// records, -1 while its header is incomplete).
typedef struct tag_NAV_DATA_REASSEMBLY {
  U8 *pu8Buffer;
  S32 nPosition;
  S32 nExpecting;
} NAV_DATA_REASSEMBLY;

// Consumes one block. A header may be split across blocks. A header of size 0
// that is not a version-3 track's, or of a size shorter than itself, ends the
// block where its record would start (the rest is padding); the next block
// starts a new record at its first byte.
void T_NAV_DATA_vReassembleBlock(NAV_DATA_REASSEMBLY *pState, const U8 *pu8Block, U32 u32BlockLength,
                                 NAV_DATA_RECORD_SINK pfnSink, void *pParam);
