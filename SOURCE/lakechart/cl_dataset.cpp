// Opening a lake-chart data set: setup.bin, the grid file, the tunables file
// and the tile reserve; and the little-endian value readers of its files.
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "LSVC/l_utils.h"
#include "lakechart/cl_debug.h"
#include "lakechart/cl_files.h"
#include "lakechart/cl_image.h"
#include "lakechart/cl_malloc.h"

// SHMToVCInit drives the open: it resets the shared state, takes the zone and file prefix from
// setup.bin, finds the grid file by that prefix, then builds ImageLibraryIndex, from which the
// converter makes its tile file names. A missing or damaged setup or grid file ends the open with
// zone 0, while the tunables and the symbol list may be absent. The results stay in globals that
// the drawing code reads directly. SHMToVCClose gives back the tile reserve, and
// ConvertUTMtoLatLon_grid reads its own table from SHMPath when it needs a cell.
char SHMPath[kPathLength];
char MapPrefix[3] = "mn";
S32 UTMZone = 0;
S32 s_lUTMZoneHemisphere = 1;
S32 MaxDepthLayer = 7;
// The last sub-file letter of a grid; the converter stops after it, so D allows the files A to D.
char MaxSubFileID = 'D';
S32 isFTCChip = 0;
S32 isMetricEncoded = 0;
// Folder and prefix in one string, hence the two extra bytes. The converter appends the grid id, a
// letter and .bin to it.
char ImageLibraryIndex[kPathLength + 2];

S32 AllowDbug = 0, MAXBUFFEREDIMAGETILES = 0;
S32 ChartTextSize = 14, CityTextSize = 16, LakeTextSize = 14;
// Text colours hold red in the lowest byte, the reverse of the area colours below.
U32 ChartTextColor = 0, CityTextColor = 112 + 112 * 256 + 112 * 65536, LakeTextColor = 255 * 65536;
// Area colours as palette entries: blue, green, red, 0 from the lowest byte.
U32 HazardDepthColor = 5 + 0 * 256 + 236 * 65536, DepthOffsetColor = 99 + 165 * 256 + 178 * 65536,
    StandardResColor = 229 + 196 * 256 + 106 * 65536, ContoraColor = 255 + 128 * 256 + 0 * 65536;
S32 MAX_CHARTOBJECT_SCALE = 10, MAX_CHARTTEXT_SCALE = 20, MIN_LAKENAME_TEXT_SCALE = 10, MIN_CITY_TEXT_SCALE = 20;
// Above the contour line limit the converter thins the lines, and above twice the limit it drops
// them: with 10, scale 15 gives the setting 5 and scale 24 gives 0.
S32 MAX_CONTOURLINE_SCALE = 10, MAX_CONTOURTEXT_SCALE = 5;

// ReserveTiles allocates this block and SHMToVCClose frees it; the slot count is 0 whenever the
// block is null.
U8 *TileReserve = nullptr;
S32 TileReserveSlots = 0;
S32 TileReserveUsed[64];

