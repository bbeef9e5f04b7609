// The NMEA 2000 gateway receiver: the task that receives the gateways'
// datagrams on UDP port 60000 (or, in the simulation and point-of-sale
// states, runs the simulation), the datagram check, the hand-over of each
// value to the NMEA 2000 source lists, and the list of network GPS sources
// with the choice among them (see t_ethbcast.h).
#include "network/t_ethbcast.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "LSVC/l_clock.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "Nmea2k/gui.h"
#include "database/h_database.h"
#include "fcid.h"
#include "net_clock.h"
#include "network/t_ethernet.h"
#include "nmea/t_nmea.h"
#include "sema_id.h"
#include "system_state.h"
#include "t_ethbcast_private.h"
#include "util/u_crc16.h"

namespace {

// Well above the length of one record, so an oversized datagram is not cut down to a valid length:
// one of 200 bytes is read as 200 and T_ETHBCAST_bParseDatagram refuses it.
constexpr U32 RECEIVE_BUFFER_BYTES = 1024;
constexpr S32 RETRY_MS = 500;
constexpr U32 SIMULATION_PERIOD_MS = 100;
constexpr U8 FORMAT = 1;
constexpr double INITIAL_LATITUDE = 26.3041, INITIAL_LONGITUDE = 78.47445;

// Builds the value by shifts, so the result does not depend on the processor's byte order: bytes
// 78 56 34 12 (hex) give 0x12345678. Each byte is widened to U32 first, because shifting a
// promoted int by 24 could reach its sign bit.
U32 s_u32Le(const U8 *p) {
  return static_cast<U32>(p[0]) | (static_cast<U32>(p[1]) << 8) | (static_cast<U32>(p[2]) << 16) |
         (static_cast<U32>(p[3]) << 24);
}

float s_fFloat(U32 u32Bits) {
  float f = 0.0f;
  // Copies the bit pattern instead of converting the number: 0x41200000 becomes 10.0. A pointer
  // cast would break the aliasing rules.
  std::memcpy(&f, &u32Bits, sizeof f);
  return f;
}

// ---- The GPS list, the chosen entry and the gateway position ---------------------------

typedef struct GPS_INFOMATION {
  char name[NMEA2K_SOURCE_TEXT_BYTES];
  U32 u32serial;
  U8 u8slot;
  U32 u32LastUpdate;
  BOOLEAN bAvail;
} GPS_INFOMATION;

// The first `count` entries are valid. `chosen` is an index into them or ETHBCAST_NO_GPS, and
// `chosenName` is a padded copy of that entry's name, so a datum can be matched to the choice
// without searching the list. The position outlives a change of choice.
struct GPS_STATE {
  GPS_INFOMATION entries[ETHBCAST_GPS_ENTRIES];
  U32 count = 0;
  U32 chosen = ETHBCAST_NO_GPS;
  char chosenName[NMEA2K_SOURCE_TEXT_BYTES] = {};
  double latitude = INITIAL_LATITUDE, longitude = INITIAL_LONGITUDE;
};

std::mutex s_lock;  // guards s_gps and the broadcast socket; never held while calling out
GPS_STATE s_gps;

int s_nBroadcastSocket = -1;
int s_nReceiveSocket = -1;
bool s_bBindFailureLogged = false;  // the receiver task's, as its socket

// The source text as a 64-byte field (NUL-padded) for comparing with the list's names.
void s_vField(const char *pcText, char acField[NMEA2K_SOURCE_TEXT_BYTES]) {
  // The padding must be zero because the names are compared with memcmp over the whole field;
  // leftover bytes after the text would make equal sources look different.
  std::memset(acField, 0, NMEA2K_SOURCE_TEXT_BYTES);
  if (pcText != nullptr) std::memcpy(acField, pcText, strnlen(pcText, NMEA2K_SOURCE_TEXT_BYTES));
}

// A name as a terminated text for the NMEA 2000 calls.
void s_vText(const char acField[NMEA2K_SOURCE_TEXT_BYTES], char acText[NMEA2K_SOURCE_TEXT_BYTES + 1]) {
  std::memcpy(acText, acField, NMEA2K_SOURCE_TEXT_BYTES);
  acText[NMEA2K_SOURCE_TEXT_BYTES] = '\0';
}

// One change noted under the lock and told after it is released. It holds copies of slot and name,
// since the entry itself may change once the lock is gone.
struct STATUS_CHANGE {
  bool bNowAvailable;
  U8 u8Slot;
  char acName[NMEA2K_SOURCE_TEXT_BYTES + 1];
};

// A GPS entry that came back or fell silent: the network-source list is told,
// and 'SGPP' follows when it is the selected NMEA 2000 GPS and the gateway GPS
// is the unit's position source.
void s_vTellStatus(const STATUS_CHANGE &c) {
  T_ETHERNET_vHandleNMEA2kNetSourceStatus(c.bNowAvailable ? TRUE : FALSE, c.u8Slot);
  if (NMEA2kSource_bIsSelectedNMEA2kGPS(DI_POSITION_1, c.acName) && U_NMEA_Adaptor_bNMEA2kGPSSelected()) {
    // The value written depends on the direction of the change: ID_NMEA2K_GPS when the entry came
    // back, ID_AUTO_SELECT when it fell silent.
    H_DATABASE_bUpdateEverythingU32(FCID("SGPP"), c.bNowAvailable ? ID_NMEA2K_GPS : ID_AUTO_SELECT, P_NORMAL, D_UNKNOWN,
                                    nullptr, DB_TIMEOUT_NEVER);
  }
}

// A latitude from a source: its entry is fresh now; entries silent for more
// than five seconds become unavailable. Both kinds of change are told.
void s_vCheckGPSEntries(const char acSource[NMEA2K_SOURCE_TEXT_BYTES], U32 now) {
  // Large enough for every entry to change once. No entry is noted twice in one call: one
  // refreshed by the first loop has an age of 0 and cannot expire in the second.
  STATUS_CHANGE changes[ETHBCAST_GPS_ENTRIES + 1];
  U32 n = 0;
  {
    std::lock_guard<std::mutex> g(s_lock);
    for (U32 i = 0; i < s_gps.count; ++i) {
      GPS_INFOMATION &e = s_gps.entries[i];
      if (std::memcmp(e.name, acSource, NMEA2K_SOURCE_TEXT_BYTES) != 0) continue;
      // Refreshed before the expiry loop runs, so the source that has just spoken is not dropped
      // for its earlier silence. The loop goes on after a match, so entries sharing a name are all
      // refreshed.
      e.u32LastUpdate = now;
      if (!e.bAvail) {
        e.bAvail = TRUE;
        changes[n].bNowAvailable = true;
        changes[n].u8Slot = e.u8slot;
        s_vText(e.name, changes[n++].acName);
      }
    }
    for (U32 i = 0; i < s_gps.count; ++i) {
      GPS_INFOMATION &e = s_gps.entries[i];
      // The unsigned subtraction stays right when the millisecond counter wraps: last 0xFFFFFF00
      // and now 0x00000100 give an age of 512 ms.
      if (!e.bAvail || now - e.u32LastUpdate <= ETHBCAST_SILENCE_MS) continue;
      e.bAvail = FALSE;
      changes[n].bNowAvailable = false;
      changes[n].u8Slot = e.u8slot;
      s_vText(e.name, changes[n++].acName);
    }
  }
  // Runs after the lock is released, because T_ETHBCAST_vSwtichGPS takes the same non-recursive
  // mutex and would deadlock. The choice is made again after each change told.
  for (U32 i = 0; i < n; ++i) {
    s_vTellStatus(changes[i]);
    T_ETHBCAST_vSwtichGPS();
  }
}

}  // namespace

