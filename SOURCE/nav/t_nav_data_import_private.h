// What the tests of the card import look at: the closing note of the last
// merge and the items flagged for the linked unit.
#pragma once

#include <string>

#include "types.h"

namespace navimport {
extern std::string s_sLastNote;
extern U16 s_u16LastBulkWaypoints;
extern U16 s_u16LastBulkRoutes;
}  // namespace navimport
