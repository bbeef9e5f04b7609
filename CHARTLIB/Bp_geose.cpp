// Queries of the geographic index: the sites in a Mercator rectangle, the
// sites nearest to a position (by rhumb-line or planar distance, of every
// site or of those that offer a service), and whether sites offer a service.
#include "bp_private.h"

using namespace bp;

namespace {

// Starting distances of the empty candidate slots. A site has to be strictly nearer than this to
// be listed, so each constant must be in the unit of its search: miles here, squared metres for
// the planar one.
constexpr double kRhumbStart = 10800.0;              // nautical miles
constexpr double kPlanarStart = 1606133867560000.0;  // 40,076,600 squared
constexpr S64 kHalfTurn = NV_MAX_X;

bool bGeoLoaded(const BPTABLE &t) { return bPresent(t.GeoIndTab) && bPresent(t.SiteDataTab); }

struct GEO {
  SLONG x = 0, y = 0;
  UINT32 site = 0;  // site record offset
};

// i counts from 0 while u32Record counts from 1, hence the + 1. The 12 bytes are x, y and the site
// offset; the casts give the coordinates their sign back.
GEO sGeo(const BPTABLE &t, SINT i) {
  READER r(t.ChartId, u32Record(t.GeoIndTab, i + 1));
  UCHAR b[12];
  r.Block(b, 12);
  GEO g;
  g.x = static_cast<SLONG>(u32At(b));
  g.y = static_cast<SLONG>(u32At(b + 4));
  g.site = u32At(b + 8);
  return g;
}

// Reads just the leading x of a record, which is all the range search compares.
SLONG slX(const BPTABLE &t, SINT i) {
  READER r(t.ChartId, u32Record(t.GeoIndTab, i + 1));
  return r.SLong();
}

// Squared planar distance in Mercator metres, the short way round the world.
double dPlanar(SLONG tx, SLONG ty, SLONG sx, SLONG sy) {
  // Widened before subtracting, since two coordinates of opposite sign can differ by more than 32
  // bits hold.
  S64 dx = static_cast<S64>(tx) - sx;
  const bool bOpposite = (tx < 0 && sx > 0) || (tx > 0 && sx < 0);
  // More than half a turn apart, the points are closer across the 180th meridian, so the rest of
  // the full turn counts. The sign of dx is lost here, which does no harm because it is squared.
  if (bOpposite && (dx < 0 ? -dx : dx) > kHalfTurn) dx = NV_TURN_X - (dx < 0 ? -dx : dx);
  const S64 dy = static_cast<S64>(ty) - sy;
  return static_cast<double>(dx) * static_cast<double>(dx) + static_cast<double>(dy) * static_cast<double>(dy);
}

// The slots stay sorted by ascending distance; a slot not yet filled holds the starting distance
// and code 0.
struct CANDIDATE {
  double distance;
  SLONG code;
};

// The nearest sites that pass the query's test: both filters, or (bService)
// the qualifier filter and the service.
ERRORCODE eClosest(const BPTABLE &t, SLONG x, SLONG y, bool bPlanar, bool bService, SINT kind, SINT service,
                   SLONG *pList, SINT max) {
  // pList needs room for max + 1 values: the count stands in pList[0] and the codes follow,
  // nearest first.
  if (pList == nullptr || max < 1) return BP_ERR_ARGUMENT;
  pList[0] = 0;
  if (!bGeoLoaded(t)) return BP_REM_NOT_LOADED;
  ERRORCODE status = eBefore(t);
  if (status != BP_OK) return status;
  SKIPPED skipped(t, "the search of the nearest sites");
  // The candidates live on the stack: a larger max than it holds is served
  // as many as it holds.
  const SINT wanted = max > BP_MAX_CANDIDATES ? BP_MAX_CANDIDATES : max;
  CANDIDATE candidates[BP_MAX_CANDIDATES];
  for (SINT k = 0; k < wanted; ++k) candidates[k] = {bPlanar ? kPlanarStart : kRhumbStart, 0};
  SINT inserted = 0;
  const POINT target = {x, y};
  for (SINT i = 0; i < t.GeoIndTab.nrecords; ++i) {
    const GEO g = sGeo(t, i);
    SITE site;
    bool pass = false;
    status = eReadSiteAt(t, g.site, &site);
    if (status == BP_OK) {
      if (!bService) {
        status = eFilter(t, site, true, &pass);
      } else if (!site.bQualifierValid) {
        status = BP_ERR_QUALIFIER;
      } else if (bQualifierPasses(t, site.qualifier)) {
        bool found = false;
        status = eOffers(t, site, kind, service, &found);
        pass = found;
      }
    }
    // BP_ERR_OVERRUN comes from eOffers, for a site whose service entries reach past the table.
    // Such a site is passed over and counted, whereas an unknown qualifier ends the whole search.
    if (status == BP_ERR_OUTSIDE_TABLE || status == BP_ERR_OVERRUN) {
      skipped.Count();
      continue;
    }
    if (status != BP_OK) return eAfter(t, status);
    if (!pass) continue;
    double distance = 0.0;
    if (bPlanar) {
      distance = dPlanar(x, y, g.x, g.y);
    } else {
      const POINT at = {g.x, g.y};
      status = bp_LinearDistance(&target, &at, &distance);
      if (bFailed(status)) return eAfter(t, status);
    }
    // Insertion into the sorted slots. Equal distances step past each other, so the site met first
    // in the index stays ahead: with 5, 9, 12 held, a new 9 goes to slot 2 and the 12 drops out.
    SINT k = 0;
    while (k < wanted && !(candidates[k].distance > distance)) ++k;
    if (k == wanted) continue;
    for (SINT m = wanted - 1; m > k; --m) candidates[m] = candidates[m - 1];
    candidates[k] = {distance, site.portCode};
    ++inserted;
  }
  if (inserted == 0) return eAfter(t, BP_REM_NO_SITE);
  // inserted also counts sites that were pushed out again later, so it can exceed the slots: 7
  // insertions into 3 slots give a list of 3.
  pList[0] = inserted < wanted ? inserted : wanted;
  for (SINT k = 0; k < pList[0]; ++k) pList[k + 1] = candidates[k].code;
  return eAfter(t, max > BP_MAX_CANDIDATES ? BP_REM_MORE : BP_OK);
}

// left greater than right means an area across the 180th meridian. With left 100 and right -100, x
// = 150 and x = -150 are inside and x = 0 is outside.
bool bInX(SLONG x, SLONG left, SLONG right) {
  return left <= right ? x >= left && x <= right : x >= left || x <= right;
}

// The geographic records whose x lies in the area: the first and the last.
bool bXRange(const BPTABLE &t, SLONG left, SLONG right, SINT *pFirst, SINT *pLast) {
  // Relies on the index being sorted by ascending x. The binary search stops at any record inside
  // the area, and the range is then widened from there in both directions.
  const SINT n = t.GeoIndTab.nrecords;
  if (n == 0) return false;
  if (right < left) {
    // Across the 180th meridian the sites lie at both ends of the index: the
    // whole index is listed, each x tested on the way.
    if (slX(t, n - 1) < left && slX(t, 0) > right) return false;
    *pFirst = 0;
    *pLast = n - 1;
    return true;
  }
  SINT low = 0, high = n - 1, match = -1;
  while (low <= high) {
    const SINT mid = low + (high - low + 1) / 2;
    const SLONG x = slX(t, mid);
    if (x > right) {
      high = mid - 1;
    } else if (x < left) {
      low = mid + 1;
    } else {
      match = mid;
      break;
    }
  }
  if (match < 0) return false;
  SINT first = match, last = match;
  while (first > 0 && slX(t, first - 1) >= left) --first;
  while (last < n - 1 && slX(t, last + 1) <= right) ++last;
  *pFirst = first;
  *pLast = last;
  return true;
}

}  // namespace