// ---- Datagrams ----------------------------------------------------------------------------

BOOLEAN T_ETHBCAST_bParseDatagram(const U8 *pu8Data, U32 u32Length, ETHBCAST_DATUM *pDatum) {
  // Exactly one record: the fields reach byte 95.
  if (pu8Data == nullptr || pDatum == nullptr || u32Length != ETHBCAST_DATAGRAM_BYTES) return FALSE;
  // The checks run before anything is written, so on FALSE the caller's datum is left as it was.
  if (s_u32Le(pu8Data) != ETHBCAST_START_WORD) return FALSE;
  if (s_u32Le(pu8Data + u32Length - 4) != ETHBCAST_END_WORD) return FALSE;
  U16 crc = 0;
  // The checksum covers everything between its own field and the end word. In a 96-byte record
  // that is 86 bytes, offsets 6 to 91; the start word, the checksum and the end word stay outside
  // it.
  U_CRC16_vCrc16(&crc, pu8Data + 6, static_cast<U16>(u32Length - 6 - 4), TRUE);
  const U16 field = static_cast<U16>(pu8Data[4] | (pu8Data[5] << 8));
  if (crc != field) return FALSE;
  if (pu8Data[8] != FORMAT) return FALSE;
  if (static_cast<U16>(pu8Data[6] | (pu8Data[7] << 8)) != ETHBCAST_LENGTH_FIELD) return FALSE;
  const U32 id = s_u32Le(pu8Data + 24);
  if (id > DI_MAX) return FALSE;
  pDatum->eDataId = static_cast<DATA_ID>(id);
  pDatum->eDataType = static_cast<DATA_TYPE>(pu8Data[11]);
  pDatum->u32Value = s_u32Le(pu8Data + 20);
  std::memcpy(pDatum->acSource, pu8Data + 28, NMEA2K_SOURCE_TEXT_BYTES);
  // The 64 source bytes may be filled to the last one without a NUL, so the terminator goes in the
  // extra byte behind them.
  pDatum->acSource[NMEA2K_SOURCE_TEXT_BYTES] = '\0';
  return TRUE;
}

