// The NMEA 2000 data sources: per data kind the devices that sent items of
// it, which of them is selected (first and, for engines and tanks, second
// instance), the gateway heartbeat and data freshness, the loss of a selected
// source, and the choice of the NMEA 2000 GPS. Mutex 95 guards the lists.
#include "Nmea2k/n2k_source.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "Nmea2k/data_mgr.h"
#include "alarm/t_alarm.h"
#include "cmd_id.h"
#include "mbox_id.h"
#include "network/t_ethbcast.h"
#include "network/t_ethernet.h"
#include "runtime/h_memory.h"
#include "sonar/s_transducer.h"

namespace {

// NMEA2kSource_bInit must run first, or NMEA2kSource_bSaveSource refuses every source. That method
// finds or adds an item's sender in the list of the item's kind and gives its position and
// instance bits, the pair NMEA2kSource_bUpdateData needs to store the value. This mutex also
// covers NMEA2kSelectedGPSSource; the freshness flags and ticks are atomics and are used without
// it.
constexpr MUTEX RES_NMEA2K_SOURCE = 95;
// Time stamp of the "None" entry. It keeps s_vSelect from starting a clock there and
// NMEA2kSource_bIsSourceLost from ageing it, so choosing "None" is never reported as a loss.
constexpr U32 kNever = 0xFFFFFFFFu;
constexpr U32 kFreshMs = 5000;
constexpr U32 kLostMs = 60000;
constexpr U32 kClearWithinMs = 10000;
constexpr U32 kKinds = e_NMEA2kSourceMAX;
constexpr char kNoneText[] = "RXN\nNone";

struct NMEA2kSourceInfo {
  // May fill all 64 bytes with no terminating zero, so copies and comparisons go by the size.
  char info[NMEA2K_SOURCE_TEXT_BYTES];
  // Bit mask: 0x1 for the first instance, 0x2 for the second, 0 for unselected. One entry can hold
  // both bits.
  U8 u8SelectedSourceInstance;
  // When the source was last heard, slot 0 for bit 0x1 and slot 1 for bit 0x2; 0 means there is no
  // age to judge.
  U32 u32TimeStamp[2];
};

// Position 0 is the newest entry; "None" is last.
struct NMEA2kSourceInstance {
  // New devices go in at the front, so a position kept from an earlier call goes stale once
  // another device appears. The selection bits move with their entry.
  std::vector<NMEA2kSourceInfo> m_list;
  // 2 where a second device is selected by itself (engines and tanks), else 0.
  U8 m_u8RequestedSources = 0;
};

NMEA2kSourceInstance s_NMEADataSources[kKinds];
std::atomic<BOOLEAN> m_bInited{FALSE};
std::atomic<BOOLEAN> m_bNMEA2kSourceValid{FALSE};
std::atomic<BOOLEAN> m_bNMEA2kGatewayConnected{FALSE};
std::atomic<U32> m_bNMEA2kHeartBeatUpdatedTick{0};
std::atomic<U32> m_bNMEA2kDataUpdatedTick{0};
// The chosen GPS, kept apart from the selection bit in the GPS list. The first GPS recorded while
// it is empty fills it.
char NMEA2kSelectedGPSSource[NMEA2K_SOURCE_TEXT_BYTES];
// Per kind 0 to 10, then the second engine (11) and second tank (12): 1 while no loss is reported.
BOOLEAN bIsSourceLostFirstTime[15];
// Stamps made here use this clock, so the times callers pass in to be compared with them must
// share its time base.
std::atomic<U32 (*)(void)> s_pfnNow{H_TICK_u32ReadFreeRunningTimerInMilliSeconds};

// Being listed makes an item an engine item. The first entry is also the item
// NMEA2kSource_bIsSourceLost reads before it reports a loss, so RPM has to stay first; the same
// holds for the first entry of the tables below that it uses.
constexpr DATA_ID EngineID[] = {
    DI_ENGINE0_RPM, DI_ENGINE0_OIL_PRESSURE, DI_ENGINE0_OIL_TEMPERATURE, DI_COOLANT_TEMPERATURE,
    DI_COOLANT_PRESSURE, DI_BOOST_PRESSURE, DI_ENGINE0_TEMPERATURE, DI_ENGINE_TRIM_ANGLE, DI_FUEL_RATE_GAL_PER_HR,
    DI_ENGINE_HOURS, DI_ENGINE_HOURS1};
// Its first entry is the one read when the second engine falls silent.
constexpr DATA_ID EngineID1[] = {DI_ENGINE1_RPM, DI_ENGINE1_OIL_PRESSURE, DI_ENGINE1_OIL_TEMPERATURE,
                                 DI_COOLANT_TEMPERATURE1, DI_COOLANT_PRESSURE1, DI_BOOST_PRESSURE1,
                                 DI_ENGINE1_TEMPERATURE, DI_ENGINE_TRIM_ANGLE1, DI_FUEL_RATE_GAL_PER_HR1,
                                 DI_ENGINE_HOURS1};
constexpr DATA_ID TankID[] = {DI_TANK_FUEL0_LEVEL, DI_TOTAL_FUEL_LEVEL, DI_TOTAL_FUEL_CAPACITY, DI_OIL_TANK_LEVEL};
constexpr DATA_ID TankID1[] = {DI_TANK_FUEL1_LEVEL, DI_TOTAL_FUEL_LEVEL, DI_TOTAL_FUEL_CAPACITY, DI_OIL_TANK_LEVEL1};
constexpr DATA_ID SpeedID[] = {DI_SPEED_THROUGH_WATER};
constexpr DATA_ID DepthID[] = {DI_DEPTH, DI_DEPTH_BELOW_TRANSDUCER};
constexpr DATA_ID AttitudeID[] = {DI_PITCH, DI_ROLL};
constexpr DATA_ID HeadingID[] = {DI_HEADING_TRUE, DI_HEADING_MAGNETIC, DI_RATE_OF_TURN};
constexpr DATA_ID TempAirID[] = {DI_AIR_TEMPERATURE_OUTSIDE, DI_DEW_POINT};
constexpr DATA_ID TempWaterID[] = {DI_SEA_TEMPERATURE};
constexpr DATA_ID HumidityID[] = {DI_HUMIDITY_OUTSIDE};
constexpr DATA_ID PressureID[] = {DI_BAROMETRIC_PRESSURE};
// The wind kind is decided by an id range in s_KindTable, so adding an id here does not make it a
// wind item.
constexpr DATA_ID WindID[] = {DI_APPARENT_WIND_SPEED, DI_APPARENT_WIND_ANGLE, DI_TRUE_WIND_SPEED,
                              DI_TRUE_WIND_ANGLE, DI_GROUND_WIND_DIRECTION};
constexpr DATA_ID GPSID[] = {DI_COURSE_OVER_GROUND_MAGNETIC, DI_SPEED_OVER_GROUND_GPS_SPEED, DI_CURRENT_LOCAL_TIME,
                             DI_COURSE_OVER_GROUND_TRUE, DI_UTC_TIME, DI_CURRENT_LOCAL_DATE, DI_POSITION_1,
                             DI_POSITION_2, DI_HORIZONTAL_DILUTION_OF_PRECISION, DI_ALTITUDE, DI_GPS_FIX_TYPE};
// The ids that name a second instance when a view asks for them. The engine
// over-temperature item (179) is a first-instance item: listing it here read
// a one-engine boat's over-temperature as the absent second engine's.
constexpr DATA_ID ForInstance2[] = {DI_ENGINE1_OIL_PRESSURE, DI_ENGINE1_OIL_TEMPERATURE, DI_ENGINE1_RPM,
                                    DI_ENGINE_HOURS1, DI_COOLANT_TEMPERATURE1, DI_COOLANT_PRESSURE1,
                                    DI_BOOST_PRESSURE1, DI_ENGINE1_TEMPERATURE, DI_TRANSMISSION_GEAR1,
                                    DI_TRANSMISSION_OIL_PRESSURE1, DI_TRANSMISSION_OIL_TEMPERATURE1,
                                    DI_ENGINE_TRIM_ANGLE1, DI_ENGINE_LOAD_PERCENT1, DI_VOLTAGE_AT_THE_ENGINE1,
                                    DI_TANK_FUEL1_LEVEL, DI_FUEL_ECONOMY_MPG1, DI_FUEL_PRESSURE1,
                                    DI_FUEL_RATE_GAL_PER_HR1, DI_OIL_TANK_LEVEL1};

template <size_t N>
constexpr bool s_bIn(const DATA_ID (&table)[N], U32 id) {
  for (DATA_ID d : table) {
    if (d == id) return true;
  }
  return false;
}

// The kind of every data id, tested in the order the tables rank them (a GPS
// id first), made once at compile time: every item of the gateway looks it up.
constexpr std::array<U8, NMEA2K_DATA_ID_COUNT> s_KindTable() {
  std::array<U8, NMEA2K_DATA_ID_COUNT> kinds{};
  for (U32 id = 0; id < NMEA2K_DATA_ID_COUNT; ++id) {
    U8 k = e_NMEA2kSourceMAX;
    // Satellite items count as GPS by their id range, both ends included, beside the ids in the
    // table.
    if (s_bIn(GPSID, id) || (id >= DI_GNSS_NUMBER_OF_SVS && id <= DI_WASS_SNR_32)) {
      k = e_NMEA2kSourceGPS;
    } else if (s_bIn(EngineID, id) || (id >= DI_CHECK_ENGINE && id <= DI_ENGIEN_SHUTTING_DOWN)) {
      k = e_NMEA2kSourceEngine;
    } else if (s_bIn(TankID, id)) {
      k = e_NMEA2kSourceTank;
    } else if (s_bIn(SpeedID, id)) {
      k = e_NMEA2kSourceSpeed;
    } else if (s_bIn(DepthID, id)) {
      k = e_NMEA2kSourceDepth;
    } else if (s_bIn(AttitudeID, id)) {
      k = e_NMEA2kSourceAttitude;
    } else if (s_bIn(HeadingID, id)) {
      k = e_NMEA2kSourceHeading;
    } else if (s_bIn(TempAirID, id)) {
      k = e_NMEA2kSourceTempAir;
    } else if (s_bIn(TempWaterID, id)) {
      k = e_NMEA2kSourceTempWater;
    } else if (s_bIn(HumidityID, id)) {
      k = e_NMEA2kSourceHumidity;
    } else if (s_bIn(PressureID, id)) {
      k = e_NMEA2kSourcePressure;
    } else if (id >= DI_APPARENT_WIND_SPEED && id <= DI_VELOCITY_MADE_GOOD_WIND) {
      k = e_NMEA2kSourceWind;
    }
    kinds[id] = k;
  }
  return kinds;
}
constexpr std::array<U8, NMEA2K_DATA_ID_COUNT> kKindOf = s_KindTable();

// Turns the id list into a direct lookup. An id beyond the array would be a bad index in a
// constant expression and stop the build.
constexpr std::array<bool, NMEA2K_DATA_ID_COUNT> s_SecondTable() {
  std::array<bool, NMEA2K_DATA_ID_COUNT> second{};
  for (DATA_ID id : ForInstance2) second[id] = true;
  return second;
}
constexpr std::array<bool, NMEA2K_DATA_ID_COUNT> kForInstance2 = s_SecondTable();

U32 s_u32Now() { return s_pfnNow.load()(); }

// The 64-byte text as kept in a list: whole for engines, tanks and GPS, else
// without the instance (from the second comma to the end of its line).
void s_vStoredText(U32 kind, const char *pcSource, char (&out)[NMEA2K_SOURCE_TEXT_BYTES]) {
  // Zero filling lets the GPS methods compare all 64 bytes with memcmp; stray bytes after the text
  // would make equal sources differ.
  std::memset(out, 0, sizeof out);
  const size_t len = strnlen(pcSource, NMEA2K_SOURCE_TEXT_BYTES);
  std::memcpy(out, pcSource, len);
  if (kind == e_NMEA2kSourceEngine || kind == e_NMEA2kSourceTank || kind == e_NMEA2kSourceGPS) return;
  // "A,B,3\nX" has len 7, cut 3 and rest 5, so "\nX" moves down to give "A,B\nX", and texts that
  // differ only in the instance share one entry. Without a second comma the text stays whole;
  // without a newline after it, everything from that comma on is dropped.
  const char *first = static_cast<const char *>(std::memchr(out, ',', len));
  const char *second =
      first == nullptr ? nullptr : static_cast<const char *>(std::memchr(first + 1, ',', len - (first + 1 - out)));
  if (second == nullptr) return;
  const size_t cut = static_cast<size_t>(second - out);
  const char *eol = static_cast<const char *>(std::memchr(second, '\n', len - cut));
  const size_t rest = eol == nullptr ? len : static_cast<size_t>(eol - out);
  std::memmove(out + cut, out + rest, len - rest);
  // The move leaves the old tail behind, which would otherwise still be part of the text.
  std::memset(out + cut + (len - rest), 0, sizeof out - (cut + (len - rest)));
}

bool s_bSameText(const char *a, const char *b) { return strncmp(a, b, NMEA2K_SOURCE_TEXT_BYTES) == 0; }

NMEA2kSourceInfo s_NoneEntry() {
  NMEA2kSourceInfo e{};
  std::memcpy(e.info, kNoneText, sizeof kNoneText);
  e.u32TimeStamp[0] = e.u32TimeStamp[1] = kNever;
  return e;
}

// Moves the instance bit to the entry at the position (mutex 95 held).
void s_vSelect(NMEA2kSourceInstance &kind, U8 bit, U32 index, U32 now) {
  const U32 slot = bit == 0x2 ? 1 : 0;
  // The whole list is walked so that the bit ends on one entry at most. An index that no entry
  // has, such as the list size, only takes the bit away.
  for (U32 pos = 0; pos < kind.m_list.size(); ++pos) {
    NMEA2kSourceInfo &e = kind.m_list[pos];
    if (pos == index) {
      if ((e.u8SelectedSourceInstance & bit) == 0) {
        e.u8SelectedSourceInstance = static_cast<U8>(e.u8SelectedSourceInstance | bit);
        // The clock restarts at selection, since an unselected entry's stamp is not renewed: an
        // old one would count as lost at once, and 0 would not be judged at all.
        if (e.u32TimeStamp[slot] != kNever) e.u32TimeStamp[slot] = now;
      }
    } else if ((e.u8SelectedSourceInstance & bit) != 0) {
      e.u8SelectedSourceInstance = static_cast<U8>(e.u8SelectedSourceInstance & ~bit);
    }
  }
}

// Position of the first entry selected for the bit, the entry count if none.
U32 s_u32Selected(const NMEA2kSourceInstance &kind, U8 bit) {
  for (U32 pos = 0; pos < kind.m_list.size(); ++pos) {
    if ((kind.m_list[pos].u8SelectedSourceInstance & bit) != 0) return pos;
  }
  return static_cast<U32>(kind.m_list.size());
}

void s_vNoteDataPresent() {
  if (!m_bNMEA2kSourceValid.load()) {
    m_bNMEA2kSourceValid = TRUE;
    H_DATABASE_bUpdateValueU32(FCID("SNID"), 1, P_NORMAL);
  }
  // SNID is read on each call, because the flag above cannot show that the stored value was reset
  // elsewhere.
  U32 snid = 0;
  BOOLEAN valid = FALSE;
  H_DATABASE_bFetchU32(FCID("SNID"), &snid, &valid, nullptr);
  if (!valid || snid == 0) H_DATABASE_bUpdateValueU32(FCID("SNID"), 1, P_NORMAL);
}

void s_vSendClearAlarm(U32 alarmId) {
  // Once sent, the message belongs to the receiver; if the send fails it is freed here. With no
  // memory the clear is dropped.
  auto *p = static_cast<ALARM_CLEAR_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(ALARM_CLEAR_MESSAGE)));
  if (p == nullptr) return;
  std::memset(static_cast<void *>(p), 0, sizeof(*p));
  p->header.Cmd = CMD_ID_CLEAR_ALARM;
  p->Priority = static_cast<ALARM_PRIORITY>(alarmId);
  if (L_MBOX_Send(M_ALARM, &p->header.msghdr, 2, 0) != 0) H_MEMORY_vFree(p);
}

}  // namespace

