// The data task driven directly: sweeps into the buffer, the blanked sector,
// the polar buffer into the picture, and the recordings.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "layer_id.h"
#include "radar/t_radar_data.h"
#include "radar_fakes.h"

namespace {

// Each test starts with a fresh database, cleared sweep data and the sector 0-0. Equal start and
// end blank nothing, as the 100-100 case below checks, so a sector left by an earlier test cannot
// overwrite echoes here.
class RadarData : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    T_RADAR_DATA_vClearAll();
    T_RADAR_DATA_vSetSectorBlank(0, 0);
  }
};

// Builds a message with n sweeps numbered from first, after a 44-byte header. A byte carries two
// samples, so 256 bytes make a full line of 512. The length follows from the arguments: 4 sweeps
// of 256 bytes give 44 + 1,024 = 1,068. Tests that need a wrong length patch it afterwards.
std::unique_ptr<MSG_RADAR_DATA> Message(U32 n, U32 bytesPerSweep, U32 first, U8 fill = 0x5A) {
  auto m = std::make_unique<MSG_RADAR_DATA>();
  std::memset(m.get(), 0, sizeof *m);
  m->header.Cmd = CMD_ID_RADAR_DATA;
  m->u32Step = 4;
  m->u32SweepPosition = first;
  m->u32DataLen = 44 + n * bytesPerSweep;
  m->u32SweepsPerRevolution = 1024;
  m->u32SweepsPerPacket = n;
  U8 *d = reinterpret_cast<U8 *>(m->u32Data);
  d[0] = '{';
  // The fill stops at the 4,272 bytes the message has room for, while u32DataLen above is not
  // limited. A caller can so announce too much data without this helper writing past the buffer.
  std::memset(d + 44, fill, n * bytesPerSweep < 4272 - 44 ? n * bytesPerSweep : 4272 - 44);
  return m;
}

// Counts the lines whose 512 samples are all 8, the value a blanked line is filled with. A line
// blanked only in part does not count. Echoes of strength 8 would look the same, so clear the
// buffer first.
int BlankedLines() {
  int n = 0;
  for (U32 l = 0; l < 1024; ++l) {
    const U8 *p = T_RADAR_DATA_pu8SweepLine(l);
    bool all8 = true;
    for (U32 i = 0; i < 512; ++i) all8 = all8 && p[i] == 8;
    n += all8 ? 1 : 0;
  }
  return n;
}

}  // namespace

TEST_F(RadarData, BlankedSectorCoversStartToEndMinusTwo) {
  struct {
    U32 s, e;
    int lines;
    int first, last;  // -1: none
  } const cases[] = {{1000, 10, 33, 1000, 8}, {100, 101, 0, -1, -1}, {100, 100, 0, -1, -1}, {100, 200, 99, 100, 198}};
  for (const auto &c : cases) {
    // Without clearing, the lines blanked by the case before would be counted again.
    T_RADAR_DATA_vClearAll();
    T_RADAR_DATA_vSetSectorBlank(c.s, c.e);
    EXPECT_EQ(BlankedLines(), c.lines) << c.s << "-" << c.e;
    if (c.first >= 0) {
      EXPECT_EQ(T_RADAR_DATA_pu8SweepLine(static_cast<U32>(c.first))[0], 8);
      EXPECT_EQ(T_RADAR_DATA_pu8SweepLine(static_cast<U32>(c.last))[511], 8);
      EXPECT_EQ(T_RADAR_DATA_pu8SweepLine(c.e)[0], 0);  // line e and e - 1 keep their echoes
      // Adding 1023 before the modulo gives the line before e without going below zero in unsigned
      // arithmetic: for 10 it is 1033 % 1024 = 9.
      EXPECT_EQ(T_RADAR_DATA_pu8SweepLine((c.e + 1023) % 1024)[0], 0);
    }
  }
}

