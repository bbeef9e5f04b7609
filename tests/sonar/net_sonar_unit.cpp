// One unit's sonar sharing for the two-unit network test: its network message
// task and socket thread, the segmented-UDP sender and receiver, the network
// sonar client (task 67) and the ping task's mailbox, served by this
// program's main thread between commands, all in the unit's network
// namespace. The unit has no transducer of its own ("fake_transducer"); a
// serving unit makes its pings here by command. Commands on standard
// input, answers on standard output:
//
//   serve            this unit's own transducer serves its 2-D source; "ok"
//   register IP SRC  command 122: take source SRC (0 2-D, 2 side-looking) of
//                    the unit at IP, and join its stream; "ok"
//   set ID VALUE     writes an item as a user's change would; "ok"
//   pump MS          serves the mailboxes for MS ms of real time; "ok"
//   ping BEAM N COUNT  COUNT pings of the beam (1 the 200-kHz 2-D beam, 2 an
//                    imaging channel at 455 kHz), N samples each, to this
//                    unit's clients; "sent K"
//   pings            "pings K BAD": pings processed since the last ask, and
//                    how many of them differ from what the server made
//   item ID          "item ID VALUE" (VALUE "-" when the item has none)
//   state N          "state S" of source N
//   clients N        "clients K" listed for source N
//   controls         "controls K": control changes this unit received
//   reports          "report connect", "report lost CODE REASON" for each
//                    report to the service-location client, then "end"
//
// With NET_SONAR_LOG set in its environment the unit logs to standard error.
#include <arpa/inet.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "LSVC/l_options.h"
#include "LSVC/l_queue.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "fcid.h"
#include "mbox_id.h"
#include "net_tasks.h"
#include "network/sudp.h"
#include "network/t_net_ping_receive.h"
#include "network/t_slp_client.h"
#include "network/u_gmsg.h"
#include "network/u_ping.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_n_ping_private.h"

namespace {

std::vector<std::string> g_reports;
FILE *g_answers = stdout;

void Say(const std::string &line) {
  std::fputs((line + "\n").c_str(), g_answers);
  std::fflush(g_answers);
}
U32 g_u32ControlsIn = 0, g_u32Pings = 0, g_u32Bad = 0;

FOURCHARID Id(const std::string &s) { return s.size() == 4 ? FCID(s[0], s[1], s[2], s[3]) : 0; }

U8 Sample(U32 index, U32 i) { return static_cast<U8>(i * 7 + index); }
U32 Frequency(BEAM beam) { return beam == 1 ? 200000 : 455000; }

void Pump(long ms) {
  for (long waited = 0; waited <= ms; waited += 5) {
    while (RTXCMSG *p = L_MBOX_Receive(M_PING)) {
      auto *g = reinterpret_cast<GENERIC_MESSAGE *>(p);
      if (g->Cmd == CMD_ID_GMSG_RECEIVE) {
        const GMSG_HEADER *h = reinterpret_cast<MSG_GMSG_RECEIVE *>(g)->MsgInfo.pMsgHeader;
        if (h != nullptr && h->u32MsgId == GMSG_ID_SONAR_CONTROL_CHANGE) ++g_u32ControlsIn;
      }
      T_N_PING_vHandleMessage(g);
      H_MEMORY_vDumpMail(p);
    }
    while (RTXCMSG *p = L_MBOX_Receive(M_PROCESS)) {
      auto *g = reinterpret_cast<GENERIC_MESSAGE *>(p);
      if (g->Cmd == CMD_ID_SONAR_PROCESS_PING) {
        PING_DESCRIPTOR *d = reinterpret_cast<PING_MESSAGE *>(g)->pReturnDescriptor;
        bool ok = d->u32TransmitFrequencyHertz == Frequency(d->Beam) && d->u32NumberOfSamples > 0;
        for (U32 i = 0; ok && i < d->u32NumberOfSamples; ++i) ok = d->pu8RawSonarData[i] == Sample(d->u32PingIndex, i);
        ++g_u32Pings;
        if (!ok) ++g_u32Bad;
        L_QUEUE_Put(Q_PING, &d);
      }
      H_MEMORY_vDumpMail(p);
    }
    while (RTXCMSG *p = L_MBOX_Receive(M_SLPCLIENT)) {
      auto *g = reinterpret_cast<GENERIC_MESSAGE *>(p);
      if (g->Cmd == CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE) g_reports.push_back("report connect");
      if (g->Cmd == CMD_ID_NETWORK_SERVER_CONNECTION_LOST_MESSAGE) {
        const auto *m = reinterpret_cast<NETWORK_SERVER_CONNECTION_LOST_MESSAGE *>(g);
        g_reports.push_back("report lost " + std::to_string(m->u32SourceEnum) + " " +
                            std::to_string(m->eConnectionLostReason));
      }
      H_MEMORY_vDumpMail(p);
    }
    while (RTXCMSG *p = L_MBOX_Receive(M_ALARM)) H_MEMORY_vDumpMail(p);
    usleep(5000);
  }
}

// The service-location client's part: the server's stream of the source joined.
void JoinStream(U32 ip, U32 source) {
  auto *m = static_cast<MSG_SUDP_IN_REGISTER *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SUDP_IN_REGISTER)));
  m->header.Cmd = CMD_ID_SUDP_IN_REGISTER;
  m->doRegister = 1;
  m->port = source == SONAR_SOURCE_2D ? 50880 : 50882;
  m->mailBox = M_NETPING;
  m->isRaw = 1;
  m->isMultiPacket = 1;
  const U8 *o = reinterpret_cast<const U8 *>(&ip);
  std::snprintf(m->mcastAddress, sizeof m->mcastAddress, "239.%d.%d.%d", source == SONAR_SOURCE_2D ? 0 : 2, o[2], o[3]);
  L_MBOX_Send(M_SUDPIN, &m->header.msghdr, 3, 0);
}

}  // namespace

