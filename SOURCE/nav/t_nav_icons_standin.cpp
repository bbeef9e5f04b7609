// The navigation's waypoint icons, idle: no icons yet, every entry is empty.
// A file of its own, so that a test bringing its own table links without this
// one (two definitions of one table would be a real conflict).
#include "nav/t_nav.h"

const ICON *const g_NAV_Icons_Large[NAV_LARGE_ICON_COUNT] = {};
