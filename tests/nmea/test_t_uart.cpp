// The serial channel task: the start discard, trigger characters at line
// starts, claims, take-overs, releases, rate changes and shut-down, with the
// driver's receive ring filled directly and requests handled as messages.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "LSVC/l_queue.h"
#include "LSVC/l_sema.h"
#include "Platform/dd_uart.h"
#include "nmea/u_uart.h"
#include "nmea_test_support.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_uart_private.h"

namespace {

constexpr TASK NMEA = 19, PCC = 21, TEST = 26;

// The tests stand in for the driver and the other tasks: Line fills a port's receive ring and runs
// the receiver once, Capture, Release and Rate pass a request with a chosen sender to the message
// handler, and Received empties the queue the channel's owner would read.
class Uart : public NmeaTest {
 protected:
  void SetUp() override {
    NmeaTest::SetUp();
    for (int port = 0; port < 4; ++port) {
      // /dev/null gives the driver a valid descriptor whose writes succeed and vanish. Equal ring
      // indices mean an empty ring.
      fds_[port] = open("/dev/null", O_RDWR);
      uart_info[port].dev_handle = fds_[port];
      uart_info[port].getidx = 0;
      uart_info[port].putidx = 0;
    }
    // Clears signals left by an earlier test, so that Signalled reports only those raised in this
    // one.
    for (SEMA s : {SEMA_NMEA_DETECTED, SEMA_PC_CONNECT, SEMA_TEST_CONNECT}) L_SEMA_SetPending(s);
  }
  void TearDown() override {
    for (int port = 0; port < 4; ++port) {
      uart_info[port].dev_handle = 0;
      close(fds_[port]);
    }
    NmeaTest::TearDown();
  }
  // The ring is filled without a check for space. Equal indices mean empty, so bytes must stay
  // fewer than DD_UART_RING_SIZE; a full lap would look like no input at all.
  static void Line(U8 port, const std::string &bytes) {
    for (char c : bytes) {
      const U32 put = uart_info[port].putidx;
      uart_info[port].qbuffer[put] = static_cast<U8>(c);
      uart_info[port].putidx = (put + 1) % DD_UART_RING_SIZE;
    }
    T_UART_vHandleReceive(port);
  }
  static std::string Received(U8 port) {
    std::string s;
    // Receive queues hold 16-bit entries with the character in the low byte, so the buffer must be
    // a U16. Transmit queues take single bytes.
    U16 e = 0;
    while (L_QUEUE_Get(T_UART_nGetQueue(port, FALSE), &e) == 0) s += static_cast<char>(e & 0xFF);
    return s;
  }
  // With a trigger character, sema is the semaphore signalled when a matching line arrives. With
  // trigger 0, sema carries UART_CLAIM_NOW or UART_TAKE_OVER_NOW instead, and the request is
  // decided at once.
  static void Capture(TASK from, U8 port, U8 trigger, SEMA sema) {
    auto *m = static_cast<MSG_CAPTURE_CHANNEL *>(H_MEMORY_pvCalloc(1, sizeof(MSG_CAPTURE_CHANNEL)));
    m->Header.Cmd = CMD_ID_CAPTURE_CHANNEL;
    m->Header.msghdr.task = from;
    m->uart = port;
    m->byteMatchCharacter = trigger;
    m->semaphore = sema;
    T_UART_vHandleMessage(&m->Header);
  }
  static void Release(TASK from, U8 port, bool b4800) {
    auto *m = static_cast<MSG_DISCONNECT *>(H_MEMORY_pvCalloc(1, sizeof(MSG_DISCONNECT)));
    m->Header.Cmd = CMD_ID_DISCONNECT;
    m->Header.msghdr.task = from;
    m->channel = port;
    m->flag = b4800 ? TRUE : FALSE;
    T_UART_vHandleMessage(&m->Header);
  }
  static void Rate(TASK from, U8 port, U32 rate) {
    auto *m = static_cast<MSG_CHANGE_BAUD_RATE *>(H_MEMORY_pvCalloc(1, sizeof(MSG_CHANGE_BAUD_RATE)));
    m->Header.Cmd = CMD_ID_CHANGE_BAUD_RATE;
    m->Header.msghdr.task = from;
    m->uart = port;
    m->baud_rate = rate;
    T_UART_vHandleMessage(&m->Header);
  }
  static bool Signalled(SEMA s) { return L_SEMA_WaitTicks(s, 0) == 0; }
  static CHANNEL_CONTROL &C(U8 port) { return uarttask::s_sControl[port]; }
  static void EndInitPeriod() { uarttask::s_bInitPeriod = FALSE; }

