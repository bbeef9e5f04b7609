// Languages, text resources and the port directory of mutated sample charts:
// every language is chosen and indexed, texts are looked up by id into a
// guarded buffer that no look-up writes past, and the port directory's walk
// ends.
#include <cstdlib>
#include <cstring>

#include "chart_cell_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::vector<uint8_t> cell = chart_fuzz::Mutated(data, size, chart_fuzz::SampleCell());
  chart_fuzz::TheRunner().Run(cell, [&](SINT id) {
    static RESOURCECONTEXT2 resources;  // large: one for the process
    std::memset(&resources, 0, sizeof resources);
    resources.iChartDeviceId = id;
    SINT count = -1;
    if (ch2_LoadLanguageDirectory(id, &resources, &count) == CH2_OK) {
      if (count < 0 || count > CH2_MAX_LANGUAGES || count != resources.sLanguageDirectory.iNumOfLanguages) std::abort();
      for (SINT l = 0; l < count; ++l) {
        resources.usCurrentlySelectedLanguage = static_cast<USHORT>(l);
        ch2_LoadTextResourceTable(&resources);
        const RESOURCETABLE2 &t = resources.sTextResourceTable;
        if (t.iNumOfEntries < 0 || t.iNumOfEntries > CH2_MAX_TEXT_RECORDS) std::abort();
        for (ULONG text = 0; text < 40; ++text) {
          for (USHORT room : {0, 1, 5, 64}) {
            char buffer[80];
            std::memset(buffer, 0x5A, sizeof buffer);
            USHORT length = room;
            const ERRORCODE status = ch2_GetResourceText(text, &resources, buffer, &length);
            if (length > room) std::abort();
            for (size_t k = room > 0 ? room : 1; k < sizeof buffer; ++k) {
              if (buffer[k] != 0x5A) std::abort();
            }
            // A look-up that finds nothing stores nothing.
            if (status != CH2_OK && status != CH2_REM_TEXT_ID_LOW && length != room) std::abort();
          }
        }
      }
    }
    BLUEPAGESCONTEXT2 ports{};
    if (ch2_LoadBluePagesDirectory(id, &ports) != CH2_OK) return;
    ULONG address = 0;
    for (int calls = 0;; ++calls) {
      if (calls > chart_fuzz::kWalkLimit) std::abort();
      if (ch2_GetBluePagesAddress(&ports, &address, calls == 0) != CH2_OK) break;
    }
  });
  return 0;
}
