// The source lists as discovery sees the network: at the end of each
// discovery cycle the services that appeared are listed and those that
// vanished are grayed; the same changes register the navigation task with
// every other unit's navigation service while navigation sharing is on.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "LSVC/l_mbox.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "nav/t_nav_sonar.h"
#include "network/service.h"
#include "network/t_ethernet.h"
#include "network/u_ping.h"
#include "runtime/h_memory.h"
#include "startup/t_startup.h"
#include "t_slp_client_private.h"
#include "texts/text_tables.h"

namespace {

constexpr FOURCHARID SMAC = FCID("SMAC");
constexpr FOURCHARID SEND = FCID("SEND");
constexpr FOURCHARID IMSS = FCID("IMSS");
constexpr U32 FOUR_BEAM_TRANSDUCER = 2;
constexpr U32 ROTATING_SONAR_TRANSDUCER = 16;

// One attribute of an item as a decimal number; FALSE when it is missing.
bool s_bNumber(const char *item, const char *attribute, U32 *pu32) {
  char *v = nullptr;
  if (item == nullptr || !SERVICE_bParseAttribute(item, attribute, &v)) return false;
  *pu32 = static_cast<U32>(std::strtoul(v, nullptr, 10));
  SERVICE_bFreeAttribute(v);
  return true;
}

U32 s_u32Column(const char *item, const char *attribute, const char *pcFunction) {
  U32 v = 0;
  if (!s_bNumber(item, attribute, &v)) {
    log_me("%s: SERVICE_bParseAttribute %s failed!\n", pcFunction, attribute);
    return 0;
  }
  return v;
}

// The MAC id of an item's "macaddress" with the tag in its top 8 bits.
bool s_bMacId(const char *item, U32 u32Tag, U32 *pu32Id) {
  *pu32Id = u32Tag << 24;
  char *v = nullptr;
  if (!SERVICE_bParseAttribute(item, "macaddress", &v)) return false;
  unsigned b[6] = {0, 0, 0, 0, 0, 0};
  const int n = std::sscanf(v, "%2x:%2x:%2x:%2x:%2x:%2x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
  SERVICE_bFreeAttribute(v);
  if (n == 6) *pu32Id |= ((b[3] & 0xFF) << 16) | ((b[4] & 0xFF) << 8) | (b[5] & 0xFF);
  return true;
}

void s_vSendToNavigation(BOOLEAN bRegister, U32 ip, U32 port) {
  T_SLP_CLIENT_vSendRegister4Data(M_NAV, bRegister, ip, port, 0, 0);
}

const char *s_pcText(const char *const *ppcTable) {
  const int lang = nCurrentLanguage();
  const char *p = (lang >= 0 && lang < static_cast<int>(NUMBER_OF_LANGUAGES)) ? ppcTable[lang] : nullptr;
  return p != nullptr ? p : ppcTable[0];
}

}  // namespace

// ---- Column getters ---------------------------------------------------------------------

U32 T_SLP_CLIENT_vGetSonarTransducerId(const char *item) {
  return s_u32Column(item, "transducer", "T_SLP_CLIENT_vGetSonarTransducerId");
}

U32 T_SLP_CLIENT_vGetSonarTransducerFrequencies(const char *item) {
  return s_u32Column(item, "transducer-beams", "T_SLP_CLIENT_vGetSonarTransducerFrequencies") &
         S_TRANSDUCER_u32GetBeamsSupportedByModel();
}

U32 T_SLP_CLIENT_vGetGPSType(const char *item) { return s_u32Column(item, "type", "T_SLP_CLIENT_vGetGPSType"); }

U32 T_SLP_CLIENT_vGetGPSFix(const char *item) { return s_u32Column(item, "fix", "T_SLP_CLIENT_vGetGPSFix"); }

U32 T_SLP_CLIENT_vGetTemperatureSource(const char *item) {
  return s_u32Column(item, "source", "T_SLP_CLIENT_vGetTemperatureSource");
}

U32 T_SLP_CLIENT_vGetZero(const char *) { return 0; }

// ---- The lists ----------------------------------------------------------------------------

void T_SLP_CLIENT_vUpdateGenericMenu(NET_SOURCE_TYPE sourceType, ServiceDirectoryType *pDirectory, BOOLEAN bAddItems,
                                     const char *serviceValue, const char *instanceValue, U32 packedMacValue,
                                     ATTR_GET_FUNCTION fpGetColumn3Value, ATTR_GET_FUNCTION fpGetColumn4Value) {
  ServiceDirectoryType *d =
      U_SERVICE_DIRECTORY_pcFindElementsMatchingAttributes(pDirectory, serviceValue, instanceValue, nullptr);
  const U32 n = U_SERVICE_DIRECTORY_u32GetNumberOfItems(d);
  for (U32 i = 0; i < n; ++i) {
    const char *item = U_SERVICE_DIRECTORY_u32GetItem(d, i);
    char name[NETSOURCE_NAME_CHARS + 1] = {};
    char *v = nullptr;
    if (SERVICE_bParseAttribute(item, "unitname", &v)) {
      std::snprintf(name, sizeof name, "%s", v);
      SERVICE_bFreeAttribute(v);
    } else {
      log_me("T_SLP_CLIENT_vUpdateGenericMenu: SERVICE_bParseAttribute unitname failed!\n");
      std::snprintf(name, sizeof name, "%s", s_pcText(Unknown));
    }
    U32 model = 0;
    if (!s_bNumber(item, "unitmodel", &model)) {
      log_me("T_SLP_CLIENT_vUpdateGenericMenu: SERVICE_bParseAttribute unitmodel failed!\n");
      model = 0;
    }
    U32 id = 0;
    if (!s_bMacId(item, packedMacValue, &id)) {
      log_me("T_SLP_CLIENT_vUpdateGenericMenu: SERVICE_bParseAttribute macaddress failed!\n");
    }
    const U32 col3 = fpGetColumn3Value(item), col4 = fpGetColumn4Value(item);
    log_me(
        "T_SLP_CLIENT_vUpdateGenericMenu: bAddItems = %d sourceType= %d name = %s modelId = %d "
        "fpGetColumn3Value(item) = %d fpGetColumn4Value(item) = %d mac = %d\n",
        static_cast<int>(bAddItems), static_cast<int>(sourceType), name, static_cast<int>(model),
        static_cast<int>(col3), static_cast<int>(col4), static_cast<int>(id));
    const bool sonar = sourceType <= SONAR_SOURCE_360;
    NET_SOURCE_TYPE list = sourceType;
    if (!bAddItems) {
      if (sourceType == SONAR_SOURCE_PV && col3 == FOUR_BEAM_TRANSDUCER) list = SONAR_SOURCE_FV;
      T_ETHERNET_vDeleteNetSource(id, col3, list);
      continue;
    }
    if (sonar && col4 == 0) continue;  // no beam in common with this unit
    if (sonar) {
      if (model == NET_NAME_ENUM_ROTATING_SONAR) {
        s_u32SweepingMac = id;
        H_DATABASE_bUpdateEverythingU32(IMSS, 1, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
      }
      if (sourceType == SONAR_SOURCE_FV && col3 == ROTATING_SONAR_TRANSDUCER) {
        T_NAV_vEnableSonar360Displays(FALSE);
        if (U_PING_eGetNetworkClientState(SONAR_SOURCE_360) != NETWORK_CLIENT_STATE_CONNECTED) continue;
      }
      if (sourceType == SONAR_SOURCE_PV && col3 == FOUR_BEAM_TRANSDUCER) list = SONAR_SOURCE_FV;
    }
    T_ETHERNET_vAddNetSource(name, model, col3, col4, id, list, FALSE);
  }
  U_SERVICE_DIRECTORY_vFree(d);
}

void T_SLP_CLIENT_vUpdateNavigationSharing(ServiceDirectoryType *pDirectory, BOOLEAN bAddItems) {
  if (!s_bNavigationSharingEnabled) return;
  U32 own = 0;
  BOOLEAN valid = FALSE;
  if (!H_DATABASE_bFetchU32(SMAC, &own, &valid, nullptr) || !valid) own = 0;
  ServiceDirectoryType *d = U_SERVICE_DIRECTORY_pcFindElementsMatchingAttributes(pDirectory, "(service=navigation)",
                                                                                 "(instance=base)", nullptr);
  for (U32 i = 0; i < U_SERVICE_DIRECTORY_u32GetNumberOfItems(d); ++i) {
    const char *item = U_SERVICE_DIRECTORY_u32GetItem(d, i);
    U32 id = 0;
    if (!s_bMacId(item, 0, &id))
      log_me("T_SLP_CLIENT_vUpdateNavigationSharing: SERVICE_bParseAttribute macaddress failed!\n");
    U32 ip = 0, port = 0;
    if (id == (own & 0xFFFFFFu) || !T_SLP_CLIENT_bGetServerFromMACFromItem(item, id, &ip, &port)) continue;
    if (!bAddItems) {
      s_vSendToNavigation(FALSE, ip, port);
    } else if (T_SLP_CLIENT_bNetworkIsUp()) {
      s_vSendToNavigation(TRUE, ip, port);
    }
  }
  U_SERVICE_DIRECTORY_vFree(d);
}

void T_SLP_CLIENT_vUpdateMenus(ServiceDirectoryType *pDirectory, BOOLEAN bAddItems) {
  struct ROW {
    NET_SOURCE_TYPE list;
    const char *service, *instance;
    U32 tag;
    ATTR_GET_FUNCTION col3, col4;
  };
  static const ROW rows[] = {
      {SONAR_SOURCE_2D, "(service=sonar2DStream)", "(instance=base)", 0, T_SLP_CLIENT_vGetSonarTransducerId,
       T_SLP_CLIENT_vGetSonarTransducerFrequencies},
      {SONAR_SOURCE_PV, "(service=sonarPVStream)", "(instance=base)", 0, T_SLP_CLIENT_vGetSonarTransducerId,
       T_SLP_CLIENT_vGetSonarTransducerFrequencies},
      {SONAR_SOURCE_FV, "(service=sonarFVStream)", "(instance=base)", 0, T_SLP_CLIENT_vGetSonarTransducerId,
       T_SLP_CLIENT_vGetSonarTransducerFrequencies},
      {SONAR_SOURCE_360, "(service=sonar360Stream)", "(instance=base)", 0, T_SLP_CLIENT_vGetSonarTransducerId,
       T_SLP_CLIENT_vGetSonarTransducerFrequencies},
      {GPS_SOURCE, "(service=gpsStream)", "(instance=base)", 0, T_SLP_CLIENT_vGetGPSType, T_SLP_CLIENT_vGetGPSFix},
      {GPS_SOURCE, "(service=gpsStream)", "(instance=aux)", 1, T_SLP_CLIENT_vGetGPSType, T_SLP_CLIENT_vGetGPSFix},
      {TEMP_SOURCE, "(service=temperatureStream)", "(instance=base)", 0, T_SLP_CLIENT_vGetTemperatureSource,
       T_SLP_CLIENT_vGetZero},
      {TEMP_SOURCE, "(service=temperatureStream)", "(instance=aux)", 1, T_SLP_CLIENT_vGetTemperatureSource,
       T_SLP_CLIENT_vGetZero},
  };
  for (const ROW &r : rows) {
    T_SLP_CLIENT_vUpdateGenericMenu(r.list, pDirectory, bAddItems, r.service, r.instance, r.tag, r.col3, r.col4);
  }
  T_SLP_CLIENT_vUpdateNavigationSharing(pDirectory, bAddItems);
}

// ---- Navigation sharing on and off ---------------------------------------------------------

void T_SLP_CLIENT_vHandleNavigationSharing(BOOLEAN bValid, BOOLEAN) {
  if (!bValid) return;
  U32 share = 0;
  BOOLEAN valid = FALSE;
  const bool on = H_DATABASE_bFetchU32(SEND, &share, &valid, nullptr) && valid && (share & 0xFF) != 0;
  if (!on && s_bNavigationSharingEnabled) {
    s_bNavigationSharingEnabled = FALSE;
    T_SLP_CLIENT_vWithdrawNavigationService();
    s_vSendToNavigation(FALSE, 0, 0);
  } else if (on && !s_bNavigationSharingEnabled) {
    s_bNavigationSharingEnabled = TRUE;
    ServiceDirectoryType *g = U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory();
    char mac[18], name[NETSOURCE_NAME_CHARS + 1];
    T_STARTUP_EDIT_vFormatMACAddress(mac);
    T_ETHERNET_vGetUnitName(name, THIS_UNIT_NAME);
    T_SLP_CLIENT_registerNavigationService(mac, name);
    T_SLP_CLIENT_vUpdateNavigationSharing(g, TRUE);
    if (g != nullptr) U_SERVICE_DIRECTORY_vReleaseGobalServiceDirectory(g);
  }
}
