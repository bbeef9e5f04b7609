// Reading navigation records from export files and the PC link. Every record
// comes from outside the unit: its length must match what its type and
// version allow, and its index and counts must fit the tables, before any of
// it is used.
#include <algorithm>
#include <cstring>

#include "LSVC/l_utils.h"
#include "nav/t_nav_data_records.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/u_nav.h"
#include "runtime/h_memory.h"

namespace {

// Icon 31 of older waypoint records named the autopilot's hold-position point
// when the name began with "HX"; the current icon list has another icon there.
constexpr U8 OLD_HOLDFIX_ICON = 31;

// A record is taken when all three fields match one entry exactly. nBodyLength leaves out the 8
// header bytes, so the sizeof of a body type can stand in the tables directly.
struct ACCEPTED_RECORD {
  U8 u8Type;
  U8 u8Version;
  S32 nBodyLength;
};
// The layouts taken from files and from the link alike. Version 2 waypoints share the current body
// and differ in one icon's meaning, while version 2 tracks have a layout of their own and must be
// converted.
constexpr ACCEPTED_RECORD s_aAccepted[] = {
    {NAV_FILE_TRACK, 2, sizeof(TRACK_V2)},
    {NAV_FILE_TRACK, NAV_FILE_VERSION, sizeof(TRACK)},
    {NAV_FILE_WAYPOINT, NAV_FILE_VERSION, sizeof(WAYPOINT)},
    {NAV_FILE_WAYPOINT, 2, sizeof(WAYPOINT)},
    {NAV_FILE_ROUTE, NAV_FILE_VERSION, sizeof(ROUTE)},
    {NAV_FILE_WAKELINE, NAV_FILE_WAKELINE_VERSION, sizeof(WAKELINE)},
};

// The PC link also carries the first track layout and the older routes.
constexpr ACCEPTED_RECORD s_aAcceptedLink[] = {
    {NAV_FILE_TRACK, 1, sizeof(TRACK_V1)},
    {NAV_FILE_ROUTE, 1, sizeof(ROUTE_V1)},
    {NAV_FILE_ROUTE, 2, sizeof(ROUTE_V1)},
};

template <size_t N>
bool bInTable(const ACCEPTED_RECORD (&a)[N], U8 u8Type, U8 u8Version, S32 nBodyLength) {
  return std::any_of(a, a + N, [&](const ACCEPTED_RECORD &r) {
    return r.u8Type == u8Type && r.u8Version == u8Version && r.nBodyLength == nBodyLength;
  });
}

// Type and version are single bytes and stay put; the three 16-bit fields after them (size, index,
// reserved) are swapped in place. A second call undoes the first, so each header must pass here
// once per direction.
void vHeaderToHost(NAV_DATA_STRUCTURE_HEADER *pHeader) {
  auto *p = reinterpret_cast<U8 *>(pHeader);
  for (int i = 2; i < 8; i += 2) std::swap(p[i], p[i + 1]);
}

// Gives the length of the whole file, not of what is left, and puts the position back so that the
// caller's next read still starts at the body. A failure gives -1, which T_NAV_DATA_nBodyLength
// turns into a refused length.
long lFileLength(FILE *pFile) {
  const long lHere = std::ftell(pFile);
  if (lHere < 0 || std::fseek(pFile, 0, SEEK_END) != 0) return -1;
  const long lEnd = std::ftell(pFile);
  if (std::fseek(pFile, lHere, SEEK_SET) != 0) return -1;
  return lEnd;
}

// The older ring's oldest entry and count must lie within it.
template <typename OLD_TRACK, U32 RING>
bool bOldTrackInRange(const OLD_TRACK *pSource) {
  // The count may be one more than the ring holds; vOldToTrack then copies RING pairs and keeps
  // the count as it is.
  if (pSource->u16FirstDelta < RING && pSource->u16Count <= RING + 1) return true;
  log_me("navigation record: track of %u points from entry %u does not fit its ring of %u", pSource->u16Count,
         pSource->u16FirstDelta, RING);
  return false;
}

// Unrolls the older ring so that its oldest pair lands at entry 0, which is why u16FirstDelta
// becomes 0. With a ring of 4, first entry 3 and count 5, the pairs are read from 3, 0, 1, 2 and
// written to 0 to 3. The older pairs carry no depth, so it is set to 0. The bounding corners are
// rebuilt by adding up the deltas from ptFirst. pTrack is cleared first and must not overlap
// pSource.
template <typename OLD_TRACK, U32 RING>
void vOldToTrack(const OLD_TRACK *pSource, TRACK *pTrack) {
  std::memset(pTrack, 0, sizeof *pTrack);
  TRACK_HEADER &h = pTrack->sHeader;
  h.u16Count = pSource->u16Count;
  h.u16FirstDelta = 0;
  h.u32DateTime = pSource->u32DateTime;
  h.ptFirst = pSource->ptFirst;
  h.ptLast = pSource->ptLast;
  std::memcpy(h.sName, pSource->sName, NAV_TRACK_NAME_LEN);
  h.ptLowerLeft = h.ptUpperRight = pSource->ptFirst;
  POINT pt = pSource->ptFirst;
  const U32 u32Pairs = std::min<U32>(pSource->u16Count, RING);
  U32 u32From = pSource->u16FirstDelta < RING ? pSource->u16FirstDelta : 0;
  for (U32 i = 0; i < u32Pairs; ++i) {
    const TRACK_DELTA_PAIR d = pSource->aDelta[u32From];
    u32From = u32From + 1 < RING ? u32From + 1 : 0;
    pTrack->aDelta[i] = TRACK_DELTA_DEPTH_TRIPLE{d.x, d.y, 0};
    pt = POINT{U_NAV_TWR_nWrapX(static_cast<S64>(pt.x) + d.x), U_NAV_TWR_nClampY(static_cast<S64>(pt.y) + d.y)};
    h.ptLowerLeft = POINT{std::min(h.ptLowerLeft.x, pt.x), std::min(h.ptLowerLeft.y, pt.y)};
    h.ptUpperRight = POINT{std::max(h.ptUpperRight.x, pt.x), std::max(h.ptUpperRight.y, pt.y)};
  }
}

// Older tracks (count, first entry, date, first and last point, a ring of
// pairs, the name) from their big-endian form; the pairs at array positions
// 0 to count - 1 are the converted ones.
void vOldTrackToHost(U8 *p, U32 u32Ring) {
  auto swap = [](U8 *q, size_t n) { std::reverse(q, q + n); };
  swap(p, 2);
  swap(p + 2, 2);
  for (int i = 0; i < 5; ++i) swap(p + 4 + 4 * i, 4);
  // The count is read low byte first from the bytes just swapped, which takes a little-endian host
  // for granted. It has not been range-checked yet, so the cap keeps the swaps inside the ring. A
  // count of 3 swaps six 16-bit values, at offsets 24 to 34.
  const U32 u32Pairs = std::min<U32>(static_cast<U32>(p[0] | (p[1] << 8)), u32Ring);
  for (U32 i = 0; i < 2 * u32Pairs; ++i) swap(p + 24 + 2 * i, 2);
}

// Swaps the count word, the date and then the waypoint numbers from offset 8. The count is the low
// 30 bits of its word, hence the 0x3F mask on the top byte; the cap holds the loop within the
// older array, as the count is checked later, in T_NAV_DATA_nConvertRecord.
void vOldRouteToHost(U8 *p) {
  auto swap = [](U8 *q, size_t n) { std::reverse(q, q + n); };
  swap(p, 4);
  swap(p + 4, 4);
  const U32 u32Ids =
      std::min<U32>(static_cast<U32>(p[0] | (p[1] << 8) | (p[2] << 16) | ((p[3] & 0x3F) << 24)), NAV_ROUTE_V1_POINTS);
  for (U32 i = 0; i < u32Ids; ++i) swap(p + 8 + 2 * i, 2);
}

// Returns false in every case, so it can stand behind || in a check: it logs when the condition
// before it fails and makes the whole check fail.
bool bRefuse(const char *pcWhy, const NAV_DATA_STRUCTURE_HEADER *pHeader, U32 u32Value) {
  log_me("navigation record of type %u at index %u refused: %s %u", pHeader->u8Type, pHeader->u16Index, pcWhy,
         u32Value);
  return false;
}

}  // namespace

