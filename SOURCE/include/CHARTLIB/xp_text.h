// The object-text engine: chart objects described in sentences in English,
// French, Spanish, German or Italian. The cursor information page searches
// the chart around the cursor (ch2_FindPoint, ch2_FindArea, ch2_FindLine),
// loads each feature found into an object list, where a structure (a buoy, a
// beacon, a light vessel ...) is grouped with the lights, fog signals and
// topmarks that stand with it, and asks for one sentence per object. The
// sentences are built by rules chosen by object class, out of the phrases of
// the current language's phrase constructors and the language's word,
// attribute-name and system-text tables. Texts are NUL-terminated ISO 8859-1
// bytes; a text buffer is 1,024 bytes and nothing is written past it.
//
// The engine's language, resource contexts, depth unit and loader state are
// process-wide. The chart task sets them (xp_Init) before each rendering
// while the chart-information task runs whole inspections: the object-text
// lock (held by xp_Init, by every entry point, and by the caller for a whole
// inspection with XP_INSPECTION) keeps one from changing what the other
// reads. The lock nests in one thread and is held only while the engine
// works; chart reads inside it take lock 20 only for each read.
#pragma once

#include "types.h"
#include "CHARTLIB/ch2_chart.h"
#include "CHARTLIB/plt_pres.h"

typedef S32 SINT;

// Entries of an object and objects of a list.
constexpr SINT XP_MAX_ENTRIES = 100;
constexpr SINT XP_MAX_OBJECTS = 100;
// What a list or string attribute keeps of its values.
constexpr SINT XP_LIST_VALUES = 15;
// Every text buffer of the engine and its callers.
constexpr SINT XP_TEXT_BYTES = 1024;
// The phrase constructors of a language.
constexpr SINT XP_PHRASE_SLOTS = 22;

// Languages of the engine; any other number is English.
enum : U32 { XP_ENGLISH = 0, XP_FRENCH = 1, XP_SPANISH = 2, XP_GERMAN = 3, XP_ITALIAN = 4 };

// Search kinds of xp_load_object_info.
enum : S32 { XP_SEARCH_POINTS = 1, XP_SEARCH_LINES = 2, XP_SEARCH_AREAS = 3 };

// Entry kinds (low four bits of an entry's type; for a real-number attribute
// the high four bits hold its unit of measure).
enum : UCHAR { XP_ENTRY_CLASS = 0, XP_ENTRY_ATTRIBUTE = 1, XP_ENTRY_ABSENT = 2, XP_ENTRY_UNKNOWN = 3 };

typedef UCHAR XP_OBJECT_TYPE;
typedef U16 XP_OBJECT_CODE;

typedef union xp_attrib_values_tag {
  SLONG slSignedInteger;
  ULONG ulUnsignedInteger;
  DOUBLE fFloat;
  UCHAR ucEnum;
  struct {
    SINT iNoOfCharsInString;  // the whole length; the first 15 characters are kept
    char cString[XP_LIST_VALUES];
  } sString;
  struct {
    SINT iNoInList;  // at most 15
    UCHAR ucAttributeListValue[XP_LIST_VALUES];
  } sList;
} XP_ATTRIB_VALUE;

typedef struct xp_object_values_tag {
  UCHAR ucAttributeType;  // the value type the chart delivered (CH2_ATTR_...)
  XP_ATTRIB_VALUE unAttributeValue;
} XP_OBJECT_VALUE;

typedef struct xp_master_relation_info_tag {
  UCHAR isMaster;
  UCHAR ucNoofSlaves;
  UCHAR isLightPresent;
  UCHAR isFogSignalPresent;
  UCHAR isTopMarkPresent;
} XP_MASTER_RELATION_INFO;

// One object: entry 0 its class, its attributes after it; in a master's
// object each slave adds its class entry followed by its attributes.
typedef struct xp_obj_descr_tag {
  SINT iMaxLines;  // entries used
  UCHAR ucAbrChr[20];
  XP_OBJECT_TYPE ucObjType[XP_MAX_ENTRIES];
  XP_OBJECT_CODE uiObjCode[XP_MAX_ENTRIES];  // class or attribute code
  XP_OBJECT_VALUE unObjValue[XP_MAX_ENTRIES];
  XP_MASTER_RELATION_INFO sMasterRelationInfo;
} XP_OBJ_DESCR;

typedef struct xp_group_info_tag {
  UCHAR ucS57Code;
  UCHAR ucFeatureType;
  PIXELPOS sPivotPos;
  GBITMAPID sBitmap;
  UCHAR ucObjStr[5];
} XP_GROUP_INFO;

