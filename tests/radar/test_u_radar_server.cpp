// The scanner's commands byte by byte, the sequences, and the readers of the
// scanner's sweep datagrams and sector answers.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "radar/u_radar_server.h"
#include "radar_fakes.h"

using radarfake::Hex;

namespace {

// Compares the scanner's commands with their exact bytes, and feeds the two readers with good and
// bad input. Builders write a command into the shared s_sOutMsg and return its length, 0 for a
// refused value, so a result must be read before the next builder overwrites it. The senders pass
// built commands on to a fake scanner, which records each datagram in g_Datagrams. Tests of the
// senders reset that record first, then check bytes, order and count. The sector reader is tested
// on the sender's own output, the sweep reader on datagrams made by hand.
std::string Built(U32 len) { return Hex(std::vector<U8>(s_sOutMsg, s_sOutMsg + len)); }

// Gives what one action sent as a single string, datagrams in sending order with " | " between
// them; nothing sent gives an empty string.
std::string Sent(const std::function<void()> &send) {
  radarfake::vReset();
  send();
  std::string all;
  for (const auto &d : radarfake::g_Datagrams) all += (all.empty() ? "" : " | ") + Hex(d);
  return all;
}

}  // namespace

TEST(RadarCommands, GoldenDatagrams) {
  // Some rows need arithmetic. Range 16 is 88,896 m or 0x15B40: the top two bits join the command
  // byte (0x20 + 1), then 5B 40. An FTC level from 1 to 8 is sent as its digit twice (3 as 0x33),
  // and 9 falls back to 0. Park positions count 1,024 to the turn, so 90 degrees is 256 (01 00)
  // and 360 wraps to 0. SRHA 10 moves both sector edges back by 20: 100 becomes 80 (00 50) and 200
  // becomes 180 (00 B4).
  struct {
    const char *what;
    std::function<void()> send;
    const char *bytes;
  } const cases[] = {
      {"heartbeat", U_RADAR_SERVER_vSendHeartBeat, "26 AB 11 0D"},
      {"status", U_RADAR_SERVER_vSendReadStatusMessage, "26 9A 11 0D"},
      {"warm-up ack", U_RADAR_SERVER_vWarmupACK, "23 61 11 0D"},
      {"presets", U_RADAR_SERVER_vPresetValuesRequest,
       "26 A9 11 0D | 26 FD 11 0D | 26 A7 11 0D | 26 72 FF 0D | 24 4E 11 0D"},
      {"range 0", [] { U_RADAR_SERVER_vOnSetOpRange(0); }, "26 20 00 E7 0D"},
      {"range 16", [] { U_RADAR_SERVER_vOnSetOpRange(16); }, "26 21 5B 40 0D"},
      {"range 13", [] { U_RADAR_SERVER_vOnSetOpRange(13); }, "26 20 AD A0 0D"},
      {"sector SRHA 0", [] { U_RADAR_SERVER_vOnSectorTransmissionOff(100, 200, 1024 - 0); }, "26 9C 00 64 00 C8 0D"},
      {"sector SRHA 10", [] { U_RADAR_SERVER_vOnSectorTransmissionOff(100, 200, 1024 - 10); }, "26 9C 00 50 00 B4 0D"},
      {"FTC 3", [] { U_RADAR_SERVER_vOnSetFTC(3); }, "26 46 33 0D"},
      {"FTC 8", [] { U_RADAR_SERVER_vOnSetFTC(8); }, "26 46 88 0D"},
      {"FTC 9", [] { U_RADAR_SERVER_vOnSetFTC(9); }, "26 46 00 0D"},
      {"FTC 0", [] { U_RADAR_SERVER_vOnSetFTC(0); }, "26 46 00 0D"},
      {"park 360", [] { U_RADAR_SERVER_vOnParkPosition(U_RADAR_SERVER_u32ParkPosition(360.0f)); }, "26 AA 00 00 0D"},
      {"park 90", [] { U_RADAR_SERVER_vOnParkPosition(U_RADAR_SERVER_u32ParkPosition(90.0f)); }, "26 AA 01 00 0D"},
      {"gain 200", [] { U_RADAR_SERVER_vOnSetGain(200); }, "24 47 C8 0D"},
      {"stc", [] { U_RADAR_SERVER_vOnSetSTC(170); }, "24 53 AA 0D"},
      {"transmit on", U_RADAR_SERVER_vOnStartTransmission, "26 74 11 0D"},
      {"transmit off", [] { U_RADAR_SERVER_bStopTransmission(); }, "26 74 00 0D"},
      {"auto tune", [] { U_RADAR_SERVER_bAutoTuneStart(); }, "26 4D 00 0D"},
      {"auto tune done", [] { U_RADAR_SERVER_vAutoTuneDone(0x33); }, "23 41 33 0D"},
      {"manual tune", [] { U_RADAR_SERVER_vManualTuneStart(); U_RADAR_SERVER_vOnCoarseTuneSet(7);
                          // Coarse (0x55) and fine (0x54) values travel between the opening 24 41
                          // 00 and the closing 24 41 22, so the order of these calls is part of
                          // the expected bytes.
                          U_RADAR_SERVER_vOnFineTuneSet(9); U_RADAR_SERVER_vOnManualTuneEnd(); },
       "24 41 00 0D | 24 55 07 0D | 24 54 09 0D | 24 41 22 0D"},
      {"heading line", [] { U_RADAR_SERVER_vOnHeadingLineAdjustment(0x123); }, "26 30 01 23 0D"},
      {"radar data", [] { U_RADAR_SERVER_vOnRadarData(512, 1024, 4, 4); },
       "26 A0 02 00 0D | 26 A1 04 00 0D | 26 A2 04 0D | 26 A3 04 0D"},
      {"image size", U_RADAR_SERVER_vOnSetImageSize, "26 78 01 E0 0D | 26 79 01 E0 0D"},
  };
  for (const auto &c : cases) EXPECT_EQ(Sent(c.send), c.bytes) << c.what;
}

