// The serial channel task: owns the four serial ports, moves received bytes
// into the owner's receive queue and queued bytes out to the driver, and
// shares a port between protocols by the first character of a line.
#include <cstring>

#include "LSVC/l_mbox.h"
#include "LSVC/l_queue.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_utils.h"
#include "Platform/dd_uart.h"
#include "database/h_database.h"
#include "devices/h_uart.h"
#include "mbox_id.h"
#include "nmea/t_nmea.h"
#include "nmea/u_uart.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_uart_private.h"

namespace {

constexpr S32 INIT_PERIOD_MS = 800;
constexpr U8 CR = 13;
constexpr U8 LF = 10;

TIMER_INFO *s_pInitTimer = nullptr;

constexpr CHANNEL_CONTROL kInitialTable[4] = {
    {0, 0, 38400, nullptr, TRUE, FALSE, FALSE, 38400, 1, 2, SEMA_QUEUE_TX0, SEMA_QUEUE_RX0},
    {0, 0, 115200, nullptr, TRUE, FALSE, TRUE, 115200, 3, 4, SEMA_QUEUE_TX1, SEMA_QUEUE_RX1},
    {0, 0, 4800, nullptr, TRUE, FALSE, FALSE, 4800, 5, 6, SEMA_QUEUE_TX2, SEMA_QUEUE_RX2},
    {0, 0, 4800, nullptr, TRUE, FALSE, FALSE, 4800, 7, 8, SEMA_QUEUE_TX3, SEMA_QUEUE_RX3},
};

bool bIsLineEnd(U8 c) { return c == CR || c == LF; }

// The turnaround callbacks of the four fine timers (the timer service calls
// a function without arguments).
void vTurnAround0(void) { T_UART_vHandleLineTurnAround(0); }
void vTurnAround1(void) { T_UART_vHandleLineTurnAround(1); }
void vTurnAround2(void) { T_UART_vHandleLineTurnAround(2); }
void vTurnAround3(void) { T_UART_vHandleLineTurnAround(3); }
void (*const kTurnAround[4])(void) = {vTurnAround0, vTurnAround1, vTurnAround2, vTurnAround3};

void vArmTurnAround(U8 u8Port) {
  const CHANNEL_CONTROL &c = uarttask::s_sControl[u8Port];
  const S32 queued = L_QUEUE_Inquire(c.queueTransmit);
  const U32 bytes = static_cast<U32>(queued > 0 ? queued : 0) + DD_UART_u32FetchTxCount(u8Port);
  H_TICK_vSetFineTimer(u8Port, c.u32CharacterTime * bytes / 200 + 1, kTurnAround[u8Port]);
}

void vPurge(const CHANNEL_CONTROL &c) {
  L_QUEUE_Purge(c.queueReceive);
  L_QUEUE_Purge(c.queueTransmit);
}

void vPutReceived(const CHANNEL_CONTROL &c, U8 byte) {
  const U16 element = byte;
  // A full queue loses this byte; the channel goes on.
  L_QUEUE_Put(c.queueReceive, &element);
}

void vFreeLocks(CHANNEL_CONTROL &c) {
  while (c.pConditionalList != nullptr) {
    CONDITIONAL_CHANNEL_LOCK *p = c.pConditionalList;
    c.pConditionalList = p->pNext;
    H_MEMORY_vFree(p);
  }
}

void vSetRate(U8 u8Port, U32 u32Rate) {
  CHANNEL_CONTROL &c = uarttask::s_sControl[u8Port];
  c.u32CurrentBaudrate = u32Rate;
  c.u32CharacterTime = H_UART_u32SetBaudRate(u8Port, u32Rate);
}

void vHandleBaudRateChange(MSG_CHANGE_BAUD_RATE *m) {
  m->flag = FALSE;
  if (m->uart > 3) return;
  CHANNEL_CONTROL &c = uarttask::s_sControl[m->uart];
  if (c.taskOwner != 0 && c.taskOwner != m->Header.msghdr.task) return;
  m->flag = TRUE;
  if (m->baud_rate != c.u32CurrentBaudrate) vSetRate(m->uart, m->baud_rate);
}

void vDisconnectChannel(MSG_DISCONNECT *m) {
  if (m->channel > 3) return;
  CHANNEL_CONTROL &c = uarttask::s_sControl[m->channel];
  if (c.taskOwner == 0 || c.taskOwner != m->Header.msghdr.task) return;
  c.taskOwner = 0;
  vSetRate(m->channel, m->flag ? 4800 : c.u32InitialBaudRate);
  c.bFindInitialCR = TRUE;
  c.bLastCharCR = FALSE;
}

void vHandleChannelCapture(MSG_CAPTURE_CHANNEL *m) {
  m->flag = FALSE;
  if (m->uart > 3) return;
  CHANNEL_CONTROL &c = uarttask::s_sControl[m->uart];
  const TASK sender = m->Header.msghdr.task;
  switch (m->semaphore) {
    case UART_CLAIM_NOW:
      if (c.taskOwner == 0 || (c.taskOwner == sender && c.pConditionalList == nullptr)) {
        c.taskOwner = sender;
        c.bFindInitialCR = FALSE;
        m->flag = TRUE;
      }
      return;
    case UART_TAKE_OVER_NOW:
      c.taskOwner = sender;
      c.bFindInitialCR = FALSE;
      m->flag = TRUE;
      return;
    default: {
      if (c.taskOwner != 0 && c.pConditionalList == nullptr) return;
      auto *lock = static_cast<CONDITIONAL_CHANNEL_LOCK *>(H_MEMORY_pvMalloc(sizeof(CONDITIONAL_CHANNEL_LOCK)));
      lock->cTriggerCharacter = m->byteMatchCharacter;
      lock->semaNotify = m->semaphore;
      lock->taskOwner = sender;
      lock->pNext = c.pConditionalList;
      c.pConditionalList = lock;
      m->flag = TRUE;
      return;
    }
  }
}

void vHandleShutdown(void) {
  for (U8 u8Port = 0; u8Port < 4; ++u8Port) {
    CHANNEL_CONTROL &c = uarttask::s_sControl[u8Port];
    H_TICK_vSetFineTimer(u8Port, 0, nullptr);
    H_UART_vShutdown(u8Port);
    c.taskOwner = 0;
    vFreeLocks(c);
  }
  uarttask::s_bShutdown = TRUE;
}

}  // namespace

