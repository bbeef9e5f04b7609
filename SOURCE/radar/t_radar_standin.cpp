// The part of the radar not built yet: the menus. The transmission switches
// write their items only.
#include "fcid.h"
#include "radar/t_radar.h"


const char *Installation[NUMBER_OF_LANGUAGES] = {"Installation"};
const char *Trigger_Delays[NUMBER_OF_LANGUAGES] = {"Trigger Delays"};
const char *Manual_Tune[NUMBER_OF_LANGUAGES] = {"Manual Tune"};
const char *Tune[NUMBER_OF_LANGUAGES] = {"Tune"};

// The transmission switches write the items only: there are no menus yet.
void T_RADAR_vToggleStartTransmission(void) {
  H_DATABASE_bUpdateEverythingBoolean(FCID("CRXM"), TRUE, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}
void T_RADAR_vToggleStopTransmission(void) {
  H_DATABASE_bUpdateEverythingBoolean(FCID("CRXM"), FALSE, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingBoolean(FCID("CRXT"), FALSE, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}
void T_RADAR_vToggleTimedTransmission(void) {
  H_DATABASE_bUpdateEverythingBoolean(FCID("CRXT"), TRUE, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}