// Pages through an area. A restart stores the file addresses of the first and last candidate
// record in pRange; each full page moves pRange[0] on, and the caller passes the same pRange back
// with bRestart off to continue.
ERRORCODE bp_GetPortCodesByArea(const BPTABLE *pTable, const SLONG *pArea, BOOL bRestart, UINT32 *pRange, SLONG *pList,
                                SINT max) {
  if (pTable == nullptr || pArea == nullptr || pRange == nullptr || pList == nullptr || max < 1) {
    return BP_ERR_ARGUMENT;
  }
  const BPTABLE &t = *pTable;
  pList[0] = 0;
  if (!bGeoLoaded(t)) return BP_REM_NOT_LOADED;
  ERRORCODE status = eBefore(t);
  if (status != BP_OK) return status;
  const SLONG left = pArea[0], bottom = pArea[1], right = pArea[2], top = pArea[3];
  if (bRestart) {
    SINT first = 0, last = 0;
    if (!bXRange(t, left, right, &first, &last)) return eAfter(t, BP_REM_NO_X_RANGE);
    pRange[0] = u32Record(t.GeoIndTab, first + 1);
    pRange[1] = u32Record(t.GeoIndTab, last + 1);
  }
  SINT first = 0, last = 0;
  // pRange comes from the caller, so both addresses must fall on a record boundary. The last must
  // be a real record, but the first may be one past the end: that is where a page filled by the
  // final record leaves it, and the next call then finds nothing.
  if (!bIndexOfAddress(t.GeoIndTab, pRange[0], &first) || !bIndexOfAddress(t.GeoIndTab, pRange[1], &last) ||
      last >= t.GeoIndTab.nrecords) {
    return eAfter(t, BP_ERR_OUTSIDE_TABLE);
  }
  SKIPPED skipped(t, "the search of an area");
  SINT count = 0;
  for (SINT i = first; i <= last; ++i) {
    const GEO g = sGeo(t, i);
    // The range bounds x alone, so y is tested here. x is tested again because a range across the
    // 180th meridian covers the whole index.
    if (g.y < bottom || g.y > top || !bInX(g.x, left, right)) continue;
    SITE site;
    bool pass = false;
    status = eReadSiteAt(t, g.site, &site);
    if (status == BP_OK) status = eFilter(t, site, true, &pass);
    if (status == BP_ERR_OUTSIDE_TABLE) {
      skipped.Count();
      continue;
    }
    if (status != BP_OK) return eAfter(t, status);
    if (!pass) continue;
    pList[++count] = site.portCode;
    pList[0] = count;
    if (count == max) {
      // The next record is i + 1 counted from 0, which is i + 2 for u32Record.
      pRange[0] = u32Record(t.GeoIndTab, i + 2);
      return eAfter(t, BP_REM_MORE);
    }
  }
  return eAfter(t, count == 0 ? BP_REM_NONE_IN_AREA : BP_OK);
}

