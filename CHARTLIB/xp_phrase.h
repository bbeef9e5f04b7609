// The phrase constructors of the five languages. Every language builds its
// 22 phrases from the same pieces (colours, a light's characteristic, period
// and range, a class word, a shape, a name) out of its own word table; the
// languages differ only in the order of those pieces and in a few joining
// words, which a language's GRAMMAR states. The pieces are built here once,
// and each language module binds them to its grammar.
#pragma once

#include <atomic>

#include "xp_private.h"

namespace xp {

struct GRAMMAR {
  // The qualifiers (colours, a shape, a cardinal quadrant, a fog signal's
  // kind, a light's characteristic) follow their noun.
  bool bNounFirst;
  // The article written before a light noun; 0 for none.
  S32 article;
  // A light with a characteristic names the light noun too. German's
  // characteristic words are nouns themselves: the light noun stands only
  // where no characteristic is written.
  bool bLightNoun;
  // The word before a light's period or range; 0 for none.
  S32 with;
  // The word between a light's period and its range; 0 for none.
  S32 join;
  // The words of slots 14 (an object having its equipment) and 15 (two
  // pieces of equipment).
  S32 having;
  S32 both;
};

// How many times a constructor asked for a word number outside the table.
// Values are checked against their lists before they become word numbers,
// so this stays 0; the tests and the fuzz target hold it to that.
std::atomic<U32> &WordsAskedOutsideTable();

// The pieces of each slot (the slot numbers of the callers).
void vClassDescription(XP_OBJ_DESCR *pObject, char *pcText);                  // 0
void vBuoy(const GRAMMAR &g, XP_OBJ_DESCR *pObject, char *pcText);            // 1
void vBeacon(const GRAMMAR &g, XP_OBJ_DESCR *pObject, char *pcText);          // 2
void vFogSignal(const GRAMMAR &g, XP_OBJ_DESCR *pObject, char *pcText);       // 9
void vTopmark(const GRAMMAR &g, XP_OBJ_DESCR *pObject, char *pcText);         // 10
void vDaymark(const GRAMMAR &g, XP_OBJ_DESCR *pObject, char *pcText);         // 11
void vCardinalBuoy(const GRAMMAR &g, XP_OBJ_DESCR *pObject, char *pcText);    // 12
void vCardinalBeacon(const GRAMMAR &g, XP_OBJ_DESCR *pObject, char *pcText);  // 13
void vWord(S32 word, char *pcText);                                           // 14, 15, 16, 21

// What a light's phrase names: the fixed-light noun instead of the light
// noun with its characteristic, the colours, the period, the range.
struct LIGHT_PHRASE {
  bool bFixed, bCharacteristic, bColours, bPeriod, bRange;
};
void vLight(const GRAMMAR &g, LIGHT_PHRASE what, XP_OBJ_DESCR *pObject, char *pcText);  // 3 to 8, 17 to 20

// The 22 constructors of a language of grammar G, by slot.
template <const GRAMMAR &G>
struct CONSTRUCTORS {
  static void v00(XP_OBJ_DESCR *o, char *t) { vClassDescription(o, t); }
  static void v01(XP_OBJ_DESCR *o, char *t) { vBuoy(G, o, t); }
  static void v02(XP_OBJ_DESCR *o, char *t) { vBeacon(G, o, t); }
  static void v03(XP_OBJ_DESCR *o, char *t) { vLight(G, {false, true, true, true, true}, o, t); }
  static void v04(XP_OBJ_DESCR *o, char *t) { vLight(G, {false, true, true, true, false}, o, t); }
  static void v05(XP_OBJ_DESCR *o, char *t) { vLight(G, {false, true, true, false, true}, o, t); }
  static void v06(XP_OBJ_DESCR *o, char *t) { vLight(G, {false, true, true, false, false}, o, t); }
  static void v07(XP_OBJ_DESCR *o, char *t) { vLight(G, {true, false, true, false, true}, o, t); }
  static void v08(XP_OBJ_DESCR *o, char *t) { vLight(G, {true, false, true, false, false}, o, t); }
  static void v09(XP_OBJ_DESCR *o, char *t) { vFogSignal(G, o, t); }
  static void v10(XP_OBJ_DESCR *o, char *t) { vTopmark(G, o, t); }
  static void v11(XP_OBJ_DESCR *o, char *t) { vDaymark(G, o, t); }
  static void v12(XP_OBJ_DESCR *o, char *t) { vCardinalBuoy(G, o, t); }
  static void v13(XP_OBJ_DESCR *o, char *t) { vCardinalBeacon(G, o, t); }
  static void v14(XP_OBJ_DESCR *, char *t) { vWord(G.having, t); }
  static void v15(XP_OBJ_DESCR *, char *t) { vWord(G.both, t); }
  static void v16(XP_OBJ_DESCR *, char *t) { vWord(1, t); }
  static void v17(XP_OBJ_DESCR *o, char *t) { vLight(G, {false, true, false, true, false}, o, t); }
  static void v18(XP_OBJ_DESCR *o, char *t) { vLight(G, {false, true, false, false, false}, o, t); }
  static void v19(XP_OBJ_DESCR *o, char *t) { vLight(G, {true, false, false, false, false}, o, t); }
  static void v20(XP_OBJ_DESCR *o, char *t) { vLight(G, {false, false, false, false, false}, o, t); }
  static void v21(XP_OBJ_DESCR *, char *t) { vWord(9, t); }

  static constexpr XP_PHRASE_CONSTRUCTOR kTable[XP_PHRASE_SLOTS] = {
      v00, v01, v02, v03, v04, v05, v06, v07, v08, v09, v10, v11, v12, v13, v14, v15, v16, v17, v18, v19, v20, v21};
};

}  // namespace xp
