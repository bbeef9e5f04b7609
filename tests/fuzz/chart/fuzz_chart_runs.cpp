// The coordinate runs of every line and area feature of mutated sample
// charts, decoded at over-zoomed, plain and scaled views and at a scaling
// beyond the decoding tables: every feature's runs end, every buffer holds
// whole points, at most 64 of them.
#include <cstdlib>

#include "chart_cell_fuzz.h"

namespace {

void ReadAll(MAPCONTEXT2 *pMap, LAYERCONTEXT2 *pLayer, FEATURECONTEXT2 *pFeature, bool bSecond) {
  VECTORCONTEXT2 vector{};
  pLayer->usCurrentState = LAYERSTATE_RETRIVED_FEATURE2;
  for (int calls = 0;; ++calls) {
    if (calls > chart_fuzz::kWalkLimit) std::abort();
    MAPDATA2 out{};
    const ERRORCODE status = bSecond ? ch2_GetVectorForBridge(pMap, pLayer, pFeature, &vector, &out)
                                     : ch2_GetVector(pMap, pLayer, pFeature, &vector, &out);
    if (out.iCount < 0 || out.iCount > CH2_MAPDATA_VALUES || out.iCount % 2 != 0) std::abort();
    if (status == CH2_REM_BUFFER_FULL && out.iCount != CH2_MAPDATA_VALUES) std::abort();
    if (status != CH2_OK && status != CH2_REM_BUFFER_FULL && status != CH2_REM_RING_GOES_ON) std::abort();
    if (status == CH2_OK && pLayer->usCurrentState == LAYERSTATE_ENDOF_RECORD2) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::vector<uint8_t> cell = chart_fuzz::Mutated(data, size, chart_fuzz::SampleCell());
  chart_fuzz::TheRunner().Run(cell, [&](SINT id) {
    chart_fuzz::EachFeature(id, 14, 0, [&](MAPCONTEXT2 *pMap, LAYERCONTEXT2 *pLayer, FEATURECONTEXT2 *pFeature) {
      const LAYERCONTEXT2 keep = *pLayer;
      const CHARTVIEW2 view = pMap->sChartView;
      for (SINT scaling : {-2, 0, 3, 9}) {
        pMap->sChartView.iScaling = scaling;
        ReadAll(pMap, pLayer, pFeature, false);
        ReadAll(pMap, pLayer, pFeature, true);
      }
      pMap->sChartView = view;
      *pLayer = keep;  // the feature walk goes on where it stood
    });
  });
  return 0;
}
