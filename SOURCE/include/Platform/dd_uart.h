// Serial ports: the device layer over termios. One reader thread per opened
// port moves received bytes into the port's 256-byte ring and signals its
// receive semaphore; the serial channel task is the one consumer.
#pragma once

#include <pthread.h>

#include <atomic>

#include "LSVC/l_svc.h"

constexpr int DD_UART_NUM_PORTS = 4;
constexpr U32 DD_UART_RING_SIZE = 256;

typedef struct UART_INFO_STD {
  const char *dev_name;        // platform path, opened under the board root
  int dev_handle;              // 0 or negative = not open
  SEMA receive_sema;           // signalled once per byte placed in the ring
  BOOLEAN xmit_enable;         // bytes are written only while TRUE
  pthread_t uart_read_thread;  // the reader thread, 0 = none
  std::atomic<U32> getidx;     // written only by the consumer
  std::atomic<U32> putidx;     // written only by the reader thread
  U8 qbuffer[DD_UART_RING_SIZE];
} UART_INFO;

extern UART_INFO uart_info[DD_UART_NUM_PORTS];

typedef struct {
  int baudrate;
  int baudbits;
} XLAT_BAUD;

void DD_UART_vInit(U8 u8Port);
void DD_UART_vChangeBaudRate(U8 u8Port, U32 u32BaudRate);
void DD_UART_vTxRxEnable(U8 u8Port, BOOLEAN bTxEnable, BOOLEAN bRxEnable);
void DD_UART_vSendByte(U8 u8Port, U8 u8Data);
U8 DD_UART_u8Getch(U8 u8Port);
BOOLEAN DD_UART_bRxCharAvail(U8 u8Port);
U32 DD_UART_u32FetchTxCount(U8 u8Port);
BOOLEAN DD_UART_bTxComplete(U8 u8Port);
BOOLEAN DD_UART_bIsTxShifterEmpty(U8 u8Port);
void DD_UART_vKill(U8 u8Port);

// Fixed answers kept for callers written for other boards.
U8 DD_UART_u8GetRxStatus(U8 u8Port);
BOOLEAN DD_UART_bTxBufferEmpty(U8 u8Port);
U32 DD_UART_u32ReadReceiveError(U8 u8Port);
BOOLEAN DD_UART_bIsRxIntEnabled(U8 u8Port);