void NMEA2kSource_vSetClock(U32 (*pfnNowMs)(void)) {
  s_pfnNow = pfnNowMs != nullptr ? pfnNowMs : H_TICK_u32ReadFreeRunningTimerInMilliSeconds;
}
U32 NMEA2kSource_u32Now(void) { return s_u32Now(); }

// An id beyond the table gets e_NMEA2kSourceMAX, the same answer as an id that belongs to no kind.
U32 u32GetSourceType(DATA_ID eDataId) {
  return eDataId < NMEA2K_DATA_ID_COUNT ? U32{kKindOf[eDataId]} : U32{e_NMEA2kSourceMAX};
}

BOOLEAN NMEA2kSource_bInit(void) {
  {
    L_MUTEX_HOLD hold(RES_NMEA2K_SOURCE);
    for (U32 k = 0; k < kKinds; ++k) {
      NMEA2kSourceInstance &kind = s_NMEADataSources[k];
      // A repeated call starts over: known devices, selections and the chosen GPS are dropped.
      kind.m_list.clear();
      kind.m_u8RequestedSources = (k == e_NMEA2kSourceEngine || k == e_NMEA2kSourceTank) ? 2 : 0;
      // Kinds up to wind begin with "None", so their first real device makes a list of two.
      // NMEA2kSource_bSaveSource counts on this when it selects.
      if (k <= e_NMEA2kSourceWind) kind.m_list.push_back(s_NoneEntry());
    }
    std::memset(NMEA2kSelectedGPSSource, 0, sizeof NMEA2kSelectedGPSSource);
    std::fill(std::begin(bIsSourceLostFirstTime), std::end(bIsSourceLostFirstTime), TRUE);
    m_bInited = TRUE;
  }
  // Called with mutex 95 released, so the lock is not held while the data manager starts.
  return DataMgr_bInit();
}

