// JPEG 2000 tile images in memory over the project's decoder: one image at
// a time, samples scattered straight into the caller's buffer, rows of the
// image as decoded (reduced when a factor is given).
#include "DAMLIB/dam_codecs.h"
#include "JP2LIB/jp2_decoder.h"
#include "imagery/iit_jp2.h"
#include "runtime/h_memory.h"

LuraDecompInput gLuraDecompInput = {0, nullptr};
LuraDecompOutput gLuraDecompOutput = {nullptr, 0, 0, 0};

namespace {

JP2_Decomp_Handle gLuraDecompHandle = nullptr;

void End() {
  if (gLuraDecompHandle != nullptr) JP2_Decompress_End(gLuraDecompHandle);
  gLuraDecompHandle = nullptr;
}

bool Prop(S32 id, S32 *out) {
  intptr_t v = 0;
  if (JP2_Decompress_GetProp(gLuraDecompHandle, id, &v, 0, 0) != 0) return false;
  *out = static_cast<S32>(v);
  return true;
}

}  // namespace

void *Lura_Malloc(S32 size, void *param) { return Lw_Malloc(size, param); }
S32 Lura_Free(void *pointer, void *param) { return Lw_Free(pointer, param); }

S32 Lura_Decomp_Read(U8 *destination, U32 position, U32 count, void *input) {
  const auto *in = static_cast<const LuraDecompInput *>(input);
  if (in == nullptr) return 0;
  // Streams beyond 2 GiB are not tile images.
  LwMemInput mem{in->length > 0x7FFFFFFFu ? 0 : static_cast<S32>(in->length), in->data};
  return Lw_Decomp_MemRead(destination, position, count, &mem);
}

S32 Lura_Decomp_Write(const void *samples, S16 component, U32 row, U32 column, U32 count, void *output) {
  const auto *out = static_cast<const LuraDecompOutput *>(output);
  if (out == nullptr) return -3;
  LwWriteTarget t{out->width, out->height, out->components, out->destination};
  return Lw_Decomp_Write(samples, component, row, column, count, &t);
}

S32 Jp2_DecodeImage(const U8 *data, U32 length, S32 *width, S32 *height) {
  End();
  gLuraDecompInput = LuraDecompInput{length, data};
  const bool ok = JP2_Decompress_Start(&gLuraDecompHandle, Lura_Malloc, nullptr, Lura_Free, nullptr,
                                       Lura_Decomp_Read, &gLuraDecompInput) == 0 &&
                  Prop(3, &gLuraDecompOutput.components) && Prop(2, &gLuraDecompOutput.height) &&
                  Prop(1, &gLuraDecompOutput.width);
  if (!ok) {
    End();
    return 0;
  }
  // The stream is in memory: read in place.
  (void)JP2_Decompress_SetProp(gLuraDecompHandle, 25, 0);
  *width = gLuraDecompOutput.width;
  *height = gLuraDecompOutput.height;
  return 1;
}

void Jp2_EndImage() { End(); }

S32 Jp2_GetImage(U8 *destination, S32 factor) {
  gLuraDecompOutput.destination = destination;
  bool ok = gLuraDecompHandle != nullptr && destination != nullptr;
  if (ok && factor != 1) ok = JP2_Decompress_SetProp(gLuraDecompHandle, 23, factor) == 0;
  if (ok && factor > 1) {
    // Rows of the reduced image, as the decoder delivers them.
    ok = Prop(1, &gLuraDecompOutput.width) && Prop(2, &gLuraDecompOutput.height);
  }
  ok = ok && JP2_Decompress_SetProp(gLuraDecompHandle, 51, reinterpret_cast<intptr_t>(&gLuraDecompOutput)) == 0 &&
       JP2_Decompress_SetProp(gLuraDecompHandle, 50, reinterpret_cast<intptr_t>(&Lura_Decomp_Write)) == 0 &&
       JP2_Decompress_Image(gLuraDecompHandle) == 0;
  End();
  return ok ? 1 : 0;
}
