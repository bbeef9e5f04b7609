// The info-box client. The record of requests and the 'SIS' items are used
// without a lock of their own: the data store makes each read and write safe,
// and the callers (the accessory tasks) make their first requests at start.
#include "info/u_info.h"

#include <array>
#include <atomic>

#include "database/h_database.h"

namespace {

constexpr std::array<FOURCHARID, U_INFO_NUM_BOXES> fcidWindow = {FCID("SIS1"), FCID("SIS2"), FCID("SIS3"), FCID("SIS4"),
                                                                 FCID("SIS5")};

std::array<FOURCHARID, U_INFO_NUM_BOXES> s_fcid{};
std::array<U32, U_INFO_NUM_BOXES> s_nWindow{};
std::atomic<U32> s_nRequests{0};

// Steps 4 to 6 of the placement: already shown, else the first empty box from
// the desired one on, wrapping round.
BOOLEAN s_bPlace(FOURCHARID fcid, U32 u32Desired) {
  for (FOURCHARID box : fcidWindow) {
    U32 u32Held = 0;
    if (H_DATABASE_bFetchU32(box, &u32Held, nullptr, nullptr) && u32Held == fcid) return TRUE;
  }
  for (U32 i = 0; i < U_INFO_NUM_BOXES; ++i) {
    const FOURCHARID box = fcidWindow[(u32Desired - 1 + i) % U_INFO_NUM_BOXES];
    U32 u32Held = 0;
    if (H_DATABASE_bFetchU32(box, &u32Held, nullptr, nullptr) && u32Held == 0) {
      H_DATABASE_bUpdateValueU32(box, fcid, P_NORMAL);
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

BOOLEAN U_INFO_bDisplayInInfoBox(FOURCHARID fcidItemToBeDisplayed, U32 u32Desired_window) {
  const U32 n = s_nRequests.load();
  if (n >= U_INFO_NUM_BOXES) return FALSE;
  s_fcid[n] = fcidItemToBeDisplayed;
  s_nWindow[n] = u32Desired_window;
  s_nRequests = n + 1;
  // Box 0 is no box, like a number above 5.
  if (u32Desired_window < 1 || u32Desired_window > U_INFO_NUM_BOXES) return FALSE;
  return s_bPlace(fcidItemToBeDisplayed, u32Desired_window);
}

void U_INFO_vReinitializeInfoBoxes(void) {
  const U32 n = s_nRequests.load();
  for (U32 i = 0; i < n; ++i) {
    if (s_nWindow[i] >= 1 && s_nWindow[i] <= U_INFO_NUM_BOXES) s_bPlace(s_fcid[i], s_nWindow[i]);
  }
}

void U_INFO_vResetRequests(void) { s_nRequests = 0; }