TEST_F(RadarData, FullSweepsFillWholeLinesWithoutWarning) {
  auto m = Message(4, 256, 8, 0x3C);
  testing::internal::CaptureStdout();
  T_RADAR_DATA_vUpdateRadarData(m.get());
  // Updating only queues the sweeps. They count as waiting until the image data is generated,
  // which brings the count back to 0.
  EXPECT_EQ(T_RADAR_DATA_s32WaitingLines(), 4);
  T_RADAR_DATA_vGenerateRadarImageData();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
  EXPECT_EQ(T_RADAR_DATA_s32WaitingLines(), 0);
  for (U32 l = 8; l < 12; ++l) {
    const U8 *p = T_RADAR_DATA_pu8SweepLine(l);
    for (U32 i = 0; i < 512; i += 2) {
      ASSERT_EQ(p[i], 3) << l << ":" << i;  // high nibble first
      ASSERT_EQ(p[i + 1], 12) << l << ":" << i;
    }
  }
  // The line right after the last sweep must stay empty, so the copy did not run on past its four
  // lines.
  EXPECT_EQ(T_RADAR_DATA_pu8SweepLine(12)[0], 0);
}

TEST_F(RadarData, LongSweepsAreClippedAndBadMessagesDropped) {
  auto longer = Message(2, 512, 0, 0x11);  // 1024 samples a sweep: half fits
  testing::internal::CaptureStdout();
  T_RADAR_DATA_vUpdateRadarData(longer.get());
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("WARNING: received radar data larger than buffer, data will be clipped"), std::string::npos);
  EXPECT_EQ(T_RADAR_DATA_s32WaitingLines(), 2);
  T_RADAR_DATA_vGenerateRadarImageData();
  // The last sample of the second line is set, so a clipped sweep still fills its line to the end.
  EXPECT_EQ(T_RADAR_DATA_pu8SweepLine(1)[511], 1);

  struct {
    const char *what;
    std::unique_ptr<MSG_RADAR_DATA> m;
  } bad[] = {{"length below 44", Message(4, 256, 0)}, {"beyond the room", Message(4, 256, 0)},
             {"sweep number past 1023", Message(4, 256, 1021)}, {"first sweep 5000", Message(1, 256, 5000)}};
  // 43 is one byte short of the header and 4,273 one byte more than the room, so both limits are
  // tested right at their edge.
  bad[0].m->u32DataLen = 43;
  bad[1].m->u32DataLen = 4273;
  for (auto &b : bad) {
    testing::internal::CaptureStdout();
    T_RADAR_DATA_vUpdateRadarData(b.m.get());
    log = testing::internal::GetCapturedStdout();
    // A bad message is refused as a whole. With first sweep 1021 the sweeps 1021 to 1023 would be
    // valid and only the fourth, 1024, is not, yet none of them is queued.
    EXPECT_EQ(T_RADAR_DATA_s32WaitingLines(), 0) << b.what;
    EXPECT_NE(log.find("dropped"), std::string::npos) << b.what;
  }
}

TEST_F(RadarData, ControlBufferFullDiscards) {
  auto m = Message(4, 256, 0);
  // 256 messages of 4 sweeps make exactly 1,024 waiting lines, the limit. The sweep numbers repeat
  // each time, so waiting lines are counted per arrival and not per distinct line.
  for (int i = 0; i < 256; ++i) T_RADAR_DATA_vUpdateRadarData(m.get());
  EXPECT_EQ(T_RADAR_DATA_s32WaitingLines(), 1024);
  testing::internal::CaptureStdout();
  T_RADAR_DATA_vUpdateRadarData(m.get());
  EXPECT_NE(testing::internal::GetCapturedStdout().find("WARNING: Control buffer full, discarding data"),
            std::string::npos);
  EXPECT_EQ(T_RADAR_DATA_s32WaitingLines(), 1024);
}

