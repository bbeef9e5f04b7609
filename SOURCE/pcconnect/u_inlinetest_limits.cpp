// The stored factory test limits: loading them from the sonar data block,
// converting the two older layouts, and the user-test sequence that steps
// through the selected tests with them.
#include <cstdio>
#include <cstring>

#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "fcid.h"
#include "sema_id.h"
#include "settings/t_nvram.h"
#include "t_inlinetest_private.h"

namespace {

#pragma pack(push, 1)
// Brings the stored limits into the version 3 layout and turns them into test commands. Loading
// reads the sonar data block through the settings task; a current record is copied as it is, an
// older one passes through vOneToTwo if needed, then vTwoToThree, and is written back. The packed
// structures mirror the stored bytes, so their order and sizes must not change.
// T_INLINETEST_vRunUserTest later takes the limits from inl::s_testParams, which must be filled by
// then, and hands one text line to the test runner.
struct VELMAR_BEAMS {
  S32 BeamFrequency;
  U8 u8LeftOrRight, u8TransmitCycles, u8TransmitPower, u8Pad;
  U32 u32DelayToFirstSampleMicroSeconds, u32SamplePeriodMicroSeconds, u32NumberOfSamples;
  U16 u16MilliSecondsBetweenPings, u16Pad;
};
// Each limit is an array of its own over the beams, where version 3 keeps one record per beam.
// With 5 beams the size is 4 + 6 * 20 + 5 * 24 = 244 bytes, with 8 it is 4 + 6 * 32 + 8 * 24 =
// 388.
template <int N>
struct BEAM_DATA {
  U32 iNumberOfBeam;
  U32 iTransmittFrequency[N], iSonarMinTestDepth[N], iSonarMaxTestDepth[N], iSonarMinPeakReturn[N],
      iSonarMaxPeakReturn[N], iSonarMaxTestNoiseFloor[N];
  VELMAR_BEAMS VelmarBeam[N];
};
// Identical in both old layouts, which is why vOneToTwo can assign it whole. fLimits is indexed by
// the enum SPEED_MIN to BATTERY_MAX below.
struct COMMON_TAIL {  // the eight limits, unit type, model, contrast and test type
  float fLimits[8];
  U8 cUnitType[10], u8Pad[2];
  U32 u32Model;
  U16 iFactoryContrast, iTestType;
};
struct V1_TEST_PARAMETERS {
  U32 iNumberOfBeams, iNumberOfBeamRelatedParameters;
  BEAM_DATA<5> MyBeamData;
  COMMON_TAIL tail;
};
struct V2_TEST_PARAMETERS {
  U32 iNumberOfBeams, iNumberOfBeamRelatedParameters;
  BEAM_DATA<8> MyBeamData;
  COMMON_TAIL tail;
  U8 maxCNOvalue, minCNOvalue, satelliteNo, u8Pad;
  U32 u32factoryVcom;
  U8 GPSInternal, u8Pad2[3];
  U32 eCountry;
  float fWaterTempMinTestAuxWaterTemp, fWaterTempMaxTestAuxWaterTemp;
  U8 bandwidth, u8Pad3[3];
};
#pragma pack(pop)
static_assert(sizeof(VELMAR_BEAMS) == 24 && sizeof(BEAM_DATA<5>) == 244 && sizeof(BEAM_DATA<8>) == 388, "layouts");
static_assert(sizeof(V1_TEST_PARAMETERS) == 304 && sizeof(V2_TEST_PARAMETERS) == 476, "layouts");

// The order is that of the stored fLimits array, so entries may not be sorted or inserted.
enum { SPEED_MIN, SPEED_MAX, WATER_MIN, WATER_MAX, LCD_MIN, LCD_MAX, BATTERY_MIN, BATTERY_MAX };
// Receiver number by beam row. The old layouts do not store it, so conversion fills it in from
// here.
constexpr S16 RECEIVERS[8] = {0, 0, 2, 2, 2, 1, 1, 1};
// Written to 'STTP' when an old record has been converted; a record already in the new layout
// leaves the selection alone.
constexpr U32 DEFAULT_SELECTION = 0x40028FF7;

// The one buffer for both directions: a read request fills it, a write request takes its contents.
// It has to be complete before a write is sent.
SONAR_DATA_BLOCK s_block;

// A block request to the settings task, answered before it returns.
BOOLEAN bBlockRequest(U32 u32Command) {
  // The settings task's mailbox is looked up for each request. Without one the result is FALSE and
  // s_block stays as it was.
  U32 u32Mailbox = 0;
  if (!H_DATABASE_bFetchU32(FCID("TNVR"), &u32Mailbox, nullptr, nullptr)) return FALSE;
  MSG_READ_SONAR_DATA msg{};
  msg.msg.Cmd = static_cast<decltype(msg.msg.Cmd)>(u32Command);
  msg.pSonarData = &s_block;
  // The message is on the stack. That works because this call waits for the answer, and bSuccess
  // is read from the same message afterwards.
  L_MBOX_SendWait(static_cast<MBOX>(u32Mailbox), &msg.msg.msghdr, NORMAL_PRIORITY, SEMA_TEST_PARAMS);
  return msg.bSuccess;
}

// Beam rows 0 to 4 are copied and rows 5 to 7 stay zero. The VelmarBeam records are left out,
// since vTwoToThree does not read them.
void vOneToTwo(const V1_TEST_PARAMETERS &v1, V2_TEST_PARAMETERS *v2) {
  std::memset(v2, 0, sizeof *v2);  // what version 1 lacks stays zero
  v2->iNumberOfBeams = v1.iNumberOfBeams;
  v2->iNumberOfBeamRelatedParameters = v1.iNumberOfBeamRelatedParameters;
  v2->MyBeamData.iNumberOfBeam = v1.MyBeamData.iNumberOfBeam;
  for (int i = 0; i < 5; ++i) {
    v2->MyBeamData.iTransmittFrequency[i] = v1.MyBeamData.iTransmittFrequency[i];
    v2->MyBeamData.iSonarMinTestDepth[i] = v1.MyBeamData.iSonarMinTestDepth[i];
    v2->MyBeamData.iSonarMaxTestDepth[i] = v1.MyBeamData.iSonarMaxTestDepth[i];
    v2->MyBeamData.iSonarMinPeakReturn[i] = v1.MyBeamData.iSonarMinPeakReturn[i];
    v2->MyBeamData.iSonarMaxPeakReturn[i] = v1.MyBeamData.iSonarMaxPeakReturn[i];
    v2->MyBeamData.iSonarMaxTestNoiseFloor[i] = v1.MyBeamData.iSonarMaxTestNoiseFloor[i];
  }
  v2->tail = v1.tail;
}

// Regroups the limits from one array per limit to one record per beam. The casts to S16 drop
// fractions, so a limit of 12.7 becomes 12. Version 3 receives no value from the LCD limits, unit
// type, model or contrast.
void vTwoToThree(const V2_TEST_PARAMETERS &v2, V3_TEST_PARAMETERS *v3) {
  std::memset(v3, 0, sizeof *v3);
  const float *f = v2.tail.fLimits;
  // Stored as ten times the version, 30 for 3.0, which is above the 9 that the loader tests
  // against.
  v3->u32Version_X10 = 30;
  // Neither old layout has a slot count, so two slots are assumed.
  v3->u8NumberMMC_Slots = 2;
  v3->u8NumberSonarBeams = static_cast<U8>(v2.iNumberOfBeams);
  v3->s16MinSpeed = static_cast<S16>(f[SPEED_MIN]);
  v3->s16MaxSpeed = static_cast<S16>(f[SPEED_MAX]);
  v3->s16MinTransducerTemp = static_cast<S16>(f[WATER_MIN]);
  v3->s16MaxTransducerTemp = static_cast<S16>(f[WATER_MAX]);
  v3->s16MinPaddleWheelTemp = static_cast<S16>(v2.fWaterTempMinTestAuxWaterTemp);
  v3->s16MaxPaddleWheelTemp = static_cast<S16>(v2.fWaterTempMaxTestAuxWaterTemp);
  v3->s16MinVoltage = static_cast<S16>(f[BATTERY_MIN]);
  v3->s16MaxVoltage = static_cast<S16>(f[BATTERY_MAX]);
  v3->s16SatelliteNo = v2.satelliteNo;
  v3->s16MinCNOvalue = v2.minCNOvalue;
  v3->s16MaxCNOvalue = v2.maxCNOvalue;
  for (int i = 0; i < 8; ++i) {
    V3_BEAM_DATA &b = v3->aBeamData[i];
    b.s16TransmitFrequency = static_cast<S16>(v2.MyBeamData.iTransmittFrequency[i]);
    b.s16MinDepth = static_cast<S16>(v2.MyBeamData.iSonarMinTestDepth[i]);
    b.s16MaxDepth = static_cast<S16>(v2.MyBeamData.iSonarMaxTestDepth[i]);
    b.s16MinSignalLevel = static_cast<S16>(v2.MyBeamData.iSonarMinPeakReturn[i]);
    b.s16MaxSignalLevel = static_cast<S16>(v2.MyBeamData.iSonarMaxPeakReturn[i]);
    b.s16NoiseFloor = static_cast<S16>(v2.MyBeamData.iSonarMaxTestNoiseFloor[i]);
    // The old record has one bandwidth for the whole unit; each beam gets the same value. It is
    // zero when the record came from version 1.
    b.s16Bandwidth = v2.bandwidth;
    b.s16RecieverNumber = RECEIVERS[i];
  }
}

}  // namespace

