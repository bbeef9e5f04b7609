// velmar-slpd: the platform's SLP service agent, run beside the unit in its
// network namespace. It keeps the registrations that programs on this machine
// send it (TCP or UDP from a local address) and answers the requests of every
// unit on the network, its own included: multicast on 239.255.255.253:427
// joined on one interface ("eth0"), and unicast over UDP and TCP on port 427.
//
//   velmar-slpd [--interface NAME]
//
// Prints "velmar-slpd: ready" once its sockets are bound; SIGTERM or SIGINT
// ends it. A message that does not decode is logged and dropped.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "network/slp_wire.h"

namespace {

// Runs one poll loop in a single thread over a UDP socket, a listening TCP socket and the open TCP
// connections. Both transports end in s_Handle, which decodes a message, changes or searches the
// registrations in s_regs and returns the encoded answer, or nothing where silence is the answer.
// A TCP connection carries one message: its bytes are gathered over as many rounds as needed,
// answered, and the connection closed. About once a second the loop also joins the multicast group
// again and removes registrations whose lifetime is over.
constexpr size_t MAX_REGISTRATIONS = 512;
constexpr size_t MAX_CONNECTIONS = 32;
// Counted from the accept, not from the last byte received, so sending slowly does not extend it.
constexpr long long CONNECTION_WAIT_MS = 5000;

// The only thing the signal handler touches; the main loop reads it once per round.
volatile std::sig_atomic_t s_bStop = 0;

// One registered service, identified by its URL. The attributes stay as the text received and are
// parsed again whenever they are searched or merged.
struct REGISTRATION {
  std::string url, type, scopes, attrs, lang;
  long long llExpiresMs = 0;
};

// A TCP client whose message is still arriving. An fd of -1 marks it as finished; main removes it
// at the end of the round.
struct CONNECTION {
  int fd = -1;
  // In network byte order, as accept4 delivers it.
  U32 u32Peer = 0;
  std::vector<U8> in;
  long long llDeadline = 0;
};

// Holds at most one entry per URL, because s_Register looks for the URL before it appends. Replies
// list services in this order.
std::vector<REGISTRATION> s_regs;
std::string s_interface = "eth0";

void s_vLog(const std::string &line) {
  std::fprintf(stderr, "velmar-slpd: %s\n", line.c_str());
  std::fflush(stderr);
}

// The IPv4 addresses of this machine (its namespace).
std::vector<U32> s_OwnAddresses() {
  std::vector<U32> out;
  ifaddrs *list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs *i = list; i != nullptr; i = i->ifa_next) {
    if (i->ifa_addr != nullptr && i->ifa_addr->sa_family == AF_INET) {
      out.push_back(reinterpret_cast<sockaddr_in *>(i->ifa_addr)->sin_addr.s_addr);
    }
  }
  freeifaddrs(list);
  return out;
}

bool s_bLocal(U32 u32Peer) {
  // The whole 127 block counts as local. The machine's own addresses are read afresh for each
  // check, so an address gained later counts too.
  if ((ntohl(u32Peer) >> 24) == 127) return true;
  for (U32 a : s_OwnAddresses()) {
    if (a == u32Peer) return true;
  }
  return false;
}

// A multicast request that lists this agent among the responders is not answered again.
bool s_bListed(const std::string &prList) {
  for (U32 a : s_OwnAddresses()) {
    if (SLP_WIRE_bListHas(prList, SLP_WIRE_Dotted(a))) return true;
  }
  return false;
}

// A message that names no scope is taken as meant for DEFAULT.
bool s_bScopeOk(const std::string &scopes) { return scopes.empty() || SLP_WIRE_bListHas(scopes, "DEFAULT"); }

U16 s_u16Remaining(const REGISTRATION &r) {
  // Rounds up to whole seconds: 1500 ms left gives 2499 / 1000 = 2. The result is held between 1
  // and 65535, so an entry that has run out but is not yet removed is never announced with a
  // lifetime of 0.
  const long long left = (r.llExpiresMs - SLP_WIRE_llNowMs() + 999) / 1000;
  return static_cast<U16>(left < 1 ? 1 : left > 0xFFFF ? 0xFFFF : left);
}