// The fill value l % 15 + 1 runs from 1 to 15 and is never 0, so a 0 in the picture marks a pixel
// that no filled sample reached. Pixel coordinates are offsets from the centre (511, 511).
TEST_F(RadarData, PictureTakesEachPixelFromItsLine) {
  // Every line holds its own number's low nibble, sample 511 of line 0 a 7.
  for (U32 l = 0; l < 1024; ++l) std::memset(T_RADAR_DATA_pu8MutableSweepLine(l), static_cast<int>(l % 15) + 1, 512);
  T_RADAR_DATA_pu8MutableSweepLine(0)[511] = 0;
  T_RADAR_DATA_pu8MutableSweepLine(0)[510] = 7;
  T_RADAR_DATA_vPrepareImageLayout();
  EXPECT_EQ(T_RADAR_DATA_u8Pixel(511, 1022), 0);  // x = 0, y = 511: sample 511 of line 0
  T_RADAR_DATA_pu8MutableSweepLine(0)[511] = 9;
  T_RADAR_DATA_vPrepareImageLayout();
  EXPECT_EQ(T_RADAR_DATA_u8Pixel(511, 1022), 9);
  EXPECT_EQ(T_RADAR_DATA_u8Pixel(511, 1021), 7);          // sample 510
  EXPECT_EQ(T_RADAR_DATA_u8Pixel(511, 0), 512 % 15 + 1);  // line 512 points down
  EXPECT_EQ(T_RADAR_DATA_u8Pixel(1022, 511), 256 % 15 + 1);
  EXPECT_EQ(T_RADAR_DATA_u8Pixel(0, 511), 768 % 15 + 1);
  // The first diagonal pixel up and right lies at the end of the first eighth.
  EXPECT_EQ(T_RADAR_DATA_u8Pixel(511 + 100, 511 + 100), 127 % 15 + 1);
  // Never written: the centre, the corners, row and column 1023.
  for (auto ab : {std::pair<U32, U32>{511, 511}, {512, 512}, {0, 0}, {1023, 1023}, {1023, 511}, {511, 1023}})
    EXPECT_EQ(T_RADAR_DATA_u8Pixel(ab.first, ab.second), 0) << ab.first << "," << ab.second;
  U8 *copy = new U8[1024 * 1024];
  EXPECT_TRUE(T_RADAR_DATA_bCopyRadarData(copy));
  // The first pixel coordinate selects the block of 1,024 bytes and the second the byte in it, so
  // this is pixel (511, 1022).
  EXPECT_EQ(copy[511 * 1024 + 1022], 9);
  delete[] copy;
}

// The comparisons are exact, which floats allow here: 2147483648 is a power of two and the other
// values are whole numbers below 16,777,216.
TEST(RadarTangents, TellingRows) {
  EXPECT_EQ(fpTangentTable4096[0], 2147483648.0f);
  EXPECT_EQ(fpTangentTable4096[4], 10681740.0f);
  EXPECT_EQ(fpTangentTable4096[256], 158218.0f);
  EXPECT_EQ(fpTangentTable4096[508], 66345.0f);
  EXPECT_EQ(fpTangentTable4096[511], 65737.0f);
}

