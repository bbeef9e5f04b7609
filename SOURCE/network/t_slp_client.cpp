// The service-location client task: announcing this unit's services, the
// discovery machine with its global directory, the client watch, the network
// up and down changes, shut-down, and the look-ups for other tasks.
#include "network/t_slp_client.h"

#include <arpa/inet.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "fcid.h"
#include "mbox_id.h"
#include "net_clock.h"
#include "network/gsocket.h"
#include "network/service.h"
#include "network/sudp.h"
#include "network/t_ethernet.h"
#include "network/u_gmsg.h"
#include "network/u_server_monitor.h"
#include "nmea/t_nmea.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "sensors/t_sensors.h"
#include "sonar/s_sonar.h"
#include "startup/t_startup.h"
#include "system_state.h"
#include "t_slp_client_private.h"

// Indexed by MyServiceTypes, in step with serviceNamesFull and servicePorts below; a new type
// needs an entry at the same position in each of the three. The four sonar streams must stay
// first, because s_bRegisterSonar casts the source numbers 0 to 3 straight to this enumeration.
const char *const serviceNames[NUMBER_OF_SERVICE_TYPES] = {"sonar2DStream",  "sonarPVStream", "sonarFVStream",
                                                           "sonar360Stream", "gpsStream",     "temperatureStream",
                                                           "navigation",     "client",        "radarMaster"};
// The discovery machine searches with these prefixed names, while announcing and withdrawing use
// the short ones above.
const char *const serviceNamesFull[NUMBER_OF_SERVICE_TYPES] = {
    "service:sonar2DStream",  "service:sonarPVStream", "service:sonarFVStream",
    "service:sonar360Stream", "service:gpsStream",     "service:temperatureStream",
    "service:navigation",     "service:client",        "service:radarMaster"};
// The four sonar streams share port 50688, so an address and port alone do not tell them apart; a
// look-up has to match the service name as well.
const U16 servicePorts[NUMBER_OF_SERVICE_TYPES] = {50688, 50688, 50688,           50688, 50560,
                                                   50624, 50816, SLP_CLIENT_PORT, 50112};

// One row for each source the user can select. Rows are addressed by the SERVICE_SEL_ constants,
// partly as ranges (2D to 360, TEMP1 to TEMP4), so the order is fixed. The four temperature rows
// look for the same service and differ in their code and in the column that holds 0, 0x40, 0x80
// and 0xC0.
selectorServiceMapType selectorServiceMap[SELECTOR_ROWS] = {
    {FCID("SN2D"), M_PING, "(service=sonar2DStream)", 0, 0, 0, CLIENT_STATE_UNSELECTED, FALSE, 0, 0, 1, 10},
    {FCID("SNPV"), M_PING, "(service=sonarPVStream)", 0, 0, 0, CLIENT_STATE_UNSELECTED, FALSE, 0, 0, 2, 11},
    {FCID("SNFV"), M_PING, "(service=sonarFVStream)", 0, 0, 0, CLIENT_STATE_UNSELECTED, FALSE, 0, 0, 3, 12},
    {FCID("S360"), M_PING, "(service=sonar360Stream)", 0, 0, 0, CLIENT_STATE_UNSELECTED, FALSE, 0, 0, 4, 13},
    {FCID("SNGP"), M_NMEA, "(service=gpsStream)", 0, 0, 0, CLIENT_STATE_UNSELECTED, FALSE, 0, 0, 5, 14},
    {FCID("SNT1"), M_WTEMP, "(service=temperatureStream)", 0, 0, 0, CLIENT_STATE_UNSELECTED, FALSE, 0, 0, 6, 15},
    {FCID("SNT2"), M_WTEMP, "(service=temperatureStream)", 0, 0, 0x40, CLIENT_STATE_UNSELECTED, FALSE, 0, 0, 7, 16},
    {FCID("SNT3"), M_WTEMP, "(service=temperatureStream)", 0, 0, 0x80, CLIENT_STATE_UNSELECTED, FALSE, 0, 0, 8, 17},
    {FCID("SNT4"), M_WTEMP, "(service=temperatureStream)", 0, 0, 0xC0, CLIENT_STATE_UNSELECTED, FALSE, 0, 0, 9, 18},
};
// Loaded from the SEND setting in T_SLP_CLIENT_vInit; it alone decides whether
// T_SLP_CLIENT_registerNavigationService announces or withdraws.
BOOLEAN s_bNavigationSharingEnabled = FALSE;
U32 s_u32SweepingMac = 0xFFFFAAAA;

namespace {

constexpr FOURCHARID TSLC = FCID("TSLC");
constexpr FOURCHARID SMAC = FCID("SMAC");
constexpr FOURCHARID SEND = FCID("SEND");
constexpr FOURCHARID ITXD = FCID("ITXD");
constexpr FOURCHARID SSTS = FCID("SSTS");
constexpr FOURCHARID GPSE = FCID("GPSE");
constexpr FOURCHARID GPSI = FCID("GPSI");
constexpr FOURCHARID SNGP = FCID("SNGP");

constexpr U32 POLL_MS = 1000;
constexpr U32 NETWORK_DOWN_MS = 40000;
// The age must exceed this value at a poll, and the announcing itself follows one poll later. With
// polls exactly a second apart, services announced at 0 s are found due at 16 s and announced
// again at 17 s.
constexpr U32 REREGISTER_MS = 15000;
constexpr U32 CLIENT_TIMEOUT_MS = 40000;
constexpr U32 ALL_ONES = 0xFFFFFFFFu;
constexpr U32 GPS_USABLE_TIMEOUT = 12;

// Opened on demand by T_SLP_CLIENT_vNetworkUpFunctions and closed at shut-down. While it is
// nullptr, s_bRegister and s_vDeregister return without doing anything.
SERVICE_HANDLE s_hServiceHandle = nullptr;
BOOLEAN s_bAddressSeen = FALSE;  // the Ethernet task once answered "ready"
// The state that T_SLP_CLIENT_vTick last acted on. Comparing it with the Ethernet task's current
// answer is how a change is noticed, so it is set only where that change is handled.
BOOLEAN networkIsUp = FALSE;
// TRUE once a full registration pass has succeeded. A network drop does not clear it, and it lets
// connection management go on when a later renewal fails.
BOOLEAN servicesRegistered = FALSE;
BOOLEAN bReregister = FALSE;
U32 u32LastRegistrationTime = 0;
// These flags record that a service is wanted, even if the network was down or the agent refused
// it. What the agent accepted is kept separately in s_abAnnounced.
BOOLEAN s_bSonarRegistered[4] = {FALSE, FALSE, FALSE, FALSE};
BOOLEAN bExternalRegistered = FALSE, bInternalRegistered = FALSE;
BOOLEAN bTransducerRegistered = FALSE, bPaddleWheelRegistered = FALSE;
BOOLEAN bNavigationRegistered = FALSE, bClientRegistered = FALSE, s_bRadarMasterRegistered = FALSE;
// What the agent holds of this unit, per service type and instance ("base",
// "aux"): the shut-down withdraws every service, announced or not, and only
// the withdrawal of one the agent holds can fail for a reason worth a log line.
BOOLEAN s_abAnnounced[NUMBER_OF_SERVICE_TYPES][2] = {};
// Returns a reference, so callers can read and set the entry in place. An instance name other than
// "aux" lands in slot 0.
BOOLEAN &s_rbAnnounced(MyServiceTypes t, const char *pcInstance) {
  return s_abAnnounced[t][std::strcmp(pcInstance, "aux") == 0 ? 1 : 0];
}
FSMStatesType state = STATE_ALLOCATE_DIRECTORY;
// The directory being filled by the current sweep. It belongs to the discovery machine until it is
// handed over as the global directory, and is nullptr between sweeps.
ServiceDirectoryType *pNewServiceDirectory = nullptr;
U32 serviceIndex = 0;
U32 count = 0;
CLIENT_MONITOR_TYPE s_aClientMonitorList[CLIENT_MONITOR_ENTRIES];
// Number of list entries ever taken since the last reset. It does not shrink when a client times
// out; such an entry stays below this mark with bActive FALSE and can be taken again.
U32 u32MaxClientsUsed = 0;
BOOLEAN bClientListInitialized = FALSE;
TIMER_INFO *s_pPollTimer = nullptr;
TIMER_INFO *s_pNetworkDownTimer = nullptr;

const char *const kSonarFunction[4] = {"T_SLP_CLIENT_registerSonar2DService", "T_SLP_CLIENT_registerSonarPVService",
                                       "T_SLP_CLIENT_registerSonarFVService", "T_SLP_CLIENT_registerSonar360Service"};

// The plain interface is asked first; the "eth0:avahi" alias serves only when "eth0" has no
// address.
BOOLEAN s_bOwnAddress(U32 *pu32) {
  return GSOCKET_bGetLocalAddress(pu32, "eth0") || GSOCKET_bGetLocalAddress(pu32, "eth0:avahi");
}

std::string s_Dotted(U32 u32) {
  const U8 *b = reinterpret_cast<const U8 *>(&u32);
  char text[16];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
  return text;
}

std::string s_Format(const char *pcFormat, ...) __attribute__((format(printf, 1, 2)));
std::string s_Format(const char *pcFormat, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, pcFormat);
  // Text longer than 511 characters is cut off here, which for an attribute string would lose its
  // last attributes.
  std::vsnprintf(buf, sizeof buf, pcFormat, ap);
  va_end(ap);
  return buf;
}

