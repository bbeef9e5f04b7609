// The depth text of a tile pixel and the record decompression of the object
// files (see cl_objects.h).
#include "lakechart/cl_objects.h"

#include <lzo/lzo1x.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <cstdio>
#include <cstring>

#include "LSVC/l_utils.h"
#include "lakechart/cl_files.h"
#include "lakechart/cl_malloc.h"
#include "lakechart/cl_text.h"
#include "lakechart/cl_track.h"

// Answers what lies at or near a chart point: depth text from palette tiles, names and points from
// cell-index files, and contour labels for a window. Each enumeration opens a file, checks its
// trailer, turns the search box into a range of grid cells, then loads one cell block at a time
// and hands out its records as heap objects the caller frees. The cursor text search tries depth
// tiles first and falls back on points, or names a lake at coarse grids. VCImageBounds and the
// current grid values are shared globals, so the depth search and the contour labels overwrite
// each other's window. Begin or init comes first, and end or terminate releases the file.
S32 Dbug = 0;
int LZOerror = LZO_E_OK;
// The default cap lets a cell give out practically all its names. WantExtendedText is switched on
// by ClBeginEnumObjectsText and stays on afterwards.
S32 MinPopulation = 0, MaxNamesPerTile = 0x7FFFFFFF, WantExtendedText = 0;

namespace {

constexpr int kNoSymbol = -999;

// Empty unless Dbug is set, so normal depth texts end in a space after "feet".
const char *Mark(U8 b0) {
  if (!Dbug) return "";
  return b0 == 254 ? "(SR)" : b0 == 255 ? "(CT)" : "";
}

}  // namespace

// Returns 0 for no depth, 1 for an area and 2 for a contour line; SearchTile and TryContour depend
// on that difference. A pixel outside the tile returns 0 with entry and text untouched, so callers
// may probe past the edges.
int GetTileElevAtPoint(int column, int row, const ImageTile *tile, U8 entry[4], char text[kDepthTextBytes]) {
  if (tile == nullptr || column < 0 || row < 0 || column >= tile->width || row >= tile->height) return 0;
  text[0] = '\0';
  const U8 index = tile->pixels[static_cast<size_t>(row) * static_cast<size_t>(tile->width) + static_cast<size_t>(column)];
  const U8 *e = &tile->palette[static_cast<size_t>(index) * 4];
  std::copy(e, e + 4, entry);
  // An entry stands for a depth symbol only when its first byte is 254 or 255. Even then, 255 in
  // both following bytes makes it a plain colour, as in white (255, 255, 255).
  if (e[0] <= 253 || (e[1] == 255 && e[2] == 255)) {
    const U32 colour = e[0] | e[1] << 8 | static_cast<U32>(e[2]) << 16;
    // Land and unsurveyed water carry no depth at all.
    if (colour == kContoraColorIn || colour == kStandardResColorIn || colour == StandardResColor) return 0;
    // Any other plain colour counts as an area whose text is "-999".
    std::snprintf(text, kDepthTextBytes, "%i", kNoSymbol);
    return 1;
  }
  // The symbol number is stored high byte first with an offset of 32768: bytes 128 and 5 give
  // 32768 + 5 - 32768 = 5.
  const int sym = e[1] * 256 + e[2] - 32768;
  // SymDep is indexed from minsym, so this test must come before the lookups.
  if (sym < minsym || sym > maxsym) return 0;
  const int depth = std::max(0, SymDep[sym - minsym][0] + DepthOffset);
  // An upper depth of 0 marks a symbol with a single depth, which is a contour line rather than a
  // range. The test uses the stored value, before DepthOffset is added.
  const int upper = SymDep[sym - minsym][1];
  if (upper == 0) {
    std::snprintf(text, kDepthTextBytes, "%i feet %s", depth, Mark(e[0]));
    return 2;
  }
  const int deeper = std::max(0, upper + DepthOffset);
  // Clamping can make both ends equal: a range of 2 to 4 with an offset of -6 becomes 0 and 0, and
  // is written as "0 feet".
  if (depth == deeper) {
    std::snprintf(text, kDepthTextBytes, "%i feet %s", depth, Mark(e[0]));
  } else {
    std::snprintf(text, kDepthTextBytes, "%i to %i feet %s", depth, deeper, Mark(e[0]));
  }
  return 1;
}

// Returns the number of bytes written to out, or 0 on failure with the reason in LZOerror. Success
// does not reset LZOerror, so it is meaningful only after a 0.
size_t DecompressBinaryRecord(U8 *out, size_t capacity, const U8 *in, size_t length) {
  // The static makes lzo_init run once, on the first call; a failure is remembered and refuses
  // every later call too.
  static const int ready = lzo_init();
  if (ready != LZO_E_OK) {
    LZOerror = ready;
    return 0;
  }
  // The library reads this as the room in out and replaces it with the size produced, so it must
  // be set before each call.
  lzo_uint produced = capacity;
  const int rc = lzo1x_decompress_safe(in, length, out, &produced, nullptr);
  if (rc != LZO_E_OK) {
    LZOerror = rc;
    return 0;
  }
  return produced;
}

