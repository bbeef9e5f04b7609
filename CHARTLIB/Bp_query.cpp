// Queries of the name index: the sites whose names begin with a text, the
// same inside a name walk, the pages of the alphabetical walk (of every site
// or of the sites that offer a service), and the secondary ports of a main
// port.
#include <cstring>

#include "bp_private.h"
#include "CHARTLIB/ut_utils.h"

using namespace bp;

namespace {

constexpr SINT kMaxText = 50;

bool bIndexLoaded(const BPTABLE &t) { return bPresent(t.NameIndTab) && bPresent(t.SiteDataTab); }

// The file address of name record i (0-based).
UINT32 u32NameAddress(const BPTABLE &t, SINT i) { return u32Record(t.NameIndTab, i + 1); }

// A caller's name range (the whole index on a restart) as record indices.
bool bNameRange(const BPTABLE &t, UINT32 *pRange, BOOL bRestart, SINT *pFirst, SINT *pEnd) {
  if (bRestart) {
    pRange[0] = u32NameAddress(t, 0);
    pRange[1] = u32NameAddress(t, t.NameIndTab.nrecords);
  }
  return bIndexOfAddress(t.NameIndTab, pRange[0], pFirst) && bIndexOfAddress(t.NameIndTab, pRange[1], pEnd);
}

// The first characters (at most n) of the name of record i; a record whose
// name lies outside the index reads as empty.
void vNameStart(const BPTABLE &t, SINT i, SINT n, char *pcBuffer, SKIPPED &skipped) {
  pcBuffer[0] = 0;
  READER r(t.ChartId, u32NameAddress(t, i));
  const U64 offset = r.Long();
  if (!bInside(t.NameIndTab, offset, 1) ||
      eCopyText(t.ChartId, t.NameIndTab.BeginOfTabAddr + static_cast<UINT32>(offset), t.NameIndTab.EndOfTabAddr,
                pcBuffer, n + 1) != BP_OK) {
    pcBuffer[0] = 0;
    skipped.Count();
  }
}

bool bBegins(const BPTABLE &t, SINT i, const char *pcText, SINT n, SKIPPED &skipped) {
  char name[kMaxText + 1];
  vNameStart(t, i, n, name, skipped);
  return ut_strnicmp(name, pcText, n) == 0;
}

// The run of names in [lo, hi] that begin with the text (letter case aside):
// its first record, or for a backward search its last one.
bool bFindRun(const BPTABLE &t, const char *pcText, SINT n, SINT lo, SINT hi, bool bBackward, SINT *pStart,
              SKIPPED &skipped) {
  if (lo > hi) return false;
  if (n == 0) {
    *pStart = bBackward ? hi : lo;
    return true;
  }
  SINT low = 0, high = hi - lo, match = -1;
  while (low <= high) {
    const SINT mid = low + (high - low + 1) / 2;
    char name[kMaxText + 1];
    vNameStart(t, lo + mid, n, name, skipped);
    const SINT cmp = ut_strnicmp(name, pcText, n);
    if (cmp == 0) {
      match = lo + mid;
      break;
    }
    if (cmp > 0) {
      high = mid - 1;
    } else {
      low = mid + 1;
    }
  }
  if (match < 0) return false;
  // The index is sorted without regard to letter case, so every name that
  // begins with the text, whatever its case, lies in one run around the match.
  if (bBackward) {
    while (match < hi && bBegins(t, match + 1, pcText, n, skipped)) ++match;
  } else {
    while (match > lo && bBegins(t, match - 1, pcText, n, skipped)) --match;
  }
  *pStart = match;
  return true;
}

// A list being filled: forwards at its end, backwards from the end of its
// room towards its start (moved to the front at the end).
class CODE_LIST {
 public:
  CODE_LIST(SLONG *pList, SINT max, bool bBackward) : m_pList(pList), m_max(max), m_bBackward(bBackward) {
    m_pList[0] = 0;
  }
  void Add(SLONG code) {
    m_pList[m_bBackward ? m_max - m_count : m_count + 1] = code;
    ++m_count;
  }
  bool Full() const { return m_count >= m_max; }
  SINT Count() const { return m_count; }
  void Finish() {
    if (m_bBackward && m_count > 0 && m_count < m_max) {
      std::memmove(m_pList + 1, m_pList + 1 + (m_max - m_count), sizeof(SLONG) * static_cast<size_t>(m_count));
    }
    m_pList[0] = m_count;
  }

