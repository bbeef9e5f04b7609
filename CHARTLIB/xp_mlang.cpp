// The object-text engine's languages: the current language's phrase words,
// attribute names, system texts and phrase constructors, the resource
// contexts and depth unit that xp_Init stores, and the object-text lock that
// keeps a chart task's xp_Init from changing them under an inspection.
#include <mutex>

#include "xp_private.h"

namespace {

// Recursive: an inspection holds it around entry points that take it too.
std::recursive_mutex g_mutex;

// Starts in English with no resource contexts, so the text getters have tables to read even before
// xp_Init has run.
xp::STATE g_state = {xp_EnglishTable,
                     xp_EnglishAttributeTable,
                     xp_EnglishSystemTextResourcesTable,
                     nullptr,
                     nullptr,
                     nullptr,
                     PL_METERS,
                     0};

template <S32 N>
const char *pRow(const char *const *ppTable, S32 index) {
  // Indexes count from 1, so N is the last valid one and reads entry N - 1. Any miss, including a
  // null entry, gives an empty string, which lets callers copy the result without a null check.
  if (ppTable == nullptr || index < 1 || index > N) return "";
  const char *p = ppTable[index - 1];
  return p != nullptr ? p : "";
}

}  // namespace

// Has to change together with the word tables: the constructors set the grammar, while their words
// come from g_state.
const XP_PHRASE_CONSTRUCTOR *pfPhraseConstr = Eng_PhraseConstr;

xp::STATE &xp::State() { return g_state; }

// The mutex counts its locks, so each call needs its own xp_UnlockInspection on the same thread.
void xp_LockInspection(void) { g_mutex.lock(); }
void xp_UnlockInspection(void) { g_mutex.unlock(); }

ERRORCODE xp_Init(U32 language, RESOURCECONTEXT2 *pChart, RESOURCECONTEXT2 *pPortGuide,
                  RESOURCECONTEXT2 *pPanoramicPhoto, PL_DEPTHUNIT depthUnit) {
  // Held until the return, across the nested xp_SetLanguage, so contexts, depth unit and language
  // change as one step for other holders of the lock.
  XP_INSPECTION hold;
  g_state.pChart = pChart;
  g_state.pPortGuide = pPortGuide;
  g_state.pPanoramicPhoto = pPanoramicPhoto;
  g_state.eDepthUnit = depthUnit;
  return xp_SetLanguage(language);
}

ERRORCODE xp_SetLanguage(U32 language) {
  XP_INSPECTION hold;
  switch (language) {
    case XP_FRENCH:
      xp_SetLngTable(xp_FrenchTable);
      xp_SetLngAttributeTable(xp_FrenchAttributeTable);
      xp_SetLngSystemTextResourcesTable(xp_FrenchSystemTextResourcesTable);
      pfPhraseConstr = Fre_PhraseConstr;
      break;
    case XP_SPANISH:
      xp_SetLngTable(xp_SpanishTable);
      xp_SetLngAttributeTable(xp_SpanishAttributeTable);
      xp_SetLngSystemTextResourcesTable(xp_SpanishSystemTextResourcesTable);
      pfPhraseConstr = Spa_PhraseConstr;
      break;
    case XP_GERMAN:
      xp_SetLngTable(xp_GermanTable);
      xp_SetLngAttributeTable(xp_GermanAttributeTable);
      xp_SetLngSystemTextResourcesTable(xp_GermanSystemTextResourcesTable);
      pfPhraseConstr = Ger_PhraseConstr;
      break;
    case XP_ITALIAN:
      xp_SetLngTable(xp_ItalianTable);
      xp_SetLngAttributeTable(xp_ItalianAttributeTable);
      xp_SetLngSystemTextResourcesTable(xp_ItalianSystemTextResourcesTable);
      pfPhraseConstr = Ita_PhraseConstr;
      break;
    // A language without a case of its own gets English and still CH2_OK, so the status does not
    // tell a caller about the fallback.
    default:
      xp_SetLngTable(xp_EnglishTable);
      xp_SetLngAttributeTable(xp_EnglishAttributeTable);
      xp_SetLngSystemTextResourcesTable(xp_EnglishSystemTextResourcesTable);
      pfPhraseConstr = Eng_PhraseConstr;
      break;
  }
  return CH2_OK;
}

U32 xp_TextLanguageOfDisplayLanguage(U32 displayLanguage) {
  // Display languages as the unit's text tables number them.
  enum : U32 {
    // Names without a number continue from the one before: kGreek is 6, kNorwegian 9, kSwedish 13.
    // A name inserted in between would shift those after it.
    kDanish = 1,
    kDutch,
    kFinnish,
    kFrench,
    kGerman,
    kGreek,
    kItalian = 8,
    kNorwegian,
    kSpanish = 12,
    kSwedish
  };
  switch (displayLanguage) {
    case kFrench:
      return XP_FRENCH;
    case kSpanish:
      return XP_SPANISH;
    case kGerman:
      return XP_GERMAN;
    case kItalian:
      return XP_ITALIAN;
    case kDanish:
      return 5;
    case kDutch:
      return 6;
    case kNorwegian:
      return 7;
    case kFinnish:
      return 8;
    case kSwedish:
      return 9;
    case kGreek:
      return 10;
    // Numbers not named above, such as 0, 7 or 10, become English.
    default:
      return XP_ENGLISH;
  }
}

// Like the two setters below, stores only the pointer and takes no lock: the table must outlive
// its use, hold as many entries as its getter allows, and be set under the inspection lock when
// others may be reading.
ERRORCODE xp_SetLngTable(const char *const *ppTable) {
  g_state.ppWords = ppTable;
  return CH2_OK;
}

ERRORCODE xp_SetLngAttributeTable(const char *const *ppTable) {
  g_state.ppAttributeNames = ppTable;
  return CH2_OK;
}

ERRORCODE xp_SetLngSystemTextResourcesTable(const char *const *ppTable) {
  g_state.ppSystemTexts = ppTable;
  return CH2_OK;
}

// Each getter passes its own table's length to pRow, so a table and its count constant must change
// together.
const char *xp_GetLangString(S32 index) { return pRow<XP_WORDS>(g_state.ppWords, index); }

const char *xp_GetLangAttributeString(S32 index) { return pRow<XP_ATTRIBUTE_NAMES>(g_state.ppAttributeNames, index); }

const char *xp_GetLangSystemTextResourcesString(S32 index) {
  return pRow<XP_SYSTEM_TEXTS>(g_state.ppSystemTexts, index);
}

const char *xp_GetLangSystemTextResourcesTerminatedString(S32 index) {
  return xp_GetLangSystemTextResourcesString(index);
}