// A heartbeat is told by the id DI_MAX together with its fixed value. It renews the gateway's tick
// but not the data's, so a connected gateway may still have no fresh data.
BOOLEAN NMEA2kSource_bCheckNMEA2KGateway(DATA_ID eDataId, U32 u32Value, const char * /*pcSource*/) {
  if (eDataId != DI_MAX || u32Value != NMEA2K_GATEWAY_HEARTBEAT) return FALSE;
  m_bNMEA2kHeartBeatUpdatedTick = s_u32Now();
  m_bNMEA2kGatewayConnected = TRUE;
  return TRUE;
}

BOOLEAN NMEA2kSource_bDataRefresh(U32 u32Tick) {
  // A nonzero tick records that data arrived; 0 asks for the ageing check below. Without calls
  // that pass 0, both flags would stay TRUE after the last item.
  if (u32Tick != 0) {
    m_bNMEA2kDataUpdatedTick = u32Tick;
    m_bNMEA2kSourceValid = TRUE;
    return TRUE;
  }
  // Ages in unsigned arithmetic, so that the clock's wrap after 49.7 days
  // neither freezes the data as fresh nor ages it at once.
  const U32 now = s_u32Now();
  // A data tick of 0xFFFFFC18 and a clock of 1000 after the wrap give an age of 2000 ms, which is
  // still fresh.
  if (now - m_bNMEA2kDataUpdatedTick.load() > kFreshMs) {
    m_bNMEA2kSourceValid = FALSE;
    // The gateway is given up only when data and heartbeat are both older than 5 s; either one
    // being recent keeps it connected.
    if (now - m_bNMEA2kHeartBeatUpdatedTick.load() > kFreshMs) m_bNMEA2kGatewayConnected = FALSE;
  }
  return TRUE;
}

