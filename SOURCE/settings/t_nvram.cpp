#include "settings/t_nvram.h"
#include "system_state.h"
#include "fcid.h"

#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "database/u_model.h"
#include "runtime/u_reset.h"

namespace {

constexpr FOURCHARID FCID_CNVR = FCID("CNVR");
constexpr FOURCHARID FCID_TNVR = FCID("TNVR");
constexpr FOURCHARID FCID_NVER = FCID("NVER");
constexpr FOURCHARID FCID_SCFO = FCID("SCFO");

// More stored settings than the whole unit has: a bitmap that marks more is
// damaged, and loading all it marks would fill the allocator with items.
constexpr U32 NVR_LOAD_MAX = 1024;

// System states in which only the save-always list is kept.

constexpr FOURCHARID s_4chSaveAlways[26] = {
    FCID("SCUO"), FCID("CREV"), FCID("SCFO"), FCID("SFVR"), FCID("SMDL"), FCID("SENB"), FCID("SENU"),
    FCID("SEDB"), FCID("SEDU"), FCID("SEIB"), FCID("SEIU"), FCID("SETB"), FCID("SLNG"), FCID("SIMT"),
    FCID("SCOM"), FCID("SCOP"), FCID("SNNS"), FCID("SFID"), FCID("SFSR"), FCID("STMD"), FCID("SDBV"),
    FCID("SDEN"), FCID("SNNT"), FCID("SMAC"), FCID("SNMV"), FCID("SNNI"),
};

// A save walks the items of these initials, in this order.
constexpr char s_acSaveInitials[] = "FS";

CLKBLK *s_pSaveSettings = nullptr;

// The settings files cannot be opened (or, holding no readable layout
// version, cannot be moved aside): the unit runs on defaults and nothing is
// stored, so that whatever the files hold is still there once they can be
// read again.
bool s_bFilesUnusable = false;

[[noreturn]] void s_vFatal(const char *pcFile, U32 u32Line, const char *pcText) {
  ERROR_error(pcFile, u32Line, pcText);
  U_RESET_vReset();
}

bool s_bInSaveAlways(FOURCHARID id) {
  for (FOURCHARID f : s_4chSaveAlways) {
    if (f == id) return true;
  }
  return false;
}

void s_vRunOnDefaults(const char *pcWhy) {
  s_bFilesUnusable = true;
  H_DATABASE_bUpdateValueBoolean(FCID_CNVR, FALSE, P_NORMAL);
  log_me("settings: the settings files in %s %s; running on defaults, the files are left as they are and not saved",
         L_UTILS_cpGetPathnamePtr(), pcWhy);
}

// A stored model number must be one of the model table, or the unit would keep
// a model that no code knows (and store it back at every save).
bool s_bKeepable(FOURCHARID id, U32 u32Value) {
  if (id == SMDL) return MODEL_s32FindModelIndex(static_cast<MODEL_TYPE>(u32Value)) >= 0;
  return true;
}

BOOLEAN s_bStore(FOURCHARID id, DB_DATA_TYPE value) {
  if (s_bFilesUnusable) return FALSE;
  NVR_ENTRY e{};
  e.id = id;
  e.data = DB_DATA_TYPE{};
  e.data.u32Val = value.u32Val;  // only the 32-bit value is persisted
  return H_NVRAM_bWriteFCID(&e);
}

// Puts a stored value into the data store with priority 2, creating the item when needed.
void T_NVRAM_vSetItem(FOURCHARID id, DB_DATA_TYPE value) {
  if (H_DATABASE_bFetch(id, nullptr, nullptr, nullptr)) {
    H_DATABASE_bUpdateValue(id, value, P_NORMAL);
  } else {
    H_DATABASE_bUpdateEverything(id, value, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  }
}

void T_NVRAM_vWriteNewHeader() {
  NVR_ENTRY e{};
  e.id = FCID_NVER;
  e.data.u32Val = NVR_LAYOUT_VERSION;
  if (!H_NVRAM_bWriteFCID(&e)) log_me("settings: writing the layout version failed");
  H_NVRAM_vFlashWriteBack();
}

// The settings files hold no readable layout version: they are moved aside
// and new ones begin with the layout version, as on a first start. FALSE when
// the unit runs on defaults without saving instead.
bool s_bStartAfresh(NVR_ENTRY *pVersion) {
  char acSuffix[24];
  if (!H_NVRAM_bSetSettingsFilesAside(acSuffix, sizeof acSuffix)) {
    s_vRunOnDefaults("hold no readable layout version and cannot be moved aside");
    return false;
  }
  log_me("settings: the settings files in %s hold no readable layout version; kept as nvr_entries.dat%s and "
         "nvr_statbit.dat%s, starting on defaults",
         L_UTILS_cpGetPathnamePtr(), acSuffix, acSuffix);
  if (H_NVRAM_eInit() == STATE_HARDWARE_FAILURE) s_vFatal(__FILE__, __LINE__, "NVR Hardware Failure");
  if (!H_NVRAM_bOpenSettingsFiles()) {
    s_vRunOnDefaults("cannot be opened for reading and writing");
    return false;
  }
  T_NVRAM_vWriteNewHeader();
  if (!H_NVRAM_bReadUnitHeaderEntry(0, pVersion)) {
    s_vRunOnDefaults("hold no readable layout version");
    return false;
  }
  return true;
}

void T_NVRAM_vProcessVersionChange(U32 u32Found) {
  log_me("settings: files of layout %08X, not %08X: erased but for the model and the configuration", u32Found,
         NVR_LAYOUT_VERSION);
  for (FOURCHARID id : {SMDL, FCID_SCFO}) {
    NVR_ENTRY e{};
    e.id = id;
    if (H_NVRAM_bGetItemByID(&e) && !s_bKeepable(id, e.data.u32Val)) {
      log_me("settings: stored %s %08X is not kept: not a value the unit knows", NVR_ID_TEXT(id).s, e.data.u32Val);
      continue;
    }
    H_NVRAM_vVersionChangeFindAndSave(id);
  }
  if (!H_NVRAM_bScratchNVR(NVR_SCRATCH_CODE_1, NVR_SCRATCH_CODE_2)) log_me("settings: erasing the old files failed");
  if (H_NVRAM_eInit() == STATE_HARDWARE_FAILURE) s_vFatal(__FILE__, __LINE__, "NVR Hardware Failure");
  T_NVRAM_vWriteNewHeader();
}

void T_NVRAM_vAttemptHeaderRegistration(U32 u32Row) {
  if (u32Row >= NVR_HEADER_ROWS) return;
  UNIT_HEADER_CONTROL &row = H_NVRAM_pGetUnitHeader()[u32Row];
  if (row.id == NVR_HEADER_END || row.bRegistered || s_bFilesUnusable) return;
  // Unmarked on failure, so that a later request can retry.
  if (!H_DATABASE_bRegisterForDataWithConditions(row.id, M_NVRAM, TRUE, FALSE, FALSE)) return;
  DB_DATA_TYPE value{};
  BOOLEAN bValid = FALSE;
  if (H_DATABASE_bFetch(row.id, &value, &bValid, nullptr) && bValid) {
    if (!s_bStore(row.id, value)) s_vFatal(__FILE__, __LINE__, "NVRAM - error writing header");
    H_NVRAM_vFlashWriteBack();
  }
  row.bRegistered = TRUE;
}

void T_NVRAM_vReadHeaderItems() {
  UNIT_HEADER_CONTROL *pHeader = H_NVRAM_pGetUnitHeader();
  for (U32 r = 0; r < NVR_HEADER_ROWS; ++r) {
    NVR_ENTRY e{};
    const bool bStored = H_NVRAM_bReadUnitHeaderEntry(r, &e);
    if (bStored && !s_bKeepable(e.id, e.data.u32Val)) {
      log_me("settings: stored %s %u is not a value the unit knows; the default applies", NVR_ID_TEXT(e.id).s,
             e.data.u32Val);
    }
    if (!bStored || !s_bKeepable(e.id, e.data.u32Val)) {
      T_NVRAM_vAttemptHeaderRegistration(r);
      continue;
    }
    if (e.id == FCID_NVER) continue;
    T_NVRAM_vSetItem(e.id, e.data);
    if (!pHeader[r].bRegistered) {
      if (!H_DATABASE_bRegisterForDataWithConditions(e.id, M_NVRAM, TRUE, FALSE, FALSE)) {
        s_vFatal(__FILE__, __LINE__, "Database: problem registering");
      }
      pHeader[r].bRegistered = TRUE;
    }
  }
}

void T_NVRAM_vReadItems() {
  U32 u32Loaded = 0;
  auto bLoad = [&u32Loaded](const NVR_ENTRY &e) {
    if (u32Loaded == NVR_LOAD_MAX) return false;
    if (s_bKeepable(e.id, e.data.u32Val)) T_NVRAM_vSetItem(e.id, e.data);
    ++u32Loaded;
    return true;
  };
  NVR_ENTRY e{};
  bool bAll = true;
  for (U32 i = 0; bAll && H_NVRAM_bReadFEntry(i, &e) && e.id != NVR_NO_ID; ++i) bAll = bLoad(e);
  for (U32 i = 0; bAll && H_NVRAM_bReadSEntry(i, &e) && e.id != NVR_NO_ID; ++i) bAll = bLoad(e);
  if (!bAll) {
    log_me("settings: %s marks more than %u settings, more than the unit has; only the first %u are loaded",
           "nvr_statbit.dat", NVR_LOAD_MAX, NVR_LOAD_MAX);
  }
}

void s_vStopSaveTimer() {
  if (s_pSaveSettings == nullptr) return;
  L_TIMER_Stop(s_pSaveSettings);
  L_TIMER_Release(s_pSaveSettings);
  s_pSaveSettings = nullptr;
}

bool s_bFirstLetterIs(FOURCHARID id, char c) { return static_cast<char>(id & 0xFF) == c; }

}  // namespace

U32 T_NVRAM_u32FetchItemNumber(FOURCHARID id) {
  if (id == NVR_HEADER_END) return NVR_NO_HEADER_ROW;
  const UNIT_HEADER_CONTROL *pHeader = H_NVRAM_pGetUnitHeader();
  for (U32 r = 0; r < NVR_HEADER_ROWS; ++r) {
    if (pHeader[r].id == id) return r;
  }
  return NVR_NO_HEADER_ROW;
}

void T_NVRAM_vInitHardware() {
  const NVR_STATE state = H_NVRAM_eInit();
  if (state == STATE_HARDWARE_FAILURE) s_vFatal(__FILE__, __LINE__, "NVR Hardware Failure");
  s_bFilesUnusable = false;
  // Files that cannot be opened (permissions, a read-only file system) say
  // nothing about their layout: erasing them would lose every setting.
  if (!H_NVRAM_bOpenSettingsFiles()) {
    s_vRunOnDefaults("cannot be opened for reading and writing");
    return;
  }
  H_DATABASE_bUpdateValueBoolean(FCID_CNVR, TRUE, P_NORMAL);
  if (state == STATE_VIRGIN) T_NVRAM_vWriteNewHeader();

  NVR_ENTRY e{};
  // Only a layout version that was read and differs means another layout.
  // One that cannot be read (a value file cut short, a damaged bitmap) is no
  // reason to erase, nor to stop the unit at every start: the pair is kept
  // aside for recovery and the unit starts afresh on defaults, saving as usual.
  if (!H_NVRAM_bReadUnitHeaderEntry(0, &e) && !s_bStartAfresh(&e)) return;
  if (e.data.u32Val != NVR_LAYOUT_VERSION) T_NVRAM_vProcessVersionChange(e.data.u32Val);
}

void T_NVRAM_vStart() {
  if (H_DATABASE_bUpdateEverythingBoolean(FCID_CNVR, FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER)) {
    s_vFatal(__FILE__, __LINE__, "Somebody else registered the NVR status");
  }
  T_NVRAM_vInitHardware();
  if (!s_bFilesUnusable) {
    T_NVRAM_vReadHeaderItems();
    T_NVRAM_vReadItems();
  }
  // The save timer is started before the mailbox is published: starting a
  // timer sets its semaphore pending, and 'TNVR' tells the other tasks that
  // they may now ask for a save by signalling that same semaphore. Started
  // afterwards, the timer could swallow a save request made in between.
  s_pSaveSettings = L_TIMER_Allocate();
  if (s_pSaveSettings != nullptr &&
      L_TIMER_Start(s_pSaveSettings, NVR_SAVE_PERIOD_MS, NVR_SAVE_PERIOD_MS, SEMA_NVRAM_UPDATE) == nullptr) {
    L_TIMER_Release(s_pSaveSettings);
    s_pSaveSettings = nullptr;
  }
  if (s_pSaveSettings == nullptr) log_me("settings: no timer free; settings are saved only on request");
  if (H_DATABASE_bUpdateEverythingU32(FCID_TNVR, static_cast<U32>(M_NVRAM), P_NORMAL, D_MAILBOX, nullptr,
                                      DB_TIMEOUT_NEVER)) {
    s_vFatal(__FILE__, __LINE__, "Somebody else registered the NVR Task Maibox");
  }
}

void T_NVRAM_vHandleDataSave() {
  if (s_bFilesUnusable) return;
  U32 u32State = 0;
  if (!H_DATABASE_bFetchU32(CCST, &u32State, nullptr, nullptr)) return;
  const bool bRestricted = u32State == STATE_BURN_IN || u32State == STATE_POINT_OF_SALE;

  for (const char *pc = s_acSaveInitials; *pc != '\0'; ++pc) {
    MULTI_FETCH_CONTROL_STRUCTURE ctl{};
    ctl.cMatch = static_cast<BYTE>(*pc);
    ctl.__bNotFirst = FALSE;
    while (H_DATABASE_bFetchNextBeginningWith(&ctl)) {
      if (bRestricted && !s_bInSaveAlways(ctl.id)) continue;
      if (T_NVRAM_u32FetchItemNumber(ctl.id) != NVR_NO_HEADER_ROW) {
        s_bStore(ctl.id, ctl.data);
        continue;
      }
      NVR_ENTRY stored{};
      stored.id = ctl.id;
      if (H_NVRAM_bGetItemByID(&stored) && stored.data.u32Val == ctl.data.u32Val) continue;
      s_bStore(ctl.id, ctl.data);
    }
  }
  H_NVRAM_vFlashWriteBack();
}

void T_NVRAM_vHandleMessage(GENERIC_MESSAGE *pMsg) {
  if (pMsg == nullptr) return;
  switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
      s_vStopSaveTimer();
      T_NVRAM_vHandleDataSave();
      break;
    case CMD_ID_NEW_DATA: {
      const auto *p = reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg);
      if (T_NVRAM_u32FetchItemNumber(p->FourCharId) != NVR_NO_HEADER_ROW) {
        s_bStore(p->FourCharId, p->dbValue);
        H_NVRAM_vFlashWriteBack();
      }
      break;
    }
    case CMD_ID_RESET_POS: {
      // The chosen language survives a reset to defaults.
      NVR_ENTRY e{};
      e.id = SLNG;
      if (H_NVRAM_bGetItemByID(&e)) H_DATABASE_bUpdateValue(SLNG, e.data, P_NORMAL);
      break;
    }
    case CMD_ID_WRITE_TO_HEADER: {
      const auto *p = reinterpret_cast<const MSG_NVRAM_WRITE_TO_HEADER *>(pMsg);
      const U32 row = T_NVRAM_u32FetchItemNumber(p->id);
      if (row != NVR_NO_HEADER_ROW) T_NVRAM_vAttemptHeaderRegistration(row);
      break;
    }
    case CMD_ID_WRITE_TO_NVR: {
      const auto *p = reinterpret_cast<const MSG_NVRAM_WRITE_TO_NVR *>(pMsg);
      DB_DATA_TYPE value{};
      if (H_DATABASE_bFetch(p->id, &value, nullptr, nullptr) &&
          (s_bFirstLetterIs(p->id, 'F') || s_bFirstLetterIs(p->id, 'S'))) {
        s_bStore(p->id, value);
        H_NVRAM_vFlashWriteBack();
      }
      break;
    }
    case CMD_ID_SCRATCH_NVR:
      if (!H_NVRAM_bScratchNVR(NVR_SCRATCH_CODE_1, NVR_SCRATCH_CODE_2)) log_me("settings: erase incomplete");
      break;
    case CMD_ID_READ_SONAR_DATA:
    case CMD_ID_WRITE_SONAR_DATA: {
      auto *p = reinterpret_cast<MSG_READ_SONAR_DATA *>(pMsg);
      if (pMsg->Cmd == CMD_ID_READ_SONAR_DATA) {
        p->bSuccess = H_NVRAM_bReadSonarData(p->pSonarData);
      } else {
        p->bSuccess = s_bFilesUnusable ? FALSE : H_NVRAM_bWriteSonarData(p->pSonarData);
        H_NVRAM_vFlashWriteBack();
      }
      break;
    }
    case CMD_ID_READ_PERSONALIZED:
    case CMD_ID_WRITE_PERSONALIZED: {
      auto *p = reinterpret_cast<MSG_READ_PERSONALIZED *>(pMsg);
      if (pMsg->Cmd == CMD_ID_READ_PERSONALIZED) {
        p->bSuccess = H_NVRAM_bReadPersonalizationData(p->pPersonData);
      } else {
        p->bSuccess = s_bFilesUnusable ? FALSE : H_NVRAM_bWritePersonalizationData(p->pPersonData);
        H_NVRAM_vFlashWriteBack();
      }
      break;
    }
    default:
      break;
  }
  H_MEMORY_vDumpMail(pMsg);
}

void T_NVRAM_vServeMailbox() {
  while (RTXCMSG *pHdr = L_MBOX_Receive(M_NVRAM)) T_NVRAM_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(pHdr));
}

void T_NVRAM_vMain() {
  T_NVRAM_vStart();
  static const SEMA s_aWaitList[] = {SEMA_MBOX_NVRAM, SEMA_NVRAM_UPDATE, 0};
  for (;;) {
    const S32 fired = L_SEMA_WaitMultiple(s_aWaitList);
    if (fired == SEMA_MBOX_NVRAM) {
      T_NVRAM_vServeMailbox();
    } else if (fired == SEMA_NVRAM_UPDATE) {
      T_NVRAM_vHandleDataSave();
    } else {
      log_me("settings: wait failed (%d)", static_cast<int>(fired));
      return;
    }
  }
}

void T_NVRAM_vResetState() {
  s_vStopSaveTimer();
  UNIT_HEADER_CONTROL *pHeader = H_NVRAM_pGetUnitHeader();
  for (U32 r = 0; r < NVR_HEADER_ROWS; ++r) pHeader[r].bRegistered = FALSE;
  s_bFilesUnusable = false;
  H_NVRAM_vCloseFiles();
}