TEST(RadarRecords, RecordLayoutRoundTrip) {
  auto m = Message(4, 256, 12, 0x77);
  m->u32RangeIdx = 16;
  m->u32Gain = 200;
  std::vector<U8> rec(RADAR_RECORD_SIZE);
  U_RADAR_vEncodeRecord(m.get(), rec.data());
  EXPECT_EQ(std::string(rec.begin(), rec.begin() + 4), "CRDR");
  EXPECT_EQ(rec[20], 131);
  EXPECT_EQ(rec[28], 12);
  EXPECT_EQ(rec[32], 0x2C);  // 1,068 = 0x42C
  EXPECT_EQ(rec[33], 0x04);
  EXPECT_EQ(rec[44], 16);
  EXPECT_EQ(rec[48], 200);
  EXPECT_EQ(rec[52], '{');
  MSG_RADAR_DATA back{};
  // The decoder gets the record without its 4-byte tag, so offsets in the body are 4 lower than
  // those checked above.
  ASSERT_TRUE(U_RADAR_bDecodeRecordBody(rec.data() + 4, RADAR_RECORD_BODY, &back));
  EXPECT_EQ(back.u32SweepPosition, 12u);
  EXPECT_EQ(back.u32DataLen, 1068u);
  EXPECT_EQ(back.u32Gain, 200u);
  EXPECT_EQ(std::memcmp(back.u32Data, m->u32Data, RADAR_SWEEP_DATA_ROOM), 0);
  rec[44] = 17;  // a range index the table does not have
  EXPECT_FALSE(U_RADAR_bDecodeRecordBody(rec.data() + 4, RADAR_RECORD_BODY, &back));
  // The range index is made valid again so that only the length can cause the next refusal. With
  // byte 33 at 0x11 the length reads 0x112C = 4,396, more than the 4,272 bytes of room.
  rec[44] = 16;
  rec[33] = 0x11;  // more data than a record holds
  EXPECT_FALSE(U_RADAR_bDecodeRecordBody(rec.data() + 4, RADAR_RECORD_BODY, &back));
}

TEST_F(RadarData, RecordingsAreNumberedAfterTheExistingOnes) {
  const std::string dir = radarfake::WorkDir();
  std::ofstream(dir + "/RadarRecording3") << "earlier";
  std::ofstream(dir + "/RadarRecordingX") << "not a recording";
  auto m = Message(4, 256, 0);
  // Switches recording on, passes n messages and switches it off. As the first message only opens
  // the file, n messages leave n - 1 records: record(3) writes two and record(1) leaves an empty
  // file.
  auto record = [&](int n) {
    MESSAGE_NEW_DATA on{};
    on.FourCharId = FCID("CRRD");
    on.dbValue.u32Val = 1;
    T_RADAR_DATA_vHandleNewData(&on);
    for (int i = 0; i < n; ++i) T_RADAR_DATA_vRadarRecord(m.get());  // the first opens the file
    on.dbValue.u32Val = 0;
    T_RADAR_DATA_vHandleNewData(&on);
  };
  record(3);
  record(1);
  // The new number follows the existing 3 even though 1 and 2 are free, and the name ending in X
  // is ignored.
  EXPECT_EQ(std::filesystem::file_size(dir + "/RadarRecording3"), 7u);  // not overwritten
  EXPECT_EQ(std::filesystem::file_size(dir + "/RadarRecording4"), 2u * RADAR_RECORD_SIZE);
  EXPECT_EQ(std::filesystem::file_size(dir + "/RadarRecording5"), 0u);
  std::ifstream f(dir + "/RadarRecording4", std::ios::binary);
  char head[4];
  f.read(head, 4);
  EXPECT_EQ(std::string(head, 4), "CRDR");
}

TEST_F(RadarData, FirstRecordingOfAnEmptyDirectoryIsNumberOne) {
  const std::string dir = radarfake::WorkDir();
  auto m = Message(4, 256, 0);
  MESSAGE_NEW_DATA on{};
  on.FourCharId = FCID("CRRD");
  on.dbValue.u32Val = 1;
  // The second run must find the file of the first, though that holds no record, and take the next
  // number.
  for (int run = 0; run < 2; ++run) {
    on.dbValue.u32Val = 1;
    T_RADAR_DATA_vHandleNewData(&on);
    T_RADAR_DATA_vRadarRecord(m.get());
    on.dbValue.u32Val = 0;
    T_RADAR_DATA_vHandleNewData(&on);
  }
  EXPECT_TRUE(std::filesystem::exists(dir + "/RadarRecording1"));
  EXPECT_TRUE(std::filesystem::exists(dir + "/RadarRecording2"));
}