// ---- Points and names of the cell-index files ----------------------------------------------------

struct ObjectEnum {
  S32 x, y;
  FILE *f;
  // West, south, east and north limits in world units; points on the edge count as inside.
  MNMX box;
  S32 grid;  // index
  S32 type;
  bool anyPoint;  // the cursor page takes named and unnamed points alike
  IMAGEHEADER index;
  // The cell range is inclusive. column and row name the cell to load next, not the one now in
  // records.
  S32 c0, c1, r0, r1, column, row;
  MNMX cell;
  // The current cell's block on the library heap, owned by the enumerator; NextCell frees it
  // before loading another.
  U8 *records;
  S32 recordCount, next, namesReturned;
};

namespace {

// A point record is 12 bytes of fields and a 64-byte name; a name record is 16 bytes of fields and
// 68 bytes of text.
constexpr int kPointBytes = 76, kNameBytes = 84, kTrailerBytes = 20;
constexpr S32 kMaxIndexEntries = 4096, kMaxIndexLevels = 8;
constexpr S32 kMaxCellBytes = 1 << 20, kMaxTextBytes = 4096;

// Low byte first with the sign kept: bytes 0xFE 0xFF give -2.
S16 LoadS16(const U8 *p) { return static_cast<S16>(p[0] | p[1] << 8); }

// No separator is inserted, so ImageLibraryIndex has to end with whatever must stand before the
// file name.
std::string DataFile(const char *name) { return std::string(ImageLibraryIndex) + name; }

// The trailer of a cell-index file as an index header, checked against the
// file; the grid id it names goes to gridId.
bool ReadTrailer(FILE *f, long trailerFromEnd, IMAGEHEADER *h, S32 *gridId) {
  const long size = cl_FileSize(f);
  if (size < trailerFromEnd || db_fseek(f, size - trailerFromEnd, SEEK_SET) != 0) return false;
  U8 t[kTrailerBytes];
  if (db_fread(t, 5, sizeof t, f) != sizeof t) return false;
  *gridId = cl_LoadS32(t);
  const S32 n = cl_LoadS32(t + 4), levels = cl_LoadS32(t + 8), root = cl_LoadS32(t + 12);
  // The offset where the trailer starts, which is also the upper limit for index data.
  const S32 end = static_cast<S32>(size - trailerFromEnd);
  *h = {0, 0, n, levels, root, end};
  // The root needs room for n + 1 entries of 8 bytes before the trailer. With a 1000-byte file, a
  // 20-byte trailer and n = 100, root may be at most 980 - 808 = 172. The limit on n is tested
  // first and keeps that product small.
  const bool ok = n >= 0 && n < kMaxIndexEntries && levels >= 1 && levels <= kMaxIndexLevels && root >= 0 &&
                  root <= end - (n + 1) * 8;
  if (!ok) log_me("lake chart: damaged cell index trailer (%d entries, %d levels, root %d)", static_cast<int>(n),
                  static_cast<int>(levels), static_cast<int>(root));
  return ok;
}

// The block of a key through the index: its bytes from the library heap
// (length through length), null when the key has none or it is damaged.
U8 *ReadBlock(FILE *f, const IMAGEHEADER &h, S32 key, S32 maxBytes, S32 *length) {
  S32 offset = 0, next = 0;
  *length = 0;
  if (!FindTileRecord(f, h, key, &offset, length, &next)) return nullptr;
  if (*length <= 0 || *length > maxBytes) {
    if (*length > maxBytes) log_me("lake chart: block %d of %d bytes refused", static_cast<int>(key), static_cast<int>(*length));
    *length = 0;
    return nullptr;
  }
  // The caller owns the block and returns it with cl_free; one byte more than the record length is
  // reserved.
  U8 *b = static_cast<U8 *>(cl_malloc(static_cast<size_t>(*length) + 1));
  if (b == nullptr) return nullptr;
  if (db_fseek(f, offset, SEEK_SET) != 0 || db_fread(b, 6, static_cast<size_t>(*length), f) != static_cast<size_t>(*length)) {
    cl_free(b);
    *length = 0;
    return nullptr;
  }
  return b;
}

bool InBox(const MNMX box, S32 x, S32 y) { return x >= box[0] && x <= box[2] && y >= box[1] && y <= box[3]; }

// Loads the next cell of the box that has records; false at the end.
bool NextCell(ObjectEnum *e) {
  const GRIDDEF &g = GridDefs[e->grid];
  // The size follows the enumeration's type and must match the stride the caller gives NextRecord:
  // types 11 and 12 go with SHMEnumNextName, the others with SHMEnumNextObject.
  const int recordBytes = e->type == 11 || e->type == 12 || e->type == -11 || e->type == -12 ? kNameBytes : kPointBytes;
  while (e->row <= e->r1) {
    // The position is copied and advanced before the load, so an empty or unreadable cell is
    // skipped rather than tried again for ever.
    const S32 column = e->column, row = e->row;
    if (++e->column > e->c1) {
      e->column = e->c0;
      ++e->row;
    }
    if (e->records != nullptr) cl_free(e->records);
    e->records = nullptr;
    e->recordCount = e->next = e->namesReturned = 0;
    S32 length = 0;
    // Cells are numbered along the rows: with 10 columns, column 3 of row 2 has key 23.
    e->records = ReadBlock(e->f, e->index, column + row * g.columns, kMaxCellBytes, &length);
    if (e->records == nullptr) continue;
    // Bytes after the last whole record are ignored: a 200-byte block holds two 76-byte points.
    e->recordCount = length / recordBytes;
    e->cell[0] = g.minX + column * g.cellWidth;
    e->cell[1] = g.minY + row * g.cellHeight;
    e->cell[2] = e->cell[0] + g.cellWidth;
    e->cell[3] = e->cell[1] + g.cellHeight;
    if (e->recordCount > 0) return true;
  }
  return false;
}

// A record's position: 1/10,000 of the cell from its south-west corner.
CL_POINT CellPoint(const ObjectEnum &e, S16 x, S16 y) {
  // The integer division by 10 drops the last digit, so positions fall on thousandths of the cell.
  // In a cell 10000 wide, x = 5678 becomes 567 and lies 5670 from the west edge. The 64-bit
  // product keeps large cells from overflowing.
  return {e.cell[0] + static_cast<S32>(static_cast<S64>(e.cell[2] - e.cell[0]) * (x / 10) / 1000),
          e.cell[1] + static_cast<S32>(static_cast<S64>(e.cell[3] - e.cell[1]) * (y / 10) / 1000)};
}

// Header and text share one block sized to the text, so a single cl_free releases both. Null means
// the heap had no room.
LakeObject *NewObject(S32 kind, S32 type, S32 population, S32 count, CL_POINT at, const char *text, size_t length) {
  auto *o = static_cast<LakeObject *>(cl_malloc(offsetof(LakeObject, text) + length + 1));
  if (o == nullptr) return nullptr;
  o->kind = kind;
  o->type = type;
  o->population = population;
  o->count = count;
  o->x = at.x;
  o->y = at.y;
  o->textLength = static_cast<S32>(length);
  if (length > 0) std::memcpy(o->text, text, length);
  o->text[length] = '\0';
  return o;
}

// The longer text of a point from "text.bin" (opened for this lookup only).
size_t LongerText(S32 id, char *out, size_t capacity) {
  // Returns the text's length and adds no NUL; NewObject terminates its own copy.
  FILE *f = db_fopen2(DataFile("text.bin").c_str(), "rb");
  if (f == nullptr) return 0;
  IMAGEHEADER h;
  S32 grid = 0, length = 0;
  U8 *b = ReadTrailer(f, kTrailerBytes, &h, &grid) ? ReadBlock(f, h, id, kMaxTextBytes, &length) : nullptr;
  // The block is already copied to the heap, so the file can be closed before it is used.
  db_fclose(f);
  if (b == nullptr) return 0;
  // A text is what comes before its first NUL, if the block holds one.
  const size_t n = strnlen(reinterpret_cast<const char *>(b), std::min(static_cast<size_t>(length), capacity));
  std::memcpy(out, b, n);
  cl_free(b);
  return n;
}

}  // namespace

