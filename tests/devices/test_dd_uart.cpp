// Serial ports on pseudo-terminals: the pty slave stands where the unit's
// serial device is, the master plays the instrument at the other end.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "board_root.h"
#include "Platform/dd_uart.h"
#include "devices/h_uart.h"
#include "LSVC/l_sema.h"

namespace {

// A pseudo-terminal pair replaces the cable, with dev/ttyS0 linked to the slave so that the driver
// opens it as port 0. Feed writes to the master; the driver's reader thread moves the bytes into
// the port's ring, and ToUnit drains that ring. In the other direction H_UART_vPutChar sends and
// FromUnit collects at the master. The port state in uart_info outlives a single test, so TearDown
// kills port 0 each time and the next set-up opens the new terminal.
constexpr SEMA SEMA_RECEIVE_RDY_UART0 = 4;

class UartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // O_NOCTTY keeps the terminal from becoming the test process's controlling terminal.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    // The slave can be opened only after the grant and unlock above, so the link the driver
    // follows is made last.
    ASSERT_EQ(symlink(ptsname(master_), board_("dev/ttyS0").c_str()), 0);
  }
  void TearDown() override {
    // The reader thread is ended while the line still exists; closing the master first would hang
    // up the slave under it.
    DD_UART_vKill(0);
    close(master_);
  }

  // A failed assertion leaves only this helper, and the calling test goes on.
  void Feed(const std::string &bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // What the unit sent, as far as it arrives within a second.
  std::string FromUnit(size_t expected) {
    std::string out;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (out.size() < expected && std::chrono::steady_clock::now() < until) {
      struct pollfd p = {master_, POLLIN, 0};
      // The short poll lets the loop look at its deadline again. A caller that expects silence
      // therefore waits out the full limit.
      if (poll(&p, 1, 50) <= 0) continue;
      char buf[256];
      ssize_t n = read(master_, buf, sizeof buf);
      if (n > 0) out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }

  // Drains the ring as the serial channel task does: woken by the semaphore.
  std::string ToUnit(size_t expected) {
    std::string got;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (got.size() < expected && std::chrono::steady_clock::now() < until) {
      // The result is ignored on purpose: the ring is drained after a time-out too, so bytes whose
      // wake-up was already consumed are still found.
      L_SEMA_WaitTicks(SEMA_RECEIVE_RDY_UART0, 100);
      while (DD_UART_bRxCharAvail(0)) got.push_back(static_cast<char>(H_UART_u16FetchRx(0)));
    }
    return got;
  }

  // Asks the driver's own handle, so it shows what the driver really applied.
  struct termios Attributes() {
    struct termios tio = {};
    EXPECT_EQ(tcgetattr(uart_info[0].dev_handle, &tio), 0);
    return tio;
  }

  BoardRoot board_;
  int master_ = -1;
};

TEST_F(UartTest, BytesFromTheLineReachTheRingAndWakeTheTask) {
  H_UART_u32Setup(0, 4800, FALSE);
  const std::string sentence = "$GPGGA,1*00\r\n";
  Feed(sentence);
  // This takes the wake-up itself, before ToUnit waits on the same semaphore.
  EXPECT_EQ(L_SEMA_WaitTicks(SEMA_RECEIVE_RDY_UART0, 2000), 0);
  EXPECT_EQ(ToUnit(sentence.size()), sentence);  // raw: "\r\n" arrive untouched
  // 255 is also a valid data byte, so only DD_UART_bRxCharAvail can tell an empty ring from a
  // received 0xFF.
  EXPECT_EQ(DD_UART_u8Getch(0), 255);            // empty ring
  EXPECT_FALSE(DD_UART_bRxCharAvail(0));
}

TEST_F(UartTest, TransmitWaitsForAModeWithTransmitThenComesOutOfTheMaster) {
  EXPECT_EQ(H_UART_u32Setup(0, 4800, FALSE), 2083u);
  H_UART_vPutChar(0, 'x');  // transmit still off after set-up
  H_UART_vSetMode(0, UART_FULL_DUPLEX);
  for (char c : std::string("$IIDPT,3.4*")) H_UART_vPutChar(0, static_cast<U8>(c));
  // The 11 characters start with "$": the earlier 'x' was dropped, not kept until transmit came
  // on.
  EXPECT_EQ(FromUnit(11), "$IIDPT,3.4*");
  H_UART_vSetMode(0, UART_HALF_DUPLEX_RECEIVE);
  H_UART_vPutChar(0, 'y');
  EXPECT_EQ(FromUnit(1), "");
  EXPECT_TRUE(DD_UART_bTxComplete(0));
}

TEST_F(UartTest, LineSettingsReadBackThroughTermios) {
  H_UART_u32Setup(0, 4800, FALSE);
  struct termios tio = Attributes();
  EXPECT_EQ(cfgetispeed(&tio), static_cast<speed_t>(B4800));
  EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B4800));
  EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  // No parity, one stop bit and no hardware handshake.
  EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_NE(tio.c_cflag & CLOCAL, 0u);
  EXPECT_NE(tio.c_cflag & CREAD, 0u);
  EXPECT_EQ(tio.c_iflag, 0u);
  EXPECT_EQ(tio.c_lflag, 0u);
  // With these two values a read blocks until at least one byte arrives, without a time limit,
  // which is why ending the reader thread needs a way to wake it.
  EXPECT_EQ(tio.c_cc[VMIN], 1);
  EXPECT_EQ(tio.c_cc[VTIME], 0);

  DD_UART_vChangeBaudRate(0, 14400);  // not in the table
  // The attributes are fetched anew for every check, since the earlier copy does not follow the
  // driver.
  EXPECT_EQ(cfgetispeed(&(tio = Attributes())), static_cast<speed_t>(B4800));
  EXPECT_EQ(H_UART_u32SetBaudRate(0, 115200), 86u);
  EXPECT_EQ(cfgetospeed(&(tio = Attributes())), static_cast<speed_t>(B115200));
  // Rate 0 yields a byte time of 0 and leaves the line at 115200; in termios, B0 would mean
  // hanging up.
  EXPECT_EQ(H_UART_u32SetBaudRate(0, 0), 0u);
  EXPECT_EQ(cfgetospeed(&(tio = Attributes())), static_cast<speed_t>(B115200));

  // A Linux pty keeps its receiver on whatever is asked, so of the line modes
  // only the transmit side shows here.
  H_UART_vSetMode(0, UART_OFF);
  EXPECT_FALSE(uart_info[0].xmit_enable);
  H_UART_vSetMode(0, UART_HALF_DUPLEX_TRANSMIT);
  EXPECT_TRUE(uart_info[0].xmit_enable);
  H_UART_vSetMode(0, UART_HALF_DUPLEX_RECEIVE);
  EXPECT_FALSE(uart_info[0].xmit_enable);
  H_UART_vSetMode(0, UART_FULL_DUPLEX);
  EXPECT_NE(Attributes().c_cflag & CREAD, 0u);
  H_UART_vSetMode(0, static_cast<UART_MODE>(9));  // no such mode: nothing changes
  EXPECT_TRUE(uart_info[0].xmit_enable);
}

