// Serial ports: set-up with a baud rate, line modes and the byte time.
#pragma once

#include "types.h"

enum UART_MODE : U32 {
  UART_OFF = 1,                   // transmit and receive off
  UART_HALF_DUPLEX_RECEIVE = 2,   // receive only
  UART_HALF_DUPLEX_TRANSMIT = 3,  // transmit only
  UART_FULL_DUPLEX = 4,           // both
};

// Opens and configures the port, receive only; returns the byte time in us (0 for baud 0).
U32 H_UART_u32Setup(U8 u8Port, U32 u32Baud, BOOLEAN bHalfDuplex);
U32 H_UART_u32SetBaudRate(U8 u8Port, U32 u32BaudRate);
void H_UART_vSetMode(U8 u8Port, UART_MODE mode);
void H_UART_vPutChar(U8 u8Port, U8 c);
U16 H_UART_u16FetchRx(U8 u8Port);
void H_UART_vShutdown(U8 u8Port);
