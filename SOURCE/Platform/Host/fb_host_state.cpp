// The frame-buffer stand-in's state files and the composed screen, as read by
// the screen tools in processes of their own.
#include <stddef.h>
// The kernel header uses size_t without including its definition.
#include <linux/omapfb.h>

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
  screen = top;
  if (overlay.keyType == OMAPFB_COLOR_KEY_VID_SRC) {
    std::vector<U16> below;
    if (!readPlane(0, 0, below)) {
      return false;
    }
    const U16 key = static_cast<U16>(overlay.transKey);
    for (size_t i = 0; i < pixels; ++i) {
      if (top[i] == key) {
        screen[i] = below[i];
      }
    }
  }
  return true;
}