namespace {

char cardName[kCardNameLength + 1];
int ByteSwapNeeded = 0;

// No separator is put in, so a folder must end with its own.
std::string Path(const char *folder, const char *name) { return std::string(folder != nullptr ? folder : "") + name; }

// setup.bin: the fixed 24 bytes and the tail its length tells.
bool ReadSetup(const char *folder) {
  FILE *f = db_fopen(Path(folder, "setup.bin").c_str(), "rb");
  if (f == nullptr) return false;
  U8 b[29] = {};
  const long size = cl_FileSize(f);
  const size_t got = std::fread(b, 1, sizeof b, f);
  std::fclose(f);
  if (size < kSetupHeaderBytes || got < kSetupHeaderBytes) {
    log_me("lake chart: %ssetup.bin is %ld bytes, shorter than its %d", folder, size, kSetupHeaderBytes);
    return false;
  }
  // The zone doubles as the result of the open, so a value outside 1 to 60 is put back to 0 before
  // the refusal. The fields after it are taken over only once the zone has passed.
  UTMZone = cl_LoadS32(b);
  if (UTMZone < 1 || UTMZone > 60) {
    log_me("lake chart: %ssetup.bin names UTM zone %d", folder, static_cast<int>(UTMZone));
    UTMZone = 0;
    return false;
  }
  MaxDepthLayer = cl_LoadS32(b + 4);
  MapPrefix[0] = static_cast<char>(b[8]);
  MapPrefix[1] = static_cast<char>(b[9]);
  MapPrefix[2] = '\0';
  MaxSubFileID = static_cast<char>(b[10]);
  std::memcpy(cardName, b + 12, kCardNameLength);
  cardName[kCardNameLength] = '\0';
  s_lUTMZoneHemisphere = 1;
  // The hemisphere sits at byte 24 in a file of exactly 28 bytes and at byte 25 in a longer one.
  // Files of 24 to 27 bytes keep the default of 1.
  if (size == 28) s_lUTMZoneHemisphere = cl_LoadS32(b + 24);
  else if (size >= 29) s_lUTMZoneHemisphere = cl_LoadS32(b + 25);
  return true;
}

// Whether a grid's corners and extent leave room for the sums and
// differences the drawing makes of them in 32 bits: a damaged file can give
// corners near the limits of its numbers (a real grid lies within some
// thousands of kilometres of the equator and its zone's middle).
bool bGridFits(const GRIDDEF &g) {
  // The largest corner plus the largest extent is 2^29 + 2^30, about 1.61 billion, which still
  // fits an S32.
  constexpr S64 kCorner = S64{1} << 29, kExtent = S64{1} << 30;
  for (S32 v : {g.minX, g.minY, g.maxX, g.maxY})
    if (std::llabs(v) > kCorner) return false;
  // The products are formed in 64 bits because two S32 values can overflow. The cell sizes are
  // tested on their own as well, since a grid of 0 columns would hide a huge width in a product of
  // 0.
  return std::llabs(S64{g.columns} * g.cellWidth) <= kExtent && std::llabs(S64{g.rows} * g.cellHeight) <= kExtent &&
         std::llabs(g.cellWidth) <= kExtent && std::llabs(g.cellHeight) <= kExtent;
}

bool ReadGrids(const char *folder) {
  FILE *f = db_fopen(Path(folder, (std::string(MapPrefix) + "grddef.bin").c_str()).c_str(), "rb");
  if (f == nullptr) return false;
  const long size = cl_FileSize(f);
  const S32 n = cl_freadS32(f);
  constexpr long kRecord = 9 * 4 + 8;
  // Dividing the size avoids a product that a damaged count could overflow. A record takes 44
  // bytes, so a file of 100 bytes can hold at most (100 - 4) / 44 = 2 grids.
  if (n < 0 || size < 4 || n > (size - 4) / kRecord) {
    log_me("lake chart: grid file of %ld bytes cannot hold %d grids", size, static_cast<int>(n));
    std::fclose(f);
    return false;
  }
  // The table holds 18 grids; the markers follow every grid of the file.
  NumGrids = n < kMaxGrids ? n : kMaxGrids;
  for (S32 i = 0; i < n; ++i) {
    GRIDDEF g;
    // The order of these pointers is the order of the fields in the file.
    S32 *fields[] = {&g.id, &g.minX, &g.minY, &g.maxX, &g.maxY, &g.cellWidth, &g.cellHeight, &g.columns, &g.rows};
    for (S32 *v : fields) *v = cl_freadS32(f);
    g.resolution = cl_freadF64(f);
    if (!bGridFits(g)) {
      // Kept in its place, so that the grids after it keep their numbers,
      // but covering nothing: no cell of it is ever looked for.
      log_me("lake chart: grid %ld of %s lies beyond any chart, not used", static_cast<long>(g.id), folder);
      g.minX = g.minY = g.maxX = g.maxY = 0;
      g.cellWidth = g.cellHeight = g.columns = g.rows = 0;
    }
    // Grids beyond the table are still read, so that the file position reaches the markers.
    if (i < kMaxGrids) GridDefs[i] = g;
  }
  // The two markers may come in either order. One that is missing at the end of the file reads as
  // 0.
  const S32 m1 = cl_freadS32(f), m2 = cl_freadS32(f);
  std::fclose(f);
  isFTCChip = m1 == kFtcMarker || m2 == kFtcMarker;
  isMetricEncoded = m1 == kMetricMarker || m2 == kMetricMarker;
  for (S32 i = 0; i < NumGrids; ++i) {
    // A grid is usable for contour following once its first image file opens.
    char name[64];
    std::snprintf(name, sizeof name, "%s%ldA.bin", MapPrefix, static_cast<long>(GridDefs[i].id));
    FILE *img = db_fopen(Path(folder, name).c_str(), "rb");
    // Grids emptied above have 0 columns and so stay invalid even if their image file opens.
    GridDefsValid[i] = img != nullptr && GridDefs[i].columns > 0;
    if (img != nullptr) std::fclose(img);
  }
  return true;
}

// An existing reserve is kept whatever number of slots is asked for; to change its size it must
// first be freed by SHMToVCClose. The use marks are cleared on every call.
void ReserveTiles(S32 slots) {
  if (TileReserve == nullptr && slots > 0) {
    // TileReserveUsed has 64 entries, one for each slot.
    if (slots > 64) slots = 64;
    const size_t bytes = static_cast<size_t>(slots) * kTileReserveBytes;
    if (cl_chkmalloc(bytes)) TileReserve = static_cast<U8 *>(cl_malloc(bytes));
    if (TileReserve != nullptr) {
      std::memset(TileReserve, 0, bytes);
      TileReserveSlots = slots;
    } else {
      TileReserveSlots = 0;
    }
  }
  std::memset(TileReserveUsed, 0, sizeof TileReserveUsed);
}

// The integer after key in text, or the three of a colour.
void Tunable(const char *text, const char *key, S32 *value) {
  // The first match anywhere in the text counts, so a new key must not be the tail of another: TS=
  // would also match inside CHARTTS=. A key without a number after it gives 0, and a missing key
  // leaves the value alone.
  const char *p = std::strstr(text, key);
  if (p != nullptr) *value = static_cast<S32>(std::strtol(p + std::strlen(key), nullptr, 10));
}

// All three numbers must be there or the colour stays as it was. The %i format also takes
// hexadecimal and octal, so 010 means 8, and only the low 8 bits of each count. The text gives red
// first in both orders: SRC=106 196 229 yields the default StandardResColor.
void TunableColour(const char *text, const char *key, U32 *value, bool paletteOrder) {
  const char *p = std::strstr(text, key);
  int r, g, b;
  if (p == nullptr || std::sscanf(p + std::strlen(key), "%i %i %i", &r, &g, &b) != 3) return;
  const U32 ur = static_cast<U32>(r) & 0xFF, ug = static_cast<U32>(g) & 0xFF, ub = static_cast<U32>(b) & 0xFF;
  *value = paletteOrder ? ub | ug << 8 | ur << 16 : ur | ug << 8 | ub << 16;
}

}  // namespace

// Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more does not
// overflow a signed int. The bytes FE FF FF FF give -2.
S32 cl_LoadS32(const U8 *p) {
  return static_cast<S32>(static_cast<U32>(p[0]) | static_cast<U32>(p[1]) << 8 | static_cast<U32>(p[2]) << 16 |
                          static_cast<U32>(p[3]) << 24);
}

// Returns -1 for anything but a regular file, which fails the callers' size checks. Larger sizes
// are capped so that they fit a 32-bit long.
long cl_FileSize(FILE *f) {
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<long>(st.st_size);
}

// The caller owns the text and releases it with cl_free. An empty file gives an empty string, not
// null, and a short read ends the text where the data ended.
char *cl_ReadText(const char *path, size_t *length) {
  FILE *f = db_fopen(path, "rb");
  if (f == nullptr) return nullptr;
  const long size = cl_FileSize(f);
  char *text = size >= 0 ? static_cast<char *>(cl_malloc(static_cast<size_t>(size) + 1)) : nullptr;
  if (text == nullptr) {
    log_me("lake chart: %s of %ld bytes does not fit the heap, not read", path, size);
    std::fclose(f);
    return nullptr;
  }
  const size_t got = std::fread(text, 1, static_cast<size_t>(size), f);
  std::fclose(f);
  text[got] = '\0';
  if (length != nullptr) *length = got;
  return text;
}

// A short read gives 0, which looks the same as a stored 0, so callers that must tell them apart
// check the file size first.
S32 cl_freadS32(FILE *f) {
  U8 b[4] = {};
  if (std::fread(b, 1, 4, f) != 4) return 0;
  return cl_LoadS32(b);
}

S16 cl_freadS16(FILE *f) {
  U8 b[2] = {};
  if (std::fread(b, 1, 2, f) != 2) return 0;
  return static_cast<S16>(b[0] | b[1] << 8);
}

