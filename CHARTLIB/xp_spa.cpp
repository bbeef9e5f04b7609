// The Spanish phrases: built as the French ones, over the Spanish words
// ("boya lateral roja", "una luz de destellos blanca con periodo de 5
// segundos y alcance de 10 millas").
#include "xp_phrase.h"

namespace {

constexpr xp::GRAMMAR kSpanish = {
    .bNounFirst = true, .article = 15, .bLightNoun = true, .with = 13, .join = 14, .having = 12, .both = 14};

}  // namespace

const XP_PHRASE_CONSTRUCTOR *const Spa_PhraseConstr = xp::CONSTRUCTORS<kSpanish>::kTable;
