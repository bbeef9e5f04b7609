// Importing navigation data from a storage card: the record files of the
// card's folder are read into the card-import set of tables, then merged into
// the unit's own tables and group tree; items the unit already holds are not
// added twice, so importing the same card again adds nothing.
#include <dirent.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "LSVC/l_mutex.h"
#include "LSVC/l_path.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "accessory/t_gateway_nav.h"
#include "database/h_database.h"
#include "dialog/u_dialog.h"
#include "gfx_assets/g_fonts.h"
#include "keyboard/u_keyboard.h"
#include "korvel/t_korvel.h"
#include "layer_id.h"
#include "mbox_id.h"
#include "nav/t_nav.h"
#include "nav/t_nav_data_records.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_twr.h"
#include "nav/u_meshlane.h"
#include "navgroup/t_nav_group.h"
#include "navgroup/t_nav_group_data.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_infobox.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_nav_data_import_private.h"
#include "t_nav_store_cmds_private.h"
#include "texts/text_tables.h"
#include "view/u_view.h"

namespace navimport {
// The closing note of the last import. It outlives the function that sets it, so the pointer given
// to the note display stays valid until the next import changes the string.
std::string s_sLastNote;
// These two keep the last import's totals after the working counters were cleared.
U16 s_u16LastBulkWaypoints = 0;
U16 s_u16LastBulkRoutes = 0;
}  // namespace navimport