// One announcement at this unit's own address and the service's port.
BOOLEAN s_bRegister(MyServiceTypes t, const char *pcInstance, const std::string &attrs) {
  U32 own = 0;
  // The address is read afresh for each announcement, so a renewal carries the current one.
  if (s_hServiceHandle == nullptr || !s_bOwnAddress(&own)) return FALSE;
  GMSG_ADDRESS a;
  GMSG_vMakeSocketAddress(&a, own, servicePorts[t]);
  if (!SERVICE_bRegister(s_hServiceHandle, serviceNames[t], pcInstance, &a, attrs.c_str())) {
    log_me("T_SLP_CLIENT_register: SERVICE_bRegister failed. attributeString = %s\n", attrs.c_str());
    return FALSE;
  }
  s_rbAnnounced(t, pcInstance) = TRUE;
  return TRUE;
}

void s_vDeregister(MyServiceTypes t, const char *pcInstance) {
  U32 own = 0;
  // Without a handle or an own address nothing is withdrawn, and the announced mark stays as it
  // was.
  if (s_hServiceHandle == nullptr || !s_bOwnAddress(&own)) return;
  GMSG_ADDRESS a;
  GMSG_vMakeSocketAddress(&a, own, servicePorts[t]);
  // The mark is read before it is cleared, since the log decision below needs the old value. It is
  // cleared whether or not the agent accepts the withdrawal.
  const BOOLEAN bAnnounced = s_rbAnnounced(t, pcInstance);
  s_rbAnnounced(t, pcInstance) = FALSE;
  if (!SERVICE_bUnregister(s_hServiceHandle, serviceNames[t], pcInstance, &a) && bAnnounced) {
    log_me("T_SLP_CLIENT_deregister: SERVICE_bUnregister failed.\n");
  }
}

// Announces (or, when it was announced and no longer holds, withdraws) one
// instance. The flag is set also while the network is down, so the first
// pass after it returns announces it.
BOOLEAN s_bFollow(BOOLEAN bCondition, BOOLEAN *pbFlag, MyServiceTypes t, const char *pcInstance,
                  const std::string &attrs) {
  // A condition that holds registers again on each call, even when the flag is already set; this
  // is how the periodic renewal refreshes an announcement. While the network is down the result is
  // TRUE, so the pass does not count as failed.
  if (bCondition) {
    *pbFlag = TRUE;
    return networkIsUp ? s_bRegister(t, pcInstance, attrs) : TRUE;
  }
  if (*pbFlag) {
    if (networkIsUp) s_vDeregister(t, pcInstance);
    *pbFlag = FALSE;
  }
  return TRUE;
}

// The stream is announced only if three things hold together: sonar is enabled, a transducer has
// been detected, and that transducer offers this source. If one of them stops holding, the next
// registration pass withdraws the stream.
BOOLEAN s_bRegisterSonar(U32 source, const char *pcMac, const char *pcName, const char *pcGroup) {
  U32 enabled = 0, detected = 0, transducer = 0;
  const BOOLEAN on = H_DATABASE_bFetchValid(SSEN, &enabled) && (enabled & 0xFF) != 0;
  // Both 0 and all ones count as no transducer detected, even when the database entry itself is
  // valid.
  const BOOLEAN found = H_DATABASE_bFetchValid(ITXD, &detected) && detected != 0 && detected != ALL_ONES;
  if (!H_DATABASE_bFetchValid(SSTS, &transducer)) {
    log_me("%s: H_DATABASE_bFetchU32 for SSTS failed!\n", kSonarFunction[source]);
    // With 0 in place of the missing value the pass still runs, and the source mask below is
    // worked out from transducer 0.
    transducer = 0;
  }
  // One bit for each source: source 2, for example, tests the mask 1 << 2 = 4.
  const BOOLEAN offered = (S_TRANSDUCER_u32GetSonarSources(transducer) & (1u << source)) != 0;
  const std::string attrs = s_Format(
      "(unitname=%s),(unitmodel=%d),(transducer=%d),(transducer-beams=%u),(macaddress=%s),"
      "(supported-beams=%u),(multicastaddress=%s)",
      pcName, static_cast<int>(NET_MODEL_THIS_UNIT), static_cast<int>(transducer),
      S_TRANSDUCER_u32GetBeamsForTransducerAndSource(transducer, source), pcMac,
      S_TRANSDUCER_u32GetBeamsSupportedByModel(), pcGroup);
  return s_bFollow(on && found && offered, &s_bSonarRegistered[source], static_cast<MyServiceTypes>(source), "base",
                   attrs);
}

