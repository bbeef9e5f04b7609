// The wireless-remote task: follows the remote's dongle on an NMEA port
// through the messages the NMEA task relays (mailbox 71), publishes whether a
// dongle and a paired remote are there ('IBTD', 'IBTR'), sends its requests
// one at a time and repeats each every second until the dongle acknowledges
// it, and watches the remote's heartbeat. The remote's key events go to the
// key maps and their actions (t_btremote_keys.cpp).
#include <ctime>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "fcid.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "sensors/t_sensors.h"
#include "t_btremote_keys.h"
#include "t_btremote_private.h"
#include "u_sensor_common.h"

namespace btremote {

// Stays at not present until the first message arrives; T_BTREMOTE_vHandleRxMessage then sets
// idle, and the dongle's status reply replaces that with the real mode.
REMOTE_DONGLE_OP_MODE s_eDongleOpMode = DONGLE_OP_MODE_NOT_PRESENT;
// Second at which the dongle last sent a message of whatever type. 0 means there is nothing to
// watch, either because nothing has been heard yet or because the loss is already reported.
U32 s_u32LastBluetoothRemoteHB = 0;
// Battery byte of the last heartbeat. The gauge treats 0 as unknown and draws nothing.
U32 s_u32BatteryStatus = 0;
// Type and value of the request in progress. They are kept after sending so that the
// acknowledgement timer can send the same request again; there is one slot, so a new request
// replaces the old one.
REMOTE_MSG_TYPE s_eLastMsgType = BLUETOOTH_TYPE_NONE;
U8 s_u8LastValue = 0;
// Checksum the dongle reported for the request just sent. An acknowledgement has to carry the same
// number to clear the request.
U8 s_u8LastMessageChecksum = 0;
BOOLEAN s_bDoublePress = FALSE;

namespace {

// Three periods of the 15 s heartbeat timer. A gap of exactly 45 s still counts as present, so a
// dongle last heard at second 100 passes a check at 145 and is lost at the check at 160.
constexpr U32 HB_LOSS_S = 45;
// The timer semaphores must be four consecutive numbers in the order of kTimers, because a timer's
// row is its semaphore minus this one.
constexpr int FIRST_TIMER_SEMA = SEMA_TIMER_BT_ACK;
constexpr int TIMERS = 4;  // acknowledgement, heartbeat, confirmation, button

U32 u32UnitSeconds(void) { return static_cast<U32>(L_CLOCK_qwGetTimeInMillis() / 1000u); }

struct TimerRow {
  S32 first, period;
  const char *outOfTimers;
};
// First delay and period in milliseconds. A period of 0 makes a one-shot; the heartbeat is the row
// that repeats.
constexpr TimerRow kTimers[TIMERS] = {
    {1000, 0, "T_BTREMOTE_vStartTimer ACK Timer - Out of timers"},
    {15000, 15000, "T_BTREMOTE_vStartTimer Heartbeat Timer - Out of timers"},
    {2000, 0, "T_BTREMOTE_vStartTimer Confirmation Timer - Out of timers"},
    {1000, 0, "T_BTREMOTE_vStartTimer Button Timer - Out of timers"}};
// A non-null entry counts as running. An expired one-shot keeps its entry until
// T_BTREMOTE_vCancelTimer frees it, so its handler must cancel it before it can be started again.
TIMER_INFO *s_apTimers[TIMERS] = {};

// Ends with 0. A semaphore handled in T_BTREMOTE_vMain must also be listed here, or the task never
// wakes for it.
const SEMA kWaitList[] = {SEMA_MBOX_BTREMOTE, SEMA_TIMER_BT_BUTTON, SEMA_TIMER_BT_ACK, SEMA_TIMER_BT_HB,
                          SEMA_TIMER_BT_CONF, 0};

// Gives -1 for a semaphore that is not one of the four, which the callers turn into doing nothing.
int nTimerIndex(int nSema) {
  const int i = nSema - FIRST_TIMER_SEMA;
  return i >= 0 && i < TIMERS ? i : -1;
}

// An item of the link, with no time-out.
void vItem(FOURCHARID id, U32 u32Value, U32 u32Priority = P_NORMAL) {
  H_DATABASE_bUpdateEverythingU32(id, u32Value, u32Priority, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

}  // namespace

// The clock is reached through a pointer so that another can be put in its place; vResetState puts
// this one back.
U32 (*g_pfnNowSeconds)(void) = u32UnitSeconds;

BOOLEAN bTimerRunning(int nSema) {
  const int i = nTimerIndex(nSema);
  return i >= 0 && s_apTimers[i] != nullptr ? TRUE : FALSE;
}

// Timers are cancelled rather than just forgotten, since each entry owns an allocated timer.
void vResetState(void) {
  for (int s = FIRST_TIMER_SEMA; s < FIRST_TIMER_SEMA + TIMERS; ++s) T_BTREMOTE_vCancelTimer(s);
  s_eDongleOpMode = DONGLE_OP_MODE_NOT_PRESENT;
  s_u32LastBluetoothRemoteHB = 0;
  s_u32BatteryStatus = 0;
  s_eLastMsgType = BLUETOOTH_TYPE_NONE;
  s_u8LastValue = 0;
  s_u8LastMessageChecksum = 0;
  s_bDoublePress = FALSE;
  g_pfnNowSeconds = u32UnitSeconds;
  // Also rebuilds the option map that T_BTREMOTE_bSelect looks in, so this has to run before
  // T_BTREMOTE_vInit loads the settings.
  keys::vResetState();
  menus::vResetState();
}

}  // namespace btremote

using namespace btremote;

void T_BTREMOTE_vStartTimer(int nSema) {
  const int i = nTimerIndex(nSema);
  if (i < 0) return;
  if (s_apTimers[i] != nullptr) {
    // Only the confirmation is re-armed; the others keep running.
    if (nSema == SEMA_TIMER_BT_CONF) L_TIMER_Start(s_apTimers[i], kTimers[i].first, kTimers[i].period, nSema);
    // Leaving a running timer alone keeps its original deadline: a second checksum does not
    // postpone the repeat of a request.
    return;
  }
  if (nSema == SEMA_TIMER_BT_BUTTON) log_me("BTR T_BTREMOTE_vStartTimer Start Button Timer\n");
  s_apTimers[i] = L_TIMER_Allocate();
  if (s_apTimers[i] == nullptr) {
    sensors::vFatal(kTimers[i].outOfTimers);
    return;
  }
  L_TIMER_Start(s_apTimers[i], kTimers[i].first, kTimers[i].period, nSema);
}

// Does nothing for a timer that was not started, so callers need not check. The entry is cleared
// after the release so that the next start allocates a new timer.
void T_BTREMOTE_vCancelTimer(int nSema) {
  const int i = nTimerIndex(nSema);
  if (i < 0 || s_apTimers[i] == nullptr) return;
  L_TIMER_Stop(s_apTimers[i]);
  L_TIMER_Release(s_apTimers[i]);
  s_apTimers[i] = nullptr;
}

void T_BTREMOTE_vSendGenericMessage(void) {
  auto *m = static_cast<MSG_BLUETOOTH_REMOTE_GENERIC *>(H_MEMORY_pvCalloc(1, sizeof(MSG_BLUETOOTH_REMOTE_GENERIC)));
  if (m == nullptr) return;
  m->Header.Cmd = CMD_ID_BLUETOOTH_REMOTE_TX;
  m->eMsgtype = s_eLastMsgType;
  m->u8Value = s_u8LastValue;
  // A non-zero result means the message was not queued, so it still belongs to this task and is
  // freed here.
  if (L_MBOX_Send(M_NMEA, &m->Header.msghdr, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(m);
}

void T_BTREMOTE_vStatusRequest(REMOTE_STATUS_TYPE eStatus) {
  // The request is stored before it is sent, because T_BTREMOTE_vSendGenericMessage builds the
  // message from the stored pair.
  s_eLastMsgType = BLUETOOTH_TYPE_STATUS;
  s_u8LastValue = static_cast<U8>(eStatus);
  T_BTREMOTE_vSendGenericMessage();
}

// Reads two upper-case hexadecimal characters as one byte. "1F" gives 16 * 1 + (70 - 55) = 31. The
// characters are not checked, so the caller must pass valid digits.
U8 T_BTREMOTE_u8StringToInt(const U8 *pu8Pair) {
  auto digit = [](U8 c) { return static_cast<U32>(c > '9' ? c - 55 : c - 48); };
  return static_cast<U8>(16 * digit(pu8Pair[0]) + digit(pu8Pair[1]));
}

// Leaves *peKey untouched when it returns FALSE, so callers must test the result before using the
// key.
BOOLEAN T_BTREMOTE_bRemoteKey(U32 u32DongleKey, REMOTE_KEY *peKey) {
  // The dongle numbers the keys from 1 (MARK, button code 0x3A) to 7; 0 and
  // anything above are no key.
  if (u32DongleKey < 1 || u32DongleKey > 7) return FALSE;
  *peKey = static_cast<REMOTE_KEY>(u32DongleKey - 1);
  return TRUE;
}

// Normal mode means a remote is paired; the factory to scanning range and idle mean there is none.
// Other modes leave 'IBTR' as it was, while 'IBTD' is set in every case.
void T_BTREMOTE_vHandleDongleConnected(REMOTE_DONGLE_OP_MODE eDongleMode) {
  log_me("BTR T_BTREMOTE_vHandleDongleConnected eDongleMode=%d\n", static_cast<int>(eDongleMode));
  if (eDongleMode == DONGLE_OP_MODE_NORMAL) {
    vItem(FCID("IBTR"), 1);
    T_BTREMOTE_vPairingDone();
  }
  else if ((eDongleMode >= DONGLE_OP_MODE_FACTORY && eDongleMode <= DONGLE_OP_MODE_SCANNING) ||
           eDongleMode == DONGLE_OP_MODE_IDLE)
    vItem(FCID("IBTR"), 0);
  vItem(FCID("IBTD"), 1);
  // The heartbeat timer doubles as the mark that the dongle is already set up. Without this test
  // the reply to the status request, which leads back here, would send the next request and so on
  // without end.
  if (!bTimerRunning(SEMA_TIMER_BT_HB)) {
    T_BTREMOTE_vStartTimer(SEMA_TIMER_BT_HB);
    T_BTREMOTE_vSetupAccessoryMenu(TRUE);
    T_BTREMOTE_vStatusRequest(REMOTE_STATUS_TYPE_OP_MODE);
  }
  s_bDoublePress = FALSE;
}

void T_BTREMOTE_vHandleRxMessage(const GENERIC_MESSAGE *pMsg) {
  // Any message proves the dongle is alive, not just a heartbeat.
  s_u32LastBluetoothRemoteHB = g_pfnNowSeconds();
  if (s_eDongleOpMode == DONGLE_OP_MODE_NOT_PRESENT) {
    s_eDongleOpMode = DONGLE_OP_MODE_IDLE;
    T_BTREMOTE_vHandleDongleConnected(s_eDongleOpMode);
  }
  // The generic layout is used to read the type; a button or status message is then read again
  // through its own layout.
  const auto *g = reinterpret_cast<const MSG_BLUETOOTH_REMOTE_GENERIC *>(pMsg);
  switch (g->eMsgtype) {
    case BLUETOOTH_TYPE_BUTTON: {
      const auto *b = reinterpret_cast<const MSG_BLUETOOTH_REMOTE_BUTTON *>(pMsg);
      log_me("BTR T_BTREMOTE_vHandleRxMessage  BLUETOOTH_TYPE_BUTTON Key=%d  press=%d \n",
             static_cast<int>(b->eRemoteKey), static_cast<int>(b->eRemoteKeyState));
      T_BTREMOTE_vHandleKeyEvent(b->eRemoteKey, b->eRemoteKeyState, b->u32Timestamp);
      break;
    }
    case BLUETOOTH_TYPE_STATUS: {
      const auto *s = reinterpret_cast<const MSG_BLUETOOTH_REMOTE_STATUS *>(pMsg);
      log_me("BTR T_BTREMOTE_vHandleRxMessage     BLUETOOTH_TYPE_STATUS  eStatusType=%d\n",
             static_cast<int>(s->eStatusType));
      if (s->eStatusType == REMOTE_STATUS_TYPE_OP_MODE) {
        s_eDongleOpMode = static_cast<REMOTE_DONGLE_OP_MODE>(T_BTREMOTE_u8StringToInt(s->au8Status));
        T_BTREMOTE_vHandleDongleConnected(s_eDongleOpMode);
      }
      break;
    }
    case BLUETOOTH_TYPE_ACK:
      log_me("BTR T_BTREMOTE_vHandleRxMessage BLUETOOTH_TYPE_ACK cs=%d\n", g->u8Value);
      // The stored request is dropped when the checksum is its own, so an acknowledgement of
      // something else does not erase it.
      if (g->u8Value == s_u8LastMessageChecksum) {
        s_u8LastMessageChecksum = 0;
        s_eLastMsgType = BLUETOOTH_TYPE_NONE;
        s_u8LastValue = 0;
      }
      T_BTREMOTE_vCancelTimer(SEMA_TIMER_BT_ACK);
      break;
    case BLUETOOTH_TYPE_HEARTBEAT:
      s_u32BatteryStatus = g->u8Value;
      log_me("BTR T_BTREMOTE_vHandleRxMessage BLUETOOTH_TYPE_HB battery=%d\n", g->u8Value);
      break;
    case BLUETOOTH_TYPE_HELLO:
      log_me("BTR BTR T_BTREMOTE_vHandleRxMessage BLUETOOTH_TYPE_HELLO\n");
      // Usually the first message has started the timer above. After CMD_ID_SHUTDOWN has cancelled
      // it the mode no longer says not present, and a hello is what sets the dongle up again.
      if (!bTimerRunning(SEMA_TIMER_BT_HB)) {
        T_BTREMOTE_vStartTimer(SEMA_TIMER_BT_HB);
        T_BTREMOTE_vSetupAccessoryMenu(TRUE);
        T_BTREMOTE_vStatusRequest(REMOTE_STATUS_TYPE_OP_MODE);
      }
      break;
    case BLUETOOTH_TYPE_CHECKSUM:
      // The checksum arrives after the request has gone out, and the one-second wait for the
      // acknowledgement starts here.
      s_u8LastMessageChecksum = g->u8Value;
      log_me("BTR T_BTREMOTE_vHandleRxMessage BLUETOOTH_TYPE_CHECKSUM sent cs=%d\n", g->u8Value);
      T_BTREMOTE_vStartTimer(SEMA_TIMER_BT_ACK);
      break;
    default:
      break;
  }
}

void T_BTREMOTE_vHandleAckTimer(void) {
  log_me("T_BTREMOTE_vHandleAckTimer\n");
  // The one-shot timer has run out: free it so the next checksum starts it again.
  T_BTREMOTE_vCancelTimer(SEMA_TIMER_BT_ACK);
  // The repeat gets a checksum message of its own, which fills this in again and restarts the
  // timer.
  s_u8LastMessageChecksum = 0;
  T_BTREMOTE_vSendGenericMessage();
}

void T_BTREMOTE_vHandleHeartbeatTimer(void) {
  if (s_u32LastBluetoothRemoteHB == 0) return;
  if (g_pfnNowSeconds() - s_u32LastBluetoothRemoteHB <= HB_LOSS_S) return;
  log_me("BTR: nothing from the remote's dongle for more than %u s: dongle and remote are gone", HB_LOSS_S);
  vItem(FCID("IBTR"), 0);
  vItem(FCID("IBTD"), 0);
  // Makes the loss reported once; the next message sets the time and the watch resumes.
  s_u32LastBluetoothRemoteHB = 0;
}

void T_BTREMOTE_vSetDefaults(BOOLEAN bSetFactoryDefaults) {
  const U32 p = bSetFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
  T_BTREMOTE_vWriteKeyMapDefaults(p);
  // Read back after writing, so that the key tables follow what the database now holds rather than
  // assuming the defaults.
  T_BTREMOTE_vLoadSettings();
  vItem(FCID("IBTR"), 0, p);
  vItem(FCID("IBTD"), 0, p);
  log_me("BTR T_BTREMOTE_vSetDefaults\n");
}

void T_BTREMOTE_vHandleMessage(GENERIC_MESSAGE *pMsg) {
  switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
      for (int s : {SEMA_TIMER_BT_BUTTON, SEMA_TIMER_BT_ACK, SEMA_TIMER_BT_HB}) T_BTREMOTE_vCancelTimer(s);
      break;
    case CMD_ID_RESET_POS:
      T_BTREMOTE_vSetDefaults(TRUE);
      break;
    case CMD_ID_NEW_DATA:
      T_BTREMOTE_bMenusNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg));
      T_BTREMOTE_bKeysNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg));
      break;
    case CMD_ID_KEY_CHANGE:
      T_BTREMOTE_vHandleKeys(pMsg);
      break;
    case CMD_ID_BLUETOOTH_REMOTE_RX:
      T_BTREMOTE_vHandleRxMessage(pMsg);
      break;
    default:
      break;
  }
  // The message is released here for every command, so a handler must copy what it needs and not
  // keep the pointer.
  H_MEMORY_vDumpMail(pMsg);
}

