// Messages into target records: the factory's classes and its refusal of
// payloads too short for their type, and each field's conversion with its
// validity flag.
#include <cmath>
#include <memory>

#include "AISReader.h"
#include "ais_encoder.h"
#include "ais_test_support.h"

namespace {

struct Destroy {
  // A unique_ptr skips its deleter when it holds null, so a refused payload never reaches this
  // call.
  void operator()(AISMessage *m) const { AIS_vDestroyMessage(m); }
};
using Message = std::unique_ptr<AISMessage, Destroy>;

// The message and the record of a payload; refused tells a payload the factory turned down.
Message Read(const AisBitWriter &w, aisTargetINFO &info, bool *pbRefused = nullptr) {
  // Payload writes the number of padding bits in the last character here. The reader needs that
  // number to know where the message ends, so the text must be made before the reader is called.
  int fill = 0;
  const std::string payload = w.Payload(&fill);
  Message m(AISReader().ReadAISBlob(payload.c_str(), fill, pbRefused));
  // The record is cleared before decoding, so a refused payload leaves an empty one instead of
  // what the caller had in it.
  info = aisTargetINFO{};
  if (m) {
    EXPECT_EQ(ais_manager::AISManager::DecodeData(m.get(), info), AIS_OK);
  }
  return m;
}

aisTargetINFO Decode(const AisBitWriter &w) {
  aisTargetINFO info;
  // The message is a temporary that dies at the end of this statement. The record must therefore
  // still be usable after its message has been destroyed.
  EXPECT_TRUE(Read(w, info));
  return info;
}

}  // namespace

TEST(AisDecode, PositionFields) {
  struct Case {
    const char *what;
    AisPosition m;
    enValFlagIndex flag;
    bool bValid;
  };
  std::vector<Case> cases;
  // Each case starts from the encoder's default report and changes only what it names. The
  // defaults have to stay valid, because the loop below also expects the MMSI and accuracy flags
  // in each case.
  auto add = [&cases](const char *what, enValFlagIndex flag, bool bValid, auto change) {
    AisPosition m;
    change(m);
    cases.push_back({what, m, flag, bValid});
  };
  // Raw positions count 1/10000 of a minute, 600000 to the degree: -20100000 / 600000 = -33.5 and
  // -42150000 / 600000 = -70.25.
  add("33 30 S 70 15 W", SHIPPOS_FLAG_INDEX, true, [](AisPosition &m) { m.lat = -20100000, m.lon = -42150000; });
  // 91 * 600000 = 54600000 is the code for no latitude, as 181 * 600000 = 108600000 is for
  // longitude. Latitude 95 is not such a code, so it shows that the range is checked too.
  add("latitude 91", SHIPPOS_FLAG_INDEX, false, [](AisPosition &m) { m.lat = 54600000; });
  add("longitude 181", SHIPPOS_FLAG_INDEX, false, [](AisPosition &m) { m.lon = 108600000; });
  add("latitude 95", SHIPPOS_FLAG_INDEX, false, [](AisPosition &m) { m.lat = 57000000; });
  // Only 1023 means no speed. 1022 is the highest value and stays valid, read as 102.2 knots.
  add("speed 1023", SOG_FLAG_INDEX, false, [](AisPosition &m) { m.speed = 1023; });
  add("speed 1022", SOG_FLAG_INDEX, true, [](AisPosition &m) { m.speed = 1022; });
  // 3600 stands for no course and 4000 is beyond the circle. Both must fail, so a test for
  // equality with 3600 alone would not do.
  add("course 3600", COG_FLAG_INDEX, false, [](AisPosition &m) { m.course = 3600; });
  add("course 4000", COG_FLAG_INDEX, false, [](AisPosition &m) { m.course = 4000; });
  add("course 3599", COG_FLAG_INDEX, true, [](AisPosition &m) { m.course = 3599; });
  add("heading 511", TRUEHEAD_FLAG_INDEX, false, [](AisPosition &m) { m.heading = 511; });
  add("heading 360", TRUEHEAD_FLAG_INDEX, false, [](AisPosition &m) { m.heading = 360; });
  add("heading 359", TRUEHEAD_FLAG_INDEX, true, [](AisPosition &m) { m.heading = 359; });
  for (int s : {60, 61, 62, 63})
    add("time stamp 60-63", UTCSEC_FLAG_INDEX, false, [s](AisPosition &m) { m.second = s; });
  add("time stamp 59", UTCSEC_FLAG_INDEX, true, [](AisPosition &m) { m.second = 59; });
  add("turn not available", ROT_FLAG_INDEX, false, [](AisPosition &m) { m.turn = -128; });
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const aisTargetINFO t = Decode(AisEncode(c.m));
    // Comparing with 0 first makes a bool of the flag, so the test does not depend on which
    // nonzero value marks a valid field.
    EXPECT_EQ(t.validityFlag[c.flag] != 0, c.bValid);
    EXPECT_TRUE(t.validityFlag[MMSI_FLAG_INDEX]);
    EXPECT_TRUE(t.validityFlag[POSACC_FLAG_INDEX]);
  }
  // The table checks only flags. This report checks the scaled values, with both hemispheres
  // negative and the speed just below its code for not available.
  AisPosition south;
  south.lat = -20100000;
  south.lon = -42150000;
  south.speed = 1022;
  const aisTargetINFO t = Decode(AisEncode(south));
  EXPECT_DOUBLE_EQ(t.Latitude, -33.5);
  EXPECT_DOUBLE_EQ(t.Longitude, -70.25);
  EXPECT_NEAR(t.Sog, 102.2, 1e-12);
}

