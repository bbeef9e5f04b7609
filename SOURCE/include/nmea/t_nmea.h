// NMEA 0183, GPS and AIS: the serial channel task and the NMEA task, named
// by the task table.
#pragma once

void T_UART_vMain(void);
void T_NMEA_vMain(void);
