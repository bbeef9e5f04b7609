// The model table: capability bits and a display name per model number.
// Nothing is cached, so a change of 'SMDL' counts from the next query on.
#include "database/u_model.h"
#include "fcid.h"

#include "database/h_database.h"

namespace {

// Capability bits that the queries read.
constexpr U32 MF_INTERNATIONAL_1 = 1u << 0;
constexpr U32 MF_INTERNATIONAL_2 = 1u << 1;
constexpr U32 MF_INTERNATIONAL_3 = 1u << 2;
constexpr U32 MF_INTERNATIONAL_4 = 1u << 3;
constexpr U32 MF_DISPLAY_160X240 = 1u << 8;
constexpr U32 MF_DISPLAY_240X240 = 1u << 9;
constexpr U32 MF_DISPLAY_240X320 = 1u << 10;
constexpr U32 MF_COLOR = 1u << 19;
constexpr U32 MF_CARTOGRAPHY = 1u << 22;
constexpr U32 MF_FISH_FINDER_SERIES = 1u << 24;
constexpr U32 MF_PLUMBVUE = 1u << 25;

constexpr MODEL_TYPE MODEL_DOMESTIC = static_cast<MODEL_TYPE>(290);
constexpr MODEL_TYPE MODEL_INTERNATIONAL = static_cast<MODEL_TYPE>(291);

// The models this software runs as. The first row with a number is the one used.
constexpr MODEL_FEATURES s_modelFeatures[] = {
    {MODEL_DOMESTIC, 0x10380000u, "DU290"},
    {MODEL_INTERNATIONAL, 0x10380001u, "DU291 INT"},
};

// Without a readable 'SMDL' the international model is assumed. A stored number is not checked
// against the table here; one without a row simply has no capability bits in the queries below.
MODEL_TYPE eCurrentModel() {
  U32 u32Model = 0;
  if (!H_DATABASE_bFetchU32(SMDL, &u32Model, nullptr, nullptr)) {
    return MODEL_INTERNATIONAL;
  }
  return static_cast<MODEL_TYPE>(u32Model);
}

U32 u32InternationalSetting() {
  U32 u32Simt = 1;
  if (!H_DATABASE_bFetchU32(FCID("SIMT"), &u32Simt, nullptr, nullptr)) {
    // Set again after a failed fetch, so the result is 1 whatever the call left in the variable.
    u32Simt = 1;
  }
  return u32Simt;
}

BOOLEAN bCurrentHas(U32 u32Mask) { return MODEL_bTestFeature(eCurrentModel(), u32Mask); }

}  // namespace

const char scNoModelText[] = "     ";

// Only answers whether the model is known and stores nothing. The list is separate from
// s_modelFeatures, so a new model needs an entry in both.
BOOLEAN MODEL_bRegisterModel(MODEL_TYPE Model) {
  return (Model == MODEL_DOMESTIC || Model == MODEL_INTERNATIONAL) ? TRUE : FALSE;
}

// Returns -1 for a model without a row, which callers must test before they index the table.
S32 MODEL_s32FindModelIndex(MODEL_TYPE Model) {
  for (size_t i = 0; i < sizeof(s_modelFeatures) / sizeof(s_modelFeatures[0]); ++i) {
    if (s_modelFeatures[i].eModel == Model) {
      return static_cast<S32>(i);
    }
  }
  return -1;
}

// The result is never null and points to static text, so the caller must not free it.
const char *MODEL_pcFetchModelText(MODEL_TYPE Model) {
  const S32 s32Index = (Model == 0) ? -1 : MODEL_s32FindModelIndex(Model);
  return (s32Index < 0) ? scNoModelText : s_modelFeatures[s32Index].sModelText;
}

// With several bits in the mask, one match is enough: 0x10380001 & 0xF is 1, so
// MODEL_INTERNATIONAL passes the test in MODEL_bDomesticModel, while 0x10380000 & 0xF is 0.
BOOLEAN MODEL_bTestFeature(MODEL_TYPE Model, U32 u32FeatureMask) {
  const S32 s32Index = MODEL_s32FindModelIndex(Model);
  if (s32Index < 0) {
    return FALSE;
  }
  return (s_modelFeatures[s32Index].support_flags & u32FeatureMask) != 0 ? TRUE : FALSE;
}

BOOLEAN MODEL_bDomesticModel(void) {
  return bCurrentHas(MF_INTERNATIONAL_1 | MF_INTERNATIONAL_2 | MF_INTERNATIONAL_3 | MF_INTERNATIONAL_4) ? FALSE : TRUE;
}

// For a model with the first international bit, 'SIMT' chooses the variant: 1 selects this one, 2
// selects MODEL_bInternationalModel2. With another value both are FALSE, yet MODEL_bDomesticModel
// stays FALSE too, as it looks at the bits alone.
BOOLEAN MODEL_bInternationalModel1(void) {
  return (bCurrentHas(MF_INTERNATIONAL_1) && u32InternationalSetting() == 1) ? TRUE : FALSE;
}

BOOLEAN MODEL_bInternationalModel2(void) {
  if (bCurrentHas(MF_INTERNATIONAL_2)) {
    return TRUE;
  }
  return (bCurrentHas(MF_INTERNATIONAL_1) && u32InternationalSetting() == 2) ? TRUE : FALSE;
}

BOOLEAN MODEL_bInternationalModel3(void) { return bCurrentHas(MF_INTERNATIONAL_3); }
BOOLEAN MODEL_bInternationalModel4(void) { return bCurrentHas(MF_INTERNATIONAL_4); }
BOOLEAN MODEL_bDisplay160x240(void) { return bCurrentHas(MF_DISPLAY_160X240); }
BOOLEAN MODEL_bDisplay240x240(void) { return bCurrentHas(MF_DISPLAY_240X240); }
BOOLEAN MODEL_bDisplay240x320(void) { return bCurrentHas(MF_DISPLAY_240X320); }
// Both table rows contain this bit (0x00080000). The display, cartography, fish finder and
// MF_PLUMBVUE bits are clear in both, so those queries give FALSE for either model.
BOOLEAN MODEL_bIsColor(void) { return bCurrentHas(MF_COLOR); }
BOOLEAN MODEL_bSupportsCartography(void) { return bCurrentHas(MF_CARTOGRAPHY); }
BOOLEAN MODEL_bFishFinderSeries(void) { return bCurrentHas(MF_FISH_FINDER_SERIES); }
BOOLEAN MODEL_bIsPlumbvue(void) { return bCurrentHas(MF_PLUMBVUE); }
