// The service-location client's look-ups over a global directory, and the
// check that a stream group named by another unit is one of 239.0.0.0/8 and
// fits its 16-byte field before anybody joins it.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>

#include "LSVC/l_mbox.h"
#include "mbox_id.h"
#include "network/gsocket.h"
#include "network/sudp.h"
#include "network/t_slp_client.h"
#include "runtime/h_memory.h"
#include "util/u_utils.h"

namespace {

// Checks what the SLP client reads out of the global service directory and what it does with
// multicast groups. Publish replaces that directory with attribute-list texts, and the look-ups
// then search them by service, address, port or MAC. A radar registration is observed through the
// message it leaves in the M_SUDPIN mailbox. The last test unsets the global directory again for
// whatever runs after it.
void Publish(const std::vector<std::string> &items) {
  ServiceDirectoryType *d = U_SERVICE_DIRECTORY_pNew();
  for (const std::string &s : items) U_SERVICE_DIRECTORY_bAddElement(d, U_UTILS_strdup(s.c_str()));
  U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(d);
}

U32 Ip(const char *t) {
  U32 a = 0;
  inet_pton(AF_INET, t, &a);
  return a;
}

TEST(SlpGroups, OnlyGroupsOf239AreTaken) {
  // The first octet must be 239 and the text must be exactly four plain numbers: a missing octet,
  // leading zeros and trailing characters, even a blank, are refused.
  struct CASE {
    const char *text;
    bool ok;
  } cases[] = {{"239.0.5.77", true},       {"239.255.255.255", true}, {"224.0.0.1", false},  {"10.0.0.1", false},
               {"0.0.0.0", false},         {"239.1.2", false},        {"239.1.2.3x", false}, {"", false},
               {"239.001.002.003", false}, {"239.1.2.3 ", false}};
  for (const CASE &c : cases) {
    U32 g = 0;
    EXPECT_EQ(GSOCKET_bParseGroupAddress(c.text, &g) != FALSE, c.ok) << c.text;
  }
  // Sixteen bytes without a terminator are no group.
  const char unterminated[17] = "239.100.100.1001";
  U32 g = 0;
  // The text fills 16 characters and its terminator is the 17th byte, outside the field the parser
  // may look at.
  EXPECT_FALSE(GSOCKET_bParseGroupAddress(unterminated, &g));
}

TEST(SlpGroups, TheRadarStreamIsJoinedOnlyWithAGroup) {
  for (const char *bad : {"10.1.2.3", "239.100.100.1001", "nonsense"}) {
    EXPECT_FALSE(T_SLP_CLIENT_bRegisterForRadarMulticast(bad, 50881, TRUE)) << bad;
    // The FALSE alone is not enough: a message left in the mailbox could still lead to a join.
    EXPECT_EQ(L_MBOX_Receive(M_SUDPIN), nullptr) << bad;
  }
  ASSERT_TRUE(T_SLP_CLIENT_bRegisterForRadarMulticast("239.1.5.77", 50881, TRUE));
  RTXCMSG *p = L_MBOX_Receive(M_SUDPIN);
  ASSERT_NE(p, nullptr);
  auto *m = reinterpret_cast<MSG_SUDP_IN_REGISTER *>(p);
  EXPECT_EQ(m->header.Cmd, CMD_ID_SUDP_IN_REGISTER);
  EXPECT_EQ(m->doRegister, 1u);
  EXPECT_EQ(m->port, 50881u);
  EXPECT_EQ(m->mailBox, M_RADAR_CLIENT);
  EXPECT_EQ(m->isRaw, 1u);
  EXPECT_EQ(m->isMultiPacket, 1u);
  EXPECT_STREQ(m->mcastAddress, "239.1.5.77");
  H_MEMORY_vDumpMail(p);
}

TEST(SlpLookups, RadarMasterMacAndServerFromTheDirectory) {
  char server[16], group[16];
  U32 st = 0;
  Publish({});
  EXPECT_FALSE(T_SLP_CLIENT_bFindRadarMasterService(server, group, &st));
  // The group text has 18 characters, but the field holds 15 and a terminator. The look-up still
  // succeeds with the server address, and only the group is replaced.
  Publish(
      {"(service=radarMaster),(instance=base),(address=10.0.0.9),(port=50112),(unitname=A),(unitmodel=12),"
       "(macaddress=02:56:4c:01:02:03),(multicastaddress=239.1.0.9123456789),(unitState=Normal)"});
  ASSERT_TRUE(T_SLP_CLIENT_bFindRadarMasterService(server, group, &st));
  EXPECT_STREQ(server, "10.0.0.9");
  EXPECT_STREQ(group, "0.0.0.0");  // too long for its field: ignored
  EXPECT_EQ(st, 3u);
  Publish(
      {"(service=radarMaster),(instance=base),(address=10.0.0.9),(port=50112),(macaddress=02:56:4c:01:02:03),"
       "(multicastaddress=239.1.0.9),(unitState=Simulation)",
       "(service=gpsStream),(instance=aux),(address=10.0.0.5),(port=50560),(macaddress=02:56:4c:0a:0b:0c),(fix=5)",
       "(service=sonar2DStream),(instance=base),(address=10.0.0.5),(port=50688),(transducer=9),"
       "(transducer-beams=17),(macaddress=02:56:4c:0a:0b:0c)"});
  ASSERT_TRUE(T_SLP_CLIENT_bFindRadarMasterService(server, group, &st));
  EXPECT_STREQ(group, "239.1.0.9");
  // The state number follows the unitState text: Normal gave 3 above, Simulation gives 4.
  EXPECT_EQ(st, 4u);
  // The number is made of the last three octets of the MAC, so 02:56:4c:0a:0b:0c gives 0x0A0B0C.
  // An unknown address gives all bits set.
  EXPECT_EQ(T_SLP_CLIENT_u32GetMACFromAddress(Ip("10.0.0.5")), 0x0A0B0Cu);
  EXPECT_EQ(T_SLP_CLIENT_u32GetMACFromAddress(Ip("10.0.0.6")), 0xFFFFFFFFu);
  U32 ip = 0, port = 0;
  // The top byte of the wanted MAC is ignored: 0xFF0A0B0C finds the entry ending in 0a:0b:0c.
  ASSERT_TRUE(T_SLP_CLIENT_bGetServerFromMAC("(service=gpsStream)", 0xFF0A0B0C, &ip, &port));
  EXPECT_EQ(ip, Ip("10.0.0.5"));
  EXPECT_EQ(port, 50560u);
  // 0x010203 is the radar master's MAC. Service and MAC must match in the same item, so this finds
  // no server.
  EXPECT_FALSE(T_SLP_CLIENT_bGetServerFromMAC("(service=gpsStream)", 0x010203, &ip, &port));
  EXPECT_EQ(T_SLP_CLIENT_u32GetTransducerFromServerIP(Ip("10.0.0.5"), 50688, SERVICE_SEL_SONAR_2D), 9u);
  // transducer-beams is a tag of its own and must not be mixed up with transducer, which gave 9
  // above.
  EXPECT_EQ(T_SLP_CLIENT_u32GetSupportedBeams(Ip("10.0.0.5"), 50688, SERVICE_SEL_SONAR_2D), 17u);
  // Address and port match, but a selector without a matching service yields 0.
  EXPECT_EQ(T_SLP_CLIENT_u32GetTransducerFromServerIP(Ip("10.0.0.5"), 50688, 12), 0u);
  // The item has no MAC and no port. The call fails but still fills in the address and a port of
  // 0, so the outputs alone do not tell success.
  EXPECT_FALSE(T_SLP_CLIENT_bGetServerFromMACFromItem("(service=client),(address=10.0.0.1)", 0, &ip, &port));
  EXPECT_EQ(ip, Ip("10.0.0.1"));
  EXPECT_EQ(port, 0u);
  Publish({});
  U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(nullptr);
  // With no directory at all the answer is the same as for an unknown address.
  EXPECT_EQ(T_SLP_CLIENT_u32GetMACFromAddress(Ip("10.0.0.5")), 0xFFFFFFFFu);
}

}  // namespace
