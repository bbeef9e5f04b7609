// Service data of the port database as the tide and current predictions read
// it: the item of a table, the site's service entry for an item, the station
// records of the service tables, and the common data, copied as bytes.
#include <algorithm>

#include "bp_private.h"

using namespace bp;

namespace {

// One record of a service table and its data block.
struct STATION {
  USHORT type = 0;
  USHORT refTableId = 0;
  UINT32 refOffset = 0;
  UINT32 data = 0;  // file address of the station data
  USHORT length = 0;
};

ERRORCODE eStation(const BPTABLE &t, SINT itemId, UINT32 offset, STATION *pStation) {
  INFOTABLE table{};
  const ERRORCODE status = eServiceTable(t, itemId, &table);
  if (status != BP_OK) return status;
  // The offset must address a whole record of the table: one inside a record
  // would read its type and data block from the wrong bytes.
  if (nRecordOfOffset(table, offset) == 0 || !bInside(table, offset, 6)) return BP_ERR_OUTSIDE_TABLE;
  READER r(t.ChartId, table.BeginOfTabAddr + offset);
  STATION s;
  s.type = static_cast<USHORT>(r.Word());
  const U64 block = r.Long();
  if (!bInside(table, block, 8)) return BP_ERR_OUTSIDE_TABLE;
  r.c.Address = table.BeginOfTabAddr + static_cast<UINT32>(block);
  s.refTableId = static_cast<USHORT>(r.Word());
  s.refOffset = r.Long();
  s.length = static_cast<USHORT>(r.Word());
  if (!bInside(table, block + 8, s.length)) return BP_ERR_OVERRUN;
  s.data = r.c.Address;
  *pStation = s;
  return BP_OK;
}

// Copies n bytes at the address into the buffer.
void vCopy(SINT chartId, UINT32 address, SINT n, UC_BUFFER *pBuffer) {
  CHART_CONTEXT c = {chartId, address};
  if (n > 0) ch_ReadBlock(&c, static_cast<UINT>(n), pBuffer->Buff);
  pBuffer->Count = n;
}

// The bytes of data of the given length from start on that the buffer takes:
// no more than asked for, than the data has or than the buffer holds.
SINT nBytesToCopy(U64 length, S64 start, S64 wanted) {
  if (start >= static_cast<S64>(length) || wanted <= 0) return 0;
  return static_cast<SINT>(std::min<S64>({static_cast<S64>(length) - start, wanted, UC_BUFFER_BYTES}));
}

// The common data entry of an id: its data address and length.
ERRORCODE eCommon(const BPTABLE &t, SINT id, UINT32 *pData, USHORT *pLength) {
  ERRORCODE status = bp_ItemToDataPresence(&t);
  if (status != BP_OK) return status;
  const INFOTABLE &common = t.CommonDataTab;
  if (!bPresent(common) || common.nrecords == 0) return BP_ERR_NOT_FOUND;
  for (SINT k = 1; k <= common.nrecords; ++k) {
    READER r(t.ChartId, u32Record(common, k));
    if (static_cast<SINT>(r.Word()) != id) continue;
    const USHORT length = static_cast<USHORT>(r.Word());
    const U64 offset = r.Long();
    if (!bInside(common, offset, 0)) return BP_ERR_OUTSIDE_TABLE;
    if (!bInside(common, offset, length)) return BP_ERR_OVERRUN;
    *pData = common.BeginOfTabAddr + static_cast<UINT32>(offset);
    *pLength = length;
    return BP_OK;
  }
  return BP_ERR_NOT_FOUND;
}

}  // namespace

ERRORCODE bp_GetItemId(const BPTABLE *pTable, SINT tableId, SINT *pItemId) {
  if (pTable == nullptr || pItemId == nullptr) return BP_ERR_ARGUMENT;
  ERRORCODE status = bp_ItemToDataPresence(pTable);
  if (status != BP_OK) return status;
  status = eBefore(*pTable);
  if (status != BP_OK) return status;
  const INFOTABLE &map = pTable->ItemToTableTab;
  status = BP_REM_TABLE_NOT_MAPPED;
  for (SINT k = 1; k <= map.nrecords; ++k) {
    READER r(pTable->ChartId, u32Record(map, k));
    const SINT id = static_cast<SINT>(r.Word());
    const SINT item = static_cast<SINT>(r.Word());
    if (id == tableId) {
      *pItemId = item;
      status = BP_OK;
      break;
    }
  }
  return eAfter(*pTable, status);
}

ERRORCODE bp_GetServiceTableAddr(const BPTABLE *pTable, SINT itemId, UINT32 *pAddress) {
  if (pTable == nullptr || pAddress == nullptr) return BP_ERR_ARGUMENT;
  SINT tableId = 0;
  bool found = false;
  const ERRORCODE status = eTableOfItem(*pTable, itemId, &tableId, &found);
  if (status != BP_OK) return status;
  if (!found) return BP_ERR_NOT_FOUND;
  return bp_GetTableAddr(pTable, tableId, pAddress, pTable->ChartId);
}

