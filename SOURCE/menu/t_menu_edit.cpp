// Stepping of menu values: sliders, progress bars and numeric entries step in
// display units, then the result is converted back to internal units.
#include <cmath>

#include "t_menu_keys.h"
#include "database/u_convert.h"

namespace {

// Reads the member that the format names, with other formats taken as signed. A double holds each
// 32-bit integer exactly, so nothing is lost before the conversion.
double s_dGet(const DB_DATA_TYPE &v, DATA_FORMAT eFormat) {
  if (eFormat == DF_FLOAT) return static_cast<double>(v.fVal);
  if (eFormat == DF_UNSIGNED32) return static_cast<double>(v.u32Val);
  return static_cast<double>(v.s32Val);
}

// Stores d in the format, rounded and kept within the format's range, so that
// a conversion that lands a hair below a whole number does not lose a step.
void s_vPut(DB_DATA_TYPE *pOut, double d, DATA_FORMAT eFormat) {
  if (eFormat == DF_FLOAT) {
    pOut->fVal = static_cast<float>(d);
    return;
  }
  // Casting NaN to an integer is undefined, hence zero.
  if (std::isnan(d)) d = 0.0;
  const double r = std::round(d);
  if (eFormat == DF_UNSIGNED32) {
    // The limits are tested before the cast, because casting a double outside the integer's range
    // has no defined result.
    pOut->u32Val = r <= 0.0 ? 0u : (r >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<U32>(r));
  } else {
    pOut->s32Val =
        r <= -2147483648.0 ? static_cast<S32>(-2147483647 - 1) : (r >= 2147483647.0 ? 0x7FFFFFFF : static_cast<S32>(r));
  }
}

void s_vToInternal(DATA_TYPE eType, DB_DATA_TYPE *pValue, const DB_DATA_TYPE &units, DATA_FORMAT eFormat,
                   UNIT_TYPE eUnits) {
  s_vPut(pValue, dConvertToInternal(s_dGet(units, eFormat), eType, eUnits), eFormat);
}

}  // namespace

// Steps unitsValue, the displayed number, and then derives the internal value from it, so that
// rounding in the unit conversion does not add up over many steps. Returns FALSE when the value
// already stood at or above the maximum.
BOOLEAN T_MENU_bIncrementValue(DATA_TYPE dataType, DB_DATA_TYPE *value, DB_DATA_TYPE *unitsValue,
                               DATA_FORMAT dataFormat, UNIT_TYPE currentUnits, DB_DATA_TYPE *maxValue,
                               DB_DATA_TYPE *stepValue, U32 u32Count) {
  if (value == nullptr || unitsValue == nullptr || maxValue == nullptr || stepValue == nullptr) return FALSE;
  // A count of zero still makes one step.
  const U32 n = u32Count == 0 ? 1 : u32Count;
  BOOLEAN bMoved = FALSE;
  if (dataFormat == DF_FLOAT) {
    const float v = unitsValue->fVal;
    const float mx = maxValue->fVal;
    const float st = stepValue->fVal;
    if (v < mx) {
      float r = mx;
      // The result lands on a multiple of the step: 1.2 with step 0.5 rounds to 2 steps, and one
      // more gives 1.5. Without a positive step the value goes straight to the maximum.
      if (st > 0.0f) r = static_cast<float>((std::round(static_cast<double>(v) / st) + n) * st);
      unitsValue->fVal = r > mx ? mx : r;
      bMoved = TRUE;
    } else {
      unitsValue->fVal = mx;
    }
  } else if (dataFormat == DF_UNSIGNED32) {
    const U32 v = unitsValue->u32Val;
    const U32 mx = maxValue->u32Val;
    if (v < mx) {
      // The sum is formed in 64 bits, so it can be compared with the maximum before it would wrap.
      const U64 r = static_cast<U64>(v) + static_cast<U64>(n) * stepValue->u32Val;
      unitsValue->u32Val = r > mx ? mx : static_cast<U32>(r);
      bMoved = TRUE;
    } else {
      unitsValue->u32Val = mx;
    }
  } else {
    const S32 v = unitsValue->s32Val;
    const S32 mx = maxValue->s32Val;
    if (v < mx) {
      const S64 r = static_cast<S64>(v) + static_cast<S64>(n) * stepValue->s32Val;
      unitsValue->s32Val = r > mx ? mx : static_cast<S32>(r < INT32_MIN ? INT32_MIN : r);
      bMoved = TRUE;
    } else {
      unitsValue->s32Val = mx;
    }
  }
  // Runs even without a move, since a value above the maximum was just pulled back to it.
  s_vToInternal(dataType, value, *unitsValue, dataFormat, currentUnits);
  return bMoved;
}

