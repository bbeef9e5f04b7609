// The dialog tests' surfaces are the shared test surfaces; this name stays for
// the tests of other areas that reach them through tests/dialog/support.
#pragma once

#include "../../support/test_surface.h"