ERRORCODE bp_CheckPortDataService(const BPTABLE *pTable, SINT portCode, SINT itemId, UINT32 *pOffset) {
  if (pTable == nullptr || pOffset == nullptr) return BP_ERR_ARGUMENT;
  *pOffset = 0;
  ERRORCODE status = bp_ItemToDataPresence(pTable);
  if (status != BP_OK) return status;
  status = eBefore(*pTable);
  if (status != BP_OK) return status;
  SITE site;
  status = eReadSite(*pTable, portCode, &site);
  if (status != BP_OK) return eAfter(*pTable, status);
  if (!site.bEntriesInside) return eAfter(*pTable, BP_ERR_OVERRUN);
  if (!site.bQualifierValid) return eAfter(*pTable, BP_ERR_QUALIFIER);
  READER r(pTable->ChartId, site.entries);
  for (U32 e = 0; e < site.services; ++e) {
    const SINT item = static_cast<SINT>(r.Word());
    const UINT32 offset = r.Long();
    if (item == itemId) {
      *pOffset = offset;
      status = offset == 0 ? BP_REM_NO_DATA : BP_OK;
      break;
    }
  }
  if (!bQualifierPasses(*pTable, site.qualifier)) status = BP_REM_FILTERED;
  return eAfter(*pTable, status);
}

ERRORCODE bp_GetPortServiceDataInfo(const BPTABLE *pTable, SINT itemId, UINT32 offset, USHORT *pType, USHORT *pLength,
                                    USHORT *pRefTableId, UINT32 *pRefOffset) {
  if (pTable == nullptr || pType == nullptr || pLength == nullptr || pRefTableId == nullptr || pRefOffset == nullptr) {
    return BP_ERR_ARGUMENT;
  }
  ERRORCODE status = eBefore(*pTable);
  if (status != BP_OK) return status;
  STATION s;
  status = eStation(*pTable, itemId, offset, &s);
  if (status == BP_OK) {
    *pType = s.type;
    *pLength = s.length;
    *pRefTableId = s.refTableId;
    *pRefOffset = s.refOffset;
  }
  return eAfter(*pTable, status);
}

ERRORCODE bp_GetPortServiceDataOffset(const BPTABLE *pTable, SINT itemId, UINT32 offset, SINT *pPosition,
                                      UC_BUFFER *pBuffer, SINT max) {
  if (pTable == nullptr || pPosition == nullptr || pBuffer == nullptr || *pPosition < 0) return BP_ERR_ARGUMENT;
  pBuffer->Count = 0;
  ERRORCODE status = eBefore(*pTable);
  if (status != BP_OK) return status;
  STATION s;
  status = eStation(*pTable, itemId, offset, &s);
  if (status == BP_OK) {
    // The caller's max comes from the file: the buffer's own size bounds it.
    const SINT n = nBytesToCopy(s.length, *pPosition, max);
    vCopy(pTable->ChartId, s.data + static_cast<UINT32>(n > 0 ? *pPosition : 0), n, pBuffer);
    *pPosition = s.length;
  }
  return eAfter(*pTable, status);
}

ERRORCODE bp_GetPortServiceData(const BPTABLE *pTable, SINT itemId, UINT32 offset, SINT *pLength, UC_BUFFER *pBuffer,
                                SINT max) {
  if (pLength == nullptr) return BP_ERR_ARGUMENT;
  *pLength = 0;
  return bp_GetPortServiceDataOffset(pTable, itemId, offset, pLength, pBuffer, max);
}

ERRORCODE bp_GetCommonData(const BPTABLE *pTable, SINT id, UC_BUFFER *pBuffer, SINT max) {
  return bp_GetnCommonData(pTable, id, 0, max, pBuffer);
}

ERRORCODE bp_GetnCommonData(const BPTABLE *pTable, SINT id, SINT start, SINT count, UC_BUFFER *pBuffer) {
  if (pTable == nullptr || pBuffer == nullptr || start < 0) return BP_ERR_ARGUMENT;
  pBuffer->Count = 0;
  ERRORCODE status = eBefore(*pTable);
  if (status != BP_OK) return status;
  UINT32 data = 0;
  USHORT length = 0;
  status = eCommon(*pTable, id, &data, &length);
  if (status == BP_OK) {
    const SINT n = nBytesToCopy(length, start, count);
    vCopy(pTable->ChartId, data + static_cast<UINT32>(n > 0 ? start : 0), n, pBuffer);
  }
  return eAfter(*pTable, status);
}