 private:
  SLONG *m_pList;
  SINT m_max;
  bool m_bBackward;
  SINT m_count = 0;
};

// Collects the passing sites of the names that begin with the text from
// start, forwards up to hi or backwards down to lo. *pCursor: the next record
// the collection would have examined; *pFirst the first record collected
// (-1: none). BP_REM_MORE when the list filled up.
ERRORCODE eCollect(const BPTABLE &t, const char *pcText, SINT n, SINT mode, SINT start, SINT lo, SINT hi,
                   bool bBackward, CODE_LIST &list, SINT *pCursor, SINT *pFirst, SKIPPED &skipped) {
  *pFirst = -1;
  const SINT step = bBackward ? -1 : 1;
  SINT i = start;
  for (; i >= lo && i <= hi; i += step) {
    if (!bBegins(t, i, pcText, n, skipped)) break;
    bool pass = false;
    SITE site;
    const ERRORCODE status = eNamePasses(t, i, &pass, &site, skipped);
    if (status != BP_OK) return status;
    if (pass) {
      if (*pFirst < 0) *pFirst = i;
      list.Add(site.portCode);
      if (list.Full()) {
        *pCursor = i + step;
        return BP_REM_MORE;
      }
    }
    if (mode == 1) {
      i += step;
      break;
    }
  }
  *pCursor = i;
  return BP_OK;
}

SINT nTextLength(const char *pcText) {
  SINT n = 0;
  while (n <= kMaxText && pcText[n] != 0) ++n;
  return n;
}

// The walk before a page or a search in a direction (0 to 3).
ERRORCODE ePrepareWalk(const BPTABLE &t, WALKINFOTABLE *pWalk, SINT direction, SKIPPED &skipped) {
  switch (direction) {
    case BP_WALK_FIRST:
    case BP_WALK_LAST:
      pWalk->NextIdx = pWalk->FirstIdx;
      pWalk->PrevIdx = pWalk->LastIdx;
      return BP_OK;
    case BP_WALK_NEXT:
      return ePrevPassing(t, *pWalk, pWalk->NextIdx, &pWalk->PrevIdx, skipped);
    case BP_WALK_PREVIOUS:
      return eNextPassing(t, *pWalk, pWalk->PrevIdx, &pWalk->NextIdx, skipped);
    default:
      return BP_OK;
  }
}

// One page of the table's name walk, of every passing site or (bService) of
// those that offer the service.
ERRORCODE ePage(BPTABLE &t, SINT direction, bool bService, SINT kind, SINT service, SLONG *pList, SINT max,
                const char *pcWhat) {
  if (pList == nullptr || max < 1) return BP_ERR_ARGUMENT;
  pList[0] = 0;
  if (!bIndexLoaded(t)) return BP_REM_NOT_LOADED;
  if (direction < BP_WALK_FIRST || direction > BP_WALK_PREVIOUS) return BP_OK;
  ERRORCODE status = eBefore(t);
  if (status != BP_OK) return status;
  SKIPPED skipped(t, pcWhat);
  WALKINFOTABLE w = t.WalkNameInd;
  status = ePrepareWalk(t, &w, direction, skipped);
  if (status != BP_OK) return eAfter(t, status);
  const bool bBackward = direction == BP_WALK_LAST || direction == BP_WALK_PREVIOUS;
  CODE_LIST list(pList, max, bBackward);
  const SINT n = t.NameIndTab.nrecords;
  const SINT step = bBackward ? -1 : 1;
  SINT i = bBackward ? w.PrevIdx : w.NextIdx;
  SINT last = i - step;
  for (; i >= 0 && i < n && !list.Full(); i += step) {
    last = i;
    bool pass = false;
    SITE site;
    status = eNamePasses(t, i, &pass, &site, skipped);
    if (status != BP_OK) return eAfter(t, status);
    if (pass && bService) {
      bool found = false;
      if (eOffers(t, site, kind, service, &found) != BP_OK) {
        skipped.Count();
        continue;
      }
      pass = found;
    }
    if (pass) list.Add(site.portCode);
  }
  list.Finish();
  status = bBackward ? ePrevPassing(t, w, last, &w.PrevIdx, skipped) : eNextPassing(t, w, last, &w.NextIdx, skipped);
  if (status != BP_OK) return eAfter(t, status);
  t.WalkNameInd = w;
  return eAfter(t, list.Count() == 0 ? BP_REM_NO_NAME : BP_OK);
}

}  // namespace

