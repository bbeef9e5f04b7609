// Messages across real sockets inside a private network namespace: mailbox
// sockets, whole messages in pieces, a header in pieces, peers that stop or
// lie about sizes, datagrams, and the Python peer as the sender.
#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "LSVC/l_clock.h"
#include "net_namespace.h"
#include "network/gmsg.h"
#include "network_test_util.h"
#include "runtime/h_memory.h"

namespace {

constexpr U16 kPort = 50752;

U32 Ip(const char *text) {
  U32 a = 0;
  inet_pton(AF_INET, text, &a);
  return a;
}

class NetSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!NetEnterPrivateNamespace()) GTEST_SKIP() << "needs root for a private network namespace";
  }

  // A TCP mailbox on the namespace's eth0 and a client connected to it.
  void Connect() {
    ASSERT_TRUE(NetAddEth0("10.20.0.1/24"));
    ASSERT_TRUE(GMSG_bInitSocketMailbox(&mailbox, nullptr, kPort, 16, 5, RES_GMSG_MBOX_LIST, 0, FALSE));
    ASSERT_EQ(mailbox.MsgAddress.uAddr.Socket.u32Address, Ip("10.20.0.1"));
    ASSERT_TRUE(GMSG_bNewSocket(&client, &mailbox.MsgAddress));
    fd_set r;
    FD_ZERO(&r);
    FD_SET(mailbox.MsgObject.Socket.nSocket, &r);
    timeval tv{5, 0};
    ASSERT_EQ(select(mailbox.MsgObject.Socket.nSocket + 1, &r, nullptr, nullptr, &tv), 1);
    ASSERT_TRUE(GMSG_bAcceptMessage(&mailbox, &server));
    GSOCKET_bSetNonBlocking(&server, TRUE);
  }

  void TearDown() override {
    GSOCKET_bClose(&client);
    GSOCKET_bClose(&server);
    if (mailbox.MsgObject.Socket.nSocket > 0) GMSG_bCloseMailbox(&mailbox);
  }

  void SendRaw(const std::vector<U8> &bytes) {
    ASSERT_EQ(send(client.nSocket, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  }

  GMSG_MAILBOX mailbox = Mailbox(nullptr);
  GSOCKET client{-1, {}, 0, FALSE, FALSE};
  GSOCKET server{-1, {}, 0, FALSE, FALSE};
};

std::vector<U8> WireHeader(U32 u32Size, const char *signature = "GMSG") {
  GMSG_HEADER h{};
  h.u32MsgSignature = GMSG_SIGNATURE;
  h.u32MsgId = GMSG_ID_TEST;
  h.u32MsgSize = u32Size;
  std::vector<U8> w(GMSG_HEADER_SIZE);
  GMSG_vHeaderToWire(&h, w.data());
  std::memcpy(w.data(), signature, 4);
  return w;
}

TEST_F(NetSocketTest, ATcpMailboxNeedsAnAddressOnEth0WhileAUdpMailboxDoesNot) {
  GMSG_MAILBOX udp = Mailbox(nullptr);
  EXPECT_FALSE(GMSG_bInitSocketMailbox(&mailbox, nullptr, kPort, 16, 5, RES_GMSG_MBOX_LIST, 0, FALSE));
  ASSERT_TRUE(GMSG_bInitSocketMailbox(&udp, nullptr, kPort, 16, 5, RES_GMSG_MBOX_LIST, 0, TRUE));
  EXPECT_EQ(udp.MsgAddress.uAddr.Socket.u32Address, 0u);
  EXPECT_EQ(udp.MsgAddress.uAddr.Socket.u32Port, kPort);
  GMSG_bCloseMailbox(&udp);
}

// Messages of every size cross whole; a body larger than one piece is put
// together from several.
TEST_F(NetSocketTest, WholeMessagesCrossAStream) {
  Connect();
  for (int nBody : {-1, 0, 100000 - 4, static_cast<int>(GMSG_MAX_BODY) - 4}) {
    SCOPED_TRACE(nBody);
    std::vector<U8> bytes(nBody > 0 ? static_cast<size_t>(nBody) : 1);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<U8>(i * 7);
    C_BUFFER body{nBody > 0 ? nBody : 0, bytes.data()};
    GMSG_INFO out;
    ASSERT_TRUE(GMSG_bCompose(&out, nullptr, &mailbox.MsgAddress, GMSG_ID_TEST, nBody < 0 ? nullptr : &DT_BUFFER, &body,
                              9, GMSG_NO_TOKEN, 0, FALSE, 0));
    std::thread sender([&] { EXPECT_TRUE(GMSG_bSendSocket(&out, &client, FALSE)); });
    GMSG_INFO in;
    ASSERT_TRUE(GMSG_bReceiveMessage(&mailbox, &server, &in));
    sender.join();
    ASSERT_EQ(in.pMsgHeader->u32MsgSize, out.pMsgHeader->u32MsgSize);
    EXPECT_EQ(in.pMsgHeader->u64Token, 9u);
    EXPECT_TRUE(GMSG_bAddressEqual(&in.pMsgHeader->DstAddress, &mailbox.MsgAddress));
    if (in.pMsgHeader->u32MsgSize == 0) {
      EXPECT_EQ(in.pRawMsg, nullptr);
    } else {
      EXPECT_EQ(std::memcmp(in.pRawMsg, out.pRawMsg, in.pMsgHeader->u32MsgSize), 0);
    }
    GMSG_bFree(&in);
    GMSG_bFree(&out);
  }
}

TEST_F(NetSocketTest, AHeaderInPiecesIsWaitedFor) {
  Connect();
  std::vector<U8> header = WireHeader(0);
  SendRaw(std::vector<U8>(header.begin(), header.begin() + 30));
  GMSG_INFO in;
  BOOLEAN ok = FALSE;
  // The receive waits on readiness; the rest is sent while it waits.
  std::thread receiver([&] { ok = GMSG_bReceiveSocket(&server, &in); });
  SendRaw(std::vector<U8>(header.begin() + 30, header.end()));
  receiver.join();
  ASSERT_TRUE(ok);
  EXPECT_EQ(in.pMsgHeader->u32MsgId, GMSG_ID_TEST);
  GMSG_bFree(&in);
}

// A peer that stops in the middle, signs wrongly or announces more than the
// largest message delivers nothing and keeps nothing allocated.
TEST_F(NetSocketTest, BadStreamsDeliverNothing) {
  struct ROW {
    const char *what;
    std::vector<U8> bytes;
  } rows[] = {
      {"closed within the body", WireHeader(1000)},
      {"wrong signature", WireHeader(0, "GMSX")},
      {"size beyond the largest message", WireHeader(GMSG_MAX_BODY + 1)},
      {"closed within the header", std::vector<U8>(10, 'G')},
  };
  for (ROW &row : rows) {
    SCOPED_TRACE(row.what);
    Connect();
    row.bytes.resize(row.bytes.size() + 100, 0x55);
    SendRaw(row.bytes);
    GSOCKET_bClose(&client);
    GMSG_INFO in;
    EXPECT_FALSE(GMSG_bReceiveSocket(&server, &in));
    EXPECT_EQ(in.pMsgHeader, nullptr);
    GSOCKET_bClose(&server);
    GMSG_bCloseMailbox(&mailbox);
    std::system("ip link del eth0");
  }
}

TEST_F(NetSocketTest, AnAbsentPeerIsGivenUpWithTheSocketClosed) {
  ASSERT_TRUE(NetAddEth0("10.20.0.1/24"));
  GMSG_ADDRESS nobody;
  GMSG_vMakeSocketAddress(&nobody, Ip("10.20.0.1"), 50999);
  EXPECT_FALSE(GMSG_bNewSocket(&client, &nobody));
  EXPECT_EQ(client.nSocket, -1);
}

// Datagrams carry no header: they are given the raw-datagram id and their length.
TEST_F(NetSocketTest, DatagramsBecomeMessagesCutAtTheirLimit) {
  GMSG_MAILBOX udp = Mailbox(nullptr);
  ASSERT_TRUE(GMSG_bInitSocketMailbox(&udp, nullptr, kPort, 16, 5, RES_GMSG_MBOX_LIST, 0, TRUE));
  GSOCKET sender;
  ASSERT_TRUE(GSOCKET_bCreateUdp(&sender, 0, 0, FALSE, 0, FALSE));
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = Ip("127.0.0.1");
  to.sin_port = htons(kPort);
  struct ROW {
    int sent;
    int received;
  } rows[] = {{1, 1}, {4024, 4024}, {4100, 4024}};
  std::vector<U8> bytes(4100, 0xAB);
  for (const ROW &row : rows) {
    SCOPED_TRACE(row.sent);
    ASSERT_TRUE(GMSG_bSendSocketUDP(sender, bytes.data(), row.sent, reinterpret_cast<sockaddr *>(&to)));
    GMSG_INFO in;
    ASSERT_TRUE(GMSG_bReceiveUDPSocket(&udp.MsgObject.Socket, &in));
    EXPECT_EQ(in.pMsgHeader->u32MsgId, GMSG_ID_RADAR_RECEIVE_DATA);
    EXPECT_EQ(in.pMsgHeader->u32MsgSize, static_cast<U32>(row.received));
    GMSG_bFree(&in);
  }
  EXPECT_FALSE(GMSG_bSendSocketUDP(sender, bytes.data(), 0, reinterpret_cast<sockaddr *>(&to)));
  GSOCKET_bClose(&sender);
  GMSG_bCloseMailbox(&udp);
}

// A socket bound to kPort: a datagram one, or a stream one listening.
BOOLEAN BoundSocket(GSOCKET *s, BOOLEAN bUdp) {
  return bUdp ? GSOCKET_bCreateUdp(s, 0, kPort, TRUE, 0, TRUE) : GSOCKET_bCreate(s, 0, kPort, TRUE, 4, TRUE);
}

// A process started while a socket is open (a shell the tests run, any
// helper) never holds the socket: once closed here, its port is free again
// although that process still runs.
TEST_F(NetSocketTest, AClosedPortIsFreeAgainWhileAStartedProcessRuns) {
  ASSERT_TRUE(NetAddEth0("10.20.0.1/24"));
  struct ROW {
    const char *what;
    BOOLEAN bUdp;
  } rows[] = {{"datagram", TRUE}, {"stream", FALSE}};
  for (const ROW &row : rows) {
    SCOPED_TRACE(row.what);
    GSOCKET first;
    ASSERT_TRUE(BoundSocket(&first, row.bUdp));
    EXPECT_NE(fcntl(first.nSocket, F_GETFD) & FD_CLOEXEC, 0);
    // The child runs until its input ends: no clock is waited on. The end of
    // `started` tells that it runs its program (the pipe closes on exec).
    int input[2], started[2];
    ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(started, O_CLOEXEC), 0);
    const pid_t child = fork();
    if (child == 0) {
      dup2(input[0], 0);
      execlp("cat", "cat", static_cast<char *>(nullptr));
      _exit(127);
    }
    ASSERT_GT(child, 0);
    close(input[0]);
    close(started[1]);
    char c;
    EXPECT_EQ(read(started[0], &c, 1), 0);
    close(started[0]);
    EXPECT_TRUE(GSOCKET_bClose(&first));
    GSOCKET again;
    EXPECT_TRUE(BoundSocket(&again, row.bUdp)) << "the port stayed with the started process";
    GSOCKET_bClose(&again);
    close(input[1]);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
  }
}

