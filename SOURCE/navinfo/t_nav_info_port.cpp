// The port menu's questions and actions for the cursor information page:
// which port lies at the cursor, whether it has a pilot-book page (and
// opening it in the pilot-book viewer), and the panoramic photo of a port or
// a photo point, loaded from a card into the page. All of it runs in the
// chart-information task; the page's lock is taken only around its changes.
#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "CHARTLIB/bp_ports.h"
#include "CHARTLIB/ch2_chart.h"
#include "LSVC/l_path.h"
#include "LSVC/l_utils.h"
#include "card/u_file.h"
#include "chart/t_chart_data.h"
#include "chart/t_html.h"
#include "chartdata/u_chart_cache.h"
#include "database/h_database.h"
#include "imagery/iit_toolkit.h"
#include "layer_id.h"
#include "runtime/h_memory.h"
#include "t_nav_info_private.h"

namespace {

constexpr size_t NAME_BYTES = 127;
constexpr UCHAR CLASS_PHOTO = 215;
constexpr UCHAR LAYER_PHOTO = 184;
constexpr USHORT ATTRIBUTE_IMAGE_FILE = 213, ATTRIBUTE_FILE_PATH = 214;
constexpr S32 PILOT_BOOK_BROWSER = 0;

// A copy of the chart's port-services table, filtered for ports: the chart
// task filters the shared one while it draws.
BPTABLE s_PortTable;

// Fills s_PortTable for the given chart and must succeed before the table is queried. In each slot
// a port guide with the chart's guide number is tried first, then the chart's own table. When the
// chart's own table matches, a guide in the same slot is still preferred to it. The first slot to
// match ends the search.
bool bCopyPortTable(SINT chartId) {
  const SINT guideId = U_CHART_CACHE_s32GetBP2ChartId(chartId);
  for (S32 j = 0; j < static_cast<S32>(CHART_FILE_COUNT); ++j) {
    const BPTABLE *pGuide = T_CHART_pBluePagesTable2(j);
    const BPTABLE *pOwn = T_CHART_pBluePagesTable(j);
    // A guide number of -1 means the chart has none, so it must not be compared with the tables.
    if (pGuide != nullptr && guideId != -1 && pGuide->ChartId == guideId) {
      s_PortTable = *pGuide;
      return true;
    }
    if (pOwn != nullptr && pOwn->ChartId == chartId) {
      s_PortTable = pGuide != nullptr ? *pGuide : *pOwn;
      return true;
    }
  }
  return false;
}

// The one port nearest the point in the chart's table; FALSE when there is
// not exactly one.
bool bNearestPort(POINT pt, SINT *pCode, POINT *pptPort) {
  // Relies on s_PortTable having been filled by bCopyPortTable. The filter is set on that copy and
  // stays set for the later queries.
  WALKINFOTABLE walk{};
  if (bp_SetSiteFilters(&s_PortTable, PORT, ALL_SITES, &walk) != BP_OK) return false;
  // The first element receives the number of ports found and the second the port's code, so a
  // request for one port needs room for two.
  SLONG list[2] = {};
  if (bp_GetClosestPortCodes(&s_PortTable, pt.x, pt.y, list, 1) != BP_OK || list[0] != 1) return false;
  *pCode = static_cast<SINT>(list[1]);
  return bp_GetPortCoord(&s_PortTable, *pCode, pptPort) == BP_OK;
}

void vSlashes(char *pc) {
  for (; *pc != '\0'; ++pc)
    if (*pc == '\\') *pc = '/';
}

// Ends the waiting state of both menu actions, whether or not they found something.
void vDoneRetrieving() {
  L_MUTEX_HOLD hold(RES_NAV_INFO);
  s_Info.bRetrievingData = FALSE;
}

// Takes the lock just for the question, so the page can be closed or changed between two files of
// a folder scan.
bool bWantsPhoto() {
  L_MUTEX_HOLD hold(RES_NAV_INFO);
  return s_Info.bActive && s_Info.bPhotoActive && !s_Info.bPhotoPresent;
}

// The photo object's file-name stem (its image-file number) and folder.
bool bPhotoName(MAPCONTEXT2 *pMap, FEATURECONTEXT2 *pFeature, const RESOURCECONTEXT2 *pResources, std::string *pStem,
                std::string *pFolder) {
  // One static record serves both queries and is cleared before each, so nothing of the first
  // answer is left in the second.
  static ATTRIBUTEINFO2 s_Attribute;
  s_Attribute = ATTRIBUTEINFO2{};
  // The image number is required; without it there is no photo to look for.
  if (ch2_GetSpecificAttribute(&pMap->sMapHeader.iChartDeviceId, pFeature, &s_Attribute, ATTRIBUTE_IMAGE_FILE) !=
      CH2_OK)
    return false;
  const auto &v = s_Attribute.uAttributeValue;
  // The type tells which member of the value holds the number; reading the wrong one would turn a
  // negative number into a large positive one.
  const bool bSigned = s_Attribute.ucAttributeType == CH2_ATTR_SIGNED;
  *pStem = bSigned ? std::to_string(v.slSignedInteger) : std::to_string(v.ulUnsignedInteger);
  // The folder is optional. If it is absent or its text cannot be read, it stays empty and the
  // function still succeeds, which leads to a search in the card's root.
  pFolder->clear();
  s_Attribute = ATTRIBUTEINFO2{};
  if (ch2_GetSpecificAttribute(&pMap->sMapHeader.iChartDeviceId, pFeature, &s_Attribute, ATTRIBUTE_FILE_PATH) ==
          CH2_OK &&
      s_Attribute.ucAttributeType == CH2_ATTR_TEXT_ID && pResources != nullptr) {
    char path[NAME_BYTES + 1] = {};
    USHORT length = NAME_BYTES;
    if (ch2_GetResourceText(s_Attribute.uAttributeValue.ulResourceId, pResources, path, &length) == CH2_OK) {
      // The length comes back from the call, so it is limited to 127, the last index of the
      // 128-byte buffer, before it is used to end the text.
      path[std::min<size_t>(length, NAME_BYTES)] = '\0';
      vSlashes(path);
      *pFolder = path;
    }
  }
  return true;
}

}  // namespace

