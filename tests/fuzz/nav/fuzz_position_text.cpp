// Any text as a typed position: no read past the text, a finite value for a
// text of at most 20 characters after the letter, and nothing stored when the
// second character is not a blank. Any three numbers as degrees, minutes and
// seconds: a valid angle or a clean refusal.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "CHARTLIB/nv_math.h"
#include "nav/u_nav.h"

namespace {

void ParseExactCopy(const char *text, size_t size, DATA_TYPE type) {
  // An exactly sized copy, so that a read beyond its end is caught.
  char *copy = static_cast<char *>(std::malloc(size + 1));
  std::memcpy(copy, text, size);
  copy[size] = '\0';
  double v = 1234.5;
  const BOOLEAN ok = U_NAV_bParsePosition(type, copy, &v, F_DD_MM_MMM, static_cast<U32>(size % 30));
  if (size < 2 || copy[0] == '\0' || copy[1] != ' ') {
    if (ok || v != 1234.5) std::abort();
  } else if (!std::isfinite(v)) {
    std::abort();
  }
  std::free(copy);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const char *text = reinterpret_cast<const char *>(data);
  ParseExactCopy(text, size, size % 2 ? D_POSITION_LAT : D_POSITION_LON);

  // The same bytes behind a letter and a blank reach the number readers; the
  // bytes 0x01 to 0x03 stand for the degree sign, the apostrophe and the quote.
  char *typed = static_cast<char *>(std::malloc(size + 2));
  typed[0] = "NSEWX"[size % 5];
  typed[1] = ' ';
  for (size_t i = 0; i < size; ++i) {
    const char c = text[i];
    typed[i + 2] = c == 1 ? '\xBA' : c == 2 ? '\'' : c == 3 ? '"' : c;
  }
  ParseExactCopy(typed, size + 2, D_POSITION_LAT);
  std::free(typed);

  if (size >= 12) {
    S32 dms[3];
    std::memcpy(dms, data, sizeof dms);
    double v = 0;
    const ERRORCODE status = nv_SessToDecm(dms[0], dms[1], dms[2], &v);
    if (status == NV_OK ? !(std::fabs(v) <= 361.0) : (status != NV_ERR_ANGLE || v != 0.0)) std::abort();
  }
  return 0;
}
