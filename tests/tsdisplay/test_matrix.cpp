// The renderer's fixed-point matrices, its stacks and its context's life.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

#include "ts_context.h"

namespace {

// Checks the fixed-point matrix functions, and then the matrix stacks of a display context,
// against exact integers worked out beforehand. Matrices hold 64-bit entries with 0x10000 as one
// and the translation in row 3. The first tests call the matrix functions on local variables. The
// later ones build a context and go through its display calls, which act on the stack chosen by
// the last mode call, so the mode has to be set first. The helper compares entry by entry and
// carries on after a mismatch, so one run names every wrong entry.
void ExpectRows(const tsMatrix &m, const i64 (&rows)[4][4]) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(m.m[r][c], rows[r][c]) << "entry " << r << "," << c;
    }
  }
}

}  // namespace

// Worked out with 50-digit arithmetic: 16,384 x sin(90 deg x min(i, 1023) / 1023), truncated.
TEST(TsMatrix, TheSineTableHoldsAQuarterTurnInOnePointFourteen) {
  EXPECT_EQ(SinTab[0], 0);
  EXPECT_EQ(SinTab[100], 2505);
  EXPECT_EQ(SinTab[261], 6391);
  EXPECT_EQ(SinTab[341], 8192);  // sin 30 deg, exactly one half
  EXPECT_EQ(SinTab[512], 11594);
  EXPECT_EQ(SinTab[762], 15085);
  EXPECT_EQ(SinTab[1023], 16384);
  EXPECT_EQ(SinTab[1024], 16384);
  EXPECT_EQ(std::accumulate(SinTab.begin(), SinTab.end(), 0L), 10694336L);
  long weighted = 0;
  for (size_t i = 0; i < SinTab.size(); ++i) {
    // Weighting by position catches swapped entries, which the plain sum above would miss. The
    // remainder keeps the running value small.
    weighted = (weighted + static_cast<long>(SinTab[i]) * static_cast<long>(i + 1)) % 1000003;
  }
  EXPECT_EQ(weighted, 715110);
}

TEST(TsMatrix, SineAndCosineComeFromTheTableInTwoPointThirty) {
  struct Case {
    i32 angle;
    i32 sin, cos;
  };
  // A full turn is 0x40000, so one table entry spans 64 angle units. 245396 lies 48,788 past three
  // quarters: 48,788 / 64 gives entry 762 for the cosine, and the 16,748 left to the full turn
  // give entry 261 for the negative sine. Shifting an entry left by 16 turns 1.14 into 2.30.
  const Case cases[] = {
      {0, 0, 0x40000000},
      {0x10000, 0x40000000, 0},
      {0x20000, 0, -0x40000000},
      {0x30000, -0x40000000, 0},
      {0x8000, 759824384, 759824384},           // 45 deg: entry 512 both
      {245396, -418840576, 988610560},          // 337 deg: entries 261 and 762
      {245396 - 0x40000, -418840576, 988610560},  // a turn less, negative
      {0x8000 + 3 * 0x40000, 759824384, 759824384},
  };
  for (const Case &c : cases) {
    TrigRec t{};
    tsMatrix_Trig(c.angle, &t);
    EXPECT_EQ(t.sin, c.sin) << c.angle;
    EXPECT_EQ(t.cos, c.cos) << c.angle;
  }
}

TEST(TsMatrix, ThePerspectiveMatrixPutsTheNearPlaneAtZeroAndTheFarAtW) {
  struct Case {
    float fov, aspect, zn, zf;
    i64 m00, m11, m22, m32;
  };
  // With planes at 1 and 3, m22 is 3 / (3 - 1) = 1.5 and m32 is -1.5. Depth 1 then maps to 0 and
  // depth 3 to 3, which equals its w. Results are cut towards zero, hence 65535 for a 90 degree
  // view.
  const Case cases[] = {
      {35.0f, 5.0f / 3.0f, 0.1f, 10000.0f, 124712, 207853, 65536, -6553},
      {90.0f, 1.0f, 1.0f, 3.0f, 65535, 65535, 98304, -98304},
  };
  for (const Case &c : cases) {
    tsMatrix m;
    // The garbage fill proves that all sixteen entries are written, zeros included.
    std::memset(&m, 0x55, sizeof(m));
    tsMatrix_SetFOV(&m, c.fov, c.aspect, c.zn, c.zf);
    ExpectRows(m, {{c.m00, 0, 0, 0}, {0, c.m11, 0, 0}, {0, 0, c.m22, 0x10000}, {0, 0, c.m32, 0}});
  }
}

