// What the weather data task's tests share: a clean task state, the frames it
// sent to the bus task as text, and replies fed back by hand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "accessory/u_accessory.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "t_acc_comm_private.h"
#include "t_xmweather_data_private.h"

namespace weathertest {

// Stands in for the bus task and the view task around the weather data task, so tests run without
// either. SetUp replaces the pause and tile hand-over functions with ones that record into these
// two vectors, then empties the mailboxes. A test takes a request from M_ACC_COMM with Next,
// finishes it with Answer, Exception or Fail, which call the reply handler directly, and checks
// the effect through Frames, ViewCommands or the vectors.
inline std::vector<S32> g_pauses;
inline std::vector<MSG_XMWEATHER_OVERLAY_TILE_RESPONSE> g_tiles;

// The command is read through the generic header first, because a bus request carries its own
// transmit and receive pointers and has its own release function.
inline void Drain(MBOX b) {
  while (RTXCMSG *p = L_MBOX_Receive(b)) {
    auto *g = reinterpret_cast<GENERIC_MESSAGE *>(p);
    if (g->Cmd == CMD_ID_SEND_2_ACCESSORY)
      U_ACCESSORY_vFreeMessage(reinterpret_cast<MSG_SEND_2_ACCESSORY *>(p));
    else
      H_MEMORY_vFree(p);
  }
}

class Weather : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    H_DATABASE_bUpdateEverythingU32(FCID("TACC"), M_ACC_COMM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    xmweather::vResetState();
    // These lambdas capture nothing, hence the recording vectors at namespace scope. A pause is
    // noted and returns at once.
    xmweather::s_pfnPause = [](S32 ms) { g_pauses.push_back(ms); };
    xmweather::s_pfnHandOverTile = [](MSG_XMWEATHER_OVERLAY_TILE_RESPONSE *p) {
      // Copied before the message is freed; this function owns the message it is handed.
      g_tiles.push_back(*p);
      H_MEMORY_vFree(p);
    };
    g_pauses.clear();
    g_tiles.clear();
    DrainAll();
  }
  void TearDown() override { DrainAll(); }
  static void DrainAll() {
    for (MBOX b : {M_ACC_COMM, M_XMWEATHER, M_XMWEATHER_DATA, M_ALARM, M_ACCESSORY}) Drain(b);
  }
  // A receiver present (after run system), polled.
  static void Found() {
    xmweather::s_bRunSystemFlag = TRUE;
    xmweather::s_eAccesoryStatus = ACCESSORY_FOUND;
  }
  static std::string Text(const MSG_SEND_2_ACCESSORY *m) {
    U8 t[ACC_COMM_TEXT_SIZE];
    return std::string(reinterpret_cast<char *>(t), T_ACC_COMM_u32FormatTx(m->pu8Transmit, m->u32TxCount, t));
  }
  // Returns null on an empty mailbox, which ends the loop in Frames, and then leaves the text
  // untouched.
  static MSG_SEND_2_ACCESSORY *Next(std::string *text = nullptr) {
    auto *m = reinterpret_cast<MSG_SEND_2_ACCESSORY *>(L_MBOX_Receive(M_ACC_COMM));
    if (m != nullptr && text != nullptr) *text = Text(m);
    return m;
  }
  static void Free(MSG_SEND_2_ACCESSORY *m) { U_ACCESSORY_vFreeMessage(m); }
  // Every frame sent, as text, the requests released.
  static std::vector<std::string> Frames() {
    std::vector<std::string> out;
    std::string t;
    while (MSG_SEND_2_ACCESSORY *m = Next(&t)) {
      out.push_back(t);
      Free(m);
    }
    return out;
  }
  // A good reply: registers for a read, the echo for a write.
  static void Answer(MSG_SEND_2_ACCESSORY *m, const std::vector<U16> &regs = {}) {
    U8 *r = m->pu8Receive;
    if (m->pu8Transmit[1] == ACC_READ_HOLDING_REGISTERS) {
      r[2] = static_cast<U8>(2 * regs.size());
      // The low byte's index must lie inside the reply: with u32RxCount 7, registers 0 and 1 fit
      // (last index 6) and a third would not. Registers go high byte first, so 0x1234 becomes
      // 0x12, 0x34.
      for (size_t i = 0; i < regs.size() && 3 + 2 * i + 1 < m->u32RxCount; ++i) {
        r[3 + 2 * i] = static_cast<U8>(regs[i] >> 8);
        r[4 + 2 * i] = static_cast<U8>(regs[i] & 0xFF);
      }
    }
    m->error = ERROR_NO_ERROR;
    T_XMWEATHER_DATA_vHandleReply(m);
  }
  static void Exception(MSG_SEND_2_ACCESSORY *m, U8 code) {
    m->pu8Receive[1] = static_cast<U8>(m->pu8Transmit[1] | ACC_EXCEPTION_BIT);
    m->pu8Receive[2] = code;
    // No transport error: an exception is a reply that arrived, unlike Fail.
    m->error = ERROR_NO_ERROR;
    T_XMWEATHER_DATA_vHandleReply(m);
  }
  static void Fail(MSG_SEND_2_ACCESSORY *m) {
    m->error = ERROR_TIMEOUT;
    T_XMWEATHER_DATA_vHandleReply(m);
  }
  // Messages the view task received, by command.
  static std::vector<U32> ViewCommands() {
    std::vector<U32> out;
    while (RTXCMSG *p = L_MBOX_Receive(M_XMWEATHER)) {
      out.push_back(reinterpret_cast<GENERIC_MESSAGE *>(p)->Cmd);
      H_MEMORY_vFree(p);
    }
    return out;
  }
  static void Boat(double lat, double lon) {
    POSITION pos = {lat, lon};
    POINT pt{};
    nv_DegrToMeter(&pos, &pt);
    // The converted point holds latitude in y and longitude in x.
    H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), pt.y, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingS32(FCID("ILON"), pt.x, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_TIMEOUT_NEVER);
  }
};

}  // namespace weathertest
