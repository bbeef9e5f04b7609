// The unit model table and the capability queries. The model is the setting
// 'SMDL'; code asks questions about it instead of testing model numbers.
#pragma once

#include "types.h"

// A model number; models count from 1. Code uses the numbers.
enum MODEL_TYPE : U32 { MODEL_UNKNOWN = 513 };

typedef struct tag_MODEL_FEATURES {
  MODEL_TYPE eModel;
  U32 support_flags;
  const char *sModelText;
} MODEL_FEATURES;

// The text for a model the table does not know.
extern const char scNoModelText[];

BOOLEAN MODEL_bRegisterModel(MODEL_TYPE Model);
const char *MODEL_pcFetchModelText(MODEL_TYPE Model);
S32 MODEL_s32FindModelIndex(MODEL_TYPE Model);  // -1 when the table has no row for it
BOOLEAN MODEL_bTestFeature(MODEL_TYPE Model, U32 u32FeatureMask);

// Queries about the current model ('SMDL', 291 when it cannot be fetched).
BOOLEAN MODEL_bDomesticModel(void);
BOOLEAN MODEL_bInternationalModel1(void);
BOOLEAN MODEL_bInternationalModel2(void);
BOOLEAN MODEL_bInternationalModel3(void);
BOOLEAN MODEL_bInternationalModel4(void);
BOOLEAN MODEL_bDisplay160x240(void);
BOOLEAN MODEL_bDisplay240x240(void);
BOOLEAN MODEL_bDisplay240x320(void);
BOOLEAN MODEL_bIsColor(void);
BOOLEAN MODEL_bSupportsCartography(void);
BOOLEAN MODEL_bFishFinderSeries(void);
BOOLEAN MODEL_bIsPlumbvue(void);
