// The 3-D chart task's calls beneath the chart: the read of the graphics
// plane as it stands and the imagery toolkit's set-up.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>

#include "chart3d/t_chart_3d.h"
#include "imagery/iit_toolkit.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_path.h"
#include "LSVC/l_utils.h"

namespace {

constexpr size_t kScreenBytes = 800 * 480 * 2;

constexpr S32 kLoadBufferBytes = 3 * 1024 * 1024;
constexpr S32 kTileSizes[3] = {256, 128, 64};
constexpr S32 kTileCounts[3] = {64, 128, 256};
alignas(16) U8 s_aLoadBuffer[kLoadBufferBytes];
alignas(16) U8 s_aCache256[IIT_CACHE_STORAGE(256, 64)];
alignas(16) U8 s_aCache128[IIT_CACHE_STORAGE(128, 128)];
alignas(16) U8 s_aCache64[IIT_CACHE_STORAGE(64, 256)];

}  // namespace

void T_CHART_3D_vDumpActiveDisplayBuffer(U8 *pu32Buffer) {
  const int fd = open(L_PATH_Board("/dev/fb0").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return;
  }
  size_t done = 0;
  while (done < kScreenBytes) {
    const ssize_t n = read(fd, pu32Buffer + done, kScreenBytes - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    done += static_cast<size_t>(n);
  }
  close(fd);
}

void T_CHART_3D_vInitImageToolkit(void) {
  void *const storages[3] = {s_aCache256, s_aCache128, s_aCache64};
  L_MUTEX_HOLD lock(RES_IMAGERY);
  if (iitInitToolkit(s_aLoadBuffer, kLoadBufferBytes, 3, kTileSizes, kTileCounts, storages) != 0) {
    log_me("3-D chart: the imagery toolkit was not set up, no photos are drawn");
  }
}
