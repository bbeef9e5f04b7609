// What the sonar's menu enable functions share: the choice lists and limits
// more than one group uses, and the small steps every group is made of (an
// item registered on TRUE, removed by its name and container on FALSE).
#pragma once

#include "menu/menu_priority.h"
#include "menu/u_menu.h"
#include "s_panes.h"
#include "texts/text_tables.h"
#include "types.h"

namespace sonar_menus {

inline const MENU_TEXT_TABLE OffOnList[2] = {&SMENU_Off, &SMENU_On};
inline constexpr U32 FalseTrue[2] = {0, 1};
// The depth alarm and the remote depth alarm.
extern const MENU_LIMITS DepthAlarmLimits[4];

// Registered only while the super-user flag 'SMSU' is fetched and set.
bool bSuperUser();
// The beams this unit drives hold every bit of u32Beams.
bool bUnitBeamsHold(U32 u32Beams);

void vMainSelector(BOOLEAN bEnable, MENU_TEXT_TABLE pName, MENU_TEXT_TABLE pTab, MENU_PRIORITY prio, FOURCHARID id,
                   U32 n, MENU_TEXT_LIST pList, const U32 *pValues, MENU_USER_LEVEL level);
void vMainSlider(BOOLEAN bEnable, MENU_TEXT_TABLE pName, MENU_TEXT_TABLE pTab, MENU_PRIORITY prio, FOURCHARID id,
                 const MENU_LIMITS *pLimits, MENU_TEXT_TABLE pLeft, MENU_USER_LEVEL level);
void vMainProgBar(BOOLEAN bEnable, MENU_TEXT_TABLE pName, MENU_TEXT_TABLE pTab, MENU_PRIORITY prio, FOURCHARID id,
                  const MENU_LIMITS *pLimits, MENU_USER_LEVEL level);

// A hot selector on every pane of a list, or removed from every pane.
template <size_t N>
void vHotSelector(BOOLEAN bEnable, const VIEW_AND_SPLIT (&panes)[N], MENU_TEXT_TABLE pName, const ICON *pIcon,
                  MENU_PRIORITY prio, FOURCHARID id, U32 n, MENU_TEXT_LIST pList, const U32 *pValues,
                  MENU_USER_LEVEL level) {
  for (const VIEW_AND_SPLIT &p : panes) {
    if (bEnable)
      U_MENU_bRegisterHotSelectorMenu(pName, pIcon, prio, id, n, pList, pValues, level, p.eView, p.eSplit);
    else
      U_MENU_bUnregisterHotMenuItem(pName, p.eView, p.eSplit);
  }
}

}  // namespace sonar_menus
