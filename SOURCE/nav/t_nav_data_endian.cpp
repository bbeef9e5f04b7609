// The big-endian forms of the navigation records, as export files, the
// PC-link stream, the linked unit and the store's checksums carry them, and
// the header comparisons of tracks and autopilot tracks.
#include <algorithm>
#include <cstring>

#include "LSVC/l_utils.h"
#include "nav/t_nav_data.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/u_nav_twr.h"

namespace {

// These two values let a caller convert a bare group header or body through vConvert. A group slot
// that arrives as a waypoint record is recognised by its status in vSlot instead.
enum : U32 { TYPE_GROUP_HEADER = 16, TYPE_GROUP_BODY = 17 };

// Reversing bytes twice restores them, so the same helpers serve both directions.
void vSwap(U8 *p, size_t n) { std::reverse(p, p + n); }
void vSwap16(U8 *p, size_t nWords) {
  for (size_t i = 0; i < nWords; ++i) vSwap(p + 2 * i, 2);
}
void vSwap32(U8 *p, size_t nWords) {
  for (size_t i = 0; i < nWords; ++i) vSwap(p + 4 * i, 4);
}

// Assembles the value byte by byte, least significant first, so p needs no alignment. The cast on
// p[3] keeps a top byte of 0x80 or more from shifting into the sign bit of an int.
U32 u32Host32(const U8 *p) {
  return static_cast<U32>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<U32>(p[3]) << 24));
}
U16 u16Host16(const U8 *p) { return static_cast<U16>(p[0] | (p[1] << 8)); }

void vGroupHeader(U8 *p) {
  vSwap16(p + 2, 1);  // depth
  vSwap32(p + 4, 1);  // date
  vSwap16(p + 8, 4);  // parent, reserved, first body, reserved
}
// One word more than the items, because the body also carries the index of the next body.
void vGroupBody(U8 *p) { vSwap16(p + 2, 1 + NAV_GROUP_BODY_ITEMS); }

// The status sits in the low six bits of the first byte. A single byte reads the same in either
// order, so the kind of slot can be told before anything is swapped. A free slot is left as it is.
void vSlot(U8 *p) {
  switch (p[0] & 0x3F) {
    case WAYPOINT_STATUS_FREE:
      return;
    case GROUP_STATUS_HEADER:
      vGroupHeader(p);
      return;
    case GROUP_STATUS_BODY:
      vGroupBody(p);
      return;
    default:
      vSwap16(p + 2, 1);
      vSwap32(p + 4, 3);  // date, x, y
  }
}

// Routes, tracks and autopilot tracks convert only their entries in use; the
// count is read in host order (before the swap one way, after it the other).
void vRoute(U8 *p, bool bToHost) {
  // The mask drops the two top bits, which are not part of the count: 0x80000005 gives 5 points.
  // The limit keeps a damaged count from swapping past the end of the array.
  if (bToHost) vSwap32(p, 1);
  const U32 u32Count = std::min<U32>(u32Host32(p) & 0x3FFFFFFF, NAV_ROUTE_POINTS);
  if (!bToHost) vSwap32(p, 1);
  vSwap32(p + 4, 1);
  vSwap16(p + offsetof(ROUTE, anWaypoint), u32Count);
}

void vTrack(U8 *p, bool bToHost) {
  if (bToHost) vSwap16(p, 1);
  const U32 u32Count = std::min<U32>(u16Host16(p), NAV_TRACK_RING);
  if (!bToHost) vSwap16(p, 1);
  vSwap16(p + 2, 1);
  // Nine words are one date and four points of two coordinates each, bytes 4 to 39.
  vSwap32(p + 4, 9);  // date and the four points
  // Each delta is three 16-bit values, so a track of 10 deltas swaps 30 words.
  vSwap16(p + offsetof(TRACK, aDelta), 3 * u32Count);
}

void vWakeline(U8 *p, bool bToHost) {
  if (bToHost) vSwap32(p, 1);
  const U32 u32Count = std::min<U32>(u32Host32(p), NAV_WAKELINE_POINTS);
  if (!bToHost) vSwap32(p, 1);
  vSwap32(p + 4, 1);
  vSwap32(p + offsetof(WAKELINE_HEADER, u32TotalLengthFt), 5);
  vSwap32(p + offsetof(WAKELINE_HEADER, ptLowerLeft), 4);
  // The identifier is reversed as one 8-byte value; swapping it as two 32-bit words would leave
  // its halves exchanged.
  vSwap(p + offsetof(WAKELINE_HEADER, u64UID), 8);
  vSwap32(p + offsetof(WAKELINE_HEADER, u32LastModifiedTimeNDate), 1);
  // On the way out these three words are cleared, not swapped, so the record carries zeros for
  // them. The body is changed in place, so a caller that still needs the values must pass a copy.
  if (!bToHost) {
    std::memset(p + offsetof(WAKELINE_HEADER, u32ClosestTP), 0, 12);
  } else {
    vSwap32(p + offsetof(WAKELINE_HEADER, u32ClosestTP), 3);
  }
  vSwap32(p + offsetof(WAKELINE, aTrackPoints), 2 * u32Count);
}