void T_ETHBCAST_vHandleDatum(const ETHBCAST_DATUM *pDatum) {
  if (pDatum == nullptr) return;
  const char *src = pDatum->acSource;
  // A datum that this call claims by returning true ends here: it is not saved as a source and
  // does not touch the GPS list.
  if (NMEA2kSource_bCheckNMEA2KGateway(pDatum->eDataId, pDatum->u32Value, src)) return;
  U32 index = 0;
  U8 instance = 0;
  // The index and instance filled in by bSaveSource address the entry that bUpdateData writes, so
  // a refused source skips the update. The GPS handling below still runs for it.
  if (NMEA2kSource_bSaveSource(pDatum->eDataId, src, &index, &instance)) {
    NMEA2kSource_bUpdateData(index, instance, pDatum->eDataId, pDatum->eDataType, pDatum->u32Value);
  }
  char field[NMEA2K_SOURCE_TEXT_BYTES];
  s_vField(src, field);
  bool chosen;
  DATA_TYPE type = pDatum->eDataType;
  {
    std::lock_guard<std::mutex> g(s_lock);
    // Without a chosen entry no source matches. The result is kept in a local variable so that the
    // adaptor call further down can be made without the lock.
    chosen = s_gps.chosen != ETHBCAST_NO_GPS && std::memcmp(s_gps.chosenName, field, sizeof field) == 0;
    if (chosen && (pDatum->eDataId == DI_POSITION_1 || pDatum->eDataId == DI_POSITION_2)) {
      (pDatum->eDataId == DI_POSITION_1 ? s_gps.latitude : s_gps.longitude) = s_fFloat(pDatum->u32Value);
      // Both position values go on to the adaptor with this type, whatever type the datagram
      // carried.
      type = D_POSITION_LAT;
    }
  }
  if (chosen) U_NMEA_Adaptor_vDataAdapt(FALSE, pDatum->eDataId, 0, pDatum->u32Value, type, src);
  const U32 now = NET_u32NowMs();
  NMEA2kSource_bDataRefresh(now);
  // The silence check is driven by arriving latitudes, not by a timer: an entry is marked
  // unavailable when a DI_POSITION_1 from some source comes in after its time has run out.
  if (pDatum->eDataId == DI_POSITION_1) s_vCheckGPSEntries(field, now);
}

// ---- The GPS list -------------------------------------------------------------------------

