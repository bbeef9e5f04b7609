// The NMEA task: one record per source of GPS or AIS data, the channels it
// claims, the 500-ms supervision of every port, its settings and the requests
// of other tasks.
#include <cstring>
#include <initializer_list>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_queue.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "fcid.h"
#include "layer_id.h"
#include "mbox_id.h"
#include "menu/menu_priority.h"
#include "menu/u_menu.h"
#include "nmea/t_nmea_remote.h"
#include "nmea/u_uart.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "system_state.h"
#include "t_nmea_net.h"
#include "t_nmea_private.h"
#include "texts/text_tables.h"
#include "u_post.h"

namespace {

// One row describes how a source starts out. T_NMEA_pInitPortInfo copies it into the live record
// whenever the port is set up or rebuilt after silence, so run-time changes such as another baud
// rate or a raised write priority are replaced by these values then.
typedef struct tag_NMEA_PORT_INITIALIZATION_DATA {
  GPS_SOURCE_ID eSourceID;
  NMEA_PORT_TYPE ePortType;
  U8 u8PortNumber;
  int nBaudRate;
  QUEUE RxDataQueue;
  // Zero means the port has no transmit queue; vPurgeSerial and vWaitTransmitted test for it
  // before touching the queue.
  QUEUE TxDataQueue;
  U32 GPSWritePriority;
  FOURCHARID fcidGPSStatus;
  // False makes T_NMEA_pInitPortInfo return null without creating a record.
  bool bPresent;
} NMEA_PORT_INITIALIZATION_DATA;

// The rows must stand in PORT_INDEX order: they are looked up by the index from eGetPortIndex, and
// the eSourceID in a row is not compared. A row out of place would give a port another source's
// settings.
constexpr NMEA_PORT_INITIALIZATION_DATA s_aInitializationData[PORT_INDEX_MAX] = {
    {ID_NETWORK_GPS, NMEA_PORT_TYPE_NETWORK, 0, 0, 0, 0, P_NETWORK_GPS, 0, true},
    {ID_GATEWAY_ATTACHED_GPS, NMEA_PORT_TYPE_GATEWAY, 0, 0, 0, 0, P_GATEWAY_ATTACHED_GPS, FCID("GPSG"), true},
    {ID_EXTERNAL_GPS, NMEA_PORT_TYPE_SERIAL, 0, 38400, 2, 1, P_EXTERNAL_GPS, FCID("GPSE"), true},
    {ID_INTERNAL_GPS, NMEA_PORT_TYPE_SERIAL, 0, 0, 0, 0, P_INTERNAL_GPS, 0, false},
    {ID_REMOTE_EXTERNAL_GPS, NMEA_PORT_TYPE_GATEWAY, 0, 0, 0, 0, P_REMOTE_EXTERNAL_GPS, FCID("GPSX"), true},
    {ID_REMOTE_INTERNAL_GPS, NMEA_PORT_TYPE_GATEWAY, 0, 0, 0, 0, P_REMOTE_INTERNAL_GPS, FCID("GPSR"), true},
    // An AIS receiver's own GPS sentences rank below every GPS: with the
    // highest priority they would beat the boat's receiver until the port's
    // first AIS sentence marks it.
    {ID_EXTERNAL_AIS, NMEA_PORT_TYPE_SERIAL, 2, 4800, 6, 0, P_EXTERNAL_AIS, 0, true},
    {ID_EXTERNAL_AIS2, NMEA_PORT_TYPE_SERIAL, 3, 4800, 8, 0, P_EXTERNAL_AIS2, 0, true},
    {ID_NMEA2K_GPS, NMEA_PORT_TYPE_NMEA2K, 0, 0, 0, 0, P_NMEA2K_GPS, 0, true},
};

constexpr S8 ACQUISITION_TICKS = 40;  // 20 s without output after run system
constexpr S8 GPS_RELEASE_TICK = 40;   // channel 0 given up 20 s after run system without a GPS
// The tick is the unit of all the counters below: 40 ticks are 20 s, and a timeout of more than 10
// ticks fires after 5.5 s.
constexpr U32 NMEA_TICK_MS = 500;
// Passed as the view when a changed setting, not a change of view, asks for the sentences to be
// set up again.
constexpr S32 VIEW_CURRENT = -3;

// The wait list: mailbox, channel claimed, tick, then the three receive
// queues once a channel was claimed.
SEMA s_aWaitList[8] = {SEMA_MBOX_NMEA, SEMA_NMEA_DETECTED, SEMA_TIMER_NMEA, 0, 0, 0, 0, 0};
// Null until T_NMEA_vInit allocates it, and started by the run-system message, so no supervision
// takes place before that.
TIMER_INFO *s_pNMEATimer = nullptr;
BOOLEAN bDiagnosticMode = FALSE;
// The SVGD setting as it was before diagnostic mode forced it on; the shut-down message writes it
// back.
BOOLEAN bInitialState = FALSE;

// The texts and the values below are parallel arrays: entry 0 shows "off" and stores 0, entry 1
// shows "on" and stores 1.
const MENU_TEXT_TABLE s_offOn[2] = {&NMEA_Off, &NMEA_On};
const U32 s_offOnValues[2] = {0, 1};

// Accepts null, so handlers can pass a slot of s_NMEAPortInfo directly and use pSerialInfo once
// this returns true.
bool bSerial(const NMEA_PORT_INFO *p) {
  return p != nullptr && p->ePortType == NMEA_PORT_TYPE_SERIAL && p->pSerialInfo != nullptr;
}

// Requests go through the task's own mailbox even when the task itself makes them. They are
// carried out later by T_NMEA_vHandleMessage, after the current handler has returned, and not at
// the point of the call.
template <class MSG>
BOOLEAN bPostToSelf(CMD_ID cmd, const MSG &fill) {
  return nmeapost::bPost(M_NMEA, cmd, fill);
}

void vDefaultBool(FOURCHARID id, BOOLEAN b, U32 prio, const char *const *text = nullptr) {
  H_DATABASE_bUpdateEverythingBoolean(id, b, prio, D_UNKNOWN, text, DB_TIMEOUT_NEVER);
}

void vPurgeSerial(const NMEA_SERIAL_INFO *s) {
  L_QUEUE_Purge(s->RxDataQueue);
  if (s->TxDataQueue != 0) L_QUEUE_Purge(s->TxDataQueue);
}

// The receive queue a semaphore stands for, by port.
NMEA_PORT_INFO *pPortOfReceiveSema(SEMA sema) {
  // The result is null as well when the port has no record yet, so the caller has to check it.
  switch (sema) {
    case SEMA_QUEUE_RX0:
      return nmea::s_NMEAPortInfo[PORT_INDEX_EXTERNAL_GPS];
    case SEMA_QUEUE_RX2:
      return nmea::s_NMEAPortInfo[PORT_INDEX_EXTERNAL_AIS];
    case SEMA_QUEUE_RX3:
      return nmea::s_NMEAPortInfo[PORT_INDEX_EXTERNAL_AIS2];
    default:
      return nullptr;
  }
}

// The pauses of a receiver's set-up and rate changes add up to seconds: a
// shut-down ends them, so that the task answers it in time.
void vRealSleep(U32 u32Ms) { L_CLOCK_bSleepUnlessStopping(static_cast<S32>(u32Ms)); }

void vRealSetChannelRate(U8 u8Port, U32 u32Rate) {
  U32 u32Mbox = 0;
  BOOLEAN bValid = FALSE;
  // Without a valid mailbox entry in the database there is nobody to ask, and the request is
  // dropped silently.
  if (!H_DATABASE_bFetchU32(FCID("TURT"), &u32Mbox, &bValid, nullptr) || !bValid) return;
  auto *m = static_cast<MSG_CHANGE_BAUD_RATE *>(H_MEMORY_pvMalloc(sizeof(MSG_CHANGE_BAUD_RATE)));
  std::memset(static_cast<void *>(m), 0, sizeof *m);
  m->Header.Cmd = CMD_ID_CHANGE_BAUD_RATE;
  m->baud_rate = u32Rate;
  m->uart = u8Port;
  // Synchronous: the rate is in force before the next byte is queued. The
  // serial task answers at once; a wait bounded at 2 s keeps this task alive
  // should it not, and the request is then left to it (it releases it later).
  const S32 rc =
      L_MBOX_SendWaitTicks(static_cast<MBOX>(u32Mbox), &m->Header.msghdr, NORMAL_PRIORITY, SEMA_BAUDRATE_CHANGED, 2000);
  // After an answer, or when the mailbox was invalid, the message is still ours and is freed
  // below. After any other result the serial task may yet read it, so freeing it here would pull
  // it away.
  if (rc != 0 && rc != -lsMBOX_INVALID) {
    log_me("NMEA: channel %u did not take the rate %u in time", u8Port, u32Rate);
    return;
  }
  H_MEMORY_vFree(m);
}

void vRealTransmit(U8 u8Port, const char *pcData, int nSize) { U_UART_bTransmitData(u8Port, pcData, nSize); }

}  // namespace