ERRORCODE bp_GetPortCodesByName(const BPTABLE *pTable, const char *pcText, SINT mode, UINT32 *pRange, BOOL bRestart,
                                SLONG *pList, SINT max) {
  if (pTable == nullptr || pcText == nullptr || pRange == nullptr || pList == nullptr || max < 1) {
    return BP_ERR_ARGUMENT;
  }
  const BPTABLE &t = *pTable;
  pList[0] = 0;
  if (!bIndexLoaded(t)) return BP_REM_NOT_LOADED;
  ERRORCODE status = eBefore(t);
  if (status != BP_OK) return status;
  SINT first = 0, end = 0;
  if (!bNameRange(t, pRange, bRestart, &first, &end)) return eAfter(t, BP_ERR_OUTSIDE_TABLE);
  const SINT n = nTextLength(pcText);
  if (n > kMaxText) return eAfter(t, BP_REM_NO_NAME);
  SKIPPED skipped(t, "the search by name");
  SINT start = 0;
  if (!bFindRun(t, pcText, n, first, end - 1, false, &start, skipped)) return eAfter(t, BP_REM_NO_NAME);
  CODE_LIST list(pList, max, false);
  SINT cursor = start, collected = -1;
  status = eCollect(t, pcText, n, mode, start, first, end - 1, false, list, &cursor, &collected, skipped);
  list.Finish();
  if (bFailed(status)) return eAfter(t, status);
  pRange[0] = u32NameAddress(t, cursor);
  if (status == BP_REM_MORE) return eAfter(t, status);
  return eAfter(t, list.Count() == 0 ? BP_REM_FILTERED : BP_OK);
}

ERRORCODE bp_GetSiteCodesByName(const BPTABLE *pTable, const char *pcText, SINT mode, WALKINFOTABLE *pWalk,
                                SINT direction, SLONG *pList, SINT max) {
  if (pTable == nullptr || pcText == nullptr || pWalk == nullptr || pList == nullptr || max < 1) {
    return BP_ERR_ARGUMENT;
  }
  const BPTABLE &t = *pTable;
  pList[0] = 0;
  if (!bIndexLoaded(t)) return BP_REM_NOT_LOADED;
  ERRORCODE status = eBefore(t);
  if (status != BP_OK) return status;
  const SINT n = nTextLength(pcText);
  if (n > kMaxText) return eAfter(t, BP_REM_NO_NAME);
  SKIPPED skipped(t, "the search by name in a walk");
  WALKINFOTABLE w = *pWalk;
  status = ePrepareWalk(t, &w, direction, skipped);
  if (status != BP_OK) return eAfter(t, status);
  const bool bBackward = direction == BP_WALK_LAST || direction == BP_WALK_PREVIOUS;
  const SINT records = t.NameIndTab.nrecords;
  SINT lo = bBackward ? 0 : w.NextIdx;
  SINT hi = bBackward ? w.PrevIdx : records - 1;
  if (lo < 0) lo = 0;
  if (hi > records - 1) hi = records - 1;
  SINT start = 0;
  if (!bFindRun(t, pcText, n, lo, hi, bBackward, &start, skipped)) {
    *pWalk = w;
    return eAfter(t, BP_OK);
  }
  CODE_LIST list(pList, max, bBackward);
  SINT cursor = start, collected = -1;
  status = eCollect(t, pcText, n, mode, start, lo, hi, bBackward, list, &cursor, &collected, skipped);
  list.Finish();
  if (bFailed(status)) return eAfter(t, status);
  // The walk goes on where the collection stopped.
  if (!bBackward) {
    status = eNextPassing(t, w, cursor - 1, &w.NextIdx, skipped);
    if (status == BP_OK && direction == BP_WALK_FIRST) {
      status = ePrevPassing(t, w, collected >= 0 ? collected : w.NextIdx, &w.PrevIdx, skipped);
    }
  } else {
    status = ePrevPassing(t, w, cursor + 1, &w.PrevIdx, skipped);
    if (status == BP_OK && direction == BP_WALK_LAST && list.Count() == 0) {
      status = eNextPassing(t, w, w.PrevIdx, &w.NextIdx, skipped);
    }
  }
  if (status == BP_OK) *pWalk = w;
  return eAfter(t, status);
}

