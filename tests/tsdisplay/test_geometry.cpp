// Transform, clip codes, projection, the ground at a screen row or column,
// and clipped software lines.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <utility>

#include "ts_context.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Every pixel of the frame that is not 0.
Pixels Drawn(const TsContext &c) {
  Pixels out;
  for (int y = 0; y < TS_FRAME_HEIGHT; ++y) {
    for (int x = 0; x < TS_FRAME_WIDTH; ++x) {
      if (c.Pixel(x, y) != 0) out.insert({x, y});
    }
  }
  return out;
}

// With the identity as Combine, a vertex-array point (x, y, z) lands at clip
// (32x, -32z, 32y) with w = 1.0.
void Identity(TsContext &c) { tsMatrix_Identity(&c.d->Combine); }

struct Buffers {
  tsTVertex t[8] = {};
  tsVertex s[8] = {};
};

// Draws one segment between two screen positions (16.16) that need no clipping.
Pixels Segment(i32 x1, i32 y1, i32 x2, i32 y2) {
  TsContext c;
  Buffers b;
  tsDisplay_SetVertexBuffers(c.d.get(), b.t, b.s, 8);
  b.s[0].x = x1, b.s[0].y = y1, b.s[1].x = x2, b.s[1].y = y2;
  tsDisplay_SetColor(c.d.get(), 0x1F07E0);  // the low 16 bits draw
  const i32 strip[] = {0, 1};
  tsDisplay_DrawLineStrip(c.d.get(), 1, strip);
  for (const auto &[x, y] : Drawn(c)) {
    EXPECT_EQ(c.Pixel(x, y), 0x07E0);
  }
  return Drawn(c);
}

constexpr i32 Px(int v) { return v << 16; }

}  // namespace

TEST(TsGeometry, TheViewSetUpProjectsTheGroundAsTheViewSeesIt) {
  TsContext c;
  c.ViewSetUp();
  i32 sx = 0, sy = 0;
  ASSERT_EQ(tsDisplay_ProjectPoint(c.d.get(), 0, 0, 0, &sx, &sy), 1);
  EXPECT_EQ(sx, 513);  // the view centre's column
  EXPECT_EQ(sy, 288);
  ASSERT_EQ(tsDisplay_ProjectPoint(c.d.get(), 300 * kMetre, 1000 * kMetre, 0, &sx, &sy), 1);
  EXPECT_EQ(sx, 624);
  EXPECT_EQ(sy, 123);

  // The ground seen at rows 94 and 479 and at both edges of row 94.
  i32 far = 0, near = 0, left = 0, right = 0;
  tsDisplay_CalcZ(c.d.get(), 94, 0, 0, &far);
  tsDisplay_CalcZ(c.d.get(), 479, 0, 0, &near);
  tsDisplay_CalcX(c.d.get(), 0, &left, 0, far);
  tsDisplay_CalcX(c.d.get(), 799, &right, 0, far);
  EXPECT_NEAR(far / double(kMetre), 1363.6, 0.05);
  EXPECT_NEAR(near / double(kMetre), -422.2, 0.05);
  EXPECT_NEAR(left / double(kMetre), -1616.1, 0.05);
  EXPECT_NEAR(right / double(kMetre), 901.0, 0.1);
  // And back: the far point lies on row 94.
  ASSERT_EQ(tsDisplay_ProjectPoint(c.d.get(), 0, far, 0, &sx, &sy), 1);
  EXPECT_EQ(sy, 94);

  // The view's clip checks of ground points: ahead, off to the right, behind.
  EXPECT_EQ(tsDisplay_ClipCheck(c.d.get(), 0, 500 * kMetre, 0, 127), 1);
  EXPECT_EQ(tsDisplay_ClipCheck(c.d.get(), 5000 * kMetre, 500 * kMetre, 0, 8), 0);
  EXPECT_EQ(tsDisplay_ClipCheck(c.d.get(), 5000 * kMetre, 500 * kMetre, 0, 4), 1);
  EXPECT_EQ(tsDisplay_ClipCheck(c.d.get(), 0, -3000 * kMetre, 0, 18), 0);
}

// A row or column on the horizon has no ground point: no division, the far
// limit is the answer.
TEST(TsGeometry, TheGroundAtTheHorizonIsTheFarLimit) {
  TsContext c;
  Identity(c);  // no perspective: every row of CalcZ lies on the horizon
  i32 z = 0;
  tsDisplay_CalcZ(c.d.get(), 0, 0, 0, &z);
  EXPECT_EQ(z, INT32_MAX);
  tsDisplay_CalcZ(c.d.get(), 479, 0, 0, &z);
  EXPECT_EQ(z, INT32_MIN);
  c.d->Combine = tsMatrix{};
  i32 x = 0;
  tsDisplay_CalcX(c.d.get(), 100, &x, 0, 0);
  EXPECT_EQ(x, INT32_MAX);
}

