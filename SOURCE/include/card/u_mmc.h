// Buffered card files: whole blocks between the file users and the card's
// streams. A control record belongs to the one task that opened it.
#pragma once

#include <cstdio>

#include "types.h"

typedef FILE FS_FILE;

// Block length when the caller names none.
constexpr int U_MMC_DEFAULT_BUFFER = 4096;

typedef struct tag_BUFFERED_IO_CONTROL {
  char *pcBuffer;          // block buffer; NULL once released
  char *pcCurrentPointer;  // next byte to deliver (reading) or to fill (writing)
  FS_FILE *pFile;          // the stream family's open stream
  // Reading: bytes loaded, not yet delivered. Writing, stream family: bytes
  // waiting. Writing, command family: free bytes left.
  int numCount;
  int numBufferSize;
  U8 u8ModeFlags;      // stream family: bit 0 read, bit 1 write, bit 2 append
  BOOLEAN bAllocated;  // the buffer is ours, released with the stream
} BUFFERED_IO_CONTROL;

constexpr U8 U_MMC_MODE_READ = 1;
constexpr U8 U_MMC_MODE_WRITE = 2;
constexpr U8 U_MMC_MODE_APPEND = 4;

typedef struct tag_ACCESS_MODES {
  const char *cMode;
  U8 u8Flags;
} ACCESS_MODES;

typedef enum tag_BUFFERED_IO_COMMAND : U32 {
  INITIALIZE_READ = 1,
  INITIALIZE_WRITE = 2,
  BUFFERED_READ = 3,
  BUFFERED_WRITE = 4,
  CLOSE_READ = 5,
  CLOSE_WRITE = 6,
} BUFFERED_IO_COMMAND;

// Stream family. pcName is a platform path ("/mnt/mmc0/..."), opened under the
// board root. Modes "r", "rb", "w", "wb", "a", "ab"; nBufferLength 0 means
// 4,096; pBuffer NULL makes the module allocate it. NULL when the mode is not
// one of these or the file cannot be opened (nothing stays allocated).
BUFFERED_IO_CONTROL *U_MMC_psBufferedOpen(const char *pcName, const char *pcMode, char *pBuffer, int nBufferLength);
int U_MMC_nBufferedRead(void *pBuffer, int nSize, BUFFERED_IO_CONTROL *pIoControl);
int U_MMC_nBufferedWrite(const void *pBuffer, int nSize, BUFFERED_IO_CONTROL *pIoControl);
// Origin 0 start, 1 current, 2 end; 0 or -1. Streams open for writing cannot seek.
int U_MMC_nBufferedSeek(BUFFERED_IO_CONTROL *pIoControl, long nOffset, int nOrigin);
long U_MMC_nBufferedTell(BUFFERED_IO_CONTROL *pIoControl);
// Writes what waits and releases everything: the close's result, or -1 (a short
// final write leaves the stream open).
int U_MMC_nBufferedClose(BUFFERED_IO_CONTROL *pIoControl);
// The buffer is written only when it fills and at close.
int U_MMC_nBufferedFlush(BUFFERED_IO_CONTROL *pIoControl);

// Command family over the caller's own stream pFile.
BOOLEAN U_MMC_bBufferedIO(BUFFERED_IO_COMMAND eCommand, BUFFERED_IO_CONTROL *pIoControl, void *pData, int numByteCount,
                          FS_FILE *pFile);

// The built-in pictures, each a complete PNG file of 800 x 480 pixels read like
// a small file: up to nSize bytes from the offset the caller keeps in
// *nCurrentPos (advanced by the bytes copied); 0 at the end.
int U_MMC_nWeatherImageRead(void *pBuffer, int nSize, int *nCurrentPos);
int U_MMC_nShoalmapImageRead(void *pBuffer, int nSize, int *nCurrentPos);
int U_MMC_nXMWeatherImageSize(void);
int U_MMC_nShoalmapImageSize(void);
