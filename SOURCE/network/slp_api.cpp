// The unit's SLP calls: searches by multicast convergence on "eth0" (or by
// unicast to one agent), registrations by TCP to the service agent of this
// machine, and the URL and attribute parsers. Answers from the network are
// decoded with every length checked; a broken one is logged and dropped.
// Every wait here is this unit's own (how long it listens for answers, how
// long it gives an agent): they run on the unit's clock, at its speed-up and
// held with it. The answers themselves come at the network's pace.
#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>

#include "LSVC/l_clock.h"
#include "LSVC/l_utils.h"
#include "network/slp.h"
#include "network/slp_wire.h"

namespace {

constexpr int CONVERGENCE_WAIT_MS = 300;  // per round of a multicast search
constexpr int UNICAST_WAIT_MS = 300;      // per attempt at one agent
constexpr int TCP_WAIT_MS = 2000;         // a connection to one agent, whole exchange
constexpr const char *MULTICAST_INTERFACE = "eth0";

// State behind an SLPHandle. u16Xid goes up with each request and is what ties an answer to it;
// u32Unicast directs searches, while registrations go to the loopback address regardless.
struct HANDLE {
  std::string lang;
  U32 u32Unicast = 0;  // network order; 0 = multicast
  std::atomic<bool> bBusy{false};
  U16 u16Xid = 0;
};

// Marks the handle busy for one call.
class BUSY {
 public:
  // exchange sets the flag and returns its old value in one step, so of two simultaneous calls
  // just one gets ok(). A null handle is never ok, and the loser leaves the flag alone on
  // destruction.
  explicit BUSY(HANDLE *h) : m_h(h), m_ok(h != nullptr && !h->bBusy.exchange(true)) {}
  ~BUSY() {
    if (m_ok) m_h->bBusy = false;
  }
  bool ok() const { return m_ok; }

 private:
  HANDLE *m_h;
  bool m_ok;
};

// The address is already in network order; only the port is swapped.
sockaddr_in s_Agent(U32 u32Ip) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(SLP_WIRE_PORT);
  a.sin_addr.s_addr = u32Ip;
  return a;
}

int s_nUdpSocket(bool bMulticast) {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (bMulticast) {
    ip_mreqn m{};
    // An index of 0 means that the interface does not exist. The search then fails here rather
    // than leaving by whichever interface the routing table would pick.
    m.imr_ifindex = static_cast<int>(if_nametoindex(MULTICAST_INTERFACE));
    unsigned char ttl = 255, loop = 1;  // the agent of this machine answers too
    if (m.imr_ifindex == 0 || setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &m, sizeof m) != 0 ||
        setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl) != 0 ||
        setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop) != 0) {
      close(fd);
      return -1;
    }
  }
  return fd;
}

// A deadline this many milliseconds of unit time from now.
struct timespec s_Deadline(int nMs) {
  struct timespec t;
  L_CLOCK_PrepTimeoutTicks(&t, nMs);
  return t;
}

// Waits until fd is ready for the events or the unit's clock reaches the
// deadline; TRUE when it is ready. The poll sleeps only until the monotonic
// moment the clock is due there (or a held clock's next look), then looks again.
bool s_bReady(int fd, short events, const struct timespec &deadline) {
  // The clock is checked first: once the deadline has passed the answer is false, even if data is
  // already waiting.
  while (!L_CLOCK_bPassed(&deadline)) {
    struct timespec wake, now;
    L_CLOCK_vWakeRaw(&deadline, &wake);
    CLOCK_internalGetTimespec(&now);
    const long long nanos =
        (static_cast<long long>(wake.tv_sec) - now.tv_sec) * 1000000000LL + wake.tv_nsec - now.tv_nsec;
    pollfd p{fd, events, 0};
    // Rounded up to whole milliseconds: 1500000 ns sleeps 2 ms. Rounding down would wake too early
    // and spin through polls of 0 ms. A poll that fails or times out goes back to the clock; an
    // error on the socket counts as ready, and the next call on it reports it.
    if (poll(&p, 1, nanos > 0 ? static_cast<int>((nanos + 999999) / 1000000) : 0) > 0) return true;
  }
  return false;
}

