// The internal map storage while the card task is not built: blank.
#include "card/u_movinand.h"

MOVINAND_STATE U_MOVINAND_eGetMovinandState(U32 /*u32DeviceId*/) { return MOVINAND_STATE_BLANK; }

const char *U_MOVINAND_pcGetMovinandStateText(MOVINAND_STATE eState) {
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

BOOLEAN U_MOVINAND_bUpdateMoviNAND(int /*numID*/) { return FALSE; }
