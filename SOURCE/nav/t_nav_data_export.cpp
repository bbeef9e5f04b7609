// Exporting navigation data to a storage card. The new files are written
// into a hidden folder beside the old ones and moved in only when all were
// written, so that a card pulled or full half-way keeps the earlier export.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "LSVC/l_mutex.h"
#include "LSVC/l_path.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "card/t_mmc.h"
#include "nav/t_nav.h"
#include "nav/t_nav_data_link.h"
#include "nav/t_nav_data_records.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group.h"
#include "navgroup/t_nav_group_data.h"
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

// The leading dot matters: T_NAV_DATA_vExportCleanup skips such entries, so the new files survive
// the removal of the old ones, and the import does not list the folder either.
constexpr const char *STAGING = ".export";
constexpr U16 SAVING_DIALOG_WIDTH = 533;

// A file written whole, or removed.
class EXPORT_FILE {
 public:
  // Opening creates the file or empties an existing one. The constructor cannot report a failure,
  // so callers ask bOpen first.
  explicit EXPORT_FILE(const fs::path &path) : m_path(path), m_pFile(std::fopen(path.c_str(), "wb")) {}
  // After bClose this does nothing. Without it the file is closed but not removed, so a writer has
  // to end with bClose to learn the result and drop a partial file.
  ~EXPORT_FILE() { vClose(); }
  EXPORT_FILE(const EXPORT_FILE &) = delete;
  EXPORT_FILE &operator=(const EXPORT_FILE &) = delete;
  bool bOpen() const { return m_pFile != nullptr; }
  // The first failure sticks: later writes are refused and bClose reports false. A caller may
  // therefore ignore this result and check the one from bClose.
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
    // Buffered bytes may reach the card no earlier than here, so a full card can first show at the
    // close. That is why bClose closes before it looks at m_bOk.
    if (std::fclose(m_pFile) != 0) m_bOk = false;
    m_pFile = nullptr;
  }
  fs::path m_path;
  FILE *m_pFile;
  bool m_bOk = true;
};

// Fills the header in host order; T_NAV_DATA_vHostToBigEndian converts header and body together
// afterwards. The index is cut to 16 bits.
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
  // The record stream keeps its position between calls, so it has to be started before the loop.
  // Each call then fills the next block, and a length of 0 ends it.
  T_NAV_DATA_vFillBufferStart(FBS_WAYPOINTS);
  U8 au8Block[NAV_DATA_LINK_BLOCK];
  for (;;) {
    const U32 n = pSelection != nullptr ? T_NAV_DATA_u32FillSelectedBufferSegment(pSelection, au8Block)
                                        : T_NAV_DATA_u32FillBufferSegment(au8Block, nullptr);
    if (n == 0) break;
    if (!file.bWrite(au8Block, n)) {
      // A stream left before its end is abandoned explicitly. The failed write is remembered in
      // the file object, so bClose below removes the file and returns false.
      T_NAV_DATA_vFillBufferAbandon();
      break;
    }
  }
  return file.bClose();
}

