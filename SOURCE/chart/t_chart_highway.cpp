// The perspective view's eye and scale by zoom step: each step halves the
// ground the view shows.
#include "chart/t_chart.h"

S32 T_CHART_nCalculateHighwayEyeOffsetMM(S32 nScale) {
  const S32 nShift = nScale - 6;
  if (nShift < 0 || nShift >= 31) return 0;
  return S32{1} << nShift;
}

S32 T_CHART_nCalculateHighwayPixelsPerMMM(S32 nScale) {
  const S32 nShift = 32 - nScale;
  // 11 << 27 already passes the S32 range.
  if (nShift < 0 || nShift > 27) return 0;
  return S32{11} << nShift;
}
