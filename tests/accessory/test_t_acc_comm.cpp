// The accessory bus task against simulated accessories: one exchange per
// request, the receiver's handling of faulty and noisy replies, the outcomes
// and the pauses, all on the simulated clock. pymodbus's ASCII framer checks
// every frame of both directions independently.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "LSVC/l_queue.h"
#include "acc_sim.h"
#include "accessory/u_accessory.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "oracle_tool.h"
#include "runtime/h_memory.h"
#include "t_acc_comm_private.h"

namespace {

constexpr QUEUE RX_QUEUE = 4;

class AccComm : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    acccomm::vResetState();
    L_QUEUE_Purge(RX_QUEUE);
    for (MBOX b : {M_ACC_COMM, M_ACC_REPLY})
      while (RTXCMSG *p = L_MBOX_Receive(b)) H_MEMORY_vFree(p);
    sim_.AddAccessory(1, 0x0101, "SKYVANE");
    sim_.AddAccessory(3, 0x0303, "MESHLANE", 0x0004);
    sim_.Install();
  }
  void TearDown() override {
    AccessorySim::Uninstall();
    L_QUEUE_Purge(RX_QUEUE);
  }

  // A read through the client function and the bus task's mailbox; the
  // completed request as it comes back.
  MSG_SEND_2_ACCESSORY *Read(U8 address, U16 start, int count) {
    U_ACCESSORY_vSendReceiveMessage(1, 2, M_ACC_COMM, M_ACC_REPLY, start, count, address);
    return Serve();
  }
  static MSG_SEND_2_ACCESSORY *Serve() {
    RTXCMSG *p = L_MBOX_Receive(M_ACC_COMM);
    EXPECT_NE(p, nullptr);
    if (p == nullptr) return nullptr;
    T_ACC_COMM_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
    return reinterpret_cast<MSG_SEND_2_ACCESSORY *>(L_MBOX_Receive(M_ACC_REPLY));
  }
  // A request the caller filled itself, served; the message comes back.
  static MSG_SEND_2_ACCESSORY *Own(U8 *tx, U32 txCount, U8 *rx, U32 rxCount) {
    auto *m = static_cast<MSG_SEND_2_ACCESSORY *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SEND_2_ACCESSORY)));
    m->pu8Transmit = tx;
    m->u32TxCount = txCount;
    m->pu8Receive = rx;
    m->u32RxCount = rxCount;
    U_ACCESSORY_vSend2Accessory(m, M_ACC_COMM, M_ACC_REPLY);
    return Serve();
  }
  static void Free(MSG_SEND_2_ACCESSORY *m) {
    H_MEMORY_vFree(m->pu8Transmit);
    H_MEMORY_vFree(m);
  }
  static std::vector<U8> Bytes(const MSG_SEND_2_ACCESSORY *m, U32 n) {
    return std::vector<U8>(m->pu8Receive, m->pu8Receive + n);
  }
  static void Feed(const std::string &s) {
    for (char c : s) {
      const U16 e = static_cast<U8>(c);
      L_QUEUE_Put(RX_QUEUE, &e);
    }
  }

  AccessorySim sim_;
};

}  // namespace

TEST_F(AccComm, GoodReadGivesTheRegistersAndTheirCheck) {
  MSG_SEND_2_ACCESSORY *m = Read(3, 3, 2);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->error, ERROR_NO_ERROR);
  EXPECT_TRUE(U_ACCESSORY_bTransmitGood(m));
  EXPECT_EQ(Bytes(m, 8), (std::vector<U8>{3, 3, 4, 0, 3, 0, 4, 0xEF}));
  EXPECT_EQ(U_ACCESSORY_vExtractRegister(m->pu8Receive, 1), 4);
  EXPECT_EQ(m->private1, 1u);
  EXPECT_EQ(m->private2, 2u);
  ASSERT_EQ(sim_.heard.size(), 1u);
  EXPECT_EQ(sim_.heard[0], ":030300030002F5\r\n");
  EXPECT_EQ(sim_.sleeps, (std::vector<S32>{5}));
  Free(m);
}

