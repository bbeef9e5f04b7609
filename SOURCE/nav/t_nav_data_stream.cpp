// The stream of navigation records that the card export writes and the PC
// link sends: one record staged at a time, handed out in blocks. The staging
// is shared by both users and guarded by RES_NAV_DATA.
#include <algorithm>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "nav/t_nav_data_link.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_twr.h"
#include "runtime/h_memory.h"

namespace {

// Turns stored tracks, waypoints and routes into one stream of bytes, handed out in blocks of up
// to NAV_DATA_LINK_BLOCK. A start call takes RES_NAV_DATA, gets the staging buffer and sets the
// first part; each fill call copies staged bytes and stages the next record once the last is used
// up. The parts run from tracks through waypoints and routes to done, with s_nFillIndex counting
// the slots inside a part. The lock stays held between calls, so a user has to fill until 0 comes
// back or abandon the stream.
FILL_BUFFER_STATE s_eFillBufferState = FBS_DONE;
U32 s_nFillIndex = 0;
U8 *s_pu8FillBuffer = nullptr;
U32 s_nFillBufferPosition = 0;
U32 s_nFillBufferLength = 0;

// The icons a unit without groups knows.
constexpr U8 NO_GROUP_LAST_ICON = 30;

// Writes the header in host byte order; only the low 16 bits of the index fit its field.
void vStageHeader(U8 u8Type, U8 u8Version, U16 u16Size, U32 u32Index) {
  const NAV_DATA_STRUCTURE_HEADER h{u8Type, u8Version, u16Size, static_cast<U16>(u32Index), 0};
  std::memcpy(s_pu8FillBuffer, &h, sizeof h);
}

// Has to be the last step of staging: it converts header and payload in place and then opens the
// buffer to the fill loop.
void vStaged(U32 u32Length) {
  T_NAV_DATA_vHostToBigEndian(s_pu8FillBuffer);
  s_nFillBufferPosition = 0;
  s_nFillBufferLength = u32Length;
}

bool bStageTrack(U32 u32Slot) {
  const TRACK_HEADER *pHeader = T_NAV_pGetTrackHeader(u32Slot);
  if (pHeader == nullptr || pHeader->u16Count == 0) return false;
  vStageHeader(NAV_FILE_TRACK, NAV_FILE_VERSION, 0, u32Slot);
  // The track is copied before it is released, so no pointer to the loaded data is kept.
  std::memcpy(s_pu8FillBuffer + NAV_DATA_HEADER_SIZE, T_NAV_NVRAM_pLoadTrack(static_cast<S32>(u32Slot)), sizeof(TRACK));
  T_NAV_NVRAM_vReleaseTrack();
  vStaged(NAV_DATA_TRACK_RECORD_SIZE);
  return true;
}

bool bStageSlot(NAV_DATA_SPACE *pData, U32 u32Slot, bool bGroups) {
  const WAYPOINT *pSlot = T_NAV_pGetWaypointEX(pData, static_cast<U16>(u32Slot));
  if (pSlot == nullptr) return false;
  const U8 u8Status = pSlot->u8Status;
  const bool bWaypoint = u8Status == WAYPOINT_STATUS_WAYPOINT || u8Status == WAYPOINT_STATUS_MOB;
  const bool bGroup = u8Status == GROUP_STATUS_HEADER || u8Status == GROUP_STATUS_BODY;
  // Group headers and bodies share the waypoint slots, so a stream without groups passes over them
  // here.
  if (!bWaypoint && !(bGroups && bGroup)) return false;
  vStageHeader(NAV_FILE_WAYPOINT, NAV_FILE_VERSION, NAV_DATA_WAYPOINT_RECORD_SIZE, u32Slot);
  auto *pCopy = reinterpret_cast<WAYPOINT *>(s_pu8FillBuffer + NAV_DATA_HEADER_SIZE);
  std::memcpy(pCopy, pSlot, sizeof *pCopy);
  // Only the staged copy changes, not the stored slot: icon 30 stays, 31 becomes 0.
  if (!bGroups) {
    if (pCopy->u8Icon > NO_GROUP_LAST_ICON) pCopy->u8Icon = 0;
    pCopy->bHide = 0;
  }
  vStaged(NAV_DATA_WAYPOINT_RECORD_SIZE);
  return true;
}

bool bStageRoute(NAV_DATA_SPACE *pData, U32 u32Index) {
  const ROUTE *pRoute = T_NAV_pGetRouteEX(pData, static_cast<U16>(u32Index));
  // A route without points still goes out if it has a date; both must be zero for the slot to
  // count as empty.
  if (pRoute == nullptr || (pRoute->nCount == 0 && pRoute->u32DateTime == 0)) return false;
  vStageHeader(NAV_FILE_ROUTE, NAV_FILE_VERSION, NAV_DATA_ROUTE_RECORD_SIZE, u32Index);
  std::memcpy(s_pu8FillBuffer + NAV_DATA_HEADER_SIZE, pRoute, sizeof(ROUTE));
  vStaged(NAV_DATA_ROUTE_RECORD_SIZE);
  return true;
}

// Stages the next record of the stream; false at its end. Tracks come only
// from the own tables.
bool bStageNext(NAV_DATA_SPACE *pData, bool bGroups) {
  // An empty slot only moves the index on, so false means that neither this part nor a later one
  // has a record left.
  for (;;) {
    switch (s_eFillBufferState) {
      case FBS_TRACKS:
        if (s_nFillIndex >= NAV_TRACK_SLOTS) {
          s_eFillBufferState = FBS_WAYPOINTS;
          s_nFillIndex = 0;
        } else if (bStageTrack(s_nFillIndex++)) {
          return true;
        }
        break;
      case FBS_WAYPOINTS:
        if (s_nFillIndex >= NAV_WAYPOINT_SLOTS) {
          s_eFillBufferState = FBS_ROUTES;
          s_nFillIndex = 0;
        } else if (bStageSlot(pData, s_nFillIndex++, bGroups)) {
          return true;
        }
        break;
      case FBS_ROUTES:
        if (s_nFillIndex >= NAV_ROUTE_SLOTS) {
          s_eFillBufferState = FBS_DONE;
        } else if (bStageRoute(pData, s_nFillIndex++)) {
          return true;
        }
        break;
      default:
        // Autopilot tracks are never part of the stream.
        s_eFillBufferState = FBS_DONE;
        return false;
    }
  }
}

void vEndStream(void) {
  H_MEMORY_vFree(s_pu8FillBuffer);
  s_pu8FillBuffer = nullptr;
  // The state is reset before the unlock, because a waiting user may start its own stream as soon
  // as the lock is free.
  s_eFillBufferState = FBS_DONE;
  s_nFillBufferPosition = s_nFillBufferLength = 0;
  L_MUTEX_Unlock(RES_NAV_DATA);
}

U32 u32Fill(NAV_DATA_SPACE *pData, bool bGroups, U8 *pu8Buffer) {
  if (s_pu8FillBuffer == nullptr || pu8Buffer == nullptr) return 0;
  U32 n = 0;
  // A record may span blocks: with room for 100 bytes and 160 staged, 100 go out now and the
  // position keeps the other 60 for the next call.
  while (n < NAV_DATA_LINK_BLOCK) {
    if (s_nFillBufferPosition == s_nFillBufferLength && !bStageNext(pData, bGroups)) break;
    const U32 u32Part = std::min(NAV_DATA_LINK_BLOCK - n, s_nFillBufferLength - s_nFillBufferPosition);
    std::memcpy(pu8Buffer + n, s_pu8FillBuffer + s_nFillBufferPosition, u32Part);
    n += u32Part;
    s_nFillBufferPosition += u32Part;
  }
  // A short last block still returns its length; the stream closes on the following call, which
  // finds nothing.
  if (n == 0) vEndStream();
  return n;
}

}  // namespace