void T_ETHBCAST_vAddGPSinfo(const char *pcName, U32 u32Serial, U8 u8Slot) {
  std::lock_guard<std::mutex> g(s_lock);
  // A full list ignores the new source without telling the caller. Names are not checked for
  // duplicates, and adding an entry does not make a choice; that is left to T_ETHBCAST_vSwtichGPS.
  if (s_gps.count >= ETHBCAST_GPS_ENTRIES) return;
  GPS_INFOMATION &e = s_gps.entries[s_gps.count++];
  std::memset(e.name, 0, sizeof e.name);
  if (pcName != nullptr) std::memcpy(e.name, pcName, strnlen(pcName, NMEA2K_SOURCE_TEXT_BYTES));
  e.u32serial = u32Serial;
  e.u8slot = u8Slot;
  // Counting from now gives a new entry the full silence time to send its first latitude.
  e.u32LastUpdate = NET_u32NowMs();
  e.bAvail = TRUE;
}

void T_ETHBCAST_vSwtichGPS(void) {
  // Works on a copy, because the selection calls below must not be made while the lock is held.
  GPS_STATE copy;
  {
    std::lock_guard<std::mutex> g(s_lock);
    copy = s_gps;
  }
  U32 winner = ETHBCAST_NO_GPS;
  const bool gatewayIsPosition = U_NMEA_Adaptor_bNMEA2kGPSSelected() != FALSE;
  for (U32 i = 0; i < copy.count; ++i) {
    const GPS_INFOMATION &e = copy.entries[i];
    if (!e.bAvail) continue;
    char text[NMEA2K_SOURCE_TEXT_BYTES + 1];
    s_vText(e.name, text);
    // The GPS already selected for NMEA 2000 wins at once, whatever its serial number, provided it
    // is available and the gateway is the position source.
    if (gatewayIsPosition && NMEA2kSource_bIsSelectedNMEA2kGPS(DI_POSITION_1, text)) {
      winner = i;
      break;
    }
    // Otherwise the highest serial number wins, and the earlier entry on a tie: serials 5, 9, 9
    // choose index 1. The test for ETHBCAST_NO_GPS comes first so that it is not used as an index.
    if (winner == ETHBCAST_NO_GPS || e.u32serial > copy.entries[winner].u32serial) winner = i;
  }
  if (winner == ETHBCAST_NO_GPS) return;  // with none available nothing changes
  char name[NMEA2K_SOURCE_TEXT_BYTES + 1];
  {
    std::lock_guard<std::mutex> g(s_lock);
    // The list may have changed meanwhile: the winner must still be the same entry.
    if (winner >= s_gps.count ||
        std::memcmp(s_gps.entries[winner].name, copy.entries[winner].name, NMEA2K_SOURCE_TEXT_BYTES) != 0 ||
        s_gps.chosen == winner)
      return;
    s_gps.chosen = winner;
    std::memcpy(s_gps.chosenName, s_gps.entries[winner].name, NMEA2K_SOURCE_TEXT_BYTES);
    s_vText(s_gps.chosenName, name);
  }
  // Reached only when the choice really changed, and after the lock is released; the name is a
  // local copy for that reason.
  NMEA2kSource_vSelectNMEA2kGPS(name, FALSE);
}

// Forgets the sources and the choice but keeps the last position; T_ETHBCAST_vResetState puts that
// back to its initial value as well.
void T_ETHBCAST_vRestoreDefault(void) {
  std::lock_guard<std::mutex> g(s_lock);
  s_gps.count = 0;
  s_gps.chosen = ETHBCAST_NO_GPS;
  std::memset(s_gps.chosenName, 0, sizeof s_gps.chosenName);
}

BOOLEAN T_ETHBCAST_bFetctNMEA2kPosition(float *pfLat, float *pfLon) {
  // On FALSE the caller's variables are not written. Either pointer may be null when only one
  // coordinate is wanted.
  if (!NMEA2kSource_bGPSAvailable()) return FALSE;
  std::lock_guard<std::mutex> g(s_lock);
  if (pfLat != nullptr) *pfLat = static_cast<float>(s_gps.latitude);
  if (pfLon != nullptr) *pfLon = static_cast<float>(s_gps.longitude);
  return TRUE;
}

