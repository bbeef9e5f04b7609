// IPv4 sockets for the network message layer: create, bind, listen, connect
// within 250 ms, accept, single sends and receives, and interface addresses.
#include "network/gsocket.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <unistd.h>

#include <cstring>

#include "LSVC/l_utils.h"

namespace {

// Interface requests on a temporary datagram socket.
bool s_bInterfaceRequest(unsigned long request, const char *pDevice, struct ifreq *pReq) {
  // The socket carries no traffic; it only gives ioctl a descriptor to ask through, so it is
  // closed again on success and failure alike.
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  std::memset(pReq, 0, sizeof(*pReq));
  // The zeroed request and the limit of IFNAMSIZ - 1 keep the name terminated; a longer device
  // name is cut.
  std::strncpy(pReq->ifr_name, pDevice, IFNAMSIZ - 1);
  pReq->ifr_addr.sa_family = AF_INET;
  bool ok = ioctl(fd, request, pReq) == 0;
  close(fd);
  return ok;
}

void s_vSetOption(int fd, int level, int name, int value) { setsockopt(fd, level, name, &value, sizeof(value)); }

// The address is taken in network order as it stands, while the port comes in host order and is
// swapped here. Bits above 16 are dropped: 70000 becomes 4464.
sockaddr_in s_Address(U32 u32Address, U32 u32Port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = u32Address;
  a.sin_port = htons(static_cast<U16>(u32Port & 0xFFFF));
  return a;
}

// Shared body of the TCP and UDP creators. With bListen the socket comes back bound, and for TCP
// listening; without it the address is only stored for GSOCKET_bConnect. On FALSE nSocket is -1,
// which GSOCKET_bClose takes as already closed.
BOOLEAN s_bCreate(GSOCKET *s, U32 u32Address, U16 u16Port, BOOLEAN bListen, int nBacklog, BOOLEAN bNonBlocking,
                  BOOLEAN bUdp) {
  const char *pcWhat = bUdp ? "GSOCKET_bCreateUdp" : "GSOCKET_bCreate";
  *s = GSOCKET{};
  s->nSocket = -1;
  s->Address.u32Address = u32Address;
  s->Address.u32Port = u16Port;
  s->nBacklog = nBacklog;
  s->bListen = bListen;
  s->bNonBlocking = bNonBlocking;
  sockaddr_in a{};
  if (!GSOCKET_bOpenSocket(&s->nSocket, &a, nullptr, u32Address, u16Port, FALSE, bUdp)) {
    log_me("%s: Error creating socket", pcWhat);
    return FALSE;
  }
  if (bListen) {
    const bool bBound = bind(s->nSocket, reinterpret_cast<sockaddr *>(&a), sizeof(a)) == 0;
    // UDP has no listen step. The failing call is the last one before the log line, so errno still
    // belongs to it; closing first could overwrite it.
    if (!bBound || (!bUdp && listen(s->nSocket, nBacklog) != 0)) {
      log_me("%s: Error %s socket to port %u: %s", pcWhat, bBound ? "listening on" : "binding",
             static_cast<unsigned>(u16Port), std::strerror(errno));
      close(s->nSocket);
      s->nSocket = -1;
      return FALSE;
    }
  }
  GSOCKET_bSetNonBlocking(s, bNonBlocking);
  return TRUE;
}

// Waits for the socket to become writable (connect, send); TRUE when it did
// without an error on the socket.
int s_nWaitWritable(int fd, int nMs) {
  fd_set w, e;
  FD_ZERO(&w);
  FD_ZERO(&e);
  FD_SET(fd, &w);
  FD_SET(fd, &e);
  // 250 ms splits into 0 s and 250000 us. The result is select's own: above 0 when ready, 0 at the
  // timeout, negative on failure.
  timeval tv{nMs / 1000, (nMs % 1000) * 1000};
  return select(fd + 1, nullptr, &w, &e, &tv);
}

}  // namespace

BOOLEAN GSOCKET_bGetLocalAddress(U32 *pu32Address, const char *pDevice) {
  struct ifreq req;
  if (!s_bInterfaceRequest(SIOCGIFADDR, pDevice, &req)) return FALSE;
  *pu32Address = reinterpret_cast<sockaddr_in *>(&req.ifr_addr)->sin_addr.s_addr;
  return TRUE;
}

BOOLEAN GSOCKET_bParseGroupAddress(const char *pcText, U32 *pu32Group) {
  in_addr a{};
  if (pcText == nullptr || strnlen(pcText, 16) > 15 || inet_pton(AF_INET, pcText, &a) != 1) return FALSE;
  if ((ntohl(a.s_addr) >> 24) != 239) return FALSE;
  *pu32Group = a.s_addr;
  return TRUE;
}