namespace nmea {

// Indexed by PORT_INDEX. A null slot means the source has no record, which users of the array have
// to check.
NMEA_PORT_INFO *s_NMEAPortInfo[PORT_INDEX_MAX] = {};
// Indexed by serial channel number 0 to 3, not by PORT_INDEX; the AIS ports use entries 2 and 3.
PORT_SCAN_STATUS s_aPortStatusArray[4] = {};
U32 s_u32SystemState = STATE_STARTUP;
// Handed to T_NMEA_vHandleReceive with each block of received data. It starts TRUE and is cleared
// by the run-system message or by a confirmed baud rate.
BOOLEAN s_bIgnoreInput = TRUE;
BOOLEAN s_sbNmeaOutOn = FALSE;
// Ticks left of the acquisition period. It counts on to -1, which is what lets T_NMEA_vHandleTimer
// start the output.
S8 s_s8AcquisitionPeriod = 0;
BOOLEAN s_bPortScanTimeOut = FALSE;
S8 timerCtr = 1;
// Divides the tick by two, so T_NMEA_vHandleTransmit runs once a second.
int s_nTimeDivider = 2;
// While TRUE, a reset request for a compass does not write 0 to GPSC again.
BOOLEAN s_balready_disconnected = TRUE;
BOOLEAN s_bcompassIdentified = FALSE;

// Sleeping, rate changes and sending go through these pointers so that they can be replaced;
// vResetState puts the real functions back.
void (*g_pfnSleepMs)(U32 u32Ms) = vRealSleep;
void (*g_pfnSetChannelRate)(U8 u8Port, U32 u32Rate) = vRealSetChannelRate;
void (*g_pfnTransmit)(U8 u8Port, const char *pcData, int nSize) = vRealTransmit;

// Brings the module back to its state before T_NMEA_vInit. The buffers of a record go before the
// record that points to them, and each slot is nulled so that T_NMEA_pInitPortInfo allocates
// afresh.
void vResetState(void) {
  for (NMEA_PORT_INFO *&p : s_NMEAPortInfo) {
    if (p == nullptr) continue;
    if (p->pSerialInfo != nullptr) H_MEMORY_vFree(p->pSerialInfo);
    if (p->pRxParseInfo != nullptr) H_MEMORY_vFree(p->pRxParseInfo);
    if (p->pGatewayGPSData != nullptr) H_MEMORY_vFree(p->pGatewayGPSData);
    if (p->pnSatsInUse != nullptr) H_MEMORY_vFree(p->pnSatsInUse);
    H_MEMORY_vFree(p);
    p = nullptr;
  }
  std::memset(s_aPortStatusArray, 0, sizeof s_aPortStatusArray);
  s_u32SystemState = STATE_STARTUP;
  s_bIgnoreInput = TRUE;
  s_sbNmeaOutOn = FALSE;
  s_s8AcquisitionPeriod = 0;
  s_bPortScanTimeOut = FALSE;
  timerCtr = 1;
  s_nTimeDivider = 2;
  s_balready_disconnected = TRUE;
  s_bcompassIdentified = FALSE;
  s_bGPSDetected = FALSE;
  s_bExtGPSConnected = FALSE;
  const SEMA initial[8] = {SEMA_MBOX_NMEA, SEMA_NMEA_DETECTED, SEMA_TIMER_NMEA, 0, 0, 0, 0, 0};
  std::memcpy(s_aWaitList, initial, sizeof s_aWaitList);
  s_pNMEATimer = nullptr;
  bDiagnosticMode = FALSE;
  bInitialState = FALSE;
  g_pfnSleepMs = vRealSleep;
  g_pfnSetChannelRate = vRealSetChannelRate;
  g_pfnTransmit = vRealTransmit;
  T_NMEA_vResetParser();
  T_NMEA_vResetSatellites();
  vResetOutput();
  vResetNetwork();
}

// Turns a source ID into an array index. Unknown IDs give PORT_INDEX_INVALID, which must be tested
// before indexing, as pPortOfSource does.
PORT_INDEX eGetPortIndex(U32 eSourceID) {
  switch (eSourceID) {
    case ID_NETWORK_GPS:
      return PORT_INDEX_NETWORK_GPS;
    case ID_GATEWAY_ATTACHED_GPS:
      return PORT_INDEX_GATEWAY_GPS;
    case ID_EXTERNAL_GPS:
      return PORT_INDEX_EXTERNAL_GPS;
    case ID_INTERNAL_GPS:
      return PORT_INDEX_INTERNAL_GPS;
    case ID_REMOTE_EXTERNAL_GPS:
      return PORT_INDEX_REMOTE_EXTERNAL_GPS;
    case ID_REMOTE_INTERNAL_GPS:
      return PORT_INDEX_REMOTE_INTERNAL_GPS;
    case ID_NMEA2K_GPS:
      return PORT_INDEX_NMEA2K_GPS;
    case ID_EXTERNAL_AIS:
      return PORT_INDEX_EXTERNAL_AIS;
    case ID_EXTERNAL_AIS2:
      return PORT_INDEX_EXTERNAL_AIS2;
    default:
      return PORT_INDEX_INVALID;
  }
}

NMEA_PORT_INFO *pPortOfSource(U32 eSourceID) {
  const PORT_INDEX i = eGetPortIndex(eSourceID);
  return i == PORT_INDEX_INVALID ? nullptr : s_NMEAPortInfo[i];
}

// Polls until the transmit queue is empty, for at most 50 times 100 ms, then waits another 100 ms
// because an empty queue does not mean the last bytes have left the line. A port without a
// transmit queue gets the last pause alone.
void vWaitTransmitted(const NMEA_SERIAL_INFO *pSerialInfo) {
  for (int polls = 0; polls < 50 && pSerialInfo->TxDataQueue != 0 && L_QUEUE_Inquire(pSerialInfo->TxDataQueue) > 0;
       ++polls)
    g_pfnSleepMs(100);
  g_pfnSleepMs(100);
}

void vSend(const NMEA_SERIAL_INFO *pSerialInfo, const U8 *pData, int nSize) {
  g_pfnTransmit(pSerialInfo->u8Port, reinterpret_cast<const char *>(pData), nSize);
}

// XOR of the characters between the leading '$' or '!' and the '*', both left out, as NMEA 0183
// defines it. For "$AB*" that is 0x41 ^ 0x42 = 0x03.
U8 u8Checksum(const char *pcText) {
  if (*pcText == '$' || *pcText == '!') ++pcText;
  U8 sum = 0;
  for (; *pcText != '\0' && *pcText != '*'; ++pcText) sum = static_cast<U8>(sum ^ static_cast<U8>(*pcText));
  return sum;
}

// The text must contain a '*'; whatever follows it is overwritten by the checksum and the line
// end. "$AB*" goes out as "$AB*03" plus CR and LF, 8 bytes. A text without '*' or one that is too
// long is dropped without a message.
void vSendSentence(const NMEA_SERIAL_INFO *pSerialInfo, const char *pcText) {
  char buf[NMEA_SENTENCE_SIZE];
  const size_t len = std::strlen(pcText);
  // Up to five characters follow the '*', and the terminator lands on star[5]. With the '*' as
  // last character that is index len + 4, so the buffer needs len + 5 bytes.
  if (len + 5 > sizeof buf) return;
  std::memcpy(buf, pcText, len + 1);
  char *star = std::strchr(buf, '*');
  if (star == nullptr) return;
  static const char kHex[] = "0123456789ABCDEF";
  const U8 sum = u8Checksum(buf);
  star[1] = kHex[sum >> 4];
  star[2] = kHex[sum & 0x0F];
  star[3] = '\r';
  star[4] = '\n';
  star[5] = '\0';
  vSend(pSerialInfo, reinterpret_cast<const U8 *>(buf), static_cast<int>(star + 5 - buf));
}

// Readings are written with ITEM_TIMEOUT_S, while the settings in this task use DB_TIMEOUT_NEVER.
// The priority passed is what ranks one source's reading against another's.
void vWriteFloat(FOURCHARID id, float f, U32 u32Priority, DATA_TYPE type) {
  H_DATABASE_bUpdateEverythingFloat(id, f, u32Priority, type, nullptr, ITEM_TIMEOUT_S);
}
void vWriteU32(FOURCHARID id, U32 u, U32 u32Priority, DATA_TYPE type) {
  H_DATABASE_bUpdateEverythingU32(id, u, u32Priority, type, nullptr, ITEM_TIMEOUT_S);
}
void vWriteS32(FOURCHARID id, S32 s, U32 u32Priority, DATA_TYPE type) {
  H_DATABASE_bUpdateEverythingS32(id, s, u32Priority, type, nullptr, ITEM_TIMEOUT_S);
}

void vSendGatewayData(const NMEA_PORT_INFO *pPort, GATEWAY_DATA_IDS eType, const void *pData, U32 u32Size) {
  // Only while the gateway task runs to take (and free) the record.
  U32 u32Mbox = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("TX03"), &u32Mbox, &bValid, nullptr) || !bValid) return;
  // The message outlives this call, so it carries a copy and the caller may reuse pData at once.
  void *copy = H_MEMORY_pvMalloc(u32Size);
  std::memcpy(copy, pData, u32Size);
  auto *m = static_cast<GATEWAY_DATA_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GATEWAY_DATA_MESSAGE)));
  std::memset(static_cast<void *>(m), 0, sizeof *m);
  m->Header.Cmd = CMD_ID_GATEWAY_DATA;
  m->datatype = eType;
  m->datasrc = pPort->eSourceID;
  m->gwdata = copy;
  // A successful send hands both the message and the copy to the receiver. On failure both are
  // still ours, so both are freed.
  if (L_MBOX_Send(static_cast<MBOX>(u32Mbox), &m->Header.msghdr, NORMAL_PRIORITY, 0) != 0) {
    H_MEMORY_vFree(copy);
    H_MEMORY_vFree(m);
  }
}

