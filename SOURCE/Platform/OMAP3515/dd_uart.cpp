// Serial ports through termios in raw mode (see dd_uart.h).
#include "Platform/dd_uart.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "LSVC/l_clock.h"
#include "LSVC/l_path.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"

UART_INFO uart_info[DD_UART_NUM_PORTS] = {
    {"/dev/ttyS0", 0, 4, TRUE, 0, {0}, {0}, {}},
    {"/dev/ttyS1", 0, 6, TRUE, 0, {0}, {0}, {}},
    {"/dev/ttySC0", 0, 8, TRUE, 0, {0}, {0}, {}},
    {"/dev/ttySC1", 0, 10, TRUE, 0, {0}, {0}, {}},
};

static const XLAT_BAUD xbtable[] = {
    {300, B300},     {1200, B1200},   {2400, B2400},   {4800, B4800},     {9600, B9600},
    {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};

namespace {

// Control flags kept from the current setting (the speed bits) and added
// (8 data bits, receiver on, modem lines ignored).
constexpr tcflag_t KEEP_CFLAGS = 0x100F;
constexpr tcflag_t SET_CFLAGS = 0x8B0;
static_assert(KEEP_CFLAGS == (CBAUD | CBAUDEX), "speed bits");
static_assert(SET_CFLAGS == (CS8 | CREAD | CLOCAL), "8N1, receiver on, no modem lines");

// What closing a port needs besides the record: a blocked read() is not woken
// by close(), so the reader also polls an event the closer raises, and the
// closer joins it before the handle goes.
struct READER_CONTROL {
  int wake_fd = -1;
  std::atomic<bool> stop{false};
  pthread_t join_id = 0;  // to be joined, 0 = none
};
READER_CONTROL s_reader[DD_UART_NUM_PORTS];

bool bValidPort(U8 u8Port) { return u8Port < DD_UART_NUM_PORTS; }

bool bOpen(const UART_INFO &info) { return info.dev_handle > 0; }

void *DD_UART_ReadThread(void *arg) {
  UART_INFO *info = static_cast<UART_INFO *>(arg);
  READER_CONTROL &ctl = s_reader[info - uart_info];
  const int fd = info->dev_handle;
  for (;;) {
    if (ctl.stop.load()) break;
    struct pollfd fds[2] = {{fd, POLLIN, 0}, {ctl.wake_fd, POLLIN, 0}};
    int n = poll(fds, 2, -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (ctl.stop.load() || (fds[1].revents & POLLIN)) break;
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) == 0) continue;
    const U32 put = info->putidx.load(std::memory_order_relaxed);
    ssize_t got = read(fd, &info->qbuffer[put], 1);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) break;
    const U32 next = (put + 1) % DD_UART_RING_SIZE;
    // Hold the byte until the consumer makes room: nothing is dropped here.
    while (next == info->getidx.load(std::memory_order_acquire)) {
      if (ctl.stop.load()) return nullptr;
      L_CLOCK_SleepNanos(1000);
    }
    info->putidx.store(next, std::memory_order_release);
    L_SEMA_Signal(info->receive_sema);
  }
  info->uart_read_thread = 0;
  return nullptr;
}

// Wakes the reader of a port and waits until it has ended.
void vStopReader(U8 u8Port) {
  READER_CONTROL &ctl = s_reader[u8Port];
  if (ctl.join_id != 0) {
    ctl.stop.store(true);
    if (ctl.wake_fd >= 0) {
      U64 one = 1;
      ssize_t ignored = write(ctl.wake_fd, &one, sizeof one);
      (void)ignored;
    }
    if (!pthread_equal(ctl.join_id, pthread_self())) pthread_join(ctl.join_id, nullptr);
    ctl.join_id = 0;
  }
  if (ctl.wake_fd >= 0) {
    close(ctl.wake_fd);
    ctl.wake_fd = -1;
  }
  uart_info[u8Port].uart_read_thread = 0;
}

bool bApply(UART_INFO &info, const struct termios &tio) { return tcsetattr(info.dev_handle, TCSANOW, &tio) == 0; }

}  // namespace

