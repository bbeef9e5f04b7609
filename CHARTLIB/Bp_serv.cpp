// What the port database tells about one site (name, position, icon
// position, services, range) and its catalogue of services: the items and
// groups with their icons and texts in the selected language and icon set.
#include <cmath>

#include "bp_private.h"

using namespace bp;

namespace {

// A site's status after its result was filled: the qualifier filter decides.
ERRORCODE eSiteStatus(const BPTABLE &t, const SITE &site) {
  // An unusable qualifier is an error, a qualifier the filter refuses is a remark. The callers ask
  // for this after they have written their result, so a filtered site still delivers its name,
  // position or count together with BP_REM_FILTERED.
  if (!site.bQualifierValid) return BP_ERR_QUALIFIER;
  return bQualifierPasses(t, site.qualifier) ? BP_OK : BP_REM_FILTERED;
}

// The site's position from its geographic record.
ERRORCODE ePosition(const BPTABLE &t, const SITE &site, POINT *pPosition) {
  if (!bPresent(t.GeoIndTab)) return BP_ERR_NO_TABLE;
  // Records are numbered from 1, so 0 stands for an offset that matches no record and has to be
  // caught before an address is computed from it.
  const SINT k = nRecordOfOffset(t.GeoIndTab, site.geoOffset);
  if (k == 0) return BP_ERR_OUTSIDE_TABLE;
  READER r(t.ChartId, u32Record(t.GeoIndTab, k));
  pPosition->x = r.SLong();
  pPosition->y = r.SLong();
  return BP_OK;
}

// Gives null for a kind that is neither item nor group. eCatalogueWord turns that into a remark,
// while eDown dereferences the result at once, so its callers must pass one of the two known
// kinds.
const INFOTABLE *psCatalogue(const BPTABLE &t, SINT kind) {
  if (kind == BP_KIND_ITEM) return &t.ItemTab;
  if (kind == BP_KIND_GROUP) return &t.GroupTab;
  return nullptr;
}

// Word w (0 icon code, 1 token code, 2 parent) of an item's or group's record.
ERRORCODE eCatalogueWord(const BPTABLE &t, SINT kind, SINT number, SINT word, SINT *pValue) {
  if (pValue == nullptr) return BP_ERR_ARGUMENT;
  const INFOTABLE *pTab = psCatalogue(t, kind);
  if (pTab == nullptr) return BP_REM_UNSUPPORTED;
  if (!bPresent(*pTab)) return BP_ERR_NO_TABLE;
  // Must come before the address is computed: a number outside 1 to nrecords would give an address
  // outside the catalogue.
  if (number < 1 || number > pTab->nrecords) return BP_REM_NUMBER_RANGE;
  // Words are two bytes wide, so word 2, the parent, starts at byte 4 of the record.
  READER r(t.ChartId, u32Record(*pTab, number) + 2 * static_cast<UINT32>(word));
  *pValue = static_cast<SINT>(r.Word());
  return BP_OK;
}

// Copies icon record k of the selected icon table.
ERRORCODE eIcon(const BPTABLE &t, SINT k, BP_ICON *pIcon) {
  const INFOTABLE &icons = t.IconDataTab;
  if (k < 1 || k > icons.nrecords) return BP_ERR_OUTSIDE_TABLE;
  // A record is a two-byte icon id followed by the image data: a recordsize of 130 leaves 128 data
  // bytes. A recordsize below 2 wraps to a huge unsigned length, which the next test refuses.
  const UINT32 length = static_cast<UINT32>(icons.recordsize) - 2;
  if (length > static_cast<UINT32>(BP_MAX_ICON_BYTES)) return BP_ERR_OVERRUN;
  CHART_CONTEXT c = {t.ChartId, u32Record(icons, k)};
  pIcon->ulIconId = static_cast<UINT32>(ch_ReadWord(&c)) & 0xFFFFu;
  pIcon->ulDataLength = length;
  // The id word has to be read first, since the same context then stands at the start of the data.
  if (length > 0) ch_ReadBlock(&c, length, pIcon->ucData);
  return BP_OK;
}

// Appends (kind, number) for every entry of the kind whose parent is the
// group, until the list holds max pairs.
ERRORCODE eDown(const BPTABLE &t, SINT kind, SINT group, SLONG *pList, SINT max) {
  // pList[0] is the running count of pairs, both input and output. The caller sets it to 0 for a
  // new list or leaves it as it is to append to an earlier result.
  if (pList == nullptr || max < 0 || pList[0] < 0) return BP_ERR_ARGUMENT;
  const INFOTABLE &tab = *psCatalogue(t, kind);
  if (!bPresent(tab)) return BP_ERR_NO_TABLE;
  const ERRORCODE status = eBefore(t);
  if (status != BP_OK) return status;
  for (SINT k = 1; k <= tab.nrecords && pList[0] < max; ++k) {
    SINT parent = 0;
    // An entry whose parent cannot be read is passed over and does not end the search.
    if (!bParent(t, kind, k, &parent) || parent != group) continue;
    // Pairs start at element 1: with two pairs stored, the third goes into elements 5 and 6. The
    // array therefore needs room for 1 + 2 * max elements.
    SLONG *pPair = pList + 1 + 2 * pList[0];
    pPair[0] = kind;
    pPair[1] = k;
    ++pList[0];
  }
  // A list that is exactly full also gets the remark, even if no further entry would have matched:
  // three matches with max 3 return BP_REM_LIST_FULL.
  return eAfter(t, pList[0] >= max ? BP_REM_LIST_FULL : BP_OK);
}

// The groups and then the items below a group (0: the top level).
ERRORCODE eAllBelow(const BPTABLE &t, SINT group, SLONG *pList, SINT max, ERRORCODE empty) {
  if (pList == nullptr || max < 0) return BP_ERR_ARGUMENT;
  // eDown appends, so the count has to start at 0 here. The second call then puts the items behind
  // the groups.
  pList[0] = 0;
  if (!bPresent(t.ItemTab) || !bPresent(t.GroupTab)) return BP_ERR_NO_TABLE;
  ERRORCODE status = eDown(t, BP_KIND_GROUP, group, pList, max);
  // If the groups have already filled the list, the status is no longer BP_OK and the items are
  // not searched.
  if (status == BP_OK) status = eDown(t, BP_KIND_ITEM, group, pList, max);
  if (bFailed(status)) return status;
  // The remark for an empty list is the caller's choice, as a group without services and a
  // catalogue without a top level are told apart.
  return pList[0] == 0 ? empty : status;
}

}  // namespace