// The external receiver is announced as "base" with type 0, the internal one as "aux" with type 1.
// The results of both are dropped and TRUE is returned, so a refused GPS announcement does not
// fail the whole pass; it is tried again at the next renewal.
BOOLEAN s_bRegisterGps(const char *pcMac, const char *pcName) {
  U32 external = 0, internal = 0;
  const BOOLEAN hasExternal = H_DATABASE_bFetchValid(GPSE, &external) && external != 0;
  const BOOLEAN hasInternal = H_DATABASE_bFetchValid(GPSI, &internal) && internal != 0;
  // Being present is not enough for the external receiver: bLocalSourceIsAvailable, refreshed from
  // its data timeout in T_SLP_CLIENT_vNetworkUpFunctions, must be set too. A receiver that falls
  // silent is therefore withdrawn at the next pass.
  s_bFollow(hasExternal && selectorServiceMap[SERVICE_SEL_GPS].bLocalSourceIsAvailable, &bExternalRegistered,
            SERVICE_GPS, "base",
            s_Format("(unitname=%s),(unitmodel=%d),(macaddress=%s),(type=%d),(fix=%d)", pcName,
                     static_cast<int>(NET_MODEL_THIS_UNIT), pcMac, 0,
                     static_cast<int>(T_SLP_CLIENT_u32FixTypeFromIndicator(T_NMEA_u32GetExternalIPFI()))));
  s_bFollow(hasInternal, &bInternalRegistered, SERVICE_GPS, "aux",
            s_Format("(unitname=%s),(unitmodel=%d),(macaddress=%s),(type=%d),(fix=%d)", pcName,
                     static_cast<int>(NET_MODEL_THIS_UNIT), pcMac, 1,
                     static_cast<int>(T_SLP_CLIENT_u32FixTypeFromIndicator(T_NMEA_u32GetInternalIPFI()))));
  // This unit's external receiver was chosen and is gone: its internal one takes over.
  U32 chosen = 0, own = 0;
  // The low 24 bits of the choice name the unit and the top byte the receiver on it. With an own
  // value of 0x123456, the choice 0x00123456 passes this test, while 0x01123456 does not because
  // its top byte is 1. The test uses hasExternal alone, so a receiver that is present but silent
  // does not cause the switch.
  if (H_DATABASE_bFetchValid(SNGP, &chosen) && H_DATABASE_bFetchValid(SMAC, &own) &&
      (chosen & 0xFFFFFF) == (own & 0xFFFFFF) && (chosen >> 24) == 0 && hasInternal && !hasExternal) {
    log_me("T_SLP_CLIENT_registerGPSService: Switching to INTERNAL GPS\n");
    T_ETHERNET_bSetNetSource(GPS_SOURCE, 0, chosen, 1);
  }
  return TRUE;
}

BOOLEAN s_bRegisterTemperature(const char *pcMac, const char *pcName) {
  // Channel 0 is announced as "base" and channel 1 as "aux", each with its own flag, so one sensor
  // can come or go without touching the other's announcement.
  for (U8 channel = 0; channel < 2; ++channel) {
    s_bFollow(T_TEMP_bIsSensorPresent(channel), channel == 0 ? &bTransducerRegistered : &bPaddleWheelRegistered,
              SERVICE_TEMPERATURE, channel == 0 ? "base" : "aux",
              s_Format("(unitname=%s), (unitmodel=%d), (macaddress=%s), (source=%d)", pcName,
                       static_cast<int>(NET_MODEL_THIS_UNIT), pcMac, channel));
  }
  return TRUE;
}

std::string s_Plain(const char *pcMac, const char *pcName) {
  return s_Format("(unitname=%s), (unitmodel=%d), (macaddress=%s)", pcName, static_cast<int>(NET_MODEL_THIS_UNIT),
                  pcMac);
}

// The condition is constantly TRUE, so each pass renews this announcement and none withdraws it.
// The client watch looks for this same service type among the units it finds.
BOOLEAN s_bRegisterClient(const char *pcMac, const char *pcName) {
  return s_bFollow(TRUE, &bClientRegistered, SERVICE_CLIENT, "base", s_Plain(pcMac, pcName));
}

// Holding an address on the "eth0:serv" alias is what makes this unit the radar master.
BOOLEAN s_bHasServAddress(void) {
  U32 a = 0;
  return T_SLP_CLIENT_bIsRadarMaster(&a);
}

// The radar master is announced only in the normal, simulation and
// point-of-sale states (or before the state is known).
BOOLEAN s_bRegisterRadarMaster(const char *pcMac, const char *pcName) {
  // The flag is not set here, unlike in s_bFollow: the callers store the result in
  // s_bRadarMasterRegistered. A FALSE therefore leaves the flag clear, and T_SLP_CLIENT_vTick
  // tries again at its next poll.
  if (!networkIsUp || !s_bHasServAddress()) return FALSE;
  U32 st = 0;
  const char *unitState;
  if (!H_DATABASE_bFetchValid(CCST, &st)) {
    // T_SLP_CLIENT_bFindRadarMasterService reads a text that does not begin with "Normal" as
    // simulation, so "Unknown" is treated like "Simulation" by that reader.
    unitState = "Unknown";
  } else if (st == STATE_NORMAL_RUN) {
    unitState = "Normal";
  } else if (st == STATE_SIMULATION || st == STATE_POINT_OF_SALE) {
    unitState = "Simulation";
  } else {
    return FALSE;
  }
  U32 group = 0;
  T_ETHERNET_vGetMulticastIpAddress(RADAR_SOURCE, &group);
  return s_bRegister(
      SERVICE_RADAR_MASTER, "base",
      s_Format("(unitname=%s),(unitmodel=%d),(macaddress=%s),(multicastaddress=%s),(unitState=%s)", pcName,
               static_cast<int>(NET_MODEL_THIS_UNIT), pcMac, s_Dotted(group).c_str(), unitState));
}

void s_vIdentity(char acMac[18], char acName[13]) {
  T_STARTUP_EDIT_vFormatMACAddress(acMac);
  T_ETHERNET_vGetUnitName(acName, THIS_UNIT_NAME);
}

BOOLEAN s_bRegisterEverything(void) {
  char mac[18], name[13];
  s_vIdentity(mac, name);
  BOOLEAN ok = TRUE;
  for (U32 source = 0; source < 4; ++source) {
    U32 group = 0;
    T_ETHERNET_vGetMulticastIpAddress(static_cast<NET_SOURCE_TYPE>(source), &group);
    const BOOLEAN r = s_bRegisterSonar(source, mac, name, s_Dotted(group).c_str());
    if (source == 3) ok = r;  // the results of the other three are not counted
  }
  // The call stands to the left of && here and in the lines below, so that it runs even when an
  // earlier service has failed. With the operands swapped, one failure would skip the services
  // after it.
  ok = s_bRegisterGps(mac, name) && ok;
  ok = s_bRegisterTemperature(mac, name) && ok;
  ok = T_SLP_CLIENT_registerNavigationService(mac, name) && ok;
  ok = s_bRegisterClient(mac, name) && ok;
  // Entered only while the flag is clear, so the periodic renewal does not announce the radar
  // master a second time.
  if (!s_bRadarMasterRegistered && s_bHasServAddress()) {
    s_bRadarMasterRegistered = s_bRegisterRadarMaster(mac, name);
    ok = s_bRadarMasterRegistered && ok;
  }
  return ok;
}

// ---- Discovery ----

void s_vResetDiscovery(void) {
  // Drops a half-filled directory. The pointer may be nullptr here, as it is between two sweeps.
  U_SERVICE_DIRECTORY_vFree(pNewServiceDirectory);
  pNewServiceDirectory = nullptr;
  state = STATE_ALLOCATE_DIRECTORY;
}

