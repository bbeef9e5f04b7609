// The object list: features found around the cursor loaded as objects of
// their class and attributes, a structure grouped with the lights, fog
// signals, topmarks and other equipment that follow it with the group flag.
#include <algorithm>
#include <cstring>

#include "xp_private.h"

namespace {

enum : SINT { kNone = 0, kMaster = 1, kGroup = 2, kSingle = 3 };
constexpr U8 kMarsysOther = 11;
// A feature has at most this many attribute positions.
constexpr SINT kMaxAttributes = 64;

bool bAddEntry(XP_OBJ_DESCR *pObject, UCHAR kind, U16 code, UCHAR type, const XP_ATTRIB_VALUE &value) {
  if (pObject->iMaxLines < 0) pObject->iMaxLines = 0;
  if (pObject->iMaxLines >= XP_MAX_ENTRIES) return false;
  const SINT i = pObject->iMaxLines++;
  pObject->ucObjType[i] = kind;
  pObject->uiObjCode[i] = code;
  pObject->unObjValue[i].ucAttributeType = type;
  pObject->unObjValue[i].unAttributeValue = value;
  return true;
}

// Class entry and attributes of the list's current feature into the object;
// reading stops at the object's limits. CH2_OK, or the attribute reader's
// failure (what was read stays in the object).
ERRORCODE eStoreFeature(MAPCONTEXT2 *pMap, XP_OBJSLIST_CONTEXT *pList, XP_OBJ_DESCR *pObject) {
  FEATURECONTEXT2 &f = pList->sFeatureCtx;
  if (!bAddEntry(pObject, XP_ENTRY_CLASS, f.sFeatureRecordInfo.ucS57Type, 0, XP_ATTRIB_VALUE{})) return CH2_OK;
  ATTRIBUTEINFO2 &a = pList->sAttributeInfo;
  for (SINT n = 0; n <= kMaxAttributes; ++n) {
    const ERRORCODE status = ch2_GetAttribute(&pMap->sMapHeader.iChartDeviceId, &f, &a, n == 0 ? TRUE : FALSE);
    if (status == CH2_REM_NO_MORE_ATTRIBUTES) break;
    if (CH2_CLASS(status) == 0) return status;
    if (status == CH2_REM_VALUE_ABSENT || status == CH2_REM_VALUE_UNKNOWN) continue;
    if (pObject->iMaxLines >= XP_MAX_ENTRIES) break;
    if (a.ucAttributeType == CH2_ATTR_LIST &&
        pObject->iMaxLines + a.uAttributeValue.sList.iNoInList > XP_MAX_ENTRIES - 1) {
      break;
    }
    xp_store_attributes(pObject, &a);
  }
  return CH2_OK;
}

void vClose(XP_OBJSLIST_CONTEXT *pList) {
  ++pList->sObjsInfo.iMaxLines;
  xp::State().iObjectType = kNone;
}

// The master/slave loader: CH2_OK when the feature was taken, the failure of
// storing it, or CH2_REM_NO_MORE_FEATURES when the group has ended before it.
ERRORCODE eLoadGroup(MAPCONTEXT2 *pMap, XP_OBJSLIST_CONTEXT *pList) {
  SINT &type = xp::State().iObjectType;
  const SINT n = pList->sObjsInfo.iMaxLines;
  XP_OBJ_DESCR &d = pList->sObjsInfo.sObjDescr[n];
  XP_POINT_LAYER_DATA &g = pList->sObjsInfo.sPointLayerData[n];
  XP_MASTER_RELATION_INFO &r = d.sMasterRelationInfo;
  const U8 cls = pList->sFeatureCtx.sFeatureRecordInfo.ucS57Type;
  ERRORCODE status = CH2_OK;
  bool stored = true;
  if (type == kMaster) {
    r.isMaster = 1;
    status = eStoreFeature(pMap, pList, &d);
  } else {
    if (xp_SearchSlaveObjectInList(cls) == 0) {
      vClose(pList);
      return CH2_REM_NO_MORE_FEATURES;
    }
    UCHAR *pPresent = cls == xp::kLIGHTS   ? &r.isLightPresent
                      : cls == xp::kFOGSIG ? &r.isFogSignalPresent
                      : cls == xp::kTOPMAR ? &r.isTopMarkPresent
                                           : nullptr;
    if (pPresent != nullptr && *pPresent != 0) {
      stored = false;
      g.isValidGroup = 0;
    } else {
      if (pPresent != nullptr) *pPresent = 1;
      ++r.ucNoofSlaves;
      status = eStoreFeature(pMap, pList, &d);
    }
  }
  if (pList->sFeatureCtx.sFeatureRecordInfo.bGroupFlag) {
    type = kGroup;
    if (stored) ++g.ucNoOfObjectsInGroup;
  } else {
    vClose(pList);
  }
  return status;
}

}  // namespace

