// Any bytes as the body of each record the unit accepts from the autopilot:
// a body decodes only within its bytes, and a plain record that decodes
// encodes back to the same bytes. The encrypted types run under a fixed data
// key, so their clear text is the fuzzer's to shape through the cipher.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "korvel/t_korvel_msgs.h"
#include "korvel/u_krcrypt.h"
#include "runtime/h_memory.h"

namespace {

const G_DATA_TYPE *const kTypes[] = {
    &DT_KORVEL_REGISTER, &DT_KORVEL_STATUS,      &DT_KORVEL_OPSTATUS,    &DT_KORVEL_CFGITEM,
    &DT_KORVEL_CFGLIST,  &DT_KORVEL_SWUPD,       &DT_KORVEL_SCREENSHOT,  &DT_KORVEL_AUTH,
    &DT_KRVL_U_NAME_CHANGE, &DT_KRVL_U_WAYPOINT, &DT_KRVL_U_WAKELINE_HDR, &DT_KRVL_U_ROUTE,
    &DT_KORVEL_QUERY,    &DT_UNSIGNED32,         &DT_UNSIGNED64,         &DT_KORVEL_COMMAND,
    &DT_KRVL_U_WAKELINE};

bool s_bEncrypted(const G_DATA_TYPE *t) { return t == &DT_KORVEL_COMMAND || t == &DT_KRVL_U_WAKELINE; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  static bool bKeyed = false;
  if (!bKeyed) {
    U8 key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    U8 iv[16] = {};
    U_KRCRYPT_vSetDataKey(key);
    U_KRCRYPT_vSetIVector(iv);
    bKeyed = true;
  }
  const G_DATA_TYPE *t = kTypes[data[0] % (sizeof(kTypes) / sizeof(kTypes[0]))];
  std::vector<U8> body(data + 1, data + size);
  const std::vector<U8> sent = body;
  void *value = nullptr;
  int remaining = static_cast<int>(body.size()), used = 0;
  const int r = t->pfDeserialize(&value, body.data(), &remaining, &used, t);
  if (body != sent) std::abort();
  if (r < 0) {
    if (value != nullptr) std::abort();
    return 0;
  }
  if (r > static_cast<int>(body.size()) || r != used) std::abort();
  void *out = nullptr;
  int outRemaining = 0, outSize = 0;
  const int n = t->pfSerialize(value, &out, &outRemaining, &outSize, t);
  if (n < 0) std::abort();
  if (!s_bEncrypted(t) && (n != r || std::memcmp(out, body.data(), static_cast<size_t>(n)) != 0)) std::abort();
  H_MEMORY_vFree(out);
  t->pfDeallocate(value, TRUE, t);
  return 0;
}
