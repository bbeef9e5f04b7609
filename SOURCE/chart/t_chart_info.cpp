// The chart information task (32): the "Chart Info" and "Port Info" menus,
// the nearest port, tide station, current station and AIS target, and the
// INFO key's decision for a point of the chart. The information page itself
// belongs to the navigation information pages; this task only decides and
// hands over, so that menu handlers and the navigation task just send.
#include "chart/t_chart_info.h"

#include <cstring>
#include <new>

#include "CHARTLIB/bp_ports.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "ais/ais_pool.h"
#include "chart/t_chart_data.h"
#include "chartdata/u_chart_cache.h"
#include "database/h_database.h"
#include "menu/menu_priority.h"
#include "menu/u_menu.h"
#include "nav/t_nav_cursor.h"
#include "nav/t_nav_twr.h"
#include "nav/u_datum.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_info.h"
#include "navinfo/t_nav_infobox.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "cmd_id.h"
#include "fcid.h"
#include "mbox_id.h"
#include "sema_id.h"
#include "t_chart_info_private.h"
#include "texts/text_tables.h"

namespace {

// Finds the port, station, target or photo that belongs to a point and passes it to the
// information pages. Client functions send to the mailbox stored under 'TCIN'; T_CHART_INFO_vMain
// receives the message and T_CHART_INFO_vHandleMessage picks the handler, which may send a further
// request to the same mailbox. T_CHART_INFO_vStart has to store the mailbox first, because vSend
// drops messages until then. Stored positions are without the chart offset and the port tables
// with it, so ptOffset converts between them. The searches run inside
// U_CHART_CACHE_nRecoveryPoint, and callers that check its result take non-zero as nothing found.
constexpr S32 MERCATOR_HALF_WORLD = 20038300;
constexpr S32 MERCATOR_WORLD = 40076600;
constexpr S32 MERCATOR_MAX_Y = 15433198;
// The information page's reset after a search that found nothing.
constexpr U32 INFO_RESET_PRIORITY = 14;

// ---- Messages ---------------------------------------------------------------------------------

template <typename MSG, typename FILL>
void vSend(CMD_ID cmd, FILL fill) {
  // Without a valid mailbox entry the message is dropped and the caller is not told.
  U32 u32Mbox = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("TCIN"), &u32Mbox, &bValid, nullptr) || !bValid) return;
  void *pv = H_MEMORY_pvMalloc(sizeof(MSG));
  std::memset(pv, 0, sizeof(MSG));
  MSG *pMsg = new (pv) MSG;
  pMsg->header.Cmd = cmd;
  fill(*pMsg);
  // A return of 0 hands the message over to the task, which disposes of it after handling. On any
  // other result it still belongs to this function and is freed here.
  if (L_MBOX_Send(static_cast<MBOX>(u32Mbox), &pMsg->header.msghdr, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(pMsg);
}

void vSendRequest(const POINT *pptMM, const POSITION *pPos, INFO_REQUEST_TYPE eType, BOOLEAN bIsPortPos) {
  vSend<MSG_CHART_INFO_REQUEST>(CMD_ID_CHART_INFO_REQUEST, [&](MSG_CHART_INFO_REQUEST &m) {
    // Point and position are copied into the message, so the caller's pointers need to last just
    // for the call.
    m.ptMM = *pptMM;
    m.pos = *pPos;
    m.request_type = eType;
    m.bIsPortPos = bIsPortPos;
  });
}

void vSendMenu(INFO_MENU_SELECTION eSelection) {
  vSend<MSG_CHART_INFO_MENU>(CMD_ID_CHART_INFO_MENU, [&](MSG_CHART_INFO_MENU &m) { m.selection = eSelection; });
}

void vSendPortMenu(PORT_INFO_MENU_SELECTION eSelection) {
  vSend<MSG_PORT_INFO_MENU>(CMD_ID_PORT_INFO_MENU, [&](MSG_PORT_INFO_MENU &m) { m.selection = eSelection; });
}

// ---- Positions --------------------------------------------------------------------------------

// A Mercator point brought inside the limits: x wraps round the world, y is held.
POINT ptInsideLimits(S64 x, S64 y) {
  // x is moved by one world at most: 20,038,400 becomes -20,038,200. The 64-bit arguments let
  // ptOffset add the offset without overflow before the range is checked.
  if (x > MERCATOR_HALF_WORLD) x -= MERCATOR_WORLD;
  if (x < -MERCATOR_HALF_WORLD) x += MERCATOR_WORLD;
  if (y > MERCATOR_MAX_Y) y = MERCATOR_MAX_Y;
  if (y < -MERCATOR_MAX_Y) y = -MERCATOR_MAX_Y;
  return POINT{static_cast<S32>(x), static_cast<S32>(y)};
}

// The chart offset ('SCON' east, 'SCOT' north), none unless both are there.
POINT ptChartOffset(void) {
  S32 s32North = 0, s32East = 0;
  // One component without the other counts as no offset, so that a point is not shifted along a
  // single axis.
  if (!H_DATABASE_bFetchS32(FCID("SCOT"), &s32North, nullptr, nullptr) ||
      !H_DATABASE_bFetchS32(FCID("SCON"), &s32East, nullptr, nullptr)) {
    return POINT{0, 0};
  }
  return POINT{s32East, s32North};
}

// A point with the chart offset added (sign +1) or taken away (-1).
POINT ptOffset(const POINT &pt, S32 s32Sign) {
  const POINT off = ptChartOffset();
  return ptInsideLimits(static_cast<S64>(pt.x) + s32Sign * static_cast<S64>(off.x),
                        static_cast<S64>(pt.y) + s32Sign * static_cast<S64>(off.y));
}

POSITION posDegrees(const POINT &pt) {
  POSITION pos{};
  nv_MeterToDegr(&pt, &pos);
  return pos;
}

bool bValidS32(FOURCHARID id, S32 *ps32Value) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchS32(id, ps32Value, &bValid, nullptr) && bValid;
}

