// Exporting navigation data to a storage card. The new files are written
// into a hidden folder beside the old ones and moved in only when all were
// written, so that a card pulled or full half-way keeps the earlier export.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "LSVC/l_mutex.h"
#include "LSVC/l_path.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "card/t_mmc.h"
#include "nav/t_nav_data_link.h"
#include "nav/t_nav_data_records.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_twr.h"
#include "navinfo/t_nav_infobox.h"
#include "dialog/u_dialog.h"
#include "gfx_assets/g_fonts.h"
#include "layer_id.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "view/u_view.h"
#include "texts/text_tables.h"

namespace fs = std::filesystem;

namespace {

constexpr const char *STAGING = ".export";
constexpr U16 SAVING_DIALOG_WIDTH = 533;

// A file written whole, or removed.
class EXPORT_FILE {
 public:
  explicit EXPORT_FILE(const fs::path &path) : m_path(path), m_pFile(std::fopen(path.c_str(), "wb")) {}
  ~EXPORT_FILE() { vClose(); }
  EXPORT_FILE(const EXPORT_FILE &) = delete;
  EXPORT_FILE &operator=(const EXPORT_FILE &) = delete;
  bool bOpen() const { return m_pFile != nullptr; }
  bool bWrite(const U8 *p, U32 n) {
    if (m_pFile == nullptr || !m_bOk) return false;
    m_bOk = std::fwrite(p, 1, n, m_pFile) == n;
    if (!m_bOk) log_me("FS_FWrite Error -1 ");
    return m_bOk;
  }
  // True when everything reached the file; a file that did not is removed.
  bool bClose() {
    vClose();
    if (!m_bOk) std::remove(m_path.c_str());
    return m_bOk;
  }

 private:
  void vClose() {
    if (m_pFile == nullptr) return;
    if (std::fclose(m_pFile) != 0) m_bOk = false;
    m_pFile = nullptr;
  }
  fs::path m_path;
  FILE *m_pFile;
  bool m_bOk = true;
};

void vRecordHeader(U8 *pu8Record, U8 u8Type, U8 u8Version, U16 u16Size, U32 u32Index) {
  const NAV_DATA_STRUCTURE_HEADER h{u8Type, u8Version, u16Size, static_cast<U16>(u32Index), 0};
  std::memcpy(pu8Record, &h, sizeof h);
}

// DATA.VWR from the record stream, started at the waypoints. A file that
// cannot be made is passed over; a short write fails the export.
bool bWriteWaypoints(const fs::path &dir, NAV_DATA_SPACE *pSelection) {
  EXPORT_FILE file(dir / NAV_DATA_WAYPOINT_FILE);
  if (!file.bOpen()) {
    log_me("export: %s not created", NAV_DATA_WAYPOINT_FILE);
    return true;
  }
  T_NAV_DATA_vFillBufferStart(FBS_WAYPOINTS);
  U8 au8Block[NAV_DATA_LINK_BLOCK];
  for (;;) {
    const U32 n = pSelection != nullptr ? T_NAV_DATA_u32FillSelectedBufferSegment(pSelection, au8Block)
                                        : T_NAV_DATA_u32FillBufferSegment(au8Block, nullptr);
    if (n == 0) break;
    if (!file.bWrite(au8Block, n)) {
      T_NAV_DATA_vFillBufferAbandon();
      break;
    }
  }
  return file.bClose();
}

bool bWriteTracks(const fs::path &dir, NAV_DATA_SPACE *pSelection, U8 *pu8Record) {
  bool bOk = true;
  for (U32 slot = 0; slot < NAV_TRACK_SLOTS; ++slot) {
    const TRACK_HEADER *pHeader =
        pSelection != nullptr ? T_NAV_pGetTrackHeaderEX(pSelection, slot) : T_NAV_pGetTrackHeader(slot);
    if (pHeader == nullptr || pHeader->u16Count == 0) continue;
    std::this_thread::yield();
    char acName[16];
    std::snprintf(acName, sizeof acName, "%03u.%s", slot, NAV_DATA_TRACK_EXT);
    EXPORT_FILE file(dir / acName);
    if (!file.bOpen()) {
      log_me("export: %s not created", acName);
      return false;
    }
    vRecordHeader(pu8Record, NAV_FILE_TRACK, NAV_FILE_VERSION, 0, slot);
    std::memcpy(pu8Record + NAV_DATA_HEADER_SIZE, T_NAV_NVRAM_pLoadTrack(static_cast<S32>(slot)), sizeof(TRACK));
    T_NAV_NVRAM_vReleaseTrack();
    T_NAV_DATA_vHostToBigEndian(pu8Record);
    file.bWrite(pu8Record, NAV_DATA_TRACK_RECORD_SIZE);
    // A track written short fails the export; the others are still written.
    bOk = file.bClose() && bOk;
  }
  return bOk;
}

bool bWriteWakelines(const fs::path &dir, NAV_DATA_SPACE *pSelection, U8 *pu8Record) {
  EXPORT_FILE file(dir / NAV_DATA_WAKELINE_FILE);
  if (!file.bOpen()) {
    log_me("export: %s not created", NAV_DATA_WAKELINE_FILE);
    return true;
  }
  for (U32 slot = 0; slot < NAV_WAKELINE_SLOTS; ++slot) {
    const WAKELINE *pWakeline = nullptr;
    if (pSelection == nullptr) {
      pWakeline = T_NAV_pGetWakeline(slot);
    } else {
      const WAKELINE_HEADER *pHeader = T_NAV_pGetWakelineHeaderEX(pSelection, slot);
      if (pHeader != nullptr && pHeader->nCount != 0 && pHeader->u32MMCToWakelineId < NAV_WAKELINE_SLOTS)
        pWakeline = T_NAV_pGetWakeline(pHeader->u32MMCToWakelineId);
    }
    if (pWakeline == nullptr || pWakeline->tHeader.nCount == 0) continue;
    vRecordHeader(pu8Record, NAV_FILE_WAKELINE, NAV_FILE_WAKELINE_VERSION, NAV_DATA_WAKELINE_RECORD_SIZE, slot);
    std::memcpy(pu8Record + NAV_DATA_HEADER_SIZE, pWakeline, sizeof(WAKELINE));
    T_NAV_DATA_vHostToBigEndian(pu8Record);
    if (!file.bWrite(pu8Record, NAV_DATA_WAKELINE_RECORD_SIZE)) break;
    std::this_thread::yield();
  }
  return file.bClose();
}

void vRemoveTree(const fs::path &path) {
  std::error_code ec;
  fs::remove_all(path, ec);
}

}  // namespace