void T_ETHBCAST_vSetGatewayPosition(double dLatitude, double dLongitude) {
  std::lock_guard<std::mutex> g(s_lock);
  s_gps.latitude = dLatitude;
  s_gps.longitude = dLongitude;
}

float T_ETHBCAST_fGatewayLatitude(void) {
  std::lock_guard<std::mutex> g(s_lock);
  return static_cast<float>(s_gps.latitude);
}

U32 T_ETHBCAST_u32GetGPSInfo(ETHBCAST_GPS_VIEW *pEntries, U32 *pu32Chosen) {
  std::lock_guard<std::mutex> g(s_lock);
  // pEntries needs room for the whole list, up to ETHBCAST_GPS_ENTRIES views. With null nothing is
  // copied and the call still returns the count.
  for (U32 i = 0; i < s_gps.count && pEntries != nullptr; ++i) {
    s_vText(s_gps.entries[i].name, pEntries[i].acName);
    pEntries[i].u32Serial = s_gps.entries[i].u32serial;
    pEntries[i].u8Slot = s_gps.entries[i].u8slot;
    pEntries[i].bAvail = s_gps.entries[i].bAvail;
  }
  if (pu32Chosen != nullptr) *pu32Chosen = s_gps.chosen;
  return s_gps.count;
}

// ---- Sockets ------------------------------------------------------------------------------

BOOLEAN T_ETHBCAST_bBroadcastData(const void *pData, U32 u32Length, U16 u16Port) {
  if (pData == nullptr || u32Length == 0) return FALSE;
  // Held through the send, so T_ETHBCAST_vCloseReceiver cannot close the descriptor between the
  // check and its use.
  std::lock_guard<std::mutex> g(s_lock);
  if (s_nBroadcastSocket < 0) return FALSE;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(u16Port);
  to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
  const ssize_t sent =
      sendto(s_nBroadcastSocket, pData, u32Length, MSG_NOSIGNAL, reinterpret_cast<sockaddr *>(&to), sizeof to);
  return sent == static_cast<ssize_t>(u32Length) ? TRUE : FALSE;
}