  int fds_[4] = {-1, -1, -1, -1};
};

}  // namespace

TEST_F(Uart, BytesOfTheFirst800MsAreDiscardedEvenATriggerLine) {
  // A claim is accepted during the start period although the bytes are not: the same registration
  // takes the channel below, once the period is over.
  Capture(NMEA, 0, '$', SEMA_NMEA_DETECTED);
  Line(0, "\r\n$GPHDT,1.0,T\r\n");
  EXPECT_EQ(Received(0), "");
  EXPECT_FALSE(T_UART_bChannelIsOwned(0));
  // The discarded bytes are read out of the ring and not merely left there, so they cannot
  // reappear after the period ends.
  EXPECT_FALSE(DD_UART_bRxCharAvail(0));
  T_UART_vHandleSemaphore(SEMA_TIMER_UART_INIT);
  EXPECT_FALSE(uarttask::s_bInitPeriod);
  Line(0, "\r\n$GPHDT,1.0,T\r\n");
  EXPECT_EQ(Received(0), "$GPHDT,1.0,T\r\n");
  EXPECT_TRUE(Signalled(SEMA_NMEA_DETECTED));
}

// '$' and '#' registered on a free channel: a '#' line gives the channel to
// the PC-connect task with the '#' first in the queue, and later '$' lines go
// to it too until it lets go.
TEST_F(Uart, FirstTriggerLineTakesAFreeChannel) {
  EndInitPeriod();
  Capture(NMEA, 0, '$', SEMA_NMEA_DETECTED);
  Capture(PCC, 0, '#', SEMA_PC_CONNECT);
  // A line begun before the channel was watched cannot be judged, so nothing counts as a line
  // start until the first line end has been seen.
  Line(0, "tail of a line before start\r");
  Line(0, "junk $ in a line\r\n#A\r\n$GPHDT,1.0,T\r\n");
  EXPECT_EQ(C(0).taskOwner, PCC);
  EXPECT_TRUE(Signalled(SEMA_PC_CONNECT));
  EXPECT_FALSE(Signalled(SEMA_NMEA_DETECTED));
  EXPECT_EQ(Received(0), "#A\r\n$GPHDT,1.0,T\r\n");

  // Released: the rest of the current line is dropped, then '$' takes it.
  Release(PCC, 0, TRUE);
  EXPECT_FALSE(T_UART_bChannelIsOwned(0));
  EXPECT_EQ(C(0).u32CurrentBaudrate, 4800u);
  // After the release the receiver again waits for a line end, so the 2.0 line is dropped whole
  // although it begins with '$'. Its CR LF makes the 3.0 line the first that can take the channel.
  Line(0, "$GPHDT,2.0,T\r\n$GPHDT,3.0,T\r\n");
  EXPECT_EQ(C(0).taskOwner, NMEA);
  EXPECT_EQ(Received(0), "$GPHDT,3.0,T\r\n");
}

