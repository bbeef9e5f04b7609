// The memory source of the JPEG layer (also the tiled container's).
#pragma once

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include "imagery/iit_jpeg.h"
#include "types.h"

typedef struct _JpegMemSource {
  struct jpeg_source_mgr pub;
  const U8 *data;
  U8 eoi[2];  // FF D9, handed out once the stream is used up
  U32 length;
} JpegMemSource;

// A destination over the caller's buffer, which must hold the whole stream.
typedef struct _JpegMemDest {
  struct jpeg_destination_mgr pub;
  U8 *buffer;
  U32 capacity;
  U32 written;
} JpegMemDest;

void tpg_jpeg_to_mem_dest(j_compress_ptr cinfo, JpegMemDest *dest);

void iit_jpeg_mem_src(j_decompress_ptr cinfo, JpegMemSource *src);
void iit_mem_src_init(j_decompress_ptr cinfo);
boolean iit_mem_src_fill(j_decompress_ptr cinfo);
void iit_mem_src_skip(j_decompress_ptr cinfo, long n);
void iit_mem_src_term(j_decompress_ptr cinfo);