// Runs once per tick for each port with a record. The received flags are set elsewhere and read
// here, so a state change follows an arriving sentence by up to one tick. A serial port normally
// goes from OFFLINE through SCAN and IDENT to ONLINE; Navman receivers take the three SBAS states
// on the way.
void vHandlePortStateMachine(NMEA_PORT_INFO *p) {
  // Counted before the state is looked at, so the first tick in a new state already sees 1.
  ++p->nDataTimeout;
  ++p->nStateTimeout;
  const NMEA_STATE eBefore = p->eState;
  const bool bSerialPort = bSerial(p);
  NMEA_SERIAL_INFO *s = p->pSerialInfo;
  const bool bExt = p->eSourceID == ID_EXTERNAL_GPS;
  const bool bAis = p->eSourceID == ID_EXTERNAL_AIS || p->eSourceID == ID_EXTERNAL_AIS2;
  const bool bCompass = p->eGPSType == GPS_TYPE_COMPASS;
  // The bound matches the four entries of s_aPortStatusArray; a higher channel number is left
  // alone.
  auto lock = [&] {
    if (bSerialPort && s->u8Port < 4) s_aPortStatusArray[s->u8Port].bLocked = TRUE;
  };
  switch (p->eState) {
    case NMEA_STATE_OFFLINE:
      // Network, gateway and NMEA2K sources have no line to scan: the first sentence takes them
      // ONLINE, and that state does nothing more for them.
      if (!bSerialPort) {
        if (p->bSentenceReceived) p->eState = NMEA_STATE_ONLINE;
        break;
      }
      if (p->bSentenceReceived) {
        p->nWarmStarts = 0;
        // AIS receivers and compasses skip identification, which is meant for GPS receivers.
        if (bAis || bCompass) {
          p->eState = NMEA_STATE_ONLINE;
        } else {
          T_NMEA_vIdentifyGPS(p);
          p->eState = NMEA_STATE_IDENT;
        }
      } else if (bExt && p->bBinaryMsgReceived) {
        p->nWarmStarts = 0;
        p->eGPSType = GPS_TYPE_NAVMAN;
        lock();
        p->eState = NMEA_STATE_NAVMAN_SBAS_1;
      } else if (bExt || bAis) {
        T_NMEA_vHandleScanBaudRate(s, 3, 13);
        p->nWarmStarts = 0;
        p->eState = NMEA_STATE_SCAN;
      }
      break;
    case NMEA_STATE_SCAN:
      if (p->bSentenceReceived) {
        p->nWarmStarts = 0;
        if (bAis) {
          p->eState = NMEA_STATE_ONLINE;
        } else if (bCompass) {
          L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
          p->eState = NMEA_STATE_ONLINE;
        } else {
          T_NMEA_vIdentifyGPS(p);
          p->eState = NMEA_STATE_IDENT;
        }
        lock();
      } else if (!bExt && !bAis) {
        if (p->nStateTimeout < 7)
          T_NMEA_vHandleScanBaudRate(s, 1, 1);
        else
          T_NMEA_pInitPortInfo(p->eSourceID);
      } else if (s_bPortScanTimeOut && s_sbNmeaOutOn && (s->u8Port == 0 || s->u8Port == 2 || s->u8Port == 3)) {
        if (s->nBaudRate != 4800) {
          // Both rates are set together; if they differed, ONLINE would take it for a requested
          // change and start one.
          s->nBaudRate = s->nNewBaudRate = 4800;
          g_pfnSetChannelRate(s->u8Port, 4800);
          p->nWarmStarts = 0;
          vPurgeSerial(s);
        }
        p->eState = NMEA_STATE_OFFLINE;
        lock();
      } else {
        p->nWarmStarts = 0;
        T_NMEA_vHandleScanBaudRate(s, 3, 13);
      }
      break;
    case NMEA_STATE_IDENT:
      // A type above GPS_TYPE_LEGACY shows that the identification was answered. Until then the
      // question is repeated every 11 ticks, that is every 5.5 s.
      if (p->eGPSType > GPS_TYPE_LEGACY) {
        p->nWarmStarts = 0;
        T_NMEA_vInitializeGPS(NMEA_RESET_HOT, p);
        p->eState = NMEA_STATE_ONLINE;
      } else if (p->nStateTimeout > 10) {
        T_NMEA_vIdentifyGPS(p);
        p->nStateTimeout = 0;
      }
      break;
    case NMEA_STATE_BAUDRATE:
      // A sentence proves that both ends use the new rate. Only now does nBaudRate take it over,
      // so until then the two fields show a change in progress.
      if (p->bSentenceReceived) {
        BOOLEAN bKeepIgnoring = FALSE;
        // Input stays ignored if SITP is set or cannot be read.
        if (H_DATABASE_bFetchValid(FCID("SITP"), &bKeepIgnoring) && !bKeepIgnoring) s_bIgnoreInput = FALSE;
        if (s != nullptr) s->nBaudRate = s->nNewBaudRate;
        p->eState = NMEA_STATE_ONLINE;
      } else if (p->nStateTimeout > 10) {
        if (s != nullptr) T_NMEA_vChangeBaudRate(s->nNewBaudRate, p);
        p->nStateTimeout = 0;
        p->bSentenceReceived = FALSE;
      }
      break;
    case NMEA_STATE_NAVMAN_SBAS_1:
      // The SBAS set-up is sent in binary mode, so it waits for a binary message as proof that the
      // switch took effect. Without one the switch is sent again after 5.5 s.
      if (p->bBinaryMsgReceived) {
        p->nWarmStarts = 0;
        if (s != nullptr) T_NMEA_vNavmanSetupSBAS(s);
        p->eState = NMEA_STATE_NAVMAN_SBAS_2;
      } else if (p->nStateTimeout > 10) {
        if (s != nullptr) T_NMEA_vNavmanSwitchToBinary(s);
        p->nStateTimeout = 0;
        p->bBinaryMsgReceived = FALSE;
      } else if (bCompass && p->nDataTimeout > 10) {
        if (++p->nWarmStarts > 2)
          T_NMEA_pInitPortInfo(p->eSourceID);
        else
          T_NMEA_vInitializeGPS(NMEA_RESET_HOT, p);
      }
      break;
    case NMEA_STATE_NAVMAN_SBAS_2:
      // Spends one tick on the way back to text mode. The flag is cleared after the switch so that
      // a sentence from before it does not count as the answer.
      if (s != nullptr) T_NMEA_vNavmanSwitchToNMEA(s);
      p->bSentenceReceived = FALSE;
      p->nStateTimeout = 0;
      p->eState = NMEA_STATE_NAVMAN_SBAS_3;
      break;
    case NMEA_STATE_NAVMAN_SBAS_3:
      if (p->bSentenceReceived) {
        p->nWarmStarts = 0;
        T_NMEA_vSetupNavmanSentences(p);
        p->bConfiguredNavmanSBAS = TRUE;
        p->eState = NMEA_STATE_ONLINE;
        if (s_sbNmeaOutOn) H_DATABASE_bUpdateValueBoolean(FCID("SNOE"), TRUE, P_NORMAL);
      } else if (p->nStateTimeout > 10) {
        // The count was zeroed on leaving SBAS_1, so the switch is repeated after 5.5 s and 11 s,
        // and the third timeout at 16.5 s rebuilds the port from its table row.
        if (++p->nWarmStarts > 2) {
          T_NMEA_pInitPortInfo(p->eSourceID);
        } else {
          if (s != nullptr) T_NMEA_vNavmanSwitchToNMEA(s);
          p->bSentenceReceived = FALSE;
          p->nStateTimeout = 0;
        }
      }
      break;
    case NMEA_STATE_ONLINE:
      if (!bSerialPort) break;
      // nNewBaudRate is the wanted rate and nBaudRate the one confirmed by a sentence; a
      // difference starts the change.
      if (s->nBaudRate != s->nNewBaudRate) {
        T_NMEA_vChangeBaudRate(s->nNewBaudRate, p);
        // Cleared after the change, otherwise a sentence received at the old rate would confirm
        // the new one on the next tick.
        p->bSentenceReceived = FALSE;
        p->eState = NMEA_STATE_BAUDRATE;
      } else if (p->eGPSType == GPS_TYPE_NAVMAN && !p->bConfiguredNavmanSBAS) {
        T_NMEA_vNavmanSwitchToBinary(s);
        p->bBinaryMsgReceived = FALSE;
        p->eState = NMEA_STATE_NAVMAN_SBAS_1;
      } else if (p->nDataTimeout > 10) {
        // The first two silent ticks past the limit each try a hot reset; the third rebuilds the
        // port, which puts it back to OFFLINE and restarts the search.
        if (++p->nWarmStarts < 3) {
          T_NMEA_vInitializeGPS(NMEA_RESET_HOT, p);
        } else {
          T_NMEA_pInitPortInfo(p->eSourceID);
        }
      }
      break;
    default:
      break;
  }
  // Entering a state restarts its clock, so a test for more than 10 fires on the 11th tick.
  // Retries inside a state have to zero the counter themselves, as the branches above do.
  if (p->eState != eBefore) p->nStateTimeout = 0;
}

}  // namespace nmea

