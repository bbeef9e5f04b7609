// Helpers shared by the port database's modules: reading through the ch_
// readers, the bounds of the tables, a site's records, the filters and the
// walks of the name index.
#pragma once

#include <cstring>

#include "CHARTLIB/bp_ports.h"

namespace bp {

// A read position in the table's file: each read advances it.
struct READER {
  CHART_CONTEXT c;
  READER(SINT chartId, UINT32 address) : c{chartId, address} {}
  // Outside a recovery point a failed read answers all ones; the masks keep
  // such answers in the value's own range.
  U32 Byte() { return static_cast<U32>(ch_ReadByte(&c)) & 0xFFu; }
  U32 Word() { return static_cast<U32>(ch_ReadWord(&c)) & 0xFFFFu; }
  S32 SWord() { return static_cast<S16>(static_cast<U16>(Word())); }
  U32 Long() { return ch_GetChUDblWord(&c); }
  S32 SLong() { return ch_GetChSDblWord(&c); }
  void Skip(U32 n) { c.Address += n; }
  // n bytes at once into a buffer (zeros where a read outside a recovery
  // point fails): one call through the cache for a whole record.
  void Block(UCHAR *pBuffer, U32 n) {
    std::memset(pBuffer, 0, n);
    ch_ReadBlock(&c, n, pBuffer);
  }
};

// Little-endian values of a record read as a block.
inline U32 u32At(const UCHAR *p) {
  return static_cast<U32>(p[0]) | (static_cast<U32>(p[1]) << 8) | (static_cast<U32>(p[2]) << 16) |
         (static_cast<U32>(p[3]) << 24);
}
inline U32 u16At(const UCHAR *p) { return static_cast<U32>(p[0]) | (static_cast<U32>(p[1]) << 8); }

constexpr UINT32 kHeaderBytes = 12;  // length, id, a word, record size, record count
constexpr UINT32 kAllOnes = 0xFFFFFFFFu;

inline bool bPresent(const INFOTABLE &t) { return t.BeginOfTabAddr != 0; }
inline U64 u64Length(const INFOTABLE &t) {
  return t.EndOfTabAddr >= t.BeginOfTabAddr ? static_cast<U64>(t.EndOfTabAddr) - t.BeginOfTabAddr : 0;
}
// Whether n bytes at the offset (relative to the table's start) lie inside it.
inline bool bInside(const INFOTABLE &t, U64 offset, U64 n) { return offset + n <= u64Length(t); }
// The file address of record k (1-based).
inline UINT32 u32Record(const INFOTABLE &t, SINT k) {
  return t.BeginOfTabAddr + kHeaderBytes + static_cast<UINT32>(t.recordsize) * static_cast<UINT32>(k - 1);
}
// The record number of an offset that addresses a whole record of the table,
// else 0.
SINT nRecordOfOffset(const INFOTABLE &t, U64 offset);

// The 0-based index of the record at a file address of a table's records,
// the address just past the last record included (index nrecords).
bool bIndexOfAddress(const INFOTABLE &t, UINT32 address, SINT *pIndex);

// A table's header at an address, checked against the file: false when it
// does not fit in the file or its records overrun its length.
bool bReadTableHeader(SINT chartId, UINT32 start, INFOTABLE *pOut, SINT *pId);

// The identification check before and after an operation.
inline ERRORCODE eBefore(const BPTABLE &t) { return bp_ChartPresence(&t, t.ChartId); }
inline ERRORCODE eAfter(const BPTABLE &t, ERRORCODE status) {
  return bp_ChartPresence(&t, t.ChartId) == BP_OK ? status : BP_REM_NO_CHART;
}

inline bool bFailed(ERRORCODE status) { return (status >> 28) == 0; }

// A zero-terminated text at the address, copied until its terminator, the
// buffer's last byte or end (exclusive): BP_OK, or 0x1000C when end came
// first. The buffer is always terminated.
ERRORCODE eCopyText(SINT chartId, UINT32 address, U64 end, char *pcBuffer, SINT size);

// One site as its records describe it.
struct SITE {
  SINT portCode = 0;
  UINT32 record = 0;    // file address of its site record
  UINT32 portData = 0;  // file address of its port data
  USHORT flags = 0;
  SITE_QUALIFIER qualifier = VOID_QUALIFIER;
  bool bQualifierValid = false;
  SSHORT iconDx = 0, iconDy = 0;
  USHORT services = 0;
  UINT32 entries = 0;           // file address of its first service entry
  bool bEntriesInside = false;  // the entries end inside the site table
  UINT32 geoOffset = 0;         // relative to the geographic index
  UINT32 nameOffset = 0;        // relative to the name index
};

// Reads a site by its port code or by its record's offset in the site table:
// BP_OK, BP_ERR_NO_TABLE, or BP_ERR_OUTSIDE_TABLE when the code, the offset
// or its port data lie outside the table.
ERRORCODE eReadSite(const BPTABLE &t, SINT portCode, SITE *pSite);
ERRORCODE eReadSiteAt(const BPTABLE &t, U64 siteOffset, SITE *pSite);

inline bool bQualifierPasses(const BPTABLE &t, SITE_QUALIFIER q) {
  return t.SiteQual == GENERIC_SITE || t.SiteQual == q;
}

// The site's main port through its name record: *pMain 0 when it has none.
ERRORCODE eMainPort(const BPTABLE &t, const SITE &site, SINT *pMain);
// Whether the site passes the qualifier filter and, with bType, the site type
// filter: BP_OK, BP_ERR_QUALIFIER, or BP_ERR_OUTSIDE_TABLE (its main-port
// records point outside their tables).
ERRORCODE eFilter(const BPTABLE &t, const SITE &site, bool bType, bool *pPass);

// Counts the sites a query leaves out because their records point outside
// their tables, and logs them once when the query ends.
class SKIPPED {
 public:
  SKIPPED(const BPTABLE &t, const char *pcQuery) : m_chartId(t.ChartId), m_pcQuery(pcQuery) {}
  ~SKIPPED();
  SKIPPED(const SKIPPED &) = delete;
  SKIPPED &operator=(const SKIPPED &) = delete;
  void Count() { ++m_count; }