// Waits for one datagram until the deadline; its length, or -1 when none came.
int s_nReceive(int fd, const struct timespec &deadline, U8 *pu8, size_t room, U32 *pu32From) {
  for (;;) {
    if (!s_bReady(fd, POLLIN, deadline)) return -1;
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = recvfrom(fd, pu8, room, 0, reinterpret_cast<sockaddr *>(&from), &len);
    // A failed receive does not end the wait; the loop goes on until the deadline. An empty
    // datagram returns 0, which is not the -1 for "none came".
    if (n < 0) continue;
    *pu32From = from.sin_addr.s_addr;
    return static_cast<int>(n);
  }
}

bool s_bDecodeAnswer(const U8 *pu8, size_t n, U32 u32From, const SLP_MESSAGE &request, U8 u8Reply,
                     SLP_MESSAGE *pAnswer) {
  std::string why;
  if (!SLP_WIRE_bDecode(pu8, n, pAnswer, &why)) {
    log_me("SLP: dropped an answer from %s: %s", SLP_WIRE_Dotted(u32From).c_str(), why.c_str());
    return false;
  }
  // A well-formed message with another transaction number or function is refused without a log
  // line, since late answers to earlier requests are normal. *pAnswer may already be overwritten
  // when this returns false.
  return pAnswer->u16Xid == request.u16Xid && pAnswer->u8Function == u8Reply;
}