void DD_UART_vInit(U8 u8Port) {
  if (!bValidPort(u8Port)) return;
  UART_INFO &info = uart_info[u8Port];
  if (!bOpen(info)) {
    const int flags = (u8Port == 1) ? O_RDONLY : O_RDWR;
    // O_NOCTTY: a serial line must never become the program's controlling terminal.
    int fd = open(L_PATH_Board(info.dev_name).c_str(), flags | O_NOCTTY);
    if (fd < 0) {
      log_me("uart %d: cannot open %s: %s", u8Port, info.dev_name, strerror(errno));
      return;
    }
    if (fd == 0) {  // 0 means "not open" in the record; keep the handle clear of it
      int moved = fcntl(fd, F_DUPFD, 1);
      close(fd);
      if (moved < 0) return;
      fd = moved;
    }
    info.dev_handle = fd;
  }
  struct termios tio;
  if (tcgetattr(info.dev_handle, &tio) != 0) {
    log_me("uart %d: tcgetattr: %s", u8Port, strerror(errno));
    return;
  }
  tio.c_iflag = 0;
  tio.c_oflag = 0;
  tio.c_lflag = 0;
  tio.c_cflag = (tio.c_cflag & KEEP_CFLAGS) | SET_CFLAGS;
  // One byte per read, no inter-byte timer.
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  if (!bApply(info, tio)) {
    log_me("uart %d: tcsetattr: %s", u8Port, strerror(errno));
    return;
  }
  READER_CONTROL &ctl = s_reader[u8Port];
  if (info.uart_read_thread == 0) {
    vStopReader(u8Port);  // reaps a reader that ended on its own
    ctl.wake_fd = eventfd(0, EFD_CLOEXEC);
    ctl.stop.store(false);
    pthread_t id = L_UTILS_threadCreateSimpleThread("uart", DD_UART_ReadThread, &info);
    info.uart_read_thread = id;
    ctl.join_id = id;
  }
}

void DD_UART_vChangeBaudRate(U8 u8Port, U32 u32BaudRate) {
  if (!bValidPort(u8Port)) return;
  UART_INFO &info = uart_info[u8Port];
  if (!bOpen(info)) return;
  for (const XLAT_BAUD &x : xbtable) {
    if (static_cast<U32>(x.baudrate) != u32BaudRate) continue;
    struct termios tio;
    if (tcgetattr(info.dev_handle, &tio) != 0) return;
    cfsetispeed(&tio, static_cast<speed_t>(x.baudbits));
    cfsetospeed(&tio, static_cast<speed_t>(x.baudbits));
    bApply(info, tio);
    return;
  }
}

void DD_UART_vTxRxEnable(U8 u8Port, BOOLEAN bTxEnable, BOOLEAN bRxEnable) {
  if (!bValidPort(u8Port)) return;
  UART_INFO &info = uart_info[u8Port];
  info.xmit_enable = bTxEnable;
  if (!bOpen(info)) return;
  struct termios tio;
  if (tcgetattr(info.dev_handle, &tio) != 0) return;
  if (bRxEnable)
    tio.c_cflag |= CREAD;
  else
    tio.c_cflag &= ~static_cast<tcflag_t>(CREAD);
  bApply(info, tio);
}

void DD_UART_vSendByte(U8 u8Port, U8 u8Data) {
  if (!bValidPort(u8Port)) return;
  UART_INFO &info = uart_info[u8Port];
  if (!info.xmit_enable || !bOpen(info)) return;
  ssize_t ignored = write(info.dev_handle, &u8Data, 1);
  (void)ignored;
}

U8 DD_UART_u8Getch(U8 u8Port) {
  if (!bValidPort(u8Port)) return 255;
  UART_INFO &info = uart_info[u8Port];
  const U32 get = info.getidx.load(std::memory_order_relaxed);
  if (get == info.putidx.load(std::memory_order_acquire)) return 255;
  const U8 byte = info.qbuffer[get];
  info.getidx.store((get + 1) % DD_UART_RING_SIZE, std::memory_order_release);
  return byte;
}

BOOLEAN DD_UART_bRxCharAvail(U8 u8Port) {
  if (!bValidPort(u8Port)) return FALSE;
  UART_INFO &info = uart_info[u8Port];
  if (!bOpen(info)) return FALSE;
  return info.getidx.load(std::memory_order_relaxed) != info.putidx.load(std::memory_order_acquire);
}

U32 DD_UART_u32FetchTxCount(U8 u8Port) {
  if (!bValidPort(u8Port)) return 0;
  UART_INFO &info = uart_info[u8Port];
  if (!bOpen(info)) return 0;
  int pending = 0;
  if (ioctl(info.dev_handle, TIOCOUTQ, &pending) != 0 || pending < 0) return 0;
  return static_cast<U32>(pending);
}

BOOLEAN DD_UART_bTxComplete(U8 u8Port) {
  if (!bValidPort(u8Port)) return FALSE;
  return DD_UART_u32FetchTxCount(u8Port) == 0;
}

BOOLEAN DD_UART_bIsTxShifterEmpty(U8 u8Port) { return DD_UART_bTxComplete(u8Port); }

void DD_UART_vKill(U8 u8Port) {
  if (!bValidPort(u8Port)) return;
  UART_INFO &info = uart_info[u8Port];
  // The reader goes first: it must not be left blocked on a handle that is
  // closed (and perhaps reused by another open) under it.
  vStopReader(u8Port);
  if (bOpen(info)) close(info.dev_handle);
  info.dev_handle = 0;
}

U8 DD_UART_u8GetRxStatus(U8) { return 0; }
BOOLEAN DD_UART_bTxBufferEmpty(U8) { return TRUE; }
U32 DD_UART_u32ReadReceiveError(U8) { return 0; }
BOOLEAN DD_UART_bIsRxIntEnabled(U8) { return TRUE; }
