// The nearest-object search: the nearest points, the nearest lines, the areas
// that hold a position, ten results a pass, handed out one per call, a
// further pass over the whole map when a full pass is used up; and the search
// of a point feature by its object id.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "ch2_private.h"

using namespace ch2;

namespace {

constexpr char kValid[6] = "VALID";
constexpr USHORT kUniqid = 191;
constexpr double kSameDistance = 0.0001;
// More buffers than the runs of one feature of a cell can fill: a feature
// whose runs go on beyond this is measured on what was read.
constexpr int kBufferLimit = 1 << 20;

enum : UCHAR { kPointLayer = 0, kLineLayer = 1, kAreaLayer = 2 };

// The search kinds and how each measures a feature.
enum class KIND { POINTS, LINES, AREAS };

struct SEARCH {
  MAPCONTEXT2 *pMap;
  SEARCHCONTEXT2 *pSearch;
  UCHAR ucLayerCode;
  SINT iFlags;
  bool bAllLayers;
  SINT iMode;
  KIND eKind;
  bool bFurther;
  POINT sMetres;  // the position
  POINT sScreen;  // ... in screen pixels
};

bool bIsValid(const SEARCHCONTEXT2 *pSearch) { return std::memcmp(pSearch->ucValidString, kValid, 6) == 0; }

// The feature's uniqid attribute, when it decodes.
bool bUniqid(MAPCONTEXT2 *pMap, FEATURECONTEXT2 *pFeature, ULONG *pId) {
  ATTRIBUTEINFO2 attribute{};
  if (ch2_GetSpecificAttribute(&pMap->sMapHeader.iChartDeviceId, pFeature, &attribute, kUniqid) != CH2_OK) {
    return false;
  }
  *pId = attribute.uAttributeValue.ulUnsignedInteger;
  return true;
}

bool bPassesCriteria(MAPCONTEXT2 *pMap, FEATURECONTEXT2 *pFeature, const SEARCHCRITERIA2 &c) {
  if (c.ucS57Type != 0 && pFeature->sFeatureRecordInfo.ucS57Type != c.ucS57Type) return false;
  const USHORT type = pFeature->usRecordTypeOfFeature;
  if (c.usVALFLAG == 0 && (type == CH2_FEAT_VALUE_POINT || type == CH2_FEAT_VALUE_POINTS)) return false;
  if (c.usVALFLAG == 1 && (type == CH2_FEAT_POINT || type == CH2_FEAT_POINTS_CLASSES || type == CH2_FEAT_POINTS)) {
    return false;
  }
  if (c.ulUNIQID != 0) {
    ULONG id = 0;
    if (!bUniqid(pMap, pFeature, &id) || id != c.ulUNIQID) return false;
  }
  return true;
}

// Keeps a result in the pass's table, nearest first, equal distances in the
// order met; in a further pass the results handed out before are counted
// and dropped.
void vKeep(SEARCH &s, double d, const FEATURECONTEXT2 &feature) {
  SEARCHCONTEXT2 *c = s.pSearch;
  if (s.bFurther && c->iSameDistIdx < c->iSameDistNum &&
      (d < c->fMaxDist || std::fabs(d - c->fMaxDist) <= kSameDistance)) {
    ++c->iSameDistIdx;
    return;
  }
  SINT at = c->iNearestCount;
  for (SINT i = 0; i < c->iNearestCount; ++i) {
    if (c->fDistanceTable[i] > d) {
      at = i;
      break;
    }
  }
  if (at >= CH2_SEARCH_RESULTS) return;
  const SINT last = std::min(c->iNearestCount, CH2_SEARCH_RESULTS - 1);
  for (SINT i = last; i > at; --i) {
    c->sNearestTable[i] = c->sNearestTable[i - 1];
    c->fDistanceTable[i] = c->fDistanceTable[i - 1];
  }
  c->sNearestTable[at] = feature;
  c->fDistanceTable[at] = d;
  c->iNearestCount = std::min(c->iNearestCount + 1, CH2_SEARCH_RESULTS);
}

bool bWithinMaximum(const SEARCH &s, double d) {
  const double m = s.pSearch->sCriteria.fMaxDistance;
  return m == 0.0 || !(m < d);
}

double fPixelDistance(const POINT &a, double x, double y) { return std::hypot(a.x - x, a.y - y); }

// The distance from the position to the foot of its perpendicular on a
// segment, when the foot (to whole pixels) lies within the segment's ranges.
bool bFootDistance(const POINT &p, const POINT &a, const POINT &b, double *pDistance) {
  const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
  const double length2 = dx * dx + dy * dy;
  if (length2 == 0.0) return false;
  const double t = ((static_cast<double>(p.x) - a.x) * dx + (static_cast<double>(p.y) - a.y) * dy) / length2;
  const double fx = std::round(a.x + t * dx), fy = std::round(a.y + t * dy);
  if (fx < std::min(a.x, b.x) || fx > std::max(a.x, b.x) || fy < std::min(a.y, b.y) || fy > std::max(a.y, b.y)) {
    return false;
  }
  *pDistance = fPixelDistance(p, fx, fy);
  return true;
}

// The points of the buffers of a feature's runs, buffer by buffer, until a
// call ends a ring in the feature's last state; fn(buffer, status) may stop
// the reading by returning false. The last status of the runs.
template <typename FN>
ERRORCODE eEachBuffer(MAPCONTEXT2 *pMap, LAYERCONTEXT2 *pLayer, FEATURECONTEXT2 *pFeature, FN &&fn) {
  VECTORCONTEXT2 vector{};
  for (int guard = 0; guard < kBufferLimit; ++guard) {
    MAPDATA2 data{};
    const ERRORCODE status = ch2_GetVector(pMap, pLayer, pFeature, &vector, &data);
    if (CH2_CLASS(status) == 0) return status;
    if (!fn(data, status)) return status;
    if (status == CH2_OK && pLayer->usCurrentState == LAYERSTATE_ENDOF_RECORD2) return status;
  }
  return CH2_OK;
}

POINT sPointOf(const MAPDATA2 &data, SINT i) { return {data.iBuf[2 * i], data.iBuf[2 * i + 1]}; }
SINT sPointsOf(const MAPDATA2 &data) { return std::clamp(data.iCount, 0, CH2_MAPDATA_VALUES) / 2; }

// The smallest distance from the position to the feature's line, or a
// negative value when the feature is passed over.
ERRORCODE eLineDistance(SEARCH &s, LAYERCONTEXT2 *pLayer, FEATURECONTEXT2 *pFeature, double *pDistance) {
  *pDistance = -1.0;
  const POINT p = s.sScreen;
  if (s.iMode == 0 &&
      ch2_CheckPointAgainstRect(p.x, p.y, pFeature->iLowerLeftLonInPixels, pFeature->iLowerLeftLatInPixels,
                                pFeature->iUpperRightLonInPixels, pFeature->iUpperRightLatInPixels) != 0) {
    return CH2_OK;
  }
  double best = -1.0;
  const auto take = [&](double d) {
    if (best < 0.0 || d < best) best = d;
  };
  const ERRORCODE status = eEachBuffer(s.pMap, pLayer, pFeature, [&](const MAPDATA2 &data, ERRORCODE) {
    const SINT n = sPointsOf(data);
    if (n < 2) return true;
    for (SINT i = 0; i < n; ++i) {
      const POINT a = sPointOf(data, i);
      take(fPixelDistance(p, a.x, a.y));
      double foot = 0.0;
      if (s.iMode == 0 && i + 1 < n && bFootDistance(p, a, sPointOf(data, i + 1), &foot)) take(foot);
    }
    return true;
  });
  if (CH2_CLASS(status) == 0) return status;
  *pDistance = best;
  return CH2_OK;
}

// Whether a horizontal ray to the left of the position crosses an edge.
bool bCrosses(const POINT &p, const POINT &a, const POINT &b) {
  if (!((a.y < p.y && p.y <= b.y) || (b.y < p.y && p.y <= a.y))) return false;
  const double x =
      a.x + (static_cast<double>(p.y) - a.y) * (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y);
  return x < p.x;
}

// Whether the position lies inside the first ring and outside every later
// ring (its holes); the reading stops at the first ring that fails.
ERRORCODE eInsideArea(SEARCH &s, LAYERCONTEXT2 *pLayer, FEATURECONTEXT2 *pFeature, bool *pbInside) {
  const POINT p = s.sScreen;
  SINT ring = 0;
  bool inside = false, failed = false, any = false;
  POINT first{}, previous{};
  bool ringStarted = false;
  const ERRORCODE status = eEachBuffer(s.pMap, pLayer, pFeature, [&](const MAPDATA2 &data, ERRORCODE st) {
    const SINT n = sPointsOf(data);
    for (SINT i = 0; i < n; ++i) {
      const POINT q = sPointOf(data, i);
      if (!ringStarted) {
        first = q;
        ringStarted = true;
      } else if (bCrosses(p, previous, q)) {
        inside = !inside;
      }
      previous = q;
    }
    if (st != CH2_OK) return true;  // the ring goes on in the next buffer
    if (ringStarted && bCrosses(p, previous, first)) inside = !inside;
    const bool wanted = ring == 0;
    if (ringStarted) {
      any = true;
      if (inside != wanted) {
        failed = true;
        return false;
      }
      ++ring;
    }
    inside = false;
    ringStarted = false;
    return true;
  });
  if (CH2_CLASS(status) == 0) return status;
  *pbInside = any && !failed;
  return CH2_OK;
}

// The distance from the position to the nearest point of the feature's box,
// in nautical miles.
ERRORCODE eBoxDistance(SEARCH &s, const FEATURECONTEXT2 *pFeature, double *pDistance) {
  const POINT p = s.sScreen;
  const SLONG left = pFeature->iLowerLeftLonInPixels, bottom = pFeature->iLowerLeftLatInPixels;
  const SLONG right = pFeature->iUpperRightLonInPixels, top = pFeature->iUpperRightLatInPixels;
  const SINT code = ch2_CheckPointAgainstRect(p.x, p.y, left, bottom, right, top);
  POINT nearest = p;
  if ((code & 1) != 0) nearest.y = top;
  if ((code & 2) != 0) nearest.y = bottom;
  if ((code & 4) != 0) nearest.x = right;
  if ((code & 8) != 0) nearest.x = left;
  POINT mapPixel{}, metres{};
  ERRORCODE status = ch2_AbsolutePixels(s.pMap, &nearest, &mapPixel);
  if (CH2_CLASS(status) == 0) return status;
  status = ch2_PixelToMeter(s.pMap, &mapPixel, &metres);
  if (CH2_CLASS(status) == 0) return status;
  return ch2_LinearDistance(s.pMap, &s.sMetres, &metres, 1, pDistance);
}

// Measures one feature and keeps it when it qualifies; true when a mode-1
// area search has found its feature.
ERRORCODE eMeasure(SEARCH &s, LAYERCONTEXT2 *pLayer, FEATURECONTEXT2 *pFeature, bool *pbDone) {
  double d = 0.0;
  switch (s.eKind) {
    case KIND::POINTS: {
      const POINT at = {pFeature->sFeatureRecordInfo.lLongitudeCoordinates,
                        pFeature->sFeatureRecordInfo.lLatitudeCoordinates};
      // A point whose distance cannot be found (beyond the Mercator limits)
      // is passed over; the search goes on.
      if (CH2_CLASS(ch2_LinearDistance(s.pMap, &at, &s.sMetres, 1, &d)) == 0) return CH2_OK;
      if (bWithinMaximum(s, d)) vKeep(s, d, *pFeature);
      return CH2_OK;
    }
    case KIND::LINES: {
      const ERRORCODE status = eLineDistance(s, pLayer, pFeature, &d);
      if (CH2_CLASS(status) == 0) return status;
      if (d >= 0.0 && bWithinMaximum(s, d)) vKeep(s, d, *pFeature);
      return CH2_OK;
    }
    case KIND::AREAS: {
      if (s.iMode == 1) {
        if (CH2_CLASS(eBoxDistance(s, pFeature, &d)) == 0) return CH2_OK;
        vKeep(s, d, *pFeature);
        *pbDone = true;
        return CH2_OK;
      }
      bool inside = false;
      const ERRORCODE status = eInsideArea(s, pLayer, pFeature, &inside);
      if (CH2_CLASS(status) == 0) return status;
      if (inside) vKeep(s, 0.0, *pFeature);
      return CH2_OK;
    }
  }
  return CH2_OK;
}

// One pass over the map's layers of the search's type.
ERRORCODE ePass(SEARCH &s) {
  SEARCHCONTEXT2 *c = s.pSearch;
  if (s.bFurther) {
    c->iSameDistNum += CH2_SEARCH_RESULTS;
    c->fMaxDist = c->fDistanceTable[CH2_SEARCH_RESULTS - 1];
  } else {
    c->iSameDistNum = 0;
    c->fMaxDist = 0.0;
  }
  c->iNearestCount = 0;
  c->iNearestIdx = 0;
  c->iSameDistIdx = 0;
  const UCHAR wanted = s.eKind == KIND::POINTS ? kPointLayer : s.eKind == KIND::LINES ? kLineLayer : kAreaLayer;
  const POINT metres = s.sMetres;
  POINT mapPixel{};
  ch2_MeterToPixel(s.pMap, &metres, &mapPixel);
  ch2_RelativePixels(s.pMap, &mapPixel, &s.sScreen);
  LAYERCONTEXT2 layer{};
  FEATURECONTEXT2 feature{};
  bool done = false;
  for (SINT index = 1; !done && ch2_GetLayer(s.pMap, &layer, index) == CH2_OK; index = 0) {
    const UCHAR code = layer.sLayerInformation.ucLayerCode;
    if (ch2_GetLayerTypeFromLayerCode(code) != wanted) continue;
    if (s.ucLayerCode != 0 && code != s.ucLayerCode) continue;
    if (!s.bAllLayers && ch2_IsLayerOn(s.pMap, code) == 0) continue;
    while (!done) {
      const ERRORCODE status = ch2_GetFeature(s.pMap, &layer, &feature, s.iFlags);
      if (CH2_CLASS(status) == 0) return status;
      if (status != CH2_OK) break;
      if (!bPassesCriteria(s.pMap, &feature, c->sCriteria)) continue;
      const ERRORCODE measured = eMeasure(s, &layer, &feature, &done);
      if (CH2_CLASS(measured) == 0) return measured;
    }
  }
  return CH2_OK;
}

ERRORCODE eHandOut(SEARCHCONTEXT2 *c, FEATURECONTEXT2 *pOut) {
  *pOut = c->sNearestTable[c->iNearestIdx++];
  return CH2_OK;
}

ERRORCODE eFind(SEARCH &s, FEATURECONTEXT2 *pOut, SINT newSearch) {
  SEARCHCONTEXT2 *c = s.pSearch;
  if (newSearch == 1) {
    std::memcpy(c->ucValidString, kValid, sizeof kValid);
    if (s.eKind != KIND::POINTS) c->sCriteria.usVALFLAG = 0;
    s.bFurther = false;
  } else {
    if (!bIsValid(c)) return CH2_ERR_SEARCH_CONTEXT;
    if (c->iNearestIdx < c->iNearestCount) return eHandOut(c, pOut);
    if (c->iNearestCount < CH2_SEARCH_RESULTS) return CH2_REM_NO_MORE_FEATURES;
    s.bFurther = true;
  }
  s.sMetres = {c->sCriteria.lLongitudeCoordinates, c->sCriteria.lLatitudeCoordinates};
  const ERRORCODE status = ePass(s);
  if (CH2_CLASS(status) == 0) return status;
  if (c->iNearestCount == 0) return CH2_REM_NO_MORE_FEATURES;
  eHandOut(c, pOut);
  return status;
}

ERRORCODE eSearch(KIND kind, MAPCONTEXT2 *pMap, UCHAR layerCode, FEATURECONTEXT2 *pOut, SEARCHCONTEXT2 *pSearch,
                  SINT newSearch, SINT filter, SINT allLayers, SINT mode) {
  SEARCH s{pMap,  pSearch, layerCode, filter == 1 ? CH2_FILTER_VIEW | CH2_FILTER_ZOOM : 0, allLayers != 0, mode, kind,
           false, {},      {}};
  return eFind(s, pOut, newSearch);
}

// Every feature of every layer of the map, handed to fn until it returns
// true: CH2_OK then, CH2_REM_ID_NOT_FOUND when the walk ends, or the walk's
// failure.
template <typename FN>
ERRORCODE eWalkMap(MAPCONTEXT2 *pMap, SINT flags, FEATURECONTEXT2 *pFeature, FN &&fn) {
  LAYERCONTEXT2 layer{};
  for (SINT index = 1; ch2_GetLayer(pMap, &layer, index) == CH2_OK; index = 0) {
    for (;;) {
      const ERRORCODE status = ch2_GetFeature(pMap, &layer, pFeature, flags);
      if (CH2_CLASS(status) == 0) return status;
      if (status != CH2_OK) break;
      if (fn()) return CH2_OK;
    }
  }
  return CH2_REM_ID_NOT_FOUND;
}

void vClearMap(MAPCONTEXT2 *pMap, SINT chartId) {
  ch2_ClearMapHeader(pMap);
  ch2_ClearMapZoom(pMap);
  ch2_ClearMapView(pMap);
  ch2_ClearChartView(pMap);
  pMap->sMapHeader.iChartDeviceId = chartId;
}

bool bMapInArea(const MAPHEADER2 &h, SLONG x1, SLONG y1, SLONG x2, SLONG y2) {
  return ch2_CheckBoundingBoxesInMeters(h.slLeftInMercatorMeters, h.slBottomInMercatorMeters, h.slRightInMercatorMeters,
                                        h.slTopInMercatorMeters, x1, y1, x2, y2) != 0 ||
         ch2_CheckBoundingBoxesInMeters(x1, y1, x2, y2, h.slLeftInMercatorMeters, h.slBottomInMercatorMeters,
                                        h.slRightInMercatorMeters, h.slTopInMercatorMeters) != 0;
}

// The maps of the chart in the directory (overlapping the area when one is
// given), each set into the map context and handed to fn until it returns
// CH2_OK or a failure.
template <typename FN>
ERRORCODE eEachMap(SINT chartId, const MAPDIRECTORY2 *pDirectory, MAPCONTEXT2 *pMap, const SLONG *pArea, FN &&fn) {
  vClearMap(pMap, chartId);
  if (pDirectory == nullptr || pDirectory->iNumOfMaps <= 0 || pDirectory->sMapHeader == nullptr) {
    return CH2_REM_ID_NOT_FOUND;
  }
  const SINT maps = std::min(pDirectory->iNumOfMaps, pDirectory->iMaxMaps);
  for (SINT m = 0; m < maps; ++m) {
    const MAPHEADER2 &header = pDirectory->sMapHeader[m];
    if (header.iChartDeviceId != chartId) continue;
    if (pArea != nullptr && !bMapInArea(header, pArea[0], pArea[1], pArea[2], pArea[3])) continue;
    ch2_SetMapHeader(pMap, &header);
    if (pArea != nullptr) {
      pMap->sMapView.sLeftBottomInMM = {pArea[0], pArea[1]};
      pMap->sMapView.sRightTopInMM = {pArea[2], pArea[3]};
    }
    const ERRORCODE status = fn();
    if (status != CH2_REM_ID_NOT_FOUND) return status;
  }
  return CH2_REM_ID_NOT_FOUND;
}

}  // namespace

