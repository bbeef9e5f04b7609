// The lake-chart data set on a card ("Shoalmap/"): its description (setup
// file, grid file, tunables), opening and closing it, and the file layer
// beneath: plain file access and a read cache keyed by file, position and
// length. Data files are little-endian; every count, length and offset read
// from them is checked against the file's size before it is used.
#pragma once

#include <cstdio>

#include "lakechart/cl_geo.h"
#include "types.h"

constexpr int kPathLength = 128;
constexpr int kCardNameLength = 12;
constexpr int kSetupHeaderBytes = 24;
constexpr S32 kFtcMarker = 0x008C1B3C;
constexpr S32 kMetricMarker = 0x7F73E4C3;
constexpr int kImageTrailerBytes = 268;
constexpr int kImageHeaderBytes = 24;
constexpr U32 kTileReserveBytes = 67756;

// The open data set's description.
extern char SHMPath[kPathLength];
extern char MapPrefix[3];
extern S32 MaxDepthLayer;
extern char MaxSubFileID;
extern S32 isFTCChip;
extern S32 isMetricEncoded;
extern char ImageLibraryIndex[kPathLength + 2];

// Tunables (VCParm.txt).
extern S32 AllowDbug, READ_BUFFER_SIZE, MAXBUFFEREDIMAGETILES;
extern S32 ChartTextSize, CityTextSize, LakeTextSize;
extern U32 ChartTextColor, CityTextColor, LakeTextColor;
extern U32 HazardDepthColor, DepthOffsetColor, StandardResColor, ContoraColor;
extern S32 MAX_CHARTOBJECT_SCALE, MAX_CHARTTEXT_SCALE, MIN_LAKENAME_TEXT_SCALE, MIN_CITY_TEXT_SCALE;
extern S32 MAX_CONTOURLINE_SCALE, MAX_CONTOURTEXT_SCALE;

// The tile reserve the converter draws tiles into (MAXBUFFEREDIMAGETILES slots).
extern U8 *TileReserve;
extern S32 TileReserveSlots;
extern S32 TileReserveUsed[64];

// The little-endian S32 at p.
S32 cl_LoadS32(const U8 *p);
// The size of a regular file, -1 for anything else.
long cl_FileSize(FILE *f);
// The whole file in one block of the library heap with a terminator (its
// length without it through length); null when it is missing or does not fit.
char *cl_ReadText(const char *path, size_t *length);

// Little-endian values in file order; a value missing at the end reads as 0.
S32 cl_freadS32(FILE *f);
S16 cl_freadS16(FILE *f);
double cl_freadF64(FILE *f);
void swap16(void *p);
void swap32(void *p);
int IsByteSwapNeeded(void);

// Opens the data set in the folder (ending in "/"): its UTM zone, 0 when it
// cannot be opened. The card name (12 characters and a terminator) goes to
// cardName when that is not null.
S32 SHMToVCInit(const char *folder, char *cardName);
void SHMToVCClose(void);
int SHMGetCardName(const char *folder, char *buffer, int length);
void SHMSelectMap(const char *prefix);
int LoadVCParms(const char *folder);
int IsDepthloomMetric(void);

// The file layer.
FILE *db_fopen(const char *path, const char *mode);
FILE *db_fopen2(const char *path, const char *mode);
int db_fclose(FILE *f);
size_t db_fread(void *buffer, int site, size_t length, FILE *f);
int db_fread2(void *buffer, int site, size_t length, FILE *f, int cached);
int db_fseek(FILE *f, long offset, int whence);
long db_ftell(FILE *f);
// The cache: length bytes of slot at its position. Slot -1 reads the file
// directly; slot -2 answers the repeat percentage and clears the counters.
int BufferedRead(FILE *f, int slot, size_t length, void *buffer);
void ClearReadBuffer(int release, int slot);
void InitReadBuffer(int release);
// Bytes the cache actually read from files, and the repeat bytes served from memory.
U32 ReadCacheBytesFromFiles(void);
U32 ReadCacheRepeatBytes(void);
extern S32 CurrentOpenFile;

// Affine correction of a UTM point by the data set's LLTRAN.txt.
void ConvertUTMtoLatLon_grid(DPOINT *pt, int reload);

// The header of an image file (the 24 bytes before its trailer), checked
// against the file's size.
struct IMAGEHEADER {
  S32 tileWidth, tileHeight;
  S32 entries;  // per index block, minus one
  S32 depth;    // levels of index blocks
  S32 top;      // offset of the top block
  S32 end;      // where the index and tile data end (the header's offset)
};
// Reads the header of an image file opened with db_fopen2; 0 for a damaged file.
int ReadImageHeader(FILE *f, IMAGEHEADER *header);
// Finds cell's compressed tile through the index: 1 with its offset and
// length; 0 when the cell is not in the file (nextKey: the next cell that
// is, or -1) or the index is damaged.
int FindTileRecord(FILE *f, const IMAGEHEADER &header, S32 cell, S32 *offset, S32 *length, S32 *nextKey);
// Decompresses a tile (LZO1X, then the run-length code) into bmp, which
// holds capacity bytes; the bytes of the decoded BMP image, or -1 when the
// data are damaged or do not fit.
long DecodeTile(const U8 *data, size_t length, U8 *bmp, size_t capacity);