// The exchange outcomes against the accessory's faults, one request each.
TEST_F(AccComm, FaultyRepliesTable) {
  struct Case {
    const char *name;
    SIM_FAULT fault;
    U8 address;
    int count;
    ACC_COMM_ERROR error;
    BOOLEAN good;
    bool pause;
  } cases[] = {
      {"good", SIM_FAULT::NONE, 1, 14, ERROR_NO_ERROR, TRUE, true},
      {"bad check", SIM_FAULT::BAD_LRC, 1, 2, ERROR_LRC, FALSE, true},
      {"lower case", SIM_FAULT::LOWER_CASE, 1, 4, ERROR_NO_ERROR, TRUE, true},
      {"address 5 for 3", SIM_FAULT::OTHER_ADDRESS, 3, 1, ERROR_TIMEOUT, FALSE, false},
      {"byte count 0", SIM_FAULT::ZERO_COUNT, 1, 1, ERROR_TIMEOUT, FALSE, false},
      {"':' mid-reply", SIM_FAULT::RESTART, 1, 4, ERROR_NO_ERROR, TRUE, true},
      {"exception", SIM_FAULT::EXCEPTION, 1, 1, ERROR_NO_ERROR, FALSE, true},
      {"noise first", SIM_FAULT::NOISE_FIRST, 1, 4, ERROR_NO_ERROR, TRUE, true},
      {"silent", SIM_FAULT::SILENT, 1, 1, ERROR_TIMEOUT, FALSE, false},
      {"nobody there", SIM_FAULT::NONE, 9, 1, ERROR_TIMEOUT, FALSE, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    sim_.faults = {c.fault};
    sim_.sleeps.clear();
    const U32 u32Before = sim_.u32NowMs;
    MSG_SEND_2_ACCESSORY *m = Read(c.address, 0, c.count);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->error, c.error);
    EXPECT_EQ(U_ACCESSORY_bTransmitGood(m), c.good);
    EXPECT_EQ(sim_.sleeps, c.pause ? std::vector<S32>{ACC_COMM_PAUSE_MS} : std::vector<S32>{});
    if (c.error == ERROR_TIMEOUT) {
      EXPECT_GE(sim_.u32NowMs - u32Before, 40u);
    }
    if (c.fault == SIM_FAULT::BAD_LRC) {
      // The converted bytes are kept: the registers and the spoilt check.
      const std::vector<U8> want = sim_.Answer({1, 3, 0, 0, 0, 2});
      EXPECT_EQ(Bytes(m, 7), (std::vector<U8>(want.begin(), want.end())));
    }
    if (c.fault == SIM_FAULT::EXCEPTION) {
      EXPECT_EQ(Bytes(m, 3), (std::vector<U8>{1, 0x83, 2}));
    }
    if (c.good) {
      EXPECT_EQ(U_ACCESSORY_vExtractRegister(m->pu8Receive, 3), c.address);
    }
    Free(m);
  }
}

// A reply from another address must not be taken for the next request's
// answer, though it overwrote nothing the caller needs.
TEST_F(AccComm, WrongAddressReplyNeverTouchesTheRequest) {
  sim_.faults = {SIM_FAULT::OTHER_ADDRESS};
  MSG_SEND_2_ACCESSORY *m = Read(3, 0, 1);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->error, ERROR_TIMEOUT);
  EXPECT_EQ(m->pu8Transmit[0], 3);  // the request's address is still there
  // The same message sent again reaches address 3 and gets its answer.
  U_ACCESSORY_vSend2Accessory(m, M_ACC_COMM, M_ACC_REPLY);
  m = Serve();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->error, ERROR_NO_ERROR);
  EXPECT_EQ(sim_.heard[0], sim_.heard[1]);
  Free(m);

  // An address-5 frame left in the ring, then address 3's: the first is skipped.
  sim_.faults = {SIM_FAULT::SILENT};
  Feed(AccessorySim::Frame({5, 3, 2, 0, 5}));
  Feed(AccessorySim::Frame({3, 3, 2, 0, 3}));
  m = Read(3, 3, 1);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->error, ERROR_NO_ERROR);
  EXPECT_EQ(U_ACCESSORY_vExtractRegister(m->pu8Receive, 0), 3);
  Free(m);
}