double cl_freadF64(FILE *f) {
  U8 b[8] = {};
  if (std::fread(b, 1, 8, f) != 8) return 0.0;
  U64 v = 0;
  // Going from the last byte down leaves the first byte lowest, as the file's order requires; the
  // bits are then copied unchanged into the double.
  for (int i = 7; i >= 0; --i) v = v << 8 | b[i];
  double d;
  std::memcpy(&d, &v, sizeof d);
  return d;
}

// Data files are little-endian, as is every host this runs on.
void swap16(void *) {}
void swap32(void *) {}
int IsByteSwapNeeded(void) { return ByteSwapNeeded; }

S32 SHMToVCInit(const char *folder, char *cardNameOut) {
  ByteSwapNeeded = 0;
  ClearReadBuffer(1, -1);
  std::snprintf(SHMPath, sizeof SHMPath, "%s", folder != nullptr ? folder : "");
  FirstRenderAfterOpen = 1;
  UTMZone = 0;
  // Clearing the grids before any file is read means a failed open leaves none behind, and the
  // converter then returns without drawing.
  NumGrids = 0;
  std::memset(GridDefs, 0, sizeof GridDefs);
  std::memset(GridDefsValid, 0, sizeof GridDefsValid);
  nGridCol = 0;
  if (!ReadSetup(SHMPath)) return 0;
  // The caller's buffer must hold kCardNameLength + 1 bytes. It is filled even if the grid file
  // then fails.
  if (cardNameOut != nullptr) std::memcpy(cardNameOut, cardName, sizeof cardName);
  if (!ReadGrids(SHMPath)) {
    UTMZone = 0;
    return 0;
  }
  std::snprintf(ImageLibraryIndex, sizeof ImageLibraryIndex, "%s%s", SHMPath, MapPrefix);
  ReserveTiles(MAXBUFFEREDIMAGETILES);
  LoadVCParms(SHMPath);
  LoadVCSymList(SHMPath);
  return UTMZone;
}

void SHMToVCClose(void) {
  ClearReadBuffer(1, -1);
  if (TileReserve != nullptr) cl_free(TileReserve);
  // With the pointer null, a second close frees nothing and the next open can allocate again.
  TileReserve = nullptr;
  TileReserveSlots = 0;
}

// Reads the name straight from its place at byte 12 and leaves the open data set's globals alone.
// The buffer is emptied first, so a failed open yields an empty name, and a long name is cut to
// fit.
int SHMGetCardName(const char *folder, char *buffer, int length) {
  if (buffer == nullptr || length <= 0) return 0;
  buffer[0] = '\0';
  FILE *f = db_fopen(Path(folder, "setup.bin").c_str(), "rb");
  if (f == nullptr) return 0;
  char name[kCardNameLength + 1] = {};
  if (std::fseek(f, 12, SEEK_SET) == 0) {
    const size_t got = std::fread(name, 1, kCardNameLength, f);
    name[got] = '\0';
  }
  std::fclose(f);
  std::snprintf(buffer, static_cast<size_t>(length), "%s", name);
  return 1;
}

// The prefix is cut to two characters. Opening a data set replaces it with the one in setup.bin.
void SHMSelectMap(const char *prefix) {
  if (prefix == nullptr) return;
  std::snprintf(MapPrefix, sizeof MapPrefix, "%s", prefix);
}

int IsDepthloomMetric(void) { return isMetricEncoded != 0; }

int LoadVCParms(const char *folder) {
  size_t got = 0;
  char *text = cl_ReadText(Path(folder, "VCParm.txt").c_str(), &got);
  if (text == nullptr) return 0;
  const struct {
    const char *key;
    S32 *value;
  } numbers[] = {{"DBUG=", &AllowDbug},
                 {"READBUF=", &READ_BUFFER_SIZE},
                 {"IMAGEBUF=", &MAXBUFFEREDIMAGETILES},
                 {"SDF=", &SameDepthFilterBase},
                 {"DDF=", &DiffDepthFilterBase},
                 {"CHARTTS=", &ChartTextSize},
                 {"CITYTS=", &CityTextSize},
                 {"LAKETS=", &LakeTextSize},
                 {"MXCOS=", &MAX_CHARTOBJECT_SCALE},
                 {"MXCTS=", &MAX_CHARTTEXT_SCALE},
                 {"MNLTS=", &MIN_LAKENAME_TEXT_SCALE},
                 {"MNCTYTS=", &MIN_CITY_TEXT_SCALE},
                 {"MXCTLS=", &MAX_CONTOURLINE_SCALE},
                 {"MXCTTS=", &MAX_CONTOURTEXT_SCALE}};
  for (const auto &n : numbers) Tunable(text, n.key, n.value);
  // Negative sizes count as 0.
  if (READ_BUFFER_SIZE < 0) READ_BUFFER_SIZE = 0;
  if (MAXBUFFEREDIMAGETILES < 0) MAXBUFFEREDIMAGETILES = 0;
  TunableColour(text, "CHARTTC=", &ChartTextColor, false);
  TunableColour(text, "CITYTC=", &CityTextColor, false);
  TunableColour(text, "LAKETC=", &LakeTextColor, false);
  TunableColour(text, "HDC=", &HazardDepthColor, true);
  TunableColour(text, "DOC=", &DepthOffsetColor, true);
  TunableColour(text, "SRC=", &StandardResColor, true);
  TunableColour(text, "CTC=", &ContoraColor, true);
  cl_free(text);
  return 1;
}

