// Recording fakes of what the gateway receiver hands its values to: the NMEA
// 2000 source lists and adaptor, and the network-source list's gateway
// status. Calls are kept as text lines, in order. Include in one source file
// of a test executable; its definitions win over the stand-ins.
#pragma once

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Nmea2k/gui.h"
#include "Nmea2k/n2k_source.h"
#include "network/t_ethernet.h"

namespace gatewayfakes {
inline std::mutex g_lock;
inline std::vector<std::string> g_calls;
inline bool g_gpsAvailable = false;       // NMEA2kSource_bGPSAvailable
inline bool g_gatewayIsPosition = false;  // U_NMEA_Adaptor_bNMEA2kGPSSelected
inline std::string g_selected;            // the source lists' selected NMEA 2000 GPS
inline void Note(const std::string &s) {
  std::lock_guard<std::mutex> g(g_lock);
  g_calls.push_back(s);
}
// The calls so far, taken.
inline std::vector<std::string> Take() {
  std::lock_guard<std::mutex> g(g_lock);
  std::vector<std::string> out;
  out.swap(g_calls);
  return out;
}
// The first line of a source text, for short notes.
inline std::string Short(const char *src) {
  const std::string s(src != nullptr ? src : "");
  const size_t second = s.find('\n', s.find('\n') + 1);
  return second == std::string::npos ? s : s.substr(second + 1);
}
inline std::string Hex(U32 v) {
  char t[16];
  std::snprintf(t, sizeof t, "%X", v);
  return t;
}
}  // namespace gatewayfakes

BOOLEAN NMEA2kSource_bCheckNMEA2KGateway(DATA_ID eDataId, U32 u32Value, const char *) {
  const bool heartbeat = eDataId == DI_MAX && u32Value == NMEA2K_GATEWAY_HEARTBEAT;
  if (heartbeat) gatewayfakes::Note("heartbeat");
  return heartbeat ? TRUE : FALSE;
}
BOOLEAN NMEA2kSource_bDataRefresh(U32) {
  gatewayfakes::Note("fresh");
  return TRUE;
}
BOOLEAN NMEA2kSource_bSaveSource(DATA_ID eDataId, const char *pcSource, U32 *pu32Index, U8 *pu8Instance) {
  gatewayfakes::Note("save " + std::to_string(eDataId) + " " + gatewayfakes::Short(pcSource) + " " +
                     std::to_string(std::strlen(pcSource)));
  *pu32Index = 7;
  *pu8Instance = 1;
  return TRUE;
}
BOOLEAN NMEA2kSource_bUpdateData(U32 u32Index, U8 u8Instance, DATA_ID eDataId, DATA_TYPE eType, U32 u32Value) {
  gatewayfakes::Note("value " + std::to_string(u32Index) + "/" + std::to_string(u8Instance) + " " +
                     std::to_string(eDataId) + " " + std::to_string(eType) + " " + gatewayfakes::Hex(u32Value));
  return TRUE;
}
BOOLEAN NMEA2kSource_bGPSAvailable(void) { return gatewayfakes::g_gpsAvailable ? TRUE : FALSE; }
BOOLEAN NMEA2kSource_bIsSelectedNMEA2kGPS(DATA_ID eDataId, const char *pcSource) {
  return (eDataId == DI_POSITION_1 && pcSource != nullptr && gatewayfakes::g_selected == pcSource) ? TRUE : FALSE;
}
BOOLEAN U_NMEA_Adaptor_bNMEA2kGPSSelected(void) { return gatewayfakes::g_gatewayIsPosition ? TRUE : FALSE; }
void U_NMEA_Adaptor_vDataAdapt(BOOLEAN, DATA_ID eDataId, U32, U32 u32Value, DATA_TYPE eType, const char *) {
  gatewayfakes::Note("adapt " + std::to_string(eDataId) + " " + std::to_string(eType) + " " +
                     gatewayfakes::Hex(u32Value));
}
void NMEA2kSource_vSelectNMEA2kGPS(const char *pcSource, BOOLEAN bSave) {
  gatewayfakes::Note("select " + gatewayfakes::Short(pcSource) + (bSave ? " saved" : ""));
}
void T_ETHERNET_vHandleNMEA2kNetSourceStatus(BOOLEAN bConnected, U8 u8col4) {
  gatewayfakes::Note(std::string(bConnected ? "back " : "silent ") + std::to_string(u8col4));
}