BOOLEAN GSOCKET_bGetMacAddress(unsigned char *pcMacAddress, const char *pDevice) {
  struct ifreq req;
  if (!s_bInterfaceRequest(SIOCGIFHWADDR, pDevice, &req)) return FALSE;
  // Six raw bytes, not text; the caller's buffer must have room for them.
  std::memcpy(pcMacAddress, req.ifr_hwaddr.sa_data, 6);
  return TRUE;
}

BOOLEAN GSOCKET_bOpenSocket(int *pSocket, struct sockaddr_in *pSockAddr, const char *hostname, U32 u32IPaddress,
                            U16 u16PortNumber, BOOLEAN bSetLinger, BOOLEAN bUdp) {
  int family = AF_INET;
  // A host name wins over u32IPaddress: the first address found for it replaces the one passed in.
  if (hostname != nullptr) {
    struct hostent *h = gethostbyname(hostname);
    if (h == nullptr || h->h_addr_list[0] == nullptr) {
      log_me("gethostbyname(): %s", hstrerror(h_errno));
      return FALSE;
    }
    family = h->h_addrtype;
    std::memcpy(&u32IPaddress, h->h_addr_list[0], 4);
  }
  // Close-on-exec: a process started meanwhile (a test's helper, a shell)
  // must not keep the port bound after the unit closed its socket, or the
  // unit's next bind of that port fails.
  *pSocket = socket(AF_INET, (bUdp ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
  if (*pSocket < 0) {
    log_me("GSOCKET_bOpenSocket: %s", std::strerror(errno));
    return FALSE;
  }
  if (!bUdp) {
    // This must precede the bind in s_bCreate; it lets a listener take its port again while old
    // connections are still in TIME_WAIT.
    s_vSetOption(*pSocket, SOL_SOCKET, SO_REUSEADDR, 1);
    s_vSetOption(*pSocket, SOL_SOCKET, SO_KEEPALIVE, 1);
    if (bSetLinger) {
      // Linger on with 0 seconds makes close drop unsent data and reset the connection instead of
      // ending it in order.
      linger l{1, 0};
      setsockopt(*pSocket, SOL_SOCKET, SO_LINGER, &l, sizeof(l));
    }
  }
  if (pSockAddr != nullptr) {
    *pSockAddr = s_Address(u32IPaddress, u16PortNumber);
    pSockAddr->sin_family = static_cast<sa_family_t>(family);
  }
  return TRUE;
}

BOOLEAN GSOCKET_bCreate(GSOCKET *s, U32 u32Address, U16 u16Port, BOOLEAN bListen, int nBacklog, BOOLEAN bNonBlocking) {
  return s_bCreate(s, u32Address, u16Port, bListen, nBacklog, bNonBlocking, FALSE);
}

BOOLEAN GSOCKET_bCreateUdp(GSOCKET *s, U32 u32Address, U16 u16Port, BOOLEAN bListen, int nBacklog,
                           BOOLEAN bNonBlocking) {
  return s_bCreate(s, u32Address, u16Port, bListen, nBacklog, bNonBlocking, TRUE);
}

BOOLEAN GSOCKET_bConnect(GSOCKET *s) {
  if (s->bListen) ERROR_error("gsocket", 369, "GSOCKET_bConnect: connect on listening socket");
  sockaddr_in a = s_Address(s->Address.u32Address, s->Address.u32Port);
  // A blocking socket succeeds or fails inside connect; a non-blocking one reports EINPROGRESS and
  // is given 250 ms below.
  if (connect(s->nSocket, reinterpret_cast<sockaddr *>(&a), sizeof(a)) == 0) return TRUE;
  if (errno == EINPROGRESS) {
    int ret = s_nWaitWritable(s->nSocket, 250);
    int err = 0;
    socklen_t len = sizeof(err);
    // A refused connection makes the socket writable as well, so only an SO_ERROR of 0 proves that
    // it is up.
    if (ret > 0 && getsockopt(s->nSocket, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0) return TRUE;
    log_me("GSOCKET_bConnect: select returns ret=%d (errno=%d)\r\n", ret, ret > 0 ? err : errno);
  }
  log_me("GSOCKET_bConnect: socket connect failure");
  // The failed socket is not kept for another try; the caller has to create a new one before
  // connecting again.
  close(s->nSocket);
  s->nSocket = -1;
  return FALSE;
}

BOOLEAN GSOCKET_bAccept(GSOCKET *pListen, GSOCKET *pConnect, BOOLEAN bNonBlocking) {
  if (!pListen->bListen) ERROR_error("gsocket", 329, "GSOCKET_bAccept: accept on non-listening socket");
  sockaddr_in peer{};
  socklen_t len = sizeof(peer);
  // On Linux the accepted descriptor does not inherit O_NONBLOCK, so the mode is set explicitly
  // below. A non-blocking listener with nobody waiting also ends in the FALSE branch, with
  // pConnect untouched.
  int fd = accept4(pListen->nSocket, reinterpret_cast<sockaddr *>(&peer), &len, SOCK_CLOEXEC);
  if (fd < 0) {
    log_me("GSOCKET_bAccept: socket accept failure: %s\n", std::strerror(errno));
    return FALSE;
  }
  *pConnect = GSOCKET{};
  pConnect->nSocket = fd;
  pConnect->Address.u32Address = peer.sin_addr.s_addr;
  pConnect->Address.u32Port = ntohs(peer.sin_port);
  GSOCKET_bSetNonBlocking(pConnect, bNonBlocking);
  s_vSetOption(fd, SOL_SOCKET, SO_KEEPALIVE, 1);
  return TRUE;
}

BOOLEAN GSOCKET_bSetNonBlocking(GSOCKET *s, BOOLEAN bNonBlocking) {
  int flags = fcntl(s->nSocket, F_GETFL, 0);
  // The flags are read first so that changing O_NONBLOCK leaves the others as they were.
  if (flags < 0 || fcntl(s->nSocket, F_SETFL, bNonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) != 0) {
    log_me("GSOCKET_bSetNonBlocking: error setting O_NONBLOCK");
    return FALSE;
  }
  s->bNonBlocking = bNonBlocking;
  return TRUE;
}

BOOLEAN GSOCKET_bSetBroadcastOptions(GSOCKET *s) {
  s_vSetOption(s->nSocket, SOL_SOCKET, SO_BROADCAST, 1);
  return TRUE;
}

BOOLEAN GSOCKET_bClose(GSOCKET *s) {
  if (s->nSocket < 0) return TRUE;
  int r = close(s->nSocket);
  // On Linux the descriptor is gone even when close reports an error. Forgetting it keeps a second
  // call from closing a number that has since been reused.
  s->nSocket = -1;
  if (r != 0) {
    log_me("GSOCKET_bClose: error closing socket");
    return FALSE;
  }
  return TRUE;
}

// One send, which may take fewer bytes than offered; the caller must send the rest. 0 means that
// the socket would block, -1 a failure. MSG_NOSIGNAL turns a vanished peer into an error instead
// of a SIGPIPE.
int GSOCKET_nSend(GSOCKET *s, const char *pData, int nDataLength) {
  ssize_t n = send(s->nSocket, pData, static_cast<size_t>(nDataLength), MSG_NOSIGNAL);
  if (n >= 0) return static_cast<int>(n);
  if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
  log_me("GSOCKET_bSend: socket send failure");
  return -1;
}

// 0 stands for nothing waiting and also for a TCP peer that has closed. GSOCKET_nDataAvailable
// tells them apart: -1 for the first, 0 for the second.
int GSOCKET_nReceive(GSOCKET *s, char *pData, int nMaxData) {
  ssize_t n = recv(s->nSocket, pData, static_cast<size_t>(nMaxData), 0);
  if (n >= 0) return static_cast<int>(n);
  if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
  log_me("GSOCKET_nReceive: socket receive failure");
  return -1;
}

// Unlike GSOCKET_nReceive, an empty non-blocking socket gives -1 here and is logged. A datagram
// longer than nMaxData is cut and its rest is lost.
int GSOCKET_nReceiveFrom(GSOCKET *s, char *pData, int nMaxData) {
  ssize_t n = recvfrom(s->nSocket, pData, static_cast<size_t>(nMaxData), 0, nullptr, nullptr);
  if (n < 0) log_me("GSOCKET_nReceiveFrom: socket receive failure");
  return static_cast<int>(n);
}

// The bytes stay queued for the next receive, and the call does not wait even on a blocking
// socket.
int GSOCKET_nDataAvailable(GSOCKET *s, char *pData, int nMaxData) {
  return static_cast<int>(recv(s->nSocket, pData, static_cast<size_t>(nMaxData), MSG_PEEK | MSG_DONTWAIT));
}

int GSOCKET_nDataAvailableUdp(GSOCKET *s, char *pData, int nMaxData) {
  return static_cast<int>(recv(s->nSocket, pData, static_cast<size_t>(nMaxData), MSG_PEEK | MSG_DONTWAIT));
}
