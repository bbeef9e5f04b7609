// Any bytes as what accessories answer the firmware push: as the 512-byte
// header of an update file, as an accessory's replies in the port-50001
// dialogue, and as an autopilot part's 12-byte messages. Nothing is read
// beyond what came, no wait lasts, and a packet size outside 1,024 to
// 1,048,575 never reaches the transfer.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "database/h_database.h"
#include "fcid.h"
#include "network/slp.h"
#include "network/t_eth_updater.h"
#include "system_state.h"
#include "t_eth_updater_private.h"

// Service location stands still here: nothing is announced or searched for.
SLPError SLPOpen(const char *, SLPBoolean, SLPHandle *phSLP) {
  *phSLP = nullptr;
  return SLP_OK;
}
void SLPClose(SLPHandle) {}
SLPError SLPReg(SLPHandle, const char *, const unsigned short, const char *, const char *, SLPBoolean, SLPRegReport,
                void *) {
  return SLP_NETWORK_ERROR;
}
SLPError SLPDereg(SLPHandle, const char *, SLPRegReport, void *) { return SLP_NETWORK_ERROR; }
SLPError SLPFindSrvs(SLPHandle, const char *, const char *, const char *, SLPSrvURLCallback, void *) {
  return SLP_NETWORK_ERROR;
}

namespace {

// An update file of the autopilot controller and of the gateway, 3,000 bytes.
FILE *s_pFile() {
  FILE *f = std::tmpfile();
  for (int i = 0; i < 3000; ++i) std::fputc(i & 0xFF, f);
  std::rewind(f);
  return f;
}

// The bytes as what the other end sends, then its end; the unit's side is returned.
int s_nFeed(const uint8_t *data, size_t size) {
  int sv[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) std::abort();
  size_t at = 0;
  while (at < size) {
    const ssize_t n = send(sv[1], data + at, size - at, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n <= 0) break;
    at += static_cast<size_t>(n);
  }
  shutdown(sv[1], SHUT_WR);
  // The far end is left open for reading nothing: the unit's sends fill it and then wait no longer than allowed.
  static int s_far = -1;
  if (s_far >= 0) close(s_far);
  s_far = sv[1];
  return sv[0];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool once = [] {
    H_DATABASE_vInit();
    H_DATABASE_bUpdateEverythingU32(CCST, STATE_NORMAL_RUN, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    T_ETH_UPDATER_vSetWaits(0, 0, 0);
    return true;
  }();
  (void)once;
  if (size == 0) return 0;
  const uint8_t mode = data[0] % 3;
  ++data;
  --size;
  if (mode == 0) {
    U32 version = 0;
    const U32 length = size > 512 ? 512 : static_cast<U32>(size);
    if (T_ETH_UPDATER_bParseHeader(data, length, size > 0 ? data[0] : 0, &version) && version == 0) version = 1;
    return 0;
  }
  if (mode == 1) {
    // A gateway whose newer file is being served, answering with these bytes.
    ETH_UPDATE_INFO *row = const_cast<ETH_UPDATE_INFO *>(T_ETH_UPDATER_psRow(NMEA2K));
    row->pFile = s_pFile();
    row->fileSize = 3000;
    row->updateVersion = 2;
    row->bClientReady = TRUE;
    row->clientVersion = 1;
    T_ETH_UPDATER_vCheckClientFileReady(NMEA2K);
    const int fd = s_nFeed(data, size);
    T_ETH_UPDATER_bDialogue(fd);
    close(fd);
    T_ETH_UPDATER_vResetState();
    T_ETH_UPDATER_vSetWaits(0, 0, 0);
    return 0;
  }
  // An autopilot controller with a file on the card, its messages these bytes.
  ETH_UPDATE_INFO *row = const_cast<ETH_UPDATE_INFO *>(T_ETH_UPDATER_psRow(KR2C));
  row->pFile = s_pFile();
  row->fileSize = 3000;
  row->updateVersion = 2;
  T_ETH_UPDATER_vTakeAutopilotConnection(s_nFeed(data, size));
  for (int step = 0; step < 4; ++step) T_ETH_UPDATER_vAutopilotProtocol();
  T_ETH_UPDATER_vResetState();
  T_ETH_UPDATER_vSetWaits(0, 0, 0);
  return 0;
}
