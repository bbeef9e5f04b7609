// The NMEA 2000 data sources: the lists of the devices whose values the
// network gateways pass on, their values, the gateway heartbeat, the choice
// of the NMEA 2000 GPS, and the adaptor that turns the chosen GPS's values
// into the unit's own position items. Called by the gateway receiver.
#pragma once

#include "database/h_database.h"
#include "types.h"

// The kinds of value a gateway passes on (the rows the gateway simulation
// sends, the two halves of a position and the heartbeat).
typedef enum tag_DATA_ID : U32 {
  DI_NULL = 0,
  DI_SPEED_THROUGH_WATER,
  DI_SPEED_OVER_GROUND_AVERAGE,
  DI_SPEED_OVER_GROUND_MAX,
  DI_SPEED_THROUGH_WATER_AVERAGE,
  DI_SPEED_THROUGH_WATER_MAX,
  DI_SPEED_MADE_GOOD,
  DI_DEPTH,
  DI_DEPTH2,
  DI_DEPTH1_MIN,
  DI_DEPTH1_MAX,
  DI_DEPTH_BELOW_TRANSDUCER,
  DI_ENGINE0_RPM,
  DI_ENGINE0_OIL_PRESSURE,
  DI_ENGINE0_OIL_TEMPERATURE,
  DI_ENGINE0_TEMPERATURE,
  DI_ENGINE_HOURS,
  DI_COOLANT_TEMPERATURE,
  DI_COOLANT_PRESSURE,
  DI_BOOST_PRESSURE,
  DI_TRANSMISSION_GEAR,
  DI_TRANSMISSION_OIL_PRESSURE,
  DI_TRANSMISSION_OIL_TEMPERATURE,
  DI_ENGINE_TRIM_ANGLE,
  DI_ENGINE_LOAD_PERCENT,
  DI_VOLTAGE_AT_THE_ENGINE,
  DI_TANK_FUEL0_LEVEL,
  DI_OIL_TANK_LEVEL,
  DI_TOTAL_FUEL_LEVEL,
  DI_TOTAL_FUEL_CAPACITY,
  DI_FUEL_ECONOMY_MPG,
  DI_FUEL_PRESSURE,
  DI_FUEL_RATE_GAL_PER_HR,
  DI_TRIP_FUEL_USED,
  DI_DISTANCE_TO_EMPTY,
  DI_TIME_TO_EMPTY,
  DI_HEADING_TRUE,
  DI_HEADING_MAGNETIC,
  DI_TRIM_TABS_POSITION,
  DI_RATE_OF_TURN,
  DI_PITCH,
  DI_ROLL,
  DI_TIMER,
  DI_CURRENT_LOCAL_TIME,
  DI_CURRENT_LOCAL_DATE,
  DI_UTC_TIME,
  DI_TRIP_ELAPSED_TIME,
  DI_GPS_ODOMETER_LOG,
  DI_ALTITUDE,
  DI_COURSE_OVER_GROUND_MAGNETIC,
  DI_POSITION_1 = 129,  // latitude, degrees as an IEEE single
  DI_POSITION_2 = 130,  // longitude
  DI_COURSE_OVER_GROUND_TRUE,
  DI_SPEED_OVER_GROUND_GPS_SPEED,
  DI_SEA_TEMPERATURE,
  DI_AIR_TEMPERATURE_OUTSIDE,
  DI_WIND_CHILL_TRUE,
  DI_HEAT_INDEX,
  DI_BAROMETRIC_PRESSURE,
  DI_DEW_POINT,
  DI_HUMIDITY_OUTSIDE,
  DI_APPARENT_WIND_SPEED,
  DI_APPARENT_WIND_ANGLE,
  DI_TRUE_WIND_SPEED,
  DI_TRUE_WIND_ANGLE,
  DI_CLOSE_HAULED_WIND,
  DI_GROUND_WIND_DIRECTION,
  DI_BEAUFORT_SCALE,
  DI_CARDINAL_WIND_DIRECTION,
  DI_MINIMUM_APPARENT_WIND_ANGLE,
  DI_MAXIMUM_APPARENT_WIND_ANGLE,
  DI_MINIMUM_APPARENT_WIND_SPEED,
  DI_MAXIMUM_APPARENT_WIND_SPEED,
  DI_MINIMUM_TRUE_WIND_SPEED,
  DI_MAXIMUM_TRUE_WIND_SPEED,
  DI_OPPOSITE_TACK_HEADING,
  DI_VELOCITY_MADE_GOOD_WIND,
  DI_CURSOR,
  DI_DSC,
  DI_CHECK_ENGINE,
  DI_ENGINE_OVER_TEMPERATORE,
  DI_ENGINE_LOW_OIL_PRESSURE,
  DI_ENGINE_LOW_OIL_LEVEL,
  DI_ENGINE_LOW_FUEL_PRESSURE,
  DI_ENGIEN_LOW_SYSTEM_VOLTAGE,
  DI_ENGIEN_LOW_COOLANT_LEVEL,
  DI_ENGINE_WATER_FLOW,
  DI_ENGINE_CHARGE_INDICATOR,
  DI_MAX = 333,  // the gateway heartbeat
} DATA_ID;

// The heartbeat's value with data id DI_MAX.
constexpr U32 NMEA2K_GATEWAY_HEARTBEAT = 0xAA55A55Au;
// A source text: the sending device's identity as the gateway gives it.
constexpr U32 NMEA2K_SOURCE_TEXT_BYTES = 64;

// TRUE for the heartbeat (noting the gateway as connected now).
BOOLEAN NMEA2kSource_bCheckNMEA2KGateway(DATA_ID eDataId, U32 u32Value, const char *pcSource);
// With a tick: NMEA 2000 data is fresh at that time. With 0: forgets what has
// been silent for more than 5,000 ms.
BOOLEAN NMEA2kSource_bDataRefresh(U32 u32Tick);
// Finds or adds the source in the list of its data kind: its index there and
// its instance bits (0x1 the first instance of the kind, 0x2 the second).
BOOLEAN NMEA2kSource_bSaveSource(DATA_ID eDataId, const char *pcSource, U32 *pu32Index, U8 *pu8Instance);
// Stores the value for each instance of the bits.
BOOLEAN NMEA2kSource_bUpdateData(U32 u32Index, U8 u8Instance, DATA_ID eDataId, DATA_TYPE eDataType, U32 u32Value);
// TRUE while an NMEA 2000 GPS is selected.
BOOLEAN NMEA2kSource_bGPSAvailable(void);
// TRUE when the data id is a GPS one and the source is the selected NMEA 2000 GPS.
BOOLEAN NMEA2kSource_bIsSelectedNMEA2kGPS(DATA_ID eDataId, const char *pcSource);

// TRUE while the NMEA 2000 GPS is the unit's position source.
BOOLEAN U_NMEA_Adaptor_bNMEA2kGPSSelected(void);
// A GPS value of a gateway (bLocal FALSE) into the unit's own items while the
// NMEA 2000 GPS is the unit's position source.
void U_NMEA_Adaptor_vDataAdapt(BOOLEAN bLocal, DATA_ID eDataId, U32 u32Reserved, U32 u32Value, DATA_TYPE eDataType,
                               const char *pcSource);
