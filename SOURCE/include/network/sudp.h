// Segmented UDP streams: messages cut into 1,040-byte datagrams (a 16-byte
// part header and 1,024 payload bytes), sent by task 56 and reassembled by
// task 55 for the clients registered on a port or multicast group.
#pragma once

#include <sys/socket.h>

#include "LSVC/l_svc.h"
#include "types.h"

constexpr U32 SUDP_PART_HEADER_SIZE = 16;
constexpr U32 SUDP_PAYLOAD = 1024;
constexpr U32 SUDP_DATAGRAM = SUDP_PART_HEADER_SIZE + SUDP_PAYLOAD;  // every part, the last one padded
constexpr U32 SUDP_MAX_MESSAGE = 262144;                             // the largest message reassembled
constexpr int SUDP_SLOTS = 10;
// Socket receive buffer of a slot: parts come back to back, so a whole
// largest message must fit while the task is busy.
constexpr int SUDP_RECEIVE_BUFFER = 4 * 1024 * 1024;

typedef struct tag_SUDP_PART_HEADER {
  U32 u32Sequence;  // the sender's message number
  U32 u32Index;     // part index, 0 first
  U32 u32Count;     // parts of the message
  U32 u32Length;    // bytes of the message
} SUDP_PART_HEADER;

void SUDP_vPutPartHeader(const SUDP_PART_HEADER *pHeader, U8 au8Wire[SUDP_PART_HEADER_SIZE]);
void SUDP_vGetPartHeader(const U8 au8Wire[SUDP_PART_HEADER_SIZE], SUDP_PART_HEADER *pHeader);

// Command 127 to mailbox 58.
typedef struct tag_MSG_SUDP_OUT_SEND {
  GENERIC_MESSAGE header;
  unsigned char *ucpMessage;  // a block of the program allocator; the send task frees it
  U32 u32MessageLength;
  U32 u32Address;  // IPv4 in network order
  U32 u32Port;
  U32 u32Raw;
  U32 u32MultiPacket;  // non-zero = in parts
} MSG_SUDP_OUT_SEND;

// Command 128 to mailbox 57.
typedef struct tag_MSG_SUDP_IN_REGISTER {
  GENERIC_MESSAGE header;
  U32 doRegister;
  U32 port;
  MBOX mailBox;
  U32 isRaw;
  U32 isMultiPacket;
  char mcastAddress[16];
} MSG_SUDP_IN_REGISTER;

// Command 129 to a raw client.
typedef struct tag_MSG_SUDP_IN_RECEIVE {
  GENERIC_MESSAGE header;
  unsigned char *cpMessageBody;  // the client frees it
  U32 u32MessageLength;
  U32 u32Port;
  char mcastAddress[16];
} MSG_SUDP_IN_RECEIVE;

typedef enum {
  SUDP_RECEIVE_WAIT_START = 0,
  SUDP_RECEIVE_READ_MESSAGE = 1,
  SUDP_RECEIVE_HAVE_MESSAGE = 2,
  SUDP_RECEIVE_NEW_MESSAGE = 3
} SUDP_RECEIVE_STATE_TYPE;

// The reassembly of one slot. Every part is checked against the first part
// of its message (count, length, index), and a map of the parts received
// lets only whole messages out: a duplicate never completes one.
typedef struct tag_SUDP_REASSEMBLY {
  SUDP_RECEIVE_STATE_TYPE state;
  unsigned char *messageBuffer;  // part count × 1,024 bytes
  U32 currentMessageSequenceNumber;
  U32 messageTotalPartsCount;
  U32 messageTotalSize;
  U32 packetCount;  // distinct parts received
  U8 au8Received[SUDP_MAX_MESSAGE / SUDP_PAYLOAD / 8];
} SUDP_REASSEMBLY;

void SUDP_vResetReassembly(SUDP_REASSEMBLY *pR);
// Takes one datagram; a complete message is handed back in *ppMessage (the
// caller's block from then on) with its length, and the answer is TRUE.
BOOLEAN SUDP_bReassemble(SUDP_REASSEMBLY *pR, const U8 *pu8Datagram, int nLength, unsigned char **ppMessage,
                         U32 *pu32Length);

// Sends a message in parts under one sequence number; answers 0.
S32 T_SUDP_OUT_s32SudpSend(unsigned char *message, int len, unsigned int messageSequenceNumber, int udpSocket,
                           struct sockaddr *destAddr);

// Tasks 55 (receive) and 56 (send).
void T_SUDP_IN_vMain(void);
void T_SUDP_OUT_vMain(void);
