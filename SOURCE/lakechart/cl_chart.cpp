// The lake-chart library's instance: opening a card's data set, its lake
// list, the render's frame (rotation, scale, working image, origin) and the
// pixel position of a point in the last complete render.
#include "lakechart/cl_chart.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "LSVC/l_utils.h"
#include "lakechart/cl_files.h"
#include "lakechart/cl_image.h"

namespace {

// Appended without adding a separator, so a card root has to bring its own: "A:/" becomes
// "A:/Shoalmap/".
constexpr char kFolder[] = "Shoalmap/";
constexpr int kRootMax = 118;
// Bytes that must remain free beside the working image; ClRenderChart refuses to allocate the
// image otherwise.
constexpr long kRenderReserve = 259072;
char typeText[sizeof "Hi-Def Contora"];

struct UTMPoint {
  double e = 0, n = 0;
};

ClInstance *Inst(ClInstanceHandle h) { return static_cast<ClInstance *>(h); }

// The card root followed by the data set's folder, cut to 127 characters.
void FolderOf(const char *root, char (&path)[128]) {
  // The root has priority: it is cut to 127 characters, and the folder name gets whatever room
  // remains, possibly none. The result is always terminated.
  size_t len = root != nullptr ? std::strlen(root) : 0;
  if (len > sizeof path - 1) len = sizeof path - 1;
  if (len > 0) std::memcpy(path, root, len);
  size_t tail = sizeof kFolder - 1;
  if (tail > sizeof path - 1 - len) tail = sizeof path - 1 - len;
  std::memcpy(path + len, kFolder, tail);
  path[len + tail] = '\0';
}

void SetPath(ClInstance *in, const char *root) { FolderOf(root, in->path); }

// Resets the size as well, so the size test in ClRenderChart sees an empty image. The palette is
// kept.
void FreeImage(ClImage *image) {
  if (image->pixels != nullptr) cl_free(image->pixels);
  image->pixels = nullptr;
  image->width = image->height = 0;
}

// Does not look for duplicates, and drops the colour silently once 256 entries are in use.
void AddColour(ClPalette *p, U8 r, U8 g, U8 b) {
  if (p->nColorCount < 256) p->colors[p->nColorCount++] = {r, g, b};
}

// The names in the lake records point into the text block, so records and text are released
// together. Null pointers are skipped, which lets this run on a list that was never loaded.
void FreeLakeList(ClInstance *in) {
  if (in->lakes != nullptr) cl_free(in->lakes);
  if (in->lakeText != nullptr) cl_free(in->lakeText);
  in->lakes = nullptr;
  in->lakeText = nullptr;
  in->lakeCount = 0;
  in->lakeListValid = 0;
}

// Opens the data set of the instance folder and its lake list; false when it
// cannot be opened.
bool Open(ClInstance *in, const char *root) {
  SetPath(in, root);
  // A zone of 0 means the data set did not open, and ClRenderChart later refuses such an instance.
  in->zone = SHMToVCInit(in->path, nullptr);
  if (in->zone == 0) return false;
  // The result is ignored on purpose of use: charts draw without a lake list, and lakeListValid
  // tells the getters whether there is one.
  ClLakeListLoad(in);
  return true;
}

// The name re-cased: capitals after white space and at the start, the rest lower case.
void Recase(char *name) {
  // Characters that are neither letters nor white space leave the flag alone: "ST. CLAIR" becomes
  // "St. Clair", while "3RD" becomes "3Rd" because the capital is still pending after the digit.
  bool capital = true;
  for (char *p = name; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (std::isspace(c)) {
      capital = true;
    } else if (std::isalpha(c)) {
      *p = static_cast<char>(capital ? std::toupper(c) : std::tolower(c));
      capital = false;
    }
  }
}

// The next field up to a tab or newline (cut there), or null at the end.
char *Field(char **cursor) {
  // Cuts the text in place. Two tabs in a row give an empty field, not null; null comes only when
  // nothing is left.
  char *start = *cursor;
  if (start == nullptr || *start == '\0') return nullptr;
  char *end = start + std::strcspn(start, "\t\n");
  if (*end != '\0') {
    *end = '\0';
    *cursor = end + 1;
  } else {
    *cursor = end;
  }
  // A carriage return of a DOS file is not part of the field.
  const size_t len = std::strlen(start);
  if (len > 0 && start[len - 1] == '\r') start[len - 1] = '\0';
  return start;
}

// The caller fixes the zone, so all points of one calculation lie on the same grid and can be
// subtracted, even across a zone border.
UTMPoint Project(double lat, double lon, int zone) {
  UTMPoint p;
  LLtoUTM(kWgs84, lat, lon, &p.n, &p.e, zone, nullptr, ShmVc_lGetUtmZoneHemisphere());
  return p;
}

}  // namespace

