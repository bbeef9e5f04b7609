// The icons of waypoints received from other units, by icon number, and the
// direction arrows of an autopilot track's move or copy.
#include "nav/t_nav_overlay.h"
#include "t_nav_icons.h"

// Holds two lookup tables and no logic. The first is built from the shared NAV_ICONS list, so one
// icon number picks the same symbol here and in g_NAV_Icons_Large. The list has exactly 72
// entries; a longer one would not compile, while a shorter one would leave null pointers at the
// end.
const ICON *const g_NAV_Icons_Remote[72] = {NAV_ICONS(remote)};

// Steps of 5 degrees, beginning and ending at 180: entry i shows 180 + 5 * i, less 360 once past
// it. Entry 18 is 270, entry 36 is 360 and entry 37 is 5. A signed angle from -180 to 180
// therefore maps to (angle + 180) / 5, and both ends have an entry.
const ICON *const g_NAV_WklnArrowIcons[73] = {
    &WakelineOffsetArrow_180, &WakelineOffsetArrow_185, &WakelineOffsetArrow_190, &WakelineOffsetArrow_195,
    &WakelineOffsetArrow_200, &WakelineOffsetArrow_205, &WakelineOffsetArrow_210, &WakelineOffsetArrow_215,
    &WakelineOffsetArrow_220, &WakelineOffsetArrow_225, &WakelineOffsetArrow_230, &WakelineOffsetArrow_235,
    &WakelineOffsetArrow_240, &WakelineOffsetArrow_245, &WakelineOffsetArrow_250, &WakelineOffsetArrow_255,
    &WakelineOffsetArrow_260, &WakelineOffsetArrow_265, &WakelineOffsetArrow_270, &WakelineOffsetArrow_275,
    &WakelineOffsetArrow_280, &WakelineOffsetArrow_285, &WakelineOffsetArrow_290, &WakelineOffsetArrow_295,
    &WakelineOffsetArrow_300, &WakelineOffsetArrow_305, &WakelineOffsetArrow_310, &WakelineOffsetArrow_315,
    &WakelineOffsetArrow_320, &WakelineOffsetArrow_325, &WakelineOffsetArrow_330, &WakelineOffsetArrow_335,
    &WakelineOffsetArrow_340, &WakelineOffsetArrow_345, &WakelineOffsetArrow_350, &WakelineOffsetArrow_355,
    &WakelineOffsetArrow_360, &WakelineOffsetArrow_5,   &WakelineOffsetArrow_10,  &WakelineOffsetArrow_15,
    &WakelineOffsetArrow_20,  &WakelineOffsetArrow_25,  &WakelineOffsetArrow_30,  &WakelineOffsetArrow_35,
    &WakelineOffsetArrow_40,  &WakelineOffsetArrow_45,  &WakelineOffsetArrow_50,  &WakelineOffsetArrow_55,
    &WakelineOffsetArrow_60,  &WakelineOffsetArrow_65,  &WakelineOffsetArrow_70,  &WakelineOffsetArrow_75,
    &WakelineOffsetArrow_80,  &WakelineOffsetArrow_85,  &WakelineOffsetArrow_90,  &WakelineOffsetArrow_95,
    &WakelineOffsetArrow_100, &WakelineOffsetArrow_105, &WakelineOffsetArrow_110, &WakelineOffsetArrow_115,
    &WakelineOffsetArrow_120, &WakelineOffsetArrow_125, &WakelineOffsetArrow_130, &WakelineOffsetArrow_135,
    &WakelineOffsetArrow_140, &WakelineOffsetArrow_145, &WakelineOffsetArrow_150, &WakelineOffsetArrow_155,
    &WakelineOffsetArrow_160, &WakelineOffsetArrow_165, &WakelineOffsetArrow_170, &WakelineOffsetArrow_175,
    &WakelineOffsetArrow_180};
