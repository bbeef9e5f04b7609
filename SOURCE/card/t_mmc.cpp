// The storage card task: slot polls, card flags, the card choice, free space
// and the message overlay (see t_mmc.h).
#include "card/t_mmc.h"
#include "fcid.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "card/t_mmc_snapshot.h"
#include "card/u_file.h"
#include "card/u_movinand.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "dialog/u_dialog.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_bitmap.h"
#include "keyboard/u_keyboard.h"
#include "layer_id.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_path.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "LSVC/linux_fs.h"
#include "mbox_id.h"
#include "nav/t_nav_data.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "system_state.h"
#include "t_mmc_profile.h"
#include "t_mmc_snapshot_task.h"
#include "t_mmc_task.h"
#include "t_mmc_update.h"
#include "texts/text_tables.h"

namespace {

const FOURCHARID CTCU = FCID("CTCU");
const FOURCHARID INIP = FCID("INIP");
const FOURCHARID kPresentIds[T_MMC_NUM_SLOTS] = {FCID("CSD0"), FCID("CSD1")};
const FOURCHARID kChartIds[T_MMC_NUM_SLOTS] = {FCID("CCHA"), FCID("CCH1")};

constexpr U32 kDisplayMs = 2999;       // a finished status shows this long and more
constexpr U32 kImportNoteMs = 10000;   // the import note's time on screen
constexpr U32 kEndFillColumns = 818;   // columns of a full end-fill
constexpr U32 kSnapshotRows = 480;     // rows of a snapshot
constexpr size_t kMessageChars = 64;   // the overlay's text
constexpr size_t kFileNameChars = 25;  // s_cFileName
constexpr U32 kBackground = 0x23;
constexpr U32 kForeground = 0x20;
// The locks of the bitmaps the built-in pictures are decoded into: the chart
// task's images (21) and the weather task's position image (72).
constexpr RESOURCE RES_CHART_IMAGES = 21;
constexpr RESOURCE RES_XMWEATHER_POS_IMAGE = 72;

// ---- Task state ----------------------------------------------------------------------
// Written by the card task and the recording threads, read by the view task's
// draw functions: single words as atomics, the file name under its own lock.
std::atomic<U8> s_au8Flags[T_MMC_NUM_SLOTS];
std::atomic<U32> s_eStatus{BUSY};
std::atomic<bool> s_bRegistered{false};
std::atomic<U32> s_u32SnapshotRows{0};
std::mutex s_fileNameLock;
char s_cFileName[kFileNameChars] = "";
SYSTEM_STATE s_eSystemState = STATE_STARTUP;
bool s_bPollEnabled = true;
bool s_bFirstPoll = true;
TIMER_INFO *s_pPollTimer = nullptr;
void DefaultPause() { L_CLOCK_Sleep(1000); }
void (*s_pfnPause)(void) = DefaultPause;
// The overlay's display timer (view task only).
U64 s_u64StatusShownAt = 0;
std::atomic<U64> s_u64ImportNotedAt{0};

CARD_FLAGS Flags(int slot) {
  const U8 raw = s_au8Flags[slot].load();
  CARD_FLAGS f;
  std::memcpy(&f, &raw, 1);
  return f;
}
void SetFlags(int slot, const CARD_FLAGS &f) {
  U8 raw;
  std::memcpy(&raw, &f, 1);
  s_au8Flags[slot].store(raw);
}

// The no-card state; the chart-card bit keeps its last value.
void SetNoCard(int slot) {
  CARD_FLAGS f = Flags(slot);
  f.bCardPresent = 0;
  f.bWriteEnabled = 0;
  f.bQuestionAsked = 0;
  f.bHardwareWP = 1;
  f.bRoduvidisWP = 1;
  SetFlags(slot, f);
}

// "/mnt/mmc<n>/", allocated; NULL only for an impossible slot.
char *CardRoot(int slot) { return U_FILE_psCreateDeviceName("mmc", static_cast<U32>(slot)); }

// A platform path's kind through the board root.
U8 Attributes(const char *pcPlatformPath) { return FS_GetFileAttributes(L_PATH_Board(pcPlatformPath).c_str()); }

bool DirectoryAtRoot(int slot, const char *name) {
  char *root = CardRoot(slot);
  char *path = U_FILE_psComposeFileName(root, name);
  const bool found = path != nullptr && Attributes(path) == FS_ATTR_DIRECTORY;
  H_MEMORY_vFree(path);
  H_MEMORY_vFree(root);
  return found;
}

void RegisterOverlay(DRAW_FUNCTION *pfnDraw) {
  U_VIEW_bRegisterLayer(pfnDraw, MMC_MESSAGE_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr, nullptr);
}

// Bytes of statvfs into the record; FALSE when the path cannot be read or its
// block size is 0.
struct Volume {
  U64 blockSize = 0;
  U64 totalBlocks = 0;
  U64 freeBlocks = 0;
};
bool ReadVolume(const char *pcPlatformPath, Volume *pVolume) {
  struct statvfs st {};
  *pVolume = Volume{};
  if (statvfs(L_PATH_Board(pcPlatformPath).c_str(), &st) != 0) return false;
  // Free space is the file system's free blocks, not those left to unprivileged users.
  pVolume->blockSize = st.f_frsize != 0 ? st.f_frsize : st.f_bsize;
  pVolume->totalBlocks = st.f_blocks;
  pVolume->freeBlocks = st.f_bfree;
  return pVolume->blockSize != 0;
}
bool ReadSlotVolume(int slot, Volume *pVolume) {
  char *root = CardRoot(slot);
  const bool ok = root != nullptr && ReadVolume(root, pVolume);
  H_MEMORY_vFree(root);
  return ok;
}

U32 Saturate(U64 v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<U32>(v); }

BOOLEAN FillVolumeInfo(const char *pcPath, VOL_INFO *pVolInfo, bool bKB) {
  if (pVolInfo == nullptr) return FALSE;
  *pVolInfo = VOL_INFO{};
  Volume v;
  if (pcPath == nullptr || !ReadVolume(pcPath, &v)) return FALSE;
  pVolInfo->u32BytesPerBlock = Saturate(v.blockSize);
  pVolInfo->u32TotalKB = bKB ? T_MMC_u32BlocksToKB(v.totalBlocks, v.blockSize) : Saturate(v.totalBlocks);
  pVolInfo->u32FreeKB = bKB ? T_MMC_u32BlocksToKB(v.freeBlocks, v.blockSize) : Saturate(v.freeBlocks);
  return TRUE;
}

// 1 + the sum over the list of ceil(size / block size) blocks fit in the free ones.
bool SizesFit(const Volume &v, const U32 *pu32SizeList) {
  U64 needed = 1;
  for (const U32 *p = pu32SizeList; *p != 0; ++p) needed += (*p + v.blockSize - 1) / v.blockSize;
  return needed <= v.freeBlocks;
}

bool ReadSystemState(U32 *pu32State) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(CCST, pu32State, &bValid, nullptr) && bValid;
}