namespace {

void Note(FOURCHARID id, U32 v) {
  MESSAGE_NEW_DATA m{};
  m.FourCharId = id;
  m.dbValue.u32Val = v;
  T_RADAR_DATA_vHandleNewData(&m);
}

}  // namespace

// A picture made while transmitting; then a new radar state keeps it or
// clears it (picture, waiting sweeps and the display timer alike).
TEST_F(RadarData, RadarStateKeepsOrClearsThePicture) {
  struct {
    const char *what;
    U32 timed;
    RADAR_STATE state;
    bool kept;
  } const cases[] = {
      {"pause of a timed transmission", 1, RADAR_STATE_READY, true},
      {"ready", 0, RADAR_STATE_READY, false},
      {"standby", 0, RADAR_STATE_STANDBY, false},
      {"warming up", 0, RADAR_STATE_WARMING_UP, false},
      {"scanner lost", 0, RADAR_STATE_NOT_PRESENT, false},
      {"manual tuning", 0, RADAR_STATE_MANUAL_TUNE, false},
      {"automatic tuning", 0, RADAR_STATE_AUTO_TUNE, true},
      {"still active", 1, RADAR_STATE_ACTIVE, true},
  };
  for (const auto &c : cases) {
    T_RADAR_DATA_vClearAll();
    // Whether the ready state keeps the picture depends on this setting, so it is sent before the
    // state changes. The view comes before the sweeps because sweeps outside a radar view are
    // dropped.
    Note(FCID("CRXT"), c.timed);
    Note(CVEW, RADAR_VIEW_PRIORITY);
    Note(FCID("CRSE"), RADAR_STATE_ACTIVE);
    // The message is destroyed at the end of this statement, so the task must have taken over the
    // sweeps by the time the call returns.
    T_RADAR_DATA_vProcessRadarData(Message(4, 256, 0).get());
    EXPECT_TRUE(T_RADAR_DATA_bTimerRunning()) << c.what;
    T_RADAR_DATA_vHandleTimer();
    ASSERT_EQ(T_RADAR_DATA_u8Pixel(511, 511 + 100), 5) << c.what;  // line 0, sample 100
    T_RADAR_DATA_vProcessRadarData(Message(4, 256, 4).get());  // waiting for the next picture
    Note(FCID("CRSE"), c.state);
    EXPECT_EQ(T_RADAR_DATA_u8Pixel(511, 511 + 100), c.kept ? 5 : 0) << c.what;
    EXPECT_EQ(T_RADAR_DATA_s32WaitingLines(), c.kept ? 4 : 0) << c.what;
    EXPECT_EQ(T_RADAR_DATA_bTimerRunning() != FALSE, c.kept) << c.what;
    T_RADAR_DATA_vHandleShutdown();
  }
}

// Leaving the radar views stops the pictures; sweeps that come meanwhile are
// not kept.
TEST_F(RadarData, OtherViewsStopThePictureAndDropSweeps) {
  Note(CVEW, RADAR_PLUS_CHART_VIEW_PRIORITY);
  T_RADAR_DATA_vProcessRadarData(Message(4, 256, 0).get());
  EXPECT_TRUE(T_RADAR_DATA_bTimerRunning());
  EXPECT_EQ(T_RADAR_DATA_s32WaitingLines(), 4);
  T_RADAR_DATA_vHandleTimer();
  // One below the radar view's priority is the nearest value that no longer counts as a radar
  // view.
  Note(CVEW, RADAR_VIEW_PRIORITY - 1);
  EXPECT_FALSE(T_RADAR_DATA_bTimerRunning());
  T_RADAR_DATA_vProcessRadarData(Message(4, 256, 8).get());
  EXPECT_EQ(T_RADAR_DATA_s32WaitingLines(), 0);
  EXPECT_FALSE(T_RADAR_DATA_bTimerRunning());
}
