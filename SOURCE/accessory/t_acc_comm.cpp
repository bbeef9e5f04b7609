// The accessory bus task: the only code on the bus line. It sends one request
// frame at a time, gathers the reply from the serial channel's receive ring
// and hands the completed request back to its sender.
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_queue.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "Platform/dd_uart_ctl.h"
#include "accessory/t_acc.h"
#include "accessory/u_hex.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "nmea/u_uart.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "t_acc_comm_private.h"

namespace {

constexpr U8 ACC_CHANNEL = 1;
constexpr QUEUE Q_RECEIVE_UART1 = 4;
constexpr unsigned long BUS_MODE_REQUEST = 0x5462;
constexpr U8 CR = 0x0D;
constexpr U8 LF = 0x0A;
// A function-3 reply carries 1 to 250 data bytes.
constexpr U32 MAX_DATA_DIGITS = 500;

int s_fd = -1;

S32 s32WaitRx(S32 s32Ticks) { return L_SEMA_WaitTicks(SEMA_QUEUE_RX1, s32Ticks) == 0 ? 0 : -1; }
void vSleep(S32 s32Ms) { L_CLOCK_Sleep(s32Ms); }
U32 u32Now(void) { return H_TICK_u32ReadFreeRunningTimerInMilliSeconds(); }

void vWriteDevice(const U8 *pu8Text, U32 u32Length) {
  if (s_fd < 0) return;
  U32 done = 0;
  while (done < u32Length) {
    const ssize_t n = write(s_fd, pu8Text + done, u32Length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      log_me("accessory bus: write failed: %s", strerror(errno));
      return;
    }
    done += static_cast<U32>(n);
  }
}

void vStore(U8 c) {
  acccomm::RX_STATE &rx = acccomm::s_rx;
  if (rx.u32Pos < ACC_COMM_TEXT_SIZE) rx.text[rx.u32Pos++] = c;
}

void vFatal(const char *pcText) {
  ERROR_error(__FILE__, __LINE__, pcText);
  U_RESET_vReset();
}

// The request sent, the reply gathered: the outcome.
ACC_COMM_ERROR eExchange(MSG_SEND_2_ACCESSORY *pMsg) {
  // A request the 512-character text cannot carry, or with no address, never
  // goes out.
  if (pMsg->pu8Transmit == nullptr || pMsg->u32TxCount == 0 || pMsg->u32TxCount > ACC_MAX_REQUEST_BYTES)
    return ERROR_NOT_SENT;
  // The reply may overwrite the request: the address is kept apart.
  const U8 u8Address = pMsg->pu8Transmit[0];
  U8 text[ACC_COMM_TEXT_SIZE];
  const U32 u32Length = T_ACC_COMM_u32FormatTx(pMsg->pu8Transmit, pMsg->u32TxCount, text);
  acccomm::g_seams.pfnWrite(text, u32Length);
  const U32 u32Start = acccomm::g_seams.pfnNowMs();
  for (;;) {
    const U32 u32Elapsed = H_TICK_u32ElapsedTime(u32Start, acccomm::g_seams.pfnNowMs());
    if (u32Elapsed >= ACC_COMM_EXCHANGE_MS) return ERROR_TIMEOUT;
    U16 u16Entry = 0;
    if (L_QUEUE_Get(Q_RECEIVE_UART1, &u16Entry) != 0) {
      const U32 u32Left = ACC_COMM_EXCHANGE_MS - u32Elapsed;
      const S32 s32Ticks = u32Left < static_cast<U32>(ACC_COMM_SILENCE_MS) ? static_cast<S32>(u32Left)
                                                                           : ACC_COMM_SILENCE_MS;
      if (acccomm::g_seams.pfnWaitRx(s32Ticks) != 0) return ERROR_TIMEOUT;
      continue;
    }
    ACC_COMM_ERROR outcome = ERROR_NO_ERROR;
    if (!T_ACC_COMM_bRxChar(u16Entry, &outcome)) continue;
    const ACC_COMM_ERROR result = T_ACC_COMM_vRxFinish(pMsg, u8Address, outcome);
    if (result != ERROR_BAD_ID) return result;
  }
}

// Whether a reply of this address answers the request still intact in
// pMsg: the request's function or its exception and, for a read, the byte
// count of the registers asked for, for a write, the registers written echoed.
bool bAnswersRequest(const MSG_SEND_2_ACCESSORY *pMsg, const U8 *pu8Digits, U32 u32Bytes) {
  const U8 *q = pMsg->pu8Transmit;
  if (q == nullptr || pMsg->u32TxCount < 6 || u32Bytes < 2) return true;
  U8 r[6] = {};
  U_HEX_v2Hex(pu8Digits, r, u32Bytes < sizeof r ? u32Bytes : sizeof r);
  if (r[1] == (q[1] | ACC_EXCEPTION_BIT)) return true;
  if (r[1] != q[1]) return false;
  if (q[1] == ACC_READ_HOLDING_REGISTERS) return u32Bytes >= 3 && r[2] == static_cast<U8>(2 * ((q[4] << 8) | q[5]));
  if (q[1] == ACC_PRESET_MULTIPLE_REGISTERS) return u32Bytes >= 6 && std::memcmp(r + 2, q + 2, 4) == 0;
  return true;
}

}  // namespace

