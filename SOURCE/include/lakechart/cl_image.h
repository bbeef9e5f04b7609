// The lake-chart library's pictures: depth colours and the rewriting of a
// tile's palette for the display settings, the depth symbol list, the 8-bit
// paletted images with their palettes and blits, and the depth-image
// converter that walks a grid's tiles into the working image.
#pragma once

#include "lakechart/cl_chart.h"
#include "lakechart/cl_files.h"
#include "types.h"

// Palette entries are four bytes: blue, green, red, spare. A colour word in
// entry order keeps blue in its lowest byte.
constexpr U32 kTransparentKey = 0xFF | 0x00 << 8 | 0xFFu << 16;  // (255, 0, 255)
constexpr U32 kHighlightDepthColor = 0x00 | 0xF3 << 8 | 0x08u << 16;
constexpr U32 kWaterColor = 0xFF | 0xB4 << 8 | 0xB4u << 16;  // (180, 180, 255)
constexpr U32 kContourColor = 0;
constexpr U32 kKeptColor = 0x52 | 0x7C << 8 | 0xFFu << 16;
constexpr U32 kStandardResColorIn = 0xF0 | 0xF0 << 8;
constexpr U32 kContoraColorIn = 0xFB | 0x80 << 8;

// The depth symbol list: symbols minsym..maxsym, each {depth, upper depth};
// an upper depth of 0 makes the symbol a contour line.
constexpr int kMaxSymbols = 4096;
extern S16 minsym, maxsym;
extern S16 SymDep[kMaxSymbols][2];
// Reads "symls2.bin", else "symlst.bin", of the folder: 1 when one was read.
int LoadVCSymList(const char *folder);

// Display switches, set by the converter for each render.
extern S32 ShowContourLines, ShowDepthColors, HighlightDepth, HighlightDepthRange, DepthFactor, DepthOffset;
extern S32 ShowHazardAreas, HazardDepth, DisplayContourText;

int ConvertVellacorColors(int entries, U8 *palette);
U32 DepthColor(int shallower, int deeper, int highlightDepth, int highlightRange, int depthColors);
U32 ColorOfDepth(int depth);
void ClSetLayerType(int layerType);
void SetOverlayInProgressSHL(int flag);

// Images: palette indexes, rows bottom-up. Colours passed to the palette
// operations are red + green x 256 + blue x 65,536.
struct ClColorMap {
  U8 index[256];
  U32 mapped[8];
};
void BmInit(ClImage *image);
int BmIsValid(const ClImage *image);
void BmClear(ClImage *image, U8 index);
int BmCreate(ClImage *image, int width, int height, const ClPalette *palette);
void BmDestroy(ClImage *image);
// 0, clError_FileIo or clError_MemAlloc.
int BmLoad(ClImage *image, const char *path);
// Turns the image about (cx, cy) by degrees into width x height pixels of
// dest; pixels whose source falls outside the image are left as they were.
void BmRotateCopy(const ClImage *image, int cx, int cy, int degrees, U8 *dest, int width, int height);

void PaletteClear(ClPalette *palette);
void PaletteCopy(ClPalette *dest, const ClPalette *source);
void PaletteMapInit(ClColorMap *map);
int PaletteColorAdd(ClPalette *palette, U32 colour, int *index);
int PaletteColorIndexGet(ClPalette *palette, ClColorMap *map, U32 colour, int sourceIndex, U8 *pixel);
void PaletteCopyFromRgbQuad(ClPalette *palette, const U8 *entries, int n);
void PaletteCopyToRgbQuad(U8 *entries, int n, const ClPalette *palette);

// Rectangles in image coordinates, y from the top; source rows bottom-up.
// The source palette is entries of four bytes (blue, green, red, spare).
struct ClRect {
  int x, y, width, height;
};
void TransparentStretchVCBits(ClImage *image, ClRect dest, ClRect source, const U8 *pixels, int rows, int columns,
                              int paletteCount, const U8 *palette, int transparent, U32 transparentColour);
// A tile into the image; with fillOnly only pixels still uncovered (index 0);
// with a window (y from the top) only the pixels inside it.
void StretchTile(ClImage *image, ClRect dest, ClRect source, const U8 *pixels, int rows, int columns,
                 int paletteCount, const U8 *palette, int fillOnly, const ClRect *window = nullptr);
void StretchVCBits(ClInstance *instance, ClRect dest, ClRect source, const U8 *pixels, int rows, int columns,
                   int paletteCount, const U8 *palette);

// Run-length expansion: a positive count copies that many bytes, a negative
// one repeats the next byte, 0 skips a byte. Bytes produced, 0 when the
// destination would overflow.
long DeCompressByteArray(const U8 *data, size_t length, U8 *dest, size_t size);
// LZO1X then the run-length code into dest; true when at least one byte came out.
int DecompressTile(U8 *dest, size_t size, const U8 *data, size_t length);

// One decoded tile, in one block of the library heap.
struct ImageTile {
  S32 width, height;
  ClRect source, dest;
  S32 cellId, grid;
  U8 subFile;
  S32 lastUse;
  MNMX bounds, bounds64;
  CL_POINT tilePoint;
  S32 paletteEntries, paint1, paint2;
  U8 palette[1024];
  U8 *pixels;
  U8 image[1];  // the decoded BMP, tileBlockBytes long
};
// The sub-file bounds table of the data set's file name (after folder and
// prefix): 16-byte records minimum x, minimum y, maximum x, maximum y, the
// first for sub-file "A"; how many were read (at most kMaxSubFiles).
constexpr int kMaxSubFiles = 32;
int SubFileBounds(const char *name, MNMX *bounds);
// Bytes of a tile's decoded BMP image: w x h + 2,218, rounded as the files expect.
size_t TileBlockBytes(S32 width, S32 height);
// Counts the pixels of each index and chooses two free paint indexes;
// the number of palette entries in use.
int GetLeastUsedPaletteEntry(ImageTile *tile);
// The tracer's cache of five decoded tiles, least recently used out first.
constexpr int kTileCacheSlots = 5;
ImageTile *GetTileFromBuffer(S32 grid, S32 cell);
void AddTileToBuffer(ImageTile *tile);
void ClearTileCache(void);
// Reads and decodes one cell's tile of the open image file; null when the
// cell is absent, with dataError set when its data are damaged.
// Without paintIndexes the palette entry count and paint indexes are not
// counted (a tile only drawn and freed needs neither).
ImageTile *LoadTile(FILE *f, const IMAGEHEADER &header, S32 grid, char letter, S32 cell, int *dataError,
                    bool paintIndexes = true);
void FreeTile(ImageTile *tile);
// One tile by grid index and cell id, from the cache when asked and there;
// error 0, 1 (not found or undecodable) or 2 (no such grid). A tile not put
// in the cache is the caller's to free.
ImageTile *GetSHMImageTileFromScaleAndID(int gridIndex, S32 cell, void *selection, int *error, int cache);
// Paints the pixel and the square rings around it out to width (at least 1), inside the tile.
void SetWidePoint(U8 *pixels, int column, int row, U8 colour, int width, const ImageTile *tile);
int IsPixelValue(int column, int row, U8 value, const ImageTile *tile);
// The first of the tile's palette entries with the colour (red + green x 256 + blue x 65,536), -1 when none.
int GetPaletteIndexForColor(U32 colour, const ImageTile *tile);
