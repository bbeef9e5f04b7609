// Register requests to accessories on the serial bus: the request message the
// bus task serves, its outcome, and the client functions drivers build their
// reads and writes with. Registers are big-endian 16-bit words on the bus; a
// 32-bit value or a float takes two, the most significant half first.
#pragma once

#include "LSVC/l_svc.h"
#include "types.h"

// The outcome of one exchange on the bus.
enum ACC_COMM_ERROR : U32 {
  ERROR_TIMEOUT = 1,             // no reply (40 ms of silence, or 1 s of chatter)
  ERROR_LRC = 2,                 // the reply's check does not add up; its bytes are kept
  ERROR_BAD_CHR = 3,             // not produced
  ERROR_NO_TERMINATOR = 4,       // not produced
  ERROR_OVERRUN_ON_INPUT = 5,    // not produced
  ERROR_OVERRUN_ON_CONVERT = 6,  // the reply does not fit u32RxCount; the buffer is untouched
  ERROR_INTERNAL_ERROR = 7,      // the receiver was in no defined state
  ERROR_BAD_ID = 8,              // a reply from another address (the bus task waits on)
  ERROR_NO_ERROR = 9,            // a complete reply is in pu8Receive
  ERROR_NOT_SENT = 10,           // a request the bus cannot carry (empty, or over 253 bytes)
};

// Bus addresses, the first byte of every frame.
enum ACC_BUS_ADDRESS : U8 {
  BROADCAST = 0,
  BAROMETER_ADDRESS = 1,
  PELORA_ADDRESS = 2,  // wireless sonar
  GATEWAY_ADDRESS = 3,  // the link to a second unit
  DOWNRIGGER_ADDRESS = 4,
  SKYRELAY_ADDRESS = 5,  // satellite weather receiver
};

// Where a driver stands with its accessory. Value 8 is the driver's own:
// the gateway link locks out a version, the weather receiver syncs.
enum ACCESSORY_STATUS : U32 {
  ACCESSORY_FOUND = 1,
  ACCESSORY_NOT_FOUND = 2,
  ACCESSORY_PROGRAMMING = 3,
  ACCESSORY_READY = 4,
  ACCESSORY_FATAL_ERROR_REPROGRAMMING = 5,
  ACCESSORY_PROGRAMMING_SUCCESSFUL = 6,
  ACCESSORY_FATAL_ERROR_RESETING = 7,
  ACCESSORY_VERSION_LOCKOUT = 8,
  ACCESSORY_SYNC_IN_PROGRESS = 8,
};

// Modbus function codes of the frames.
constexpr U8 ACC_READ_HOLDING_REGISTERS = 0x03;
constexpr U8 ACC_PRESET_MULTIPLE_REGISTERS = 0x10;
constexpr U8 ACC_EXCEPTION_BIT = 0x80;

// Exception codes of an exception reply (byte 2).
enum ACC_EXCEPTION_CODE : U8 {
  ERROR_ILLEGAL_FUNCTION = 1,
  ERROR_ILLEGAL_DATA_ADDRESS = 2,
  ERROR_ILLEGAL_DATA_VALUE = 3,
  ERROR_SLAVE_DEVICE_ERROR = 4,
  ACKNOWLEDGE = 5,
  SLAVE_BUSY = 6,
};

// The registers every accessory answers.
enum ACC_REGISTER : U16 {
  REG_UNIT_TYPE = 0,
  REG_HARDWARE_VERSION = 1,
  REG_SOFTWARE_VERSION = 2,
  REG_ADDRESS = 3,
  REG_ATTENTION = 4,
  REG_PROGRAM_MODE = 5,
  REG_ERROR_CODE = 6,
  REG_RESET = 7,
  REG_ASCII_ID_START = 8,
  REG_ASCII_ID_END = 13,
  REG_CODE_BLOCK = 16,
};
constexpr U32 ASCII_ID_LENGTH = 12;
constexpr U16 ACC_RESET_VALUE = 0xA5;

// How the 16-bit words of a byte image are laid into registers.
enum DESTINATION_ENDIAN_MODE : U32 {
  DESTINATION_BIG_ENDIAN = 1,
  DESTINATION_LITTLE_ENDIAN = 2,
};

// Request and reply (command CMD_ID_SEND_2_ACCESSORY). Message and buffers
// belong to the sender; the bus task fills error and pu8Receive and returns the
// message to replyMailbox with mailbox priority 3.
typedef struct tag_MSG_SEND_2_ACCESSORY {
  GENERIC_MESSAGE header;
  U8 *pu8Transmit;  // the binary request, address byte first, without its LRC
  U32 u32TxCount;
  U8 *pu8Receive;   // the binary reply with its LRC byte; may be pu8Transmit
  U32 u32RxCount;   // capacity of pu8Receive
  ACC_COMM_ERROR error;
  MBOX replyMailbox;
  U32 private1;  // the sender's tags, never read by the bus task
  U32 private2;
} MSG_SEND_2_ACCESSORY;

// The longest request the bus task's 512-character text carries.
constexpr U32 ACC_MAX_REQUEST_BYTES = 253;

