// Weak stand-ins of the services the demonstration calls in subsystems that
// are not built yet. They do the least that keeps the demonstration sound.
#include "demo_links.h"

#include "LSVC/l_utils.h"

#define DEMO_WEAK __attribute__((weak))

// Without the chart there is no lake-chart display to switch.
DEMO_WEAK void U_CHART_GENERIC_vSetPOSMode(BOOLEAN bOn) {
  log_me("demo: lake-chart demonstration %s (no chart in this build)", bOn ? "on" : "off");
}

// Without the card task's image loader no photo can be loaded: no bitmap, no request.
DEMO_WEAK BOOLEAN T_VIEW_bRequestSnapshotImage(BITMAP **ppBitmap, const char *sName, SEMA /*sema*/) {
  log_me("demo: no image loader for %s", sName);
  (void)ppBitmap;
  return FALSE;
}
