// The one seam between the frame-buffer code and the frame-buffer devices. On the
// unit these are open(), ioctl() and close() of the device; on a PC the devices
// are regular files in the board root and the ioctls are emulated.
#pragma once

// Opens a frame-buffer device by its platform path ("/dev/fb1"); fd or -1.
int DD_FBIO_nOpen(const char *pcDevice, int flags);
// One frame-buffer ioctl: 0, or -1 with errno set.
int DD_FBIO_nIoctl(int fd, unsigned long request, void *arg);
int DD_FBIO_nClose(int fd);
