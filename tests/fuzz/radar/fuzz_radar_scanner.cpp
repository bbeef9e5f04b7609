// Any bytes as a datagram from the scanner through the radar master's reading
// table (answers, warm-up and error messages, sweeps, sector answers), the
// sweeps it passes on through the data task into the picture, and the same
// bytes as a client's setting change or registration and as a recording
// record, and as a message of the radar group or a master's setting change
// on a client: nothing is read beyond the bytes given or written beyond the sweep
// buffer, and no input resets the unit.
#include <cstring>
#include <vector>

#include "LSVC/l_mbox.h"
#include "database/h_database.h"
#include "layer_id.h"
#include "mbox_id.h"
#include "network/u_gmsg.h"
#include "radar/t_radar_client.h"
#include "radar/t_radar_data.h"
#include "radar/t_radar_server.h"
#include "runtime/h_memory.h"
#include "system_state.h"

// The unit's sends go nowhere here.
BOOLEAN U_GMSG_bSendUdpMsgNoReply(MBOX, GMSG_ADDRESS *, GMSG_ID_TYPE, const G_DATA_TYPE *, void *, U64, U32) {
  return TRUE;
}
BOOLEAN U_GMSG_bSendMsgNoReply(MBOX, GMSG_ADDRESS *, GMSG_ID_TYPE, const G_DATA_TYPE *, void *, U64) { return TRUE; }
BOOLEAN U_GMSG_bSendMsgNoReplyAlt(MBOX, GMSG_ADDRESS *, GMSG_ID_TYPE, const G_DATA_TYPE *, void *pData, U64,
                                  GMSG_ALT_TRANSPORT *) {
  H_MEMORY_vFree(pData);
  return TRUE;
}

namespace {

void s_vSetUp() {
  static bool done = false;
  if (done) return;
  done = true;
  H_DATABASE_vInit();
  T_RADAR_SERVER_vInit();
  T_RADAR_SERVER_vTestSetup(0xEF010203, STATE_NORMAL_RUN);
  H_DATABASE_bUpdateValueU32(CVEW, RADAR_VIEW_PRIORITY, 2);
  T_RADAR_DATA_vInit();
  T_RADAR_CLIENT_vResetForTest(0x0900140A);
  MESSAGE_NEW_DATA view{};
  view.FourCharId = CVEW;
  view.dbValue.s32Val = RADAR_VIEW_PRIORITY;
  T_RADAR_CLIENT_vHandleNewData(&view);
}

// The server's and the data task's mailboxes as their loops drain them,
// without the data task's display timer.
void s_vPump() {
  for (int i = 0; i < 200; ++i) {
    RTXCMSG *m = L_MBOX_Receive(M_RADAR_SERVER);
    if (m == nullptr) break;
    T_RADAR_SERVER_vHandleMailbox(M_RADAR_SERVER, m);
  }
  while (RTXCMSG *m = L_MBOX_Receive(M_RADAR_DATA)) {
    const auto *g = reinterpret_cast<const GENERIC_MESSAGE *>(m);
    if (g->Cmd == CMD_ID_RADAR_DATA) {
      T_RADAR_DATA_vUpdateRadarData(reinterpret_cast<const MSG_RADAR_DATA *>(m));
      H_MEMORY_vDumpMail(m);
    } else {
      T_RADAR_DATA_vHandleMessage(m);
    }
  }
  T_RADAR_DATA_vGenerateRadarImageData();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  s_vSetUp();
  if (size > 8192) return 0;
  // Exactly the bytes received, in a block of their own size.
  std::vector<U8> d(data, data + size);
  T_RADAR_SERVER_vHandleScannerDatagram(d.data(), static_cast<U32>(d.size()));
  s_vPump();

  // The same bytes as a client's message body.
  for (const G_DATA_TYPE *t : {&DT_RADAR_SETTING_CHANGE, &DT_RADAR_REQUEST_DATA}) {
    void *pStruct = nullptr;
    int remaining = static_cast<int>(d.size()), used = 0;
    if (t->pfDeserialize(&pStruct, d.data(), &remaining, &used, t) < 0 || pStruct == nullptr) continue;
    GMSG_HEADER h{};
    GMSG_vMakeSocketAddress(&h.SrcAddress, 0x0A000002, 40000);
    GMSG_INFO info{};
    info.pMsgHeader = &h;
    info.pStructMsg = pStruct;
    if (t == &DT_RADAR_SETTING_CHANGE) {
      T_RADAR_SERVER_bHandleSettingChange(M_RADAR_SERVER_TCP, &info, nullptr, nullptr);
      T_RADAR_CLIENT_bHandleSettingChange(M_RADAR_CLIENT, &info, nullptr, nullptr);
    } else {
      T_RADAR_SERVER_bHandleNewRegisterRequest(M_RADAR_SERVER_TCP, &info, nullptr, nullptr);
    }
    t->pfDeallocate(pStruct, TRUE, t);
    s_vPump();
  }

  // The same bytes as a message of the radar group on a client.
  if (!d.empty()) {
    MSG_SUDP_IN_RECEIVE in{};
    in.header.Cmd = CMD_ID_SUDP_IN_RECEIVE;
    in.cpMessageBody = static_cast<unsigned char *>(H_MEMORY_pvMalloc(static_cast<U32>(d.size())));
    std::memcpy(in.cpMessageBody, d.data(), d.size());
    in.u32MessageLength = static_cast<U32>(d.size());
    T_RADAR_CLIENT_bHandleReceiveSUDP(&in);
    s_vPump();
  }

  // The same bytes as a recording record.
  static MSG_RADAR_DATA rec;
  if (U_RADAR_bDecodeRecordBody(d.data(), static_cast<U32>(d.size()), &rec)) T_RADAR_DATA_vUpdateRadarData(&rec);
  T_RADAR_DATA_vGenerateRadarImageData();
  return 0;
}
