// The PC stand-in for the unit's frame buffers. "dev/fb0" (graphics plane, 3-D),
// "dev/fb1" (overlay, four user-interface pages) and "dev/fb2" (TV encoder) are
// regular files of the real sizes in the board root. What the display
// controller would know - the shown offset of each plane and the overlay's
// colour key - is kept in "dev/fbN.state" beside them, so that the screen tools
// in other processes can compose what the unit shows.
#pragma once

#include <chrono>
#include <istream>
#include <string>
#include <vector>

#include "types.h"

constexpr U32 HOST_FB_WIDTH = 800;
constexpr U32 HOST_FB_HEIGHT = 480;
constexpr U32 HOST_FB_PAGE_BYTES = HOST_FB_WIDTH * HOST_FB_HEIGHT * 2;
// Sizes of the stand-in files (the overlay holds four pages).
constexpr U32 HOST_FB_SIZE[3] = {HOST_FB_PAGE_BYTES, 4 * HOST_FB_PAGE_BYTES, HOST_FB_PAGE_BYTES};

// The display controller's view of one plane.
struct HOST_FB_STATE {
  U32 xoffset = 0;
  U32 yoffset = 0;
  U32 keyType = 0;   // 0 off, 1 graphics destination key, 2 video source key
  U32 transKey = 0;  // the key colour
};

// The state file of plane n under a board root (no trailing slash; "" is "/").
std::string HOST_FB_StatePath(const std::string &root, int n);
// Reads a plane's state; false (and defaults) when there is none or it is broken.
bool HOST_FB_bReadState(const std::string &root, int n, HOST_FB_STATE &state);
// The same from a stream of the state file's text.
bool HOST_FB_bParseState(std::istream &in, HOST_FB_STATE &state);

// The screen as the viewer sees it: the shown page of the overlay, and the
// graphics plane where the overlay pixel is the colour key. 800 by 480 RGB565,
// top row first. False with a reason when a plane cannot be read.
bool HOST_FB_bComposeScreen(const std::string &root, std::vector<U16> &screen, std::string &error);

// The screen kept up to date for a live viewer: the board's plane files are
// mapped, and at each Update the shown page (and, under the colour key, the
// graphics plane) is compared with what was composed last, so the screen is
// composed again only when what it shows has changed (not at a pan between
// pages that hold the same picture).
class HOST_FB_SCREEN_WATCH {
 public:
  enum Result { UNCHANGED, CHANGED, FAILED };
  // fullCheck: how long a change that leaves the files' times alone (a write
  // through a mapping) may go unseen.
  explicit HOST_FB_SCREEN_WATCH(std::string root, std::chrono::milliseconds fullCheck = std::chrono::milliseconds(100))
      : root_(std::move(root)), fullCheck_(fullCheck) {}
  ~HOST_FB_SCREEN_WATCH();
  HOST_FB_SCREEN_WATCH(const HOST_FB_SCREEN_WATCH &) = delete;
  HOST_FB_SCREEN_WATCH &operator=(const HOST_FB_SCREEN_WATCH &) = delete;

  // screen: 800 by 480 RGB565, top row first; written only when CHANGED.
  // FAILED with a reason when a plane cannot be read (tried again next time).
  Result Update(std::vector<U16> &screen, std::string &error);

 private:
  struct Plane {
    int fd = -1;
    const U16 *pixels = nullptr;
    size_t bytes = 0;
  };
  struct Stamp {
    U64 inode = 0, size = 0, mtime = 0, ctime = 0;
    bool operator==(const Stamp &) const = default;
  };
  static Stamp StampOf(const std::string &path);
  bool Map(int n, Plane &plane, std::string &error);
  void Unmap(Plane &plane);
  std::string root_;
  Plane planes_[2];
  std::vector<U16> top_, below_;  // what the screen was composed from
  HOST_FB_STATE state_;
  bool composed_ = false;
  std::chrono::milliseconds fullCheck_;
  std::chrono::steady_clock::time_point lastLook_{};
  Stamp stamps_[3];  // fb1's state, fb1, fb0 at the last Update
};

// How many pans and vertical-sync waits this process has asked for (tests).
U32 HOST_FB_u32PanCount();
U32 HOST_FB_u32VsyncCount();
