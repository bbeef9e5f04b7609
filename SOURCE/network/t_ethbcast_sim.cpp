// The gateway receiver's simulation: in the simulation and point-of-sale
// states, made-up NMEA 2000 values from a built-in table, ten times a second,
// each changing by one step every `interval` ticks and bouncing between its
// bounds, so that the instrument views move without a gateway.
#include <cstring>

#include "Nmea2k/gui.h"
#include "network/t_ethbcast.h"
#include "t_ethbcast_private.h"

namespace {

// One simulated value and how it moves. The table is constant; s_vBuildMap copies its numbers to
// s_ID_MAP, where T_SIMULATION_vTick changes them, while the name is still read from here by row
// number.
typedef struct DATAID_TABLE {
  DATA_ID dataid;
  // Added or subtracted at each interval. A step of 0 takes the row out of the simulation
  // altogether: T_SIMULATION_vTick skips it and sends nothing, as with row 2, whose bounds are
  // both 20.
  float step;
  // The first value sent and one of the two bounds. It may be the higher one: row 52 starts at 269
  // and has 264 as its other bound.
  float start;
  float end;
  // Decides how the value is packed: D_UNSIGNED32 rows are sent as whole numbers, the others as
  // the bits of a float.
  DATA_TYPE datatype;
  // Identifies the source and keeps rows with the same data id apart: rows 12 to 15 are all
  // DI_ENGINE0_RPM, from two instances under each of two serial numbers. The compiler refuses a
  // literal that does not fit with its NUL, so the text is always terminated.
  char name[NMEA2K_SOURCE_TEXT_BYTES];
  // 10 steps once a second, 50 every five seconds, 300 every half minute and 600 once a minute.
  U16 interval;  // ticks of 100 ms
} DATAID_TABLE;

// Source texts: "SIMUDATA", the maker code, the kind of device, its instance
// and a serial number; rows that stand for no device say so.
const DATAID_TABLE data_id_setting[] = {
    {DI_NULL, 0.0f, 0.0f, 0.0f, D_FLOAT, "SIMUDATA\nSimulation Data", 10},                                          // 0
    {DI_SPEED_THROUGH_WATER, 1.0f, 10.0f, 30.0f, D_FLOAT, "SIMUDATA\nRXN,Speed,Instance 0\n0001010001", 10},        // 1
    {DI_SPEED_OVER_GROUND_AVERAGE, 0.0f, 20.0f, 20.0f, D_FLOAT, "SIMUDATA\nRXN,Speed,Instance 0\n0001010001", 10},  // 2
    {DI_SPEED_OVER_GROUND_MAX, 0.5f, 12.0f, 25.0f, D_FLOAT, "SIMUDATA\nRXN,Speed,Instance 0\n0001010001", 10},      // 3
    {DI_SPEED_THROUGH_WATER_AVERAGE, 0.2f, 8.0f, 14.0f, D_FLOAT, "SIMUDATA\nRXN,Speed,Instance 0\n0001010001",
     10},                                                                                                         // 4
    {DI_SPEED_THROUGH_WATER_MAX, 0.5f, 15.0f, 28.0f, D_FLOAT, "SIMUDATA\nRXN,Speed,Instance 0\n0001010001", 10},  // 5
    {DI_SPEED_MADE_GOOD, 0.5f, 5.0f, 18.0f, D_FLOAT, "SIMUDATA\nRXN,Speed,Instance 0\n0001010001", 10},           // 6
    {DI_DEPTH, 1.0f, 0.0f, 30.0f, D_FLOAT, "SIMUDATA\nRXN,Depth,Instance 0\n0001020001", 10},                     // 7
    {DI_DEPTH2, 0.5f, 5.0f, 25.0f, D_FLOAT, "SIMUDATA\nRXN,Depth,Instance 1\n0001020001", 10},                    // 8
    {DI_DEPTH1_MIN, 0.2f, 2.0f, 6.0f, D_FLOAT, "SIMUDATA\nRXN,Depth,Instance 0\n0001020001", 10},                 // 9
    {DI_DEPTH1_MAX, 0.5f, 20.0f, 40.0f, D_FLOAT, "SIMUDATA\nRXN,Depth,Instance 0\n0001020001", 10},               // 10
    {DI_DEPTH_BELOW_TRANSDUCER, 1.0f, 1.0f, 29.0f, D_FLOAT, "SIMUDATA\nRXN,Depth,Instance 0\n0001020001", 10},    // 11
    {DI_ENGINE0_RPM, 10.0f, 0.0f, 3000.0f, D_FLOAT, "SIMUDATA\nRXN,Engine,Instance 0\n0001030001", 10},           // 12
    {DI_ENGINE0_RPM, 10.0f, 0.0f, 3000.0f, D_FLOAT, "SIMUDATA\nRXN,Engine,Instance 1\n0001030001", 10},           // 13
    {DI_ENGINE0_RPM, 10.0f, 0.0f, 3000.0f, D_FLOAT, "SIMUDATA\nRXN,Engine,Instance 0\n0001030002", 10},           // 14
    {DI_ENGINE0_RPM, 10.0f, 0.0f, 3000.0f, D_FLOAT, "SIMUDATA\nRXN,Engine,Instance 1\n0001030002", 10},           // 15
    {DI_ENGINE0_OIL_PRESSURE, 1.0f, 200.0f, 450.0f, D_FLOAT, "SIMUDATA\nRXN,Engine,Instance 0\n0001030001", 10},  // 16
    {DI_ENGINE0_OIL_PRESSURE, 1.0f, 200.0f, 450.0f, D_FLOAT, "SIMUDATA\nRXN,Engine,Instance 1\n0001030001", 10},  // 17
    {DI_ENGINE0_OIL_PRESSURE, 1.0f, 200.0f, 450.0f, D_FLOAT, "SIMUDATA\nRXN,Engine,Instance 0\n0001030002", 10},  // 18
    {DI_ENGINE0_OIL_PRESSURE, 1.0f, 200.0f, 450.0f, D_FLOAT, "SIMUDATA\nRXN,Engine,Instance 1\n0001030002", 10},  // 19
    {DI_ENGINE0_OIL_TEMPERATURE, 0.5f, 60.0f, 110.0f, D_FLOAT, "SIMUDATA\nRXN,Engine,Instance 0\n0001030001",
     10},  // 20
    {DI_ENGINE0_OIL_TEMPERATURE, 0.5f, 60.0f, 110.0f, D_FLOAT, "SIMUDATA\nRXN,Engine,Instance 1\n0001030001",
     10},  // 21
    {DI_ENGINE0_OIL_TEMPERATURE, 0.5f, 60.0f, 110.0f, D_FLOAT, "SIMUDATA\nRXN,Engine,Instance 0\n0001030002",
     10},  // 22
    {DI_ENGINE0_OIL_TEMPERATURE, 0.5f, 60.0f, 110.0f, D_FLOAT, "SIMUDATA\nRXN,Engine,Instance 1\n0001030002",
     10},                                                                                                       // 23
    {DI_ENGINE0_TEMPERATURE, 0.5f, 60.0f, 95.0f, D_FLOAT, "SIMUDATA\nRXN,Engine,Instance 0\n0001030001", 10},   // 24
    {DI_ENGINE0_TEMPERATURE, 0.5f, 60.0f, 95.0f, D_FLOAT, "SIMUDATA\nRXN,Engine,Instance 1\n0001030001", 10},   // 25
    {DI_ENGINE0_TEMPERATURE, 0.5f, 60.0f, 95.0f, D_FLOAT, "SIMUDATA\nRXN,Engine,Instance 0\n0001030002", 10},   // 26
    {DI_ENGINE0_TEMPERATURE, 0.5f, 60.0f, 95.0f, D_FLOAT, "SIMUDATA\nRXN,Engine,Instance 1\n0001030002", 10},   // 27
    {DI_ENGINE_HOURS, 1.0f, 223.0f, 999.0f, D_UNSIGNED32, "SIMUDATA\nRXN,Engine,Instance 0\n0001030001", 600},  // 28
    {DI_COOLANT_TEMPERATURE, 0.5f, 60.0f, 90.0f, D_FLOAT, "SIMUDATA\nRXN,Engine,Instance 0\n0001030001", 10},   // 29
    {DI_COOLANT_PRESSURE, 1.0f, 80.0f, 140.0f, D_FLOAT, "SIMUDATA\nRXN,Engine,Instance 0\n0001030001", 10},     // 30
    {DI_BOOST_PRESSURE, 1.0f, 100.0f, 220.0f, D_FLOAT, "SIMUDATA\nRXN,Engine,Instance 0\n0001030001", 10},      // 31
    {DI_TRANSMISSION_GEAR, 1.0f, 0.0f, 2.0f, D_UNSIGNED32, "SIMUDATA\nRXN,Engine,Instance 0\n0001030001", 50},  // 32
    {DI_TRANSMISSION_OIL_PRESSURE, 1.0f, 900.0f, 1500.0f, D_FLOAT, "SIMUDATA\nRXN,Engine,Instance 0\n0001030001",
     10},  // 33
    {DI_TRANSMISSION_OIL_TEMPERATURE, 0.5f, 50.0f, 90.0f, D_FLOAT, "SIMUDATA\nRXN,Engine,Instance 0\n0001030001",
     10},                                                                                                         // 34
    {DI_ENGINE_TRIM_ANGLE, 1.0f, -10.0f, 20.0f, D_FLOAT, "SIMUDATA\nRXN,Engine,Instance 0\n0001030001", 10},      // 35
    {DI_ENGINE_LOAD_PERCENT, 1.0f, 20.0f, 90.0f, D_FLOAT, "SIMUDATA\nRXN,Engine,Instance 0\n0001030001", 10},     // 36
    {DI_VOLTAGE_AT_THE_ENGINE, 0.1f, 12.0f, 14.4f, D_FLOAT, "SIMUDATA\nRXN,Engine,Instance 0\n0001030001", 10},   // 37
    {DI_TANK_FUEL0_LEVEL, 0.05f, 0.0f, 0.25f, D_FLOAT, "SIMUDATA\nRXN,Tank,Instance 0\n0001040001", 10},          // 38
    {DI_TANK_FUEL0_LEVEL, 0.05f, 0.0f, 0.25f, D_FLOAT, "SIMUDATA\nRXN,Tank,Instance 1\n0001040001", 10},          // 39
    {DI_TANK_FUEL0_LEVEL, 0.05f, 0.0f, 0.25f, D_FLOAT, "SIMUDATA\nRXN,Tank,Instance 0\n0001040002", 10},          // 40
    {DI_TANK_FUEL0_LEVEL, 0.05f, 0.0f, 0.25f, D_FLOAT, "SIMUDATA\nRXN,Tank,Instance 1\n0001040002", 10},          // 41
    {DI_OIL_TANK_LEVEL, 0.05f, 1.0f, 0.0f, D_FLOAT, "SIMUDATA\nRXN,Tank,Instance 0\n0001040001", 10},             // 42
    {DI_OIL_TANK_LEVEL, 0.05f, 1.0f, 0.0f, D_FLOAT, "SIMUDATA\nRXN,Tank,Instance 1\n0001040001", 10},             // 43
    {DI_TOTAL_FUEL_LEVEL, 0.01f, 0.2f, 0.9f, D_FLOAT, "SIMUDATA\nRXN,Tank,Instance 0\n0001040001", 10},           // 44
    {DI_TOTAL_FUEL_CAPACITY, 1.0f, 400.0f, 400.0f, D_FLOAT, "SIMUDATA\nRXN,Tank,Instance 0\n0001040001", 10},     // 45
    {DI_FUEL_ECONOMY_MPG, 0.1f, 1.0f, 4.0f, D_FLOAT, "SIMUDATA\nRXN,Tank,Instance 0\n0001040001", 10},            // 46
    {DI_FUEL_PRESSURE, 1.0f, 250.0f, 400.0f, D_FLOAT, "SIMUDATA\nRXN,Tank,Instance 0\n0001040001", 10},           // 47
    {DI_FUEL_RATE_GAL_PER_HR, 0.5f, 2.0f, 30.0f, D_FLOAT, "SIMUDATA\nRXN,Tank,Instance 0\n0001040001", 10},       // 48
    {DI_TRIP_FUEL_USED, 0.1f, 0.0f, 300.0f, D_FLOAT, "SIMUDATA\nRXN,Tank,Instance 0\n0001040001", 10},            // 49
    {DI_DISTANCE_TO_EMPTY, 1.0f, 20.0f, 180.0f, D_FLOAT, "SIMUDATA\nRXN,Tank,Instance 0\n0001040001", 10},        // 50
    {DI_TIME_TO_EMPTY, 60.0f, 3600.0f, 36000.0f, D_UNSIGNED32, "SIMUDATA\nRXN,Tank,Instance 0\n0001040001", 10},  // 51
    {DI_HEADING_TRUE, 1.0f, 269.0f, 264.0f, D_FLOAT, "SIMUDATA\nRXN,Vessel,Instance 0\n0001050001", 10},          // 52
    {DI_HEADING_MAGNETIC, 1.0f, 262.0f, 257.0f, D_FLOAT, "SIMUDATA\nRXN,Vessel,Instance 0\n0001050001", 10},      // 53
    {DI_TRIM_TABS_POSITION, 1.0f, 0.0f, 20.0f, D_FLOAT, "SIMUDATA\nRXN,Vessel,Instance 0\n0001050001", 10},       // 54
    {DI_RATE_OF_TURN, 0.5f, -5.0f, 5.0f, D_FLOAT, "SIMUDATA\nRXN,Vessel,Instance 0\n0001050001", 10},             // 55
    {DI_PITCH, 0.5f, -5.0f, 5.0f, D_FLOAT, "SIMUDATA\nRXN,Vessel,Instance 0\n0001050001", 10},                    // 56
    {DI_ROLL, 0.5f, -8.0f, 8.0f, D_FLOAT, "SIMUDATA\nRXN,Vessel,Instance 0\n0001050001", 10},                     // 57
    {DI_TIMER, 1.0f, 0.0f, 3600.0f, D_UNSIGNED32, "SIMUDATA\nRXN,Vessel,Instance 0\n0001050001", 10},             // 58
    {DI_CURRENT_LOCAL_TIME, 1.0f, 36000.0f, 86399.0f, D_UNSIGNED32, "SIMUDATA\nRXN,Vessel,Instance 0\n0001050001",
     10},  // 59
    {DI_CURRENT_LOCAL_DATE, 1.0f, 1293580800.0f, 1327135232.0f, D_UNSIGNED32,
     "SIMUDATA\nRXN,Vessel,Instance 0\n0001050001", 10},                                                      // 60
    {DI_UTC_TIME, 1.0f, 3600.0f, 86399.0f, D_UNSIGNED32, "SIMUDATA\nRXN,Vessel,Instance 0\n0001050001", 10},  // 61
    {DI_TRIP_ELAPSED_TIME, 1.0f, 0.0f, 86399.0f, D_UNSIGNED32, "SIMUDATA\nRXN,Vessel,Instance 0\n0001050001",
     10},                                                                                                   // 62
    {DI_GPS_ODOMETER_LOG, 0.01f, 100.0f, 200.0f, D_FLOAT, "SIMUDATA\nRXN,GPS,Instance 0\n0001060001", 10},  // 63
    {DI_ALTITUDE, 0.5f, 0.0f, 10.0f, D_FLOAT, "SIMUDATA\nRXN,GPS,Instance 0\n0001060001", 10},              // 64
    {DI_COURSE_OVER_GROUND_MAGNETIC, 1.0f, 85.0f, 95.0f, D_FLOAT, "SIMUDATA\nRXN,GPS,Instance 0\n0001060001",
     10},                                                                                                         // 65
    {DI_POSITION_1, 1.0f, 26.30124f, 78.47445f, D_POSITION_LAT, "SIMUDATA\nRXN,GPS,Instance 0\n0001060001", 10},  // 66
    {DI_COURSE_OVER_GROUND_TRUE, 1.0f, 90.0f, 100.0f, D_FLOAT, "SIMUDATA\nRXN,GPS,Instance 0\n0001060001", 10},   // 67
    {DI_SPEED_OVER_GROUND_GPS_SPEED, 1.0f, 10.0f, 30.0f, D_FLOAT, "SIMUDATA\nRXN,GPS,Instance 0\n0001060001",
     10},                                                                                                       // 68
    {DI_SEA_TEMPERATURE, 0.1f, 18.0f, 24.0f, D_FLOAT, "SIMUDATA\nRXN,Environment,Instance 0\n0001070001", 10},  // 69
    {DI_AIR_TEMPERATURE_OUTSIDE, 0.1f, 20.0f, 28.0f, D_FLOAT, "SIMUDATA\nRXN,Environment,Instance 0\n0001070001",
     10},                                                                                                       // 70
    {DI_WIND_CHILL_TRUE, 0.1f, 15.0f, 22.0f, D_FLOAT, "SIMUDATA\nRXN,Environment,Instance 0\n0001070001", 10},  // 71
    {DI_HEAT_INDEX, 0.1f, 22.0f, 30.0f, D_FLOAT, "SIMUDATA\nRXN,Environment,Instance 0\n0001070001", 10},       // 72
    {DI_BAROMETRIC_PRESSURE, 0.1f, 1005.0f, 1020.0f, D_FLOAT, "SIMUDATA\nRXN,Environment,Instance 0\n0001070001",
     10},                                                                                                        // 73
    {DI_DEW_POINT, 0.1f, 10.0f, 16.0f, D_FLOAT, "SIMUDATA\nRXN,Environment,Instance 0\n0001070001", 10},         // 74
    {DI_HUMIDITY_OUTSIDE, 0.5f, 40.0f, 80.0f, D_FLOAT, "SIMUDATA\nRXN,Environment,Instance 0\n0001070001", 10},  // 75
    {DI_APPARENT_WIND_SPEED, 0.5f, 5.0f, 20.0f, D_FLOAT, "SIMUDATA\nRXN,Wind,Instance 0\n0001080001", 10},       // 76
    {DI_APPARENT_WIND_ANGLE, 1.0f, 30.0f, 60.0f, D_FLOAT, "SIMUDATA\nRXN,Wind,Instance 0\n0001080001", 10},      // 77
    {DI_TRUE_WIND_SPEED, 0.5f, 4.0f, 18.0f, D_FLOAT, "SIMUDATA\nRXN,Wind,Instance 0\n0001080001", 10},           // 78
    {DI_TRUE_WIND_ANGLE, 1.0f, 40.0f, 80.0f, D_FLOAT, "SIMUDATA\nRXN,Wind,Instance 0\n0001080001", 10},          // 79
    {DI_CLOSE_HAULED_WIND, 1.0f, 30.0f, 45.0f, D_FLOAT, "SIMUDATA\nRXN,Wind,Instance 0\n0001080001", 10},        // 80
    {DI_GROUND_WIND_DIRECTION, 1.0f, 180.0f, 220.0f, D_FLOAT, "SIMUDATA\nRXN,Wind,Instance 0\n0001080001", 10},  // 81
    {DI_BEAUFORT_SCALE, 1.0f, 2.0f, 5.0f, D_UNSIGNED32, "SIMUDATA\nRXN,Wind,Instance 0\n0001080001", 50},        // 82
    {DI_CARDINAL_WIND_DIRECTION, 1.0f, 0.0f, 15.0f, D_UNSIGNED32, "SIMUDATA\nRXN,Wind,Instance 0\n0001080001",
     50},  // 83
    {DI_MINIMUM_APPARENT_WIND_ANGLE, 1.0f, 20.0f, 30.0f, D_FLOAT, "SIMUDATA\nRXN,Wind,Instance 0\n0001080001",
     10},  // 84
    {DI_MAXIMUM_APPARENT_WIND_ANGLE, 1.0f, 60.0f, 70.0f, D_FLOAT, "SIMUDATA\nRXN,Wind,Instance 0\n0001080001",
     10},                                                                                                          // 85
    {DI_MINIMUM_APPARENT_WIND_SPEED, 0.5f, 3.0f, 6.0f, D_FLOAT, "SIMUDATA\nRXN,Wind,Instance 0\n0001080001", 10},  // 86
    {DI_MAXIMUM_APPARENT_WIND_SPEED, 0.5f, 18.0f, 24.0f, D_FLOAT, "SIMUDATA\nRXN,Wind,Instance 0\n0001080001",
     10},                                                                                                        // 87
    {DI_MINIMUM_TRUE_WIND_SPEED, 0.5f, 2.0f, 5.0f, D_FLOAT, "SIMUDATA\nRXN,Wind,Instance 0\n0001080001", 10},    // 88
    {DI_MAXIMUM_TRUE_WIND_SPEED, 0.5f, 15.0f, 22.0f, D_FLOAT, "SIMUDATA\nRXN,Wind,Instance 0\n0001080001", 10},  // 89
    {DI_OPPOSITE_TACK_HEADING, 1.0f, 170.0f, 190.0f, D_FLOAT, "SIMUDATA\nRXN,Wind,Instance 0\n0001080001", 10},  // 90
    {DI_VELOCITY_MADE_GOOD_WIND, 0.2f, 2.0f, 8.0f, D_FLOAT, "SIMUDATA\nRXN,Wind,Instance 0\n0001080001", 10},    // 91
    {DI_CURSOR, 0.0f, 0.0f, 0.0f, D_FLOAT, "SIMUDATA\nSimulation Data", 10},                                     // 92
    {DI_DSC, 0.0f, 0.0f, 0.0f, D_UNSIGNED32, "SIMUDATA\nSimulation Data", 10},                                   // 93
    {DI_CHECK_ENGINE, 1.0f, 0.0f, 1.0f, D_UNSIGNED32, "SIMUDATA\nRXN,Engine,Instance 0\n0001030001", 300},       // 94
    {DI_CHECK_ENGINE, 1.0f, 0.0f, 1.0f, D_UNSIGNED32, "SIMUDATA\nRXN,Engine,Instance 1\n0001030001", 300},       // 95
    {DI_ENGINE_OVER_TEMPERATORE, 1.0f, 0.0f, 1.0f, D_UNSIGNED32, "SIMUDATA\nRXN,Engine,Instance 0\n0001030001",
     300},  // 96
    {DI_ENGINE_LOW_OIL_PRESSURE, 1.0f, 0.0f, 1.0f, D_UNSIGNED32, "SIMUDATA\nRXN,Engine,Instance 0\n0001030001",
     300},  // 97
    {DI_ENGINE_LOW_OIL_LEVEL, 1.0f, 0.0f, 1.0f, D_UNSIGNED32, "SIMUDATA\nRXN,Engine,Instance 0\n0001030001",
     300},  // 98
    {DI_ENGINE_LOW_FUEL_PRESSURE, 1.0f, 0.0f, 1.0f, D_UNSIGNED32, "SIMUDATA\nRXN,Engine,Instance 0\n0001030001",
     300},  // 99
    {DI_ENGIEN_LOW_SYSTEM_VOLTAGE, 1.0f, 0.0f, 1.0f, D_UNSIGNED32, "SIMUDATA\nRXN,Engine,Instance 0\n0001030001",
     300},  // 100
    {DI_ENGIEN_LOW_COOLANT_LEVEL, 1.0f, 0.0f, 1.0f, D_UNSIGNED32, "SIMUDATA\nRXN,Engine,Instance 0\n0001030001",
     300},                                                                                                       // 101
    {DI_ENGINE_WATER_FLOW, 1.0f, 0.0f, 1.0f, D_UNSIGNED32, "SIMUDATA\nRXN,Engine,Instance 0\n0001030001", 300},  // 102
    {DI_ENGINE_CHARGE_INDICATOR, 1.0f, 0.0f, 1.0f, D_UNSIGNED32, "SIMUDATA\nRXN,Engine,Instance 0\n0001030001",
     300},                                                                      // 103
    {DI_MAX, 0.0f, 0.0f, 0.0f, D_UNSIGNED32, "SIMUDATA\nSimulation Data", 10},  // 104
};
constexpr U32 ROWS = sizeof data_id_setting / sizeof data_id_setting[0];
// Fails the build when a row is added or removed without a look at the code that relies on the
// table's size; the first and last rows are placeholders with a step of 0.
static_assert(ROWS == 105, "the simulation table has 105 rows");
static_assert(DI_COURSE_OVER_GROUND_MAGNETIC < DI_POSITION_1 && DI_ENGINE_CHARGE_INDICATOR < DI_MAX,
              "data ids in order");

// The moving state of one table row. Entry i belongs to row i, and T_SIMULATION_vTick relies on
// this when it takes the name from the table, so the two must not be reordered separately.
typedef struct DATAID_FCID_MAP {
  DATA_ID dataid;
  DATA_TYPE datatype;
  S32 registered_fcid;
  float step;
  float direction;  // +1 or -1
  // The lower and upper bound in numeric order, unlike start and end in the table, which may be
  // given either way round.
  float min;
  float max;
  // Kept as a float for every type, and converted only when it is sent.
  float value;
  U16 interval;
} DATAID_FCID_MAP;

// Must be at least ROWS, because s_vBuildMap writes entries 1 to 104 without checking the size.
constexpr U32 MAP_ENTRIES = 333;
DATAID_FCID_MAP s_ID_MAP[MAP_ENTRIES];
// Doubles as the "map is built" flag: 1 means empty, and ROWS (105) means filled.
// T_SIMULATION_vTick and T_SIMULATION_bGetSimulationMode both go by it.
U16 s_u16registeredID_num = 1;  // entry 0 is never filled
// One counter for all the rows, so those with the same interval step on the same tick: with an
// interval of 10, on ticks 10, 20, 30 and so on.
U32 s_u32Ticks = 0;
// Lets the simulated GPS be selected once only, so that a selection made afterwards is not
// overwritten on every tick.
bool s_bGpsChosen = false;

// Fills the map from the table and puts every value back to its start. Row 0 is left out, and its
// entry stays zeroed with a step of 0, so the tick skips it.
void s_vBuildMap() {
  for (U32 i = 1; i < ROWS; ++i) {
    const DATAID_TABLE &r = data_id_setting[i];
    DATAID_FCID_MAP &m = s_ID_MAP[i];
    m.dataid = r.dataid;
    m.datatype = r.datatype;
    m.registered_fcid = -2;
    m.step = r.step;
    m.value = r.start;
    // Sorts the bounds so that the tick can test them the same way for every row: row 42 runs from
    // 1.0 to 0.0 and gets min 0.0 and max 1.0.
    m.min = r.start < r.end ? r.start : r.end;
    m.max = r.start < r.end ? r.end : r.start;
    // Upwards even for a row that starts at its upper bound. Its first step then only turns it
    // round: row 52 goes 269, 269, 268 on ticks 0, 10 and 20.
    m.direction = 1.0f;
    m.interval = r.interval;
    // The position row also sets the shared gateway position, replacing the one from
    // T_ETHBCAST_vMain. The tick sends that latitude, not the row's own moving value.
    if ((r.dataid == DI_POSITION_1 || r.dataid == DI_POSITION_2) && r.datatype == D_POSITION_LAT) {
      T_ETHBCAST_vSetGatewayPosition(26.30124, -78.47445);
    }
  }
  // Set last, after the entries are filled, since this is what marks the map as built.
  s_u16registeredID_num = static_cast<U16>(ROWS);
}

U32 s_u32Bits(float f) {
  U32 u = 0;
  // The reverse of unpacking a received value: 10.0 becomes 0x41200000. The value travels as a raw
  // U32, whatever its type.
  std::memcpy(&u, &f, sizeof u);
  return u;
}

}  // namespace

