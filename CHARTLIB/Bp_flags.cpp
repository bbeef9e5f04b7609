// The site filters of a port table (qualifier and site type), the name walk
// they decide, and the questions about one site that the filters answer.
#include "bp_private.h"

using namespace bp;

namespace {

bool bIndexLoaded(const BPTABLE &t) { return bPresent(t.NameIndTab) && bPresent(t.SiteDataTab); }

// Recomputes a walk for the table's filters; the walk changes only when the
// searches succeed.
ERRORCODE eRecompute(const BPTABLE &t, WALKINFOTABLE *pWalk) {
  WALKINFOTABLE w = *pWalk;
  const ERRORCODE status = eComputeWalk(t, &w);
  if (status == BP_OK) *pWalk = w;
  return status;
}

// A site and its main port: the status of bp_GetMainPort.
ERRORCODE eMainPortOf(const BPTABLE &t, SINT portCode, SINT *pMain) {
  *pMain = 0;
  if (!bIndexLoaded(t)) return BP_ERR_NO_TABLE;
  SITE site;
  ERRORCODE status = eReadSite(t, portCode, &site);
  // The main port is looked up before the qualifier is judged, so a caller still gets its code
  // along with BP_ERR_QUALIFIER or BP_REM_FILTERED.
  if (status == BP_OK) status = eMainPort(t, site, pMain);
  if (status != BP_OK) return status;
  if (!site.bQualifierValid) return BP_ERR_QUALIFIER;
  if (!bQualifierPasses(t, site.qualifier)) return BP_REM_FILTERED;
  return *pMain == 0 ? BP_REM_NO_MAIN_PORT : BP_OK;
}

}  // namespace

// Both filters go into the table before the walk is computed, because the passing test reads them
// from there. If the caller gives a walk, it takes the result and the table's own walk keeps its
// old values; after a failed search the caller's walk is left at zero.
ERRORCODE bp_SetSiteFilters(BPTABLE *pTable, SITE_QUALIFIER qualifier, SITE_TYPE type, WALKINFOTABLE *pWalk) {
  if (pTable == nullptr) return BP_ERR_ARGUMENT;
  if (!bIndexLoaded(*pTable)) return BP_REM_NOT_LOADED;
  ERRORCODE status = eBefore(*pTable);
  if (status != BP_OK) return status;
  pTable->SiteQual = qualifier;
  pTable->SiteType = type;
  if (pWalk != nullptr) *pWalk = {0, 0, 0, 0};
  status = eRecompute(*pTable, pWalk != nullptr ? pWalk : &pTable->WalkNameInd);
  return eAfter(*pTable, status);
}

ERRORCODE bp_SetFilterQualifier(BPTABLE *pTable, SITE_QUALIFIER qualifier) {
  if (pTable == nullptr) return BP_ERR_ARGUMENT;
  if (!bIndexLoaded(*pTable)) return BP_REM_NOT_LOADED;
  ERRORCODE status = eBefore(*pTable);
  if (status != BP_OK) return status;
  pTable->SiteQual = qualifier;
  // Cleared first because eRecompute writes nothing on failure: the walk must not keep indices
  // found under the previous qualifier. SiteType stays in force for the new walk.
  pTable->WalkNameInd = {0, 0, 0, 0};
  status = eRecompute(*pTable, &pTable->WalkNameInd);
  return eAfter(*pTable, status);
}

ERRORCODE bp_GetSiteQualifier(const BPTABLE *pTable, SINT portCode, SITE_QUALIFIER *pQualifier) {
  if (pTable == nullptr || pQualifier == nullptr) return BP_ERR_ARGUMENT;
  ERRORCODE status = eBefore(*pTable);
  if (status != BP_OK) return status;
  SITE site;
  status = eReadSite(*pTable, portCode, &site);
  // The qualifier is handed out even when the site is filtered out or its code is unknown; in the
  // second case it is VOID_QUALIFIER. A site that cannot be read leaves it untouched.
  if (status == BP_OK) {
    *pQualifier = site.qualifier;
    if (!site.bQualifierValid) {
      status = BP_ERR_QUALIFIER;
    } else if (!bQualifierPasses(*pTable, site.qualifier)) {
      status = BP_REM_FILTERED;
    }
  }
  return eAfter(*pTable, status);
}

ERRORCODE bp_SelectSiteByType(const BPTABLE *pTable, SINT portCode, SINT *pSelected) {
  if (pTable == nullptr || pSelected == nullptr) return BP_ERR_ARGUMENT;
  ERRORCODE status = eBefore(*pTable);
  if (status != BP_OK) return status;
  SINT main = 0;
  status = eMainPortOf(*pTable, portCode, &main);
  // A site without a main port comes back with BP_REM_NO_MAIN_PORT and main at 0, which is the
  // very case PRIMARY_SITES selects, so the test is for failure and not for BP_OK. On failure
  // pSelected is not written.
  if (!bFailed(status)) {
    switch (pTable->SiteType) {
      case ALL_SITES:
        *pSelected = 1;
        break;
      case PRIMARY_SITES:
        *pSelected = main == 0 ? 1 : 0;
        break;
      default:
        *pSelected = main != 0 ? 1 : 0;
        break;
    }
  }
  return eAfter(*pTable, status);
}

ERRORCODE bp_GetMainPort(const BPTABLE *pTable, SINT portCode, SINT *pMainPortCode) {
  if (pTable == nullptr || pMainPortCode == nullptr) return BP_ERR_ARGUMENT;
  ERRORCODE status = eBefore(*pTable);
  if (status != BP_OK) return status;
  status = eMainPortOf(*pTable, portCode, pMainPortCode);
  return eAfter(*pTable, status);
}

ERRORCODE bp_GetPortsNumber(const BPTABLE *pTable, SINT *pCount) {
  if (pTable == nullptr || pCount == nullptr) return BP_ERR_ARGUMENT;
  *pCount = 0;
  if (!bIndexLoaded(*pTable)) return BP_REM_NOT_LOADED;
  ERRORCODE status = eBefore(*pTable);
  if (status != BP_OK) return status;
  SKIPPED skipped(*pTable, "the count of sites");
  for (SINT code = 1; code <= pTable->SiteDataTab.nrecords; ++code) {
    SITE site;
    bool pass = false;
    status = eReadSite(*pTable, code, &site);
    if (status == BP_OK) status = eFilter(*pTable, site, true, &pass);
    // A record pointing outside its table costs the count that one site. An unknown qualifier code
    // instead ends it with BP_ERR_QUALIFIER, leaving in pCount the sites counted so far.
    if (status == BP_ERR_OUTSIDE_TABLE) {
      skipped.Count();
      continue;
    }
    if (status != BP_OK) return eAfter(*pTable, status);
    if (pass) ++*pCount;
  }
  return eAfter(*pTable, BP_OK);
}