// The name is reached in two steps: the site's name offset selects a record of the name index, and
// that record holds the offset of the text from the start of the same table. The buffer is emptied
// before any table is looked at, so an early error leaves an empty string.
ERRORCODE bp_GetPortName(const BPTABLE *pTable, SINT portCode, char *pcBuffer, SINT size) {
  if (pTable == nullptr || pcBuffer == nullptr || size < 1) return BP_ERR_ARGUMENT;
  const BPTABLE &t = *pTable;
  pcBuffer[0] = 0;
  if (!bPresent(t.SiteDataTab) || !bPresent(t.NameIndTab)) return BP_ERR_NO_TABLE;
  ERRORCODE status = eBefore(t);
  // Once eBefore has succeeded, each return goes through eAfter, which takes the status reached so
  // far and supplies the one returned.
  if (status != BP_OK) return status;
  SITE site;
  status = eReadSite(t, portCode, &site);
  if (status != BP_OK) return eAfter(t, status);
  const SINT k = nRecordOfOffset(t.NameIndTab, site.nameOffset);
  if (k == 0) return eAfter(t, BP_ERR_OUTSIDE_TABLE);
  READER r(t.ChartId, u32Record(t.NameIndTab, k));
  const U64 offset = r.Long();
  // The offset comes from the chart data, so it is tested against the table before it is added to
  // the table's start.
  if (!bInside(t.NameIndTab, offset, 1)) return eAfter(t, BP_ERR_OUTSIDE_TABLE);
  status = eCopyText(t.ChartId, t.NameIndTab.BeginOfTabAddr + static_cast<UINT32>(offset), t.NameIndTab.EndOfTabAddr,
                     pcBuffer, size);
  return eAfter(t, status != BP_OK ? status : eSiteStatus(t, site));
}

namespace {

// The site's position, or (bIcon) its icon's.
ERRORCODE eSitePosition(const BPTABLE *pTable, SINT portCode, POINT *pPosition, bool bIcon) {
  // Shared by bp_GetPortCoord and bp_GetPortIconCoord. The icon's position is the site's own
  // position plus the two displacements in the site record, so both need the geographic table.
  if (pTable == nullptr || pPosition == nullptr) return BP_ERR_ARGUMENT;
  const BPTABLE &t = *pTable;
  if (!bPresent(t.SiteDataTab) || !bPresent(t.GeoIndTab)) return BP_ERR_NO_TABLE;
  ERRORCODE status = eBefore(t);
  if (status != BP_OK) return status;
  SITE site;
  status = eReadSite(t, portCode, &site);
  if (status == BP_OK) status = ePosition(t, site, pPosition);
  if (status == BP_OK && bIcon) {
    // In the width of the position: a site at the edge of the plane keeps
    // its wrapped value rather than overflowing.
    pPosition->x = static_cast<S32>(static_cast<U32>(pPosition->x) + static_cast<U32>(site.iconDx));
    // An iconDy of -20 becomes 4294967276 as an unsigned number; added to a y of 1000 it wraps
    // round to 980, the intended sum.
    pPosition->y = static_cast<S32>(static_cast<U32>(pPosition->y) + static_cast<U32>(site.iconDy));
  }
  return eAfter(t, status != BP_OK ? status : eSiteStatus(t, site));
}

}  // namespace