// A navigation export file ("VT" or "VWR") in the card's "VELMAR" directory.
bool NavigationFilesOnCard(int slot) {
  char *root = CardRoot(slot);
  char *dir = U_FILE_psComposeFileName(root, "VELMAR");
  H_MEMORY_vFree(root);
  if (dir == nullptr) return false;
  VELMAR_DIR *pDir = FS_OpenDir(L_PATH_Board(dir).c_str());
  H_MEMORY_vFree(dir);
  bool found = false;
  while (pDir != nullptr && !found) {
    VELMAR_DIRENT *pEnt = FS_ReadDir(pDir);
    if (pEnt == nullptr) break;
    char name[FS_PATH_MAX];
    FS_DirEnt2Name(pEnt, name);
    found = U_FILE_bCheckExtension(name, "VT") || U_FILE_bCheckExtension(name, "VWR");
  }
  if (pDir != nullptr) FS_CloseDir(pDir);
  return found;
}

void DrawImportMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  if (L_CLOCK_qwGetTimeInTicks() - s_u64ImportNotedAt.load() > kImportNoteMs) {
    U_VIEW_bUnRegisterLayer(MMC_MESSAGE_LAYER);
    return;
  }
  U_DIALOG_vDrawDialog(pBitmap, MMC_Import_While_Navigating[nCurrentLanguage()], std_11x14_font_def_ptr, 2, 426,
                       nullptr, nullptr, JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
}

