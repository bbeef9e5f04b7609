// The NMEA 2000 gateway receiver, datum by datum, with the source lists
// recorded: which datagrams are taken and which dropped, the heartbeat, a
// source text without a zero, the chosen GPS's position, the choice among
// network GPS sources by serial number and after five seconds of silence (on
// a test clock), and the simulation's values tick by tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "database/h_database.h"
#include "fcid.h"
#include "gateway_fakes.h"
#include "net_clock.h"
#include "network/t_ethbcast.h"
#include "util/u_crc16.h"

using gatewayfakes::Take;

namespace {

// Test time in milliseconds. SetUp does not put it back, so it carries on from test to test and
// should only be moved forward.
U32 g_now = 100000;
U32 Now() { return g_now; }

// The CRC as the gateways' documents define it: the message divided by
// x^16 + x^12 + x^5 + 1 bit by bit, nothing appended or inverted.
U16 Crc(const U8 *p, size_t n) {
  U32 reg = 0;
  for (size_t i = 0; i < n; ++i) {
    for (int bit = 7; bit >= 0; --bit) {
      // The top bit is noted before the shift drops it; if it was set, the polynomial is
      // subtracted. For abc the register holds 0x6162 after two bytes, and bringing in 0x63 leaves
      // 0x1EE4.
      const bool top = (reg & 0x8000) != 0;
      reg = ((reg << 1) | ((p[i] >> bit) & 1)) & 0xFFFF;
      if (top) reg ^= 0x1021;
    }
  }
  return static_cast<U16>(reg);
}

void Put32(std::vector<U8> &d, size_t at, U32 v) {
  for (int i = 0; i < 4; ++i) d[at + i] = static_cast<U8>(v >> (8 * i));
}

// A datagram as a gateway sends it; the CRC is computed after `spoil` ran.
std::vector<U8> Datagram(U32 id, U8 type, U32 value, const std::string &source,
                         void (*spoil)(std::vector<U8> &) = nullptr) {
  // 96 bytes: start word at 0, CRC at 4, length at 6, format at 8, data type at 11, value at 20,
  // data id at 24, source text from 28 to 91, end word at 92. The length 86 counts from byte 6 up
  // to the end word.
  std::vector<U8> d(96, 0);
  Put32(d, 0, ETHBCAST_START_WORD);
  d[6] = 86;
  d[8] = 1;
  d[11] = type;
  Put32(d, 20, value);
  Put32(d, 24, id);
  std::memcpy(d.data() + 28, source.data(), std::min<size_t>(source.size(), 64));
  Put32(d, 92, ETHBCAST_END_WORD);
  if (spoil != nullptr) spoil(d);
  // Computed last, from byte 6 to before the final four, so a spoiled datagram still has a right
  // CRC and is dropped for the spoiled field itself. Below 10 bytes the count is 0, since size() -
  // 10 would wrap round.
  const U16 crc = Crc(d.data() + 6, d.size() >= 10 ? d.size() - 10 : 0);
  d[4] = static_cast<U8>(crc);
  d[5] = static_cast<U8>(crc >> 8);
  return d;
}

// The float's bit pattern as a datagram carries it: 4.5f gives 0x40900000.
U32 Bits(float f) {
  U32 u;
  std::memcpy(&u, &f, 4);
  return u;
}

void Feed(const std::vector<U8> &d) {
  ETHBCAST_DATUM datum;
  if (T_ETHBCAST_bParseDatagram(d.data(), static_cast<U32>(d.size()), &datum)) T_ETHBCAST_vHandleDatum(&datum);
}

// The third line of a source text starts with the serial number, and the recorded select shows
// that line.
const char kGps500[] = "GW\nGPS 17\n500 AFT";
const char kGps700[] = "GW\nGPS 19\n700 BOW";

// Puts the receiver on the test clock with its state reset and the fakes' answers cleared. Take()
// returns the calls recorded since the previous Take(); in SetUp it drops those left by an earlier
// test.
class Gateway : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    NET_vSetClock(Now);
    T_ETHBCAST_vResetState();
    gatewayfakes::g_gpsAvailable = gatewayfakes::g_gatewayIsPosition = false;
    gatewayfakes::g_selected.clear();
    Take();
  }
  void TearDown() override {
    NET_vSetClock(nullptr);
    T_ETHBCAST_vResetState();
  }
};

TEST(GatewayCrc, TheCrcOfAbc) {
  const U8 abc[] = {'a', 'b', 'c'};
  EXPECT_EQ(Crc(abc, 3), 0x1EE4);
  // The start value 0xFFFF must make no difference: with TRUE as the last argument the result is
  // that of a division started from zero.
  U16 crc = 0xFFFF;
  U_CRC16_vCrc16(&crc, abc, 3, TRUE);
  EXPECT_EQ(crc, 0x1EE4) << "the unit's CRC agrees with the division";
}