BOOLEAN T_NAV_INFO_bGetPortAtCursor(const POINT *pptMM, POINT *pptPortMM, S32 *ps32PortCode) {
  if (pptMM == nullptr) return FALSE;
  BOOLEAN bFound = FALSE;
  // bFound is set as the last step inside, so each early return leaves the answer FALSE and the
  // caller's outputs unwritten.
  U_CHART_CACHE_nRecoveryPoint([&] {
    static MAPCONTEXT2 s_Map;
    RESOURCECONTEXT2 *pResources = nullptr;
    POINT at = *pptMM;
    if (!T_CHART_bGetCurrentMapContext(CHART_FILETYPE_NV2, &at, &s_Map, &pResources)) return;
    if (!bCopyPortTable(s_Map.sMapHeader.iChartDeviceId)) return;
    SINT code = -1;
    POINT ptPort{};
    if (!bNearestPort(*pptMM, &code, &ptPort)) return;
    double d = 0.0;
    const bool bSame = ptPort.x == pptMM->x && ptPort.y == pptMM->y;
    // A port exactly at the point is accepted without measuring. Otherwise it must lie nearer than
    // the map's radius, and a distance that cannot be worked out counts as too far.
    if (!bSame && (!T_NAV_INFO_bDistanceNm(*pptMM, ptPort, &d) || d >= T_NAV_INFO_dRadiusOfMap(s_Map))) return;
    if (pptPortMM != nullptr) *pptPortMM = ptPort;
    if (ps32PortCode != nullptr) *ps32PortCode = code;
    bFound = TRUE;
  });
  return bFound;
}