// A port another socket holds fails the bind: no socket is handed out as bound.
TEST_F(NetSocketTest, ABindToAHeldPortFails) {
  ASSERT_TRUE(NetAddEth0("10.20.0.1/24"));
  struct ROW {
    const char *what;
    int type;
    BOOLEAN bUdp;
  } rows[] = {{"datagram", SOCK_DGRAM, TRUE}, {"stream", SOCK_STREAM, FALSE}};
  for (const ROW &row : rows) {
    SCOPED_TRACE(row.what);
    const int holder = socket(AF_INET, row.type | SOCK_CLOEXEC, 0);
    ASSERT_GE(holder, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(kPort);
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr *>(&at), sizeof at), 0);
    if (!row.bUdp) {
      ASSERT_EQ(listen(holder, 1), 0);
    }
    GSOCKET s;
    EXPECT_FALSE(BoundSocket(&s, row.bUdp));
    EXPECT_EQ(s.nSocket, -1);
    close(holder);
  }
}

// The sockets of a connection are close-on-exec too, the accepted one as well.
TEST_F(NetSocketTest, ConnectionSocketsAreNotInherited) {
  Connect();
  for (int fd : {mailbox.MsgObject.Socket.nSocket, client.nSocket, server.nSocket}) {
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << fd;
  }
}