ERRORCODE bp_GetPortCoord(const BPTABLE *pTable, SINT portCode, POINT *pPosition) {
  return eSitePosition(pTable, portCode, pPosition, false);
}

ERRORCODE bp_GetPortIconCoord(const BPTABLE *pTable, SINT portCode, POINT *pPosition) {
  return eSitePosition(pTable, portCode, pPosition, true);
}

ERRORCODE bp_GetPortNumItems(const BPTABLE *pTable, SINT portCode, SINT *pCount) {
  if (pTable == nullptr || pCount == nullptr) return BP_ERR_ARGUMENT;
  const BPTABLE &t = *pTable;
  if (!bPresent(t.SiteDataTab)) return BP_ERR_NO_TABLE;
  ERRORCODE status = eBefore(t);
  if (status != BP_OK) return status;
  SITE site;
  status = eReadSite(t, portCode, &site);
  // The count is written when the site could be read, also for a site the filter then refuses; on
  // a failed read *pCount keeps its old value.
  if (status == BP_OK) *pCount = site.services;
  return eAfter(t, status != BP_OK ? status : eSiteStatus(t, site));
}

// With bAll nonzero the sites refused by the qualifier filter count too. The result is 0.0 if no
// site that counts has a range.
ERRORCODE bp_GetMaxSiteRange(const BPTABLE *pTable, DOUBLE *pRange, BOOL bAll) {
  if (pTable == nullptr || pRange == nullptr) return BP_ERR_ARGUMENT;
  const BPTABLE &t = *pTable;
  *pRange = 0.0;
  if (!bPresent(t.SiteDataTab)) return BP_ERR_NO_TABLE;
  ERRORCODE status = eBefore(t);
  if (status != BP_OK) return status;
  // Sites that cannot be read are counted here and passed over, so one bad record does not spoil
  // the result for the others.
  SKIPPED skipped(t, "the largest site range");
  SINT largest = 0;
  for (SINT code = 1; code <= t.SiteDataTab.nrecords; ++code) {
    SITE site;
    if (eReadSite(t, code, &site) != BP_OK) {
      skipped.Count();
      continue;
    }
    // Unlike an unreadable record, an invalid qualifier ends the whole search, with *pRange still
    // at 0.0.
    if (!site.bQualifierValid) return eAfter(t, BP_ERR_QUALIFIER);
    // The range code is the low five bits of the flags, 0 to 31, where 0 means the site has no
    // range.
    const SINT r = site.flags & 0x1F;
    if (r == 0 || (!bAll && !bQualifierPasses(t, site.qualifier))) continue;
    if (r > largest) largest = r;
  }
  // Each step of the code doubles the range: code 4 gives 1.0, code 7 gives 8.0 and code 1 gives
  // 0.125. That is why comparing the codes in the loop is enough to find the largest range.
  if (largest > 0) *pRange = std::ldexp(1.0, largest - 4);
  return eAfter(t, BP_OK);
}

ERRORCODE bp_GetMaxIconsRange(const BPTABLE *pTable, DOUBLE *pRange) { return bp_GetMaxSiteRange(pTable, pRange, 0); }

ERRORCODE bp_GetIconCode(const BPTABLE *pTable, SINT kind, SINT number, SINT *pCode) {
  if (pTable == nullptr) return BP_ERR_ARGUMENT;
  return eCatalogueWord(*pTable, kind, number, 0, pCode);
}

ERRORCODE bp_GetTokenCode(const BPTABLE *pTable, SINT kind, SINT number, SINT *pCode) {
  if (pTable == nullptr) return BP_ERR_ARGUMENT;
  return eCatalogueWord(*pTable, kind, number, 1, pCode);
}

ERRORCODE bp_GetToken(const BPTABLE *pTable, SINT kind, SINT number, char *pcBuffer, SINT size) {
  if (pTable == nullptr || pcBuffer == nullptr || size < 1) return BP_ERR_ARGUMENT;
  const BPTABLE &t = *pTable;
  pcBuffer[0] = 0;
  if (!bPresent(t.ItemTab) || !bPresent(t.GroupTab) || !bPresent(t.TokenTab)) return BP_ERR_NO_TABLE;
  ERRORCODE status = eBefore(t);
  if (status != BP_OK) return status;
  SINT token = 0;
  // The catalogue record yields a text number, which eTextById then looks up in the token table. A
  // failed first step leaves the buffer empty.
  status = eCatalogueWord(t, kind, number, 1, &token);
  if (status == BP_OK) status = eTextById(t, t.TokenTab, token, pcBuffer, size);
  return eAfter(t, status);
}

