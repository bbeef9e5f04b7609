// The accessory firmware push on the wire: the timer's tick, the dialogue
// with a gateway or 360 sonar module on TCP port 50001, and the autopilot
// parts' message protocol on TCP port 50945. Every wait is bounded in the
// unit's time: an accessory that falls silent ends the attempt, and the task
// goes back to its mail (card changes, shut-down) before it tries again.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "LSVC/l_clock.h"
#include "LSVC/l_utils.h"
#include "LSVC/linux_fs.h"
#include "korvel/t_korvel.h"
#include "network/slp.h"
#include "network/t_ethernet.h"
#include "t_eth_updater_private.h"

namespace {

constexpr U32 RETRY_MS = 100;             // between two attempts to serve an accessory
constexpr U32 FINISHED_MS = 10000;        // a finished update shows this long
constexpr U32 FAILED_MS = 5000;           // a failed autopilot update shows this long
constexpr int MAX_RESENDS = 5;            // of one packet that the accessory does not acknowledge
constexpr U32 MAX_WAITING_MS = 60000;     // an autopilot part that keeps asking to wait
constexpr U32 TIME_STAMP = 1292976000u;   // the "WTIM" value the accessories expect
constexpr U32 KORVEL_FLAG = 0x7773526Bu;  // "kRsw" in memory order
constexpr int ETH_UPDATER_AUTOPILOT_BACKLOG = 16;

U8 s_au8Packet[ETH_UPDATER_MAX_PACKET];  // the largest packet an accessory may ask for

void s_vLe(U8 *p, U32 v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<U8>(v >> (8 * i));
}
U32 s_u32Le(const U8 *p) {
  return static_cast<U32>(p[0]) | (static_cast<U32>(p[1]) << 8) | (static_cast<U32>(p[2]) << 16) |
         (static_cast<U32>(p[3]) << 24);
}

// A deadline this many ms of unit time from now: the waits below end by the
// unit's clock, so a test that holds it sees them end only by what the peer does.
struct timespec s_Deadline(U32 u32Ms) {
  struct timespec t;
  L_CLOCK_PrepTimeoutTicks(&t, static_cast<S32>(u32Ms));
  return t;
}

// Waits until fd has one of the events or the unit's clock reaches the
// deadline: the events it has, 0 on the deadline, -1 when the wait failed.
// Each poll lasts only until the moment the clock is due there; what is ready
// when the deadline passes still counts, however late the task got to look.
int s_nWaitFor(int fd, short events, const struct timespec &deadline) {
  for (;;) {
    const bool passed = L_CLOCK_bPassed(&deadline) != FALSE;
    int ms = 0;
    if (!passed) {
      struct timespec wake, now;
      L_CLOCK_vWakeRaw(&deadline, &wake);
      CLOCK_internalGetTimespec(&now);
      const long long nanos =
          (static_cast<long long>(wake.tv_sec) - now.tv_sec) * 1000000000LL + wake.tv_nsec - now.tv_nsec;
      ms = nanos > 0 ? static_cast<int>((nanos + 999999) / 1000000) : 0;
    }
    pollfd p{fd, events, 0};
    const int ready = poll(&p, 1, ms);
    if (ready > 0) return p.revents;
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return -1;
    if (passed) return 0;
  }
}

// The whole buffer sent; each send waits at most the reply time.
bool s_bSendAll(int fd, const U8 *p, size_t n) {
  while (n > 0) {
    if (s_nWaitFor(fd, POLLOUT, s_Deadline(s_u32ReplyWaitMs)) <= 0) return false;
    const ssize_t k = send(fd, p, n, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (k < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (k <= 0) return false;
    p += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

// Exactly n bytes, each wait at most `waitMs`; 1 when they came, 0 on a
// time-out, -1 when the connection closed or failed.
int s_nRecvAll(int fd, U8 *p, size_t n, U32 waitMs) {
  while (n > 0) {
    const int ready = s_nWaitFor(fd, POLLIN, s_Deadline(waitMs));
    if (ready <= 0) return ready;
    const ssize_t k = recv(fd, p, n, MSG_DONTWAIT);
    if (k < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (k <= 0) return -1;
    p += k;
    n -= static_cast<size_t>(k);
  }
  return 1;
}

// A command of four letters and a U32 (or four characters of text).
bool s_bCommand(int fd, const char *pcWord, U32 u32Value, const char *pcText = nullptr) {
  U8 c[8];
  std::memcpy(c, pcWord, 4);
  if (pcText != nullptr) {
    std::memcpy(c + 4, pcText, 4);
  } else {
    s_vLe(c + 4, u32Value);
  }
  return s_bSendAll(fd, c, sizeof c);
}

bool s_bReply(int fd, const char *pcExpected) {
  U8 r[4];
  return s_nRecvAll(fd, r, sizeof r, s_u32ReplyWaitMs) == 1 && std::memcmp(r, pcExpected, 4) == 0;
}

// The dialogue of one accessory, up to "DONE".
bool s_bDialogue(int fd, ETH_UPDATE_INFO &row) {
  char version[12];  // four digits are sent
  std::snprintf(version, sizeof version, "%04u", static_cast<unsigned>(s_updater.announcedVersion) % 10000u);
  if (!s_bCommand(fd, "WSWU", 0, version) || !s_bReply(fd, "ACK ")) return false;
  U8 r[4];
  U32 packet = 0;
  if (!s_bCommand(fd, "RPKS", 0) || s_nRecvAll(fd, r, sizeof r, s_u32ReplyWaitMs) != 1 ||
      !T_ETH_UPDATER_bPacketSize(r, &packet))
    return false;
  for (int k = 0; k < 2; ++k) {
    if (!s_bCommand(fd, "WSWS", row.fileSize) || !s_bReply(fd, "ACK ")) return false;
  }
  if (!s_bCommand(fd, "WTIM", TIME_STAMP) || !s_bReply(fd, "ACK ")) return false;
  if (!s_bCommand(fd, "WSWD", 0) || !s_bReply(fd, "ACK ")) return false;
  if (row.pFile == nullptr) return false;
  std::rewind(row.pFile);
  for (U32 offset = 0; offset < row.fileSize;) {
    const U32 n = row.fileSize - offset < packet ? row.fileSize - offset : packet;
    if (std::fread(s_au8Packet, 1, n, row.pFile) != n) return false;
    int resends = 0;
    for (;;) {
      if (!s_bSendAll(fd, s_au8Packet, n) || s_nRecvAll(fd, r, sizeof r, s_u32ReplyWaitMs) != 1) return false;
      if (std::memcmp(r, "ACK ", 4) == 0) break;
      if (++resends > MAX_RESENDS) return false;  // the same packet again, a few times only
    }
    offset += n;
  }
  return s_bCommand(fd, "RSTA", 0) && s_bReply(fd, "DONE");
}

int s_nListen(U16 port, int backlog, bool nonBlocking) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
  if (fd < 0) return -1;
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(port);
  at.sin_addr.s_addr = htonl(INADDR_ANY);
  if (bind(fd, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0 || listen(fd, backlog) != 0) {
    log_me("T_ETH_UPDATER: port %u: %s", static_cast<unsigned>(port), std::strerror(errno));
    close(fd);
    return -1;
  }
  return fd;
}

bool s_bAutopilotRow(S32 row) { return row == KR2R || row == KR2C; }

bool s_bSendMsg(KORVEL_UPDMSG_ID id, U8 u8File = 0, U32 u32Length = 0) {
  KORVEL_UPDMSG m{KORVEL_FLAG, id, u8File, 0, u32Length};
  U8 b[KORVEL_UPDMSG_BYTES];
  T_ETH_UPDATER_vEncodeKorvelMsg(&m, b);
  return s_bSendAll(s_updater.autopilotClient, b, sizeof b);
}

// The autopilot transfer ended: the versions are asked for again and the row
// is done with; TRUE on success.
void s_vAutopilotEnd(S32 row, bool bSuccess) {
  U_KORVEL_vQuerySoftwareVersions(row == KR2C ? TRUE : FALSE, row == KR2R ? TRUE : FALSE);
  s_updater.registered = 0;
  if (bSuccess) {
    ETH_UPDATE_INFO &r = s_updater.rows[row];
    if (r.pFile != nullptr) LS_fclose(r.pFile);
    r.pFile = nullptr;
    r.bClientReady = FALSE;
    r.clientVersion = 0;
    s_updater.state = FINISHED_UPDATING;
    T_ETH_UPDATER_vRedraw();
    T_ETH_UPDATER_vTimer(FINISHED_MS, 0);
    s_updater.protocol = 1;  // the next request may come on the same connection
    return;
  }
  s_updater.state = ERROR_UPDATING;
  T_ETH_UPDATER_vRedraw();
  T_ETH_UPDATER_vTimer(FAILED_MS, 0);
  if (s_updater.autopilotClient >= 0) close(s_updater.autopilotClient);
  s_updater.autopilotClient = -1;
  s_updater.protocol = 0;
}

// Sends the row's file in 512-byte pieces, at most four unacknowledged.
bool s_bSendFile(S32 row) {
  ETH_UPDATE_INFO &r = s_updater.rows[row];
  std::rewind(r.pFile);
  KORVEL_UPDMSG reply;
  if (!s_bSendMsg(UPDMSG_SEND_SW, row == KR2C ? 'C' : 'R', r.fileSize) ||
      T_ETH_UPDATER_eKorvelGetMsg(&reply) != UPDMSG_ACK)
    return false;
  U32 sent = 0, acked = 0;
  U8 piece[ETH_UPDATER_PIECE];
  for (U32 offset = 0; offset < r.fileSize;) {
    if (sent - acked == 4) {
      if (T_ETH_UPDATER_eKorvelGetMsg(&reply) != UPDMSG_ACK) return false;
      ++acked;
    }
    const U32 n = r.fileSize - offset < ETH_UPDATER_PIECE ? r.fileSize - offset : ETH_UPDATER_PIECE;
    if (std::fread(piece, 1, n, r.pFile) != n || !s_bSendAll(s_updater.autopilotClient, piece, n)) return false;
    ++sent;
    offset += n;
  }
  while (acked < sent) {
    if (T_ETH_UPDATER_eKorvelGetMsg(&reply) != UPDMSG_ACK) return false;
    ++acked;
  }
  if (!s_bSendMsg(UPDMSG_END_OF_FILE)) return false;
  // The part's last word: a refusal, a silence or a broken connection is no success.
  const KORVEL_UPDMSG_ID last = T_ETH_UPDATER_eKorvelGetMsg(&reply);
  return last != UPDMSG_NAK && last != UPDMSG_TIMEOUT && last != UPDMSG_INVALID;
}

}  // namespace

// ---- Byte formats ----------------------------------------------------------------------

void T_ETH_UPDATER_vDecodeKorvelMsg(const U8 au8Bytes[KORVEL_UPDMSG_BYTES], KORVEL_UPDMSG *pMsg) {
  pMsg->u32Flag = s_u32Le(au8Bytes);
  pMsg->u8MsgId = au8Bytes[4];
  pMsg->u8File = au8Bytes[5];
  pMsg->u16Version = static_cast<U16>(au8Bytes[6] | (au8Bytes[7] << 8));
  pMsg->u32Length = s_u32Le(au8Bytes + 8);
}

void T_ETH_UPDATER_vEncodeKorvelMsg(const KORVEL_UPDMSG *pMsg, U8 au8Bytes[KORVEL_UPDMSG_BYTES]) {
  s_vLe(au8Bytes, pMsg->u32Flag);
  au8Bytes[4] = pMsg->u8MsgId;
  au8Bytes[5] = pMsg->u8File;
  au8Bytes[6] = static_cast<U8>(pMsg->u16Version);
  au8Bytes[7] = static_cast<U8>(pMsg->u16Version >> 8);
  s_vLe(au8Bytes + 8, pMsg->u32Length);
}

BOOLEAN T_ETH_UPDATER_bPacketSize(const U8 au8Reply[4], U32 *pu32Size) {
  const U32 size = s_u32Le(au8Reply);
  if (size < ETH_UPDATER_MIN_PACKET || size > ETH_UPDATER_MAX_PACKET) return FALSE;
  *pu32Size = size;
  return TRUE;
}

// ---- Serving an accessory ----------------------------------------------------------------

BOOLEAN T_ETH_UPDATER_vHandleConnection(void) {
  const S32 row = s_updater.registered;
  if (row <= 0 || s_bAutopilotRow(row)) return FALSE;
  if (s_updater.accessoryListen < 0) s_updater.accessoryListen = s_nListen(ETH_UPDATER_ACCESSORY_PORT, 128, false);
  if (s_updater.accessoryListen < 0) return FALSE;
  if (s_nWaitFor(s_updater.accessoryListen, POLLIN, s_Deadline(s_u32ConnectWaitMs)) <= 0)
    return FALSE;  // no accessory came this time
  const int fd = accept4(s_updater.accessoryListen, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return FALSE;
  log_me("T_ETH_UPDATER_vHandleConnection--accepted");
  const bool done = s_bDialogue(fd, s_updater.rows[row]);
  close(fd);
  if (!done) {
    log_me("T_ETH_UPDATER_vHandleConnection--no accept");
    return FALSE;
  }
  ETH_UPDATE_INFO &r = s_updater.rows[row];
  s_updater.state = FINISHED_UPDATING;
  r.bQueried = FALSE;
  close(s_updater.accessoryListen);
  s_updater.accessoryListen = -1;
  T_ETH_UPDATER_vDeregisterService();
  r.bClientReady = FALSE;
  r.clientVersion = 0;
  s_updater.registered = 0;
  s_updater.serving = FALSE;
  T_ETH_UPDATER_vRedraw();
  T_ETH_UPDATER_vTimer(FINISHED_MS, 0);
  return TRUE;
}

BOOLEAN T_ETH_UPDATER_bDialogue(int fd) {
  const S32 row = s_updater.registered;
  if (row <= 0 || row >= static_cast<S32>(END_UPDATES)) return FALSE;
  return s_bDialogue(fd, s_updater.rows[row]) ? TRUE : FALSE;
}

void T_ETH_UPDATER_vTakeAutopilotConnection(int fd) {
  if (s_updater.autopilotClient >= 0) close(s_updater.autopilotClient);
  s_updater.autopilotClient = fd;
  s_updater.protocol = 0;
}

void T_ETH_UPDATER_vStopServing(void) {
  if (s_updater.accessoryListen >= 0) close(s_updater.accessoryListen);
  s_updater.accessoryListen = -1;
  T_ETH_UPDATER_vDeregisterService();
  s_updater.serving = FALSE;
  s_updater.registered = 0;
  s_updater.state = SEARCHING;
  T_ETH_UPDATER_vShowStatus(FALSE);
}

// ---- The autopilot ------------------------------------------------------------------------

KORVEL_UPDMSG_ID T_ETH_UPDATER_eKorvelGetMsg(KORVEL_UPDMSG *pUpdMsg) {
  const int fd = s_updater.autopilotClient;
  if (fd < 0) return UPDMSG_INVALID;
  U32 waited = 0;
  for (;;) {
    U8 b[KORVEL_UPDMSG_BYTES];
    size_t have = 0;
    // The whole message within the wait: a part that drips its bytes is given
    // no more time than a silent one.
    const struct timespec deadline = s_Deadline(s_u32AutopilotWaitMs);
    while (have < sizeof b) {
      const int ready = s_nWaitFor(fd, POLLIN | POLLPRI, deadline);
      if (ready == 0) return UPDMSG_TIMEOUT;
      if (ready < 0) return UPDMSG_INVALID;
      if ((ready & POLLPRI) != 0) return UPDMSG_DONE;
      const ssize_t k = recv(fd, b + have, sizeof b - have, MSG_DONTWAIT);
      if (k < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (k <= 0) return UPDMSG_INVALID;
      have += static_cast<size_t>(k);
    }
    T_ETH_UPDATER_vDecodeKorvelMsg(b, pUpdMsg);
    if (pUpdMsg->u8MsgId != UPDMSG_WAIT) return static_cast<KORVEL_UPDMSG_ID>(pUpdMsg->u8MsgId);
    // A part asking to wait gets its time; a part that never stops asking, a bound.
    waited += s_u32AutopilotWaitMs;
    if (waited > MAX_WAITING_MS) return UPDMSG_TIMEOUT;
  }
}

void T_ETH_UPDATER_vCloseAutopilot(void) {
  if (s_updater.autopilotClient >= 0) close(s_updater.autopilotClient);
  s_updater.autopilotClient = -1;
  s_updater.protocol = 0;
  s_updater.registered = 0;
  s_updater.clientWait = 0;
  const ETH_UPDATE_STATE st = s_updater.state;
  if (st != FINISHED_UPDATING && st != ERROR_UPDATING) {
    s_updater.state = SEARCHING;
    s_updater.rows[KR2R].bClientReady = FALSE;
    s_updater.rows[KR2C].bClientReady = FALSE;
  }
}

void T_ETH_UPDATER_vAutopilotProtocol(void) {
  for (;;) {
    KORVEL_UPDMSG m{};
    if (s_updater.protocol == 0) {
      if (T_ETH_UPDATER_eKorvelGetMsg(&m) != UPDMSG_CONNECT || !s_bSendMsg(UPDMSG_ACK)) {
        T_ETH_UPDATER_vCloseAutopilot();
        return;
      }
      s_updater.protocol = 1;
    } else if (s_updater.protocol == 1) {
      if (T_ETH_UPDATER_eKorvelGetMsg(&m) != UPDMSG_WANT_SW) {
        T_ETH_UPDATER_vCloseAutopilot();
        return;
      }
      if (m.u8File != 'C' && m.u8File != 'R') {
        if (!s_bSendMsg(UPDMSG_NAK)) T_ETH_UPDATER_vCloseAutopilot();
        return;
      }
      const ETH_UPDATE_TYPE row = m.u8File == 'C' ? KR2C : KR2R;
      s_updater.rows[row].bClientReady = TRUE;
      s_updater.rows[row].clientVersion = m.u16Version;
      T_ETH_UPDATER_vCheckClientFileReady(row);
      s_updater.protocol = 2;
    } else {
      const S32 row = s_updater.registered;
      if (s_updater.state != UPDATING || !s_bAutopilotRow(row) || !s_updater.rows[row].bClientReady ||
          s_updater.rows[row].pFile == nullptr) {
        T_ETH_UPDATER_vCloseAutopilot();
        return;
      }
      s_vAutopilotEnd(row, s_bSendFile(row));
      return;
    }
  }
}

BOOLEAN T_ETH_UPDATER_bWatchAutopilotPort(void) {
  return (s_updater.autopilotListen >= 0 && s_updater.autopilotClient < 0) ? TRUE : FALSE;
}

BOOLEAN T_ETH_UPDATER_bAcceptAutopilot(void) {
  if (!T_ETH_UPDATER_bWatchAutopilotPort()) return FALSE;
  // The port does not block: no part waiting is no part taken.
  const int fd = accept4(s_updater.autopilotListen, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return FALSE;
  s_updater.autopilotClient = fd;
  s_updater.protocol = 0;
  return TRUE;
}

void T_ETH_UPDATER_vTakeWaitingAutopilot(void) {
  if (T_ETH_UPDATER_bAcceptAutopilot()) T_ETH_UPDATER_vAutopilotProtocol();
}

// ---- The timer's tick ----------------------------------------------------------------------

void T_ETH_UPDATER_vHandleTimer(void) {
  if (s_updater.serving) {
    // One attempt; the mail is read before the next.
    if (!T_ETH_UPDATER_vHandleConnection() && s_updater.serving) T_ETH_UPDATER_vTimer(RETRY_MS, 0);
    return;
  }
  if (s_updater.registered == 0) {
    if (s_updater.state != SEARCHING) T_ETH_UPDATER_vShowStatus(FALSE);
    s_updater.state = SEARCHING;
    T_ETH_UPDATER_vLookForClients();
  } else if (s_updater.state == SEARCHING) {
    T_ETH_UPDATER_vLookForClients();
  }
  char ip[16] = "";
  if (!s_updater.autopilotRegistered && T_ETHERNET_vGetIPAddress(ip)) {
    SLPHandle h = nullptr;
    if (SLPOpen("en", SLP_FALSE, &h) == SLP_OK) {
      char url[96];
      std::snprintf(url, sizeof url, "service:KorvelUpdate.quorvalen://%s:%d", ip, ETH_UPDATER_AUTOPILOT_PORT);
      SLPError err = SLP_OK;
      const SLPError call = SLPReg(
          h, url, SLP_LIFETIME_MAXIMUM, "", "", SLP_TRUE,
          [](SLPHandle, SLPError e, void *c) { *static_cast<SLPError *>(c) = e; }, &err);
      SLPClose(h);
      if (call == SLP_OK && err == SLP_OK) {
        // Autopilots that connect while another is served wait in the queue
        // instead of being turned away.
        s_updater.autopilotListen = s_nListen(ETH_UPDATER_AUTOPILOT_PORT, ETH_UPDATER_AUTOPILOT_BACKLOG, true);
        s_updater.autopilotRegistered = TRUE;
      }
    }
  }
  if (s_updater.autopilotClient < 0) {
    if (!T_ETH_UPDATER_bAcceptAutopilot()) {
      if (s_updater.clientWait > 0) --s_updater.clientWait;
      if (s_bAutopilotRow(s_updater.registered) && s_updater.state == UPDATING && s_updater.clientWait == 0) {
        s_updater.state = SEARCHING;
        s_updater.registered = 0;
        s_updater.rows[KR2R].bClientReady = FALSE;
        s_updater.rows[KR2C].bClientReady = FALSE;
      }
    }
  }
  if (s_updater.autopilotClient >= 0) T_ETH_UPDATER_vAutopilotProtocol();
}