// Returns 1 with an enumerator that SHMEndEnumObjects must release, or 0 with *out null. The sign
// of type plays no part in choosing the file.
int SHMBeginEnumObjects(S32 x, S32 y, double radius, double resolution, S32 type, ObjectEnum **out) {
  *out = nullptr;
  if (NumGrids <= 0) return 0;
  const S32 kind = type < 0 ? -type : type;
  char name[32];
  int chosen = -1;
  if (kind == 13) {
    // Kind 13 has one file per grid, picked by resolution with 800 as the ceiling; a grid with id
    // 7 reads "7S.bin".
    chosen = GetClosestScaleIndex(resolution > 800 ? 800 : resolution);
    std::snprintf(name, sizeof name, "%ldS.bin", static_cast<long>(GridDefs[chosen].id));
  } else {
    std::snprintf(name, sizeof name, "%s", kind == 11 ? "cities.bin" : kind == 12 ? "lnames.bin" : "pnts.bin");
  }
  FILE *f = db_fopen2(DataFile(name).c_str(), "rb");
  if (f == nullptr) return 0;
  IMAGEHEADER h;
  S32 gridId = 0;
  int grid = -1;
  // The grid used for the cells is the one named in the file's trailer, not the one chosen by
  // resolution.
  if (ReadTrailer(f, kTrailerBytes, &h, &gridId))
    for (int g = 0; g < NumGrids && grid < 0; ++g)
      if (GridDefs[g].id == gridId) grid = g;
  const GRIDDEF *g = grid >= 0 ? &GridDefs[grid] : nullptr;
  // The sizes are tested before allocating because they are divisors for the cell range below.
  auto *e = g != nullptr && g->cellWidth > 0 && g->cellHeight > 0 && g->columns > 0
                ? static_cast<ObjectEnum *>(cl_malloc(sizeof(ObjectEnum)))
                : nullptr;
  if (e == nullptr) {
    db_fclose(f);
    return 0;
  }
  *e = ObjectEnum{};
  e->x = x;
  e->y = y;
  e->f = f;
  e->grid = grid;
  e->type = type;
  e->index = h;
  // The negated test also catches NaN; an unusable radius shrinks the box to the point itself.
  const S32 reach = !(radius >= 0) || radius > 1e7 ? 0 : ININT(radius);
  e->box[0] = x - reach;
  e->box[1] = y - reach;
  e->box[2] = x + reach;
  e->box[3] = y + reach;
  const auto cellOf = [](S32 v, S32 origin, S32 size, S32 count) {
    // Clamping keeps the index on the grid: with origin 1000, size 500 and 4 cells, 2300 gives
    // cell 2, and 9000 gives 16, cut to 3. A box entirely off the grid would thus still get an
    // edge cell, hence the separate test below.
    return std::clamp<S64>((static_cast<S64>(v) - origin) / size, 0, count - 1);
  };
  e->c0 = static_cast<S32>(cellOf(e->box[0], g->minX, g->cellWidth, g->columns));
  e->c1 = static_cast<S32>(cellOf(e->box[2], g->minX, g->cellWidth, g->columns));
  e->r0 = static_cast<S32>(cellOf(e->box[1], g->minY, g->cellHeight, g->rows));
  e->r1 = static_cast<S32>(cellOf(e->box[3], g->minY, g->cellHeight, g->rows));
  // A box wholly off the grid holds nothing.
  if (e->box[2] < g->minX || e->box[0] > g->maxX || e->box[3] < g->minY || e->box[1] > g->maxY) e->r1 = e->r0 - 1;
  e->column = e->c0;
  e->row = e->r0;
  *out = e;
  return 1;
}

