// The display backlight: level 0..10 in 'CBAK', written to the board's
// brightness file as the pair of the fitted panel's level table.
#pragma once

#include "LSVC/l_svc.h"

typedef S32 DISPLAY_BACKLIGHT;
constexpr DISPLAY_BACKLIGHT BACKLIGHT_MAX_LEVEL = 10;

typedef struct {
  int analog;
  int digital;
} BACKLIGHT_LEVELS;

void H_BACKLIGHT_vSetup(MBOX mailbox);
void H_BACKLIGHT_vChangeIntensity(DISPLAY_BACKLIGHT intensityIndex);
BOOLEAN H_BACKLIGHT_bChange(S32 s32Amount);
void H_BACKLIGHT_vSave(void);
void H_BACKLIGHT_vRestore(void);
void H_BACKLIGHT_vProcessRevisionBits(U32 RevisionBits);
