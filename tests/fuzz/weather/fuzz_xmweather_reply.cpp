// A reply from the weather receiver, whatever it holds: the input's first
// byte chooses what the request was, the second its outcome and retry count,
// the third whether a data tile is loading and a point is asked; the rest is
// the reply frame (address, function, byte count, registers) in a buffer of
// exactly that size. Nothing may be read or written outside it, and every
// request the handling sends is released.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "LSVC/l_mbox.h"
#include "accessory/u_accessory.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "t_xmweather_data_private.h"
#include "weather/u_xmweather.h"

namespace {

void vDrain(MBOX b) {
  while (RTXCMSG *p = L_MBOX_Receive(b)) {
    auto *g = reinterpret_cast<GENERIC_MESSAGE *>(p);
    if (g->Cmd == CMD_ID_SEND_2_ACCESSORY)
      U_ACCESSORY_vFreeMessage(reinterpret_cast<MSG_SEND_2_ACCESSORY *>(p));
    else
      H_MEMORY_vFree(p);
  }
}

void vHandOver(MSG_XMWEATHER_OVERLAY_TILE_RESPONSE *p) { H_MEMORY_vFree(p); }

bool s_bReady = false;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 3) return 0;
  if (!s_bReady) {
    s_bReady = true;
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    H_DATABASE_bUpdateEverythingU32(FCID("TACC"), M_ACC_COMM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    xmweather::vResetState();
  }
  using namespace xmweather;
  s_pfnPause = [](S32) {};
  s_pfnHandOverTile = vHandOver;
  s_eAccesoryStatus = ACCESSORY_FOUND;
  s_nCurrentFetchCityIndex = (data[2] >> 1) % 78 * 2;
  if (data[2] & 1) {
    DATA_TILE &t = s_aXMWeatherData[data[2] % 9];
    t.u8Resolution = 16;
    t.posStart = {46, -88};
    t.u16Index = data[2] % 9;
    t.bAbort = 0;
    s_sReadBlockControl.busy = TRUE;
    s_sReadBlockControl.psStorePointer = &t;
    s_sReadBlockControl.u16ReadSequence = static_cast<U16>(data[2] >> 2) % 64;
  }
  auto *m = static_cast<MSG_SEND_2_ACCESSORY *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SEND_2_ACCESSORY)));
  m->header.Cmd = CMD_ID_SEND_2_ACCESSORY;
  const size_t n = size - 3;
  m->pu8Transmit = static_cast<U8 *>(H_MEMORY_pvMalloc(static_cast<U32>(n + 1)));
  std::memcpy(m->pu8Transmit, data + 3, n);
  m->pu8Receive = n != 0 ? m->pu8Transmit : nullptr;
  m->u32RxCount = static_cast<U32>(n);
  m->u32TxCount = static_cast<U32>(n);
  m->private1 = data[0] % (LAST_RESPONSE_TYPE + 2);
  m->private2 = data[1] >> 4;
  m->error = (data[1] & 0xF) < 10 ? ERROR_NO_ERROR : static_cast<ACC_COMM_ERROR>((data[1] & 0xF) - 9);
  T_XMWEATHER_DATA_vHandleReply(m);
  // The stored city records as the info page would read them.
  U8 record[XMWEATHER_CITY_RECORD];
  if (T_XMWEATHER_DATA_bLocateCity(static_cast<U16>(s_nCurrentFetchCityIndex), nullptr, 0, record)) {
    POSITION p{};
    U_XMWEATHER_vConvertLocation(record, &p);
  }
  for (MBOX b : {M_ACC_COMM, M_XMWEATHER, M_XMWEATHER_DATA, M_ALARM, M_ACCESSORY}) vDrain(b);
  return 0;
}
