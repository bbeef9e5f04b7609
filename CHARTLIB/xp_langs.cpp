// The phrase constructors of French, Spanish, German and Italian are not
// written yet: until they are, those languages build their phrases with the
// English constructors over the language's own word tables.
#include "xp_private.h"

const XP_PHRASE_CONSTRUCTOR *const Fre_PhraseConstr = Eng_PhraseConstr;
const XP_PHRASE_CONSTRUCTOR *const Spa_PhraseConstr = Eng_PhraseConstr;
const XP_PHRASE_CONSTRUCTOR *const Ger_PhraseConstr = Eng_PhraseConstr;
const XP_PHRASE_CONSTRUCTOR *const Ita_PhraseConstr = Eng_PhraseConstr;
