// The aerial-photo index: the photo records and group boxes after the index
// header, walked from the address the header's link record gives, each
// photo tested against the view, its range and the card, and the answer
// paged by 10. Every walk is bounded by the file's size, so a chain that
// loops or runs past the file ends with a format error.
#include <cmath>
#include <cstring>

#include "CHARTLIB/ap_photos.h"
#include "LSVC/l_utils.h"
#include "ch2_private.h"
#include "chartdata/u_chart_cache.h"

namespace {

constexpr SINT kRecEnd = 0;
constexpr SINT kRecLink = 4;
constexpr SINT kRecHeader = 16;
constexpr SINT kRecPhoto = 17;
constexpr SINT kRecBox = 19;
// The 4 bytes of code and type, the 16-byte box and 32 bytes of fixed fields, up to the first
// count byte. The two count bytes are added where the record length is tested.
constexpr UINT32 kPhotoBodyBytes = 52;

// What a photo must pass besides the view: with bRange its zoom levels must take in the view's
// range, with bFile its file must be found on the card.
struct WALK_KIND {
  bool bRange;
  bool bFile;
};

struct VIEW {
  SLONG x1, y1, x2, y2;
};

bool bTouches(const VIEW &v, SLONG l, SLONG b, SLONG r, SLONG t) {
  // The overlap is asked both ways round, and a result of 1 or 2 in either order is enough.
  const SINT first = ap_CheckBoundingBoxesInMeters(v.x1, v.y1, v.x2, v.y2, l, b, r, t);
  if (first == 1 || first == 2) return true;
  const SINT second = ap_CheckBoundingBoxesInMeters(l, b, r, t, v.x1, v.y1, v.x2, v.y2);
  return second == 1 || second == 2;
}

// Reads one photo record's body; true when it was selected into the answer.
bool bTakePhoto(RECORDCONTEXT2 *pRecord, SINT iChartId, const WALK_KIND &kind, double dRange, const VIEW &v,
                AP_TOPDOWN_INFO_PHOTOS *pPhotos) {
  // Tested before any field is read, so the fixed part cannot run into the next record. A record
  // that is too short is just not selected, and the walk goes on.
  if (pRecord->ulRecordLength < kPhotoBodyBytes + 2) return false;
  CHARTCONTEXT2 *c = &pRecord->sChartContext;
  c->Address += 4;  // code and type
  const SLONG l = static_cast<SLONG>(ch2_ReadLong(c)), b = static_cast<SLONG>(ch2_ReadLong(c));
  const SLONG r = static_cast<SLONG>(ch2_ReadLong(c)), t = static_cast<SLONG>(ch2_ReadLong(c));
  if (!bTouches(v, l, b, r, t)) return false;
  c->Address += 4;  // title and notes
  const U32 xres = ch2_ReadLong(c), yres = ch2_ReadLong(c);
  c->Address += 4;  // usage words
  const U32 upper = ch2_ReadLong(c), lower = ch2_ReadLong(c);
  c->Address += 8;  // the addresses no walk reads
  if (kind.bRange) {
    // Both ends count: with lower 3 and upper 5, levels 3, 4 and 5 pass.
    const S32 z = ap_ZoomLevelOfRange(dRange);
    if (z < static_cast<S32>(lower) || z > static_cast<S32>(upper)) return false;
  }
  const UINT32 k = static_cast<UINT32>(ch2_ReadByte(c));
  // Steps over k entries of 16 bytes to the length byte of the file name, which must still lie
  // inside the record.
  c->Address = ch2::u32Advance(c->Address, static_cast<U64>(k) * 16);
  if (c->Address >= pRecord->ulNextRecordAddress) return false;
  const UINT32 n = static_cast<UINT32>(ch2_ReadByte(c));
  if (static_cast<U64>(c->Address) + n > pRecord->ulNextRecordAddress) return false;
  // The next open slot serves as the buffer for the path before the photo is accepted. The count
  // goes up only at the end, so the next photo overwrites the path of a rejected one.
  AP_TOPDOWN_INFO &info = pPhotos->sAp_TopDown_Info[pPhotos->iNoOfPhotos];
  std::memset(info.ucFilePath, 0, sizeof info.ucFilePath);
  ch2_ReadBlock(info.ucFilePath, static_cast<SINT>(n), c);
  // An empty name rules a photo out only when the file is asked for.
  if (kind.bFile && (n == 0 || !ap_CheckFile(iChartId, reinterpret_cast<const char *>(info.ucFilePath)))) {
    return false;
  }
  info.sAreaCovered = AP_VIEW_CORNERS{{l, b}, {r, t}};
  info.usXResolution = xres;
  info.usYResolution = yres;
  info.usLowerRange = lower;
  info.usUpperRange = upper;
  ++pPhotos->iNoOfPhotos;
  return true;
}

ERRORCODE eWalk(const WALK_KIND &kind, SINT iChartId, BOOL bRestart, double dRange, const VIEW &v,
                AP_SECTIONCONTEXT *pSection, AP_TOPDOWN_INFO_PHOTOS *pPhotos) {
  // The count starts again with each page, while usNextEntryIndex goes on adding up until a
  // restart.
  pPhotos->iNoOfPhotos = 0;
  RECORDCONTEXT2 record{};
  SetRecordContext(&record, iChartId, 0);
  SetRecordReadingType(&record, CH2_READING_PLAIN);
  if (FindRecord(&record, kRecHeader) != kRecHeader) return AP_ERR_FORMAT;
  NextRecord(&record);
  // The record right after the header must be the link record, on a later page as well as on a
  // restart.
  if (GetRecordTypeAndLength(&record) != kRecLink) return AP_ERR_FORMAT;
  UINT32 position = 0;
  if (bRestart) {
    // Relies on the context standing at the link record's data, where the type and length call
    // just above has left it.
    position = ch2_ReadLong(&record.sChartContext);
    pSection->usNextEntryIndex = 0;
  } else {
    position = pSection->usNextEntryAddress;
  }
  // Each step moves forward or jumps; the file size bounds the steps.
  U64 steps = 0;
  // The limit holds for one call; a later page starts its steps at zero again.
  const U64 limit = static_cast<U64>(ch2_GetFileSize(iChartId)) + 1;
  for (;;) {
    if (++steps > limit || position >= ch2_GetFileSize(iChartId)) {
      log_me("photo index %d: the walk runs past the file at %u", static_cast<int>(iChartId),
             static_cast<unsigned>(position));
      return AP_ERR_FORMAT;
    }
    SetRecordPointer(&record, position);
    const SINT type = GetRecordTypeAndLength(&record);
    switch (type) {
      case kRecEnd:
        // The address of the end record itself is kept, so a further call without a restart ends
        // here at once.
        pSection->usNextEntryAddress = position;
        // The index counts all pages since the restart. With exactly 10 photos in view the first
        // call returns 10 and AP_REM_MORE_PHOTOS, the second returns none and still CH2_OK.
        return pSection->usNextEntryIndex > 0 ? CH2_OK : AP_REM_NO_PHOTO;
      case kRecBox: {
        CHARTCONTEXT2 *c = &record.sChartContext;
        const SLONG x1 = static_cast<SLONG>(ch2_ReadLong(c)), y1 = static_cast<SLONG>(ch2_ReadLong(c));
        const SLONG x2 = static_cast<SLONG>(ch2_ReadLong(c)), y2 = static_cast<SLONG>(ch2_ReadLong(c));
        const UINT32 after = ch2_ReadLong(c);
        const SINT overlap = ap_CheckBoundingBoxesInMeters(v.x1, v.y1, v.x2, v.y2, x1, y1, x2, y2);
        // A group box that meets the view is entered by going on to the record after it; otherwise
        // the walk jumps to the address the box gives and reads none of the records between.
        if (overlap == 1 || overlap == 2) {
          position = record.ulNextRecordAddress;
        } else {
          // A jump must go forward, or the walk could go round for ever.
          if (after <= position) return AP_ERR_FORMAT;
          position = after;
        }
        break;
      }
      case kRecPhoto:
        if (bTakePhoto(&record, iChartId, kind, dRange, v, pPhotos)) ++pSection->usNextEntryIndex;
        position = record.ulNextRecordAddress;
        // The resume address is already past the photo just taken, so no photo is given twice.
        // Whether another one follows is not looked at.
        if (pPhotos->iNoOfPhotos >= AP_MAX_PHOTOS) {
          pSection->usNextEntryAddress = position;
          return AP_REM_MORE_PHOTOS;
        }
        break;
      default:
        return AP_ERR_FORMAT;
    }
  }
}

ERRORCODE eGuarded(const WALK_KIND &kind, SINT iChartId, BOOL bRestart, double dRange, SLONG x1, SLONG y1, SLONG x2,
                   SLONG y2, AP_SECTIONCONTEXT *pSection, AP_TOPDOWN_INFO_PHOTOS *pPhotos) {
  // The four public calls pass through here, so eWalk can use both pointers without a test.
  if (pSection == nullptr || pPhotos == nullptr) return AP_ERR_FORMAT;
  return eWalk(kind, iChartId, bRestart, dRange, VIEW{x1, y1, x2, y2}, pSection, pPhotos);
}

}  // namespace