namespace uarttask {
CHANNEL_CONTROL s_sControl[4];
BOOLEAN s_bInitPeriod = TRUE;
BOOLEAN s_bShutdown = FALSE;

void vResetState(void) {
  for (CHANNEL_CONTROL &c : s_sControl) vFreeLocks(c);
  std::memcpy(s_sControl, kInitialTable, sizeof s_sControl);
  for (CHANNEL_CONTROL &c : s_sControl) c.u32CharacterTime = 1000000u / (c.u32InitialBaudRate / 10);
  s_bInitPeriod = TRUE;
  s_bShutdown = FALSE;
  s_pInitTimer = nullptr;
}
}  // namespace uarttask

const SEMA g_aUartWaitList[] = {SEMA_RECEIVE_RDY_UART0,   SEMA_RECEIVE_RDY_UART1,  SEMA_TRANSMIT_RDY_UART0,
                                SEMA_TRANSMIT_RDY_UART1,  SEMA_QUEUE_TX0,          SEMA_QUEUE_TX1,
                                SEMA_HDTX0_COMPLETE,      SEMA_HDTX1_COMPLETE,     SEMA_FINE_TIMER0,
                                SEMA_FINE_TIMER1,         SEMA_MBOX_COM1A,         SEMA_RECEIVE_ERROR,
                                SEMA_RECEIVE_RDY_UART2,   SEMA_TRANSMIT_RDY_UART2, SEMA_QUEUE_TX2,
                                SEMA_HDTX2_COMPLETE,      SEMA_FINE_TIMER2,        SEMA_UART1_RECEIVE_ERROR,
                                SEMA_UART2_RECEIVE_ERROR, SEMA_RECEIVE_RDY_UART3,  SEMA_TRANSMIT_RDY_UART3,
                                SEMA_QUEUE_TX3,           SEMA_HDTX3_COMPLETE,     SEMA_FINE_TIMER3,
                                SEMA_UART3_RECEIVE_ERROR, SEMA_TIMER_UART_INIT,    0};