TEST(TsMatrix, TheRotationTurnsYawThenPitchAfterAddingTheCentre) {
  tsMatrix m;
  const i32 centre[3] = {100000, 50000, -30000};
  // After a quarter turn of yaw the old x becomes depth, and the first entry of row 3 is the
  // centre's z negated. The third angle, 12345, must leave no trace in the result.
  tsMatrix_Set(&m, 0x10000, 245396, 12345, centre);
  // Sy 65,536, Cy 0, Sp -25,564, Cp 60,340; H = 100,000; row 3 by hand:
  // 50,000 x Cp >> 16 = 46,035 and 100,000 x Sp >> 16 = -39,008 give 7,027;
  // 100,000 x Cp >> 16 = 92,071 and 50,000 x Sp >> 16 = -19,504 give 111,575.
  ExpectRows(m, {{0, -25564, 60340, 0}, {0, 60340, 25564, 0}, {-65536, 0, 0, 0}, {30000, 7027, 111575, 65536}});

  const i32 plain[3] = {7, -8, 9};
  tsMatrix_Set(&m, 0, 0, 0, plain);
  ExpectRows(m, {{0x10000, 0, 0, 0}, {0, 0x10000, 0, 0}, {0, 0, 0x10000, 0}, {7, -8, 9, 0x10000}});
}

TEST(TsMatrix, TheThirdArgumentIsTheLeftFactorAndTranslationOnlyAddsToRowThree) {
  tsMatrix s, t, r;
  tsMatrix_Identity(&s);
  s.m[0][0] = s.m[1][1] = s.m[2][2] = 0x20000;
  tsMatrix_Identity(&t);
  t.m[3][0] = 0x10000;
  t.m[3][2] = -0x30000;
  // Points are row vectors, so the left factor acts first. Here the x translation stays 0x10000;
  // with the factors exchanged below, the scale doubles it to 0x20000.
  tsMatrix_Multiply(&r, &t, &s);  // s x t: scale, then move
  ExpectRows(r, {{0x20000, 0, 0, 0}, {0, 0x20000, 0, 0}, {0, 0, 0x20000, 0}, {0x10000, 0, -0x30000, 0x10000}});
  tsMatrix_Multiply(&r, &s, &t);  // t x s: move, then scale
  ExpectRows(r, {{0x20000, 0, 0, 0}, {0, 0x20000, 0, 0}, {0, 0, 0x20000, 0}, {0x20000, 0, -0x60000, 0x10000}});

  // The offsets are added as they are: -5 arrives as -5 although the matrix scales by two.
  tsMatrix_Translatex(&r, -5, 6, 0x7FFFFFFF);
  ExpectRows(r, {{0x20000, 0, 0, 0},
                 {0, 0x20000, 0, 0},
                 {0, 0, 0x20000, 0},
                 {0x20000 - 5, 6, -0x60000 + 0x7FFFFFFFLL, 0x10000}});
}

TEST(TsMatrix, FloatAndFixedCopiesAreRowMajor) {
  tsMatrix m{};
  m.m[0][1] = 0x18000;
  m.m[2][3] = -0x4000;
  // This value needs 33 bits. As a float it is 65536 plus 5/65536, which rounds to 65536.0, while
  // the 32-bit copy loses the top bit and keeps 5.
  m.m[3][0] = 0x100000005LL;
  float f[16];
  i32 x[16];
  tsMatrix_ToFloat(f, &m);
  tsMatrix_ToFix(x, &m);
  EXPECT_EQ(f[1], 1.5f);
  EXPECT_EQ(f[11], -0.25f);
  EXPECT_EQ(f[12], 65536.0f);
  EXPECT_EQ(f[4], 0.0f);
  EXPECT_EQ(x[1], 0x18000);
  EXPECT_EQ(x[12], 5);  // the low 32 bits
}

TEST(TsDisplay, InitialisationSetsTheViewportAndLeavesTheStacksZero) {
  TsContext c(true);
  tsDisplay &d = *c.d;
  // 800 x 480 pixels; the pitch is in bytes, two per pixel.
  EXPECT_EQ(d.DispSize, 384000);
  EXPECT_EQ(d.RenderPitch, 1600);
  EXPECT_EQ(d.ViewScaleX, 400);
  EXPECT_EQ(d.ViewScaleY, 240);
  EXPECT_EQ(d.ViewTransX, 400 << 16);
  EXPECT_EQ(d.ViewTransY, 240 << 16);
  EXPECT_EQ(d.RenderMode, tsRM_FLAT);
  EXPECT_EQ(d.MatrixMode, TS_MODELVIEW);
  EXPECT_EQ(d.RenderSurface, d.BackBuffer);
  EXPECT_EQ(d.FrontBuffer, reinterpret_cast<u32 *>(c.front.data()));
  // Nothing loaded: the combined matrix is zero, and a point has w = 0.
  tsDisplay_CombineMatrices(&d);
  const tsMatrix zero{};
  EXPECT_EQ(std::memcmp(&d.Combine, &zero, sizeof(zero)), 0);
  // The preset -1 shows that a refused projection leaves the output alone.
  i32 sx = -1, sy = -1;
  EXPECT_EQ(tsDisplay_ProjectPoint(&d, 1, 2, 3, &sx, &sy), 0);
  EXPECT_EQ(sx, -1);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 800);
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));

  // An odd width shows the rounding: half of 401 is cut to 200.
  tsDisplay_Resize(&d, 401, 300);
  EXPECT_EQ(d.DispSize, 120300);
  EXPECT_EQ(d.RenderPitch, 802);
  EXPECT_EQ(d.ViewScaleX, 200);
  EXPECT_EQ(d.ViewTransY, 150 << 16);
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 401);
  EXPECT_EQ(viewport[3], 300);
}

