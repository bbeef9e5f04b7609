// The renderer's processor-side geometry: transform through Combine, clip
// codes, projection to the screen, the ground seen at a row or column, and
// clipped line strips drawn pixel by pixel into the overlay frame.
#include <cstdint>

#include "tsdisplay/tsDisplay.h"
#include "runtime/h_memory.h"
#include "tsClip.h"
#include "tsFixed.h"

using namespace tsfixed;

namespace {

// Turns vertex arrays into clip-space and screen-space work buffers, and answers questions about
// single points through the same Combine matrix. tsDisplay_ProcessVertices must fill TVerts and
// SVerts before tsDisplay_DrawLineStrip reads them by index. The clip codes stored there decide
// whether a segment is skipped, drawn directly or cut by the clipper first. tsDisplay_CalcZ and
// tsDisplay_CalcX run the projection backwards, solving for the one ground coordinate that falls
// on a given screen row or column.
constexpr i32 kCodeNoW = 64;
// The six plane bits of ClipCode (63) plus kCodeNoW (64).
constexpr i32 kCodeAll = 0x7F;

// Grows one work buffer, handing back to the allocator only a buffer it gave.
template <typename T>
void Grow(T *&buffer, i32 &capacity, BOOLEAN &owned, i32 count) {
  // Growing does not carry the old contents over. A buffer handed in through
  // tsDisplay_SetVertexBuffers has owned FALSE, so it is replaced here without being freed.
  if (capacity >= count) {
    return;
  }
  if (buffer != nullptr && owned) {
    H_MEMORY_vFree(buffer);
  }
  buffer = static_cast<T *>(H_MEMORY_pvMalloc(static_cast<U32>(count) * sizeof(T)));
  capacity = count;
  owned = TRUE;
}

// The 16.16 product narrowed to 32 bits.
i32 P(i64 a, i64 b) { return static_cast<i32>(Mul64(a, b) >> 16); }

// ndc of a screen row or column, in 16.16; 0 for a viewport without size.
i32 Ndc(i32 screen, i32 trans, i32 scale) {
  if (scale == 0) {
    return 0;
  }
  // Adding scale - 1 rounds a positive quotient up. With scale 240 and trans 240.0, row 360 gives
  // (120 * 65536 + 239) / 240 = 32768, which is 0.5.
  const i64 n = static_cast<i64>(screen) * 65536 - trans + scale - 1;
  return static_cast<i32>(static_cast<i32>(n) / scale);
}

// (N << 16) / D. On the horizon (D = 0) the ground point lies at the far
// limit: the largest distance the answer can hold, on N's side. Beyond that
// range the answer saturates instead of wrapping to the other side.
i32 Solve(i32 n, i32 d) {
  if (d == 0) {
    return n < 0 ? INT32_MIN : INT32_MAX;
  }
  // The 64-bit numerator keeps the shift from overflowing: 0x30000 over 0x20000 gives 0x18000,
  // which is 1.5.
  const i64 q = (static_cast<i64>(n) * 65536) / d;
  if (q > INT32_MAX) {
    return INT32_MAX;
  }
  if (q < INT32_MIN) {
    return INT32_MIN;
  }
  return static_cast<i32>(q);
}

// Bresenham from (x1, y1) to (x2, y2), the end pixel not written.
void Line(tsDisplay *d, i32 sx1, i32 sy1, i32 sx2, i32 sy2) {
  if (d->RenderSurface == nullptr) {
    return;
  }
  // The frame is 800 by 480 whatever the viewport: a larger viewport never
  // writes past it.
  const i32 maxX = (d->Width < TS_FRAME_WIDTH ? d->Width : TS_FRAME_WIDTH) - 1;
  const i32 maxY = (d->Height < TS_FRAME_HEIGHT ? d->Height : TS_FRAME_HEIGHT) - 1;
  if (maxX < 0 || maxY < 0) {
    return;
  }
  // A point on the right or bottom edge of the viewport lies one pixel past the last, so the ends
  // are clamped: 800.0 at width 800 becomes column 799.
  auto clamp = [](i32 v, i32 hi) { return v < 0 ? 0 : (v > hi ? hi : v); };
  i32 x1 = clamp(sx1 >> 16, maxX), y1 = clamp(sy1 >> 16, maxY);
  const i32 x2 = clamp(sx2 >> 16, maxX), y2 = clamp(sy2 >> 16, maxY);
  u16 *frame = reinterpret_cast<u16 *>(d->RenderSurface);
  const u16 colour = static_cast<u16>(d->CurColor);
  const i32 dx = x2 > x1 ? x2 - x1 : x1 - x2;
  const i32 dy = y2 > y1 ? y2 - y1 : y1 - y2;
  const i32 stepX = x2 >= x1 ? 1 : -1;
  const i32 stepY = y2 >= y1 ? 1 : -1;
  if (dx >= dy) {
    // The error term decides when the minor axis steps. From (0, 0) to (4, 2) it starts at 0 and
    // the pixels are (0, 0), (1, 1), (2, 1) and (3, 2). Leaving out the end keeps a strip from
    // writing each joint twice; a segment of zero length draws nothing.
    i32 error = 2 * dy - dx;
    for (i32 i = 0; i < dx; ++i) {
      frame[y1 * TS_FRAME_WIDTH + x1] = colour;
      if (error >= 0) {
        error -= 2 * dx;
        y1 += stepY;
      }
      x1 += stepX;
      error += 2 * dy;
    }
  } else {
    i32 error = 2 * dx - dy;
    for (i32 i = 0; i < dy; ++i) {
      frame[y1 * TS_FRAME_WIDTH + x1] = colour;
      if (error >= 0) {
        error -= 2 * dy;
        x1 += stepX;
      }
      y1 += stepY;
      error += 2 * dx;
    }
  }
}

}  // namespace

