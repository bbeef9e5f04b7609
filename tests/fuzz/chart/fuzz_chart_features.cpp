// The layer and feature walks over mutated sample charts, with and without
// the view and zoom filters: every walk ends, every feature is of a known
// record type with sane fields, and relation data come in bounded buffers.
#include <cstdlib>
#include <initializer_list>

#include "chart_cell_fuzz.h"

namespace {

// The accepted record types are listed by hand, so a type that mutated bytes produce falls to the
// default and aborts the run. A feature type new to the walk has to be added here as well.
bool bFeatureType(USHORT type) {
  switch (type) {
    case CH2_FEAT_LINE_OR_AREA:
    case CH2_FEAT_AREA_ELEMENTS:
    case CH2_FEAT_AREA_ELEMENTS_Z:
    case CH2_FEAT_LINE_OR_AREA_B:
    case CH2_FEAT_ELEMENTS:
    case CH2_FEAT_ELEMENTS_Z:
    case CH2_FEAT_POINT:
    case CH2_FEAT_POINTS_CLASSES:
    case CH2_FEAT_POINTS:
    case CH2_FEAT_VALUE_POINT:
    case CH2_FEAT_VALUE_POINTS:
    case CH2_FEAT_RELATION:
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::vector<uint8_t> cell = chart_fuzz::Mutated(data, size, chart_fuzz::SampleCell());
  chart_fuzz::TheRunner().Run(cell, [&](SINT id) {
    // Nine walks per cell, three filter settings at three zoom powers; the zoom filter is tried
    // only together with the view filter.
    for (SINT flags : std::initializer_list<SINT>{0, CH2_FILTER_VIEW, CH2_FILTER_VIEW | CH2_FILTER_ZOOM}) {
      for (SINT power : {10, 14, 18}) {
        chart_fuzz::EachFeature(id, power, flags, [&](MAPCONTEXT2 *, LAYERCONTEXT2 *pLayer, FEATURECONTEXT2 *pFeature) {
          if (pLayer->usCurrentState != LAYERSTATE_RETRIVED_FEATURE2) std::abort();
          if (!bFeatureType(pFeature->usRecordTypeOfFeature)) std::abort();
          const FEATUREINFO2 &info = pFeature->sFeatureRecordInfo;
          // Both levels must lie in 0 to 15, but they are not compared, so a minimum above the
          // maximum passes.
          if (info.cMinZoomLevel < 0 || info.cMinZoomLevel > 15 || info.cMaxZoomLevel < 0 || info.cMaxZoomLevel > 15) {
            std::abort();
          }
          // Leaves only this feature's callback; the walk goes on with the next one.
          if (pFeature->usRecordTypeOfFeature != CH2_FEAT_RELATION) return;
          RELATIONDATA2 relations{};
          int calls = 0;
          // Only the first call restarts the relation list. Each later call continues it, and only
          // while the buffer came back full.
          for (BOOL restart = TRUE;; restart = FALSE) {
            if (++calls > chart_fuzz::kWalkLimit) std::abort();
            const ERRORCODE status = ch2_GetRelationData(id, pFeature, &relations, restart);
            // Checked before the status, so the last, partly filled buffer is covered too.
            if (relations.iNumOfEntries < 0 || relations.iNumOfEntries > CH2_RELATION_ENTRIES) std::abort();
            if (status != CH2_REM_BUFFER_FULL) break;
          }
        });
      }
    }
  });
  return 0;
}
