// The software rasteriser (textured quads, edge walking with per-row
// perspective, spans from a tiled 512 x 512 texture) and the conversions and
// scalings of tile textures.
#include "tsdisplay/tsDisplay.h"
#include "tsClip.h"
#include "tsFixed.h"

using namespace tsfixed;

namespace {

// Draws textured quads in software and converts, shrinks and shades textures.
// tsDisplay_DrawTextureQuad takes vertices already processed into TVerts and SVerts and clips them
// where needed. For each polygon it resets the row range, has tsDisplay_CalcScans enter every edge
// into Scans, and has tsDisplay_DrawScans fill the rows between. The points counters in Scans must
// be zero when a polygon starts; tsDisplay_DrawScans clears them, so the two calls belong
// together.
constexpr u32 kSpread = 0x07E0F81Fu;
constexpr i32 kTexture = TS_TILE_TEXTURE_SIZE;

// Moves green to the upper half so that each colour has at least five free bits above it. One
// 32-bit sum or product then handles all three without carries running into a neighbour; 0xFFFF
// becomes 0x07E0F81F.
u32 Spread(u32 p) { return (p | (p << 16)) & kSpread; }
u16 Pack(u32 e) { return static_cast<u16>(e | (e >> 16)); }
u16 Average4(u32 a, u32 b, u32 c, u32 d) {
  // The mask drops the remainders shifted into the gaps, so averages round down: blues 1, 2, 3 and
  // 4 give 2.
  return Pack(((Spread(a) + Spread(b) + Spread(c) + Spread(d)) >> 2) & kSpread);
}
u16 Average2(u32 a, u32 b) { return Pack(((Spread(a) + Spread(b)) >> 1) & kSpread); }

// Texel (c, r) of the texture stored in 16 x 16 tiles, tile after tile.
u16 Texel(const u16 *texture, u32 c, u32 r) {
  // A row of 32 tiles takes 8192 texels. Column 17, row 1 is at 256 + 16 + 1 = 273.
  return texture[(r >> 4) * 8192 + (c >> 4) * 256 + (r & 15) * 16 + (c & 15)];
}

u16 To565(const u8 *p) {
  return static_cast<u16>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
}

// Point-sampled 24-bit to 512 x 512 RGB565, flipped or upright.
void Sample24(u16 *dst, i32 width, i32 height, const u8 *pixels, bool flip) {
  // Steps are whole pixels: width 1024 steps 6 bytes, while 700 steps 3 and so samples just the
  // leftmost 512 columns.
  const i64 stepX = static_cast<i64>(width / kTexture) * 3;
  const i64 stepY = height / kTexture;
  for (i32 r = 0; r < kTexture; ++r) {
    const u8 *row = pixels + r * stepY * width * 3;
    u16 *out = dst + (flip ? kTexture - 1 - r : r) * kTexture;
    for (i32 c = 0; c < kTexture; ++c) {
      out[c] = To565(row + c * stepX);
    }
  }
}

// Clamps the rows in use to the table and the viewport.
i32 RowLimit(const tsDisplay *d) { return d->Height < TS_SCAN_ROWS ? d->Height : TS_SCAN_ROWS; }

void ResetScans(tsDisplay *d) {
  // An empty range, reversed so that the first edge's comparisons replace both limits.
  d->MinScan = TS_SCAN_ROWS;
  d->MaxScan = 0;
}

}  // namespace

