/*
 * Moves setting values between profiles in memory, a table of defaults and the data store, which
 * holds each setting's live value under its own id and each profile entry under a stored id.
 * Loading lays the stored copies over the defaults, and saving writes the profiles back. Selecting
 * or restoring a profile pushes its values to the live settings. Edits go to the current profile
 * in memory and reach the stored copies only through a save. A load has to come first: until then
 * the profiles are zero-filled and none is current. Sonar and chart share the same templates.
 */
#include "h_profile.h"

#include "chart/t_chart.h"
#include "fcid.h"

#include <initializer_list>

namespace {

// SUPS and SUPC hold the index of the current sonar and chart profile, counted from 0.
constexpr FOURCHARID FCID_SUPS = FCID("SUPS");
constexpr FOURCHARID FCID_SUPC = FCID("SUPC");
constexpr FOURCHARID FCID_SLAY = SLAY;
// Both lists of a profile share the same stored-id prefix, so their entry numbers must not
// overlap. The 20 chart entries take 1 to 20; a 21st would land on S121, the first sonar entry of
// profile 0.
constexpr U32 SONAR_FIRST_ENTRY = 21;
constexpr U32 CHART_FIRST_ENTRY = 1;

// The array reference of five chars admits only four-letter ids plus the terminator, so an id of
// another length does not compile.
constexpr FCID_DB_PAIR P(const char (&s)[5], S32 v = 0) {
  FCID_DB_PAIR p{FCID(s), {}};
  p.value.s32Val = v;
  return p;
}

// The position of an entry decides its stored id, so reordering or inserting rows would make
// values already stored load into other settings. New entries belong at the end. The table is not
// const because H_PROFILE_vSetSonarDefaultValue overwrites its values.
SONAR_PROFILE_TYPE s_SonarProfileDefault = {{
    P("YTVG"), P("SSIN"), P("SSBL"), P("YSNF"), P("YSMD"), P("YSWA"), P("SRPS"), P("YSFI"), P("YSFS"), P("YUDP"),
    P("SSSP"), P("SSS2"), P("SSQL"), P("SSBV"), P("SSZW"), P("SSDL"), P("SSCL"), P("SSPL"), P("SSWV"), P("SSSS"),
    P("SSSN"), P("SSSL"), P("SITM"), P("SSSC"), P("SDSS"), P("SDSN"), P("SDSL"), P("SDSC"), P("SDSC"), P("SSS8"),
    P("SSS4"), P("SSRW"), P("YSSR"), P("YSLD"), P("YDPO"), P("SSUD"), P("SSBR"),
}};

// Position matters here as in the sonar table. SLAY starts at -1 and SNOS at 2, the others at 0.
CHART_PROFILE_TYPE s_ChartProfileDefault = {{
    P("SNWD"), P("SNCM"), P("SCLG"), P("SCSS"), P("SCTC"), P("SNUP"), P("SAZM"), P("SARS"), P("SLAY", -1), P("SCOR"),
    P("SUHD"), P("SDTM"), P("SCCP"), P("SCSN"), P("SCDL"), P("SCMB"), P("SVOS"), P("SNGA"), P("SCSD"),     P("SNOS", 2),
}};

constexpr FOURCHARID s_aSonarNonMenuIds[] = {FCID("SSWA"), FCID("SSMD"), FCID("SSSS"), FCID("SSSN"), FCID("SSSL"),
                                             FCID("SITM"), FCID("SDSS"), FCID("SDSN"), FCID("SDSL"), FCID("SDSC")};

// Menu item -> setting id. The menu items are MENU_PRIORITY values (the menu
// numbers them without gaps, so the values are fixed); the rows are the
// profile entries whose menu item is known. Entries
// changed without a menu go through the non-menu functions instead.
typedef struct tag_FCID_MENU_PRIORITY_PAIR {
  FOURCHARID fcid;
  S32 priority;  // MENU_PRIORITY
} FCID_MENU_PRIORITY_PAIR;

constexpr FCID_MENU_PRIORITY_PAIR s_SonarMappingTable[] = {
    {FCID("SSWV"), 30},   // MENU_SIDEBEAM_VIEW
    {FCID("SSS2"), 33},   // MENU_SENSITIVITY
    {FCID("SSUD"), 43},   // MENU_UPPER_DEPTH
    {FCID("YSLD"), 44},   // MENU_LOWER_DEPTH
    {FCID("YSSR"), 45},   // MENU_SIDEBEAM_RANGE
    {FCID("SSSP"), 48},   // MENU_SONAR_SPEED
    {FCID("SSBR"), 50},   // MENU_SONAR_ZOOM
    {FCID("SSBL"), 51},   // MENU_SONAR_BOTTOM_LOCK_ZOOM
    {FCID("SSQL"), 63},   // MENU_QUAD_LAYOUT
    {FCID("SRPS"), 108},  // MENU_PING_RATE
    {FCID("YUDP"), 138},  // MENU_UNITS_DEPTH
    {FCID("YDPO"), 153},  // MENU_DEPTH_OFFSET
    {FCID("SSCL"), 286},  // MENU_SURFACE_CLUTTER
    {FCID("YTVG"), 287},  // MENU_SONAR_TVG_SELECT
    {FCID("YSFI"), 288},  // MENU_FISH_ID
    {FCID("YSFS"), 289},  // MENU_FISH_ID_SENSITIVITY
    {FCID("SSRW"), 291},  // MENU_RTS_WINDOW
    {FCID("SSPL"), 293},  // MENU_SONAR_COLORS
    {FCID("SSBV"), 294},  // MENU_BOTTOM_VIEW
    {FCID("SSZW"), 295},  // MENU_ZOOM_WIDTH_WINDOW
    {FCID("SSS8"), 296},  // MENU_83KHZ_SENSITIVITY
    {FCID("SSDL"), 300},  // MENU_DEPTH_LINES
    {FCID("YSNF"), 304},  // MENU_NOISE_FILTER
    {FCID("YSMD"), 305},  // MENU_MAX_DEPTH_TO_PING
    {FCID("YSWA"), 306},  // MENU_WATER_TYPE
    {FCID("SSSC"), 348},  // MENU_SIDE_VIEW_SONAR_COLORS
};

constexpr FCID_MENU_PRIORITY_PAIR s_ChartMappingTable[] = {
    {FCID("SCOR"), 214},  // MENU_CHART_ORIENTATION
    {FCID("SCLG"), 218},  // MENU_LAT_LON_GRID
    {FCID("SCSN"), 219},  // MENU_NAVAIDS_ON_BIRDS_EYE_VIEW
    {FCID("SUHD"), 222},  // MENU_NORTH_REFERENCE
    {FCID("SNWD"), 224},  // MENU_WAYPOINT_DECLUTTERING
    {FCID("SNGA"), 225},  // MENU_GRID_ROTATION
    {FCID("SDTM"), 229},  // MENU_MAP_DATUM
    {FCID("SNUP"), 232},  // MENU_NORTH_UP_INDICATOR
    {FCID("SCCP"), 233},  // MENU_COURSE_PROJECTION_LINE
    {FCID("SNCM"), 240},  // MENU_CONT_NAV_MODE
    {FCID("SCSD"), 243},  // MENU_SHADED_DEPTH
    {FCID("SCDL"), 244},  // MENU_CHART_DETAIL_LEVEL
    {FCID("SCMB"), 246},  // MENU_MAP_BORDERS
    {FCID("SCSS"), 247},  // MENU_SPOT_SOUNDINGS
    {FCID("SAZM"), 258},  // MENU_AUTO_ZOOM
    {FCID("SARS"), 259},  // MENU_AUTO_RANGE
    {FCID("SVOS"), 260},  // MENU_VESSEL_OFFSET
    {FCID("SNOS"), 261},  // MENU_OFFSET_SPEED
};
// Two of the 20 chart entries, SCTC and SLAY, have no menu row; SLAY is set through
// H_PROFILE_bSaveChartNonMenuSetting.
static_assert(sizeof s_ChartMappingTable / sizeof s_ChartMappingTable[0] == 18);

template <size_t N>
FOURCHARID s_fcidLookUp(const FCID_MENU_PRIORITY_PAIR (&table)[N], S32 priority) {
  for (const FCID_MENU_PRIORITY_PAIR &row : table) {
    if (row.priority == priority) return row.fcid;
  }
  // No row has id 0, so callers can take 0 as not found. In the sonar table 30 gives SSWV, while
  // 31 has no row and gives 0.
  return 0;
}

SONAR_PROFILE_TYPE s_SonarProfiles[PROFILE_COUNT];
CHART_PROFILE_TYPE s_ChartProfiles[PROFILE_COUNT];
// The current pointers point into the arrays above, so the profile index follows by subtraction,
// and a reset that assigns over the elements leaves them valid.
SONAR_PROFILE_TYPE *s_pCurrentSonarProfile = nullptr;
CHART_PROFILE_TYPE *s_pCurrentChartProfile = nullptr;
SONAR_PROFILE_TYPE *s_pNextSonarProfile = nullptr;
CHART_PROFILE_TYPE *s_pNextChartProfile = nullptr;

template <typename PROFILE>
BOOLEAN s_bLoad(PROFILE (&profiles)[PROFILE_COUNT], const PROFILE &def, U32 u32FirstEntry, FOURCHARID fcidCurrent,
                PROFILE *&pCurrent) {
  for (U32 p = 0; p < PROFILE_COUNT; ++p) {
    // Starting from the defaults gives every entry its id and a value even when nothing is stored
    // for it yet.
    profiles[p] = def;
    for (U32 n = 0; n < sizeof(def.Settings) / sizeof(def.Settings[0]); ++n) {
      DB_DATA_TYPE v{};
      if (H_DATABASE_bFetch(H_PROFILE_fcidStoredId(p, u32FirstEntry + n), &v, nullptr, nullptr)) {
        // Only the 32-bit value is persisted, so the default is cleared first and just that part
        // is filled in.
        profiles[p].Settings[n].value = DB_DATA_TYPE{};
        profiles[p].Settings[n].value.u32Val = v.u32Val;
      }
    }
  }
  U32 u32Current = 0;
  // A missing index, or one out of range such as 3, falls back to profile 0. The live settings are
  // not touched by a load.
  if (!H_DATABASE_bFetchU32(fcidCurrent, &u32Current, nullptr, nullptr) || u32Current >= PROFILE_COUNT) {
    u32Current = 0;
  }
  pCurrent = &profiles[u32Current];
  return TRUE;
}

template <typename PROFILE>
BOOLEAN s_bSave(const PROFILE (&profiles)[PROFILE_COUNT], U32 u32FirstEntry) {
  for (U32 p = 0; p < PROFILE_COUNT; ++p) {
    const auto &s = profiles[p].Settings;
    for (U32 n = 0; n < sizeof(s) / sizeof(s[0]); ++n) {
      DB_DATA_TYPE v{};
      v.u32Val = s[n].value.u32Val;
      // This updates the data store only; the settings task carries the values to its files. The
      // index of the current profile is not written here but when a profile is selected.
      H_DATABASE_bUpdateValue(H_PROFILE_fcidStoredId(p, u32FirstEntry + n), v, P_NORMAL);
    }
  }
  return TRUE;
}

template <typename PROFILE>
BOOLEAN s_bSetInCurrent(PROFILE *pCurrent, FOURCHARID fcid, DB_DATA_TYPE value) {
  if (pCurrent == nullptr) return FALSE;
  BOOLEAN bFound = FALSE;
  // The search goes on after a match because the sonar list holds SDSC twice, and both copies must
  // stay equal: s_bGet reads the first, while s_vWriteDifferences writes both in turn.
  for (FCID_DB_PAIR &pair : pCurrent->Settings) {
    if (pair.fcid == fcid) {
      pair.value = value;
      bFound = TRUE;
    }
  }
  return bFound;
}

// Writes each value of pTo that differs from pFrom (all of them without pFrom).
template <typename PROFILE>
void s_vWriteDifferences(const PROFILE *pFrom, const PROFILE &to) {
  for (U32 n = 0; n < sizeof(to.Settings) / sizeof(to.Settings[0]); ++n) {
    // Entries are compared by position, which works because both lists are copies of the same
    // default table. The write goes to the live setting's own id, not to the stored id.
    if (pFrom != nullptr && pFrom->Settings[n].value.u32Val == to.Settings[n].value.u32Val) continue;
    H_DATABASE_bUpdateValue(to.Settings[n].fcid, to.Settings[n].value, P_NORMAL);
  }
}

template <typename PROFILE>
BOOLEAN s_bUpdate(PROFILE (&profiles)[PROFILE_COUNT], U32 nSelect, PROFILE *&pCurrent, PROFILE *&pNext,
                  FOURCHARID fcidCurrent) {
  // Checked before anything changes, so a refused index leaves the current profile and the live
  // settings as they were.
  if (nSelect >= PROFILE_COUNT) return FALSE;
  pNext = &profiles[nSelect];
  // This must run before pCurrent moves, or the profile would be compared with itself and nothing
  // written. The comparison is with the old profile, not the live settings: if both profiles hold
  // SNOS 2, SNOS is not written, so live changes need to have been recorded in the old profile.
  // With no current profile all values are written.
  s_vWriteDifferences(pCurrent, *pNext);
  pCurrent = pNext;
  pNext = nullptr;
  H_DATABASE_bUpdateValueU32(fcidCurrent, nSelect, P_NORMAL);
  return TRUE;
}

template <typename PROFILE>
BOOLEAN s_bGet(const PROFILE (&profiles)[PROFILE_COUNT], U32 u32Profile, FOURCHARID fcid, DB_DATA_TYPE *pValue) {
  // The caller's value is left untouched whenever the result is FALSE.
  if (u32Profile >= PROFILE_COUNT || pValue == nullptr) return FALSE;
  for (const FCID_DB_PAIR &pair : profiles[u32Profile].Settings) {
    if (pair.fcid == fcid) {
      *pValue = pair.value;
      return TRUE;
    }
  }
  return FALSE;
}

// Takes the data store's current values into the default profile for the entries pred selects.
template <typename PROFILE, typename PRED>
void s_vTakeDefaults(PROFILE &def, PRED pred) {
  for (FCID_DB_PAIR &pair : def.Settings) {
    DB_DATA_TYPE v{};
    // An entry the data store does not have keeps its previous default. Profiles already loaded do
    // not change; the new defaults take effect at the next load, reset or restore.
    if (pred(pair.fcid) && H_DATABASE_bFetch(pair.fcid, &v, nullptr, nullptr)) {
      pair.value = DB_DATA_TYPE{};
      pair.value.u32Val = v.u32Val;
    }
  }
}

// The first letter of an id sits in the lowest byte, so the low 16 bits are its first two letters.
// In the chart list this selects SNWD, SNCM, SNUP, SNGA and SNOS.
bool s_bIsNavId(FOURCHARID id) { return (id & 0xFFFF) == FCID('S', 'N', 0, 0); }

}  // namespace