TEST_F(Uart, TriggerRules) {
  EndInitPeriod();
  struct Case {
    const char *what;
    std::string lines;
    TASK owner;
  } cases[] = {
      {"a trigger in the middle of a line", "\rab$cd#\r", 0},
      {"the newest of two locks with the same character", "\r?x\r", TEST},
      {"a byte after LF starts a line", "\n$x\r", NMEA},
  };
  // All four claims are registered anew for each case. In the second one PCC and TEST both wait
  // for '?', and TEST wins because its claim is the later one.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    uarttask::vResetState();
    uarttask::s_bInitPeriod = FALSE;
    Capture(NMEA, 0, '$', SEMA_NMEA_DETECTED);
    Capture(PCC, 0, '?', SEMA_PC_CONNECT);
    Capture(TEST, 0, '?', SEMA_TEST_CONNECT);
    Capture(PCC, 0, '#', SEMA_PC_CONNECT);
    Line(0, c.lines);
    EXPECT_EQ(C(0).taskOwner, c.owner);
    // Empties the queue so that the bytes of this case do not remain for the next.
    Received(0);
  }
}

TEST_F(Uart, ClaimsAndTakeOvers) {
  EndInitPeriod();
  Capture(TEST, 2, 0, UART_CLAIM_NOW);  // free: granted
  EXPECT_EQ(C(2).taskOwner, TEST);
  EXPECT_FALSE(C(2).bFindInitialCR);
  Capture(PCC, 2, 0, UART_CLAIM_NOW);  // owned by another: refused
  EXPECT_EQ(C(2).taskOwner, TEST);
  Capture(TEST, 2, 0, UART_CLAIM_NOW);  // the owner again, no trigger: granted
  EXPECT_EQ(C(2).taskOwner, TEST);
  Capture(PCC, 2, '!', SEMA_PC_CONNECT);  // owned without triggers: a trigger is refused
  EXPECT_EQ(C(2).pConditionalList, nullptr);

  // A registered trigger reserves nothing: the channel stays free until a matching line arrives,
  // so the immediate claim by PCC that follows succeeds.
  Capture(NMEA, 0, '$', SEMA_NMEA_DETECTED);
  Capture(PCC, 0, 0, UART_CLAIM_NOW);  // free: granted even with a trigger
  EXPECT_EQ(C(0).taskOwner, PCC);
  Capture(PCC, 0, 0, UART_CLAIM_NOW);       // the owner, but a trigger is registered: refused
  Capture(NMEA, 0, 0, UART_TAKE_OVER_NOW);  // always granted
  EXPECT_EQ(C(0).taskOwner, NMEA);
  Capture(PCC, 9, 0, UART_TAKE_OVER_NOW);  // no such channel
  EXPECT_EQ(T_UART_nGetQueue(9, TRUE), -1);
  EXPECT_EQ(T_UART_nGetQueue(0, TRUE), 1);
  // Channel 3 receives through queue 8, which fits 2 * port + 2, as channel 0 transmits through
  // queue 1, or 2 * port + 1. A channel out of range gives -1.
  EXPECT_EQ(T_UART_nGetQueue(3, FALSE), 8);
}

TEST_F(Uart, RateChangesAndReleases) {
  EndInitPeriod();
  Rate(PCC, 2, 9600);  // free channel: anyone
  EXPECT_EQ(C(2).u32CurrentBaudrate, 9600u);
  // The time of one character in microseconds, at ten bits each with start and stop bit:
  // 10,000,000 / 9600 = 1041.67, cut to 1041.
  EXPECT_EQ(C(2).u32CharacterTime, 1041u);
  Capture(TEST, 2, 0, UART_CLAIM_NOW);
  Rate(PCC, 2, 38400);  // owned by another: refused
  EXPECT_EQ(C(2).u32CurrentBaudrate, 9600u);
  Rate(TEST, 2, 38400);
  EXPECT_EQ(C(2).u32CurrentBaudrate, 38400u);
  Release(PCC, 2, TRUE);  // not the owner: ignored
  EXPECT_EQ(C(2).taskOwner, TEST);
  // Without the 4800 flag the channel returns to its own rate, which is 4800 for channel 2 but
  // 38400 for channel 0. That is why both kinds of release are tried on channel 0, where they
  // differ.
  Release(TEST, 2, FALSE);  // back to the channel's own rate
  EXPECT_EQ(C(2).taskOwner, 0);
  EXPECT_EQ(C(2).u32CurrentBaudrate, 4800u);
  Capture(TEST, 0, 0, UART_CLAIM_NOW);
  Release(TEST, 0, FALSE);
  EXPECT_EQ(C(0).u32CurrentBaudrate, 38400u);
  Capture(TEST, 0, 0, UART_CLAIM_NOW);
  Release(TEST, 0, TRUE);
  EXPECT_EQ(C(0).u32CurrentBaudrate, 4800u);
  // A released channel must see a line end again before a trigger counts, since the release may
  // fall in the middle of a line.
  EXPECT_TRUE(C(0).bFindInitialCR);
}

