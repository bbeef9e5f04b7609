// The storage card task's snapshot, thumbnail and deletion work, run in its own
// thread from its mailbox (and by its tests directly).
#pragma once

#include "card/t_mmc_snapshot.h"

// 63: saves the frozen screen as S<nnnnn>.PNG and its thumbnail S<nnnnn>.DAT,
// then ends the freeze (semaphore 135) and tells the view task.
void T_MMC_vSaveSnapshot(BITMAP *pBitmap);
// 137: saves the autopilot's PNG bytes in the "KORVEL" directory; frees pData.
void T_MMC_vSaveKorvelScreenshot(U32 u32Length, U8 *pData);
// 66: a snapshot's thumbnail into pFileInfo->snapshot; frees pFileName.
void T_MMC_vLoad_Snapshot_Thumbnail(char *pFileName, THUMBNAIL_HEADER_TYPE *pFileInfo);
// 67: a recording's header into pFileInfo->recording; frees pFileName.
void T_MMC_vLoadRecordingHeader(char *pFileName, THUMBNAIL_HEADER_TYPE *pFileInfo);
// 65: "all images", "all recordings" or an entry's full name.
void T_MMC_vDeleteImages(const char *pFileName);
// Deletes every entry of a card directory not beginning with '.', then the directory.
void T_MMC_vRemoveDirectory(const char *pcDirectory);
// Frees the list (tests).
void T_MMC_vResetThumbNailListForTest(void);
