// Polygon clipping: rings inside, outside and across the rectangle, vertices
// on its boundary, and long rings handed to the fill in parts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "nav/u_poly.h"

namespace {

std::vector<SINT> Flat(const std::vector<POINT> &ring) {
  std::vector<SINT> v;
  for (const POINT &p : ring) {
    v.push_back(p.x);
    v.push_back(p.y);
  }
  return v;
}

TEST(UPoly, ClipsRingsToTheRectangle) {
  struct Case {
    const char *what;
    std::vector<POINT> ring, result;  // an empty result: refused, input unchanged
  };
  const std::vector<Case> cases = {
      {"inside",
       {{10, 10}, {90, 10}, {90, 90}, {10, 90}, {10, 10}},
       {{10, 10}, {90, 10}, {90, 90}, {10, 90}, {10, 10}}},
      {"inside with a repeated vertex",
       {{10, 10}, {90, 10}, {90, 10}, {90, 90}, {10, 10}},
       {{10, 10}, {90, 10}, {90, 90}, {10, 10}}},
      {"on the boundary",
       {{0, 50}, {50, 0}, {100, 50}, {50, 100}, {0, 50}},
       {{0, 50}, {50, 0}, {100, 50}, {50, 100}, {0, 50}}},
      {"wholly left", {{-50, 10}, {-20, 10}, {-20, 50}, {-50, 10}}, {}},
      {"wholly above", {{10, 150}, {90, 150}, {50, 190}, {10, 150}}, {}},
      {"across the right side",
       {{50, 50}, {150, 50}, {150, 60}, {50, 90}, {50, 50}},
       {{50, 50}, {100, 50}, {100, 75}, {50, 90}, {50, 50}}},
      {"across a corner",
       {{50, 50}, {150, 50}, {150, 150}, {50, 150}, {50, 50}},
       {{50, 50}, {100, 50}, {100, 100}, {50, 100}, {50, 50}}},
      {"starting outside",
       {{-50, 50}, {50, 50}, {50, 80}, {-50, 80}, {-50, 50}},
       {{0, 50}, {50, 50}, {50, 80}, {0, 80}, {0, 50}}},
  };
  for (const Case &c : cases) {
    std::vector<SINT> v = Flat(c.ring);
    const std::vector<SINT> before = v;
    const SINT n = U_POLY_nClip(0, 100, 100, 0, v.data(), static_cast<SINT>(c.ring.size()));
    ASSERT_EQ(n, static_cast<SINT>(c.result.size())) << c.what;
    if (c.result.empty()) {
      EXPECT_EQ(v, before) << c.what;
    } else {
      v.resize(2 * n);
      EXPECT_EQ(v, Flat(c.result)) << c.what;
    }
  }
}

TEST(UPoly, RefusesAResultLongerThanTheCallersArray) {
  // A triangle across a side gains a vertex: there is no room to write it.
  std::vector<SINT> v = Flat({{50, 50}, {150, 50}, {50, 90}, {50, 50}});
  const std::vector<SINT> before = v;
  EXPECT_EQ(U_POLY_nClip(0, 100, 100, 0, v.data(), 4), 0);
  EXPECT_EQ(v, before);
  EXPECT_EQ(U_POLY_nClip(0, 100, 100, 0, v.data(), 1), 0);
  EXPECT_EQ(U_POLY_nClip(0, 100, 100, 0, nullptr, 4), 0);
}

TEST(UPoly, StagesCanBeDrivenOneByOne) {
  POLY_CLIP_CONTEXT ctx{};
  ctx.nLeft = 0;
  ctx.nRight = 100;
  ctx.nTop = 100;
  ctx.nBottom = 0;
  ctx.nXPrevTop = ctx.nXPrevBottom = 50;
  ctx.nYPrevTop = ctx.nYPrevBottom = 50;
  U_POLY_vClipTop(&ctx, 50, 150);  // leaves through the top: the crossing only
  ASSERT_EQ(ctx.vlResult.count, 1);
  EXPECT_EQ(ctx.vlResult.point[0].x, 50);
  EXPECT_EQ(ctx.vlResult.point[0].y, 100);
  ctx.nXPrevRight = 50;
  ctx.nYPrevRight = 150;
  U_POLY_vLastClipRight(&ctx, 150, 150);  // the last vertex ends clamped on the corner
  EXPECT_EQ(ctx.vlResult.point[ctx.vlResult.count - 1].x, 100);
  EXPECT_EQ(ctx.vlResult.point[ctx.vlResult.count - 1].y, 100);
}

struct Fill {
  std::unique_ptr<GL_POLYFILL> fill = std::make_unique<GL_POLYFILL>();
  std::vector<U32> mask = std::vector<U32>(200 * 200);
  Fill() {
    gr_PolyFillInit(fill.get(), 200, 200, mask.data());
    gr_PolyFillStart(fill.get(), nullptr, 1);
  }
};

// A long ring inside the screen box reaches the fill whole: parts of 128
// vertices that share their ends give the same edges as the ring itself.
TEST(UPoly, LongRingsReachTheFillInParts) {
  std::vector<POINT> ring;
  for (int i = 0; i < 300; ++i) {
    const double a = 2 * M_PI * i / 300;
    ring.push_back({static_cast<S32>(100 + 80 * std::cos(a)), static_cast<S32>(100 + 80 * std::sin(a))});
  }
  ring.push_back(ring.front());
  Fill direct, clipped;
  ASSERT_EQ(gr_PolyFillAddVertices(direct.fill.get(), ring.data(), static_cast<S32>(ring.size())), GR_OK);
  std::vector<SINT> v = Flat(ring);
  EXPECT_EQ(U_POLY_eClipSegment(clipped.fill.get(), v.data(), static_cast<SINT>(ring.size())), GR_OK);
  ASSERT_GT(direct.fill->gtblnoedges, 200);
  EXPECT_EQ(clipped.fill->gtblnoedges, direct.fill->gtblnoedges);

  // Far outside on one side: nothing reaches the fill.
  Fill outside;
  std::vector<SINT> far = Flat({{-5000, 10}, {-4000, 10}, {-4000, 90}, {-5000, 10}});
  EXPECT_EQ(U_POLY_eClipSegment(outside.fill.get(), far.data(), 4), GR_OK);
  EXPECT_EQ(outside.fill->gtblnoedges, 0);
  // Vertices far beyond the box are clipped to it before the fill sees them.
  Fill across;
  std::vector<SINT> big = Flat({{-100000, -100000}, {100000, -100000}, {0, 100000}, {-100000, -100000}});
  EXPECT_EQ(U_POLY_eClipSegment(across.fill.get(), big.data(), 4), GR_OK);
  EXPECT_GT(across.fill->gtblnoedges, 0);
}

// An area running past every side of the screen covers every pixel of it,
// the last column and the bottom row too.
TEST(UPoly, AnAreaPastTheScreenCoversItsLastColumnAndRow) {
  Fill across;
  std::vector<SINT> big = Flat({{-50, -50}, {400, -50}, {400, 400}, {-50, 400}, {-50, -50}});
  ASSERT_EQ(U_POLY_eClipSegment(across.fill.get(), big.data(), 5), GR_OK);
  ASSERT_EQ(gr_PolyFillProcess(across.fill.get(), nullptr), GR_OK);
  const GL_BOUNDINGBOX &covered = across.fill->polyctx.clipbox;
  EXPECT_EQ(covered.xmin, 0);
  EXPECT_EQ(covered.ymin, 0);
  EXPECT_EQ(covered.xmax, 199);
  EXPECT_EQ(covered.ymax, 199);
}

}  // namespace