// One file per used slot. pu8Record is the caller's scratch buffer of NAV_DATA_TRACK_RECORD_SIZE
// bytes and is overwritten for each track.
bool bWriteTracks(const fs::path &dir, NAV_DATA_SPACE *pSelection, U8 *pu8Record) {
  bool bOk = true;
  for (U32 slot = 0; slot < NAV_TRACK_SLOTS; ++slot) {
    const TRACK_HEADER *pHeader =
        pSelection != nullptr ? T_NAV_pGetTrackHeaderEX(pSelection, slot) : T_NAV_pGetTrackHeader(slot);
    if (pHeader == nullptr || pHeader->u16Count == 0) continue;
    std::this_thread::yield();
    char acName[16];
    // The slot number becomes the file name with at least three digits: slot 7 gives 007 and the
    // track extension.
    std::snprintf(acName, sizeof acName, "%03u.%s", slot, NAV_DATA_TRACK_EXT);
    EXPORT_FILE file(dir / acName);
    // Unlike the waypoint and wakeline files, a track file that cannot be created fails the whole
    // export.
    if (!file.bOpen()) {
      log_me("export: %s not created", acName);
      return false;
    }
    vRecordHeader(pu8Record, NAV_FILE_TRACK, NAV_FILE_VERSION, 0, slot);
    // The points come from the unit's own track of this slot even for a selection, whose tables
    // hold track headers. A selected track must therefore sit at the same slot number as the own
    // one; vCopyItem asks for that. The copy is made before the release, and the byte swap then
    // works on the copy.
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
  // All wakelines share one file, one record after the other, each with its slot number in the
  // header.
  for (U32 slot = 0; slot < NAV_WAKELINE_SLOTS; ++slot) {
    const WAKELINE *pWakeline = nullptr;
    if (pSelection == nullptr) {
      pWakeline = T_NAV_pGetWakeline(slot);
    } else {
      // A selection holds just the header, and u32MMCToWakelineId in it names the own slot with
      // the points. The range is checked because the value is used as a table index.
      const WAKELINE_HEADER *pHeader = T_NAV_pGetWakelineHeaderEX(pSelection, slot);
      if (pHeader != nullptr && pHeader->nCount != 0 && pHeader->u32MMCToWakelineId < NAV_WAKELINE_SLOTS)
        pWakeline = T_NAV_pGetWakeline(pHeader->u32MMCToWakelineId);
    }
    if (pWakeline == nullptr || pWakeline->tHeader.nCount == 0) continue;
    vRecordHeader(pu8Record, NAV_FILE_WAKELINE, NAV_FILE_WAKELINE_VERSION, NAV_DATA_WAKELINE_RECORD_SIZE, slot);
    std::memcpy(pu8Record + NAV_DATA_HEADER_SIZE, pWakeline, sizeof(WAKELINE));
    T_NAV_DATA_vHostToBigEndian(pu8Record);
    // Leaving the loop is enough: bClose then removes the file and returns false.
    if (!file.bWrite(pu8Record, NAV_DATA_WAKELINE_RECORD_SIZE)) break;
    std::this_thread::yield();
  }
  return file.bClose();
}

void vRemoveTree(const fs::path &path) {
  // With an error code the call does not throw on file-system errors, and a path that does not
  // exist counts as nothing to remove.
  std::error_code ec;
  fs::remove_all(path, ec);
}

}  // namespace

// Removes everything in the folder whose name has no leading dot, subfolders included.
// T_NAV_DATA_bExportToFolder calls it after the new files are complete, not before.
void T_NAV_DATA_vExportCleanup(const char *pcFolder) {
  std::error_code ec;
  for (const auto &entry : fs::directory_iterator(pcFolder, ec)) {
    if (entry.path().filename().string().starts_with(".")) continue;
    vRemoveTree(entry.path());
  }
}