// A late answer to an earlier request that timed out, still in the ring, is
// passed over for this request's own: otherwise every later request would
// get the answer of the one before it.
TEST_F(AccComm, LateReplyToAnEarlierRequestIsNotTakenForThisOne) {
  const std::vector<U8> stale[] = {
      {3, 0x10, 0, 32, 0, 1},       // a write's echo
      {3, 3, 2, 0, 9},              // a read of one register
      {3, 3, 6, 0, 9, 0, 9, 0, 9},  // a read of three
  };
  for (const std::vector<U8> &f : stale) {
    SCOPED_TRACE(AccessorySim::Frame(f));
    sim_.faults = {SIM_FAULT::SILENT};
    Feed(AccessorySim::Frame(f));
    Feed(AccessorySim::Frame({3, 3, 4, 0, 3, 0, 4}));
    MSG_SEND_2_ACCESSORY *m = Read(3, 3, 2);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->error, ERROR_NO_ERROR);
    EXPECT_EQ(U_ACCESSORY_vExtractRegister(m->pu8Receive, 0), 3);
    EXPECT_EQ(U_ACCESSORY_vExtractRegister(m->pu8Receive, 1), 4);
    Free(m);
  }
  // A write of register 32 takes neither a read's answer nor the echo of
  // register 33, but its own echo, or an exception.
  for (U8 u8Function : {U8{0x10}, U8{0x90}}) {
    sim_.faults = {SIM_FAULT::SILENT};
    Feed(AccessorySim::Frame({3, 3, 2, 0, 9}));
    Feed(AccessorySim::Frame({3, 0x10, 0, 33, 0, 1}));
    Feed(AccessorySim::Frame(u8Function == 0x10 ? std::vector<U8>{3, 0x10, 0, 32, 0, 1} : std::vector<U8>{3, 0x90, 2}));
    auto *tx = static_cast<U8 *>(H_MEMORY_pvCalloc(1, 16));
    const U8 write[] = {3, 0x10, 0, 32, 0, 1, 2, 0, 5};
    std::memcpy(tx, write, sizeof write);
    MSG_SEND_2_ACCESSORY *m = Own(tx, sizeof write, tx, 16);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->error, ERROR_NO_ERROR);
    EXPECT_EQ(tx[1], u8Function);
    if (u8Function == 0x10) {
      EXPECT_EQ(tx[3], 32);
    }
    Free(m);
  }
}

TEST_F(AccComm, ReplyTooLongForTheBufferLeavesItUntouched) {
  U8 request[6] = {1, 3, 0, 0, 0, 2};
  U8 reply[8];
  std::memset(reply, 0xEE, sizeof reply);
  MSG_SEND_2_ACCESSORY *m = Own(request, 6, reply, 7);  // the 2-register reply needs 8
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->error, ERROR_OVERRUN_ON_CONVERT);
  for (U8 b : reply) EXPECT_EQ(b, 0xEE);
  EXPECT_EQ(sim_.sleeps, (std::vector<S32>{ACC_COMM_PAUSE_MS}));
  H_MEMORY_vFree(m);
}

TEST_F(AccComm, RequestsTheLineCannotCarryAreNotSent) {
  std::vector<U8> big(ACC_MAX_REQUEST_BYTES + 1, 0);
  big[0] = 1;
  for (U32 n : {0u, ACC_MAX_REQUEST_BYTES + 1}) {
    MSG_SEND_2_ACCESSORY *m = Own(big.data(), n, big.data(), static_cast<U32>(big.size()));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->error, ERROR_NOT_SENT);
    H_MEMORY_vFree(m);
  }
  EXPECT_TRUE(sim_.heard.empty());
  EXPECT_TRUE(sim_.sleeps.empty());
  // The longest request that fits goes out whole: 2 x 253 + 5 characters.
  MSG_SEND_2_ACCESSORY *m = Own(big.data(), ACC_MAX_REQUEST_BYTES, big.data(), static_cast<U32>(big.size()));
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(sim_.heard.size(), 1u);
  EXPECT_EQ(sim_.heard[0].size(), 2 * ACC_MAX_REQUEST_BYTES + 5);
  H_MEMORY_vFree(m);
}

TEST_F(AccComm, ChatteringLineEndsTheExchangeAfterOneSecond) {
  sim_.faults = {SIM_FAULT::CHATTER};
  MSG_SEND_2_ACCESSORY *m = Read(1, 0, 1);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->error, ERROR_TIMEOUT);
  EXPECT_GE(sim_.u32NowMs, ACC_COMM_EXCHANGE_MS);
  EXPECT_LT(sim_.u32NowMs, ACC_COMM_EXCHANGE_MS + 50);
  EXPECT_TRUE(sim_.sleeps.empty());
  Free(m);
  L_QUEUE_Purge(RX_QUEUE);
  // The next request is served as usual.
  m = Read(1, 0, 1);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->error, ERROR_NO_ERROR);
  Free(m);
}

