// The factory test task: sleeps until a test station sends '?' at the start
// of a line on serial channel 0, then stops what would disturb the tests,
// shows its own view and runs one command per '#' line until the program ends.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_queue.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "database/u_version.h"
#include "devices/h_coproc.h"
#include "fcid.h"
#include "keyboard/u_keyboard.h"
#include "layer_id.h"
#include "mbox_id.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_twr.h"
#include "nmea/u_uart.h"
#include "pcconnect/t_pcc.h"
#include "runtime/h_memory.h"
#include "runtime/h_shutdown.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "settings/h_nvram.h"
#include "settings/t_nvram.h"
#include "settings/u_shutdown.h"
#include "system_state.h"
#include "serial_lines.h"
#include "t_inlinetest_private.h"

namespace {

constexpr U8 CHANNEL = 0;
constexpr QUEUE Q_TRANSMIT_UART0 = 1;
constexpr QUEUE Q_RECEIVE_UART0 = 2;
constexpr TASK SERIAL_TASK = 2;
constexpr TASK CHARTTASK = 13;
constexpr MUTEX RES_DATABASE = 1;
constexpr MUTEX RES_FS_FOP = 15;
constexpr MUTEX RES_MMC_HDWR = 18;
constexpr MUTEX RES_NAND_HDWR = 19;
constexpr MUTEX RES_CHART_CACHE = 20;
constexpr MUTEX RES_CHART_IMAGES = 21;
constexpr MUTEX RES_INLINETEST = 37;
constexpr S32 ACK_WAIT_MS = 1000;
// A neighbour that never comes up must not hold the test back for ever.
constexpr U32 NEIGHBOUR_WAIT_MS = 10000;
constexpr U32 STATUS_TEXT_MAX = 199;
constexpr U32 EXIT_DRAIN_MS = 1000;
constexpr S32 EXIT_SETTLE_MS = 20;
const char *const WAITING_TEXT = "Waiting for Test Command";
const char *const CHECKSUM_FILE = "/usr/velmar/RODUVIDI/CHARTS/bathyveil.md5";

void vPutToChannel(U8 u8Byte) { L_QUEUE_PutWait(Q_TRANSMIT_UART0, &u8Byte); }

INL_RX_STATE s_eState = INL_RX_WAIT_PREFIX;
U32 s_u32Command = 0;
U8 *s_pBuffer = nullptr;
U8 *s_pIn = nullptr;

// One message per neighbour: a neighbour that never answers keeps its message
// queued, so the next one must not be sent in the same record.
GENERIC_MESSAGE s_aNeighbourMessages[5]{};

void vReleaseBuffer() {
  if (s_pBuffer != nullptr) H_MEMORY_vFree(s_pBuffer);
  s_pBuffer = nullptr;
  s_pIn = nullptr;
}

using serial_lines::bIsLineEnd;

void vAck(U8 *pu8Buffer) { std::strcpy(reinterpret_cast<char *>(pu8Buffer), "#ACK\n\r"); }
void vNak(U8 *pu8Buffer) { std::strcpy(reinterpret_cast<char *>(pu8Buffer), "#NAK\n\r"); }

// Runs the remembered row on the line, sends what the handler left in it.
void vRunCommand() {
  const BOOLEAN bMore = s_tInlineLookupCommand[s_u32Command].pFunction(s_pBuffer);
  T_INLINETEST_vSendString(s_pBuffer);
  vReleaseBuffer();
  s_eState = INL_RX_WAIT_PREFIX;
  if (!bMore) {
    H_DATABASE_bUpdateValueU32(CCST, 6, P_TESTMODE);
    inl::s_wait_list[5] = 0;
  }
}

void vSetStatusText(const char *pcText) {
  std::snprintf(inl::s_strStartingTest, sizeof inl::s_strStartingTest, "%.*s", static_cast<int>(STATUS_TEXT_MAX),
                pcText[0] != 0 ? pcText : WAITING_TEXT);
}

// Polls pred every period ms of unit time; gives up (logged) after the bound,
// read from the clock: sleeps may last longer than asked.
bool bWaitFor(const char *pcWhat, U32 u32PeriodMs, bool (*pred)(), U32 u32BoundMs = NEIGHBOUR_WAIT_MS) {
  const U64 u64End = L_CLOCK_qwGetTimeInMillis() + u32BoundMs;
  while (!pred()) {
    if (L_CLOCK_qwGetTimeInMillis() >= u64End) {
      log_me("Inline test: no %s after %u ms, going on", pcWhat, u32BoundMs);
      return false;
    }
    L_CLOCK_Sleep(static_cast<S32>(u32PeriodMs));
  }
  return true;
}

bool bPublished(FOURCHARID id) {
  U32 u32 = 0;
  return H_DATABASE_bFetchU32(id, &u32, nullptr, nullptr) != FALSE;
}

void vTellNeighbour(U32 u32Slot, MBOX mbox, U32 u32Command) {
  GENERIC_MESSAGE &msg = s_aNeighbourMessages[u32Slot];
  std::memset(static_cast<void *>(&msg), 0, sizeof msg);
  msg.Cmd = static_cast<decltype(msg.Cmd)>(u32Command);
  L_MBOX_Send(mbox, &msg.msghdr, NORMAL_PRIORITY, SEMA_SONAR_SHUTDOWN);
  if (L_SEMA_WaitTicks(SEMA_SONAR_SHUTDOWN, ACK_WAIT_MS) != 0) log_me("Inline test: mailbox %d did not answer", mbox);
}

void vHandleMailbox() {
  while (RTXCMSG *p = L_MBOX_Receive(M_INLINETEST)) {
    auto *pMsg = reinterpret_cast<GENERIC_MESSAGE *>(p);
    if (pMsg->Cmd == CMD_ID_KEY_CHANGE) {
      {
        L_MUTEX_HOLD hold(RES_INLINETEST);
        T_INLINETEST_vHandleKey(reinterpret_cast<MSG_KEY_CHANGE *>(p));
      }
      L_SEMA_Signal(SEMA_VIEW_UPDATE);
    } else if (pMsg->Cmd == CMD_ID_RUN_SYSTEM) {
      U32 u32State = 0;
      if (H_DATABASE_bFetchU32(CCST, &u32State, nullptr, nullptr) && u32State == 2)
        H_INLINETEST_bVerifyMapChecksums(CHECKSUM_FILE);
    }
    H_MEMORY_vDumpMail(p);
  }
}

}  // namespace

