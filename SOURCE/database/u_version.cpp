/*
 * Builds the printable version record and finds out whether the stored version number differs from
 * the built-in one. VERSION_bDetectVersionChange has to run before the two flag getters mean
 * anything, since they only repeat what it left in the atomics, which start as FALSE. The record
 * is one static buffer that each request fills again, so the returned pointer must not be freed
 * and its text can change with a later call.
 */
#include "database/u_version.h"
#include "fcid.h"

#include <atomic>
#include <cstdio>

namespace {

VERSION_INFO s_versionInfo;
std::atomic<BOOLEAN> s_bVersionChanged{FALSE};
std::atomic<BOOLEAN> s_bUpgradingToGroupedWaypointManagement{FALSE};

// N comes from the field itself, so longer text is cut to fit and still terminated.
template <size_t N>
void vFormat(BYTE (&field)[N], const char *pcFormat, auto... args) {
  std::snprintf(reinterpret_cast<char *>(field), N, pcFormat, args...);
}

}  // namespace

const VERSION_INFO *VERSION_pversion_infoGetCurrentVersion(void) {
  vFormat(s_versionInfo.version, "%1d.%03d", static_cast<int>(VERSION_MAJOR), static_cast<int>(VERSION_MINOR));
  vFormat(s_versionInfo.date, "%s", VERSION_BUILD_DATE);
  vFormat(s_versionInfo.speed, "%dMhz", static_cast<int>(VERSION_PROCESSOR_MHZ));
  U32 u32Rev = 0;
  if (H_DATABASE_bFetchU32(CREV, &u32Rev, nullptr, nullptr)) {
    vFormat(s_versionInfo.rev, "%d", static_cast<int>(u32Rev));
  } else {
    vFormat(s_versionInfo.rev, "%s", "---");
  }
  return &s_versionInfo;
}

BOOLEAN VERSION_bDetectVersionChange(void) {
  U32 u32Stored = 0;
  const BOOLEAN bHaveVersion = H_DATABASE_bFetchValid(FCID("SFVR"), &u32Stored);
  const BOOLEAN bChanged = (bHaveVersion && u32Stored == VERSION_NUMBER) ? FALSE : TRUE;

  U32 u32Start = 0;
  U32 u32End = 0;
  // Stays TRUE unless a version is stored and 'SAGS' and 'SAGE' are both valid and equal.
  BOOLEAN bUpgrading = TRUE;
  if (bHaveVersion && H_DATABASE_bFetchValid(FCID("SAGS"), &u32Start) &&
      H_DATABASE_bFetchValid(FCID("SAGE"), &u32End) && u32Start == u32End) {
    bUpgrading = FALSE;
  }

  s_bVersionChanged = bChanged;
  s_bUpgradingToGroupedWaypointManagement = bUpgrading;
  if (bChanged) {
    // Once this is stored, a second detection finds equal numbers and sets the changed flag back
    // to FALSE.
    H_DATABASE_bUpdateValueU32(FCID("SFVR"), VERSION_NUMBER, P_NORMAL);
  }
  return bChanged;
}

BOOLEAN VERSION_bIsVersionChanged(void) { return s_bVersionChanged; }

BOOLEAN VERSION_bIsUpgradingToGroupedWaypointManagement(void) { return s_bUpgradingToGroupedWaypointManagement; }
