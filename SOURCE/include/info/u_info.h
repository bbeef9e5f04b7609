// The info-box client: a task with a new reading (a newly detected sensor,
// say) puts the reading's data-store id into one of the five data boxes of the
// sonar views ('SIS1' to 'SIS5'), which the info task draws.
#pragma once

#include "types.h"

// Number of data boxes and of requests the client records.
constexpr U32 U_INFO_NUM_BOXES = 5;

// TRUE when fcidItemToBeDisplayed is shown in a box afterwards (already, or
// written into the first empty box from u32Desired_window (1..5) on, wrapping
// round). FALSE for a full set of boxes, a box number outside 1..5 or once
// five requests have been recorded.
BOOLEAN U_INFO_bDisplayInInfoBox(FOURCHARID fcidItemToBeDisplayed, U32 u32Desired_window);
// Places every recorded request again by the same rule.
void U_INFO_vReinitializeInfoBoxes(void);
// Forgets the recorded requests, as at program start.
void U_INFO_vResetRequests(void);