namespace {

// The cell's record to look at next, loading the next cell when this one is
// done (and, for names, when it gave its share); null at the end.
const U8 *NextRecord(ObjectEnum *e, size_t bytes) {
  for (;;) {
    while (e->next >= e->recordCount)
      if (!NextCell(e)) return nullptr;
    if (bytes == kNameBytes && e->namesReturned >= MaxNamesPerTile) {
      e->next = e->recordCount;
      continue;
    }
    // The stride comes from the caller while recordCount came from the type, so both must mean the
    // same record size. The pointer is valid only until the next cell is loaded.
    return e->records + bytes * static_cast<size_t>(e->next++);
  }
}

}  // namespace

int SHMEnumNextObject(ObjectEnum *e, LakeObject **out) {
  *out = nullptr;
  if (e == nullptr) return 0;
  const S32 wanted = e->type < 0 ? -e->type : e->type;
  for (;;) {
    const U8 *r = NextRecord(e, kPointBytes);
    if (r == nullptr) return 0;
    const S32 id = cl_LoadS32(r);
    S32 type = LoadS16(r + 4);
    const S16 flag = LoadS16(r + 6);
    const CL_POINT at = CellPoint(*e, LoadS16(r + 8), LoadS16(r + 10));
    // One byte longer than the stored name and zeroed, so a name filling all 64 bytes is still
    // terminated.
    char name[65] = {};
    std::memcpy(name, r + 12, 64);
    // A named point, or one with flag 1, is kind 4 and any other is kind 3; a negative stored type
    // overrides both with kind 13.
    S32 kind = name[0] != '\0' || flag == 1 ? 4 : 3;
    if (type < 0) {
      kind = 13;
      type = -type;
    }
    if (!InBox(e->box, at.x, at.y)) continue;
    const bool wantedKind = e->anyPoint ? kind == 3 || kind == 4 : kind == wanted;
    if (!wantedKind) continue;
    char text[kMaxTextBytes];
    size_t length = 0;
    // Text is collected only for types above 2, so negative types give objects without text. The
    // record's own name wins over the longer text in "text.bin".
    if (e->type > 2) {
      if (name[0] != '\0') {
        length = std::strlen(name);
        std::memcpy(text, name, length);
      } else if (flag != 0 && WantExtendedText) {
        length = LongerText(id, text, sizeof text);
      }
    }
    *out = NewObject(kind, type, 16, 1, at, text, length);
    // A full heap also returns 0, so the caller cannot tell it from the end of the points.
    return *out != nullptr ? 1 : 0;
  }
}

