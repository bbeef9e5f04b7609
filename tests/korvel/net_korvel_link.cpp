// The link over real sockets in a private network namespace: a
// small autopilot of the test's own (the message header and bodies written by
// hand from the wire format, its cipher OpenSSL) registers from a second
// address, is found after its motor initialisation, gets the first-time
// configuration, authenticates, receives the encrypted navigation
// synchronisation command, and is dropped after 20 silent ticks.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "LSVC/l_mbox.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "korvel/t_korvel_msgs.h"
#include "korvel_oracle.h"
#include "net_namespace.h"
#include "net_tasks.h"
#include "network/u_gmsg.h"
#include "t_korvel_private.h"

namespace {

using korvel_oracle::Bytes;
using korvel_oracle::cbc;
using korvel_oracle::hex;
constexpr U16 kPilotPort = 50945;
// Both addresses are local to the test's namespace: its "eth0" carries the
// unit's and the autopilot's second address.
const char *const kUnitIp = "10.20.0.1";
const char *const kPilotIp = "10.20.0.2";

void put32(Bytes &b, U32 v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<U8>(v >> (8 * i)));
}
U32 get32(const U8 *p) { return U32(p[0]) | U32(p[1]) << 8 | U32(p[2]) << 16 | U32(p[3]) << 24; }

void putAddress(Bytes &b, const char *ip, U32 port) {
  put32(b, 0);
  in_addr a{};
  inet_pton(AF_INET, ip, &a);
  const U8 *p = reinterpret_cast<const U8 *>(&a.s_addr);
  b.insert(b.end(), p, p + 4);
  put32(b, port);
  put32(b, 0);
  put32(b, 0);
}

Bytes message(U32 id, const Bytes &body) {
  Bytes m;
  put32(m, 0x47534D47);
  put32(m, id);
  put32(m, 0);
  put32(m, static_cast<U32>(body.size()));
  putAddress(m, kPilotIp, kPilotPort);
  putAddress(m, kUnitIp, 50944);
  for (int i = 0; i < 16; ++i) m.push_back(i == 0 ? 9 : 0);  // token 9, no reply token
  m.insert(m.end(), body.begin(), body.end());
  return m;
}

struct RECEIVED {
  U32 id = 0;
  Bytes body;
};

class KorvelLink : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!NetEnterPrivateNamespace()) GTEST_SKIP() << "needs root for a private network namespace";
    ASSERT_TRUE(NetAddEth0("10.20.0.1/24"));
    ASSERT_EQ(std::system("ip addr add 10.20.0.2/24 dev eth0"), 0);
    ASSERT_TRUE(NetStartMessageTasks());
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    H_DATABASE_bUpdateValueU32(FCID("IDTM"), 5000, P_NORMAL);
    T_KORVEL_vInit();
    ASSERT_TRUE(U_GMSG_bRegisterMailbox(M_KORVEL, 103, SEMA_GMSG_KORVEL, s_KORVEL_MsgMapInfo, 50944));
    listener = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(kPilotPort);
    inet_pton(AF_INET, kPilotIp, &a.sin_addr);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    out = socket(AF_INET, SOCK_STREAM, 0);
    a.sin_port = 0;
    ASSERT_EQ(bind(out, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    sockaddr_in u{};
    u.sin_family = AF_INET;
    u.sin_port = htons(50944);
    inet_pton(AF_INET, kUnitIp, &u.sin_addr);
    ASSERT_EQ(connect(out, reinterpret_cast<sockaddr *>(&u), sizeof u), 0);
  }

  void Send(U32 id, const Bytes &body) {
    const Bytes m = message(id, body);
    ASSERT_EQ(write(out, m.data(), m.size()), static_cast<ssize_t>(m.size()));
  }

  // Runs the link task's mailbox and reads what the unit sends (on its own
  // connections or back on ours), until a message with that id arrives
  // (bounded: 200 rounds of 25 ms).
  RECEIVED Expect(U32 id) {
    for (int round = 0; round < 200; ++round) {
      while (RTXCMSG *p = L_MBOX_Receive(M_KORVEL)) T_KORVEL_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
      std::vector<pollfd> fds{{listener, POLLIN, 0}, {out, POLLIN, 0}};
      for (int s : in) fds.push_back({s, POLLIN, 0});
      poll(fds.data(), fds.size(), 25);
      if ((fds[0].revents & POLLIN) != 0) in.push_back(accept(listener, nullptr, nullptr));
      for (size_t i = 1; i < fds.size(); ++i) {
        if ((fds[i].revents & POLLIN) == 0) continue;
        U8 h[72];
        if (!ReadAll(fds[i].fd, h, 72)) continue;
        RECEIVED r{get32(h + 4), Bytes(get32(h + 12))};
        if (!r.body.empty() && !ReadAll(fds[i].fd, r.body.data(), r.body.size())) continue;
        if (r.id == id) return r;
      }
    }
    ADD_FAILURE() << "no message 0x" << std::hex << id;
    return {};
  }

  static bool ReadAll(int fd, U8 *p, size_t n) {
    while (n > 0) {
      const ssize_t r = read(fd, p, n);
      if (r <= 0) return false;
      p += r;
      n -= static_cast<size_t>(r);
    }
    return true;
  }

  int listener = -1, out = -1;
  std::vector<int> in;
};

