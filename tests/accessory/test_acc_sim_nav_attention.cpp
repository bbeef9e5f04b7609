// The simulated link's attention words as a unit reading one navigation block
// an attention sees them: blocks still pending after one is cleared raise the
// common attention again, and a link with none pending stays quiet.
#include <gtest/gtest.h>

#include <vector>

#include "acc_sim.h"

namespace {

constexpr U8 kLink = 3;

std::vector<U8> Write(GatewayPeer &peer, int unit, unsigned reg, const std::vector<U16> &values) {
  std::vector<U8> r = {kLink, 0x10, static_cast<U8>(reg >> 8), static_cast<U8>(reg), 0,
                       static_cast<U8>(values.size()), static_cast<U8>(2 * values.size())};
  for (U16 v : values) r.push_back(static_cast<U8>(v >> 8)), r.push_back(static_cast<U8>(v));
  return peer.Answer(unit, r);
}

U16 Read(GatewayPeer &peer, int unit, unsigned reg) {
  const std::vector<U8> a = peer.Answer(unit, {kLink, 0x03, static_cast<U8>(reg >> 8), static_cast<U8>(reg), 0, 1});
  return a.size() >= 5 ? static_cast<U16>(a[3] << 8 | a[4]) : 0xDEAD;
}

TEST(LinkSimAttention, BlocksStillPendingRaiseTheAttentionAgain) {
  GatewayPeer peer;
  // Unit 0 writes a navigation command and a new route of no points (its
  // header, message 0, and its status message, 1 of 1): unit 1 has both bits
  // and the common attention.
  Write(peer, 0, 368, {6});
  std::vector<U16> header = {0, 1, 0, 0, 0, 0, 2000, 0x5254, 0x3031};
  header.resize(17, 0);
  Write(peer, 0, 384, header);
  Write(peer, 0, 385, {1, 1, 0, 0, 0, 0, 0});
  ASSERT_EQ(Read(peer, 1, 70), 0x8100);
  ASSERT_NE(Read(peer, 1, 4) & 1, 0);

  // The attention handled: the common word cleared, the command read and its
  // bit cleared; the route's bit is news again.
  Write(peer, 1, 4, {0xFFFF});
  EXPECT_EQ(Read(peer, 1, 4), 0);
  Write(peer, 1, 70, {0x8000});
  EXPECT_EQ(Read(peer, 1, 70), 0x0100);
  EXPECT_NE(Read(peer, 1, 4) & 1, 0) << "the route waits without an attention";

  // The last bit cleared: nothing more to raise.
  Write(peer, 1, 4, {0xFFFF});
  Write(peer, 1, 70, {0x0100});
  EXPECT_EQ(Read(peer, 1, 70), 0);
  EXPECT_EQ(Read(peer, 1, 4), 0);
  EXPECT_EQ(Read(peer, 0, 4), 0) << "the writer's own attention";
}

}  // namespace
