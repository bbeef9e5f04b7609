// The one seam between the accessory bus task and its port: opening the port
// for writing, and the serial driver's own control requests (the bus mode,
// 0x5462). On the unit both go to the device. On a PC the port is a
// pseudo-terminal, which has no bus mode, so the seam accepts that request as
// done; and a board without the port has a silent bus (the frames go nowhere,
// nothing answers), as a unit with no accessory plugged in.
#pragma once

// Opens the bus port by its platform path ("/dev/ttyS1") write-only: fd or -1.
int DD_UART_nOpenBusPort(const char *pcDevice);
// One driver control request on an open port: 0, or -1 with errno set.
int DD_UART_nDriverControl(int fd, unsigned long request, void *arg);