// Converts the point in place with the linear formula of the table cell around it, and leaves it
// unchanged when no cell can be read. The last cell is kept between calls and known only by its
// bounds, so pass a nonzero reload after opening another data set.
void ConvertUTMtoLatLon_grid(DPOINT *pt, int reload) {
  static bool haveCell = false;
  static double cell[12];  // min x, min y, max x, max y, base x, base y, A1, B1, C1, A2, B2, C2
  const auto inside = [&] { return pt->x >= cell[0] && pt->x <= cell[2] && pt->y >= cell[1] && pt->y <= cell[3]; };
  const auto apply = [&] {
    // Both differences are taken before the point is overwritten. In the second formula the slopes
    // come in the other order: cell[10] goes with dy and cell[11] with dx.
    const double dx = pt->x - cell[4], dy = pt->y - cell[5];
    *pt = {cell[6] + cell[7] * dx + cell[8] * dy, cell[9] + cell[10] * dy + cell[11] * dx};
  };
  if (reload == 0 && haveCell && inside()) {
    apply();
    return;
  }
  FILE *f = db_fopen(Path(SHMPath, "LLTRAN.txt").c_str(), "rb");
  if (f == nullptr) return;
  const long size = cl_FileSize(f);
  char header[99] = {};
  const size_t got = std::fread(header, 1, 98, f);
  header[got] = '\0';
  int n = 0, length = 0;
  double w = 0, h = 0, x0 = 0, y0 = 0;
  // The record length must exceed 2 because the parse skips the first two characters. The negated
  // comparisons also refuse a width or height that is not a number.
  if (std::sscanf(header, "%i %i %lf %lf %lf %lf", &n, &length, &w, &h, &x0, &y0) != 6 || n <= 0 || length <= 2 ||
      length > 4096 || !(w > 0) || !(h > 0)) {
    std::fclose(f);
    return;
  }
  const double column = std::trunc((pt->x - x0) / w), row = std::trunc((pt->y - y0) / h);
  if (!(column >= 0 && column < n && row >= 0 && row < n)) {
    std::fclose(f);
    return;
  }
  // Records of equal length follow a 100-byte header, row by row with n to a row: with n 10 and
  // length 120, column 3 of row 2 starts at 100 + 23 * 120 = 2860.
  const long offset = 100 + (static_cast<long>(column) + static_cast<long>(row) * n) * length;
  char *record = static_cast<char *>(cl_malloc(static_cast<size_t>(length) + 1));
  if (record == nullptr || offset + length > size || std::fseek(f, offset, SEEK_SET) != 0 ||
      std::fread(record, 1, static_cast<size_t>(length), f) != static_cast<size_t>(length)) {
    if (record != nullptr) cl_free(record);
    std::fclose(f);
    return;
  }
  std::fclose(f);
  record[length] = '\0';
  double v[13];
  const int read = std::sscanf(record + 2, "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1],
                               &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12]);
  cl_free(record);
  // Twelve numbers are enough; a thirteenth is read but not kept. The stored cell changes only
  // after this check, so a failed read leaves the earlier one in use.
  if (read < 12) return;
  std::memcpy(cell, v, sizeof cell);
  haveCell = true;
  // The record's own bounds decide: truncation also puts points slightly below the origin in
  // column or row 0, and those are converted only if the cell really covers them.
  if (inside()) apply();
}
