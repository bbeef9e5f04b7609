// Plane-by-plane clipping of index lists: each stage keeps the vertices inside
// its plane and inserts the crossing where consecutive vertices lie on
// different sides. New vertices are appended behind the ones in use.
#include "tsClip.h"

#include "tsFixed.h"

using namespace tsfixed;

namespace tsclip {
namespace {

// One stage. dist(v) >= 0 inside; make(a, b, t) appends the crossing at t
// (16.16 from a to b) and returns its index, or -1 when no slot is left.
// A closed list also joins its last vertex to its first.
template <typename Dist, typename Make>
i32 Stage(tsDisplay *d, i32 n, bool closed, Dist dist, Make make) {
  i32 out[TS_CLIP_VERTICES];
  i32 count = 0;
  const i32 edges = closed ? n : n - 1;
  for (i32 i = 0; i < n; ++i) {
    const i32 a = d->ClipIndices[i];
    const i64 da = dist(a);
    if (da >= 0) {
      if (count == TS_CLIP_VERTICES) {
        return 0;
      }
      out[count++] = a;
    }
    if (i >= edges) {
      continue;
    }
    const i32 b = d->ClipIndices[(i + 1) % n];
    const i64 db = dist(b);
    if ((da >= 0) != (db >= 0)) {
      const i64 t = (da * 65536) / (da - db);
      const i32 fresh = make(a, b, t);
      if (fresh < 0 || count == TS_CLIP_VERTICES) {
        return 0;
      }
      out[count++] = fresh;
    }
  }
  for (i32 i = 0; i < count; ++i) {
    d->ClipIndices[i] = out[i];
  }
  return count;
}

// A homogeneous stage: every value of the crossing interpolated.
template <typename Dist>
i32 HomStage(tsDisplay *d, i32 n, bool closed, i32 &next, Dist dist) {
  return Stage(d, n, closed, dist, [&](i32 a, i32 b, i64 t) {
    if (next >= TS_CLIP_VERTICES) {
      return -1;
    }
    const tsTVertex &va = d->ClipTVerts[a];
    const tsTVertex &vb = d->ClipTVerts[b];
    tsTVertex &v = d->ClipTVerts[next];
    v.x = Lerp(va.x, vb.x, t);
    v.y = Lerp(va.y, vb.y, t);
    v.z = Lerp(va.z, vb.z, t);
    v.w = Lerp(va.w, vb.w, t);
    v.u = Lerp(va.u, vb.u, t);
    v.v = Lerp(va.v, vb.v, t);
    v.color = 0;
    v.clip = 0;
    return next++;
  });
}

// A stage at x (or y) = edge in normalised coordinates: the crossing takes the
// plane's coordinate exactly.
i32 ScreenStage(tsDisplay *d, i32 n, i32 &next, bool onX, i32 edge) {
  const i32 sign = edge < 0 ? 1 : -1;
  auto coord = [onX](const tsVertex &v) { return static_cast<i64>(onX ? v.x : v.y); };
  return Stage(
      d, n, false, [&](i32 i) { return sign * (coord(d->ClipVerts[i]) - edge); },
      [&](i32 a, i32 b, i64 t) {
        if (next >= TS_CLIP_VERTICES) {
          return -1;
        }
        const tsVertex &va = d->ClipVerts[a];
        const tsVertex &vb = d->ClipVerts[b];
        tsVertex &v = d->ClipVerts[next];
        v.x = onX ? edge : Lerp(va.x, vb.x, t);
        v.y = onX ? Lerp(va.y, vb.y, t) : edge;
        v.w = Lerp(va.w, vb.w, t);
        v.iw = Lerp(va.iw, vb.iw, t);
        v.u = Lerp(va.u, vb.u, t);
        v.v = Lerp(va.v, vb.v, t);
        v.color = 0;
        return next++;
      });
}

}  // namespace

i32 ClipSegment(tsDisplay *d) {
  d->ClipIndices[0] = 0;
  d->ClipIndices[1] = 1;
  i32 next = 2;
  i32 n = HomStage(d, 2, false, next, [&](i32 i) { return static_cast<i64>(d->ClipTVerts[i].z); });
  for (i32 i = 0; i < n; ++i) {
    const i32 k = d->ClipIndices[i];
    const tsTVertex &t = d->ClipTVerts[k];
    if (t.w == 0) {
      return 0;
    }
    const i64 iw = Inverse(t.w);
    tsVertex &v = d->ClipVerts[k];
    v.x = static_cast<i32>(Mul64(t.x, iw) >> 16);
    v.y = static_cast<i32>(Mul64(t.y, iw) >> 16);
    v.w = t.w;
    v.iw = static_cast<i32>(iw);
    v.u = t.u;
    v.v = t.v;
  }
  // Vertices made by the near cut sit at the same indices in both arrays;
  // the screen stages append theirs behind.
  n = n > 0 ? ScreenStage(d, n, next, true, -0x10000) : 0;
  n = n > 0 ? ScreenStage(d, n, next, true, 0x10000) : 0;
  n = n > 0 ? ScreenStage(d, n, next, false, -0x10000) : 0;
  n = n > 0 ? ScreenStage(d, n, next, false, 0x10000) : 0;
  for (i32 i = 0; i < n; ++i) {
    tsVertex &v = d->ClipVerts[d->ClipIndices[i]];
    v.x = Add32(Mul32(v.x, d->ViewScaleX), d->ViewTransX);
    v.y = Add32(Mul32(v.y, d->ViewScaleY), d->ViewTransY);
  }
  return n;
}

i32 ClipPolygon(tsDisplay *d, i32 n) {
  for (i32 i = 0; i < n; ++i) {
    d->ClipIndices[i] = i;
  }
  i32 next = n;
  const tsTVertex *v = d->ClipTVerts;
  n = HomStage(d, n, true, next, [&](i32 i) { return static_cast<i64>(v[i].z); });
  n = n > 0 ? HomStage(d, n, true, next, [&](i32 i) { return static_cast<i64>(v[i].x) + v[i].w; }) : 0;
  n = n > 0 ? HomStage(d, n, true, next, [&](i32 i) { return static_cast<i64>(v[i].w) - v[i].x; }) : 0;
  n = n > 0 ? HomStage(d, n, true, next, [&](i32 i) { return static_cast<i64>(v[i].y) + v[i].w; }) : 0;
  n = n > 0 ? HomStage(d, n, true, next, [&](i32 i) { return static_cast<i64>(v[i].w) - v[i].y; }) : 0;
  return n;
}

}  // namespace tsclip
