// The receiver: which byte streams reach the parser (a table of text cases),
// the system states that only mark the port, u-blox and SiRF frames, and
// frames longer than the sentence buffer.
#include <cctype>
#include <cstring>

#include "LSVC/l_queue.h"
#include "nmea_test_support.h"

namespace {

class Receive : public NmeaTest {};

std::string Hdt(const std::string &value) { return Nmea("GPHDT," + value + ",T"); }

std::string Lower(std::string s) {
  for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A sentence of exactly n body characters (address, comma, heading, comma,
// padding) whose heading field is 12.5.
std::string BodyOfLength(size_t n) {
  std::string body = "GPHDT,12.5,";
  body += std::string(n - body.size(), 'T');
  return body;
}

std::string WithChecksum(const std::string &body) { return Nmea(body); }

}  // namespace

TEST_F(Receive, TextSentenceCases) {
  const std::string good = Hdt("12.5");
  std::string wrong = good;
  wrong[wrong.size() - 3] = wrong[wrong.size() - 3] == '0' ? '1' : '0';
  const std::string star = good.substr(0, good.find('*'));
  struct Case {
    const char *what;
    std::string bytes;
    bool bParsed;
  } cases[] = {
      {"checksum right", good, true},
      {"checksum wrong", wrong, false},
      {"checksum in lower case", star + Lower(good.substr(good.find('*'))), true},
      {"no checksum, ends in CR", "$GPHDT,12.5,T\r\n", true},
      {"'$' in the middle restarts", "$GPGGA,12,$" + good.substr(1), true},
      {"the text before a restart is lost", "$GPHDT,12.5,T$GPXYZ,1\r\n", false},
      {"LF before CR", "$GPHDT,12.5,T\n\r", false},
      {"control character", "$GPHDT,12.5\x01,T\r\n", false},
      {"byte above 126", "$GPHDT,12.5\xC3,T\r\n", false},
      {"'!' start is like '$'", "!" + good.substr(1), true},
      {"checksum digit not hex", star + "*G1\r\n", false},
      {"146 characters with checksum", WithChecksum(BodyOfLength(146)), true},
      {"147 characters with checksum", WithChecksum(BodyOfLength(147)), false},
      {"149 characters without checksum", "$" + BodyOfLength(149) + "\r\n", true},
      {"150 characters without checksum", "$" + BodyOfLength(150) + "\r\n", false},
      {"151 characters", "$" + BodyOfLength(151) + "\r\n", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    H_DATABASE_vInit();
    NMEA_PORT_INFO *p = T_NMEA_pInitPortInfo(ID_EXTERNAL_GPS);
    Feed(p, c.bytes);
    EXPECT_EQ(Has("IHDT"), c.bParsed);
    if (c.bParsed) {
      EXPECT_FLOAT_EQ(FloatOf("IHDT"), 12.5f);
    }
    // The receiver is ready for the next sentence either way.
    Feed(p, Hdt("33.0"));
    EXPECT_FLOAT_EQ(FloatOf("IHDT"), 33.0f);
  }
}

TEST_F(Receive, ErrorFlagsDropTheSentence) {
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  const std::string s = Hdt("12.5");
  for (size_t i = 0; i < s.size(); ++i)
    T_NMEA_vReceiveByte(p, static_cast<U16>(static_cast<U8>(s[i]) | (i == 4 ? 0x200 : 0)));
  EXPECT_FALSE(Has("IHDT"));
}

TEST_F(Receive, SimulationAndPointOfSaleOnlyMarkThePort) {
  struct Case {
    U32 state;
    std::string bytes;
  } cases[] = {
      {STATE_SIMULATION, Hdt("12.5")},
      {STATE_SIMULATION, "$GPHDT,12.5,T\r\n"},
      {STATE_POINT_OF_SALE, "$GPHDT,12.5,T\r\n"},
      {STATE_SIMULATION, UbxFrame(0x01, 0x02, std::string(28, '\x10'))},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.state);
    H_DATABASE_vInit();
    SetState(c.state);
    NMEA_PORT_INFO *p = T_NMEA_pInitPortInfo(ID_EXTERNAL_GPS);
    Feed(p, c.bytes);
    EXPECT_TRUE(p->bSentenceReceived);
    EXPECT_FALSE(Has("IHDT"));
    EXPECT_FALSE(Has("IEPE"));
    EXPECT_FALSE(Has("CGPS"));  // not detected either
  }
}

TEST_F(Receive, IgnoredInputIsDrainedUnread) {
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  for (char c : Hdt("12.5")) {
    const U16 e = static_cast<U8>(c);
    L_QUEUE_Put(p->pSerialInfo->RxDataQueue, &e);
  }
  T_NMEA_vHandleReceive(TRUE, p);
  EXPECT_EQ(L_QUEUE_Inquire(p->pSerialInfo->RxDataQueue), 0);
  EXPECT_FALSE(p->bDataReceived);
  EXPECT_FALSE(Has("IHDT"));
  for (char c : Hdt("12.5")) {
    const U16 e = static_cast<U8>(c);
    L_QUEUE_Put(p->pSerialInfo->RxDataQueue, &e);
  }
  T_NMEA_vHandleReceive(FALSE, p);
  EXPECT_TRUE(p->bDataReceived);
  EXPECT_FLOAT_EQ(FloatOf("IHDT"), 12.5f);
}

TEST_F(Receive, UbxPositionAccuracyBecomesThePositionError) {
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  std::string payload(28, '\0');
  const U32 mm = 2345;  // horizontal accuracy at payload offset 20
  std::memcpy(&payload[20], &mm, 4);
  Feed(p, UbxFrame(0x01, 0x02, payload));
  EXPECT_NEAR(FloatOf("IEPE"), 2.345f, 1e-5f);
  EXPECT_NEAR(p->fPositionError, 2.345f, 1e-5f);
  EXPECT_EQ(U32Of("CGPS"), static_cast<U32>(ID_EXTERNAL_GPS));  // the frame keeps the port alive
}

TEST_F(Receive, UbxFramesThatAreDropped) {
  struct Case {
    const char *what;
    std::string bytes;
  } cases[] = {
      {"acknowledgement class 0x05", UbxFrame(0x05, 0x01, std::string(2, '\x06'))},
      {"unknown id", UbxFrame(0x01, 0x03, std::string(28, '\0'))},
      {"zero length", UbxFrame(0x01, 0x02, "")},
      {"longer than the buffer", UbxFrame(0x01, 0x02, std::string(300, '\x01'))},
      {"checksum wrong",
       [] {
         std::string f = UbxFrame(0x01, 0x02, std::string(28, '\x01'));
         f.back() = static_cast<char>(f.back() + 1);
         return f;
       }()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    H_DATABASE_vInit();
    NMEA_PORT_INFO *p = T_NMEA_pInitPortInfo(ID_EXTERNAL_GPS);
    Feed(p, c.bytes);
    EXPECT_FALSE(Has("IEPE"));
    EXPECT_FALSE(Has("CGPS"));
    Feed(p, "\r\n" + Hdt("33.0"));
    EXPECT_FLOAT_EQ(FloatOf("IHDT"), 33.0f);
  }
}

// NAV-VELNED: the course from the velocities; at 0.2 m/s the heading stays
// where it was (written again with this port's priority).
TEST_F(Receive, VelnedCourseAndTheHeadingHeldWhenAlmostStill) {
  auto velned = [](S32 north, S32 east) {
    std::string payload(36, '\0');
    std::memcpy(&payload[4], &north, 4);
    std::memcpy(&payload[8], &east, 4);
    const S32 accuracy = 100000;  // 1 degree
    std::memcpy(&payload[32], &accuracy, 4);
    return UbxFrame(0x01, 0x12, payload);
  };
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  ASSERT_TRUE(p->bCalculateCOG);
  Feed(p, velned(0, 500));  // 5 m/s east
  EXPECT_TRUE(p->bReceivedVELNED);
  EXPECT_NEAR(FloatOf("IHDG"), 90.0f, 1e-3f);
  EXPECT_EQ(PriorityOf("IHDG"), static_cast<U32>(ID_EXTERNAL_GPS));
  Feed(p, velned(20, 0));  // 0.2 m/s north
  EXPECT_NEAR(FloatOf("IHDG"), 90.0f, 1e-3f);
  EXPECT_EQ(PriorityOf("IHDG"), static_cast<U32>(ID_EXTERNAL_GPS));
  // Filtered over 16 at 0.2 m/s: the stored course moves a sixteenth of the way.
  EXPECT_NEAR(p->fLastCOG, (0.0f + 15.0f * 90.0f) / 16.0f, 1e-3f);
}

TEST_F(Receive, VelnedIsIgnoredWithoutCourseFromVelocities) {
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  p->bCalculateCOG = FALSE;
  std::string payload(36, '\0');
  const S32 east = 500;
  std::memcpy(&payload[8], &east, 4);
  Feed(p, UbxFrame(0x01, 0x12, payload));
  EXPECT_FALSE(p->bReceivedVELNED);
  EXPECT_FALSE(Has("IHDG"));
}

TEST_F(Receive, SirfGeodeticFrameGivesThePositionError) {
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  std::string payload(91, '\0');
  payload[0] = 41;
  const U32 cm = 1234;  // big-endian at frame index 50 = payload index 46
  payload[46] = static_cast<char>(cm >> 24);
  payload[47] = static_cast<char>(cm >> 16);
  payload[48] = static_cast<char>(cm >> 8);
  payload[49] = static_cast<char>(cm);
  Feed(p, SirfFrame(payload));
  EXPECT_TRUE(p->bBinaryMsgReceived);
  EXPECT_NEAR(FloatOf("IEPE"), 12.34f, 1e-4f);
}

// A SiRF frame's length is not bounded by the receiver's 150-byte buffer on
// the line; a longer frame is dropped where a long UBX frame is, and a
// geodetic frame too short to hold the error field writes no error.
TEST_F(Receive, SirfFramesLongerThanTheBufferOrTooShortAreDroppedSafely) {
  PlainReceiver line;
  Attach(0, &line);
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  std::string big(4000, '\x55');
  big[0] = 41;
  Feed(p, SirfFrame(big));
  EXPECT_FALSE(p->bBinaryMsgReceived);
  EXPECT_FALSE(Has("IEPE"));
  std::string shortGeodetic(20, '\0');
  shortGeodetic[0] = 41;
  Feed(p, SirfFrame(shortGeodetic));
  EXPECT_TRUE(p->bBinaryMsgReceived);
  EXPECT_FALSE(Has("IEPE"));
  // Another message id asks the receiver back to NMEA.
  Feed(p, SirfFrame(std::string("\x02", 1) + std::string(40, '\0')));
  ASSERT_FALSE(line.Heard().empty());
  EXPECT_EQ(line.Heard().back().text, "SIRF 129");
  Feed(p, Hdt("33.0"));
  EXPECT_FLOAT_EQ(FloatOf("IHDT"), 33.0f);
}

// The start of a binary frame on an NMEA line, a stray byte or a frame that
// fails its checks: the bytes it took go back to the sentence receiver, and
// the sentences among them are read. A whole frame with its end marks is still
// a frame.
TEST_F(Receive, AFailedBinaryFrameGivesItsBytesBackToTheSentences) {
  const std::string hdt = Hdt("12.5"), hdm = Nmea("HCHDM,33.0,M");
  const std::string lineEnds(150, '\n');
  std::string badEnd = SirfFrame(hdt);
  badEnd.replace(badEnd.size() - 2, 2, "\r\n");
  std::string badSum = SirfFrame(hdt);
  badSum[badSum.size() - 3] = static_cast<char>(badSum[badSum.size() - 3] ^ 1);
  const std::string ubxStart("\xB5\x62\x01\x02\x20\x00", 6);
  const std::string ubx = UbxFrame(0x01, 0x02, hdt);
  std::string ubxBadSum = ubx;
  ubxBadSum.back() = static_cast<char>(ubxBadSum.back() ^ 1);
  struct Case {
    const char *what;
    std::string bytes;
    bool bSentences;  // both sentences read
    bool bBinary;     // a SiRF frame taken
  } cases[] = {
      {"a SiRF start and length before the sentences", std::string("\xA0\xA2\x00\x26", 4) + hdt + hdm + lineEnds,
       true, false},
      {"a lone SiRF start byte", "\xA0" + hdt + hdm, true, false},
      {"a lone u-blox start byte", "\xB5" + hdt + hdm, true, false},
      {"a u-blox start, class, id and length", ubxStart + hdt + hdm + lineEnds, true, false},
      {"a u-blox frame of a sentence failing its checksum", ubxBadSum + hdm, true, false},
      {"a SiRF frame of a sentence failing its checksum", badSum + hdm, true, false},
      {"a SiRF frame of a sentence without its end marks", badEnd + hdm, true, false},
      {"a SiRF frame longer than the buffer", std::string("\xA0\xA2\x01\x00", 4) + hdt + hdm, true, false},
      {"a whole SiRF frame of a sentence", SirfFrame(hdt) + hdm, false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
    Feed(p, c.bytes);
    EXPECT_EQ(Has("IHDT") && FloatOf("IHDT") == 12.5f, c.bSentences);
    EXPECT_FLOAT_EQ(FloatOf("IHDM"), 33.0f);
    EXPECT_EQ(p->bBinaryMsgReceived != FALSE, c.bBinary);
  }
}
