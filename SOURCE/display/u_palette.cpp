// The palette hooks (see display/u_palette.h): nothing to change, no menu item.
#include "display/u_palette.h"

void U_PALETTE_vChangePalette(U32 /*u32Palette*/) {}
void U_PALETTE_vRegisterMenuItem(void) {}
