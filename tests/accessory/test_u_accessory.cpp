// Register frames as drivers build and read them: the request layouts, the
// big-endian register values whatever the host's byte order, the check byte
// and the hexadecimal helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "accessory/u_accessory.h"
#include "accessory/u_hex.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "t_acc_comm_private.h"

namespace {

std::string Text(const std::vector<U8> &bytes) {
  U8 text[ACC_COMM_TEXT_SIZE];
  const U32 n = T_ACC_COMM_u32FormatTx(bytes.data(), static_cast<U32>(bytes.size()), text);
  return std::string(reinterpret_cast<const char *>(text), n);
}

MSG_SEND_2_ACCESSORY *Sent() {
  return reinterpret_cast<MSG_SEND_2_ACCESSORY *>(L_MBOX_Receive(M_ACC_COMM));
}

void Free(MSG_SEND_2_ACCESSORY *m) {
  H_MEMORY_vFree(m->pu8Transmit);
  H_MEMORY_vFree(m);
}

}  // namespace

TEST(AccessoryFrames, GoldenRequestTexts) {
  struct Case {
    std::vector<U8> bytes;
    const char *text;
  } cases[] = {
      {{0x01, 0x03, 0x00, 0x04, 0x00, 0x01}, ":010300040001F7\r\n"},  // one register of address 1 from 4
      {{0x1E, 0x03, 0x00, 0x00, 0x00, 0x0E}, ":1E030000000ED1\r\n"},  // identity poll of address 30
      // 0xA5 written to the reset register of address 3: the bytes sum to 0xC2.
      {{0x03, 0x10, 0x00, 0x07, 0x00, 0x01, 0x02, 0x00, 0xA5}, ":0310000700010200A53E\r\n"},
      {{0xFF}, ":FF01\r\n"},
  };
  for (const Case &c : cases) EXPECT_EQ(Text(c.bytes), c.text);
  EXPECT_EQ(Text({0x01, 0x03, 0x00, 0x04, 0x00, 0x01}).size(), 17u);
}

TEST(AccessoryFrames, LrcIsTheTwosComplementOfTheSum) {
  const U8 read[] = {0x01, 0x03, 0x00, 0x04, 0x00, 0x01};
  EXPECT_EQ(U_ACCESSORY_u32CalculateLRC(read, 6), 0xFFFFFFF7u);
  EXPECT_EQ(T_ACC_COMM_u8CalculateLRC(read, 6), 0xF7);
  EXPECT_EQ(U_ACCESSORY_u32CalculateLRC(read, 0), 0u);
  const U8 wraps[] = {0xFF, 0xFF, 0x02};  // 0x200: the frame byte is 0
  EXPECT_EQ(U_ACCESSORY_u32CalculateLRC(wraps, 3), 0xFFFFFE00u);
  EXPECT_EQ(T_ACC_COMM_u8CalculateLRC(wraps, 3), 0x00);
}

TEST(AccessoryFrames, RegisterValuesAreBigEndianOnTheBus) {
  U8 *frame = U_ACCESSORY_pu8GetTxMessageBuffer(4, 3);
  const std::vector<U8> header(frame, frame + 7);
  EXPECT_EQ(header, (std::vector<U8>{3, 0x10, 0, 0, 0, 4, 8}));
  U_ACCESSORY_vInsertRegister32(frame, 0, 0x12345678u);
  EXPECT_EQ(std::vector<U8>(frame + 7, frame + 11), (std::vector<U8>{0x12, 0x34, 0x56, 0x78}));
  U_ACCESSORY_vInsertRegister(frame, 2, 0xBEEF);
  EXPECT_EQ(std::vector<U8>(frame + 11, frame + 13), (std::vector<U8>{0xBE, 0xEF}));
  const float one = 1.0f;
  U_ACCESSORY_vInsertRegisterFloat(frame, 3, &one);  // the last register and beyond it: the buffer's 2 spare bytes
  EXPECT_EQ(std::vector<U8>(frame + 13, frame + 17), (std::vector<U8>{0x3F, 0x80, 0x00, 0x00}));
  const U8 le[] = {0x34, 0x12, 0x78, 0x56};
  U_ACCESSORY_vStuffBuffer(frame, le, 0, 2, DESTINATION_LITTLE_ENDIAN);
  EXPECT_EQ(std::vector<U8>(frame + 7, frame + 11), (std::vector<U8>{0x12, 0x34, 0x56, 0x78}));
  U_ACCESSORY_vStuffBuffer(frame, le, 2, 2, DESTINATION_BIG_ENDIAN);
  EXPECT_EQ(std::vector<U8>(frame + 11, frame + 15), (std::vector<U8>{0x34, 0x12, 0x78, 0x56}));
  H_MEMORY_vFree(frame);

  // A reply: address, function, byte count, then the registers.
  const U8 reply[] = {1, 3, 8, 0x3F, 0x80, 0x00, 0x00, 0x12, 0x34, 0xC0, 0x49, 0};
  EXPECT_FLOAT_EQ(U_ACCESSORY_vExtractRegisterFloat(reply, 0), 1.0f);
  EXPECT_EQ(U_ACCESSORY_vExtractRegister(reply, 2), 0x1234);
  EXPECT_EQ(U_ACCESSORY_vExtractRegister32(reply, 1), 0x00001234u);
  EXPECT_EQ(U_ACCESSORY_vExtractRegister32(reply, 2), 0x1234C049u);
}