FOURCHARID H_PROFILE_fcidStoredId(U32 u32Profile, U32 u32Entry) {
  // Profile 0 with entry 21 gives S121, and profile 2 with entry 57 gives S357. Two digits limit
  // entries to 99; 121 would give the same id as 21.
  return FCID('S', static_cast<char>('1' + u32Profile % 10), static_cast<char>('0' + u32Entry / 10 % 10),
              static_cast<char>('0' + u32Entry % 10));
}

BOOLEAN H_PROFILE_bLoadSonarProfile() {
  return s_bLoad(s_SonarProfiles, s_SonarProfileDefault, SONAR_FIRST_ENTRY, FCID_SUPS, s_pCurrentSonarProfile);
}
BOOLEAN H_PROFILE_bLoadChartProfile() {
  return s_bLoad(s_ChartProfiles, s_ChartProfileDefault, CHART_FIRST_ENTRY, FCID_SUPC, s_pCurrentChartProfile);
}
BOOLEAN H_PROFILE_bSaveSonarProfile() { return s_bSave(s_SonarProfiles, SONAR_FIRST_ENTRY); }
BOOLEAN H_PROFILE_bSaveChartProfile() { return s_bSave(s_ChartProfiles, CHART_FIRST_ENTRY); }

FOURCHARID H_PROFILE_fcidSonarMenuItem(S32 priority) { return s_fcidLookUp(s_SonarMappingTable, priority); }
FOURCHARID H_PROFILE_fcidChartMenuItem(S32 priority) { return s_fcidLookUp(s_ChartMappingTable, priority); }

