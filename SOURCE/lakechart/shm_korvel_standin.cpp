// The lake-chart library's contour following while it is not built: no data
// set is ever open, so none supports contour following and no track is ever
// computed.
#include "lakechart/shm_korvel.h"

BOOLEAN IsFTCCompatible(void) { return FALSE; }
void SHMKorvelClear(void * /*pSelection*/) {}
void SHMKorvelEnableSelectedContourHighlight(void * /*pSelection*/, U32 /*u32Colour*/, int /*nValue*/) {}
void SHMKorvelEnableSelectionImage(void * /*pSelection*/, U32 /*u32Colour1*/, U32 /*u32Colour2*/, int /*nOn*/,
                                   int /*nUnused*/) {}
void *SHMKorvelRequestTrack(void * /*pSelection*/, int /*nOption*/, double /*dLongitude*/, double /*dLatitude*/,
                            double /*dUnused1*/, double /*dUnused2*/, double /*dOffsetMetres*/, int /*nWidth*/,
                            int /*nUnused*/, int /*nOne*/) {
  return nullptr;
}
POINT *GetFTCTrack(void * /*pSelection*/, int *pnCount) {
  if (pnCount != nullptr) *pnCount = 0;
  return nullptr;
}
int *GetFTCTrackDepths(void * /*pSelection*/, int *pnCount) {
  if (pnCount != nullptr) *pnCount = 0;
  return nullptr;
}
