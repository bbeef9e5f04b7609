// The toolkit's layer over the JPEG library: header reading and decoding
// from a card file or from memory, line by line into the caller's buffer.
// A stream the library finds corrupt ends the call with false, the file
// closed and the decompressor destroyed.
#pragma once

#include <cstdio>

#include "types.h"

// One JPEG operation. Decoding takes width and height as the size wanted and
// components as the count expected; the header readers fill those three.
typedef struct _JpegJob {
  S32 width, height, components, quality;
  const U8 *input;
  U32 inputLength;
  U8 *output;
  U32 outputCapacity;
  U32 outputLength;
} JpegJob;

extern FILE *gJpgFileStream;

bool JpegGetFileInfo(const char *path, JpegJob *job);
bool JpegFileDecompress(const char *path, JpegJob *job);
bool JpegFileDecompressScale(const char *path, JpegJob *job, S32 num, S32 den);
bool JpegMemGetInfo(JpegJob *job);
bool JpegMemDecompress(JpegJob *job);
bool JpegMemDecompressScale(JpegJob *job, S32 num, S32 den);
// Decodes job's input from memory (num 0: full size). bSizeCheck: the image
// must have the job's size. bScaled: only the scaled output must fit the
// capacity, and its size is left in the job's width and height.
bool iitJpegMemDecode(JpegJob *job, S32 num, S32 den, bool bSizeCheck, bool bScaled, bool bSmoothing);
