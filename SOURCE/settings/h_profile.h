// Menu-setting profiles: three sonar and three chart profiles, each a fixed
// list of settings with their values, kept as ordinary 'S' settings so the
// settings task persists them.
#pragma once

#include "database/h_database.h"
#include "types.h"

typedef struct tag_FCID_DB_PAIR {
  FOURCHARID fcid;
  DB_DATA_TYPE value;
} FCID_DB_PAIR;

constexpr U32 SONAR_PROFILE_SETTINGS = 37;
constexpr U32 CHART_PROFILE_SETTINGS = 20;
constexpr U32 PROFILE_COUNT = 3;

typedef struct tag_SONAR_PROFILE_TYPE {
  FCID_DB_PAIR Settings[SONAR_PROFILE_SETTINGS];
} SONAR_PROFILE_TYPE;

typedef struct tag_CHART_PROFILE_TYPE {
  FCID_DB_PAIR Settings[CHART_PROFILE_SETTINGS];
} CHART_PROFILE_TYPE;

// Entry n of profile p (0..2) is kept in the setting 'S', '1' + p, two decimal
// digits of n: chart entries 01..20, sonar entries 21..57.
FOURCHARID H_PROFILE_fcidStoredId(U32 u32Profile, U32 u32Entry);

BOOLEAN H_PROFILE_bLoadSonarProfile();
BOOLEAN H_PROFILE_bLoadChartProfile();
BOOLEAN H_PROFILE_bSaveSonarProfile();
BOOLEAN H_PROFILE_bSaveChartProfile();
// A menu item's value into the current profile: the item (a MENU_PRIORITY
// value of the menu subsystem, which converts to S32 by itself) is translated
// to its setting id through the mapping table. FALSE when the item has no
// row there, or when no profile is current.
BOOLEAN H_PROFILE_bSaveSonarMenuSetting(S32 priority, DB_DATA_TYPE value);
BOOLEAN H_PROFILE_bSaveChartMenuSetting(S32 priority, DB_DATA_TYPE value);
// The setting id of a menu item, 0 when the mapping table has no row for it.
FOURCHARID H_PROFILE_fcidSonarMenuItem(S32 priority);
FOURCHARID H_PROFILE_fcidChartMenuItem(S32 priority);
BOOLEAN H_PROFILE_bSaveSonarNonMenuSetting(FOURCHARID fcid, DB_DATA_TYPE value);
BOOLEAN H_PROFILE_bSaveChartNonMenuSetting(FOURCHARID fcid, DB_DATA_TYPE value);
BOOLEAN H_PROFILE_bUpdateSonarMenuSetting(U32 nSelectProfile);
BOOLEAN H_PROFILE_bUpdateChartMenuSetting(U32 nSelectProfile);
BOOLEAN H_PROFILE_bRestoreSonarMenuSetting();
BOOLEAN H_PROFILE_bRestoreChartMenuSetting();
BOOLEAN H_PROFILE_bResetSonarMenuSetting();
BOOLEAN H_PROFILE_bResetChartMenuSetting();
void H_PROFILE_vSetSonarDefaultValue();
void H_PROFILE_vSetChartDefaultValue();       // chart entries but the navigation ones and 'SLAY'
void H_PROFILE_vSetNavDefaultValue();         // the chart entries beginning "SN"
void H_PROFILE_vSetChartLayerDefaultValue();  // 'SLAY'

// The current profile's index (0..2), -1 before a load.
int H_PROFILE_nCurrentSonarProfile();
int H_PROFILE_nCurrentChartProfile();
// The value of fcid in profile u32Profile; FALSE when the profile has no such entry.
BOOLEAN H_PROFILE_bGetSonarValue(U32 u32Profile, FOURCHARID fcid, DB_DATA_TYPE *pValue);
BOOLEAN H_PROFILE_bGetChartValue(U32 u32Profile, FOURCHARID fcid, DB_DATA_TYPE *pValue);
