// One unit's service-location client on a test clock, for the multi-unit
// network test: run inside a unit's network namespace beside its velmar-slpd,
// it takes commands on standard input and answers on standard output.
//
//   net_slp_unit ID NAME      ID: the unit's id ('SMAC', hex); NAME: its name
//   tick N     N ticks of the client, the clock 1 s on before each; "ok"
//   clock MS   the clock MS further on; "ok"
//   dir        "item TEXT" for each item of the global directory, then "end"
//   gone       "gone MAILBOX ADDRESS" for each client-gone message, then "end"
#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "LSVC/l_mbox.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "net_clock.h"
#include "network/t_slp_client.h"
#include "network/u_gmsg.h"
#include "network/u_service_directory.h"
#include "runtime/h_memory.h"

namespace {

U32 g_now = 1000000;
U32 Now() { return g_now; }

void Name(const std::string &name) {
  const char *ids[3] = {"SUN0", "SUN1", "SUN2"};
  char padded[12] = {};
  std::memcpy(padded, name.data(), name.size() < 12 ? name.size() : 12);
  for (int i = 0; i < 3; ++i) {
    U32 w = 0;
    for (int k = 0; k < 4; ++k) w = (w << 8) | static_cast<U8>(padded[i * 4 + k]);
    H_DATABASE_bUpdateEverythingU32(FCID(ids[i][0], ids[i][1], ids[i][2], ids[i][3]), w, P_NORMAL, D_UNKNOWN, nullptr,
                                    DB_TIMEOUT_NEVER);
  }
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) return 2;
  H_DATABASE_vInit();
  H_DATABASE_bUpdateEverythingU32(FCID("SMAC"), static_cast<U32>(std::strtoul(argv[1], nullptr, 16)), P_NORMAL,
                                  D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  Name(argv[2]);
  NET_vSetClock(Now);
  T_SLP_CLIENT_vResetState();
  std::string cmd;
  while (std::cin >> cmd) {
    if (cmd == "tick" || cmd == "clock") {
      long n = 0;
      std::cin >> n;
      for (long i = 0; cmd == "tick" && i < n; ++i) {
        g_now += 1000;
        T_SLP_CLIENT_vTick();
        for (MBOX m : {M_ETHERNET, M_SUDPIN}) {
          while (RTXCMSG *p = L_MBOX_Receive(m)) H_MEMORY_vDumpMail(p);
        }
      }
      if (cmd == "clock") g_now += static_cast<U32>(n);
      std::printf("ok\n");
    } else if (cmd == "dir") {
      ServiceDirectoryType *g = U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory();
      for (U32 i = 0; i < U_SERVICE_DIRECTORY_u32GetNumberOfItems(g); ++i) {
        std::printf("item %s\n", U_SERVICE_DIRECTORY_u32GetItem(g, i));
      }
      if (g != nullptr) U_SERVICE_DIRECTORY_vReleaseGobalServiceDirectory(g);
      std::printf("end\n");
    } else if (cmd == "gone") {
      for (MBOX m : {M_PING, M_WTEMP, M_NMEA}) {
        while (RTXCMSG *p = L_MBOX_Receive(m)) {
          auto *d = reinterpret_cast<MSG_GMSG_DISCONNECT *>(p);
          in_addr a{};
          a.s_addr = d->Address.uAddr.Socket.u32Address;
          std::printf("gone %d %d %s\n", static_cast<int>(m), static_cast<int>(d->header.Cmd), inet_ntoa(a));
          H_MEMORY_vDumpMail(p);
        }
      }
      std::printf("end\n");
    } else {
      break;
    }
    std::fflush(stdout);
  }
  return 0;
}
