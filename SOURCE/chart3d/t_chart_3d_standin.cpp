// The 3-D chart task while it is not built: the graphics plane is read as it
// stands, there are no display updates to freeze and no view to draw over.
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

// No 3-D view is ever drawn: nothing lies inside one.
BOOLEAN T_CHART_3D_bIn3DView(POINT * /*pptOffset*/, U32 /*u32Mask*/, struct tag_NAV_VIEW_INFO * /*pNVI*/) {
  return FALSE;
}
void T_CHART_3D_vProjectPoint(POINT * /*ppt*/, S32 /*nAltitude*/, POINT * /*pptOffsetCenterMM*/,
                              POINT * /*pptDataOrigin*/, void * /*pDisplay*/) {}
BOOLEAN T_CHART_3D_bClipLineTo3DView(POINT * /*ppt0*/, POINT * /*ppt1*/, GP_ROTCONTEXT * /*pRotContext*/,
                                     struct tag_NAV_VIEW_INFO * /*pNVI*/) {
  return FALSE;
}

// Its task: nothing to run yet, so it ends at once.
void T_CHART_3D_vMain(void) { L_TASK_Terminate(0); }