 private:
  SINT m_chartId;
  const char *m_pcQuery;
  U32 m_count = 0;
};

// The site of name record i (0-based) and whether it passes both filters;
// a site whose records are broken does not pass (counted in skipped).
ERRORCODE eNamePasses(const BPTABLE &t, SINT i, bool *pPass, SITE *pSite, SKIPPED &skipped);
// The passing name after index i (wrapping to FirstIdx), and before it
// (wrapping to LastIdx).
ERRORCODE eNextPassing(const BPTABLE &t, const WALKINFOTABLE &w, SINT i, SINT *pOut, SKIPPED &skipped);
ERRORCODE ePrevPassing(const BPTABLE &t, const WALKINFOTABLE &w, SINT i, SINT *pOut, SKIPPED &skipped);
// Sets the walk for the table's filters: every index 0 when no name passes.
ERRORCODE eComputeWalk(const BPTABLE &t, WALKINFOTABLE *pWalk);

// Whether the site offers the item (kind 1) or an item of the group (any
// other kind). BP_ERR_OVERRUN when its entries overrun the site table.
ERRORCODE eOffers(const BPTABLE &t, const SITE &site, SINT kind, SINT service, bool *pFound);

// The item-to-table record of an item (its table id) or of a table id (its
// item): BP_OK, 0x10010015 when the map is absent, false in *pFound when none.
ERRORCODE eTableOfItem(const BPTABLE &t, SINT itemId, SINT *pTableId, bool *pFound);

// The descriptor of a service table by its start address, checked.
ERRORCODE eServiceTable(const BPTABLE &t, SINT itemId, INFOTABLE *pTable);

// A parent group number of an item or group (kind), 0 for the top; false when
// the number lies outside its table.
bool bParent(const BPTABLE &t, SINT kind, SINT number, SINT *pParent);

// Reads a text of a text table by its number into the buffer.
ERRORCODE eTextById(const BPTABLE &t, const INFOTABLE &texts, SINT number, char *pcBuffer, SINT size);

}  // namespace bp