BOOLEAN H_PROFILE_bSaveSonarMenuSetting(S32 priority, DB_DATA_TYPE value) {
  const FOURCHARID fcid = H_PROFILE_fcidSonarMenuItem(priority);
  return fcid != 0 ? s_bSetInCurrent(s_pCurrentSonarProfile, fcid, value) : FALSE;
}

BOOLEAN H_PROFILE_bSaveChartMenuSetting(S32 priority, DB_DATA_TYPE value) {
  const FOURCHARID fcid = H_PROFILE_fcidChartMenuItem(priority);
  return fcid != 0 ? s_bSetInCurrent(s_pCurrentChartProfile, fcid, value) : FALSE;
}

BOOLEAN H_PROFILE_bSaveSonarNonMenuSetting(FOURCHARID fcid, DB_DATA_TYPE value) {
  bool bListed = false;
  for (FOURCHARID id : s_aSonarNonMenuIds) bListed = bListed || id == fcid;
  // An id outside the list is refused even when the profile has it, as with SSWV, which is set
  // through its menu item.
  return bListed ? s_bSetInCurrent(s_pCurrentSonarProfile, fcid, value) : FALSE;
}

BOOLEAN H_PROFILE_bSaveChartNonMenuSetting(FOURCHARID fcid, DB_DATA_TYPE value) {
  return fcid == FCID_SLAY ? s_bSetInCurrent(s_pCurrentChartProfile, fcid, value) : FALSE;
}