BOOLEAN T_ETHBCAST_bOpenReceiver(void) {
  {
    std::lock_guard<std::mutex> g(s_lock);
    // The broadcast socket does not affect the result: if it cannot be opened now, the next call
    // tries again, while T_ETHBCAST_bBroadcastData returns FALSE.
    if (s_nBroadcastSocket < 0 && T_ETHERNET_bIsAddressReady()) {
      const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
      const int on = 1;
      if (fd >= 0 && setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0) {
        s_nBroadcastSocket = fd;
      } else if (fd >= 0) {
        close(fd);
      }
    }
  }
  if (s_nReceiveSocket >= 0) return TRUE;
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return FALSE;
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(ETHBCAST_PORT);
  at.sin_addr.s_addr = htonl(INADDR_ANY);
  // Without the port no datagram would ever arrive: the task tries again
  // later. One log line for each run of failures, not one every retry.
  if (bind(fd, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0) {
    if (!s_bBindFailureLogged) {
      // errno is read before close(), which may overwrite it.
      log_me("T_ETHBCAST: port %u: %s", static_cast<unsigned>(ETHBCAST_PORT), std::strerror(errno));
    }
    s_bBindFailureLogged = true;
    close(fd);
    return FALSE;
  }
  s_bBindFailureLogged = false;
  s_nReceiveSocket = fd;
  return TRUE;
}

// Returns -1 when there is no socket or it failed, 0 for a timeout, an interruption or an empty
// datagram, and otherwise the bytes received, even if the record was refused.
S32 T_ETHBCAST_s32ReceiveOnce(U32 u32WaitMs) {
  if (s_nReceiveSocket < 0) return -1;
  pollfd p{s_nReceiveSocket, POLLIN, 0};
  const int ready = poll(&p, 1, static_cast<int>(u32WaitMs));
  if (ready == 0 || (ready < 0 && errno == EINTR)) return 0;
  if (ready < 0) return -1;
  U8 buffer[RECEIVE_BUFFER_BYTES];
  // Does not block even after poll() reported data: the kernel may still drop the datagram, for
  // instance on a bad checksum, and the task would hang here.
  const ssize_t n = recv(s_nReceiveSocket, buffer, sizeof buffer, MSG_DONTWAIT);
  if (n < 0) return (errno == EAGAIN || errno == EINTR) ? 0 : -1;
  // A zeroed work buffer: nothing of an earlier datagram is read.
  U8 work[RECEIVE_BUFFER_BYTES] = {};
  std::memcpy(work, buffer, static_cast<size_t>(n));
  ETHBCAST_DATUM datum;
  if (T_ETHBCAST_bParseDatagram(work, static_cast<U32>(n), &datum)) T_ETHBCAST_vHandleDatum(&datum);
  return static_cast<S32>(n);
}

void T_ETHBCAST_vCloseReceiver(void) {
  if (s_nReceiveSocket >= 0) close(s_nReceiveSocket);
  s_nReceiveSocket = -1;
  // The lock is taken for the broadcast socket only. Callers must not hold it already.
  std::lock_guard<std::mutex> g(s_lock);
  if (s_nBroadcastSocket >= 0) close(s_nBroadcastSocket);
  s_nBroadcastSocket = -1;
}

void T_ETHBCAST_vResetState(void) {
  T_ETHBCAST_vCloseReceiver();
  T_SIMULATION_vResetState();
  std::lock_guard<std::mutex> g(s_lock);
  s_gps = GPS_STATE{};
}

// ---- The task -----------------------------------------------------------------------------

namespace {

[[noreturn]] void s_vReceiver() {
  for (;;) {
    while (!T_ETHERNET_bIsAddressReady()) L_CLOCK_Sleep(RETRY_MS);
    L_CLOCK_Sleep(RETRY_MS);
    if (!T_ETHBCAST_bOpenReceiver()) {
      L_CLOCK_Sleep(RETRY_MS);
      continue;
    }
    S32 result;
    // A refused datagram gives a positive result and so keeps the loop running; only a negative
    // one, a socket failure, leaves it.
    while ((result = T_ETHBCAST_s32ReceiveOnce(1000)) >= 0) {
    }
    log_me("wrong packet got:%d\r\n", static_cast<int>(result));
    // Closes both sockets, so the next round opens them afresh after waiting for the address
    // again.
    T_ETHBCAST_vCloseReceiver();
    L_CLOCK_Sleep(RETRY_MS);
  }
}

[[noreturn]] void s_vSimulation(TIMER_INFO *pTimer) {
  if (pTimer != nullptr) L_TIMER_Start(pTimer, SIMULATION_PERIOD_MS, SIMULATION_PERIOD_MS, SEMA_SIMULATION_TIMER);
  for (;;) {
    if (pTimer != nullptr) {
      L_SEMA_Wait(SEMA_SIMULATION_TIMER);
    } else {
      L_CLOCK_Sleep(SIMULATION_PERIOD_MS);  // no timer free: the same pace by sleeping
    }
    T_SIMULATION_vTick();
  }
}

}  // namespace

void T_ETHBCAST_vMain(void) {
  TIMER_INFO *pTimer = L_TIMER_Allocate();
  if (pTimer == nullptr) log_me("T_ETHBCAST: no timer; the simulation sleeps instead");
  T_ETHBCAST_vSetGatewayPosition(INITIAL_LATITUDE, INITIAL_LONGITUDE);
  // Polls the system state until it names one of the two modes. Neither mode function returns, so
  // the choice is made once and a later change of state is not noticed here.
  for (;;) {
    U32 state = 0;
    BOOLEAN valid = FALSE;
    if (H_DATABASE_bFetchU32(CCST, &state, &valid, nullptr) && valid) {
      if (state == STATE_NORMAL_RUN || state == STATE_UPDATING_CODE) {
        // Written before the call, since nothing after s_vReceiver() is ever run.
        H_DATABASE_bUpdateEverythingBoolean(FCID("CSIM"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
        s_vReceiver();
      }
      if (state == STATE_SIMULATION || state == STATE_POINT_OF_SALE) {
        H_DATABASE_bUpdateEverythingBoolean(FCID("CSIM"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
        s_vSimulation(pTimer);
      }
    }
    L_CLOCK_Sleep(RETRY_MS);
  }
}
