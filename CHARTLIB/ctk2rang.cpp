// The view range snapped to the steps the range display shows.
#include <cmath>

#include "ch2_private.h"

ERRORCODE ctk2r_GetViewRange(const MAPCONTEXT2 *pMap, DOUBLE *pRange) {
  if (pMap->sMapHeader.iMapId == -1) return CH2_ERR_NO_MAP;
  const double r = pMap->sMapView.fRange;
  struct Step {
    double value, within;
  };
  static constexpr Step kSteps[] = {{0.03125, 0.015625}, {0.0625, 0.03125}, {0.125, 0.0625},
                                    {0.25, 0.0625},      {0.5, 0.0625},     {1.0, 0.0625}};
  // The first row that fits wins: 0.1875 lies 0.0625 from both 0.125 and 0.25 and becomes 0.125. A
  // range that fits no row is rounded to a whole number, such as 2.6 to 3.
  for (const Step &s : kSteps) {
    if (std::fabs(r - s.value) <= s.within) {
      *pRange = s.value;
      return CH2_OK;
    }
  }
  *pRange = std::floor(r + 0.5);
  return CH2_OK;
}
