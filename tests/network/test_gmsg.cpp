// The message format: golden header and status bytes (also read by the Python
// peer), composing limits, reply tokens, addresses and the request records.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "network/gmsg.h"
#include "network_test_util.h"
#include "runtime/h_memory.h"

namespace {

// Joins header and body into the contiguous bytes a peer would read. The header goes through
// GMSG_vHeaderToWire, while the body is copied as it stands because pRawMsg already holds the
// encoded form. A message without a body has a null pRawMsg, so the copy is skipped at size 0.
std::vector<U8> Wire(const GMSG_INFO &info) {
  std::vector<U8> bytes(GMSG_HEADER_SIZE + info.pMsgHeader->u32MsgSize);
  GMSG_vHeaderToWire(info.pMsgHeader, bytes.data());
  if (info.pMsgHeader->u32MsgSize > 0) {
    std::memcpy(bytes.data() + GMSG_HEADER_SIZE, info.pRawMsg, info.pMsgHeader->u32MsgSize);
  }
  return bytes;
}

// The octets are copied in memory order, not shifted into a number, so the first octet stays at
// the lowest address whatever the host's byte order. The port is passed as a plain host number.
GMSG_ADDRESS Address(U8 a, U8 b, U8 c, U8 d, U32 port) {
  GMSG_ADDRESS address;
  U32 ip = 0;
  U8 octets[4] = {a, b, c, d};
  std::memcpy(&ip, octets, 4);
  GMSG_vMakeSocketAddress(&address, ip, port);
  return address;
}

TEST(GmsgTest, AStatusReplyIsNinetyTwoGoldenBytes) {
  // Only three members are set here, 4 + 4 + 8 bytes, yet the encoded body is 20 bytes: the
  // encoder puts a 4-byte version, 1, in front of them.
  GMSG_STATUS status{GMSG_STATUS_UNHANDLED, 0x190001, 0x1122334455667788ull};
  GMSG_ADDRESS src = Address(10, 0, 0, 1, 50752);
  GMSG_ADDRESS dst = Address(10, 0, 0, 2, 50753);
  GMSG_INFO info;
  ASSERT_TRUE(GMSG_bCompose(&info, &src, &dst, GMSG_ID_STATUS, &DT_GMSG_STATUS, &status, 0x1122334455667788ull, 7,
                            GMSG_FLAG_REPLY, FALSE, 0));
  std::vector<U8> wire = Wire(info);
  // Numbers are little-endian: port 50752 is 0xC640 and appears as 0x40, 0xC6. The IP octets keep
  // their reading order. The header takes 16 + 20 + 20 + 16 = 72 bytes and the body 20, which
  // gives the 92 checked below.
  const std::vector<U8> golden = {'G',  'M',  'S',  'G',  1,    0,    0,    0,    2,    0,
                                  0,    0,    20,   0,    0,    0,  // signature, id, flags, size
                                  0,    0,    0,    0,    10,   0,    0,    1,    0x40, 0xC6,
                                  0,    0,    0,    0,    0,    0,    0,    0,    0,    0,  // source
                                  0,    0,    0,    0,    10,   0,    0,    2,    0x41, 0xC6,
                                  0,    0,    0,    0,    0,    0,    0,    0,    0,    0,  // destination
                                  0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 7,    0,
                                  0,    0,    0,    0,    0,    0,  // tokens
                                  1,    0,    0,    0,    2,    0,    0,    0,    0x01, 0,
                                  0x19, 0,    0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
  EXPECT_EQ(wire.size(), 92u);
  EXPECT_EQ(wire, golden);
  // The peer prints decimals: 1638401 is 0x190001 and 1234605616436508552 is 0x1122334455667788,
  // so a swapped byte order on either side would show here.
  EXPECT_EQ(NetPeerDecode(wire),
            "id=1\nflags=2\nsize=20\nsrc=0:10.0.0.1:50752\ndst=0:10.0.0.2:50753\ntoken=1234605616436508552\n"
            "reply_token=7\nversion=1\nstatus=2\nrequest_id=1638401\nrequest_token=1234605616436508552\n");
  GMSG_bFree(&info);
}

TEST(GmsgTest, TheTestMessageOfAByteAndAWordIsReadByThePeer) {
  struct U8_U32 {
    U8 u8;
    U32 u32;
  } v{200, 70000};
  // The member list ends with a null pointer, and its order must match the struct, since values
  // are encoded in this order.
  const G_DATA_TYPE *const members[] = {&DT_UNSIGNED8, &DT_UNSIGNED32, nullptr};
  const G_DATA_TYPE t = DATATYPE_Standard("DT_U8_U32", G_DF_STRUCT, sizeof(v), members);
  GMSG_INFO info;
  ASSERT_TRUE(GMSG_bCompose(&info, nullptr, nullptr, GMSG_ID_TEST, &t, &v, 0, GMSG_NO_TOKEN, 0, FALSE, 0));
  // The values take 1 + 4 bytes without the struct's padding; the other 4 match the leading
  // version seen in the status body.
  EXPECT_EQ(info.pMsgHeader->u32MsgSize, 9u);
  std::string out = NetPeerDecode(Wire(info));
  EXPECT_NE(out.find("size=9\n"), std::string::npos) << out;
  EXPECT_NE(out.find("u8=200\nu32=70000\n"), std::string::npos) << out;
  GMSG_bFree(&info);
}

TEST(GmsgTest, TheLargestBodyComposesAndOneByteMoreDoesNot) {
  std::vector<U8> bytes(GMSG_MAX_BODY);
  for (int extra : {0, 1}) {
    SCOPED_TRACE(extra);
    // The count leaves out 4 bytes because the encoded buffer carries 4 bytes besides its data:
    // 262068 bytes of data make a body of 262072, the limit.
    C_BUFFER body{static_cast<int>(GMSG_MAX_BODY) - 4 + extra, bytes.data()};
    bytes.resize(GMSG_MAX_BODY + 1);
    // The resize can move the storage, so the pointer taken above has to be fetched again before
    // composing.
    body.pData = bytes.data();
    GMSG_INFO info;
    BOOLEAN ok = GMSG_bCompose(&info, nullptr, nullptr, GMSG_ID_TEST, &DT_BUFFER, &body, 0, GMSG_NO_TOKEN, 0, FALSE, 0);
    EXPECT_EQ(ok, extra == 0 ? TRUE : FALSE);
    if (ok) {
      EXPECT_EQ(info.pMsgHeader->u32MsgSize, 262072u);
      GMSG_bFree(&info);
    } else {
      // A refused compose leaves a null header, so there is nothing to free. The info was not
      // initialised here, so the call itself must have written that null.
      EXPECT_EQ(info.pMsgHeader, nullptr);
    }
  }
}

// A request composed with reply token 0 draws the next number from a counter that outlives the
// single message. The expected 1 and 2 therefore hold only if no request was composed earlier in
// the process; the tests above compose none.
TEST(GmsgTest, TheFirstRequestCarriesTokenOneAndPlainMessagesAllOnes) {
  GMSG_INFO plain, first, second;
  ASSERT_TRUE(GMSG_bCompose(&plain, nullptr, nullptr, GMSG_ID_TEST, nullptr, nullptr, 5, GMSG_NO_TOKEN, 0, FALSE, 0));
  ASSERT_TRUE(
      GMSG_bCompose(&first, nullptr, nullptr, GMSG_ID_TEST, nullptr, nullptr, 5, 0, GMSG_FLAG_REQUEST, FALSE, 0));
  ASSERT_TRUE(
      GMSG_bCompose(&second, nullptr, nullptr, GMSG_ID_TEST, nullptr, nullptr, 5, 0, GMSG_FLAG_REQUEST, FALSE, 0));
  EXPECT_EQ(plain.pMsgHeader->__u64ReplyToken, 0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(first.pMsgHeader->__u64ReplyToken, 1u);
  EXPECT_EQ(second.pMsgHeader->__u64ReplyToken, 2u);
  EXPECT_EQ(plain.pMsgHeader->u32MsgSize, 0u);
  EXPECT_EQ(plain.pRawMsg, nullptr);
  for (GMSG_INFO *p : {&plain, &first, &second}) GMSG_bFree(p);
}

TEST(GmsgTest, AddressesCompareByTypeAddressAndPortOnly) {
  GMSG_ADDRESS a = Address(10, 1, 2, 3, 80);
  GMSG_ADDRESS b = a;
  b.uAddr.Socket.u32Unused1 = 9;
  GMSG_ADDRESS other = Address(10, 1, 2, 3, 81);
  GMSG_ADDRESS queue = a;
  queue.MsgAddressType = 1;
  GMSG_ADDRESS zero = Address(0, 0, 0, 0, 0);
  GMSG_ADDRESS null{};
  EXPECT_TRUE(GMSG_bAddressEqual(&a, &b));
  EXPECT_FALSE(GMSG_bAddressEqual(&a, &other));
  // An address of type 1 does not even equal itself, so a comparison can succeed only for socket
  // addresses, which have type 0.
  EXPECT_FALSE(GMSG_bAddressEqual(&queue, &queue));
  EXPECT_TRUE(GMSG_bAddressEqual(&zero, &null));
}

TEST(GmsgTest, AHeaderWithoutTheSignatureOrShortIsRefused) {
  GMSG_HEADER h{};
  h.u32MsgSignature = GMSG_SIGNATURE;
  h.u32MsgId = 5;
  U8 wire[GMSG_HEADER_SIZE];
  GMSG_vHeaderToWire(&h, wire);
  GMSG_HEADER back{};
  EXPECT_TRUE(GMSG_bHeaderFromWire(wire, GMSG_HEADER_SIZE, &back));
  EXPECT_EQ(back.u32MsgId, 5u);
  EXPECT_FALSE(GMSG_bHeaderFromWire(wire, GMSG_HEADER_SIZE - 1, &back));
  // Byte 3 is the last letter of the signature; changing it alone must be enough for refusal.
  wire[3] = 'X';
  EXPECT_FALSE(GMSG_bHeaderFromWire(wire, GMSG_HEADER_SIZE, &back));
}

class GmsgRequestTest : public ::testing::Test {
 protected:
  GMSG_MAILBOX mailbox = Mailbox(nullptr);
  // Tests may end with requests still recorded, and this also runs after a failed ASSERT, so the
  // list is emptied here.
  void TearDown() override { GMSG_vDeleteAllRequests(&mailbox.MsgRequestInfo); }

  // Composes a request with token 42 and a fresh reply token, then records it in the mailbox. The
  // caller owns the returned message and frees it before TearDown clears the list, so the record
  // must not depend on it.
  GMSG_INFO Request(U32 value) {
    GMSG_STATUS body{value, 0, 0};
    GMSG_INFO info;
    EXPECT_TRUE(GMSG_bCompose(&info, nullptr, nullptr, GMSG_ID_TEST, &DT_GMSG_STATUS, &body, 42, 0, GMSG_FLAG_REQUEST,
                              FALSE, 0));
    EXPECT_TRUE(GMSG_bHandleRequests(&mailbox.MsgRequestInfo, &info));
    return info;
  }
};

TEST_F(GmsgRequestTest, ARequestExpiresAfterElevenToTwelveTicksAndIsReportedOnce) {
  GMSG_INFO info = Request(1);
  // The request is recorded just before the first tick, so it survives eleven and expires on the
  // twelfth. One recorded just before a tick waits little more than eleven full periods.
  for (int tick = 1; tick <= 11; ++tick) {
    GMSG_bMessageTimeout(&mailbox);
    EXPECT_EQ(GMSG_pFindExpiredRequest(&mailbox.MsgRequestInfo), nullptr) << tick;
  }
  GMSG_bMessageTimeout(&mailbox);
  GMSG_REQUEST_NODE *expired = GMSG_pFindExpiredRequest(&mailbox.MsgRequestInfo);
  ASSERT_NE(expired, nullptr);
  EXPECT_EQ(expired->MsgRequest.u64Token, 42u);
  // Finding an expired request marks it as reported, so a second search returns null.
  EXPECT_EQ(GMSG_pFindExpiredRequest(&mailbox.MsgRequestInfo), nullptr);
  GMSG_bFree(&info);
}

TEST_F(GmsgRequestTest, AMatchingReplyTakesTheRequestCopyAndAnUnmatchedOneIsStillDelivered) {
  GMSG_INFO request = Request(77);
  GMSG_INFO reply;
  ASSERT_TRUE(GMSG_bCompose(&reply, nullptr, nullptr, GMSG_ID_TEST, nullptr, nullptr, 42,
                            request.pMsgHeader->__u64ReplyToken, GMSG_FLAG_REPLY, FALSE, 0));
  // Compose builds an outgoing message; the flag makes it look like one that arrived.
  reply.bReceived = TRUE;
  EXPECT_TRUE(GMSG_bHandleReplies(&mailbox.MsgRequestInfo, &reply));
  EXPECT_TRUE(reply.bReply);
  ASSERT_NE(reply.pRequestMsg, nullptr);
  EXPECT_EQ(static_cast<GMSG_STATUS *>(reply.pRequestMsg)->u32MsgStatus, 77u);
  EXPECT_EQ(mailbox.MsgRequestInfo.pHead, nullptr);
  // The same reply again matches nothing.
  GMSG_INFO again = reply;
  // This is a shallow copy sharing the reply's pointers. Both fields are cleared so that the
  // checks show what this call does, and only the original is freed.
  again.bReply = FALSE;
  again.pRequestMsg = nullptr;
  EXPECT_FALSE(GMSG_bHandleReplies(&mailbox.MsgRequestInfo, &again));
  EXPECT_FALSE(again.bReply);
  GMSG_bFree(&reply);
  GMSG_bFree(&request);
}

TEST_F(GmsgRequestTest, ADuplicateTokenIsRefused) {
  GMSG_INFO info = Request(1);
  // The same message carries the same reply token, so the second attempt is refused and the list
  // keeps its single node.
  EXPECT_FALSE(GMSG_bHandleRequests(&mailbox.MsgRequestInfo, &info));
  ASSERT_NE(mailbox.MsgRequestInfo.pHead, nullptr);
  EXPECT_EQ(mailbox.MsgRequestInfo.pHead->pNext, nullptr);
  EXPECT_TRUE(GMSG_bDeleteRequestByToken(&mailbox.MsgRequestInfo, info.pMsgHeader->__u64ReplyToken));
  EXPECT_FALSE(GMSG_bDeleteRequestByToken(&mailbox.MsgRequestInfo, info.pMsgHeader->__u64ReplyToken));
  GMSG_bFree(&info);
}

}  // namespace
