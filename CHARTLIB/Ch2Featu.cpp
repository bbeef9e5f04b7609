// Features of a layer: the walk over the feature records of every type with
// its view and zoom filters, the outcodes of points against rectangles, and
// the relation data of relation features.
#include <algorithm>

#include "ch2_private.h"
#include "LSVC/l_utils.h"

using namespace ch2;

namespace {

// What a filter says of a box or point. kPartly means that a box may reach into the view, so its
// points still have to be tested one by one.
enum : SINT { kRejected = 0, kPartly = 1, kWhole = 2 };

typedef SINT (*FILTER)(const MAPCONTEXT2 *, FEATURECONTEXT2 *);

// The value word: a 14-bit two's-complement number in bits 0-13, its scale in
// bits 14-15 (times 0.1, 1, 10 or 100).
DOUBLE fValueWord(UINT32 word) {
  // The word 0x0019 has the value 25 and scale 0, giving 2.5. The word 0x7FFF has all 14 value
  // bits set, so 16383 - 16384 = -1, and scale 1 leaves it at -1.
  S32 v = static_cast<S32>(word & 0x3FFF);
  if ((v & 0x2000) != 0) v -= 0x4000;
  static constexpr DOUBLE kScale[4] = {0.1, 1.0, 10.0, 100.0};
  return v * kScale[(word >> 14) & 3];
}

void vReadZoom(CHARTCONTEXT2 *c, FEATUREINFO2 *pInfo) {
  // One byte holds both limits, the lowest level in the high half: 0x3A means levels 3 to 10.
  const SINT zoom = ch2_ReadByte(c);
  pInfo->cMinZoomLevel = static_cast<S8>(zoom >> 4);
  pInfo->cMaxZoomLevel = static_cast<S8>(zoom & 0x0F);
}

// A grid box (four words), held in screen pixels of the chart view.
void vReadGridBox(CHARTCONTEXT2 *c, const CHARTVIEW2 &view, FEATURECONTEXT2 *pFeature) {
  const auto pixel = [&](UINT32 grid, UINT32 origin) {
    // The difference is taken unsigned and then read as signed, so a grid value of 90 against an
    // origin of 100 gives -10, a place left of or below the view.
    return ShiftDown(static_cast<S32>(grid - origin), view.iScaling);
  };
  pFeature->iLowerLeftLonInPixels = pixel(static_cast<UINT32>(ch2_ReadWord(c)), view.ulViewOrigX);
  pFeature->iLowerLeftLatInPixels = pixel(static_cast<UINT32>(ch2_ReadWord(c)), view.ulViewOrigY);
  pFeature->iUpperRightLonInPixels = pixel(static_cast<UINT32>(ch2_ReadWord(c)), view.ulViewOrigX);
  pFeature->iUpperRightLatInPixels = pixel(static_cast<UINT32>(ch2_ReadWord(c)), view.ulViewOrigY);
}

// A metre box: long x1, long y1, word dx, word dy.
void vReadMetreBox(CHARTCONTEXT2 *c, FEATURECONTEXT2 *pFeature) {
  pFeature->slLowerLeftLonInMercatorMeters = static_cast<SLONG>(ch2_ReadLong(c));
  pFeature->slLowerLeftLatInMercatorMeters = static_cast<SLONG>(ch2_ReadLong(c));
  const SLONG dx = ch2_ReadWord(c);
  const SLONG dy = ch2_ReadWord(c);
  // The box also goes into the pixel fields, still in metres, because ch2_CheckBoundBoxInMeters
  // takes it from there. The lower left corner in the metre fields is the origin to which
  // ch2_GetFeature adds the offsets of the points.
  pFeature->iLowerLeftLonInPixels = pFeature->slLowerLeftLonInMercatorMeters;
  pFeature->iLowerLeftLatInPixels = pFeature->slLowerLeftLatInMercatorMeters;
  pFeature->iUpperRightLonInPixels = static_cast<SLONG>(static_cast<UINT32>(pFeature->iLowerLeftLonInPixels) + dx);
  pFeature->iUpperRightLatInPixels = static_cast<SLONG>(static_cast<UINT32>(pFeature->iLowerLeftLatInPixels) + dy);
}

// The attribute data: a count sized like the record's length field, then the
// values. A count beyond 65,535 keeps the first 65,535 bytes readable.
void vReadAttributeData(RECORDCONTEXT2 *pRecord, FEATURECONTEXT2 *pFeature) {
  const UINT32 n = u32ReadCount(pRecord);
  CHARTCONTEXT2 *c = &pRecord->sChartContext;
  pFeature->usLengthOfAttributeData = static_cast<USHORT>(std::min<UINT32>(n, 0xFFFF));
  pFeature->ulAddressOfStartOfAttributes = c->Address;
  pFeature->ulAddressOfNextAttribute = c->Address;
  // With -1 the next ch2_GetAttribute call begins its search at position 0, even without a
  // restart.
  pFeature->slCurrentAttributePosition = -1;
  // Moves on by the full count, not the shortened length, so that whatever follows the attribute
  // data is read from its right place.
  c->Address = u32Advance(c->Address, n);
}

// Passes over a run list: a count, then that many pointers of 4 bytes.
void vSkipRunList(RECORDCONTEXT2 *pRecord) {
  const UINT32 n = u32ReadCount(pRecord);
  // The product is formed in 64 bits, since a large count times 4 could overflow 32.
  pRecord->sChartContext.Address = u32Advance(pRecord->sChartContext.Address, static_cast<U64>(n) * 4);
}

// Where the walk goes on after an element or a point of a multi-part
// record: inside the record while more of it follows, else the next record.
void vAfterElement(const RECORDCONTEXT2 *pRecord, LAYERCONTEXT2 *pLayer, FEATURECONTEXT2 *pFeature) {
  // The address and the flag belong together: with the flag at 0 the next ch2_GetFeature call
  // resumes inside this record, with 1 it reads a new record header at the address.
  if (NotEndOfRecord(pRecord)) {
    pLayer->ulAddressOfNextFeature = pRecord->sChartContext.Address;
    pFeature->bIsFeatureRecord = 0;
  } else {
    pLayer->ulAddressOfNextFeature = pRecord->ulNextRecordAddress;
    pFeature->bIsFeatureRecord = 1;
  }
}

ERRORCODE eFound(LAYERCONTEXT2 *pLayer, FEATURECONTEXT2 *pFeature) {
  // The mask is picked by the feature's class, so ucS57Type must have been read before this is
  // called. The attribute functions depend on the mask to know which values are stored.
  pFeature->sAttributesPresentMask =
      pLayer->sLayerInformation.sAttributesPresentMask[pFeature->sFeatureRecordInfo.ucS57Type];
  pFeature->ucUnitOfMeasure = pLayer->ucUnitOfMeasure;
  return CH2_OK;
}

bool bEastOfView(const MAPCONTEXT2 *pMap, SLONG x) {
  const MAPVIEW2 &v = pMap->sMapView;
  // The view's own bottom serves as the point's y, so the answer rests on x alone; bit 4 is the
  // outcode for east of the rectangle.
  return (ch2_CheckPointAgainstRectInMeter(x, v.sLeftBottomInMM.y, v.sLeftBottomInMM.x, v.sLeftBottomInMM.y,
                                           v.sRightTopInMM.x, v.sRightTopInMM.y) &
          4) != 0;
}

void vStoreScreenPosition(const MAPCONTEXT2 *pMap, FEATURECONTEXT2 *pFeature) {
  FEATUREINFO2 &info = pFeature->sFeatureRecordInfo;
  const POINT metres = {info.lLongitudeCoordinates, info.lLatitudeCoordinates};
  POINT mapPixel{}, screen{};
  ch2_MeterToPixel(pMap, &metres, &mapPixel);
  ch2_RelativePixels(pMap, &mapPixel, &screen);
  info.lxViewCoordinates = screen.x;
  info.lyViewCoordinates = screen.y;
}

SINT sBoxResult(SINT a, SINT b) {
  // Takes the outcodes of two opposite corners. Codes 9 and 8 share the bit for left, so the box
  // lies wholly to the left and is rejected. Codes 8 and 4 share none, as the box may span the
  // view from side to side.
  if (a == 0 && b == 0) return kWhole;
  return (a & b) != 0 ? kRejected : kPartly;
}

}  // namespace

