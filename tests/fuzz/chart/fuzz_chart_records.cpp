// Record walks over mutated chart cells: every search ends (found, not found,
// or a failed read caught by the recovery point), and a record found is a
// valid one of the wanted type with the context on its body.
#include <cstdlib>
#include <initializer_list>

#include "CHARTLIB/ch2_chart.h"
#include "chart_cell_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  chart_fuzz::TheRunner().Run(chart_fuzz::Mutated(data, size), [](SINT id) {
    ch2_ChartPresence(id);
    for (SINT type : std::initializer_list<SINT>{CH2_REC_MAP_DIRECTORY, CH2_REC_MAP_HEADER, CH2_REC_LAYER, 63}) {
      RECORDCONTEXT2 r;
      SetRecordContext(&r, id, 0);
      const SINT found = FindRecord(&r, type);
      if (found != 0 && found != type) std::abort();
      if (found == type && (IsRecordValid(&r) != 1 || r.sChartContext.Address != r.ulRecordAddress ||
                            r.ulNextRecordAddress != r.ulRecordAddress + r.ulRecordLength)) {
        std::abort();
      }
      // Walk on record by record from there for a while.
      for (int k = 0; k < 16 && found != 0; ++k) GetNextRecordTypeAndLength(&r);
    }
  });
  return 0;
}