ERRORCODE bp_GetClosestPortCodes(const BPTABLE *pTable, SLONG x, SLONG y, SLONG *pList, SINT max) {
  if (pTable == nullptr) return BP_ERR_ARGUMENT;
  return eClosest(*pTable, x, y, false, false, 0, 0, pList, max);
}

// Ranks by squared distance on the Mercator plane, without the course and degree conversions.
// Mercator stretches distances away from the equator, so the order can differ from that of
// bp_GetClosestPortCodes.
ERRORCODE bp_SmartGetClosestPortCodes(const BPTABLE *pTable, SLONG x, SLONG y, SLONG *pList, SINT max) {
  if (pTable == nullptr) return BP_ERR_ARGUMENT;
  return eClosest(*pTable, x, y, true, false, 0, 0, pList, max);
}

ERRORCODE bp_GetPortCodesByService(const BPTABLE *pTable, SLONG x, SLONG y, SINT kind, SINT service, SLONG *pList,
                                   SINT max) {
  if (pTable == nullptr) return BP_ERR_ARGUMENT;
  return eClosest(*pTable, x, y, false, true, kind, service, pList, max);
}

ERRORCODE bp_SmartGetPortCodesByService(const BPTABLE *pTable, SLONG x, SLONG y, SINT kind, SINT service, SLONG *pList,
                                        SINT max) {
  if (pTable == nullptr) return BP_ERR_ARGUMENT;
  return eClosest(*pTable, x, y, true, true, kind, service, pList, max);
}

