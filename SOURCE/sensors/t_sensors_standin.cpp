// The accessory tasks and sensors while they are not built: nothing is read
// or driven, so every task ends at once. The temperature task first says that
// its (empty) set of temperature sources is ready, which the Ethernet task
// waits for. The speed task first makes its settings: the distance and speed
// units belong to it, and every distance and speed on the screen is shown in
// them, with or without a speed sensor.
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "database/h_database.h"
#include "database/u_model.h"
#include "fcid.h"
#include "sema_id.h"
#include "sensors/t_sensors.h"

void T_SPEED_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults) {
  // At start only what the settings task did not restore is filled.
  const U32 p = bForceFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
  const bool bDomestic = MODEL_bDomesticModel() != FALSE;
  H_DATABASE_bUpdateEverythingS32(FCID("SCAS"), 0, p, D_PERCENT, nullptr, DB_TIMEOUT_NEVER);
  static const UNIT_TYPE aDistance[] = {U_STAT_MILES, U_NAUT_MILES_FT};
  H_DATABASE_vCheckForValidUnits(FCID("SUDS"), aDistance, 2, U_STAT_MILES);
  H_DATABASE_bUpdateEverythingU32(FCID("SUDS"), bDomestic ? U_STAT_MILES : U_KM, p, D_UNITS, nullptr, DB_TIMEOUT_NEVER);
  static const UNIT_TYPE aSpeed[] = {U_MPH, U_KNOTS};
  H_DATABASE_vCheckForValidUnits(FCID("SUSP"), aSpeed, 2, U_MPH);
  H_DATABASE_bUpdateEverythingU32(FCID("SUSP"), bDomestic ? U_MPH : U_KPH, p, D_UNITS, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingBoolean(FCID("SFSP"), FALSE, p, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

void T_SPEED_vMain(void) {
  T_SPEED_vSetDefaultSettings(FALSE);
  L_TASK_Terminate(0);
}
void T_TEMP_vMain(void) {
  L_SEMA_Signal(SEMA_TEMP_INIT);
  L_TASK_Terminate(0);
}
BOOLEAN T_TEMP_bIsSensorPresent(U8) { return FALSE; }
void T_BATTERY_vMain(void) { L_TASK_Terminate(0); }
void T_BTREMOTE_vMain(void) { L_TASK_Terminate(0); }
