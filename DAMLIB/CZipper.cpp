/*
 * One-shot zlib compression and decompression between caller buffers, with Z_OK returned as 0 and
 * zlib's other codes passed through.
 */
#include <zlib.h>

#include "DamBlock.h"

int Zipper_DecodeData(const uint8_t *src, uint32_t srcLen, uint8_t *dst, uint32_t *dstLen) {
  // Goes in as the room in dst, comes back as bytes written.
  uLongf produced = *dstLen;
  const int result = uncompress(dst, &produced, src, srcLen);
  *dstLen = static_cast<uint32_t>(produced);
  return result == Z_OK ? 0 : result;
}

int Zipper_EncodeData(const uint8_t *src, uint32_t srcLen, uint8_t *dst, uint32_t *dstLen, int16_t level) {
  uLongf produced = *dstLen;
  const int result = compress2(dst, &produced, src, srcLen, level);
  *dstLen = static_cast<uint32_t>(produced);
  return result == Z_OK ? 0 : result;
}
