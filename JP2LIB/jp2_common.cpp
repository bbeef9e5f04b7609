// Small arithmetic helpers shared by the decoder's modules.
#include "jp2_internal.h"

U32 JP2_Common_GCD(U32 a, U32 b) {
  while (b != 0) {
    U32 r = a % b;
    a = b;
    b = r;
  }
  return a;
}

// Dividing first relies on the GCD dividing a exactly: for 4 and 6, 4 / 2 * 6 = 12. The GCD is 0
// only when both inputs are.
U32 JP2_Common_LCM(U32 a, U32 b) {
  U32 g = JP2_Common_GCD(a, b);
  return g == 0 ? 0 : static_cast<U32>(static_cast<U64>(a) / g * b);
}

S32 JP2_Common_Get_Native_Byte_Order() { return 0; }
S32 JP2_Common_SIMD_Support() { return 0; }

U64 JP2_Common_Ceil_Div(U64 a, U64 b) { return b == 0 ? 0 : (a + b - 1) / b; }