BOOLEAN NMEA2kSource_bIsSourceValid(void) { return m_bNMEA2kSourceValid.load(); }
BOOLEAN NMEA2kSource_bIsNMEA2kGatewayConnected(void) { return m_bNMEA2kGatewayConnected.load(); }

// Looks the sender up in the list of the item's kind, or adds it, and reports its position and
// instance bits. Bits of 0 with TRUE mean the source is recorded but not selected. Both output
// pointers may be null; on FALSE the position is left untouched.
BOOLEAN NMEA2kSource_bSaveSource(DATA_ID eDataId, const char *pcSource, U32 *pu32Index, U8 *pu8Instance) {
  if (pu8Instance != nullptr) *pu8Instance = 0;
  if (!m_bInited.load()) {
    std::printf("Fatal error not init \n");
    return FALSE;
  }
  if (pcSource == nullptr) {
    std::printf("Fatal error pSourceInfo is NULL \n");
    return FALSE;
  }
  // Comes before the kind test, so an item of no listed kind still marks data as present.
  s_vNoteDataPresent();
  const U32 kind = u32GetSourceType(eDataId);
  if (kind >= e_NMEA2kSourceMAX) return FALSE;
  char text[NMEA2K_SOURCE_TEXT_BYTES];
  // The lookup must use the shortened form, since that is what the list holds; the raw text could
  // miss its own entry and add it again.
  s_vStoredText(kind, pcSource, text);
  const U32 now = s_u32Now();
  U32 walked = 0;
  {
    L_MUTEX_HOLD hold(RES_NMEA2K_SOURCE);
    NMEA2kSourceInstance &list = s_NMEADataSources[kind];
    for (U32 pos = 0; pos < list.m_list.size(); ++pos) {
      NMEA2kSourceInfo &e = list.m_list[pos];
      if (!s_bSameText(e.info, text)) continue;
      if (pu8Instance != nullptr) *pu8Instance = e.u8SelectedSourceInstance;
      if (pu32Index != nullptr) *pu32Index = pos;
      // Only a selected entry is stamped, and one holding both bits renews both slots. These
      // stamps are what the loss check ages.
      if (e.u8SelectedSourceInstance & 0x1) e.u32TimeStamp[0] = now;
      if (e.u8SelectedSourceInstance & 0x2) e.u32TimeStamp[1] = now;
      // A known source is recorded too: the receiver stores the value only
      // on TRUE, so FALSE here would keep every value after a source's first.
      return TRUE;
    }
    walked = static_cast<U32>(list.m_list.size());
    NMEA2kSourceInfo e{};
    std::memcpy(e.info, text, sizeof text);
    const U32 count = walked + 1;
    // In a list that began with "None", the first device makes count 2 and takes the first
    // instance. For engines and tanks the next makes count 3 and takes the second. Later devices
    // come in unselected.
    if (count == 2) {
      e.u8SelectedSourceInstance = 0x1;
    } else if (list.m_u8RequestedSources == 2 && count == 3) {
      e.u8SelectedSourceInstance = 0x2;
    }
    e.u32TimeStamp[0] = (e.u8SelectedSourceInstance & 0x1) ? now : 0;
    e.u32TimeStamp[1] = (e.u8SelectedSourceInstance & 0x2) ? now : 0;
    // If memory runs out the list is unchanged, and the source is treated as new again at its next
    // item.
    try {
      list.m_list.insert(list.m_list.begin(), e);
    } catch (const std::bad_alloc &) {
      return FALSE;
    }
    if (pu8Instance != nullptr) *pu8Instance = e.u8SelectedSourceInstance;
    if (pu32Index != nullptr) *pu32Index = 0;
    // Later GPS sources do not replace this one; that takes NMEA2kSource_vSelectNMEA2kGPS with
    // bSave set.
    if (kind == e_NMEA2kSourceGPS && NMEA2kSelectedGPSSource[0] == '\0') {
      std::memcpy(NMEA2kSelectedGPSSource, text, sizeof text);
    }
  }
  // The network lists are told after mutex 95 is released: their own locks
  // are never taken inside it.
  if (kind == e_NMEA2kSourceGPS) {
    BOOLEAN bSim = FALSE;
    BOOLEAN valid = FALSE;
    H_DATABASE_bFetchBoolean(FCID("CSIM"), &bSim, &valid, nullptr);
    // A setting that cannot be read as valid counts as no simulation, so the GPS is announced.
    if (!(valid && bSim)) {
      T_ETHERNET_vAddNetSource(text, 255, eDataId, walked, walked, GPS_SOURCE, TRUE);
      T_ETHBCAST_vSwtichGPS();
    }
  }
  return TRUE;
}

