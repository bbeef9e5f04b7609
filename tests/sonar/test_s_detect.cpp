// Transducer detection against the transceiver's model: the start-up option,
// a chosen transducer, the temperature sensor, the echo energy of the test
// pulse with and without a transducer, the published measurements and the
// threshold, and reads that fail in the middle.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "LSVC/l_options.h"
#include "Platform/sonar_model.h"
#include "devices/h_coproc.h"
#include "sonar/s_coproc.h"
#include "sonar_test.h"

namespace {

class Detection : public SonarTest {
 protected:
  void Scene(const std::string &text) { ASSERT_TRUE(SONAR_MODEL_bSetScene(text.c_str())) << text; }
  static S32 Det(int n) { return static_cast<S32>(Item(("DET" + std::to_string(n)).c_str(), 0xDEAD)); }

  // The test pulse's echo energy less the noise before it, as the model answers.
  static S32 MeasuredDifference() {
    H_COPROC_u32Transfer(gpu8NonCachedDataBlock, COPROC_BLOCK_SIZE, RECEIVE_FROM_COPROC);
    const U8 *s = gpu8NonCachedDataBlock + ECHO_OFS_SAMPLES;
    U32 noise = 0, echo = 0;
    for (U32 k = 0; k < 256; ++k) noise += s[3 * k];
    for (U32 k = 0; k < 32; ++k) echo += s[3 * (256 + k)];
    return static_cast<S32>(echo / 32) - static_cast<S32>(noise / 256);
  }
};

constexpr const char *kNoSensor = "noise 5 0\npacing off\nthermistor off\nbottom 0 12 200 1\n";

TEST_F(Detection, TheStartUpOptionSaysNoneAndAChosenTransducerIsTrusted) {
  U32Item("DET1", 7);
  opt_fake_transducer = TRUE;
  EXPECT_FALSE(S_DETECT_bTransducerConnected());
  EXPECT_EQ(Det(1), 7) << "nothing written";
  opt_fake_transducer = FALSE;
  U32Item("SSTS", 5);
  EXPECT_TRUE(S_DETECT_bTransducerConnected());
  EXPECT_EQ(Det(1), 7);
  EXPECT_EQ(SONAR_MODEL_u32Pings(), 0u) << "no test pulse";
}

TEST_F(Detection, TheTemperatureSensorAnswersFirst) {
  U32Item("DET3", 7);
  Scene("pacing off\nconverter 512 1011 700\ntransducer off\n");  // 1011 << 6 = 0xFCC0
  EXPECT_TRUE(S_DETECT_bTransducerConnected());
  EXPECT_EQ(SONAR_MODEL_u32Pings(), 3u) << "decided at the first attempt";
  EXPECT_EQ(Det(3), 0) << "the measurements are cleared first";
  EXPECT_EQ(Item("SDET"), 32u) << "the missing delta is repaired";
  // An open sensor (1012 << 6 = 0xFD00) leaves the decision to the echo.
  SONAR_MODEL_vReset();
  Scene("pacing off\nconverter 512 1012 700\ntransducer off\nnoise 5 0\n");
  H_COPROC_vResetForTest();
  EXPECT_FALSE(S_DETECT_bTransducerConnected());
  EXPECT_EQ(SONAR_MODEL_u32Pings(), 12u) << "ten attempts";
}

TEST_F(Detection, TheEchoOfTheTestPulseWithAndWithoutATransducer) {
  Scene(kNoSensor);
  U32Item("SDET", 0x100);  // a low byte of 0
  EXPECT_TRUE(S_DETECT_bTransducerConnected());
  EXPECT_EQ(Item("SDET"), 32u);
  EXPECT_EQ(SONAR_MODEL_u32Pings(), 8u) << "six passing attempts end the test";
  const S32 d = MeasuredDifference();
  ASSERT_GE(d, 91);
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(Det(n), d * 90 / 256) << "DET" << n;
  EXPECT_EQ(Item("DET6", 0xDEAD), 0xDEADu);
  // The programme left in the transceiver: the test pulse.
  U8 p[MULTI_TX_SIZE];
  ASSERT_TRUE(SONAR_MODEL_bProgramme(0, p, nullptr));
  EXPECT_EQ(p[0] | p[1] << 8, 200);
  EXPECT_EQ(p[2], 26);
  EXPECT_EQ(p[3], TXMODE_DMA);
  EXPECT_EQ(p[4], 2);
  EXPECT_EQ(p[23] | p[24] << 8, 32);
  EXPECT_EQ(p[25] | p[26] << 8, 256);
  EXPECT_EQ(p[29], 0xFD);
  EXPECT_EQ(p[MULTI_TX_OFS_COUNT], 1);

  SONAR_MODEL_vReset();
  H_COPROC_vResetForTest();
  Scene(std::string(kNoSensor) + "transducer off\n");
  EXPECT_FALSE(S_DETECT_bTransducerConnected());
  EXPECT_EQ(SONAR_MODEL_u32Pings(), 12u);
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(Det(n), 0) << "noise less noise";
}

TEST_F(Detection, TheThresholdIsTheDeltaInEchoUnits) {
  Scene(kNoSensor);
  H_COPROC_vInitialize();
  // The pulse's difference, measured as the detection measures it.
  U8 block[MULTI_TX_SIZE] = {};
  MULTI_TX m{};
  vSetTxPulse(&m.MultiSonar[0].TxPulse[0], 200, 26, TXMODE_DMA, 2, FALSE);
  m.MultiSonar[0].u16Samples = 32;
  m.MultiSonar[0].u16NoiseSamples = 256;
  m.MultiSonar[0].bRxEnable = 0xFD;
  m.u8NumberOfSequences = 1;
  S_COPROC_vEncodeMultiTx(&m, block);
  std::memcpy(gpu8NonCachedDataBlock, block, sizeof block);
  H_COPROC_u32Transfer(gpu8NonCachedDataBlock, MULTI_TX_SIZE, SEND_TO_COPROC);
  const S32 d = MeasuredDifference();
  // The largest delta whose threshold the difference reaches, and the next.
  U32 pass = 1;
  while (static_cast<S32>((pass + 1) * 256 / 90) <= d) ++pass;
  for (U32 delta : {pass, pass + 1}) {
    SONAR_MODEL_vReset();
    H_COPROC_vResetForTest();
    Scene(kNoSensor);
    U32Item("SDET", delta);
    EXPECT_EQ(S_DETECT_bTransducerConnected(), delta == pass ? TRUE : FALSE)
        << "difference " << d << " delta " << delta;
  }
}

TEST_F(Detection, AFailedReadIsNoMeasurement) {
  // Reads 1 and 2 precede the attempts: attempts 1 to 4 fail, six pass.
  Scene(std::string(kNoSensor) + "fault 4 fail\nfault 5 empty\nfault 6 short 20\nfault 7 fail\n");
  EXPECT_TRUE(S_DETECT_bTransducerConnected());
  EXPECT_GT(Det(1), 0);
  for (int n = 2; n <= 5; ++n) EXPECT_EQ(Det(n), 0) << "attempt " << n - 1 << " measured nothing";
  // A fifth failure leaves five passes.
  SONAR_MODEL_vReset();
  H_COPROC_vResetForTest();
  Scene(std::string(kNoSensor) + "fault 4 fail\nfault 5 empty\nfault 6 short 20\nfault 7 fail\nfault 8 fail\n");
  EXPECT_FALSE(S_DETECT_bTransducerConnected());
}

}  // namespace