// ---- Command handlers -------------------------------------------------------------------------

BOOLEAN T_INLINETEST_bWriteDatabaseItem(U8 *pu8Buffer) {
  const char *pc = reinterpret_cast<const char *>(pu8Buffer);
  if (std::strlen(pc) < 6) {  // no value after the id and its separator
    vNak(pu8Buffer);
    return TRUE;
  }
  const FOURCHARID id = FCID(pc[0], pc[1], pc[2], pc[3]);
  const U32 u32Value = static_cast<U32>(std::strtol(pc + 5, nullptr, 10));
  H_DATABASE_bUpdateValueU32(id, u32Value, P_TESTMODE);
  U32 u32Back = 0;
  if (H_DATABASE_bFetchU32(id, &u32Back, nullptr, nullptr) && u32Back == u32Value) {
    L_SEMA_Signal(SEMA_NVRAM_UPDATE);
    vAck(pu8Buffer);
  } else {
    vNak(pu8Buffer);
  }
  return TRUE;
}

BOOLEAN T_INLINETEST_bReadDatabaseItem(U8 *pu8Buffer) {
  // A short id is read zero-filled.
  char id[4] = {};
  for (size_t i = 0; i < 4 && pu8Buffer[i] != 0; ++i) id[i] = static_cast<char>(pu8Buffer[i]);
  U32 u32Value = 0;
  if (H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &u32Value, nullptr, nullptr))
    std::snprintf(reinterpret_cast<char *>(pu8Buffer), INL_LINE_BUFFER, "%d\n\r", static_cast<S32>(u32Value));
  else
    vNak(pu8Buffer);
  return TRUE;
}