TEST_F(NetSocketTest, TheIndependentPeersMessageIsReceivedAndDecoded) {
  ASSERT_TRUE(NetAddEth0("10.20.0.1/24"));
  ASSERT_TRUE(GMSG_bInitSocketMailbox(&mailbox, nullptr, kPort, 16, 5, RES_GMSG_MBOX_LIST, 0, FALSE));
  const char *src = std::getenv("VELMAR_SOURCE_DIR");
  std::string cmd = std::string("python3 ") + (src != nullptr ? src : ".") +
                    "/tests/network/gmsg_peer.py send 10.20.0.1 50752 200 70000";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  GMSG_bAcceptMessage(&mailbox, &server);
  GSOCKET_bSetNonBlocking(&server, TRUE);
  GMSG_INFO in;
  ASSERT_TRUE(GMSG_bReceiveSocket(&server, &in));
  struct U8_U32 {
    U8 u8;
    U32 u32;
  };
  const G_DATA_TYPE *const members[] = {&DT_UNSIGNED8, &DT_UNSIGNED32, nullptr};
  const G_DATA_TYPE t = DATATYPE_Standard("DT_U8_U32", G_DF_STRUCT, sizeof(U8_U32), members);
  ASSERT_TRUE(GMSG_bParse(&in, &t));
  EXPECT_EQ(static_cast<U8_U32 *>(in.pStructMsg)->u8, 200);
  EXPECT_EQ(static_cast<U8_U32 *>(in.pStructMsg)->u32, 70000u);
  EXPECT_EQ(in.pMsgHeader->__u64ReplyToken, GMSG_NO_TOKEN);
  GMSG_bFree(&in);
}