// Stores a value once per instance bit. An instance of 0, which NMEA2kSource_bSaveSource gives for
// an unselected source, stores nothing.
BOOLEAN NMEA2kSource_bUpdateData(U32 u32Index, U8 u8Instance, DATA_ID eDataId, DATA_TYPE eDataType, U32 u32Value) {
  if (u8Instance == 0 || eDataId >= DI_MAX) return FALSE;
  float received;
  // Copies the bit pattern; a cast would convert the number instead of reading the float it
  // carries.
  std::memcpy(&received, &u32Value, sizeof received);
  const U32 base = DataMgr_u32Key(u32Index, eDataId);
  BOOLEAN ok = TRUE;
  // Instance 3 stores the value at base and again at base + 256, so the two instances have
  // separate keys. A failure in one slot does not stop the other, but the result is then FALSE.
  for (U32 slot = 0; slot < 2; ++slot) {
    if ((u8Instance & (1u << slot)) == 0) continue;
    DB_DATA_TYPE value;
    value.u32Val = u32Value;
    if (GUI_bDataAdjustOffset(eDataId) || eDataId == DI_HEADING_TRUE || eDataId == DI_HEADING_MAGNETIC) {
      float f = received;
      // The offset goes in before the wrap: a heading of 355 with an offset of 10 becomes 365 and
      // then 5.
      if (GUI_bDataAdjustOffset(eDataId)) f += GUI_pGetDataOffsetArray()[eDataId];
      if (eDataId == DI_HEADING_TRUE || eDataId == DI_HEADING_MAGNETIC) {
        // fmod rather than loops: a hostile huge or non-finite value ends too.
        if (!std::isfinite(f)) f = 0.0f;
        f = std::fmod(f, 360.0f);
        // fmod keeps the sign, so -10 stays -10 and becomes 350 here.
        if (f < 0.0f) f += 360.0f;
        // Headings end up from 0 to 359.9, so 359.95 becomes 0. This also catches 360 itself,
        // which adding 360 to a tiny negative remainder can round to.
        if (f > 359.9f) f = 0.0f;
      }
      value.fVal = f;
    }
    if (!DataMgr_bSaveData(base + slot * 256u, eDataType, &value)) ok = FALSE;
  }
  return ok;
}

