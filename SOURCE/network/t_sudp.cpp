// The segmented-UDP send task (56) and receive task (55).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "mbox_id.h"
#include "network/gsocket.h"
#include "network/sudp.h"
#include "network/u_gmsg.h"
#include "runtime/h_memory.h"
#include "sema_id.h"

namespace {

U32 s_u32LocalAddress(void) {
  U32 a = 0;
  if (!GSOCKET_bGetLocalAddress(&a, "eth0") && !GSOCKET_bGetLocalAddress(&a, "eth0:avahi")) {
    log_me("Can't get local address!!!!\n");
  }
  return a;
}

void s_vWaitForAddress(void) {
  while (!T_ETHERNET_bIsAddressReady()) L_CLOCK_Sleep(100);
}

// ---- Receive slots ----

struct SLOT {
  int readSocket = -1;
  int port = 0;
  SUDP_REASSEMBLY r{};
  U32 isRaw = 0, isMultiPacket = 0;
  MBOX mailBox = 0;
  char mcastAddress[16] = "0.0.0.0";
  S32 s32Registered = -1;
};

SLOT s_aContextArray[SUDP_SLOTS];
U32 s_u32InLocalAddress = 0;

bool s_bHasGroup(const SLOT &s) { return s.mcastAddress[0] != '0'; }

ip_mreq s_Membership(const SLOT &s) {
  ip_mreq m{};
  inet_pton(AF_INET, s.mcastAddress, &m.imr_multiaddr);
  m.imr_interface.s_addr = s_u32InLocalAddress;
  return m;
}

// Leaves the group as often as the system lets it, so no earlier join is left.
void s_vDropGroup(const SLOT &s) {
  if (s.readSocket < 0 || !s_bHasGroup(s)) return;
  ip_mreq m = s_Membership(s);
  for (int i = 0; i < 16 && setsockopt(s.readSocket, IPPROTO_IP, IP_DROP_MEMBERSHIP, &m, sizeof m) == 0; ++i) {
  }
}

void s_vFreeSlot(SLOT &s) {
  s_vDropGroup(s);
  if (s.readSocket >= 0) close(s.readSocket);
  SUDP_vResetReassembly(&s.r);
  s = SLOT{};
}

}  // namespace

S32 T_SUDP_IN_s32AddMulticastMembership(int thisSlot, const char *) {
  SLOT &s = s_aContextArray[thisSlot];
  s_vDropGroup(s);
  ip_mreq m = s_Membership(s);
  s.s32Registered = setsockopt(s.readSocket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &m, sizeof m) == 0 ? 0 : -1;
  return s.s32Registered;
}

void T_SUDP_IN_vInitializeSlot(int channel) { s_vFreeSlot(s_aContextArray[channel]); }

void T_SUDP_IN_vSendToClient(int thisSlot, unsigned char *message, unsigned int len) {
  SLOT &s = s_aContextArray[thisSlot];
  if (s.isRaw) {
    auto *p = static_cast<MSG_SUDP_IN_RECEIVE *>(H_MEMORY_pvMallocNoWait(sizeof(MSG_SUDP_IN_RECEIVE)));
    if (p == nullptr) {
      log_me("T_SUDP_IN_vSendRaw no memory!!");
      H_MEMORY_vFree(message);
      return;
    }
    std::memset(p, 0, sizeof *p);
    p->header.Cmd = CMD_ID_SUDP_IN_RECEIVE;
    p->cpMessageBody = message;
    p->u32MessageLength = len;
    p->u32Port = static_cast<U32>(s.port);
    std::memcpy(p->mcastAddress, s.mcastAddress, sizeof p->mcastAddress);
    L_MBOX_Send(s.mailBox, &p->header.msghdr, 3, 0);
  } else {
    auto *p = static_cast<MSG_GMSG_NEW_MESSAGE_EXT *>(H_MEMORY_pvMalloc(sizeof(MSG_GMSG_NEW_MESSAGE_EXT)));
    std::memset(p, 0, sizeof *p);
    p->header.Cmd = CMD_ID_GMSG_NEW_MESSAGE_EXT;
    p->Mailbox = s.mailBox;
    p->cpMessageBody = message;
    p->u32MessageLength = len;
    p->bIsRaw = FALSE;
    L_MBOX_Send(M_GMSG, &p->header.msghdr, 3, 0);
  }
}

