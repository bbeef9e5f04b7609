// The chart cursor moved onto an AIS target, from the target list and from
// the chart information's AIS action. In a file of its own so that a test
// that stands in for it need not take the dialogs with it.
#include "CHARTLIB/nv_math.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "ais/ais_pool.h"
#include "database/h_database.h"
#include "fcid.h"
#include "nav/t_nav_cursor.h"
#include "nav/u_datum.h"
#include "navinfo/t_nav_info.h"
#include "sema_id.h"

void T_NAV_vCursorToAisPoint(ais_DeviceInfo *pTarget) {
  POSITION pos{};
  POINT ptBoat{}, ptCursor{};
  float fHeading = 0.0f;
  {
    // Recursive: the chart information calls with the lock already held.
    L_MUTEX_HOLD hold(RES_AIS_TARGETS);
    S32 s32Lat = 0, s32Lon = 0;
    if (pTarget == nullptr || !H_DATABASE_bFetchS32(FCID("ILAT"), &s32Lat, nullptr, nullptr) ||
        !H_DATABASE_bFetchS32(FCID("ILON"), &s32Lon, nullptr, nullptr) ||
        !H_DATABASE_bFetchFloat(FCID("IHDG"), &fHeading, nullptr, nullptr)) {
      L_SEMA_Signal(SEMA_KEYCLICK_BAD);
      return;
    }
    float fCompass = 0.0f;
    if (H_DATABASE_bFetchFloat(FCID("IHDC"), &fCompass, nullptr, nullptr)) fHeading = fCompass;
    ptBoat = POINT{s32Lon, s32Lat};
    BOOLEAN bActive = FALSE;
    if (!H_DATABASE_bFetchBoolean(FCID("ICAC"), &bActive, nullptr, nullptr) || !bActive) T_NAV_vMakeCursorActive();
    if (!pTarget->aisInfo.validityFlag[SHIPPOS_FLAG_INDEX]) {
      L_SEMA_Signal(SEMA_KEYCLICK_BAD);
      return;
    }
    pos = POSITION{pTarget->aisInfo.Latitude, pTarget->aisInfo.Longitude};
  }
  nv_DegrToMeter(&pos, &ptCursor);
  H_DATABASE_bUpdateEverythingS32(FCID("ICLT"), ptCursor.y, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingS32(FCID("ICLN"), ptCursor.x, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(FCID("ICHD"), fHeading, P_NORMAL, D_HEADING, nullptr, DB_TIMEOUT_NEVER);
  U32 u32Datum = 0;
  if (H_DATABASE_bFetchU32(FCID("SDTM"), &u32Datum, nullptr, nullptr)) {
    double dLat = pos.lat, dLon = pos.lon;
    WGS84_2_Datum(pos.lat, pos.lon, &dLat, &dLon, static_cast<DATUM_PLANE>(u32Datum));
    H_DATABASE_bUpdateEverythingFloat(FCID("ICTD"), static_cast<float>(dLat), P_NORMAL, D_POSITION_LAT, nullptr,
                                      DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingFloat(FCID("ICND"), static_cast<float>(dLon), P_NORMAL, D_POSITION_LON, nullptr,
                                      DB_TIMEOUT_NEVER);
  }
  T_NAV_vUpdateCursorDistAndBearing(&ptBoat, &ptCursor);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}
