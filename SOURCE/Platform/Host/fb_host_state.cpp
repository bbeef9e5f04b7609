// The frame-buffer stand-in's state files and the composed screen, as read by
// the screen tools in processes of their own.
#include <stddef.h>
// The kernel header uses size_t without including its definition.
#include <linux/omapfb.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Platform/fb_host.h"

std::string HOST_FB_StatePath(const std::string &root, int n) {
  return root + "/dev/fb" + std::to_string(n) + ".state";
}

bool HOST_FB_bReadState(const std::string &root, int n, HOST_FB_STATE &state) {
  state = HOST_FB_STATE{};
  std::ifstream in(HOST_FB_StatePath(root, n));
  if (!in) {
    return false;
  }
  return HOST_FB_bParseState(in, state);
}

bool HOST_FB_bParseState(std::istream &in, HOST_FB_STATE &state) {
  state = HOST_FB_STATE{};
  HOST_FB_STATE read;
  int fields = 0;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string name;
    unsigned long value = 0;
    if (!(words >> name >> value) || value > 0xFFFFFFFFul) {
      return false;
    }
    const U32 v = static_cast<U32>(value);
    if (name == "xoffset") {
      read.xoffset = v;
    } else if (name == "yoffset") {
      read.yoffset = v;
    } else if (name == "key_type") {
      read.keyType = v;
    } else if (name == "trans_key") {
      read.transKey = v;
    } else {
      continue;
    }
    ++fields;
  }
  if (fields != 4) {
    return false;
  }
  state = read;
  return true;
}

namespace {

// The overlay's page, with the graphics plane (when given) where it has the key colour.
void HOST_FB_vCompose(const HOST_FB_STATE &overlay, const U16 *top, const U16 *below, std::vector<U16> &screen) {
  const size_t pixels = static_cast<size_t>(HOST_FB_WIDTH) * HOST_FB_HEIGHT;
  screen.assign(top, top + pixels);
  if (below == nullptr) return;
  const U16 key = static_cast<U16>(overlay.transKey);
  for (size_t i = 0; i < pixels; ++i) {
    if (top[i] == key) screen[i] = below[i];
  }
}

}  // namespace

bool HOST_FB_bComposeScreen(const std::string &root, std::vector<U16> &screen, std::string &error) {
  const size_t pixels = static_cast<size_t>(HOST_FB_WIDTH) * HOST_FB_HEIGHT;
  auto readPlane = [&](int n, U64 offset, std::vector<U16> &out) {
    const std::string path = root + "/dev/fb" + std::to_string(n);
    std::ifstream in(path, std::ios::binary);
    out.assign(pixels, 0);
    if (!in) {
      error = "cannot open " + path;
      return false;
    }
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char *>(out.data()), static_cast<std::streamsize>(pixels * 2));
    if (in.gcount() != static_cast<std::streamsize>(pixels * 2)) {
      error = path + " is too short";
      return false;
    }
    return true;
  };
  HOST_FB_STATE overlay;
  HOST_FB_bReadState(root, 1, overlay);  // no state yet: page 0, no key
  std::vector<U16> top;
  if (!readPlane(1, static_cast<U64>(overlay.yoffset) * HOST_FB_WIDTH * 2 + static_cast<U64>(overlay.xoffset) * 2,
                 top)) {
    return false;
  }
  std::vector<U16> below;
  if (overlay.keyType == OMAPFB_COLOR_KEY_VID_SRC && !readPlane(0, 0, below)) {
    return false;
  }
  HOST_FB_vCompose(overlay, top.data(), below.empty() ? nullptr : below.data(), screen);
  return true;
}

HOST_FB_SCREEN_WATCH::~HOST_FB_SCREEN_WATCH() {
  for (Plane &p : planes_) Unmap(p);
}

void HOST_FB_SCREEN_WATCH::Unmap(Plane &plane) {
  if (plane.pixels != nullptr) munmap(const_cast<U16 *>(plane.pixels), plane.bytes);
  if (plane.fd >= 0) close(plane.fd);
  plane = Plane{};
}