// Takes the text number directly and so needs no catalogue table, in contrast to bp_GetToken.
ERRORCODE bp_GetTokenStringById(const BPTABLE *pTable, SINT textNumber, char *pcBuffer, SINT size) {
  if (pTable == nullptr || pcBuffer == nullptr || size < 1) return BP_ERR_ARGUMENT;
  pcBuffer[0] = 0;
  if (!bPresent(pTable->TokenTab)) return BP_ERR_NO_TABLE;
  ERRORCODE status = eBefore(*pTable);
  if (status != BP_OK) return status;
  status = eTextById(*pTable, pTable->TokenTab, textNumber, pcBuffer, size);
  return eAfter(*pTable, status);
}

ERRORCODE bp_GetIcon(const BPTABLE *pTable, SINT kind, SINT number, BP_ICON *pIcon) {
  if (pTable == nullptr || pIcon == nullptr) return BP_ERR_ARGUMENT;
  const BPTABLE &t = *pTable;
  // Both catalogues must be present, although the kind decides which one of them is read.
  if (!bPresent(t.ItemTab) || !bPresent(t.GroupTab) || !bPresent(t.IconDataTab)) return BP_ERR_NO_TABLE;
  ERRORCODE status = eBefore(t);
  if (status != BP_OK) return status;
  SINT icon = 0;
  // The icon code is a record number in the icon table, whereas bp_GetStandardIcon searches for
  // the id stored inside the records.
  status = eCatalogueWord(t, kind, number, 0, &icon);
  if (status == BP_OK) status = eIcon(t, icon, pIcon);
  return eAfter(t, status);
}

ERRORCODE bp_GetStandardIcon(const BPTABLE *pTable, SINT iconId, BP_ICON *pIcon) {
  if (pTable == nullptr || pIcon == nullptr) return BP_ERR_ARGUMENT;
  const BPTABLE &t = *pTable;
  if (!bPresent(t.IconDataTab)) return BP_ERR_NO_TABLE;
  ERRORCODE status = eBefore(t);
  if (status != BP_OK) return status;
  // Stands if the search below ends without a match. The first record with the wanted id wins.
  status = BP_REM_NO_ICON;
  for (SINT k = 1; k <= t.IconDataTab.nrecords; ++k) {
    READER r(t.ChartId, u32Record(t.IconDataTab, k));
    if (static_cast<SINT>(r.Word()) == iconId) {
      status = eIcon(t, k, pIcon);
      break;
    }
  }
  return eAfter(t, status);
}

// Appends to what the list already holds, so pList[0] must be set before the call, to 0 for a new
// list.
ERRORCODE bp_GetItemsDown(const BPTABLE *pTable, SINT group, SLONG *pList, SINT max) {
  if (pTable == nullptr) return BP_ERR_ARGUMENT;
  return eDown(*pTable, BP_KIND_ITEM, group, pList, max);
}

ERRORCODE bp_GetGroupsDown(const BPTABLE *pTable, SINT group, SLONG *pList, SINT max) {
  if (pTable == nullptr) return BP_ERR_ARGUMENT;
  return eDown(*pTable, BP_KIND_GROUP, group, pList, max);
}

// Group 0 is the parent of the top-level entries. The list is appended to, whereas
// bp_GetAllPrincipalServices starts it afresh.
ERRORCODE bp_GetPrincipalItems(const BPTABLE *pTable, SLONG *pList, SINT max) {
  return bp_GetItemsDown(pTable, 0, pList, max);
}

ERRORCODE bp_GetPrincipalGroups(const BPTABLE *pTable, SLONG *pList, SINT max) {
  return bp_GetGroupsDown(pTable, 0, pList, max);
}

// The list is restarted and filled with the groups and then the items directly below the group;
// deeper levels need further calls with the groups found.
ERRORCODE bp_GetAllSubServices(const BPTABLE *pTable, SINT reserved, SINT group, SLONG *pList, SINT max) {
  if (pTable == nullptr) return BP_ERR_ARGUMENT;
  if (reserved != 0) return BP_REM_UNSUPPORTED;
  return eAllBelow(*pTable, group, pList, max, BP_REM_NO_SUB_SERVICES);
}

ERRORCODE bp_GetAllPrincipalServices(const BPTABLE *pTable, SLONG *pList, SINT max) {
  if (pTable == nullptr) return BP_ERR_ARGUMENT;
  return eAllBelow(*pTable, 0, pList, max, BP_REM_NO_PRINCIPAL);
}