TEST_F(Uart, OwnedChannelPassesEveryByteAndAFullQueueLosesOnlyWhatDoesNotFit) {
  EndInitPeriod();
  Capture(NMEA, 3, 0, UART_CLAIM_NOW);
  std::string many(200, 'x');
  // Two runs of 100 bytes: the first fits whole, the second finds room for 28, and the other 72
  // are lost.
  Line(3, many.substr(0, 100));
  Line(3, many.substr(100));
  EXPECT_EQ(L_QUEUE_Inquire(T_UART_nGetQueue(3, FALSE)), 128);  // queue 8 holds 128
  Received(3);
  // The overflow leaves nothing behind: once the queue has been emptied, new bytes pass as before.
  Line(3, "ok");
  EXPECT_EQ(Received(3), "ok");
}

TEST_F(Uart, ShutDownClosesThePortsAndPurgesWhatIsQueued) {
  EndInitPeriod();
  Capture(NMEA, 0, '$', SEMA_NMEA_DETECTED);
  auto *m = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
  m->Cmd = CMD_ID_SHUTDOWN;
  T_UART_vHandleMessage(m);
  EXPECT_TRUE(uarttask::s_bShutdown);
  EXPECT_EQ(C(0).pConditionalList, nullptr);
  EXPECT_EQ(uart_info[0].dev_handle, 0);
  const U8 b = 'x';
  // A byte queued after the shut-down must not reach the closed port; the transmit handler empties
  // the queue instead of sending.
  L_QUEUE_Put(T_UART_nGetQueue(0, TRUE), &b);
  T_UART_vHandleTransmit(0);
  EXPECT_EQ(L_QUEUE_Inquire(T_UART_nGetQueue(0, TRUE)), 0);
  // TearDown closes whatever fds_ holds. Fresh descriptors keep it from closing the old numbers a
  // second time, when they might already belong to something else.
  for (int port = 0; port < 4; ++port) fds_[port] = open("/dev/null", O_RDWR);  // closed by the shut-down
}

TEST_F(Uart, TransmitQueueGoesToTheDriver) {
  EndInitPeriod();
  uart_info[2].xmit_enable = TRUE;
  const char text[] = "$INHDT,1.0,T*00\r\n";
  // This call only queues the text; the driver gets it when the transmit handler runs, which is
  // why the queue length is checked before and after.
  EXPECT_TRUE(U_UART_bTransmitData(2, text, static_cast<int>(std::strlen(text))));
  EXPECT_EQ(L_QUEUE_Inquire(T_UART_nGetQueue(2, TRUE)), static_cast<S32>(std::strlen(text)));
  T_UART_vHandleTransmit(2);
  EXPECT_EQ(L_QUEUE_Inquire(T_UART_nGetQueue(2, TRUE)), 0);
  EXPECT_FALSE(U_UART_bTransmitData(4, text, 1));
  // Without 'TURT' the requests are not sent.
  EXPECT_FALSE(U_UART_bChangeBaudRate(0, 4800));
  EXPECT_FALSE(U_UART_bReleaseChannel(5, FALSE));
}