// Maps plane n, again when its file was replaced or changed size (a shorter
// file must never be read past its end).
bool HOST_FB_SCREEN_WATCH::Map(int n, Plane &plane, std::string &error) {
  const std::string path = root_ + "/dev/fb" + std::to_string(n);
  struct stat st {
  }, now{};
  if (plane.fd >= 0 && (fstat(plane.fd, &st) != 0 || stat(path.c_str(), &now) != 0 || st.st_ino != now.st_ino ||
                        st.st_dev != now.st_dev || static_cast<size_t>(st.st_size) != plane.bytes)) {
    Unmap(plane);
  }
  if (plane.fd >= 0) return true;
  plane.fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (plane.fd < 0 || fstat(plane.fd, &st) != 0) {
    error = "cannot open " + path;
    Unmap(plane);
    return false;
  }
  if (static_cast<size_t>(st.st_size) < HOST_FB_PAGE_BYTES) {
    error = path + " is too short";
    Unmap(plane);
    return false;
  }
  plane.bytes = static_cast<size_t>(st.st_size);
  void *p = mmap(nullptr, plane.bytes, PROT_READ, MAP_SHARED, plane.fd, 0);
  if (p == MAP_FAILED) {
    error = "cannot map " + path + ": " + std::strerror(errno);
    plane.pixels = nullptr;
    Unmap(plane);
    return false;
  }
  plane.pixels = static_cast<const U16 *>(p);
  return true;
}

// What stat tells of a file that can hint at a change: a rename (pan) gives the
// state file another inode or size, a write to a plane file a new time.
HOST_FB_SCREEN_WATCH::Stamp HOST_FB_SCREEN_WATCH::StampOf(const std::string &path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return Stamp{};
  return Stamp{static_cast<U64>(st.st_ino), static_cast<U64>(st.st_size),
               static_cast<U64>(st.st_mtim.tv_sec) * 1000000000u + static_cast<U64>(st.st_mtim.tv_nsec),
               static_cast<U64>(st.st_ctim.tv_sec) * 1000000000u + static_cast<U64>(st.st_ctim.tv_nsec)};
}

HOST_FB_SCREEN_WATCH::Result HOST_FB_SCREEN_WATCH::Update(std::vector<U16> &screen, std::string &error) {
  // The pixels are compared only when a file hints at a change, and at least
  // every full-check period, which also catches writes through a mapping that
  // leave no trace in the file's times.
  const auto now = std::chrono::steady_clock::now();
  Stamp stamps[3] = {StampOf(HOST_FB_StatePath(root_, 1)), StampOf(root_ + "/dev/fb1"), StampOf(root_ + "/dev/fb0")};
  bool look = !composed_ || now - lastLook_ >= fullCheck_;
  for (int i = 0; i < 3; ++i) {
    look = look || !(stamps[i] == stamps_[i]);
    stamps_[i] = stamps[i];
  }
  if (!look) return UNCHANGED;
  lastLook_ = now;
  const size_t pixels = static_cast<size_t>(HOST_FB_WIDTH) * HOST_FB_HEIGHT;
  HOST_FB_STATE overlay;
  HOST_FB_bReadState(root_, 1, overlay);  // no state yet: page 0, no key
  if (!Map(1, planes_[1], error)) return FAILED;
  const U64 offset = static_cast<U64>(overlay.yoffset) * HOST_FB_WIDTH * 2 + static_cast<U64>(overlay.xoffset) * 2;
  if (offset % 2 != 0 || offset + pixels * 2 > planes_[1].bytes) {
    error = root_ + "/dev/fb1 is too short";
    return FAILED;
  }
  const U16 *top = planes_[1].pixels + offset / 2;
  const bool keyed = overlay.keyType == OMAPFB_COLOR_KEY_VID_SRC;
  if (keyed && !Map(0, planes_[0], error)) return FAILED;
  const U16 *below = keyed ? planes_[0].pixels : nullptr;
  // A pan to another page with the same picture changes nothing on the screen.
  const bool same = composed_ && overlay.keyType == state_.keyType && overlay.transKey == state_.transKey &&
                    std::memcmp(top, top_.data(), pixels * 2) == 0 &&
                    (!keyed || std::memcmp(below, below_.data(), pixels * 2) == 0);
  if (same) return UNCHANGED;
  state_ = overlay;
  top_.assign(top, top + pixels);
  if (keyed) below_.assign(below, below + pixels);
  HOST_FB_vCompose(overlay, top_.data(), keyed ? below_.data() : nullptr, screen);
  composed_ = true;
  return CHANGED;
}
