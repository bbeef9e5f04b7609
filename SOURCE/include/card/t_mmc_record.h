// Sonar recordings on a card: the writer that the sonar processing task calls
// for every ping while 'CSRE' is TRUE, and the playback reader that the sonar
// ping task calls instead of the transceiver in the playback state. Both run in
// the caller's thread and share the storage card task's status and overlay.
//
// Files of recording <nnnnn>, in the card's "RECORD" directory (big-endian):
//   R<nnnnn>.DAT        the 64-byte header (card/t_mmc_snapshot.h)
//   R<nnnnn>/B<bbb>.SON the ping records of beam b (0-4): a 72-byte tagged head
//                       and the samples
//   R<nnnnn>/B<bbb>.IDX one 8-byte entry per ping: time stamp, record offset
#pragma once

#include "card/t_mmc_snapshot.h"
#include "sonar/s_sonar.h"
#include "types.h"
#include "view/t_view.h"

constexpr U32 SONAR_RECORD_VERSION = 193;
constexpr U32 SONAR_RECORD_HEAD_BYTES = 72;
constexpr U32 SONAR_RECORD_BEAMS = 5;
constexpr U32 SONAR_RECORD_INDEX_BYTES = 8;
// A card with this much free space or less takes no recording.
constexpr U32 SONAR_RECORD_MIN_FREE_KB = 200;

// Results of T_MMC_u32ReadPingFromMMC.
constexpr U32 T_MMC_PING_NONE = 0;        // no ping now
constexpr U32 T_MMC_PING_READ = 1;        // a ping was decoded into the descriptor
constexpr U32 T_MMC_PING_BEAM_ENDED = 2;  // the beam's index has ended (pPing->Beam)
constexpr U32 T_MMC_PING_BLANK = 238;     // a blank ping for pPing->Beam

// ---- Recording (sonar processing task) -----------------------------------------------------
// Starts a recording: FALSE when no card, no free number, no header file or
// not enough space (whatever was made is deleted).
BOOLEAN T_MMC_bOpenSonarMMCFiles(void);
// Appends one ping; nothing when no recording is open.
void T_MMC_vSaveRawDataToMMC(PING_DESCRIPTOR *pPing);
// Ends the recording; TRUE deletes its files.
void T_MMC_vCloseSonarMMCFiles(BOOLEAN bRemove);
// Publishes the figures 'CRCP', 'CRAV', 'CRTS', 'CRPB' and 'CRBS' for a ping
// (NULL: none); PLAYBACK_MODE_RECORD while recording.
void T_MMC_vUpdateViewParameters(PING_DESCRIPTOR *pPing, PLAYBACK_MODE_TYPE ePlaybackMode);

// ---- Playback (sonar ping task) ------------------------------------------------------------
// TRUE and a header file's name: opens its beams (TRUE when one opened); TRUE
// and NULL: resets the ping counter (FALSE); FALSE: closes everything (TRUE).
BOOLEAN T_MMC_bOpenPlaybackFile(BOOLEAN bOpenFile, const char *pFilename);
// The next ping of the recording in the mode; *ps32PingDelayMs is the time to
// wait before the next call. One of the T_MMC_PING_ results.
U32 T_MMC_u32ReadPingFromMMC(PING_DESCRIPTOR *pPing, S32 *ps32PingDelayMs, PLAYBACK_MODE_TYPE ePlaybackMode,
                             BOOLEAN *pbNeedSeekPing);
// Asks for a seek to the time stamps of beams 0-3 (four values); the next read
// performs it.
void T_MMC_vSeekPingsInPlaybackFile(const U32 *pu32TimeStampMs);
// Where each beam stands (time stamp order), used by the next read: mode 2 is
// the end, any other the start; ps32TimeStamps (five values, -1 for none) or
// NULL.
void T_MMC_vSetFilePosition(const S32 *ps32TimeStamps, int mode, PLAYBACK_MODE_TYPE ePlaybackMode);
// TRUE arms a full publication of 'CPTS' and the beams' frequencies; FALSE
// publishes what changed.
void T_MMC_vSetPlaybackTransducer(const PING_DESCRIPTOR *pPing, BOOLEAN bReset);
// Deletes the items that playback wrote.
void T_MMC_vCleanupDatabaseAfterPlayback(void);
// The lowest beam 0-3 pinging by 'CSBP'; 255 for none.
U32 T_MMC_u32LowBeamPinging(void);