BOOLEAN T_UART_bChannelIsOwned(U8 u8Channel) {
  return u8Channel < 4 && uarttask::s_sControl[u8Channel].taskOwner != 0 ? TRUE : FALSE;
}

int T_UART_nGetQueue(U8 u8Channel, BOOLEAN bTxNotRx) {
  if (u8Channel > 3) return -1;
  const CHANNEL_CONTROL &c = uarttask::s_sControl[u8Channel];
  return bTxNotRx ? c.queueTransmit : c.queueReceive;
}

void T_UART_vInit(void) {
  uarttask::vResetState();
  if (H_DATABASE_bUpdateEverythingU32(FCID("TURT"), M_COM1A, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER))
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the UART Task Mailbox");
  for (U8 u8Port = 0; u8Port < 4; ++u8Port) {
    CHANNEL_CONTROL &c = uarttask::s_sControl[u8Port];
    L_QUEUE_DefineSema(c.queueTransmit, c.semaTransmit, QNE);
    L_QUEUE_DefineSema(c.queueReceive, c.semaReceive, QNE);
    c.u32CharacterTime = H_UART_u32Setup(u8Port, c.u32InitialBaudRate, c.bHalfDuplex);
    if (!c.bHalfDuplex) H_UART_vSetMode(u8Port, UART_FULL_DUPLEX);
    vPurge(c);
    c.bFindInitialCR = TRUE;
  }
  s_pInitTimer = L_TIMER_Start(nullptr, INIT_PERIOD_MS, 0, SEMA_TIMER_UART_INIT);
  if (s_pInitTimer == nullptr) ERROR_error(__FILE__, __LINE__, "No TImers");
}

void T_UART_vHandleReceive(U8 u8Port) {
  if (u8Port > 3) return;
  CHANNEL_CONTROL &c = uarttask::s_sControl[u8Port];
  if (uarttask::s_bInitPeriod) {
    while (DD_UART_bRxCharAvail(u8Port)) H_UART_u16FetchRx(u8Port);
    return;
  }
  if (c.bFindInitialCR) {
    for (;;) {
      if (!DD_UART_bRxCharAvail(u8Port)) return;
      if (bIsLineEnd(static_cast<U8>(H_UART_u16FetchRx(u8Port)))) break;
    }
    c.bFindInitialCR = FALSE;
    c.bLastCharCR = TRUE;
  }
  while (DD_UART_bRxCharAvail(u8Port)) {
    const U8 byte = static_cast<U8>(H_UART_u16FetchRx(u8Port));
    if (c.taskOwner != 0) {
      vPutReceived(c, byte);
    } else if (c.bLastCharCR) {
      for (CONDITIONAL_CHANNEL_LOCK *p = c.pConditionalList; p != nullptr; p = p->pNext) {
        if (p->cTriggerCharacter != byte) continue;
        L_SEMA_Signal(p->semaNotify);
        vPutReceived(c, byte);
        c.taskOwner = p->taskOwner;
        break;
      }
    }
    c.bLastCharCR = bIsLineEnd(byte) ? TRUE : FALSE;
  }
}

void T_UART_vHandleTransmit(U8 u8Port) {
  if (u8Port > 3) return;
  CHANNEL_CONTROL &c = uarttask::s_sControl[u8Port];
  if (uarttask::s_bShutdown) {
    vPurge(c);
    return;
  }
  if (L_QUEUE_Inquire(c.queueTransmit) <= 0) return;
  if (c.bHalfDuplex) H_UART_vSetMode(u8Port, UART_HALF_DUPLEX_TRANSMIT);
  U8 byte = 0;
  while (DD_UART_bTxBufferEmpty(u8Port) && L_QUEUE_Get(c.queueTransmit, &byte) == 0) H_UART_vPutChar(u8Port, byte);
}

void T_UART_vHandleLineTurnAround(U8 u8Port) {
  if (u8Port > 3) return;
  const CHANNEL_CONTROL &c = uarttask::s_sControl[u8Port];
  if (DD_UART_bIsTxShifterEmpty(u8Port) && L_QUEUE_Inquire(c.queueTransmit) <= 0) {
    H_UART_vSetMode(u8Port, UART_HALF_DUPLEX_RECEIVE);
    return;
  }
  vArmTurnAround(u8Port);
}

