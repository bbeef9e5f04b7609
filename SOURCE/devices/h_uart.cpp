// Serial ports: set-up, baud rate and line modes over the device layer.
#include "devices/h_uart.h"

#include "Platform/dd_uart.h"

namespace {
// Ten bit times per byte (start, 8 data, stop), in microseconds.
U32 u32ByteTime(U32 u32Baud) {
  // Both divisions round down: 115200 baud is 11520 bytes a second, giving 86 microseconds. Below
  // 10 baud the rate is 0, and so is the result.
  const U32 bytesPerSecond = u32Baud / 10;
  return bytesPerSecond == 0 ? 0 : 1000000u / bytesPerSecond;
}
}  // namespace

U32 H_UART_u32Setup(U8 u8Port, U32 u32Baud, BOOLEAN /*bHalfDuplex*/) {
  DD_UART_vInit(u8Port);
  // A baud rate of 0 skips the change and returns 0. The port starts with only its receiver on.
  if (u32Baud != 0) DD_UART_vChangeBaudRate(u8Port, u32Baud);
  DD_UART_vTxRxEnable(u8Port, FALSE, TRUE);
  return u32Baud == 0 ? 0 : u32ByteTime(u32Baud);
}

U32 H_UART_u32SetBaudRate(U8 u8Port, U32 u32BaudRate) {
  // Zero is refused before the port is touched.
  if (u32BaudRate == 0) return 0;
  DD_UART_vChangeBaudRate(u8Port, u32BaudRate);
  return u32ByteTime(u32BaudRate);
}

void H_UART_vSetMode(U8 u8Port, UART_MODE mode) {
  switch (mode) {
    case UART_OFF:
      DD_UART_vTxRxEnable(u8Port, FALSE, FALSE);
      break;
    case UART_HALF_DUPLEX_RECEIVE:
      DD_UART_vTxRxEnable(u8Port, FALSE, TRUE);
      break;
    case UART_HALF_DUPLEX_TRANSMIT:
      DD_UART_vTxRxEnable(u8Port, TRUE, FALSE);
      break;
    case UART_FULL_DUPLEX:
      DD_UART_vTxRxEnable(u8Port, TRUE, TRUE);
      break;
    default:
      // An unknown mode leaves both lines as they were.
      break;
  }
}

void H_UART_vPutChar(U8 u8Port, U8 c) {
  // Waits without a time limit or a sleep, so the caller is held until the transmit buffer is
  // empty.
  while (!DD_UART_bTxBufferEmpty(u8Port)) {
  }
  DD_UART_vSendByte(u8Port, c);
}

U16 H_UART_u16FetchRx(U8 u8Port) { return DD_UART_u8Getch(u8Port); }

void H_UART_vShutdown(U8 u8Port) { DD_UART_vKill(u8Port); }
