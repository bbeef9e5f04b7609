// A site's service tree in the caller's node array: every service item of the
// site under the chain of groups the catalogue puts it in, each group once.
#include "bp_private.h"
#include "LSVC/l_utils.h"

using namespace bp;

namespace {

void vClear(PORTSERV *pNode, SINT type, SINT code) { *pNode = {code, type, nullptr, nullptr}; }

// The group node g already in the tree below the root.
PORTSERV *psFindGroup(PORTSERV *pRoot, SINT g) {
  for (PORTSERV *p = pRoot->Children; p != nullptr; p = p->Brothers) {
    PORTSERV *pFound = bp_VisitTree(p, BP_KIND_GROUP, g);
    if (pFound != nullptr) return pFound;
  }
  return nullptr;
}

ERRORCODE eList(const PORTSERV *pFirst, SLONG *pList, SINT max) {
  pList[0] = 0;
  const PORTSERV *p = pFirst;
  for (; p != nullptr && pList[0] < max; p = p->Brothers) {
    pList[1 + 2 * pList[0]] = p->ServType;
    pList[2 + 2 * pList[0]] = p->ServCode;
    ++pList[0];
  }
  return p != nullptr ? BP_REM_LIST_FULL : BP_OK;
}

}  // namespace

PORTSERV *bp_VisitTree(PORTSERV *pFirst, SINT kind, SINT number) {
  for (PORTSERV *p = pFirst; p != nullptr; p = p->Brothers) {
    if (p->ServType == kind && p->ServCode == number) return p;
    PORTSERV *pFound = bp_VisitTree(p->Children, kind, number);
    if (pFound != nullptr) return pFound;
  }
  return nullptr;
}

SINT bp_CreateItemPath(const BPTABLE *pTable, PORTSERV *pRoot, PORTSERV **ppNext, SINT item, SINT *pUsed,
                       SINT nodeCount) {
  if (pTable == nullptr || pRoot == nullptr || ppNext == nullptr || *ppNext == nullptr || pUsed == nullptr ||
      *pUsed >= nodeCount) {
    return 0;
  }
  PORTSERV *pNext = *ppNext;
  SINT used = *pUsed;
  PORTSERV *pChain = pNext++;
  vClear(pChain, BP_KIND_ITEM, item);
  ++used;
  SINT g = 0;
  if (!bParent(*pTable, BP_KIND_ITEM, item, &g)) g = 0;
  // A chain longer than the group table loops: it ends as if at the top.
  for (SINT steps = 0; g != 0 && steps <= pTable->GroupTab.nrecords; ++steps) {
    // A group already in the tree takes the chain even when the array is
    // full: the chain's nodes are all placed.
    PORTSERV *pGroup = psFindGroup(pRoot, g);
    if (pGroup != nullptr) {
      pChain->Brothers = pGroup->Children;
      pGroup->Children = pChain;
      *ppNext = pNext;
      *pUsed = used;
      return 1;
    }
    // The nodes of this chain are abandoned: next and used stay as they were.
    if (used >= nodeCount) return 0;
    PORTSERV *pNode = pNext++;
    vClear(pNode, BP_KIND_GROUP, g);
    pNode->Children = pChain;
    pChain = pNode;
    ++used;
    if (!bParent(*pTable, BP_KIND_GROUP, g, &g)) g = 0;
  }
  pChain->Brothers = pRoot->Children;
  pRoot->Children = pChain;
  *ppNext = pNext;
  *pUsed = used;
  return 1;
}

ERRORCODE bp_GetPortBPServices(const BPTABLE *pTable, SINT portCode, PORTSERV *pNodes, SINT nodeCount) {
  if (pTable == nullptr || pNodes == nullptr || nodeCount < 1) return BP_ERR_ARGUMENT;
  const BPTABLE &t = *pTable;
  vClear(pNodes, BP_KIND_GROUP, 0);
  if (!bPresent(t.SiteDataTab) || !bPresent(t.ItemTab) || !bPresent(t.GroupTab)) return BP_ERR_NO_TABLE;
  ERRORCODE status = eBefore(t);
  if (status != BP_OK) return status;
  SITE site;
  status = eReadSite(t, portCode, &site);
  if (status != BP_OK) return eAfter(t, status);
  if (!site.bEntriesInside) return eAfter(t, BP_ERR_OVERRUN);
  if (site.services == 0) return eAfter(t, BP_REM_NO_SERVICES);
  PORTSERV *pNext = pNodes + 1;
  SINT used = 1;
  bool bFailure = false;
  U32 outside = 0;
  READER r(t.ChartId, site.entries);
  for (U32 e = 0; e < site.services; ++e) {
    const SINT item = static_cast<SINT>(r.Word());
    r.Skip(4);
    // An item the full array leaves out is reported like one whose chain
    // did not fit: the tree lacks it either way.
    if (used >= nodeCount) {
      bFailure = true;
      continue;
    }
    if (item < 1 || item > t.ItemTab.nrecords) {
      ++outside;
      continue;
    }
    if (bp_CreateItemPath(&t, pNodes, &pNext, item, &used, nodeCount) == 0) bFailure = true;
  }
  if (outside != 0) {
    log_me("port table of chart %d: site %d lists %u services outside the item table; left out",
           static_cast<int>(t.ChartId), static_cast<int>(portCode), static_cast<unsigned>(outside));
  }
  if (bFailure) return eAfter(t, BP_REM_LIST_FULL);
  if (!site.bQualifierValid) return eAfter(t, BP_ERR_QUALIFIER);
  return eAfter(t, bQualifierPasses(t, site.qualifier) ? BP_OK : BP_REM_FILTERED);
}

ERRORCODE bp_GetPortPrincipalServices(const PORTSERV *pRoot, SLONG *pList, SINT max) {
  if (pRoot == nullptr || pList == nullptr || max < 0) return BP_ERR_ARGUMENT;
  pList[0] = 0;
  if (pRoot->Children == nullptr) return BP_REM_NO_PRINCIPAL;
  return eList(pRoot->Children, pList, max);
}

ERRORCODE bp_GetPortSubServices(const PORTSERV *pRoot, SINT kind, SINT number, SLONG *pList, SINT max) {
  if (pRoot == nullptr || pList == nullptr) return BP_ERR_ARGUMENT;
  pList[0] = 0;
  if (pRoot->Children == nullptr) return BP_REM_NO_PRINCIPAL;
  // The walk hands out nodes of the caller's own array.
  const PORTSERV *pNode = bp_VisitTree(const_cast<PORTSERV *>(pRoot->Children), kind, number);
  if (pNode == nullptr || pNode->Children == nullptr) return BP_REM_NO_PRINCIPAL;
  if (max <= 0) return BP_REM_LIST_FULL;
  return eList(pNode->Children, pList, max);
}