// ---- A message taken in pieces, never waiting -------------------------------------------

// A connected pair on the namespace's loopback: the peer writes, the receive
// side is the non-blocking accepted end the network message task reads.
class NetPiecesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!NetEnterPrivateNamespace()) GTEST_SKIP() << "needs root for a private network namespace";
  }

  // nBuffer: when not 0, the accepted end's send buffer and the peer's
  // receive buffer, so that a peer that does not read soon holds a sender up.
  void Connect(int nBuffer = 0) {
    GMSG_vDropPartial(&partial);
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    peer = socket(AF_INET, SOCK_STREAM, 0);
    if (nBuffer != 0) {
      ASSERT_EQ(setsockopt(listener, SOL_SOCKET, SO_SNDBUF, &nBuffer, sizeof nBuffer), 0);
      ASSERT_EQ(setsockopt(peer, SOL_SOCKET, SO_RCVBUF, &nBuffer, sizeof nBuffer), 0);
    }
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = Ip("127.0.0.1");
    socklen_t len = sizeof at;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&at), sizeof at), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr *>(&at), &len), 0);
    ASSERT_EQ(connect(peer, reinterpret_cast<sockaddr *>(&at), sizeof at), 0);
    server.nSocket = accept(listener, nullptr, nullptr);
    close(listener);
    ASSERT_GE(server.nSocket, 0);
    GSOCKET_bSetNonBlocking(&server, TRUE);
  }
  void TearDown() override {
    GMSG_vDropPartial(&partial);
    if (peer >= 0) close(peer);
    GSOCKET_bClose(&server);
  }

  // Sends bytes and waits (at most 2 s) until the receive side can see them all.
  void Put(const std::vector<U8> &bytes) {
    ASSERT_EQ(send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    std::vector<char> look(1 << 20);
    for (int i = 0; i < 200; ++i) {
      if (GSOCKET_nDataAvailable(&server, look.data(), static_cast<int>(look.size())) >= static_cast<int>(bytes.size()))
        return;
      usleep(10000);
    }
    FAIL() << "the bytes did not arrive";
  }

  // The peer closes; waits (at most 2 s) until the receive side sees the end
  // behind what it has not read yet.
  void Close() {
    close(peer);
    peer = -1;
    char c;
    for (int i = 0; i < 200 && GSOCKET_nDataAvailable(&server, &c, 1) < 0; ++i) usleep(10000);
  }

  GMSG_PIECES Take(U64 u64NowMs) { return GMSG_eReceivePieces(&server, &partial, u64NowMs, &in); }

  int peer = -1;
  GSOCKET server{-1, {}, 0, FALSE, FALSE};
  GMSG_PARTIAL partial{};
  GMSG_INFO in{};
};

std::vector<U8> Slice(const std::vector<U8> &v, size_t from, size_t to) {
  return std::vector<U8>(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(to));
}