TEST(TsGeometry, ClipCodesCountOnlyWhatLiesStrictlyOutside) {
  struct Case {
    i32 x, y, z;  // vertex-array units: 2,048 is 1.0
    i32 code;
  };
  const Case cases[] = {
      {2048, 0, 0, 0},     {2049, 0, 0, 8},  {-2049, 0, 0, 4},   {-2048, 2048, -2048, 0},
      {0, 0, 2049, 1},     {0, 0, -2049, 2}, {0, -1, 0, 16},     {0, 2049, 0, 32},
      {4096, -1, 4096, 8 + 1 + 16},
  };
  TsContext c;
  Identity(c);
  c.d->RenderMode = tsRM_FULL;
  Buffers b;
  tsDisplay_SetVertexBuffers(c.d.get(), b.t, b.s, 8);
  for (const Case &k : cases) {
    i32 v[3] = {k.x, k.y, k.z};
    tsDisplay_VertexPointer(c.d.get(), 3, 0, 0, v);
    EXPECT_EQ(tsDisplay_ProcessVertices(c.d.get(), 0, 1), k.code == 0 ? 1 : 0);
    EXPECT_EQ(b.t[0].clip, k.code) << k.x << "," << k.y << "," << k.z;
    const i32 mask = k.code == 0 ? 127 : k.code;
    EXPECT_EQ(tsDisplay_ClipCheck(c.d.get(), k.x * 32, k.y * 32, k.z * 32, static_cast<u32>(mask)), k.code == 0 ? 1 : 0);
  }
}

TEST(TsGeometry, VerticesProjectToTheScreenWithTheirTextureUpsideDown) {
  TsContext c;
  Identity(c);
  Buffers b;
  tsDisplay_SetVertexBuffers(c.d.get(), b.t, b.s, 8);
  // Vertex 1 is the one processed, at clip (0.5, -0.25, 0.5).
  i32 v[] = {99, 99, 99, 1024, 1024, 512};
  i32 tc[] = {0, 0, 0x4000, 0x1000};
  tsDisplay_VertexPointer(c.d.get(), 3, 0, 0, v);
  tsDisplay_TexCoordPointer(c.d.get(), 2, 0, 0, tc);
  c.d->RenderMode = tsRM_FULL;
  EXPECT_EQ(tsDisplay_ProcessVertices(c.d.get(), 1, 2), 1);
  EXPECT_EQ(b.t[0].x, 0x8000);
  EXPECT_EQ(b.t[0].y, -0x4000);
  EXPECT_EQ(b.t[0].z, 0x8000);
  EXPECT_EQ(b.t[0].w, 0x10000);
  EXPECT_EQ(b.s[0].x, Px(600));
  EXPECT_EQ(b.s[0].y, Px(180));
  EXPECT_EQ(b.s[0].w, 0x10000);
  EXPECT_EQ(b.s[0].iw, 0x10000);
  EXPECT_EQ(b.t[0].u, 0x4000);
  EXPECT_EQ(b.s[0].v, 0xFFFF - 0x1000);
  // Flat: the third coordinate has no effect.
  c.d->RenderMode = tsRM_FLAT;
  EXPECT_EQ(tsDisplay_ProcessVertices(c.d.get(), 1, 2), 1);
  EXPECT_EQ(b.t[0].y, 0);
  v[5] = -70000;
  EXPECT_EQ(tsDisplay_ProcessVertices(c.d.get(), 1, 2), 1);
  EXPECT_EQ(b.t[0].y, 0);
  EXPECT_EQ(b.s[0].y, Px(240));

  // w = 0 marks the vertex 64 alone; nothing to process grows nothing.
  c.d->Combine.m[3][3] = 0;
  EXPECT_EQ(tsDisplay_ProcessVertices(c.d.get(), 1, 2), 0);
  EXPECT_EQ(b.t[0].clip, 64);
  EXPECT_EQ(b.s[0].x, 0);
  EXPECT_EQ(tsDisplay_ProcessVertices(c.d.get(), 2, 2), 0);
  EXPECT_EQ(c.d->TVerts, b.t);
  i32 sx = 0, sy = 0;
  EXPECT_EQ(tsDisplay_ProjectPoint(c.d.get(), 0, 0, 0, &sx, &sy), 0);
  EXPECT_EQ(tsDisplay_ClipCheck(c.d.get(), 0, 0, 0, 0), 0);
}

// A caller's static work buffers are replaced, never handed to the allocator;
// the renderer's own are given back when they grow again.
TEST(TsGeometry, GrowingWorkBuffersFreesOnlyWhatTheRendererAllocated) {
  TsContext c;
  Identity(c);
  Buffers b;
  tsDisplay_SetVertexBuffers(c.d.get(), b.t, b.s, 2);
  i32 v[15] = {};
  tsDisplay_VertexPointer(c.d.get(), 3, 0, 0, v);
  testing::internal::CaptureStdout();
  EXPECT_EQ(tsDisplay_ProcessVertices(c.d.get(), 0, 3), 1);
  tsTVertex *first = c.d->TVerts;
  EXPECT_NE(first, b.t);
  EXPECT_NE(c.d->SVerts, b.s);
  EXPECT_EQ(c.d->TVertCount, 3);
  EXPECT_EQ(c.d->SVertCount, 3);
  EXPECT_EQ(tsDisplay_ProcessVertices(c.d.get(), 0, 5), 1);
  EXPECT_EQ(c.d->TVertCount, 5);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(log.find("no allocated block"), std::string::npos) << log;
}