// The attributes of a registration named in a tag list ("" = all, as stored).
std::string s_SelectAttrs(const std::string &attrs, const std::string &tags) {
  if (tags.empty()) return attrs;
  std::vector<SLP_ATTRIBUTE> parsed;
  if (!SLP_WIRE_bParseAttributes(attrs, &parsed)) return "";
  std::string out;
  for (const SLP_ATTRIBUTE &a : parsed) {
    // Each attribute is tested alone against a presence filter such as "(color=*)" for every tag
    // in the list. A tag that makes no valid filter selects nothing.
    std::vector<SLP_ATTRIBUTE> one{a};
    size_t start = 0;
    bool wanted = false;
    for (;;) {
      const size_t comma = tags.find(',', start);
      std::string t = tags.substr(start, comma - start);
      bool parsedOk = true;
      if (!t.empty() && SLP_WIRE_bFilterMatches("(" + t + "=*)", one, &parsedOk) && parsedOk) wanted = true;
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    // The original text is copied, in stored order and once per attribute, even when several tags
    // name it.
    if (wanted) out += (out.empty() ? "" : ",") + a.raw;
  }
  return out;
}

// The transaction number and language are copied from the request, so that the sender can match
// the answer to it.
SLP_MESSAGE s_Reply(const SLP_MESSAGE &request, U8 u8Function, U16 u16Error) {
  SLP_MESSAGE r;
  r.u8Function = u8Function;
  r.u16Xid = request.u16Xid;
  r.lang = request.lang;
  r.u16Error = u16Error;
  return r;
}

// Encodes a reply; one too long for a datagram is cut down by shorten() until
// it fits, with the overflow flag.
template <typename SHORTEN>
std::vector<U8> s_Encode(SLP_MESSAGE r, bool bDatagram, SHORTEN shorten) {
  // The size is known only after encoding, so the loop encodes again after each cut. TCP answers
  // have no such limit and pass through whole.
  std::vector<U8> bytes = SLP_WIRE_Encode(r);
  while (bDatagram && bytes.size() > SLP_WIRE_MTU) {
    r.u16Flags |= SLP_FLAG_OVERFLOW;
    shorten(&r);
    bytes = SLP_WIRE_Encode(r);
  }
  return bytes;
}

std::vector<U8> s_Ack(const SLP_MESSAGE &request, U16 u16Error) {
  return SLP_WIRE_Encode(s_Reply(request, SLP_FN_SRVACK, u16Error));
}

// All checks on the message come before the list is touched, so a refused message leaves the
// stored registration as it was.
std::vector<U8> s_Register(const SLP_MESSAGE &m) {
  SLP_URL_PARTS parts;
  // A lifetime of 0 is refused, and the service type given must be the one in the URL.
  if (!SLP_WIRE_bParseUrl(m.entry.url, &parts) || m.entry.u16Lifetime == 0 || !s_bScopeOk(m.scopes) ||
      !SLP_WIRE_bEqualNoCase(m.serviceType, parts.type)) {
    s_vLog("refused the registration of " + m.entry.url);
    return s_Ack(m, SLP_E_INVALID_REGISTRATION);
  }
  std::vector<SLP_ATTRIBUTE> attrs;
  if (!SLP_WIRE_bParseAttributes(m.attrList, &attrs)) {
    s_vLog("refused the registration of " + m.entry.url + ": broken attributes");
    return s_Ack(m, SLP_E_PARSE_ERROR);
  }
  const long long expires = SLP_WIRE_llNowMs() + 1000LL * m.entry.u16Lifetime;
  for (REGISTRATION &r : s_regs) {
    if (r.url != m.entry.url) continue;
    if ((m.u16Flags & SLP_FLAG_FRESH) != 0) {
      r.attrs = m.attrList;
    } else {
      // An update replaces the attributes it names and adds the others.
      std::vector<SLP_ATTRIBUTE> old;
      SLP_WIRE_bParseAttributes(r.attrs, &old);
      std::string merged;
      for (const SLP_ATTRIBUTE &o : old) {
        bool replaced = false;
        // With (a=1),(b=2) stored, an update of (b=3),(c=4) keeps a, drops the old b and ends as
        // (a=1),(b=3),(c=4).
        for (const SLP_ATTRIBUTE &n : attrs) replaced = replaced || SLP_WIRE_bEqualNoCase(o.tag, n.tag);
        if (!replaced) merged += (merged.empty() ? "" : ",") + o.raw;
      }
      for (const SLP_ATTRIBUTE &n : attrs) merged += (merged.empty() ? "" : ",") + n.raw;
      r.attrs = merged;
    }
    r.type = m.serviceType;
    r.lang = m.lang;
    r.llExpiresMs = expires;
    return s_Ack(m, SLP_E_OK);
  }
  // Reached only for an unknown URL: without the fresh flag the message is an update, and there is
  // nothing to update.
  if ((m.u16Flags & SLP_FLAG_FRESH) == 0) return s_Ack(m, SLP_E_INVALID_UPDATE);
  // The limit holds for new URLs only; known ones can still be renewed when the list is full.
  if (s_regs.size() >= MAX_REGISTRATIONS) {
    s_vLog("refused the registration of " + m.entry.url + ": too many registrations");
    return s_Ack(m, SLP_E_INTERNAL_ERROR);
  }
  s_regs.push_back({m.entry.url, m.serviceType, m.scopes, m.attrList, m.lang, expires});
  s_vLog("registered " + m.entry.url);
  return s_Ack(m, SLP_E_OK);
}

std::vector<U8> s_Deregister(const SLP_MESSAGE &m) {
  for (size_t i = 0; i < s_regs.size(); ++i) {
    if (s_regs[i].url != m.entry.url) continue;
    // Without tags the whole registration goes; with tags only the attributes they name are
    // removed and the service stays registered.
    if (m.tags.empty()) {
      s_regs.erase(s_regs.begin() + static_cast<long>(i));
      s_vLog("deregistered " + m.entry.url);
    } else {
      std::vector<SLP_ATTRIBUTE> old;
      SLP_WIRE_bParseAttributes(s_regs[i].attrs, &old);
      std::string kept;
      for (const SLP_ATTRIBUTE &o : old) {
        if (!SLP_WIRE_bListHas(m.tags, o.tag)) kept += (kept.empty() ? "" : ",") + o.raw;
      }
      s_regs[i].attrs = kept;
    }
    return s_Ack(m, SLP_E_OK);
  }
  return s_Ack(m, SLP_E_INVALID_REGISTRATION);
}

// Answers one message; an empty answer means none is sent.
std::vector<U8> s_Handle(const U8 *pu8, size_t n, U32 u32From, bool bDatagram) {
  SLP_MESSAGE m;
  std::string why;
  if (!SLP_WIRE_bDecode(pu8, n, &m, &why)) {
    s_vLog("dropped a message from " + SLP_WIRE_Dotted(u32From) + ": " + why);
    return {};
  }
  // Decides how failure is told: a multicast request that this agent cannot serve gets silence, a
  // unicast one gets a reply with an error code or an empty result.
  const bool mcast = (m.u16Flags & SLP_FLAG_MCAST) != 0;
  switch (m.u8Function) {
    case SLP_FN_SRVREG:
    case SLP_FN_SRVDEREG:
      if (!s_bLocal(u32From)) {
        s_vLog("refused a registration from " + SLP_WIRE_Dotted(u32From) + ": only programs of this machine register");
        return s_Ack(m, SLP_E_MSG_NOT_SUPPORTED);
      }
      return m.u8Function == SLP_FN_SRVREG ? s_Register(m) : s_Deregister(m);
    case SLP_FN_SRVRQST:
    case SLP_FN_ATTRRQST:
    case SLP_FN_SRVTYPERQST:
      break;
    default:
      return {};
  }
  if (mcast && s_bListed(m.prList)) return {};
  const U8 reply = m.u8Function == SLP_FN_SRVRQST    ? SLP_FN_SRVRPLY
                   : m.u8Function == SLP_FN_ATTRRQST ? SLP_FN_ATTRRPLY
                                                     : SLP_FN_SRVTYPERPLY;
  if (!s_bScopeOk(m.scopes))
    return mcast ? std::vector<U8>{} : SLP_WIRE_Encode(s_Reply(m, reply, SLP_E_SCOPE_NOT_SUPPORTED));
  SLP_MESSAGE r = s_Reply(m, reply, SLP_E_OK);
  if (m.u8Function == SLP_FN_SRVRQST) {
    for (const REGISTRATION &g : s_regs) {
      if (!SLP_WIRE_bEqualNoCase(g.lang, m.lang) || !SLP_WIRE_bTypeMatches(m.serviceType, g.type)) continue;
      std::vector<SLP_ATTRIBUTE> attrs;
      bool parsed = true;
      SLP_WIRE_bParseAttributes(g.attrs, &attrs);
      const bool match = SLP_WIRE_bFilterMatches(m.predicate, attrs, &parsed);
      if (!parsed) {
        s_vLog("a search filter from " + SLP_WIRE_Dotted(u32From) + " does not parse: " + m.predicate);
        return mcast ? std::vector<U8>{} : SLP_WIRE_Encode(s_Reply(m, reply, SLP_E_PARSE_ERROR));
      }
      // The lifetime sent is what is left now, not the one registered.
      if (match) r.urls.push_back({s_u16Remaining(g), g.url});
    }
    if (mcast && r.urls.empty()) return {};
    // Drops URLs from the end, one at a time, until the reply fits.
    return s_Encode(r, bDatagram, [](SLP_MESSAGE *p) { p->urls.pop_back(); });
  }
  if (m.u8Function == SLP_FN_ATTRRQST) {
    // The same field holds either a URL or a service type; only a URL contains "://". A URL must
    // match exactly, while a type can match several registrations, whose attributes are joined.
    const bool byUrl = m.serviceType.find("://") != std::string::npos;
    bool found = false;
    for (const REGISTRATION &g : s_regs) {
      if (!SLP_WIRE_bEqualNoCase(g.lang, m.lang)) continue;
      if (byUrl ? g.url != m.serviceType : !SLP_WIRE_bTypeMatches(m.serviceType, g.type)) continue;
      const std::string selected = s_SelectAttrs(g.attrs, m.tags);
      if (!selected.empty()) r.attrList += (r.attrList.empty() ? "" : ",") + selected;
      found = true;
    }
    if (mcast && (!found || r.attrList.empty())) return {};
    // The list is dropped whole, since a cut in the middle could leave a broken attribute; the
    // overflow flag tells the requester why it is empty.
    return s_Encode(r, bDatagram, [](SLP_MESSAGE *p) { p->attrList.clear(); });
  }
  for (const REGISTRATION &g : s_regs) {
    if (!m.bAllAuthorities && !SLP_WIRE_bEqualNoCase(SLP_WIRE_NamingAuthority(g.type), m.namingAuthority)) continue;
    // Several services of one type give a single entry.
    if (!SLP_WIRE_bListHas(r.typeList, g.type)) r.typeList += (r.typeList.empty() ? "" : ",") + g.type;
  }
  if (mcast && r.typeList.empty()) return {};
  return s_Encode(r, bDatagram, [](SLP_MESSAGE *p) { p->typeList.clear(); });
}

int s_nBind(int type) {
  int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(SLP_WIRE_PORT);
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  // The type may carry flags such as SOCK_NONBLOCK, so they are masked off before the comparison;
  // only the stream socket listens.
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
      ((type & 0xF) == SOCK_STREAM && listen(fd, 16) != 0)) {
    std::fprintf(stderr, "velmar-slpd: cannot bind port %d: %s\n", SLP_WIRE_PORT, std::strerror(errno));
    return -1;
  }
  return fd;
}

