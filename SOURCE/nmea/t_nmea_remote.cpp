// The unit's proprietary sentences on the external GPS port: the handheld
// remote's dongle (buttons, status, hello, heartbeat, acknowledgements, and
// the remote task's requests to it) and the GPS with heading sensor (its test
// answers, pitch and roll, the commands sent to it, its menus and its
// calibration).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_queue.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "menu/menu_priority.h"
#include "menu/u_menu.h"
#include "nmea/t_nmea_remote.h"
#include "nmea/u_uart.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_nmea_private.h"
#include "texts/text_tables.h"
#include "u_post.h"

namespace {

constexpr U32 REMOTE_STATUS_BYTES = 8;
const MENU_LIMITS OffsetLimits[] = {{U_NONE, -30.0f, 30.0f, 1.0f}};
// The slider's span of 1 to 10 matches the rates that T_NMEA_vHandleCompassCommand lets through,
// so keep the two in step.
const MENU_LIMITS FrequencyLimits[] = {{U_NONE, 1.0f, 10.0f, 1.0f}};
// Choice texts and stored values pair by index, Off with 0 and On with 1, and both arrays must
// hold as many entries as the count of 2 given when the selector is registered.
const MENU_TEXT_TABLE aHeadingLineChoices[2] = {&NMEA_Off, &NMEA_On};
const U32 aHeadingLineValues[2] = {0, 1};

NMEA_PORT_INFO *pExternal(void) { return nmea::s_NMEAPortInfo[PORT_INDEX_EXTERNAL_GPS]; }
// Gives null when the external port has no record or is not serial. The senders below treat null
// as nothing to send to and return quietly.
const NMEA_SERIAL_INFO *pExternalSerial(void) {
  const NMEA_PORT_INFO *p = pExternal();
  return p != nullptr && p->ePortType == NMEA_PORT_TYPE_SERIAL ? p->pSerialInfo : nullptr;
}

// An upper-case hexadecimal field of one or two digits.
bool bHexField(const char *f, U8 *pValue) {
  const size_t n = std::strlen(f);
  // Two digits at most keep the result within 0xFF, so the narrowing at the end loses nothing:
  // "4A" gives 4 * 16 + 10 = 74. On failure *pValue stays as it was.
  if (n == 0 || n > 2) return false;
  U32 v = 0;
  for (size_t i = 0; i < n; ++i) {
    const char c = f[i];
    if (c >= '0' && c <= '9')
      v = v * 16 + static_cast<U32>(c - '0');
    else if (c >= 'A' && c <= 'F')
      v = v * 16 + static_cast<U32>(c - 'A' + 10);
    else
      return false;
  }
  *pValue = static_cast<U8>(v);
  return true;
}

// The field after the address, cut at the next ',' or '*'; *ppNext moves past
// the separator. Null when the sentence ends there.
const char *pcField(char **ppNext, char *pcSep) {
  char *p = *ppNext;
  const size_t n = std::strcspn(p, ",*");
  // On this exit neither *ppNext nor *pcSep has changed. An empty field is different: it comes
  // back as "" and not as null.
  if (p[n] == '\0') return nullptr;
  *pcSep = p[n];
  // The cut overwrites the separator in the caller's buffer, so the text must be a writable copy
  // and the separator has to be handed out through pcSep. From "3A,01,5*" the first call returns
  // "3A" with ',' and leaves *ppNext at "01,5*".
  p[n] = '\0';
  *ppNext = p + n + 1;
  return p;
}

// The remote task takes command 138 only once it has published its mailbox;
// before that the dongle's messages are dropped, not queued for nobody.
template <class MSG>
void vToRemoteTask(MSG &m) {
  U32 u32Mbox = 0;
  BOOLEAN bValid = FALSE;
  // A mailbox number of 0 counts as not published, just like an absent or invalid item.
  if (!H_DATABASE_bFetchU32(FCID("TBTR"), &u32Mbox, &bValid, nullptr) || !bValid || u32Mbox == 0) return;
  nmeapost::bPost(static_cast<MBOX>(u32Mbox), CMD_ID_BLUETOOTH_REMOTE_RX, m);
}

void vGeneric(REMOTE_MSG_TYPE eType, U8 u8Value) {
  MSG_BLUETOOTH_REMOTE_GENERIC m{};
  m.eMsgtype = eType;
  m.u8Value = u8Value;
  vToRemoteTask(m);
}

// "$PQVL125,hh*" acknowledging a sentence by its own checksum digits.
bool bAcknowledge(const char *pcSentence) {
  const char *star = std::strchr(pcSentence, '*');
  const NMEA_SERIAL_INFO *s = pExternalSerial();
  // The digits are tested in order, so a sentence that ends right after '*' is never read past its
  // terminator.
  if (star == nullptr || star[1] == '\0' || star[2] == '\0') return false;
  // Without a serial port nothing is sent, yet the result is still true: false means only that the
  // checksum digits were absent. For a sentence ending in "*5C" the text is "$PQVL125,5C*", which
  // ends at '*' so that vSendSentence appends this reply's own checksum.
  if (s != nullptr) {
    char text[24];
    std::snprintf(text, sizeof text, "$PQVL125,%c%c*", star[1], star[2]);
    nmea::vSendSentence(s, text);
  }
  return true;
}

enum VALUE_KIND { KIND_S32, KIND_U32, KIND_FLOAT };

// A test value, written with the port's priority; time-out 0 keeps the item's own.
void vCompassValue(FOURCHARID id, const char *pcText, VALUE_KIND eKind, U32 u32Priority) {
  // The kind picks both the conversion and the type of the store write. Text that does not begin
  // with a number converts to 0, and that 0 is written like any other value.
  if (eKind == KIND_FLOAT)
    H_DATABASE_bUpdateEverythingFloat(id, static_cast<float>(std::strtod(pcText, nullptr)), u32Priority, D_UNKNOWN,
                                      nullptr, 0);
  else if (eKind == KIND_U32)
    H_DATABASE_bUpdateEverythingU32(id, static_cast<U32>(std::strtoul(pcText, nullptr, 10)), u32Priority, D_UNKNOWN,
                                    nullptr, 0);
  else
    H_DATABASE_bUpdateEverythingS32(id, static_cast<S32>(std::strtol(pcText, nullptr, 10)), u32Priority, D_UNKNOWN,
                                    nullptr, 0);
}

// The format must take exactly one int and end at '*', because vSendSentence then completes the
// sentence with its checksum and line end.
void vSendCompass(const char *fmt, S32 s32Arg) {
  const NMEA_SERIAL_INFO *s = pExternalSerial();
  if (s == nullptr) return;
  char text[32];
  std::snprintf(text, sizeof text, fmt, static_cast<int>(s32Arg));
  nmea::vSendSentence(s, text);
}

// The sensor's answer to a mode command is taken off the line unread.
void vSwallowOneElement(void) {
  const NMEA_SERIAL_INFO *s = pExternalSerial();
  if (s == nullptr || s->RxDataQueue == 0) return;
  U32 element = 0;
  // Takes one queue element at most and gives up after 10 ticks. The result is not looked at, so a
  // silent sensor costs only the wait.
  L_QUEUE_GetWaitTicks(s->RxDataQueue, &element, 10);
}

// The request is only posted to the NMEA task's mailbox. The sentence itself goes out later, when
// the task passes the command to T_NMEA_vHandleCompassCommand. MSG must have an s32CompassCmd
// member.
template <class MSG>
BOOLEAN bPostCompass(CMD_ID cmd, S32 arg) {
  MSG m{};
  m.s32CompassCmd = arg;
  return nmeapost::bPost(M_NMEA, cmd, m);
}

}  // namespace

