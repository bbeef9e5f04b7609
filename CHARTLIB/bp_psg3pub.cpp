// The port-services guide: a site's named fields of other data (one by one or
// by name), its extended service files in batches of ten, and its external
// file names one by one.
#include <cstring>

#include "bp_private.h"
#include "CHARTLIB/ut_utils.h"

using namespace bp;

namespace {

// The field cursor has no field left in the current list.
bool bAtListEnd(const BPTABLE &t, const OTHERDATA_CONTEXT &c) {
  // The cursor is at its end when it holds the mark of a finished walk, has reached the end of the
  // list, or has fewer than 8 bytes left before the end of the table. The sum is done in 64 bits,
  // so a cursor near the top of the address space cannot wrap round and pass.
  return c.ulFieldCursor == kAllOnes || c.ulFieldCursor >= c.ulFieldListEnd ||
         static_cast<U64>(c.ulFieldCursor) + 8 > t.FieldDescriptiveTab.EndOfTabAddr;
}

// Moves to the site's next section: true when there is one, the field cursor
// at its first field.
bool bNextSection(const BPTABLE &t, SINT portCode, OTHERDATA_CONTEXT *pContext) {
  // Any status but BP_OK reads as no further section.
  if (bp_FillSectionContext(&t, portCode, pContext) != BP_OK) return false;
  // Each section starts at its own field list, wherever the last one ended.
  pContext->ulFieldCursor = pContext->ulFieldListStart + 2;
  return true;
}

// The statuses after which the context holds a field to hand out; the callers pass on anything
// else as a failure.
bool bFieldStatus(ERRORCODE status) {
  return status == BP_REM_MORE || status == BP_REM_NO_VALUE || status == BP_REM_NOT_APPLICABLE;
}

// The next extended service file of the walk, within the current group or
// (bAllGroups) in the groups that follow: false when none is left.
ERRORCODE eNextEntity(const BPTABLE &t, XF2_SECTION_CONTEXT *pContext, bool bAllGroups, XF2DATA *pOut, bool *pGot) {
  *pGot = false;
  for (;;) {
    const UINT32 group = pContext->uFirstHandle;
    // A group is a 4-byte count, a 2-byte class code and then 6 bytes per file. Fewer than 6 bytes
    // left means that no group follows, which ends the walk without an error.
    if (static_cast<U64>(group) + 6 > pContext->uEndHandle) return BP_OK;
    READER r(t.ChartId, group);
    const U64 count = r.Long();
    const UINT16 s57 = static_cast<UINT16>(r.Word());
    // A group at 1000 with 3 files ends at 1000 + 6 + 18 = 1024, which may equal the end handle
    // but not pass it. The count is 64 bits wide, so a huge one fails here instead of wrapping.
    if (group + 6 + 6 * count > pContext->uEndHandle) return BP_ERR_OVERRUN;
    pContext->uLastS57Code = s57;
    if (pContext->uNextEntityIndex < count) {
      // The place comes from the group and the index, not from uNextHandle: index 2 in a group at
      // 1000 is at 1018.
      r.c.Address = group + 6 + 6 * pContext->uNextEntityIndex;
      const UINT32 record = r.Word();
      pOut->S57Code = static_cast<UCHAR>(s57 & 0xFF);
      pOut->UniqueID = r.Long();
      const ERRORCODE status = bp_GetExtFileName(&t, record, pOut->FileName, FALSE);
      if (status != BP_OK) return status;
      // The index moves on only after the name has been had, so a call that fails leaves the
      // context at the same file.
      ++pContext->uNextEntityIndex;
      pContext->uNextHandle = r.c.Address;
      *pGot = true;
      return BP_OK;
    }
    // For one class the context stays on its used-up group, so a further call finds nothing again.
    if (!bAllGroups) return BP_OK;
    // An empty group is passed over in the same way, with a step of its 6 header bytes.
    pContext->uFirstHandle = static_cast<UINT32>(group + 6 + 6 * count);
    pContext->uNextEntityIndex = 0;
    pContext->uNextHandle = pContext->uFirstHandle + 6;
  }
}

// The first call of the extended service files: the bounds of the site's
// data and, for one class, its group.
ERRORCODE eStartXF2(const BPTABLE &t, SINT portCode, SINT s57Class, XF2_SECTION_CONTEXT *pContext) {
  const INFOTABLE &xf2 = t.Bp2Xf2DataTab;
  SINT item = 0;
  ERRORCODE status = bp_GetItemId(&t, BP_TAB_XF2, &item);
  if (status != BP_OK) return status;
  UINT32 offset = 0;
  status = bp_CheckPortDataService(&t, portCode, item, &offset);
  // A site without this service shows up either as a remark or as offset 0; both become
  // BP_REM_NO_VALUE, while BP_REM_NO_DATA below means that the site has data but no group of the
  // class.
  if (status == BP_REM_NO_DATA || (status == BP_OK && offset == 0)) return BP_REM_NO_VALUE;
  if (status != BP_OK) return status;
  const SINT k = nRecordOfOffset(xf2, offset);
  if (k == 0) return BP_ERR_OUTSIDE_TABLE;
  READER r(t.ChartId, u32Record(xf2, k));
  const UINT32 start = r.Long();
  // The next record's data starts where this one's ends; the last ends 4
  // bytes before the table does.
  const U64 end = k < xf2.nrecords ? r.Long() : u64Length(xf2) - 4;
  // Start equal to end is let through: it is an empty stretch, in which the walk finds no group.
  if (start > end || !bInside(xf2, end, 0)) return BP_ERR_OUTSIDE_TABLE;
  *pContext = {xf2.BeginOfTabAddr + start, xf2.BeginOfTabAddr + static_cast<UINT32>(end), 0, 0, 0};
  if (s57Class == 0) {
    pContext->uNextHandle = pContext->uFirstHandle + 6;
    return BP_OK;
  }
  // The group address is 64 bits wide because 6 times a full 32-bit count is about 25.8 thousand
  // million, which would wrap a UINT32 and send the search backwards.
  for (U64 group = pContext->uFirstHandle; group + 6 <= pContext->uEndHandle;) {
    READER g(t.ChartId, static_cast<UINT32>(group));
    const U64 count = g.Long();
    const UINT16 s57 = static_cast<UINT16>(g.Word());
    // Only the low bytes are compared, so a group code of 0x0105 answers to class 5.
    if ((s57 & 0xFF) == (s57Class & 0xFF)) {
      pContext->uFirstHandle = static_cast<UINT32>(group);
      pContext->uNextHandle = static_cast<UINT32>(group + 6);
      pContext->uLastS57Code = s57;
      return BP_OK;
    }
    group += 6 + 6 * count;
  }
  return BP_REM_NO_DATA;
}

}  // namespace