int SHMEnumNextName(ObjectEnum *e, LakeObject **out) {
  *out = nullptr;
  if (e == nullptr) return 0;
  const S32 wanted = e->type < 0 ? -e->type : e->type;
  for (;;) {
    const U8 *r = NextRecord(e, kNameBytes);
    if (r == nullptr) return 0;
    const S32 population = cl_LoadS32(r);
    const S32 type = LoadS16(r + 4);
    // The stored length is held to the 68 bytes left in the record after its 16 bytes of fields.
    const S32 length = std::clamp<S32>(LoadS16(r + 6), 0, 68);
    const CL_POINT at = CellPoint(*e, LoadS16(r + 8), LoadS16(r + 10));
    // Names come by falling population: the rest of the cell is smaller still.
    if (population < MinPopulation) {
      e->next = e->recordCount;
      continue;
    }
    const char code[3] = {static_cast<char>(r[12]), static_cast<char>(r[13]), '\0'};
    // Stored type 1 becomes kind 11 and type 2 kind 12, matching the type the enumeration was
    // begun with.
    const S32 kind = type + 10;
    if (kind != wanted || !InBox(e->box, at.x, at.y)) continue;
    const char *name = reinterpret_cast<const char *>(r + 16);
    const size_t n = strnlen(name, static_cast<size_t>(length));
    *out = NewObject(kind, type, population, type == 2 ? std::atoi(code) : 1, at, name, n);
    if (*out == nullptr) return 0;
    // Only names handed out count towards MaxNamesPerTile; those outside the box or of another
    // kind do not.
    ++e->namesReturned;
    return 1;
  }
}

double SHMEnumCellArea(const ObjectEnum *e) {
  if (e == nullptr) return 0;
  const GRIDDEF &g = GridDefs[e->grid];
  return static_cast<double>(g.cellWidth) * g.cellHeight;
}

void SHMEndEnumObjects(ObjectEnum *e) {
  if (e == nullptr) return;
  if (e->f != nullptr) db_fclose(e->f);
  if (e->records != nullptr) cl_free(e->records);
  // Freed last, because it holds the file and block pointers released above.
  cl_free(e);
}

// Finds an entry of the form "|type,name" ended by a carriage return, looking at no more than the
// first 1024 bytes of the list. The buffer must hold limit + 1 bytes, since the terminator comes
// after up to limit characters.
int SHMGetObjectNameFromID(S32 type, char *buffer, int limit) {
  if (buffer == nullptr || limit <= 0) return 0;
  FILE *f = db_fopen(DataFile("objlst.txt").c_str(), "rb");
  if (f == nullptr) return 0;
  char text[1025] = {};
  const size_t n = std::fread(text, 1, 1024, f);
  std::fclose(f);
  text[n] = '\0';
  char key[24];
  // The bar and comma enclose the number, so type 3 does not match the entry for 13.
  std::snprintf(key, sizeof key, "|%ld,", static_cast<long>(type));
  const char *at = std::strstr(text, key);
  if (at == nullptr) return 0;
  at += std::strlen(key);
  const char *end = std::strchr(at, '\r');
  size_t length = end != nullptr ? static_cast<size_t>(end - at) : std::strlen(at);
  if (length > static_cast<size_t>(limit)) length = static_cast<size_t>(limit);
  std::memcpy(buffer, at, length);
  buffer[length] = '\0';
  return 1;
}

