// The memory source of the JPEG layer (also the tiled container's).
#pragma once

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include "types.h"

typedef struct _JpegMemSource {
  struct jpeg_source_mgr pub;
  const U8 *data;
  U8 eoi[2];  // FF D9, handed out once the stream is used up
  U32 length;
} JpegMemSource;

void iit_jpeg_mem_src(j_decompress_ptr cinfo, JpegMemSource *src);
void iit_mem_src_init(j_decompress_ptr cinfo);
boolean iit_mem_src_fill(j_decompress_ptr cinfo);
void iit_mem_src_skip(j_decompress_ptr cinfo, long n);
void iit_mem_src_term(j_decompress_ptr cinfo);