// Searches one service type per call to keep each poll short. The first call allocates and
// searches type 0, the ninth searches type 8, and the tenth publishes the result. At one call a
// second a sweep takes about ten seconds, and the next one begins on the call after that.
void T_SLP_CLIENT_updateServicesFSM(void) {
  if (state == STATE_ALLOCATE_DIRECTORY) {
    pNewServiceDirectory = U_SERVICE_DIRECTORY_pNew();
    // The state is left unchanged, so the next poll tries the allocation again.
    if (pNewServiceDirectory == nullptr) {
      log_me("T_SLP_CLIENT_updateServicesFSM: U_SERVICE_DIRECTORY_pNew failed!\n");
      return;
    }
    count = 0;
    serviceIndex = 0;
    state = STATE_SEARCH;
  }
  if (state == STATE_SEARCH) {
    SERVICE_SEARCH_INFO info{};
    // A failed search is not repeated within the sweep; the index advances all the same. Services
    // of that type are then missing from the new directory and appear as removed when it is
    // compared with the old one.
    if (SERVICE_bSearch(s_hServiceHandle, &info, serviceNamesFull[serviceIndex], nullptr, 0, nullptr,
                        SERVICE_SEARCH_GLOBAL)) {
      for (int i = 0; i < info.nCount; ++i) {
        char *attrs = nullptr;
        if (SERVICE_bGetAttributes(s_hServiceHandle, &info.ServiceInfoArray[i], nullptr, &attrs) && attrs != nullptr) {
          U_SERVICE_DIRECTORY_bAddElement(pNewServiceDirectory, attrs);
          ++count;
        }
      }
      SERVICE_bFreeSearchInfo(&info);
    }
    if (++serviceIndex >= NUMBER_OF_SERVICE_TYPES) state = STATE_FINISH;
    return;
  }
  // An empty sweep does not replace the global directory: the previous one stays in force and the
  // menus are left alone.
  if (count == 0) {
    log_me("T_SLP_CLIENT_updateServicesFSM: no services found.\n");
    U_SERVICE_DIRECTORY_vFree(pNewServiceDirectory);
  } else {
    ServiceDirectoryType *old = U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory();
    // With no earlier directory there is nothing to compare, so the whole new one is reported as
    // added.
    if (old == nullptr) {
      T_SLP_CLIENT_vUpdateMenus(pNewServiceDirectory, TRUE);
    } else {
      // The difference is taken both ways. If the old directory holds A and B and the new one B
      // and C, then A is reported as removed, C as added, and B is not mentioned.
      ServiceDirectoryType *removed = U_SERVICE_DIRECTORY_pcSetDifference(old, pNewServiceDirectory);
      ServiceDirectoryType *added = U_SERVICE_DIRECTORY_pcSetDifference(pNewServiceDirectory, old);
      T_SLP_CLIENT_vUpdateMenus(removed, FALSE);
      T_SLP_CLIENT_vUpdateMenus(added, TRUE);
      U_SERVICE_DIRECTORY_vFree(removed);
      U_SERVICE_DIRECTORY_vFree(added);
      U_SERVICE_DIRECTORY_vReleaseGobalServiceDirectory(old);
    }
    U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(pNewServiceDirectory);
  }
  // The directory has been either freed or handed over by now. Clearing the pointer keeps
  // s_vResetDiscovery from freeing it again later.
  pNewServiceDirectory = nullptr;
  state = STATE_ALLOCATE_DIRECTORY;
}

// Called at each poll once an address has been seen, even while the network is down; s_bFollow
// then only updates its flags. Registration comes first, since connections are not managed until
// one pass has succeeded.
void T_SLP_CLIENT_vNetworkUpFunctions(void) {
  if (s_hServiceHandle == nullptr) s_hServiceHandle = SERVICE_hOpenServiceHandle();
  if (s_hServiceHandle == nullptr) return;
  bool manage = true;
  if (bReregister || !servicesRegistered) {
    if (s_bRegisterEverything()) {
      servicesRegistered = TRUE;
      u32LastRegistrationTime = NET_u32NowMs();
      bReregister = FALSE;
    } else {
      // After a failed first pass servicesRegistered is still FALSE, so the next poll repeats it.
      // After a failed renewal the registration time stays old, so the age check below raises
      // bReregister again in this same call, and the renewal is also repeated at the next poll.
      bReregister = FALSE;
      manage = servicesRegistered != FALSE;
    }
  }
  if (manage) {
    T_SLP_CLIENT_updateServicesFSM();
    // Runs after the discovery step, so that a directory published in this poll is already in
    // place when the rows are handled.
    for (U32 row = 0; row < SELECTOR_ROWS; ++row) T_SLP_CLIENT_bManageNetworkConnection(row);
    // A timeout of exactly GPS_USABLE_TIMEOUT still counts as available. The next GPS registration
    // pass uses this flag.
    selectorServiceMap[SERVICE_SEL_GPS].bLocalSourceIsAvailable =
        T_NMEA_u32GetExternalDataTimeout() <= GPS_USABLE_TIMEOUT ? TRUE : FALSE;
  }
  if (bReregister) return;
  // Unsigned subtraction gives the right age even when the millisecond counter wraps: from
  // 0xFFFFFF00 to 0x00000100 it yields 0x200, which is 512 ms.
  if (NET_u32NowMs() - u32LastRegistrationTime > REREGISTER_MS) {
    for (U32 row = SERVICE_SEL_SONAR_2D; row <= SERVICE_SEL_SONAR_360; ++row) {
      selectorServiceMap[row].bLocalSourceIsAvailable = TRUE;
    }
    // Either of the two sensors is enough to mark all four temperature rows as locally available.
    const BOOLEAN temp = (T_TEMP_bIsSensorPresent(0) || T_TEMP_bIsSensorPresent(1)) ? TRUE : FALSE;
    for (U32 row = SERVICE_SEL_TEMP1; row <= SERVICE_SEL_TEMP4; ++row)
      selectorServiceMap[row].bLocalSourceIsAvailable = temp;
    // Only requests the renewal; the registration pass itself runs on the next call.
    bReregister = TRUE;
  }
}

// ---- Client watch ----

// The client-gone message to one data task; FALSE when it could not be allocated.
BOOLEAN s_bSendClientGone(MBOX mbox, const GMSG_ADDRESS &a) {
  // Uses the allocation that does not wait, so a shortage of memory is reported to the caller
  // instead of holding up the poll. Once sent, the message is the receiver's to release.
  auto *m = static_cast<MSG_GMSG_DISCONNECT *>(H_MEMORY_pvMallocNoWait(sizeof(MSG_GMSG_DISCONNECT)));
  if (m == nullptr) return FALSE;
  *m = MSG_GMSG_DISCONNECT{};
  m->header.Cmd = CMD_ID_CLIENT_MONITOR_TIMEOUT;
  m->Address = a;
  L_MBOX_Send(mbox, &m->header.msghdr, 3, 0);
  return TRUE;
}

