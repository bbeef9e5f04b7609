// The port directory of a chart file: the addresses of its port-database
// tables, read one after another.
#include "ch2_private.h"

using namespace ch2;

namespace {

constexpr ULONG kNone = 0xFFFFFFFFu;

}  // namespace

ERRORCODE ch2_LoadBluePagesDirectory(SINT chartId, BLUEPAGESCONTEXT2 *pDirectory) {
  const ERRORCODE presence = ch2_ChartPresence(chartId);
  if (presence != CH2_OK) return presence;
  // Until a call with bRestart sets a real address, this value lies beyond the directory's end, so
  // ch2_GetBluePagesAddress reports no more tables.
  pDirectory->ulNextAddress = kNone;
  RECORDCONTEXT2 r;
  SetRecordContext(&r, chartId, 0);
  if (FindRecord(&r, CH2_REC_PORT_DIRECTORY) != CH2_REC_PORT_DIRECTORY) {
    // The -1 is what ch2_GetBluePagesAddress tests to tell a chart without a directory.
    pDirectory->iChartId = -1;
    pDirectory->ulBeginAddress = kNone;
    pDirectory->ulEndAddress = kNone;
    return CH2_REM_NO_PORT_DIRECTORY;
  }
  pDirectory->iChartId = chartId;
  pDirectory->ulBeginAddress = r.ulRecordAddress;
  pDirectory->ulEndAddress = r.ulNextRecordAddress;
  // Presence is tested again after the reads, so that values read while the chart went away are
  // not reported as good.
  return ch2_ChartPresence(chartId) == CH2_OK ? CH2_OK : CH2_REM_NO_CHART;
}

ERRORCODE ch2_GetBluePagesAddress(BLUEPAGESCONTEXT2 *pDirectory, ULONG *pAddress, BOOL bRestart) {
  *pAddress = kNone;
  if (pDirectory->iChartId == -1) return CH2_REM_NO_PORT_DIRECTORY;
  // Without a restart the walk goes on where the last call stopped.
  if (bRestart) pDirectory->ulNextAddress = pDirectory->ulBeginAddress;
  // Only whole longs inside the directory's body are addresses.
  if (static_cast<U64>(pDirectory->ulNextAddress) + 4 > pDirectory->ulEndAddress) return CH2_REM_NO_MORE_PORT_TABLES;
  if (ch2_ChartPresence(pDirectory->iChartId) != CH2_OK) return CH2_REM_NO_CHART;
  CHARTCONTEXT2 c = {pDirectory->iChartId, pDirectory->ulNextAddress, CH2_READING_PLAIN};
  *pAddress = ch2_ReadLong(&c);
  // The read has moved the context past the four bytes, to the next table's address.
  pDirectory->ulNextAddress = c.Address;
  return ch2_ChartPresence(pDirectory->iChartId) == CH2_OK ? CH2_OK : CH2_REM_NO_CHART;
}