// ---- Handheld remote ----------------------------------------------------------------------

void T_NMEA_vHandleRemoteSentence(const char *pcSentence) {
  char text[NMEA_SENTENCE_SIZE + 1];
  // pcField cuts fields in place, so the parsing works on a copy. The original stays whole for its
  // checksum digits and for the log line.
  std::snprintf(text, sizeof text, "%s", pcSentence);
  // The number follows a four-character address without the '$': "PQVL100,..." gives 100. The
  // caller must therefore pass at least those four characters.
  const int n = std::atoi(text + 4);
  char *p = std::strchr(text, ',');
  if (p == nullptr) return;
  ++p;
  char sep = 0;
  U8 a = 0, b = 0;
  // In this switch a break means missing or malformed fields and leads to the log line at the end,
  // while a return means the sentence was handled or its number is not one of these.
  switch (n) {
    case 100: {
      const char *button = pcField(&p, &sep);
      if (button == nullptr || sep != ',' || !bHexField(button, &a)) break;
      const char *state = pcField(&p, &sep);
      if (state == nullptr || sep != ',' || !bHexField(state, &b)) break;
      // A third field must be present and be the last one before '*', but its content is not used.
      if (pcField(&p, &sep) == nullptr || sep != '*') break;
      MSG_BLUETOOTH_REMOTE_BUTTON m{};
      m.eMsgtype = BLUETOOTH_TYPE_BUTTON;
      // The key code is offset by 0x39 in eight bits: 0x3A becomes 1, and a code below 0x39 wraps,
      // so 0x38 becomes 255.
      m.eRemoteKey = static_cast<REMOTE_KEY>(static_cast<U8>(a - 0x39));
      m.eRemoteKeyState = static_cast<REMOTE_KEY_STATE>(b);
      m.u32Timestamp = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
      vToRemoteTask(m);
      return;
    }
    case 101: {
      const char *type = pcField(&p, &sep);
      if (type == nullptr || sep != ',' || !bHexField(type, &a)) break;
      // Everything after the type up to '*' is taken raw, commas included, so pcField is not used
      // here.
      const char *star = std::strchr(p, '*');
      if (star == nullptr) break;
      MSG_BLUETOOTH_REMOTE_STATUS m{};
      m.eMsgtype = BLUETOOTH_TYPE_STATUS;
      m.eStatusType = static_cast<REMOTE_STATUS_TYPE>(a);
      const size_t len = static_cast<size_t>(star - p);
      // At most REMOTE_STATUS_BYTES are copied without a terminator. A shorter status leaves the
      // remaining bytes zero, since the message was cleared first: "01,AB12*" fills four bytes.
      std::memcpy(m.au8Status, p, len < REMOTE_STATUS_BYTES ? len : REMOTE_STATUS_BYTES);
      // The status is acknowledged before it is passed on. Without checksum digits it is neither
      // acknowledged nor forwarded.
      if (!bAcknowledge(pcSentence)) break;
      vToRemoteTask(m);
      return;
    }
    case 102:
      if (!bAcknowledge(pcSentence)) break;
      vGeneric(BLUETOOTH_TYPE_HELLO, 0);
      return;
    case 103:
    case 125: {
      // Both sentences carry one hexadecimal value, which may end at ',' or '*'. Neither is
      // acknowledged, unlike status and hello.
      const char *value = pcField(&p, &sep);
      if (value == nullptr || !bHexField(value, &a)) break;
      vGeneric(n == 103 ? BLUETOOTH_TYPE_HEARTBEAT : BLUETOOTH_TYPE_ACK, a);
      return;
    }
    default:
      return;
  }
  log_me("NMEA: remote sentence without its fields dropped: %.40s", pcSentence);
}