ERRORCODE bp_FillSpecificOtherDataInfo(BPTABLE *pTable, SINT portCode, OTHERDATA_CONTEXT *pContext,
                                       const char *pcName) {
  // The caller must have filled the section context and set the field cursor; the search goes on
  // from there through the later sections.
  if (pTable == nullptr || pContext == nullptr || pcName == nullptr) return BP_ERR_ARGUMENT;
  BPTABLE &t = *pTable;
  // Fields are named in language 1, whatever the language in use.
  const INFOTABLE current = t.TokenTab;
  const ERRORCODE language = bp_SetLanguage(&t, 1);
  const INFOTABLE first = t.TokenTab;
  // The table in use is put back before the status is looked at, so a failed switch of language
  // leaves it in place too.
  t.TokenTab = current;
  if (language != BP_OK) return language;
  for (;;) {
    if (bAtListEnd(t, *pContext)) {
      if (!bNextSection(t, portCode, pContext)) return BP_REM_NO_DATA;
      continue;
    }
    // The field is looked at through a separate reader, so the cursor is still at the start of the
    // field when either helper below gets the context.
    READER r(t.ChartId, pContext->ulFieldCursor);
    const SINT type = static_cast<SINT>(r.Byte());
    const SINT format = static_cast<SINT>(r.Byte());
    const SINT text = static_cast<SINT>(r.Word());
    char name[BP_TEXT_BYTES];
    // A name that cannot be read is taken as empty, so it does not end the search.
    if (eTextById(t, first, text, name, sizeof name) != BP_OK) name[0] = 0;
    if (ut_strcmp(name, pcName) == 0) return bp_FillOtherDataInfo(&t, portCode, pContext);
    const ERRORCODE status = bp_SkipAttributeValue(&t, pContext, type, format);
    if (status != BP_OK) return status;
  }
}

