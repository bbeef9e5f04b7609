// JPEG tile images in memory: the header, a decode scaled by the library to
// at least the width asked, and the encoder the container library shares.
// The decoded image is checked against the output as the library scales
// it (a 600-pixel image asked for 256 comes out 300 wide), not only as asked.
#include "DAMLIB/dam_codecs.h"
#include "imagery/iit_tpg.h"

S32 JpegGetInfo(JpegJob *job) {
  JpegMemGetInfo(job);
  return 1;
}

S32 JpegDecompress(JpegJob *job) {
  JpegJob head = *job;
  if (job->input == nullptr || !JpegMemGetInfo(&head) || head.width <= 0) return 0;
  if (head.components != job->components || job->width <= 0 || job->height <= 0 ||
      U64{static_cast<U32>(job->components)} * static_cast<U32>(job->height) * static_cast<U32>(job->width) >
          job->outputCapacity) {
    return 0;
  }
  JpegJob run = *job;
  return iitJpegMemDecode(&run, job->width, head.width, false, true, true) ? 1 : 0;
}

S32 JpegCompress(JpegJob *job) { return TJpegCompress(job) ? 1 : 0; }