TEST_F(Gateway, OnlyWholeRightDatagramsAreTaken) {
  struct CASE {
    const char *what;
    std::vector<U8> data;
    bool taken;
  } cases[] = {
      {"a right one", Datagram(1, 28, Bits(12.5f), "GW\nSpeed\n1"), true},
      {"the highest data id", Datagram(333, 30, 7, "GW\nX\n1"), true},
      {"a wrong CRC",
       [] {
         auto d = Datagram(1, 28, 0, "GW\nX\n1");
         // Flipped after Datagram() returned, since a spoiler runs before the CRC is computed and
         // would be covered by it.
         d[4] ^= 1;
         return d;
       }(),
       false},
      {"length field 85", Datagram(1, 28, 0, "GW\nX\n1", [](std::vector<U8> &d) { d[6] = 85; }), false},
      {"format 2", Datagram(1, 28, 0, "GW\nX\n1", [](std::vector<U8> &d) { d[8] = 2; }), false},
      {"data id 334", Datagram(334, 28, 0, "GW\nX\n1"), false},
      {"33 bytes", Datagram(1, 28, 0, "GW\nX\n1", [](std::vector<U8> &d) { d.resize(33); }), false},
      {"92 bytes, a multiple of four",
       Datagram(1, 28, 0, "GW\nX\n1",
                [](std::vector<U8> &d) {
                  // The end word moves to the new last four bytes and the CRC is computed for the
                  // shorter datagram, so neither of them gives it away.
                  d.resize(92);
                  Put32(d, 88, ETHBCAST_END_WORD);
                }),
       false},
      {"100 bytes ending in the end word",
       Datagram(1, 28, 0, "GW\nX\n1",
                [](std::vector<U8> &d) {
                  d.resize(100);
                  Put32(d, 96, ETHBCAST_END_WORD);
                }),
       false},
      {"no end word", Datagram(1, 28, 0, "GW\nX\n1", [](std::vector<U8> &d) { Put32(d, 92, 0x12345678); }), false},
      {"no start word", Datagram(1, 28, 0, "GW\nX\n1", [](std::vector<U8> &d) { Put32(d, 0, 0x45448084); }), false},
  };
  for (const CASE &c : cases) {
    ETHBCAST_DATUM datum;
    EXPECT_EQ(T_ETHBCAST_bParseDatagram(c.data.data(), static_cast<U32>(c.data.size()), &datum), c.taken) << c.what;
  }
  ETHBCAST_DATUM datum;
  ASSERT_TRUE(T_ETHBCAST_bParseDatagram(cases[0].data.data(), 96, &datum));
  EXPECT_EQ(datum.eDataId, 1u);
  EXPECT_EQ(datum.eDataType, D_FLOAT);
  EXPECT_EQ(datum.u32Value, Bits(12.5f));
  EXPECT_STREQ(datum.acSource, "GW\nSpeed\n1");
  EXPECT_FALSE(T_ETHBCAST_bParseDatagram(nullptr, 96, &datum));
}

TEST_F(Gateway, AValueGoesToTheSourceListsAndTheHeartbeatOnlyMarksTheGatewayAlive) {
  Feed(Datagram(7, 28, Bits(4.5f), "GW\nDepth\n42"));
  EXPECT_EQ(Take(), (std::vector<std::string>{"save 7 42 11", "value 7/1 7 28 40900000", "fresh"}));
  Feed(Datagram(DI_MAX, 30, NMEA2K_GATEWAY_HEARTBEAT, "GW\nGateway\n1"));
  // The heartbeat needs both the id DI_MAX and this value; it is not saved as a source and hands
  // no value on.
  EXPECT_EQ(Take(), (std::vector<std::string>{"heartbeat"}));
  Feed(Datagram(DI_MAX, 30, 5, "GW\nGateway\n1"));
  EXPECT_EQ(Take().size(), 3u) << "data id 333 with another value is a value";
}

// A source text that fills its 64 bytes has no zero: it is read as 64 characters.
TEST_F(Gateway, ASourceTextOfSixtyFourCharactersNeedsNoZero) {
  const std::string text = "GW\nModel\n" + std::string(55, 'S');
  ASSERT_EQ(text.size(), 64u);
  auto d = Datagram(7, 28, 0, text);
  ETHBCAST_DATUM datum;
  ASSERT_TRUE(T_ETHBCAST_bParseDatagram(d.data(), 96, &datum));
  // acSource therefore needs 65 bytes, with a zero that does not come from the datagram.
  EXPECT_EQ(std::strlen(datum.acSource), 64u);
  EXPECT_EQ(std::string(datum.acSource, 64), text);
}

