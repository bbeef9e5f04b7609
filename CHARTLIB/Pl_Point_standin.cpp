// The point drawer (symbols, spot soundings, lights and navaids) while it is
// not built: a point layer is handled without drawing anything.
#include "CHARTLIB/plt_pres.h"

ERRORCODE pltr_DrawPointLayer(PLTK_WINDOWINFO* /*wl*/, PLT_CONSTDBASE* /*settings*/, MAPCONTEXT2* /*map*/,
                              RESOURCECONTEXT2* /*resources*/, LAYERCONTEXT2* /*layer*/) {
  return CH2_OK;
}