namespace {

// A depth pixel found by the search, and how far it lies from the centre.
struct DepthHit {
  int kind = 0;  // 0 none, 1 contour line, 2 area
  // Columns plus rows away from the centre, not a straight-line distance.
  int distance = 0;
  S32 tile = 0, column = 0, row = 0;
  // Filled in for a contour line only; an area hit leaves both 0.
  S32 worldX = 0, worldY = 0;
  U8 entry[4] = {};
  char text[kDepthTextBytes] = {};
};

// Whole pixels from the tile's south-west corner, rounded down.
S32 TilePixel(S32 v, S32 lo, S32 hi, S32 pixels) {
  // Floor matters just outside the tile: with lo 1000, hi 2000 and 500 pixels, 999 gives -0.5 and
  // so -1, whereas plain truncation would give pixel 0 inside the tile.
  return static_cast<S32>(std::floor(static_cast<double>(v - lo) * pixels / static_cast<double>(hi - lo)));
}

// Tries one pixel: a contour line closer than the best so far takes its place.
void TryContour(const ImageTile *t, S32 column, S32 row, int distance, DepthHit *best) {
  // At equal distance the earlier find stays, so the order in which pixels are tried decides ties.
  if (best->kind == 1 && distance >= best->distance) return;
  U8 entry[4];
  char text[kDepthTextBytes];
  if (GetTileElevAtPoint(column, row, t, entry, text) != 2) return;
  best->kind = 1;
  best->distance = distance;
  best->tile = t->cellId;
  best->column = column;
  best->row = row;
  best->worldX = t->bounds[0] + static_cast<S32>(static_cast<S64>(t->bounds[2] - t->bounds[0]) * column / t->width);
  best->worldY = t->bounds[1] + static_cast<S32>(static_cast<S64>(t->bounds[3] - t->bounds[1]) * row / t->height);
  std::memcpy(best->entry, entry, 4);
  std::memcpy(best->text, text, sizeof text);
}

// The depth search of one tile: the pixel under the centre first, then the
// columns either side of it outwards, east before west, +row before -row.
void SearchTile(const ImageTile *t, S32 x, S32 y, S32 searchPixels, DepthHit *best, DepthHit *area) {
  // The centre may lie in a neighbouring tile, giving a column or row outside this one; the search
  // around it still reaches pixels near the shared edge.
  const S32 column = TilePixel(x, t->bounds[0], t->bounds[2], t->width);
  const S32 row = TilePixel(y, t->bounds[1], t->bounds[3], t->height);
  U8 entry[4];
  char text[kDepthTextBytes];
  const int centre = GetTileElevAtPoint(column, row, t, entry, text);
  if (centre == 2) {
    TryContour(t, column, row, 0, best);
    return;
  }
  if (centre == 1) {
    // An area is only the fallback, so the search goes on for a contour line.
    area->kind = 2;
    area->tile = t->cellId;
    area->column = column;
    area->row = row;
    std::memcpy(area->entry, entry, 4);
    std::memcpy(area->text, text, sizeof text);
  }
  // Half the search width bounds each direction: 10 pixels give h = 5 and offsets of 1 to 4.
  const S32 h = searchPixels / 2;
  if (h <= 1) return;
  for (S32 c = 1; c < h; ++c)
    for (const S32 col : {column + c, column - c}) {
      // Columns wholly outside the tile hold nothing to find.
      if (col < 0 || col >= t->width) continue;
      TryContour(t, col, row + 1, c + 1, best);
      TryContour(t, col, row - 1, c + 1, best);
      for (S32 r = 2; r < h; ++r) {
        TryContour(t, col, row + r, c + r, best);
        TryContour(t, col, row - r, c + r, best);
      }
    }
}

// The depth at or nearest the centre over the tiles of the grid that meet VCImageBounds.
void SearchDepth(const ObjectTextEnum &e, int grid, DepthHit *best, DepthHit *area) {
  // Loads the grid globals that the cell range below is computed from, so it has to come first.
  SetGridVals(grid);
  if (nGridCol <= 0 || GridWidth <= 0 || GridHeight <= 0) return;
  const auto first = [](S32 lo, S32 origin, S32 size) { return std::max<S32>(0, (lo - origin) / size); };
  // With origin 1000 and width 500, a window from 1700 to 2600 covers columns 1 to 3. The loops
  // cut the upper end to the grid.
  const S32 c0 = first(VCImageBounds[0], GridMinX, GridWidth), c1 = (VCImageBounds[2] - GridMinX) / GridWidth;
  const S32 r0 = first(VCImageBounds[1], GridMinY, GridHeight), r1 = (VCImageBounds[3] - GridMinY) / GridHeight;
  for (S32 row = r0; row <= r1 && row < nGridRow; ++row)
    for (S32 col = c0; col <= c1 && col < nGridCol; ++col) {
      int error = 0;
      ImageTile *t = GetSHMImageTileFromScaleAndID(grid, col + row * nGridCol, nullptr, &error, 0);
      if (t == nullptr) continue;
      SearchTile(t, e.x, e.y, e.searchPixels, best, area);
      // The hits hold copies of the entry and text, so nothing refers to the tile after this.
      FreeTile(t);
      // No other tile can beat distance 0.
      if (best->kind == 1 && best->distance == 0) return;
    }
}

// limit leaves out the terminator, so the buffer needs limit + 1 bytes; longer text is cut.
void CopyText(char *buffer, int limit, const char *text) {
  if (buffer == nullptr || limit < 0) return;
  std::snprintf(buffer, static_cast<size_t>(limit) + 1, "%s", text);
}

}  // namespace

int SHMBeginEnumObjectsText(S32 x, S32 y, double radius, double resolution, ObjectTextEnum **out) {
  *out = nullptr;
  // Without a chart scale the cursor page passes 0: one metre per pixel keeps the search bounded.
  if (!(resolution > 0)) resolution = 1.0;
  if (!(radius >= 0) || radius > 1e7) radius = 0;
  const S32 reach = ININT(radius) + 1;
  // The first SHMEnumNextObjectText reads this shared window, so GetSHMCTextInit must not run in
  // between.
  VCImageBounds[0] = x - reach;
  VCImageBounds[1] = y - reach;
  VCImageBounds[2] = x + reach;
  VCImageBounds[3] = y + reach;
  auto *e = static_cast<ObjectTextEnum *>(cl_malloc(sizeof(ObjectTextEnum)));
  if (e == nullptr) return 0;
  *e = ObjectTextEnum{};
  e->x = x;
  e->y = y;
  e->radius = radius;
  e->resolution = resolution;
  const double pixels = radius / resolution;
  // Capped before the conversion, since a tiny resolution could push the quotient beyond an S32. A
  // radius of 50 at resolution 2.5 gives 20 pixels.
  e->searchPixels = pixels < 1e6 ? static_cast<S32>(pixels) : 1000000;
  e->firstCall = 1;
  *out = e;
  return 1;
}