void tsDisplay_SetVertexBuffers(tsDisplay *d, tsTVertex *trans, tsVertex *screen, i32 count) {
  d->TVerts = trans;
  d->SVerts = screen;
  d->TVertCount = count;
  d->SVertCount = count;
  d->TVertsOwned = FALSE;
  d->SVertsOwned = FALSE;
}

void tsDisplay_VertexPointer(tsDisplay *d, i32 size, i32 type, i32 stride, i32 *array) {
  d->VertexArray = array;
  d->VertexSize = size;
  d->VertexType = type;
  d->VertexStride = stride;
}

void tsDisplay_ColorPointer(tsDisplay *d, i32 size, i32 type, i32 stride, i32 *array) {
  d->ColorArray = array;
  d->ColorSize = size;
  d->ColorType = type;
  d->ColorStride = stride;
}

void tsDisplay_TexCoordPointer(tsDisplay *d, i32 size, i32 type, i32 stride, i32 *array) {
  d->TexCoordArray = array;
  d->TexCoordSize = size;
  d->TexCoordType = type;
  d->TexCoordStride = stride;
}

// Results start at work-buffer index 0 whatever startVertex is, so index lists count from the
// batch's first vertex. Returns 0 when nothing was processed or when all vertices share a clip
// bit, meaning the whole batch lies outside one plane or has w = 0; otherwise 1.
i32 tsDisplay_ProcessVertices(tsDisplay *d, i32 startVertex, i32 endVertex) {
  // The difference is taken in 64 bits so that extreme arguments can't overflow before the range
  // check.
  const i64 wide = static_cast<i64>(endVertex) - startVertex;
  if (wide <= 0 || wide > INT32_MAX || startVertex < 0) {
    return 0;
  }
  const i32 count = static_cast<i32>(wide);
  Grow(d->TVerts, d->TVertCount, d->TVertsOwned, count);
  Grow(d->SVerts, d->SVertCount, d->SVertsOwned, count);
  if (d->VertexArray == nullptr) {
    return 0;
  }
  const tsMatrix &m = d->Combine;
  i32 clipAnd = kCodeAll;
  for (i32 i = 0; i < count; ++i) {
    const i32 *v = d->VertexArray + 3 * static_cast<i64>(startVertex + i);
    // The array's second value goes to matrix row 2 and its third, negated, to row 1. In
    // tsRM_FULL, (1, 2, 3) becomes a = 32, b = -96, c = 64; in other modes b is 0, which flattens
    // the vertex onto the ground.
    const i32 a = Mul32(v[0], 32);
    const i32 c = Mul32(v[1], 32);
    const i32 b = d->RenderMode == tsRM_FULL ? Neg32(Mul32(v[2], 32)) : 0;
    const Hom h = Transform(m, a, b, c);
    tsTVertex &t = d->TVerts[i];
    tsVertex &s = d->SVerts[i];
    t.x = static_cast<i32>(h.x);
    t.y = static_cast<i32>(h.y);
    t.z = static_cast<i32>(h.z);
    t.w = static_cast<i32>(h.w);
    i32 code = kCodeNoW;
    if (h.w == 0) {
      s.x = 0;
      s.y = 0;
    } else {
      code = ClipCode(h);
      // Only a vertex inside all planes is projected. The others get position 0 and keep whatever
      // w and iw the entry held, so readers must test t.clip before using the screen vertex.
      if (code == 0) {
        const i64 iw = Inverse(h.w);
        s.w = static_cast<i32>(h.w);
        s.iw = static_cast<i32>(iw);
        s.x = ToScreen(h.x, iw, d->ViewScaleX, d->ViewTransX);
        s.y = ToScreen(h.y, iw, d->ViewScaleY, d->ViewTransY);
      } else {
        s.x = 0;
        s.y = 0;
      }
    }
    clipAnd &= code;
    t.clip = code;
    i32 u = 0, vv = 0;
    if (d->TexCoordArray != nullptr) {
      const i32 *tc = d->TexCoordArray + 2 * static_cast<i64>(startVertex + i);
      u = tc[0];
      // Turns v upside down: 0 becomes 0xFFFF and 0xFFFF becomes 0.
      vv = static_cast<i32>(0xFFFFu - static_cast<u32>(tc[1]));
    }
    t.u = s.u = u;
    t.v = s.v = vv;
  }
  return clipAnd == 0 ? 1 : 0;
}

