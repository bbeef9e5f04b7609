// The page-file layer: pilot-book page files read from a card in blocks,
// each read seeking to the position the record keeps.
#pragma once

#include <cstdio>
#include <string>

#include "types.h"

typedef struct HT_FILE {
  FILE *fileid;          // the open stream
  unsigned start;        // TRUE while the read position is 0
  unsigned end;          // 1 when nothing more can be read after the last operation
  unsigned long offset;  // the read position
} HT_FILE;

// The board-root path of a page file. Cards carry FAT file systems, on which
// a name matches whatever the case of its letters ("roduvidi/charts/pb" is
// the charts' "RODUVIDI/CHARTS/PB", and links are lower-cased): where the
// exact path is missing, each part of it is looked up in its folder without
// regard to case (the path as given when a part matches nothing).
std::string pb_boardpath(const char *pcFileName);
// Opens a page file (a platform path, found as pb_boardpath finds it) for
// reading: 0, or -1 with every field 0.
int pb_fileopen(const char *pcFileName, HT_FILE *pFile);
// Reads up to *pSize bytes at the record's position; *pSize becomes the count read.
void pb_readblock(U8 *pu8Buffer, unsigned long *pSize, HT_FILE *pFile);
// Closes the stream: 0, or -1.
int pb_fileclose(HT_FILE *pFile);