ERRORCODE bp_GetOtherDataByName(BPTABLE *pTable, SINT portCode, const char *pcName, OTHERDATA *pOut) {
  if (pTable == nullptr || pcName == nullptr || pOut == nullptr) return BP_ERR_ARGUMENT;
  // Cleared before anything can fail, so the caller finds zeros whenever no field was found.
  std::memset(pOut, 0, sizeof *pOut);
  ERRORCODE status = eBefore(*pTable);
  if (status != BP_OK) return status;
  OTHERDATA_CONTEXT context{};
  status = bp_FillSectionContext(pTable, portCode, &context);
  if (status != BP_OK) return eAfter(*pTable, status);
  context.ulFieldCursor = context.ulFieldListStart + 2;
  status = bp_FillSpecificOtherDataInfo(pTable, portCode, &context, pcName);
  if (bFieldStatus(status)) {
    *pOut = context.sOtherData;
    // One field was asked for, so the news that others follow is dropped; the two remarks about
    // its value are kept.
    if (status == BP_REM_MORE) status = BP_OK;
  }
  return eAfter(*pTable, status);
}

ERRORCODE bp_GetOtherData(const BPTABLE *pTable, SINT portCode, BOOL bFirst, OTHERDATA_CONTEXT *pContext) {
  if (pTable == nullptr || pContext == nullptr) return BP_ERR_ARGUMENT;
  const BPTABLE &t = *pTable;
  ERRORCODE status = eBefore(t);
  if (status != BP_OK) return status;
  if (bFirst) {
    std::memset(pContext, 0, sizeof *pContext);
    status = bp_FillSectionContext(&t, portCode, pContext);
    if (status != BP_OK) return eAfter(t, status);
    pContext->ulFieldCursor = pContext->ulFieldListStart + 2;
  }
  for (;;) {
    // This must come before the list-end test, which is also true for the mark and would look for
    // another section after the walk is over.
    if (pContext->ulFieldCursor == kAllOnes) return eAfter(t, BP_REM_NO_MORE);
    if (bAtListEnd(t, *pContext)) {
      if (bNextSection(t, portCode, pContext)) continue;
      pContext->ulFieldCursor = kAllOnes;
      return eAfter(t, BP_REM_NO_MORE);
    }
    status = bp_FillOtherDataInfo(&t, portCode, pContext);
    if (!bFieldStatus(status)) return eAfter(t, status);
    // Looks ahead once the field is read, so the last field comes back with BP_OK. If the sections
    // still to come have empty lists, BP_REM_MORE can yet be followed by BP_REM_NO_MORE.
    if (bAtListEnd(t, *pContext) && !bNextSection(t, portCode, pContext)) {
      // The last field of the last section.
      pContext->ulFieldCursor = kAllOnes;
      if (status == BP_REM_MORE) status = BP_OK;
    }
    return eAfter(t, status);
  }
}