// Builds an outcode with one bit for each side the point lies beyond: 1 above, 2 below, 4 right, 8
// left. A point above and to the right gets 5, and a point on an edge gets 0, as inside.
SINT ch2_CheckPointAgainstRect(SLONG x, SLONG y, SLONG left, SLONG bottom, SLONG right, SLONG top) {
  SINT code = 0;
  if (y > top) code |= 1;
  if (y < bottom) code |= 2;
  if (x > right) code |= 4;
  if (x < left) code |= 8;
  return code;
}

SINT ch2_CheckPointAgainstRectInMeter(SLONG x, SLONG y, SLONG left, SLONG bottom, SLONG right, SLONG top) {
  // A left edge greater than the right one marks a rectangle across the 180th meridian. The point
  // and both edges are then moved to a common range in which left comes before right, or the
  // comparison would fail for each point.
  if (left > right) {
    x = nv_AllAround(x);
    left = nv_AllAround(left);
    right = nv_AllAround(right);
  }
  return ch2_CheckPointAgainstRect(x, y, left, bottom, right, top);
}

SINT ch2_NoFilter(const MAPCONTEXT2 *, FEATURECONTEXT2 *) { return kWhole; }

SINT ch2_WithinZoomRange(const MAPCONTEXT2 *pMap, FEATURECONTEXT2 *pFeature) {
  const SINT z = pMap->sChartView.iZoomLevel;
  const FEATUREINFO2 &info = pFeature->sFeatureRecordInfo;
  // Both limits count as inside: a feature for levels 3 to 10 is kept at level 10.
  return info.cMinZoomLevel <= z && z <= info.cMaxZoomLevel ? kWhole : kRejected;
}