U32 NMEA2kSource_u32GetSourceCount(E_SOURCE_TYPE eType) {
  if (eType >= kKinds) return 0;
  L_MUTEX_HOLD hold(RES_NMEA2K_SOURCE);
  return static_cast<U32>(s_NMEADataSources[eType].m_list.size());
}

U32 NMEA2kSource_u32GetEngineCount(void) { return NMEA2kSource_u32GetSourceCount(e_NMEA2kSourceEngine) - 1; }
U32 NMEA2kSource_u32GetTankCount(void) { return NMEA2kSource_u32GetSourceCount(e_NMEA2kSourceTank) - 1; }

// With nothing selected the answer is the entry count, one past the last position; a kind out of
// range gives 0.
U32 NMEA2kSource_u32GetSourceIndex(E_SOURCE_TYPE eType, U8 u8LookforInstance) {
  if (eType >= kKinds) return 0;
  L_MUTEX_HOLD hold(RES_NMEA2K_SOURCE);
  return s_u32Selected(s_NMEADataSources[eType], u8LookforInstance);
}

U32 NMEA2kSource_u32GetSourceInfo(E_SOURCE_TYPE eType, U8 u8LookforInstance, char (*str)[NMEA2K_SOURCE_TEXT_BYTES],
                                  U32 u32Slots) {
  if (eType >= kKinds || str == nullptr) return 255;
  L_MUTEX_HOLD hold(RES_NMEA2K_SOURCE);
  const NMEA2kSourceInstance &kind = s_NMEADataSources[eType];
  // 255 stands for no selection, for bad arguments and for a selected entry that lies beyond the
  // slots the caller offers.
  U32 selected = 255;
  for (U32 pos = 0; pos < kind.m_list.size() && pos < u32Slots; ++pos) {
    std::memcpy(str[pos], kind.m_list[pos].info, NMEA2K_SOURCE_TEXT_BYTES);
    if (selected == 255 && (kind.m_list[pos].u8SelectedSourceInstance & u8LookforInstance) != 0) selected = pos;
  }
  return selected;
}

BOOLEAN NMEA2kSource_bSetSelectedSource(E_SOURCE_TYPE eType, U8 u8Instance, U32 u32Index) {
  if (eType >= e_NMEA2kSourceMAX) return FALSE;
  const U32 now = s_u32Now();
  L_MUTEX_HOLD hold(RES_NMEA2K_SOURCE);
  NMEA2kSourceInstance &kind = s_NMEADataSources[eType];
  // An index equal to the entry count passes: s_vSelect then matches no entry and only withdraws
  // the instance from its holder.
  if (u32Index > kind.m_list.size()) return FALSE;
  s_vSelect(kind, u8Instance, u32Index, now);
  return TRUE;
}