// Works in place on a header with its body directly behind it. The body helper is told the type
// but not the version, so the record is expected in the current layout, as
// T_NAV_DATA_nConvertRecord leaves it.
void T_NAV_DATA_vHostToBigEndian(U8 *pu8Record) {
  if (pu8Record == nullptr) return;
  auto *pHeader = reinterpret_cast<NAV_DATA_STRUCTURE_HEADER *>(pu8Record);
  T_NAV_DATA_vGNDHostToBigEndian(pHeader->u8Type, pu8Record + NAV_DATA_HEADER_SIZE);
  vHeaderToHost(pHeader);  // the swap is the same both ways
}

// Expects the header in host order. The size field counts the header too: 48 gives a body of 40,
// while 1 to 7 give -1, which matches no table entry. Size 0 means the length comes from the file,
// so such a record must fill its file alone.
S32 T_NAV_DATA_nBodyLength(const NAV_DATA_STRUCTURE_HEADER *pHeader, long lFileLength) {
  if (pHeader->u16Size != 0) return pHeader->u16Size >= NAV_DATA_HEADER_SIZE ? pHeader->u16Size - 8 : -1;
  if (lFileLength < static_cast<long>(NAV_DATA_HEADER_SIZE) || lFileLength > 0x7FFFFFFF) return -1;
  return static_cast<S32>(lFileLength - NAV_DATA_HEADER_SIZE);
}

