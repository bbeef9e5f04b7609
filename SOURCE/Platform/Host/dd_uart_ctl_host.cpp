// The accessory bus port on a PC: a pseudo-terminal of the board root, whose
// bus-mode request has nothing to switch and is taken as done (any other
// request goes to the terminal). A board made without the port gets a silent
// bus: the frames go to /dev/null and nothing ever answers.
#include <fcntl.h>
#include <sys/ioctl.h>

#include <cerrno>

#include "LSVC/l_path.h"
#include "LSVC/l_utils.h"
#include "Platform/dd_uart_ctl.h"

namespace {
constexpr unsigned long BUS_MODE_REQUEST = 0x5462;
}

int DD_UART_nOpenBusPort(const char *pcDevice) {
  const int fd = open(L_PATH_Board(pcDevice).c_str(), O_WRONLY | O_NOCTTY);
  if (fd >= 0 || errno != ENOENT) return fd;
  log_me("accessory bus: no %s on this board, the bus is silent", pcDevice);
  return open("/dev/null", O_WRONLY);
}

int DD_UART_nDriverControl(int fd, unsigned long request, void *arg) {
  if (request == BUS_MODE_REQUEST) return 0;
  return ioctl(fd, request, arg);
}
