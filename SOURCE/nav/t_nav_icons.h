// The waypoint icon tables' common list: every icon number's icon of one set.
#pragma once

#include "gfx_assets/g_icondata.h"

// clang-format off
#define NAV_ICONS(T)                                                                                                  \
  &nav_##T##_waypoint1_icon, &nav_##T##_home1_icon, &nav_##T##_cross1_icon, &nav_##T##_fish1_icon,                   \
      &nav_##T##_duck1_icon, &nav_##T##_buoy1_icon, &nav_##T##_anchor1_icon, &nav_##T##_airport1_icon,               \
      &nav_##T##_camp1_icon, &nav_##T##_danger1_icon, &nav_##T##_gas1_icon, &nav_##T##_rocks1_icon,                  \
      &nav_##T##_weed1_icon, &nav_##T##_wreck1_icon, &nav_##T##_phone1_icon, &nav_##T##_restaurant1_icon,            \
      &nav_##T##_beverage1_icon, &nav_##T##_moor1_icon, &nav_##T##_pier1_icon, &nav_##T##_slip1_icon,                \
      &nav_##T##_boatramp1_icon, &nav_##T##_circle_icon, &nav_##T##_diamond_icon, &nav_##T##_flag_icon,              \
      &nav_##T##_pattern_icon, &nav_##T##_shower_icon, &nav_##T##_water_icon, &nav_##T##_timber_icon,                \
      &nav_##T##_waypoint_recording_icon, &nav_##T##_waypoint_snapshot_icon, &nav_##T##_mob_icon,                    \
      &nav_##T##_bad_ice_hole_icon, &nav_##T##_bass_icon, &nav_##T##_beach_icon, &nav_##T##_beacon_icon,             \
      &nav_##T##_car_icon, &nav_##T##_coast_guard_icon, &nav_##T##_crack_in_ice_icon, &nav_##T##_dam_icon,           \
      &nav_##T##_drop_off_icon, &nav_##T##_fine_cross_icon, &nav_##T##_good_catch_icon,                              \
      &nav_##T##_good_ice_hole_icon, &nav_##T##_grass_icon, &nav_##T##_gravel_icon, &nav_##T##_grouse_icon,          \
      &nav_##T##_ice_icon, &nav_##T##_information_icon, &nav_##T##_lobster_icon, &nav_##T##_mackeral_icon,           \
      &nav_##T##_mud_icon, &nav_##T##_no_anchor_icon, &nav_##T##_no_horn_icon, &nav_##T##_panfish_icon,              \
      &nav_##T##_picnic_icon, &nav_##T##_playground_icon, &nav_##T##_redfish_icon, &nav_##T##_reef_icon,             \
      &nav_##T##_restricted_area_icon, &nav_##T##_rock_pile_icon, &nav_##T##_sailfish_icon, &nav_##T##_sand_icon,    \
      &nav_##T##_sand_bar_icon, &nav_##T##_striper_icon, &nav_##T##_stump_icon, &nav_##T##_swim_area_icon,           \
      &nav_##T##_thin_ice_icon, &nav_##T##_trout_icon, &nav_##T##_turkey_icon, &nav_##T##_water_ski_icon,            \
      &nav_##T##_bridge_icon, &nav_##T##_korvel_holdfix_icon

// clang-format on
