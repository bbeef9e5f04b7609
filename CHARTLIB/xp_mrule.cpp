// The master/slave rules: a structure with its equipment in one text, the
// structure's own fragment, the joining word, its light and fog signal, a
// full stop and its topmark or other equipment as a second sentence.
#include "xp_private.h"

namespace {

// A part of a master/slave text, in the order it is written.
enum class PART { MASTER, LIGHT, FOG, TOPMARK, OTHER, BLANK, HAVING, AND, STOP };

// One rule: its parts in order; the topmark and other equipment begin their
// sentence with a capital.
template <size_t N>
ERRORCODE eCompose(XP_OBJ_DESCR *pObject, char *pcText, const PART (&parts)[N]) {
  char a[XP_TEXT_BYTES] = {0};
  xp::TEXT text(a);
  ERRORCODE status = CH2_OK;
  for (PART part : parts) {
    char b[XP_TEXT_BYTES] = {0};
    switch (part) {
      case PART::BLANK:
        text.Add(" ");
        continue;
      case PART::HAVING:
        pfPhraseConstr[14](pObject, b);
        text.Add(b);
        continue;
      case PART::AND:
        pfPhraseConstr[15](pObject, b);
        text.Add(b);
        continue;
      case PART::STOP:
        pfPhraseConstr[16](pObject, b);
        text.Add(b);
        continue;
      case PART::MASTER:
        status = xp::eRule(static_cast<U8>(pObject->uiObjCode[0]), pObject, b);
        break;
      case PART::LIGHT:
        status = xp::eRule(xp::kLIGHTS, pObject, b);
        break;
      case PART::FOG:
        status = xp::eRule(xp::kFOGSIG, pObject, b);
        break;
      case PART::TOPMARK:
        status = xp::eRule(xp::kTOPMAR, pObject, b);
        xp_FormatTextString(b);
        break;
      case PART::OTHER:
        status = xp::eRule(xp::kPOIWRK, pObject, b);
        xp_FormatTextString(b);
        break;
    }
    if (CH2_CLASS(status) == 0) return status;
    text.Add(b);
  }
  xp::TEXT(pcText).Add(text.c_str());
  return status;
}

using enum PART;

}  // namespace

ERRORCODE xp_masterslave_object_rule01(XP_OBJ_DESCR *pObject, char *pcText) {
  return eCompose(pObject, pcText, {MASTER, BLANK, HAVING, BLANK, LIGHT, BLANK, AND, BLANK, FOG, STOP, BLANK, TOPMARK});
}
ERRORCODE xp_masterslave_object_rule02(XP_OBJ_DESCR *pObject, char *pcText) {
  return eCompose(pObject, pcText, {MASTER, BLANK, HAVING, BLANK, LIGHT, STOP, BLANK, TOPMARK});
}
ERRORCODE xp_masterslave_object_rule03(XP_OBJ_DESCR *pObject, char *pcText) {
  return eCompose(pObject, pcText, {MASTER, BLANK, HAVING, BLANK, FOG, STOP, BLANK, TOPMARK});
}
ERRORCODE xp_masterslave_object_rule04(XP_OBJ_DESCR *pObject, char *pcText) {
  return eCompose(pObject, pcText, {MASTER, BLANK, HAVING, BLANK, LIGHT, BLANK, AND, BLANK, FOG, STOP});
}
ERRORCODE xp_masterslave_object_rule05(XP_OBJ_DESCR *pObject, char *pcText) {
  return eCompose(pObject, pcText, {MASTER, BLANK, HAVING, BLANK, LIGHT, STOP});
}
ERRORCODE xp_masterslave_object_rule06(XP_OBJ_DESCR *pObject, char *pcText) {
  return eCompose(pObject, pcText, {MASTER, BLANK, HAVING, BLANK, FOG, STOP});
}
ERRORCODE xp_masterslave_object_rule07(XP_OBJ_DESCR *pObject, char *pcText) {
  return eCompose(pObject, pcText, {MASTER, STOP, BLANK, TOPMARK});
}
ERRORCODE xp_masterslave_object_rule08(XP_OBJ_DESCR *pObject, char *pcText) {
  return eCompose(pObject, pcText, {MASTER, STOP});
}
ERRORCODE xp_masterslave_object_rule09(XP_OBJ_DESCR *pObject, char *pcText) {
  return eCompose(pObject, pcText, {MASTER, STOP, BLANK, OTHER});
}

ERRORCODE xp_GetNaturalLanguageString_MasterSlaveObject(XP_OBJ_DESCR *pObject, char *pcText) {
  const XP_MASTER_RELATION_INFO &r = pObject->sMasterRelationInfo;
  const bool l = r.isLightPresent != 0, f = r.isFogSignalPresent != 0, t = r.isTopMarkPresent != 0;
  switch (r.ucNoofSlaves) {
    case 0:
      return xp_masterslave_object_rule08(pObject, pcText);
    case 1:
      if (l && !f && !t) return xp_masterslave_object_rule05(pObject, pcText);
      if (!l && f && !t) return xp_masterslave_object_rule06(pObject, pcText);
      if (!l && !f && t) return xp_masterslave_object_rule07(pObject, pcText);
      if (!l && !f && !t) return xp_masterslave_object_rule09(pObject, pcText);
      break;
    case 2:
      if (l && !f && t) return xp_masterslave_object_rule02(pObject, pcText);
      if (!l && f && t) return xp_masterslave_object_rule03(pObject, pcText);
      if (l && f && !t) return xp_masterslave_object_rule04(pObject, pcText);
      break;
    case 3:
      if (l && f && t) return xp_masterslave_object_rule01(pObject, pcText);
      break;
    default:
      break;
  }
  // Equipment that no rule covers (a light, fog signal or topmark beside
  // other equipment): the structure's own sentence rather than none.
  return xp_masterslave_object_rule08(pObject, pcText);
}
