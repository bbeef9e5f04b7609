// Depth colours: tiles carry symbol codes in their palettes, and each
// render rewrites them for its settings (shades, contour lines, highlight,
// shallow water, level offset, survey markers, overlay transparency). Also
// the depth symbol list that tells contour lines from areas.
#include <cstring>
#include <string>

#include "LSVC/l_utils.h"
#include "lakechart/cl_image.h"

// Each symbol code in a palette is looked up in SymDep, which LoadVCSymList fills, and its depths
// go to ContourColour or AreaColour; both fall back on BandColour for highlight and shade.
// Settings, layer type and overlay flag are globals, so they must be in place before
// ConvertVellacorColors runs. It overwrites the codes, so a render with other settings needs the
// palette as the tile file holds it. With minsym above maxsym no symbol is in range, and codes
// stay untouched until a list is loaded.
S16 minsym = 0, maxsym = -1;
S16 SymDep[kMaxSymbols][2];
S32 ShowContourLines = 1, ShowDepthColors = 1, HighlightDepth = 0, HighlightDepthRange = 5, DepthFactor = 4,
    DepthOffset = 0;
// Every render sets these from its settings; the defaults serve the contour
// tracer and the labels before the first render.
S32 ShowHazardAreas = 1, HazardDepth = 5, DisplayContourText = 0;

namespace {

int g_eLayerType = 0;
int g_bRenderingOverlay = 0;

U32 Entry(const U8 *e) { return e[0] | e[1] << 8 | static_cast<U32>(e[2]) << 16; }
void Put(U8 *e, U32 c) {
  e[0] = static_cast<U8>(c);
  e[1] = static_cast<U8>(c >> 8);
  e[2] = static_cast<U8>(c >> 16);
  e[3] = 0;
}

struct Colour {
  U32 value;
  bool final;
};

// The range test is strict, so a band that only touches the highlight range stays out: with d 10
// and r 5, the band 5 to 10 is highlighted, but 0 to 5 is not because 10 - 5 < 5 fails. A final
// colour survives in a type 2 overlay, where the others turn transparent.
Colour BandColour(int a, int b, int d, int r, int on) {
  const int mid = (a + b) / 2;
  const bool inRange = a < d + r && d - r < b;
  Colour c{ColorOfDepth(mid), false};
  if (on) {
    // With r at 0 the strict test cannot match a band of a single depth, so equality is tested by
    // itself.
    if (d != 0 && r == 0 && a == d && b == d) c = {kHighlightDepthColor, true};
    else if (d != 0 && inRange) c = {kHighlightDepthColor, true};
  } else {
    c = d != 0 && r != 0 && inRange ? Colour{kHighlightDepthColor, true} : Colour{kWaterColor, false};
  }
  if (!c.final && g_bRenderingOverlay && g_eLayerType == 2) c.value = kTransparentKey;
  return c;
}

U32 Band(int a, int b) { return BandColour(a, b, HighlightDepth, HighlightDepthRange, ShowDepthColors).value; }

// Area and shallow-water colours that an overlay of type 2 lets through.
U32 OffsetColour() { return g_bRenderingOverlay && g_eLayerType == 2 ? kTransparentKey : DepthOffsetColor; }

U32 ContourColour(int d) {
  if (!ShowContourLines) {
    if (d < 0) return OffsetColour();
    if (ShowHazardAreas && d < HazardDepth) return HazardDepthColor;
    return Band(d, d);
  }
  // A highlight depth of 0 means no highlight, as for the bands.
  if (HighlightDepth != 0 && d == HighlightDepth && HighlightDepthRange == 0) return kHighlightDepthColor;
  if (d < 0) return DepthOffsetColor;
  // A value n above 1 keeps only lines at multiples of n - 1: 5 keeps 4, 8 and 12, and the rest
  // blend into the shade of their depth.
  if (ShowContourLines > 1 && d % (ShowContourLines - 1) != 0) return Band(d, d);
  return kContourColor;
}

U32 AreaColour(int d1, int d2) {
  if (d1 < 0 || d2 < 0) return OffsetColour();
  if (ShowHazardAreas && (d1 < HazardDepth || d2 < HazardDepth)) return HazardDepthColor;
  return Band(d1, d2);
}

}  // namespace

