// The radar data task: sweeps from the server or the client into a polar
// buffer of 1,024 lines of 512 samples, a 1,024 by 1,024 picture every
// 500 ms, the blanked sector and the recordings.
#pragma once

#include "LSVC/l_svc.h"
#include "database/h_database.h"
#include "radar/u_radar_server.h"
#include "types.h"

constexpr RESOURCE RES_RADAR_SERVER = 88;
constexpr RESOURCE RES_RADAR_SERVER_TCP = 89;
constexpr RESOURCE RES_RADAR_DATA = 90;
constexpr RESOURCE RES_RADAR_CLIENT = 91;
constexpr U32 RADAR_IMAGE_SIZE = 1024;
constexpr U32 RADAR_MSG_DATA_WORDS = RADAR_SWEEP_DATA_ROOM / 4;  // 1,068

// Command 131: one sweep datagram for the picture.
typedef struct tag_MSG_RADAR_DATA {
  GENERIC_MESSAGE header;
  U32 u32Step;  // 4096 / sweeps per rotation
  U32 u32SweepPosition;
  U32 u32DataLen;  // bytes of the datagram in u32Data
  U32 u32SweepsPerRevolution;
  U32 u32SweepsPerPacket;
  U32 u32RangeIdx;
  U32 u32Gain;
  U32 u32Data[RADAR_MSG_DATA_WORDS];
} MSG_RADAR_DATA;

// The message of one sweep datagram (its header read into h) with the
// sender's range index and gain; the header's Cmd is left to the caller.
void U_RADAR_vFillRadarDataMessage(MSG_RADAR_DATA *pMsg, const U8 *pData, const RADAR_SWEEP_HEADER &h, U32 u32RangeIdx,
                                   U32 u32Gain);

// Command 132: the sector the scanner does not transmit in.
typedef struct tag_MSG_SECTOR_BLANK_DATA {
  GENERIC_MESSAGE header;
  U32 u32SectorBlankStart;
  U32 u32SectorBlankEnd;
} MSG_SECTOR_BLANK_DATA;

// ---- Recording records -----------------------------------------------------------
constexpr U32 RADAR_RECORD_SIZE = 4324;  // "CRDR" and the 4,320-byte message
constexpr U32 RADAR_RECORD_BODY = RADAR_RECORD_SIZE - 4;
// The record of a sweep message, little-endian.
void U_RADAR_vEncodeRecord(const MSG_RADAR_DATA *pMsg, U8 *pu8Record);
// The message of a record body (the 4,320 bytes behind "CRDR"); FALSE (one
// log line) for a data length above 4,272 or a range index above 16.
BOOLEAN U_RADAR_bDecodeRecordBody(const U8 *pu8Body, U32 u32Len, MSG_RADAR_DATA *pMsg);

// ---- The task ------------------------------------------------------------------
void T_RADAR_DATA_vInit(void);
void T_RADAR_DATA_vHandleMessage(RTXCMSG *pMsg);  // one message of mailbox 60, released here
void T_RADAR_DATA_vHandleTimer(void);
void T_RADAR_DATA_vHandleNewData(const MESSAGE_NEW_DATA *pMessage);
void T_RADAR_DATA_vProcessRadarData(const MSG_RADAR_DATA *pData);
// Appends the message's sweeps as control lines; a message whose length or
// sweeps do not fit the buffer is dropped with one log line.
void T_RADAR_DATA_vUpdateRadarData(const MSG_RADAR_DATA *pData);
void T_RADAR_DATA_vSetSectorBlank(U32 u32Start, U32 u32End);
void T_RADAR_DATA_vProcessSectorBlankData(void);
void T_RADAR_DATA_vGenerateRadarImageData(void);
void T_RADAR_DATA_vPrepareImageLayout(void);
void T_RADAR_DATA_vRadarRecord(const MSG_RADAR_DATA *pLine);
void T_RADAR_DATA_vHandleShutdown(void);
BOOLEAN T_RADAR_DATA_bCopyRadarData(U8 *pDataDestination);

// 512 entries: 65536 x cot(k / 4096 turn), entry 0 = 2^31.
extern const float *const fpTangentTable4096;

// What tests and the bench read back.
const U8 *T_RADAR_DATA_pu8SweepLine(U32 u32Line);
U8 *T_RADAR_DATA_pu8MutableSweepLine(U32 u32Line);
U8 T_RADAR_DATA_u8Pixel(U32 a, U32 b);
S32 T_RADAR_DATA_s32WaitingLines(void);
void T_RADAR_DATA_vClearAll(void);
BOOLEAN T_RADAR_DATA_bTimerRunning(void);
