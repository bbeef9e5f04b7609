// The debug overlay of a render over the bowl lake: with the debug flag on,
// eight lines of red text with a white halo 30 pixels apart around the
// centre, and counters that read sensibly (reads, opens, tiles, the
// first-render mark, the abort counts); with the flag off no red at all;
// the level offset -1 turns the flag on only where the tunables allow it.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bowl_render.h"
#include "lakechart/cl_debug.h"
#include "lakechart/cl_files.h"
#include "lakechart/cl_objects.h"
#include "lakechart/cl_text.h"

namespace {

constexpr U32 kRed = 164;  // red 164, no green or blue

class ClDebugOverlay : public BowlRender {
 protected:
  void TearDown() override {
    Dbug = 0;
    AllowDbug = 0;
    BowlRender::TearDown();
  }
  // One point object (a small blue symbol) south-west of the centre, so
  // that the finishing has an item to ask the callback after.
  void PointObject() {
    ASSERT_TRUE(lakegen::WriteFile(Folder() + "mn7.bmp", lakeart::SolidBmp(6, 0, 0, 255)));
    const double X = bowl::kCentreX - 300, Y = bowl::kCentreY - 200;
    const double west = bowl::kCentreX - bowl::kCell, south = bowl::kCentreY - bowl::kCell;
    const int col = static_cast<int>((X - west) / bowl::kCell), row = static_cast<int>((Y - south) / bowl::kCell);
    const double x = (X - west - col * bowl::kCell) / bowl::kCell * 10000;
    const double y = (Y - south - row * bowl::kCell) / bowl::kCell * 10000;
    std::map<int32_t, lakegen::Bytes> cells;
    cells[col + row * 2] = lakegen::PointRecord(1, 7, 0, static_cast<int16_t>(x), static_cast<int16_t>(y), "");
    ASSERT_TRUE(lakegen::WriteFile(Folder() + "mnpnts.bin", lakegen::CellIndexFile(cells, 5)));
  }
  ClError Render(ClAbortCallback abort = nullptr, void *user = nullptr, int levelOffset = 0) {
    return BowlRender::Render(2.0, abort, user, levelOffset);
  }
  // Red pixels per row, from the top.
  std::vector<int> RedRows() const {
    std::vector<int> rows(kH, 0);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) rows[static_cast<size_t>(y)] += pixels_[static_cast<size_t>(y * kW + x)] == kRed;
    return rows;
  }
  // For a person to look at: the picture as a PPM file where VELMAR_LAKE_PICTURE names one.
  void Keep() const {
    const char *path = std::getenv("VELMAR_LAKE_PICTURE");
    if (path == nullptr || *path == '\0') return;
    FILE *f = std::fopen(path, "wb");
    if (f == nullptr) return;
    std::fprintf(f, "P6\n%d %d\n255\n", kW, kH);
    for (U32 p : pixels_) {
      const unsigned char rgb[3] = {static_cast<unsigned char>(p & 0xFF), static_cast<unsigned char>((p >> 8) & 0xFF),
                                    static_cast<unsigned char>((p >> 16) & 0xFF)};
      std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
  }

};

// The eight lines lie at the centre's row less 120, 90 ... -90 pixels (one
// metre per pixel of the working scale), each a band of red ink; the
// counters show the work of the render.
TEST_F(ClDebugOverlay, TheCountersAreWrittenInRedAroundTheCentre) {
  Dbug = 1;
  const U32 callsBefore = ClRender.converterCalls;
  ASSERT_EQ(Render(), clError_Success);
  Keep();
  const std::vector<int> rows = RedRows();
  int total = 0;
  for (int i = 0; i < 8; ++i) {
    const int centre = kH / 2 - (120 - 30 * i);
    int band = 0;
    for (int y = centre - 8; y <= centre + 8; ++y) band += rows[static_cast<size_t>(y)];
    EXPECT_GT(band, 20) << "line " << i << " at row " << centre;
    total += band;
  }
  int all = 0;
  for (int r : rows) all += r;
  EXPECT_EQ(all, total) << "no red beyond the eight lines";
  // The halo: white pixels right beside red ones.
  int halo = 0;
  for (int y = 1; y < kH - 1; ++y)
    for (int x = 1; x < kW - 1; ++x)
      if (pixels_[static_cast<size_t>(y * kW + x)] == kRed && pixels_[static_cast<size_t>(y * kW + x - 1)] == 0xFFFFFF)
        ++halo;
  EXPECT_GT(halo, 0);

  EXPECT_GT(ClIo.opens, 0u);
  EXPECT_GT(ClIo.reads, 0u);
  EXPECT_GT(ClIo.requestedBytes, 0u);
  EXPECT_GT(ClIo.bytesFromFiles, 0u);
  EXPECT_GT(ClIo.siteReads[3], 0u) << "the tiles' read site";
  EXPECT_GT(ClRender.tilesDrawn, 0u);
  EXPECT_EQ(ClRender.converterCalls, callsBefore + 1);
  EXPECT_NE(ClRender.gridInUse, -1);
  int slots[5];
  ASSERT_GT(SlowestReadSlots(slots, 5), 0);
  EXPECT_STRNE(ReadSlotName(slots[0]), "");
}

// Without the debug flag nothing red is drawn, yet the counts are kept.
TEST_F(ClDebugOverlay, WithoutTheFlagNoRedIsDrawn) {
  ASSERT_EQ(Render(), clError_Success);
  for (int r : RedRows()) ASSERT_EQ(r, 0);
  EXPECT_GT(ClIo.reads, 0u);
  EXPECT_GT(ClRender.tilesDrawn, 0u);
  EXPECT_EQ(ClIo.readTime, 0u) << "no clock is read while debugging is off";
}

// The first-render mark is set by opening a data set and cleared by the
// first render that is finished, not by one stopped in its tiles.
TEST_F(ClDebugOverlay, TheFirstRenderMarkLastsUntilTheFirstFinishedRender) {
  Dbug = 1;
  h_ = ClCreateInstance(root_.c_str());
  ASSERT_NE(h_, nullptr);
  EXPECT_EQ(FirstRenderAfterOpen, 1);
  Stops now;
  now.after = 0;
  ASSERT_EQ(Render(StopAfter, &now), clError_ChartRenderAbort);
  EXPECT_EQ(FirstRenderAfterOpen, 1);
  ASSERT_EQ(Render(), clError_Success);
  EXPECT_EQ(FirstRenderAfterOpen, 0);
  ASSERT_EQ(Render(), clError_Success);
  EXPECT_EQ(FirstRenderAfterOpen, 0);
  ClDestroyInstance(h_);
  h_ = nullptr;
  ASSERT_EQ(Render(), clError_Success);  // a new instance opens the data set again
  EXPECT_EQ(FirstRenderAfterOpen, 0);
}

// Aborts are counted where they happen: in the converter's tiles, or in
// the finishing.
TEST_F(ClDebugOverlay, AbortsAreCountedWhereTheyHappen) {
  Dbug = 1;
  PointObject();
  Stops tiles;
  ASSERT_EQ(Render(StopAfter, &tiles), clError_Success);
  const U32 converter = ClRender.converterAborts, post = ClRender.postAborts;
  ASSERT_GT(ClRender.tilesDrawn, 0u);
  const int tileCalls = static_cast<int>(ClRender.tilesDrawn);
  ASSERT_GT(tiles.calls, tileCalls) << "the finishing asks after the symbol";

  Stops inTiles;
  inTiles.after = 0;
  ASSERT_EQ(Render(StopAfter, &inTiles), clError_ChartRenderAbort);
  EXPECT_EQ(ClRender.converterAborts, converter + 1);
  EXPECT_EQ(ClRender.postAborts, post);

  Stops inFinish;
  inFinish.after = tileCalls;
  ASSERT_EQ(Render(StopAfter, &inFinish), clError_ChartRenderAbort);
  EXPECT_EQ(ClRender.converterAborts, converter + 1);
  EXPECT_EQ(ClRender.postAborts, post + 1);
  int red = 0;
  for (int r : RedRows()) red += r;
  EXPECT_GT(red, 0) << "a stopped finishing still shows its counters";
}

// The level offset -1 turns debugging on where the tunables allow it, and it stays on.
TEST_F(ClDebugOverlay, TheLevelOffsetMinusOneTurnsDebuggingOnWhereAllowed) {
  ASSERT_EQ(Render(nullptr, nullptr, -1), clError_Success);
  EXPECT_EQ(Dbug, 0) << "not allowed by default";
  for (int r : RedRows()) ASSERT_EQ(r, 0);
  ClDestroyInstance(h_);
  h_ = nullptr;
  WriteText("VCParm.txt", "DBUG=1\n");
  ASSERT_EQ(Render(nullptr, nullptr, -1), clError_Success);
  EXPECT_EQ(Dbug, 1);
  ASSERT_EQ(Render(), clError_Success);
  EXPECT_EQ(Dbug, 1) << "it stays on";
  int red = 0;
  for (int r : RedRows()) red += r;
  EXPECT_GT(red, 0);
}

}  // namespace
