// The factory test's pieces, reachable by its tests: the task's steps, the
// line receiver and its command table, the test catalogue, the hardware
// checks, the keypad machine and the sonar echo test.
#pragma once

#include <cstddef>

#include "LSVC/l_svc.h"
#include "LSVC/l_timer.h"
#include "Platform/dd_sonar.h"
#include "keyboard/u_keyboard.h"
#include "settings/h_nvram.h"
#include "types.h"
#include "view/u_view.h"

typedef enum tag_TEST_RESULT : U32 { PENDING = 1, PASS = 2, FAIL = 3 } TEST_RESULT;
typedef enum tag_TEST_CONTROL : U32 { USER_TEST = 1, PC_DRIVEN_TEST = 2 } TEST_CONTROL;

// The numbers of the 't' command and of the screen.
enum TEST_TYPE : S32 {
  WAITING_FOR_TEST = 0,
  TESTING_KEYPAD = 1,
  TESTING_DISPLAY = 2,
  TESTING_CONTRAST = 3,
  TESTING_VCOM = 4,
  TESTING_BACK_LIGHT = 5,
  TESTING_BUZZER = 6,
  TESTING_SONAR = 7,
  TESTING_SPEED = 8,
  TESTING_TRANSDUCER_WATER_TEMPERATURE = 9,
  TESTING_SPEED_WATER_TEMPERATURE = 10,
  TESTING_ACCESSORY_PORT = 11,
  TESTING_BATTERY_VOLTAGE = 12,
  TESTING_NAND_MAP = 13,
  TESTING_NAND_SIM = 14,
  TESTING_INTERNAL_GPS = 15,
  TESTING_MMC = 16,
  TESTING_IF_MMC_CARD_PRESENT = 17,
  TESTING_EXTERNAL_NMEA = 18,
  TESTING_LCD_TEMP = 19,
  TESTING_ETHERNET = 20,
  TEST_SONAR_TUNING = 21,
  TESTING_FINISHED_PASS = 31,
  TESTING_FINISHED_FAIL = 32,
};

// The factory test's receiver states; after an over-long argument the rest
// of its line is thrown away, so nothing in it can run as a command.
enum INL_RX_STATE : U8 {
  INL_RX_WAIT_PREFIX = 1,
  INL_RX_WAIT_COMMAND = 2,
  INL_RX_WAIT_DATA = 3,
  INL_RX_WAIT_CR = 4,
  INL_RX_DISCARD_LINE = 5,
};

typedef BOOLEAN TEST_FUNCTION(U8 *pu8Buffer);
typedef struct tag_TEST_COMMAND_ENTRY {
  TEST_FUNCTION *pFunction;
  U8 u8FunctionCode;
  BOOLEAN bHasData;
} TEST_COMMAND_ENTRY;

constexpr U32 INL_COMMAND_COUNT = 15;
constexpr U32 INL_LINE_BUFFER = 512;  // 511 characters and the terminating zero
extern const TEST_COMMAND_ENTRY s_tInlineLookupCommand[INL_COMMAND_COUNT];

// ---- Stored test limits ---------------------------------------------------------------
#pragma pack(push, 1)
typedef struct tag_V3_BEAM_DATA {
  S16 s16TransmitFrequency;
  S16 s16RecieverNumber;
  S16 s16Bandwidth;
  S16 s16MinSignalLevel;
  S16 s16MaxSignalLevel;
  S16 s16MinDepth;
  S16 s16MaxDepth;
  S16 s16NoiseFloor;
  S16 s16BeamReserve[6];
} V3_BEAM_DATA;
typedef struct tag_V3_TEST_PARAMETERS {
  U32 u32Version_X10;
  S16 s16MaxSpeed;
  S16 s16MinSpeed;
  S16 s16MaxTransducerTemp;
  S16 s16MinTransducerTemp;
  S16 s16MaxPaddleWheelTemp;
  S16 s16MinPaddleWheelTemp;
  S16 s16MaxVoltage;
  S16 s16MinVoltage;
  S16 s16SatelliteNo;
  S16 s16MinCNOvalue;
  S16 s16MaxCNOvalue;
  U8 u8NumberMMC_Slots;
  U8 u8NumberSonarBeams;
  S16 s16Reserve[6];
  V3_BEAM_DATA aBeamData[8];
} V3_TEST_PARAMETERS;
#pragma pack(pop)
static_assert(sizeof(V3_BEAM_DATA) == 28, "beam limits are 28 bytes");
static_assert(sizeof(V3_TEST_PARAMETERS) == 264, "the limits record is 264 bytes");

// ---- Sonar echo test ------------------------------------------------------------------
constexpr U32 SONAR_TEST_SAMPLES = 4096;
constexpr U32 SONAR_TEST_NOISE_SAMPLES = 50;
constexpr U32 SONAR_TEST_SAMPLE_PERIOD_US = 26;

typedef struct tag_SONAR_DISPLAY_DATA {
  U16 u16Depth;
  BOOLEAN bDepthPass;
  U16 u16Signal;
  BOOLEAN bSignalPass;
  U16 u16Noise;
  BOOLEAN bNoisePass;
} SONAR_DISPLAY_DATA;

typedef struct tag_BEAM_ORDER {
  BEAM sonarBeamEnum;
  const char *freqString;
  const char *beamDisplayNumber;
} BEAM_ORDER;
extern const BEAM_ORDER aBeamOrder[8];

