// The serial channel client functions at their edges: a channel that does not
// exist, nothing to send, more than the transmit ring holds (from another task
// and from the serial task itself, the caller's priority restored), and the
// rate a released channel is left at.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "LSVC/l_mbox.h"
#include "LSVC/l_queue.h"
#include "LSVC/l_task.h"
#include "Platform/dd_uart.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "nmea/t_nmea.h"
#include "nmea/u_uart.h"
#include "runtime/h_memory.h"
#include "t_uart_private.h"
#include "test_tasks.h"

namespace {

constexpr TASK UART = 2, CALLER = 26;
constexpr U8 PORT = 2;

class UartClient : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    uarttask::vResetState();
    uarttask::s_bInitPeriod = FALSE;
    fd_ = open("/dev/null", O_RDWR);
    uart_info[PORT].dev_handle = fd_;
    uart_info[PORT].xmit_enable = TRUE;
    while (RTXCMSG *p = L_MBOX_Receive(M_COM1A)) H_MEMORY_vFree(p);
    L_QUEUE_Purge(T_UART_nGetQueue(PORT, TRUE));
  }
  void TearDown() override {
    uart_info[PORT].dev_handle = 0;
    close(fd_);
    uarttask::vResetState();
  }
  static void Publish() {
    H_DATABASE_bUpdateEverythingU32(FCID("TURT"), M_COM1A, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  }
  static int Mailed() {
    int n = 0;
    while (RTXCMSG *p = L_MBOX_Receive(M_COM1A)) {
      T_UART_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
      ++n;
    }
    return n;
  }
  int fd_ = -1;
};

}  // namespace

TEST_F(UartClient, ChannelAboveThreeOrNoSerialTaskSendsNothing) {
  EXPECT_FALSE(U_UART_bAllocateChannel(0));  // 'TURT' not published yet
  EXPECT_EQ(Mailed(), 0);
  Publish();
  EXPECT_FALSE(U_UART_bAllocateChannel(4));
  EXPECT_FALSE(U_UART_bRegisterForChannel(4, '$', 1));
  EXPECT_FALSE(U_UART_bReleaseChannel(4, TRUE));
  EXPECT_FALSE(U_UART_bChangeBaudRate(4, 4800));
  EXPECT_FALSE(U_UART_bTransmitData(4, "x", 1));
  EXPECT_EQ(Mailed(), 0);
  EXPECT_TRUE(U_UART_bAllocateChannel(3));
  EXPECT_EQ(Mailed(), 1);
}

// Released with the 4800 flag the channel stays at 4800; without it, it goes
// back to its own rate.
TEST_F(UartClient, ReleaseLeavesTheChannelAtItsRate) {
  Publish();
  struct Case {
    BOOLEAN b4800;
    U32 rate;
  } cases[] = {{TRUE, 4800}, {FALSE, 115200}};
  for (const Case &c : cases) {
    TEST_s32StartTask(CALLER, [&] {
      U_UART_bAllocateChannel(1);
      U_UART_bChangeBaudRate(1, 9600);
      U_UART_bReleaseChannel(1, c.b4800);
    });
    ASSERT_TRUE(TEST_bWaitTaskEnded(CALLER));
    EXPECT_EQ(Mailed(), 3);
    EXPECT_FALSE(T_UART_bChannelIsOwned(1));
    EXPECT_EQ(uarttask::s_sControl[1].u32CurrentBaudrate, c.rate);
  }
}

TEST_F(UartClient, TransmitsAnyAmountWithThePriorityRestored) {
  const std::string big(3 * 128 + 17, 'A');  // the channel's transmit ring holds 128
  const int queue = T_UART_nGetQueue(PORT, TRUE);
  std::atomic<bool> done{false};
  // The serial task's stand-in empties the ring while the caller fills it.
  std::thread drain([&] {
    while (!done.load()) {
      T_UART_vHandleTransmit(PORT);
      std::this_thread::yield();
    }
  });
  S32 before = 0, afterNone = 0, afterBig = 0;
  BOOLEAN noneSent = FALSE, bigSent = FALSE;
  TEST_s32StartTask(CALLER, [&] {
    before = L_TASK_GetPriority(0);
    noneSent = U_UART_bTransmitData(PORT, big.data(), 0);
    afterNone = L_TASK_GetPriority(0);
    bigSent = U_UART_bTransmitData(PORT, big.data(), static_cast<int>(big.size()));
    afterBig = L_TASK_GetPriority(0);
  });
  ASSERT_TRUE(TEST_bWaitTaskEnded(CALLER));
  done = true;
  drain.join();
  EXPECT_TRUE(noneSent);
  EXPECT_TRUE(bigSent);
  EXPECT_EQ(afterNone, before);
  EXPECT_EQ(afterBig, before);

  // The serial task itself moves the bytes out as the ring fills.
  L_QUEUE_Purge(queue);
  TEST_s32StartTask(UART, [&] {
    before = L_TASK_GetPriority(0);
    bigSent = U_UART_bTransmitData(PORT, big.data(), static_cast<int>(big.size()));
    afterBig = L_TASK_GetPriority(0);
  });
  ASSERT_TRUE(TEST_bWaitTaskEnded(UART));
  EXPECT_TRUE(bigSent);
  EXPECT_EQ(afterBig, before);
  EXPECT_LE(L_QUEUE_Inquire(queue), 128);
}
