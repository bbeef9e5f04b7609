// The serial channel task's channel table and handlers, for its tests.
#pragma once

#include "LSVC/l_svc.h"
#include "LSVC/l_timer.h"
#include "types.h"

typedef struct tag_CONDITIONAL_CHANNEL_LOCK {
  U8 cTriggerCharacter;
  SEMA semaNotify;
  TASK taskOwner;
  struct tag_CONDITIONAL_CHANNEL_LOCK *pNext;
} CONDITIONAL_CHANNEL_LOCK;

typedef struct tag_CHANNEL_CONTROL {
  TASK taskOwner;  // 0 = no owner
  U32 u32CharacterTime;
  U32 u32CurrentBaudrate;
  CONDITIONAL_CHANNEL_LOCK *pConditionalList;  // newest first
  BOOLEAN bFindInitialCR;
  BOOLEAN bLastCharCR;
  BOOLEAN bHalfDuplex;
  U32 u32InitialBaudRate;
  QUEUE queueTransmit;
  QUEUE queueReceive;
  SEMA semaTransmit;
  SEMA semaReceive;
} CHANNEL_CONTROL;

namespace uarttask {
extern CHANNEL_CONTROL s_sControl[4];
extern BOOLEAN s_bInitPeriod;
extern BOOLEAN s_bShutdown;
// The table, the locks and the statics back to the start of the program.
void vResetState(void);
}  // namespace uarttask

void T_UART_vInit(void);
// Handles one semaphore of the task's wait list.
void T_UART_vHandleSemaphore(SEMA sema);
void T_UART_vHandleMessage(GENERIC_MESSAGE *pMsg);
void T_UART_vHandleReceive(U8 u8Port);
void T_UART_vHandleLineTurnAround(U8 u8Port);
void T_UART_vProcessError(U8 u8Port);
// The wait list of the task's loop.
extern const SEMA g_aUartWaitList[];
