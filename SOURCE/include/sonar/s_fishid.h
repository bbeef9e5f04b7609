// Fish identification: the scan of a ping for fish, the merging of a column's
// pings, and the fish histories that run beside the scrolling pictures, each a
// ring of per-column fish lists in which a fish seen again is linked to its
// earlier instances so that it is drawn, and alarmed, once.
//
// Lock 6 guards the scan's work list and every list and history write; the
// copy, the initialisation, the alarm check and the direction setter take no
// lock.
#pragma once

#include "LSVC/l_mutex.h"
#include "database/h_database.h"
#include "graphics/g_bitmap.h"
#include "sonar/s_sonar.h"

constexpr MUTEX RES_FISHID = 6;

// Columns of a fish history: one more than the widest picture's 800 plus a
// margin for the scroll-back of playback.
constexpr U32 FISH_HISTORY_COLUMNS = 820;
// Histories kept by this module, one per display beam of the pictures.
constexpr U32 FISH_HISTORIES = 6;

typedef struct tag_FISH_TARGET_HISTORY {
  U16 u16IndexToMostRecentTargets;  // 0 .. 819
  FISH_TARGET_LIST Items[FISH_HISTORY_COLUMNS];
} FISH_TARGET_HISTORY;

// The sizes the fish alarm sounds for.
typedef U32 FISH_SIZE_ALARM;
constexpr FISH_SIZE_ALARM FISH_SIZE_ALARM_OFF = 0, FISH_SIZE_ALARM_SML = 1, FISH_SIZE_ALARM_ML = 2,
                          FISH_SIZE_ALARM_L = 3;

// The fish of one ping into pList (at most 6, strongest peak first), from the
// gain-corrected samples down to the ping's depth; any non-zero water type
// selects the salt-water tables; sensitivity 0 .. 10.
void S_FISHID_vScanForFish(FISH_TARGET_LIST *pList, PING_DESCRIPTOR *pPing, U32 u32WaterType, U32 u32Sensitivity);
// The fish of a ping into the column's list: a fish near one already there
// only raises its size and beam.
void S_FISHID_vMergeFishTargetLists(FISH_TARGET_LIST *pColumn, const FISH_TARGET_LIST *pPing);
void S_FISHID_vCopyFishTargetList(FISH_TARGET_LIST *pDestination, const FISH_TARGET_LIST *pSource);
// The sort order of the scan: larger peak first.
int iCompareTargets(const void *pA, const void *pB);

// One history: emptied, a column's list added (its fish linked first), an
// empty column, the newest column repeated, and the fish alarm of the newest
// column.
void S_FISHID_vInitialiseHistory(FISH_TARGET_HISTORY *pHistory);
void S_FISHID_vAddFishTargetListToHistory(FISH_TARGET_HISTORY *pHistory, const FISH_TARGET_LIST *pList);
void S_FISHID_vAddEmptyFishTargetListToHistory(FISH_TARGET_HISTORY *pHistory);
void S_FISHID_vDuplicateFishTargetListInHistory(FISH_TARGET_HISTORY *pHistory);
void S_FISHID_vCheckAlarm(const FISH_TARGET_HISTORY *pHistory, FISH_SIZE_ALARM AlarmSize);

// The same on the history of a display beam (0 .. 5; others are ignored).
FISH_TARGET_HISTORY *S_FISHID_pGetHistory(BEAM Beam);
void S_FISHID_vAddFishTargetListToHistory(BEAM Beam, const FISH_TARGET_LIST *pList);
void S_FISHID_vAddEmptyFishTargetListToHistory(BEAM Beam);
void S_FISHID_vDuplicateFishTargetListInHistory(BEAM Beam);
void S_FISHID_vInitialiseHistory(BEAM Beam);
void S_FISHID_vCheckAlarm(BEAM Beam, FISH_SIZE_ALARM AlarmSize);

// Playback running backwards: new columns are written, and links searched, the
// other way round the rings.
void S_FISHID_vSetReverseScroll(BOOLEAN bReverseScroll);
BOOLEAN S_FISHID_bReverseScroll(void);

// ---- Fish symbols ---------------------------------------------------------------------
// Drawn by the sonar views in the view task's thread, under lock 6, only
// inside the given area (a copy of the bitmap with a narrowed clip). 2-D fish
// get a label of their depth (or, in bottom lock, their height above the
// bottom) in DepthUnits.

// The scrolling view: the newest column at NewestColumn, older ones towards
// OldestColumn; depths between the two sample counts fill BottomPixel ..
// TopPixel; bSlanted draws each older column one pixel lower.
void S_FISHID_vDrawStandardFishHistory(const BITMAP *pBmp, const FISH_TARGET_HISTORY *pTargetHistory,
                                       PIXEL OldestColumn, PIXEL NewestColumn, PIXEL BottomPixel, PIXEL TopPixel,
                                       U32 u32UpperSamples, U32 u32LowerSamples, UNIT_TYPE DepthUnits,
                                       COLOR NumberColor, BOOLEAN bSlanted);
// The bottom-lock view: each column's depths measured from its smoothed bottom
// in the column store.
struct tag_FULL_SCREEN_TSU;
void S_FISHID_vDrawBottomLockFishHistory(const BITMAP *pBmp, const FISH_TARGET_HISTORY *pTargetHistory,
                                         const struct tag_FULL_SCREEN_TSU *pTSUStore, PIXEL LeftHandEdgePixel,
                                         PIXEL RightHandEdgePixel, U32 u32DisplayHeight, U32 u32UpperSamples,
                                         U32 u32LowerSamples, UNIT_TYPE DepthUnits, COLOR NumberColor);
// The vertical-scroll view: columns as rows from the shallow, young corner.
void S_FISHID_vDrawVerticalFishHistory(const FISH_TARGET_HISTORY *pTargetHistory, const BITMAP *pBmp,
                                       const POINT *pDeepestOldest, const POINT *pShallowestYoungest,
                                       U32 u32LowerSamples, UNIT_TYPE DepthUnits, BOOLEAN bSpanviewActive);