typedef struct xp_point_layer_data_tag {
  UCHAR isValidGroup;           // 0 when a second light, fog signal or topmark came
  UCHAR ucNoOfObjectsInGroup;   // stored members that carried the group flag
  XP_GROUP_INFO sGroupInfo[4];  // the caller's
} XP_POINT_LAYER_DATA;

typedef struct xp_line_layer_data_tag {
  LINE_LAYER_DATA sLine;
} XP_LINE_LAYER_DATA;

typedef struct xp_area_layer_data_tag {
  AREA_LAYER_DATA sArea;
} XP_AREA_LAYER_DATA;

typedef struct xp_objslist_info_tag {
  SINT iMaxLines;   // objects in the list
  SINT iMaxLength;  // cleared by the reset; the engine does not use it
  UCHAR ucTextMode;
  BOOL bShowInvalidValue;
  XP_OBJ_DESCR sObjDescr[XP_MAX_OBJECTS];
  XP_POINT_LAYER_DATA sPointLayerData[XP_MAX_OBJECTS];
  XP_LINE_LAYER_DATA sLineLayerData[XP_MAX_OBJECTS];
  XP_AREA_LAYER_DATA sAreaLayerData[XP_MAX_OBJECTS];
} XP_OBJSLIST_INFO;

// The caller's object list with its search (large: one static instance).
typedef struct xp_objslist_context_tag {
  FEATURECONTEXT2 sFeatureCtx;  // the feature just found
  SEARCHCONTEXT2 sSearchCtx;    // the search around the cursor
  ATTRIBUTEINFO2 sAttributeInfo;
  XP_OBJSLIST_INFO sObjsInfo;
} XP_OBJSLIST_CONTEXT;

// A phrase constructor: one phrase of the description into the 1,024-byte
// text, replacing what it held.
typedef void (*XP_PHRASE_CONSTRUCTOR)(XP_OBJ_DESCR *pObject, char *pcText);

// ---------------------------------------------------------------------------
// The object-text lock.

void xp_LockInspection(void);
void xp_UnlockInspection(void);

// Holds the object-text lock for a whole inspection (xp_Init, the reset, the
// loading and the sentences).
class XP_INSPECTION {
 public:
  XP_INSPECTION() { xp_LockInspection(); }
  ~XP_INSPECTION() { xp_UnlockInspection(); }
  XP_INSPECTION(const XP_INSPECTION &) = delete;
  XP_INSPECTION &operator=(const XP_INSPECTION &) = delete;
};

// ---------------------------------------------------------------------------
// Entry points.

// Stores the contexts (any may be null: its texts are then empty) and the
// depth unit, and selects the language.
ERRORCODE xp_Init(U32 language, RESOURCECONTEXT2 *pChart, RESOURCECONTEXT2 *pPortGuide,
                  RESOURCECONTEXT2 *pPanoramicPhoto, PL_DEPTHUNIT depthUnit);
void xp_reset_objectinfo_list(XP_OBJSLIST_CONTEXT *pList);
// Loads the feature in pList->sFeatureCtx (found on the map) into the list.
ERRORCODE xp_load_object_info(MAPCONTEXT2 *pMap, XP_OBJSLIST_CONTEXT *pList, S32 searchKind);
// The object's sentence into the caller's 1,024-byte text.
ERRORCODE xp_GetNaturalLanguageString(XP_OBJ_DESCR *pObject, char *pcText, BOOL *pbIsAbbrStrPresent);

// ---------------------------------------------------------------------------
// Languages and texts.

ERRORCODE xp_SetLanguage(U32 language);
// The language number to pass to xp_Init for a display language of the unit
// (setting 'SLNG': 0 English, 1 Danish, 2 Dutch, 3 Finnish, 4 French, 5
// German, 6 Greek, 8 Italian, 9 Norwegian, 12 Spanish, 13 Swedish ...):
// French 1, Spanish 2, German 3, Italian 4; Danish 5, Dutch 6, Norwegian 7,
// Finnish 8, Swedish 9 and Greek 10, which the engine describes in English;
// 0 (English) for every other.
U32 xp_TextLanguageOfDisplayLanguage(U32 displayLanguage);
ERRORCODE xp_SetLngTable(const char *const *ppTable);
ERRORCODE xp_SetLngAttributeTable(const char *const *ppTable);
ERRORCODE xp_SetLngSystemTextResourcesTable(const char *const *ppTable);
// Row index (1-based) of the current language's table; "" outside the table.
const char *xp_GetLangString(S32 index);
const char *xp_GetLangAttributeString(S32 index);
const char *xp_GetLangSystemTextResourcesString(S32 index);
const char *xp_GetLangSystemTextResourcesTerminatedString(S32 index);
// The system text of a text number; null where the number has none.
const char *xp_ch2_GetResourceTextSystem(S32 number);
// A text of the context's chart (ids above 8), or a built-in text (ids 0 to
// 8, 0x10008115) cut to *pLength characters.
ERRORCODE xp_ch2_GetResourceText(U32 id, RESOURCECONTEXT2 *pContext, char *pcOut, U16 *pLength);
// A text resource of the class's file (the port guide's for class 214, the
// panoramic photos' for 215, else the chart's) into a 1,024-byte out.
void xp_GetResourceText(U8 objectClass, U32 id, char *pcOut);
const char *xp_ch2_GetAttributeEnumText(U16 attribute, U8 value);
const char *xp_ch2_GetS57CodeTextShortDescription(U8 objectClass);
const char *xp_ch2_GetS57CodeTextDetailedDescription(U8 objectClass);
const char *xp_GetExtendS57AttributeEncodingText(U8 attribute);
const char *xp_GetsPlUnitLabel(S32 unit);  // "" outside the labels
UCHAR xp_GetLayerCodeFromS57Code(UCHAR objectClass);

