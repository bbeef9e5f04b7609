// The gateway simulator's datagrams: the CRC of the gateway's definition, and
// every datagram the simulator makes is taken by the unit's receiver as sent.
#include <cstring>

#include "n2k_gateway_datagram.h"
#include "n2k_test.h"
#include "network/t_ethbcast.h"
#include "util/u_crc16.h"

namespace {

// U_CRC16_vCrc16 updates crc in place, so the start value 0xFFFF is part of the result; another
// seed gives another checksum for the same three bytes.
TEST(GatewayDatagram, CrcOfAbc) {
  U16 crc = 0xFFFF;
  const U8 abc[] = {'a', 'b', 'c'};
  U_CRC16_vCrc16(&crc, abc, 3, TRUE);
  EXPECT_EQ(crc, 0x1EE4);
}

TEST(GatewayDatagram, TheReceiverTakesWhatTheSimulatorSends) {
  const std::string src = "Depth\nRXN,DST,Instance 0\n0000000101";
  const auto d = N2KGW_EncodeFloat(DI_DEPTH, D_FLOAT, 2.4f, src);
  ETHBCAST_DATUM datum{};
  ASSERT_TRUE(T_ETHBCAST_bParseDatagram(d.data(), static_cast<U32>(d.size()), &datum));
  EXPECT_EQ(datum.eDataId, DI_DEPTH);
  EXPECT_EQ(datum.eDataType, D_FLOAT);
  // The value travels as 32 raw bits. Copying them into a float keeps each bit, so the exact
  // comparison with 2.4f holds without a tolerance.
  float f;
  std::memcpy(&f, &datum.u32Value, sizeof f);
  EXPECT_EQ(f, 2.4f);
  EXPECT_STREQ(datum.acSource, src.c_str());
  const auto hb = N2KGW_Encode(N2KGW_HEARTBEAT_ID, D_UNSIGNED32, N2KGW_HEARTBEAT_VALUE, "GW");
  ASSERT_TRUE(T_ETHBCAST_bParseDatagram(hb.data(), static_cast<U32>(hb.size()), &datum));
  EXPECT_EQ(datum.u32Value, NMEA2K_GATEWAY_HEARTBEAT);
  // One flipped bit fails the CRC.
  auto bad = d;
  bad[40] ^= 1;
  EXPECT_FALSE(T_ETHBCAST_bParseDatagram(bad.data(), static_cast<U32>(bad.size()), &datum));
}

using Receiver = N2kTest;

TEST_F(Receiver, EveryValueOfAKnownSourceIsStored) {
  const std::string src = "Depth\nRXN,DST,Instance 0\n0000000101";
  // The depths go down and then up, so a store that kept the first or the largest value would
  // fail.
  for (float depth : {3.0f, 2.4f, 4.0f}) {
    const auto d = N2KGW_EncodeFloat(DI_DEPTH, D_FLOAT, depth, src);
    ETHBCAST_DATUM datum{};
    ASSERT_TRUE(T_ETHBCAST_bParseDatagram(d.data(), static_cast<U32>(d.size()), &datum));
    // Parsing only fills datum; this second step hands it on to be stored, and without it Read
    // would not find the new depth.
    T_ETHBCAST_vHandleDatum(&datum);
    EXPECT_EQ(Float(Read(DI_DEPTH)), depth);
  }
}

}  // namespace