TEST_F(KorvelLink, HandshakeAuthenticationEncryptedCommandAndSilence) {
  Bytes reg;
  put32(reg, 1);
  put32(reg, 0x02020000);
  put32(reg, kPilotPort);
  Send(GMSG_ID_KORVEL_REGISTER, reg);
  EXPECT_EQ(get32(Expect(GMSG_ID_KORVEL_REGISTER_ACK).body.data()), 0x0202u);
  Expect(GMSG_ID_KRVL_MOTOR_INIT);
  Bytes motor;
  for (U32 v : {1u, 0u, 0u, 0u}) put32(motor, v);  // version, time stamp, count, array count
  Send(GMSG_ID_KRVL_MOTORINIT_ACK, motor);
  const RECEIVED push = Expect(GMSG_ID_KORVEL_STARTUP_CONFIG);
  ASSERT_EQ(push.body.size(), 16u + 17u * 12u);
  EXPECT_EQ(get32(push.body.data() + 8), 17u);
  EXPECT_EQ(get32(push.body.data() + 16 + 16 * 12 + 8), 160934u);  // 'SIBT', the last item's value

  // Authentication under the shared key 00 01 ... 1F.
  Bytes authKey;
  for (int i = 0; i < 32; ++i) authKey.push_back(static_cast<U8>(i));
  const Bytes dataKey = hex("2b7e151628aed2a6abf7158809cf4f3c");
  Bytes plain = hex("0700000000000000000000000000aabb");
  plain.insert(plain.end(), dataKey.begin(), dataKey.end());
  const Bytes chal = hex("6bc1bee22e409f96e93d7e117393172a");
  plain.insert(plain.end(), chal.begin(), chal.end());
  Send(GMSG_ID_KORVEL_AUTH, cbc(authKey, plain, true));
  const Bytes answer = cbc(authKey, Expect(GMSG_ID_KORVEL_AUTH).body, false);
  ASSERT_EQ(answer.size(), 48u);
  EXPECT_EQ(get32(answer.data()), 8u);
  EXPECT_EQ(Bytes(answer.begin() + 32, answer.end()), hex("3ad77bb40d7a3660a89ecaf32466ef97"));

  Bytes ack;
  put32(ack, 1);
  Send(GMSG_ID_KORVEL_STARTUPCONFIG_ACK, ack);
  const RECEIVED cmd = Expect(GMSG_ID_KORVEL_COMMAND);
  ASSERT_EQ(cmd.body.size(), 48u);
  const Bytes open = cbc(dataKey, cmd.body, false);
  Bytes expected = plain;  // the random block, its counter advanced by 11
  expected.resize(16);
  expected[0] = 7 + 11;
  for (U8 b : hex("1000" "01000000" "24000000" "01000000" "00000000")) expected.push_back(b);
  for (int i = 2; i < 16; ++i) expected.push_back(plain[static_cast<size_t>(i)]);
  EXPECT_EQ(open, expected);

  // A report keeps it; then 20 silent ticks lose it and close the link.
  Bytes report;
  put32(report, 1);
  for (U8 b : {0, 0, 0, 1, 4}) report.push_back(b);
  report.push_back(90);
  report.push_back(0);
  Send(GMSG_ID_KORVEL_STATUS_REPORT, report);
  EXPECT_EQ(get32(Expect(GMSG_ID_KORVEL_STATUS_ACK).body.data()), 0x807F0FFFu);
  for (int i = 0; i < 19; ++i) T_KORVEL_vTick();
  EXPECT_TRUE(T_KORVEL_bIsUnitFound());
  T_KORVEL_vTick();
  EXPECT_FALSE(T_KORVEL_bIsUnitFound());
}

}  // namespace