bool bValidFloat(FOURCHARID id, float *pfValue) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchFloat(id, pfValue, &bValid, nullptr) && bValid;
}

void vClick(bool bAccepted) { L_SEMA_Signal(bAccepted ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }

// ---- The "Port Info" menu ---------------------------------------------------------------------

// The entries of the menu now open; the menu task reads them after the send.
MENU_TEXT_TABLE s_apPortInfoItems[3];

void vOpenPortInfoMenu(bool bPilotBook, bool bPhoto) {
  U8 n = 0;
  // The first entry is always there and the others follow without gaps, so n is 1 to 3 and fits
  // the table. A photo without a pilot book takes the second place.
  s_apPortInfoItems[n++] = &CHART_INFO_Port_Information;
  if (bPilotBook) s_apPortInfoItems[n++] = &CHART_INFO_Pilot_Book;
  if (bPhoto) s_apPortInfoItems[n++] = &CHART_INFO_Panoramic_Photo;
  U_MENU_ActivateInfoMenu(&CHART_INFO_Port_Info, s_apPortInfoItems, n);
}

// ---- Nearest stations -------------------------------------------------------------------------

struct NEAREST {
  bool bFound = false;
  POINT ptMM{};
  double dDistance = 0.0;
};

// The station of the qualifier nearest to the point over every port table of
// the chart set; of stations at the same distance the one of the lower chart
// id. A station right at the point is at distance 0 (the course there is
// undefined, which is no reason to pass it by).
NEAREST sNearestStation(SITE_QUALIFIER eQualifier, const POINT &ptFrom) {
  NEAREST best;
  SINT nBestChart = 0;
  const POSITION posFrom = posDegrees(ptFrom);
  // The chart task filters the same tables for its port icons while it
  // renders: the search filters a copy of its own, so neither disturbs the other.
  static BPTABLE s_Table;
  for (S32 j = 0; j < static_cast<S32>(CHART_FILE_COUNT); ++j) {
    const BPTABLE *pShared = T_CHART_pBluePagesTable(j);
    if (pShared == nullptr) continue;
    // The filter is set on this copy, which is refreshed for each chart. Being static it is shared
    // between calls, so the search must not run in two tasks at once.
    s_Table = *pShared;
    BPTABLE *pTable = &s_Table;
    WALKINFOTABLE walk{};
    if (bp_SetSiteFilters(pTable, eQualifier, ALL_SITES, &walk) != BP_OK) continue;
    // One port is asked for. aList[0] is tested as the number found, and aList[1] is then used as
    // the port's code.
    SLONG aList[2] = {0, 0};
    if (bp_GetClosestPortCodes(pTable, ptFrom.x, ptFrom.y, aList, 1) != BP_OK || aList[0] < 1) continue;
    POINT ptStation{};
    if (bp_GetPortCoord(pTable, static_cast<SINT>(aList[1]), &ptStation) != BP_OK) continue;
    POSITION posStation{};
    if (nv_MeterToDegr(&ptStation, &posStation) != NV_OK) continue;
    DOUBLE dCourse = 0.0, dDistance = 0.0;
    const ERRORCODE eCourse = nv_RouteAngle(&ptFrom, &ptStation, &dCourse);
    // With NV_REM_SAME_POINT the distance keeps its starting value of 0.0, which no other station
    // can undercut.
    if (eCourse != NV_OK && eCourse != NV_REM_SAME_POINT) continue;
    if (eCourse == NV_OK && nv_CalcDistance(&posFrom, &posStation, dCourse, &dDistance) != NV_OK) continue;
    // At equal distance the lower ChartId wins whatever the table order: with charts 40 and 12
    // both at 3.2, the station of chart 12 is kept.
    if (!best.bFound || dDistance < best.dDistance || (dDistance == best.dDistance && pTable->ChartId < nBestChart)) {
      best = NEAREST{true, ptStation, dDistance};
      nBestChart = pTable->ChartId;
    }
  }
  return best;
}

// The cursor onto a station: heading, Mercator position, degrees in the chart
// datum, distance and bearing from the boat. The degrees written are returned.
POSITION posCursorToStation(const POINT &ptStation, const POINT &ptBoat) {
  T_NAV_vMakeCursorActive();
  float fHeading = 0.0f;
  // The cursor's heading entry is renewed just from a valid heading; otherwise the earlier one
  // stays.
  if (bValidFloat(FCID("IHDG"), &fHeading)) {
    H_DATABASE_bUpdateEverythingFloat(FCID("ICHD"), fHeading, P_NORMAL, D_HEADING, nullptr, DB_TIMEOUT_NEVER);
  }
  // The Mercator entries carry no datum shift, while the degrees further down may.
  // vHandlePortInfoMenu reads both pairs back, so they must describe the same station.
  H_DATABASE_bUpdateEverythingS32(FCID("ICLT"), ptStation.y, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingS32(FCID("ICLN"), ptStation.x, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_TIMEOUT_NEVER);
  POSITION pos = posDegrees(ptStation);
  U32 u32Datum = 0;
  // If no datum can be fetched, the degrees stay as nv_MeterToDegr gave them.
  if (H_DATABASE_bFetchU32(FCID("SDTM"), &u32Datum, nullptr, nullptr)) {
    double dLat = pos.lat, dLon = pos.lon;
    WGS84_2_Datum(pos.lat, pos.lon, &dLat, &dLon, static_cast<DATUM_PLANE>(u32Datum));
    pos = POSITION{dLat, dLon};
  }
  H_DATABASE_bUpdateEverythingFloat(FCID("ICTD"), static_cast<float>(pos.lat), P_NORMAL, D_POSITION_LAT, nullptr,
                                    DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(FCID("ICND"), static_cast<float>(pos.lon), P_NORMAL, D_POSITION_LON, nullptr,
                                    DB_TIMEOUT_NEVER);
  POINT ptBoatCopy = ptBoat, ptCursor = ptStation;
  T_NAV_vUpdateCursorDistAndBearing(&ptBoatCopy, &ptCursor);
  return pos;
}

const char *(*pNoStationNote(INFO_MENU_SELECTION e))[NUMBER_OF_LANGUAGES] {
  switch (e) {
    case INFO_MENU_NEAREST_TIDE:
      return &CHART_INFO_No_Tide_Station;
    case INFO_MENU_NEAREST_CURRENT:
      return &CHART_INFO_No_Current_Station;
    case INFO_MENU_NEAREST_VESSEL:
      return &CHART_INFO_No_Target_Vessel;
    default:
      return &CHART_INFO_No_Port;
  }
}

SITE_QUALIFIER eQualifierOf(INFO_MENU_SELECTION e) {
  return e == INFO_MENU_NEAREST_TIDE ? TIDE_STATION : e == INFO_MENU_NEAREST_CURRENT ? CURRENT_STATION : PORT;
}

// Command 71. TRUE when something was found and shown.
bool bNearest(INFO_MENU_SELECTION eSelection, const POINT &ptBoat) {
  // Vessels come from the AIS search and not from the port tables, so they leave before
  // eQualifierOf, which would turn this selection into PORT.
  if (eSelection == INFO_MENU_NEAREST_VESSEL) {
    if (T_CHART_INFO_bHandleAisInfoMenu(&ptBoat)) return true;
    T_NAV_INFO_vReset(INFO_RESET_PRIORITY);
    return false;
  }
  // Tide and current stations get their page set up before the search, and a failed search resets
  // it. A port does not, since T_CHART_INFO_vHandlePortInfoMenu sets the page up itself or opens a
  // menu instead.
  if (eSelection != INFO_MENU_NEAREST_PORT) T_NAV_INFO_vSetup(FALSE, TRUE);
  const NEAREST nearest = sNearestStation(eQualifierOf(eSelection), ptBoat);
  if (!nearest.bFound) {
    T_NAV_INFO_vReset(INFO_RESET_PRIORITY);
    return false;
  }
  // The tables give the station with the chart offset in it. It is taken out here because the
  // cursor entries hold positions without it, and T_CHART_INFO_vHandlePortInfoMenu adds it again.
  const POINT ptStation = ptOffset(nearest.ptMM, -1);
  const POSITION pos = posCursorToStation(ptStation, ptOffset(ptBoat, -1));
  if (eSelection == INFO_MENU_NEAREST_PORT) {
    T_CHART_INFO_vHandlePortInfoMenu(&ptStation, &pos);
  } else {
    T_CHART_INFO_vRequest(&ptStation, &pos);
  }
  return true;
}

void vHandleChartInfoMenu(const MSG_CHART_INFO_MENU &msg) {
  S32 s32Lat = 0, s32Lon = 0;
  if (!bValidS32(FCID("ILAT"), &s32Lat) || !bValidS32(FCID("ILON"), &s32Lon)) {
    T_NAV_vSetNavUIError(&NAV_GPS_Fix_Required);
    vClick(false);
    return;
  }
  // A boat at 1000 east with an east offset of 50 is searched from 1050, the frame in which the
  // tables' stations lie.
  const POINT ptBoat = ptOffset(POINT{s32Lon, s32Lat}, +1);
  bool bShown = false;
  if (U_CHART_CACHE_nRecoveryPoint([&] {
        // The good click sounds before the search, so the key is answered without waiting for it.
        // A search that finds nothing adds the bad click afterwards.
        vClick(true);
        bShown = bNearest(msg.selection, ptBoat);
      }) != 0) {
    // A search that was broken off counts as nothing found, so the note and the bad click follow.
    bShown = false;
  }
  if (bShown) return;
  T_NAV_vSetNavUINote(pNoStationNote(msg.selection), nullptr, FALSE);
  vClick(false);
}

// Command 74.
void vHandlePortInfoMenu(const MSG_PORT_INFO_MENU &msg) {
  U_CHART_CACHE_nRecoveryPoint([&] {
    S32 s32Lat = 0, s32Lon = 0;
    // A return in this block leaves just the lambda. Without a valid cursor position nothing
    // happens, not even a click.
    if (!bValidS32(FCID("ICLT"), &s32Lat) || !bValidS32(FCID("ICLN"), &s32Lon)) return;
    const POINT ptCursor{s32Lon, s32Lat};
    // Both forms are kept: the port lookup takes the point with the offset, while the information
    // request takes the cursor as stored.
    POINT ptOffsetCursor = ptOffset(ptCursor, +1);
    vClick(true);
    POINT ptPort{};
    switch (msg.selection) {
      case PORT_INFO_MENU_INFO: {
        // The stored degrees are passed on instead of being worked out from the Mercator point,
        // because they may carry a datum shift that posDegrees does not apply.
        float fLat = 0.0f, fLon = 0.0f;
        if (!bValidFloat(FCID("ICTD"), &fLat) || !bValidFloat(FCID("ICND"), &fLon)) return;
        const POSITION pos{fLat, fLon};
        T_NAV_INFO_vSetup(FALSE, TRUE);
        T_CHART_INFO_vRequest(&ptCursor, &pos);
        break;
      }
      case PORT_INFO_MENU_PILOT_BOOK:
        if (T_NAV_INFO_bGetPortAtCursor(&ptOffsetCursor, &ptPort, nullptr)) {
          const POSITION pos = posDegrees(ptPort);
          T_CHART_INFO_vRequestPilotBook(&ptPort, &pos);
        }
        break;
      case PORT_INFO_MENU_PANORAMIC_PHOTO:
        if (T_NAV_INFO_bGetPortAtCursor(&ptOffsetCursor, &ptPort, nullptr)) {
          const POSITION pos = posDegrees(ptPort);
          T_NAV_INFO_vSetup(TRUE, TRUE);
          T_CHART_INFO_vRequestPanoramicPhoto(&ptPort, &pos, TRUE);
        }
        break;
    }
  });
}

// Command 72: handed to the information pages.
void vHandleRequest(const MSG_CHART_INFO_REQUEST &msg) {
  // The pointers lead into the message, which T_CHART_INFO_vMain disposes of after the handler
  // returns, so they must not be kept beyond these calls.
  switch (msg.request_type) {
    case INFO_REQUEST_PILOT_BOOK:
      T_NAV_INFO_vOpenPilotBook(&msg.ptMM, &msg.pos);
      break;
    case INFO_REQUEST_PANORAMIC_PHOTO:
      T_NAV_INFO_vOpenPanoramicPhoto(&msg.ptMM, &msg.pos, msg.bIsPortPos);
      break;
    default:
      T_NAV_INFO_vFill(&msg.ptMM, &msg.pos);
      break;
  }
}

void vRegisterMenus(void) {
  // Each menu is registered ahead of the entries that name it. The handlers given here just send a
  // message, so the work is done in this task and not in the caller's.
  U_MENU_bRegisterInfoMenu(&NAV_Chart_Info);
  U_MENU_bRegisterInfoActionMenu(&NAV_Nearest_Port, &NAV_Chart_Info, MENU_NEAREST_PORT,
                                 T_CHART_INFO_vChartInfoNearestPort, FALSE, M_BASIC);
  U_MENU_bRegisterInfoActionMenu(&NAV_Nearest_Tide_Station, &NAV_Chart_Info, MENU_NEAREST_TIDE,
                                 T_CHART_INFO_vChartInfoNearestTide, FALSE, M_BASIC);
  U_MENU_bRegisterInfoActionMenu(&NAV_Nearest_Current_Station, &NAV_Chart_Info, MENU_NEAREST_CURRENT,
                                 T_CHART_INFO_vChartInfoNearestCurrent, FALSE, M_BASIC);
  U_MENU_bRegisterInfoMenu(&CHART_INFO_Port_Info);
  U_MENU_bRegisterInfoActionMenu(&CHART_INFO_Port_Information, &CHART_INFO_Port_Info, MENU_PORT_INFO_INFO,
                                 T_CHART_INFO_vPortInfoInfo, FALSE, M_BASIC);
  U_MENU_bRegisterInfoActionMenu(&CHART_INFO_Pilot_Book, &CHART_INFO_Port_Info, MENU_PORT_INFO_PILOT,
                                 T_CHART_INFO_vPortInfoPilotBook, FALSE, M_BASIC);
  U_MENU_bRegisterInfoActionMenu(&CHART_INFO_Panoramic_Photo, &CHART_INFO_Port_Info, MENU_PORT_INFO_PHOTO,
                                 T_CHART_INFO_vPortInfoPanoramicPhoto, FALSE, M_BASIC);
}

}  // namespace

// ---- Client functions -------------------------------------------------------------------------

void T_CHART_INFO_vRequest(const POINT *pptMM, const POSITION *pPos) {
  vSendRequest(pptMM, pPos, INFO_REQUEST_INFO, FALSE);
}
void T_CHART_INFO_vRequestPilotBook(const POINT *pptMM, const POSITION *pPos) {
  vSendRequest(pptMM, pPos, INFO_REQUEST_PILOT_BOOK, FALSE);
}
void T_CHART_INFO_vRequestPanoramicPhoto(const POINT *pptMM, const POSITION *pPos, BOOLEAN bIsPortPos) {
  vSendRequest(pptMM, pPos, INFO_REQUEST_PANORAMIC_PHOTO, bIsPortPos);
}

void T_CHART_INFO_vChartInfoNearestPort(void) { vSendMenu(INFO_MENU_NEAREST_PORT); }
void T_CHART_INFO_vChartInfoNearestTide(void) { vSendMenu(INFO_MENU_NEAREST_TIDE); }
void T_CHART_INFO_vChartInfoNearestCurrent(void) { vSendMenu(INFO_MENU_NEAREST_CURRENT); }
void T_CHART_INFO_vChartInfoNearestTargetVessel(void) { vSendMenu(INFO_MENU_NEAREST_VESSEL); }
void T_CHART_INFO_vPortInfoInfo(void) { vSendPortMenu(PORT_INFO_MENU_INFO); }
void T_CHART_INFO_vPortInfoPilotBook(void) { vSendPortMenu(PORT_INFO_MENU_PILOT_BOOK); }
void T_CHART_INFO_vPortInfoPanoramicPhoto(void) { vSendPortMenu(PORT_INFO_MENU_PANORAMIC_PHOTO); }

// Kept apart from vRegisterMenus, so the entry appears just when this is called. It belongs under
// NAV_Chart_Info, which is registered on CMD_ID_RUN_SYSTEM.
void T_CHART_INFO_vAddNearestTargetVessel(void) {
  U_MENU_bRegisterInfoActionMenu(&NAV_Nearest_Target_Vessel, &NAV_Chart_Info, MENU_NEAREST_VESSEL,
                                 T_CHART_INFO_vChartInfoNearestTargetVessel, FALSE, M_BASIC);
}

// ---- The INFO key on the chart ----------------------------------------------------------------

void T_CHART_INFO_vHandlePortInfoMenu(const POINT *pptCursorMM, const POSITION *pCursorPos) {
  // There are four outcomes. A port with a pilot book or photo opens the menu, and a port with
  // neither gets the information page. With no port, a photo found for the point is shown; failing
  // that, the information page opens for the cursor.
  U_CHART_CACHE_nRecoveryPoint([&] {
    POINT pt = ptOffset(*pptCursorMM, +1);
    const POSITION pos = posDegrees(pt);
    POINT ptPort{};
    if (T_NAV_INFO_bGetPortAtCursor(&pt, &ptPort, nullptr)) {
      const bool bPilotBook = T_NAV_INFO_bPortHasPilotBookEntry(&ptPort, nullptr, 0, nullptr, 0, nullptr) != FALSE;
      const bool bPhoto = T_NAV_INFO_bSearchForPhoto(&ptPort, nullptr, nullptr, nullptr, TRUE) != FALSE;
      if (bPilotBook || bPhoto) {
        log_me("bPhotoAvailable");
        vOpenPortInfoMenu(bPilotBook, bPhoto);
        return;
      }
    } else if (T_NAV_INFO_bSearchForPhoto(&pt, nullptr, nullptr, nullptr, FALSE)) {
      T_NAV_INFO_vSetup(TRUE, TRUE);
      T_CHART_INFO_vRequestPanoramicPhoto(&pt, &pos, FALSE);
      return;
    }
    T_NAV_INFO_vSetup(FALSE, TRUE);
    // The request takes the caller's point, without the offset, and the caller's degrees. pt and
    // pos serve the searches and the photo request.
    T_CHART_INFO_vRequest(pptCursorMM, pCursorPos);
  });
}

BOOLEAN T_CHART_INFO_bHandleAisInfoMenu(const POINT *pptMM) {
  BOOLEAN bFound = FALSE;
  if (U_CHART_CACHE_nRecoveryPoint([&] {
        BOOLEAN bAis = FALSE;
        // If 'SAIS' is missing or false the search is skipped, and the result is the same as for
        // no target found.
        if (!H_DATABASE_bFetchBoolean(FCID("SAIS"), &bAis, nullptr, nullptr) || !bAis) return;
        // The lock is held until the cursor has been moved, because pTarget is still in use there
        // and points at a shared target.
        L_MUTEX_HOLD hold(RES_AIS_TARGETS);
        ais_DeviceInfo *pTarget = nullptr;
        if (T_NAV_bFindNearbyAisTarget(pptMM, 0.0, &pTarget) && pTarget != nullptr) {
          T_NAV_vCursorToAisPoint(pTarget);
          bFound = TRUE;
        }
      }) != 0) {
    return FALSE;
  }
  return bFound;
}

// ---- The task ---------------------------------------------------------------------------------

void T_CHART_INFO_vHandleMessage(GENERIC_MESSAGE *pMsg) {
  switch (pMsg->Cmd) {
    case CMD_ID_NEW_DATA:
      if (reinterpret_cast<MESSAGE_NEW_DATA *>(pMsg)->FourCharId == FCID("SPAL")) T_NAV_INFO_vRedrawGraph();
      break;
    case CMD_ID_RUN_SYSTEM:
      vRegisterMenus();
      break;
    case CMD_ID_CHART_INFO_MENU:
      vHandleChartInfoMenu(*reinterpret_cast<MSG_CHART_INFO_MENU *>(pMsg));
      break;
    case CMD_ID_CHART_INFO_REQUEST:
      vHandleRequest(*reinterpret_cast<MSG_CHART_INFO_REQUEST *>(pMsg));
      break;
    case CMD_ID_PORT_INFO_MENU:
      vHandlePortInfoMenu(*reinterpret_cast<MSG_PORT_INFO_MENU *>(pMsg));
      break;
    default:
      break;
  }
}

void T_CHART_INFO_vStart(void) {
  // A true result is treated as the name being taken already. Messages are addressed through
  // 'TCIN', so a second owner cannot be tolerated and the system is reset.
  if (H_DATABASE_bUpdateEverythingU32(FCID("TCIN"), M_CHART_INFO, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the Chart Info Task Mailbox");
    U_RESET_vReset();
  }
  H_DATABASE_bRegisterForDataWithConditions(FCID("SPAL"), M_CHART_INFO, TRUE, FALSE, FALSE);
}

void T_CHART_INFO_vMain(void) {
  T_CHART_INFO_vStart();
  static const SEMA kWaitList[] = {SEMA_MBOX_CHART_INFO, 0};
  for (;;) {
    if (L_SEMA_WaitMultiple(kWaitList) != SEMA_MBOX_CHART_INFO) continue;
    // One wake-up empties the mailbox, so messages that arrived together do not wait for another
    // signal. Each is disposed of once its handler is done and must not be used after that.
    while (RTXCMSG *p = L_MBOX_Receive(M_CHART_INFO)) {
      T_CHART_INFO_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
      H_MEMORY_vDumpMail(p);
    }
  }
}