// The message type selects the sentence number and the value goes out as two lower-case
// hexadecimal digits, so 10 is sent as "0a". Other types are dropped, and then no checksum is
// reported back either.
void T_NMEA_vHandleRemoteTransmit(const MSG_BLUETOOTH_REMOTE_GENERIC *pMsg) {
  const NMEA_SERIAL_INFO *s = pExternalSerial();
  if (s == nullptr) return;
  const char *fmt = nullptr;
  switch (pMsg->eMsgtype) {
    case BLUETOOTH_TYPE_STATUS:
      fmt = "$PQVL127,%02x*";
      break;
    case BLUETOOTH_TYPE_SET_MODE:
      fmt = "$PQVL126,%02x*";
      break;
    case BLUETOOTH_TYPE_BAUDRATE:
      fmt = "$PQVL128,%02x*";
      break;
    case BLUETOOTH_TYPE_POLLINGRATE:
      fmt = "$PQVL129,%02x*";
      break;
    default:
      return;
  }
  char text[24];
  std::snprintf(text, sizeof text, fmt, static_cast<unsigned>(pMsg->u8Value));
  nmea::vSendSentence(s, text);
  // The remote task learns the checksum of the sentence just sent, the value by which a 125
  // sentence names what it acknowledges. It covers the characters between '$' and '*', so the
  // unfinished text is enough.
  vGeneric(BLUETOOTH_TYPE_CHECKSUM, nmea::u8Checksum(text));
}