namespace acccomm {
RX_STATE s_rx;
SEAMS g_seams = {s32WaitRx, vSleep, u32Now, vWriteDevice};

void vResetState(void) {
  s_rx = RX_STATE{};
  g_seams = SEAMS{s32WaitRx, vSleep, u32Now, vWriteDevice};
}
}  // namespace acccomm

U8 T_ACC_COMM_u8CalculateLRC(const U8 *pu8Bytes, U32 u32Count) {
  return static_cast<U8>(U_ACCESSORY_u32CalculateLRC(pu8Bytes, u32Count) & 0xFF);
}

U32 T_ACC_COMM_u32FormatTx(const U8 *pu8Bytes, U32 u32Count, U8 *pu8Text) {
  pu8Text[0] = ':';
  U_HEX_v2ASCII(pu8Bytes, pu8Text + 1, u32Count);
  const U8 u8Lrc = T_ACC_COMM_u8CalculateLRC(pu8Bytes, u32Count);
  U_HEX_v2ASCII(&u8Lrc, pu8Text + 1 + 2 * u32Count, 1);
  pu8Text[2 * u32Count + 3] = CR;
  pu8Text[2 * u32Count + 4] = LF;
  return 2 * u32Count + 5;
}

BOOLEAN T_ACC_COMM_bRxChar(U16 u16Entry, ACC_COMM_ERROR *pOutcome) {
  acccomm::RX_STATE &rx = acccomm::s_rx;
  const U8 c = static_cast<U8>(u16Entry & 0xFF);
  // Most characters of a reply are its data digits: they go straight in.
  if (rx.state == RECEIVING_DATA && U_HEX_kDigitValue[c] >= 0) {
    vStore(c);
    if (--rx.u32Count == 0) rx.state = RECEIVING_LRC_1;
    return FALSE;
  }
  if (c == ':') {
    rx.u32Pos = 0;
    rx.state = RECEIVING_UNIT_ID_1;
    return FALSE;
  }
  if (rx.state == RECEIVING_HEADER) return FALSE;
  if (c == CR) {
    if (rx.state == RECEIVING_TRAILER_1) {
      vStore(c);
      rx.state = RECEIVING_TRAILER_2;
    } else {
      rx.state = RECEIVING_HEADER;
    }
    return FALSE;
  }
  if (c == LF) {
    const bool bComplete = rx.state == RECEIVING_TRAILER_2;
    rx.state = RECEIVING_HEADER;
    if (!bComplete) return FALSE;
    *pOutcome = ERROR_NO_ERROR;
    return TRUE;
  }
  const S8 s8Value = U_HEX_kDigitValue[c];
  if (s8Value < 0) {
    rx.state = RECEIVING_HEADER;
    return FALSE;
  }
  const U8 v = static_cast<U8>(s8Value);
  switch (rx.state) {
    case RECEIVING_UNIT_ID_1:
      vStore(c);
      rx.u8Unit = v;
      rx.state = RECEIVING_UNIT_ID_2;
      break;
    case RECEIVING_UNIT_ID_2:
      vStore(c);
      rx.u8Unit = static_cast<U8>(rx.u8Unit * 16 + v);
      rx.state = RECEIVING_RESPONSE_CODE_1;
      break;
    case RECEIVING_RESPONSE_CODE_1:
      vStore(c);
      rx.u8Function = v;
      rx.state = RECEIVING_RESPONSE_CODE_2;
      break;
    case RECEIVING_RESPONSE_CODE_2:
      vStore(c);
      rx.u8Function = static_cast<U8>(rx.u8Function * 16 + v);
      if (rx.u8Function == ACC_READ_HOLDING_REGISTERS) {
        rx.state = RECEIVING_REGISTER_COUNT_1;
      } else if (rx.u8Function == ACC_PRESET_MULTIPLE_REGISTERS) {
        rx.u32Count = 8;
        rx.state = RECEIVING_DATA;
      } else if ((rx.u8Function & ACC_EXCEPTION_BIT) != 0) {
        rx.u32Count = 2;
        rx.state = RECEIVING_DATA;
      } else {
        rx.state = RECEIVING_HEADER;
      }
      break;
    case RECEIVING_REGISTER_COUNT_1:
      vStore(c);
      rx.u32Count = v;
      rx.state = RECEIVING_REGISTER_COUNT_2;
      break;
    case RECEIVING_REGISTER_COUNT_2:
      vStore(c);
      rx.u32Count = (rx.u32Count * 16 + v) * 2;
      rx.state = rx.u32Count >= 1 && rx.u32Count <= MAX_DATA_DIGITS ? RECEIVING_DATA : RECEIVING_HEADER;
      break;
    case RECEIVING_LRC_1:
      vStore(c);
      rx.state = RECEIVING_LRC_2;
      break;
    case RECEIVING_LRC_2:
      vStore(c);
      rx.state = RECEIVING_TRAILER_1;
      break;
    case RECEIVING_TRAILER_1:
    case RECEIVING_TRAILER_2:
      rx.state = RECEIVING_HEADER;
      break;
    default:
      rx.state = RECEIVING_HEADER;
      *pOutcome = ERROR_INTERNAL_ERROR;
      return TRUE;
  }
  return FALSE;
}