void PollInsertedCard(int slot) {
  CARD_FLAGS f = Flags(slot);
  f.bCardPresent = 1;
  if (DD_SD_bIsHardwareWriteEnabled(static_cast<U32>(slot))) {
    f.bHardwareWP = 0;
    const bool chart = DirectoryAtRoot(slot, "RODUVIDI");
    f.bCardRoduvidis = chart ? 1 : 0;
    f.bRoduvidisWP = chart ? 1 : 0;
  } else {
    f.bHardwareWP = 1;
  }
  f.bWriteEnabled = (f.bHardwareWP == 0 && f.bRoduvidisWP == 0) ? 1 : 0;
  SetFlags(slot, f);

  U32 u32State = 0;
  const bool bStateKnown = ReadSystemState(&u32State);
  if (bStateKnown && u32State != STATE_UPDATING_CODE) s_eSystemState = static_cast<SYSTEM_STATE>(u32State);
  // Burn-in, diagnostic and inline test leave profiles alone, and chart cards are never read.
  if (bStateKnown && u32State != STATE_BURN_IN && u32State != STATE_DIAGNOSTIC && u32State != STATE_INLINE_TEST &&
      !f.bCardRoduvidis) {
    T_MMC_vProfileStep(slot);
  }
  T_MMC_vUpdateFlash(slot);
  U_MOVINAND_bUpdateMoviNAND(slot);

  if (!s_bFirstPoll && DirectoryAtRoot(slot, "VELMAR")) {
    const bool found = NavigationFilesOnCard(slot);
    T_MMC_vPause();
    if (found) {
      U32 u32Navigating = 1;
      BOOLEAN bValid = FALSE;
      if (H_DATABASE_bFetchU32(INIP, &u32Navigating, &bValid, nullptr) && bValid && u32Navigating == 0) {
        T_NAV_DATA_vImportFromMMC(slot);
      } else {
        s_u64ImportNotedAt.store(L_CLOCK_qwGetTimeInTicks());
        RegisterOverlay(DrawImportMessage);
      }
    }
  }
  H_DATABASE_bUpdateValueBoolean(kPresentIds[slot], TRUE, P_NORMAL);
  T_MMC_vMarkThumbNailListStale();
}

void PollSlot(int slot) {
  const U32 u32Slot = static_cast<U32>(slot);
  if (Flags(slot).bCardPresent) {
    if (DD_SD_bIsCardPresent(u32Slot)) return;
    // Users of the card learn that it left before it is unmounted.
    SetNoCard(slot);
    H_DATABASE_bUpdateValueBoolean(kPresentIds[slot], FALSE, P_NORMAL);
    H_DATABASE_bUpdateValueVoidPointer(kChartIds[slot], nullptr, P_NORMAL);
    T_MMC_vMarkThumbNailListStale();
    T_MMC_vPause();
    DD_SD_vUmount(u32Slot);
    return;
  }
  SetNoCard(slot);
  if (DD_SD_bInitCard(u32Slot)) PollInsertedCard(slot);
}

}  // namespace

void T_MMC_vStopPolls(void) {
  if (s_pPollTimer != nullptr) {
    L_TIMER_Stop(s_pPollTimer);
    L_TIMER_Release(s_pPollTimer);
    s_pPollTimer = nullptr;
  }
  L_SEMA_SetPending(SEMA_TIMER_MMC);
  for (int slot = 0; slot < T_MMC_NUM_SLOTS; ++slot) DD_SD_vUmount(static_cast<U32>(slot));
  s_bPollEnabled = false;
}