// ---- Heading sensor ------------------------------------------------------------------------

void T_NMEA_vHandleCompassSentence(const char *pcSentence, NMEA_PORT_INFO *pPort) {
  // The port is marked before anything is parsed, so even a sentence without usable values
  // identifies the sensor.
  pPort->eGPSType = GPS_TYPE_COMPASS;
  // s_aPortStatusArray has four entries, hence the bound on the channel number.
  if (pPort->ePortType == NMEA_PORT_TYPE_SERIAL && pPort->pSerialInfo != nullptr && pPort->pSerialInfo->u8Port < 4)
    nmea::s_aPortStatusArray[pPort->pSerialInfo->u8Port].bLocked = TRUE;
  char text[NMEA_SENTENCE_SIZE + 1];
  std::snprintf(text, sizeof text, "%s", pcSentence);
  const int n = std::atoi(text + 4);
  char *p = std::strchr(text, ',');
  if (p != nullptr) {
    ++p;
    char sep = 0;
    // Each value counts only when a comma follows it.
    auto next = [&]() -> const char * {
      // A value that ends at '*' is refused. "PQVL160,12,-3,0*" yields pitch 12 and roll -3,
      // whereas "PQVL160,12,-3*" yields the pitch alone.
      const char *f = pcField(&p, &sep);
      return f != nullptr && sep == ',' ? f : nullptr;
    };
    if (n == 151) {
      const char *test = next();
      struct ITEM {
        FOURCHARID id;
        VALUE_KIND eKind;
      };
      // The order of each table is the order of the fields in the sentence, and the counts set
      // below must match the table lengths.
      static const ITEM kVersion[] = {{FCID("JCSV"), KIND_S32}, {FCID("JCHV"), KIND_S32}, {FCID("JCCB"), KIND_U32}};
      static const ITEM kCalibration[] = {
          {FCID("JCZX"), KIND_S32}, {FCID("JCZY"), KIND_S32},   {FCID("JCZZ"), KIND_S32},  {FCID("JCHX"), KIND_S32},
          {FCID("JCHY"), KIND_S32}, {FCID("JCSX"), KIND_FLOAT}, {FCID("JCSY"), KIND_FLOAT}};
      const ITEM *items = nullptr;
      size_t count = 0;
      if (test != nullptr && std::atoi(test) == TEST_SEND_VERSION) {
        items = kVersion;
        count = 3;
      } else if (test != nullptr && std::atoi(test) == TEST_SEND_CAL_DATA) {
        items = kCalibration;
        count = 7;
      }
      for (size_t i = 0; i < count; ++i) {
        const char *v = next();
        // The first missing value ends the loop: items already written keep their new values and
        // the later ones are left untouched.
        if (v == nullptr) break;
        vCompassValue(items[i].id, v, items[i].eKind, pPort->GPSWritePriority);
      }
    } else if (n == 160) {
      const char *pitch = next();
      if (pitch != nullptr) {
        // Pitch and roll are live values and go through vWriteS32, which lets them expire after 4
        // s, unlike the test values above. Roll is read only after pitch because both calls
        // advance the same position.
        nmea::vWriteS32(FCID("IPTH"), static_cast<S32>(std::atol(pitch)), pPort->GPSWritePriority, D_ELEVATION_ANGLE);
        const char *roll = next();
        if (roll != nullptr)
          nmea::vWriteS32(FCID("IROL"), static_cast<S32>(std::atol(roll)), pPort->GPSWritePriority, D_ELEVATION_ANGLE);
      }
    }
  }
  // The set-up runs once per identification. T_NMEA_vResetCompassAndMenu clears the flag, so the
  // next sentence from a sensor runs it again.
  if (!nmea::s_bcompassIdentified) {
    T_NMEA_vSetupCompassMenus();
    nmea::s_bcompassIdentified = TRUE;
  }
}

