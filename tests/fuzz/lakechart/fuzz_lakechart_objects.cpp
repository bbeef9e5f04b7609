// A card's object files from outside: one of the point file, the lake-name
// file, the text file, the type list, the depth symbol list and the contour
// labels of a small generated card replaced by the input or overwritten by it
// in place; then the points and names enumerated around the lake, the cursor
// page's texts read, the type names looked up, the contour-label cells of a
// window walked and renders finished with what the files hold. Every text ends inside its buffer,
// nothing resets the unit, and closing gives every heap byte back.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_lake_input.h"
#include "lakechart/cl_chart.h"
#include "lakechart/cl_files.h"
#include "lakechart/cl_image.h"
#include "lakechart/cl_malloc.h"
#include "lakechart/cl_objects.h"
#include "fuzz_scratch.h"
#include "lakegen.h"

namespace {

const char *const kFiles[] = {"mnpnts.bin", "mnlnames.bin", "mntext.bin", "mnobjlst.txt", "symls2.bin", "mnctextA.bin"};
constexpr size_t kFileCount = sizeof kFiles / sizeof kFiles[0];

struct Card {
  Card() {
    sample = lakegen::Sample();
    if (!lakegen::Write(root, sample)) std::abort();
    const lakegen::Grid &g = sample.grids.back();
    centre = {g.minX + g.cellWidth / 2, g.minY + g.cellHeight / 2};
    const int16_t mid = 5000;
    lakegen::Bytes points, names;
    for (const lakegen::Bytes &r : {lakegen::PointRecord(1, 5, 0, mid, mid, "Dock"),
                                    lakegen::PointRecord(2, 7, 2, mid, mid, ""), lakegen::PointRecord(3, 9, 1, mid, mid, ""),
                                    lakegen::PointRecord(4, -3, 0, mid, mid, "12")})
      points.insert(points.end(), r.begin(), r.end());
    for (const lakegen::Bytes &r : {lakegen::NameRecord(90, 2, mid, mid, "17", "Lake"),
                                    lakegen::NameRecord(9, 1, mid, mid, "", "Town")})
      names.insert(names.end(), r.begin(), r.end());
    const std::string text = "Brush\tpile", types = "|5,Marina\r|9,Stump\r";
    const lakegen::Bytes symbols = {0, 0, 1, 0, 5, 0, 10, 0, 10, 0, 0, 0};
    // Two contour labels, "10" and "2" marked unfiltered, and the sub-file bounds over the grid.
    lakegen::Bytes labels;
    for (const char c : {'1', '0', '2', '!'}) {
      const int16_t fields[6] = {static_cast<int16_t>(c == '1' || c == '2' ? 0 : 1), static_cast<int16_t>(c), mid, mid,
                                 450, 18};
      for (int16_t v : fields) {
        labels.push_back(static_cast<uint8_t>(v & 0xFF));
        labels.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
      }
    }
    lakegen::Bytes contours = lakegen::CellIndexFile({{0, labels}, {1, labels}}, g.id, 2, 1);
    contours.insert(contours.end(), kImageTrailerBytes, 0);
    if (!lakegen::WriteFile(root + "Shoalmap/mnctextX.bin", lakegen::BoundsFile({{g.minX, g.minY, g.maxX, g.maxY}})))
      std::abort();
    originals = {lakegen::CellIndexFile({{0, points}, {1, points}}, g.id, 2, 1),
                 lakegen::CellIndexFile({{0, names}}, g.id, 2, 1),
                 lakegen::CellIndexFile({{2, lakegen::Bytes(text.begin(), text.end())}}, 0, 2, 1),
                 lakegen::Bytes(types.begin(), types.end()), symbols, contours};
    for (size_t i = 0; i < originals.size(); ++i) Put(i, originals[i]);
    heap.assign((8u << 20) / 8, 0);
    if (ClSetHeap(heap.data(), 8u << 20) != 1) std::abort();
    full = ClFreeMemorySize();
  }
  void Put(size_t which, const lakegen::Bytes &bytes) const {
    if (!lakegen::WriteFile(root + "Shoalmap/" + kFiles[which], bytes)) std::abort();
  }
  FuzzScratch scratch{"lake-objects"};  // removed with the struct at the end of the run
  const std::string &root = scratch.path;
  lakegen::DataSet sample;
  CL_POINT centre;
  std::array<lakegen::Bytes, kFileCount> originals;
  std::vector<uint64_t> heap;
  long full;
};

void Walk(const Card &card, S32 type) {
  ObjectEnum *e = nullptr;
  if (!SHMBeginEnumObjects(card.centre.x, card.centre.y, 2000, 1, type, &e)) return;
  LakeObject *o = nullptr;
  for (int n = 0; n < 10000 && (type == 11 || type == 12 ? SHMEnumNextName(e, &o) : SHMEnumNextObject(e, &o)); ++n) {
    if (o->textLength < 0 || std::strlen(o->text) != static_cast<size_t>(o->textLength)) std::abort();
    cl_free(o);
  }
  SHMEndEnumObjects(e);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static Card card;
  if (size < 2) return 0;
  const size_t which = data[0] % kFileCount;
  card.Put(which, FuzzedFile(card.originals[which], data, size));
  if (SHMToVCInit((card.root + "Shoalmap/").c_str(), nullptr) != 0) {
    WantExtendedText = data[0] & 8 ? 1 : 0;
    MaxDepthLayer = data[0] & 16 ? NumGrids : 0;
    for (S32 type : {3, 4, -3, 11, 12, 13}) Walk(card, type);
    ObjectTextEnum *t = nullptr;
    if (SHMBeginEnumObjectsText(card.centre.x, card.centre.y, 50, data[0] & 32 ? 0.0 : 1.0, &t)) {
      char text[40];
      const int limit = 1 + data[1] % 39;
      for (int n = 0; n < 10000 && SHMEnumNextObjectText(t, text, limit); ++n)
        if (std::strlen(text) > static_cast<size_t>(limit)) std::abort();
      SHMEndEnumObjectsText(t);
    }
    char name[8];
    for (S32 type : {5, 9, 12})
      if (SHMGetObjectNameFromID(type, name, 7) && std::strlen(name) > 7) std::abort();
    ContourTextCursor cursor{};
    if (GetSHMCTextInit(200, 200, card.centre.x, card.centre.y, 1 + data[1] % 8, &cursor, 'A')) {
      for (int n = 0; n < 10000; ++n) {
        ContourTextTile *t = GetSHMCTextTile(&cursor);
        if (t == nullptr) break;
        if (t->count < 0 || t->letter != 'A') std::abort();
        ContourTextRecord r;
        for (S32 i = 0; i < t->count; ++i) DecodeTextRec(&r, t->records + static_cast<size_t>(i) * kContourTextBytes);
        cl_free(t);
      }
      GetSHMCTextTerminate();
    }
    ClearTileCache();
    SHMToVCClose();
  }
  // Renders finished with the labels, symbols and names around the lake, at a
  // depth scale and at a name scale.
  if (ClInstanceHandle h = ClCreateInstance(card.root.c_str())) {
    double latitude = 0, longitude = 0;
    UTMtoLL(kWgs84, card.centre.y, card.centre.x, card.sample.setup.zone, 1, &latitude, &longitude);
    std::vector<U8> pixels(64 * 48);
    ClBitmap target{64, 48, pixels.data()};
    for (double scale : {1.0, 16.0}) {
      ClRenderChartParams p{};
      p.dblLatitude = latitude;
      p.dblLongitude = longitude;
      p.dblScale = scale;
      p.bIsNorthUp = data[1] & 1;
      p.iHeadingRotation = data[1];
      p.iWantContourLines = 1;
      (void)ClRenderChart(h, &p, &target, nullptr, nullptr);
    }
    ClearTileCache();
    ClDestroyInstance(h);
  }
  if (ClFreeMemorySize() != card.full) std::abort();
  card.Put(which, card.originals[which]);
  return 0;
}
