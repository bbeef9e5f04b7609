// The library's fixed-point number: a signed 32-bit value holding eight times
// the quantity (three fraction bits).
#pragma once

#include <cstdint>

typedef int32_t damFixed;

// f x 8 rounded with halves upward; 0 stays 0. Values beyond the 32-bit range
// (a corrupt file's heights) saturate instead of overflowing.
damFixed DamFixed_FromFloat(float f);
// Doubles are first narrowed to single precision.
damFixed DamFixed_FromDouble(double d);
float DamFixed_ToFloat(damFixed v);
