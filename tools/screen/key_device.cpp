#include "key_device.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "view_keys.h"

KeyDevice::~KeyDevice() {
  if (fd_ >= 0) close(fd_);
}

bool KeyDevice::Open(int waitMs) {
  if (fd_ >= 0) return true;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  // A FIFO without a reader cannot be opened without waiting for ever; ask
  // again until the unit has opened its end or the time is up.
  while (!OpenNow(false)) {
    if (std::chrono::steady_clock::now() >= until) return OpenNow(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

bool KeyDevice::Send(U16 code, int value) {
  unsigned char buf[64];
  const size_t n = VIEW_nEncodeKey(code, value, buf, sizeof(buf));
  if (fd_ < 0 && !OpenNow(true)) return false;
  const ssize_t written = write(fd_, buf, n);
  if (written == static_cast<ssize_t>(n)) return true;
  // The unit stopped reading; try again with the next key.
  std::fprintf(stderr, "%s: key not delivered to %s: %s\n", tool_.c_str(), path_.c_str(),
               written < 0 ? std::strerror(errno) : "short write");
  close(fd_);
  fd_ = -1;
  return false;
}

bool KeyDevice::OpenNow(bool warn) {
  struct stat st {};
  if (stat(path_.c_str(), &st) != 0) {
    if (warn) Warn("no key device " + path_);
    return false;
  }
  const int flags = S_ISFIFO(st.st_mode) ? O_WRONLY | O_NONBLOCK : O_WRONLY | O_APPEND;
  fd_ = open(path_.c_str(), flags | O_CLOEXEC);
  if (fd_ < 0) {
    if (warn) {
      Warn(errno == ENXIO ? "the unit is not reading " + path_ : "cannot open " + path_ + ": " + std::strerror(errno));
    }
    return false;
  }
  if (S_ISFIFO(st.st_mode)) {
    // Writes block briefly rather than drop half a record.
    fcntl(fd_, F_SETFL, O_WRONLY);
  }
  warned_ = false;
  return true;
}

void KeyDevice::Warn(const std::string &text) {
  if (!warned_) std::fprintf(stderr, "%s: %s; keys are dropped\n", tool_.c_str(), text.c_str());
  warned_ = true;
}
