// The serial channel task's client functions: requests posted to 'TURT', and
// bytes put straight into a channel's transmit queue.
#include "nmea/u_uart.h"

#include <cstring>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_queue.h"
#include "LSVC/l_task.h"
#include "database/h_database.h"
#include "nmea/t_nmea.h"
#include "runtime/h_memory.h"
#include "u_post.h"

namespace {

constexpr TASK UART_TASK = 2;

// The serial task's mailbox, or 0 while it is not published.
MBOX mboxUart(void) {
  U32 u32Mbox = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("TURT"), &u32Mbox, &bValid, nullptr) || !bValid) return 0;
  return static_cast<MBOX>(u32Mbox);
}

template <class MSG>
BOOLEAN bPost(CMD_ID cmd, const MSG &fill) {
  const MBOX mbox = mboxUart();
  return mbox == 0 ? FALSE : nmeapost::bPost(mbox, cmd, fill);
}

}  // namespace

BOOLEAN U_UART_bRegisterForChannel(U8 u8Port, U8 byteMatchChar, SEMA semaphore) {
  if (u8Port >= UART_NUM_CHANNELS) return FALSE;
  MSG_CAPTURE_CHANNEL m{};
  m.uart = u8Port;
  m.byteMatchCharacter = byteMatchChar;
  m.semaphore = semaphore;
  return bPost(CMD_ID_CAPTURE_CHANNEL, m);
}

BOOLEAN U_UART_bAllocateChannel(U8 u8Port) { return U_UART_bRegisterForChannel(u8Port, 0, UART_CLAIM_NOW); }

BOOLEAN U_UART_bReleaseChannel(U8 u8Port, BOOLEAN bForce4800) {
  if (u8Port >= UART_NUM_CHANNELS) return FALSE;
  MSG_DISCONNECT m{};
  m.channel = u8Port;
  m.flag = bForce4800;
  return bPost(CMD_ID_DISCONNECT, m);
}

BOOLEAN U_UART_bChangeBaudRate(U8 u8Port, U32 u32BaudRate) {
  if (u8Port >= UART_NUM_CHANNELS) return FALSE;
  MSG_CHANGE_BAUD_RATE m{};
  m.baud_rate = u32BaudRate;
  m.uart = u8Port;
  return bPost(CMD_ID_CHANGE_BAUD_RATE, m);
}

BOOLEAN U_UART_bTransmitData(U8 u8Port, const char *pcData, int nSize) {
  const int queue = T_UART_nGetQueue(u8Port, TRUE);
  if (queue < 0) return FALSE;
  const TASK self = L_TASK_GetID(0);
  const bool bInUartTask = self == UART_TASK;
  // Threads that are no task keep their scheduling as it is.
  const bool bStep = !bInUartTask && self >= 1 && self < 70;
  const S32 s32OwnPriority = bStep ? L_TASK_GetPriority(0) : 0;
  const S32 s32UartPriority = bStep ? L_TASK_GetPriority(UART_TASK) : 0;
  const bool bRaise = bStep && s32OwnPriority > 0 && s32UartPriority > 0 && s32OwnPriority > s32UartPriority;
  // Filling the queue runs a step more urgent than the serial task, so the
  // bytes of one call go in together.
  if (bRaise) L_TASK_SetPriority(0, s32UartPriority - 1);
  for (int i = 0; i < nSize; ++i) {
    const U8 byte = static_cast<U8>(pcData[i]);
    while (L_QUEUE_Put(queue, &byte) != 0) {
      if (bInUartTask) {
        T_UART_vHandleTransmit(u8Port);
      } else {
        // Below the serial task for a moment, so it can empty the queue.
        if (bStep) L_TASK_SetPriority(0, s32UartPriority + 1);
        L_CLOCK_Sleep(1);
        if (bRaise) L_TASK_SetPriority(0, s32UartPriority - 1);
      }
    }
  }
  if (bStep) L_TASK_SetPriority(0, s32OwnPriority);
  return TRUE;
}
