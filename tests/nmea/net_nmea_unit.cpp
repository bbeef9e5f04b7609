// One unit's GPS sharing for the two-unit network test: its network message
// task and socket thread, and the NMEA task's external and network GPS ports
// with its sharing service, run in the unit's network namespace. The NMEA
// task's mailbox is served by this program's main thread between commands;
// a fake u-blox receiver on channel 0 hears what the unit sends it. Commands
// on standard input, answers on standard output:
//
//   gps              the external port has a u-blox receiver; "ok"
//   feed LAT         the receiver sends a GGA at latitude LAT (degrees); "ok"
//   register IP      command 122: register with the server at IP:50560; "ok"
//   leave            command 122: leave the server; "ok"
//   view N           the current view becomes N ('CVEW' changed); "ok"
//   pump MS          serves the mailbox for MS ms of real time; "ok"
//   lat              "lat ILAT PRIORITY" (priority 15 when unset)
//   gsv              "gsv RATE" of the last $PUBX,40,GSV the receiver heard (-1: none)
//   clients          "clients N"
//   clock MS         the network clock MS ms on; "ok"
//   check            the server monitor's check for silent servers; "ok"
//   reports          "report connect" / "report lost REASON" for each report
//                    to the service-location client, then "end"
#include <arpa/inet.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "LSVC/l_mbox.h"
#include "LSVC/l_options.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "fcid.h"
#include "mbox_id.h"
#include "net_clock.h"
#include "net_tasks.h"
#include "network/t_slp_client.h"
#include "network/u_server_monitor.h"
#include "runtime/h_memory.h"
#include "store_priority.h"
#include "system_state.h"
#include "t_nmea_net.h"
#include "t_nmea_private.h"

namespace {

std::atomic<U32> g_now{500000};
U32 Now() { return g_now.load(); }

std::string g_heard;
int g_gsvRate = -1;

void Transmit(U8 port, const char *p, int n) {
  if (port != 0) return;
  g_heard.append(p, static_cast<size_t>(n));
  size_t end;
  while ((end = g_heard.find("\r\n")) != std::string::npos) {
    const std::string line = g_heard.substr(0, end);
    g_heard.erase(0, end + 2);
    int a = 0, rate = 0;
    if (std::sscanf(line.c_str(), "$PUBX,40,GSV,%d,%d", &a, &rate) == 2) g_gsvRate = rate;
  }
}
void NoSleep(U32) {}
void NoRate(U8, U32) {}

std::string Nmea(const std::string &body) {
  U8 sum = 0;
  for (char c : body) sum = static_cast<U8>(sum ^ static_cast<U8>(c));
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return "$" + body + tail;
}

void Pump(long ms) {
  for (long waited = 0; waited <= ms; waited += 5) {
    while (RTXCMSG *p = L_MBOX_Receive(M_NMEA)) T_NMEA_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
    usleep(5000);
  }
}


void Register(BOOLEAN bRegister, U32 ip) {
  auto *m = static_cast<NETWORK_REGISTER_4DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(NETWORK_REGISTER_4DATA_MESSAGE)));
  m->header.Cmd = CMD_ID_NETWORK_REGISTER_4DATA;
  m->bRegister = bRegister;
  m->ip = ip;
  m->port = SERVICE_PORT_VC_NMEA_BASE;
  T_NMEA_vHandleMessage(&m->header);
}

}  // namespace

int main() {
  std::string root = "/tmp/velmar-net-nmea-" + std::to_string(getpid());
  setenv("VELMAR_ROOT", root.c_str(), 1);
  opt_nolog = TRUE;
  H_DATABASE_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  NET_vSetClock(Now);
  nmea::vResetState();
  nmea::g_pfnTransmit = Transmit;
  nmea::g_pfnSleepMs = NoSleep;
  nmea::g_pfnSetChannelRate = NoRate;
  nmea::s_u32SystemState = STATE_NORMAL_RUN;
  nmea::s_bIgnoreInput = FALSE;
  if (!NetStartMessageTasks()) return 3;
  T_NMEA_pInitPortInfo(ID_EXTERNAL_GPS);
  T_NMEA_pInitPortInfo(ID_NETWORK_GPS);
  H_DATABASE_bUpdateEverythingU32(FCID("TNME"), M_NMEA, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  T_NMEA_vSetupNetworkInterface();
  std::cout << (nmea::pvNetworkDestinations() != nullptr ? "ready" : "no network") << std::endl;
  std::string cmd;
  while (std::cin >> cmd) {
    if (cmd == "gps") {
      nmea::pPortOfSource(ID_EXTERNAL_GPS)->eGPSType = GPS_TYPE_UBLOX;
    } else if (cmd == "feed") {
      double lat = 0;
      std::cin >> lat;
      char body[96];
      const int d = static_cast<int>(lat);
      std::snprintf(body, sizeof body, "GPGGA,123519,%02d%07.4f,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", d,
                    (lat - d) * 60.0);
      for (char c : Nmea(body)) T_NMEA_vReceiveByte(nmea::pPortOfSource(ID_EXTERNAL_GPS), static_cast<U8>(c));
    } else if (cmd == "register" || cmd == "leave") {
      std::string ip;
      if (cmd == "register") std::cin >> ip;
      Register(cmd == "register" ? TRUE : FALSE, cmd == "register" ? inet_addr(ip.c_str()) : 0);
    } else if (cmd == "view") {
      S32 view = 0;
      std::cin >> view;
      T_NMEA_vHandleNewData(CVEW, static_cast<U32>(view), TRUE);
    } else if (cmd == "pump") {
      long ms = 0;
      std::cin >> ms;
      Pump(ms);
    } else if (cmd == "lat") {
      S32 v = 0;
      H_DATABASE_bFetchS32(FCID("ILAT"), &v, nullptr, nullptr);
      std::cout << "lat " << v << " " << StorePriorityOf(FCID("ILAT")) << std::endl;
      continue;
    } else if (cmd == "gsv") {
      std::cout << "gsv " << g_gsvRate << std::endl;
      continue;
    } else if (cmd == "clients") {
      U32 index = 0, word = 0, n = 0;
      while (U_NETWORKDEST_gapNext(nmea::pvNetworkDestinations(), &index, &word) != nullptr) ++n;
      std::cout << "clients " << n << std::endl;
      continue;
    } else if (cmd == "clock") {
      long ms = 0;
      std::cin >> ms;
      g_now += static_cast<U32>(ms);
    } else if (cmd == "check") {
      U_SERVER_MONITOR_vCheckForTimeouts();
    } else if (cmd == "reports") {
      while (RTXCMSG *p = L_MBOX_Receive(M_SLPCLIENT)) {
        auto *g = reinterpret_cast<GENERIC_MESSAGE *>(p);
        if (g->Cmd == CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE) std::cout << "report connect" << std::endl;
        if (g->Cmd == CMD_ID_NETWORK_SERVER_CONNECTION_LOST_MESSAGE)
          std::cout << "report lost "
                    << reinterpret_cast<NETWORK_SERVER_CONNECTION_LOST_MESSAGE *>(g)->eConnectionLostReason
                    << std::endl;
        H_MEMORY_vDumpMail(p);
      }
      std::cout << "end" << std::endl;
      continue;
    } else {
      std::cout << "unknown " << cmd << std::endl;
      continue;
    }
    std::cout << "ok" << std::endl;
  }
  std::system(("rm -rf " + root).c_str());
  return 0;
}
