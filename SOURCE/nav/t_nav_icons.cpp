// The own waypoints' icons by icon number. A file of its own, so that a test
// bringing its own table links without this one.
#include "nav/t_nav.h"
#include "t_nav_icons.h"

const ICON *const g_NAV_Icons_Large[NAV_LARGE_ICON_COUNT] = {NAV_ICONS(large)};