void T_NAV_DATA_vExportCleanup(const char *pcFolder) {
  std::error_code ec;
  for (const auto &entry : fs::directory_iterator(pcFolder, ec)) {
    if (entry.path().filename().string().starts_with(".")) continue;
    vRemoveTree(entry.path());
  }
}

BOOLEAN T_NAV_DATA_bExportToFolder(const char *pcFolder, NAV_DATA_SPACE *pSelection) {
  if (pcFolder == nullptr) return FALSE;
  const fs::path folder(pcFolder);
  const fs::path staging = folder / STAGING;
  vRemoveTree(staging);
  if (mkdir(staging.c_str(), 0777) != 0) {
    log_me("export: no room for the new files in %s", pcFolder);
    return FALSE;
  }
  auto *pu8Record = static_cast<U8 *>(H_MEMORY_pvMalloc(NAV_DATA_TRACK_RECORD_SIZE));
  bool bOk = bWriteWaypoints(staging, pSelection);
  bOk = bOk && bWriteTracks(staging, pSelection, pu8Record);
  bOk = bOk && bWriteWakelines(staging, pSelection, pu8Record);
  H_MEMORY_vFree(pu8Record);
  if (bOk) {
    T_NAV_DATA_vExportCleanup(pcFolder);
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(staging, ec)) {
      fs::rename(entry.path(), folder / entry.path().filename(), ec);
      if (ec) {
        log_me("export: %s not moved in: %s", entry.path().c_str(), ec.message().c_str());
        bOk = false;
      }
    }
  }
  vRemoveTree(staging);
  return bOk ? TRUE : FALSE;
}

void T_NAV_DATA_vDrawSavingMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  if (pBitmap == nullptr) return;
  U_DIALOG_vDrawDialog(pBitmap, NAV_DATA_Saving_To_Card[nCurrentLanguage()], std_11x14_font_def_ptr, 2,
                       SAVING_DIALOG_WIDTH, nullptr, nullptr, JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
}

void T_NAV_DATA_vExportAllTracksWaypointsRoutes(void) {
  char acName[] = NAV_DATA_FOLDER;
  char *apcDirs[] = {acName, nullptr};
  char *pcPath = T_MMC_pcDeviceMakeDirectory(apcDirs, nullptr);
  if (pcPath == nullptr) {
    T_NAV_vSetNavUINote(&NAV_DATA_Export_Failed, nullptr, FALSE);
    return;
  }
  U_VIEW_bRegisterLayer(T_NAV_DATA_vDrawSavingMessage, NAV_DATA_LOAD_MESSAGE_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr,
                        nullptr, nullptr);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  BOOLEAN bOk = FALSE;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    bOk = T_NAV_DATA_bExportToFolder(L_PATH_Board(pcPath).c_str(), nullptr);
  }
  H_MEMORY_vFree(pcPath);
  U_VIEW_bUnRegisterLayer(NAV_DATA_LOAD_MESSAGE_LAYER);
  T_NAV_vSetNavUINote(bOk ? &NAV_DATA_Export_Done : &NAV_DATA_Export_Failed, nullptr, FALSE);
}