ERRORCODE ap_ChartPresence(SINT iChartId) {
  CHARTCONTEXT2 context = {iChartId, 4, CH2_READING_PLAIN};
  return ch2_ReadLong(&context) == AP_SIGNATURE ? CH2_OK : AP_REM_NO_CHART;
}

SINT ap_CheckBoundingBoxesInMeters(SLONG x1, SLONG y1, SLONG x2, SLONG y2, SLONG left, SLONG bottom, SLONG right,
                                   SLONG top) {
  return ch2_CheckBoundingBoxesInMeters(x1, y1, x2, y2, left, bottom, right, top);
}

S32 ap_ZoomLevelOfRange(double dRange) {
  // Written so that NaN fails as well as zero and negative ranges, none of which has a usable
  // logarithm.
  if (!(dRange > 0)) return -1000;
  // Rounds the logarithm to the nearest whole number and adds 3: range 1 gives level 3, range 2
  // gives 4, and range 1.5 gives floor(4.08) = 4.
  return static_cast<S32>(std::floor(3.5 + std::log2(dRange)));
}

ERRORCODE ap_GetBestTopdownPhotosInfoInViewInDevice(SINT iChartId, const CHARTCONFIG2 *, BOOL bRestart, USHORT,
                                                    double dRange, SLONG x1, SLONG y1, SLONG x2, SLONG y2,
                                                    AP_SECTIONCONTEXT *pSection, AP_TOPDOWN_INFO_PHOTOS *pPhotos) {
  // The two flags are the range test and the file test, in that order; they are all that sets the
  // four calls apart.
  return eGuarded({true, true}, iChartId, bRestart, dRange, x1, y1, x2, y2, pSection, pPhotos);
}
ERRORCODE ap_GetBestTopdownPhotosInfoInView(SINT iChartId, const CHARTCONFIG2 *, BOOL bRestart, USHORT, double dRange,
                                            SLONG x1, SLONG y1, SLONG x2, SLONG y2, AP_SECTIONCONTEXT *pSection,
                                            AP_TOPDOWN_INFO_PHOTOS *pPhotos) {
  return eGuarded({true, false}, iChartId, bRestart, dRange, x1, y1, x2, y2, pSection, pPhotos);
}
ERRORCODE ap_GetTopdownPhotosInfoInViewInDevice(SINT iChartId, const CHARTCONFIG2 *, BOOL bRestart, USHORT,
                                                double dRange, SLONG x1, SLONG y1, SLONG x2, SLONG y2,
                                                AP_SECTIONCONTEXT *pSection, AP_TOPDOWN_INFO_PHOTOS *pPhotos) {
  return eGuarded({false, true}, iChartId, bRestart, dRange, x1, y1, x2, y2, pSection, pPhotos);
}
ERRORCODE ap_GetTopdownPhotosInfoInView(SINT iChartId, const CHARTCONFIG2 *, BOOL bRestart, USHORT, double dRange,
                                        SLONG x1, SLONG y1, SLONG x2, SLONG y2, AP_SECTIONCONTEXT *pSection,
                                        AP_TOPDOWN_INFO_PHOTOS *pPhotos) {
  // With both tests off dRange has no effect, and each photo that touches the view is taken if its
  // record is well formed.
  return eGuarded({false, false}, iChartId, bRestart, dRange, x1, y1, x2, y2, pSection, pPhotos);
}
