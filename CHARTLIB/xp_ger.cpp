// The German phrases: the qualifiers before their noun as in English
// ("rote Lateralboje"), but the characteristic words are nouns of a light
// themselves ("weissem Blitzfeuer alle 5 Sekunden sichtbar auf 10 Meilen"):
// a light with a characteristic writes no light noun, and no word goes
// before or between its period and range. "mit" serves for both kinds of
// equipment.
#include "xp_phrase.h"

namespace {

constexpr xp::GRAMMAR kGerman = {
    .bNounFirst = false, .article = 0, .bLightNoun = false, .with = 0, .join = 0, .having = 13, .both = 13};

}  // namespace

const XP_PHRASE_CONSTRUCTOR *const Ger_PhraseConstr = xp::CONSTRUCTORS<kGerman>::kTable;
