// Any bytes as a received message: the header is accepted only when whole and
// signed, a body decodes only within its bytes (every kind of member), and a
// body that decodes encodes back to the same bytes.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "network/database_msg.h"
#include "network/datatype.h"
#include "network/gmsg.h"
#include "runtime/h_memory.h"

namespace {

struct INNER {
  U8 u8;
  U32 u32;
};
const G_DATA_TYPE *const kInner[] = {&DT_UNSIGNED8, &DT_UNSIGNED32, nullptr};
const G_DATA_TYPE DT_INNER = DATATYPE_Standard("DT_INNER", G_DF_STRUCT, sizeof(INNER), kInner);
const G_DATA_TYPE *const kU16[] = {&DT_UNSIGNED16, nullptr};
const G_DATA_TYPE DT_U16_DYN =
    DATATYPE_Standard("DT_U16_DYN", G_DF_DYNAMIC_ARRAY, sizeof(DATATYPE_DYNAMIC_ARRAY), kU16);
const G_DATA_TYPE *const kInnerPtr[] = {&DT_PTR_TO_STRING, nullptr};
const G_DATA_TYPE DT_TEXTS = DATATYPE_Standard("DT_TEXTS", G_DF_NULL_TERM_PTR_ARRAY, sizeof(void *), kInnerPtr);
const G_DATA_TYPE *const kInnerDyn[] = {&DT_INNER, nullptr};
const G_DATA_TYPE DT_INNER_DYN =
    DATATYPE_Standard("DT_INNER_DYN", G_DF_DYNAMIC_ARRAY, sizeof(DATATYPE_DYNAMIC_ARRAY), kInnerDyn);

struct ALL {
  U8 u8;
  U64 u64;
  DATATYPE_DYNAMIC_ARRAY dyn;
  char *text;
  C_BUFFER buffer;
  void **texts;
  DATATYPE_DYNAMIC_ARRAY inners;
  U32 *pWide;
};
const G_DATA_TYPE *const kAll[] = {&DT_UNSIGNED8,     &DT_UNSIGNED64,     &DT_U16_DYN,
                                   &DT_PTR_TO_STRING, &DT_BUFFER,         &DT_TEXTS,
                                   &DT_INNER_DYN,     &DT_PTR_TO_WSTRING, nullptr};
const G_DATA_TYPE DT_ALL = DATATYPE_Standard("DT_ALL", G_DF_STRUCT, sizeof(ALL), kAll);

const G_DATA_TYPE *const kTypes[] = {&DT_ALL,           &DT_GMSG_STATUS, &DT_GMSG_ADDRESS,
                                     &DT_PTR_TO_STRING, &DT_BUFFER,      &D_GMSG_DATABASE_NEW_DATA};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const G_DATA_TYPE *t = kTypes[data[0] % (sizeof(kTypes) / sizeof(kTypes[0]))];
  std::vector<U8> body(data + 1, data + size);

  GMSG_HEADER h;
  if (GMSG_bHeaderFromWire(body.data(), static_cast<U32>(body.size()), &h)) {
    U8 again[GMSG_HEADER_SIZE];
    GMSG_vHeaderToWire(&h, again);
    if (std::memcmp(again, body.data(), GMSG_HEADER_SIZE) != 0) std::abort();
  } else if (body.size() >= GMSG_HEADER_SIZE && std::memcmp(body.data(), "GMSG", 4) == 0) {
    std::abort();
  }

  void *value = nullptr;
  int remaining = static_cast<int>(body.size()), used = 0;
  int r = t->pfDeserialize(&value, body.data(), &remaining, &used, t);
  if (r < 0) {
    if (value != nullptr) std::abort();
    return 0;
  }
  if (r > static_cast<int>(body.size()) || r != used || remaining != static_cast<int>(body.size()) - r) std::abort();
  void *out = nullptr;
  int outRemaining = 0, outSize = 0;
  int n = t->pfSerialize(value, &out, &outRemaining, &outSize, t);
  // Pointer markers are normalised; everything else comes back, at its length
  // (a body whose value would encode shorter, as a NULL inside a
  // null-terminated array or a negative count did, is refused).
  if (n != r) std::abort();
  if (t != &DT_ALL && t != &DT_PTR_TO_STRING && t != &D_GMSG_DATABASE_NEW_DATA &&
      std::memcmp(out, body.data(), static_cast<size_t>(n)) != 0)
    std::abort();
  H_MEMORY_vFree(out);
  t->pfDeallocate(value, TRUE, t);
  return 0;
}
