// Map headers: reading one from its record, and the header of a map context.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "ch2_private.h"
#include "LSVC/l_utils.h"

using namespace ch2;

namespace {

constexpr SLONG kMaxGridUnits = 65535;  // the card grid's coordinates are 16-bit
// The header test allows one metre more than the conversions do.
constexpr S64 kMercatorTestY = 15433199;

// The fields a header keeps when nothing of the map can be drawn.
void vDefaultFields(MAPHEADER2 *pHeader) {
  pHeader->fMaxField = 6.0;
  pHeader->fMinField = -14.0;
  pHeader->sEnvLim.iMaxScale = kEnvMaxScale;
  pHeader->sEnvLim.iMaxOvz = CH2_MAX_OVZ;
}

// code, type, four edges, title, notes, grid, usage, limits, range, two addresses
constexpr UINT32 kMapHeaderBodyBytes = 52;

bool bGridOk(SLONG units) { return units > 0 && units <= kMaxGridUnits; }

}  // namespace

ERRORCODE ch2_ReadMapHeader(RECORDCONTEXT2 *pRecord, SINT mapIndex, MAPHEADER2 *pHeader) {
  if (GetRecordTypeAndLength(pRecord) != CH2_REC_MAP_HEADER) return CH2_ERR_NOT_MAP_HEADER;
  CHARTCONTEXT2 *c = &pRecord->sChartContext;
  if (pRecord->ulRecordLength < kMapHeaderBodyBytes) {
    // Its fields would be read from the records after it: the map keeps its
    // place in the directory, but nothing of it is drawn.
    log_me("chart id %d map %d: map header of %u bytes, %u needed, map not used", static_cast<int>(c->ChartId),
           static_cast<int>(mapIndex), static_cast<unsigned>(pRecord->ulRecordLength),
           static_cast<unsigned>(kMapHeaderBodyBytes));
    std::memset(pHeader, 0, sizeof *pHeader);
    pHeader->iChartDeviceId = c->ChartId;
    pHeader->iMapId = mapIndex;
    vDefaultFields(pHeader);
    return CH2_OK;
  }
  pHeader->iChartDeviceId = c->ChartId;
  pHeader->iMapId = mapIndex;
  pHeader->iMaxScale = 0;
  pHeader->usMapCode = static_cast<USHORT>(ch2_ReadWord(c));
  pHeader->usMapType = static_cast<SSHORT>(ch2_ReadWord(c));
  pHeader->slLeftInMercatorMeters = static_cast<SLONG>(ch2_ReadLong(c));
  pHeader->slBottomInMercatorMeters = static_cast<SLONG>(ch2_ReadLong(c));
  pHeader->slRightInMercatorMeters = static_cast<SLONG>(ch2_ReadLong(c));
  pHeader->slTopInMercatorMeters = static_cast<SLONG>(ch2_ReadLong(c));
  pHeader->usMapTitle = static_cast<USHORT>(ch2_ReadWord(c));
  pHeader->usMapNotes = static_cast<USHORT>(ch2_ReadWord(c));
  const SLONG gridX = static_cast<SLONG>(ch2_ReadLong(c));
  const SLONG gridY = static_cast<SLONG>(ch2_ReadLong(c));
  pHeader->usIntendedUsage = static_cast<USHORT>(ch2_ReadWord(c));
  pHeader->usUsageLimitations = static_cast<USHORT>(ch2_ReadWord(c));
  pHeader->slRangeUpper = static_cast<SLONG>(ch2_ReadLong(c));
  pHeader->slRangeLower = static_cast<SLONG>(ch2_ReadLong(c));
  pHeader->ulAddressOfSpatialDataRecordForMap = ch2_ReadLong(c);
  pHeader->ulAddrOfTheFirstMapLayerRec = ch2_ReadLong(c);
  vDefaultFields(pHeader);

  if (!bGridOk(gridX) || !bGridOk(gridY)) {
    // Neither the zoom nor the coordinate runs can work on such a grid: the
    // map is kept in the directory but nothing of it is drawn.
    log_me("chart id %d map %d: grid of %d x %d units out of range, map not used", static_cast<int>(c->ChartId),
           static_cast<int>(mapIndex), static_cast<int>(gridX), static_cast<int>(gridY));
    pHeader->slResolutionX = 0;
    pHeader->slResolutionY = 0;
    return CH2_OK;
  }
  pHeader->slResolutionX = gridX << CH2_MAX_OVZ;
  pHeader->slResolutionY = gridY << CH2_MAX_OVZ;

  const S64 left = pHeader->slLeftInMercatorMeters, right = pHeader->slRightInMercatorMeters;
  const S64 bottom = pHeader->slBottomInMercatorMeters, top = pHeader->slTopInMercatorMeters;
  if (!InXRange(left) || !InXRange(right) || std::llabs(bottom) > kMercatorTestY || std::llabs(top) > kMercatorTestY) {
    return CH2_OK;
  }
  const double resX = pHeader->slResolutionX, resY = pHeader->slResolutionY;
  pHeader->iMaxScale = FloorToInt(std::log2(resY / 512.0) + kEpsilon);
  const S64 span = ToInt(static_cast<double>(top - bottom) / (resY / resX));
  const SLONG lowerY = pHeader->slBottomInMercatorMeters;
  const SLONG upperY = static_cast<SLONG>(std::clamp<S64>(bottom + span, INT32_MIN, INT32_MAX));
  if (ch2_CalcField(lowerY, upperY, pHeader->iMaxScale, pHeader->iMaxScale, &pHeader->fMaxField) == CH2_OK) {
    ch2_CalcField(lowerY, upperY, pHeader->iMaxScale, 0, &pHeader->fMinField);
  }
  return CH2_OK;
}

ERRORCODE ch2_ClearMapHeader(MAPCONTEXT2 *pMap) {
  std::memset(&pMap->sMapHeader, 0, sizeof pMap->sMapHeader);
  pMap->sMapHeader.iChartDeviceId = -1;
  pMap->sMapHeader.iMapId = -1;
  pMap->usNumberOfLayers = 0;
  pMap->usCurrentLayerNumber = 0;
  return CH2_OK;
}

ERRORCODE ch2_SetMapHeader(MAPCONTEXT2 *pMap, const MAPHEADER2 *pHeader) {
  pMap->sMapHeader = *pHeader;
  return CH2_OK;
}

ERRORCODE ch2_GetMapHeader(const MAPCONTEXT2 *pMap, MAPHEADER2 *pHeader) {
  *pHeader = pMap->sMapHeader;
  return CH2_OK;
}