void T_BTREMOTE_vInit(void) {
  if (H_DATABASE_bUpdateEverythingU32(FCID("TBTR"), M_BT_REMOTE, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER))
    sensors::vFatal("Somebody else registered the Bluetooth Remote Task Maibox");
  T_BTREMOTE_vSetDefaults(FALSE);
  // After the defaults: the task has just read what it wrote itself.
  T_BTREMOTE_vSubscribeKeyItems();
  T_BTREMOTE_vSubscribeMenuItems();
}

void T_BTREMOTE_vMain(void) {
  btremote::vResetState();
  T_BTREMOTE_vInit();
  for (;;) {
    switch (L_SEMA_WaitMultiple(kWaitList)) {
      case SEMA_MBOX_BTREMOTE:
        while (RTXCMSG *p = L_MBOX_Receive(M_BT_REMOTE)) T_BTREMOTE_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
        break;
      case SEMA_TIMER_BT_ACK:
        T_BTREMOTE_vHandleAckTimer();
        break;
      case SEMA_TIMER_BT_HB:
        T_BTREMOTE_vHandleHeartbeatTimer();
        break;
      case SEMA_TIMER_BT_CONF:
        T_BTREMOTE_vClearVisualConfirmation();
        break;
      case SEMA_TIMER_BT_BUTTON:
        T_BTREMOTE_vHandleButtonTimer();
        break;
      default:
        break;
    }
  }
}
