// Serial channels: the requests of the serial channel task (task 2, 'TURT')
// and the client functions other tasks claim, release, re-rate and feed a
// channel with.
#pragma once

#include "LSVC/l_svc.h"
#include "types.h"

constexpr U8 UART_NUM_CHANNELS = 4;

// Command 50: change a channel's rate.
typedef struct tag_MSG_CHANGE_BAUD_RATE {
  GENERIC_MESSAGE Header;
  U32 baud_rate;
  U8 uart;
  BOOLEAN flag;  // verdict: TRUE accepted
} MSG_CHANGE_BAUD_RATE;

// Command 51: the owner gives a channel up.
typedef struct tag_MSG_DISCONNECT {
  GENERIC_MESSAGE Header;
  U8 channel;
  BOOLEAN flag;  // TRUE: fall back to 4800 baud, FALSE: to the channel's initial rate
} MSG_DISCONNECT;

// Command 52: claim a channel now (semaphore 0), take it over now (-1) or
// register a trigger character whose line takes it (any other semaphore,
// signalled on the take-over).
typedef struct tag_MSG_CAPTURE_CHANNEL {
  GENERIC_MESSAGE Header;
  U8 uart;
  U8 byteMatchCharacter;
  SEMA semaphore;
  BOOLEAN flag;  // verdict
} MSG_CAPTURE_CHANNEL;

constexpr SEMA UART_CLAIM_NOW = 0;
constexpr SEMA UART_TAKE_OVER_NOW = -1;

// Each posts its request to 'TURT' with mailbox priority 3 and returns TRUE;
// FALSE, sending nothing, for a port above 3 or while 'TURT' is not published.
BOOLEAN U_UART_bRegisterForChannel(U8 u8Port, U8 byteMatchChar, SEMA semaphore);
BOOLEAN U_UART_bAllocateChannel(U8 u8Port);
BOOLEAN U_UART_bReleaseChannel(U8 u8Port, BOOLEAN bForce4800);
BOOLEAN U_UART_bChangeBaudRate(U8 u8Port, U32 u32BaudRate);
// Puts the bytes into the port's transmit queue, waiting while it is full
// (the serial task empties it); FALSE for a port above 3.
BOOLEAN U_UART_bTransmitData(U8 u8Port, const char *pcData, int nSize);