// Looks in the first table alone: version 1 tracks and the older routes are accepted over the PC
// link but not from a file.
BOOLEAN T_NAV_DATA_bAcceptedRecord(U8 u8Type, U8 u8Version, S32 nBodyLength) {
  return bInTable(s_aAccepted, u8Type, u8Version, nBodyLength) ? TRUE : FALSE;
}

// Needs a header in host order and a body already in the current layout, at least as long as its
// type. Indexes must lie below the table size, while counts may equal their maximum. The && chains
// stop at the first failure, so one reason is logged.
BOOLEAN T_NAV_DATA_bRecordInRange(const NAV_DATA_STRUCTURE_HEADER *pHeader, const U8 *pu8Body) {
  const U16 u16Index = pHeader->u16Index;
  bool bOk = true;
  switch (pHeader->u8Type) {
    case NAV_FILE_WAYPOINT:
      bOk = u16Index < NAV_WAYPOINT_SLOTS || bRefuse("slot", pHeader, u16Index);
      break;
    case NAV_FILE_ROUTE: {
      ROUTE r;
      std::memcpy(&r, pu8Body, sizeof r);
      bOk = (u16Index < NAV_ROUTE_SLOTS || bRefuse("index", pHeader, u16Index)) &&
            (r.nCount <= NAV_ROUTE_POINTS || bRefuse("point count", pHeader, r.nCount));
      break;
    }
    case NAV_FILE_TRACK: {
      TRACK_HEADER h;
      std::memcpy(&h, pu8Body, sizeof h);
      bOk = (u16Index < NAV_TRACK_SLOTS || bRefuse("slot", pHeader, u16Index)) &&
            (h.u16Count <= NAV_TRACK_POINTS_MAX || bRefuse("point count", pHeader, h.u16Count)) &&
            (h.u16FirstDelta < NAV_TRACK_RING || bRefuse("first entry", pHeader, h.u16FirstDelta));
      break;
    }
    case NAV_FILE_WAKELINE: {
      WAKELINE_HEADER h;
      std::memcpy(&h, pu8Body, sizeof h);
      bOk = (u16Index < NAV_WAKELINE_SLOTS || bRefuse("slot", pHeader, u16Index)) &&
            (h.nCount <= NAV_WAKELINE_POINTS || bRefuse("point count", pHeader, h.nCount));
      break;
    }
    default:
      bOk = bRefuse("type", pHeader, pHeader->u8Type);
  }
  return bOk ? TRUE : FALSE;
}

