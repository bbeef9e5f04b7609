// The SLP calls against the platform's agent (velmar-slpd) and the
// independent Python peer, in private network namespaces (root): what is
// registered is found, byte for byte, by this unit and by the peer; the peer's
// own service is found here; an answer too long for a datagram still comes
// whole; broken or foreign messages change nothing.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <string>
#include <vector>

#include "net_namespace.h"
#include "net_slp.h"
#include "network/slp.h"
#include "network/slp_wire.h"

namespace {

const char *const kUrl = "service:gpsStream.quorvalen://10.20.0.1:50560/base";
const char *const kAttrs =
    "(service=gpsStream),(instance=base),(address=10.20.0.1),(port=50560),(unitname=BOW),(unitmodel=12),"
    "(macaddress=00:11:22:33:44:55),(type=0),(fix=5)";
const char *const kClientUrl = "service:client.quorvalen://10.20.0.1:49152/base";
const char *const kClientAttrs =
    "(service=client),(instance=base),(address=10.20.0.1),(port=49152),(unitname=BOW), (unitmodel=12), "
    "(macaddress=00:11:22:33:44:55)";

struct FOUND {
  std::vector<std::string> texts;
  std::vector<unsigned short> lifetimes;
  int lastCalls = 0;
  SLPError error = SLP_OK;
};

SLPBoolean OnUrl(SLPHandle, const char *url, unsigned short life, SLPError err, void *cookie) {
  auto *f = static_cast<FOUND *>(cookie);
  if (err == SLP_LAST_CALL) {
    ++f->lastCalls;
  } else if (err != SLP_OK) {
    f->error = err;
  } else {
    f->texts.push_back(url);
    f->lifetimes.push_back(life);
  }
  return SLP_TRUE;
}

SLPBoolean OnText(SLPHandle, const char *text, SLPError err, void *cookie) {
  return OnUrl(nullptr, text, 0, err, cookie);
}

void OnReg(SLPHandle, SLPError err, void *cookie) { *static_cast<SLPError *>(cookie) = err; }

SLPError Register(SLPHandle h, const char *url, const char *attrs) {
  SLPError cb = SLP_INTERNAL_SYSTEM_ERROR;
  const SLPError e = SLPReg(h, url, SLP_LIFETIME_MAXIMUM, nullptr, attrs, SLP_TRUE, OnReg, &cb);
  return e != SLP_OK ? e : cb;
}

FOUND Find(SLPHandle h, const char *type, const char *filter = "") {
  FOUND f;
  f.error = SLPFindSrvs(h, type, nullptr, filter, OnUrl, &f);
  return f;
}

FOUND Attrs(SLPHandle h, const char *url, const char *ids = "") {
  FOUND f;
  f.error = SLPFindAttrs(h, url, nullptr, ids, OnText, &f);
  return f;
}

class SlpNet : public testing::Test {
 protected:
  void SetUp() override {
    if (!NetEnterPrivateNamespace()) GTEST_SKIP() << "needs root for private network namespaces";
    peer = "velmar-slp-" + std::to_string(getpid());
    ASSERT_TRUE(NetAddPeerNamespace(peer));
    ASSERT_TRUE(NetWaitRunning());
    agent = NetStartAgent();
    ASSERT_GT(agent, 0);
    ASSERT_EQ(SLPOpen("en", SLP_FALSE, &h), SLP_OK);
  }
  void TearDown() override {
    if (h != nullptr) SLPClose(h);
    NetStop(python);
    NetStop(agent);
    if (!peer.empty()) NetRemovePeerNamespace(peer);
  }
  std::string peer;
  pid_t agent = -1, python = -1;
  SLPHandle h = nullptr;
};

TEST_F(SlpNet, WhatIsRegisteredIsFoundByteForByteAndGoesWithItsDeregistration) {
  ASSERT_EQ(Register(h, kUrl, kAttrs), SLP_OK);
  ASSERT_EQ(Register(h, kClientUrl, kClientAttrs), SLP_OK);
  ASSERT_EQ(Register(h, "service:ethacc.quorvalen:0123:00001234:0000abcd:4d425ce7://10.20.0.1,50001", ""), SLP_OK);

  FOUND f = Find(h, "service:gpsStream.quorvalen");
  ASSERT_EQ(f.error, SLP_OK);
  EXPECT_EQ(f.texts, std::vector<std::string>{kUrl});
  EXPECT_EQ(f.lastCalls, 1);
  EXPECT_GT(f.lifetimes[0], 65000);
  EXPECT_EQ(Find(h, "service:gpsStream.quorvalen", "(&(instance=base)(address=10.20.0.1))").texts.size(), 1u);
  EXPECT_TRUE(Find(h, "service:gpsStream.quorvalen", "(&(instance=aux))").texts.empty());
  // A search for a type also finds the types that go on with ':'.
  EXPECT_EQ(Find(h, "service:ethacc.quorvalen").texts.size(), 1u);

  f = Attrs(h, kClientUrl);
  EXPECT_EQ(f.texts, std::vector<std::string>{kClientAttrs});
  EXPECT_EQ(Attrs(h, kUrl, "port").texts, std::vector<std::string>{"(port=50560)"});

  f = FOUND{};
  ASSERT_EQ(SLPFindSrvTypes(h, "quorvalen", "", OnText, &f), SLP_OK);
  ASSERT_EQ(f.texts.size(), 1u);
  EXPECT_EQ(f.texts[0],
            "service:gpsStream.quorvalen,service:client.quorvalen,service:ethacc.quorvalen:0123:00001234:0000abcd:"
            "4d425ce7");

  SLPError cb = SLP_OK;
  EXPECT_EQ(SLPDereg(h, kUrl, OnReg, &cb), SLP_OK);
  EXPECT_EQ(cb, SLP_OK);
  EXPECT_TRUE(Find(h, "service:gpsStream.quorvalen").texts.empty());
  EXPECT_EQ(SLPDereg(h, kUrl, OnReg, &cb), SLP_INVALID_REGISTRATION);
  EXPECT_EQ(cb, SLP_INVALID_REGISTRATION);

  // Asking one agent by its address instead of the group.
  ASSERT_EQ(SLPAssociateIP(h, "10.20.0.1"), SLP_OK);
  EXPECT_EQ(Find(h, "service:client.quorvalen").texts, std::vector<std::string>{kClientUrl});
  ASSERT_EQ(SLPAssociateIP(h, "10.20.0.2"), SLP_OK);
  EXPECT_EQ(Find(h, "service:client.quorvalen").error, SLP_NETWORK_TIMED_OUT);
}

TEST_F(SlpNet, ThePythonPeerAndThisUnitFindEachOthersServices) {
  ASSERT_EQ(Register(h, kClientUrl, kClientAttrs), SLP_OK);
  const std::string theirs = "service:client.quorvalen://10.20.0.2:49152/base";
  const std::string theirAttrs =
      "(service=client),(instance=base),(address=10.20.0.2),(port=49152),(unitname=PY), (unitmodel=3), "
      "(macaddress=00:11:22:00:00:02),";
  python =
      NetStartUntil({"python3", NetSourceFile("tests/network/slp_peer.py"), "serve", "eth0", "20", theirs, theirAttrs},
                    peer, "ready");
  ASSERT_GT(python, 0);

  FOUND f = Find(h, "service:client.quorvalen");
  ASSERT_EQ(f.error, SLP_OK);
  std::sort(f.texts.begin(), f.texts.end());
  EXPECT_EQ(f.texts, (std::vector<std::string>{kClientUrl, theirs}));
  EXPECT_EQ(Attrs(h, theirs.c_str()).texts, std::vector<std::string>{theirAttrs});
  f = FOUND{};
  ASSERT_EQ(SLPFindSrvTypes(h, "*", nullptr, OnText, &f), SLP_OK);
  EXPECT_EQ(f.texts, std::vector<std::string>{"service:client.quorvalen"});

  const std::string seen = NetSlpPeer(peer, "find eth0 service:client.quorvalen");
  EXPECT_NE(seen.find(std::string("url ") + kClientUrl + "\n"), std::string::npos) << seen;
  EXPECT_NE(seen.find(std::string("attrs ") + kClientUrl + " " + kClientAttrs + "\n"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("malformed"), std::string::npos) << seen;
  EXPECT_EQ(NetSlpPeer(peer, "types eth0 quorvalen").find("types service:client.quorvalen\n"), 0u);
}

TEST_F(SlpNet, AnAnswerTooLongForADatagramComesWholeOverTcp) {
  std::string attrs = "(service=big),(instance=base)";
  for (int i = 0; attrs.size() < 3000; ++i) attrs += ",(key" + std::to_string(i) + "=" + std::string(40, 'v') + ")";
  const char *url = "service:big.quorvalen://10.20.0.1:1/base";
  ASSERT_EQ(Register(h, url, attrs.c_str()), SLP_OK);
  EXPECT_EQ(Attrs(h, url).texts, std::vector<std::string>{attrs});
}

TEST_F(SlpNet, BrokenAndForeignMessagesChangeNothing) {
  ASSERT_EQ(Register(h, kClientUrl, kClientAttrs), SLP_OK);
  // Datagrams that lie about their lengths, straight at the agent.
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(427);
  inet_pton(AF_INET, "10.20.0.1", &to.sin_addr);
  SLP_MESSAGE m;
  m.u8Function = SLP_FN_SRVRQST;
  m.serviceType = "service:client.quorvalen";
  const std::vector<U8> good = SLP_WIRE_Encode(m);
  std::vector<std::vector<U8>> bad = {{2, 1, 0, 0, 5}, good, good, good};
  bad[1][4] += 7;                  // length field beyond the datagram
  bad[2][12] = 0xFF;               // language tag length beyond it
  bad[3].resize(good.size() - 3);  // cut
  for (const std::vector<U8> &b : bad) sendto(fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
  close(fd);
  // A registration from another machine is refused.
  EXPECT_EQ(NetSlpPeer(peer, std::string("register 10.20.0.1 service:evil.quorvalen://10.20.0.2:1/x '(a=1)'")),
            "ack 14\n");
  EXPECT_TRUE(Find(h, "service:evil.quorvalen").texts.empty());
  EXPECT_EQ(Find(h, "service:client.quorvalen").texts, std::vector<std::string>{kClientUrl});
}

}  // namespace
