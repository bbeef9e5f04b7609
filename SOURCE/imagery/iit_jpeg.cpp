// JPEG photos: the whole image decoded at full size into the load buffer,
// then cut out and scaled into the caller's image by the image copy. Below
// it, a small layer over libjpeg with file and memory sources. libjpeg's
// fatal errors jump back into the call that met them, so a corrupt photo
// on a card fails its read instead of ending the program.
#include <csetjmp>
#include <cstring>
#include <string>

#include "LSVC/l_path.h"
#include "iit_jpeg_mem.h"
#include "imagery/iit_jpeg.h"
#include "imagery/iit_toolkit.h"

FILE *gJpgFileStream = nullptr;

namespace {

struct ERROR_MGR {
  struct jpeg_error_mgr pub;
  jmp_buf jump;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) { longjmp(reinterpret_cast<ERROR_MGR *>(cinfo->err)->jump, 1); }
// Warnings of a damaged stream (the decode goes on) are not worth a line each.
void Quiet(j_common_ptr) {}

bool OpenFile(const char *path) {
  CloseJPGFile();
  if (path == nullptr) return false;
  gJpgFileStream = std::fopen(L_PATH_Board(path).c_str(), "rb");
  return gJpgFileStream != nullptr;
}

// Where the compressed bytes come from.
struct SOURCE {
  FILE *file;
  JpegMemSource *mem;
};

void Attach(j_decompress_ptr cinfo, const SOURCE &s) {
  if (s.file != nullptr) {
    jpeg_stdio_src(cinfo, s.file);
  } else {
    iit_jpeg_mem_src(cinfo, s.mem);
  }
}

// What one pass over a stream does.
struct PASS {
  enum { HEADER_IMAGE, HEADER_ANY, DECODE } what;
  S32 num, den;  // num 0: full size
  bool bSizeCheck;  // the image must have the job's width and height
  bool bTiles;      // only the scaled output must fit, and its size is reported
  bool bSmoothing;
};

// The header: true when it described an image (HEADER_ANY: any answer but
// a suspension). The decode: into the job's output, line by line.
bool Run(const SOURCE &s, JpegJob *job, const PASS &pass) {
  struct jpeg_decompress_struct cinfo;
  ERROR_MGR err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.output_message = Quiet;
  if (setjmp(err.jump) != 0) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  Attach(&cinfo, s);
  if (pass.what != PASS::DECODE) {
    const int r = jpeg_read_header(&cinfo, FALSE);
    const bool ok = pass.what == PASS::HEADER_IMAGE ? r == JPEG_HEADER_OK : r != JPEG_SUSPENDED;
    if (ok) {
      job->width = static_cast<S32>(cinfo.image_width);
      job->height = static_cast<S32>(cinfo.image_height);
      job->components = cinfo.num_components;
    }
    jpeg_destroy_decompress(&cinfo);
    return ok;
  }
  bool ok = jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK;
  const U64 full = static_cast<U64>(cinfo.image_width) * cinfo.image_height * static_cast<U64>(cinfo.num_components);
  if (pass.bSizeCheck && (static_cast<S64>(cinfo.image_width) != job->width ||
                          static_cast<S64>(cinfo.image_height) != job->height)) {
    ok = false;
  }
  if (cinfo.num_components != job->components || (!pass.bTiles && full > job->outputCapacity) ||
      job->output == nullptr) {
    ok = false;
  }
  if (ok) {
    cinfo.dct_method = JDCT_IFAST;
    cinfo.do_fancy_upsampling = TRUE;
    cinfo.do_block_smoothing = pass.bSmoothing ? TRUE : FALSE;
    cinfo.dither_mode = JDITHER_NONE;
    if (pass.num > 0 && pass.den > 0) {
      cinfo.scale_num = static_cast<unsigned int>(pass.num);
      cinfo.scale_denom = static_cast<unsigned int>(pass.den);
    }
    jpeg_start_decompress(&cinfo);
    // The output colour space may differ from the stream's components (an
    // Adobe stream of 3 read as 4, for one): refuse what does not fit.
    const U64 row = static_cast<U64>(cinfo.output_width) * static_cast<U64>(cinfo.output_components);
    if (row * cinfo.output_height > job->outputCapacity) {
      jpeg_destroy_decompress(&cinfo);
      return false;
    }
    U8 *out = job->output;
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW line = out;
      if (jpeg_read_scanlines(&cinfo, &line, 1) != 1) {
        ok = false;  // our sources never suspend: a stalled decode is refused
        break;
      }
      out += row;
    }
    if (ok) jpeg_finish_decompress(&cinfo);
    if (ok && pass.bTiles) {
      // The scaled size, rounded up by the library, is the tile's real extent.
      job->width = static_cast<S32>(cinfo.output_width);
      job->height = static_cast<S32>(cinfo.output_height);
    }
  }
  jpeg_destroy_decompress(&cinfo);
  return ok;
}