// Each client listed in the global directory has its time refreshed at every poll. The timeout
// therefore starts when the client drops out of the directory, not when it last sent something.
void s_vWatchClients(void) {
  // The list is wiped on first use; T_SLP_CLIENT_vResetState clears the flag to have it wiped
  // again.
  if (!bClientListInitialized) {
    for (CLIENT_MONITOR_TYPE &e : s_aClientMonitorList) e = CLIENT_MONITOR_TYPE{};
    u32MaxClientsUsed = 0;
    bClientListInitialized = TRUE;
  }
  const U32 now = NET_u32NowMs();
  ServiceDirectoryType *g = U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory();
  ServiceDirectoryType *clients = nullptr;
  if (g != nullptr) {
    // The matches are copied out so that the global directory can be released at once and is not
    // held during the loop below.
    clients = U_SERVICE_DIRECTORY_pcFindElementsMatchingAttribute(g, "(service=client)");
    U_SERVICE_DIRECTORY_vReleaseGobalServiceDirectory(g);
  }
  for (U32 i = 0; i < U_SERVICE_DIRECTORY_u32GetNumberOfItems(clients); ++i) {
    U32 ip = 0, port = 0;
    // An item without an address or a port cannot be matched to an entry, so it is passed over.
    if (!T_SLP_CLIENT_bGetServerFromMACFromItem(U_SERVICE_DIRECTORY_u32GetItem(clients, i), 0, &ip, &port)) continue;
    GMSG_ADDRESS a;
    GMSG_vMakeSocketAddress(&a, ip, port);
    CLIENT_MONITOR_TYPE *entry = nullptr;
    for (U32 k = 0; k < u32MaxClientsUsed && entry == nullptr; ++k) {
      // Clients are told apart by address and port together; the same address with another port
      // gets an entry of its own.
      if (GMSG_bAddressEqual(&s_aClientMonitorList[k].gaClientAddress, &a)) entry = &s_aClientMonitorList[k];
    }
    if (entry == nullptr && u32MaxClientsUsed < CLIENT_MONITOR_IN_USE_MAX) {
      entry = &s_aClientMonitorList[u32MaxClientsUsed++];
    }
    // A full list gives a client gone for good its place.
    for (U32 k = 0; k < u32MaxClientsUsed && entry == nullptr; ++k) {
      if (!s_aClientMonitorList[k].bActive) entry = &s_aClientMonitorList[k];
    }
    if (entry == nullptr) {
      log_me("T_SLP_CLIENT_vCheckForClientTimeouts: too many clients, %s not watched\n", s_Dotted(ip).c_str());
      continue;
    }
    // Reached for known, new and returning clients alike. For an entry that had timed out, this
    // makes it active again.
    entry->gaClientAddress = a;
    entry->bActive = TRUE;
    entry->u32LastUpdatedTime = now;
  }
  U_SERVICE_DIRECTORY_vFree(clients);
  for (U32 k = 0; k < CLIENT_MONITOR_ENTRIES; ++k) {
    CLIENT_MONITOR_TYPE &e = s_aClientMonitorList[k];
    // The limit itself is still allowed: a client last seen at 10000 ms is kept at 50000 ms and
    // reported gone at 51000 ms. Entries that were not used are skipped because bActive is FALSE.
    if (!e.bActive || now - e.u32LastUpdatedTime <= CLIENT_TIMEOUT_MS) continue;
    const U32 address = e.gaClientAddress.uAddr.Socket.u32Address;
    log_me("T_SLP_CLIENT_vCheckForClientTimeouts: Timeout! s_aClientMonitorList[%d] address = %x \n",
           static_cast<int>(k), address);
    log_me("T_SLP_CLIENT_vSendClientDisconnectMessage client %x\n", address);
    log_me("[%d]: send %d source disconnect for addr %08X port %d\n", __LINE__, static_cast<int>(M_PING), address,
           static_cast<int>(e.gaClientAddress.uAddr.Socket.u32Port));
    // The ping, water-temperature and NMEA tasks in this order; a mail that
    // cannot be had leaves the entry active, and the step comes again.
    if (!s_bSendClientGone(M_PING, e.gaClientAddress) || !s_bSendClientGone(M_WTEMP, e.gaClientAddress) ||
        !s_bSendClientGone(M_NMEA, e.gaClientAddress)) {
      // Ends the pass for the remaining entries too. The next pass starts over with the ping task,
      // so a task that already got the message for this client can get it a second time.
      return;
    }
    // Only the mark is cleared. The address stays, so a client that comes back finds its old entry
    // unless another has taken the place.
    e.bActive = FALSE;
    log_me("T_SLP_CLIENT_vSendClientDisconnectMessage done");
    if (!T_N_PING_bActiveClients()) T_N_PING_vReset2DAdvClients();
  }
}

// The size must cover at least a GENERIC_MESSAGE. The whole block is zeroed first, so fields
// beyond the command reach the receiver as 0.
void s_vSendBare(MBOX mbox, CMD_ID eCmd, U32 u32Size) {
  auto *g = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(u32Size));
  std::memset(g, 0, u32Size);
  g->Cmd = eCmd;
  L_MBOX_Send(mbox, &g->msghdr, 3, 0);
}

void vSendEthernetReadyMessage(void) {
  auto *m = static_cast<MSG_ETHERNET_EVENT *>(H_MEMORY_pvMalloc(sizeof(MSG_ETHERNET_EVENT)));
  std::memset(m, 0, sizeof *m);
  m->header.Cmd = CMD_ID_ETHERNET_EVENT;
  m->eEvent = ETHERNET_EVENT_ADDRESS_READY;
  L_MBOX_Send(M_ETHERNET, &m->header.msghdr, 3, 0);
}

void T_SLP_CLIENT_unregisterAllServices(void) {
  // Both instances are tried for each type, even where no "aux" is ever announced; s_vDeregister
  // keeps quiet about those the agent does not hold.
  for (U32 t = 0; t < NUMBER_OF_SERVICE_TYPES; ++t) {
    s_vDeregister(static_cast<MyServiceTypes>(t), "base");
    s_vDeregister(static_cast<MyServiceTypes>(t), "aux");
  }
}

// Reads one attribute of a directory item into a std::string; FALSE when absent.
BOOLEAN s_bAttribute(const char *item, const char *name, std::string *pValue) {
  char *v = nullptr;
  if (!SERVICE_bParseAttribute(item, name, &v)) return FALSE;
  *pValue = v;
  // The parser's string is copied and given back here, so callers have nothing to free. When the
  // attribute is absent, *pValue keeps its former content.
  SERVICE_bFreeAttribute(v);
  return TRUE;
}

// The items of the global directory that hold every given substring (a copy).
ServiceDirectoryType *s_pMatching(const char *a, const char *b = nullptr, const char *c = nullptr) {
  // The caller must free the result. It is nullptr when there is no global directory, and callers
  // pass that on to the count, item and free functions unchecked.
  ServiceDirectoryType *g = U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory();
  if (g == nullptr) return nullptr;
  ServiceDirectoryType *out = U_SERVICE_DIRECTORY_pcFindElementsMatchingAttributes(g, a, b, c, nullptr);
  U_SERVICE_DIRECTORY_vReleaseGobalServiceDirectory(g);
  return out;
}

// The counterpart of s_Dotted: the four numbers are stored in memory order, giving network byte
// order on any processor. Text with fewer than four numbers gives 0.
U32 s_u32Dotted(const std::string &text) {
  int a = 0, b = 0, c = 0, d = 0;
  if (std::sscanf(text.c_str(), "%d.%d.%d.%d", &a, &b, &c, &d) != 4) return 0;
  const U8 bytes[4] = {static_cast<U8>(a), static_cast<U8>(b), static_cast<U8>(c), static_cast<U8>(d)};
  U32 u = 0;
  std::memcpy(&u, bytes, 4);
  return u;
}