i32 tsDisplay_CalcScans(tsDisplay *d, const tsVertex *vtx0, const tsVertex *vtx1) {
  // A horizontal edge crosses no row; the edges next to it supply the ends.
  if (vtx0->y == vtx1->y) {
    return 1;
  }
  const tsVertex &a = vtx0->y < vtx1->y ? *vtx0 : *vtx1;
  const tsVertex &b = vtx0->y < vtx1->y ? *vtx1 : *vtx0;
  // Both ends round up and the end row is excluded: y from 10.25 to 12.0 covers row 11 only. Edges
  // meeting at a vertex therefore don't both count its row.
  i64 startY = (static_cast<i64>(a.y) + 0xFFFF) >> 16;
  i64 endY = (static_cast<i64>(b.y) + 0xFFFF) >> 16;
  if (startY < 0) {
    startY = 0;
  }
  // Rows past the 480-row table are never written, whatever the viewport.
  const i32 limit = RowLimit(d);
  if (endY > limit) {
    endY = limit;
  }
  if (startY < d->MinScan) {
    d->MinScan = static_cast<i32>(startY);
  }
  if (endY > d->MaxScan) {
    d->MaxScan = static_cast<i32>(endY);
  }
  if (startY >= endY) {
    return 1;
  }
  // u / w and v / w change linearly on the screen, u and v do not, so the scaled quotients are
  // interpolated. The products need 128 bits, as iw is shifted up by 24.
  const i64 za = static_cast<i64>(a.iw) << 24, zb = static_cast<i64>(b.iw) << 24;
  const i32 ua = static_cast<i32>((static_cast<__int128>(a.u) * za) >> 32);
  const i32 va = static_cast<i32>((static_cast<__int128>(a.v) * za) >> 32);
  const i32 ub = static_cast<i32>((static_cast<__int128>(b.u) * zb) >> 32);
  const i32 vb = static_cast<i32>((static_cast<__int128>(b.v) * zb) >> 32);
  const i64 dy = static_cast<i64>(b.y) - a.y;
  const i64 dx = ((static_cast<i64>(b.x) - a.x) * 65536) / dy;
  const i64 dU = ((static_cast<i64>(ub) - ua) * 65536) / dy;
  const i64 dV = ((static_cast<i64>(vb) - va) * 65536) / dy;
  const i64 dZ = static_cast<i64>((static_cast<__int128>(zb - za) * 65536) / dy);
  // Distance from the upper vertex to the first row, applied to every value: from y = 10.25 to row
  // 11 it is 0.75 of a step. It also skips the part above row 0.
  const i64 pre = startY * 65536 - a.y;
  i64 x = a.x + (Mul64(dx, pre) >> 16);
  i64 u = ua + (Mul64(dU, pre) >> 16);
  i64 v = va + (Mul64(dV, pre) >> 16);
  i64 z = za + static_cast<i64>((static_cast<__int128>(dZ) * pre) >> 16);
  const i64 right = static_cast<i64>(d->Width) * 65536;
  for (i64 row = startY; row < endY; ++row) {
    // Keeps the span within the row; x = Width is allowed because the right end is exclusive.
    x = x < 0 ? 0 : (x > right ? right : x);
    tsScanInfo &s = d->Scans[row];
    ++s.points;
    // One z serves the whole row, the last edge's, so the texture mapping is exact where w is
    // constant along a row.
    s.z1 = z;
    const i32 xi = static_cast<i32>(x), ui = static_cast<i32>(u), vi = static_cast<i32>(v);
    // The first edge sets both ends and the next moves one of them: 200 then 50 gives x1 = 50 and
    // x2 = 200. This relies on a convex outline, which crosses a row twice.
    if (s.points == 1) {
      s.x1 = s.x2 = xi;
      s.u1 = s.u2 = ui;
      s.v1 = s.v2 = vi;
    } else if (xi < s.x1) {
      s.x1 = xi;
      s.u1 = ui;
      s.v1 = vi;
    } else {
      s.x2 = xi;
      s.u2 = ui;
      s.v2 = vi;
    }
    x += dx;
    u += dU;
    v += dV;
    z = Add64(z, dZ);
  }
  return 1;
}