// Stops at the first site that offers the service. The qualifier filter applies, the site type
// does not.
ERRORCODE bp_CheckSitesForService(const BPTABLE *pTable, SINT kind, SINT service) {
  if (pTable == nullptr) return BP_ERR_ARGUMENT;
  const BPTABLE &t = *pTable;
  if (!bPresent(t.SiteDataTab)) return BP_REM_NOT_LOADED;
  ERRORCODE status = eBefore(t);
  if (status != BP_OK) return status;
  SKIPPED skipped(t, "the search of a service");
  for (SINT code = 1; code <= t.SiteDataTab.nrecords; ++code) {
    SITE site;
    bool found = false;
    status = eReadSite(t, code, &site);
    // Each step runs only while status is still BP_OK, so the checks below see the first error,
    // whichever step raised it.
    if (status == BP_OK && !site.bQualifierValid) status = BP_ERR_QUALIFIER;
    if (status == BP_OK && !bQualifierPasses(t, site.qualifier)) continue;
    if (status == BP_OK) status = eOffers(t, site, kind, service, &found);
    if (status == BP_ERR_OUTSIDE_TABLE || status == BP_ERR_OVERRUN) {
      skipped.Count();
      continue;
    }
    if (status != BP_OK) return eAfter(t, status);
    if (found) return eAfter(t, BP_OK);
  }
  return eAfter(t, BP_REM_NO_SITE);
}

// The course is worked out on the Mercator points, the distance on the same points in degrees
// along that course. If an earlier step fails, the distance stays 0.
ERRORCODE bp_LinearDistance(const POINT *pFrom, const POINT *pTo, DOUBLE *pDistance) {
  if (pDistance == nullptr) return BP_ERR_ARGUMENT;
  *pDistance = 0.0;
  if (pFrom == nullptr || pTo == nullptr) return BP_ERR_ARGUMENT;
  DOUBLE course = 0.0;
  ERRORCODE status = nv_RouteAngle(pFrom, pTo, &course);
  if (bFailed(status)) return status;
  POSITION from{}, to{};
  status = nv_MeterToDegr(pFrom, &from);
  if (bFailed(status)) return status;
  status = nv_MeterToDegr(pTo, &to);
  if (bFailed(status)) return status;
  return nv_CalcDistance(&from, &to, course, pDistance);
}

namespace {

ERRORCODE eSupport(const BPTABLE *pTable, UINT32 siteAddress, SINT kind, SINT service, BOOL *pFound) {
  if (pTable == nullptr || pFound == nullptr) return BP_ERR_ARGUMENT;
  *pFound = FALSE;
  const BPTABLE &t = *pTable;
  if (!bPresent(t.SiteDataTab)) return BP_ERR_NO_TABLE;
  ERRORCODE status = eBefore(t);
  if (status != BP_OK) return status;
  SITE site;
  bool found = false;
  // The caller gives a file address but eReadSiteAt expects an offset from the table's start. An
  // address below the start is refused first, as the unsigned subtraction would wrap to a huge
  // offset. No filter is applied to the site.
  status = siteAddress < t.SiteDataTab.BeginOfTabAddr
               ? BP_ERR_OUTSIDE_TABLE
               : eReadSiteAt(t, siteAddress - t.SiteDataTab.BeginOfTabAddr, &site);
  if (status == BP_OK) status = eOffers(t, site, kind, service, &found);
  if (status == BP_OK) *pFound = found ? TRUE : FALSE;
  return eAfter(t, status);
}

}  // namespace

ERRORCODE bp_PortSupportItem(const BPTABLE *pTable, UINT32 siteAddress, SINT itemId, BOOL *pFound) {
  return eSupport(pTable, siteAddress, BP_KIND_ITEM, itemId, pFound);
}

ERRORCODE bp_PortSupportGroup(const BPTABLE *pTable, UINT32 siteAddress, SINT group, BOOL *pFound) {
  return eSupport(pTable, siteAddress, BP_KIND_GROUP, group, pFound);
}