BOOLEAN T_NAV_INFO_bPortHasPilotBookEntry(const POINT *pptPortMM, char *pcFileName, U32 u32FileNameLength,
                                          char *pcMarina, U32 u32MarinaLength, S32 *ps32ChartId) {
  if (pptPortMM == nullptr) return FALSE;
  BOOLEAN bFound = FALSE;
  U_CHART_CACHE_nRecoveryPoint([&] {
    POINT ptPort{};
    S32 code = -1;
    // This call also leaves s_PortTable filled and filtered for the chart at the point, and the
    // file and name queries below depend on that.
    if (!T_NAV_INFO_bGetPortAtCursor(pptPortMM, &ptPort, &code)) return;
    static MAPCONTEXT2 s_Map;
    RESOURCECONTEXT2 *pResources = nullptr;
    POINT at = *pptPortMM;
    // The map context is fetched again because the call above keeps its own to itself, and the
    // chart's number is needed for the caller.
    if (!T_CHART_bGetCurrentMapContext(CHART_FILETYPE_NV2, &at, &s_Map, &pResources)) return;
    static EXTERNALFILENAME_INFO s_File;
    s_File = EXTERNALFILENAME_INFO{};
    // A port with more files than its first answers that more follow.
    const ERRORCODE e = bp_GetExternFileName(&s_PortTable, code, TRUE, &s_File);
    if (e != BP_OK && e != BP_REM_MORE) return;
    char name[NAME_BYTES + 1] = {};
    // The precision bounds the read to the field's size, so the stored name need not end in a zero
    // byte.
    std::snprintf(name, sizeof name, "%.*s", static_cast<int>(std::min<size_t>(NAME_BYTES, BP_TEXT_BYTES)),
                  reinterpret_cast<const char *>(s_File.ExtFileName));
    if (name[0] == '\0') return;
    if (pcFileName != nullptr && u32FileNameLength > 0)
      std::snprintf(pcFileName, u32FileNameLength, "%s", name);
    if (ps32ChartId != nullptr) *ps32ChartId = s_Map.sMapHeader.iChartDeviceId;
    if (pcMarina != nullptr && u32MarinaLength > 0) {
      pcMarina[0] = '\0';
      // A missing port name does not spoil the entry: the marina text is emptied and the page is
      // still reported as found.
      if (bp_GetPortName(&s_PortTable, code, pcMarina, static_cast<SINT>(u32MarinaLength)) != BP_OK) pcMarina[0] = '\0';
    }
    bFound = TRUE;
  });
  return bFound;
}