namespace {

// When the file cannot be opened, inner stays null, which the enumeration and end functions accept
// as an empty list.
void BeginInner(ObjectTextEnum *e, S32 type) {
  e->innerType = type;
  ObjectEnum *inner = nullptr;
  if (SHMBeginEnumObjects(e->x, e->y, e->radius, e->resolution, type, &inner)) {
    inner->anyPoint = type == 3;
    e->inner = inner;
  }
}

// The most populous name left (the first of equals): 1 when there was one.
int MostPopulousName(ObjectTextEnum *e, char *buffer, int limit) {
  // Reads the inner enumeration to its end, holding at most the best name and the current one on
  // the heap.
  LakeObject *best = nullptr, *o = nullptr;
  while (SHMEnumNextName(e->inner, &o)) {
    if (best == nullptr || o->population > best->population) {
      if (best != nullptr) cl_free(best);
      best = o;
    } else {
      cl_free(o);
    }
  }
  if (best == nullptr) return 0;
  CopyText(buffer, limit, best->text);
  cl_free(best);
  return 1;
}

// The next point's text, or its type's name when it has none.
int NextPointText(ObjectTextEnum *e, char *buffer, int limit) {
  LakeObject *o = nullptr;
  if (!SHMEnumNextObject(e->inner, &o)) return 0;
  if (o->textLength > 0) {
    CopyText(buffer, limit, o->text);
  } else if (!SHMGetObjectNameFromID(o->type, buffer, limit)) {
    CopyText(buffer, limit, "");
  }
  cl_free(o);
  return 1;
}

}  // namespace

int SHMEnumNextObjectText(ObjectTextEnum *e, char *buffer, int limit) {
  if (e == nullptr) return 0;
  // A threshold left in the shared global would otherwise hide names from this search.
  MinPopulation = 0;
  // Later calls only continue the list of points; after a lake name there is nothing more.
  if (!e->firstCall) return e->innerType == 3 ? NextPointText(e, buffer, limit) : 0;
  e->firstCall = 0;
  e->kind = 0;
  if (NumGrids <= 0 || limit == 0) return 0;
  const int grid = GetClosestScaleIndex(e->resolution);
  // At a coarse grid the cursor names the lake, not a depth.
  if (grid < MaxDepthLayer) {
    BeginInner(e, 12);
    return MostPopulousName(e, buffer, limit);
  }
  DepthHit best, area;
  SearchDepth(*e, grid, &best, &area);
  // Opened even when a depth was found, so the following calls can list the points around it.
  BeginInner(e, 3);
  // A contour line anywhere in the search range is preferred to the area under the centre.
  const DepthHit &hit = best.kind == 1 ? best : area;
  if (hit.kind == 0) return NextPointText(e, buffer, limit);
  e->kind = hit.kind;
  e->grid = grid;
  e->tile = hit.tile;
  e->column = hit.column;
  e->row = hit.row;
  e->foundX = hit.worldX;
  e->foundY = hit.worldY;
  std::memcpy(e->entry, hit.entry, 4);
  CopyText(buffer, limit, hit.text);
  return 1;
}

void SHMEndEnumObjectsText(ObjectTextEnum *e) {
  if (e == nullptr) return;
  // The inner enumeration goes first, as its pointer lives in e.
  SHMEndEnumObjects(e->inner);
  cl_free(e);
}

int ClBeginEnumObjectsText(void *instance, double latitude, double longitude, double radius, double resolution,
                           ObjectTextEnum **out) {
  CL_ENTRY();
  *out = nullptr;
  if (instance == nullptr || UTMZone <= 0) return 0;
  // x is the longitude and y the latitude; the conversion overwrites them with the UTM position.
  DPOINT at = {longitude, latitude};
  ConvertLatLontoUTM(&at, UTMZone, nullptr, s_lUTMZoneHemisphere);
  // Must precede ININT: within 1e8, the position plus the largest accepted radius of 1e7 still
  // fits an S32.
  if (!std::isfinite(at.x) || !std::isfinite(at.y) || std::fabs(at.x) > 1e8 || std::fabs(at.y) > 1e8) return 0;
  WantExtendedText = 1;
  return SHMBeginEnumObjectsText(ININT(at.x), ININT(at.y), radius, resolution, out);
}

int ClEnumNextObjectText(ObjectTextEnum *e, char *buffer, int size) {
  CL_ENTRY();
  // size counts the terminator and the inner limit does not. A size of 1 therefore returns 0, yet
  // still uses up the first call with its depth search.
  return size > 0 ? SHMEnumNextObjectText(e, buffer, size - 1) : 0;
}

void ClEndEnumObjectsText(ObjectTextEnum *e) {
  CL_ENTRY();
  SHMEndEnumObjectsText(e);
}

// ---- Contour depth labels ------------------------------------------------------------------------

namespace {

// The open contour-label file of one sub-file and its index.
FILE *FidIndexCT = nullptr;
// Index and letter belong to the open label file and mean something only while FidIndexCT is set.
IMAGEHEADER CTextIndex{};
char CTextLetter = 'A';

// The cell of the current grid under a world point, or -1 off the grid.
S32 CellUnder(S32 x, S32 y) {
  // Points west or south of the grid are refused before dividing, because truncation towards zero
  // would put those just outside into cell 0.
  if (nGridCol <= 0 || GridWidth <= 0 || GridHeight <= 0 || x < GridMinX || y < GridMinY) return -1;
  const S64 column = (S64{x} - GridMinX) / GridWidth, row = (S64{y} - GridMinY) / GridHeight;
  if (column >= nGridCol || row >= nGridRow) return -1;
  return static_cast<S32>(column + row * nGridCol);
}

// The cell under the cursor when it meets the window, else -1.
S32 CellInWindow(S32 x, S32 y) {
  const S32 cell = CellUnder(x, y);
  if (cell < 0) return -1;
  MNMX bounds;
  GetGridBounds(cell, bounds);
  return BoundsInBound(bounds, VCImageBounds, 1) ? cell : -1;
}

}  // namespace