BOOLEAN T_INLINETEST_bClearUserInfo(U8 *pu8Buffer) {
  U32 u32Mailbox = 0;
  if (H_DATABASE_bFetchU32(FCID("TNVR"), &u32Mailbox, nullptr, nullptr)) {
    static PERSONALIZATION_DATA_BLOCK s_blank;
    std::memset(&s_blank, 0, sizeof s_blank);
    auto *pMsg = static_cast<MSG_WRITE_PERSONALIZED *>(H_MEMORY_pvMalloc(sizeof(MSG_WRITE_PERSONALIZED)));
    std::memset(static_cast<void *>(pMsg), 0, sizeof *pMsg);
    pMsg->msg.Cmd = CMD_ID_WRITE_PERSONALIZED;
    pMsg->pPersonData = &s_blank;
    L_MBOX_Send(static_cast<MBOX>(u32Mailbox), &pMsg->msg.msghdr, NORMAL_PRIORITY, SEMA_TEST_CONNECT);
    if (L_SEMA_WaitTicks(SEMA_TEST_CONNECT, 10000) == 0)
      H_MEMORY_vFree(pMsg);
    else
      log_me("Inline test: the settings task did not take the personal data");  // it still owns the message
  }
  T_NAV_vDeleteAllTracksWaypointsRoutes(TRUE);
  vAck(pu8Buffer);
  return TRUE;
}

BOOLEAN T_INLINETEST_bReturnSoftwareVersion(U8 *pu8Buffer) {
  std::snprintf(reinterpret_cast<char *>(pu8Buffer), INL_LINE_BUFFER, "%s\n\r",
                reinterpret_cast<const char *>(VERSION_pversion_infoGetCurrentVersion()->version));
  return TRUE;
}

BOOLEAN T_INLINETEST_bResetGps(U8 *pu8Buffer) {
  std::strcpy(reinterpret_cast<char *>(pu8Buffer), "GPS Reset\n\r");
  return TRUE;
}

BOOLEAN T_INLINETEST_bHandleScratchNVR(U8 *pu8Buffer) {
  pu8Buffer[0] = 0;
  if (!inl::s_bInInlineTest) return TRUE;
  vSetStatusText("Erasing NVR");
  inl::s_eCurrentTest = WAITING_FOR_TEST;
  L_CLOCK_Sleep(10);
  static const FOURCHARID s_spared[] = {FCID("TTST"), FCID("TVUE"), FCID("TDSP"), 0};
  U_SHUTDOWN_vShutdown(s_spared);
  H_NVRAM_bScratchNVR(NVR_SCRATCH_CODE_1, NVR_SCRATCH_CODE_2);
  T_NAV_NVRAM_vErase();
  T_NAV_NVRAM_vInit();
  T_NVRAM_vInitHardware();
  H_NVRAM_vFlashWriteBack();
  {
    L_MUTEX_HOLD hold(RES_INLINETEST);
    vSetStatusText("NVR Erased");
  }
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  return TRUE;
}

BOOLEAN T_INLINETEST_bStopPing(U8 *pu8Buffer) {
  if (inl::s_pUpdateTimer != nullptr) L_TIMER_Stop(inl::s_pUpdateTimer);
  pu8Buffer[0] = 0;
  return TRUE;
}

BOOLEAN T_INLINETEST_bExitTest(U8 *pu8Buffer) {
  T_INLINETEST_vSendString(reinterpret_cast<const U8 *>("#ACK\n\r"));
  pu8Buffer[0] = 0;
  // The program ends at once: the acknowledgement must have left first
  // (the serial task is given a bounded while to send it).
  bWaitFor("empty send queue", 1, [] { return L_QUEUE_Inquire(Q_TRANSMIT_UART0) <= 0; }, EXIT_DRAIN_MS);
  L_CLOCK_Sleep(EXIT_SETTLE_MS);
  H_SHUTDOWN_vShutdown();
}

