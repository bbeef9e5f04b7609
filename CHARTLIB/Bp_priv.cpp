// The port database's shared helpers: table headers and bounds, texts, a
// site's records, the filters, and the searches of the name walk.
#include "bp_private.h"
#include "LSVC/l_utils.h"

using namespace bp;

namespace {

// Qualifier codes of a site's flags (bits 5-11) and what they stand for.
struct QUALIFIER_CODE {
  USHORT code;
  SITE_QUALIFIER qualifier;
};
constexpr QUALIFIER_CODE kQualifierCodes[] = {
    {0, PORT}, {1, POINT_OF_INTEREST}, {2, TOWN},    {9, LAKE_POND}, {17, TIDE_STATION}, {25, CURRENT_STATION},
    {33, HUT}, {41, STARTING_POINT},   {49, RESORT}, {57, PARK},
};

}  // namespace

// Turns an offset from the table's start into a record number counted from 1; 0 means that no
// record begins there. With 12-byte records, kHeaderBytes + 24 gives 3 and kHeaderBytes + 25 gives
// 0.
SINT bp::nRecordOfOffset(const INFOTABLE &t, U64 offset) {
  if (!bPresent(t) || t.recordsize <= 0 || offset < kHeaderBytes) return 0;
  const U64 k = (offset - kHeaderBytes) / static_cast<U64>(t.recordsize);
  if ((offset - kHeaderBytes) % static_cast<U64>(t.recordsize) != 0 || k >= static_cast<U64>(t.nrecords)) return 0;
  return static_cast<SINT>(k + 1);
}

// Unlike nRecordOfOffset, this counts from 0 and takes a file address. It also accepts the address
// just past the last record, as index nrecords, because ranges use it as their end.
bool bp::bIndexOfAddress(const INFOTABLE &t, UINT32 address, SINT *pIndex) {
  if (!bPresent(t) || address < static_cast<U64>(t.BeginOfTabAddr) + kHeaderBytes) return false;
  const U64 offset = static_cast<U64>(address) - t.BeginOfTabAddr - kHeaderBytes;
  if (t.recordsize <= 0) {
    // An empty table: only its start.
    *pIndex = 0;
    return offset == 0;
  }
  const U64 size = static_cast<U64>(t.recordsize);
  if (offset % size != 0 || offset / size > static_cast<U64>(t.nrecords)) return false;
  *pIndex = static_cast<SINT>(offset / size);
  return true;
}

bool bp::bReadTableHeader(SINT chartId, UINT32 start, INFOTABLE *pOut, SINT *pId) {
  const U64 fileSize = ch2_GetFileSize(chartId);
  // The sums are made in 64 bits so that a start near the top of the 32-bit range cannot wrap and
  // pass the check.
  if (start == 0 || static_cast<U64>(start) + kHeaderBytes > fileSize) return false;
  READER r(chartId, start);
  const U64 length = r.Long();
  const SINT id = static_cast<SINT>(r.Word());
  r.Skip(2);
  const SINT size = static_cast<SINT>(r.Word());
  const SINT count = static_cast<SINT>(r.Word());
  if (length < kHeaderBytes || start + length > fileSize) return false;
  // The records must fit in the length the header declares, so that code which keeps to nrecords
  // stays inside the table. pOut is written after this check, so a rejected header leaves it
  // unchanged.
  if (count > 0 && (size == 0 || kHeaderBytes + static_cast<U64>(size) * static_cast<U64>(count) > length)) {
    return false;
  }
  *pOut = {start, static_cast<UINT32>(start + length), count, size};
  if (pId != nullptr) *pId = id;
  return true;
}

// Past the argument check, the buffer ends up terminated in each case. A text too long for it is
// cut and still gives BP_OK: with size 4, "Oslo" becomes "Osl". Reaching end before the terminator
// gives BP_ERR_OVERRUN with the part read so far.
ERRORCODE bp::eCopyText(SINT chartId, UINT32 address, U64 end, char *pcBuffer, SINT size) {
  if (pcBuffer == nullptr || size < 1) return BP_ERR_ARGUMENT;
  READER r(chartId, address);
  for (SINT i = 0; i + 1 < size; ++i) {
    // The second test catches an address that has wrapped round past the 32-bit limit.
    if (r.c.Address >= end || r.c.Address < address) {
      pcBuffer[i] = 0;
      return BP_ERR_OVERRUN;
    }
    pcBuffer[i] = static_cast<char>(r.Byte());
    if (pcBuffer[i] == 0) return BP_OK;
  }
  pcBuffer[size - 1] = 0;
  return BP_OK;
}

