// The 3-D chart task while it is not built: the graphics plane is read as it
// stands, and there are no display updates to freeze.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>

#include "chart3d/t_chart_3d.h"
#include "LSVC/l_path.h"
#include "LSVC/l_task.h"

namespace {

constexpr size_t kScreenBytes = 800 * 480 * 2;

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

void T_CHART_3D_vToggleDisplayUpdateFreeze(BOOLEAN /*bFreeze*/) {}

// Its task: nothing to run yet, so it ends at once.
void T_CHART_3D_vMain(void) { L_TASK_Terminate(0); }
