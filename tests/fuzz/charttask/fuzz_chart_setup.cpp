// The card scan and the chart set-up over a card made by the input: its first
// byte picks up to 7 file names from the rest (the card's root file that
// names it, cells, port and photo files), the rest mutates the sample chart
// written under each cell name. The set-up always ends with the chart set
// within its limits, a card name of at most 8 upper-case characters, at least
// one chart image, and every map choice answering without a fault.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "chart_cell_fuzz.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "t_chart_private.h"

namespace {

const char *const kExtensions[] = {".NV2", ".nv3", ".BP2", ".PSG", ".pp", ".AP", ".txt", ""};

std::string NameFrom(const uint8_t *data, size_t size, size_t *pAt) {
  std::string name;
  while (*pAt < size && name.size() < 12) {
    const char c = static_cast<char>(data[(*pAt)++]);
    if (c == 0) break;
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') name += c;
  }
  return name.empty() ? "X" : name;
}

void Check(bool b) {
  if (!b) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool bStoreReady = [] {
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    return true;
  }();
  (void)bStoreReady;
  chart_fuzz::Runner &runner = chart_fuzz::TheRunner();
  const std::string folder = runner.root() + "/mnt/mmc0/RODUVIDI/CHARTS";
  std::filesystem::remove_all(runner.root() + "/mnt/mmc0");
  std::filesystem::create_directories(folder);
  size_t at = size > 0 ? 1 : 0;
  const int files = size > 0 ? data[0] % 8 : 0;
  const std::vector<uint8_t> cell = chart_fuzz::Mutated(data + size / 2, size - size / 2, chart_fuzz::SampleCell());
  for (int i = 0; i < files; ++i) {
    const std::string name = NameFrom(data, size / 2, &at) + kExtensions[i % 8];
    const std::string path = (i == 0 ? runner.root() + "/mnt/mmc0/" : folder + "/") + name;
    if (i == 0) {  // the card's root file that names it is empty
      if (FILE *f = std::fopen(path.c_str(), "wb")) std::fclose(f);
    } else {
      chartgen::WriteFile(path, cell);
    }
  }
  H_DATABASE_bUpdateValueBoolean(FCID("CSD0"), TRUE, P_NORMAL);
  runner.Run(cell, [](SINT) {
    T_CHART_vReloadCharts(0, FALSE);
    Check(T_CHART_nNumCharts() >= 0 && T_CHART_nNumCharts() <= CHART_LIST_ENTRIES);
    Check(T_CHART_nChartImageCount() >= 1);
    void *p = nullptr;
    if (H_DATABASE_bFetchVoidPointer(FCID("CCHA"), &p, nullptr, nullptr) && p != nullptr) {
      const char *name = static_cast<const char *>(p);
      Check(std::strlen(name) <= 8);
      for (const char *c = name; *c != '\0'; ++c) Check(!std::islower(static_cast<unsigned char>(*c)));
    }
    s_nBorderPixelsLeft = s_nBorderPixelsRight = 400;
    s_nBorderPixelsBottom = s_nBorderPixelsTop = 240;
    for (S32 j = 0; j < T_CHART_nNumCharts(); ++j) {
      MAPDIRECTORY2 *pDir = chart::s_MapDirectory[j];
      if (pDir == nullptr) continue;
      for (S32 k = 0; k < pDir->iNumOfMaps && k < 4; ++k) {
        const MAPHEADER2 &h = pDir->sMapHeader[k];
        POINT centre{static_cast<S32>((static_cast<S64>(h.slLeftInMercatorMeters) + h.slRightInMercatorMeters) / 2),
                     static_cast<S32>((static_cast<S64>(h.slBottomInMercatorMeters) + h.slTopInMercatorMeters) / 2)};
        for (S32 scale : {8, 12, 16, 25}) {
          MAPCONTEXT2 map{};
          T_CHART_vInitializeMapContext(&map, CHART_IMAGE_WIDTH, CHART_IMAGE_HEIGHT);
          POINT rel{};
          S32 suitability = 0;
          BOOLEAN covered = FALSE;
          T_CHART_eChooseView(CHART_FILETYPE_NV2, scale, &centre, &map, &rel, 6, &suitability, &covered, TRUE);
        }
      }
    }
  });
  return 0;
}
