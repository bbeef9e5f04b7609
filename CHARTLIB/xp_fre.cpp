// The French phrases: the noun first and its qualifiers after it ("bouée
// latérale rouge"), the article before a light noun ("un feu à éclats
// blanc"), "avec" before a light's period and range, "et" between them,
// "ayant" and "et" for equipment. The colour words agree with the noun:
// the table holds them per noun.
#include "xp_phrase.h"

namespace {

constexpr xp::GRAMMAR kFrench = {
    .bNounFirst = true, .article = 15, .bLightNoun = true, .with = 13, .join = 14, .having = 12, .both = 14};

}  // namespace

const XP_PHRASE_CONSTRUCTOR *const Fre_PhraseConstr = xp::CONSTRUCTORS<kFrench>::kTable;
