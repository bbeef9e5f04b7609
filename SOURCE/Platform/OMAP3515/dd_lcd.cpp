// The display driver: page states of the overlay, the page flip, TV out and the
// screen dump.
#include "Platform/dd_lcd.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/fb.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "Platform/dd_fbio.h"
#include "chart3d/t_chart_3d.h"
#include "LSVC/l_path.h"
#include "LSVC/l_utils.h"

namespace {

// Hands out the overlay's pages to drawing code and puts finished ones on the screen. A page goes
// from idle to allocated when it is fetched, to on display when it is shown, and back to idle when
// another page replaces it or it is freed. DD_LCD_vInit must succeed first, because the ready flag
// gates the page functions. Each display call also merges the picture into the TV plane when TV
// out is on, and reaps at most one adopted child process. Page states have no lock of their own;
// only the child list has one.
constexpr U32 kScreenBytes = sizeof(SCREEN_BUFFER);
// Two bytes per pixel: loops and blits over U16 pixels count with this, copies and mappings with
// kScreenBytes.
constexpr S32 kScreenPixels = kScreenBytes / 2;
constexpr U16 kChromaKey = OMAPFB_CHROMA_KEY;
// The TV encoder needs a few frames after switching on before it takes pictures.
constexpr U32 kTvSettleFrames = 15;
constexpr const char *kTvDetectPath = "/sys/devices/platform/omapdss/display2/venc_tv_detect";

omapfb_osal_surface_t g_lcdSurface;
// The index is the page number used throughout; DD_LCD_vDisplayScreen retires the shown page
// before it marks another.
DISPLAY_BUF g_displayBuffers[OSAL_PAGES];
std::atomic<bool> s_bReady{false};
std::atomic<bool> tv_is_on{false};
// TV out: the encoder's plane and the graphics plane, mapped on first use.
U16 *s_pTvPlane = nullptr;
U16 *s_pGraphicsPlane = nullptr;
U32 s_u32TvFrames = 0;  // frames shown with TV out on, never reset

std::mutex s_childMutex;
std::vector<pid_t> s_children;

// Gives -1 when no page is shown, as after DD_LCD_vInit and before the first flip.
int DD_LCD_nOnDisplay() {
  for (int k = 0; k < OSAL_PAGES; ++k) {
    if (g_displayBuffers[k].bufferStatus == BUFFER_IS_ON_DISPLAY) {
      return k;
    }
  }
  return -1;
}

// Only a page's start address matches. A pointer into the middle of a page gives -1, and
// DD_LCD_vDisplayScreen then treats it as a task's own picture.
int DD_LCD_nPageOf(const void *pBuffer) {
  for (int k = 0; k < OSAL_PAGES; ++k) {
    if (g_displayBuffers[k].buf.buffer == pBuffer) {
      return k;
    }
  }
  return -1;
}

U16 *DD_LCD_pu16MapPlane(const char *pcDevice) {
  const int fd = DD_FBIO_nOpen(pcDevice, O_RDWR);
  if (fd < 0) {
    log_me("TV out: cannot open %s (%s), a frame buffer of %u bytes", pcDevice, strerror(errno), kScreenBytes);
    return nullptr;
  }
  // A mapping past the end of the device's memory (or of a file standing in
  // for it) faults at the first pixel written there.
  fb_fix_screeninfo fix{};
  if (DD_FBIO_nIoctl(fd, FBIOGET_FSCREENINFO, &fix) != 0 || fix.smem_len < kScreenBytes) {
    log_me("TV out: %s holds %u bytes, a frame needs %u; not mapped", pcDevice, static_cast<unsigned>(fix.smem_len),
           kScreenBytes);
    DD_FBIO_nClose(fd);
    return nullptr;
  }
  void *p = mmap(nullptr, kScreenBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  // Saved before the close below, which may overwrite errno.
  const int error = errno;
  // The mapping outlives the descriptor.
  DD_FBIO_nClose(fd);
  if (p == MAP_FAILED) {
    log_me("TV out: cannot map %s: %s", pcDevice, strerror(error));
    return nullptr;
  }
  return static_cast<U16 *>(p);
}

// Maps both planes once; when either cannot be mapped TV out is switched off
// rather than merging into memory that is not there.
bool DD_LCD_bMapTvPlanes() {
  if (s_pTvPlane != nullptr && s_pGraphicsPlane != nullptr) {
    return true;
  }
  // A plane mapped by an earlier call is kept, so a retry maps only the missing one.
  if (s_pTvPlane == nullptr) {
    s_pTvPlane = DD_LCD_pu16MapPlane("/dev/fb2");
  }
  if (s_pGraphicsPlane == nullptr) {
    s_pGraphicsPlane = DD_LCD_pu16MapPlane("/dev/fb0");
  }
  if (s_pTvPlane == nullptr || s_pGraphicsPlane == nullptr) {
    log_me("TV out switched off: the TV or graphics plane is not available");
    // Stays off until DD_LCD_vChangeVideoMode selects a TV mode again, so a missing plane is not
    // retried and logged on every frame.
    tv_is_on = false;
    return false;
  }
  return true;
}

void DD_LCD_vTvOut() {
  if (!tv_is_on || !DD_LCD_bMapTvPlanes()) {
    return;
  }
  // The first 15 calls to get here return; the 16th is the first to merge.
  if (++s_u32TvFrames <= kTvSettleFrames) {
    return;
  }
  const int nPage = DD_LCD_nOnDisplay();
  // The blit reads a full screen from the page, so a smaller page would be read past its end.
  if (nPage < 0 || g_lcdSurface.s.displaySize < static_cast<int>(kScreenBytes)) {
    return;
  }
  Neon_ChromaBlit16(s_pTvPlane, s_pGraphicsPlane, static_cast<const U16 *>(g_displayBuffers[nPage].buf.buffer),
                    kScreenPixels - 1, kChromaKey);
}

// Reaps one finished child of those this driver started; other children of the
// program belong to whoever waits for them.
void DD_LCD_vReapChild() {
  std::lock_guard<std::mutex> lock(s_childMutex);
  for (auto it = s_children.begin(); it != s_children.end(); ++it) {
    int status = 0;
    // WNOHANG keeps the display path from blocking: a child still running gives 0 and stays
    // listed. ECHILD means there is nothing left to wait for, so that entry is dropped too.
    const pid_t result = waitpid(*it, &status, WNOHANG);
    if (result == *it || (result < 0 && errno == ECHILD)) {
      s_children.erase(it);
      // The erase invalidates the iterator, so the loop must end here; further finished children
      // wait for later calls.
      return;
    }
  }
}

}  // namespace

void DD_LCD_vInit() {
  if (omapfb_open(&g_lcdSurface) < 0) {
    // A failed open can still leave a descriptor behind; it is closed only if there is one.
    if (g_lcdSurface.s.fd >= 0) {
      omapfb_close(&g_lcdSurface);
    }
    return;
  }
  if (omapfb_start(&g_lcdSurface) < 0) {
    omapfb_close(&g_lcdSurface);
    return;
  }
  omapfb_set_chromakey(&g_lcdSurface, OMAPFB_CHROMA_KEY);
  for (auto &page : g_displayBuffers) {
    page.bufferStatus = BUFFER_IS_IDLE;
    omapfb_getpbuff(&g_lcdSurface, &page.buf);
  }
  // Set last, so that no page function works on a table that is only partly filled.
  s_bReady = true;
}

// Takes the first idle page and marks it allocated. The result is null before set-up or when no
// page is idle, so callers must check it, and give the page back by showing or freeing it.
U32 *DD_LCD_pu32GetDisplayBuffer() {
  if (!s_bReady) {
    return nullptr;
  }
  for (auto &page : g_displayBuffers) {
    if (page.bufferStatus == BUFFER_IS_IDLE) {
      page.bufferStatus = BUFFER_IS_ALLOCATED;
      return static_cast<U32 *>(page.buf.buffer);
    }
  }
  return nullptr;
}

void DD_LCD_vFreeDisplayBuffer(U32 *pu32Buffer) {
  if (!s_bReady || pu32Buffer == nullptr) {
    return;
  }
  const int nPage = DD_LCD_nPageOf(pu32Buffer);
  if (nPage >= 0) {
    g_displayBuffers[nPage].bufferStatus = BUFFER_IS_IDLE;
  }
}

U32 *DD_LCD_pu32GetFrameBufferPointer() {
  if (!s_bReady) {
    return nullptr;
  }
  const int nPage = DD_LCD_nOnDisplay();
  return nPage < 0 ? nullptr : static_cast<U32 *>(g_displayBuffers[nPage].buf.buffer);
}

// One of the driver's pages is flipped to; any other buffer is copied into the page on display, or
// dropped if none is. With page 0 shown and page 1 passed in, 0 becomes idle, 1 is marked on
// display and then handed to the driver. Passing the shown page again causes no flip.
void DD_LCD_vDisplayScreen(U32 *pu32ScreenBuffer) {
  if (s_bReady && pu32ScreenBuffer != nullptr) {
    const int nPage = DD_LCD_nPageOf(pu32ScreenBuffer);
    const int nShown = DD_LCD_nOnDisplay();
    if (nPage >= 0) {
      if (nPage != nShown) {
        if (nShown >= 0) {
          g_displayBuffers[nShown].bufferStatus = BUFFER_IS_IDLE;
        }
        g_displayBuffers[nPage].bufferStatus = BUFFER_IS_ON_DISPLAY;
        omapfb_putpbuff(&g_lcdSurface, &g_displayBuffers[nPage].buf);
      }
    } else if (nShown >= 0) {
      // A task's own picture is one screen: never copy more than that, whatever
      // the page size the driver reports.
      const U32 u32Bytes = std::min<U32>(static_cast<U32>(g_lcdSurface.s.displaySize), kScreenBytes);
      DD_UTIL_FastMemcpyProxy(g_displayBuffers[nShown].buf.buffer, pu32ScreenBuffer, u32Bytes);
    }
    DD_LCD_vTvOut();
  }
  // Outside the ready check, so children are reaped even when the display never came up.
  DD_LCD_vReapChild();
}

void DD_LCD_vCLS() {
  if (!s_bReady) {
    return;
  }
  for (auto &page : g_displayBuffers) {
    // Halving and doubling rounds an odd size down to whole 16-bit pixels: 7 bytes would clear 6.
    // Every page is cleared, whatever its state.
    std::memset(page.buf.buffer, 0, static_cast<size_t>(g_lcdSurface.s.displaySize / 2) * 2);
  }
  DD_LCD_vDisplayScreen(static_cast<U32 *>(g_displayBuffers[0].buf.buffer));
}

// The buffer must hold a full screen. The overlay is laid over what the chart dump left there:
// pixels of the chroma key colour are skipped, so the chart shows through them.
void DD_LCD_vScreenDump(U32 *pu32Buffer) {
  T_CHART_3D_vDumpActiveDisplayBuffer(reinterpret_cast<U8 *>(pu32Buffer));
  const U32 *pu32Page = DD_LCD_pu32GetFrameBufferPointer();
  if (pu32Page == nullptr || g_lcdSurface.s.displaySize < static_cast<int>(kScreenBytes)) {
    return;
  }
  const U16 *src = reinterpret_cast<const U16 *>(pu32Page);
  U16 *dst = reinterpret_cast<U16 *>(pu32Buffer);
  for (S32 i = 0; i < kScreenPixels; ++i) {
    if (src[i] != kChromaKey) {
      dst[i] = src[i];
    }
  }
}

void DD_LCD_vChangeVideoMode(VIDEO_MODE eMode) {
  const char *pcCommand = nullptr;
  // Assumed on for all TV modes; the default case takes it back. A failing command is only logged
  // and leaves the flag as set here.
  tv_is_on = true;
  switch (eMode) {
    case M_VIDEO_MODE_NTSC:
      pcCommand = "omap_dss2_venc.sh on ntsc";
      break;
    case M_VIDEO_MODE_NTSC_J:
      pcCommand = "omap_dss2_venc.sh on ntsc-j";
      break;
    case M_VIDEO_MODE_PAL:
    case M_VIDEO_MODE_PAL_N:
      pcCommand = "omap_dss2_venc.sh on pal";
      break;
    case M_VIDEO_MODE_PAL_M:
      pcCommand = "omap_dss2_venc.sh on pal-m";
      break;
    default:
      pcCommand = "omap_dss2_venc.sh off";
      tv_is_on = false;
      break;
  }
  const int nResult = L_UTILS_nRunCommand(pcCommand);
  if (nResult != 0) {
    log_me("TV out: \"%s\" failed (%d)", pcCommand, nResult);
  }
}

// Only a first character of '1' counts as connected; an open failure, an empty read or any other
// character gives FALSE.
BOOLEAN DD_LCD_bCheckVideoOutPort() {
  const int fd = open(L_PATH_Board(kTvDetectPath).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return FALSE;
  }
  char c = 0;
  const ssize_t n = read(fd, &c, 1);
  close(fd);
  return (n == 1 && c == '1') ? TRUE : FALSE;
}

void DD_LCD_vSetupPins() {}
void DD_LCD_vDisplayPowerOff() {}
void DD_LCD_vDisplayPowerOn() {}
void DD_LCD_vLCDPowerOff() {}
void DD_LCD_vLCDPowerOn() {}
void DD_LCD_vEnable() {}
void DD_LCD_vDisable() {}
void DD_LCD_vDisplayOff() {}
void DD_LCD_vDisplayOn() {}
void DD_LCD_vSetVCom(float /*fDutyCycle*/) {}

// A page number out of range also reads as idle, so the result does not prove that the page
// exists.
DISPLAY_BUFFER_STATUS DD_LCD_eBufferStatus(int nPage) {
  if (nPage < 0 || nPage >= OSAL_PAGES) {
    return BUFFER_IS_IDLE;
  }
  return g_displayBuffers[nPage].bufferStatus;
}

void DD_LCD_vAdoptChild(pid_t pid) {
  // To waitpid, zero and negative values mean a process group or any child, which would reap
  // children that are not this driver's.
  if (pid > 0) {
    std::lock_guard<std::mutex> lock(s_childMutex);
    s_children.push_back(pid);
  }
}

// As with memcpy, the two areas must not overlap.
void DD_UTIL_FastMemcpyProxy(void *dest, const void *src, U32 n) { std::memcpy(dest, src, n); }

void DD_UTIL_MemcpyProxy(void *dest, const void *src, U32 n, const char * /*pcFile*/, int /*nLine*/) {
  std::memcpy(dest, src, n);
}

void DD_UTIL_MemsetProxy(void *dest, int value, U32 n, const char * /*pcFile*/, int /*nLine*/) {
  std::memset(dest, value, n);
}