// Rate of turn: sign * (raw / 4.733)^2 degrees per minute; +/-127 more than
// 5 degrees in 30 s (kept as 5.0 with its direction); -128 not available.
TEST(AisDecode, RateOfTurnBothWays) {
  struct Case {
    // Worked through for 64: 64 / 4.733 = 13.52, squared 182.85. The record keeps the size without
    // a sign, so -64 gives the same value with Right cleared. Raw 0 counts as right.
    int raw;
    double value;
    bool bRight;
  } cases[] = {
      {0, 0.0, true},      {1, 0.0446, true},    {64, 182.85, true},    {126, 708.71, true}, {127, 5.0, true},
      {-1, 0.0446, false}, {-64, 182.85, false}, {-126, 708.71, false}, {-127, 5.0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.raw);
    AisPosition m;
    m.turn = c.raw;
    const aisTargetINFO t = Decode(AisEncode(m));
    EXPECT_TRUE(t.validityFlag[ROT_FLAG_INDEX]);
    EXPECT_NEAR(t.Rot.Value, c.value, 0.01);
    EXPECT_EQ(t.Rot.Right != 0, c.bRight);
  }
}

TEST(AisDecode, ShipTypeDimensionsAndTexts) {
  struct Case {
    const char *what;
    // A type is valid from 1 to 99. The dimensions need a nonzero distance in each pair, bow with
    // stern and port with starboard: 0 and 5 with 0 and 3 pass, while 0 and 0 with 10 and 12 fail.
    int type, bow, stern, port, starboard;
    bool bType, bDim;
  } cases[] = {
      {"type 70, full size", 70, 100, 50, 10, 12, true, true}, {"type 0", 0, 100, 50, 10, 12, false, true},
      {"type 100", 100, 100, 50, 10, 12, false, true},         {"type 99", 99, 100, 50, 10, 12, true, true},
      {"no dimensions", 70, 0, 0, 0, 0, true, false},          {"no bow or stern", 70, 0, 0, 10, 12, true, false},
      {"no port or starboard", 70, 10, 5, 0, 0, true, false},  {"stern and starboard only", 70, 0, 5, 0, 3, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    AisStatic m;
    m.shiptype = c.type, m.bow = c.bow, m.stern = c.stern, m.port = c.port, m.starboard = c.starboard;
    const aisTargetINFO t = Decode(AisEncode(m));
    EXPECT_EQ(t.validityFlag[SHIPTYPE_FLAG_INDEX] != 0, c.bType);
    EXPECT_EQ(t.validityFlag[SHIPDIM_FLAG_INDEX] != 0, c.bDim);
    if (c.bDim) {
      EXPECT_EQ(t.ShipDimension.DimStern_B, static_cast<U32>(c.stern));
      EXPECT_EQ(t.ShipDimension.DimStarboard_D, static_cast<U32>(c.starboard));
    }
  }
  // The sign @ ends a text, so "A@B" is kept as "A". Trailing spaces stay in the record, and an
  // empty name leaves the flag clear.
  struct Text {
    std::string name;
    const char *stored;
    bool bValid;
  } texts[] = {
      {"", "", false},
      {"SEAGUL", "SEAGUL", true},
      {"SEAGUL              ", "SEAGUL              ", true},
      {"A@B", "A", true},
  };
  for (const Text &c : texts) {
    SCOPED_TRACE(c.name);
    AisStatic m;
    m.name = c.name;
    const aisTargetINFO t = Decode(AisEncode(m));
    EXPECT_STREQ(t.Name, c.stored);
    EXPECT_EQ(t.validityFlag[NAME_FLAG_INDEX] != 0, c.bValid);
  }
}

TEST(AisDecode, VoyageData) {
  struct Case {
    const char *what;
    uint32_t imo;
    // Hour 24, minute 60 and a zero month or day mean not given. A bad part spoils the whole ETA:
    // month 13 or hour 24 is enough, though the rest is in range.
    int month, day, hour, minute, draught;
    bool bImo, bEta, bDraught;
  } cases[] = {
      {"all given", 9123456, 6, 15, 14, 30, 95, true, true, true},
      {"nothing given", 0, 0, 0, 24, 60, 0, false, false, false},
      {"largest IMO", 999999999, 12, 31, 23, 59, 255, true, true, true},
      {"IMO too large", 1000000000, 13, 1, 0, 0, 1, false, false, true},
      {"no hour", 1, 1, 1, 24, 0, 1, true, false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    AisStatic m;
    m.imo = c.imo, m.month = c.month, m.day = c.day, m.hour = c.hour, m.minute = c.minute, m.draught = c.draught;
    const aisTargetINFO t = Decode(AisEncode(m));
    EXPECT_EQ(t.validityFlag[IMO_FLAG_INDEX] != 0, c.bImo);
    EXPECT_EQ(t.validityFlag[ETA_FLAG_INDEX] != 0, c.bEta);
    EXPECT_EQ(t.validityFlag[DRAUGHT_FLAG_INDEX] != 0, c.bDraught);
    if (c.bEta) {
      // Date holds day, month and two zero digits, Time holds hour, minute and two zero digits.
      // The 15th of June at 14:30 becomes 150600 and 143000.
      EXPECT_EQ(t.Eta.Date, static_cast<U32>(c.day * 10000 + c.month * 100));
      EXPECT_EQ(t.Eta.Time, static_cast<U32>(c.hour * 10000 + c.minute * 100));
    }
    if (c.bDraught) {
      EXPECT_NEAR(t.Draught, c.draught * 0.1, 1e-12);
    }
  }
}

TEST(AisDecode, ClassBAircraftAndStaticDataReports) {
  // The values expected below are the encoder's defaults, since nothing is changed in the message.
  const aisTargetINFO b = Decode(AisEncode(AisClassB{}));
  EXPECT_DOUBLE_EQ(b.Sog, 40.0);
  EXPECT_EQ(b.TrueHeading, 181u);
  EXPECT_EQ(b.TimeStamp_UTCsec, 59);
  EXPECT_EQ(b.LastMsg, 18);

  AisAircraft air;
  air.speed = 250;
  const aisTargetINFO a = Decode(AisEncode(air));
  EXPECT_DOUBLE_EQ(a.Sog, 250.0);  // whole knots
  EXPECT_EQ(a.Altitude, 300u);

  // The part number has two bits, but only 0 and 1 stand for parts A and B. With 2 or 3 no static
  // field may be taken as valid.
  for (int part : {2, 3}) {
    SCOPED_TRACE(part);
    AisStaticB m;
    m.part = part;
    const aisTargetINFO s = Decode(AisEncode(m));
    EXPECT_FALSE(s.validityFlag[CALLSIGN_FLAG_INDEX]);
    EXPECT_FALSE(s.validityFlag[SHIPTYPE_FLAG_INDEX]);
    EXPECT_FALSE(s.validityFlag[SHIPDIM_FLAG_INDEX]);
  }
}

TEST(AisDecode, TypesWithoutAClassMakeNoObject) {
  for (int type : {0, 4, 6, 21, 27, 63}) {
    SCOPED_TRACE(type);
    AisBitWriter w;
    // 6 + 162 = 168 bits is the length of a position report, so the missing object is due to the
    // type and not to the length.
    w.Put(6, type).Put(162, 0);
    aisTargetINFO info;
    // Set to true beforehand, so the last check proves that the reader clears it. An unread type
    // is not a refusal.
    bool bRefused = true;
    EXPECT_FALSE(Read(w, info, &bRefused));
    EXPECT_FALSE(bRefused);
  }
}

// A payload too short for the fields of its type makes no object; one bit
// more than that does (the text at the end of a message may be cut short).
TEST(AisDecode, ShortPayloadsMakeNoObject) {
  struct Case {
    const char *what;
    AisBitWriter full;
    // The fewest bits the reader accepts for the type. The loop tries this length and one bit
    // less.
    size_t need;
  } cases[] = {
      {"type 1", AisEncode(AisPosition{}), 143},
      {"type 5", AisEncode(AisStatic{}), 302},
      {"type 9", AisEncode(AisAircraft{}), 134},
      {"type 18", AisEncode(AisClassB{}), 139},
      {"type 19", AisEncode(AisClassB{19}), 301},
      {"type 24 A", AisEncode(AisStaticB{}), 40},
      {"type 24 B", AisEncode(AisStaticB{338123456, 1}), 162},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    int fill = 0;
    const std::string payload = c.full.Payload(&fill);
    for (size_t bits : {c.need - 1, c.need}) {
      // Characters carry six bits, so the count is rounded up and the surplus declared as fill.
      // For 143 bits: (143 + 5) / 6 = 24 characters, 24 * 6 - 143 = 1 fill bit. For 142 the
      // characters are the same and the fill is 2, so only the fill tells them apart.
      const size_t chars = (bits + 5) / 6;
      const int f = static_cast<int>(chars * 6 - bits);
      bool bRefused = false;
      Message m(AISReader().ReadAISBlob(payload.substr(0, chars).c_str(), f, &bRefused));
      EXPECT_EQ(m != nullptr, bits == c.need) << bits;
      EXPECT_EQ(bRefused, bits != c.need) << bits;
    }
  }
  aisTargetINFO info;
  Message cut(AISReader().ReadAISBlob("55M:IfP2;=`1L@?7;?@t<D4r1A84@E8000000016<Pj:<5WfNGkQEp6ClRh0", 0));
  ASSERT_TRUE(cut);  // 360 bits: the destination is cut short
  EXPECT_EQ(ais_manager::AISManager::DecodeData(cut.get(), info), AIS_OK);
  EXPECT_STREQ(info.Name, "OCEAN TRADER");
}

TEST(AisDecode, PayloadsThatAreNotArmourAreRefused) {
  // Characters outside the alphabet (X, a space, a byte above 127), an empty payload, and a lone
  // "1", whose six bits hold the message type and nothing more.
  for (const char *payload : {"1X", "13u?etPv2;0n:dDPwUM1U1Cb069D x", "", "1", "1\x80"}) {
    SCOPED_TRACE(payload);
    bool bRefused = false;
    EXPECT_EQ(AISReader().ReadAISBlob(payload, 0, &bRefused), nullptr);
    EXPECT_TRUE(bRefused);
  }
  bool bRefused = false;
  // One character with six fill bits would leave no data bits at all.
  EXPECT_EQ(AISReader().ReadAISBlob("1", 6, &bRefused), nullptr);
  EXPECT_TRUE(bRefused);
}

TEST(AisDecode, ArmourCharacters) {
  // All 64 values must survive the way to a character and back, which covers both runs of the
  // alphabet and the jump between them.
  for (int v = 0; v < 64; ++v) {
    const char c = AISReader::_6Bit_2_8Bit(static_cast<char>(v));
    EXPECT_EQ(AISReader::_8Bit_2_6Bit(c), v);
  }
  // These lie just outside the two runs '0' to 'W' and '`' to 'w', or further below them. -1
  // cannot be mistaken for a value, as those are 0 to 63.
  for (char c : {'X', '_', '/', 'x', ' '}) EXPECT_EQ(AISReader::_8Bit_2_6Bit(c), -1) << c;
}
