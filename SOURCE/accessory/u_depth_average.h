// The water depth the link and the downriggers pass on: the readings of one
// period summed, and their mean carried into the next period as one reading.
#pragma once

#include "types.h"

struct ACC_DEPTH_AVERAGE {
  float fSum = 0.0f;
  int nCount = 0;
  BOOLEAN bValid = FALSE;

  // Starts again from one reading, or from none.
  void vStart(BOOLEAN bReadingValid, float fReading) {
    fSum = bReadingValid ? fReading : 0.0f;
    nCount = bReadingValid ? 1 : 0;
    bValid = bReadingValid;
  }
  // A depth update: a valid one adds its reading, an invalid one marks the depth lost.
  void vAdd(BOOLEAN bReadingValid, float fReading) {
    if (bReadingValid) {
      fSum += fReading;
      ++nCount;
    }
    bValid = bReadingValid;
  }
  // The period's mean, kept as the next period's first reading; FALSE without one.
  BOOLEAN bFold(float *pfMean) {
    if (!bValid || nCount == 0) return FALSE;
    *pfMean = fSum / static_cast<float>(nCount);
    fSum = *pfMean;
    nCount = 1;
    return TRUE;
  }
};
