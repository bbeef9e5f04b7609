// Small helpers the sensor tasks share.
#pragma once

#include "LSVC/l_svc.h"
#include "types.h"

namespace sensors {

// A fatal error of a sensor task: logged and the unit reset.
void vFatal(const char *pcText);
// The text of a 22-language table in the current language.
const char *pcText(const char *const *table);
// The mailbox a task published under its 'T' id; false while it has none.
bool bMailbox(FOURCHARID id, MBOX *pMbox);

}  // namespace sensors
