// The data-store ids that more than one module names, each once. An id that
// only one module uses stays beside that module's sources.
#pragma once

#include "types.h"

// Task mailboxes, published by their tasks.
constexpr FOURCHARID TKBD = FCID("TKBD");  // keyboard task
constexpr FOURCHARID TTON = FCID("TTON");  // tone task
constexpr FOURCHARID TMMC = FCID("TMMC");  // storage card task

// The state of the unit and of its screen.
constexpr FOURCHARID CCST = FCID("CCST");  // system state (SYSTEM_STATE)
constexpr FOURCHARID CVEW = FCID("CVEW");  // the view on screen (LAYER_ID)
constexpr FOURCHARID CVAS = FCID("CVAS");  // the active side of a split view
constexpr FOURCHARID CMNU = FCID("CMNU");  // the open menu, 0 = none
constexpr FOURCHARID CBAK = FCID("CBAK");  // backlight level, 0 to 10
constexpr FOURCHARID CREV = FCID("CREV");  // hardware revision bits
constexpr FOURCHARID CKCK = FCID("CKCK");  // key clicks on
constexpr FOURCHARID SNID = FCID("SNID");  // NMEA 2000 data available
constexpr FOURCHARID CDSM = FCID("CDSM");  // the demonstration shows its own messages
constexpr FOURCHARID CSRE = FCID("CSRE");  // a sonar recording is wanted
constexpr FOURCHARID CPSP = FCID("CPSP");  // the playback mode (PLAYBACK_MODE_TYPE)
constexpr FOURCHARID CRST = FCID("CRST");  // start time of the recording played back

// Settings.
constexpr FOURCHARID SLNG = FCID("SLNG");  // language
constexpr FOURCHARID SMDL = FCID("SMDL");  // model
constexpr FOURCHARID SPAL = FCID("SPAL");  // colour palette
constexpr FOURCHARID SSEN = FCID("SSEN");  // sonar enabled
constexpr FOURCHARID SLAY = FCID("SLAY");  // chart layer rows shown (a bit per row)

// Sonar.
constexpr FOURCHARID ENPM = FCID("ENPM");  // sonar types taken from the network
