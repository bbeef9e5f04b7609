// Screen capture and image review while they are not built: without the card
// task's image loader no picture can be loaded, so no bitmap is taken and
// nothing is asked for.
#include "LSVC/l_utils.h"
#include "view/t_view.h"

BOOLEAN T_VIEW_bRequestSnapshotImage(BITMAP **ppBitmap, const char *sName, SEMA /*sema*/) {
  log_me("demo: no image loader for %s", sName);
  (void)ppBitmap;
  return FALSE;
}