// ---------------------------------------------------------------------------
// Helpers of the rules and phrases.

// The attribute among the entries after the class's own entry: found 1 and
// its entry, or found 0 and the last entry looked at (-1 for an empty object).
void xp_search_attrib_code(U16 objectClass, U16 attribute, XP_OBJ_DESCR *pObject, S32 *pIndex, S32 *pFound);
// The entry's value in the user's depth unit and its unit label.
ERRORCODE xp_ConvertUnits(XP_OBJ_DESCR *pObject, S32 entry, char *pcValue, char *pcUnit);
void xp_getstring_from_attrib_value(U8 objectClass, U16 *pAttribute, XP_OBJECT_VALUE *pValue, char *pcOut);
void xp_get_light_attrib_values(S32 *pHasCharacter, U8 *pCharacter, S32 *pHasColour, XP_OBJECT_VALUE *pColour,
                                S32 *pHasPeriod, DOUBLE *pPeriod, S32 *pHasRange, DOUBLE *pRange,
                                XP_OBJ_DESCR *pObject);
S32 xp_SearchMasterObjectInList(U8 objectClass);
S32 xp_SearchSlaveObjectInList(U8 objectClass);
ERRORCODE xp_FormatTextString(char *pcText);
ERRORCODE xp_MakeStringLowerCase(char *pcText);
void xp_FormatLineString(const char *pcLabel, const char *pcValue, U32 indent, char *pcOut, S32 size);
// One entry of the object as a line "name: value" into out (size bytes).
void xp_GetDetailedLanguageStrings(XP_OBJ_DESCR *pObject, S32 entry, char *pcOut, S32 size);
// Appends one attribute to the object: the kept value types as the loader
// keeps them; FALSE when the object has no room or the type is not kept.
BOOL xp_store_attributes(XP_OBJ_DESCR *pObject, const ATTRIBUTEINFO2 *pAttribute);
// As xp_store_attributes, keeping an absent value (status 0x10008119) as an
// entry of kind 2 with value 1 and an unknown one (0x1000811A) as kind 3
// with value 2.
BOOL xp_load_attributes(XP_OBJ_DESCR *pObject, const ATTRIBUTEINFO2 *pAttribute, ERRORCODE readStatus);

DOUBLE xp_ConvertMetertoFeet(DOUBLE value);
DOUBLE xp_ConvertMetertoFathoms(DOUBLE value);
DOUBLE xp_ConvertFeetToMeter(DOUBLE value);
DOUBLE xp_ConvertFeetToFathoms(DOUBLE value);
DOUBLE xp_ConvertFathomsToMeters(DOUBLE value);
DOUBLE xp_ConvertFathomsToFeet(DOUBLE value);

// ---------------------------------------------------------------------------
// Rules.

// The rule of the class applied to the object, its fragment into text.
ERRORCODE xp_IdentifyTextStringRule(U8 objectClass, XP_OBJ_DESCR *pObject, char *pcText);
// The sentence of a master with its equipment.
ERRORCODE xp_GetNaturalLanguageString_MasterSlaveObject(XP_OBJ_DESCR *pObject, char *pcText);

// The current language's phrase constructors, and each language's (arrays
// of XP_PHRASE_SLOTS constructors, entry N for slot N).
extern const XP_PHRASE_CONSTRUCTOR *pfPhraseConstr;
extern const XP_PHRASE_CONSTRUCTOR *const Eng_PhraseConstr;
extern const XP_PHRASE_CONSTRUCTOR *const Fre_PhraseConstr;
extern const XP_PHRASE_CONSTRUCTOR *const Spa_PhraseConstr;
extern const XP_PHRASE_CONSTRUCTOR *const Ger_PhraseConstr;
extern const XP_PHRASE_CONSTRUCTOR *const Ita_PhraseConstr;