BOOLEAN H_PROFILE_bUpdateSonarMenuSetting(U32 nSelectProfile) {
  return s_bUpdate(s_SonarProfiles, nSelectProfile, s_pCurrentSonarProfile, s_pNextSonarProfile, FCID_SUPS);
}

BOOLEAN H_PROFILE_bUpdateChartMenuSetting(U32 nSelectProfile) {
  if (!s_bUpdate(s_ChartProfiles, nSelectProfile, s_pCurrentChartProfile, s_pNextChartProfile, FCID_SUPC)) {
    return FALSE;
  }
  // Called only after the new profile's values have been written to the data store, and not at all
  // when the index was refused.
  T_CHART_LAYER_vSetupDatabaseItems(FALSE);
  return TRUE;
}

BOOLEAN H_PROFILE_bRestoreSonarMenuSetting() {
  if (s_pCurrentSonarProfile == nullptr) return FALSE;
  // Only values that differ from the defaults are written, so the result matches the profile only
  // if the live settings hold the defaults beforehand. A profile value equal to its default is
  // skipped whatever the live setting is.
  s_vWriteDifferences(&s_SonarProfileDefault, *s_pCurrentSonarProfile);
  return TRUE;
}

BOOLEAN H_PROFILE_bRestoreChartMenuSetting() {
  if (s_pCurrentChartProfile == nullptr) return FALSE;
  s_vWriteDifferences(&s_ChartProfileDefault, *s_pCurrentChartProfile);
  return TRUE;
}