i32 tsDisplay_DrawScans(tsDisplay *d) {
  if (d->MinScan < 0) {
    d->MinScan = 0;
  }
  const i32 limit = RowLimit(d);
  if (d->MaxScan > limit) {
    d->MaxScan = limit;
  }
  u16 *frame = reinterpret_cast<u16 *>(d->BackBuffer);
  const u16 *texture = d->CurTexturePtr;
  // Rows are Width pixels apart in a frame of 800 x 480 pixels: a row that
  // would end past the frame is not drawn.
  const i64 frameRows = d->Width > 0 ? (TS_FRAME_WIDTH * TS_FRAME_HEIGHT) / d->Width : 0;
  for (i32 row = d->MinScan; row < d->MaxScan; ++row) {
    tsScanInfo &s = d->Scans[row];
    const bool drawable = s.points >= 2 && s.z1 != 0 && texture != nullptr && frame != nullptr && row < frameRows;
    // Cleared before the test, so a row that isn't drawn doesn't leave its count to the next
    // polygon.
    s.points = 0;
    if (!drawable) {
      continue;
    }
    // Both ends round up, the right one exclusive: 10.25 to 14.0 fills pixels 11 to 13, and spans
    // that touch share no pixel.
    const i32 xStart = static_cast<i32>((static_cast<i64>(s.x1) + 0xFFFF) >> 16);
    const i32 n = static_cast<i32>(((static_cast<i64>(s.x2) + 0xFFFF) >> 16) - xStart);
    if (n <= 0 || s.x2 <= s.x1) {
      continue;
    }
    // Undoes the division by w. The result is u times 256, so u = 0x8000 gives 0x800000, and the
    // shift by 15 below selects texel 256.
    const i64 w = (static_cast<i64>(1) << 56) / s.z1;
    i64 s1 = Mul64(s.u1, w) >> 16, t1 = Mul64(s.v1, w) >> 16;
    const i64 s2 = Mul64(s.u2, w) >> 16, t2 = Mul64(s.v2, w) >> 16;
    const i64 r = (static_cast<i64>(1) << 32) / (static_cast<i64>(s.x2) - s.x1);
    const i64 ds = Mul64(s2 - s1, r) >> 16, dt = Mul64(t2 - t1, r) >> 16;
    // Moves the texture position from the exact left end to the first whole pixel.
    const i64 q = static_cast<i64>(xStart) * 65536 - s.x1;
    s1 += Mul64(ds, q) >> 16;
    t1 += Mul64(dt, q) >> 16;
    u16 *out = frame + static_cast<i64>(row) * d->Width + xStart;
    for (i32 i = 0; i < n; ++i) {
      // The mask wraps the coordinates, so the texture repeats every 512 texels.
      out[i] = Texel(texture, static_cast<u32>(s1 >> 15) & 511, static_cast<u32>(t1 >> 15) & 511);
      s1 += ds;
      t1 += dt;
    }
  }
  return 0;
}

void tsDisplay_DrawTextureQuad(tsDisplay *d, i32 count, const i32 *indices) {
  if (indices == nullptr || d->TVerts == nullptr || d->SVerts == nullptr) {
    return;
  }
  const i32 limit = d->TVertCount < d->SVertCount ? d->TVertCount : d->SVertCount;
  // count is the number of indices, four per quad in order around the outline; a remainder below
  // four is ignored.
  for (; count >= 4; count -= 4, indices += 4) {
    bool known = true;
    // A bit left in both means all corners are outside one plane; any = 0 means all are inside and
    // SVerts can be used as it stands.
    i32 both = 0x7F, any = 0;
    for (int k = 0; k < 4; ++k) {
      known = known && indices[k] >= 0 && indices[k] < limit;
      if (known) {
        both &= d->TVerts[indices[k]].clip;
        any |= d->TVerts[indices[k]].clip;
      }
    }
    if (!known || both != 0) {
      continue;  // a quad naming no vertex, or outside one common plane
    }
    if ((any & 0x7F) == 0) {
      ResetScans(d);
      for (int k = 0; k < 4; ++k) {
        tsDisplay_CalcScans(d, &d->SVerts[indices[k]], &d->SVerts[indices[(k + 1) & 3]]);
      }
      tsDisplay_DrawScans(d);
      continue;
    }
    if ((any & 64) != 0) {
      continue;
    }
    // Clipping works on copies, so corners shared with other quads stay unchanged in TVerts.
    for (int k = 0; k < 4; ++k) {
      d->ClipTVerts[k] = d->TVerts[indices[k]];
    }
    const i32 n = tsclip::ClipPolygon(d, 4);
    bool flat = false;
    for (i32 i = 0; i < n; ++i) {
      // Clipping can leave a vertex with w = 0, which Inverse can't divide by; one such vertex
      // drops the quad.
      flat = flat || d->ClipTVerts[d->ClipIndices[i]].w == 0;
    }
    if (flat || n <= 2) {
      continue;
    }
    for (i32 i = 0; i < n; ++i) {
      const i32 k = d->ClipIndices[i];
      const tsTVertex &t = d->ClipTVerts[k];
      const i64 iw = Inverse(t.w);
      tsVertex &v = d->ClipVerts[k];
      v.w = t.w;
      v.iw = static_cast<i32>(iw);
      v.x = ToScreen(t.x, iw, d->ViewScaleX, d->ViewTransX);
      v.y = ToScreen(t.y, iw, d->ViewScaleY, d->ViewTransY);
      v.u = t.u;
      v.v = t.v;
    }
    ResetScans(d);
    for (i32 i = 0; i < n; ++i) {
      tsDisplay_CalcScans(d, &d->ClipVerts[d->ClipIndices[i]], &d->ClipVerts[d->ClipIndices[(i + 1) % n]]);
    }
    tsDisplay_DrawScans(d);
  }
}