ERRORCODE bp_GetXF2ServiceData(const BPTABLE *pTable, SINT portCode, SINT s57Class, BOOL bFirst,
                               SERVICEDATA_INFO *pInfo) {
  if (pTable == nullptr || pInfo == nullptr) return BP_ERR_ARGUMENT;
  const BPTABLE &t = *pTable;
  pInfo->ServiceData.uNoOfEntites = 0;
  const INFOTABLE &xf2 = t.Bp2Xf2DataTab;
  if (!bPresent(xf2)) return BP_ERR_NO_TABLE;
  ERRORCODE status = eBefore(t);
  if (status != BP_OK) return status;
  XF2_SECTION_CONTEXT &c = pInfo->ServiceContext;
  if (bFirst) {
    status = eStartXF2(t, portCode, s57Class, &c);
    if (status != BP_OK) return eAfter(t, status);
  } else if (c.uFirstHandle < xf2.BeginOfTabAddr || c.uEndHandle > xf2.EndOfTabAddr || c.uFirstHandle > c.uEndHandle) {
    // A later call runs on the context the caller kept, so its bounds are checked against the
    // table before anything is read through them.
    return eAfter(t, BP_ERR_OUTSIDE_TABLE);
  }
  UINT32 n = 0;
  while (n < static_cast<UINT32>(BP_XF2_BATCH)) {
    bool got = false;
    status = eNextEntity(t, &c, s57Class == 0, &pInfo->ServiceData.XF2Data[n], &got);
    if (status != BP_OK) return eAfter(t, status);
    if (!got) break;
    // The count is raised file by file, so after an error it still tells how many entries are
    // filled.
    pInfo->ServiceData.uNoOfEntites = ++n;
  }
  // A full batch reports more without looking ahead: 20 files give two full batches with
  // BP_REM_MORE, then an empty one with BP_REM_NO_MORE.
  if (n == static_cast<UINT32>(BP_XF2_BATCH)) return eAfter(t, BP_REM_MORE);
  if (n > 0) return eAfter(t, BP_OK);
  return eAfter(t, bFirst ? BP_REM_NO_DATA : BP_REM_NO_MORE);
}

ERRORCODE bp_GetExternFileName(const BPTABLE *pTable, SINT portCode, BOOL bFirst, EXTERNALFILENAME_INFO *pInfo) {
  if (pTable == nullptr || pInfo == nullptr) return BP_ERR_ARGUMENT;
  const BPTABLE &t = *pTable;
  ERRORCODE status = eBefore(t);
  if (status != BP_OK) return status;
  SECTION_CONTEXT &c = pInfo->ServiceContext;
  if (bFirst) {
    pInfo->ExtFileName[0] = 0;
    SITE site;
    status = eReadSite(t, portCode, &site);
    if (status != BP_OK) return eAfter(t, status);
    if (!site.bEntriesInside) return eAfter(t, BP_ERR_OVERRUN);
    // The walk covers the site's service entries of 6 bytes each: 4 services at 2000 end at 2024.
    c = {site.entries, site.entries + 6 * static_cast<UINT32>(site.services), site.entries};
  } else if (c.uFirstHandle < t.SiteDataTab.BeginOfTabAddr || c.uEndHandle > t.SiteDataTab.EndOfTabAddr ||
             c.uNextHandle < c.uFirstHandle || c.uNextHandle > c.uEndHandle) {
    return eAfter(t, BP_ERR_OUTSIDE_TABLE);
  }
  bool bNamed = false;
  for (UINT32 e = c.uNextHandle; static_cast<U64>(e) + 6 <= c.uEndHandle; e += 6) {
    READER r(t.ChartId, e);
    const SINT item = static_cast<SINT>(r.Word());
    const UINT32 offset = r.Long();
    SINT tableId = 0;
    bool found = false;
    status = eTableOfItem(t, item, &tableId, &found);
    if (status != BP_OK) return eAfter(t, status);
    if (!found || tableId != BP_TAB_EXTERNAL_FILE_NAMES) continue;
    // After the first name the loop goes on just to learn whether another follows; if so, the
    // context stops on that entry and the next call begins with it.
    if (bNamed) {
      c.uNextHandle = e;
      return eAfter(t, BP_REM_MORE);
    }
    status = bp_GetExtFileName(&t, offset, pInfo->ExtFileName, TRUE);
    if (status != BP_OK) return eAfter(t, status);
    bNamed = true;
  }
  // With the handle at the end, the next call's loop makes no pass and reports no more.
  c.uNextHandle = c.uEndHandle;
  if (bNamed) return eAfter(t, BP_OK);
  return eAfter(t, bFirst ? BP_REM_NO_SERVICES : BP_REM_NO_MORE);
}
