// The finishing of a render: over the turned image it writes the contour
// depth labels, draws the symbols of point objects, and places and draws
// chart texts, lake names, town names and other object names without
// letting them overlap. The abort callback is asked after every tile and
// item; an abort skips what is left.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "LSVC/l_utils.h"
#include "lakechart/cl_chart.h"
#include "lakechart/cl_debug.h"
#include "lakechart/cl_files.h"
#include "lakechart/cl_image.h"
#include "lakechart/cl_malloc.h"
#include "lakechart/cl_objects.h"
#include "lakechart/cl_text.h"

namespace {

constexpr int kFontSize = 18;
constexpr int kMaxLabelCharacters = 4;
constexpr U32 kWhite = 0xFFFFFF;
constexpr int kDebugTextSize = 16;
constexpr U32 kDebugRed = 164;  // palette packing: red 164, no green or blue
constexpr int kDebugSites = 35;
constexpr int kDebugSlots = 5;

struct Finish {
  ClRenderState st;
  ClAbortCallback abort;
  void *user;
  bool aborted = false;
  U32 started = 0;  // clock at the start, while debugging
  // Asks the callback once more; true when the render is to stop.
  bool Stop() {
    if (!aborted && abort != nullptr && abort(st.instance, user) != 0) aborted = true;
    return aborted;
  }
};

// One contour label being gathered from its character records.
struct Label {
  char chars[kMaxLabelCharacters + 1] = {};
  int count = 0;
  S64 sumX = 0, sumY = 0, sumAngle = 0;
  int records = 0;
  int size = 0;
  bool unfiltered = false, dropped = false;
};

void DrawLabel(Finish *f, const Label &l) {
  if (l.dropped || l.count == 0 || l.records == 0) return;
  DisplayTextChar(&f->st, l.chars, l.count, static_cast<S32>(l.sumX / l.records), static_cast<S32>(l.sumY / l.records),
                  static_cast<int>(l.sumAngle / l.records), l.size, l.unfiltered ? 1 : 0);
}

// The labels of one cell: records grouped into labels of at most four characters.
void DrawLabelsOfTile(Finish *f, const ContourTextTile &t) {
  Label l;
  for (S32 i = 0; i < t.count; ++i) {
    ContourTextRecord r;
    DecodeTextRec(&r, t.records + static_cast<size_t>(i) * kContourTextBytes);
    if (r.mark == 0) {
      DrawLabel(f, l);
      l = Label{};
    }
    if (l.dropped) continue;
    if (r.character == '!') {
      l.unfiltered = true;
    } else {
      if (l.count == kMaxLabelCharacters) {
        l.dropped = true;
        continue;
      }
      l.unfiltered = false;
      l.chars[l.count++] = static_cast<char>(r.character);
    }
    const CL_POINT at = TilePointToWorldPoint(r.x, r.y, t.bounds);
    l.sumX += at.x;
    l.sumY += at.y;
    l.sumAngle += r.angle;
    ++l.records;
    l.size = r.size;
  }
  DrawLabel(f, l);
}

void ContourDepths(Finish *f, int width, int height, S32 cx, S32 cy, double m) {
  MNMX subs[kMaxSubFiles];
  const int n = SubFileBounds("ctextX.bin", subs);
  const MNMX window = {VCImageBounds[0], VCImageBounds[1], VCImageBounds[2], VCImageBounds[3]};
  for (int s = 0; s < n && !f->aborted; ++s) {
    if (!BoundsInBound(subs[s], window, 1)) continue;
    ContourTextCursor cursor{};
    if (!GetSHMCTextInit(width, height, cx, cy, m, &cursor, static_cast<char>('A' + s))) continue;
    while (ContourTextTile *t = GetSHMCTextTile(&cursor)) {
      DrawLabelsOfTile(f, *t);
      cl_free(t);
      if (f->Stop()) break;
    }
    GetSHMCTextTerminate();
  }
}

void Symbols(Finish *f, S32 cx, S32 cy, double radius, double m) {
  ObjectEnum *e = nullptr;
  if (!SHMBeginEnumObjects(cx, cy, radius, m, -3, &e)) return;
  LakeObject *o = nullptr;
  while (!f->aborted && SHMEnumNextObject(e, &o)) {
    char path[kPathLength + 24];
    std::snprintf(path, sizeof path, "%s%s%ld.bmp", SHMPath, MapPrefix, static_cast<long>(o->type));
    VCDisplayBitmap(&f->st, path, 100, o->x, o->y);
    cl_free(o);
    f->Stop();
  }
  SHMEndEnumObjects(e);
}

// The box a text of that size claims around its position, world metres.
void Claim(const LakeObject &o, int size, double m, S32 box[4]) {
  // Sizes come from the data set's tunables: a box stays within any zone.
  const auto metres = [](double v) { return static_cast<S32>(std::clamp(v, 0.0, 1e8)); };
  const S32 across = metres(0.5 * size * m * (o.textLength / 2 + 1));
  const S32 up = metres((size + 1.0) * m);
  box[0] = o.x - across;
  box[1] = o.y - up;
  box[2] = o.x + across;
  box[3] = o.y + up;
}

// Limits for names of a kind, from the cells of the open enumeration: how many
// a cell may give and the least population.
struct NameLimits {
  int width, height, divisor;
  void Set(const ObjectEnum *e, double m) const {
    const double perTile = SHMEnumCellArea(e) / (m * m * width * height) * 2048;
    MaxNamesPerTile = perTile < 1e9 ? static_cast<S32>(perTile) + 1 : 1000000000;
    const S32 over = static_cast<S32>(std::clamp(m - 50, 0.0, 1e6));
    MinPopulation = static_cast<S32>(std::min<S64>(S64{over} * over / divisor, 0x7FFFFFFF));
  }
};

// Enumerates one kind of text and claims room for each: points (kinds 4 and
// 13) or names (11 and 12, with their limits set from the same enumeration).
void ClaimTexts(Finish *f, S32 type, S32 cx, S32 cy, double radius, double m, int size, U32 colour,
                const NameLimits *pLimits = nullptr) {
  ObjectEnum *e = nullptr;
  if (!SHMBeginEnumObjects(cx, cy, radius, m, type, &e)) return;
  if (pLimits != nullptr) pLimits->Set(e, m);
  const bool names = type == 11 || type == 12;
  LakeObject *o = nullptr;
  while (!f->aborted && (names ? SHMEnumNextName(e, &o) : SHMEnumNextObject(e, &o))) {
    if (o->textLength > 0) {
      S32 box[4];
      Claim(*o, size, m, box);
      const int shield = o->kind == 13 ? o->type : 0;
      // Text colours are kept in palette packing (red lowest).
      RoomForNameOnScreen(o->text, std::min<S32>(o->textLength, 1023), o->kind, o->population, shield, nullptr,
                          colour, box);
    }
    cl_free(o);
    f->Stop();
  }
  SHMEndEnumObjects(e);
}

int SizeOfKind(S32 kind) { return kind == 11 ? CityTextSize : kind == 12 ? LakeTextSize : ChartTextSize; }

void DrawNames(Finish *f) {
  for (S32 i = 0; i < nNamesOnScreen && !f->aborted; ++i) {
    const ClNameOnScreen &n = NamesOnScreenBuffer[i];
    const S32 x = n.box[0] + (n.box[2] - n.box[0]) / 2, y = n.box[1] + (n.box[3] - n.box[1]) / 2;
    U32 colour = static_cast<U32>(n.colour), halo = kWhite;
    if (n.value != 0) {
      char path[kPathLength + 24];
      std::snprintf(path, sizeof path, "%ssh%i%c.bmp", SHMPath, static_cast<int>(n.value),
                    std::strlen(n.text) < 3 ? 'a' : 'b');
      VCDisplayBitmap(&f->st, path, 100, x, y);
      if (n.value == 5001) colour = kWhite;
      if (n.value == 5001 || n.value == 5002 || n.value == 5100 || n.value == 5200) halo = 0;
    }
    VCDisplayTextChar(&f->st, n.text, static_cast<int>(std::strlen(n.text)), x, y, 0, SizeOfKind(n.kind), colour,
                      halo);
    f->Stop();
  }
}

// Appends printf-style text to a line, never past its end.
template <size_t N, typename... Args>
void Append(char (&line)[N], const char *format, Args... args) {
  const size_t used = std::strlen(line);
  if (used + 1 < N) std::snprintf(line + used, N - used, format, args...);
}

// The counters of this render, in lines of text from above the centre to
// below it, each 30 pixels apart.
void DebugOverlay(Finish *f, int width, int height, double m) {
  const ClRenderCounters &r = ClRender;
  const ClIoCounters &io = ClIo;
  char lines[8][400] = {};
  std::snprintf(lines[0], sizeof lines[0], "PARM  X-%i  Y-%i  IW-%i  IH-%i  SCL-%f LEV-%i AB-%i IC-%i",
                static_cast<int>(f->st.cx), static_cast<int>(f->st.cy), width, height, m,
                static_cast<int>(r.gridInUse), f->aborted ? 1 : 0, static_cast<int>(FirstRenderAfterOpen));
  std::snprintf(lines[1], sizeof lines[1], "DBTIMES  NC-%i  TI-%i  NS-%i  TS-%i  PR-%i RD-%i EX-%i",
                static_cast<int>(r.converterCalls), static_cast<int>(r.converterTime),
                static_cast<int>(r.tilesDrawn), static_cast<int>(r.tileTime),
                static_cast<int>(GetClockTicks() - f->started), static_cast<int>(io.readTime),
                static_cast<int>(r.decompressTime));
  std::snprintf(lines[2], sizeof lines[2],
                "IO  opens %i maxopentime %i seeks %i  maxtime %i  reads %i  totread %i:%i  nnread %i no %i",
                static_cast<int>(io.opens), static_cast<int>(io.maxOpenTime), static_cast<int>(io.seeks),
                static_cast<int>(io.maxSeekTime), static_cast<int>(io.reads), static_cast<int>(io.requestedBytes),
                static_cast<int>(io.readTime), static_cast<int>(io.bytesFromFiles), static_cast<int>(io.noTileReads));
  std::snprintf(lines[3], sizeof lines[3], "RDN");
  std::snprintf(lines[4], sizeof lines[4], "RDT");
  for (int i = 0; i < kDebugSites; ++i) {
    Append(lines[3], " %i", static_cast<int>(io.siteReads[i]));
    Append(lines[4], " %i", static_cast<int>(io.siteTimes[i]));
  }
  std::snprintf(lines[5], sizeof lines[5], "SLOTS");
  int slots[kDebugSlots];
  const int n = SlowestReadSlots(slots, kDebugSlots);
  for (int i = 0; i < n; ++i)
    Append(lines[5], "  %s %i %i", ReadSlotName(slots[i]), static_cast<int>(io.slotTimes[slots[i]]),
           static_cast<int>(io.slotBytes[slots[i]]));
  std::snprintf(lines[6], sizeof lines[6], "ABORTS  CV-%i PP-%i  CF %i %i %i", static_cast<int>(r.converterAborts),
                static_cast<int>(r.postAborts), static_cast<int>(r.contourTimes[0]),
                static_cast<int>(r.contourTimes[1]), static_cast<int>(r.contourTimes[2]));
  std::snprintf(lines[7], sizeof lines[7], "CF %i %i %i %i", static_cast<int>(r.contourTimes[3]),
                static_cast<int>(r.contourTimes[4]), static_cast<int>(r.contourTimes[5]),
                static_cast<int>(r.contourTimes[6]));
  for (int i = 0; i < 8; ++i) {
    const S32 northing = f->st.cy + static_cast<S32>((120 - 30 * i) * m);
    VCDisplayTextChar(&f->st, lines[i], static_cast<int>(std::strlen(lines[i])), f->st.cx, northing, 0,
                      kDebugTextSize, kDebugRed, kWhite);
  }
}

// Whether the data set carries a font list at all.
bool HasFontList(const char *folder) {
  FILE *file = std::fopen((std::string(folder) + "fonts.txt").c_str(), "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

}  // namespace

int SHMPostRotationProcessing(ClInstance *instance, ClBitmap *target, ClPalette *palette, S32 cx, S32 cy,
                              double scale, const ClRenderChartParams &params, int rotation, ClAbortCallback abort,
                              void *user, int errors[2]) {
  errors[0] = errors[1] = 0;
  Finish f{};
  f.started = GetClockTicks();
  f.abort = abort;
  f.user = user;
  ClRenderState &st = f.st;
  st.instance = instance;
  st.out.width = target->iWidth;
  st.out.height = target->iHeight;
  st.out.pixels = target->pData;
  st.out.palette = *palette;
  st.cx = cx;
  st.cy = cy;
  st.rotation = rotation;
  // A data set without a font list draws no texts; a broken one is reported.
  if (HasFontList(instance->path)) st.errors[0] = TextImagesInit(&st.text, instance->path, kFontSize);
  const int side = instance->image.width, height = instance->image.height;
  const double m = scale;
  // 1. The frame of the working image.
  SetImageFrame(side, height, cx, cy, m);
  VCImageBounds[0] = cx - (static_cast<S32>(m * side / 2) + 1);
  VCImageBounds[1] = cy - (static_cast<S32>(m * height / 2) + 1);
  VCImageBounds[2] = cx + (static_cast<S32>(m * side / 2) + 1);
  VCImageBounds[3] = cy + (static_cast<S32>(m * height / 2) + 1);
  MinDistBetweenShields = static_cast<S32>(m * 100);
  const double radius = std::max(side, height) / 2.0 * m;
  // 2. Contour depths.
  if (params.iWantContourLines && DisplayContourText && m < MAX_CONTOURTEXT_SCALE)
    ContourDepths(&f, side, height, cx, cy, m);
  // 3. Symbols of point objects.
  if (!f.aborted && m < MAX_CHARTOBJECT_SCALE) Symbols(&f, cx, cy, radius, m);
  // 4. Room for names.
  MaxNamesOnScreen = NamesOnScreenFor(side, height);
  nNamesOnScreen = 0;
  NamesOnScreenBuffer = MaxNamesOnScreen > 0 ? static_cast<ClNameOnScreen *>(cl_malloc(
                                                   sizeof(ClNameOnScreen) * static_cast<size_t>(MaxNamesOnScreen)))
                                             : nullptr;
  if (NamesOnScreenBuffer != nullptr) {
    // 5-8. Chart texts, lake names, town names and other object names claim their boxes.
    if (!f.aborted && m < MAX_CHARTTEXT_SCALE) ClaimTexts(&f, 4, cx, cy, radius, m, ChartTextSize, ChartTextColor);
    if (!f.aborted && m > MIN_LAKENAME_TEXT_SCALE) {
      const NameLimits lakes{side, height, 7};
      ClaimTexts(&f, 12, cx, cy, radius, m, LakeTextSize, LakeTextColor, &lakes);
    }
    if (!f.aborted && m > MIN_CITY_TEXT_SCALE) {
      const NameLimits towns{side, height, 50};
      ClaimTexts(&f, 11, cx, cy, radius, m, CityTextSize, CityTextColor, &towns);
    }
    if (!f.aborted) ClaimTexts(&f, 13, cx, cy, radius, m, ChartTextSize, ChartTextColor);
    // 9. Every claimed name, with its shield first.
    if (!f.aborted) DrawNames(&f);
    cl_free(NamesOnScreenBuffer);
  }
  NamesOnScreenBuffer = nullptr;
  nNamesOnScreen = 0;
  MinPopulation = 0;
  MaxNamesPerTile = 0x7FFFFFFF;
  // 11. What this render counted, over the picture.
  if (Dbug) DebugOverlay(&f, side, height, m);
  ClRender.postTime = GetClockTicks() - f.started;
  // 12. An abandoned render forgets what it read.
  FirstRenderAfterOpen = 0;
  if (f.aborted) {
    ClearReadBuffer(0, -1);
    std::memset(TileReserveUsed, 0, sizeof TileReserveUsed);
    ++ClRender.postAborts;
  }
  BmDestroy(&st.symbol);
  TextImagesDestroy(&st.text);
  *palette = st.out.palette;
  errors[0] = st.errors[0];
  errors[1] = st.errors[1];
  return f.aborted ? 0 : 1;
}