void T_NAV_INFO_vOpenPilotBook(const POINT *pptMM, const POSITION * /*pPos*/) {
  U_CHART_CACHE_nRecoveryPoint([&] {
    char file[NAME_BYTES] = {}, marina[NAME_BYTES] = {};
    S32 chartId = -1;
    if (pptMM != nullptr &&
        T_NAV_INFO_bPortHasPilotBookEntry(pptMM, file, sizeof file, marina, sizeof marina, &chartId)) {
      vSlashes(file);
      // The name follows "pb" directly with no slash added, so "\a\b.htm" gives
      // "roduvidi/charts/pb/a/b.htm". The prefix is 18 characters long, which leaves at most 108
      // for the name under the limit below.
      const std::string path = std::string("roduvidi/charts/pb") + file;
      const HTML_DEVICE eDevice = U_CHART_CACHE_s32GetChartDevice(chartId) != 0 ? HTML_DEVICE_MMC1 : HTML_DEVICE_MMC0;
      // A path cut short would name another page: a name too long is none.
      char *pURL = path.size() < NAME_BYTES ? T_HTML_psMakeURL("file", nullptr, eDevice, path.c_str()) : nullptr;
      if (path.size() >= NAME_BYTES) log_me("information page: pilot-book name too long: %s", file);
      if (pURL != nullptr) {
        log_me("information page: pilot book %s", pURL);
        T_HTML_vLoadURL(PILOT_BOOK_BROWSER, pURL, eDevice, marina, FALSE);
        // The address belongs to this function and is freed once the viewer has been given it.
        H_MEMORY_vFree(pURL);
      }
    }
    BOOLEAN bPilotBook = FALSE;
    U32 u32View = 0;
    // This part runs whether or not a page was opened above. The view is switched only if the
    // setting is on and the combined view is not already showing; a current view that cannot be
    // read counts as not showing.
    if (H_DATABASE_bFetchBoolean(FCID("IPPB"), &bPilotBook, nullptr, nullptr) && bPilotBook &&
        !(H_DATABASE_bFetchU32(FCID("CVEW"), &u32View, nullptr, nullptr) &&
          u32View == CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY)) {
      // The chart beside the pilot book.
      H_DATABASE_bUpdateEverythingBoolean(FCID("SVCH"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
      H_DATABASE_bUpdateEverythingU32(FCID("CVAS"), 2, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
      H_DATABASE_bUpdateEverythingU32(FCID("CVEW"), CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, P_NORMAL, D_UNKNOWN, nullptr,
                                      DB_TIMEOUT_NEVER);
    }
  });
  // Stands outside the recovery point so that the early returns inside cannot leave the page
  // waiting.
  vDoneRetrieving();
}

BOOLEAN T_NAV_INFO_bSearchForPhoto(const POINT *pptMM, MAPCONTEXT2 *pMap, FEATURECONTEXT2 *pFeature,
                                   RESOURCECONTEXT2 *pResources, BOOLEAN bIsPortPos) {
  if (pptMM == nullptr) return FALSE;
  static MAPCONTEXT2 s_Map;
  static FEATURECONTEXT2 s_Feature;
  // A caller that just wants the yes or no may pass null; the results then go into the function's
  // own statics.
  if (pMap == nullptr) pMap = &s_Map;
  if (pFeature == nullptr) pFeature = &s_Feature;
  BOOLEAN bFound = FALSE;
  U_CHART_CACHE_nRecoveryPoint([&] {
    POINT at = *pptMM;
    RESOURCECONTEXT2 *pFound = nullptr;
    // For a port, the photo is reached through the port's service data, which names an object in
    // the chart's photo file. For other points, the photo chart itself is searched around the
    // point.
    if (bIsPortPos) {
      static MAPCONTEXT2 s_Chart;
      if (!T_CHART_bGetCurrentMapContext(CHART_FILETYPE_NV2, &at, &s_Chart, &pFound)) return;
      const SINT photoFile = U_CHART_CACHE_s32GetPPChartId(s_Chart.sMapHeader.iChartDeviceId);
      if (photoFile == -1 || !bCopyPortTable(s_Chart.sMapHeader.iChartDeviceId)) return;
      SINT code = -1;
      POINT ptPort{};
      // The point must be the port's own position, as T_NAV_INFO_bGetPortAtCursor returns it; a
      // port merely near by is refused.
      if (!bNearestPort(*pptMM, &code, &ptPort) || ptPort.x != pptMM->x || ptPort.y != pptMM->y) return;
      static SERVICEDATA_INFO s_Service;
      s_Service = SERVICEDATA_INFO{};
      if (bp_GetXF2ServiceData(&s_PortTable, code, CLASS_PHOTO, TRUE, &s_Service) != BP_OK ||
          s_Service.ServiceData.uNoOfEntites == 0)
        return;
      MAPDIRECTORY2 *pDirectory = nullptr;
      RESOURCECONTEXT2 *pTexts = nullptr;
      // Of several photos listed for the port, the first is taken. Its number is looked up in the
      // photo file's directory, which fills in the map and feature for the caller.
      if (!T_CHART_bGetMapDirectory(&pDirectory, photoFile) ||
          ch2_FindPointByID(photoFile, pDirectory, s_Service.ServiceData.XF2Data[0].UniqueID, pMap, pFeature) !=
              CH2_OK ||
          !T_CHART_bGetResourceContext(&pTexts, photoFile))
        return;
      if (pResources != nullptr) *pResources = *pTexts;
      bFound = TRUE;
      return;
    }
    if (!T_CHART_bGetCurrentMapContext(CHART_FILETYPE_PP, &at, pMap, &pFound)) return;
    static SEARCHCONTEXT2 s_Search;
    T_NAV_INFO_vSetCriteria(&s_Search, CLASS_PHOTO, *pptMM, T_NAV_INFO_dRadiusOfMap(*pMap));
    if (ch2_FindPoint(pMap, LAYER_PHOTO, pFeature, &s_Search, 1, 0, 1) != CH2_OK) return;
    // Without a resource context the caller's copy is left alone, so it should be cleared
    // beforehand, as T_NAV_INFO_vOpenPanoramicPhoto does.
    if (pResources != nullptr && pFound != nullptr) *pResources = *pFound;
    bFound = TRUE;
  });
  return bFound;
}

// The folder must end in a slash, because file names are appended to it directly. The caller must
// not hold the page's lock across the whole scan, which takes and releases it for each file.
BOOLEAN T_NAV_INFO_bLoadPhoto(const char *pcFolder, const char *pcStem) {
  DIR *pDir = opendir(L_PATH_Board(pcFolder).c_str());
  if (pDir == nullptr) return FALSE;
  const size_t stem = std::strlen(pcStem);
  BOOLEAN bLoaded = FALSE;
  // bWantsPhoto turns false once a photo is present, so a successful load ends the scan, as does
  // closing the page.
  for (const dirent *pEntry = readdir(pDir); pEntry != nullptr && bWantsPhoto(); pEntry = readdir(pDir)) {
    // The comparison ignores case and covers just the stem's length, so stem "12" accepts "12.JPG"
    // whatever the extension. An empty stem would match every entry and is skipped instead.
    if (stem == 0 || strncasecmp(pEntry->d_name, pcStem, stem) != 0) continue;
    const std::string name = std::string(pcFolder) + pEntry->d_name;
    L_MUTEX_HOLD hold(RES_NAV_INFO);
    // The bitmap is made once and kept for later photos; it lies over the shared buffer.
    if (s_Info.pPhotoBitmap == nullptr)
      s_Info.pPhotoBitmap =
          G_BUFFERS_pCreateBitmap(NAV_INFO_PHOTO_WIDTH, NAV_INFO_PHOTO_HEIGHT, nullptr, s_aSharedBitmapBuffer);
    if (s_Info.pPhotoName != nullptr) H_MEMORY_vFree(s_Info.pPhotoName);
    s_Info.pPhotoName = static_cast<char *>(H_MEMORY_pvMalloc(name.size() + 1));
    // Leaves the loop rather than the function, so the directory is still closed.
    if (s_Info.pPhotoBitmap == nullptr || s_Info.pPhotoName == nullptr) break;
    std::memcpy(s_Info.pPhotoName, name.c_str(), name.size() + 1);
    ImageInfo info{};
    // Describes the same shared buffer as the page's bitmap, so reading the image into it fills
    // the bitmap without another copy.
    ItlImage dst{reinterpret_cast<unsigned char *>(s_aSharedBitmapBuffer), NAV_INFO_PHOTO_WIDTH,
                 NAV_INFO_PHOTO_HEIGHT, 2, sizeof s_aSharedBitmapBuffer};
    bool bRead = false;
    {
      // Taken while the page's lock is held; code that needs both locks must take them in this
      // order or risk a deadlock.
      L_MUTEX_HOLD imagery(RES_IMAGERY);
      // The toolkit opens the platform path under the board root itself.
      if (iitGetImageInfo(name.c_str(), &info) == 0 && info.width > 0 && info.height > 0) {
        // The whole image is mapped onto the whole photo area, whatever the size of the file.
        ItlRect src{0, 0, info.width, info.height}, whole{0, 0, NAV_INFO_PHOTO_WIDTH, NAV_INFO_PHOTO_HEIGHT};
        bRead = iitReadImage(name.c_str(), &dst, &src, &whole) == 0;
      }
    }
    // Only a photo that was read is shown; an unreadable file leaves the
    // page waiting for the next candidate.
    if (bRead) {
      s_Info.bPhotoPresent = TRUE;
      bLoaded = TRUE;
    } else {
      log_me("information page: photo %s could not be read", name.c_str());
    }
  }
  closedir(pDir);
  return bLoaded;
}

void T_NAV_INFO_vOpenPanoramicPhoto(const POINT *pptMM, const POSITION * /*pPos*/, BOOLEAN bIsPortPos) {
  U_CHART_CACHE_nRecoveryPoint([&] {
    static MAPCONTEXT2 s_Map;
    static FEATURECONTEXT2 s_Feature;
    static RESOURCECONTEXT2 s_Texts;
    // Cleared for each call, so that texts from an earlier photo cannot supply the folder when the
    // search brings none.
    s_Texts = RESOURCECONTEXT2{};
    if (!T_NAV_INFO_bSearchForPhoto(pptMM, &s_Map, &s_Feature, &s_Texts, bIsPortPos)) return;
    std::string stem, folder;
    if (!bPhotoName(&s_Map, &s_Feature, &s_Texts, &stem, &folder)) return;
    // Both card slots are tried in order, and the first that yields a photo ends the search. A
    // slot not marked as holding a card is passed over.
    for (U32 slot = 0; slot < 2; ++slot) {
      BOOLEAN bCard = FALSE;
      if (!H_DATABASE_bFetchBoolean(slot == 0 ? FCID("CSD0") : FCID("CSD1"), &bCard, nullptr, nullptr) || !bCard)
        continue;
      char *pRoot = U_FILE_psCreateDeviceName("mmc", slot);
      if (pRoot == nullptr) continue;
      std::string path = pRoot + folder;
      // The path already has its own copy of the root, so the root can be freed before the folder
      // is read.
      H_MEMORY_vFree(pRoot);
      // Supplies the closing slash that T_NAV_INFO_bLoadPhoto needs: without it, folder "img" and
      // file "12.jpg" would join as "img12.jpg".
      if (!path.empty() && path.back() != '/') path += '/';
      if (T_NAV_INFO_bLoadPhoto(path.c_str(), stem.c_str())) break;
    }
  });
  vDoneRetrieving();
}
