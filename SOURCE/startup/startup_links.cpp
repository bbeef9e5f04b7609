// Weak defaults of the start-up task's neighbours (see startup_links.h): just
// enough for the start-up screens to show and the unit to start without them.
#include "startup_links.h"

#include <sys/stat.h>

#include <string>

#include "graphics/g_box.h"
#include "LSVC/l_options.h"
#include "LSVC/l_path.h"

#define STARTUP_WEAK __attribute__((weak))

// The system status view until its own module is built: an empty page.
STARTUP_WEAK void T_STARTUP_vDrawSelfTestView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  POINT origin{0, 0};
  G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[32], &origin, static_cast<U32>(pBitmap->pixels_wide),
                    static_cast<U32>(pBitmap->pixels_high));
}

// Without the IP address editor no key is taken by it.
STARTUP_WEAK BOOLEAN T_STARTUP_EDIT_bHandleConfKeys(const GENERIC_MESSAGE *) { return FALSE; }
STARTUP_WEAK BOOLEAN T_STARTUP_EDIT_bHandleKeys(const GENERIC_MESSAGE *) { return FALSE; }
STARTUP_WEAK void T_STARTUP_EDIT_vResetState(void) {}

// Without the sonar engine: no transducer with "fake_transducer", else one is
// taken as connected when the board has the sonar transceiver.
STARTUP_WEAK BOOLEAN S_DETECT_bTransducerConnected(void) {
  if (opt_fake_transducer) return FALSE;
  struct stat st;
  return stat(L_PATH_Board("/dev/sonar0").c_str(), &st) == 0 ? TRUE : FALSE;
}

STARTUP_WEAK MOVINAND_STATE U_MOVINAND_eGetMovinandState(U32 /*u32DeviceId*/) { return MOVINAND_STATE_BLANK; }

STARTUP_WEAK const char *U_MOVINAND_pcGetMovinandStateText(MOVINAND_STATE eState) {
  switch (eState) {
    case MOVINAND_STATE_INCOMPLETE:
      return "MoviNAND Incomplete";
    case MOVINAND_STATE_GRIDUM:
      return "Gridum Complete";
    case MOVINAND_STATE_NVB:
      return "NVB Complete";
    case MOVINAND_STATE_BATHYVEIL:
      return "Bathyveil Complete";
    default:
      return "MoviNAND Blank";
  }
}

// Croatian (15) and Russian (16) use the second font set, every other language the standard one.
STARTUP_WEAK void U_FONTS_vSelectFontSet(U32 nLang) {
  const bool bSecondSet = nLang == 15 || nLang == 16;
  std_11x14_font_def_ptr = bSecondSet ? &velmar_11x14_Cro_Rus_font_def : &velmar_11x14_font_def;
  std_16x17_font_def_ptr = bSecondSet ? &velmar_16x17_Cro_Rus_font_def : &velmar_16x17_font_def;
}
