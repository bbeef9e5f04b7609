// The accessory bus port on the unit: the device and its driver.
#include "Platform/dd_uart_ctl.h"

#include <fcntl.h>
#include <sys/ioctl.h>

#include "LSVC/l_path.h"

int DD_UART_nOpenBusPort(const char *pcDevice) { return open(L_PATH_Board(pcDevice).c_str(), O_WRONLY | O_NOCTTY); }

int DD_UART_nDriverControl(int fd, unsigned long request, void *arg) { return ioctl(fd, request, arg); }