using namespace nmea;

// Creates the record on the first call and resets it in place on later ones. The record and its
// buffers keep their addresses, so the state machine may go on using its pointers after calling
// this in the middle of a tick.
NMEA_PORT_INFO *T_NMEA_pInitPortInfo(U32 eSourceID) {
  const PORT_INDEX i = eGetPortIndex(eSourceID);
  if (i == PORT_INDEX_INVALID || !s_aInitializationData[i].bPresent) return nullptr;
  const NMEA_PORT_INITIALIZATION_DATA &d = s_aInitializationData[i];
  NMEA_PORT_INFO *&p = s_NMEAPortInfo[i];
  if (p == nullptr) p = static_cast<NMEA_PORT_INFO *>(H_MEMORY_pvCalloc(1, sizeof(NMEA_PORT_INFO)));
  // Buffers of a live record are kept and cleared; the satellites in use stay.
  NMEA_SERIAL_INFO *pSerial = p->pSerialInfo;
  RX_PARSE_INFO *pRx = p->pRxParseInfo;
  GATEWAY_GPS_DATA *pGw = p->pGatewayGPSData;
  int *pSats = p->pnSatsInUse;
  if (d.ePortType == NMEA_PORT_TYPE_SERIAL) {
    if (pSerial == nullptr) pSerial = static_cast<NMEA_SERIAL_INFO *>(H_MEMORY_pvCalloc(1, sizeof(NMEA_SERIAL_INFO)));
    if (pRx == nullptr) pRx = static_cast<RX_PARSE_INFO *>(H_MEMORY_pvCalloc(1, sizeof(RX_PARSE_INFO)));
    std::memset(pSerial, 0, sizeof *pSerial);
    std::memset(pRx, 0, sizeof *pRx);
  }
  if (pGw == nullptr) pGw = static_cast<GATEWAY_GPS_DATA *>(H_MEMORY_pvCalloc(1, sizeof(GATEWAY_GPS_DATA)));
  std::memset(static_cast<void *>(pGw), 0, sizeof *pGw);
  // This wipes the buffer pointers too, which is why they were saved above and are put back below;
  // without that the buffers would leak.
  std::memset(static_cast<void *>(p), 0, sizeof *p);
  p->pSerialInfo = pSerial;
  p->pRxParseInfo = pRx;
  p->pGatewayGPSData = pGw;
  p->pnSatsInUse = pSats;
  // The array is kept if there is one, but its 12 entries are set to 0. A null pointer stays null,
  // as it is not allocated here.
  if (pSats != nullptr) std::memset(pSats, 0, 12 * sizeof(int));
  p->eSourceID = d.eSourceID;
  p->ePortType = d.ePortType;
  p->GPSWritePriority = d.GPSWritePriority;
  p->fcidGPSStatus = d.fcidGPSStatus;
  BOOLEAN bCalc = FALSE;
  // Without a valid SCCG setting the course is not calculated.
  p->bCalculateCOG = H_DATABASE_bFetchValid(FCID("SCCG"), &bCalc) ? bCalc : FALSE;
  p->eState = NMEA_STATE_OFFLINE;
  p->eGPSType = GPS_TYPE_DISCONNECTED;
  if (pSerial != nullptr) {
    pSerial->u8Port = d.u8PortNumber;
    pSerial->nBaudRate = pSerial->nNewBaudRate = d.nBaudRate;
    pSerial->RxDataQueue = d.RxDataQueue;
    pSerial->TxDataQueue = d.TxDataQueue;
    pRx->eReceiveState = WAITING_DOLLAR;
    // Clears the channel's lock as well, so a rebuilt port can be scanned again.
    if (d.u8PortNumber < 4) s_aPortStatusArray[d.u8PortNumber] = PORT_SCAN_STATUS{};
  }
  return p;
}

