// Record contexts: the header and length of a record, moving along a chain of
// records, the search for a record type, and the chart signature test.
#include "ch2_private.h"
#include "LSVC/l_utils.h"

using namespace ch2;

// Keeps a read cursor inside the record context and walks it along the chart's chain of records.
// Reading a header leaves the cursor on the first body byte and stores where the next record
// starts. NextRecord and the end-of-record tests rely on that stored address, so a header must be
// read before they mean anything. FindRecord repeats the header read and the move until a live
// record of the wanted type turns up.
void SetRecordContext(RECORDCONTEXT2 *pRecord, SINT chartId, UINT32 address) {
  pRecord->sChartContext.ChartId = chartId;
  pRecord->sChartContext.Address = address;
  pRecord->sChartContext.ReadingType = CH2_READING_PLAIN;
}

void SetRecordPointer(RECORDCONTEXT2 *pRecord, UINT32 address) { pRecord->sChartContext.Address = address; }

void SetRecordReadingType(RECORDCONTEXT2 *pRecord, SINT readingType) {
  pRecord->sChartContext.ReadingType = readingType;
}

// A negative count moves back, because the unsigned sum wraps: address 100 with count -4 gives 96.
void MoveRecordPointer(RECORDCONTEXT2 *pRecord, SLONG count) {
  pRecord->sChartContext.Address += static_cast<UINT32>(count);
}

void ResetRecordPointer(RECORDCONTEXT2 *pRecord) { pRecord->sChartContext.Address = 0; }

void NextRecord(RECORDCONTEXT2 *pRecord) { pRecord->sChartContext.Address = pRecord->ulNextRecordAddress; }

SINT IsEndOfRecord(const RECORDCONTEXT2 *pRecord) {
  return pRecord->sChartContext.Address >= pRecord->ulNextRecordAddress ? 1 : 0;
}

SINT NotEndOfRecord(const RECORDCONTEXT2 *pRecord) { return IsEndOfRecord(pRecord) ? 0 : 1; }

// Bit 15 of the type word marks a live record; a clear bit means deleted.
SINT IsRecordValid(const RECORDCONTEXT2 *pRecord) { return (pRecord->usRecordType & 0x8000) != 0 ? 1 : 0; }

SINT IsRecordDeleted(const RECORDCONTEXT2 *pRecord) { return IsRecordValid(pRecord) ? 0 : 1; }

UINT32 SkipBlockWithinRecord(RECORDCONTEXT2 *pRecord) {
  const UINT32 n = static_cast<UINT32>(ch2_ReadWord(&pRecord->sChartContext));
  // The read has already stepped over the length word, so n counts only the bytes after it.
  pRecord->sChartContext.Address += n;
  return n;
}

SINT GetRecordTypeAndLength(RECORDCONTEXT2 *pRecord) {
  CHARTCONTEXT2 *pChart = &pRecord->sChartContext;
  pRecord->usRecordType = static_cast<USHORT>(ch2_ReadWord(pChart));
  // Bits 6 and 7 choose the width of the length field. Type word 0x8045 gives 1 here, so a
  // two-byte length follows; its low six bits make it type 5, and bit 15 marks it live.
  switch ((pRecord->usRecordType >> 6) & 3) {
    case 0:
      pRecord->ucNoOfBytesForLengthsWithinRecord = 1;
      pRecord->ulRecordLength = static_cast<ULONG>(ch2_ReadByte(pChart));
      break;
    case 1:
      pRecord->ucNoOfBytesForLengthsWithinRecord = 2;
      pRecord->ulRecordLength = static_cast<ULONG>(ch2_ReadWord(pChart));
      break;
    default:
      pRecord->ucNoOfBytesForLengthsWithinRecord = 4;
      pRecord->ulRecordLength = ch2_ReadLong(pChart);
      break;
  }
  pRecord->ulRecordAddress = pChart->Address;
  // The length excludes the header: with the body at 104 and a length of 20, the next record
  // starts at 124.
  pRecord->ulNextRecordAddress = pChart->Address + pRecord->ulRecordLength;
  return pRecord->usRecordType & 0x3F;
}

// Counts inside a record are as wide as its length field, so the record's header must have been
// read first.
UINT32 ch2::u32ReadCount(RECORDCONTEXT2 *pRecord) {
  CHARTCONTEXT2 *pChart = &pRecord->sChartContext;
  switch (pRecord->ucNoOfBytesForLengthsWithinRecord) {
    case 1:
      return static_cast<UINT32>(ch2_ReadByte(pChart));
    case 2:
      return static_cast<UINT32>(ch2_ReadWord(pChart));
    default:
      return ch2_ReadLong(pChart);
  }
}

SINT GetNextRecordTypeAndLength(RECORDCONTEXT2 *pRecord) {
  NextRecord(pRecord);
  return GetRecordTypeAndLength(pRecord);
}

SINT FindRecord(RECORDCONTEXT2 *pRecord, SINT wantedType) {
  CHAIN_GUARD guard(pRecord->sChartContext.ChartId);
  for (;;) {
    // Checked before each header read, since a link back to an earlier record would otherwise keep
    // the search going forever.
    if (!guard.bStep(pRecord->sChartContext.Address)) {
      log_me("chart id %d: the record chain loops or runs past the file at %u; no record of type %d",
             static_cast<int>(pRecord->sChartContext.ChartId), static_cast<unsigned>(pRecord->sChartContext.Address),
             static_cast<int>(wantedType));
      return 0;
    }
    const SINT type = GetRecordTypeAndLength(pRecord);
    // A deleted record of the wanted type does not end the search; it is passed over like a record
    // of another type.
    if (type == wantedType && IsRecordValid(pRecord)) return type;
    if (type != CH2_REC_LINK) {
      NextRecord(pRecord);
      continue;
    }
    // A link is followed whether it is flagged deleted or not.
    const UINT32 next = ch2_ReadLong(&pRecord->sChartContext);
    // All bits set in a link mark the end of the chain.
    if (next == 0xFFFFFFFFu) return 0;
    pRecord->sChartContext.Address = next;
  }
}

ERRORCODE ch2_ChartPresence(SINT chartId) {
  // The signature is read at byte 4 through a local context, so no caller's cursor moves.
  CHARTCONTEXT2 context = {chartId, 4, CH2_READING_PLAIN};
  return ch2_ReadLong(&context) == CH2_SIGNATURE ? CH2_OK : CH2_REM_NO_CHART;
}