// Follows a site from its 12-byte record to its 8 bytes of port data, after which the service
// entries begin. An unknown qualifier or entries reaching past the table do not fail the read:
// they are kept as flags in the SITE, and each query decides whether they matter to it.
ERRORCODE bp::eReadSite(const BPTABLE &t, SINT portCode, SITE *pSite) {
  const INFOTABLE &sites = t.SiteDataTab;
  if (!bPresent(sites)) return BP_ERR_NO_TABLE;
  if (portCode < 1 || portCode > sites.nrecords) return BP_ERR_OUTSIDE_TABLE;
  SITE s;
  s.portCode = portCode;
  s.record = u32Record(sites, portCode);
  // Every query reads many sites: each record in one read.
  UCHAR b[12];
  READER r(t.ChartId, s.record);
  r.Block(b, 12);
  const U64 portData = u32At(b);
  s.geoOffset = u32At(b + 4);
  s.nameOffset = u32At(b + 8);
  if (!bInside(sites, portData, 8)) return BP_ERR_OUTSIDE_TABLE;
  s.portData = sites.BeginOfTabAddr + static_cast<UINT32>(portData);
  r.c.Address = s.portData;
  r.Block(b, 8);
  s.flags = static_cast<USHORT>(u16At(b));
  s.iconDx = static_cast<SSHORT>(u16At(b + 2));
  s.iconDy = static_cast<SSHORT>(u16At(b + 4));
  s.services = static_cast<USHORT>(u16At(b + 6));
  s.entries = r.c.Address;
  // An entry takes 6 bytes: the item word and 4 bytes that eOffers skips.
  s.bEntriesInside = bInside(sites, portData + 8, 6 * static_cast<U64>(s.services));
  s.bQualifierValid = bp_ConvertSiteQualifier(s.flags, &s.qualifier) == BP_OK;
  *pSite = s;
  return BP_OK;
}

// The offset must be that of a site record exactly; one pointing into the middle of a record
// counts as outside the table.
ERRORCODE bp::eReadSiteAt(const BPTABLE &t, U64 siteOffset, SITE *pSite) {
  if (!bPresent(t.SiteDataTab)) return BP_ERR_NO_TABLE;
  const SINT code = nRecordOfOffset(t.SiteDataTab, siteOffset);
  if (code == 0) return BP_ERR_OUTSIDE_TABLE;
  return eReadSite(t, code, pSite);
}

ERRORCODE bp::eMainPort(const BPTABLE &t, const SITE &site, SINT *pMain) {
  *pMain = 0;
  if (!bPresent(t.NameIndTab) || !bPresent(t.SiteDataTab)) return BP_ERR_NO_TABLE;
  const SINT k = nRecordOfOffset(t.NameIndTab, site.nameOffset);
  if (k == 0) return BP_ERR_OUTSIDE_TABLE;
  // The field at + 4 of a name record holds the site offset of the main port, and 0 there means
  // the site has none. That case is BP_OK with *pMain at 0.
  READER r(t.ChartId, u32Record(t.NameIndTab, k) + 4);
  const UINT32 main = r.Long();
  if (main == 0) return BP_OK;
  const SINT code = nRecordOfOffset(t.SiteDataTab, main);
  if (code == 0) return BP_ERR_OUTSIDE_TABLE;
  *pMain = code;
  return BP_OK;
}

// A site that fails a filter is no error: the status is BP_OK and *pPass is false. The qualifier
// is tested first, so the extra read for the main port is made just for sites that pass it and
// when a site type is set.
ERRORCODE bp::eFilter(const BPTABLE &t, const SITE &site, bool bType, bool *pPass) {
  *pPass = false;
  if (!site.bQualifierValid) return BP_ERR_QUALIFIER;
  if (!bQualifierPasses(t, site.qualifier)) return BP_OK;
  if (!bType || t.SiteType == ALL_SITES) {
    *pPass = true;
    return BP_OK;
  }
  SINT main = 0;
  const ERRORCODE status = eMainPort(t, site, &main);
  if (status != BP_OK) return status;
  *pPass = t.SiteType == PRIMARY_SITES ? main == 0 : main != 0;
  return BP_OK;
}

// Logging in the destructor gives one line per query, with the total, whichever return the query
// leaves by.
SKIPPED::~SKIPPED() {
  if (m_count != 0) {
    log_me("port table of chart %d: %s left out %u sites whose records point outside their tables",
           static_cast<int>(m_chartId), m_pcQuery, static_cast<unsigned>(m_count));
  }
}

