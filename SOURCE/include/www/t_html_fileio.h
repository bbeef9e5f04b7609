// The page-file layer: pilot-book page files read from a card in blocks,
// each read seeking to the position the record keeps.
#pragma once

#include <cstdio>

#include "types.h"

typedef struct HT_FILE {
  FILE *fileid;          // the open stream
  unsigned start;        // TRUE while the read position is 0
  unsigned end;          // 1 when nothing more can be read after the last operation
  unsigned long offset;  // the read position
} HT_FILE;

// Opens a page file (a platform path, looked up under the board root) for
// reading: 0, or -1 with every field 0.
int pb_fileopen(const char *pcFileName, HT_FILE *pFile);
// Reads up to *pSize bytes at the record's position; *pSize becomes the count read.
void pb_readblock(U8 *pu8Buffer, unsigned long *pSize, HT_FILE *pFile);
// Closes the stream: 0, or -1.
int pb_fileclose(HT_FILE *pFile);
