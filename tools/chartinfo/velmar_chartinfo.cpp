// velmar-chartinfo CARD LATITUDE LONGITUDE RADIUS [LANGUAGE]: the chart
// objects within RADIUS nautical miles of the position (degrees, north and
// east positive) on the chart cells of a card directory (its
// RODUVIDI/CHARTS/*.NV2), and the areas that hold it: each feature found with
// its class and distance, then each object's sentence as the cursor
// information page builds it. LANGUAGE: 0 English (the default), 1 French, 2
// Spanish, 3 German, 4 Italian. Sentences are printed in UTF-8.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CHARTLIB/ch2_chart.h"
#include "CHARTLIB/xp_text.h"
#include "LSVC/l_path.h"
#include "chartdata/u_chart_cache.h"
#include "test_tasks.h"

namespace {

namespace fs = std::filesystem;

// Finds the chart features round one position in each chart file of a card and prints them, then
// the sentences built from them. main links the card into a temporary board root and runs iRun as
// a task. iRun converts the position to metres once, opens each file, loads its map directory and
// texts, and passes each map holding the position to vInspect with a context made by MapAt.
// vInspect searches once per kind of feature, filling an object list that iRun allocates once and
// shares between all maps.
constexpr TASK kChartInfoTask = 32;
// Both the length of the header array in iRun and the capacity written into the directory, so the
// loader is told the true size of its buffer.
constexpr SINT kMaxMaps = 64;
constexpr SINT kMaxFeatures = 100;  // as the list holds
// Nothing is drawn; the size only shapes the view that the searches and pixel conversions work on.
constexpr SINT kWidth = 800, kHeight = 480;
constexpr SINT kPower = 14;  // one card-grid unit per screen pixel

struct ARGS {
  std::string card;
  POSITION position{};
  double radius = 0.0;
  U32 language = XP_ENGLISH;
};

// ISO 8859-1 to UTF-8.
std::string Utf8(const char *p) {
  std::string out;
  for (; *p != 0; ++p) {
    // Where plain char is signed, 0xE9 would be negative, pass the ASCII test below and be copied
    // unconverted.
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // The top two bits go into the lead byte and the low six into the second: 0xE9 becomes 0xC3
      // 0xA9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Accepts the text only if strtod uses all of it: "12.5" passes, "" and "12N" fail. *pValue is
// written even on failure; "12N" leaves 12 there.
bool bNumber(const char *p, double *pValue) {
  char *end = nullptr;
  *pValue = std::strtod(p, &end);
  return end != p && *end == 0;
}

// The chart files of the card, by name.
std::vector<std::string> ChartFiles(const std::string &card) {
  std::vector<std::string> names;
  std::error_code e;
  // Given an error code, the iterator starts at its end when the folder cannot be opened, so the
  // list is empty and nothing is thrown.
  for (const auto &entry : fs::directory_iterator(fs::path(card) / "RODUVIDI" / "CHARTS", e)) {
    std::string ext = entry.path().extension().string();
    // Capitals let .nv2 match too. The parameter is unsigned char because std::toupper is
    // undefined for negative values other than EOF.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
    if (entry.is_regular_file() && ext == ".NV2") names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; sorting keeps the output in the same order from run to run.
  std::sort(names.begin(), names.end());
  return names;
}

// The map context of one map with the view round the position.
MAPCONTEXT2 MapAt(const MAPHEADER2 &header, const POINT &metres) {
  // The order matters: the position becomes a pixel only once header and zoom are set, the map
  // view is laid round that pixel, and the chart view comes last.
  MAPCONTEXT2 map{};
  ch2_ClearMapHeader(&map);
  ch2_ClearMapZoom(&map);
  ch2_ClearMapView(&map);
  ch2_ClearChartView(&map);
  ch2_SetMapHeader(&map, &header);
  ch2_SetAllLayersOn(&map);
  map.sVideoSize = {kWidth, kHeight};
  ch2_CalcMapZoom(&map, kPower, kWidth, kHeight);
  POINT pixel{};
  ch2_MeterToPixel(&map, &metres, &pixel);
  // Not read afterwards: iRun has already tested the position against the map's rectangle.
  BOOL inside = 0;
  ch2_CalcMapView(&map, &pixel, 0, &inside);
  ch2_CalcChartView(&map);
  return map;
}

const char *pcKind(S32 kind) { return kind == XP_SEARCH_POINTS ? "point" : kind == XP_SEARCH_AREAS ? "area" : "line"; }

// One map: the points, areas and lines found, loaded and described.
void vInspect(const ARGS &a, RESOURCECONTEXT2 *pResources, MAPCONTEXT2 *pMap, const POINT &metres, double pixelsPerMile,
              XP_OBJSLIST_CONTEXT *pList) {
  XP_INSPECTION hold;
  // pResources is null when iRun could not load the chart's texts; the language here is that of
  // the sentences.
  xp_Init(a.language, pResources, nullptr, nullptr, PL_METERS);
  for (S32 kind : {XP_SEARCH_POINTS, XP_SEARCH_AREAS, XP_SEARCH_LINES}) {
    // The list is shared by all kinds and maps, so it is reset before each search to keep earlier
    // objects out of the sentence loop below.
    xp_reset_objectinfo_list(pList);
    SEARCHCONTEXT2 &s = pList->sSearchCtx;
    s = SEARCHCONTEXT2{};
    s.sCriteria.lLongitudeCoordinates = metres.x;
    s.sCriteria.lLatitudeCoordinates = metres.y;
    // Line searches measure in screen pixels, the others in nautical miles. At 50 pixels per mile
    // a radius of 2 becomes 100, and a line found at 25 is printed as 0.500.
    s.sCriteria.fMaxDistance = kind == XP_SEARCH_LINES ? a.radius * pixelsPerMile : a.radius;
    for (SINT i = 0; i < kMaxFeatures; ++i) {
      // Set on the first call only; later calls carry on the search held in s.
      const SINT first = i == 0 ? 1 : 0;
      const ERRORCODE status = kind == XP_SEARCH_POINTS ? ch2_FindPoint(pMap, 0, &pList->sFeatureCtx, &s, first, 0, 1)
                               : kind == XP_SEARCH_AREAS
                                   ? ch2_FindArea(pMap, 0, &pList->sFeatureCtx, &s, first, 0, 1, 0)
                                   : ch2_FindLine(pMap, 0, &pList->sFeatureCtx, &s, first, 0, 1, 2);
      // Any status but CH2_OK ends this kind, so a failed search is treated like one that has run
      // out.
      if (status != CH2_OK) break;
      const U8 cls = pList->sFeatureCtx.sFeatureRecordInfo.ucS57Type;
      // The index counts from 1: 3 reads entry 2, and 0 is held at entry 0 instead of reading
      // before the table.
      const double d = s.fDistanceTable[std::max(s.iNearestIdx - 1, 0)];
      std::printf("  %s %s (%s) %.3f %s\n", pcKind(kind), ch2_GetS57CodeTextPointer(cls),
                  Utf8(xp_ch2_GetS57CodeTextShortDescription(cls)).c_str(),
                  kind == XP_SEARCH_LINES ? d / pixelsPerMile : d, "NM");
      // Must come before the next find, which reuses sFeatureCtx.
      xp_load_object_info(pMap, pList, kind);
    }
    // A group still open when the search ends is the last object.
    XP_OBJSLIST_INFO &info = pList->sObjsInfo;
    // With 3 objects finished, entry 3 is the open one; if it has lines the count becomes 4. The
    // limit is tested before the entry is read.
    if (info.iMaxLines < XP_MAX_OBJECTS && info.sObjDescr[info.iMaxLines].iMaxLines > 0) ++info.iMaxLines;
    for (SINT i = 0; i < info.iMaxLines; ++i) {
      char text[XP_TEXT_BYTES] = {0};
      BOOL abbreviated = FALSE;
      if (xp_GetNaturalLanguageString(&info.sObjDescr[i], text, &abbreviated) == CH2_OK) {
        std::printf("    %s\n", Utf8(text).c_str());
      }
    }
  }
}

// Every chart file of the card: each map that holds the position.
int iRun(const ARGS &a) {
  POINT metres{};
  if (nv_DegrToMeter(&a.position, &metres) != CH2_OK) {
    std::fprintf(stderr, "velmar-chartinfo: the position is outside the chart projection\n");
    return 2;
  }
  auto pList = std::make_unique<XP_OBJSLIST_CONTEXT>();
  int found = 0;
  for (const std::string &name : ChartFiles(a.card)) {
    // A path below the board root, not the host's own /mnt: main links mnt/mmc0 there to the card.
    const std::string path = "/mnt/mmc0/RODUVIDI/CHARTS/" + name;
    const U32 id = U_CHART_CACHE_u32OpenChartFile(DEVICE_MMC, path.c_str(), CHART_FILETYPE_NV2);
    if (id == CHART_ID_NONE) {
      std::fprintf(stderr, "velmar-chartinfo: %s cannot be opened\n", name.c_str());
      continue;
    }
    const SINT chartId = static_cast<SINT>(id);
    // A return inside the block leaves only this file and the loop goes on with the next. A
    // non-zero result is reported below.
    const int failed = U_CHART_CACHE_nRecoveryPoint([&] {
      const CHARTCONFIG2 config{chartId, TRUE, 2, {0, 0}};
      std::vector<MAPHEADER2> headers(kMaxMaps);
      MAPDIRECTORY2 directory{0, kMaxMaps, headers.data()};
      ch2_ClearMapDirectory(&directory);
      if (ch2_LoadMapDirectory(&config, &directory, nullptr) != CH2_OK) return;
      auto pResources = std::make_unique<RESOURCECONTEXT2>();
      pResources->iChartDeviceId = chartId;
      SINT languages = 0;
      // Each step runs only if the one before succeeded, and the count test guards the use of
      // sLanglist[0]. English is tried first, then the first language listed. If this fails, the
      // maps are still searched, without the chart's texts.
      bool texts = ch2_LoadLanguageDirectory(chartId, pResources.get(), &languages) == CH2_OK && languages > 0;
      texts =
          texts && (ch2_SetLanguage("EN", pResources.get()) == CH2_OK ||
                    ch2_SetLanguage(pResources->sLanguageDirectory.sLanglist[0].cLanguage, pResources.get()) == CH2_OK);
      texts = texts && ch2_LoadTextResourceTable(pResources.get()) == CH2_OK;
      for (SINT m = 0; m < directory.iNumOfMaps; ++m) {
        const MAPHEADER2 &h = headers[static_cast<size_t>(m)];
        // Zero means the rectangle holds the point.
        if (ch2_CheckPointAgainstRectInMeter(metres.x, metres.y, h.slLeftInMercatorMeters, h.slBottomInMercatorMeters,
                                             h.slRightInMercatorMeters, h.slTopInMercatorMeters) != 0) {
          continue;
        }
        MAPCONTEXT2 map = MapAt(h, metres);
        // Screen pixels per nautical mile at the position, for the lines.
        POINT east = {metres.x + 1000, metres.y}, a0{}, a1{}, p0{}, p1{};
        double miles = 0.0;
        // The ground length of a Mercator metre changes with latitude, so the scale is measured
        // here over 1,000 metres eastward.
        ch2_LinearDistance(&map, &metres, &east, 1, &miles);
        ch2_MeterToPixel(&map, &metres, &a0);
        ch2_MeterToPixel(&map, &east, &a1);
        ch2_RelativePixels(&map, &a0, &p0);
        ch2_RelativePixels(&map, &a1, &p1);
        // If those 1,000 metres are 0.5 miles and 40 pixels, the scale is 80 pixels per mile. The
        // test avoids dividing by a zero distance.
        const double pixelsPerMile = miles > 0.0 ? (p1.x - p0.x) / miles : 0.0;
        std::printf("%s map %d\n", name.c_str(), static_cast<int>(m));
        vInspect(a, texts ? pResources.get() : nullptr, &map, metres, pixelsPerMile, pList.get());
        ++found;
      }
    });
    if (failed != 0) std::fprintf(stderr, "velmar-chartinfo: %s could not be read to its end\n", name.c_str());
  }
  // Finding no map is not an error: the exit status stays 0, as it does after files that were
  // skipped.
  if (found == 0) std::printf("no map of the card holds the position\n");
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  ARGS a;
  double language = 0.0;
  // The count is tested first, so no missing argument is read; argv[5] is looked at only when
  // there are six.
  if (argc < 5 || argc > 6 || !bNumber(argv[2], &a.position.lat) || !bNumber(argv[3], &a.position.lon) ||
      !bNumber(argv[4], &a.radius) || a.radius < 0.0 || (argc == 6 && !bNumber(argv[5], &language))) {
    std::fprintf(stderr, "usage: velmar-chartinfo CARD LATITUDE LONGITUDE RADIUS [LANGUAGE]\n");
    return 2;
  }
  // A relative link target would be resolved from the link's own folder, so the card's path is
  // made absolute.
  a.card = fs::absolute(argv[1]).string();
  a.language = static_cast<U32>(language);
  if (!fs::is_directory(fs::path(a.card) / "RODUVIDI" / "CHARTS")) {
    std::fprintf(stderr, "velmar-chartinfo: %s has no RODUVIDI/CHARTS\n", argv[1]);
    return 1;
  }
  // A board root of its own whose card slot 0 is the card.
  char dir[] = "/tmp/velmar-chartinfo-XXXXXX";
  // mkdtemp writes the final name into dir, which is why it is an array and not a literal.
  if (mkdtemp(dir) == nullptr) {
    std::perror("velmar-chartinfo");
    return 1;
  }
  const std::string root = dir;
  std::error_code e;
  fs::create_directories(root + "/mnt", e);
  fs::create_directory_symlink(a.card, root + "/mnt/mmc0", e);
  // Set before the path reset and the cache start, so that both run with the new root in place.
  setenv("VELMAR_ROOT", root.c_str(), 1);
  L_PATH_vReset();
  U_CHART_CACHE_vInit();
  int result = 1;
  // The task uses a and result by reference, so main waits for it before going on. If it cannot
  // start, result stays 1.
  if (TEST_s32StartTask(kChartInfoTask, [&] { result = iRun(a); }) == 0) TEST_bWaitTaskEnded(kChartInfoTask);
  std::fflush(stdout);
  U_CHART_CACHE_vCloseAllChartFiles();
  // remove_all deletes the link to the card without following it, so the card's own files stay.
  fs::remove_all(root, e);
  return result;
}
