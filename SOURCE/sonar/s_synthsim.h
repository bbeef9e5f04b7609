// The sonar simulator: while the transceiver only listens, the ping cycles
// hand it each descriptor to fill from a replayed echo stream.
#pragma once

#include "sonar/s_sonar.h"

// Fills the descriptor from the next replayed echo (its beam, transmit
// settings, sample period and samples) and returns 0.0; a descriptor it
// cannot fill keeps its Beam.
float S_SYNTHSIM_fSynthesizeReturn(PING_DESCRIPTOR *pPing);
// Closes the replay files; the next call opens them again from the start.
void S_SYNTHSIM_vClose(void);