bool s_bSendAll(int fd, const std::vector<U8> &bytes, const struct timespec &deadline) {
  size_t sent = 0;
  // send may take only part: of 1000 bytes with 600 taken, the next pass offers the last 400. The
  // deadline covers all passes together.
  while (sent < bytes.size()) {
    if (!s_bReady(fd, POLLOUT, deadline)) return false;
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

bool s_bReadExactly(int fd, U8 *pu8, size_t n, const struct timespec &deadline) {
  size_t got = 0;
  while (got < n) {
    if (!s_bReady(fd, POLLIN, deadline)) return false;
    const ssize_t k = recv(fd, pu8 + got, n - got, 0);
    // 0 means that the peer closed early; a partly filled buffer counts as failure.
    if (k <= 0) return false;
    got += static_cast<size_t>(k);
  }
  return true;
}

// One request and its answer over TCP to the agent at u32Ip.
SLPError s_eTcpExchange(U32 u32Ip, const SLP_MESSAGE &request, U8 u8Reply, SLP_MESSAGE *pAnswer) {
  const std::vector<U8> bytes = SLP_WIRE_Encode(request);
  if (bytes.empty()) return SLP_PARAMETER_BAD;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return SLP_NETWORK_INIT_FAILED;
  // One deadline spans connect, send and receive: if connecting takes 500 ms, 1500 ms remain for
  // the rest.
  const struct timespec deadline = s_Deadline(TCP_WAIT_MS);
  sockaddr_in a = s_Agent(u32Ip);
  // err follows the progress: this value if connect fails at once, SLP_NETWORK_INIT_FAILED if
  // connecting or sending fails later, SLP_NETWORK_TIMED_OUT if the answer stays incomplete, even
  // when the peer closed early.
  SLPError err = SLP_NETWORK_ERROR;
  if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 || errno == EINPROGRESS) {
    int soerr = 1;
    socklen_t len = sizeof soerr;
    // The socket is non-blocking, so a refused connection also shows up as ready; SO_ERROR tells
    // the outcome.
    if (s_bReady(fd, POLLOUT, deadline) && getsockopt(fd, SOL_SOCKET, SO_ERROR, &soerr, &len) == 0 && soerr == 0 &&
        s_bSendAll(fd, bytes, deadline)) {
      // In SLPv2 the first five bytes are version, function and a three-byte length, enough to
      // know how much more to read.
      U8 head[5];
      err = SLP_NETWORK_TIMED_OUT;
      if (s_bReadExactly(fd, head, sizeof head, deadline)) {
        const size_t n = SLP_WIRE_MessageLength(head, sizeof head);
        // The length comes from the network, so it is bounded before it sizes the buffer. The
        // lower bound also keeps n - 5 below from wrapping around.
        if (n < SLP_WIRE_HEADER_MIN || n > SLP_WIRE_MAX_MESSAGE) {
          log_me("SLP: dropped an answer from %s: length %u", SLP_WIRE_Dotted(u32Ip).c_str(), static_cast<unsigned>(n));
          err = SLP_PARSE_ERROR;
        } else {
          std::vector<U8> whole(n);
          std::memcpy(whole.data(), head, sizeof head);
          if (s_bReadExactly(fd, whole.data() + 5, n - 5, deadline)) {
            err = s_bDecodeAnswer(whole.data(), n, u32Ip, request, u8Reply, pAnswer) ? SLP_OK : SLP_PARSE_ERROR;
          }
        }
      }
    } else {
      err = SLP_NETWORK_INIT_FAILED;  // no agent listens there
    }
  }
  close(fd);
  return err;
}

// An answer of an agent that overflowed its datagram comes again over TCP.
bool s_bWhole(U32 u32From, SLP_MESSAGE request, U8 u8Reply, SLP_MESSAGE *pAnswer) {
  if ((pAnswer->u16Flags & SLP_FLAG_OVERFLOW) == 0) return true;
  // request is a copy, so the caller's flags and responder list stay as they are. The transaction
  // number is kept, which the check of the new answer needs.
  request.u16Flags = 0;
  request.prList.clear();
  return s_eTcpExchange(u32From, request, u8Reply, pAnswer) == SLP_OK;
}

using ON_ANSWER = std::function<bool(const SLP_MESSAGE &answer)>;  // false: no more

// Sends the request and hands every answer to onAnswer: by unicast to the
// associated agent (twice at most), else by multicast in two rounds, the
// second listing the agents that answered the first.
SLPError s_eAsk(HANDLE *h, SLP_MESSAGE request, U8 u8Reply, const ON_ANSWER &onAnswer) {
  request.lang = h->lang;
  // One number serves the whole call, both attempts and both rounds, so a late answer to the first
  // sending is still accepted during the second.
  request.u16Xid = ++h->u16Xid;
  if (request.scopes.empty()) request.scopes = SLP_WIRE_DEFAULT_SCOPE;
  std::vector<U8> buffer(SLP_WIRE_MAX_MESSAGE);
  SLP_MESSAGE answer;
  if (h->u32Unicast != 0) {
    int fd = s_nUdpSocket(false);
    if (fd < 0) return SLP_NETWORK_INIT_FAILED;
    const std::vector<U8> bytes = SLP_WIRE_Encode(request);
    sockaddr_in to = s_Agent(h->u32Unicast);
    // At most two sendings of the same bytes with 300 ms each, so a silent agent costs about 600
    // ms and ends in SLP_NETWORK_TIMED_OUT.
    for (int attempt = 0; attempt < 2 && !bytes.empty(); ++attempt) {
      if (sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof to) < 0) break;
      const struct timespec deadline = s_Deadline(UNICAST_WAIT_MS);
      U32 from = 0;
      int n;
      while ((n = s_nReceive(fd, deadline, buffer.data(), buffer.size(), &from)) >= 0) {
        // A stray datagram is skipped without extending the deadline.
        if (from != h->u32Unicast ||
            !s_bDecodeAnswer(buffer.data(), static_cast<size_t>(n), from, request, u8Reply, &answer)) {
          continue;
        }
        close(fd);
        if (!s_bWhole(from, request, u8Reply, &answer)) return SLP_NETWORK_ERROR;
        // The result is ignored because one agent gives one answer and the search ends here either
        // way.
        onAnswer(answer);
        return SLP_OK;
      }
    }
    close(fd);
    return bytes.empty() ? SLP_PARAMETER_BAD : SLP_NETWORK_TIMED_OUT;
  }
  int fd = s_nUdpSocket(true);
  if (fd < 0) return SLP_NETWORK_INIT_FAILED;
  sockaddr_in group{};
  group.sin_family = AF_INET;
  group.sin_port = htons(SLP_WIRE_PORT);
  inet_pton(AF_INET, SLP_WIRE_GROUP, &group.sin_addr);
  std::set<U32> responders;
  // Silence is no error in a multicast search: with no answers at all this is still SLP_OK.
  SLPError err = SLP_OK;
  for (int round = 0; round < 2; ++round) {
    request.u16Flags = SLP_FLAG_MCAST;
    request.prList.clear();
    for (U32 r : responders) request.prList += (request.prList.empty() ? "" : ",") + SLP_WIRE_Dotted(r);
    const std::vector<U8> bytes = SLP_WIRE_Encode(request);
    if (bytes.empty() || bytes.size() > SLP_WIRE_MTU) {
      // A request that no longer fits after the list was added just ends the search, and the
      // answers of the first round stand.
      if (round == 0) err = SLP_PARAMETER_BAD;
      break;
    }
    if (sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr *>(&group), sizeof group) < 0) {
      if (round == 0) err = SLP_NETWORK_ERROR;
      break;
    }
    // Each round listens for its full 300 ms, however many agents have answered, unless onAnswer
    // stops it.
    const struct timespec deadline = s_Deadline(CONVERGENCE_WAIT_MS);
    U32 from = 0;
    int n;
    while ((n = s_nReceive(fd, deadline, buffer.data(), buffer.size(), &from)) >= 0) {
      if (responders.count(from) != 0 ||
          !s_bDecodeAnswer(buffer.data(), static_cast<size_t>(n), from, request, u8Reply, &answer)) {
        continue;
      }
      // Recorded before the TCP fetch, so an agent whose fetch fails is not asked again in the
      // second round.
      responders.insert(from);
      if (!s_bWhole(from, request, u8Reply, &answer)) continue;
      if (!onAnswer(answer)) {
        close(fd);
        return SLP_OK;
      }
    }
  }
  close(fd);
  return err;
}