BOOLEAN H_PROFILE_bResetSonarMenuSetting() {
  // Resets the copies in memory only. The current profile stays selected, and the live settings
  // and stored copies keep their values until a restore or a save.
  for (SONAR_PROFILE_TYPE &p : s_SonarProfiles) p = s_SonarProfileDefault;
  return TRUE;
}

BOOLEAN H_PROFILE_bResetChartMenuSetting() {
  for (CHART_PROFILE_TYPE &p : s_ChartProfiles) p = s_ChartProfileDefault;
  return TRUE;
}

void H_PROFILE_vSetSonarDefaultValue() {
  s_vTakeDefaults(s_SonarProfileDefault, [](FOURCHARID) { return true; });
}
void H_PROFILE_vSetChartDefaultValue() {
  // Together with the two functions below this splits the 20 chart entries without overlap: 14
  // here, five beginning with SN, and SLAY.
  s_vTakeDefaults(s_ChartProfileDefault, [](FOURCHARID id) { return !s_bIsNavId(id) && id != FCID_SLAY; });
}
void H_PROFILE_vSetNavDefaultValue() { s_vTakeDefaults(s_ChartProfileDefault, s_bIsNavId); }
void H_PROFILE_vSetChartLayerDefaultValue() {
  s_vTakeDefaults(s_ChartProfileDefault, [](FOURCHARID id) { return id == FCID_SLAY; });
}

int H_PROFILE_nCurrentSonarProfile() {
  return s_pCurrentSonarProfile == nullptr ? -1 : static_cast<int>(s_pCurrentSonarProfile - s_SonarProfiles);
}
int H_PROFILE_nCurrentChartProfile() {
  return s_pCurrentChartProfile == nullptr ? -1 : static_cast<int>(s_pCurrentChartProfile - s_ChartProfiles);
}
BOOLEAN H_PROFILE_bGetSonarValue(U32 u32Profile, FOURCHARID fcid, DB_DATA_TYPE *pValue) {
  return s_bGet(s_SonarProfiles, u32Profile, fcid, pValue);
}
BOOLEAN H_PROFILE_bGetChartValue(U32 u32Profile, FOURCHARID fcid, DB_DATA_TYPE *pValue) {
  return s_bGet(s_ChartProfiles, u32Profile, fcid, pValue);
}