void ClSetLayerType(int layerType) { g_eLayerType = layerType; }
void SetOverlayInProgressSHL(int flag) { g_bRenderingOverlay = flag; }

// Blue stays at 255 while green and red fall with depth, in steps of two depths. Factor 4 is
// neutral: depth 11 becomes 10 and gives 255 - 20 = 235. Factor 2 triples the depth first, so 33
// becomes 32 and gives 191.
U32 ColorOfDepth(int depth) {
  const int f = DepthFactor;
  int s = depth;
  if (f < 4) s = depth * (5 - f);
  else if (f > 4) s = depth / (f - 3);
  int e = s / 2 * 2;
  if (e > 127) e = 127;
  const U32 v = static_cast<U32>(255 - 2 * e) & 0xFF;
  return 0xFF | v << 8 | v << 16;
}

U32 DepthColor(int a, int b, int d, int r, int on) { return BandColour(a, b, d, r, on).value; }

int ConvertVellacorColors(int entries, U8 *palette) {
  if (g_eLayerType == 3) return 1;
  for (int i = 0; i < entries && i < 256; ++i) {
    U8 *e = palette + i * 4;
    if (g_bRenderingOverlay && e[3] == 1) {
      Put(e, kTransparentKey);
      continue;
    }
    const U32 c = Entry(e);
    // A first byte of FE or FF marks a code unless the other two are both FF, so white is kept as
    // a colour and symbol 32767 cannot be coded.
    const bool code = e[0] >= 0xFE && !(e[1] == 0xFF && e[2] == 0xFF);
    const bool overlay2 = g_bRenderingOverlay && g_eLayerType == 2;
    if (!code && e[3] == 0 && (c == kStandardResColorIn || c == kContoraColorIn)) {
      Put(e, overlay2 ? kTransparentKey : c == kStandardResColorIn ? StandardResColor : ContoraColor);
      continue;
    }
    if (!code) {
      if (g_bRenderingOverlay && (g_eLayerType == 1 || g_eLayerType == 2) && c != kKeptColor) Put(e, kTransparentKey);
      continue;
    }
    const int sym = e[1] * 256 + e[2] - 32768;
    if (sym < minsym || sym > maxsym) continue;
    // The upper depth is tested before the offset is added, so a level offset cannot turn a line
    // into an area or the reverse.
    const int d1 = SymDep[sym - minsym][0] + DepthOffset, upper = SymDep[sym - minsym][1];
    Put(e, upper == 0 ? ContourColour(d1) : AreaColour(d1, upper + DepthOffset));
  }
  return 1;
}

int LoadVCSymList(const char *folder) {
  minsym = 0;
  maxsym = -1;
  const std::string base = folder != nullptr ? folder : "";
  for (const bool wide : {true, false}) {
    FILE *f = db_fopen((base + (wide ? "symls2.bin" : "symlst.bin")).c_str(), "rb");
    if (f == nullptr) continue;
    const long size = cl_FileSize(f);
    const S16 lo = cl_freadS16(f), hi = cl_freadS16(f);
    const long count = static_cast<long>(hi) - lo + 1;
    const int per = wide ? 4 : 2;
    // The count guards SymDep and the size guards the reads: symbols 1 to 300 need 1204 bytes in
    // the wide form and 604 in the narrow one. A file that fails here ends the load; the narrow
    // file is tried only when the wide one does not open.
    const bool ok = count > 0 && count <= (wide ? kMaxSymbols : 2500) && size >= 4 + count * per;
    if (!ok) {
      log_me("lake chart: %s%s holds symbols %d to %d in %ld bytes", base.c_str(), wide ? "symls2.bin" : "symlst.bin",
             lo, hi, size);
      std::fclose(f);
      return 0;
    }
    for (long i = 0; i < count; ++i) {
      if (wide) {
        SymDep[i][0] = cl_freadS16(f);
        SymDep[i][1] = cl_freadS16(f);
      } else {
        U8 b[2] = {};
        if (std::fread(b, 1, 2, f) != 2) break;
        SymDep[i][0] = b[0];
        SymDep[i][1] = b[1];
      }
    }
    std::fclose(f);
    minsym = lo;
    maxsym = hi;
    return 1;
  }
  return 0;
}
