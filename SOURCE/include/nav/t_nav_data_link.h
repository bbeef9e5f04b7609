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

// ---- Sending -------------------------------------------------------------------------

// The parts of a stream of records, in their order.
typedef enum tag_FILL_BUFFER_STATE {
  FBS_DONE = 0,
  FBS_TRACKS = 1,
  FBS_WAYPOINTS = 2,
  FBS_ROUTES = 3,
  FBS_WAKELINES = 4
} FILL_BUFFER_STATE;

// Starts a stream at the part given: a staging buffer for one record, and one
// level of RES_NAV_DATA taken (waiting), which the fill call that returns 0
// gives back. One stream runs at a time.
void T_NAV_DATA_vFillBufferStart(FILL_BUFFER_STATE eFirst);
// Starts the PC-link send: the stream from the saved tracks on.
void T_NAV_DATA_vFillBufferInit(void);
// The next part of the stream of the own tables into a buffer of
// NAV_DATA_LINK_BLOCK bytes: saved tracks in use, then waypoint and group
// slots (temporary waypoints never), then routes in use, each record in its
// big-endian form. Returns the bytes written, NAV_DATA_LINK_BLOCK except in the
// last part; 0 once the stream is finished, and that call ends the stream.
U32 T_NAV_DATA_u32FillBufferSegment(U8 *pu8Buffer, void *pParam);
// The same without group slots: waypoints only, an icon above 30 sent as 0
// and the hidden flag cleared.
U32 T_NAV_DATA_u32FillNoGroupBufferSegment(U8 *pu8Buffer, void *pParam);
// The same from a data space (waypoint slots and routes).
U32 T_NAV_DATA_u32FillSelectedBufferSegment(NAV_DATA_SPACE *pData, U8 *pu8Buffer);
// Ends a stream before its end (the PC gave up): as a finished one is ended.
void T_NAV_DATA_vFillBufferAbandon(void);

// ---- Receiving -----------------------------------------------------------------------

// Starts a receive: RES_NAV_DATA is held until T_NAV_DATA_vSaveBufferFree.
// The records received are kept aside; the unit's data stays as it is until
// the transfer is known to have ended normally.
void T_NAV_DATA_vSaveBufferInit(void);
// One block received (NAV_DATA_LINK_BLOCK bytes); u32Count 0 (the end of the
// transfer, whatever its outcome) does nothing.
void T_NAV_DATA_vSaveBufferSegment(U32 u32Count, U8 *pu8Buffer, void *pParam);
// The transfer ended normally: the ending replaces the unit's data with the
// records received.
void T_NAV_DATA_vSaveBufferCommit(void);
// Ends a receive. After a commit with at least one whole record, every
// navigation item of the unit is deleted and the records received are stored
// in the slots they name; otherwise (cancelled, given up, nothing received)
// the unit keeps its data. A record still open is dropped.
void T_NAV_DATA_vSaveBufferFree(void);