// Replaces the instance's lake list. Returns 1 for a file with only a header, which is a valid
// empty list, and 0 when the file cannot be read or the records do not fit in memory.
int ClLakeListLoad(ClInstance *in) {
  FreeLakeList(in);
  char path[sizeof in->path + 16];
  std::snprintf(path, sizeof path, "%slakelist.txt", in->path);
  size_t got = 0;
  char *text = cl_ReadText(path, &got);
  if (text == nullptr) return 0;
  // Lines: every newline ends one, a last line without one counts too; the first is a header.
  long lines = 0;
  for (size_t i = 0; i < got; ++i)
    if (text[i] == '\n') ++lines;
  // "h\na\nb" has two newlines but three lines, so it holds two records after the header.
  if (got > 0 && text[got - 1] != '\n') ++lines;
  const long records = lines > 0 ? lines - 1 : 0;
  // The instance takes over the text before anything else can fail, so FreeLakeList releases it on
  // the error path below.
  in->lakeText = text;
  if (records == 0) {
    in->lakeListValid = 1;
    return 1;
  }
  in->lakes = static_cast<ClLake *>(cl_malloc(sizeof(ClLake) * static_cast<size_t>(records)));
  if (in->lakes == nullptr) {
    log_me("lake chart: %ld lakes do not fit, no lake list", records);
    FreeLakeList(in);
    return 0;
  }
  // Fields that are missing or do not parse as numbers keep this zero.
  std::memset(in->lakes, 0, sizeof(ClLake) * static_cast<size_t>(records));
  char *cursor = std::strchr(text, '\n');
  cursor = cursor != nullptr ? cursor + 1 : text + got;
  // Stands in for a missing name or county, so a valid record never carries a null string.
  static char empty[] = "";
  long n = 0;
  // The line count is only an upper bound: the loop also stops at the end of the text, and
  // lakeCount takes the number really stored. A blank line still makes a record, with empty names.
  for (; n < records && *cursor != '\0'; ++n) {
    // One lake a line: the line's end bounds its fields.
    char *line = cursor;
    char *end = std::strchr(line, '\n');
    // Ending the line before splitting it keeps a short line from taking its missing fields from
    // the next lake.
    if (end != nullptr) {
      *end = '\0';
      cursor = end + 1;
    } else {
      cursor = line + std::strlen(line);
    }
    ClLake &lake = in->lakes[n];
    char *fields[8] = {};
    char *c = line;
    for (char *&field : fields) field = Field(&c);
    lake.name = fields[0] != nullptr ? fields[0] : empty;
    lake.county = fields[1] != nullptr ? fields[1] : empty;
    if (fields[2] != nullptr) std::sscanf(fields[2], "%lf", &lake.latitude);
    if (fields[3] != nullptr) std::sscanf(fields[3], "%lf", &lake.longitude);
    if (fields[4] != nullptr) std::sscanf(fields[4], "%d", &lake.widthMetres);
    if (fields[5] != nullptr) std::sscanf(fields[5], "%d", &lake.heightMetres);
    if (fields[6] != nullptr) std::sscanf(fields[6], "%d", &lake.acres);
    lake.hiDef = fields[7] != nullptr && std::strncmp(fields[7], "CT", 2) == 0;
    // Only the lake name is re-cased; the county stays as it is in the file.
    Recase(lake.name);
  }
  in->lakeCount = static_cast<S32>(n);
  in->lakeListValid = 1;
  return 1;
}

ClInstanceHandle ClCreateInstance(const char *root) {
  CL_ENTRY();
  ClInstance *in = static_cast<ClInstance *>(cl_malloc(sizeof(ClInstance)));
  if (in == nullptr) return nullptr;
  // Needed before Open, which frees the old lake list first and would otherwise follow
  // uninitialised pointers.
  std::memset(in, 0, sizeof *in);
  if (!Open(in, root)) {
    ClDestroyInstance(in);
    return nullptr;
  }
  return in;
}

// Points an existing instance at another card root. On failure the handle stays usable for a later
// attempt, but with zone 0 rendering returns an error and the lake getters report no records.
void ClCreatePath(ClInstanceHandle h, const char *root) {
  CL_ENTRY();
  ClInstance *in = Inst(h);
  if (in == nullptr) return;
  if (!Open(in, root)) {
    // The caller still holds the record: keep it, closed.
    SHMToVCClose();
    FreeImage(&in->image);
    FreeLakeList(in);
    in->zone = 0;
    in->imageValid = 0;
  }
}

