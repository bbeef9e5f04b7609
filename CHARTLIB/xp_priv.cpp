// Texts of the chart's files for the object descriptions: names and other
// text resources of the chart, the port-services guide or the panoramic
// photos, and the built-in texts of the low resource ids.
#include <algorithm>

#include "CHARTLIB/ut_utils.h"
#include "xp_private.h"

namespace {

constexpr U32 kLastBuiltIn = 8;

}  // namespace

ERRORCODE xp_ch2_GetResourceText(U32 id, RESOURCECONTEXT2 *pContext, char *pcOut, U16 *pLength) {
  if (id > kLastBuiltIn) {
    if (pContext == nullptr) {
      *pLength = 0;
      return CH2_REM_NO_TEXT;
    }
    return ch2_GetResourceText(id, pContext, pcOut, pLength);
  }
  const char *p = xp_ch2_GetResourceTextSystem(static_cast<S32>(id));
  if (p == nullptr) p = "";
  ut_strncpy(pcOut, p, *pLength);
  *pLength = static_cast<U16>(std::min<SINT>(ut_strlen(p), *pLength));
  return CH2_REM_TEXT_ID_LOW;
}

void xp_GetResourceText(U8 objectClass, U32 id, char *pcOut) {
  pcOut[0] = 0;
  const xp::STATE &s = xp::State();
  RESOURCECONTEXT2 *pContext = objectClass == xp::kPSGIIO   ? s.pPortGuide
                               : objectClass == xp::kPANPHO ? s.pPanoramicPhoto
                                                            : s.pChart;
  U16 length = static_cast<U16>(xp::kMaxText);
  const ERRORCODE status = xp_ch2_GetResourceText(id, pContext, pcOut, &length);
  if (status == CH2_OK) {
    pcOut[std::min<size_t>(length, xp::kMaxText)] = 0;
  } else if (status != CH2_REM_TEXT_ID_LOW) {
    pcOut[0] = 0;
  }
}
