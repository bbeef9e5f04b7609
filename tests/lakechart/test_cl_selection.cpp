// The contour selection drawn by a render of the bowl lake: the 15-ft ring
// picked north-east of the centre, armed as the two-colour picture, shows in
// the two colours, each on the half of the ring its direction walks from the
// pick; armed as the highlight of a traced track, it shows in the highlight's
// colour; unarmed, the ring stays as charted.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "bowl_render.h"
#include "lakechart/cl_geo.h"
#include "lakechart/cl_korvel.h"
#include "lakechart/shm_korvel.h"

namespace {

// Palette entries (blue, green, red, spare) as the selection takes them, and
// the same colours as the render's pixels (red + green x 256 + blue x 65,536).
constexpr U32 kOrange = 82u | 124u << 8 | 255u << 16, kCyan = 255u | 255u << 8;
constexpr U32 kOrangePixel = 255u | 124u << 8 | 82u << 16, kCyanPixel = 255u << 8 | 255u << 16;
constexpr double kScale = 5.0;  // metres a pixel: the whole lake in the picture
constexpr double kPickDegrees = 30.0;

class ClSelection : public BowlRender {
 protected:
  // The 15-ft ring picked 6 m outside it, kPickDegrees round from east; the
  // direction (0 or 1) that walks anticlockwise from there.
  ContourSelection *PickRing(int *anticlockwise) {
    const double a = kPickDegrees * M_PI / 180, r = bowl::RingRadius(15) + 6;
    DPOINT at = {bowl::kCentreX + r * std::cos(a), bowl::kCentreY + r * std::sin(a)};
    ConvertUTMtoLatLon(&at, 15, 1);
    char text[32] = {};
    S32 depth = 0, azimuth[2] = {}, deeper[2] = {}, user[2] = {};
    if (h_ == nullptr) h_ = ClCreateInstance(root_.c_str());
    ContourSelection *sel = ClSHMPilotInit(h_, at.y, at.x, 20, 300, 10, text, &depth, azimuth, deeper, user);
    const double tangent = kPickDegrees + 90;
    *anticlockwise = std::fabs(std::remainder(azimuth[0] - tangent, 360.0)) < 20 ? 0 : 1;
    return sel;
  }
  // The ring picked, armed as the two-colour picture in the colours given
  // and rendered; null (with a failure) when it was not.
  ContourSelection *Pictured(U32 colour1, U32 colour2, int *anticlockwise) {
    ContourSelection *sel = PickRing(anticlockwise);
    EXPECT_NE(sel, nullptr);
    if (sel == nullptr) return nullptr;
    SHMKorvelEnableSelectionImage(sel, colour1, colour2, 1, 0);
    EXPECT_EQ(Render(kScale), clError_Success);
    return sel;
  }
  // Pixels of a colour by where they lie round the centre: on the ring
  // (within 3 pixels of its radius) from the first angle anticlockwise to
  // the second (degrees from east, at most a whole turn on), on the ring
  // elsewhere, and off the ring.
  struct Where {
    int inside = 0, outside = 0, offRing = 0;
  };
  Where Count(U32 colour, double from, double to) const {
    Where w;
    const double ring = bowl::RingRadius(15) / scale_;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        if (pixels_[static_cast<size_t>(y * kW + x)] != colour) continue;
        const double dx = x + 0.5 - kW / 2.0, dy = kH / 2.0 - (y + 0.5);
        if (std::fabs(std::hypot(dx, dy) - ring) > 3) {
          ++w.offRing;
          continue;
        }
        const double a = std::fmod(std::atan2(dy, dx) * 180 / M_PI - from + 720, 360.0);
        (a < to - from ? w.inside : w.outside) += 1;
      }
    return w;
  }
};

TEST_F(ClSelection, TheTwoColourPictureSplitsTheRingAtThePick) {
  int ccw = 0;
  ContourSelection *sel = Pictured(kOrange, kCyan, &ccw);
  ASSERT_NE(sel, nullptr);
  // Direction 1 paints orange, direction 2 cyan, each on the half of the
  // ring it walks from the pick (the split points themselves left aside).
  const U32 colours[2] = {kOrangePixel, kCyanPixel};
  const U32 anticlockwise = colours[ccw], clockwise = colours[1 - ccw];
  const double pick = kPickDegrees;
  for (const auto &[colour, from] : {std::pair{anticlockwise, pick}, std::pair{clockwise, pick + 180}}) {
    const Where own = Count(colour, from + 10, from + 170), other = Count(colour, from + 190, from + 350);
    EXPECT_GT(own.inside, 400) << std::hex << colour << " on its half";
    EXPECT_EQ(other.inside, 0) << std::hex << colour << " on the other half";
    EXPECT_EQ(own.offRing, 0) << std::hex << colour << " off the ring";
  }
  SHMKorvelClear(sel);
}

// Once a direction is chosen, the track traced round the ring, armed as the
// highlight in place of the picture, shows the whole ring in the highlight's
// colour and nothing of the picture; disarmed, nothing of either shows.
TEST_F(ClSelection, TheHighlightOfAFollowedContourReplacesThePicture) {
  int ccw = 0;
  ContourSelection *sel = Pictured(kCyan, kCyan, &ccw);
  ASSERT_NE(sel, nullptr);
  ASSERT_GT(Count(kCyanPixel, 0, 360).inside, 900);
  auto *track = static_cast<ContourSelection *>(SHMKorvelRequestTrack(sel, 1, 0, 0, 0, 0, 0, 15, 0, 1));
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(IsFTCTrackContinuous(track), 1);
  SHMKorvelEnableSelectedContourHighlight(track, kOrange, 1);
  SHMKorvelClear(sel);
  ASSERT_EQ(Render(kScale), clError_Success);
  const Where all = Count(kOrangePixel, 0, 360);
  EXPECT_GT(all.inside, 900) << "the ring in the highlight's colour";
  EXPECT_EQ(all.offRing, 0);
  EXPECT_EQ(Count(kCyanPixel, 0, 360).inside, 0) << "the picture is gone";

  SHMKorvelEnableSelectedContourHighlight(nullptr, 0, 0);
  ASSERT_EQ(Render(kScale), clError_Success);
  EXPECT_EQ(Count(kOrangePixel, 0, 360).inside, 0) << "no highlight once disarmed";
  SHMKorvelClear(track);
}

}  // namespace