ACC_COMM_ERROR T_ACC_COMM_vRxFinish(MSG_SEND_2_ACCESSORY *pMsg, U8 u8RequestAddress, ACC_COMM_ERROR outcome) {
  if (outcome != ERROR_NO_ERROR) return outcome;
  const acccomm::RX_STATE &rx = acccomm::s_rx;
  const U8 *pEnd = static_cast<const U8 *>(std::memchr(rx.text, CR, rx.u32Pos));
  if (pEnd == nullptr || pEnd - rx.text < 2) return ERROR_INTERNAL_ERROR;
  const U32 u32Digits = static_cast<U32>(pEnd - rx.text);
  // The address is read from the text, so that a reply meant for another
  // request never touches the caller's buffer.
  U8 u8Unit = 0;
  U_HEX_v2Hex(rx.text, &u8Unit, 1);
  if (u8Unit == BROADCAST || u8Unit != u8RequestAddress) return ERROR_BAD_ID;
  // A late reply to an earlier request that timed out must not be taken for
  // this one's, or every later request would get the answer of the one before.
  if (!bAnswersRequest(pMsg, rx.text, u32Digits / 2)) return ERROR_BAD_ID;
  if ((u32Digits + 1) / 2 > pMsg->u32RxCount || pMsg->pu8Receive == nullptr) return ERROR_OVERRUN_ON_CONVERT;
  const U32 u32Bytes = u32Digits / 2;
  U_HEX_v2Hex(rx.text, pMsg->pu8Receive, u32Bytes);
  U8 u8Sum = 0;
  for (U32 i = 0; i < u32Bytes; ++i) u8Sum = static_cast<U8>(u8Sum + pMsg->pu8Receive[i]);
  return u8Sum == 0 ? ERROR_NO_ERROR : ERROR_LRC;
}

void T_ACC_COMM_vTxRx(MSG_SEND_2_ACCESSORY *pMsg) {
  const ACC_COMM_ERROR result = eExchange(pMsg);
  pMsg->error = result;
  L_MBOX_Send(pMsg->replyMailbox, &pMsg->header.msghdr, NORMAL_PRIORITY, 0);
  // The pause lets an accessory that answered turn its line around; after
  // silence there is nobody to wait for.
  if (result != ERROR_TIMEOUT && result != ERROR_NOT_SENT) acccomm::g_seams.pfnSleep(ACC_COMM_PAUSE_MS);
}

void T_ACC_COMM_vHandleMessage(GENERIC_MESSAGE *pMsg) {
  switch (pMsg->Cmd) {
    case CMD_ID_SEND_2_ACCESSORY:
      T_ACC_COMM_vTxRx(reinterpret_cast<MSG_SEND_2_ACCESSORY *>(pMsg));
      return;
    case CMD_ID_SHUTDOWN:
      U_UART_bReleaseChannel(ACC_CHANNEL, FALSE);
      break;
    default:
      break;
  }
  H_MEMORY_vDumpMail(pMsg);
}

void T_ACC_COMM_vInit(void) {
  if (H_DATABASE_bUpdateEverythingU32(FCID("TACC"), M_ACC_COMM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER))
    vFatal("Somebody else registered the Accessory Communications Task Maibox");
  U_UART_bAllocateChannel(ACC_CHANNEL);
  char acDevice[] = "/dev/ttyS0";
  acDevice[sizeof acDevice - 2] = static_cast<char>(acDevice[sizeof acDevice - 2] + ACC_CHANNEL);
  s_fd = DD_UART_nOpenBusPort(acDevice);
  if (s_fd < 0) vFatal("No Accessory port");
  struct termios tio;
  if (tcgetattr(s_fd, &tio) == 0) {
    tio.c_iflag = 0;
    tio.c_oflag = 0;
    tio.c_lflag = 0;
    tio.c_cflag = (tio.c_cflag & (CBAUD | CBAUDEX)) | CS8 | CREAD | CLOCAL;
    cfsetispeed(&tio, B115200);
    cfsetospeed(&tio, B115200);
    tcsetattr(s_fd, TCSANOW, &tio);
  } else {
    log_me("accessory bus: tcgetattr: %s", strerror(errno));
  }
  U8 u8BusMode = 1;
  if (DD_UART_nDriverControl(s_fd, BUS_MODE_REQUEST, &u8BusMode) != 0) vFatal("t_acc_comm error on ioctl");
}

void T_ACC_COMM_vMain(void) {
  T_ACC_COMM_vInit();
  for (;;) {
    L_SEMA_Wait(SEMA_MBOX_ACC_COMM);
    while (RTXCMSG *p = L_MBOX_Receive(M_ACC_COMM)) T_ACC_COMM_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
  }
}
