// Tiled photo containers: one large photo kept as a grid of square JPEG
// tiles behind a 52-byte header, with an optional shared JPEG prefix that
// every tile's stream starts with, and an optional metadata section of keyed
// values. The reader keeps one container open at a time; the JPEG layer below
// it decodes tiles from memory with the library's DCT scaling.
#pragma once

#include <cstdint>
#include <cstdio>

#include "imagery/iit_jpeg.h"
#include "imagery/iit_toolkit.h"
#include "types.h"

constexpr S32 TPG_HEADER_SIZE = 52;
constexpr S32 TPG_ENTRY_SIZE = 24;
constexpr S32 TPG_BUILTIN_PREFIX_SIZE = 10;
constexpr S32 TPG_MAX_LEVEL = 3;  // the JPEG library's scaling stops at 1/8

typedef struct _TpgHeader {
  U8 signature[8];
  S32 tileSize;
  S32 reserved1, reserved2;
  S32 width, height;
  S32 tilesAcross, tilesDown;
  S32 tableOffset;
  S32 prefixOffset;  // 0: the built-in prefix
  S32 prefixLength;  // 0: no prefix
  S32 metadataOffset;
} TpgHeader;

typedef struct _TpgTileEntry {
  S32 left, top, width, height;
  S32 offset, length;  // length 0: no data
} TpgTileEntry;

typedef struct _TpgDecoder {
  FILE *file;
  S32 width, height;
  S32 tilesAcross, tilesDown;
  S32 tileSize;
  TpgTileEntry *table;
  U8 *tileBuffer;  // tileSize x tileSize x 3 bytes: one tile's stream
  S32 prefixLength;
  U8 *prefix;
} TpgDecoder;

typedef struct _TpgInfo {
  S32 width, height, depth;  // an ImageInfo
  S32 tileSize, tilesAcross, tilesDown;
} TpgInfo;

extern const U8 gCommonHeader[TPG_BUILTIN_PREFIX_SIZE];
extern TpgDecoder gTpgDecomp;

U32 iitReadLong(const U8 **cursor);
// The header from its 52 bytes; the signature is only copied.
void TpgParseHeader(const U8 *bytes, TpgHeader *h);
// True when the signature is "TPG" and does not sort below "TPG100a0".
bool TpgSignatureOk(const U8 *signature);

bool TpgOpen(const char *path);
bool TpgGetInfo(TpgInfo *info);
bool TpgDecompress(ItlImage *dst, const ItlRect *region, S32 factor, bool *pbData);
S32 Tpg_Decompress_Start(TpgDecoder *d);
void Tpg_Decompress_End(TpgDecoder *d);
S32 Tpg_DecodeRegion(TpgDecoder *d, const ItlRect *region, ItlImage *dst, S32 factor, bool *pbData);
// Decodes one tile into dst of capacity bytes.
S32 Tpg_DecodeTile(TpgDecoder *d, S32 column, S32 row, U8 *dst, U32 capacity, S32 factor, bool *pbData);
S32 Tpg_GetTileRect(const TpgDecoder *d, S32 column, S32 row, ItlRect *r);
bool Tpg_TileContainsData(const TpgDecoder *d, S32 column, S32 row);
S32 Tpg_GetImageInfo(const char *path, S32 *width, S32 *height, S32 *tileSize);
S32 TpgMetadata_GetImageInfo(const char *path, S32 *width, S32 *height, S32 *tileSize);
void Tpg_GetCacheAndBounds(const TpgInfo *info, const ItlRect *S, const ItlRect *D, TileCache **cache,
                           ScaleInfo *scale, ItlRect *bounds);
iitError LoadTpgTile(TileCache *cache, const char *path, const TpgInfo *info, const ScaleInfo *scale,
                     const ItlRect *R, ItlImage **tile);

// The container's JPEG layer: fast integer DCT, no block smoothing. The
// output must hold the decoded (scaled) image; TJpegCompress needs an output
// that holds the whole stream.
bool TJpegGetInfo(JpegJob *job);
bool TJpegDecompress(JpegJob *job);
bool TJpegDecompressScale(JpegJob *job, S32 num, S32 den);
bool TJpegCompress(JpegJob *job);

// Metadata: keys of fixed-size elements. Values of at most 4 bytes live in
// the key itself.
constexpr S32 TPG_MAX_KEYS = 256;

typedef struct _TpgKey {
  U32 id;
  U32 size;   // element size in bytes
  U32 count;  // elements
  union {
    U8 inlineBytes[sizeof(void *)];
    U8 *block;
  } value;
} TpgKey;

typedef struct _TpgMetadataSection {
  S32 count;
  TpgKey *keys[TPG_MAX_KEYS];
} TpgMetadataSection;

void TpgMetadata_InitMetadataSection(TpgMetadataSection *s);
S32 TpgMetadata_GetKeyCount(const TpgMetadataSection *s);
S32 TpgMetadata_GetKeyInfo(const TpgMetadataSection *s, U32 id, U32 *size, U32 *count);
S32 TpgMetadata_GetValue(const TpgMetadataSection *s, U32 id, U32 first, U32 count, void *dst);
S32 TpgMetadata_AddValue(TpgMetadataSection *s, U32 id, U32 size, U32 count, const void *src);
S32 TpgMetadata_RemoveValue(TpgMetadataSection *s, U32 id);
void TpgMetadata_RemoveAllValues(TpgMetadataSection *s);
void TpgMetadata_ReleaseMetadataSection(TpgMetadataSection *s);
S32 TpgMetadata_Read(FILE *f, TpgMetadataSection *s);
S32 TpgMetadata_Write(FILE *f, TpgMetadataSection *s);
TpgKey *TpgKey_New(U32 id, U32 size, U32 count, const void *src, TpgKey *existing);
TpgKey *TpgKey_Load(U32 id, U32 size, U32 count, FILE *f, TpgKey *existing);
void TpgKey_Release(TpgKey *key, U32 flags);