// Mirror of T_MENU_bIncrementValue towards the minimum; maxValue matters in the unsigned branch
// alone.
BOOLEAN T_MENU_bDecrementValue(DATA_TYPE dataType, DB_DATA_TYPE *value, DB_DATA_TYPE *unitsValue,
                               DATA_FORMAT dataFormat, UNIT_TYPE currentUnits, DB_DATA_TYPE *minValue,
                               DB_DATA_TYPE *maxValue, DB_DATA_TYPE *stepValue, U32 u32Count) {
  if (value == nullptr || unitsValue == nullptr || minValue == nullptr || maxValue == nullptr || stepValue == nullptr) {
    return FALSE;
  }
  const U32 n = u32Count == 0 ? 1 : u32Count;
  BOOLEAN bMoved = FALSE;
  if (dataFormat == DF_FLOAT) {
    const float v = unitsValue->fVal;
    const float mn = minValue->fVal;
    const float st = stepValue->fVal;
    if (v > mn) {
      float r = mn;
      if (st > 0.0f) r = static_cast<float>((std::round(static_cast<double>(v) / st) - n) * st);
      unitsValue->fVal = r < mn ? mn : r;
      bMoved = TRUE;
    } else {
      unitsValue->fVal = mn;
    }
  } else if (dataFormat == DF_UNSIGNED32) {
    const U32 v = unitsValue->u32Val;
    const U32 mn = minValue->u32Val;
    if (v > mn) {
      // Below zero the arithmetic would wrap to a huge value: the minimum instead.
      const S64 r = static_cast<S64>(v) - static_cast<S64>(n) * stepValue->u32Val;
      // With v 3, a step of 5 and a count of 1, r is -2, so the minimum is stored.
      unitsValue->u32Val =
          (r < static_cast<S64>(mn) || r > static_cast<S64>(maxValue->u32Val)) ? mn : static_cast<U32>(r);
      bMoved = TRUE;
    } else {
      unitsValue->u32Val = mn;
    }
  } else {
    const S32 v = unitsValue->s32Val;
    const S32 mn = minValue->s32Val;
    if (v > mn) {
      const S64 r = static_cast<S64>(v) - static_cast<S64>(n) * stepValue->s32Val;
      unitsValue->s32Val = r < mn ? mn : static_cast<S32>(r > INT32_MAX ? INT32_MAX : r);
      bMoved = TRUE;
    } else {
      unitsValue->s32Val = mn;
    }
  }
  s_vToInternal(dataType, value, *unitsValue, dataFormat, currentUnits);
  return bMoved;
}

// Picks the step level from where the value lies between two thresholds. Near a threshold the
// count is also cut back to 1, so that an accelerated key repeat is not multiplied by the larger
// step.
STEP_LEVEL T_MENU_eGetStepLevel(float val, float lowerStep, float upperStep, U32 *increment, BOOLEAN bUp) {
  U32 dummy = 1;
  U32 &n = increment != nullptr ? *increment : dummy;
  STEP_LEVEL e = val <= lowerStep ? VAR_STEP_1 : (val <= upperStep ? VAR_STEP_2 : VAR_STEP_3);
  const float fn = static_cast<float>(n);
  if (bUp) {
    // With lowerStep 10 and a count of 3, a value of 8 is above 7, so the move would cross the
    // threshold: next level, one step.
    if (e == VAR_STEP_1 && val > lowerStep - fn) {
      e = VAR_STEP_2;
      n = 1;
    } else if (e == VAR_STEP_2 && val >= upperStep - 5.0f * fn) {
      e = VAR_STEP_3;
      n = 1;
    }
  } else {
    // The level stays and just the count drops: with lowerStep 10 and a count of 2, a value below
    // 20 moves by a single step.
    if (e == VAR_STEP_2 && val < lowerStep + 5.0f * fn) {
      n = 1;
    } else if (e == VAR_STEP_3 && val < upperStep + 10.0f * fn) {
      e = VAR_STEP_2;
      n = 1;
    }
  }
  return e;
}
