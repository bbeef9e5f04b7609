// The software version: constants, the displayable version record, and the
// detection of a newly installed version against the setting 'SFVR'.
#pragma once

#include "database/h_database.h"

constexpr U32 VERSION_MAJOR = 7;
constexpr U32 VERSION_MINOR = 670;
constexpr U32 VERSION_NUMBER = VERSION_MAJOR * 1000 + VERSION_MINOR;  // as stored in 'SFVR'
constexpr const char VERSION_BUILD_DATE[] = "Jun  1 2015";
constexpr U32 VERSION_PROCESSOR_MHZ = 550;

typedef struct tag_VERSION_INFO {
  BYTE version[20];  // "7.670"
  BYTE date[20];     // the build date text
  BYTE speed[10];    // "550Mhz"
  BYTE rev[10];      // hardware revision 'CREV', "---" when absent
} VERSION_INFO;

// Refills the record (reading 'CREV' each time) and returns it.
const VERSION_INFO *VERSION_pversion_infoGetCurrentVersion(void);
// Called once after the settings are loaded: TRUE when the version changed.
BOOLEAN VERSION_bDetectVersionChange(void);
BOOLEAN VERSION_bIsVersionChanged(void);
BOOLEAN VERSION_bIsUpgradingToGroupedWaypointManagement(void);