SINT ch2_CheckBoundBoxInPixels(const MAPCONTEXT2 *pMap, FEATURECONTEXT2 *pFeature) {
  // Pixels count from 0, so the last column and row are one less than the size.
  const SLONG right = pMap->sVideoSize.iWidth - 1;
  const SLONG top = pMap->sVideoSize.iHeight - 1;
  return sBoxResult(
      ch2_CheckPointAgainstRect(pFeature->iLowerLeftLonInPixels, pFeature->iLowerLeftLatInPixels, 0, 0, right, top),
      ch2_CheckPointAgainstRect(pFeature->iUpperRightLonInPixels, pFeature->iUpperRightLatInPixels, 0, 0, right, top));
}

SINT ch2_CheckBoundBoxInMeters(const MAPCONTEXT2 *pMap, FEATURECONTEXT2 *pFeature) {
  const MAPVIEW2 &v = pMap->sMapView;
  // The pixel fields hold metres here, as filled by vReadMetreBox or from a bounding box record of
  // four longs.
  const SLONG x1 = pFeature->iLowerLeftLonInPixels, x2 = pFeature->iUpperRightLonInPixels;
  const SINT result =
      sBoxResult(ch2_CheckPointAgainstRectInMeter(x1, pFeature->iLowerLeftLatInPixels, v.sLeftBottomInMM.x,
                                                  v.sLeftBottomInMM.y, v.sRightTopInMM.x, v.sRightTopInMM.y),
                 ch2_CheckPointAgainstRectInMeter(x2, pFeature->iUpperRightLatInPixels, v.sLeftBottomInMM.x,
                                                  v.sLeftBottomInMM.y, v.sRightTopInMM.x, v.sRightTopInMM.y));
  // A box across the 180th meridian may still reach into the view.
  return result == kRejected && x1 > x2 ? kPartly : result;
}

// Besides filtering, stores the screen position of a point that is kept. A rejected point keeps
// whatever view coordinates were there before.
SINT ch2_PointWithinView(const MAPCONTEXT2 *pMap, FEATURECONTEXT2 *pFeature) {
  const MAPVIEW2 &v = pMap->sMapView;
  const FEATUREINFO2 &info = pFeature->sFeatureRecordInfo;
  if (ch2_CheckPointAgainstRectInMeter(info.lLongitudeCoordinates, info.lLatitudeCoordinates, v.sLeftBottomInMM.x,
                                       v.sLeftBottomInMM.y, v.sRightTopInMM.x, v.sRightTopInMM.y) != 0) {
    return kRejected;
  }
  vStoreScreenPosition(pMap, pFeature);
  return kWhole;
}

