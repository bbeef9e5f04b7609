// Emulated frame-buffer ioctls over regular files in the board root.
#include "Platform/fb_host.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/fb.h>
#include <linux/omapfb.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "Platform/dd_fbio.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_path.h"
#include "LSVC/l_utils.h"

namespace {

// Keeps a record per descriptor of what a real frame-buffer driver would hold, and answers the
// ioctls from it. DD_FBIO_nOpen opens the plane's file and registers the record, DD_FBIO_nIoctl
// looks it up under s_mutex, and DD_FBIO_nClose drops it. Accepted changes of mode, pan or colour
// key also go to the plane's state file, from which other processes learn them and a later open
// restores them. A descriptor that was not registered here gets ENOTTY.
struct Device {
  int n = 0;  // fbN
  U32 fileSize = 0;
  fb_var_screeninfo var{};
  fb_fix_screeninfo fix{};
  omapfb_color_key key{};
};

// Guards s_devices and, through it, the state files this process writes. The two counters are
// atomic because they are read without it.
std::mutex s_mutex;
std::map<int, Device> s_devices;  // by fd
std::atomic<U32> s_panCount{0};
std::atomic<U32> s_vsyncCount{0};

int HOST_FB_nDeviceNumber(const char *pcDevice) {
  if (std::strcmp(pcDevice, "/dev/fb0") == 0) return 0;
  if (std::strcmp(pcDevice, "/dev/fb1") == 0) return 1;
  if (std::strcmp(pcDevice, "/dev/fb2") == 0) return 2;
  return -1;
}

// Needs d.fileSize set beforehand, as smem_len is taken from it.
void HOST_FB_vDefaults(Device &d) {
  const U32 lineLength = HOST_FB_WIDTH * 2;
  d.var = {};
  d.var.xres = HOST_FB_WIDTH;
  d.var.yres = HOST_FB_HEIGHT;
  d.var.xres_virtual = HOST_FB_WIDTH;
  d.var.yres_virtual = HOST_FB_HEIGHT;
  d.var.bits_per_pixel = 16;
  // Offset and length in bits: red is the top five bits, so full red is 0xF800.
  d.var.red = {11, 5, 0};
  d.var.green = {5, 6, 0};
  d.var.blue = {0, 5, 0};
  d.fix = {};
  std::snprintf(d.fix.id, sizeof(d.fix.id), "omapfb");
  d.fix.smem_len = d.fileSize;
  d.fix.type = FB_TYPE_PACKED_PIXELS;
  d.fix.visual = FB_VISUAL_TRUECOLOR;
  d.fix.line_length = lineLength;
  d.key = {};
}

// Written whole under a temporary name and renamed, so a reader never sees half.
void HOST_FB_vWriteState(const Device &d) {
  const std::string path = HOST_FB_StatePath(L_PATH_Root(), d.n);
  const std::string tmp = path + ".tmp." + std::to_string(getpid());
  FILE *f = std::fopen(tmp.c_str(), "w");
  if (f == nullptr) {
    log_me("fb%d: cannot write %s: %s", d.n, tmp.c_str(), std::strerror(errno));
    return;
  }
  std::fprintf(f, "xoffset %u\nyoffset %u\nkey_type %u\ntrans_key %u\n", d.var.xoffset, d.var.yoffset,
               static_cast<unsigned>(d.key.key_type), d.key.trans_key);
  // The text is still buffered until fclose, so a full disk shows up here.
  const bool bOk = std::fclose(f) == 0;
  if (!bOk || std::rename(tmp.c_str(), path.c_str()) != 0) {
    log_me("fb%d: cannot write %s", d.n, path.c_str());
    std::remove(tmp.c_str());
  }
}

// Waits for the next 60 Hz vertical blank of the runtime clock, or returns at
// once when VELMAR_FB_VSYNC is "0" (tests).
void HOST_FB_vWaitVsync() {
  s_vsyncCount++;
  const char *pc = std::getenv("VELMAR_FB_VSYNC");
  if (pc != nullptr && std::strcmp(pc, "0") == 0) {
    return;
  }
  constexpr U64 period = 1000000000ull / 60;
  const U64 now = L_CLOCK_qwGetTimeInNans();
  // Rounds up to the next multiple of the period: at 40,000,000 ns the next blank is 3 *
  // 16,666,666, so the sleep is 9,999,998 ns. Exactly on a blank it waits a full period.
  L_CLOCK_SleepNanos((now / period + 1) * period - now);
}

int HOST_FB_nFail(int error) {
  errno = error;
  return -1;
}

}  // namespace