// The API uses the negated wire codes: an error of 2 in the message becomes -2, and 0 stays
// SLP_OK.
SLPError s_eFromWire(U16 u16Error) { return static_cast<SLPError>(-static_cast<int>(u16Error)); }

std::string s_Text(const char *pc) { return pc != nullptr ? pc : ""; }

}  // namespace

SLPError SLPOpen(const char *pcLang, SLPBoolean isAsync, SLPHandle *phSLP) {
  if (phSLP == nullptr) return SLP_PARAMETER_BAD;
  *phSLP = nullptr;
  // Only synchronous handles exist here; each call does its work and its callbacks before
  // returning.
  if (isAsync != SLP_FALSE) return SLP_NOT_IMPLEMENTED;
  auto *h = new HANDLE;
  h->lang = (pcLang != nullptr && *pcLang != '\0') ? pcLang : "en";
  // Time and process number give handles different starting points, so answers meant for another
  // process are unlikely to match.
  h->u16Xid = static_cast<U16>(SLP_WIRE_llNowMs() ^ getpid());
  *phSLP = h;
  return SLP_OK;
}

void SLPClose(SLPHandle hSLP) { delete static_cast<HANDLE *>(hSLP); }

SLPError SLPReg(SLPHandle hSLP, const char *pcSrvURL, const unsigned short usLifetime, const char *pcSrvType,
                const char *pcAttrs, SLPBoolean fresh, SLPRegReport callback, void *pvCookie) {
  auto *h = static_cast<HANDLE *>(hSLP);
  BUSY busy(h);
  // A call refused here returns without running the callback, unlike the failures further down.
  if (!busy.ok()) return h == nullptr ? SLP_PARAMETER_BAD : SLP_HANDLE_IN_USE;
  SLPError err = SLP_OK;
  SLP_MESSAGE m;
  m.u8Function = SLP_FN_SRVREG;
  m.u16Flags = fresh != SLP_FALSE ? SLP_FLAG_FRESH : 0;
  m.entry.url = s_Text(pcSrvURL);
  m.entry.u16Lifetime = usLifetime;
  // Without an explicit type it is taken from the URL, so a URL that yields none is refused below.
  m.serviceType = (pcSrvType != nullptr && *pcSrvType != '\0') ? pcSrvType : SLP_WIRE_UrlType(m.entry.url);
  m.scopes = SLP_WIRE_DEFAULT_SCOPE;
  m.attrList = s_Text(pcAttrs);
  m.lang = h->lang;
  m.u16Xid = ++h->u16Xid;
  if (m.entry.url.empty() || m.serviceType.empty() || usLifetime == 0) {
    err = SLP_PARAMETER_BAD;
  } else {
    SLP_MESSAGE ack;
    err = s_eTcpExchange(htonl(INADDR_LOOPBACK), m, SLP_FN_SRVACK, &ack);
    // Two kinds of failure share err: the exchange itself, or the agent's own verdict in its
    // acknowledgement.
    if (err == SLP_OK) err = s_eFromWire(ack.u16Error);
  }
  // The handle is still marked busy here, so the callback cannot start another request on it.
  if (callback != nullptr) callback(hSLP, err, pvCookie);
  return err;
}

