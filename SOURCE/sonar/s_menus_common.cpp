// The steps the sonar's menu groups are made of. Kept apart from the groups
// themselves so that the functions called directly (jigging, the remote depth
// sensor) use them without the enable-table members.
#include "database/h_database.h"
#include "fcid.h"
#include "s_menus_private.h"
#include "sonar/s_transducer.h"

namespace sonar_menus {

const MENU_LIMITS DepthAlarmLimits[4] = {
    {U_FEET, 0.0f, 100.0f, 1.0f}, {U_METRES, 0.0f, 30.0f, 0.5f}, {U_FATHOMS, 0.0f, 50.0f, 0.1f}, {U_NONE, 1, 10, 1}};

bool bSuperUser() {
  BOOLEAN bOn = FALSE;
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchBoolean(FCID("SMSU"), &bOn, &bValid, nullptr) && bValid && bOn;
}

bool bUnitBeamsHold(U32 u32Beams) { return (S_TRANSDUCER_u32GetBeamsSupportedByModel() & u32Beams) == u32Beams; }

void vMainSelector(BOOLEAN bEnable, MENU_TEXT_TABLE pName, MENU_TEXT_TABLE pTab, MENU_PRIORITY prio, FOURCHARID id,
                   U32 n, MENU_TEXT_LIST pList, const U32 *pValues, MENU_USER_LEVEL level) {
  if (bEnable)
    U_MENU_bRegisterMainSelectorMenu(pName, pTab, prio, id, n, pList, pValues, level);
  else
    U_MENU_bUnregisterMainMenuItem(pName, pTab);
}

void vMainSlider(BOOLEAN bEnable, MENU_TEXT_TABLE pName, MENU_TEXT_TABLE pTab, MENU_PRIORITY prio, FOURCHARID id,
                 const MENU_LIMITS *pLimits, MENU_TEXT_TABLE pLeft, MENU_USER_LEVEL level) {
  if (bEnable)
    U_MENU_bRegisterMainSliderMenu(pName, pTab, prio, id, pLimits, pLeft, nullptr, nullptr, level);
  else
    U_MENU_bUnregisterMainMenuItem(pName, pTab);
}

void vMainProgBar(BOOLEAN bEnable, MENU_TEXT_TABLE pName, MENU_TEXT_TABLE pTab, MENU_PRIORITY prio, FOURCHARID id,
                  const MENU_LIMITS *pLimits, MENU_USER_LEVEL level) {
  if (bEnable)
    U_MENU_bRegisterMainProgBarMenu(pName, pTab, prio, id, pLimits, nullptr, nullptr, nullptr, level);
  else
    U_MENU_bUnregisterMainMenuItem(pName, pTab);
}

}  // namespace sonar_menus