// One pass over the table. The values go to the NMEA 2000 source lists by the same two calls as
// received ones, but skip the datagram check, the GPS list and the adaptor.
void T_SIMULATION_vTick(void) {
  // Built on the first tick, and again on the first one after T_SIMULATION_vClearIDMAP, which
  // starts all the values afresh.
  if (s_u16registeredID_num == 1) s_vBuildMap();
  ++s_u32Ticks;
  // Stops before the last row, whose DI_MAX marks the end of the table and is not a value to send.
  for (U32 i = 0; i + 1 < ROWS; ++i) {
    DATAID_FCID_MAP &m = s_ID_MAP[i];
    if (m.step == 0.0f) continue;
    // Between steps the candidate is the present value, which is sent again unchanged. The test
    // for 0 comes first because a modulo by zero is undefined; such a row would keep its start
    // value.
    const float candidate =
        (m.interval != 0 && s_u32Ticks % m.interval == 0) ? m.value + m.step * m.direction : m.value;
    // Turns only when a step would pass the bound, so the bound is shown for two intervals. Row 1
    // (10 to 30, step 1) reaches 30 on tick 200, is held there on tick 210 and drops to 29 on tick
    // 220.
    if (candidate > m.max) {
      m.value = m.max;
      m.direction = -1.0f;
    } else if (candidate < m.min) {
      m.value = m.min;
      m.direction = 1.0f;
    } else {
      m.value = candidate;
    }
    U32 sent;
    // Tested before the data type, so the latitude sent is the one that
    // T_ETHBCAST_vSetGatewayPosition last stored.
    if (m.dataid == DI_POSITION_1) {
      sent = s_u32Bits(T_ETHBCAST_fGatewayLatitude());
    } else if (m.datatype == D_UNSIGNED32) {
      // Drops the fraction. Converting a negative float to an unsigned type is undefined, so
      // anything not above zero is sent as 0.
      sent = m.value > 0.0f ? static_cast<U32>(m.value) : 0;
    } else {
      sent = s_u32Bits(m.value);
    }
    const char *name = data_id_setting[i].name;
    U32 index = 0;
    U8 instance = 0;
    // Called on each tick, not just the first, because the index and instance it returns are
    // needed for the update below and are not kept in the map.
    const BOOLEAN saved = NMEA2kSource_bSaveSource(m.dataid, name, &index, &instance);
    // Comes after the row's source has been offered to the list. This row has the same source text
    // as the position row, so selecting its name selects the simulated position too.
    if (m.dataid == DI_SPEED_OVER_GROUND_GPS_SPEED && !s_bGpsChosen) {
      s_bGpsChosen = true;
      NMEA2kSource_vSelectNMEA2kGPS(name, FALSE);
    }
    // A source that could not be saved has no valid index, so its value is dropped for this tick
    // and tried again on the next.
    if (saved) NMEA2kSource_bUpdateData(index, instance, m.dataid, m.datatype, sent);
  }
}

// TRUE from the first tick until the map is cleared. It goes by the map, not by the system state,
// so it is still FALSE while the task waits for that first tick.
BOOLEAN T_SIMULATION_bGetSimulationMode(void) { return s_u16registeredID_num > 1 ? TRUE : FALSE; }

// Ends the simulation mode as seen by T_SIMULATION_bGetSimulationMode, but does not stop the task:
// a further tick builds the map again. The tick counter and the GPS flag are kept.
void T_SIMULATION_vClearIDMAP(void) {
  s_u16registeredID_num = 1;
  std::memset(s_ID_MAP, 0, sizeof s_ID_MAP);
}

// Clears the counter and the flag as well, so the next run steps on the same ticks as the first
// and selects the simulated GPS again.
void T_SIMULATION_vResetState(void) {
  T_SIMULATION_vClearIDMAP();
  s_u32Ticks = 0;
  s_bGpsChosen = false;
}