SLPError SLPDereg(SLPHandle hSLP, const char *pcSrvURL, SLPRegReport callback, void *pvCookie) {
  auto *h = static_cast<HANDLE *>(hSLP);
  BUSY busy(h);
  if (!busy.ok()) return h == nullptr ? SLP_PARAMETER_BAD : SLP_HANDLE_IN_USE;
  SLP_MESSAGE m;
  m.u8Function = SLP_FN_SRVDEREG;
  m.scopes = SLP_WIRE_DEFAULT_SCOPE;
  m.entry.url = s_Text(pcSrvURL);
  m.lang = h->lang;
  m.u16Xid = ++h->u16Xid;
  SLPError err = SLP_PARAMETER_BAD;
  // An empty URL skips the exchange, and the callback reports SLP_PARAMETER_BAD.
  if (!m.entry.url.empty()) {
    SLP_MESSAGE ack;
    err = s_eTcpExchange(htonl(INADDR_LOOPBACK), m, SLP_FN_SRVACK, &ack);
    if (err == SLP_OK) err = s_eFromWire(ack.u16Error);
  }
  if (callback != nullptr) callback(hSLP, err, pvCookie);
  return err;
}

SLPError SLPFindSrvs(SLPHandle hSLP, const char *pcServiceType, const char *pcScopeList, const char *pcSearchFilter,
                     SLPSrvURLCallback callback, void *pvCookie) {
  auto *h = static_cast<HANDLE *>(hSLP);
  if (pcServiceType == nullptr || *pcServiceType == '\0' || callback == nullptr) return SLP_PARAMETER_BAD;
  BUSY busy(h);
  if (!busy.ok()) return h == nullptr ? SLP_PARAMETER_BAD : SLP_HANDLE_IN_USE;
  SLP_MESSAGE m;
  m.u8Function = SLP_FN_SRVRQST;
  m.serviceType = pcServiceType;
  m.scopes = s_Text(pcScopeList);
  m.predicate = s_Text(pcSearchFilter);
  // Several agents can report the same service; each URL reaches the callback once per search.
  std::set<std::string> seen;
  bool stopped = false;
  const SLPError err = s_eAsk(h, m, SLP_FN_SRVRPLY, [&](const SLP_MESSAGE &a) {
    if (a.u16Error != 0) {
      // After an agent's error or a SLP_FALSE from the callback, the closing SLP_LAST_CALL is left
      // out.
      stopped = true;
      callback(hSLP, nullptr, 0, s_eFromWire(a.u16Error), pvCookie);
      return false;
    }
    for (const SLP_URL_ENTRY &e : a.urls) {
      if (!seen.insert(e.url).second) continue;
      if (callback(hSLP, e.url.c_str(), e.u16Lifetime, SLP_OK, pvCookie) == SLP_FALSE) {
        stopped = true;
        return false;
      }
    }
    return true;
  });
  // Failures of the request itself are only returned; the callback does not hear of them.
  if (err != SLP_OK) return err;
  if (!stopped) callback(hSLP, nullptr, 0, SLP_LAST_CALL, pvCookie);
  return SLP_OK;
}

