// The navigation dialogs' and information pages' calls that other modules
// make: the navigation notes, the navigation info boxes and their active
// destination text.
#pragma once

#include "database/h_database.h"
#include "graphics/g_bitmap.h"
#include "types.h"

// Shows a navigation note for nUINoteCountdown seconds.
void T_NAV_vSetNavUINoteWithTimeout(const char *(*pMessageText)[NUMBER_OF_LANGUAGES], char *sParam,
                                    S32 nUINoteCountdown, BOOLEAN bParamWyptName);
// The same for 5 seconds.
void T_NAV_vSetNavUINote(const char *(*pMessageText)[NUMBER_OF_LANGUAGES], char *sParam, BOOLEAN bParamWyptName);
// The name (at most 11 characters) of what the boat steers to and, when
// pu8WayPtIcon is given and it is a waypoint, its icon; bFinal names the last
// point of the current route instead of the next one.
void T_NAV_INFOBOX_vGetKorvelActiveStr(char *pacStr, U8 *pu8WayPtIcon, BOOLEAN bFinal);

// Two values stacked in one box, drawn only while navigating.
void vRenderDualInfoBox2(BITMAP *pBitmap, POINT *ppt, U32 nLang, FOURCHARID fcidUpper, FOURCHARID fcidLower);
// The big-digit panels of the bird's-eye view (layer INFO_BIRDS_EYE_LAYER).
void T_NAV_INFOBOX_vDrawInfoLayer_Instrumentation_BigDigitsViews(BITMAP *pBitmap);
// One column of four panels from pt downwards; pt moves 120 pixels per panel.
void T_NAV_INFOBOX_vDrawInfoLayerDown(BITMAP *pBitmap, POINT *pt, const FOURCHARID fcidSelection[4]);