void ClDestroyInstance(ClInstanceHandle h) {
  CL_ENTRY();
  ClInstance *in = Inst(h);
  if (in == nullptr) return;
  SHMToVCClose();
  FreeImage(&in->image);
  FreeLakeList(in);
  cl_free(in);
}

// Hands out a pointer into the instance, not a copy: the next render changes its content, and it
// ends with the instance. A null handle yields a null palette but still success.
ClError ClGetChartPalette(ClInstanceHandle h, ClPalette **palette) {
  CL_ENTRY();
  if (palette != nullptr) *palette = h != nullptr ? &Inst(h)->image.palette : nullptr;
  return clError_Success;
}

// The diagonal is the smallest square side that covers the target at any angle: 320 by 240 gives
// 160,000 and so 400. The sum times 256 is held in 32 bits, so the diagonal must stay below 4,096
// pixels.
int ClWorkingSide(int width, int height) {
  const U32 sum = static_cast<U32>(width * width + height * height);
  return static_cast<int>(FxSqrt(sum * 256) >> 8);
}

// Draws into the instance's working image, turns that into the target, then adds symbols and text.
// The caller's dblScale is overwritten with the grid scale, so it must be set afresh before
// another render. Any failure after drawing begins leaves imageValid at 0.
ClError ClRenderChart(ClInstanceHandle h, ClRenderChartParams *params, ClBitmap *target, ClAbortCallback abort,
                      void *user) {
  CL_ENTRY();
  ClInstance *in = Inst(h);
  if (in == nullptr || params == nullptr || target == nullptr || target->pData == nullptr || target->iWidth <= 0 ||
      target->iHeight <= 0 || in->zone == 0)
    return clError_ChartDbAccess;
  const double lat = params->dblLatitude, lon = params->dblLongitude;
  // 1. Grid convergence: turn grid north to true north.
  int r = params->bIsNorthUp ? 0 : params->iHeadingRotation;
  // Two points on the same parallel, west and east of the centre: the slope between them on the
  // grid is the angle between grid and true directions. A rise of 524 m over 30,000 m is about 1
  // degree, which turns a rotation of 0 into -1 and then 359.
  const UTMPoint w = Project(lat, lon - 0.17, in->zone), e = Project(lat, lon + 0.17, in->zone);
  const float c = static_cast<float>(std::atan((e.n - w.n) / (e.e - w.e)) * 57.29564553093965);
  r -= static_cast<int>(std::lround(c));
  if (r > 360) r -= 360;
  else if (r < 0) r += 360;
  // 2. Scale: true metres per pixel to grid metres per pixel.
  const double dLat = static_cast<double>(static_cast<float>(1.0 / 120.0));
  // Dividing by the cosine keeps the east-west step as long on the ground as the north-south one;
  // at 60 degrees latitude it doubles to 1/60 degree.
  const double dLon = (1.0 / 120.0) / std::cos(lat * 0.017453333333333335);
  const UTMPoint ne = Project(lat + dLat, lon + dLon, in->zone), sw = Project(lat - dLat, lon - dLon, in->zone);
  params->dblScale *= std::hypot(ne.e - sw.e, ne.n - sw.n) * 0.00038180711727135394;
  // 3. The palette to restore when the render fails.
  ClPalette saved;
  if (in->imageValid) {
    saved = in->image.palette;
  } else {
    // Without an earlier picture the fallback palette holds just the background grey.
    saved.nColorCount = 0;
    AddColour(&saved, 64, 64, 64);
  }
  // 4. The working image: a square of the target's diagonal.
  const int side = ClWorkingSide(target->iWidth, target->iHeight);
  // A larger working image is kept when the target shrinks, so later code must use the image's own
  // size and not side.
  if (!in->imageValid || in->image.width < side || in->image.height < side) {
    // Cleared before the old pixels go, so the early returns below cannot leave an instance that
    // claims to hold a picture.
    in->imageValid = 0;
    FreeImage(&in->image);
    const long area = static_cast<long>(side) * side;
    if (ClFreeMemorySize() - kRenderReserve <= 0 || ClFreeMemorySize() - kRenderReserve < area)
      return clError_ChartMemAlloc;
    in->image.pixels = static_cast<U8 *>(cl_malloc(static_cast<size_t>(area)));
    if (in->image.pixels == nullptr) return clError_ChartMemAlloc;
    in->image.width = in->image.height = side;
    in->image.palette.nColorCount = 0;
  }
  // 5. The centre in whole metres of the data set's zone.
  const UTMPoint centre = Project(lat, lon, in->zone);
  const S32 cx = static_cast<S32>(centre.e), cy = static_cast<S32>(centre.n);
  // 6. A new image.
  ClImage &image = in->image;
  image.palette.nColorCount = 0;
  // The grey must be the first colour added: cleared pixels have index 0, and the fill-only blit
  // treats that index as uncovered.
  AddColour(&image.palette, 64, 64, 64);
  int dataError = 0;
  // Unturned, only the middle of the working image reaches the target (with
  // two pixels to spare for the copy's rounding): the rest is neither
  // cleared nor drawn.
  const ClRect middle = {image.width / 2 - target->iWidth / 2 - 2,
                         (image.height - image.height / 2) - (target->iHeight - target->iHeight / 2) - 2,
                         target->iWidth + 4, target->iHeight + 4};
  if (r == 0) {
    const int x0 = std::max(0, middle.x), x1 = std::min(image.width, middle.x + middle.width);
    const int y0 = std::max(0, middle.y), y1 = std::min(image.height, middle.y + middle.height);
    for (int y = y0; y < y1 && x1 > x0; ++y)
      std::memset(image.pixels + static_cast<size_t>(image.height - 1 - y) * static_cast<size_t>(image.width) + x0, 0,
                  static_cast<size_t>(x1 - x0));
  } else {
    std::memset(image.pixels, 0, static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
  }
  // Unturned, drawing is confined to the area cleared above; a turned render may need any part of
  // the image, so it gets no window.
  const int converted = ShoalmapToVellacorImage(&image, cx, cy, params->dblScale, *params, r, abort, h, user,
                                                &dataError, r == 0 ? &middle : nullptr);
  // The target has not been touched yet at this point. A data error takes precedence over an abort
  // in the result.
  if (dataError != 0 || converted == 0) {
    image.palette = saved;
    in->imageValid = 0;
    return dataError != 0 ? clError_ChartDbAccess : clError_ChartRenderAbort;
  }
  in->imageValid = 1;
  const S32 round256 = static_cast<S32>(params->dblScale * 256);
  // Half the image side in metres, rounded: 400 pixels at a scale of 2.5 give (200 * 640 + 128) >>
  // 8 = 500. The origin lies that far west and south of the centre.
  const S32 half = ((image.width / 2) * round256 + 128) >> 8;
  in->origin[0] = cx - half;
  in->origin[1] = cy - (((image.height / 2) * round256 + 128) >> 8);
  in->last = *params;
  // Keeps the rotation really drawn, with the convergence included, and not the heading passed in.
  in->last.iHeadingRotation = r;
  in->imageScale = params->dblScale;
  // 7. Turned into the target.
  BmRotateCopy(image, target, r);
  // 8, 9. Symbols, names and texts over it.
  ClPalette working = image.palette;
  int errors[2] = {0, 0};
  const int finished = SHMPostRotationProcessing(in, target, &working, cx, cy, in->imageScale, *params, r, abort,
                                                 user, errors);
  // The overlay step works on a copy of the palette, which is stored back so that
  // ClGetChartPalette matches the indexes now in the target.
  image.palette = working;
  ClError result = clError_Success;
  if (finished == 0) result = clError_ChartRenderAbort;
  else if (errors[0] != 0) result = errors[0];
  else if (errors[1] != 0) result = errors[1];
  // The target may already hold the turned chart here, but the instance no longer counts as
  // rendered and ClCalcPixelCoord returns 0.
  if (result != clError_Success) in->imageValid = 0;
  return result;
}

// Uses the scale of the last complete render and takes centre and rotation from params, so params
// must describe that same render. Both outputs are set to 0 before the checks, so a refused call
// still leaves defined values.
int ClCalcPixelCoord(ClInstanceHandle h, const ClRenderChartParams *params, const ClBitmap *target, double lat,
                     double lon, int *x, int *y) {
  const ClInstance *in = Inst(h);
  if (x != nullptr) *x = 0;
  if (y != nullptr) *y = 0;
  if (in == nullptr || !in->imageValid || params == nullptr || target == nullptr || x == nullptr || y == nullptr)
    return 0;
  const UTMPoint c = Project(params->dblLatitude, params->dblLongitude, in->zone);
  const UTMPoint p = Project(lat, lon, in->zone);
  const S64 k = static_cast<S64>(in->imageScale * 256);
  if (k <= 0) return 0;
  const S64 w2 = target->iWidth / 2, h2 = target->iHeight / 2;
  S64 px = w2 - ((static_cast<S64>(c.e) - static_cast<S64>(p.e)) * 256) / k;
  // Here y grows northwards: at k = 512 a point 100 m north of the centre gets h2 + 50.
  S64 py = h2 - ((static_cast<S64>(c.n) - static_cast<S64>(p.n)) * 256) / k;
  if (params->iHeadingRotation != 0) FxRotatePixel(&px, &py, w2, h2, params->iHeadingRotation);
  // Far-off points are pinned to -65,536 or 65,536, which keeps the conversion to int in range and
  // still shows on which side they lie.
  const auto clamp = [](S64 v) { return static_cast<int>(v < -65536 ? -65536 : v > 65535 ? 65536 : v); };
  *x = clamp(px);
  *y = clamp(py);
  return 1;
}

// Gives whole grid metres with the fraction cut off, not pixels. Either output may be null, and
// the result is always 0.
int GeoToBitmapCoord(double lat, double lon, int zone, int *easting, int *northing) {
  const UTMPoint p = Project(lat, lon, zone);
  if (easting != nullptr) *easting = static_cast<int>(p.e);
  if (northing != nullptr) *northing = static_cast<int>(p.n);
  return 0;
}

double ClAdjustToClosestScale(double metresPerPixel) {
  CL_ENTRY();
  return AdjustToClosestScale(metresPerPixel);
}

// Needs no open instance; the path is built from the root alone.
int ClChartCardName(const char *root, char *buffer, int length) {
  CL_ENTRY();
  char path[128];
  FolderOf(root, path);
  return SHMGetCardName(path, buffer, length);
}

int ClLakeListGetNumberOfRecords(ClInstanceHandle h) {
  CL_ENTRY();
  return h != nullptr && Inst(h)->lakeListValid ? Inst(h)->lakeCount : 0;
}

// The common gate of the record getters: it rejects a null handle, a list that did not load and an
// index outside 0 to lakeCount - 1.
int ClLakeListIsRecordValid(ClInstanceHandle h, int index) {
  CL_ENTRY();
  return h != nullptr && Inst(h)->lakeListValid && index >= 0 && index < Inst(h)->lakeCount;
}

namespace {
// The record, and the names it points to, last only until the list is reloaded or the instance is
// destroyed.
const ClLake *Lake(ClInstanceHandle h, int index) {
  return ClLakeListIsRecordValid(h, index) ? &Inst(h)->lakes[index] : nullptr;
}
}  // namespace

// The getters below enter through ClLakeListIsRecordValid (in Lake).
const char *ClLakeListGetLakeName(ClInstanceHandle h, int i) { return Lake(h, i) ? Lake(h, i)->name : nullptr; }
const char *ClLakeListGetCountyName(ClInstanceHandle h, int i) { return Lake(h, i) ? Lake(h, i)->county : nullptr; }
// An invalid index also gives 0.0, as does a record without a latitude, so callers that must tell
// them apart ask ClLakeListIsRecordValid.
double ClLakeListGetLatitude(ClInstanceHandle h, int i) { return Lake(h, i) ? Lake(h, i)->latitude : 0.0; }
double ClLakeListGetLongitude(ClInstanceHandle h, int i) { return Lake(h, i) ? Lake(h, i)->longitude : 0.0; }
double ClLakeListGetWidthInMeters(ClInstanceHandle h, int i) { return Lake(h, i) ? Lake(h, i)->widthMetres : 0.0; }
double ClLakeListGetHeightInMeters(ClInstanceHandle h, int i) { return Lake(h, i) ? Lake(h, i)->heightMetres : 0.0; }
double ClLakeListGetAcres(ClInstanceHandle h, int i) { return Lake(h, i) ? Lake(h, i)->acres : 0.0; }
int ClLakeListIsHiDef(ClInstanceHandle h, int i) { return Lake(h, i) ? Lake(h, i)->hiDef : 0; }
const char *ClLakeListGetHiDefCode(void) {
  CL_ENTRY();
  return "HD";
}

const char *ClLakeListGetType(ClInstanceHandle h, int i) {
  CL_ENTRY();
  const ClLake *lake = Lake(h, i);
  if (lake == nullptr) return nullptr;
  if (lake->hiDef) std::snprintf(typeText, sizeof typeText, "Hi-Def Contora");
  return typeText;
}