SLPError SLPFindAttrs(SLPHandle hSLP, const char *pcURLOrServiceType, const char *pcScopeList, const char *pcAttrIds,
                      SLPAttrCallback callback, void *pvCookie) {
  auto *h = static_cast<HANDLE *>(hSLP);
  if (pcURLOrServiceType == nullptr || *pcURLOrServiceType == '\0' || callback == nullptr) return SLP_PARAMETER_BAD;
  BUSY busy(h);
  if (!busy.ok()) return h == nullptr ? SLP_PARAMETER_BAD : SLP_HANDLE_IN_USE;
  SLP_MESSAGE m;
  m.u8Function = SLP_FN_ATTRRQST;
  // In an attribute request this field carries the URL or the type that is asked about.
  m.serviceType = pcURLOrServiceType;
  m.scopes = s_Text(pcScopeList);
  m.tags = s_Text(pcAttrIds);
  std::set<std::string> seen;
  bool stopped = false;
  const SLPError err = s_eAsk(h, m, SLP_FN_ATTRRPLY, [&](const SLP_MESSAGE &a) {
    const SLPError e = s_eFromWire(a.u16Error);
    // Identical lists from several agents are passed on once; a differing one still goes to the
    // callback.
    if (e == SLP_OK && !seen.insert(a.attrList).second) return true;
    if (e != SLP_OK || callback(hSLP, a.attrList.c_str(), SLP_OK, pvCookie) == SLP_FALSE) {
      if (e != SLP_OK) callback(hSLP, nullptr, e, pvCookie);
      stopped = true;
      return false;
    }
    return true;
  });
  if (err != SLP_OK) return err;
  if (!stopped) callback(hSLP, nullptr, SLP_LAST_CALL, pvCookie);
  return SLP_OK;
}

