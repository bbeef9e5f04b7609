// Command-line options of the unit. main() writes them before any task exists;
// afterwards they are only read, so no lock guards them.
#pragma once

#include "types.h"

constexpr int OPTIONS_TASK_COUNT = 69;  // task n is flag n-1

extern BOOLEAN task_disabled[OPTIONS_TASK_COUNT];  // task n not started when flag n-1 is set
extern U64 quit_seconds;                           // ms since program start from which the next log line quits; 0 = off
extern U32 debug_seconds;                          // watchdog: seconds of log silence that end the process; 0 = off
extern U64 opt_sleeper;                            // us the simulated sonar waits before each return
extern U32 opt_fakekey;                            // key index 0..15 pressed over and over; 0xFFFFFFFF = off
extern BOOLEAN opt_fake_transducer;
extern BOOLEAN opt_nolog;
extern BOOLEAN opt_noadc;
extern BOOLEAN opt_fsync;
extern BOOLEAN opt_nodisclaimer;
extern BOOLEAN opt_notone;

// The unit's model, printed in the first log line.
extern const char model_string[8];

constexpr U32 OPTIONS_FAKEKEY_OFF = 0xFFFFFFFFu;

// Outcome of reading the command line. On failure *ppcFormat is the bail-out
// text ("invalid argument %s" or "specifier required for argument %s") and
// *ppcWord the word it names.
BOOLEAN L_OPTIONS_bParse(int argc, char *argv[], const char **ppcFormat, const char **ppcWord);