namespace inl {
U32 s_CurrentSlot = 0;
}  // namespace inl

void U_INLINETEST_vLoadTestParametersUserTest(V3_TEST_PARAMETERS *pParams) {
  bBlockRequest(CMD_ID_READ_SONAR_DATA);
  // The first two halfwords are joined with the first as the high half: 0 and 30 give 30. In the
  // old layouts this place holds the number of beams, so a value up to 9 is taken as an old
  // record.
  const U32 u32Version = (static_cast<U32>(s_block.data[0]) << 16) | s_block.data[1];
  const U8 *pBytes = reinterpret_cast<const U8 *>(&s_block);
  if (u32Version > 9) {
    // Already in the current layout, so there is no conversion, no write-back and no change to the
    // selection.
    std::memcpy(pParams, pBytes, sizeof *pParams);
    return;
  }
  // The used length tells the layouts apart; an all-zero block is taken as
  // an empty version 1 record.
  int last = static_cast<int>(NVR_SONAR_DATA_BYTES) - 1;
  while (last >= 0 && pBytes[last] == 0) --last;
  V2_TEST_PARAMETERS v2{};
  if (last <= 300) {
    V1_TEST_PARAMETERS v1{};
    std::memcpy(&v1, pBytes, sizeof v1);
    vOneToTwo(v1, &v2);
  } else {
    std::memcpy(&v2, pBytes, sizeof v2);
  }
  vTwoToThree(v2, pParams);
  // Cleared first so that nothing of the longer old record remains behind the new one.
  std::memset(&s_block, 0, sizeof s_block);
  std::memcpy(&s_block, pParams, sizeof *pParams);
  bBlockRequest(CMD_ID_WRITE_SONAR_DATA);
  H_DATABASE_bUpdateEverythingU32(FCID("STTP"), DEFAULT_SELECTION, P_TESTMODE, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

// Tests 7 and 16 cover the beams and slots in turn; a test not selected gives
// way to the next selected one.
void T_INLINETEST_vRunUserTest(S32 test) {
  // Under another test control this sequence must not start anything.
  if (inl::s_eTestControl != USER_TEST) return;
  const V3_TEST_PARAMETERS &p = inl::s_testParams;
  // Once the beams are used up, the sonar test gives way to the speed test. This and the slot
  // check come before the search for a selected test, so the replacement is also skipped if it is
  // not selected.
  if (test == TESTING_SONAR && inl::s_CurrentBeam >= p.u8NumberSonarBeams) test = TESTING_SPEED;
  if (test == TESTING_MMC && inl::s_CurrentSlot >= p.u8NumberMMC_Slots) test = TESTING_IF_MMC_CARD_PRESENT;
  while (test >= 1 && test <= 32 && (inl::s_u32PassedTests & (1u << (test - 1))) == 0) ++test;
  // The loop above checks bit test - 1, so test 7 needs bit 6. Without a further selected test it
  // stops at 33.
  char line[INL_LINE_BUFFER] = {};
  switch (test) {
    case TESTING_SONAR: {
      const V3_BEAM_DATA &b = p.aBeamData[inl::s_CurrentBeam < 8 ? inl::s_CurrentBeam : 0];
      // The fields are read by position, so their order is part of the command. The beam number
      // goes out as counted, while the limits come from a row kept within the table.
      std::snprintf(line, sizeof line, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", test, inl::s_CurrentBeam,
                    b.s16TransmitFrequency, b.s16RecieverNumber, b.s16Bandwidth, b.s16MinSignalLevel,
                    b.s16MaxSignalLevel, b.s16MinDepth, b.s16MaxDepth, b.s16NoiseFloor);
      break;
    }
    case TESTING_SPEED:
      // The speed test is the one case that starts the update timer, and it still runs if there is
      // no timer.
      if (inl::s_pUpdateTimer != nullptr) L_TIMER_Start(inl::s_pUpdateTimer, 500, 500, SEMA_TIMER_SONAR_TEST);
      // The maximum goes before the minimum here and in the other value tests, whereas the sonar
      // line has its minimum first.
      std::snprintf(line, sizeof line, "%d,%d,%d", test, p.s16MaxSpeed, p.s16MinSpeed);
      break;
    case TESTING_TRANSDUCER_WATER_TEMPERATURE:
      std::snprintf(line, sizeof line, "%d,%d,%d", test, p.s16MaxTransducerTemp, p.s16MinTransducerTemp);
      break;
    case TESTING_SPEED_WATER_TEMPERATURE:
      std::snprintf(line, sizeof line, "%d,%d,%d", test, p.s16MaxPaddleWheelTemp, p.s16MinPaddleWheelTemp);
      break;
    case TESTING_BATTERY_VOLTAGE:
      std::snprintf(line, sizeof line, "%d,%d,%d", test, p.s16MaxVoltage, p.s16MinVoltage);
      break;
    case TESTING_INTERNAL_GPS:
      std::snprintf(line, sizeof line, "%d,%d,%d,%d", test, p.s16MaxCNOvalue, p.s16MinCNOvalue, p.s16SatelliteNo);
      break;
    case TESTING_MMC:
      std::snprintf(line, sizeof line, "%d,%u", test, inl::s_CurrentSlot);
      break;
    // These tests need no limits; the number alone is the command.
    case 1: case 2: case 3: case 4: case 5: case 6: case 11: case 13: case 14: case 18: case 19: case 31: case 32:
      std::snprintf(line, sizeof line, "%d", test);
      break;
    default:
      // Reached by a number without a case, including the end of the search, so the runner is not
      // called with an empty line.
      return;  // nothing runs
  }
  T_INLINETEST_bRunTest(reinterpret_cast<U8 *>(line));
}
