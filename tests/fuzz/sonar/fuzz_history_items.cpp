// Any sequence of the sonar history's items with any values, as settings
// files and peers could leave them: each reaction runs, the pictures keep
// depth units, imaging palettes and a speed of sound they can use. Then the
// sonar cursor over a column store of any contents (positions, depths,
// headings, write position) in any pane, moved by any keys: the items it
// publishes, the 360 cursor's readouts and the zoom view's band come out
// without a fault of the sanitizers.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "database/h_database.h"
#include "database/u_convert.h"
#include "fcid.h"
#include "fuzz_reader.h"
#include "t_n_history_cursor.h"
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
  if (size <= 5 * 64) return 0;
  READER r{data + 5 * 64, size - 5 * 64};
  // A pane whose cursor is the history's, on either side.
  static constexpr S32 kViews[] = {33, 35, 38, 39, 40, 41, 42, 47, 48, 49, 50, 51, 52, 56, 57, 58, 60};
  const S32 view = kViews[r.get<U8>() % (sizeof kViews / sizeof kViews[0])];
  H_DATABASE_bUpdateEverythingS32(FCID("CVEW"), view, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingS32(FCID("CVAS"), 1 + r.get<U8>() % 3, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  vVerifyAndUpdateWindowSettings(static_cast<LAYER_ID>(view));
  // The stores: a write position and the newest columns' fields.
  for (FULL_SCREEN_TSU &S : TSUStore) {
    S.u32NextFreeColumn = r.get<U32>() % TSU_COLUMNS;
    for (U32 k = 0; k < 4; ++k) {
      TSU_STORE_COLUMN &col = S.aTsuStore[(S.u32NextFreeColumn + TSU_COLUMNS - 1 - k) % TSU_COLUMNS];
      col.Location.bPositionValid = static_cast<BOOLEAN>(r.get<U8>() & 1u);
      col.Location.s32LongitudeMM = r.get<S32>();
      col.Location.s32LatitudeMM = r.get<S32>();
      col.fDepthMetres = r.get<float>();
      col.HeadingSource = static_cast<HEADING_SOURCE>(r.get<U8>() % 3);
      col.fHeadingTrueDegrees = r.get<float>();
    }
  }
  CursorWindow = WINDOW_LOCATION{r.get<S16>(), r.get<S16>(), r.get<S16>(), r.get<S16>()};
  for (U32 i = 0; i < 2; ++i) {
    SonarViewInfo.Window[i].fUpperDisplayedMetres = r.get<float>();
    SonarViewInfo.Window[i].fLowerDisplayedMetres = r.get<float>();
  }
  s_fPixelsPerMM = r.get<float>();
  s_PPIDisplayDescriptor.u32CenterRadius = r.get<U8>();
  s_PPIDisplayDescriptor.u32Width = r.get<U16>();
  s_bMSSDeployed = static_cast<BOOLEAN>(r.get<U8>() & 1u);
  // The panes the cursor serves show a beam with a column store.
  const BEAM b = SonarViewInfo.Window[0].Beam;
  bool store = b <= 3 || b == 5;
  for (BEAM k = 0; k < 4 && b == 4; ++k) store = store || (s_sBeamInfo[k].beamBlend == 4 && s_sBeamInfo[k].pTSUStore);
  for (U32 i = 0; i < 16 && r.n > 0; ++i) {
    MSG_KEY_CHANGE k{};
    k.header.Cmd = CMD_ID_KEY_CHANGE;
    const U8 key = r.get<U8>();
    k.key = key < 128 ? KEY_BIT_CURSOR : 1u << (key % 11);
    k.state = KEY_DOWN;
    k.count = r.get<U16>();
    k.cursor = static_cast<CURSOR_POSITION>(r.get<U8>() % 11);
    if (store || k.key != KEY_BIT_CURSOR) vHandleKeys(&k);
  }
  if (store) {
    const POINT at{r.get<S16>(), r.get<S16>()};
    vUpdateSonarCursorPosition(&at, r.get<U8>() & 1u);
    vUpdateCursorDepthHorizScroll();
  }
  s_fCurrentDepth = r.get<float>();
  SonarViewInfo.fBottomRange = r.get<float>();
  vSetupZoomRange(r.get<U8>() & 1u);
  vMakeCursorInactive();
  return 0;
}