TEST(TsDisplay, EachStackTakesFourteenPushesAndRefusesPopsAtTheBottom) {
  struct Case {
    i32 mode;
    // A pointer to member lets one loop body check either stack's index.
    i32 tsDisplay::*index;
    u32 overflow, underflow;
  };
  const Case cases[] = {
      {TS_MODELVIEW, &tsDisplay::MVStackPtr, TS_ERR_MVStackOverflow, TS_ERR_MVStackUnderflow},
      {TS_PROJECTION, &tsDisplay::ProjStackPtr, TS_ERR_ProjStackOverflow, TS_ERR_ProjStackUnderflow},
  };
  for (const Case &k : cases) {
    TsContext c;
    tsDisplay &d = *c.d;
    tsDisplay_MatrixMode(&d, k.mode);
    tsDisplay_PopMatrix(&d);
    EXPECT_EQ(static_cast<u32>(d.Error), k.underflow);
    EXPECT_EQ(d.*k.index, 0);
    tsDisplay_LoadIdentity(&d);
    // Marks the bottom entry, so that its copies can be recognised further up.
    tsDisplay_Translatex(&d, 0x10000, 0, 0);
    for (int i = 0; i < 14; ++i) {
      tsDisplay_PushMatrix(&d);
    }
    EXPECT_EQ(d.*k.index, 14);
    EXPECT_EQ(static_cast<u32>(d.Error), k.underflow);  // errors stay until initialisation
    // The fifteenth push is refused: the index stays at 14 and the new error replaces the old one.
    tsDisplay_PushMatrix(&d);
    EXPECT_EQ(static_cast<u32>(d.Error), k.overflow);
    EXPECT_EQ(d.*k.index, 14);
    const tsMatrix *stack = k.mode == TS_MODELVIEW ? d.ModelView : d.Projection;
    EXPECT_EQ(stack[14].m[3][0], 0x10000);  // every push copied the top
    tsDisplay_LoadIdentity(&d);
    tsDisplay_PopMatrix(&d);
    EXPECT_EQ(d.*k.index, 13);
    EXPECT_EQ(stack[14].m[3][0], 0);  // the popped entry stays as it was
    EXPECT_EQ(stack[13].m[3][0], 0x10000);
  }
}

TEST(TsDisplay, TheTextureModeChangesNothing) {
  TsContext c;
  tsDisplay &d = *c.d;
  c.ViewSetUp();
  tsDisplay_MatrixMode(&d, TS_TEXTURE);
  // Taken after the mode call, because the mode is itself part of the structure. The byte
  // comparison also covers the error code and both stack indices.
  std::vector<u8> before(reinterpret_cast<u8 *>(&d), reinterpret_cast<u8 *>(&d) + sizeof(d));
  tsMatrix m;
  tsMatrix_Identity(&m);
  tsDisplay_LoadMatrixx(&d, &m);
  tsDisplay_LoadIdentity(&d);
  tsDisplay_Translatex(&d, 1, 2, 3);
  tsDisplay_Perspective(&d, 35.0f, 1.0f, 0.1f, 100.0f);
  tsDisplay_PushMatrix(&d);
  tsDisplay_PopMatrix(&d);
  tsDisplay_Rotatex(&d, 5, 1, 0, 0);
  EXPECT_EQ(std::memcmp(before.data(), &d, sizeof(d)), 0);
}

TEST(TsDisplay, TranslationAfterPerspectiveShiftsTheImageSideways) {
  TsContext c;
  tsDisplay &d = *c.d;
  tsDisplay_MatrixMode(&d, TS_PROJECTION);
  tsDisplay_LoadIdentity(&d);
  tsDisplay_Translatex(&d, 0x8000, 0, 0);
  // The perspective matrix goes in as the left factor, so it acts on a point before the
  // translation, although it is called later.
  tsDisplay_Perspective(&d, 90.0f, 1.0f, 1.0f, 3.0f);
  // F x T: a point's clip x gains half its w.
  const tsMatrix &p = d.Projection[0];
  EXPECT_EQ(p.m[0][0], 65535);
  // Row 2 of F ends in 1.0, which picks up the 0.5 from row 3 of T. The shift thus grows with
  // depth and becomes constant once x is divided by w.
  EXPECT_EQ(p.m[2][0], 0x8000);
  EXPECT_EQ(p.m[2][3], 0x10000);
  EXPECT_EQ(p.m[3][2], -98304);
}
