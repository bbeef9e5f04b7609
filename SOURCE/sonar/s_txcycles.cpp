// Transmit cycles per beam: longer pulses for deeper water, in single precision
// with the multipliers that reach each beam's cap at its design depth.
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "runtime/u_reset.h"
#include "sonar/s_coproc.h"
#include "sonar/s_sonar.h"
#include "sonar/s_transducer.h"

namespace {

// The value truncated to an integer, then limited to the cap.
U8 s_u8Capped(float f, U32 u32Cap) {
  const U32 v = f <= 0.0f ? 0u : static_cast<U32>(f);
  return static_cast<U8>(v < u32Cap ? v : u32Cap);
}

constexpr U32 MOTORBEAM_2 = 11;

}  // namespace

U8 S_TXCYCLES_u8CalculateTxCycles(BEAM Beam, float fDepthInMetres, float, U32 u32Transducer) {
  const float d = fDepthInMetres;
  switch (Beam) {
    case 0:
      if (S_TRANSDUCER_u32LFBeamFrequencyHertz() > 82999)
        return d <= 60.0f ? 8 : s_u8Capped(8.0f + (d - 60.0f) * 0.08571429f, 20);
      if (d <= 15.0f) return 2;
      if (d <= 25.0f) return 3;
      if (d <= 35.0f) return 4;
      if (d <= 45.0f) return 5;
      if (d <= 55.0f) return 6;
      if (d <= 60.0f) return 7;
      return s_u8Capped(7.0f + (d - 60.0f) * 0.09772727f, 50);
    case 1: {
      U8 cycles;
      if (d <= 1.52f) {
        cycles = 3;
      } else if (d <= 15.0f) {
        cycles = s_u8Capped(3.0f + (d - 1.52f) * 0.14836796f, 50);
      } else {
        cycles = s_u8Capped(5.0f + (d - 15.0f) * 0.32751092f, 50);
      }
      return u32Transducer == MOTORBEAM_2 ? static_cast<U8>(cycles + 5) : cycles;
    }
    case 2:
    case 3: {
      if (u32Transducer == 2 || u32Transducer == 3) return 40;
      if (u32Transducer == 10 || u32Transducer == 16) {
        U32 id = 0;
        BOOLEAN valid = FALSE;
        const bool hiDef = H_DATABASE_bFetchU32(FCID("SSSF"), &id, &valid, nullptr) && valid && id == FCID("SSF5");
        return hiDef ? 17 : 7;
      }
      return 7;
    }
    default:
      ERROR_error(__FILE__, __LINE__, "Invalid beam");
      U_RESET_vReset();
  }
}
