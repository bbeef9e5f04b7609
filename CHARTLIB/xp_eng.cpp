// The English phrases: the qualifiers before their noun ("red lateral
// buoy", "white flashing light"), "with" before a light's period and range,
// "and" between them, "having" and "and" for equipment.
#include "xp_phrase.h"

namespace {

constexpr xp::GRAMMAR kEnglish = {
    .bNounFirst = false, .article = 0, .bLightNoun = true, .with = 13, .join = 14, .having = 12, .both = 14};

}  // namespace

const XP_PHRASE_CONSTRUCTOR *const Eng_PhraseConstr = xp::CONSTRUCTORS<kEnglish>::kTable;
