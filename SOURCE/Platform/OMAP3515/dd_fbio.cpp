// The frame-buffer seam on the unit: the devices themselves.
#include "Platform/dd_fbio.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "LSVC/l_path.h"

int DD_FBIO_nOpen(const char *pcDevice, int flags) { return open(L_PATH_Board(pcDevice).c_str(), flags); }

int DD_FBIO_nIoctl(int fd, unsigned long request, void *arg) { return ioctl(fd, request, arg); }

int DD_FBIO_nClose(int fd) { return close(fd); }
