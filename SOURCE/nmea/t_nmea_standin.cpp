// NMEA 0183, GPS and AIS while they are not built: no serial channels are
// served and no sentences read, so both tasks end at once and no AIS sentence
// reaches the pool.
#include "LSVC/l_task.h"
#include "nmea/t_nmea.h"
#include "texts/text_tables.h"

void T_UART_vMain(void) { L_TASK_Terminate(0); }
void T_NMEA_vMain(void) { L_TASK_Terminate(0); }

// No GPS port is read.
U32 T_NMEA_u32GetExternalIPFI(void) { return 0; }
U32 T_NMEA_u32GetInternalIPFI(void) { return 0; }
U32 T_NMEA_u32GetExternalDataTimeout(void) { return 0; }

const char *const *T_NMEA_pFixTypeFromEnum(U32 fixEnum) {
  switch (fixEnum) {
    case GPS_FIXTYPE_NONE:
      return NMEA_No_Fix;
    case GPS_FIXTYPE_2D:
      return NMEA_2D_Fix;
    case GPS_FIXTYPE_3D:
      return NMEA_3D_Fix;
    case GPS_FIXTYPE_ENHANCED:
      return NMEA_Enhanced_Fix;
    case GPS_FIXTYPE_FIX:
      return NMEA_Fix;
    default:
      return Unknown;
  }
}
