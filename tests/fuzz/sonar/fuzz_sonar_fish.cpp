// Any ping's samples and header as a recording or a peer could hand them
// over, and any fish list it carries: scanned for fish, merged into a column,
// linked into a fish history, alarmed and drawn. Nothing is read outside the
// ping's samples, the lists never hold more than six fish, and every drawn
// symbol stays on the page.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "database/h_database.h"
#include "fuzz_reader.h"
#include "database/u_convert.h"
#include "gfx_assets/g_icon.h"
#include "graphics/g_bmp.h"
#include "sonar/s_fishid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool ready = false;
  static std::unique_ptr<FISH_TARGET_HISTORY> history;
  static BITMAP *page = nullptr;
  if (!ready) {
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    history = std::make_unique<FISH_TARGET_HISTORY>();
    S_FISHID_vInitialiseHistory(history.get());
    page = G_BUFFERS_pCreateFullScreenBitmap();
    ready = true;
  }
  READER r{data, size};
  PING_DESCRIPTOR d{};
  d.Beam = static_cast<BEAM>(r.get<U8>() % 4);
  d.u8TransmitCycles = r.get<U8>();
  d.u32SamplePeriodMicroSeconds = r.get<U8>();
  d.u32TransmitFrequencyHertz = r.get<U8>() & 1 ? 50000 : 200000;
  d.fDepthMetres = r.get<float>();
  const U32 water = r.get<U8>() % 3, sensitivity = r.get<U8>() % 11;
  FISH_TARGET_LIST carried{};
  carried.u8NumberOfTargets = r.get<U8>();
  carried.bSimulatedFishList = r.get<U8>() & 1;
  for (FISH_TARGET &f : carried.target) {
    f.u32DepthInSamples = r.get<U16>();
    f.u8Size = r.get<U8>();
    f.u8Peak = r.get<U8>();
    f.beam = r.get<U8>();
    f.bIgnoreThisFish = r.get<U8>() & 1;
    f.bIdPlusThisFish = r.get<U8>() & 1;
    f.pPreviousInstance = nullptr;
  }
  // The samples: exactly the ping's count, so that a read beyond it is seen.
  std::vector<U8> samples(r.p, r.p + r.n);
  d.u32NumberOfSamples = static_cast<U32>(samples.size());
  d.pu8GainCorrectedData = samples.data();
  FISH_TARGET_LIST ping{}, column{};
  S_FISHID_vScanForFish(&ping, &d, water, sensitivity);
  if (ping.u8NumberOfTargets > FISH_TARGETS_PER_PING) std::abort();
  S_FISHID_vCopyFishTargetList(&column, &ping);
  S_FISHID_vMergeFishTargetLists(&column, &carried);
  if (column.u8NumberOfTargets > FISH_TARGETS_PER_PING) std::abort();
  S_FISHID_vAddFishTargetListToHistory(history.get(), &column);
  S_FISHID_vAddFishTargetListToHistory(history.get(), &carried);
  S_FISHID_vCheckAlarm(history.get(), FISH_SIZE_ALARM_SML);
  S_FISHID_vDrawStandardFishHistory(page, history.get(), 0, 799, 0, 479, 0, 2000, U_METRES, 0xFFFF, TRUE);
  const POINT deep = {799, 0}, shallow = {0, 479};
  S_FISHID_vDrawVerticalFishHistory(history.get(), page, &deep, &shallow, 2000, U_METRES, FALSE);
  return 0;
}