TEST(RadarCommands, BuildersRefuseValuesOutsideTheirSetsAndNothingIsSent) {
  // The builders run while this table is being filled, each reusing the same buffer, so only the
  // lengths are kept. Many rows sit just past a limit: 256 no longer fits one byte, 137 follows
  // 0x88, the highest FTC code, and 2^18 needs more than the 18 bits a range has. In "range slot
  // 3" the range 231 is valid, so the slot alone causes the refusal.
  struct {
    const char *what;
    U32 len;
  } const refused[] = {
      {"gain 256", U_RADAR_SERVER_nGainAdjustment(256)},      {"stc 300", U_RADAR_SERVER_nSTCAdjustment(300)},
      {"coarse 256", U_RADAR_SERVER_nCoarseTuning(256)},      {"fine 999", U_RADAR_SERVER_nFineTuning(999)},
      {"ftc 137", U_RADAR_SERVER_nFTCAdjustment(137)},        {"auto gain 51", U_RADAR_SERVER_nAutoGainPreset(51)},
      {"auto stc 51", U_RADAR_SERVER_nAutoSTCPreset(51)},     {"curve 9", U_RADAR_SERVER_nSTCCurvePreset(9)},
      {"resolution 500", U_RADAR_SERVER_nSweepResolution(500)}, {"per rot 1000", U_RADAR_SERVER_nSweepsPerRotation(1000)},
      {"video 3", U_RADAR_SERVER_nVideoLevel(3)},             {"per packet 5", U_RADAR_SERVER_nSweepsPerPacket(5)},
      {"transfer 0x33", U_RADAR_SERVER_nTransferMode(0x33)},  {"size 320", U_RADAR_SERVER_nRadarImageSizeX(320)},
      {"pulse 2", U_RADAR_SERVER_nPulseWidth(2)},             {"speed 2", U_RADAR_SERVER_nAntennaRotationSpeed(2)},
      {"range slot 3", U_RADAR_SERVER_nOperationRange(3, 231)}, {"range 2^18", U_RADAR_SERVER_nOperationRange(0, 1u << 18)},
  };
  for (const auto &c : refused) EXPECT_EQ(c.len, 0u) << c.what;
  EXPECT_EQ(Sent([] { U_RADAR_SERVER_vOnSetGain(256); }), "");  // a refused value sends nothing, not an empty datagram
  EXPECT_EQ(Sent([] { U_RADAR_SERVER_vOnCoarseTuneSet(1000); }), "");
}