// Both conditions must hold: "HX1" with icon 31 is changed, another name with icon 31 is not. Call
// it for version 2 records only, because in current ones icon 31 is a different, valid choice.
void T_NAV_DATA_vRepairHoldfixIcon(WAYPOINT *pWaypoint) {
  if (pWaypoint->u8Icon == OLD_HOLDFIX_ICON && std::strncmp(pWaypoint->sName, "HX", 2) == 0)
    pWaypoint->u8Icon = KORVEL_HOLDFIX_ICON;
}

void vConvertV2ToV3Track(const TRACK_V2 *pSource, TRACK *pTrack) {
  vOldToTrack<TRACK_V2, NAV_TRACK_V2_RING>(pSource, pTrack);
}
void vConvertV1ToV3Track(const TRACK_V1 *pSource, TRACK *pTrack) {
  vOldToTrack<TRACK_V1, NAV_TRACK_V1_RING>(pSource, pTrack);
}

// The caller has read the header, still big-endian, and left the file at the body. On success the
// body returned is in host order and the current layout, and the caller must free it with
// H_MEMORY_vFree. Every refusal after the null checks also frees what was allocated.
void *T_NAV_DATA_pvReadItem(FILE *pFile, NAV_DATA_STRUCTURE_HEADER *pHeader) {
  if (pFile == nullptr || pHeader == nullptr) return nullptr;
  // The checks use a swapped copy because T_NAV_DATA_vBigEndianToHost further down must get
  // pHeader still in file order.
  NAV_DATA_STRUCTURE_HEADER tHost = *pHeader;
  vHeaderToHost(&tHost);
  const S32 nLength = T_NAV_DATA_nBodyLength(&tHost, tHost.u16Size == 0 ? lFileLength(pFile) : 0);
  // This comes before the allocation, so a length of -1 or an arbitrary size from the file never
  // reaches H_MEMORY_pvMalloc.
  if (T_NAV_DATA_bAcceptedRecord(tHost.u8Type, tHost.u8Version, nLength) == FALSE) {
    log_me("navigation record of type %u version %u and %d bytes not accepted", tHost.u8Type, tHost.u8Version, nLength);
    *pHeader = tHost;
    return nullptr;
  }
  auto *pu8Body = static_cast<U8 *>(H_MEMORY_pvMalloc(static_cast<U32>(nLength)));
  if (std::fread(pu8Body, 1, static_cast<size_t>(nLength), pFile) != static_cast<size_t>(nLength)) {
    log_me("navigation record of type %u at index %u read short", tHost.u8Type, tHost.u16Index);
    H_MEMORY_vFree(pu8Body);
    *pHeader = tHost;
    return nullptr;
  }
  if (tHost.u8Type == NAV_FILE_TRACK && tHost.u8Version == 2) {
    // The current reader of record bodies knows no older layout.
    *pHeader = tHost;
    vOldTrackToHost(pu8Body, NAV_TRACK_V2_RING);
  } else {
    T_NAV_DATA_vBigEndianToHost(pHeader, pu8Body);
  }
  if (pHeader->u8Type == NAV_FILE_TRACK && pHeader->u8Version == 2) {
    const auto *pOld = reinterpret_cast<const TRACK_V2 *>(pu8Body);
    auto *pTrack = static_cast<TRACK *>(
        bOldTrackInRange<TRACK_V2, NAV_TRACK_V2_RING>(pOld) ? H_MEMORY_pvMalloc(sizeof(TRACK)) : nullptr);
    if (pTrack != nullptr) vConvertV2ToV3Track(pOld, pTrack);
    // pOld points into this buffer, so it can be freed only once the conversion is done.
    H_MEMORY_vFree(pu8Body);
    if (pTrack == nullptr) return nullptr;
    pu8Body = reinterpret_cast<U8 *>(pTrack);
    pHeader->u8Version = NAV_FILE_VERSION;
  } else if (pHeader->u8Type == NAV_FILE_WAYPOINT && pHeader->u8Version == 2) {
    T_NAV_DATA_vRepairHoldfixIcon(reinterpret_cast<WAYPOINT *>(pu8Body));
    pHeader->u8Version = NAV_FILE_VERSION;
  }
  if (T_NAV_DATA_bRecordInRange(pHeader, pu8Body) == FALSE) {
    H_MEMORY_vFree(pu8Body);
    return nullptr;
  }
  return pu8Body;
}