int GetSHMCTextInit(int width, int height, S32 cx, S32 cy, double metresPerPixel, ContourTextCursor *cursor,
                    char letter) {
  // Closes the file of an earlier pass, so only one label file is open at a time.
  GetSHMCTextTerminate();
  nTextInImage = 0;
  if (cursor == nullptr || !(metresPerPixel > 0)) return 0;
  SetImageFrame(width, height, cx, cy, metresPerPixel);
  char name[24];
  std::snprintf(name, sizeof name, "ctext%c.bin", letter);
  FILE *f = db_fopen2(DataFile(name).c_str(), "rb");
  if (f == nullptr) return 0;
  S32 gridId = 0;
  int grid = -1;
  // The cell-index trailer stands in front of the image trailer here, so it is sought that much
  // further from the end.
  if (ReadTrailer(f, kImageTrailerBytes + kTrailerBytes, &CTextIndex, &gridId))
    for (int g = 0; g < NumGrids && grid < 0; ++g)
      if (GridDefs[g].id == gridId) grid = g;
  if (grid >= 0) SetGridVals(grid);
  if (grid < 0 || nGridCol <= 0 || GridWidth <= 0 || GridHeight <= 0) {
    db_fclose(f);
    return 0;
  }
  // Published only after all checks, so a failed init leaves GetSHMCTextTile returning null.
  FidIndexCT = f;
  CTextLetter = letter;
  // Half the window in world units: 800 pixels at 2 metres each give 800 metres either side of the
  // centre.
  const S32 w = static_cast<S32>(metresPerPixel * width / 2), h = static_cast<S32>(metresPerPixel * height / 2);
  VCImageBounds[0] = cx - w - 1;
  VCImageBounds[1] = cy - h - 1;
  VCImageBounds[2] = cx + w + 1;
  VCImageBounds[3] = cy + h + 1;
  // One cell west of the first column the window meets, so the first step lands on it.
  cursor->x = std::max(VCImageBounds[0], GridMinX) - GridWidth;
  cursor->y = std::max(VCImageBounds[1], GridMinY);
  return 1;
}

// Steps the cursor along the rows of cells and returns the next one that has a block, as a heap
// copy the caller owns. Null means the window is done, no file is open or the heap is full.
ContourTextTile *GetSHMCTextTile(ContourTextCursor *cursor) {
  if (FidIndexCT == nullptr || cursor == nullptr) return nullptr;
  for (;;) {
    cursor->x += GridWidth;
    S32 cell = CellInWindow(cursor->x, cursor->y);
    if (cell < 0) {
      // The row is done: the first column of the next one.
      cursor->x = std::max(GridMinX, VCImageBounds[0]);
      cursor->y = std::max(cursor->y + GridHeight, GridMinY);
      cell = CellInWindow(cursor->x, cursor->y);
      // If even the first column of the new row misses the window, no rows are left.
      if (cell < 0) return nullptr;
    }
    S32 length = 0;
    U8 *records = ReadBlock(FidIndexCT, CTextIndex, cell, kMaxCellBytes, &length);
    // A cell without labels is passed over and the cursor moves on.
    if (records == nullptr) continue;
    const S32 count = length / kContourTextBytes;
    auto *t = static_cast<ContourTextTile *>(
        cl_malloc(offsetof(ContourTextTile, records) + static_cast<size_t>(count) * kContourTextBytes + 1));
    if (t == nullptr) {
      cl_free(records);
      return nullptr;
    }
    t->cell = cell;
    t->letter = static_cast<U8>(CTextLetter);
    t->spare[0] = t->spare[1] = t->spare[2] = 0;
    t->count = count;
    // The position is kept with the tile because the cursor moves on with the next call.
    t->cursorX = cursor->x;
    t->cursorY = cursor->y;
    GetGridBounds(cell, t->bounds);
    std::memcpy(t->records, records, static_cast<size_t>(count) * kContourTextBytes);
    cl_free(records);
    return t;
  }
}

void GetSHMCTextTerminate(void) {
  if (FidIndexCT != nullptr) db_fclose(FidIndexCT);
  // Cleared so that a second call does not close the file again.
  FidIndexCT = nullptr;
}

// Reads 12 bytes of in, with byte 3 left unused; the caller must supply a whole record.
void DecodeTextRec(ContourTextRecord *out, const U8 *in) {
  out->mark = LoadS16(in);
  out->character = in[2];
  out->x = LoadS16(in + 4);
  out->y = LoadS16(in + 6);
  out->angle = LoadS16(in + 8);
  out->size = LoadS16(in + 10);
}