U32 s_u32LastNumber(U32 ip, U32 port, U32 mapIndex, const char *attribute) {
  if (mapIndex >= SELECTOR_ROWS) return 0;
  const std::string address = "(address=" + s_Dotted(ip) + ")";
  const std::string portText = "(port=" + std::to_string(static_cast<int>(port)) + ")";
  ServiceDirectoryType *d = s_pMatching(selectorServiceMap[mapIndex].serviceString, address.c_str(), portText.c_str());
  U32 value = 0;
  for (U32 i = 0; i < U_SERVICE_DIRECTORY_u32GetNumberOfItems(d); ++i) {
    std::string v;
    if (s_bAttribute(U_SERVICE_DIRECTORY_u32GetItem(d, i), attribute, &v)) {
      value = static_cast<U32>(std::strtoul(v.c_str(), nullptr, 10));
    } else {
      log_me("T_SLP_CLIENT_u32GetTransducerFromServerIP: no %s attribute\n", attribute);
      value = 0;
    }
  }
  U_SERVICE_DIRECTORY_vFree(d);
  return value;
}

}  // namespace

// ---- Look-ups ----

U32 T_SLP_CLIENT_u32FixTypeFromIndicator(U32 u32Indicator) {
  // Indicator 0 is no fix and 1 a plain fix; anything from 2 upwards counts as enhanced.
  return u32Indicator == 0 ? GPS_FIXTYPE_NONE : u32Indicator == 1 ? GPS_FIXTYPE_FIX : GPS_FIXTYPE_ENHANCED;
}

U32 T_SLP_CLIENT_u32GetSweepingMac(void) { return s_u32SweepingMac; }

U32 T_SLP_CLIENT_u32GetDeviceModelNameEnum(void) { return NET_MODEL_THIS_UNIT; }

// Callers that need only the answer may pass nullptr. When the result is FALSE the address is not
// written.
BOOLEAN T_SLP_CLIENT_bIsRadarMaster(U32 *pu32IPAddress) {
  U32 a = 0;
  if (!GSOCKET_bGetLocalAddress(&a, "eth0:serv")) return FALSE;
  if (pu32IPAddress != nullptr) *pu32IPAddress = a;
  return TRUE;
}

// The buffer must hold 18 bytes: six pairs, five colons and the terminator. Only the low 24 bits
// are used, after the fixed vendor prefix, so 0x123456 ends in "12:34:56" and a top byte is
// ignored.
void T_SLP_CLIENT_vFormatMac(U32 u32Mac, char *pcText) {
  std::snprintf(pcText, 18, "%02x:%02x:%02x:%02x:%02x:%02x", SLP_MAC_VENDOR_PREFIX[0], SLP_MAC_VENDOR_PREFIX[1],
                SLP_MAC_VENDOR_PREFIX[2], (u32Mac >> 16) & 0xFF, (u32Mac >> 8) & 0xFF, u32Mac & 0xFF);
}

// Both text buffers must hold 16 bytes. If no radar master is listed nothing is written. If one
// is, the two addresses are written even when the result is FALSE for lack of a unitState, and the
// state variable is then left alone.
BOOLEAN T_SLP_CLIENT_bFindRadarMasterService(char *pServerIp, char *pMulticastIp, U32 *pu32RadarMasterState) {
  ServiceDirectoryType *d = s_pMatching("(service=radarMaster)");
  const char *item = U_SERVICE_DIRECTORY_u32GetItem(d, 0);
  if (item == nullptr) {
    U_SERVICE_DIRECTORY_vFree(d);
    return FALSE;
  }
  std::string group, address, unitState;
  U32 u32Group = 0;
  if (!s_bAttribute(item, "multicastaddress", &group)) {
    log_me("T_SLP_CLIENT_bFindRadarMasterService: no multicastaddress\n");
    group = "0.0.0.0";
  } else if (!GSOCKET_bParseGroupAddress(group.c_str(), &u32Group)) {
    log_me("T_SLP_CLIENT_bFindRadarMasterService: ignored the multicastaddress %.40s: no group of 239.0.0.0/8\n",
           group.c_str());
    group = "0.0.0.0";
  }
  // Fifteen characters is the most that fits the 16-byte buffer; a longer text is treated like a
  // missing address instead of being cut short.
  if (!s_bAttribute(item, "address", &address) || address.size() > 15) {
    log_me("T_SLP_CLIENT_bFindRadarMasterService: no address\n");
    address = "0.0.0.0";
  }
  std::snprintf(pMulticastIp, 16, "%s", group.c_str());
  std::snprintf(pServerIp, 16, "%s", address.c_str());
  const BOOLEAN hasState = s_bAttribute(item, "unitState", &unitState);
  // Only the beginning is compared, and any text other than "Normal..." is taken as simulation.
  if (hasState) *pu32RadarMasterState = unitState.rfind("Normal", 0) == 0 ? STATE_NORMAL_RUN : STATE_SIMULATION;
  U_SERVICE_DIRECTORY_vFree(d);
  return hasState;
}

BOOLEAN T_SLP_CLIENT_bRegisterForRadarMulticast(const char *pMulticastAddress, U32 u32Port, BOOLEAN bRegister) {
  U32 group = 0;
  // Checked before a message is allocated, so a bad address costs nothing and never reaches the
  // receiving task.
  if (pMulticastAddress == nullptr || !GSOCKET_bParseGroupAddress(pMulticastAddress, &group)) {
    log_me("T_SLP_CLIENT_bRegisterForRadarMulticast: ignored a stream address that is no group of 239.0.0.0/8\n");
    return FALSE;
  }
  auto *m = static_cast<MSG_SUDP_IN_REGISTER *>(H_MEMORY_pvMalloc(sizeof(MSG_SUDP_IN_REGISTER)));
  std::memset(m, 0, sizeof *m);
  m->header.Cmd = CMD_ID_SUDP_IN_REGISTER;
  m->doRegister = bRegister;
  m->port = u32Port;
  m->mailBox = M_RADAR_CLIENT;
  m->isRaw = 1;
  m->isMultiPacket = 1;
  // The text is copied into the message, so the caller's string need not outlive this call.
  std::snprintf(m->mcastAddress, sizeof m->mcastAddress, "%s", pMulticastAddress);
  L_MBOX_Send(M_SUDPIN, &m->header.msghdr, 3, 0);
  // TRUE means that the request was posted, not that the group has been joined or left.
  return TRUE;
}

U32 T_SLP_CLIENT_u32GetTransducerFromServerIP(U32 u32ServerIP, U32 u32ServerPort, U32 u32MapIndex) {
  return s_u32LastNumber(u32ServerIP, u32ServerPort, u32MapIndex, "transducer");
}

U32 T_SLP_CLIENT_u32GetSupportedBeams(U32 u32ServerIP, U32 u32ServerPort, U32 u32MapIndex) {
  return s_u32LastNumber(u32ServerIP, u32ServerPort, u32MapIndex, "transducer-beams");
}