TEST(AccessoryFrames, HexRoundTripsEveryByteAndReadsEitherCase) {
  std::vector<U8> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<U8>(i);
  std::vector<U8> text(512), back(256);
  U_HEX_v2ASCII(all.data(), text.data(), 256);
  EXPECT_EQ(std::string(text.begin(), text.begin() + 6), "000102");
  EXPECT_EQ(std::string(text.end() - 4, text.end()), "FEFF");
  U_HEX_v2Hex(text.data(), back.data(), 256);
  EXPECT_EQ(back, all);
  const U8 lower[] = "a5fF0b";
  U8 out[3];
  U_HEX_v2Hex(lower, out, 3);
  EXPECT_EQ(std::vector<U8>(out, out + 3), (std::vector<U8>{0xA5, 0xFF, 0x0B}));
}

class AccessoryRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    while (RTXCMSG *p = L_MBOX_Receive(M_ACC_COMM)) H_MEMORY_vFree(p);
  }
};

TEST_F(AccessoryRequests, ReadRequestSharesOneBufferForRequestAndReply) {
  U_ACCESSORY_vSendReceiveMessage(7, 9, M_ACC_COMM, M_ACC_REPLY, 4, 1, 1);
  MSG_SEND_2_ACCESSORY *m = Sent();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->header.Cmd, CMD_ID_SEND_2_ACCESSORY);
  EXPECT_EQ(m->header.msghdr.MsgPriority, NORMAL_PRIORITY);
  EXPECT_EQ(m->pu8Transmit, m->pu8Receive);
  EXPECT_EQ(m->u32TxCount, 6u);
  EXPECT_EQ(m->u32RxCount, 9u);  // one register: the 6-byte reply fits
  EXPECT_EQ(m->error, ERROR_NO_ERROR);
  EXPECT_EQ(m->replyMailbox, M_ACC_REPLY);
  EXPECT_EQ(m->private1, 7u);
  EXPECT_EQ(m->private2, 9u);
  EXPECT_EQ(std::vector<U8>(m->pu8Transmit, m->pu8Transmit + 6), (std::vector<U8>{1, 3, 0, 4, 0, 1}));
  Free(m);

  U_ACCESSORY_vSendReceiveMessage(1, 0, M_ACC_COMM, M_ACC_REPLY, 0, 14, 30);
  m = Sent();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->u32RxCount, 35u);
  EXPECT_EQ(Text(std::vector<U8>(m->pu8Transmit, m->pu8Transmit + m->u32TxCount)), ":1E030000000ED1\r\n");
  Free(m);
}

TEST_F(AccessoryRequests, WriteRequestCountsTheFrameItself) {
  U8 *frame = U_ACCESSORY_pu8GetTxMessageBuffer(1, 3);
  frame[3] = REG_RESET;
  U_ACCESSORY_vInsertRegister(frame, 0, ACC_RESET_VALUE);
  U_ACCESSORY_vSendTransmitMessage(frame, 5, 6, M_ACC_COMM, M_ACC_REPLY);
  MSG_SEND_2_ACCESSORY *m = Sent();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->pu8Transmit, frame);
  EXPECT_EQ(m->u32TxCount, 9u);
  EXPECT_EQ(m->u32RxCount, 9u);
  EXPECT_EQ(Text(std::vector<U8>(frame, frame + 9)), ":0310000700010200A53E\r\n");
  Free(m);
}

TEST(AccessoryReplies, TransmitGoodOnlyForACompleteNonExceptionReply) {
  U8 reply[4] = {1, 0x10, 0, 0};
  MSG_SEND_2_ACCESSORY m{};
  m.pu8Receive = reply;
  struct Case {
    ACC_COMM_ERROR error;
    U8 function;
    BOOLEAN good;
  } cases[] = {
      {ERROR_NO_ERROR, 0x10, TRUE}, {ERROR_NO_ERROR, 0x03, TRUE},  {ERROR_NO_ERROR, 0x90, FALSE},
      {ERROR_NO_ERROR, 0x83, FALSE}, {ERROR_LRC, 0x03, FALSE},     {ERROR_TIMEOUT, 0x03, FALSE},
      {ERROR_OVERRUN_ON_CONVERT, 0x03, FALSE}, {ERROR_NOT_SENT, 0x03, FALSE},
  };
  for (const Case &c : cases) {
    m.error = c.error;
    reply[1] = c.function;
    EXPECT_EQ(U_ACCESSORY_bTransmitGood(&m), c.good) << c.error << " " << int(c.function);
  }
}