// i counts from 0. A site outside its table is counted and reported as not passing with BP_OK, so
// that a walk steps over it instead of ending. pSite is filled for a readable site even if the
// filters reject it, so callers must look at *pPass.
ERRORCODE bp::eNamePasses(const BPTABLE &t, SINT i, bool *pPass, SITE *pSite, SKIPPED &skipped) {
  *pPass = false;
  READER r(t.ChartId, u32Record(t.NameIndTab, i + 1) + 8);
  SITE site;
  ERRORCODE status = eReadSiteAt(t, r.Long(), &site);
  if (status == BP_OK) status = eFilter(t, site, true, pPass);
  if (status == BP_ERR_OUTSIDE_TABLE) {
    skipped.Count();
    *pPass = false;
    return BP_OK;
  }
  if (status == BP_OK && pSite != nullptr) *pSite = site;
  return status;
}

namespace {

// The first passing name from index from on, stepping by step (1 or -1);
// fallback when none passes.
ERRORCODE eSeekPassing(const BPTABLE &t, S64 from, S64 step, SINT fallback, SINT *pOut, SKIPPED &skipped) {
  // j is signed and 64 bits wide, so a backward search can step to -1 and end, and i + 1 cannot
  // overflow.
  for (S64 j = from; j >= 0 && j < t.NameIndTab.nrecords; j += step) {
    bool pass = false;
    const ERRORCODE status = eNamePasses(t, static_cast<SINT>(j), &pass, nullptr, skipped);
    if (status != BP_OK) return status;
    if (pass) {
      *pOut = static_cast<SINT>(j);
      return BP_OK;
    }
  }
  *pOut = fallback;
  return BP_OK;
}

}  // namespace

// Searches from the record after i, or from record 0 for a negative i. When nothing further
// passes, the result is FirstIdx, so the walk wraps round to its start.
ERRORCODE bp::eNextPassing(const BPTABLE &t, const WALKINFOTABLE &w, SINT i, SINT *pOut, SKIPPED &skipped) {
  return eSeekPassing(t, i < 0 ? 0 : static_cast<S64>(i) + 1, 1, w.FirstIdx, pOut, skipped);
}

ERRORCODE bp::ePrevPassing(const BPTABLE &t, const WALKINFOTABLE &w, SINT i, SINT *pOut, SKIPPED &skipped) {
  // An i equal to nrecords starts at the last record. An i of 0 gives -1, so the loop does not run
  // and the result is LastIdx.
  const S64 from = i > t.NameIndTab.nrecords ? t.NameIndTab.nrecords - 1 : static_cast<S64>(i) - 1;
  return eSeekPassing(t, from, -1, w.LastIdx, pOut, skipped);
}

ERRORCODE bp::eComputeWalk(const BPTABLE &t, WALKINFOTABLE *pWalk) {
  SKIPPED skipped(t, "the name walk");
  // A walk of its own for the searches, so that a failed one leaves the
  // caller's walk as it was; -1 marks "no passing name".
  const WALKINFOTABLE none = {-1, -1, -1, -1};
  SINT last = -1, first = -1;
  // Starting one past the end covers the whole index backwards. If no name passes, the forward
  // search below is left out, as it would read all the records again for the same answer.
  ERRORCODE status = ePrevPassing(t, none, t.NameIndTab.nrecords, &last, skipped);
  if (status != BP_OK) return status;
  if (last >= 0) status = eNextPassing(t, none, -1, &first, skipped);
  if (status != BP_OK) return status;
  if (last < 0) {
    *pWalk = {0, 0, 0, 0};
  } else {
    *pWalk = {first, last, last, first};
  }
  return BP_OK;
}

// For a group, just the item's direct parent is compared. If item 12 is in group 3 and group 3 is
// in group 1, asking for group 3 finds the item and asking for group 1 does not.
ERRORCODE bp::eOffers(const BPTABLE &t, const SITE &site, SINT kind, SINT service, bool *pFound) {
  *pFound = false;
  if (!site.bEntriesInside) return BP_ERR_OVERRUN;
  READER r(t.ChartId, site.entries);
  for (U32 e = 0; e < site.services; ++e) {
    const SINT item = static_cast<SINT>(r.Word());
    r.Skip(4);
    SINT parent = 0;
    if (kind == BP_KIND_ITEM ? item == service : (bParent(t, BP_KIND_ITEM, item, &parent) && parent == service)) {
      *pFound = true;
      return BP_OK;
    }
  }
  return BP_OK;
}