TEST(RadarCommands, OtherBuildersUseTheLowBitsAndSlotsShiftTheCode) {
  // The slot is added to the command byte above the range's two top bits: slot 1 with 0x15B40
  // gives 0x20 + 4 + 1 = 0x25, and slot 2 with 231 gives 0x28.
  EXPECT_EQ(Built(U_RADAR_SERVER_nOperationRange(1, 88896)), "26 25 5B 40 0D");
  EXPECT_EQ(Built(U_RADAR_SERVER_nOperationRange(2, 231)), "26 28 00 E7 0D");
  // Unlike gain or STC, a trigger delay too big for its byte is cut, not refused: 0x1A6 goes out
  // as A6.
  EXPECT_EQ(Built(U_RADAR_SERVER_nTriggerDelay(0x1A6)), "26 44 A6 0D");
  EXPECT_EQ(Built(U_RADAR_SERVER_nUnknown3(0x10203)), "26 58 02 03 0D");
  EXPECT_EQ(Built(U_RADAR_SERVER_nUnknown4(5)), "26 59 00 05 0D");
  EXPECT_EQ(Built(U_RADAR_SERVER_nUnknown5(1)), "24 63 01 0D");
  EXPECT_EQ(Built(U_RADAR_SERVER_nSubnetMaskSetting(255, 255, 255, 0)), "26 FE FF FF FF 00 0D");
  EXPECT_EQ(s_sOutMsg[7], 0);  // the composer's 0 behind the carriage return
}

TEST(RadarCommands, FailedSendsAreLoggedAndTheSequenceGoesOn) {
  radarfake::vReset();
  // With each send failing, all five names must still turn up in the log, which shows that one
  // failure does not end the sequence. The flag also holds for the stop at the end, which reports
  // the failure in its return value.
  radarfake::g_bScannerSendFails = true;
  testing::internal::CaptureStdout();
  U_RADAR_SERVER_vPresetValuesRequest();
  const std::string log = testing::internal::GetCapturedStdout();
  for (const char *name : {"IP address request", "subnet mask request", "MAC address request", "model code request",
                           "serial number request"})
    EXPECT_NE(log.find(name), std::string::npos) << name;
  EXPECT_FALSE(U_RADAR_SERVER_bStopTransmission());
}

TEST(RadarCommands, DefaultAndTransmissionSetUpsInOrder) {
  EXPECT_EQ(Sent(U_RADAR_SERVER_vSendDefaultSetup),
            "26 A0 02 00 0D | 26 A1 04 00 0D | 26 A2 04 0D | 26 A3 04 0D | 26 69 22 0D | 26 78 01 E0 0D | "
            "26 79 01 E0 0D | 26 62 00 0D | 26 A5 00 0D | 26 AC 00 0D | 26 FF 00 0D | 26 9B 00 00 0D | 26 FB 00 0D | "
            "26 FC 01 0D");
  EXPECT_EQ(radarfake::g_Datagrams.size(), 14u);

  // Static, so that the lambda can write it without a capture.
  static size_t readyAt = 0;
  // Differing values let the bytes below show which field went where: 221 is DD, 128 is 80, 170 is
  // AA and 166 is A6. The 10 is used twice, as the heading line (00 0A) and as the shift of the
  // sector 100 to 200.
  const RADAR_SCANNER_SETTINGS s{221, 0, 0, 128, 170, 3, 166, 10, 100, 200};
  radarfake::vReset();
  U_RADAR_SERVER_vSendTransmissionSetup(&s, [] { readyAt = radarfake::g_Datagrams.size(); });
  const auto &d = radarfake::g_Datagrams;
  // Stops the test on a wrong count, since the checks below index up to d[31].
  ASSERT_EQ(d.size(), 32u);
  EXPECT_EQ(readyAt, 31u);  // ready before the last: the sector
  EXPECT_EQ(Hex(d[0]), "26 81 0B 0D");
  EXPECT_EQ(Hex(d[6]), "26 86 DD 0D");  // main bang suppression 221
  EXPECT_EQ(Hex(d[7]), "26 B8 06 0D");
  EXPECT_EQ(Hex(d[16]), "26 20 00 E7 0D");
  EXPECT_EQ(Hex(d[17]), "24 41 22 0D");
  EXPECT_EQ(Hex(d[26]), "24 47 80 0D");
  EXPECT_EQ(Hex(d[27]), "24 53 AA 0D");
  EXPECT_EQ(Hex(d[28]), "26 46 33 0D");
  EXPECT_EQ(Hex(d[29]), "26 44 A6 0D");
  EXPECT_EQ(Hex(d[30]), "26 30 00 0A 0D");
  EXPECT_EQ(Hex(d[31]), "26 9C 00 50 00 B4 0D");
}

