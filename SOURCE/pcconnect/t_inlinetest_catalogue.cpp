// The factory test's catalogue: the 't' command's numbered tests, their
// argument scanners, the key and timer rules of the interactive tests, the
// passed-tests record and the closing commands that store the test limits.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "LSVC/l_mbox.h"
#include "LSVC/l_queue.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "fcid.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "settings/t_nvram.h"
#include "t_inlinetest_private.h"

namespace {

constexpr U32 MAX_FIELDS = 16;
constexpr U32 RESULT_TEXT = 200;
constexpr S32 DEFAULT_KEYPAD_MS = 2000;
constexpr S32 STEP_MS = 500;
constexpr U32 DISPLAY_REFUSED_STEPS = 4;
constexpr S32 BACKLIGHT_STEPS = 3;
constexpr QUEUE Q_TRANSMIT_UART2 = 5, Q_RECEIVE_UART2 = 6, Q_TRANSMIT_UART3 = 7, Q_RECEIVE_UART3 = 8;
constexpr S32 LOOPBACK_WAIT_MS = 250;
constexpr size_t LOOPBACK_AREA = 14;
const char LOOPBACK_TEXT[] = "%TEST PASSED\n";

char s_strResult[RESULT_TEXT];

char *pcText(U8 *pu8Buffer) { return reinterpret_cast<char *>(pu8Buffer); }

void vReply(U8 *pu8Buffer, const char *pcReply) {
  std::snprintf(pcText(pu8Buffer), INL_LINE_BUFFER, "%s", pcReply);
}

void vStopTimer() {
  if (inl::s_pUpdateTimer != nullptr) L_TIMER_Stop(inl::s_pUpdateTimer);
}
void vStartTimer(S32 s32First, S32 s32Period) {
  if (inl::s_pUpdateTimer != nullptr) L_TIMER_Start(inl::s_pUpdateTimer, s32First, s32Period, SEMA_TIMER_SONAR_TEST);
}

const char *pcWord(TEST_RESULT e) { return e == PASS ? "Pass " : "Fail "; }

// The common ending of a measured test that passed.
void vPassed(S32 test, bool bAppend) {
  if (inl::s_eTestControl == PC_DRIVEN_TEST) {
    T_INLINETEST_vMarkPassed(test);
    inl::s_eCurrentTest = WAITING_FOR_TEST;
    if (bAppend) std::strncat(s_strResult, "Pass ", RESULT_TEXT - std::strlen(s_strResult) - 1);
  } else {
    ++inl::s_eCurrentTest;
  }
}

// Repeats a check until it passes or T (rounded down to 10 ms) has gone by;
// T of 0 checks once.
template <typename Check>
TEST_RESULT eRepeat(S16 s16Timeout, Check check) {
  if (s16Timeout == 0) return check();
  const U32 u32Limit = static_cast<U32>(s16Timeout < 0 ? 0 : s16Timeout) / 10 * 10;
  U32 u32Stamp = 0;
  L_TIMER_GetElapsed(&u32Stamp);
  U32 u32Elapsed = 0;
  TEST_RESULT e = PENDING;
  while (u32Elapsed < u32Limit) {
    e = check();
    if (e == PASS) break;
    u32Elapsed += L_TIMER_GetElapsed(&u32Stamp);
  }
  return e;
}

void vMeasuredReply(U8 *pu8Buffer, const char *pcName, TEST_RESULT e) {
  std::snprintf(pcText(pu8Buffer), INL_LINE_BUFFER, "%s%s, %d\n\r", pcName, pcWord(e),
                static_cast<int>(inl::s_u32DisplayValue));
}

void vTemperatureTest(U8 *pu8Buffer, const int *f, bool bTransducer) {
  inl::s_eTestResult = PENDING;
  const U16 u16Max = static_cast<U16>(f[0]), u16Min = static_cast<U16>(f[1]);
  inl::s_eTestResult = eRepeat(static_cast<S16>(f[2]), [&] {
    return bTransducer ? H_INLINETEST_eTestTransducerWaterTemperatue(&inl::s_u32DisplayValue, u16Min, u16Max)
                       : H_INLINETEST_eTestSpeedWaterTemperatue(&inl::s_u32DisplayValue, u16Min, u16Max);
  });
  if (inl::s_eTestResult == PENDING) {
    vReply(pu8Buffer, "#NAK\n\r");
    return;
  }
  if (inl::s_eTestResult == PASS && inl::s_eTestControl == PC_DRIVEN_TEST) {
    if (bTransducer) {
      inl::s_testParams.s16MaxTransducerTemp = static_cast<S16>(f[0]);
      inl::s_testParams.s16MinTransducerTemp = static_cast<S16>(f[1]);
    } else {
      inl::s_testParams.s16MaxPaddleWheelTemp = static_cast<S16>(f[0]);
      inl::s_testParams.s16MinPaddleWheelTemp = static_cast<S16>(f[1]);
    }
  }
  const S32 test = inl::s_eCurrentTest;
  if (inl::s_eTestResult == PASS) vPassed(test, false);
  vMeasuredReply(pu8Buffer, bTransducer ? "Transducer Water Test " : "Speed Water Test ", inl::s_eTestResult);
}

void vNandTest(U8 *pu8Buffer, const char *pcHeader) {
  inl::s_eTestResult = PENDING;
  char **s = scan_strs(pcText(pu8Buffer));
  const S32 test = inl::s_eCurrentTest;
  const bool bBoth = s[2] != nullptr && s[2][0] == '1';
  inl::s_eTestResult = H_INLINETEST_eCheckNand(s[0], s[1], bBoth ? TRUE : FALSE);
  s_strResult[0] = 0;
  if (inl::s_eTestResult == PASS) {
    if (inl::s_eTestControl == PC_DRIVEN_TEST) {
      T_INLINETEST_vMarkPassed(test);
      inl::s_eCurrentTest = WAITING_FOR_TEST;
      std::strcpy(s_strResult, "Pass ");
    } else {
      ++inl::s_eCurrentTest;
    }
  } else {
    std::strcpy(s_strResult, "Fail ");
  }
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  std::snprintf(pcText(pu8Buffer), INL_LINE_BUFFER, "%s%s\n\r", pcHeader, s_strResult);
}

const char *pcSlotName(U32 u32Slot) {
  static const char *const names[] = {"Left ", "Right "};
  return u32Slot < 2 ? names[u32Slot] : "Unknown ";
}

// One port of the loop-back: the test text out, back within 250 ms per byte.
bool bLoopBack(QUEUE qOut, QUEUE qIn, char *pcArea) {
  std::memset(pcArea, 0, LOOPBACK_AREA + 1);
  // A port that takes no byte within the wait fails the test instead of
  // stalling the task.
  for (const char *p = LOOPBACK_TEXT; *p != 0; ++p)
    if (L_QUEUE_PutWaitTicks(qOut, p, LOOPBACK_WAIT_MS) != 0) return false;
  for (size_t n = 0; n < LOOPBACK_AREA; ++n) {
    U16 element = 0;  // receive queues hold 2-byte elements, the byte in the low half
    // Every byte, not only the first, is waited for a bounded time: a plug
    // that stops mid-line must not stall the task.
    if (L_QUEUE_GetWaitTicks(qIn, &element, LOOPBACK_WAIT_MS) != 0) break;
    pcArea[n] = static_cast<char>(element & 0xFF);
    if (pcArea[n] == '\n') break;
  }
  return std::memcmp(pcArea, LOOPBACK_TEXT, LOOPBACK_AREA) == 0;
}

void vLoopBackTest(U8 *pu8Buffer) {
  inl::s_eTestResult = PENDING;
  char area[LOOPBACK_AREA + 1];
  const bool bPass = bLoopBack(Q_TRANSMIT_UART2, Q_RECEIVE_UART2, area) &&
                     bLoopBack(Q_TRANSMIT_UART3, Q_RECEIVE_UART3, area);
  inl::s_eTestResult = bPass ? PASS : FAIL;
  if (bPass && inl::s_eTestControl == PC_DRIVEN_TEST) {
    T_INLINETEST_vMarkPassed(TESTING_EXTERNAL_NMEA);
    inl::s_eCurrentTest = WAITING_FOR_TEST;
  }
  std::snprintf(pcText(pu8Buffer), INL_LINE_BUFFER, "External NMEA Test %s%s\n\r", bPass ? "Pass " : "Fail", area);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void vEthernetTest(U8 *pu8Buffer) {
  inl::s_eTestResult = PENDING;
  char address[20] = {};
  char error[20] = {};
  char **s = scan_strs(pcText(pu8Buffer));
  char line[256] = "grep Failed!";
  L_UTILS_nRunCommand("ifconfig | grep Bcast > ipadd.txt");
  if (FILE *f = std::fopen("ipadd.txt", "r")) {
    if (std::fgets(line, 255, f) == nullptr) line[0] = 0;
    std::fclose(f);
    std::printf("%s", line);
    std::remove("ipadd.txt");
  }
  if (s[0] != nullptr) {
    log_me("address:  %s", line);
    std::snprintf(address, sizeof address, "%s", s[0]);
    std::snprintf(error, sizeof error, "%s", s[0]);
    inl::s_eTestResult = H_INLINETEST_eEthernetTest(error, sizeof error);
  }
  if (inl::s_eTestResult == PASS) {
    inl::s_eCurrentTest = WAITING_FOR_TEST;
    std::snprintf(pcText(pu8Buffer), INL_LINE_BUFFER, "Ethernet Test Pass ping address %s%s\n\r", address, line);
  } else {
    std::snprintf(pcText(pu8Buffer), INL_LINE_BUFFER, "Ethernet Test Fail--Error No.%saddress pinged %s%s\n\r", error,
                  address, line);
  }
}

// Tests 31 and 32: the limits stored into the sonar data block.
void vClose(U8 *pu8Buffer, bool bPassed) {
  if (inl::s_eTestControl == PC_DRIVEN_TEST) {
    if (bPassed) T_INLINETEST_vMarkPassed(TESTING_FINISHED_PASS);
    L_SEMA_Signal(SEMA_NVRAM_UPDATE);
    static SONAR_DATA_BLOCK s_block;
    std::memset(&s_block, 0, sizeof s_block);
    std::memcpy(&s_block, &inl::s_testParams, sizeof inl::s_testParams);
    U_INLINETEST_bWriteSonarData(&s_block);
    vReply(pu8Buffer, bPassed ? "#ACK\n\r" : "#NAK\n\r");
  } else {
    pu8Buffer[0] = 0;
  }
  inl::s_eCurrentTest = bPassed ? TESTING_FINISHED_PASS : TESTING_FINISHED_FAIL;
}

void vSend(const char *pc) { T_INLINETEST_vSendString(reinterpret_cast<const U8 *>(pc)); }

// A key decision of tests 2, 5, 6 and 21.
void vDecide(bool bPass, const char *pcPass, const char *pcFail) {
  const S32 test = inl::s_eCurrentTest;
  if (bPass && test != TEST_SONAR_TUNING) T_INLINETEST_vMarkPassed(test);
  inl::s_eCurrentTest = WAITING_FOR_TEST;
  vSend(bPass ? pcPass : pcFail);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

}  // namespace

namespace inl {
S32 s_eCurrentTest = WAITING_FOR_TEST;
TEST_RESULT s_eTestResult = PENDING;
U32 s_u32DisplayValue = 0;
char s_strStartingTest[200] = "Waiting for Test Command";
char s_strLastKeyAction[200] = "";
char s_strPrevKeyAction[200] = "";
U32 s_u32PassedTests = 0;
U32 s_u32KeyStep = 0;
U32 s_u32ColourCounter = 0;
S32 s_s32BacklightCounter = 0;
V3_TEST_PARAMETERS s_testParams{};
int s_aInts[16] = {};
char *s_aStrs[16] = {};
TIMER_INFO *s_pUpdateTimer = nullptr;
}  // namespace inl

void T_INLINETEST_vMarkPassed(S32 test) {
  if (test < 1 || test > 32) return;
  U32 u32 = 0;
  if (H_DATABASE_bFetchU32(FCID("STTP"), &u32, nullptr, nullptr)) inl::s_u32PassedTests = u32;
  inl::s_u32PassedTests |= 1u << (test - 1);
  H_DATABASE_bUpdateEverythingU32(FCID("STTP"), inl::s_u32PassedTests, P_TESTMODE, D_UNKNOWN, nullptr,
                                  DB_TIMEOUT_NEVER);
}

BOOLEAN U_INLINETEST_bWriteSonarData(SONAR_DATA_BLOCK *pSonar) {
  U32 u32Mailbox = 0;
  if (!H_DATABASE_bFetchU32(FCID("TNVR"), &u32Mailbox, nullptr, nullptr)) return FALSE;
  MSG_WRITE_SONAR_DATA msg{};
  msg.msg.Cmd = CMD_ID_WRITE_SONAR_DATA;
  msg.pSonarData = pSonar;
  L_MBOX_SendWait(static_cast<MBOX>(u32Mailbox), &msg.msg.msghdr, NORMAL_PRIORITY, SEMA_TEST_PARAMS);
  return msg.bSuccess;
}

// Splits at commas, in place, into at most 16 fields.
static U32 u32Split(char *cptr, char **apFields) {
  U32 n = 0;
  if (cptr == nullptr || *cptr == 0) return 0;
  apFields[n++] = cptr;
  for (char *p = cptr; *p != 0 && n < MAX_FIELDS; ++p) {
    if (*p == ',') {
      *p = 0;
      apFields[n++] = p + 1;
    }
  }
  return n;
}

int *scan_ints(char *cptr) {
  char *fields[MAX_FIELDS] = {};
  std::memset(inl::s_aInts, 0, sizeof inl::s_aInts);
  const U32 n = u32Split(cptr, fields);
  for (U32 i = 0; i < n; ++i)
    inl::s_aInts[i] = fields[i][0] == 'F' ? 1 : static_cast<int>(std::strtol(fields[i], nullptr, 10));
  inl::s_eCurrentTest = inl::s_aInts[0];
  return &inl::s_aInts[1];
}

char **scan_strs(char *cptr) {
  std::memset(inl::s_aStrs, 0, sizeof inl::s_aStrs);
  u32Split(cptr, inl::s_aStrs);
  inl::s_eCurrentTest = inl::s_aStrs[0] != nullptr ? static_cast<S32>(std::strtol(inl::s_aStrs[0], nullptr, 10)) : 0;
  return &inl::s_aStrs[1];
}

BOOLEAN T_INLINETEST_bRunTest(U8 *pu8Buffer) {
  const long test = std::strtol(pcText(pu8Buffer), nullptr, 10);
  s_strResult[0] = 0;
  switch (test) {
    case TESTING_KEYPAD: {
      vStopTimer();
      const int *f = scan_ints(pcText(pu8Buffer));
      inl::s_eTestResult = PENDING;
      inl::s_u32KeyStep = 0;
      vStartTimer(f[0] > 0 ? f[0] : DEFAULT_KEYPAD_MS, 0);
      pu8Buffer[0] = 0;
      L_SEMA_Signal(SEMA_VIEW_UPDATE);
      break;
    }
    case TESTING_DISPLAY: {
      vStopTimer();
      const int *f = scan_ints(pcText(pu8Buffer));
      inl::s_eTestResult = PENDING;
      inl::s_u32ColourCounter = f[0] != 0 ? 0 : DISPLAY_REFUSED_STEPS + 1;
      vStartTimer(STEP_MS, STEP_MS);
      pu8Buffer[0] = 0;
      L_SEMA_Signal(SEMA_VIEW_UPDATE);
      break;
    }
    case TESTING_CONTRAST:
      pu8Buffer[0] = 0;
      L_SEMA_Signal(SEMA_VIEW_UPDATE);
      break;
    case TESTING_BACK_LIGHT: {
      vStopTimer();
      const int *f = scan_ints(pcText(pu8Buffer));
      inl::s_eTestResult = PENDING;
      inl::s_s32BacklightCounter = f[0] != 0 ? BACKLIGHT_STEPS : 0;
      vStartTimer(STEP_MS, STEP_MS);
      break;  // the test number, cut at its comma, is the reply
    }
    case TESTING_BUZZER:
      vStopTimer();
      scan_ints(pcText(pu8Buffer));
      inl::s_eTestResult = PENDING;
      vStartTimer(STEP_MS, STEP_MS);
      break;
    case TESTING_SONAR:
    case TEST_SONAR_TUNING:
      T_INLINETEST_vRunSonarTest(pu8Buffer);
      break;
    case TESTING_SPEED: {
      const int *f = scan_ints(pcText(pu8Buffer));
      inl::s_eTestResult = PENDING;
      inl::s_testParams.s16MaxSpeed = static_cast<S16>(f[0]);
      inl::s_testParams.s16MinSpeed = static_cast<S16>(f[1]);
      inl::s_eTestResult = eRepeat(static_cast<S16>(f[2]), [&] {
        return H_INLINETEST_eTestSpeed(&inl::s_u32DisplayValue, static_cast<S16>(f[1]), static_cast<S16>(f[0]));
      });
      if (inl::s_eTestResult == PENDING) {
        vReply(pu8Buffer, "Paddle Wheel Test --No speed detected\n\r");
      } else {
        if (inl::s_eTestResult == PASS) vPassed(TESTING_SPEED, false);
        vMeasuredReply(pu8Buffer, "Paddle Wheel Test ", inl::s_eTestResult);
      }
      L_SEMA_Signal(SEMA_VIEW_UPDATE);
      break;
    }
    case TESTING_TRANSDUCER_WATER_TEMPERATURE:
    case TESTING_SPEED_WATER_TEMPERATURE:
      vTemperatureTest(pu8Buffer, scan_ints(pcText(pu8Buffer)), test == TESTING_TRANSDUCER_WATER_TEMPERATURE);
      L_SEMA_Signal(SEMA_VIEW_UPDATE);
      break;
    case TESTING_ACCESSORY_PORT: {
      const int *f = scan_ints(pcText(pu8Buffer));
      inl::s_eTestResult = eRepeat(static_cast<S16>(f[0]), [] { return H_INLINETEST_eAccessoryPort(&inl::s_u32DisplayValue); });
      if (inl::s_eTestResult == PASS) vPassed(TESTING_ACCESSORY_PORT, false);
      vMeasuredReply(pu8Buffer, "Accessory Port Test ", inl::s_eTestResult);
      L_SEMA_Signal(SEMA_VIEW_UPDATE);
      break;
    }
    case TESTING_BATTERY_VOLTAGE: {
      const int *f = scan_ints(pcText(pu8Buffer));
      inl::s_eTestResult = PENDING;
      inl::s_testParams.s16MaxVoltage = static_cast<S16>(f[0]);
      inl::s_testParams.s16MinVoltage = static_cast<S16>(f[1]);
      inl::s_eTestResult = eRepeat(static_cast<S16>(f[2]), [&] {
        return H_INLINETEST_eBatteryVoltage(&inl::s_u32DisplayValue, static_cast<U32>(f[0]), static_cast<U32>(f[1]));
      });
      if (inl::s_eTestResult == PASS) vPassed(TESTING_BATTERY_VOLTAGE, false);
      vMeasuredReply(pu8Buffer, "Battery Test ", inl::s_eTestResult);
      L_SEMA_Signal(SEMA_VIEW_UPDATE);
      break;
    }
    case TESTING_NAND_MAP:
      vNandTest(pu8Buffer, "NAND Map Test ");
      break;
    case TESTING_NAND_SIM:
      vNandTest(pu8Buffer, "NAND Simulator Test ");
      break;
    case TESTING_MMC:
    case TESTING_IF_MMC_CARD_PRESENT: {
      const int *f = scan_ints(pcText(pu8Buffer));
      const U32 u32Slot = static_cast<U32>(f[0]);
      inl::s_u32DisplayValue = u32Slot;
      inl::s_eTestResult = PENDING;
      const char *pcOutcome;
      if (test == TESTING_MMC) {
        inl::s_eTestResult = H_INLINETEST_eTestMMC(u32Slot);
        pcOutcome = inl::s_eTestResult == PASS ? "Pass" : inl::s_eTestResult == PENDING ? "Fail Card not Found" : "Fail";
        if (inl::s_eTestResult == PASS) {
          if (inl::s_eTestControl == PC_DRIVEN_TEST) {
            T_INLINETEST_vMarkPassed(TESTING_MMC);
            inl::s_eCurrentTest = WAITING_FOR_TEST;
            ++inl::s_testParams.u8NumberMMC_Slots;
          }
        }
      } else {
        inl::s_eTestResult = H_INLINETEST_eTestMMCCardPresent(u32Slot);
        pcOutcome =
            inl::s_eTestResult == PASS ? "Pass" : inl::s_eTestResult == PENDING ? "Fail Card Still in Unit" : "Fail";
      }
      std::snprintf(pcText(pu8Buffer), INL_LINE_BUFFER, "MMC Test %s in %sslot\n\r", pcOutcome, pcSlotName(u32Slot));
      L_SEMA_Signal(SEMA_VIEW_UPDATE);
      break;
    }
    case TESTING_EXTERNAL_NMEA:
      scan_ints(pcText(pu8Buffer));
      vLoopBackTest(pu8Buffer);
      break;
    case TESTING_ETHERNET:
      vEthernetTest(pu8Buffer);
      break;
    case TESTING_FINISHED_PASS:
    case TESTING_FINISHED_FAIL:
      vClose(pu8Buffer, test == TESTING_FINISHED_PASS);
      break;
    default:
      break;  // not a test of this unit: the argument is echoed
  }
  return TRUE;
}

void T_INLINETEST_vHandleKey(const MSG_KEY_CHANGE *pKey) {
  const bool bDown = pKey->state == KEY_DOWN;
  switch (inl::s_eCurrentTest) {
    case TESTING_KEYPAD:
      H_INLINETEST_vHandleKeypadTest(pKey, &inl::s_u32KeyStep, inl::s_strLastKeyAction, inl::s_strPrevKeyAction);
      if (inl::s_u32KeyStep > TESTING_KEY_LAST) {
        inl::s_strLastKeyAction[0] = 0;
        inl::s_strPrevKeyAction[0] = 0;
        T_INLINETEST_vMarkPassed(TESTING_KEYPAD);
        inl::s_eCurrentTest = WAITING_FOR_TEST;
        vSend("Pass");
      }
      return;
    case TESTING_DISPLAY:
    case TESTING_BACK_LIGHT:
    case TESTING_BUZZER:
    case TEST_SONAR_TUNING: {
      if (!bDown) return;
      const bool bTuning = inl::s_eCurrentTest == TEST_SONAR_TUNING;
      if (pKey->key == KEY_BIT_MENU) {
        const bool bRefused = (inl::s_eCurrentTest == TESTING_DISPLAY && inl::s_u32ColourCounter <= DISPLAY_REFUSED_STEPS) ||
                              (inl::s_eCurrentTest == TESTING_BACK_LIGHT && inl::s_s32BacklightCounter > 0);
        if (bRefused)
          L_SEMA_Signal(SEMA_KEYCLICK_BAD);
        else
          vDecide(true, bTuning ? "Pass\n\r" : "Pass", bTuning ? "Fail\n\r" : "Fail");
      } else if (pKey->key == KEY_BIT_EXIT) {
        vDecide(false, bTuning ? "Pass\n\r" : "Pass", bTuning ? "Fail\n\r" : "Fail");
      } else {
        L_SEMA_Signal(SEMA_KEYCLICK_BAD);
      }
      return;
    }
    case TESTING_SONAR:
      if (bDown) L_SEMA_Signal(SEMA_KEYCLICK_BAD);
      return;
    default:
      if (bDown && pKey->key == KEY_BIT_MENU) L_SEMA_Signal(SEMA_KEYCLICK_BAD);
      return;
  }
}

void T_INLINETEST_vTimerStep() {
  switch (inl::s_eCurrentTest) {
    case TESTING_KEYPAD:
      vSend("Fail--Timeout occured");
      break;
    case TESTING_DISPLAY:
      ++inl::s_u32ColourCounter;
      break;
    case TESTING_BACK_LIGHT:
      H_INLINETEST_eTestBackLight();
      --inl::s_s32BacklightCounter;
      break;
    case TESTING_BUZZER:
      L_SEMA_Signal(SEMA_FISH_ALARM_LARGE);
      break;
    case TESTING_SONAR:
      T_INLINETEST_vSonarTimerStep();
      break;
    default:
      break;
  }
}