ERRORCODE ch2_FindPoint(MAPCONTEXT2 *pMap, UCHAR layerCode, FEATURECONTEXT2 *pOut, SEARCHCONTEXT2 *pSearch,
                        SINT newSearch, SINT filter, SINT allLayers) {
  return eSearch(KIND::POINTS, pMap, layerCode, pOut, pSearch, newSearch, filter, allLayers, 0);
}

ERRORCODE ch2_FindLine(MAPCONTEXT2 *pMap, UCHAR layerCode, FEATURECONTEXT2 *pOut, SEARCHCONTEXT2 *pSearch,
                       SINT newSearch, SINT filter, SINT allLayers, SINT mode) {
  return eSearch(KIND::LINES, pMap, layerCode, pOut, pSearch, newSearch, filter, allLayers, mode);
}

ERRORCODE ch2_FindArea(MAPCONTEXT2 *pMap, UCHAR layerCode, FEATURECONTEXT2 *pOut, SEARCHCONTEXT2 *pSearch,
                       SINT newSearch, SINT filter, SINT allLayers, SINT mode) {
  return eSearch(KIND::AREAS, pMap, layerCode, pOut, pSearch, newSearch, filter, allLayers, mode);
}

SINT ch2_CheckBoundingBoxesInMeters(SLONG x1, SLONG y1, SLONG x2, SLONG y2, SLONG left, SLONG bottom, SLONG right,
                                    SLONG top) {
  const SINT a = ch2_CheckPointAgainstRectInMeter(x1, y1, left, bottom, right, top);
  const SINT b = ch2_CheckPointAgainstRectInMeter(x2, y2, left, bottom, right, top);
  if (a == 0 && b == 0) return 2;
  if ((a & b) == 0) return 1;
  return x1 > x2 ? 1 : 0;
}