// Returns the low three bytes of the address, the form T_SLP_CLIENT_vFormatMac takes: an item
// ending in "12:34:56" gives 0x123456. All ones signals failure and cannot be mistaken for such a
// 24-bit value.
U32 T_SLP_CLIENT_u32GetMACFromAddress(U32 u32IpAddress) {
  ServiceDirectoryType *g = U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory();
  if (g == nullptr) {
    log_me("T_SLP_CLIENT_u32GetMACFromAddress: no global service directory\n");
    return ALL_ONES;
  }
  // The directory was obtained only to log its absence separately from a plain miss; s_pMatching
  // below obtains it again for itself.
  U_SERVICE_DIRECTORY_vReleaseGobalServiceDirectory(g);
  const std::string address = "(address=" + s_Dotted(u32IpAddress) + ")";
  ServiceDirectoryType *d = s_pMatching(address.c_str());
  U32 mac = ALL_ONES;
  std::string text;
  unsigned b[6];
  // The first item found is enough here, whichever service it announces.
  const char *item = U_SERVICE_DIRECTORY_u32GetItem(d, 0);
  if (item != nullptr && s_bAttribute(item, "macaddress", &text) &&
      std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) == 6) {
    mac = (b[3] << 16) | (b[4] << 8) | b[5];
  }
  U_SERVICE_DIRECTORY_vFree(d);
  return mac;
}

// The unnamed second parameter is not used. Both outputs are written in every case, with 0 for a
// part that is missing or cannot be read. The result depends only on both attributes being
// present, so an unreadable port still returns TRUE with port 0.
BOOLEAN T_SLP_CLIENT_bGetServerFromMACFromItem(const char *item, U32, U32 *u32ServerIP, U32 *u32ServerPort) {
  std::string address = "0.0.0.0", port = "0";
  const BOOLEAN hasAddress = s_bAttribute(item, "address", &address);
  const BOOLEAN hasPort = s_bAttribute(item, "port", &port);
  *u32ServerIP = hasAddress ? s_u32Dotted(address) : 0;
  int p = 0;
  *u32ServerPort = (hasPort && std::sscanf(port.c_str(), "%d", &p) == 1) ? static_cast<U32>(p) : 0;
  return (hasAddress && hasPort) ? TRUE : FALSE;
}

// If several items match, the outputs hold the values of the last one, and the result is TRUE only
// if each of them had an address and a port. With no match the outputs are not touched.
BOOLEAN T_SLP_CLIENT_bGetServerFromMAC(const char *serviceString, U32 mac, U32 *u32ServerIP, U32 *u32ServerPort) {
  char text[18];
  T_SLP_CLIENT_vFormatMac(mac, text);
  const std::string macGroup = std::string("(macaddress=") + text + ")";
  ServiceDirectoryType *d = s_pMatching(serviceString, macGroup.c_str());
  const U32 n = U_SERVICE_DIRECTORY_u32GetNumberOfItems(d);
  BOOLEAN all = TRUE;
  for (U32 i = 0; i < n; ++i) {
    const char *item = U_SERVICE_DIRECTORY_u32GetItem(d, i);
    std::string v;
    // These two reads serve the log only; the values themselves are taken by the call below.
    if (!s_bAttribute(item, "address", &v)) log_me("T_SLP_CLIENT_bGetServerFromMAC: no address attribute\n");
    if (!s_bAttribute(item, "port", &v)) log_me("T_SLP_CLIENT_bGetServerFromMAC: no port attribute\n");
    all = T_SLP_CLIENT_bGetServerFromMACFromItem(item, mac, u32ServerIP, u32ServerPort) && all;
  }
  U_SERVICE_DIRECTORY_vFree(d);
  return (n > 0 && all) ? TRUE : FALSE;
}

// A local source counts as connected, just like a remote one that has answered. A code that no row
// carries gives FALSE.
BOOLEAN T_SLP_CLIENT_bIsConnected(FOURCHARID fcid) {
  for (const selectorServiceMapType &row : selectorServiceMap) {
    if (row.u32Fcid == fcid) {
      return (row.eClientState == CLIENT_STATE_REMOTE_CONNECTED || row.eClientState == CLIENT_STATE_LOCAL) ? TRUE
                                                                                                           : FALSE;
    }
  }
  return FALSE;
}

void T_SLP_CLIENT_vWithdrawNavigationService(void) {
  s_vDeregister(SERVICE_NAVIGATION, "base");
  s_vDeregister(SERVICE_NAVIGATION, "aux");
  // Clearing the flag does not turn sharing off: if s_bNavigationSharingEnabled is still TRUE, the
  // next registration pass announces the service again.
  bNavigationRegistered = FALSE;
}

BOOLEAN T_SLP_CLIENT_registerNavigationService(const char *pcMac, const char *pcName) {
  return s_bFollow(s_bNavigationSharingEnabled, &bNavigationRegistered, SERVICE_NAVIGATION, "base",
                   s_Plain(pcMac, pcName));
}

// ---- The task ----

BOOLEAN T_SLP_CLIENT_bNetworkIsUp(void) { return networkIsUp; }

FSMStatesType T_SLP_CLIENT_eDiscoveryState(void) { return state; }

BOOLEAN T_SLP_CLIENT_bGetClientEntry(U32 u32Index, CLIENT_MONITOR_TYPE *pEntry) {
  // Entries below the mark are returned even if their client has timed out, so the caller has to
  // look at bActive.
  if (u32Index >= u32MaxClientsUsed) return FALSE;
  *pEntry = s_aClientMonitorList[u32Index];
  return TRUE;
}

void T_SLP_CLIENT_vTick(void) {
  // Nothing else runs until an address has been seen once. The poll that first sees it returns as
  // well, so the work begins with the next one, where networkIsUp is still FALSE and the up change
  // is handled in full.
  if (!s_bAddressSeen) {
    s_bAddressSeen = T_ETHERNET_bIsAddressReady();
    return;
  }
  T_SLP_CLIENT_vCheckForPeersAndWarn();
  const BOOLEAN up = T_ETHERNET_bIsAddressReady();
  if (up != networkIsUp) {
    if (up) {
      log_me("T_SLP_CLIENT_vMain: Network back up\n");
      if (s_pNetworkDownTimer != nullptr) L_TIMER_Stop(s_pNetworkDownTimer);
      networkIsUp = TRUE;
      // The services known before the drop are discarded, so the next sweep that finds something
      // reports all it found as added.
      U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(nullptr);
      vSendEthernetReadyMessage();
      T_N_PING_vSetClientLost(FALSE);
    } else {
      log_me("T_SLP_CLIENT_vMain: Network went down\n");
      if (s_pNetworkDownTimer != nullptr)
        L_TIMER_Start(s_pNetworkDownTimer, NETWORK_DOWN_MS, 0, SEMA_TIMER_NETWORK_DOWN);
      networkIsUp = FALSE;
      // A sweep cut off by the drop would be incomplete and would make services look removed, so
      // it is thrown away and begun anew.
      s_vResetDiscovery();
      s_vSendBare(M_SUDPIN, CMD_ID_SUDP_IN_MULTICAST_RESET, sizeof(GENERIC_MESSAGE));
    }
  }
  T_SLP_CLIENT_vNetworkUpFunctions();
  U_SERVER_MONITOR_vCheckForTimeouts();
  s_vWatchClients();
  // The alias can appear or vanish between two renewals, so it is checked at each poll and not
  // only during a registration pass.
  const BOOLEAN serv = s_bHasServAddress();
  if (!serv && s_bRadarMasterRegistered) {
    log_me("T_SLP_CLIENT_vMain: RadarMaster SLP registration removed\n");
    s_vDeregister(SERVICE_RADAR_MASTER, "base");
    s_bRadarMasterRegistered = FALSE;
  } else if (serv && !s_bRadarMasterRegistered && s_hServiceHandle != nullptr) {
    char mac[18], name[13];
    s_vIdentity(mac, name);
    s_bRadarMasterRegistered = s_bRegisterRadarMaster(mac, name);
  }
}