TEST(TsGeometry, AFarAwayPointProjectsOntoTheViewportBorder) {
  TsContext c;
  Identity(c);
  i32 sx = 0, sy = 0;
  ASSERT_EQ(tsDisplay_ProjectPoint(c.d.get(), 10 << 16, 0, -(3 << 16), &sx, &sy), 1);
  EXPECT_EQ(sx, 800);  // clip x 10.0 held at w
  EXPECT_EQ(sy, 480);  // clip y 3.0 (the point's -z) likewise
}

TEST(TsGeometry, LinesWriteEveryPixelButTheLast) {
  struct Case {
    int x1, y1, x2, y2;
    Pixels pixels;
  };
  const Case cases[] = {
      {10, 10, 14, 12, {{10, 10}, {11, 11}, {12, 11}, {13, 12}}},
      {5, 5, 7, 10, {{5, 5}, {5, 6}, {6, 7}, {6, 8}, {7, 9}}},
      {14, 12, 10, 10, {{14, 12}, {13, 11}, {12, 11}, {11, 10}}},  // its own path back
      {30, 30, 30, 30, {}},
  };
  for (const Case &k : cases) {
    EXPECT_EQ(Segment(Px(k.x1), Px(k.y1), Px(k.x2), Px(k.y2)), k.pixels) << k.x1 << "," << k.y1;
  }
  Pixels row;
  for (int x = 10; x < 20; ++x) row.insert({x, 7});
  EXPECT_EQ(Segment(Px(10) + 0x8000, Px(7) + 0xFFFF, Px(20), Px(7)), row);
  // An end on the right border is clamped to the last column, and as the end
  // it is not written.
  const Pixels border = Segment(Px(790), Px(3), Px(800), Px(3));
  EXPECT_EQ(border.size(), 9u);
  EXPECT_EQ(border.rbegin()->first, 798);
  EXPECT_EQ(Segment(Px(790), Px(3), Px(800), Px(3)), Segment(Px(790), Px(3), Px(799), Px(3)));
}

TEST(TsGeometry, StripsAreCutAtTheNearPlaneAndTheScreenEdgesButNotTheFarPlane) {
  struct Case {
    const char *what;
    i32 a[3], b[3];
    int first, last;  // columns written on row 240, or -1 for none
  };
  const Case cases[] = {
      {"visible", {0, 1024, 0}, {1024, 1024, 0}, 400, 599},
      {"behind the near plane", {0, 1024, 0}, {2048, -1024, 0}, 400, 599},
      {"past the right edge", {0, 1024, 0}, {4096, 1024, 0}, 400, 798},
      {"past the left edge", {1024, 1024, 0}, {-4096, 1024, 0}, 1, 600},
      {"beyond only the far plane", {0, 1024, 0}, {1024, 4096, 0}, 400, 599},
      {"both below", {0, 1024, 4096}, {1024, 1024, 4096}, -1, -1},
  };
  for (const Case &k : cases) {
    TsContext c;
    Identity(c);
    c.d->RenderMode = tsRM_FULL;
    c.d->CurColor = 0xFFFF;
    Buffers bufs;
    tsDisplay_SetVertexBuffers(c.d.get(), bufs.t, bufs.s, 8);
    i32 v[] = {k.a[0], k.a[1], k.a[2], k.b[0], k.b[1], k.b[2]};
    tsDisplay_VertexPointer(c.d.get(), 3, 0, 0, v);
    tsDisplay_ProcessVertices(c.d.get(), 0, 2);
    const i32 strip[] = {0, 1};
    tsDisplay_DrawLineStrip(c.d.get(), 1, strip);
    const Pixels drawn = Drawn(c);
    if (k.first < 0) {
      EXPECT_TRUE(drawn.empty()) << k.what;
      continue;
    }
    Pixels row;
    for (int x = k.first; x <= k.last; ++x) row.insert({x, 240});
    EXPECT_EQ(drawn, row) << k.what;
  }
}

TEST(TsGeometry, AStripJoinsConsecutiveVerticesAndSkipsUnknownOnes) {
  TsContext c;
  Buffers b;
  tsDisplay_SetVertexBuffers(c.d.get(), b.t, b.s, 8);
  c.d->CurColor = 1;
  b.s[0] = {Px(10), Px(10), 0, 0, 0, 0, 0};
  b.s[1] = {Px(13), Px(10), 0, 0, 0, 0, 0};
  b.s[2] = {Px(13), Px(12), 0, 0, 0, 0, 0};
  const i32 strip[] = {0, 1, 2, 9, -1};
  tsDisplay_DrawLineStrip(c.d.get(), 4, strip);
  EXPECT_EQ(Drawn(c), (Pixels{{10, 10}, {11, 10}, {12, 10}, {13, 10}, {13, 11}}));
}
