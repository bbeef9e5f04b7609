// The sentence of one object: a structure with its equipment by the
// master/slave rules, any other object by the rule of its class and the
// language's full stop; its first letter a capital.
#include "xp_private.h"

ERRORCODE xp_GetNaturalLanguageString(XP_OBJ_DESCR *pObject, char *pcText, BOOL *pbIsAbbrStrPresent) {
  XP_INSPECTION hold;
  ERRORCODE status;
  if (pObject->sMasterRelationInfo.isMaster != 0) {
    status = xp_GetNaturalLanguageString_MasterSlaveObject(pObject, pcText);
  } else {
    char stop[XP_TEXT_BYTES] = {0};
    const U8 objectClass = pObject->iMaxLines > 0 ? static_cast<U8>(pObject->uiObjCode[0]) : 0;
    status = xp::eRule(objectClass, pObject, pcText);
    pfPhraseConstr[16](pObject, stop);
    xp::TEXT(pcText, false).Add(stop);
  }
  if (CH2_CLASS(status) == 0) return status;
  xp_FormatTextString(pcText);
  *pbIsAbbrStrPresent = FALSE;
  return CH2_OK;
}