// The bus task's mailbox ('TACC'); waits 8 ms at a time until it is published.
MBOX U_ACCESSORY_mboxFetchAccessoryTaskMailbox(void);
// Sends a read of nRegisters registers from u16StartRegister at u8Address; the
// one buffer (2n + 7 bytes, at least 3) holds the request and then the reply.
void U_ACCESSORY_vSendReceiveMessage(U32 u32ResponseCode1, U32 u32ResponseCode2, MBOX mboxAccessoryTask,
                                     MBOX mboxReply, U16 u16StartRegister, int nRegisters, U8 u8Address);
// A write frame of nRegisters registers for u8Address: address, function 16,
// register count and byte count filled; the start register (bytes 2, 3) and the
// registers are the caller's.
U8 *U_ACCESSORY_pu8GetTxMessageBuffer(int nRegisters, U8 u8Address);
void U_ACCESSORY_vInsertRegister(U8 *pu8Frame, int nIndex, U16 u16Value);
void U_ACCESSORY_vInsertRegister32(U8 *pu8Frame, int nIndex, U32 u32Value);
void U_ACCESSORY_vInsertRegisterFloat(U8 *pu8Frame, int nIndex, const float *pfValue);
// nWords 16-bit words of pu8Source into the frame from register nStart on;
// a little-endian destination has the two bytes of every word exchanged.
void U_ACCESSORY_vStuffBuffer(U8 *pu8Frame, const U8 *pu8Source, int nStart, int nWords,
                              DESTINATION_ENDIAN_MODE mode);
// Sends a write frame made by U_ACCESSORY_pu8GetTxMessageBuffer.
void U_ACCESSORY_vSendTransmitMessage(U8 *pu8Frame, U32 u32ResponseCode1, U32 u32ResponseCode2,
                                      MBOX mboxAccessoryTask, MBOX mboxReply);
// Sends a message the caller filled itself.
void U_ACCESSORY_vSend2Accessory(MSG_SEND_2_ACCESSORY *pMsg, MBOX mboxAccessoryTask, MBOX mboxReply);
// Frees a bus message with its frames; a reply read into the transmit frame
// is freed once.
void U_ACCESSORY_vFreeMessage(MSG_SEND_2_ACCESSORY *pMsg);
// TRUE for a complete reply that is no exception reply.
BOOLEAN U_ACCESSORY_bTransmitGood(const MSG_SEND_2_ACCESSORY *pMsg);
// Register nIndex (from the start register) of a read reply.
U16 U_ACCESSORY_vExtractRegister(const U8 *pu8Reply, int nIndex);
U32 U_ACCESSORY_vExtractRegister32(const U8 *pu8Reply, int nIndex);
float U_ACCESSORY_vExtractRegisterFloat(const U8 *pu8Reply, int nIndex);
// The two's complement of the 32-bit sum of the bytes; its low byte is a
// frame's LRC.
U32 U_ACCESSORY_u32CalculateLRC(const U8 *pu8Data, U32 u32Length);

// ---- Firmware download ------------------------------------------------------
// An image written into an accessory's code-block register (16) in numbered
// 33-register blocks after a switch to program mode (register 5 = 2); every
// step is tried three times. The engine runs in the driver's task: the driver
// starts it once and hands it every reply that carries its response code.

enum I_STATUS : U32 {
  SENDING_SWITCH_TO_PROGRAM_MODE = 1,
  SENDING_RECORD_0 = 2,
  SENDING_DATA = 3,
  SENDING_LAST_RECORD = 4,
};

enum E_STATUS : U32 {
  DOWNLOAD_RUNNING = 1,
  DOWNLOAD_FAIL = 2,
  DOWNLOAD_SUCCESS = 3,
};

// The download's control record: made by the start, released by the engine
// when the download ends.
typedef struct tag_ACCESSORY_CODE_UPDATE {
  MBOX mboxAccComm;
  MBOX mboxHost;
  const U8 *pu8CodeStart;
  const U8 *pu8Current;
  U32 u32FirstWord;  // sent in block 0, arranged for the destination
  U16 u16Sequence;
  I_STATUS eInternalStatus;
  U32 u32ImageSize;
  U32 u32BytesLeft;
  U8 u8AccessoryAddress;
  U32 u32RetryCount;
  U32 u32LastTransmitSize;
  U32 u32ResponseCode1;
  DESTINATION_ENDIAN_MODE eEndian;
} ACCESSORY_CODE_UPDATE;

// Starts a download of the image's u32ImageSize bytes to the accessory at
// u8Address (first word: U_ACCESSORY_u32CalculateLRC of those bytes); replies
// go to mboxHost with u32ResponseCode in private1. The handle to pass on.
void *U_ACCESSORY_pvStartCodeDownload(U8 u8Address, const U8 *pu8Image, U32 u32ImageSize, MBOX mboxHost,
                                      U32 u32FirstWord, U32 u32ResponseCode, DESTINATION_ENDIAN_MODE eEndian);
// Advances the download by one reply, which it releases with its buffer. On
// DOWNLOAD_FAIL and DOWNLOAD_SUCCESS the handle is released too. The 2-s wait
// after program mode and the 250-ms waits before a retry block the caller.
E_STATUS U_ACCESSORY_eProcessProgramming(void *pvHandle, MSG_SEND_2_ACCESSORY *pMsg);