i32 tsDisplay_ClipCheck(tsDisplay *d, i32 x, i32 y, i32 z, u32 clipCheck) {
  // Coordinates are not multiplied by 32 here, so an array value of 10 corresponds to 320. The
  // third argument is the one negated for matrix row 1.
  const Hom h = Transform(d->Combine, x, Neg32(z), y);
  if (h.w == 0) {
    return 0;
  }
  return (static_cast<u32>(ClipCode(h)) & clipCheck) == 0 ? 1 : 0;
}

i32 tsDisplay_ProjectPoint(tsDisplay *d, i32 x, i32 y, i32 z, i32 *sx, i32 *sy) {
  Hom h = Transform(d->Combine, x, Neg32(z), y);
  // A point beyond the sides is pinned to the viewport's edge, not refused; near and far are not
  // tested. At width 800, w = 1.0 and x = 2.0 give column 800, one past the last pixel.
  if (h.x < -h.w) {
    h.x = -h.w;
  } else if (h.x > h.w) {
    h.x = h.w;
  }
  if (h.y < -h.w) {
    h.y = -h.w;
  } else if (h.y > h.w) {
    h.y = h.w;
  }
  if (h.w == 0) {
    return 0;
  }
  const i64 iw = Inverse(h.w);
  // Half a pixel is added before the final shift, so 10.5 rounds to 11.
  const i32 px = ToScreen(h.x, iw, d->ViewScaleX, d->ViewTransX);
  const i32 py = ToScreen(h.y, iw, d->ViewScaleY, d->ViewTransY);
  *sx = Add32(px, 0x8000) >> 16;
  *sy = Add32(py, 0x8000) >> 16;
  return 1;
}