// Joins the group on the interface whenever it is there (it may come later,
// or come back after being removed); a repeated join is refused harmlessly.
void s_vJoin(int fd) {
  ip_mreqn m{};
  inet_pton(AF_INET, SLP_WIRE_GROUP, &m.imr_multiaddr);
  m.imr_ifindex = static_cast<int>(if_nametoindex(s_interface.c_str()));
  // Index 0 means there is no such interface at present. Joining with it would let the kernel
  // choose one.
  if (m.imr_ifindex != 0) setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &m, sizeof m);
}

void s_vExpire() {
  const long long now = SLP_WIRE_llNowMs();
  for (size_t i = 0; i < s_regs.size();) {
    // After an erase the next entry has moved into this index, so the index advances only when
    // nothing was removed.
    if (s_regs[i].llExpiresMs <= now) {
      s_vLog("lifetime over: " + s_regs[i].url);
      s_regs.erase(s_regs.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

// Called when the connection has something to read. It reads once and returns if the message is
// incomplete; the bytes wait in c.in for the next round.
void s_vServe(CONNECTION &c) {
  U8 buf[4096];
  const ssize_t k = recv(c.fd, buf, sizeof buf, 0);
  if (k <= 0) {
    close(c.fd);
    c.fd = -1;
    return;
  }
  c.in.insert(c.in.end(), buf, buf + k);
  if (c.in.size() < 5) return;
  const size_t n = SLP_WIRE_MessageLength(c.in.data(), c.in.size());
  // Bytes beyond the stated length also end the connection, so a client cannot send a second
  // message behind the first.
  if (n < SLP_WIRE_HEADER_MIN || n > SLP_WIRE_MAX_MESSAGE || c.in.size() > n) {
    s_vLog("dropped a connection from " + SLP_WIRE_Dotted(c.u32Peer) + ": bad message length");
    close(c.fd);
    c.fd = -1;
    return;
  }
  if (c.in.size() < n) return;
  const std::vector<U8> answer = s_Handle(c.in.data(), n, c.u32Peer, false);
  size_t sent = 0;
  while (sent < answer.size()) {
    // The socket does not block, so a full send buffer is waited for here, up to a second each
    // time. What a partial send left over goes out on the next pass.
    pollfd p{c.fd, POLLOUT, 0};
    if (poll(&p, 1, 1000) <= 0) break;
    const ssize_t w = send(c.fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
    if (w <= 0) break;
    sent += static_cast<size_t>(w);
  }
  close(c.fd);
  c.fd = -1;
}

void s_vOnSignal(int) { s_bStop = 1; }

}  // namespace

int main(int argc, char **argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--interface") == 0 && i + 1 < argc) {
      s_interface = argv[++i];
    } else {
      std::fprintf(stderr, "usage: velmar-slpd [--interface NAME]\n");
      return 1;
    }
  }
  struct sigaction sa {};
  sa.sa_handler = s_vOnSignal;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  // A peer that has gone must give a failed write, not end the agent.
  signal(SIGPIPE, SIG_IGN);
  const int udp = s_nBind(SOCK_DGRAM);
  const int tcp = s_nBind(SOCK_STREAM | SOCK_NONBLOCK);
  if (udp < 0 || tcp < 0) return 1;
  s_vJoin(udp);
  std::printf("velmar-slpd: ready\n");
  std::fflush(stdout);
  std::vector<CONNECTION> conns;
  std::vector<U8> buf(SLP_WIRE_MAX_MESSAGE);
  long long nextJoin = SLP_WIRE_llNowMs() + 1000;
  while (!s_bStop) {
    if (SLP_WIRE_llNowMs() >= nextJoin) {
      s_vJoin(udp);
      s_vExpire();
      nextJoin = SLP_WIRE_llNowMs() + 1000;
    }
    // Built anew each round: entry 0 is UDP, 1 the TCP listener, and connection i sits at i + 2.
    std::vector<pollfd> fds{{udp, POLLIN, 0}, {tcp, POLLIN, 0}};
    for (const CONNECTION &c : conns) fds.push_back({c.fd, POLLIN, 0});
    // The timeout lets the stop flag, the joining and the deadlines be looked at even when no
    // traffic comes.
    if (poll(fds.data(), fds.size(), 250) <= 0) {
      for (pollfd &p : fds) p.revents = 0;
    }
    if ((fds[0].revents & POLLIN) != 0) {
      sockaddr_in from{};
      socklen_t len = sizeof from;
      const ssize_t n = recvfrom(udp, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr *>(&from), &len);
      if (n > 0) {
        const std::vector<U8> answer = s_Handle(buf.data(), static_cast<size_t>(n), from.sin_addr.s_addr, true);
        if (!answer.empty()) sendto(udp, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr *>(&from), len);
      }
    }
    for (size_t i = 2; i < fds.size(); ++i) {
      // s_vServe only marks a finished connection, which keeps conns in step with fds; erasing
      // here would shift the later ones.
      if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) s_vServe(conns[i - 2]);
    }
    if ((fds[1].revents & POLLIN) != 0) {
      sockaddr_in from{};
      socklen_t len = sizeof from;
      // Linux does not pass the listener's non-blocking flag on to accepted sockets, so it is set
      // again.
      const int fd = accept4(tcp, reinterpret_cast<sockaddr *>(&from), &len, SOCK_CLOEXEC | SOCK_NONBLOCK);
      // Over the limit, the connection is still accepted and then closed, so that it does not stay
      // in the queue and wake poll every round.
      if (fd >= 0 && conns.size() >= MAX_CONNECTIONS) {
        s_vLog("too many connections; refused " + SLP_WIRE_Dotted(from.sin_addr.s_addr));
        close(fd);
      } else if (fd >= 0) {
        conns.push_back({fd, from.sin_addr.s_addr, {}, SLP_WIRE_llNowMs() + CONNECTION_WAIT_MS});
      }
    }
    const long long now = SLP_WIRE_llNowMs();
    for (CONNECTION &c : conns) {
      if (c.fd >= 0 && now > c.llDeadline) {
        s_vLog("closed a slow connection from " + SLP_WIRE_Dotted(c.u32Peer));
        close(c.fd);
        c.fd = -1;
      }
    }
    std::erase_if(conns, [](const CONNECTION &c) { return c.fd < 0; });
  }
  close(udp);
  close(tcp);
  return 0;
}