BOOLEAN NMEA2kSource_bGetCurSelectedSource(DATA_ID eDataId, U32 *pu32Index, U8 *pu8Instance) {
  if (eDataId >= NMEA2K_DATA_ID_COUNT) return FALSE;
  // A second-instance id finds its kind through the id just below it. A new entry in ForInstance2
  // therefore needs its first-instance id directly before it in DATA_ID.
  const bool second = kForInstance2[eDataId];
  const U32 kind = u32GetSourceType(static_cast<DATA_ID>(second ? eDataId - 1 : eDataId));
  if (kind >= e_NMEA2kSourceMAX) return FALSE;
  const U8 bit = second ? 0x2 : 0x1;
  L_MUTEX_HOLD hold(RES_NMEA2K_SOURCE);
  const NMEA2kSourceInstance &list = s_NMEADataSources[kind];
  const U32 count = static_cast<U32>(list.m_list.size());
  // A list of only "None" (or an empty GPS list) supplies nothing.
  if (count <= (kind == e_NMEA2kSourceGPS ? 0u : 1u)) return FALSE;
  const U32 index = s_u32Selected(list, bit);
  // Written even when nothing is selected: the index is then the entry count and the result FALSE.
  if (pu32Index != nullptr) *pu32Index = index;
  if (pu8Instance != nullptr) *pu8Instance = bit;
  return index < count ? TRUE : FALSE;
}

// Reports a loss once: TRUE lowers the flag, and later calls give FALSE until the source has been
// heard again. Silence of more than 60 s is not enough for kinds that have an item to check: while
// that item still holds a value, the flag stays up and the next call tests again.
BOOLEAN NMEA2kSource_bIsSourceLost(E_SOURCE_TYPE eType, U8 u8LookForInstance, U32 u32CurTime) {
  if (u8LookForInstance == 0 || eType > e_NMEA2kSourceSatellite) return FALSE;
  const U8 bit = u8LookForInstance == 2 ? 0x2 : 0x1;
  U32 stamp = 0;
  {
    L_MUTEX_HOLD hold(RES_NMEA2K_SOURCE);
    const NMEA2kSourceInstance &list = s_NMEADataSources[eType];
    const U32 pos = s_u32Selected(list, bit);
    if (pos >= list.m_list.size()) return FALSE;
    // Only the stamp is taken under the mutex; the alarm message and the data read follow after
    // its release.
    stamp = list.m_list[pos].u32TimeStamp[bit == 0x2 ? 1 : 0];
  }
  // The signed difference keeps a stamp newer than the caller's time from looking ancient: time
  // 1000 against stamp 1005 gives -5 here, but 4294967291 as an unsigned age.
  if (stamp == 0 || stamp == kNever || static_cast<S32>(u32CurTime - stamp) <= 0) return FALSE;
  const bool second = bit == 0x2 && (eType == e_NMEA2kSourceEngine || eType == e_NMEA2kSourceTank);
  // The second engine and second tank have flags of their own, so the loss of one instance does
  // not hide the loss of the other.
  const U32 flagIndex = second ? (eType == e_NMEA2kSourceEngine ? 11u : 12u) : static_cast<U32>(eType);
  BOOLEAN &flag = bIsSourceLostFirstTime[flagIndex];
  const U32 age = u32CurTime - stamp;
  if (age <= kLostMs) {
    // A lowered flag means a loss was reported, so the clear goes out only then, and only if the
    // source was heard in the last 10 s.
    if (!flag && age <= kClearWithinMs) {
      // The kind is added to the engine's alarm id, so the data source alarms must keep the order
      // of E_SOURCE_TYPE. The second instances have separate ids.
      U32 alarm = static_cast<U32>(DATASOURCE_ALARM_ENGINE) + static_cast<U32>(eType);
      if (second) alarm = eType == e_NMEA2kSourceEngine ? DATASOURCE_ALARM_ENGINE2 : DATASOURCE_ALARM_TANK2;
      s_vSendClearAlarm(alarm);
    }
    flag = TRUE;
    return FALSE;
  }
  if (!flag) return FALSE;
  DATA_ID first = DI_NULL;
  switch (eType) {
    case e_NMEA2kSourceEngine: first = second ? EngineID1[0] : EngineID[0]; break;
    case e_NMEA2kSourceTank: first = second ? TankID1[0] : TankID[0]; break;
    case e_NMEA2kSourceSpeed: first = SpeedID[0]; break;
    case e_NMEA2kSourceDepth: first = DepthID[0]; break;
    case e_NMEA2kSourceAttitude: first = AttitudeID[0]; break;
    case e_NMEA2kSourceHeading: first = HeadingID[0]; break;
    case e_NMEA2kSourceTempAir: first = TempAirID[0]; break;
    case e_NMEA2kSourceTempWater: first = TempWaterID[0]; break;
    case e_NMEA2kSourceHumidity: first = HumidityID[0]; break;
    case e_NMEA2kSourcePressure: first = PressureID[0]; break;
    case e_NMEA2kSourceWind: first = WindID[0]; break;
    default:
      std::printf("pDataIDArray is NULL !!!\n");
      flag = FALSE;
      return TRUE;
  }
  DB_DATA_TYPE value;
  // An item that cannot be read counts as lost, like one holding the invalid value.
  if (!DataMgr_bGetData(first, &value, nullptr)) {
    std::printf("Invalid DataId !!!! \n");
    flag = FALSE;
    return TRUE;
  }
  if (value.u32Val == NMEA2K_INVALID_VALUE) {
    flag = FALSE;
    return TRUE;
  }
  return FALSE;
}