TEST_F(Gateway, TheGPSWithTheHighestSerialIsChosenAndAnotherOnceItFallsSilent) {
  T_ETHBCAST_vAddGPSinfo(kGps500, 500, 1);
  T_ETHBCAST_vAddGPSinfo(kGps700, 700, 2);
  T_ETHBCAST_vSwtichGPS();
  U32 chosen = 99;
  // The second result is an index into the list in order of adding, so 1 is kGps700; the 99 shows
  // that it was written.
  EXPECT_EQ(T_ETHBCAST_u32GetGPSInfo(nullptr, &chosen), 2u);
  EXPECT_EQ(chosen, 1u);
  EXPECT_EQ(Take(), (std::vector<std::string>{"select 700 BOW"}));
  // Latitudes from both, four seconds apart: both stay.
  Feed(Datagram(DI_POSITION_1, 19, Bits(26.5f), kGps700));
  g_now += 4000;
  Feed(Datagram(DI_POSITION_1, 19, Bits(26.6f), kGps500));
  std::vector<std::string> calls = Take();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "silent 2"), 0);
  // 700 silent for more than 5 s: noticed at the next latitude of any source.
  g_now += 1500;
  // 700 was last heard 5500 ms ago and 500 just 1500 ms ago, so the limit of 5000 ms is passed for
  // 700 alone.
  Feed(Datagram(DI_POSITION_1, 19, Bits(26.7f), kGps500));
  calls = Take();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "silent 2"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "select 500 AFT"), calls.end());
  T_ETHBCAST_u32GetGPSInfo(nullptr, &chosen);
  EXPECT_EQ(chosen, 0u);
  // 700 speaks again: available, and chosen again by its serial.
  Feed(Datagram(DI_POSITION_1, 19, Bits(26.8f), kGps700));
  calls = Take();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "back 2"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "select 700 BOW"), calls.end());
  // Equal serials: the earlier one.
  T_ETHBCAST_vRestoreDefault();
  T_ETHBCAST_vAddGPSinfo("GW\nA\n9", 9, 3);
  T_ETHBCAST_vAddGPSinfo("GW\nB\n9", 9, 4);
  T_ETHBCAST_vSwtichGPS();
  T_ETHBCAST_u32GetGPSInfo(nullptr, &chosen);
  EXPECT_EQ(chosen, 0u);
}

// The source lists' selected GPS wins while the gateway GPS is the unit's
// position source, and 'SGPP' follows its silence and return.
TEST_F(Gateway, TheSelectedGPSWinsAndItsSilenceSetsTheReceiverChoice) {
  gatewayfakes::g_gatewayIsPosition = true;
  gatewayfakes::g_selected = kGps500;
  T_ETHBCAST_vAddGPSinfo(kGps500, 500, 1);
  T_ETHBCAST_vAddGPSinfo(kGps700, 700, 2);
  T_ETHBCAST_vSwtichGPS();
  EXPECT_EQ(Take(), (std::vector<std::string>{"select 500 AFT"}));
  // Neither GPS has been heard since it was added. After 6000 ms the datagram from 700 brings out
  // the silence of 500, and SGPP goes to 13; the next one from 500 puts it back to 10.
  g_now += 6000;
  Feed(Datagram(DI_POSITION_1, 19, Bits(26.5f), kGps700));
  U32 sgpp = 0;
  H_DATABASE_bFetchU32(FCID("SGPP"), &sgpp, nullptr, nullptr);
  EXPECT_EQ(sgpp, 13u) << "auto-select once the selected gateway GPS is silent";
  Feed(Datagram(DI_POSITION_1, 19, Bits(26.5f), kGps500));
  H_DATABASE_bFetchU32(FCID("SGPP"), &sgpp, nullptr, nullptr);
  EXPECT_EQ(sgpp, 10u);
}

TEST_F(Gateway, TheChosenGPSsPositionIsKeptAndHandedOnAsPositionItems) {
  T_ETHBCAST_vAddGPSinfo(kGps700, 700, 2);
  T_ETHBCAST_vSwtichGPS();
  Take();
  Feed(Datagram(DI_POSITION_1, 28, Bits(45.25f), kGps700));
  Feed(Datagram(DI_POSITION_2, 28, Bits(-12.5f), kGps700));
  Feed(Datagram(DI_POSITION_1, 28, Bits(10.0f), kGps500));  // not the chosen one
  const auto calls = Take();
  // 42350000 is the bit pattern of 45.25f and C1480000 that of -12.5f.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "adapt 129 19 42350000"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "adapt 130 19 C1480000"), 1);
  EXPECT_EQ(calls.size(), 4u + 4u + 3u) << "save, value, adapt and fresh each; no adapt for another source";
  float lat = 0, lon = 0;
  // The position has already come in, but without an available GPS the call answers false and
  // leaves lat at 0; the values come out once g_gpsAvailable is set.
  EXPECT_FALSE(T_ETHBCAST_bFetctNMEA2kPosition(&lat, &lon)) << "no gateway GPS selected in the lists";
  EXPECT_EQ(lat, 0.0f);
  gatewayfakes::g_gpsAvailable = true;
  EXPECT_TRUE(T_ETHBCAST_bFetctNMEA2kPosition(&lat, &lon));
  EXPECT_EQ(lat, 45.25f);
  EXPECT_EQ(lon, -12.5f);
}