void T_UART_vProcessError(U8 u8Port) {
  if (u8Port > 3 || DD_UART_u8GetRxStatus(u8Port) == 0) return;
  CHANNEL_CONTROL &c = uarttask::s_sControl[u8Port];
  c.u32CharacterTime = H_UART_u32Setup(u8Port, c.u32CurrentBaudrate, c.bHalfDuplex);
  if (!c.bHalfDuplex) H_UART_vSetMode(u8Port, UART_FULL_DUPLEX);
  vPurge(c);
  c.bLastCharCR = FALSE;
  c.bFindInitialCR = TRUE;
}

void T_UART_vHandleMessage(GENERIC_MESSAGE *pMsg) {
  switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
      vHandleShutdown();
      break;
    case CMD_ID_CHANGE_BAUD_RATE:
      vHandleBaudRateChange(reinterpret_cast<MSG_CHANGE_BAUD_RATE *>(pMsg));
      break;
    case CMD_ID_DISCONNECT:
      vDisconnectChannel(reinterpret_cast<MSG_DISCONNECT *>(pMsg));
      break;
    case CMD_ID_CAPTURE_CHANNEL:
      vHandleChannelCapture(reinterpret_cast<MSG_CAPTURE_CHANNEL *>(pMsg));
      break;
    default:
      break;
  }
  H_MEMORY_vDumpMail(pMsg);
}

void T_UART_vHandleSemaphore(SEMA sema) {
  switch (sema) {
    case SEMA_RECEIVE_RDY_UART0:
    case SEMA_RECEIVE_RDY_UART1:
    case SEMA_RECEIVE_RDY_UART2:
    case SEMA_RECEIVE_RDY_UART3:
      T_UART_vHandleReceive(static_cast<U8>((sema - SEMA_RECEIVE_RDY_UART0) / 2));
      break;
    case SEMA_TRANSMIT_RDY_UART0:
    case SEMA_TRANSMIT_RDY_UART1:
    case SEMA_TRANSMIT_RDY_UART2:
    case SEMA_TRANSMIT_RDY_UART3:
      T_UART_vHandleTransmit(static_cast<U8>((sema - SEMA_TRANSMIT_RDY_UART0) / 2));
      break;
    case SEMA_QUEUE_TX0:
    case SEMA_QUEUE_TX1:
    case SEMA_QUEUE_TX2:
    case SEMA_QUEUE_TX3:
      T_UART_vHandleTransmit(static_cast<U8>((sema - SEMA_QUEUE_TX0) / 2));
      break;
    case SEMA_RECEIVE_ERROR:
    case SEMA_UART1_RECEIVE_ERROR:
    case SEMA_UART2_RECEIVE_ERROR:
    case SEMA_UART3_RECEIVE_ERROR:
      T_UART_vProcessError(static_cast<U8>(sema - SEMA_RECEIVE_ERROR));
      break;
    case SEMA_FINE_TIMER0:
    case SEMA_FINE_TIMER1:
    case SEMA_FINE_TIMER2:
    case SEMA_FINE_TIMER3:
      T_UART_vHandleLineTurnAround(static_cast<U8>(sema - SEMA_FINE_TIMER0));
      break;
    case SEMA_HDTX0_COMPLETE:
    case SEMA_HDTX1_COMPLETE:
    case SEMA_HDTX2_COMPLETE:
    case SEMA_HDTX3_COMPLETE:
      vArmTurnAround(static_cast<U8>(sema - SEMA_HDTX0_COMPLETE));
      break;
    case SEMA_MBOX_COM1A:
      while (RTXCMSG *p = L_MBOX_Receive(M_COM1A)) T_UART_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
      break;
    case SEMA_TIMER_UART_INIT:
      uarttask::s_bInitPeriod = FALSE;
      if (s_pInitTimer != nullptr) {
        L_TIMER_Stop(s_pInitTimer);
        L_TIMER_Release(s_pInitTimer);
        s_pInitTimer = nullptr;
      }
      break;
    default:
      break;
  }
}

void T_UART_vMain(void) {
  T_UART_vInit();
  for (;;) T_UART_vHandleSemaphore(L_SEMA_WaitMultiple(g_aUartWaitList));
}