void tsDisplay_DownScale24(u16 *dst, i32 width, i32 height, const u8 *pixels) {
  Sample24(dst, width, height, pixels, false);
}

void tsDisplay_FlipDownScale24(u16 *final, i32 width, i32 height, const u8 *pixels) {
  Sample24(final, width, height, pixels, true);
}

void tsDisplay_UpScale24(u8 *dst, i32 width, i32 height, const u16 *pixels) {
  const i64 count = static_cast<i64>(width) * height;
  for (i64 i = 0; i < count; ++i) {
    const u32 p = pixels[i];
    // The low bits stay zero, so white 0xFFFF becomes F8, FC, F8 and not full 255s.
    dst[3 * i] = static_cast<u8>((p >> 8) & 0xF8);
    dst[3 * i + 1] = static_cast<u8>((p >> 3) & 0xFC);
    dst[3 * i + 2] = static_cast<u8>((p << 3) & 0xF8);
  }
}

void tsDisplay_DownScale(u16 *dst, i32 width, i32 height, const u16 *pixels) {
  const i32 ow = width / 2, oh = height / 2;
  for (i32 oy = 0; oy < oh; ++oy) {
    const u16 *top = pixels + static_cast<i64>(2 * oy) * width;
    const u16 *below = top + width;
    u16 *out = dst + static_cast<i64>(oy) * ow;
    const bool lastRow = oy == oh - 1;
    for (i32 ox = 0; ox < ow; ++ox) {
      const i32 sx = 2 * ox;
      // The last column copies a single pixel, and the last row averages two from its upper source
      // row. Elsewhere a 2 x 2 block is averaged.
      if (ox == ow - 1) {
        out[ox] = top[sx];
      } else if (lastRow) {
        out[ox] = Average2(top[sx], top[sx + 1]);
      } else {
        out[ox] = Average4(top[sx], top[sx + 1], below[sx], below[sx + 1]);
      }
    }
  }
}

void tsDisplay_CreateMipMap(u16 *dst, i32 width, i32 height, const u16 * /*pixels*/, i32 levels) {
  // The full-size image must already be in dst, with room for the levels behind it. From 512 x
  // 512, level one starts at pixel 262144 and level two at 327680, each made from the one before.
  const u16 *src = dst;
  u16 *out = dst + static_cast<i64>(width) * height;
  for (i32 level = 0; level < levels && width >= 2 && height >= 2; ++level) {
    tsDisplay_DownScale(out, width, height, src);
    src = out;
    width /= 2;
    height /= 2;
    out += static_cast<i64>(width) * height;
  }
}

void tsDisplay_Shade(u16 *land, const u8 *shade) {
  for (i32 y = 0; y < 256; ++y) {
    for (i32 x = 0; x < 256; ++x) {
      const u32 s = shade[(2 * y) * kTexture + 2 * x];
      // The factor is in 32nds: shade 0 gives 33 >> 3 = 4, an eighth of the brightness, and 223 or
      // more gives 32, no change. The land is altered in place, so a second call darkens it again.
      const u32 k = (s + 33 < 256 ? s + 33 : 256) >> 3;
      u16 &p = land[y * 256 + x];
      p = Pack(((Spread(p) * k) >> 5) & kSpread);
    }
  }
}