// Changes byte order in place but not the layout: older records keep their version, and
// T_NAV_DATA_nConvertRecord must follow to convert them and check index and counts. After FALSE
// the header may already be swapped, so the buffer should be dropped.
BOOLEAN T_NAV_DATA_bRecordToHost(U8 *pu8Record, U32 u32Length) {
  if (pu8Record == nullptr || u32Length < NAV_DATA_HEADER_SIZE) return FALSE;
  auto *pHeader = reinterpret_cast<NAV_DATA_STRUCTURE_HEADER *>(pu8Record);
  vHeaderToHost(pHeader);
  const S32 nBody = static_cast<S32>(u32Length - NAV_DATA_HEADER_SIZE);
  U8 *pu8Body = pu8Record + NAV_DATA_HEADER_SIZE;
  const U8 u8Type = pHeader->u8Type, u8Version = pHeader->u8Version;
  if (!bInTable(s_aAccepted, u8Type, u8Version, nBody) && !bInTable(s_aAcceptedLink, u8Type, u8Version, nBody)) {
    log_me("PC link: record of type %u version %u and %d bytes not accepted", u8Type, u8Version, nBody);
    return FALSE;
  }
  if (u8Type == NAV_FILE_ROUTE && u8Version != NAV_FILE_VERSION) {
    vOldRouteToHost(pu8Body);
    return TRUE;
  }
  if (u8Type == NAV_FILE_TRACK && u8Version != NAV_FILE_VERSION) {
    vOldTrackToHost(pu8Body, u8Version == 1 ? NAV_TRACK_V1_RING : NAV_TRACK_V2_RING);
    return TRUE;
  }
  T_NAV_DATA_vGNDBigEndianToHost(u8Version, u8Type, pu8Body);
  return TRUE;
}