// Takes the first map record whose second word is the item. An item without a record is BP_OK with
// *pFound false, and *pTableId is then not written.
ERRORCODE bp::eTableOfItem(const BPTABLE &t, SINT itemId, SINT *pTableId, bool *pFound) {
  *pFound = false;
  const ERRORCODE status = bp_ItemToDataPresence(&t);
  if (status != BP_OK) return status;
  const INFOTABLE &map = t.ItemToTableTab;
  for (SINT k = 1; k <= map.nrecords; ++k) {
    READER r(t.ChartId, u32Record(map, k));
    const SINT tableId = static_cast<SINT>(r.Word());
    if (static_cast<SINT>(r.Word()) == itemId) {
      *pTableId = tableId;
      *pFound = true;
      return BP_OK;
    }
  }
  return BP_OK;
}

ERRORCODE bp::eServiceTable(const BPTABLE &t, SINT itemId, INFOTABLE *pTable) {
  UINT32 address = 0;
  const ERRORCODE status = bp_GetServiceTableAddr(&t, itemId, &address);
  if (status != BP_OK) return status;
  // The address found for the item is not used until the header there has passed the size checks.
  if (!bReadTableHeader(t.ChartId, address, pTable, nullptr)) return BP_ERR_OUTSIDE_TABLE;
  return BP_OK;
}

// The parent number is the word at + 4 of both item and group records. pParent is left alone when
// the number is not in the table, so callers must test the result first.
bool bp::bParent(const BPTABLE &t, SINT kind, SINT number, SINT *pParent) {
  const INFOTABLE &table = kind == BP_KIND_ITEM ? t.ItemTab : t.GroupTab;
  if (!bPresent(table) || number < 1 || number > table.nrecords) return false;
  READER r(t.ChartId, u32Record(table, number) + 4);
  *pParent = static_cast<SINT>(r.Word());
  return true;
}

ERRORCODE bp::eTextById(const BPTABLE &t, const INFOTABLE &texts, SINT number, char *pcBuffer, SINT size) {
  if (pcBuffer == nullptr || size < 1) return BP_ERR_ARGUMENT;
  pcBuffer[0] = 0;
  if (!bPresent(texts)) return BP_ERR_NO_TABLE;
  if (number < 1 || number > texts.nrecords) return BP_ERR_OUTSIDE_TABLE;
  READER r(t.ChartId, u32Record(texts, number));
  const UINT32 offset = r.Word();
  // The stored offset counts from the table's start and is checked before use; the copy is then
  // bounded by the table's end.
  if (!bInside(texts, offset, 1)) return BP_ERR_OUTSIDE_TABLE;
  return eCopyText(t.ChartId, texts.BeginOfTabAddr + offset, texts.EndOfTabAddr, pcBuffer, size);
}

// The reverse of nRecordOfOffset: code 1 gives kHeaderBytes, and code 3 with 12-byte records gives
// kHeaderBytes + 24. Nothing is checked, so pTable must be valid and portCode at least 1.
UINT32 bp_GetPortHeaderPos(const BPTABLE *pTable, SINT portCode) {
  return kHeaderBytes + static_cast<UINT32>(pTable->SiteDataTab.recordsize) * static_cast<UINT32>(portCode - 1);
}

ERRORCODE bp_CalcPortCode(const BPTABLE *pTable, UINT32 siteOffset, SINT *pPortCode, SITE_QUALIFIER *pQualifier) {
  if (pTable == nullptr || pPortCode == nullptr) return BP_ERR_ARGUMENT;
  if (!bPresent(pTable->SiteDataTab)) return BP_ERR_NO_TABLE;
  const SINT code = nRecordOfOffset(pTable->SiteDataTab, siteOffset);
  if (code == 0) return BP_ERR_OUTSIDE_TABLE;
  *pPortCode = code;
  // The code is already stored here, so it holds even if reading the qualifier fails.
  if (pQualifier == nullptr) return BP_OK;
  SITE site;
  const ERRORCODE status = eReadSite(*pTable, code, &site);
  if (status != BP_OK) return status;
  *pQualifier = site.qualifier;
  return site.bQualifierValid ? BP_OK : BP_ERR_QUALIFIER;
}

ERRORCODE bp_ConvertSiteQualifier(USHORT flags, SITE_QUALIFIER *pQualifier) {
  // The shift drops the five low bits and the mask keeps seven: flags 0x0120 give code 9,
  // LAKE_POND. A code missing from the list gives VOID_QUALIFIER and an error.
  const USHORT code = static_cast<USHORT>((flags >> 5) & 0x7F);
  for (const QUALIFIER_CODE &q : kQualifierCodes) {
    if (q.code == code) {
      *pQualifier = q.qualifier;
      return BP_OK;
    }
  }
  *pQualifier = VOID_QUALIFIER;
  return BP_ERR_QUALIFIER;
}

ERRORCODE bp_ItemToDataPresence(const BPTABLE *pTable) {
  return bPresent(pTable->ItemToTableTab) ? BP_OK : BP_REM_NO_ITEM_MAP;
}