namespace {

// Registrations whose port could not be bound (another socket still held it):
// tried again each second of the unit's clock until bound or withdrawn, so
// that a port busy for a moment does not lose its client for good.
MSG_SUDP_IN_REGISTER s_aPending[SUDP_SLOTS];
int s_nPending = 0;
U64 s_u64NextRetryMs = 0;

void s_vDropPending(U32 u32Port) {
  int kept = 0;
  for (int i = 0; i < s_nPending; ++i) {
    if (s_aPending[i].port != u32Port) s_aPending[kept++] = s_aPending[i];
  }
  s_nPending = kept;
}

void s_vKeepPending(const MSG_SUDP_IN_REGISTER *p) {
  s_vDropPending(p->port);
  if (s_nPending == SUDP_SLOTS) {
    log_me("T_SUDP_IN: port %u not bound, and no room to try it again", static_cast<unsigned>(p->port));
    return;
  }
  s_aPending[s_nPending++] = *p;
  s_u64NextRetryMs = L_CLOCK_qwGetTimeInMillis() + 1000;
}

void s_vRegister(const MSG_SUDP_IN_REGISTER *p) {
  s_vDropPending(p->port);
  char group[16];
  std::memcpy(group, p->mcastAddress, 16);
  group[15] = '\0';
  // A group named by another unit is joined only when it is one of 239.0.0.0/8
  // ("0..." means none).
  U32 u32Group = 0;
  if (p->doRegister && group[0] != '0' && !GSOCKET_bParseGroupAddress(group, &u32Group)) {
    log_me("T_SUDP_IN: ignored a registration for port %u: %.15s is no group of 239.0.0.0/8",
           static_cast<unsigned>(p->port), group);
    return;
  }
  if (p->doRegister) {
    for (int i = 0; i < SUDP_SLOTS; ++i) {
      SLOT &s = s_aContextArray[i];
      if (s.readSocket >= 0 && s_bHasGroup(s) && std::strncmp(s.mcastAddress, group, 16) == 0) {
        if (s.s32Registered != 0) T_SUDP_IN_s32AddMulticastMembership(i, group);
        return;
      }
    }
    for (SLOT &s : s_aContextArray) {
      if (s.readSocket >= 0 && s.port == static_cast<int>(p->port)) s_vFreeSlot(s);
    }
    for (int i = 0; i < SUDP_SLOTS; ++i) {
      SLOT &s = s_aContextArray[i];
      if (s.readSocket >= 0) continue;
      GSOCKET g;
      if (!GSOCKET_bCreateUdp(&g, 0, static_cast<U16>(p->port), TRUE, 0, TRUE)) {
        log_me("ERROR T_SUDP_IN_s32CreateUDPReceiveSocket %d %d: trying again in a second\n",
               static_cast<int>(p->port), -1);
        s_vKeepPending(p);
        return;
      }
      s.readSocket = g.nSocket;
      int room = SUDP_RECEIVE_BUFFER;
      setsockopt(s.readSocket, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
      s.port = static_cast<int>(p->port);
      s.mailBox = p->mailBox;
      s.isRaw = p->isRaw;
      s.isMultiPacket = p->isMultiPacket;
      std::memcpy(s.mcastAddress, group, 16);
      if (s_bHasGroup(s)) T_SUDP_IN_s32AddMulticastMembership(i, group);
      return;
    }
    return;
  }
  SLOT *found = nullptr;
  for (SLOT &s : s_aContextArray) {
    if (found == nullptr && s.readSocket >= 0 && s_bHasGroup(s) && std::strncmp(s.mcastAddress, group, 16) == 0) {
      found = &s;
    }
  }
  for (SLOT &s : s_aContextArray) {
    if (found == nullptr && s.readSocket >= 0 && s.port == static_cast<int>(p->port)) found = &s;
  }
  if (found != nullptr) s_vFreeSlot(*found);
}

void s_vRetryPending() {
  if (s_nPending == 0 || L_CLOCK_qwGetTimeInMillis() < s_u64NextRetryMs) return;
  MSG_SUDP_IN_REGISTER retry[SUDP_SLOTS];
  const int n = s_nPending;
  std::memcpy(retry, s_aPending, sizeof(retry[0]) * static_cast<size_t>(n));
  s_nPending = 0;
  for (int i = 0; i < n; ++i) s_vRegister(&retry[i]);
}

void s_vReadSlot(int i) {
  SLOT &s = s_aContextArray[i];
  auto *packet = static_cast<U8 *>(H_MEMORY_pvMallocNoWait(1350));
  if (packet == nullptr) {
    log_me("sudpReceive: no packet buffer");
    return;
  }
  for (;;) {
    ssize_t n = recv(s.readSocket, packet, SUDP_DATAGRAM, MSG_DONTWAIT);
    if (n < 0) break;
    if (!s.isMultiPacket) {
      auto *whole = static_cast<unsigned char *>(H_MEMORY_pvMallocNoWait(n > 0 ? static_cast<U32>(n) : 1u));
      if (whole == nullptr) continue;
      std::memcpy(whole, packet, static_cast<size_t>(n));
      T_SUDP_IN_vSendToClient(i, whole, static_cast<unsigned int>(n));
      continue;
    }
    unsigned char *message = nullptr;
    U32 len = 0;
    if (SUDP_bReassemble(&s.r, packet, static_cast<int>(n), &message, &len)) T_SUDP_IN_vSendToClient(i, message, len);
  }
  H_MEMORY_vFree(packet);
}

}  // namespace

void T_SUDP_IN_vMain(void) {
  s_vWaitForAddress();
  for (int i = 0; i < SUDP_SLOTS; ++i) T_SUDP_IN_vInitializeSlot(i);
  s_u32InLocalAddress = s_u32LocalAddress();
  for (;;) {
    if (T_ETHERNET_bIsAddressReady()) {
      fd_set r;
      FD_ZERO(&r);
      int nMax = -1;
      for (int i = 0; i < SUDP_SLOTS; ++i) {
        SLOT &s = s_aContextArray[i];
        if (s.readSocket < 0) continue;
        FD_SET(s.readSocket, &r);
        if (s.readSocket > nMax) nMax = s.readSocket;
        if (s.s32Registered == -1 && s_bHasGroup(s)) T_SUDP_IN_s32AddMulticastMembership(i, s.mcastAddress);
      }
      if (nMax < 0) {
        L_CLOCK_Sleep(100);
      } else {
        timeval tv{0, 100000};
        if (select(nMax + 1, &r, nullptr, nullptr, &tv) > 0) {
          for (int i = 0; i < SUDP_SLOTS; ++i) {
            if (s_aContextArray[i].readSocket >= 0 && FD_ISSET(s_aContextArray[i].readSocket, &r)) s_vReadSlot(i);
          }
        }
      }
    } else {
      L_CLOCK_Sleep(100);
    }
    s_vRetryPending();
    if (RTXCMSG *m = L_MBOX_Receive(M_SUDPIN)) {
      auto *g = reinterpret_cast<GENERIC_MESSAGE *>(m);
      if (g->Cmd == CMD_ID_SUDP_IN_REGISTER) {
        s_vRegister(reinterpret_cast<MSG_SUDP_IN_REGISTER *>(g));
      } else if (g->Cmd == CMD_ID_SUDP_IN_MULTICAST_RESET) {
        for (SLOT &s : s_aContextArray) s.s32Registered = -1;
      }
      H_MEMORY_vDumpMail(m);
    }
  }
}

// ---- Send ----

S32 T_SUDP_OUT_s32SudpSend(unsigned char *message, int len, unsigned int messageSequenceNumber, int udpSocket,
                           struct sockaddr *destAddr) {
  if (len <= 0) return 0;
  U32 count = (static_cast<U32>(len) + SUDP_PAYLOAD - 1) / SUDP_PAYLOAD;
  U8 datagram[SUDP_DATAGRAM];
  for (U32 i = 0; i < count; ++i) {
    SUDP_PART_HEADER h{messageSequenceNumber, i, count, static_cast<U32>(len)};
    SUDP_vPutPartHeader(&h, datagram);
    U32 take = static_cast<U32>(len) - i * SUDP_PAYLOAD;
    if (take > SUDP_PAYLOAD) take = SUDP_PAYLOAD;
    // The filler of a last part is zeros.
    std::memset(datagram + SUDP_PART_HEADER_SIZE, 0, SUDP_PAYLOAD);
    std::memcpy(datagram + SUDP_PART_HEADER_SIZE, message + i * SUDP_PAYLOAD, take);
    sendto(udpSocket, datagram, SUDP_DATAGRAM, 0, destAddr, sizeof(sockaddr_in));
  }
  return 0;
}

void T_SUDP_OUT_vMain(void) {
  s_vWaitForAddress();
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) log_me("T_SUDP_OUT_vMain: no socket: %s", std::strerror(errno));
  U32 local = s_u32LocalAddress();
  unsigned char loop = 0;
  if (setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop) != 0) {
    log_me("T_SUDP_OUT_vMain: Error IP_MULTICAST_LOOP\n");
  }
  in_addr iface{local};
  if (setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &iface, sizeof iface) != 0) {
    log_me("T_SUDP_OUT_vMain: Error IP_MULTICAST_IF\n");
  }
  U32 u32Sequence = 0;
  bool bShutdown = false;
  for (;;) {
    L_SEMA_Wait(SEMA_MBOX_SUDPOUT);
    while (RTXCMSG *m = L_MBOX_Receive(M_SUDPOUT)) {
      auto *g = reinterpret_cast<GENERIC_MESSAGE *>(m);
      if (g->Cmd == CMD_ID_SHUTDOWN) bShutdown = true;
      if (g->Cmd == CMD_ID_SUDP_OUT_SEND && !bShutdown) {
        auto *p = reinterpret_cast<MSG_SUDP_OUT_SEND *>(g);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = p->u32Address;
        to.sin_port = htons(static_cast<U16>(p->u32Port & 0xFFFF));
        if (p->u32MultiPacket == 0) {
          sendto(fd, p->ucpMessage, p->u32MessageLength, 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
        } else {
          T_SUDP_OUT_s32SudpSend(p->ucpMessage, static_cast<int>(p->u32MessageLength), u32Sequence++, fd,
                                 reinterpret_cast<sockaddr *>(&to));
        }
        H_MEMORY_vFree(p->ucpMessage);
      }
      H_MEMORY_vDumpMail(m);
    }
  }
}