// Takes a record in host order and returns its new size, 0 for a track, or -1 when refused.
// Callers must therefore test for less than 0, as vStore does. The destination must have room for
// the largest current body and may be partly written on refusal.
S32 T_NAV_DATA_nConvertRecord(NAV_DATA_STRUCTURE_HEADER *pDestHeader, U8 *pu8DestBody, const U8 *pu8Source,
                              S32 nSourceLength) {
  NAV_DATA_STRUCTURE_HEADER tSource;
  if (nSourceLength < static_cast<S32>(NAV_DATA_HEADER_SIZE)) return -1;
  std::memcpy(&tSource, pu8Source, sizeof tSource);
  const U8 *pu8Body = pu8Source + NAV_DATA_HEADER_SIZE;
  const S32 nBody = nSourceLength - static_cast<S32>(NAV_DATA_HEADER_SIZE);
  *pDestHeader = NAV_DATA_STRUCTURE_HEADER{tSource.u8Type, 0, 0, tSource.u16Index, tSource.u16Reserved};
  if (!bInTable(s_aAccepted, tSource.u8Type, tSource.u8Version, nBody) &&
      !bInTable(s_aAcceptedLink, tSource.u8Type, tSource.u8Version, nBody)) {
    log_me("navigation record of type %u version %u and %d bytes not accepted", tSource.u8Type, tSource.u8Version,
           nBody);
    return -1;
  }
  pDestHeader->u8Version = NAV_FILE_VERSION;
  switch (tSource.u8Type) {
    case NAV_FILE_WAYPOINT:
      std::memcpy(pu8DestBody, pu8Body, sizeof(WAYPOINT));
      if (tSource.u8Version == 2) T_NAV_DATA_vRepairHoldfixIcon(reinterpret_cast<WAYPOINT *>(pu8DestBody));
      pDestHeader->u16Size = NAV_DATA_WAYPOINT_RECORD_SIZE;
      break;
    case NAV_FILE_ROUTE:
      if (tSource.u8Version == NAV_FILE_VERSION) {
        std::memcpy(pu8DestBody, pu8Body, sizeof(ROUTE));
      } else {
        ROUTE_V1 tOld;
        std::memcpy(&tOld, pu8Body, sizeof tOld);
        // The closing range check knows only NAV_ROUTE_POINTS, so the older layout's own limit has
        // to be checked here.
        if (tOld.nCount > NAV_ROUTE_V1_POINTS) {
          bRefuse("point count", pDestHeader, tOld.nCount);
          return -1;
        }
        auto *pRoute = reinterpret_cast<ROUTE *>(pu8DestBody);
        pRoute->nCount = tOld.nCount;
        pRoute->u32DateTime = tOld.u32DateTime;
        std::memcpy(pRoute->sName, tOld.sName, NAV_ROUTE_NAME_LEN);
        // The entries past the older array are zeroed explicitly because vReplaceStore uses one
        // destination buffer for all records, and numbers from the previous one would otherwise
        // remain.
        for (U32 i = 0; i < NAV_ROUTE_POINTS; ++i)
          pRoute->anWaypoint[i] = i < NAV_ROUTE_V1_POINTS ? tOld.anWaypoint[i] : U16{0};
      }
      pDestHeader->u16Size = NAV_DATA_ROUTE_RECORD_SIZE;
      break;
    case NAV_FILE_TRACK:
      if (tSource.u8Version == NAV_FILE_VERSION) {
        std::memcpy(pu8DestBody, pu8Body, sizeof(TRACK));
      } else if (tSource.u8Version == 2) {
        const auto *pOld = reinterpret_cast<const TRACK_V2 *>(pu8Body);
        if (!bOldTrackInRange<TRACK_V2, NAV_TRACK_V2_RING>(pOld)) return -1;
        vConvertV2ToV3Track(pOld, reinterpret_cast<TRACK *>(pu8DestBody));
      } else {
        const auto *pOld = reinterpret_cast<const TRACK_V1 *>(pu8Body);
        if (!bOldTrackInRange<TRACK_V1, NAV_TRACK_V1_RING>(pOld)) return -1;
        vConvertV1ToV3Track(pOld, reinterpret_cast<TRACK *>(pu8DestBody));
      }
      // The size stays 0 for tracks, the mark by which T_NAV_DATA_nBodyLength and the link's
      // nRecordLength recognise a length kept outside the header.
      break;
    case NAV_FILE_WAKELINE:
      std::memcpy(pu8DestBody, pu8Body, sizeof(WAKELINE));
      pDestHeader->u8Version = NAV_FILE_WAKELINE_VERSION;
      pDestHeader->u16Size = NAV_DATA_WAKELINE_RECORD_SIZE;
      break;
    default:
      break;
  }
  return T_NAV_DATA_bRecordInRange(pDestHeader, pu8DestBody) != FALSE ? pDestHeader->u16Size : -1;
}