TEST_F(AccComm, ReceiverStatesAndDroppedFrames) {
  ACC_COMM_ERROR outcome = ERROR_NOT_SENT;
  auto feed = [&](const std::string &s) {
    bool done = false;
    for (char c : s) done = T_ACC_COMM_bRxChar(static_cast<U16>(0x4100 | static_cast<U8>(c)), &outcome) || done;
    return done;
  };
  // Only the low byte of a ring entry counts.
  EXPECT_TRUE(feed(":0110000400019A\r\n"));
  EXPECT_EQ(outcome, ERROR_NO_ERROR);
  EXPECT_EQ(acccomm::s_rx.u8Unit, 1);
  EXPECT_EQ(acccomm::s_rx.u8Function, 0x10);
  // Dropped: an unknown function, a byte count above 250, a stray CR, a
  // hexadecimal digit where the CR belongs.
  for (const char *bad : {":0105000400019A\r\n", ":0103FB00\r\n", ":0103\r02AAAA00\r\n", ":010302AAAA000\r\n"})
    EXPECT_FALSE(feed(bad)) << bad;
  // A byte count of 250 is the longest accepted: 509 characters of text.
  std::string longest = ":0103FA" + std::string(500, '0') + "00\r\n";
  EXPECT_TRUE(feed(longest));
  EXPECT_EQ(acccomm::s_rx.u32Pos, 509u);
  // A receiver in no defined state ends the exchange at the next digit.
  acccomm::s_rx.state = static_cast<RECEIVE_STATE>(77);
  EXPECT_TRUE(feed("7"));
  EXPECT_EQ(outcome, ERROR_INTERNAL_ERROR);
  EXPECT_EQ(acccomm::s_rx.state, RECEIVING_HEADER);
}

TEST_F(AccComm, ShutDownReleasesTheChannelAndServingGoesOn) {
  auto *p = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
  p->Cmd = CMD_ID_SHUTDOWN;
  T_ACC_COMM_vHandleMessage(p);  // no serial task published: the release is simply not sent
  MSG_SEND_2_ACCESSORY *m = Read(1, 4, 1);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->error, ERROR_NO_ERROR);
  Free(m);
}

// Every request the unit sent and every reply the simulator gave, decoded by
// pymodbus: function 3 reads with the right fields, function 16 writes, and
// the exception reply.
TEST_F(AccComm, PymodbusDecodesBothDirections) {
  std::string lines;
  for (U8 address = 30; address >= 1; --address) {
    MSG_SEND_2_ACCESSORY *m = Read(address, 0, 14);
    ASSERT_NE(m, nullptr);
    Free(m);
  }
  U8 *frame = U_ACCESSORY_pu8GetTxMessageBuffer(2, 3);
  frame[3] = 4;
  U_ACCESSORY_vInsertRegister(frame, 0, 0);
  U_ACCESSORY_vInsertRegister(frame, 1, 0xA5A5);
  U_ACCESSORY_vSendTransmitMessage(frame, 0, 0, M_ACC_COMM, M_ACC_REPLY);
  MSG_SEND_2_ACCESSORY *m = Serve();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(U_ACCESSORY_bTransmitGood(m));
  Free(m);
  ASSERT_EQ(sim_.heard.size(), 31u);
  for (const std::string &h : sim_.heard) lines += "REQ " + h.substr(0, h.size() - 2) + "\n";
  const std::vector<U8> identity = sim_.Answer({1, 3, 0, 0, 0, 14});
  const std::string reply = AccessorySim::Frame(identity);
  lines += "RSP " + reply.substr(0, reply.size() - 2) + "\n";
  const std::string exception = AccessorySim::Frame({1, 0x83, 2});
  lines += "RSP " + exception.substr(0, exception.size() - 2) + "\n";
  const std::string source = getenv("VELMAR_SOURCE_DIR") ? getenv("VELMAR_SOURCE_DIR") : ".";
  const auto rows = RunOracleTool("/usr/bin/python3 " + source + "/tests/accessory/modbus_oracle.py", lines);
  ASSERT_EQ(rows.size(), 33u);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(rows[i], (std::vector<double>{3, 30.0 - i, 0, 14})) << i;
  EXPECT_EQ(rows[30], (std::vector<double>{16, 3, 4, 0, 0xA5A5}));
  ASSERT_EQ(rows[31].size(), 16u);
  EXPECT_EQ(rows[31][0], 3);
  EXPECT_EQ(rows[31][1], 1);
  EXPECT_EQ(rows[31][2], 0x0101);
  EXPECT_EQ(rows[32], (std::vector<double>{0x83, 1, 2}));
}
