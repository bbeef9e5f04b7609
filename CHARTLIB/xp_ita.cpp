// The Italian phrases: the noun first as in French, without an article
// ("luce lampeggiante bianca"), "di" before a light's period and range and
// "e" between them ("di periodo 5 secondi e portata 10 miglia"), "con" and
// "e" for equipment.
#include "xp_phrase.h"

namespace {

constexpr xp::GRAMMAR kItalian = {
    .bNounFirst = true, .article = 0, .bLightNoun = true, .with = 15, .join = 14, .having = 13, .both = 14};

}  // namespace

const XP_PHRASE_CONSTRUCTOR *const Ita_PhraseConstr = xp::CONSTRUCTORS<kItalian>::kTable;