int DD_FBIO_nOpen(const char *pcDevice, int flags) {
  const int n = HOST_FB_nDeviceNumber(pcDevice);
  const int fd = open(L_PATH_Board(pcDevice).c_str(), flags | O_CLOEXEC);
  if (fd < 0 || n < 0) {
    return fd;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // Not the stand-in: treat as the device itself and emulate nothing.
    return fd;
  }
  Device d;
  d.n = n;
  // smem_len has 32 bits, so a larger file is reported as the largest value.
  d.fileSize = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<U32>(st.st_size);
  HOST_FB_vDefaults(d);
  // The plane keeps showing what it showed for the process before.
  HOST_FB_STATE state;
  if (HOST_FB_bReadState(L_PATH_Root(), n, state)) {
    // With 1600 bytes a line, a file of 1,536,000 bytes has 960 rows. A saved yoffset of 480 then
    // still fits a 480-row screen; one beyond the file is dropped and the plane starts at row 0.
    const U32 rows = d.fileSize / d.fix.line_length;
    d.var.yres_virtual = rows >= d.var.yres ? rows : d.var.yres;
    if (state.yoffset + d.var.yres <= rows) {
      d.var.yoffset = state.yoffset;
    }
    d.key.key_type = static_cast<U8>(state.keyType);
    d.key.trans_key = state.transKey;
  }
  std::lock_guard<std::mutex> lock(s_mutex);
  s_devices[fd] = d;
  return fd;
}

int DD_FBIO_nClose(int fd) {
  {
    // Erased before the close: afterwards another thread's open may receive the same number, and
    // its new entry would be lost.
    std::lock_guard<std::mutex> lock(s_mutex);
    s_devices.erase(fd);
  }
  return close(fd);
}

int DD_FBIO_nIoctl(int fd, unsigned long request, void *arg) {
  std::unique_lock<std::mutex> lock(s_mutex);
  auto it = s_devices.find(fd);
  if (it == s_devices.end()) {
    return HOST_FB_nFail(ENOTTY);
  }
  Device &d = it->second;
  switch (request) {
    case FBIOGET_FSCREENINFO:
      std::memcpy(arg, &d.fix, sizeof(d.fix));
      return 0;
    case FBIOGET_VSCREENINFO:
      std::memcpy(arg, &d.var, sizeof(d.var));
      return 0;
    case FBIOPUT_VSCREENINFO: {
      fb_var_screeninfo v;
      std::memcpy(&v, arg, sizeof(v));
      // Only the RGB565 modes the file can hold.
      if (v.xres == 0 || v.yres == 0 || v.xres_virtual < v.xres || v.yres_virtual < v.yres ||
          (v.bits_per_pixel != 0 && v.bits_per_pixel != 16) ||
          static_cast<U64>(v.yres_virtual) * v.xres_virtual * 2 > d.fileSize) {
        return HOST_FB_nFail(EINVAL);
      }
      // Geometry and offsets are taken over; the other fields keep their values, and the copy back
      // tells the caller what is in force.
      d.var.xres = v.xres;
      d.var.yres = v.yres;
      d.var.xres_virtual = v.xres_virtual;
      d.var.yres_virtual = v.yres_virtual;
      d.var.xoffset = v.xoffset;
      d.var.yoffset = v.yoffset;
      d.fix.line_length = v.xres_virtual * 2;
      std::memcpy(arg, &d.var, sizeof(d.var));
      HOST_FB_vWriteState(d);
      return 0;
    }
    case FBIOPAN_DISPLAY: {
      fb_var_screeninfo v;
      std::memcpy(&v, arg, sizeof(v));
      // Summed in 64 bits so that a huge offset cannot wrap round and pass.
      if (static_cast<U64>(v.xoffset) + d.var.xres > d.var.xres_virtual ||
          static_cast<U64>(v.yoffset) + d.var.yres > d.var.yres_virtual) {
        return HOST_FB_nFail(EINVAL);
      }
      d.var.xoffset = v.xoffset;
      d.var.yoffset = v.yoffset;
      s_panCount++;
      HOST_FB_vWriteState(d);
      return 0;
    }
    case OMAPFB_WAITFORVSYNC:
      // Released before the sleep so that other threads' ioctls go on meanwhile. The record d must
      // not be used after this.
      lock.unlock();
      HOST_FB_vWaitVsync();
      return 0;
    case OMAPFB_GET_COLOR_KEY:
      std::memcpy(arg, &d.key, sizeof(d.key));
      return 0;
    case OMAPFB_SET_COLOR_KEY: {
      omapfb_color_key k;
      std::memcpy(&k, arg, sizeof(k));
      if (k.key_type > OMAPFB_COLOR_KEY_VID_SRC) {
        return HOST_FB_nFail(EINVAL);
      }
      d.key = k;
      HOST_FB_vWriteState(d);
      return 0;
    }
    default:
      return HOST_FB_nFail(ENOTTY);
  }
}

U32 HOST_FB_u32PanCount() { return s_panCount; }
U32 HOST_FB_u32VsyncCount() { return s_vsyncCount; }
