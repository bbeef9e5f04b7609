// The imagery toolkit while it is not built: no photo format can be read
// and no image turned (-3), so no aerial photo is drawn.
#include "imagery/iit_toolkit.h"

S32 iitReadImage(const char* /*pcPath*/, const IIT_RECT* /*pSource*/, COLOR* /*pDestination*/, S32 /*dstW*/,
                 S32 /*dstH*/, const IIT_RECT* /*pDestRect*/) {
  return -3;
}

S32 itlRotateImage(const COLOR* /*pSource*/, S32 /*srcW*/, S32 /*srcH*/, S32 /*srcCx*/, S32 /*srcCy*/,
                   COLOR* /*pDestination*/, S32 /*dstW*/, S32 /*dstH*/, S32 /*dstCx*/, S32 /*dstCy*/, S32 /*degrees*/) {
  return -3;
}
