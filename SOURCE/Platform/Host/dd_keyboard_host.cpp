// Key FIFO held open for writing by the reader's own process (see dd_keyboard_host.h).
#include "Platform/dd_keyboard_host.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "LSVC/l_utils.h"

int DD_KEYBOARD_HOST_nOpen(const char *pcPath, int *pnKeepOpen) {
  *pnKeepOpen = -1;
  struct stat st {};
  if (stat(pcPath, &st) != 0 || !S_ISFIFO(st.st_mode)) {
    return open(pcPath, O_RDONLY | O_CLOEXEC);
  }
  // The reading end first, without waiting for a writer; then our own writer,
  // which cannot wait either, as a reader now exists.
  const int fd = open(pcPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return fd;
  }
  *pnKeepOpen = open(pcPath, O_WRONLY | O_CLOEXEC);
  if (*pnKeepOpen < 0) {
    log_me("key device %s: no write end of our own (%s); input ends with its writers", pcPath, std::strerror(errno));
  }
  // Reads wait for keys again.
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    close(fd);
    if (*pnKeepOpen >= 0) close(*pnKeepOpen);
    *pnKeepOpen = -1;
    errno = error;
    return -1;
  }
  return fd;
}