void T_NAV_DATA_vFillBufferStart(FILL_BUFFER_STATE eFirst) {
  L_MUTEX_LockWait(RES_NAV_DATA);
  if (s_pu8FillBuffer == nullptr)
    s_pu8FillBuffer = static_cast<U8 *>(H_MEMORY_pvMalloc(NAV_DATA_TRACK_RECORD_SIZE));
  else
    L_MUTEX_Unlock(RES_NAV_DATA);  // a stream left open: it is started again at the same level
  s_nFillIndex = 0;
  s_nFillBufferPosition = s_nFillBufferLength = 0;
  s_eFillBufferState = eFirst;
}

void T_NAV_DATA_vFillBufferInit(void) { T_NAV_DATA_vFillBufferStart(FBS_TRACKS); }

U32 T_NAV_DATA_u32FillBufferSegment(U8 *pu8Buffer, void * /*pParam*/) { return u32Fill(nullptr, true, pu8Buffer); }

U32 T_NAV_DATA_u32FillNoGroupBufferSegment(U8 *pu8Buffer, void * /*pParam*/) {
  return u32Fill(nullptr, false, pu8Buffer);
}

// pData reaches waypoints and routes only, so a stream started at FBS_TRACKS carries the own
// tracks as well.
U32 T_NAV_DATA_u32FillSelectedBufferSegment(NAV_DATA_SPACE *pData, U8 *pu8Buffer) {
  return u32Fill(pData, true, pu8Buffer);
}

// Without an open stream it returns at once, so a call after the normal end does not unlock a
// second time.
void T_NAV_DATA_vFillBufferAbandon(void) {
  if (s_pu8FillBuffer == nullptr) return;
  log_me("navigation data stream abandoned at part %d, index %u", s_eFillBufferState, s_nFillIndex);
  vEndStream();
}