ERRORCODE ch2_FindPointByID(SINT chartId, const MAPDIRECTORY2 *pDirectory, ULONG id, MAPCONTEXT2 *pMap,
                            FEATURECONTEXT2 *pOut) {
  return eEachMap(chartId, pDirectory, pMap, nullptr, [&] {
    return eWalkMap(pMap, 0, pOut, [&] {
      ULONG found = 0;
      return bUniqid(pMap, pOut, &found) && found == id;
    });
  });
}

ERRORCODE ch2_FindPointByIDInArea(SINT chartId, SLONG x1, SLONG y1, SLONG x2, SLONG y2, const MAPDIRECTORY2 *pDirectory,
                                  ULONG id, MAPCONTEXT2 *pMap, FEATURECONTEXT2 *pOut) {
  const SLONG area[4] = {x1, y1, x2, y2};
  return eEachMap(chartId, pDirectory, pMap, area, [&] {
    return eWalkMap(pMap, CH2_FILTER_VIEW, pOut, [&] {
      ULONG found = 0;
      return bUniqid(pMap, pOut, &found) && found == id;
    });
  });
}

ERRORCODE ch2_FindPointByMultipeIDsInArea(SINT chartId, const MAPDIRECTORY2 *pDirectory, MAPCONTEXT2 *pMap,
                                          SEARCHIDTABLE2 *pTable) {
  pTable->iNumOfResults = 0;
  const SLONG area[4] = {pTable->slX1, pTable->slY1, pTable->slX2, pTable->slY2};
  FEATURECONTEXT2 feature{};
  const ERRORCODE status = eEachMap(chartId, pDirectory, pMap, area, [&] {
    return eWalkMap(pMap, CH2_FILTER_VIEW, &feature, [&] {
      ULONG found = 0;
      if (!bUniqid(pMap, &feature, &found)) return false;
      for (SINT i = 0; i < pTable->iNumOfIds && pTable->pulIds != nullptr; ++i) {
        if (pTable->pulIds[i] != found) continue;
        pTable->sResult[pTable->iNumOfResults++] = {found, pMap->sMapHeader, feature};
        break;
      }
      // A full table ends the search.
      return pTable->iNumOfResults >= CH2_ID_SEARCH_RESULTS;
    });
  });
  if (CH2_CLASS(status) == 0) return status;
  return pTable->iNumOfResults > 0 ? CH2_OK : CH2_REM_ID_NOT_FOUND;
}