// Converts in place. A null body or an unlisted type is left alone without any report.
void vConvert(U32 u32Type, U8 *p, bool bToHost) {
  if (p == nullptr) return;
  switch (u32Type) {
    case NAV_FILE_TRACK:
      vTrack(p, bToHost);
      break;
    case NAV_FILE_WAYPOINT:
      vSlot(p);
      break;
    case NAV_FILE_ROUTE:
      vRoute(p, bToHost);
      break;
    case NAV_FILE_WAKELINE:
      vWakeline(p, bToHost);
      break;
    case TYPE_GROUP_HEADER:
      vGroupHeader(p);
      break;
    case TYPE_GROUP_BODY:
      vGroupBody(p);
      break;
    default:
      break;
  }
}

bool bSamePoint(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

}  // namespace

void T_NAV_DATA_vGNDHostToBigEndian(U32 u32Type, U8 *pu8Body) { vConvert(u32Type, pu8Body, false); }

void T_NAV_DATA_vGNDBigEndianToHost(U32 /*u32Version*/, U32 u32Type, U8 *pu8Body) { vConvert(u32Type, pu8Body, true); }

void T_NAV_DATA_vBigEndianToHost(NAV_DATA_STRUCTURE_HEADER *pHeader, U8 *pu8Body) {
  if (pHeader == nullptr) return;
  auto *p = reinterpret_cast<U8 *>(pHeader);
  // Type and version are single bytes and need no swap, so the three 16-bit words start at offset
  // 2.
  vSwap16(p + 2, 3);
  const U8 u8Current = pHeader->u8Type == NAV_FILE_WAKELINE ? NAV_FILE_WAKELINE_VERSION : NAV_FILE_VERSION;
  const bool bKnown = pHeader->u8Type >= NAV_FILE_TRACK && pHeader->u8Type <= NAV_FILE_WAKELINE;
  // Waypoint records of version 2 are converted with the same layout as the current one.
  const bool bCurrent =
      pHeader->u8Version == u8Current || (pHeader->u8Type == NAV_FILE_WAYPOINT && pHeader->u8Version == 2);
  if (!bKnown || !bCurrent) {
    log_me("navigation record of type %u version %u not read", pHeader->u8Type, pHeader->u8Version);
    // A type of 0 marks the record as refused; its body has not been converted.
    pHeader->u8Type = 0;
    return;
  }
  vConvert(pHeader->u8Type, pu8Body, true);
}

// Compares the headers alone, not the deltas. The card import uses it to find the file that
// belongs to a track header. Two null headers do not count as equal.
BOOLEAN T_NAV_DATA_bTrackCompareEX(const TRACK_HEADER *pHeader1, const TRACK_HEADER *pHeader2) {
  if (pHeader1 == nullptr || pHeader2 == nullptr) return FALSE;
  const TRACK_HEADER &a = *pHeader1, &b = *pHeader2;
  return bSamePoint(a.ptFirst, b.ptFirst) && bSamePoint(a.ptLast, b.ptLast) &&
                 bSamePoint(a.ptLowerLeft, b.ptLowerLeft) && bSamePoint(a.ptUpperRight, b.ptUpperRight) &&
                 a.u16Count == b.u16Count && a.u16FirstDelta == b.u16FirstDelta && a.u32DateTime == b.u32DateTime &&
                 std::strncmp(a.sName, b.sName, NAV_TRACK_NAME_LEN) == 0
             ? TRUE
             : FALSE;
}

// Count, date and name decide; the identifier and the bounds are not compared.
BOOLEAN T_NAV_DATA_bWakelineCompareEX(const WAKELINE_HEADER *pHeader1, const WAKELINE_HEADER *pHeader2) {
  if (pHeader1 == nullptr || pHeader2 == nullptr) return FALSE;
  return pHeader1->nCount == pHeader2->nCount && pHeader1->u32DateTime == pHeader2->u32DateTime &&
                 std::strncmp(pHeader1->sName, pHeader2->sName, NAV_WAKELINE_NAME_LEN) == 0
             ? TRUE
             : FALSE;
}
