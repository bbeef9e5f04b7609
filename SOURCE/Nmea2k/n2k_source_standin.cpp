// The NMEA 2000 data sources while they are not built: no list takes a
// source, so no value is stored and no GPS is selected; the gateway heartbeat
// is still told from other values.
#include "Nmea2k/n2k_source.h"

BOOLEAN NMEA2kSource_bCheckNMEA2KGateway(DATA_ID eDataId, U32 u32Value, const char * /*pcSource*/) {
  return (eDataId == DI_MAX && u32Value == NMEA2K_GATEWAY_HEARTBEAT) ? TRUE : FALSE;
}
BOOLEAN NMEA2kSource_bDataRefresh(U32 /*u32Tick*/) { return TRUE; }
BOOLEAN NMEA2kSource_bSaveSource(DATA_ID, const char *, U32 *, U8 *) { return FALSE; }
BOOLEAN NMEA2kSource_bUpdateData(U32, U8, DATA_ID, DATA_TYPE, U32) { return FALSE; }
BOOLEAN NMEA2kSource_bGPSAvailable(void) { return FALSE; }
BOOLEAN NMEA2kSource_bIsSelectedNMEA2kGPS(DATA_ID, const char *) { return FALSE; }
BOOLEAN U_NMEA_Adaptor_bNMEA2kGPSSelected(void) { return FALSE; }
void U_NMEA_Adaptor_vDataAdapt(BOOLEAN, DATA_ID, U32, U32, DATA_TYPE, const char *) {}
