// The map-directory load over mutated chart cells: the count fits the file,
// the directory never overflows, and every header loaded sets up a zoom, a
// view and conversions without a fault.
#include <cstdlib>
#include <vector>

#include "CHARTLIB/ch2_chart.h"
#include "chart_cell_fuzz.h"

namespace {

// Takes the header by value because ch2_SetMapHeader gets a non-const pointer to it.
void Exercise(MAPHEADER2 header) {
  if (header.sEnvLim.iMaxScale != 6 || header.sEnvLim.iMaxOvz != 14) std::abort();
  if (header.iMaxScale < 0 || header.iMaxScale > 20) std::abort();
  for (SLONG res : {header.slResolutionX, header.slResolutionY}) {
    // A resolution is zero or a whole number from 1 to 65535 shifted left by 14: 766 gives
    // 12550144 and passes, while 16385 leaves a remainder and aborts.
    if (res != 0 && (res < (1 << 14) || res > (65535 << 14) || res % (1 << 14) != 0)) std::abort();
  }
  MAPCONTEXT2 map{};
  ch2_ClearMapHeader(&map);
  ch2_ClearMapZoom(&map);
  ch2_SetMapHeader(&map, &header);
  // The powers run past both ends of the 0 to 20 scale range on purpose; one that the zoom
  // calculation refuses is skipped.
  for (SINT power : {-3, 0, 7, 12, 19, 20, 25}) {
    if (CH2_CLASS(ch2_CalcMapZoom(&map, power, 1024, 768)) == 0) continue;
    const POINT corners[] = {{header.slLeftInMercatorMeters, header.slBottomInMercatorMeters},
                             {header.slRightInMercatorMeters, header.slTopInMercatorMeters}};
    for (const POINT &metres : corners) {
      POINT pixel{}, back{};
      if (CH2_CLASS(ch2_MeterToPixel(&map, &metres, &pixel)) == 0) continue;
      ch2_PixelToMeter(&map, &pixel, &back);
      BOOL inside = 0;
      // The chart view is computed only from a map view that succeeded, while the range and scale
      // calls below run either way.
      if (CH2_CLASS(ch2_CalcMapView(&map, &pixel, 4, &inside)) != 0) ch2_CalcChartView(&map);
      double range = 0;
      ctk2r_GetViewRange(&map, &range);
      SINT scale = 0;
      ch2_CalcScale(&map, 12.5, &scale);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::vector<uint8_t> cell = chart_fuzz::Mutated(data, size);
  chart_fuzz::TheRunner().Run(cell, [&](SINT id) {
    const CHARTCONFIG2 config{id, TRUE, 2, {0, 0}};
    SINT count = -1;
    if (ch2_GetMapDirectoryCount(&config, &count) != CH2_OK) return;
    // Each counted map needs at least four bytes of file, so a 1000-byte cell may claim 250 at
    // most. The sign is tested first, as the cast would turn a negative count into a huge one.
    if (count < 0 || static_cast<size_t>(count) * 4 > cell.size()) std::abort();
    // One spare element keeps the pointer valid when the count is zero; the directory is still
    // told the true count.
    std::vector<MAPHEADER2> headers(static_cast<size_t>(count) + 1);
    MAPDIRECTORY2 dir{0, count, headers.data()};
    ch2_ClearMapDirectory(&dir);
    SINT loaded = -1;
    ch2_LoadMapDirectory(&config, &dir, &loaded);
    if (dir.iNumOfMaps < 0 || dir.iNumOfMaps > count) std::abort();
    for (SINT i = 0; i < dir.iNumOfMaps; ++i) Exercise(headers[static_cast<size_t>(i)]);
  });
  return 0;
}