BOOLEAN T_INLINETEST_bDisplayMsg(U8 *pu8Buffer) {
  vSetStatusText(reinterpret_cast<const char *>(pu8Buffer));
  // Shown now: the operator reads the station's message while it is current.
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  return TRUE;
}

BOOLEAN T_INLINETEST_bChecksumMaps(U8 *pu8Buffer) {
  H_INLINETEST_bVerifyMapChecksums(CHECKSUM_FILE);
  std::strcpy(reinterpret_cast<char *>(pu8Buffer), "\n\r");
  return TRUE;
}

BOOLEAN T_INLINETEST_bLinuxCommand(U8 *pu8Buffer) {
  const char *pc = reinterpret_cast<const char *>(pu8Buffer);
  int nStatus = -1;
  if (inl::bShellCommandsAllowed()) {
    std::printf("Trying system command %s\n", pc);
    nStatus = L_UTILS_nRunCommand(pc);
    if (nStatus != 0) std::fprintf(stderr, "syscmd failed! %s\n", std::strerror(errno));
  } else {
    log_me("Inline test: shell command refused (not a factory build)");
  }
  std::strcpy(reinterpret_cast<char *>(pu8Buffer),
              nStatus == 0 ? "Command Completed Successfully!\n\r" : "Error in system command!\n\r");
  return TRUE;
}

BOOLEAN T_INLINETEST_bLinuxGPUCheck(U8 *pu8Buffer) {
  std::printf("Trying dmesg | grep sgx\n");
  const int nStatus = L_UTILS_nRunCommand("dmesg | grep sgx");
  std::strcpy(reinterpret_cast<char *>(pu8Buffer), nStatus == 0 ? "GPU present\n\r" : "No GPU\n\r");
  return TRUE;
}

BOOLEAN T_INLINETEST_bEcho(U8 *) { return TRUE; }

const TEST_COMMAND_ENTRY s_tInlineLookupCommand[INL_COMMAND_COUNT] = {
    {T_INLINETEST_bWriteDatabaseItem, 'w', TRUE},
    {T_INLINETEST_bReadDatabaseItem, 'r', TRUE},
    {T_INLINETEST_bClearUserInfo, 'c', FALSE},
    {T_INLINETEST_bReturnSoftwareVersion, 'v', FALSE},
    {T_INLINETEST_bResetGps, 'g', FALSE},
    {T_INLINETEST_bHandleScratchNVR, 'e', FALSE},
    {T_INLINETEST_bStopPing, 'S', FALSE},
    {T_INLINETEST_bExitTest, 'x', FALSE},
    {T_INLINETEST_bDisplayMsg, 'd', TRUE},
    {T_INLINETEST_bRunTest, 't', TRUE},
    {T_INLINETEST_bChecksumMaps, 'm', FALSE},
    {T_INLINETEST_bLinuxCommand, 'l', TRUE},
    {T_INLINETEST_bLinuxGPUCheck, 'p', FALSE},
    {T_INLINETEST_bEcho, 'i', TRUE},  // custom screen: echoed
    {T_INLINETEST_bEcho, 'f', TRUE},  // fuse read: echoed
};

// ---- The task ---------------------------------------------------------------------------------