// A null selection exports the unit's own tables, otherwise the given set. The folder must already
// exist, since mkdir makes one level. Returns TRUE when the writers succeeded and every new file
// was moved in.
BOOLEAN T_NAV_DATA_bExportToFolder(const char *pcFolder, NAV_DATA_SPACE *pSelection) {
  if (pcFolder == nullptr) return FALSE;
  const fs::path folder(pcFolder);
  const fs::path staging = folder / STAGING;
  // A staging folder left by an interrupted export would make the mkdir below fail.
  vRemoveTree(staging);
  if (mkdir(staging.c_str(), 0777) != 0) {
    log_me("export: no room for the new files in %s", pcFolder);
    return FALSE;
  }
  // Tracks and wakelines share this buffer, so a wakeline record must also fit in
  // NAV_DATA_TRACK_RECORD_SIZE.
  auto *pu8Record = static_cast<U8 *>(H_MEMORY_pvMalloc(NAV_DATA_TRACK_RECORD_SIZE));
  bool bOk = bWriteWaypoints(staging, pSelection);
  // Each writer runs only if the ones before it succeeded; after a failure the folder's present
  // files are not touched.
  bOk = bOk && bWriteTracks(staging, pSelection, pu8Record);
  bOk = bOk && bWriteWakelines(staging, pSelection, pu8Record);
  H_MEMORY_vFree(pu8Record);
  if (bOk) {
    T_NAV_DATA_vExportCleanup(pcFolder);
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(staging, ec)) {
      // One failed move does not stop the others, but the export is then reported as failed.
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

namespace {

// Writes the folder "VELMAR" of a usable card under the saving dialog: all
// data, or the manager's selection copied with its groups.
void vExportToCard(bool bSelection) {
  // A writable array, because the directory list takes char pointers that are not const. The null
  // entry ends the list.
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
    // One hold covers copying the selection, writing it and freeing its buffer, so the tables
    // cannot change between the steps for others that take this lock. The copy functions take the
    // same lock again, so it has to allow nested holds by one task.
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    NAV_DATA_SPACE *pData = nullptr;
    if (bSelection) {
      // The buffer has to be set up before its tables are asked for, and the selection is copied
      // before the manager returns to browsing.
      T_NAV_vInitializeNavDataBuffer();
      pData = T_NAV_nGetSelectNavDataSpace();
      T_NAV_DATA_vCopySelectedBufferSegment(pData);
      T_NAV_GROUP_vReturnToBrowseState();
    }
    bOk = T_NAV_DATA_bExportToFolder(L_PATH_Board(pcPath).c_str(), pData);
    if (bSelection) T_NAV_vFreeNavDataBuffer();
  }
  // The path from T_MMC_pcDeviceMakeDirectory belongs to this function.
  H_MEMORY_vFree(pcPath);
  U_VIEW_bUnRegisterLayer(NAV_DATA_LOAD_MESSAGE_LAYER);
  T_NAV_vSetNavUINote(bOk ? &NAV_DATA_Export_Done : &NAV_DATA_Export_Failed, nullptr, FALSE);
}

}  // namespace

void T_NAV_DATA_vExportAllTracksWaypointsRoutes(void) { vExportToCard(false); }

void T_NAV_DATA_vExportSelectedTracksWaypointsRoutes(void) { vExportToCard(true); }

// ---- The selection ---------------------------------------------------------------------------

namespace {

// A copy of an own waypoint (status 1 or 3) for the selection, shared; its
// slot in the data space (an equal one already there is taken), or 0xFFFF.
U16 u16CopyWaypoint(NAV_DATA_SPACE *pData, U16 id, bool bReuse) {
  const WAYPOINT *p = T_NAV_pGetWaypoint(id);
  if (p == nullptr || (p->u8Status != WAYPOINT_STATUS_WAYPOINT && p->u8Status != WAYPOINT_STATUS_MOB)) {
    return NAV_NO_ITEM;
  }
  WAYPOINT copy = *p;
  // The flag is cleared on the copy, so the unit's own waypoint keeps its locked state.
  copy.bWpNotShared = 0;
  if (bReuse) {
    // Route points ask for reuse so that a route A, B, A stores A once: its third point gets the
    // slot of the first. Waypoints selected directly are added without this search.
    const U16 u16Found = T_NAV_TWR_u16FindWaypointEX(pData, &copy);
    if (u16Found != NAV_NO_ITEM) return u16Found;
  }
  return T_NAV_u16WaypointAddEX(pData, &copy, TRUE);
}

// Copies one item into the data space and links it under u16Target, choosing by the kind coded in
// the id. An item that is missing or finds no room is skipped without a report, and the caller
// goes on with the next.
void vCopyItem(NAV_DATA_SPACE *pData, U16 id, U16 u16Target) {
  const NAV_ITEM_REF ref = T_NAV_TWR_tDecodeItemId(id);
  switch (ref.eKind) {
    case NAV_ITEM_WAYPOINT: {
      if (ref.u8Space != 0) return;
      const U16 u16Copy = u16CopyWaypoint(pData, id, false);
      if (u16Copy != NAV_NO_ITEM) T_NAV_GROUP_DATA_bAddLinkEX(pData, u16Target, u16Copy);
      return;
    }
    case NAV_ITEM_GROUP:
      T_NAV_DATA_vCopySelectedGroupBufferSegment(pData, id, u16Target);
      return;
    case NAV_ITEM_ROUTE: {
      const ROUTE *pRoute = T_NAV_pGetRoute(ref.u16Index);
      // A count beyond the array would send the point loop below past its end.
      if (pRoute == nullptr || pRoute->nCount > NAV_ROUTE_POINTS) return;
      const ROUTE own = *pRoute;
      // The copy starts with a count of 0 and no points; the loop below links them one at a time.
      // Points whose waypoint cannot be copied are left out. The locked flag stays 0, so the
      // copied route is shared.
      ROUTE copy{};
      copy.bHide = own.bHide;
      copy.u32DateTime = own.u32DateTime;
      std::memcpy(copy.sName, own.sName, NAV_ROUTE_NAME_LEN);
      std::fill(std::begin(copy.anWaypoint), std::end(copy.anWaypoint), NAV_NO_ITEM);
      const U16 u16Index = T_NAV_u16RouteAddEX(pData, &copy);
      if (u16Index == NAV_NO_ITEM) return;
      const U16 u16RouteId = U_NAV_TWR_u16RouteId(u16Index);
      T_NAV_GROUP_DATA_bAddLinkEX(pData, u16Target, u16RouteId);
      for (U32 p = 0; p < own.nCount; ++p) {
        const U16 u16Point = u16CopyWaypoint(pData, own.anWaypoint[p], true);
        if (u16Point != NAV_NO_ITEM) T_NAV_GROUP_DATA_bRouteAddLinkEX(pData, u16RouteId, u16Point);
      }
      return;
    }
    case NAV_ITEM_TRACK: {
      const TRACK_HEADER *pHeader = T_NAV_pGetTrackHeader(ref.u16Index);
      if (pHeader == nullptr || pHeader->u16Count == 0) return;
      auto *pTrack = static_cast<TRACK *>(H_MEMORY_pvMalloc(sizeof(TRACK)));
      if (pTrack == nullptr) return;
      // The header is all that is filled in, because bWriteTracks loads the points from the own
      // track later.
      pTrack->sHeader = *pHeader;
      // The stored name may fill its field without a terminator; the extra zero byte supplies one.
      char acName[NAV_TRACK_NAME_LEN + 1] = {};
      std::memcpy(acName, pHeader->sName, NAV_TRACK_NAME_LEN);
      // The own index goes along as the wanted slot, and the link below uses the own id unchanged.
      // Both this link and bWriteTracks depend on the track keeping its number.
      const U16 u16Slot = T_NAV_nAddTrackEX(pData, pTrack, pHeader->u32DateTime, acName, FALSE, ref.u16Index);
      H_MEMORY_vFree(pTrack);
      if (u16Slot != NAV_NO_ITEM) T_NAV_GROUP_DATA_bAddLinkEX(pData, u16Target, id);
      return;
    }
    case NAV_ITEM_WAKELINE: {
      WAKELINE_HEADER *pOwn = T_NAV_pGetWakelineHeader(ref.u16Index);
      if (pOwn == nullptr || pOwn->nCount == 0) return;
      // The export reads the points from the own track this names.
      pOwn->u32MMCToWakelineId = ref.u16Index;
      // Copied after the own slot was noted, so the selection's header carries it. Unlike a track,
      // a wakeline may land in another slot, and its link is built from the new one.
      WAKELINE_HEADER copy = *pOwn;
      log_me("Adding Wakeline %d to NavDataStore", ref.u16Index);
      const U16 u16Slot = T_NAV_nAddWakelineHeaderEX(pData, &copy, FALSE);
      if (u16Slot != NAV_NO_ITEM) T_NAV_GROUP_DATA_bAddLinkEX(pData, u16Target, U_NAV_TWR_u16WakelineId(u16Slot));
      return;
    }
    default:
      return;
  }
}

// Groups nested deeper than this are not followed (a loop in a damaged tree).
constexpr U32 MAX_COPY_DEPTH = 64;
// Kept outside the functions because the recursion runs through vCopyItem, which passes no depth.
// Every path that raises it must lower it again, so no return may be added between the two.
U32 s_u32CopyDepth = 0;

}  // namespace

void T_NAV_DATA_vCopySelectedGroupBufferSegment(NAV_DATA_SPACE *pData, U16 u16SourceGroupId, U16 u16TargetGroupId) {
  const GROUP_SLOT *pSource = T_NAV_pGetGroupSlot(u16SourceGroupId);
  if (pData == nullptr || pSource == nullptr || pSource->tHeader.u8Status != GROUP_STATUS_HEADER ||
      s_u32CopyDepth >= MAX_COPY_DEPTH) {
    return;
  }
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // Header and bodies are taken by value, so the walk does not depend on the slots after they were
  // read.
  const GROUP_HEADER source = pSource->tHeader;
  GROUP_HEADER h = T_NAV_DATA_tGroupHeaderLike(source, u16TargetGroupId, false);
  const U16 u16New = T_NAV_GROUP_DATA_nNewGroupEX(pData, &h);
  if (u16New == NAV_NO_ITEM) return;
  // The new group is linked to its parent before its contents are copied, so what was copied stays
  // reachable if a later item finds no room.
  T_NAV_GROUP_DATA_bAddLinkEX(pData, u16TargetGroupId, u16New);
  ++s_u32CopyDepth;
  std::vector<U16> bodies;
  // Follows the chain of bodies and remembers each one, so a damaged chain that returns to an
  // earlier body ends: 5, 9, 5 copies bodies 5 and 9 and stops.
  for (U16 b = source.u16FirstBodyIndex;
       b != NAV_NO_ITEM && std::find(bodies.begin(), bodies.end(), b) == bodies.end();) {
    bodies.push_back(b);
    const GROUP_SLOT *pBody = T_NAV_pGetGroupSlot(b);
    if (pBody == nullptr || pBody->tBody.u8Status != GROUP_STATUS_BODY) break;
    const GROUP_BODY body = pBody->tBody;
    for (U16 item : body.u16Item) {
      if (item != NAV_NO_ITEM) vCopyItem(pData, item, u16New);
    }
    b = body.u16NextIndex;
  }
  --s_u32CopyDepth;
}

void T_NAV_DATA_vCopySelectionInto(NAV_DATA_SPACE *pData, const SELECT_EXPORT_DATA *pSelection) {
  if (pData == nullptr || pData->pWaypoint == nullptr || pSelection == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // A new root with its shared chain and the empty locked chain from slot 2999.
  GROUP_HEADER root{};
  root.u8Status = GROUP_STATUS_HEADER;
  root.u8Icon = 1;
  root.u16ParentIndex = NAV_NO_ITEM;
  root.u16FirstBodyIndex = NAV_NO_ITEM;
  const char *pcHome = Group_Home[nCurrentLanguage()];
  // The name is cut to its field and may fill it without a terminator; the zeroed header supplies
  // the rest.
  std::memcpy(root.sName, pcHome, strnlen(pcHome, NAV_GROUP_NAME_LEN));
  const U16 u16Root = T_NAV_GROUP_DATA_nNewGroupEX(pData, &root);
  if (u16Root == NAV_NO_ITEM) return;
  GROUP_SLOT body{};
  body.tBody.u8Status = GROUP_STATUS_BODY;
  body.tBody.u16NextIndex = NAV_NO_ITEM;
  std::fill(std::begin(body.tBody.u16Item), std::end(body.tBody.u16Item), NAV_NO_ITEM);
  // Copied before the shared body gets its next index, so the locked chain ends in this body.
  GROUP_SLOT locked = body;
  locked.tBody.bWpNotShared = 1;
  // Written before the shared body is allocated, so the last slot is already in use when a free
  // one is looked for.
  T_NAV_bSetGroupSlotEX(pData, U_NAV_TWR_u16GroupId(NAV_WAYPOINT_SLOTS - 1), &locked);
  const U16 u16Body = T_NAV_nAllocGroupSlotEX(pData, FALSE);
  if (u16Body != NAV_NO_ITEM) {
    // The shared chain continues at the separator id. With no free slot for this body, the root
    // keeps no chain.
    body.tBody.u16NextIndex = NAV_ROOT_SEPARATOR_ID;
    T_NAV_bSetGroupSlotEX(pData, u16Body, &body);
    T_NAV_pGetGroupSlotEX(pData, u16Root)->tHeader.u16FirstBodyIndex = u16Body;
  }
  // Limits the loop when the count is larger than a table could hold.
  const U32 u32Count = std::min<U32>(pSelection->SelectedExportCount, NAV_WAYPOINT_SLOTS);
  for (U32 i = 0; i < u32Count; ++i) vCopyItem(pData, pSelection->SelectedExportIDs[i], u16Root);
  T_NAV_vActivateUpdateHideStatus();
}

void T_NAV_DATA_vCopySelectedBufferSegment(NAV_DATA_SPACE *pData) {
  auto *pSelection = static_cast<SELECT_EXPORT_DATA *>(H_MEMORY_pvMalloc(sizeof(SELECT_EXPORT_DATA)));
  if (pSelection == nullptr) return;
  // Heap memory is not assumed to be zero, so the count is set before the manager fills the list.
  pSelection->SelectedExportCount = 0;
  T_NAV_GROUP_vExportSelectedDataItems(pSelection);
  T_NAV_DATA_vCopySelectionInto(pData, pSelection);
  H_MEMORY_vFree(pSelection);
}
