// The 64-bit id of an autopilot track: a SHA-1 over the unit's Ethernet
// address, the track's name, point count and creation time, so that equal
// tracks recorded on different units get different ids.
#include "korvel/t_korvel.h"
#include "network/gsocket.h"
#include "util/u_sha1.h"

namespace {
void s_vPutLE(U8 *p, U32 v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<U8>(v >> (8 * i));
}
}  // namespace

void U_KORVEL_COMMON_vGenerateWakelineUID(WAKELINE *pWakeline) {
  if (pWakeline == nullptr) return;
  WAKELINE_HEADER &h = pWakeline->tHeader;
  SHA1_CTX ctx;
  U_SHA1_vReset(&ctx);
  unsigned char au8Mac[6] = {};
  if (GSOCKET_bGetMacAddress(au8Mac, "eth0") || GSOCKET_bGetMacAddress(au8Mac, "eth0:avahi")) {
    U_SHA1_vInput(&ctx, au8Mac, sizeof au8Mac);
  }
  U32 u32NameLen = 0;
  while (u32NameLen < sizeof h.sName && h.sName[u32NameLen] != '\0') ++u32NameLen;
  U_SHA1_vInput(&ctx, h.sName, u32NameLen);
  U8 au8Count[4], au8Date[4];
  s_vPutLE(au8Count, h.nCount);
  s_vPutLE(au8Date, h.u32DateTime);
  U_SHA1_vInput(&ctx, au8Count, sizeof au8Count);
  U_SHA1_vInput(&ctx, au8Date, sizeof au8Date);
  U_SHA1_bFinal(&ctx);
  const U32 u32High = (ctx.H[1] & 0x0FFFu) | 0x6000u;
  h.u64UID = (static_cast<U64>(u32High) << 32) | ctx.H[0];
}