TEST(UartByteTime, TenBitsPerByteInMicroseconds) {
  // Ten million divided by the rate, rounded down: 10000000 / 4800 = 2083.3 gives 2083, and
  // 10000000 / 115200 = 86.8 gives 86. Rate 0 must not reach the division.
  const struct { U32 baud, us; } cases[] = {{300, 33333}, {4800, 2083}, {9600, 1041}, {115200, 86}, {0, 0}};
  for (const auto &c : cases) EXPECT_EQ(H_UART_u32SetBaudRate(0, c.baud), c.us) << c.baud;  // port 0 closed
}

TEST_F(UartTest, AFullRingHoldsTheRestUntilTheConsumerMakesRoom) {
  H_UART_u32Setup(0, 115200, FALSE);
  std::string sent;
  for (int i = 0; i < 400; ++i) sent.push_back(static_cast<char>('A' + i % 26));
  Feed(sent);
  // The reader stops with 255 bytes unread.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  // The reader thread moves the put index meanwhile, hence the atomic loads. The modulo corrects
  // the difference once the put index has wrapped round behind the get index.
  auto unread = [] { return (uart_info[0].putidx.load() - uart_info[0].getidx.load()) % DD_UART_RING_SIZE; };
  while (unread() < 255 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(unread(), 255u);
  // Of the 400 bytes, 145 did not fit at first. They arrive only if draining the ring sets the
  // reader going again.
  EXPECT_EQ(ToUnit(sent.size()), sent);  // nothing lost
}

TEST_F(UartTest, KillWakesTheBlockedReaderAndInitOpensAgain) {
  H_UART_u32Setup(0, 9600, FALSE);
  ASSERT_NE(uart_info[0].uart_read_thread, 0u);
  DD_UART_vKill(0);  // the reader is blocked in a read: this must not hang
  EXPECT_EQ(uart_info[0].uart_read_thread, 0u);
  // A closed port has handle 0, so an open one is recognised by a handle above 0.
  EXPECT_EQ(uart_info[0].dev_handle, 0);
  EXPECT_FALSE(DD_UART_bRxCharAvail(0));
  EXPECT_TRUE(DD_UART_bTxComplete(0));
  EXPECT_EQ(DD_UART_u32FetchTxCount(0), 0u);

  H_UART_u32Setup(0, 9600, FALSE);
  EXPECT_GT(uart_info[0].dev_handle, 0);
  Feed("ok");
  EXPECT_EQ(ToUnit(2), "ok");
}

TEST_F(UartTest, PortsAboveThreeAndMissingDevicesAreIgnored) {
  // Port 4 is the first number out of range. Unlike a closed port in range, it reports its
  // transmission as not complete.
  DD_UART_vInit(4);
  DD_UART_vSendByte(4, 'x');
  EXPECT_EQ(DD_UART_u8Getch(4), 255);
  EXPECT_FALSE(DD_UART_bRxCharAvail(4));
  EXPECT_FALSE(DD_UART_bTxComplete(4));
  EXPECT_EQ(DD_UART_u32FetchTxCount(4), 0u);
  DD_UART_vKill(4);
  DD_UART_vInit(2);  // "dev/ttySC0" does not exist in this board root
  // Zero and a negative handle both count as not open.
  EXPECT_LE(uart_info[2].dev_handle, 0);
  EXPECT_EQ(uart_info[2].uart_read_thread, 0u);
  // Port 0 is not set up in this test, so these answers do not depend on an open line.
  EXPECT_EQ(DD_UART_u8GetRxStatus(0), 0);
  EXPECT_TRUE(DD_UART_bTxBufferEmpty(0));
  EXPECT_EQ(DD_UART_u32ReadReceiveError(0), 0u);
  EXPECT_TRUE(DD_UART_bIsRxIntEnabled(0));
}

TEST_F(UartTest, AccessoryBusPortIsOpenedReadOnly) {
  // Both device names now lead to the same slave.
  ASSERT_EQ(symlink(ptsname(master_), board_("dev/ttyS1").c_str()), 0);
  DD_UART_vInit(1);
  ASSERT_GT(uart_info[1].dev_handle, 0);
  // F_GETFL returns other flags as well, so the access mode is masked out.
  EXPECT_EQ(fcntl(uart_info[1].dev_handle, F_GETFL) & O_ACCMODE, O_RDONLY);
  // TearDown kills port 0 only.
  DD_UART_vKill(1);
}

}  // namespace
