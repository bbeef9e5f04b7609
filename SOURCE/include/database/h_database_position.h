// The boat's position as one item pair of the data store: 'ILAT' and 'ILON'
// (Mercator millimetres) written and read under one hold of the store, so that
// a reader never gets one fix's latitude with another fix's longitude. Every
// source of the boat's position writes it through here, and every reader that
// keeps the position (the navigation tick's track) reads it through here.
#pragma once

#include "database/h_database.h"

// Each item arbitrated as by H_DATABASE_bUpdateEverythingS32 (types
// D_POSITION_LAT_MM and D_POSITION_LON_MM, no text, a zero time-out keeping
// the old one). TRUE when both now hold the values given.
BOOLEAN H_DATABASE_bUpdatePosition(S32 s32LatMM, S32 s32LonMM, U32 u32Priority, U32 u32TimeOut);

// TRUE when both items hold a value (given in the out-pointers that are not
// null); *pbValid TRUE when both are valid.
BOOLEAN H_DATABASE_bFetchPosition(S32 *ps32LatMM, S32 *ps32LonMM, BOOLEAN *pbValid);