SLPError SLPFindSrvTypes(SLPHandle hSLP, const char *pcNamingAuthority, const char *pcScopeList,
                         SLPSrvTypeCallback callback, void *pvCookie) {
  auto *h = static_cast<HANDLE *>(hSLP);
  if (callback == nullptr) return SLP_PARAMETER_BAD;
  BUSY busy(h);
  if (!busy.ok()) return h == nullptr ? SLP_PARAMETER_BAD : SLP_HANDLE_IN_USE;
  SLP_MESSAGE m;
  m.u8Function = SLP_FN_SRVTYPERQST;
  // Null or "*" asks for every authority. An empty text is not the same: it is sent as an
  // authority of its own.
  m.bAllAuthorities = pcNamingAuthority == nullptr || std::strcmp(pcNamingAuthority, "*") == 0;
  m.namingAuthority = m.bAllAuthorities ? "" : pcNamingAuthority;
  m.scopes = s_Text(pcScopeList);
  std::string merged;
  const SLPError err = s_eAsk(h, m, SLP_FN_SRVTYPERPLY, [&](const SLP_MESSAGE &a) {
    // An agent's error is passed over so that the types from the others still count.
    if (a.u16Error != 0) return true;
    size_t start = 0;
    for (;;) {
      const size_t comma = a.typeList.find(',', start);
      // At the last item comma is npos, and the huge count makes substr run to the end. Answers
      // "a,b" and "b,c" merge into "a,b,c".
      const std::string type = a.typeList.substr(start, comma - start);
      if (!type.empty() && !SLP_WIRE_bListHas(merged, type)) merged += (merged.empty() ? "" : ",") + type;
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    return true;
  });
  if (err != SLP_OK) return err;
  // The callback gets one merged list after both rounds, not one per agent; with no types at all
  // it gets SLP_LAST_CALL alone.
  if (!merged.empty() && callback(hSLP, merged.c_str(), SLP_OK, pvCookie) == SLP_FALSE) return SLP_OK;
  callback(hSLP, nullptr, SLP_LAST_CALL, pvCookie);
  return SLP_OK;
}

SLPError SLPAssociateIP(SLPHandle hSLP, const char *unicast_ip) {
  auto *h = static_cast<HANDLE *>(hSLP);
  in_addr a{};
  if (h == nullptr || unicast_ip == nullptr || inet_pton(AF_INET, unicast_ip, &a) != 1 || a.s_addr == 0) {
    return SLP_PARAMETER_BAD;
  }
  h->u32Unicast = a.s_addr;
  return SLP_OK;
}

SLPError SLPParseSrvURL(const char *pcSrvURL, SLPSrvURL **ppSrvURL) {
  if (ppSrvURL == nullptr) return SLP_PARAMETER_BAD;
  *ppSrvURL = nullptr;
  SLP_URL_PARTS parts;
  if (pcSrvURL == nullptr || !SLP_WIRE_bParseUrl(pcSrvURL, &parts)) return SLP_PARSE_ERROR;
  // One block: the record, then its four texts.
  const size_t room = sizeof(SLPSrvURL) + parts.type.size() + parts.host.size() + parts.part.size() + 4;
  // The 4 extra bytes are the terminators of type, host, the empty family and part: lengths 10, 8
  // and 5 need 27 bytes behind the record. A single SLPFree releases it all.
  auto *u = static_cast<SLPSrvURL *>(std::calloc(1, room));
  if (u == nullptr) return SLP_MEMORY_ALLOC_FAILED;
  char *text = reinterpret_cast<char *>(u + 1);
  // Copies one text with its terminator and moves the write position behind it; the calls below
  // must fit the room counted above.
  auto put = [&text](const std::string &s) {
    char *at = text;
    std::memcpy(at, s.c_str(), s.size() + 1);
    text += s.size() + 1;
    return at;
  };
  u->s_pcSrvType = put(parts.type);
  u->s_pcHost = put(parts.host);
  u->s_pcNetFamily = put("");
  u->s_pcSrvPart = put(parts.part);
  u->s_iPort = parts.nPort;
  *ppSrvURL = u;
  return SLP_OK;
}

SLPError SLPParseAttrs(const char *pcAttrList, const char *pcAttrId, char **ppcAttrVal) {
  if (ppcAttrVal == nullptr) return SLP_PARAMETER_BAD;
  *ppcAttrVal = nullptr;
  std::string value;
  if (pcAttrList == nullptr || pcAttrId == nullptr || !SLP_WIRE_bFindAttribute(pcAttrList, pcAttrId, &value)) {
    return SLP_PARSE_ERROR;
  }
  // Allocated with malloc because the caller releases it through SLPFree.
  auto *copy = static_cast<char *>(std::malloc(value.size() + 1));
  if (copy == nullptr) return SLP_MEMORY_ALLOC_FAILED;
  std::memcpy(copy, value.c_str(), value.size() + 1);
  *ppcAttrVal = copy;
  return SLP_OK;
}

void SLPFree(void *pvMem) { std::free(pvMem); }