namespace inl {

void (*s_pfPutByte)(U8 u8Byte) = vPutToChannel;
BOOLEAN s_bInInlineTest = FALSE;
TEST_CONTROL s_eTestControl = static_cast<TEST_CONTROL>(0);
SEMA s_wait_list[7] = {SEMA_MBOX_INLINETEST, SEMA_TEST_CONNECT, SEMA_USER_TEST, SEMA_TIMER_SONAR_TEST,
                       SEMA_QUEUE_MSSBCAST_RX, 0, 0};

BOOLEAN bShellCommandsAllowed() {
#ifdef VELMAR_FACTORY_SHELL
  return TRUE;
#else
  return FALSE;
#endif
}

INL_RX_STATE eRxState() { return s_eState; }

void vResetState() {
  vReleaseBuffer();
  s_eState = INL_RX_WAIT_PREFIX;
  s_u32Command = 0;
  s_bInInlineTest = FALSE;
  s_eTestControl = static_cast<TEST_CONTROL>(0);
  s_eCurrentTest = WAITING_FOR_TEST;
  s_eTestResult = PENDING;
  s_u32DisplayValue = 0;
  vSetStatusText(WAITING_TEXT);
  s_strLastKeyAction[0] = 0;
  s_strPrevKeyAction[0] = 0;
  s_u32PassedTests = 0;
  s_u32KeyStep = 0;
  s_u32ColourCounter = 0;
  s_s32BacklightCounter = 0;
  s_testParams = V3_TEST_PARAMETERS{};
  s_sonarDisplay = SONAR_DISPLAY_DATA{};
  s_CurrentBeam = 0;
  s_CurrentSlot = 0;
  s_wait_list[5] = 0;
}

}  // namespace inl

void T_INLINETEST_vSendString(const U8 *pu8String) {
  while (*pu8String != 0) inl::s_pfPutByte(*pu8String++);
}

void T_INLINETEST_vHandleRX() {
  U16 element = 0;
  while (L_QUEUE_Get(Q_RECEIVE_UART0, &element) == 0) {
    const U8 c = static_cast<U8>(element & 0xFF);
    switch (s_eState) {
      case INL_RX_WAIT_PREFIX:
        if (c == '#') {
          vReleaseBuffer();
          s_pBuffer = static_cast<U8 *>(H_MEMORY_pvMalloc(INL_LINE_BUFFER));
          s_pBuffer[0] = 0;
          s_pIn = s_pBuffer;
          s_eState = INL_RX_WAIT_COMMAND;
        }
        break;
      case INL_RX_WAIT_COMMAND: {
        const int row = serial_lines::nFindCommand(s_tInlineLookupCommand, c);
        if (row < 0) {
          vReleaseBuffer();
          s_eState = INL_RX_WAIT_PREFIX;
        } else {
          s_u32Command = static_cast<U32>(row);
          s_eState = s_tInlineLookupCommand[row].bHasData ? INL_RX_WAIT_DATA : INL_RX_WAIT_CR;
        }
        break;
      }
      case INL_RX_WAIT_DATA:
        if (bIsLineEnd(c)) {
          vRunCommand();
        } else if (s_pIn - s_pBuffer < static_cast<std::ptrdiff_t>(INL_LINE_BUFFER - 1)) {
          *s_pIn++ = c;
          *s_pIn = 0;
        } else {
          log_me("Inline test: argument over %u characters cut", INL_LINE_BUFFER - 1);
          vRunCommand();
          s_eState = INL_RX_DISCARD_LINE;
        }
        break;
      case INL_RX_WAIT_CR:
        if (bIsLineEnd(c)) {
          vRunCommand();
        } else {
          vReleaseBuffer();
          s_eState = INL_RX_WAIT_PREFIX;
        }
        break;
      case INL_RX_DISCARD_LINE:
      default:
        if (bIsLineEnd(c)) s_eState = INL_RX_WAIT_PREFIX;
        break;
    }
  }
}