TEST(RadarReading, SectorAnswerDecodesBackToTheDisplayPositions) {
  // The larger values push positions below zero before they are sent (100 less twice 600), so the
  // reader has to wrap them back into 0 to 1023. The pair 1000 and 10 is a sector that runs across
  // position 0.
  for (U32 srha : {0u, 10u, 600u, 1023u}) {
    for (auto se : {std::pair<U32, U32>{100, 200}, {1000, 10}, {0, 1023}}) {
      radarfake::vReset();
      // The sender takes 1024 less SRHA, but the reader below takes SRHA itself.
      U_RADAR_SERVER_vOnSectorTransmissionOff(se.first, se.second, 1024 - srha);
      std::vector<U8> answer = radarfake::g_Datagrams.at(0);
      answer[0] = 0x23;  // the scanner answers with class '#'
      U32 s = 0, e = 0;
      ASSERT_TRUE(U_RADAR_SERVER_bDecodeSectorAnswer(answer.data(), static_cast<U32>(answer.size()), srha, &s, &e));
      EXPECT_EQ(s, se.first) << srha;
      EXPECT_EQ(e, se.second) << srha;
    }
  }
  U32 s = 0, e = 0;
  const U8 shortAnswer[] = {0x23, 0x9C, 0, 1, 0};
  EXPECT_FALSE(U_RADAR_SERVER_bDecodeSectorAnswer(shortAnswer, sizeof shortAnswer, 0, &s, &e));
}

namespace {

// Builds a sweep datagram: a 44-byte header, then n sweeps of S samples, two samples to a byte. S,
// R and the first sweep's number are stored low byte first; n has a single byte.
std::vector<U8> Sweep(U32 n, U32 S, U32 R, U32 first, U32 extra = 0) {
  std::vector<U8> d(44 + n * (S / 2) + extra, 0);
  d[0] = '{';
  d[37] = static_cast<U8>(n);
  d[38] = static_cast<U8>(S);
  d[39] = static_cast<U8>(S >> 8);
  d[40] = static_cast<U8>(R);
  d[41] = static_cast<U8>(R >> 8);
  d[42] = static_cast<U8>(first);
  d[43] = static_cast<U8>(first >> 8);
  return d;
}

}  // namespace

TEST(RadarReading, SweepDatagramsOutsideTheBufferAreDropped) {
  struct {
    const char *what;
    std::vector<U8> d;
    U32 len;  // 0 = the whole vector
    bool ok;
  } cases[] = {
      {"configured", Sweep(4, 512, 1024, 1020), 0, true},
      {"no sweeps", Sweep(0, 512, 1024, 0), 0, true},
      {"short header", Sweep(4, 512, 1024, 0), 43, false},
      {"announces more than held", Sweep(4, 512, 1024, 0), 44 + 4 * 256 - 1, false},
      {"beyond 4,272 bytes", Sweep(17, 512, 1024, 0), 0, false},
      {"1024 samples", Sweep(2, 1024, 1024, 0), 0, false},
      {"0 samples", Sweep(4, 0, 1024, 0), 0, false},
      {"R 0", Sweep(4, 512, 0, 0), 0, false},
      {"R 2048", Sweep(4, 512, 2048, 0), 0, false},
      {"sweep beyond R", Sweep(4, 512, 512, 512), 0, false},
      {"sweeps past line 1023", Sweep(4, 512, 1024, 1022), 0, false},
  };
  for (auto &c : cases) {
    RADAR_SWEEP_HEADER h{};
    const U32 len = c.len != 0 ? c.len : static_cast<U32>(c.d.size());
    EXPECT_EQ(U_RADAR_SERVER_bReadSweepHeader(c.d.data(), len, &h) != FALSE, c.ok) << c.what;
  }
  RADAR_SWEEP_HEADER h{};
  auto d = Sweep(4, 512, 1024, 8);
  d[15] = 0x05;
  ASSERT_TRUE(U_RADAR_SERVER_bReadSweepHeader(d.data(), static_cast<U32>(d.size()), &h));
  EXPECT_EQ(h.u32Length, 1068u);
  EXPECT_EQ(h.u32FirstSweep, 8u);
  EXPECT_EQ(h.u32ImageError, 5u);
}