namespace {

constexpr U16 LOADING_DIALOG_WIDTH = 533;
// No card is being read for a merge.
constexpr S32 NO_IMPORT_CARD = 2;
// Characters in a note without the terminator; applied to the template and again to the finished
// text.
constexpr U32 NOTE_LIMIT = 255;
// Groups deeper than this on a card are not followed (a loop in a damaged file).
constexpr U32 MAX_GROUP_DEPTH = 64;
constexpr U32 KEYS_OF_IMPORT = 0xFFEF;
constexpr U32 KEYS_GIVEN_BACK = 0xFFFE;
// Unit bits that make a saved-track id of the import set decodable.
constexpr U16 ANY_UNIT = 64;

// The slot chosen when the question is put up. The confirmed action takes no argument and reads it
// from here.
S32 s_s32DeviceID = 0;
S32 s_nImportedMMCDeviceID = NO_IMPORT_CARD;
// 0 while no import runs, otherwise the step 1 to 3 of the loading display.
S32 s_eMMCLoadingString = 0;
// Set when something from a file entered the import set. If it stays false, the import reports no
// new data even though files were found.
bool s_bNavDataImportFromHere = false;
bool s_bNoNavDataForImport = false;
// Set when a table, a group or the heap had no room during the merge. It adds a second sentence to
// the closing note and does not by itself end the merge.
bool s_bOutOfMemoryForLoading = false;
bool s_bLockedNoteShown = false;
S32 s_nGroupsLoadedFromMMC = 0;
S32 s_nWaypointsLoadedFromMMC = 0;
S32 s_nRoutesLoadedFromMMC = 0;
S32 s_nTracksLoadedFromMMC = 0;
S32 s_nWakelinesLoadedFromMMC = 0;
// One byte for each own waypoint slot, 1 when that waypoint was added as a shared one in this
// import. The route list below works the same way and also keeps a route from being counted twice.
std::vector<U8> s_pWayptTransfer;
std::vector<U8> s_pRouteTransfer;
U16 s_u16BulkWaypts = 0;
U16 s_u16BulkRoutes = 0;
S16 s_s16AvailableWaypts = 0;
S16 s_s16AvailableRoutes = 0;
// The folder the import reads (a path of this machine).
std::string s_sImportFolder;
// The highest file version seen at start-up for each waypoint slot (null
// outside the start-up scan).
U8 *s_pu8WaypointFileVersion = nullptr;

// ---- Reading the folder ------------------------------------------------------------------------

std::string sExtension(const std::string &name) {
  // Upper case makes data.vwr and DATA.VWR alike, so the extensions compared with the result must
  // be in upper case. A name without a dot gives an empty extension. The cast is needed because
  // toupper is undefined for negative char values.
  const size_t dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  for (char &c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

// The entries of the folder in directory order (hidden ones left out).
std::vector<std::string> vecEntries(const std::string &folder) {
  std::vector<std::string> v;
  DIR *pDir = opendir(folder.c_str());
  // A folder that cannot be opened gives an empty list, which the import then treats as no data.
  if (pDir == nullptr) return v;
  while (const dirent *pEntry = readdir(pDir)) {
    // Leaves out the entries for the folder itself and its parent as well as hidden files, among
    // them the export's staging folder.
    if (pEntry->d_name[0] != '.') v.emplace_back(pEntry->d_name);
  }
  closedir(pDir);
  return v;
}

// A file of the folder read record by record.
class RECORD_FILE {
 public:
  explicit RECORD_FILE(const std::string &path) : m_pFile(std::fopen(path.c_str(), "rb")), m_path(path) {}
  ~RECORD_FILE() {
    if (m_pFile != nullptr) std::fclose(m_pFile);
  }
  RECORD_FILE(const RECORD_FILE &) = delete;
  RECORD_FILE &operator=(const RECORD_FILE &) = delete;
  bool bOpen() const { return m_pFile != nullptr; }
  // The next record in host order (the caller frees it), or null at the end
  // or at a record refused, out of range or short, which ends the file.
  void *pvNext(NAV_DATA_STRUCTURE_HEADER *pHeader) {
    // A header that is not complete counts as the end of the file. The caller's header is
    // overwritten on each call, so it belongs to the body returned last.
    if (m_pFile == nullptr || std::fread(pHeader, 1, sizeof *pHeader, m_pFile) != sizeof *pHeader) return nullptr;
    void *pvBody = T_NAV_DATA_pvReadItem(m_pFile, pHeader);
    if (pvBody == nullptr) log_me("import: %s ends at a record that is not read", m_path.c_str());
    return pvBody;
  }

 private:
  FILE *m_pFile;
  std::string m_path;
};

bool bShared(const WAYPOINT &w) { return w.bWpNotShared == 0; }

// The note that shared items were kept locked, once per import.
void vShowLockedNote() {
  // The flag is cleared at the start of T_NAV_DATA_vImportFromFolder, not per file.
  if (!s_bLockedNoteShown) T_NAV_vSetNavUINote(&NAV_DATA_Import_Locked, nullptr, FALSE);
  s_bLockedNoteShown = true;
}

// A shared item that the linked unit has no room for is kept locked.
void vLockWithoutRoom(WAYPOINT &item, S16 s16Room) {
  if (s16Room >= 1 || item.bWpNotShared) return;
  item.bWpNotShared = 1;
  vShowLockedNote();
}

// Reads the first record of the file and puts just its header into the import set. The points are
// read from the card again during the merge, through T_NAV_DATA_vGetTrackFromMMCByTrackHeader.
void vReadTrackFile(const std::string &path) {
  RECORD_FILE file(path);
  NAV_DATA_STRUCTURE_HEADER h{};
  auto *pTrack = static_cast<TRACK *>(file.pvNext(&h));
  if (pTrack == nullptr) return;
  if (h.u8Type == NAV_FILE_TRACK && pTrack->sHeader.u16Count != 0) {
    // The track keeps its slot number where that is free, so that the groups
    // of the card, which name it by that number, find it.
    TRACK_HEADER *pSlot = T_NAV_pGetTrackHeaderFromMMC(h.u16Index);
    if (pSlot != nullptr && pSlot->u16Count == 0) {
      *pSlot = pTrack->sHeader;
    } else if (T_NAV_nAddTrackFromMMC(pTrack, pTrack->sHeader.u32DateTime) == NAV_NO_ITEM) {
      log_me("import: no room for the track of %s", path.c_str());
    }
    s_bNavDataImportFromHere = true;
  }
  H_MEMORY_vFree(pTrack);
}

// Wakelines take another way than the other items: the points go straight into the own table while
// the file is read. The import set keeps the header, with u32MMCToWakelineId naming the own slot,
// and eWakeline later needs just to link it.
void vReadWakelineFile(const std::string &path) {
  RECORD_FILE file(path);
  NAV_DATA_STRUCTURE_HEADER h{};
  while (void *pvBody = file.pvNext(&h)) {
    auto *pWakeline = static_cast<WAKELINE *>(pvBody);
    if (h.u8Type == NAV_FILE_WAKELINE && pWakeline->tHeader.nCount != 0) {
      // The identifier is generated before the search, so that the search and the add see the same
      // record.
      if (pWakeline->tHeader.u64UID == 0) U_KORVEL_COMMON_vGenerateWakelineUID(pWakeline);
      const U16 u16Own = T_NAV_u16FindWakeline(pWakeline);
      if (u16Own != NAV_NO_ITEM) {
        pWakeline->tHeader.u32MMCToWakelineId = u16Own;
        // In the import set this field tells the merge whether the wakeline is new: 0 for one the
        // unit already had, 1 for one added here. eWakeline counts by it.
        pWakeline->tHeader.u32DisplayedOnChart = 0;
      } else {
        // Added at once; the merge files it and counts it.
        const U16 u16New = T_NAV_u16WakelineAdd(pWakeline);
        // When the own table is full this stores NAV_NO_ITEM, which eWakeline recognises as out of
        // range and answers by stopping the merge.
        pWakeline->tHeader.u32MMCToWakelineId = u16New;
        pWakeline->tHeader.u32DisplayedOnChart = u16New != NAV_NO_ITEM ? 1 : 0;
      }
      // The card's groups name a wakeline by its slot number, so that slot is tried first and
      // another is taken only when it is in use.
      WAKELINE_HEADER *pSlot = T_NAV_pGetWakelineHeaderFromMMC(h.u16Index);
      if (pSlot != nullptr && pSlot->nCount == 0) {
        *pSlot = pWakeline->tHeader;
      } else {
        T_NAV_nAddWakelineHeaderFromMMC(&pWakeline->tHeader, pWakeline->tHeader.u32DateTime, nullptr, FALSE);
      }
      s_bNavDataImportFromHere = true;
    }
    H_MEMORY_vFree(pvBody);
  }
}

// The slot of the import table for a record of that index: the highest used
// mark, raised to the index, and past a slot already taken.
U16 u16ImportSlot(U16 u16Index) {
  // With the mark at 4, a record of index 10 goes to slot 10, or 11 if 10 is taken; with the mark
  // at 12 the search for the same record starts at 12. It ends at the last slot even if that one
  // is in use.
  S32 nMark = std::max<S32>(T_NAV_TWR_s32GetMaxUsedWaypointIndexMMC(), u16Index);
  while (nMark < static_cast<S32>(NAV_WAYPOINT_SLOTS) - 1 && T_NAV_pGetWaypointFromMMC(static_cast<U16>(nMark)) &&
         T_NAV_pGetWaypointFromMMC(static_cast<U16>(nMark))->u8Status != WAYPOINT_STATUS_FREE) {
    ++nMark;
  }
  T_NAV_TWR_vSetMaxUsedWaypointIndexMMC(nMark);
  return static_cast<U16>(nMark);
}

void vReadWaypointFile(const std::string &path) {
  // Maps a record's index on the card to its slot in the import set. Routes are translated through
  // it, so a route finds just those waypoints that came before it in the file.
  std::vector<U16> match(NAV_WAYPOINT_SLOTS, NAV_NO_ITEM);
  s_pWayptTransfer.assign(NAV_WAYPOINT_SLOTS, 0);
  s_pRouteTransfer.assign(NAV_ROUTE_SLOTS, 0);
  s_u16BulkWaypts = s_u16BulkRoutes = 0;
  s_s16AvailableWaypts = T_GATEWAY_NAV_s16GetMeshlaneEmptyWaypoints();
  s_s16AvailableRoutes = T_GATEWAY_NAV_s16GetMeshlaneEmptyRoutes();
  bool bRootRead = false;
  RECORD_FILE file(path);
  NAV_DATA_STRUCTURE_HEADER h{};
  while (void *pvBody = file.pvNext(&h)) {
    if (h.u8Type == NAV_FILE_WAYPOINT) {
      auto *pSlot = static_cast<WAYPOINT *>(pvBody);
      const U8 u8Status = pSlot->u8Status;
      const bool bGroup = u8Status == GROUP_STATUS_HEADER || u8Status == GROUP_STATUS_BODY;
      U16 u16Slot = NAV_NO_ITEM;
      if (bGroup || u8Status == WAYPOINT_STATUS_WAYPOINT || u8Status == WAYPOINT_STATUS_MOB) {
        // Group slots pass through here as waypoints too, which relies on the locked flag lying at
        // the same place in both layouts.
        vLockWithoutRoom(*pSlot, s_s16AvailableWaypts);
        // The first group slot of the file becomes the root of the import set, whatever its index;
        // later ones are added as ordinary group slots.
        if (bGroup && !bRootRead) {
          u16Slot = T_NAV_nReplaceRootGroup(pSlot);
          bRootRead = true;
        } else {
          const U16 u16At = u16ImportSlot(h.u16Index);
          u16Slot = bGroup ? T_NAV_nAddGroupFromMMC(pSlot, FALSE) : T_NAV_nAddWaypointFromMMC(pSlot, FALSE);
          // An add that did not land in the slot worked out above is left out of the map, so no
          // route can refer to it.
          if (u16Slot != u16At) u16Slot = NAV_NO_ITEM;
        }
      }
      if (u16Slot != NAV_NO_ITEM) {
        match[h.u16Index] = u16Slot;
        s_bNavDataImportFromHere = true;
      }
    } else if (h.u8Type == NAV_FILE_ROUTE) {
      auto *pRoute = static_cast<ROUTE *>(pvBody);
      U32 nTranslated = 0;
      // Stops at the first point without a waypoint, so the points after it are lost too: for
      // points 3, 8, 5 with 8 missing, one point stays.
      while (nTranslated < pRoute->nCount) {
        const U16 id = pRoute->anWaypoint[nTranslated];
        if (id >= NAV_WAYPOINT_SLOTS || match[id] == NAV_NO_ITEM) break;
        pRoute->anWaypoint[nTranslated++] = match[id];
      }
      const bool bWhole = nTranslated == pRoute->nCount;
      // A shortened route is kept if it has a date; one without a date is taken only when all its
      // points were found.
      if ((bWhole || pRoute->u32DateTime != 0) && h.u16Index != NAV_NO_ITEM) {
        // Points without a waypoint on the card are not kept.
        pRoute->nCount = nTranslated;
        if (s_s16AvailableRoutes < 1 && !pRoute->bRtNotShared) {
          pRoute->bRtNotShared = 1;
          vShowLockedNote();
        }
        // The route keeps its card index, because the card's groups refer to it by that number.
        T_NAV_vSaveRouteFromMMC(h.u16Index, pRoute);
        s_bNavDataImportFromHere = true;
      }
    }
    // Each body belongs to this loop, whatever became of the record.
    H_MEMORY_vFree(pvBody);
  }
}

// Reads every record file of the folder into the import set; false when
// there was none to read.
bool bReadFolder(const std::string &folder) {
  // Empty until the first record file turns up, so a folder without any shows no message and takes
  // no lock.
  std::optional<L_MUTEX_HOLD> hold;
  bool bAny = false;
  for (const std::string &name : vecEntries(folder)) {
    const std::string ext = sExtension(name);
    if (ext != NAV_DATA_TRACK_EXT && ext != "VWR" && ext != "VWL") continue;
    if (!hold) {
      U_VIEW_bRegisterLayer(T_NAV_DATA_vDrawLoadingMessage, NAV_DATA_LOAD_MESSAGE_LAYER, USED_BY_ALL, 0, 0, TRUE,
                            nullptr, nullptr, nullptr);
      // The pauses around the signal give the view time to draw the message before the lock is
      // taken and the reading starts.
      navcmds::s_pfnPause(100);
      L_SEMA_Signal(SEMA_VIEW_UPDATE);
      navcmds::s_pfnPause(500);
      hold.emplace(RES_NAV_DATA);
    }
    bAny = true;
    const std::string path = folder + "/" + name;
    if (ext == NAV_DATA_TRACK_EXT) {
      vReadTrackFile(path);
    } else if (ext == "VWL") {
      vReadWakelineFile(path);
    } else {
      vReadWaypointFile(path);
    }
  }
  if (hold) {
    // The lock is released before the message layer is removed.
    hold.reset();
    U_VIEW_bUnRegisterLayer(NAV_DATA_LOAD_MESSAGE_LAYER);
  }
  return bAny;
}

// ---- The merge -------------------------------------------------------------------------------

// The card-import set as a set of tables.
NAV_DATA_SPACE tImportSpace() {
  // Shows the import tables in the form the lookup functions take. A table that does not exist
  // gets a count of 0, so it reads as empty.
  NAV_DATA_SPACE d{};
  d.pWaypoint = T_NAV_pGetWaypointDataSpaceOnMMC();
  d.pRoute = T_NAV_pGetRouteFromMMC(0);
  d.pTrackHeader = T_NAV_pGetTrackHeaderFromMMC(0);
  d.pWakelineHeader = T_NAV_pGetWakelineHeaderFromMMC(0);
  d.u16WaypointCount = d.pWaypoint != nullptr ? NAV_WAYPOINT_SLOTS : 0;
  d.u16RouteCount = d.pRoute != nullptr ? NAV_ROUTE_SLOTS : 0;
  d.u16TrackCount = d.pTrackHeader != nullptr ? NAV_TRACK_SLOTS : 0;
  d.u16WakelineCount = d.pWakelineHeader != nullptr ? NAV_WAKELINE_SLOTS : 0;
  return d;
}

// Groups live in the same table as waypoints, so each slot's status has to be checked before it is
// treated as a waypoint.
bool bPlainWaypoint(const WAYPOINT *p) {
  return p != nullptr && (p->u8Status == WAYPOINT_STATUS_WAYPOINT || p->u8Status == WAYPOINT_STATUS_MOB);
}

// The first own waypoint equal to the record, the locked flag included.
U16 u16FindOwnWaypoint(const WAYPOINT &w) {
  // A shared and a locked waypoint with the same data count as different, so importing one does
  // not stand in for the other.
  for (U16 slot = 0; slot < NAV_WAYPOINT_SLOTS; ++slot) {
    const WAYPOINT *p = T_NAV_pGetWaypoint(slot);
    if (bPlainWaypoint(p) && p->bWpNotShared == w.bWpNotShared && T_NAV_bWaypointCompare(p, &w)) return slot;
  }
  return NAV_NO_ITEM;
}

// STOP means that a table is full or the card's tree is too large, and it is passed up through all
// open groups to end the merge. Items that are damaged or already present return GO_ON.
enum class STEP { GO_ON, STOP };

// One merge of the import set into the unit's tables. It walks the card's groups depth first,
// looks for an equal item before adding each one, and links what it finds or adds under the
// matching own group. Create a new object for each merge, since the open path and the group count
// belong to one walk, and hold RES_NAV_DATA meanwhile.
class MERGE {
 public:
  MERGE() : m_space(tImportSpace()) {}

  STEP eGroup(const GROUP_HEADER *pGroup, U16 u16Parent, U32 u32Depth) {
    if (pGroup == nullptr || u32Depth > MAX_GROUP_DEPTH) return STEP::GO_ON;
    std::set<U16> bodies;
    // insert reports false for a body already visited, which ends a chain that loops back: 4, 7, 4
    // handles bodies 4 and 7 once.
    for (U16 id = pGroup->u16FirstBodyIndex; id != NAV_NO_ITEM && bodies.insert(id).second;) {
      const GROUP_SLOT *pBody = T_NAV_pGetGroupSlotFromMMC(id);
      if (pBody == nullptr || pBody->tBody.u8Status != GROUP_STATUS_BODY) break;
      // A copy, so the walk does not depend on the slot while its items are merged.
      const GROUP_BODY body = pBody->tBody;
      for (U16 item : body.u16Item) {
        if (item != NAV_NO_ITEM && eItem(item, u16Parent, u32Depth) == STEP::STOP) return STEP::STOP;
      }
      id = body.u16NextIndex;
    }
    return STEP::GO_ON;
  }

  // The import set without a root group: everything into the parent.
  STEP eFlat(U16 u16Parent) {
    for (U16 slot = 0; slot < NAV_WAYPOINT_SLOTS; ++slot) {
      const WAYPOINT *p = T_NAV_pGetWaypointFromMMC(slot);
      // Skips what the parent already holds, so a repeated import of a set without groups does not
      // add its waypoints again.
      if (!bPlainWaypoint(p) || T_NAV_u16FindInGroup(FIND_WAYPOINT_IN_GROUP, p, u16Parent) != NAV_NO_ITEM) continue;
      const U16 id = u16AddWaypoint(*p);
      if (id == NAV_NO_ITEM) return STEP::STOP;
      vLinkCounted(u16Parent, id, s_nWaypointsLoadedFromMMC);
    }
    for (U16 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
      // All slots are offered, used or not; the functions for routes, tracks and wakelines skip
      // empty ones by their count or date.
      if (eItem(U_NAV_TWR_u16RouteId(i), u16Parent, 0) == STEP::STOP) return STEP::STOP;
    }
    for (U16 i = 0; i < NAV_TRACK_SLOTS; ++i) {
      if (eItem(U_NAV_TWR_u16TrackId(i, ANY_UNIT), u16Parent, 0) == STEP::STOP) return STEP::STOP;
    }
    for (U16 i = 0; i < NAV_WAKELINE_SLOTS; ++i) {
      if (eItem(U_NAV_TWR_u16WakelineId(i), u16Parent, 0) == STEP::STOP) return STEP::STOP;
    }
    return STEP::GO_ON;
  }

 private:
  STEP eItem(U16 item, U16 u16Parent, U32 u32Depth) {
    // The item's own unit bits are given as the unit to decode for, so a saved track is recognised
    // whichever unit wrote the card.
    const NAV_ITEM_REF ref = U_NAV_TWR_tDecodeItemId(item, static_cast<U16>(item & 0x17C0));
    switch (ref.eKind) {
      case NAV_ITEM_WAYPOINT:
        return ref.u8Space == 0 ? eWaypoint(ref.u16Index, u16Parent) : STEP::GO_ON;
      case NAV_ITEM_GROUP:
        return eSubGroup(item, u16Parent, u32Depth);
      case NAV_ITEM_ROUTE:
        return eRoute(ref.u16Index, u16Parent);
      case NAV_ITEM_TRACK:
        return eTrack(ref.u16Index, u16Parent);
      case NAV_ITEM_WAKELINE:
        return eWakeline(ref.u16Index, u16Parent);
      default:
        return STEP::GO_ON;
    }
  }

  void vLinkCounted(U16 u16Parent, U16 id, S32 &nCounter) {
    if (T_NAV_GROUP_DATA_bAddLink(u16Parent, id)) {
      ++nCounter;
    } else {
      // The item itself stays in its table; the missing link is reported in the closing note and
      // the merge goes on.
      s_bOutOfMemoryForLoading = true;
    }
  }

  // A copy of the import waypoint in the own table, flagged for the linked
  // unit when shared; 0xFFFF (and the merge stops) when the table is full.
  U16 u16AddWaypoint(const WAYPOINT &w) {
    WAYPOINT copy = w;
    // Whatever status the record had, the stored copy is either a man-overboard mark or an
    // ordinary waypoint.
    copy.u8Status = w.u8Status == WAYPOINT_STATUS_MOB ? WAYPOINT_STATUS_MOB : WAYPOINT_STATUS_WAYPOINT;
    const U16 id = T_NAV_u16WaypointAdd(&copy, TRUE, FALSE);
    if (id == NAV_NO_ITEM) {
      s_bOutOfMemoryForLoading = true;
      return NAV_NO_ITEM;
    }
    const WAYPOINT *pStored = T_NAV_pGetWaypoint(id);
    // The stored waypoint is asked, not the card's record, so the flag counts as the table holds
    // it. The size check also covers a merge started outside an import, when the lists are empty
    // and nothing is flagged.
    if (pStored != nullptr && bShared(*pStored) && id < s_pWayptTransfer.size()) {
      s_pWayptTransfer[id] = 1;
      ++s_u16BulkWaypts;
      U_MESHLANE_vIncOfflineOperation();
    }
    return id;
  }

  STEP eWaypoint(U16 u16Slot, U16 u16Parent) {
    const WAYPOINT *p = T_NAV_pGetWaypointFromMMC(u16Slot);
    if (!bPlainWaypoint(p)) return STEP::GO_ON;
    const U16 own = u16FindOwnWaypoint(*p);
    if (own != NAV_NO_ITEM) {
      // A waypoint the unit already has is linked here if this group lacks it, but not counted.
      // This is why a second import of the same card reports nothing new.
      if (T_NAV_u16FindInGroup(FIND_WAYPOINT_IN_GROUP, p, u16Parent) == NAV_NO_ITEM) {
        T_NAV_GROUP_DATA_bAddLink(u16Parent, own);
      }
      return STEP::GO_ON;
    }
    const U16 id = u16AddWaypoint(*p);
    if (id == NAV_NO_ITEM) return STEP::STOP;
    vLinkCounted(u16Parent, id, s_nWaypointsLoadedFromMMC);
    return STEP::GO_ON;
  }

  // Finds or creates the own group that matches the card's group, then merges the card's contents
  // into it.
  STEP eSubGroup(U16 item, U16 u16Parent, U32 u32Depth) {
    const GROUP_SLOT *pSlot = T_NAV_pGetGroupSlotFromMMC(item);
    if (pSlot == nullptr || pSlot->tHeader.u8Status != GROUP_STATUS_HEADER) return STEP::GO_ON;
    // A group inside itself, or a tree of more groups than a table holds,
    // comes from a damaged card.
    if (std::find(m_path.begin(), m_path.end(), item) != m_path.end()) {
      log_me("import: group %04x of the card lies inside itself", item);
      return STEP::GO_ON;
    }
    // The path test above catches loops. This count limits a tree in which many branches lead to
    // the same groups, which would otherwise be walked over and over.
    if (++m_u32Groups > NAV_WAYPOINT_SLOTS) {
      log_me("import: the card's group tree is larger than a table");
      return STEP::STOP;
    }
    const GROUP_HEADER imported = pSlot->tHeader;
    // An equal group already in this parent is used again, so its contents are merged instead of a
    // second group appearing beside it.
    U16 u16Group = T_NAV_u16FindInGroup(FIND_GROUPHEADER_IN_GROUP, &imported, u16Parent);
    if (u16Group == NAV_NO_ITEM) {
      GROUP_HEADER g = T_NAV_DATA_tGroupHeaderLike(imported, u16Parent, true);
      u16Group = T_NAV_GROUP_DATA_nNewGroup(&g);
      if (u16Group == NAV_NO_ITEM) {
        s_bOutOfMemoryForLoading = true;
        return STEP::STOP;
      }
      vLinkCounted(u16Parent, u16Group, s_nGroupsLoadedFromMMC);
      // The next new group's default name must not repeat an imported one's number.
      T_NAV_GROUP_vUpdateGroupNameCounter();
    }
    // The path holds just the groups now open. The same group in two separate branches is
    // therefore allowed, while a group below itself is refused.
    m_path.push_back(item);
    const STEP e = eGroup(&imported, u16Group, u32Depth + 1);
    m_path.pop_back();
    return e;
  }

  // Three cases: the route is already in this group and nothing happens, it exists elsewhere in
  // the unit and is linked, or it is stored as new with its points added one by one.
  STEP eRoute(U16 u16Index, U16 u16Parent) {
    const ROUTE *pImported = T_NAV_pGetRouteFromMMC(u16Index);
    if (pImported == nullptr || pImported->u32DateTime == 0 || pImported->nCount > NAV_ROUTE_POINTS) {
      return STEP::GO_ON;
    }
    const ROUTE r = *pImported;
    if (T_NAV_bFindRouteInGroup(&r, &m_space, u16Parent)) return STEP::GO_ON;
    // The route's points are indexes into the import set, so the comparison is given that set to
    // look them up.
    const U16 u16Existing = T_NAV_u16FindRouteEx(&r, &m_space);
    if (u16Existing != NAV_NO_ITEM) {
      T_NAV_GROUP_DATA_bAddLink(u16Parent, U_NAV_TWR_u16RouteId(u16Existing));
      if (!r.bRtNotShared) vFlagRoute(u16Existing);
      return STEP::GO_ON;
    }
    const U16 u16Slot = T_NAV_u16FindAvailableRoute(r.bRtNotShared);
    if (u16Slot == NAV_NO_ITEM) {
      s_bOutOfMemoryForLoading = true;
      return STEP::STOP;
    }
    ROUTE fresh{};
    fresh.nCount = r.nCount;
    fresh.bHide = r.bHide;
    fresh.bRtNotShared = r.bRtNotShared;
    fresh.u32DateTime = r.u32DateTime;
    std::memcpy(fresh.sName, r.sName, NAV_ROUTE_NAME_LEN);
    // The card's point indexes mean nothing in the own table, so the route is stored without
    // points first and the loop below enters the own ids.
    std::fill(std::begin(fresh.anWaypoint), std::end(fresh.anWaypoint), NAV_NO_ITEM);
    T_NAV_vRouteStore(u16Slot, &fresh, FALSE, FALSE);
    if (!r.bRtNotShared) vFlagRoute(u16Slot);
    const U16 u16RouteId = U_NAV_TWR_u16RouteId(u16Slot);
    if (!T_NAV_GROUP_DATA_bAddLink(u16Parent, u16RouteId)) {
      s_bOutOfMemoryForLoading = true;
      return STEP::GO_ON;
    }
    ++s_nRoutesLoadedFromMMC;
    // The position for the next point, moved on by each successful link. Skipped points leave no
    // gap: of 4 points with the second missing, 3 are linked in positions 0 to 2, and the stored
    // count is then lowered from 4 to 3.
    U32 u32Next = 0;
    U16 u16Previous = NAV_NO_ITEM;
    for (U32 p = 0; p < r.nCount; ++p) {
      const WAYPOINT *pPoint = T_NAV_pGetWaypointFromMMC(r.anWaypoint[p]);
      if (!bPlainWaypoint(pPoint)) continue;
      // A point the unit already has is used as it is. A new one is counted as a waypoint but gets
      // no link of its own in the group here.
      U16 own = T_NAV_TWR_u16FindWaypoint(pPoint);
      if (own == NAV_NO_ITEM) {
        own = u16AddWaypoint(*pPoint);
        if (own == NAV_NO_ITEM) return STEP::STOP;
        ++s_nWaypointsLoadedFromMMC;
      }
      T_NAV_GROUP_DATA_bRouteAddLinkOnline(u16RouteId, own, u32Next, &u32Next, &u16Previous);
    }
    // Points that were skipped do not stay counted.
    ROUTE *pStored = T_NAV_pGetRoute(u16Slot);
    if (pStored != nullptr && pStored->nCount != u32Next) {
      ROUTE copy = *pStored;
      copy.nCount = u32Next;
      T_NAV_vRouteStore(u16Slot, &copy, FALSE, FALSE);
    }
    return STEP::GO_ON;
  }

  void vFlagRoute(U16 u16Slot) {
    // A route may be met in several groups; it is flagged and counted the first time. As with
    // waypoints, empty lists mean that nothing is flagged.
    if (u16Slot >= s_pRouteTransfer.size() || s_pRouteTransfer[u16Slot]) return;
    s_pRouteTransfer[u16Slot] = 1;
    ++s_u16BulkRoutes;
    U_MESHLANE_vIncOfflineOperation();
  }

  // The import set has just the header, so the points are read from the card's files here, one
  // track at a time.
  STEP eTrack(U16 u16Index, U16 u16Parent) {
    const TRACK_HEADER *pImported = T_NAV_pGetTrackHeaderFromMMC(u16Index);
    if (pImported == nullptr || pImported->u16Count == 0 || pImported->u32DateTime == 0) return STEP::GO_ON;
    TRACK_HEADER header = *pImported;
    if (T_NAV_u16FindInGroup(FIND_TRACK_IN_GROUP, &header, u16Parent) != NAV_NO_ITEM) return STEP::GO_ON;
    auto *pTrack = static_cast<TRACK *>(H_MEMORY_pvMalloc(sizeof(TRACK)));
    if (pTrack == nullptr) {
      s_bOutOfMemoryForLoading = true;
      return STEP::GO_ON;
    }
    // The lookup leaves the buffer untouched when no file matches, so the zero count set here is
    // what shows that nothing was found.
    std::memset(pTrack, 0, sizeof(TRACK));
    T_NAV_DATA_vGetTrackFromMMCByTrackHeader(s_nImportedMMCDeviceID, &header, pTrack);
    STEP e = STEP::GO_ON;
    if (pTrack->sHeader.u16Count != 0) {
      char acName[NAV_TRACK_NAME_LEN + 1] = {};
      std::memcpy(acName, header.sName, NAV_TRACK_NAME_LEN);
      const U16 u16Slot = T_NAV_nAddTrack(pTrack, header.u32DateTime, acName, FALSE);
      if (u16Slot == NAV_NO_ITEM) {
        s_bOutOfMemoryForLoading = true;
        e = STEP::STOP;
      } else {
        // The link is built with this unit's id, not with the one in the card's item.
        vLinkCounted(u16Parent, U_NAV_TWR_u16TrackId(u16Slot, T_NAV_GROUP_DATA_u16Getu7UnitID()),
                     s_nTracksLoadedFromMMC);
      }
    } else {
      log_me("import: no track file on the card matches the track at %u", u16Index);
    }
    H_MEMORY_vFree(pTrack);
    return e;
  }

  // The points are already in the own table, put there by vReadWakelineFile; this step links them
  // into the group and counts them.
  STEP eWakeline(U16 u16Index, U16 u16Parent) {
    WAKELINE_HEADER *pImported = T_NAV_pGetWakelineHeaderFromMMC(u16Index);
    if (pImported == nullptr || pImported->nCount == 0 || pImported->u32DateTime == 0) {
      log_me("Wakeline was not found in the MMC buffer");
      return STEP::GO_ON;
    }
    if (T_NAV_u16FindInGroup(FIND_WAKELINE_IN_GROUP, pImported, u16Parent) != NAV_NO_ITEM) return STEP::GO_ON;
    // An id outside the table means that reading found no room for the wakeline.
    if (pImported->u32MMCToWakelineId >= NAV_WAKELINE_SLOTS) {
      s_bOutOfMemoryForLoading = true;
      return STEP::STOP;
    }
    if (!T_NAV_GROUP_DATA_bAddLink(u16Parent, U_NAV_TWR_u16WakelineId(pImported->u32MMCToWakelineId))) {
      log_me("Add Link FAILED");
      s_bOutOfMemoryForLoading = true;
      return STEP::GO_ON;
    }
    // Clearing the mark after the first count keeps a wakeline that lies in two groups from being
    // counted twice.
    if (pImported->u32DisplayedOnChart != 0) {
      pImported->u32DisplayedOnChart = 0;
      ++s_nWakelinesLoadedFromMMC;
    }
    return STEP::GO_ON;
  }

  NAV_DATA_SPACE m_space;
  std::vector<U16> m_path;  // the card's groups being merged, outermost first
  U32 m_u32Groups = 0;
};

// The closing text with each '#' replaced by its number in order.
std::string sFillCounts(const char *pcTemplate, std::initializer_list<S32> counts) {
  // Works on a copy, because splitting writes terminators into the text and the language tables
  // must stay as they are.
  std::array<char, NOTE_LIMIT + 1> acTemplate{};
  std::snprintf(acTemplate.data(), acTemplate.size(), "%s", pcTemplate);
  // Room for eight pieces, that is up to seven numbers; the longest closing text uses five.
  std::array<char *, 8> apcPieces{};
  const int nPieces =
      T_NAV_DATA_nSplitString(acTemplate.data(), apcPieces.data(), NOTE_LIMIT, static_cast<int>(apcPieces.size()));
  // A text whose '#' count does not match shows up to its first '#'.
  if (nPieces != static_cast<int>(counts.size()) + 1) return apcPieces[0];
  std::string s = apcPieces[0];
  int i = 1;
  // For a text "# tracks, # routes" and the counts 3 and 2, the pieces are an empty one, " tracks,
  // " and " routes", and the result is "3 tracks, 2 routes".
  for (S32 n : counts) s += std::to_string(n) + apcPieces[i++];
  return s.substr(0, NOTE_LIMIT);
}

// Picks the text by which counts are not zero. With 2 tracks, 5 waypoints and 1 wakeline but no
// group, the wakeline text without groups is used. The order of the numbers in each list must
// follow the order of the '#' marks in that text, in every language.
std::string sClosingText() {
  const int l = nCurrentLanguage();
  const S32 t = s_nTracksLoadedFromMMC, w = s_nWaypointsLoadedFromMMC, r = s_nRoutesLoadedFromMMC;
  const S32 g = s_nGroupsLoadedFromMMC, k = s_nWakelinesLoadedFromMMC;
  if (t == 0 && w == 0 && r == 0 && g == 0 && k == 0) return NAV_DATA_No_New_Data[l];
  if (w == 0 && r == 0 && g == 0 && k == 0) return sFillCounts(NAV_DATA_Loaded_Tracks[l], {t});
  if (k != 0 && g != 0) return sFillCounts(NAV_DATA_Loaded_All[l], {t, w, r, g, k});
  if (k != 0) return sFillCounts(NAV_DATA_Loaded_TWR_Wakelines[l], {t, w, r, k});
  if (g != 0) return sFillCounts(NAV_DATA_Loaded_TWR_Groups[l], {t, w, r, g});
  return sFillCounts(NAV_DATA_Loaded_TWR[l], {t, w, r});
}

}  // namespace

// ---- Splitting a note, the loading state ----------------------------------------------------

int T_NAV_DATA_nSplitString(char *pcTemplate, char **ppcPieces, int nMaxMessage, int nMaxStrings) {
  // Splits in place: each '#' becomes a terminator and the pieces point into the caller's text,
  // which must outlive them. "a#b#c" gives three pieces; with nMaxStrings 2 it gives "a" and
  // "b#c". An empty text still gives one piece.
  if (pcTemplate == nullptr || ppcPieces == nullptr) return 0;
  ppcPieces[0] = pcTemplate;
  if (nMaxMessage <= 0 || nMaxStrings <= 1 || pcTemplate[0] == '\0') return 1;
  int nPieces = 1;
  for (int i = 0; i < nMaxMessage && pcTemplate[i] != '\0' && nPieces < nMaxStrings; ++i) {
    if (pcTemplate[i] != '#') continue;
    pcTemplate[i] = '\0';
    ppcPieces[nPieces++] = &pcTemplate[i + 1];
  }
  return nPieces;
}

BOOLEAN T_NAV_DATA_vGetMMCLoading(void) { return s_eMMCLoadingString != 0 ? TRUE : FALSE; }

S32 T_NAV_DATA_vDisplayMMCLoading(void) {
  // Steps 1, 2, 3 and back to 1. A state of 0 stays 0, so drawing does not restart a display that
  // was stopped.
  if (s_eMMCLoadingString >= 1 && s_eMMCLoadingString <= 3) s_eMMCLoadingString = s_eMMCLoadingString % 3 + 1;
  return s_eMMCLoadingString;
}

void T_NAV_DATA_vStopDisplayMMCLoading(void) {
  s_eMMCLoadingString = 0;
  U_KEYBOARD_bUnregisterKeys(M_NAV, KEYS_GIVEN_BACK);
}

void T_NAV_DATA_vDrawLoadingMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  if (pBitmap == nullptr) return;
  U_DIALOG_vDrawDialog(pBitmap, NAV_DATA_Loading_From_Card[nCurrentLanguage()], std_11x14_font_def_ptr, 2,
                       LOADING_DIALOG_WIDTH, nullptr, nullptr, JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
}

// ---- The import -------------------------------------------------------------------------------

void T_NAV_DATA_vImportFromMMC(int nSlot) {
  // Stored before the question is shown, because T_NAV_DATA_vDoImportFromMMC runs later and reads
  // it.
  s_s32DeviceID = nSlot;
  T_NAV_CONF_vSetup(&NAV_DATA_Import_Statement, T_NAV_DATA_vDoImportFromMMC, nullptr);
}

void T_NAV_DATA_vDoImportFromMMC(void) {
  char acFolder[32];
  std::snprintf(acFolder, sizeof acFolder, "/mnt/mmc%d/%s", static_cast<int>(s_s32DeviceID), NAV_DATA_FOLDER);
  // The keys are taken for the length of the import and given back by
  // T_NAV_DATA_vStopDisplayMMCLoading at the end of T_NAV_DATA_vImportFromFolder.
  U_KEYBOARD_bRegisterKeys(M_NAV, KEYS_OF_IMPORT, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
  U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
  s_nImportedMMCDeviceID = s_s32DeviceID;
  T_NAV_DATA_vImportFromFolder(L_PATH_Board(acFolder).c_str());
}

void T_NAV_DATA_vImportFromFolder(const char *pcFolder) {
  // Kept beyond the first reading, because the merge goes back to this folder for the points of
  // each track. A null folder becomes an empty path, which opens nothing.
  s_sImportFolder = pcFolder != nullptr ? pcFolder : "";
  // The import tables have to exist from before the first file is read until the merge is done.
  T_NAV_vInitializeImportingBuffer();
  s_eMMCLoadingString = 1;
  s_bNavDataImportFromHere = false;
  s_bLockedNoteShown = false;
  // Prepared here as well as in vReadWaypointFile, since a card may have tracks or wakelines but
  // no waypoint file.
  s_pWayptTransfer.assign(NAV_WAYPOINT_SLOTS, 0);
  s_pRouteTransfer.assign(NAV_ROUTE_SLOTS, 0);
  s_u16BulkWaypts = s_u16BulkRoutes = 0;
  const bool bRead = bReadFolder(s_sImportFolder);
  // True both when no record file was found and when none of them gave anything for the import
  // set.
  s_bNoNavDataForImport = !bRead || !s_bNavDataImportFromHere;
  T_NAV_DATA_vInsertFromRootToUnit();
  T_NAV_vFreeImportingBuffer();
  T_NAV_GROUP_vRefreshDirectory();
  T_NAV_DATA_vStopDisplayMMCLoading();
  T_NAV_vActivateUpdateHideStatus();
}

// Merges the contents of pGroup into the own group u16ParentId; the group itself is not created. A
// null pGroup puts everything in the import set straight into that parent.
void T_NAV_DATA_vInsertNewToUnit(GROUP_HEADER *pGroup, U16 u16ParentId) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  MERGE merge;
  if (pGroup != nullptr) {
    merge.eGroup(pGroup, u16ParentId, 0);
  } else {
    merge.eFlat(u16ParentId);
  }
}

void T_NAV_DATA_vInsertFromRootToUnit(void) {
  s_nGroupsLoadedFromMMC = s_nWaypointsLoadedFromMMC = s_nRoutesLoadedFromMMC = 0;
  s_nTracksLoadedFromMMC = s_nWakelinesLoadedFromMMC = 0;
  s_bOutOfMemoryForLoading = false;
  std::string text;
  if (s_bNoNavDataForImport) {
    // Consumed here, so a later call without a new reading goes to the merge again.
    s_bNoNavDataForImport = false;
    text = NAV_DATA_No_New_Data[nCurrentLanguage()];
  } else {
    {
      // T_NAV_DATA_vInsertNewToUnit takes this lock once more inside. Holding it here keeps the
      // merge, the scan and the statistics together as one change.
      L_MUTEX_HOLD hold(RES_NAV_DATA);
      T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
      // Switched off for the merge and on again right after it. Any new way out of this block has
      // to switch it on as well.
      T_NAV_TWR_vTemporarilyDisableCLWCUpdate(TRUE);
      GROUP_HEADER *pRoot = T_NAV_pGetRootSlotFromMMC();
      // A card without a group tree leaves no header in the root slot; the null pointer then
      // selects the flat merge.
      if (pRoot != nullptr && pRoot->u8Status != GROUP_STATUS_HEADER) pRoot = nullptr;
      T_NAV_DATA_vInsertNewToUnit(pRoot, T_NAV_GROUP_DATA_nGetRootGroup());
      s_nImportedMMCDeviceID = NO_IMPORT_CARD;
      T_NAV_TWR_vTemporarilyDisableCLWCUpdate(FALSE);
      T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
      T_NAV_TWR_vStatisticWaypointStore(TRUE);
      T_NAV_TWR_vStatisticRouteStore(TRUE);
    }
    text = sClosingText();
    // What did load stays in front of the note that not everything did.
    if (s_bOutOfMemoryForLoading) text += std::string(" ") + NAV_DATA_Not_Enough_Memory[nCurrentLanguage()];
  }
  // The limit is applied once more because the memory note may have been added to a text that was
  // already full.
  navimport::s_sLastNote = text.substr(0, NOTE_LIMIT);
  T_NAV_ALARM_vSetNavUIRawNote(navimport::s_sLastNote.c_str());
  U_MESHLANE_u16SendStorageUpdate();
  // The gateway link that hands flagged items to the linked unit is not
  // there yet: the lists are counted and dropped.
  navimport::s_u16LastBulkWaypoints = s_u16BulkWaypts;
  navimport::s_u16LastBulkRoutes = s_u16BulkRoutes;
  if (s_u16BulkWaypts != 0 || s_u16BulkRoutes != 0) {
    log_me("import: %u waypoints and %u routes for the linked unit", s_u16BulkWaypts, s_u16BulkRoutes);
  }
  // Clearing the lists ends the flagging: their size of 0 fails the checks in u16AddWaypoint and
  // vFlagRoute.
  s_pWayptTransfer.clear();
  s_pRouteTransfer.clear();
  s_u16BulkWaypts = s_u16BulkRoutes = 0;
  // Reached on both paths, also when there was nothing to merge.
  T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
}

// Searches the import folder's track files for one whose header equals pHeader and copies it whole
// into pTrack. The card index is not used; s_sImportFolder decides where to look. Without a match
// pTrack stays as the caller prepared it.
void T_NAV_DATA_vGetTrackFromMMCByTrackHeader(S32 /*s32CardIndex*/, TRACK_HEADER *pHeader, TRACK *pTrack) {
  if (pHeader == nullptr || pTrack == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  for (const std::string &name : vecEntries(s_sImportFolder)) {
    if (sExtension(name) != NAV_DATA_TRACK_EXT) continue;
    RECORD_FILE file(s_sImportFolder + "/" + name);
    NAV_DATA_STRUCTURE_HEADER h{};
    auto *pRead = static_cast<TRACK *>(file.pvNext(&h));
    // A file that cannot be read is passed over, and the search goes on with the next.
    if (pRead == nullptr) continue;
    const bool bSame = h.u8Type == NAV_FILE_TRACK && T_NAV_DATA_bTrackCompareEX(&pRead->sHeader, pHeader);
    if (bSame) std::memcpy(pTrack, pRead, sizeof(TRACK));
    H_MEMORY_vFree(pRead);
    if (bSame) return;
  }
}

// ---- Waypoint files of older versions at start-up --------------------------------------------

void T_NAV_DATA_vFixBadHoldfixIcon(U16 u16Slot, U8 u8FileVersion, WAYPOINT *pWaypoint) {
  if (pWaypoint == nullptr || u16Slot >= NAV_WAYPOINT_SLOTS) return;
  // Allocated on the first call of the start-up scan and zeroed, so 0 means that no file was seen
  // for a slot. T_NAV_DATA_vRewriteFlaggedWaypoints ends the scan and frees it. Without memory the
  // versions are not recorded and the waypoint is not repaired.
  if (s_pu8WaypointFileVersion == nullptr) {
    s_pu8WaypointFileVersion = static_cast<U8 *>(H_MEMORY_pvMalloc(NAV_WAYPOINT_SLOTS));
    if (s_pu8WaypointFileVersion == nullptr) return;
    std::memset(s_pu8WaypointFileVersion, 0, NAV_WAYPOINT_SLOTS);
  }
  // Keeps the highest version, so a slot that also has a current file is not written again because
  // of an older one.
  s_pu8WaypointFileVersion[u16Slot] = std::max(s_pu8WaypointFileVersion[u16Slot], u8FileVersion);
  // The repair changes the waypoint in memory; it reaches storage when the flagged slots are
  // rewritten.
  if (u8FileVersion == 2 && pWaypoint->u8Status != WAYPOINT_STATUS_FREE) T_NAV_DATA_vRepairHoldfixIcon(pWaypoint);
}

// Call this once after the start-up scan. It saves each used slot whose highest file version is
// not the current one, so the next start finds a current record.
void T_NAV_DATA_vRewriteFlaggedWaypoints(WAYPOINT *pWaypoints) {
  if (s_pu8WaypointFileVersion == nullptr) return;
  for (U16 slot = 0; pWaypoints != nullptr && slot < NAV_WAYPOINT_SLOTS; ++slot) {
    const U8 u8Version = s_pu8WaypointFileVersion[slot];
    const U8 u8Status = pWaypoints[slot].u8Status;
    // Version 0 is a slot without a file and needs no rewrite.
    if (u8Version == 0 || u8Version == NAV_FILE_VERSION) continue;
    if (u8Status == WAYPOINT_STATUS_FREE || u8Status == WAYPOINT_STATUS_TEMPORARY) continue;
    T_NAV_NVRAM_vSaveWaypoint(&pWaypoints[slot], slot, TRUE);
  }
  // Freed even when pWaypoints is null, so that a later scan starts with a new, empty list.
  H_MEMORY_vFree(s_pu8WaypointFileVersion);
  s_pu8WaypointFileVersion = nullptr;
}