bool FileCall(const char *path, JpegJob *job, S32 num, S32 den, bool bSizeCheck) {
  if (!OpenFile(path)) return false;
  const bool ok = Run(SOURCE{gJpgFileStream, nullptr}, job, PASS{PASS::DECODE, num, den, bSizeCheck, false, true});
  CloseJPGFile();
  return ok;
}

}  // namespace

bool iitJpegMemDecode(JpegJob *job, S32 num, S32 den, bool bSizeCheck, bool bTiles, bool bSmoothing) {
  if (job->input == nullptr) return false;
  JpegMemSource src{};
  src.data = job->input;
  src.length = job->inputLength;
  return Run(SOURCE{nullptr, &src}, job, PASS{PASS::DECODE, num, den, bSizeCheck, bTiles, bSmoothing});
}

void iit_mem_src_init(j_decompress_ptr) {}
void iit_mem_src_term(j_decompress_ptr) {}

boolean iit_mem_src_fill(j_decompress_ptr cinfo) {
  auto *src = reinterpret_cast<JpegMemSource *>(cinfo->src);
  src->eoi[0] = 0xFF;
  src->eoi[1] = JPEG_EOI;
  src->pub.next_input_byte = src->eoi;
  src->pub.bytes_in_buffer = 2;
  return TRUE;
}

void iit_mem_src_skip(j_decompress_ptr cinfo, long n) {
  if (n <= 0) return;
  auto *src = reinterpret_cast<JpegMemSource *>(cinfo->src);
  if (static_cast<unsigned long>(n) > src->pub.bytes_in_buffer) {
    src->pub.bytes_in_buffer = 0;
    return;
  }
  src->pub.next_input_byte += n;
  src->pub.bytes_in_buffer -= static_cast<size_t>(n);
}

void iit_jpeg_mem_src(j_decompress_ptr cinfo, JpegMemSource *src) {
  src->pub.init_source = iit_mem_src_init;
  src->pub.fill_input_buffer = iit_mem_src_fill;
  src->pub.skip_input_data = iit_mem_src_skip;
  src->pub.resync_to_restart = jpeg_resync_to_restart;
  src->pub.term_source = iit_mem_src_term;
  src->pub.next_input_byte = src->data;
  src->pub.bytes_in_buffer = src->length;
  cinfo->src = &src->pub;
}

void CloseJPGFile(void) {
  if (gJpgFileStream != nullptr) std::fclose(gJpgFileStream);
  gJpgFileStream = nullptr;
}

bool JpegGetFileInfo(const char *path, JpegJob *job) {
  if (!OpenFile(path)) return false;
  const bool ok = Run(SOURCE{gJpgFileStream, nullptr}, job, PASS{PASS::HEADER_IMAGE, 0, 0, false, false, false});
  CloseJPGFile();
  return ok;
}

bool JpegFileDecompress(const char *path, JpegJob *job) { return FileCall(path, job, 0, 0, true); }
bool JpegFileDecompressScale(const char *path, JpegJob *job, S32 num, S32 den) {
  return FileCall(path, job, num, den, false);
}

bool JpegMemGetInfo(JpegJob *job) {
  if (job->input == nullptr) return false;
  JpegMemSource src{};
  src.data = job->input;
  src.length = job->inputLength;
  return Run(SOURCE{nullptr, &src}, job, PASS{PASS::HEADER_ANY, 0, 0, false, false, false});
}

bool JpegMemDecompress(JpegJob *job) { return iitJpegMemDecode(job, 0, 0, true, false, true); }
bool JpegMemDecompressScale(JpegJob *job, S32 num, S32 den) { return iitJpegMemDecode(job, num, den, true, false, true); }

iitError ReadJPGInfo(const char *path, ImageInfo *info) {
  JpegJob job{};
  if (!JpegGetFileInfo(path, &job)) return -2;
  info->width = job.width;
  info->height = job.height;
  info->depth = job.components;
  return 0;
}

iitError ReadJPGImage(const char *path, ItlImage *dst, const ItlRect *srcRect, const ItlRect *dstRect) {
  JpegJob job{};
  if (!JpegGetFileInfo(path, &job)) return -20;
  ItlImage decoded{gIITLoadBuffer, job.width, job.height, job.components, 0};
  ItlRect s = *srcRect, d = *dstRect;
  if (!itlCheckRects(&decoded, dst, &s, &d)) return 0;
  job.output = gIITLoadBuffer;
  job.outputCapacity = gIITLoadBufferSize > 0 ? static_cast<U32>(gIITLoadBufferSize) : 0;
  const U64 bytes = static_cast<U64>(job.width) * static_cast<U64>(job.height) * static_cast<U64>(job.components);
  if (gIITLoadBuffer == nullptr || bytes > job.outputCapacity) return -17;
  if (!JpegFileDecompress(path, &job)) return -11;
  decoded.imageSize = static_cast<unsigned int>(bytes);
  itlCopyImage(&decoded, dst, &s, &d, gIITInterpMethod);
  return 0;
}
