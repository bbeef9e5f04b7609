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