std::vector<U8> WireMessage(U32 u32Size, U8 u8Fill) {
  std::vector<U8> m = WireHeader(u32Size);
  m.resize(GMSG_HEADER_SIZE + u32Size, u8Fill);
  return m;
}

// A header and a body in drips: each take keeps what came and answers MORE,
// the last one the whole message; nothing of the message behind it is read.
TEST_F(NetPiecesTest, AMessageInDripsIsPutTogetherWithoutWaiting) {
  const std::vector<U8> first = WireMessage(100000, 0x5A), second = WireMessage(3, 0x33);
  Connect();
  const size_t cuts[] = {0, 1, 40, 72, 73, 5000, 70000, first.size()};
  for (size_t k = 1; k < std::size(cuts); ++k) {
    SCOPED_TRACE(cuts[k]);
    std::vector<U8> bytes = Slice(first, cuts[k - 1], cuts[k]);
    if (k + 1 == std::size(cuts)) bytes.insert(bytes.end(), second.begin(), second.end());
    Put(bytes);
    const GMSG_PIECES e = Take(1000 + 100 * k);
    if (k + 1 < std::size(cuts)) {
      ASSERT_EQ(e, GMSG_PIECES_MORE);
      EXPECT_EQ(partial.u32Have, cuts[k]);
      EXPECT_EQ(in.pMsgHeader, nullptr);
      EXPECT_EQ(Take(1000 + 100 * k), GMSG_PIECES_MORE) << "nothing more came";
    } else {
      ASSERT_EQ(e, GMSG_PIECES_WHOLE);
    }
  }
  EXPECT_EQ(in.pMsgHeader->u32MsgSize, 100000u);
  EXPECT_EQ(static_cast<U8 *>(in.pRawMsg)[99999], 0x5A);
  EXPECT_EQ(partial.u32Have, 0u);
  GMSG_bFree(&in);
  ASSERT_EQ(Take(5000), GMSG_PIECES_WHOLE) << "the message behind it";
  EXPECT_EQ(in.pMsgHeader->u32MsgSize, 3u);
  GMSG_bFree(&in);
}

// A begun message has 5 s between pieces and 10 s for the whole: past either
// it is dropped, whether found by the next take or by the task's tick.
TEST_F(NetPiecesTest, ABegunMessageIsDroppedPastItsDeadlines) {
  struct ROW {
    const char *what;
    std::vector<U64> drips;  // clock of each one-byte piece after the header's
    U64 u64Then;             // clock of the judging
    bool bTick;              // judged by the tick, else by a take
    bool bDropped;
  } rows[] = {
      {"a gap of 5 s", {}, 5000, false, false},
      {"a gap beyond 5 s", {}, 5001, false, true},
      {"a gap beyond 5 s at the tick", {}, 5001, true, true},
      {"drips for 10 s", {2500, 5000, 7500}, 10000, false, false},
      {"drips beyond 10 s", {2500, 5000, 7500, 10000}, 10001, false, true},
      {"drips beyond 10 s at the tick", {2500, 5000, 7500, 10000}, 10001, true, true},
  };
  for (const ROW &row : rows) {
    SCOPED_TRACE(row.what);
    Connect();
    Put(WireHeader(200000));
    ASSERT_EQ(Take(0), GMSG_PIECES_MORE);
    for (U64 t : row.drips) {
      Put({0x11});
      ASSERT_EQ(Take(t), GMSG_PIECES_MORE);
    }
    if (row.bTick) {
      EXPECT_EQ(GMSG_bExpirePartial(&partial, row.u64Then), row.bDropped ? TRUE : FALSE);
    } else {
      EXPECT_EQ(Take(row.u64Then), row.bDropped ? GMSG_PIECES_FAILED : GMSG_PIECES_MORE);
    }
    EXPECT_EQ(partial.pBlock == nullptr, row.bDropped);
    close(peer);
    peer = -1;
    GSOCKET_bClose(&server);
  }
}

