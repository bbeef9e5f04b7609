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
#include "runtime/u_store.h"

namespace {

constexpr size_t kScreenBytes = 800 * 480 * 2;

constexpr S32 kLoadBufferBytes = 3 * 1024 * 1024;
constexpr S32 kTileSizes[3] = {256, 128, 64};
constexpr S32 kTileCounts[3] = {64, 128, 256};
using LOAD_BUFFER = U8[kLoadBufferBytes];
using CACHE_256 = U8[IIT_CACHE_STORAGE(256, 64)];
using CACHE_128 = U8[IIT_CACHE_STORAGE(128, 128)];
using CACHE_64 = U8[IIT_CACHE_STORAGE(64, 256)];

// The toolkit's 18 MB are mapped at its first set-up (page-aligned, zeroed).
// Each cache's storage starts with its entries, which link to one another
// and to the cache's heads: the leak checker scans those, not the tile
// images after them nor the load buffer, which hold pixels only.
struct TOOLKIT_STORES {
  U8 *pu8Load;
  void *apvCaches[3];
};
U_STORE_SCANNED_PART s_scannedEntries[3];

const TOOLKIT_STORES &stores() {
  static const TOOLKIT_STORES s = [] {
    const TOOLKIT_STORES m = {*U_STORE_pMap<LOAD_BUFFER>("the imagery load buffer"),
                              {*U_STORE_pMap<CACHE_256>("the 256-pixel tile cache"),
                               *U_STORE_pMap<CACHE_128>("the 128-pixel tile cache"),
                               *U_STORE_pMap<CACHE_64>("the 64-pixel tile cache")}};
    for (int i = 0; i < 3; ++i) {
      s_scannedEntries[i].vSet(m.apvCaches[i], sizeof(Tile) * static_cast<size_t>(kTileCounts[i]));
    }
    return m;
  }();
  return s;
}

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
  const TOOLKIT_STORES &s = stores();
  L_MUTEX_HOLD lock(RES_IMAGERY);
  if (iitInitToolkit(s.pu8Load, kLoadBufferBytes, 3, kTileSizes, kTileCounts, s.apvCaches) != 0) {
    log_me("3-D chart: the imagery toolkit was not set up, no photos are drawn");
  }
}