void xp_reset_objectinfo_list(XP_OBJSLIST_CONTEXT *pList) {
  XP_INSPECTION hold;
  xp::State().iObjectType = kNone;
  XP_OBJSLIST_INFO &info = pList->sObjsInfo;
  info.iMaxLines = 0;
  info.iMaxLength = 0;
  for (SINT i = 0; i < XP_MAX_OBJECTS; ++i) {
    info.sObjDescr[i].iMaxLines = 0;
    info.sObjDescr[i].ucAbrChr[0] = 0;
    info.sObjDescr[i].sMasterRelationInfo = XP_MASTER_RELATION_INFO{};
    info.sPointLayerData[i].isValidGroup = 1;
    info.sPointLayerData[i].ucNoOfObjectsInGroup = 0;
  }
}

ERRORCODE xp_load_object_info(MAPCONTEXT2 *pMap, XP_OBJSLIST_CONTEXT *pList, S32 searchKind) {
  (void)searchKind;  // points, lines and areas load alike; only points come in groups
  XP_INSPECTION hold;
  SINT &type = xp::State().iObjectType;
  // A second pass at most: a group that ends before this feature is closed,
  // and the feature is classified anew.
  for (SINT pass = 0; pass < 2; ++pass) {
    XP_OBJSLIST_INFO &info = pList->sObjsInfo;
    if (info.iMaxLines < 0) info.iMaxLines = 0;
    if (info.iMaxLines >= XP_MAX_OBJECTS) return CH2_OK;
    if (type == kNone) {
      type = xp_SearchMasterObjectInList(pList->sFeatureCtx.sFeatureRecordInfo.ucS57Type) != 0 ? kMaster : kSingle;
    }
    if (type == kMaster || type == kGroup) {
      const ERRORCODE status = eLoadGroup(pMap, pList);
      if (status == CH2_REM_NO_MORE_FEATURES) continue;
      return status;
    }
    const ERRORCODE status = eStoreFeature(pMap, pList, &info.sObjDescr[info.iMaxLines]);
    vClose(pList);
    return status;
  }
  return CH2_OK;
}

BOOL xp_store_attributes(XP_OBJ_DESCR *pObject, const ATTRIBUTEINFO2 *pAttribute) {
  const auto &v = pAttribute->uAttributeValue;
  XP_ATTRIB_VALUE kept{};
  UCHAR kind = XP_ENTRY_ATTRIBUTE;
  switch (pAttribute->ucAttributeType) {
    case CH2_ATTR_ENUM:
      if (pAttribute->usAttributeCode == xp::kMARSYS && v.ucEnum == kMarsysOther) return FALSE;
      kept.ucEnum = v.ucEnum;
      break;
    case CH2_ATTR_LIST:
      kept.sList.iNoInList = std::clamp<SINT>(v.sList.iNoInList, 0, XP_LIST_VALUES);
      std::memcpy(kept.sList.ucAttributeListValue, v.sList.ucAttributeListValue, XP_LIST_VALUES);
      break;
    case CH2_ATTR_REAL:
      kept.fFloat = v.fFloat;
      kind = static_cast<UCHAR>(XP_ENTRY_ATTRIBUTE + 16 * (pAttribute->ucUnitOfMeasure & 0x0F));
      break;
    case CH2_ATTR_SIGNED:
      kept.slSignedInteger = v.slSignedInteger;
      break;
    case CH2_ATTR_UNSIGNED:
      kept.ulUnsignedInteger = v.ulUnsignedInteger;
      break;
    case CH2_ATTR_TEXT_ID:
      kept.ulUnsignedInteger = v.ulResourceId;
      break;
    case CH2_ATTR_STRING:
      kept.sString.iNoOfCharsInString = std::clamp<SINT>(v.sString.iNoOfCharsInString, 0, 256);
      std::memcpy(kept.sString.cString, v.sString.cString, XP_LIST_VALUES);
      break;
    default:
      return FALSE;
  }
  return bAddEntry(pObject, kind, pAttribute->usAttributeCode, pAttribute->ucAttributeType, kept) ? TRUE : FALSE;
}

BOOL xp_load_attributes(XP_OBJ_DESCR *pObject, const ATTRIBUTEINFO2 *pAttribute, ERRORCODE readStatus) {
  if (readStatus == CH2_REM_VALUE_ABSENT || readStatus == CH2_REM_VALUE_UNKNOWN) {
    XP_ATTRIB_VALUE marker{};
    marker.ulUnsignedInteger = readStatus == CH2_REM_VALUE_ABSENT ? 1 : 2;
    return bAddEntry(pObject, readStatus == CH2_REM_VALUE_ABSENT ? XP_ENTRY_ABSENT : XP_ENTRY_UNKNOWN,
                     pAttribute->usAttributeCode, pAttribute->ucAttributeType, marker)
               ? TRUE
               : FALSE;
  }
  return xp_store_attributes(pObject, pAttribute);
}
