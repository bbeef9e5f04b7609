// The terrain library's image codecs for tile images held in memory: JPEG
// over libjpeg (decoding with down-scaling to the size asked, header reading
// and encoding) and JPEG 2000 over the project's decoder, one image at a
// time. Both write interleaved 8-bit samples into the caller's buffer and
// never past its capacity.
#pragma once

#include "imagery/iit_jpeg.h"
#include "types.h"

typedef struct _LuraDecompInput {
  U32 length;
  const U8 *data;
} LuraDecompInput;

typedef struct _LuraDecompOutput {
  U8 *destination;
  S32 width, height, components;  // of the image as decoded (reduced)
} LuraDecompOutput;

extern LuraDecompInput gLuraDecompInput;
extern LuraDecompOutput gLuraDecompOutput;

S32 JpegGetInfo(JpegJob *job);
S32 JpegDecompress(JpegJob *job);
S32 JpegCompress(JpegJob *job);

// Opens the stream and gives its size; 1, or 0 with nothing left open.
S32 Jp2_DecodeImage(const U8 *data, U32 length, S32 *width, S32 *height);
// Decodes the open stream at 1 / factor into destination, rows of the
// reduced width, nothing written outside the reduced image. Ends the
// stream; 1 or 0.
S32 Jp2_GetImage(U8 *destination, S32 factor);
S32 Lura_Decomp_Read(U8 *destination, U32 position, U32 count, void *input);
S32 Lura_Decomp_Write(const void *samples, S16 component, U32 row, U32 column, U32 count, void *output);
void *Lura_Malloc(S32 size, void *param);
S32 Lura_Free(void *pointer, void *param);
// Ends a stream opened by Jp2_DecodeImage without decoding it.
void Jp2_EndImage();