// Runs on the first sentence of an identified sensor: it adds the heading menus, sets the sensor's
// heading rate and names the new values for display. The frequency slider and the calibration
// entry appear only when 'SMSU' is both valid and true.
void T_NMEA_vSetupCompassMenus(void) {
  U_MENU_bRegisterMainSliderMenu(&NMEA_Heading_Offset, &NAV_Tab_Nav, MENU_HEADING_OFFSET, FCID("SCHO"), OffsetLimits,
                                 nullptr, nullptr, nullptr, M_ADVANCED);
  U_MENU_bRegisterMainSelectorMenu(&NMEA_Heading_Line, &NAV_Tab_Nav, MENU_HEADING_LINE, FCID("SNHL"), 2,
                                   aHeadingLineChoices, aHeadingLineValues, M_ADVANCED);
  // Sentence 153 sets the heading rate, here 5 Hz. The 'CHDR' item below starts at the same 5, so
  // the slider shows what the sensor was told.
  vSendCompass("$PQVL153,%d*", 5);
  BOOLEAN bSuper = FALSE, bValid = FALSE;
  if (H_DATABASE_bFetchBoolean(FCID("SMSU"), &bSuper, &bValid, nullptr) && bValid && bSuper) {
    H_DATABASE_bUpdateEverythingS32(FCID("CHDR"), 5, P_NORMAL, D_SIGNED32, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bRegisterForDataWithConditions(FCID("CHDR"), M_NMEA, TRUE, FALSE, FALSE);
    U_MENU_bRegisterMainSliderMenu(&NMEA_HDG_Frequency, &Startup_Tab_Setup, NO_PRIORITY, FCID("CHDR"), FrequencyLimits,
                                   nullptr, nullptr, nullptr, M_BASIC);
    U_MENU_bRegisterMainActionMenu(&NMEA_Compass_Calibration_Start, &Startup_Tab_Accessories, MENU_COMPASS_CALIBRATION,
                                   T_NMEA_vCompassCalibrationStart, FALSE, M_ADVANCED);
  }
  // These three items do not hold measurements but the identifier of the item that does, along
  // with its label: 'BPTH' points to 'IPTH'. The semaphore is signalled only after all three are
  // written.
  H_DATABASE_bUpdateEverythingU32(FCID("BPTH"), FCID("IPTH"), P_NORMAL, D_FCID, NMEA_Pitch, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("BROL"), FCID("IROL"), P_NORMAL, D_FCID, NMEA_Roll, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("BHDI"), FCID("IHDC"), P_NORMAL, D_FCID, NMEA_Heading, DB_TIMEOUT_NEVER);
  L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
}

void T_NMEA_vHandleCompassCommand(CMD_ID cmd, S32 s32Arg) {
  switch (cmd) {
    case CMD_ID_COMPASS_HDG_RATE:
    case CMD_ID_COMPASS_PNR_RATE: {
      const S8 rate = static_cast<S8>(s32Arg);
      // A rate outside 1 to 10 is dropped without any answer to the requester.
      if (rate >= 1 && rate <= 10) vSendCompass(cmd == CMD_ID_COMPASS_HDG_RATE ? "$PQVL153,%d*" : "$PQVL154,%d*", rate);
      break;
    }
    case CMD_ID_COMPASS_BAUD_RATE: {
      if (s32Arg != 4800 && s32Arg != 9600 && s32Arg != 38400) break;
      NMEA_PORT_INFO *p = pExternal();
      if (p == nullptr || p->pSerialInfo == nullptr) break;
      // The command goes first because the sensor still listens at the old rate; with the channel
      // changed beforehand it could not read the sentence. Both stored rates are then set to the
      // new one so that the record agrees with the channel.
      vSendCompass("$PQVL152,%d*", s32Arg);
      p->pSerialInfo->nBaudRate = p->pSerialInfo->nNewBaudRate = s32Arg;
      nmea::g_pfnSetChannelRate(p->pSerialInfo->u8Port, static_cast<U32>(s32Arg));
      break;
    }
    case CMD_ID_COMPASS_TEST_CMD:
      if (s32Arg >= 1 && s32Arg <= 5) vSendCompass("$PQVL151,%d*", s32Arg);
      break;
    case CMD_ID_COMPASS_MODE_CMD:
      if (s32Arg < 1 || s32Arg > 4) break;
      vSendCompass("$PQVL150,%1d*", s32Arg);
      // Modes 2 to 4 are followed by taking one element off the receive queue, which keeps it from
      // the normal parser. Mode 1 leaves the queue alone.
      if (s32Arg != 1) vSwallowOneElement();
      break;
    default:
      break;
  }
}

// Puts the sensor into test mode, pauses 10 ms and then starts the calibration run. The menu entry
// is exchanged for its stop counterpart at the same place, so the user is offered one or the
// other.
void T_NMEA_vCompassCalibrationStart(void) {
  vSendCompass("$PQVL150,%1d*", COMPASS_TEST_MODE);
  nmea::g_pfnSleepMs(10);
  vSendCompass("$PQVL151,%d*", TEST_RUN_HARD_IRON_CAL);
  U_MENU_bUnregisterMainMenuItem(&NMEA_Compass_Calibration_Start, &Startup_Tab_Accessories);
  U_MENU_bRegisterMainActionMenu(&NMEA_Compass_Calibration_Stop, &Startup_Tab_Accessories, MENU_COMPASS_CALIBRATION,
                                 T_NMEA_vCompassCalibrationStop, FALSE, M_ADVANCED);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

// Undoes the start in reverse order: the run is stopped, the sensor gets 500 ms, and only then is
// it returned to normal mode. The start entry comes back afterwards, ready for another run.
void T_NMEA_vCompassCalibrationStop(void) {
  vSendCompass("$PQVL151,%d*", TEST_STOP_HARD_IRON_CAL);
  nmea::g_pfnSleepMs(500);
  vSendCompass("$PQVL150,%1d*", COMPASS_NORMAL_MODE);
  vSwallowOneElement();
  U_MENU_bUnregisterMainMenuItem(&NMEA_Compass_Calibration_Stop, &Startup_Tab_Accessories);
  U_MENU_bRegisterMainActionMenu(&NMEA_Compass_Calibration_Start, &Startup_Tab_Accessories, MENU_COMPASS_CALIBRATION,
                                 T_NMEA_vCompassCalibrationStart, FALSE, M_ADVANCED);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

// Returns the GPS source preference to automatic and forgets the sensor. The type set to
// disconnected is that of the network port, which may have no record.
void T_NMEA_vResetCompassAndMenu(void) {
  H_DATABASE_bUpdateValueU32(FCID("SGPP"), ID_AUTO_SELECT, P_NORMAL);
  H_DATABASE_bUpdateEverythingU32(FCID("GPSC"), 0, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
  NMEA_PORT_INFO *pNet = nmea::s_NMEAPortInfo[PORT_INDEX_NETWORK_GPS];
  if (pNet != nullptr) pNet->eGPSType = GPS_TYPE_DISCONNECTED;
  nmea::s_bcompassIdentified = FALSE;
  nmea::s_balready_disconnected = TRUE;
  // These are the two entries that T_NMEA_vSetupCompassMenus registers in every case.
  U_MENU_bUnregisterMainMenuItem(&NMEA_Heading_Offset, &NAV_Tab_Nav);
  U_MENU_bUnregisterMainMenuItem(&NMEA_Heading_Line, &NAV_Tab_Nav);
}

// Any type other than HDG_MSG selects the pitch and roll rate. The result here and in the three
// functions below is that of the post: ranges are checked only when the task handles the command,
// so an unsuitable value is still posted and then ignored.
BOOLEAN T_NMEA_vSetCompassMsgRate(COMPASS_MSG_TYPE eMsg, S32 rateInHz) {
  return bPostCompass<COMPASS_MSG>(eMsg == HDG_MSG ? CMD_ID_COMPASS_HDG_RATE : CMD_ID_COMPASS_PNR_RATE, rateInHz);
}
BOOLEAN T_NMEA_vSetCompassBaudRate(S32 baud) { return bPostCompass<COMPASS_MSG>(CMD_ID_COMPASS_BAUD_RATE, baud); }
BOOLEAN T_NMEA_vRunCompassTest(S32 eTest) { return bPostCompass<COMPASS_MSG>(CMD_ID_COMPASS_TEST_CMD, eTest); }
BOOLEAN T_NMEA_vSetCompassMode(S32 eMode) { return bPostCompass<COMPASS_MSG>(CMD_ID_COMPASS_MODE_CMD, eMode); }