TEST_F(Gateway, AnEleventhGPSIsNotKept) {
  for (U32 i = 0; i < 12; ++i) T_ETHBCAST_vAddGPSinfo(("GW\nGPS\n" + std::to_string(i)).c_str(), i, static_cast<U8>(i));
  ETHBCAST_GPS_VIEW views[ETHBCAST_GPS_ENTRIES];
  EXPECT_EQ(T_ETHBCAST_u32GetGPSInfo(views, nullptr), 10u);
  // Serials 0 to 9 stay in order of adding; 10 and 11 are dropped though they are higher, since a
  // full list replaces nothing.
  EXPECT_EQ(views[9].u32Serial, 9u);
}

TEST_F(Gateway, NoBroadcastWithoutItsSocketOrData) {
  const U8 data[4] = {1, 2, 3, 4};
  // Good data and length, so the refusal is for want of the socket, which nothing in this fixture
  // opens.
  EXPECT_FALSE(T_ETHBCAST_bBroadcastData(data, 4, 60000));
  EXPECT_FALSE(T_ETHBCAST_bBroadcastData(nullptr, 4, 60000));
  EXPECT_FALSE(T_ETHBCAST_bBroadcastData(data, 0, 60000));
}

// The simulation: values sent every tick, each stepping every `interval`
// ticks and bouncing between its bounds.
TEST_F(Gateway, TheSimulationMovesItsValuesBetweenTheirBounds) {
  EXPECT_FALSE(T_SIMULATION_bGetSimulationMode());
  std::vector<U32> heading;
  bool averageSent = false, gpsSelected = false, latitudeSent = false;
  U32 hours = 0, checkEngine = 0;
  for (int tick = 1; tick <= 160; ++tick) {
    T_SIMULATION_vTick();
    for (const std::string &c : Take()) {
      char kind[16];
      unsigned index = 0, inst = 0, id = 0, type = 0, value = 0;
      // Picks out records of the form value 7/1 7 28 40900000, with six fields read; others, such
      // as select, fail the match.
      if (std::sscanf(c.c_str(), "%15s %u/%u %u %u %X", kind, &index, &inst, &id, &type, &value) == 6 &&
          std::strcmp(kind, "value") == 0) {
        // One heading for every ten ticks, 16 over the 160 ticks, cut to a whole number.
        if (id == DI_HEADING_TRUE && tick % 10 == 0) {
          float f;
          std::memcpy(&f, &value, 4);
          heading.push_back(static_cast<U32>(f));
        }
        if (id == DI_SPEED_OVER_GROUND_AVERAGE) averageSent = true;
        if (id == DI_ENGINE_HOURS) hours = value;
        if (id == DI_CHECK_ENGINE) checkEngine = value;
        if (id == DI_POSITION_1) latitudeSent = value == Bits(26.30124f) && type == D_POSITION_LAT;
      }
      if (c.rfind("select ", 0) == 0) {
        EXPECT_FALSE(gpsSelected) << "the simulated GPS is selected once";
        gpsSelected = true;
        EXPECT_EQ(c, "select 0001060001");
      }
    }
  }
  EXPECT_TRUE(T_SIMULATION_bGetSimulationMode());
  // 269 falls to 264 and climbs back; at a bound the value stands for two samples while the
  // direction turns.
  EXPECT_EQ(heading,
            (std::vector<U32>{269, 268, 267, 266, 265, 264, 264, 265, 266, 267, 268, 269, 269, 268, 267, 266}));
  EXPECT_FALSE(averageSent) << "a row with step 0 is never sent";
  EXPECT_TRUE(gpsSelected);
  EXPECT_TRUE(latitudeSent) << "the gateway latitude, as a float";
  EXPECT_EQ(hours, 223u) << "an unsigned value, stepping every 600 ticks";
  EXPECT_EQ(checkEngine, 0u);
  // Leaves simulation mode, which the ticks had turned on, so it does not reach a later test.
  T_SIMULATION_vClearIDMAP();
  EXPECT_FALSE(T_SIMULATION_bGetSimulationMode());
}

}  // namespace
