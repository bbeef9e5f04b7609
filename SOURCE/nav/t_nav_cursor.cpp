// The chart cursor: switching it on and off, its data-store items, moving it
// to a point, a waypoint, a point of the selection list or a lake, the
// distance and bearing from the boat, the cursor waypoint with its Quickpane
// item and snapshot preview, editing and deleting the cursor waypoint and the
// last created one, and the map offset set with the cursor.
#include <cmath>

#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "CHARTLIB/nv_math.h"
#include "chart/t_chart.h"
#include "database/u_convert.h"
#include "mbox_id.h"
#include "menu/u_menu.h"
#include "nav/t_nav_cursor.h"
#include "nav/t_nav_chart.h"
#include "nav/t_nav_twr.h"
#include "nav/u_datum.h"
#include "navgroup/t_nav_group.h"
#include "navgroup/t_nav_group_data.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_infobox.h"
#include "runtime/u_reset.h"
#include "t_nav_autopilot_private.h"
#include "t_nav_cursor_private.h"
#include "t_nav_neighbours.h"
#include "t_nav_route_private.h"
#include "texts/text_tables.h"

namespace navtask {

// Cursor moves to a waypoint, a selected point or a lake come together in vMoveCursor, which needs
// the boat's position and heading, switches the cursor on and publishes position, distance and
// bearing to the data store. The waypoint under the cursor is kept in "ICWP";
// T_NAV_vUpdateCursorWaypoint writes it and rebuilds the Quickpane item and the snapshot preview
// from it. The edit and delete actions read the id back from the store rather than receiving it.
// The map offset is the cursor minus the boat, and setting it ends by switching the cursor off.
// The preview pointer and its flags are atomics.
std::atomic<THUMBNAIL_HEADER_TYPE *> s_pSnapshotThumbnailPreview{nullptr};
// Set after a preview has been stored in the pointer above. Setting it only asks for the layer;
// the layer is not registered at that point.
std::atomic<BOOLEAN> s_bRegisterThumbnailLayer{FALSE};
std::atomic<BOOLEAN> s_bOpenPilotBook{FALSE};

// The metric position goes out as whole numbers, latitude from y and longitude from x. The degrees
// are a second, derived pair for the map datum.
void vPublishCursor(POINT pt) {
  H_DATABASE_bUpdateEverythingS32(FCID("ICLT"), pt.y, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingS32(FCID("ICLN"), pt.x, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_TIMEOUT_NEVER);
  POSITION pos{};
  nv_MeterToDegr(&pt, &pos);
  double dLat = pos.lat, dLon = pos.lon;
  // The shift works in place on the degree copies only, so "ICLT" and "ICLN" keep the unshifted
  // position that the map offset is later computed from.
  U_DATUM_vToMapDatum(&dLat, &dLon);
  H_DATABASE_bUpdateEverythingFloat(FCID("ICTD"), static_cast<float>(dLat), P_NORMAL, D_POSITION_LAT, nullptr,
                                    DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(FCID("ICND"), static_cast<float>(dLon), P_NORMAL, D_POSITION_LON, nullptr,
                                    DB_TIMEOUT_NEVER);
}

void vCloseSnapshotPreview(void) {
  // The exchange takes the pointer and clears it in one step, so of two callers at once only one
  // goes on to unregister the layer. The thumbnail is not freed here, and with no preview open
  // nothing happens.
  if (s_pSnapshotThumbnailPreview.exchange(nullptr) == nullptr) return;
  U_VIEW_bUnRegisterLayer(SNAPSHOT_THUMBNAIL_LAYER);
}

void vCurrentPane(LAYER_ID *peView, SPLIT_WINDOW_TYPE *peSplit) {
  U32 u32View = 0, u32Split = 0;
  vSlotPane(&u32View, &u32Split);
  *peView = static_cast<LAYER_ID>(u32View);
  *peSplit = static_cast<SPLIT_WINDOW_TYPE>(u32Split);
}

}  // namespace navtask

using namespace navtask;

namespace {

constexpr S32 MERCATOR_HALF_WORLD = 20038300;
// Has to stay exactly twice the half width, since it is what brings a difference across the 180th
// meridian back into range.
constexpr S32 MERCATOR_WORLD = 40076600;

// Quickpane choices of the cursor waypoint: the local waypoint's five (the
// last only with the autopilot), another unit's three.
const MENU_TEXT_TABLE kLocalChoices[] = {&NAV_Edit, &NAV_Delete, &NAV_Target, &NAV_Grid, &NAV_Holdfix};
// Texts, actions and confirm flags are matched by index. The network tables are these same tables
// from index 2 on, so Edit and Delete must stay the first two, and Holdfix the last, because a
// count one smaller is what leaves it out.
M_ACTION_FUNCTION *const kLocalActions[] = {T_NAV_vEditCursorWaypoint, T_NAV_vDeleteCursorWaypoint,
                                            T_NAV_vTargetCursorWaypoint, T_NAV_vGridCursorWaypoint,
                                            T_NAV_vHoldfixCursorWaypoint};
// The single TRUE belongs to Delete, at index 1.
const BOOLEAN kLocalConfirm[] = {FALSE, TRUE, FALSE, FALSE, FALSE};
const MENU_TEXT_TABLE *const kNetworkChoices = &kLocalChoices[2];
M_ACTION_FUNCTION *const *const kNetworkActions = &kLocalActions[2];
const BOOLEAN kNetworkConfirm[] = {FALSE, FALSE, FALSE};

U32 u32ItemOrNone(const char *id) {
  U32 u = NAV_NO_ITEM;
  // The marker is returned explicitly on failure, so the result does not depend on what the lookup
  // left in the variable.
  return bHasU32(FCID(id[0], id[1], id[2], id[3]), &u) ? u : NAV_NO_ITEM;
}

// The boat's position and heading (the compass's when there is one).
bool bBoatAndHeading(POINT *pBoat, float *pfHeading) {
  S32 x = 0, y = 0;
  float f = 0.0f;
  // All three items are required, "IHDG" too, even if a compass heading is there to replace it.
  // The outputs are written only on success, so a caller's values stay as they were after a
  // failure.
  if (!H_DATABASE_bFetchS32(FCID("ILAT"), &y, nullptr, nullptr) ||
      !H_DATABASE_bFetchS32(FCID("ILON"), &x, nullptr, nullptr) ||
      !H_DATABASE_bFetchFloat(FCID("IHDG"), &f, nullptr, nullptr)) {
    return false;
  }
  float fCompass = 0.0f;
  if (H_DATABASE_bFetchFloat(FCID("IHDC"), &fCompass, nullptr, nullptr)) f = fCompass;
  *pBoat = POINT{x, y};
  *pfHeading = f;
  return true;
}

void vMoveCursor(POINT pt, bool bTakeOffMapOffset) {
  POINT ptBoat{};
  float fHeading = 0.0f;
  // Checked before anything is changed: without a boat position or heading the cursor stays where
  // it is and is not switched on.
  if (!bBoatAndHeading(&ptBoat, &fHeading)) {
    vClick(false);
    return;
  }
  if (bTakeOffMapOffset) {
    S32 s32OffX = 0, s32OffY = 0;
    // The offset is used only as a pair; if either half is missing, both count as 0 so that the
    // point is not shifted along one axis alone.
    if (!bValidS32(FCID("SCON"), &s32OffX) || !H_DATABASE_bFetchS32(FCID("SCOT"), &s32OffY, nullptr, nullptr)) {
      s32OffX = s32OffY = 0;
    }
    // The stored offset is cursor minus boat, and it is subtracted here: with an x offset of 30, a
    // point at x 1000 puts the cursor at 970.
    pt.x -= s32OffX;
    pt.y -= s32OffY;
  }
  // The open preview belongs to the place the cursor is leaving. A caller that wants one for the
  // new place has to look it up after the move.
  vCloseSnapshotPreview();
  if (!bIsTrue(FCID("ICAC"))) T_NAV_vMakeCursorActive();
  vPublishCursor(pt);
  H_DATABASE_bUpdateEverythingFloat(FCID("ICHD"), fHeading, P_NORMAL, D_HEADING, nullptr, DB_TIMEOUT_NEVER);
  // Uses the boat position fetched at the start, so distance, bearing and the stored heading
  // belong to the same moment.
  T_NAV_vUpdateCursorDistAndBearing(&ptBoat, &pt);
  vClick(true);
}

void vEditWaypoint(U32 id) {
  // Ids are 16 bits wide. Without this test the cast would turn 0x10005 into 5 and open another
  // waypoint for editing.
  if (id > 0xFFFF) return;
  if (T_NAV_GROUP_bVerifyAndEditSpecifiedWaypoint_Setup(static_cast<U16>(id))) vClick(true);
}

}  // namespace

// ---- On and off -----------------------------------------------------------------------------------

void T_NAV_vMakeCursorActive(void) {
  // A repeated call ends here, so the exit key is registered once for each time the cursor is
  // switched on.
  if (bIsTrue(FCID("ICAC"))) return;
  H_DATABASE_bUpdateEverythingBoolean(FCID("ICAC"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_EXIT, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_VIEW);
}

void T_NAV_vMakeCursorInactive(void) {
  H_DATABASE_bUpdateEverythingBoolean(FCID("ICAC"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  U_KEYBOARD_bUnregisterKeys(M_NAV, KEY_BIT_EXIT);
  // Passing no item clears "ICWP", closes the preview and removes the waypoint's Quickpane items.
  // There is no early return for a cursor that is already off, so this cleaning up is done in any
  // case.
  T_NAV_vUpdateCursorWaypoint(NAV_NO_ITEM);
  T_NAV_vUpdateCursorWakeline(NAV_NO_ITEM);
}

// ---- Moving it ---------------------------------------------------------------------------------------

void T_NAV_vMoveCursorToWaypoint(POINT *pptCursorMM) {
  if (pptCursorMM == nullptr) return;
  // Waypoint and wakeline positions are used as they are, without taking off the map offset; lake
  // list points are treated differently.
  vMoveCursor(*pptCursorMM, false);
}

void T_NAV_vCursorToWaypoint(U32 nIndex) {
  POINT pt = ptWaypoint(nIndex);
  T_NAV_vMoveCursorToWaypoint(&pt);
  // Comes after the move because vMoveCursor closes the preview; the other way round, the one
  // found for this waypoint would be closed again.
  T_NAV_vUpdateCursorWaypoint(nIndex);
}

void T_NAV_vCursorToTWRPoint(ST_POINT_TYPE_INDEX *ptSelectedIndex) {
  if (ptSelectedIndex == nullptr) return;
  const U32 nIndex = ptSelectedIndex->nIndex;
  POINT pt{};
  switch (ptSelectedIndex->nType) {
    case ST_POINT_WAYPOINT:
      pt = ptWaypoint(nIndex);
      T_NAV_vUpdateCursorWaypoint(nIndex);
      break;
    case ST_POINT_WAKELINE: {
      {
        // The wakeline pointer is used only while the lock is held. Its first point is copied out,
        // and the lock is released before the cursor items are updated.
        L_MUTEX_HOLD hold(RES_NAV_DATA);
        const WAKELINE *pTrack = T_NAV_pGetWakeline(nIndex);
        if (pTrack == nullptr) {
          vClick(false);
          return;
        }
        pt = pTrack->aTrackPoints[0];
      }
      T_NAV_vUpdateCursorWakeline(nIndex);
      break;
    }
    default:
      vClick(false);
      return;
  }
  T_NAV_vMoveCursorToWaypoint(&pt);
}

void T_NAV_vCursorToLakeList(U32 nIndex) {
  U_MENU_vClearMenus();
  POINT pt{};
  S32 nScale = 0;
  if (!T_NAV_vCopyLakeListPoint(nIndex, &pt, &nScale)) {
    vClick(false);
    return;
  }
  POINT ptBoat{};
  float fHeading = 0.0f;
  // vMoveCursor makes the same check, but by then the scale would have been written. Checking here
  // keeps the chart scale unchanged when the cursor cannot move.
  if (!bBoatAndHeading(&ptBoat, &fHeading)) {
    vClick(false);
    return;
  }
  // A scale of 0 or less leaves the pane's scale alone. The left pane of the chart-plus-chart view
  // has its own item, "SNCL"; other panes use "SNCS".
  if (nScale > 0) {
    const bool bLeft = T_NAV_bIsMyChartPlusChartLeftView(U_VIEW_eCurrentView(), U_VIEW_eCurrentSplit()) != FALSE;
    vWriteS32(bLeft ? FCID("SNCL") : FCID("SNCS"), nScale);
  }
  vMoveCursor(pt, true);
}

// ---- Distance and bearing -----------------------------------------------------------------------------

void T_NAV_vUpdateCursorDistAndBearing(POINT *pptBoatMM, POINT *pptCursorMM) {
  if (pptBoatMM == nullptr || pptCursorMM == nullptr) return;
  // The bearing comes first because the distance is computed along it.
  const double dAngle = dBearing(*pptBoatMM, *pptCursorMM);
  H_DATABASE_bUpdateEverythingFloat(FCID("ICBH"), static_cast<float>(dAngle), P_NORMAL, D_HEADING, nullptr,
                                    DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(FCID("ICBD"), static_cast<float>(dDistanceAlong(*pptBoatMM, *pptCursorMM, dAngle)),
                                    P_NORMAL, D_DISTANCE, nullptr, DB_TIMEOUT_NEVER);
}

// ---- The cursor waypoint --------------------------------------------------------------------------------

void T_NAV_vUpdateCursorWaypoint(U32 nCursorWaypoint) {
  H_DATABASE_bUpdateEverythingU32(FCID("ICWP"), nCursorWaypoint, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  LAYER_ID eView{};
  SPLIT_WINDOW_TYPE eSplit{};
  vCurrentPane(&eView, &eSplit);
  // Values that do not fit 16 bits are handled like no item, after being stored as they are. The
  // pane is read at the time of the call, so items are removed from the pane that is current now.
  if (nCursorWaypoint == NAV_NO_ITEM || nCursorWaypoint > 0xFFFF) {
    vCloseSnapshotPreview();
    U_MENU_bUnregisterHotMenuItem(&NAV_Cursor_Waypoint, eView, eSplit);
    T_NAV_vUnregister_Routes_Under_Cursor_Menu(eView, eSplit, -1);
    return;
  }
  // The route entries belong to the previous waypoint and are always removed; only a local
  // waypoint gets new ones below.
  T_NAV_vUnregister_Routes_Under_Cursor_Menu(eView, eSplit, -1);
  const U16 id = static_cast<U16>(nCursorWaypoint);
  // Holdfix is offered only while "IPNE" is true and the waypoint does not already carry the
  // holdfix icon. It adds one to the count: 5 instead of 4 for a local waypoint, 3 instead of 2
  // for another unit's.
  const bool bHoldfix = bIsTrue(FCID("IPNE")) && T_NAV_u8GetWaypointIcon(id) != KORVEL_HOLDFIX_ICON;
  if (T_NAV_TWR_bIsLocalWaypoint(id)) {
    U_MENU_bRegisterHotActionListMenu(&NAV_Cursor_Waypoint, nullptr, MENU_MARK, kLocalChoices, kLocalActions,
                                      bHoldfix ? 5 : 4, M_BASIC, eView, eSplit, FCID("ICWP"), kLocalConfirm);
    vRebuildRouteSlots(eView, eSplit, id);
  } else {
    U_MENU_bRegisterHotActionListMenu(&NAV_Cursor_Waypoint, nullptr, MENU_MARK, kNetworkChoices, kNetworkActions,
                                      bHoldfix ? 3 : 2, M_BASIC, eView, eSplit, FCID("ICWP"), kNetworkConfirm);
  }
  const POINT ptWp = ptWaypoint(id);
  THUMBNAIL_HEADER_TYPE *pOpen = s_pSnapshotThumbnailPreview;
  // A preview already open for this position is kept rather than closed and opened again. The
  // comparison is by coordinates, not by id, so a waypoint that has moved since gets a new search.
  if (pOpen != nullptr && pOpen->snapshot != nullptr && pOpen->snapshot->header.Image_Waypoint.pt.x == ptWp.x &&
      pOpen->snapshot->header.Image_Waypoint.pt.y == ptWp.y) {
    return;
  }
  vCloseSnapshotPreview();
  THUMBNAIL_HEADER_TYPE *pFound = T_MMC_pFindThumbNailInListByLocation(id);
  s_pSnapshotThumbnailPreview = pFound;
  // The pointer is stored before the flag, so a task that sees the flag set does not find the
  // pointer from before this search.
  if (pFound != nullptr) s_bRegisterThumbnailLayer = TRUE;
}

// ---- Edit and delete ----------------------------------------------------------------------------------

void T_NAV_vEditCursorWaypoint(void) { vEditWaypoint(u32ItemOrNone("ICWP")); }
void T_NAV_vEditLastWaypoint(void) { vEditWaypoint(u32ItemOrNone("CLWC")); }
void T_NAV_vDeleteCursorWaypoint(void) { T_NAV_vDeleteSelectedWaypoint(u32ItemOrNone("ICWP")); }
void T_NAV_vDeleteLastWaypoint(void) { T_NAV_vDeleteSelectedWaypoint(u32ItemOrNone("CLWC")); }

void T_NAV_vDeleteSelectedWaypoint(U32 nWaypoint) {
  // An id that names no waypoint deletes nothing.
  if (nWaypoint > 0xFFFF || T_NAV_pGetWaypoint(static_cast<U16>(nWaypoint)) == nullptr) return;
  const U16 id = static_cast<U16>(nWaypoint);
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    // A waypoint used by the current or a saved route is refused before anything is changed. The
    // lock spans this test and the removal from the groups, so both see the same state of the
    // data.
    if (T_NAV_bWaypointUsedInRoute(id, &s_CurrentRoute) || T_NAV_bWaypointUsedInSavedRoute(id)) {
      T_NAV_vSetNavUIError(&NAV_Waypoint_In_Use);
      vClick(false);
      return;
    }
    T_NAV_GROUP_vDeleteAllInstancesFromGroup(T_NAV_GROUP_DATA_nGetRootGroup(), id);
  }
  // The deletion of a shared waypoint waits for the link's task, which takes
  // the store's lock itself: it is made with the lock free, or both wait for ever.
  T_NAV_bDeleteWaypoint(id, FALSE);
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    // The waypoint is looked up again under the new lock, since the deletion above ran without it
    // and an earlier pointer could be stale. Only one that is still there is passed on.
    if (const WAYPOINT *pLeft = T_NAV_pGetWaypoint(id); pLeft != nullptr) U_KORVEL_vDeleteWaypoint(pLeft);
  }
  vClick(true);
}

// ---- Map offset ---------------------------------------------------------------------------------------

void T_NAV_vSetMapOffset(void) {
  if (!bIsTrue(FCID("ICAC"))) {
    T_NAV_vSetNavUINote(&NAV_Map_Offset_Note, nullptr, FALSE);
    vClick(false);
    return;
  }
  S32 s32CursorY = 0, s32CursorX = 0;
  // An active cursor without a position counts as an internal error and leads to a reset, whereas
  // a missing boat position below is only reported to the user.
  if (!H_DATABASE_bFetchS32(FCID("ICLT"), &s32CursorY, nullptr, nullptr) ||
      !H_DATABASE_bFetchS32(FCID("ICLN"), &s32CursorX, nullptr, nullptr)) {
    ERROR_error(__FILE__, __LINE__, "Cursor position unknown");
    U_RESET_vReset();
    return;
  }
  POINT ptBoat{};
  if (!bBoat(&ptBoat)) {
    T_NAV_vSetNavUIError(&NAV_GPS_Fix_Required);
    vClick(false);
    return;
  }
  // 64-bit: the two positions may lie on either side of the 180th meridian.
  S64 dx = static_cast<S64>(s32CursorX) - ptBoat.x;
  // Takes the short way round. With the cursor at x -20000000 and the boat at 20000000 the
  // difference is -40000000; adding 40076600 gives 76600. The result then also fits the 32-bit
  // item. Latitude does not wrap and needs no such step.
  if (dx > MERCATOR_HALF_WORLD) dx -= MERCATOR_WORLD;
  if (dx < -MERCATOR_HALF_WORLD) dx += MERCATOR_WORLD;
  vWriteS32(FCID("SCOT"), static_cast<S32>(static_cast<S64>(s32CursorY) - ptBoat.y));
  vWriteS32(FCID("SCON"), static_cast<S32>(dx));
  // The cursor goes off only after its position has been used. The menu item follows the two
  // writes because vRegisterMapOffsetItem reads the offset back from the store.
  T_NAV_vMakeCursorInactive();
  vRegisterMapOffsetItem();
  T_CHART_vReRenderAll();
  vClick(true);
}

void navtask::vRegisterMapOffsetItem(void) {
  S32 y = 0, x = 0;
  // An offset of 0 in both directions counts as none, which is how T_NAV_vClearMapOffset clears
  // it. One direction other than 0 is enough to offer the clear item.
  const bool bOffset = H_DATABASE_bFetchS32(FCID("SCOT"), &y, nullptr, nullptr) &&
                       H_DATABASE_bFetchS32(FCID("SCON"), &x, nullptr, nullptr) && (y != 0 || x != 0);
  // Both items are removed first, so that after the registration only one of the two is on the
  // tab.
  vRemoveMapOffsetItems();
  if (bOffset) {
    U_MENU_bRegisterMainActionMenu(&NAV_Clear_Map_Offset, &NAV_Tab_Chart, MENU_MAP_OFFSET, T_NAV_vClearMapOffset, TRUE,
                                   M_ADVANCED);
  } else {
    U_MENU_bRegisterMainActionMenu(&NAV_Set_Map_Offset, &NAV_Tab_Chart, MENU_MAP_OFFSET, T_NAV_vSetMapOffset, TRUE,
                                   M_ADVANCED);
  }
}

void navtask::vRemoveMapOffsetItems(void) {
  U_MENU_bUnregisterMainMenuItem(&NAV_Set_Map_Offset, &NAV_Tab_Chart);
  U_MENU_bUnregisterMainMenuItem(&NAV_Clear_Map_Offset, &NAV_Tab_Chart);
}

void T_NAV_vClearMapOffset(void) {
  // The zeros must be stored before the item is registered again, or the clear item would be
  // offered once more.
  vWriteS32(FCID("SCOT"), 0);
  vWriteS32(FCID("SCON"), 0);
  vRegisterMapOffsetItem();
  T_CHART_vReRenderAll();
  vClick(true);
}

void T_NAV_vResetMoveCopyWakeline(void) {
  // The mailboxes are dropped before the two items are written, so the reset to 0.0 and 3.0 takes
  // place with M_NAV no longer registered for them.
  H_DATABASE_vUnregisterMailbox(FCID("IPID"), M_NAV);
  H_DATABASE_vUnregisterMailbox(FCID("IPIO"), M_NAV);
  vWriteFloat(FCID("IPID"), 0.0f);
  vWriteFloat(FCID("IPIO"), 3.0f);
  vForgetMoveCopyWakeline();
}

void navtask::vResetCursorState(void) {
  // The pointer is only cleared; unlike vCloseSnapshotPreview this does not unregister the layer.
  // The same holds for the keys and menus behind the flags below, so the call fits only where none
  // of them is registered any more.
  s_pSnapshotThumbnailPreview = nullptr;
  s_bRegisterThumbnailLayer = FALSE;
  s_bOpenPilotBook = FALSE;
  s_bSnapshotPreviewImage = FALSE;
  s_bKeysRegistered = FALSE;
  s_nSnapCount = 0;
  s_ptLastSnap = POINT{};
  s_bAISMenusRegistered = FALSE;
}
