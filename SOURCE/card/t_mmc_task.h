// The storage card task's pieces that its tests drive directly.
#pragma once

#include <atomic>

#include "card/t_mmc.h"
#include "database/h_database.h"
#include "LSVC/l_svc.h"
#include "system_state.h"

// Start steps 1-4: 'TMMC', the slot items, the first poll's timer, no cards.
void T_MMC_vInit(void);
// One message of mailbox 29; releases it.
void T_MMC_vHandleMessage(GENERIC_MESSAGE *pMsg);
// Drains mailbox 29.
void T_MMC_vDrainMailbox(void);
// One slot poll of both slots (when polls are enabled).
void T_MMC_vHandleTimer(void);

CARD_FLAGS T_MMC_sGetCardFlags(int nSlot);
SAVE_STATUS T_MMC_eGetStatus(void);
void T_MMC_vSetStatus(SAVE_STATUS eStatus);
BOOLEAN T_MMC_bOverlayRegistered(void);
// The overlay's text for the status and file name now. Room for the longest
// text whole: the recording-too-long note is 95 characters.
constexpr size_t T_MMC_MESSAGE_CHARS = 127;
void T_MMC_vComposeMessage(char *pcText, size_t size);

// The pause of the slot poll (1 s after a removal and after the import scan);
// tests put their own in (NULL: the second again).
void T_MMC_vSetPause(void (*pfnPause)(void));
// The overlay drawn at a given time (1 ms ticks).
void T_MMC_vDrawMessageAt(BITMAP *pBitmap, U64 u64Now);
// Card blocks in KB, saturating at 0xFFFFFFFF.
U32 T_MMC_u32BlocksToKB(U64 u64Blocks, U64 u64BlockSize);
// A text of the card task in the current language.
const char *T_MMC_pcText(const char *const (&table)[NUMBER_OF_LANGUAGES]);
// The last system state seen other than updating code.
SYSTEM_STATE T_MMC_eLastSystemState(void);
// Stops the slot polls for good and unmounts both slots (shut-down).
void T_MMC_vStopPolls(void);
// One pause of the slot poll.
void T_MMC_vPause(void);
// The overlay's file name (at most 24 characters are kept).
void T_MMC_vSetFileName(const char *pcName);
// Registers the message overlay unless it is up, and asks for a redraw.
void T_MMC_vShowOverlay(void);
// Rows of the snapshot being written, for the overlay's progress.
std::atomic<U32> &T_MMC_vSnapshotRows(void);
// Back to the state before start (tests).
void T_MMC_vResetForTest(void);
