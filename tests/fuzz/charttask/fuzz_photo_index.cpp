// The aerial-photo index over indexes of our writer mutated by the input:
// every walk ends (an answer, a format error, or a failed read caught by the
// recovery point), answers at most 10 photos, and paging on goes forward.
#include <cstdlib>

#include "CHARTLIB/ap_photos.h"
#include "chart_cell_fuzz.h"

namespace {

const std::vector<uint8_t> &BaseIndex() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<chartgen::Photo> loose;
    for (int i = 0; i < 12; ++i) {
      chartgen::Photo p;
      p.left = -1000 + 100 * i;
      p.bottom = -1000;
      p.right = p.left + 500;
      p.top = 500;
      p.resolutionX = p.resolutionY = 640;
      p.rangeLower = 0;
      p.rangeUpper = 30;
      p.path = "P" + std::to_string(i) + ".JPG";
      p.blocks = static_cast<uint8_t>(i % 3);
      loose.push_back(p);
    }
    chartgen::PhotoGroup g{5000, 5000, 9000, 9000, {loose[0], loose[1]}};
    chartgen::PhotoGroup h{-9000, -9000, -5000, -5000, {loose[2]}};
    return chartgen::BuildPhotoIndex(loose, {g, h});
  }();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  chart_fuzz::TheRunner().Run(chart_fuzz::Mutated(data, size, BaseIndex()), [](SINT id) {
    ap_ChartPresence(id);
    for (const double range : {0.0, 8.0, 1000.0}) {
      AP_SECTIONCONTEXT section{};
      AP_TOPDOWN_INFO_PHOTOS photos{};
      BOOL restart = TRUE;
      for (int call = 0; call < 64; ++call) {
        const U32 before = section.usNextEntryAddress;
        const ERRORCODE e = ap_GetBestTopdownPhotosInfoInView(id, nullptr, restart, 0, range, -2000, -2000, 2000, 2000,
                                                              &section, &photos);
        if (photos.iNoOfPhotos > AP_MAX_PHOTOS) std::abort();
        if (e != AP_REM_MORE_PHOTOS) break;
        if (!restart && section.usNextEntryAddress <= before) std::abort();
        restart = FALSE;
      }
    }
  });
  return 0;
}