int main() {
  std::string root = "/tmp/velmar-net-sonar-" + std::to_string(getpid());
  setenv("VELMAR_ROOT", root.c_str(), 1);
  opt_nolog = TRUE;
  if (std::getenv("NET_SONAR_LOG") != nullptr) {
    // The log writes to standard output: the answers move to a descriptor of their own.
    g_answers = fdopen(dup(1), "w");
    dup2(2, 1);
    opt_nolog = FALSE;
  }
  opt_fake_transducer = TRUE;
  H_DATABASE_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  H_DATABASE_bUpdateEverythingU32(FCID("SMAC"), static_cast<U32>(getpid()) & 0xFFFFFF, P_NORMAL, D_UNKNOWN, nullptr,
                                  DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("ITXD"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  vInitialisePingDescriptorQueue();
  vRegisterFcidsOfInterest();
  L_MBOX_DefineSema(M_NETPING, SEMA_MBOX_NETPING_RECEIVE);
  L_MBOX_DefineSema(M_SUDPIN, SEMA_MBOX_SUDPIN);
  L_MBOX_DefineSema(M_SUDPOUT, SEMA_MBOX_SUDPOUT);
  if (!NetStartMessageTasks()) return 3;
  if (TEST_s32StartTask(55, T_SUDP_IN_vMain) != 0 || TEST_s32StartTask(56, T_SUDP_OUT_vMain) != 0 ||
      TEST_s32StartTask(67, T_NET_PING_RECEIVE_vMain) != 0) {
    return 4;
  }
  T_N_PING_SetupNetworkInterface();
  GMSG_ADDRESS own{};
  const bool bServing = U_GMSG_bGetMailboxAddress(&own, M_PING) != FALSE && own.uAddr.Socket.u32Address != 0;
  Say(bServing ? "ready" : "no ping service");
  std::string cmd;
  while (std::cin >> cmd) {
    if (cmd == "serve") {
      H_DATABASE_bUpdateValueU32(FCID("ELPM"), 1, P_NORMAL);
      g_sPing.u32LocalPingMask = 1;
      U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_LOCAL, SONAR_SOURCE_2D);
    } else if (cmd == "register") {
      std::string ip;
      U32 source = 0;
      std::cin >> ip >> source;
      static const FOURCHARID keys[4] = {FCID("SN2D"), FCID("SNPV"), FCID("SNFV"), FCID("S360")};
      const U32 address = inet_addr(ip.c_str());
      auto *m =
          static_cast<NETWORK_REGISTER_4DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(NETWORK_REGISTER_4DATA_MESSAGE)));
      m->header.Cmd = CMD_ID_NETWORK_REGISTER_4DATA;
      m->bRegister = TRUE;
      m->ip = address;
      m->port = SONAR_SERVICE_PORT;
      m->userData = keys[source & 3];
      T_N_PING_vHandleMessage(&m->header);
      H_MEMORY_vFree(m);
      JoinStream(address, source);
    } else if (cmd == "set") {
      std::string id;
      U32 value = 0;
      std::cin >> id >> value;
      H_DATABASE_bUpdateValueU32(Id(id), value, P_NORMAL);
    } else if (cmd == "pump") {
      long ms = 0;
      std::cin >> ms;
      Pump(ms);
    } else if (cmd == "ping") {
      U32 beam = 1, n = 0, count = 0, sent = 0;
      std::cin >> beam >> n >> count;
      static std::vector<U8> raw(SONAR_MAX_SAMPLES);
      static U32 index = 0;
      for (U32 k = 0; k < count; ++k) {
        PING_DESCRIPTOR d{};
        d.Beam = static_cast<BEAM>(beam);
        d.u32TransmitFrequencyHertz = Frequency(d.Beam);
        d.u32SamplePeriodMicroSeconds = 26;
        d.u32PingIndex = ++index;
        d.u32NumberOfSamples = n < SONAR_MAX_SAMPLES ? n : SONAR_MAX_SAMPLES;
        for (U32 i = 0; i < d.u32NumberOfSamples; ++i) raw[i] = Sample(d.u32PingIndex, i);
        d.pu8RawSonarData = raw.data();
        const NET_SOURCE_TYPE type = beam == 2 || beam == 3 ? SONAR_SOURCE_FV : SONAR_SOURCE_2D;
        sent += T_N_PING_bSendToNetworkDestinations(NETWORK_SONAR_PROCESS, 0, &d, nullptr, nullptr, type) ? 1 : 0;
      }
      Say("sent " + std::to_string(sent));
      continue;
    } else if (cmd == "pings") {
      Say("pings " + std::to_string(g_u32Pings) + " " + std::to_string(g_u32Bad));
      g_u32Pings = g_u32Bad = 0;
      continue;
    } else if (cmd == "item") {
      std::string id;
      std::cin >> id;
      U32 v = 0;
      BOOLEAN valid = FALSE;
      const bool have = H_DATABASE_bFetchU32(Id(id), &v, &valid, nullptr) && valid;
      Say("item " + id + " " + (have ? std::to_string(v) : "-"));
      continue;
    } else if (cmd == "state") {
      U16 n = 0;
      std::cin >> n;
      Say("state " + std::to_string(U_PING_eGetNetworkClientState(n & 3)));
      continue;
    } else if (cmd == "clients") {
      U32 n = 0;
      std::cin >> n;
      Say("clients " + std::to_string(T_N_PING_u32ClientCount(n)));
      continue;
    } else if (cmd == "controls") {
      Say("controls " + std::to_string(g_u32ControlsIn));
      continue;
    } else if (cmd == "reports") {
      for (const std::string &r : g_reports) Say(r);
      g_reports.clear();
      Say("end");
      continue;
    } else {
      Say("unknown " + cmd);
      continue;
    }
    Say("ok");
  }
  std::system(("rm -rf " + root).c_str());
  return 0;
}