ERRORCODE bp_GetSiteCodesByNameIdx(BPTABLE *pTable, SINT direction, SLONG *pList, SINT max) {
  if (pTable == nullptr) return BP_ERR_ARGUMENT;
  return ePage(*pTable, direction, false, 0, 0, pList, max, "the page of names");
}

ERRORCODE bp_GetAllPortCodesByService(BPTABLE *pTable, SINT direction, SINT kind, SINT service, SLONG *pList,
                                      SINT max) {
  if (pTable == nullptr) return BP_ERR_ARGUMENT;
  return ePage(*pTable, direction, true, kind, service, pList, max, "the page of sites by service");
}

ERRORCODE bp_GetSecondaryPortCodesByMainPortCode(const BPTABLE *pTable, SINT mainPortCode, UINT32 *pRange,
                                                 BOOL bRestart, SLONG *pList, SINT max) {
  if (pTable == nullptr || pRange == nullptr || pList == nullptr || max < 1) return BP_ERR_ARGUMENT;
  const BPTABLE &t = *pTable;
  pList[0] = 0;
  if (!bIndexLoaded(t)) return BP_REM_NOT_LOADED;
  ERRORCODE status = eBefore(t);
  if (status != BP_OK) return status;
  SINT first = 0, end = 0;
  if (!bNameRange(t, pRange, bRestart, &first, &end)) return eAfter(t, BP_ERR_OUTSIDE_TABLE);
  SKIPPED skipped(t, "the search of secondary ports");
  CODE_LIST list(pList, max, false);
  for (SINT i = first; i < end; ++i) {
    READER r(t.ChartId, u32NameAddress(t, i) + 4);
    if (r.Long() == 0) continue;
    SITE site;
    SINT main = 0;
    status = eReadSiteAt(t, r.Long(), &site);
    if (status == BP_OK && !site.bQualifierValid) status = BP_ERR_QUALIFIER;
    if (status == BP_OK && !bQualifierPasses(t, site.qualifier)) continue;
    if (status == BP_OK) status = eMainPort(t, site, &main);
    if (status == BP_ERR_OUTSIDE_TABLE) {
      skipped.Count();
      continue;
    }
    if (status != BP_OK) {
      list.Finish();
      return eAfter(t, status);
    }
    if (main != mainPortCode) continue;
    list.Add(site.portCode);
    if (list.Full()) {
      list.Finish();
      pRange[0] = u32NameAddress(t, i + 1);
      return eAfter(t, BP_REM_MORE);
    }
  }
  list.Finish();
  pRange[0] = u32NameAddress(t, end);
  return eAfter(t, list.Count() == 0 ? BP_REM_NO_SITE : BP_OK);
}
