// The map directory: how many maps a chart file has and loading their headers.
#include <algorithm>
#include <cstring>

#include "ch2_private.h"
#include "LSVC/l_utils.h"

using namespace ch2;

namespace {

// The context on the body of the file's map-directory record: FALSE when the
// file has none.
bool bFindDirectory(SINT chartId, RECORDCONTEXT2 *pRecord) {
  SetRecordContext(pRecord, chartId, 0);
  return FindRecord(pRecord, CH2_REC_MAP_DIRECTORY) == CH2_REC_MAP_DIRECTORY;
}

}  // namespace

ERRORCODE ch2_ClearMapDirectory(MAPDIRECTORY2 *pDirectory) {
  pDirectory->iNumOfMaps = 0;
  if (pDirectory->sMapHeader != nullptr && pDirectory->iMaxMaps > 0) {
    std::memset(pDirectory->sMapHeader, 0, sizeof(MAPHEADER2) * static_cast<size_t>(pDirectory->iMaxMaps));
  }
  return CH2_OK;
}

ERRORCODE ch2_GetMapDirectoryCount(const CHARTCONFIG2 *pConfig, SINT *pCount) {
  if (ch2_ChartPresence(pConfig->iChartId) != CH2_OK) return CH2_REM_NO_CHART;
  RECORDCONTEXT2 record;
  if (!bFindDirectory(pConfig->iChartId, &record)) return CH2_ERR_NO_MAP_DIRECTORY;
  // The caller sizes its directory by this count: a length that claims more
  // entries than the rest of the file holds counts only those it holds.
  const UINT32 size = ch2_GetFileSize(pConfig->iChartId);
  const UINT32 room = record.ulRecordAddress < size ? size - record.ulRecordAddress : 0;
  if (record.ulRecordLength > room) {
    log_me("chart id %d: map directory of %u bytes in %u bytes of file", static_cast<int>(pConfig->iChartId),
           static_cast<unsigned>(record.ulRecordLength), static_cast<unsigned>(room));
  }
  *pCount = static_cast<SINT>(std::min(record.ulRecordLength, room) / 4);
  return CH2_OK;
}

ERRORCODE ch2_LoadMapDirectory(const CHARTCONFIG2 *pConfig, MAPDIRECTORY2 *pDirectory, SINT *pCount) {
  const SINT chartId = pConfig->iChartId;
  if (ch2_ChartPresence(chartId) != CH2_OK) return CH2_REM_NO_CHART;
  RECORDCONTEXT2 list, header;
  SetRecordContext(&header, chartId, 0);
  if (!bFindDirectory(chartId, &list)) return CH2_ERR_NO_MAP_DIRECTORY;
  const UINT32 n = list.ulRecordLength / 4;
  ERRORCODE result = CH2_OK;
  if (n > 0 && pDirectory->iNumOfMaps >= pDirectory->iMaxMaps) {
    result = CH2_REM_DIRECTORY_FULL;
  } else {
    for (UINT32 i = 0; i < n; ++i) {
      if (pDirectory->iNumOfMaps >= pDirectory->iMaxMaps) {
        result = CH2_REM_DIRECTORY_FULL;
        break;
      }
      SetRecordContext(&header, chartId, ch2_ReadLong(&list.sChartContext));
      const ERRORCODE status =
          ch2_ReadMapHeader(&header, static_cast<SINT>(i), &pDirectory->sMapHeader[pDirectory->iNumOfMaps]);
      if (CH2_CLASS(status) == 0) return status;
      ++pDirectory->iNumOfMaps;
    }
  }
  if (pCount != nullptr) *pCount = pDirectory->iNumOfMaps;
  return ch2_ChartPresence(chartId) == CH2_OK ? result : CH2_REM_NO_CHART;
}