// Writes the same values either way; the priority makes the difference. A forced reset writes at
// P_NORMAL, the start-up call at P_DEFAULT_SETTING.
void T_NMEA_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults) {
  const U32 prio = bForceFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
  vDefaultBool(FCID("SNOE"), FALSE, prio);
  vDefaultBool(FCID("SNGE"), TRUE, prio);
  vDefaultBool(FCID("SNNE"), TRUE, prio);
  vDefaultBool(FCID("SVGD"), FALSE, prio, NMEA_GPS_Diagnostic_View);
  H_DATABASE_bUpdateEverythingU32(FCID("SGPP"), ID_AUTO_SELECT, prio, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
  vDefaultBool(FCID("SLBL"), TRUE, prio);
  vDefaultBool(FCID("SAIS"), FALSE, prio);
  H_DATABASE_bUpdateEverythingS32(FCID("STCL"), 300, prio, D_TIME, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingS32(FCID("SCHO"), 0, prio, D_SIGNED32, nullptr, DB_TIMEOUT_NEVER);
  vDefaultBool(FCID("SNHL"), FALSE, prio);
  H_DATABASE_bUpdateEverythingU32(FCID("GPSC"), 6, prio, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
  BOOLEAN bOut = FALSE;
  // Read back from the database and not assumed FALSE, since a stored setting may differ from the
  // default just offered.
  s_sbNmeaOutOn = H_DATABASE_bFetchValid(FCID("SNOE"), &bOut) ? bOut : FALSE;
  s_balready_disconnected = TRUE;
  s_bcompassIdentified = FALSE;
}

// Runs once in the task before its loop. Settings are written first, then records are created and
// data is registered for, and the timer is allocated but not started.
void T_NMEA_vInit(void) {
  if (H_DATABASE_bUpdateEverythingU32(FCID("TNME"), M_NMEA, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER))
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the NMEA Task Mailbox");
  T_NMEA_vSetDefaultSettings(FALSE);
  H_DATABASE_bRegisterForDataWithConditions(FCID("SGPP"), M_NMEA, TRUE, FALSE, TRUE);
  H_DATABASE_bRegisterForDataWithConditions(FCID("SNOE"), M_NMEA, TRUE, FALSE, TRUE);
  H_DATABASE_bRegisterForDataWithConditions(FCID("CCST"), M_NMEA, TRUE, FALSE, FALSE);
  H_DATABASE_bRegisterForDataWithConditions(FCID("SFEF"), M_NMEA, TRUE, FALSE, FALSE);
  H_DATABASE_bRegisterForDataWithConditions(FCID("IERD"), M_NMEA, TRUE, FALSE, FALSE);
  T_NMEA_vSetupNetworkInterface();
  H_DATABASE_bRegisterForDataWithConditions(CVEW, M_NMEA, TRUE, FALSE, FALSE);
  // Has to come before the first T_NMEA_pInitPortInfo, which reads SCCG: without a value in the
  // database the new records would start with bCalculateCOG FALSE.
  vDefaultBool(FCID("SCCG"), TRUE, P_DEFAULT_SETTING);
  H_DATABASE_bRegisterForDataWithConditions(FCID("SCCG"), M_NMEA, TRUE, FALSE, FALSE);
  T_NMEA_pInitPortInfo(ID_NMEA2K_GPS);
  T_NMEA_pInitPortInfo(ID_EXTERNAL_GPS);
  H_DATABASE_bUpdateEverythingU32(FCID("GPSE"), 0, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
  // Channel 0 is watched for '$', which opens ordinary NMEA sentences, and further down for '!',
  // which opens AIS sentences. Either one signals SEMA_NMEA_DETECTED.
  U_UART_bRegisterForChannel(0, '$', SEMA_NMEA_DETECTED);
  H_DATABASE_bRegisterForDataWithConditions(FCID("GPSE"), M_NMEA, TRUE, TRUE, FALSE);
  T_NMEA_pInitPortInfo(ID_NETWORK_GPS);
  T_NMEA_pInitPortInfo(ID_GATEWAY_ATTACHED_GPS);
  H_DATABASE_bRegisterForDataWithConditions(FCID("GPSG"), M_NMEA, TRUE, TRUE, FALSE);
  T_NMEA_pInitPortInfo(ID_REMOTE_EXTERNAL_GPS);
  H_DATABASE_bRegisterForDataWithConditions(FCID("GPSX"), M_NMEA, TRUE, TRUE, FALSE);
  T_NMEA_pInitPortInfo(ID_REMOTE_INTERNAL_GPS);
  H_DATABASE_bRegisterForDataWithConditions(FCID("GPSR"), M_NMEA, TRUE, TRUE, FALSE);
  T_NMEA_pInitPortInfo(ID_EXTERNAL_AIS);
  T_NMEA_pInitPortInfo(ID_EXTERNAL_AIS2);
  vDefaultBool(FCID("SITP"), FALSE, P_DEFAULT_SETTING);
  for (U8 u8Channel : {0, 2, 3}) U_UART_bRegisterForChannel(u8Channel, '!', SEMA_NMEA_DETECTED);
  s_bPortScanTimeOut = FALSE;
  std::memset(s_aPortStatusArray, 0, sizeof s_aPortStatusArray);
  H_DATABASE_bRegisterForDataWithConditions(FCID("GPSC"), M_NMEA, TRUE, TRUE, FALSE);
  s_pNMEATimer = L_TIMER_Allocate();
  if (s_pNMEATimer == nullptr) ERROR_error(__FILE__, __LINE__, "NO TIMER");
}

// Returns the live list, not a copy: changes made through the pointer alter what the task waits
// for.
SEMA *T_NMEA_pWaitList(void) { return s_aWaitList; }

// Copies seven entries, the closing 0 included, so the list must have room for them. All three
// receive queues are added whichever channel was claimed, and the list is rewritten from the
// start, so a repeated claim does no harm.
void T_NMEA_vChannelClaimed(SEMA *wait_list) {
  const SEMA full[] = {
      SEMA_MBOX_NMEA, SEMA_NMEA_DETECTED, SEMA_TIMER_NMEA, SEMA_QUEUE_RX0, SEMA_QUEUE_RX2, SEMA_QUEUE_RX3, 0};
  std::memcpy(wait_list, full, sizeof full);
}

void T_NMEA_vHandleNewData(FOURCHARID id, U32 u32Value, BOOLEAN /*bValid*/) {
  NMEA_PORT_INFO *pExt = s_NMEAPortInfo[PORT_INDEX_EXTERNAL_GPS];
  if (id == CCST) {
    s_u32SystemState = u32Value;
  } else if (id == FCID("SNOE")) {
    s_sbNmeaOutOn = u32Value != 0 ? TRUE : FALSE;
    // The output flag is already stored at this point; what is skipped is the reconfiguration of
    // the port. A compass, for one, keeps its own rate.
    if (s_u32SystemState == STATE_INLINE_TEST || !bSerial(pExt) || pExt->pSerialInfo->u8Port != 0 ||
        pExt->eGPSType == GPS_TYPE_COMPASS)
      return;
    // T_NMEA_vConfigureGPS merely posts a request, so in both branches the rate changes first and
    // the sentences are set up when the mailbox is read again. With output on the port runs at
    // 4800 baud, otherwise at 38400.
    if (s_sbNmeaOutOn) {
      T_NMEA_vConfigureGPS(VIEW_CURRENT);
      T_NMEA_vChangeBaudRate(4800, pExt);
    } else {
      T_NMEA_vChangeBaudRate(38400, pExt);
      // Set before the posted request is handled, so that the set-up finds the new sentence rate.
      pExt->eSentenceRate = NMEA_SENTENCE_RATE_CHART;
      T_NMEA_vConfigureGPS(VIEW_CURRENT);
    }
  } else if (id == FCID("SCCG")) {
    T_NMEA_vConfigureGPS(VIEW_CURRENT);
  } else if (id == FCID("SGPP")) {
    // The two arrays are parallel. The listed ports first get their standard priorities back, so
    // an earlier choice loses its override. If the gateway GPS was selected and the external GPS
    // now is, the first returns to P_GATEWAY_ATTACHED_GPS and the second gets
    // P_SELECTED_GPS_OVERRIDE.
    static const PORT_INDEX kPorts[] = {PORT_INDEX_NMEA2K_GPS,          PORT_INDEX_NETWORK_GPS,
                                        PORT_INDEX_EXTERNAL_GPS,        PORT_INDEX_GATEWAY_GPS,
                                        PORT_INDEX_REMOTE_EXTERNAL_GPS, PORT_INDEX_REMOTE_INTERNAL_GPS};
    static const U32 kPriorities[] = {P_NMEA2K_GPS,           P_NETWORK_GPS,         P_EXTERNAL_GPS,
                                      P_GATEWAY_ATTACHED_GPS, P_REMOTE_EXTERNAL_GPS, P_REMOTE_INTERNAL_GPS};
    for (size_t k = 0; k < sizeof kPorts / sizeof kPorts[0]; ++k)
      if (s_NMEAPortInfo[kPorts[k]] != nullptr) s_NMEAPortInfo[kPorts[k]]->GPSWritePriority = kPriorities[k];
    // A value outside the source IDs selects nobody and leaves the standard priorities in force.
    if (u32Value >= ID_NETWORK_GPS && u32Value <= ID_EXTERNAL_AIS2) {
      NMEA_PORT_INFO *p = pPortOfSource(u32Value);
      if (p != nullptr) {
        p->GPSWritePriority = P_SELECTED_GPS_OVERRIDE;
        H_DATABASE_bUpdateEverythingU32(FCID("CGPS"), u32Value, P_SELECTED_GPS_OVERRIDE, D_UNSIGNED32, nullptr,
                                        ITEM_TIMEOUT_S);
      }
    }
  } else if (id == FCID("GPSE") || id == FCID("GPSG") || id == FCID("GPSX") || id == FCID("GPSR") ||
             id == FCID("SFEF")) {
    T_NMEA_vRegenerateGPSSourcePriorityMenu();
  } else if (id == FCID("CHDR")) {
    const S32 rate = static_cast<S32>(u32Value);
    // Rates 1 to 10 are passed on; 0 or 11 is dropped without a message.
    if (rate >= 1 && rate <= 10) T_NMEA_vHandleCompassCommand(CMD_ID_COMPASS_HDG_RATE, rate);
  } else if (id == FCID("IERD")) {
    T_NMEA_vSetupNetworkInterface();
  } else if (id == CVEW) {
    log_me("T_NMEA_vHandleNewData: T_NMEA_vHandleNewData CVEW...");
    const S32 view = static_cast<S32>(u32Value);
    // Network detail is requested for these two views and called off as soon as another view is
    // shown.
    T_NMEA_vRequestNetworkDetail(view == DIAGNOSTIC_GPS_CARTOGRAPHY || view == IN_LINE_TEST_LAYER ? TRUE : FALSE);
    T_NMEA_vConfigureGPS(view);
  }
}

// Until this message arrives no tick runs. What happens here depends on the system state, so
// s_u32SystemState must have been set by the CCST data before.
void T_NMEA_vHandleRunSystem(void) {
  const U32 st = s_u32SystemState;
  NMEA_PORT_INFO *pExt = s_NMEAPortInfo[PORT_INDEX_EXTERNAL_GPS];
  if (st != STATE_POINT_OF_SALE && st != STATE_PC_CONNECT && st != STATE_INLINE_TEST) {
    U_UART_bRegisterForChannel(0, 0, UART_TAKE_OVER_NOW);
    // Signalled by hand so that the main loop calls T_NMEA_vChannelClaimed and adds the receive
    // queues; otherwise it would wait for a detected character.
    L_SEMA_Signal(SEMA_NMEA_DETECTED);
    if (bSerial(pExt)) {
      // Burn-in skips the move to 38400 baud, because the loop further down puts all four channels
      // at 4800.
      if (st != STATE_BURN_IN) {
        g_pfnSetChannelRate(0, 38400);
        T_NMEA_vNavmanSwitchToNMEA(pExt->pSerialInfo);
      }
      T_NMEA_vChangeBaudRate(pExt->pSerialInfo->nBaudRate, pExt);
    }
  }
  if (s_pNMEATimer != nullptr) L_TIMER_Start(s_pNMEATimer, NMEA_TICK_MS, NMEA_TICK_MS, SEMA_TIMER_NMEA);
  s_s8AcquisitionPeriod = ACQUISITION_TICKS;
  if (st == STATE_BURN_IN || st == STATE_POINT_OF_SALE) {
    for (U8 u8Channel = 0; u8Channel < 4; ++u8Channel) {
      g_pfnSetChannelRate(u8Channel, 4800);
      // Locked at the fixed rate just set.
      s_aPortStatusArray[u8Channel].bLocked = TRUE;
    }
  }
  U_MENU_bRegisterMainSelectorMenu(&NMEA_NMEA_0183_Output, &Startup_Tab_Setup, MENU_NMEA_OUTPUT, FCID("SNOE"), 2,
                                   s_offOn, s_offOnValues, M_ADVANCED);
  // These two states leave s_bIgnoreInput as it is, TRUE from the start, and signal a detected GPS
  // without one being connected.
  if (st == STATE_SIMULATION || st == STATE_POINT_OF_SALE) {
    T_NMEA_vRegisterDiagnosticView();
    L_SEMA_Signal(SEMA_GPS_DETECTED);
  } else {
    s_bIgnoreInput = FALSE;
  }
  if (st == STATE_DIAGNOSTIC) {
    bDiagnosticMode = TRUE;
    BOOLEAN b = FALSE;
    // Must be read before the next line overwrites the setting; a missing value counts as FALSE.
    bInitialState = H_DATABASE_bFetchValid(FCID("SVGD"), &b) ? b : FALSE;
    H_DATABASE_bUpdateValueBoolean(FCID("SVGD"), TRUE, P_NORMAL);
  }
}

// Cmd decides which structure the message is cast to, so sender and case must agree on it. Cases
// end with break and not return, because the message is released after the switch.
void T_NMEA_vHandleMessage(GENERIC_MESSAGE *pMsg) {
  switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
      if (bDiagnosticMode) H_DATABASE_bUpdateValueBoolean(FCID("SVGD"), bInitialState, P_NORMAL);
      T_NMEA_vStopNetworkSharing();
      break;
    case CMD_ID_NEW_DATA: {
      auto *m = reinterpret_cast<MESSAGE_NEW_DATA *>(pMsg);
      T_NMEA_vHandleNewData(m->FourCharId, m->dbValue.u32Val, m->bValid);
      break;
    }
    case CMD_ID_RESET_POS:
      T_NMEA_vSetDefaultSettings(TRUE);
      break;
    case CMD_ID_RUN_SYSTEM:
      T_NMEA_vHandleRunSystem();
      break;
    case CMD_ID_NETWORK_NMEA_MESSAGE: {
      auto *m = reinterpret_cast<NMEA_NETWORK_MESSAGE *>(pMsg);
      if (m->cpMessage != nullptr) {
        NMEA_PORT_INFO *p = s_NMEAPortInfo[PORT_INDEX_NETWORK_GPS];
        if (p != nullptr) T_NMEA_vParseSentence(m->cpMessage, p);
        // The text belongs to the message and is freed even if there is no network record to parse
        // it for. The pointer is nulled so that the message released below does not carry a stale
        // one.
        H_MEMORY_vFree(m->cpMessage);
        m->cpMessage = nullptr;
      }
      break;
    }
    case CMD_ID_NMEA2K_MESSAGE:
      T_NMEA_vHandleNMEA2kMessage(reinterpret_cast<NMEA2K_MESSAGE *>(pMsg));
      break;
    case CMD_ID_NMEA_GPS_DETECT: {
      NMEA_PORT_INFO *p = pPortOfSource(reinterpret_cast<GPS_DETECT_MSG *>(pMsg)->eSourceID);
      if (p != nullptr) {
        // Marks the source as heard, just as a received sentence would, so the state machine moves
        // it on at the next tick.
        p->bSentenceReceived = TRUE;
        T_NMEA_vGPSDetected(p);
      }
      break;
    }
    case CMD_ID_NMEA_GPS_RATE: {
      const S32 view = reinterpret_cast<GPS_RATE_MSG *>(pMsg)->eView;
      // Ports on which no device has been recognised are left out; they are configured once the
      // state machine has identified one.
      for (NMEA_PORT_INFO *p : s_NMEAPortInfo)
        if (bSerial(p) && p->eGPSType != GPS_TYPE_DISCONNECTED) T_NMEA_vSetupSentences(p, view);
      break;
    }
    case CMD_ID_COMPASS_HDG_RATE:
    case CMD_ID_COMPASS_BAUD_RATE:
    case CMD_ID_COMPASS_PNR_RATE:
    case CMD_ID_COMPASS_TEST_CMD:
    case CMD_ID_COMPASS_MODE_CMD:
      T_NMEA_vHandleCompassCommand(pMsg->Cmd, reinterpret_cast<COMPASS_MSG *>(pMsg)->s32CompassCmd);
      break;
    case CMD_ID_GMSG_RECEIVE:
      U_GMSG_bHandleReceive(reinterpret_cast<MSG_GMSG_RECEIVE *>(pMsg));
      break;
    case CMD_ID_GMSG_DISCONNECT:
    case CMD_ID_CLIENT_MONITOR_TIMEOUT:
      T_NMEA_bHandlePeerDisconnect(reinterpret_cast<MSG_GMSG_DISCONNECT *>(pMsg), FALSE);
      break;
    case CMD_ID_SERVER_MONITOR_TIMEOUT:
      T_NMEA_bHandlePeerDisconnect(reinterpret_cast<MSG_GMSG_DISCONNECT *>(pMsg), TRUE);
      break;
    case CMD_ID_NETWORK_REGISTER_4DATA:
      T_NMEA_bHandleServerConnection(reinterpret_cast<NETWORK_REGISTER_4DATA_MESSAGE *>(pMsg));
      break;
    case CMD_ID_BLUETOOTH_REMOTE_TX:
      T_NMEA_vHandleRemoteTransmit(reinterpret_cast<MSG_BLUETOOTH_REMOTE_GENERIC *>(pMsg));
      break;
    case CMD_ID_NMEA_GPS_RESET: {
      auto *m = reinterpret_cast<GPS_RESET_MSG *>(pMsg);
      NMEA_PORT_INFO *p = pPortOfSource(m->eSourceID);
      if (!bSerial(p)) break;
      if (p->eGPSType == GPS_TYPE_UBLOX) {
        T_NMEA_vTransmitUBloxInitialization(m->eNMEAReset, p);
      } else if (p->eGPSType == GPS_TYPE_COMPASS) {
        // The flag lets the compass be reported as gone once; further resets do nothing until it
        // is cleared elsewhere.
        if (!s_balready_disconnected) {
          H_DATABASE_bUpdateEverythingU32(FCID("GPSC"), 0, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
          s_bcompassIdentified = FALSE;
          s_balready_disconnected = TRUE;
        }
      } else {
        T_NMEA_vTransmitNavmanInitialization(m->eNMEAReset, p);
      }
      break;
    }
    default:
      break;
  }
  H_MEMORY_vDumpMail(pMsg);
}

// The 500-ms supervision: it may release channel 0, then steps the state machines, then counts
// down the acquisition period or triggers the output.
void T_NMEA_vHandleTimer(SEMA *wait_list) {
  NMEA_PORT_INFO *pExt = s_NMEAPortInfo[PORT_INDEX_EXTERNAL_GPS];
  if (timerCtr < GPS_RELEASE_TICK) {
    ++timerCtr;
  } else if (timerCtr == GPS_RELEASE_TICK) {
    // Moving the counter past the limit makes the check below happen once.
    timerCtr = GPS_RELEASE_TICK + 1;
    // Either kind of data keeps the channel, since a Navman in binary mode sends no sentences.
    if (pExt != nullptr && !pExt->bSentenceReceived && !pExt->bBinaryMsgReceived) {
      log_me("NMEA: no GPS on channel 0 in 20 s, channel released");
      U_UART_bReleaseChannel(0, TRUE);
      SEMA *out = wait_list;
      // Removes SEMA_QUEUE_RX0 in place: mailbox, detected, timer, RX0, RX2, RX3, 0 becomes
      // mailbox, detected, timer, RX2, RX3, 0. The write position never passes the read position,
      // and the closing 0 is written anew because the list is now shorter.
      for (SEMA *in = wait_list; *in != 0; ++in)
        if (*in != SEMA_QUEUE_RX0) *out++ = *in;
      *out = 0;
    }
  }
  for (NMEA_PORT_INFO *p : s_NMEAPortInfo)
    if (p != nullptr) vHandlePortStateMachine(p);
  const U32 st = s_u32SystemState;
  // The state machines above still run in these states; the acquisition countdown and the output
  // do not.
  if (st == STATE_POINT_OF_SALE || st == STATE_PC_CONNECT || st == STATE_INLINE_TEST) return;
  // From 40 the count reaches 0 on tick 40 and -1 on tick 41. The divider then runs from 2, so the
  // first transmission comes on tick 43 and later ones every second tick.
  if (s_s8AcquisitionPeriod >= 0) {
    --s_s8AcquisitionPeriod;
    if (s_s8AcquisitionPeriod == 0) {
      if (s_sbNmeaOutOn)
        H_DATABASE_bUpdateEverythingBoolean(FCID("SNOE"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
      // From here on a scanning port falls back to 4800 baud if output is on.
      s_bPortScanTimeOut = TRUE;
      for (PORT_SCAN_STATUS &s : s_aPortStatusArray) s.bLocked = TRUE;
    }
  } else if (--s_nTimeDivider <= 0) {
    T_NMEA_vHandleTransmit();
    s_nTimeDivider = 2;
  }
}

// One task handles channels, received data, ticks and mail in turn, so the handlers do not
// interrupt each other and share the port records without a lock.
void T_NMEA_vMain(void) {
  T_NMEA_vInit();
  for (;;) {
    const SEMA fired = L_SEMA_WaitMultiple(s_aWaitList);
    switch (fired) {
      case SEMA_NMEA_DETECTED:
        T_NMEA_vChannelClaimed(s_aWaitList);
        break;
      case SEMA_QUEUE_RX0:
      case SEMA_QUEUE_RX2:
      case SEMA_QUEUE_RX3: {
        NMEA_PORT_INFO *p = pPortOfReceiveSema(fired);
        // Ignored input still goes to the receive handler, with the flag telling it so.
        if (p != nullptr) T_NMEA_vHandleReceive(s_bIgnoreInput, p);
        break;
      }
      case SEMA_TIMER_NMEA:
        T_NMEA_vHandleTimer(s_aWaitList);
        break;
      // Reads until the mailbox is empty, so messages that came in while one was being handled are
      // not left for the next signal.
      case SEMA_MBOX_NMEA:
        while (RTXCMSG *p = L_MBOX_Receive(M_NMEA)) T_NMEA_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
        break;
      default:
        break;
    }
  }
}

// ---- Getters and client functions -------------------------------------------------------

U32 T_NMEA_u32GetInternalIPFI(void) {
  // The getters read the record directly, without passing through the mailbox. Null before the
  // port is set up gives 0.
  const NMEA_PORT_INFO *p = s_NMEAPortInfo[PORT_INDEX_INTERNAL_GPS];
  return p == nullptr ? 0 : p->u32PFI;
}
U32 T_NMEA_u32GetExternalIPFI(void) {
  const NMEA_PORT_INFO *p = s_NMEAPortInfo[PORT_INDEX_EXTERNAL_GPS];
  return p == nullptr ? 0 : p->u32PFI;
}
// A missing record is reported as disconnected, the same as a port on which nothing was
// recognised.
U32 T_NMEA_u32GetGPSType(BOOLEAN ext_flag) {
  const NMEA_PORT_INFO *p = s_NMEAPortInfo[ext_flag ? PORT_INDEX_EXTERNAL_GPS : PORT_INDEX_INTERNAL_GPS];
  return p == nullptr ? GPS_TYPE_DISCONNECTED : p->eGPSType;
}
// Counted in ticks of 500 ms, so 11 means 5.5 s. A missing record gives 0, which looks like fresh
// data.
U32 T_NMEA_u32GetExternalDataTimeout(void) {
  const NMEA_PORT_INFO *p = s_NMEAPortInfo[PORT_INDEX_EXTERNAL_GPS];
  return p == nullptr ? 0 : static_cast<U32>(p->nDataTimeout);
}

// The result tells whether the request was posted; the source is marked when the task reads the
// message, and an unknown ID is dropped there.
BOOLEAN T_NMEA_vGPSDetectedByID(U32 eSourceID) {
  GPS_DETECT_MSG m{};
  m.eSourceID = static_cast<GPS_SOURCE_ID>(eSourceID);
  return bPostToSelf(CMD_ID_NMEA_GPS_DETECT, m);
}
// May be called from the task's own handlers, as the SNOE and SCCG cases do. The ports are set up
// when the message comes round.
BOOLEAN T_NMEA_vConfigureGPS(S32 eViewId) {
  GPS_RATE_MSG m{};
  m.eView = eViewId;
  return bPostToSelf(CMD_ID_NMEA_GPS_RATE, m);
}
// Has an effect on serial sources only. The kind of reset reaches a GPS receiver but is not used
// for a compass.
BOOLEAN T_NMEA_vResetGPS(U32 eNMEAReset, U32 eSourceID) {
  GPS_RESET_MSG m{};
  m.eSourceID = static_cast<GPS_SOURCE_ID>(eSourceID);
  m.eNMEAReset = static_cast<NMEA_RESET>(eNMEAReset);
  return bPostToSelf(CMD_ID_NMEA_GPS_RESET, m);
}
