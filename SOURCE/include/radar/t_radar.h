// The radar's calls that other modules make: which views are its own, the
// split position, its readout boxes and tuning; and the titles of its
// sub-menus that the menu task recognises by address.
#pragma once

#include "database/h_database.h"
#include "graphics/g_bitmap.h"
#include "layer_id.h"
#include "types.h"
#include "view/u_view.h"

// -3 for either argument means the current view or side.
BOOLEAN T_RADAR_bIsMyRadarView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
BOOLEAN T_RADAR_bIsMyRadarInfoView(LAYER_ID eView);
BOOLEAN T_RADAR_bIsMyRadarSplitView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
// The navigation task tells the radar once AIS data is available.
void T_RADAR_vSetAisConnected(BOOLEAN bConnected);
// With the cursor on and a radar pane current, the radar view recomputes its
// cursor from the cursor items.
void T_RADAR_vUpdateCursorPosition(void);
S32 T_RADAR_s32CalculateSplitPosition(S32 s32ViewWidth, S32 s32PositionPercent);
S32 T_RADAR_vDrawReadoutInfoBox(BITMAP *pBitmap, S32 x, S32 y);
void T_RADAR_vSetReadoutBoxDrawing(void);
void T_RADAR_vHandleManualTune(void);
BOOLEAN T_RADAR_bHandleTune(void);

// Transmission switches of the radar task: start writes 'CRXM' 1, stop
// clears 'CRXM' and 'CRXT', timed writes 'CRXT' 1 (priority 2). The standby
// and simulation banners are loaded (blinking) or removed.
void T_RADAR_vToggleStartTransmission(void);
void T_RADAR_vToggleStopTransmission(void);
void T_RADAR_vToggleTimedTransmission(void);
void T_RADAR_vLoadStandbyMessageLayer(BOOLEAN bShow);
void T_RADAR_vLoadSimMessageLayer(BOOLEAN bShow);

// The sub-menus the menu task checks before opening them.
extern const char *Installation[NUMBER_OF_LANGUAGES];
extern const char *Trigger_Delays[NUMBER_OF_LANGUAGES];
extern const char *Manual_Tune[NUMBER_OF_LANGUAGES];
extern const char *Tune[NUMBER_OF_LANGUAGES];

// Entries in the task table: the radar task, its data task, the radar-master server and the client.
void T_RADAR_vMain(void);
void T_RADAR_DATA_vMain(void);
void T_RADAR_SERVER_vMain(void);
void T_RADAR_CLIENT_vMain(void);
