// The unit texts, in the program's 8-bit text coding (0xBA is the degree
// mark). A language without a word of its own shows the English text.
#include "database/h_database_text.h"

// The same text for all 22 languages.
#define ALL_LANGUAGES(t) \
  { t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t }
#define DEGREE "\xBA"

namespace UNIT_TEXT {

TEXT_TABLE NoText = ALL_LANGUAGES("");
TEXT_TABLE sm = ALL_LANGUAGES("sm");
TEXT_TABLE km = ALL_LANGUAGES("km");
// Danish says "knob".
TEXT_TABLE kts_LC = {"kts", "knob", "kts", "kts", "kts", "kts", "kts", "kts", "kts", "kts", "kts",
                     "kts", "kts",  "kts", "kts", "kts", "kts", "kts", "kts", "kts", "kts", "kts"};
TEXT_TABLE mph_LC = ALL_LANGUAGES("mph");
TEXT_TABLE kph_LC = ALL_LANGUAGES("kph");
TEXT_TABLE m = ALL_LANGUAGES("m");
// German says "Fuss" with the sharp s (0xDF).
TEXT_TABLE ft = {"ft", "ft", "ft", "ft", "ft", "Fu\xDF", "ft", "ft", "ft", "ft", "ft",
                 "ft", "ft", "ft", "ft", "ft", "ft",     "ft", "ft", "ft", "ft", "ft"};
// Spanish says "brazas".
TEXT_TABLE fthm = {"fthm", "fthm",   "fthm", "fthm", "fthm", "fthm", "fthm", "fthm", "fthm", "fthm", "fthm",
                   "fthm", "brazas", "fthm", "fthm", "fthm", "fthm", "fthm", "fthm", "fthm", "fthm", "fthm"};
TEXT_TABLE seconds = ALL_LANGUAGES("seconds");
TEXT_TABLE InHg = ALL_LANGUAGES("In.Hg");
TEXT_TABLE mmHg = ALL_LANGUAGES("mmHg");
TEXT_TABLE mb = ALL_LANGUAGES("mb");
TEXT_TABLE hPa = ALL_LANGUAGES("hPa");
TEXT_TABLE Volume_Gallons = ALL_LANGUAGES("U.S. Gallons");
TEXT_TABLE Volume_UK_Gallons = ALL_LANGUAGES("UK Gallons");
TEXT_TABLE Volume_Liters = ALL_LANGUAGES("Liters");
TEXT_TABLE V = ALL_LANGUAGES("V");
TEXT_TABLE Degrees_C = ALL_LANGUAGES(DEGREE "C");
TEXT_TABLE Degrees_F = ALL_LANGUAGES(DEGREE "F");
TEXT_TABLE Degrees_T = ALL_LANGUAGES(DEGREE "t");
TEXT_TABLE Degrees_M = ALL_LANGUAGES(DEGREE "m");
TEXT_TABLE nm = ALL_LANGUAGES("nm");
TEXT_TABLE Degrees = ALL_LANGUAGES(DEGREE);
TEXT_TABLE PSI = ALL_LANGUAGES("PSI");
TEXT_TABLE Mid_kpa = ALL_LANGUAGES("kpa");

}  // namespace UNIT_TEXT