// Used where no view test is needed. It still has to run for each point, since the caller expects
// the screen position in the feature.
SINT ch2_PointWithoutFilter(const MAPCONTEXT2 *pMap, FEATURECONTEXT2 *pFeature) {
  vStoreScreenPosition(pMap, pFeature);
  return kWhole;
}

// Clears the feature's values but leaves bIsFeatureRecord and the attribute position alone, so the
// place of a walk inside a multi-part record is kept.
ERRORCODE ch_ResetFeatureContext(FEATURECONTEXT2 *pFeature) {
  FEATUREINFO2 &info = pFeature->sFeatureRecordInfo;
  info.cMinZoomLevel = 0;
  info.cMaxZoomLevel = 0;
  info.ucS57Type = 0;
  info.lLatitudeCoordinates = 0;
  info.lLongitudeCoordinates = 0;
  info.lxViewCoordinates = 0;
  info.lyViewCoordinates = 0;
  info.fValue = 0.0;
  pFeature->usRecordTypeOfFeature = 0;
  pFeature->ulVectorOrRelationDataAddress = 0;
  pFeature->usLengthOfAttributeData = 0;
  pFeature->ulAddressOfStartOfAttributes = 0;
  return CH2_OK;
}

// Returns one feature per call and keeps its place in three objects: the layer holds the state and
// next address, the feature holds the record type, box, class and zoom of a record not yet
// finished, and the map holds the record context. All three must come back undisturbed for the
// next call, or a multi-part record is resumed with wrong data.
ERRORCODE ch2_GetFeature(MAPCONTEXT2 *pMap, LAYERCONTEXT2 *pLayer, FEATURECONTEXT2 *pFeature, SINT flags) {
  const SINT chartId = pMap->sMapHeader.iChartDeviceId;
  switch (pLayer->usCurrentState) {
    case LAYERSTATE_NONESPECIFIED2:
      return CH2_ERR_NO_LAYER;
    case LAYERSTATE_LAYERSPECIFIED2:
      // The first call for a layer starts at its first feature record and restarts the guard that
      // ends endless walks.
      pLayer->ulAddressOfNextFeature = pLayer->sLayerInformation.ulAddressOfFirstFeatureRecord;
      pFeature->bIsFeatureRecord = 1;
      vStartWalk(&pLayer->sFeatureWalkGuard, chartId);
      break;
    case LAYERSTATE_ENDOF_LAYER2:
      // The end marker was met: nothing after it belongs to the layer.
      return CH2_REM_NO_MORE_FEATURES;
    default:
      break;
  }
  pLayer->usCurrentState = LAYERSTATE_RETRIVED_FEATURE2;
  // Each flag that is not set puts a filter that accepts everything in its place, so the record
  // code below needs no tests of the flags. The unfiltered point variant still computes screen
  // positions.
  const FILTER zoomFilter = (flags & CH2_FILTER_ZOOM) != 0 ? ch2_WithinZoomRange : ch2_NoFilter;
  const bool bView = (flags & CH2_FILTER_VIEW) != 0;
  const FILTER gridFilter = bView ? ch2_CheckBoundBoxInPixels : ch2_NoFilter;
  const FILTER metreFilter = bView ? ch2_CheckBoundBoxInMeters : ch2_NoFilter;
  const FILTER pointFilter = bView ? ch2_PointWithinView : ch2_PointWithoutFilter;
  RECORDCONTEXT2 *r = &pMap->sRecordContext;
  CHARTCONTEXT2 *c = &r->sChartContext;
  FEATUREINFO2 &info = pFeature->sFeatureRecordInfo;
  const CHARTVIEW2 &view = pMap->sChartView;

  for (;;) {
    bool bFresh = false;
    if (pFeature->bIsFeatureRecord != 0) {
      do {
        // A chain of records that led back into itself would never reach the end marker. Setting
        // the end state makes later calls return at once.
        if (!bWalkStep(&pLayer->sFeatureWalkGuard, pLayer->ulAddressOfNextFeature)) {
          log_me("chart id %d: the feature sequence of layer %u loops or runs past the file at %u; its walk ends",
                 static_cast<int>(chartId), static_cast<unsigned>(pLayer->sLayerInformation.ucLayerCode),
                 static_cast<unsigned>(pLayer->ulAddressOfNextFeature));
          pLayer->usCurrentState = LAYERSTATE_ENDOF_LAYER2;
          return CH2_REM_NO_MORE_FEATURES;
        }
        SetRecordContext(r, chartId, pLayer->ulAddressOfNextFeature);
        SetRecordReadingType(r, CH2_READING_FEATURES);
        pFeature->usRecordTypeOfFeature = static_cast<USHORT>(GetRecordTypeAndLength(r));
        // Set before anything of the body is read: a deleted record is passed over by it, and
        // later any break out of the switch goes on with the next record.
        pLayer->ulAddressOfNextFeature = r->ulNextRecordAddress;
      } while (IsRecordDeleted(r));
      info.bGroupFlag = (r->usRecordType >> 14) & 1;
      bFresh = true;
    } else {
      // Resumes behind the element or point returned last. No header is read, so the record type
      // is the one still held in pFeature and the end of the record the one held in the map's
      // record context.
      SetRecordPointer(r, pLayer->ulAddressOfNextFeature);
      SetRecordReadingType(r, CH2_READING_FEATURES);
      pLayer->ulAddressOfNextFeature = r->ulNextRecordAddress;
    }
    // From here on a rejected record leaves the walk at the next record.
    pFeature->bIsFeatureRecord = 1;

    switch (pFeature->usRecordTypeOfFeature) {
      // The end marker of the layer. The state is kept so that the next call does not read on
      // behind it.
      case CH2_REC_LINK:
        pLayer->usCurrentState = LAYERSTATE_ENDOF_LAYER2;
        return CH2_REM_NO_MORE_FEATURES;

      case CH2_REC_BOUNDING_BOX: {
        // Bits 8 and 9 of the record type tell the form of the box: zero means four grid words,
        // anything else four longs in metres.
        const bool bGridForm = ((r->usRecordType >> 8) & 3) == 0;
        SINT result;
        if (bGridForm) {
          vReadGridBox(c, view, pFeature);
          result = gridFilter(pMap, pFeature);
        } else {
          pFeature->iLowerLeftLonInPixels = static_cast<SLONG>(ch2_ReadLong(c));
          pFeature->iLowerLeftLatInPixels = static_cast<SLONG>(ch2_ReadLong(c));
          pFeature->iUpperRightLonInPixels = static_cast<SLONG>(ch2_ReadLong(c));
          pFeature->iUpperRightLatInPixels = static_cast<SLONG>(ch2_ReadLong(c));
          result = metreFilter(pMap, pFeature);
        }
        // The long behind the box is the address where the walk goes on if the box is out of view,
        // which skips the records in between. Otherwise the walk simply continues with the
        // following record. Without the view filter the jump is not taken.
        if (result == kRejected) pLayer->ulAddressOfNextFeature = ch2_ReadLong(c);
        break;
      }

      case CH2_FEAT_LINE_OR_AREA:
      case CH2_FEAT_LINE_OR_AREA_B:
        vReadGridBox(c, view, pFeature);
        info.ucS57Type = static_cast<UCHAR>(ch2_ReadByte(c));
        vReadZoom(c, &info);
        // A box partly in view is enough to keep a line or area. The tests can come before the
        // attribute data, as the address of the next record is already set.
        if (gridFilter(pMap, pFeature) == kRejected || zoomFilter(pMap, pFeature) != kWhole) break;
        vReadAttributeData(r, pFeature);
        // The attribute data has just been passed, so the address now stands at the vector data.
        pFeature->ulVectorOrRelationDataAddress = c->Address;
        return eFound(pLayer, pFeature);

      case CH2_FEAT_AREA_ELEMENTS:
      case CH2_FEAT_AREA_ELEMENTS_Z:
      case CH2_FEAT_ELEMENTS:
      case CH2_FEAT_ELEMENTS_Z: {
        const USHORT type = pFeature->usRecordTypeOfFeature;
        // Two of the four types store a zoom byte with each element, the other two one for the
        // whole record. Independently of this, the area types have a second run list per element.
        const bool bZoomPerElement = type == CH2_FEAT_AREA_ELEMENTS || type == CH2_FEAT_ELEMENTS;
        const bool bSecondRuns = type == CH2_FEAT_AREA_ELEMENTS || type == CH2_FEAT_AREA_ELEMENTS_Z;
        // The box, class and common zoom stand once at the start of the record. On a resumed call
        // they are still in pFeature, and reading them again would take element data for a header.
        if (bFresh) {
          vReadGridBox(c, view, pFeature);
          info.ucS57Type = static_cast<UCHAR>(ch2_ReadByte(c));
          if (!bZoomPerElement) vReadZoom(c, &info);
          if (gridFilter(pMap, pFeature) == kRejected) break;
          if (!bZoomPerElement && zoomFilter(pMap, pFeature) != kWhole) break;
        }
        while (NotEndOfRecord(r)) {
          if (bZoomPerElement) vReadZoom(c, &info);
          // Each element is read to its end before its zoom is judged, because the next one starts
          // behind its run lists. The address of the runs is kept before they are skipped.
          vReadAttributeData(r, pFeature);
          pFeature->ulVectorOrRelationDataAddress = c->Address;
          vSkipRunList(r);
          if (bSecondRuns) vSkipRunList(r);
          // Goes on with the next element of the same record, whereas a record-wide rejection
          // above leaves the record.
          if (bZoomPerElement && zoomFilter(pMap, pFeature) == kRejected) continue;
          vAfterElement(r, pLayer, pFeature);
          return eFound(pLayer, pFeature);
        }
        break;
      }

      case CH2_FEAT_POINT:
      case CH2_FEAT_VALUE_POINT:
        info.ucS57Type = static_cast<UCHAR>(ch2_ReadByte(c));
        vReadZoom(c, &info);
        if (zoomFilter(pMap, pFeature) != kWhole) break;
        vReadAttributeData(r, pFeature);
        // The value word lies between the attribute data and the coordinates, so leaving it out
        // would shift both coordinates.
        if (pFeature->usRecordTypeOfFeature == CH2_FEAT_VALUE_POINT) {
          info.fValue = fValueWord(static_cast<UINT32>(ch2_ReadWord(c)));
        }
        info.lLongitudeCoordinates = static_cast<SLONG>(ch2_ReadLong(c));
        info.lLatitudeCoordinates = static_cast<SLONG>(ch2_ReadLong(c));
        if (pointFilter(pMap, pFeature) != kWhole) break;
        return eFound(pLayer, pFeature);

      case CH2_FEAT_POINTS_CLASSES:
      case CH2_FEAT_POINTS:
      case CH2_FEAT_VALUE_POINTS: {
        const USHORT type = pFeature->usRecordTypeOfFeature;
        if (bFresh) {
          vReadMetreBox(c, pFeature);
          // In a record of mixed classes each point brings its own class byte, so the header has
          // none.
          if (type != CH2_FEAT_POINTS_CLASSES) info.ucS57Type = static_cast<UCHAR>(ch2_ReadByte(c));
          vReadZoom(c, &info);
          if (type == CH2_FEAT_VALUE_POINTS) vReadAttributeData(r, pFeature);
          // Set to 1 until the box is known to lie wholly in view. The flag stays in pFeature, so
          // resumed calls choose the same filter without testing the box again.
          pFeature->bCheckWithinView = 1;
          if (zoomFilter(pMap, pFeature) != kWhole) break;
          const SINT box = metreFilter(pMap, pFeature);
          if (box == kRejected) break;
          if (box == kWhole) pFeature->bCheckWithinView = 0;
        }
        const FILTER filter = pFeature->bCheckWithinView != 0 ? pointFilter : ch2_PointWithoutFilter;
        while (NotEndOfRecord(r)) {
          if (type == CH2_FEAT_POINTS_CLASSES) info.ucS57Type = static_cast<UCHAR>(ch2_ReadByte(c));
          // Value points share the attribute data read from the header; the points of the other
          // two types each carry their own.
          if (type != CH2_FEAT_VALUE_POINTS) vReadAttributeData(r, pFeature);
          if (type == CH2_FEAT_VALUE_POINTS) info.fValue = fValueWord(static_cast<UINT32>(ch2_ReadWord(c)));
          const SLONG dx = ch2_ReadWord(c);
          const SLONG dy = ch2_ReadWord(c);
          // Offsets count from the lower left corner of the box: an origin of 5000 and a dx of 120
          // give 5120. The unsigned sum wraps at the edge of the range.
          info.lLongitudeCoordinates =
              static_cast<SLONG>(static_cast<UINT32>(pFeature->slLowerLeftLonInMercatorMeters) + dx);
          info.lLatitudeCoordinates =
              static_cast<SLONG>(static_cast<UINT32>(pFeature->slLowerLeftLatInMercatorMeters) + dy);
          if (filter(pMap, pFeature) == kWhole) {
            // The address is taken after this point's offsets, so the next call begins with the
            // following point, or with the next record if this was the last.
            vAfterElement(r, pLayer, pFeature);
            return eFound(pLayer, pFeature);
          }
          // Points are stored from west to east: none after this one is in view.
          if (bEastOfView(pMap, info.lLongitudeCoordinates)) break;
        }
        break;
      }

      case CH2_FEAT_RELATION: {
        info.ucS57Type = static_cast<UCHAR>(ch2_ReadByte(c));
        // No zoom byte: a relation holds at every zoom level, and its display
        // control (if any) has an entry for each, not for the zoom levels of
        // whatever feature came before.
        info.cMinZoomLevel = 0;
        info.cMaxZoomLevel = 15;
        vReadAttributeData(r, pFeature);
        pFeature->ulVectorOrRelationDataAddress = c->Address;
        // The relation data is the rest of the record behind the attributes. If the attribute
        // count already reached the record's end or beyond, the difference would wrap, so the
        // length becomes 0.
        const U64 rest = c->Address < r->ulNextRecordAddress ? r->ulNextRecordAddress - c->Address : 0;
        pFeature->usLengthOfRelationData = static_cast<USHORT>(std::min<U64>(rest, 0xFFFF));
        return eFound(pLayer, pFeature);
      }

      default:
        break;  // a record the walk does not know
    }
  }
}

