// The unit texts: one table of 22 texts (one per language, see
// NUMBER_OF_LANGUAGES) per unit. Each table is a distinct object, because a
// text is identified by the address of its table. The names are those the
// rest of the program uses; the namespace keeps one-letter names such as m
// and V out of everybody's way.
#pragma once

#include "database/h_database.h"

namespace UNIT_TEXT {

typedef const char *const TEXT_TABLE[NUMBER_OF_LANGUAGES];

extern TEXT_TABLE NoText;  // the empty text in every language
extern TEXT_TABLE sm;
extern TEXT_TABLE km;
extern TEXT_TABLE kts_LC;
extern TEXT_TABLE mph_LC;
extern TEXT_TABLE kph_LC;
extern TEXT_TABLE m;
extern TEXT_TABLE ft;
extern TEXT_TABLE fthm;
extern TEXT_TABLE seconds;
extern TEXT_TABLE InHg;
extern TEXT_TABLE mmHg;
extern TEXT_TABLE mb;
extern TEXT_TABLE hPa;
extern TEXT_TABLE Volume_Gallons;
extern TEXT_TABLE Volume_UK_Gallons;
extern TEXT_TABLE Volume_Liters;
extern TEXT_TABLE V;
extern TEXT_TABLE Degrees_C;
extern TEXT_TABLE Degrees_F;
extern TEXT_TABLE Degrees_T;
extern TEXT_TABLE Degrees_M;
extern TEXT_TABLE nm;
extern TEXT_TABLE Degrees;
extern TEXT_TABLE PSI;
extern TEXT_TABLE Mid_kpa;

}  // namespace UNIT_TEXT