// A peer that closes in the middle, signs wrongly or promises too much fails
// the take at once and leaves the record empty.
TEST_F(NetPiecesTest, BadStreamsFailTheTake) {
  struct ROW {
    const char *what;
    std::vector<U8> bytes;
    bool bClose;
  } rows[] = {
      {"closed within the header", Slice(WireHeader(0), 0, 30), true},
      {"closed within the body", Slice(WireMessage(1000, 1), 0, 500), true},
      {"wrong signature", WireHeader(0, "GMSX"), false},
      {"size beyond the largest message", WireHeader(GMSG_MAX_BODY + 1), false},
  };
  for (const ROW &row : rows) {
    SCOPED_TRACE(row.what);
    Connect();
    Put(row.bytes);
    if (row.bClose) {
      ASSERT_EQ(Take(0), GMSG_PIECES_MORE);
      Close();
    }
    EXPECT_EQ(Take(1), GMSG_PIECES_FAILED);
    EXPECT_EQ(in.pMsgHeader, nullptr);
    EXPECT_EQ(partial.u32Have, 0u);
    EXPECT_EQ(partial.pBlock, nullptr);
    if (peer >= 0) close(peer);
    peer = -1;
    GSOCKET_bClose(&server);
  }
}

// A send has GMSG_PIECE_MS for each piece and GMSG_WHOLE_MS for the whole
// message on the unit's clock: a peer that stops reading, or reads a little
// now and then, costs that message only. The sending socket blocks, as the
// network task's connections do. The clock stands still but for the test's
// steps; the peer reads what a row allows before each.
TEST_F(NetPiecesTest, ASendEndsAtItsDeadlinesWhateverThePeerReads) {
  struct ROW {
    const char *what;
    size_t readPerStep;  // bytes the peer takes before each step
    U64 u64StepMs;
    bool bSent;
  } rows[] = {
      {"a peer that stops reading", 0, 1000, false},
      {"a peer that reads 4 KB every 2 s", 4096, 2000, false},
      {"a peer that reads all it is given", 1 << 20, 100, true},
  };
  constexpr U32 kBody = 200000;
  constexpr int kMaxSteps = 200;
  L_CLOCK_vSetSpeedup(1000);
  L_CLOCK_vHold();
  for (const ROW &row : rows) {
    SCOPED_TRACE(row.what);
    Connect(4096);
    GSOCKET_bSetNonBlocking(&server, FALSE);
    std::vector<U8> bytes(kBody, 0x77);
    C_BUFFER body{static_cast<int>(kBody) - 4, bytes.data()};
    GMSG_INFO out;
    ASSERT_TRUE(GMSG_bCompose(&out, nullptr, nullptr, GMSG_ID_TEST, &DT_BUFFER, &body, 9, GMSG_NO_TOKEN, 0, FALSE, 0));
    const size_t total = GMSG_HEADER_SIZE + out.pMsgHeader->u32MsgSize;
    std::atomic<bool> done{false};
    std::atomic<int> result{-1};
    std::thread sender([&] {
      result = GMSG_bSendSocket(&out, &server, FALSE);
      done = true;
    });
    size_t received = 0;
    std::vector<U8> buf(1 << 20);
    int steps = 0;
    for (; steps < kMaxSteps && !done; ++steps) {
      // Once the sender has begun, the peer reads its share and the clock moves on.
      pollfd p{peer, POLLIN, 0};
      for (int i = 0; i < 100 && !done && poll(&p, 1, 20) == 0; ++i) {
      }
      size_t want = row.readPerStep;
      while (want > 0) {
        const ssize_t n = recv(peer, buf.data(), want < buf.size() ? want : buf.size(), MSG_DONTWAIT);
        if (n <= 0) break;
        received += static_cast<size_t>(n);
        want -= static_cast<size_t>(n);
      }
      L_CLOCK_vStep(row.u64StepMs * 1000000u);
      for (int i = 0; i < 100 && !done && !L_CLOCK_bHeld(); ++i) poll(nullptr, 0, 2);
    }
    // A sender not done by now never will be: the peer closes with bytes
    // unread, which resets the connection and ends the send.
    if (!done) {
      close(peer);
      peer = -1;
    }
    sender.join();
    ASSERT_LT(steps, kMaxSteps) << "the send did not end on the clock";
    EXPECT_EQ(result, row.bSent ? TRUE : FALSE);
    if (!row.bSent) {
      EXPECT_LT(received, total);
    }
    GMSG_bFree(&out);
    if (peer >= 0) close(peer);
    peer = -1;
    GSOCKET_bClose(&server);
  }
  L_CLOCK_vRun();
  L_CLOCK_vSetSpeedup(1);
}

}  // namespace