void tsDisplay_CalcZ(tsDisplay *display, i32 screenY, i32 x, i32 y, i32 *z) {
  const tsMatrix &c = display->Combine;
  const i32 ndc = Ndc(screenY, display->ViewTransY, display->ViewScaleY);
  const i32 ny = Neg32(y);
  // Solves clipY = ndc * clipW for z. Terms without z are gathered in n and the factors of z in
  // den. Unlike in tsDisplay_ProjectPoint, y is the negated coordinate here and z belongs to
  // matrix row 2.
  const i32 n = static_cast<i32>(static_cast<u32>(static_cast<i32>(c.m[3][1])) + static_cast<u32>(P(ny, c.m[1][1])) +
                                 static_cast<u32>(P(x, c.m[0][1])) - static_cast<u32>(P(ndc, c.m[3][3])) -
                                 static_cast<u32>(P(c.m[1][3], P(ny, ndc))) -
                                 static_cast<u32>(P(c.m[0][3], P(x, ndc))));
  const i32 den = static_cast<i32>(static_cast<u32>(P(ndc, c.m[2][3])) - static_cast<u32>(static_cast<i32>(c.m[2][1])));
  *z = Solve(n, den);
}

void tsDisplay_CalcX(tsDisplay *display, i32 screenX, i32 *x, i32 y, i32 z) {
  const tsMatrix &c = display->Combine;
  const i32 ndc = Ndc(screenX, display->ViewTransX, display->ViewScaleX);
  const i32 ny = Neg32(y);
  // The same equation with matrix column 0 in place of column 1, solved for x.
  const i32 n = static_cast<i32>(static_cast<u32>(static_cast<i32>(c.m[3][0])) + static_cast<u32>(P(ny, c.m[1][0])) +
                                 static_cast<u32>(P(z, c.m[2][0])) - static_cast<u32>(P(ndc, c.m[3][3])) -
                                 static_cast<u32>(P(c.m[2][3], P(ndc, z))) -
                                 static_cast<u32>(P(c.m[1][3], P(ndc, ny))));
  const i32 den = static_cast<i32>(static_cast<u32>(P(ndc, c.m[0][3])) - static_cast<u32>(static_cast<i32>(c.m[0][0])));
  *x = Solve(n, den);
}

void tsDisplay_DrawLineStrip(tsDisplay *d, i32 count, const i32 *indices) {
  if (indices == nullptr || d->TVerts == nullptr || d->SVerts == nullptr) {
    return;
  }
  const i32 limit = d->TVertCount < d->SVertCount ? d->TVertCount : d->SVertCount;
  for (i32 k = 0; k < count; ++k) {
    // count is the number of segments, so the list must hold count + 1 indices.
    const i32 ia = indices[k], ib = indices[k + 1];
    if (ia < 0 || ib < 0 || ia >= limit || ib >= limit) {
      continue;  // an index past the work buffers names no vertex
    }
    const tsTVertex &a = d->TVerts[ia];
    const tsTVertex &b = d->TVerts[ib];
    // A shared bit puts both ends outside the same plane: codes 4 and 6 share 4, so no part can be
    // visible.
    if ((a.clip & b.clip) != 0) {
      continue;
    }
    if (((a.clip | b.clip) & kCodeAll) == 0) {
      Line(d, d->SVerts[ia].x, d->SVerts[ia].y, d->SVerts[ib].x, d->SVerts[ib].y);
      continue;
    }
    // An end with w = 0 can't be divided through, so the segment is dropped before clipping.
    if (((a.clip | b.clip) & kCodeNoW) != 0) {
      continue;
    }
    // The clipper expects the ends in slots 0 and 1. It works from the clip-space vertices because
    // an outside end has no usable position in SVerts.
    d->ClipTVerts[0] = a;
    d->ClipTVerts[1] = b;
    const i32 n = tsclip::ClipSegment(d);
    if (n >= 2) {
      const tsVertex &p = d->ClipVerts[d->ClipIndices[0]];
      const tsVertex &q = d->ClipVerts[d->ClipIndices[1]];
      Line(d, p.x, p.y, q.x, q.y);
    }
  }
}