BOOLEAN NMEA2kSource_bGPSAvailable(void) {
  L_MUTEX_HOLD hold(RES_NMEA2K_SOURCE);
  return NMEA2kSelectedGPSSource[0] != '\0' ? TRUE : FALSE;
}

// Goes by the saved text and not by the list's selection bit, so a GPS selected with bSave FALSE
// does not match here.
BOOLEAN NMEA2kSource_bIsSelectedNMEA2kGPS(DATA_ID eDataId, const char *pcSource) {
  if (pcSource == nullptr || u32GetSourceType(eDataId) != e_NMEA2kSourceGPS) return FALSE;
  char text[NMEA2K_SOURCE_TEXT_BYTES];
  s_vStoredText(e_NMEA2kSourceGPS, pcSource, text);
  L_MUTEX_HOLD hold(RES_NMEA2K_SOURCE);
  return std::memcmp(text, NMEA2kSelectedGPSSource, sizeof text) == 0 ? TRUE : FALSE;
}

void NMEA2kSource_vSelectNMEA2kGPS(const char *pcSourceInfo, BOOLEAN bSave) {
  if (pcSourceInfo == nullptr) return;
  char text[NMEA2K_SOURCE_TEXT_BYTES];
  s_vStoredText(e_NMEA2kSourceGPS, pcSourceInfo, text);
  const U32 now = s_u32Now();
  L_MUTEX_HOLD hold(RES_NMEA2K_SOURCE);
  NMEA2kSourceInstance &gps = s_NMEADataSources[e_NMEA2kSourceGPS];
  U32 pos = 0;
  while (pos < gps.m_list.size() && std::memcmp(gps.m_list[pos].info, text, sizeof text) != 0) ++pos;
  // Only a GPS already in the list can be chosen; otherwise the selection and the saved text stay
  // as they were.
  if (pos == gps.m_list.size()) {
    std::printf("Didn't find NMEA2k GPS!\n");
    return;
  }
  s_vSelect(gps, 0x1, pos, now);
  // Without bSave only the selection bit moves, and the saved GPS remains the one matched
  // elsewhere.
  if (bSave) std::memcpy(NMEA2kSelectedGPSSource, text, sizeof text);
}

void NMEA2kSource_vRemoveAllSouceList(void) {
  for (auto &kind : s_NMEADataSources) {
    L_MUTEX_HOLD hold(RES_NMEA2K_SOURCE);
    // Swapping with an empty vector gives the memory back, which clear() need not do. The mutex is
    // taken anew for each kind, so other threads can run between two lists.
    std::vector<NMEA2kSourceInfo>().swap(kind.m_list);
  }
}

void NMEA2kSource_vRemoveEngineSourceList(void) {
  L_MUTEX_HOLD hold(RES_NMEA2K_SOURCE);
  std::vector<NMEA2kSourceInfo>().swap(s_NMEADataSources[e_NMEA2kSourceEngine].m_list);
}

void NMEA2kSource_vRemoveTankSourceList(void) {
  L_MUTEX_HOLD hold(RES_NMEA2K_SOURCE);
  std::vector<NMEA2kSourceInfo>().swap(s_NMEADataSources[e_NMEA2kSourceTank].m_list);
}

void NMEA2kSource_vDumpTankList(void) { std::printf("===Dumy Tank ===\n"); }
void NMEA2kSource_vDumpEngineList(void) { std::printf("===Dumy Engin ===\n"); }

void NMEA2kSource_vRefreshNMEA2kGPS(void) {
  std::vector<NMEA2kSourceInfo> copy;
  {
    L_MUTEX_HOLD hold(RES_NMEA2K_SOURCE);
    // The loop needs its own copy, because a new GPS may be put in the list as soon as the mutex
    // is released.
    copy = s_NMEADataSources[e_NMEA2kSourceGPS].m_list;
  }
  // Told after mutex 95 is released, as when a GPS is first recorded.
  for (U32 pos = 0; pos < copy.size(); ++pos)
    T_ETHERNET_vAddNetSource(copy[pos].info, 255, DI_POSITION_1, 0, pos, GPS_SOURCE, TRUE);
}
