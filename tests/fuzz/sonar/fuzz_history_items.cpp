// Any sequence of the sonar history's items with any values, as settings
// files and peers could leave them: each reaction runs, the pictures keep
// depth units, imaging palettes and a speed of sound they can use.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "database/h_database.h"
#include "database/u_convert.h"
#include "fcid.h"
#include "t_n_history_private.h"

namespace {

constexpr const char *kIds[] = {"YST1", "YST3", "YST4", "ELPM", "ENPM", "ISEN", "SSEN", "CCST", "SSS2", "SSWF", "YTVG",
                                "SSBV", "SPAL", "SSPL", "SSS5", "SSS8", "SSS4", "CPF2", "CPTS", "YSSV", "CSBP", "YSFA",
                                "YSFI", "SSCI", "SSDL", "SSSP", "SSTO", "IDEP", "CSPD", "SSSC", "SDSC", "SSSS", "SDSS",
                                "SSSN", "SDSN", "SSSL", "SDSL", "YSSF", "SSWV", "SSVL", "SFVN", "FVTM", "FVRO", "YSLD",
                                "SSUD", "YUDP", "YSWA", "SSZL", "SSBL", "SSBR", "SSZB", "SSZW", "SSRW", "SZS2", "SZD2",
                                "CSCH", "CSCW", "SDBW", "SSQL", "CVEW", "CVAS", "SLNG"};
constexpr size_t kCount = sizeof kIds / sizeof kIds[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool ready = false;
  if (!ready) {
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    S_TSU_vInitialiseHistories();
    T_N_HISTORY_pfRestartSelectionDelay = [] {};
    SonarViewInfo.unitsDepth = U_METRES;
    ready = true;
  }
  for (size_t at = 0; at + 5 <= size && at < 5 * 64; at += 5) {
    const char *id = kIds[data[at] % kCount];
    U32 v = 0;
    std::memcpy(&v, data + at + 1, 4);
    MESSAGE_NEW_DATA m{};
    m.Header.Cmd = CMD_ID_NEW_DATA;
    m.FourCharId = FCID(id[0], id[1], id[2], id[3]);
    m.dbValue.u32Val = v;
    m.bValid = TRUE;
    t_n_history::vHandleNewData(&m);
    const UNIT_TYPE u = SonarViewInfo.unitsDepth;
    if (u != U_METRES && u != U_FEET && u != U_FATHOMS) std::abort();
    if (s_u32FVColor < 1 || s_u32FVColor > 8) std::abort();
    const U32 c = g_u32SpeedOfSoundInWater.load();
    if (c != 1463 && c != 1500) std::abort();
  }
  return 0;
}