// Delivers the entries in portions. Without bRestart the reading goes on from ulReadPosition in
// pOut, so the same pOut has to be passed again with that field unchanged.
ERRORCODE ch2_GetRelationData(SINT chartId, const FEATURECONTEXT2 *pFeature, RELATIONDATA2 *pOut, BOOL bRestart) {
  if (pFeature->usRecordTypeOfFeature != CH2_FEAT_RELATION) return CH2_ERR_NOT_RELATION;
  const U64 end = static_cast<U64>(pFeature->ulVectorOrRelationDataAddress) + pFeature->usLengthOfRelationData;
  CHARTCONTEXT2 c = {chartId, bRestart ? pFeature->ulVectorOrRelationDataAddress : pOut->ulReadPosition,
                     CH2_READING_FEATURES};
  pOut->iNumOfEntries = 0;
  constexpr U64 kEntryBytes = 5;
  // An entry is one byte and one long, five bytes together, and a shorter remainder is not read:
  // 12 bytes give two entries and leave two bytes unused.
  while (pOut->iNumOfEntries < CH2_RELATION_ENTRIES && c.Address + kEntryBytes <= end) {
    RELATIONENTRY2 &e = pOut->sEntry[pOut->iNumOfEntries++];
    e.ucByte = static_cast<UCHAR>(ch2_ReadByte(&c));
    e.ulLong = ch2_ReadLong(&c);
  }
  pOut->ulReadPosition = c.Address;
  const bool bMore = static_cast<U64>(c.Address) + kEntryBytes <= end;
  // The remark asks for another call, so it needs both a full buffer and at least one more whole
  // entry. Data that exactly fills the buffer returns CH2_OK.
  return pOut->iNumOfEntries == CH2_RELATION_ENTRIES && bMore ? CH2_REM_BUFFER_FULL : CH2_OK;
}