void T_INLINETEST_vEnterTest() {
  if (inl::s_bInInlineTest) return;
  inl::s_bInInlineTest = TRUE;
  H_DATABASE_bUpdateValueU32(CCST, STATE_INLINE_TEST, P_TESTMODE);
  bWaitFor("sonar device", 100, [] { return H_COPROC_bCoprocessorReady() != FALSE; });
  U_KEYBOARD_bRegisterKeys(M_INLINETEST, 0xFFFE, KEY_CHANGE, FALSE, FALSE, CURSOR_4, REGISTER_DIAGNOSTIC);
  U_KEYBOARD_bRegisterKeys(M_INLINETEST, 0x0001, KEY_CHANGE, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIAGNOSTIC);
  if (!U_VIEW_bRegisterLayer(T_INLINETEST_vDrawTestLayer, IN_LINE_TEST_LAYER, USED_BY_NONE, 0, 0, TRUE, nullptr,
                             nullptr, nullptr)) {
    ERROR_error(__FILE__, __LINE__, "Unable to register IN_LINE_TEST_LAYER");
    U_RESET_vReset();
  }
  H_DATABASE_bUpdateValueU32(CVEW, IN_LINE_TEST_LAYER, P_TESTMODE);
  L_SEMA_Signal(SEMA_CLEAR_ALARMS);
  bWaitFor("sonar history task", 1, [] { return bPublished(FCID("TSMG")); });
  const MBOX stopped[] = {M_PING, M_PROCESS, M_HISTORY, M_MMC};
  for (U32 i = 0; i < 4; ++i) vTellNeighbour(i, stopped[i], CMD_ID_SHUTDOWN);
  {
    // The chart task is ended only while it can hold none of these.
    const MUTEX locks[] = {RES_CHART_CACHE, RES_FS_FOP, RES_NAND_HDWR, RES_MMC_HDWR, RES_CHART_IMAGES, RES_DATABASE};
    for (MUTEX m : locks) L_MUTEX_LockWait(m);
    L_TASK_Terminate(CHARTTASK);
    for (int i = 5; i >= 0; --i) L_MUTEX_Unlock(locks[i]);
  }
  vTellNeighbour(4, M_ACCESSORY, CMD_ID_RUN_SYSTEM);
  bWaitFor("battery task", 5, [] { return bPublished(FCID("TBAT")); });
  L_TASK_SetPriority(SERIAL_TASK, 1);
  inl::s_eTestControl = PC_DRIVEN_TEST;
  U_UART_bRegisterForChannel(2, 0, static_cast<SEMA>(-1));
  U_UART_bRegisterForChannel(3, 0, static_cast<SEMA>(-1));
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  inl::s_wait_list[5] = SEMA_QUEUE_RX0;
  T_INLINETEST_vSendString(reinterpret_cast<const U8 *>("#ACK\n\r"));
}

void T_INLINETEST_vInit() {
  vSetStatusText(WAITING_TEXT);
  if (H_DATABASE_bUpdateEverythingU32(FCID("TTST"), M_INLINETEST, P_TESTMODE, D_MAILBOX, nullptr,
                                      DB_TIMEOUT_NEVER)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the Inline Test Task Maibox");
    U_RESET_vReset();
  }
  inl::s_bInInlineTest = FALSE;
  inl::s_eCurrentTest = WAITING_FOR_TEST;
  {
    L_MUTEX_HOLD hold(RES_INLINETEST);
    inl::s_strLastKeyAction[0] = 0;
    inl::s_strPrevKeyAction[0] = 0;
  }
  U_UART_bRegisterForChannel(CHANNEL, '?', SEMA_TEST_CONNECT);
  inl::s_pUpdateTimer = L_TIMER_Allocate();
  if (inl::s_pUpdateTimer == nullptr) {
    ERROR_error(__FILE__, __LINE__, "NO TIMERS");
    U_RESET_vReset();
  }
  DB_DATA_TYPE value{};
  value.u32Val = 0;
  H_DATABASE_vReadOrSetDefault(FCID("STTP"), &value, P_TESTMODE, nullptr);
  inl::s_u32PassedTests = value.u32Val;
}

void T_INLINETEST_vHandleSemaphore(SEMA sema) {
  switch (sema) {
    case SEMA_MBOX_INLINETEST:
      vHandleMailbox();
      break;
    case SEMA_TEST_CONNECT:
      T_INLINETEST_vEnterTest();
      break;
    case SEMA_TIMER_SONAR_TEST:
      T_INLINETEST_vTimerStep();
      L_SEMA_Signal(SEMA_VIEW_UPDATE);
      break;
    case SEMA_QUEUE_RX0:
      T_INLINETEST_vHandleRX();
      break;
    default:
      break;
  }
}

void T_INLINETEST_vMain() {
  T_INLINETEST_vInit();
  for (;;) T_INLINETEST_vHandleSemaphore(L_SEMA_WaitMultiple(inl::s_wait_list));
}
