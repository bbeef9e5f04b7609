// velmar-pty BOARD_ROOT: the unit's four serial ports on a PC.
//
// Makes one pseudo-terminal per port and links the board root's "dev/ttyS0",
// "dev/ttyS1", "dev/ttySC0" and "dev/ttySC1" to their slave ends, where the
// unit opens its ports. For each port, bytes written to the FIFO
// "tmp/serial/<port>.in" go down the line to the unit (cat gps.nmea >
// board/tmp/serial/ttyS0.in), and what the unit sends is appended to
// "tmp/serial/<port>.out". Runs until SIGINT or SIGTERM or until the board
// root goes away, then removes its links.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct PORT {
  const char *name;
  int master = -1;
  int slave = -1;  // held open so the master never sees a hang-up between the unit's opens
  int in = -1;     // FIFO from the user
  int out = -1;    // log of what the unit sent
};

PORT s_ports[] = {{"ttyS0"}, {"ttyS1"}, {"ttySC0"}, {"ttySC1"}};
volatile sig_atomic_t s_stop = 0;

void OnSignal(int) { s_stop = 1; }

bool WriteAll(int fd, const char *data, ssize_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, static_cast<size_t>(size));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= n;
  }
  return true;
}

bool Open(PORT &p, const std::string &root) {
  p.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (p.master < 0 || grantpt(p.master) != 0 || unlockpt(p.master) != 0) return false;
  const char *slave = ptsname(p.master);
  if (slave == nullptr) return false;
  p.slave = open(slave, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (p.slave < 0) return false;
  struct termios tio;
  if (tcgetattr(p.slave, &tio) == 0) {
    cfmakeraw(&tio);  // no echo of the user's bytes before the unit sets the line up
    tcsetattr(p.slave, TCSANOW, &tio);
  }
  const std::string link = root + "/dev/" + p.name;
  unlink(link.c_str());
  if (symlink(slave, link.c_str()) != 0) return false;
  const std::string fifo = root + "/tmp/serial/" + p.name + ".in";
  unlink(fifo.c_str());
  if (mkfifo(fifo.c_str(), 0660) != 0) return false;
  // Read-write, so that the FIFO never reads end-of-file between writers.
  p.in = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  p.out = open((root + "/tmp/serial/" + p.name + ".out").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  std::printf("%s: %s (feed %s, output %s.out)\n", link.c_str(), slave, fifo.c_str(), p.name);
  return p.in >= 0 && p.out >= 0;
}

}  // namespace

int main(int argc, char *argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: velmar-pty BOARD_ROOT\n");
    return 1;
  }
  const std::string root = argv[1];
  mkdir((root + "/dev").c_str(), 0755);
  mkdir((root + "/tmp").c_str(), 0755);
  mkdir((root + "/tmp/serial").c_str(), 0755);
  for (PORT &p : s_ports)
    if (!Open(p, root)) {
      std::fprintf(stderr, "velmar-pty: %s: %s\n", p.name, std::strerror(errno));
      return 1;
    }
  std::fflush(stdout);
  struct sigaction sa = {};
  sa.sa_handler = OnSignal;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);

  constexpr int N = sizeof s_ports / sizeof s_ports[0];
  while (!s_stop) {
    struct pollfd fds[2 * N];
    for (int i = 0; i < N; ++i) {
      fds[2 * i] = {s_ports[i].master, POLLIN, 0};
      fds[2 * i + 1] = {s_ports[i].in, POLLIN, 0};
    }
    int ready = poll(fds, 2 * N, 1000);
    if (ready < 0 && errno != EINTR) break;
    struct stat st;
    if (stat((root + "/dev").c_str(), &st) != 0) break;  // the board root is gone
    if (ready <= 0) continue;
    char buf[512];
    for (int i = 0; i < N; ++i) {
      if (fds[2 * i].revents & POLLIN) {
        ssize_t n = read(s_ports[i].master, buf, sizeof buf);
        if (n > 0) WriteAll(s_ports[i].out, buf, n);
      }
      if (fds[2 * i + 1].revents & POLLIN) {
        ssize_t n = read(s_ports[i].in, buf, sizeof buf);
        if (n > 0) WriteAll(s_ports[i].master, buf, n);
      }
    }
  }
  for (PORT &p : s_ports) {
    const std::string link = root + "/dev/" + p.name;
    char target[256] = {};
    if (readlink(link.c_str(), target, sizeof target - 1) > 0 && std::strncmp(target, "/dev/pts/", 9) == 0)
      unlink(link.c_str());
    unlink((root + "/tmp/serial/" + p.name + ".in").c_str());
  }
  return 0;
}