// The strongest echo (its value and depth) of samples 50..4095, the mean of
// the noise samples and the three verdicts against a beam row's limits.
void T_INLINETEST_vEvaluateEcho(const U8 *pau8Echo, const U8 *pau8Noise, U32 u32SamplePeriodUs,
                                const V3_BEAM_DATA *pLimits, SONAR_DISPLAY_DATA *pResult);

// ---- The keypad test --------------------------------------------------------------------
constexpr U32 TESTING_KEY_LAST = 31;
void H_INLINETEST_vHandleKeypadTest(const MSG_KEY_CHANGE *pKey, U32 *pu32Step, char *pcLast, char *pcPrev);
void H_INLINETEST_vResetCurrentKeyTest(U32 *pu32Step);
// The prompt of a keypad step, or null past the last one.
const char *H_INLINETEST_pcKeyPrompt(U32 u32Step);

// ---- Hardware checks ----------------------------------------------------------------------
void H_INLINETEST_eTestBackLight(void);
TEST_RESULT H_INLINETEST_eTestMMC(U32 u32Slot);
TEST_RESULT H_INLINETEST_eTestMMCCardPresent(U32 u32Slot);
TEST_RESULT H_INLINETEST_eCheckNand(const char *pcFile1, const char *pcFile2, BOOLEAN bRequireBoth);
BOOLEAN H_INLINETEST_bVerifyMapChecksums(const char *pcChecksumFile);
TEST_RESULT H_INLINETEST_eEthernetTest(char *pcAddress, size_t size);
TEST_RESULT H_INLINETEST_eAccessoryPort(U32 *pu32Display);
TEST_RESULT H_INLINETEST_eTestSpeed(U32 *pu32Display, S16 s16Min, S16 s16Max);
TEST_RESULT H_INLINETEST_eTestTransducerWaterTemperatue(U32 *pu32Display, U16 u16Min, U16 u16Max);
TEST_RESULT H_INLINETEST_eTestSpeedWaterTemperatue(U32 *pu32Display, U16 u16Min, U16 u16Max);
TEST_RESULT H_INLINETEST_eBatteryVoltage(U32 *pu32Display, U32 u32Max, U32 u32Min);
// TRUE for four dotted decimal bytes (0..255), nothing else.
BOOLEAN H_INLINETEST_bIsDottedAddress(const char *pcAddress);

// ---- The task's steps -----------------------------------------------------------------------
void T_INLINETEST_vInit(void);
void T_INLINETEST_vHandleSemaphore(SEMA sema);
void T_INLINETEST_vEnterTest(void);
void T_INLINETEST_vHandleRX(void);
void T_INLINETEST_vTimerStep(void);
void T_INLINETEST_vHandleKey(const MSG_KEY_CHANGE *pKey);
void T_INLINETEST_vSendString(const U8 *pu8String);
BOOLEAN T_INLINETEST_bRunTest(U8 *pu8Buffer);
int *scan_ints(char *cptr);
char **scan_strs(char *cptr);
void T_INLINETEST_vDrawTestLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);

namespace inl {

// Where every reply byte goes: channel 0's transmit queue; tests collect them.
extern void (*s_pfPutByte)(U8 u8Byte);
// Makes one test ping into the two sample buffers; tests give the tank's echo.
extern void (*s_pfPing)(BEAM beam, U8 *pau8Echo, U8 *pau8Noise);

extern BOOLEAN s_bInInlineTest;
extern TEST_CONTROL s_eTestControl;
extern S32 s_eCurrentTest;
extern TEST_RESULT s_eTestResult;
extern U32 s_u32DisplayValue;
extern char s_strStartingTest[200];
extern char s_strLastKeyAction[200];
extern char s_strPrevKeyAction[200];
extern U32 s_u32PassedTests;
extern U32 s_u32KeyStep;
extern U32 s_u32ColourCounter;
extern S32 s_s32BacklightCounter;
extern V3_TEST_PARAMETERS s_testParams;
extern SONAR_DISPLAY_DATA s_sonarDisplay;
extern U8 s_CurrentBeam;
extern SEMA s_wait_list[7];
extern TIMER_INFO *s_pUpdateTimer;
extern int s_aInts[16];
extern char *s_aStrs[16];

// Everything back as at program start.
void vResetState(void);
INL_RX_STATE eRxState(void);
// Whether 'l' may run station lines through the shell (a factory build option).
BOOLEAN bShellCommandsAllowed(void);

}  // namespace inl

// Sets test n's bit in 'STTP' (the bits are only ever set).
void T_INLINETEST_vMarkPassed(S32 test);
// Stores the sonar data block through the settings task; FALSE without it.
BOOLEAN U_INLINETEST_bWriteSonarData(SONAR_DATA_BLOCK *pSonar);
// Tests 7 and 21 started from their 't' line.
void T_INLINETEST_vRunSonarTest(U8 *pu8Buffer);
// One expiry of the test timer while test 7 is current.
void T_INLINETEST_vSonarTimerStep(void);

// The screen's pieces.
void U_INLINETEST_vDrawStatusMessage(BITMAP *pBitmap, const char *pcStatus);
void U_INLINETEST_vDrawKeyMessage(BITMAP *pBitmap, const char *pcKey, const char *pcLast, const char *pcPrev);
void U_INLINETEST_vDrawSonarData(BITMAP *pBitmap, const char *pcText, U32 u32Line);

// The stored limits into a current record, older layouts converted (and
// stored back with the default test selection).
void U_INLINETEST_vLoadTestParametersUserTest(V3_TEST_PARAMETERS *pParams);
// The user-test sequence's next test from `test` on (only in USER_TEST mode).
void T_INLINETEST_vRunUserTest(S32 test);
namespace inl {
extern U32 s_CurrentSlot;
}
