#include "util/u_median.h"

#include <utility>

namespace {

// Sample at a position, edges repeated.
inline U32 At(const U8 *pu8Data, U32 u32Length, S64 pos) {
  if (pos < 0) {
    return pu8Data[0];
  }
  if (pos >= static_cast<S64>(u32Length)) {
    return pu8Data[u32Length - 1];
  }
  return pu8Data[pos];
}

inline void Order(U32 &a, U32 &b) {
  if (a > b) {
    std::swap(a, b);
  }
}

U32 u32FastMedian3(U32 a, U32 b, U32 c) {
  Order(a, b);
  Order(b, c);
  Order(a, b);
  return b;
}

// Comparison network: the median of five in seven exchanges.
U32 u32FastMedian5(U32 a, U32 b, U32 c, U32 d, U32 e) {
  Order(a, b);
  Order(d, e);
  Order(a, d);  // a is now the smallest of a, b, d, e: not the median
  Order(b, e);  // e is the largest of a, b, d, e: not the median
  // The median of five is the median of b, c and d once a and e are out.
  Order(b, c);
  Order(c, d);
  Order(b, c);
  return c;
}

// Inserts a value into a sorted window holding u32Count values.
void U_MEDIAN_vInsert7(U32 *pu32Sorted, U32 u32Count, U32 u32Value) {
  U32 i = u32Count;
  while (i > 0 && pu32Sorted[i - 1] > u32Value) {
    pu32Sorted[i] = pu32Sorted[i - 1];
    i--;
  }
  pu32Sorted[i] = u32Value;
}

// Replaces one occurrence of u32Old in the full sorted window by u32New.
void U_MEDIAN_vReplace7(U32 *pu32Sorted, U32 u32Old, U32 u32New) {
  U32 i = 0;
  while (i < 7 && pu32Sorted[i] != u32Old) {
    i++;
  }
  if (i == 7) {
    return;  // cannot happen: the old sample is always in the window
  }
  for (; i + 1 < 7; i++) {
    pu32Sorted[i] = pu32Sorted[i + 1];
  }
  U_MEDIAN_vInsert7(pu32Sorted, 6, u32New);
}

void FilterHistogram(const U8 *pu8Data, U8 *pu8Filtered, U32 u32DataLength, U32 u32FilterLength) {
  const S64 half = u32FilterLength / 2;
  const S64 last = static_cast<S64>(u32DataLength) - 1;
  const U64 threshold = (static_cast<U64>(u32FilterLength) + 1) / 2;
  for (S64 i = 0; i <= last; i++) {
    // Local, so that filters in different tasks cannot disturb each other.
    U64 au64Histogram[256] = {};
    const S64 from = i - half;
    const S64 to = i + half;
    // The positions beyond either end all count as the end sample.
    if (from < 0) {
      au64Histogram[pu8Data[0]] += static_cast<U64>(-from);
    }
    if (to > last) {
      au64Histogram[pu8Data[last]] += static_cast<U64>(to - last);
    }
    for (S64 j = (from < 0 ? 0 : from); j <= (to > last ? last : to); j++) {
      au64Histogram[pu8Data[j]]++;
    }
    U64 running = 0;
    U32 v = 0;
    for (; v < 255; v++) {
      running += au64Histogram[v];
      if (running >= threshold) {
        break;
      }
    }
    pu8Filtered[i] = static_cast<U8>(v);
  }
}

}  // namespace

void U_MEDIAN_vFilterFast3(const U8 *pu8Data, U8 *pu8Filtered, U32 u32DataLength) {
  for (S64 i = 0; i < u32DataLength; i++) {
    pu8Filtered[i] = static_cast<U8>(
        u32FastMedian3(At(pu8Data, u32DataLength, i - 1), pu8Data[i], At(pu8Data, u32DataLength, i + 1)));
  }
}

void U_MEDIAN_vFilterFast5(const U8 *pu8Data, U8 *pu8Filtered, U32 u32DataLength) {
  for (S64 i = 0; i < u32DataLength; i++) {
    pu8Filtered[i] =
        static_cast<U8>(u32FastMedian5(At(pu8Data, u32DataLength, i - 2), At(pu8Data, u32DataLength, i - 1), pu8Data[i],
                                       At(pu8Data, u32DataLength, i + 1), At(pu8Data, u32DataLength, i + 2)));
  }
}

void U_MEDIAN_vFilterFast7(const U8 *pu8Data, U8 *pu8Filtered, U32 u32DataLength) {
  if (u32DataLength == 0) {
    return;
  }
  U32 au32Sorted[7];
  for (U32 k = 0; k < 7; k++) {
    U_MEDIAN_vInsert7(au32Sorted, k, At(pu8Data, u32DataLength, static_cast<S64>(k) - 3));
  }
  pu8Filtered[0] = static_cast<U8>(au32Sorted[3]);
  for (S64 i = 1; i < u32DataLength; i++) {
    U_MEDIAN_vReplace7(au32Sorted, At(pu8Data, u32DataLength, i - 4), At(pu8Data, u32DataLength, i + 3));
    pu8Filtered[i] = static_cast<U8>(au32Sorted[3]);
  }
}

void U_MEDIAN_vFilter(const U8 *pu8Data, U8 *pu8Filtered, U32 u32DataLength, U32 u32FilterLength) {
  if (pu8Data == nullptr || pu8Filtered == nullptr || u32DataLength == 0) {
    return;
  }
  switch (u32FilterLength) {
    case 0:
    case 1:
      // A window of one sample (or none) leaves the data as it is.
      for (U32 i = 0; i < u32DataLength; i++) {
        pu8Filtered[i] = pu8Data[i];
      }
      break;
    case 3:
      U_MEDIAN_vFilterFast3(pu8Data, pu8Filtered, u32DataLength);
      break;
    case 5:
      U_MEDIAN_vFilterFast5(pu8Data, pu8Filtered, u32DataLength);
      break;
    case 7:
      U_MEDIAN_vFilterFast7(pu8Data, pu8Filtered, u32DataLength);
      break;
    default:
      FilterHistogram(pu8Data, pu8Filtered, u32DataLength, u32FilterLength);
      break;
  }
}