// Returns TRUE when the task has to stop taking work, which only the shut-down command brings
// about.
BOOLEAN T_SLP_CLIENT_bHandleMessage(GENERIC_MESSAGE *pMsg) {
  BOOLEAN stop = FALSE;
  switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
      // The withdrawal has to come before the handle is closed below, since s_vDeregister does
      // nothing without a handle. It is skipped when no address is ready.
      if (servicesRegistered && T_ETHERNET_bIsAddressReady()) {
        T_SLP_CLIENT_unregisterAllServices();
        servicesRegistered = FALSE;
      }
      if (s_hServiceHandle != nullptr) SERVICE_vCloseServiceHandle(s_hServiceHandle);
      s_hServiceHandle = nullptr;
      if (s_pPollTimer != nullptr) {
        L_TIMER_Stop(s_pPollTimer);
        L_TIMER_Release(s_pPollTimer);
        s_pPollTimer = nullptr;
      }
      stop = TRUE;
      break;
    case CMD_ID_NEW_DATA: {
      const auto *m = reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg);
      const FOURCHARID id = m->FourCharId;
      // The lowest byte is printed first, because the code holds its first character there.
      log_me("[%d]%s: fcid = %c%c%c%c\n", __LINE__, "T_SLP_CLIENT_vMain", static_cast<char>(id),
             static_cast<char>(id >> 8), static_cast<char>(id >> 16), static_cast<char>(id >> 24));
      if (id == SEND) {
        // Only the low byte of the setting counts, as it does when T_SLP_CLIENT_vInit reads it.
        T_SLP_CLIENT_vHandleNavigationSharing(m->bValid, (m->dbValue.u32Val & 0xFF) != 0 ? TRUE : FALSE);
      } else {
        T_SLP_CLIENT_vHandleSelectorChange(id);
      }
      break;
    }
    case CMD_ID_RESET_POS:
      T_SLP_CLIENT_vReinitializeSelectorServiceMap();
      U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(nullptr);
      break;
    case CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE:
    case CMD_ID_NETWORK_SERVER_CONNECTION_LOST_MESSAGE:
    case CMD_ID_NETWORK_SERVER_CONNECTION_SUCCESS_MESSAGE:
      T_SLP_CLIENT_vHandleServerReport(pMsg);
      break;
    default:
      break;
  }
  // The message is released here for each command, unknown ones included, so the handlers above
  // must neither release it nor keep a pointer to it.
  H_MEMORY_vDumpMail(pMsg);
  return stop;
}

void T_SLP_CLIENT_vInit(void) {
  // A TRUE result means that the entry could not be claimed for this task's mailbox; the unit is
  // then reset.
  if (H_DATABASE_bUpdateEverythingU32(TSLC, M_SLPCLIENT, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the SLP Client Task Maibox");
    U_RESET_vReset();
  }
  U32 share = 0;
  s_bNavigationSharingEnabled = (H_DATABASE_bFetchValid(SEND, &share) && (share & 0xFF) != 0) ? TRUE : FALSE;
  // A change to the code of a selector row now arrives as CMD_ID_NEW_DATA in this task's mailbox,
  // where the code decides which handler runs.
  for (const selectorServiceMapType &row : selectorServiceMap) {
    H_DATABASE_bRegisterForDataWithConditions(row.u32Fcid, M_SLPCLIENT, TRUE, FALSE, FALSE);
  }
  H_DATABASE_bRegisterForDataWithConditions(SMAC, M_SLPCLIENT, TRUE, FALSE, FALSE);
  H_DATABASE_bRegisterForDataWithConditions(SEND, M_SLPCLIENT, TRUE, FALSE, FALSE);
  T_SLP_CLIENT_vReinitializeSelectorServiceMap();
  U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(nullptr);
  s_pPollTimer = L_TIMER_Allocate();
  s_pNetworkDownTimer = L_TIMER_Allocate();
  if (s_pPollTimer == nullptr || s_pNetworkDownTimer == nullptr) {
    ERROR_error(__FILE__, __LINE__, "No timers available");
    U_RESET_vReset();
  }
  // The first poll comes one second after the start, and then one each second.
  L_TIMER_Start(s_pPollTimer, POLL_MS, POLL_MS, SEMA_SLPCLIENT_POLL);
}

// Puts the module's variables back to their starting values. Services are not withdrawn from the
// agent first; only the handle is closed and the record of announcements cleared.
void T_SLP_CLIENT_vResetState(void) {
  if (s_hServiceHandle != nullptr) SERVICE_vCloseServiceHandle(s_hServiceHandle);
  s_hServiceHandle = nullptr;
  s_bAddressSeen = networkIsUp = servicesRegistered = bReregister = FALSE;
  u32LastRegistrationTime = 0;
  for (BOOLEAN &b : s_bSonarRegistered) b = FALSE;
  bExternalRegistered = bInternalRegistered = bTransducerRegistered = bPaddleWheelRegistered = FALSE;
  bNavigationRegistered = bClientRegistered = s_bRadarMasterRegistered = FALSE;
  for (auto &row : s_abAnnounced) row[0] = row[1] = FALSE;
  s_vResetDiscovery();
  bClientListInitialized = FALSE;
  u32MaxClientsUsed = 0;
  s_pPollTimer = s_pNetworkDownTimer = nullptr;
  s_bNavigationSharingEnabled = FALSE;
  s_u32SweepingMac = 0xFFFFAAAA;
  U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(nullptr);
  T_SLP_CLIENT_vResetConnectState();
}

void T_SLP_CLIENT_vMain(void) {
  T_SLP_CLIENT_vInit();
  // The 0 marks the end of the list.
  static const SEMA s_aWaitList[] = {SEMA_MBOX_SLPCLIENT, SEMA_SLPCLIENT_POLL, SEMA_TIMER_NETWORK_DOWN, 0};
  for (;;) {
    const SEMA s = L_SEMA_WaitMultiple(s_aWaitList);
    if (s == SEMA_SLPCLIENT_POLL) {
      T_SLP_CLIENT_vTick();
    } else if (s == SEMA_MBOX_SLPCLIENT) {
      // Takes mail until the box is empty, so that several messages waiting behind one wake-up are
      // handled together.
      while (RTXCMSG *p = L_MBOX_Receive(M_SLPCLIENT)) {
        if (T_SLP_CLIENT_bHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p))) {
          // Shut down: only mail is taken from now on, and released.
          for (;;) H_MEMORY_vDumpMail(L_MBOX_ReceiveWait(M_SLPCLIENT));
        }
      }
    }
  }
}
