// Any autopilot track record into the unit's 3,072-byte record and back:
// header fields from the input, then a point array of any length (odd counts
// and more than the record holds included) with any coordinates. The record
// is a heap block of exactly its size, so a write past it is caught.
#include <cstdint>
#include <cstring>
#include <vector>

#include "database/h_database.h"
#include "database/u_convert.h"
#include "runtime/h_memory.h"
#include "fuzz_korvel_support.h"
#include "t_korvel_private.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FUZZ_bKorvelStart();
  GMSG_KRVL_U_WAKELINE m{};
  const size_t nHeader = offsetof(GMSG_KRVL_U_WAKELINE, daPoints);
  std::memcpy(&m, data, size < nHeader ? size : nHeader);
  const size_t at = size < nHeader ? size : nHeader;
  std::vector<S32> values((size - at) / 4);
  if (!values.empty()) std::memcpy(values.data(), data + at, values.size() * 4);
  m.daPoints = DATATYPE_DYNAMIC_ARRAY{static_cast<S32>(values.size()), values.empty() ? nullptr : values.data()};
  auto *pw = static_cast<WAKELINE *>(H_MEMORY_pvMalloc(sizeof(WAKELINE)));
  if (pw == nullptr) return 0;
  if (T_KORVEL_bGmsgToWakeline(&m, pw)) {
    GMSG_KRVL_U_WAKELINE out{};
    if (T_KORVEL_bWakelineToGmsg(&out, pw, TRUE, TRUE) && out.daPoints.pElements != nullptr) {
      H_MEMORY_vFree(out.daPoints.pElements);
    }
  }
  H_MEMORY_vFree(pw);
  return 0;
}
