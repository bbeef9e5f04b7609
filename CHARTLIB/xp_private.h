// Inside the object-text engine: the bounded text that every phrase and rule
// builds in, the engine's state, the attribute codes the rules read, and the
// language-independent phrases and rules shared by its modules.
#pragma once

#include <cstddef>

#include "CHARTLIB/xp_tables.h"
#include "CHARTLIB/xp_text.h"

namespace xp {

// A text in a caller's 1,024-byte buffer: at most 1,023 characters and always
// terminated, whatever is appended.
class TEXT {
 public:
  // Clears the buffer to start empty, or keeps what it holds (cut to fit).
  explicit TEXT(char *pBuffer, bool bClear = true);
  TEXT &Add(const char *pcText);
  TEXT &AddN(const char *pcText, size_t count);
  TEXT &AddChar(char c);
  // One blank, unless the text is empty or already ends in one: a piece left
  // out leaves no doubled or leading blank.
  TEXT &Blank();
  size_t Size() const { return m_uSize; }
  bool Empty() const { return m_uSize == 0; }
  const char *c_str() const { return m_pcBuffer; }

 private:
  char *m_pcBuffer;
  size_t m_uSize;
};

constexpr size_t kMaxText = XP_TEXT_BYTES - 1;

// The engine's process-wide state, under the object-text lock.
struct STATE {
  const char *const *ppWords;
  const char *const *ppAttributeNames;
  const char *const *ppSystemTexts;
  RESOURCECONTEXT2 *pChart;
  RESOURCECONTEXT2 *pPortGuide;
  RESOURCECONTEXT2 *pPanoramicPhoto;
  PL_DEPTHUNIT eDepthUnit;
  SINT iObjectType;  // the loader's state across calls
};
STATE &State();

// Object classes and attribute codes the engine reads.
enum : U8 {
  kBCNCAR = 5,
  kBOYCAR = 11,
  kBOYINB = 12,
  kBOYSPP = 16,
  kCONVYR = 30,
  kDAYMAR = 40,
  kFOGSIG = 56,
  kLIGHTS = 71,
  kTOPMAR = 143,
  kUWTROC = 154,
  kPOIWRK = 213,
  kPSGIIO = 214,
  kPANPHO = 215,
};
enum : U16 {
  kCATCAM = 11,
  kCATFOG = 26,
  kCOLOUR = 72,
  kDRVAL1 = 82,
  kDRVAL2 = 83,
  kDUNITS = 84,
  kFUNCTN = 89,
  kHORCLR = 92,
  kLITCHR = 101,
  kMARSYS = 103,
  kNATION = 106,
  kOBJNAM = 109,
  kRESTRN = 120,
  kSIGPER = 128,
  kTOPSHP = 135,
  kVALNMR = 142,
  kVALSOU = 143,
  kVERCLR = 146,
  kWATLEV = 151,
  kZIPCDE = 202,
  kTELNUM = 221,
  kSTRNAM = 223,
  kCITYNM = 224,
  kCOUNTY = 225,
  kSTANAM = 226,
};

// The entry of the attribute after the class's own entry, or null.
const XP_OBJECT_VALUE *pAttribute(XP_OBJ_DESCR *pObject, U8 objectClass, U16 attribute);
// A COLOUR entry with at least one value.
bool bHasColours(XP_OBJ_DESCR *pObject, U8 objectClass);
// The object's name (its OBJNAM text) for the class into the 1,024-byte
// buffer: false, and an empty text, without one.
bool bName(XP_OBJ_DESCR *pObject, U8 objectClass, char *pcName);
// A number as the descriptions write it: a whole number as an integer, any
// other with the format ("% 3.1f" in phrases, "% 4.2f" for values and units).
void vNumber(DOUBLE value, const char *pcFormat, char *pcOut, size_t size);

// The rule of the class applied to the object; its fragment into text.
ERRORCODE eRule(U8 objectClass, XP_OBJ_DESCR *pObject, char *pcText);

}  // namespace xp

// The language-independent phrases (they share the punctuation of every
// language and take their words from the current language's tables).
ERRORCODE xp_lang_idependent_phrase01(U8 objectClass, XP_OBJ_DESCR *pObject, BOOL bName, const char *pcName,
                                      BOOL bCategory, U16 category, XP_OBJECT_VALUE categoryValue, BOOL bValsou,
                                      U16 valsou, S32 valsouEntry, BOOL bWatlev, U16 watlev,
                                      XP_OBJECT_VALUE watlevValue, char *pcOut);
ERRORCODE xp_lang_idependent_phrase02(U8 objectClass, XP_OBJ_DESCR *pObject, BOOL bName, const char *pcName,
                                      BOOL bVerclr, S32 verclrEntry, U16 verclr, BOOL bHorclr, S32 horclrEntry,
                                      U16 horclr, char *pcOut);
ERRORCODE xp_lang_idependent_phrase03(U8 objectClass, XP_OBJ_DESCR *pObject, BOOL bName, const char *pcName,
                                      BOOL bDrval1, S32 drval1Entry, BOOL bDrval2, S32 drval2Entry, BOOL bDunits,
                                      U16 dunits, XP_OBJECT_VALUE dunitsValue, char *pcOut);
ERRORCODE xp_lang_idependent_phrase04(U8 objectClass, BOOL bName, const char *pcName, BOOL bValue, U16 attribute,
                                      XP_OBJECT_VALUE value, char *pcOut);
ERRORCODE xp_lang_idependent_phrase05(U8 objectClass, BOOL bName, const char *pcName, BOOL bValue, U16 attribute,
                                      XP_OBJECT_VALUE value, char *pcOut);
ERRORCODE xp_lang_idependent_phrase06(U8 objectClass, BOOL bName, const char *pcName, BOOL bRestriction,
                                      U16 restriction, XP_OBJECT_VALUE restrictionValue, BOOL bCategory, U16 category,
                                      XP_OBJECT_VALUE categoryValue, char *pcOut);
ERRORCODE xp_lang_idependent_phrase07(U8 objectClass, XP_OBJ_DESCR *pObject, BOOL bName, const char *pcName,
                                      BOOL bValue, S32 valueEntry, BOOL bUnits, U16 units, XP_OBJECT_VALUE unitsValue,
                                      char *pcOut);
ERRORCODE xp_lang_idependent_phrase08(char *pcOut);
ERRORCODE xp_lang_idependent_phrase09(U8 objectClass, BOOL bName, const char *pcName, char *pcOut);
ERRORCODE xp_lang_idependent_phrase10(U8 objectClass, BOOL bCategory, U16 category, XP_OBJECT_VALUE categoryValue,
                                      BOOL bName, const char *pcName, BOOL bFunction, U16 function,
                                      XP_OBJECT_VALUE functionValue, char *pcOut);
ERRORCODE xp_lang_idependent_phrase11(U8 objectClass, XP_OBJ_DESCR *pObject, char *pcOut);
ERRORCODE xp_lang_idependent_phrase12(U8 objectClass, BOOL bValue, U16 attribute, XP_OBJECT_VALUE value, char *pcOut);