namespace {

void HandleKey(const MSG_KEY_CHANGE *pMsg) {
  if (pMsg->key != KEY_BIT_EXIT) return;
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  U_KEYBOARD_bUnregisterKeys(M_MMC, KEY_BIT_EXIT);
  U_VIEW_bUnRegisterLayer(MMC_MESSAGE_LAYER);
  s_bRegistered.store(false);
}

}  // namespace

// Blocks to KB in 64 bits: a card past 4 GiB overflows 32-bit products.
U32 T_MMC_u32BlocksToKB(U64 u64Blocks, U64 u64BlockSize) {
  if (u64BlockSize % 1024 == 0) return Saturate(u64Blocks * (u64BlockSize / 1024));
  return Saturate(u64Blocks * u64BlockSize / 1024);
}

// ---- Task ------------------------------------------------------------------------------

void T_MMC_vInit(void) {
  if (H_DATABASE_bUpdateEverythingU32(TMMC, M_MMC, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the MMC Task Maibox");
    U_RESET_vReset();
  }
  for (int slot = 0; slot < T_MMC_NUM_SLOTS; ++slot) {
    H_DATABASE_bUpdateEverythingBoolean(kPresentIds[slot], FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingVoidPointer(kChartIds[slot], nullptr, P_NORMAL, D_POINTER, nullptr, DB_TIMEOUT_NEVER);
  }
  // The first poll runs at once; later ones follow the card watcher's signals.
  s_pPollTimer = L_TIMER_Start(nullptr, 2, 0, SEMA_TIMER_MMC);
  for (int slot = 0; slot < T_MMC_NUM_SLOTS; ++slot) SetNoCard(slot);
  H_DATABASE_bUpdateEverythingU32(CTCU, 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

void T_MMC_vHandleMessage(GENERIC_MESSAGE *pMsg) {
  switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
      T_MMC_vStopPolls();
      break;
    case CMD_ID_KEY_CHANGE:
      HandleKey(reinterpret_cast<const MSG_KEY_CHANGE *>(pMsg));
      break;
    case CMD_ID_EXPORT_NAV_DATA:
      T_NAV_DATA_vExportAllTracksWaypointsRoutes();
      break;
    case CMD_ID_EXPORT_SELECTED_NAV_DATA:
      T_NAV_DATA_vExportSelectedTracksWaypointsRoutes();
      break;
    case CMD_ID_SCREEN_DUMP:
      T_MMC_vSaveSnapshot(reinterpret_cast<MSG_GET_SCREEN_DUMP *>(pMsg)->pBitmap);
      break;
    case CMD_ID_LOAD_BMP: {
      auto *p = reinterpret_cast<MSG_LOAD_BITMAP *>(pMsg);
      T_MMC_vReadBMP16(p->pFileName, p->pBitmap, p->u32RequestID, p->pu32LatestRequestID);
      // The waiting sender learns that the image is there; the message stays ours.
      if (const SEMA sema = pMsg->msghdr.sema; sema != 0) {
        pMsg->msghdr.sema = 0;
        L_SEMA_Signal(sema);
      }
      L_SEMA_Signal(SEMA_VIEW_UPDATE);
      break;
    }
    case CMD_ID_DELETE_IMAGE:
      s_eStatus.store(DELETING);
      s_bRegistered.store(true);
      RegisterOverlay(T_MMC_vDrawMessage);
      T_MMC_vDeleteImages(reinterpret_cast<MSG_DELETE_IMAGE *>(pMsg)->FileName);
      s_eStatus.store(DELETED);
      L_SEMA_Signal(SEMA_VIEW_UPDATE);
      break;
    case CMD_ID_LOAD_THUMBNAIL: {
      auto *p = reinterpret_cast<MSG_LOAD_THUMBNAIL *>(pMsg);
      T_MMC_vLoad_Snapshot_Thumbnail(p->pFilename, p->pThumbnailDestination);
      break;
    }
    case CMD_ID_LOAD_RECORDING: {
      auto *p = reinterpret_cast<MSG_LOAD_THUMBNAIL *>(pMsg);
      T_MMC_vLoadRecordingHeader(p->pFilename, p->pThumbnailDestination);
      break;
    }
    case CMD_ID_LOAD_XMWEATHER_IMAGE: {
      L_MUTEX_HOLD hold(RES_XMWEATHER_POS_IMAGE);
      BITMAP **ppBitmap = reinterpret_cast<MSG_LOAD_XMWEATHER_IMAGE *>(pMsg)->ppBitmap;
      if (ppBitmap != nullptr && *ppBitmap != nullptr) {
        T_MMC_vReadWeatherBMP(*ppBitmap);
        L_SEMA_Signal(SEMA_VIEW_UPDATE);
      }
      break;
    }
    case CMD_ID_LOAD_SHOALMAP_IMAGE: {
      {
        L_MUTEX_HOLD hold(RES_CHART_IMAGES);
        T_MMC_vReadShoalmapBMP(reinterpret_cast<MSG_LOAD_SHOALMAP_IMAGE *>(pMsg)->pBitmap);
      }
      L_SEMA_Signal(SEMA_VIEW_UPDATE);
      break;
    }
    case CMD_ID_KORVEL_SCREENSHOT: {
      auto *p = reinterpret_cast<MSG_KORVEL_SCREENSHOT *>(pMsg);
      T_MMC_vSaveKorvelScreenshot(p->u32Length, p->pData);
      break;
    }
    default:
      break;
  }
  H_MEMORY_vDumpMail(pMsg);
}

void T_MMC_vDrainMailbox(void) {
  while (RTXCMSG *pMsg = L_MBOX_Receive(M_MMC)) T_MMC_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(pMsg));
}

void T_MMC_vHandleTimer(void) {
  if (!s_bPollEnabled) return;
  for (int slot = 0; slot < T_MMC_NUM_SLOTS; ++slot) PollSlot(slot);
  // Cards found at power-on never ask about importing navigation data.
  s_bFirstPoll = false;
}

void T_MMC_vMain(void) {
  T_MMC_vInit();
  static const SEMA kSemaphores[] = {SEMA_MBOX_MMC, SEMA_TIMER_MMC, 0};
  for (;;) {
    const S32 s32Sema = L_SEMA_WaitMultiple(kSemaphores);
    if (s32Sema == SEMA_MBOX_MMC) {
      T_MMC_vDrainMailbox();
    } else if (s32Sema == SEMA_TIMER_MMC) {
      T_MMC_vHandleTimer();
    }
  }
}

// ---- Card choice and free space ----------------------------------------------------------

char *T_MMC_pcDeviceMakeDirectory(char **pcDirList, U32 *pu32SizeList) {
  s_eStatus.store(SUCCESS);
  if (pcDirList == nullptr || pcDirList[0] == nullptr) return nullptr;
  bool any = false;
  for (int slot = 0; slot < T_MMC_NUM_SLOTS; ++slot) {
    CARD_FLAGS f = Flags(slot);
    // A hardware-writable chart card is a candidate only until the user was told once.
    f.bWriteCandidate =
        f.bCardPresent && (f.bWriteEnabled || (!f.bHardwareWP && f.bCardRoduvidis && !f.bQuestionAsked));
    if (f.bWriteCandidate && pu32SizeList != nullptr) {
      Volume v;
      if (!ReadSlotVolume(slot, &v) || !SizesFit(v, pu32SizeList)) f.bWriteCandidate = 0;
    }
    any = any || f.bWriteCandidate;
    SetFlags(slot, f);
  }
  if (!any) return nullptr;

  // Existing directories under any listed name come before creating one.
  for (int slot = 0; slot < T_MMC_NUM_SLOTS; ++slot) {
    const CARD_FLAGS f = Flags(slot);
    if (!f.bWriteCandidate || f.bCardRoduvidis) continue;
    char *root = CardRoot(slot);
    for (char **ppName = pcDirList; *ppName != nullptr; ++ppName) {
      char *path = U_FILE_psComposeFileName(root, *ppName);
      if (path != nullptr && Attributes(path) == FS_ATTR_DIRECTORY) {
        H_MEMORY_vFree(root);
        return path;
      }
      H_MEMORY_vFree(path);
    }
    H_MEMORY_vFree(root);
  }
  for (int slot = 0; slot < T_MMC_NUM_SLOTS; ++slot) {
    const CARD_FLAGS f = Flags(slot);
    if (!f.bWriteCandidate || f.bCardRoduvidis) continue;
    char *root = CardRoot(slot);
    char *path = U_FILE_psComposeFileName(root, pcDirList[0]);
    H_MEMORY_vFree(root);
    if (path != nullptr && mkdir(L_PATH_Board(path).c_str(), 0777) == 0) return path;
    H_MEMORY_vFree(path);
  }
  // Chart cards are never written: say so once.
  for (int slot = 0; slot < T_MMC_NUM_SLOTS; ++slot) {
    CARD_FLAGS f = Flags(slot);
    if (!f.bWriteCandidate || f.bHardwareWP || !f.bCardRoduvidis || f.bQuestionAsked) continue;
    f.bWriteEnabled = 0;
    f.bWriteCandidate = 0;
    f.bRoduvidisWP = 1;
    f.bQuestionAsked = 1;
    SetFlags(slot, f);
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    s_bRegistered.store(true);
    s_eStatus.store(RODUVIDIS_WRITE_DISABLE);
    RegisterOverlay(T_MMC_vDrawMessage);
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
  }
  return nullptr;
}

BOOLEAN T_MMC_bIsCardWriteable(S32 s32Device) {
  if (s32Device < 0 || s32Device >= T_MMC_NUM_SLOTS) return FALSE;
  return Flags(s32Device).bWriteEnabled ? TRUE : FALSE;
}

BOOLEAN T_MMC_bDeviceSpaceCheck(int nDeviceIndex, U32 *pu32SizeList) {
  if (nDeviceIndex < 0 || nDeviceIndex >= T_MMC_NUM_SLOTS) return FALSE;
  Volume v;
  if (!ReadSlotVolume(nDeviceIndex, &v)) return FALSE;
  static U32 kNothing[] = {0};
  return SizesFit(v, pu32SizeList != nullptr ? pu32SizeList : kNothing) ? TRUE : FALSE;
}

CARD_PRESENT T_MMC_eReadMMCCardType(int nDeviceIndex) {
  return nDeviceIndex < 0 ? NO_CARD_PRESENT : DD_SD_eReadCardType(static_cast<U32>(nDeviceIndex));
}

int T_MMC_vFindMMCSlot(int nDeviceIndex) { return nDeviceIndex; }

BOOLEAN T_MMC_bGetVolumeInfoFromDeviceName(const char *pcDeviceName, VOL_INFO *pVolInfo) {
  return FillVolumeInfo(pcDeviceName, pVolInfo, true);
}
BOOLEAN T_MMC_bGetRawVolumeInfoFromDeviceName(const char *pcDeviceName, VOL_INFO *pVolInfo) {
  return FillVolumeInfo(pcDeviceName, pVolInfo, false);
}
BOOLEAN T_MMC_bGetVolumeInfoFromDeviceIndex(int nDeviceIndex, VOL_INFO *pVolInfo) {
  char *root = nDeviceIndex >= 0 ? CardRoot(nDeviceIndex) : nullptr;
  const BOOLEAN ok = FillVolumeInfo(root, pVolInfo, true);
  H_MEMORY_vFree(root);
  return ok;
}
BOOLEAN T_MMC_bGetRawVolumeInfoFromDeviceIndex(int nDeviceIndex, VOL_INFO *pVolInfo) {
  char *root = nDeviceIndex >= 0 ? CardRoot(nDeviceIndex) : nullptr;
  const BOOLEAN ok = FillVolumeInfo(root, pVolInfo, false);
  H_MEMORY_vFree(root);
  return ok;
}

// ---- Message overlay -----------------------------------------------------------------------

void T_MMC_vDrawErrorMessage(void) {
  if (s_bRegistered.load()) return;
  s_bRegistered.store(true);
  s_eStatus.store(MMC_CREATE_ERROR);
  RegisterOverlay(T_MMC_vDrawMessage);
}

void T_MMC_vSetEndFillDone(void) {
  U32 expected = BUSY_ENDFILL;
  s_eStatus.compare_exchange_strong(expected, BUSY_ENDFILL_DONE);
}

void T_MMC_vComposeMessage(char *pcText, size_t size) {
  char name[kFileNameChars];
  {
    std::lock_guard<std::mutex> g(s_fileNameLock);
    std::memcpy(name, s_cFileName, sizeof name);
  }
  name[kFileNameChars - 1] = '\0';
  const bool allImages = std::strcmp(name, "all images") == 0;
  const bool allRecordings = std::strcmp(name, "all recordings") == 0;
  pcText[0] = '\0';
  switch (static_cast<SAVE_STATUS>(s_eStatus.load())) {
    case SUCCESS:
      std::snprintf(pcText, size, "%s %s", T_MMC_pcText(MMC_Successfully_Saved), name);
      break;
    case FAILURE:
      std::snprintf(pcText, size, "%s %s", T_MMC_pcText(MMC_Failure_Saving), name);
      break;
    case BUSY:
      std::snprintf(pcText, size, "%s %s: %u%%", T_MMC_pcText(MMC_Saving), name,
                    s_u32SnapshotRows.load() * 100 / kSnapshotRows);
      break;
    case NO_MMC:
      std::snprintf(pcText, size, "%s", T_MMC_pcText(MMC_No_Writable_Card));
      break;
    case DELETING:
      if (allImages) {
        std::snprintf(pcText, size, "%s", T_MMC_pcText(MMC_Deleting_All_Images));
      } else if (allRecordings) {
        std::snprintf(pcText, size, "%s", T_MMC_pcText(MMC_Deleting_All_Recordings));
      } else {
        std::snprintf(pcText, size, "%s %s", T_MMC_pcText(MMC_Deleting), name);
      }
      break;
    case DELETED:
      if (allImages) {
        std::snprintf(pcText, size, "%s", T_MMC_pcText(MMC_Deleted_All_Images));
      } else if (allRecordings) {
        std::snprintf(pcText, size, "%s", T_MMC_pcText(MMC_Deleted_All_Recordings));
      } else {
        std::snprintf(pcText, size, "%s %s", T_MMC_pcText(MMC_Successfully_Deleted), name);
      }
      break;
    case RODUVIDIS_WRITE_DISABLE:
      std::snprintf(pcText, size, "%s", T_MMC_pcText(MMC_Roduvidis_Write_Disabled));
      break;
    case BUSY_ENDFILL:
    case BUSY_ENDFILL_DONE: {
      U32 u32Columns = 0;
      H_DATABASE_bFetchU32(CTCU, &u32Columns, nullptr, nullptr);
      if (u32Columns > kEndFillColumns) s_eStatus.store(BUSY_ENDFILL_DONE);
      std::snprintf(pcText, size, "%s : %u%%", T_MMC_pcText(MMC_Acquiring), u32Columns * 100 / kEndFillColumns);
      break;
    }
    case MMC_FULL:
      std::snprintf(pcText, size, "%s", T_MMC_pcText(MMC_Card_Full));
      break;
    case MMC_CREATE_ERROR:
      std::snprintf(pcText, size, "%s", T_MMC_pcText(MMC_Create_Error));
      break;
    case MMC_WRITE_ERROR:
      std::snprintf(pcText, size, "%s", T_MMC_pcText(MMC_Write_Error));
      break;
    case MMC_FILE_TOO_BIG:
      std::snprintf(pcText, size, "%s", T_MMC_pcText(MMC_File_Too_Big));
      break;
  }
}

void T_MMC_vDrawMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  T_MMC_vDrawMessageAt(pBitmap, L_CLOCK_qwGetTimeInTicks());
}

void T_MMC_vDrawMessageAt(BITMAP *pBitmap, U64 u64Now) {
  if (!s_bRegistered.load()) return;
  const SAVE_STATUS eStatus = static_cast<SAVE_STATUS>(s_eStatus.load());
  if (eStatus == BUSY || eStatus == DELETING || eStatus == BUSY_ENDFILL) {
    s_u64StatusShownAt = 0;  // these stay until the status changes
  } else if (s_u64StatusShownAt == 0) {
    s_u64StatusShownAt = u64Now;
  } else if (eStatus != MMC_FILE_TOO_BIG && u64Now - s_u64StatusShownAt > kDisplayMs) {
    U_VIEW_bUnRegisterLayer(MMC_MESSAGE_LAYER);
    s_u64StatusShownAt = 0;
    s_bRegistered.store(false);
    return;
  }
  char text[T_MMC_MESSAGE_CHARS + 1];
  T_MMC_vComposeMessage(text, sizeof text);
  const bool small = eStatus == MMC_FULL || eStatus == MMC_CREATE_ERROR || eStatus == MMC_WRITE_ERROR;
  const FONT_DEF *pFont = small ? std_11x14_font_def_ptr : std_16x17_font_def_ptr;
  if (eStatus == MMC_FILE_TOO_BIG) {
    U_DIALOG_vDrawDialog(pBitmap, text, pFont, 2, 400, nullptr, nullptr, JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
    return;
  }
  const S32 s32Screen = pBitmap->pixels_wide;
  const S32 s32TextWidth = static_cast<S32>(G_STRING_u32GetWidth(pFont, reinterpret_cast<const BYTE *>(text)));
  S32 s32BoxWidth = s32TextWidth + 10;
  POINT anchor = {(s32Screen + 160 - s32BoxWidth) / 2, pBitmap->pixels_high / 3};
  if (s32TextWidth > s32Screen - 30) {
    s32BoxWidth = s32Screen - 20;
    anchor.x = 90;
  }
  const COLOR background = gCOLOR_pcolColorTable[kBackground];
  const COLOR foreground = gCOLOR_pcolColorTable[kForeground];
  U_DIALOG_vDrawMessageBlockOutlined(pBitmap, text, pFont, 0, JUSTIFICATION_CENTER, JUSTIFICATION_BOTTOM, &anchor,
                                     static_cast<U32>(s32BoxWidth), background, foreground, foreground);
}

void T_MMC_vSetFileName(const char *pcName) {
  std::lock_guard<std::mutex> g(s_fileNameLock);
  std::snprintf(s_cFileName, sizeof s_cFileName, "%s", pcName != nullptr ? pcName : "");
}

void T_MMC_vShowOverlay(void) {
  if (s_bRegistered.exchange(true)) return;
  RegisterOverlay(T_MMC_vDrawMessage);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

std::atomic<U32> &T_MMC_vSnapshotRows(void) { return s_u32SnapshotRows; }

// ---- Test access ---------------------------------------------------------------------------

CARD_FLAGS T_MMC_sGetCardFlags(int nSlot) { return Flags(nSlot); }
SAVE_STATUS T_MMC_eGetStatus(void) { return static_cast<SAVE_STATUS>(s_eStatus.load()); }
void T_MMC_vSetStatus(SAVE_STATUS eStatus) { s_eStatus.store(eStatus); }
BOOLEAN T_MMC_bOverlayRegistered(void) { return s_bRegistered.load() ? TRUE : FALSE; }
const char *T_MMC_pcText(const char *const (&table)[NUMBER_OF_LANGUAGES]) { return table[nCurrentLanguage()]; }
SYSTEM_STATE T_MMC_eLastSystemState(void) { return s_eSystemState; }
void T_MMC_vPause(void) { s_pfnPause(); }
void T_MMC_vSetPause(void (*pfnPause)(void)) { s_pfnPause = pfnPause != nullptr ? pfnPause : DefaultPause; }

void T_MMC_vResetForTest(void) {
  for (auto &f : s_au8Flags) f.store(0);
  s_eStatus.store(BUSY);
  s_bRegistered.store(false);
  s_bPollEnabled = true;
  s_bFirstPoll = true;
  s_pPollTimer = nullptr;
  s_u64StatusShownAt = 0;
  s_eSystemState = STATE_STARTUP;
  T_MMC_vResetThumbNailListForTest();
  std::lock_guard<std::mutex> g(s_fileNameLock);
  s_cFileName[0] = '\0';
}
